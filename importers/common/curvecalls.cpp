/*
 * Passes move, line, arc, curve and close calls on to the curve builders, first writing each one
 * to a text trace if one is set. The shared pointer g_curveTrace decides this; while it is null
 * only the builders run. The string remains the caller's, so it must outlive the trace or be unset
 * first.
 */
#include "curvecalls.h"

#include <cstdio>
#include <initializer_list>

#include "curves/courbe.h"

namespace {
std::string* g_curveTrace = nullptr;

void TraceCurveCall(const char* op, std::initializer_list<double> values) {
  if (!g_curveTrace) return;
  *g_curveTrace += op;
  char number[40];
  for (double v : values) {
    // Millimetres; what trigonometry leaves of a zero prints as 0.
    double mm = v * 1000;
    // Tested in millimetres: a leftover of 6e-17 m is 6e-14 mm and prints as 0, and a negative
    // zero loses its sign.
    if (mm > -1e-9 && mm < 1e-9) mm = 0;
    std::snprintf(number, sizeof number, " %.6g", mm);
    *g_curveTrace += number;
  }
  *g_curveTrace += '\n';
}
}  // namespace

namespace importers {

void SetCurveTrace(std::string* trace) { g_curveTrace = trace; }

void CurveMoveTo(CCourbe* curve, double x, double y, double z) {
  TraceCurveCall("M", {x, y, z});
  CourbeMoveTo(curve, x, y, z);
}

void CurveLineTo(CCourbe* curve, double x, double y, double z) {
  TraceCurveCall("L", {x, y, z});
  CourbeLineTo(curve, x, y, z);
}

void CurveArcTo(CCourbe* curve, bool clockwise, double ex, double ey, double ez, double cx, double cy, double cz) {
  TraceCurveCall(clockwise ? "A-" : "A+", {ex, ey, ez, cx, cy, cz});
  if (clockwise)
    CourbeArcHTo(curve, ex, ey, ez, cx, cy, cz);
  else
    CourbeArcTTo(curve, ex, ey, ez, cx, cy, cz);
}

void CurveCurveTo(CCourbe* curve, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                  double y3, double z3) {
  TraceCurveCall("C", {x1, y1, z1, x2, y2, z2, x3, y3, z3});
  CourbeCurveTo(curve, x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void CurveClosePath(CCourbe* curve) {
  TraceCurveCall("Z", {});
  CourbeClosePath(curve);
}

}  // namespace importers
