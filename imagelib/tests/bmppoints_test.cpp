// Point tools: record lists and their growth, point tests and rotation, bounding boxes and
// repeats, Bresenham arrays, polygon clipping with colours, the plotter polyline reader (fed
// every truncation and random damage of its fixtures) and the painter frames.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "imagelib/bmppoints.h"

namespace fs = std::filesystem;

namespace {
using Points = std::vector<BmpIntPoint>;

BmpColorPointList Polygon(const std::vector<BmpColorPoint>& points) {
  BmpColorPointList list;
  for (const BmpColorPoint& p : points) list.Append(p);
  return list;
}

Points Positions(const BmpColorPointList& list) {
  Points out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back({list[i].x, list[i].y});
  return out;
}

// A private folder for the files of one test.
class PlotterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-plotter-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& bytes, const std::string& name = "outline.plt") {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};
}  // namespace

TEST(BmpPointsTest, ListsGrowByADoublingStep) {
  BmpColorPointList list;  // capacity 10, growth 10
  for (int i = 0; i < 9; ++i) list.Append({i, -i, i * 3});
  EXPECT_EQ(list.GetCapacity(), 10);
  list.Append({9, -9, 27});  // the count reaches the capacity: 10 + 10, then growth 20
  EXPECT_EQ(list.GetCapacity(), 20);
  EXPECT_EQ(list.GetGrowth(), 20);
  for (int i = 10; i < 20; ++i) list.Append({i, -i, i * 3});
  EXPECT_EQ(list.GetCapacity(), 40);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(list[i].colour, i * 3);

  BmpVertexRecordList none(0, 3);  // no array until the first append
  EXPECT_EQ(none.GetCapacity(), 0);
  none.Append({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(none.GetCount(), 1);
  EXPECT_EQ(none[0].blue, 8);

  BmpColorPointList small(2, 5);
  small = list;  // too small: other's count + growth
  EXPECT_EQ(small.GetCount(), 20);
  EXPECT_EQ(small.GetCapacity(), 20 + 40);
  EXPECT_EQ(small[19].x, 19);
  BmpColorPointList roomy(100, 1);
  roomy = list;  // large enough: the array stays
  EXPECT_EQ(roomy.GetCapacity(), 100);
  EXPECT_EQ(roomy.GetGrowth(), 40);
  const BmpColorPointList copy(list);
  EXPECT_EQ(copy.GetCount(), 20);
  EXPECT_EQ(copy[5].y, -5);
}

TEST(BmpPointsTest, PointTestsAndRotation) {
  const BmpIntPoint p{4, 7};
  EXPECT_EQ(p.IsNeighbour({4, 7}), 1);
  EXPECT_EQ(p.IsNeighbour({5, 6}), 1);
  EXPECT_EQ(p.IsNeighbour({6, 7}), 0);
  EXPECT_EQ(p.Equals({4, 7}), 1);
  EXPECT_EQ(p.Equals({7, 4}), 0);
  EXPECT_DOUBLE_EQ(p.Distance({7, 11}), 5.0);
  EXPECT_DOUBLE_EQ((BmpIntPoint{-40000, 0}.Distance({40000, 0})), 80000.0);  // squares past 32 bits

  // Truncation toward zero, not down: cos 2 = -0.42 gives 0.
  EXPECT_EQ(RotatePoint({1, 0}, 2.0, {0, 0}), (BmpIntPoint{0, 0}));
  EXPECT_EQ(RotatePoint({13, 10}, 0.5, {10, 10}), (BmpIntPoint{12, 11}));
  EXPECT_EQ(RotatePoint({3, 1}, 3.14159265358979323846, {1, 1}), (BmpIntPoint{-1, 1}));

  EXPECT_EQ(IsClockwiseTurn(0, 0, 1, 1, 2, 2), 1);  // straight
  EXPECT_EQ(IsClockwiseTurn(0, 0, 1, 0, 1, -1), 1);
  EXPECT_EQ(IsClockwiseTurn(0, 0, 1, 0, 1, 1), 0);
  EXPECT_EQ(SignOf(0), 1);
  EXPECT_EQ(SignOf(-3), -1);
}

TEST(BmpPointsTest, BoundingBoxesStartTheMaximaAtZero) {
  EXPECT_EQ(GetBoundingBox({{3, 9}, {-2, 4}, {7, 5}}), (BmpIntRect{-2, 4, 7, 9}));
  EXPECT_EQ(GetBoundingBox({{-3, -9}, {-1, -4}}), (BmpIntRect{-3, -9, 0, 0}));
  EXPECT_EQ(GetBoundingBox({}), (BmpIntRect{INT_MAX, INT_MAX, 0, 0}));
}

TEST(BmpPointsTest, RepeatTest) {
  struct Case {
    Points points;
    int expected;
  };
  const Case cases[] = {
      {{{0, 0}, {5, 0}, {5, 5}, {0, 0}}, 1},                  // a closed outline
      {{{2, 2}, {4, 4}, {2, 2}, {6, 6}, {2, 2}}, 0},          // one point three times
      {{{1, 1}, {2, 1}, {1, 1}, {2, 1}}, 0},                  // two repeats a pixel apart
      {{{1, 1}, {9, 9}, {1, 1}, {9, 9}}, 1},                  // two repeats far apart
      {{}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckRepeats(c.points), c.expected) << c.points.size();
}

TEST(BmpPointsTest, BresenhamArraysAreTheSameEitherWay) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},  // steep
      {2, 5, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {-1, 0, 1, 0, {{65535, 0}, {0, 0}, {1, 0}}},  // coordinates kept to 16 unsigned bits
  };
  BmpPointArray into{{99, 99}, {98, 98}};
  for (const Case& c : cases) {
    EXPECT_EQ(RasterizeLine(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    RasterizeLineInto(c.x1, c.y1, c.x2, c.y2, into);
    EXPECT_EQ(into, c.expected);
  }
}

TEST(BmpPointsTest, ClippingADiamondCutsEachCornerOff) {
  const BmpColorPointList diamond =
      Polygon({{5, -3, 0x000000}, {12, 5, 0x500000}, {5, 12, 0x0000A0}, {-2, 5, 0x00F000}});
  const BmpColorPointList clipped = ClipColorPolygon(diamond, 10, 10);
  EXPECT_EQ(Positions(clipped), (Points{{7, 0}, {9, 2}, {9, 8}, {8, 9}, {2, 9}, {0, 7}, {0, 3}, {3, 0}}));
  // (7, 0) lies 3/8 of the way from (5, -3) to (12, 5): red 3 x 80 / 8 = 30.
  EXPECT_EQ(clipped[0].colour, 0x1E0000);
  for (int i = 0; i < clipped.GetCount(); ++i) EXPECT_EQ(clipped[i].colour & ~0xFFFFFF, 0);

  // Both ends of every edge outside, on opposite sides of a band: nothing is left.
  const BmpColorPointList overhang = Polygon({{-5, -5, 1}, {15, -5, 2}, {15, 15, 3}, {-5, 15, 4}});
  EXPECT_EQ(ClipColorPolygon(overhang, 10, 10).GetCount(), 0);

  const BmpColorPointList inside = Polygon({{1, 1, 7}, {8, 2, 8}, {4, 9, 9}});
  const BmpColorPointList same = ClipColorPolygon(inside, 10, 10);
  EXPECT_EQ(Positions(same), Positions(inside));
  EXPECT_EQ(same[2].colour, 9);
  EXPECT_EQ(ClipColorPolygon(BmpColorPointList(), 10, 10).GetCount(), 0);
}

TEST(BmpPointsTest, EntryAndExitPointsTruncateTheSameWay) {
  // The crossing's x offset 6 / 8 truncates to 0 whichever way the edge runs.
  const Points entry = Positions(ClipColorPolygon(Polygon({{5, -3, 0}, {7, 5, 0}}), 10, 10));
  EXPECT_EQ(entry, (Points{{5, 0}, {7, 5}, {5, 0}}));
  // Beyond the last row the bound is h - 1.
  const Points below = Positions(ClipColorPolygon(Polygon({{0, 5, 0}, {8, 13, 0}, {0, 13, 0}}), 20, 10));
  EXPECT_EQ(below, (Points{{0, 5}, {4, 9}, {0, 9}}));
}

TEST_F(PlotterFileTest, PolylinesStartAfterPenUpAndEndAtTheNext) {
  const std::string path = Write("IN;\nPU;PA10,10;PD;\nPA10,10\nPA20,10\nPA20,21\nPU;\n");
  EXPECT_EQ(ReadPlotterPolylines(path.c_str()), (BmpPolylineArray{{{5, 5}, {10, 5}, {10, 10}}}));

  // DOS line ends stay in the lines and change nothing; halving truncates toward zero; lines it
  // does not know are ignored; a polyline still open at the end is dropped.
  const std::string dos = Write(
      "IN;\r\nPU;PA0,0;PD;\r\nPA-3,7\r\nSP1;\r\nPA 4,-5\r\nPA8\r\nPU;\r\n\nPU;PA5,5;PD;\nPA2,2\n",
      "dos.plt");
  EXPECT_EQ(ReadPlotterPolylines(dos.c_str()), (BmpPolylineArray{{{-1, 3}, {2, -2}}}));

  // A pen-up restarts the polyline it opens; numbers past an int are not numbers.
  const std::string restart = Write("PU;PA1,1;PD;\nPA2,2\nPU;PA3\nPA4,4\nPA99999999999,2\nPU;\n", "restart.plt");
  EXPECT_EQ(ReadPlotterPolylines(restart.c_str()), (BmpPolylineArray{{{2, 2}}}));

  EXPECT_TRUE(ReadPlotterPolylines((dir_ / "missing.plt").string().c_str()).empty());
  EXPECT_TRUE(ReadPlotterPolylines(dir_.string().c_str()).empty());  // a folder
  EXPECT_TRUE(ReadPlotterPolylines(nullptr).empty());
}

TEST_F(PlotterFileTest, LongLinesAreReadInPiecesOf1023) {
  // 1023 characters of padding, then the rest of the line is a line of its own.
  const std::string path = Write("PU;PA0,0;PD;\n" + std::string(1023, 'x') + "PA6,8\nPU;\n");
  EXPECT_EQ(ReadPlotterPolylines(path.c_str()), (BmpPolylineArray{{{3, 4}}}));
}

TEST_F(PlotterFileTest, EveryTruncationAndDamageReadsCleanly) {
  const std::string fixture =
      "IN;\nPU;PA10,10;PD;\nPA10,10\nPA20,10\nPA20,21\nPU;\nPU;PA-40,7;PD;\r\nPA-40,7\r\nPA 30,-9\r\nPU;\r\n";
  auto check = [&](const std::string& bytes) {
    const std::string path = Write(bytes, "damaged.plt");
    const BmpPolylineArray lines = ReadPlotterPolylines(path.c_str());
    ASSERT_LE(lines.size(), 4u);
    for (const BmpPolyline& line : lines)
      for (const BmpIntPoint& p : line) {
        ASSERT_LE(std::abs(p.x), INT_MAX / 2 + 1);
        ASSERT_LE(std::abs(p.y), INT_MAX / 2 + 1);
      }
    std::ifstream back(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    ASSERT_EQ(after, bytes);  // the reader leaves its file alone
  };
  for (size_t n = 0; n <= fixture.size(); ++n) check(fixture.substr(0, n));
  std::mt19937 random(45);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = fixture;
    for (int k = 0; k < 1 + round % 4; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
    check(damaged);
  }
  // The whole fixture reads as its two polylines; cut before the last pen-up, one is left.
  const std::string path = Write(fixture, "whole.plt");
  EXPECT_EQ(ReadPlotterPolylines(path.c_str()).size(), 2u);
  const std::string cut = Write(fixture.substr(0, fixture.size() - 5), "cut.plt");
  EXPECT_EQ(ReadPlotterPolylines(cut.c_str()).size(), 1u);
}

TEST(BmpPointsTest, FramesRunThroughTheirFivePointsAndXorFramesUndoThemselves) {
  QImage surface(12, 10, QImage::Format_RGB32);
  surface.fill(QColor(10, 200, 30));
  const QImage before = surface;
  {
    QPainter painter(&surface);
    painter.setPen(QPen(Qt::black, 1));
    DrawXorFrame(painter, {2, 1}, {9, 7});
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);  // restored
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
  }
  EXPECT_EQ(surface.pixelColor(5, 1), QColor(10 ^ 128, 200 ^ 128, 30 ^ 128));
  EXPECT_EQ(surface.pixelColor(9, 4), QColor(10 ^ 128, 200 ^ 128, 30 ^ 128));
  EXPECT_EQ(surface.pixelColor(5, 4), QColor(10, 200, 30));  // inside stays
  {
    QPainter painter(&surface);
    DrawXorFrame(painter, {2, 1}, {9, 7});
  }
  EXPECT_EQ(surface, before);

  QImage plain(12, 10, QImage::Format_RGB32);
  plain.fill(Qt::white);
  {
    QPainter painter(&plain);
    painter.setPen(QPen(Qt::red, 1));
    DrawPointFrame(painter, {2, 1}, {9, 7});
    DrawPointLine(painter, {0, 9}, {11, 9});
  }
  for (const QPoint& p : {QPoint(2, 1), QPoint(9, 1), QPoint(2, 7), QPoint(9, 7), QPoint(5, 7), QPoint(2, 4), QPoint(6, 9)})
    EXPECT_EQ(plain.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
  EXPECT_EQ(plain.pixelColor(5, 4), QColor(Qt::white));
}
