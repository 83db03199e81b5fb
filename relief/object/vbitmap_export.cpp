// What the relief object writes into the export writer: its triangles for the formats that take
// surfaces (or, when the profile asks for it, a surface simplified block by block within the
// writer's precision), otherwise one zigzag polyline over every node.
#include <cmath>

#include "curves/exportwriter.h"
#include "geomclasses/vect.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "win/profile.h"

namespace {

// Radius (metres) of the disc in which the polyline looks for the height of a node.
constexpr double kVeZigzagRadius = 0.00015;

void VeTriangle(CExportWriter& writer, const CVect3D& a, const CVect3D& b, const CVect3D& c) {
  writer.Triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

bool VeDefined(const CVect3D& p) { return p.z != static_cast<double>(CVbitmap::kEmpty); }

}  // namespace

void ReliefBlockTriangles(CExportWriter& writer, const CVbitmap& relief, int i0, int j0, int i1, int j1) {
  const CVect3D a = relief.GetNodePoint(i0, j0), b = relief.GetNodePoint(i1, j0);
  const CVect3D c = relief.GetNodePoint(i1, j1), d = relief.GetNodePoint(i0, j1);
  const int mask = (VeDefined(a) ? 1 : 0) | (VeDefined(b) ? 2 : 0) | (VeDefined(c) ? 4 : 0) | (VeDefined(d) ? 8 : 0);
  switch (mask) {
    case 15:
      VeTriangle(writer, a, b, c);
      VeTriangle(writer, a, c, d);
      break;
    case 7:
      VeTriangle(writer, a, b, c);
      break;
    case 13:
      VeTriangle(writer, a, c, d);
      break;
    case 11:
      VeTriangle(writer, a, b, d);
      break;
    case 14:
      VeTriangle(writer, b, c, d);
      break;
    default:
      break;
  }
}

void ReliefRefineBlock(CExportWriter& writer, const CVbitmap& relief, double tolerance, int i0, int j0, int i1,
                       int j1) {
  if (writer.IsAborted()) return;
  // Blocks of no width or height hold no surface (a relief of fewer than five nodes a side gives
  // some in its first partition).
  if (i1 <= i0 || j1 <= j0) return;
  if (i1 == i0 + 1 && j1 == j0 + 1) {
    ReliefBlockTriangles(writer, relief, i0, j0, i1, j1);
    return;
  }
  const CVect3D a = relief.GetNodePoint(i0, j0), b = relief.GetNodePoint(i0, j1), c = relief.GetNodePoint(i1, j0);
  CVect3D n = (c - a) ^ (b - a);
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  double largest = 0.0;
  if (length > 0) {
    n = n * (1.0 / length);
    const double d = n.x * a.x + n.y * a.y + n.z * a.z;
    for (int i = i0; i <= i1 && largest <= tolerance; ++i)
      for (int j = j0; j <= j1; ++j) {
        const CVect3D p = relief.GetNodePoint(i, j);
        const double deviation = std::abs(n.x * p.x + n.y * p.y + n.z * p.z - d);
        if (deviation > largest) largest = deviation;
        if (largest > tolerance) break;
      }
  } else {
    // No plane through the three corners: nothing can be flat enough.
    largest = tolerance + 1.0;
  }
  if (largest <= tolerance) {
    ReliefBlockTriangles(writer, relief, i0, j0, i1, j1);
    return;
  }
  const bool byRows = i1 == i0 + 1 || (j1 - j0 > i1 - i0 && j1 - j0 > 1);
  if (byRows) {
    const int jm = (j0 + j1) / 2;
    ReliefRefineBlock(writer, relief, tolerance, i0, j0, i1, jm);
    ReliefRefineBlock(writer, relief, tolerance, i0, jm, i1, j1);
  } else {
    const int im = (i0 + i1) / 2;
    ReliefRefineBlock(writer, relief, tolerance, i0, j0, im, j1);
    ReliefRefineBlock(writer, relief, tolerance, im, j0, i1, j1);
  }
}

void ReliefExportOptimised(CExportWriter& writer, const CVbitmap& relief, double tolerance) {
  const int nx = relief.GetNbX(), ny = relief.GetNbY();
  if (nx < 2 || ny < 2) return;
  for (int a = 1; a <= 4; ++a) {
    const int ca0 = (nx - 1) * (a - 1) / 4, ca1 = (nx - 1) * a / 4;
    for (int b = 1; b <= 4; ++b) {
      const int rb0 = (ny - 1) * (b - 1) / 4, rb1 = (ny - 1) * b / 4;
      ReliefRefineBlock(writer, relief, tolerance, ca0, rb0, ca1, rb1);
    }
  }
}

void CVbitmap::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  const int nx = GetNbX(), ny = GetNbY();
  if (nx <= 0 || ny <= 0) return;
  if (qv::GetProfileInt("Relivo", "StlOptimize", 0) != 0) {
    ReliefExportOptimised(writer, *this, writer.GetPrecision());
    return;
  }
  if (writer.TakesSurfaces()) {
    for (int r = 0; r + 1 < ny && !writer.IsAborted(); ++r)
      for (int c = 0; c + 1 < nx; ++c) ReliefBlockTriangles(writer, *this, c, r, c + 1, r + 1);
    return;
  }
  // Every node at the highest height near it; empty areas are written at height 0.
  writer.MoveTo(0, GetNodeX(0), GetNodeY(0), 0.0);
  auto visit = [&](int c, int r) {
    const CVect2D at(GetNodeX(c), GetNodeY(r));
    CVect3D found;
    const double z = GetHighestZInDisc(at, found, kVeZigzagRadius) ? found.z : 0.0;
    writer.LineTo(at.x, at.y, z);
  };
  for (int r = 0; r < ny && !writer.IsAborted(); r += 2) {
    for (int c = 0; c < nx; ++c) visit(c, r);
    if (r + 1 < ny)
      for (int c = nx - 1; c >= 0; --c) visit(c, r + 1);
  }
  writer.EndPath(0);
}
