// The values the shape tools remember for the whole run of the program: the last shape drawn or
// typed is offered as the default of the next parameter dialog. One record, shared by the shape
// tools, the arrow tool (read and written through `RememberedArrow`) and the tore, whose
// remembered centre is `RefPoint` (the other primitives keep theirs in `Primitives`); every field
// starts at 0.
#pragma once

#include "geomclasses/vect.h"

struct ShapeMemory {
  // Corner or centre of the last two-point shape, centre of the last star or typed arc, first
  // point of the last circle through three points, start of the last arrow, centre of the last
  // typed tore.
  CVect3D RefPoint;
  // Second and third points of the last circle through three points.
  CVect3D Point2;
  CVect3D Point3;
  // Size of the last rectangle or ellipse (signed), or offset from the centre to the point of the
  // last circle.
  double Width = 0.0;
  double Height = 0.0;
  // Radius of the last polygon or arc; second radius of the last star.
  double Radius = 0.0;
  // First radius of the last star.
  double Radius1 = 0.0;
  // Angle of the first vertex of the last polygon; second angle of the last typed arc.
  double Angle = 0.0;
  // First angle of the last typed arc, and its turning sense (1 counter-clockwise).
  double StartAngle = 0.0;
  int ArcCounterClockwise = 0;
  // Centre and remembered vertex of the last star (x, y used), its vertex angle (also the angle
  // of the last arrow).
  CVect3D StarCentre;
  CVect3D StarVertex;
  double StarAngle = 0.0;
  // Measures of the last arrow.
  double ArrowLength = 0.0;
  double ArrowHeadWidth = 0.0;
  double ArrowHeadLength = 0.0;
  double ArrowNeckLength = 0.0;
  double ArrowShaftWidth = 0.0;
};

// The program's one record.
ShapeMemory& TheShapeMemory();

// The centre of the circle through three points (x and y only). False when there is none: the
// points are collinear, two of them coincide, or they are so nearly collinear that the centre
// would lie unreasonably far away (the determinant is negligible against the spread of the points).
bool Circumcentre(const CVect3D& p1, const CVect3D& p2, const CVect3D& p3, double& cx, double& cy);
