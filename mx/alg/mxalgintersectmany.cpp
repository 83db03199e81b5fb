// The many-mesh search: a three-level segment tree over the boxes of the meshes' cache roots
// pairs up the meshes whose boxes overlap; each such pair is then searched like two meshes.
// The segment tree library stays inside this file.
#include <CGAL/Cartesian.h>
#include <CGAL/Range_segment_tree_traits.h>
#include <CGAL/Segment_tree_k.h>

#include <cmath>
#include <iterator>
#include <list>
#include <set>
#include <utility>
#include <vector>

#include "alg/mxalgintersect.h"
#include "mxcache.h"

namespace {
typedef CGAL::Cartesian<double> Kernel;
typedef CGAL::Segment_tree_map_traits_3<Kernel, int> Traits;
typedef CGAL::Segment_tree_3<Traits> Tree;
typedef Traits::Interval Interval;
typedef Traits::Pure_interval PureInterval;
typedef Traits::Key Key;

struct MeshBox {
  MxPstMesh* mesh;
  GxBBox3 box;
};

// The interval of a box on each axis, widened by t and never empty.
Interval intervalOf(const GxBBox3& b, double t, int item) {
  double lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = b[0][i] - t;
    hi[i] = b[1][i] + t;
    if (!(hi[i] > lo[i])) hi[i] = std::nextafter(lo[i], HUGE_VAL);
  }
  return Interval(PureInterval(Key(lo[0], lo[1], lo[2]), Key(hi[0], hi[1], hi[2])), item);
}
}  // namespace

bool MxAlgIntersect::Intersect(int count, MxPstMesh** meshes, MxPstMesh::TypeEle type, Callback cb, void* user) {
  std::vector<MeshBox> items;
  const MxPstMesh::TypeEle kinds[3] = {MxPstMesh::eVertex, MxPstMesh::eEdge, MxPstMesh::eFace};
  for (MxPstMesh::TypeEle c : kinds) {
    if (!(type & c)) continue;
    for (int i = 0; i < count; ++i) {
      mxCache* cache = meshes[i]->GetCache();
      mxCacheNode* root = cache ? cache->GetTree(c) : nullptr;
      if (!root) continue;
      items.push_back(MeshBox{meshes[i], root->GetBox()});
      root->Release();
    }
  }
  if (items.size() < 2) return true;
  std::list<Interval> input;
  for (size_t i = 0; i < items.size(); ++i) {
    const double t = std::max(GxGetZero(), items[i].mesh->GetTolerance());
    input.push_back(intervalOf(items[i].box, t, int(i)));
  }
  Tree tree(input.begin(), input.end());
  // A pair of meshes met through several of its kind boxes is searched once: the search of a
  // pair covers every requested kind on both sides.
  std::set<std::pair<MxPstMesh*, MxPstMesh*>> searched;
  std::vector<Interval> found;
  bool stopped = false;
  auto in = input.begin();
  for (size_t w = 0; w < items.size(); ++w, ++in) {
    found.clear();
    tree.window_query(*in, std::back_inserter(found));
    for (const Interval& f : found) {
      MxPstMesh* fm = items[size_t(f.second)].mesh;
      MxPstMesh* wm = items[w].mesh;
      if (!std::less<MxPstMesh*>()(fm, wm)) continue;
      if (!searched.insert({fm, wm}).second) continue;
      // A stop from the callback ends the search of this pair only; the sweep goes on.
      Context c{std::max(fm->GetTolerance(), wm->GetTolerance()), fm, wm, type, type, cb, user};
      if (!c.Run()) stopped = true;
    }
  }
  return !stopped;
}
