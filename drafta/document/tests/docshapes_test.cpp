// The objects the canvas tools make: each Create... is one undo step that appends one group
// holding the shape to the current layer and selects it; the New... forms build the same group
// and leave the drawing alone.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "doceditfixture.h"
#include "doctestsupport.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/marker.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "shell/undostack.h"

namespace {

class ShapeOps : public DocEditTest {
 protected:
  CObDrafta* Only(CObDrafta* zone) {
    EXPECT_TRUE(zone && zone->IsKindOf(RUNTIME_CLASS(CZone)));
    EXPECT_EQ(zone->GetChildCount(), 1);
    return zone->GetChild(0);
  }
  CContour* FirstContour(CObDrafta* curve) { return static_cast<CContour*>(curve->GetChild(0)); }
};

}  // namespace

// Every Create... adds exactly one selected group; one undo gives back the drawing's bytes.
TEST_F(ShapeOps, EachCreateIsOneUndoStepAddingOneSelectedGroup) {
  const std::vector<CVect3D> pts = {CVect3D(0, 0, 0), CVect3D(0.01, 0.005, 0), CVect3D(0.02, 0, 0)};
  const int kinds[] = {0, 1, 0};
  struct Case {
    const char* name;
    std::function<void(CDraftaDoc&)> create;
  } cases[] = {
      {"rectangle", [](CDraftaDoc& d) { d.CreateRectangle(0, 0, 0.02, 0.01, 0); }},
      {"rounded", [](CDraftaDoc& d) { d.CreateRoundedRectangle(0, 0, 0.02, 0.01, 0.002, 0); }},
      {"chamfered", [](CDraftaDoc& d) { d.CreateChamferedRectangle(0, 0, 0.02, 0.01, 0.002, 0); }},
      {"ellipse", [](CDraftaDoc& d) { d.CreateEllipse(0, 0, 0.02, 0.01, 0); }},
      {"circle", [](CDraftaDoc& d) { d.CreateCircle(0.01, 0.01, 0.02, 0.01, 0); }},
      {"arc", [](CDraftaDoc& d) { d.CreateArc(0, 0, 1, 0.01, 0, 0, 0.01, 0); }},
      {"arc by angles", [](CDraftaDoc& d) { d.CreateArcByAngles(0, 0, 1, 0.01, 1.0, 0.0, 0); }},
      {"polygon", [](CDraftaDoc& d) { d.CreatePolygon(0, 0, 0.01, 0, 6, 0); }},
      {"star", [](CDraftaDoc& d) { d.CreateStar(0, 0, 0.004, 0.01, 0, 5, 0); }},
      {"arrow", [](CDraftaDoc& d) { d.CreateArrow(0, 0, 0, 0, 0.01, 0.004, 0.003, 0.003, 0.001, 0); }},
      {"interpolated", [&](CDraftaDoc& d) { d.CreateInterpolatedCurve(3, pts.data()); }},
      {"sketch", [&](CDraftaDoc& d) { d.CreateSketchCurve(3, pts.data(), kinds); }},
      {"double line", [&](CDraftaDoc& d) { d.CreateFreeDrawing(pts.data(), 3, 0, 0.001, 0.001, 0, 1, 0); }},
      {"marker", [](CDraftaDoc& d) { d.CreateMarker(0.01, 0.02, 0.003, 4); }},
      {"hole", [](CDraftaDoc& d) { d.CreateHole(0.01, 0.02, 0, 0.002, 0.005); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->GetTravail()->RefreshBox();
    const Bytes before = StoredBytes(doc->GetTravail());
    const int count = layer->GetChildCount();
    c.create(*doc);
    ASSERT_EQ(layer->GetChildCount(), count + 1);
    CObDrafta* zone = layer->GetChild(count);
    Only(zone);
    ASSERT_EQ(doc->GetSelectionCount(), 1);
    EXPECT_EQ(doc->GetSelection()->GetHead(), zone);
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(layer->GetChildCount(), count);
    doc->GetTravail()->RefreshBox();
    EXPECT_EQ(StoredBytes(doc->GetTravail()), before);
  }
}

// The New... forms build the group and record nothing.
TEST_F(ShapeOps, NewFormsLeaveTheDrawingAlone) {
  const Bytes before = StoredBytes(doc->GetTravail());
  std::unique_ptr<CObDrafta> rect(doc->NewRectangleZone(0, 0, 2, 1, 0.5));
  std::unique_ptr<CObDrafta> quad(doc->NewQuadraticCurveZone(1, 1, 0, 0, 2, 0, 0.25));
  std::unique_ptr<CObDrafta> hole(doc->NewHoleZone(1, 2, 3, 0.5, 0.25));
  EXPECT_EQ(StoredBytes(doc->GetTravail()), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  // The rectangle's nodes, at its height.
  auto* curve = static_cast<CCourbe*>(Only(rect.get()));
  CContour* c = FirstContour(curve);
  ASSERT_GE(c->GetNbControlPoints(), 4);
  CVect4D p;
  c->GetPointAt(0.0, p);
  EXPECT_EQ(p.GetPoint3D().z, 0.5);
  // One quadratic segment from the start to the end.
  auto* qcurve = static_cast<CCourbe*>(Only(quad.get()));
  EXPECT_EQ(FirstContour(qcurve)->GetNbPoints(), 3);
  EXPECT_EQ(FirstContour(qcurve)->GetNbSegments(), 1);
  // The hole keeps its radius and depth.
  auto* h = dynamic_cast<CTrou*>(Only(hole.get()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetRadius(), 0.5);
  EXPECT_EQ(h->GetDepth(), 0.25);
  double x, y, z;
  h->GetPosition(x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);
}

// The digitised curve: two points make one straight segment; a last point equal to the first
// (more than two points) closes it; a smooth point whose neighbour coincides with it in x and y
// becomes a corner.
TEST_F(ShapeOps, SketchCurveSegmentsClosingAndDegenerateHandles) {
  {
    const CVect3D two[] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0)};
    std::unique_ptr<CCourbe> c(doc->BuildSketchCurve(2, two, nullptr));
    ASSERT_EQ(c->GetChildCount(), 1);
    EXPECT_EQ(FirstContour(c.get())->GetNbSegments(), 1);
    EXPECT_FALSE(FirstContour(c.get())->IsClosed());
  }
  {
    const CVect3D square[] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 1, 0), CVect3D(0, 0, 0)};
    const int kinds[] = {0, 0, 0, 0};
    std::unique_ptr<CCourbe> c(doc->BuildSketchCurve(4, square, kinds));
    EXPECT_TRUE(FirstContour(c.get())->IsClosed());
  }
  {
    // The smooth middle point has a neighbour at the same x and y: no handle, a corner.
    const CVect3D pts[] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 0, 1), CVect3D(2, 1, 0)};
    const int kinds[] = {0, 1, 1, 0};
    std::unique_ptr<CCourbe> c(doc->BuildSketchCurve(4, pts, kinds));
    c->UpdateBox();
    const CCube3D* box = c->GetBoxPtr();
    EXPECT_TRUE(std::isfinite(box->GetMin().x) && std::isfinite(box->GetMax().y));
  }
}

// The symbol: each insertion appends a moved clone in one undo step and leaves the selection.
TEST_F(ShapeOps, SymbolInsertionAppendsMovedClones) {
  doc->InsertSymbol(1, 1, 0);  // no symbol: nothing
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  doc->SetSymbol(doc->NewMarkerZone(0.001, 0.002, 0, 1));
  const int count = layer->GetChildCount();
  doc->InsertSymbol(0.01, 0.02, 0);
  ASSERT_EQ(layer->GetChildCount(), count + 1);
  auto* marker = dynamic_cast<CMarker*>(layer->GetChild(count)->GetChild(0));
  ASSERT_NE(marker, nullptr);
  double x, y, z;
  marker->GetPosition(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.011);
  EXPECT_DOUBLE_EQ(y, 0.022);
  EXPECT_EQ(doc->GetSelectionCount(), 0);
}
