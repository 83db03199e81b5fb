// Triangle meshes in the ray tracer: the (u, v) attribute of mesh vertices and the mesh object,
// which asks the mesh library for the nearest face and shades it with per-group vertex normals.
#pragma once

#include "mxattribut.h"
#include "rx/rxobject.h"

class MxAlgRayFire;
class MxPstMesh;

class RxMappingAttribute : public MxAttribut {
  MX_ATTRIBUTE_CLASS
 public:
  RxMappingAttribute() = default;
  RxMappingAttribute(float u, float v) : m_u(u), m_v(v) {}
  RxMappingAttribute(const RxMappingAttribute&) = default;
  RxMappingAttribute& operator=(const RxMappingAttribute&) = default;
  ~RxMappingAttribute() override = default;

  float m_u = 0.0f;
  float m_v = 0.0f;
};

class RxObjet3DMesh : public RxObjet3D {
 public:
  ~RxObjet3DMesh() override;
  // The mesh is not owned and must outlive the object.
  void Init(MxPstMesh* mesh, RxMaterialUVMap* material);
  void SetMaterial(RxMaterialUVMap* material) { ReplaceMaterial(m_material, material); }
  RxMaterialUVMap* GetMaterial() const { return m_material; }
  MxPstMesh* GetMesh() const { return m_mesh; }
  // Vertex normals per face group, and the ray query.
  void BeginIntersection() override;
  void EndIntersection() override;
  // The wrap of interpolated texture coordinates: the fractional part above 0, one more than it
  // at 0 and below (2.25 -> 0.25, -0.25 -> 0.75, 0 -> 1, 1 -> 0).
  static double WrapUV(double value);

 protected:
  bool IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) override;
  RxMaterial* GetIntersectionWithShape(const RxRayon& local) override;

 private:
  RxMaterialUVMap* m_material = nullptr;
  MxPstMesh* m_mesh = nullptr;
  MxAlgRayFire* m_query = nullptr;
};
