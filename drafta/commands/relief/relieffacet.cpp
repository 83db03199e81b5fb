// The facet's plane and its laying into the work relief.
#include "commands/relief/relieffacet.h"

#include <cmath>

#include "curves/contour.h"
#include "curves/ptctr4d.h"
#include "geomclasses/boite.h"
#include "gx/gx.h"
#include "imagelib/bmp.h"
#include "relief/object/vbitmap.h"

namespace {

// Turns a contour, two points or three points into a plane N . p + D = 0, then lays that plane, or
// one constant height, into a work relief. The builders return false when their points fix no
// usable plane, and the plane must then not be filled. Normals are not brought to unit length and
// may point either way, since FillFacetPlane divides by normal.z. SetFacetInside and
// EmptyFacetOutside share FacetCovered, so both draw the same border for a given mask and growth.
void FacetThrough(const CVect3D& normal, const CVect3D& p, FacetPlane& plane) {
  plane.normal = normal;
  plane.d = -(normal.x * p.x + normal.y * p.y + normal.z * p.z);
}

}  // namespace

bool FacetPlaneFromContour(const CContour& contour, FacetPlane& plane) {
  const int n = contour.GetNbControlPoints();
  CVect3D kept[3];
  int count = 0;
  for (int i = 0; i < n && count < 3; ++i) {
    const CPtCtr4D* point = contour.GetControlPoint(i);
    if (!point || !(point->GetFlags() & CPtCtr4D::kOnCurve)) continue;
    CVect3D p;
    contour.GetControlPoint3D(i, p);
    if (count > 0 && p == kept[count - 1]) continue;
    kept[count++] = p;
  }
  if (n < 3 || count < 3) {
    plane.normal = CVect3D(0.0, 0.0, 1.0);
    // z = k is written as N = (0, 0, 1), D = -k: a kept point at height 2 gives d = -2, and
    // FillFacetPlane reads back 2 at each corner.
    plane.d = count > 0 ? -kept[0].z : 0.0;
    return true;
  }
  const CVect3D normal = (kept[1] - kept[0]) ^ (kept[2] - kept[0]);
  if (normal.Norm() < GxGetZero()) return false;
  FacetThrough(normal, kept[0], plane);
  return true;
}

bool FacetPlaneFromTwoPoints(const CVect3D& a, const CVect3D& b, FacetPlane& plane) {
  const CVect3D c = b - a;
  const double zero = GxGetZero();
  if (std::fabs(c.x) < zero && std::fabs(c.y) < zero) return false;
  // The horizontal perpendicular of AB keeps the plane level sideways. For A = (0, 0, 0), B = (1,
  // 0, 1), across is (0, 1, 0) and the normal (1, 0, -1), which is z = x.
  const CVect3D across(-c.y, c.x, 0.0);
  FacetThrough(across ^ c, a, plane);
  return true;
}

bool FacetPlaneFromThreePoints(const CVect3D& a, const CVect3D& b, const CVect3D& c, FacetPlane& plane) {
  CVect3D e = b - a, f = c - a;
  const double zero = GxGetZero();
  const double le = e.Norm(), lf = f.Norm();
  // Unit lengths make the tolerance below a test of direction, not of distance; a point equal to A
  // stays a zero vector and is refused there.
  if (le > 0.0) e /= le;
  if (lf > 0.0) f /= lf;
  if ((std::fabs(e.x) < zero && std::fabs(e.y) < zero) || (std::fabs(f.x) < zero && std::fabs(f.y) < zero))
    return false;
  FacetThrough(e ^ f, a, plane);
  return true;
}

bool FillFacetPlane(CVbitmap& work, const CCube3D& box, const FacetPlane& plane) {
  const CVect3D& n = plane.normal;
  // A plane standing on edge (or almost) would give heights without bound at the corners.
  const double length = n.Norm();
  // Relative to the length, because the normals come in any size; the negated comparison also
  // refuses a NaN length.
  if (!(length > 0.0) || std::fabs(n.z) < 1e-9 * length) return false;
  auto z = [&](double x, double y) { return (-plane.d - n.x * x - n.y * y) / n.z; };
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  const double corners[4] = {z(lo.x, lo.y), z(hi.x, lo.y), z(hi.x, hi.y), z(lo.x, hi.y)};
  for (double c : corners)
    if (!std::isfinite(c) || std::fabs(c) >= 1e29) return false;
  work.FillQuad(lo.x, lo.y, corners[0], hi.x, lo.y, corners[1], hi.x, hi.y, corners[2], lo.x, hi.y, corners[3]);
  work.SetFlags(1);
  return true;
}

bool FacetCovered(const Bmp1& mask, int nx, int ny, int col, int row, bool growth) {
  if (!growth) return mask.GetPixel(col, row) == 0;
  for (int dj = -1; dj <= 1; ++dj) {
    const int r = row + dj;
    if (r < 0 || r >= ny) continue;
    for (int di = -1; di <= 1; ++di) {
      const int c = col + di;
      if (c >= 0 && c < nx && mask.GetPixel(c, r) == 0) return true;
    }
  }
  return false;
}

void SetFacetInside(CVbitmap& work, const Bmp1& mask, bool growth, double z) {
  const int nx = work.GetNbX(), ny = work.GetNbY();
  // Only the work relief is written and only the mask is read, so growth stays at one cell and
  // does not spread along the scan.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if (FacetCovered(mask, nx, ny, i, j, growth)) work.SetPixel(i, j, z);
  work.SetFlags(1);
}

void EmptyFacetOutside(CVbitmap& work, const Bmp1& mask, bool growth) {
  const int nx = work.GetNbX(), ny = work.GetNbY();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if (!FacetCovered(mask, nx, ny, i, j, growth)) work.SetPixel(i, j, CVbitmap::kEmpty);
  work.SetFlags(1);
}
