// Canvas drawing of the document: the recording order of the work plate, layers and the
// current layer, groups and their records, the class dispatch, images, re-editable objects,
// B-rep solids, dials and symbol contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "canvasdrawtest.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "geomclasses/mat4x4.h"
#include "gx/gx.h"
#include "objects/cadran.h"
#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/obbrep.h"
#include "objects/obdraftareedit.h"
#include "objects/pcroutil.h"
#include "objects/planrepere.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"

namespace {

int CountCode(CDisplayList& list, int code) {
  const std::vector<int> codes = Codes(list);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// The objects of the begin records, in order.
std::vector<CObDrafta*> Begun(CDisplayList& list) {
  std::vector<CObDrafta*> out;
  for (const DisplayListRecord& r : Records(list))
    if (r.code == kDlBeginObject) out.push_back(r.object);
  return out;
}

std::vector<DevPoint> Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The box solid over the plan rectangle (x0, y0)-(x1, y1), from z 0 to 1.
std::unique_ptr<CObBrep> BoxSolid(double x0, double y0, double x1, double y1) {
  CObBrep* made = nullptr;
  EXPECT_EQ(BrepCreateBox(GxVector3(x0, y1, 0), GxVector3(x1, y0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 1, &made),
            1);
  if (made) made->UpdateBox();
  return std::unique_ptr<CObBrep>(made);
}


class CanvasDraw : public ::testing::Test {
 protected:
  // A plate with three visible layers, each holding a small curve.
  CCalque* AddLayer(CTravail& plate, double x) {
    auto* layer = new CCalque;
    layer->AddChild(CurveOf({PolygonContour(Square(x, 1, x + 2, 3), true)}, kBlue, kBlue));
    plate.AddChild(layer);
    return layer;
  }
};

TEST_F(CanvasDraw, WorkPlateOrderWithGuidesAndGridBehindOrInFront) {
  CTravail plate;
  CCalque* a = AddLayer(plate, 1);
  CCalque* b = AddLayer(plate, 5);
  CCalque* c = AddLayer(plate, 9);
  plate.RefreshBox();
  CObDrafta* material = plate.GetSupport();
  CObDrafta* guides = plate.GetGuides();
  CObDrafta* grid = plate.GetGrid();
  CObDrafta* paths = reinterpret_cast<CObDrafta*>(plate.GetToolPaths());

  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.state.root = &plate;
  t.state.currentLayer = b;
  t.prefs.RepereDevant = 0;
  t.prefs.GrilleDevant = 0;
  DrawWorkPlate(t.state, &plate);
  const std::vector<CObDrafta*> behind = {&plate, material, guides, grid, a, c, b, paths};
  std::vector<CObDrafta*> got = Begun(t.dc);
  got.erase(std::remove_if(got.begin(), got.end(),
                           [&](CObDrafta* o) {
                             return std::find(behind.begin(), behind.end(), o) == behind.end();
                           }),
            got.end());
  EXPECT_EQ(got, behind);

  t.prefs.RepereDevant = 1;
  t.prefs.GrilleDevant = 1;
  DrawDocumentObject(t.state, &plate);  // clears the list first
  got = Begun(t.dc);
  got.erase(std::remove_if(got.begin(), got.end(),
                           [&](CObDrafta* o) {
                             return std::find(behind.begin(), behind.end(), o) == behind.end();
                           }),
            got.end());
  EXPECT_EQ(got, (std::vector<CObDrafta*>{&plate, material, a, c, b, guides, grid, paths}));
}

TEST_F(CanvasDraw, CurrentLayerIsDrawnHiddenOrAloneOtherHiddenLayersAreNot) {
  CTravail plate;
  CCalque* a = AddLayer(plate, 1);
  CCalque* b = AddLayer(plate, 5);
  CCalque* c = AddLayer(plate, 9);
  plate.RefreshBox();
  a->SetVisible(0);
  b->SetVisible(0);
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.state.currentLayer = b;
  DrawWorkPlate(t.state, &plate);
  std::vector<CObDrafta*> got = Begun(t.dc);
  EXPECT_EQ(std::count(got.begin(), got.end(), a), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), b), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), c), 1);

  t.state.currentLayerOnly = 1;
  DrawWorkPlate(t.state, &plate);
  got = Begun(t.dc);
  EXPECT_EQ(std::count(got.begin(), got.end(), b), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), c), 0);

  // Null plate: nothing at all.
  TestCanvas n(100, 100, 0, 0, 10, 10);
  DrawWorkPlate(n.state, nullptr);
  EXPECT_TRUE(Codes(n.dc).empty());
}

