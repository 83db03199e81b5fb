// The tool dispatcher: every canvas event to the handler of the document's current tool, then
// the follow-ups that belong to no tool.
#include <QtGui/QGuiApplication>

#include "curves/contour.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/commandids.h"
#include "shell/ruler.h"
#include "shell/unitvalues.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "view/draftaview.h"
#include "win/profile.h"

namespace {

using Handler = void (CDrawCanvas::*)(int, int);

// The handler of a tool id; null for the ids that have none (the follow-ups still run).
Handler HandlerOf(int tool) {
  // Ids 6 and 8 map to the idle handler and unknown ids to null; both leave the event to the
  // dispatcher's follow-ups. A tool id takes effect on the canvas only once it has a case here.
  switch (tool) {
    case 2: return &CDrawCanvas::SelectionTool;
    case 3: return &CDrawCanvas::PointTool;
    case 4: return &CDrawCanvas::TextTool;
    case 5: return &CDrawCanvas::ReliefTool;
    case 6: return &CDrawCanvas::IdleTool;
    case 7: return &CDrawCanvas::CamModeTool;
    case 8: return &CDrawCanvas::IdleTool;
    case 10: return &CDrawCanvas::DragMoveTool;
    case 11: return &CDrawCanvas::MoveTool;
    case 12: return &CDrawCanvas::HandleScaleTool;
    case 13: return &CDrawCanvas::HandleStretchXTool;
    case 14: return &CDrawCanvas::HandleStretchYTool;
    case 15: return &CDrawCanvas::HandleRotateTool;
    case 20: return &CDrawCanvas::ScaleTool;
    case 21: return &CDrawCanvas::RotateTool;
    case 22: return &CDrawCanvas::StretchTool;
    case 23: return &CDrawCanvas::DuplicateTool;
    case 24: return &CDrawCanvas::LinearDuplicateTool;
    case 25: return &CDrawCanvas::CircularDuplicateTool;
    case 26: return &CDrawCanvas::VerticalAlignTool;
    case 27: return &CDrawCanvas::HorizontalAlignTool;
    case 30: return &CDrawCanvas::MovePointsTool;
    // These three ids share one handler. A handler receives just the event and the flags, so the
    // id that was matched here is not passed on to it.
    case 31:
    case 32:
    case 33: return &CDrawCanvas::MovePointsTool2;
    case 34: return &CDrawCanvas::CutTool;
    case 35: return &CDrawCanvas::DeleteContourTool;
    case 36: return &CDrawCanvas::LinearizeTool;
    case 37: return &CDrawCanvas::MoveContourTool;
    case 38: return &CDrawCanvas::LinearizeArcTool;
    case 39: return &CDrawCanvas::LinearizeCurveTool;
    case 40: return &CDrawCanvas::TangentArcTool;
    case 41: return &CDrawCanvas::VerticalProjectionTool;
    case 42: return &CDrawCanvas::HorizontalProjectionTool;
    case 43: return &CDrawCanvas::OrthogonalProjectionTool;
    case 44: return &CDrawCanvas::LinearizeAngleTool;
    case 50: return &CDrawCanvas::RectangleTool;
    case 51: return &CDrawCanvas::RoundedRectangleTool;
    case 52: return &CDrawCanvas::EllipseTool;
    case 53: return &CDrawCanvas::PolygonTool;
    case 54: return &CDrawCanvas::StarTool;
    case 55: return &CDrawCanvas::CircleTool;
    case 56: return &CDrawCanvas::Circle3PointsTool;
    case 57: return &CDrawCanvas::Circle2PointsTool;
    case 58: return &CDrawCanvas::Arc2PointsTool;
    case 59: return &CDrawCanvas::Arc3PointsTool;
    case 60: return &CDrawCanvas::SketchTool;
    case 61: return &CDrawCanvas::FreeCurveTool;
    case 62: return &CDrawCanvas::MarkerTool;
    case 63: return &CDrawCanvas::HoleTool;
    case 64: return &CDrawCanvas::TextInRectangleTool;
    case 65: return &CDrawCanvas::TextOnCurveTool;
    case 66: return &CDrawCanvas::ArrowTool;
    case 67: return &CDrawCanvas::DoubleLineTool;
    case 68: return &CDrawCanvas::CylinderTool;
    case 69: return &CDrawCanvas::SphereTool;
    case 70: return &CDrawCanvas::ToreTool;
    case 71: return &CDrawCanvas::ConeTool;
    case 72: return &CDrawCanvas::EllipsoidTool;
    case 75: return &CDrawCanvas::BoxTool;
    case 76: return &CDrawCanvas::BilinearTool;
    case 80: return &CDrawCanvas::SymbolTool;
    case 500: return &CDrawCanvas::DistanceTool;
    case 501: return &CDrawCanvas::SizeTool;
    case 502: return &CDrawCanvas::AngleTool;
    case 503: return &CDrawCanvas::PerimeterTool;
    case 504: return &CDrawCanvas::AreaTool;
    case 505: return &CDrawCanvas::VolumeTool;
    case 600: return &CDrawCanvas::ToolSimulationTool;
    case 700: return &CDrawCanvas::LinearTexturingTool;
    case 701: return &CDrawCanvas::CircularTexturingTool;
    case 1000: return &CDrawCanvas::GuideTool;
    case 1001: return &CDrawCanvas::OriginTool;
    default: return nullptr;
  }
}

// Any value from 0 up replaces the keyboard state, and 0 itself means "no key held"; a negative
// value means no override.
int g_keyFlagsOverride = -1;
// Null means no tracing, so each use tests it first.
ToolEventTrace g_trace = nullptr;

}  // namespace

