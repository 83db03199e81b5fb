// The document's command "Machining..." (ID_MACHINING) and the program's machining hooks.
//
// In the CAM module the command machines the toolpaths stored in the document. In any other mode
// it turns the selection into one plotting toolpath on the spot: the CAM plug-in asks for the
// parameters, the selection goes into temporary geometry files, the plug-in writes toolpath files
// beside the document, and they go to the machining framework with their tools. Neither the
// geometry files nor the toolpath files outlive the command; the drawing is not changed.
#include <unistd.h>

#include "cam/camwindows.h"
#include "cam/camwndcreate.h"
#include "cam/camwndlist.h"
#include "cam/computeobjects.h"
#include "cam/machiningfiles.h"
#include "cam/machininghandover.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "generation/pathragenerate.h"
#include "objects/image.h"
#include "objects/obdraftactn.h"
#include "objects/pathnames.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "parampcr.h"
#include "shell/commandids.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/waitinginput.h"
#include "ui/cmdui.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "view/draftaview.h"
#include "win/dynlib.h"

namespace {

constexpr UINT kPlottingName = 341;   // "Plotting"
constexpr int kCamModule = 6;
constexpr int kObjectsMode = 1;
constexpr int kPlottingKind = 0;

// What the command does in the state the drawing is in, and what to do for what it does not do:
// outside the CAM module it plots the selection, whatever the machine; every other kind of
// toolpath, the Laser of a picture among them, is computed in the CAM module and machined there.
constexpr const char* kTipNoToolPath =
    "Run machining: the drawing has no toolpath yet. Compute one in the Create toolpath window first";
constexpr const char* kTipPlotPicture =
    "Run machining: plots the selection. To mark the picture with the laser, open the CAM module "
    "(Toolpaths > CAM module), compute its Laser toolpath there, then choose Machining...";
constexpr const char* kTipPlotSelection =
    "Run machining: plots the selection. For another kind of toolpath, open the CAM module "
    "(Toolpaths > CAM module), compute it there, then choose Machining...";
constexpr const char* kTipMachineToolPaths =
    "Run machining: select the objects to plot, or open the CAM module (Toolpaths > CAM module) to "
    "machine the drawing's toolpaths";
constexpr const char* kTipSelectToPlot =
    "Run machining: select the objects to plot, or open the CAM module (Toolpaths > CAM module) to "
    "compute a toolpath and machine it";

// Whether a picture is under the object (the object itself or one of its children's trees).
bool HoldsPicture(CObDrafta* object) {
  if (dynamic_cast<CImage*>(object)) return true;
  auto* group = dynamic_cast<CObDraftaCtn*>(object);
  if (!group) return false;
  for (POSITION pos = group->GetFirstChildPosition(); pos;)
    if (HoldsPicture(group->GetNextChild(pos))) return true;
  return false;
}

bool SelectionHoldsPicture(CSelectionList& selection) {
  for (POSITION pos = selection.GetHeadPosition(); pos; selection.GetNext(pos))
    if (HoldsPicture(selection.GetObjectAt(pos))) return true;
  return false;
}

}  // namespace

void CDraftaDoc::MapCamMachiningCommands() {
  MapCommand(ID_MACHINING, [this] { OnMachining(); });
  MapUpdate(ID_MACHINING, [this](CCmdUI* ui) {
    const bool dravenmark = DocServices().isSimplifiedMode && DocServices().isSimplifiedMode();
    const int mode = GetMode();
    const bool selection = HasSelection() != 0;
    ui->Enable(dravenmark || (mode == kObjectsMode && selection) || mode == kCamModule);
    const char* tip = nullptr;
    if (mode == kCamModule) {
      if (!CountToolPaths(m_pTravail->GetToolPaths())) tip = kTipNoToolPath;
    } else if (selection && (dravenmark || mode == kObjectsMode)) {
      tip = SelectionHoldsPicture(*GetSelection()) ? kTipPlotPicture : kTipPlotSelection;
    } else {
      tip = CountToolPaths(m_pTravail->GetToolPaths()) ? kTipMachineToolPaths : kTipSelectToPlot;
    }
    ui->SetTip(tip);
  });
}

