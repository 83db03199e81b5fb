// Crossings of bisectors during a merge: generator zones, line and parabola crossings, the
// position of a crossing on a dart's piece and the order of two crossings along the chain.
#include "vor/mxdiagvor.h"

// ------------------------------------------------------------------ order along the chain

static long compareStraight(BrinVor* C, const GxVector2& a, const GxVector2& b) {
  if (IsInfini(a)) return 1;
  if (IsInfini(b)) return 0;
  const GxVector2 P = C->GetPoint1();
  const double dA = Len2(P - a), dB = Len2(P - b);
  if (std::fabs(dA - dB) < 1e-11) return 2;
  return dA < dB ? 0 : 1;
}

static long compareParabolic(BrinVor* C, const GxVector2& a, const GxVector2& b) {
  GxVector2 F, D, U;
  C->GetFoyerDirectrice(F, D, U);
  const double L = ProdScal(U, U);
  auto proj = [&](const GxVector2& X) { return D + U * (ProdScal(X - D, U) / L); };
  const GxVector2 P = C->GetPoint1();
  const GxVector2 QP = proj(P), Qa = proj(a), Qb = proj(b);
  if (!(Qa == Qb)) return Dist2Pts(QP, Qa) < Dist2Pts(QP, Qb) ? 0 : 1;
  const GxVector2 H = proj(F);
  const GxVector2 V = F - H;
  const double M = ProdScal(V, V);
  auto ax = [&](const GxVector2& X) { return H + V * (ProdScal(X - H, V) / M); };
  const GxVector2 RP = ax(P), Ra = ax(a), Rb = ax(b);
  if (Ra == Rb) return 2;
  return Dist2Pts(RP, Ra) < Dist2Pts(RP, Rb) ? 0 : 1;
}

long ComparePtsBrinCode(BrinVor* C, GxVector2 a, GxVector2 b, long* code) {
  if (IsInfini(a)) return 1;
  if (IsInfini(b)) return 0;
  return *code / 10 == 1 ? compareStraight(C, a, b) : compareParabolic(C, a, b);
}

long ComparePtsBrin(BrinVor* C, GxVector2 a, GxVector2 b) {
  return C->IsDroite() ? compareStraight(C, a, b) : compareParabolic(C, a, b);
}

// ------------------------------------------------------------------ generator zones

bool mxDiagVor::DansZonesBrins(BrinVor* a, BrinVor* b, GxVector2 p) {
  if (a->GetI1() == a->GetI2()) return DansZoneBrin(b, a->AGauche(b) ? 0 : 1, p);
  if (b->GetI1() == b->GetI2()) return DansZoneBrin(a, b->AGauche(a) ? 0 : 1, p);
  // Four independent tests: the two that refuse most often (over half the candidates of the merge
  // walks, against a fifth to a quarter for the other two) come first.
  return DansZoneBrin(a, 0, p) && DansZoneBrin(b, 1, p) && DansZoneBrin(a, 1, p) && DansZoneBrin(b, 0, p);
}

bool mxDiagVor::DansZoneBrin(BrinVor* d, bool side, GxVector2 p) {
  if (d->GetI1() == d->GetI2()) {
    const edge* e = d->GetI1();
    return EstADroite(EPos(e, false), EPos(e, true), p);
  }
  return DansZoneGen(d, side, p);
}

// Consecutive edges e then f whose corner is flat within the tolerance: the far end of one lies
// on the line of the other. Their bisector is the normal of one of them at the corner (which one
// depends on the dart, see GetVectDir) and the two normals part by an angle below the rounding
// of the coordinates; far from the corner they are still further apart than the tolerance. A
// point on either normal is on the boundary between the two segments' zones.
// The far end of a doubled open contour turns back on the line: a full turn, not a flat corner.
static bool CoinPlat(const edge* e, const edge* f) {
  if (ProdScal(EVec(e), EVec(f)) < 0) return false;
  return SurDroite(EPos(e, false), EPos(e, true), EPos(f, true)) ||
         SurDroite(EPos(f, false), EPos(f, true), EPos(e, false));
}

unsigned mxDiagVor::NouvelleMarqueCoins() {
  static std::atomic<unsigned> next{0};
  unsigned m = next.fetch_add(1, std::memory_order_relaxed) + 1;
  if (m == 0) m = next.fetch_add(1, std::memory_order_relaxed) + 1;
  return m;
}

namespace {
// The attribute's answers of another construction or another zero are forgotten before one is
// read or kept.
inline void coinsDuDiag(MxAlgVor::AttrEdgeVor* a, unsigned marque) {
  const double z = VorZero();
  if (a->marqueCoins == marque && a->zeroCoins == z) return;
  a->marqueCoins = marque;
  a->zeroCoins = z;
  a->coinAvantDe = a->coinApresDe = nullptr;
}
}  // namespace

bool mxDiagVor::CoinPlatBout(const edge* e, const edge* v, bool apres) {
  MxAlgVor::AttrEdgeVor* a = VorAttr(e);
  coinsDuDiag(a, marqueCoins);
  const MxPstMesh::edge*& de = apres ? a->coinApresDe : a->coinAvantDe;
  bool& plat = apres ? a->coinApres : a->coinAvant;
  if (de != v) {
    plat = apres ? CoinPlat(e, v) : CoinPlat(v, e);
    de = v;
  }
  return plat;
}

