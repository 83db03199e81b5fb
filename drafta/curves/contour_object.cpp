// CContour as a drawing object: stored form, transforms, bounding box and orientation, export.
#include "curves/contour.h"

#include <cmath>
#include <numbers>

#include <vector>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "curves/bezierextent.h"
#include "curves/contour_geom.h"
#include "curves/exportwriter.h"
#include "geomclasses/bezierc.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/mat4x4.h"
#include "relief/bezierseg.h"

void CContour::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CObDraftaFin::Serialize(ar);
    ar << m_orientation;
    m_points.Serialize(ar);
    return;
  }
  // A record that fails part-way leaves the contour as it was: the object part is put back,
  // and the points and the orientation are replaced only once every record has been read.
  const CCube3D box = m_box;
  const int flags = m_flags, simple = m_simple;
  try {
    CObDraftaFin::Serialize(ar);
    int orientation = 0;
    ar >> orientation;
    m_points.SetOwner(this);
    m_points.Serialize(ar);
    m_orientation = orientation;
  } catch (...) {
    m_box = box;
    m_flags = flags;
    m_simple = simple;
    throw;
  }
}

void CContour::Translate(double dx, double dy, double dz) {
  SetFlags(1);
  for (int i = 0, n = m_points.GetSize(); i < n; ++i) {
    CPtCtr4D* p = m_points[i];
    p->TranslateX(dx);
    p->TranslateY(dy);
    p->TranslateZ(dz);
  }
}

void CContour::Scale(double factor, const CVect3D& centre) { ScaleXYZ(factor, factor, factor, centre); }

int CContour::ScaleXYZ(double sx, double sy, double sz, const CVect3D& c) {
  SetFlags(1);
  const int n = m_points.GetSize();
  for (int i = 0; i < n; ++i) {
    CPtCtr4D* p = m_points[i];
    const CVect3D v = p->GetPoint3D();
    p->SetPoint3D(CVect3D(c.x + (v.x - c.x) * sx, c.y + (v.y - c.y) * sy, c.z + (v.z - c.z) * sz));
  }
  return n;
}

int CContour::Mirror(const CVect3D& a, const CVect3D& b) {
  SetFlags(1);
  CVect3D d = b - a;
  d.Normalize();
  const int n = m_points.GetSize();
  for (int i = 0; i < n; ++i) {
    CPtCtr4D* p = m_points[i];
    const CVect3D v = p->GetPoint3D();
    const CVect3D foot = a + d * Dot3D(v - a, d);
    p->SetPoint3D(foot + (foot - v));
  }
  return n;
}

int CContour::Rotate(double angle, const CVect3D& c) {
  SetFlags(1);
  const double cs = std::cos(angle), sn = std::sin(angle);
  const int n = m_points.GetSize();
  for (int i = 0; i < n; ++i) {
    CPtCtr4D* p = m_points[i];
    const double x = p->GetX() - c.x, y = p->GetY() - c.y;
    p->SetX(x * cs - y * sn + c.x);
    p->SetY(x * sn + y * cs + c.y);
  }
  return n;
}

int CContour::Transform(const CMat4x4& m) {
  SetFlags(1);
  const int n = m_points.GetSize();
  for (int i = 0; i < n; ++i) {
    CPtCtr4D* p = m_points[i];
    p->SetPoint3D(m.Transform(p->GetPoint3D()));
  }
  return n;
}

int CContour::FindCorrespondingPoint(const CPtCtr4D* point, const CContour* twin, CPtCtr4D** out) const {
  const int i = m_points.IndexOf(point);
  if (i < 0 || !twin) return 0;
  if (out) *out = twin->m_points.GetAt(i);
  return 1;
}

int CContour::FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) {
  CContour* other = dynamic_cast<CContour*>(twin);
  CPtCtr4D* found = nullptr;
  if (!other || !FindCorrespondingPoint(PartAsPoint(target), other, &found)) return 0;
  if (out) *out = PointAsPart(found);
  return 1;
}

ContourCounts& CContour::CountContours(ContourCounts& out) {
  out = ContourCounts{};
  (IsClosed() ? out.closed : out.open) = 1;
  return out;
}

