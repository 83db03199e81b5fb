/*
 * Finds the nearest face along a ray by walking the mesh's box tree, and moves a mesh's edges onto
 * a target given by a callback. In the ray cast, a Cast holds the best hit so far, which prunes
 * boxes that start farther away. Transform works in two passes: the first projects vertices and
 * collects inner points, the second replaces the edges, so the edge set does not change while it
 * is iterated.
 */
#include "alg/mxalgrayfire.h"

#include <cmath>
#include <vector>

#include "alg/mxgeom.h"
#include "mxcache.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgProject::AttrVertex);
MxCallbackList MxAlgProject::CblProject;

namespace {
struct Cast {
  const MxAlgRayFire::Ray* ray;
  MxAlgRayFire::Solution* sol;
  double tol;
  double tol2;
  double best;
};

void testFace(Cast& c, MxPstMesh::face* f) {
  const GxVector3& o = c.ray->origin;
  const GxVector3& d = c.ray->direction;
  const GxVector3& p0 = f->v[0]->coo;
  const GxVector3& p1 = f->v[1]->coo;
  const GxVector3& p2 = f->v[2]->coo;
  double t;
  GxVector3 q, r;
  double d2;
  if (mxRayCrossTri(o, d, p0, p1, p2, t, q)) {
    d2 = 0.0;  // the ray crosses the triangle: both nearest points are the crossing
    r = q;
  } else {
    if (c.tol2 <= 0.0) return;
    GxDist2MinRayTri(o, d, p0, p1, p2, d2, &q, &r);
    if (d2 > c.tol2) return;
  }
  // q lies on the ray and r on the face: q orders the hits, r is reported. An equal s replaces the
  // earlier hit.
  const double s = mxDot(q - o, d);
  if (s > c.best) return;
  c.sol->found = true;
  c.sol->distance = s;
  c.sol->point = r;
  c.sol->face = f;
  c.best = s;
}

void walk(Cast& c, mxCacheNode* node) {
  if (node->IsLeaf()) {
    testFace(c, node->GetFace());
    return;
  }
  mxCacheNode *l, *r;
  node->GetChildren(l, r);
  double tl = GxGetInfini(), tr = GxGetInfini();
  const bool hl = mxRayBox(c.ray->origin, c.ray->direction, l->GetBox(), c.tol, tl);
  const bool hr = mxRayBox(c.ray->origin, c.ray->direction, r->GetBox(), c.tol, tr);
  // The nearer box goes first so that its hit can lower c.best; the second test reads the updated
  // value and may skip the other box.
  if (!(tl < tr)) {
    if (hr && tr < c.best) walk(c, r);
    if (hl && tl < c.best) walk(c, l);
  } else {
    if (hl && tl < c.best) walk(c, l);
    if (hr && tr < c.best) walk(c, r);
  }
  mxCacheNode::ReleaseChildren(l, r);
}
}  // namespace

void MxAlgRayFire::Compute(const MxPstMesh& mesh, const Ray& ray, Solution& sol) {
  sol.found = false;
  // Without a hit, point and face keep what the caller left in them, so found must be checked
  // first.
  sol.distance = GxGetInfini();
  mxCache* cache = mesh.GetCache();
  mxCacheNode* root = cache ? cache->GetFaceTree() : nullptr;
  if (!root) return;
  Cast c{&ray, &sol, mesh.GetTolerance(), mesh.GetTolerance() * mesh.GetTolerance(), GxGetInfini()};
  double t;
  if (mxRayBox(ray.origin, ray.direction, root->GetBox(), c.tol, t)) walk(c, root);
  root->Release();
}

// ---------------------------------------------------------------- projection

void MxAlgProject::Transform(MxPstMesh& mesh, double step, CbProject project, void* user) {
  if (!project) return;
  nbEdge = 0;
  const double tol = mesh.GetTolerance();
  const long cls = AttrVertex::GetClassId();
  struct Split {
    MxPstMesh::edge* e;
    size_t first, count;  // inner points in the shared list
  };
  std::vector<Split> splits;
  std::vector<GxVector3> inner;
  std::vector<GxVector3> slot;
  for (auto it = mesh.GetIterEdge(); !it.End();) {
    MxPstMesh::edge* e = *it;
    ++it;
    GxVector3 O[2];
    for (int k = 0; k < 2; ++k) {
      MxPstMesh::vertex* v = e->v[k];
      // The attribute doubles as a mark that the vertex is already projected, so a vertex shared
      // by several edges moves once, and later edges still cut along its original position.
      auto* a = static_cast<AttrVertex*>(mesh.GetEleAttr(v, cls));
      if (!a) {
        a = new AttrVertex();
        a->coo = v->coo;
        mesh.AddEleAttr(v, a, true);
        GxVector3 p = v->coo;
        project(user, p);
        mesh.SetVertexCoo(v, p);
      }
      O[k] = a->coo;
    }
    const GxVector3 P0 = e->v[0]->coo, P1 = e->v[1]->coo;
    long n = 1;
    if (step > 0) {
      const double r = (O[1] - O[0]).Length() / step;
      double c = std::ceil(r);
      // Pieces are bounded so that a step far below the edge's length cannot exhaust memory.
      if (!(c < double(1 << 24))) c = double(1 << 24);
      // Length 10 with step 3 gives c = 4 and n = 5 pieces of length 2.
      n = long(c) + 1;
    }
    slot.resize(size_t(n) + 2);
    slot[0] = P0;
    size_t l = 1;
    for (long m = 1; m <= n - 1; ++m) {
      GxVector3 X = O[0] + (O[1] - O[0]) * double(m) / double(n);
      project(user, X);
      slot[l] = X;
      // l is the next free slot. A new point in line with the last two replaces the middle one, so
      // on a flat target l stays at 2 and the edge is not split.
      if (l < 2)
        ++l;
      else if (GxIsPtOnLine(slot[l], slot[l - 2], slot[l - 1], tol))
        slot[l - 1] = slot[l];
      else
        ++l;
    }
    slot[l] = P1;
    if (l < 2)
      ++l;
    else if (GxIsPtOnLine(slot[l - 2], slot[l], slot[l - 1], tol))
      slot[l - 1] = slot[l];
    else
      ++l;
    if (l > 2) {
      splits.push_back(Split{e, inner.size(), l - 2});
      for (size_t k = 1; k <= l - 2; ++k) inner.push_back(slot[k]);
    }
    ++nbEdge;
    CblProject.Invoke(this);
  }
  for (const Split& s : splits) {
    MxPstMesh::vertex* a = s.e->v[0];
    MxPstMesh::vertex* b = s.e->v[1];
    const long grp = s.e->grp;
    // The ends and the group are read before the edge is removed. Three inner points give four
    // edges, running from a to b in the old group.
    mesh.RemoveEdge(s.e);
    MxPstMesh::vertex* prev = a;
    for (size_t k = 0; k < s.count; ++k) {
      MxPstMesh::vertex* v = mesh.AddVertex(inner[s.first + k]);
      MxPstMesh::vertex* ends[2] = {prev, v};
      mesh.AddEdge(ends, grp);
      prev = v;
    }
    MxPstMesh::vertex* ends[2] = {prev, b};
    mesh.AddEdge(ends, grp);
  }
  // Leftover attributes would make the next transform treat these vertices as already projected.
  MxAttribut::RemoveAttrV(&mesh, cls);
}