// p projects strictly into the edge that leaves the corner `base` towards `far` (the foot is
// only computed where the sign of the product leaves it open). This helper and the two piece
// helpers below are asked at every candidate of the walks: always inline.
static __attribute__((always_inline)) inline bool projetteDans(const GxVector2& base, const GxVector2& far,
                                                                const GxVector2& p) {
  const GxVector2 D = far - base;
  const double s = ProdScal(D, p - base);
  if (!(s > 1e-11)) return false;
  const GxVector2 F = base + D * (s / ProdScal(D, D));
  return !(F == base);
}

bool mxDiagVor::DansZoneGen(BrinVor* d, bool side, GxVector2 p) {
  edge* e = side ? d->GetI2() : d->GetI1();
  const bool isEdge = side ? d->IsEdge2() : d->IsEdge1();
  const bool extr = side ? d->GetExtr2() : d->GetExtr1();
  const GxVector2 A = EPos(e, false), B = EPos(e, true);
  if (isEdge) {
    // In the zone when between the normals at the ends (or beyond one at a flat corner), or when
    // the foot of p falls on an end within the zero. The tests have no side effects, so their
    // order leaves the answer as it is; the foot, a division, is only needed outside the normals.
    const GxVector2 D = B - A;
    const GxVector2 N = RotDroite(D);
    bool between = true;
    if (EstADroite(A, A + N, p)) {
      const edge* q = PrevIde(e);
      if (!q || !CoinPlatBout(e, q, false) || EstADroite(A, A + RotDroite(EVec(q)), p)) between = false;
    }
    if (between && EstAGauche(B, B + N, p)) {
      const edge* g = NextIde(e);
      if (!g || !CoinPlatBout(e, g, true) || EstAGauche(B, B + RotDroite(EVec(g)), p)) between = false;
    }
    if (between) return true;
    const GxVector2 F = A + D * (ProdScal(p - A, D) / ProdScal(D, D));
    return F == A || F == B;
  }
  if (!extr) {
    if (projetteDans(A, B, p)) return false;
    edge* f = PrevIde(e);
    if (!f) return DansZoneBout(A, B, p, false);
    return !projetteDans(EPos(f, true), EPos(f, false), p);
  }
  if (projetteDans(B, A, p)) return false;
  edge* g = NextIde(e);
  if (!g) return DansZoneBout(B, A, p, true);
  return !projetteDans(EPos(g, false), EPos(g, true), p);
}

bool mxDiagVor::DansZoneBout(GxVector2 A, GxVector2 B, GxVector2 p, bool atEnd) {
  const GxVector2 N = RotDroite(B - A);
  const long sN = CoteDroite(A, A + N, p);
  const long sE = CoteDroite(A, B, p);
  if (!atEnd) return sN == 1 || sE == -1;
  return sN == -1 || sN == 0 || sE == -1;
}

// ------------------------------------------------------------------ line and parabola

void mxDiagVor::CadreDe(GxVector2 X, GxVector2 Y, GxVector2 O, double p, CadreVor& f) {
  f.X = X;
  f.Y = Y;
  f.O = O;
  f.p = p;
  f.M = GxMatrix3x3(X[0], Y[0], O[0], X[1], Y[1], O[1], 0, 0, 1);
  f.W = InverseRepere(f.M);
}

long mxDiagVor::LineParabolaCrossing(GxVector2 X, GxVector2 Y, GxVector2 O, double p, GxVector2 P, GxVector2 Q,
                                     GxVector2* out, long* count) {
  CadreVor f;
  CadreDe(X, Y, O, p, f);
  return LineParabolaCrossing(f, P, Q, out, count);
}

long mxDiagVor::LineParabolaCrossing(const CadreVor& f, GxVector2 P, GxVector2 Q, GxVector2* out, long* count) {
  *count = 0;
  const double p = f.p;
  // A parabola whose focus lies on its directrix has no frame: the construction cannot go on.
  if (!(p > 0) || !std::isfinite(p)) {
    echec = true;
    return 0;
  }
  const GxMatrix3x3& M = f.M;
  const GxMatrix3x3& W = f.W;
  const GxVector3 P3 = W * GxVector3(P[0], P[1], 1), Q3 = W * GxVector3(Q[0], Q[1], 1);
  GxVector2 d(Q3[0] - P3[0], Q3[1] - P3[1]);
  d = d / Len2(d);
  const double k = -(d[1] * P3[0] - d[0] * P3[1]);
  const double c[3] = {-d[0] / (2 * p), d[1], k};
  double roots[2];
  const int r = SolvePolynomial(2, c, roots);
  *count = r;
  for (int i = 0; i < r; ++i) {
    const double t = roots[i];
    const GxVector3 w = M * GxVector3(t, t * t / (2 * p), 1);
    out[i] = GxVector2(w[0], w[1]);
  }
  return r;
}

