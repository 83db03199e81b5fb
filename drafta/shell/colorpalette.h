// CColorPalette: the modeless "Color" window listing named colours (one per program, kept by
// the application object). It shows which colours the selected objects have, and applying a
// colour from it gives that colour to the document's selection as one undo step.
//
// The list lives in section "ColorPalette" of the application profile: key NbColor and one key
// "C<index>" per entry holding "name,r,g,b,w" (r, g, b, w nominally 0 to 64, see
// ColourFromComponents). A first start writes 107 named colours there. The placement is kept in
// section "POSCOLOR".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/snappalettebase.h"
#include "ui/dc.h"

class CDraftaDoc;
class CPtrList;
class QListWidget;
class QPainter;
class QRect;

// The colour of an entry's four numbers: with w = 0 twice the components (64, 64, 64 gives light
// grey 192), otherwise four times the components less 2 (64 - w) (0, 0, 0 with w = 64 gives grey
// 128). Each component is kept within 0 to 255, so numbers outside the nominal range never
// reach the neighbouring byte.
COLORREF ColourFromComponents(int r, int g, int b, int w);

// One line of the palette.
struct ColourEntry {
  static constexpr size_t kMaxName = 19;  // characters; a longer name is cut
  std::string name;
  COLORREF colour = 0;
};

// An entry's value: the name (cut to kMaxName characters, trailing blanks kept) and the four
// numbers, separated by commas. False when it has fewer than five parts.
bool ParseColourEntry(const std::string& value, ColourEntry& out);
// Writes NbColor = 107 and the 107 default entries into the application profile.
void WriteDefaultColours();

// The palette's list box: its entries, one per line, and how a line is drawn.
class CColorList {
 public:
  static constexpr int kLineHeight = 20;

  void Attach(QListWidget* list);
  QListWidget* GetList() const { return m_list; }
  void Clear();
  // Appends a line; returns its index.
  int Add(const ColourEntry& entry);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const ColourEntry& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
  // The first line with exactly that colour, or -1.
  int Find(COLORREF colour) const;

  // Draws one line into the rectangle: a swatch of the colour, and the name at the right end
  // when the line is wide enough; black on white, or white on black when selected.
  void DrawItem(QPainter& painter, const QRect& line, int index, bool selected) const;

 private:
  std::vector<ColourEntry> m_entries;
  QListWidget* m_list = nullptr;
};

class CColorPalette : public CModelessPalette {
 public:
  static constexpr UINT kTemplateId = 129;
  static constexpr int kList = 518;
  static constexpr int kAdd = 519;
  static constexpr const char* kPlacementSection = "POSCOLOR";
  static constexpr const char* kSection = "ColorPalette";

  // Bound to the document (null: the active one).
  explicit CColorPalette(CDraftaDoc* document = nullptr);
  ~CColorPalette() override;

  // Shows the colours of the selected objects (a list of COLORREF values): every line
  // deselected, then for each colour the first line with it selected, or a new unnamed line
  // appended with it and selected.
  void ShowColours(CPtrList& colours);
  // Gives the colour of the first selected line to the document's selection; nothing when no
  // line is selected.
  void ApplyColour();
  // Fills the list from the profile, writing the defaults first when there are none.
  void LoadColours();

  CColorList& GetColourList() { return m_list; }
  // Indices of the selected lines, in list order.
  std::vector<int> GetSelectedLines() const;
  void SetDocument(CDraftaDoc* document) { m_link.Bind(document); }
  CDraftaDoc* GetDocument() { return m_link.Get(); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The colour dialog of the Add button: true with the chosen colour when it is confirmed.
  // Replaceable for hosts without a desktop.
  static bool (*ChooseColour)(QWidget* parent, COLORREF& colour);

 private:
  friend void OpenColorPalette(CColorPalette*& slot, CDraftaDoc* document);
  friend class ColourListFilter;
  void SelectOnly(int line);
  void KeepFocusLineOnly();
  void OnAdd();
  void BeforeDestroy() override;

  CColorList m_list;
  CPaletteDocLink m_link;
  bool m_selecting = false;  // the palette itself changes the selection
  std::unique_ptr<class ColourListFilter> m_filter;
};

// Command ID_COLORS: nothing in curve point mode; otherwise gives the focus to the palette, or
// creates it (bound to the document) and stores it in the slot; then the document refreshes its
// selection information, which shows the selection's colours in the palette.
void OpenColorPalette(CColorPalette*& slot, CDraftaDoc* document);
