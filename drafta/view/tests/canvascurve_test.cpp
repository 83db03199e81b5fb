// Canvas drawing of curves and contours: the records that make curves, contours and control
// points pickable, fills and outlines, orientation colours, start and end marks, the edited curve
// with its control polygon, the glyph callback; pictures against the geometry.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>
#include <memory>

#include "canvascurvetest.h"
#include "curves/contour.h"
#include "curves/courbe.h"

namespace {

constexpr COLORREF kPen = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 200, 200);

// A curve with the pen and solid brush above, built by the function and brought up to date.
template <class Build>
std::unique_ptr<CCourbe> MakeCurve(Build build) {
  auto c = std::make_unique<CCourbe>();
  c->SetLineAttributes(PS_SOLID, 0, int(kPen));
  c->SetFillAttributes(BS_SOLID, 0, int(kFill));
  build(*c);
  c->RefreshBox();
  return c;
}

// A closed polygon through the points, counter-clockwise when given so.
std::unique_ptr<CCourbe> Polygon(std::initializer_list<CVect3D> pts, bool close = true) {
  return MakeCurve([&](CCourbe& c) {
    bool first = true;
    for (const CVect3D& p : pts) {
      if (first)
        c.MoveTo(p);
      else
        c.LineTo(p, 1);
      first = false;
    }
    if (close) {
      c.LineTo(*pts.begin(), 1);
      c.ClosePath();
    }
  });
}

void NameCurve(CanvasScene& s, CCourbe& c, const char* name) {
  s.Name(&c, name);
  for (int i = 0; i < c.GetChildCount(); ++i) {
    CContour* k = c.GetContour(i);
    const std::string kn = std::string(name) + "c" + std::to_string(i);
    s.Name(k, kn);
    s.Name(k->GetStartPoint(), kn + "s");
    for (int j = 0; j < k->GetNbControlPoints(); ++j) s.Name(k->GetControlPoint(j), kn + "p" + std::to_string(j));
  }
}

}  // namespace

TEST(CanvasCurve, RecordsMakeCurveContoursAndPointsPickable) {
  CanvasScene s;
  auto c = Polygon({{20, 20, 0}, {80, 20, 0}, {80, 80, 0}});
  NameCurve(s, *c, "A");
  DrawCurve(s.target, c.get(), 1);
  // A closed triangle: three segments ending at control points 0, 1, 2; the last is the start
  // point itself (stored once), recorded first as the start.
  EXPECT_EQ(s.Dump({1, 2, 3, 30, 40, 41, 42, 50, 51}),
            "1A 40 1Ac0 50 1Ac0p2 3Ac0p2 30k51 2Ac0p2 "
            "1Ac0p0 3Ac0p0 30k51 2Ac0p0 1Ac0p1 3Ac0p1 30k51 2Ac0p1 1Ac0p2 3Ac0p2 30k51 2Ac0p2 "
            "51 3Ac0 2Ac0 42 3A 2A");
  // Recording off: only the drawing records.
  CanvasScene t;
  DrawCurve(t.target, c.get(), 0);
  EXPECT_EQ(t.Count(kDlBeginObject) + t.Count(kDlEndObject) + t.Count(kDlGroupMark), 0);
  EXPECT_EQ(t.Count(kDlPointMark), 4);
}

TEST(CanvasCurve, OutsideTheWindowNothingIsRecorded) {
  CanvasScene s;
  auto c = Polygon({{2000, 2000, 0}, {2100, 2000, 0}, {2100, 2100, 0}});
  DrawCurve(s.target, c.get(), 1);
  EXPECT_EQ(s.Dump(), "");
}

TEST(CanvasCurve, OneOpenContourMakesTheWholeCurveAnOutline) {
  auto closed = Polygon({{20, 20, 0}, {80, 20, 0}, {80, 80, 0}});
  auto mixed = Polygon({{20, 20, 0}, {80, 20, 0}, {80, 80, 0}});
  mixed->MoveTo(CVect3D(100, 100, 0));
  mixed->LineTo(CVect3D(150, 100, 0), 1);
  mixed->RefreshBox();
  CanvasScene a, b;
  DrawCurve(a.target, closed.get(), 1);
  DrawCurve(b.target, mixed.get(), 1);
  EXPECT_EQ(a.Count(kDlShapeFilled), 1);
  EXPECT_EQ(a.Count(kDlShapeOutline), 0);
  EXPECT_EQ(b.Count(kDlShapeFilled), 0);
  EXPECT_EQ(b.Count(kDlShapeOutline), 1);
}

