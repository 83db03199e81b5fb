// 3D primitive tools: the cylinder, sphere, tore, cone, ellipsoid patch and bilinear surface are
// placed with the mouse; the tool turns the points into the primitive's parameters and the
// document builds the surface (a preview group for the rubber band, then the recorded one).
// F2 opens the tool's parameter dialog filled from the remembered values.
#include <cmath>

#include "commands/soliddlgs.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/modelbrep/breputil.h"
#include "objects/obdrafta.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/shapememory.h"
#include "tools/toolsolids.h"
#include "tools/toolsolids_internal.h"
#include "ui/dc.h"

// Turns mouse events and typed values into calls that build primitive surfaces. A tool first lets
// CommonPrimitiveEvent consume cursor, press and key events, then uses the document's tool step to
// tell which point is being placed, with 100 standing for the last one. Moves build a throwaway
// candidate for the rubber band, while Apply stores the point and, at step 100, checks the sizes
// and asks the document for the recorded surface. The F2 path reads the same file-level point
// arrays, so it can pick up a half-finished gesture, and keeps its values in the single
// PrimitiveMemory returned here, which is created on first use.
PrimitiveMemory& Primitives() {
  static PrimitiveMemory memory;
  return memory;
}

// Assigns over the one static object, so references obtained from Primitives() stay valid. The
// tore's centre is not reset by this, because ToreDialog keeps it in TheShapeMemory().RefPoint.
void ResetPrimitiveMemory() { Primitives() = PrimitiveMemory(); }

namespace solidtools {

// Uses the same precedence as GestureAngles: Shift wins over Ctrl. Mode 0 matches the first half
// of the range, 1 the second half and 2 the whole range.
int AngleModeOfFlags(int flags) {
  if (flags & kToolFlagShift) return 0;
  if (flags & kToolFlagCtrl) return 1;
  return 2;
}

// Shift and Ctrl are tested before the view, so a half chosen by key is the same in the preview
// and in the recorded surface. With Ctrl, kFullTurn gives pi to 2 pi, while kHalfTurn gives pi/2
// to pi.
AngleRange GestureAngles(RangeKind kind, int flags, int preview, int viewDirection) {
  const double full = kind == kHalfTurn ? kPrimitivePi : 2 * kPrimitivePi;
  if (flags & kToolFlagShift) return {0, full / 2};
  if (flags & kToolFlagCtrl) return {full / 2, full};
  // From above, the preview shows the near half only (the far half would lie over it).
  if (preview && viewDirection == 1 && kind != kFullTurnAlways) return {0, full / 2};
  return {0, full};
}

// Builds the frame from the horizontal part of centre to end; the height difference is dropped.
// For an axis along x, side is (0,1,0) and up is (0,0,1), so up points along the world's z and
// side ^ up gives the axis back. On a 0 return side and up are left unwritten, so callers must
// test the result before using them.
int AxisFrame(const CVect3D& centre, const CVect3D& end, CVect3D& side, CVect3D& up, double& length) {
  const CVect3D axis(end.x - centre.x, end.y - centre.y, 0);
  length = axis.Norm();
  GxVector3 unit;
  if (!BrepGxUnitVector(GxVector3(axis.x, axis.y, axis.z), unit)) return 0;
  const CVect3D a(unit[0], unit[1], unit[2]);
  side = CVect3D(0, 0, 1) ^ a;
  up = a ^ side;
  return 1;
}

// Compares with the geometry library's zero threshold rather than with 0, so a size equal to the
// threshold is refused. A NaN is refused too, since the comparison is then false.
int IsPositive(double size) { return size > GxGetZero(); }

// Returns void so that a void handler can leave with "return RefuseSize()" and skip the creation
// call that follows.
void RefuseSize() { MessageBeep(0); }

// Returns 1 when the event is used up and the tool must return at once, 0 when the tool has to
// handle it. A press becomes an Apply only while the step is below pressSteps; from that step on,
// the press is consumed without placing a point.
int CommonPrimitiveEvent(CDrawCanvas& canvas, int event, int flags, int cursorId, int pressSteps) {
  switch (event) {
    case kToolEventActivate:
      canvas.GetDocument()->SetCursor(cursorId);
      canvas.OnSetCursor();
      return 1;
    case kToolEventPress:
      if (canvas.GetDocument()->GetToolStep() < pressSteps) canvas.DispatchToolEvent(kToolEventApply, flags);
      return 1;
    case kToolEventDoubleClick:
    case kToolEventKey: {
      int key = 0, repeat = 0;
      canvas.GetLastKey(key, repeat);
      return 1;
    }
    default: return 0;
  }
}

// Handles only the steps whose meaning the dialogs share; for a later step the points stay
// untouched and the caller stores its own, using the returned step.
int PlaceDialogPoint(CDrawCanvas& canvas, CVect3D* p) {
  canvas.ClaimF2();
  const int step = canvas.GetDocument()->GetToolStep();
  const CVect3D& cursor = canvas.GetCursorWorldPoint();
  if (step == 0) {
    p[0] = cursor;
  } else if (step == 1) {
    p[1] = cursor;
    // The first point takes the height of the second, which keeps the distance between them
    // horizontal when it is used as a radius.
    p[0].z = p[1].z;
  }
  return step;
}

}  // namespace solidtools

