// Canvas drawing of toolpaths (callback objects drawn from their files at playback, in CAM mode,
// interrupted by user input) and of tool outlines (their moves recorded at once, rapids dotted).
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "objects/pcroutil.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "pathracolor.h"
#include "shell/prefview.h"
#include "view/canvasobjects.h"
#include "view/d3tod2.h"

namespace {

ActiveCanvasTargetSource g_activeCanvas = nullptr;

// Move kinds of toolpath files as the readers deliver them.
constexpr int kMoveStart = 0;
constexpr int kMoveLine = 1;
constexpr int kMoveArcCW = 2;
constexpr int kMoveArcCCW = 3;

// Point-mark kinds.
constexpr int kMarkSquare7 = 2;
constexpr int kMarkSquare9 = 3;
constexpr int kMarkPixel = 50;
constexpr int kMarkNone = 51;

// The cursor of the CAM mode (resource 31037).
constexpr int kCamCursor = 31037;

// Draws the moves of an open toolpath file as passes: each start (kind 0) begins a polyline of
// its own in a shape of its own; the moves between passes are not drawn. The caller sets what
// happens at a start (rapids of tool outlines) through onStart, called with the previous end
// point and the new start before the new pass opens. Returns the last end point.
struct PassDrawer {
  CD3toD2& dc;
  int startMark;  // mark at each pass start
  int moveMark;   // mark at each move's end
  bool open = false;
  CVect3D last = CVect3D();  // P: the previous end point

  void Close() {
    if (!open) return;
    dc.EndPolyline();
    dc.EndShapeOutline();
    open = false;
  }
  void OpenAt(const CVect3D& e, int mark) {
    dc.BeginShape();
    dc.BeginPolyline();
    dc.PointMark(e, mark);
    dc.LineTo(e);
    open = true;
  }
  // A move of kind 1 to 3. A move with no pass open (a damaged file) opens one at its end point.
  void Move(int kind, const CVect3D& e, const CVect3D& c) {
    if (!open) {
      OpenAt(e, moveMark);
      return;
    }
    dc.PointMark(e, moveMark);
    if (kind == kMoveLine)
      dc.LineTo(e);
    else if (kind == kMoveArcCW)
      dc.ArcCW(last, e, c);
    else
      dc.ArcCCW(last, e, c);
  }
};

// One dotted outline shape through the points.
void RapidPolyline(CD3toD2& dc, const CVect3D* points, int count) {
  dc.BeginShape();
  dc.BeginPolyline();
  for (int i = 0; i < count; ++i) dc.LineTo(points[i]);
  dc.EndPolyline();
  dc.EndShapeOutline();
}

bool InputPending(const CanvasDrawTarget& t) { return t.inputPending && t.inputPending(); }

bool InCamMode(const CanvasDrawTarget& t) { return t.document && t.document->GetMode() == kModeCam; }

void DrawOneToolPath(CanvasDrawTarget& t, CToolPath* path, int code) {
  // The shown flag is the one-byte flag set with the toolpath's file and tool.
  if (!path->IsComputed() || !InCamMode(t)) return;
  CD3toD2& dc = *t.dc;
  CDraftaDoc& doc = *t.document;
  const COLORREF c = code == 103 ? dc.GetBackgroundColor() : PATHRAGetColor(path->GetColorIndex());
  doc.SetStandardCursor("IDC_APPSTARTING");
  if (dc.IsBoxVisible(*path->GetBoxPtr()) && path->OpenFile()) {
    const double h = ToolpathRetractHeight(t.root);
    PassDrawer passes{dc, t.prefs->VisuPtDep ? kMarkSquare9 : kMarkPixel, t.prefs->VisuPtEC ? kMarkSquare7 : kMarkNone};
    unsigned char kind = 0;
    CVect3D e, centre;
    for (;;) {
      if (InputPending(t)) {
        // The next paint draws the toolpath again from its start.
        if (t.invalidate) t.invalidate(t.owner);
        break;
      }
      if (!path->ReadRecord(kind, e, centre)) break;
      if (kind == kMoveStart) {
        passes.Close();
        dc.SetPen(PS_SOLID, 0, c);
        dc.SetBrush(BS_NULL, 0, c);
        passes.OpenAt(e, passes.startMark);
      } else if (kind == kMoveLine || kind == kMoveArcCW || kind == kMoveArcCCW) {
        if (!passes.open) {
          dc.SetPen(PS_SOLID, 0, c);
          dc.SetBrush(BS_NULL, 0, c);
        }
        passes.Move(kind, e, centre);
      } else {
        continue;
      }
      passes.last = e;
    }
    passes.Close();
    // The final retract, from the last point straight up.
    dc.SetPen(PS_DOT, 0, c);
    dc.SetBrush(BS_NULL, 0, c);
    const CVect3D& p = passes.last;
    const CVect3D retract[2] = {p, CVect3D(p.x, p.y, h)};
    RapidPolyline(dc, retract, 2);
    path->CloseFile();
  }
  doc.SetStandardCursor("IDC_ARROW");
}

}  // namespace

