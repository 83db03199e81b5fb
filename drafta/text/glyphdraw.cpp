#include "text/glyphdraw.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bezierc.h"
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

// ---- contours placed from outlines kept in font units

namespace {

// A contour filled in place: the points it already holds are overwritten, so that a glyph costs
// no allocation once a few contours circulate. Apart from its class it is a plain contour (its
// copies and its stored form are those of CContour).
class CGlyphContour : public CContour {
 public:
  void Place(const GlyphShapeContour& s, const CGlyphTransform& t, int sense, std::vector<CPtCtr4D*>& spare);
  // Gives the points beyond the first keep to the spare list (or deletes them past its bound).
  void DropPoints(int keep, std::vector<CPtCtr4D*>& spare);

 private:
  bool PlaceBox(const GlyphShapeContour& s, const double* xy);
};

// Contours and points kept for the next glyphs of the thread.
constexpr size_t kKeptContours = 64;
constexpr size_t kKeptPoints = 4096;
constexpr int kPointsPerKeptContour = 1024;

struct KeptContours {
  std::vector<CGlyphContour*> contours;
  std::vector<CPtCtr4D*> points;
  std::vector<double> placed;  // the placed coordinates of one contour
  ~KeptContours() { Free(); }
  void Free() {
    for (CGlyphContour* c : contours) delete c;
    for (CPtCtr4D* p : points) delete p;
    contours.clear();
    points.clear();
  }
};

thread_local KeptContours t_kept;

void CGlyphContour::DropPoints(int keep, std::vector<CPtCtr4D*>& spare) {
  for (int have = m_points.GetSize(); have > keep; --have) {
    CPtCtr4D* p = m_points.RemoveAt(have - 1);
    if (spare.size() < kKeptPoints)
      spare.push_back(p);
    else
      delete p;
  }
}

void CGlyphContour::Place(const GlyphShapeContour& s, const CGlyphTransform& t, int sense,
                          std::vector<CPtCtr4D*>& spare) {
  const int n = s.count;
  DropPoints(n, spare);
  for (int have = m_points.GetSize(); have < n; ++have) {
    CPtCtr4D* p;
    if (spare.empty()) {
      p = new CPtCtr4D;
    } else {
      p = spare.back();
      spare.pop_back();
    }
    m_points.Add(p);
  }
  std::vector<double>& placed = t_kept.placed;
  if (placed.size() < 2 * static_cast<size_t>(n)) placed.resize(2 * static_cast<size_t>(n));
  double* xy = placed.data();
  for (int i = 0; i < n; ++i) {
    const double x = s.xy[2 * i], y = s.xy[2 * i + 1];
    // The values a point appended at (X, Y, 0) with weight 1 stores.
    xy[2 * i] = t.X(x, y);
    xy[2 * i + 1] = t.Y(x, y);
    m_points.GetAt(i)->Set(xy[2 * i], xy[2 * i + 1], 0.0, 1.0, s.flags[i]);
  }
  m_simple = 1;
  m_orientation = s.closed ? 2 : 0;
  if (!PlaceBox(s, xy)) {
    // A shape the box below does not cover: the contour's own update computes both.
    m_box.SetEmpty();
    m_flags = 1;
    return;
  }
  m_flags = 0;
  if (s.closed) {
    if (s.turning != 0 && sense != 0)
      m_orientation = sense > 0 ? s.turning : 3 - s.turning;
    else
      ComputeOrientation();
  }
}

// The box UpdateBox gives: the union of the pole boxes of the segments' cubic spans (lines and
// conics raised to cubics with the same arithmetic), with its side effect on the curve tolerance.
// False for segments of more than three points or a contour without a segment.
bool CGlyphContour::PlaceBox(const GlyphShapeContour& s, const double* P) {
  const int n = s.count;
  if (n < 2) return false;
  const unsigned char* f = s.flags;
  double lox = 1e30, loy = 1e30, hix = -1e30, hiy = -1e30;
  int start = s.closed ? n - 1 : 0;
  int first = s.closed ? 0 : 1;
  int spans = 0;
  while (first < n) {
    int end = first;
    while (end < n && !(f[end] & CPtCtr4D::kOnCurve)) ++end;
    if (end >= n) break;
    const double* p0 = P + 2 * start;
    double pole[4][2];
    pole[0][0] = p0[0];
    pole[0][1] = p0[1];
    switch (end - first + 2) {
      case 2: {
        const double* p1 = P + 2 * end;
        for (int k = 0; k < 2; ++k) {
          pole[1][k] = (p0[k] * 2.0 + p1[k]) / 3.0;
          pole[2][k] = (p0[k] + p1[k] * 2.0) / 3.0;
          pole[3][k] = p1[k];
        }
        break;
      }
      case 3: {
        const double* p1 = P + 2 * first;
        const double* p2 = P + 2 * end;
        for (int k = 0; k < 2; ++k) {
          pole[1][k] = p0[k] + (p1[k] - p0[k]) * (2.0 / 3.0);
          pole[2][k] = p1[k] + (p2[k] - p1[k]) * (1.0 / 3.0);
          pole[3][k] = p2[k];
        }
        break;
      }
      case 4:
        for (int j = 1; j < 4; ++j) {
          pole[j][0] = P[2 * (first + j - 1)];
          pole[j][1] = P[2 * (first + j - 1) + 1];
        }
        break;
      default:
        return false;
    }
    double ax = 1e30, ay = 1e30, bx = -1e30, by = -1e30;
    for (const auto& q : pole) {
      ax = ax < q[0] ? ax : q[0];
      ay = ay < q[1] ? ay : q[1];
      bx = bx > q[0] ? bx : q[0];
      by = by > q[1] ? by : q[1];
    }
    lox = lox < ax ? lox : ax;
    loy = loy < ay ? loy : ay;
    hix = hix > bx ? hix : bx;
    hiy = hiy > by ? hiy : by;
    ++spans;
    start = end;
    first = end + 1;
  }
  if (spans == 0) return false;
  SetCurveTolerance(1e-5);
  m_box.SetMin(CVect3D(lox, loy, 0.0));
  m_box.SetMax(CVect3D(hix, hiy, 0.0));
  return true;
}

}  // namespace

