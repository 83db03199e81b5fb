// The tool shapes and the material cutter: profiles and steps, and pockets cut with a flat and a
// ball tool whose stock heights match the analytic cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulation/simcutter.h"
#include "simulation/simstock.h"
#include "simulation/simtools.h"
#include "simulation/tests/simsupport.h"

namespace {

constexpr double kSimCutterTestPi = 3.14159265358979323846;

std::unique_ptr<SimToolShape> ShapeOf(const BdOTool& tool, SimStock* stock, int step) {
  std::unique_ptr<SimToolShape> s(SimToolShape::Create(tool.GetToolType()));
  if (s) {
    s->Setup(tool, stock);
    s->SetStep(step);
  }
  return s;
}

TEST(SimToolShapeTest, FlatProfileOfAFlatEndSpansTheDiameter) {
  auto shape = ShapeOf(simtest::Tool(BdO_Cylindrique, 4.0), nullptr, 10);
  SimProfile p;
  for (int heading : {0, 90, 37, -120}) {
    shape->FlatProfile(heading, 0, p);
    ASSERT_EQ(p.count, 19);
    const double a = heading * kSimCutterTestPi / 180.0;
    EXPECT_NEAR(p.x[0], 2.0 * std::sin(a), 1e-12);  // the right-hand side of the motion first
    EXPECT_NEAR(p.y[0], -2.0 * std::cos(a), 1e-12);
    EXPECT_NEAR(p.x[18], -2.0 * std::sin(a), 1e-12);
    EXPECT_NEAR(p.y[18], 2.0 * std::cos(a), 1e-12);
    for (int i = 0; i < p.count; ++i) ASSERT_EQ(p.z[i], 0.0);
  }
}

TEST(SimToolShapeTest, HeadingsSlopesAndReversal) {
  auto shape = ShapeOf(simtest::Tool(BdO_Cylindrique, 2.0), nullptr, 10);
  struct Case {
    GxVector3 to;
    int heading, slope, count;
  } cases[] = {
      {GxVector3(0, 5, 0), 90, 0, 19},     {GxVector3(0, -5, 0), -90, 0, 19},
      {GxVector3(-5, 0, 0), 180, 0, 19},  // -180 becomes 180
      {GxVector3(3, 3, -3), 45, -35, 19}, {GxVector3(1, 0, 1), 0, 45, 19},
      {GxVector3(0, 0, -4), 0, 0, 0},      // a plunge has no silhouette
  };
  SimProfile p;
  for (const Case& k : cases) {
    shape->ProfileFor(GxVector3(0, 0, 0), k.to, p);
    EXPECT_EQ(p.count, k.count) << k.to[0] << "," << k.to[1];
    if (!k.count) continue;
    EXPECT_EQ(p.heading, k.heading) << k.to[0] << "," << k.to[1];
    EXPECT_EQ(p.slope, k.slope) << k.to[0] << "," << k.to[1];
  }
  p.heading = 190;
  p.count = 3;
  p.x[0] = 1, p.x[1] = 2, p.x[2] = 3;
  p.Reverse();
  EXPECT_EQ(p.heading, 10);
  EXPECT_EQ(p.x[0], 3);
  EXPECT_EQ(p.x[2], 1);
}

TEST(SimToolShapeTest, StepsAndRingCounts) {
  struct Case {
    double R, c;
    int step;
  } cases[] = {{1.0, 0.1, 16}, {1.0, 0.01, 5}, {0.5, 0.5, 45}, {0.01, 1.0, 2}, {10.0, 1e-6, 2}};
  for (const Case& k : cases) EXPECT_EQ(SimCutter::StepFor(k.R, k.c), k.step) << k.R << " " << k.c;

  // Profiles keep their sizes: the cone with a rounded tip of half angle 0 at step 2 has the
  // largest one; a half angle of 89 degrees still keeps one ring.
  auto roundV = ShapeOf(simtest::Tool(BdO_ToriConique, 6.0, 0.0, 0.4, 1.0), nullptr, 2);
  SimProfile p;
  roundV->FlatProfile(0, 0, p);
  EXPECT_EQ(p.count, 275);
  roundV->Profile(30, -20, p);
  EXPECT_EQ(p.count, 275);
  auto steep = ShapeOf(simtest::Tool(BdO_ToriConique, 6.0, 89.5, 0.4, 1.0), nullptr, 10);
  steep->FlatProfile(0, 0, p);
  EXPECT_EQ(p.count, 2 * 1 + 2 * 18 + 5);
  for (int i = 0; i < p.count; ++i) ASSERT_TRUE(std::isfinite(p.x[i]) && std::isfinite(p.z[i]));

  // Tools the simulation has no shape for.
  for (int code : {int(BdO_Discretise), int(BdO_Cutter), 12, -1}) EXPECT_EQ(SimToolShape::Create(code), nullptr) << code;
}

TEST(SimToolShapeTest, BallStampReachesTheTipThroughItsFirstRing) {
  SimStock s;
  s.Init(200, 200, -2.0, -2.0, 4.0, 4.0, 1.0);
  s.Reset();
  auto ball = ShapeOf(simtest::Tool(BdO_Bol, 2.0, 0, 0, 1.0), &s, 10);
  ball->Stamp(GxVector3(0.01, 0.01, 0.0), 0);
  // The centre cell is the tip; the first ring lies at 1 - cos 10 degrees, radius sin 10.
  EXPECT_NEAR(s.GetMinZ(), 0.0, 1e-3);
  const double r1 = std::sin(10 * kSimCutterTestPi / 180.0), z1 = 1.0 - std::cos(10 * kSimCutterTestPi / 180.0);
  EXPECT_NEAR(z1, 0.0152, 1e-4);
  EXPECT_NEAR(r1, 0.1736, 1e-4);
  const int r = s.RowOf(0.01);
  ASSERT_NEAR(s.RowCentre(r), 0.01, 1e-12);
  const int c = s.ColOf(0.11);
  const double d = s.ColumnCentre(c) - 0.01;
  ASSERT_LT(d, r1);
  EXPECT_NEAR(s.HeightAt(c, r), z1 * d / r1, 2e-3);
  // Far out the sphere, capped at the stock top.
  const int far = s.ColOf(0.9);
  const double df = s.ColumnCentre(far) - 0.01;
  EXPECT_NEAR(s.HeightAt(far, r), 1.0 - std::sqrt(1.0 - df * df), 0.01);
  EXPECT_EQ(s.HeightAt(0, 0), 1.0);
}

TEST(SimToolShapeTest, TransitionTakesTheShortWayInSteps) {
  // Headings 170 and -170: the corner fill goes through 180, 20 degrees in steps of 10, and covers
  // only the small wedge on that side.
  SimStock s;
  s.Init(200, 200, -2.0, -2.0, 4.0, 4.0, 0.0);
  s.Reset();
  auto flat = ShapeOf(simtest::Tool(BdO_Cylindrique, 2.0), &s, 10);
  SimProfile a, b;
  flat->FlatProfile(170, 0, a);
  flat->FlatProfile(-170, 0, b);
  flat->Transition(GxVector3(0, 0, -1), a, b);
  int cut = 0;
  for (int r = 0; r < s.Ny(); ++r)
    for (int c = 0; c < s.Nx(); ++c) {
      if (s.HeightAt(c, r) != -1.0) continue;
      ++cut;
      // Every cut cell lies within the disc and in the double wedge of directions 80..100
      // (the diameters turn from 170 - 90 to 190 - 90).
      const double x = s.ColumnCentre(c), y = s.RowCentre(r);
      ASSERT_LE(std::hypot(x, y), 1.0 + 1e-9);
      double dir = std::atan2(y, x) * 180.0 / kSimCutterTestPi;
      if (dir < 0) dir += 180.0;
      ASSERT_GE(dir, 80.0 - 1.5);
      ASSERT_LE(dir, 100.0 + 1.5);
    }
  EXPECT_GT(cut, 500);
}

// ---------------------------------------------------------------------------- analytic pockets


TEST(SimToolShapeTest, CornerBetweenEqualSilhouettesFillsNothing) {
  // A sloped silhouette meeting itself (a move continuing at the same whole-degree heading and
  // slope) has no corner: nothing is drawn, where going through the flat silhouette would lay a
  // half disc (flat end) or a wedge of the ball's underside. A turn of one degree still fills.
  struct Case {
    int shape;
    int slope;
  };
  for (const Case& k : {Case{BdO_Cylindrique, -4}, Case{BdO_Cylindrique, 3}, Case{BdO_Bol, -4}, Case{BdO_Bol, 3}}) {
    SimStock s;
    s.Init(200, 200, -2.0, -2.0, 4.0, 4.0, 0.0);
    s.Reset();
    auto shape = ShapeOf(simtest::Tool(k.shape, 2.0, 0.0, 0.0, k.shape == BdO_Bol ? 1.0 : 0.0), &s, 10);
    SimProfile a, b, turned;
    shape->Profile(20, k.slope, a);
    shape->Profile(20, k.slope, b);
    const int live = s.Pool().LiveCount();
    shape->Transition(GxVector3(0, 0, -1), a, b);
    int cut = 0;
    for (int r = 0; r < s.Ny(); ++r)
      for (int c = 0; c < s.Nx(); ++c) cut += s.HeightAt(c, r) != 0.0;
    EXPECT_EQ(cut, 0) << k.shape << " " << k.slope;
    EXPECT_EQ(s.Pool().LiveCount(), live);
    shape->Profile(21, k.slope, turned);
    shape->Transition(GxVector3(0, 0, -1), a, turned);
    for (int r = 0; r < s.Ny(); ++r)
      for (int c = 0; c < s.Nx(); ++c) cut += s.HeightAt(c, r) != 0.0;
    EXPECT_GT(cut, 0) << k.shape << " " << k.slope;
  }
}
// One move of a test path: a line, or an arc with its centre and turn.
struct SimTestMove {
  enum Kind { kStart, kLine, kArc } kind;
  GxVector3 p;
  GxVector3 centre{0, 0, 0};
  bool ccw = true;
};

// Feeds a path to the cutter as the simulation window does.
void SimTestRun(SimCutter& cutter, const BdOTool& tool, const std::vector<SimTestMove>& path) {
  ASSERT_TRUE(cutter.SetTool(tool));
  bool firstRecord = true;
  for (const SimTestMove& m : path) {
    switch (m.kind) {
      case SimTestMove::kStart:
        if (!firstRecord) cutter.Finish();
        cutter.RestAt(m.p);
        break;
      case SimTestMove::kLine:
        cutter.LineTo(m.p);
        break;
      case SimTestMove::kArc:
        cutter.ArcTo(m.p, m.centre, m.ccw);
        break;
    }
    firstRecord = false;
  }
  cutter.Finish();
}

// A zigzag pocket over [x0, x1] x [y0, y1] (tool centre), plunged at depth z, then a full circle
// of radius rc around (cx, cy) as two arcs; returns the distance of a point to the cutting path.
struct SimTestPocket {
  double x0, y0, x1, y1, step, z;
  double cx, cy, rc;
  bool ccw;
  std::vector<SimTestMove> path;
  std::vector<std::array<double, 4>> segments;

