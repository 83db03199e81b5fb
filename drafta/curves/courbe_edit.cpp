// Editing operations of the curve: connecting and cutting contours, editing between two nodes,
// exploding and refining, fitted figures and tick marks.
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"

namespace {

double Distance(const CPtCtr4D& a, const CPtCtr4D& b) { return Distance3D(a.GetPoint3D(), b.GetPoint3D()); }

bool IsEnd(const CContour* c, const CPtCtr4D* p) { return p && (p == c->GetStartPoint() || p == c->GetLastPoint()); }

int CountOnCurve(const CContour& c) {
  int s = 0;
  const CPtCtrArray& points = c.GetPointArray();
  for (int i = 0; i < points.GetSize(); ++i)
    if (points[i]->IsOnCurve()) ++s;
  return s;
}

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
  for (int i = 0; i < GetChildCount(); ++i) {
    CContour* c = GetContour(i);
    if (!c || c->GetOrientation() != 0 || !c->GetLastPoint()) continue;
    // First the end, then (reversed) what was the start.
    for (int pass = 0; pass < 2; ++pass) {
      for (;;) {
        int isStart = 0, index = -1;
        double distance = 0.0;
        CContour* r = FindNearestEnd(c, c->GetLastPoint(), linkDistance, &isStart, &distance, &index);
        if (!r) break;
        if (distance > mergeDistance) c->AddPointCopy(isStart ? *r->GetStartPoint() : *r->GetLastPoint());
        c->AppendContour(r, isStart ? 0 : 1);
        RemoveChild(index);
        delete r;
        // A contour removed before c moves c down by one: keep i on c so that none is skipped.
        if (index < i) --i;
      }
      if (pass == 0) c->Reverse();
    }
    c->CloseIfNear(linkDistance, mergeDistance);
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

  // The inserted points, largest parameter first, so that each insertion leaves the smaller
  // parameters of its contour valid.
  std::vector<CPtCtr4D*> inserted;
  std::vector<char> used(static_cast<size_t>(n), 0);
  for (int round = 0; round < n; ++round) {
    int best = -1;
    for (int i = 0; i < n; ++i) {
      if (used[i] || !params[i]) continue;
      if (best < 0 || *static_cast<double*>(params[i]) > *static_cast<double*>(params[best])) best = i;
    }
    if (best < 0) break;
    used[best] = 1;
    auto* u = static_cast<double*>(params[best]);
    const double parameter = *u;
    *u = 0.0;
    auto* point = static_cast<CPtCtr4D*>(points[best]);
    CContour* contour = point ? point->GetContour() : nullptr;
    if (!contour || GetContourIndex(contour) < 0) continue;
    CObDrafta* twin = nullptr;
    if (!FindCorresponding(contour, clone, &twin) || !twin || !twin->IsKindOf(RUNTIME_CLASS(CContour))) continue;
    CPtCtr4D* fresh = nullptr;
    if (static_cast<CContour*>(twin)->SplitSegment(parameter, &fresh) && fresh) inserted.push_back(fresh);
  }

  // Contour by contour: open a closed one at its first cut, split at the others.
  while (!inserted.empty()) {
    CContour* contour = inserted.front()->GetContour();
    std::vector<CPtCtr4D*> group;
    std::vector<CPtCtr4D*> rest;
    for (CPtCtr4D* p : inserted) (p->GetContour() == contour ? group : rest).push_back(p);
    inserted.swap(rest);
    bool even = false;
    if (contour->GetOrientation() != 0) {
      even = group.size() % 2 == 0;
      contour->OpenAt(group.front());
      group.erase(group.begin());
    }
    if (group.empty()) continue;
    std::vector<std::unique_ptr<CContour>> pieces;
    if (!contour->SplitAtPoints(group, pieces)) continue;
    clone->DeleteContour(contour);
    for (auto& piece : pieces) {
      if (even && closePieces && piece->GetStartPoint()) {
        piece->AddPointCopy(*piece->GetStartPoint());
        piece->ClosePath();
      }
      clone->AddContourCopy(piece.get());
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
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* child = GetNextChild(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CContour))) continue;
    auto copy = std::make_unique<CContour>(*static_cast<CContour*>(child));
    const int s = CountOnCurve(*copy) + ((copy->GetOrientation() == 0 && copy->GetStartPoint() &&
                                          !copy->GetStartPoint()->IsOnCurve())
                                             ? 1
                                             : 0);
    const int segments = copy->GetOrientation() != 0 ? s : s - 1;
    // The middle of the k-th original segment, which the earlier insertions have moved to 2k.
    for (int k = 0; k < segments; ++k) {
      CPtCtr4D* fresh = nullptr;
      copy->SplitSegment(2 * k + 0.5, &fresh);
    }
    out->AddChild(copy.release());
  }
  out->SetFlags(1);
  return out;
}

void CCourbe::ConvertToCircles() { ConvertTo(Fit::kCircle); }
void CCourbe::ConvertToEllipses() { ConvertTo(Fit::kEllipse); }
void CCourbe::ConvertToRectangles() { ConvertTo(Fit::kRectangle); }

void CCourbe::ConvertTo(Fit figure) {
  const int count = GetChildCount();
  for (int i = 0; i < count; ++i) {
    CContour* c = GetContour(i);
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
  for (int i = 0; i < count; ++i) {
    CObDrafta* old = GetChild(0);
    RemoveChild(0);
    delete old;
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
