#include "mxcache.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr unsigned long kNodeBytes = 80;  // bytes accounted to every live node

// The lock is taken twice per node a query descends into and held for a few instructions (a
// split, the rarest, allocates two nodes): nearly always free, so a flag taken by one exchange
// and given back by a plain store costs far less than a general mutex. A thread that finds it
// taken spins a little, then yields.
class CacheLock {
public:
  void lock() {
    for (int k = 0; flag.exchange(true, std::memory_order_acquire); ++k) {
      if (k >= 64) std::this_thread::yield();
      while (flag.load(std::memory_order_relaxed)) {
        if (k >= 64) std::this_thread::yield();
        ++k;
      }
    }
  }
  void unlock() { flag.store(false, std::memory_order_release); }

private:
  std::atomic<bool> flag{false};
};

struct CacheState {
  CacheLock lock;
  mxCacheNode* mruHead = nullptr;  // most recently used root
  mxCacheNode* mruTail = nullptr;
  long nbTree = 0;
  std::vector<int> treeLimits;
  std::vector<int> levelLimits;
  // The limits in force (the last scope's, or the defaults): read at every release of a node,
  // kept beside the stacks instead of being read from their ends.
  int maxTrees = 10, maxLevel = 11;
  void limitsChanged() {
    maxTrees = treeLimits.empty() ? 10 : treeLimits.back();
    maxLevel = levelLimits.empty() ? 11 : levelLimits.back();
  }
  unsigned long dwRamAlloc = 0;
  // The node pool (see mxCacheNode::operator new): free blocks linked through their first word,
  // the chunks they were cut from, and the count of nodes alive; the chunks go back to the heap
  // when no node is left.
  void* freeNodes = nullptr;
  std::vector<void*> nodeChunks;
  long liveNodes = 0;
  // The right part of a range being split, set aside while its left part moves to the front.
  std::vector<MxPstMesh::ele*> aside;
};

CacheState& state() {
  static CacheState s;
  return s;
}

int slotOf(MxPstMesh::TypeEle kind) {
  switch (kind) {
    case MxPstMesh::eVertex: return 0;
    case MxPstMesh::eEdge: return 1;
    case MxPstMesh::eFace: return 2;
    default: return -1;
  }
}

// Representative point of an element: centroid of a face, midpoint of an edge, the vertex.
GxVector3 represent(const MxPstMesh::ele* e) {
  switch (e->kind) {
    case MxPstMesh::eFace: {
      const auto* f = static_cast<const MxPstMesh::face*>(e);
      return (f->v[0]->coo + f->v[1]->coo + f->v[2]->coo) / 3.0;
    }
    case MxPstMesh::eEdge: {
      const auto* d = static_cast<const MxPstMesh::edge*>(e);
      return (d->v[0]->coo + d->v[1]->coo) / 2.0;
    }
    default: return static_cast<const MxPstMesh::vertex*>(e)->coo;
  }
}

inline void widen(GxBBox3& b, const GxVector3& p) {
  for (int i = 0; i < 3; ++i) {
    if (p[i] < b[0][i]) b[0][i] = p[i];
    if (p[i] > b[1][i]) b[1][i] = p[i];
  }
}
}  // namespace

// ---------------------------------------------------------------- mxCacheNode

// Blocks of the size of a node, a chunk of them at a time. Nodes are made and freed only under
// the cache's lock (splits, root builds, collapses, removals of trees), so the pool needs no
// lock of its own; one heap call per chunk instead of one per node.
constexpr size_t kMxCachePoolChunk = 64;
constexpr size_t kMxCacheBlock = (sizeof(mxCacheNode) + alignof(std::max_align_t) - 1) /
                                 alignof(std::max_align_t) * alignof(std::max_align_t);

void* mxCacheNode::operator new(size_t) {
  CacheState& s = state();
  if (!s.freeNodes) {
    char* chunk = static_cast<char*>(::operator new(kMxCacheBlock * kMxCachePoolChunk));
    s.nodeChunks.push_back(chunk);
    for (size_t i = kMxCachePoolChunk; i-- > 0;) {
      void* b = chunk + i * kMxCacheBlock;
      *static_cast<void**>(b) = s.freeNodes;
      s.freeNodes = b;
    }
  }
  void* b = s.freeNodes;
  s.freeNodes = *static_cast<void**>(b);
  ++s.liveNodes;
  return b;
}

