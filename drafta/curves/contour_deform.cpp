// Deforming contours: into a region bounded by four curves (envelope), towards another contour
// (morph), onto surfaces and reliefs (projection) and onto the surface of a solid (wrapping).
// Every operation moves the control points one by one and keeps their weights and flags.
#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"

namespace {

ContourDeformServices gServices;

// Flattening tolerance of the envelope's boundaries (metres).
constexpr double kBoundaryTolerance = 1e-6;

// One side of the envelope: the contour flattened into a polyline with its running lengths, so
// that the point at a fraction of the length costs a binary search.
class Boundary {
 public:
  // False when the contour is missing or has no length. alongX: the side runs along x and is
  // taken from its lower-x end; otherwise along y from its lower-y end.
  bool Build(const CContour* contour, bool alongX) {
    if (!contour) return false;
    CBSplineC spline;
    contour->ToBSpline(spline);
    if (spline.GetNbPoles() < 2) return false;
    // No length limit: a finite one, however large, cuts a chord of absurd length (a damaged
    // file can hold 1e300) into a billion pieces.
    spline.ToPolyline(kBoundaryTolerance, HUGE_VAL);
    const int n = spline.GetNbPoles();
    m_points.clear();
    for (int i = 0; i < n; ++i) m_points.push_back(spline.GetPoint(i).GetPoint3D());
    if (m_points.size() < 2) return false;
    const CVect3D& a = m_points.front();
    const CVect3D& b = m_points.back();
    if (alongX ? a.x > b.x : a.y > b.y) std::reverse(m_points.begin(), m_points.end());
    m_lengths.assign(1, 0.0);
    for (size_t i = 1; i < m_points.size(); ++i)
      m_lengths.push_back(m_lengths.back() + Distance3D(m_points[i - 1], m_points[i]));
    return m_lengths.back() > 0.0 && std::isfinite(m_lengths.back());
  }

  // The point at fraction f of the length (f held to [0, 1]).
  CVect3D At(double f) const {
    const double total = m_lengths.back();
    const double L = std::clamp(f, 0.0, 1.0) * total;
    size_t i = static_cast<size_t>(std::upper_bound(m_lengths.begin(), m_lengths.end(), L) - m_lengths.begin());
    if (i >= m_lengths.size()) return m_points.back();
    if (i == 0) return m_points.front();
    const double span = m_lengths[i] - m_lengths[i - 1];
    const double s = span > 0.0 ? (L - m_lengths[i - 1]) / span : 0.0;
    return m_points[i - 1] + (m_points[i] - m_points[i - 1]) * s;
  }

 private:
  std::vector<CVect3D> m_points;
  std::vector<double> m_lengths;
};

// One step of the main frame's progress; true when the user asked to stop.
bool StepAndAborted() {
  if (gServices.stepProgress) gServices.stepProgress(1);
  return gServices.isProgressAborted && gServices.isProgressAborted() != 0;
}

bool HasObjects(CObDrafta* container) { return container && container->GetChildCount() > 0; }

// For every point, the first object of the container that has a height under the point's (x, y)
// (heightAt) adds it to the point's z; the progress moves one step per point. Returns the number
// of points done (fewer when the user stops).
template <class HeightAt>
int LiftPoints(CPtCtrArray& points, CObDrafta* container, HeightAt heightAt) {
  const int objects = container ? container->GetChildCount() : 0;
  int done = 0;
  for (int i = 0; i < points.GetSize(); ++i) {
    CPtCtr4D* p = points.GetAt(i);
    const CVect2D xy(p->GetX(), p->GetY());
    for (int j = 0; j < objects; ++j) {
      double height;
      if (heightAt(container->GetChild(j), xy, height)) {
        p->SetZ(p->GetZ() + height);
        break;
      }
    }
    ++done;
    if (StepAndAborted()) break;
  }
  return done;
}

void MoveTo(CPtCtr4D* p, const CVect3D& q) {
  p->SetX(q.x);
  p->SetY(q.y);
  p->SetZ(q.z);
}

}  // namespace

void SetContourDeformServices(const ContourDeformServices& services) { gServices = services; }
const ContourDeformServices& GetContourDeformServices() { return gServices; }

