// What every transform tool of the canvas shares: the selection frame taken when a gesture
// begins, the Ctrl rules (axis lock, whole factors, 15-degree steps), the factor of a drag about
// a pivot, the feedback (moved clones of the selection in preview mode, else the transformed
// frame) and the prompt lines.
//
// The feedback goes to a CElasticBoxes band: in preview mode the band owns one scratch group
// holding the transformed clones that the document makes; otherwise it draws the transformed
// frame. Both are built by the document's helpers, which keep the result inside the material, so
// what the band shows is what the document will do.
#pragma once

#include "geomclasses/boite.h"

class CDrawCanvas;
class CDraftaDoc;
class CElasticBoxes;
struct CCursorPoint;
struct POINT;

// The selection box when the gesture began, its four corners at the box's top height in the
// order (min x, min y), (min x, max y), (max x, max y), (max x, min y), and its centre.
struct SelectionFrame {
  CCube3D box;
  CVect3D corners[4];
  CVect3D centre;
};
// Reads the document's selection box into the frame (an empty selection gives a point frame).
void TakeSelectionFrame(CDraftaDoc& doc, SelectionFrame& frame);

// Ctrl on a displacement: when one component is strictly the largest in magnitude only that one
// remains; when the two largest are equal nothing is locked.
CVect3D LockToMainAxis(const CVect3D& d);
// Ctrl on a factor: the nearest whole number (halves up), never 0 unless the factor is 0
// (0.3 -> 1, -0.2 -> -1, 2.5 -> 3, -2.5 -> -2).
double WholeScaleFactor(double f);
// Ctrl on an angle (radians): the nearest multiple of 15 degrees, halves up.
double SnapAngleToStep(double angle);
// The direction (radians) from c to p in the XY plane; 0 when both differences are 0.
double DirectionAngle(const CVect3D& c, const CVect3D& p);

// The factor of a drag along one axis: (cursor - pivot) / (grab - pivot). A grab on the pivot
// (|grab - pivot| below 1e-19) cannot give a ratio and gives 1, no scale.
double AxisScaleFactor(double grab, double cursor, double pivot);
// The uniform factor of a corner drag: the factor of the axis whose magnitude is larger (X on a
// tie), an axis whose grab lies on the pivot not taking part; 1 when both do.
double UniformScaleFactor(const CVect3D& grab, const CVect3D& cursor, const CVect3D& pivot);

// Feedback on the band for the cursor record: the selection moved by d, scaled by f about c,
// scaled per axis about c, or turned by angle about c (preview clones or the frame).
void ShowMovedSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                        const SelectionFrame& frame, const CVect3D& d);
void ShowScaledSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                         const SelectionFrame& frame, double f, const CVect3D& c);
void ShowAxesScaledSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                             const SelectionFrame& frame, double fx, double fy, double fz, const CVect3D& c);
void ShowRotatedSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                          const SelectionFrame& frame, double angle, const CVect3D& c);

// Prompt lines: "Move %s, %s, %s" (lengths in the unit of the document's material),
// "Scale %3.3f %%" and its X / Y forms (prefix "" "X " or "Y "), "Rotate : %3.3f degree(s)".
void PromptMove(CDraftaDoc& doc, const CVect3D& d);
void PromptScale(CDraftaDoc& doc, const char* axis, double f);
void PromptRotate(CDraftaDoc& doc, double angle);

// The height the selection tool's handles work at: the profile key REFZ of section HOMOTETIE
// (0 the box's minimum z, 1 its maximum, 2 the middle, anything else the minimum).
double HandleReferenceZ(const CCube3D& box);

// The press on a handle of the selection box hands over to `tool` (12 to 15): the selection tool
// has put the cursor on the handle, which the gesture grabs, while the pointer stays at `pressed`
// (the handle's mark lies outside the box, and a press may miss the mark by 6 pixels). The gesture counts the pointer's moves from `pressed`, so that a button
// up within 5 pixels of the press ends it without change, as a click anywhere else does.
void HandOverFromHandle(CDraftaDoc& doc, int tool, const POINT& pressed);
