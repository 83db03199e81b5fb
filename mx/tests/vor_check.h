// Property check of a built Voronoi diagram, shared by the unit tests and the font check tool
// (bench/vorfont): every bisector, sampled at t = 0, 0.3, 0.5, 0.7 and 1, lies as far from each of
// its two generators as from the nearest contour element of all pockets, and the clearance stated
// at each end vertex is that distance; each bisector is visited once by the pseudo-face walk and
// each dart once by the face walk. The nearest element is found through a uniform grid of the
// contour segments, so large diagrams check in near linear time.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "vor/mxalgvor.h"

namespace vorcheck {

inline GxVector2 Pos(const MxPstMesh::vertex* v) { return GxVector2(v->coo[0], v->coo[1]); }

inline double DistSeg(const GxVector2& p, const GxVector2& a, const GxVector2& b) {
  const GxVector2 d = b - a;
  const double l2 = d[0] * d[0] + d[1] * d[1];
  double t = l2 > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1]) / l2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const double x = p[0] - (a[0] + d[0] * t), y = p[1] - (a[1] + d[1] * t);
  return std::sqrt(x * x + y * y);
}

// Distance from a point to the nearest contour segment of the meshes.
class Nearest {
public:
  Nearest(MxPstMesh* const* meshes, long n) {
    for (long i = 0; i < n; ++i)
      for (MxPstMesh::EdgeIter it = meshes[i]->GetIterEdge(); !it.End(); ++it)
        segs.push_back({Pos((*it)->v[0]), Pos((*it)->v[1])});
    if (segs.empty()) return;
    lo = hi = segs[0].a;
    double len = 0;
    for (const Seg& s : segs)
      for (const GxVector2& q : {s.a, s.b}) {
        for (int k = 0; k < 2; ++k) {
          lo[k] = std::min(lo[k], q[k]);
          hi[k] = std::max(hi[k], q[k]);
        }
        len += 0.5 * std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1]);
      }
    // About two segments per cell along the contours.
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    cell = std::max({len / double(segs.size()) * 2, w / 2048, h / 2048, 1e-300});
    nx = std::max(1L, long(w / cell) + 1);
    ny = std::max(1L, long(h / cell) + 1);
    start.assign(size_t(nx * ny + 1), 0);
    auto cover = [&](const Seg& s, auto&& fn) {
      const long x0 = cx(std::min(s.a[0], s.b[0])), x1 = cx(std::max(s.a[0], s.b[0]));
      const long y0 = cy(std::min(s.a[1], s.b[1])), y1 = cy(std::max(s.a[1], s.b[1]));
      for (long y = y0; y <= y1; ++y)
        for (long x = x0; x <= x1; ++x) fn(y * nx + x);
    };
    for (const Seg& s : segs) cover(s, [&](long c) { ++start[size_t(c) + 1]; });
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    items.resize(start.back());
    std::vector<long> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < segs.size(); ++i) cover(segs[i], [&](long c) { items[size_t(fill[size_t(c)]++)] = long(i); });
  }

  double operator()(const GxVector2& p) const {
    if (segs.empty()) return 1e300;
    // Rings of cells around p's cell (clamped to the grid) until the best distance found is
    // within the ring's reach.
    const long px = cx(p[0]), py = cy(p[1]);
    double best = 1e300;
    const long maxRing = std::max(nx, ny);
    for (long r = 0; r <= maxRing; ++r) {
      for (long y = py - r; y <= py + r; ++y) {
        if (y < 0 || y >= ny) continue;
        const bool edgeRow = y == py - r || y == py + r;
        for (long x = px - r; x <= px + r; x += edgeRow ? 1 : 2 * r) {
          if (x >= 0 && x < nx) {
            const long c = y * nx + x;
            for (long k = start[size_t(c)]; k < start[size_t(c) + 1]; ++k) {
              const Seg& s = segs[size_t(items[size_t(k)])];
              best = std::min(best, DistSeg(p, s.a, s.b));
            }
          }
          if (r == 0) break;
        }
      }
      if (best <= double(r) * cell) break;
    }
    return best;
  }

private:
  struct Seg {
    GxVector2 a, b;
  };
  long cx(double x) const { return std::clamp(long((x - lo[0]) / cell), 0L, nx - 1); }
  long cy(double y) const { return std::clamp(long((y - lo[1]) / cell), 0L, ny - 1); }
  std::vector<Seg> segs;
  GxVector2 lo, hi;
  double cell = 1;
  long nx = 1, ny = 1;
  std::vector<long> start, items;
};

