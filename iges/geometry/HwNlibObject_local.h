// Helpers shared by the sources of the geometry objects (HwNlibObject*.cpp): typed copies, small
// vector algebra on NURBS points, angles, pending transforms, re-knotting and the finishing of a
// converted curve.
#pragma once

#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kUnit = "HwNlibObject";
constexpr double kTwoPi = 6.283185307179586;

// The copy of an object handed out as the base class, made by its own typed MakeCopy.
template <class C>
long MakeObjectCopy(const C& source, HwNlibObject*& copy) {
  C* c = nullptr;
  long status = source.MakeCopy(c);
  copy = c;
  return status;
}

// A new object of class T made complete by fill, or nothing: a partly built object is deleted.
template <class T, class B, class F>
long MakeFilled(B*& copy, F fill) {
  T* c = new (std::nothrow) T;
  if (!c) return HwFail(kHwOutOfMemory, kUnit);
  long status = fill(*c);
  if (status != kHwOk) {
    delete c;
    return HwFail(status, kUnit);
  }
  copy = c;
  return kHwOk;
}

inline double Dot(const Nu::point& a, const Nu::point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const Nu::point& a) { return std::sqrt(Dot(a, a)); }
inline double Distance(const Nu::point& a, const Nu::point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Nu::point Cross(const Nu::point& a, const Nu::point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays as it is: the perpendicularity checks that follow refuse it where it matters.
inline void Normalise(Nu::point& v) {
  const double l = Length(v);
  if (l > 0) {
    v.x /= l;
    v.y /= l;
    v.z /= l;
  }
}

// A direction under a transform: origin and tip mapped as points, the difference normalised;
// its length before normalising scales the lengths measured along it.
inline double TransformDirection(Nu::point& v, const Nu::rmatrix* m) {
  const Nu::point origin{0, 0, 0};
  Nu::point o, tip;
  A_trapoi(&origin, m, &o);
  A_trapoi(&v, m, &tip);
  v = {tip.x - o.x, tip.y - o.y, tip.z - o.z};
  const double scale = Length(v);
  Normalise(v);
  return scale;
}

// Start below zero moves up by full turns; the end then lies above the start by at most a turn
// (equal angles: a full turn).
// Angles many turns away are first brought near by whole turns, so that the stepping ends soon;
// false for angles that are not numbers.
inline bool NormaliseAngles(double& start, double& end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return false;
  if (std::fabs(start) > 64 * kTwoPi) start = std::fmod(start, kTwoPi);
  while (start < 0) start += kTwoPi;
  if (start - end > 64 * kTwoPi) end = start - std::fmod(start - end, kTwoPi);
  while (end <= start) end += kTwoPi;
  return true;
}

// The pending transform of a conic, an offset curve or an offset surface.
inline long AccumulatePending(bool& hasPending, Nu::rmatrix& pending, const Nu::rmatrix* matrix) {
  if (!matrix) return HwFail(kHwFailure, kUnit);
  if (!hasPending) {
    pending = *matrix;
    hasPending = true;
    return kHwOk;
  }
  // The later transform acts on what the earlier one made: pending = given x pending.
  M_rmamul(matrix, &pending, &pending);
  return kHwOk;
}

// Degree-1 or degree-0 polynomial curves get knots spaced by the lengths of their legs, so that
// their parameter is arc length.
inline long ReknotByChordLength(Nu::curve* c) {
  long n = 0, m = 0;
  short p = 0;
  Nu::cpoint* Q = nullptr;
  double* k = nullptr;
  U_curbre(c, &n, &Q, &p, &m, &k);
  if (p > 1 || U_iscurr(c) || !Q || !k || m < 1) return HwFail(kHwFailure, kUnit);
  k[0] = k[1] = 0;
  for (long i = 2; i <= n + 1 && i < m; ++i) {
    Nu::point a, b;
    A_euclid(&Q[i - 2], &a);
    A_euclid(&Q[i - 1], &b);
    const double d = Distance(a, b);
    if (d < 1e-6) return HwFail(kHwFailure, kUnit);
    k[i] = k[i - 1] + d;
  }
  k[m] = k[m - 1];
  return kHwOk;
}

// Parameters where a curve turns a corner: knots of full multiplicity (the curve passes through a
// control point there) whose legs on either side differ in direction by more than angle degrees.
inline long TangentBreaks(const Nu::curve* c, double angle, HwStdVector<double>& breaks) {
  const long n = c->pol->n;
  const short p = c->p;
  const double* U = c->knt->U;
  const double limit = std::cos(angle / 57.29577951308232);
  for (long i = p + 1; i <= n;) {
    long j = i;
    while (j + 1 <= n && U[j + 1] == U[i]) ++j;
    const long mult = j - i + 1;
    if (mult >= p) {
      // The curve passes through the control point before the knot's first index.
      const long k = i - 1;
      Nu::point a, b, d;
      A_euclid(&c->pol->Pw[k - 1], &a);
      A_euclid(&c->pol->Pw[k], &b);
      A_euclid(&c->pol->Pw[k + 1], &d);
      Nu::point u{b.x - a.x, b.y - a.y, b.z - a.z}, v{d.x - b.x, d.y - b.y, d.z - b.z};
      const double lu = Length(u), lv = Length(v);
      if (lu > 0 && lv > 0 && Dot(u, v) / (lu * lv) < limit) {
        breaks.push_back(U[i]);
        HW_TRY(kUnit, breaks.IsOkay());
      }
    }
    i = j + 1;
  }
  return kHwOk;
}

// The NURBS of a conic or an offset curve: turned round when the object is reversed, then moved
// by the transform that was waiting for it.
inline long Finish(Nu::curve* c, bool reversed, bool hasPending, const Nu::rmatrix& pending, Nu::stacks* stack,
                   Nu::curve*& nurbs) {
  if (reversed && N_currev(c, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  if (hasPending && N_curtra(c, &pending) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = c;
  return kHwOk;
}

template <class T>
long CopyCurve(const HwNlibCurve* source, T*& copy) {
  HwNlibCurve* c = nullptr;
  long status = source->MakeCopy(c);
  copy = c;
  return status;
}

}  // namespace
