#include "alg/mxalghelpermeshbuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace {
struct VertexKey {
  GxVector3 p;
  double s;  // tolerance offset in force when the key was made
  MxPstMesh::vertex* v;
  int32_t next;  // next entry of the same grid cell, -1 at the end
};

int64_t cellIndex(double x, double cell) {
  const double c = std::floor(x / cell);
  if (!(c > -4.0e18)) return c != c ? 0 : INT64_MIN / 2;  // not-a-number goes to cell 0
  if (c > 4.0e18) return INT64_MAX / 2;
  return int64_t(c);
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

template <class P> uint64_t handle(P* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

inline uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

// Open-addressing table from a 64-bit hash to an index (into a list the caller keeps). A slot
// holds the hash's high 32 bits (never 0: 0 marks an empty slot) and the index: 8 bytes, so that
// the table of a million-triangle mesh stays small enough for the caches. Equal tags are
// confirmed by the caller's test; growing asks the caller for the hash of each stored index.
class TagTable {
public:
  struct Slot {
    uint32_t tag;
    int32_t value;
  };
  template <class HashOf> void reserve(size_t n, HashOf hashOf) {
    size_t cap = 64;
    while (cap < 2 * n) cap *= 2;
    if (cap > slots.size()) rehash(cap, hashOf);
  }
  // The first value of the hash's probe sequence for which same(value) holds, or null.
  template <class Same> int32_t* find(uint64_t hash, Same same) {
    if (slots.empty()) return nullptr;
    const uint32_t tag = tagOf(hash);
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (s.tag == 0) return nullptr;
      if (s.tag == tag && same(s.value)) return &s.value;
    }
  }
  template <class HashOf> int32_t& insert(uint64_t hash, int32_t value, HashOf hashOf) {
    if ((used + 1) * 2 > slots.size()) rehash(slots.empty() ? 64 : slots.size() * 2, hashOf);
    ++used;
    return place(hash, value);
  }

private:
  static uint32_t tagOf(uint64_t h) { return uint32_t(h >> 32) | 1u; }
  int32_t& place(uint64_t hash, int32_t value) {
    size_t i = size_t(hash) & mask;
    while (slots[i].tag != 0) i = (i + 1) & mask;
    slots[i].tag = tagOf(hash);
    slots[i].value = value;
    return slots[i].value;
  }
  template <class HashOf> void rehash(size_t cap, HashOf hashOf) {
    std::vector<Slot> old(cap, Slot{0, 0});
    old.swap(slots);
    mask = cap - 1;
    for (const Slot& s : old)
      if (s.tag != 0) place(hashOf(s.value), s.value);
  }
  std::vector<Slot> slots;
  size_t mask = 0;
  size_t used = 0;
};

uint64_t cellTag(int64_t x, int64_t y, int64_t z) {
  return mix(uint64_t(x) * 0x9E3779B97F4A7C15ull ^ mix(uint64_t(y) + 0x632BE59BD9B4E019ull) ^
             mix(uint64_t(z) * 0x85EBCA77C2B2AE63ull + 1));
}

void sort3(uint64_t h[3]) {
  if (h[0] > h[1]) std::swap(h[0], h[1]);
  if (h[1] > h[2]) std::swap(h[1], h[2]);
  if (h[0] > h[1]) std::swap(h[0], h[1]);
}
uint64_t faceTag(const uint64_t h[3]) { return mix(h[0] ^ mix(h[1] ^ mix(h[2]))); }
uint64_t edgeTag(uint64_t a, uint64_t b) { return mix(a ^ mix(b)); }
}  // namespace

struct MxAlgHelperMeshBuilder::Tables {
  std::vector<VertexKey> keys;
  // Grid cells by tag -> the newest key of the cell; several cells may share a tag, the ties
  // test decides.
  TagTable grid;
  double cell = 0.0;     // cell width, set at the first registration
  double maxS = -1e300;  // largest tolerance offset registered
  std::vector<MxPstMesh::edge*> edgeList;
  TagTable edges;
  std::vector<MxPstMesh::face*> faceList;
  TagTable faces;
  // The last keys registered or found. A registered key whose position equals a query exactly
  // is that query's oldest tie (no older key tied it when it was registered), as long as the
  // library zero has not changed since the first registration; readers of triangle soups meet
  // the same corners again and again within a few triangles.
  int32_t recent[16];
  int nRecent = 0, nextRecent = 0;
  double zAtStart = 0.0;