TEST(CanvasCurve, StartAndEndMarksFollowThePreferences) {
  struct {
    const char* what;
    int startPref, endPref;
    std::vector<int> kinds;
  } cases[] = {
      {"no marks: all recorded, none drawn", 0, 0, {51, 51, 51}},
      {"start points", 1, 0, {3, 51, 51}},
      {"segment ends: angular squares, tangent circles", 0, 1, {51, 2, 12}},
  };
  for (const auto& k : cases) {
    CanvasScene s;
    s.prefs.VisuPtDep = k.startPref;
    s.prefs.VisuPtEC = k.endPref;
    auto c = MakeCurve([](CCourbe& c) {
      c.MoveTo(CVect3D(10, 10, 0));
      c.LineTo(CVect3D(50, 10, 0), 1);
      c.LineTo(CVect3D(90, 50, 0), 1 | 2);
    });
    DrawCurve(s.target, c.get(), 1);
    EXPECT_EQ(s.MarkKinds(), k.kinds) << k.what;
  }
  // A lone point (an open contour of one point) and a closed contour of two points (a point and
  // its repeated start) always show their start.
  CanvasScene s;
  auto lone = MakeCurve([](CCourbe& c) { c.MoveTo(CVect3D(30, 30, 0)); });
  DrawCurve(s.target, lone.get(), 1);
  auto pair = MakeCurve([](CCourbe& c) {
    c.MoveTo(CVect3D(50, 50, 0));
    c.LineTo(CVect3D(50, 50, 0), 1);
    c.ClosePath();
  });
  ASSERT_EQ(pair->GetContour(0)->GetNbPoints(), 2);
  ASSERT_TRUE(pair->GetContour(0)->IsClosed());
  DrawCurve(s.target, pair.get(), 1);
  EXPECT_EQ(s.MarkKinds(), (std::vector<int>{3, 3, 51}));
}

TEST(CanvasCurve, AnInvisibleEndMarkStillPicksItsControlPoint) {
  CanvasScene s;
  s.Deferred();
  auto c = MakeCurve([](CCourbe& c) {
    c.MoveTo(CVect3D(10, 10, 0));
    c.LineTo(CVect3D(100, 10, 0), 1);
    c.LineTo(CVect3D(100, 100, 0), 1);
  });
  DrawCurve(s.target, c.get(), 1);
  s.Finish();
  CObDrafta* picked = nullptr;
  // (100, 100) in the world is pixel (100, 100); the mark is the nearest thing to (101, 99).
  ASSERT_TRUE(s.dc.PickObjectAtPoint(POINT{101, 99}, &picked));
  EXPECT_EQ(static_cast<void*>(picked), static_cast<void*>(c->GetContour(0)->GetControlPoint(1)));
  // Nothing drawn there but the line itself: the segment's end is no visible mark.
  EXPECT_EQ(CountColour(s.img, kPen), 90 + 90);
}

TEST(CanvasCurve, OrientationColoursShowWhenDrawnAtOnce) {
  // Counter-clockwise, clockwise and open contours in one curve.
  auto c = Polygon({{10, 10, 0}, {60, 10, 0}, {60, 60, 0}, {10, 60, 0}});
  c->MoveTo(CVect3D(100, 10, 0));
  c->LineTo(CVect3D(100, 60, 0), 1);
  c->LineTo(CVect3D(150, 60, 0), 1);
  c->LineTo(CVect3D(150, 10, 0), 1);
  c->LineTo(CVect3D(100, 10, 0), 1);
  c->ClosePath();
  c->MoveTo(CVect3D(10, 150, 0));
  c->LineTo(CVect3D(190, 150, 0), 1);
  c->RefreshBox();
  ASSERT_EQ(c->GetContour(0)->GetOrientation(), 1);
  ASSERT_EQ(c->GetContour(1)->GetOrientation(), 2);
  ASSERT_EQ(c->GetContour(2)->GetOrientation(), 0);
  CanvasScene on;
  on.prefs.VisuSens = 1;
  on.Immediate();
  DrawCurve(on.target, c.get(), 1);
  EXPECT_EQ(PixelAt(on.img, 35, 190), COLORREF(on.prefs.CoulLevo));
  EXPECT_EQ(PixelAt(on.img, 125, 190), COLORREF(on.prefs.CoulDextro));
  EXPECT_EQ(PixelAt(on.img, 100, 50), COLORREF(on.prefs.CoulOuvert));
  EXPECT_EQ(CountColour(on.img, kPen), 0);
  // Without the preference, or recorded for a later replay, the curve keeps its own pen.
  CanvasScene off;
  off.Immediate();
  DrawCurve(off.target, c.get(), 1);
  EXPECT_EQ(PixelAt(off.img, 35, 190), kPen);
  EXPECT_EQ(CountColour(off.img, COLORREF(off.prefs.CoulLevo)), 0);
  CanvasScene deferred;
  deferred.prefs.VisuSens = 1;
  deferred.dc.SetReplayMode(2);
  DrawCurve(deferred.target, c.get(), 1);
  EXPECT_EQ(deferred.Dump({12}), "12");
}

