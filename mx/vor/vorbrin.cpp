// Darts, vertex records and the diagram record: navigation, insertion, ownership; the planar and
// generator helpers the construction shares.
#include <algorithm>
#include <new>

#include "alg/mxalgneib.h"
#include "vor/mxdiagvor.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgVor::AttrEdgeVor);

// The walks go from dart to dart: one cache line each.
static_assert(sizeof(MxAlgVor::BrinVor) == 64, "a dart fills one cache line");
static_assert(sizeof(mxSommetVor) == 32, "two vertex records to a cache line");

constinit thread_local double gVorZero __attribute__((tls_model("initial-exec"))) = 0;

// ------------------------------------------------------------------ darts

MxAlgVor::BrinVor::BrinVor()
    : alpha(nullptr), phi(nullptr), i1(nullptr), sommet(nullptr), isEdge1(false), extr1(false), flag(0), retired(false),
      regNext(nullptr), regPrev(nullptr) {}

MxCtrAttribut& MxAlgVor::BrinVor::GetSommetCtrAttribut() { return sommet->ctrAttribut; }
MxAttribut* MxAlgVor::BrinVor::GetSommetAttr(long classId) const { return sommet->ctrAttribut.GetAttr(classId); }
void MxAlgVor::BrinVor::AddSommetAttr(MxAttribut* a, bool asHead) { sommet->ctrAttribut.AddAttr(a, asHead); }


static MxAlgVor::BrinVor* nextB(const MxAlgVor::BrinVor* d, bool tour) {
  edge* e = d->GetI2();
  if (!d->GetExtr2()) return VorAttr(e)->b2;
  edge* f = NextIde(e);
  if (!f || (!tour && DemiTour(e, f))) return MXVOR_FIN;
  return d->IsEdge2() ? VorAttr(f)->b2 : VorAttr(f)->b1;
}

static MxAlgVor::BrinVor* prevB(const MxAlgVor::BrinVor* d, bool tour) {
  edge* e = d->GetI1();
  if (d->GetExtr1()) return VorAttr(e)->b1;
  edge* p = PrevIde(e);
  if (!p || (!tour && DemiTour(p, e))) return MXVOR_FIN;
  return d->IsEdge1() ? VorAttr(p)->b1 : VorAttr(p)->b2;
}

MxAlgVor::BrinVor* MxAlgVor::BrinVor::GetNextB() const { return nextB(this, false); }
MxAlgVor::BrinVor* MxAlgVor::BrinVor::GetPrevB() const { return prevB(this, false); }
MxAlgVor::BrinVor* NextBTour(const MxAlgVor::BrinVor* d) { return nextB(d, true); }
MxAlgVor::BrinVor* PrevBTour(const MxAlgVor::BrinVor* d) { return prevB(d, true); }

MxAlgVor::BrinVor* MxAlgVor::BrinVor::GetPrecAlpha() const {
  const BrinVor* x = this;
  long k = 0;
  do {
    x = x->phi->alpha;
  } while (x->phi != alpha && ++k < kVorOrbitBound);
  return const_cast<BrinVor*>(x);
}

void MxAlgVor::BrinVor::SetAllI1(edge* e, bool isEdge, bool extr) {
  BrinVor* x = this;
  for (long k = 0; k < kVorOrbitBound; ++k) {
    x->SetI(e, isEdge, extr);
    if (x->Last()) break;
    x = x->phi;
    if (x == this) break;
  }
}

void MxAlgVor::BrinVor::SetAllI2(edge* e, bool isEdge, bool extr) {
  BrinVor* x = alpha;
  for (long k = 0; k < kVorOrbitBound; ++k) {
    x->SetI(e, isEdge, extr);
    if (x->alpha->Last()) break;
    x = x->GetPrec();
    if (x == alpha) break;
  }
}

bool MxAlgVor::BrinVor::ADroite(const BrinVor* x) const {
  return MemeGenerateur(GetI2(), IsEdge2(), x->GetI1(), x->IsEdge1());
}
bool MxAlgVor::BrinVor::AGauche(const BrinVor* x) const {
  return MemeGenerateur(x->GetI2(), x->IsEdge2(), GetI1(), IsEdge1());
}

void MxAlgVor::BrinVor::FlagSigmaStar(bool withAlpha) {
  BrinVor* x = this;
  long k = 0;
  do {
    x->flag = 1;
    if (withAlpha) x->alpha->flag = 1;
    x = x->Sigma();
  } while (x != this && ++k < kVorOrbitBound);
}

bool MxAlgVor::BrinVor::SigmaStar(Pred pred, void* user) const {
  const BrinVor* x = this;
  for (long k = 0; k < kVorOrbitBound; ++k) {
    if (!pred(x, user)) return false;
    x = x->Sigma();
    if (x == this) return true;
  }
  return false;
}

