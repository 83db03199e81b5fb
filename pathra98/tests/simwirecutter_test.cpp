// The wire drawing of the NC simulation: which moves are drawn and where, arcs as chords within
// the tolerance, the tools' wire frames and their steps, and the canvas's exclusive-or layer.
#include <gtest/gtest.h>

#include <QtGui/QPainter>

#include <cmath>
#include <vector>

#include "bdotool.h"
#include "simulation/ncsimcanvas.h"
#include "simulation/simwirecutter.h"
#include "toolra.h"
#include "toutil.h"
#include "ui/app.h"

namespace {

struct WireSegment {
  GxVector3 a, b;
};

class RecordingCanvas : public SimWireCanvas {
 public:
  void DrawSegment(const GxVector3& a, const GxVector3& b) override { segments.push_back({a, b}); }
  void MovePenTo(const GxVector3& p) override { pen = p; }
  std::vector<WireSegment> segments;
  GxVector3 pen{0, 0, 0};
};

BdOTool WireTool(int shape, double diameterMm, double halfAngleDeg = 30, double tipMm = 0, double rhoMm = 0) {
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = shape;
  data.Diametre = diameterMm / 1000;
  data.Angle = halfAngleDeg * 3.14159265358979323846 / 180;
  data.Troncature = tipMm / 1000;
  data.RayonConge = rhoMm / 1000;
  return BdOTool(CString("W"), &data);
}

class SimWireCutterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A block 100 x 50 mm from the origin, its top at 0, cells of 0.1 mm.
    wire.Attach(&canvas, GxVector3(0, 0, -10), GxVector3(100, 50, 0), 0);
    wire.SetCellSize(0.1);
    wire.SetTool(WireTool(1, 2));
  }
  RecordingCanvas canvas;
  SimWireCutter wire;
};

// A plunge is seen end on and draws nothing; the next move starts at its foot. Moves above the
// block are not drawn, a move reaching into it is; moves outside the block widened by the tool's
// radius are cut at that border, z following.
TEST_F(SimWireCutterTest, LinesDrawnOnlyWhereTheyCut) {
  wire.MoveTo(GxVector3(10, 10, 5));
  wire.LineTo(GxVector3(10, 10, -1));
  EXPECT_TRUE(canvas.segments.empty());
  wire.LineTo(GxVector3(20, 10, -1));
  ASSERT_EQ(canvas.segments.size(), 1u);
  EXPECT_EQ(canvas.segments[0].a[2], -1);
  EXPECT_EQ(canvas.segments[0].a[0], 10);

  canvas.segments.clear();
  wire.LineTo(GxVector3(20, 10, 2));   // straight up
  wire.LineTo(GxVector3(40, 30, 3));   // above the top
  EXPECT_TRUE(canvas.segments.empty());
  canvas.segments.clear();
  wire.MoveTo(GxVector3(-20, 10, -2));
  wire.LineTo(GxVector3(20, 10, 2));
  ASSERT_EQ(canvas.segments.size(), 1u);
  EXPECT_NEAR(canvas.segments[0].a[0], -1, 1e-12);  // the block less the tool's radius of 1
  EXPECT_NEAR(canvas.segments[0].a[2], -0.1, 1e-12);
  canvas.segments.clear();
  wire.MoveTo(GxVector3(-20, -20, -1));
  wire.LineTo(GxVector3(-5, 200, -1));  // wholly outside
  EXPECT_TRUE(canvas.segments.empty());
  EXPECT_EQ(wire.Position()[1], 200);
}

// An arc is drawn as chords whose ends lie on the circle and whose middles stay within a tenth
// of a cell of it, in its own direction; a full turn back to the start, or radii that disagree,
// make a line; an arc above the block is drawn.
TEST_F(SimWireCutterTest, ArcsAsChordsOnTheirSide) {
  struct Case {
    const char* what;
    bool ccw;
    double z;
    double quadrantSign;  // every chord's middle has y of this sign
  } const cases[] = {{"counter-clockwise below the top", true, -1, 1},
                     {"clockwise", false, -1, -1},
                     {"counter-clockwise above the top", true, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.segments.clear();
    wire.MoveTo(GxVector3(60, 25, c.z));
    wire.ArcTo(GxVector3(40, 25, c.z), GxVector3(50, 25, c.z), c.ccw);
    ASSERT_GT(canvas.segments.size(), 8u);
    double length = 0;
    for (const WireSegment& s : canvas.segments) {
      EXPECT_NEAR(std::hypot(s.a[0] - 50, s.a[1] - 25), 10, 1e-9);
      const double mx = (s.a[0] + s.b[0]) / 2 - 50, my = (s.a[1] + s.b[1]) / 2 - 25;
      EXPECT_LE(10 - std::hypot(mx, my), 0.01 + 1e-12);
      EXPECT_GE(my * c.quadrantSign, -1e-9);
      length += std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1]);
    }
    EXPECT_NEAR(length, 3.14159265358979 * 10, 0.05);
    EXPECT_EQ(wire.Position()[0], 40);
  }
  canvas.segments.clear();
  wire.MoveTo(GxVector3(60, 25, -1));
  wire.ArcTo(GxVector3(60, 25, -1), GxVector3(50, 25, -1), true);  // back to the start
  EXPECT_TRUE(canvas.segments.empty());
  wire.ArcTo(GxVector3(30, 25, -1), GxVector3(50, 25, -1), true);  // radius 10 then 20: a line
  ASSERT_EQ(canvas.segments.size(), 1u);
  EXPECT_EQ(canvas.segments[0].b[0], 30);
}

