// CPaletteToolBar: the tool bars of the main frame. Buttons are laid out in a fixed number of
// columns (two for the palettes, one row for the main tool bar), a shape kept when docked as long
// as it is not too long; and a palette carries a bar-click command that tells the document which
// workspace the user is reaching for: pressing the mouse on the palette, or resting the cursor on
// it, posts that command to the main window.
#pragma once

#include <memory>

#include "ui/bars.h"

class CPaletteToolBar : public CToolBar {
 public:
  CPaletteToolBar();
  ~CPaletteToolBar() override;

  BOOL CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, UINT id);
  void SetBarClickCommand(UINT command) { m_nBarClickCommand = static_cast<WORD>(command); }
  UINT GetBarClickCommand() const { return m_nBarClickCommand; }
  void SetMainBar(int flag) { m_bMainBar = flag; }
  int IsMainBar() const { return m_bMainBar; }
  // Wraps after every n-th button, then lays the bar out again (length -1, committed).
  void SetButtonsPerRow(int n);
  int GetButtonsPerRow() const { return m_nButtonsPerRow; }

  // The palette's rules: docked horizontally, a wrapping higher than four buttons becomes one
  // row; docked vertically, one wider than four buttons becomes one column; floating, the
  // columns are kept; a given length lays the buttons out to it.
  SIZE CalcDynamicLayout(int length, DWORD mode) override;

  // A press on the bar (outside a button of the docked main bar: ignored) and a tick while the
  // cursor rests on the bar post the bar-click command (nothing when it is 0).
  void OnLButtonDown(bool onButton);
  void OnFlyByTick(bool cursorInside);

 protected:
  void OnButtonsMade() override;

 private:
  class Watch;
  void WatchButtons();
  int m_nButtonsPerRow = 2;
  WORD m_nBarClickCommand = 0;
  WORD m_nReserved = 0;
  int m_bMainBar = 0;
  std::unique_ptr<Watch> m_watch;
};
