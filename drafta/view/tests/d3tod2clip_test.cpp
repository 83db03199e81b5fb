// Device side of the drawing context: the polygon edge clipper, rounding to 16-bit pixels and
// polylines through the pipeline.
#include <gtest/gtest.h>

#include <limits>

#include "d3tod2test.h"

namespace {

// Edges run one at a time through ClipPolygonEdge against a table of expected vertices, then whole
// polylines go through a RecordingPipeline, whose pts holds what survives the clipping. The
// polyline tests share one order of calls: BeginPolyline, then one ClipLineTo or LineTo per
// vertex, each joining the previous point to the new one. Random polygons tie the two levels
// together by comparing winding numbers before and after clipping. Rounding to device integers is
// checked by itself, without a pipeline.
struct EdgeCase {
  const char* what;
  double x1, y1, x2, y2;
  // Vertices the edge adds to the outline, in order. A start point inside is left out, since the
  // edge before has already given it: (10, 10) to (50, 60) yields only (50, 60). An edge that
  // merely touches a corner yields that corner twice.
  std::vector<DPoint> expected;
};

// Clip rectangle [0, 100] x [0, 100] (y grows downwards: top 0, bottom 100).
const EdgeCase kEdgeCases[] = {
    {"inside", 10, 10, 50, 60, {{50, 60}}},
    {"zero length inside", 30, 40, 30, 40, {{30, 40}}},
    {"zero length outside", -30, 40, -30, 40, {}},
    {"along the left border", 0, 10, 0, 90, {{0, 90}}},
    {"enters through the left side", -50, 50, 50, 50, {{0, 50}, {50, 50}}},
    {"leaves through the right side", 50, 50, 150, 50, {{100, 50}}},
    {"enters through the top", 50, -50, 50, 50, {{50, 0}, {50, 50}}},
    {"leaves through the bottom", 50, 50, 50, 150, {{50, 100}}},
    {"enters through the right side", 150, 40, 50, 40, {{100, 40}, {50, 40}}},
    {"enters through the bottom", 30, 180, 30, 20, {{30, 100}, {30, 20}}},
    {"leaves through the left side", 50, 50, -50, 70, {{0, 60}}},
    {"leaves through the top", 20, 50, 40, -50, {{30, 0}}},
    {"crosses left to right", -50, 50, 150, 50, {{0, 50}, {100, 50}}},
    {"crosses bottom to top", 50, 150, 50, -50, {{50, 100}, {50, 0}}},
    {"crosses diagonally through two sides", -20, 0, 60, 200, {{0, 50}, {20, 100}}},
    {"touches a corner only", -50, 0, 50, 200, {{0, 100}, {0, 100}}},
    {"enters at the top, leaves at the right", 60, -20, 140, 60, {{80, 0}, {100, 20}}},
    {"left of the rectangle, within its height", -20, 10, -20, 50, {}},
    {"left of it, down past the bottom-left corner", -20, -50, -20, 150, {{0, 100}}},
    {"below it, right past the bottom-right corner", -50, 150, 150, 150, {{100, 100}}},
    {"above it, leftwards past the top-left corner", 150, -30, -50, -30, {{0, 0}}},
    {"cuts the top-left corner region", -60, 50, 50, -60, {{0, 0}}},
    {"cuts the top-right corner region", 160, 50, 50, -60, {{100, 0}}},
    {"cuts the bottom-right corner region", 160, 50, 50, 160, {{100, 100}}},
    {"cuts the bottom-left corner region", -60, 50, 50, 160, {{0, 100}}},
    {"moves away inside a corner region", 150, 150, 200, 200, {}},
    {"comes back toward a corner region", 200, 200, 150, 150, {}},
    {"through the rectangle into a corner region", -50, 50, 150, 180,
     {{0, 82.5}, {-50 + 200 * 50.0 / 130, 100}, {100, 100}}},
};

TEST(ClipPolygonEdge, TableOfEdges) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.what);
    // Room for three x, y pairs, which the last table case fills: an entry, an exit and a corner.
    double out[6];
    const int n = ClipPolygonEdge(0, 0, 100, 100, c.x1, c.y1, c.x2, c.y2, out);
    // Must stop here on a mismatch, because the loop below indexes expected up to n.
    ASSERT_EQ(n, static_cast<int>(c.expected.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(out[2 * i], c.expected[i].x, 1e-9) << "vertex " << i;
      EXPECT_NEAR(out[2 * i + 1], c.expected[i].y, 1e-9) << "vertex " << i;
    }
  }
}

