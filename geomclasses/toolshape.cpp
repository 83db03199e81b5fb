/*
 * Turns a tool's profile into a height grid centred on its axis. BuildToolStamp passes the shape's
 * values with tip height 0 to BuildToolStampFromValues, which first reduces each kind of tool to a
 * few zone limits and then picks a height per cell from its distance to the axis.
 */
#include "geomclasses/toolshape.h"

#include <cmath>

#include "relief/zmstamp.h"

void BuildToolStamp(ZmStamp& stamp, const TToolShape& shape, double stepX, double stepY) {
  BuildToolStampFromValues(stamp, shape.m_radius, shape.m_flatRadius, shape.m_halfAngle, shape.m_cornerRadius, 0.0,
                           stepX, stepY);
}

void BuildToolStampFromValues(ZmStamp& stamp, double R, double flatRadius, double halfAngle, double cornerRadius,
                              double tip, double stepX, double stepY) {
  const double r = std::fabs(cornerRadius);
  // Profile zones: flat bottom up to w, rounded part up to u, then the flank of slope 1 / t.
  double t = static_cast<double>(1e30f);
  double u = R, w = R, s = 0.0, rc = r;
  bool cone = false;
  if (halfAngle < 1.570796326795 && std::tan(halfAngle) > 0.0) {
    cone = true;
    t = std::tan(halfAngle);
    u = w = flatRadius;
  }
  if (r != 0.0) {
    if (cone) {
      // The arc meets the flank at its tangent point: with flatRadius 0, r = 2 and a 30 degree
      // half angle, u = 1.732 and s = 1, which is also what the arc formula gives there.
      u = flatRadius + r * std::cos(halfAngle);
      s = r * (1.0 - std::sin(halfAngle));
    } else if (r >= R) {  // ball nose
      s = R;
      rc = R;
      w = 0.0;
    } else {  // bull nose
      s = r;
      w = R - r;
    }
  }

  // R = 3 and step 1 give 9 columns, offsets -4 to 4, so the outermost cells lie beyond R.
  const int columns = 2 * static_cast<int>(std::trunc(R / stepX)) + 3;
  const int rows = 2 * static_cast<int>(std::trunc(R / stepY)) + 3;
  ZmStamp grid;
  grid.Init(columns, rows, columns * stepX, rows * stepY);
  const int ci = columns / 2, cj = rows / 2;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const double dx = (i - ci) * stepX, dy = (j - cj) * stepY;
      const double L = std::sqrt(dx * dx + dy * dy);
      double v;
      if (L <= w)
        v = tip;
      else if (L <= u)
        v = tip + rc - std::sqrt(std::fabs(rc * rc - (L - w) * (L - w)));
      else if (L > R)
        v = 1e30;
      else
        v = tip + (L - u) / t + s;
      grid.SetZ(i, j, static_cast<float>(v));
    }
  }
  grid.UpdateZRange();
  stamp = grid;
}
