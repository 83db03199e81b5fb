// Merge of two sub-diagrams: the walk that finds where the chain bisector leaves its region on
// each side, the rewiring of the map at each new vertex, and the tracing loop itself.
#include "vor/mxdiagvor.h"

// ------------------------------------------------------------------ the walk

bool mxDiagVor::MemeBissectrice(const BrinVor* a, const BrinVor* b) {
  if (a->GetI1() == b->GetI2() && a->GetI2() == b->GetI1() && a->IsEdge1() == b->IsEdge2() &&
      a->IsEdge2() == b->IsEdge1())
    return a->GetI1() != a->GetI2();
  if (a->IsEdge1() != b->IsEdge2() || a->IsEdge2() != b->IsEdge1()) return false;
  if (a->GetI1() != b->GetI2()) {
    if (a->IsEdge1()) return false;
    if (Sommet(a->GetI1(), a->GetExtr1()) != Sommet(b->GetI2(), b->GetExtr2())) return false;
  }
  if (a->GetI2() == b->GetI1()) return true;
  if (a->IsEdge2()) return false;
  return Sommet(a->GetI2(), a->GetExtr2()) == Sommet(b->GetI1(), b->GetExtr1());
}

void mxDiagVor::ClasseCandidats(BrinVor* C, BrinVor* S, long code, GxVector2* w, long count, long* flags) {
  for (int i = 0; i < 4; ++i) flags[i] = 0;
  for (long i = 0; i < count; ++i) flags[i] = code / 10 == 1 ? OnLinePiece(C, w[i]) : OnParabolaPiece(C, w[i]);
  for (long i = 0; i < count; ++i) {
    if (!flags[i]) continue;
    const long p = code % 10 == 1 ? OnLinePiece(S, w[i]) : OnParabolaPiece(S, w[i]);
    if (p == 0)
      flags[i] = 0;
    else if (p == 3)
      flags[i] = 4;
  }
}

namespace {
// The map does not change during one walk, nor between the two walks of one merge step: focus,
// directrix and run generators can be remembered meanwhile. Scopes nest (the step's scope holds
// both walks' scopes); the outermost one starts and ends the memory.
struct MemoScope {
  mxDiagVor& g;
  explicit MemoScope(mxDiagVor& d) : g(d) {
    if (g.memoDepth++ == 0) clear();
  }
  ~MemoScope() {
    if (--g.memoDepth == 0) clear();
  }
  void clear() {
    g.memoOn = g.memoDepth > 0;
    g.memoC = g.memoS = mxDiagVor::MemoFD();
    g.dirC = g.dirS = mxDiagVor::MemoDir();
    g.cadreC.d = g.cadreS.d = nullptr;
    g.memoChaine = nullptr;
    g.sautDe = nullptr;
    g.runMemo.Clear();
  }
  MemoScope(const MemoScope&) = delete;
  MemoScope& operator=(const MemoScope&) = delete;
};
}  // namespace

// A parabolic chain whose start lies on the walked straight bisector's line (within the zero)
// crosses that line there: of the two crossings computed, the one nearest the start is that
// point, rounded. The chain enters a corner's cell of no width (a corner flat within a rounding
// error) and leaves it where it entered; the crossing computed off the quadratic lay up to some
// 1e-12 of the extent behind the start, beyond the zero, and the chain stopped there.
static void SnapDepart(BrinVor* C, BrinVor* S, const GxVector2& dirS, GxVector2* w, long count) {
  const GxVector2 c1 = C->GetPoint1(), a = S->GetPoint1();
  if (IsInfini(c1) || IsInfini(a) || count <= 0) return;
  if (!SurDroite(a, a + dirS, c1)) return;
  long near = 0;
  for (long i = 1; i < count; ++i)
    if (Dist2Pts(w[i], c1) < Dist2Pts(w[near], c1)) near = i;
  w[near] = c1;
}

