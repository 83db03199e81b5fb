// Relief geometry routines that stand on the relief object or on the image library's outline
// tracing: the masked copy and the flat skin.
#include <cmath>

#include "imagelib/bitmask.h"
#include "imagelib/floatgridoutline.h"
#include "relief/compute/zmsweep.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/zmflatskin.h"
#include "relief/object/vbitmap.h"

bool CVbitmap::CopyMasked(const CVbitmap& source, const CVbitmap& mask) {
  ZmVectoriel& to = GetZMap();
  const ZmVectoriel& from = source.GetZMap();
  const ZmVectoriel& by = mask.GetZMap();
  int nx = 0, ny = 0, sx = 0, sy = 0, mx = 0, my = 0;
  to.GetSize(nx, ny);
  from.GetSize(sx, sy);
  by.GetSize(mx, my);
  if (nx != sx || ny != sy || nx != mx || ny != my || !to.GetCells() || !from.GetCells() || !by.GetCells())
    return false;
  float* cells = to.GetCells();
  const float* kept = from.GetCells();
  const float* inside = by.GetCells();
  const long long total = static_cast<long long>(nx) * ny;
  for (long long i = 0; i < total; ++i) cells[i] = inside[i] != ZmVectoriel::kEmpty ? kept[i] : ZmVectoriel::kEmpty;
  SetFlags(1);
  return true;
}

ZmVectoriel* ZmFlatSkin(const ZmVectoriel* source, double width, double angle, bool constantZ, double z) {
  if (!source) return nullptr;
  auto* result = new ZmVectoriel(*source);
  result->Clear();
  int nx = 0, ny = 0;
  source->GetSize(nx, ny);
  const float* cells = source->GetCells();
  if (!cells) return result;

  const GxVector3 section[2] = {GxVector3(0.0, 0.0, 0.0),
                                GxVector3(width * std::cos(angle), width * std::sin(angle), 0.0)};
  ZmSweepSection profile;
  profile.SetCurves(2, section, 2, section);
  profile.SetClosed(true);
  // Without reach outward the section has no width to normalise by: no band.
  if (profile.CanNormalize()) {
    BmpBitMask mask = ZmBoundaryMask(source->m_grid);
    // The tracer reads the map's placement and heights only.
    ZmVectoriel& traced = const_cast<ZmVectoriel&>(*source);
    ZmSweepCurve rail;
    for (int r = 0; r < ny; ++r)
      for (int c = 0; c < nx; ++c) {
        if (!mask.GetBit(c, r)) continue;
        int count = -1;
        GxVector3* chain = ZmTraceBoundary(traced, mask, c, r, count);
        if (!chain) continue;
        if (constantZ)
          for (int i = 0; i < count; ++i) chain[i][2] = z;
        rail.SetPoints(count, chain);
        rail.SetClosed(true);
        delete[] chain;
        ZmSweeper sweeper;
        sweeper.SetGrid(result);
        sweeper.SetOneRail(rail);
        sweeper.SetSection(profile);
        sweeper.SetCornerKinds(kZmCornerSmooth, kZmCornerSmooth);
        sweeper.Run();
      }
  }
  // Wherever the source has a height, it is the result's.
  float* out = result->GetCells();
  const long long total = static_cast<long long>(nx) * ny;
  for (long long i = 0; i < total; ++i)
    if (cells[i] != ZmVectoriel::kEmpty) out[i] = cells[i];
  return result;
}