bool MxAlgVor::BrinVor::operator==(const BrinVor& o) const {
  return phi == o.phi && alpha == o.alpha && GetI1() == o.GetI1() && GetI2() == o.GetI2() &&
         IsEdge1() == o.IsEdge1() && IsEdge2() == o.IsEdge2() && GetExtr1() == o.GetExtr1() &&
         GetExtr2() == o.GetExtr2() && GetD1() == o.GetD1();
}

MxAlgVor::BrinVor* AvanceGauche(MxAlgVor::BrinVor* d) { return d->Phi(); }
MxAlgVor::BrinVor* AvanceDroite(MxAlgVor::BrinVor* d) { return d->GetPrecAlpha()->Alpha(); }

// Next (or previous) corner dart along the contour from corner dart d of edge e. A contour has
// at most two corner darts per edge: more steps mean edges without darts all around, and the
// walk gives up.
static MxAlgVor::BrinVor* findB(edge* e, MxAlgVor::BrinVor* d, bool next, bool tour) {
  BrinVor* c = d;
  for (long k = 0; k < kVorOrbitBound; ++k) {
    if (c) {
      c = next ? nextB(c, tour) : prevB(c, tour);
    } else {
      edge* f = next ? NextIde(e) : PrevIde(e);
      if (!f || (!tour && (next ? DemiTour(e, f) : DemiTour(f, e)))) return MXVOR_FIN;
      e = f;
      MxAlgVor::AttrEdgeVor* a = VorAttr(e);
      BrinVor* first = next ? a->b1 : a->b2;
      c = first ? first : next ? a->b2 : a->b1;
    }
    if (c) return c;
  }
  return MXVOR_FIN;
}

MxAlgVor::BrinVor* FindNextB(edge* e, MxAlgVor::BrinVor* d) { return findB(e, d, true, false); }
MxAlgVor::BrinVor* FindPrevB(edge* e, MxAlgVor::BrinVor* d) { return findB(e, d, false, false); }
MxAlgVor::BrinVor* FindNextBTour(edge* e, MxAlgVor::BrinVor* d) { return findB(e, d, true, true); }
MxAlgVor::BrinVor* FindPrevBTour(edge* e, MxAlgVor::BrinVor* d) { return findB(e, d, false, true); }

GxBBox2* GetPstMeshBox(const MxAlgVor::BrinVor* d) { return VorAttr(d->GetI1())->pstMeshBox; }
double GetPstMeshBoxDiag(const MxAlgVor::BrinVor* d) { return VorAttr(d->GetI1())->pstMeshBoxDiag; }

static MxAlgNeib::AttrEdge* neibOf(edge* e) {
  return static_cast<MxAlgNeib::AttrEdge*>(e->attr.GetAttr(MxAlgNeib::AttrEdge::GetClassId()));
}
edge* MxAlgVor::AttrEdgeVor::GetPrevIde(edge* e) const {
  MxAlgNeib::AttrEdge* a = neibOf(e);
  return a ? a->GetPrevIde(e) : nullptr;
}
edge* MxAlgVor::AttrEdgeVor::GetNextIde(edge* e) const {
  MxAlgNeib::AttrEdge* a = neibOf(e);
  return a ? a->GetNextIde(e) : nullptr;
}

// ------------------------------------------------------------------ the record

mxDiagVor::mxDiagVor(MxPstMesh** meshes, long n)
    : pstMeshes(meshes), nbPoches(n), pocheIde(new edge*[size_t(n)]), nbEdge(new long[size_t(n)]),
      ferme(new unsigned char[size_t(n)]), brinProcheA(new BrinVor*[size_t(n)]),
      brinProcheB(new BrinVor*[size_t(n)]), distProche(new double[size_t(n)]) {
  for (long i = 0; i < n; ++i) {
    pocheIde[i] = nullptr;
    nbEdge[i] = 0;
    ferme[i] = 0;
    brinProcheA[i] = brinProcheB[i] = nullptr;
    distProche[i] = kVorNone;
  }
}

mxDiagVor::~mxDiagVor() {
  LibereTout();
  delete[] pocheIde;
  delete[] nbEdge;
  delete[] ferme;
  delete[] brinProcheA;
  delete[] brinProcheB;
  delete[] distProche;
  delete box;
  for (MxPstMesh* m : twinMeshes) MxPstMesh::DestroyMesh(m);
}

void mxDiagVor::pushFront(BrinVor*& head, BrinVor* d) {
  d->regPrev = nullptr;
  d->regNext = head;
  if (head) head->regPrev = d;
  head = d;
}
void mxDiagVor::unlinkFrom(BrinVor*& head, BrinVor* d) {
  if (d->regPrev)
    d->regPrev->regNext = d->regNext;
  else
    head = d->regNext;
  if (d->regNext) d->regNext->regPrev = d->regPrev;
  d->regNext = d->regPrev = nullptr;
}