static bool gate(const GxBBox2* b, const GxVector2& P) {
  if (!b) return true;
  const double z = dGxZero;
  const double ex = (*b)[1][0] - (*b)[0][0], ey = (*b)[1][1] - (*b)[0][1];
  if (ex < -z || ey < -z || (std::fabs(ex) <= z && std::fabs(ey) <= z)) return true;
  for (int k = 0; k < 2; ++k)
    if (!((*b)[0][k] - z <= P[k] && P[k] <= (*b)[1][k] + z)) return false;
  return true;
}

bool BoxGate(const BrinVor* d, const GxVector2& P) { return gate(GetPstMeshBox(d), P); }

long mxDiagVor::FiltreCandidats(BrinVor* A, BrinVor* B, GxVector2* out, long* count) {
  long kept = 0;
  for (long i = 0; i < *count; ++i)
    if (DansBoite(out[i]) && DansZonesBrins(A, B, out[i])) out[kept++] = out[i];
  *count = kept;
  return kept;
}

void mxDiagVor::FoyerDirectrice(const BrinVor* d, GxVector2& F, GxVector2& D, GxVector2& U) {
  if (!memoOn) {
    d->GetFoyerDirectrice(F, D, U);
    return;
  }
  if (MemoFD* m = d == memoC.d ? &memoC : d == memoS.d ? &memoS : nullptr) {
    F = m->F;
    D = m->D;
    U = m->U;
    return;
  }
  FoyerDirectriceDe(GenDebutW(d), GenFin(d->Alpha()), F, D, U);
  MemoFD& m = !memoC.d ? memoC : memoS;
  m.d = d;
  m.F = F;
  m.D = D;
  m.U = U;
}

GxVector2 mxDiagVor::VectDirVue(const BrinVor* d) {
  if (!memoOn) return d->GetVectDir();
  MemoDir& m = d == memoChaine ? dirC : dirS;
  m.d = d;
  m.v = d->GetVectDir();
  return m.v;
}

GenVor mxDiagVor::GenDebutW(const BrinVor* d) {
  // Most runs start within a few darts: walked without the table. The answer is the walk's
  // below: the first dart back from d that ends a run gives it, whether reached here or through
  // a remembered dart of the same run (remembered only during one merge step, while the map
  // stays as it is, so the remembered start is the one this walk reaches); kGenDebutCourt is
  // below the least WalkBound, so the bound of the walk below is not reached first.
  constexpr long kGenDebutCourt = 32;
  const BrinVor* c = d;
  for (long k = 0; k < kGenDebutCourt; ++k) {
    if (c->Alpha()->Last()) return Gen1(c);
    c = c->GetPrec();
  }
  runPath.clear();
  const long bound = WalkBound();
  const BrinVor* x = d;
  for (long k = 0; k <= bound; ++k) {
    GenVor known;
    if (runMemo.Find(x, known)) {
      for (const BrinVor* y : runPath) runMemo.Put(y, known);
      return known;
    }
    runPath.push_back(x);
    if (x->Alpha()->Last()) {
      const GenVor g = Gen1(x);
      for (const BrinVor* y : runPath) runMemo.Put(y, g);
      return g;
    }
    x = x->GetPrec();
  }
  // No run start within the bound: the map is not consistent; nothing is remembered.
  return d->Alpha()->Last() ? Gen1(d) : GenDebut(d->GetPrec());
}

const mxDiagVor::CadreVor& mxDiagVor::Cadre(BrinVor* B) {
  MemoCadre& m = memoOn && B == memoChaine ? cadreC : cadreS;
  if (memoOn && m.d == B) return m.f;
  GxVector2 X, Y, O;
  double p;
  m.f.ok = FrameOf(B, X, Y, O, p);
  CadreDe(X, Y, O, p, m.f);
  m.d = memoOn ? B : nullptr;
  return m.f;
}

bool mxDiagVor::FrameOf(BrinVor* B, GxVector2& X, GxVector2& Y, GxVector2& O, double& p) {
  GxVector2 F, D, U;
  FoyerDirectrice(B, F, D, U);
  Y = B->GetAxe(F, D, D + U);
  Y = Y / Len2(Y);
  const GxVector2 H = D + U * (ProdScal(F - D, U) / ProdScal(U, U));
  X = U / Len2(U);
  p = Len2(H - F);
  O = (F + H) / 2;
  return p > 0 && std::isfinite(p) && Finite2(X) && Finite2(Y);
}

long mxDiagVor::StraightParabolicCrossing(BrinVor* A, BrinVor* B, GxVector2* out, long* count) {
  *count = 0;
  const CadreVor& f = Cadre(B);
  if (!f.ok) {
    echec = true;
    return 0;
  }
  const GxVector2 v = VectDir(A);
  const GxVector2 P = A->GetPoint1();
  const GxVector2 Q = P + v * (boxDiag / Len2(v));
  LineParabolaCrossing(f, P, Q, out, count);
  return FiltreCandidats(A, B, out, count);
}

bool mxDiagVor::SameParabola(const BrinVor* A, const BrinVor* B) {
  if (A->GetI2() == B->GetI1() && A->IsEdge2() && B->IsEdge1() && !A->IsEdge1() && !B->IsEdge2() &&
      Sommet(A->GetI1(), A->GetExtr1()) == Sommet(B->GetI2(), B->GetExtr2()))
    return true;
  if (A->GetI1() == B->GetI2() && A->IsEdge1() && B->IsEdge2() && !A->IsEdge2() && !B->IsEdge1() &&
      Sommet(A->GetI2(), A->GetExtr2()) == Sommet(B->GetI1(), B->GetExtr1()))
    return true;
  return false;
}

