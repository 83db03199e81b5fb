// Boxes: CBoite2D (planar curve algorithms and searches), CBoite3D (box of the point lists) and
// CCube3D (the bounding box that every drawing object reports and containers grow).
//
// CCube3D's empty state is lower (1e101, 1e101, 1e101), upper (-1e101, -1e101, -1e101), so that
// a union with any box yields that box; the infinite state is the reverse. A flat box counts as
// empty.
#pragma once

#include "geomclasses/vect.h"

class CBoite2D : public CObject {
  DECLARE_SERIAL(CBoite2D)

 public:
  CBoite2D() = default;
  CBoite2D(const CBoite2D& o) : CObject(), m_min(o.m_min), m_max(o.m_max) {}
  CBoite2D& operator=(const CBoite2D& o) {
    m_min = o.m_min;
    m_max = o.m_max;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  // The square of half-side r around the centre.
  void SetAround(const CVect2D& centre, double r) {
    m_min = CVect2D(centre.x - r, centre.y - r);
    m_max = CVect2D(centre.x + r, centre.y + r);
  }
  void Set(const CVect2D& p, const CVect2D& q) {
    m_min = Min2D(p, q);
    m_max = Max2D(p, q);
  }
  void Inflate(const CVect2D& v) {
    m_min -= v;
    m_max += v;
  }
  // Bounds included.
  bool Contains(const CVect2D& p) const {
    return m_min.x <= p.x && p.x <= m_max.x && m_min.y <= p.y && p.y <= m_max.y;
  }
  const CVect2D& GetMin() const { return m_min; }
  const CVect2D& GetMax() const { return m_max; }

 private:
  CVect2D m_min;
  CVect2D m_max;
};

class CBoite3D : public CObject {
  DECLARE_SERIAL(CBoite3D)

 public:
  CBoite3D() = default;
  CBoite3D(const CBoite3D& o) : CObject(), m_min(o.m_min), m_max(o.m_max) {}
  CBoite3D& operator=(const CBoite3D& o) {
    m_min = o.m_min;
    m_max = o.m_max;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  // max(lower.x, b.lower.x) <= min(upper.x, b.upper.x), and the same on y: touching overlaps.
  bool OverlapsXY(const CBoite2D& b) const;

  // The corners, filled by the point lists.
  CVect3D m_min;
  CVect3D m_max;
};

class CCube3D : public CObject {
  DECLARE_SERIAL(CCube3D)

 public:
  CCube3D() = default;
  // Per axis lower = min, upper = max of the two values.
  CCube3D(double x1, double y1, double z1, double x2, double y2, double z2) { Set(x1, y1, z1, x2, y2, z2); }
  CCube3D(const CVect3D& p, const CVect3D& q) : m_min(Min3D(p, q)), m_max(Max3D(p, q)) {}
  CCube3D(const CCube3D& o) : CObject(), m_min(o.m_min), m_max(o.m_max) {}
  CCube3D& operator=(const CCube3D& o) {
    m_min = o.m_min;
    m_max = o.m_max;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  void Set(double x1, double y1, double z1, double x2, double y2, double z2);
  void Set(const CVect3D& p, const CVect3D& q) {
    m_min = Min3D(p, q);
    m_max = Max3D(p, q);
  }
  // One corner alone; the corners are not reordered.
  void SetMin(const CVect3D& p) { m_min = p; }
  void SetMax(const CVect3D& p) { m_max = p; }
  const CVect3D& GetMin() const { return m_min; }
  const CVect3D& GetMax() const { return m_max; }
  void SetZero() { m_min = m_max = CVect3D(); }
  void SetEmpty() {
    m_min.SetUndefined();
    m_max.SetMinusUndefined();
  }
  void SetInfinite() {
    m_min.SetMinusUndefined();
    m_max.SetUndefined();
  }

  bool operator==(const CCube3D& o) const { return m_min == o.m_min && m_max == o.m_max; }
  bool operator!=(const CCube3D& o) const { return !(*this == o); }

  // lower <= P <= upper on all three axes.
  bool Contains(const CVect3D& p) const {
    return m_min.x <= p.x && p.x <= m_max.x && m_min.y <= p.y && p.y <= m_max.y && m_min.z <= p.z &&
           p.z <= m_max.z;
  }
  // This box becomes the union (intersection) of a and b; returns IsEmpty of the result.
  bool Union(const CCube3D& a, const CCube3D& b);
  bool Intersection(const CCube3D& a, const CCube3D& b);
  // True unless upper - lower is strictly positive on all three axes.
  bool IsEmpty() const {
    return !(m_max.x - m_min.x > 0.0 && m_max.y - m_min.y > 0.0 && m_max.z - m_min.z > 0.0);
  }
  bool IsEmptyXY() const { return !(m_max.x - m_min.x > 0.0 && m_max.y - m_min.y > 0.0); }
  bool IsFlatZ() const { return m_max.z - m_min.z == 0.0; }

 private:
  CVect3D m_min;
  CVect3D m_max;
};
