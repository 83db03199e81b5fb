// The generation entry, its driver and post-step tables, and the computation parameters the
// main program hands over.
#include "generation/pathragenerate.h"

#include <map>
#include <string>
#include <utility>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "kxhost.h"
#include "pathrainit.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

SequenceParams g_sequence;

const char kMeshesNotAvailable[] =
    "Computing this kind of toolpath on meshes is not available in this version of the program.";
const char kProjectionNotAvailable[] =
    "Toolpaths that follow a surface or a relief are not available in this version of the program.";

struct PostSteps {
  PcrLinkingFn linking = nullptr;
  PcrProjectionStepFn projection = nullptr;
};
PostSteps& Post() {
  static PostSteps steps;
  return steps;
}

std::map<std::pair<int, bool>, PcrDriverFn>& Drivers() {
  static std::map<std::pair<int, bool>, PcrDriverFn> drivers;
  return drivers;
}

// Drive, folder and title of a path: the extension of its last part is dropped.
CString OutputStem(const CString& path) {
  std::string p = path.Utf8();
  const size_t slash = p.find_last_of("/\\");
  const size_t dot = p.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return CString(p.c_str());
}

bool Generate(PcrDriverCall& call, bool meshes, CStringArray& produced, CPcrToolArray& usedTools,
              PcrProjectionFn project) {
  PathraModuleState state;
  produced.RemoveAll();
  usedTools.RemoveAll();
  if (!call.record) return false;
  // A toolpath that cannot be computed as asked is refused before any file is made: without a
  // driver nothing would come out, and without the projection step a toolpath meant to follow
  // a surface would come out flat, both looking like a success.
  const PcrDriverFn driver = PcrFindDriver(call.record->m_type, meshes);
  if (!driver) {
    if (meshes && PcrFindDriver(call.record->m_type, false))
      AfxMessageBox(kMeshesNotAvailable, MB_OK | MB_ICONINFORMATION);
    else
      PcrKindNotAvailable(*call.record);
    return false;
  }
  if (PcrFollowsSurface(*call.record) && !(project && Post().projection)) {
    PcrProjectionNotAvailable();
    return false;
  }
  CStringArray paths;
  call.paths = &paths;
  call.usedTools = &usedTools;
  bool result = driver(call);
  if (result) {
    // The linking's own result cannot turn the driver's success into a failure.
    if (call.record->RaccordTgt && GetModePro() == 1 && Post().linking)
      Post().linking(call.record, paths, call.view, call.projection);
    // A toolpath that was to follow a surface and could not be projected is no result: the
    // step leaves out of the list every file it did not project, and the entry fails.
    if (project && Post().projection) {
      const CPcrMapping& mapping = call.record->m_mapping;
      if (!Post().projection(paths, usedTools, mapping.PrecisionCourbeProjetee, mapping.Top != 0, project,
                             call.view, call.projection))
        result = false;
    }
  }
  for (int i = 0; i < paths.GetSize(); ++i) produced.Add(FileNameOf(paths[i]));
  return result;
}

}  // namespace

void PcrRegisterDriver(int kind, PcrDriverFn driver, bool meshes) {
  if (driver)
    Drivers()[{kind, meshes}] = driver;
  else
    Drivers().erase({kind, meshes});
}

PcrDriverFn PcrFindDriver(int kind, bool meshes) {
  // Only engraving and intaglio machine meshes.
  if (meshes && kind != kPcrEngraving2D && kind != kPcrIntaglio) return nullptr;
  const auto found = Drivers().find({kind, meshes});
  return found == Drivers().end() ? nullptr : found->second;
}

bool PcrKindComputes(int kind) { return PcrFindDriver(kind, false) || PcrFindDriver(kind, true); }

bool PcrFollowsSurface(const CParamPcr& record) {
  const int mode = record.m_mapping.ModeProj;
  return record.MappingOn != 0 && (mode == 1 || mode == 2);
}

void PcrKindNotAvailable(const CParamPcr& record) {
  std::string text = "This kind of toolpath is not available in this version of the program.";
  if (!record.m_name.IsEmpty()) text = std::string(record.m_name.Utf8()) + ": " + text;
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

void PcrProjectionNotAvailable() { AfxMessageBox(kProjectionNotAvailable, MB_OK | MB_ICONINFORMATION); }

void PcrRegisterPostSteps(PcrLinkingFn linking, PcrProjectionStepFn projectionStep) {
  Post().linking = linking;
  Post().projection = projectionStep;
}

bool PathraGeneratePcr(CParamPcr* record, CVbitmap* relief, CString& geometryFile, CString& outputBase,
                       CStringArray& produced, CPcrToolArray& usedTools, int* stepResults, CWnd* view,
                       CD3toD2* projection, PcrProjectionFn project) {
  PcrDriverCall call;
  call.record = record;
  call.relief = relief;
  call.geometryFile = &geometryFile;
  call.base = OutputStem(outputBase);
  call.stepResults = stepResults;
  call.view = view;
  call.projection = projection;
  return Generate(call, false, produced, usedTools, project);
}

bool PathraGeneratePcr(CParamPcr* record, CVbitmap*, MxPstMesh** meshes, int meshCount, CString& outputBase,
                       CStringArray& produced, CPcrToolArray& usedTools, int*, CWnd* view, CD3toD2* projection,
                       PcrProjectionFn project) {
  PcrDriverCall call;
  call.record = record;
  call.meshes = meshes;
  call.meshCount = meshCount;
  call.base = OutputStem(outputBase);
  call.view = view;
  call.projection = projection;
  return Generate(call, true, produced, usedTools, project);
}

const SequenceParams& GetSequenceParams() { return g_sequence; }

void PATHRAGetParamGamme(double* passMultiplier, double* mulGameAutoFin, double* mulGameAutoEba) {
  if (passMultiplier) *passMultiplier = g_sequence.first;
  if (mulGameAutoFin) *mulGameAutoFin = g_sequence.second;
  if (mulGameAutoEba) *mulGameAutoEba = g_sequence.third;
}

int GetModePro() {
  PathraModuleState state;
  return static_cast<int>(qv::GetProfileInt("GENERAL", "MODE_PRO", 0));
}

void SetModePro(int mode) {
  PathraModuleState state;
  qv::WriteProfileInt("GENERAL", "MODE_PRO", mode);
}

// ---- the computation parameters (the main program's view: pathrainit.h)

void PATHRAKxInitEpsilon(T_stEpsilon* tolerances, double accuracy) {
  if (tolerances) kx_init_epsilon(tolerances, accuracy);
}

void PATHRAKxInitCalcPar(T_stCalcul* parameters, double accuracy) {
  if (parameters) kx_init_calc(parameters, accuracy);
}

void PATHRAKxInitTypeTriage(int type) { kx_set_sort_type(type); }

void PATHRAKxInitTypeSoudure(int weld) { kx_set_weld_type(weld); }

void PATHRAKxInitParamGamme(double passMultiplier, double mulGameAutoFin, double mulGameAutoEba) {
  g_sequence.first = passMultiplier;
  g_sequence.second = mulGameAutoFin;
  g_sequence.third = mulGameAutoEba;
}
