// Lazy bounding-volume trees over the vertices, edges and faces of a mesh.
//
// A tree is built only as deep as queries go: a request builds the root, a node splits the first
// time a query descends into it, and nodes at or below the level limit give their children back
// once no query holds them. All trees of all meshes sit in one most-recently-used list whose
// length is limited; MxCacheMgr scopes change both limits for a long computation.
//
// Threads: the tree list, the limit stacks, the byte count and every change of a tree's shape
// (building, splitting, collapsing, use counts) are guarded by one process-wide lock, so several
// threads may query the same unchanging mesh at once (the renderer's workers do). A node's box,
// level and single element never change once built and are read without the lock. Changing a
// mesh while another thread queries it remains an error.
#pragma once

#include "mxpstmesh.h"

class mxCacheNode {
public:
  mxCacheNode* Acquire();
  void Release();
  // A leaf holds exactly one element; it never splits.
  bool IsLeaf() const { return element != nullptr; }
  GxBBox3& GetBox() { return box; }
  const GxBBox3& GetBox() const { return box; }
  mxCacheNode* GetLeft();
  mxCacheNode* GetRight();
  // Both children at once (one lock), each acquired; and their release.
  void GetChildren(mxCacheNode*& l, mxCacheNode*& r);
  static void ReleaseChildren(mxCacheNode* l, mxCacheNode* r);

  MxPstMesh::ele* GetEle() const { return element; }
  MxPstMesh::vertex* GetVertex() const { return static_cast<MxPstMesh::vertex*>(element); }
  MxPstMesh::edge* GetEdge() const { return static_cast<MxPstMesh::edge*>(element); }
  MxPstMesh::face* GetFace() const { return static_cast<MxPstMesh::face*>(element); }
  MxPstMesh* GetMesh() const { return mesh; }
  int GetLevel() const { return level; }
  // The box's bounding sphere (centre x, y, z and radius), made with the box, which never changes.
  const double* GetSphere() const { return sphere; }
  // The box's longest side, made with the box (the pair searches ask it at every step).
  double GetLongestSide() const { return longest; }
  // GxDist2MinBoxBox(a's box, b's box) from the two spheres: the same operations in the same order
  // (centres and radii made as it makes them), so the same value to the bit, without remaking
  // both spheres at every pair a search asks.
  static double Dist2Spheres(const mxCacheNode* a, const mxCacheNode* b) {
    const double* p = a->sphere;
    const double* q = b->sphere;
    double d = 0.0;
    for (int i = 0; i < 3; ++i) d += GxSqr(q[i] - p[i]);
    return GxSqr(GxMax(0.0, GxSqrt(d) - p[3] - q[3]));
  }

  // Diagnostics for tests: use count, split state and element count of a bundle.
  int GetUseCount() const;
  bool HasChildren() const;
  long GetNbBundle() const;

private:
  friend class mxCache;
  friend class MxCacheMgr;
  // A node holds a range of its tree's element array (the root owns the array): a split orders the
  // range in place, its left part to the left child, its right part to the right one.
  mxCacheNode(MxPstMesh::ele** elements, long n, int level, bool owns);
  ~mxCacheNode();
  // Nodes come from a pool of blocks, taken and given back under the cache's lock (every node is
  // made by a split or a root's build and freed by a collapse or a tree's removal, all under it).
  static void* operator new(size_t bytes);
  static void operator delete(void* p);
  void split();
  void collapse();

  int32_t use = 0;
  int32_t level = 0;
  GxBBox3 box;
  double sphere[4] = {0, 0, 0, 0};
  double longest = 0;
  MxPstMesh::ele* element = nullptr;
  mxCacheNode* left = nullptr;
  mxCacheNode* right = nullptr;
  MxPstMesh::ele** arr = nullptr;  // the unsplit elements (null once split)
  long nArr = 0;
  MxPstMesh::ele** range = nullptr;  // the node's elements, split or not, in their order
  long nRange = 0;
  bool ownsRange = false;
  MxPstMesh* mesh = nullptr;
  // Links of the most-recently-used list of roots (roots only).
  mxCacheNode* mruPrev = nullptr;
  mxCacheNode* mruNext = nullptr;
  bool inMru = false;
  int8_t slot = -1;  // index of the tree in its cache (0 vertices, 1 edges, 2 faces), roots only
};

class mxCache {
public:
  explicit mxCache(MxPstMesh* mesh);
  ~mxCache();

  // The root of the tree of a kind (1, 2 or 4), built if absent and acquired; null when the mesh
  // has no element of that kind or the kind is not one of the three.
  mxCacheNode* GetTree(MxPstMesh::TypeEle kind);
  mxCacheNode* GetRoot(int kind) { return GetTree(MxPstMesh::TypeEle(kind)); }
  mxCacheNode* GetVertexTree() { return GetTree(MxPstMesh::eVertex); }
  mxCacheNode* GetEdgeTree() { return GetTree(MxPstMesh::eEdge); }
  mxCacheNode* GetFaceTree() { return GetTree(MxPstMesh::eFace); }
  MxPstMesh* GetMesh() const { return mesh; }
  // Unites into box the root boxes of the trees of the kinds (a mask of 1, 2 and 4), each built if
  // absent: what GetTree and Release of each kind in turn do, under one lock.
  void UniteRootBoxes(MxPstMesh::TypeEle kinds, GxBBox3& box);
  // Whether the tree of a kind exists (tests).
  bool HasTree(MxPstMesh::TypeEle kind) const;

  // Used by MxPstMesh: the cache in slot, created when absent; and its deletion.
  static mxCache* ForMesh(MxPstMesh* mesh, mxCache*& slot);
  static void Discard(mxCache*& slot);

private:
  friend class MxCacheMgr;
  // The root of slot s (0 vertices, 1 edges, 2 faces), built if absent, acquired and made the most
  // recently used; null for a mesh without such elements. Under the lock.
  mxCacheNode* acquireRoot(int s);
  MxPstMesh* mesh;
  mxCacheNode* trees[3];
};

class MxCacheMgr {
public:
  MxCacheMgr(int nbMaxCache, int nbMaxLevel);
  ~MxCacheMgr();
  MxCacheMgr(const MxCacheMgr&) = delete;
  MxCacheMgr& operator=(const MxCacheMgr&) = delete;

  static int GetSizeRam(int nbCache, int level);
  static unsigned long GetActualSize();
  // Number of trees in the most-recently-used list (tests).
  static long GetNbTree();

private:
  friend class mxCache;
  friend class mxCacheNode;
  static void setCacheMru(mxCacheNode* root);
  static void removeCache(mxCacheNode* root);
  static void checkNbCache();
  static void checkNbLevel();
  static int getNbMaxCache();
  static int getNbMaxLevel();
  static void nodeAlloc(unsigned long bytes);
  static void nodeFree(unsigned long bytes);
};
