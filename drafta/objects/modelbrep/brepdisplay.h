// Helpers of the B-rep objects' display curves (CObBrep::BuildDisplayCurves and its cache): the
// display form of a kernel curve and the row-vector transform of its poles.
#pragma once

#include <vector>

#include "geomclasses/vect.h"
#include "nm/iwtypes.h"

class GxMatrix4x4;
class GxVector4;
class IwBSplineCurve;

// The row vector v times the matrix M: component j = v0 M[0][j] + v1 M[1][j] + v2 M[2][j] +
// v3 M[3][j]. A pole (x, y, z, w) maps to (x, y, z, w) M, the translation in M's last row.
GxVector4 RowVectorTimesMatrix(const GxVector4& v, const GxMatrix4x4& m);

// A curve as the view takes it: degree, knots (poles + degree + 1, each distinct value repeated
// by its multiplicity) and poles in weighted form (w x, w y, w z, w), w = 1 without weights.
struct BrepDisplayForm {
  int degree = 0;
  std::vector<double> knots;
  std::vector<CVect4D> poles;
};

// The part of the curve over [lo, hi] (clamped to the curve's own interval) in display form.
// IW_SUCCESS, or the kernel's status of the step that failed: a null curve or an interval that
// leaves nothing gives IW_ERR_INVALID_ARGUMENT, a curve without poles IW_ERR_DEGENERATE, knots
// whose multiplicities do not add up to poles + degree + 1 or weights not one per pole
// IW_ERR_INVALID_ARGUMENT. out is filled only on success.
IwStatus BrepCurveDisplayForm(const IwBSplineCurve* curve, double lo, double hi, BrepDisplayForm& out);
