// CContour editing at the level of the point sequence: closing, direction, start point,
// joining and splitting, and the operations on the run between two nodes.
#include "curves/contour.h"

#include <algorithm>

namespace {
// Index of the first element equal to the value (all four stored values), -1 when none.
int FindByValue(const CPtCtrArray& points, const CVect4D& value, int from = 0) {
  for (int i = std::max(from, 0), n = points.GetSize(); i < n; ++i)
    if (points[i]->SameValue(value)) return i;
  return -1;
}
}  // namespace

// ============================================================================ closing and direction

void CContour::Reverse() {
  const int n = m_points.GetSize();
  if (n < 2) return;
  // A closed contour keeps its start point (the last element) and runs the same path backwards.
  m_points.ReverseRange(0, IsClosed() ? n - 1 : n);
  SetFlags(1);
}

void CContour::SnapEndToStart() {
  if (IsClosed() || m_points.GetSize() < 2) return;
  CPtCtr4D* last = GetLastPoint();
  const CVect3D start = GetStartPoint()->GetPoint3D();
  // The stored values take the cartesian position: with weights 1 the two points coincide.
  last->x = start.x;
  last->y = start.y;
  last->z = start.z;
  ClosePath();
}

void CContour::CloseIfNear(double joinDistance, double snapDistance) {
  if (IsClosed() || m_points.GetSize() < 2) return;
  const double d = Distance3D(GetStartPoint()->GetPoint3D(), GetLastPoint()->GetPoint3D());
  if (d <= snapDistance) {
    SnapEndToStart();
  } else if (d <= joinDistance) {
    AddPointCopy(*GetStartPoint());  // a straight closing segment
    SnapEndToStart();
  }
}

void CContour::OpenAt(CPtCtr4D* point) {
  const int i = m_points.IndexOf(point);
  if (!IsClosed() || i < 0 || !point->IsOnCurve()) return;
  m_points.RotateToFront(i);
  m_points.Add(new CPtCtr4D(*point));
  m_orientation = 0;
  SetFlags(1);
}

void CContour::SetStartPoint(CPtCtr4D* point) {
  const int i = m_points.IndexOf(point);
  if (!IsClosed() || i < 0 || !point->IsOnCurve()) return;
  m_points.RotateToFront(i + 1);
  SetFlags(1);
}

void CContour::DeletePoint(CPtCtr4D* point) {
  const int i = m_points.IndexOf(point);
  if (i < 0 || i == m_points.GetSize() - 1 || (!IsClosed() && i == 0)) return;
  m_points.DeleteAt(i);
  SetFlags(1);
}

// ============================================================================ joining

void CContour::AppendContour(const CContour* other, int reversed) {
  if (!other || other->m_points.IsEmpty()) return;
  // Values first: other may be this very contour.
  std::vector<CPtCtr4D> copies;
  const int m = other->GetNbControlPoints();
  if (!reversed) {
    for (int i = 0; i < m; ++i) copies.push_back(*other->GetControlPoint(i));
  } else {
    // Backwards without the end point, which meets this contour's last point, ending with the
    // other's start point.
    for (int i = m - 2; i >= 0; --i) copies.push_back(*other->GetControlPoint(i));
    copies.push_back(*other->GetStartPoint());
  }
  if (copies.empty()) return;
  for (const CPtCtr4D& p : copies) m_points.Add(new CPtCtr4D(p));
  SetFlags(1);
}

CContour CContour::Concatenate(const CContour* other) const {
  CContour work(*this);
  // Open at the start point: it is put in front as well, so the path runs start … start. The
  // result is open also when this contour is closed without points (a stored form can hold one).
  if (work.IsClosed() && !work.m_points.IsEmpty()) work.m_points.InsertAt(0, new CPtCtr4D(*work.GetStartPoint()));
  work.m_orientation = 0;
  if (other && !other->m_points.IsEmpty()) {
    // The other contour's full point sequence; its first point meets this contour's last.
    std::vector<const CPtCtr4D*> seq;
    if (other->IsClosed()) seq.push_back(other->GetStartPoint());
    for (int i = 0, n = other->m_points.GetSize(); i < n; ++i) seq.push_back(other->m_points[i]);
    const CPtCtr4D* last = seq.back();
    if (seq.size() > 1) {
      for (size_t i = 1; i + 1 < seq.size() && !seq[i]->SameValue(*last); ++i) work.m_points.Add(new CPtCtr4D(*seq[i]));
    }
    work.m_points.Add(new CPtCtr4D(*last));
  }
  work.SetFlags(1);
  return CContour(work);
}

