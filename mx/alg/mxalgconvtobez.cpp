/*
 * Walks the edges of a mesh into chains, stores each chain as a curve of poles and, for a nonzero
 * tolerance, replaces the poles by a fitted curve. Convert puts temporary neighbour and visited
 * attributes on the edges and removes them before fitting, which works from the poles alone. Each
 * container owns what it holds, so resetting or converting again destroys the curves handed out
 * before.
 */
#include "alg/mxalgconvtobez.h"

#include <cmath>

#include "alg/mxalgneib.h"
#include "nurbs/nunurbs.h"

// Leaves the closed flag alone; fit relies on that when it replaces the poles.
void MxAlgConvToBez::Curve::Reset() {
  if (!poles) return;
  for (Pole* p : *poles) delete p;
  delete poles;
  poles = nullptr;
}

void MxAlgConvToBez::Curve::AddPole(Pole* p) {
  if (!poles) poles = new std::list<Pole*>;
  poles->push_back(p);
}

void MxAlgConvToBez::Curves::Reset() {
  if (!curves) return;
  for (Curve* c : *curves) delete c;
  delete curves;
  curves = nullptr;
}

void MxAlgConvToBez::Curves::AddCurve(Curve* c) {
  if (!curves) curves = new std::list<Curve*>;
  curves->push_back(c);
}

void MxAlgConvToBez::Reset() {
  delete curves;
  curves = nullptr;
}

void MxAlgConvToBez::Convert(MxPstMesh& mesh, double tol) {
  Reset();
  curves = new Curves;
  MxAlgNeib().BuildAttrEdge(mesh);
  const long cls = MxAlgNeib::AttrEdge::GetClassId();
  MxAlgNeibNumber num;
  MxAlgNeibWalk walk;
  auto attr = [&](MxPstMesh::edge* e) { return static_cast<MxAlgNeib::AttrEdge*>(mesh.GetEleAttr(e, cls)); };
  // The chain continues backwards through a vertex where exactly two edges meet and the other
  // one ends there; forwards where it starts there.
  auto back = [&](MxPstMesh::edge* c) {
    // nextEnd 1 means the neighbour touches with its end, so the directions agree. Two edges that
    // both start at the vertex are not joined, nor are three or more meeting there.
    MxAlgNeib::AttrEdge* a = attr(c);
    return a && num.GetNbEdgeBord(c, 0) == 2 && a->nextEnd[0] == 1 ? a->next[0] : nullptr;
  };
  auto forward = [&](MxPstMesh::edge* c) {
    MxAlgNeib::AttrEdge* a = attr(c);
    return a && num.GetNbEdgeBord(c, 1) == 2 && a->nextEnd[1] == 0 ? a->next[1] : nullptr;
  };
  for (auto it = mesh.GetIterEdge(); !it.End(); ++it) {
    MxPstMesh::edge* e = *it;
    if (walk.IsMark(e)) continue;
    // Backs up to the chain's first edge so that the curve does not begin in the middle. On a ring
    // the walk returns to e, which then is the start.
    MxPstMesh::edge* s = e;
    for (MxPstMesh::edge* c = e;;) {
      MxPstMesh::edge* p = back(c);
      if (!p) break;
      c = p;
      s = c;
      if (c == e) break;
    }
    auto* curve = new Curve;
    curves->AddCurve(curve);
    GxVector3 last = s->v[0]->coo;
    curve->AddPole(new Pole{last, 1.0, s->grp, 0});
    long count = 1;
    MxPstMesh::edge* c = s;
    bool closed = false;
    for (;;) {
      const GxVector3& p = c->v[1]->coo;
      // Compared with the last pole kept, not with the previous vertex; an edge without length
      // adds no pole.
      if (!GxIsEq(p[0], last[0]) || !GxIsEq(p[1], last[1]) || !GxIsEq(p[2], last[2])) {
        curve->AddPole(new Pole{p, 1.0, c->grp, 0});
        last = p;
      }
      walk.Mark(c);
      if (!attr(c)) break;
      MxPstMesh::edge* n = forward(c);
      if (!n) {
        closed = count > 1 && c == s;
        break;
      }
      c = n;
      ++count;
      // A ring of three edges stops here with four poles, the last at the position of the first.
      if (c == s) {
        closed = count > 1;
        break;
      }
    }
    curve->SetClosed(closed);
  }
  MxAttribut::RemoveAttrE(&mesh, cls);
  MxAttribut::RemoveAttrE(&mesh, MxAlgNeibWalk::AttrEdge::GetClassId());
  if (std::fabs(tol) > 1e-11)
    for (auto it = curves->GetFirstItCurve(); Curve* c = curves->GetCurve(it); it = curves->GetNextItCurve(it))
      fit(*c, tol);
}

void MxAlgConvToBez::fit(Curve& curve, double tol) {
  NuPointVector pts;
  for (auto it = curve.GetFirstItPole(); Pole* p = curve.GetPole(it); it = curve.GetNextItPole(it))
    pts.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
  // The old positions are already in pts, so the poles can be deleted now.
  curve.Reset();
  NuNurbsCurve nc;
  nc.globalApproxErrBnd3(pts, 3, tol);
  NuNurbsCurveArray segs;
  nc.decompose(segs);
  if (segs.n() < 1) return;
  const NuPoint& f = segs[0].controlPoints()[0];
  // Coordinates are stored as the control point has them, not divided by the weight beside them.
  // The group is 0 from here on, so fitting drops the edges' groups.
  curve.AddPole(new Pole{GxVector3(f.x, f.y, f.z), f.w, 0, 0});
  for (int s = 0; s < segs.n(); ++s) {
    NuNurbsCurve* seg = &segs[s];
    // Declared outside the test because seg may point to it until the poles are added.
    NuNurbsCurve line;
    const NuPointVector& cp = seg->controlPoints();
    if (cp.size() == 4) {
      auto cart = [](const NuPoint& q) { return GxVector3(q.x / q.w, q.y / q.w, q.z / q.w); };
      const GxVector3 P0 = cart(cp[0]), P1 = cart(cp[1]), P2 = cart(cp[2]), P3 = cart(cp[3]);
      double d1, d2;
      GxDist2MinPtSeg(P1, P0, P3, d1);
      GxDist2MinPtSeg(P2, P0, P3, d2);
      // Both are squared distances: with tol 0.1, d2 must stay below 0.01.
      if (std::fabs(d1) <= dGxZero2 && d2 < tol * tol) {
        line.makeLine(NuPoint(P0[0], P0[1], P0[2]), NuPoint(P3[0], P3[1], P3[2]), 1);
        seg = &line;
      }
    }
    const NuPointVector& q = seg->controlPoints();
    // Starts at 1 because point 0 is the end pole of the previous piece. Four control points give
    // ctrl 1, 1, 0; two give a single 0.
    for (size_t k = 1; k < q.size(); ++k)
      curve.AddPole(new Pole{GxVector3(q[k].x, q[k].y, q[k].z), q[k].w, 0, k + 1 < q.size() ? 1 : 0});
  }
}
