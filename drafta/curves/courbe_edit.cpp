// Editing operations of the curve: connecting and cutting contours, editing between two nodes,
// exploding and refining, fitted figures and tick marks.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/contour_geom.h"
#include "curves/courbe.h"

namespace {

double Distance(const CPtCtr4D& a, const CPtCtr4D& b) { return Distance3D(a.GetPoint3D(), b.GetPoint3D()); }

bool IsEnd(const CContour* c, const CPtCtr4D* p) { return p && (p == c->GetStartPoint() || p == c->GetLastPoint()); }

CContour* AsContourChild(CObDrafta* child) {
  return child->IsKindOf(RUNTIME_CLASS(CContour)) ? static_cast<CContour*>(child) : nullptr;
}

// The ends of the open contours of a curve, for the nearest end within the link distance. The
// ends sit in a grid of cells twice as wide as that distance, so that a search looks at the
// nine cells around a point only (with room for the rounding of the cell numbers); where no grid can be made (a distance that is not a positive
// number, coordinates too large for the cells) every contour is looked at. Either way the
// result is FindNearestEnd's: the nearest end, ties to the earlier contour and to its start.
// An entry is checked against the contour's current ends when it is read, so entries of ends
// that moved since are passed over.
class OpenEnds {
 public:
  struct Found {
    CContour* contour = nullptr;
    bool isStart = false;
    double distance = 0.0;
  };

  OpenEnds(const std::vector<CContour*>& contours, double linkDistance)
      : m_contours(contours), m_cell(2 * linkDistance) {
    for (size_t i = 0; i < contours.size(); ++i) m_order.emplace(contours[i], static_cast<int>(i));
    m_grid = m_cell > 0.0 && std::isfinite(m_cell);
    for (CContour* c : contours) Update(c);
  }

  // The contour's current ends join the grid (an open contour with points only).
  void Update(CContour* c) {
    if (!m_grid || c->GetOrientation() != 0 || !c->GetStartPoint()) return;
    for (const CPtCtr4D* end : {c->GetStartPoint(), c->GetLastPoint()}) {
      Key key;
      if (!CellOf(end->GetPoint3D(), key)) {
        m_grid = false;  // a point beyond the cells: look at every contour from now on
        m_cells.clear();
        return;
      }
      m_cells[key].push_back(c);
    }
  }

  void Remove(const CContour* c) { m_order.erase(c); }

  Found Nearest(const CContour* exclude, const CVect3D& p, double maxDistance) const {
    Found best;
    int bestOrder = 0;
    double bestDistance = 1e300;
    auto consider = [&](CContour* c) {
      const auto it = m_order.find(c);
      if (c == exclude || it == m_order.end() || c->GetOrientation() != 0 || !c->GetStartPoint()) return;
      for (int start = 1; start >= 0; --start) {
        const double d = Distance3D(p, (start ? c->GetStartPoint() : c->GetLastPoint())->GetPoint3D());
        if (!(d <= maxDistance)) continue;
        // FindNearestEnd's order: nearer first, then the earlier contour, then its start.
        if (d < bestDistance || (d == bestDistance && (it->second < bestOrder ||
                                                       (it->second == bestOrder && start && !best.isStart)))) {
          bestDistance = d;
          bestOrder = it->second;
          best = Found{c, start == 1, d};
        }
      }
    };
    Key key;
    if (m_grid && CellOf(p, key)) {
      for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
          const auto it = m_cells.find(Key{key.x + dx, key.y + dy});
          if (it != m_cells.end())
            for (CContour* c : it->second) consider(c);
        }
    } else {
      for (CContour* c : m_contours) consider(c);
    }
    return best;
  }

 private:
  struct Key {
    long long x, y;
    bool operator==(const Key& o) const { return x == o.x && y == o.y; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<long long>()(k.x * 0x9E3779B97F4A7C15LL ^ k.y);
    }
  };

