// Internals of the Voronoi diagram: the diagram record, the element list of a pocket, the planar
// helpers and the steps of the construction. Not part of the library's interface.
#pragma once

#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "alg/mxalgdistmin.h"
#include "vor/mxalgvor.h"

typedef MxAlgVor::BrinVor BrinVor;
typedef MxPstMesh::edge edge;
typedef BrinVor* (*StepFn)(BrinVor*);

constexpr double kVorNone = 1.7e308;
constexpr double kVorEps = 1e-11;
constexpr double kVorPi = 3.141592653589793;
constexpr double kVor2Pi = 6.283185307179586;

// ------------------------------------------------------------------ planar helpers

// Zero of the position predicates (SurDroite, EqPts). Rounding errors of computed positions grow
// with the coordinates, so during a construction the zero is the library zero grown with the
// extent of the pockets (ZeroEtendue of the bounding contour's box diagonal); 0 outside one means
// the library zero itself. IsDroite reads the same zero from the dart's box, so the kind of a
// bisector does not change once the construction is over.
// Initial-exec model: the predicates read it at every call, without a call to the TLS resolver;
// constinit: nor a test for a dynamic initialiser before each read.
extern thread_local constinit double gVorZero __attribute__((tls_model("initial-exec")));
inline double VorZero() { return gVorZero > 0 ? gVorZero : dGxZero; }
inline double ZeroEtendue(double boxDiag) {
  return boxDiag < 1e300 && boxDiag > 16 ? dGxZero * (boxDiag / 16) : dGxZero;
}
inline GxVector2 vNone() { return GxVector2(kVorNone, kVorNone); }
inline double ProdScal(const GxVector2& a, const GxVector2& b) { return a[0] * b[0] + a[1] * b[1]; }
inline double Cross2(const GxVector2& a, const GxVector2& b) { return a[0] * b[1] - a[1] * b[0]; }
inline double Dist2Pts(const GxVector2& a, const GxVector2& b) {
  const double x = a[0] - b[0], y = a[1] - b[1];
  return x * x + y * y;
}
inline double Len2(const GxVector2& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1]); }
inline GxVector2 RotGauche(const GxVector2& v) { return GxVector2(-v[1], v[0]); }
inline GxVector2 RotDroite(const GxVector2& v) { return GxVector2(v[1], -v[0]); }
inline GxVector2 QuarterTurn(GxVector2 v) { return GxVector2(-v[1], v[0]); }
// Each coordinate within the library zero, bounds included.
inline bool EqPts(const GxVector2& a, const GxVector2& b) {
  const double z = VorZero();
  return std::fabs(a[0] - b[0]) <= z && std::fabs(a[1] - b[1]) <= z;
}
inline bool Finite2(const GxVector2& a) { return std::isfinite(a[0]) && std::isfinite(a[1]); }

double SinPtDte(const GxVector2& v, const GxVector2& dir);
// P on the line AB: its foot on the line within the zero on both axes. The zone tests ask it
// several times per crossing tried: always inline (the compiler left a call to it in the walks'
// tests; inline, the same operations give the same bits, the build contracts no products).
__attribute__((always_inline)) inline bool SurDroite(GxVector2 A, GxVector2 B, GxVector2 P) {
  const GxVector2 d = B - A;
  const GxVector2 Q = A + d * (ProdScal(d, P - A) / ProdScal(d, d));
  const double z = VorZero();
  return std::fabs(Q[0] - P[0]) <= z && std::fabs(Q[1] - P[1]) <= z;
}
// 1 when P lies on the right of A -> B, -1 on the left, 0 on the line (SurDroite).
inline long CoteDroite(GxVector2 A, GxVector2 B, GxVector2 P) {
  if (SurDroite(A, B, P)) return 0;
  const GxVector2 u = P - A, w = B - A;
  const double c = u[0] * w[1] - u[1] * w[0];
  return c > 0 ? 1 : -1;
}
// CoteDroite(A, B, P) == 1 and CoteDroite(A, B, P) == -1: the line test (a division) is only
// asked where the sign of the cross product leaves the answer open.
inline bool EstADroite(GxVector2 A, GxVector2 B, GxVector2 P) {
  const GxVector2 u = P - A, w = B - A;
  return u[0] * w[1] - u[1] * w[0] > 0 && !SurDroite(A, B, P);
}
inline bool EstAGauche(GxVector2 A, GxVector2 B, GxVector2 P) {
  const GxVector2 u = P - A, w = B - A;
  return !(u[0] * w[1] - u[1] * w[0] > 0) && !SurDroite(A, B, P);
}
GxVector2 ProdVect2(const GxVector2& a, const GxVector2& b);
GxVector2 DirBissectrice(const GxVector2& a, const GxVector2& b);
double AngleVect2(const GxVector2& v);

