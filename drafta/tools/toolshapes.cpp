// Shapes drawn from two points: rectangle (50), rounded or chamfered rectangle (51), ellipse (52),
// polygon (53) and circle (55), with their typed forms (F2).
//
// The first point is placed by a press (the tool sends itself event 11), the second by the
// release of a drag of more than 5 pixels, or by the release of a second click. Ctrl makes the
// rectangle and the ellipse square; Shift makes the first point the centre (for the circle and
// the polygon, the middle between the two points). While the second point moves, the rubber band
// holds the very shape the release would create. A shape of no extent is refused with a beep.
#include <cmath>

#include "commands/shapedlgs.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "tools/shapememory.h"
#include "tools/toolshapes_common.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

enum TwoPointShape { kRectangle, kRounded, kEllipse, kCircle, kPolygon, kShapeCount };

// The two points of each tool, kept for the life of the program.
struct TwoPoints {
  CVect3D S, E;
};
TwoPoints g_points[kShapeCount];

const int kCursors[kShapeCount] = {30986, 30987, 30988, 30989, 30990};

bool TakesSquare(int shape) { return shape == kRectangle || shape == kRounded || shape == kEllipse; }

// Ctrl: the larger side wins, E keeps its side of S.
void ApplySquare(const CVect3D& S, CVect3D& E) {
  const double d = std::max(std::fabs(E.x - S.x), std::fabs(E.y - S.y));
  E.x = E.x > S.x ? S.x + d : S.x - d;
  E.y = E.y > S.y ? S.y + d : S.y - d;
}

// What the two points make: the first corner (or the centre) and the second point.
struct Placement {
  double x0, y0, x1, y1;
};
Placement Place(int shape, const CVect3D& S, const CVect3D& E, int flags) {
  const bool centred = flags & kToolFlagShift;
  if (shape == kCircle || shape == kPolygon) {
    if (centred) return {(S.x + E.x) / 2, (S.y + E.y) / 2, E.x, E.y};
    return {S.x, S.y, E.x, E.y};
  }
  if (centred) return {S.x - (E.x - S.x), S.y - (E.y - S.y), E.x, E.y};
  return {S.x, S.y, E.x, E.y};
}

// A box shape needs both sides, a round one a radius.
bool HasExtent(int shape, const Placement& p) {
  if (shape == kCircle || shape == kPolygon) return p.x0 != p.x1 || p.y0 != p.y1;
  return p.x0 != p.x1 && p.y0 != p.y1;
}

int PolygonSides(CDraftaDoc* doc) { return static_cast<int>(doc->GetToolValue()); }

CObDrafta* NewShape(CDraftaDoc* doc, int shape, const Placement& p, double z) {
  switch (shape) {
    case kRectangle: return doc->NewRectangleZone(p.x0, p.y0, p.x1, p.y1, z);
    case kRounded:
      return doc->GetToolValue2() != 0
                 ? doc->NewChamferedRectangleZone(p.x0, p.y0, p.x1, p.y1, doc->GetToolValue(), z)
                 : doc->NewRoundedRectangleZone(p.x0, p.y0, p.x1, p.y1, doc->GetToolValue(), z);
    case kEllipse: return doc->NewEllipseZone(p.x0, p.y0, p.x1, p.y1, z);
    case kCircle: return doc->NewCircleZone(p.x0, p.y0, p.x1, p.y1, z);
    default: return doc->NewPolygonZone(p.x0, p.y0, p.x1, p.y1, PolygonSides(doc), z);
  }
}

void CreateShape(CDraftaDoc* doc, int shape, const Placement& p, double z) {
  switch (shape) {
    case kRectangle: doc->CreateRectangle(p.x0, p.y0, p.x1, p.y1, z); break;
    case kRounded:
      if (doc->GetToolValue2() != 0) doc->CreateChamferedRectangle(p.x0, p.y0, p.x1, p.y1, doc->GetToolValue(), z);
      else doc->CreateRoundedRectangle(p.x0, p.y0, p.x1, p.y1, doc->GetToolValue(), z);
      break;
    case kEllipse: doc->CreateEllipse(p.x0, p.y0, p.x1, p.y1, z); break;
    case kCircle: doc->CreateCircle(p.x0, p.y0, p.x1, p.y1, z); break;
    default: doc->CreatePolygon(p.x0, p.y0, p.x1, p.y1, PolygonSides(doc), z); break;
  }
}

