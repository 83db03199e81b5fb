// What the node tools share: picking a node or a place on a segment of a curve's contour, the
// marks they show (the snap mark and the picked place), and the line that follows the cursor.
//
// A pick names a control point of a contour and a kind: 0, the node itself; 1, the point of the
// displayed segment that the control point ends, nearest to the click (its contour parameter is
// found when the rebuild is asked for).
#pragma once

#include "view/drawcanvas.h"

class CContour;
class CObDrafta;
class CObject;
class CPtCtr4D;

namespace nodetools {

// The object as a control point of a contour; null for anything else.
CPtCtr4D* AsContourPoint(CObject* object);
// A control point the node tools may edit: on-curve, of a contour whose curve is a CCourbe and
// not the outline of a text character.
bool IsEditable(const CPtCtr4D* point);

// The on-curve node nearest to the device point among the point marks within the pick
// tolerance; null when none.
CPtCtr4D* PickNode(CDrawCanvas& canvas, const POINT& device);
// The nearest point mark within the pick tolerance, whatever it marks; null when none.
CPtCtr4D* PickMark(CDrawCanvas& canvas, const POINT& device);
// The control point of the displayed segment nearest to the device point; null when none.
CPtCtr4D* PickSegment(CDrawCanvas& canvas, const POINT& device);
// The nearest object by segments or marks, as a control point; null when none.
CPtCtr4D* PickAny(CDrawCanvas& canvas, const POINT& device);
// The nearest on-curve control point among those of every segment passing near the device
// point; null when none.
CPtCtr4D* PickNearestOnLines(CDrawCanvas& canvas, const POINT& device);

// The contour parameter of the place of the point's segment under the device point, and that
// place (cartesian). False when the point names no segment.
bool PlaceOnSegment(CDrawCanvas& canvas, CPtCtr4D* point, const POINT& device, double& u, CVect3D& place);

// The document's marks, each changed between two hint-4 updates of the views.
void ShowSnapMark(CDraftaDoc& doc, const CVect3D& point);
void ClearSnapMark(CDraftaDoc& doc);
void SetPickedPlace(CDraftaDoc& doc, const CVect3D& point, double u, CObDrafta* contour);
void ClearPickedPlace(CDraftaDoc& doc);
void ClearMarks(CDraftaDoc& doc);

// The document's segment group between two points (the rubber band's line); the caller owns it.
CObDrafta* NewLineZone(CDraftaDoc& doc, const CVect3D& a, const CVect3D& b);

// The state of one two-node gesture.
struct NodeGesture {
  CVect3D p1World, p2World;
  POINT p1Device{0, 0}, p2Device{0, 0};
  CPtCtr4D* p1Node = nullptr;
  CPtCtr4D* p2Node = nullptr;
  int p1Kind = 0;
  int p2Kind = 0;
  int direction = 0;  // Shift during the moves: the other way round a closed contour
};

// The part marker on a closed contour and the snap mark on P1's contour, for the node under the
// cursor (null: none).
void ShowPartMarker(CDrawCanvas& canvas, const NodeGesture& g, CPtCtr4D* under);
void ShowSnapOnP1Contour(CDrawCanvas& canvas, const NodeGesture& g, CPtCtr4D* under);

// The contour parameters of the places among the two picks, P1's first; P2's counts the point
// that the rebuild inserts at P1 first.
void PlaceParameters(CDrawCanvas& canvas, const NodeGesture& g, double out[2], int& count);

}  // namespace nodetools
