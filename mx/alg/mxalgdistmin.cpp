#include "alg/mxalgdistmin.h"

#include <algorithm>
#include <vector>

#include "alg/mxgeom.h"
#include "mxcache.h"

struct MxAlgDistMin::Shape {
  int kind;  // 1 point, 2 segment, 4 triangle
  GxVector3 p[3];
  GxBBox3 box;
};

namespace {
MxAlgDistMin::Shape shapeOf(const MxPstMesh::ele* e) {
  MxAlgDistMin::Shape s;
  s.kind = e->kind;
  int n = 1;
  if (e->kind == MxPstMesh::eVertex) {
    s.p[0] = static_cast<const MxPstMesh::vertex*>(e)->coo;
  } else if (e->kind == MxPstMesh::eEdge) {
    const auto* d = static_cast<const MxPstMesh::edge*>(e);
    s.p[0] = d->v[0]->coo;
    s.p[1] = d->v[1]->coo;
    n = 2;
  } else {
    const auto* f = static_cast<const MxPstMesh::face*>(e);
    for (int i = 0; i < 3; ++i) s.p[i] = f->v[i]->coo;
    n = 3;
  }
  s.box = GxBBox3(s.p[0], s.p[0]);
  for (int i = 1; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      s.box[0][k] = std::min(s.box[0][k], s.p[i][k]);
      s.box[1][k] = std::max(s.box[1][k], s.p[i][k]);
    }
  return s;
}

double bound(const MxAlgDistMin::Shape& q, const GxBBox3& box) {
  double d;
  if (q.kind == 1)
    GxDist2MinPtBox(q.p[0], box, d);
  else
    GxDist2MinBoxBox(q.box, box, d);
  return d;
}

double longestSide(const GxBBox3& b) {
  double m = 0;
  for (int i = 0; i < 3; ++i) m = std::max(m, b[1][i] - b[0][i]);
  return m;
}

GxBBox3 unionBox(const GxBBox3& a, const GxBBox3& b) {
  GxBBox3 r = a;
  for (int i = 0; i < 3; ++i) {
    r[0][i] = std::min(r[0][i], b[0][i]);
    r[1][i] = std::max(r[1][i], b[1][i]);
  }
  return r;
}

const MxPstMesh::TypeEle kKinds[3] = {MxPstMesh::eVertex, MxPstMesh::eEdge, MxPstMesh::eFace};
}  // namespace

// Distance between the query shape and one element; ptA on the query, ptB on the element.
static void elementDist(const MxAlgDistMin::Shape& q, const MxPstMesh::ele* e, double& d, GxVector3& ptA,
                        GxVector3& ptB) {
  const GxVector3* v[3] = {&q.p[0], &q.p[0], &q.p[0]};
  if (e->kind == MxPstMesh::eVertex) {
    v[0] = &static_cast<const MxPstMesh::vertex*>(e)->coo;
  } else if (e->kind == MxPstMesh::eEdge) {
    const auto* x = static_cast<const MxPstMesh::edge*>(e);
    v[0] = &x->v[0]->coo;
    v[1] = &x->v[1]->coo;
  } else {
    const auto* f = static_cast<const MxPstMesh::face*>(e);
    v[0] = &f->v[0]->coo;
    v[1] = &f->v[1]->coo;
    v[2] = &f->v[2]->coo;
  }
  switch (q.kind * 8 + e->kind) {
    case 9: GxDist2MinPtPt(q.p[0], *v[0], d, &ptA, &ptB); break;
    case 10: GxDist2MinPtSeg(q.p[0], *v[0], *v[1], d, &ptA, &ptB); break;
    case 12: GxDist2MinPtTri(q.p[0], *v[0], *v[1], *v[2], d, &ptA, &ptB); break;
    case 17: GxDist2MinPtSeg(*v[0], q.p[0], q.p[1], d, &ptB, &ptA); break;
    case 18: GxDist2MinSegSeg(q.p[0], q.p[1], *v[0], *v[1], d, &ptA, &ptB); break;
    case 20: GxDist2MinSegTri(q.p[0], q.p[1], *v[0], *v[1], *v[2], d, &ptA, &ptB); break;
    case 33: GxDist2MinPtTri(*v[0], q.p[0], q.p[1], q.p[2], d, &ptB, &ptA); break;
    case 34: GxDist2MinSegTri(*v[0], *v[1], q.p[0], q.p[1], q.p[2], d, &ptB, &ptA); break;
    default: mxDist2TriTri(q.p[0], q.p[1], q.p[2], *v[0], *v[1], *v[2], d, &ptA, &ptB); break;
  }
}