using namespace solidtools;

// ---- what the tools share

void CDrawCanvas::BeginPrimitiveBand() {
  // The previous elastic is ended before the new band is installed. The new one starts at the
  // current point with no candidate; the first move supplies one.
  EndElastic();
  auto* band = new CElasticObject(GetDocument());
  band->Begin(GetCurrentPoint(), nullptr);
  SetRubberBand(band);
}

// Compares device positions, so no candidate is built while the pointer rests. It also gives 0
// when there is no band, which lets callers skip a separate test.
int CDrawCanvas::PrimitiveBandMoved() {
  CElasticShape* band = GetRubberBand();
  return band && band->HasMovedFrom(GetCurrentPoint().device);
}

// Takes over the candidate: it goes to the band, or is deleted here when there is none, so callers
// must not use it afterwards. Null is allowed, and ConeTool passes it when the axis has no
// direction.
void CDrawCanvas::ShowPrimitiveCandidate(CObDrafta* candidate) {
  if (CElasticShape* band = GetRubberBand())
    band->MoveTo(GetCurrentPoint(), candidate);
  else
    delete candidate;
}

namespace {

// Full 3D distance, heights included. Callers that want a horizontal radius must first bring both
// points to the same z.
double Distance(const CVect3D& a, const CVect3D& b) { return (a - b).Norm(); }

// The points of each tool's gesture, kept between gestures.
CVect3D cylinderPoints[3], conePoints[4], spherePoints[2], torePoints[3], ellipsoidPoints[3], bilinearPoints[4];

// The tore's axis: the world's z.
const CVect3D kToreAxis(0, 0, 1);

// Ellipsoid patch: centre and the two first semi-axes of the rectangle p0-p1.
void EllipsoidOfCorners(const CVect3D& p0, const CVect3D& p1, CVect3D& centre, double& a, double& b) {
  centre = (p0 + p1) / 2;
  a = std::fabs(p1.x - p0.x) / 2;
  b = std::fabs(p1.y - p0.y) / 2;
}

}  // namespace

// ---- cylinder

namespace {

// F2: the point of the current step refreshes the remembered values; OK makes the typed cylinder.
void CylinderDialog(CDrawCanvas& canvas, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  CVect3D* p = cylinderPoints;
  PrimitiveMemory::Cylinder& m = Primitives().cylinder;
  const int step = PlaceDialogPoint(canvas, p);
  // Only the mode follows the keys here; the start and end angles shown are the remembered ones.
  m.mode = AngleModeOfFlags(flags);
  if (step == 0 || step == 1) m.centre = p[0];
  if (step == 1) {
    m.radius = Distance(p[0], p[1]);
  } else if (step == 100) {
    p[2] = canvas.GetCursorWorldPoint();
    p[2].z = p[0].z;
    m.second = p[2];
  }
  CCylinderDlg dlg;
  dlg.m_x = m.centre.x, dlg.m_y = m.centre.y, dlg.m_z = m.centre.z;
  dlg.m_x2 = m.second.x, dlg.m_y2 = m.second.y;
  dlg.m_radius = m.radius;
  dlg.m_start = m.start, dlg.m_end = m.end;
  dlg.m_mode = m.mode;
  // Cancel leaves the gesture running, since EndTemporaryTool has not been called, but the values
  // refreshed above stay remembered.
  if (dlg.DoModal() != 1) return;
  doc->EndTemporaryTool();
  m.centre = CVect3D(dlg.m_x, dlg.m_y, dlg.m_z);
  // The dialog has no height for the second point, so it takes the centre's and the axis stays
  // horizontal.
  m.second = CVect3D(dlg.m_x2, dlg.m_y2, dlg.m_z);
  m.radius = dlg.m_radius, m.start = dlg.m_start, m.end = dlg.m_end, m.mode = dlg.m_mode;
  CVect3D side, up;
  double length = 0;
  // The typed values are already stored at this point, so a refused set comes back in the next
  // dialog. AxisFrame stands first because it sets the length tested last.
  if (!AxisFrame(m.centre, m.second, side, up, length) || !IsPositive(m.radius) || !IsPositive(length))
    return RefuseSize();
  doc->CreateCylinder(m.centre, side, up, m.radius, length, m.start, m.end);
}

}  // namespace

