// Geometry of the bisectors: kind, focus and directrix, directions, clearance of a vertex, the
// parametrisation of a dart's piece; frames and the crossing of two lines.
#include "vor/mxdiagvor.h"

// ------------------------------------------------------------------ bisector geometry

namespace {
// Outside a construction, the geometry of a dart reads positions with the zero its construction
// used (that of its box), so a finished diagram is drawn as it was built.
struct ZeroDuBrin {
  double saved;
  explicit ZeroDuBrin(const BrinVor* d) : saved(gVorZero) {
    if (saved == 0) gVorZero = ZeroEtendue(GetPstMeshBoxDiag(d));
  }
  ~ZeroDuBrin() { gVorZero = saved; }
  ZeroDuBrin(const ZeroDuBrin&) = delete;
  ZeroDuBrin& operator=(const ZeroDuBrin&) = delete;
};
}  // namespace

// One point, one segment on different edges (IsDroite answered the other pairs).
bool MxAlgVor::BrinVor::IsDroitePointSegment() const {
  const edge* e1 = GetI1();
  const edge* e2 = GetI2();
  const bool s1 = IsEdge1();
  const MxPstMesh::vertex* pv;
  const edge* se;
  bool sx;
  if (!s1) {
    pv = e1->v[GetExtr1() ? 1 : 0];
    se = e2;
    sx = GetExtr2();
  } else {
    pv = e2->v[GetExtr2() ? 1 : 0];
    se = e1;
    sx = GetExtr1();
  }
  if (pv == se->v[sx ? 0 : 1]) return true;
  const GxVector2 A = EPos(se, sx), B = EPos(se, !sx), P = VPos(pv);
  const GxVector2 d = B - A;
  const GxVector2 Q = A + d * (ProdScal(d, P - A) / ProdScal(d, d));
  // During a construction the zero of its box is the predicates' zero (the same expression).
  const double z = gVorZero > 0 ? gVorZero : ZeroEtendue(GetPstMeshBoxDiag(this));
  if (std::fabs(Q[0] - P[0]) <= z && std::fabs(Q[1] - P[1]) <= z) return true;
  if (pv != se->v[0] && pv != se->v[1]) return false;
  return true;
}

GxVector2 MxAlgVor::BrinVor::GetPtContour(bool first) const {
  return first ? EPos(GetI1(), GetExtr1()) : EPos(GetI2(), GetExtr2());
}

GxVector2 MxAlgVor::BrinVor::GetSegContour(bool first, GxVector2& start) const {
  const edge* e = first ? GetI1() : GetI2();
  start = EPos(e, false);
  return EPos(e, true) - start;
}

void FoyerDirectriceDe(const GenVor& g1, const GenVor& g2, GxVector2& F, GxVector2& D0, GxVector2& Dd) {
  if (!g1.isEdge && g2.isEdge) {
    F = EPos(g1.e, g1.extr);
    D0 = EPos(g2.e, g2.extr);
    Dd = EPos(g2.e, !g2.extr) - D0;
  } else {
    D0 = EPos(g1.e, g1.extr);
    Dd = EPos(g1.e, !g1.extr) - D0;
    F = EPos(g2.e, g2.extr);
  }
}

void MxAlgVor::BrinVor::GetFoyerDirectrice(GxVector2& F, GxVector2& D0, GxVector2& Dd) const {
  FoyerDirectriceDe(GenDebut(this), GenFin(alpha), F, D0, Dd);
}

long MxAlgVor::BrinVor::GetCoteAxe(const GxVector2& P, const GxVector2& A, const GxVector2& B) const {
  return CoteDroite(A, B, P);
}

// GetCoteAxe(P, A, B) == 1 is EstADroite(A, B, P): the line test and its division are only
// asked when the sign of the cross product leaves the side open (0 and -1 give the same axis).
GxVector2 MxAlgVor::BrinVor::GetAxe(const GxVector2& P, const GxVector2& A, const GxVector2& B) const {
  return EstADroite(A, B, P) ? RotDroite(B - A) : RotGauche(B - A);
}

void MxAlgVor::BrinVor::GetVectDir(GxVector2& dir) const {
  const ZeroDuBrin zero(this);
  const edge* e1 = GetI1();
  const edge* e2 = GetI2();
  const bool s1 = IsEdge1(), s2 = IsEdge2();
  if (!s1 && !s2) {
    dir = RotDroite(EPos(e2, GetExtr2()) - EPos(e1, GetExtr1()));
  } else if (s1 != s2) {
    if (e1 == e2) {
      dir = RotDroite(EVec(e1));
      if (LastBord()) dir = -dir;
    } else {
      dir = RotGauche(EVec(s1 ? e1 : e2));
    }
  } else {
    const GxVector2 a0 = EPos(e1, false), a1 = EPos(e1, true);
    if (SurDroite(a0, a1, EPos(e2, false)) && SurDroite(a0, a1, EPos(e2, true))) {
      dir = RotDroite(a1 - a0);
    } else {
      const GxVector2 d1 = EVec(e1), d2 = EVec(e2);
      dir = d2 / Len2(d2) - d1 / Len2(d1);
    }
  }
}