void RememberDrawn(int shape, const Placement& p) {
  if (shape == kPolygon) return;
  ShapeMemory& m = TheShapeMemory();
  m.RefPoint.x = p.x0;
  m.RefPoint.y = p.y0;
  m.Width = p.x1 - p.x0;
  m.Height = p.y1 - p.y0;
}

// The ellipse and circle dialogs: a reference point, a size and Z; the dialog's answer.
template <class Dialog>
int RunSizeDialog(Dialog& dlg, double x, double y, double width, double height, double z) {
  dlg.m_x = x;
  dlg.m_y = y;
  dlg.m_width = width;
  dlg.m_height = height;
  dlg.m_z = z;
  return dlg.DoModal();
}

void TwoPointTool(CDrawCanvas& canvas, int shape, int event, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  if (!doc) return;
  TwoPoints& pts = g_points[shape];
  const shapetools::GestureFrame frame{kCursors[shape], 0, 2, -1};
  const bool handled = shapetools::HandleFrameEvent(canvas, event, flags, frame,
                                                    [&](CElasticShape& band, const CCursorPoint& cursor, int) {
    pts.E = cursor.world;
    if (TakesSquare(shape) && (flags & kToolFlagCtrl)) ApplySquare(pts.S, pts.E);
    band.MoveTo(cursor, NewShape(doc, shape, Place(shape, pts.S, pts.E, flags), pts.E.z));
  });
  if (handled) return;
  switch (event) {
    case kToolEventApply: {
      const CCursorPoint& cursor = canvas.GetCurrentPoint();
      if (doc->GetToolStep() == 0) {
        doc->SetToolStep(100);
        pts.S = cursor.world;
        shapetools::BeginObjectBand(canvas, cursor);
        break;
      }
      if (doc->GetToolStep() != 100) break;
      pts.E = cursor.world;
      doc->EndTemporaryTool();
      if (TakesSquare(shape) && (flags & kToolFlagCtrl)) ApplySquare(pts.S, pts.E);
      const Placement p = Place(shape, pts.S, pts.E, flags);
      if (!HasExtent(shape, p)) {
        MessageBeep(0);
        break;
      }
      CreateShape(doc, shape, p, pts.E.z);
      RememberDrawn(shape, p);
      break;
    }
    case kToolEventTypePosition:
      canvas.ClaimF2();
      switch (shape) {
        case kRectangle: canvas.EnterRectangle(0, flags, pts.S, pts.E, 0.0); break;
        case kRounded:
          canvas.EnterRectangle(doc->GetToolValue2() != 0 ? 2 : 1, flags, pts.S, pts.E, doc->GetToolValue());
          break;
        case kEllipse: canvas.EnterEllipseOrCircle(flags, pts.S, pts.E, true); break;
        case kCircle: canvas.EnterEllipseOrCircle(flags, pts.S, pts.E, false); break;
        default: canvas.EnterPolygon(flags, pts.S, pts.E); break;
      }
      break;
    default: break;
  }
}

}  // namespace

void CDrawCanvas::RectangleTool(int event, int flags) { TwoPointTool(*this, kRectangle, event, flags); }
void CDrawCanvas::RoundedRectangleTool(int event, int flags) { TwoPointTool(*this, kRounded, event, flags); }
void CDrawCanvas::EllipseTool(int event, int flags) { TwoPointTool(*this, kEllipse, event, flags); }
void CDrawCanvas::CircleTool(int event, int flags) { TwoPointTool(*this, kCircle, event, flags); }
void CDrawCanvas::PolygonTool(int event, int flags) { TwoPointTool(*this, kPolygon, event, flags); }

void CDrawCanvas::EnterRectangle(int mode, int flags, const CVect3D& S, CVect3D& E, double radius) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const double surfaceZ = shapetools::UseMaterialUnit(*this);
  const ShapeMemory& m = TheShapeMemory();
  CRectangleDlg dlg;
  dlg.m_x = m.RefPoint.x;
  dlg.m_y = m.RefPoint.y;
  dlg.m_width = m.Width;
  dlg.m_height = m.Height;
  dlg.m_z = surfaceZ;
  dlg.m_radius = radius;
  dlg.m_mode = mode;
  if (doc->GetToolStep() == 100) {
    if (flags & kToolFlagCtrl) ApplySquare(S, E);
    const Placement p = Place(kRectangle, S, E, flags);
    dlg.m_x = p.x0;
    dlg.m_y = p.y0;
    dlg.m_width = p.x1 - p.x0;
    dlg.m_height = p.y1 - p.y0;
  }
  if (dlg.DoModal() != IDOK) return;
  doc->EndTemporaryTool();
  const Placement p{dlg.m_x0, dlg.m_y0, dlg.m_x1, dlg.m_y1};
  if (!HasExtent(kRectangle, p)) {
    MessageBeep(0);
    return;
  }
  const double r = dlg.m_radius;
  if (dlg.m_mode == 1) doc->CreateRoundedRectangle(p.x0, p.y0, p.x1, p.y1, r, dlg.m_z);
  else if (dlg.m_mode == 2) doc->CreateChamferedRectangle(p.x0, p.y0, p.x1, p.y1, r, dlg.m_z);
  else doc->CreateRectangle(p.x0, p.y0, p.x1, p.y1, dlg.m_z);
  RememberDrawn(kRectangle, p);
  doc->SetToolValue(r);
}