  void remember(int32_t i) {
    recent[nextRecent] = i;
    nextRecent = (nextRecent + 1) & 15;
    if (nRecent < 16) ++nRecent;
  }
  int32_t recentExact(const GxVector3& q) const {
    if (dGxZero != zAtStart) return -1;
    for (int k = 0; k < nRecent; ++k) {
      const GxVector3& p = keys[size_t(recent[k])].p;
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) return recent[k];
    }
    return -1;
  }

  uint64_t cellHash(const GxVector3& p) const {
    return cellTag(cellIndex(p[0], cell), cellIndex(p[1], cell), cellIndex(p[2], cell));
  }
  auto keyHash() const {
    return [this](int32_t i) { return cellHash(keys[size_t(i)].p); };
  }
  void insertKey(const GxVector3& p, double s, MxPstMesh::vertex* v) {
    if (keys.empty()) {
      cell = std::max(4.0 * std::max(s + dGxZero, 0.0), 1e-300);
      zAtStart = dGxZero;
    }
    maxS = std::max(maxS, s);
    const int32_t idx = int32_t(keys.size());
    const uint64_t h = cellHash(p);
    int32_t* head = grid.find(h, [](int32_t) { return true; });
    keys.push_back(VertexKey{p, s, v, head ? *head : -1});
    if (head)
      *head = idx;
    else
      grid.insert(h, idx, keyHash());
    remember(idx);
  }
  // Index of the oldest registered key that ties with q, or -1.
  int32_t find(const GxVector3& q) const {
    if (keys.empty()) return -1;
    const double z = dGxZero;
    const double r = std::max(maxS + z, 0.0);
    int64_t lo[3], hi[3];
    long double span = 1;
    for (int i = 0; i < 3; ++i) {
      lo[i] = cellIndex(q[i] - r, cell);
      hi[i] = cellIndex(q[i] + r, cell);
      span *= (long double)(hi[i] - lo[i]) + 1;
    }
    if (span > (long double)keys.size()) {  // tolerance raised far beyond the cell width
      for (size_t i = 0; i < keys.size(); ++i)
        if (ties(keys[i], q, z)) return int32_t(i);
      return -1;
    }
    int32_t best = -1;
    auto& g = const_cast<TagTable&>(grid);
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
      for (int64_t y = lo[1]; y <= hi[1]; ++y)
        for (int64_t w = lo[2]; w <= hi[2]; ++w) {
          const int32_t* head = g.find(cellTag(x, y, w), [](int32_t) { return true; });
          // The chain runs newest first: the last tie met is the oldest.
          for (int32_t i = head ? *head : -1; i >= 0; i = keys[size_t(i)].next)
            if ((best < 0 || i < best) && ties(keys[size_t(i)], q, z)) best = i;
        }
    return best;
  }
  auto faceHash() const {
    return [this](int32_t i) {
      const MxPstMesh::face* f = faceList[size_t(i)];
      uint64_t h[3] = {handle(f->v[0]), handle(f->v[1]), handle(f->v[2])};
      sort3(h);
      return faceTag(h);
    };
  }
  auto edgeHash() const {
    return [this](int32_t i) {
      const MxPstMesh::edge* e = edgeList[size_t(i)];
      uint64_t a = handle(e->v[0]), b = handle(e->v[1]);
      if (a > b) std::swap(a, b);
      return edgeTag(a, b);
    };
  }
};

MxAlgHelperMeshBuilder::MxAlgHelperMeshBuilder(MxPstMesh& m) : precOffset(0.0), mesh(m), tables(new Tables) {}

MxAlgHelperMeshBuilder::~MxAlgHelperMeshBuilder() { delete tables; }

void MxAlgHelperMeshBuilder::SetPrecCoo(double t) { precOffset = t - GxGetZero(); }

double MxAlgHelperMeshBuilder::GetPrecCoo() const { return precOffset + GxGetZero(); }

MxPstMesh::vertex* MxAlgHelperMeshBuilder::CreateVertex(const GxVector3& p) {
  MxPstMesh::vertex* v = mesh.AddVertex(p);
  if (tables->find(p) < 0) tables->insertKey(p, precOffset, v);
  return v;
}

MxPstMesh::vertex* MxAlgHelperMeshBuilder::FindVertex(const GxVector3& p) const {
  const int32_t i = tables->find(p);
  return i < 0 ? nullptr : tables->keys[size_t(i)].v;
}