TEST(SimWireStep, FromTheCellSizeWithinItsRange) {
  struct Case {
    double c, R;
    int step;
  } const cases[] = {{0.1, 1, 45}, {0.01, 1, 20}, {0.05, 1, 36}, {5, 1, 20}, {0.1, 0, 20}};
  for (const Case& c : cases) EXPECT_EQ(SimWireStep(c.c, c.R), c.step) << c.c << " " << c.R;
}

// Each shape draws rings of its own radii up to ten radii high, only inside the widened block;
// a shape without wire frame draws nothing but keeps the path.
TEST_F(SimWireCutterTest, ToolWireFrames) {
  struct Case {
    const char* what;
    BdOTool tool;
    double maxRadius, maxHeight;
    bool shape;
  } const cases[] = {
      {"flat", WireTool(1, 2), 1, 10, true},
      {"laser as flat", WireTool(6, 2), 1, 10, true},
      {"cone", WireTool(0, 4, 30, 0.2), 2, 20, true},
      {"ball", WireTool(2, 2, 0, 0, 1), 1, 10, true},
      {"bull-nose", WireTool(3, 4, 0, 2, 1), 2, 20, true},
      {"rounded cone", WireTool(4, 4, 30, 0.2, 0.5), 2, 20, true},
      {"rounded cone of 89 degrees", WireTool(4, 4, 89.5, 0.2, 0.5), 2, 20, true},
      {"profile", WireTool(5, 2), 0, 0, false},
  };
  const GxVector3 at(50, 25, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.segments.clear();
    EXPECT_EQ(wire.SetTool(c.tool), c.shape);
    wire.DrawToolIfInside(at);
    if (!c.shape) {
      EXPECT_TRUE(canvas.segments.empty());
      continue;
    }
    ASSERT_FALSE(canvas.segments.empty());
    double top = 0;
    for (const WireSegment& s : canvas.segments)
      for (const GxVector3& p : {s.a, s.b}) {
        EXPECT_LE(std::hypot(p[0] - at[0], p[1] - at[1]), c.maxRadius + 1e-9);
        EXPECT_GE(p[2], at[2] - 1e-12);
        top = std::max(top, p[2] - at[2]);
      }
    EXPECT_NEAR(top, c.maxHeight, 1e-9);
    canvas.segments.clear();
    wire.DrawToolIfInside(GxVector3(-5, 25, -1));  // beyond the widened block
    EXPECT_TRUE(canvas.segments.empty());
  }
  wire.MoveTo(GxVector3(10, 10, -1));
  wire.LineTo(GxVector3(20, 10, -1));
  EXPECT_EQ(canvas.segments.size(), 1u);
}

// A flat tool of diameter 2 at cell size 0.1 has 8 spokes (step 45): the disc's rim and spokes,
// then the body's rim and its lines down.
TEST_F(SimWireCutterTest, FlatToolAtStep45) {
  wire.SetTool(WireTool(1, 2));
  EXPECT_EQ(wire.Step(), 45);
  wire.DrawToolIfInside(GxVector3(50, 25, 0));
  EXPECT_EQ(canvas.segments.size(), 32u);
}

// The canvas: segments projected and drawn in the path layer, the tool in the exclusive-or layer,
// where drawing it twice at the same place leaves the layer black again.
TEST(NcSimCanvas, ExclusiveOrTwiceLeavesNothing) {
  qv::ui::EnsureApplication();
  NcSimCanvas canvas;
  canvas.Resize(200, 100);
  canvas.project = [](const GxVector3& p, int& c, int& r) {
    c = static_cast<int>(p[0]);
    r = static_cast<int>(p[1]);
    return true;
  };
  canvas.projectSegment = [](const GxVector3& a, const GxVector3& b, int out[4]) {
    out[0] = static_cast<int>(a[0]), out[1] = static_cast<int>(a[1]);
    out[2] = static_cast<int>(b[0]), out[3] = static_cast<int>(b[1]);
    return true;
  };
  canvas.toWindow = [](int c, int r) { return QPoint(c, 99 - r); };
  SimWireCutter wire;
  wire.Attach(&canvas, GxVector3(0, 0, -10), GxVector3(200, 100, 0), 0);
  wire.SetCellSize(0.1);
  wire.SetTool(WireTool(1, 20));
  canvas.BeginDraw();
  wire.MoveTo(GxVector3(10, 50, -1));
  wire.LineTo(GxVector3(150, 50, -1));
  EXPECT_EQ(canvas.PathLayer().pixelColor(80, 49), NcSimCanvas::PathColour());
  const QImage before = canvas.XorLayer().copy();
  canvas.XorOn();
  wire.DrawToolIfInside(GxVector3(100, 50, -1));
  EXPECT_NE(canvas.XorLayer(), before);
  wire.DrawToolIfInside(GxVector3(100, 50, -1));
  canvas.XorOff();
  EXPECT_EQ(canvas.XorLayer(), before);
  wire.ShowPosition();
  EXPECT_EQ(canvas.Pen(), QPoint(150, 49));
  canvas.EndDraw();
  // Ends beyond the reach of the drawing area are not drawn.
  canvas.toWindow = [](int c, int r) { return QPoint(c * 1000, r); };
  const long drawn = canvas.Segments();
  canvas.DrawSegment(GxVector3(10, 10, 0), GxVector3(100, 10, 0));
  EXPECT_EQ(canvas.Segments(), drawn);
}

}  // namespace