void CDraftaDoc::OnMachining() {
  if (GetMode() == kCamModule) {
    // The toolpath list window, when it is shown, machines its own choice; else the whole
    // toolpath list goes.
    if (IsListWindowVisible()) {
      if (CWListToolPath* list = GetToolPathListWindow()) {
        list->FastMachining();
        return;
      }
    }
    CString path = GetPathName();
    MachineDocumentToolPaths(*this, m_pTravail->GetToolPaths(), AfxGetMainWnd(), path);
    return;
  }

  int open = 0, closed = 0;
  GetSelection()->CountContours(open, closed);
  if (open == 0 && closed == 0) return;

  CMainFrame* main = GetMainFrame();
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  if (!EnsureSavedBeforeComputing(*this)) return;
  // The computation draws into the active view's canvas through the canvas's projection.
  CView* active = frame ? frame->GetActiveView() : nullptr;
  auto* view = dynamic_cast<CDraftaView*>(active);
  CD3toD2* projection = view ? &view->GetCanvas().GetDrawContext() : nullptr;

  // Without the CAM plug-in nothing can be computed: the command says so.
  CDraftaApp* app = GetDraftaApp();
  if (!(app ? app->GetModule("Pathra98") : LoadLibrary("Pathra98"))) {
    CDraftaApp::ReportMissingModule("Pathra98");
    return;
  }
  CString name;
  if (!name.LoadString(kPlottingName)) name = "Plotting";
  ParamPcrCopy holder;  // the command's record, released with the command
  holder.record = PATHRAInitStructPcr(frame, 0, kPlottingKind, name, nullptr, 0, DocumentUnit(*this), true);
  CParamPcr* record = holder.record;
  if (!record) return;

  CString documentPath = GetPathName();
  const bool respectGroups = PathraIsPcrGroupRespectAvalaible(kPlottingKind) && record->RespectGroupe != 0;
  CStringArray geometry;
  GetTheoGeometryFiles(*this, geometry, documentPath, record->Precision, respectGroups);

  CStringArray produced;
  CMachiningToolArray tools;
  int steps[kSequenceStepFlags] = {};
  const CString folder = PathFolder(GetPathName());
  bool stopped = false;
  for (int i = 0; i < geometry.GetSize(); ++i) {
    CString file = geometry[i];
    if (stopped) {
      ::unlink(file);
      continue;
    }
    CStringArray callFiles;
    CMachiningToolArray callTools;
    const bool made = PathraGeneratePcr(record, nullptr, file, documentPath, callFiles, callTools, steps, nullptr,
                                        projection, nullptr);
    // A computation stopped with Escape may hand back part of its toolpaths: none goes to the machine.
    if (qv::shell::KernelRunStopped()) {
      stopped = true;
      for (int k = 0; k < callFiles.GetSize(); ++k) ::unlink(folder + callFiles[k]);
    } else if (made) {
      produced.Append(callFiles);
      tools.Append(callTools);
    }
    ::unlink(file);
  }
  if (stopped) {
    for (int i = 0; i < produced.GetSize(); ++i) ::unlink(folder + produced[i]);
    return;
  }
  CStringArray names;
  for (int i = 0; i < produced.GetSize(); ++i) names.Add(record->GetName());

  MachineToolPaths(*this, produced, names, tools);

  for (int i = 0; i < produced.GetSize(); ++i) ::unlink(folder + produced[i]);
}

// ---- the machining hooks that the machining framework binds by name around its runs. The
// program prepares no toolpath file at those moments: both return at once.

QV_EXPORT void DraftaPrepMacFile() {}
QV_EXPORT void DraftaEndMacFile() {}
