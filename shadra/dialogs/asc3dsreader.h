// Reader of 3D Studio ASCII scene exports (.asc): the named objects that carry a triangle mesh,
// the material name of each and, when asked, each mesh with the (u, v) of its vertices.
// Lights, cameras, the ambient colour and page headers are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

class MxPstMesh;

struct Asc3dsResult {
  bool buildMeshes = false;  // set by the caller; when false only names and materials are read
  int count = 0;
  // One entry per object, the last object of the file first. The meshes (null when not built)
  // belong to the caller: Asc3dsFreeMeshes destroys them.
  std::vector<MxPstMesh*> meshes;
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> materials;
};

enum Asc3dsStatus {
  kAsc3dsCannotOpen = 0,
  kAsc3dsRead = 1,
  // The file stops being a scene at some point (a token the grammar cannot take, a vertex list
  // longer than declared, a face on a vertex that is not there): the objects before that point
  // and the one being read are returned, and the caller may warn that the scene is incomplete.
  kAsc3dsSyntaxError = 2,
};

// Reads a file; result's arrays are replaced. The reader keeps no state between calls.
int Asc3dsRead(const std::string& path, Asc3dsResult& result);
// The same on text already in memory.
int Asc3dsParse(const std::string& text, Asc3dsResult& result);
void Asc3dsFreeMeshes(Asc3dsResult& result);
