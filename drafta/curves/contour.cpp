// CContour storage: construction, adding and reading points, segments.
#include "curves/contour.h"

#include <cmath>

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CContour, CObDraftaFin, 1)

CContour::CContour() : m_orientation(0), m_points(this) {}

CContour::CContour(const CContour& other)
    : CObDraftaFin(other), m_orientation(other.m_orientation), m_points(this) {
  m_points.Copy(other.m_points);
}

CContour& CContour::operator=(const CContour& other) {
  if (&other != this) {
    m_points.Copy(other.m_points);
    m_orientation = other.m_orientation;
  }
  return *this;
}

CContour::~CContour() = default;

// ============================================================================ adding

void CContour::AddPoint(const CVect3D& point, int flags) {
  m_points.Add(new CPtCtr4D(point, 1.0, flags));
  SetFlags(1);
}

void CContour::AddPoint(const CVect4D& value, int flags) {
  m_points.Add(new CPtCtr4D(value, flags));
  SetFlags(1);
}

void CContour::AddPointCopy(const CPtCtr4D& point) {
  m_points.Add(new CPtCtr4D(point));
  SetFlags(1);
}

void CContour::ClosePath() {
  const int n = m_points.GetSize();
  if (n < 2) return;
  // A closed contour stores its start once, last: when its first element is at that place too
  // (a path that runs A, A, B, ..., A) dropping it again would eat the outline point by point.
  if (IsClosed()) {
    SetFlags(1);
    return;
  }
  const CPtCtr4D& a = *m_points[0];
  const CPtCtr4D& b = *m_points[n - 1];
  constexpr double kSame = 1e-10;
  if (std::fabs(a.x - b.x) < kSame && std::fabs(a.y - b.y) < kSame && std::fabs(a.z - b.z) < kSame &&
      std::fabs(a.w - b.w) < kSame) {
    m_points.DeleteAt(0);
    m_orientation = 2;  // provisional: UpdateBox computes the direction
  }
  SetFlags(1);
}

// Points laid anew from a closed path run start ... start, while the contour may still carry the
// orientation of the points it had: it is closed again as the open path it now is, so that the
// repeated start goes, and keeps that orientation where the path holds no repeated start.
void CContour::CloseRebuilt() {
  const int kept = m_orientation;
  m_orientation = 0;
  ClosePath();
  if (m_orientation == 0) m_orientation = kept;
}

void CContour::MovePoint(CPtCtr4D* point, double dx, double dy, double dz) {
  if (m_points.IndexOf(point) < 0) return;
  point->TranslateX(dx);
  point->TranslateY(dy);
  point->TranslateZ(dz);
  SetFlags(1);
}

// ============================================================================ reading

int CContour::GetNbControlPoints() const {
  const int n = m_points.GetSize();
  if (IsClosed()) return n;
  return n > 0 ? n - 1 : 0;
}

int CContour::GetNbPoints() const {
  const int n = m_points.GetSize();
  return IsClosed() && n > 0 ? n + 1 : n;
}

CPtCtr4D* CContour::GetControlPoint(int i) const {
  if (i < 0 || i >= GetNbControlPoints()) return nullptr;
  return m_points[IsClosed() ? i : i + 1];
}

CPtCtr4D& CContour::CopyControlPoint(int i, CPtCtr4D& out) const {
  if (const CPtCtr4D* p = GetControlPoint(i)) out = *p;
  return out;
}

CPtCtr3D& CContour::CopyControlPoint3D(int i, CPtCtr3D& out) const {
  if (const CPtCtr4D* p = GetControlPoint(i)) out = p->ToPtCtr3D();
  return out;
}

CVect3D& CContour::GetControlPoint3D(int i, CVect3D& out) const {
  if (const CPtCtr4D* p = GetControlPoint(i)) out = p->GetPoint3D();
  return out;
}

CVect4D& CContour::GetControlPoint4D(int i, CVect4D& out) const {
  if (const CPtCtr4D* p = GetControlPoint(i)) out = *p;
  return out;
}

CPtCtr4D* CContour::GetStartPoint() const {
  const int n = m_points.GetSize();
  if (n == 0) return nullptr;
  return m_points[IsClosed() ? n - 1 : 0];
}

CVect3D& CContour::GetStartPoint3D(CVect3D& out) const {
  if (const CPtCtr4D* p = GetStartPoint()) out = p->GetPoint3D();
  return out;
}

CVect4D& CContour::GetStartPoint4D(CVect4D& out) const {
  if (const CPtCtr4D* p = GetStartPoint()) out = *p;
  return out;
}

