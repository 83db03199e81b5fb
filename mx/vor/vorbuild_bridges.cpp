// Construction of the diagram across pockets: the bridges that join each pocket to the nearest
// earlier one and the merges along them (called by mxDiagVor::ConstruitDiag, vorbuild.cpp), and
// the grid of pocket boxes that finds the candidates.
#include <algorithm>

#include "vor/mxdiagvor.h"
#include "vor/vorbuild_internal.h"

// ------------------------------------------------------------------ bridges

bool FiltrePaireAB(void* user, MxPstMesh*, MxPstMesh::ele* a, MxPstMesh*, MxPstMesh::ele* b) {
  const mxPairesExclues* ex = static_cast<const mxPairesExclues*>(user);
  if (ex->nbPaires && ex->paires.count({a, b})) return false;
  return !(a->GetType() == MxPstMesh::eEdge && b->GetType() == MxPstMesh::eEdge);
}

static bool sameVec3(const GxVector3& a, const GxVector3& b) {
  return std::fabs(a[0] - b[0]) <= dGxZero && std::fabs(a[1] - b[1]) <= dGxZero &&
         std::fabs(a[2] - b[2]) <= dGxZero;
}

BrinVor* mxDiagVor::GetBrinSol(MxAlgDistMin::Sol& sol, bool& flag, long side) {
  MxPstMesh::ele* el = side == 2 ? sol.eleB : sol.eleA;
  long kind = side == 2 ? sol.typeB : sol.typeA;
  GxVector3 pt = side == 1 ? sol.ptA : sol.ptB;
  flag = false;
  if (!el) return nullptr;
  if (kind == MxPstMesh::eVertex) {
    MxPstMesh::vertex* v = static_cast<MxPstMesh::vertex*>(el);
    MxAlgDistMin dm;
    MxAlgDistMin::Sol s2;
    dm.DistMin(v->coo, *v->GetOwner(), MxPstMesh::eEdge, s2, 0.0);
    if (!s2.found || !s2.eleB) return nullptr;
    el = s2.eleB;
    pt = s2.ptB;
    kind = MxPstMesh::eEdge;
  }
  if (kind != MxPstMesh::eEdge) return nullptr;
  edge* e = static_cast<edge*>(el);
  bool corner = true;
  long k;
  if (sameVec3(pt, e->v[0]->coo))
    k = 0;
  else if (sameVec3(pt, e->v[1]->coo))
    k = 1;
  else {
    corner = false;
    k = 1;
  }
  // An edge of a doubled open contour: the twin when the other pocket's point lies on the left
  // of the edge (for a corner: on the side where the contour turns away, the reflex one; a
  // straight corner reads the side of the point).
  if (edge* tw = Jumeau(e)) {
    const GxVector3 q3 = side == 1 ? sol.ptB : sol.ptA;
    const GxVector2 q(q3[0], q3[1]);
    bool left = false;
    if (!corner) {
      left = CoteDroite(EPos(e, false), EPos(e, true), q) < 0;
    } else {
      edge* a = k == 1 ? e : PrevIde(e);
      edge* b = k == 1 ? NextIde(e) : e;
      // At a free end the corner is the full turn, the same on both sides.
      if (a && b && a != Jumeau(b)) {
        const double c = Cross2(EVec(a), EVec(b));
        left = c < 0 || (c == 0 && CoteDroite(EPos(e, false), EPos(e, true), q) < 0);
      }
    }
    // The same corner is the other end of the twin; a segment is read at its end's corner dart.
    if (left) {
      e = tw;
      if (corner) k = 1 - k;
    }
  }
  MxAlgVor::AttrEdgeVor* A = VorAttr(e);
  if (!A) return nullptr;
  if (corner) {
    BrinVor* d = A->GetB(k);
    if (!d) return nullptr;
    if (d->IsEdge1() && !d->IsEdge2()) {
      edge* nx = NextIde(e);
      if (!nx) return nullptr;
      A = VorAttr(nx);
      k = 1 - k;
    } else if (d->IsEdge1() && d->IsEdge2()) {
      corner = false;
    }
  }
  flag = !corner;
  return A->GetB(k);
}

void mxDiagVor::GetBrinsSol(MxAlgDistMin::Sol& sol, BrinVor*& dA, bool& fA, BrinVor*& dB, bool& fB) {
  dA = GetBrinSol(sol, fA, 1);
  dB = GetBrinSol(sol, fB, 2);
}