// ============================================================================ splitting

int CContour::SplitAtPoint(CPtCtr4D* point, CContour* first, CContour* second) const {
  const int n = m_points.GetSize();
  if (!point || !first || !second || !point->IsOnCurve() || IsClosed() || n == 0 || point == m_points[0] ||
      point == m_points[n - 1])
    return 0;
  CContour* current = first;
  for (int i = 0; i < n; ++i) {
    current->AddPointCopy(*m_points[i]);
    if (m_points[i] == point) {
      current = second;
      current->AddPointCopy(*point);
    }
  }
  first->SetFlags(1);
  second->SetFlags(1);
  return 1;
}

int CContour::SplitAtPoints(const std::vector<CPtCtr4D*>& cuts, std::vector<std::unique_ptr<CContour>>& out) const {
  const int n = m_points.GetSize();
  if (IsClosed()) return 0;
  for (const CPtCtr4D* c : cuts)
    if (!c || !c->IsOnCurve() || (n > 0 && (c == m_points[0] || c == m_points[n - 1]))) return 0;
  out.clear();
  const size_t m = cuts.size();
  for (size_t k = 0; k <= m; ++k) {
    out.push_back(std::make_unique<CContour>());
    out.back()->SetFlags(1);
  }
  if (m == 0) {
    // No cut: the whole contour backwards.
    for (int i = n - 1; i >= 0; --i) out[0]->m_points.Add(new CPtCtr4D(*m_points[i]));
    return 1;
  }
  size_t current = 0, expected = 0;
  for (int i = n - 1; i >= 0; --i) {
    const CPtCtr4D* e = m_points[i];
    out[current]->m_points.Add(new CPtCtr4D(*e));
    if (e == cuts[expected] && current < m) {
      ++current;
      expected = std::min(expected + 1, m - 1);
      out[current]->m_points.Add(new CPtCtr4D(*e));
    }
  }
  return 1;
}

// ============================================================================ between two nodes

int CContour::DeleteBetween(CPtCtr4D* a, CPtCtr4D* b, int side, int cut) {
  const bool wasOpen = !IsClosed();
  if (!wasOpen) {
    const int ia = m_points.IndexOf(a), ib = m_points.IndexOf(b);
    if (ia >= 0 && ib >= 0) {
      CPtCtr4D* x = ia <= ib ? a : b;
      CPtCtr4D* y = ia <= ib ? b : a;
      if (side && cut) OpenAt(y);
      else if (side) SetStartPoint(x);
      else if (cut) OpenAt(x);
    }
  }
  int ia = m_points.IndexOf(a), ib = m_points.IndexOf(b);
  if (ia < 0 || ib < 0) return 0;
  CPtCtr4D* p = ia <= ib ? a : b;
  CPtCtr4D* q = ia <= ib ? b : a;

  // The piece before the cut of an open contour goes to the parent curve as a new contour.
  // A closed contour that was opened keeps one run and adds no contour; without a parent an
  // open contour is not cut.
  std::unique_ptr<CContour> piece;
  bool cutHere = false;
  if (cut && !IsClosed()) {
    if (CObDrafta* parent = GetParent(); parent && wasOpen) {
      piece = std::make_unique<CContour>();
      for (int i = 0, ip = m_points.IndexOf(p); i <= ip; ++i) piece->m_points.Add(new CPtCtr4D(*m_points[i]));
      piece->SetFlags(1);
      parent->AddChild(piece.release());
      cutHere = true;
    } else if (!wasOpen) {
      cutHere = true;
    }
  }

  // The elements strictly between p and q are never an end of the contour: they go at once.
  const int ip = m_points.IndexOf(p);
  const int iq = m_points.IndexOf(q);
  if (iq - ip > 1) {
    m_points.DeleteRange(ip + 1, iq);
    SetFlags(1);
  }
  if (cutHere) {
    // Everything before q goes (p and the elements before it).
    m_points.DeleteRange(0, m_points.IndexOf(q));
    SetFlags(1);
  }
  return 1;
}

