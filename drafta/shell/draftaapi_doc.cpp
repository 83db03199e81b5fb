// The programming interface over the current document (machine information, colour tools,
// engraving defaults, recorded working box) and over groups, markers and solids.
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/colortool.h"
#include "objects/image.h"
#include "objects/infomac.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"
#include "shell/draftaapibox.h"
#include "curves/courbe.h"
#include "text/paragraphe.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

CDraftaDoc* g_currentDocument = nullptr;
double g_workBox[6] = {0, 0, 0, 0, 0, 0};

// The document core tells the interface which document it protects; installed once when the
// library loads (a start-up that installs its own hook installs this same function).
const bool g_hookInstalled = [] {
  DocServices().setCurrentDocument = [](CDraftaDoc* document) { SetCurrentDocument(document); };
  return true;
}();

CTravail* CurrentRoot() { return g_currentDocument ? g_currentDocument->GetTravail() : nullptr; }

CInfoMac* CurrentMachine() {
  CTravail* root = CurrentRoot();
  return root ? root->GetInfoMac() : nullptr;
}

// The colour-tool table when there is a current document and n names one of its 200 entries.
CColorTool* ColorTools(short n) {
  if (n < 0 || n >= CColorTool::kMaxEntries) return nullptr;
  CTravail* root = CurrentRoot();
  return root ? root->GetColorTools() : nullptr;
}

// A caller's long count as the 32-bit count of the stores (never negative; larger values are
// cut to the largest count a store holds).
int32_t Count32(long n) {
  if (n <= 0) return 0;
  if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(n);
}

int32_t GetI32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

double GetF64(const unsigned char* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

void PutF64(unsigned char* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

// The fixed part of an entry's parameter block with its pass count, when the block carries
// general information: the 1, 1 header and a block long enough for its fixed part and every
// pass it announces. Anything else is an entry without general information.
struct PassBlock {
  std::vector<unsigned char> bytes;
  int32_t passes = 0;
};

bool ReadPassBlock(short n, PassBlock& out) {
  CColorTool* tools = ColorTools(n);
  if (!tools) return false;
  const int32_t length = tools->GetData(n, 0, nullptr);
  if (length < kColorToolPassOffset) return false;
  out.bytes.resize(static_cast<size_t>(length));
  tools->GetData(n, length, out.bytes.data());
  const unsigned char* p = out.bytes.data();
  if (GetI32(p) != 1 || GetI32(p + 4) != 1) return false;
  out.passes = GetI32(p + kColorToolInfosGenOffset + 4);
  if (out.passes < 0) return false;
  const int64_t needed = kColorToolPassOffset + int64_t{kColorToolPassSize} * out.passes;
  return needed <= length;
}

const CString& EmptyText() {
  static const CString empty;
  return empty;
}

struct ParamKey {
  const char* key;
  const char* fallback;
};
// In the record's order; the texts are the defaults as the program has always written them
// (".010." reads 0.01).
constexpr ParamKey kParamKeys[9] = {{"VXY_MAX", ".035"}, {"VXY_MID", ".010."}, {"VXY_MIN", ".003"},
                                    {"VZ_MAX", ".035"},  {"VZ_MID", ".010"},   {"VZ_MIN", ".003"},
                                    {"DW_MAX", "0.50"},  {"DW_MID", "0.2"},    {"DW_MIN", "0.08"}};

}  // namespace

// ---- current document and working box

CDraftaDoc* SetCurrentDocument(CDraftaDoc* document) {
  g_currentDocument = document;
  return document;
}

CDraftaDoc* GetCurrentDocument() { return g_currentDocument; }

void ForgetCurrentDocument(const CDraftaDoc* document) {
  if (document && document == g_currentDocument) g_currentDocument = nullptr;
}

void RecordWorkBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  const double box[6] = {xmin, ymin, zmin, xmax, ymax, zmax};
  std::memcpy(g_workBox, box, sizeof box);
}