// F2 is taken out before ThreePointGesture, which gets three callbacks: the circle through the
// second point, the trial cylinder and the recorded one. All of them read the shared points when
// they are called, not when they are created.
void CDrawCanvas::CylinderTool(int event, int flags) {
  if (CommonPrimitiveEvent(*this, event, flags, 31041)) return;
  if (event == kToolEventTypePosition) return CylinderDialog(*this, flags);
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = cylinderPoints;
  const int view = GetViewDirection();
  // The axis end stays at the centre's height.
  auto frame = [p](CVect3D& side, CVect3D& up, double& length) {
    p[2].z = p[0].z;
    return AxisFrame(p[0], p[2], side, up, length);
  };
  ThreePointGesture(
      *this, event, flags, p, [&] { return doc->NewCircleZone(p[0].x, p[0].y, p[1].x, p[1].y, p[1].z); },
      [&]() -> CObDrafta* {
        CVect3D side, up;
        double length = 0;
        // With the end straight above or on the centre there is no axis, hence no candidate. The
        // lambda spells out its return type because nullptr and the zone pointer would otherwise
        // deduce different types.
        if (!frame(side, up, length)) return nullptr;
        const AngleRange r = GestureAngles(kFullTurn, flags, 1, view);
        return doc->NewCylinderZone(p[0], side, up, Distance(p[0], p[1]), length, r.start, r.end);
      },
      [&] {
        CVect3D side, up;
        double length = 0;
        const double radius = Distance(p[0], p[1]);
        if (!frame(side, up, length) || !IsPositive(radius) || !IsPositive(length)) return RefuseSize();
        // Passing 0 for preview lifts the view restriction: a cylinder shown from above as 0 to pi
        // is still recorded as 0 to 2 pi when no key is held.
        const AngleRange r = GestureAngles(kFullTurn, flags, 0, view);
        doc->CreateCylinder(p[0], side, up, radius, length, r.start, r.end);
      });
}

// ---- cone

