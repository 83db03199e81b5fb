// The digitized import: the file's kind, G-code and X Y Z lines into points, the triangulated
// surface sampled on the grid (heights equal to the surface's, empty outside the hull), and
// damaged, cut or cancelled files (an error and no relief).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "digitized.h"
#include "planpredicates.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"

namespace {

// An empty node: the relief's single-precision 1e30, widened.
const double kEmpty = static_cast<double>(1e30f);

using digitized::Point3;
using digitized::Progress;

std::string Private(const std::string& name) { return std::string(QV_TEST_ROOT) + "/" + name; }
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Stopper {
  int stopAt = -1;
  int calls = 0;
  static bool Report(void* self, int) {
    auto* s = static_cast<Stopper*>(self);
    return s->calls++ == s->stopAt;
  }
  Progress Get() { return Progress{this, Report}; }
};

std::vector<Point3> ReadPoints(const std::string& name, const std::string& text, digitized::FileKind* kindOut = nullptr) {
  const std::string path = Private(name);
  WriteAll(path, text);
  digitized::FileKind kind;
  long long length;
  FILE* f = digitized::OpenDigitizedFile(path.c_str(), kind, length);
  std::vector<Point3> points;
  if (!f) return points;
  if (kindOut) *kindOut = kind;
  Progress none;
  if (kind == digitized::FileKind::xyz)
    digitized::ReadXyzPoints(f, length, points, none);
  else
    digitized::ReadIsoPoints(f, length, points, none);
  std::fclose(f);
  return points;
}

void ExpectPoints(const std::vector<Point3>& got, const std::vector<Point3>& mm, const std::string& what) {
  ASSERT_EQ(got.size(), mm.size()) << what;
  for (size_t i = 0; i < mm.size(); ++i) {
    EXPECT_NEAR(got[i].x, mm[i].x * 0.001, 1e-15) << what << " point " << i;
    EXPECT_NEAR(got[i].y, mm[i].y * 0.001, 1e-15) << what << " point " << i;
    EXPECT_NEAR(got[i].z, mm[i].z * 0.001, 1e-15) << what << " point " << i;
  }
}

TEST(DigitizedReader, GCodeLinearMovesAreThePoints) {
  const struct {
    const char* what;
    const char* text;
    std::vector<Point3> mm;
  } cases[] = {
      {"rapid then linear", "G0 X10 Y10\nG1 Z-2\n", {{10, 10, -2}}},
      {"incremental", "G91\nG1 X1\nG1 X1\n", {{1, 0, 0}, {2, 0, 0}}},
      {"lower case, no blanks", "x1y2\n", {{1, 2, 0}}},
      {"an arc word is a rapid move", "G02 X5\nY3\nG1 Y4\n", {{5, 4, 0}}},
      {"a comment changes nothing", "G1 X1 (X99) Y2\n", {{1, 2, 0}}},
      {"G17 and G10 are linear, G4 is rapid", "G4 X7\nG17 X8\nG10 X9\n", {{8, 0, 0}, {9, 0, 0}}},
      {"feed, tool and spindle words are dropped", "N10 G1 X1 Y2 F300 S1000 T2 M3\n", {{1, 2, 0}}},
      {"a bare letter is 0", "G1 X5\nX\n", {{5, 0, 0}, {0, 0, 0}}},
      {"back to absolute", "G91 G1 X2\nX2\nG90 X1\n", {{2, 0, 0}, {4, 0, 0}, {1, 0, 0}}},
      {"CR line ends and a line without a move", "G1 X1\r\nM30\r\n", {{1, 0, 0}}},
  };
  for (const auto& c : cases) ExpectPoints(ReadPoints("p.iso", c.text), c.mm, c.what);
  EXPECT_EQ(digitized::NormalizeIsoLine("g 1x-2 y .5 z"), "G1X-2Y.5Z0");
}

// The suite's own ISO export without arcs reads back as its points: every line's end in order, in
// the plane (the export writes X and Y), the rapid moves to each path's start not among them.
TEST(DigitizedReader, IsoExportReadsBackAsItsPoints) {
  CCourbe rectangle, path;
  rectangle.AddRectangle(0.010, 0.010, 0.050, 0.030, 0);
  path.MoveTo(CVect3D(0.060, 0.010, 0));
  path.LineTo(CVect3D(0.070, 0.025, 0), 0);
  path.LineTo(CVect3D(0.0805, 0.0125, 0), 0);
  const std::string file = Private("exported.iso");
  CExportWriter writer(8);
  writer.Open(file.c_str(), 0.01, 0.01, 0, 0.0805, 0.03, 0);
  rectangle.Export(writer);
  path.Export(writer);
  ASSERT_EQ(writer.Close(), 1);
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Point3> expected;
  for (CCourbe* curve : {&rectangle, &path})
    for (int k = 0; CContour* c = curve->GetContour(k); ++k) {
      std::vector<CVect4D> p(static_cast<size_t>(c->GetNbPoints()));
      c->GetPoints(p.data());
      for (size_t i = 1; i < p.size(); ++i) expected.push_back({p[i].GetX() * 1000, p[i].GetY() * 1000, 0});
    }
  ASSERT_EQ(expected.size(), 6u);
  const std::vector<Point3> got = ReadPoints("exported.iso", text);
  ASSERT_EQ(got.size(), expected.size()) << text;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x * 0.001, 1e-9) << i << "\n" << text;
    EXPECT_NEAR(got[i].y, expected[i].y * 0.001, 1e-9) << i;
    EXPECT_EQ(got[i].z, 0) << i;
  }
}