bool MxAlgDistMin::testLeaf(const Shape& q, MxPstMesh::ele* e, Sol& sol) {
  double d;
  GxVector3 a, b;
  elementDist(q, e, d, a, b);
  if (d > sol.dist2) return false;
  sol.found = true;
  sol.dist2 = d;
  sol.ptA = a;
  sol.ptB = b;
  sol.eleB = e;
  sol.typeB = e->kind;
  return true;
}

void MxAlgDistMin::searchNode(const Shape& q, MxPstMesh* mesh, mxCacheNode* node, Sol& sol) {
  if (node->IsLeaf()) {
    MxPstMesh::ele* e = node->GetEle();
    if (cbFiltre && !cbFiltre(cbFiltreData, mesh, e)) return;
    testLeaf(q, e, sol);
    return;
  }
  mxCacheNode *l, *r;
  node->GetChildren(l, r);
  const double bl = bound(q, l->GetBox()), br = bound(q, r->GetBox());
  mxCacheNode* first = bl < br ? l : r;
  mxCacheNode* second = bl < br ? r : l;
  const double b1 = bl < br ? bl : br, b2 = bl < br ? br : bl;
  if (b1 <= sol.dist2) searchNode(q, mesh, first, sol);
  if (b2 <= sol.dist2) searchNode(q, mesh, second, sol);
  mxCacheNode::ReleaseChildren(l, r);
}

void MxAlgDistMin::shapeQuery(const Shape& q, MxPstMesh& mesh, MxPstMesh::TypeEle kinds, Sol& sol, double limit) {
  sol.meshA = sol.meshB = &mesh;
  sol.dist2 = limit != 0.0 ? limit : GxGetInfini();
  sol.found = false;
  if (mxCache* cache = mesh.GetCache()) {
    for (MxPstMesh::TypeEle k : kKinds) {
      if (!(kinds & k)) continue;
      mxCacheNode* root = cache->GetTree(k);
      if (!root) continue;
      searchNode(q, &mesh, root, sol);
      root->Release();
    }
  }
  sol.eleA = sol.eleB;
  sol.typeA = sol.typeB;
}

void MxAlgDistMin::DistMin(const GxVector3& p, MxPstMesh& mesh, MxPstMesh::TypeEle kinds, Sol& sol, double limit) {
  Shape q;
  q.kind = 1;
  q.p[0] = p;
  q.box = GxBBox3(p, p);
  shapeQuery(q, mesh, kinds, sol, limit);
}

void MxAlgDistMin::DistMin(const GxVector3& a, const GxVector3& b, MxPstMesh& mesh, MxPstMesh::TypeEle kinds,
                           Sol& sol, double limit) {
  Shape q;
  q.kind = 2;
  q.p[0] = a;
  q.p[1] = b;
  q.box = GxBBox3(a, b);
  shapeQuery(q, mesh, kinds, sol, limit);
}

void MxAlgDistMin::DistMin(const GxVector3& a, const GxVector3& b, const GxVector3& c, MxPstMesh& mesh,
                           MxPstMesh::TypeEle kinds, Sol& sol, double limit) {
  Shape q;
  q.kind = 4;
  q.p[0] = a;
  q.p[1] = b;
  q.p[2] = c;
  q.box = unionBox(GxBBox3(a, b), GxBBox3(c, c));
  shapeQuery(q, mesh, kinds, sol, limit);
}

