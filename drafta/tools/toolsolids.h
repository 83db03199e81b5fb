// The 3D primitive and box tools' shared values: what their parameter dialogs remember between
// uses (for the whole program run), and the box tool's corner ordering and wireframe preview.
#pragma once

#include "geomclasses/vect.h"

class CCourbe;
class CObDrafta;

inline constexpr double kPrimitivePi = 3.14159265358979323846;

// One group of values per tool, lengths in metres, angles in radians; the angle mode is the
// dialogs' (0 Shift, 1 Ctrl, 2 neither).
struct PrimitiveMemory {
  struct Cylinder {
    CVect3D centre;
    CVect3D second{0, 0.01, 0};
    double radius = 0.01;
    double start = 0, end = 2 * kPrimitivePi;
    int mode = 0;
  } cylinder;
  struct Cone {
    CVect3D centre;
    CVect3D second{0, 0.01, 0};
    double radius1 = 0.02, radius2 = 0.01;
    double start = 0, end = 2 * kPrimitivePi;
    int mode = 0;
  } cone;
  struct Sphere {
    CVect3D centre;
    double radius = 0.01;
    double start = 0, end = kPrimitivePi, revolution = 2 * kPrimitivePi;
    int mode = 0;
  } sphere;
  // The tore's remembered centre is the shape tools' reference point (`ShapeMemory::RefPoint`).
  struct Tore {
    double middleRadius = 0.01, tubeRadius = 0.001;
    double start = 0, end = 2 * kPrimitivePi, revolution = 2 * kPrimitivePi;
    int mode = 0;
  } tore;
  struct Ellipsoid {
    CVect3D centre;
    double a = 0.04, b = 0.02, c = 0.02;
    double start = 0, end = kPrimitivePi, revolution = 2 * kPrimitivePi;
    int mode = 0;
  } ellipsoid;
  struct Bilinear {
    CVect3D corners[4];
  } bilinear;
  struct Box {
    CVect3D corner1, corner2;
    double height = 0;
  } box;
};
// The program's remembered values; Reset brings back the start-up values.
PrimitiveMemory& Primitives();
void ResetPrimitiveMemory();

// The box's base corners ordered along the (normalised) directions x and y: a takes the smaller
// x and the larger y, b the larger x and the smaller y; each keeps the height of the corner it
// came from. A direction that cannot be normalised leaves a = v and b = w after a report.
void OrderBoxCorners(const CVect3D& v, const CVect3D& w, const CVect3D& x, const CVect3D& y, CVect3D& a, CVect3D& b);
// The closed rectangle through s and t in the plane z = s.z (mode 1), y = s.y (2) or x = s.x (3);
// null for another mode.
CCourbe* NewAxisRectangleCurve(const CVect3D& s, const CVect3D& t, int mode);
// The straight curve from p to q.
CCourbe* NewLineCurve(const CVect3D& p, const CVect3D& q);
// The box's wireframe as the view shows it: the base from above (direction 1), the face y = b.y
// from the front (2), the face x = a.x from the side (3), all twelve edges otherwise. A new group,
// or null when a curve could not be made.
CObDrafta* NewBoxPreviewZone(const CVect3D& x, const CVect3D& y, const CVect3D& a, const CVect3D& b, double height,
                             int viewDirection);
