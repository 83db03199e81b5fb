// The main program's calls of the CAM plug-in's exports (pathra98/parampcr.h,
// pathra98/pathrainit.h, pathra98/pathracolor.h, pathra98/records/recordfactory.h and pcrkinds.h,
// cam/typestooltips.h). The plug-in is a module loaded by name from bin/; each function here
// binds the export of the same name in it on first use and keeps the module loaded. Without the
// module each answers as its absence calls for: no record exists, a stored record cannot be
// read (the document is refused as damaged), the computation parameters go nowhere, and a
// toolpath read from a document is drawn in black, no kind can be computed, no tooltip opens,
// nothing is generated, a toolpath report gets no section and is said not to be available,
// the toolpaths' box stays empty and the NC simulation is said not to be available.
#include <string>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "bdotool.h"  // the generation entry's tool array is destroyed here
#include "cam/toolpathreport.h"
#include "cam/toolpathsimulation.h"
#include "cam/typestooltips.h"
#include "generation/pathragenerate.h"
#include "gx.h"
#include "parampcr.h"
#include "pathracolor.h"
#include "pathrainit.h"
#include "records/pcrkinds.h"
#include "records/recordfactory.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/installroot.h"

namespace {

// The plug-in once loaded stays loaded. While it is missing it is looked for again only when
// the installation root has changed since the last attempt.
HMODULE Pathra98() {
  static HMODULE module = nullptr;
  static std::string triedRoot;
  static bool tried = false;
  if (module) return module;
  const std::string root = qv::InstallRoot();
  if (tried && root == triedRoot) return nullptr;
  tried = true;
  triedRoot = root;
  module = LoadLibrary("Pathra98");
  return module;
}

// The export `name` of the plug-in, or null without the module or the export. Only the
// module's own definition is taken (never these functions again through its dependencies).
template <class Fn>
Fn Bind(Fn& cached, const char* name) {
  if (!cached)
    if (HMODULE module = Pathra98()) cached = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return cached;
}

#define QV_PATHRA_EXPORT(name)             \
  static decltype(&name) bound = nullptr; \
  const auto fn = Bind(bound, #name)

// The same for a C++ export: its symbol is the one of the forwarder `self`, which has the same
// name and signature.
template <class Fn>
Fn BindCpp(Fn& cached, Fn self) {
  if (!cached)
    if (HMODULE module = Pathra98()) cached = reinterpret_cast<Fn>(GetProcAddressOf(module, reinterpret_cast<void*>(self)));
  return cached;
}

#define QV_PATHRA_CPP_EXPORT(type, name)  \
  static type bound = nullptr;            \
  const auto fn = BindCpp<type>(bound, &name)

}  // namespace

void SaveParamPcr(CParamPcr* record, CArchive& ar) {
  QV_PATHRA_EXPORT(SaveParamPcr);
  if (fn)
    fn(record, ar);
  else
    ar << static_cast<int>(-1000);  // no record can exist without the plug-in
}

CParamPcr* LoadParamPcr(CArchive& ar) {
  QV_PATHRA_EXPORT(LoadParamPcr);
  if (fn) return fn(ar);
  int kind = 0;
  ar >> kind;
  if (kind == -1000) return nullptr;
  // A record needs the CAM plug-in to be read: the document cannot be loaded without it.
  AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

CParamPcr* CloneParamPcr(const CParamPcr* record) {
  QV_PATHRA_EXPORT(CloneParamPcr);
  return fn ? fn(record) : nullptr;
}

void DeleteParamPcr(CParamPcr* record) {
  QV_PATHRA_EXPORT(DeleteParamPcr);
  if (fn) fn(record);
}

int PATHRAGetNumColoForToolPath() {
  QV_PATHRA_EXPORT(PATHRAGetNumColoForToolPath);
  return fn ? fn() : 0;
}

COLORREF PATHRAGetColor(int index) {
  QV_PATHRA_EXPORT(PATHRAGetColor);
  return fn ? fn(index) : 0;
}

void PATHRAKxInitEpsilon(T_stEpsilon* tolerances, double accuracy) {
  QV_PATHRA_EXPORT(PATHRAKxInitEpsilon);
  if (fn) fn(tolerances, accuracy);
}

void PATHRAKxInitCalcPar(T_stCalcul* parameters, double accuracy) {
  QV_PATHRA_EXPORT(PATHRAKxInitCalcPar);
  if (fn) fn(parameters, accuracy);
}

void PATHRAKxInitTypeTriage(int type) {
  QV_PATHRA_EXPORT(PATHRAKxInitTypeTriage);
  if (fn) fn(type);
}

void PATHRAKxInitTypeSoudure(int weld) {
  QV_PATHRA_EXPORT(PATHRAKxInitTypeSoudure);
  if (fn) fn(weld);
}

void PATHRAKxInitParamGamme(double passMultiplier, double mulGameAutoFin, double mulGameAutoEba) {
  QV_PATHRA_EXPORT(PATHRAKxInitParamGamme);
  if (fn) fn(passMultiplier, mulGameAutoFin, mulGameAutoEba);
}

CParamPcr* PATHRAGetDefaultStruct(PATHRA_IdToolTips commandId, CPTypePcr kind, CString& name) {
  QV_PATHRA_EXPORT(PATHRAGetDefaultStruct);
  return fn ? fn(commandId, kind, name) : nullptr;
}

bool IsPathCanBeCreate(CPTypePcr kind, int32_t markers, int32_t images, int32_t reliefs, int32_t closedContours,
                       int32_t openContours) {
  QV_PATHRA_EXPORT(IsPathCanBeCreate);
  return fn && fn(kind, markers, images, reliefs, closedContours, openContours);
}

bool IsPathCanBeCreateWithoutSelection(CPTypePcr kind) {
  QV_PATHRA_EXPORT(IsPathCanBeCreateWithoutSelection);
  return fn && fn(kind);
}

bool IsPathUsedRelivo(CPTypePcr kind) {
  QV_PATHRA_EXPORT(IsPathUsedRelivo);
  return fn && fn(kind);
}

void PATHRAOpenToolTips(int x, int y, int id) {
  QV_PATHRA_EXPORT(PATHRAOpenToolTips);
  if (fn) fn(x, y, id);
}

void PATHRACloseToolTips() {
  QV_PATHRA_EXPORT(PATHRACloseToolTips);
  if (fn) fn();
}

bool PATHRAIsWndToolTipsOpen() {
  QV_PATHRA_EXPORT(PATHRAIsWndToolTipsOpen);
  return fn && fn();
}

bool PathraIsPcrGroupRespectAvalaible(CPTypePcr kind) {
  QV_PATHRA_EXPORT(PathraIsPcrGroupRespectAvalaible);
  return fn ? fn(kind) : false;
}

CParamPcr* PATHRAInitStructPcr(CWnd* parent, PATHRA_IdToolTips commandId, CPTypePcr kind, CString& name,
                               CVbitmap* relief, int projectionMode, int unit, bool groupsOffered) {
  using Fn = CParamPcr* (*)(CWnd*, PATHRA_IdToolTips, CPTypePcr, CString&, CVbitmap*, int, int, bool);
  QV_PATHRA_CPP_EXPORT(Fn, PATHRAInitStructPcr);
  if (!fn) return nullptr;  // no record can be made without the plug-in
  return fn(parent, commandId, kind, name, relief, projectionMode, unit, groupsOffered);
}

bool PATHRAViewAndEditStructPcr(CWnd* parent, CParamPcr* record, CString& title, CVbitmap* relief, int projectionMode,
                                int unit, bool groupsOffered) {
  using Fn = bool (*)(CWnd*, CParamPcr*, CString&, CVbitmap*, int, int, bool);
  QV_PATHRA_CPP_EXPORT(Fn, PATHRAViewAndEditStructPcr);
  if (!fn) return false;  // nothing is edited without the plug-in
  return fn(parent, record, title, relief, projectionMode, unit, groupsOffered);
}

bool PathraGeneratePcr(CParamPcr* record, CVbitmap* relief, CString& geometryFile, CString& outputBase,
                       CStringArray& produced, CPcrToolArray& usedTools, int* stepResults, CWnd* view,
                       CD3toD2* projection, PcrProjectionFn project) {
  using Fn = bool (*)(CParamPcr*, CVbitmap*, CString&, CString&, CStringArray&, CPcrToolArray&, int*, CWnd*,
                      CD3toD2*, PcrProjectionFn);
  QV_PATHRA_CPP_EXPORT(Fn, PathraGeneratePcr);
  if (!fn) return false;  // nothing is computed without the plug-in
  return fn(record, relief, geometryFile, outputBase, produced, usedTools, stepResults, view, projection, project);
}

bool PathraGeneratePcr(CParamPcr* record, CVbitmap* relief, MxPstMesh** meshes, int meshCount, CString& outputBase,
                       CStringArray& produced, CPcrToolArray& usedTools, int* stepResults, CWnd* view,
                       CD3toD2* projection, PcrProjectionFn project) {
  using Fn = bool (*)(CParamPcr*, CVbitmap*, MxPstMesh**, int, CString&, CStringArray&, CPcrToolArray&, int*, CWnd*,
                      CD3toD2*, PcrProjectionFn);
  QV_PATHRA_CPP_EXPORT(Fn, PathraGeneratePcr);
  if (!fn) return false;  // nothing is computed without the plug-in
  return fn(record, relief, meshes, meshCount, outputBase, produced, usedTools, stepResults, view, projection,
            project);
}

void PATHRAViewStructPcr(CWnd* parent, CParamPcr* record, CString& filePath, CString& secondText, int unit,
                         bool groupsOffered) {
  using Fn = void (*)(CWnd*, CParamPcr*, CString&, CString&, int, bool);
  QV_PATHRA_CPP_EXPORT(Fn, PATHRAViewStructPcr);
  if (fn) fn(parent, record, filePath, secondText, unit, groupsOffered);
}

void PATHRAViewStructPcrGamme(CWnd* parent, CParamPcr* record, CStringArray& filePaths, CStringArray& secondTexts,
                              CArray<BdOTool, const BdOTool&>& tools, int unit, bool groupsOffered) {
  using Fn = void (*)(CWnd*, CParamPcr*, CStringArray&, CStringArray&, CArray<BdOTool, const BdOTool&>&, int, bool);
  QV_PATHRA_CPP_EXPORT(Fn, PATHRAViewStructPcrGamme);
  if (fn) fn(parent, record, filePaths, secondTexts, tools, unit, groupsOffered);
}

void Pathra98BeginToolpathReport(CString& report) {
  using Fn = void (*)(CString&);
  QV_PATHRA_CPP_EXPORT(Fn, Pathra98BeginToolpathReport);
  if (fn) fn(report);
}

bool Pathra98AddPcrToolpathReport(CParamPcr* record, CStringArray& files, CStringArray& names, CString& section,
                                  CString& path, CString& name) {
  using Fn = bool (*)(CParamPcr*, CStringArray&, CStringArray&, CString&, CString&, CString&);
  QV_PATHRA_CPP_EXPORT(Fn, Pathra98AddPcrToolpathReport);
  return fn && fn(record, files, names, section, path, name);  // no section without the report
}

void Pathra98EndToolpathReport(CString& report) {
  using Fn = void (*)(CString&);
  QV_PATHRA_CPP_EXPORT(Fn, Pathra98EndToolpathReport);
  if (fn) fn(report);
}

bool Pathra98ShowReport(CString& report) {
  using Fn = bool (*)(CString&);
  QV_PATHRA_CPP_EXPORT(Fn, Pathra98ShowReport);
  if (fn) return fn(report);
  AfxMessageBox("The toolpath report is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
  return false;
}

void PathraGetBoundingBoxParcours(CStringArray& files, GxVector3& min, GxVector3& max) {
  using Fn = void (*)(CStringArray&, GxVector3&, GxVector3&);
  QV_PATHRA_CPP_EXPORT(Fn, PathraGetBoundingBoxParcours);
  if (fn) return fn(files, min, max);
  min = GxVector3(1e30, 1e30, 1e30);  // no box without the plug-in
  max = GxVector3(-1e30, -1e30, -1e30);
}

ZmVectoriel* PathraRender(CStringArray& files, CStringArray& names, CString& stockFile, CPcrToolArray& tools,
                          CWnd* parent, int& flag) {
  using Fn = ZmVectoriel* (*)(CStringArray&, CStringArray&, CString&, CPcrToolArray&, CWnd*, int&);
  QV_PATHRA_CPP_EXPORT(Fn, PathraRender);
  if (fn) return fn(files, names, stockFile, tools, parent, flag);
  AfxMessageBox("The NC simulation is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
  return nullptr;
}

bool PathraSimule(CStringArray& files, CStringArray& names, CString& stockFile, CPcrToolArray& tools, CWnd* parent) {
  using Fn = bool (*)(CStringArray&, CStringArray&, CString&, CPcrToolArray&, CWnd*);
  QV_PATHRA_CPP_EXPORT(Fn, PathraSimule);
  if (fn) return fn(files, names, stockFile, tools, parent);
  AfxMessageBox("Toolpath simulation is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
  return false;
}