// A curve directly in a layer is drawn as the container of its contours, each recorded on its
// own; a group outside the view keeps its three records and draws nothing.
TEST_F(CanvasDraw, LayerChildrenGoThroughTheGroupRoutine) {
  CCalque layer;
  CCourbe* curve = CurveOf({PolygonContour(Square(1, 1, 3, 3), true), PolygonContour(Square(4, 4, 5, 5), true)},
                           kBlue, kBlue);
  layer.AddChild(curve);
  auto* far = new CZone;
  far->AddChild(CurveOf({PolygonContour(Square(100, 100, 101, 101), true)}, kBlue, kBlue));
  layer.AddChild(far);
  layer.RefreshBox();
  TestCanvas t(400, 300, 0, 0, 40, 30);
  DrawLayer(t.state, &layer, 1);
  // The curve's begin and group records, then each contour's own records inside it.
  const std::vector<CObDrafta*> begun = Begun(t.dc);
  ASSERT_GE(begun.size(), 4u);
  EXPECT_EQ(begun[0], &layer);
  EXPECT_EQ(begun[1], curve);
  EXPECT_EQ(std::count(begun.begin(), begun.end(), curve), 1);
  EXPECT_EQ(std::count(begun.begin(), begun.end(), curve->GetChild(0)), 1);
  EXPECT_EQ(std::count(begun.begin(), begun.end(), curve->GetChild(1)), 1);
  int farRecords = 0;
  for (const DisplayListRecord& r : Records(t.dc)) farRecords += r.object == far && r.code <= kDlGroupMark;
  EXPECT_EQ(farRecords, 3);
}

TEST_F(CanvasDraw, DispatchTakesTheFirstMatchingRow) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  CPcrOutil outline;  // a curve, drawn by its own routine
  CTrou hole;         // a marker, drawn as a hole
  hole.SetPosition(5, 5, 0);
  hole.SetRadius(1);
  hole.RefreshBox();
  CMarker marker;
  marker.SetPosition(10, 10, 0);
  marker.RefreshBox();
  std::unique_ptr<CCourbe> owned(CurveOf({PolygonContour(Square(1, 1, 3, 3), true)}, kBlue, kBlue));
  CCourbe& curve = *owned;
  CVbitmap relief;
  CSurface surface;  // the plane 20..30 by 10..20
  const CVect4D net[] = {{20, 10, 0, 1}, {30, 10, 0, 1}, {20, 20, 0, 1}, {30, 20, 0, 1}};
  const double knots[] = {0, 0, 1, 1};
  surface.Set(1, 1, 0, 0, 2, 2, net, knots, knots);
  surface.RefreshBox();
  const std::vector<CObDrafta*> drawn = {&outline, &hole, &marker, &curve, &surface};
  for (CObDrafta* o : drawn) DrawDocumentObject(t.state, o);
  // Each recorded, by its own routine.
  for (CObDrafta* o : drawn) {
    const std::vector<CObDrafta*> begun = Begun(t.dc);
    EXPECT_EQ(std::count(begun.begin(), begun.end(), o), 1);
  }
  DrawDocumentObject(t.state, &relief);
  const std::vector<CObDrafta*> begun = Begun(t.dc);
  EXPECT_EQ(std::count(begun.begin(), begun.end(), static_cast<CObDrafta*>(&relief)), 1);

  // An object of a class the dispatch does not know records nothing; a list goes from its last
  // element to its first.
  NamedLeaf unknown("x");
  const size_t before = Codes(t.dc).size();
  DrawDocumentObject(t.state, &unknown);
  EXPECT_EQ(Codes(t.dc).size(), before);
  CObList list;
  list.AddTail(&hole);
  list.AddTail(&curve);
  TestCanvas l(400, 300, 0, 0, 40, 30);
  DrawDocumentObject(l.state, &list);
  const std::vector<CObDrafta*> order = Begun(l.dc);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), &curve);
  EXPECT_EQ(order.back(), &hole);

  // A toolpath is a callback object, its file asked again at playback.
  CToolPath path;
  DrawDocumentObject(t.state, &path);
  EXPECT_EQ(Records(t.dc).back().code, kDlCallbackObject);
  EXPECT_EQ(Records(t.dc).back().object, &path);
}

