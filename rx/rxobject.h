// Scene objects of the ray tracer: the common base of the camera, the lights and the 3D objects,
// the 3D object base with its two box-filtered ray queries, the sphere and the box.
//
// An object writes its last hit into the copy of the material it owns and returns that copy, so
// the queries are not re-entrant: take what a hit carries before tracing further rays.
#pragma once

#include <limits>

#include "rx/rxgeom.h"

class RxMaterial;
class RxMaterialUVMap;

enum RxObjetType { RxObjetLight = 0, RxObjetCamera = 1, RxObjet3DType = 2 };

class RxObjetScene {
 public:
  RxObjetScene() = default;
  RxObjetScene(const RxObjetScene&) {}
  RxObjetScene& operator=(const RxObjetScene&) { return *this; }
  virtual ~RxObjetScene() = default;
  virtual RxObjetType GetPrimaryType() const = 0;
  virtual void SetPosAndParam(RxParam* param) = 0;
};

class RxObjet3D : public RxObjetScene {
 public:
  RxObjet3D() = default;
  RxObjet3D(const RxObjet3D&) = delete;
  RxObjet3D& operator=(const RxObjet3D&) = delete;
  ~RxObjet3D() override = default;

  RxObjetType GetPrimaryType() const override { return RxObjet3DType; }
  void SetPosAndParam(RxParam* param) override {
    if (param) m_param = *param;
  }
  virtual void BeginIntersection() = 0;
  // Whether the world ray meets the object nearer than reach along it.
  virtual bool IsIntersection(const RxRayon& ray, double reach);
  // Any hit of the world ray, however far.
  bool IsIntersection(const RxRayon& ray) { return IsIntersection(ray, std::numeric_limits<double>::infinity()); }
  // The material holding the hit when the ray meets the object nearer than distance (which is then
  // lowered to the hit's distance along the world ray); null otherwise.
  virtual RxMaterial* GetIntersectionNearestThan(const RxRayon& ray, double& distance);
  virtual void EndIntersection() = 0;

  void ApplySamePlacement(RxObjet3D* other) { m_param = other->m_param; }
  void CenterInBox(const GxVector3& centre, double a, double b, double c);
  void Translation(const GxVector3& v) { m_param.Translation(v); }
  void RotationX(double degrees) { m_param.RotationX(degrees); }
  void RotationY(double degrees) { m_param.RotationY(degrees); }
  void RotationZ(double degrees) { m_param.RotationZ(degrees); }
  void RotationXYZ(double a, double b, double c) { m_param.RotationXYZ(a, b, c); }
  RxWCBoundingBox GetWCBoundingBox() const { return m_param.GetWCBoundingBox(m_box); }
  GxVector3 GetWCFromLC(const GxVector3& p) const { return m_param.GetPtLCInWC(p); }
  const RxParam& GetParam() const { return m_param; }
  RxParam& GetParam() { return m_param; }
  const RxBoundingBox& GetLocalBox() const { return m_box; }

 protected:
  // Whether the local ray meets the shape ahead of its origin; hit is then the nearest crossing
  // (local coordinates). The material's hit fields are left as they are.
  virtual bool IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) = 0;
  virtual RxMaterial* GetIntersectionWithShape(const RxRayon& local) = 0;
  // Steps 3 to 6 of the nearest-hit query: the local hit carried to the world ray.
  RxMaterial* AcceptHit(RxMaterialUVMap* material, const RxRayon& world, double& distance);
  // Whether a local hit lies nearer than reach along the world ray.
  bool IsWithinReach(const RxRayon& world, const GxVector3& localHit, double reach) const;
  // Frees the previous copy and takes a clone of the given material (null keeps none).
  static void ReplaceMaterial(RxMaterialUVMap*& slot, const RxMaterialUVMap* material);

  RxParam m_param;
  RxBoundingBox m_box;
};

class RxObjet3DBall : public RxObjet3D {
 public:
  ~RxObjet3DBall() override;
  void Init(const GxVector3& centre, double radius, RxMaterialUVMap* material);
  RxMaterialUVMap* GetMaterial() const { return m_material; }
  void BeginIntersection() override {}
  using RxObjet3D::IsIntersection;
  bool IsIntersection(const RxRayon& ray, double reach) override;
  RxMaterial* GetIntersectionNearestThan(const RxRayon& ray, double& distance) override;
  void EndIntersection() override {}

 protected:
  bool IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) override;
  RxMaterial* GetIntersectionWithShape(const RxRayon& local) override;

 private:
  bool Hit(const RxRayon& local, GxVector3& p) const;
  RxMaterialUVMap* m_material = nullptr;
  GxVector3 m_centre{0, 0, 0};
  double m_radius = 0.0;
};

class RxObjet3DBox : public RxObjet3D {
 public:
  ~RxObjet3DBox() override;
  void Init(const GxVector3& corner, double sx, double sy, double sz, RxMaterialUVMap* material);
  RxMaterialUVMap* GetMaterial() const { return m_material; }
  void BeginIntersection() override {}
  void EndIntersection() override {}
  // The material set up from the world ray's direction, as for a backdrop seen from inside;
  // distance := 1000. Never null once the box has a material.
  virtual RxMaterial* GetSpecialIntersectionBumpEnv(const RxRayon& ray, double& distance);

 protected:
  bool IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) override { return NearestFace(local, hit) >= 0; }
  RxMaterial* GetIntersectionWithShape(const RxRayon& local) override;

 private:
  // The face (0..5: -x, +x, -y, +y, -z, +z) the local ray meets first ahead of its origin, and
  // where; -1 for none.
  int NearestFace(const RxRayon& local, GxVector3& hit) const;
  RxMaterialUVMap* m_material = nullptr;
  double m_size[3] = {1, 1, 1};
};
