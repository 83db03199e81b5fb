// CCbFont: the drop-down list through which the user picks a font.
//
// The list shows the recently used fonts first, then one header line per font family; choosing a
// header opens its family in place (its fonts, indented, under the header) and choosing it again
// closes it. Each line shows a picture of the font's kind and its name, and optionally a sample
// text drawn in the font itself.
//
// The control knows nothing of fonts: the host program installs, once at start-up and before any
// combo exists, a table of seven functions (SetFpfn) through which every combo counts the fonts,
// asks a font's family and name, finds a font by name and draws samples. All combos of the process
// share that table, one list of recently used fonts (kept in the profile section "FONT"), one
// default sample text and one list of the live combos. Everything runs on the user-interface
// thread; the shared state has no lock.
#pragma once
#include "ownerdrawcombo.h"

#include <vector>

class QPainter;

// The host's font functions, in the order of the table. Fonts are 0-based indices in the host's
// single list of installed fonts; all arguments and results are 32-bit values.
typedef int (*PFN_FontGetCount)();
typedef int (*PFN_FontGetKind)(int font);
typedef int (*PFN_FontFindByName)(const char* name, int* notFound);
typedef int (*PFN_FontQuery)(int font);  // the fourth entry: not called by the combo
typedef const char* (*PFN_FontGetName)(int font);
// Draws `length` characters of the text in the font inside the rectangle with the DT_ flags.
typedef int (*PFN_FontDrawSample)(QPainter* dc, int font, const char16_t* text, int length, QRect* rect,
                                  UINT format);
typedef int (*PFN_FontAddVyq)(const char* path);

// One entry of the table; each function is stored under this type and called under its own.
typedef void (*FONTFN)();
template <class R, class... A>
inline FONTFN AsFontFn(R (*fn)(A...)) {
  return reinterpret_cast<FONTFN>(fn);
}

// Font families as the host reports them, and the item data of the list lines.
enum : int { FAMILY_SUITE = 1, FAMILY_PARTNER = 2, FAMILY_BAUBLYS = 3, FAMILY_ADOBE = 4, FAMILY_TRUETYPE = 5 };
inline constexpr DWORD kFamilyHeaderData = 0x40000000u;  // + family
inline constexpr DWORD kIndentedFontData = 0x80000000u;  // + font number

class CCbFont : public OwnerDrawCombo {
 public:
  static constexpr int kMruCapacity = 1000;
  static constexpr int kSampleChars = 50;
  // Lines the open list shows, whatever it holds.
  static constexpr int kListLines = 12;

  CCbFont();
  ~CCbFont() override;

  // Rereads the section "FONT" and refills every live combo.
  static void Reload();
  // Copies the first `count` functions into the shared table; a count above 7 copies nothing.
  static void SetFpfn(FONTFN* table, int count);
  // The listing of every combo: only the suite's own fonts, one line each, without headers and
  // without the recently used ones (while the font editor asks which font to edit); or the usual
  // listing. Takes effect at the next filling (Reload).
  static void SetOwnFontsOnly(BOOL only) { m_bOwnFontsOnly = only; }
  // Keeps the recently-used list (and stores it) or drops it.
  void ActiveMru(BOOL active);

  // Rebuilds the lines; `family` opens that family, or closes it when it is the open one.
  void FillWithFonts(int family);
  // Records a font as the most recently used.
  void SetMru(int font);
  // Selects the first line with exactly this item data; a font not listed gets a line of its own.
  void SelectFont(int itemData);
  // The selected font (an indented one without its mark); -1 for none or a header.
  int GetSelectFont() const;
  // Selects the first font of the list; opens the first family met before any font (0).
  int SelectFirstFont();
  DWORD SelToNumFont(int index) const;
  int GetNumFont(const char* name) const;
  const char* GetNameFont(int font) const;
  int AddFontVyq(const char* path);

  void SetDrawSample(BOOL draw) { m_bDrawSample = draw; }
  // At most 49 characters are kept; null empties the text (the default sample is then used).
  void SetExemple(const char16_t* text);
  const char16_t* GetExemple() const { return m_szExemple; }
  // The list opens `extra` pixels wider than the combo, and with the down arrow.
  void SetIncCbOpen(int extra);
  int GetOpenFamily() const { return m_nOpenFamily; }

  // A choice made in the list: TRUE keeps it from the parent (nothing chosen, or a family header
  // opened or closed, the list then staying open); FALSE for a font, which the parent handles.
  virtual BOOL OnSelendok();

  int MeasureItem() const override { return 30; }
  void DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) override;

  // Shared state.
  static FONTFN fpfn_Util[7];
  static std::vector<CCbFont*> m_listCbFont;  // the live combos, newest first
  static int m_listMru[kMruCapacity];         // most recent first
  static int m_nbMru;
  static BOOL m_mruActif;
  static BOOL m_bDefAffExemple;
  static BOOL m_bOwnFontsOnly;
  static char16_t m_szDefExemple[kSampleChars];

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool OnListEvent(QEvent* event) override;
  bool OnComboEvent(QEvent* event) override;
  // Asks for the list to be shown again once the current choice is over.
  virtual void PostShowDropDown();

 private:
  int FirstVisibleLine() const;
  void SetFirstVisibleLine(int line);
  // Opens or closes a family, the list staying open and the box on the font it showed.
  void OpenHeader(int family);
  // The first line after `from` in the direction `step` (1 or -1) that is a font; -1 for none.
  int NextFontLine(int from, int step) const;

  char16_t m_szExemple[kSampleChars];
  BOOL m_bDrawSample = FALSE;
  int m_nOpenFamily = 0;
  int m_nIncCbOpen = 0;
  int m_lastFont = -1;  // the item data of the font line chosen last; -1 for none
  bool m_bExtendedUI = false;
};

// Hands the application's profile file to this library's profile functions; the host calls it at
// start-up. Without a profile the combos use their defaults and store nothing.
void PickraSetProfileFile(const char* fileName);

// Kept for the hosts that call it: does nothing.
int SetPathFont1();