struct Result {
  bool walked = false;  // both walks went through
  long bisectors = 0;   // bisectors visited by the pseudo-face walk
  long darts = 0;       // darts visited by the face walk
  double maxErr = 0;    // largest departure from the properties
  // Diagram is right within tol.
  bool Ok(double tol) const { return walked && bisectors * 2 == darts && maxErr < tol; }
};

namespace detail {
struct State {
  const Nearest* nearest;
  Result* res;
};
inline double DistGen(MxAlgVor::BrinVor* d, bool first, const GxVector2& p) {
  MxPstMesh::edge* e = first ? d->GetI1() : d->GetI2();
  if (first ? d->IsEdge1() : d->IsEdge2()) return DistSeg(p, Pos(e->v[0]), Pos(e->v[1]));
  const GxVector2 q = d->GetPtContour(first);
  return std::hypot(p[0] - q[0], p[1] - q[1]);
}
inline bool Visit(void* user, MxAlgVor::BrinVor* d, bool continuing) {
  if (!continuing) return true;
  State* s = static_cast<State*>(user);
  ++s->res->bisectors;
  for (double t : {0.0, 0.3, 0.5, 0.7, 1.0}) {
    const GxVector2 p = d->XYt(t);
    const double best = (*s->nearest)(p);
    double err = std::max(std::fabs(DistGen(d, true, p) - best), std::fabs(DistGen(d, false, p) - best));
    if (t == 0.0) err = std::max(err, std::fabs(d->GetD1() - best));
    if (t == 1.0) err = std::max(err, std::fabs(d->GetD2() - best));
    if (!(err == err)) err = 1e300;
    s->res->maxErr = std::max(s->res->maxErr, err);
  }
  return true;
}
}  // namespace detail

namespace detail {
// The pseudo-face walks of the traversals, for a diagram with open contours, which the
// traversals refuse: every bisector once (pseudo) or every dart once (faces).
inline bool WalkDarts(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user, bool pseudo) {
  const long bound = 4 * vor.GetNbBrins() + 64;
  for (long i = 0; i < vor.GetNbPoches(); ++i) {
    auto* a = static_cast<MxAlgVor::AttrEdgeVor*>(
        vor.GetPocheIde(i)->attr.GetAttr(MxAlgVor::AttrEdgeVor::GetClassId()));
    MxAlgVor::BrinVor* b = a ? a->GetB2() : nullptr;
    if (!b) continue;
    MxAlgVor::BrinVor* x = b;
    long k = 0;
    do {
      if (!pseudo || !x->GetFlag()) {
        fn(user, x, true);
        x->SetFlag(1);
        x->Alpha()->SetFlag(1);
      }
      x = x->Phi();
    } while (x != b && ++k <= bound);
    if (x != b) return false;
  }
  vor.UnsetFlagAll();
  return true;
}
}  // namespace detail

// Checks the diagram that vor holds for the given meshes (those passed to Compute).
inline Result Check(MxAlgVor& vor, MxPstMesh* const* meshes, long n) {
  Result res;
  if (!vor.HasDiagram()) return res;
  const Nearest nearest(meshes, n);
  detail::State st{&nearest, &res};
  bool open = false;
  for (long i = 0; i < vor.GetNbPoches(); ++i) open = open || !vor.GetFerme(i);
  if (open) {
    const bool a = detail::WalkDarts(vor, detail::Visit, &st, true);
    const bool b = detail::WalkDarts(
        vor,
        [](void* u, MxAlgVor::BrinVor*, bool) {
          ++*static_cast<long*>(u);
          return true;
        },
        &res.darts, false);
    res.walked = a && b && res.darts <= vor.GetNbBrins();
    return res;
  }
  MxAlgVorAlgoParcours walk;
  const bool a = walk.ParcoursPseudoFaces(vor, detail::Visit, &st);
  const bool b = walk.ParcoursFaces(
      vor,
      [](void* u, MxAlgVor::BrinVor*, bool continuing) {
        if (continuing) ++*static_cast<long*>(u);
        return true;
      },
      &res.darts);
  res.walked = a && b && res.darts <= vor.GetNbBrins();
  return res;
}

}  // namespace vorcheck