void CDrawCanvas::ConeTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = conePoints;
  const CVect3D& cursor = GetCursorWorldPoint();
  const int step = doc->GetToolStep();
  if (CommonPrimitiveEvent(*this, event, flags, 31038)) return;
  switch (event) {
    case kToolEventRelease:
    case kToolEventMove:
      if (step != 1 && step != 2 && step != 100) break;
      // A release that finds the band unmoved stops here too and places no point, so the release
      // ending a plain click does not use up the next step.
      if (!PrimitiveBandMoved()) break;
      if (step == 1) {
        p[1] = cursor;
        // Levelling the centre keeps the radius horizontal: from (0,0,0) to (3,4,5) the centre
        // rises to z = 5 and the radius is 5, not about 7.07.
        p[0].z = p[1].z;
        ShowPrimitiveCandidate(doc->NewCircleZone(p[0].x, p[0].y, p[1].x, p[1].y, p[1].z));
      } else if (step == 2) {
        p[2] = cursor;
        p[2].z = p[0].z;
        ShowPrimitiveCandidate(doc->NewCircleZone(p[0].x, p[0].y, p[2].x, p[2].y, p[0].z));
      } else {
        p[3] = cursor;
        p[3].z = p[0].z;
        CVect3D side, up;
        double length = 0;
        CObDrafta* candidate = nullptr;
        if (AxisFrame(p[0], p[3], side, up, length)) {
          const AngleRange r = GestureAngles(kFullTurn, flags, 1, GetViewDirection());
          candidate = doc->NewConeZone(p[0], side, up, Distance(p[0], p[1]), Distance(p[0], p[2]), length, r.start,
                                       r.end);
        }
        ShowPrimitiveCandidate(candidate);
      }
      // The release is previewed first and then applied, which stores the point and moves to the
      // next step.
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      if (step == 0) {
        doc->SetToolStep(1);
        p[0] = cursor;
        BeginPrimitiveBand();
      } else if (step == 1 || step == 2) {
        // A point equal to the centre is ignored and the step stays, so the user can pick again.
        if (cursor == p[0]) break;
        doc->SetToolStep(step == 1 ? 2 : 100);
        // The local step still holds the old value after SetToolStep, so it indexes the point just
        // picked: p[1] at step 1, p[2] at step 2.
        p[step] = cursor;
        // At step 1 the centre moves to the picked height; at step 2 the picked point moves to the
        // centre's. Picks at z = 3 and then z = 8 leave both at 3.
        p[step == 1 ? 0 : 2].z = step == 1 ? p[1].z : p[0].z;
      } else if (step == 100) {
        p[3] = cursor;
        // The gesture ends before the sizes are checked, so a refused cone also has to be started
        // again from its centre.
        doc->EndTemporaryTool();
        p[3].z = p[0].z;
        CVect3D side, up;
        double length = 0;
        const double r1 = Distance(p[0], p[1]), r2 = Distance(p[0], p[2]);
        // One radius may vanish, which gives a pointed cone: 5 and 0 pass, 0 and 0 are refused.
        if (!AxisFrame(p[0], p[3], side, up, length) || !IsPositive(length) || !(IsPositive(r1) || IsPositive(r2)))
          return RefuseSize();
        const AngleRange r = GestureAngles(kFullTurn, flags, 0, GetViewDirection());
        doc->CreateCone(p[0], side, up, r1, r2, length, r.start, r.end);
      }
      break;
    case kToolEventTypePosition: {
      PrimitiveMemory::Cone& m = Primitives().cone;
      PlaceDialogPoint(*this, p);
      m.mode = AngleModeOfFlags(flags);
      // At step 1 the centre is stored again because PlaceDialogPoint has just changed its height.
      if (step == 0 || step == 1) m.centre = p[0];
      if (step == 1) {
        m.radius1 = Distance(p[0], p[1]);
      } else if (step == 2) {
        p[2] = cursor;
        p[2].z = p[0].z;
        m.radius2 = Distance(p[0], p[2]);
      } else if (step == 100) {
        p[3] = cursor;
        p[3].z = p[0].z;
        m.centre = p[0];
        m.radius1 = Distance(p[0], p[1]);
        m.second = p[3];
      }
      CConeDlg dlg;
      dlg.m_x = m.centre.x, dlg.m_y = m.centre.y, dlg.m_z = m.centre.z;
      dlg.m_x2 = m.second.x, dlg.m_y2 = m.second.y;
      dlg.m_radius1 = m.radius1, dlg.m_radius2 = m.radius2;
      dlg.m_start = m.start, dlg.m_end = m.end;
      dlg.m_mode = m.mode;
      if (dlg.DoModal() != 1) break;
      doc->EndTemporaryTool();
      m.centre = CVect3D(dlg.m_x, dlg.m_y, dlg.m_z);
      m.second = CVect3D(dlg.m_x2, dlg.m_y2, dlg.m_z);
      m.radius1 = dlg.m_radius1, m.radius2 = dlg.m_radius2;
      m.start = dlg.m_start, m.end = dlg.m_end, m.mode = dlg.m_mode;
      CVect3D side, up;
      double length = 0;
      if (!AxisFrame(m.centre, m.second, side, up, length) || !IsPositive(length) ||
          !(IsPositive(m.radius1) || IsPositive(m.radius2)))
        return RefuseSize();
      // The typed angles go through as they are, without GestureAngles; the mode is only
      // remembered.
      doc->CreateCone(m.centre, side, up, m.radius1, m.radius2, length, m.start, m.end);
      break;
    }
    default: break;
  }
}

// ---- sphere