// Winding number of the closed polygon around (px, py).
int Winding(const std::vector<DPoint>& poly, double px, double py) {
  // Sums signed crossings of the ray going right from the point. In the square (0, 0), (10, 0),
  // (10, 10), (0, 10), seen from (5, 5), only the edge at x = 10 counts: c = 50, so the result is
  // 1.
  int w = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const DPoint a = poly[i], b = poly[(i + 1) % poly.size()];
    const double c = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
    // Half-open in y: a vertex exactly at the height of py is not counted for both of its edges,
    // and a horizontal edge counts for none.
    if (a.y <= py) {
      if (b.y > py && c > 0) ++w;
    } else if (b.y <= py && c < 0) {
      --w;
    }
  }
  return w;
}

// The corners the clipper adds keep a clipped outline closed along the border, so that filling
// it colours inside the rectangle exactly what filling the whole polygon colours there.
TEST(ClipPolygonEdge, ClippedPolygonFillsLikeTheWholeOne) {
  std::mt19937 rng(7);
  // Vertices fall up to 150 beyond each side, so corner regions are hit often. Samples keep 0.5
  // away from the border, where the added edges run and the winding would be ambiguous.
  std::uniform_real_distribution<double> coord(-150, 250), inner(0.5, 99.5);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // 3 to 11 vertices; the outlines may cross themselves.
    const int n = 3 + round % 9;
    std::vector<DPoint> poly(n);
    for (DPoint& p : poly) p = {coord(rng), coord(rng)};
    RecordingPipeline pipe(0, 0, 100, 100);
    pipe.BeginPolyline();
    for (const DPoint& p : poly) pipe.ClipLineTo(p.x, p.y);
    // Clipping sees only the edges it is given, so the closing one has to be sent too.
    pipe.ClipLineTo(poly[0].x, poly[0].y);
    for (int s = 0; s < 200; ++s) {
      const double x = inner(rng), y = inner(rng);
      const int expected = Winding(poly, x, y);
      const int got = pipe.pts.empty() ? 0 : Winding(pipe.pts, x, y);
      // The signed number is compared, so direction and multiple overlaps must survive as well,
      // not just inside or outside.
      ASSERT_EQ(got, expected) << "at " << x << ", " << y;
    }
    for (const DPoint& p : pipe.pts) {
      ASSERT_GE(p.x, -1e-9);
      ASSERT_LE(p.x, 100 + 1e-9);
      ASSERT_GE(p.y, -1e-9);
      ASSERT_LE(p.y, 100 + 1e-9);
    }
  }
}

TEST(RoundDeviceCoord, HalfUpByTruncationAndSaturated) {
  struct {
    double v;
    int expected;
  } cases[] = {{0.0, 0},        {0.49, 0},          {0.5, 1},          {2.5, 3},       {-0.4, 0},
               {-0.5, 0},       {-2.7, -2},         {-2.4, -1},        {32766.6, 32767}, {32767.0, 32767},
               {40000.0, 32767}, {-32767.9, -32767}, {-32768.0, -32767}, {-32769.0, -32768}, {-1e300, -32768},
               {1e300, 32767}};
  for (const auto& c : cases) {
    // A value no case expects, so an output left unwritten shows up.
    int out = 12345;
    ASSERT_TRUE(RoundDeviceCoord(c.v, out)) << c.v;
    EXPECT_EQ(out, c.expected) << c.v;
  }
  int out = 7;
  EXPECT_FALSE(RoundDeviceCoord(std::numeric_limits<double>::quiet_NaN(), out));
  EXPECT_FALSE(RoundDeviceCoord(std::numeric_limits<double>::infinity(), out));
  // A refused value leaves the caller's variable as it was.
  EXPECT_EQ(out, 7);
}

