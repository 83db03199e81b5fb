// Construction of the diagram: registration of the pockets, their element lists and initial
// bisectors, the bottom-up merges of each pocket, the bridges and merges across pockets, the
// checks and the completion of the clearances; the object's interface and its release.
#include <algorithm>
#include <cstdint>

#include "alg/mxalgneib.h"
#include "gxhilbert.h"
#include "mxcache.h"
#include "vor/mxdiagvor.h"

static MxAlgNeib::AttrEdge* neib(edge* e) {
  return static_cast<MxAlgNeib::AttrEdge*>(e->attr.GetAttr(MxAlgNeib::AttrEdge::GetClassId()));
}

static bool isMerged(BrinVor* d) { return d == MXVOR_FIN; }

// ------------------------------------------------------------------ pockets

// Edges whose two ends coincide give no direction: they are taken out of the contour (the edge
// after one starts where the edge before it ends) before anything reads the contour.
bool mxDiagVor::PrepareContour(MxPstMesh* mesh) {
  std::vector<edge*> zero;
  for (MxPstMesh::EdgeIter it = mesh->GetIterEdge(); !it.End(); ++it)
    if (EqPts(EPos(*it, false), EPos(*it, true))) zero.push_back(*it);
  if (!zero.empty()) {
    for (edge* z : zero) {
      MxPstMesh::vertex* va = z->v[0];
      MxPstMesh::vertex* vb = z->v[1];
      if (va != vb) {
        for (MxPstMesh::EdgeIter it = mesh->GetIterEdge(); !it.End(); ++it)
          for (int k = 0; k < 2; ++k)
            if ((*it)->v[k] == vb) {
              (*it)->v[k] = va;
              ++va->use;
              --vb->use;
            }
      }
      mesh->RemoveEdge(z);
      if (va != vb) mesh->RemoveVertex(vb);
    }
    mesh->InvalidCache();
    MxAttribut::RemoveAttrE(mesh, MxAlgNeib::AttrEdge::GetClassId());
    MxAttribut::RemoveAttrE(mesh, MxAlgVor::AttrEdgeVor::GetClassId());
  }
  if (mesh->GetNbEdge() == 0) return false;
  if (!neib(*mesh->GetIterEdge())) MxAlgNeib().BuildAttrEdge(*mesh);
  return true;
}

bool mxDiagVor::EnregistrePoche(long i) {
  MxPstMesh* m = pstMeshes[i];
  const long n = m->GetNbEdge();
  nbEdge[i] = n;
  edge* s = *m->GetIterEdge();
  edge* e = s;
  bool closed = false;
  for (long k = 0;; ++k) {
    MxAlgNeib::AttrEdge* a = neib(e);
    if (!a) return false;
    edge* p = a->GetPrevIde(e);
    if (!p) break;
    e = p;
    if (e == s) {
      closed = true;
      break;
    }
    if (k > n) return false;
  }
  pocheIde[i] = e;
  ferme[i] = closed ? 1 : 0;
  // The mesh must hold exactly this one contour, its edges following each other head to tail,
  // each corner used by the two edges that meet there only (a contour that passes twice through
  // one vertex touches itself and has no diagram of this kind).
  if (e->v[0]->use != (closed ? 2 : 1)) return false;
  const bool fresh = VorAttr(e) == nullptr;
  long count = 0;
  for (edge* c = e;;) {
    MxAlgNeib::AttrEdge* a = neib(c);
    if (!a) return false;
    edge* nx = a->GetNextIde(c);
    edge* pv = a->GetPrevIde(c);
    if (nx && nx->v[0] != c->v[1]) return false;
    if (c->v[1]->use != (nx ? 2 : 1)) return false;
    MxAlgVor::AttrEdgeVor* v = VorAttr(c);
    if (!v) {
      if (!fresh) return false;
      v = new MxAlgVor::AttrEdgeVor();
      m->AddEleAttr(c, v, true);
    }
    v->prevIde = pv;
    v->nextIde = nx;
    v->b1 = v->b2 = nullptr;
    if (++count > n) return false;
    if (!nx || nx == e) break;
    c = nx;
  }
  return count == n;
}

