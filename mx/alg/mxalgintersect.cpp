/*
 * Reports pairs of elements, from two meshes or within one, that come within a tolerance of each
 * other. Run chooses the pairs of kinds and fetches a box tree for each side, Descend walks both
 * trees together and drops nodes whose boxes lie too far apart, and TestPair measures the elements
 * of two leaves and hands a contact to the callback. The bool they return means go on: a false
 * from the callback passes up through all levels and ends the search.
 */
#include "alg/mxalgintersect.h"

#include <algorithm>

#include "alg/mxgeom.h"
#include "mxcache.h"

namespace {
const MxPstMesh::TypeEle kKinds[3] = {MxPstMesh::eVertex, MxPstMesh::eEdge, MxPstMesh::eFace};

double nodeSize(mxCacheNode* n) {
  const GxBBox3& b = n->GetBox();
  double s = 0;
  for (int i = 0; i < 3; ++i) s = std::max(s, b[1][i] - b[0][i]);
  return s;
}

const GxVector3& coo(const MxPstMesh::vertex* v) { return v->coo; }
}  // namespace

bool MxAlgIntersect::Context::Run() {
  bool go = true;
  mxCache* ca = meshA->GetCache();
  mxCache* cb = meshB->GetCache();
  // A mesh without a cache counts as a completed search.
  if (!ca || !cb) return true;
  for (MxPstMesh::TypeEle a : kKinds) {
    if (!(typeA & a)) continue;
    for (MxPstMesh::TypeEle b : kKinds) {
      if (!go) return false;
      if (!(typeB & b)) continue;
      // Inside one mesh only the order with the lower kind first is walked: edge against face, not
      // face against edge.
      if (meshA == meshB && a > b) continue;
      mxCacheNode* ra = ca->GetTree(a);
      if (!ra) continue;
      mxCacheNode* rb = cb->GetTree(b);
      if (!rb) {
        ra->Release();
        continue;
      }
      go = Descend(ra, rb);
      ra->Release();
      rb->Release();
    }
  }
  return go;
}

bool MxAlgIntersect::Context::Descend(mxCacheNode* a, mxCacheNode* b) {
  if (!GxIsIntersectBoxBox(a->GetBox(), b->GetBox(), tolerance)) return true;
  const bool la = a->IsLeaf(), lb = b->IsLeaf();
  if (la && lb) {
    MxPstMesh::ele* ea = a->GetEle();
    MxPstMesh::ele* eb = b->GetEle();
    // A tree walked against itself meets a pair in both orders and an element with itself; the
    // strict order keeps one and drops the rest. std::less orders pointers to separate objects,
    // which plain < does not guarantee.
    if (meshA == meshB && ea->kind == eb->kind && !(std::less<MxPstMesh::ele*>()(ea, eb))) return true;
    return TestPair(ea, eb);
  }
  // Opens the larger node: sizes 8 and 2 open a, equal sizes open b. A leaf cannot be opened, so
  // the other node is taken whatever its size.
  const bool splitA = lb || (!la && nodeSize(a) > nodeSize(b));
  mxCacheNode* node = splitA ? a : b;
  mxCacheNode *l, *r;
  node->GetChildren(l, r);
  bool go = splitA ? Descend(l, b) : Descend(a, l);
  if (go) go = splitA ? Descend(r, b) : Descend(a, r);
  // Reached after a stop as well, so the children are given back on either path.
  mxCacheNode::ReleaseChildren(l, r);
  return go;
}

