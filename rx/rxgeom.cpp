/*
 * Finds where rays meet axis-aligned boxes, and keeps an object's local-to-world matrix, through
 * which points, rays and boxes pass between the two spaces. The box tests ask the ray for its
 * point on a face plane and then check that point with PointIn. Code that writes m_matrix must end
 * in Changed(), or GetRayonWCForLC would go on using an inverse of the old matrix. Boxes go to
 * world space as eight corners, since a rotated box is no longer aligned to the axes.
 */
#include "rx/rxgeom.h"

#include <cmath>

#include "gx/gxscalar.h"

// The direction is kept at unit length by Init, so the result is a distance. From origin (1,0,0)
// along (0,1,0), the point (1,5,0) skips x, where nothing moves, and gives 5 from y. A direction
// of zero length gives 0.
double RxRayon::GetDelta(const GxVector3& p) const {
  for (int axis = 0; axis < 3; ++axis)
    if (!GxIsZero(m_direction[axis])) return (p[axis] - m_origin[axis]) / m_direction[axis];
  return 0.0;
}

bool RxRayon::PointOfAxis(int axis, double value, GxVector3& out) const {
  if (GxIsZero(m_direction[axis])) return false;
  const double t = (value - m_origin[axis]) / m_direction[axis];
  // Written as a negation so that a NaN parameter is refused too. A plane through the origin, t =
  // 0, still counts as met.
  if (!(t >= 0.0)) return false;
  out = m_origin + m_direction * t;
  return true;
}

void RxBoundingBox::Init(const GxVector3& a, const GxVector3& b) {
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::min(a[i], b[i]);
    m_max[i] = std::max(a[i], b[i]);
  }
}

// Grows this box to hold both. A default box already spans 0 to 1 on each axis and would keep that
// volume in the union, so start from a real box or point.
void RxBoundingBox::Merge(const RxBoundingBox& other) {
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::min(m_min[i], other.m_min[i]);
    m_max[i] = std::max(m_max[i], other.m_max[i]);
  }
}

// The sphere through the corners: its radius is half the diagonal, so a box of 2 by 3 by 6 has
// diagonal 7 and radius 3.5.
GxVector3 RxBoundingBox::GetBouleEnglobante(double& radius) const {
  radius = (m_max - m_min).Length() * 0.5;
  return (m_min + m_max) * 0.5;
}

bool RxBoundingBox::PointIn(const GxVector3& p) const {
  // The margin is needed because a point computed on a face can round to just outside it, and both
  // ray tests pass such points here.
  const double e = GxGetZero();
  for (int i = 0; i < 3; ++i)
    if (!(p[i] >= m_min[i] - e && p[i] <= m_max[i] + e)) return false;
  return true;
}

bool RxBoundingBox::Intersection(const RxRayon& ray) const {
  GxVector3 p;
  for (int axis = 0; axis < 3; ++axis) {
    const bool hitMin = axis == 0 ? ray.GetPointOfX(m_min[0], p) : axis == 1 ? ray.GetPointOfY(m_min[1], p) : ray.GetPointOfZ(m_min[2], p);
    if (hitMin && PointIn(p)) return true;
    const bool hitMax = axis == 0 ? ray.GetPointOfX(m_max[0], p) : axis == 1 ? ray.GetPointOfY(m_max[1], p) : ray.GetPointOfZ(m_max[2], p);
    if (hitMax && PointIn(p)) return true;
  }
  return false;
}

// When no face is met and the origin is outside, out stays unwritten and nothing reports it;
// Intersection gives that answer.
void RxBoundingBox::LieuIntersection(const RxRayon& ray, GxVector3* out) const {
  double params[6];
  int count = 0;
  GxVector3 p;
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const double value = (face & 1) ? m_max[axis] : m_min[axis];
    const bool met = axis == 0 ? ray.GetPointOfX(value, p) : axis == 1 ? ray.GetPointOfY(value, p) : ray.GetPointOfZ(value, p);
    if (met && PointIn(p)) {
      out[count] = p;
      params[count] = ray.GetDelta(p);
      ++count;
    }
  }
  // Faces are tried in axis order, not along the ray, so two hits may come out exit first.
  if (count == 2 && params[0] > params[1]) std::swap(out[0], out[1]);
  if (count == 1) out[1] = out[0];
  if (count == 3 && out[1] == out[0]) out[1] = out[2];
  // Must come after the single-hit copy: from inside, the one hit is the exit, which has already
  // been saved in out[1].
  if (PointIn(ray.m_origin)) out[0] = ray.m_origin;
}

GxVector3 RxWCBoundingBox::GetBouleEnglobante(double& radius) const {
  GxVector3 centre(0, 0, 0);
  for (const GxVector3& c : m_corners) centre += c;
  centre = centre / 8.0;
  radius = 0.0;
  for (const GxVector3& c : m_corners) radius = std::max(radius, (c - centre).Length());
  return centre;
}

RxBoundingBox RxWCBoundingBox::GetBBox() const {
  // Starts as a point on the first corner, so that only the eight corners shape the result.
  RxBoundingBox box(m_corners[0], m_corners[0]);
  for (const GxVector3& c : m_corners) box.Merge(RxBoundingBox(c, c));
  return box;
}

RxParam::RxParam() : m_matrix(GxMatrix4x4::Identity()), m_inverse(GxMatrix4x4::Identity()) {}

