// The program's curve builders as the 2D readers call them (curves/courbe.h), with a trace for
// the tests: while a trace is set, every call also appends one line to it, coordinates in
// millimetres ("M x y z", "L x y z", "A+ ex ey ez cx cy cz" counter-clockwise, "A- ..." clockwise,
// "C x1 y1 z1 x2 y2 z2 x3 y3 z3", "Z"), each number printed with %.6g.
#pragma once

#include <string>

class CCourbe;

namespace importers {

void CurveMoveTo(CCourbe* curve, double x, double y, double z);
void CurveLineTo(CCourbe* curve, double x, double y, double z);
void CurveArcTo(CCourbe* curve, bool clockwise, double ex, double ey, double ez, double cx, double cy, double cz);
void CurveCurveTo(CCourbe* curve, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                  double y3, double z3);
void CurveClosePath(CCourbe* curve);

// Null: no trace.
void SetCurveTrace(std::string* trace);

}  // namespace importers