CPtCtr3D& CContour::GetStartPtCtr3D(CPtCtr3D& out) const {
  if (const CPtCtr4D* p = GetStartPoint()) out = p->ToPtCtr3D();
  return out;
}

CPtCtr4D& CContour::CopyStartPoint(CPtCtr4D& out) const {
  if (const CPtCtr4D* p = GetStartPoint()) out = *p;
  return out;
}

CPtCtr4D* CContour::GetLastPoint() const { return m_points.GetAt(m_points.GetSize() - 1); }

CVect3D& CContour::GetLastPoint3D(CVect3D& out) const {
  if (const CPtCtr4D* p = GetLastPoint()) out = p->GetPoint3D();
  return out;
}

CVect4D& CContour::GetLastPoint4D(CVect4D& out) const {
  if (const CPtCtr4D* p = GetLastPoint()) out = *p;
  return out;
}

CPtCtr3D& CContour::GetLastPtCtr3D(CPtCtr3D& out) const {
  if (const CPtCtr4D* p = GetLastPoint()) out = p->ToPtCtr3D();
  return out;
}

CPtCtr4D& CContour::CopyLastPoint(CPtCtr4D& out) const {
  if (const CPtCtr4D* p = GetLastPoint()) out = *p;
  return out;
}

CPtCtr4D* CContour::GetPrevPoint(int i) const {
  const int n = m_points.GetSize();
  if (i < 0 || i >= n) return nullptr;
  return m_points[i == 0 ? n - 1 : i - 1];
}

CPtCtr4D* CContour::GetNextPoint(int i) const {
  const int n = m_points.GetSize();
  if (i < 0 || i >= n) return nullptr;
  return m_points[i + 1 == n ? 0 : i + 1];
}

int CContour::GetPoints(CVect4D* out) const {
  const int n = m_points.GetSize();
  int k = 0;
  if (IsClosed() && n > 0) out[k++] = *m_points[n - 1];
  for (int i = 0; i < n; ++i) out[k++] = *m_points[i];
  return k;
}

// ============================================================================ segments
//
// Segment s: from the first control point (array index 0 closed, 1 open) skip s on-curve points;
// the segment's points run from there to the next on-curve point inclusive.

int CContour::GetNbSegments() const {
  const int n = m_points.GetSize();
  int count = 0;
  for (int i = IsClosed() ? 0 : 1; i < n; ++i)
    if (m_points[i]->IsOnCurve()) ++count;
  return count;
}

namespace {
// Index of the first on-curve element at or after i; -1 when there is none.
int NextOnCurve(const CPtCtrArray& points, int i) {
  for (const int n = points.GetSize(); i < n; ++i)
    if (points[i]->IsOnCurve()) return i;
  return -1;
}
}  // namespace

int CContour::GetSegmentFirstIndex(int s) const {
  if (s < 0) return -1;
  const int n = m_points.GetSize();
  int i = IsClosed() ? 0 : 1;
  for (; i < n && s > 0; ++i)
    if (m_points[i]->IsOnCurve()) --s;
  // Trailing off-curve points after the last on-curve point make no segment.
  return i < n && NextOnCurve(m_points, i) >= 0 ? i : -1;
}

int CContour::GetSegmentEndIndex(int s) const {
  const int first = GetSegmentFirstIndex(s);
  return first < 0 ? -1 : NextOnCurve(m_points, first);
}

int CContour::GetNbSegmentPoints(int s) const {
  const int first = GetSegmentFirstIndex(s);
  return first < 0 ? 0 : NextOnCurve(m_points, first) - first + 1;
}

int CContour::GetSegment(int s, CVect4D* out) const {
  const int first = GetSegmentFirstIndex(s);
  if (first < 0) return 0;
  const int end = NextOnCurve(m_points, first);
  // The start of segment 0 is the start point; later segments start at the element before.
  out[0] = s == 0 ? static_cast<const CVect4D&>(*GetStartPoint()) : static_cast<const CVect4D&>(*m_points[first - 1]);
  int k = 1;
  for (int i = first; i <= end; ++i) out[k++] = *m_points[i];
  return k;
}

int CContour::GetSegmentPoints(int s, CVect4D* out) const {
  const int first = GetSegmentFirstIndex(s);
  if (first < 0) return 0;
  const int end = NextOnCurve(m_points, first);
  int k = 0;
  for (int i = first; i <= end; ++i) out[k++] = *m_points[i];
  return k;
}

int CContour::GetSegmentIndex(const CPtCtr4D* point) const {
  const int n = m_points.GetSize();
  int s = 0;
  for (int i = IsClosed() ? 0 : 1; i < n; ++i) {
    if (!m_points[i]->IsOnCurve()) continue;
    if (m_points[i] == point) return s;
    ++s;
  }
  return -1;
}
