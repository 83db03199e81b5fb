// The curves of the relief commands as polylines, and the curve roles of "Curves sweeping".
#pragma once

class CContour;
class GxVector3;

// A new array (the caller deletes it with delete[]) of the contour's points once subdivided into
// straight pieces within the two tolerances; a copy of the contour is subdivided, the drawing is
// not touched. A closed contour repeats its start point at the end; closed is false for the
// orientations 0 (open) and 3. Null with count 0 for a contour without points.
GxVector3* ContourToPolyline(const CContour& contour, int& count, bool& closed, double tolerance, double step);
// Whether every point's x is at most the next one's.
bool IsLeftToRight(const GxVector3* points, int count);

// The options of "Curves sweeping".
struct SweepOptions {
  int type = 0;           // 0 basic, 1 interpolated, 2 tube, 3 fit
  int exteriorKind = 0;   // 0 to 3
  int innerKind = 0;      // 0 to 3
  int compression = 0;
  int twoProfiles = 0;
  int thinSegmentation = 1;
};
// The number of contours the sweep type needs: 2 for basic and tube, 3 for interpolated and fit,
// one more with compression (not for fit), one more with two profiles.
int SweepRequiredContours(const SweepOptions& options);
