// Construction of the diagram: registration of the pockets, their element lists and initial
// bisectors, the bottom-up merges of each pocket, the checks and the completion of the
// clearances; the object's interface and its release. The bridges and merges across pockets are
// in vorbuild_bridges.cpp.
#include <algorithm>
#include <cstdint>

#include "alg/mxalgneib.h"
#include "gxhilbert.h"
#include "mxcache.h"
#include "vor/mxdiagvor.h"
#include "vor/vorbuild_internal.h"

static MxAlgNeib::AttrEdge* neib(edge* e) {
  return static_cast<MxAlgNeib::AttrEdge*>(e->attr.GetAttr(MxAlgNeib::AttrEdge::GetClassId()));
}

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
