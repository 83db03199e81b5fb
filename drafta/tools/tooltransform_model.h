// What the transform and duplication command tools share: the selection frame taken when a
// gesture begins, the Ctrl rules (axis lock, whole factors, 15-degree steps), the feedback of a
// transform (transformed clones in preview mode, else the transformed frame) and the prompt's
// lengths.
#pragma once

#include "geomclasses/vect.h"

class CCube3D;
class CDraftaDoc;
class CDraftaListDestr;
class CDrawCanvas;
class CElasticBoxes;
class CObList;
class CString;
struct CCursorPoint;

namespace tooltransform {

// The four corners of the selection box at its top height, (min x, min y), (min x, max y),
// (max x, max y), (max x, min y); the box's centre and extent.
struct SelectionFrame {
  CVect3D corners[4];
  CVect3D centre;
  double width = 0, height = 0, depth = 0;
};

// The top face of a box as a frame, in the order above.
void TopFace(const CCube3D& box, CVect3D corners[4]);

// Reads the selection box; 0 (and a frame at the origin) when nothing is selected.
int TakeSelectionFrame(CDraftaDoc& doc, SelectionFrame& frame);

// Ctrl: only the strictly greatest of the three components stays; equal greatest ones lock
// nothing.
void LockAxis(double& dx, double& dy, double& dz);
// Ctrl: a factor rounded to the nearest whole number (halves up), never 0 unless it was 0.
double WholeFactor(double f);
// Ctrl: the nearest multiple of 15 degrees (halves up), in radians.
double StepAngle(double a);
// atan2 of the differences, 0 when both are 0.
double Direction(double dx, double dy);
// A distance ratio whose reference is degenerate (below `tiny` in magnitude) does not scale.
double Ratio(double distance, double reference, double tiny);

// One transform of the selection.
struct Transform {
  enum Kind { kMove, kScale, kStretch, kRotate } kind = kMove;
  double dx = 0, dy = 0, dz = 0;  // kMove
  double fx = 1, fy = 1, fz = 1;  // kScale (fx), kStretch
  double angle = 0;               // kRotate, radians
  CVect3D centre;                 // kScale, kStretch, kRotate
};

// Shows the transform on the canvas's band (a CElasticBoxes): in preview mode the selection's
// transformed clones, otherwise the frame transformed by the document's frame helpers (both
// limited by the document to the material).
void ShowTransform(CDrawCanvas& canvas, CDraftaDoc& doc, const SelectionFrame& frame, const Transform& t,
                   const CCursorPoint& cursor);
// Hands the clones of an owning list to a new group the band draws (and owns); the list is left
// empty and deleted.
void ShowCopies(CDrawCanvas& canvas, CDraftaListDestr* copies, const CCursorPoint& cursor);
// The canvas's band as boxes, or null.
CElasticBoxes* Boxes(CDrawCanvas& canvas);
// A new boxes band for the canvas, made current (the previous one ended).
CElasticBoxes* NewBoxes(CDrawCanvas& canvas, CDraftaDoc& doc);

// The start the command tools share: activation (event 50) sets and shows the cursor and step 0, a press
// (event 1) at step 0 applies at the pointer (event 11). True when the event was one of these.
bool HandleIdleStart(CDrawCanvas& canvas, int event, int flags, int cursorId);
// Whether a move or release of a gesture counts: step 100 and the pointer has left the first
// point by more than 5 pixels (once true, it stays so).
bool GestureMoved(CDrawCanvas& canvas);

// "Move %s, %s, %s" with the three lengths.
void PromptMove(CDraftaDoc& doc, double dx, double dy, double dz);

}  // namespace tooltransform
