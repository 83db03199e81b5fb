// Node tools: the linearize tool (36) and the tangential arc tool (40), which rebuild the part of
// a contour between two picked places, and the picking and marks all node tools share.
#include "commands/stepdlg.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/smoothing.h"
#include "document/docnodetools.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "shell/unitvalues.h"
#include "text/caractere.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolnodes_pick.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "win/dynlib.h"

namespace nodetools {

namespace {
constexpr intptr_t kHintMarks = 4;
const CVect3D kUndefined(1e101, 1e101, 1e101);

bool IsDefined(const CVect3D& p) { return p.x != 1e101 || p.y != 1e101 || p.z != 1e101; }

// A point mark or segment of the canvas's display list names its control point through the
// object slot of its record.
CObject* AsObject(CObDrafta* recorded) { return recorded; }
}  // namespace

CPtCtr4D* AsContourPoint(CObject* object) {
  if (!object || !object->IsKindOf(RUNTIME_CLASS(CPtCtr4D))) return nullptr;
  auto* point = static_cast<CPtCtr4D*>(object);
  return point->GetContour() ? point : nullptr;
}

bool IsEditable(const CPtCtr4D* point) {
  if (!point || !point->IsOnCurve() || !point->GetContour()) return false;
  CObDrafta* curve = point->GetContour()->GetParent();
  return curve && curve->IsKindOf(RUNTIME_CLASS(CCourbe)) && !curve->IsKindOf(RUNTIME_CLASS(CCaractere));
}

CPtCtr4D* PickNode(CDrawCanvas& canvas, const POINT& device) {
  CObList marks;
  if (!canvas.GetDrawContext().PickObjectsAtPoint(device, marks)) return nullptr;
  return AsContourPoint(canvas.FindNearestOnCurvePoint(device, marks));
}

CPtCtr4D* PickMark(CDrawCanvas& canvas, const POINT& device) {
  CObDrafta* found = nullptr;
  canvas.GetDrawContext().PickObjectAtPoint(device, &found);
  return AsContourPoint(AsObject(found));
}

CPtCtr4D* PickSegment(CDrawCanvas& canvas, const POINT& device) {
  CObDrafta* found = nullptr;
  canvas.GetDrawContext().PickObjectOnLines(device, &found);
  return AsContourPoint(AsObject(found));
}

CPtCtr4D* PickAny(CDrawCanvas& canvas, const POINT& device) {
  CObDrafta* found = nullptr;
  canvas.GetDrawContext().PickObject(device, &found);
  return AsContourPoint(AsObject(found));
}

CPtCtr4D* PickNearestOnLines(CDrawCanvas& canvas, const POINT& device) {
  CObList hits;
  if (!canvas.GetDrawContext().PickObjectsOnLines(device, hits)) return nullptr;
  return AsContourPoint(canvas.FindNearestOnCurvePoint(device, hits));
}

bool PlaceOnSegment(CDrawCanvas& canvas, CPtCtr4D* point, const POINT& device, double& u, CVect3D& place) {
  if (!point || !point->GetContour()) return false;
  u = canvas.GetCurveParameterAt(point, double(device.x), double(device.y));
  if (u < 0.0) return false;
  CVect4D h;
  point->GetContour()->GetPointAt(u, h);
  if (h.w == 0.0) return false;
  place = CVect3D(h.x / h.w, h.y / h.w, h.z / h.w);
  return true;
}

void ShowSnapMark(CDraftaDoc& doc, const CVect3D& point) {
  doc.UpdateAllViews(nullptr, kHintMarks);
  doc.SetSnapPoint(point);
  doc.UpdateAllViews(nullptr, kHintMarks);
}

void ClearSnapMark(CDraftaDoc& doc) { ShowSnapMark(doc, kUndefined); }

void SetPickedPlace(CDraftaDoc& doc, const CVect3D& point, double u, CObDrafta* contour) {
  doc.UpdateAllViews(nullptr, kHintMarks);
  doc.SetPickedPoint(point, u, contour);
  doc.UpdateAllViews(nullptr, kHintMarks);
}

void ClearPickedPlace(CDraftaDoc& doc) { SetPickedPlace(doc, kUndefined, 0.0, nullptr); }

void ClearMarks(CDraftaDoc& doc) {
  ClearSnapMark(doc);
  ClearPickedPlace(doc);
}

CObDrafta* NewLineZone(CDraftaDoc& doc, const CVect3D& a, const CVect3D& b) {
  return doc.NewSegmentZone(a.x, a.y, a.z, b.x, b.y, b.z);
}

void ShowPartMarker(CDrawCanvas& canvas, const NodeGesture& g, CPtCtr4D* under) {
  CDraftaDoc& doc = *canvas.GetDocument();
  CContour* contour = g.p1Node ? g.p1Node->GetContour() : nullptr;
  if (!under || !contour || under->GetContour() != contour || !contour->IsClosed()) {
    ClearPickedPlace(doc);
    return;
  }
  const POINT cursor = canvas.GetCurrentPoint().device;
  const double a = canvas.GetCurveParameterAt(under, double(cursor.x), double(cursor.y));
  const double b = canvas.GetCurveParameterAt(g.p1Node, double(g.p1Device.x), double(g.p1Device.y));
  if (a < 0.0 || b < 0.0) {
    ClearPickedPlace(doc);
    return;
  }
  double m = (a + b) / 2.0;
  if (g.direction) {
    m = a + b;
    if (m >= contour->GetNbSegments()) m = 0.0;
  }
  CVect4D h;
  contour->GetPointAt(m, h);
  doc.SelectPoint(nullptr);
  SetPickedPlace(doc, h.w != 0.0 ? CVect3D(h.x / h.w, h.y / h.w, h.z / h.w) : kUndefined, m, contour);
}

void ShowSnapOnP1Contour(CDrawCanvas& canvas, const NodeGesture& g, CPtCtr4D* under) {
  CDraftaDoc& doc = *canvas.GetDocument();
  double u;
  CVect3D place;
  if (under && g.p1Node && under->GetContour() == g.p1Node->GetContour() &&
      PlaceOnSegment(canvas, under, canvas.GetCurrentPoint().device, u, place)) {
    ShowSnapMark(doc, place);
    return;
  }
  doc.UpdateAllViews(nullptr, kHintMarks);
}

void PlaceParameters(CDrawCanvas& canvas, const NodeGesture& g, double out[2], int& count) {
  count = 0;
  double p1 = 0.0;
  if (g.p1Kind == 1) {
    p1 = canvas.GetCurveParameterAt(g.p1Node, double(g.p1Device.x), double(g.p1Device.y));
    out[count++] = p1;
  }
  if (g.p2Kind == 1) {
    double p2 = canvas.GetCurveParameterAt(g.p2Node, double(g.p2Device.x), double(g.p2Device.y));
    if (g.p1Kind == 1 && p1 < p2) p2 += 1.0;
    out[count++] = p2;
  }
}

}  // namespace nodetools

