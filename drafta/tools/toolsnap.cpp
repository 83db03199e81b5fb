// Cursor snapping: before a pointer event reaches the current tool, the cursor record moves to
// the remarkable point that the document's snap mode asks for (grid and guides, a marker, a
// control point, a point of a curve, a tangent or orthogonal line, a centre of gravity, the middle
// of a curve element, a crossing of two curves, a line parallel to an axis), is kept inside the
// material while the keep-inside-material switch is on, and the reference marks are published.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/grille.h"
#include "objects/marker.h"
#include "objects/planrepere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/prefview.h"
#include "shell/workspaceflags.h"
#include "tools/canvastool.h"
#include "view/draftaview.h"

namespace {

enum SnapMode {
  kSnapGrid = 0,
  kSnapControlPoint = 1,
  kSnapAlong = 2,
  kSnapTangent = 3,
  kSnapOrthogonal = 4,
  kSnapCentroid = 5,
  kSnapMidElement = 6,
  kSnapNone = 7,
  kSnapLastPointAxis = 8,
  kSnapBasePointAxis = 9,
  kSnapMarker = 10,
  kSnapIntersection = 11,
};

constexpr int kViewHint = 4;  // the views redraw the snap marks

// The tangent anchor of modes 3 and 4. The anchor keeps its own copy of the contour it was set
// on, so that the line it offers stays that of the curve as pressed, and an edit, undo or delete
// of the drawing meanwhile can never leave it pointing into freed points.
struct TangentAnchor {
  bool set = false;
  CVect3D point;
  std::unique_ptr<CContour> contour;
  CPtCtr4D* segmentPoint = nullptr;  // the copy's point of the anchored segment

  void Clear() {
    set = false;
    segmentPoint = nullptr;
    contour.reset();
  }
};

TangentAnchor g_anchor;

const CVect3D kUndefined(1e101, 1e101, 1e101);

bool IsDefined(const CVect3D& p) { return p != kUndefined; }

// Drawing records carry control points under the object type; the run-time type tells them.
CPtCtr4D* AsControlPoint(CObject* o) { return o ? dynamic_cast<CPtCtr4D*>(o) : nullptr; }
CPtCtr4D* AsControlPoint(CObDrafta* o) { return AsControlPoint(reinterpret_cast<CObject*>(o)); }

// The cartesian form of a homogeneous point; undefined for a weight of 0.
CVect3D Cartesian(const CVect4D& p) { return p.w != 0.0 ? p.GetPoint3D() : kUndefined; }

// The point of the control point's contour at contour parameter u.
CVect3D ContourPoint(const CContour& contour, double u) {
  CVect4D p;
  contour.GetPointAt(u, p);
  return Cartesian(p);
}

// The crossing of two contours refined from a start near it: Newton's method on the two
// parameters, solving A(u) = B(v) on the device plane. The crossing of the displayed polylines
// lies up to half a pixel off the curves' own; this one is exact to rounding. False, with u and v
// unchanged, when the method does not settle (curves tangent or parallel there), or settles
// farther than `reach` pixels from the start, on the same point of one contour, or outside a
// contour's parameters.
bool RefineCrossing(const CD3toD2& context, const CContour& a, double& u, const CContour& b, double& v,
                    double reach) {
  const double ua = 0.0, ub = a.GetNbSegments(), va = 0.0, vb = b.GetNbSegments();
  if (ub <= ua || vb <= va) return false;
  auto at = [&context](const CContour& c, double t, double& x, double& y) {
    const CVect3D p = ContourPoint(c, t);
    if (!IsDefined(p)) return false;
    context.WorldToDeviceExact(p, x, y);
    return std::isfinite(x) && std::isfinite(y);
  };
  // The derivative on the device plane by central differences (one-sided at the ends).
  auto slope = [&at](const CContour& c, double t, double lo, double hi, double& dx, double& dy) {
    constexpr double h = 1e-7;
    const double t0 = std::max(lo, t - h), t1 = std::min(hi, t + h);
    double x0, y0, x1, y1;
    if (t1 <= t0 || !at(c, t0, x0, y0) || !at(c, t1, x1, y1)) return false;
    dx = (x1 - x0) / (t1 - t0);
    dy = (y1 - y0) / (t1 - t0);
    return true;
  };
  double x0, y0, bx, by;
  if (!at(a, u, x0, y0)) return false;
  double su = u, sv = v, error = 0.0;
  for (int i = 0; i < 40; ++i) {
    double ax, ay;
    if (!at(a, su, ax, ay) || !at(b, sv, bx, by)) return false;
    const double fx = ax - bx, fy = ay - by;
    error = std::hypot(fx, fy);
    if (error < 1e-9) break;
    double aux, auy, bvx, bvy;
    if (!slope(a, su, ua, ub, aux, auy) || !slope(b, sv, va, vb, bvx, bvy)) return false;
    // J = [A'(u), -B'(v)]; solve J (du, dv) = -F.
    const double det = -aux * bvy + auy * bvx;
    const double scale = std::hypot(aux, auy) * std::hypot(bvx, bvy);
    if (!(std::fabs(det) > 1e-9 * scale)) return false;
    const double du = (-fx * -bvy - -fy * -bvx) / det;
    const double dv = (aux * -fy - auy * -fx) / det;
    su = std::clamp(su + du, ua, ub);
    sv = std::clamp(sv + dv, va, vb);
    if (std::fabs(du) + std::fabs(dv) < 1e-15) {
      if (!at(a, su, ax, ay) || !at(b, sv, bx, by)) return false;
      error = std::hypot(ax - bx, ay - by);
      break;
    }
  }
  if (!(error < 1e-6)) return false;
  double ax, ay;
  if (!at(a, su, ax, ay) || std::hypot(ax - x0, ay - y0) > reach) return false;
  if (&a == &b && std::fabs(su - sv) < 1e-6) return false;
  u = su;
  v = sv;
  return true;
}

}  // namespace