int CContour::Envelope(const CCube3D& box, const CContour* c1, const CContour* c2, const CContour* c3,
                       const CContour* c4) {
  SetFlags(1);
  const double x0 = box.GetMin().x, y0 = box.GetMin().y;
  const double width = box.GetMax().x - x0, height = box.GetMax().y - y0;
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return 0;
  // The surface bounded by the four sides: the bilinearly blended (Coons) patch, u along the
  // bottom and top sides by arc length, v along the left and right sides.
  Boundary bottom, top, left, right;
  if (!bottom.Build(c1, true) || !top.Build(c2, true) || !left.Build(c3, false) || !right.Build(c4, false)) return 0;
  const CVect3D p00 = bottom.At(0.0), p10 = bottom.At(1.0), p01 = top.At(0.0), p11 = top.At(1.0);
  for (int i = 0; i < m_points.GetSize(); ++i) {
    CPtCtr4D* p = m_points.GetAt(i);
    const double u = (p->GetX() - x0) / width;
    const double v = (p->GetY() - y0) / height;
    const CVect3D S = bottom.At(u) * (1.0 - v) + top.At(u) * v + left.At(v) * (1.0 - u) + right.At(v) * u -
                      (p00 * ((1.0 - u) * (1.0 - v)) + p10 * (u * (1.0 - v)) + p01 * ((1.0 - u) * v) + p11 * (u * v));
    MoveTo(p, S);
  }
  return 1;
}

void CContour::Morph(int step, int steps, const CContour* target) {
  if (!target || steps < 2 || target->m_points.GetSize() != m_points.GetSize()) return;
  const double f = static_cast<double>(step) / (steps - 1);
  for (int i = 0; i < m_points.GetSize(); ++i) {
    CPtCtr4D* p = m_points.GetAt(i);
    const CVect3D a = p->GetPoint3D();
    const CVect3D b = target->m_points.GetAt(i)->GetPoint3D();
    MoveTo(p, a + (b - a) * f);
  }
  SetFlags(1);
}

int CContour::ProjectOnSurfaces(CObDrafta* container, double tolerance) {
  SetFlags(1);
  SetSurfaceTolerance(tolerance);
  if (HasObjects(container) && !gServices.surfaceOf) return -1;  // no surface module
  return LiftPoints(m_points, container, [](CObDrafta* object, const CVect2D& xy, double& height) {
    CBSplineS* surface = gServices.surfaceOf(object);
    double u, v;
    CVect3D foot;
    if (!surface || !surface->PointToParam(xy, &u, &v, &foot)) return false;
    height = foot.z;
    return true;
  });
}

int CContour::ProjectOnReliefs(CObDrafta* container, double radius) {
  SetFlags(1);
  if (HasObjects(container) && !gServices.highestZInDisc) return -1;  // no relief module
  return LiftPoints(m_points, container, [radius](CObDrafta* object, const CVect2D& xy, double& height) {
    CVect3D highest;
    if (!gServices.highestZInDisc(object, xy, highest, radius)) return false;
    height = highest.z;
    return true;
  });
}

int CContour::WrapOnSurface(CObDrafta* container, double tolerance, double originX, double originY, double u0,
                            double v0, int order) {
  if (!container) return 0;
  SetFlags(1);
  CObDrafta* holder = container->GetChildCount() > 0 ? container->GetChild(0) : nullptr;
  if (!holder) return 0;
  if (!gServices.singleSurfaceOf) return -1;  // no B-rep module
  CBSplineS surface;
  if (gServices.singleSurfaceOf(holder, surface) != 1) return 0;  // not exactly one surface, or not converted
  int done = 0;
  for (int i = 0; i < m_points.GetSize(); ++i) {
    CPtCtr4D* p = m_points.GetAt(i);
    const CVect3D q = p->GetPoint3D();
    double u = u0, v = v0;
    surface.MoveByDistance(tolerance, order != 0 ? 1 : 0, q.x - originX, q.y - originY, u0, v0, &u, &v);
    CVect4D S;
    CVect3D normal;
    surface.Evaluate(u, v, &S, nullptr, nullptr, &normal);
    normal.Normalize();
    MoveTo(p, S.GetPoint3D() + normal * q.z);
    ++done;
    if (StepAndAborted()) break;
  }
  return done;
}