void TravailGetCooMarge(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) {
  xmin = g_workBox[0];
  ymin = g_workBox[1];
  zmin = g_workBox[2];
  xmax = g_workBox[3];
  ymax = g_workBox[4];
  zmax = g_workBox[5];
}

// ---- machine information

void MacSetMacName(const CString& name) {
  if (CInfoMac* mac = CurrentMachine()) mac->SetMacName(name);
}

const CString& MacGetMacName() {
  CInfoMac* mac = CurrentMachine();
  return mac ? *mac->GetMacName() : EmptyText();
}

void MacSetMacDrv(const CString& driver) {
  if (CInfoMac* mac = CurrentMachine()) mac->SetMacDrv(driver);
}

const CString& MacGetMacDrv() {
  CInfoMac* mac = CurrentMachine();
  return mac ? *mac->GetMacDrv() : EmptyText();
}

void MacSetMacDim(const double& xmin, const double& ymin, const double& zmin, const double& xmax,
                  const double& ymax, const double& zmax) {
  if (CInfoMac* mac = CurrentMachine()) mac->SetMacDim(xmin, ymin, zmin, xmax, ymax, zmax);
}

void MacGetMacDim(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) {
  if (CInfoMac* mac = CurrentMachine()) {
    mac->GetMacDim(xmin, ymin, zmin, xmax, ymax, zmax);
    return;
  }
  xmin = ymin = zmin = xmax = ymax = zmax = 0.0;
}

void MacSetData(long length, void* data) {
  CInfoMac* mac = CurrentMachine();
  if (!mac) return;
  // A block larger than a store holds is not cut short silently: nothing is kept.
  if (length > std::numeric_limits<int32_t>::max()) length = 0;
  mac->SetData(Count32(length), data);
}

int MacGetData(long size, void* buffer) {
  CInfoMac* mac = CurrentMachine();
  if (!mac) return 0;
  return mac->GetData(Count32(size), buffer);
}

// ---- colour tools

unsigned long ColorToolGetRefColor(short n) {
  CColorTool* tools = ColorTools(n);
  return tools ? static_cast<uint32_t>(tools->GetRefColor(n)) : 0;
}

void ColorToolSetRefColor(short n, unsigned long colour) {
  if (CColorTool* tools = ColorTools(n)) tools->SetRefColor(n, static_cast<int32_t>(static_cast<uint32_t>(colour)));
}

CString ColorToolGetName(short n) {
  CColorTool* tools = ColorTools(n);
  return tools ? tools->GetName(n) : CString();
}

