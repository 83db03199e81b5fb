// The laser module: hatching lines at the spacing asked (measured between consecutive lines),
// traced contours on, outside or inside the curve, shaving, grouping and switching; read back
// from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"

namespace {

using kxtest::Rec;
using tpread::Lines;
using tpread::Rectangle;

void Append(std::vector<T_stKxvRecord>& to, const std::vector<T_stKxvRecord>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

struct Extent {
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  void Add(const T_stKxvRecord& r) {
    xmin = std::min(xmin, r.v[0]);
    xmax = std::max(xmax, r.v[0]);
    ymin = std::min(ymin, r.v[1]);
    ymax = std::max(ymax, r.v[1]);
  }
};

Extent ExtentOf(const tpread::Toolpath& t) {
  Extent e;
  for (const T_stKxvRecord& r : t.records)
    if (r.type <= KXV_ARC_CCW) e.Add(r);
  return e;
}

class Laser : public tpread::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 10, 5)));
  }
  struct Args {
    double width = 0.2, stepover = 0.5;
    int mode = 1;  // area clearance
    double angle = 0.0;
    int position = 0;
    double positionGap = 0.0;
    int shaving = 0, tangential = 0, grouping = 0;
    double dx = 0.0, dy = 0.0;
    int switching = 0;
    double hatchingGap = 0.0;
  };
  int Run(const Args& a) {
    return laser_compute_file(output.c_str(), geometry.c_str(), 2, a.width, a.stepover, a.mode, a.angle, a.position,
                              a.positionGap, a.shaving, a.tangential, a.grouping, a.dx, a.dy, a.switching,
                              a.hatchingGap, 0.0, 0.0, 0.0, 0.0);
  }
  tpread::Toolpath file;
};

// Consecutive hatching lines lie the stepover ratio times the beam width apart (within 0.01 mm),
// at any angle, and span the region; a ratio of 0 gives 0.01 mm.
TEST_F(Laser, HatchingLinesAtTheSpacingAsked) {
  const struct {
    double width, ratio, angle, spacing;
  } cases[] = {{0.2, 0.5, 0, 0.1}, {0.2, 0.5, 90, 0.1}, {0.3, 1.0, 30, 0.3},
               {0.4, -0.75, 135, 0.3}, {0.2, 2.0, 45, 0.4}, {0.2, 0.0, 0, 0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.ratio << " " << c.angle);
    if (c.ratio == 0.0) {
      ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 2, 1)));
    }
    Args a;
    a.width = c.width;
    a.stepover = c.ratio;
    a.angle = c.angle;
    ASSERT_EQ(Run(a), 1);
    ASSERT_TRUE(file.Read(output));
    const std::vector<double> lines = Lines(tpread::Strokes(file, 0.05), c.angle);
    ASSERT_GT(lines.size(), 3u);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i] - lines[i - 1], c.spacing, 0.01) << i;
    const Extent e = ExtentOf(file);
    const double h = c.ratio == 0.0 ? 1.0 : 5.0, w = c.ratio == 0.0 ? 2.0 : 10.0;
    EXPECT_GE(e.xmin, -1e-6);
    EXPECT_LE(e.xmax, w + 1e-6);
    EXPECT_GE(e.ymin, -1e-6);
    EXPECT_LE(e.ymax, h + 1e-6);
    EXPECT_LE(e.ymin, c.spacing + 0.01);
    EXPECT_GE(e.ymax, h - c.spacing - 0.01);
    // The header's tool: radius w / 2, tip width w.
    EXPECT_DOUBLE_EQ(file.header.toolRadius, c.width / 2);
    EXPECT_DOUBLE_EQ(file.header.tipWidth, c.width);
    EXPECT_EQ(file.header.mode, 2);
  }
}