GxVector2 GetBoxDiag2(const GxBBox2& b);
// Inline: the merge walks invert a frame at nearly every crossing they try.
inline double SensRepere(const GxMatrix3x3& m) { return m[0][0] * m[1][1] - m[1][0] * m[0][1] >= 0 ? 1.0 : -1.0; }
inline GxMatrix3x3 InverseRepere(const GxMatrix3x3& m) {
  const double c = m[0][0], s = m[1][0], tx = m[0][2], ty = m[1][2];
  if (SensRepere(m) == 1.0) return GxMatrix3x3(c, s, -(c * tx + s * ty), -s, c, -(c * ty - s * tx), 0, 0, 1);
  return GxMatrix3x3(c, s, -(c * tx + s * ty), s, -c, c * ty - s * tx, 0, 0, 1);
}
long IntersecDroites(const GxVector2* a1, const GxVector2* a2, const GxVector2* b1, const GxVector2* b2,
                     GxVector2* out);
// The same with the unit direction r of the first line, a1 to a2, given (a merge walk crosses one
// chain line with many).
long IntersecDroitesDir(const GxVector2* a1, const GxVector2* a2, const GxVector2& r, const GxVector2* b1,
                        const GxVector2* b2, GxVector2* out);
long IntersecBissDroites(double reach, const GxVector2* P1, const GxVector2* d1, const GxVector2* P2,
                         const GxVector2* d2, GxVector2* out);
int SolvePolynomial(int n, const double* c, double* roots);

// ------------------------------------------------------------------ contour access

inline GxVector2 VPos(const MxPstMesh::vertex* v) { return GxVector2(v->coo[0], v->coo[1]); }
// Position of end extr of e (false: first vertex, true: second).
inline GxVector2 EPos(const edge* e, bool extr) { return VPos(e->v[extr ? 1 : 0]); }
inline GxVector2 EVec(const edge* e) { return EPos(e, true) - EPos(e, false); }
// The construction puts its attribute at the head of each edge's ring: looked at first, always
// inline.
__attribute__((always_inline)) inline MxAlgVor::AttrEdgeVor* VorAttr(const edge* e) {
  const long id = MxAlgVor::AttrEdgeVor::GetClassId();
  MxAttribut* h = e->attr.GetHead();
  if (h && h->ObjClassId() == id) return static_cast<MxAlgVor::AttrEdgeVor*>(h);
  return static_cast<MxAlgVor::AttrEdgeVor*>(e->attr.GetAttr(id));
}
inline edge* NextIde(const edge* e) { return VorAttr(e)->nextIde; }
inline edge* PrevIde(const edge* e) { return VorAttr(e)->prevIde; }
// Whether f, which follows e in the walk, is e run backwards: the turn at the free end of an
// open contour, where the walk goes on along the contour's twins (a contour that touches
// itself like this is refused, so the turn is found nowhere else).
inline bool DemiTour(const edge* e, const edge* f) {
  return f && e->v[0]->coo[0] == f->v[1]->coo[0] && e->v[0]->coo[1] == f->v[1]->coo[1] &&
         e->v[1]->coo[0] == f->v[0]->coo[0] && e->v[1]->coo[1] == f->v[0]->coo[1];
}
// The corner darts as the construction walks them: round the doubled contour, through its free
// ends (the exported GetNextB, GetPrevB, FindNextB and FindPrevB stop there with MXVOR_FIN).
MxAlgVor::BrinVor* NextBTour(const MxAlgVor::BrinVor* d);
MxAlgVor::BrinVor* PrevBTour(const MxAlgVor::BrinVor* d);
MxAlgVor::BrinVor* FindNextBTour(edge* e, MxAlgVor::BrinVor* d);
MxAlgVor::BrinVor* FindPrevBTour(edge* e, MxAlgVor::BrinVor* d);

// A generator: contour edge, segment (true) or end point, and which end.
struct GenVor {
  edge* e = nullptr;
  bool isEdge = false;
  bool extr = false;
};
inline GenVor Gen1(const BrinVor* d) { return GenVor{d->GetI1(), d->IsEdge1(), d->GetExtr1()}; }

bool MemeGenerateur(edge* ea, bool isEdgeA, edge* eb, bool isEdgeB);
void GenDebutFace(const BrinVor* d, edge*& e, bool& isEdge, bool& extr);
void GenFinFace(const BrinVor* d, edge*& e, bool& isEdge, bool& extr);
void GenExtremesFace(const BrinVor* a, const BrinVor* b, edge*& e1, bool& isEdge1, bool& extr1, edge*& e2,
                     bool& isEdge2, bool& extr2);
GenVor GenDebut(const BrinVor* d);
GenVor GenFin(const BrinVor* d);
// Focus, directrix point and directrix vector of the point-segment pair (g1, g2).
void FoyerDirectriceDe(const GenVor& g1, const GenVor& g2, GxVector2& F, GxVector2& D0, GxVector2& Dd);
double DistSommet(BrinVor* d);

