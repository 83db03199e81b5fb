// Records the output callbacks of a smoothing call.
#pragma once
#include "liblisse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lissetest {

struct Call {
  char kind;  // 'M' move, 'L' line, 'W' clockwise arc, 'C' counter-clockwise arc
  double x, y, cx, cy;
};

struct Recorder {
  std::vector<Call> calls;
  static void MoveTo(void* c, double x, double y) { static_cast<Recorder*>(c)->calls.push_back({'M', x, y, 0, 0}); }
  static void LineTo(void* c, double x, double y) { static_cast<Recorder*>(c)->calls.push_back({'L', x, y, 0, 0}); }
  static void ArcCw(void* c, double x, double y, double cx, double cy) {
    static_cast<Recorder*>(c)->calls.push_back({'W', x, y, cx, cy});
  }
  static void ArcCcw(void* c, double x, double y, double cx, double cy) {
    static_cast<Recorder*>(c)->calls.push_back({'C', x, y, cx, cy});
  }
};

// Checks that the recorded output is one chain per move: each piece starts where the last ended,
// each arc keeps its radius from start to end, and directions match where two pieces meet
// (within `angle` radians). Returns the number of pieces.
inline int ExpectTangentChain(const std::vector<Call>& calls, double angle) {
  double px = 0, py = 0;         // current point
  double dx = 0, dy = 0;         // direction at the current point (0: none yet)
  int pieces = 0;
  for (const Call& c : calls) {
    if (c.kind == 'M') {
      px = c.x;
      py = c.y;
      dx = dy = 0;
      continue;
    }
    double sx, sy, ex, ey;  // directions at the piece's start and end
    if (c.kind == 'L') {
      sx = ex = c.x - px;
      sy = ey = c.y - py;
    } else {
      const double r0 = std::hypot(px - c.cx, py - c.cy), r1 = std::hypot(c.x - c.cx, c.y - c.cy);
      EXPECT_NEAR(r0, r1, 1e-9 * (1 + r0)) << "arc " << pieces;
      const double sign = c.kind == 'C' ? 1.0 : -1.0;  // tangent = radius turned by +-90 degrees
      sx = -sign * (py - c.cy);
      sy = sign * (px - c.cx);
      ex = -sign * (c.y - c.cy);
      ey = sign * (c.x - c.cx);
    }
    if (dx != 0 || dy != 0) {
      const double turn = std::atan2(dx * sy - dy * sx, dx * sx + dy * sy);
      EXPECT_LT(std::fabs(turn), angle) << "between piece " << pieces - 1 << " and " << pieces;
    }
    dx = ex;
    dy = ey;
    px = c.x;
    py = c.y;
    ++pieces;
  }
  return pieces;
}

inline LibLisseParam DefaultParam() { return LisseDefaultParam(); }

// Points on a circle of radius r (metres) about (cx, cy) as a closed buffer of x, y pairs.
inline std::vector<double> CircleBuffer(int n, double r, double cx, double cy) {
  std::vector<double> b;
  for (int i = 0; i <= n; ++i) {
    const double a = 2.0 * 3.14159265358979323846 * (i % n) / n;
    b.push_back(cx + r * std::cos(a));
    b.push_back(cy + r * std::sin(a));
  }
  return b;
}

}  // namespace lissetest