TEST(DevicePipeline, PolylineStartIsRecordedOnlyInside) {
  RecordingPipeline in(0, 0, 100, 100);
  in.BeginPolyline();
  in.ClipLineTo(100, 100);  // the border counts as inside
  ASSERT_EQ(in.pts.size(), 1u);
  EXPECT_EQ(in.pts[0].x, 100);

  RecordingPipeline out(0, 0, 100, 100);
  out.BeginPolyline();
  out.ClipLineTo(100.5, 50);
  EXPECT_TRUE(out.pts.empty());
}

TEST(DevicePipeline, SquareAroundTheClipRectangleGivesItsCorners) {
  RecordingPipeline pipe(0, 0, 100, 100);
  pipe.BeginPolyline();
  const DPoint sq[] = {{-50, -50}, {150, -50}, {150, 150}, {-50, 150}, {-50, -50}};
  for (const DPoint& p : sq) pipe.ClipLineTo(p.x, p.y);
  // The start (-50, -50) records nothing. The first edge ends beyond the top-right corner, so that
  // corner comes first and the top-left one last.
  const std::vector<DPoint> corners = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
  ASSERT_EQ(pipe.pts.size(), corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(pipe.pts[i].x, corners[i].x);
    EXPECT_EQ(pipe.pts[i].y, corners[i].y);
  }
}

TEST(DevicePipeline, SharedVertexInsideIsRecordedOnce) {
  RecordingPipeline pipe(0, 0, 100, 100);
  pipe.BeginPolyline();
  pipe.ClipLineTo(10, 10);
  pipe.ClipLineTo(50, 20);
  pipe.ClipLineTo(60, 80);
  // Three, not four: (50, 20) ends one edge and starts the next, but only the end is recorded.
  ASSERT_EQ(pipe.pts.size(), 3u);
  EXPECT_EQ(pipe.pts[1].x, 50);
  EXPECT_EQ(pipe.pts[2].y, 80);
}

TEST(DevicePipeline, PointsThatAreNotFiniteAreIgnored) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  RecordingPipeline pipe(0, 0, 100, 100);
  pipe.BeginPolyline();
  pipe.ClipLineTo(nan, 5);
  pipe.ClipLineTo(10, 10);
  pipe.ClipLineTo(inf, 10);
  pipe.ClipLineTo(20, -inf);
  pipe.ClipLineTo(30, 10);
  // A skipped point neither uses up the start of the polyline nor breaks it: (10, 10) is joined
  // directly to (30, 10).
  ASSERT_EQ(pipe.pts.size(), 2u);
  EXPECT_EQ(pipe.pts[0].x, 10);
  EXPECT_EQ(pipe.pts[1].x, 30);
}

TEST(DevicePipeline, ClipRectangleStaysWithinSixteenBits) {
  RecordingPipeline pipe(-40000, -10, 50000, 70000);
  EXPECT_EQ(pipe.ClipLeft(), kDeviceCoordMin);
  EXPECT_EQ(pipe.ClipTop(), -10);
  EXPECT_EQ(pipe.ClipRight(), kDeviceCoordMax);
  EXPECT_EQ(pipe.ClipBottom(), kDeviceCoordMax);
  pipe.BeginPolyline();
  pipe.ClipLineTo(0, 0);
  pipe.ClipLineTo(1e9, 0);
  ASSERT_EQ(pipe.pts.size(), 2u);
  // The edge is cut at the limited right border, not at the 50000 asked for.
  EXPECT_EQ(pipe.pts[1].x, kDeviceCoordMax);
}

TEST(DevicePipeline, LineToProjectsThroughTheFirstTwoRows) {
  RecordingPipeline pipe;
  CMat4x4 m(1.0);
  m.Set(0, 0, 2.0);
  m.Set(0, 2, 10.0);  // depth moves x
  m.Set(0, 3, 5.0);
  m.Set(1, 1, -3.0);
  m.Set(1, 3, 100.0);
  m.Set(2, 2, 99.0);  // row 2 plays no part
  pipe.SetTransform(m);
  pipe.BeginPolyline();
  pipe.LineTo(CVect3D(1, 2, 3));
  ASSERT_EQ(pipe.pts.size(), 1u);
  // x = 2 * 1 + 10 * 3 + 5 = 37, y = -3 * 2 + 100 = 94.
  EXPECT_DOUBLE_EQ(pipe.pts[0].x, 2 + 30 + 5);
  EXPECT_DOUBLE_EQ(pipe.pts[0].y, -6 + 100);
}

}  // namespace
