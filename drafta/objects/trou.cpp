/*
 * Stores, exports, scales and rotates a hole given by a marker position, radius and depth, and
 * derives its bounding box from those values.
 */
#include "objects/trou.h"

#include <algorithm>
#include <cmath>

#include "afx/carchive.h"
#include "objects/exportwriter.h"

IMPLEMENT_SERIAL(CTrou, CMarker, 1)

CTrou::CTrou() : m_radius(1.0), m_depth(0.0) {}

CTrou::CTrou(const CTrou& other) : CMarker(other), m_radius(other.m_radius), m_depth(other.m_depth) {}

void CTrou::Serialize(CArchive& ar) {
  CMarker::Serialize(ar);
  if (ar.IsStoring()) {
    // Loading must read radius before depth, the order written here.
    ar << m_radius << m_depth;
  } else {
    ar >> m_radius >> m_depth;
  }
}

void CTrou::CollectColors(CPtrList& colours) { AddColorOnce(colours, static_cast<COLORREF>(m_fillColor)); }

void CTrou::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  writer.Hole(m_x, m_y, m_z, m_radius, m_depth);
}

void CTrou::UpdateBox() {
  const double r = m_radius;
  // Ordering each pair keeps lo from exceeding hi when depth is negative: z 5 with depth -2 spans
  // 5 to 7.
  const CVect3D lo(std::min(m_x - r, m_x + r), std::min(m_y - r, m_y + r), std::min(m_z, m_z - m_depth));
  const CVect3D hi(std::max(m_x - r, m_x + r), std::max(m_y - r, m_y + r), std::max(m_z, m_z - m_depth));
  m_box.SetMin(lo);
  m_box.SetMax(hi);
  SetFlags(0);
}

void CTrou::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  CMarker::ScaleAxes(sx, sy, sz, centre);
  // A mirror (a negative factor) must not turn the radius negative: the hole keeps its size.
  m_radius *= std::min(std::fabs(sx), std::fabs(sy));
  // Unlike the radius, depth keeps the sign: 3 with sz -1 becomes -3, reaching above m_z.
  m_depth *= sz;
}

void CTrou::Rotate(double angle, const CVect3D& centre) {
  SetFlags(1);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Both offsets are taken before m_x is overwritten, because the new y needs the old x.
  const double dx = m_x - centre.x;
  const double dy = m_y - centre.y;
  m_x = centre.x + c * dx - s * dy;
  m_y = centre.y + s * dx + c * dy;
}