void mxCacheNode::operator delete(void* p) {
  if (!p) return;
  CacheState& s = state();
  *static_cast<void**>(p) = s.freeNodes;
  s.freeNodes = p;
  if (--s.liveNodes == 0) {
    for (void* c : s.nodeChunks) ::operator delete(c);
    s.nodeChunks.clear();
    s.freeNodes = nullptr;
  }
}

mxCacheNode::mxCacheNode(MxPstMesh::ele** elements, long n, int lvl, bool owns)
    : level(lvl), range(elements), nRange(n), ownsRange(owns) {
  MxCacheMgr::nodeAlloc(kNodeBytes);
  box = GxBBox3::Empty(0);
  for (long i = 0; i < n; ++i) {
    const MxPstMesh::ele* e = elements[i];
    switch (e->kind) {
      case MxPstMesh::eFace: {
        const auto* f = static_cast<const MxPstMesh::face*>(e);
        widen(box, f->v[0]->coo);
        widen(box, f->v[1]->coo);
        widen(box, f->v[2]->coo);
        break;
      }
      case MxPstMesh::eEdge: {
        const auto* d = static_cast<const MxPstMesh::edge*>(e);
        widen(box, d->v[0]->coo);
        widen(box, d->v[1]->coo);
        break;
      }
      default: widen(box, static_cast<const MxPstMesh::vertex*>(e)->coo); break;
    }
  }
  double s = 0.0;
  for (int i = 0; i < 3; ++i) {
    sphere[i] = (box[0][i] + box[1][i]) / 2;
    s += GxSqr((box[1][i] - box[0][i]) / 2);
  }
  sphere[3] = GxSqrt(s);
  for (int i = 0; i < 3; ++i) longest = std::max(longest, box[1][i] - box[0][i]);
  mesh = n > 0 ? elements[0]->owner : nullptr;
  if (n == 1) {
    element = elements[0];
  } else {
    arr = elements;
    nArr = n;
  }
}

mxCacheNode::~mxCacheNode() {
  delete left;
  delete right;
  if (ownsRange) delete[] range;
  MxCacheMgr::nodeFree(kNodeBytes);
}

// The range is ordered in place, stably: the elements going left move to its front in their order
// (each written at or before the place it is read from), those going right follow in theirs. The
// children hold the elements in the order they had here, as the descent and the halving fallback
// read them. A node's range thus always lists its elements in the order of its leaves, left to
// right (each split orders only its own range), which is what a collapse gives back to it.
void mxCacheNode::split() {
  const long n = nArr;
  MxPstMesh::ele** a = arr;
  long nl = 0;
  if (n == 2) {
    nl = 1;
  } else {
    const double ex = box[1][0] - box[0][0], ey = box[1][1] - box[0][1], ez = box[1][2] - box[0][2];
    int axis = 0;
    if (ey > ex || ez > ex) axis = (ez > ey) ? 2 : 1;
    const double mid = (box[0][axis] + box[1][axis]) / 2;
    std::vector<MxPstMesh::ele*>& r = state().aside;
    r.clear();
    for (long i = 0; i < n; ++i) {
      MxPstMesh::ele* e = a[i];
      if (represent(e)[axis] >= mid)
        r.push_back(e);
      else
        a[nl++] = e;
    }
    if (nl == 0 || nl == n) {
      // Everything went one way, the range untouched: its first half goes left, the rest right.
      nl = n / 2;
    } else {
      for (long i = 0; i < n - nl; ++i) a[nl + i] = r[size_t(i)];
    }
  }
  arr = nullptr;
  nArr = 0;
  left = new mxCacheNode(a, nl, level + 1, false);
  right = new mxCacheNode(a + nl, n - nl, level + 1, false);
}

