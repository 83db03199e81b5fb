// The arrow tool (66): the start, the tip, a head point and (except for filar arrows) a shaft
// point are clicked; the tool measures the arrow from them and the document builds it. A double
// click or Enter finishes early with the measures of the last arrow; F2 types the arrow.

#include <algorithm>
#include <cmath>

#include "commands/arrowdlg.h"
#include "document/draftadoc.h"
#include "objects/travail.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/shapememory.h"
#include "tools/toolcurves.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

// Arrow kinds (the document's tool value).
constexpr int kArrowOrthogonal = 1;
// The remaining kind, value 0, is the plain arrow, whose neck and shaft are measured freely.
constexpr int kArrowFilar = 2;

// The gesture's points and measures, kept for the life of the program.
struct ArrowGesture {
  CVect3D start, tip, head, shaft;  // P0, P1, P2, P3
  // Measures of the gesture in progress; the dialog also starts from them for the stages already
  // clicked.
  ArrowMeasures working;
  // Takes throwaway measurements of which just the angle and length are used, so that `working` is
  // not overwritten.
  ArrowMeasures scratch;
};
ArrowGesture& Gesture() {
  static ArrowGesture gesture;
  return gesture;
}

// Arrows are built at this height, whatever the z of the clicked points; it is 0 when the document
// has no CTravail.
double SurfaceZ(CDraftaDoc* doc) { return doc->GetTravail() ? doc->GetTravail()->GetSurfaceZ() : 0.0; }

// An arrow without length has no direction and no extent: it is refused with a beep.
bool HasExtent(const ArrowMeasures& m) { return m.length > 1e-12; }

void MakeArrow(CDraftaDoc* doc, double x, double y, const ArrowMeasures& m, int filar) {
  doc->CreateArrow(x, y, SurfaceZ(doc), m.angle, m.length, m.headWidth, m.headLength, m.neckLength, m.shaftWidth,
                   filar);
}

void Remember(double x, double y, double z, const ArrowMeasures& m) { SetRememberedArrow({CVect3D(x, y, z), m}); }

// The arrow from the start to `tip` with the remembered head, neck and shaft.
ArrowMeasures WithRememberedHead(const CVect3D& start, const CVect3D& tip, ArrowMeasures& scratch) {
  // The tip also stands in for the head and shaft points, so the head measures come out as 0. Only
  // the angle and length are taken from this call.
  MeasureArrow(start.x, start.y, tip.x, tip.y, tip.x, tip.y, tip.x, tip.y, 1, 0, scratch);
  ArrowMeasures m = RememberedArrow().measures;
  m.angle = scratch.angle;
  m.length = scratch.length;
  return m;
}

}  // namespace

ArrowMemory RememberedArrow() {
  // The inner list fills ArrowMeasures by position, so it must follow the order of that struct's
  // fields. The result is a copy; changes go back through SetRememberedArrow.
  const ShapeMemory& s = TheShapeMemory();
  return {s.RefPoint,
          {s.StarAngle, s.ArrowLength, s.ArrowHeadWidth, s.ArrowHeadLength, s.ArrowNeckLength, s.ArrowShaftWidth}};
}

void SetRememberedArrow(const ArrowMemory& memory) {
  ShapeMemory& s = TheShapeMemory();
  const ArrowMeasures& m = memory.measures;
  s.RefPoint = memory.start;
  s.StarAngle = m.angle;
  s.ArrowLength = m.length;
  s.ArrowHeadWidth = m.headWidth;
  s.ArrowHeadLength = m.headLength;
  s.ArrowNeckLength = m.neckLength;
  s.ArrowShaftWidth = m.shaftWidth;
}