ActiveCanvasTargetSource SetActiveCanvasTargetSource(ActiveCanvasTargetSource source) {
  const ActiveCanvasTargetSource previous = g_activeCanvas;
  g_activeCanvas = source;
  return previous;
}

double ToolpathRetractHeight(CTravail* root) {
  if (!root || !root->GetSupport()) return 0.0;
  double x0, y0, z0, width, height, thickness;
  root->GetSupport()->GetDimensions(&x0, &y0, &z0, &width, &height, &thickness);
  // The working surface is an absolute height (the top face less the upper depth margin): the
  // origin z of the top face is already in it.
  return root->GetSurfaceZ() + thickness;
}

void DrawToolPaths(CanvasDrawTarget& t, CObDrafta* object, CObDrafta* parent) {
  if (auto* path = dynamic_cast<CToolPath*>(object)) {
    t.dc->BeginCallbackObject(parent, path, ToolPathDrawCallback);
  } else if (auto* container = dynamic_cast<CToolPathCtn*>(object)) {
    CD3toD2& dc = *t.dc;
    dc.BeginObject(parent, container, 1);
    dc.PushObject(container);
    const int n = container->GetChildCount();
    for (int i = 0; i < n; ++i) DrawToolPaths(t, container->GetChild(i), container);
    dc.EndObject(parent, container);
  }
}

void ToolPathDrawCallback(CObDrafta* toolpath, int code) {
  CanvasDrawTarget t;
  if (!g_activeCanvas || !g_activeCanvas(t) || !t.dc || !t.prefs) return;
  if (!InCamMode(t)) return;
  t.document->SetStandardCursor("IDC_APPSTARTING");
  if (!InputPending(t)) DrawToolPathVectors(t, toolpath, code);
  t.document->SetCursor(kCamCursor);
}

void DrawToolPathVectors(CanvasDrawTarget& t, CObDrafta* object, int code) {
  if (auto* path = dynamic_cast<CToolPath*>(object)) {
    DrawOneToolPath(t, path, code);
  } else if (auto* container = dynamic_cast<CToolPathCtn*>(object)) {
    const int n = container->GetChildCount();
    for (int i = 0; i < n; ++i) DrawToolPathVectors(t, container->GetChild(i), code);
  }
}

void DrawPcrOutil(CanvasDrawTarget& t, CPcrOutil* outline) {
  if (!outline) return;
  CD3toD2& dc = *t.dc;
  const CPrefDraftaView& prefs = *t.prefs;
  CObDrafta* parent = outline->GetParent();
  dc.BeginObject(parent, outline, 1);
  if (dc.IsBoxVisible(*outline->GetBoxPtr()) && outline->OpenMoves()) {
    const double h = ToolpathRetractHeight(t.root);
    const COLORREF feed = COLORREF(prefs.CoulPcrU), rapid = COLORREF(prefs.CoulPcrR);
    PassDrawer passes{dc, prefs.VisuPtDep ? kMarkSquare9 : kMarkNone, prefs.VisuPtEC ? kMarkSquare7 : kMarkNone};
    bool started = false;
    unsigned char kind = 0;
    CVect3D e, centre;
    while (outline->ReadMove(kind, e, centre)) {
      if (kind == kMoveStart) {
        passes.Close();
        dc.SetPen(PS_DOT, 0, rapid);
        dc.SetBrush(BS_NULL, 0, 0);
        const CVect3D& p = passes.last;
        if (!started) {  // plunge from the retract height to the first start
          const CVect3D plunge[2] = {CVect3D(e.x, e.y, h), e};
          RapidPolyline(dc, plunge, 2);
        } else {  // retract, move across, plunge
          const CVect3D link[4] = {p, CVect3D(p.x, p.y, h), CVect3D(e.x, e.y, h), e};
          RapidPolyline(dc, link, 4);
        }
        started = true;
        dc.SetPen(PS_SOLID, 0, feed);
        dc.SetBrush(BS_NULL, 0, 0);
        passes.OpenAt(e, passes.startMark);
      } else if (kind == kMoveLine || kind == kMoveArcCW || kind == kMoveArcCCW) {
        if (!passes.open) {
          dc.SetPen(PS_SOLID, 0, feed);
          dc.SetBrush(BS_NULL, 0, 0);
        }
        passes.Move(kind, e, centre);
      } else {
        continue;
      }
      passes.last = e;
    }
    passes.Close();
    dc.SetPen(PS_DOT, 0, rapid);
    dc.SetBrush(BS_NULL, 0, 0);
    const CVect3D& p = passes.last;
    const CVect3D retract[2] = {p, CVect3D(p.x, p.y, h)};
    RapidPolyline(dc, retract, 2);
    outline->CloseMoves();
  }
  dc.PushObject(outline);
  dc.EndObject(parent, outline);
}
