// Height-map outlines: the border of the defined area of a height grid, the closed boundary
// traced through a mask as points of a height map, the lowest gap between two height maps and
// a shift of every height. The relief commands sweep profiles along the traced outlines; the
// relief laying code uses the lowest gap.
#pragma once

class BmpBitMask;
class GxVector3;
class ZmGrid;
class ZmVectoriel;

// A mask of the grid's size whose set cells are the defined cells with an empty 4-neighbour
// inside the grid (the grid's own edge does not count as empty).
BmpBitMask ZmBoundaryMask(const ZmGrid& grid);

// The boundary through the set cell (x, y) of the mask as points (world x, world y, height) of
// the map's nodes: count = steps + 1 points, the start first and last, in the reverse order of
// the walk; the walked cells are cleared in the mask so that a scan for the next set cell
// traces every boundary once. None (count -1) for a clear or isolated start. The caller
// deletes the array with delete[].
GxVector3* ZmTraceBoundary(ZmVectoriel& map, BmpBitMask& mask, int x, int y, int& count);

// The smallest height of `over` above `under` over the nodes of `over` (its last column and
// row excepted) where `under` has a height; the node's (x, y, height of under) goes to `point`
// when given. False when no node of `over` lies over a defined part of `under`.
bool ZmLowestGap(ZmVectoriel& under, ZmVectoriel& over, GxVector3* point, float& gap);

// Lowers every defined height of the map by dz; nothing without a map.
void ZmShiftHeights(ZmVectoriel* map, float dz);