long ComparePtsBrinCode(BrinVor* C, GxVector2 a, GxVector2 b, long* code);
long ComparePtsBrin(BrinVor* C, GxVector2 a, GxVector2 b);

// One generator of a pocket's element list.
struct mxElemVor {
  edge* e = reinterpret_cast<edge*>(~uintptr_t(0));
  bool isEdge = false;
};
// A generator's edge that names one: neither null nor the none mark of mxElemVor.
inline bool VorEdgeNomme(const edge* e) { return e && e != reinterpret_cast<const edge*>(~uintptr_t(0)); }

// Pairs of contour elements set aside by the search of the nearest pocket.
struct mxPairesExclues {
  struct Hash {
    size_t operator()(const std::pair<MxPstMesh::ele*, MxPstMesh::ele*>& p) const {
      return std::hash<void*>()(p.first) * 31u ^ std::hash<void*>()(p.second);
    }
  };
  long nbPaires = 0;
  std::unordered_set<std::pair<MxPstMesh::ele*, MxPstMesh::ele*>, Hash> paires;
};
bool FiltrePaireAB(void* user, MxPstMesh* meshA, MxPstMesh::ele* a, MxPstMesh* meshB, MxPstMesh::ele* b);

// Boxes of pockets in a uniform grid: the search of a pocket's nearest pair asks which earlier
// pockets have boxes within a reach of its box, and how far the nearest ones are. Boxes much
// larger than a cell (a bounding contour) are kept aside and always looked at.
class mxGrilleBoites {
public:
  // The grid covers all the boxes; none is in it yet.
  void Init(const std::vector<GxBBox2>* boxes);
  void Insert(long i);
  long Count() const { return count; }
  // Squared gap between the boxes of pockets i and k (0 when they overlap).
  double Reach2(long i, long k) const;
  // The nth smallest reach (from 0) from box k to the boxes in the grid (at least nth + 1 of them).
  double NthReach2(long k, size_t nth);
  // The pockets in the grid within reach2 t2 of box k, in index order, and the smallest reach
  // above t2 (1.7e308 when none).
  void Within(long k, double t2, std::vector<long>& out, double& beyond);

private:
  long cellX(double x) const;
  long cellY(double y) const;
  // Calls fn(i) once per pocket in the grid ring r around box k (r = 0: the cells box k covers),
  // then returns false when ring r lies wholly outside the grid.
  template <class Fn> bool Ring(long k, long r, Fn&& fn);
  // Gathers into found the boxes ring after ring around box k until done(lim2) holds or the grid
  // is exhausted. The rings gathered around the same box since the last insertion are kept and
  // the gathering goes on from them (see Gather).
  template <class Done> void Gather(long k, Done&& done);
  long gatherK = -1, gatherRing = -1;
  bool gatherFull = false;
  const std::vector<GxBBox2>* boxes = nullptr;
  double x0 = 0, y0 = 0, size = 1;
  long nx = 1, ny = 1, count = 0;
  std::vector<std::vector<long>> cells;
  std::vector<long> large;
  std::vector<long> seen;
  long stamp = 0;
  std::vector<std::pair<double, long>> found;
};

// Start generators of runs remembered during one merge step: open addressing on the darts'
// addresses, emptied by starting a new generation (nothing allocated once the table has grown).
class mxMemoRuns {
public:
  // A copy, not a pointer into the table: Put may grow the table and move every slot.
  bool Find(const BrinVor* d, GenVor& g) const {
    if (slots.empty()) return false;
    for (size_t i = slot(d);; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.gen != gen) return false;
      if (s.d == d) {
        g = s.g;
        return true;
      }
    }
  }
  // d must not be in the table yet. g is taken by value, so that no reference into the slots can
  // reach a growth of the table.
  void Put(const BrinVor* d, GenVor g) {
    if (2 * (count + 1) > slots.size()) Grow();
    size_t i = slot(d);
    while (slots[i].gen == gen) i = (i + 1) & mask;
    slots[i] = Slot{d, gen, g};
    ++count;
  }
  void Clear() {
    count = 0;
    if (++gen == 0) {
      for (Slot& s : slots) s.gen = 0;
      gen = 1;
    }
  }

private:
  struct Slot {
    const BrinVor* d = nullptr;
    unsigned gen = 0;
    GenVor g;
  };
  size_t slot(const BrinVor* d) const {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(d)) * 0x9E3779B97F4A7C15ull) >> shift);
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots);
    const size_t n = old.empty() ? 256 : 2 * old.size();
    slots.assign(n, Slot());
    mask = n - 1;
    shift = 64;
    for (size_t m = n; m > 1; m >>= 1) --shift;
    const unsigned live = gen;
    gen = 1;
    count = 0;
    for (const Slot& s : old)
      if (s.gen == live) Put(s.d, s.g);
  }
  std::vector<Slot> slots;
  size_t mask = 0;
  unsigned shift = 64;
  unsigned gen = 1;
  size_t count = 0;
};