bool mxDiagVor::DoubleContour(long i) {
  std::vector<edge*> fw;
  fw.reserve(size_t(nbEdge[i]));
  for (edge* e = pocheIde[i]; e && long(fw.size()) < nbEdge[i]; e = NextIde(e)) fw.push_back(e);
  const size_t n = fw.size();
  if (n == 0 || long(n) != nbEdge[i]) return false;
  MxPstMesh* m = MxPstMesh::CreateMesh();
  twinMeshes.push_back(m);
  twinPoche.push_back(i);
  twinOf[m] = pstMeshes[i];
  std::vector<MxPstMesh::vertex*> v(n + 1);
  v[0] = m->AddVertex(fw[0]->v[0]->coo);
  for (size_t k = 0; k < n; ++k) v[k + 1] = m->AddVertex(fw[k]->v[1]->coo);
  std::vector<edge*> tw(n);
  for (size_t k = 0; k < n; ++k) {
    MxPstMesh::vertex* const ends[2] = {v[k + 1], v[k]};
    tw[k] = m->AddEdge(ends, 0);
    m->AddEleAttr(tw[k], new MxAlgVor::AttrEdgeVor(), true);
    jumeaux[fw[k]] = tw[k];
    jumeaux[tw[k]] = fw[k];
  }
  // Forward along the caller's edges, back along the twins, from the last edge's end to the first
  // edge's start.
  for (size_t k = 0; k < n; ++k) {
    MxAlgVor::AttrEdgeVor* a = VorAttr(tw[k]);
    a->prevIde = k + 1 < n ? tw[k + 1] : fw[n - 1];
    a->nextIde = k > 0 ? tw[k - 1] : fw[0];
  }
  bouts[v[0]] = fw[0]->v[0];
  bouts[v[n]] = fw[n - 1]->v[1];
  VorAttr(fw[n - 1])->nextIde = tw[n - 1];
  VorAttr(fw[0])->prevIde = tw[0];
  nbEdge[i] = long(2 * n);
  ferme[i] = 1;
  return true;
}

// The cell of a free end is the half-plane beyond the normal of its edge: its bisector with
// another element can leave it and come back, in two pieces. A merge that joins the two pieces
// into one dart draws a bisector through the cells of the contour's segments. Such a diagram is
// refused: every dart of a free end must keep its sampled points in the end's half-plane.
bool mxDiagVor::BoutsDansZone() {
  const double tol = 1e-9 * std::max(1.0, box ? Len2(GetBoxDiag2(*box)) : 1.0);
  for (BrinVor* d = live; d; d = d->regNext) {
    if (d->IsEdge1() || !d->alpha || !d->sommet || !d->alpha->sommet) continue;
    edge* e = d->GetI1();
    const bool end = d->GetExtr1();
    if ((end ? NextIde(e) : PrevIde(e)) != Jumeau(e) || !Jumeau(e)) continue;
    const GxVector2 V = EPos(e, end), W = EPos(e, !end);
    const GxVector2 u = (W - V) / Len2(W - V);
    for (double t : {0.25, 0.5, 0.75})
      if (ProdScal(d->XYt(t) - V, u) > tol) return false;
  }
  return true;
}

bool mxDiagVor::SetPochesBox(long i) {
  double x0 = 1.7e308, y0 = 1.7e308, x1 = -1.7e308, y1 = -1.7e308;
  auto grow = [&](const GxVector2& p) {
    x0 = std::min(x0, p[0]);
    y0 = std::min(y0, p[1]);
    x1 = std::max(x1, p[0]);
    y1 = std::max(y1, p[1]);
  };
  edge* first = pocheIde[i];
  edge* e = first;
  for (long k = 0; k <= nbEdge[i]; ++k) {
    grow(EPos(e, false));
    edge* nx = NextIde(e);
    if (!nx) {
      grow(EPos(e, true));
      break;
    }
    if (nx == first) break;
    e = nx;
  }
  delete box;
  box = new GxBBox2(GxVector2(x0, y0), GxVector2(x1, y1));
  const double diagLen = Len2(GetBoxDiag2(*box));
  if (!std::isfinite(diagLen)) return false;
  boxDiag = diagLen;
  {
    // The gate of BoxGate, once for the construction.
    const double z = dGxZero;
    const double ex = (*box)[1][0] - (*box)[0][0], ey = (*box)[1][1] - (*box)[0][1];
    gateOpen = ex < -z || ey < -z || (std::fabs(ex) <= z && std::fabs(ey) <= z);
    for (int k = 0; k < 2; ++k) {
      gateLo[k] = (*box)[0][k] - z;
      gateHi[k] = (*box)[1][k] + z;
    }
  }
  auto give = [&](MxPstMesh* m) {
    for (MxPstMesh::EdgeIter it = m->GetIterEdge(); !it.End(); ++it) {
      MxAlgVor::AttrEdgeVor* a = VorAttr(*it);
      a->pstMeshBox = box;
      a->pstMeshBoxDiag = diagLen;
    }
  };
  for (long j = 0; j < nbPoches; ++j) give(pstMeshes[j]);
  for (MxPstMesh* m : twinMeshes) give(m);
  return true;
}