TEST(DigitizedReader, XyzListsByExtensionOrFirstLine) {
  digitized::FileKind kind = digitized::FileKind::gcode;
  ExpectPoints(ReadPoints("points.asc", "1 2 3\n4\n\n5 6\nnone\n", &kind), {{1, 2, 3}, {4, 2, 3}, {5, 6, 3}},
               "by extension");
  EXPECT_EQ(kind, digitized::FileKind::xyz);
  ExpectPoints(ReadPoints("points.iso", "AsciiXyz 7 8 9\n1 2 3\n", &kind), {{1, 2, 3}}, "first line");
  EXPECT_EQ(kind, digitized::FileKind::xyz);
  ExpectPoints(ReadPoints("points.iso", "1 2 3\n", &kind), {}, "read as G-code");
  EXPECT_EQ(kind, digitized::FileKind::gcode);
  digitized::FileKind k;
  long long length;
  WriteAll(Private("empty.iso"), "");
  EXPECT_EQ(digitized::OpenDigitizedFile(Private("empty.iso").c_str(), k, length), nullptr);
  EXPECT_EQ(digitized::OpenDigitizedFile(Private("missing.iso").c_str(), k, length), nullptr);
}

struct Imported {
  std::unique_ptr<CZone> zone = std::make_unique<CZone>();
  int result = 0;
  CVbitmap* Relief() const {
    return zone->GetChildCount() == 1 ? dynamic_cast<CVbitmap*>(zone->GetChild(0)) : nullptr;
  }
};

Imported Import(const std::string& name, const std::string& text, int nx = 10, int ny = 10, Stopper* stop = nullptr) {
  const std::string path = Private(name);
  WriteAll(path, text);
  Imported r;
  Stopper none;
  r.result = digitized::DigitizedImport(r.zone.get(), path.c_str(), nx, ny, (stop ? stop : &none)->Get());
  return r;
}

