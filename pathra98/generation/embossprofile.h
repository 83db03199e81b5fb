// The section profile of an embossing die: a quadratic Bezier curve from the top edge (0, 0) to
// the end of the flank (total length, -total height) through the point where the wall line (at
// the vertical angle from the vertical) meets the end line (at the horizontal angle from the
// horizontal), sampled and compensated by the shape of the tool that machines it. The die's
// computation reads the compensated table through EmbossingProfileHeightAt while it runs.
#pragma once

class C1OPFerParamPcr;

// The height at abscissa x of the quadratic Bezier curve with control points (0, y0), (x1, y1),
// (x2, y2); x outside 0..x2 gives the end heights.
double QuadBezierProfileAt(double y0, double y1, double y2, double x1, double x2, double x);

// The knee of the profile: where the line from (0, 0) along (sin a1, -cos a1) meets the line
// from (L, -H) along (cos a2, -sin a2); the middle of the chord when they are parallel.
void EmbossingProfileKnee(double L, double H, double a1, double a2, double* x, double* z);

// The compensated profile of the die step (millimetres, relative to the surface), n samples a
// step (metres) apart over the total length; the caller frees it with delete[]. Null (n 0) when
// the record's lengths give no usable table (not numbers, or beyond ten million samples), or its
// tool none (a radius not a number, negative or of a million steps or more, or samples and tool
// columns beyond a thousand million pairs).
double* BuildEmbossingProfile(const C1OPFerParamPcr& record, double step, int* n);

// The process-wide table of one die computation: installed with its count and total length
// (metres), released when the computation ends (the table is freed then).
void EmbossingProfileInstall(double* table, int n, double totalLength);
void EmbossingProfileRelease();
// The compensated height (millimetres) at a distance x (millimetres) from the border line: 0
// before the start, the last sample beyond the total length, linear between samples; 0 when no
// table is installed.
double EmbossingProfileHeightAt(double x);
