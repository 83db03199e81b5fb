// What every import plug-in does around its format reader, and the state of the running import.
//
// A plug-in is a module loaded by name from bin/ for one import: the program calls its single
// export Import (by ordinal 1, or under its plain name for the options variant) with its main
// window, its resource module, the progress dialog's template id (101), the path, a new empty group
// and either the working-surface height or an options record (drafta/cam/exchange.h). The plug-in
// fills the group through the program's building functions (shell/draftaapi.h, curves/courbe.h) and
// returns nonzero to have it adopted, 0 to have it deleted; it shows its own error box.
//
// The state lives in this static library, so each plug-in module that links it has its own copy,
// set afresh by every call (RunImport).
#pragma once

#include <cstdint>
#include <string>

class CWnd;
class CZone;
class CDlgPourcent;

namespace importers {

// The running import: what the program handed and what the reader reports back.
struct ImportState {
  CWnd* main = nullptr;
  char path[260] = {};
  CZone* zone = nullptr;
  double z = 0;                    // height variant: the working surface height (metres)
  const void* options = nullptr;   // options variant: the program's record, read during the call
  int error = 0;                   // the plug-in's error code, 0 while all is well
  int cancelled = 0;               // 1 once the user pressed Cancel
  bool running = false;            // between the start and the end of RunImport
};
ImportState& CurrentImport();

// How a plug-in reads its file and words its failure.
struct ImportReader {
  // Reads CurrentImport().path into CurrentImport().zone, setting CurrentImport().error on failure
  // and testing ImportCancelled() after its progress calls. Returns the number of objects it built
  // (only the built-decides rule looks at it).
  int (*read)() = nullptr;
  // The text of the error box for the current error code; null: "Importation error : %d".
  std::string (*errorText)() = nullptr;
  // What the result is made of:
  //  errorFails: an error shows its box and gives 0; a cancel clears the error and gives 0 silently;
  //              otherwise 1.
  //  builtDecides: a set error always shows its box; the result is 1 exactly when the reader built
  //              something.
  enum class Rule { errorFails, builtDecides };
  Rule rule = Rule::errorFails;
};

// The steps of Import around the reader: keep the arguments (the path cut to 259 bytes), clear the
// error and cancel flag, show the progress dialog, read, take the dialog down, report. Never throws.
int RunImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z, const void* options,
              const ImportReader& reader);

// "Importation error : %d".
std::string ImportationErrorText(int code);

// Progress of the running import in percent: the bar is redrawn when the value changed and the
// dialog's events are let through on every call (so Cancel is seen). Nothing without a dialog.
void ImportProgress(int percent);
// The same from a fraction 0 to 1 (the mesh readers' callback).
void ImportProgressFraction(double fraction);
// 1 once the user pressed Cancel in the running import.
int ImportCancelled();

// The dialog of the running import, or null (tests drive it).
CDlgPourcent* CurrentImportDialog();

}  // namespace importers