static edge* NextIdeVor(edge* e) { return NextIde(e); }

long mxDiagVor::GetElemsPoche(long i, mxElemVor* list, long* count) {
  edge* e = pocheIde[i];
  const bool closed = ferme[i] != 0;
  const long m = nbEdge[i];
  // A closed contour's walk may start at any edge (not on a doubled open contour, whose walk
  // starts at its free end).
  if (closed && quart > 0 && !Jumeau(e))
    for (long k = (quart * m) / 4 + quart; k > 0; --k) {
      edge* nx = NextIdeVor(e);
      if (!nx) break;
      e = nx;
    }
  const long limit = closed ? m + 1 : m;
  GxVector2 prev = EVec(e);
  edge* f = NextIdeVor(e);
  long j = 0;
  if (!closed) list[j++] = mxElemVor{e, false};
  for (long k = 1; k <= limit - 1 && f; ++k) {
    const GxVector2 cur = EVec(f);
    const double angle = std::fmod(AngleVect2(cur) + (kVor2Pi - AngleVect2(-prev)), kVor2Pi);
    list[j++] = mxElemVor{e, true};
    // The far end of a doubled open contour is a full turn (its angle reads 0 or 2 pi).
    if (angle > kVorPi || f == Jumeau(e)) list[j++] = mxElemVor{e, false};
    e = f;
    f = NextIdeVor(f);
    prev = cur;
  }
  if (!closed) {
    list[j++] = mxElemVor{e, true};
    list[j++] = mxElemVor{e, false};
  }
  *count = j;
  return j;
}

void mxDiagVor::RenommePoints(mxElemVor* list, long count) {
  for (long i = 1; i < count - 2; i += 2)
    if (!list[i + 1].isEdge && list[i + 1].e == list[i].e) list[i + 1].e = list[i + 2].e;
}

void mxDiagVor::CreeBissectricesInit(mxElemVor* list, long count) {
  for (long i = 0; i < count - 1; i += 2)
    NewBissectrice(list[i].e, list[i].isEdge, list[i + 1].e, list[i + 1].isEdge);
}

void mxDiagVor::FermeElems(mxElemVor* list, long* count, bool closed) {
  if (!closed) return;
  if (*count % 2 == 1) {
    list[*count] = list[*count - 1];
    ++*count;
  }
  list[*count] = mxElemVor{list[0].e, true};
  ++*count;
}

BrinVor* mxDiagVor::NewBissectrice(edge* e1, bool s1, edge* e2, bool s2) {
  BrinVor* d;
  GxVector2 corner;
  if (s1 && s2) {
    d = NewBrinPair(e1, true, true, e2, true, false);
    corner = EPos(e1, true);
    VorAttr(e1)->b2 = d;
    VorAttr(e2)->b1 = d;
  } else if (s1) {
    d = NewBrinPair(e1, true, true, e1, false, true);
    corner = EPos(e1, true);
    VorAttr(e1)->b2 = d;
  } else if (s2) {
    d = NewBrinPair(e2, false, false, e2, true, false);
    corner = EPos(e2, false);
    VorAttr(e2)->b1 = d;
  } else {
    return nullptr;
  }
  mxSommetVor* V = NewSommet();
  d->SetSommet(V);
  d->SetD1(0.0);
  d->SetPoint1(corner);
  return d;
}