void SwapPoints(CVect3D& a, CVect3D& b) {
  const CVect3D t = a;
  a = b;
  b = t;
}

// Tool flags for the Shift and Ctrl keys, or the override while one is set. The keyboard is
// queried at the moment of the call, so the result does not depend on which key events have
// already been delivered.
int ToolKeyFlags() {
  if (g_keyFlagsOverride >= 0) return g_keyFlagsOverride;
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  return ((m & Qt::ShiftModifier) ? kToolFlagShift : 0) | ((m & Qt::ControlModifier) ? kToolFlagCtrl : 0);
}

// Pass a negative value to go back to the real keyboard.
void SetToolKeyFlagsOverride(int flags) { g_keyFlagsOverride = flags; }

void SetToolEventTrace(ToolEventTrace trace) { g_trace = trace; }

// Stays null until something installs it; the dispatcher then counts both windows (0 and 1) as
// closed.
int (*g_camWindowOpen)(int which) = nullptr;

void CDrawCanvas::IdleTool(int, int) {}

// Snapping comes first, then the tool's handler, then the follow-ups. A handler may call this
// again from inside: the drag tools answer a release past their threshold by dispatching an apply
// event, which runs completely, follow-ups included, before the release goes on.
void CDrawCanvas::DispatchToolEvent(int event, int flags) {
  if (g_trace) g_trace(this, event, flags);
  // Cleared on entry so that a nonzero value in the cancel branch can only have been set during
  // dispatch. A nested dispatch clears it too.
  m_bDispatchFlag = 0;
  // Must run before the handler, which reads the current point. The test relies on the pointer
  // events being numbered without a gap from press to double click.
  if (event >= kToolEventPress && event <= kToolEventDoubleClick) SnapCursor(event, flags);
  CDraftaDoc* doc = m_pDoc;
  if (!doc) return;
  // The tool is looked up once per event. If the handler changes it, this event does not go to the
  // new tool, but the key branch below, which asks again, sees the new one.
  if (const Handler handler = HandlerOf(doc->GetTool())) (this->*handler)(event, flags);

  switch (event) {
    case kToolEventTypePosition:
      // A nonzero flag means F2 has already been dealt with, as when a drag tool opens its own
      // dialog. Otherwise the position entry starts.
      if (!m_bF2Handled) {
        EnterCursorPosition();
        return;
      }
      // The claim is good for one F2 only; left set, it would also swallow the next one.
      m_bF2Handled = 0;
      break;
    case kToolEventCancel:
      // The temporary tool ends unless the flag was raised during this dispatch, which lets a tool
      // keep going after a cancel.
      if (!m_bDispatchFlag) {
        doc->EndTemporaryTool();
        return;
      }
      break;
    case kToolEventKey: {
      const int standard = doc->GetDefaultTool();
      // Key 32 leaves the current tool for the default one, and only for these four defaults. With
      // default 2 and the rectangle tool (50) current, it selects 2; with 2 already current,
      // nothing happens.
      if ((standard == 2 || standard == 3 || standard == 5 || standard == 7) && m_nLastKey == 32 &&
          doc->GetTool() != standard) {
        if (standard == 7) {
          // The CAM module's windows are opened again with the module.
          qv::WriteProfileInt("CREATETOOLPATH", "CreateWindow_Open", g_camWindowOpen ? g_camWindowOpen(0) : 0);
          qv::WriteProfileInt("LISTTOOLPATH", "ListWindow_Open", g_camWindowOpen ? g_camWindowOpen(1) : 0);
        }
        doc->SetTool(standard);
        doc->SetModeCursor();
      }
      // This tests the default tool, not the current one, so both keys also work while another
      // tool is in use over default tool 3.
      if (doc->GetDefaultTool() == 3) {
        if (m_nLastKey == 107) doc->OnCmdMsg(ID_ADD_POINT, nullptr);       // "Add point on curve"
        else if (m_nLastKey == 109) doc->OnCmdMsg(ID_REMOVE_POINT, nullptr);  // "Remove point on curve"
      }
      break;
    }
    default: break;
  }

  // Done after the handler, so the tool handles this click before the reference point moves to it.
  if (event == kToolEventApply) doc->SetReferencePoint(GetCurrentPoint().world);
  if (event == kToolEventMove || event == kToolEventApply) {
    // The unit stays 0 when there is no root or it has no support.
    int unit = 0;
    if (m_pRoot && m_pRoot->GetSupport()) unit = m_pRoot->GetSupport()->GetUnit();
    SetCurrentUnit(unit);
    // Rulers take the device position, the status line the world position. The view and each ruler
    // may be absent.
    const CCursorPoint& cursor = GetCurrentPoint();
    if (m_pView) {
      if (CViewRuler* ruler = m_pView->GetHRuler()) ruler->MoveCursorLineX(cursor.device.x);
      if (CViewRuler* ruler = m_pView->GetVRuler()) ruler->MoveCursorLineY(cursor.device.y);
      m_pView->SetStatusCoordinates(cursor.world.x, cursor.world.y, cursor.world.z, unit);
    }
  }
}