static bool usable(const BrinVor* d) { return d && d != MXVOR_FIN; }

GxVector2 mxDiagVor::GetPtPont(BrinVor* dA, BrinVor* dB, long k) {
  const double g = distProche[k];
  auto viaSegment = [&](BrinVor* seg, BrinVor* other) {
    BrinVor* pb = PrevBTour(seg);
    if (!usable(pb)) {
      echec = true;
      return vNone();
    }
    const GxVector2 S0 = pb->GetPoint1(), S1 = seg->GetPoint1();
    GxVector2 u = S1 - S0;
    const double lu = Len2(u);
    if (!(lu > dGxZero)) {
      echec = true;
      return vNone();
    }
    u = u / lu;
    const GxVector2 Q = other->GetPoint1();
    const GxVector2 F = S1 + u * ProdScal(Q - S1, u);
    return F + RotDroite(u) * (g / 2);
  };
  GxVector2 r;
  if (dA->IsEdge1()) {
    r = viaSegment(dA, dB);
  } else if (dB->IsEdge1()) {
    r = viaSegment(dB, dA);
  } else {
    const GxVector2 P = dA->GetPoint1(), Q = dB->GetPoint1();
    const double l = Len2(Q - P);
    if (!(l > dGxZero)) {
      echec = true;
      return vNone();
    }
    r = P + (Q - P) / l * (g / 2);
  }
  if (!Finite2(r)) echec = true;
  return r;
}

// The bridge point p is the middle of the nearest pair (a on the earlier pockets, b on the new
// one). The chain leaves p along the bisector of the elements nearest to p, heading along
// RotGauche(b - a) with the new pocket on its right. r must be the corner dart whose first
// generator is the earlier side's element whose cell holds p, s the same on the new pocket's side.
// The nearest pair names a and b's elements, but a corner and the edges beside it are nearly as
// near when a lies a rounding error from an edge's normal at that corner: p then lies in the
// edge's cell although the pair gave the corner (large coordinates, corners moved by a few
// micrometres). So the cell is read from p itself, with the predicate the zone tests use
// (CoteDroite, SurDroite): the line of a corner dart parts the cells of its two generators.
//   - earlier side: p on r's line or beyond it, towards the next element, takes the next
//     element's cell (the heading runs forward along the contour there); p strictly beyond the
//     line of r's predecessor takes the previous element's;
//   - new side: p on the line of s's predecessor or beyond it, towards the previous element,
//     takes the previous element's cell (the heading runs backward there); p strictly beyond s's
//     line takes the next element's.
// After the pair q is made, s steps back once more: the walk on the new pocket's side starts from
// the corner dart before the chosen element's.

// Side of the line of corner dart d (through its corner, along its bisector) on which p lies: 0
// on the line, 1 in the cell of the element after the corner (next = true) or before it (next =
// false), -1 in the other one. The side is read from an end of an edge at the corner: the far end
// of the edge that leaves it when that edge is a generator of d, else the start of the edge that
// arrives there, which lies in the other cell (the line is then that edge's normal).
static long coteBrin(const BrinVor* d, const GxVector2& p, bool next) {
  const GxVector2 o = d->GetPoint1(), v = d->GetVectDir();
  if (!Finite2(o) || !(Len2(v) > 0)) return -1;
  const long sp = CoteDroite(o, o + v, p);
  // Only the ray from the corner parts the two cells. Behind the corner the line lies in the
  // material only at the free end of an open contour, where it is the other normal of the end:
  // p is then in the end point's cell.
  if (sp == 0) return ProdScal(p - o, v) < 0 ? -1 : 0;
  const bool own = next ? d->IsEdge2() : d->IsEdge1();
  const GxVector2 ref = next == own ? EPos(d->GetI2(), true) : EPos(d->GetI1(), false);
  const long sr = CoteDroite(o, o + v, ref);
  if (sr == 0) return -1;
  return (sr == sp) == own ? 1 : -1;
}

