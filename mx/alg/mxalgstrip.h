// Polylines into other forms: line strips of a mesh's edges, and sweeps of a section of edges
// into triangles (by a callback, by revolution or by extrusion).
#pragma once

#include "mxpstmesh.h"

class MxAlgStrip {
public:
  MxAlgStrip() = default;
  ~MxAlgStrip();
  MxAlgStrip(const MxAlgStrip&) = delete;
  MxAlgStrip& operator=(const MxAlgStrip&) = delete;

  // Replaces the result: each maximal chain of edges running one way through regular joints is
  // one run of vertex indices ended by -1; one more -1 ends the list.
  void GetLineStrip(MxPstMesh& mesh);

  long nbVertex = 0;
  GxVector3* vertices = nullptr;
  long nbIndex = 0;
  long* indices = nullptr;

private:
  void reset();
};

class MxAlgSweeping {
public:
  // Partner of an edge for the single-mesh sweep.
  class AttrEdge : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::edge* swept;
  };
  // Positions of the edge's ends at step i (out[0], out[1]) and i + 1 (out[2], out[3]).
  typedef void (*CbSection)(void* user, long step, MxPstMesh* section, MxPstMesh::edge* e, const GxVector3 ends[2],
                            GxVector3 out[4], long& group);

  void Sweep(MxPstMesh& section, MxPstMesh& target, long steps, CbSection cb, void* user);
  // Two triangles (group 0) between every edge carrying an AttrEdge and its partner.
  void Sweep(MxPstMesh& mesh);
};

class MxAlgSweepingMore {
public:
  // Angles in radians, about the axis of direction axis through point.
  void Revolution(MxPstMesh& section, MxPstMesh& target, long steps, double start, double end, const double point[3],
                  const double axis[3]);
  // One step: from the section to the section moved by distance along the unit direction.
  void Extrude(MxPstMesh& section, MxPstMesh& target, const double direction[3], double distance);
};
