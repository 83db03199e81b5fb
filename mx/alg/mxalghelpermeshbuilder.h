// Fills a mesh while merging duplicates: vertices whose coordinates agree within a tolerance,
// edges on the same two vertices (either direction), faces on the same three vertices (any order
// or orientation). Only elements this builder created are found again.
//
// Vertices are looked up in a hash grid whose cells are some tens of tolerances wide, so a lookup finds
// the oldest registered vertex within the tolerance on every axis wherever it lies; merging does
// not depend on the order of insertion of other vertices.
#pragma once

#include "mxpstmesh.h"

class MxAlgHelperMeshBuilder {
public:
  explicit MxAlgHelperMeshBuilder(MxPstMesh& mesh);
  ~MxAlgHelperMeshBuilder();
  // The lookup tables are owned: a builder is never copied.
  MxAlgHelperMeshBuilder(const MxAlgHelperMeshBuilder&) = delete;
  MxAlgHelperMeshBuilder& operator=(const MxAlgHelperMeshBuilder&) = delete;

  // Coordinate tolerance, stored relative to the library zero of the moment it is set.
  void SetPrecCoo(double t);
  double GetPrecCoo() const;

  MxPstMesh::vertex* CreateVertex(const GxVector3& p);
  MxPstMesh::vertex* CreateVertex(double x, double y, double z) { return CreateVertex(GxVector3(x, y, z)); }
  MxPstMesh::vertex* FindVertex(const GxVector3& p) const;
  MxPstMesh::vertex* FindVertex(double x, double y, double z) const { return FindVertex(GxVector3(x, y, z)); }
  MxPstMesh::vertex* FindOrCreateVertex(const GxVector3& p);
  MxPstMesh::vertex* FindOrCreateVertex(double x, double y, double z) {
    return FindOrCreateVertex(GxVector3(x, y, z));
  }
  // Hint for large fills, no effect on results: a lookup of p follows after some 10 to 20 other
  // lookups. Fills wait mostly for memory; announced lookups have their table entries fetched
  // meanwhile.
  void PrefetchVertex(const GxVector3& p) const;

  MxPstMesh::edge* CreateEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp);
  MxPstMesh::edge* CreateEdge(MxPstMesh::vertex* const v[2], long grp) { return CreateEdge(v[0], v[1], grp); }
  MxPstMesh::edge* FindEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b) const;
  MxPstMesh::edge* FindEdge(MxPstMesh::vertex* const v[2]) const { return FindEdge(v[0], v[1]); }
  MxPstMesh::edge* FindOrCreateEdge(MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp);
  MxPstMesh::edge* FindOrCreateEdge(MxPstMesh::vertex* const v[2], long grp) {
    return FindOrCreateEdge(v[0], v[1], grp);
  }

  MxPstMesh::face* CreateFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c, long grp);
  MxPstMesh::face* CreateFace(MxPstMesh::vertex* const v[3], long grp) { return CreateFace(v[0], v[1], v[2], grp); }
  MxPstMesh::face* FindFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c) const;
  MxPstMesh::face* FindFace(MxPstMesh::vertex* const v[3]) const { return FindFace(v[0], v[1], v[2]); }
  MxPstMesh::face* FindOrCreateFace(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c, long grp);
  MxPstMesh::face* FindOrCreateFace(MxPstMesh::vertex* const v[3], long grp) {
    return FindOrCreateFace(v[0], v[1], v[2], grp);
  }

  MxPstMesh& GetMesh() const { return mesh; }
  // Capacity hint for large fills (a reader that knows its triangle count): no effect on results.
  void Reserve(long vertices, long faces);

private:
  struct Tables;
  double precOffset;
  MxPstMesh& mesh;
  Tables* tables;
};
