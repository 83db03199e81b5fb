// The toolpath computation requests: geometry written for the CAM plug-in, the plug-in's
// generation, and the produced toolpaths stored in the document in one undo step.
#include "cam/computerequest.h"

#include <unistd.h>

#include <functional>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include "cam/computeobjects.h"
#include "cam/computestrings.h"
#include "cam/machiningfiles.h"
#include "cam/typesselection.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "generation/pathragenerate.h"
#include "alg/mxalgneib.h"
#include "mxattribut.h"
#include "mxpstmesh.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/pathnames.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "parampcr.h"
#include "pathrainit.h"
#include "records/pcrkinds.h"
#include "records/pcrrecord.h"
#include "relief/object/vbitmap.h"
#include "shell/calcparam.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/waitinginput.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"
#include "win/numbers.h"

namespace {

constexpr const char* kInvalidContour = "Invalid contour, self intersection ?\r\n\r\nSee drawing.";

// Escape presses seen while a route polls for them.
class EscapeWatch : public QObject {
 public:
  bool pressed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      pressed = true;
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

EscapeWatch* g_escapeWatch = nullptr;

bool PollEscape() {
  if (!QCoreApplication::instance()) return false;
  QCoreApplication::processEvents();
  return g_escapeWatch && g_escapeWatch->pressed;
}

}  // namespace

bool (*ComputeEscapeHeld)() = PollEscape;

namespace {

// Watches for Escape while it lives.
struct EscapeScope {
  EscapeWatch watch;
  EscapeWatch* previous = g_escapeWatch;
  EscapeScope() {
    g_escapeWatch = &watch;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&watch);
  }
  ~EscapeScope() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&watch);
    g_escapeWatch = previous;
  }
};

CString LayerName(const CCalque* layer) { return layer ? *layer->GetName() : CString(); }

void Message(unsigned id, const char* english) { AfxMessageBox(ComputeString(id, english), MB_OK); }

constexpr char kCutsNothing[] =
    "The toolpath \"%s\" cuts nothing: all of it lies above the plate's working surface. Bring the "
    "model into the plate (Surfaces > Relief > Z positioning...) and compute the toolpath again.";

void StatusText(const char* text) {
  if (CMainFrame* frame = GetMainFrame()) {
    frame->GetStatusBarObject().SetPaneText(0, text);
    frame->GetStatusBarObject().UpdateWindow();
  }
}

// The engine's tolerances and calculation parameters for the precision, as for the geometry files.
void InitEngineFor(double precision) {
  ComputationParameters& p = GetComputationParameters();
  const double factor = CamToleranceFactor(precision);
  PATHRAKxInitEpsilon(&p.eps, factor);
  PATHRAKxInitCalcPar(&p.calc, factor);
}

bool RespectsGroups(const CParamPcr* record) {
  return PathraIsPcrGroupRespectAvalaible(record->GetType()) && record->RespectGroupe != 0;
}

bool HoldsSurfaces(CObDrafta* object) {
  CObList surfaces;
  object->CollectSurfaces(surfaces);
  return !surfaces.IsEmpty();
}

bool HoldsReliefs(CObDrafta* object) {
  CObList reliefs;
  object->CollectReliefs(reliefs);
  return !reliefs.IsEmpty();
}

// The request's undo step: ": New toolpath" or ": Modify a toolpath".
void BeginRequestStep(CDraftaDoc& doc, bool isNew) {
  doc.BeginToolPathStep(isNew ? kIdsComputeNewStep : kIdsComputeModifyStep);
}

// A request that stored nothing leaves no step behind.
void EndRequestStep(CDraftaDoc& doc, int stored) {
  if (stored > 0)
    doc.EndToolPathStep();
  else
    doc.GetUndoStack()->CancelStep();
}

// One request on its way: what every generation takes and where its results go.
struct Route {
  CDraftaDoc& doc;
  CParamPcr* record;
  CVbitmap* relief;
  CString& documentPath;
  CString& itemName;
  bool isNew;
  CObDrafta* replaced;
  CDrawCanvas* canvas = nullptr;
  CD3toD2* projection = nullptr;
  PcrProjectionFn callback = nullptr;
  int stored = 0;
  bool stopped = false;  // the user stopped a generation: nothing more is generated or kept