  void Build() {
    path.push_back({SimTestMove::kStart, GxVector3(x0, y0, 5.0)});
    path.push_back({SimTestMove::kLine, GxVector3(x0, y0, z)});
    double y = y0;
    bool right = true;
    GxVector3 at(x0, y0, z);
    auto line = [&](double x, double yy) {
      segments.push_back({at[0], at[1], x, yy});
      at = GxVector3(x, yy, z);
      // Each pass in short moves, as a computed toolpath gives them.
      path.push_back({SimTestMove::kLine, at});
    };
    for (;;) {
      const double xe = right ? x1 : x0;
      const double xs = right ? x0 : x1;
      for (int k = 1; k <= 7; ++k) line(xs + (xe - xs) * k / 7.0, y);
      if (y >= y1) break;
      const double yn = std::min(y + step, y1);
      line(xe, yn);
      y = yn;
      right = !right;
    }
    path.push_back({SimTestMove::kLine, GxVector3(at[0], at[1], 5.0)});
    // The circle: start on it, plunge, two half turns.
    const GxVector3 s(cx + rc, cy, z), o(cx - rc, cy, z), c(cx, cy, z);
    path.push_back({SimTestMove::kStart, GxVector3(s[0], s[1], 5.0)});
    path.push_back({SimTestMove::kLine, s});
    path.push_back({SimTestMove::kArc, o, c, ccw});
    path.push_back({SimTestMove::kArc, s, c, ccw});
    path.push_back({SimTestMove::kLine, GxVector3(s[0], s[1], 5.0)});
  }
  double Distance(double x, double y) const {
    double d = std::fabs(std::hypot(x - cx, y - cy) - rc);
    for (const auto& g : segments) d = std::min(d, simtest::SegmentDistance(x, y, g[0], g[1], g[2], g[3]));
    return d;
  }
};

TEST(SimCutterTest, PocketsMatchTheAnalyticCut) {
  struct Case {
    const char* name;
    BdOTool tool;
    double depth;
    bool ccw;
    // Height of the tool's surface at distance d from its axis, above the tip; > 1e9 outside.
    std::function<double(double)> profile;
    std::function<double(double)> steepness;  // the profile's slope at d
    double band;  // cells this close to the cut's rim (in multiples of the cell) are not sampled
    double tolerance;
  } cases[] = {
      {"flat", simtest::Tool(BdO_Cylindrique, 2.0), -1.0, true,
       [](double d) { return d <= 1.0 ? 0.0 : 1e10; }, [](double) { return 0.0; }, 2.0, 1e-9},
      {"ball", simtest::Tool(BdO_Bol, 2.0, 0, 0, 1.0), -0.6, false,
       [](double d) { return d <= 1.0 ? 1.0 - std::sqrt(1.0 - d * d) : 1e10; },
       [](double d) { return d < 1.0 ? d / std::sqrt(1.0 - d * d) : 0.0; }, 2.0, 0.02},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SimStock stock;
    const double cell = simtest::MakeStock(stock, 0.0, 0.0, 40.0, 30.0, 0.0, 2);
    SimCutter cutter;
    cutter.Attach(&stock);
    cutter.SetCellSize(cell);
    SimTestPocket pocket{8.0, 6.0, 22.0, 14.0, 1.5, k.depth, 30.0, 20.0, 4.0, k.ccw, {}, {}};
    pocket.Build();
    SimTestRun(cutter, k.tool, pocket.path);

    int sampled = 0, cut = 0;
    double worst = 0.0;
    for (int r = 0; r < stock.Ny(); r += 3)
      for (int c = 0; c < stock.Nx(); c += 3) {
        const double x = stock.ColumnCentre(c), y = stock.RowCentre(r);
        const double d = pocket.Distance(x, y);
        if (std::fabs(d - 1.0) < k.band * cell) continue;  // the rim, where polygons and cells meet
        const double expected = std::min(0.0, k.depth + k.profile(d));
        // Where the tool's surface meets the stock top the cut is only as exact as the facets.
        if (expected > -k.tolerance && expected < 0.0) continue;
        const double got = stock.HeightAt(c, r);
        worst = std::max(worst, std::fabs(got - expected));
        // Facets and cells place a steep surface up to half a cell off.
        const double tolerance = k.tolerance + 0.5 * cell * k.steepness(d);
        ASSERT_NEAR(got, expected, tolerance) << "at " << x << "," << y << " distance " << d;
        ++sampled;
        cut += expected < 0.0;
      }
    EXPECT_GT(sampled, 10000);
    EXPECT_GT(cut, 3000);
    EXPECT_NEAR(stock.GetMinZ(), k.depth, k.tolerance);
    RecordProperty(std::string(k.name) + "_worst", std::to_string(worst));
  }
}

TEST(SimCutterTest, MovesThatRemoveNothing) {
  SimStock stock;
  const double cell = simtest::MakeStock(stock, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
  SimCutter cutter;
  cutter.Attach(&stock);
  cutter.SetCellSize(cell);
  ASSERT_TRUE(cutter.SetTool(simtest::Tool(BdO_Cylindrique, 2.0)));
  // Above the stock, outside the enlarged box, and a full circle given with its end at its start.
  cutter.RestAt(GxVector3(2, 2, 0.5));
  cutter.LineTo(GxVector3(18, 18, 0.5));
  cutter.RestAt(GxVector3(-5, -5, -1));
  cutter.LineTo(GxVector3(-5, 30, -1));
  cutter.RestAt(GxVector3(15, 10, -1));
  cutter.ArcTo(GxVector3(15, 10, -1), GxVector3(10, 10, -1), true);
  EXPECT_EQ(stock.GetMinZ(), 0.0);
  // A plunge removes material only when the tool lifts off (the next start or the file's end).
  cutter.RestAt(GxVector3(10, 10, 3));
  cutter.LineTo(GxVector3(10, 10, -2));
  EXPECT_EQ(stock.GetMinZ(), 0.0);
  cutter.Finish();
  EXPECT_EQ(stock.GetMinZ(), -2.0);
  // A tool without a shape keeps following the moves and cuts nothing.
  EXPECT_FALSE(cutter.SetTool(simtest::Tool(BdO_Discretise, 2.0)));
  cutter.RestAt(GxVector3(2, 2, 3));
  cutter.LineTo(GxVector3(2, 2, -5));
  cutter.LineTo(GxVector3(18, 2, -5));
  cutter.Finish();
  EXPECT_EQ(stock.GetMinZ(), -2.0);
  EXPECT_EQ(cutter.Position()[0], 18.0);
}

TEST(SimCutterTest, ArcsCutTheirOwnSideOfTheCircle) {
  // Three quarters of a circle, both ways round: only the arc travelled is cut, and an arc of more
  // than a half turn never cuts across its chord.
  struct Case {
    bool ccw;
    double startDeg, endDeg;  // the arc travelled, counter-clockwise from start to end
  } cases[] = {{true, 0, 270}, {false, -60, 200}, {true, 90, 400}};
  for (const Case& k : cases) {
    SimStock stock;
    const double cell = simtest::MakeStock(stock, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
    SimCutter cutter;
    cutter.Attach(&stock);
    cutter.SetCellSize(cell);
    ASSERT_TRUE(cutter.SetTool(simtest::Tool(BdO_Cylindrique, 1.0)));
    const double a0 = (k.ccw ? k.startDeg : k.endDeg) * kSimCutterTestPi / 180.0;
    const double a1 = (k.ccw ? k.endDeg : k.startDeg) * kSimCutterTestPi / 180.0;
    const GxVector3 c(10, 10, -1);
    const GxVector3 from(10 + 6 * std::cos(a0), 10 + 6 * std::sin(a0), -1);
    const GxVector3 to(10 + 6 * std::cos(a1), 10 + 6 * std::sin(a1), -1);
    cutter.RestAt(from);
    cutter.ArcTo(to, c, k.ccw);
    cutter.Finish();
    const double lo = k.startDeg, hi = k.endDeg;
    for (int r = 0; r < stock.Ny(); r += 2)
      for (int col = 0; col < stock.Nx(); col += 2) {
        const double x = stock.ColumnCentre(col) - 10, y = stock.RowCentre(r) - 10;
        const double rr = std::hypot(x, y);
        double ang = std::atan2(y, x) * 180.0 / kSimCutterTestPi;
        while (ang < lo) ang += 360.0;
        const bool onArc = ang <= hi;
        double d = onArc ? std::fabs(rr - 6) : 1e9;
        d = std::min({d, std::hypot(x + 10 - from[0], y + 10 - from[1]), std::hypot(x + 10 - to[0], y + 10 - to[1])});
        if (std::fabs(d - 0.5) < 2 * cell) continue;
        ASSERT_EQ(stock.HeightAt(col, r), d < 0.5 ? -1.0 : 0.0) << k.startDeg << " at " << x << "," << y;
      }
  }
}

}  // namespace

namespace {

TEST(SimCutterTest, SlopedAndTurningMovesMatchTheirLowerEnvelope) {
  // Chains of moves that descend, rise and turn: every cell away from the rim lies at the lowest
  // height the tool's surface reaches over it along the chain (sampled finely along the moves).
  struct Case {
    const char* name;
    BdOTool tool;
    double R;
    std::vector<GxVector3> chain;
  } cases[] = {
      {"flat down", simtest::Tool(BdO_Cylindrique, 3.0), 1.5, {GxVector3(4, 10, -1), GxVector3(16, 10, -2)}},
      {"flat up", simtest::Tool(BdO_Cylindrique, 3.0), 1.5, {GxVector3(4, 10, -2), GxVector3(16, 12, -1)}},
      {"flat turns", simtest::Tool(BdO_Cylindrique, 3.0), 1.5,
       {GxVector3(4, 4, -1), GxVector3(10, 6, -1.5), GxVector3(12, 14, -1.2), GxVector3(17, 15, -2)}},
      {"ball turns", simtest::Tool(BdO_Bol, 3.0, 0, 0, 1.5), 1.5,
       {GxVector3(4, 4, -1), GxVector3(10, 6, -1.5), GxVector3(12, 14, -1.2), GxVector3(17, 15, -2)}},
      // A steep ramp from above the stock onto the floor: the ball's underside at its foot.
      {"ball ramp", simtest::Tool(BdO_Bol, 3.0, 0, 0, 1.5), 1.5,
       {GxVector3(6, 9, 4), GxVector3(6.5, 10, -1.5), GxVector3(16, 10, -1.5)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SimStock stock;
    const double cell = simtest::MakeStock(stock, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
    SimCutter cutter;
    cutter.Attach(&stock);
    cutter.SetCellSize(cell);
    ASSERT_TRUE(cutter.SetTool(k.tool));
    cutter.RestAt(k.chain[0]);
    for (size_t i = 1; i < k.chain.size(); ++i) cutter.LineTo(k.chain[i]);
    cutter.Finish();
    const bool ball = k.tool.GetToolType() == BdO_Bol;
    auto surface = [&](double d) { return ball ? k.R - std::sqrt(std::max(0.0, k.R * k.R - d * d)) : 0.0; };
    double worst = 0.0;
    for (int r = 0; r < stock.Ny(); r += 4)
      for (int c = 0; c < stock.Nx(); c += 4) {
        const double x = stock.ColumnCentre(c), y = stock.RowCentre(r);
        double expected = 0.0, nearest = 1e9, steep = 0.0;
        for (size_t i = 1; i < k.chain.size(); ++i)
          for (int s = 0; s <= 400; ++s) {
            const GxVector3 p = k.chain[i - 1] + (k.chain[i] - k.chain[i - 1]) * (s / 400.0);
            const double d = std::hypot(x - p[0], y - p[1]);
            nearest = std::min(nearest, d);
            if (d <= k.R && p[2] + surface(d) < expected) {
              expected = p[2] + surface(d);
              steep = ball && d < k.R ? d / std::sqrt(k.R * k.R - d * d) : 0.0;
            }
          }
        if (std::fabs(nearest - k.R) < 2 * cell || (expected > -0.05 && expected < 0.0)) continue;
        // Facets and cells place a steep surface up to half a cell off.
        const double tolerance = 0.02 + 0.5 * cell * steep;
        const double got = stock.HeightAt(c, r);
        worst = std::max(worst, std::fabs(got - expected));
        ASSERT_NEAR(got, expected, tolerance) << "at " << x << "," << y;
      }
    RecordProperty(std::string(k.name) + "_worst", std::to_string(worst));
  }
}

}  // namespace

namespace {

TEST(SimCutterTest, LiftingOutLeavesTheWholeToolAtTheFoot) {
  // A pass that ends with the tool lifted straight up: the round end of the pass is cut, as the
  // tool's plunge foot is; a lift from above the stock stamps nothing.
  SimStock stock;
  const double cell = simtest::MakeStock(stock, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
  SimCutter cutter;
  cutter.Attach(&stock);
  cutter.SetCellSize(cell);
  ASSERT_TRUE(cutter.SetTool(simtest::Tool(BdO_Cylindrique, 4.0)));
  cutter.RestAt(GxVector3(5, 10, 5));
  cutter.LineTo(GxVector3(5, 10, -1));
  cutter.LineTo(GxVector3(12, 10, -1));
  cutter.LineTo(GxVector3(12, 10, 5));
  cutter.Finish();                        // as the next start record does, high above
  cutter.RestAt(GxVector3(18, 18, 5));
  cutter.LineTo(GxVector3(18, 18, 6));    // a lift above the stock
  auto height = [&](double x, double y) { return stock.HeightAt(stock.ColOf(x), stock.RowOf(y)); };
  EXPECT_EQ(height(13.5, 10.05), -1.0);  // beyond the end, within the tool
  EXPECT_EQ(height(3.5, 10.05), -1.0);   // behind the start
  EXPECT_EQ(height(12.0, 11.8), -1.0);
  EXPECT_EQ(height(14.3, 10.05), 0.0);
  EXPECT_EQ(height(18, 18), 0.0);
}

}  // namespace

namespace {

TEST(SimCutterTest, ACutterAttachedAgainCutsItsNewStock) {
  // The window builds the stock anew when the box or the precision changes, possibly after the
  // tool was set: the cut goes to the stock attached last.
  SimStock first, second;
  const double cell = simtest::MakeStock(first, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
  simtest::MakeStock(second, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
  SimCutter cutter;
  cutter.Attach(&first);
  cutter.SetCellSize(cell);
  ASSERT_TRUE(cutter.SetTool(simtest::Tool(BdO_Cylindrique, 2.0)));
  cutter.Attach(&second);
  cutter.RestAt(GxVector3(5, 5, -1));
  cutter.LineTo(GxVector3(15, 5, -1));
  cutter.Finish();
  EXPECT_EQ(first.GetMinZ(), 0.0);
  EXPECT_EQ(second.GetMinZ(), -1.0);
}

}  // namespace

namespace {

TEST(SimCutterTest, DamagedCoordinatesCutNothingAndDoNotDerail) {
  // Points that are no number or lie absurdly far (a damaged toolpath file) remove nothing; the
  // moves after them cut as usual.
  SimStock stock;
  const double cell = simtest::MakeStock(stock, 0.0, 0.0, 20.0, 20.0, 0.0, 3);
  SimCutter cutter;
  cutter.Attach(&stock);
  cutter.SetCellSize(cell);
  ASSERT_TRUE(cutter.SetTool(simtest::Tool(BdO_Bol, 2.0, 0, 0, 1.0)));
  const double nan = std::nan(""), inf = HUGE_VAL;
  cutter.RestAt(GxVector3(5, 5, -1));
  cutter.LineTo(GxVector3(nan, 5, -1));
  cutter.LineTo(GxVector3(8, inf, -1));
  cutter.ArcTo(GxVector3(8, 8, -1), GxVector3(nan, nan, -1), true);
  cutter.RestAt(GxVector3(nan, 0, 0));
  cutter.Finish();
  cutter.RestAt(GxVector3(1e300, -1e300, -1));
  cutter.LineTo(GxVector3(-1e300, 1e300, -1));
  cutter.LineTo(GxVector3(10, 10, 1e300));
  cutter.Finish();
  for (int r = 0; r < stock.Ny(); ++r)
    for (int c = 0; c < stock.Nx(); ++c) ASSERT_TRUE(std::isfinite(stock.HeightAt(c, r)));
  const double before = stock.GetMinZ();
  cutter.RestAt(GxVector3(12, 12, -2));
  cutter.LineTo(GxVector3(16, 12, -2));
  cutter.Finish();
  EXPECT_LE(before, 0.0);
  EXPECT_NEAR(stock.GetMinZ(), -2.0, 0.01);
  EXPECT_EQ(stock.HeightAt(stock.ColOf(2), stock.RowOf(18)), 0.0);
}

}  // namespace

namespace {

TEST(SimCutterTest, RunsOfShortMovesStayWithinAStepOfTheExactCut) {
  // A long move, a run of moves a third of a cell long that turn and slope at every vertex, then
  // long moves again, with a flat and a ball end: every cell away from the rim lies within the
  // grid step of the lowest height the tool's surface reaches over its centre, at the run's
  // junctions too.
  for (const int shape : {int(BdO_Cylindrique), int(BdO_Bol)}) {
    SCOPED_TRACE(shape);
    SimStock stock;
    const double cell = simtest::MakeStock(stock, 0.0, 0.0, 20.0, 12.0, 0.0, 3);
    SimCutter cutter;
    cutter.Attach(&stock);
    cutter.SetCellSize(cell);
    const double R = 1.5;
    ASSERT_TRUE(cutter.SetTool(simtest::Tool(shape, 2 * R, 0, 0, shape == BdO_Bol ? R : 0.0)));
    std::vector<GxVector3> chain = {GxVector3(2, 6, -1.2)};
    chain.emplace_back(5, 6, -1.2);
    for (double x = 5.0; x < 14.0;) {
      x += cell / 3;
      chain.emplace_back(x, 6 + 0.7 * std::sin(x * 1.3), -1.2 - 0.4 * std::sin(x * 0.9));
    }
    chain.emplace_back(chain.back()[0] + 3, 8, -1.6);
    chain.emplace_back(chain.back()[0], 4, -1.6);
    cutter.RestAt(chain[0]);
    for (size_t i = 1; i < chain.size(); ++i) cutter.LineTo(chain[i]);
    cutter.Finish();
    auto surface = [&](double d) { return shape == BdO_Bol ? R - std::sqrt(std::max(0.0, R * R - d * d)) : 0.0; };
    int checked = 0;
    for (int r = 0; r < stock.Ny(); r += 4)
      for (int c = 0; c < stock.Nx(); c += 4) {
        const double x = stock.ColumnCentre(c), y = stock.RowCentre(r);
        double expected = 0.0, nearest = 1e9;
        for (size_t i = 1; i < chain.size(); ++i) {
          const GxVector3 a = chain[i - 1], b = chain[i];
          const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
          if (std::hypot(x - a[0], y - a[1]) > R + len + 2 * cell) continue;
          const int n = static_cast<int>(len / 0.004) + 1;
          for (int s = 0; s <= n; ++s) {
            const GxVector3 q = a + (b - a) * (static_cast<double>(s) / n);
            const double d = std::hypot(x - q[0], y - q[1]);
            nearest = std::min(nearest, d);
            if (d <= R) expected = std::min(expected, q[2] + surface(d));
          }
        }
        if (std::fabs(nearest - R) < 2 * cell) continue;
        ASSERT_NEAR(stock.HeightAt(c, r), expected, cell) << "at " << x << "," << y;
        checked += expected < 0.0;
      }
    EXPECT_GT(checked, 1200);
  }
}

}  // namespace
