// Voronoi diagram (medial axis) of polygonal pockets.
//
// Each pocket is bounded by one contour, given as an edge mesh whose edges follow one another
// (edge neighbourhoods), the pocket's region on the right of every edge. The diagram is a
// combinatorial map of darts (BrinVor): every bisector is a pair of darts, one per side; a dart
// knows the contour element on its side (its generator: an open segment or a corner point), its
// start vertex (mxSommetVor: position and clearance), its opposite (Alpha) and the next dart of
// the walk around its pocket (Phi). Every contour edge carries an AttrEdgeVor that ties the
// contour to the diagram.
//
// The diagram belongs to the MxAlgVor object: Compute builds it, Delete frees it and removes the
// edge attributes. The object is never copied. The contour meshes belong to the caller and must
// stay alive from Compute to Delete; Compute may remove zero-length edges from them.
//
// Threads: one call at a time per diagram.
#pragma once

#include <cstdint>
#include <cstdio>

#include "mxpstmesh.h"

struct mxSommetVor;
class mxDiagVor;

// The Sigma orbits are small; the bound of the walks round one only keeps a damaged map from
// hanging the caller.
inline constexpr long kVorOrbitBound = 1L << 24;

class MxAlgVor {
public:
  class BrinVor;
  // Visitor of the traversals: (user, dart, continuing). continuing is false when the dart begins
  // a new path, true when the path goes on along the dart's bisector.
  typedef bool (*VisitFn)(void* user, BrinVor* d, bool continuing);

  class BrinVor {
  public:
    typedef bool (*Pred)(const BrinVor* d, void* user);

    BrinVor* Phi() const { return phi; }
    BrinVor*& Phi() { return phi; }
    BrinVor* Alpha() const { return alpha; }
    BrinVor*& Alpha() { return alpha; }
    BrinVor* Sigma() const { return alpha->phi; }
    BrinVor*& Sigma() { return alpha->phi; }

    MxPstMesh::edge* GetI1() const { return i1; }
    bool IsEdge1() const { return isEdge1; }
    bool GetExtr1() const { return extr1; }
    MxPstMesh::edge* GetI2() const { return alpha->i1; }
    bool IsEdge2() const { return alpha->isEdge1; }
    bool GetExtr2() const { return alpha->extr1; }

    unsigned char GetFlag() const { return flag; }
    void SetFlag(unsigned char f) { flag = f; }

    MxCtrAttribut& GetCtrAttribut() { return ctrAttribut; }
    MxAttribut* GetAttr(long classId) const { return ctrAttribut.GetAttr(classId); }
    void AddAttr(MxAttribut* a, bool asHead) { ctrAttribut.AddAttr(a, asHead); }
    MxCtrAttribut& GetSommetCtrAttribut();
    MxAttribut* GetSommetAttr(long classId) const;
    void AddSommetAttr(MxAttribut* a, bool asHead);

    double GetD1() const;
    double GetD2() const { return alpha->GetD1(); }
    GxVector2 GetPoint1() const;

    bool Last() const { return phi == alpha; }
    bool LastBord() const { return Last() && GetD2() == 0.0; }

    BrinVor* GetPrevB() const;
    BrinVor* GetNextB() const;
    // The dart before this one round its start vertex. Inline: the walks back along a run ask it
    // at every dart.
    BrinVor* GetPrec() const {
      const BrinVor* x = this;
      for (long k = 0; x->Sigma() != this && k < kVorOrbitBound; ++k) x = x->Sigma();
      return x->alpha;
    }
    BrinVor* GetPrecAlpha() const;

    bool ADroite(const BrinVor* x) const;
    bool AGauche(const BrinVor* x) const;
    void FlagSigmaStar(bool withAlpha);
    bool SigmaStar(Pred pred, void* user) const;

    // Equal links, generators and start clearance.
    bool operator==(const BrinVor& o) const;

    // Geometry of the bisector.
    // Two generators of one kind or of one edge make a straight bisector: answered inline, the
    // walks ask it of every dart they meet.
    bool IsDroite() const { return isEdge1 == alpha->isEdge1 || i1 == alpha->i1 || IsDroitePointSegment(); }
    bool IsDroitePointSegment() const;
    GxVector2 GetPtContour(bool first) const;
    GxVector2 GetSegContour(bool first, GxVector2& start) const;
    void GetFoyerDirectrice(GxVector2& F, GxVector2& D0, GxVector2& Dd) const;
    long GetCoteAxe(const GxVector2& P, const GxVector2& A, const GxVector2& B) const;
    GxVector2 GetAxe(const GxVector2& P, const GxVector2& A, const GxVector2& B) const;
    void GetVectDir(GxVector2& dir) const;
    GxVector2 GetVectDir() const {
      GxVector2 d;
      GetVectDir(d);
      return d;
    }

