// The pooled triangle mesh of the mesh library: vertices, edges (segments between two vertices)
// and faces (triangles on three vertices), each kind held in a collection of its own whose
// records come from blocks, never one by one. Collections iterate newest first; that order is
// part of the results of every algorithm of the library.
//
// A mesh is made and freed only through CreateMesh/DestroyMesh and is never copied: copies are
// made element by element (MxAlgClone).
#pragma once

#include <cstdint>

#include "mxattribut.h"
#include "mxgx.h"

class mxCache;

class MxPstMesh {
public:
  // Bit set of element kinds.
  enum TypeEle : int { eNone = 0, eVertex = 1, eEdge = 2, eFace = 4, eAll = 7, eFree = 8 };

  struct ele {
    // The kind of the record (8 for a record on the free list).
    TypeEle GetType() const { return TypeEle(kind); }
    TypeEle GetTypeEle() const { return TypeEle(kind); }
    MxPstMesh* GetOwner() const { return owner; }
    MxCtrAttribut& Attributes() { return attr; }

    uint8_t kind;
    ele* next;
    ele* prev;
    MxPstMesh* owner;
    MxCtrAttribut attr;

  protected:
    explicit ele(uint8_t k) : kind(k), next(nullptr), prev(nullptr), owner(nullptr) {}
    ~ele() = default;
    friend class MxPstMesh;
    template <class T> friend class MxCol;
  };
  struct vertex : ele {
    vertex() : ele(eVertex), coo(0, 0, 0), use(0) {}
    GxVector3 coo;
    int32_t use;
  };
  struct edge : ele {
    edge() : ele(eEdge), v{nullptr, nullptr}, grp(0) {}
    vertex* v[2];
    int32_t grp;
  };
  struct face : ele {
    face() : ele(eFace), v{nullptr, nullptr, nullptr}, grp(0) {}
    vertex* v[3];
    int32_t grp;
  };

  // Iterator over one collection: holds the current record, steps to the next older one.
  template <class T> class iter {
  public:
    explicit iter(T* p = nullptr) : cur(p) {}
    bool End() const { return cur == nullptr; }
    T* Get() const { return cur; }
    T* operator*() const { return cur; }
    iter& operator++() {
      cur = static_cast<T*>(cur->next);
      return *this;
    }

  private:
    T* cur;
  };
  using VertexIter = iter<vertex>;
  using EdgeIter = iter<edge>;
  using FaceIter = iter<face>;

  // One pool of records of a kind: blocks whose budget doubles from 512 bytes to 64 KiB (and
  // the blocks of Reserve). Records are handed out from the free list first, then in address
  // order from the unused rest of the newest block [bumpNext, bumpEnd).
  struct Col {
    long count = 0;
    ele* freeList = nullptr;
    ele* liveList = nullptr;
    long initialBudget = 512;
    long maxBudget = 65536;
    long curBudget = 256;
    void* blocks = nullptr;
    char* bumpNext = nullptr;
    char* bumpEnd = nullptr;
  };

  static MxPstMesh* CreateMesh();
  static void DestroyMesh(MxPstMesh* mesh);

  MxPstMesh(const MxPstMesh&) = delete;
  MxPstMesh& operator=(const MxPstMesh&) = delete;

  vertex* AddVertex(const GxVector3& p);
  edge* AddEdge(vertex* const v[2], long grp);
  face* AddFace(vertex* const v[3], long grp);
  bool RemoveFace(face* f);
  bool RemoveEdge(edge* e);
  bool RemoveVertex(vertex* v);
  void RemoveAll();
  // Capacity hint for large fills (readers that know their element counts): room for that many
  // more records of each kind in one block per kind, so that filling does not allocate block by
  // block. No effect on results (the order of the collections, the reuse of removed records).
  void Reserve(long vertices, long edges, long faces);

