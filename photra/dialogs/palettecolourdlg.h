// "Choose a color in Palette": the palette of a 1-bit or 8-bit image as a grid of cells. A left
// click chooses an entry; a right click edits it. Edits go to a copy of the palette, which the
// image takes only when an entry is chosen (OK); Cancel leaves the image's colours alone. Just
// before an edited palette goes into the image, the caller's snapshot is taken (its undo).
#pragma once

#include <cstdint>
#include <functional>

#include "imagelib/bmppalette.h"
#include "kxdialog.h"

class Bmp;

class CPaletteColourDlg : public KxDialog {
 public:
  enum { IDD = 159, IDC_GRID = 1196 };
  explicit CPaletteColourDlg(CWnd* parent = nullptr);
  void SetImage(Bmp* image, uint16_t* index);
  // Called once, before the image takes a palette that differs from its own.
  void SetBeforePaletteChange(std::function<void()> before) { m_beforeChange = std::move(before); }
  BOOL OnInitDialog() override;
  // Clicks in the grid at control point (x, y).
  void LeftClick(int x, int y);
  void RightClick(int x, int y);
  int IndexAt(int x, int y) const;
  int GetColumns() const { return m_columns; }
  int GetCellWidth() const { return m_cellWidth; }
  const BmpPalette& GetEditedPalette() const { return m_palette; }

 private:
  int m_cellWidth = 32, m_cellHeight = 32, m_columns = 2, m_rows = 1;
  Bmp* m_image = nullptr;
  uint16_t* m_result = nullptr;
  BmpPalette m_palette;
  std::function<void()> m_beforeChange;
};
