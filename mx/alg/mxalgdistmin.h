// Nearest pair between a query (point, segment, triangle, a mesh or many meshes) and the
// elements of a mesh, by branch and bound over the mesh cache's trees. Distances are squared.
#pragma once

#include <cstdint>
#include <vector>

#include "mxpstmesh.h"

class mxCacheNode;

class MxAlgDistMin {
public:
  typedef bool (*CbFiltre)(void* user, MxPstMesh* mesh, MxPstMesh::ele* e);
  typedef bool (*CbFiltreAB)(void* user, MxPstMesh* meshA, MxPstMesh::ele* a, MxPstMesh* meshB, MxPstMesh::ele* b);

  struct Sol {
    MxPstMesh::ele* eleA = nullptr;
    uint8_t typeA = 0;
    MxPstMesh* meshA = nullptr;
    MxPstMesh::ele* eleB = nullptr;
    uint8_t typeB = 0;
    MxPstMesh* meshB = nullptr;
    bool found = false;
    double dist2 = 0;
    GxVector3 ptA{0, 0, 0};
    GxVector3 ptB{0, 0, 0};
  };

  MxAlgDistMin() = default;
  void SetCbFiltre(CbFiltre f, void* user) {
    cbFiltre = f;
    cbFiltreData = user;
  }
  void SetCbFiltreAB(CbFiltreAB f, void* user) {
    cbFiltreAB = f;
    cbFiltreABData = user;
  }
  // A pair of kinds (a of the first mesh, b of the other) whose every element pair the AB filter
  // refuses: the mesh-to-mesh searches leave that pair of trees out. The answer is the one the
  // search of it would give, since no leaf pair of it can pass the filter.
  void SetKindsRefused(MxPstMesh::TypeEle a, MxPstMesh::TypeEle b) {
    refusedA = a;
    refusedB = b;
  }

  // The box test of the vertex and edge pair searches (on by default): off, the search is the one
  // bounded by the trees' spheres alone, with the same answers (tests compare the two).
  void SetBoxTest(bool on) { boxTest = on; }

  // limit is a squared distance; 0 means no limit.
  void DistMin(const GxVector3& p, MxPstMesh& mesh, MxPstMesh::TypeEle kinds, Sol& sol, double limit);
  void DistMin(const GxVector3& a, const GxVector3& b, MxPstMesh& mesh, MxPstMesh::TypeEle kinds, Sol& sol,
               double limit);
  void DistMin(const GxVector3& a, const GxVector3& b, const GxVector3& c, MxPstMesh& mesh,
               MxPstMesh::TypeEle kinds, Sol& sol, double limit);
  void DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, MxPstMesh& meshB, MxPstMesh::TypeEle kindsB, Sol& sol,
               double limit);
  void DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, int n, MxPstMesh** meshes, MxPstMesh::TypeEle kindsB,
               Sol& sol, double limit);
  // The same with the box of each mesh's elements of kindsB given (boxes[i], as the union of the
  // roots of those trees: the least and largest coordinates of their elements' vertices), so that
  // the meshes left out by their bound need no tree; the answer is that of the form above.
  void DistMin(MxPstMesh& meshA, MxPstMesh::TypeEle kindsA, int n, MxPstMesh** meshes, const GxBBox3* boxes,
               MxPstMesh::TypeEle kindsB, Sol& sol, double limit);

  struct Shape;

private:
  void shapeQuery(const Shape& q, MxPstMesh& mesh, MxPstMesh::TypeEle kinds, Sol& sol, double limit);
  void searchNode(const Shape& q, MxPstMesh* mesh, mxCacheNode* node, Sol& sol);
  bool testLeaf(const Shape& q, MxPstMesh::ele* e, Sol& sol);
  void searchPair(MxPstMesh* ma, mxCacheNode* a, MxPstMesh* mb, mxCacheNode* b, Sol& sol);
  // The trees of a mesh fetched so far by a query (each fetch takes the cache's lock), kept for all
  // the meshes a many-mesh query searches the first mesh against, and given back at its end.
  struct Roots {
    mxCacheNode* root[3] = {nullptr, nullptr, nullptr};
    bool asked[3] = {false, false, false};
    void Release();
  };
  void searchMeshes(MxPstMesh& meshA, Roots& ra, MxPstMesh::TypeEle kindsA, MxPstMesh& meshB,
                    MxPstMesh::TypeEle kindsB, Sol& sol, double limit);

  CbFiltre cbFiltre = nullptr;
  void* cbFiltreData = nullptr;
  CbFiltreAB cbFiltreAB = nullptr;
  void* cbFiltreABData = nullptr;
  MxPstMesh::TypeEle refusedA = MxPstMesh::TypeEle(0), refusedB = MxPstMesh::TypeEle(0);
  // Pair searches of vertices and edges also leave out node pairs whose boxes, each shrunk by
  // boxMargin on every side, lie farther apart than the best distance (see searchPair).
  bool boxTest = true, boxPrune = false;
  double boxMargin = 0;
  // The meshes of a many-mesh query with their box bounds, kept from one query to the next so
  // that a searcher asked many times allocates nothing per query.
  struct Item {
    double bound;
    MxPstMesh* mesh;
  };
  std::vector<Item> scratchItems;
};