  // The cell of a point in XY (a 3D distance within the cell size is one in XY too).
  bool CellOf(const CVect3D& p, Key& key) const {
    const double x = std::floor(p.x / m_cell), y = std::floor(p.y / m_cell);
    if (!(std::fabs(x) < 1e15 && std::fabs(y) < 1e15)) return false;
    key = Key{static_cast<long long>(x), static_cast<long long>(y)};
    return true;
  }

  const std::vector<CContour*>& m_contours;
  double m_cell;
  bool m_grid = false;
  std::unordered_map<const CContour*, int> m_order;  // the contours still in the curve, by child order
  std::unordered_map<Key, std::vector<CContour*>, KeyHash> m_cells;
};

}  // namespace

CContour* CCourbe::FindNearestEnd(const CContour* exclude, const CPtCtr4D* end, double maxDistance, int* isStart,
                                  double* distance, int* index) {
  double best = 1e300;
  CContour* found = nullptr;
  if (end) {
    int k = 0;
    for (POSITION pos = GetFirstChildPosition(); pos; ++k) {
      CObDrafta* child = GetNextChild(pos);
      if (child == exclude || !child->IsKindOf(RUNTIME_CLASS(CContour))) continue;
      auto* c = static_cast<CContour*>(child);
      if (c->GetOrientation() != 0 || !c->GetStartPoint()) continue;
      const double d1 = Distance(*end, *c->GetStartPoint());
      const double d2 = Distance(*end, *c->GetLastPoint());
      if (d1 <= maxDistance && d1 < best) {
        best = d1;
        found = c;
        if (isStart) *isStart = 1;
        if (index) *index = k;
      }
      if (d2 <= maxDistance && d2 < best) {
        best = d2;
        found = c;
        if (isStart) *isStart = 0;
        if (index) *index = k;
      }
    }
  }
  if (distance) *distance = best;
  return found;
}

void CCourbe::AutoConnect(double linkDistance, double mergeDistance) {
  // The contours in child order; those absorbed into another leave the list once at the end.
  std::vector<CContour*> contours;
  contours.reserve(static_cast<size_t>(GetChildCount()));
  for (POSITION pos = GetFirstChildPosition(); pos;)
    if (CContour* c = AsContourChild(GetNextChild(pos))) contours.push_back(c);
  OpenEnds ends(contours, linkDistance);
  std::unordered_set<const CContour*> absorbed;

  for (CContour* c : contours) {
    if (absorbed.count(c) || c->GetOrientation() != 0 || !c->GetLastPoint()) continue;
    // First the end, then (reversed) what was the start.
    for (int pass = 0; pass < 2; ++pass) {
      for (;;) {
        const OpenEnds::Found r = ends.Nearest(c, c->GetLastPoint()->GetPoint3D(), linkDistance);
        if (!r.contour) break;
        if (r.distance > mergeDistance)
          c->AddPointCopy(r.isStart ? *r.contour->GetStartPoint() : *r.contour->GetLastPoint());
        c->AppendContour(r.contour, r.isStart ? 0 : 1);
        ends.Remove(r.contour);
        absorbed.insert(r.contour);
      }
      if (pass == 0) c->Reverse();
    }
    c->CloseIfNear(linkDistance, mergeDistance);
    ends.Update(c);
  }

  if (!absorbed.empty()) {
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      CObject* child = m_children.GetNext(pos);
      if (absorbed.count(static_cast<const CContour*>(static_cast<CObDrafta*>(child)))) {
        m_children.RemoveAt(at);
        delete child;
      }
    }
  }
  SetFlags(1);
}