  Route(CDraftaDoc& d, CParamPcr* r, CVbitmap* v, CString& path, CString& name, bool add, CObDrafta* item)
      : doc(d), record(r), relief(v), documentPath(path), itemName(name), isNew(add), replaced(item) {
    CMainFrame* main = GetMainFrame();
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    if (auto* view = dynamic_cast<CDraftaView*>(frame ? frame->GetActiveView() : nullptr)) {
      canvas = &view->GetCanvas();
      projection = &canvas->GetDrawContext();
    }
  }

  // The results of one generation: in place of the item being modified, or under the group.
  void Store(CStringArray& produced, CPcrToolArray& tools, int* steps, const CString& group, bool replace) {
    CParamPcr* clone = CloneParamPcr(record);
    const bool done = replace ? ReplaceItemForNewPcrs(doc, itemName, clone, produced, tools, steps, replaced)
                              : AddComputedToGroup(doc, itemName, clone, produced, tools, steps, group);
    if (done)
      ++stored;
    else
      DeleteParamPcr(clone);
    if (done) SayWhatCutsNothing(produced);
  }

  // A toolpath that stays above the plate (a model standing on it machined from the surface
  // down) would give a program without a cut: the user hears it now, with the way out.
  void SayWhatCutsNothing(const CStringArray& produced) {
    // A toolpath draped over a surface or a relief engraves that object's own face, wherever it
    // stands: its height is the object's, not a cut into the plate.
    if (record->GetMappingOn() != 0) return;
    const CString folder = PathFolder(doc.GetPathName());
    for (int i = 0; i < produced.GetSize(); ++i) {
      if (!ToolPathCutsNothing(folder + produced[i])) continue;
      AfxMessageBox(qv::FormatC(kCutsNothing, itemName.Utf8().c_str()), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }

  // Generates one geometry file and stores what it gave; the file is deleted afterwards.
  void GenerateFile(CString& file, const CString& group, bool replace) {
    if (stopped) {
      ::unlink(file);
      return;
    }
    CStringArray produced;
    CPcrToolArray tools;
    std::vector<int> steps(kSequenceStepFlags, 0);
    const bool made = PathraGeneratePcr(record, relief, file, documentPath, produced, tools, steps.data(), nullptr,
                                        projection, callback);
    // A run stopped with Escape may still hand back what it had done: the drawing keeps none of it.
    if (qv::shell::KernelRunStopped()) {
      stopped = true;
      const CString folder = PathFolder(doc.GetPathName());
      for (int i = 0; i < produced.GetSize(); ++i) ::unlink(folder + produced[i]);
    } else if (made) {
      Store(produced, tools, steps.data(), group, replace);
    }
    ::unlink(file);
  }

  void BeginStep() { BeginRequestStep(doc, isNew); }
  void EndStep() { EndRequestStep(doc, stored); }
  // Frees the height source the callback reads, if any.
  void FreeHeightSource() {
    if (callback == MeshHeightAt) FreeProjectionMesh();
    if (callback == ReliefHeightAt) SetReliefSource(nullptr);
  }
  void Invalidate() {
    if (canvas) canvas->Invalidate();
  }
};

void UnlinkAll(CStringArray& files, int from, int to) {
  for (int i = from; i < to; ++i) ::unlink(files[i]);
}

// The zones of the multizone routes: the object that starts each zone and the objects after it.
struct Zone {
  CObDrafta* start = nullptr;
  std::vector<CObDrafta*> followers;
};

// The selection, from the last selected object to the first, cut into zones at each object that
// `starts` accepts; false when it does not start with such an object or a zone is empty (that zone
// is then the last one).
bool CutIntoZones(CSelectionList& selection, bool (*starts)(CObDrafta*), std::vector<Zone>& zones) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CObDrafta* object = selection.GetObjectAt(pos);
    selection.GetNext(pos);
    if (starts(object)) {
      if (!zones.empty() && zones.back().followers.empty()) return false;
      zones.push_back(Zone{object, {}});
    } else if (zones.empty()) {
      return false;
    } else {
      zones.back().followers.push_back(object);
    }
  }
  return !zones.empty() && !zones.back().followers.empty();
}