long mxDiagVor::ParabolicCrossing(BrinVor* A, BrinVor* B, GxVector2* out, long* count) {
  *count = 0;
  const double diag = boxDiag;
  GxVector2 F1, D1, U1, F2, D2, U2;
  FoyerDirectrice(A, F1, D1, U1);
  FoyerDirectrice(B, F2, D2, U2);
  const bool sameFocus = F1 == F2;
  // The unit directions of the directrices serve only two parabolas of one focus (two square
  // roots and four divisions that the walks would spend at every other step).
  GxVector2 u1, u2;
  if (sameFocus) {
    u1 = U1 / Len2(U1);
    u2 = U2 / Len2(U2);
    if (std::fabs(Cross2(u1, u2)) < 1e-11) {
      const GxVector2 N = QuarterTurn(A->GetAxe(F1, D1, D1 + U1));
      if (CoteDroite(D1, D1 + N, F1) == CoteDroite(D2, D2 + N, F1)) return 0;
    }
  }
  GxVector2 M, L;
  if (sameFocus) {
    GxVector2 K = vNone();
    IntersecBissDroites(diag, &D1, &u1, &D2, &u2, &K);
    if (IsInfini(K)) {
      const GxVector2 pr = D1 + U1 * (ProdScal(D2 - D1, U1) / ProdScal(U1, U1));
      M = (D2 + pr) / 2;
      L = u1;
    } else {
      // The points as far from both directrix lines as from the focus lie on the bisector of
      // the angle between the lines that holds the focus: the line through K across which the
      // two unit normals pointing to the focus agree. (Choosing the angle by the far ends of the
      // segments picks the wrong one when K falls inside a segment.)
      GxVector2 n1 = A->GetAxe(F1, D1, D1 + U1), n2 = B->GetAxe(F2, D2, D2 + U2);
      n1 = n1 / Len2(n1);
      n2 = n2 / Len2(n2);
      const GxVector2 nd = n1 - n2;
      if (!(Len2(nd) > kVorEps)) return 0;
      L = QuarterTurn(nd);
      L = L / Len2(L);
      M = K;
    }
  } else {
    L = QuarterTurn(F2 - F1);
    L = L / Len2(L);
    M = (F1 + F2) / 2;
  }
  if (!Finite2(L) || !Finite2(M)) {
    echec = true;
    return 0;
  }
  const GxVector2 Q = M + L * diag;
  const CadreVor& f = Cadre(B);
  if (!f.ok) {
    echec = true;
    return 0;
  }
  LineParabolaCrossing(f, M, Q, out, count);
  return FiltreCandidats(A, B, out, count);
}

// ------------------------------------------------------------------ position on a piece

// Sign of w along r on the first axis where r is not zero; 0 when r is zero on both axes.
static __attribute__((always_inline)) inline int sigma(const GxVector2& w, const GxVector2& r) {
  for (int k = 0; k < 2; ++k)
    if (std::fabs(r[k]) > dGxZero) return ((w[k] < 0) ? -1 : 1) * ((r[k] < 0) ? -1 : 1);
  return 0;
}

// The far end of a dart is open (its piece runs on without end) when no vertex is placed there.
// The first dart of a bridge is open at the bridge point only until the chain comes back to it:
// its far end is placed, and its piece ends at the bridge point. The chain may come back to that
// bisector where it also crosses a dart of the earlier pockets; the bridge dart's continuation
// beyond the bridge point is then no crossing.
static __attribute__((always_inline)) inline bool finOuverte(const BrinVor* d) {
  if (!d->Last()) return false;
  if (d->LastBord()) return true;
  const GxVector2 e = d->Alpha()->GetPoint1();
  return IsInfini(e) || !Finite2(e);
}

long mxDiagVor::OnLinePiece(BrinVor* d, GxVector2 Z) {
  if (!DansBoite(Z)) return 0;
  const GxVector2 P1 = d->GetPoint1();
  const GxVector2 v = VectDir(d);
  long res;
  if (Z == P1) {
    res = 3;
  } else {
    res = 1;
    if (sigma(Z - P1, v) <= 0) return 0;
  }
  if (!finOuverte(d)) {
    const GxVector2 P2 = d->Alpha()->GetPoint1();
    if (Z == P2) return 0;
    if (sigma(Z - P2, -v) <= 0) return 0;
  }
  return res;
}

