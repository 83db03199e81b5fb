/*
 * Draws a working palette as cells on a canvas and maps mouse presses back to palette entries.
 * SetImage comes before OnInitDialog, which sizes the canvas from the cell measures set there.
 * Both clicks go through IndexAt: RightClick changes m_palette and repaints, while LeftClick
 * stores the index, hands an altered palette to the image and ends the dialog.
 */
#include "photra/dialogs/palettecolourdlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "imagelib/bmp.h"
#include "photra/colourchoice.h"
#include "photra/dialogs/dialogcanvas.h"
#include "ui/controls.h"

namespace {
using qv::ui::Ctl;
using PaletteD = CPaletteColourDlg;
const qv::ui::ControlSpec kPaletteControls[] = {
    {PaletteD::IDC_GRID, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass,
     "Left click: choose the colour; right click: edit it"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the colour and the palette as they were"},
};
const qv::ui::DialogTemplate kPaletteTemplate{PaletteD::IDD, "Choose a color in Palette", kPaletteControls};
}  // namespace

CPaletteColourDlg::CPaletteColourDlg(CWnd* parent) : KxDialog(kPaletteTemplate, parent) { PhotraRegisterDialogControls(); }

void CPaletteColourDlg::SetImage(Bmp* image, uint16_t* index) {
  m_image = image;
  m_result = index;
  if (!image) return;
  m_palette = image->GetPalette();
  // 32 by 8 cells of 16 pixels hold 256 entries on a 512 by 128 canvas; other kinds get two cells
  // of 32 pixels.
  if (image->GetKind() == Bmp::kEightBit) {
    m_cellWidth = m_cellHeight = 16;
    m_columns = 32;
    m_rows = 8;
  } else {
    m_cellWidth = m_cellHeight = 32;
    m_columns = 2;
    m_rows = 1;
  }
}

BOOL CPaletteColourDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_GRID)) {
    canvas->setFixedSize(m_columns * m_cellWidth, m_rows * m_cellHeight);
    canvas->paint = [this, canvas](QPainter& dc) {
      dc.fillRect(canvas->rect(), canvas->palette().color(QPalette::Window));
      const int w = m_cellWidth, h = m_cellHeight;
      for (int j = 0, i = 0; j < m_rows; ++j)
        for (int k = 0; k < m_columns; ++k, ++i) {
          if (i >= m_palette.GetCount()) continue;
          const BmpColor c = m_palette.GetAt(i);
          // Both corner points belong to the QRect: with 16-pixel cells the first one covers 2 to
          // 13, leaving four pixels between neighbours.
          const QRect cell(QPoint(k * w + 2, j * h + 2), QPoint((k + 1) * w - 3, (j + 1) * h - 3));
          dc.fillRect(cell, QColor(c.GetRed(), c.GetGreen(), c.GetBlue()));
          if (m_result && i == *m_result) {
            // XOR with 0x80 flips the top bit of each channel, so the cross shows on light and
            // dark cells alike.
            dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            dc.setPen(QColor(0x80, 0x80, 0x80));
            dc.drawLine(cell.topLeft(), cell.bottomRight());
            dc.drawLine(cell.topRight(), cell.bottomLeft());
            dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
          }
        }
    };
    canvas->press = [this](QMouseEvent* e) {
      const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
      if (e->button() == Qt::RightButton)
        RightClick(x, y);
      else
        LeftClick(x, y);
    };
  }
  return TRUE;
}

// With 16-pixel cells and 32 columns, (40, 20) gives 2 + 1 * 32 = 34.
int CPaletteColourDlg::IndexAt(int x, int y) const { return x / m_cellWidth + (y / m_cellHeight) * m_columns; }

void CPaletteColourDlg::LeftClick(int x, int y) {
  const int index = IndexAt(x, y);
  if (index < 0 || index >= m_palette.GetCount()) return;
  if (m_result) *m_result = static_cast<uint16_t>(index);
  if (m_image) {
    const BmpPalette& own = m_image->GetPalette();
    // Differing counts end the search at once, so the loop reads only indices both palettes have.
    bool changed = own.GetCount() != m_palette.GetCount();
    for (int i = 0; !changed && i < own.GetCount(); ++i) changed = !(own.GetAt(i) == m_palette.GetAt(i));
    if (changed) {
      // The callback must run before SetPalette, while the image still has its old colours.
      if (m_beforeChange) m_beforeChange();
      m_image->SetPalette(m_palette);
    }
  }
  EndDialog(IDOK);
}

void CPaletteColourDlg::RightClick(int x, int y) {
  const int index = IndexAt(x, y);
  if (index < 0 || index >= m_palette.GetCount()) return;
  const BmpColor c = m_palette.GetAt(index);
  int r = c.GetRed(), g = c.GetGreen(), b = c.GetBlue();
  if (PhotraEditColour(GetWidget(), r, g, b))
    m_palette.SetAt(index, BmpColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_GRID)) canvas->update();
}
