// The plate pictures of the matrix wizard and of the matrix editing dialog.
#include "commands/matrixpreview.h"

#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "commands/matrixdlgs.h"
#include "ui/controls.h"

namespace matrixpreview {

namespace {

const QColor kPlateGrey(128, 128, 128);
const QColor kMarginColour(192, 190, 192);
const QColor kSpareCellColour(160, 160, 160);
const QColor kCutColour(255, 255, 0);
const QColor kDiscColour(255, 0, 0);
const QColor kDiscOutline(192, 192, 192);
const QColor kArrowColour(0, 0, 160);
const QColor kLightGrey(192, 192, 192);

// Not-a-number fails the first comparison and infinity the second, so a value that passes can be
// used as a divisor.
bool Positive(double v) { return v > 0.0 && std::isfinite(v); }

// Pixels are ints; a coordinate far outside the picture is clamped before the cast.
int ToPixel(double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); }

// Qt's default square cap would lengthen each line by half its width; the flat cap ends the thick
// arrow shafts exactly where they are told to.
QPen Pen(const QColor& colour, int width, Qt::PenStyle style) {
  QPen pen(colour, width, style);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// The margins the plate is drawn with: the first ones when margins are used, else none.
double MarginX(const MatrixPlate& p) { return p.margin ? p.record.marginX1 : 0.0; }
// The vertical margin counts from the bottom edge of the plate, because PixelOf turns the y axis
// upwards.
double MarginY(const MatrixPlate& p) { return p.margin ? p.record.marginY1 : 0.0; }

// An arrow from x1 to x2 at height y, its head at x2. The arrow of a single column still points
// the row's way.
void Arrow(QPainter& painter, int x1, int x2, int y, bool solid, bool leftToRight) {
  // d steps from the head back towards the tail: -1 for an arrow pointing right, 1 for one
  // pointing left.
  const int d = x1 < x2 || (x1 == x2 && leftToRight) ? -1 : 1;
  painter.setPen(solid ? Pen(kArrowColour, 3, Qt::SolidLine) : Pen(kArrowColour, 1, Qt::DashDotLine));
  // The shaft stops 4 pixels short of x2 so that its 3 pixel width does not blunt the tip. From 10
  // to 50 it ends at 46.
  painter.drawLine(x1, y, x2 + 4 * d, y);
  painter.setPen(Pen(kArrowColour, 1, Qt::SolidLine));
  // Six upright lines, growing by a pixel up and down at each step back, fill the triangle of the
  // head without needing a brush.
  for (int i = 0; i <= 5; ++i) painter.drawLine(x2 + d * i, y - d * i, x2 + d * i, y + d * i);
}

}  // namespace

// Fits the plate into the client area less 5 pixels a side, keeping its proportions and centring
// it. If a size is not usable the frame stays empty, and callers must test for that before they
// draw or convert coordinates.
PlateFrame FrameOf(const MatrixPlate& plate, const QRect& client) {
  PlateFrame f;
  f.area = client.adjusted(5, 5, -5, -5);
  const double W = plate.totalWidth, H = plate.totalHeight;
  if (!Positive(W) || !Positive(H) || f.area.width() <= 0 || f.area.height() <= 0) return f;
  const int w = f.area.width(), h = f.area.height();
  // The side with fewer pixels per unit of length decides. With an area of 200 x 100 and a plate
  // of 0.21 x 0.297 that is the height: the frame becomes 70 x 100 and starts 65 pixels in from
  // the left.
  if (w / W >= h / H) {
    const int fw = std::min(w, ToPixel(h * W / H));
    f.frame = QRect(f.area.left() + (w - fw) / 2, f.area.top(), fw, h);
  } else {
    const int fh = std::min(h, ToPixel(w * H / W));
    f.frame = QRect(f.area.left(), f.area.top() + (h - fh) / 2, w, fh);
  }
  return f;
}

// Converts plate coordinates, with the origin at the lower left, to pixels, where y runs down: y =
// 0 gives the bottom of the frame and y = totalHeight its top. The early return matters because an
// empty frame can come from a plate size of zero, which would be divided by below.
QPoint PixelOf(const MatrixPlate& plate, const PlateFrame& f, double x, double y) {
  if (f.frame.isEmpty()) return f.frame.topLeft();
  return QPoint(ToPixel(f.frame.left() + f.frame.width() * x / plate.totalWidth),
                ToPixel(f.frame.top() + f.frame.height() * (1.0 - y / plate.totalHeight)));
}

// Column 0, row 0 is the lower-left cell. With a width of 0.05, a gap of 0.01 and a margin of
// 0.01, column 2 starts at 2 * 0.06 + 0.01 = 0.13. The indices are not checked, and HitCell relies
// on that to measure one cell past the last.
QRect CellRect(const MatrixPlate& plate, const PlateFrame& f, int column, int row) {
  const MatrixParams& r = plate.record;
  const double x = column * (r.objectWidth + r.gapX) + MarginX(plate);
  const double y = row * (r.objectHeight + r.gapY) + MarginY(plate);
  const QPoint lowerLeft = PixelOf(plate, f, x, y);
  const QPoint upperRight = PixelOf(plate, f, x + r.objectWidth, y + r.objectHeight);
  return QRect(QPoint(lowerLeft.x(), upperRight.y()), QPoint(upperRight.x(), lowerLeft.y()));
}

void DrawPlate(QPainter& painter, const MatrixPlate& plate, const QRect& client) {
  const PlateFrame f = FrameOf(plate, client);
  if (f.area.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(f.area, Qt::black);
  if (f.frame.isEmpty()) {
    painter.restore();
    return;
  }
  painter.fillRect(f.frame, kPlateGrey);
  // The clip is the whole area and not the frame, so the disc on the plate's edge may spill over
  // the grey while oversized cells and cut lines stay inside the picture.
  painter.setClipRect(f.area);
  painter.setBrush(Qt::NoBrush);
  const MatrixParams& r = plate.record;
  const double W = plate.totalWidth, H = plate.totalHeight;
  const double mx = MarginX(plate), my = MarginY(plate);

  if (plate.margin) {
    painter.setPen(Pen(kMarginColour, 1, Qt::DashLine));
    const QPoint a = PixelOf(plate, f, r.marginX1, r.marginY1);
    const QPoint b = PixelOf(plate, f, W - r.marginX2, H - r.marginY2);
    // Margins that together exceed the plate swap the two corners, which normalized() puts right.
    // The last pixel is taken off because drawRect with a one pixel pen covers one pixel more than
    // the rectangle each way.
    painter.drawRect(QRect(QPoint(a.x(), b.y()), QPoint(b.x(), a.y())).normalized().adjusted(0, 0, -1, -1));
  }

  // The cells that fit; those used are white. Never more cells than the frame has pixels: the
  // cells of a tiny selection could be millions, and a picture cannot show more.
  const int most = std::max(f.frame.width(), f.frame.height()) + 1;
  const int nx = std::min(plate.FittingColumns(), most), ny = std::min(plate.FittingRows(), most);
  painter.setPen(Pen(kSpareCellColour, 1, Qt::DashLine));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const QRect cell = CellRect(plate, f, i, j);
      if (i < r.columns && j < r.rows)
        painter.fillRect(cell, Qt::white);
      else
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }

  // Counts from the record are limited separately from nx and ny, since they also bound the cut
  // line and arrow loops; a negative count becomes 0.
  const int columns = std::clamp(r.columns, 0, most), rows = std::clamp(r.rows, 0, most);
  const double pitchX = r.objectWidth + r.gapX, pitchY = r.objectHeight + r.gapY;
  // 1 draws short crosses where the cuts meet, 2 draws whole lines across the block; other values
  // draw no cuts.
  if (r.axesCutting == 1 || r.axesCutting == 2) {
    painter.setPen(Pen(kCutColour, 1, Qt::SolidLine));
    auto line = [&](double x0, double y0, double x1, double y1) {
      painter.drawLine(PixelOf(plate, f, x0, y0), PixelOf(plate, f, x1, y1));
    };
    // The bounds are inclusive because n cells have n + 1 edges.
    for (int h = 0; h <= columns; ++h)
      for (int l = 0; l <= rows; ++l) {
        // Half a gap is subtracted so that the cut runs through the middle of the gap. With no
        // margin, width 0.05 and gap 0.01, the edge h = 1 lies at 0.055, between the cell ending
        // at 0.05 and the one starting at 0.06.
        const double x = h * pitchX + mx - r.gapX / 2, y = l * pitchY + my - r.gapY / 2;
        if (r.axesCutting == 1) {
          const double hx = pitchX / 10, hy = pitchY / 10;
          // Each arm is a tenth of the pitch; at the outer edges the arm pointing away from the
          // block is left out.
          line(h == 0 ? x : x - hx, y, h == columns ? x : x + hx, y);
          line(x, l == 0 ? y : y - hy, x, l == rows ? y : y + hy);
        } else {
          // Each whole line is drawn once, the horizontal ones while h is 0 and the vertical ones
          // while l is 0.
          if (h == 0) line(mx - r.gapX / 2, y, mx + columns * pitchX - r.gapX / 2, y);
          if (l == 0) line(x, my - r.gapY / 2, x, my + rows * pitchY - r.gapY / 2);
        }
      }
  }

  // The point of the plate on the reference point.
  const int position = std::clamp(plate.position, 0, 8);
  painter.setPen(Pen(kDiscOutline, 1, Qt::SolidLine));
  painter.setBrush(kDiscColour);
  // Positions run row by row from the top left: 0 is the top-left corner, 4 the centre, 8 the
  // bottom right. The default 6 gives column 0 and row 2, the lower-left corner.
  painter.drawEllipse(QPoint(f.frame.left() + (position % 3) * f.frame.width() / 2,
                             f.frame.top() + (position / 3) * f.frame.height() / 2),
                      8, 8);
  painter.setBrush(Qt::NoBrush);

  // The order of the items, one arrow a row between the centres of its first and last cells.
  // Optimised rows alternate, the top one going left to right.
  if (columns > 0) {
    // Optimised order ignores the start corner and begins at the top left, as corner 0 does.
    const int ordering = r.optimisation ? 0 : r.startCorner;
    for (int l = 0; l < rows; ++l) {
      const QRect first = CellRect(plate, f, 0, l), last = CellRect(plate, f, columns - 1, l);
      const int left = first.center().x(), right = last.center().x(), y = first.center().y();
      bool solid = false, leftToRight;
      // Rows count from the bottom, so rows - 1 is the top one. Corners 0 and 1 start there, 2 and
      // 3 in the bottom row; the starting row gets the solid arrow.
      if (l == rows - 1 && (ordering == 0 || ordering == 1)) {
        solid = true;
        leftToRight = ordering == 0;
      } else if (l == 0 && l != rows - 1 && (ordering == 2 || ordering == 3)) {
        solid = true;
        leftToRight = ordering == 2;
      } else if (r.optimisation) {
        // The parity of rows ties the alternation to the top row. With 3 rows, row 1 gives 3 and
        // runs right to left, row 0 gives 2 and runs left to right again.
        leftToRight = (1 + (rows % 2) + l) % 2 == 0;
      } else {
        // Even corners start at the left, odd ones at the right, and without optimisation each row
        // runs the same way.
        leftToRight = ordering % 2 == 0;
      }
      if (leftToRight)
        Arrow(painter, left, right, y, solid, true);
      else
        Arrow(painter, right, left, y, solid, false);
    }
  }
  painter.restore();
}

// Finds the cell under a pixel, counted from the lower left. Both results are -1 whenever it
// returns false.
bool HitCell(const MatrixPlate& plate, const QRect& client, const QPoint& point, int& column, int& row) {
  column = row = -1;
  const PlateFrame f = FrameOf(plate, client);
  const int nx = plate.FittingColumns(), ny = plate.FittingRows();
  if (f.frame.isEmpty() || nx < 1 || ny < 1) return false;
  const QRect origin = CellRect(plate, f, 0, 0);
  // The bounds reach one cell past the last fitting column and row. A point there is accepted and
  // becomes the last fitting cell, so a drag may overshoot a little.
  if (point.x() < origin.left() || point.x() > CellRect(plate, f, nx, 0).right() || point.y() > origin.bottom() ||
      point.y() < CellRect(plate, f, 0, ny).top())
    return false;
  // The first column whose span holds the point: the spans move right with the column, so the
  // first one whose right edge reaches the point is the only candidate (found by halving, as the
  // cells of a tiny selection may be many more than the picture's pixels).
  column = nx - 1;
  {
    // If none of these columns reaches the point, lo ends at nx - 1 and the preset last column
    // stands. With a single column the loop does not run and the result is 0.
    int lo = 0, hi = nx - 1;  // among the columns 0 ... nx - 2
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (CellRect(plate, f, mid, 0).right() >= point.x())
        hi = mid;
      else
        lo = mid + 1;
    }
    if (lo < nx - 1 && CellRect(plate, f, lo, 0).left() <= point.x()) column = lo;
  }
  // Rows go up as the pixels go down: the first row whose top edge reaches the point.
  row = ny - 1;
  {
    int lo = 0, hi = ny - 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (CellRect(plate, f, 0, mid).top() <= point.y())
        hi = mid;
      else
        lo = mid + 1;
    }
    if (lo < ny - 1 && CellRect(plate, f, 0, lo).bottom() >= point.y()) row = lo;
  }
  return true;
}

