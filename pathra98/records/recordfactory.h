// The record factory and the exports with which the main program obtains, stores, reloads,
// copies, frees, shows and edits parameter records. Every record handed out belongs to the
// caller, who frees it with DeleteParamPcr. The exports of the main program's view
// (SaveParamPcr, LoadParamPcr, CloneParamPcr, DeleteParamPcr) are declared in parampcr.h.
//
// Stored form of a record (SaveParamPcr): an int, the kind (-1000 for no record), then the
// record's own Serialize. LoadParamPcr of a kind the factory does not know throws the archive's
// exception (the document is refused as damaged): the record's data cannot be skipped, and
// reading on would take it for what follows.
#pragma once

#include <cstdint>

#include "afx/cstring.h"
#include "records/pcrkinds.h"
#include "win/dynlib.h"

class BdOTool;
class CParamPcr;
class CStringArray;
class CVbitmap;
class CWnd;
template <class TYPE, class ARG_TYPE>
class CArray;

// A newly constructed record of the kind's class with its steps named; null for an unknown kind.
CParamPcr* NewParamPcr(int kind);
// NewParamPcr, then SetIdent (command id, kind, name, no tangential linking).
CParamPcr* CreateParamPcr(int commandId, int kind, const CString& name);
// Name and extension of a path.
CString FileNameOf(const CString& path);

// The record with the values last stored in the profile for that command id; no window.
// (Exported by its plain name: the main program binds it by name.)
QV_EXPORT CParamPcr* PATHRAGetDefaultStruct(PATHRA_IdToolTips commandId, CPTypePcr kind, CString& name);
// A new record edited by the user in the parameter sheet: the record after OK, null after Cancel.
__attribute__((visibility("default"))) CParamPcr* PATHRAInitStructPcr(CWnd* parent, PATHRA_IdToolTips commandId,
                                                                      CPTypePcr kind, CString& name,
                                                                      CVbitmap* relief, int projectionMode, int unit,
                                                                      bool groupsOffered);
// Edits an existing record: true after OK. The sheet works on a copy; the record changes only
// on OK.
__attribute__((visibility("default"))) bool PATHRAViewAndEditStructPcr(CWnd* parent, CParamPcr* record,
                                                                       CString& title, CVbitmap* relief,
                                                                       int projectionMode, int unit,
                                                                       bool groupsOffered);
// Shows a record read-only ("Toolpath information") with its one file.
__attribute__((visibility("default"))) void PATHRAViewStructPcr(CWnd* parent, CParamPcr* record, CString& filePath,
                                                                CString& secondText, int unit, bool groupsOffered);
// The same for a sequence with the lists of its files, their second texts and the tools used.
__attribute__((visibility("default"))) void PATHRAViewStructPcrGamme(CWnd* parent, CParamPcr* record,
                                                                     CStringArray& filePaths,
                                                                     CStringArray& secondTexts,
                                                                     CArray<BdOTool, const BdOTool&>& tools,
                                                                     int unit, bool groupsOffered);
// The record's GetNumberOfSubStruct (0 for null).
QV_EXPORT int32_t GetNumberOfSubStruct(CParamPcr* record);

// What the edit and view entries hand to the parameter property sheet (pathra98/sheet/).
struct PcrSheetRequest {
  CWnd* parent = nullptr;
  CParamPcr* record = nullptr;  // the record the sheet edits (a copy for the edit entries)
  CString title;
  bool editable = true;
  bool loadDefaults = false;    // load the record's profile defaults while the sheet is built
  bool groupsOffered = false;   // offer the respect-groups option (else RespectGroupe = 0)
  bool hasRelief = false;
  double reliefResolution = 0;  // smaller cell size of the relief
  double reliefHeight = 0;      // |z max - z min| of the relief (new records only)
  bool hasModePro = false;
  int modePro = 0;              // "MODE_PRO", in and out
  // Read-only views: the files listed by the sheet, their second texts and the tools used.
  const CStringArray* files = nullptr;
  const CStringArray* secondTexts = nullptr;
  const CArray<BdOTool, const BdOTool&>* tools = nullptr;
};
// Runs the sheet modally; true after OK. A kind whose pages this version lacks opens no sheet:
// the user is told, and the answer is as after Cancel.
bool RunPcrPropertySheet(PcrSheetRequest& request);