// "Reduce" insets the hatching by the gap, "Enlarge" widens it; "Center" keeps it on the curve.
TEST_F(Laser, BeamPositionMovesTheHatching) {
  const struct {
    int position;
    double lo, hi;  // expected x extent
  } cases[] = {{0, 0, 10}, {2, 0.4, 9.6}, {1, -0.4, 10.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Args a;
    a.position = c.position;
    a.positionGap = 2.0;  // 0.4 mm
    ASSERT_EQ(Run(a), 1);
    ASSERT_TRUE(file.Read(output));
    const Extent e = ExtentOf(file);
    EXPECT_NEAR(e.xmin, c.lo, 0.01);
    EXPECT_NEAR(e.xmax, c.hi, 0.01);
  }
}

// Shaving: the strokes keep the hatching gap from the contour, which is traced after them; with
// shaving off the gap is ignored.
TEST_F(Laser, ShavingTracesTheContourAfterTheStrokes) {
  Args a;
  a.hatchingGap = 2.5;  // 0.5 mm
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  const Extent plain = ExtentOf(file);
  EXPECT_NEAR(plain.xmin, 0.0, 0.01);
  const size_t strokesAlone = file.trajectories.size();
  a.shaving = 1;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  Extent strokes;
  for (size_t i = 0; i + 1 < file.trajectories.size(); ++i)
    for (const T_stKxvRecord& r : file.trajectories[i].records) strokes.Add(r);
  EXPECT_NEAR(strokes.xmin, 0.5, 0.01);
  EXPECT_NEAR(strokes.xmax, 9.5, 0.01);
  Extent last;
  for (const T_stKxvRecord& r : file.trajectories.back().records) last.Add(r);
  EXPECT_NEAR(last.xmin, 0.0, 1e-6);
  EXPECT_NEAR(last.xmax, 10.0, 1e-6);
  EXPECT_NEAR(last.ymax, 5.0, 1e-6);
  EXPECT_LT(file.trajectories.size(), strokesAlone + 1);  // fewer lines inside, and one contour
  // With tangential entry the contour gets its leads, which stay on the drawing.
  a.tangential = 1;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  const std::vector<T_stKxvRecord>& ring = file.trajectories.back().records;
  EXPECT_GT(ring.size(), 5u);
  Extent leads;
  for (const T_stKxvRecord& r : ring) leads.Add(r);
  EXPECT_NEAR(leads.xmin, 0.0, 1e-6);
  EXPECT_NEAR(leads.xmax, 10.0, 1e-6);
  EXPECT_NEAR(leads.ymin, 0.0, 1e-6);
  EXPECT_NEAR(leads.ymax, 5.0, 1e-6);
}

// "Plotting" traces the closed contours, enlarged or reduced by the gap; with "Enlarge" and
// "Tangential entry" the enlarged contour runs the other way round, with its leads.
TEST_F(Laser, PlottingTracesTheContours) {
  const struct {
    int position, tangential;
    double lo, hi;
  } cases[] = {{0, 0, 0, 10}, {1, 0, -0.4, 10.4}, {2, 0, 0.4, 9.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Args a;
    a.mode = 0;
    a.position = c.position;
    a.positionGap = 2.0;
    a.tangential = c.tangential;
    ASSERT_EQ(Run(a), 1);
    ASSERT_TRUE(file.Read(output));
    ASSERT_EQ(file.trajectories.size(), 1u);
    const Extent e = ExtentOf(file);
    EXPECT_NEAR(e.xmin, c.lo, 1e-6);
    EXPECT_NEAR(e.xmax, c.hi, 1e-6);
  }
  // The signed area of the traced ring: the enlarged one with tangential entry turns the other
  // way round from the one without.
  auto area = [this]() {
    double s = 0.0;
    const std::vector<T_stKxvRecord>& r = file.trajectories.front().records;
    for (size_t i = 1; i < r.size(); ++i) s += r[i - 1].v[0] * r[i].v[1] - r[i].v[0] * r[i - 1].v[1];
    return s / 2.0;
  };
  Args a;
  a.mode = 0;
  a.position = 1;
  a.positionGap = 2.0;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  const double straight = area();
  a.tangential = 1;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  ASSERT_EQ(file.trajectories.size(), 1u);
  EXPECT_LT(straight * area(), 0.0);
  // The leads begin and end three beam widths out from the ring, away from the part.
  const std::vector<T_stKxvRecord>& r = file.trajectories.front().records;
  EXPECT_NEAR(ExtentOf(file).xmin, -0.4 - 0.6, 1e-6);
  EXPECT_NEAR(r.front().v[0], -1.0, 1e-6);
  EXPECT_NEAR(r.back().v[0], -1.0, 1e-6);
}

// Only open contours: nothing hatched, all traced, result 1.
TEST_F(Laser, OpenContoursAreTraced) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 5, 0, 0), Rec(KXV_LINE, 5, 5, 0),
                                           Rec(KXV_START, 10, 0, 0), Rec(KXV_LINE, 12, 3, 0)}));
  ASSERT_EQ(Run(Args()), 1);
  ASSERT_TRUE(file.Read(output));
  EXPECT_EQ(file.trajectories.size(), 2u);
  EXPECT_EQ(file.records.size(), 5u);
}