// Pixels per unit of length, the smaller of the two ratios so that both sides fit: 200 x 100
// pixels for a support of 0.5 x 0.5 gives 200. Zero means that nothing can be drawn or hit, and
// both callers test for it.
double SupportScale(const Support& s, const QRect& client) {
  if (!Positive(s.width) || !Positive(s.height) || client.isEmpty()) return 0.0;
  return std::min(client.width() / s.width, client.height() / s.height);
}

// Unlike DrawPlate, this picture starts at the client's top-left corner and its rows run
// downwards. SupportCells measures from the same corner, so the two must change together.
void DrawSupport(QPainter& painter, const Support& s, const QRect& client) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(client, kLightGrey);
  const double f = SupportScale(s, client);
  if (f > 0.0) {
    const QPoint o = client.topLeft();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kPlateGrey);
    painter.drawRect(QRect(o.x(), o.y(), ToPixel(f * s.width), ToPixel(f * s.height)));
    const double px = s.cellWidth + s.space, py = s.cellHeight + s.space;
    if (s.fitColumns > 0 && s.fitRows > 0 && Positive(px) && Positive(py)) {
      // Only what the picture shows is drawn.
      const int rows = std::min(std::max(1, s.fitRows), client.height() + 1);
      const int columns = std::min(std::max(1, s.fitColumns), client.width() + 1);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
          // A grey field is one pitch wide, the object plus the space. The white object is set in
          // by half the space: for a cell of 0.05 and a space of 0.004 it covers 0.002 to 0.052 of
          // its field.
          const QPoint a(o.x() + ToPixel((j * px + s.offset) * f), o.y() + ToPixel((i * py + s.offset) * f));
          const QPoint b(o.x() + ToPixel(((j + 1) * px + s.offset) * f) + 1,
                         o.y() + ToPixel(((i + 1) * py + s.offset) * f) + 1);
          painter.setBrush(kLightGrey);
          painter.drawRect(QRect(a, b).adjusted(0, 0, -1, -1));
          if (j < s.columns && i < s.rows) {
            painter.setBrush(Qt::white);
            painter.drawRect(QRect(o.x() + ToPixel((s.offset + s.space / 2 + j * px) * f),
                                   o.y() + ToPixel((s.offset + s.space / 2 + i * py) * f),
                                   ToPixel(s.cellWidth * f) + 1, ToPixel(s.cellHeight * f) + 1)
                                 .adjusted(0, 0, -1, -1));
          }
        }
    }
  }
  painter.restore();
}