// A plane z = 1 + 0.2 x - 0.1 y (mm) measured on a jittered grid: the relief holds the plane's
// height at every node inside the hull and nothing outside it.
TEST(DigitizedRelief, NodesInsideTheHullHoldTheSurfaceHeight) {
  std::ostringstream g;
  g.precision(17);
  g << "%\n(probe)\nG90 G0 Z5\n";
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 10; ++i) {
      const bool edge = i == 0 || j == 0 || i == 10 || j == 10;
      const double x = 2.0 * i + (edge ? 0 : jitter(random)), y = 2.0 * j + (edge ? 0 : jitter(random));
      g << "G0 X" << x << " Y" << y << "\nG1 Z" << 1 + 0.2 * x - 0.1 * y << "\nG0 Z5\n";
    }
  Imported r = Import("plane.iso", g.str(), 25, 13);
  ASSERT_EQ(r.result, 0);
  CVbitmap* relief = r.Relief();
  ASSERT_TRUE(relief);
  ASSERT_EQ(VbitmapGetNbX(relief), 25);
  ASSERT_EQ(VbitmapGetNbY(relief), 13);
  for (int i = 0; i < 25; ++i)
    for (int j = 0; j < 13; ++j) {
      const double x = VbitmapGetXi(relief, i) * 1000, y = VbitmapGetYi(relief, j) * 1000;
      EXPECT_NEAR(VbitmapGetPixel(relief, i, j), (1 + 0.2 * x - 0.1 * y) / 1000, 1e-8) << i << "," << j;
    }
  double x0, y0, z0, x1, y1, z1;
  VbitmapGetSize(relief, x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, 0, 1e-12);
  EXPECT_NEAR(x1, 0.02, 1e-12);
  EXPECT_NEAR(y1, 0.02, 1e-12);
}

TEST(DigitizedRelief, HullEdgesInterpolateAndOutsideStaysEmpty) {
  // A triangle of points: the hull's corner (20, 20) side is empty, nodes on its edges hold the
  // height along them.
  Imported r = Import("tri.asc", "0 0 0\n20 0 2\n0 20 4\n0 0 0\n", 11, 11);
  ASSERT_EQ(r.result, 0);
  CVbitmap* relief = r.Relief();
  ASSERT_TRUE(relief);
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 11; ++j) {
      const double z = VbitmapGetPixel(relief, i, j);
      if (i + j <= 10)
        EXPECT_NEAR(z, (0.2 * i + 0.4 * j) / 1000, 1e-9) << i << "," << j;
      else
        EXPECT_EQ(z, kEmpty) << i << "," << j;
    }
  // Four corners of a square at heights 0, 0, 1, 1: the relief rises linearly across it.
  Imported square = Import("square.asc", "0 0 0\n10 0 0\n10 10 1\n0 10 1\n");
  ASSERT_EQ(square.result, 0);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) EXPECT_NEAR(VbitmapGetPixel(square.Relief(), i, j), j / 9.0 / 1000, 1e-9);
}

TEST(DigitizedRelief, PointsOnOneLineWidenTheirRange) {
  // All x equal: the x range becomes 2 m around them; only the nodes on the line are filled.
  Imported r = Import("line.asc", "5 0 1\n5 10 2\n5 20 3\n", 11, 11);
  ASSERT_EQ(r.result, 0);
  double x0, y0, z0, x1, y1, z1;
  VbitmapGetSize(r.Relief(), x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, 0.005 - 1, 1e-12);
  EXPECT_NEAR(x1, 0.005 + 1, 1e-12);
  EXPECT_NEAR(VbitmapGetPixel(r.Relief(), 5, 5), 0.002, 1e-9);
  EXPECT_EQ(VbitmapGetPixel(r.Relief(), 4, 5), kEmpty);
}

TEST(DigitizedRelief, TooFewPointsCountsOutOfRangeAndMissingFilesAreRefused) {
  const struct {
    const char* what;
    const char* name;
    const char* text;
    int nx, ny, code;
  } cases[] = {
      {"no point", "none.iso", "M30\n", 10, 10, digitized::kDigitizedTooFewPoints},
      {"one point", "one.iso", "G1 X1\n", 10, 10, digitized::kDigitizedTooFewPoints},
      {"two points", "two.asc", "1 1 1\n2 2 2\n", 10, 10, digitized::kDigitizedTooFewPoints},
      {"a count below 10", "c.asc", "0 0 0\n1 0 0\n0 1 0\n", 9, 10, digitized::kDigitizedBadCounts},
      {"a count above 10000", "c.asc", "0 0 0\n1 0 0\n0 1 0\n", 10, 10001, digitized::kDigitizedBadCounts},
      {"an empty file", "empty.iso", "", 10, 10, digitized::kDigitizedCannotOpen},
  };
  for (const auto& c : cases) {
    Imported r = Import(c.name, c.text, c.nx, c.ny);
    EXPECT_EQ(r.result, c.code) << c.what;
    EXPECT_EQ(r.zone->GetChildCount(), 0) << c.what;
  }
  Imported r;
  EXPECT_EQ(digitized::DigitizedImport(r.zone.get(), Private("missing.iso").c_str(), 10, 10, Progress()),
            digitized::kDigitizedCannotOpen);
  // An identical point is left out of the triangulation; the others make the surface.
  EXPECT_EQ(Import("dup.asc", "0 0 0\n0 0 0\n10 0 0\n0 10 0\n").result, 0);
}

