/*
 * Feeds the shape tools exact points and measures the shapes they create. SetUp routes the shared
 * document services to the drawing view, and TearDown clears them. ApplyAt and MoveAt turn test
 * units into world points; Outline turns curve points back.
 */
#include "toolshapes_fixture.h"

#include <algorithm>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "objects/obdrafta.h"
#include "tools/canvastool.h"
#include "tools/shapememory.h"

void ShapeToolTest::SetUp() {
  ToolTest::SetUp();
  // The document's current layer is the drawing view's, as the program has it.
  DocServices().getCurrentLayer = [](CView* v) -> CCalque* {
    auto* view = dynamic_cast<CDraftaView*>(v);
    return view ? view->GetCurrentLayer() : nullptr;
  };
  DocServices().isCurrentLayerEditable = [](CView* v) {
    auto* view = dynamic_cast<CDraftaView*>(v);
    return view ? view->IsCurrentLayerEditable() : 0;
  };
  // The memory is shared between tests, so a shape drawn in one would otherwise leave its values
  // to the next.
  TheShapeMemory() = ShapeMemory();
}

void ShapeToolTest::TearDown() {
  DocServices().getCurrentLayer = nullptr;
  DocServices().isCurrentLayerEditable = nullptr;
  ToolTest::TearDown();
}

void ShapeToolTest::ApplyAt(double x, double y, int flags) {
  Context().SetCurrentPoint(CVect3D(X(x), Y(y), 0.0));
  Canvas().DispatchToolEvent(kToolEventApply, flags);
}

void ShapeToolTest::MoveAt(double x, double y, int flags) {
  Context().SetCurrentPoint(CVect3D(X(x), Y(y), 0.0));
  Canvas().DispatchToolEvent(kToolEventMove, flags);
}

std::vector<CVect3D> ShapeToolTest::Outline(int i) {
  std::vector<CVect3D> out;
  CObDrafta* zone = LayerChild(i);
  auto* curve = zone && zone->GetChildCount() > 0 ? dynamic_cast<CCourbe*>(zone->GetChild(0)) : nullptr;
  if (!curve) return out;
  for (int c = 0; CContour* contour = curve->GetContour(c); ++c) {
    const int segments = contour->GetNbSegments();
    // Four segments give k from 0 to 256, so parameters 0 to 4, both ends included.
    for (int k = 0; k <= segments * 64; ++k) {
      CVect4D p;
      contour->GetPointAt(k / 64.0, p);
      // Dividing by w leaves homogeneous form; z stays in world measure, unlike x and y.
      if (p.w != 0) out.emplace_back((p.x / p.w - kOx) / kU, (p.y / p.w - kOy) / kU, p.z / p.w);
    }
  }
  return out;
}

ShapeToolTest::Bounds ShapeToolTest::OutlineBounds(int i) {
  const std::vector<CVect3D> points = Outline(i);
  // Starts inverted so the first point sets every side; an empty outline returns it unchanged, x0
  // above x1.
  Bounds b{1e300, 1e300, -1e300, -1e300};
  for (const CVect3D& p : points) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}