// The multizone route; the number of results stored.
int ComputeMultizone(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                     CString& itemName, bool isNew, CObDrafta* replaced, bool onSurfaces) {
  CSelectionList* selection = doc.GetSelection();
  if (!selection) return 0;
  const char* rule = "To compute projection in \"multizone\",  you must choose a surface, some curves, surface, ... !!!";
  if (selection->GetCount() == 1) {
    Message(kIdsComputeMultizone, rule);
    return 0;
  }
  // The zones before a faulty one are computed; then the rule is shown.
  std::vector<Zone> zones;
  const bool whole = CutIntoZones(*selection, onSurfaces ? HoldsSurfaces : HoldsReliefs, zones);
  if (!whole && !zones.empty()) zones.pop_back();
  Route route(doc, record, relief, documentPath, itemName, isNew, replaced);
  route.callback = onSurfaces ? MeshHeightAt : ReliefHeightAt;
  const CString layer = LayerName(doc.GetCurrentLayer());
  const CPcrMapping& mapping = record->GetMapping();
  for (size_t z = 0; z < zones.size(); ++z) {
    if (onSurfaces)
      BuildObjectMesh(zones[z].start, mapping.PrecisionSurface, mapping.Stich != 0);
    else
      SetReliefSourceFromObject(zones[z].start);
    auto* group = new CZone;
    for (CObDrafta* follower : zones[z].followers) group->AddChild(follower->Clone());
    group->RefreshBox();
    CStringArray files;
    const bool written = GetTheoGeometryFilesOfObject(group, files, documentPath, record->Precision, false);
    if (!written || files.GetSize() == 0) {
      UnlinkAll(files, 0, static_cast<int>(files.GetSize()));
      delete group;
      route.FreeHeightSource();
      Message(kIdsComputeNothing, "Selection is empty ! Calculation impossible.");
      return route.stored;
    }
    route.GenerateFile(files[0], layer, !isNew && z == 0);
    UnlinkAll(files, 1, static_cast<int>(files.GetSize()));
    route.FreeHeightSource();
    delete group;
  }
  if (!whole) Message(kIdsComputeMultizone, rule);
  return route.stored;
}


// The all-layers route; the number of results stored.
int RunAllLayers(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath, CString& itemName,
                 bool isNew, CObDrafta* replaced, bool respectGroups) {
  CTravail* work = doc.GetTravail();
  Route route(doc, record, relief, documentPath, itemName, isNew, replaced);
  std::vector<CCalque*> layers;
  for (int i = 0, n = work->GetChildCount(); i < n; ++i)
    if (auto* layer = dynamic_cast<CCalque*>(work->GetChild(i))) layers.push_back(layer);
  // The height source from the first layer, whatever the record's projection switch says.
  const CPcrMapping& mapping = record->GetMapping();
  if (!layers.empty()) {
    if (mapping.ModeProj == kProjectOnSurfaces && HoldsSurfaces(layers[0])) {
      BuildObjectMesh(layers[0], mapping.PrecisionSurface, mapping.Stich != 0);
      route.callback = MeshHeightAt;
    } else if (mapping.ModeProj == kProjectOnRelief && HoldsReliefs(layers[0])) {
      SetReliefSourceFromObject(layers[0]);
      route.callback = ReliefHeightAt;
    }
  }
  EscapeScope escape;
  bool stopped = false;
  for (size_t l = 0; l < layers.size() && !stopped; ++l) {
    CStringArray files;
    GetTheoGeometryFilesOfObject(layers[l], files, documentPath, record->Precision, respectGroups);
    const CString group = LayerName(layers[l]);
    for (int i = static_cast<int>(files.GetSize()) - 1; i >= 0; --i) {
      if (ComputeEscapeHeld()) {
        UnlinkAll(files, 0, i + 1);
        stopped = true;
        break;
      }
      route.GenerateFile(files[i], group, !isNew && l == 0 && i == 0);
    }
    if (!stopped) doc.UpdateUsedTools();
  }
  route.FreeHeightSource();
  route.Invalidate();
  return route.stored;
}

// Either route inside the request's step, which is kept only when it stored something.
void InStep(CDraftaDoc& doc, bool isNew, const std::function<int()>& run) {
  BeginRequestStep(doc, isNew);
  EndRequestStep(doc, run());
}

}  // namespace