void CCourbe::ConnectEnds(CContour* c1, CPtCtr4D* p1, CContour* c2, CPtCtr4D* p2) {
  if (!c1 || !c2 || !p1 || !p2 || GetContourIndex(c1) < 0 || GetContourIndex(c2) < 0) return;
  const CVect3D a = p1->GetPoint3D(), b = p2->GetPoint3D();
  for (CPtCtr4D* p : {p2, p1}) {
    if (p->IsOnCurve() && p->GetW() != 1.0) {
      const CVect3D at = p->GetPoint3D();
      p->SetW(1.0);
      p->SetPoint3D(at);
    }
  }
  const bool gap = Distance3D(a, b) > 5e-05;

  if (c1 == c2) {
    if (p1 != p2 && c1->GetOrientation() == 0 && IsEnd(c1, p1) && IsEnd(c1, p2)) {
      if (gap) c1->AddPointCopy(*c1->GetLastPoint());
      c1->SnapEndToStart();
      SetFlags(1);
    }
    return;
  }
  if (c1->GetOrientation() != 0 || c2->GetOrientation() != 0 || !IsEnd(c1, p1) || !IsEnd(c2, p2)) return;
  const bool p1Last = p1 == c1->GetLastPoint(), p2Last = p2 == c2->GetLastPoint();
  CContour* removed = c2;
  if (p1Last && !p2Last) {
    if (gap) c1->AddPointCopy(*p2);
    c1->AppendContour(c2, 0);
  } else if (!p1Last && p2Last) {
    if (gap) c2->AddPointCopy(*p1);
    c2->AppendContour(c1, 0);
    removed = c1;
  } else if (p1Last && p2Last) {
    if (gap) c1->AddPointCopy(*p2);
    c1->AppendContour(c2, 1);
  } else {
    c1->Reverse();
    c1->RefreshBox();
    if (gap) c1->AddPointCopy(*p2);
    c1->AppendContour(c2, 0);
  }
  DeleteContour(removed);
  SetFlags(1);
}

void CCourbe::CutAtPoint(CContour* c, CPtCtr4D* p) {
  if (!c || !p || GetContourIndex(c) < 0) return;
  if (c->GetOrientation() != 0) {
    c->OpenAt(p);
    SetFlags(1);
    return;
  }
  CContour first, second;
  if (!c->SplitAtPoint(p, &first, &second)) return;
  DeleteContour(c);
  AddContourCopy(&first);
  AddContourCopy(&second);
}