// Turns about the origin first and moves afterwards. In the other order a position of (5,0,0) with
// 90 degrees about z would end at (0,5,0).
void RxParam::SetPosition(const GxVector3& position, double a, double b, double c) {
  m_matrix = GxMatrix4x4::Identity();
  RotationXYZ(a, b, c);
  Translation(position);
}

void RxParam::SetPosition(const GxVector3& position, const GxVector3& axisX, const GxVector3& axisY) {
  GxVector3 ux = axisX, uy = axisY;
  ux.Normalize();
  uy.Normalize();
  GxVector3 axisZ = GxCross(ux, uy);
  axisZ.Normalize();
  SetPosition(position, axisX, axisY, axisZ);
}

void RxParam::SetPosition(const GxVector3& position, const GxVector3& axisX, const GxVector3& axisY,
                          const GxVector3& axisZ) {
  // The rows are the world images of the local axes, taken as given: an axis of length 2 doubles
  // the object along it.
  m_matrix = GxMatrix4x4(axisX[0], axisX[1], axisX[2], 0, axisY[0], axisY[1], axisY[2], 0, axisZ[0], axisZ[1],
                         axisZ[2], 0, position[0], position[1], position[2], 1);
  Changed();
}

void RxParam::SetPosition(const GxVector3& from, const GxVector3& to) {
  GxVector3 d = to - from;
  d.Normalize();
  // The side axis is horizontal and perpendicular to d; for a vertical d that formula would give a
  // zero vector, so x stands in. For d = (1,0,0), side is (0,1,0) and up is (0,0,1).
  GxVector3 side = (GxIsZero(d[0]) && GxIsZero(d[1])) ? GxVector3(1, 0, 0) : GxVector3(-d[1], d[0], 0);
  GxVector3 up = GxCross(d, side);
  side.Normalize();
  up.Normalize();
  SetPosition(from, d, side, up);
}

void RxParam::SetPosition(const GxVector3& position) {
  m_matrix = GxMatrix4x4::Identity();
  for (int i = 0; i < 3; ++i) m_matrix[3][i] = position[i];
  Changed();
}

namespace {
// The two other axes follow cyclically: for axis 2 they are 0 and 1, and 90 degrees takes (1,0,0)
// to (0,1,0).
GxMatrix4x4 RxParamAxisRotation(int axis, double degrees) {
  const double a = degrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  GxMatrix4x4 r = GxMatrix4x4::Identity();
  // Row-vector form of the right-handed rotation: p' = p . R.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  r[i][i] = c;
  r[i][j] = s;
  r[j][i] = -s;
  r[j][j] = c;
  return r;
}
}  // namespace

void RxParam::RotationX(double degrees) {
  m_matrix *= RxParamAxisRotation(0, degrees);
  Changed();
}
void RxParam::RotationY(double degrees) {
  m_matrix *= RxParamAxisRotation(1, degrees);
  Changed();
}
void RxParam::RotationZ(double degrees) {
  m_matrix *= RxParamAxisRotation(2, degrees);
  Changed();
}
void RxParam::RotationXYZ(double a, double b, double c) {
  m_matrix *= RxParamAxisRotation(0, a) * RxParamAxisRotation(1, b) * RxParamAxisRotation(2, c);
  Changed();
}

void RxParam::SetMatrice(const GxMatrix4x4& m) {
  m_matrix = m;
  Changed();
}

// The position is scaled as well: an object at x = 2 moves to x = 6 under a factor of 3. A zero
// factor leaves a matrix that has no inverse.
void RxParam::ScaleXYZ(double sx, double sy, double sz) {
  GxMatrix4x4 s = GxMatrix4x4::Identity();
  s[0][0] = sx;
  s[1][1] = sy;
  s[2][2] = sz;
  m_matrix *= s;
  Changed();
}

void RxParam::Translation(const GxVector3& v) {
  GxMatrix4x4 t = GxMatrix4x4::Identity();
  for (int i = 0; i < 3; ++i) t[3][i] = v[i];
  m_matrix *= t;
  Changed();
}

// Takes a world ray to local space. Transforming two points and subtracting cancels the
// translation, which must not affect a direction. The new ray is normalised again, so under
// scaling a local distance differs from the world one; carry points across, not parameters.
RxRayon RxParam::GetRayonWCForLC(const RxRayon& world) const {
  if (!m_inverseValid) {
    m_inverse = m_matrix.Inverse();
    m_inverseValid = true;
  }
  const GxVector3 a = m_inverse.Transform(world.m_origin);
  const GxVector3 b = m_inverse.Transform(world.m_origin + world.m_direction);
  return RxRayon(a, b - a);
}

RxRayon RxParam::GetRayonLCForWC(const RxRayon& local) const {
  const GxVector3 a = m_matrix.Transform(local.m_origin);
  const GxVector3 b = m_matrix.Transform(local.m_origin + local.m_direction);
  return RxRayon(a, b - a);
}

RxWCBoundingBox RxParam::GetWCBoundingBox(const RxBoundingBox& box) const {
  RxWCBoundingBox out;
  for (int kz = 0; kz < 2; ++kz)
    for (int ky = 0; ky < 2; ++ky)
      for (int kx = 0; kx < 2; ++kx)
        out.m_corners[4 * kz + 2 * ky + kx] = GetPtLCInWC(
            GxVector3(kx ? box.m_max[0] : box.m_min[0], ky ? box.m_max[1] : box.m_min[1], kz ? box.m_max[2] : box.m_min[2]));
  return out;
}