  long GetNbVertex() const { return vertices.count; }
  long GetNbEdge() const { return edges.count; }
  long GetNbFace() const { return faces.count; }
  VertexIter GetIterVertex() const { return VertexIter(static_cast<vertex*>(vertices.liveList)); }
  EdgeIter GetIterEdge() const { return EdgeIter(static_cast<edge*>(edges.liveList)); }
  FaceIter GetIterFace() const { return FaceIter(static_cast<face*>(faces.liveList)); }

  MxAttribut* GetEleAttr(ele* e, long classId) const { return e->attr.GetAttr(classId); }
  void AddEleAttr(ele* e, MxAttribut* a, bool first) {
    if (a) e->attr.AddAttr(a, first);
  }
  void RemoveEleAttr(ele* e, MxAttribut* a) {
    if (a) e->attr.RemoveAttr(a);
  }
  void RemoveEleAllAttr(ele* e) { e->attr.RemoveAllAttr(); }
  MxAttribut* GetMeshAttr(long classId) const { return meshAttr.GetAttr(classId); }
  void AddMeshAttr(MxAttribut* a, bool first) { meshAttr.AddAttr(a, first); }
  void RemoveMeshAttr(MxAttribut* a) { meshAttr.RemoveAttr(a); }
  void RemoveMeshAllAttr() { meshAttr.RemoveAllAttr(); }

  void GetVertexCoo(const vertex* v, GxVector3& p) const { p = v->coo; }
  void GetVertexCoo(const vertex* v, GxVector2& p) const { p = GxVector2(v->coo[0], v->coo[1]); }
  void SetVertexCoo(vertex* v, const GxVector3& p) {
    modify();
    v->coo = p;
  }
  void GetEdgeVertex(const edge* e, vertex* out[2]) const {
    out[0] = e->v[0];
    out[1] = e->v[1];
  }
  long GetEdgeGrp(const edge* e) const { return e->grp; }
  void SetEdgeGrp(edge* e, long grp) {
    modify();
    e->grp = int32_t(grp);
  }
  void SwapEdge(edge* e) {
    modify();
    vertex* t = e->v[0];
    e->v[0] = e->v[1];
    e->v[1] = t;
  }
  void GetFaceVertex(const face* f, vertex* out[3]) const {
    out[0] = f->v[0];
    out[1] = f->v[1];
    out[2] = f->v[2];
  }
  long GetFaceGrp(const face* f) const { return f->grp; }
  void SetFaceGrp(face* f, long grp) {
    modify();
    f->grp = int32_t(grp);
  }
  void SwapFace(face* f) {
    modify();
    vertex* t = f->v[0];
    f->v[0] = f->v[1];
    f->v[1] = t;
  }

  double GetTolerance() const { return tolerance; }
  void SetTolerance(double t) { tolerance = t; }

  // The bounding-volume cache, built on first request; null while the cache is not active.
  mxCache* GetCache() const;
  void InvalidCache() const;
  void ActivateCache(bool on);
  bool IsCacheActive() const { return cacheActive; }

  // Budget in bytes of the last block of a collection (1 vertices, 2 edges, 4 faces).
  long GetBlockBudget(TypeEle kind) const;

  // Exchanges every element (with its attributes) with another mesh; the meshes' own attribute
  // rings, tolerances and cache flags stay. Used to commit a mesh built aside in one step.
  void SwapElements(MxPstMesh& other);

protected:
  MxPstMesh();
  ~MxPstMesh();
  void modify() {
    if (cache) InvalidCache();
  }
  void checkV(const vertex*) const {}
  void checkE(const edge*) const {}
  void checkF(const face*) const {}
  void checkEle(const ele*) const {}

private:
  friend class mxCache;
  friend class MxCacheMgr;
  template <class T> T* take(Col& c);
  template <class T> void newBlock(Col& c, long records, bool large);
  void give(Col& c, ele* r);
  template <class T> void clearCol(Col& c);

  MxCtrAttribut meshAttr;
  Col vertices;
  Col edges;
  Col faces;
  mutable mxCache* cache;
  bool cacheActive;
  double tolerance;
};