// A new vertex refined against its generators. The crossing the walk computed lies on the chain's
// bisector as drawn from the chain's start vertex, itself a crossing computed earlier, so an error
// of one vertex is carried along the chain (between nearly parallel facing edges each crossing is
// ill-conditioned, and a straight bisector 4.6 mm long came out shifted parallel by 3e-8 mm). The
// vertex is equidistant from three generators: a few Newton steps on (x, y, r) with the distance
// to a segment's line and the distance to a point. The step is kept only when it converges and
// moves the point by a small fraction of the extent (a nearly degenerate triple leaves its vertex
// where the walk put it).
static void AffineSommet(BrinVor* const* darts, long count, BrinVor* S, double ext, GxVector2& p) {
  struct G {
    GxVector2 a, n;  // segment: a point of the line and its unit normal; point: the point
    bool seg;
  } g[3];
  long k = 0;
  auto add = [&](const edge* e, bool isEdge, bool extr) {
    if (k == 3 || !e) return;
    G x;
    x.seg = isEdge;
    if (isEdge) {
      const GxVector2 d = EVec(e);
      const double l = Len2(d);
      if (!(l > 0)) return;
      x.a = EPos(e, false);
      x.n = RotDroite(d) / l;
    } else {
      x.a = EPos(e, extr);
      x.n = GxVector2(0, 0);
    }
    for (long i = 0; i < k; ++i) {
      if (g[i].seg != x.seg) continue;
      if (x.seg ? (g[i].n[0] == x.n[0] && g[i].n[1] == x.n[1] && Cross2(x.n, g[i].a - x.a) == 0)
                : (g[i].a[0] == x.a[0] && g[i].a[1] == x.a[1]))
        return;
    }
    g[k++] = x;
  };
  add(S->GetI1(), S->IsEdge1(), S->GetExtr1());
  add(S->GetI2(), S->IsEdge2(), S->GetExtr2());
  for (long i = 0; i < count; ++i) {
    add(darts[i]->GetI1(), darts[i]->IsEdge1(), darts[i]->GetExtr1());
    add(darts[i]->GetI2(), darts[i]->IsEdge2(), darts[i]->GetExtr2());
  }
  if (k < 3) return;
  const double zero = ZeroEtendue(ext);
  auto dist = [&](const G& x, const GxVector2& q, GxVector2& grad) {
    if (x.seg) {
      const double t = ProdScal(q - x.a, x.n);
      grad = t < 0 ? -x.n : x.n;
      return std::fabs(t);
    }
    const GxVector2 v = q - x.a;
    const double l = Len2(v);
    grad = l > 0 ? v / l : GxVector2(0, 0);
    return l;
  };
  GxVector2 q = p;
  double r = 0;
  {
    GxVector2 gr;
    for (long i = 0; i < 3; ++i) r += dist(g[i], q, gr) / 3;
  }
  if (!(r > 1e3 * zero)) return;
  bool converged = false;
  for (int it = 0; it < 4 && !converged; ++it) {
    double J[3][3], F[3];
    for (long i = 0; i < 3; ++i) {
      GxVector2 gr;
      F[i] = dist(g[i], q, gr) - r;
      J[i][0] = gr[0];
      J[i][1] = gr[1];
      J[i][2] = -1;
    }
    const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                       J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                       J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    if (!(std::fabs(det) > 1e-6)) return;
    // Cramer's rule for J d = -F.
    double d[3];
    for (int c = 0; c < 3; ++c) {
      double M[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M[i][j] = j == c ? -F[i] : J[i][j];
      d[c] = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
              M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0])) /
             det;
    }
    q = q + GxVector2(d[0], d[1]);
    r += d[2];
    converged = std::fabs(d[0]) <= zero && std::fabs(d[1]) <= zero;
  }
  if (!converged || !Finite2(q) || !(r > 0) || Dist2Pts(q, p) > (1e-6 * ext) * (1e-6 * ext)) return;
  p = q;
}