TEST(DigitizedRelief, CancelAtAnyReportGivesNoRelief) {
  const std::string text = "0 0 0\n10 0 0\n10 10 1\n0 10 1\n5 5 0.5\n";
  Stopper count;
  ASSERT_EQ(Import("cancel.asc", text, 10, 10, &count).result, 0);
  for (int at : {0, 3, count.calls / 2, count.calls - 1}) {
    Stopper stop;
    stop.stopAt = at;
    Imported r = Import("cancel.asc", text, 10, 10, &stop);
    EXPECT_EQ(r.result, -1) << at;
    EXPECT_EQ(r.zone->GetChildCount(), 0) << at;
  }
}

// Every cut of a G-code file and random byte flips: a relief or a refusal, never a crash.
TEST(DigitizedRelief, CutAndFlippedFilesGiveAReliefOrARefusal) {
  const std::string text = "G90\nG0 X0 Y0\nG1 Z1\nG0 X10 Y0\nG1 Z2\nG0 X10 Y10\nG1 Z3\nG0 X0 Y10\nG1 Z4\nG1 X5 Y5 Z9\n";
  for (size_t n = 0; n <= text.size(); ++n) {
    Imported r = Import("cut.iso", text.substr(0, n));
    EXPECT_EQ(r.result == 0, r.zone->GetChildCount() == 1) << n;
  }
  std::mt19937 random(99);
  for (int k = 0; k < 300; ++k) {
    std::string flipped = text;
    for (int m = 0; m < 3; ++m) flipped[random() % flipped.size()] = static_cast<char>(random() % 256);
    Imported r = Import("flip.iso", flipped);
    EXPECT_EQ(r.result == 0, r.zone->GetChildCount() == 1) << k;
  }
}

// Many points on a fine probe grid: the triangulation places them all and the sampling matches
// the measured surface (a paraboloid sampled densely).
TEST(DigitizedRelief, DenseProbeGrid) {
  std::ostringstream s;
  s.precision(17);
  for (int j = 0; j <= 60; ++j)
    for (int i = 0; i <= 60; ++i) {
      const double x = i * 0.5, y = j * 0.5;
      s << x << " " << y << " " << 0.01 * (x * x + y * y) << "\n";
    }
  Imported r = Import("dense.asc", s.str(), 61, 61);
  ASSERT_EQ(r.result, 0);
  for (int i = 0; i < 61; i += 5)
    for (int j = 0; j < 61; j += 5) {
      const double x = i * 0.5, y = j * 0.5;
      EXPECT_NEAR(VbitmapGetPixel(r.Relief(), i, j), 0.01 * (x * x + y * y) / 1000, 1e-9) << i << "," << j;
    }
}


