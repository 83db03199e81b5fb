// The job's single output channel and the progress of a run.
//
// Everything a driver produces goes through one FileOut: into the test window's edit control,
// to a port (a spooler queue, or a device opened like a file: a serial line gets the machine
// file's speed, parity and handshake) or into numbered files. Each open/close pair makes one
// output file. The run state (abort flag, byte counter, progress window) is one per module:
// only one run exists at a time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/serialport.h"

class CEdit;
class CWnd;
class Job;
class Pcr;
namespace cutra {
class BackgroundFile;
}

// Banners around each output file of the test window, and its text limit.
inline constexpr const char* kCutraBeginBanner =
    "----------- Begin file "
    "------------------------------------------------------------------------------\r\n";
inline constexpr const char* kCutraEndBanner =
    "----------- End file "
    "---------------------------------------------------------------------------------\r\n\r\n";
inline constexpr int kCutraTestLimit = 28672;

class FileOut {
 public:
  enum Mode { kTest = 0, kPort = 1, kFile = 2 };
  enum PortKind { kPortNone = 0, kPortSpooler = 1, kPortDevice = 2 };

  FileOut();
  ~FileOut();
  FileOut(const FileOut&) = delete;
  FileOut& operator=(const FileOut&) = delete;

  void SetTest(CEdit* edit);
  // A base name that is a format must hold exactly one integer conversion; another is refused
  // (message box) and numbered as a plain base.
  void SetFile(const char* base, int firstNumber, int nameIsFormat);
  void SetPort(const char* base, const char* machineName, int portKind, const char* portName,
               const qv::SerialSettings* serial = nullptr);

  // A port that is a plain file (not a terminal, pipe or socket) holds one program: a run that
  // makes more than one output names each after the port's file and the unit `unitName` gives
  // ("plate.iso" -> "plate_<unit>.iso"); a name this run already wrote is never opened again.
  // `several` says the run will make more than one; a run expected to make one writes the port's
  // file, and should a second output follow (a program split), the first file takes its unit's
  // name before the second is opened.
  bool PortIsPlainFile() const { return m_mode == kPort && m_portKind == kPortDevice && m_portPlainFile; }
  void NamePortUnits(std::function<std::string()> unitName, bool several) {
    m_unitName = std::move(unitName);
    m_unitsNamed = several;
  }
  // The files this run wrote (numbered files and a port that is a plain file), in order; while
  // the run holds its files (HoldFiles), those it has made so far under the names they take.
  const std::vector<std::string>& GetWrittenFiles() const { return m_written; }

  // A run holds its files: each file closed whole waits under its private name, and only EndRun
  // of a run that ended whole gives them their names, all together; a run that stops or fails
  // leaves every previous program as it was. Without it each file takes its name at its Close.
  void HoldFiles() { m_hold = true; }
  // Ends the run's files: with `whole`, every held file takes its name (in the order they were
  // made; should one fail, it and those after it keep their previous program); else they all go.
  // True when every held file took its name.
  bool EndRun(bool whole);
  // After EndRun: the files made in the run that kept their previous program (or, where there was
  // none, were not made), in order.
  const std::vector<std::string>& GetKeptFiles() const { return m_kept; }
  // The system's error of the first failure (0 when it is not known), and why it happened for the
  // user ("no room is left on the disk", ...).
  int FailedError() const { return m_failedErrno; }
  std::string FailedReason() const;
  // The file the current output goes to (a numbered file, or the port's file when it is a plain
  // file): the name it takes; empty for every other output.
  std::string ProgramFileName() const;
  // The same for a driver that records it (the laser marker's command file names its programs):
  // a port's file whose name was given keeps it should a second output follow.
  std::string GiveProgramFileName();

