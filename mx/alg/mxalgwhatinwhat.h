// Containment tree of closed contours (or closed surfaces): which lies directly inside which,
// orientation by depth, and regions of one outer contour with its direct holes. The contours
// belong to the caller; the tree and the regions only point to them.
#pragma once

#include <list>

#include "mxpstmesh.h"

class MxAlgWhatInWhat {
public:
  struct TreeNode {
    TreeNode(TreeNode* parent, MxPstMesh* mesh);
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    MxPstMesh* mesh;
    double area;  // signed area of a contour, or volume of a surface; 0 for the root
    TreeNode* parent;
    std::list<TreeNode*> children;  // owned
  };
  struct SRegion {
    MxPstMesh* outer = nullptr;
    std::list<MxPstMesh*> holes;
    // With a null out: the number of contours; with n < 1: 0; else the outer contour then the
    // holes, at most n, and the number written.
    int GetTabMesh(int n, MxPstMesh** out) const;
  };

  MxAlgWhatInWhat() = default;
  ~MxAlgWhatInWhat();
  MxAlgWhatInWhat(const MxAlgWhatInWhat&) = delete;
  MxAlgWhatInWhat& operator=(const MxAlgWhatInWhat&) = delete;

  void CreateTreeMesh2D(MxPstMesh** contours, long n);
  void CreateTreeMesh3D(MxPstMesh** meshes, long n);
  TreeNode* GetRootNode() const { return root; }
  // Each depth gets its direction: clockwise where (first XOR odd depth XOR second).
  void OrienteMesh2D(bool first, bool second);
  void OrienteMesh3D(bool first, bool second);
  // One region per contour node of odd depth (odd = true) or of even depth.
  void CreateRegions(bool odd);
  std::list<SRegion*>* GetListRegion() const { return regions; }

private:
  void createTree(MxPstMesh** meshes, long n, bool surfaces);
  void clearRegions();
  TreeNode* root = nullptr;
  std::list<SRegion*>* regions = nullptr;
};