double DistSommet(BrinVor* d) {
  const GxVector2 P = d->GetPoint1();
  if (!d->IsEdge1()) return Len2(d->GetPtContour(true) - P);
  if (!d->IsEdge2()) return Len2(d->GetPtContour(false) - P);
  const edge* e = d->GetI1();
  return DistPtDte(P - EPos(e, false), EVec(e));
}

// ------------------------------------------------------------------ parametrisation

static GxVector2 foot(const GxVector2& X, const GxVector2& D0, const GxVector2& Dd) {
  return D0 + Dd * (ProdScal(X - D0, Dd) / ProdScal(Dd, Dd));
}

static GxVector2 bezier(const GxVector2* E, double t) {
  const double u = 1.0 - t;
  return E[0] * (u * u) + E[1] * (2 * t * u) + E[2] * (t * t);
}

// The quadratic Bezier piece from P to E whose middle control point is where the tangents T at
// P and TE at E meet (their middle when they do not meet in one point).
static void bezierPiece(double reach, const GxVector2& P, const GxVector2& T, const GxVector2& E,
                        const GxVector2& TE, GxVector2* out, long& n) {
  GxVector2 X = vNone();
  const long r = IntersecBissDroites(reach, &E, &TE, &P, &T, &X);
  out[0] = P;
  out[1] = r == 1 ? X : (E + P) / 2;
  out[2] = E;
  n = 3;
}

void MxAlgVor::BrinVor::GetEquation(GxVector2* out, long& n) const {
  const ZeroDuBrin zero(this);
  if (IsDroite()) {
    GetEquationC(out, n);
    return;
  }
  n = 0;
  const GxVector2 P = GetPoint1(), Pa = alpha->GetPoint1();
  if (std::fabs(P[0] - Pa[0]) <= dGxZero && std::fabs(P[1] - Pa[1]) <= dGxZero) {
    out[0] = out[1] = out[2] = P;
    n = 3;
    return;
  }
  GxVector2 F, D0, Dd;
  GetFoyerDirectrice(F, D0, Dd);
  const GxVector2 Ha = foot(Pa, D0, Dd), H = foot(P, D0, Dd);
  const GxVector2 Ta = SurDroite(F, Pa, Ha) ? Dd : DirBissectrice(F - Pa, Ha - Pa);
  const GxVector2 T = SurDroite(P, H, F) ? Dd : DirBissectrice(F - P, H - P);
  bezierPiece(GetPstMeshBoxDiag(this), P, T, Pa, Ta, out, n);
}

void MxAlgVor::BrinVor::GetEquationV(GxVector2* out, long& n) const {
  const ZeroDuBrin zero(this);
  if (!Last()) {
    GetEquation(out, n);
    return;
  }
  if (IsDroite()) {
    GetEquationC(out, n);
    return;
  }
  n = 0;
  const GxVector2 P = GetPoint1();
  GxVector2 F, D0, Dd;
  GetFoyerDirectrice(F, D0, Dd);
  GxVector2 u = GetAxe(F, D0, D0 + Dd);
  u = u / Len2(u);
  const GxVector2 HF = foot(F, D0, Dd), H = foot(P, D0, Dd);
  const GxVector2 h = Dd / Len2(Dd);
  const double p = Len2(HF - F);
  const GxVector2 Q = H + h * (8 * p);
  const double s = Len2(Q - HF);
  const GxVector2 E2 = Q + u * (s * s / (2 * p) + p / 2);
  const GxVector2 T2 = DirBissectrice(F - E2, Q - E2);
  const GxVector2 T = SurDroite(P, H, F) ? h : DirBissectrice(F - P, H - P);
  bezierPiece(GetPstMeshBoxDiag(this), P, T, E2, T2, out, n);
}

void MxAlgVor::BrinVor::GetEquationC(GxVector2* out, long& n) const {
  n = 0;
  const GxVector2 d = GetVectDir();
  out[0] = d / Len2(d);
  n = 1;
}

GxVector2 MxAlgVor::BrinVor::XYt(double t) const {
  if (IsDroite()) return GetPoint1() * (1 - t) + alpha->GetPoint1() * t;
  GxVector2 E[3];
  long n;
  GetEquation(E, n);
  return bezier(E, t);
}