// Gives counts, not indices: the columns and rows needed to reach the point. With an offset of
// 0.01 and a pitch of 0.05, a point at 0.12 gives 2.2, rounded up to 3. Points before the offset
// give 0. The fitting counts are not applied here, and on false the outputs are left as they were.
bool SupportCells(const Support& s, const QRect& client, const QPoint& point, int& columns, int& rows) {
  const double f = SupportScale(s, client);
  const double px = s.cellWidth + s.space, py = s.cellHeight + s.space;
  if (f <= 0.0 || !Positive(px) || !Positive(py)) return false;
  const double c = std::ceil(((point.x() - client.left()) / f - s.offset) / px);
  const double r = std::ceil(((point.y() - client.top()) / f - s.offset) / py);
  // Clamped while still a double, because casting a value outside the range of int is undefined.
  columns = static_cast<int>(std::clamp(c, 0.0, 1e6));
  rows = static_cast<int>(std::clamp(r, 0.0, 1e6));
  return true;
}

QIcon CornerIcon(int corner) {
  QPixmap picture(30, 22);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) painter.drawRect(i * 10, j * 11, 9, 10);
  // The corner numbers are those DrawPlate uses for the start corner: odd ones at the right, 2 and
  // 3 at the bottom.
  const int column = corner == 1 || corner == 3 ? 2 : 0, row = corner >= 2 ? 1 : 0;
  const QRect first(column * 10, row * 11, 10, 11);
  painter.fillRect(first.adjusted(1, 1, -1, -1), Qt::white);
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kArrowColour);
  painter.drawText(first, Qt::AlignCenter, "A");
  return QIcon(picture);
}