void CDrawCanvas::SphereTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = spherePoints;
  const CVect3D& cursor = GetCursorWorldPoint();
  const int step = doc->GetToolStep();
  if (CommonPrimitiveEvent(*this, event, flags, 31040)) return;
  switch (event) {
    case kToolEventRelease:
    case kToolEventMove: {
      if (step != 100 || !PrimitiveBandMoved()) break;
      p[1] = cursor;
      const AngleRange r = GestureAngles(kHalfTurn, flags, 1, GetViewDirection());
      // The keys halve only the start-to-end range, which spans pi here; the revolution stays a
      // full turn. Shift therefore gives 0 to pi/2 swept all the way round.
      ShowPrimitiveCandidate(doc->NewSphereZone(p[0], Distance(p[0], p[1]), r.start, r.end, 2 * kPrimitivePi));
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    }
    case kToolEventApply:
      if (step == 0) {
        doc->SetToolStep(100);
        p[0] = cursor;
        BeginPrimitiveBand();
      } else if (step == 100) {
        p[1] = cursor;
        doc->EndTemporaryTool();
        const double radius = Distance(p[0], p[1]);
        if (!IsPositive(radius)) return RefuseSize();
        const AngleRange r = GestureAngles(kHalfTurn, flags, 0, GetViewDirection());
        doc->CreateSphere(p[0], radius, r.start, r.end, 2 * kPrimitivePi);
      }
      break;
    case kToolEventTypePosition: {
      // PlaceDialogPoint is not used because it places no point at step 100, the step where the
      // sphere's second point is taken.
      ClaimF2();
      PrimitiveMemory::Sphere& m = Primitives().sphere;
      m.mode = AngleModeOfFlags(flags);
      if (step == 0) {
        p[0] = cursor;
        m.centre = p[0];
      } else if (step == 100) {
        p[1] = cursor;
        m.radius = Distance(p[0], p[1]);
      }
      CSphereDlg dlg;
      dlg.m_x = m.centre.x, dlg.m_y = m.centre.y, dlg.m_z = m.centre.z;
      dlg.m_radius = m.radius;
      dlg.m_start = m.start, dlg.m_end = m.end, dlg.m_revolution = m.revolution;
      dlg.m_mode = m.mode;
      if (dlg.DoModal() != 1) break;
      doc->EndTemporaryTool();
      m.centre = CVect3D(dlg.m_x, dlg.m_y, dlg.m_z);
      m.radius = dlg.m_radius;
      m.start = dlg.m_start, m.end = dlg.m_end, m.revolution = dlg.m_revolution, m.mode = dlg.m_mode;
      if (!IsPositive(m.radius)) return RefuseSize();
      doc->CreateSphere(m.centre, m.radius, m.start, m.end, m.revolution);
      break;
    }
    default: break;
  }
}

// ---- tore

namespace {

void ToreDialog(CDrawCanvas& canvas, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  CVect3D* p = torePoints;
  PrimitiveMemory::Tore& m = Primitives().tore;
  // A reference into the shape memory, so the assignments below change the reference point held
  // there, even if the dialog is then cancelled.
  CVect3D& centre = TheShapeMemory().RefPoint;
  const int step = PlaceDialogPoint(canvas, p);
  m.mode = AngleModeOfFlags(flags);
  if (step == 0) {
    centre = p[0];
  } else if (step == 1) {
    m.middleRadius = Distance(p[0], p[1]);
  } else if (step == 100) {
    p[2] = canvas.GetCursorWorldPoint();
    p[2].z = p[0].z;
    centre = p[0];
    m.middleRadius = Distance(p[0], p[1]);
    // The tube radius is the gap between the last point and the middle circle, on either side of
    // it: with a middle radius of 10, points at distance 13 and 7 both give 3.
    m.tubeRadius = std::fabs(Distance(p[0], p[2]) - m.middleRadius);
  }
  CToreDlg dlg;
  dlg.m_x = centre.x, dlg.m_y = centre.y, dlg.m_z = centre.z;
  dlg.m_middleRadius = m.middleRadius, dlg.m_tubeRadius = m.tubeRadius;
  dlg.m_start = m.start, dlg.m_end = m.end, dlg.m_revolution = m.revolution;
  dlg.m_mode = m.mode;
  if (dlg.DoModal() != 1) return;
  doc->EndTemporaryTool();
  centre = CVect3D(dlg.m_x, dlg.m_y, dlg.m_z);
  m.middleRadius = dlg.m_middleRadius, m.tubeRadius = dlg.m_tubeRadius;
  m.start = dlg.m_start, m.end = dlg.m_end, m.revolution = dlg.m_revolution, m.mode = dlg.m_mode;
  if (!IsPositive(m.middleRadius) || !IsPositive(m.tubeRadius)) return RefuseSize();
  // CreateTorus takes the middle radius as a point on the middle circle. Centre (1,2,0) with
  // radius 10 gives (11,2,0); the mouse gesture passes its second point instead.
  doc->CreateTorus(centre, kToreAxis, centre + CVect3D(m.middleRadius, 0, 0), m.tubeRadius, m.start, m.end,
                   m.revolution);
}

}  // namespace

