#include "alg/mxalghelpermeshbuilder.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {
// Allocator of the builder's tables: those of 4 MiB and more are aligned to huge pages and
// advised as such, so that filling the tables of a million-triangle mesh takes few page faults.
constexpr size_t kLargeTable = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
template <class T> struct TableAlloc {
  using value_type = T;
  TableAlloc() = default;
  template <class U> TableAlloc(const TableAlloc<U>&) {}
  static size_t rounded(size_t n) { return (n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage; }
  T* allocate(size_t n) {
    if (n * sizeof(T) < kLargeTable) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    void* p = std::aligned_alloc(kHugePage, rounded(n));
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, rounded(n), MADV_HUGEPAGE);
#endif
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kLargeTable)
      ::operator delete(p, std::align_val_t(alignof(T)));
    else
      std::free(p);
  }
  template <class U> bool operator==(const TableAlloc<U>&) const { return true; }
};
template <class T> using Table = std::vector<T, TableAlloc<T>>;

struct VertexKey {
  GxVector3 p;
  double s;  // tolerance offset in force when the key was made
  MxPstMesh::vertex* v;
  int32_t next;  // next older key of the same grid cell, -1 at the end
};

struct Cell {
  int64_t x, y, z;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Cell boundaries are moved off the round numbers, where coordinates gather (a boundary through
// a point sends its lookups to the neighbouring cells too).
constexpr double kCellPhase = 0.3819660112501051;
int64_t cellIndex(double x, double inv) {
  const double c = x * inv + kCellPhase;
  if (!(c > -4.0e18)) return c != c ? 0 : INT64_MIN / 2;  // not-a-number goes to cell 0
  if (c > 4.0e18) return INT64_MAX / 2;
  const int64_t t = int64_t(c);  // toward zero; floor without a library call
  return t - (double(t) > c ? 1 : 0);
}

// Key a ties with the query q when every coordinate differs by no more than a's tolerance (with
// the library zero of the moment).
bool ties(const VertexKey& a, const GxVector3& q, double z) {
  for (int i = 0; i < 3; ++i) {
    if (a.p[i] + a.s < q[i] - z) return false;
    if (a.p[i] - a.s > q[i] + z) return false;
  }
  return true;
}

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
bool sameBits(const GxVector3& a, const GxVector3& b) {
  return bits(a[0]) == bits(b[0]) && bits(a[1]) == bits(b[1]) && bits(a[2]) == bits(b[2]);
}

inline uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

uint64_t cellHash(const Cell& c) {
  uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full ^
               uint64_t(c.z) * 0x165667B19E3779F9ull;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

// Hash of a position's bits, for the exact-position cache (its high bits are used).
uint64_t bitsHash(const GxVector3& p) {
  const uint64_t h =
      bits(p[0]) * 0x9E3779B97F4A7C15ull ^ bits(p[1]) * 0xC2B2AE3D27D4EB4Full ^ bits(p[2]) * 0x165667B19E3779F9ull;
  return (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
}

// Slots for n entries at a load of at most two thirds.
size_t capacityFor(size_t n) {
  size_t cap = 64;
  while (2 * cap < 3 * n) cap *= 2;
  return cap;
}

// A prefetch that the optimiser keeps (it drops __builtin_prefetch behind branchy arithmetic).
inline void prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" ::"m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

template <class V> V* lowest(V* a, V* b) { return std::less<V*>()(b, a) ? b : a; }

uint32_t fingerprint(uintptr_t sum) { return uint32_t(mix(uint64_t(sum)) >> 32); }
}  // namespace

// Vertices: every registered vertex is a key (position, tolerance offset) in a hash grid of cells
// kCellWidth tolerances wide; a cell's keys are chained newest first from its slot. A lookup
// returns the oldest key within the tolerance, searching the cells the tolerance box touches.
//
// A key was registered only when no older key tied its position. So while every key has the
// same tolerance offset and library zero as the query (a reader's case), a key at exactly the
// query's position that ties it is the answer: no older key ties that position. Two shortcuts
// use this: a cache from the bits of a position to the vertex last found there (readers of
// triangle soups meet each corner again within a few triangles), and the walk of the query's
// own cell, which stops at such a key.
//
// Edges and faces: each is registered in a chain of its lowest-addressed vertex, with a
// fingerprint of its vertex set. Vertices get numbers (vid) for the chains through a two-level
// table indexed by address: records of a pool lie side by side, so their entries do too.
struct MxAlgHelperMeshBuilder::Tables {
  static constexpr double kCellWidth = 32.0;

  Table<VertexKey> keys;
  struct Slot {
    uint32_t tag;  // 0: empty
    int32_t head;  // newest key of the cell
  };
  Table<Slot> grid;
  size_t gridMask = 0;
  double inv = 0.0;      // 1 / cell width, set at the first registration
  double maxS = -1e300;  // largest tolerance offset registered
  bool uniform = true;   // every key made with tolerance offset s0 under library zero z0
  double s0 = 0.0, z0 = 0.0;

  // Exact-position cache: buckets of two entries (one cache line), newest first, chosen by
  // bitsHash; grows with the number of keys.
  struct Recent {
    uint64_t x, y, z;
    MxPstMesh::vertex* v;  // null: empty
  };
  struct alignas(64) Bucket {
    Recent e[2];
  };
  static constexpr int kRecentMinBits = 7, kRecentMaxBits = 13;
  Table<Bucket> recent;
  int recentShift = 64;

  // ---- vertex numbers and the chains of edges and faces
  // A record is at least 64 bytes long, so address / 64 tells records apart. The table is
  // two-level: a directory from 64 KiB chunks of the address space to pages of 1024 numbers.
  static_assert(sizeof(MxPstMesh::vertex) >= 64, "vertex records are told apart by address / 64");
  static constexpr int kChunkBits = 16;
  static constexpr size_t kPage = size_t(1) << (kChunkBits - 6);
  struct Dir {
    uint64_t chunk;  // address >> kChunkBits, plus 1 (0: empty)
    int32_t page;
  };
  Table<Dir> dir;
  size_t dirMask = 0, dirUsed = 0;
  Table<int32_t> pages;  // vid + 1 by page * kPage + (address >> 6) % kPage; 0: none
  struct LastVid {
    const MxPstMesh::vertex* v;
    int32_t vid;
  };
  LastVid lastVid[4] = {};
  int lastVidPos = 0;

  struct Node {
    void* ele;  // the face or edge
    uint32_t fp;  // fingerprint of its vertex set
    int32_t next;  // next older element of the chain, -1 at the end
  };
  Table<int32_t> faceHead, edgeHead;  // by vid: newest registered face / edge of the chain
  Table<Node> faceNodes, edgeNodes;

  // Positions announced by PrefetchVertex: the first stage runs at once, the second
  // kPrefetchDelay announcements later.
  static constexpr uint32_t kPrefetchDelay = 8;
  GxVector3 announced[kPrefetchDelay];
  uint32_t nAnnounced = 0;  // wraps harmlessly: kPrefetchDelay divides 2^32

  bool exactOk(double z) const { return uniform && z == z0 && !keys.empty(); }

  void sizeRecent(size_t keyCount) {
    int b = kRecentMinBits;
    while (b < kRecentMaxBits && (size_t(2) << b) < keyCount) ++b;
    if (64 - b >= recentShift) return;
    recent.assign(size_t(1) << b, Bucket{});
    recentShift = 64 - b;
  }
  static bool at(const Recent& r, const GxVector3& p) {
    return r.x == bits(p[0]) && r.y == bits(p[1]) && r.z == bits(p[2]);
  }
  // The vertex cached for exactly p's position, or null. Only while exactOk.
  MxPstMesh::vertex* recentFind(uint64_t h, const GxVector3& p) {
    Bucket& b = recent[h >> recentShift];
    if (at(b.e[0], p)) return b.e[0].v;
    if (!at(b.e[1], p) || !b.e[1].v) return nullptr;
    std::swap(b.e[0], b.e[1]);
    return b.e[0].v;
  }
  bool recentKnows(uint64_t h, const GxVector3& p) const {
    const Bucket& b = recent[h >> recentShift];
    return (at(b.e[0], p) && b.e[0].v) || (at(b.e[1], p) && b.e[1].v);
  }
  // Caches key i for p when it lies exactly at p and ties it. Only while exactOk.
  void recentSet(uint64_t h, const GxVector3& p, int32_t i, double z) {
    const VertexKey& k = keys[size_t(i)];
    if (!sameBits(k.p, p) || !ties(k, p, z)) return;
    Bucket& b = recent[h >> recentShift];
    if (!at(b.e[0], p)) b.e[1] = b.e[0];
    b.e[0] = Recent{bits(p[0]), bits(p[1]), bits(p[2]), k.v};
  }

  Cell cellOf(const GxVector3& p) const {
    return Cell{cellIndex(p[0], inv), cellIndex(p[1], inv), cellIndex(p[2], inv)};
  }
  static uint32_t tagOf(uint64_t h) { return uint32_t(h >> 32) | 1u; }

  Slot* gridFind(const Cell& c, uint64_t h) {
    if (grid.empty()) return nullptr;
    const uint32_t tag = tagOf(h);
    for (size_t i = size_t(h) & gridMask;; i = (i + 1) & gridMask) {
      Slot& s = grid[i];
      if (s.tag == 0) return nullptr;
      if (s.tag == tag && cellOf(keys[size_t(s.head)].p) == c) return &s;
    }
  }
  void gridPlace(uint64_t h, int32_t head) {
    size_t i = size_t(h) & gridMask;
    while (grid[i].tag != 0) i = (i + 1) & gridMask;
    grid[i] = Slot{tagOf(h), head};
  }
  void gridRehash(size_t cap) {
    Table<Slot> old(cap, Slot{0, 0});
    old.swap(grid);
    gridMask = cap - 1;
    for (const Slot& s : old)
      if (s.tag != 0) gridPlace(cellHash(cellOf(keys[size_t(s.head)].p)), s.head);
  }

  // Index of the oldest key that ties q, or -1. own/ownSlot receive q's cell and its slot (null
  // when the cell has none) for a registration that follows.
  int32_t find(const GxVector3& q, double z, bool exact, Cell& own, Slot*& ownSlot) {
    ownSlot = nullptr;
    if (keys.empty()) return -1;
    own = cellOf(q);
    ownSlot = gridFind(own, cellHash(own));
    int32_t best = -1;
    if (ownSlot)
      for (int32_t i = ownSlot->head; i >= 0; i = keys[size_t(i)].next) {
        const VertexKey& k = keys[size_t(i)];
        if (ties(k, q, z)) {
          if (exact && sameBits(k.p, q)) return i;
          best = i;  // the chain runs newest first: the last tie met is the oldest
        }
      }
    const double r = std::max(maxS + z, 0.0);
    int64_t lo[3], hi[3];
    double span = 1;  // exact up to 2^53, far beyond any key count
    for (int i = 0; i < 3; ++i) {
      lo[i] = cellIndex(q[i] - r, inv);
      hi[i] = cellIndex(q[i] + r, inv);
      span *= double(hi[i] - lo[i]) + 1;
    }
    if (span > double(keys.size())) {  // tolerance raised far beyond the cell width
      for (size_t i = 0; i < keys.size(); ++i)
        if (ties(keys[i], q, z)) return int32_t(i);
      return -1;
    }
    if (span == 1) return best;  // the own cell only
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
      for (int64_t y = lo[1]; y <= hi[1]; ++y)
        for (int64_t w = lo[2]; w <= hi[2]; ++w) {
          const Cell c{x, y, w};
          if (c == own) continue;
          const Slot* s = gridFind(c, cellHash(c));
          for (int32_t i = s ? s->head : -1; i >= 0; i = keys[size_t(i)].next)
            if ((best < 0 || i < best) && ties(keys[size_t(i)], q, z)) best = i;
        }
    return best;
  }
  // Registers a key; own/ownSlot as find left them (unused for the first key).
  int32_t insertKey(const GxVector3& p, double s, MxPstMesh::vertex* v, Cell own, Slot* ownSlot) {
    const double z = dGxZero;
    if (keys.empty()) {
      double w = std::max(s + z, z);
      if (!(w > 1e-200)) w = 1e-200;
      inv = 1.0 / (kCellWidth * w);
      s0 = s;
      z0 = z;
      own = cellOf(p);
      ownSlot = nullptr;
    }
    if (s != s0 || z != z0) uniform = false;
    maxS = std::max(maxS, s);
    const int32_t idx = int32_t(keys.size());
    keys.push_back(VertexKey{p, s, v, ownSlot ? ownSlot->head : -1});
    if (ownSlot) {
      ownSlot->head = idx;
    } else {
      if (3 * keys.size() > 2 * grid.size()) gridRehash(grid.empty() ? 64 : grid.size() * 2);
      gridPlace(cellHash(own), idx);
    }
    if ((keys.size() & (keys.size() - 1)) == 0) sizeRecent(keys.size());
    return idx;
  }

  // Brings what a lookup of q will read into the processor's caches, in two stages some lookups
  // apart: the exact-position cache entry first; then, unless that entry knows q, the grid
  // slots of the cells the lookup will search.
  void prefetchRecent(const GxVector3& q) const {
    if (!recent.empty()) prefetch(&recent[bitsHash(q) >> recentShift]);
  }
  void prefetchSearch(const GxVector3& q) const {
    if (keys.empty()) return;
    if (!recent.empty() && recentKnows(bitsHash(q), q)) return;
    const Cell own = cellOf(q);
    prefetch(&grid[size_t(cellHash(own)) & gridMask]);
    const double r = std::max(maxS + dGxZero, 0.0);
    int64_t lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
      lo[i] = cellIndex(q[i] - r, inv);
      hi[i] = cellIndex(q[i] + r, inv);
      if (hi[i] - lo[i] > 1) return;  // a wide search: not worth it
    }
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
      for (int64_t y = lo[1]; y <= hi[1]; ++y)
        for (int64_t w = lo[2]; w <= hi[2]; ++w) {
          const Cell c{x, y, w};
          if (!(c == own)) prefetch(&grid[size_t(cellHash(c)) & gridMask]);
        }
  }
  void announce(const GxVector3& q) {
    const uint32_t slot = nAnnounced % kPrefetchDelay;
    if (nAnnounced >= kPrefetchDelay) prefetchSearch(announced[slot]);
    announced[slot] = q;
    ++nAnnounced;
    prefetchRecent(q);
  }

  // ---- vertex numbers
  static uint64_t chunkOf(const MxPstMesh::vertex* v) {
    return (uint64_t(reinterpret_cast<uintptr_t>(v)) >> kChunkBits) + 1;
  }
  static size_t unitOf(const MxPstMesh::vertex* v) {
    return size_t(reinterpret_cast<uintptr_t>(v) >> 6) & (kPage - 1);
  }
  static size_t dirHash(uint64_t chunk) { return size_t(mix(chunk)); }
  // The page of a chunk, or -1.
  int32_t pageOf(uint64_t chunk) const {
    if (dir.empty()) return -1;
    for (size_t i = dirHash(chunk) & dirMask;; i = (i + 1) & dirMask) {
      if (dir[i].chunk == chunk) return dir[i].page;
      if (dir[i].chunk == 0) return -1;
    }
  }
  int32_t addPage(uint64_t chunk) {
    if (2 * (dirUsed + 1) > dir.size()) {
      Table<Dir> old(dir.empty() ? 64 : dir.size() * 2, Dir{0, 0});
      old.swap(dir);
      dirMask = dir.size() - 1;
      for (const Dir& d : old)
        if (d.chunk != 0) {
          size_t i = dirHash(d.chunk) & dirMask;
          while (dir[i].chunk != 0) i = (i + 1) & dirMask;
          dir[i] = d;
        }
    }
    size_t i = dirHash(chunk) & dirMask;
    while (dir[i].chunk != 0) i = (i + 1) & dirMask;
    const int32_t page = int32_t(pages.size() / kPage);
    dir[i] = Dir{chunk, page};
    ++dirUsed;
    pages.resize(pages.size() + kPage, 0);
    return page;
  }
  // The vertex's number, or -1 when it has none.
  int32_t vidFind(const MxPstMesh::vertex* v) const {
    for (const LastVid& l : lastVid)
      if (l.v == v && v) return l.vid;
    const int32_t page = pageOf(chunkOf(v));
    return page < 0 ? -1 : pages[size_t(page) * kPage + unitOf(v)] - 1;
  }
  // The vertex's number, given one if it has none.
  int32_t vidGet(const MxPstMesh::vertex* v) {
    for (const LastVid& l : lastVid)
      if (l.v == v && v) return l.vid;
    const uint64_t chunk = chunkOf(v);
    int32_t page = pageOf(chunk);
    if (page < 0) page = addPage(chunk);
    int32_t& unit = pages[size_t(page) * kPage + unitOf(v)];
    if (unit == 0) {
      unit = int32_t(faceHead.size()) + 1;
      faceHead.push_back(-1);
      edgeHead.push_back(-1);
    }
    lastVid[lastVidPos] = LastVid{v, unit - 1};
    lastVidPos = (lastVidPos + 1) & 3;
    return unit - 1;
  }
  // The registered face of vertex vid's chain on the distinct corners a, b, c in any order (fp
  // their fingerprint), or null.
  MxPstMesh::face* faceIn(int32_t vid, const MxPstMesh::vertex* a, const MxPstMesh::vertex* b,
                          const MxPstMesh::vertex* c, uint32_t fp) const {
    for (int32_t k = faceHead[size_t(vid)]; k >= 0; k = faceNodes[size_t(k)].next) {
      const Node& n = faceNodes[size_t(k)];
      if (n.fp != fp) continue;
      MxPstMesh::face* f = static_cast<MxPstMesh::face*>(n.ele);
      auto has = [f](const MxPstMesh::vertex* x) { return f->v[0] == x || f->v[1] == x || f->v[2] == x; };
      if (has(a) && has(b) && has(c)) return f;
    }
    return nullptr;
  }
  void link(Table<int32_t>& head, Table<Node>& nodes, int32_t vid, void* ele, uint32_t fp) {
    nodes.push_back(Node{ele, fp, head[size_t(vid)]});
    head[size_t(vid)] = int32_t(nodes.size() - 1);
  }
};

MxAlgHelperMeshBuilder::MxAlgHelperMeshBuilder(MxPstMesh& m) : precOffset(0.0), mesh(m), tables(new Tables) {}

MxAlgHelperMeshBuilder::~MxAlgHelperMeshBuilder() { delete tables; }

void MxAlgHelperMeshBuilder::SetPrecCoo(double t) { precOffset = t - GxGetZero(); }

double MxAlgHelperMeshBuilder::GetPrecCoo() const { return precOffset + GxGetZero(); }

MxPstMesh::vertex* MxAlgHelperMeshBuilder::CreateVertex(const GxVector3& p) {
  Tables& t = *tables;
  MxPstMesh::vertex* v = mesh.AddVertex(p);
  Cell own{};
  Tables::Slot* slot;
  const double z = dGxZero;
  if (t.find(p, z, t.exactOk(z), own, slot) < 0) t.insertKey(p, precOffset, v, own, slot);
  return v;
}

MxPstMesh::vertex* MxAlgHelperMeshBuilder::FindVertex(const GxVector3& p) const {
  Tables& t = *tables;
  const double z = dGxZero;
  const bool exact = t.exactOk(z);
  const uint64_t h = exact ? bitsHash(p) : 0;
  if (exact)
    if (MxPstMesh::vertex* v = t.recentFind(h, p)) return v;
  Cell own{};
  Tables::Slot* slot;
  const int32_t i = t.find(p, z, exact, own, slot);
  if (i < 0) return nullptr;
  if (exact) t.recentSet(h, p, i, z);
  return t.keys[size_t(i)].v;
}

MxPstMesh::vertex* MxAlgHelperMeshBuilder::FindOrCreateVertex(const GxVector3& p) {
  Tables& t = *tables;
  const double z = dGxZero;
  const bool exact = t.exactOk(z);
  const uint64_t h = bitsHash(p);
  if (exact)
    if (MxPstMesh::vertex* v = t.recentFind(h, p)) return v;
  Cell own{};
  Tables::Slot* slot;
  int32_t i = t.find(p, z, exact, own, slot);
  if (i < 0) i = t.insertKey(p, precOffset, mesh.AddVertex(p), own, slot);
  if (t.exactOk(z)) t.recentSet(h, p, i, z);
  return t.keys[size_t(i)].v;
}

void MxAlgHelperMeshBuilder::PrefetchVertex(const GxVector3& p) const { tables->announce(p); }

MxPstMesh::edge* MxAlgHelperMeshBuilder::CreateEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp) {
  if (a == b) return nullptr;
  MxPstMesh::vertex* v[2] = {a, b};
  MxPstMesh::edge* e = mesh.AddEdge(v, grp);
  if (!FindEdge(a, b)) {
    Tables& t = *tables;
    t.link(t.edgeHead, t.edgeNodes, t.vidGet(lowest(a, b)), e,
           fingerprint(reinterpret_cast<uintptr_t>(a) + reinterpret_cast<uintptr_t>(b)));
  }
  return e;
}

MxPstMesh::edge* MxAlgHelperMeshBuilder::FindEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b) const {
  const Tables& t = *tables;
  const int32_t id = t.vidFind(lowest(a, b));
  if (id < 0) return nullptr;
  const uint32_t fp = fingerprint(reinterpret_cast<uintptr_t>(a) + reinterpret_cast<uintptr_t>(b));
  for (int32_t k = t.edgeHead[size_t(id)]; k >= 0; k = t.edgeNodes[size_t(k)].next) {
    if (t.edgeNodes[size_t(k)].fp != fp) continue;
    MxPstMesh::edge* x = static_cast<MxPstMesh::edge*>(t.edgeNodes[size_t(k)].ele);
    if ((x->v[0] == a && x->v[1] == b) || (x->v[0] == b && x->v[1] == a)) return x;
  }
  return nullptr;
}

