// The plate pictures of the matrix dialogs: the wizard's plate (its margins, the cells that fit and
// those used, the cutting marks or lines, the reference point and the order in which the items fill
// the cells) with the click that picks the repetitions, and the support of the matrix editing
// dialog with the cells dragged out on it.
//
// Plate coordinates are metres from the plate's lower-left corner, y up; pixels are those of the
// picture's own widget, y down. Every size that divides may be zero (a selection that is a
// vertical line, a plate typed 0): nothing is drawn for it and no cell is hit.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <functional>

class QPainter;
struct MatrixPlate;

namespace matrixpreview {

// The two rectangles of the wizard's picture: the widget less 5 pixels on each side, and the
// largest rectangle of the plate's proportions centred in it (empty for a plate without size).
struct PlateFrame {
  QRect area;
  QRect frame;
};
PlateFrame FrameOf(const MatrixPlate& plate, const QRect& client);

// The pixel of a plate point (truncated).
QPoint PixelOf(const MatrixPlate& plate, const PlateFrame& f, double x, double y);
// The pixels of cell (column, row), row 0 at the bottom.
QRect CellRect(const MatrixPlate& plate, const PlateFrame& f, int column, int row);

// The wizard's picture of the plate, drawn into `client`.
void DrawPlate(QPainter& painter, const MatrixPlate& plate, const QRect& client);

// The cell under a pixel: false (column and row -1) when the click lies outside the cells that
// fit (one column and one row beyond the last are still inside; a click in a gap counts for the
// next cell).
bool HitCell(const MatrixPlate& plate, const QRect& client, const QPoint& point, int& column, int& row);

// The editing dialog's support: its size, the cells' pitch and the counts.
struct Support {
  double width = 0.0, height = 0.0;
  double cellWidth = 0.0, cellHeight = 0.0;
  double space = 0.0, offset = 0.0;
  int fitColumns = 0, fitRows = 0;  // cells that fit
  int columns = 0, rows = 0;        // cells used
};
// Pixels per metre of the support drawn in `client` (0 for a support without size).
double SupportScale(const Support& s, const QRect& client);
void DrawSupport(QPainter& painter, const Support& s, const QRect& client);
// The counts a drag point gives: the cells from the support's corner up to the point, rounded up.
// False when the support has no size.
bool SupportCells(const Support& s, const QRect& client, const QPoint& point, int& columns, int& rows);

// The pictures of the choice buttons: the first item "A" in its corner of a small matrix (0 top
// left, 1 top right, 2 bottom left, 3 bottom right), and the point of the plate (0 top left ... 8
// bottom right) that lies on the reference point.
QIcon CornerIcon(int corner);
QIcon PositionIcon(int position);

}  // namespace matrixpreview

// The control of the two pictures ("MatrixPreviewKX"): it paints through its owner's function and
// hands its mouse to it. A template lists it by that class name.
class CMatrixPreviewCtrl : public QWidget {
 public:
  enum class Mouse { Press, Move, Release };
  explicit CMatrixPreviewCtrl(QWidget* parent = nullptr);

  std::function<void(QPainter&, const QRect&)> paint;
  // The point in the control's pixels; inside tells whether it lies over the control.
  std::function<void(Mouse, const QPoint&, bool inside)> mouse;

  QSize sizeHint() const override { return {240, 300}; }
  QSize minimumSizeHint() const override { return {160, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Hand(Mouse kind, QMouseEvent* event);
};

inline constexpr const char* kMatrixPreviewClass = "MatrixPreviewKX";
// Makes the class known to the dialog builder (once; later calls do nothing).
void RegisterMatrixPreviewClass();
