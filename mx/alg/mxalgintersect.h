// Pairs of elements (vertices, edges, faces) that touch or cross within the meshes' tolerance:
// between two meshes, inside one mesh (contacts that adjacent elements always have excluded), or
// among many meshes. Each pair found goes to a callback, which returns false to stop the search.
#pragma once

#include <cstdint>

#include "mxpstmesh.h"

class mxCacheNode;

class MxAlgIntersect {
public:
  struct Sol {
    MxPstMesh::ele* eleA;
    uint8_t typeA;
    MxPstMesh* meshA;
    MxPstMesh::ele* eleB;
    uint8_t typeB;
    MxPstMesh* meshB;
    GxVector3 ptA;  // contact point on eleA
    GxVector3 ptB;  // contact point on eleB
  };
  typedef bool (*Callback)(void* user, Sol& sol);

  // The search of one pair of meshes (or of one mesh with itself).
  struct Context {
    double tolerance;
    MxPstMesh* meshA;
    MxPstMesh* meshB;
    MxPstMesh::TypeEle typeA;
    MxPstMesh::TypeEle typeB;
    Callback callback;
    void* user;
    // False when a callback asked to stop.
    bool Run();
    bool RunSelf() { return Run(); }
    bool Descend(mxCacheNode* a, mxCacheNode* b);
    bool TestPair(MxPstMesh::ele* first, MxPstMesh::ele* second);
  };

  // Each returns false when the callback stopped the search.
  bool Intersect(MxPstMesh& meshA, MxPstMesh::TypeEle typeA, MxPstMesh& meshB, MxPstMesh::TypeEle typeB,
                 Callback cb, void* user);
  bool SelfIntersect(MxPstMesh& mesh, MxPstMesh::TypeEle type, Callback cb, void* user);
  // Pairs between different meshes of the array. A stop from the callback ends the search of the
  // pair of meshes at hand only; the other pairs are still searched. False when the callback
  // stopped any pair.
  bool Intersect(int count, MxPstMesh** meshes, MxPstMesh::TypeEle type, Callback cb, void* user);
};