// In a group with recording off (generated contents) a tool outline is drawn as a curve and a
// solid is skipped.
TEST_F(CanvasDraw, GeneratedContentsDrawOutlinesAsCurvesAndSkipSolids) {
  CZone group;
  auto* outline = new CPcrOutil;
  group.AddChild(outline);
  CObBrep* solid = BoxSolid(1, 1, 9, 9).release();
  group.AddChild(solid);
  *group.GetBoxPtr() = CCube3D(0, 0, 0, 10, 10, 0);
  TestCanvas t(400, 300, 0, 0, 40, 30);
  DrawGroup(t.state, &group, 0);
  // The outline's own routine and the solid's always record; neither did, and the solid made no
  // display curves.
  EXPECT_EQ(CountCode(t.dc, kDlBeginObject), 0);
  EXPECT_EQ(solid->IsDisplayValid(), 0);
}

// Not shown as a bitmap, an image is its crossed box in its colour; its group record follows
// its drawing.
TEST_F(CanvasDraw, ImageWithoutBitmapIsACrossedBox) {
  QImage source(2, 2, QImage::Format_RGB32);
  source.fill(qRgb(0, 0, 0));
  CImage image;
  ASSERT_EQ(image.SetBitmap(source, 10, 5, 30, 25, 0), 1);
  image.SetColor(kGreen);
  image.RefreshBox();
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.VisuBitmap = 0;
  auto check = [&](const char* when) {
    t.Begin();
    DrawImage(t.state, &image, 1);
    t.End();
    std::vector<DevSegment> cross = Loop({t.Map(10, 5), t.Map(10, 25), t.Map(30, 25), t.Map(30, 5)});
    cross.push_back(t.MapSegment(10, 5, 30, 25));
    cross.push_back(t.MapSegment(30, 5, 10, 25));
    EXPECT_EQ(MissedSamples(t.image, kGreen, cross), 0) << when;
    EXPECT_EQ(StrayPixels(t.image, kGreen, cross), 0) << when;
  };
  check("fitted");
  t.Zoom(5, 0, 25, 15);
  check("zoomed in");
  const std::vector<int> codes = Codes(t.dc);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), kDlBeginObject);
  EXPECT_EQ(codes[codes.size() - 2], kDlGroupMark);
  EXPECT_EQ(codes.back(), kDlEndObject);

  // From above with bitmaps shown: the bitmap, then the outline without the diagonals.
  TestCanvas top(400, 300, 0, 0, 40, 30);
  top.prefs.VisuBitmap = 1;
  DrawImage(top.state, &image, 1);
  EXPECT_EQ(CountCode(top.dc, kDlBitmap), 1);
  EXPECT_EQ(CountCode(top.dc, kDlPolylineStart), 1);
}

// A re-editable object of the tests: its tree is a group holding one curve, built on request
// when it can be.
class TestReeditable : public CObDraftareedit {
 public:
  explicit TestReeditable(bool canBuild) : m_canBuild(canBuild) {}
  CObDrafta* Clone() override { return new TestReeditable(m_canBuild); }
  int Regenerate() override {
    DeleteGenerated();
    if (!m_canBuild) return 0;
    auto* tree = new CZone;
    tree->AddChild(CurveOf({PolygonContour(Square(12, 8, 18, 12), true)}, kBlue, kBlue));
    tree->RefreshBox();
    m_generated = tree;
    tree->SetParent(this);
    m_valid = 1;
    ++builds;
    return 1;
  }
  int builds = 0;

 private:
  bool m_canBuild;
};

