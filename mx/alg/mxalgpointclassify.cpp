/*
 * Decides by the parity of the crossings along a ray walked through the mesh's box tree. Both
 * public methods go through classify, which picks a first direction and restarts the walk with
 * random ones as long as the state comes back Undefined. One Query carries the ray, the tolerances
 * and the running state down the recursion, so the state must be reset to Out before each walk.
 */
#include "alg/mxalgpointclassify.h"

#include <cmath>

#include "alg/mxgeom.h"
#include "alg/mxrand.h"
#include "mxcache.h"

namespace {
const GxVector3 kPlane[4] = {GxVector3(1, 0, 0), GxVector3(-1, 0, 0), GxVector3(0, 1, 0), GxVector3(0, -1, 0)};
const GxVector3 kSpace[6] = {GxVector3(1, 0, 0),  GxVector3(-1, 0, 0), GxVector3(0, 1, 0),
                             GxVector3(0, -1, 0), GxVector3(0, 0, 1),  GxVector3(0, 0, -1)};

// Shared by the whole recursion of one walk: p, d and the tolerances stay fixed while state flips
// between Out and In, and found is set together with On.
struct Query {
  double tol;   // mesh tolerance, for the box tests
  double tol2;  // squared effective tolerance, for the element tests
  GxVector3 p;
  GxVector3 d;
  MxAlgPointClassify::Type state;
  MxPstMesh::ele* found;
  bool faces;
};

// Result codes shared with testFace: 0 the point is on the element, 1 the ray comes too near an
// end or side to count, 2 a clear crossing, 3 a miss. The order matters: a ray through an end also
// touches the segment, so testing for 2 first would count a shared vertex once per edge.
int testEdge(const Query& q, const MxPstMesh::edge* e) {
  const GxVector3& a = e->v[0]->coo;
  const GxVector3& b = e->v[1]->coo;
  double d;
  GxDist2MinPtSeg(q.p, a, b, d);
  if (d <= q.tol2) return 0;
  GxDist2MinPtRay(a, q.p, q.d, d);
  if (d <= q.tol2) return 1;
  GxDist2MinPtRay(b, q.p, q.d, d);
  if (d <= q.tol2) return 1;
  GxDist2MinRaySeg(q.p, q.d, a, b, d);
  return d <= q.tol2 ? 2 : 3;
}

int testFace(const Query& q, const MxPstMesh::face* f) {
  const GxVector3& a = f->v[0]->coo;
  const GxVector3& b = f->v[1]->coo;
  const GxVector3& c = f->v[2]->coo;
  double d;
  GxDist2MinPtTri(q.p, a, b, c, d);
  if (d <= q.tol2) return 0;
  GxDist2MinRaySeg(q.p, q.d, a, b, d);
  if (d <= q.tol2) return 1;
  GxDist2MinRaySeg(q.p, q.d, b, c, d);
  if (d <= q.tol2) return 1;
  GxDist2MinRaySeg(q.p, q.d, c, a, d);
  if (d <= q.tol2) return 1;
  GxDist2MinRayTri(q.p, q.d, a, b, c, d);
  return d <= q.tol2 ? 2 : 3;
}

// Toggles the state at each crossing, so two crossings give Out, In, Out. On and Undefined are
// final: the remaining nodes are skipped, but the children are still released.
void walk(Query& q, mxCacheNode* node) {
  if (q.state == MxAlgPointClassify::On || q.state == MxAlgPointClassify::Undefined) return;
  double t;
  if (!mxRayBox(q.p, q.d, node->GetBox(), q.tol, t)) return;
  if (!node->IsLeaf()) {
    mxCacheNode *l, *r;
    node->GetChildren(l, r);
    walk(q, l);
    if (q.state == MxAlgPointClassify::In || q.state == MxAlgPointClassify::Out) walk(q, r);
    mxCacheNode::ReleaseChildren(l, r);
    return;
  }
  MxPstMesh::ele* e = node->GetEle();
  switch (q.faces ? testFace(q, static_cast<MxPstMesh::face*>(e)) : testEdge(q, static_cast<MxPstMesh::edge*>(e))) {
    case 0:
      q.found = e;
      q.state = MxAlgPointClassify::On;
      break;
    case 1: q.state = MxAlgPointClassify::Undefined; break;
    case 2: q.state = q.state == MxAlgPointClassify::In ? MxAlgPointClassify::Out : MxAlgPointClassify::In; break;
    default: break;
  }
}

// Direction towards the nearest side of the box, when one side is strictly nearest.
void nearestSide(const GxVector3& p, const GxBBox3& box, int axes, const GxVector3* table, GxVector3& d) {
  // Entry 2a is the distance to the upper side of axis a, 2a + 1 to the lower one, matching the
  // order of both tables. A box from 0 to 10 in x and y with p = (9, 5) gives 1, 9, 5, 5, so d
  // becomes +X; at (5, 5) all tie and d keeps the caller's value.
  double dist[6];
  for (int a = 0; a < axes; ++a) {
    dist[2 * a] = std::fabs(p[a] - box[1][a]);
    dist[2 * a + 1] = std::fabs(p[a] - box[0][a]);
  }
  for (int i = 0; i < 2 * axes; ++i) {
    bool strict = true;
    for (int j = 0; j < 2 * axes && strict; ++j)
      if (j != i && !(dist[i] < dist[j])) strict = false;
    if (strict) {
      d = table[i];
      return;
    }
  }
}

void classify(const MxPstMesh& mesh, const GxVector3& p, bool faces, MxAlgPointClassify::Type& type,
              MxPstMesh::ele*& found) {
  found = nullptr;
  type = MxAlgPointClassify::Out;
  mxCache* cache = mesh.GetCache();
  mxCacheNode* root = cache ? cache->GetTree(faces ? MxPstMesh::eFace : MxPstMesh::eEdge) : nullptr;
  if (!root) return;
  mxRand rnd;
  Query q;
  q.tol = mesh.GetTolerance();
  const double t = GxMax(q.tol, GxGetZero());
  q.tol2 = t * t;
  q.p = p;
  q.faces = faces;
  q.found = nullptr;
  // A random axis is the fallback, since nearestSide leaves d alone on a tie.
  q.d = faces ? kSpace[rnd() % 6] : kPlane[rnd() % 4];
  nearestSide(p, root->GetBox(), faces ? 3 : 2, faces ? kSpace : kPlane, q.d);
  const int tries = faces ? 250 : 50;
  for (int i = 0; i < tries; ++i) {
    q.state = MxAlgPointClassify::Out;
    walk(q, root);
    if (q.state != MxAlgPointClassify::Undefined) {
      root->Release();
      type = q.state;
      if (type == MxAlgPointClassify::On) found = q.found;
      return;
    }
    GxVector3 d;
    do {  // a drawn direction of no length is drawn again
      // Separate draws fix their order; as constructor arguments they could be evaluated in any
      // order, and the answer could differ between compilers.
      const int r1 = rnd(), r2 = rnd();
      if (faces) {
        const int r3 = rnd();
        d = GxVector3(r3 - 16383, r2 - 16383, r1 - 16383);
      } else {
        d = GxVector3(r2 - 16383, r1 - 16383, 0);
      }
    } while (d.Length2() == 0.0);
    q.d = d / d.Length();
  }
  root->Release();
  type = MxAlgPointClassify::Undefined;
}
}  // namespace

void MxAlgPointClassify::ComputeForEdge(const MxPstMesh& mesh, const GxVector3& p, Type& type,
                                        MxPstMesh::edge*& edge) {
  MxPstMesh::ele* e;
  classify(mesh, p, false, type, e);
  edge = static_cast<MxPstMesh::edge*>(e);
}

void MxAlgPointClassify::ComputeForFace(const MxPstMesh& mesh, const GxVector3& p, Type& type,
                                        MxPstMesh::face*& face) {
  MxPstMesh::ele* e;
  classify(mesh, p, true, type, e);
  face = static_cast<MxPstMesh::face*>(e);
}
