// The computations of the relief pattern fill: a pattern height map tiled over the cells of a
// relief inside a mask, with gaps between the tiles and an optional turn of the tiling.
#pragma once

#include "gx/gx.h"

class Bmp1;
class ZmVectoriel;

struct PatternTiling {
  double tileWidth = 0.0, tileHeight = 0.0;
  double heightRange = 0.0;  // the tile's heights span this range above the pattern's lowest
  double gapX = 0.0, gapY = 0.0;
  bool rotation = false;
  double angle = 0.0;  // radians
  GxVector3 origin{0.0, 0.0, 0.0};
};

// Writes the tiled pattern into every cell of the target whose mask pixel is 0 (or every cell
// without a mask) and that lies on a tile, not in a gap: the pattern's bilinear height there,
// scaled about its lowest height to the height range; an empty pattern cell empties the target
// cell. A pattern whose heights are all equal is tiled unscaled. False, nothing written, for a
// tile of no size or a pattern without heights.
bool TilePattern(ZmVectoriel& target, const ZmVectoriel& pattern, const Bmp1* mask, const PatternTiling& tiling);

// The tile size that fits the area (aw x ah) keeping the pattern's aspect (sx x sy), along the
// tighter side; the scale of that fit is returned.
double FitPatternTile(double sx, double sy, double aw, double ah, double& tileWidth, double& tileHeight);
