/*
 * Answers ray queries for placed objects by moving the world ray into local coordinates, testing
 * the shape there and carrying the hit back to the world. The base class rejects rays that miss
 * the local box before it asks the shape, while the sphere goes straight to its own test. A
 * nearest-hit query first writes local values into the object's material, then AcceptHit replaces
 * them with world values if the hit is near enough. Passing the same distance variable from object
 * to object therefore keeps the nearest hit.
 */
#include "rx/rxobject.h"

#include <cmath>

#include "gx/gxscalar.h"
#include "rx/rxmaterial.h"

namespace {
double RxObjectClampUnit(double v) {
  // The negated test also catches NaN, for example 0 / 0 from a box side of zero length, and gives
  // 0.
  if (!(v >= 0.0)) return 0.0;
  return v > 1.0 ? 1.0 : v;
}
}  // namespace

bool RxObjet3D::IsIntersection(const RxRayon& ray, double reach) {
  const RxRayon local = m_param.GetRayonWCForLC(ray);
  if (!m_box.Intersection(local)) return false;
  GxVector3 hit;
  return IsIntersectionWithShape(local, hit) && IsWithinReach(ray, hit, reach);
}

bool RxObjet3D::IsWithinReach(const RxRayon& world, const GxVector3& localHit, double reach) const {
  // An unlimited reach accepts the hit without carrying it to the world. Otherwise the distance is
  // measured along the world ray, because the placement may scale local lengths.
  if (!(reach < std::numeric_limits<double>::infinity())) return true;
  return world.GetDelta(m_param.GetPtLCInWC(localHit)) < reach;
}

RxMaterial* RxObjet3D::GetIntersectionNearestThan(const RxRayon& ray, double& distance) {
  const RxRayon local = m_param.GetRayonWCForLC(ray);
  if (!m_box.Intersection(local)) return nullptr;
  // This already overwrites the hit fields of the material, so they change even when AcceptHit
  // then refuses the hit and the query returns null.
  RxMaterial* m = GetIntersectionWithShape(local);
  if (!m) return nullptr;
  return AcceptHit(static_cast<RxMaterialUVMap*>(m), ray, distance);
}

RxMaterial* RxObjet3D::AcceptHit(RxMaterialUVMap* m, const RxRayon& world, double& distance) {
  const GxVector3 p = m_param.GetPtLCInWC(m->GetPositionOfMaterial());
  const double t = world.GetDelta(p);
  // Hits behind the origin or within the GxGetZero threshold of it are refused, so a ray that
  // starts on a surface does not meet it again at its own starting point. A hit exactly at
  // distance also loses, so the object found first is kept.
  if (t <= GxGetZero() || t >= distance) return nullptr;
  distance = t;
  GxVector3 n = m_param.GetVectorLCInWC(m->GetNormale());
  GxVector3 tu = m_param.GetVectorLCInWC(m->GetTangentU());
  GxVector3 tv = m_param.GetVectorLCInWC(m->GetTangentV());
  // The placement may scale, and shapes may supply vectors of other lengths (the sphere's normal
  // is as long as its radius), so unit length is restored here.
  n.Normalize();
  tu.Normalize();
  tv.Normalize();
  m->SetPositionOfMaterial(p);
  m->SetNormale(n);
  m->SetOrientationMaterial(tu, tv);
  return m;
}

// The caller keeps its own material. Hits are written only into the clone, which the destructors
// of the derived classes free.
void RxObjet3D::ReplaceMaterial(RxMaterialUVMap*& slot, const RxMaterialUVMap* material) {
  delete slot;
  slot = material ? material->CloneUV() : nullptr;
}

// Uses the smallest of the three ratios, so the proportions stay and no side exceeds its target. A
// 4 x 2 x 1 box fitted into 8 x 8 x 8 has ratios 2, 4 and 8, takes 2 and becomes 8 x 4 x 2.
void RxObjet3D::CenterInBox(const GxVector3& centre, double a, double b, double c) {
  const double w = m_box.GetWidth(), l = m_box.GetLarge(), h = m_box.GetHeight();
  double s = a / w;
  if (b / l < s) s = b / l;
  if (c / h < s) s = c / h;
  m_param.SetPosition(GxVector3(0, 0, 0));
  // The box centre goes to the origin before the scaling, so that scaling leaves it in place and
  // the last translation puts it exactly on centre.
  m_param.Translation(-(m_box.m_min + GxVector3(w / 2, l / 2, h / 2)));
  m_param.ScaleXYZ(s, s, s);
  m_param.Translation(centre);
}

// ---------------------------------------------------------------------------------------------
// Sphere

RxObjet3DBall::~RxObjet3DBall() { delete m_material; }

void RxObjet3DBall::Init(const GxVector3& centre, double radius, RxMaterialUVMap* material) {
  ReplaceMaterial(m_material, material);
  m_centre = centre;
  m_radius = std::fabs(radius);
  const GxVector3 r(m_radius, m_radius, m_radius);
  m_box.Init(centre - r, centre + r);
}

// Finds the point m of the ray's line closest to the centre, then steps half a chord back or
// forward; this relies on a direction of length 1. From (0, 0, 0) along x, with centre (5, 3, 0)
// and radius 5, m is (5, 0, 0), h is 4 and the near crossing is (1, 0, 0).
bool RxObjet3DBall::Hit(const RxRayon& local, GxVector3& p) const {
  const GxVector3& o = local.m_origin;
  const GxVector3& d = local.m_direction;
  const double t0 = GxDot(m_centre - o, d);
  const GxVector3 m = o + d * t0;
  const double dist = (m - m_centre).Length();
  if (dist > m_radius) return false;
  const double h = std::sqrt(std::max(0.0, m_radius * m_radius - dist * dist));
  p = m - d * h;
  if (local.GetDelta(p) >= 0.0) return true;
  // The near crossing is behind the origin, so the ray starts inside the sphere or past it; only
  // in the first case is the far crossing ahead.
  p = m + d * h;
  return local.GetDelta(p) >= 0.0;
}

