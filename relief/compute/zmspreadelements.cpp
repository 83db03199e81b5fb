// The solids of the spread texture and the loops that scatter them with the placement engine.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gx/gx.h"
#include "relief/compute/zmspread.h"
#include "relief/grid/zmvectoriel.h"

namespace {
// Scatters cubes, pyramids, cones, spheres or copies of a selected relief over a height map. The
// spread loops ask NextPlacement for a position and three angles in degrees, build one solid
// there, and stop early when no placement is given. Faceted solids take their axes from
// ZmOrientationFrame and reach the map as quadrilaterals or triangles, while a sphere writes its
// cells directly. A selection works the other way round: its placements are gathered first, then
// its triangles are filled once per copy.
constexpr double kZmElementRadians = std::numbers::pi / 180.0;
// The axis of pyramids and cones is this many times their base size (the literal, not sqrt 2,
// so that textures keep their proportions).
constexpr double kZmElementAxisFactor = 1.414;

void ZmElementQuad(ZmVectoriel& map, const GxVector3& a, const GxVector3& b, const GxVector3& c, const GxVector3& d) {
  map.FillQuad(a[0], a[1], static_cast<float>(a[2]), b[0], b[1], static_cast<float>(b[2]), c[0], c[1],
               static_cast<float>(c[2]), d[0], d[1], static_cast<float>(d[2]));
}

void ZmElementTriangle(ZmVectoriel& map, const GxVector3& a, const GxVector3& b, const GxVector3& c) {
  map.FillTriangle(a[0], a[1], static_cast<float>(a[2]), b[0], b[1], static_cast<float>(b[2]), c[0], c[1],
                   static_cast<float>(c[2]));
}
}  // namespace

// Angles are in degrees: a1 is the azimuth and a2 the elevation of w, and a3 turns u and v about
// w. The result is a right-handed unit frame. With all angles 0, w is (1, 0, 0), u is (0, -1, 0)
// and v is (0, 0, -1).
void ZmOrientationFrame(double a1, double a2, double a3, GxVector3& u, GxVector3& v, GxVector3& w) {
  a1 *= kZmElementRadians;
  a2 *= kZmElementRadians;
  a3 *= kZmElementRadians;
  w = GxVector3(std::cos(a2) * std::cos(a1), std::cos(a2) * std::sin(a1), std::sin(a2));
  w.Normalize();
  // g comes from the azimuth alone, so it stays a horizontal unit vector even when a2 is 90 and w
  // is vertical.
  const GxVector3 g(std::sin(a1), -std::cos(a1), 0.0);
  const GxVector3 h = GxCross(w, g);
  u = g * std::cos(a3) + h * std::sin(a3);
  u.Normalize();
  const double a4 = a3 + std::numbers::pi / 2.0;
  v = g * std::cos(a4) + h * std::sin(a4);
  v.Normalize();
}

void ZmAddCube(ZmVectoriel& map, double x, double y, double z, double edge, double a1, double a2, double a3) {
  GxVector3 u, v, w;
  ZmOrientationFrame(a1, a2, a3, u, v, w);
  const GxVector3 p(x, y, z);
  const GxVector3 base = p - (u + v + w) * (edge / 2.0);
  GxVector3 c[8];
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k)
      for (int l = 0; l < 2; ++l) c[4 * j + 2 * k + l] = base + (u * l + v * k + w * j) * edge;
  // Corner 4j + 2k + l lies l edges along u, k along v and j along w from the base corner.
  // Neighbours in a row differ in one bit, so the four points run round the face; 0, 1, 2, 3 would
  // cross over.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 2, 6, 4}, {4, 5, 1, 0}, {5, 7, 3, 1}, {6, 7, 3, 2}};
  for (const auto& f : kFaces) ZmElementQuad(map, c[f[0]], c[f[1]], c[f[2]], c[f[3]]);
}

void ZmAddPyramid(ZmVectoriel& map, double x, double y, double z, double side, double length, double a1, double a2,
                  double a3) {
  GxVector3 u, v, w;
  ZmOrientationFrame(a1, a2, a3, u, v, w);
  const GxVector3 p(x, y, z);
  const GxVector3 apex = p - u * (length / 2.0);
  auto corner = [&](int j, int k) { return p + w * ((j - 0.5) * side) + v * ((k - 0.5) * side); };
  const GxVector3 b00 = corner(0, 0), b01 = corner(0, 1), b11 = corner(1, 1), b10 = corner(1, 0);
  // Passing the apex twice collapses the quadrilateral to a triangular side.
  ZmElementQuad(map, apex, apex, b00, b01);
  ZmElementQuad(map, apex, apex, b01, b11);
  ZmElementQuad(map, apex, apex, b11, b10);
  ZmElementQuad(map, apex, apex, b10, b00);
  ZmElementQuad(map, b00, b01, b11, b10);
}

