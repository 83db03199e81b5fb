/*
 * Holds a single point and two attribute triples, and moves, stores, exports and drops that point.
 * The methods that change the position call SetFlags(1), and UpdateBox later rebuilds the box from
 * the position and clears the flag, so a new mover has to set it too. Style and colour setters
 * leave the flag alone because the box depends on the position only. Relief heights come through a
 * hook that may not be installed.
 */
#include "objects/marker.h"

#include <cmath>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "curves/contour_deform.h"
#include "geomclasses/mat4x4.h"
#include "objects/obdraftactn.h"
#include "objects/exportwriter.h"

IMPLEMENT_SERIAL(CMarker, CObDraftaFin, 1)

CMarker::CMarker()
    : m_x(0.0),
      m_y(0.0),
      m_z(0.0),
      m_look(0),
      m_lineA(0),
      m_lineB(0),
      m_lineColor(0),
      m_fillA(0),
      m_fillB(4),
      m_fillColor(0) {}

// Clone relies on this constructor, so a new field has to be added here as well as to the default
// constructor and both branches of Serialize.
CMarker::CMarker(const CMarker& other)
    : CObDraftaFin(other),
      m_x(other.m_x),
      m_y(other.m_y),
      m_z(other.m_z),
      m_look(other.m_look),
      m_lineA(other.m_lineA),
      m_lineB(other.m_lineB),
      m_lineColor(other.m_lineColor),
      m_fillA(other.m_fillA),
      m_fillB(other.m_fillB),
      m_fillColor(other.m_fillColor) {}

void CMarker::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  // The two branches have to list the same fields in the same order, since the record carries no
  // field names.
  if (ar.IsStoring()) {
    ar << m_x << m_y << m_z;
    ar << m_look << m_lineA << m_lineB << m_lineColor << m_fillA << m_fillB << m_fillColor;
  } else {
    ar >> m_x >> m_y >> m_z;
    ar >> m_look >> m_lineA >> m_lineB >> m_lineColor >> m_fillA >> m_fillB >> m_fillColor;
  }
}

void CMarker::Translate(double dx, double dy, double dz) {
  SetFlags(1);
  m_x += dx;
  m_y += dy;
  m_z += dz;
}

// The distance from the centre is what gets scaled: with centre x 10 and factor 2, x = 13 becomes
// 16.
void CMarker::Scale(double factor, const CVect3D& centre) {
  SetFlags(1);
  m_x = centre.x + (m_x - centre.x) * factor;
  m_y = centre.y + (m_y - centre.y) * factor;
}

void CMarker::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  SetFlags(1);
  m_x = centre.x + (m_x - centre.x) * sx;
  m_y = centre.y + (m_y - centre.y) * sy;
  m_z = centre.z + (m_z - centre.z) * sz;
}

void CMarker::Rotate(double angle, const CVect3D& centre) {
  SetFlags(1);
  const double k = std::cos(angle);
  const double s = std::sin(angle);
  // The old x and y are kept because the second formula still needs x after m_x has been
  // overwritten. The angle is in radians: a quarter turn (pi/2) about (1, 0) takes (2, 0) to (1,
  // 1).
  const double x = m_x;
  const double y = m_y;
  m_x = k * x - s * y + (centre.x - k * centre.x + s * centre.y);
  m_y = s * x + k * y + (centre.y - s * centre.x - k * centre.y);
}

void CMarker::Transform(const CMat4x4& m) {
  SetFlags(1);
  const CVect3D p = m.Transform(CVect3D(m_x, m_y, m_z));
  m_x = p.x;
  m_y = p.y;
  m_z = p.z;
}

ContourCounts& CMarker::CountContours(ContourCounts& out) {
  out = ContourCounts{1, 0, 1};
  return out;
}

// The list receives this object itself, not a copy, and at its head, so markers collected later
// stand before it.
void CMarker::CollectMarkers(CObList& list) { list.AddHead(this); }

void CMarker::CollectColors(CPtrList& colours) { AddColorOnce(colours, static_cast<COLORREF>(m_fillColor)); }

void CMarker::SetColor(COLORREF colour) {
  m_lineColor = static_cast<int>(colour);
  m_fillColor = static_cast<int>(colour);
}

void CMarker::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  writer.Marker(m_x, m_y, m_z);
}

void CMarker::UpdateBox() {
  const CVect3D p(m_x, m_y, m_z);
  m_box.SetMin(p);
  m_box.SetMax(p);
  SetFlags(0);
}

void CMarker::GetPosition(double& x, double& y, double& z) const {
  x = m_x;
  y = m_y;
  z = m_z;
}

void CMarker::GetPositionInto(CVect3D& p) const {
  p.x = m_x;
  p.y = m_y;
  p.z = m_z;
}

void CMarker::SetPosition(double x, double y, double z) {
  m_x = x;
  m_y = y;
  m_z = z;
  SetFlags(1);
}

void CMarker::SetPositionFrom(const CVect3D& p) { SetPosition(p.x, p.y, p.z); }

void CMarker::GetStyle(int& a, int& b, int& colour) const {
  a = m_lineA;
  b = m_lineB;
  colour = m_lineColor;
}

void CMarker::SetStyle(int a, int b, int colour) {
  m_lineA = a;
  m_lineB = b;
  m_lineColor = colour;
}

void CMarker::GetFillStyle(int& a, int& b, int& colour) const {
  a = m_fillA;
  b = m_fillB;
  colour = m_fillColor;
}

void CMarker::SetFillStyle(int a, int b, int colour) {
  m_fillA = a;
  m_fillB = b;
  m_fillColor = colour;
}

int CMarker::DropOnReliefs(CObDraftaCtn* reliefs, double radius) {
  if (!reliefs) return 1;
  SetFlags(1);
  // The relief object answers through the hook its subsystem installs; without it no relief
  // has a height to give.
  const auto highest = GetContourDeformServices().highestZInDisc;
  if (!highest) return 1;
  const CVect2D centre(m_x, m_y);
  // GetNextChild advances pos inside the condition, so the loop ends after the last child when no
  // relief answers.
  for (POSITION pos = reliefs->GetFirstChildPosition(); pos;) {
    CVect3D found;
    if (highest(reliefs->GetNextChild(pos), centre, found, radius)) {
      // The height is added to z, not put in its place: a marker at z = 5 over a height of 12 ends
      // at 17. Later reliefs are not asked, even if they are higher.
      m_z += found.z;
      break;
    }
  }
  return 1;
}