// ------------------------------------------------------------------ the diagram record

class mxDiagVor {
public:
  mxDiagVor(MxPstMesh** meshes, long n);
  ~mxDiagVor();
  mxDiagVor(const mxDiagVor&) = delete;
  mxDiagVor& operator=(const mxDiagVor&) = delete;

  MxPstMesh** pstMeshes;
  long nbPoches;
  edge** pocheIde;
  long* nbEdge;
  unsigned char* ferme;
  BrinVor** brinProcheA;
  BrinVor** brinProcheB;
  double* distProche;
  long pontEnAttente1 = 0;
  long pontEnAttente2 = 0;
  BrinVor* brinPont1 = nullptr;
  BrinVor* brinPont2 = nullptr;
  // The shared pocket box (freed with the record) and its diagonal: every contour edge's
  // attribute holds both, read here without the attribute lookups.
  GxBBox2* box = nullptr;
  double boxDiag = 1.7e308;
  // BoxGate of any dart of this diagram: the box widened by the library zero, set with the box
  // (open: no usable box, every point passes).
  bool DansBoite(const GxVector2& P) const {
    return gateOpen || (gateLo[0] <= P[0] && P[0] <= gateHi[0] && gateLo[1] <= P[1] && P[1] <= gateHi[1]);
  }
  bool gateOpen = true;
  double gateLo[2] = {0, 0}, gateHi[2] = {0, 0};
  // Set by any step that cannot go on; the construction then fails.
  bool echec = false;
  // Set during the first step of a merge that starts at a bridge: the bisector closing the start
  // cell on the earlier pockets' side is not crossed at the bridge point (see MarcheFusion).
  bool departPont = false;

  // Records: allocation and ownership.
  BrinVor* NewBrinPair(edge* e1, bool isEdge1, bool extr1, edge* e2, bool isEdge2, bool extr2);
  BrinVor* NewBrinPair(const GenVor& g1, const GenVor& g2) {
    return NewBrinPair(g1.e, g1.isEdge, g1.extr, g2.e, g2.isEdge, g2.extr);
  }
  mxSommetVor* NewSommet();
  // Takes a dart out of the map; it is freed with the diagram.
  void Retire(BrinVor* d);
  void LibereBrin(BrinVor* d);
  void DetacheBrin(BrinVor* d);
  void LibereTout();
  // After a failed construction and before the record goes: every dart and vertex record is
  // freed and no contour edge refers to a dart any more.
  void LibereEchec();
  void LibereDiag() { LibereEchec(); }
  long nbBrins = 0;
  long nbSommets = 0;

  // Insertion at the start vertex of N.
  void AddPrecFront(BrinVor* N, BrinVor* x);
  void AddPrecBack(BrinVor* N, BrinVor* x);
  void AddPrec(BrinVor* N, BrinVor** xs, long n);
  mxSommetVor* SommetDe(BrinVor* N);

  // Construction. The pockets after the bounding contour are joined in the order ordre (pocket
  // numbers, 0 first); the element walk of each closed pocket starts quart quarters of its
  // edges after its first edge (the order of the merges inside the pocket); echecOrdre tells
  // that a failure came from a merge, where another order may succeed.
  long ConstruitDiag(const char* name, MxPstMesh** contours, long n);
  std::vector<long> ordre;
  long quart = 0;
  bool echecOrdre = false;
  bool PrepareContour(MxPstMesh* mesh);
  bool EnregistrePoche(long i);
  // No two contour segments meet, except consecutive edges of one contour at their corner.
  bool ContoursDisjoint() const;
  bool SetPochesBox(long i);
  long GetElemsPoche(long i, mxElemVor* list, long* count);
  void RenommePoints(mxElemVor* list, long count);
  void CreeBissectricesInit(mxElemVor* list, long count);
  void FermeElems(mxElemVor* list, long* count, bool closed);
  BrinVor* NewBissectrice(edge* e1, bool isEdge1, edge* e2, bool isEdge2);
  void GetBrinsFusion(edge* ei, bool fi, edge* ej, bool fj, BrinVor*& C, BrinVor*& R, BrinVor*& L, long& kind);
  void FusionnePoche(mxElemVor* list, long count);
  void FusionneDiag(BrinVor* C, BrinVor* R, BrinVor* L, long kind);
  bool VerifPoches(long m);
  bool VerifPochesSansMarques(const std::vector<long>& poches, long m) const;
  std::vector<BrinVor*> marques;
  void PropageGenerateurs();

