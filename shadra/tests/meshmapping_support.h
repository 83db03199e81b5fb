// A (u, v) attribute of the tests' own, standing in for the ray tracer's mapping attribute so
// that the scene reader and the mapping generators can be checked on what reaches the vertices.
#pragma once

#include "mx/mxattribut.h"
#include "mx/mxpstmesh.h"
#include "shadra/dialogs/meshmapping.h"

class ShTestUV : public MxAttribut {
  MX_ATTRIBUTE_CLASS
public:
  ShTestUV(float u_, float v_) : u(u_), v(v_) {}
  float u, v;
};
inline std::atomic<long> ShTestUV::classId{0};

inline void ShTestAttachUV(MxPstMesh& mesh, MxPstMesh::vertex* v, float u, float w) {
  mesh.AddEleAttr(v, new ShTestUV(u, w), true);
}

// Registers the test attacher for one test's scope.
struct ShTestUVScope {
  ShUVAttacher previous = ShGetUVAttacher();
  ShTestUVScope() { ShSetUVAttacher(&ShTestAttachUV); }
  ~ShTestUVScope() { ShSetUVAttacher(previous); }
};

inline const ShTestUV* ShTestUVOf(const MxPstMesh& mesh, MxPstMesh::vertex* v) {
  return static_cast<const ShTestUV*>(mesh.GetEleAttr(v, ShTestUV::GetClassId()));
}
