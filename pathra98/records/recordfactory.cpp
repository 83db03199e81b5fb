// The record factory, the records' stored form in documents, and the edit and view entries.
#include "records/recordfactory.h"

#include <memory>
#include <string>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "shell/draftaapi.h"
#include "generation/pathragenerate.h"
#include "parampcr.h"
#include "records/sequencerecords.h"
#include "shell/unitvalues.h"
#include "ui/stringtable.h"
#include "win/profile.h"

namespace {

CString PathraText(unsigned id, const char* fallback) { return CString(PathraString(id, fallback).c_str()); }

void NameSequenceSteps(CGammeParamPcr& sequence) {
  sequence.SetStep(0, kPcrStepRoughing, PathraText(366, "Roughing"));
  sequence.SetStep(1, kPcrStepSemiRoughing, PathraText(364, "Semi-roughing"));
  sequence.SetStep(2, kPcrStepFinishing, PathraText(365, "Finishing"));
}


void ApplyProjectionMode(CParamPcr& record, int projectionMode) {
  if (projectionMode != 0) {
    record.MappingOn = 1;
    record.m_mapping.ModeProj = projectionMode;
  } else {
    record.MappingOn = 0;
    record.m_mapping.ModeProj = 0;
  }
}

// Resolution (smaller cell size) and height of a relief.
void ReliefMeasures(CVbitmap* relief, double& resolution, double& height) {
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  VbitmapGetSize(relief, x0, y0, z0, x1, y1, z1);
  const int nx = VbitmapGetNbX(relief);
  const int ny = VbitmapGetNbY(relief);
  const double rx = nx > 0 ? (x1 - x0) / nx : 0;
  const double ry = ny > 0 ? (y1 - y0) / ny : 0;
  resolution = ry < rx ? ry : rx;
  height = z1 > z0 ? z1 - z0 : z0 - z1;
}

}  // namespace

CParamPcr* NewParamPcr(int kind) {
  switch (kind) {
    case kPcrPlotting:
    case kPcrEngraving2D:
    case kPcrContouring:
    case kPcrCutting3D:
    case kPcrEngraving3D:
    case kPcrIntaglio:
    case kPcrFinishing:
    case kPcrFinishing3D:
      return new C1OPSParamPcr;
    case kPcrDrilling:
      return new CBoringParamPcr;
    case kPcrCutting2D:
      return new CCutting2DParamPcr;
    case kPcrMilling2D:
      return new CMil2dParamPcr;
    case kPcrSweeping:
      return new CSweepingParamPcr;
    case kPcrLaser:
      return new CLaserParamPcr;
    case kPcrSequence: {
      auto* sequence = new CGammeParamPcr;
      NameSequenceSteps(*sequence);
      return sequence;
    }
    case kPcrRelivo:
      return new CMRilvanParamPcr;
    case kPcrRelivoSequence: {
      auto* sequence = new CGammeRilvanParamPcr;
      const CString name = PathraText(606, "Path of Relivo sequence");
      for (int i = 0; i < CGammeRilvanParamPcr::kSteps; ++i) sequence->SetStep(i, kPcrStepRelivo, name);
      return sequence;
    }
    case kPcrEmbossing: {
      auto* die = new CFerGaufParamPcr;
      NameSequenceSteps(*die);
      die->SetStep(3, kPcrStepEmbossing, PathraText(597, "Embossing"));
      return die;
    }
    case kPcrVinyl:
      return new CCutterParamPcr;
    case kPcrLaserEngrave:
      return new CLaserParamPcr3D;
    case kPcrRelivoLaser:
      return new CMRilvanParamPcrLaser;
    case kPcrStepRoughing:
    case kPcrStepSemiRoughing:
    case kPcrStepFinishing:
      return new C1OPGamParamPcr;
    case kPcrStepEmbossing:
      return new C1OPFerParamPcr;
    case kPcrStepRelivo:
      return new C1OPRilvanParamPcr;
    default:
      return nullptr;
  }
}

CParamPcr* CreateParamPcr(int commandId, int kind, const CString& name) {
  CParamPcr* record = NewParamPcr(kind);
  if (record) record->SetIdent(commandId, kind, name, false);
  return record;
}

CString FileNameOf(const CString& path) {
  const std::string& p = path.Utf8();
  const size_t slash = p.find_last_of("/\\");
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  // A drive without a folder ("C:NAME.000").
  if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  return CString(name.c_str());
}

// ---- storage (the main program's view: parampcr.h)

void SaveParamPcr(CParamPcr* record, CArchive& ar) {
  if (!record) {
    ar << kPcrNone;
    return;
  }
  ar << static_cast<int>(record->m_type);
  record->Serialize(ar);
}