// The walk's crossing tests, one per kind of the pair (chain dart C, walked dart S): the result
// as the walk reads it (0 no crossing, else the kind of the crossing on the pieces) with the point
// and the dart crossed, or kMemeBrin when S lies on C's own bisector or parabola (the walk ends
// there). Inline in MarcheFusion, whose loop they are part of.

// Two straight bisectors: C's line (from P1 towards A1, r1 its unit direction) against S's.
__attribute__((always_inline)) inline long mxDiagVor::CroiseDroites(BrinVor* C, BrinVor* S, const GxVector2& P1,
                                                                     const GxVector2& A1, const GxVector2& r1,
                                                                     GxVector2& point, BrinVor*& crossed) {
  GxVector2 w[4] = {vNone(), vNone(), vNone(), vNone()};
  long count = 0, flags[4] = {0, 0, 0, 0};
  long result;
  const GxVector2 P2 = S->GetPoint1();
  const GxVector2 dS = VectDir(S);
  const GxVector2 u2 = dS / Len2(dS);
  if (MemeBissectrice(C, S)) return kMemeBrin;
  const GxVector2 B2 = P2 + u2 * boxDiag;
  result = IntersecDroitesDir(&P1, &A1, r1, &P2, &B2, &point);
  if (result && (!DansBoite(point) || !DansZonesBrins(C, S, point))) result = 0;
  if (result) {
    w[0] = point;
    count = 1;
    ClasseCandidats(C, S, 11, w, count, flags);
    result = flags[0];
    if (result)
      crossed = S;
    else
      point = vNone();
  } else {
    point = vNone();
  }
  return result;
}

// A straight bisector and a parabola (code 12: C straight, 21: S straight).
__attribute__((always_inline)) inline long mxDiagVor::CroiseDroiteParabole(BrinVor* C, BrinVor* S, long code,
                                                                            GxVector2& point, BrinVor*& crossed) {
  GxVector2 w[4] = {vNone(), vNone(), vNone(), vNone()};
  long count = 0, flags[4] = {0, 0, 0, 0};
  const long result = code == 12 ? StraightParabolicCrossing(C, S, w, &count) : StraightParabolicCrossing(S, C, w, &count);
  if (!result) return result;
  if (code == 21) SnapDepart(C, S, VectDir(S), w, count);
  ClasseCandidats(C, S, code, w, count, flags);
  const long f0 = flags[0], f1 = count > 1 ? flags[1] : 0;
  if (!f0 && !f1) return 0;
  long pick;
  if (f0 && f1) {
    const long r = ComparePtsBrin(C, w[0], w[1]);
    pick = r == 1 ? 1 : 0;
  } else {
    pick = f0 ? 0 : 1;
  }
  point = w[pick];
  crossed = S;
  return flags[pick];
}

// Two parabolas: of the crossings on both pieces, the first along C (one inside both pieces
// before one at an end).
__attribute__((always_inline)) inline long mxDiagVor::CroiseParaboles(BrinVor* C, BrinVor* S, GxVector2& point,
                                                                       BrinVor*& crossed) {
  GxVector2 w[4] = {vNone(), vNone(), vNone(), vNone()};
  long count = 0, flags[4] = {0, 0, 0, 0};
  if (SameParabola(C, S)) return kMemeBrin;
  const long result = ParabolicCrossing(C, S, w, &count);
  if (!result) return result;
  ClasseCandidats(C, S, 22, w, count, flags);
  long ch = -1;
  for (long i = 0; i < count && ch < 0; ++i)
    if (flags[i] == 1) ch = i;
  for (long i = 0; i < count && ch < 0; ++i)
    if (flags[i]) ch = i;
  if (ch < 0) return 0;
  for (long i = 1; i < count; ++i)
    if (flags[i] && ComparePtsBrin(C, w[ch], w[i]) == 1) ch = i;
  point = w[ch];
  crossed = S;
  return flags[ch];
}

// The memo's steps of MarcheFusion's walk, inline in it like the crossing tests.

