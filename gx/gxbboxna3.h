// Oriented bounding box in space: three axes and, along each, the interval [lo, hi] of a . p over
// the enclosed points (measured from the origin). Built from a point cloud with axes from the
// eigenvectors of its second moments.
#pragma once

#include "gx.h"

class GxBBoxNa3 {
 public:
  GxBBoxNa3() = default;  // fields unset
  // n >= 1 points.
  GxBBoxNa3(int n, const GxVector3* points);

  GxVector3& GetAxe(int i) { return m_axes[i]; }
  double GetMin(int i) const { return m_min[i]; }
  double GetMax(int i) const { return m_max[i]; }
  double Width(int i) const { return m_max[i] - m_min[i]; }
  double WidthMax() const;

  // Six face planes (point, outward normal): entries 2k and 2k + 1 are the low and high faces of axis k.
  void CalcPlanes(GxVector3* points, GxVector3* normals) const;
  // Eight corners: 0-3 around the low face of axis 2, 4-7 around its high face.
  void CalcCorners(GxVector3* corners) const;
  GxBBox3 GetBBox3() const;
  // True when a face plane of either box has the whole other box at least dGxZero outside.
  bool AreDisjoint(const GxBBoxNa3& other) const;

 private:
  GxVector3 m_axes[3];
  double m_min[3];
  double m_max[3];
};