BrinVor* mxDiagVor::NewBrinPair(edge* e1, bool isEdge1, bool extr1, edge* e2, bool isEdge2, bool extr2) {
  BrinVor* d1 = new (brinPool.Take()) BrinVor();
  BrinVor* d2 = new (brinPool.Take()) BrinVor();
  d1->SetI(e1, isEdge1, extr1);
  d2->SetI(e2, isEdge2, extr2);
  d1->alpha = d2;
  d2->alpha = d1;
  d1->phi = d2;
  d2->phi = d1;
  pushFront(live, d2);
  pushFront(live, d1);
  nbBrins += 2;
  if (suivi) Touch(d1);
  return d1;
}

// Few pockets share a merge: the sorted table is searched for a mesh not in its slot of the
// meshes looked up lately; it takes the slot.
const mxDiagVor::TouchRange& mxDiagVor::TouchLookup(const MxPstMesh* m) {
  auto it = std::lower_bound(pocketOf.begin(), pocketOf.end(), std::make_pair(m, long(-1)));
  auto end = it;
  while (end != pocketOf.end() && end->first == m) ++end;
  TouchRange& r = touchSeen[TouchSlot(m)];
  r = TouchRange{m, size_t(it - pocketOf.begin()), size_t(end - pocketOf.begin())};
  return r;
}

// What TouchEdge touches depends on the edge's mesh only (the pockets of that mesh), and a pocket
// touched twice is touched once: the second generator is looked up only when its mesh is another.
void mxDiagVor::Touch(const BrinVor* d) {
  const edge* e1 = d->GetI1();
  TouchEdge(e1);
  if (!d->alpha) return;
  const edge* e2 = d->alpha->GetI1();
  if (VorEdgeNomme(e1) && VorEdgeNomme(e2) && e2->GetOwner() == e1->GetOwner()) return;
  TouchEdge(e2);
}

mxSommetVor* mxDiagVor::NewSommet() {
  mxSommetVor* s = new (sommetPool.Take()) mxSommetVor();
  ++nbSommets;
  return s;
}

// Darts leave the map at once but are freed with the diagram: a step that still holds one (a
// side dart of the merge, a bridge dart) reads a stale dart instead of freed memory.
void mxDiagVor::Retire(BrinVor* d) {
  if (!d || d->retired) return;
  if (suivi) Touch(d);
  d->retired = true;
  unlinkFrom(live, d);
  pushFront(retiredList, d);
  --nbBrins;
}

void mxDiagVor::LibereEchec() {
  LibereTout();
  for (long i = 0; i < nbPoches; ++i)
    if (pstMeshes && pstMeshes[i])
      for (MxPstMesh::EdgeIter it = pstMeshes[i]->GetIterEdge(); !it.End(); ++it)
        if (MxAlgVor::AttrEdgeVor* a = VorAttr(*it)) a->b1 = a->b2 = nullptr;
  for (MxPstMesh* m : twinMeshes)
    for (MxPstMesh::EdgeIter it = m->GetIterEdge(); !it.End(); ++it)
      if (MxAlgVor::AttrEdgeVor* a = VorAttr(*it)) a->b1 = a->b2 = nullptr;
}

// Every dart and vertex record lies in a block of its pool (live and retired darts alike): they
// are destroyed block by block, in memory order, instead of along their lists.
void mxDiagVor::LibereTout() {
  brinPool.ForEach([](BrinVor* d) { d->~BrinVor(); });
  sommetPool.ForEach([](mxSommetVor* s) { s->~mxSommetVor(); });
  live = retiredList = nullptr;
  brinPool.Clear();
  sommetPool.Clear();
  nbBrins = 0;
  nbSommets = 0;
}

// Vertex records that a release takes away stay owned by the record (freed with it); the dart
// no longer points at them.
void mxDiagVor::LibereBrin(BrinVor* d) {
  if (!d || d->GetD1() == 0.0) return;
  if (d->alpha->GetD1() == 0.0) {
    d->sommet = nullptr;
    return;
  }
  d->sommet = nullptr;
  BrinVor* a = d->alpha;
  Retire(a);
  Retire(d);
}

void mxDiagVor::DetacheBrin(BrinVor* d) {
  if (!d->Last()) d->GetPrecAlpha()->phi = d->phi;
}

mxSommetVor* mxDiagVor::SommetDe(BrinVor* N) {
  if (!N->sommet) N->sommet = NewSommet();
  return N->sommet;
}

void mxDiagVor::AddPrecFront(BrinVor* N, BrinVor* x) {
  mxSommetVor* V = SommetDe(N);
  x->phi = N->alpha->phi;
  N->alpha->phi = x->alpha;
  x->alpha->sommet = V;
}