using namespace nodetools;

namespace {

constexpr int kStepP1 = 0;
constexpr int kStepP2 = 100;

NodeGesture g_linearize;
NodeGesture g_tangent;

// Hands the two picks to the document's rebuild.
void RebuildPart(CDrawCanvas& canvas, const NodeGesture& g, int mode, int (*progress)(int, int, int)) {
  double values[2];
  int count = 0;
  PlaceParameters(canvas, g, values, count);
  CPtrArray params, points, kinds;
  for (int i = 0; i < count; ++i) params.Add(&values[i]);
  points.Add(g.p1Node);
  points.Add(g.p2Node);
  int k1 = g.p1Kind, k2 = g.p2Kind;
  kinds.Add(&k1);
  kinds.Add(&k2);
  canvas.GetDocument()->RebuildBetweenNodes(params, points, kinds, g.direction, mode, progress);
}

// The hover before P1: the node under the cursor, or else the place of the segment under it,
// becomes the snap mark.
void ShowCandidate(CDrawCanvas& canvas, NodeGesture& g) {
  CDraftaDoc& doc = *canvas.GetDocument();
  const POINT cursor = canvas.GetCurrentPoint().device;
  g.p1Device = cursor;
  if (CPtCtr4D* node = PickNode(canvas, cursor)) {
    ShowSnapMark(doc, node->GetPoint3D());
    return;
  }
  double u;
  CVect3D place;
  if (CPtCtr4D* under = PickNearestOnLines(canvas, cursor); under && PlaceOnSegment(canvas, under, cursor, u, place))
    ShowSnapMark(doc, place);
}

// After P1: the line from P1 to the cursor, the part marker and the snap mark.
void FollowCursor(CDrawCanvas& canvas, NodeGesture& g, int flags) {
  CElasticShape* band = canvas.GetRubberBand();
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  if (!band || !band->HasMovedFrom(cursor.device)) return;
  g.p2World = cursor.world;
  g.direction = flags & kToolFlagShift ? 1 : 0;
  band->MoveTo(cursor, NewLineZone(*canvas.GetDocument(), g.p1World, g.p2World));
  ShowPartMarker(canvas, g, PickNearestOnLines(canvas, cursor.device));
  ShowSnapOnP1Contour(canvas, g, PickNearestOnLines(canvas, cursor.device));
}

// The node under the device point (kind 0), or else the segment under it (kind 1).
CPtCtr4D* PickNodeOrSegment(CDrawCanvas& canvas, const POINT& device, int& kind) {
  kind = 0;
  if (CPtCtr4D* node = PickNode(canvas, device)) return node;
  kind = 1;
  return PickSegment(canvas, device);
}

// P1: a node under the click, or else the segment under it. True when one fits.
bool ChooseP1(CDrawCanvas& canvas, NodeGesture& g) {
  CDraftaDoc& doc = *canvas.GetDocument();
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  g.p1World = cursor.world;
  g.p1Device = cursor.device;
  int kind = 0;
  CPtCtr4D* picked = PickNodeOrSegment(canvas, g.p1Device, kind);
  if (!IsEditable(picked)) return false;
  doc.SetToolStep(kStepP2);
  auto* band = new CElasticObject(&doc);
  canvas.SetRubberBand(band);
  band->Begin(cursor, nullptr);
  g.p1Kind = kind;
  g.p1Node = picked;
  if (kind == 0) ClearSnapMark(doc);
  return true;
}

// P2 on P1's contour: a node under the click, or else the segment under it. True when one fits
// (the gesture is then over).
bool ChooseP2(CDrawCanvas& canvas, NodeGesture& g) {
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  g.p2World = cursor.world;
  g.p2Device = cursor.device;
  int kind = 0;
  CPtCtr4D* picked = PickNodeOrSegment(canvas, g.p2Device, kind);
  if (!IsEditable(picked) || !g.p1Node || picked->GetContour() != g.p1Node->GetContour()) return false;
  canvas.GetDocument()->EndTemporaryTool();
  g.p2Kind = kind;
  g.p2Node = picked;
  return true;
}

// The smoothing library's parameter dialog, as the user's F2 asks for it.
void AskSmoothingParameters() {
  HMODULE library = LoadLibrary(kSmoothraModule);
  if (!library) {
    AfxMessageBox(kSmoothNoLibrary, MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  auto dialog = reinterpret_cast<DoDlgLibLisseProc>(GetProcAddress(library, kDoDlgLibLisseName));
  if (!dialog) {
    FreeLibrary(library);
    AfxMessageBox(kSmoothNoEntry, MB_ICONEXCLAMATION);
    return;
  }
  NodeSmoothingSettings& s = GetNodeSmoothingSettings();
  CFrameWnd* main = AfxGetMainWnd();
  dialog(main ? main->GetWidget() : nullptr, "SMOOTHRA", &s.step, &s.tolerance, &s.param, GetCurrentUnit());
  FreeLibrary(library);
}

void Activate(CDrawCanvas& canvas, NodeGesture& g, int cursor) {
  CDraftaDoc& doc = *canvas.GetDocument();
  doc.SetCursor(cursor);
  canvas.OnSetCursor();
  g = NodeGesture();
  ClearPickedPlace(doc);
}

// The events both two-pick tools handle alike: a press applies at the cursor, a move shows the
// candidate or follows the cursor, an apply picks P1 or, on P1's contour, P2. True when P2 was
// picked: the caller rebuilds.
bool TwoPickEvent(CDrawCanvas& canvas, NodeGesture& g, int event, int flags, bool freshMarkFirst) {
  CDraftaDoc& doc = *canvas.GetDocument();
  const bool first = doc.GetToolStep() == kStepP1;
  switch (event) {
    case kToolEventPress:
      if (first)
        g.p1Device = canvas.GetCurrentPoint().device;
      else
        g.p2World = canvas.GetCurrentPoint().world;
      canvas.DispatchToolEvent(kToolEventApply, flags);
      return false;
    case kToolEventMove:
      if (!first) {
        FollowCursor(canvas, g, flags);
      } else {
        if (freshMarkFirst && IsDefined(*doc.GetSnapPoint())) doc.UpdateAllViews(nullptr, kHintMarks);
        ShowCandidate(canvas, g);
      }
      return false;
    case kToolEventApply:
      if (first) {
        ChooseP1(canvas, g);
        return false;
      }
      return ChooseP2(canvas, g);
    default:
      return false;
  }
}

}  // namespace

void CDrawCanvas::LinearizeTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  NodeGesture& g = g_linearize;
  if (event == kToolEventActivate) {
    Activate(*this, g, 31023);
  } else if (TwoPickEvent(*this, g, event, flags, true)) {
    RebuildPart(*this, g, 0, nullptr);
    ClearMarks(*doc);
  }
}

void CDrawCanvas::TangentArcTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  NodeGesture& g = g_tangent;
  if (event == kToolEventActivate) {
    Activate(*this, g, 31036);
    // A first use always asks for the smoothing parameters.
    if (IsSmoothingParamEmpty(GetNodeSmoothingSettings().param)) AskSmoothingParameters();
  } else if (event == kToolEventTypePosition) {
    ClaimF2();
    AskSmoothingParameters();
  } else if (TwoPickEvent(*this, g, event, flags, false)) {
    // The same node twice: the gesture ends without a rebuild.
    if (!(g.p1Kind == 0 && g.p2Kind == 0 && g.p1Node == g.p2Node)) {
      EndElastic();
      OpenStepDlg();
      RebuildPart(*this, g, 4, StepDlgProgress);
      CloseStepDlg();
    }
    ClearMarks(*doc);
  }
}