TEST(CanvasCurve, AFilledCircleMatchesItsGeometry) {
  // A closed circle of radius 60 about (100, 100) from four arcs, filled, played back deferred.
  auto c = MakeCurve([](CCourbe& c) {
    c.MoveTo(CVect3D(160, 100, 0));
    c.ArcTTo(CVect3D(160, 100, 0), CVect3D(100, 100, 0), 1);
    c.ClosePath();
  });
  CanvasScene s;
  s.Deferred();
  DrawCurve(s.target, c.get(), 1);
  s.Finish();
  QImage ref = Reference(200, 200);
  {
    QPainter p(&ref);
    p.setPen(ThinPen(kPen));
    p.setBrush(ToQColor(kFill));
    p.drawEllipse(ToPixel(100, 100, 200), 60, 60);
  }
  // Outline within a pixel of the exact circle, the inside filled alike.
  EXPECT_EQ(Mismatch(s.img, ref, kPen, 1), 0);
  EXPECT_LT(std::abs(CountColour(s.img, kFill) - CountColour(ref, kFill)), 2 * 60 * 4);
  EXPECT_EQ(PixelAt(s.img, 100, 100), kFill);
  EXPECT_EQ(PixelAt(s.img, 100, 30), kWhite);
}

TEST(CanvasCurve, TheEditedCurveShowsItsControlPolygonAndMarks) {
  CanvasScene s;
  s.prefs.VisuSens = 0;
  auto c = MakeCurve([](CCourbe& c) {
    c.MoveTo(CVect3D(20, 20, 0));
    c.CurveTo(CVect3D(40, 80, 0), CVect3D(80, 80, 0), CVect3D(100, 20, 0), 1 | 2);
    c.LineTo(CVect3D(150, 20, 0), 1);
  });
  NameCurve(s, *c, "E");
  DrawEditedCurve(s.target, c.get(), 1);
  // First pass: the contour in its orientation colour, each segment its end point's object;
  // second pass: the dotted handles of the cubic (two polylines in one shape), the largest square
  // at the start, circles at the off-curve points, a tangent circle and a square at the ends. The
  // list places each point's records inside its contour's group, after the first pass's.
  EXPECT_EQ(s.Dump({1, 2, 10, 30, 40, 41, 50}),
            "1E 40 1Ec0 10=0 50 1Ec0p2 2Ec0p2 1Ec0p3 2Ec0p3 1Ec0s 30k4 2Ec0s 1Ec0p0 30k11 2Ec0p0 "
            "1Ec0p1 30k11 2Ec0p1 1Ec0p2 30k13 2Ec0p2 1Ec0p3 30k2 2Ec0p3 2Ec0 41 10=2 40 50 50 41 10=0 2E");
  // The open contour's colour throughout.
  s.Immediate();
  s.dc.Clear();
  DrawEditedCurve(s.target, c.get(), 1);
  EXPECT_GT(CountColour(s.img, COLORREF(s.prefs.CoulOuvert)), 100);
  EXPECT_EQ(CountColour(s.img, kPen), 0);
}

TEST(CanvasCurve, TheGlyphCallbackDrawsWithoutRecordsOrMarks) {
  CanvasScene s;
  s.prefs.VisuPtDep = 1;
  s.prefs.VisuPtEC = 1;
  auto c = Polygon({{20, 20, 0}, {80, 20, 0}, {80, 80, 0}});
  CanvasGlyphCallback(c.get(), nullptr, 0, &s.target);
  EXPECT_EQ(s.Dump(), "10=0 11=0 12 20=0 21 22 40 50 51 42");
  // Outside the window: nothing.
  CanvasScene t;
  auto far = Polygon({{2000, 20, 0}, {2080, 20, 0}, {2080, 80, 0}});
  CanvasGlyphCallback(far.get(), nullptr, 0, &t.target);
  EXPECT_EQ(t.Dump(), "");
}
