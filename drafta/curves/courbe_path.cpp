// Path builders of the curve and the plug-in interface that maps onto them.
#include <cmath>
#include <numbers>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bsplinec.h"

namespace {

constexpr int kOnCurve = 13;   // on-curve, degree code 3
constexpr int kOffCurve = 12;  // off-curve, degree code 3
constexpr int kTangentNode = 2;

// atan2 with both differences exactly zero taken as angle 0 (atan2(-0.0, -0.0) would be -pi).
double Angle(double dy, double dx) { return (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx); }

// A NURBS curve the builder takes: a degree of at least 1, as many poles as the order at least,
// every array present, finite values, no weight 0 (a pole without a cartesian point), and
// count + degree + 1 knots that never decrease and leave the curve a parameter range.
bool NurbsAccepted(int degree, const double* knots, int count, const double* x, const double* y, const double* z,
                   const double* w) {
  // count - 1 < degree rather than count < degree + 1: a plug-in's degree may be any int.
  if (degree < 1 || count < 2 || count - 1 < degree || !knots || !x || !y || !z || !w) return false;
  for (int i = 0; i < count; ++i)
    if (w[i] == 0.0 || !std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i]) || !std::isfinite(w[i]))
      return false;
  const long long knotCount = static_cast<long long>(count) + degree + 1;
  for (long long i = 0; i < knotCount; ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  return knots[degree] < knots[count];
}

}  // namespace

void CCourbe::MoveTo(const CVect3D& p) {
  auto* c = new CContour;
  c->AddPoint(p, kOnCurve);
  AddChild(c);
  SetFlags(1);
}

void CCourbe::LineTo(const CVect3D& p, int flags) {
  CContour* c = GetCurrentContour();
  if (!c) return;
  c->AddPoint(p, flags | kOnCurve);
  SetFlags(1);
}

void CCourbe::RationalCurve2To(const CVect4D& control, const CVect4D& end, int flags) {
  CContour* c = GetCurrentContour();
  if (!c) return;
  c->AddPoint(control, kOffCurve);
  c->AddPoint(end, flags | kOnCurve);
  SetFlags(1);
}

void CCourbe::Curve2To(const CVect3D& control, const CVect3D& end, int flags) {
  RationalCurve2To(CVect4D(control), CVect4D(end), flags);
}

void CCourbe::CurveTo(const CVect3D& c1, const CVect3D& c2, const CVect3D& end, int flags) {
  RationalCurveTo(CVect4D(c1), CVect4D(c2), CVect4D(end), flags);
}

void CCourbe::RationalCurveTo(const CVect4D& c1, const CVect4D& c2, const CVect4D& end, int flags) {
  CContour* c = GetCurrentContour();
  if (!c) return;
  c->AddPoint(c1, kOffCurve);
  c->AddPoint(c2, kOffCurve);
  c->AddPoint(end, flags | kOnCurve);
  SetFlags(1);
}

void CCourbe::PolyCurveTo(const CVect4D* points, int count, int flags) {
  CContour* c = GetCurrentContour();
  if (!c || !points || count < 1) return;
  for (int i = 0; i < count - 1; ++i) c->AddPoint(points[i], kOffCurve);
  c->AddPoint(points[count - 1], flags | kOnCurve);
  SetFlags(1);
}

void CCourbe::ArcTTo(const CVect3D& end, const CVect3D& centre, int flags) { Arc(end, centre, flags, false); }

void CCourbe::ArcHTo(const CVect3D& end, const CVect3D& centre, int flags) { Arc(end, centre, flags, true); }

void CCourbe::Arc(const CVect3D& E, const CVect3D& C, int flags, bool clockwise) {
  CContour* contour = GetCurrentContour();
  if (!contour || !contour->GetLastPoint()) return;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  CVect3D P;
  contour->GetLastPoint3D(P);

  // Only x and y take part; the radius is that of the end point.
  const double R = std::hypot(C.x - E.x, C.y - E.y);
  double aEnd = Angle(E.y - C.y, E.x - C.x);
  double a0 = 0.0, sweep = 0.0;
  if (P == E) {
    a0 = aEnd;
    sweep = clockwise ? -kTwoPi : kTwoPi;
  } else {
    double aStart = Angle(P.y - C.y, P.x - C.x);
    if (clockwise) {
      while (aStart < aEnd) aStart += kTwoPi;
    } else {
      while (aEnd < aStart) aEnd += kTwoPi;
    }
    a0 = aStart;
    sweep = aEnd - aStart;
  }
  const double magnitude = std::fabs(sweep);
  const int n = magnitude < 2.0943951023931953 ? 1 : (magnitude < 4.1887902047863905 ? 2 : 3);
  const double w = std::cos(magnitude / (2 * n));
  const double Rc = R / w;
  auto control = [&](int i) {
    const double t = a0 + (2 * i - 1) * sweep / (2 * n);
    return CVect4D((C.x + Rc * std::cos(t)) * w, (C.y + Rc * std::sin(t)) * w, E.z * w, w);
  };
  for (int i = 1; i < n; ++i) {
    const double t = a0 + i * sweep / n;
    RationalCurve2To(control(i), CVect4D(C.x + R * std::cos(t), C.y + R * std::sin(t), E.z, 1.0), kTangentNode);
  }
  RationalCurve2To(control(n), CVect4D(E), flags);
}

