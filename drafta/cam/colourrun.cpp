// The colour machining run (colourrun.h).
#include "cam/colourrun.h"

#include <unistd.h>

#include <cmath>
#include <string>

#include "cam/colorsandparams.h"
#include "cam/computeobjects.h"
#include "cam/machiningfiles.h"
#include "cam/machininghandover.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "generation/pathragenerate.h"
#include "gxscalar.h"
#include "kxvfile.h"
#include "objects/pathnames.h"
#include "objects/calque.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "parampcr.h"
#include "records/pcrrecord.h"
#include "shell/selectionlist.h"
#include "shell/snappalettebase.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"

namespace {

constexpr UINT kColorToolpathsName = 130;  // "Color Toolpaths"
constexpr UINT kAllLayersQuestion = 606;   // "No selection ! Computation on all layers ? "
constexpr UINT kNewToolpathLabel = 632;    // ": New toolpath"
constexpr UINT kNoColourEntry = 658;       // "No toolpaths for any color !"

CString ColorToolpathsName() { return CString(DocString(kColorToolpathsName, "Color Toolpaths")); }

// The projection of the active view's canvas, through which the plug-in draws its progress.
CD3toD2* ActiveProjection() {
  auto active = DocServices().activeView;
  auto* view = dynamic_cast<CDraftaView*>(active ? active() : nullptr);
  return view ? &view->GetCanvas().GetDrawContext() : nullptr;
}

// The x and y extents of the points of a geometry file; negative when it holds none (or cannot
// be read).
void GeometryExtent(const CString& path, double& dx, double& dy) {
  dx = dy = -1;
  T_stKxvFile* file = kxv_open_readonly(path);
  if (!file) return;
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  T_stKxvRecord r;
  bool any = false;
  while (kxv_read_record(file, &r) == 1) {
    if (r.type > KXV_ARC_CCW && r.type != KXV_OPEN_START) continue;
    any = true;
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::fmin(lo[k], r.v[k]);
      hi[k] = std::fmax(hi[k], r.v[k]);
    }
  }
  kxv_close(file);
  if (!any) return;
  dx = hi[0] - lo[0];
  dy = hi[1] - lo[1];
}

CToolPathCtn* NewContainer(const CString& name) {
  auto* container = new CToolPathCtn;
  container->SetParams(name, true, nullptr);
  return container;
}

// One run over a list of layers (the current one for the selection, every layer otherwise).
class ColourRun {
 public:
  ColourRun(CDraftaDoc& doc, bool camModule, bool onLayers)
      : m_doc(doc), m_camModule(camModule), m_onLayers(onLayers), m_projection(ActiveProjection()) {
    m_collection = doc.GetTravail()->GetColorsAndParams();
    m_documentPath = doc.GetPathName();
  }

  // The colour entries on one layer: in CAM-module mode, the layer container's "Color
  // Toolpaths" replaced by a new one (inside the open undo step).
  void RunLayer(CCalque* layer, int layerIndex) {
    CToolPathCtn* layerContainer = EnsureLayerToolPathContainer(m_doc, layer);
    CToolPathCtn* colourToolpaths = nullptr;
    if (m_camModule) {
      if (!layerContainer) return;
      if (CToolPathCtn* previous = FindChildGroup(ColorToolpathsName(), layerContainer)) {
        CDraftaDoc::CheckToolPathFiles(previous);
        m_doc.GetUndoStack()->AddRemove(layerContainer, previous);
      }
      colourToolpaths = NewContainer(ColorToolpathsName());
    }
    for (int e = 0; e < m_collection->GetCount(); ++e) {
      CPcrsForAColor* entry = m_collection->GetEntry(e);
      CToolPathCtn* colourContainer = nullptr;
      if (colourToolpaths) {
        colourContainer = NewContainer(entry->GetName());
        colourToolpaths->AddChild(colourContainer);
      }
      for (int r = 0; r < entry->GetCount(); ++r)
        RunRecord(entry->GetAt(r), static_cast<int>(entry->GetColor()), layerIndex, colourContainer);
    }
    if (colourToolpaths) {
      colourToolpaths->UpdateBox();
      m_doc.GetUndoStack()->AddAppend(layerContainer, colourToolpaths);
    }
  }

  // In CAM-module mode the layers' results go into one undo step.
  void Begin() {
    if (m_camModule) m_doc.BeginToolPathStep(kNewToolpathLabel);
  }

  // CAM-module mode: the undo step closed, the used tools updated. Machining mode: the job to
  // the machining framework, then its files deleted.
  void Finish() {
    if (m_camModule) {
      m_doc.EndToolPathStep();
      m_doc.UpdateUsedTools();
      return;
    }
    MachineToolPaths(m_doc, m_jobFiles, m_jobNames, m_jobTools);
    const CString folder = PathFolder(m_doc.GetPathName());
    for (int i = 0; i < m_jobFiles.GetSize(); ++i) ::unlink(folder + m_jobFiles[i]);
  }