void mxCacheNode::collapse() {
  delete left;
  delete right;
  left = right = nullptr;
  arr = range;
  nArr = nRange;
}

mxCacheNode* mxCacheNode::Acquire() {
  std::lock_guard<CacheLock> g(state().lock);
  ++use;
  return this;
}

void mxCacheNode::Release() {
  std::lock_guard<CacheLock> g(state().lock);
  if (--use == 0 && left && level >= MxCacheMgr::getNbMaxLevel()) collapse();
}

mxCacheNode* mxCacheNode::GetLeft() {
  std::lock_guard<CacheLock> g(state().lock);
  if (!left) split();
  ++left->use;
  return left;
}

mxCacheNode* mxCacheNode::GetRight() {
  std::lock_guard<CacheLock> g(state().lock);
  if (!left) split();
  ++right->use;
  return right;
}

void mxCacheNode::GetChildren(mxCacheNode*& l, mxCacheNode*& r) {
  std::lock_guard<CacheLock> g(state().lock);
  if (!left) split();
  ++left->use;
  ++right->use;
  l = left;
  r = right;
}

void mxCacheNode::ReleaseChildren(mxCacheNode* l, mxCacheNode* r) {
  std::lock_guard<CacheLock> g(state().lock);
  const int limit = MxCacheMgr::getNbMaxLevel();
  if (--l->use == 0 && l->left && l->level >= limit) l->collapse();
  if (--r->use == 0 && r->left && r->level >= limit) r->collapse();
}

int mxCacheNode::GetUseCount() const {
  std::lock_guard<CacheLock> g(state().lock);
  return use;
}

bool mxCacheNode::HasChildren() const {
  std::lock_guard<CacheLock> g(state().lock);
  return left != nullptr;
}

long mxCacheNode::GetNbBundle() const {
  std::lock_guard<CacheLock> g(state().lock);
  return element ? 1 : nArr;
}

// ---------------------------------------------------------------- mxCache

mxCache::mxCache(MxPstMesh* m) : mesh(m), trees{nullptr, nullptr, nullptr} {}

mxCache::~mxCache() {
  for (mxCacheNode*& t : trees) {
    if (!t) continue;
    MxCacheMgr::removeCache(t);
    delete t;
    t = nullptr;
  }
}

mxCache* mxCache::ForMesh(MxPstMesh* mesh, mxCache*& slot) {
  std::lock_guard<CacheLock> g(state().lock);
  if (!slot) slot = new mxCache(mesh);
  return slot;
}

void mxCache::Discard(mxCache*& slot) {
  if (!slot) return;
  std::lock_guard<CacheLock> g(state().lock);
  delete slot;
  slot = nullptr;
}

bool mxCache::HasTree(MxPstMesh::TypeEle kind) const {
  const int s = slotOf(kind);
  std::lock_guard<CacheLock> g(state().lock);
  return s >= 0 && trees[s] != nullptr;
}

mxCacheNode* mxCache::GetTree(MxPstMesh::TypeEle kind) {
  const int s = slotOf(kind);
  if (s < 0) return nullptr;
  std::lock_guard<CacheLock> g(state().lock);
  return acquireRoot(s);
}

mxCacheNode* mxCache::acquireRoot(int s) {
  const MxPstMesh::Col& col = s == 0 ? mesh->vertices : s == 1 ? mesh->edges : mesh->faces;
  if (col.count == 0) return nullptr;
  if (!trees[s]) {
    auto* all = new MxPstMesh::ele*[col.count];
    long n = 0;
    for (MxPstMesh::ele* e = col.liveList; e; e = e->next) all[n++] = e;
    trees[s] = new mxCacheNode(all, n, 0, true);
    trees[s]->slot = int8_t(s);
  }
  mxCacheNode* root = trees[s];
  ++root->use;  // held by the caller before the trimming, so never evicted by it
  MxCacheMgr::setCacheMru(root);
  return root;
}

