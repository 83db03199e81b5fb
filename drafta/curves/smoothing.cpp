// Curve smoothing through the smoothing library: the points a contour hands over.
#include "curves/contour.h"

int CContour::GetSmoothingPoints(double* xy, int count) const {
  const int n = m_points.GetSize();
  if (!xy || count < 0 || count > GetNbPoints()) return 0;
  // Cartesian positions: the library smooths plain (x, y) points, so a rational point (an arc's
  // off-curve point) goes over at its place, not at its stored x·w, y·w.
  auto put = [&](int k, const CPtCtr4D* p) {
    xy[2 * k] = p->x / p->w;
    xy[2 * k + 1] = p->y / p->w;
  };
  int k = 0;
  if (IsClosed() && n > 0 && k < count) put(k++, m_points[n - 1]);
  for (int i = 0; i < n && k < count; ++i) put(k++, m_points[i]);
  return 1;
}