    // Parametrisation of the dart's piece, t from 0 (start vertex) to 1 (far vertex).
    void GetEquation(GxVector2* out, long& n) const;
    GxVector2 XYt(double t) const;
    GxVector2 XYtV(double t) const;
    long ParaPrec(double tol, long n) const;
    double GetPtParam(const GxVector2& P, double tol) const;

    // Library-internal from here on (the construction, release and refinement of the diagram).
    void SetI(MxPstMesh::edge* e, bool isEdge, bool extr) {
      i1 = e;
      isEdge1 = isEdge;
      extr1 = extr;
    }
    void SetExtr1(bool x) { extr1 = x; }
    void SetExtr2(bool x) { alpha->extr1 = x; }
    void SetD1(double d);
    void SetPoint1(const GxVector2& p);
    mxSommetVor* GetSommet() const { return sommet; }
    void SetSommet(mxSommetVor* s) { sommet = s; }
    void SetAllI1(MxPstMesh::edge* e, bool isEdge, bool extr);
    void SetAllI2(MxPstMesh::edge* e, bool isEdge, bool extr);
    void GetEquationV(GxVector2* out, long& n) const;
    void GetEquationC(GxVector2* out, long& n) const;

  private:
    friend class mxDiagVor;
    friend class MxAlgVor;
    BrinVor();
    ~BrinVor() = default;
    BrinVor(const BrinVor&) = delete;
    BrinVor& operator=(const BrinVor&) = delete;

    // The links and generator the walks read first, the small fields together: a dart fills
    // 64 bytes, one cache line of its block.
    BrinVor* alpha;
    BrinVor* phi;
    MxPstMesh::edge* i1;
    mxSommetVor* sommet;
    bool isEdge1;
    bool extr1;
    unsigned char flag;
    bool retired;
    MxCtrAttribut ctrAttribut;
    // Ownership list of the diagram (live darts, then retired ones).
    BrinVor* regNext;
    BrinVor* regPrev;
  };

  // Ties a contour edge to the diagram.
  class AttrEdgeVor : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    AttrEdgeVor() = default;
    AttrEdgeVor(const AttrEdgeVor&) = default;
    AttrEdgeVor& operator=(const AttrEdgeVor&) = default;

    BrinVor* GetB1() const { return b1; }
    BrinVor* GetB2() const { return b2; }
    BrinVor* GetB(long k) const { return k == 0 ? b1 : b2; }
    void SetB1(BrinVor* d) { b1 = d; }
    void SetB2(BrinVor* d) { b2 = d; }
    GxBBox2* GetPstMeshBox() const { return pstMeshBox; }
    void SetPstMeshBox(GxBBox2* b) { pstMeshBox = b; }
    double GetPstMeshBoxDiag() const { return pstMeshBoxDiag; }
    void SetPstMeshBoxDiag(double d) { pstMeshBoxDiag = d; }
    // Contour neighbours of e read from its edge neighbourhood; null at a free end.
    MxPstMesh::edge* GetPrevIde(MxPstMesh::edge* e) const;
    MxPstMesh::edge* GetNextIde(MxPstMesh::edge* e) const;

    GxBBox2* pstMeshBox = nullptr;
    double pstMeshBoxDiag = 1.7e308;
    BrinVor* b1 = nullptr;
    BrinVor* b2 = nullptr;
    // Contour neighbours, recorded when the pocket is registered.
    MxPstMesh::edge* prevIde = nullptr;
    MxPstMesh::edge* nextIde = nullptr;