bool RxObjet3DBall::IsIntersection(const RxRayon& ray, double reach) {
  GxVector3 hit;
  return IsIntersectionWithShape(m_param.GetRayonWCForLC(ray), hit) && IsWithinReach(ray, hit, reach);
}

RxMaterial* RxObjet3DBall::GetIntersectionNearestThan(const RxRayon& ray, double& distance) {
  RxMaterial* m = GetIntersectionWithShape(m_param.GetRayonWCForLC(ray));
  return m ? AcceptHit(m_material, ray, distance) : nullptr;
}

bool RxObjet3DBall::IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) { return Hit(local, hit); }

RxMaterial* RxObjet3DBall::GetIntersectionWithShape(const RxRayon& local) {
  GxVector3 p;
  if (!m_material || !Hit(local, p)) return nullptr;
  const GxVector3 n = p - m_centre;
  const double j = std::sqrt(n[0] * n[0] + n[1] * n[1]);
  // On the vertical axis the longitude is undefined: u is 0 there, tangents from longitude 0.
  const double lon = j > 0.0 ? std::atan2(n[1], n[0]) : -M_PI;
  const double lat = std::atan2(n[2], j);
  // Longitude -pi..pi becomes u 0..1 and latitude -pi/2..pi/2 becomes v 0..1, from the -z pole to
  // the +z pole. A hit on the +y side has longitude pi/2 and gives u = 0.75, v = 0.5.
  const double u = RxObjectClampUnit((lon + M_PI) / (2 * M_PI));
  const double v = RxObjectClampUnit((lat + M_PI / 2) / M_PI);
  const GxVector3 tu(-std::sin(lon), std::cos(lon), 0);
  const GxVector3 tv = GxCross(n, tu);
  m_material->SetCoordIntersection(p, n, tu, tv, u, v);
  return m_material;
}

// ---------------------------------------------------------------------------------------------
// Box

RxObjet3DBox::~RxObjet3DBox() { delete m_material; }

void RxObjet3DBox::Init(const GxVector3& corner, double sx, double sy, double sz, RxMaterialUVMap* material) {
  ReplaceMaterial(m_material, material);
  m_box.Init(corner, corner + GxVector3(sx, sy, sz));
  m_size[0] = sx;
  m_size[1] = sy;
  m_size[2] = sz;
}

RxMaterial* RxObjet3DBox::GetIntersectionWithShape(const RxRayon& local) {
  // The rows follow the face numbers of NearestFace, and in each row the cross product of Tu and
  // Tv is the outward normal. Keep both when changing an entry.
  static const double kBoxFaceNormal[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  static const double kBoxFaceTu[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
  static const double kBoxFaceTv[6][3] = {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}};
  // The two axes that carry u and v on the faces of each axis.
  static const int kBoxFaceUAxis[3] = {1, 0, 0};
  static const int kBoxFaceVAxis[3] = {2, 2, 1};
  if (!m_material) return nullptr;
  GxVector3 hit;
  const int face = NearestFace(local, hit);
  if (face < 0) return nullptr;
  // Face 3 (+y) gives axis 1, so u is measured along x and v along z.
  const int axis = face / 2, ua = kBoxFaceUAxis[axis], va = kBoxFaceVAxis[axis];
  const double u = RxObjectClampUnit((hit[ua] - m_box.m_min[ua]) / m_size[ua]);
  const double v = RxObjectClampUnit((hit[va] - m_box.m_min[va]) / m_size[va]);
  m_material->SetCoordIntersection(hit, GxVector3(3, kBoxFaceNormal[face]), GxVector3(3, kBoxFaceTu[face]),
                                   GxVector3(3, kBoxFaceTv[face]), u, v);
  return m_material;
}

int RxObjet3DBox::NearestFace(const RxRayon& local, GxVector3& hit) const {
  const double far = static_cast<double>(1.0e30f);
  double best = far;
  int face = -1;
  GxVector3 p;
  // Even faces lie on the box minimum and odd ones on its maximum. From inside the box the ray
  // meets the face it leaves through; on an edge shared by two faces at equal t, the lower number
  // wins.
  for (int f = 0; f < 6; ++f) {
    const int axis = f / 2;
    const double value = (f & 1) ? m_box.m_max[axis] : m_box.m_min[axis];
    const bool met = axis == 0 ? local.GetPointOfX(value, p) : axis == 1 ? local.GetPointOfY(value, p) : local.GetPointOfZ(value, p);
    if (!met || !m_box.PointIn(p)) continue;
    const double t = local.GetDelta(p);
    if (t > 0.0 && t < best) {
      best = t;
      face = f;
      hit = p;
    }
  }
  return face;
}

RxMaterial* RxObjet3DBox::GetSpecialIntersectionBumpEnv(const RxRayon& ray, double& distance) {
  // Set before the material check, so the caller's distance changes even when null is returned.
  distance = 1000.0;
  if (!m_material) return nullptr;
  const GxVector3& d = ray.m_direction;
  // The direction's x and y are mapped from -1..1 to 0..1, so a ray along z reads the middle of
  // the texture at (0.5, 0.5). The placement and the sign of z play no part.
  m_material->SetCoordIntersection(GxVector3(0, 0, 0), GxVector3(0, 0, 1), GxVector3(1, 0, 0), GxVector3(0, 1, 0),
                                   RxObjectClampUnit(d[0] / 2 + 0.5), RxObjectClampUnit(d[1] / 2 + 0.5));
  return m_material;
}
