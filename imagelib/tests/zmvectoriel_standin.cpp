// TEST-ONLY body of the height map the outline helpers read (the height-map subsystem gives
// the real one): nodes, origin, extent and heights, kept beside each map object.
#include <map>
#include <vector>

#include "relief/zmvectoriel.h"

namespace {
struct MapData {
  int nx = 0, ny = 0;
  double sx = 0, sy = 0, ox = 0, oy = 0;
  std::vector<float> cells;
};
std::map<const ZmVectoriel*, MapData>& Maps() {
  static std::map<const ZmVectoriel*, MapData> maps;
  return maps;
}
}  // namespace

ZmVectoriel::ZmVectoriel() { Maps()[this] = MapData(); }
ZmVectoriel::~ZmVectoriel() { Maps().erase(this); }

void ZmVectoriel::Init(int nx, int ny, double sizeX, double sizeY, double originX, double originY, double) {
  MapData& d = Maps()[this];
  d.nx = nx;
  d.ny = ny;
  d.sx = sizeX;
  d.sy = sizeY;
  d.ox = originX;
  d.oy = originY;
  d.cells.assign(static_cast<size_t>(nx > 0 && ny > 0 ? nx * ny : 0), kEmpty);
}
void ZmVectoriel::GetSize(int& nx, int& ny) const {
  nx = Maps()[this].nx;
  ny = Maps()[this].ny;
}
double ZmVectoriel::GetOriginX() const { return Maps()[this].ox; }
double ZmVectoriel::GetOriginY() const { return Maps()[this].oy; }
double ZmVectoriel::GetExtentX() const { return Maps()[this].sx; }
double ZmVectoriel::GetExtentY() const { return Maps()[this].sy; }
float* ZmVectoriel::GetCells() {
  MapData& d = Maps()[this];
  return d.cells.empty() ? nullptr : d.cells.data();
}
double ZmVectoriel::GetZAtNormalized(double, double) const { return kEmpty; }