    // ---- flat corners at the edge's ends, kept during one construction
    // Whether the corner with prevIde (avant) and with nextIde (apres) is flat within the zero,
    // for the construction marked marqueCoins, the zero zeroCoins and the neighbour it was found
    // with (see mxDiagVor::CoinPlatBout).
    unsigned marqueCoins = 0;
    double zeroCoins = 0;
    bool coinAvant = false, coinApres = false;
    const MxPstMesh::edge* coinAvantDe = nullptr;
    const MxPstMesh::edge* coinApresDe = nullptr;
  };

  MxAlgVor() = default;
  ~MxAlgVor();
  MxAlgVor(const MxAlgVor&) = delete;
  MxAlgVor& operator=(const MxAlgVor&) = delete;

  // 1 on success. 0, with nothing kept, for contours that cross or touch (themselves or each
  // other), pockets that touch, and an open contour as pocket 0. An open contour inside the
  // pocket gets both sides: its walk runs along its edges and back along private reverse twins.
  // The accessors answer for it as given: not closed, its own edge count, no corner dart past
  // its free ends; the traversals and AddMinPt refuse such a diagram.
  long Compute(const char* name, MxPstMesh** contours, long n);
  void Delete(MxPstMesh** contours, long n);
  bool HasDiagram() const { return diag != nullptr; }

  long GetNbPoches() const;
  MxPstMesh& GetPstMesh(long i) const;
  MxPstMesh::edge* GetPocheIde(long i) const;
  long GetNbEdge(long i) const;
  long GetFerme(long i) const;

  void UnsetFlagAll();
  void UnsetFlag();
  void UnsetFlagArbre(BrinVor* d);
  // Splits every bisector at its interior clearance minimum. Edges of constant clearance (a
  // channel between parallel segments) are halved once more on each call.
  void AddMinPt();
  void mxAfficheVorMD(const char* path);

  // Darts and vertex records the diagram holds (for checks and tests).
  long GetNbBrins() const;
  long GetNbSommets() const;

private:
  friend class MxAlgVorAlgoParcours;
  bool ParcoursPseudoFaces(MxAlgVor& vor, VisitFn fn, void* user);
  mxDiagVor* diag = nullptr;
};

// Marks the end of an open contour where a dart is expected.
#define MXVOR_FIN (reinterpret_cast<MxAlgVor::BrinVor*>(~uintptr_t(0)))

// Start vertex of darts: position and clearance (1.7e308 while unknown). 32 bytes, two to a cache
// line: the walks read a vertex record at nearly every dart. The records belong to the diagram's
// pool (released with it), so they need no list of their own.
struct mxSommetVor {
  GxVector2 point{1.7e308, 1.7e308};
  double dist = 1.7e308;
  MxCtrAttribut ctrAttribut;
};

// Read at every step of the construction's walks: inline.
inline double MxAlgVor::BrinVor::GetD1() const { return sommet ? sommet->dist : 1.7e308; }
inline GxVector2 MxAlgVor::BrinVor::GetPoint1() const { return sommet ? sommet->point : GxVector2(1.7e308, 1.7e308); }
inline void MxAlgVor::BrinVor::SetD1(double d) { sommet->dist = d; }
inline void MxAlgVor::BrinVor::SetPoint1(const GxVector2& p) { sommet->point = p; }

// Walks of a finished diagram. Keeps no state between calls.
class MxAlgVorAlgoParcours {
public:
  bool ParcoursFaces(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user);
  bool ParcoursPseudoFaces(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user);
  bool ParcoursPseudoFacesSansFlag(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user);
  void ParcoursPseudoRecursif(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user);
  void ParcoursInterPoche(MxAlgVor& vor, MxAlgVor::VisitFn fn, void* user);
};

MxAlgVor::BrinVor* AvanceGauche(MxAlgVor::BrinVor* d);
MxAlgVor::BrinVor* AvanceDroite(MxAlgVor::BrinVor* d);
MxAlgVor::BrinVor* FindNextB(MxPstMesh::edge* e, MxAlgVor::BrinVor* d);
MxAlgVor::BrinVor* FindPrevB(MxPstMesh::edge* e, MxAlgVor::BrinVor* d);
GxBBox2* GetPstMeshBox(const MxAlgVor::BrinVor* d);
double GetPstMeshBoxDiag(const MxAlgVor::BrinVor* d);

// Distance of v from the line through the origin along dir.
double DistPtDte(const GxVector2& v, const GxVector2& dir);
// True for the none point (1.7e308, 1.7e308). Inline: the walks ask it of every vertex they read.
inline bool IsInfini(GxVector2 v) { return v[0] == 1.7e308 && v[1] == 1.7e308; }

// Test kit: G-code output callbacks (ctx is a FILE*), contour writer and pocket test file reader.
void SMOOTHRA_Move3D(const void* ctx, double x, double y, double z);
void SMOOTHRA_LineTo3D(const void* ctx, double x, double y, double z);
void SMOOTHRA_Move(const void* ctx, double x, double y);
void SMOOTHRA_LineTo(const void* ctx, double x, double y);
void SMOOTHRA_PutH(const void* ctx, double x, double y, double i, double j);
void SMOOTHRA_PutT(const void* ctx, double x, double y, double i, double j);
void Mxsauve_AllGcode_TestNext(const char* path, MxPstMesh** meshes, long n, long index);
// On entry n is the number of slots in meshes; on return the number of contour meshes made
// (unchanged when the file cannot be opened). Blocks beyond the slots are not read.
void Scharge_SuperPTM(const char* path, MxPstMesh** meshes, long& n);
