// Helpers of the drawing-context tests: a device pipeline that keeps what the clipper lets
// through, exact evaluation of rational Bezier pieces, distances to polylines.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "geomclasses/mat4x4.h"
#include "view/d3tod2device.h"

struct DPoint {
  double x, y;
};

class RecordingPipeline : public CDevicePipeline {
 public:
  // Identity projection (device = world x, y) and the given clip rectangle.
  explicit RecordingPipeline(int l = -1000, int t = -1000, int r = 2000, int b = 2000) {
    SetTransform(CMat4x4(1.0));
    SetClipRect(l, t, r, b);
  }
  std::vector<DPoint> pts;

 protected:
  void OnClippedPoint(double x, double y) override { pts.push_back({x, y}); }
};

// Cartesian (x, y) of the rational Bezier piece at t, by de Casteljau on homogeneous points.
inline DPoint EvalBezier(const std::vector<CVect4D>& p, double t) {
  std::vector<CVect4D> q(p);
  for (size_t k = 1; k < q.size(); ++k)
    for (size_t i = 0; i + k < q.size(); ++i) q[i] = q[i] * (1.0 - t) + q[i + 1] * t;
  return {q[0].x / q[0].w, q[0].y / q[0].w};
}

inline double SegDist(DPoint p, DPoint a, DPoint b) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = p.x - a.x, vy = p.y - a.y;
  const double l2 = ux * ux + uy * uy;
  double f = l2 > 0 ? (vx * ux + vy * uy) / l2 : 0.0;
  f = std::fmax(0.0, std::fmin(1.0, f));
  return std::hypot(vx - f * ux, vy - f * uy);
}

// Distance from p to the polyline start, pts[0], pts[1] ...
inline double PolylineDist(DPoint p, DPoint start, const std::vector<DPoint>& pts) {
  double best = std::hypot(p.x - start.x, p.y - start.y);
  DPoint a = start;
  for (const DPoint& b : pts) {
    best = std::fmin(best, SegDist(p, a, b));
    a = b;
  }
  return best;
}
