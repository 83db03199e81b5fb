// The marker's envelope mapping, declared with the marker but built on curves: the group's
// envelope operation moves markers as it moves the contours of its curves.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/marker.h"

namespace {

// The point at a fraction of the length of a curve's first contour; false when it has none.
bool PointAtFraction(CCourbe* curve, double fraction, CVect3D& out) {
  CContour* c = curve ? curve->GetContour(0) : nullptr;
  if (!c || c->GetNbPoints() < 1) return false;
  CVect4D p;
  c->GetPointAt(c->GetParamAtLength(fraction * c->GetLength()), p);
  out = p.GetPoint3D();
  return true;
}

}  // namespace

void CMarker::MapToEnvelope(const CCube3D& box, CCourbe* bottom, CCourbe* top, CCourbe* left, CCourbe* right) {
  SetFlags(1);
  const double width = box.GetMax().x - box.GetMin().x, height = box.GetMax().y - box.GetMin().y;
  // A flat box gives no position inside it: the marker stays where it is.
  if (!(width != 0.0 && height != 0.0)) return;
  const double u = (m_x - box.GetMin().x) / width, v = (m_y - box.GetMin().y) / height;
  CVect3D B, T, L, R;
  if (!PointAtFraction(bottom, u, B) || !PointAtFraction(top, u, T) || !PointAtFraction(left, v, L) ||
      !PointAtFraction(right, v, R))
    return;
  m_x = (1 - u) * L.x + u * R.x;
  m_y = (1 - v) * B.y + v * T.y;
}