GxVector2 MxAlgVor::BrinVor::XYtV(double t) const {
  if (IsDroite()) {
    if (!Last()) return XYt(t);
    GxVector2 E[3];
    long n;
    GetEquationV(E, n);
    return GetPoint1() + E[0] * t;
  }
  GxVector2 E[3];
  long n;
  GetEquationV(E, n);
  return bezier(E, t);
}

// The doubling stops at 2^20 steps: a tolerance that is not positive (or not a number) never
// passes the test.
long MxAlgVor::BrinVor::ParaPrec(double tol, long) const {
  const long kMax = 1L << 20;
  if (!(tol > 0)) return kMax;
  long k = 1;
  const GxVector2 P = GetPoint1();
  while (k < kMax) {
    const GxVector2 m = XYt(1.0 / (2.0 * double(k)));
    const GxVector2 c = (P + XYt(1.0 / double(k))) / 2;
    if (Dist2Pts(m, c) < tol * tol) return k;
    k *= 2;
  }
  return kMax;
}

double MxAlgVor::BrinVor::GetPtParam(const GxVector2& P, double tol) const {
  double a = 0, b = 1;
  double da = Dist2Pts(GetPoint1(), P), db = Dist2Pts(XYt(1), P);
  const double t2 = tol * tol;
  if (da <= t2) return 0;
  if (db <= t2) return 1;
  for (int k = 0; k < 200; ++k) {
    if (da < db) {
      b = (a + b) / 2;
      db = Dist2Pts(XYt(b), P);
      if (db <= t2) return b;
    } else {
      a = (a + b) / 2;
      da = Dist2Pts(XYt(a), P);
      if (da <= t2) return a;
    }
    if (std::fabs(a - b) <= 1e-11) return a;
  }
  return a;
}

// ------------------------------------------------------------------ frames and lines

GxVector2 GetBoxDiag2(const GxBBox2& b) { return b[1] - b[0]; }


long IntersecDroites(const GxVector2* a1, const GxVector2* a2, const GxVector2* b1, const GxVector2* b2,
                     GxVector2* out) {
  GxVector2 r = *a2 - *a1;
  r = r / Len2(r);
  return IntersecDroitesDir(a1, a2, r, b1, b2, out);
}

long IntersecDroitesDir(const GxVector2* a1, const GxVector2* a2, const GxVector2& r, const GxVector2* b1,
                        const GxVector2* b2, GxVector2* out) {
  if (SurDroite(*a1, *a2, *b1) && SurDroite(*a1, *a2, *b2)) return 2;
  GxVector2 s = *b1 - *b2;
  s = s / Len2(s);
  if (!(std::fabs(r[0] * s[1] - r[1] * s[0]) > 1e-11)) return 0;
  const GxMatrix3x3 M(s[0], -s[1], (*b1)[0], s[1], s[0], (*b1)[1], 0, 0, 1);
  const GxMatrix3x3 W = InverseRepere(M);
  const GxVector3 p1 = W * GxVector3((*a1)[0], (*a1)[1], 1);
  const GxVector3 p2 = W * GxVector3((*a2)[0], (*a2)[1], 1);
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  const double x = (dy * p1[0] - dx * p1[1]) / dy;
  *out = *b1 + s * x;
  return 1;
}

long IntersecBissDroites(double reach, const GxVector2* P1, const GxVector2* d1, const GxVector2* P2,
                         const GxVector2* d2, GxVector2* out) {
  const GxVector2 A = *P1 + *d1 * reach, B = *P2 + *d2 * reach;
  return IntersecDroites(P1, &A, P2, &B, out);
}

int SolvePolynomial(int n, const double* c, double* roots) {
  int i = 0;
  while (i < n && std::fabs(c[i]) < 1e-10) ++i;
  const int d = n - i;
  if (d <= 0) return 0;
  if (d == 1) {
    roots[0] = -c[i + 1] / c[i];
    return 1;
  }
  if (d != 2) return 0;
  const double a = c[i], b = c[i + 1], cc = c[i + 2];
  const double B = -b;
  const double disc = B * B - 4 * a * cc;
  if (-1e-10 < disc && disc < 1e-10) {
    roots[0] = B * 0.5 / a;
    return 1;
  }
  if (disc < 0) return 0;
  // Roots (B + r) / 2a and (B - r) / 2a, the one where B and r cancel taken as the product of the
  // roots over the other. A line nearly parallel to a parabola's axis (the normal at a corner flat
  // within a rounding error beside a short edge, against the parabola of that edge and a point)
  // gives a tiny a: the cancelling form lost all but a few digits of the only root that matters.
  const double r = std::sqrt(disc);
  if (B >= 0) {
    const double q = (B + r) / 2;
    roots[0] = q / a;
    roots[1] = cc / q;
  } else {
    const double q = (B - r) / 2;
    roots[0] = cc / q;
    roots[1] = q / a;
  }
  return 2;
}