// Example for a plain arrow: start (0, 0), tip (10, 0), E (7, 2), G (6, 1). The length is 10 and
// the angle 0; E lies 3 along and 2 off the shaft line, G 4 along and 1 off. This gives head width
// 4, head length 3, neck length 4 and shaft width 2, and exchanging E and G changes nothing.
void MeasureArrow(double ax, double ay, double cx, double cy, double ex, double ey, double gx, double gy,
                  int filar, int orthogonal, ArrowMeasures& out) {
  const double dx = cx - ax, dy = cy - ay;
  const double length = std::hypot(dx, dy);
  out.length = length;
  out.angle = 0;
  // u: from the tip towards the start (none for an arrow without length).
  double ux = 0, uy = 0;
  if (length > 1e-12) {
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. acos
    // covers 0 to pi, and the sign of dy supplies the lower half: for (3, -4), acos(0.6) = 0.927
    // becomes -0.927.
    out.angle = std::acos(std::clamp(dx / length, -1.0, 1.0));
    if (dy < 0) out.angle = -out.angle;
    ux = -dx / length;
    uy = -dy / length;
  }
  // Position along the shaft from the tip, and distance from the shaft line.
  auto measure = [&](double px, double py, double& along, double& offset) {
    // Projection onto the shaft direction. Without a direction t is 0, so the offset is the plain
    // distance to the tip.
    const double t = (px - cx) * ux + (py - cy) * uy;
    along = std::fabs(t);
    offset = std::hypot(px - (cx + ux * t), py - (cy + uy * t));
  };
  double headAlong, headOffset;
  measure(ex, ey, headAlong, headOffset);
  if (!filar) {
    double shaftAlong, shaftOffset;
    measure(gx, gy, shaftAlong, shaftOffset);
    if (shaftOffset > headOffset) {
      std::swap(headAlong, shaftAlong);
      std::swap(headOffset, shaftOffset);
    }
    out.neckLength = shaftAlong;
    // The offset reaches from the centre line to one side, so the full width is twice as much.
    out.shaftWidth = 2 * shaftOffset;
  }
  out.headWidth = 2 * headOffset;
  out.headLength = headAlong;
  // Must follow the exchange above, so that the neck takes the length of the point finally chosen
  // as the head.
  if (orthogonal) out.neckLength = out.headLength;
}

int ArrowDimensionsValid(int filar) {
  const ArrowMeasures m = RememberedArrow().measures;
  // Length and angle are not tested: the callers take those from the pointer and need just the
  // rest from memory.
  if (m.headWidth == 0 || m.headLength == 0) return 0;
  if (filar) return 1;
  return m.neckLength != 0 && m.shaftWidth != 0;
}

