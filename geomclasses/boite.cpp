/*
 * Reads and writes boxes as lower corner then upper corner, an order stored data depends on, and
 * combines boxes by per-axis minimum and maximum.
 */
#include "geomclasses/boite.h"

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CBoite2D, CObject, 1)
IMPLEMENT_SERIAL(CBoite3D, CObject, 1)
IMPLEMENT_SERIAL(CCube3D, CObject, 1)

void CBoite2D::Serialize(CArchive& ar) {
  m_min.Serialize(ar);
  m_max.Serialize(ar);
}

void CBoite3D::Serialize(CArchive& ar) {
  m_min.Serialize(ar);
  m_max.Serialize(ar);
}

bool CBoite3D::OverlapsXY(const CBoite2D& b) const {
  const CVect2D& lo = b.GetMin();
  const CVect2D& hi = b.GetMax();
  const double x0 = m_min.x > lo.x ? m_min.x : lo.x;
  const double x1 = m_max.x < hi.x ? m_max.x : hi.x;
  const double y0 = m_min.y > lo.y ? m_min.y : lo.y;
  const double y1 = m_max.y < hi.y ? m_max.y : hi.y;
  // Ranges 0 to 5 and 5 to 9 give x0 = x1 = 5, which still overlaps.
  return x0 <= x1 && y0 <= y1;
}

void CCube3D::Serialize(CArchive& ar) {
  m_min.Serialize(ar);
  m_max.Serialize(ar);
}

void CCube3D::Set(double x1, double y1, double z1, double x2, double y2, double z2) {
  m_min = CVect3D(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, z1 < z2 ? z1 : z2);
  m_max = CVect3D(x1 > x2 ? x1 : x2, y1 > y2 ? y1 : y2, z1 > z2 ? z1 : z2);
}

bool CCube3D::Union(const CCube3D& a, const CCube3D& b) {
  // Both corners are computed before either is stored, since a or b may be this box.
  const CVect3D lo = Min3D(a.m_min, b.m_min);
  const CVect3D hi = Max3D(a.m_max, b.m_max);
  m_min = lo;
  m_max = hi;
  return IsEmpty();
}

bool CCube3D::Intersection(const CCube3D& a, const CCube3D& b) {
  const CVect3D lo = Max3D(a.m_min, b.m_min);
  const CVect3D hi = Min3D(a.m_max, b.m_max);
  m_min = lo;
  m_max = hi;
  // Disjoint ranges 0 to 2 and 5 to 6 leave lower 5 above upper 2, reported as empty.
  return IsEmpty();
}