long mxDiagVor::OnParabolaPiece(BrinVor* d, GxVector2 Z) {
  if (!DansBoite(Z)) return 0;
  const GxVector2 P1 = d->GetPoint1();
  // A crossing at the piece's start within the zero of the predicates is at its start. The
  // chain crosses a corner's cell of no width (a corner flat within a rounding error) at the
  // point where it entered the cell: the crossing with the cell's far side lies a rounding error
  // from that point, and read as behind the start, it left the chain nowhere to go.
  if (Z == P1 || EqPts(Z, P1)) return d->Last() ? 1 : 3;
  GxVector2 F, D, U;
  if (finOuverte(d)) {
    FoyerDirectrice(d, F, D, U);
    return ProdScal(Z - P1, U) >= 0 ? 1 : 0;
  }
  const GxVector2 P2 = d->Alpha()->GetPoint1();
  if (std::fabs(P2[0] - Z[0]) < 1e-11 && std::fabs(P2[1] - Z[1]) < 1e-11) return 0;
  FoyerDirectrice(d, F, D, U);
  const double L = ProdScal(U, U);
  auto proj = [&](const GxVector2& X) { return D + U * (ProdScal(X - D, U) / L); };
  const GxVector2 P1p = proj(P1), H = proj(F);
  const GxVector2 O = (F + H) / 2;
  const bool apexAhead = !(P1p == H) && sigma(H - P1p, U) > 0;
  const long s1 = apexAhead ? CoteDroite(P1, O, F) : CoteDroite(P1, P2, F);
  const long s2 = CoteDroite(P1, P2, Z);
  if (s1 != 0 && s2 != 0) return s1 != s2 ? 1 : 0;
  return ProdScal(P2 - Z, P1 - Z) < 0 ? 1 : 0;
}

// ------------------------------------------------------------------ darts passed over by a walk

constinit thread_local VorSauts gVorSauts __attribute__((tls_model("initial-exec")));

// A merge walk goes round a whole cell and computes the chain's crossing with every dart of it;
// on the side the chain does not cross, the walk is repeated at every step of the chain, and the
// long cells of a bounding contour make that most of the work. A dart S is passed over when no
// point the full test could accept exists, shown without computing a crossing:
//
// 1. Where an accepted crossing w lies on S. The full test accepts w only where the piece test of
//    S does (OnLinePiece, OnParabolaPiece), and w is computed on S's curve: on S's line through
//    its start P1 (the line/line and line/parabola crossings), or on S's parabola in its own
//    frame. For a straight S with both ends placed, w is between P1 and P2 on the axis the piece
//    test reads (bounds included) and within rounding of the line; when that axis carries at
//    least a tenth of the direction, w lies in the box of P1 and the line's point level with P2
//    on that axis, widened by the margin. For a parabolic S with both ends placed, w is within
//    the zero of P1, in the disc on P1 P2 (the test's fallback when a side is undecided), or on
//    the side of the chord P1 P2 away from the focus (or from the line P1 to the apex, when the
//    apex lies ahead of P1). The piece runs from P1 along the directrix direction U (as the test
//    of an open piece reads it); in the parabola's frame, with P1 at or beyond the apex the
//    chord's line passes below the focus, and with the apex ahead the line P1 to the apex does,
//    both lines running the same way: either way the side accepted is the arc between the ends,
//    on the convex curve below its chord. Along a parabola the distance to the focus is the
//    height over the directrix, convex along the arc, so the arc lies within max(|P1 - F|,
//    |P2 - F|) of the focus F (widened by the margin: the ends are computed points a rounding
//    error off the curve). S's box holds all of these. An open piece (no far vertex, or the
//    border's dead end) has no such box and is never passed over.
// 2. Where the chain dart's own tests refuse. Every accepted crossing has passed the piece test
//    of C (a point behind C's start on the axis it reads, or behind the open parabola's
//    direction, is refused, and the start itself only within the zero of the predicates) and,
//    when neither dart is a corner dart, the zone test of each of C's two generators (outside the
//    normals at a segment's ends, beyond a flat corner's other normal too, or inside the slab of
//    an edge leaving a corner point, is refused). Each of these refusals is a half-plane test on
//    the point, and a box lying beyond every half-plane of one exclusion by the margin holds no
//    point the test accepts: the margin (1e-6 of the extent) is far above the zero of the
//    predicates (1e-11 of the extent / 16) and the rounding of the products they take.
//    One step of the full test adds a point of its own: a parabolic chain whose start lies on a
//    straight S's line takes its start for a crossing (SnapDepart) after the zone tests; the
//    zone exclusions are then not used.
// 3. Where the crossing is computed. A straight chain's crossings with a parabola are roots of
//    the parabola's quadratic along the chain's line, and a parabolic chain's crossings with a
//    straight S are points of the chain's parabola in its frame: within rounding of C's curve
//    (so is the parabolic chain's start that SnapDepart takes). A box farther than the margin
//    from that curve holds none. Two parabolas are crossed through a line of their common
//    generator, not on C's curve itself: this bound is used for them only when their common
//    generator is the directrix, the same edge for both (the darts along a wall's cell and a
//    chain beside that wall). The crossing is then a point of S's parabola, computed in S's
//    frame, on the perpendicular bisector of the two foci: as far from S's focus as from the
//    shared directrix line, and as far from C's focus as from S's, each within rounding, so as
//    far from C's focus as from C's directrix within rounding, the condition the box test reads
//    (a point of the parabola's far side of the directrix is farther from the focus than from
//    the line by the focus's own height, and is no such point). With a common focus and two
//    directrices the crossing is drawn through the crossing of the two lines, which may lie far
//    off when they are nearly parallel: no bound then.
// A dart whose box lies in one exclusion can hold no accepted crossing: the walk goes on past it
// exactly as when the full test finds none. The only other effect of the full test passed over
// is the failure of a degenerate parabola (no frame), which a later dart or step meets anyway.
// gVorSauts.verif runs the full test on every dart passed over and counts the refuted skips.
namespace {
inline GxVector2 sautUnit(const GxVector2& v) {
  const double l = Len2(v);
  return l > 0 ? v / l : GxVector2(0, 0);
}
// The box of centre c and half extents e lies entirely in {q : (q - A).u > m}.
inline bool sautBoxBeyond(const GxVector2& c, const GxVector2& e, const mxDiagVor::DemiPlanVor& h, double m) {
  return c[0] * h.u0 + c[1] * h.u1 - (h.a0 * e[0] + h.a1 * e[1]) - h.au > m;
}
inline mxDiagVor::DemiPlanVor sautDemiPlan(const GxVector2& A, const GxVector2& u) {
  return {u[0], u[1], std::fabs(u[0]), std::fabs(u[1]), ProdScal(A, u)};
}
}  // namespace

