// The clip of height-carrying polygons, on the two-pass clip the shaded fills use.
#include "relief/raster/bmppolygonz.h"

#include "imagelib/bmpshadework.h"

BmpPolygonZ& ClipPolygonZ(BmpPolygonZ& out, const BmpPolygonZ& polygon, uint16_t width, uint16_t height) {
  // o is the end outside the band, i the other; the cut lies num / den of the way from o.
  auto meet = [](const BmpHeightPoint& o, const BmpHeightPoint& i, int64_t num, int64_t den, int bound, bool rows) {
    BmpHeightPoint p;
    p.x = rows ? BmpShadeLerp(o.x, i.x, num, den) : bound;
    p.y = rows ? bound : BmpShadeLerp(o.y, i.y, num, den);
    p.z = static_cast<float>(o.z + (static_cast<double>(i.z) - o.z) * static_cast<double>(num) / static_cast<double>(den));
    return p;
  };
  const BmpPointZArray clipped = BmpShadeClip<BmpHeightPoint>(polygon, width, height, meet);
  static_cast<BmpPointZArray&>(out) = clipped;
  return out;
}