void mxDiagVor::AddBrinPont(long k, const GxVector2& p, BrinVor*& q, BrinVor*& r, BrinVor*& s) {
  q = nullptr;
  r = brinProcheA[k];
  s = brinProcheB[k];
  // Only a dart whose corner is (within rounding) the nearest point of its side bounds the cell
  // there: the line of a dart at another corner, drawn on without end, says nothing about p. A
  // dart elsewhere still takes p on its line as the boundary, as before.
  const double reach = 0.5 * distProche[k] * (1 + 1e-9) + dGxZero;
  auto auCoin = [&](const BrinVor* d) { return Len2(d->GetPoint1() - p) <= reach; };
  auto cote = [&](const BrinVor* d, bool next) {
    const long c = coteBrin(d, p, next);
    return c == 0 || auCoin(d) ? c : -1;
  };
  if (cote(r, true) >= 0) {
    r = NextBTour(r);
  } else {
    BrinVor* pr = PrevBTour(r);
    if (usable(pr) && cote(pr, false) == 1) r = pr;
  }
  if (!usable(r)) {
    echec = true;
    return;
  }
  BrinVor* ps = PrevBTour(s);
  if (!usable(ps)) {
    echec = true;
    return;
  }
  if (cote(ps, false) >= 0) {
    s = ps;
  } else if (cote(s, true) == 1) {
    BrinVor* ns = NextBTour(s);
    if (usable(ns)) s = ns;
  }
  q = NewBrinPair(Gen1(s), Gen1(r));
  s = PrevBTour(s);
  if (!usable(s)) {
    echec = true;
    return;
  }
  q->SetSommet(NewSommet());
}

long mxDiagVor::PocheProche(long k, GxVector2& P) {
  MxAlgDistMin& dm = proche;
  mxPairesExclues& ex = procheExclues;
  if (!procheInit) {
    procheInit = true;
    dm.SetCbFiltreAB(FiltrePaireAB, &ex);
    // FiltrePaireAB refuses every pair of two edges: their trees are not searched against each
    // other (a quarter of the tree pairs of each query, with the same answer).
    dm.SetKindsRefused(MxPstMesh::eEdge, MxPstMesh::eEdge);
  }
  ex.paires.clear();
  ex.nbPaires = 0;
  MxPstMesh* own = pocheIde[k]->GetOwner();
  // The query is asked of the earlier pockets whose boxes come within a reach of pocket k's box,
  // the reach growing until the pair found lies within it: no pocket left out can hold a nearer
  // pair, and the pockets far away cost nothing. The reach starts at the gap to the third
  // nearest box; the grid of the earlier boxes finds both without looking at every pocket. The
  // answer does not depend on the first reach (see below); the third box needs fewer rings of the
  // grid than the eighth, and the reach grows past it seldom enough (the second box was about as
  // cheap on the exact plates and dearer on the jittered ones and the oblique holes).
  const double first2 = grille.NthReach2(k, size_t(std::min<long>(grille.Count() - 1, 2)));
  std::vector<MxPstMesh*>& earlier = procheMaillages;
  std::vector<long>& within = procheDansPortee;
  std::vector<GxBBox3>& earlierBoxes = procheBoites;
  auto query = [&](MxAlgDistMin::Sol& sol) {
    double t2 = first2;
    for (;;) {
      double beyond;
      grille.Within(k, t2, within, beyond);
      earlier.clear();
      earlierBoxes.clear();
      for (long i : within) {
        earlier.push_back(pocheIde[i]->GetOwner());
        earlierBoxes.push_back(boites3[size_t(i)]);
      }
      sol = MxAlgDistMin::Sol();
      // Only a pair within the reach ends the loop, so the search is bounded by it from its first
      // step. The answer is the one an unbounded search gives: every pocket with a pair at the
      // least distance d2 <= t2 lies within the reach, the search meets the same leaves at d2 in the
      // same order (a node is left out only when its bound exceeds what is found or the limit, and
      // the bounds of those leading to d2 do not), and the last of them still wins. When no pair
      // lies within the reach, the reach grows as when the pair found lay beyond it.
      // With every pocket within reach the search is not bounded (0): its answer is final.
      const bool all = long(earlier.size()) == grille.Count();
      dm.DistMin(*own, MxPstMesh::TypeEle(3), int(earlier.size()), earlier.data(), earlierBoxes.data(),
                 MxPstMesh::TypeEle(3), sol, all ? 0.0 : t2);
      if (all || (sol.found && sol.dist2 <= t2)) return;
      t2 = sol.found ? std::max(sol.dist2, beyond) : std::max(4 * t2, beyond);
    }
  };
  // Every set-aside pair is a pair of contour elements: their number bounds the search.
  const long maxPairs = 4 * (nbEdge[k] + 1) * 64 + 1024;
  for (;;) {
    MxAlgDistMin::Sol sol;
    query(sol);
    if (!sol.found) break;
    bool fOwn, fOther;
    BrinVor *dOwn, *dOther;
    GetBrinsSol(sol, dOwn, fOwn, dOther, fOther);
    if (!usable(dOwn) || !usable(dOther)) {
      echec = true;
      return -1;
    }
    if (fOwn && fOther) {
      if (ex.nbPaires >= maxPairs) {
        echec = true;
        return -1;
      }
      ex.paires.insert({sol.eleA, sol.eleB});
      ++ex.nbPaires;
      continue;
    }
    const double d2 = sol.dist2;
    if (distProche[k] == kVorNone || d2 < distProche[k] * distProche[k]) {
      distProche[k] = std::sqrt(d2);
      brinProcheA[k] = dOther;
      brinProcheB[k] = dOwn;
      auto at = std::lower_bound(enAttente.begin(), enAttente.end(), k);
      if (at == enAttente.end() || *at != k) enAttente.insert(at, k);
    }
    break;
  }
  // The nearest among the pockets whose pair is known and that are not joined yet (the first in
  // index order among equals).
  long p = -1;
  for (long i : enAttente)
    if (i >= 1 && !isMerged(brinProcheB[i]) && distProche[i] < kVorNone && (p < 0 || distProche[i] < distProche[p]))
      p = i;
  if (p < 0) {
    echec = true;
    return -1;
  }
  // Pockets that touch (or share a contour point) leave no gap for a bridge.
  if (!(distProche[p] > dGxZero)) {
    echec = true;
    return -1;
  }
  P = GetPtPont(brinProcheA[p], brinProcheB[p], p);
  return echec ? -1 : p;
}

