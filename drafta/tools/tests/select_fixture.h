// Fixture of the selection, point mode and drag tool tests: squares in groups on the layer (or
// on a second layer), the selection tool or the point tool current, and the canvas painted so
// that picking sees the objects. Lengths in metres; 1 mm is about 2.2 pixels.
#pragma once

#include <cmath>
#include <string>

#include "layergroups.h"
#include "curves/contour.h"
#include "document/docservices.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "tools/canvastool.h"
#include "toolfixture.h"

class SelectTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The document's operations work on the current layer of the active view's canvas.
    DocServices().getCurrentLayer = [](CView* v) { return static_cast<CDraftaView*>(v)->GetCanvas().GetCurrentLayer(); };
  }
  void TearDown() override {
    DocServices().getCurrentLayer = nullptr;
    ToolTest::TearDown();
  }

  // A group holding one closed square curve, appended to the layer (not recorded).
  CZone* AddSquare(double x0, double y0, double x1, double y1, CCalque* on = nullptr) {
    CZone* group = testdrawing::AppendSquareGroup(on ? on : layer, x0, y0, x1, y1);
    layer->RefreshBox();
    Repaint();
    return group;
  }
  // An open polyline through the points, in a group of its own on the layer.
  CZone* AddPolyline(std::initializer_list<CVect3D> points) {
    auto* contour = new CContour;
    for (const CVect3D& p : points) contour->AddPoint(p, 1);
    auto* curve = new CCourbe;
    curve->AddChild(contour);
    curve->RefreshBox();
    auto* group = new CZone;
    group->AddChild(curve);
    group->RefreshBox();
    layer->AddChild(group);
    Repaint();
    return group;
  }
  void Repaint() {
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().OnPaint();
  }
  static CCourbe* CurveOf(CObDrafta* group) { return dynamic_cast<CCourbe*>(group->GetChild(0)); }
  CSelectionList& Selection() { return *doc->GetSelection(); }
  bool IsSelected(CObDrafta* o) { return Selection().Find(o) != nullptr; }
  // The box of a layer child (after the change the child may be a new object).
  CCube3D BoxOf(CObDrafta* o) {
    o->RefreshBox();
    CCube3D box;
    o->GetBox(box);
    return box;
  }
  int UndoCount() { return doc->GetUndoStack()->GetStepCount(); }
  // The world point of a selection handle's mark.
  CVect3D HandlePoint(int i) { return World(Canvas().GetHandles()[i]); }
};

inline void ExpectBox(const CCube3D& box, double x0, double y0, double x1, double y1, double tol = 2e-4) {
  EXPECT_NEAR(box.GetMin().x, x0, tol);
  EXPECT_NEAR(box.GetMin().y, y0, tol);
  EXPECT_NEAR(box.GetMax().x, x1, tol);
  EXPECT_NEAR(box.GetMax().y, y1, tol);
}