void mxDiagVor::GetBrinsFusion(edge* ei, bool fi, edge* ej, bool fj, BrinVor*& C, BrinVor*& R, BrinVor*& L,
                               long& kind) {
  C = R = L = nullptr;
  kind = 0;
  if (ei == ej) {
    if (!fi && fj) {
      C = VorAttr(ei)->b1;
      if (!C) C = NewBissectrice(ei, false, ej, true);
      edge* p = PrevIde(ei);
      R = p ? VorAttr(p)->b2 : nullptr;
      L = VorAttr(ej)->b2;
      kind = 1;
    } else if (fi && !fj) {
      C = VorAttr(ej)->b2;
      if (!C) C = NewBissectrice(ei, true, ej, false);
      R = VorAttr(ei)->b1;
      edge* nx = NextIde(ej);
      L = nx ? VorAttr(nx)->b1 : nullptr;
      kind = 2;
    }
    return;
  }
  if (fi && fj) {
    C = NewBissectrice(ei, true, ej, true);
    R = VorAttr(ei)->b1;
    L = VorAttr(ej)->b2;
    kind = 0;
  } else if (!fi && fj) {
    C = NewBissectrice(ei, false, ej, true);
    R = VorAttr(ei)->b2;
    L = VorAttr(ej)->b2;
    kind = 1;
  } else if (fi && !fj) {
    C = NewBissectrice(ei, true, ej, false);
    R = VorAttr(ei)->b1;
    L = VorAttr(ej)->b1;
    kind = 2;
  }
}

void mxDiagVor::FusionnePoche(mxElemVor* list, long count) {
  long s = 1, step = 4;
  while (s < count - 1) {
    for (long i = s; i < count - 1; i += step) {
      BrinVor *C, *R, *L;
      long kind;
      const mxElemVor& a = list[i];
      const mxElemVor& b = list[(i + 1) % count];
      GetBrinsFusion(a.e, a.isEdge, b.e, b.isEdge, C, R, L, kind);
      FusionneDiag(C, R, L, kind);
      if (echec) return;
    }
    s = step - 1;
    step *= 2;
  }
}

// ------------------------------------------------------------------ checks and labels

// The check walks each pocket along Phi from its first corner dart, marking the darts it passes,
// and fails on a free dart that does not end on the contour; a pocket's walk stops back at its
// start, at a marked dart (walked for an earlier pocket or earlier on its own way) or past the
// bound. Each walk is thus a prefix of the unmarked walk from the same dart along the same Phi
// links. When every pocket's unmarked walk comes back to its start within the bound and meets no
// such dart, each marked walk, being a prefix of it, meets none either and the answer is true:
// that is asked first, without marks (one pass over the darts instead of three: the walk, the
// marks and their clearing). Any other outcome (a failure seen, a walk that does not close) is
// left to the marked walks, whose answer it may not share.
//
// A pocket the relabelling just walked and found sound (touched[i] == kBoucleSaine, see
// PropageGenerateurs) needs no walk here: its marked walk is a prefix of a cycle that holds no
// such dart. With verif set it is walked anyway, and a failure there counts as refuted.
bool mxDiagVor::VerifPochesSansMarques(const std::vector<long>& poches, long m) const {
  const long bound = WalkBound();
  for (long i : poches) {
    if (i != 0 && !(i < m && isMerged(brinProcheB[i]))) continue;
    const bool saine = suivi && touched[size_t(i)] == kBoucleSaine;
    if (saine) {
      ++gVorSauts.boucles;
      if (!gVorSauts.verif) continue;
    }
    const BrinVor* c = VorAttr(pocheIde[i])->b2;
    if (!c) continue;
    const BrinVor* x = c;
    long k = 0;
    for (; k <= bound; ++k) {
      if (x->Last() && !x->LastBord()) {
        if (saine) ++gVorSauts.refutes;
        return false;
      }
      x = x->phi;
      if (x == c) break;
    }
    if (k > bound) {
      if (saine) ++gVorSauts.refutes;
      return false;
    }
  }
  return true;
}

bool mxDiagVor::VerifPoches(long m) {
  std::vector<long> poches;
  PochesSuivies(poches);
  if (VerifPochesSansMarques(poches, m)) return true;
  bool ok = true;
  const long bound = WalkBound();
  std::vector<BrinVor*>& marked = marques;
  marked.clear();
  for (long i : poches) {
    if (!ok) break;
    if (i != 0 && !(i < m && isMerged(brinProcheB[i]))) continue;
    BrinVor* c = VorAttr(pocheIde[i])->b2;
    if (!c) continue;
    BrinVor* x = c;
    for (long k = 0; k <= bound; ++k) {
      if (x->flag) break;
      x->flag = 1;
      marked.push_back(x);
      if (x->Last() && !x->LastBord()) {
        ok = false;
        break;
      }
      x = x->phi;
      if (x == c) break;
    }
  }
  for (BrinVor* x : marked) x->flag = 0;
  return ok;
}