void mxCache::UniteRootBoxes(MxPstMesh::TypeEle kinds, GxBBox3& box) {
  // As GetTree and Release of each kind in turn (the same trees built, the same order in the
  // most-recently-used list), under one lock instead of two per kind.
  std::lock_guard<CacheLock> g(state().lock);
  for (int s = 0; s < 3; ++s) {
    if (!(kinds & MxPstMesh::TypeEle(1 << s))) continue;
    mxCacheNode* root = acquireRoot(s);
    if (!root) continue;
    const GxBBox3& b = root->box;
    for (int i = 0; i < 3; ++i) {
      box[0][i] = std::min(box[0][i], b[0][i]);
      box[1][i] = std::max(box[1][i], b[1][i]);
    }
    if (--root->use == 0 && root->left && root->level >= MxCacheMgr::getNbMaxLevel()) root->collapse();
  }
}

// ---------------------------------------------------------------- MxCacheMgr

MxCacheMgr::MxCacheMgr(int nbMaxCache, int nbMaxLevel) {
  std::lock_guard<CacheLock> g(state().lock);
  state().treeLimits.push_back(nbMaxCache);
  state().levelLimits.push_back(nbMaxLevel);
  state().limitsChanged();
}

MxCacheMgr::~MxCacheMgr() {
  std::lock_guard<CacheLock> g(state().lock);
  if (!state().treeLimits.empty()) state().treeLimits.pop_back();
  if (!state().levelLimits.empty()) state().levelLimits.pop_back();
  state().limitsChanged();
  checkNbCache();
  checkNbLevel();
}

int MxCacheMgr::GetSizeRam(int nbCache, int level) { return int(nbCache * (1L << level) * long(kNodeBytes)); }

unsigned long MxCacheMgr::GetActualSize() {
  std::lock_guard<CacheLock> g(state().lock);
  return state().dwRamAlloc;
}

long MxCacheMgr::GetNbTree() {
  std::lock_guard<CacheLock> g(state().lock);
  return state().nbTree;
}

int MxCacheMgr::getNbMaxCache() { return state().maxTrees; }
int MxCacheMgr::getNbMaxLevel() { return state().maxLevel; }
void MxCacheMgr::nodeAlloc(unsigned long bytes) { state().dwRamAlloc += bytes; }
void MxCacheMgr::nodeFree(unsigned long bytes) { state().dwRamAlloc -= bytes; }

void MxCacheMgr::removeCache(mxCacheNode* root) {
  CacheState& s = state();
  if (!root->inMru) return;
  if (root->mruPrev)
    root->mruPrev->mruNext = root->mruNext;
  else
    s.mruHead = root->mruNext;
  if (root->mruNext)
    root->mruNext->mruPrev = root->mruPrev;
  else
    s.mruTail = root->mruPrev;
  root->mruPrev = root->mruNext = nullptr;
  root->inMru = false;
  --s.nbTree;
}

void MxCacheMgr::setCacheMru(mxCacheNode* root) {
  CacheState& s = state();
  removeCache(root);
  root->mruNext = s.mruHead;
  if (s.mruHead) s.mruHead->mruPrev = root;
  s.mruHead = root;
  if (!s.mruTail) s.mruTail = root;
  root->inMru = true;
  ++s.nbTree;
  checkNbCache();
}

void MxCacheMgr::checkNbCache() {
  CacheState& s = state();
  long excess = s.nbTree - getNbMaxCache();
  for (mxCacheNode* r = s.mruTail; r && excess > 0;) {
    mxCacheNode* prev = r->mruPrev;
    if (r->use == 0) {
      removeCache(r);
      r->mesh->cache->trees[r->slot] = nullptr;
      delete r;
      --excess;
    }
    r = prev;
  }
}

void MxCacheMgr::checkNbLevel() {
  const int limit = getNbMaxLevel();
  // A free split node at or beyond the limit gives its children back; shallower nodes pass on.
  struct Visit {
    static void run(mxCacheNode* n, int limit) {
      if (!n->left) return;
      if (n->level >= limit) {
        if (n->use == 0) n->collapse();
        return;
      }
      run(n->left, limit);
      run(n->right, limit);
    }
  };
  for (mxCacheNode* r = state().mruHead; r; r = r->mruNext) Visit::run(r, limit);
}
