// Drawing context into its display list: polylines rounded to 16-bit records, clipped edges,
// point marks, curves, and a clipped filled shape played back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dltest.h"
#include "view/d3tod2.h"

namespace {

// Viewport (0, 0)-(w, h) showing the world window (0, 0)-(w, h) in the plan view: device x is
// world x and device y is h - world y. Clip rectangle (-w, -h, 2w, 2h).
void Identity(CD3toD2& dc, int w = 100, int h = 100) {
  dc.SetViewport({0, 0}, {w, h});
  dc.SetViewDirection(1);
  dc.SetWorldWindow(0, 0, w, h, 0);
}

std::string DrawDevicePolyline(const std::vector<std::pair<double, double>>& pts, int w = 100) {
  CD3toD2 dc;
  Identity(dc, w, w);
  dc.BeginPolyline();
  for (const auto& p : pts) dc.ClipLineTo(p.first, p.second);
  dc.EndPolyline();
  return Dump(dc);
}

// A 32 x 32 picture of one shape filled in blue, without outline, drawn by the function into a
// context showing the world window (0, 0)-(32, 32) (clip rectangle (-32, -32, 64, 64)) and played
// back in deferred mode.
QImage PaintFilled(const std::function<void(CD3toD2&)>& outline) {
  QImage img = Picture(32, 32);
  CDC dev(&img);
  CD3toD2 dc;
  Identity(dc, 32, 32);
  NamedLeaf leaf("s");
  dc.SetReplayMode(2);
  dc.AttachDC(&dev);
  dc.BeginObject(nullptr, &leaf, 1);
  dc.SetPen(PS_NULL, 0, 0);
  dc.SetBrush(BS_SOLID, 0, kBlue);
  dc.BeginShape();
  outline(dc);
  dc.EndShapeFilled();
  dc.EndObject(nullptr, &leaf);
  dc.DetachDC();
  return img;
}

TEST(DrawingContextRecords, PolylinesRoundedAndClipped) {
  struct {
    const char* what;
    std::vector<std::pair<double, double>> pts;
    const char* records;
  } cases[] = {
      {"inside, rounded half up", {{10.2, 20.5}, {30.49, 40.51}, {50, 60}}, "50 52(10,21) 52(30,41) 52(50,60) 51"},
      {"negative coordinates truncate after adding a half", {{-2.7, -2.4}, {-0.5, 5}}, "50 52(-2,-1) 52(0,5) 51"},
      {"a single point is a dot", {{5, 5}}, "50 52(5,5) 52(6,6) 51"},
      {"a start outside records nothing", {{500, 50}}, "50 51"},
      {"repeated points are recorded once", {{5, 5}, {5.2, 5.3}, {20, 5}}, "50 52(5,5) 52(20,5) 51"},
      {"an edge crossing the clip rectangle (-100 rounds to -99)",
       {{-500, 50}, {500, 50}},
       "50 52(-99,50) 52(200,50) 51"},
      {"a square around the clip rectangle", {{-300, -300}, {300, -300}, {300, 300}, {-300, 300}, {-300, -300}},
       "50 52(200,-99) 52(200,200) 52(-99,200) 52(-99,-99) 51"},
      {"an edge past a corner region", {{-260, 50}, {50, -260}}, "50 52(-99,-99) 52(-98,-98) 51"},
      {"an edge cutting a corner", {{-150, 50}, {50, -150}}, "50 52(-99,0) 52(0,-99) 51"},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawDevicePolyline(c.pts), c.records) << c.what;
}

TEST(DrawingContextRecords, WorldPointsFarOutsideStayInSixteenBits) {
  CD3toD2 dc;
  Identity(dc, 16383, 16383);
  dc.BeginPolyline();
  dc.LineTo(CVect3D(8000, 8000, 0));
  dc.LineTo(CVect3D(1e15, -1e15, 0));
  dc.LineTo(CVect3D(-1e300, 1e300, 0));
  dc.EndPolyline();
  // Clip rectangle (-16383, -16383, 32766, 32766): entry and exit points, corners, nothing beyond.
  EXPECT_EQ(Dump(dc),
            "50 52(8000,8383) 52(32383,32766) 52(32766,32766) 52(16383,32766) 52(-16382,0) 52(-16382,-16382) 51");
}

TEST(DrawingContextRecords, PointMarksInsideTheClipRectangleOnly) {
  CD3toD2 dc;
  Identity(dc);  // clip rectangle (-100, -100, 200, 200)
  dc.PointMarkAt(-100, -100, 2);  // left and top edges: recorded
  dc.PointMarkAt(200, 50, 2);     // right edge: not recorded
  dc.PointMarkAt(50, 200, 2);     // bottom edge: not recorded
  dc.PointMarkAt(199, 199, 3);
  dc.PointMark(CVect3D(10.9, 89.2, 0), 40);   // device (10.9, 10.8), truncated
  dc.PointMark(CVect3D(1e9, 50, 0), 40);      // clamped beyond the clip rectangle
  EXPECT_EQ(Dump(dc), "30(-100,-100)k2 30(199,199)k3 30(10,10)k40");
}

TEST(DrawingContextRecords, CurvesContinueThePolyline) {
  CD3toD2 dc;
  Identity(dc);
  const CVect4D straight[4] = {CVect4D(0, 0, 0, 1), CVect4D(10, 10, 0, 1), CVect4D(20, 20, 0, 1),
                               CVect4D(30, 30, 0, 1)};
  dc.BeginPolyline();
  dc.LineTo(straight[0].GetPoint3D());
  dc.BezierTo(straight, 4);
  dc.EndPolyline();
  EXPECT_EQ(Dump(dc), "50 52(0,100) 52(30,70) 51");

  // A full circle (start equal to end) of radius 40: closed, every point on the circle.
  CD3toD2 circle;
  Identity(circle);
  circle.BeginPolyline();
  circle.LineTo(CVect3D(90, 50, 0));
  circle.ArcCCW(CVect3D(90, 50, 0), CVect3D(90, 50, 0), CVect3D(50, 50, 0));
  circle.EndPolyline();
  BufDisk* s = circle.GetStore();
  int points = 0;
  DisplayListRecord* last = nullptr;
  for (auto* r = static_cast<DisplayListRecord*>(s->First()); r; r = static_cast<DisplayListRecord*>(s->Next())) {
    if (r->code != kDlPolylinePoint) continue;
    ++points;
    EXPECT_NEAR(std::hypot(r->pt.x - 50, r->pt.y - 50), 40, 0.75);
    last = r;
  }
  EXPECT_GE(points, 16);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->pt.x, 90);
  EXPECT_EQ(last->pt.y, 50);
}

