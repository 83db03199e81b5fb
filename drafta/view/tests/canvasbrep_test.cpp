// Canvas drawing of surfaces and B-rep solids: the iso-curve grid by density, the edited surface
// with its pickable poles and dotted net, the edited solid's edges by topology, vertices and the
// parameter directions of a single face.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "canvasdrawtest.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "view/drawobject.h"
#include "geomclasses/brepedgecurve.h"
#include "geomclasses/bsplines.h"

namespace {

int CountCode(CDisplayList& list, int code) {
  const std::vector<int> codes = Codes(list);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// The plane 5..35 by 5..25 at z 0 as a surface object, its poles a 3 x 2 net (u along x).
std::unique_ptr<CSurface> Plane() {
  auto s = std::make_unique<CSurface>();
  const CVect4D net[] = {{5, 5, 0, 1}, {20, 5, 0, 1}, {35, 5, 0, 1}, {5, 25, 0, 1}, {20, 25, 0, 1}, {35, 25, 0, 1}};
  const double knotsU[] = {0, 0, 0, 1, 1, 1};
  const double knotsV[] = {0, 0, 1, 1};
  s->Set(2, 1, 0, 0, 3, 2, net, knotsU, knotsV);
  s->RefreshBox();
  return s;
}

// The lines of the plane's iso-curve grid at density n.
std::vector<DevSegment> Grid(const TestCanvas& t, int n) {
  std::vector<DevSegment> out;
  for (int i = 0; i < n; ++i) {
    const double f = n > 1 ? double(i) / (n - 1) : 0.0;
    out.push_back(t.MapSegment(5 + 30 * f, 5, 5 + 30 * f, 25));
    out.push_back(t.MapSegment(5, 5 + 20 * f, 35, 5 + 20 * f));
  }
  return out;
}

// Each density draws that many iso-curves per direction, the borders among them; the picture
// holds the grid and nothing else.
TEST(CanvasSurface, IsoCurveGridByDensity) {
  std::unique_ptr<CSurface> plane = Plane();
  const struct {
    int density, polylines;
  } cases[] = {{5, 10}, {10, 20}, {2, 4}, {1, 2}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.density);
    TestCanvas t(400, 300, 0, 0, 40, 30);
    t.prefs.CoulNeutre = kRed;
    t.prefs.PasSurface = c.density;
    t.Begin();
    DrawSurface(t.state, plane.get(), 1);
    t.End();
    EXPECT_EQ(CountCode(t.dc, kDlPolylineStart), c.polylines);
    const std::vector<DevSegment> grid = Grid(t, std::max(c.density, 0));
    EXPECT_EQ(MissedSamples(t.image, kRed, grid), 0);
    EXPECT_EQ(StrayPixels(t.image, kRed, grid), 0);
    const std::vector<int> codes = Codes(t.dc);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), kDlBeginObject);
    EXPECT_EQ(codes.back(), kDlEndObject);
  }
}

TEST(CanvasSurface, RecordingFlagAndVisibility) {
  std::unique_ptr<CSurface> plane = Plane();
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.PasSurface = 3;
  DrawSurface(t.state, plane.get(), 0);
  EXPECT_EQ(CountCode(t.dc, kDlBeginObject), 0);
  EXPECT_EQ(CountCode(t.dc, kDlPolylineStart), 6);
  // Recorded, its iso-curves pick the surface.
  t.dc.Clear();
  DrawSurface(t.state, plane.get(), 1);
  CObDrafta* onLine = nullptr;
  const DevPoint middle = t.Map(20, 12);
  t.dc.PickObjectOnLines(POINT{int(middle.x), int(middle.y)}, &onLine);
  EXPECT_EQ(onLine, plane.get());
  TestCanvas away(400, 300, 100, 100, 140, 130);
  DrawSurface(away.state, plane.get(), 1);
  EXPECT_TRUE(Codes(away.dc).empty());
  // A surface without a net has an empty box: nothing.
  CSurface empty;
  empty.RefreshBox();
  TestCanvas e(400, 300, 0, 0, 40, 30);
  DrawSurface(e.state, &empty, 1);
  EXPECT_TRUE(Codes(e.dc).empty());
}

