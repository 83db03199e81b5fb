// The plate pictures of the matrix dialogs, drawn into images: the frame of the plate, the cells
// that fit and those used, the cutting marks and lines, the reference disc, the order arrows, and
// the cell a click picks; the support of the editing dialog and the cells a drag gives.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>
#include <vector>

#include "commands/matrixpreview.h"
#include "commands/matrixdlgs.h"

namespace {

using namespace matrixpreview;

const QRgb kArrow = qRgb(0, 0, 160);
const QRgb kCut = qRgb(255, 255, 0);

MatrixPlate Plate(double w, double h, double cellW, double cellH, double gap, int columns, int rows) {
  MatrixPlate p;
  p.totalWidth = w;
  p.totalHeight = h;
  p.record.objectWidth = cellW;
  p.record.objectHeight = cellH;
  p.record.gapX = p.record.gapY = gap;
  p.record.columns = columns;
  p.record.rows = rows;
  return p;
}

QImage Draw(const MatrixPlate& p, QSize size = {420, 600}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  DrawPlate(painter, p, image.rect());
  return image;
}

QRgb At(const QImage& image, QPoint p) { return image.valid(p) ? image.pixel(p) | 0xff000000 : 0; }

TEST(MatrixPreview, ThePlateKeepsItsProportionsInTheMiddleOfThePicture) {
  struct Case {
    QSize client;
    double w, h;
    QRect frame;
  };
  const Case cases[] = {
      {{210, 210}, 0.1, 0.2, QRect(55, 5, 100, 200)},  // twice as high: half as wide, centred
      {{210, 210}, 0.4, 0.1, QRect(5, 80, 200, 50)},   // four times as wide: centred in height
      {{210, 210}, 0.1, 0.1, QRect(5, 5, 200, 200)},
      {{210, 210}, 0.0, 0.1, QRect()},                 // a plate without width has no frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const PlateFrame f = FrameOf(Plate(c.w, c.h, 0.01, 0.01, 0.0, 1, 1), QRect(QPoint(0, 0), c.client));
    EXPECT_EQ(f.area, QRect(5, 5, 200, 200));
    EXPECT_EQ(f.frame, c.frame);
  }
}

TEST(MatrixPreview, UsedCellsAreWhiteTheOthersOutlinedAndTheReferenceIsARedDisc) {
  MatrixPlate p = Plate(0.21, 0.297, 0.05, 0.02, 0.005, 2, 3);
  const QImage image = Draw(p);
  const PlateFrame f = FrameOf(p, image.rect());
  ASSERT_EQ(p.FittingColumns(), 3);
  ASSERT_EQ(p.FittingRows(), 12);
  EXPECT_EQ(At(image, {2, 2}), qRgb(255, 0, 255)) << "the border of the widget is left alone";
  EXPECT_EQ(At(image, f.area.topLeft()), qRgb(0, 0, 0));
  // Used: columns 0 and 1 of rows 0 to 2 (the corner, off the arrows).
  for (auto [i, j] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 2}, {1, 2}})
    EXPECT_EQ(At(image, CellRect(p, f, i, j).topLeft() + QPoint(2, 2)), qRgb(255, 255, 255)) << i << "," << j;
  // Fitting but unused: grey inside, dashed light outline at the edge somewhere.
  for (auto [i, j] : std::vector<std::pair<int, int>>{{2, 0}, {0, 3}, {2, 11}}) {
    const QRect cell = CellRect(p, f, i, j);
    EXPECT_EQ(At(image, cell.center()), qRgb(128, 128, 128)) << i << "," << j;
    int outline = 0;
    for (int x = cell.left(); x < cell.right(); ++x) outline += At(image, {x, cell.top()}) == qRgb(160, 160, 160);
    EXPECT_GT(outline, 0) << i << "," << j;
    EXPECT_LT(outline, cell.width()) << "dashed";
  }
  // Position 6: the plate's lower-left corner.
  EXPECT_EQ(At(image, {f.frame.left() + 3, f.frame.top() + f.frame.height() - 3}), qRgb(255, 0, 0));
  p.position = 4;
  EXPECT_EQ(At(Draw(p), f.frame.center()), qRgb(255, 0, 0));
}

// Each row's arrow, told from the picture: where its head is (the strokes of the head widen
// towards the tail) and whether it is the thick solid line or the thin dash-dot one.
struct SeenArrow {
  bool found = false, leftToRight = false, solid = false;
};