void CDrawCanvas::ToreTool(int event, int flags) {
  if (CommonPrimitiveEvent(*this, event, flags, 31039)) return;
  if (event == kToolEventTypePosition) return ToreDialog(*this, flags);
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = torePoints;
  const int view = GetViewDirection();
  // The tube's radius: how far the last point lies off the middle circle, in the centre's plane.
  auto tube = [p] {
    // Changes the shared point, so the height must be levelled before the two distances are
    // compared.
    p[2].z = p[0].z;
    return std::fabs(Distance(p[0], p[2]) - Distance(p[0], p[1]));
  };
  ThreePointGesture(
      *this, event, flags, p, [&] { return doc->NewCircleZone(p[0].x, p[0].y, p[1].x, p[1].y, p[1].z); },
      [&] {
        const double radius = tube();
        // kFullTurnAlways is exempt from the near-half rule, so without Shift or Ctrl the preview
        // from above shows the full range.
        const AngleRange r = GestureAngles(kFullTurnAlways, flags, 1, view);
        return doc->NewTorusZone(p[0], kToreAxis, p[1], radius, r.start, r.end, 2 * kPrimitivePi);
      },
      [&] {
        const double radius = tube();
        // A last point lying on the middle circle gives a tube radius of zero and is refused.
        if (!IsPositive(Distance(p[0], p[1])) || !IsPositive(radius)) return RefuseSize();
        const AngleRange r = GestureAngles(kFullTurnAlways, flags, 0, view);
        doc->CreateTorus(p[0], kToreAxis, p[1], radius, r.start, r.end, 2 * kPrimitivePi);
      });
}

// ---- ellipsoid patch

namespace {

void EllipsoidDialog(CDrawCanvas& canvas, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  CVect3D* p = ellipsoidPoints;
  PrimitiveMemory::Ellipsoid& m = Primitives().ellipsoid;
  const int step = PlaceDialogPoint(canvas, p);
  m.mode = AngleModeOfFlags(flags);
  // At step 0 the picked point is a corner of the rectangle, not the centre, so the remembered
  // centre is left alone.
  if (step == 1 || step == 100) {
    if (step == 100) p[2] = canvas.GetCursorWorldPoint();
    EllipsoidOfCorners(p[0], p[1], m.centre, m.a, m.b);
    // The third semi-axis is measured from the computed centre, so EllipsoidOfCorners has to run
    // first. The last point keeps its own height, which therefore counts in c.
    if (step == 100) m.c = Distance(m.centre, p[2]);
  }
  CEllipsoidDlg dlg;
  dlg.m_x = m.centre.x, dlg.m_y = m.centre.y, dlg.m_z = m.centre.z;
  dlg.m_a = m.a, dlg.m_b = m.b, dlg.m_c = m.c;
  dlg.m_start = m.start, dlg.m_end = m.end, dlg.m_revolution = m.revolution;
  dlg.m_mode = m.mode;
  if (dlg.DoModal() != 1) return;
  doc->EndTemporaryTool();
  m.centre = CVect3D(dlg.m_x, dlg.m_y, dlg.m_z);
  m.a = dlg.m_a, m.b = dlg.m_b, m.c = dlg.m_c;
  m.start = dlg.m_start, m.end = dlg.m_end, m.revolution = dlg.m_revolution, m.mode = dlg.m_mode;
  if (!IsPositive(m.a) || !IsPositive(m.b) || !IsPositive(m.c)) return RefuseSize();
  doc->CreateEllipsoidPatch(m.centre, m.a, m.b, m.c, m.start, m.end, m.revolution);
}

}  // namespace

