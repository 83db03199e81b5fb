// Walks of a finished diagram, and the insertion of clearance minima that runs on one of them.
#include <vector>

#include "vor/mxdiagvor.h"

namespace {
// Gives the dart from which the walks of pocket i start. It can be null, so callers test it before
// use.
BrinVor* firstDart(MxAlgVor& vor, long i) { return VorAttr(vor.GetPocheIde(i))->b2; }
// Both darts of the edge get the flag, so a walk that meets the edge later from its other side
// sees it as done.
void mark(BrinVor* x) {
  x->SetFlag(1);
  x->Alpha()->SetFlag(1);
}
bool beginsOnContour(BrinVor* x) { return x->Alpha()->LastBord(); }
bool allClosed(MxAlgVor& vor) {
  for (long i = 0; i < vor.GetNbPoches(); ++i)
    if (!vor.GetFerme(i)) return false;
  return true;
}
// Ends a walk whose links never lead back to its start; 100 from GetNbBrins gives 464. The walks
// take it before their first callback, so darts that AddMinPt inserts on the way must fit in it
// too.
long walkBound(MxAlgVor& vor) { return 4 * vor.GetNbBrins() + 64; }

// Follows Phi round each pocket and visits an edge only from the side met first. A call of fn with
// false moves to a dart, one with true visits it; what fn returns is ignored.
bool pseudoFaces(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user, bool skipMarked) {
  if (!vor.HasDiagram() || !allClosed(vor)) return false;
  bool newPath = false;
  const long bound = walkBound(vor);
  for (long i = 0; i < vor.GetNbPoches(); ++i) {
    BrinVor* b = firstDart(vor, i);
    if (!b) continue;
    if (b->GetFlag()) {
      if (skipMarked) continue;
      return false;
    }
    fn(user, b, false);
    fn(user, b, true);
    mark(b);
    BrinVor* x = b->Phi();
    for (long k = 0; x != b && k <= bound; ++k) {
      if (x->GetFlag()) {
        // Passing over a flagged dart breaks the path, so the next visit is preceded by a move.
        newPath = true;
      } else {
        if (beginsOnContour(x) || newPath) fn(user, x, false);
        fn(user, x, true);
        mark(x);
        newPath = false;
      }
      // Phi is read after the callback, because AddMinPtCb relinks the darts around x.
      x = x->Phi();
    }
  }
  vor.UnsetFlagAll();
  return true;
}

typedef bool (*PushTest)(const mxDiagVor* diag, BrinVor* x);
bool anyDart(const mxDiagVor*, BrinVor*) { return true; }
// A bisector between two pockets (the twins of an open contour belong to its pocket).
bool interPoche(const mxDiagVor* diag, BrinVor* x) {
  return diag->ContourOf(x->GetI1()) != diag->ContourOf(x->GetI2());
}

// Turns round the vertex of a, stacks the unflagged darts that pass the test and pops the last
// one. Flagging happens on stacking, so no dart is stacked twice. newPath stays true when this
// vertex added nothing: the popped dart then waits at an earlier vertex and needs a move.
// Returning a itself means the stack is empty.
BrinVor* nextOn(const mxDiagVor* diag, BrinVor* a, std::vector<BrinVor*>& stack, bool& newPath, PushTest test,
               long bound) {
  newPath = true;
  BrinVor* x = a->Sigma();
  for (long k = 0; x != a && k <= bound; ++k) {
    if (!x->GetFlag() && test(diag, x)) {
      stack.push_back(x);
      mark(x);
      newPath = false;
    }
    x = x->Sigma();
  }
  if (stack.empty()) return a;
  BrinVor* t = stack.back();
  stack.pop_back();
  return t;
}

void depthFirst(MxAlgVor& vor, const mxDiagVor* diag, BrinVor* d, MxAlgVor::VisitFn fn, void* user, PushTest test) {
  std::vector<BrinVor*> stack;
  bool newPath = false;
  const long bound = walkBound(vor);
  fn(user, d, false);
  for (long k = 0; d && k <= 2 * bound; ++k) {
    if (newPath) fn(user, d, false);
    fn(user, d, true);
    BrinVor* a = d->Alpha();
    BrinVor* n = nextOn(diag, a, stack, newPath, test, bound);
    d = n == a ? nullptr : n;
  }
  vor.UnsetFlagAll();
}
}  // namespace

bool MxAlgVorAlgoParcours::ParcoursFaces(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user) {
  if (!vor.HasDiagram() || !allClosed(vor)) return false;
  const long bound = walkBound(vor);
  for (long i = 0; i < vor.GetNbPoches(); ++i) {
    // No flags are used here, so an edge between two pockets is visited once from each side.
    BrinVor* b = firstDart(vor, i);
    if (!b) continue;
    fn(user, b, false);
    fn(user, b, true);
    BrinVor* x = b->Phi();
    for (long k = 0; x != b && k <= bound; ++k) {
      if (beginsOnContour(x)) fn(user, x, false);
      fn(user, x, true);
      x = x->Phi();
    }
  }
  return true;
}

bool MxAlgVorAlgoParcours::ParcoursPseudoFaces(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user) {
  return pseudoFaces(vor, fn, user, false);
}

bool MxAlgVorAlgoParcours::ParcoursPseudoFacesSansFlag(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user) {
  return pseudoFaces(vor, fn, user, true);
}

bool MxAlgVor::ParcoursPseudoFaces(MxAlgVor& vor, VisitFn fn, void* user) { return pseudoFaces(vor, fn, user, false); }

void MxAlgVorAlgoParcours::ParcoursPseudoRecursif(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user) {
  if (!vor.HasDiagram()) return;
  BrinVor* d = firstDart(vor, 0);
  if (!d) return;
  depthFirst(vor, vor.diag, d, fn, user, anyDart);
}

