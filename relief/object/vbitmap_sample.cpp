// Sampling the relief object at world points, and piling onto it the heights of the surface
// objects or reliefs that lie over it.
#include <algorithm>
#include <cmath>
#include <functional>

#include "curves/contour_deform.h"
#include "geomclasses/bezierc.h"
#include "geomclasses/bsplines.h"
#include "geomclasses/vect.h"
#include "objects/surface.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

bool VsIsEmpty(float z) { return z == CVbitmap::kEmpty; }

// floor of a grid fraction, saturated so that far points cannot overflow the int.
int VsFloorIndex(double g) { return static_cast<int>(std::floor(g > -1e9 ? (g < 1e9 ? g : 1e9) : -1e9)); }

// The surface tolerance of the B-spline code is shared by every computation: set for the walk,
// given back after it.
class VsSurfaceToleranceScope {
 public:
  explicit VsSurfaceToleranceScope(double tolerance) : m_saved(GetSurfaceTolerance()) {
    SetSurfaceTolerance(tolerance);
  }
  ~VsSurfaceToleranceScope() { SetSurfaceTolerance(m_saved); }
  VsSurfaceToleranceScope(const VsSurfaceToleranceScope&) = delete;
  VsSurfaceToleranceScope& operator=(const VsSurfaceToleranceScope&) = delete;

 private:
  double m_saved;
};

// Adds to every defined cell what `heightOf` finds over its node in the first child that has one;
// one progress step per cell, stopping when the progress is aborted.
void VsPileHeights(CVbitmap& relief, CObDrafta& container,
                   const std::function<bool(CObDrafta*, double, double, double&)>& heightOf) {
  const ContourDeformServices& services = GetContourDeformServices();
  const int n = container.GetChildCount();
  const int nx = relief.GetNbX(), ny = relief.GetNbY();
  for (int j = 0; j < ny; ++j) {
    const double y = relief.GetNodeY(j);
    for (int i = 0; i < nx; ++i) {
      float* cell = relief.GetCell(i, j);
      if (!VsIsEmpty(*cell)) {
        const double x = relief.GetNodeX(i);
        for (int k = 0; k < n; ++k) {
          CObDrafta* child = container.GetChild(k);
          double z = 0.0;
          if (child && heightOf(child, x, y, z)) {
            *cell = static_cast<float>(*cell + z);
            break;
          }
        }
      }
      if (services.stepProgress) services.stepProgress(1);
      if (services.isProgressAborted && services.isProgressAborted()) return;
    }
  }
}

}  // namespace

bool CVbitmap::HeightAt(double x, double y, double& z) const {
  const ZmVectoriel& map = GetZMap();
  const int nx = GetNbX(), ny = GetNbY();
  if (nx < 2 || ny < 2) return false;
  const double ox = map.m_origin[0], oy = map.m_origin[1];
  if (!(x >= ox && x < ox + map.m_sizeX && y >= oy && y < oy + map.m_sizeY)) return false;
  const int i = std::min(VsFloorIndex((x - ox) / map.m_sizeX * (nx - 1)), nx - 2);
  const int j = std::min(VsFloorIndex((y - oy) / map.m_sizeY * (ny - 1)), ny - 2);
  const float z00 = GetZ(i, j), z10 = GetZ(i + 1, j), z01 = GetZ(i, j + 1), z11 = GetZ(i + 1, j + 1);
  if (VsIsEmpty(z00) || VsIsEmpty(z10) || VsIsEmpty(z01) || VsIsEmpty(z11)) return false;
  const double xi = GetNodeX(i), yj = GetNodeY(j);
  const double u = (x - xi) / (GetNodeX(i + 1) - xi), v = (y - yj) / (GetNodeY(j + 1) - yj);
  z = v * ((1 - u) * z01 + u * z11) + (1 - v) * ((1 - u) * z00 + u * z10);
  return true;
}

bool CVbitmap::GetHighestZInDisc(const CVect2D& p, CVect3D& out, double radius) const {
  const ZmVectoriel& map = GetZMap();
  const int nx = GetNbX(), ny = GetNbY();
  // A centre that is no number would pass every distance test (comparisons with it are false).
  if (nx < 2 || ny < 2 || !(radius >= 0) || !(map.m_sizeX > 0) || !(map.m_sizeY > 0) || !std::isfinite(p.x) ||
      !std::isfinite(p.y))
    return false;
  const double ox = map.m_origin[0], oy = map.m_origin[1];
  double best = -1e100, b = 0.0;
  bool found = false;
  if (HeightAt(p.x, p.y, b)) {
    best = std::max(best, b);
    found = true;
  }
  // The window covers the disc; only its part inside the grid can hold a height, so it is cut
  // to the grid (a huge radius then costs no more than the grid).
  const int wx = VsFloorIndex(radius / (map.m_sizeX / nx)), wy = VsFloorIndex(radius / (map.m_sizeY / ny));
  const int ic = VsFloorIndex((p.x - ox) / map.m_sizeX * (nx - 1));
  const int jc = VsFloorIndex((p.y - oy) / map.m_sizeY * (ny - 1));
  const long long jlo = std::max<long long>(0, static_cast<long long>(jc) - wy);
  const long long jhi = std::min<long long>(ny - 1, static_cast<long long>(jc) + wy + 1);
  const long long ilo = std::max<long long>(0, static_cast<long long>(ic) - wx);
  const long long ihi = std::min<long long>(nx - 1, static_cast<long long>(ic) + wx + 1);
  const double r2 = radius * radius;
  for (long long j = jlo; j <= jhi; ++j) {
    const double y = GetNodeY(static_cast<int>(j));
    for (long long i = ilo; i <= ihi; ++i) {
      const double x = GetNodeX(static_cast<int>(i));
      if ((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) > r2) continue;
      if (!HeightAt(x, y, b)) continue;
      best = std::max(best, b);
      found = true;
    }
  }
  if (found) out = CVect3D(p.x, p.y, best);
  return found;
}

int CVbitmap::AddSurfaceHeights(CObDrafta* surfaces, double tolerance) {
  const int steps = GetNbX() * GetNbY();
  if (!surfaces) return steps;
  SetFlags(1);
  VsSurfaceToleranceScope scope(tolerance);
  VsPileHeights(*this, *surfaces, [](CObDrafta* child, double x, double y, double& z) {
    auto* surface = dynamic_cast<CSurface*>(child);
    CBSplineS* spline = surface ? surface->GetBrep() : nullptr;
    if (!spline) return false;
    double u = 0, v = 0;
    CVect3D foot;
    if (!spline->PointToParam(CVect2D(x, y), &u, &v, &foot)) return false;
    z = foot.z;
    return true;
  });
  return steps;
}

int CVbitmap::AddReliefHeights(CObDrafta* reliefs, double radius) {
  const int steps = GetNbX() * GetNbY();
  if (!reliefs) return steps;
  SetFlags(1);
  VsPileHeights(*this, *reliefs, [radius](CObDrafta* child, double x, double y, double& z) {
    auto* relief = dynamic_cast<CVbitmap*>(child);
    CVect3D found;
    if (!relief || !relief->GetHighestZInDisc(CVect2D(x, y), found, radius)) return false;
    z = found.z;
    return true;
  });
  return steps;
}