CParamPcr* LoadParamPcr(CArchive& ar) {
  PathraModuleState state;
  int kind = 0;
  ar >> kind;
  if (kind == kPcrNone) return nullptr;
  std::unique_ptr<CParamPcr> record(NewParamPcr(kind));
  // A kind this plug-in does not know: its data cannot be skipped, so the whole document is
  // refused rather than read out of step.
  if (!record) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  record->Serialize(ar);  // a damaged record throws; the partial record goes with unique_ptr
  // The record stores its kind a second time, and saving writes that copy in front of it: a
  // record that disagrees with its own kind would be saved as another kind and the document
  // could not be read again, so it is refused as damaged now, while the file is intact.
  if (record->m_type != kind) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  return record.release();
}

CParamPcr* CloneParamPcr(const CParamPcr* record) { return record ? record->Clone() : nullptr; }

void DeleteParamPcr(CParamPcr* record) { delete record; }

int32_t GetNumberOfSubStruct(CParamPcr* record) { return record ? record->GetNumberOfSubStruct() : 0; }

// ---- creation and editing

CParamPcr* PATHRAGetDefaultStruct(PATHRA_IdToolTips commandId, CPTypePcr kind, CString& name) {
  PathraModuleState state;
  CParamPcr* record = CreateParamPcr(commandId, kind, name);
  if (record) record->LoadFromProfile();
  return record;
}

// The editable sheet on a record: the projection mode into it, the relief's measures (the height
// for a new record only), the mode switch in and, after OK, out. True after OK.
static bool RunEditSheet(CWnd* parent, CParamPcr& record, const CString& title, CVbitmap* relief, int projectionMode,
                         bool groupsOffered, bool newRecord) {
  ApplyProjectionMode(record, projectionMode);
  PcrSheetRequest request;
  request.parent = parent;
  request.record = &record;
  request.title = title;
  request.editable = true;
  request.loadDefaults = newRecord;
  request.groupsOffered = groupsOffered;
  if (relief) {
    double height = 0;
    request.hasRelief = true;
    ReliefMeasures(relief, request.reliefResolution, height);
    if (newRecord) request.reliefHeight = height;
  }
  request.hasModePro = true;
  request.modePro = GetModePro();
  if (!RunPcrPropertySheet(request)) return false;
  SetModePro(request.modePro);
  return true;
}

CParamPcr* PATHRAInitStructPcr(CWnd* parent, PATHRA_IdToolTips commandId, CPTypePcr kind, CString& name,
                               CVbitmap* relief, int projectionMode, int unit, bool groupsOffered) {
  PathraModuleState state;
  SetCurrentUnit(unit);
  std::unique_ptr<CParamPcr> record(CreateParamPcr(commandId, kind, name));
  if (!record || !RunEditSheet(parent, *record, name, relief, projectionMode, groupsOffered, true)) return nullptr;
  return record.release();
}

bool PATHRAViewAndEditStructPcr(CWnd* parent, CParamPcr* record, CString& title, CVbitmap* relief,
                                int projectionMode, int unit, bool groupsOffered) {
  if (!record) return false;
  PathraModuleState state;
  SetCurrentUnit(unit);
  // The sheet writes into its record as each field is left; it works on a copy so that Cancel
  // leaves the caller's record as it was.
  std::unique_ptr<CParamPcr> copy(record->Clone());
  if (!copy || !RunEditSheet(parent, *copy, title, relief, projectionMode, groupsOffered, false)) return false;
  record->CopyFrom(*copy);
  return true;
}

// The read-only sheet on a record: the request the two view entries share.
static PcrSheetRequest ViewRequest(CWnd* parent, CParamPcr* record, bool groupsOffered) {
  PcrSheetRequest request;
  request.parent = parent;
  request.record = record;
  request.title = PathraText(279, "Toolpath information");
  request.editable = false;
  request.groupsOffered = groupsOffered;
  return request;
}

void PATHRAViewStructPcr(CWnd* parent, CParamPcr* record, CString& filePath, CString& secondText, int unit,
                         bool groupsOffered) {
  if (!record) return;
  PathraModuleState state;
  SetCurrentUnit(unit);
  CStringArray files, texts;
  files.Add(filePath);
  texts.Add(secondText);
  PcrSheetRequest request = ViewRequest(parent, record, groupsOffered);
  request.hasModePro = true;
  request.modePro = GetModePro();
  request.files = &files;
  request.secondTexts = &texts;
  RunPcrPropertySheet(request);
}

void PATHRAViewStructPcrGamme(CWnd* parent, CParamPcr* record, CStringArray& filePaths, CStringArray& secondTexts,
                              CArray<BdOTool, const BdOTool&>& tools, int unit, bool groupsOffered) {
  if (!record) return;
  PathraModuleState state;
  SetCurrentUnit(unit);
  PcrSheetRequest request = ViewRequest(parent, record, groupsOffered);
  request.files = &filePaths;
  request.secondTexts = &secondTexts;
  request.tools = &tools;
  RunPcrPropertySheet(request);
}