MxPstMesh::vertex* MxAlgHelperMeshBuilder::FindOrCreateVertex(const GxVector3& p) {
  int32_t i = tables->recentExact(p);
  if (i >= 0) return tables->keys[size_t(i)].v;
  i = tables->find(p);
  if (i >= 0) {
    tables->remember(i);
    return tables->keys[size_t(i)].v;
  }
  MxPstMesh::vertex* v = mesh.AddVertex(p);
  tables->insertKey(p, precOffset, v);
  return v;
}

MxPstMesh::edge* MxAlgHelperMeshBuilder::CreateEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp) {
  if (a == b) return nullptr;
  MxPstMesh::vertex* v[2] = {a, b};
  MxPstMesh::edge* e = mesh.AddEdge(v, grp);
  if (!FindEdge(a, b)) {
    uint64_t ha = handle(a), hb = handle(b);
    if (ha > hb) std::swap(ha, hb);
    tables->edgeList.push_back(e);
    tables->edges.insert(edgeTag(ha, hb), int32_t(tables->edgeList.size() - 1), tables->edgeHash());
  }
  return e;
}

MxPstMesh::edge* MxAlgHelperMeshBuilder::FindEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b) const {
  uint64_t ha = handle(a), hb = handle(b);
  if (ha > hb) std::swap(ha, hb);
  const int32_t* i = tables->edges.find(edgeTag(ha, hb), [&](int32_t k) {
    const MxPstMesh::edge* x = tables->edgeList[size_t(k)];
    return (x->v[0] == a && x->v[1] == b) || (x->v[0] == b && x->v[1] == a);
  });
  return i ? tables->edgeList[size_t(*i)] : nullptr;
}

MxPstMesh::edge* MxAlgHelperMeshBuilder::FindOrCreateEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp) {
  if (MxPstMesh::edge* e = FindEdge(a, b)) return e;
  return CreateEdge(a, b, grp);
}

namespace {
bool sameCorners(const MxPstMesh::face* f, const uint64_t h[3]) {
  uint64_t g[3] = {handle(f->v[0]), handle(f->v[1]), handle(f->v[2])};
  sort3(g);
  return g[0] == h[0] && g[1] == h[1] && g[2] == h[2];
}
}  // namespace

MxPstMesh::face* MxAlgHelperMeshBuilder::CreateFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c,
                                                    long grp) {
  if (a == b || b == c || a == c) return nullptr;
  MxPstMesh::vertex* v[3] = {a, b, c};
  MxPstMesh::face* f = mesh.AddFace(v, grp);
  if (!FindFace(a, b, c)) {
    uint64_t h[3] = {handle(a), handle(b), handle(c)};
    sort3(h);
    tables->faceList.push_back(f);
    tables->faces.insert(faceTag(h), int32_t(tables->faceList.size() - 1), tables->faceHash());
  }
  return f;
}

MxPstMesh::face* MxAlgHelperMeshBuilder::FindFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b,
                                                  MxPstMesh::vertex* c) const {
  uint64_t h[3] = {handle(a), handle(b), handle(c)};
  sort3(h);
  const int32_t* i =
      tables->faces.find(faceTag(h), [&](int32_t k) { return sameCorners(tables->faceList[size_t(k)], h); });
  return i ? tables->faceList[size_t(*i)] : nullptr;
}

MxPstMesh::face* MxAlgHelperMeshBuilder::FindOrCreateFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b,
                                                          MxPstMesh::vertex* c, long grp) {
  if (a == b || b == c || a == c) return nullptr;
  uint64_t h[3] = {handle(a), handle(b), handle(c)};
  sort3(h);
  const uint64_t tag = faceTag(h);
  if (const int32_t* i =
          tables->faces.find(tag, [&](int32_t k) { return sameCorners(tables->faceList[size_t(k)], h); }))
    return tables->faceList[size_t(*i)];
  MxPstMesh::vertex* v[3] = {a, b, c};
  MxPstMesh::face* f = mesh.AddFace(v, grp);
  tables->faceList.push_back(f);
  tables->faces.insert(tag, int32_t(tables->faceList.size() - 1), tables->faceHash());
  return f;
}

void MxAlgHelperMeshBuilder::Reserve(long vertices, long faces) {
  if (vertices > 0) {
    tables->keys.reserve(size_t(vertices));
    tables->grid.reserve(size_t(vertices), tables->keyHash());
  }
  if (faces > 0) {
    tables->faceList.reserve(size_t(faces));
    tables->faces.reserve(size_t(faces), tables->faceHash());
  }
}
