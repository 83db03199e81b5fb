// The machining run: driver loading and call, the output channel of the run's mode, progress,
// and the automation launch after a successful port or file run.
#include "machrun.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <QApplication>
#include <QGuiApplication>

#include <string>

#include "job.h"
#include "outname.h"
#include "output.h"
#include "shell/programsound.h"
#include "ui/dc.h"
#include "ui/msgbox.h"
#include "win/profile.h"
#include "win/serialport.h"

namespace {

void CallHostHook(const char* name) {
  using Hook = void (*)();
  if (auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, name))) hook();
}

struct WaitCursor {
  WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QGuiApplication::setOverrideCursor(Qt::WaitCursor), active = true;
  }
  ~WaitCursor() {
    if (active) QGuiApplication::restoreOverrideCursor();
  }
  bool active = false;
};

}  // namespace

void CutraPrepMacFile() { CallHostHook("DraftaPrepMacFile"); }
void CutraEndMacFile() { CallHostHook("DraftaEndMacFile"); }

HMODULE MachRunLoadDriver(const char* driverFile) {
  const std::string name = driverFile ? driverFile : "";
  // Drivers come from the installation's bin folder by bare file name only.
  const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos &&
                     name.find("..") == std::string::npos;
  HMODULE driver = plain ? LoadLibrary(name.c_str()) : nullptr;
  if (!driver) {
    AfxMessageBox("Library can't be load : " + name, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  if (!qv::GetOrdinal1(driver)) {
    AfxMessageBox("Proc not find.", MB_OK | MB_ICONEXCLAMATION);
    FreeLibrary(driver);
    return nullptr;
  }
  return driver;
}

int MachRunCallDriver(HMODULE driver, const char* machineFile, Job* job) {
  auto entry = driver ? reinterpret_cast<CutraUsiExporteFn>(qv::GetOrdinal1(driver)) : nullptr;
  if (!entry) return 0;
  const int result = entry(machineFile ? machineFile : "", "Principal", job);
  PlayProgramSound("SndFinUsi", false);
  return result;
}

void MachRunFreeDriver(HMODULE driver) {
  if (driver) FreeLibrary(driver);
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// What became of the files of a run that did not end whole: those written, those that keep their
// previous program, those not made. `files` are the files that were not written.
std::string FilesOutcome(const FileOut& out, const std::vector<std::string>& files) {
  const std::vector<std::string>& written = out.GetWrittenFiles();
  if (written.empty() && files.size() == 1)
    return Exists(files[0]) ? "The file keeps its previous program." : "No file was made.";
  std::string kept, missing, text;
  for (const std::string& file : files) (Exists(file) ? kept : missing) += "\r\n" + file;
  if (!written.empty()) {
    text += "Files written:";
    for (const std::string& file : written) text += "\r\n" + file;
  }
  if (!kept.empty()) text += (text.empty() ? "" : "\r\n") + std::string("Files that keep their previous program:") + kept;
  if (!missing.empty()) text += (text.empty() ? "" : "\r\n") + std::string("Files not made:") + missing;
  return text;
}

// The files a stopped or failed run made, none of which took its name: the kept list after
// EndRun, or the file that failed.
std::vector<std::string> FilesNotWritten(const FileOut& out) {
  std::vector<std::string> files = out.GetKeptFiles();
  if (files.empty() && !out.FailedName().empty()) files.push_back(out.FailedName());
  // A run stopped before its first file: the port's file is the one it would have written.
  if (files.empty() && out.PortIsPlainFile()) files.push_back(out.PortFileName());
  return files;
}

}  // namespace

std::string MachRunOutputFailure(const FileOut& out) {
  const std::string& name = out.FailedName();
  if (out.GetMode() == FileOut::kFile || out.PortIsPlainFile()) {
    const std::string reason = out.FailedReason();
    return std::string(out.GetWrittenFiles().empty() ? "No program was written: output" : "Output") + " to the file \"" +
           name + "\" failed" + (reason.empty() ? std::string() : ": " + reason) + ". " +
           FilesOutcome(out, FilesNotWritten(out));
  }
  return "Output to \"" + name + "\" failed: the machine did not receive the whole program" +
         (out.FailedReason().empty() ? std::string() : " (" + out.FailedReason() + ")") + ".";
}

std::string MachRunStoppedOutput(const FileOut& out, bool byUser) {
  const std::vector<std::string> files = FilesNotWritten(out);
  return std::string("No program was written: ") +
         (byUser ? "the run was stopped." : "the run stopped before its end (see the messages above).") +
         (files.empty() ? std::string() : " " + FilesOutcome(out, files));
}

MachRunResult MachRunOutput(Job* job, const MachRunSettings& settings, CWnd* parent,
                            const std::function<CEdit*()>& makeTestWindow) {
  MachRunResult result;
  if (!job) return result;
  HMODULE driver = MachRunLoadDriver(settings.driver.c_str());
  if (!driver) return result;
  result.loaded = true;
  const char* machineFile = settings.machineFile.c_str();
  switch (settings.sendTo) {
    case 0: {
      CEdit* edit = makeTestWindow ? makeTestWindow() : nullptr;
      if (makeTestWindow && !edit) {
        MachRunFreeDriver(driver);
        result.loaded = false;
        return result;
      }
      job->NewFileOutTest(edit);
      break;
    }
    case 1: {
      const int port = qv::ProfileGetInt(machineFile, "Principal", "PORT", 0);
      std::string descr = qv::ProfileGetString(machineFile, "Principal", "PORTDESCR", "");
      if (descr.size() > 512) descr.resize(512);
      job->SetDossierOutName(OutNameForPort(port, descr).c_str());
      const qv::SerialSettings serial = qv::ReadSerialSettings(machineFile);
      FileOut* out = job->NewFileOutPort(settings.machineName.c_str(), settings.portKind, descr.c_str(), &serial);
      // A plain file keeps one program: the outputs of a run that makes several get files of their own.
      if (out->PortIsPlainFile()) {
        const int grouping = settings.grouping;
        out->NamePortUnits([job, grouping] { return JobOutputUnitName(*job, grouping); },
                           JobOutputCount(*job, grouping) > 1);
      }
      break;
    }
    case 2: {
      const OutNameFiles files =
          OutNameForFiles(settings.outputPath, settings.extIsFixed, settings.extName, settings.extEnd);
      job->NewFileOutFile(files.base.c_str(), settings.numStart, files.nameIsFormat);
      job->SetDossierOutName(files.folderText.c_str());
      break;
    }
    default:
      MachRunFreeDriver(driver);
      return result;
  }
  // The run's files take their names only once it has ended whole.
  if (settings.sendTo != 0) job->GetFileOut()->HoldFiles();
  job->BeginRun(parent, 1);
  if (!settings.note.empty()) job->AddMsg(settings.note.c_str());
  if (settings.sendTo == 0) job->SetDossierOutName("ON_TEST");
  {
    WaitCursor wait;
    result.driverResult = MachRunCallDriver(driver, machineFile, job);
  }
  if (result.driverResult == 0) MessageBeep(0);
  MachRunFreeDriver(driver);
  const bool stopped = cutra::RunAborted();
  bool stoppedMessage = false;
  if (FileOut* out = job->GetFileOut()) {
    // A run to files says what became of them when it stops, also before its first file.
    const bool held = out->GetMode() == FileOut::kFile || out->PortIsPlainFile();
    out->EndRun(result.driverResult != 0 && !stopped && !out->Failed());
    if (out->Failed()) {
      // A machine that did not receive the whole program must not count as a success.
      result.outputFailed = true;
      job->AddErr(MachRunOutputFailure(*out).c_str());
    } else if (held && (result.driverResult == 0 || stopped)) {
      // A stopped run's log is not shown: its message comes once the run is over.
      if (stopped) stoppedMessage = true;
      else job->AddErr(MachRunStoppedOutput(*out, false).c_str());
    }
  }
  job->EndRun(parent);
  if (stoppedMessage) AfxMessageBox(MachRunStoppedOutput(*job->GetFileOut(), true), MB_OK | MB_ICONINFORMATION);
  // More than one file: the user is told where each program went.
  if (const FileOut* out = job->GetFileOut(); out && out->GetWrittenFiles().size() > 1 && !stopped && !out->Failed()) {
    std::string text = "Files written:";
    for (const std::string& file : out->GetWrittenFiles()) text += "\r\n" + file;
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
  }
  return result;
}

MachRunResult MachRunExecute(Job* job, const MachRunSettings& settings, CWnd* parent,
                             const std::function<CEdit*()>& makeTestWindow) {
  CutraPrepMacFile();
  const MachRunResult result = MachRunOutput(job, settings, parent, makeTestWindow);
  CutraEndMacFile();
  if ((settings.sendTo == 1 || settings.sendTo == 2) && result.Succeeded())
    OutNameAutomationLaunch(settings.machineFile.c_str(), job->GetDossierOutName());
  return result;
}
