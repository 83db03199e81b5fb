// The contour as a piecewise cubic B-spline of the geometry classes and back, and what is built on
// it: subdivision into a polyline and sampling into point lists.
#include <memory>
#include <vector>

#include "curves/contour_geom.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/listpt3d.h"
#include "win/numbers.h"
#include "win/profile.h"

using contour_geom::ForEachSegment;
using contour_geom::SegmentBuffer;

namespace {

// Flags of an on-curve and an off-curve point taken from a spline of degree d.
inline int OnCurveFlags(int d) { return 4 * d + 1; }
inline int OffCurveFlags(int d) { return 4 * d; }

// The precision with which pieces of degree 4 or more become lines, read once per process.
double gImportPrecision = -1.0;  // not read yet

int AppendLineEnd(int code, const CBezierC*, const CVect3D* p, const CVect3D*, void* user) {
  if (code == 1 && p) static_cast<CContour*>(user)->AddPoint(*p, 1);
  return 1;
}

}  // namespace

namespace contour_geom {

double ImportPrecision() {
  if (gImportPrecision < 0.0) {
    double v = qv::AtofC(qv::GetProfileString("PREFMAINFRM", "PrecImportKXV", "0.00").c_str());
    if (!(v > 0.0)) v = qv::AtofC(qv::GetProfileString("PREFMAINFRM", "PrecExportKXV", "0.00001").c_str());
    if (!(v > 0.0)) v = 1e-5;
    gImportPrecision = v;
  }
  return gImportPrecision;
}

void ForgetImportPrecision() { gImportPrecision = -1.0; }

}  // namespace contour_geom

void CContour::ToBSpline(CBSplineC& out) const {
  SegmentBuffer buffer;
  int pieces = 0;
  contour_geom::ForEachSegmentIndex(m_points, IsClosed(), [&](int, int, int first, int end) {
    const int n = end - first + 2;  // points of the segment, its start included
    pieces += n >= 4 ? n - 3 : 1;   // the Bezier segment class's span count
    return true;
  });
  if (pieces == 0) {
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    if (m_points.IsEmpty()) {
      out.Set(1, 0, 0, nullptr, knots);
      return;
    }
    // A lone point: a degree-1 piece whose two poles are both the start point.
    CVect4D start[2];
    GetStartPoint4D(start[0]);
    start[1] = start[0];
    out.Set(1, 0, 2, start, knots);
    return;
  }
  // Degree 3, the pieces end to end: piece i over [i, i + 1], inner knots of multiplicity 3.
  const int nPoles = 3 * pieces + 1;
  out.Set(3, IsClosed() ? 1 : 0, nPoles, nullptr, nullptr);
  int e = 0;
  ForEachSegment(m_points, IsClosed(), buffer, [&](int, int, CVect4D* p, int n) {
    const CBezierSeg seg(p, n);
    CVect4D bz[4];
    for (int k = 0; k < seg.GetSpanCount(); ++k) {
      seg.GetSpanBezier(k, bz);
      if (e == 0) out.GetPoint(e++) = bz[0];
      for (int j = 1; j <= 3; ++j) out.GetPoint(e++) = bz[j];
    }
    return true;
  });
  int k = 0;
  for (int j = 0; j < 4; ++j) *out.GetKnot(k++) = 0.0;
  for (int i = 1; i < pieces; ++i)
    for (int j = 0; j < 3; ++j) *out.GetKnot(k++) = i;
  for (int j = 0; j < 4; ++j) *out.GetKnot(k++) = pieces;
}

void CContour::FromBSpline(const CBSplineC& spline) {
  int count = 0;
  spline.ToBezier(count, nullptr);
  if (count <= 0) return;
  std::vector<CBezierC> pieces(static_cast<size_t>(count));
  spline.ToBezier(count, pieces.data());
  m_points.DeleteAll();
  const int d = spline.GetDegree();
  if (d < 4) {
    // The poles as they are (homogeneous): rational pieces stay exact.
    for (const CBezierC& piece : pieces) {
      AddPoint(*piece.GetPoint(0), OnCurveFlags(d));
      for (int j = 1; j < d; ++j) AddPoint(*piece.GetPoint(j), OffCurveFlags(d));
    }
    AddPoint(*pieces.back().GetPoint(d), OnCurveFlags(d));
  } else {
    // Higher degrees become lines within the import precision. Every point is cartesian with
    // weight 1; a piece's first pole is the end of the line before it, so it is added once.
    const double precision = contour_geom::ImportPrecision();
    for (size_t i = 0; i < pieces.size(); ++i) {
      const CVect3D first = pieces[i].GetPoint(0)->GetPoint3D();
      const CPtCtr4D* last = GetLastPoint();
      if (i == 0 || !last || !(last->GetPoint3D() == first)) AddPoint(first, 1);
      pieces[i].Approximate(precision, CBezierC::kLines, AppendLineEnd, this);
    }
  }
  if (spline.IsClosed()) CloseRebuilt();
  SetFlags(1);
}

int CContour::Subdivide(double tolerance, double step) {
  if (tolerance == 0.0) return GetNbPoints();
  CBSplineC spline;
  ToBSpline(spline);
  spline.ToPolyline(tolerance, step);
  FromBSpline(spline);
  return GetNbPoints();
}

std::unique_ptr<CListListPt3D> CContour::ToPointLists(double tolerance, double step) const {
  auto lists = std::make_unique<CListListPt3D>();
  CBSplineC spline;
  ToBSpline(spline);
  spline.ToPointLists(lists.get(), tolerance, step);
  lists->SetClosed(IsClosed());
  return lists;
}

void CContour::SetFromPointLists(const CListListPt3D* lists) {
  if (!lists) return;
  m_points.DeleteAll();
  const bool closed = lists->IsClosed();
  bool first = true;
  for (int i = 0; i < lists->GetSize(); ++i) {
    CListPt3D* list = dynamic_cast<CListPt3D*>(lists->GetAt(i));
    if (!list) continue;
    CVect3D p;
    // A closed set starts with the point before its first point: across the seam, the last
    // point of the last list, which the closing then takes as the start point.
    if (first && closed && list->GetPoint(-1, p)) AddPoint(p, 13);
    first = false;
    for (int j = 0; j < list->GetSize(); ++j)
      if (list->GetPoint(j, p)) AddPoint(p, 13);
  }
  if (closed) CloseRebuilt();
  SetFlags(1);
}