int CDrawCanvas::SnapTolerance() const {
  return m_pView ? m_pView->GetPreferences().DistanceProximite : 0;
}

bool CDrawCanvas::KeepInsideMaterial(CVect3D& p) const {
  if (!g_nMaterialLimit || !m_pDoc || !m_pDoc->GetTravail()) return false;
  CSupport* support = m_pDoc->GetTravail()->GetSupport();
  if (!support) return false;
  CCube3D box;
  support->GetWorkBox(box);
  const CVect3D clamped = Min3D(Max3D(p, box.GetMin()), box.GetMax());
  if (clamped == p) return false;
  p = clamped;
  return true;
}

void CDrawCanvas::SnapToGuidesAndGrid(const CVect3D& in, CVect3D& out) {
  out = in;
  if (GetViewDirection() != 1 || !m_pRoot) return;
  if (CPlanRepere* guides = m_pRoot->GetGuides())
    guides->SnapPoint(out, SnapTolerance() * m_context.GetWorldPerPixel());
  if (CGrille* grid = m_pRoot->GetGrid())
    if (grid->IsActive()) grid->Snap(out);
}

void CDrawCanvas::SnapDisplacementToGuides(CCursorPoint& cursor, const CVect3D& corner1, const CVect3D& corner2) {
  if (GetViewDirection() != 1 || !m_pRoot) return;
  CPlanRepere* guides = m_pRoot->GetGuides();
  if (!guides) return;
  CVect3D a = corner1, b = corner2;
  guides->SnapBox(a, b, SnapTolerance() * m_context.GetWorldPerPixel());
  m_context.SetCurrentPoint(cursor.world + (a - corner1));
  cursor = m_context.GetCursor();
}

double CDrawCanvas::GetCurveParameterAt(CPtCtr4D* point, double x, double y) {
  const CContour* contour = point ? point->GetContour() : nullptr;
  if (!contour) return -1.0;
  const int s = contour->GetSegmentIndex(point);
  if (s < 0) return -1.0;
  const int k = contour->GetNbSegmentPoints(s);
  if (k < 1) return -1.0;
  // Called on every pointer move: the buffer is kept.
  static std::vector<CVect4D> points;
  if (points.size() < size_t(k) + 1) points.resize(size_t(k) + 1);
  if (contour->GetSegment(s, points.data()) != k + 1) return -1.0;
  const double t = m_context.NearestCurveParameter(points[0], points.data() + 1, k, CVect2D(x, y));
  return s + t;
}