void mxDiagVor::PochesSuivies(std::vector<long>& out) const {
  out.clear();
  if (suivi) {
    out = touchedList;
    std::sort(out.begin(), out.end());
    return;
  }
  for (long i = 0; i < nbPoches; ++i) out.push_back(i);
}

// While joins are followed, the relabelling also finds which touched pockets the check after the
// join (VerifPoches) need not walk. It walks a pocket face by face: from each corner dart c_k along
// Phi to the face's first free dart x_k, then on at the next corner dart c_(k+1) (FindNextBTour),
// until it comes back to the first, c_0. In a sound pocket each x_k ends on the contour (LastBord,
// so Phi(x_k) = Alpha(x_k)) and Alpha(x_k) is the corner dart of the face before, c_(k-1), and
// Alpha(x_0) the last one: Phi then goes from c_0 through the faces in the reverse order and back
// to c_0, one cycle holding every dart the relabelling walked and no free dart but the x_k. The
// pocket is marked sound (kBoucleSaine) only when all of that was seen, with no face walk stopped
// by its bound. The check follows Phi from c_0 and fails only on a free dart off the contour; on
// that cycle its walk, whatever stops it (its start, a marked dart, its bound), meets none, and a
// later pocket's walk that runs into the cycle stays on it (Phi is a function) and meets none
// either. Nothing between the two moves a Phi link or a vertex record (the relabelling writes
// generators, which the check does not read).
void mxDiagVor::PropageGenerateurs() {
  const long bound = WalkBound();
  std::vector<long> poches;
  PochesSuivies(poches);
  for (long i : poches) {
    BrinVor* first = VorAttr(pocheIde[i])->b2;
    if (!first) continue;
    BrinVor* c = first;
    BrinVor* prec = nullptr;  // the corner dart of the face before
    BrinVor* x0 = nullptr;    // the first face's free dart
    bool saine = suivi, boucle = false;
    for (long k = 0; k <= 2 * nbEdge[i] + 4; ++k) {
      const GenVor g = Gen1(c);
      BrinVor* x = c;
      // Most darts carry their label already: written only where it differs, the walk leaves
      // their cache lines clean.
      for (long j = 0; !x->Last() && j <= bound; ++j) {
        if (x->i1 != g.e || x->isEdge1 != g.isEdge || x->extr1 != g.extr) x->SetI(g.e, g.isEdge, g.extr);
        x = x->phi;
      }
      if (!x->LastBord()) saine = false;
      if (!x0)
        x0 = x;
      else if (x->phi != prec)
        saine = false;
      prec = c;
      c = FindNextBTour(c->GetI2(), c);
      if (c == first) boucle = true;
      if (c == first || c == MXVOR_FIN) break;
    }
    if (saine && boucle && x0 && x0->phi == prec) touched[size_t(i)] = kBoucleSaine;
  }
}

void mxDiagVor::CompleteDistances() {
  const long bound = WalkBound();
  for (long i = 0; i < nbPoches; ++i) {
    BrinVor* first = VorAttr(pocheIde[i])->b2;
    if (!first) continue;
    BrinVor* c = first;
    for (long k = 0; k <= 2 * nbEdge[i] + 4; ++k) {
      edge* e = c->GetI2();
      if (!c->Last()) {
        BrinVor* x = c->phi;
        for (long j = 0; j <= bound; ++j) {
          if (x->sommet && x->GetD1() == kVorNone && !IsInfini(x->GetPoint1())) x->SetD1(DistSommet(x));
          BrinVor* nx = x->phi;
          if (nx->GetD1() != 0.0 && nx->sommet) {
            x = nx;
            continue;
          }
          if (nx->GetD1() != 0.0) e = c->GetI1();
          break;
        }
      }
      c = FindNextBTour(e, c);
      if (c == first || c == MXVOR_FIN) break;
    }
  }
}

void mxDiagVor::UnsetFlagAll() {
  for (BrinVor* d = live; d; d = d->regNext) d->flag = 0;
}

void mxDiagVor::UnsetFlagArbre(BrinVor* d) {
  std::vector<BrinVor*> stack{d};
  while (!stack.empty()) {
    BrinVor* x = stack.back();
    stack.pop_back();
    if (x->flag == 0 && x->alpha->flag == 0) continue;
    x->flag = 0;
    x->alpha->flag = 0;
    BrinVor* a = x->alpha;
    BrinVor* y = a->Sigma();
    for (long k = 0; y != a && k <= WalkBound(); ++k) {
      stack.push_back(y);
      y = y->Sigma();
    }
  }
}