void mxDiagVor::PrepareSaut(BrinVor* C, bool straight, SautChaine& s) {
  s.ok = false;
  s.nExcl = s.nZone = 0;
  if (!(boxDiag < 1e300) || !(boxDiag > 0)) return;
  s.marge = 1e-6 * boxDiag;
  s.P1 = C->GetPoint1();
  if (IsInfini(s.P1) || !Finite2(s.P1)) return;
  s.parabolic = !straight;
  s.arete = straight ? 0 : AreteDe(C);
  auto add1 = [&](const GxVector2& A, const GxVector2& u) {
    ExclusionVor& x = s.excl[s.nExcl++];
    x.n = 1;
    x.h[0] = sautDemiPlan(A, u);
    return &x;
  };
  // Outside the zones of C's generators.
  if (C->GetI1() != C->GetI2()) {
    const double m = s.marge;
    for (int side = 0; side < 2; ++side) {
      const edge* e = side ? C->GetI2() : C->GetI1();
      const bool isEdge = side ? C->IsEdge2() : C->IsEdge1();
      const bool extr = side ? C->GetExtr2() : C->GetExtr1();
      if (!e) continue;
      const GxVector2 A = EPos(e, false), B = EPos(e, true);
      const GxVector2 D = sautUnit(B - A);
      if (!(Len2(B - A) * m > 1e3 * kVorEps)) continue;
      if (isEdge) {
        ExclusionVor* x = add1(A, -D);
        const edge* q = PrevIde(e);
        if (q && CoinPlatBout(e, q, false)) x->h[x->n++] = sautDemiPlan(A, -sautUnit(EVec(q)));
        x = add1(B, D);
        const edge* g = NextIde(e);
        if (g && CoinPlatBout(e, g, true)) x->h[x->n++] = sautDemiPlan(B, sautUnit(EVec(g)));
      } else if (!extr) {
        add1(A, D);
        const edge* f = PrevIde(e);
        if (f && Len2(EVec(f)) * m > 1e3 * kVorEps) add1(EPos(f, true), sautUnit(EPos(f, false) - EPos(f, true)));
      } else {
        add1(B, -D);
        const edge* g = NextIde(e);
        if (g && Len2(EVec(g)) * m > 1e3 * kVorEps) add1(EPos(g, false), sautUnit(EPos(g, true) - EPos(g, false)));
      }
    }
  }
  s.nZone = s.nExcl;
  // Behind the start: the piece test of C. And C's curve.
  s.courbe = false;
  if (!s.parabolic) {
    const GxVector2 v = VectDir(C);
    s.n = sautUnit(RotGauche(v));
    s.courbe = Finite2(s.n) && Len2(s.n) > 0;
    for (int k = 0; k < 2; ++k)
      if (std::fabs(v[k]) > dGxZero) {
        GxVector2 u(0, 0);
        u[k] = v[k] < 0 ? 1 : -1;
        add1(s.P1, u);
        break;
      }
  } else {
    GxVector2 F, D, U;
    FoyerDirectrice(C, F, D, U);
    const GxVector2 u = sautUnit(U);
    if (Finite2(u) && Len2(u) > 0) {
      if (finOuverte(C)) add1(s.P1, -u);
      s.F = F;
      s.D = D;
      s.N = RotGauche(u);
      if (ProdScal(F - D, s.N) < 0) s.N = -s.N;
      s.courbe = Finite2(F) && Finite2(D) && ProdScal(F - D, s.N) > 0;
    }
  }
  s.ok = s.nExcl > 0 || s.courbe;
}