void ComputeToolPathRequest(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                            [[maybe_unused]] CString& documentName, CString& itemName, bool isNew,
                            [[maybe_unused]] CWListToolPath* listWindow, CObDrafta* replaced) {
  if (!record) return;
  const bool respectGroups = RespectsGroups(record);
  CSelectionList* selection = doc.GetSelection();
  const CString layer = LayerName(doc.GetCurrentLayer());
  // A relief kind with nothing selected machines the relief it was given, within its outline (below),
  // not the layers' curves.
  const bool reliefAlone = relief && IsPathUsedRelivo(record->GetType());
  if ((!selection || selection->IsEmpty()) && !reliefAlone) {
    EnsureLayerGroups(doc, CString());
    InStep(doc, isNew, [&] {
      return RunAllLayers(doc, record, relief, documentPath, itemName, isNew, replaced, respectGroups);
    });
    return;
  }
  // The results go under the current layer's group: without a current layer nothing can be kept.
  if (layer.IsEmpty()) return;
  EnsureLayerGroups(doc, layer);
  Route route(doc, record, relief, documentPath, itemName, isNew, replaced);
  const CPcrMapping& mapping = record->GetMapping();
  if (record->GetMappingOn() != 0) {
    if (respectGroups) {
      const int mode = mapping.ModeProj;
      InStep(doc, isNew, [&] {
        return mode == kProjectOnSurfaces || mode == kProjectOnRelief
                   ? ComputeMultizone(doc, record, relief, documentPath, itemName, isNew, replaced,
                                      mode == kProjectOnSurfaces)
                   : 0;
      });
      route.Invalidate();
      return;
    }
    if (mapping.ModeProj == kProjectOnSurfaces) {
      BuildSelectionMesh(&doc, mapping.PrecisionSurface, mapping.Stich != 0);
      route.callback = MeshHeightAt;
    } else if (mapping.ModeProj == kProjectOnRelief) {
      SetReliefSource(relief);
      route.callback = ReliefHeightAt;
    }
  }
  route.BeginStep();
  CStringArray files;
  // A relief kind machines within the selected closed contours; without any, the whole relief.
  const SelectionCensus census = TakeSelectionCensus(&doc);
  if (relief && IsPathUsedRelivo(record->GetType()) && (census.noSelection || census.closedContours == 0))
    GetReliefOutlineFile(relief, files, record->Precision);
  else
    GetTheoGeometryFiles(doc, files, documentPath, record->Precision, respectGroups);
  // From the last file to the first: the first of a modification replaces the item, last.
  for (int i = static_cast<int>(files.GetSize()) - 1; i >= 0; --i)
    route.GenerateFile(files[i], layer, !isNew && i == 0);
  route.FreeHeightSource();
  doc.UpdateUsedTools();
  route.Invalidate();
  route.EndStep();
}


void ComputeToolPathAllLayers(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                              CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                              CObDrafta* replaced, bool respectGroups) {
  (void)documentName, (void)listWindow;
  if (record) RunAllLayers(doc, record, relief, documentPath, itemName, isNew, replaced, respectGroups);
}


void ComputeMultizoneProjection(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                                CString& documentName, CString& itemName, bool isNew,
                                CWListToolPath* listWindow, CObDrafta* replaced) {
  if (!record) return;
  const int mode = record->GetMapping().ModeProj;
  if (mode == kProjectOnSurfaces)
    ComputeMultizoneOnSurfaces(doc, record, relief, documentPath, documentName, itemName, isNew, listWindow,
                               replaced);
  else if (mode == kProjectOnRelief)
    ComputeMultizoneOnReliefs(doc, record, relief, documentPath, documentName, itemName, isNew, listWindow,
                              replaced);
}

void ComputeMultizoneOnSurfaces(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                                CString& documentName, CString& itemName, bool isNew,
                                CWListToolPath* listWindow, CObDrafta* replaced) {
  (void)documentName, (void)listWindow;
  if (record) ComputeMultizone(doc, record, relief, documentPath, itemName, isNew, replaced, true);
}

void ComputeMultizoneOnReliefs(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                               CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                               CObDrafta* replaced) {
  (void)documentName, (void)listWindow;
  if (record) ComputeMultizone(doc, record, relief, documentPath, itemName, isNew, replaced, false);
}