// Continuous switching links the strokes of a region into one path; on/off leaves each stroke
// its own.
TEST_F(Laser, SwitchingLinksTheStrokes) {
  Args a;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  const size_t separate = file.trajectories.size();
  a.switching = 1;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(file.Read(output));
  EXPECT_GT(separate, 40u);
  EXPECT_EQ(file.trajectories.size(), 1u);
}

// Grouping: by inclusion a dot in the box of the larger letter (an L) is hatched with it, though a
// square beside the L lies nearer to the L's centre than the dot; by pocket each outline alone; by
// area the contours whose boxes (grown by delta x and y) meet; globally all together. The small
// square nearest the origin comes first.
TEST_F(Laser, Grouping) {
  std::vector<T_stKxvRecord> g = Rectangle(0, 0, 3, 3);  // the small square
  Append(g, {Rec(KXV_START, 20, 0, 0), Rec(KXV_LINE, 30, 0, 0), Rec(KXV_LINE, 30, 2, 0), Rec(KXV_LINE, 22, 2, 0),
             Rec(KXV_LINE, 22, 10, 0), Rec(KXV_LINE, 20, 10, 0), Rec(KXV_LINE, 20, 0, 0)});  // the L
  Append(g, Rectangle(28.5, 8.5, 29.5, 9.5));  // the dot, centre 5.66 from the L's
  Append(g, Rectangle(30.2, 4, 31, 6));        // beside the L, centre 5.6 from the L's
  ASSERT_TRUE(kxtest::WriteFile(geometry, g));
  auto blocks = [this]() {
    std::vector<int> order;
    for (const tpread::Stroke& s : tpread::Strokes(file, 0.3)) {
      if (std::fabs(s.y0 - s.y1) > 1e-9) continue;  // links between strokes
      const double x = (s.x0 + s.x1) / 2.0, y = (s.y0 + s.y1) / 2.0;
      const int k = x < 5 ? 0 : (x > 30.1 ? 3 : (x > 28.4 && y > 8.4 ? 2 : 1));
      if (order.empty() || order.back() != k) order.push_back(k);
    }
    return order;
  };
  // Blocks: how many runs of strokes each shape has (1: hatched alone; more: with another shape).
  const struct {
    int grouping;
    double delta;
    int runs[4];  // square, L, dot, square beside; 0: more than one
  } cases[] = {
      {3, 0.0, {1, 0, 0, 1}},  // by inclusion: the dot with the L, the square beside alone, last
      {1, 0.0, {1, 1, 1, 1}},  // by pocket: every outline alone
      {2, 0.0, {1, 0, 0, 1}},  // by area: the dot's box meets the L's, the square's beside does not
      {2, 0.5, {1, 0, 0, 0}},  // grown by 0.5 it does
      {0, 0.0, {0, 0, 0, 0}},  // globally: lines run across everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grouping << " " << c.delta);
    Args a;
    a.grouping = c.grouping;
    a.dx = a.dy = c.delta;
    ASSERT_EQ(Run(a), 1);
    ASSERT_TRUE(file.Read(output));
    const std::vector<int> order = blocks();
    ASSERT_FALSE(order.empty());
    if (c.grouping != 0) {
      EXPECT_EQ(order.front(), 0);  // nearest the origin first
    }
    for (int k = 0; k < 4; ++k) {
      const long n = std::count(order.begin(), order.end(), k);
      if (c.runs[k]) {
        EXPECT_EQ(n, c.runs[k]) << k;
      } else {
        EXPECT_GT(n, 1) << k;
      }
    }
    if (c.grouping == 3) {
      EXPECT_EQ(order.back(), 3);  // after the L and its dot
    }
  }
}

// Nothing to hatch (a region thinner than the reduction): no file.
TEST_F(Laser, NothingWrittenLeavesNoFile) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 10, 0.5)));
  Args a;
  a.position = 2;
  a.positionGap = 2.0;
  EXPECT_EQ(Run(a), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Escape during the hatching: stopped, no file.
TEST_F(Laser, EscapeLeavesNoFile) {
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Run(Args()), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

}  // namespace