// At S's place idx among the darts met from this start: the longest run that starts there and ends
// before the last dart met, when the chain dart cannot cross it (BlocSansCroisement); its length,
// 0 when there is none.
__attribute__((always_inline)) inline long mxDiagVor::BlocPasse(BrinVor* C, bool straightC, const MemoMarche& mm,
                                                                 long idx, uintptr_t c1, uintptr_t c2) {
  const long np = long(mm.pas.size());
  if (idx % kSuperMarche == 0 && idx + kSuperMarche < np &&
      BlocSansCroisement(C, straightC, mm, idx, kSuperMarche, mm.supers[size_t(idx / kSuperMarche)], c1, c2))
    return kSuperMarche;
  if (idx % kBlocMarche == 0 && idx + kBlocMarche < np &&
      BlocSansCroisement(C, straightC, mm, idx, kBlocMarche, mm.blocs[size_t(idx / kBlocMarche)], c1, c2))
    return kBlocMarche;
  return 0;
}

// While verifying: the dart and its box kept when S was met are those of the map.
__attribute__((always_inline)) inline void mxDiagVor::VerifiePas(BrinVor* S, const PasMarche& kept) {
  GxVector2 lo(0, 0), hi(0, 0);
  const bool b = BoiteSaut(S, S->IsDroite(), lo, hi);
  if (kept.d != S || kept.droit != S->IsDroite() || b != kept.boite || (b && !(lo == kept.lo && hi == kept.hi)))
    ++gVorSauts.refutes;
}

// The dart after S, at place idx: met before from this start, the same dart, unless verifying
// finds otherwise (the memo is then dropped); else the step's, kept in the memo, or among the
// first darts of a walk from a new start until it is longer than a run (the memo then starts).
__attribute__((always_inline)) inline BrinVor* mxDiagVor::PasSuivant(BrinVor* S, StepFn step, long idx,
                                                                      MemoMarche*& mm, MemoMarche*& differe,
                                                                      BrinVor** premiers, long& nPremiers) {
  BrinVor* next;
  if (mm && idx + 1 < long(mm->pas.size())) {
    next = mm->pas[size_t(idx + 1)].d;
    if (gVorSauts.verif) {
      BrinVor* real = step(S);
      if (real != next) {
        ++gVorSauts.refutes;
        next = real;
        mm->Reset();
        mm = nullptr;
      }
    }
  } else {
    next = step(S);
    if (mm) {
      AjoutePas(*mm, next);
    } else if (differe) {
      premiers[nPremiers++] = next;
      if (nPremiers == kBlocMarche + 1) {
        differe->start = premiers[0];
        for (long i = 0; i < nPremiers; ++i) AjoutePas(*differe, premiers[i]);
        mm = differe;
        differe = nullptr;
      }
    }
  }
  return next;
}

