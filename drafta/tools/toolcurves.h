// The arrow, freehand, digitising and double-line tools: their measuring and checking functions
// and the values they remember for the whole program (the handlers are CDrawCanvas members).
#pragma once

#include "geomclasses/vect.h"

// ---- Arrow (tool 66)

// The six measures of an arrow: lengths in metres, the angle in radians.
struct ArrowMeasures {
  double angle = 0;       // direction from the start to the tip
  double length = 0;      // start to tip
  double headWidth = 0;   // between the two head corners
  double headLength = 0;  // tip to the line of the head corners, along the shaft
  double neckLength = 0;  // tip to where the shaft's sides end, along the shaft
  double shaftWidth = 0;
};

// The last arrow drawn or typed, offered by the next one: its start point, its angle and its
// measures. All 0 at program start. They are kept with the other shapes' remembered values
// (`ShapeMemory`): the start is the shapes' reference point and the angle the star's angle, so
// each of those tools offers what the last of them left.
struct ArrowMemory {
  CVect3D start;
  ArrowMeasures measures;
};
ArrowMemory RememberedArrow();
void SetRememberedArrow(const ArrowMemory& memory);

// Measures the arrow of start (ax, ay), tip (cx, cy), head point (ex, ey) and shaft point
// (gx, gy) into `out`. The filar kind measures only the angle, length and head (the neck and
// shaft stay as they were); otherwise the point farther from the shaft line gives the head, the
// other the shaft (E on a tie). With `orthogonal` the neck length is the head length.
void MeasureArrow(double ax, double ay, double cx, double cy, double ex, double ey, double gx, double gy,
                  int filar, int orthogonal, ArrowMeasures& out);
// 1 when the remembered measures draw an arrow of the kind: the head for the filar kind, the
// head, neck and shaft otherwise; else 0.
int ArrowDimensionsValid(int filar);

// ---- Double line (tool 67)

struct CDoubleLineParams {
  double left = 0.003;  // distance of the left side (normal (-dy, dx)) from the clicked line
  double right = 0.003;
  int simple = 0;  // 1: the clicked line only
  int join = 0;    // 0 mitre, 1 bevel, 2 rounded
  int cap = 0;     // 0 none, 1 straight ends, 2 rounded ends
};
// The program's double-line parameters, kept in the parameter block where the line dialog of the
// selecting command edits them: read by the tool when it is activated and on every move, written
// by every finished line. Values the block cannot hold for a line (a distance that is not a
// finite length between 0 and 1 m, a join or cap style outside 0 to 2) are read as the start
// values, so a damaged settings file never draws a broken line.
CDoubleLineParams RememberedDoubleLineParams();
void SetRememberedDoubleLineParams(const CDoubleLineParams& params);

// Makes the segment from `last` to `point` axis-parallel when its smaller extent is at most half
// its larger one, else a diagonal of the smaller extent (x and y of `point` only).
void SnapTo45Degrees(const CVect3D& last, CVect3D& point);
// 1 when the last joint of the n points keeps the two sides of the double line from crossing
// (always for a simple line or fewer than three points), else 0.
int DoubleLineJointValid(const CVect3D* points, int n, const CDoubleLineParams& params);

// ---- Freehand and digitising (tools 60 and 61), double line

// Point kinds of the digitising tool, from the Shift and Ctrl flags (Ctrl wins).
inline constexpr int kSketchCorner = 0;
inline constexpr int kSketchTangent = 1;
inline constexpr int kSketchSmooth = 2;
int SketchPointKind(int flags);

// Capacities of the point buffers of the digitising and double-line tools.
inline constexpr int kSketchBufferSize = 2000;
inline constexpr int kSketchMaxClicks = 1998;    // digitising: points entered by clicks
inline constexpr int kDoubleLineMaxPoints = 1999;  // double line: accepted points

class CDrawCanvas;
// Moves the canvas's cursor onto `first` when the cursor lies strictly within the view's pick
// tolerance of it, in x and in y (on the screen): a click near the first point closes the line.
void SnapCursorToFirstPoint(CDrawCanvas& canvas, const CVect3D& first);
// The events that the digitising and double-line tools answer alike, given their cursor and their
// buffered points: activation (cursor and prompt), button down (the closing snap, then the apply
// event) and double click (the cursor onto the last point, then the apply event, which finishes).
// 1 when the event was one of these.
int HandleCommonPointEvent(CDrawCanvas& canvas, int event, int flags, int cursorId, const CVect3D* points, int count);
// Step 100 and a new object rubber band begun at the cursor: the first point is placed.
void BeginPointByPoint(CDrawCanvas& canvas);
