// The relief object's tool offset: the ball offset of the footprint code on its own height map.
#include "relief/object/vbitmap.h"

#include "relief/compute/zmfootprint.h"
#include "relief/grid/zmvectoriel.h"

void CVbitmap::OffsetForTool(double distance, int onlyDefined) {
  ZmVectoriel& map = GetZMap();
  double sizeX = 0.0, sizeY = 0.0;
  map.GetDimensions(sizeX, sizeY);
  ZmOffset(map.m_grid, sizeX, sizeY, distance, onlyDefined != 0);
  SetFlags(1);
}
