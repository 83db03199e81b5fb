/*
 * Sorts contours or surfaces into a tree by containment, then works from their depth in it.
 * createTree measures each mesh, gives it the smallest mesh that holds it as parent, and hangs the
 * rest under a root without a mesh, so the outermost ones have depth 1. The orientation calls flip
 * the caller's meshes in place, while CreateRegions only gathers pointers to them. Both need a
 * tree first and do nothing without one.
 */
#include "alg/mxalgwhatinwhat.h"

#include <cmath>
#include <vector>

#include "alg/mxalginfo.h"
#include "alg/mxalgpointclassify.h"

MxAlgWhatInWhat::TreeNode::TreeNode(TreeNode* p, MxPstMesh* m) : mesh(m), area(0), parent(p) {}

MxAlgWhatInWhat::TreeNode::~TreeNode() {
  for (TreeNode* c : children) delete c;
}

// With three holes and n = 2, out receives the outer contour and the first hole, and 2 is
// returned.
int MxAlgWhatInWhat::SRegion::GetTabMesh(int n, MxPstMesh** out) const {
  if (!out) return int(holes.size()) + 1;
  if (n < 1) return 0;
  int k = 0;
  out[k++] = outer;
  for (MxPstMesh* h : holes) {
    if (k >= n) break;
    out[k++] = h;
  }
  return k;
}

MxAlgWhatInWhat::~MxAlgWhatInWhat() {
  delete root;
  clearRegions();
}

void MxAlgWhatInWhat::clearRegions() {
  if (!regions) return;
  for (SRegion* r : *regions) delete r;
  delete regions;
  regions = nullptr;
}

namespace {
// Whether contour (surface) i lies inside j: its vertices are tried newest first until one is
// clearly inside or outside j. A vertex on j (a hole touching its outer contour there) decides
// nothing; when every vertex lies on j, i is not inside.
bool isInside(MxPstMesh& i, MxPstMesh& j, bool surfaces) {
  MxAlgPointClassify pc;
  for (auto it = i.GetIterVertex(); !it.End(); ++it) {
    MxAlgPointClassify::Type t;
    if (surfaces) {
      MxPstMesh::face* f;
      pc.ComputeForFace(j, (*it)->coo, t, f);
    } else {
      MxPstMesh::edge* e;
      pc.ComputeForEdge(j, (*it)->coo, t, e);
    }
    if (t == MxAlgPointClassify::In) return true;
    if (t == MxAlgPointClassify::Out) return false;
  }
  return false;
}
}  // namespace

void MxAlgWhatInWhat::createTree(MxPstMesh** meshes, long n, bool surfaces) {
  // Regions made from an earlier tree are left alone: they point to meshes, not to nodes.
  delete root;
  root = new TreeNode(nullptr, nullptr);
  std::vector<TreeNode*> nodes;
  MxAlgInfo info;
  for (long i = 0; i < n; ++i) {
    TreeNode* t = new TreeNode(nullptr, meshes[i]);
    double other;
    if (surfaces)
      info.GetAreaAndVolume(*meshes[i], other, t->area);
    else
      info.GetLengthAndArea(*meshes[i], other, t->area);
    nodes.push_back(t);
  }
  const double eps = dGxZero;
  for (long i = 0; i < n; ++i) {
    double best = GxGetInfini();
    TreeNode* parent = nullptr;
    // Sizes are compared without sign, because a contour may run either way.
    const double ai = std::fabs(nodes[size_t(i)]->area);
    for (long j = 0; j < n; ++j) {
      if (j == i) continue;
      const double aj = std::fabs(nodes[size_t(j)]->area);
      // The cheap size tests come before the point test. For nested areas 100, 25 and 4, the
      // smallest first accepts 100, then 25 as the tighter fit, and 25 becomes its parent.
      if (aj + eps >= ai && aj <= best + eps && isInside(*meshes[i], *meshes[j], surfaces)) {
        parent = nodes[size_t(j)];
        best = aj;
      }
    }
    if (parent) {
      nodes[size_t(i)]->parent = parent;
      parent->children.push_front(nodes[size_t(i)]);
    }
  }
  for (TreeNode* t : nodes)
    if (!t->parent) {
      t->parent = root;
      root->children.push_front(t);
    }
}

void MxAlgWhatInWhat::CreateTreeMesh2D(MxPstMesh** contours, long n) { createTree(contours, n, false); }
void MxAlgWhatInWhat::CreateTreeMesh3D(MxPstMesh** meshes, long n) { createTree(meshes, n, true); }

namespace {
void orient(MxAlgWhatInWhat::TreeNode* node, int depth, bool first, bool second, bool surfaces) {
  if (node->mesh) {
    const bool clockwise = first ^ (depth % 2 == 1) ^ second;
    const double eps = dGxZero;
    // Where clockwise is true the stored area must end up positive, elsewhere negative. With both
    // flags false, depth 1 becomes positive, depth 2 negative, and so on.
    const bool reverse = clockwise ? node->area < -eps : node->area >= -eps;
    if (reverse) {
      MxPstMesh& m = *node->mesh;
      if (surfaces)
        for (auto it = m.GetIterFace(); !it.End(); ++it) m.SwapFace(*it);
      else
        for (auto it = m.GetIterEdge(); !it.End(); ++it) m.SwapEdge(*it);
      // Keeps the stored area in step with the flipped mesh, since a later call decides by it.
      node->area = -node->area;
    }
  }
  for (MxAlgWhatInWhat::TreeNode* c : node->children) orient(c, depth + 1, first, second, surfaces);
}
}  // namespace

void MxAlgWhatInWhat::OrienteMesh2D(bool first, bool second) {
  if (root) orient(root, 0, first, second, false);
}

void MxAlgWhatInWhat::OrienteMesh3D(bool first, bool second) {
  if (root) orient(root, 0, first, second, true);
}

namespace {
// flag tells whether nodes at this depth are outer contours and alternates from level to level.
// For A around B around C, odd = true gives A with hole B, and C alone; odd = false gives B with
// hole C.
void collect(MxAlgWhatInWhat::TreeNode* node, bool flag, std::list<MxAlgWhatInWhat::SRegion*>& out) {
  if (node->mesh && flag) {
    auto* r = new MxAlgWhatInWhat::SRegion;
    r->outer = node->mesh;
    for (MxAlgWhatInWhat::TreeNode* c : node->children) r->holes.push_back(c->mesh);
    out.push_back(r);
  }
  for (MxAlgWhatInWhat::TreeNode* c : node->children) collect(c, !flag, out);
}
}  // namespace

void MxAlgWhatInWhat::CreateRegions(bool odd) {
  if (!root) return;
  // Deletes the previous regions, so pointers taken from GetListRegion end here.
  clearRegions();
  regions = new std::list<SRegion*>;
  // The root sits at depth 0, hence the negation: its children then get the value of odd itself.
  collect(root, !odd, *regions);
}