 private:
  void RunRecord(CParamPcr* record, int colour, int layerIndex, CToolPathCtn* colourContainer) {
    if (!record) return;
    CStringArray geometry;
    if (m_onLayers)
      GetTheoColorFileOfLayer(m_doc, layerIndex, geometry, m_documentPath, record->Precision, colour);
    else
      GetTheoColorFile(m_doc, geometry, m_documentPath, record->Precision, colour);
    for (int i = 0; i < geometry.GetSize(); ++i) {
      CString file = geometry[i];
      double dx, dy;
      GeometryExtent(file, dx, dy);
      const double zero = GxGetZero();
      const bool empty = dx <= zero && dy <= zero;
      const bool unbounded = !m_onLayers && (dx >= 1e30 || dy >= 1e30);
      if (!empty && !unbounded) Generate(record, file, colourContainer);
      ::unlink(file);
    }
  }

  void Generate(CParamPcr* record, CString& file, CToolPathCtn* colourContainer) {
    CStringArray callFiles;
    CMachiningToolArray callTools;
    int steps[kSequenceStepFlags] = {};
    if (!PathraGeneratePcr(record, nullptr, file, m_documentPath, callFiles, callTools, steps, nullptr,
                           m_projection, nullptr))
      return;
    if (!m_camModule) {
      if (record->IsGamme()) {
        for (int s = 0; s < record->GetNumberOfSubStruct() && s < kSequenceStepFlags; ++s) {
          CParamPcr* step = record->GetSubStruct(s);
          if (steps[s] && step) m_jobNames.Add(step->GetName());
        }
      } else {
        m_jobNames.Add(record->GetName());
      }
      m_jobFiles.Append(callFiles);
      m_jobTools.Append(callTools);
      return;
    }
    // As every computation stores its results: one toolpath, or a group of the steps of a
    // sequence record, each with its own copy of the record.
    CParamPcr* clone = CloneParamPcr(record);
    if (!AddComputedToContainer(record->GetName(), clone, callFiles, callTools, steps, colourContainer))
      DeleteParamPcr(clone);
  }

  CDraftaDoc& m_doc;
  bool m_camModule;
  bool m_onLayers;
  CD3toD2* m_projection;
  CColorsAndParams* m_collection = nullptr;
  CString m_documentPath;
  CStringArray m_jobFiles, m_jobNames;
  CMachiningToolArray m_jobTools;
};

// A drawing never saved is saved first; false when it stays unsaved.
}  // namespace

CToolPathCtn* EnsureLayerToolPathContainer(CDraftaDoc& doc, CCalque* layer) {
  CToolPathCtn* root = doc.GetTravail()->GetToolPaths();
  if (!root || !layer) return nullptr;
  const CString name = *layer->GetName();
  // (An empty name asks for every layer's container: a layer without a name gets its own so.)
  EnsureLayerGroups(doc, name);
  // The layer's own container, a child of the root, before a deeper group of the same name; the
  // root itself is no layer's container.
  if (CToolPathCtn* container = FindChildGroup(name, root)) return container;
  for (int i = 0; i < root->GetChildCount(); ++i)
    if (CToolPathCtn* container = FindToolPathGroup(name, dynamic_cast<CToolPathCtn*>(root->GetChild(i))))
      return container;
  return nullptr;
}

void RunColorMachining(bool camModule) {
  CDraftaDoc* doc = ActiveDraftaDocument();
  if (!doc) return;
  CColorsAndParams* collection = doc->GetTravail()->GetColorsAndParams();
  if (!collection || collection->GetCount() == 0) {
    AfxMessageBox(kNoColourEntry, MB_OK);
    return;
  }
  if (doc->GetSelection()->IsEmpty()) {
    if (camModule) EnsureLayerGroups(*doc, CString());
    if (AfxMessageBox(kAllLayersQuestion, MB_YESNO) != IDYES) return;
    RunColorMachiningOnLayers(camModule);
    return;
  }
  RunColorMachiningOnSelection(camModule);
}

void RunColorMachiningOnSelection(bool camModule) {
  CDraftaDoc* doc = ActiveDraftaDocument();
  if (!doc || !EnsureSavedBeforeComputing(*doc)) return;
  CCalque* layer = doc->GetCurrentLayer();
  EnsureLayerToolPathContainer(*doc, layer);
  ColourRun run(*doc, camModule, false);
  run.Begin();
  run.RunLayer(layer, -1);
  run.Finish();
}

void RunColorMachiningOnLayers(bool camModule) {
  CDraftaDoc* doc = ActiveDraftaDocument();
  if (!doc || !EnsureSavedBeforeComputing(*doc)) return;
  ColourRun run(*doc, camModule, true);
  CTravail* plate = doc->GetTravail();
  // The layers' containers first, in a step of their own, so that none is made inside the run's.
  EnsureLayerGroups(*doc, CString());
  run.Begin();
  for (int i = 0; i < plate->GetChildCount(); ++i)
    if (auto* layer = dynamic_cast<CCalque*>(plate->GetChild(i))) run.RunLayer(layer, i);
  run.Finish();
}
