/*
 * Stores mesh records in one pool per kind and links the live ones into lists. Adding an element
 * drops the cache, takes a record from the free list or the newest block and pushes it at the head
 * of the live list; removing one strips its attributes, unlinks it and puts it on the free list.
 * Edges and faces count their uses on their vertices, so RemoveAll takes them out before the
 * vertices. Blocks are freed only when a whole collection is cleared.
 */
#include "mxpstmesh.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "mxcache.h"

namespace {
// Shape of a record on the free list: the kind part is gone, the record reports 8.
struct FreeRec : MxPstMesh::ele {
  FreeRec() : ele(MxPstMesh::eFree) {}
};
constexpr long kBlockHeader = 8;
// Blocks are chained through their first word; its bit 0 marks a large block, which comes from
// the C allocator aligned to huge pages (a million-triangle mesh would otherwise take tens of
// thousands of page faults to fill).
constexpr size_t kLargeBlock = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

void* blockAlloc(size_t bytes, bool large) {
  if (!large) return ::operator new(bytes);
  // aligned_alloc is given a multiple of the alignment: 5 MiB becomes 6 MiB.
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}
// Block addresses are even, which leaves bit 0 free for the flag. It must match the allocator
// used, since blockFree chooses between free and operator delete by it.
void blockLink(void* block, void* next, bool large) {
  *static_cast<uintptr_t*>(block) = reinterpret_cast<uintptr_t>(next) | (large ? 1u : 0u);
}
// Frees a block; returns the next one.
void* blockFree(void* block) {
  const uintptr_t w = *static_cast<uintptr_t*>(block);
  if (w & 1u)
    std::free(block);
  else
    ::operator delete(block);
  return reinterpret_cast<void*>(w & ~uintptr_t(1));
}
}  // namespace

MxPstMesh::MxPstMesh() : cache(nullptr), cacheActive(true), tolerance(0.0) {}

MxPstMesh::~MxPstMesh() {
  RemoveAll();
  InvalidCache();
  meshAttr.RemoveAllAttr();
}

// Returns null when the mesh object cannot be allocated, whereas a failed block allocation later
// throws std::bad_alloc.
MxPstMesh* MxPstMesh::CreateMesh() { return new (std::nothrow) MxPstMesh(); }

void MxPstMesh::DestroyMesh(MxPstMesh* mesh) { delete mesh; }

// A new newest block for that many records; what was left of the previous one is not used.
template <class T> void MxPstMesh::newBlock(Col& c, long records, bool large) {
  if (records < 1) records = 1;
  const size_t bytes = size_t(kBlockHeader) + size_t(records) * sizeof(T);
  large = large && bytes >= kLargeBlock;
  char* block = static_cast<char*>(blockAlloc(bytes, large));
  blockLink(block, c.blocks, large);
  c.blocks = block;
  c.bumpNext = block + kBlockHeader;
  // The end lies a whole number of records after the start, so take can detect a full block by
  // equality.
  c.bumpEnd = c.bumpNext + size_t(records) * sizeof(T);
}

template <class T> T* MxPstMesh::take(Col& c) {
  ele* r = c.freeList;
  if (r) {
    c.freeList = r->next;
    if (c.freeList) c.freeList->prev = nullptr;
    static_cast<FreeRec*>(r)->~FreeRec();
  } else {
    if (c.bumpNext == c.bumpEnd) {
      // Doubling comes before allocating: from 256 the first block gets 512 bytes, the next 1024,
      // and so on up to 65536.
      c.curBudget = c.curBudget * 2 < c.maxBudget ? c.curBudget * 2 : c.maxBudget;
      newBlock<T>(c, (c.curBudget - kBlockHeader) / long(sizeof(T)), false);
    }
    r = reinterpret_cast<ele*>(c.bumpNext);
    c.bumpNext += sizeof(T);
  }
  T* t = new (r) T();
  t->next = c.liveList;
  t->prev = nullptr;
  if (c.liveList) c.liveList->prev = t;
  c.liveList = t;
  ++c.count;
  t->owner = this;
  return t;
}

void MxPstMesh::Reserve(long nVertices, long nEdges, long nFaces) {
  auto room = [](const Col& c, size_t size) { return long(size_t(c.bumpEnd - c.bumpNext) / size); };
  // Room is only the unused rest of the newest block; free-list records are not counted. A count
  // of zero or less allocates nothing.
  if (nVertices > room(vertices, sizeof(vertex))) newBlock<vertex>(vertices, nVertices, true);
  if (nEdges > room(edges, sizeof(edge))) newBlock<edge>(edges, nEdges, true);
  if (nFaces > room(faces, sizeof(face))) newBlock<face>(faces, nFaces, true);
}

// Callers strip attributes and adjust use counts first. The kind selects the destructor, so it is
// read before the record is rebuilt as a FreeRec. The record given last is the first one take
// reuses.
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
  // Blocks go last, because the records destroyed above live inside them.
  for (void* b = c.blocks; b;) b = blockFree(b);
  c.blocks = nullptr;
  c.bumpNext = c.bumpEnd = nullptr;
  c.freeList = c.liveList = nullptr;
  c.count = 0;
  // Half the first budget, because take doubles it before allocating.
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
  // Uses are counted per end: an edge with both ends on one vertex adds 2, and RemoveEdge
  // subtracts 2.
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
  // A refused removal returns before modify, so the cache stays.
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
    // Step on before removing: give reuses the record's next pointer for the free list, so
    // stepping afterwards would leave the live list.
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

// Reserve does not change this figure, which reads 256 until take has allocated a block.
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
  // Only the list heads, block pointers and counters change places; records stay at their
  // addresses, so element pointers remain valid but now belong to the other mesh.
  std::swap(vertices, other.vertices);
  std::swap(edges, other.edges);
  std::swap(faces, other.faces);
  // Owner pointers are rewritten by walking the live lists, so the cost grows with the element
  // count. Free records are skipped because take sets the owner on reuse.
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