  // Pockets whose faces a merge across pockets has changed: only their faces need new labels
  // and a new check afterwards (the others are as the last check left them).
  // The list holds each touched pocket once, so that a join costs what it touched.
  std::vector<unsigned char> touched;
  // touched[i] of a pocket whose walk the relabelling after a join found sound (PropageGenerateurs).
  static constexpr unsigned char kBoucleSaine = 2;
  std::vector<long> touchedList;
  std::vector<std::pair<const MxPstMesh*, long>> pocketOf;
  // The entries of pocketOf for the meshes TouchEdge looked up lately, one slot per hash of the
  // mesh (emptied whenever pocketOf is filled): a join touches the frame, the new pocket and a
  // few neighbours again and again, more than two meshes in turn.
  struct TouchRange {
    const MxPstMesh* mesh = nullptr;
    size_t from = 0, to = 0;
  };
  static constexpr int kTouchSlotBits = 6;
  TouchRange touchSeen[1 << kTouchSlotBits];
  static size_t TouchSlot(const MxPstMesh* m) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(m)) * 0x9E3779B97F4A7C15ull) >> (64 - kTouchSlotBits));
  }
  const TouchRange& TouchLookup(const MxPstMesh* m);
  // Box of each pocket's contour (the joins' search of nearest pairs), and the grid of the boxes
  // of the pockets joined so far.
  std::vector<GxBBox2> boxes;
  mxGrilleBoites grille;
  // The nearest-pair search of the joins (PocheProche) and what it keeps from one query to the
  // next: its set-aside pairs (emptied at each query) and the lists of pockets within reach.
  MxAlgDistMin proche;
  mxPairesExclues procheExclues;
  std::vector<MxPstMesh*> procheMaillages;
  std::vector<long> procheDansPortee;
  // ---- the boxes of the pockets' contour vertices in 3D (each the union of the roots of its
  // mesh's vertex and edge trees), handed to the nearest-pair search with the pockets asked.
  std::vector<GxBBox3> boites3;
  std::vector<GxBBox3> procheBoites;
  bool procheInit = false;
  // Pockets whose nearest pair is known and that are not joined yet.
  std::vector<long> enAttente;
  bool suivi = false;
  void Touch(const BrinVor* d);
  void TouchEdge(const edge* e) {
    if (!VorEdgeNomme(e)) return;
    const MxPstMesh* m = e->GetOwner();
    const TouchRange& seen = touchSeen[TouchSlot(m)];
    const TouchRange& r = seen.mesh == m ? seen : TouchLookup(m);
    for (size_t k = r.from; k < r.to; ++k) TouchPoche(pocketOf[k].second);
  }
  void TouchPoche(long i) {
    if (touched[size_t(i)]) return;
    touched[size_t(i)] = 1;
    touchedList.push_back(i);
  }
  void ClearTouched() {
    for (long i : touchedList) touched[size_t(i)] = 0;
    touchedList.clear();
  }
  // The pockets a check or a relabelling visits, in index order: the touched ones while joins are
  // followed, all otherwise.
  void PochesSuivies(std::vector<long>& out) const;
  bool Suivie(long i) const { return !suivi || touched[size_t(i)]; }
  void CompleteDistances();
  long PocheProche(long k, GxVector2& P);
  void UnsetFlag(long pocket);
  void UnsetFlagArbre(BrinVor* d);
  void UnsetFlagAll();

  // Merge steps.
  long MarcheFusion(BrinVor* C, BrinVor* S, GxVector2& point, BrinVor*& crossed, long& code, StepFn step);
  // The crossing tests of MarcheFusion's walk by the kinds of the two darts (vormerge.cpp).
  static constexpr long kMemeBrin = -1;
  long CroiseDroites(BrinVor* C, BrinVor* S, const GxVector2& P1, const GxVector2& A1, const GxVector2& r1,
                     GxVector2& point, BrinVor*& crossed);
  long CroiseDroiteParabole(BrinVor* C, BrinVor* S, long code, GxVector2& point, BrinVor*& crossed);
  long CroiseParaboles(BrinVor* C, BrinVor* S, GxVector2& point, BrinVor*& crossed);
  void ClasseCandidats(BrinVor* C, BrinVor* S, long code, GxVector2* w, long count, long* flags);
  bool MemeBissectrice(const BrinVor* a, const BrinVor* b);
  BrinVor* MajTopoFusion(BrinVor* C, BrinVor** H, long count, long code, bool* flag, StepFn droite,
                         StepFn gauche);
  void RecolleFusion(BrinVor* C, BrinVor* D);
  void DeleteChain(BrinVor* d, StepFn step);
  BrinVor* PontFace(BrinVor* B);

  // Crossings.
  bool DansZonesBrins(BrinVor* a, BrinVor* b, GxVector2 p);
  bool DansZoneBrin(BrinVor* d, bool side, GxVector2 p);
  bool DansZoneGen(BrinVor* d, bool side, GxVector2 p);
  bool DansZoneBout(GxVector2 A, GxVector2 B, GxVector2 p, bool atEnd);
  long LineParabolaCrossing(GxVector2 X, GxVector2 Y, GxVector2 O, double p, GxVector2 P, GxVector2 Q,
                            GxVector2* out, long* count);
  // The frame of a parabolic dart (axes X along the directrix and Y towards the focus, origin at
  // the apex, p the distance from focus to directrix) with its matrix and the matrix's inverse.
  struct CadreVor {
    GxVector2 X, Y, O;
    double p = 0;
    GxMatrix3x3 M, W;
    bool ok = false;
  };
  void CadreDe(GxVector2 X, GxVector2 Y, GxVector2 O, double p, CadreVor& f);
  long LineParabolaCrossing(const CadreVor& f, GxVector2 P, GxVector2 Q, GxVector2* out, long* count);
  long StraightParabolicCrossing(BrinVor* A, BrinVor* B, GxVector2* out, long* count);
  long ParabolicCrossing(BrinVor* A, BrinVor* B, GxVector2* out, long* count);
  bool SameParabola(const BrinVor* A, const BrinVor* B);
  long OnLinePiece(BrinVor* d, GxVector2 Z);
  long OnParabolaPiece(BrinVor* d, GxVector2 Z);
  // Darts a merge walk can pass over without computing a crossing (see SansCroisement): what the
  // walk knows of its chain dart, set once per walk. Each exclusion is a set of points that the
  // tests of the chain dart refuse, the intersection of up to two half-planes
  // {q : (q - A).u > marge}, u of unit length.
  struct DemiPlanVor {
    double u0, u1, a0, a1, au;  // u, |u| on each axis, A.u
  };
  struct ExclusionVor {
    DemiPlanVor h[2];
    int n = 0;
  };
  struct SautChaine {
    bool ok = false;
    // excl[0, nZone): the outsides of the chain's generators' zones; then behind its start.
    long nZone = 0;
    ExclusionVor excl[9];
    long nExcl = 0;
    double marge = 0;
    bool parabolic = false;
    GxVector2 P1;
    // Where the candidates are computed: on a straight C's line (P1, unit normal n), on a
    // parabolic C's parabola (focus F, a point D of the directrix, unit normal N towards F).
    GxVector2 n;
    bool courbe = false;
    GxVector2 F, D, N;
    // A parabolic C's directrix: its edge generator.
    uintptr_t arete = 0;
  };
  void PrepareSaut(BrinVor* C, bool straight, SautChaine& s);
  // C's data, made when a walk first needs them and kept for both walks of one merge step.
  SautChaine sautC;
  const BrinVor* sautDe = nullptr;
  // boite: S's box when it is known (BoiteSaut), or null.
  struct PasMarche;
  bool SansCroisement(BrinVor* C, bool straightC, BrinVor* S, bool straightS, const PasMarche* boite = nullptr);
  // The box that holds every crossing the full test could accept on S (false: S has none, an
  // open piece or a straight piece too steep for its axis).
  bool BoiteSaut(BrinVor* S, bool straightS, GxVector2& lo, GxVector2& hi);

  // Runs of darts passed over whole. During a join across pockets, the walk on the side the
  // chain did not cross starts again from the same dart at the next pass, along the same darts
  // (that side of the map is not changed by a crossing on the other side): the darts met from
  // that start, their boxes and generators are kept, with the boxes of runs of them, and a run
  // whose box lies in one of the new chain dart's exclusions is passed over without walking it
  // (see BlocSansCroisement).
  struct PasMarche {
    BrinVor* d;
    uintptr_t arete;  // a parabolic dart's edge generator, 0 for a straight one
    GxVector2 lo, hi;
    bool boite, droit, coin;
  };
  // arete: the edge generator of every parabolic dart of the run when they share one (0 when
  // they do not; kSansParabole when the run has none).
  static constexpr uintptr_t kSansParabole = ~uintptr_t(0);
  struct BlocMarche {
    GxVector2 lo, hi;
    uintptr_t arete;
    bool ok, unDroit, unCoin;
  };
  static constexpr long kBlocMarche = 8, kSuperMarche = 64;
  struct MemoMarche {
    const BrinVor* start = nullptr;
    std::vector<PasMarche> pas;
    std::vector<BlocMarche> blocs, supers;
    BlocMarche bloc, super;  // the runs under way
    void Reset() {
      start = nullptr;
      pas.clear();
      blocs.clear();
      supers.clear();
    }
  };
  MemoMarche marcheD, marcheG;
  bool memoMarches = false;
  // A generator as MemeBissectrice and SameParabola compare them: an edge, or the vertex of a
  // point generator.
  uintptr_t IdGen(const edge* e, bool isEdge, bool extr) const {
    return isEdge ? reinterpret_cast<uintptr_t>(e) | 1u : reinterpret_cast<uintptr_t>(Sommet(e, extr));
  }
  // The edge generator of a parabolic dart (its directrix), 0 when it has none.
  static uintptr_t AreteDe(const BrinVor* d) {
    const edge* e = d->IsEdge1() ? d->GetI1() : d->IsEdge2() ? d->GetI2() : nullptr;
    return reinterpret_cast<uintptr_t>(e);
  }
  void AjoutePas(MemoMarche& m, BrinVor* d);
  bool BlocSansCroisement(BrinVor* C, bool straightC, const MemoMarche& m, long first, long n,
                          const BlocMarche& b, uintptr_t c1, uintptr_t c2);
  // The memo's steps of MarcheFusion's walk (vormerge.cpp).
  long BlocPasse(BrinVor* C, bool straightC, const MemoMarche& mm, long idx, uintptr_t c1, uintptr_t c2);
  void VerifiePas(BrinVor* S, const PasMarche& kept);
  BrinVor* PasSuivant(BrinVor* S, StepFn step, long idx, MemoMarche*& mm, MemoMarche*& differe, BrinVor** premiers,
                      long& nPremiers);
  long FiltreCandidats(BrinVor* A, BrinVor* B, GxVector2* out, long* count);
  bool FrameOf(BrinVor* B, GxVector2& X, GxVector2& Y, GxVector2& O, double& p);
  // The frame of B, remembered (as the focus and directrix are) for the chain dart, asked at
  // every step of a walk where the walked darts are straight, and for the last walked dart.
  const CadreVor& Cadre(BrinVor* B);

  // Focus and directrix of a parabolic dart. A merge walk reads them many times for the chain
  // dart and for each walked dart while the map does not change: they are remembered for the
  // chain dart and the last other dart during one walk.
  void FoyerDirectrice(const BrinVor* d, GxVector2& F, GxVector2& D, GxVector2& U);
  struct MemoFD {
    const BrinVor* d = nullptr;
    GxVector2 F, D, U;
  };
  MemoFD memoC, memoS;
  bool memoOn = false;
  // Direction of a straight dart (GetVectDir), remembered in the same way: the chain dart's is
  // asked at every step of a walk, a walked dart's by its crossing and by its piece test.
  GxVector2 VectDir(const BrinVor* d) {
    if (memoOn) {
      const MemoDir& m = d == memoChaine ? dirC : dirS;
      if (m.d == d) return m.v;
    }
    return VectDirVue(d);
  }
  struct MemoDir {
    const BrinVor* d = nullptr;
    GxVector2 v;
  };
  MemoDir dirC, dirS;
  // VectDir when the direction is not remembered.
  GxVector2 VectDirVue(const BrinVor* d);
  struct MemoCadre {
    const BrinVor* d = nullptr;
    CadreVor f;
  };
  MemoCadre cadreC, cadreS;
  // The chain dart of the walks under way: its direction and frame take the first slots.
  const BrinVor* memoChaine = nullptr;
  // The generator at the start of the run of a dart is that of the dart before it, unless the
  // dart starts the run. While the map does not change (both walks of one merge step), the
  // generator found for a run is remembered for every dart walked back through, so a run is
  // walked back once per step however many of its darts the walks ask for.
  GenVor GenDebutW(const BrinVor* d);
  mxMemoRuns runMemo;
  std::vector<const BrinVor*> runPath;
  int memoDepth = 0;

  // ---- flat corners of the zone tests
  // CoinPlat of an edge's corner with its contour neighbour v before it (v == PrevIde(e)) or,
  // apres, after it (v == NextIde(e)), found once per construction and neighbour and kept in the
  // edge's attribute: the zone tests and the walks' exclusions ask it again and again of the same
  // edges, and the answer depends only on the four corner positions and the zero. The positions
  // do not move during a construction; marqueCoins tells this record's answers from those a
  // former construction left in the attributes, and an answer found with another zero is found
  // again.
  bool CoinPlatBout(const edge* e, const edge* v, bool apres);
  unsigned marqueCoins = NouvelleMarqueCoins();
  static unsigned NouvelleMarqueCoins();


  // Open contours inside a pocket (a centre line, an unclosed curve) have material on both
  // sides. The pocket's walk goes along the caller's edges and comes back along reverse twins,
  // edges of a private mesh at the same places: a closed loop of no width whose far ends are
  // corners of a full turn, each with its point cell (bounded by the normals of the end edge).
  // Every step then reads the side of an element from its edge's direction, as for a closed
  // contour; only the bridges, whose nearest pair names the caller's edges, pick the side.
  bool DoubleContour(long i);
  bool BoutsDansZone();
  // Whether pocket i is an open contour, built doubled (the accessors answer for the contour
  // as given: open, with its own edges).
  bool Double(long i) const {
    for (long k : twinPoche)
      if (k == i) return true;
    return false;
  }
  // The twin of an edge of a doubled contour (both ways), null for other edges.
  edge* Jumeau(const edge* e) const {
    if (jumeaux.empty()) return nullptr;
    auto it = jumeaux.find(e);
    return it == jumeaux.end() ? nullptr : it->second;
  }
  // The caller's contour mesh of an edge (that of its original for a twin).
  const MxPstMesh* ContourOf(const edge* e) const {
    const MxPstMesh* m = e->GetOwner();
    if (twinOf.empty()) return m;
    auto it = twinOf.find(m);
    return it == twinOf.end() ? m : it->second;
  }
  // The point at end extr of e. The twins' copies of the far ends are the caller's end points:
  // a free end is one point generator, whichever of its two edges names it.
  const MxPstMesh::vertex* Sommet(const edge* e, bool extr) const {
    const MxPstMesh::vertex* v = e->v[extr ? 1 : 0];
    if (bouts.empty()) return v;
    auto it = bouts.find(v);
    return it == bouts.end() ? v : it->second;
  }
  std::unordered_map<const MxPstMesh::vertex*, const MxPstMesh::vertex*> bouts;
  std::unordered_map<const edge*, edge*> jumeaux;
  std::unordered_map<const MxPstMesh*, const MxPstMesh*> twinOf;
  // The private meshes of the twins, freed with the record.
  std::vector<MxPstMesh*> twinMeshes;
  std::vector<long> twinPoche;

  // Bridges.
  BrinVor* GetBrinSol(MxAlgDistMin::Sol& sol, bool& flag, long side);
  void GetBrinsSol(MxAlgDistMin::Sol& sol, BrinVor*& dA, bool& fA, BrinVor*& dB, bool& fB);
  GxVector2 GetPtPont(BrinVor* dA, BrinVor* dB, long k);
  void AddBrinPont(long k, const GxVector2& p, BrinVor*& q, BrinVor*& r, BrinVor*& s);

  // Clearance minima.
  double GetMinPt(BrinVor* d, GxVector2& m);

  // Debug drawing.
  void DessineArbre(FILE* f, BrinVor* d);

  // Upper bound of the steps of one walk: more means the map is not consistent.
  long WalkBound() const { return 4 * nbBrins + 64; }