bool mxDiagVor::BoiteSaut(BrinVor* S, bool straight, GxVector2& lo, GxVector2& hi) {
  if (finOuverte(S)) return false;
  // The far vertex is placed (finOuverte); vertices not placed yet are at kVorNone.
  const GxVector2 P1 = S->GetPoint1(), P2 = S->Alpha()->GetPoint1();
  if (!(std::fabs(P1[0]) < 1e300 && std::fabs(P1[1]) < 1e300 && std::fabs(P2[0]) < 1e300 &&
        std::fabs(P2[1]) < 1e300))
    return false;
  if (straight) {
    const GxVector2 v = VectDir(S);
    int k = -1;
    for (int i = 0; i < 2 && k < 0; ++i)
      if (std::fabs(v[i]) > dGxZero) k = i;
    if (k < 0 || !(std::fabs(v[k]) >= 0.1 * std::max(std::fabs(v[0]), std::fabs(v[1])))) return false;
    const GxVector2 Q2 = P1 + v * ((P2[k] - P1[k]) / v[k]);
    lo = GxVector2(std::min(P1[0], Q2[0]), std::min(P1[1], Q2[1]));
    hi = GxVector2(std::max(P1[0], Q2[0]), std::max(P1[1], Q2[1]));
    return true;
  }
  // The focus is S's point generator.
  const GxVector2 F = S->IsEdge1() ? EPos(S->GetI2(), S->GetExtr2()) : EPos(S->GetI1(), S->GetExtr1());
  const double r = std::max(Len2(P1 - F), Len2(P2 - F));
  const GxVector2 M = (P1 + P2) / 2;
  const double h = Len2(P2 - P1) / 2;
  lo = GxVector2(std::min(F[0] - r, M[0] - h), std::min(F[1] - r, M[1] - h));
  hi = GxVector2(std::max(F[0] + r, M[0] + h), std::max(F[1] + r, M[1] + h));
  return Finite2(lo) && Finite2(hi);
}

namespace {
// Off the chain's curve: the line/line and line/parabola crossings of a straight C lie on its
// line, and those of a parabolic C with a straight S on its parabola, within rounding (the
// parabolic chain's start, which SnapDepart may take, is on it too). Two parabolas are crossed
// on C's curve within rounding only when they share their directrix edge (see above): the
// callers ask for no other pair of parabolas.
bool sautHorsCourbe(const mxDiagVor::SautChaine& s, const GxVector2& c, const GxVector2& e) {
  const double m = s.marge;
  if (!s.parabolic) {
    const double d = ProdScal(c - s.P1, s.n), w = std::fabs(s.n[0]) * e[0] + std::fabs(s.n[1]) * e[1];
    return std::fabs(d) - w > m;
  }
  // On the parabola |q - F| is the height of q over the directrix, h(q) = (q - D).N; over the
  // box h runs from hc - w to hc + w, and |q - F| from the gap between F and the box to the
  // farthest corner.
  const double hc = ProdScal(c - s.D, s.N), w = std::fabs(s.N[0]) * e[0] + std::fabs(s.N[1]) * e[1];
  const double gx = std::max(0.0, std::fabs(s.F[0] - c[0]) - e[0]);
  const double gy = std::max(0.0, std::fabs(s.F[1] - c[1]) - e[1]);
  const double fx = std::fabs(s.F[0] - c[0]) + e[0], fy = std::fabs(s.F[1] - c[1]) + e[1];
  return std::sqrt(gx * gx + gy * gy) > hc + w + m || std::sqrt(fx * fx + fy * fy) < hc - w - m;
}
bool sautDansExclusion(const mxDiagVor::ExclusionVor& x, const GxVector2& c, const GxVector2& e, double m) {
  bool all = sautBoxBeyond(c, e, x.h[0], m);
  for (int j = 1; j < x.n && all; ++j) all = sautBoxBeyond(c, e, x.h[j], m);
  return all;
}
}  // namespace

bool mxDiagVor::SansCroisement(BrinVor* C, bool straightC, BrinVor* S, bool straight, const PasMarche* k) {
  GxVector2 lo, hi;
  if (k) {
    if (!k->boite) return false;
    lo = k->lo;
    hi = k->hi;
  } else if (!BoiteSaut(S, straight, lo, hi)) {
    return false;
  }
  if (sautDe != C || !memoOn) {
    PrepareSaut(C, straightC, sautC);
    sautDe = memoOn ? C : nullptr;
  }
  const SautChaine& s = sautC;
  if (!s.ok) return false;
  const double m = s.marge;
  const GxVector2 c = (lo + hi) / 2, e = (hi - lo) / 2 + GxVector2(m, m);
  if (s.courbe && (!s.parabolic || straight || (s.arete && AreteDe(S) == s.arete)) && sautHorsCourbe(s, c, e))
    return true;
  // The zone tests of C are all asked only when neither dart is a corner dart, and the start of
  // a parabolic chain on a straight S's line is tried as a crossing after them.
  if (S->GetI1() != S->GetI2())
    for (long i = 0; i < s.nZone; ++i)
      if (sautDansExclusion(s.excl[i], c, e, m)) {
        const GxVector2 P1 = S->GetPoint1();
        if (!(straight && s.parabolic) || !SurDroite(P1, P1 + VectDir(S), C->GetPoint1())) return true;
        break;
      }
  for (long i = s.nZone; i < s.nExcl; ++i)
    if (sautDansExclusion(s.excl[i], c, e, m)) return true;
  return false;
}

// ------------------------------------------------------------------ runs passed over whole

