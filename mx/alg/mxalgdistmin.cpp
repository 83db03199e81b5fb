#include "alg/mxalgdistmin.h"

#include <algorithm>
#include <cmath>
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

GxBBox3 unionBox(const GxBBox3& a, const GxBBox3& b) {
  GxBBox3 r = a;
  for (int i = 0; i < 3; ++i) {
    r[0][i] = std::min(r[0][i], b[0][i]);
    r[1][i] = std::max(r[1][i], b[1][i]);
  }
  return r;
}

const MxPstMesh::TypeEle kKinds[3] = {MxPstMesh::eVertex, MxPstMesh::eEdge, MxPstMesh::eFace};

// The boxes a and b, each shrunk by margin on every side, lie farther apart than sqrt(limit2) by
// more than the rounding of the sums (see searchPair). Not a number prunes nothing.
inline bool distMinBoxesApart(const GxBBox3& a, const GxBBox3& b, double margin, double limit2) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double g = std::max(a[0][i] - b[1][i], b[0][i] - a[1][i]) - margin;
    if (g > 0.0) s += g * g;
  }
  return s > limit2 * (1.0 + 1e-12);
}

// The largest magnitude of a coordinate of the box.
inline double distMinMagnitude(const GxBBox3& b) {
  double m = 0.0;
  for (int i = 0; i < 3; ++i) m = std::max({m, std::fabs(b[0][i]), std::fabs(b[1][i])});
  return m;
}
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
    splitA = a->GetLongestSide() > b->GetLongestSide();
  mxCacheNode* node = splitA ? a : b;
  mxCacheNode* other = splitA ? b : a;
  mxCacheNode *l, *r;
  node->GetChildren(l, r);
  const double bl = mxCacheNode::Dist2Spheres(l, other), br = mxCacheNode::Dist2Spheres(r, other);
  mxCacheNode* first = bl < br ? l : r;
  mxCacheNode* second = bl < br ? r : l;
  const double b1 = bl < br ? bl : br, b2 = bl < br ? br : bl;
  // With boxPrune (vertices and edges only), a child whose box, shrunk by boxMargin, lies farther
  // from the other node's box than the best distance so far is left out as well. Every distance
  // the leaf test computes there is |pa - pb|^2 of two points it computed: a vertex, or a point of
  // a segment (its foot, kept up to dGxZero beyond an end, or its middle when it has no length),
  // each within dGxZero plus its rounding (a few ulps of the largest coordinate) of its element,
  // so within boxMargin of the node's box on every axis. The distance is then at least the sum of
  // the squared gaps of the shrunk boxes, up to the rounding of three squares and two sums, which
  // the relative margin of distMinBoxesApart covers: every pair there is farther than sol.dist2,
  // the leaf test would refuse it, and nothing the search keeps (the pair found, the best
  // distance) would change. The order of the children and the sphere bounds are as before; only
  // the trees' split state can differ, and a split builds the same children whenever it is done.
  auto visit = [&](mxCacheNode* child) {
    if (boxPrune && distMinBoxesApart(child->GetBox(), other->GetBox(), boxMargin, sol.dist2)) return;
    splitA ? searchPair(ma, child, mb, b, sol) : searchPair(ma, a, mb, child, sol);
  };
  if (b1 <= sol.dist2) visit(first);
  if (b2 <= sol.dist2) visit(second);
  mxCacheNode::ReleaseChildren(l, r);
}

void MxAlgDistMin::Roots::Release() {
  for (mxCacheNode*& r : root) {
    if (r) r->Release();
    r = nullptr;
  }
}

void MxAlgDistMin::searchMeshes(MxPstMesh& meshA, Roots& ra, MxPstMesh::TypeEle kindsA, MxPstMesh& meshB,
                                MxPstMesh::TypeEle kindsB, Sol& sol, double limit) {
  sol.meshA = &meshA;
  sol.meshB = &meshB;
  sol.dist2 = limit != 0.0 ? limit : GxGetInfini();
  sol.found = false;
  mxCache* ca = meshA.GetCache();
  mxCache* cb = meshB.GetCache();
  if (!ca || !cb) return;
  // Each tree is fetched once for all the pairs of kinds it takes part in, in the order the pairs
  // are searched, and given back at the end (the first mesh's by the caller). Trees are built the
  // same whenever they are fetched, so holding the first mesh's for several meshes changes no answer.
  Roots rb;
  for (int i = 0; i < 3; ++i) {
    const MxPstMesh::TypeEle c = kKinds[i];
    if (!(kindsA & c)) continue;
    for (int j = 0; j < 3; ++j) {
      const MxPstMesh::TypeEle d = kKinds[j];
      if (!(kindsB & d)) continue;
      // Every leaf pair of these trees would be refused: searching them changes nothing but the
      // trees' own state (nodes split, which builds the same children whenever it is done).
      if (c == refusedA && d == refusedB && cbFiltreAB) continue;
      if (!ra.asked[i]) {
        ra.asked[i] = true;
        ra.root[i] = ca->GetTree(c);
      }
      if (!ra.root[i]) continue;
      if (!rb.asked[j]) {
        rb.asked[j] = true;
        rb.root[j] = cb->GetTree(d);
      }
      if (!rb.root[j]) continue;
      // The box test is argued for points and segments (faces' feet and the special cases of two
      // segments are not bounded that way): vertices with vertices or edges, either way round.
      boxPrune = boxTest && !((c | d) & MxPstMesh::eFace) && !(c == MxPstMesh::eEdge && d == MxPstMesh::eEdge);
      if (boxPrune) {
        const double m = std::max(distMinMagnitude(ra.root[i]->GetBox()), distMinMagnitude(rb.root[j]->GetBox()));
        boxMargin = 4.0 * GxGetZero() + 1e-13 * m;
        if (!(boxMargin < 1.7e308)) boxPrune = false;
      }
      searchPair(&meshA, ra.root[i], &meshB, rb.root[j], sol);
      boxPrune = false;
    }
  }
  rb.Release();
}

void MxAlgDistMin::DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, MxPstMesh& meshB,
                           MxPstMesh::TypeEle kindsB, Sol& sol, double limit) {
  Roots ra;
  searchMeshes(meshA, ra, kindsA, meshB, kindsB, sol, limit);
  ra.Release();
}

void MxAlgDistMin::DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, int n, MxPstMesh** meshes,
                           MxPstMesh::TypeEle kindsB, Sol& sol, double limit) {
  DistMin(meshA, kindsA, n, meshes, nullptr, kindsB, sol, limit);
}

void MxAlgDistMin::DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, int n, MxPstMesh** meshes,
                           const GxBBox3* boxes, MxPstMesh::TypeEle kindsB, Sol& sol, double limit) {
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
    GxDist2MinBoxBox(boxA, boxes ? boxes[i] : meshBox(*meshes[i], kindsB), b);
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
  Roots ra;
  for (const Item& it : items) {
    if (L != 0.0 && L < it.bound - dGxZero) break;
    Sol scratch;
    searchMeshes(meshA, ra, kindsA, *it.mesh, kindsB, scratch, L);
    if (scratch.found) {
      sol = scratch;
      L = scratch.dist2;
      if (L == 0.0) break;
    }
  }
  ra.Release();
}