void CCourbe::CutAtParameters(CPtrArray& points, CPtrArray& params, CCourbe** result, int closePieces) {
  if (!result) return;
  auto* clone = static_cast<CCourbe*>(Clone());
  *result = clone;
  const int n = static_cast<int>(std::min(points.GetSize(), params.GetSize()));

  // Each contour of the curve and its twin in the clone (child i of the one is child i of the
  // other), found once instead of by a walk of both child lists for every parameter.
  std::unordered_map<const CContour*, CContour*> twins;
  for (POSITION mine = GetFirstChildPosition(), theirs = clone->GetFirstChildPosition(); mine && theirs;) {
    CContour* c = AsContourChild(GetNextChild(mine));
    CContour* t = AsContourChild(clone->GetNextChild(theirs));
    if (c && t) twins.emplace(c, t);
  }

  // The parameters from the largest down (the first of equal ones first), so that each insertion
  // leaves the smaller parameters of its contour valid. A parameter that is not a number inserts
  // nothing, wherever it comes.
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (params[i]) order.push_back(i);
  auto key = [&](int i) {
    const double u = *static_cast<double*>(params[i]);
    return std::isnan(u) ? -HUGE_VAL : u;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) > key(b); });

  std::vector<CPtCtr4D*> inserted;
  for (const int i : order) {
    auto* u = static_cast<double*>(params[i]);
    const double parameter = *u;
    *u = 0.0;
    auto* point = static_cast<CPtCtr4D*>(points[i]);
    const auto twin = point ? twins.find(point->GetContour()) : twins.end();
    if (twin == twins.end()) continue;
    CPtCtr4D* fresh = nullptr;
    if (twin->second->SplitSegment(parameter, &fresh) && fresh) inserted.push_back(fresh);
  }

  // Contour by contour, in the order of their first inserted point: open a closed one at its
  // first cut, split at the others. The contours cut leave the clone in one pass at the end.
  std::vector<CContour*> cutOrder;
  std::unordered_map<CContour*, std::vector<CPtCtr4D*>> groups;
  for (CPtCtr4D* p : inserted) {
    std::vector<CPtCtr4D*>& group = groups[p->GetContour()];
    if (group.empty()) cutOrder.push_back(p->GetContour());
    group.push_back(p);
  }
  std::unordered_set<const CObDrafta*> replaced;
  for (CContour* contour : cutOrder) {
    std::vector<CPtCtr4D*>& group = groups[contour];
    bool even = false;
    if (contour->GetOrientation() != 0) {
      even = group.size() % 2 == 0;
      contour->OpenAt(group.front());
      group.erase(group.begin());
    }
    if (group.empty()) continue;
    std::vector<std::unique_ptr<CContour>> pieces;
    if (!contour->SplitAtPoints(group, pieces)) continue;
    replaced.insert(contour);
    for (auto& piece : pieces) {
      if (even && closePieces && piece->GetStartPoint()) {
        piece->AddPointCopy(*piece->GetStartPoint());
        piece->ClosePath();
      }
      clone->AddContourCopy(piece.get());
    }
  }
  if (!replaced.empty()) {
    for (POSITION pos = clone->m_children.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      CObject* child = clone->m_children.GetNext(pos);
      if (replaced.count(static_cast<CObDrafta*>(child))) {
        clone->m_children.RemoveAt(at);
        delete child;
      }
    }
  }
  clone->SetFlags(1);
}

int CCourbe::DeleteBetweenNodes(CPtCtr4D* p1, CPtCtr4D* p2, int side, int cut) {
  if (!p1 || !p2 || p1 == p2) return 0;
  CContour* c = p1->GetContour();
  if (GetContourIndex(c) < 0) return 0;
  const int changed = c->DeleteBetween(p1, p2, side, cut);
  c->RefreshBox();
  SetFlags(1);
  return changed ? 1 : 0;
}

int CCourbe::ReplaceBetweenNodes(CPtCtr4D* p1, CPtCtr4D* p2, const CPtCtr4D* point, int side) {
  if (!p1 || !p2 || !point || p1 == p2) return 0;
  CContour* c = p1->GetContour();
  if (GetContourIndex(c) < 0) return 0;
  const int changed = c->ReplaceBetween(p1, p2, point, side);
  c->RefreshBox();
  SetFlags(1);
  return changed ? 1 : 0;
}

CCourbe* CCourbe::Explode() {
  auto* out = new CCourbe;
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* child = GetNextChild(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CContour))) continue;
    auto* c = static_cast<CContour*>(child);
    const CPtCtrArray& points = c->GetPointArray();
    if (points.IsEmpty()) continue;
    const bool closed = c->GetOrientation() != 0;
    // A piece starts at the start point and ends at each on-curve point, where the next starts.
    auto piece = std::make_unique<CContour>();
    piece->AddPointCopy(*c->GetStartPoint());
    for (int i = closed ? 0 : 1; i < points.GetSize(); ++i) {
      piece->AddPointCopy(*points[i]);
      if (points[i]->IsOnCurve()) {
        out->AddChild(piece.release());
        if (i + 1 < points.GetSize()) {
          piece = std::make_unique<CContour>();
          piece->AddPointCopy(*points[i]);
        }
      }
    }
  }
  out->SetFlags(1);
  return out;
}