// A run of darts met in order from a walk's start (first, first + n) is passed over whole when
// each of its darts would be passed over by SansCroisement for a reason that does not depend on
// the dart beyond its box and kind, shown once for the box of the run, which holds each dart's
// box:
// - the run's box lies beyond one of C's exclusions that every dart of the run is put to: off
//   C's curve (a straight C; a parabolic C when every dart of the run is straight), outside a
//   zone of C's generators (when no dart of the run is a corner dart, and not for a parabolic C
//   when a dart of the run is straight, which may take C's start for a crossing), behind C's
//   start. A box inside a half-plane set holds only boxes inside it, so each dart's box is in
//   that exclusion, and SansCroisement passes the dart over by the argument written above it:
//   the full test accepts no crossing on it;
// - the darts kept are the map's: the walk met them in this order from the same start at an
//   earlier pass of the join, and the passes since crossed only the other side. A crossing
//   changes the crossed dart, the chain cut off behind it on its own side and, for a bridge,
//   the darts at the crossed dart; the two sides are the diagrams of the two sets of pockets
//   being joined, apart until the chain is complete. The side crossed forgets what it kept;
// - the walk would end at none of them nor at the dart it arrives at: no dart of the run is a
//   dead end (the run lies before the last dart met, and a dart met and left again was no dead
//   end), nor a bridge dart (looked for);
// - no dart of the run is the chain's own bisector (the same generators, which the full test
//   takes for the end of the walk before any crossing: MemeBissectrice, SameParabola). The
//   curve and zone exclusions never refuse such a dart: it lies on C's curve and in both zones
//   (its ends are vertices of that bisector, on a zone's boundary at most, within far less
//   than the margin). The one behind C's start could: the run's generators are compared with
//   C's before it passes a run over.
// The full test on every dart of the run would then refuse each, and the walk would arrive at
// the dart after the run with nothing else changed: passing over the run gives the same walk.
// gVorSauts.verif walks such a run dart by dart with the full test, checks that the darts and
// boxes kept are those of the map, and counts every dart the full test would have crossed.
bool mxDiagVor::BlocSansCroisement(BrinVor* C, bool straightC, const MemoMarche& mm, long first, long n,
                                   const BlocMarche& b, uintptr_t c1, uintptr_t c2) {
  if (!b.ok) return false;
  for (long i = first + 1; i <= first + n; ++i) {
    const BrinVor* d = mm.pas[size_t(i)].d;
    if (d == brinPont1 || d == brinPont2) return false;
  }
  if (sautDe != C || !memoOn) {
    PrepareSaut(C, straightC, sautC);
    sautDe = memoOn ? C : nullptr;
  }
  const SautChaine& s = sautC;
  if (!s.ok) return false;
  const double m = s.marge;
  const GxVector2 c = (b.lo + b.hi) / 2, e = (b.hi - b.lo) / 2 + GxVector2(m, m);
  if (s.courbe && (!s.parabolic || b.arete == kSansParabole || (s.arete && b.arete == s.arete)) &&
      sautHorsCourbe(s, c, e))
    return true;
  if (!b.unCoin && !(s.parabolic && b.unDroit))
    for (long i = 0; i < s.nZone; ++i)
      if (sautDansExclusion(s.excl[i], c, e, m)) return true;
  bool behind = false;
  for (long i = s.nZone; i < s.nExcl && !behind; ++i) behind = sautDansExclusion(s.excl[i], c, e, m);
  if (!behind) return false;
  for (long i = first; i < first + n; ++i) {
    const BrinVor* d = mm.pas[size_t(i)].d;
    const uintptr_t g1 = IdGen(d->GetI1(), d->IsEdge1(), d->GetExtr1());
    const uintptr_t g2 = IdGen(d->GetI2(), d->IsEdge2(), d->GetExtr2());
    if ((g1 == c1 && g2 == c2) || (g1 == c2 && g2 == c1)) return false;
  }
  return true;
}

void mxDiagVor::AjoutePas(MemoMarche& mm, BrinVor* d) {
  PasMarche p;
  p.d = d;
  p.lo = p.hi = GxVector2(0, 0);
  p.droit = d->IsDroite();
  p.arete = p.droit ? 0 : AreteDe(d);
  p.coin = d->GetI1() == d->GetI2();
  p.boite = BoiteSaut(d, p.droit, p.lo, p.hi);
  mm.pas.push_back(p);
  auto reunit = [](BlocMarche& b, const BlocMarche& x, bool first) {
    if (first) {
      b = x;
      return;
    }
    b.ok = b.ok && x.ok;
    b.lo = GxVector2(std::min(b.lo[0], x.lo[0]), std::min(b.lo[1], x.lo[1]));
    b.hi = GxVector2(std::max(b.hi[0], x.hi[0]), std::max(b.hi[1], x.hi[1]));
    if (b.arete == kSansParabole)
      b.arete = x.arete;
    else if (x.arete != kSansParabole && x.arete != b.arete)
      b.arete = 0;
    b.unDroit = b.unDroit || x.unDroit;
    b.unCoin = b.unCoin || x.unCoin;
  };
  const size_t n = mm.pas.size();
  reunit(mm.bloc, BlocMarche{p.lo, p.hi, p.droit ? kSansParabole : p.arete, p.boite, p.droit, p.coin},
         n % kBlocMarche == 1);
  if (n % kBlocMarche != 0) return;
  mm.blocs.push_back(mm.bloc);
  constexpr size_t per = size_t(kSuperMarche / kBlocMarche);
  const size_t nb = mm.blocs.size();
  reunit(mm.super, mm.bloc, nb % per == 1);
  if (nb % per == 0) mm.supers.push_back(mm.super);
}