TEST_F(CanvasDraw, ReeditableDrawsItsTreeOrItsCrossedBox) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.CoulNeutre = kRed;
  TestReeditable none(false);
  *none.GetBoxPtr() = CCube3D(10, 5, 0, 30, 25, 0);
  t.Begin();
  t.dc.SetPen(PS_SOLID, 0, kRed);
  DrawReeditable(t.state, &none, 1);
  t.End();
  std::vector<DevSegment> cross = Loop({t.Map(10, 5), t.Map(10, 25), t.Map(30, 25), t.Map(30, 5)});
  cross.push_back(t.MapSegment(10, 5, 30, 25));
  cross.push_back(t.MapSegment(30, 5, 10, 25));
  EXPECT_EQ(MissedSamples(t.image, kRed, cross), 0);
  EXPECT_EQ(StrayPixels(t.image, kRed, cross), 0);

  TestReeditable some(true);
  *some.GetBoxPtr() = CCube3D(10, 5, 0, 30, 25, 0);
  TestCanvas u(400, 300, 0, 0, 40, 30);
  u.Begin();
  DrawReeditable(u.state, &some, 1);
  u.End();
  EXPECT_EQ(some.builds, 1);
  EXPECT_EQ(some.GetGenerated(), nullptr);  // built for the drawing only
  EXPECT_EQ(Begun(u.dc), (std::vector<CObDrafta*>{&some}));  // the tree's records belong to it
  const auto square = Loop({u.Map(12, 8), u.Map(18, 8), u.Map(18, 12), u.Map(12, 12)});
  EXPECT_EQ(MissedSamples(u.image, kBlue, square), 0);
  // A tree held is drawn as it is.
  some.Regenerate();
  DrawReeditable(u.state, &some, 1);
  EXPECT_EQ(some.builds, 2);
  EXPECT_NE(some.GetGenerated(), nullptr);
}

// From above, a box shows its outline and, at PasSurface 7, five lines across its top and bottom
// faces each way; its side faces fall on the outline.
TEST_F(CanvasDraw, BrepDrawsItsWireOrGoesToTheEditedDrawing) {
  std::unique_ptr<CObBrep> solid = BoxSolid(5, 5, 35, 25);
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.VisuSens = 1;
  t.prefs.CoulNeutre = kRed;
  t.prefs.PasSurface = 7;
  auto check = [&](const char* when) {
    t.Begin();
    DrawBrep(t.state, solid.get());
    t.End();
    std::vector<DevSegment> wire = Loop({t.Map(5, 5), t.Map(35, 5), t.Map(35, 25), t.Map(5, 25)});
    for (int i = 1; i <= 5; ++i) {
      wire.push_back(t.MapSegment(5 + 5 * i, 5, 5 + 5 * i, 25));
      wire.push_back(t.MapSegment(5, 5 + 20.0 * i / 6, 35, 5 + 20.0 * i / 6));
    }
    EXPECT_EQ(MissedSamples(t.image, kRed, wire), 0) << when;
    EXPECT_EQ(StrayPixels(t.image, kRed, wire), 0) << when;
  };
  check("fitted");
  t.Zoom(0, 0, 20, 15);
  check("zoomed in");
  // Counts of 7 with the edges: cached for the next drawing.
  EXPECT_EQ(solid->IsDisplayValid(), 1);
  EXPECT_EQ(solid->GetDisplayCurves().size(), 12u + 6 * 10);

  // Without orientation colours the solid's own colour.
  solid->SetColor(kGreen);
  t.prefs.VisuSens = 0;
  t.Begin();
  DrawBrep(t.state, solid.get());
  t.End();
  EXPECT_EQ(MissedSamples(t.image, kGreen, {t.MapSegment(5, 5, 20, 5)}), 0);
  EXPECT_EQ(CountColour(t.image, kRed), 0);

  // The document's edited solid goes to the edited drawing: its vertices' discs (kind 31).
  CDraftaDoc doc;
  doc.SetMode(kModePoints);  // curve points
  doc.SetEditedCurve(solid.get());
  ASSERT_EQ(doc.GetEditedCurve(), solid.get());
  t.state.document = &doc;
  DrawBrep(t.state, solid.get());
  int discs = 0;
  for (const DisplayListRecord& r : Records(t.dc)) discs += r.code == kDlPointMark && r.kind == 31;
  EXPECT_EQ(discs, 8);  // the eight corners, upper and lower on the same pixels from above
  doc.SetEditedCurve(nullptr);

  // Outside the view: no record at all.
  TestCanvas away(400, 300, 100, 100, 140, 130);
  DrawBrep(away.state, solid.get());
  EXPECT_TRUE(Codes(away.dc).empty());
}

