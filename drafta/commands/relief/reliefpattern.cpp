// The tiling of a pattern height map.
#include "commands/relief/reliefpattern.h"

#include <cmath>

#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"

// Tiles a pattern's heights over a grid by working backwards from each target cell: the cell's
// position relative to the tiling origin is turned by minus the angle, reduced to one period and
// sampled in the pattern. The pattern is first scanned for its lowest and highest defined heights,
// which fix the scale, so a refusal comes before any cell is written. FitPatternTile is
// independent of this and gives a caller the tile size beforehand.
bool TilePattern(ZmVectoriel& target, const ZmVectoriel& pattern, const Bmp1* mask, const PatternTiling& tiling) {
  if (!(tiling.tileWidth > 0.0) || !(tiling.tileHeight > 0.0)) return false;
  int pnx = 0, pny = 0;
  pattern.GetSize(pnx, pny);
  const float* cells = pattern.GetCells();
  float zmin = 0.0f, zmax = 0.0f;
  bool any = false;
  for (long long i = 0, n = static_cast<long long>(pnx) * pny; i < n; ++i) {
    const float z = cells[i];
    if (!(z < ZmVectoriel::kEmpty && z > -ZmVectoriel::kEmpty)) continue;
    if (!any || z < zmin) zmin = z;
    if (!any || z > zmax) zmax = z;
    any = true;
  }
  if (!any) return false;
  const float range = zmax - zmin;
  // A flat pattern has no range to scale: its heights are laid as they are.
  const float k = range > 0.0f ? static_cast<float>(tiling.heightRange) / range : 1.0f;
  const double px = tiling.tileWidth + tiling.gapX, py = tiling.tileHeight + tiling.gapY;
  if (!(px > 0.0) || !(py > 0.0)) return false;
  const double zero = GxGetZero();
  const bool turn = tiling.rotation && std::fabs(tiling.angle) >= zero;
  const double c = std::cos(-tiling.angle), s = std::sin(-tiling.angle);
  int nx = 0, ny = 0;
  target.GetSize(nx, ny);
  float* out = target.GetCells();
  // trunc rounds towards zero, so a negative remainder needs one more period: with period 10, 23
  // gives 3 and -3 gives 7.
  auto reduce = [](double u, double period) {
    u -= std::trunc(u / period) * period;
    if (u < 0.0) u += period;
    return u;
  };
  for (int j = 0; j < ny; ++j) {
    const double dy = target.GetY(j) - tiling.origin[1];
    for (int i = 0; i < nx; ++i) {
      if (mask && mask->GetPixel(i, j) != 0) continue;
      const double dx = target.GetX(i) - tiling.origin[0];
      double u = dx, v = dy;
      if (turn) {
        u = dx * c - dy * s;
        v = dx * s + dy * c;
      }
      const double fu = reduce(u, px) / tiling.tileWidth, fv = reduce(v, py) / tiling.tileHeight;
      // With tile width 8 and gap 2, a remainder of 9 gives 1.125 and the cell keeps its content.
      if (fu < -zero || fu > 1.0 + zero || fv < -zero || fv > 1.0 + zero) continue;
      double h = ZmVectoriel::GetZAtNormalized(pattern, fu, fv);
      float& cell = out[i + static_cast<long long>(j) * nx];
      if (h >= ZmVectoriel::kEmpty) {
        cell = ZmVectoriel::kEmpty;
        continue;
      }
      cell = zmin + (static_cast<float>(h) - zmin) * k;
    }
  }
  return true;
}

double FitPatternTile(double sx, double sy, double aw, double ah, double& tileWidth, double& tileHeight) {
  // Both pattern sizes must be non-zero. A 2 x 1 pattern in a 10 x 4 area compares 5 with 4, so
  // the tile becomes 8 x 4.
  if (aw / sx > ah / sy) {
    const double scale = ah / sy;
    tileWidth = scale * sx;
    tileHeight = ah;
    return scale;
  }
  const double scale = aw / sx;
  tileWidth = aw;
  tileHeight = scale * sy;
  return scale;
}
