// Shared helpers of the NURBS library's sources (not part of its interface).
#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "nu/nu.h"
#include "nurbs/nubasis.h"

namespace nu {
// Zeroed memory on the stack, freed when the stack closes; null on failure.
void* StackAlloc(stacks* S, std::size_t bytes);
// True when the record is a complete, well-formed curve / surface (degree, counts and knots
// consistent, knots non-decreasing and spanning a range).
bool CurveOk(const curve* C);
bool SurfaceOk(const surface* S);
inline bool Finite(std::initializer_list<double> v) {
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return true;
}

// Solves A·X = B in place (A n×n, B n×k, row-major; X replaces B); false when singular.
bool Solve(std::vector<double>& A, std::vector<double>& B, long n, long k);
// The knot span of t among control points 0..n of degree p, and the p + 1 basis functions that
// do not vanish there.
long FindSpan(long n, int p, double t, const double* U);
inline void BasisFuns(long span, double t, int p, const double* U, double* N) { NuBasisFunctions(span, t, p, U, N); }
// Parameters of count points of dim coordinates by chord length over [0, 1].
std::vector<double> ChordParameters(const double* Q, long count, int dim);
// Clamped knots of control points 0..n of degree p for a fit at the parameters t: averaged
// parameters when there are as many control points as points, else spread over the points.
std::vector<double> FitKnots(const std::vector<double>& t, long n, int p);
// Control points 0..n (dim coordinates each, into P) of the curve through the count points at
// parameters t when n + 1 = count, else of the least-squares fit; fixEnds keeps the first and
// last control points on the first and last points.
bool FitControlPoints(const double* Q, long count, int dim, const std::vector<double>& t, long n, int p,
                      const std::vector<double>& U, bool fixEnds, std::vector<double>& P);
}  // namespace nu
