// The star (54) from three points: its centre, a first point whose distance gives the first
// radius, and a vertex whose distance gives the second radius and whose direction turns the
// star. The number of points is the document's tool value. Shift during the first stage makes
// the centre the middle between the centre click and the cursor.
#include <cmath>
#include <numbers>
#include <utility>

#include "commands/shapedlgs.h"
#include "document/draftadoc.h"
#include "tools/shapememory.h"
#include "tools/toolshapes_common.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

constexpr int kStarCursor = 30993;

// Kept between events for the life of the program: centre click C, moving point P, first radius.
CVect3D g_centre, g_point;
double g_radius1 = 0.0;

int StarPoints(CDraftaDoc* doc) { return static_cast<int>(doc->GetToolValue()); }

// The centre used: C, or the middle of C and P with Shift.
CVect3D StarCentre(int flags) {
  if (!(flags & kToolFlagShift)) return g_centre;
  return CVect3D((g_centre.x + g_point.x) / 2, (g_centre.y + g_point.y) / 2, g_centre.z);
}

double DirectionOf(const CVect3D& from, const CVect3D& to) {
  return to.x == from.x && to.y == from.y ? 0.0 : std::atan2(to.y - from.y, to.x - from.x);
}

}  // namespace

void CDrawCanvas::StarTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const int step = doc->GetToolStep();
  // After the first radius the band follows every move.
  const shapetools::GestureFrame frame{kStarCursor, 0, 1, 2};
  const bool handled = shapetools::HandleFrameEvent(*this, event, flags, frame,
                                                    [&](CElasticShape& band, const CCursorPoint& cursor, int stage) {
    g_point = cursor.world;
    const CVect3D centre = StarCentre(flags);
    if (stage == 1)
      band.MoveTo(cursor, doc->NewCircleZone(centre.x, centre.y, g_point.x, g_point.y, g_point.z));
    else
      band.MoveTo(cursor, doc->NewStarZone(centre.x, centre.y, g_radius1, g_point.x, g_point.y, StarPoints(doc),
                                           g_point.z));
  });
  if (handled) return;
  switch (event) {
    case kToolEventApply: {
      if (shapetools::PlaceNextPoint(*this, g_centre, g_point, 0)) {
        // The first radius, once placed.
        if (step == 1) {
          g_radius1 = shapetools::PlaneDistance(g_centre.x, g_centre.y, g_point.x, g_point.y);
          if (flags & kToolFlagShift) g_radius1 /= 2;
        }
        break;
      }
      if (step == 100) {
        g_point = GetCurrentPoint().world;
        doc->EndTemporaryTool();
        const CVect3D centre = StarCentre(flags);
        const int n = StarPoints(doc);
        const double radius2 = shapetools::PlaneDistance(centre.x, centre.y, g_point.x, g_point.y);
        // Both radii 0: the outline would be a point.
        if (g_radius1 == 0 && radius2 == 0) {
          MessageBeep(0);
          break;
        }
        doc->CreateStar(centre.x, centre.y, g_radius1, g_point.x, g_point.y, n, g_point.z);
        ShapeMemory& m = TheShapeMemory();
        m.StarCentre = CVect3D(centre.x, centre.y, 0.0);
        m.RefPoint.x = g_centre.x;
        m.RefPoint.y = g_centre.y;
        m.StarVertex = CVect3D(g_point.x, g_point.y, 0.0);
        m.Radius1 = g_radius1;
        m.Radius = radius2;
        m.StarAngle = DirectionOf(centre, g_point);
        // The vertex is an outer corner: the remembered angle is moved on by 2 pi / n (odd n) or
        // pi / n (even n), as the typed form of the star takes it.
        if (m.Radius1 < m.Radius && n != 0)
          m.StarAngle += n % 2 ? 2 * std::numbers::pi / n : std::numbers::pi / n;
      }
      break;
    }
    case kToolEventTypePosition: {
      ClaimF2();
      const double surfaceZ = shapetools::UseMaterialUnit(*this);
      ShapeMemory& m = TheShapeMemory();
      if (m.Radius > m.Radius1) std::swap(m.Radius, m.Radius1);
      CStarParamDlg dlg;
      double cx = m.StarCentre.x, cy = m.StarCentre.y;
      double radius1 = m.Radius1, radius2 = m.Radius, angle = m.StarAngle;
      dlg.m_refX = m.RefPoint.x;
      dlg.m_refY = m.RefPoint.y;
      dlg.m_auxX = m.Point2.x;
      dlg.m_auxY = m.Point2.y;
      dlg.m_vertexX = m.StarVertex.x;
      dlg.m_vertexY = m.StarVertex.y;
      if (step == 1 || step == 100) {
        if (step == 1 && (flags & kToolFlagShift)) {
          dlg.m_refX = g_centre.x;
          dlg.m_refY = g_centre.y;
        }
        const CVect3D centre = StarCentre(flags);
        cx = centre.x;
        cy = centre.y;
        dlg.m_auxX = dlg.m_vertexX = g_point.x;
        dlg.m_auxY = dlg.m_vertexY = g_point.y;
        angle = DirectionOf(centre, g_point);
        const double distance = shapetools::PlaneDistance(cx, cy, g_point.x, g_point.y);
        if (step == 1) {
          radius1 = distance;
        } else {
          radius2 = distance;
          radius1 = g_radius1;
        }
        if (radius2 > radius1) std::swap(radius1, radius2);
      }
      dlg.m_centreX = cx;
      dlg.m_centreY = cy;
      dlg.m_radius1 = radius1;
      dlg.m_radius2 = radius2;
      dlg.m_angle = angle;
      dlg.m_points = StarPoints(doc);
      dlg.m_z = surfaceZ;
      if (dlg.DoModal() != IDOK) break;
      doc->EndTemporaryTool();
      const double x = dlg.m_centreX, y = dlg.m_centreY, r1 = dlg.m_radius1, r2 = dlg.m_radius2, a = dlg.m_angle;
      if (r1 == 0 && r2 == 0) {
        MessageBeep(0);
        break;
      }
      const CVect3D vertex(x + r2 * std::cos(a), y + r2 * std::sin(a), 0.0);
      doc->CreateStar(x, y, r1, vertex.x, vertex.y, dlg.m_points, dlg.m_z);
      m.StarCentre = CVect3D(x, y, 0.0);
      m.Radius = r2;
      m.Radius1 = r1;
      m.StarVertex = vertex;
      m.StarAngle = a;
      doc->SetToolValue(dlg.m_points);
      break;
    }
    default: break;
  }
}