int CContour::InsertPointsBetween(CPtCtr4D* a, CPtCtr4D* b, const std::vector<const CPtCtr4D*>& points) {
  const int ia = m_points.IndexOf(a), ib = m_points.IndexOf(b);
  if (ia < 0 || ib < 0) return 0;
  const int after = std::min(ia, ib);
  // The values to insert are taken first: a point to insert may be one of the elements that go.
  std::vector<CPtCtr4D> inserted;
  inserted.reserve(points.size());
  for (const CPtCtr4D* p : points)
    if (p) inserted.push_back(*p);
  if (ib < ia) std::reverse(inserted.begin(), inserted.end());
  // Elements after the insertion point are detached, the new points appended, then copies of
  // the detached elements (so pointers to them held before the call are no longer valid).
  std::vector<CPtCtr4D> moved;
  for (int i = after + 1, n = m_points.GetSize(); i < n; ++i) moved.push_back(*m_points[i]);
  m_points.DeleteRange(after + 1, m_points.GetSize());
  for (const CPtCtr4D& p : inserted) m_points.Add(new CPtCtr4D(p));
  for (const CPtCtr4D& p : moved) m_points.Add(new CPtCtr4D(p));
  SetFlags(1);
  return 1;
}

int CContour::ReplaceBetween(CPtCtr4D* a, CPtCtr4D* b, const CPtCtr4D* point, int side) {
  // The value first: the point may be one of those the deletion removes.
  const std::optional<CPtCtr4D> value = point ? std::optional<CPtCtr4D>(*point) : std::nullopt;
  if (!DeleteBetween(a, b, side, 0)) return 0;
  InsertPointsBetween(a, b, {value ? &*value : nullptr});
  return 1;
}

int CContour::GetPointsBetween(const CPtCtr4D* a, const CPtCtr4D* b, std::vector<CPtCtr4D*>& out, int copies,
                               int rotate) {
  if (IsClosed() && rotate) {
    const int ia = m_points.IndexOf(a), ib = m_points.IndexOf(b);
    if (ia >= 0 && ib >= 0) SetStartPoint(m_points[std::min(ia, ib)]);
  }
  out.clear();
  if (!a || !b) return 0;
  const int fa = FindByValue(m_points, *a), fb = FindByValue(m_points, *b);
  if (fa < 0 || fb < 0) return 0;
  const int from = fa < fb ? fa : fb;
  const CPtCtr4D& until = fa < fb ? *b : *a;
  for (int i = from + 1, n = m_points.GetSize(); i < n && !m_points[i]->SameValue(until); ++i)
    out.push_back(copies ? new CPtCtr4D(*m_points[i]) : m_points[i]);
  return 1;
}

std::unique_ptr<CContour> CContour::ExtractBetween(CPtCtr4D* a, CPtCtr4D* b, int side) {
  if (!a || !b || *a == *b) return nullptr;
  const int ia = m_points.IndexOf(a), ib = m_points.IndexOf(b);
  if (ia < 0 || ib < 0) return nullptr;
  const CPtCtr4D first = *(ia <= ib ? a : b);
  const CPtCtr4D other = *(ia <= ib ? b : a);
  std::vector<CPtCtr4D*> between;
  GetPointsBetween(a, b, between, 0, side);
  auto piece = std::make_unique<CContour>();
  piece->AddPointCopy(side ? other : first);
  for (const CPtCtr4D* p : between) piece->AddPointCopy(*p);
  piece->AddPointCopy(side ? first : other);
  piece->SetFlags(1);
  return piece;
}

std::optional<CVect3D> CContour::GetDirectionAt(const CPtCtr4D& point, int incoming) const {
  const int n = m_points.GetSize();
  const int i = n < 2 ? -1 : FindByValue(m_points, point);
  if (i < 0) return std::nullopt;
  const CVect3D p = m_points[i]->GetPoint3D();
  if (incoming) return i == 0 ? m_points[1]->GetPoint3D() - p : p - m_points[i - 1]->GetPoint3D();
  return i == n - 1 ? m_points[n - 2]->GetPoint3D() - p : m_points[i + 1]->GetPoint3D() - p;
}