CCourbe* CCourbe::Refine() {
  auto* out = new CCourbe;
  CContour work;  // one segment at a time
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* child = GetNextChild(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CContour))) continue;
    const auto& c = *static_cast<CContour*>(child);
    // Every segment split at its middle, as SplitSegment at 2k + 0.5 for each original segment k
    // leaves the copy (the earlier insertions move segment k to 2k and leave its points alone).
    // Each segment is split on its own in the work contour, so the copy is built in one pass
    // instead of one insertion into the whole array per segment.
    auto copy = std::make_unique<CContour>(c);  // the orientation and the object part
    copy->GetPointArray().DeleteAll();
    const CPtCtrArray& points = c.GetPointArray();
    const bool closed = c.GetOrientation() != 0;
    if (!closed && !points.IsEmpty()) copy->AddPointCopy(*points[0]);
    int next = closed ? 0 : 1;  // the first element not copied yet
    contour_geom::ForEachSegmentIndex(points, closed, [&](int, int start, int first, int end) {
      work.GetPointArray().DeleteAll();
      work.AddPointCopy(*points[start]);
      for (int i = first; i <= end; ++i) work.AddPointCopy(*points[i]);
      CPtCtr4D* middle = nullptr;
      work.SplitSegment(0.5, &middle);
      const CPtCtrArray& halves = work.GetPointArray();
      for (int i = 1; i < halves.GetSize(); ++i) copy->AddPointCopy(*halves[i]);
      next = end + 1;
      return true;
    });
    for (int i = next; i < points.GetSize(); ++i) copy->AddPointCopy(*points[i]);  // off-curve points after the last segment
    out->AddChild(copy.release());
  }
  out->SetFlags(1);
  return out;
}

void CCourbe::ConvertToCircles() { ConvertTo(Fit::kCircle); }
void CCourbe::ConvertToEllipses() { ConvertTo(Fit::kEllipse); }
void CCourbe::ConvertToRectangles() { ConvertTo(Fit::kRectangle); }

void CCourbe::ConvertTo(Fit figure) {
  std::vector<CObDrafta*> old;
  old.reserve(static_cast<size_t>(GetChildCount()));
  for (POSITION pos = GetFirstChildPosition(); pos;) old.push_back(GetNextChild(pos));
  for (CObDrafta* child : old) {
    CContour* c = AsContourChild(child);
    if (!c) continue;
    c->RefreshBox();  // the fits read the contour's box
    CVect3D C;
    c->GetCentroid(C);
    switch (figure) {
      case Fit::kCircle:
        AddCircle(C.x, C.y, C.x + c->GetMeanRadius(C), C.y, C.z);
        break;
      case Fit::kEllipse: {
        double rx = 0.0, ry = 0.0;
        c->GetMeanRadii(C, rx, ry);
        AddEllipse(C.x - rx, C.y - ry, C.x + rx, C.y + ry, C.z);
        break;
      }
      case Fit::kRectangle: {
        double right = 0.0, top = 0.0, left = 0.0, bottom = 0.0;
        c->GetSideMeans(C, right, top, left, bottom);
        AddRectangle(right, top, left, bottom, C.z);
        break;
      }
    }
  }
  // The new figures follow the old contours, which go now.
  for (size_t i = 0; i < old.size(); ++i) {
    POSITION head = m_children.GetHeadPosition();
    m_children.RemoveAt(head);
    delete old[i];
  }
  SetFlags(1);
}

void CCourbe::GetTickMarks(int n, double length, CPtrArray& out) {
  CContour* c = GetContour(0);
  if (!c || n < 1) return;
  const double step = c->GetLength() / n;
  for (int i = 0; i <= n; ++i) {
    const double t = c->GetParamAtLength(i * step);
    CVect4D point, tip;
    c->GetNormalAt(t, point, tip);
    const CVect3D P = point.GetPoint3D(), H = tip.GetPoint3D();
    CVect3D direction = H - P;
    const double norm = direction.Norm();
    const CVect3D O = norm > 0.0 ? P + direction * (length / norm) : P;
    out.Add(new CVect3D(P));
    out.Add(new CVect3D(O));
  }
}