void CCourbe::NurbsTo(int degree, int bsflags, int, const double* knots, int count, const double* x, const double* y,
                      const double* z, const double* w) {
  if (!NurbsAccepted(degree, knots, count, x, y, z, w)) return;
  std::vector<CVect4D> poles(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) poles[i] = CVect4D(x[i], y[i], z[i], w[i]);
  const CBSplineC spline(degree, bsflags, count, poles.data(), knots);
  CContour pieces;
  pieces.FromBSpline(spline);
  if (pieces.GetNbPoints() < 1) return;
  CContour* current = GetCurrentContour();
  if (!current) {
    AddContourCopy(&pieces);
    return;
  }
  // A spline drawn from a contour's start point (CourbeNurbs) is that contour, whole: appended,
  // its points would end where one repeats its last (poles A, A, B, C, A would leave A alone).
  // A closed spline is a closed contour.
  const bool started = !current->IsClosed() && current->GetNbPoints() == 1;
  if (started && current->GetStartPoint()->SameValue(*pieces.GetStartPoint())) {
    if (pieces.IsClosed()) {
      *current = pieces;
    } else {
      const CPtCtrArray& points = pieces.GetPointArray();
      for (int i = 1; i < points.GetSize(); ++i) current->AddPointCopy(*points[i]);
    }
  } else {
    *current = current->Concatenate(&pieces);
    if (started && pieces.IsClosed()) current->ClosePath();
  }
  current->SetFlags(1);
  SetFlags(1);
}

void CCourbe::ClosePath() {
  if (CContour* c = GetCurrentContour()) {
    // A path is closed whether or not its last point repeats its first: the straight segment
    // back to the start is made explicit, or an end within a nanometre of the start is put on
    // it (no closing segment of no length). The contour itself closes only a path that ends
    // where it starts.
    constexpr double kSnapDistance = 1e-9;
    if (c->IsClosed())
      c->ClosePath();
    else
      c->CloseIfNear(HUGE_VAL, kSnapDistance);
    SetFlags(1);
  }
}

// ---- the plug-in interface

CCourbe* CourbeNew() { return new CCourbe; }

void CourbeDelete(CCourbe* curve) { delete curve; }

void CourbeSetColor(CCourbe* curve, int colour) {
  if (curve) curve->SetColor(static_cast<COLORREF>(colour));
}

void CourbeMoveTo(CCourbe* curve, double x, double y, double z) {
  if (curve) curve->MoveTo(CVect3D(x, y, z));
}

void CourbeLineTo(CCourbe* curve, double x, double y, double z) {
  if (curve) curve->LineTo(CVect3D(x, y, z), 0);
}

void CourbeArcTTo(CCourbe* curve, double ex, double ey, double ez, double cx, double cy, double cz) {
  if (curve) curve->ArcTTo(CVect3D(ex, ey, ez), CVect3D(cx, cy, cz), 0);
}

void CourbeArcHTo(CCourbe* curve, double ex, double ey, double ez, double cx, double cy, double cz) {
  if (curve) curve->ArcHTo(CVect3D(ex, ey, ez), CVect3D(cx, cy, cz), 0);
}

void CourbeCurve2To(CCourbe* curve, double cx, double cy, double cz, double ex, double ey, double ez) {
  if (curve) curve->Curve2To(CVect3D(cx, cy, cz), CVect3D(ex, ey, ez), 0);
}

void CourbeCurve2To(CCourbe* curve, double cx, double cy, double cz, double cw, double ex, double ey, double ez,
                    double ew) {
  if (curve) curve->RationalCurve2To(CVect4D(cx, cy, cz, cw), CVect4D(ex, ey, ez, ew), 0);
}

void CourbeCurveTo(CCourbe* curve, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                   double y3, double z3) {
  if (curve) curve->CurveTo(CVect3D(x1, y1, z1), CVect3D(x2, y2, z2), CVect3D(x3, y3, z3), 0);
}

void CourbeCurveTo(CCourbe* curve, double x1, double y1, double z1, double, double x2, double y2, double z2, double,
                   double x3, double y3, double z3, double) {
  CourbeCurveTo(curve, x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void CourbeNurbs(CCourbe* curve, int degree, int bsflags, int ignored, const double* knots, int count,
                 const double* x, const double* y, const double* z, const double* w) {
  // Checked first, so that a refused spline leaves no stray start point.
  if (!curve || !NurbsAccepted(degree, knots, count, x, y, z, w)) return;
  curve->MoveTo(CVect3D(x[0] / w[0], y[0] / w[0], z[0] / w[0]));
  curve->NurbsTo(degree, bsflags, ignored, knots, count, x, y, z, w);
}

void CourbeClosePath(CCourbe* curve) {
  if (curve) curve->ClosePath();
}