// The edited surface: its grid, its first iso-curves in the snap colour 1 and 3 wide, each pole
// recorded inside the surface and pickable on its own, the control net dotted.
TEST(CanvasSurface, EditedSurfaceShowsItsPolesAndNet) {
  std::unique_ptr<CSurface> plane = Plane();
  CDraftaDoc doc;
  doc.SetMode(kModePoints);
  doc.SetEditedCurve(plane.get());
  ASSERT_EQ(doc.GetEditedCurve(), plane.get());
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.state.document = &doc;
  t.prefs.PasSurface = 2;
  t.prefs.CoulNeutre = kRed;
  t.prefs.CoulAccrochage = kBlue;
  t.Begin(1);
  DrawSurface(t.state, plane.get(), 0);  // the edited surface records whatever the flag
  t.End();
  const std::vector<DisplayListRecord> records = Records(t.dc);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().code, kDlBeginObject);
  EXPECT_EQ(records.front().object, plane.get());
  int poles = 0, marks = 0;
  std::vector<int> snapWidths;
  int width = -1;
  for (const DisplayListRecord& r : records) {
    poles += r.code == kDlBeginObject && r.object != plane.get();
    marks += r.code == kDlPointMark && r.kind == 11;
    if (r.code == kDlPenWidth) width = r.value;
    if (r.code == kDlPenColor && COLORREF(r.value) == kBlue) snapWidths.push_back(width);
  }
  EXPECT_EQ(poles, 6);
  EXPECT_EQ(marks, 6);
  EXPECT_EQ(snapWidths, (std::vector<int>{1, 3}));
  // Every pole is picked at its own mark.
  const CBSplineS& net = *plane->GetSurface();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const CVect4D& pole = net.GetControlPoint(i, j);
      const DevPoint at = t.Map(pole.x, pole.y);
      CObDrafta* picked = nullptr;
      t.dc.PickObjectAtPoint(POINT{int(at.x), int(at.y)}, &picked);
      EXPECT_EQ(picked, reinterpret_cast<CObDrafta*>(const_cast<CVect4D*>(&pole))) << i << "," << j;
    }
  // The first iso-curves (u = 0 along the left side, v = 0 along the bottom) in the snap colour.
  EXPECT_EQ(MissedSamples(t.image, kBlue, {t.MapSegment(5, 6, 5, 24), t.MapSegment(6, 5, 34, 5)}, 2.0), 0);
  // The net's middle column, dotted, in the neutral colour.
  EXPECT_EQ(MissedSamples(t.image, kRed, {t.MapSegment(20, 6, 20, 24)}, 2.5), 0);
  doc.SetEditedCurve(nullptr);
}

