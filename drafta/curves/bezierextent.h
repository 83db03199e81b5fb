// The exact extent of a rational cubic Bezier span: the box of the curve itself, not of its
// control points, which reach out past an arc by up to a third of its radius.
#pragma once

class CVect3D;
class CVect4D;

// Widens [lower, upper] to take the span of the four homogeneous poles (x·w, y·w, z·w, w),
// weights positive: its end points and, per axis, the points where the coordinate turns (the
// roots in (0, 1) of the numerator of its derivative, a polynomial of degree 4 at most).
void WidenByBezierExtent(const CVect4D poles[4], CVect3D& lower, CVect3D& upper);
