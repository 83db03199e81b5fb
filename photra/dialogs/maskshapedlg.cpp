/*
 * Lets the user pick a mask shape by pointing at a 2 x 2 grid of 80-pixel cells, or go to the
 * symbol library. MoveOver turns the mouse position into a selection and a red frame, and
 * DoubleClick turns that selection into a code written through the pointer given to SetResult.
 * Cancel writes nothing.
 */
#include "photra/dialogs/maskshapedlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "photra/dialogs/dialogcanvas.h"
#include "ui/controls.h"

namespace {
using qv::ui::Ctl;
using ShapeD = CMaskShapeDlg;
const qv::ui::ControlSpec kShapeControls[] = {
    {ShapeD::IDC_SHAPES, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass,
     "Double-click a shape to draw a mask of it"},
    {ShapeD::IDC_LIBRARY, Ctl::Button, "Access symbols library", nullptr, nullptr, qv::ui::kDefault, nullptr,
     "Take the mask from a symbol file"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the mask tool as it was"},
};
const qv::ui::DialogTemplate kShapeTemplate{ShapeD::IDD, "Mask", kShapeControls};
// Indexed by m_selection, column + 2 * row, so the order must follow the drawn cells.
constexpr int kShapeCodes[4] = {2, 3, 10, 11};
}  // namespace

CMaskShapeDlg::CMaskShapeDlg(CWnd* parent) : KxDialog(kShapeTemplate, parent) { PhotraRegisterDialogControls(); }

BOOL CMaskShapeDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_SHAPES)) {
    canvas->setFixedSize(172, 165);
    canvas->paint = [this, canvas](QPainter& dc) {
      dc.fillRect(canvas->rect(), Qt::white);
      dc.setPen(QPen(Qt::black, 1));
      dc.setBrush(Qt::white);
      dc.drawRect(16, 16, 64, 64);
      dc.drawEllipse(96, 16, 64, 64);
      const QPoint octagon[] = {{16, 112}, {32, 96}, {64, 96}, {80, 112}, {80, 144}, {64, 160}, {32, 160}, {16, 144}};
      dc.drawPolygon(octagon, 8);
      // A left of -1 means no highlight. The frame lies two pixels outside the 64-pixel shape: 14
      // to 82 around 16 to 80.
      if (m_highlightLeft >= 0) {
        dc.setPen(QPen(Qt::red, 1));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(m_highlightLeft, m_highlightTop, 68, 68);
      }
    };
    canvas->move = [this](QMouseEvent* e) { MoveOver(static_cast<int>(e->position().x()), static_cast<int>(e->position().y())); };
    canvas->doubleClick = [this](QMouseEvent*) { DoubleClick(); };
  }
  return TRUE;
}

// The first 16 pixels of each cell are a gap. Point (100, 30) leaves remainders 20 and 30, so it
// is column 1, row 0: selection 1, the ellipse, framed from (94, 14).
void CMaskShapeDlg::MoveOver(int x, int y) {
  m_highlightLeft = m_highlightTop = -1;
  if (x % 80 > 15 && y % 80 > 15) {
    const int column = x / 80, row = y / 80;
    if (column > 1 || row > 1) {
      m_selection = -1;
    } else {
      m_selection = column + 2 * row;
      m_highlightLeft = column * 80 + 14;
      m_highlightTop = row * 80 + 14;
    }
  }
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_SHAPES)) canvas->update();
}

void CMaskShapeDlg::DoubleClick() {
  // Before a cell has been pointed at there is nothing to index kShapeCodes with.
  if (m_selection < 0) return;
  if (m_result) *m_result = kShapeCodes[m_selection];
  EndDialog(IDOK);
}

BOOL CMaskShapeDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_LIBRARY) {
    if (m_result) *m_result = 1;
    EndDialog(IDOK);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
