// Filters, sections and transitions on the cell grid of a height map: an n x n convolution, the
// rounded section raised inside the defined region of a grid, and the transition zone blended
// between two reliefs, with the distance propagations they are built on. Heights are floats, the
// empty value 1e30 is compared exactly; every grid passed together must have the same counts,
// and an operation given grids of different counts refuses and changes nothing.
#pragma once

class ZmGrid;

// Filters the grid passes times with the n x n kernel (n odd, rows of the kernel along y, row
// n / 2 on the cell), each pass reading the heights of the previous one. An empty neighbour
// counts with the cell's own height; the result is divided by the sum of the kernel, or kept
// when that sum is 0. Empty cells, cells where the mask (when given) is empty, and cells closer
// than n / 2 to the grid's edge keep their heights. False when refused (n even or below 1, no
// kernel, negative passes, a mask of other counts).
bool ZmConvolve(ZmGrid& grid, int passes, int n, const float* kernel, const ZmGrid* mask);

// The section: every region of defined cells is flattened to 0 and raised along the profile, the
// quadratic curve in the plane (distance from the region's edge, height) from (0, zStart) over
// (controlDistance, controlHeight) to (distanceMax, zMax), flat at zMax beyond it; where the
// region is narrower than twice distanceMax the whole profile is compressed into its half-width
// and lowered with it. The outer ring of the grid becomes empty. sizeX and sizeY are the height
// map's extent (the pitch used is the size over the number of cells). Heights below 0 never
// replace the initial 0. False when refused: distanceMax not above 0, or a profile whose control
// point is not in front of its start although both end tangents are equal.
bool ZmSection(ZmGrid& grid, double zStart, double zMax, double distanceMax, double controlDistance,
               double controlHeight, double sizeX, double sizeY);

// The transition: cells defined in A take A's height, else cells defined in B take B's; the
// other cells of the zone M take za + (zb - za) w, za and zb being the heights of their nearest
// cells of A and of B and w the profile table (n samples over 0 .. 1, normalised to 0 .. 1 when
// its ends differ) at da / (da + db), their distances to A and to B. Other cells keep their
// height; the outer ring becomes empty. A zone cell that finds no cell of A or no cell of B keeps
// its height. False when refused (grids of other counts, fewer than two samples, no table).
bool ZmTransition(ZmGrid& output, const ZmGrid& a, const ZmGrid& b, const ZmGrid& zone, int n, const float* table);

// The plain section profile at distance x: the same curve as ZmSection without the narrowing.
double EvalSectionProfile(double zStart, double controlHeight, double zMax, double controlDistance,
                          double distanceMax, double x);
// The height a cell at distance d0 from the edge gets from a ridge cell lying rn from the edge
// and dr from the cell.
double ZmSectionHeight(double zStart, double controlHeight, double zMax, double controlDistance,
                       double distanceMax, double d0, double rn, double dr);

// Two-pass propagation over the cells the region holds defined: dx and dy end as the unsigned
// column and row distances to a nearest source (cells where they are 0 on entry), four
// neighbours per pass, not an exact Euclidean transform.
void ZmDistanceTransform(const ZmGrid& region, ZmGrid& dx, ZmGrid& dy);
// Sized to the source's counts: dx and dy end as the signed column and row offsets from each
// cell to a nearest defined cell of the source, or the empty value where none was found.
void ZmNearestDefined(const ZmGrid& source, ZmGrid& dx, ZmGrid& dy);
// The outer ring of cells takes the value.
void ZmSetBorder(ZmGrid& grid, float value);
// Linear look-up of the table of n samples at x in 0 .. 1 (clamped to the ends).
float ZmProfileValue(int n, const float* table, float x);
