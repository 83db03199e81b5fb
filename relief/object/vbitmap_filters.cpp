// The relief object's smoothing, section and transition, on its height map's grid.
#include "relief/grid/zmfilters.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

// The mask is optional: a null relief becomes a null grid pointer, so it is never dereferenced
// here. The flags are set only once ZmConvolve has succeeded.
bool CVbitmap::Convolve(int passes, int n, const float* kernel, CVbitmap* mask) {
  if (!ZmConvolve(GetZMap().m_grid, passes, n, kernel, mask ? &mask->GetZMap().m_grid : nullptr)) return false;
  SetFlags(1);
  return true;
}

bool CVbitmap::ApplySection(double zStart, double zMax, double distanceMax, double controlDistance,
                            double controlHeight) {
  // ZmSection gets the bare grid, so the map's overall dimensions are read first and passed beside
  // it.
  ZmVectoriel& map = GetZMap();
  double sizeX = 0, sizeY = 0;
  map.GetDimensions(sizeX, sizeY);
  if (!ZmSection(map.m_grid, zStart, zMax, distanceMax, controlDistance, controlHeight, sizeX, sizeY)) return false;
  SetFlags(1);
  return true;
}

// The receiver takes the result, while a, b and m are handed over as separate grids.
bool CVbitmap::BlendSection(CVbitmap& a, CVbitmap& b, CVbitmap& m, int n, const float* table) {
  if (!ZmTransition(GetZMap().m_grid, a.GetZMap().m_grid, b.GetZMap().m_grid, m.GetZMap().m_grid, n, table))
    return false;
  SetFlags(1);
  return true;
}