  int Open();
  // 0 after an abort, and 0 when the bytes could not all be written (the run then fails).
  int Write(const char* bytes, int length);
  // A file written by its writer thread lends the caller room for at least `want` bytes in the
  // thread's own buffer, so that a program composed there is handed over without a copy: null
  // for every other output (the caller then writes through Write). The room holds until the next
  // call on this output; Commit(n) writes its first n bytes, as Write would (0 after an abort or
  // when the bytes could not all be written).
  char* Window(int want, int* room);
  int Commit(int length);
  int Close();
  int GetNameMode(std::string* text) const;

  int GetMode() const { return m_mode; }
  int GetCounter() const { return m_counter; }
  const std::string& GetFileName() const { return m_fileName; }
  // The text of the test window's current output file.
  const std::string& GetTestText() const { return m_text; }
  // True once a write or a close failed in this run; the file that failed first, or the printer
  // or device, by name.
  bool Failed() const { return m_failed; }
  const std::string& FailedName() const { return m_failedName; }
  // The port's device or file.
  const std::string& PortFileName() const { return m_portName; }

 private:
  int OpenSpooler();
  void ReportOpenFailure(const std::string& name, const std::string& reason = std::string());
  int OpenPlainFile(const std::string& name);
  void RemoveLeftovers();
  void FinishPlainFile();
  std::string PortUnitFileName() const;
  std::string NextPortFileName();
  bool Written(const std::string& name) const;
  void NoteFailure(int err);

  int m_mode = kTest;
  int m_tooLarge = 0;
  CEdit* m_edit = nullptr;
  std::string m_text;
  std::string m_fileName;
  int m_fd = -1;
  std::unique_ptr<cutra::BackgroundFile> m_background;  // a regular output file: written by its thread
  void* m_printer = nullptr;
  bool m_docStarted = false;
  std::string m_base;
  int m_counter = 0;
  int m_portKind = kPortNone;
  std::string m_machineName;
  std::string m_portName;
  int m_nameIsFormat = 0;
  qv::SerialSettings m_serial;
  bool m_failed = false;
  bool m_fileFailed = false;  // the output file now open
  std::string m_failedName;
  int m_failedErrno = 0;
  bool m_waitingDevice = false;  // a pipe opened without blocking: its writes wait in steps
  // A plain file (numbered, or the port's) is written under a private name beside it and takes
  // its name only when whole: a failed or stopped run leaves the previous program in place.
  std::unique_ptr<qv::FileReplacement> m_replacement;
  bool m_hold = false;
  std::vector<std::unique_ptr<qv::FileReplacement>> m_held;  // closed whole, waiting for EndRun
  std::vector<std::string> m_heldNames;                      // the names they take
  std::vector<std::string> m_kept;
  bool m_moveFirstUnit = false;
  bool m_portNameGiven = false;
  bool m_leftoversSwept = false;  // a driver recorded the port file's name: it stays  // at EndRun the port's file takes the first unit's name
  bool m_portPlainFile = false;
  std::function<std::string()> m_unitName;
  bool m_unitsNamed = false;
  std::string m_firstUnit;  // the name the port's file takes should a second output follow
  std::vector<std::string> m_written;
};

// The run in progress (one per module).
namespace cutra {

bool RunAborted();
// Adds bytes read from a toolpath file to the progress and redraws it; Escape pressed while the
// progress window is shown stops the run.
void RunCount(long bytes);
void RunRedraw();
void RunStep(long bytes);  // RunCount then RunRedraw: a record read
// n records of `bytes` each, one RunStep apiece, stopping after the step that leaves the run
// stopped; gives the steps made (all n, or the count up to that step).
int RunSteps(int n, long bytes);
// Waits between two looks at a toolpath file that is still being written: the step and how many
// steps without growth of the file end the wait (the run then stops with a message).
struct ProducerWait {
  int stepMs = 1000;
  int idleSteps = 300;
};
ProducerWait& RunProducerWait();
// The toolpath a driver opened last in this run (null outside a run, or before any).
void RunNoteToolpath(const Pcr* pcr);
const Pcr* RunCurrentToolpath();
// What the progress bar shows: value and text.
int RunProgressValue(std::string* text);

}  // namespace cutra