void CDrawCanvas::EnterEllipseOrCircle(int flags, const CVect3D& S, CVect3D& E, bool ellipse) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const double surfaceZ = shapetools::UseMaterialUnit(*this);
  const ShapeMemory& m = TheShapeMemory();
  const int shape = ellipse ? kEllipse : kCircle;
  double x = m.RefPoint.x, y = m.RefPoint.y, width = m.Width, height = m.Height;
  if (doc->GetToolStep() == 100) {
    if (flags & kToolFlagCtrl) ApplySquare(S, E);
    const Placement p = Place(shape, S, E, flags);
    x = p.x0;
    y = p.y0;
    width = ellipse ? p.x1 - p.x0 : (flags & kToolFlagShift ? (E.x - S.x) / 2 : E.x - S.x);
    height = ellipse ? p.y1 - p.y0 : (flags & kToolFlagShift ? (E.y - S.y) / 2 : E.y - S.y);
  }
  // The ellipse dialog gives two corners, the circle dialog the centre and a point of the circle.
  Placement p;
  double z;
  if (ellipse) {
    CEllipseDlg dlg;
    if (RunSizeDialog(dlg, x, y, width, height, surfaceZ) != IDOK) return;
    p = {dlg.m_x0, dlg.m_y0, dlg.m_x1, dlg.m_y1};
    z = dlg.m_z;
  } else {
    CCircleDlg dlg;
    if (RunSizeDialog(dlg, x, y, width, height, surfaceZ) != IDOK) return;
    p = {dlg.m_cx, dlg.m_cy, dlg.m_px, dlg.m_cy};
    z = dlg.m_z;
  }
  doc->EndTemporaryTool();
  if (!HasExtent(shape, p)) {
    MessageBeep(0);
    return;
  }
  CreateShape(doc, shape, p, z);
  RememberDrawn(shape, p);
}

void CDrawCanvas::EnterPolygon(int flags, const CVect3D& S, const CVect3D& E) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const double surfaceZ = shapetools::UseMaterialUnit(*this);
  ShapeMemory& m = TheShapeMemory();
  CPolygonParamDlg dlg;
  dlg.m_x = m.RefPoint.x;
  dlg.m_y = m.RefPoint.y;
  dlg.m_radius = m.Radius;
  dlg.m_angle = m.Angle;
  dlg.m_sides = PolygonSides(doc);
  if (doc->GetToolStep() == 100) {
    const Placement p = Place(kPolygon, S, E, flags);
    const double distance = std::sqrt((E.x - S.x) * (E.x - S.x) + (E.y - S.y) * (E.y - S.y) + (E.z - S.z) * (E.z - S.z));
    dlg.m_x = p.x0;
    dlg.m_y = p.y0;
    dlg.m_radius = flags & kToolFlagShift ? distance / 2 : distance;
    dlg.m_angle = E.x != S.x || E.y != S.y ? std::atan2(E.y - S.y, E.x - S.x) : 0.0;
  }
  if (dlg.DoModal() != IDOK) return;
  doc->EndTemporaryTool();
  const double x = dlg.m_x, y = dlg.m_y, radius = dlg.m_radius, angle = dlg.m_angle;
  if (radius == 0) {
    MessageBeep(0);
    return;
  }
  doc->CreatePolygon(x, y, x + radius * std::cos(angle), y + radius * std::sin(angle), dlg.m_sides, surfaceZ);
  m.RefPoint.x = x;
  m.RefPoint.y = y;
  m.Radius = radius;
  m.Angle = angle;
  doc->SetToolValue(dlg.m_sides);
}