// A symbol placed by a matrix: lines and curves go through the modelling matrix until reset.
TEST(DrawingContextRecords, ModellingMatrixAppliesToLinesAndCurves) {
  CD3toD2 dc;
  Identity(dc);
  CMat4x4 t;
  t.SetTranslation(10, -20, 0);
  dc.ComposeTransform(t);
  const CVect4D quad[3] = {CVect4D(0, 50, 0, 1), CVect4D(0, 50, 0, 1), CVect4D(30, 50, 0, 1)};
  dc.BeginPolyline();
  dc.LineTo(CVect3D(0, 50, 0));
  dc.BezierTo(quad, 3);
  dc.EndPolyline();
  dc.ResetTransform();
  dc.BeginPolyline();
  dc.LineTo(CVect3D(0, 50, 0));
  dc.EndPolyline();
  EXPECT_EQ(Dump(dc), "50 52(10,70) 52(40,70) 51 50 52(0,50) 52(1,51) 51");
}

TEST(DrawingContextRecords, NearestParameterInDevicePixels) {
  CD3toD2 dc;
  Identity(dc);
  const CVect4D a(10, 90, 0, 1), b[1] = {CVect4D(90, 90, 0, 1)};  // device y 10
  EXPECT_DOUBLE_EQ(dc.NearestCurveParameter(a, b, 1, CVect2D(30, 50)), 0.25);
  EXPECT_EQ(dc.NearestCurveParameter(a, b, 1, CVect2D(300, 10)), 1.0);
}

// A filled shape much larger than the view, clipped: inside the viewport it colours exactly the
// pixels of the same shape recorded whole. Edges run along the axes or at 45 degrees through whole
// pixels, so that the clipped vertices need no rounding.
TEST(DrawingContextRecords, ClippedFilledShapeFillsLikeTheWholeShape) {
  const std::vector<std::vector<POINT>> shapes = {
      {{-100, 10}, {20, 10}, {20, -100}, {40, -100}, {40, 100}, {-100, 100}},
      {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}, {8, 8}, {24, 8}, {16, 28}, {8, 8}, {-500, 500}},
      {{16, -60}, {92, 16}, {16, 92}, {-60, 16}},
      {{5, 5}, {80, 5}, {5, 80}},
      {{-300, 10}, {300, 10}, {300, 20}, {10, 20}, {10, -300}, {20, -300}, {20, 300}, {-300, 300}},
  };
  for (size_t k = 0; k < shapes.size(); ++k) {
    SCOPED_TRACE(k);
    auto paint = [&](bool clipped) {
      return PaintFilled([&](CD3toD2& dc) {
        if (clipped) {
          dc.BeginPolyline();
          for (const POINT& p : shapes[k]) dc.ClipLineTo(p.x, p.y);
          dc.ClipLineTo(shapes[k][0].x, shapes[k][0].y);
          dc.EndPolyline();
        } else {
          dc.PolylineStart();
          for (const POINT& p : shapes[k]) dc.PolylinePoint(p.x, p.y);
          dc.PolylinePoint(shapes[k][0].x, shapes[k][0].y);
          dc.PolylineEnd();
        }
      });
    };
    const QImage whole = paint(false), clipped = paint(true);
    EXPECT_GT(CountColour(whole, kBlue), 0);
    EXPECT_EQ(CountDifferent(whole, clipped), 0);
  }
}

// A filled circle drawn as three arcs, played back: the disc's pixels and nothing around it.
TEST(DrawingContextRecords, FilledCircleFromArcs) {
  const QImage img = PaintFilled([](CD3toD2& dc) {
    const CVect3D start(26, 16, 0), centre(16, 16, 0);
    dc.BeginPolyline();
    dc.LineTo(start);
    dc.ArcCW(start, start, centre);
    dc.EndPolyline();
  });
  const int blue = CountColour(img, kBlue);
  EXPECT_NEAR(blue, 3.14159 * 100, 2 * 3.14159 * 10);
  EXPECT_EQ(PixelAt(img, 16, 16), kBlue);
  EXPECT_EQ(PixelAt(img, 16, 4), kWhite);
  EXPECT_EQ(PixelAt(img, 28, 16), kWhite);
  EXPECT_EQ(PixelAt(img, 5, 5), kWhite);
  // Round: every row of the disc is about as wide as the circle there.
  for (int y = 8; y <= 24; ++y) {
    int w = 0;
    for (int x = 0; x < 32; ++x) w += PixelAt(img, x, y) == kBlue;
    const double dy = y + 0.5 - 16;
    EXPECT_NEAR(w, 2 * std::sqrt(100 - dy * dy), 2.5) << "row " << y;
  }
}

}  // namespace
