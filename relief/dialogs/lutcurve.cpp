/*
 * Builds the lookup tables of a transfer curve given by three control points, and keeps those
 * points in order while they are edited. Both table builders first lay down flat parts, then add
 * either a straight ramp between the outer points or the curve, which is sampled with
 * LutCurvePoint and joined sample to sample by LutFillSpan. The curve filling counts on x not
 * decreasing from P0 to P2, the order LutConstrainPoint keeps, because each sample then lies at or
 * to the right of the one before.
 */
#include "relief/dialogs/lutcurve.h"

#include <cmath>

namespace {

// Entries ceil(x0) .. floor(x1) of the table, clamped to 0 .. last, linear from y0 at x0 to y1
// at x1; a step of no width writes its end value.
template <class T>
void LutFillSpan(T* table, int last, double x0, double y0, double x1, double y1) {
  // Rounding inward keeps a span to the entries it covers: 2.3 to 4.6 writes entries 3 and 4,
  // while 2.3 to 2.8 holds no whole index and writes nothing.
  int j = static_cast<int>(std::ceil(x0));
  int end = static_cast<int>(std::floor(x1));
  if (j < 0) j = 0;
  if (end > last) end = last;
  const double span = x1 - x0;
  for (; j <= end; ++j) {
    const double w = span > 0.0 ? (j - x0) / span : 1.0;
    table[j] = static_cast<T>((1.0 - w) * y0 + w * y1);
  }
}

}  // namespace

GxVector2 LutCurvePoint(const GxVector2& p0, const GxVector2& p1, const GxVector2& p2, double t) {
  const GxVector2 a = p0 * (1.0 - t) + p1 * t;
  const GxVector2 b = p1 * (1.0 - t) + p2 * t;
  return a * (1.0 - t) + b * t;
}

void LutConstrainPoint(GxVector2 points[3], int i, bool linear, double inLow, double inHigh, double bottom,
                       double top) {
  GxVector2& p = points[i];
  if (p[0] < inLow) p[0] = inLow;
  if (p[0] > inHigh) p[0] = inHigh;
  if (p[1] < bottom) p[1] = bottom;
  if (p[1] > top) p[1] = top;
  if (i < 2) {
    const GxVector2& next = linear ? points[2] : points[i + 1];
    if (p[0] > next[0]) p[0] = next[0];
  }
  if (i > 0) {
    const GxVector2& prev = linear ? points[0] : points[i - 1];
    if (p[0] < prev[0]) p[0] = prev[0];
  }
  // P1 takes no part in the line but is moved along when an end passes it: with P1.x = 3, dragging
  // P0 to 5 sets P1.x to 5, so the three x are still in order for the curve.
  if (linear) {
    if (points[1][0] > points[2][0]) points[1][0] = points[2][0];
    if (points[1][0] < points[0][0]) points[1][0] = points[0][0];
  }
}

double* LutDepthTable(const GxVector2 points[3], bool linear, double inMin, double inMax, double bottom, double top) {
  const int n = kLutDepthSteps;
  double* table = new double[n + 10];
  for (int j = 0; j < n; ++j) table[j] = inMin;
  const double range = inMax - inMin;
  // Truncates to an entry within 0 .. n. The input maximum gives n - 1 = 99,999, and the loop that
  // writes top carries on through entry n.
  auto index = [&](double x) {
    const double g = (x - inMin) * (n - 1) / range;
    return g <= 0.0 ? 0 : (g >= n ? n : static_cast<int>(g));
  };
  const int h = index(points[0][0]);
  const int k = index(points[2][0]);
  for (int j = 0; j <= h; ++j) table[j] = bottom;
  for (int j = k; j <= n; ++j) table[j] = top;
  if (linear) {
    for (int m = h; m <= k; ++m) {
      const double o = k > h ? static_cast<double>(m - h) / (k - h) : 1.0;
      table[m] = (1.0 - o) * bottom + o * top;
    }
    return table;
  }
  double xPrev = 0.0, yPrev = 0.0;
  for (int e = 0; e <= 20000; ++e) {
    const GxVector2 q = LutCurvePoint(points[0], points[1], points[2], e / 20000.0);
    const double x = (q[0] - inMin) * n / range;
    // The samples lie about five entries apart on average, so the span between two of them is
    // filled and not just the sampled entries.
    if (e > 0) LutFillSpan(table, n, xPrev, yPrev, x, q[1]);
    xPrev = x;
    yPrev = q[1];
  }
  return table;
}

float* LutGreyTable(const GxVector2 points[3], bool linear, double bottom, double top) {
  float* table = new float[265];
  for (int d = 0; d < 256; ++d) table[d] = static_cast<float>(bottom);
  const double x0 = points[0][0], x2 = points[2][0];
  if (linear) {
    for (int d = 0; d <= 255 && d <= x0; ++d) table[d] = static_cast<float>(bottom);
    // One level for both ends has no slope in between.
    if (x2 - x0 > 0.0)
      for (int d = static_cast<int>(x0); d <= 255 && d <= x2; ++d) {
        const double g = (d - x0) / (x2 - x0);
        table[d] = static_cast<float>((1.0 - g) * bottom + g * top);
      }
    for (int d = static_cast<int>(x2) < 0 ? 0 : static_cast<int>(x2); d <= 255; ++d)
      table[d] = static_cast<float>(top);
    return table;
  }
  double xPrev = 0.0, yPrev = 0.0;
  for (int p = 0; p < 2000; ++p) {
    const GxVector2 q = LutCurvePoint(points[0], points[1], points[2], p / 2000.0);
    if (p == 0)
      LutFillSpan(table, 255, 0.0, q[1], std::floor(q[0]), q[1]);
    else
      LutFillSpan(table, 255, xPrev, yPrev, q[0], q[1]);
    // The last sample, at t = 0.9995, is carried level to entry 255, so the greys to its right do
    // not keep the initial bottom.
    if (p == 1999) LutFillSpan(table, 255, std::ceil(q[0]), q[1], 255.0, q[1]);
    xPrev = q[0];
    yPrev = q[1];
  }
  return table;
}