void MxAlgDistMin::searchPair(MxPstMesh* ma, mxCacheNode* a, MxPstMesh* mb, mxCacheNode* b, Sol& sol) {
  if (a->IsLeaf() && b->IsLeaf()) {
    MxPstMesh::ele* ea = a->GetEle();
    MxPstMesh::ele* eb = b->GetEle();
    if (cbFiltre && (!cbFiltre(cbFiltreData, ma, ea) || !cbFiltre(cbFiltreData, mb, eb))) return;
    if (cbFiltreAB && !cbFiltreAB(cbFiltreABData, ma, ea, mb, eb)) return;
    if (testLeaf(shapeOf(ea), eb, sol)) {
      sol.eleA = ea;
      sol.typeA = ea->kind;
    }
    return;
  }
  bool splitA;
  if (b->IsLeaf())
    splitA = true;
  else if (a->IsLeaf())
    splitA = false;
  else
    splitA = longestSide(a->GetBox()) > longestSide(b->GetBox());
  mxCacheNode* node = splitA ? a : b;
  mxCacheNode* other = splitA ? b : a;
  mxCacheNode *l, *r;
  node->GetChildren(l, r);
  const double bl = mxCacheNode::Dist2Spheres(l, other), br = mxCacheNode::Dist2Spheres(r, other);
  mxCacheNode* first = bl < br ? l : r;
  mxCacheNode* second = bl < br ? r : l;
  const double b1 = bl < br ? bl : br, b2 = bl < br ? br : bl;
  if (b1 <= sol.dist2) splitA ? searchPair(ma, first, mb, b, sol) : searchPair(ma, a, mb, first, sol);
  if (b2 <= sol.dist2) splitA ? searchPair(ma, second, mb, b, sol) : searchPair(ma, a, mb, second, sol);
  mxCacheNode::ReleaseChildren(l, r);
}

void MxAlgDistMin::DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, MxPstMesh& meshB,
                           MxPstMesh::TypeEle kindsB, Sol& sol, double limit) {
  sol.meshA = &meshA;
  sol.meshB = &meshB;
  sol.dist2 = limit != 0.0 ? limit : GxGetInfini();
  sol.found = false;
  mxCache* ca = meshA.GetCache();
  mxCache* cb = meshB.GetCache();
  if (!ca || !cb) return;
  // Each tree is fetched once for all the pairs of kinds it takes part in (each fetch takes the
  // cache's lock), in the order the pairs are searched, and given back at the end.
  mxCacheNode* ra[3] = {nullptr, nullptr, nullptr};
  mxCacheNode* rb[3] = {nullptr, nullptr, nullptr};
  bool askedA[3] = {false, false, false}, askedB[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    const MxPstMesh::TypeEle c = kKinds[i];
    if (!(kindsA & c)) continue;
    for (int j = 0; j < 3; ++j) {
      const MxPstMesh::TypeEle d = kKinds[j];
      if (!(kindsB & d)) continue;
      // Every leaf pair of these trees would be refused: searching them changes nothing but the
      // trees' own state (nodes split, which builds the same children whenever it is done).
      if (c == refusedA && d == refusedB && cbFiltreAB) continue;
      if (!askedA[i]) {
        askedA[i] = true;
        ra[i] = ca->GetTree(c);
      }
      if (!ra[i]) continue;
      if (!askedB[j]) {
        askedB[j] = true;
        rb[j] = cb->GetTree(d);
      }
      if (!rb[j]) continue;
      searchPair(&meshA, ra[i], &meshB, rb[j], sol);
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (ra[i]) ra[i]->Release();
    if (rb[i]) rb[i]->Release();
  }
}

void MxAlgDistMin::DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, int n, MxPstMesh** meshes,
                           MxPstMesh::TypeEle kindsB, Sol& sol, double limit) {
  auto meshBox = [](MxPstMesh& m, MxPstMesh::TypeEle kinds) {
    GxBBox3 box = GxBBox3::Empty(3);
    if (mxCache* c = m.GetCache()) c->UniteRootBoxes(kinds, box);
    return box;
  };
  const GxBBox3 boxA = meshBox(meshA, kindsA);
  std::vector<Item>& items = scratchItems;
  items.clear();
  for (int i = 0; i < n; ++i) {
    double b;
    GxDist2MinBoxBox(boxA, meshBox(*meshes[i], kindsB), b);
    items.push_back(Item{b, meshes[i]});
  }
  // Stable: meshes at the same bound keep the caller's order. A few meshes are sorted in place
  // (stable_sort would take a buffer at each query).
  if (items.size() <= 32) {
    for (size_t i = 1; i < items.size(); ++i) {
      const Item x = items[i];
      size_t j = i;
      for (; j > 0 && x.bound < items[j - 1].bound; --j) items[j] = items[j - 1];
      items[j] = x;
    }
  } else {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.bound < b.bound; });
  }
  sol.dist2 = limit != 0.0 ? limit : GxGetInfini();
  sol.found = false;
  double L = limit;
  for (const Item& it : items) {
    if (L != 0.0 && L < it.bound - dGxZero) break;
    Sol scratch;
    DistMin(meshA, kindsA, *it.mesh, kindsB, scratch, L);
    if (scratch.found) {
      sol = scratch;
      L = scratch.dist2;
      if (L == 0.0) break;
    }
  }
}
