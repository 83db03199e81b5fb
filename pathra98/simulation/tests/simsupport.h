// Small helpers of the simulation tests: tools by shape, a stock over a box, and the distance of a
// point to the segments and arcs of a path (the analytic cut).
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "bdotool.h"
#include "simulation/simcutter.h"
#include "simulation/simstock.h"

namespace simtest {

// A tool record in metres, as the tool database holds it; lengths given in millimetres.
inline BdOTool Tool(int shape, double diameterMm, double halfAngleDeg = 0.0, double tipWidthMm = 0.0,
                    double tipRadiusMm = 0.0) {
  TOutil t;
  std::memset(&t, 0, sizeof t);
  t.Type = shape;
  t.Diametre = diameterMm / 1000.0;
  t.Angle = halfAngleDeg * 3.14159265358979323846 / 180.0;
  t.Troncature = tipWidthMm / 1000.0;
  t.RayonConge = tipRadiusMm / 1000.0;
  return BdOTool(CString("sim"), &t);
}

// A stock over [x0, x0 + sx] x [y0, y0 + sy] with its top at topZ, sized by the precision.
inline double MakeStock(SimStock& stock, double x0, double y0, double sx, double sy, double topZ, int precision) {
  double c;
  int nx, ny;
  SimStock::CellsForBox(sx, sy, precision, c, nx, ny);
  stock.Init(nx, ny, x0, y0, sx, sy, topZ);
  stock.Reset();
  return c;
}

// Distance in the plane from (x, y) to the segment a-b.
inline double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double l2 = vx * vx + vy * vy;
  double t = l2 > 0.0 ? ((x - ax) * vx + (y - ay) * vy) / l2 : 0.0;
  t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
  return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

}  // namespace simtest