void ZmAddCone(ZmVectoriel& map, double x, double y, double z, double length, double radius, double a1, double a2,
               double a3) {
  GxVector3 u, v, w;
  ZmOrientationFrame(a1, a2, a3, u, v, w);
  const GxVector3 p(x, y, z);
  const GxVector3 apex = p - u * (length / 2.0);
  const GxVector3 centre = p + u * (length / 2.0);
  auto rim = [&](int step) {
    // Steps of 4 degrees: the 90th is at 360 and closes the ring on rim(0).
    const double a = 4.0 * step * kZmElementRadians;
    return centre + v * (std::cos(a) * radius) + w * (std::sin(a) * radius);
  };
  GxVector3 previous = rim(0);
  for (int step = 1; step <= 90; ++step) {
    const GxVector3 q = rim(step);
    ZmElementTriangle(map, previous, q, apex);
    ZmElementTriangle(map, previous, q, centre);
    previous = q;
  }
}

void ZmAddSphere(ZmVectoriel& map, double x, double y, double z, double radius) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (nx <= 0 || ny <= 0 || !map.GetCells()) return;
  // When the sphere lies outside the grid, clamping leaves an empty range or cells that the d2
  // test rejects.
  const int c0 = std::max(map.GetCol(x - radius), 0), c1 = std::min(map.GetCol(x + radius) + 1, nx - 1);
  const int r0 = std::max(map.GetRow(y - radius), 0), r1 = std::min(map.GetRow(y + radius) + 1, ny - 1);
  const double r2 = radius * radius;
  for (int row = r0; row <= r1; ++row) {
    const double dy = map.GetY(row) - y;
    for (int col = c0; col <= c1; ++col) {
      const double dx = map.GetX(col) - x;
      const double d2 = r2 - dx * dx - dy * dy;
      // Only the upper half is written, and cells on or beyond the rim are left alone. With radius
      // 5, dx 3 and dy 0, d2 is 16 and the cell is offered z + 4.
      if (!(d2 > 0.0)) continue;
      const float h = static_cast<float>(z + std::sqrt(d2));
      const float present = map.m_grid.GetZ(col, row);
      if (present == ZmVectoriel::kEmpty || present < h) map.m_grid.SetZ(col, row, h);
    }
  }
}

void ZmSpreader::SpreadCubes(int count, double size) {
  double x, y, z, a1, a2, a3;
  for (int k = 0; k < count && NextPlacement(x, y, z, a1, a2, a3); ++k) ZmAddCube(*m_map, x, y, z, size, a1, a2, a3);
}

void ZmSpreader::SpreadSpheres(int count, double size) {
  double x, y, z, a1, a2, a3;
  // The size is the radius here, and the angles drawn have no effect on a sphere.
  for (int k = 0; k < count && NextPlacement(x, y, z, a1, a2, a3); ++k) ZmAddSphere(*m_map, x, y, z, size);
}

void ZmSpreader::SpreadPyramids(int count, double size) {
  double x, y, z, a1, a2, a3;
  for (int k = 0; k < count && NextPlacement(x, y, z, a1, a2, a3); ++k)
    ZmAddPyramid(*m_map, x, y, z, size, kZmElementAxisFactor * size, a1, a2, a3);
}

void ZmSpreader::SpreadCones(int count, double size) {
  double x, y, z, a1, a2, a3;
  for (int k = 0; k < count && NextPlacement(x, y, z, a1, a2, a3); ++k)
    ZmAddCone(*m_map, x, y, z, kZmElementAxisFactor * size, size, a1, a2, a3);
}

void ZmSpreader::SpreadSelection(int count, const ZmVectoriel& selection) {
  if (count <= 0 || !m_map) return;
  // The copies' placements report no progress; the walk over the triangles does.
  const ZmSpreadProgress progress = m_progress;
  // Put back on the last line; a return added in between must restore it too, or later spreads
  // lose their reporting.
  m_progress = nullptr;
  struct Copy {
    GxVector3 t;
    double cosA, sinA;
  };
  std::vector<Copy> copies;
  copies.reserve(static_cast<size_t>(count));
  double x, y, z, a1, a2, a3;
  for (int k = 0; k < count && NextPlacement(x, y, z, a1, a2, a3); ++k) {
    // Copies turn about the vertical only; a2 and a3 are not used.
    const double a = a1 * kZmElementRadians;
    copies.push_back({GxVector3(x, y, z), std::cos(a), std::sin(a)});
  }
  double sizeX = 0, sizeY = 0;
  selection.GetDimensions(sizeX, sizeY);
  // The centre of the selection's area, at its origin height, is the point that lands on each
  // placement.
  const GxVector3 reference(selection.GetOriginX() + sizeX / 2.0, selection.GetOriginY() + sizeY / 2.0,
                            selection.m_origin[2]);
  const int triangles = ZmVectoriel::GetTriangleCount(selection);
  GxVector3 p[3], q[3];
  for (int k = 0; k < triangles && !copies.empty(); ++k) {
    if (progress && k % 1000 == 0) progress(0, static_cast<double>(k) / triangles);
    if (!ZmVectoriel::GetTriangle(selection, k, p[0], p[1], p[2])) continue;
    for (GxVector3& corner : p) corner -= reference;
    for (const Copy& c : copies) {
      // Turns the corner by minus a1 before moving it: for a1 of 90, (1, 0) goes to (0, -1).
      for (int i = 0; i < 3; ++i)
        q[i] = GxVector3(p[i][0] * c.cosA + p[i][1] * c.sinA, -p[i][0] * c.sinA + p[i][1] * c.cosA, p[i][2]) + c.t;
      ZmElementTriangle(*m_map, q[0], q[1], q[2]);
    }
  }
  m_progress = progress;
}
