// Closed-form roots of polynomials of degree 2, 3 and 4 and the linear system x . A = b.
#pragma once

#include "gxmatrixnxm.h"

// Real roots of c[2] x^2 + c[1] x + c[0] (c[2] != 0) into s; returns their number (0 to 2).
int GxSolveQuadric(const double c[3], double s[2]);
// Distinct real roots of c[3] x^3 + ... + c[0] into s; returns their number (1 to 3).
int GxSolveCubic(const double c[4], double s[3]);
// Real roots of c[4] x^4 + ... + c[0] into s; returns their number (0 to 4).
int GxSolveQuartic(const double c[5], double s[4]);

// Augmented system of n + 1 rows and n columns: column j is equation j, with the coefficients in
// rows 0 .. n-1 and the right-hand side in row n. False when a pivot is zero.
bool GaussRoot(const GxMatrixNxM& m, GxVectorN& x);
// x . a = b for a square a.
bool GaussRoot(const GxMatrixNxM& a, const GxVectorN& b, GxVectorN& x);