// Ends and deletes the rubber band, which the canvas owns. Without a band it does nothing, so it
// can be called repeatedly.
void CDrawCanvas::EndElastic() {
  CElasticShape* band = m_pRubberBand;
  if (!band) return;
  // The member is cleared before End runs, so a call that comes back here meanwhile finds no band
  // and cannot delete it twice.
  m_pRubberBand = nullptr;
  band->End();
  delete band;
}

// Removes the band without sending the tool an event; the trace is told with event 0 and flags 0.
void CDrawCanvas::DropFeedback() {
  if (g_trace) g_trace(this, 0, 0);
  EndElastic();
}

// Climbs the parents to the object that sits directly in a layer. For a contour in a group in a
// layer the result is the group; an object directly in the layer is its own result.
CObDrafta* CDrawCanvas::GetLayerChild(CObDrafta* obj) {
  // The picks hand a contour's control point over under the object type: it has no parent of
  // its own, so its walk starts at the contour that holds it.
  if (auto* point = dynamic_cast<CPtCtr4D*>(reinterpret_cast<CObject*>(obj))) obj = point->GetContour();
  for (CObDrafta* o = obj; o; o = o->GetParent()) {
    CObDrafta* parent = o->GetParent();
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CCalque))) return o;
  }
  // Reached for a null object or when no parent on the way up is a layer, so callers must expect
  // null.
  return nullptr;
}

// For callers that hold a typed point: it passes the contour straight on, and a null point gives
// null.
CObDrafta* CDrawCanvas::GetLayerChildOfPoint(CPtCtr4D* point) {
  return point ? GetLayerChild(point->GetContour()) : nullptr;
}

// The context still belongs to the canvas, so the caller must not delete it, and it is null when
// the canvas has none.
CDC* CDrawCanvas::BeginOverlayDraw() { return m_dc.get(); }

// Call after drawing on the overlay context, to show the result; without a context there is
// nothing to show.
void CDrawCanvas::EndOverlayDraw() {
  if (m_dc) ShowPicture();
}
