// Shared helpers of the ray tracer's tests: an independent ray-sphere solution and the Phong
// terms of a white default material, so that rendered pixels are checked against values the
// tests compute themselves.
#pragma once

#include <cmath>

#include "gx/gx.h"

// Nearest t > 0 of origin + t * dir (dir unit) on the sphere; -1 when missed.
inline double RxTestSphereHit(const GxVector3& o, const GxVector3& d, const GxVector3& c, double r) {
  const GxVector3 oc = o - c;
  const double b = GxDot(oc, d), cc = GxDot(oc, oc) - r * r;
  const double disc = b * b - cc;
  if (disc < 0) return -1;
  const double s = std::sqrt(disc);
  if (-b - s > 0) return -b - s;
  if (-b + s > 0) return -b + s;
  return -1;
}

// Diffuse plus highlight of the default Phong material (white, kd 0.5, ks 0.3, exponent 1) under
// one white light toward `toLight`, seen along `view` (toward the viewer); ambient black.
inline double RxTestDefaultPhong(GxVector3 n, GxVector3 toLight, GxVector3 view) {
  n.Normalize();
  toLight.Normalize();
  view.Normalize();
  const double d = std::max(0.0, GxDot(n, toLight));
  GxVector3 h = toLight + view;
  h.Normalize();
  const double s = std::max(0.0, GxDot(n, h));
  return 0.5 * d + 0.3 * s;
}
