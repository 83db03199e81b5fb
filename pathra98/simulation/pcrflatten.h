// Curve flattening shared by the live drawing of a computation and the toolpath preview control.
//
// A circular arc is cut into one, two or three rational quadratic Bezier pieces (fewer than
// 120 degrees: one, fewer than 240: two, else three), each flattened adaptively to one device
// pixel. The instances differ only in their projection, the view rectangle they cull against and
// what ends a finished piece; a PcrFlattenTarget gives the three.
#pragma once

// A homogeneous point: the cartesian point is (x / w, y / w, z / w).
struct PcrHPoint {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

class PcrFlattenTarget {
 public:
  // View rectangle in device pixels: [left, left + width] x [top, top + height].
  int left = 0, top = 0, width = 0, height = 0;

  // Device point of a cartesian point.
  virtual void Project(double x, double y, double z, double& dx, double& dy) const = 0;
  // A piece is done (flat, shorter than a pixel, or outside the view): reach its end, the
  // cartesian point (x, y, z) at device point (dx, dy).
  virtual void PieceEnd(double x, double y, double z, double dx, double dy) = 0;

 protected:
  ~PcrFlattenTarget() = default;
};

// The sweep (radians) of the arc from angle a0 to angle a1: clockwise (direction -1) in
// (-2 pi, 0], any other direction counter-clockwise in [0, 2 pi).
double PcrArcSweep(double a0, double a1, int direction);
// Pieces of a sweep: 1, 2 or 3.
int PcrArcPieceCount(double sweep);

// The arc from the start point to the end point around the centre (cx, cy), flat at the end's
// height (the radius is the end's distance from the centre). The target's current position is
// at the start's device point.
void PcrFlattenArc(PcrFlattenTarget& target, double sx, double sy, double ex, double ey, double ez, double cx,
                   double cy, int direction);

// One rational Bezier piece of degree 1 to 3 (degree + 1 poles); the target's current position
// is at the first pole's device point.
void PcrFlattenBezier(PcrFlattenTarget& target, int degree, const PcrHPoint* poles);