MxPstMesh::edge* MxAlgHelperMeshBuilder::FindOrCreateEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp) {
  if (MxPstMesh::edge* e = FindEdge(a, b)) return e;
  return CreateEdge(a, b, grp);
}

namespace {
uint32_t faceFingerprint(const MxPstMesh::vertex* a, const MxPstMesh::vertex* b, const MxPstMesh::vertex* c) {
  return fingerprint(reinterpret_cast<uintptr_t>(a) + reinterpret_cast<uintptr_t>(b) + reinterpret_cast<uintptr_t>(c));
}
}  // namespace

MxPstMesh::face* MxAlgHelperMeshBuilder::CreateFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c,
                                                    long grp) {
  if (a == b || b == c || a == c) return nullptr;
  MxPstMesh::vertex* v[3] = {a, b, c};
  MxPstMesh::face* f = mesh.AddFace(v, grp);
  if (!FindFace(a, b, c)) {
    Tables& t = *tables;
    t.link(t.faceHead, t.faceNodes, t.vidGet(lowest(lowest(a, b), c)), f, faceFingerprint(a, b, c));
  }
  return f;
}

MxPstMesh::face* MxAlgHelperMeshBuilder::FindFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b,
                                                  MxPstMesh::vertex* c) const {
  if (a == b || b == c || a == c) return nullptr;  // never registered
  const Tables& t = *tables;
  const int32_t id = t.vidFind(lowest(lowest(a, b), c));
  return id < 0 ? nullptr : t.faceIn(id, a, b, c, faceFingerprint(a, b, c));
}

