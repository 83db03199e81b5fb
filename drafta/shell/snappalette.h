// CSnapPalette: the modeless "Snap up" window in which the user picks the document's snap mode
// (twelve mode buttons in two rows of six, the name of the chosen mode above them) and switches
// the grid's snapping and display (two check boxes, each click one "Edit grid" undo step).
//
// One palette at most; the main frame keeps it in one pointer (the slot given to
// ToggleSnapPalette), which the palette clears when its window is destroyed, and the palette
// then deletes itself. The palette acts on the document that was active when it was made; once
// that document is closed it acts on the active document, or on nothing when there is none.
//
// Keys while the palette has the focus: Ctrl+D (or keypad 4) previous mode, Ctrl+F (keypad 6)
// next mode, Ctrl+G (keypad 7) the grid switch; without Ctrl or Shift, Enter, Escape and F3 close
// the palette and every other key is swallowed. The placement is kept in section "POSSNAP".
#pragma once

#include <memory>

#include "shell/snappalettebase.h"

class CDraftaDoc;

// Snap modes by button order (0 to 11) and back; any other value gives -1.
int SnapButtonToMode(int button);
int SnapModeToButton(int mode);

// One undo step "Edit grid" (string ID_GRID): the work plate's grid replaced by a copy with these
// snapping and display flags. False, with nothing recorded, when the document has no grid.
bool RecordGridFlags(CDraftaDoc* document, int active, int visible);
// The document's grid switch (command ID_GRID_ON_OFF): both flags on become both off, otherwise both on,
// as one "Edit grid" step.
bool SwitchGrid(CDraftaDoc* document);

class CSnapPalette : public CModelessPalette {
 public:
  static constexpr UINT kTemplateId = 509;
  static constexpr int kFirstButton = 211;
  static constexpr int kNameLine = 1179;
  static constexpr int kEnableGrid = 1346;
  static constexpr int kViewGrid = 1347;
  static constexpr const char* kPlacementSection = "POSSNAP";

  // Bound to the document (null: the active one).
  explicit CSnapPalette(CDraftaDoc* document = nullptr);
  ~CSnapPalette() override;

  // Reads the grid flags and the snap mode of the document into the controls.
  void Refresh();
  // Makes the button the selected one and its mode the document's snap mode; a button outside
  // 0..11 changes nothing.
  void Select(int button);
  void Next();
  void Previous();

  // A key pressed while the palette has the focus, as a virtual-key code with the state of Ctrl
  // and Shift; true when the key is consumed.
  bool OnKeyDown(UINT key, bool ctrl, bool shift);

  int GetSelected() const { return m_nSelected; }
  int IsGridEnabled() const { return m_bGridEnabled; }
  int IsGridVisible() const { return m_bGridVisible; }
  CDraftaDoc* GetDocument() { return m_link.Get(); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  friend void ToggleSnapPalette(CSnapPalette*& slot, CDraftaDoc* document);
  friend class SnapPaletteFilter;
  void ShowName();
  void CheckButtonOfMode();
  void BeforeDestroy() override;

  int m_bGridEnabled = 0;
  int m_bGridVisible = 0;
  int m_nSelected = 0;
  CPaletteDocLink m_link;
  std::unique_ptr<class SnapPaletteFilter> m_filter;
};

// Command ID_SNAP_PALETTE: creates the palette (visible) bound to the document and stores it in the slot
// when there is none; otherwise hides it when visible, or shows and refreshes it.
void ToggleSnapPalette(CSnapPalette*& slot, CDraftaDoc* document);
