#include "text/glyphdraw.h"

#include <algorithm>
#include <cmath>

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "ui/dc.h"

POINT GetDCCurrentPosition(HDC dc) { return dc->GetCurrentPosition(); }

int GlyphDeviceCoord(double value) {
  constexpr double kLimit = 1 << 30;
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

POINT GlyphDevicePoint(const CGlyphTransform& t, double x, double y) {
  return POINT{GlyphDeviceCoord(t.X(x, y)), GlyphDeviceCoord(t.Y(x, y))};
}

void GlyphConicTo(HDC dc, const POINT& control, double weight, const POINT& end) {
  constexpr double kPiF = static_cast<double>(3.14159265358979f);
  const POINT s = GetDCCurrentPosition(dc);
  const double f = (2.0 / 3.0) * std::sin(weight * kPiF / 2.0);
  const POINT piece[3] = {
      {GlyphDeviceCoord(s.x * (1.0 - f) + control.x * f), GlyphDeviceCoord(s.y * (1.0 - f) + control.y * f)},
      {GlyphDeviceCoord(end.x * (1.0 - f) + control.x * f), GlyphDeviceCoord(end.y * (1.0 - f) + control.y * f)},
      end};
  dc->PolyBezierTo(piece, 3);
}

void GlyphPlaceholder(const CGlyphTransform& t, CCourbe* curve, HDC dc) {
  static const double kCorners[5][2] = {{-0.4, 0.0}, {-0.4, 0.8}, {0.4, 0.8}, {0.4, 0.0}, {-0.4, 0.0}};
  for (int i = 0; i < 5; ++i) {
    const double x = kCorners[i][0], y = kCorners[i][1];
    if (curve) {
      const CVect3D p(t.X(x, y), t.Y(x, y), 0.0);
      if (i == 0)
        curve->MoveTo(p);
      else
        curve->LineTo(p, 0);
    }
    if (dc) {
      const POINT p = GlyphDevicePoint(t, x, y);
      if (i == 0)
        dc->MoveTo(p.x, p.y);
      else
        dc->LineTo(p.x, p.y);
    }
  }
}