void ColorToolGetName(short n, char* buffer, long size) {
  if (!buffer || size <= 0) return;
  const CString name = ColorToolGetName(n);
  const char* text = name;
  size_t length = std::strlen(text);
  if (length > static_cast<size_t>(size - 1)) {
    length = static_cast<size_t>(size - 1);
    // Not inside a UTF-8 character: back off over its continuation bytes.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void ColorToolSetData(short n, long length, void* data) {
  CColorTool* tools = ColorTools(n);
  if (!tools) return;
  if (length > std::numeric_limits<int32_t>::max()) length = 0;
  tools->SetData(n, Count32(length), data);
}

int ColorToolGetData(short n, long size, void* buffer) {
  CColorTool* tools = ColorTools(n);
  return tools ? tools->GetData(n, Count32(size), buffer) : 0;
}

long ColorToolGetInfosGen(short n, void* buffer, long size) {
  if (!buffer) return kColorToolInfosGenSize;
  if (size < kColorToolInfosGenSize) return 0;
  PassBlock block;
  if (!ReadPassBlock(n, block)) return 0;
  std::memcpy(buffer, block.bytes.data() + kColorToolInfosGenOffset, kColorToolInfosGenSize);
  return kColorToolInfosGenSize;
}

long ColorToolGetInfosPasse(short n, short k, void* buffer, long size) {
  if (!buffer) return kColorToolPassSize;
  if (size < kColorToolPassSize || k < 0) return 0;
  PassBlock block;
  if (!ReadPassBlock(n, block) || k >= block.passes) return 0;
  std::memcpy(buffer, block.bytes.data() + kColorToolPassOffset + kColorToolPassSize * k, kColorToolPassSize);
  return kColorToolPassSize;
}

// ---- engraving defaults

long GetDefaultParamGravure(void* record) {
  if (record) {
    auto* p = static_cast<unsigned char*>(record);
    for (int i = 0; i < 9; ++i)
      PutF64(p + 8 * i, qv::AtofC(qv::GetProfileString("PARAMTOOL", kParamKeys[i].key, kParamKeys[i].fallback).c_str()));
  }
  return kParamGravureSize;
}

long SetDefaultParamGravure(void* record) {
  if (record) {
    const auto* p = static_cast<const unsigned char*>(record);
    for (int i = 0; i < 9; ++i)
      qv::WriteProfileString("PARAMTOOL", kParamKeys[i].key, qv::FormatC("%g", GetF64(p + 8 * i)).c_str());
  }
  return kParamGravureSize;
}

// ---- groups

CZone* ZoneNew() { return new (std::nothrow) CZone; }

namespace {
void Append(CZone* zone, CObDrafta* object) {
  if (zone && object) zone->AddChild(object);
}
}  // namespace

void ZoneAdd(CZone* zone, CCourbe* curve) { Append(zone, curve); }
void ZoneAdd(CZone* zone, CImage* image) { Append(zone, image); }
void ZoneAdd(CZone* zone, CSurface* surface) { Append(zone, surface); }
void ZoneAdd(CZone* zone, CVbitmap* relief) { Append(zone, relief); }
void ZoneAdd(CZone* zone, CParagraphe* paragraph) { Append(zone, paragraph); }
// The group takes the object over: the const of the exported form only says that the call does
// not change it.
void ZoneAdd(CZone* zone, const CObBrep* solid) { Append(zone, const_cast<CObBrep*>(solid)); }
void ZoneAdd(CZone* zone, const CMarker* marker) { Append(zone, const_cast<CMarker*>(marker)); }

void ZoneDeplace(CZone* zone, double dx, double dy, double dz) {
  if (zone) zone->Translate(dx, dy, dz);
}

void MajMinMax(CZone* zone) {
  if (zone) zone->RefreshBox();
}

void GetMinMax(CZone* zone, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) {
  if (!zone) {
    xmin = ymin = zmin = xmax = ymax = zmax = 0.0;
    return;
  }
  BoxToSix(*zone->GetBoxPtr(), xmin, ymin, zmin, xmax, ymax, zmax);
}

void ZoneHomotetie(CZone* zone, double factor, double cx, double cy, double cz) {
  if (zone) zone->Scale(factor, CVect3D(cx, cy, cz));
}

void ZoneRotation(CZone* zone, double angle, double cx, double cy, double cz) {
  if (zone) zone->Rotate(angle, CVect3D(cx, cy, cz));
}

// ---- solids and markers

CObBrep* BrepNew() { return new (std::nothrow) CObBrep; }

void BrepSet(CObBrep& object, const IwBrep* brep) { object.SetBrep(brep, 0); }

void BrepSetColor(CObBrep* object, unsigned long colour) {
  if (object) object->SetColor(static_cast<COLORREF>(colour));
}

void BrepSetTolerance(CObBrep& object, double tolerance, int all) { object.SetTolerance(tolerance, all); }

CMarker* MarkerNew() { return new (std::nothrow) CMarker; }

void MarkerSet(CMarker& marker, double x, double y, double z) { marker.SetPosition(x, y, z); }

void MarkerSetLook(CMarker& marker, int look) { marker.SetLook(look); }

void MarkerSetColor(CMarker& marker, unsigned long colour) { marker.SetColor(static_cast<COLORREF>(colour)); }