// A regular grid (the corners of every cell on one circle) over the saddle z = x y, in a
// shuffled file order: each cell is cut by the diagonal that avoids its corner last in the file
// (inserting in file order keeps the older edge on such a tie), whatever order the points are
// inserted in; the node at a cell's middle holds the mean of that diagonal's ends. A point
// repeated later in the file at another height is left out.
TEST(DigitizedRelief, GridTiesFollowTheFileOrder) {
  constexpr int kSide = 12;
  constexpr double kStep = 0.25;  // exact in binary, so that the ties are exact
  std::vector<int> cellOf(kSide * kSide);
  for (int k = 0; k < kSide * kSide; ++k) cellOf[k] = k;
  std::mt19937 random(5);
  std::shuffle(cellOf.begin(), cellOf.end(), random);
  std::vector<Point3> points;
  std::vector<int> place(kSide * kSide);
  for (int k = 0; k < kSide * kSide; ++k) {
    const int i = cellOf[k] % kSide, j = cellOf[k] / kSide;
    points.push_back({kStep * i, kStep * j, kStep * i * kStep * j});
    place[cellOf[k]] = k;
  }
  points.push_back({points[10].x, points[10].y, points[10].z + 1});
  double box[4];
  digitized::PointsExtent(points, box);
  constexpr int kNodes = 2 * kSide - 1;
  std::vector<float> cells(kNodes * kNodes, 1e30f);
  ASSERT_EQ(digitized::SampleSurface(points, box, kNodes, kNodes, cells.data(), Progress()), 0);
  auto z = [&](int i, int j) { return kStep * i * kStep * j; };
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      const int a = i + j * kSide, b = a + 1, c = a + 1 + kSide, d = a + kSide;
      const int last = std::max({place[a], place[b], place[c], place[d]});
      const double expected = last == place[a] || last == place[c] ? (z(i + 1, j) + z(i, j + 1)) / 2
                                                                    : (z(i, j) + z(i + 1, j + 1)) / 2;
      EXPECT_NEAR(cells[(2 * i + 1) + (2 * j + 1) * kNodes], expected, 1e-6) << i << "," << j;
    }
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) EXPECT_NEAR(cells[2 * i + 2 * j * kNodes], z(i, j), 1e-6) << i << "," << j;
}

// Places a few units in the last place off a line or a circle: the signs are the true ones
// (doubles alone get many of them wrong), zero exactly on the line or the circle.
TEST(DigitizedPredicates, NearlyDegenerateSignsAreExact) {
  auto sign = [](double v) { return (v > 0) - (v < 0); };
  // a = (0.5 + x ulp, 0.5 + y ulp) against the line through (12, 12) and (24, 24): the turn is
  // 12 (y - x) ulp.
  const double ulpHalf = std::ldexp(1.0, -53);
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 64; ++y) {
      const double ax = 0.5 + x * ulpHalf, ay = 0.5 + y * ulpHalf;
      ASSERT_EQ(sign(digitized::PlanOrient(ax, ay, 12, 12, 24, 24)), sign(y - x)) << x << "," << y;
      ASSERT_EQ(sign(digitized::PlanOrient(12, 12, 24, 24, ax, ay)), sign(y - x)) << x << "," << y;
      ASSERT_EQ(sign(digitized::PlanOrient(24, 24, 12, 12, ax, ay)), -sign(y - x)) << x << "," << y;
    }
  // d = (3 + i ulp(3), 4 + j ulp(4)) against the circle of radius 5 through (5, 0), (0, 5),
  // (-5, 0): |d|^2 - 25 = (6 i + 16 j) 2^-51 and the squares of the offsets.
  const double ulp3 = std::ldexp(1.0, -51), ulp4 = std::ldexp(1.0, -50);
  for (int i = -8; i <= 8; ++i)
    for (int j = -8; j <= 8; ++j) {
      const double dx = 3 + i * ulp3, dy = 4 + j * ulp4;
      const int first = 6 * i + 16 * j;
      const int expected = first > 0 ? -1 : first < 0 ? 1 : (i == 0 && j == 0 ? 0 : -1);
      ASSERT_EQ(sign(digitized::PlanInCircle(5, 0, 0, 5, -5, 0, dx, dy)), expected) << i << "," << j;
      ASSERT_EQ(sign(digitized::PlanInCircle(0, 5, -5, 0, 5, 0, dx, dy)), expected) << i << "," << j;
      ASSERT_EQ(sign(digitized::PlanInCircle(dx, dy, 0, 5, -5, 0, 5, 0)), -expected) << i << "," << j;
    }
}

}  // namespace