void mxDiagVor::UnsetFlag(long pocket) {
  for (long i = 0; i < nbPoches; ++i) {
    if (pocket >= 0 && i != pocket) continue;
    BrinVor* first = VorAttr(pocheIde[i])->b2;
    if (!first) continue;
    BrinVor* c = first;
    for (long k = 0; k <= 2 * nbEdge[i] + 4; ++k) {
      UnsetFlagArbre(c);
      c = FindNextBTour(c->GetI2(), c);
      if (c == first || c == MXVOR_FIN) break;
    }
  }
}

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

// ------------------------------------------------------------------ the driver

namespace {
// The zero of the position predicates for one construction (see gVorZero).
struct ZeroConstruction {
  ZeroConstruction() { gVorZero = 0; }
  ~ZeroConstruction() { gVorZero = 0; }
  ZeroConstruction(const ZeroConstruction&) = delete;
  ZeroConstruction& operator=(const ZeroConstruction&) = delete;
};
}  // namespace

long mxDiagVor::ConstruitDiag(const char*, MxPstMesh** contours, long n) {
  ZeroConstruction zero;
  for (long i = 0; i < n; ++i) {
    if (!PrepareContour(contours[i])) return 0;
    if (!EnregistrePoche(i)) return 0;
  }
  // Contours that cross or touch bound no region of this kind: refused before any diagram.
  if (!ContoursDisjoint()) return 0;
  for (long i = 1; i < n; ++i)
    if (!ferme[i] && !DoubleContour(i)) return 0;
  if (!SetPochesBox(0)) return 0;
  gVorZero = ZeroEtendue(Len2(GetBoxDiag2(*box)));
  std::vector<mxElemVor> list;
  echecOrdre = true;
  for (long j = 0; j < n; ++j) {
    list.assign(size_t(2 * nbEdge[j] + 2), mxElemVor());
    long count = 0;
    GetElemsPoche(j, list.data(), &count);
    RenommePoints(list.data(), count);
    CreeBissectricesInit(list.data(), count);
    FermeElems(list.data(), &count, ferme[j] != 0);
    FusionnePoche(list.data(), count);
    if (echec) return 0;
    if (j == 0 && !VerifPoches(1)) return 0;
  }
  PropageGenerateurs();
  if (n > 1) {
    for (long i = 0; i < n; ++i) {
      distProche[i] = kVorNone;
      brinProcheA[i] = brinProcheB[i] = nullptr;
    }
    brinProcheA[0] = brinProcheB[0] = MXVOR_FIN;
    brinPont1 = brinPont2 = nullptr;
    // Each pocket's nearest pair is searched among all earlier pockets: their trees are kept
    // for the whole join instead of being rebuilt at every query.
    MxCacheMgr keepTrees(int(std::min<long>(2 * n + 16, 1L << 30)), 11);
    for (size_t t = 0; t < twinMeshes.size(); ++t) pocketOf.push_back({twinMeshes[t], twinPoche[t]});
    for (long i = 0; i < n; ++i) {
      pocketOf.push_back({pstMeshes[i], i});
      GxVector2 lo(1.7e308, 1.7e308), hi(-1.7e308, -1.7e308);
      // The 3D box as the cache builds a root's: from the empty box, each coordinate taken when
      // below the least or above the largest (the vertex tree's root; the edge tree's lies
      // within it, its ends being vertices of the mesh).
      GxBBox3 b3 = GxBBox3::Empty(3);
      for (MxPstMesh::VertexIter it = pstMeshes[i]->GetIterVertex(); !it.End(); ++it) {
        const GxVector3& p = (*it)->coo;
        for (int c = 0; c < 2; ++c) {
          lo[c] = std::min(lo[c], p[c]);
          hi[c] = std::max(hi[c], p[c]);
        }
        for (int c = 0; c < 3; ++c) {
          if (p[c] < b3[0][c]) b3[0][c] = p[c];
          if (p[c] > b3[1][c]) b3[1][c] = p[c];
        }
      }
      boxes.push_back(GxBBox2(lo, hi));
      boites3.push_back(b3);
    }
    std::sort(pocketOf.begin(), pocketOf.end());
    for (TouchRange& t : touchSeen) t = TouchRange();
    touched.assign(size_t(n), 0);
    touchedList.clear();
    enAttente.clear();
    grille.Init(&boxes);
    grille.Insert(0);
    if (long(ordre.size()) != n) {
      ordre.resize(size_t(n));
      for (long i = 0; i < n; ++i) ordre[size_t(i)] = i;
    }
    for (long m = 0; m < n - 1; ++m) {
      ClearTouched();
      suivi = true;
      GxVector2 P;
      const long p = PocheProche(ordre[size_t(m + 1)], P);
      if (p < 0 || echec) return 0;
      grille.Insert(ordre[size_t(m + 1)]);
      BrinVor *q, *r, *s;
      AddBrinPont(p, P, q, r, s);
      if (echec || !q) return 0;
      q->SetPoint1(P);
      pontEnAttente1 = pontEnAttente2 = 1;
      TouchPoche(p);
      Touch(r);
      Touch(s);
      FusionneDiag(q, s, r, 0);
      if (echec) return 0;
      PropageGenerateurs();
      brinProcheA[p] = brinProcheB[p] = MXVOR_FIN;
      enAttente.erase(std::remove(enAttente.begin(), enAttente.end(), p), enAttente.end());
      brinPont1 = brinPont2 = nullptr;
      if (!VerifPoches(n)) return 0;
    }
    suivi = false;
  }
  echecOrdre = false;
  CompleteDistances();
  if (!twinMeshes.empty() && !BoutsDansZone()) return 0;
  return 1;
}