long mxDiagVor::MarcheFusion(BrinVor* C, BrinVor* S, GxVector2& point, BrinVor*& crossed, long& code, StepFn step) {
  if (!S) return 0;
  MemoScope memo(*this);
  if (S == brinPont1) {
    brinPont1 = nullptr;
    pontEnAttente1 = 0;
    return 0;
  }
  memoChaine = C;
  ++gVorSauts.marches;
  code = -1;
  point = vNone();
  crossed = nullptr;
  // A straight chain dart's line, as its crossing with each straight walked dart reads it.
  GxVector2 P1, u1, A1, r1;
  const bool straightC = C->IsDroite();
  if (straightC) {
    P1 = C->GetPoint1();
    const GxVector2 d = VectDir(C);
    u1 = d / Len2(d);
    A1 = P1 + u1 * boxDiag;
    r1 = A1 - P1;
    r1 = r1 / Len2(r1);
  }
  const long base = straightC ? 10 : 20;
  long result = 0;
  bool done = false;
  const long bound = WalkBound();
  // The darts met from this start at the earlier passes of the join (BlocSansCroisement): idx is
  // S's place among them; up to enBlocJusque the darts are in a run passed over whole, walked
  // only to verify it.
  // A walk no longer than a run is never passed over in part: the darts of a walk from a new start
  // are kept only once it is longer (the first ones, met meanwhile, are listed in premiers).
  MemoMarche* mm = nullptr;
  MemoMarche* differe = nullptr;
  BrinVor* premiers[kBlocMarche + 1];
  long nPremiers = 0;
  uintptr_t c1 = 0, c2 = 0;
  if (memoMarches) {
    mm = step == AvanceDroite ? &marcheD : &marcheG;
    if (mm->start != S) {
      mm->Reset();
      differe = mm;
      mm = nullptr;
      premiers[nPremiers++] = S;
    }
    c1 = IdGen(C->GetI1(), C->IsEdge1(), C->GetExtr1());
    c2 = IdGen(C->GetI2(), C->IsEdge2(), C->GetExtr2());
  }
  long idx = 0, enBlocJusque = -1;
  for (long steps = 0; !done && result == 0; ++steps) {
    if (steps > bound || echec) {
      echec = true;
      return 0;
    }
    if (mm && idx >= enBlocJusque) {
      if (const long n = BlocPasse(C, straightC, *mm, idx, c1, c2)) {
        ++gVorSauts.blocs;
        gVorSauts.enBloc += n;
        if (!gVorSauts.verif) {
          gVorSauts.visites += n;
          gVorSauts.sautes += n;
          idx += n;
          steps += n - 1;
          S = mm->pas[size_t(idx)].d;
          continue;
        }
        enBlocJusque = idx + n;
      }
    }
    const bool enBloc = idx < enBlocJusque;
    // What was kept of S when it was met: its kind and box.
    const PasMarche* kept = mm ? &mm->pas[size_t(idx)] : nullptr;
    if (kept && gVorSauts.verif) VerifiePas(S, *kept);
    const bool straightS = kept ? kept->droit : S->IsDroite();
    code = base + (straightS ? 1 : 2);
    point = vNone();
    crossed = nullptr;
    // Darts the full test could cross at no point are passed over (SansCroisement); the same
    // parabola ends the walk before any crossing is looked for. The crossing of two straight
    // bisectors costs about what the test does: it is not asked there.
    const bool saute =
        enBloc || (code != 11 && !(code == 22 && SameParabola(C, S)) && SansCroisement(C, straightC, S, straightS, kept));
    ++gVorSauts.visites;
    if (saute) ++gVorSauts.sautes;
    if (!saute || gVorSauts.verif) {
      switch (code) {
        case 11: result = CroiseDroites(C, S, P1, A1, r1, point, crossed); break;
        case 12:
        case 21: result = CroiseDroiteParabole(C, S, code, point, crossed); break;
        default: result = CroiseParaboles(C, S, point, crossed); break;
      }
      if (result == kMemeBrin) {
        if (saute) ++gVorSauts.refutes;
        crossed = S;
        return 2;
      }
    }
    if (saute && result != 0) ++gVorSauts.refutes;
    if (echec) return 0;
    // The first step from a bridge point: the bridge chose, on each side, the cell the chain
    // heads into, and the walk of that cell ends on the bisector that closes it at the bridge's
    // corner. When the bridge point lies on that bisector (a point equidistant from four contour
    // elements, two facing corners aligned with their edges; a corner's edge normal meeting the
    // facing edge; two facing parallel edges whose corners are aligned), the chain leaves it
    // there and only comes back to it at the end of its loop: taking it for a crossing at the
    // start swapped the chain's generator for that of the cell before, which the chain never
    // enters, and the join failed. This holds on the new pocket's side as on the earlier side.
    if (departPont && result != 0 && S->Last() &&
        (result == 3 || EqPts(point, C->GetPoint1()))) {
      result = 0;
      point = vNone();
      crossed = nullptr;
    }
    if (S->Last()) {
      done = true;
    } else {
      // A border dead end is examined even while the bridge is pending: it can be the first dart
      // the chain crosses on the earlier pockets' side (a pocket near a corner of the bounding
      // contour, whose wall's cell ends in one long dead end), and it ends the walk anyway.
      BrinVor* const next = PasSuivant(S, step, idx, mm, differe, premiers, nPremiers);
      ++idx;
      S = next;
      if (S == brinPont1) {
        brinPont1 = nullptr;
        pontEnAttente1 = 0;
        done = true;
      } else if (S == brinPont2) {
        brinPont2 = nullptr;
        done = true;
      }
    }
  }
  return result;
}