void ComputeToolPathFromMeshes(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                               CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                               CObDrafta* replaced) {
  (void)documentName, (void)listWindow;
  if (!record) return;
  const CString layer = LayerName(doc.GetCurrentLayer());
  CSelectionList* selection = doc.GetSelection();
  if (!selection || selection->IsEmpty()) {
    Message(kIdsComputeEmptySelection, "Can't compute with an empty selection !");
    return;
  }
  if (layer.IsEmpty()) return;
  EnsureLayerGroups(doc, layer);
  CObList surfaces;
  const bool onSurfaces = selection->GetSurfaces(surfaces) > 0;
  // The meshes are checked before the request's step opens: invalid contours make their markers
  // one step of their own.
  int count = 0;
  MxPstMesh** meshes = BuildContourMeshes(doc, count, record->Precision);
  if (!meshes) {
    Message(kIdsComputeNothing, "Selection is empty ! Calculation impossible.");
    return;
  }
  Route route(doc, record, relief, documentPath, itemName, isNew, replaced);
  route.BeginStep();
  const CPcrMapping& mapping = record->GetMapping();
  if (onSurfaces) {
    BuildSelectionMesh(&doc, mapping.PrecisionSurface, mapping.Stich != 0);
    route.callback = MeshHeightAt;
  }
  CStringArray produced;
  CPcrToolArray tools;
  std::vector<int> steps(kSequenceStepFlags, 0);
  if (PathraGeneratePcr(record, relief, meshes, count, documentPath, produced, tools, steps.data(), nullptr,
                        route.projection, route.callback))
    route.Store(produced, tools, steps.data(), layer, !isNew);
  FreeContourMeshes(meshes, count);
  route.FreeHeightSource();
  doc.UpdateUsedTools();
  route.Invalidate();
  route.EndStep();
}

MxPstMesh** BuildContourMeshes(CDraftaDoc& doc, int& count, double precision) {
  count = 0;
  InitEngineFor(precision);
  CSelectionList* selection = doc.GetSelection();
  CObList contours;
  if (selection) selection->GetContours(contours);
  auto** meshes = new MxPstMesh*[contours.GetCount() > 0 ? contours.GetCount() : 1];
  for (POSITION pos = contours.GetHeadPosition(); pos;) {
    auto* contour = static_cast<CObDrafta*>(contours.GetNext(pos));
    MxPstMesh* mesh = MxPstMesh::CreateMesh();
    CExportWriter writer(102);
    writer.SetPrecision(precision);
    writer.SetMesh(mesh);
    contour->Export(writer);
    meshes[count++] = mesh;
  }
  StatusText("Check validity....");
  if (CZone* markers = FindBadContourVertices(meshes, count)) {
    AfxMessageBox(kInvalidContour, MB_OK);
    doc.Select(nullptr);
    if (CCalque* layer = doc.GetCurrentLayer()) {
      doc.GetUndoStack()->BeginStep(kIdsComputeMarkerStep);
      doc.GetUndoStack()->AddAppend(layer, markers);
      doc.GetUndoStack()->EndStep();
      doc.Select(markers);
    } else {
      delete markers;
    }
    FreeContourMeshes(meshes, count);
    count = 0;
    return nullptr;
  }
  StatusText("Computing....");
  return meshes;
}

void FreeContourMeshes(MxPstMesh** meshes, int count) {
  if (!meshes) return;
  for (int i = 0; i < count; ++i) MxPstMesh::DestroyMesh(meshes[i]);
  delete[] meshes;
}

CZone* FindBadContourVertices(MxPstMesh** meshes, int count) {
  auto* group = new CZone;
  for (int m = 0; m < count; ++m) {
    MxPstMesh* mesh = meshes[m];
    if (!mesh) continue;
    MxAlgNeib().BuildAttrEdge(*mesh);
    MxAlgNeibNumber numbers;
    for (auto it = mesh->GetIterEdge(); !it.End(); ++it) {
      MxPstMesh::edge* edge = *it;
      MxPstMesh::vertex* ends[2];
      mesh->GetEdgeVertex(edge, ends);
      for (int end = 0; end < 2; ++end) {
        if (numbers.GetNbEdgeBord(edge, end) == 2) continue;
        GxVector3 p;
        mesh->GetVertexCoo(ends[end], p);
        auto* marker = new CMarker;
        marker->SetPosition(p[0], p[1], p[2]);
        group->AddChild(marker);
      }
    }
    MxAttribut::RemoveAttrE(mesh, MxAlgNeib::AttrEdge::GetClassId());
  }
  if (group->GetChildCount() == 0) {
    delete group;
    return nullptr;
  }
  group->RefreshBox();
  return group;
}
