// Transforms of the relief object: moves, scales and turns replace the grid by one over the
// transformed rectangle; the height edits turn the relief upside down.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomclasses/vect.h"
#include "gx/gx.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

bool VtIsEmpty(float z) { return z == CVbitmap::kEmpty; }

// A factor that collapses the rectangle (0) or is no number gives no grid: refused.
bool VtUsableFactor(double f) { return f != 0.0 && std::isfinite(f); }

// The grid of `map` placed over the rectangle of the two mapped corners, cell (i, j) from the
// old cell (mirrored per axis as asked), each defined height z made centreZ + scaleZ (z - centreZ).
void VtRemap(ZmVectoriel& map, const GxVector3& p, const GxVector3& q, bool mirrorX, bool mirrorY, double scaleZ,
             double centreZ) {
  const int nx = map.m_grid.m_nx, ny = map.m_grid.m_ny;
  ZmVectoriel made;
  if (!made.Init(nx, ny, std::abs(q[0] - p[0]), std::abs(q[1] - p[1]), std::min(p[0], q[0]), std::min(p[1], q[1]),
                 0.0))
    return;
  const float* from = map.m_grid.m_cells;
  float* to = made.m_grid.m_cells;
  for (int j = 0; j < ny; ++j) {
    const int sj = mirrorY ? ny - 1 - j : j;
    for (int i = 0; i < nx; ++i) {
      const int si = mirrorX ? nx - 1 - i : i;
      const float z = from[si + static_cast<size_t>(sj) * nx];
      to[i + static_cast<size_t>(j) * nx] = VtIsEmpty(z) ? z : static_cast<float>((z - centreZ) * scaleZ + centreZ);
    }
  }
  map.Copy(made);
}

}  // namespace

void CVbitmap::Translate(double dx, double dy, double dz) {
  CObDraftaFin::Translate(dx, dy, dz);
  ZmVectoriel& map = GetZMap();
  map.m_origin[0] += dx;
  map.m_origin[1] += dy;
  if (dz == 0.0) return;
  float* cells = map.m_grid.m_cells;
  const size_t n = static_cast<size_t>(map.m_grid.m_nx) * static_cast<size_t>(map.m_grid.m_ny);
  for (size_t k = 0; k < n; ++k)
    if (!VtIsEmpty(cells[k])) cells[k] = static_cast<float>(cells[k] + dz);
}

void CVbitmap::Scale(double factor, const CVect3D& centre) {
  if (!VtUsableFactor(factor)) return;
  CObDraftaFin::Scale(factor, centre);
  const ZmVectoriel& map = GetZMap();
  const GxVector3 c(centre.x, centre.y, centre.z);
  const GxVector3 o(map.m_origin[0], map.m_origin[1], 0.0);
  const GxVector3 far(o[0] + map.m_sizeX, o[1] + map.m_sizeY, 0.0);
  const GxVector3 p = c + (o - c) * factor, q = c + (far - c) * factor;
  VtRemap(GetZMap(), p, q, factor < 0, factor < 0, factor, centre.z);
  SetFlags(1);
}

void CVbitmap::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  if (!VtUsableFactor(sx) || !VtUsableFactor(sy) || !std::isfinite(sz)) return;
  const ZmVectoriel& map = GetZMap();
  const double ox = map.m_origin[0], oy = map.m_origin[1];
  const GxVector3 p(centre.x + (ox - centre.x) * sx, centre.y + (oy - centre.y) * sy, 0.0);
  const GxVector3 q(centre.x + (ox + map.m_sizeX - centre.x) * sx, centre.y + (oy + map.m_sizeY - centre.y) * sy, 0.0);
  VtRemap(GetZMap(), p, q, sx < 0, sy < 0, sz, centre.z);
  SetFlags(1);
}

void CVbitmap::Rotate(double angle, const CVect3D& centre) {
  SetFlags(1);
  ZmVectoriel& map = GetZMap();
  const int nx = map.m_grid.m_nx, ny = map.m_grid.m_ny;
  if (nx <= 1 || ny <= 1 || !std::isfinite(angle)) return;
  const double ca = std::cos(angle), sa = std::sin(angle);
  auto turn = [&](double x, double y, double& tx, double& ty) {
    tx = centre.x + (x - centre.x) * ca - (y - centre.y) * sa;
    ty = centre.y + (x - centre.x) * sa + (y - centre.y) * ca;
  };
  double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (VtIsEmpty(GetZ(i, j))) continue;
      double tx, ty;
      turn(GetNodeX(i), GetNodeY(j), tx, ty);
      xmin = std::min(xmin, tx);
      xmax = std::max(xmax, tx);
      ymin = std::min(ymin, ty);
      ymax = std::max(ymax, ty);
    }
  const double width = xmax - xmin, depth = ymax - ymin;
  if (!(width > 0) || !(depth > 0) || !(map.m_sizeX > 0) || !(map.m_sizeY > 0)) return;
  // The node density is about kept; a grid of fewer than two nodes a side has no pitch, so a
  // sliver turned across the axes keeps two.
  const double fx = std::floor(nx * width / map.m_sizeX), fy = std::floor(ny * depth / map.m_sizeY);
  const int mx = static_cast<int>(std::clamp(fx, 2.0, double(ZmGrid::kMaxCount)));
  const int my = static_cast<int>(std::clamp(fy, 2.0, double(ZmGrid::kMaxCount)));
  ZmVectoriel made;
  if (!made.Init(mx, my, width, depth, xmin, ymin, 0.0)) return;
  const int count = GetTriangleCount();
  for (int k = 0; k < count; ++k) {
    GxVector3 a, b, c;
    if (!GetTriangle(k, a, b, c)) continue;
    double ax, ay, bx, by, cx, cy;
    turn(a[0], a[1], ax, ay);
    turn(b[0], b[1], bx, by);
    turn(c[0], c[1], cx, cy);
    made.FillTriangle(ax, ay, static_cast<float>(a[2]), bx, by, static_cast<float>(b[2]), cx, cy,
                      static_cast<float>(c[2]));
  }
  map.Copy(made);
}

void CVbitmap::NegateHeights() {
  ZmVectoriel& map = GetZMap();
  float* cells = map.m_grid.m_cells;
  const size_t n = static_cast<size_t>(map.m_grid.m_nx) * static_cast<size_t>(map.m_grid.m_ny);
  for (size_t k = 0; k < n; ++k)
    if (!VtIsEmpty(cells[k])) cells[k] = -cells[k];
  UpdateBox();
}

void CVbitmap::MirrorNegate() {
  const int nx = GetNbX(), ny = GetNbY();
  auto flip = [](float z) { return VtIsEmpty(z) ? z : -z; };
  for (int j = 0; j < ny; ++j) {
    float* row = GetCell(0, j);
    for (int k = 0, m = nx - 1; k <= m; ++k, --m) {
      const float a = row[k], b = row[m];
      row[k] = flip(b);
      if (m != k) row[m] = flip(a);
    }
  }
  UpdateBox();
}
