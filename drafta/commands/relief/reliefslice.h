// The computations of the relief commands "Slices" and "Cut": the levels of the slices and their
// one-bit pictures, and the part of a relief inside a mask.
#pragma once

class Bmp1;
class CVbitmap;
class ZmVectoriel;

// The level of slice i (0 first): from the top (direction 0) zmax - topOffset - i step, from the
// bottom (1) zmin + bottomOffset + i step, kept within [zmin, zmax] and rounded to a float.
float SliceLevel(int i, int direction, double zmin, double zmax, double topOffset, double bottomOffset, double step);
// The picture of one slice (nx x ny pixels, one per cell): 1 where the cell holds a height at
// least the level, else 0. The image must have the map's size.
void DrawSlice(const ZmVectoriel& map, float level, Bmp1& image);

// A new relief over the bounding cells of the mask's inside (pixel 0), holding the relief's
// heights there and empty cells outside; its grid keeps the relief's spacing. Null when no cell
// is inside, or when the inside spans a single column or a single row (a grid without spacing).
CVbitmap* CutRelief(const CVbitmap& relief, const Bmp1& mask);
