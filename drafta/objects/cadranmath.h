// Point arithmetic of the dial generation (cadrangen_*.cpp only).
#pragma once

#include <cmath>

#include "geomclasses/vect.h"
#include "objects/cadrangen.h"

inline CadranPoint operator+(const CadranPoint& a, const CadranPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline CadranPoint operator-(const CadranPoint& a, const CadranPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline CadranPoint operator-(const CadranPoint& a) { return {-a.x, -a.y, -a.z}; }
inline CadranPoint operator*(const CadranPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double CadranLength(const CadranPoint& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// The vector divided by its length; false (out unchanged) for a zero or non-finite length.
inline bool CadranUnit(const CadranPoint& a, CadranPoint& out) {
  const double n = CadranLength(a);
  if (!(n > 0.0) || !std::isfinite(n)) return false;
  out = a * (1.0 / n);
  return true;
}
inline CVect3D CadranVect(const CadranPoint& a) { return CVect3D(a.x, a.y, a.z); }
inline CadranPoint CadranFrom(const CVect3D& v) { return {v.x, v.y, v.z}; }