void CContour::CollectContours(CObList& list) { list.AddHead(this); }

void CContour::ComputeOrientation() {
  if (m_orientation == 0) return;
  m_orientation = 1;
  const int n = m_points.GetSize();
  if (n == 0) return;
  constexpr double kPi = std::numbers::pi;
  double sum = 0.0;
  CVect3D prev = m_points[n - 1]->GetPoint3D();
  CVect3D cur = m_points[0]->GetPoint3D();
  for (int i = 0; i < n; ++i) {
    const CVect3D next = m_points[i + 1 == n ? 0 : i + 1]->GetPoint3D();
    const double ix = cur.x - prev.x, iy = cur.y - prev.y;
    const double ox = next.x - cur.x, oy = next.y - cur.y;
    if ((ix != 0.0 || iy != 0.0) && (ox != 0.0 || oy != 0.0)) {
      double turn = std::atan2(oy, ox) - std::atan2(iy, ix);
      if (turn < -kPi) turn += 2.0 * kPi;
      if (turn > kPi) turn -= 2.0 * kPi;
      sum += turn;
    }
    prev = cur;
    cur = next;
  }
  if (sum < 0.0) m_orientation = 2;
}

void CContour::UpdateBox() {
  m_box.SetEmpty();
  if (!m_points.IsEmpty()) {
    // The box of the curve itself, not of its control points: what sizes, zooms to fit,
    // alignment and toolpath headers show must fit an arc, not its control polygon. The
    // cubic spans of the segments are taken one by one, each with its exact extent;
    // converting the whole B-spline form into pieces costs time in the square of their number.
    SetCurveTolerance(1e-5);
    CVect3D lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30), a, b;
    int spans = 0;
    contour_geom::SegmentBuffer buffer;
    contour_geom::ForEachSegment(m_points, IsClosed(), buffer, [&](int, int, CVect4D* p, int n) {
      const CBezierSeg segment(p, n);
      CVect4D poles[4];
      for (int k = 0, count = segment.GetSpanCount(); k < count; ++k, ++spans) {
        segment.GetSpanBezier(k, poles);
        WidenByBezierExtent(poles, lo, hi);
      }
      return true;
    });
    if (spans == 0) {  // no segment: the B-spline form is the start point alone
      CVect4D start;
      GetStartPoint4D(start);
      PoleBox(&start, 1, a, b);
      lo = Min3D(lo, a);
      hi = Max3D(hi, b);
    }
    m_box.SetMin(lo);
    m_box.SetMax(hi);
  }
  SetFlags(0);
  ComputeOrientation();
}

void CContour::Export(CExportWriter& writer) {
  if (writer.IsAborted() || m_points.IsEmpty()) return;
  const int closed = IsClosed() ? 1 : 0;
  if (writer.IsIges()) {
    // The B-spline form whole, as parallel arrays of the stored values.
    CBSplineC spline;
    ToBSpline(spline);
    const int n = spline.GetNbPoles();
    std::vector<double> xw(static_cast<size_t>(n)), yw(xw.size()), zw(xw.size()), w(xw.size());
    for (int i = 0; i < n; ++i) {
      const CVect4D& p = spline.GetPoint(i);
      xw[static_cast<size_t>(i)] = p.x;
      yw[static_cast<size_t>(i)] = p.y;
      zw[static_cast<size_t>(i)] = p.z;
      w[static_cast<size_t>(i)] = p.w;
    }
    writer.BSplineCurve(spline.GetDegree(), closed, spline.GetNbKnots(), spline.GetKnots(), n, xw.data(), yw.data(),
                        zw.data(), w.data());
    return;
  }
  const CVect3D start = GetStartPoint()->GetPoint3D();
  writer.MoveTo(closed, start.x, start.y, start.z);
  contour_geom::SegmentBuffer buffer;
  bool cancelled = false;
  contour_geom::ForEachSegment(m_points, closed != 0, buffer, [&](int, int, CVect4D* p, int count) {
    CBezierSeg(p, count).Export(&writer);
    cancelled = writer.IsAborted() != 0;
    return !cancelled;
  });
  // A cancelled export stops at once; the writer's caller discards what was written.
  if (!cancelled) writer.EndPath(closed);
}
