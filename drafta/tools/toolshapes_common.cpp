// What the shape tools share: the remembered shape values, the centre through three points, the
// cursor, the rubber band and the display unit of the typed forms.
#include <cmath>

#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/unitvalues.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/shapememory.h"
#include "tools/toolshapes_common.h"

ShapeMemory& TheShapeMemory() {
  static ShapeMemory memory;
  return memory;
}

bool Circumcentre(const CVect3D& p1, const CVect3D& p2, const CVect3D& p3, double& cx, double& cy) {
  const double a1 = p2.x - p1.x, b1 = p2.y - p1.y;
  const double a2 = p3.x - p2.x, b2 = p3.y - p2.y;
  const double det = a1 * b2 - b1 * a2;
  // The determinant is the cross product of the two chords: against the product of their lengths
  // it is the sine of the turn at the middle point. Below 1e-6 the circle's radius would exceed the
  // points' spread some half a million times over, which no pick on a drawing means; such picks
  // (and coincident points, where both sides are 0) make no circle.
  if (std::fabs(det) <= 1e-6 * std::hypot(a1, b1) * std::hypot(a2, b2)) return false;
  const double c1 = (p1.y - p2.y) * (p1.y + p2.y) / 2 - (p2.x - p1.x) * (p2.x + p1.x) / 2;
  const double c2 = (p2.y - p3.y) * (p2.y + p3.y) / 2 - (p3.x - p2.x) * (p3.x + p2.x) / 2;
  cx = (b1 * c2 - b2 * c1) / det;
  cy = (c1 * a2 - c2 * a1) / det;
  return true;
}

namespace shapetools {

void ShowToolCursor(CDrawCanvas& canvas, int cursorResource) {
  if (CDraftaDoc* doc = canvas.GetDocument()) doc->SetCursor(cursorResource);
  canvas.OnSetCursor();
}

void BeginObjectBand(CDrawCanvas& canvas, const CCursorPoint& cursor) {
  canvas.EndElastic();
  auto* band = new CElasticObject(canvas.GetDocument());
  band->Begin(cursor, nullptr);
  canvas.SetRubberBand(band);
}

bool PlaceNextPoint(CDrawCanvas& canvas, CVect3D& first, CVect3D& second, int bandStage) {
  CDraftaDoc* doc = canvas.GetDocument();
  const int stage = doc->GetToolStep();
  if (stage != 0 && stage != 1) return false;
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  (stage == 0 ? first : second) = cursor.world;
  doc->SetToolStep(stage == 0 ? 1 : 100);
  if (stage == bandStage) BeginObjectBand(canvas, cursor);
  return true;
}

double UseMaterialUnit(CDrawCanvas& canvas) {
  CSupport* support = canvas.GetRoot() ? canvas.GetRoot()->GetSupport() : nullptr;
  SetCurrentUnit(support ? support->GetUnit() : 0);
  return support ? support->GetSurfaceZ() : 0.0;
}

double PlaneDistance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

}  // namespace shapetools
