// The "List of characters" dialog: every character of a font as a picture in a grid, from which
// the user picks one. In the text editor (mode 0) "Insert" puts the picked character at the text
// cursor and the dialog stays open; for the font editor (modes 1 and 2) the pick is written to the
// profile section "EditFont" and the dialog closes.
//
// Also here: two functions of the host font table that the font combo boxes call (drawing a
// sample text, registering an own vector font file).
#pragma once
#include "kxdialog.h"

#include <memory>

class CCbFont;
class QFont;
class QPainter;
class QRect;
class CDC;

// What an owner-drawn item is asked to do (the class library's draw actions and states).
inline constexpr UINT kCharListDrawEntire = 0x0001;
inline constexpr UINT kCharListDrawSelect = 0x0002;
inline constexpr UINT kCharListSelected = 0x0001;

// The measure record of an owner-drawn list item.
struct CharListMeasureRecord {
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
};

// The draw record of an owner-drawn list item: the painter of the cell's picture, the cell's
// rectangle in it, the item number (-1 for none), its data, the action and the state.
struct CharListDrawRecord {
  QPainter* dc = nullptr;
  int left = 0, top = 0, right = 0, bottom = 0;
  int itemID = -1;
  DWORD itemData = 0;
  UINT itemAction = kCharListDrawEntire;
  UINT itemState = 0;
};

// The grid of characters: an owner-drawn multi-column list whose item data is a character code.
class CCharListBox : public CListBox {
 public:
  static constexpr int kCellWidth = 80;
  static constexpr int kCellHeight = 40;

  CCharListBox();
  ~CCharListBox() override;

  // Takes over the dialog's list control and makes it a grid of owner-drawn cells.
  BOOL SubclassDlgItem(int id, CDialog* parent);

  // A new list font ("Arial", 40 pixels) given to the list with a redraw, cells of 80 by 40, and
  // the font whose characters are drawn.
  void SetCharFont(int font);
  int GetCharFont() const { return m_font; }
  void MeasureItem(CharListMeasureRecord* record);
  void DrawItem(CharListDrawRecord* record);

  // Items: the code in the low 16 bits of the item data.
  int AddItem(DWORD data);
  DWORD GetItemData(int index) const;
  // Index of the first item whose data is `data`, -1 when there is none.
  int FindItemData(DWORD data) const;
  // Appends one item per code of [first, last] (or only the codes of `keep`), without a redraw
  // per item.
  void AddCodes(int first, int last, int (*keep)(int code));

 private:
  int m_font = 0;
  std::unique_ptr<QFont> m_listFont;
};

// One row of the subset table: flag 0 means "every character the font has" in the range, flag 1
// every code of the range.
struct CCharSubset {
  int flag;
  WORD first;
  WORD last;
  const char* name;
};
// The subset table; the row whose first code is 0 ends it.
extern const CCharSubset kCharSubsets[];
int CharSubsetCount();

class CCharListDlg : public KxDialog {
 public:
  enum { IDD = 154 };
  // The three uses of the dialog.
  enum { kModeInsert = 0, kModePick = 1, kModePickFixedFont = 2 };

  explicit CCharListDlg(CWnd* parent = nullptr);
  ~CCharListDlg() override;

  // Gives the taken-over controls back once the window is gone, so that no handle outlives it.
  int DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // "Insert"
  void OnCancel() override;  // "Close"
  BOOL OnCommand(UINT id, UINT code) override;

  // Parts of the dialog reached by tests and by the callers.
  CCbFont& FontCombo() { return *m_cbFont; }
  CCharListBox& CharList() { return m_charList; }

  int m_nSubset = 0;           // row of the subset table shown
  int m_nShownFont = 0;        // in: the font to show first; then the font the list holds
  int m_nSavedInputFont = 0;   // the font of the style for new characters when the dialog opened
  int m_nChosenFont = 0;       // in: the font of mode 2; out: the font of the last "Insert"
  WORD m_nChosenCode = 0;      // out: the code of the last "Insert"
  int m_nMode = kModeInsert;

 private:
  void RefillList();
  void OnSubsetChange();
  void OnListSelChange();
  // Modes 1 and 2: subset, list and selected character of the last pick.
  void RestoreLastPick();

  std::unique_ptr<CCbFont> m_cbFont;
  CCharListBox m_charList;
};

// Host font table entry 5: draws the text in the font inside the rectangle (FontDrawSample), with
// the painter's pen colour; returns 1.
int FontCallbackDrawText(QPainter* dc, int font, const char16_t* text, int count, QRect* rect, UINT flags);
// Host font table entry 6: registers an own vector font file (FontAddKxfFile) under its full path,
// once the whole file has been read and checked; 1 when the font was added, 0 when the file is not
// a sound own vector font file or its font is listed already.
int FontCallbackAddFontFile(const char* path);
