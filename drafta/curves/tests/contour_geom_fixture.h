// Small builders of contours for the contour geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "curves/contour.h"

namespace cgeom_test {

constexpr double kPi = 3.14159265358979323846;
constexpr int kOn = 13;   // on-curve, as the curve builders make them
constexpr int kOff = 12;  // off-curve

// A point given by its cartesian position and weight.
struct Pt {
  double x, y, z, w;
  int flags;
};
inline Pt On(double x, double y, double z = 0) { return {x, y, z, 1.0, kOn}; }
inline Pt Off(double x, double y, double z = 0, double w = 1.0) { return {x, y, z, w, kOff}; }

inline void Fill(CContour& c, std::initializer_list<Pt> points, bool close = false) {
  for (const Pt& p : points) c.AddPoint(CVect4D(p.x * p.w, p.y * p.w, p.z * p.w, p.w), p.flags);
  if (close) c.ClosePath();
}

// A quarter of the circle of radius r about the origin, from (r, 0) to (0, r): one rational
// quadratic segment.
inline void QuarterCircle(CContour& c, double r) {
  Fill(c, {On(r, 0), Off(r, r, 0, std::cos(kPi / 4)), On(0, r)});
}

inline CVect3D Cartesian(const CVect4D& p) { return p.GetPoint3D(); }

inline void ExpectPoint(const CVect3D& a, double x, double y, double z, double tol) {
  EXPECT_NEAR(a.x, x, tol);
  EXPECT_NEAR(a.y, y, tol);
  EXPECT_NEAR(a.z, z, tol);
}

// Cartesian positions and flags of the elements, in array order.
inline std::vector<Pt> Elements(const CContour& c) {
  std::vector<Pt> out;
  const CPtCtrArray& a = c.GetPointArray();
  for (int i = 0; i < a.GetSize(); ++i) {
    const CPtCtr4D* p = a.GetAt(i);
    const CVect3D q = p->GetPoint3D();
    out.push_back({q.x, q.y, q.z, p->w, p->GetFlags()});
  }
  return out;
}

}  // namespace cgeom_test