private:
  // Records come from blocks and are never freed one by one (a dart taken out of the map is
  // retired): the blocks go with the diagram.
  template <class T> class Pool {
  public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { Clear(); }
    void* Take() {
      if (used == kBlock || blocks.empty()) {
        blocks.push_back(static_cast<T*>(::operator new(sizeof(T) * kBlock, kAlign)));
        used = 0;
      }
      return blocks.back() + used++;
    }
    // Each object taken, in the order of the blocks: every slot taken holds one until Clear.
    template <class Fn> void ForEach(Fn&& fn) {
      for (size_t b = 0; b < blocks.size(); ++b) {
        T* block = blocks[b];
        const size_t n = b + 1 == blocks.size() ? used : kBlock;
        for (size_t k = 0; k < n; ++k) fn(block + k);
      }
    }
    // The objects must have been destroyed.
    void Clear() {
      for (T* b : blocks) ::operator delete(b, kAlign);
      blocks.clear();
      used = 0;
    }

  private:
    static constexpr size_t kBlock = 1024;
    // Blocks start on a cache line.
    static constexpr std::align_val_t kAlign{64};
    std::vector<T*> blocks;
    size_t used = 0;
  };
  Pool<BrinVor> brinPool;
  Pool<mxSommetVor> sommetPool;
  static void pushFront(BrinVor*& head, BrinVor* d);
  static void unlinkFrom(BrinVor*& head, BrinVor* d);
  BrinVor* live = nullptr;
  BrinVor* retiredList = nullptr;
};