void CDrawCanvas::SnapCursor(int event, int) {
  CVect3D f = kUndefined, g = kUndefined;
  const CVect3D h = kUndefined;
  const int mode = m_pDoc ? m_pDoc->GetSnapMode() : kSnapNone;
  const int d = SnapTolerance();
  const CCursorPoint cursor = m_context.GetCursor();
  POINT at = cursor.device;

  if (mode != kSnapTangent && mode != kSnapOrthogonal) g_anchor.Clear();

  switch (mode) {
    case kSnapGrid: {
      CVect3D p;
      SnapToGuidesAndGrid(cursor.world, p);
      if (p != cursor.world) f = p;
      break;
    }
    case kSnapMarker:
    case kSnapControlPoint: {
      CObList objects;
      m_context.PickObjectsAtPoint(at, objects);
      for (POSITION pos = objects.GetHeadPosition(); pos;) {
        CObject* o = objects.GetNext(pos);
        if (mode == kSnapMarker) {
          if (o && o->IsKindOf(RUNTIME_CLASS(CMarker))) {
            static_cast<CMarker*>(o)->GetPositionInto(f);
            break;
          }
        } else if (CPtCtr4D* point = AsControlPoint(o)) {
          f = Cartesian(*point);
          break;
        }
      }
      break;
    }
    case kSnapIntersection: {
      CObDrafta *first = nullptr, *second = nullptr;
      CVect2D crossing;
      if (!m_context.PickIntersection(at, &first, &second, crossing)) break;
      CPtCtr4D* a = AsControlPoint(first);
      CPtCtr4D* b = AsControlPoint(second);
      if (!a || !b) break;
      double u = GetCurveParameterAt(a, crossing.x, crossing.y);
      if (u < 0.0) break;
      double v = GetCurveParameterAt(b, crossing.x, crossing.y);
      if (v >= 0.0) RefineCrossing(m_context, *a->GetContour(), u, *b->GetContour(), v, std::max(d, 2));
      f = ContourPoint(*a->GetContour(), u);
      break;
    }
    case kSnapAlong:
    case kSnapCentroid:
    case kSnapMidElement: {
      CObDrafta* picked = nullptr;
      m_context.PickObjectOnLines(at, &picked);
      CPtCtr4D* point = AsControlPoint(picked);
      const CContour* contour = point ? point->GetContour() : nullptr;
      if (!contour) break;
      if (mode == kSnapAlong) {
        const double u = GetCurveParameterAt(point, at.x, at.y);
        if (u >= 0.0) f = ContourPoint(*contour, u);
      } else if (mode == kSnapCentroid) {
        contour->GetCentroid(f);
        g = Cartesian(*point);
      } else {
        const int k = contour->GetSegmentIndex(point);
        if (k < 0) break;
        f = ContourPoint(*contour, contour->GetSegmentParamAtLength(k, contour->GetSegmentLength(k) / 2.0));
      }
      break;
    }
    case kSnapTangent:
    case kSnapOrthogonal: {
      if (!g_anchor.set) {
        CObDrafta* picked = nullptr;
        m_context.PickObjectOnLines(at, &picked);
        CPtCtr4D* point = AsControlPoint(picked);
        const CContour* contour = point ? point->GetContour() : nullptr;
        if (!contour) break;
        const double u = GetCurveParameterAt(point, at.x, at.y);
        if (u < 0.0) break;
        const CVect3D p = ContourPoint(*contour, u);
        if (!IsDefined(p)) break;
        m_context.SetCurrentPoint(p);
        f = g = p;
        if (event == kToolEventPress) {
          auto copy = std::make_unique<CContour>(*contour);
          CPtCtr4D* twin = nullptr;
          if (contour->FindCorrespondingPoint(point, copy.get(), &twin) && twin) {
            g_anchor.set = true;
            g_anchor.point = p;
            g_anchor.contour = std::move(copy);
            g_anchor.segmentPoint = twin;
          }
        }
        break;
      }
      g = g_anchor.point;
      int ax = 0, ay = 0;
      m_context.WorldToDevice(g_anchor.point, ax, ay);
      if (std::abs(at.x - ax) < d && std::abs(at.y - ay) < d) {
        if (event == kToolEventDoubleClick)
          g_anchor.Clear();
        else
          f = g_anchor.point;
        break;
      }
      const double u = GetCurveParameterAt(g_anchor.segmentPoint, ax, ay);
      if (u < 0.0) break;
      CVect4D a4, b4;
      if (mode == kSnapTangent)
        g_anchor.contour->GetTangentAt(u, a4, b4);
      else
        g_anchor.contour->GetNormalAt(u, a4, b4);
      const CVect3D a = Cartesian(a4), b = Cartesian(b4);
      if (!IsDefined(a) || !IsDefined(b)) break;
      double ax2, ay2, bx2, by2, cx2, cy2;
      m_context.WorldToDeviceExact(a, ax2, ay2);
      m_context.WorldToDeviceExact(b, bx2, by2);
      m_context.WorldToDeviceExact(cursor.world, cx2, cy2);
      const double vx = bx2 - ax2, vy = by2 - ay2, wx = cx2 - ax2, wy = cy2 - ay2;
      const double v2 = vx * vx + vy * vy;
      if (v2 == 0.0) break;
      const double lambda = (vx * wx + vy * wy) / v2;
      const double s = (vx * wy - vy * wx) / std::sqrt(v2);
      if (std::fabs(s) < d) f = a + (b - a) * lambda;
      break;
    }
    case kSnapLastPointAxis:
    case kSnapBasePointAxis: {
      if (!m_pDoc) break;
      const CVect3D r = mode == kSnapLastPointAxis ? *m_pDoc->GetReferencePoint() : *m_pDoc->GetStartPoint();
      const double m = m_context.GetWorldPerPixel() * d;
      double rx, ry;
      m_context.WorldToView(r, rx, ry);
      for (int axis = 0; axis < 3; ++axis) {
        const double* c = axis == 0 ? &cursor.world.x : axis == 1 ? &cursor.world.y : &cursor.world.z;
        const double* rc = axis == 0 ? &r.x : axis == 1 ? &r.y : &r.z;
        if (*c == *rc) continue;
        CVect3D e = r;
        (axis == 0 ? e.x : axis == 1 ? e.y : e.z) += 1.0;
        double ex, ey;
        m_context.WorldToView(e, ex, ey);
        const double ux = ex - rx, uy = ey - ry;
        const double len = std::sqrt(ux * ux + uy * uy);
        if (len == 0.0) continue;
        const double s = ((cursor.viewY - ry) * ux - (cursor.viewX - rx) * uy) / len;
        if (std::fabs(s) < m) {
          f = r;
          (axis == 0 ? f.x : axis == 1 ? f.y : f.z) = *c;
        }
      }
      break;
    }
    default: break;  // none
  }

  // The material limit holds for every pointer position, snapped or not.
  if (m_pDoc) {
    CVect3D q = IsDefined(f) ? f : m_context.GetCursor().world;
    if (KeepInsideMaterial(q)) f = q;
  }

  if (m_pDoc && (f != *m_pDoc->GetSnapPoint() || g != *m_pDoc->GetSnapPoint2() || h != *m_pDoc->GetSnapPoint3())) {
    m_pDoc->UpdateAllViews(nullptr, kViewHint);
    m_pDoc->SetSnapPoint(f);
    m_pDoc->SetSnapPoint2(g);
    m_pDoc->SetSnapPoint3(h);
    m_pDoc->UpdateAllViews(nullptr, kViewHint);
  }

  if (IsDefined(f)) m_context.SetCurrentPoint(f);
}
