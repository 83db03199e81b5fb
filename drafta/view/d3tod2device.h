// The device side of a drawing context: world points taken through the first two rows of the
// current transform, every edge clipped against the clip rectangle with a polygon clipper that
// walks along the rectangle's border, and rational Bezier pieces, arcs and B-splines flattened
// adaptively in device pixels. The clipped vertices leave through one virtual, so that the same
// code records into a display list (CD3toD2), feeds the tests and the benchmark.
//
// Hot code, run on every redraw: nothing is allocated per point or per piece. Subdivision works
// in one scratch buffer that grows to the largest degree met and is then reused.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "geomclasses/vect.h"

class CMat4x4;

// Range of the 16-bit device coordinates of the display-list records.
constexpr int kDeviceCoordMin = -32768;
constexpr int kDeviceCoordMax = 32767;

// Rounds a device coordinate the way the records take it: half added, then truncated toward
// zero (so -2.7 gives -2), saturated to the 16-bit range. False for a value that is not finite.
// Inline: it runs for every vertex recorded.
inline bool RoundDeviceCoord(double v, int& out) {
  if (!std::isfinite(v)) return false;
  const double r = v + 0.5;
  // Saturate before converting: a double beyond the int range has no defined conversion.
  if (r <= kDeviceCoordMin)
    out = kDeviceCoordMin;
  else if (r >= kDeviceCoordMax)
    out = kDeviceCoordMax;
  else
    out = static_cast<int>(r);  // toward zero
  return true;
}

// One step of the Liang-Barsky polygon clipper against [left, right] x [top, bottom]: the edge
// from (x1, y1) to (x2, y2) gives up to three vertices (entry point, exit or end point, corners
// where the edge passes a corner region), written as x, y pairs into out. Returns their count.
// Filling the vertices of a closed polygon, edge after edge, covers the same pixels inside the
// rectangle as filling the polygon itself.
int ClipPolygonEdge(double left, double top, double right, double bottom, double x1, double y1, double x2,
                    double y2, double out[6]);

// The rational quadratic pieces of an arc about centre c from s to e, counter-clockwise
// (increasing angle) or clockwise; s equal to e is a full circle. Returns the count n (1 to 3);
// poles receives 2n + 1 homogeneous points, piece k being poles[2k .. 2k + 2]. The radius is the
// distance from c to e in x and y; heights run linearly from s's to e's along the sweep.
int ArcPieces(const CVect3D& s, const CVect3D& e, const CVect3D& c, bool ccw, CVect4D poles[7]);

// Cubic Bezier piece i (0 .. m - 1) of the uniform cubic B-spline whose m + 3 control points are
// first, further[0], further[1] ...: the curve starts at the first point tangent to the first leg
// and ends at the last point tangent to the last leg. m >= 2.
void UniformCubicPiece(const CVect4D& first, const CVect4D* further, int m, int i, CVect4D out[4]);

class CDevicePipeline {
 public:
  // Deepest halving of a curve piece: far below a pixel for any coordinate a view can show, and
  // a bound for pieces made of values that are not finite.
  static constexpr int kMaxDepth = 60;

  CDevicePipeline();
  virtual ~CDevicePipeline();
  CDevicePipeline(const CDevicePipeline&) = delete;
  CDevicePipeline& operator=(const CDevicePipeline&) = delete;

  // Rows 0 and 1 of the matrix become the projection (column-vector convention).
  void SetTransform(const CMat4x4& m);
  // Borders included; limited to the 16-bit range so that every clipped vertex fits a record.
  void SetClipRect(int left, int top, int right, int bottom);
  int ClipLeft() const { return m_left; }
  int ClipTop() const { return m_top; }
  int ClipRight() const { return m_right; }
  int ClipBottom() const { return m_bottom; }