// The narrow phase: a distance test per kind pair, with the contacts that elements sharing
// vertices inside one mesh always have left out.
bool MxAlgIntersect::Context::TestPair(MxPstMesh::ele* first, MxPstMesh::ele* second) {
  MxPstMesh* m1 = meshA;
  MxPstMesh* m2 = meshB;
  // Ordering by kind leaves one case per mixed pair. The meshes are exchanged too, so eleA may
  // come from the caller's second mesh; a callback must go by the solution's meshA.
  if (first->kind > second->kind) {
    std::swap(first, second);
    std::swap(m1, m2);
  }
  // The floor lets touching elements count despite rounding when the tolerance is 0.
  const double t = std::max(GxGetZero(), tolerance);
  const double t2 = t * t;
  const bool self = meshA == meshB;
  double d2 = 0;
  GxVector3 p1, p2;
  bool hit = false;
  // Kinds are 1, 2 and 4, so each pair has its own key: edge and face give 2 * 8 + 4 = 20, two
  // faces 36.
  const int pair = first->kind * 8 + second->kind;
  auto V = [](MxPstMesh::ele* e) { return static_cast<MxPstMesh::vertex*>(e); };
  auto E = [](MxPstMesh::ele* e) { return static_cast<MxPstMesh::edge*>(e); };
  auto F = [](MxPstMesh::ele* e) { return static_cast<MxPstMesh::face*>(e); };
  switch (pair) {
    case 9: {  // vertex, vertex
      if (self) return true;
      GxDist2MinPtPt(coo(V(first)), coo(V(second)), d2, &p1, &p2);
      hit = d2 <= t2;
      break;
    }
    case 10: {  // vertex, edge
      MxPstMesh::vertex* v = V(first);
      MxPstMesh::edge* e = E(second);
      if (self && (e->v[0] == v || e->v[1] == v)) return true;
      GxDist2MinPtSeg(v->coo, e->v[0]->coo, e->v[1]->coo, d2, &p1, &p2);
      hit = d2 <= t2;
      break;
    }
    case 12: {  // vertex, face
      MxPstMesh::vertex* v = V(first);
      MxPstMesh::face* f = F(second);
      if (self && (f->v[0] == v || f->v[1] == v || f->v[2] == v)) return true;
      GxDist2MinPtTri(v->coo, f->v[0]->coo, f->v[1]->coo, f->v[2]->coo, d2, &p1, &p2);
      hit = d2 <= t2;
      break;
    }
    case 18: {  // edge, edge
      MxPstMesh::edge* a = E(first);
      MxPstMesh::edge* b = E(second);
      int k = 0;
      MxPstMesh::vertex *oa = nullptr, *ob = nullptr;
      if (self)
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j)
            if (a->v[i] == b->v[j]) {
              ++k;
              oa = a->v[1 - i];
              ob = b->v[1 - j];
            }
      // Edges on the same two vertices coincide and need no measuring.
      if (k >= 2) {
        p1 = (a->v[0]->coo + a->v[1]->coo) / 2.0;
        p2 = (b->v[0]->coo + b->v[1]->coo) / 2.0;
        hit = true;
      } else if (k == 1) {
        // Edges with a common end always touch there, so each far end is measured against the
        // other edge to find a fold. For (0,0)-(2,0) and (0,0)-(1,0) the first distance is 1, the
        // second 0. The second call swaps p1 and p2 to keep p1 on the first element.
        GxDist2MinPtSeg(oa->coo, b->v[0]->coo, b->v[1]->coo, d2, &p1, &p2);
        hit = d2 <= t2;
        if (!hit) {
          GxDist2MinPtSeg(ob->coo, a->v[0]->coo, a->v[1]->coo, d2, &p2, &p1);
          hit = d2 <= t2;
        }
      } else {
        GxDist2MinSegSeg(a->v[0]->coo, a->v[1]->coo, b->v[0]->coo, b->v[1]->coo, d2, &p1, &p2);
        hit = d2 <= t2;
      }
      break;
    }
    case 20: {  // edge, face
      MxPstMesh::edge* e = E(first);
      MxPstMesh::face* f = F(second);
      int k = 0;
      MxPstMesh::vertex* other = nullptr;
      if (self)
        for (int i = 0; i < 2; ++i) {
          bool shared = false;
          for (int j = 0; j < 3; ++j) shared = shared || e->v[i] == f->v[j];
          if (shared)
            ++k;
          else
            other = e->v[i];
        }
      // An edge with both ends at corners of the face is reported at its midpoint without a
      // distance test.
      if (k >= 2) {
        p1 = p2 = (e->v[0]->coo + e->v[1]->coo) / 2.0;
        hit = true;
      } else if (k == 1) {
        GxDist2MinPtTri(other->coo, f->v[0]->coo, f->v[1]->coo, f->v[2]->coo, d2, &p1, &p2);
        hit = d2 <= t2;
      } else {
        GxDist2MinSegTri(e->v[0]->coo, e->v[1]->coo, f->v[0]->coo, f->v[1]->coo, f->v[2]->coo, d2, &p1, &p2);
        hit = d2 <= t2;
      }
      break;
    }
    default: {  // face, face
      MxPstMesh::face* a = F(first);
      MxPstMesh::face* b = F(second);
      int k = 0;
      // Per common corner: the two other corners of a, then those of b. The bound on k keeps faces
      // with repeated corners from writing past the third row.
      MxPstMesh::vertex* noted[3][4];
      if (self)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            if (a->v[i] == b->v[j] && k < 3) {
              noted[k][0] = a->v[(i + 1) % 3];
              noted[k][1] = a->v[(i + 2) % 3];
              noted[k][2] = b->v[(j + 1) % 3];
              noted[k][3] = b->v[(j + 2) % 3];
              ++k;
            }
      const GxVector3 &a0 = a->v[0]->coo, &a1 = a->v[1]->coo, &a2 = a->v[2]->coo;
      const GxVector3 &b0 = b->v[0]->coo, &b1 = b->v[1]->coo, &b2 = b->v[2]->coo;
      if (k >= 3) {
        p1 = (a0 + a1 + a2) / 3.0;
        p2 = (b0 + b1 + b2) / 3.0;
        hit = true;
      } else if (k == 2) {
        // The corner opposite the common side occurs among the noted corners of both pairs.
        auto same = [](const GxVector3& x, const GxVector3& y) {
          return GxIsEq(x[0], y[0]) && GxIsEq(x[1], y[1]) && GxIsEq(x[2], y[2]);
        };
        MxPstMesh::vertex *ca = nullptr, *cb = nullptr;
        // Faces P, Q, X and Q, P, Y note Q, X for P and X, P for Q, so X is found for a, and
        // likewise Y for b.
        for (int u = 0; u < 2; ++u)
          for (int w = 0; w < 2; ++w)
            if (same(noted[0][u]->coo, noted[1][w]->coo)) ca = noted[0][u];
        for (int u = 2; u < 4; ++u)
          for (int w = 2; w < 4; ++w)
            if (same(noted[0][u]->coo, noted[1][w]->coo)) cb = noted[0][u];
        if (ca) {
          GxDist2MinPtTri(ca->coo, b0, b1, b2, d2, &p1, &p2);
          hit = d2 <= t2;
        }
        if (!hit && cb) {
          GxDist2MinPtTri(cb->coo, a0, a1, a2, d2, &p2, &p1);
          hit = d2 <= t2;
        }
      } else if (k == 1) {
        // Faces with one common corner always touch there. If they also cut each other, the cut
        // runs from that corner and leaves through the opposite side of one of them, so these two
        // sides are tested.
        GxDist2MinSegTri(noted[0][0]->coo, noted[0][1]->coo, b0, b1, b2, d2, &p1, &p2);
        hit = d2 <= t2;
        if (!hit) {
          GxDist2MinSegTri(noted[0][2]->coo, noted[0][3]->coo, a0, a1, a2, d2, &p2, &p1);
          hit = d2 <= t2;
        }
      } else {
        mxDist2TriTri(a0, a1, a2, b0, b1, b2, d2, &p1, &p2);
        hit = d2 <= t2;
      }
      break;
    }
  }
  if (!hit) return true;
  Sol sol;
  sol.eleA = first;
  sol.typeA = first->kind;
  sol.meshA = m1;
  sol.eleB = second;
  sol.typeB = second->kind;
  sol.meshB = m2;
  sol.ptA = p1;
  sol.ptB = p2;
  // True means only that the search goes on; contacts are known through the callback alone.
  return callback ? callback(user, sol) : true;
}

bool MxAlgIntersect::Intersect(MxPstMesh& meshA, MxPstMesh::TypeEle typeA, MxPstMesh& meshB,
                               MxPstMesh::TypeEle typeB, Callback cb, void* user) {
  // The larger tolerance holds for both meshes. Passing one mesh twice also brings in the rules
  // for shared vertices, which go by the mesh addresses.
  Context c{std::max(meshA.GetTolerance(), meshB.GetTolerance()), &meshA, &meshB, typeA, typeB, cb, user};
  return c.Run();
}

bool MxAlgIntersect::SelfIntersect(MxPstMesh& mesh, MxPstMesh::TypeEle type, Callback cb, void* user) {
  Context c{mesh.GetTolerance(), &mesh, &mesh, type, type, cb, user};
  return c.RunSelf();
}
