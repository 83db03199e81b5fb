/*
 * Turns a kernel curve into the degree, flat knot vector and weighted poles that the view draws,
 * and transforms such poles by a matrix. The curve is trimmed if needed, read in canonical form,
 * checked for consistency and then written to the output. The checks come before the first write,
 * so a failed call leaves the output as it was.
 */
#include "objects/modelbrep/brepdisplay.h"

#include <memory>

#include "gx/gx.h"
#include "nm/iwbspline.h"

GxVector4 RowVectorTimesMatrix(const GxVector4& v, const GxMatrix4x4& m) {
  GxVector4 r;
  for (int j = 0; j < 4; ++j) r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
  return r;
}

IwStatus BrepCurveDisplayForm(const IwBSplineCurve* curve, double lo, double hi, BrepDisplayForm& out) {
  if (!curve || !curve->IsValid()) return IW_ERR_INVALID_ARGUMENT;
  // The curve itself when the interval covers it; else a copy restricted to the interval.
  const IwExtent1d own = curve->GetNaturalInterval();
  std::unique_ptr<IwBSplineCurve> restricted;
  // Trim changes the curve it is called on, so it works on a copy; restricted must live as long as
  // curve points to it.
  if (lo > own.GetMin() || hi < own.GetMax()) {
    restricted = std::make_unique<IwBSplineCurve>(*curve);
    const IwStatus trimmed = restricted->Trim(IwExtent1d(lo, hi));
    if (trimmed != IW_SUCCESS) return trimmed;
    curve = restricted.get();
  }
  long dimension = 0, degree = 0;
  int form = 0, knotType = 0;
  IwTA<IwPoint3d> points;
  IwTA<unsigned long> multiplicities;
  IwTA<double> values, weights;
  const IwStatus status =
      curve->GetCanonical(dimension, degree, points, form, multiplicities, values, knotType, weights);
  if (status != IW_SUCCESS) return status;
  const unsigned n = points.GetSize();
  if (n == 0) return IW_ERR_DEGENERATE;
  unsigned long knotCount = 0;
  for (unsigned i = 0; i < multiplicities.GetSize(); ++i) knotCount += multiplicities[i];
  const bool rational = weights.GetSize() > 0;
  // A cubic with 4 poles needs 8 knots, for instance the values 0 and 1 with multiplicity 4 each.
  if (degree < 1 || knotCount != n + static_cast<unsigned long>(degree) + 1 || values.GetSize() != multiplicities.GetSize() ||
      (rational && weights.GetSize() != n))
    return IW_ERR_INVALID_ARGUMENT;
  out.degree = static_cast<int>(degree);
  out.poles.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    const double w = rational ? weights[i] : 1.0;
    out.poles[i] = CVect4D(w * points[i].x(), w * points[i].y(), w * points[i].z(), w);
  }
  out.knots.clear();
  out.knots.reserve(knotCount);
  // Expands the multiplicities: values 0, 1 with 4, 4 become 0, 0, 0, 0, 1, 1, 1, 1.
  for (unsigned i = 0; i < values.GetSize(); ++i) out.knots.insert(out.knots.end(), multiplicities[i], values[i]);
  return IW_SUCCESS;
}