void MxAlgVorAlgoParcours::ParcoursInterPoche(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user) {
  if (!vor.HasDiagram()) return;
  BrinVor* first = firstDart(vor, 0);
  if (!first) return;
  // The start is the first bisector between two pockets on pocket 0's walk; one turn without
  // one (a single pocket) visits nothing.
  BrinVor* d = first;
  const long bound = walkBound(vor);
  for (long k = 0; !interPoche(vor.diag, d); ++k) {
    d = d->Phi();
    if (d == first || k > bound) return;
  }
  depthFirst(vor, vor.diag, d, fn, user, interPoche);
}

// ------------------------------------------------------------------ clearance minima

bool IsSommetMin(BrinVor* d) {
  // The turn starts after d and ends with d, so d is tested as well. Darts with a zero D2 cannot
  // disqualify the vertex, but at least one dart must have a nonzero D2.
  BrinVor* e = d->Sigma();
  long total = 0, contour = 0;
  for (long k = 0; k < kVorOrbitBound; ++k) {
    ++total;
    // Clearances that differ by a rounding error are equal: a channel of constant width has
    // the same minima wherever it lies.
    if (e->GetD2() == 0.0)
      ++contour;
    else if (e->Alpha()->GetD1() < e->GetD1() - kVorEps)
      return false;
    if (e == d) break;
    e = e->Sigma();
  }
  return contour < total;
}

// Returns the clearance at the edge's minimum and puts the point in m, or returns kVorNone. m may
// have been overwritten even then, so test the result first.
double mxDiagVor::GetMinPt(BrinVor* d, GxVector2& m) {
  const GxVector2 P1 = d->GetPoint1(), P2 = d->Alpha()->GetPoint1();
  const double D1 = d->GetD1(), D2 = d->GetD2();
  if (d->IsDroite()) {
    if (d->IsEdge1() && d->IsEdge2()) {
      // Constant clearance: its middle. Each call halves such an edge once more (both halves
      // still have constant clearance and ends that pass IsSommetMin).
      if (std::fabs(D1 - D2) < kVorEps && IsSommetMin(d) && IsSommetMin(d->Alpha())) {
        m = (P2 + P1) / 2;
        return D1;
      }
      return kVorNone;
    }
    if (d->IsEdge1() != d->IsEdge2()) return kVorNone;
    if (Len2(P1 - P2) < kVorEps) {
      m = (P1 + P2) / 2;
      return D1;
    }
    const GxVector2 c1 = d->GetPtContour(true), c0 = d->GetPtContour(false);
    // With contour points (0,0) and (6,0), h is 3 and m is (3,0). Ends (3,-4) and (3,4) have
    // clearance 5 and a product of -16, so m lies between them and 3 is returned. Ends (3,1) and
    // (3,4) give +4: m is outside the edge.
    const double h = Len2(c1 - c0) / 2;
    if (h >= std::min(D1, D2)) return kVorNone;
    m = (c1 + c0) / 2;
    if (m == P1 || m == P2) return kVorNone;
    if (ProdScal(m - P2, m - P1) > 0) return kVorNone;
    return h;
  }
  if (Len2(P1 - P2) < kVorEps && std::fabs(D1 - D2) < kVorEps) return kVorNone;
  GxVector2 F, D0, U;
  d->GetFoyerDirectrice(F, D0, U);
  const double h = DistPtDte(F - D0, U);
  const GxVector2 A = d->GetAxe(F, D0, D0 + U);
  const GxVector2 V = -A;
  // The parabola's lowest clearance is at its vertex, which belongs to this arc only if the ends
  // lie strictly on opposite sides of the axis. A focus 4 away from the directrix gives a vertex
  // at clearance 2.
  const long s1 = CoteDroite(F, F + V, P1), s2 = CoteDroite(F, F + V, P2);
  if (s1 == 0 || s2 == 0 || s1 == s2) return kVorNone;
  m = F + V / Len2(V) * (h / 2);
  return h / 2;
}

namespace {
struct MinCtx {
  mxDiagVor* diag;
};
}  // namespace

static bool AddMinPtCb(void* user, BrinVor* d, bool visit) {
  if (!visit) return true;
  mxDiagVor* g = static_cast<MinCtx*>(user)->diag;
  GxVector2 m;
  const double c = g->GetMinPt(d, m);
  if (c == kVorNone) return true;
  BrinVor* p = d->GetPrec();
  BrinVor* n = g->NewBrinPair(Gen1(d), Gen1(d->Alpha()));
  BrinVor* n2 = n->Alpha();
  BrinVor* ad = d->Alpha();
  // p->Phi() must be set before ad->Phi() is read. At a dead end p is ad itself, and the order
  // then gives ad, n2, n, d; reading first would leave n out of the cycle.
  p->Phi() = n;
  n2->Phi() = ad->Phi();
  ad->Phi() = n2;
  n->Phi() = d;
  // n takes over the old start vertex before d is moved to V, so d keeps the far part of the edge.
  n->SetSommet(d->GetSommet());
  mxSommetVor* V = g->NewSommet();
  V->point = m;
  V->dist = c;
  d->SetSommet(V);
  n2->SetSommet(V);
  // The new pair is flagged so that the running walk does not split it again; d is flagged by the
  // walk once this returns.
  n->SetFlag(1);
  n2->SetFlag(1);
  return true;
}

void MxAlgVor::AddMinPt() {
  if (!diag) return;
  MinCtx ctx{diag};
  ParcoursPseudoFaces(*this, AddMinPtCb, &ctx);
}
