// Curves of the drawing turned into grid data for the relief commands: every contour of an object
// tree written into a relief as 3D lines (the cells along each curve take the curve's heights),
// and one contour sampled into a profile, an array of values indexed by x (the curve's y as a
// function of x).
//
// Both flatten each segment by halving it in homogeneous coordinates, as the drawing context
// flattens curves for the screen, with a tolerance in world units (relief) or in samples
// (profile). A segment of 2 points is a line, 3 a quadratic, 4 a cubic Bezier, 5 or more the
// control polygon of a clamped uniform cubic B-spline, cut into its cubic pieces. Halving stops
// after a bounded depth, so that a zero tolerance or points that are not numbers still end.
//
// Source: reliefraster.cpp.
#pragma once

class CContour;
class CObDrafta;
class CVbitmap;
class CVect4D;

// Every contour of the object's tree into the relief (a contour of one point writes its cell);
// objects without contours (paragraphs among them) write nothing.
void RasterizeContoursIntoRelief(CObDrafta* object, CVbitmap& relief, double tolerance);
// One segment of count homogeneous points.
void RasterizeSegmentIntoRelief(const CVect4D* points, int count, CVbitmap& relief, double tolerance);
// One Bezier segment of the degree over degree + 1 points, which are overwritten. A straight
// enough segment (inner points within the tolerance of the chord) is one line.
void RasterizeBezierIntoRelief(int degree, CVect4D* points, CVbitmap& relief, double tolerance);

// Samples the contour into profile[0 .. n - 1]: sample i stands for x = S.x + i (E.x - S.x) / n,
// S and E the contour's start and end points, and receives the curve's y there. Samples that no
// piece end falls on keep their values; a piece running toward smaller x writes only its ends.
void SampleContourIntoProfile(const CContour& contour, int n, float* profile);
// One segment: sample index = trunc((x + xOffset) xScale), value (y + yOffset) yScale.
void SampleSegmentIntoProfile(const CVect4D* points, int count, int n, float* profile, double xScale,
                              double xOffset, double yScale, double yOffset);
// One Bezier segment (points overwritten), halved until a piece spans at most one sample.
void SampleBezierIntoProfile(int degree, CVect4D* points, int n, float* profile, double xScale, double xOffset,
                             double yScale, double yOffset);