// The index orders: the holes joined in index order (a = 0), reversed (1), from the middle on (2)
// and that reversed (3); each closed pocket's walk starts a further quarter of its edges on at
// each attempt.
static void OrdreJointures(long n, long a, std::vector<long>& o) {
  o.assign(1, 0);
  const long h = n - 1, shift = a >= 2 ? h / 2 : 0;
  for (long j = 0; j < h; ++j) o.push_back(1 + (shift + j) % h);
  if (a % 2 == 1) std::reverse(o.begin() + 1, o.end());
}

// Joined in index order, the holes of a plate come in reading order: each new one lands beside
// the empty rest of the plate, whose cells (the frame's walls, the last row's letters) are long,
// and its join walks and relabels them whole, so a join costs about the plate's width and the
// construction grows as n^1.5. In a random order each join changes few darts on average (the
// frame's cells shrink as soon as a few holes spread over the plate are in), and in rounds of
// doubling size, each round sorted along a Hilbert curve, consecutive joins also stay near each
// other in memory: at 54,000 segments about half the instructions of index order. The diagram is
// the same whatever the order (the nearest pair of a hole with the union of the earlier pockets is
// a valid bridge in any order); only the rounding differs.
constexpr long kVorbuildTrousEtales = 16;  // holes from which the spread orders are tried first
constexpr long kVorbuildEssaisEtales = 2;

// The spread order of attempt a (0 or 1): the holes shuffled with a fixed sequence of its own per
// attempt (the same order on every machine), then cut into rounds of 1, 2, 4, ... holes, each round
// sorted by the Hilbert key of its holes' box centres over the box of all contours.
static void OrdreEtale(MxPstMesh** contours, long n, long a, std::vector<long>& o) {
  o.assign(1, 0);
  for (long i = 1; i < n; ++i) o.push_back(i);
  uint64_t s = 0x9e3779b97f4a7c15ull + uint64_t(a) * 0xbf58476d1ce4e5b9ull;
  auto next = [&s]() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  for (long i = n - 1; i > 1; --i) std::swap(o[size_t(i)], o[size_t(1 + long(next() % uint64_t(i)))]);
  std::vector<GxVector2> c(size_t(n), GxVector2(0, 0));
  double lx = 1.7e308, ly = 1.7e308, hx = -1.7e308, hy = -1.7e308;
  for (long i = 0; i < n; ++i) {
    double x0 = 1.7e308, y0 = 1.7e308, x1 = -1.7e308, y1 = -1.7e308;
    for (MxPstMesh::VertexIter it = contours[i]->GetIterVertex(); !it.End(); ++it) {
      x0 = std::min(x0, (*it)->coo[0]);
      y0 = std::min(y0, (*it)->coo[1]);
      x1 = std::max(x1, (*it)->coo[0]);
      y1 = std::max(y1, (*it)->coo[1]);
    }
    c[size_t(i)] = GxVector2(0.5 * (x0 + x1), 0.5 * (y0 + y1));
    lx = std::min(lx, x0);
    ly = std::min(ly, y0);
    hx = std::max(hx, x1);
    hy = std::max(hy, y1);
  }
  const double side = std::max(hx - lx, hy - ly);
  const double scale = side > 0 && std::isfinite(side) ? 65535.0 / side : 0.0;
  std::vector<uint64_t> key(size_t(n), 0);
  for (long i = 0; i < n; ++i) {
    const double fx = (c[size_t(i)][0] - lx) * scale, fy = (c[size_t(i)][1] - ly) * scale;
    // Negated tests: a centre that is not a number takes key 0.
    const uint32_t x = fx > 0 && fx < 65536 ? uint32_t(fx) : 0, y = fy > 0 && fy < 65536 ? uint32_t(fy) : 0;
    key[size_t(i)] = GxHilbertIndex(x, y, 16);
  }
  auto byKey = [&key](long p, long q) {
    return key[size_t(p)] < key[size_t(q)] || (key[size_t(p)] == key[size_t(q)] && p < q);
  };
  for (long b = 1, len = 1; b < n; b += len, len *= 2)
    std::sort(o.begin() + b, o.begin() + std::min(n, b + len), byKey);
}

