// Circles and arcs from points placed one after the other: the circle through three points (56),
// the circle by two points (57, which does nothing: its command stays disabled), the arc from its
// centre and two points (58) and the arc through three points (59).
//
// Steps: 0 idle, 1 after the first point, 100 after the second; the third point ends the gesture.
// Three points without a reasonable circle through them create nothing.
#include <cmath>

#include "commands/shapedlgs.h"
#include "document/draftadoc.h"
#include "tools/shapememory.h"
#include "tools/toolshapes_common.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

constexpr int kCircleCursor = 30989;
constexpr int kArcCursor = 31017;

// Tool 56: the three points; tool 58: centre A, start B, end direction C; tool 59: start P1 and
// second click Q.
CVect3D g_c1, g_c2, g_c3;
CVect3D g_arcA, g_arcB, g_arcC;
CVect3D g_p1, g_q;

double Distance3(const CVect3D& a, const CVect3D& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Tool 58: the centre used (Shift: A and B end a diameter).
CVect3D ArcCentre(int flags) {
  if (!(flags & kToolFlagShift)) return g_arcA;
  return CVect3D((g_arcA.x + g_arcB.x) / 2, (g_arcA.y + g_arcB.y) / 2, (g_arcA.z + g_arcB.z) / 2);
}

// Tool 59: the arc from P1 through M to E, with M the second click and E the cursor (Shift: the
// other way round).
struct ThreePointArc {
  double cx, cy;
  int ccw;
  CVect3D end;
};
bool ArcThroughThree(const CVect3D& cursor, int flags, ThreePointArc& arc) {
  const bool swapped = flags & kToolFlagShift;
  const CVect3D& M = swapped ? cursor : g_q;
  const CVect3D& E = swapped ? g_q : cursor;
  if (!Circumcentre(g_p1, M, E, arc.cx, arc.cy)) return false;
  arc.ccw = (M.x - g_p1.x) * (E.y - M.y) > (M.y - g_p1.y) * (E.x - M.x) ? 1 : 0;
  arc.end = E;
  return true;
}

}  // namespace

void CDrawCanvas::Circle3PointsTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const int step = doc->GetToolStep();
  const shapetools::GestureFrame frame{kCircleCursor, 1, 2, -1};
  const bool handled = shapetools::HandleFrameEvent(*this, event, flags, frame,
                                                    [&](CElasticShape& band, const CCursorPoint& cursor, int) {
    g_c3 = cursor.world;
    double cx, cy;
    if (Circumcentre(g_c1, g_c2, g_c3, cx, cy)) band.MoveTo(cursor, doc->NewCircleZone(cx, cy, g_c3.x, g_c3.y, g_c3.z));
  });
  if (handled) return;
  switch (event) {
    case kToolEventApply: {
      if (shapetools::PlaceNextPoint(*this, g_c1, g_c2, 1)) break;
      if (step == 100) {
        g_c3 = GetCurrentPoint().world;
        doc->EndTemporaryTool();
        double cx, cy;
        if (Circumcentre(g_c1, g_c2, g_c3, cx, cy)) doc->CreateCircle(cx, cy, g_c3.x, g_c3.y, g_c3.z);
      }
      break;
    }
    case kToolEventTypePosition: {
      ClaimF2();
      const CVect3D cursor = GetCurrentPoint().world;
      ShapeMemory& m = TheShapeMemory();
      if (step == 0) {
        g_c1 = cursor;
        g_c2 = m.Point2;
        g_c3 = m.Point3;
      } else if (step == 1) {
        g_c2 = cursor;
        g_c3 = m.Point3;
      } else if (step == 100) {
        g_c3 = cursor;
      }
      shapetools::UseMaterialUnit(*this);
      CCircle3PointsDlg dlg;
      dlg.m_x1 = g_c1.x;
      dlg.m_y1 = g_c1.y;
      dlg.m_x2 = g_c2.x;
      dlg.m_y2 = g_c2.y;
      dlg.m_x3 = g_c3.x;
      dlg.m_y3 = g_c3.y;
      if (dlg.DoModal() != IDOK) break;
      doc->EndTemporaryTool();
      const CVect3D p1(dlg.m_x1, dlg.m_y1, cursor.z), p2(dlg.m_x2, dlg.m_y2, cursor.z), p3(dlg.m_x3, dlg.m_y3, cursor.z);
      double cx, cy;
      if (!Circumcentre(p1, p2, p3, cx, cy)) break;
      doc->CreateCircle(cx, cy, p3.x, p3.y, cursor.z);
      // The typed points are what the next dialog offers.
      m.RefPoint = p1;
      m.Point2 = p2;
      m.Point3 = p3;
      break;
    }
    default: break;
  }
}

// A circle by two points would only repeat the circle tool with Shift: its command is disabled and
// the tool, when selected all the same, ignores every event (F2 still types a cursor position).
void CDrawCanvas::Circle2PointsTool(int, int) {}

