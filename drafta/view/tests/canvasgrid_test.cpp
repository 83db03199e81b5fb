// Canvas drawing of the grid, the guide marks and the material: records by view, thinning, and
// pictures compared with the nodes, lines and rectangles computed from the objects, before and
// after a zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "canvasdrawtest.h"
#include "objects/grille.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/tests/shelltestroot.h"

namespace {

int CountCode(CDisplayList& list, int code) {
  const std::vector<int> codes = Codes(list);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// The grid's nodes recorded in a view over a square window.
int GridMarks(double step, double halfSpan, int mode) {
  CD3toD2 dc;
  dc.SetViewport({0, 0}, {100, 100});
  dc.SetViewDirection(mode);
  dc.SetWorldWindow(-halfSpan, -halfSpan, halfSpan, halfSpan, 1);
  CPrefDraftaView prefs;
  prefs.GrilleType = 50;
  CanvasDrawState s;
  s.dc = &dc;
  s.prefs = &prefs;
  CGrille grid;
  grid.SetSteps(step, step, step);
  grid.SetVisible(1);
  DrawGrid(s, &grid, 1);
  return CountCode(dc, kDlPointMark);
}

TEST(CanvasGrid, ThinsToAboutHundredNodesPerAxisAndOnlyInAxisViews) {
  struct Case {
    double step, halfSpan;
    int mode, marks;
  };
  const Case cases[] = {
      // 10.002 units widened, every 101st node: 100 per axis.
      {0.001, 5.0, 1, 100 * 100},
      // 98 units widened to 100: 100 per axis from above, none from the front or the side.
      {1.0, 49.0, 1, 100 * 100},
      {1.0, 49.0, 2, 0},
      {1.0, 49.0, 3, 0},
      // A few nodes show from the front and the side as well.
      {1.0, 4.0, 2, 10 * 10},
      {1.0, 4.0, 3, 10 * 10},
      // Rotated views draw no grid.
      {1.0, 4.0, 4, 0},
      {1.0, 4.0, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridMarks(c.step, c.halfSpan, c.mode), c.marks) << c.step << " " << c.halfSpan << " mode " << c.mode;
}

TEST(CanvasGrid, HiddenGridRecordsOnlyItsBeginAndEnd) {
  TestCanvas t(100, 100, 0, 0, 10, 10);
  CGrille grid;
  grid.SetVisible(0);
  DrawGrid(t.state, &grid, 1);
  EXPECT_EQ(Codes(t.dc), (std::vector<int>{kDlBeginObject, kDlEndObject}));
}

// Every node of the grid in the picture is drawn, one pixel each, and nothing else; the nodes
// stay on the grid when the window does not start on a node, also after zooming.
TEST(CanvasGrid, PictureShowsTheNodesBeforeAndAfterZoom) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.GrilleType = 50;
  t.prefs.GrilleCouleur = kRed;
  CGrille grid;
  grid.SetOrigin(0.3, 0.2, 0.0);
  grid.SetSteps(2.0, 2.5, 1.0);
  grid.SetVisible(1);
  auto check = [&](const char* when) {
    // Played at once: in a deferred playback marks show with the next shape end only.
    t.Begin(1);
    DrawGrid(t.state, &grid, 1);
    t.End();
    std::vector<DevPoint> nodes;
    std::vector<DevSegment> dots;
    for (int j = -20; j <= 20; ++j)
      for (int i = -20; i <= 30; ++i) {
        const DevPoint p = t.Map(0.3 + 2.0 * i, 0.2 + 2.5 * j);
        nodes.push_back(p);
        dots.push_back({p, p});
      }
    EXPECT_EQ(StrayPixels(t.image, kRed, {}, nodes, 1.0), 0) << when;
    EXPECT_EQ(MissedSamples(t.image, kRed, dots, 1.0), 0) << when;
    EXPECT_GE(CountColour(t.image, kRed), 60) << when;
  };
  check("fitted");
  t.Zoom(10.1, 5.3, 30.1, 20.3);
  check("zoomed in");
}

// A step read as negative from a hand-edited profile gives the same nodes as its size; a step
// that is not a number draws nothing; a window far from the origin, where adding a step no longer
// changes a coordinate, still ends.
TEST(CanvasGrid, NegativeNonFiniteAndFarStepsNeverHang) {
  ShellTestRoot root;
  root.write("CONFIG/DRAFTA.INI", "[Grille]\nPX=-2\nPY=-2.5\nPZ=-1\nVisible=1\n");
  CGrille negative;
  double sx = 0, sy = 0, sz = 0;
  negative.GetSteps(sx, sy, sz);
  ASSERT_EQ(sx, -2.0);
  ASSERT_TRUE(negative.IsVisible());
  CGrille positive;
  positive.SetSteps(2.0, 2.5, 1.0);
  positive.SetVisible(1);

  TestCanvas a(200, 150, 0, 0, 40, 30), b(200, 150, 0, 0, 40, 30);
  a.prefs.GrilleType = b.prefs.GrilleType = 50;
  DrawGrid(a.state, &negative, 1);
  DrawGrid(b.state, &positive, 1);
  EXPECT_GT(CountCode(a.dc, kDlPointMark), 100);
  EXPECT_EQ(Dump(a.dc), Dump(b.dc));

  root.write("CONFIG/DRAFTA.INI", "[Grille]\nPX=nan\nPY=1\nPZ=1\nVisible=1\n");
  CGrille notANumber;
  notANumber.SetVisible(1);
  TestCanvas c(200, 150, 0, 0, 40, 30);
  DrawGrid(c.state, &notANumber, 1);
  EXPECT_EQ(CountCode(c.dc, kDlPointMark), 0);

  // 1e17 + 1 == 1e17: a loop that adds the step to the coordinate would never end here.
  TestCanvas far(200, 150, 1e17, 1e17, 1e17 + 4096, 1e17 + 3072);
  CGrille unit;
  unit.SetSteps(1.0, 1.0, 1.0);
  unit.SetVisible(1);
  DrawGrid(far.state, &unit, 1);
  EXPECT_LE(CountCode(far.dc, kDlPointMark), 1000 * 1000);
}

CRepere* AddGuide(CPlanRepere& guides, int kind, double value, CVect3D anchor = CVect3D()) {
  auto* g = new CRepere;
  g->SetGuide(kind, value, anchor);
  guides.AddChild(g);
  return g;
}

TEST(CanvasGuides, EachKindIsDrawnOnlyInTheViewsThatSeeItEdgeOn) {
  // Shapes per guide kind in view modes 1 to 5.
  const int expected[4][5] = {{1, 0, 1, 0, 0}, {1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}, {1, 0, 1, 0, 0}};
  for (int kind = 0; kind < 4; ++kind)
    for (int mode = 1; mode <= 5; ++mode) {
      CD3toD2 dc;
      dc.SetViewport({0, 0}, {100, 100});
      dc.SetViewDirection(mode);
      dc.SetWorldWindow(-1, -1, 1, 1, 1);
      CPrefDraftaView prefs;
      CanvasDrawState s;
      s.dc = &dc;
      s.prefs = &prefs;
      CPlanRepere guides;
      AddGuide(guides, kind, 0.25);
      DrawGuides(s, &guides, 1);
      EXPECT_EQ(CountCode(dc, kDlShapeOutline), expected[kind][mode - 1]) << "kind " << kind << " mode " << mode;
      EXPECT_EQ(CountCode(dc, kDlPointMark), kind == 3 ? expected[kind][mode - 1] : 0);
    }
}

TEST(CanvasGuides, PictureShowsDottedLinesAndTheAnchorMark) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.RepereCouleur = kBlue;
  CPlanRepere guides;
  AddGuide(guides, kGuideHorizontal, 12.0);
  AddGuide(guides, kGuideVertical, 7.0);
  AddGuide(guides, kGuideInclined, std::atan2(1.0, 2.0), CVect3D(20, 10, 0));
  auto check = [&](const char* when) {
    t.Begin();
    DrawGuides(t.state, &guides, 1);
    t.End();
    const std::vector<DevSegment> lines = {t.MapSegment(-1e3, 12, 1e3, 12), t.MapSegment(7, -1e3, 7, 1e3),
                                           t.MapSegment(20 - 2e3, 10 - 1e3, 20 + 2e3, 10 + 1e3)};
    const DevPoint anchor = t.Map(20, 10);
    // The anchor's filled disc reaches 5 pixels out.
    EXPECT_EQ(StrayPixels(t.image, kBlue, lines, {anchor}, 6.0), 0) << when;
    EXPECT_EQ(StrayPixels(t.image, kBlue, lines, {}, 1.5) > 0, true) << when;  // the disc
    // Dotted: a pixel every other one, so within two pixels of every sample.
    EXPECT_EQ(MissedSamples(t.image, kBlue, lines, 2.0), 0) << when;
  };
  check("fitted");
  t.Zoom(5, 5, 25, 20);
  check("zoomed in");
}

// The material from above: its outline, and the four side margins as dotted lines inside it
// (the depth margins are seen face-on and left out); each margin rectangle is closed.
TEST(CanvasMaterial, BoxAndMarginsFromAboveBeforeAndAfterZoom) {
  TestCanvas t(400, 300, -2, -2, 38, 28);
  t.prefs.SupportVisible = 1;
  t.prefs.SupportCouleurBord = kRed;
  t.prefs.SupportCouleurMarge = kBlue;
  CSupport m;
  m.SetDimensions(0, 0, 0, 30, 20, 2);
  m.SetMarginsX(3, 4);
  m.SetMarginsY(2, 5);
  m.SetMarginsZ(0.5, 0.5);
  auto check = [&](const char* when) {
    t.Begin();
    DrawMaterial(t.state, &m, 1);
    t.End();
    const auto edges = Loop({t.Map(0, 0), t.Map(30, 0), t.Map(30, 20), t.Map(0, 20)});
    const std::vector<DevSegment> margins = {t.MapSegment(3, 2, 3, 15), t.MapSegment(26, 2, 26, 15),
                                             t.MapSegment(3, 2, 26, 2), t.MapSegment(3, 15, 26, 15)};
    EXPECT_EQ(StrayPixels(t.image, kRed, edges), 0) << when;
    EXPECT_EQ(MissedSamples(t.image, kRed, edges), 0) << when;
    EXPECT_EQ(StrayPixels(t.image, kBlue, margins), 0) << when;
    EXPECT_EQ(MissedSamples(t.image, kBlue, margins, 2.0), 0) << when;
  };
  check("fitted");
  t.Zoom(-1, -1, 19, 14);
  check("zoomed in");

  // Two shapes: the box (2 rectangles, 4 edges) and the margins (4 rectangles of 5 points).
  TestCanvas r(400, 300, -2, -2, 38, 28);
  r.prefs.SupportVisible = 1;
  DrawMaterial(r.state, &m, 1);
  EXPECT_EQ(CountCode(r.dc, kDlShapeOutline), 2);
  EXPECT_EQ(CountCode(r.dc, kDlPolylineStart), 6 + 4);
}

TEST(CanvasMaterial, MarginsByViewAndVisibility) {
  CSupport m;
  m.SetDimensions(0, 0, 0, 30, 20, 2);
  struct Case {
    double left, right, bottom, top, upper, lower;
    int mode, rectangles;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 1, 0},      // no margin: the box alone
      {1, 0, 0, 0, 0.5, 0, 1, 1},    // depth margins left out from above
      {1, 1, 1, 1, 0.5, 0.5, 1, 4},  //
      {1, 1, 1, 1, 0.5, 0.5, 2, 4},  // bottom and top left out from the front
      {1, 1, 1, 1, 0.5, 0.5, 3, 4},  // left and right left out from the side
      {1, 1, 1, 1, 0.5, 0.5, 4, 6},  // all six in a rotated view
  };
  for (const Case& c : cases) {
    m.SetMarginsX(c.left, c.right);
    m.SetMarginsY(c.bottom, c.top);
    m.SetMarginsZ(c.upper, c.lower);
    CD3toD2 dc;
    dc.SetViewport({0, 0}, {100, 100});
    dc.SetViewDirection(c.mode);
    dc.SetWorldWindow(-40, -40, 40, 40, 1);
    DrawMaterialGeometry(dc, m, 1, kRed, kBlue);
    // The box's 6 polylines, then one per margin rectangle, each closed (5 points, last = first).
    EXPECT_EQ(CountCode(dc, kDlPolylineStart), 6 + c.rectangles) << "mode " << c.mode;
  }
  // Not visible: pen and brush only.
  CD3toD2 dc;
  DrawMaterialGeometry(dc, m, 0, kRed, kBlue);
  EXPECT_EQ(Codes(dc), (std::vector<int>{kDlPenStyle, kDlPenWidth, kDlPenColor, kDlBrushStyle, kDlBrushHatch,
                                         kDlBrushColor}));
}

}  // namespace
