// Chebyshev expansion of a function and Clenshaw-Curtis integration, both on nested
// Chebyshev-Lobatto points doubled until a relative accuracy is met or the caller's array is
// full. A negative err means the accuracy was not met; the result is then the last estimate.
#pragma once

#include <cstdint>

// A function to approximate or integrate: value at x, with the caller's opaque data.
typedef double (*GxFunction)(double x, void* data);

// Fills c[0 .. lenc] (lenc >= 8): c[0] = lenc + 0.5, c[1] = degree n + 0.5, c[2] = (a + b)/2,
// c[3] = 2/(b - a) (0 when a = b), and c[lenc - k] the coefficient of T_k for k = 0 .. n, in
// t = (c[2] - x) c[3]. err: the absolute accuracy aimed at, or minus the last error estimate.
void GxChebExp(GxFunction f, void* data, double a, double b, double eps, int32_t lenc, double* c, double& err);
// Evaluates an expansion made by GxChebExp at x (not checked against [a, b]).
double GxChebEval(double x, const double* c);

// Builds the quadrature weight table of lenw doubles (lenw >= 15).
void GxIntccIni(int32_t lenw, double* w);
// Integral of f over [a, b] with a table built by GxIntccIni(lenw, w); the table's bottom is used
// as the store of function values. err: |b - a| eps E when converged, else minus |b - a| times
// the last error estimate.
double GxIntcc(GxFunction f, void* data, double a, double b, double eps, int32_t lenw, double* w, double& err);
// GxIntccIni and GxIntcc on a table of its own.
double GxIntegrate(GxFunction f, void* data, double a, double b, double eps, int32_t lenw, double& err);