void CDrawCanvas::Arc2PointsTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const int step = doc->GetToolStep();
  const shapetools::GestureFrame frame{kArcCursor, 0, 1, -1};
  const bool handled = shapetools::HandleFrameEvent(*this, event, flags, frame,
                                                    [&](CElasticShape& band, const CCursorPoint& cursor, int stage) {
    const CVect3D centre = ArcCentre(flags);
    if (stage == 1) {
      g_arcB = cursor.world;
      band.MoveTo(cursor, doc->NewCircleZone(centre.x, centre.y, g_arcB.x, g_arcB.y, g_arcB.z));
    } else {
      g_arcC = cursor.world;
      band.MoveTo(cursor, doc->NewArcZone(centre.x, centre.y, flags & kToolFlagCtrl ? 0 : 1, g_arcB.x, g_arcB.y,
                                          g_arcC.x, g_arcC.y, g_arcC.z));
    }
  });
  if (handled) return;
  switch (event) {
    case kToolEventApply: {
      if (shapetools::PlaceNextPoint(*this, g_arcA, g_arcB, 0)) break;
      if (step == 100) {
        g_arcC = GetCurrentPoint().world;
        doc->EndTemporaryTool();
        const CVect3D centre = ArcCentre(flags);
        // An arc needs a radius and a direction to end on.
        if ((g_arcB.x == centre.x && g_arcB.y == centre.y) || (g_arcC.x == centre.x && g_arcC.y == centre.y)) {
          MessageBeep(0);
          break;
        }
        doc->CreateArc(centre.x, centre.y, flags & kToolFlagCtrl ? 0 : 1, g_arcB.x, g_arcB.y, g_arcC.x, g_arcC.y,
                       g_arcC.z);
      }
      break;
    }
    case kToolEventTypePosition: {
      ClaimF2();
      const double surfaceZ = shapetools::UseMaterialUnit(*this);
      ShapeMemory& m = TheShapeMemory();
      m.RefPoint.z = surfaceZ;
      CArcTwoPointsDlg dlg;
      dlg.m_x = m.RefPoint.x;
      dlg.m_y = m.RefPoint.y;
      dlg.m_z = m.RefPoint.z;
      dlg.m_radius = m.Radius;
      dlg.m_angle1 = m.StartAngle;
      dlg.m_angle2 = m.Angle;
      dlg.m_clockwise = m.ArcCounterClockwise ? 0 : 1;
      if (step == 1 || step == 100) {
        const CVect3D centre = ArcCentre(flags);
        const double ab = Distance3(g_arcA, g_arcB);
        dlg.m_x = centre.x;
        dlg.m_y = centre.y;
        dlg.m_z = centre.z;
        dlg.m_radius = flags & kToolFlagShift ? ab / 2 : ab;
        if (ab > 1e-12) dlg.m_angle1 = std::atan2(g_arcB.y - g_arcA.y, g_arcB.x - g_arcA.x);
        // The end lies on the ray from the centre used through C.
        const double cc = Distance3(centre, g_arcC);
        if (step == 100 && cc > 1e-12) dlg.m_angle2 = std::atan2(g_arcC.y - centre.y, g_arcC.x - centre.x);
      }
      if (dlg.DoModal() != IDOK) break;
      doc->EndTemporaryTool();
      if (dlg.m_radius == 0) {
        MessageBeep(0);
        break;
      }
      const int ccw = dlg.m_clockwise ? 0 : 1;
      doc->CreateArcByAngles(dlg.m_x, dlg.m_y, ccw, dlg.m_radius, dlg.m_angle1, dlg.m_angle2, dlg.m_z);
      m.RefPoint = CVect3D(dlg.m_x, dlg.m_y, dlg.m_z);
      m.Radius = dlg.m_radius;
      m.Angle = dlg.m_angle2;
      m.StartAngle = dlg.m_angle1;
      m.ArcCounterClockwise = ccw;
      break;
    }
    default: break;
  }
}

void CDrawCanvas::Arc3PointsTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const int step = doc->GetToolStep();
  const shapetools::GestureFrame frame{kArcCursor, 1, 2, -1};
  const bool handled = shapetools::HandleFrameEvent(*this, event, flags, frame,
                                                    [&](CElasticShape& band, const CCursorPoint& cursor, int) {
    ThreePointArc arc;
    if (ArcThroughThree(cursor.world, flags, arc))
      band.MoveTo(cursor, doc->NewArcZone(arc.cx, arc.cy, arc.ccw, g_p1.x, g_p1.y, arc.end.x, arc.end.y, cursor.world.z));
  });
  if (handled) return;
  switch (event) {
    case kToolEventApply: {
      if (shapetools::PlaceNextPoint(*this, g_p1, g_q, 1)) break;
      if (step == 100) {
        const CVect3D at = GetCurrentPoint().world;
        doc->EndTemporaryTool();
        ThreePointArc arc;
        if (ArcThroughThree(at, flags, arc))
          doc->CreateArc(arc.cx, arc.cy, arc.ccw, g_p1.x, g_p1.y, arc.end.x, arc.end.y, at.z);
      }
      break;
    }
    default: break;
  }
}