// ------------------------------------------------------------------ the grid of pocket boxes

void mxGrilleBoites::Init(const std::vector<GxBBox2>* b) {
  boxes = b;
  count = 0;
  stamp = 0;
  large.clear();
  const size_t n = b->size();
  seen.assign(n, 0);
  double lx = 1.7e308, ly = 1.7e308, hx = -1.7e308, hy = -1.7e308;
  std::vector<double> sides;
  for (const GxBBox2& x : *b) {
    lx = std::min(lx, x[0][0]);
    ly = std::min(ly, x[0][1]);
    hx = std::max(hx, x[1][0]);
    hy = std::max(hy, x[1][1]);
    sides.push_back(std::max(x[1][0] - x[0][0], x[1][1] - x[0][1]));
  }
  double median = 0;
  if (!sides.empty()) {
    std::nth_element(sides.begin(), sides.begin() + long(n / 2), sides.end());
    median = sides[n / 2];
  }
  const double w = hx - lx, h = hy - ly, m = std::max(w, h);
  // Cells about the size of a typical box, at most about two per box.
  size = std::max({median, std::sqrt(w * h / (2.0 * double(n) + 1)), m / (4.0 * double(n) + 16)});
  if (!(size > 0) || !std::isfinite(size) || !std::isfinite(m)) {
    size = 1;
    lx = ly = 0;
    nx = ny = 1;
  } else {
    nx = long(w / size) + 1;
    ny = long(h / size) + 1;
  }
  x0 = lx;
  y0 = ly;
  gatherK = -1;
  cells.assign(size_t(nx * ny), std::vector<long>());
}

long mxGrilleBoites::cellX(double x) const {
  const double c = std::floor((x - x0) / size);
  return c >= double(nx - 1) ? nx - 1 : c > 0 ? long(c) : 0;
}
long mxGrilleBoites::cellY(double y) const {
  const double c = std::floor((y - y0) / size);
  return c >= double(ny - 1) ? ny - 1 : c > 0 ? long(c) : 0;
}

void mxGrilleBoites::Insert(long i) {
  gatherK = -1;
  const GxBBox2& b = (*boxes)[size_t(i)];
  const long cx0 = cellX(b[0][0]), cx1 = cellX(b[1][0]), cy0 = cellY(b[0][1]), cy1 = cellY(b[1][1]);
  ++count;
  if (cx1 - cx0 > 8 || cy1 - cy0 > 8) {
    large.push_back(i);
    return;
  }
  for (long y = cy0; y <= cy1; ++y)
    for (long x = cx0; x <= cx1; ++x) cells[size_t(y * nx + x)].push_back(i);
}