// The box 5..35 by 5..25 by 0..1 and the single flat face on the same rectangle.
std::unique_ptr<CObBrep> Box() {
  CObBrep* made = nullptr;
  EXPECT_EQ(BrepCreateBox(GxVector3(5, 25, 0), GxVector3(35, 5, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 1, &made),
            1);
  made->UpdateBox();
  return std::unique_ptr<CObBrep>(made);
}
std::unique_ptr<CObBrep> Face() {
  CObBrep* made = nullptr;
  EXPECT_EQ(BrepCreateBilinearSurface(GxVector3(5, 5, 0), GxVector3(35, 5, 0), GxVector3(5, 25, 0),
                                      GxVector3(35, 25, 0), &made),
            1);
  made->UpdateBox();
  return std::unique_ptr<CObBrep>(made);
}

// The edges of a closed box are shared by two faces and drawn blue, those of a single face are
// free boundaries drawn red; the vertices are yellow discs; a single face shows its two
// parameter directions in red, 6 and 3 pixels wide.
TEST(CanvasBrep, EditedSolidEdgesByTopologyVerticesAndDirections) {
  const struct {
    const char* name;
    std::unique_ptr<CObBrep> solid;
    COLORREF edge;
    int vertices;
    std::vector<int> directionWidths;
  } cases[] = {
      {"box", Box(), RGB(0, 0, 255), 8, {}},
      {"face", Face(), RGB(255, 0, 0), 4, {6, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas t(400, 300, 0, 0, 40, 30);
    t.prefs.PasSurface = 3;
    t.prefs.VisuSens = 1;
    t.prefs.CoulNeutre = kGreen;
    t.Begin(1);
    DrawEditedBrep(t.state, c.solid.get());
    t.End();
    const std::vector<DisplayListRecord> records = Records(t.dc);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().object, c.solid.get());
    EXPECT_EQ(records.back().code, kDlEndObject);
    // Pens of the edges (width 1) and of the directions (red, wider).
    int width = 0, edgePens = 0, discs = 0;
    COLORREF pen = 0;
    std::vector<int> directions;
    for (const DisplayListRecord& r : records) {
      if (r.code == kDlPenWidth) width = r.value;
      if (r.code == kDlPenColor) {
        pen = COLORREF(r.value);
        if (width == 1) {
          EXPECT_EQ(pen, c.edge);
          ++edgePens;
        }
        if (width > 1) {
          EXPECT_EQ(pen, RGB(255, 0, 0));
          directions.push_back(width);
        }
      }
      if (r.code == kDlPointMark && r.kind == 31) {
        EXPECT_EQ(pen, RGB(255, 255, 0));
        ++discs;
      }
    }
    EXPECT_EQ(edgePens, c.vertices == 8 ? 12 : 4);
    EXPECT_EQ(discs, c.vertices);
    EXPECT_EQ(directions, c.directionWidths);
    // Played at once, each edge in its own pen: the outline in the edge colour, partly covered
    // by the dotted control polygons, the control points and the vertices drawn after it.
    const std::vector<DevSegment> outline = Loop({t.Map(5, 5), t.Map(35, 5), t.Map(35, 25), t.Map(5, 25)});
    if (c.vertices == 8) {
      EXPECT_EQ(MissedSamples(t.image, c.edge, outline, 6.0), 0);
      EXPECT_EQ(StrayPixels(t.image, c.edge, outline), 0);
    }
    // The iso-curves through the middle in the neutral colour, dotted control polygons included.
    EXPECT_EQ(MissedSamples(t.image, kGreen, {t.MapSegment(20, 6, 20, 24), t.MapSegment(6, 15, 34, 15)}, 2.5), 0);
  }
}

// The control points of every display curve, edges included, as circles (kind 11); the solid's
// own colour without orientation colouring; nothing outside the view.
TEST(CanvasBrep, EditedSolidControlPointsColourAndVisibility) {
  std::unique_ptr<CObBrep> box = Box();
  box->SetColor(kBlue);
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.PasSurface = 4;
  t.prefs.VisuSens = 0;
  DrawEditedBrep(t.state, box.get());
  int circles = 0;
  for (const DisplayListRecord& r : Records(t.dc)) circles += r.code == kDlPointMark && r.kind == 11;
  int poles = 0;
  for (const CBrepEdgeCurve* c : box->GetDisplayCurves()) poles += c->GetPoleCount();
  EXPECT_EQ(box->GetDisplayCurves().size(), 12u + 6 * 4);
  EXPECT_EQ(circles, poles);
  const std::vector<DisplayListRecord> records = Records(t.dc);
  const auto firstPen = std::find_if(records.begin(), records.end(),
                                     [](const DisplayListRecord& r) { return r.code == kDlPenColor; });
  ASSERT_NE(firstPen, records.end());
  EXPECT_EQ(COLORREF(firstPen->value), kBlue);

  TestCanvas away(400, 300, 100, 100, 140, 130);
  DrawEditedBrep(away.state, box.get());
  EXPECT_TRUE(Codes(away.dc).empty());
}

// Thumbnails and printouts draw surfaces by the same grid, none below two per direction.
TEST(CanvasSurface, ObjectDrawingSharesTheGrid) {
  std::unique_ptr<CSurface> plane = Plane();
  for (int density : {1, 4}) {
    SCOPED_TRACE(density);
    TestCanvas t(400, 300, 0, 0, 40, 30);
    t.prefs.PasSurface = density;
    t.prefs.CoulNeutre = kRed;
    t.Begin();
    DrawObject(plane.get(), t.dc, t.prefs);
    t.End();
    const std::vector<DevSegment> grid = Grid(t, density >= 2 ? density : 0);
    EXPECT_EQ(CountCode(t.dc, kDlPolylineStart), int(grid.size()));
    EXPECT_EQ(MissedSamples(t.image, kRed, grid), 0);
    EXPECT_EQ(StrayPixels(t.image, kRed, grid), 0);
  }
}

}  // namespace