TEST_F(CanvasDraw, DialContentsAndCrossedBox) {
  // A dial is met through its registered class; without contents it is a crossed box.
  TestCanvas t(400, 300, 0, 0, 40, 30);
  CObCadran dial;
  *dial.GetBoxPtr() = CCube3D(10, 5, 0, 30, 25, 0);
  t.prefs.CoulLB = kRed;
  t.Begin();
  DrawDial(t.state, &dial, 1);
  t.End();
  EXPECT_EQ(CountCode(t.dc, kDlPolylineStart), 3);  // crossed box

  auto* contents = new CZone;
  contents->AddChild(CurveOf({PolygonContour(Square(12, 8, 18, 12), true)}, kGreen, kGreen));
  dial.SetContents(contents);
  contents->SetParent(&dial);
  // Played as recorded: the curve in its pen, then the box in the dotted one (a deferred
  // playback outlines the whole shape in the last pen).
  t.Begin(1);
  DrawDial(t.state, &dial, 1);
  t.End();
  // The curve in its own colour, the dial's box dotted in the base-line colour.
  const auto square = Loop({t.Map(12, 8), t.Map(18, 8), t.Map(18, 12), t.Map(12, 12)});
  const auto box = Loop({t.Map(10, 5), t.Map(10, 25), t.Map(30, 25), t.Map(30, 5)});
  EXPECT_EQ(MissedSamples(t.image, kGreen, square), 0);
  EXPECT_EQ(StrayPixels(t.image, kGreen, square), 0);
  EXPECT_EQ(MissedSamples(t.image, kRed, box, 2.0), 0);
  EXPECT_EQ(StrayPixels(t.image, kRed, box), 0);
}

TEST_F(CanvasDraw, SymbolContoursPlacedByTheMatrixAndUnreadableFile) {
  CZone symbol;
  symbol.AddChild(CurveOf({PolygonContour(Square(0, 0, 4, 2), true)}, kGreen, kGreen));
  CMat4x4 placement(1.0);
  placement.SetTranslation(10, 10, 0);
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.CoulNeutre = kRed;
  t.Begin();
  DrawSymbolContours(t.state, &symbol, placement);
  t.End();
  const auto placed = Loop({t.Map(10, 10), t.Map(14, 10), t.Map(14, 12), t.Map(10, 12)});
  EXPECT_EQ(MissedSamples(t.image, kRed, placed), 0);
  EXPECT_EQ(StrayPixels(t.image, kRed, placed), 0);

  TestCanvas n(100, 100, 0, 0, 10, 10);
  DrawSymbolFile(n.state, "/nonexistent/folder/12.syb", placement);
  EXPECT_TRUE(Codes(n.dc).empty());
}

}  // namespace

namespace {

int g_inputCalls = 0;
BOOL InputAfterThree() { return ++g_inputCalls > 3; }

// Input arriving during a rebuild leaves the rest of the layers out; every record opened is
// closed.
TEST_F(CanvasDraw, InputWaitingStopsTheRebuildWithBalancedRecords) {
  CTravail plate;
  auto* layer = new CCalque;
  for (int i = 0; i < 10; ++i) layer->AddChild(CurveOf({PolygonContour(Square(i, 1, i + 0.5, 2), true)}, kBlue, kBlue));
  plate.AddChild(layer);
  plate.RefreshBox();
  TestCanvas t(400, 300, 0, 0, 40, 30);
  g_inputCalls = 0;
  t.state.inputPending = InputAfterThree;
  DrawWorkPlate(t.state, &plate);
  // (Begin records also name contours and control points, which are not all drawing objects:
  // compare pointers only.)
  std::vector<CObDrafta*> children;
  for (int i = 0; i < layer->GetChildCount(); ++i) children.push_back(layer->GetChild(i));
  int curves = 0;
  for (CObDrafta* o : Begun(t.dc)) curves += std::count(children.begin(), children.end(), o) > 0;
  EXPECT_LT(curves, 10);
  EXPECT_GT(curves, 0);
  EXPECT_EQ(CountCode(t.dc, kDlBeginObject), CountCode(t.dc, kDlEndObject));
  EXPECT_EQ(Records(t.dc).back().code, kDlEndObject);
  EXPECT_EQ(Records(t.dc).back().object, &plate);
}

}  // namespace
