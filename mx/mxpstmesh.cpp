#include "mxpstmesh.h"

#include <new>
#include <utility>

#include "mxcache.h"

namespace {
// Shape of a record on the free list: the kind part is gone, the record reports 8.
struct FreeRec : MxPstMesh::ele {
  FreeRec() : ele(MxPstMesh::eFree) {}
};
constexpr long kBlockHeader = 8;
}  // namespace

MxPstMesh::MxPstMesh() : cache(nullptr), cacheActive(true), tolerance(0.0) {}

MxPstMesh::~MxPstMesh() {
  RemoveAll();
  InvalidCache();
  meshAttr.RemoveAllAttr();
}

MxPstMesh* MxPstMesh::CreateMesh() { return new (std::nothrow) MxPstMesh(); }

void MxPstMesh::DestroyMesh(MxPstMesh* mesh) { delete mesh; }

template <class T> T* MxPstMesh::take(Col& c) {
  if (!c.freeList) {
    c.curBudget = c.curBudget * 2 < c.maxBudget ? c.curBudget * 2 : c.maxBudget;
    long n = (c.curBudget - kBlockHeader) / long(sizeof(T));
    if (n < 1) n = 1;
    char* block = static_cast<char*>(::operator new(size_t(kBlockHeader + n * long(sizeof(T)))));
    *reinterpret_cast<void**>(block) = c.blocks;
    c.blocks = block;
    // Chain the block's records into the free list, the first record at the head.
    ele* after = nullptr;
    for (long i = n - 1; i >= 0; --i) {
      FreeRec* r = new (block + kBlockHeader + i * long(sizeof(T))) FreeRec();
      r->next = after;
      if (after) after->prev = r;
      after = r;
    }
    c.freeList = after;
  }
  ele* r = c.freeList;
  c.freeList = r->next;
  if (c.freeList) c.freeList->prev = nullptr;
  static_cast<FreeRec*>(r)->~FreeRec();
  T* t = new (r) T();
  t->next = c.liveList;
  t->prev = nullptr;
  if (c.liveList) c.liveList->prev = t;
  c.liveList = t;
  ++c.count;
  t->owner = this;
  return t;
}

void MxPstMesh::give(Col& c, ele* r) {
  if (r->prev)
    r->prev->next = r->next;
  else
    c.liveList = r->next;
  if (r->next) r->next->prev = r->prev;
  switch (r->kind) {
    case eVertex: static_cast<vertex*>(r)->~vertex(); break;
    case eEdge: static_cast<edge*>(r)->~edge(); break;
    default: static_cast<face*>(r)->~face(); break;
  }
  FreeRec* f = new (r) FreeRec();
  f->next = c.freeList;
  if (c.freeList) c.freeList->prev = f;
  c.freeList = f;
  --c.count;
}

template <class T> void MxPstMesh::clearCol(Col& c) {
  for (ele* r = c.liveList; r;) {
    ele* n = r->next;
    static_cast<T*>(r)->~T();
    r = n;
  }
  for (ele* r = c.freeList; r;) {
    ele* n = r->next;
    static_cast<FreeRec*>(r)->~FreeRec();
    r = n;
  }
  for (void* b = c.blocks; b;) {
    void* n = *static_cast<void**>(b);
    ::operator delete(b);
    b = n;
  }
  c.blocks = nullptr;
  c.freeList = c.liveList = nullptr;
  c.count = 0;
  c.curBudget = c.initialBudget / 2;
}

MxPstMesh::vertex* MxPstMesh::AddVertex(const GxVector3& p) {
  modify();
  vertex* v = take<vertex>(vertices);
  v->coo = p;
  v->use = 0;
  return v;
}

MxPstMesh::edge* MxPstMesh::AddEdge(vertex* const v[2], long grp) {
  modify();
  edge* e = take<edge>(edges);
  e->v[0] = v[0];
  e->v[1] = v[1];
  e->grp = int32_t(grp);
  ++v[0]->use;
  ++v[1]->use;
  return e;
}

MxPstMesh::face* MxPstMesh::AddFace(vertex* const v[3], long grp) {
  modify();
  face* f = take<face>(faces);
  f->v[0] = v[0];
  f->v[1] = v[1];
  f->v[2] = v[2];
  f->grp = int32_t(grp);
  ++v[0]->use;
  ++v[1]->use;
  ++v[2]->use;
  return f;
}

bool MxPstMesh::RemoveFace(face* f) {
  modify();
  f->attr.RemoveAllAttr();
  for (vertex* v : f->v) --v->use;
  give(faces, f);
  return true;
}

bool MxPstMesh::RemoveEdge(edge* e) {
  modify();
  e->attr.RemoveAllAttr();
  --e->v[0]->use;
  --e->v[1]->use;
  give(edges, e);
  return true;
}

bool MxPstMesh::RemoveVertex(vertex* v) {
  if (v->use > 0) return false;
  modify();
  v->attr.RemoveAllAttr();
  give(vertices, v);
  return true;
}

void MxPstMesh::RemoveAll() {
  modify();
  for (FaceIter it = GetIterFace(); !it.End();) {
    face* f = *it;
    ++it;
    RemoveFace(f);
  }
  clearCol<face>(faces);
  for (EdgeIter it = GetIterEdge(); !it.End();) {
    edge* e = *it;
    ++it;
    RemoveEdge(e);
  }
  clearCol<edge>(edges);
  for (VertexIter it = GetIterVertex(); !it.End();) {
    vertex* v = *it;
    ++it;
    v->attr.RemoveAllAttr();
    give(vertices, v);
  }
  clearCol<vertex>(vertices);
}

long MxPstMesh::GetBlockBudget(TypeEle kind) const {
  switch (kind) {
    case eVertex: return vertices.curBudget;
    case eEdge: return edges.curBudget;
    case eFace: return faces.curBudget;
    default: return 0;
  }
}

void MxPstMesh::SwapElements(MxPstMesh& other) {
  InvalidCache();
  other.InvalidCache();
  std::swap(vertices, other.vertices);
  std::swap(edges, other.edges);
  std::swap(faces, other.faces);
  for (Col* c : {&vertices, &edges, &faces})
    for (ele* r = c->liveList; r; r = r->next) r->owner = this;
  for (Col* c : {&other.vertices, &other.edges, &other.faces})
    for (ele* r = c->liveList; r; r = r->next) r->owner = &other;
}

mxCache* MxPstMesh::GetCache() const {
  if (!cacheActive) return nullptr;
  return mxCache::ForMesh(const_cast<MxPstMesh*>(this), cache);
}

void MxPstMesh::InvalidCache() const { mxCache::Discard(cache); }

void MxPstMesh::ActivateCache(bool on) {
  cacheActive = on;
  if (!on) InvalidCache();
}
