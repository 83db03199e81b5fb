// Copies of elements and meshes, moves of vertices, and the (empty) edge merge.
//
// A clone leaves on every source element an attribute naming its copy; callers and the callbacks
// they register use it to carry data of their own across, and remove it when done.
#pragma once

#include "mxcallbacklist.h"
#include "mxpstmesh.h"

class MxAlgClone {
public:
  typedef bool (*CbFiltre)(void* user, MxPstMesh::ele* e);

  class AttrVertex : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::vertex* clone = nullptr;
  };
  class AttrEdge : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::edge* clone = nullptr;
  };
  class AttrFace : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::face* clone = nullptr;
  };

  MxPstMesh::vertex* Clone(MxPstMesh::vertex* v, MxPstMesh& dest);
  MxPstMesh::edge* Clone(MxPstMesh::edge* e, MxPstMesh& dest);
  MxPstMesh::face* Clone(MxPstMesh::face* f, MxPstMesh& dest);
  void Clone(MxPstMesh& src, MxPstMesh& dest, MxPstMesh::TypeEle kinds);
  void SetCbFiltre(CbFiltre f, void* user) {
    cbFiltre = f;
    cbFiltreData = user;
  }
  void GetCbFiltre(CbFiltre& f, void*& user) const {
    f = cbFiltre;
    user = cbFiltreData;
  }

  CbFiltre cbFiltre = nullptr;
  void* cbFiltreData = nullptr;
  MxPstMesh::vertex* srcVertex = nullptr;
  MxPstMesh::vertex* newVertex = nullptr;
  MxPstMesh::edge* srcEdge = nullptr;
  MxPstMesh::edge* newEdge = nullptr;
  MxPstMesh::face* srcFace = nullptr;
  MxPstMesh::face* newFace = nullptr;
  MxPstMesh* srcMesh = nullptr;
  MxPstMesh* dstMesh = nullptr;

  static MxCallbackList CblCloneVertex;
  static MxCallbackList CblCloneEdge;
  static MxCallbackList CblCloneFace;
  static MxCallbackList CblCloneMeshBegin;
  static MxCallbackList CblCloneMeshEnd;

private:
  MxPstMesh::vertex* copyOf(MxPstMesh::vertex* v, MxPstMesh& dest);
};

class MxAlgTransform {
public:
  typedef void (*CbTransform)(void* user, GxVector3& point);

  // Announces the move (CblTransformVertex, with the old position still in the mesh), then moves.
  void Transform(MxPstMesh::vertex* v, const GxVector3& point);
  void Transform(MxPstMesh& mesh, CbTransform f, void* user);
  void Transform(MxPstMesh& mesh, const GxMatrix4x4& m);

  MxPstMesh::vertex* curVertex = nullptr;
  const GxVector3* curCoo = nullptr;
  MxPstMesh* mesh = nullptr;
  CbTransform cbTransform = nullptr;
  const GxMatrix4x4* matrix = nullptr;

  static MxCallbackList CblTransformVertex;
  static MxCallbackList CblTransformMeshBegin;
  static MxCallbackList CblTransformMeshEnd;
};

class MxAlgMerge {
public:
  // Merging edges is not supported: always null, nothing changes.
  MxPstMesh::edge* MergeEdge(MxPstMesh::edge*, MxPstMesh::edge*) { return nullptr; }
};