QIcon PositionIcon(int position) {
  QPixmap picture(26, 26);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.fillRect(QRect(4, 4, 18, 18), kPlateGrey);
  const int p = std::clamp(position, 0, 8);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(kDiscOutline, 1));
  painter.setBrush(kDiscColour);
  // The centre falls on 4, 13 or 22, the edges and middle of the grey square, numbered as the disc
  // in DrawPlate. The 4 pixel border leaves room for the radius of 3.5.
  painter.drawEllipse(QPointF(4 + (p % 3) * 9, 4 + (p / 3) * 9), 3.5, 3.5);
  return QIcon(picture);
}

}  // namespace matrixpreview

// ---- the control

CMatrixPreviewCtrl::CMatrixPreviewCtrl(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the widget before paintEvent, so the painting itself has to supply the
  // background; without a paint callback that is plain black.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CMatrixPreviewCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (paint)
    paint(painter, rect());
  else
    painter.fillRect(rect(), Qt::black);
}

void CMatrixPreviewCtrl::Hand(Mouse kind, QMouseEvent* event) {
  // A move event reports no button of its own, so the left button test applies to presses and
  // releases only.
  if (event->button() != Qt::LeftButton && kind != Mouse::Move) return;
  const QPoint at = event->position().toPoint();
  // Qt keeps sending moves and the release to the widget that took the press, even when the
  // pointer has left it. The last argument tells the callback whether the point is still inside.
  if (mouse) mouse(kind, at, rect().contains(at));
}

void CMatrixPreviewCtrl::mousePressEvent(QMouseEvent* event) { Hand(Mouse::Press, event); }
void CMatrixPreviewCtrl::mouseMoveEvent(QMouseEvent* event) { Hand(Mouse::Move, event); }
void CMatrixPreviewCtrl::mouseReleaseEvent(QMouseEvent* event) { Hand(Mouse::Release, event); }

namespace {
// The parent passed to the constructor owns the new control, so nobody else has to delete it.
QWidget* MakePreview(QWidget* parent, const qv::ui::ControlSpec&) { return new CMatrixPreviewCtrl(parent); }
}  // namespace

void RegisterMatrixPreviewClass() {
  // The check lets this be called more than once, both by the initialiser below and by any other
  // caller.
  if (!qv::ui::IsControlClassRegistered(kMatrixPreviewClass))
    qv::ui::RegisterControlClass(kMatrixPreviewClass, MakePreview);
}

namespace {
// Known from the start, so that every check of the program's dialogs builds the matrix pages too.
const bool kPreviewClassRegistered = (RegisterMatrixPreviewClass(), true);
}  // namespace