// Darts passed over by the merge walks (SansCroisement) and, when verif is set, the full test
// run on each of them anyway: refutes counts those whose crossing the full test accepted (the
// construction then goes on with the full test's answer). Also the walks and the darts they
// visited. Per thread, for the tests and the benchmark; nobody resets them but their readers.
struct VorSauts {
  bool verif = false;
  long sautes = 0, refutes = 0;
  long marches = 0, visites = 0;
  // Darts of those passed over in whole runs (BlocSansCroisement), and the runs.
  long enBloc = 0, blocs = 0;
  // Pockets whose check after a join the relabelling's walk answered (PropageGenerateurs); with
  // verif set they are walked anyway, and one whose walk fails counts among refutes.
  long boucles = 0;
};
extern thread_local constinit VorSauts gVorSauts __attribute__((tls_model("initial-exec")));

// Pocket-box gate: true when P lies in the box (with the zero margin) or the box is unusable.
bool BoxGate(const BrinVor* d, const GxVector2& P);
bool IsSommetMin(BrinVor* d);

// ------------------------------------------------------------------ join orders (vorbuild.cpp)

// With many holes a construction first joins them in spread orders (shuffled rounds along a
// Hilbert curve), then, should those fail, in the index orders. Set, the constructions of this
// thread try the index orders only, as a region with few holes always does (for the tests that
// compare both, and those written for a given order of joins).
extern thread_local constinit bool gVorOrdresIndex;