// ------------------------------------------------------------------ topology at a new vertex

// The second form of a bridge: a fresh pair takes the place of Alpha(B) at B's far vertex and
// B's far end is opened.
BrinVor* mxDiagVor::PontFace(BrinVor* B) {
  const GenVor g2 = GenFin(B);
  const GenVor g1 = GenDebut(B->alpha);
  BrinVor* N = NewBrinPair(g1, g2);
  BrinVor* Q = B->GetPrecAlpha();
  BrinVor* next = B->phi;
  N->alpha->phi = next;
  Q->phi = N;
  N->sommet = next->sommet;
  N->alpha->SetAllI1(g2.e, g2.isEdge, g2.extr);
  B->phi = B->alpha;
  B->alpha->sommet = nullptr;
  const GenVor gb = GenFin(B->alpha);
  B->alpha->SetAllI1(gb.e, gb.isEdge, gb.extr);
  return N;
}

BrinVor* mxDiagVor::MajTopoFusion(BrinVor* C, BrinVor** H, long count, long code, bool* flag, StepFn droite,
                                  StepFn gauche) {
  (void)droite;
  (void)gauche;
  BrinVor* made = nullptr;
  // Bridge on the first side.
  {
    const long idx = count == 1 ? 0 : 1;
    BrinVor* B = H[idx];
    if (pontEnAttente1 && C->ADroite(B)) {
      if (B->Last()) {
        const GenVor g1 = GenDebut(B);
        const GenVor g2 = GenFin(B->alpha);
        BrinVor* N = NewBrinPair(g1, g2);
        BrinVor* oldNext = B->alpha->phi;
        BrinVor* P = B->GetPrec();
        P->phi = N;
        N->alpha->phi = oldNext == B ? N : oldNext;
        N->sommet = B->sommet;
        B->alpha->phi = B;
        B->sommet = nullptr;
        brinPont1 = B->alpha;
        H[idx] = N;
        made = N;
      } else {
        made = PontFace(B);
        brinPont1 = made;
      }
      pontEnAttente1 = 0;
    }
  }
  // Bridge on the second side.
  if (pontEnAttente2 && C->AGauche(H[0])) {
    if (!H[0]->Last()) {
      made = PontFace(H[0]);
      brinPont2 = made;
    }
    pontEnAttente2 = 0;
  }
  if (count == 1) {
    BrinVor* Hh = H[0];
    if (C->ADroite(Hh)) {
      const GenVor g1 = GenDebut(C);
      const GenVor g2 = GenFin(Hh->alpha);
      if (!Hh->Last()) DeleteChain(AvanceGauche(Hh), AvanceGauche);
      if (code == 4) {
        Hh->SetI(g1.e, g1.isEdge, g1.extr);
        Hh->alpha->SetI(g2.e, g2.isEdge, g2.extr);
        AddPrecBack(Hh, C);
        *flag = false;
        return Hh;
      }
      if (code == 3) {
        C->alpha->SetI(g2.e, g2.isEdge, g2.extr);
        AddPrecFront(C, Hh);
        *flag = false;
        return C;
      }
      BrinVor* N = NewBrinPair(g1, g2);
      AddPrecFront(N, C);
      AddPrec(N, &Hh, 1);
      *flag = true;
      return N;
    }
    const GenVor g1 = GenDebut(Hh);
    const GenVor g2 = GenFin(C->alpha);
    if (!Hh->Last()) DeleteChain(AvanceDroite(Hh), AvanceDroite);
    if (code == 4) {
      Hh->alpha->SetI(g2.e, g2.isEdge, g2.extr);
      Hh->SetI(g1.e, g1.isEdge, g1.extr);
      AddPrecFront(Hh, C);
      *flag = false;
      return Hh;
    }
    if (code == 3) {
      C->SetI(g1.e, g1.isEdge, g1.extr);
      AddPrecBack(C, Hh);
      *flag = false;
      return C;
    }
    BrinVor* N = NewBrinPair(g1, g2);
    AddPrec(N, &Hh, 1);
    AddPrecFront(N, C);
    *flag = true;
    return N;
  }
  BrinVor* H0 = H[0];
  BrinVor* H1 = H[1];
  if (!(C->AGauche(H0) && C->ADroite(H1))) return made;
  const GenVor g1 = GenDebut(H0);
  const GenVor g2 = GenFin(H1->alpha);
  if (H0->Last() && H1->Last() && MemeGenerateur(g2.e, g2.isEdge, g1.e, g1.isEdge)) {
    C->phi = H0->alpha;
    H0->phi = H1->alpha;
    H1->phi = C->alpha;
    mxSommetVor* V = H0->alpha->sommet ? H0->alpha->sommet : H1->alpha->sommet ? H1->alpha->sommet : NewSommet();
    C->alpha->sommet = V;
    H0->alpha->sommet = V;
    H1->alpha->sommet = V;
    *flag = false;
    return C;
  }
  BrinVor* N = NewBrinPair(g1, g2);
  if (!H0->Last()) DeleteChain(AvanceDroite(H0), AvanceDroite);
  if (!H1->Last()) DeleteChain(AvanceGauche(H1), AvanceGauche);
  AddPrecFront(N, H0);
  AddPrecFront(N, C);
  AddPrecFront(N, H1);
  *flag = true;
  return N;
}

