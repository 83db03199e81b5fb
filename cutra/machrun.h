// The machining run: the driver named by the machine file is loaded from the installation's bin
// folder, its entry point (export ordinal 1, UsiExporte) is called with the machine file path,
// "Principal" and the job, "SndFinUsi" is played and the driver is freed. The machining dialog
// (CMachiningDlg::Run) saves and checks its settings first, calls DraftaPrepMacFile, hands the
// output step to MachRunOutput and finishes with DraftaEndMacFile and the automation launch
// (outname.h) after a successful port or file run.
#pragma once
#include <functional>
#include <string>

#include "win/dynlib.h"

class CEdit;
class CWnd;
class Job;
class FileOut;

// The dialog's values the run reads (keys of section Principal of the machine file).
struct MachRunSettings {
  std::string machineFile;   // path of the machine file
  std::string driver;        // DLL
  int sendTo = 0;            // SENDTO: 0 test window, 1 port, 2 file
  int portKind = 0;          // PORT
  std::string machineName;   // NomMachine
  std::string portDescr;     // PORTDESCR (re-read from the machine file for a port run)
  std::string outputPath;    // the dialog's output file path (PATH_FILE_OUT)
  int numStart = 0;          // NUMSTART
  int extIsFixed = 0;        // ExtIsFixed
  std::string extName;       // ExtName
  std::string extEnd;        // ExtEnd
  int grouping = 0;          // TyUs: one output per toolpath (0), per layer (1), for the job (2)
  std::string note;          // a line for the run's log from the checks before the run (may be empty)
};

// Loads a driver by file name from bin/; a name with a folder is refused. Shows "Library can't be
// load : <name>" or "Proc not find." and returns null on failure.
HMODULE MachRunLoadDriver(const char* driverFile);
// Calls the driver's entry point and plays "SndFinUsi"; the driver's result, 0 when the entry
// point is missing.
int MachRunCallDriver(HMODULE driver, const char* machineFile, Job* job);
void MachRunFreeDriver(HMODULE driver);

struct MachRunResult {
  bool loaded = false;     // the driver could be loaded
  int driverResult = 0;    // its result (0 when not called)
  bool outputFailed = false;  // a write to the output failed
  // The run succeeded: driver loaded, nonzero result, every byte written.
  bool Succeeded() const { return loaded && driverResult != 0 && !outputFailed; }
};

// The output step of a run for the mode of the settings: the job's output channel and output
// folder text, the progress, the driver call. In test mode `makeTestWindow` is asked for the
// edit control of the test window once the driver is loaded (the caller shows the window and
// runs its loop afterwards); a null answer gives up the run.
// The run log's line for an output that failed: the file (or printer, or device) by name, and
// what became of a file.
std::string MachRunOutputFailure(const FileOut& out);
// The message of a run that the driver (`byUser` false) or the user stopped after it made files:
// no program was written, and which files keep their previous program.
std::string MachRunStoppedOutput(const FileOut& out, bool byUser);
MachRunResult MachRunOutput(Job* job, const MachRunSettings& settings, CWnd* parent,
                            const std::function<CEdit*()>& makeTestWindow = {});

// The whole tail of a run after the dialog's checks: DraftaPrepMacFile, MachRunOutput,
// DraftaEndMacFile and, after a successful port or file run, the automation launch.
MachRunResult MachRunExecute(Job* job, const MachRunSettings& settings, CWnd* parent,
                             const std::function<CEdit*()>& makeTestWindow = {});

// The main program's hooks around a run and around the splitting of a long plate
// (DraftaPrepMacFile, DraftaEndMacFile), bound by name in the host when it exports them.
void CutraPrepMacFile();
void CutraEndMacFile();