void CDrawCanvas::EllipsoidTool(int event, int flags) {
  if (CommonPrimitiveEvent(*this, event, flags, 482)) return;
  if (event == kToolEventTypePosition) return EllipsoidDialog(*this, flags);
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = ellipsoidPoints;
  const int view = GetViewDirection();
  ThreePointGesture(
      *this, event, flags, p, [&] { return doc->NewEllipseZone(p[0].x, p[0].y, p[1].x, p[1].y, p[1].z); },
      [&] {
        CVect3D centre;
        double a = 0, b = 0;
        // The centre and semi-axes are worked out afresh from the corners on each call; the shared
        // array holds only the picked points.
        EllipsoidOfCorners(p[0], p[1], centre, a, b);
        const AngleRange r = GestureAngles(kHalfTurn, flags, 1, view);
        return doc->NewEllipsoidPatchZone(centre, a, b, Distance(centre, p[2]), r.start, r.end, 2 * kPrimitivePi);
      },
      [&] {
        CVect3D centre;
        double a = 0, b = 0;
        EllipsoidOfCorners(p[0], p[1], centre, a, b);
        const double c = Distance(centre, p[2]);
        // All three semi-axes must be positive: two corners sharing an x or a y give a flat
        // rectangle and are refused.
        if (!IsPositive(a) || !IsPositive(b) || !IsPositive(c)) return RefuseSize();
        const AngleRange r = GestureAngles(kHalfTurn, flags, 0, view);
        doc->CreateEllipsoidPatch(centre, a, b, c, r.start, r.end, 2 * kPrimitivePi);
      });
}

// ---- bilinear surface

void CDrawCanvas::BilinearTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = bilinearPoints;
  const CVect3D& cursor = GetCursorWorldPoint();
  const int step = doc->GetToolStep();
  // With 2 as the limit, a press places the first two corners only. The later ones arrive through
  // Apply, sent for instance by a release after the band has moved.
  if (CommonPrimitiveEvent(*this, event, flags, 503, 2)) return;
  switch (event) {
    case kToolEventRelease:
    case kToolEventMove:
      // The band starts only once the second corner is set, so there is nothing to follow before
      // step 2.
      if (step != 2 && step != 100) break;
      if (!PrimitiveBandMoved()) break;
      if (step == 2) {
        p[2] = cursor;
        // The third corner stands in for the missing fourth, so the preview has two coinciding
        // corners until step 100.
        ShowPrimitiveCandidate(doc->NewBilinearZone(p[0], p[1], p[2], p[2]));
      } else {
        p[3] = cursor;
        ShowPrimitiveCandidate(doc->NewBilinearZone(p[0], p[1], p[2], p[3]));
      }
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      if (step == 0) {
        p[0] = cursor;
        doc->SetToolStep(1);
      } else if (step == 1) {
        if (cursor == p[0]) break;
        p[1] = cursor;
        doc->SetToolStep(2);
        BeginPrimitiveBand();
      } else if (step == 2) {
        // The third corner must differ from both earlier ones; otherwise the click is ignored and
        // step 2 stays current.
        if (cursor == p[0] || cursor == p[1]) break;
        p[2] = cursor;
        doc->SetToolStep(100);
      } else if (step == 100) {
        p[3] = cursor;
        doc->EndTemporaryTool();
        doc->CreateBilinearSurface(p[0], p[1], p[2], p[3]);
      }
      break;
    case kToolEventTypePosition: {
      ClaimF2();
      PrimitiveMemory::Bilinear& m = Primitives().bilinear;
      // Steps 0 to 2 number their corner directly and 100 means the fourth. The range test below
      // keeps another step value from indexing outside the array.
      const int index = step == 100 ? 3 : step;
      if (index >= 0 && index <= 3) {
        p[index] = cursor;
        // Corners already picked replace the remembered ones, and later ones keep their old
        // values: at step 2, corners 0 to 2 come from the gesture and corner 3 from memory.
        for (int i = 0; i <= index; ++i) m.corners[i] = p[i];
      }
      CBilinearDlg dlg;
      for (int i = 0; i < 4; ++i) dlg.m_corners[i] = m.corners[i];
      if (dlg.DoModal() != 1) break;
      doc->EndTemporaryTool();
      for (int i = 0; i < 4; ++i) m.corners[i] = dlg.m_corners[i];
      doc->CreateBilinearSurface(m.corners[0], m.corners[1], m.corners[2], m.corners[3]);
      break;
    }
    default: break;
  }
}