MxPstMesh::face* MxAlgHelperMeshBuilder::FindOrCreateFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b,
                                                          MxPstMesh::vertex* c, long grp) {
  if (a == b || b == c || a == c) return nullptr;
  Tables& t = *tables;
  const int32_t id = t.vidGet(lowest(lowest(a, b), c));
  const uint32_t fp = faceFingerprint(a, b, c);
  if (MxPstMesh::face* f = t.faceIn(id, a, b, c, fp)) return f;
  MxPstMesh::vertex* v[3] = {a, b, c};
  MxPstMesh::face* f = mesh.AddFace(v, grp);
  t.link(t.faceHead, t.faceNodes, id, f, fp);
  return f;
}

void MxAlgHelperMeshBuilder::Reserve(long vertices, long faces) {
  Tables& t = *tables;
  // Counts are estimates: an eighth more room in the tables keeps a slight excess from copying
  // them whole (their untouched part costs address space only).
  if (vertices > 0) {
    const size_t n = size_t(vertices) + size_t(vertices) / 8 + 64;
    t.keys.reserve(t.keys.size() + n);
    if (capacityFor(t.keys.size() + n) > t.grid.size()) t.gridRehash(capacityFor(t.keys.size() + n));
    t.faceHead.reserve(t.faceHead.size() + n);
    t.edgeHead.reserve(t.edgeHead.size() + n);
    t.pages.reserve(t.pages.size() +
                    (n * sizeof(MxPstMesh::vertex) / (size_t(1) << Tables::kChunkBits) + 16) * Tables::kPage);
    t.sizeRecent(t.keys.size() + n);
  }
  if (faces > 0) {
    const size_t n = size_t(faces) + size_t(faces) / 8 + 64;
    t.faceNodes.reserve(t.faceNodes.size() + n);
  }
  mesh.Reserve(std::max(vertices, 0L), 0, std::max(faces, 0L));
}