int GlyphTurningSense(const CGlyphTransform& t, double minEdge, double extent) {
  const double a = t.a, b = t.b, d = t.d, e = t.e;
  const double det = a * e - b * d;
  const double frob = a * a + b * b + d * d + e * e;
  if (!std::isfinite(det) || !std::isfinite(frob) || det == 0.0 || !std::isfinite(t.c) || !std::isfinite(t.f))
    return 0;
  // The singular values of the linear part.
  const double gap = std::sqrt(std::max(0.0, frob * frob - 4.0 * det * det));
  const double largest = std::sqrt((frob + gap) / 2.0);
  const double smallest = std::fabs(det) / largest;
  // A strong stretch brings a sharp turn close to a reversal.
  if (!(largest <= 1e3 * smallest)) return 0;
  // The placed edges must stay long against the rounding of the placed coordinates.
  const double reach = std::max(std::fabs(t.c), std::fabs(t.f)) + largest * extent;
  if (!(smallest * minEdge >= 1e-6 * reach)) return 0;
  return det > 0.0 ? 1 : -1;
}

void GlyphAppendContour(CCourbe* curve, const GlyphShapeContour& shape, const CGlyphTransform& t, int sense) {
  if (!curve) return;
  KeptContours& kept = t_kept;
  CGlyphContour* c;
  if (kept.contours.empty()) {
    c = new CGlyphContour;
  } else {
    c = kept.contours.back();
    kept.contours.pop_back();
  }
  c->Place(shape, t, sense, kept.points);
  curve->AddChild(c);
}

void GlyphEmptyCurve(CCourbe* curve) {
  if (!curve) return;
  KeptContours& kept = t_kept;
  while (curve->GetChildCount() > 0) {
    CObDrafta* child = curve->GetChild(0);
    curve->RemoveChild(0);
    if (child && typeid(*child) == typeid(CGlyphContour) && kept.contours.size() < kKeptContours) {
      auto* c = static_cast<CGlyphContour*>(child);
      c->DropPoints(kPointsPerKeptContour, kept.points);
      kept.contours.push_back(c);
    } else {
      delete child;
    }
  }
}

void GlyphFreeKeptContours() { t_kept.Free(); }