void mxDiagVor::AddPrecBack(BrinVor* N, BrinVor* x) {
  mxSommetVor* V = SommetDe(N);
  BrinVor* P = N->GetPrec();
  P->phi = x->alpha;
  x->phi = N;
  x->alpha->sommet = V;
}

void mxDiagVor::AddPrec(BrinVor* N, BrinVor** xs, long n) {
  mxSommetVor* V = SommetDe(N);
  xs[0]->phi = N->alpha->phi;
  for (long k = 1; k < n; ++k) xs[k]->phi = xs[k - 1]->alpha;
  N->alpha->phi = xs[n - 1]->alpha;
  for (long k = 0; k < n; ++k) xs[k]->alpha->sommet = V;
}

// ------------------------------------------------------------------ planar helpers

GxVector2 ProdVect2(const GxVector2& a, const GxVector2& b) {
  const double c = a[0] * b[1] - a[1] * b[0];
  return GxVector2(-c, c);
}

GxVector2 DirBissectrice(const GxVector2& a, const GxVector2& b) {
  GxVector2 s = a / Len2(a) + b / Len2(b);
  return s / Len2(s);
}

double SinPtDte(const GxVector2& v, const GxVector2& dir) {
  const double c = v[1] * dir[0] - v[0] * dir[1];
  if (std::fabs(c) <= dGxZero) return 0.0;
  return c / std::sqrt((v[0] * v[0] + v[1] * v[1]) * (dir[0] * dir[0] + dir[1] * dir[1]));
}

double DistPtDte(const GxVector2& v, const GxVector2& dir) { return std::fabs(Len2(v) * SinPtDte(v, dir)); }

double AngleVect2(const GxVector2& v) {
  const double a = std::acos(v[0] / Len2(v));
  return v[1] >= 0 ? a : kVor2Pi - a;
}

// ------------------------------------------------------------------ generators

bool MemeGenerateur(edge* ea, bool isEdgeA, edge* eb, bool isEdgeB) {
  if (ea == eb) return true;
  if (isEdgeA || isEdgeB) return false;
  return eb == NextIde(ea);
}

void GenDebutFace(const BrinVor* d, edge*& e, bool& isEdge, bool& extr) {
  const BrinVor* x = d;
  // A face walked back to where it started has no first dart (a damaged map): one turn is enough.
  for (long k = 0; !x->Alpha()->Last() && k < kVorOrbitBound; ++k) {
    x = x->GetPrec();
    if (x == d) break;
  }
  e = x->GetI1();
  isEdge = x->IsEdge1();
  extr = x->GetExtr1();
}

void GenFinFace(const BrinVor* d, edge*& e, bool& isEdge, bool& extr) {
  const BrinVor* x = d;
  for (long k = 0; !x->Last() && k < kVorOrbitBound; ++k) {
    x = x->Phi();
    if (x == d) break;
  }
  const BrinVor* y = x->Alpha();
  const bool onContour = y->GetD1() == 0.0;
  isEdge = x->IsEdge1();
  if (!isEdge) {
    e = onContour ? y->GetI1() : x->GetI1();
    extr = onContour ? y->GetExtr1() : x->GetExtr1();
  } else {
    e = x->GetI1();
    if (!onContour)
      extr = !x->GetExtr1();
    else
      extr = y->IsEdge1() ? !y->GetExtr1() : y->GetExtr1();
  }
}

void GenExtremesFace(const BrinVor* a, const BrinVor* b, edge*& e1, bool& isEdge1, bool& extr1, edge*& e2,
                     bool& isEdge2, bool& extr2) {
  GenDebutFace(a, e1, isEdge1, extr1);
  GenFinFace(b->Alpha(), e2, isEdge2, extr2);
}

GenVor GenDebut(const BrinVor* d) {
  GenVor g;
  GenDebutFace(d, g.e, g.isEdge, g.extr);
  return g;
}
GenVor GenFin(const BrinVor* d) {
  GenVor g;
  GenFinFace(d, g.e, g.isEdge, g.extr);
  return g;
}

void mxDiagVor::DeleteChain(BrinVor* d, StepFn step) {
  if (!d) return;
  BrinVor* prev = nullptr;
  const long bound = WalkBound();
  for (long k = 0;; ++k) {
    if (prev == d) break;
    if (k > bound) {
      echec = true;
      return;
    }
    if (prev) LibereBrin(prev);
    // Open every other dart at d's start vertex.
    BrinVor* x = d->Sigma();
    for (long j = 0; x != d && j < bound; ++j) {
      BrinVor* nx = x->Sigma();
      x->Sigma() = x;
      x->sommet = nullptr;
      x = nx;
    }
    d->Sigma() = d;
    prev = d;
    if (!d->Last()) {
      BrinVor* n = step(d);
      DetacheBrin(d);
      d = n;
    }
  }
  LibereBrin(d);
}