void mxDiagVor::RecolleFusion(BrinVor* C, BrinVor* D) {
  BrinVor* K;
  BrinVor* R;
  if (D->Sigma() == D) {
    K = D;
    R = C;
  } else {
    K = C;
    R = D;
  }
  K->phi = R->alpha->phi;
  BrinVor* P = R->GetPrec();
  P->phi = K->alpha;
  K->alpha->sommet = R->sommet;
  BrinVor* a = R->alpha;
  Retire(a);
  Retire(R);
}

// ------------------------------------------------------------------ the tracing loop

void mxDiagVor::FusionneDiag(BrinVor* start, BrinVor* right, BrinVor* left, long mode) {
  if (!start) return;
  // A merge across pockets starts with both bridges pending (the merges inside a pocket never).
  const bool bridge = pontEnAttente1 && pontEnAttente2;
  BrinVor* S = start;
  BrinVor* const S0 = start;
  BrinVor* R0 = right == MXVOR_FIN ? nullptr : right;
  BrinVor* L0 = left == MXVOR_FIN ? nullptr : left;
  BrinVor* R = R0;
  BrinVor* L = L0;
  BrinVor* kept = nullptr;
  if (mode == 1) {
    kept = R;
    R = (R && !R->Last()) ? AvanceDroite(R) : nullptr;
  } else if (mode == 2) {
    kept = L;
    L = (L && !L->Last()) ? AvanceGauche(L) : nullptr;
  }
  // Runs passed over whole on the side the chain did not cross (joins across pockets).
  struct MarchesScope {
    mxDiagVor& g;
    bool was;
    MarchesScope(mxDiagVor& d, bool on) : g(d), was(d.memoMarches) {
      g.marcheD.Reset();
      g.marcheG.Reset();
      g.memoMarches = on;
    }
    ~MarchesScope() {
      g.marcheD.Reset();
      g.marcheG.Reset();
      g.memoMarches = was;
    }
  } marches(*this, bridge);
  const long bound = WalkBound();
  for (long pass = 0; R || L; ++pass) {
    if (echec) return;
    if (pass > bound) {
      echec = true;
      return;
    }
    GxVector2 pR = vNone(), pL = vNone();
    BrinVor* fR = nullptr;
    BrinVor* fL = nullptr;
    long shapeR = -1, shapeL = -1;
    departPont = pass == 0 && bridge;
    long cR, cL;
    {
      MemoScope step(*this);
      cR = MarcheFusion(S, R, pR, fR, shapeR, AvanceDroite);
      cL = MarcheFusion(S, L, pL, fL, shapeL, AvanceGauche);
    }
    departPont = false;
    if (echec) return;
    if (mode == 1) R = kept;
    if (mode == 2) L = kept;
    mode = 0;
    if (cR == 2 && cL != 0 && cL != 2 && fL && fL->Last()) cR = 1;
    if (cR != 0 && cR != 2 && cL == 2 && fR && fR->Last()) cL = 1;
    if (fR && *fR == *S0 && cR != 2) {
      cR = 0;
      fR = nullptr;
      pR = vNone();
    }
    if (fL && *fL->Alpha() == *S0 && cL != 2) {
      cL = 0;
      fL = nullptr;
      pL = vNone();
    }
    if (suivi) {
      if (fR) Touch(fR);
      if (fL) Touch(fL);
    }
    if (cR == 2) {
      RecolleFusion(S, fR);
      return;
    }
    if (cL == 2) {
      RecolleFusion(S, fL);
      return;
    }
    if (cR == 0 && cL == 0) return;
    const long r = ComparePtsBrinCode(S, pR, pL, &shapeR);
    BrinVor* darts[2];
    long count, kind;
    GxVector2 p;
    if (r == 0) {
      darts[0] = fR;
      count = 1;
      kind = cR;
      p = pR;
    } else if (r == 1) {
      darts[0] = fL;
      count = 1;
      kind = cL;
      p = pL;
    } else {
      darts[0] = fR;
      darts[1] = fL;
      count = 2;
      kind = 0;
      p = pR;
    }
    // A crossing chosen without a dart or a point leaves the chain nowhere to go.
    if (!darts[0] || (count == 2 && !darts[1]) || IsInfini(p) || !Finite2(p)) {
      echec = true;
      return;
    }
    if (suivi) {
      Touch(S);
      for (long i = 0; i < count; ++i) Touch(darts[i]);
    }
    // The side crossed changes: what its walk met is forgotten.
    if (r == 0 || r == 2) marcheD.Reset();
    if (r == 1 || r == 2) marcheG.Reset();
    AffineSommet(darts, count, S, boxDiag, p);
    bool isNew = false;
    BrinVor* N = MajTopoFusion(S, darts, count, kind, &isNew, AvanceDroite, AvanceGauche);
    if (!N || echec) {
      echec = true;
      return;
    }
    S = N;
    if (isNew) S->SetPoint1(p);
    if (!S->Last()) {
      if (S->alpha->sommet) S->alpha->SetPoint1(p);
      return;
    }
    if (r == 0 || r == 2) {
      R = PrevBTour(S);
      if (R == MXVOR_FIN) R = nullptr;
    }
    if (r == 1 || r == 2) {
      L = NextBTour(S);
      if (L == MXVOR_FIN) L = nullptr;
    }
    if (R && L && R0 && L0 && *R == *R0 && *L == *L0) {
      // The chain has come back to where it started: its last dart takes the start pair's place.
      S->phi = S0->phi;
      S0->GetPrecAlpha()->phi = S->alpha;
      S->alpha->sommet = S0->alpha->sommet;
      S0->sommet = nullptr;
      BrinVor* a0 = S0->alpha;
      Retire(a0);
      Retire(S0);
      return;
    }
  }
}