SeenArrow ArrowOfRow(const QImage& image, const MatrixPlate& p, int row) {
  const PlateFrame f = FrameOf(p, image.rect());
  const int left = CellRect(p, f, 0, row).center().x();
  const int right = CellRect(p, f, p.record.columns - 1, row).center().x();
  const int y = CellRect(p, f, 0, row).center().y();
  SeenArrow seen;
  const bool headRight = At(image, {right - 4, y - 3}) == kArrow && At(image, {right - 4, y + 3}) == kArrow;
  const bool headLeft = At(image, {left + 4, y - 3}) == kArrow && At(image, {left + 4, y + 3}) == kArrow;
  seen.found = headRight != headLeft;
  seen.leftToRight = headRight;
  int thick = 0;
  for (int x = left + 10; x < right - 10; ++x) thick += At(image, {x, y + 1}) == kArrow;
  seen.solid = thick > (right - left - 20) * 9 / 10;
  return seen;
}

TEST(MatrixPreview, ArrowsShowTheOrderOfTheItems) {
  struct Row {
    bool leftToRight, solid;
  };
  struct Case {
    const char* name;
    int rows, ordering, optimisation;
    std::vector<Row> fromTop;
  };
  const Case cases[] = {
      {"top left", 3, 0, 0, {{true, true}, {true, false}, {true, false}}},
      {"top right", 2, 1, 0, {{false, true}, {false, false}}},
      {"bottom left", 3, 2, 0, {{true, false}, {true, false}, {true, true}}},
      {"bottom right", 2, 3, 0, {{false, false}, {false, true}}},
      {"optimised, 3 rows", 3, 3, 1, {{true, true}, {false, false}, {true, false}}},
      {"optimised, 2 rows", 2, 1, 1, {{true, true}, {false, false}}},
      {"one row from the bottom right", 1, 3, 0, {{false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatrixPlate p = Plate(0.21, 0.297, 0.05, 0.02, 0.005, 3, c.rows);
    p.record.startCorner = c.ordering;
    p.record.optimisation = c.optimisation;
    const QImage image = Draw(p);
    for (int k = 0; k < c.rows; ++k) {
      SCOPED_TRACE(testing::Message() << "row " << k << " from the top");
      const SeenArrow seen = ArrowOfRow(image, p, c.rows - 1 - k);
      ASSERT_TRUE(seen.found);
      EXPECT_EQ(seen.leftToRight, c.fromTop[static_cast<size_t>(k)].leftToRight);
      EXPECT_EQ(seen.solid, c.fromTop[static_cast<size_t>(k)].solid);
    }
  }
  // A single column: the head alone, pointing the row's way.
  for (int ordering : {0, 1}) {
    MatrixPlate p = Plate(0.21, 0.297, 0.05, 0.02, 0.005, 1, 1);
    p.record.startCorner = ordering;
    const SeenArrow seen = ArrowOfRow(Draw(p), p, 0);
    ASSERT_TRUE(seen.found) << ordering;
    EXPECT_EQ(seen.leftToRight, ordering == 0);
  }
}

TEST(MatrixPreview, CuttingMarksKeepToTheInsideAndLinesRunBetweenTheCells) {
  // Margins so that the outer nodes lie on the plate: 20 mm each, cells 50 mm, gaps 10 mm.
  MatrixPlate p = Plate(0.21, 0.297, 0.05, 0.05, 0.01, 1, 1);
  p.margin = 1;
  p.record.marginX1 = p.record.marginX2 = p.record.marginY1 = p.record.marginY2 = 0.02;
  const double nodes[2] = {0.02 - 0.005, 0.02 + 0.06 - 0.005};  // x and y alike
  const double half = 0.006, probe = 0.003;
  struct Case {
    int cutting;
    bool outward;  // past the outer nodes, off the matrix
    bool between;  // a point on the line between two nodes, past the marks
  };
  for (const Case& c : {Case{1, false, false}, Case{2, false, true}, Case{0, false, false}}) {
    SCOPED_TRACE(c.cutting);
    p.record.axesCutting = c.cutting;
    const QImage image = Draw(p);
    const PlateFrame f = FrameOf(p, image.rect());
    auto cut = [&](double x, double y) { return At(image, PixelOf(p, f, x, y)) == kCut; };
    for (int h = 0; h < 2; ++h)
      for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(testing::Message() << "node " << h << "," << l);
        const double x = nodes[h], y = nodes[l];
        const double in = h == 0 ? probe : -probe, out = -in;
        const double up = l == 0 ? probe : -probe, down = -up;
        EXPECT_EQ(cut(x + in, y), c.cutting != 0);
        EXPECT_EQ(cut(x, y + up), c.cutting != 0);
        EXPECT_EQ(cut(x + out, y), c.outward);
        EXPECT_EQ(cut(x, y + down), c.outward);
        EXPECT_EQ(cut(x + (h == 0 ? 2 : -2) * half, y), c.between);
      }
  }
}

TEST(MatrixPreview, AClickPicksTheCellUpToWhichTheCellsAreUsed) {
  const MatrixPlate p = Plate(0.21, 0.297, 0.05, 0.02, 0.005, 1, 1);  // 3 x 12 fit
  const QRect client(0, 0, 420, 600);
  const PlateFrame f = FrameOf(p, client);
  const QRect third = CellRect(p, f, 2, 1);
  const QRect gap(CellRect(p, f, 0, 0).topRight() + QPoint(2, 0), CellRect(p, f, 1, 0).bottomLeft() - QPoint(2, 0));
  struct Case {
    const char* name;
    QPoint at;
    bool inside;
    int column, row;
  };
  const Case cases[] = {
      {"third cell of the second row", third.center(), true, 2, 1},
      {"a click in a gap falls to the last column", gap.center(), true, 2, 0},
      {"one column past the last still inside", CellRect(p, f, 3, 0).center(), true, 2, 0},
      {"one row past the last still inside", CellRect(p, f, 0, 12).center(), true, 0, 11},
      {"left of the first column", CellRect(p, f, 0, 0).center() - QPoint(third.width(), 0), false, -1, -1},
      {"below the first row", CellRect(p, f, 0, 0).bottomLeft() + QPoint(1, 1), false, -1, -1},
      {"above the row past the last", CellRect(p, f, 0, 13).center(), false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int column = 7, row = 7;
    EXPECT_EQ(HitCell(p, client, c.at, column, row), c.inside);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
  // A selection without size and a hair of a gap: some 200 million cells a row. The click and the
  // picture still take what the picture's pixels hold.
  {
    MatrixPlate dust = Plate(0.21, 0.297, 0.0, 0.0, 1e-9, 100000, 100000);
    ASSERT_GT(dust.FittingColumns(), 100000000);
    int column, row;
    ASSERT_TRUE(HitCell(dust, client, client.center(), column, row));
    EXPECT_GT(column, 0);
    EXPECT_LT(column, dust.FittingColumns());
    EXPECT_GT(row, 0);
    dust.record.axesCutting = 2;
    Draw(dust);
  }
  // Nothing fits: a cell as large as the plate with zero gaps, or no cell size at all.
  for (const MatrixPlate& none : {Plate(0.21, 0.297, 0.0, 0.0, 0.0, 1, 1), Plate(0.0, 0.0, 0.05, 0.02, 0.0, 1, 1)}) {
    int column, row;
    EXPECT_FALSE(HitCell(none, client, client.center(), column, row));
    Draw(none);  // no division by zero, nothing drawn past the picture
  }
}

TEST(MatrixPreview, TheSupportShowsTheCellsUsedAndADragCountsTheCellsUpToThePointer) {
  Support s;
  s.width = 0.2;
  s.height = 0.1;
  s.cellWidth = 0.03;
  s.cellHeight = 0.02;
  s.space = 0.01;
  s.offset = 0.005;
  s.fitColumns = 4;
  s.fitRows = 2;
  s.columns = 2;
  s.rows = 1;
  const QRect client(0, 0, 400, 300);
  EXPECT_DOUBLE_EQ(SupportScale(s, client), 2000.0);  // the width limits
  QImage image(client.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  DrawSupport(painter, s, client);
  painter.end();
  auto centre = [&](int j, int i) { return QPoint(int((0.005 + 0.005 + j * 0.04 + 0.015) * 2000), int((0.005 + 0.005 + i * 0.03 + 0.01) * 2000)); };
  EXPECT_EQ(At(image, centre(0, 0)), qRgb(255, 255, 255));
  EXPECT_EQ(At(image, centre(1, 0)), qRgb(255, 255, 255));
  EXPECT_EQ(At(image, centre(2, 0)), qRgb(192, 192, 192));
  EXPECT_EQ(At(image, centre(0, 1)), qRgb(192, 192, 192));
  EXPECT_EQ(At(image, {399, 250}), qRgb(192, 192, 192)) << "below the support";
  EXPECT_EQ(At(image, {399, 150}), qRgb(128, 128, 128)) << "past the cells, on the support";
  struct Case {
    QPoint at;
    int columns, rows;
  };
  for (const Case& c : {Case{{10, 10}, 0, 0}, Case{{11 + 2 * 80, 11 + 60}, 3, 2}, Case{centre(2, 1), 3, 2},
                        Case{centre(0, 0), 1, 1}}) {
    int columns = -1, rows = -1;
    ASSERT_TRUE(SupportCells(s, client, c.at, columns, rows));
    EXPECT_EQ(columns, c.columns) << c.at.x();
    EXPECT_EQ(rows, c.rows) << c.at.y();
  }
  s.width = 0.0;
  int columns, rows;
  EXPECT_FALSE(SupportCells(s, client, {100, 100}, columns, rows));
}

}  // namespace
