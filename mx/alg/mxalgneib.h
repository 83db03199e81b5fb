// Neighbourhoods of mesh elements, computed on request and kept as attributes.
//
// All elements meeting at one place form a ring: the (edge, end) pairs at a vertex, the (face,
// side) pairs on an unordered vertex pair. Members are ordered oldest element first (within one
// element, decreasing end or side number); each member's neighbour is the next member, the last
// one's the first. A member alone is its own neighbour (free end, border side); two members are
// each other's (regular joint, inner side); three or more form a cycle (branch, fan of faces).
#pragma once

#include <cstdint>
#include <vector>

#include "mxpstmesh.h"

class MxAlgNeib {
public:
  // Neighbour edge at each end (0 first vertex, 1 second vertex) and the neighbour's end there.
  class AttrEdge : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::edge* next[2];
    uint8_t nextEnd[2];
    // The neighbour at end 1 (or 0), null when it is the edge itself.
    MxPstMesh::edge* GetNextIde(MxPstMesh::edge* e) const { return next[1] == e ? nullptr : next[1]; }
    MxPstMesh::edge* GetPrevIde(MxPstMesh::edge* e) const { return next[0] == e ? nullptr : next[0]; }
  };
  // Neighbour face across each side (side i from corner i to corner (i + 1) mod 3) and its side.
  class AttrFace : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::face* next[3];
    uint8_t nextSide[3];
  };
  struct FaceCorner {
    MxPstMesh::face* face;
    int corner;
  };
  struct EdgeEnd {
    MxPstMesh::edge* edge;
    int end;
  };
  // Faces and edges using the vertex, oldest element first.
  class AttrVertex : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    std::vector<FaceCorner> faces;
    std::vector<EdgeEnd> edges;
  };

  // Fills the rings of one build. Registrations go to the front of their place's list.
  class Builder {
  public:
    explicit Builder(MxPstMesh& mesh, MxPstMesh::TypeEle types = MxPstMesh::eNone);
    void AddSide(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::face* f, int side);
    void AddEnd(MxPstMesh::vertex* v, MxPstMesh::edge* e, int end);
    void LinkFaces();
    void LinkEdges();
    void FillVertices();

  private:
    struct Entry {
      uintptr_t k0, k1;
      MxPstMesh::ele* e;
      uint32_t seq;
      uint8_t slot;
    };
    void linkRings(bool faces);
    MxPstMesh* mesh;
    MxPstMesh::TypeEle types;
    std::vector<Entry> entries;
  };

  void BuildAttrFace(MxPstMesh& mesh);
  void BuildAttrEdge(MxPstMesh& mesh);
  void BuildAttrVertex(MxPstMesh& mesh, MxPstMesh::TypeEle types);
};

// Border codes of one end or side: 0 no neighbourhood, 1 alone, 2 exactly two meet, 3 more.
class MxAlgNeibNumber {
public:
  long GetNbEdgeBord(MxPstMesh::edge* e, long end);
  long GetNbFaceBord(MxPstMesh::face* f, long side);
  // Smallest and largest code over the face sides (bit 4) and edge ends (bit 2); neighbourhoods
  // that are missing are built for the call and removed afterwards.
  void GetNumMinMaxNeib(MxPstMesh& mesh, MxPstMesh::TypeEle types, long& min, long& max);
};

// Visit marks on edges and faces.
class MxAlgNeibWalk {
public:
  class AttrEdge : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  };
  class AttrFace : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  };
  void Mark(MxPstMesh::edge* e);
  void Mark(MxPstMesh::face* f);
  bool IsMark(MxPstMesh::edge* e);
  bool IsMark(MxPstMesh::face* f);
};

// Borders of a mesh as a new mesh.
class MxAlgNeibMore {
public:
  // On a vertex of a derived mesh: the vertex of the source mesh it stands for.
  class AttrVertex : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    MxPstMesh::vertex* orig = nullptr;
  };
  // Places where one element is alone (free face sides, free edge ends).
  void BuildMeshForL2N(MxPstMesh& source, MxPstMesh::TypeEle types, MxPstMesh& target);
  // Places where three or more elements meet.
  void BuildMeshForG2N(MxPstMesh& source, MxPstMesh::TypeEle types, MxPstMesh& target);

private:
  void build(MxPstMesh& source, MxPstMesh::TypeEle types, MxPstMesh& target, long code);
};