void CDrawCanvas::ArrowTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  ArrowGesture& g = Gesture();
  const int filar = doc->GetToolValue() == kArrowFilar;
  const int orthogonal = doc->GetToolValue() == kArrowOrthogonal;
  // Repeated at each event, so that previews and the dialog, which read the remembered measures,
  // also show a neck as long as the head.
  if (orthogonal) {
    g.working.neckLength = g.working.headLength;
    TheShapeMemory().ArrowNeckLength = TheShapeMemory().ArrowHeadLength;
  }
  const int step = doc->GetToolStep();
  // The point the last stage places: the head point of a filar arrow, else the shaft point.
  CVect3D& last = filar ? g.head : g.shaft;
  const CVect3D& beforeLast = filar ? g.tip : g.head;

  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(31028);
      OnSetCursor();
      return;
    case kToolEventPress:
      // A press places just the start; the later points are placed by the release, which sends the
      // apply event after its preview.
      if (step == 0) DispatchToolEvent(kToolEventApply, flags);
      return;
    case kToolEventApply: {
      const CVect3D cursor = GetCurrentPoint().world;
      switch (step) {
        case 0: {
          doc->SetToolStep(1);
          g.start = cursor;
          auto* band = new CElasticObject(doc);
          band->Begin(GetCurrentPoint(), nullptr);
          SetRubberBand(band);
          return;
        }
        case 1:
          // A click on the previous point is ignored and the step stays, as in the stages below.
          if (cursor == g.start) return;
          g.tip = cursor;
          // A filar arrow has no shaft point, so it skips step 2 and its next click is the last.
          doc->SetToolStep(filar ? 100 : 2);
          return;
        case 2:
          if (cursor == g.tip) return;
          g.head = cursor;
          doc->SetToolStep(100);
          return;
        case 100: {
          if (cursor == beforeLast) return;
          // `last` is a reference into the gesture, so this sets the head or shaft point that the
          // measuring call reads next.
          last = cursor;
          MeasureArrow(g.start.x, g.start.y, g.tip.x, g.tip.y, g.head.x, g.head.y, g.shaft.x, g.shaft.y, filar,
                       orthogonal, g.working);
          // On refusal the step stays at 100, so another point can still be tried.
          if (!HasExtent(g.working)) {
            MessageBeep(48);
            return;
          }
          doc->EndTemporaryTool();
          MakeArrow(doc, g.start.x, g.start.y, g.working, filar);
          Remember(g.start.x, g.start.y, SurfaceZ(doc), g.working);
          return;
        }
        default: return;
      }
    }
    case kToolEventMove:
    case kToolEventRelease: {
      if (step != 1 && step != 2 && step != 100) return;
      CElasticShape* band = GetRubberBand();
      // The release that ends the first click without movement stops here, so the tip can be
      // placed either by dragging or by a second click.
      if (!band || !band->HasMovedFrom(GetCurrentPoint().device)) return;
      const CVect3D cursor = GetCurrentPoint().world;
      ArrowMeasures shown;
      int shownFilar = filar;
      if (step == 1) {
        g.tip = cursor;
        if (ArrowDimensionsValid(filar)) {
          shown = WithRememberedHead(g.start, g.tip, g.scratch);
        } else {
          // With no usable remembered head, the preview is a filar arrow whose head measures are
          // 0.
          shown = ArrowMeasures();
          MeasureArrow(g.start.x, g.start.y, g.tip.x, g.tip.y, g.tip.x, g.tip.y, g.tip.x, g.tip.y, 1, 0, g.scratch);
          shown.angle = g.scratch.angle;
          shown.length = g.scratch.length;
          shownFilar = 1;
        }
      } else {
        if (step == 2) {
          g.head = cursor;
          // The shaft point is not known yet, so the head point is passed for both. The offsets
          // tie, and a plain arrow is shown with its shaft as wide as its head.
          MeasureArrow(g.start.x, g.start.y, g.tip.x, g.tip.y, g.head.x, g.head.y, g.head.x, g.head.y, filar,
                       orthogonal, g.working);
        } else {
          last = cursor;
          MeasureArrow(g.start.x, g.start.y, g.tip.x, g.tip.y, g.head.x, g.head.y, g.shaft.x, g.shaft.y, filar,
                       orthogonal, g.working);
        }
        shown = g.working;
      }
      band->MoveTo(GetCurrentPoint(), doc->NewArrowZone(g.start.x, g.start.y, SurfaceZ(doc), shown.angle, shown.length,
                                                        shown.headWidth, shown.headLength, shown.neckLength,
                                                        shown.shaftWidth, shownFilar));
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      return;
    }
    case kToolEventDoubleClick:
    case kToolEventKey: {
      // 13 is the Enter key; other keys are ignored.
      if (event == kToolEventKey && GetLastKey() != 13) return;
      const bool allowed = step == 1 || step == 2 || (step == 100 && filar && ArrowDimensionsValid(filar));
      if (!allowed) return;
      // The cursor gives the tip here, even when a tip was already clicked. It is stored after the
      // length check, so a refusal leaves the gesture as it was.
      const CVect3D tip = GetCurrentPoint().world;
      const ArrowMeasures m = WithRememberedHead(g.start, tip, g.scratch);
      if (!HasExtent(m)) {
        MessageBeep(48);
        return;
      }
      g.tip = tip;
      doc->EndTemporaryTool();
      MakeArrow(doc, g.start.x, g.start.y, m, filar);
      return;
    }
    case kToolEventTypePosition: {
      ClaimF2();
      CArrowDlg dialog;
      const ArrowMeasures& w = g.working;
      dialog.m_length = w.length;
      dialog.m_angle = w.angle;
      dialog.m_headWidth = w.headWidth;
      dialog.m_headLength = w.headLength;
      dialog.m_neckLength = w.neckLength;
      dialog.m_shaftWidth = w.shaftWidth;
      dialog.m_x = g.start.x;
      dialog.m_y = g.start.y;
      // Gives 0, 1 or 2, the same values as the document's tool value.
      dialog.m_kind = orthogonal + 2 * filar;
      const ArrowMemory memory = RememberedArrow();
      const ArrowMeasures& r = memory.measures;
      // Measures of stages not yet reached come from memory: everything at step 0, head, neck and
      // shaft at step 1, neck and shaft at step 2. At step 100 all come from the gesture.
      if (step == 0) {
        dialog.m_x = memory.start.x;
        dialog.m_y = memory.start.y;
        dialog.m_length = r.length;
        dialog.m_angle = r.angle;
      }
      if (step == 0 || step == 1) {
        dialog.m_headWidth = r.headWidth;
        dialog.m_headLength = r.headLength;
      }
      if (step == 0 || step == 1 || step == 2) {
        dialog.m_shaftWidth = r.shaftWidth;
        dialog.m_neckLength = r.neckLength;
      }
      // Cancelling leaves the step and the rubber band alone, so the gesture can go on.
      if (dialog.DoModal() != IDOK) return;
      ArrowMeasures typed;
      typed.angle = dialog.m_angle;
      typed.length = dialog.m_length;
      typed.headWidth = dialog.m_headWidth;
      typed.headLength = dialog.m_headLength;
      typed.neckLength = dialog.m_neckLength;
      typed.shaftWidth = dialog.m_shaftWidth;
      if (!HasExtent(typed)) {
        MessageBeep(48);
        return;
      }
      doc->SetToolValue(dialog.m_kind);
      doc->EndTemporaryTool();
      // The dialog may have changed the kind, so it is read from there and not from `filar`, which
      // was set before the dialog opened.
      MakeArrow(doc, dialog.m_x, dialog.m_y, typed, dialog.m_kind == kArrowFilar);
      Remember(dialog.m_x, dialog.m_y, SurfaceZ(doc), typed);
      return;
    }
    default: return;
  }
}