  void Project(const CVect3D& p, double& x, double& y) const {
    x = m_r[0][0] * p.x + m_r[0][1] * p.y + m_r[0][2] * p.z + m_r[0][3];
    y = m_r[1][0] * p.x + m_r[1][1] * p.y + m_r[1][2] * p.z + m_r[1][3];
  }
  // A homogeneous pole (x w, y w, z w, w) to device (x w, y w); w is left as it is.
  void ProjectHomogeneous(const CVect4D& q, double& xw, double& yw) const {
    xw = m_r[0][0] * q.x + m_r[0][1] * q.y + m_r[0][2] * q.z + m_r[0][3] * q.w;
    yw = m_r[1][0] * q.x + m_r[1][1] * q.y + m_r[1][2] * q.z + m_r[1][3] * q.w;
  }

  // The next ClipLineTo only sets the start (recorded when it lies in the clip rectangle).
  void BeginPolyline() { m_newPolyline = true; }
  void LineTo(const CVect3D& p) {
    double x, y;
    Project(p, x, y);
    ClipLineTo(x, y);
  }
  // Clips the edge from the last device point; the given point becomes the last one. A point
  // that is not finite is ignored.
  // Inline: it runs for every edge; an edge that leaves the rectangle goes to ClipEdgeTo.
  void ClipLineTo(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (m_newPolyline) {
      m_newPolyline = false;
      m_lastX = x;
      m_lastY = y;
    }
    // Most edges of a picture lie inside: they give their end point, as the clipper would (which
    // would repeat an end point on a corner of the rectangle, a repetition the records drop).
    if (x >= m_left && x <= m_right && y >= m_top && y <= m_bottom && m_lastX >= m_left && m_lastX <= m_right &&
        m_lastY >= m_top && m_lastY <= m_bottom)
      OnClippedPoint(x, y);
    else
      ClipEdgeTo(x, y);
    m_lastX = x;
    m_lastY = y;
  }

  // Flattens one rational Bezier piece of any degree >= 1, continuing the polyline from its first
  // pole (not recorded again): halved until its poles lie within a pixel of the chord segment. The
  // poles are left as given.
  void FlattenBezier(int degree, const CVect4D* poles);
  // 2 points: a line; 3: quadratic; 4: cubic; 5 or more: uniform cubic B-spline.
  void BezierTo(const CVect4D* points, int count);
  void Arc(const CVect3D& s, const CVect3D& e, const CVect3D& c, bool ccw);
  // Degree p >= 1, n >= p + 1 poles, n + p + 1 non-decreasing finite knots; anything else draws
  // nothing. Each Bezier piece is preceded by a line to its first point.
  void BSplineTo(int p, int n, const double* knots, const CVect4D* poles);

  // Parameter in [0, 1] of the curve point nearest to (qx, qy) in device space; kinds 1 line,
  // 2 quadratic, 3 cubic, k >= 4 uniform cubic B-spline of k + 1 points. 0 when none is found.
  double NearestCurveParameter(const CVect4D& first, const CVect4D* further, int kind, double qx,
                               double qy) const;

 protected:
  // Every vertex the clipper keeps, in device pixels, before rounding.
  virtual void OnClippedPoint(double x, double y) = 0;

 private:
  // Doubles of scratch for a piece of degree n: the explicit stack of halves, then the cartesian
  // points of the piece under test.
  // The edge from the last point to (x, y) through the polygon clipper (the last point is left).
  void ClipEdgeTo(double x, double y);
  static constexpr size_t ScratchSize(int n) { return size_t(3 * (n + 1)) * (kMaxDepth + 2) + 2 * size_t(n + 1); }
  // kDegree > 0: the degree, known at compile time; 0: the degree given.
  template <int kDegree>
  void FlattenPiece(int degree, const CVect4D* poles, double* scratch);

  struct NearestState;
  void NearestCubic(NearestState& st, const CVect4D* cubic, double t0, double dt) const;

  double m_r[2][4];
  int m_left, m_top, m_right, m_bottom;
  bool m_newPolyline;
  double m_lastX, m_lastY;
  std::vector<double> m_scratch;
  std::vector<CVect4D> m_splinePoles;
  std::vector<double> m_splineKnots;
};
