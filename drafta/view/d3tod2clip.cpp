// Drawing context, device side: projection rows, clip rectangle, the polygon edge clipper and
// the rounding of device coordinates to the 16-bit records.
#include <algorithm>
#include <cmath>

#include "geomclasses/mat4x4.h"
#include "view/d3tod2.h"
#include "view/d3tod2device.h"

// Clips projected edges against a rectangle and passes the surviving vertices on as rounded
// integer points. ClipEdgeTo runs ClipPolygonEdge from the stored last point and emits its
// vertices in order through OnClippedPoint, where the Recorder rounds them for its owner. Since
// edges chain through that last point, BeginPolyline has to come before each new outline.
int ClipPolygonEdge(double left, double top, double right, double bottom, double x1, double y1, double x2,
                    double y2, double out[6]) {
  // Stands for infinity: parameters of an edge parallel to a side.
  constexpr double kInf = 1e301;
  const double dx = x2 - x1, dy = y2 - y1;
  double xin, xout, yin, yout;
  // A vertical edge right of the rectangle needs xout on the right side, because the corner
  // vertices are built from it.
  if (dx > 0.0 || (dx == 0.0 && x1 > right)) {
    xin = left;
    xout = right;
  } else {
    xin = right;
    xout = left;
  }
  if (dy > 0.0 || (dy == 0.0 && y1 > bottom)) {
    yin = top;
    yout = bottom;
  } else {
    yin = bottom;
    yout = top;
  }
  // A vertical edge between the sides never leaves them (kInf); outside, it counts as already gone
  // (-kInf) and cannot reach the pass-through branch.
  const double tOutX = dx != 0.0 ? (xout - x1) / dx : (left <= x1 && x1 <= right ? kInf : -kInf);
  const double tOutY = dy != 0.0 ? (yout - y1) / dy : (top <= y1 && y1 <= bottom ? kInf : -kInf);
  const double tOut1 = std::min(tOutX, tOutY), tOut2 = std::max(tOutX, tOutY);

  int n = 0;
  auto put = [&](double x, double y) {
    out[2 * n] = x;
    out[2 * n + 1] = y;
    ++n;
  };
  if (tOut2 > 0.0) {
    const double tInX = dx != 0.0 ? (xin - x1) / dx : -kInf;
    const double tInY = dy != 0.0 ? (yin - y1) / dy : -kInf;
    const double tIn2 = std::max(tInX, tInY);
    // Visible if the last entry is no later than the first exit. In [0, 20] x [0, 20], (-5, 10) to
    // (25, 40) enters at 1/6 and exits at 1/3, giving (0, 15) and (5, 20).
    if (tOut1 >= tIn2 && tOut1 > 0.0 && tIn2 <= 1.0) {
      // The edge passes through the rectangle.
      if (tIn2 > 0.0) {
        if (tInX > tInY)
          put(xin, y1 + tInX * dy);
        else
          put(x1 + tInY * dx, yin);
      }
      if (tOut1 < 1.0) {
        if (tOutX < tOutY)
          put(xout, y1 + tOutX * dy);
        else
          put(x1 + tOutY * dx, yout);
      } else {
        put(x2, y2);
      }
    } else if (tOut1 > 0.0 && tOut1 <= 1.0) {
      // The edge passes a corner region: the outline turns at that corner.
      if (tInX >= tInY)
        put(xin, yout);
      else
        put(xout, yin);
    }
  }
  // Beyond both far sides the outline turns at their corner; in that example tOutX = 5/6 adds (20,
  // 20), the third vertex.
  if (tOut2 > 0.0 && tOut2 <= 1.0) put(xout, yout);
  return n;
}

CDevicePipeline::CDevicePipeline()
    : m_r{{1, 0, 0, 0}, {0, 1, 0, 0}},
      m_left(-10),
      m_top(-10),
      m_right(20),
      m_bottom(20),
      m_newPolyline(true),
      m_lastX(0.0),
      m_lastY(0.0) {}

CDevicePipeline::~CDevicePipeline() = default;

void CDevicePipeline::SetTransform(const CMat4x4& m) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) m_r[i][j] = m.Get(i, j);
}

void CDevicePipeline::SetClipRect(int left, int top, int right, int bottom) {
  m_left = std::clamp(left, kDeviceCoordMin, kDeviceCoordMax);
  m_top = std::clamp(top, kDeviceCoordMin, kDeviceCoordMax);
  m_right = std::clamp(right, kDeviceCoordMin, kDeviceCoordMax);
  m_bottom = std::clamp(bottom, kDeviceCoordMin, kDeviceCoordMax);
}

// Relies on ClipLineTo moving the last point only after this returns.
void CDevicePipeline::ClipEdgeTo(double x, double y) {
  double out[6];
  const int n = ClipPolygonEdge(m_left, m_top, m_right, m_bottom, m_lastX, m_lastY, x, y, out);
  for (int i = 0; i < n; ++i) OnClippedPoint(out[2 * i], out[2 * i + 1]);
}

// ---------------------------------------------------------------- the drawing context's part

void CD3toD2::Recorder::OnClippedPoint(double x, double y) {
  int ix, iy;
  // One coordinate that is not finite drops the whole vertex.
  if (RoundDeviceCoord(x, ix) && RoundDeviceCoord(y, iy)) m_owner->PolylinePoint(ix, iy);
}

void CD3toD2::BeginPolyline() {
  m_out.BeginPolyline();
  PolylineStart();
}

// Right and bottom are excluded here, whereas the edge clipper includes its borders.
void CD3toD2::PointMarkAt(int x, int y, int kind) {
  if (x >= m_clip.left && x < m_clip.right && y >= m_clip.top && y < m_clip.bottom) CDisplayList::PointMark(x, y, kind);
}

void CD3toD2::PointMark(const CVect3D& p, int kind) {
  int x, y;
  WorldToDevice(p, x, y);
  PointMarkAt(x, y, kind);
}
