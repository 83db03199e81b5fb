// The relief object's triangle and whole-grid transforms, on its height map's grid.
#include "relief/grid/zmraster.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

// Corners are grid columns and rows, not world positions, each with its own height; Gouraud
// filling blends those heights linearly across the triangle.
void CVbitmap::DrawTriangleGouraud(int c1, int r1, double z1, int c2, int r2, double z2, int c3, int r3,
                                   double z3) {
  ZmFillTriangleGouraud(GetZMap().m_grid, c1, r1, z1, c2, r2, z2, c3, r3, z3);
  SetFlags(1);
}

// Like the other transforms here, sets the flags unconditionally, with no result to test.
void CVbitmap::MirrorColumns() {
  ZmMirrorX(GetZMap().m_grid);
  SetFlags(1);
}

void CVbitmap::InvertAbout(float a) {
  ZmInvertZ(GetZMap().m_grid, a);
  SetFlags(1);
}

void CVbitmap::ShiftTopTo(float a) {
  ZmShiftMaxZ(GetZMap().m_grid, a);
  SetFlags(1);
}
