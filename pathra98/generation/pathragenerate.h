// The generation entry: turns a parameter record and the geometry the main program selected
// into toolpath files beside the document, with the driver of the record's kind and the post
// steps (tangential linking, projection onto a surface); and the process-wide parameters the
// main program hands over before it generates (PATHRAKxInit*, declared in pathrainit.h).
#pragma once

#include "afx/cstring.h"
#include "records/pcrkinds.h"

class BdOTool;
class CD3toD2;
class CParamPcr;
class CStringArray;
class CVbitmap;
class CWnd;
class MxPstMesh;
template <class TYPE, class ARG_TYPE>
class CArray;

// The used tools of a generation, one per produced file.
typedef CArray<BdOTool, const BdOTool&> CPcrToolArray;

// The main program's projection of a point of the plane onto the surface the user chose:
// (context (null), x, y, out x, out y, out height, from the top) -> true when the vertical line
// meets the surface.
typedef bool (*PcrProjectionFn)(void* context, double x, double y, double* outX, double* outY, double* outZ,
                                bool fromTop);

// Generation from a geometry file (the kernel's toolpath-file form). `produced` receives the
// name and extension of every produced file (in the folder of `outputBase`), `usedTools` one
// tool per file; `stepResults` marks the steps of a sequence kind that produced their file.
// False when the kind has no driver, the driver failed or the user stopped the computation; the
// files a failed driver listed are still named.
__attribute__((visibility("default"))) bool PathraGeneratePcr(CParamPcr* record, CVbitmap* relief,
                                                              CString& geometryFile, CString& outputBase,
                                                              CStringArray& produced, CPcrToolArray& usedTools,
                                                              int* stepResults, CWnd* view, CD3toD2* projection,
                                                              PcrProjectionFn project);
// The same on triangle meshes: kinds 2 (engraving) and 10 (intaglio) only.
__attribute__((visibility("default"))) bool PathraGeneratePcr(CParamPcr* record, CVbitmap* relief,
                                                              MxPstMesh** meshes, int meshCount,
                                                              CString& outputBase, CStringArray& produced,
                                                              CPcrToolArray& usedTools, int* stepResults,
                                                              CWnd* view, CD3toD2* projection,
                                                              PcrProjectionFn project);

// The three sequence parameters of PATHRAKxInitParamGamme (0 until set); the sequence driver
// reads the second and the third.
struct SequenceParams {
  double first = 0;
  double second = 0;
  double third = 0;
};
const SequenceParams& GetSequenceParams();
// The same three for a caller outside the plug-in, which cannot see the record (the main
// program's tests read back what it handed over). A null pointer is skipped.
QV_EXPORT void PATHRAGetParamGamme(double* passMultiplier, double* mulGameAutoFin, double* mulGameAutoEba);

// The mode switch "MODE_PRO" of section "GENERAL" (default 0): tangential linking runs only
// when it is 1.
int GetModePro();
void SetModePro(int mode);

// ---- what the entry dispatches to. Each driver lists the full paths of its files in `paths`
// and one tool per file in `usedTools`; `base` is the output base without extension. The
// drivers and post steps come with the generation drivers (pathra98/generation/); a kind whose
// driver is not there yet gives false.
struct PcrDriverCall {
  CParamPcr* record = nullptr;
  CVbitmap* relief = nullptr;
  const CString* geometryFile = nullptr;
  MxPstMesh** meshes = nullptr;
  int meshCount = 0;
  CString base;
  CStringArray* paths = nullptr;
  CPcrToolArray* usedTools = nullptr;
  int* stepResults = nullptr;
  CWnd* view = nullptr;
  CD3toD2* projection = nullptr;
};
typedef bool (*PcrDriverFn)(PcrDriverCall& call);
// Installs the driver of a kind (null removes it); drivers register themselves when the
// library loads. The mesh drivers of kinds 2 and 10 register with `meshes` true.
void PcrRegisterDriver(int kind, PcrDriverFn driver, bool meshes = false);
PcrDriverFn PcrFindDriver(int kind, bool meshes = false);

// Whether a toolpath of the kind can be computed at all (a driver is installed for it).
bool PcrKindComputes(int kind);
// Whether the record asks to follow the surfaces (projection mode 1) or the relief (2) of the
// selection.
bool PcrFollowsSurface(const CParamPcr& record);
// Tells the user that toolpaths of the record's kind cannot be made in this version.
void PcrKindNotAvailable(const CParamPcr& record);
// Tells the user that toolpaths cannot follow a surface or a relief in this version.
void PcrProjectionNotAvailable();

// Post steps, installed the same way. Linking: its result is ORed into the entry's result.
// Projection: false when a file could not be projected; the entry then fails and names none
// of the files that were not projected.
typedef bool (*PcrLinkingFn)(CParamPcr* record, CStringArray& paths, CWnd* view, CD3toD2* projection);
typedef bool (*PcrProjectionStepFn)(CStringArray& paths, CPcrToolArray& usedTools, double precision, bool fromTop,
                                    PcrProjectionFn project, CWnd* view, CD3toD2* projection);
void PcrRegisterPostSteps(PcrLinkingFn linking, PcrProjectionStepFn projectionStep);
