// The selection tools of relief mode (tool 5) and of the CAM module (tool 7).
//
// Tool 5 selects and drags like the selection tool, without the box's handles; the edited relief
// is never grabbed, a double click on another relief makes it the edited one, and the first
// activation in relief mode zooms onto the edited relief. Tool 7 selects by click and rectangle
// only and tells the toolpath creation window what is selected after every change.
#include "tools/toolcamtools.h"

#include "cam/camwindows.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/cadran.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/obdraftareedit.h"
#include "objects/pcroutil.h"
#include "objects/repere.h"
#include "objects/surface.h"
#include "objects/tcolgr.h"
#include "relief/object/vbitmap.h"
#include "shell/commandids.h"
#include "text/paragraphe.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolselect_shared.h"

int g_reliefModeResuming = 0;

namespace {

constexpr int kReliefCursor = 222;
constexpr int kCamCursor = 31037;

// Tool 5's press, and whether relief mode has been entered since it was last left.
SelectionPress g_reliefPress;
int g_reliefModeEntered = 0;

// What each tool grabs (besides control points). Tool 5 leaves out the edited relief itself.
const CRuntimeClass* const kReliefGrabbed[] = {RUNTIME_CLASS(CMarker),   RUNTIME_CLASS(CImage),
                                               RUNTIME_CLASS(CParagraphe), RUNTIME_CLASS(CVbitmap),
                                               RUNTIME_CLASS(CSurface),  RUNTIME_CLASS(CObBrep)};
const CRuntimeClass* const kCamGrabbed[] = {
    RUNTIME_CLASS(CMarker),  RUNTIME_CLASS(CParagraphe), RUNTIME_CLASS(CObCadran), RUNTIME_CLASS(CObTColGR),
    RUNTIME_CLASS(CVbitmap), RUNTIME_CLASS(CImage),      RUNTIME_CLASS(CPcrOutil), RUNTIME_CLASS(CSurface),
    RUNTIME_CLASS(CObDraftareedit), RUNTIME_CLASS(CObBrep)};

bool IsEditedRelief(CDraftaDoc& doc, CObDrafta* picked) {
  CVbitmap* edited = doc.GetEditedRelief();
  return edited && picked == static_cast<CObDrafta*>(edited);
}

}  // namespace

void CDrawCanvas::ReliefTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  switch (event) {
    case kToolEventActivate:
      if (!g_reliefModeEntered) {
        g_reliefModeEntered = 1;
        CVbitmap* relief = doc.GetEditedRelief();
        if (relief && !g_reliefModeResuming) {
          relief->RefreshBox();
          CCube3D box;
          ZoomToBox(relief->GetBox(box));
        }
      }
      break;

    case kToolEventDeactivate:
      if (doc.GetMode() != kModeRelief) g_reliefModeEntered = 0;
      break;

    case kToolEventPress: {
      if (doc.GetToolStep() != 0) break;
      CObDrafta* picked = nullptr;
      m_context.PickObject(cursor.device, &picked);
      if (picked && picked->IsKindOf(RUNTIME_CLASS(CRepere))) {
        GrabGuide(doc, picked);
        break;
      }
      CObDrafta* grabbed = GrabbedOrPictureUnder(
          *this, IsEditedRelief(doc, picked) ? nullptr : GrabbedLayerChild(picked, kReliefGrabbed), picked, cursor.device);
      if (grabbed) {
        if (flags & kToolFlagCtrl) doc.ToggleSelect(grabbed);
        else BeginSelectionDrag(*this, g_reliefPress, grabbed);
        break;
      }
      BeginSelectionRectangle(*this, g_reliefPress);
      break;
    }

    case kToolEventRelease:
    case kToolEventMove: FollowSelectionPress(*this, g_reliefPress, event, flags); break;

    case kToolEventDoubleClick: {
      CObDrafta* picked = PickDoubleClicked(*this, cursor.device);
      if (!picked) break;
      CObDrafta* group = GroupOnCurrentLayer(*this, picked);
      if (!group) break;
      if (picked->IsKindOf(RUNTIME_CLASS(CVbitmap))) {
        doc.SetEditedRelief(static_cast<CVbitmap*>(picked));
        doc.Select(nullptr);
        doc.UpdateAllViews(nullptr, 0);
      } else if (picked->IsKindOf(RUNTIME_CLASS(CImage))) {
        doc.Select(group);
        doc.OnCmdMsg(ID_BITMAP_EDITOR, nullptr);  // "Edit selected bitmap"
      }
      break;
    }

    case kToolEventKey: NudgeSelection(*this); break;
    default: break;
  }
  // The relief cursor stays, except while the tool leaves relief mode.
  if (!(event == kToolEventDeactivate && doc.GetMode() == kModeRelief)) doc.SetCursor(kReliefCursor);
}

void CDrawCanvas::CamModeTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  bool refresh = false;
  switch (event) {
    case kToolEventActivate:
      doc.SetCursor(kCamCursor);
      OpenToolPathWindowsFromProfile();
      refresh = true;
      break;

    case kToolEventPress: {
      if (doc.GetToolStep() != 0) break;
      CObDrafta* picked = nullptr;
      m_context.PickObject(cursor.device, &picked);
      CObDrafta* grabbed = GrabbedOrPictureUnder(*this, GrabbedLayerChild(picked, kCamGrabbed), picked, cursor.device);
      if (grabbed) {
        if (flags & kToolFlagCtrl) {
          doc.ToggleSelect(grabbed);
          refresh = true;
        } else if (!IsInSelection(doc, grabbed)) {
          doc.Select(grabbed);
          refresh = true;
        }
        break;
      }
      StartSelectionBand(*this);
      break;
    }

    case kToolEventRelease:
    case kToolEventMove: {
      CElasticShape* band = GetRubberBand();
      if (doc.GetToolStep() != kPressStep || !band) break;
      band->MoveTo(cursor, nullptr);
      if (event != kToolEventRelease) break;
      SelectEnclosedChildren(*this, flags);
      refresh = true;
      break;
    }
    default: break;
  }
  if (refresh) RefreshToolPathSelection();
}
