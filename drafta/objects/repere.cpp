/*
 * Keeps a construction guide as a kind, one value and an anchor, and answers where a point falls
 * on it. The value is a coordinate for the three axis kinds and an angle in radians for an
 * inclined line, so code that reads it must look at the kind first. Moving or setting the guide
 * marks its box dirty, and UpdateBox rebuilds the box and clears the mark.
 */
#include "objects/repere.h"

#include <cmath>

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CRepere, CObDraftaFin, VERSIONABLE_SCHEMA | 2)

namespace {
// Below this magnitude a cosine or sine makes a projection along that axis impossible.
constexpr double kProjectionLimit = 1e-12;
}  // namespace

CRepere::CRepere() : m_value(0.0), m_kind(kGuideHorizontal) {}

CRepere::CRepere(const CRepere& other)
    : CObDraftaFin(other), m_value(other.m_value), m_anchor(other.m_anchor), m_kind(other.m_kind) {}

void CRepere::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_value;
    ar << m_kind;
    if (m_kind == kGuideInclined) {
      ar << m_anchor.x;
      ar << m_anchor.y;
    }
  } else {
    ar >> m_value;
    ar >> m_kind;
    // The kind read just before decides whether two more numbers follow, so the reading order must
    // match the writing order.
    if (m_kind == kGuideInclined) {
      ar >> m_anchor.x;
      ar >> m_anchor.y;
    }
  }
}

void CRepere::Translate(double dx, double dy, double dz) {
  SetFlags(1);
  switch (m_kind) {
    case kGuideInclined:
      // Only the anchor moves; the angle in m_value is unchanged by a translation.
      m_anchor += CVect3D(dx, dy, dz);
      break;
    case kGuideHorizontal:
      m_value += dy;
      break;
    case kGuideVertical:
      m_value += dx;
      break;
    case kGuideDepth:
      m_value += dz;
      break;
    default:
      break;
  }
}

void CRepere::UpdateBox() {
  m_box.SetInfinite();
  CVect3D lo = m_box.GetMin();
  CVect3D hi = m_box.GetMax();
  switch (m_kind) {
    case kGuideVertical:
      // A vertical guide at 0.05 gets x from 0.05 to 0.05 and stays unbounded in y and z.
      lo.x = hi.x = m_value;
      break;
    case kGuideHorizontal:
      lo.y = hi.y = m_value;
      break;
    case kGuideDepth:
      lo.z = hi.z = m_value;
      break;
    case kGuideInclined:
      lo.SetUndefined();
      hi.SetMinusUndefined();
      break;
    default:
      break;
  }
  m_box.SetMin(lo);
  m_box.SetMax(hi);
  SetFlags(0);
}

void CRepere::GetGuide(int& kind, double& value, CVect3D& anchor) const {
  kind = m_kind;
  value = m_value;
  anchor = m_anchor;
}

void CRepere::SetGuide(int kind, double value, CVect3D anchor) {
  m_kind = kind;
  m_value = value;
  m_anchor = anchor;
  SetFlags(1);
}

int CRepere::ProjectVertical(const CVect3D& p, CVect3D& out) const {
  if (m_kind == kGuideHorizontal) {
    out = p;
    out.y = m_value;
    return 1;
  }
  if (m_kind == kGuideInclined) {
    const double c = std::cos(m_value);
    // In floating point cos(pi/2) is about 6e-17, not 0, so an exact test would let a vertical
    // line through to the division.
    if (std::fabs(c) < kProjectionLimit) return 0;
    out = p;
    out.y = m_anchor.y + (p.x - m_anchor.x) * std::sin(m_value) / c;
    return 1;
  }
  return 0;
}

int CRepere::ProjectHorizontal(const CVect3D& p, CVect3D& out) const {
  if (m_kind == kGuideVertical) {
    out = p;
    out.x = m_value;
    return 1;
  }
  if (m_kind == kGuideInclined) {
    const double s = std::sin(m_value);
    if (std::fabs(s) < kProjectionLimit) return 0;
    out = p;
    // With the anchor at (1, 0), an angle of pi/4 and p at (5, 3), x becomes 1 + 3 = 4.
    out.x = m_anchor.x + (p.y - m_anchor.y) * std::cos(m_value) / s;
    return 1;
  }
  return 0;
}

int CRepere::ProjectOrthogonal(const CVect3D& p, CVect3D& out) const {
  switch (m_kind) {
    case kGuideHorizontal:
      out = p;
      out.y = m_value;
      return 1;
    case kGuideVertical:
      out = p;
      out.x = m_value;
      return 1;
    case kGuideInclined: {
      CVect3D d(std::cos(m_value), std::sin(m_value), 0.0);
      d.Normalize();
      const CVect3D w = p - m_anchor;
      // The direction has no z part, so the result takes the anchor's z, whereas the other kinds
      // keep that of p.
      out = m_anchor + d * Dot3D(w, d);
      return 1;
    }
    default:
      return 0;
  }
}
