// Unit normals of faces and vertices, edge tangents, and the offset of a surface along its
// vertex normals.
//
// A vertex normal is the axis of the narrowest cone containing the unit normals of the faces
// around it, with the cosine of the cone's half-angle; one cone over all faces and one per face
// group, so that shading stays sharp across group borders.
#pragma once

#include <vector>

#include "mxpstmesh.h"

class MxAlgNormalTangent {
public:
  class AttrFaceNormal : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    GxVector3 normal;
  };
  class AttrVertexNormal : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    struct Group {
      GxVector3 normal;
      double value;  // cosine of the cone's half-angle
      long grp;
    };
    bool isolated = false;  // no face uses the vertex: normal and value are not set
    GxVector3 normal;
    double value = 0;
    std::vector<Group> groups;  // descending group order
    bool GetNormalGrp(long grp, GxVector3& normal, double& value) const;
  };

  void BuildAttrFaceNormal(MxPstMesh& mesh);
  // Temporary neighbourhoods and face normals built for the call are removed on every return.
  void BuildAttrVertexNormal(MxPstMesh& mesh);
  void GetEdgeTangent(MxPstMesh& mesh, MxPstMesh::edge* e, GxVector3& tangent);
};

class MxAlgOffset {
public:
  // Largest factor by which a vertex moves farther than the distance: the factor 1 / cosine
  // keeps creases at their offset, and is bounded so that a needle-sharp vertex cannot shoot off.
  static constexpr double kMaxFactor = 4.0;
  void OffsetFace(MxPstMesh& mesh, double distance);
};
