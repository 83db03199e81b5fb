// The base of the snapping, position and marker tests: the tool fixture with the document's
// current layer answered from the canvas (the document creates objects there), a pick and snap
// reach of 5 pixels, and helpers that add objects and draw them so they can be picked.
#pragma once

#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/prefview.h"
#include "toolfixture.h"

class CoreToolTest : public ToolTest {
 protected:
  static constexpr int kReach = 5;  // pixels

  void SetUp() override {
    ToolTest::SetUp();
    DocServices().getCurrentLayer = [](CView* v) -> CCalque* {
      CDrawCanvas* canvas = GetViewCanvas(v);
      return canvas ? canvas->GetCurrentLayer() : nullptr;
    };
    view->GetPreferences().DistanceProximite = kReach;
    Canvas().ApplyViewColors();
  }
  void TearDown() override {
    DocServices().getCurrentLayer = nullptr;
    ToolTest::TearDown();
  }

  // The world size of a pixel.
  double Px() { return Context().GetWorldPerPixel(); }
  CVect3D Cursor() { return Canvas().GetCurrentPoint().world; }
  // Rebuilds the canvas's picture (and so its display list) from the drawing.
  void Redraw() {
    doc->GetTravail()->RefreshBox();
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().UpdateWindow();
  }
  // A curve of one contour through the points, added to the layer and drawn.
  CCourbe* AddPolyline(const std::vector<CVect3D>& points, bool closed = false) {
    auto* c = new CContour;
    for (const CVect3D& p : points) c->AddPoint(p, CPtCtr4D::kOnCurve);
    if (closed) {
      c->AddPoint(points.front(), CPtCtr4D::kOnCurve);
      c->ClosePath();
    }
    auto* curve = new CCourbe;
    curve->AddChild(c);
    curve->RefreshBox();
    layer->AddChild(curve);
    Redraw();
    return curve;
  }
  // A group holding one marker, added to the layer and drawn.
  void AddMarker(double x, double y) {
    auto* group = new CZone;
    auto* m = new CMarker;
    m->SetPosition(x, y, 0.0);
    group->AddChild(m);
    group->RefreshBox();
    layer->AddChild(group);
    Redraw();
  }
};
