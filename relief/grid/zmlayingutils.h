// Questions about one height map or a pair of them (the node at a position, the bilinear height,
// emptiness, overlap, centroid, lowest and highest nodes, the highest or lowest height of one map
// over the nodes of another) and cutting a map into pieces; the laying of one relief onto
// another (zmlaying.h) is built on them.
//
// A failed check is handed to ZmReportError and turned into a false result; the report goes
// nowhere, so callers see a failure only through the result. Points are (world x, world y,
// height); the "empty point" has all three components 1e30 (the float widened to double), the
// "negative empty point" all three -1e30.
#pragma once

class GxVector2;
class GxVector3;
class ZmVectoriel;

// 0 <= column < nx and 0 <= row < ny.
bool ZmIsInGrid(int column, int row, int nx, int ny);
// The node under the world point (column and row truncated toward zero), with its own height
// (possibly the empty value); false and the empty point outside the grid.
bool ZmGetPointAt(const ZmVectoriel& map, double x, double y, GxVector3& point);
// The node (column, row) as a point; false and the empty point outside the grid.
bool ZmGetNodePoint(const ZmVectoriel& map, int column, int row, GxVector3& point);
// Bilinear height at a world point. False when the map is missing (z untouched), or when the
// point has no cell after it (the last node column and row included), a corner of its cell is
// empty or it lies before the origin (z is then the empty value).
bool ZmInterpolateZ(const ZmVectoriel* map, double x, double y, float& z);
// True when every node is empty, and for a map without nodes.
bool ZmIsEmpty(const ZmVectoriel& map);
// True when the x-y rectangles of the two maps overlap or touch (within the zero tolerance).
bool ZmFootprintsOverlap(const ZmVectoriel& a, const ZmVectoriel& b);
// Mean of the non-empty nodes as points; false and (0, 0, 0) when there is none.
bool ZmGetCentroid(const ZmVectoriel& map, GxVector3& point);
// Highest (lowest) bilinear height of a over the nodes of b, last column and last row of b
// excepted, with its position; the first position wins a tie. False and the negative empty
// (empty) point when no node of b lies over a part of a that has a bilinear height.
bool ZmGetHighestOver(const ZmVectoriel& a, const ZmVectoriel& b, GxVector3& point);
bool ZmGetLowestOver(const ZmVectoriel& a, const ZmVectoriel& b, GxVector3& point);
// The lowest and the highest node; they stay the empty and the negative empty point on a map
// without heights. Nothing is written unless both outputs are given.
void ZmGetLowestAndHighest(const ZmVectoriel& map, GxVector3* low, GxVector3* high);
// Cuts the map at the split point: direction 0 between rows (first takes the rows below the
// point's row), 1 between columns. The second part starts at the point's own coordinate. False,
// nothing written, for another direction or a point whose row (column) is not in 1 .. n - 1.
bool ZmSplit(const ZmVectoriel& map, const GxVector2& at, int direction, ZmVectoriel& first, ZmVectoriel& second);
// The part of the map between the two corners: a corner strictly inside the rectangle cuts that
// side at its node column and row (the new origin is the low corner itself), a corner on or
// outside leaves the side uncut; the map's own rectangle gives an exact copy. False when a
// corner is missing or lo is not strictly below hi in x and y.
bool ZmCrop(ZmVectoriel& map, ZmVectoriel& out, const GxVector2* lo, const GxVector2* hi);
// Cosine of the angle between a and b; 0 when their dot product is zero (a zero vector included).
double ZmCosAngle(const GxVector3& a, const GxVector3& b);

// The report of a failed check: "Error #<code>, in <source> at <line>" and, when given, the
// message, formatted and handed to ZmErrorOutput, which shows nothing.
void ZmReportError(long code, const char* source, long line, const char* message);
void ZmErrorOutput(const char* text);
