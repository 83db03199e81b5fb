// Tool footprints applied to a height grid: the footprint of a rotating tool, the full-window
// dilation and erosion, the offset by a ball, the imprint of a tool and its fit test.
//
// A footprint (ZmStamp) is laid over the grid cell for cell; centred on (col, row), its cell
// (c, r) lies over the grid cell (col + c - nx / 2, row + r - ny / 2). Cells outside the grid and
// empty cells (1e30) of the grid hold no material. The two-grid operations read a source and
// write a distinct destination of the same size; grids of different sizes are left alone.
#pragma once

#include "geomclasses/toolshape.h"
#include "relief/zmstamp.h"

class ZmGrid;

// The named tool shape handed to the footprint builder (outer radius, flat-tip radius, flank
// half-angle from the axis, corner radius).
using CToolShape = TToolShape;

// Footprint of a rotating tool, its lowest point at height z0 on the centre cell: a flat bottom
// of radius rf, a rounded corner of radius |rc|, then a flank of half-angle a up to the outer
// radius R (a cylinder when a is a quarter turn or more, or not positive); cells beyond the tool
// are empty. 2 floor(R / px) + 3 columns by 2 floor(R / py) + 3 rows; a tool too large for the
// pitches (a footprint past the largest grid), or a negative or not-a-number ratio, gives an empty
// footprint (no cells).
ZmStamp ZmToolFootprint(double R, double rf, double a, double rc, double z0, double px, double py);
// The same for a tool shape, base height 0.
ZmStamp ZmToolFootprintOf(const CToolShape& shape, double px, double py);

// Dilation: every cell defined in the source gets the maximum, over the defined footprint cells c
// over defined source cells, of source + (zrange - s(c)) (zrange the footprint's height range):
// the height that the tool's lowest point, raised by zrange, reaches when it rests on the source
// over that cell. -1e30 when no term exists (a footprint with an empty centre). Cells whose source
// is empty are not written.
void ZmDilate(const ZmGrid& source, ZmGrid& destination, const ZmStamp& footprint);
// Erosion: the minimum of source - (zrange - s(c)) over the same terms, written only where a term
// exists and the source is defined.
void ZmErode(const ZmGrid& source, ZmGrid& destination, const ZmStamp& footprint);
// Offsets the grid in place by a ball of radius |distance| (width and height span the grid from
// its first to its last node): outwards (higher) for a positive distance, inwards for a negative
// one. With onlyDefined the empty cells stay empty; without it the cells within the distance of
// the defined ones receive heights too.
void ZmOffset(ZmGrid& grid, double width, double height, double distance, bool onlyDefined);
// Lowers the grid to the tool surface whose reference height z lies over (col, row): every
// defined cell under a defined footprint cell is kept at or below z + s(c).
void ZmStampImprint(ZmGrid& grid, const ZmStamp& footprint, int col, int row, float z);
// True when no defined grid cell under the footprint placed so lies above z + s(c).
bool ZmStampFits(const ZmGrid& grid, const ZmStamp& footprint, int col, int row, float z);
