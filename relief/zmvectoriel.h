// ZmVectoriel: a height map, nx x ny nodes over a rectangle with origin (x0, y0) and extent
// (sx, sy); node (i, j) lies at x0 + sx * i / (nx - 1), y0 + sy * j / (ny - 1), and its height is
// a float stored row after row; a node without a height holds 1e30.
//
// Declared here as the CAM bridge's projection onto a relief uses it; the body comes with the
// height-map subsystem.
#pragma once

class ZmVectoriel {
 public:
  static constexpr float kEmpty = 1e30f;

  // An empty map (no nodes).
  ZmVectoriel();
  ~ZmVectoriel();
  ZmVectoriel(const ZmVectoriel&) = delete;
  ZmVectoriel& operator=(const ZmVectoriel&) = delete;

  // nx x ny nodes spaced size / (count - 1), every height empty; origin z is the base height.
  void Init(int nx, int ny, double sizeX, double sizeY, double originX, double originY, double originZ);
  // The node counts.
  void GetSize(int& nx, int& ny) const;
  double GetOriginX() const;
  double GetOriginY() const;
  double GetExtentX() const;
  double GetExtentY() const;
  // The nx * ny heights, row after row; null for an empty map.
  float* GetCells();
  // The bilinear height at a normalised position (u, v in 0..1 across the extent), or 1e30 when
  // one of the four surrounding nodes has no height or the map is empty.
  double GetZAtNormalized(double u, double v) const;
};