// The attempts of a construction: with many holes the two spread orders first (a failure there,
// rare and early in the joins, costs little), then the four index orders.
constinit thread_local bool gVorOrdresIndex = false;
static long NbEssais(long n) {
  return n - 1 >= kVorbuildTrousEtales && !gVorOrdresIndex ? kVorbuildEssaisEtales + 4 : 4;
}
static void OrdreEssai(MxPstMesh** contours, long n, long a, std::vector<long>& o, long& quart) {
  const long etales = NbEssais(n) - 4;
  if (a < etales) {
    OrdreEtale(contours, n, a, o);
    quart = 0;
  } else {
    OrdreJointures(n, a - etales, o);
    quart = a - etales;
  }
}

// ------------------------------------------------------------------ the object

MxAlgVor::~MxAlgVor() {
  // The contour meshes may be gone by now: only the diagram's own records are freed.
  delete diag;
}

long MxAlgVor::Compute(const char* name, MxPstMesh** contours, long n) {
  if (diag) Delete(diag->pstMeshes, diag->nbPoches);
  if (!contours || n <= 0) return 0;
  for (long i = 0; i < n; ++i)
    if (!contours[i]) return 0;
  // A merge whose chain does not close fails the attempt; the whole construction is then released
  // and made again in other orders (NbEssais attempts at most), each diagram checked as usual.
  const long essais = NbEssais(n);
  for (long a = 0; a < essais; ++a) {
    diag = new mxDiagVor(contours, n);
    OrdreEssai(contours, n, a, diag->ordre, diag->quart);
    if (diag->ConstruitDiag(name, contours, n)) return 1;
    const bool retry = diag->echecOrdre;
    diag->LibereEchec();
    Delete(contours, n);
    if (!retry) break;
  }
  return 0;
}

void MxAlgVor::Delete(MxPstMesh** contours, long n) {
  if (!diag) return;
  diag->LibereDiag();
  delete diag;
  diag = nullptr;
  if (!contours) return;
  for (long i = 0; i < n; ++i)
    if (contours[i]) MxAttribut::RemoveAttrE(contours[i], AttrEdgeVor::GetClassId());
}

long MxAlgVor::GetNbPoches() const { return diag ? diag->nbPoches : 0; }
MxPstMesh& MxAlgVor::GetPstMesh(long i) const { return *diag->pstMeshes[i]; }
MxPstMesh::edge* MxAlgVor::GetPocheIde(long i) const { return diag->pocheIde[i]; }
// An open contour is built with its twins, as a closed walk of twice its edges; its clients see
// it as it was given, so that none takes its centre line for an outline.
long MxAlgVor::GetNbEdge(long i) const { return diag->Double(i) ? diag->nbEdge[i] / 2 : diag->nbEdge[i]; }
long MxAlgVor::GetFerme(long i) const { return diag->Double(i) ? 0 : diag->ferme[i]; }
long MxAlgVor::GetNbBrins() const { return diag ? diag->nbBrins : 0; }
long MxAlgVor::GetNbSommets() const { return diag ? diag->nbSommets : 0; }

void MxAlgVor::UnsetFlagAll() {
  if (diag) diag->UnsetFlagAll();
}
void MxAlgVor::UnsetFlag() {
  if (diag) diag->UnsetFlag(-1);
}
void MxAlgVor::UnsetFlagArbre(BrinVor* d) {
  if (diag && d) diag->UnsetFlagArbre(d);
}
