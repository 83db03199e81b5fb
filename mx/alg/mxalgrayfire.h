// Ray casting against the faces of a mesh, and projection of a mesh's edges onto a target.
#pragma once

#include "mxcallbacklist.h"
#include "mxpstmesh.h"

class MxAlgRayFire {
public:
  struct Ray {
    GxVector3 origin;
    GxVector3 direction;  // distances are multiples of its length: pass a unit vector
  };
  struct Solution {
    bool found = false;
    GxVector3 point{0, 0, 0};  // the point of the face hit nearest to the ray
    double distance = 0;       // parameter of the hit along the ray
    MxPstMesh::face* face = nullptr;
  };

  // The nearest face the ray meets within the mesh tolerance (squared distance between ray and
  // face at most the tolerance squared); between equal hits the face tested last wins. Safe to
  // call from several threads on one mesh that does not change meanwhile.
  void Compute(const MxPstMesh& mesh, const Ray& ray, Solution& sol);
};

class MxAlgProject {
public:
  typedef void (*CbProject)(void* user, GxVector3& point);

  // Projects every edge vertex once and cuts each edge into pieces no longer than step along its
  // unprojected line, keeping the projected points that are not in line with their neighbours.
  // A step of 0 or below projects the vertices only.
  void Transform(MxPstMesh& mesh, double step, CbProject project, void* user);

  long GetNbEdge() const { return nbEdge; }

  long nbEdge = 0;  // edges handled by the running or last transform
  static MxCallbackList CblProject;

  // Unprojected position of a vertex during a transform.
  class AttrVertex : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    GxVector3 coo;
  };
};