double mxGrilleBoites::Reach2(long i, long k) const {
  const GxBBox2& a = (*boxes)[size_t(i)];
  const GxBBox2& b = (*boxes)[size_t(k)];
  const double dx = std::max(0.0, std::max(a[0][0] - b[1][0], b[0][0] - a[1][0]));
  const double dy = std::max(0.0, std::max(a[0][1] - b[1][1], b[0][1] - a[1][1]));
  return dx * dx + dy * dy;
}

template <class Fn> bool mxGrilleBoites::Ring(long k, long r, Fn&& fn) {
  const GxBBox2& b = (*boxes)[size_t(k)];
  const long cx0 = cellX(b[0][0]) - r, cx1 = cellX(b[1][0]) + r;
  const long cy0 = cellY(b[0][1]) - r, cy1 = cellY(b[1][1]) + r;
  auto cell = [&](long x, long y) {
    if (x < 0 || y < 0 || x >= nx || y >= ny) return;
    for (long i : cells[size_t(y * nx + x)])
      if (seen[size_t(i)] != stamp) {
        seen[size_t(i)] = stamp;
        fn(i);
      }
  };
  if (r == 0) {
    for (long y = cy0; y <= cy1; ++y)
      for (long x = cx0; x <= cx1; ++x) cell(x, y);
  } else {
    for (long x = std::max(cx0, 0L); x <= std::min(cx1, nx - 1); ++x) {
      cell(x, cy0);
      cell(x, cy1);
    }
    for (long y = std::max(cy0 + 1, 0L); y <= std::min(cy1 - 1, ny - 1); ++y) {
      cell(cx0, y);
      cell(cx1, y);
    }
  }
  return !(cx0 <= 0 && cy0 <= 0 && cx1 >= nx - 1 && cy1 >= ny - 1);
}

// The boxes ring after ring around box k until done(lim2) holds, lim2 being the squared gap below
// which every box has been met, or until the grid is exhausted. After rings 0 to r the boxes
// whose gap to box k is below r - 1 cells have all been met (one cell of margin for the rounding
// of the cell index).
//
// A query of the same box since the last insertion (Within after NthReach2, Within again with a
// larger reach) goes on from the rings already gathered: it stops at the first ring whose limit
// satisfies it, as a gathering from ring 0 would, or later when the rings kept go further. What
// each answer reads (Within: the boxes within t2 and the smallest reach above it; NthReach2: the
// nth smallest reach) lies below the limit once done holds, and every box below the limit has
// been met whether the gathering stopped there or went on; an exhausted grid holds every box. The
// answers are those of a gathering from ring 0 (vor_grid_test.cpp compares every query with a
// pass over all boxes).
template <class Done> void mxGrilleBoites::Gather(long k, Done&& done) {
  long r = 0;
  if (gatherK == k) {
    if (gatherFull) return;
    const double lim = double(gatherRing - 1) * size;
    if (lim > 0 && done(lim * lim)) return;
    r = gatherRing + 1;
  } else {
    ++stamp;
    found.clear();
    gatherK = k;
    gatherFull = false;
    for (long i : large) found.push_back({Reach2(i, k), i});
  }
  for (;; ++r) {
    gatherRing = r;
    if (!Ring(k, r, [&](long i) { found.push_back({Reach2(i, k), i}); })) {
      gatherFull = true;
      return;
    }
    const double lim = double(r - 1) * size;
    if (lim > 0 && done(lim * lim)) return;
  }
}

double mxGrilleBoites::NthReach2(long k, size_t nth) {
  Gather(k, [&](double lim2) {
    size_t sure = 0;
    for (const auto& f : found)
      if (f.first < lim2) ++sure;
    return sure > nth;
  });
  if (found.empty()) return 1.7e308;
  nth = std::min(nth, found.size() - 1);
  std::nth_element(found.begin(), found.begin() + long(nth), found.end());
  return found[nth].first;
}

void mxGrilleBoites::Within(long k, double t2, std::vector<long>& out, double& beyond) {
  Gather(k, [&](double lim2) {
    if (!(lim2 > t2)) return false;
    double next = 1.7e308;
    for (const auto& f : found)
      if (f.first > t2) next = std::min(next, f.first);
    return next < lim2;
  });
  out.clear();
  beyond = 1.7e308;
  for (const auto& f : found)
    if (f.first <= t2)
      out.push_back(f.second);
    else
      beyond = std::min(beyond, f.first);
  std::sort(out.begin(), out.end());
}
