// Drawing into the cell grid of a height map and transforming it as a whole. Everything here
// works in grid coordinates: column c along x, row r along y, cell (c, r) a float height, the
// empty value 1e30 compared exactly. Nothing here marks a relief's box: the relief object's
// members do that.
#pragma once

class ZmGrid;

// A 3D line walked cell by cell from (c0, r0) to (c1, r1); each cell it passes receives
// z0 + (z1 - z0) * (its distance from the start cell / the line's length), replacing whatever the
// cell held. Cells outside the grid are skipped and the walk is bounded by the grid, however far
// outside the ends lie.
void ZmDrawLine(ZmGrid& grid, int c0, int r0, double z0, int c1, int r1, double z1);

// A triangle of three cells with heights interpolated linearly along its edges and rows; a cell
// takes the new height only when it already holds a lower one, so empty cells stay empty.
// Vertices may lie anywhere: rows and spans are clipped to the grid.
void ZmFillTriangleGouraud(ZmGrid& grid, int c0, int r0, double z0, int c1, int r1, double z1, int c2, int r2,
                           double z2);

// Exchanges column c with column nx - 1 - c in every row; the middle column of an odd width stays.
void ZmMirrorX(ZmGrid& grid);
// Every height z becomes a - z; empty cells stay empty.
void ZmInvertZ(ZmGrid& grid, float a);
// Highest height of the grid, -1e30 when it holds none.
float ZmGetMaxZ(const ZmGrid& grid);
// Shifts every height so that the highest becomes a; a grid without heights is left alone.
void ZmShiftMaxZ(ZmGrid& grid, float a);
