// Crash protection of the drawing: the crash copies, their locks, the auto-save timer and the
// emergency save.
//
// Files (per user, never in the installation folder): in the state folder
// $XDG_STATE_HOME/quilvar (by default ~/.local/state/quilvar; made with mode 0700, refused when
// it belongs to someone else). Each running program has its own files, named with its
// identity <id> = "<process id>-<start stamp>" (a "-<n>" follows when the name is taken):
//   ERROR.<id>.TMP  the program's crash copy: the drawing's root object alone, as one object of
//                   the archive's object format;
//   ERROR.<id>.LCK  its lock: the program holds an exclusive lock (flock) on it for its whole
//                   life, so the kernel drops it when the program ends, however it ends. A copy
//                   whose lock can be taken (or is missing) belongs to a program that died;
//   ERROR.<id>.RCV  empty: the program is restoring a crash copy it took over from a program
//                   that died. Found with the copy of a program that died, it means that the
//                   recovery did not finish: that copy is not loaded again, only kept.
// ERROR.TMP and ERROR.LCK, the shared files of earlier versions, are taken as the copy (and
// the unfinished recovery) of a program that died.
// A crash copy that cannot be used is never deleted: it is moved aside as
// "ERROR-<yyyymmdd-hhmmss>.TMP" in the same folder and the user is told where it is; kept
// copies are offered once at the next start, newest first, and File > Open reads them.
//
// The auto-save timer writes the copy every `AutoSave` minutes (section Options of the
// program's profile) while the drawing has changed. The copy is written to a private temporary
// file ".ERROR.<id>.XXXXXX.tmp", locked while it is written, and renamed over the copy, so a
// failed write leaves the previous copy whole; temporaries that no program holds any more (a
// write killed half-way) are removed at the next start.
//
// Crashes: the periodic auto-save keeps a recent copy; std::terminate (an unhandled exception)
// and the allocation failure handler make a best-effort emergency save and end the process with
// a non-zero status. A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) makes the same
// emergency save from its signal handler, on an alternate stack, and then ends the process with
// that signal. Writing a drawing from a signal handler is a last resort: the faulting code may
// hold a lock the save needs, so the save has a few seconds, after which the process ends with
// the signal all the same; a save stopped half-way leaves the previous copy whole.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "win/windefs.h"

class CDraftaDoc;
class CTravail;

namespace crash {

// Exit status of a process ended by the crash protection.
constexpr int kCrashExitStatus = 70;

// The state folder, made when missing; empty when it cannot be made or is not the user's own.
std::string StateFolder();
// The state folder's path as named by the environment, whether or not it can be made.
std::string StateFolderName();
// Makes the state folder when missing; when it cannot be made or is not the user's own, tells
// the user once (a message) that the drawing has no crash protection. Answers whether the
// folder is there.
bool CheckProtection();
// This program's files' paths (empty when no folder can be named). Asking for them, testing for
// the files and removing them never makes the folder: only writing does.
std::string CrashCopyPath();
std::string CrashLockPath();
bool CrashCopyExists();

// Takes this program's lock, making the folder (done by the first write of a copy); answers
// whether the lock is held. The lock is held until the program ends or ReleaseSession.
bool OpenSession();
// Drops this program's lock and forgets its identity: its files stay, as a program that died
// leaves them, and the next use starts under a new identity (a process made by fork must not
// act under its parent's).
void ReleaseSession();

// The copies of programs that died, found in the state folder, newest first. Each is held (its
// lock taken) while this object lives, so that no other program starting at the same time
// handles it too; at the end their locks and recovery marks go. Looking removes the stale
// temporaries of crash copies and makes no folder.
class Leftovers {
 public:
  struct Copy {
    std::string path;
    bool recovering = false;  // its program died while restoring it
    time_t written = 0;
  };
  Leftovers();
  ~Leftovers();
  Leftovers(const Leftovers&) = delete;
  Leftovers& operator=(const Leftovers&) = delete;
  const std::vector<Copy>& Copies() const { return m_copies; }

 private:
  std::vector<Copy> m_copies;
  std::vector<std::string> m_marks;                 // recovery marks and old shared locks to remove
  std::vector<std::pair<std::string, int>> m_held;  // lock paths and the descriptors holding them
};

// Makes `path` (a copy of Leftovers) this program's crash copy and marks the recovery as under
// way; false when it cannot be taken.
bool AdoptCopy(const std::string& path);
bool RecoveryUnderWay();
// The restored drawing is in place: the mark goes.
void EndRecovery();

// Moves a crash copy aside under a dated name and returns the new path (empty on failure);
// MoveCrashCopyAside does it for this program's copy.
std::string MoveAside(const std::string& path);
std::string MoveCrashCopyAside();
// The copies moved aside, newest first.
std::vector<std::string> KeptCopies();
// The kept copies not offered at an earlier start, newest first; NoteKeptCopiesOffered records
// those offered now, so that no later start offers them again.
std::vector<std::string> KeptCopiesToOffer();
void NoteKeptCopiesOffered(const std::vector<std::string>& paths);

// Writes `root` as the crash copy (private temporary file, then rename). On failure the
// previous copy is left as it was and false is answered; nothing is shown.
bool WriteCrashCopy(CTravail& root);
// Reads this program's crash copy, or the crash copy at `path`: a new root, owned by the caller.
// Throws the archive's and the file's exceptions (CException*) when the copy cannot be read.
// Objects that could not be read and were left out are reported as a document's open does.
CTravail* ReadCrashCopy();
CTravail* ReadCrashCopyFile(const std::string& path);
// Whether the file at `path` holds a crash copy (a bare root object, not a drawing file).
bool IsCrashCopyFile(const char* path);

// Removes the temporaries that an interrupted save of `path` left beside it (".<name>.XXXXXX.tmp",
// made by the document's save), only those that no running program holds.
void RemoveStaleSaveTemporaries(const char* path);

// The program-wide protection state, set each time a document arms it.
struct State {
  CDraftaDoc* document = nullptr;  // the document of the crash protection
  CTravail* root = nullptr;        // the root the emergency save writes
  bool timerRunning = false;
  int periodMinutes = 0;
  bool noAutoSave = true;          // the profile asks for no auto-save
  time_t armedTime = 0;
  bool handlersInstalled = false;
  bool startOffersMade = false;    // the kept copies were offered at this start
  bool toldCannotWrite = false;    // the user was told that no crash copy can be written
};
State& GetState();

// The auto-save tick: writes the crash copy of the protected document when it changed since
// the last write (its auto-save flag), showing "Auto saving ..." in the status bar meanwhile.
void AutoSaveTimerProc();
// Starts (minutes > 0) or stops (0) the periodic timer. Without a running event loop the timer
// never fires; tests call AutoSaveTimerProc themselves.
void StartTimer(int minutes);
void StopTimer();

// Writes the crash copy of the protected root when it may: when no crash copy exists, the
// auto-save is off or the drawing changed since the copy was written, and only when 30 seconds
// or more have passed since the protection was last armed. Never throws. Answers whether a copy
// was written.
bool EmergencySave();

// std::terminate handler: emergency save, the message "Can't resolve internal conflict !",
// end of the process with kCrashExitStatus.
[[noreturn]] void CrashFilter();
// Allocation failure handler (std::set_new_handler): asks whether to retry after the user freed
// memory; otherwise releases the reserve and the display lists, makes the emergency save and
// ends the process with kCrashExitStatus.
void MemoryExhaustionHandler();
// Installs CrashFilter as the std::terminate handler (done each time a document arms the
// protection).
void InstallTerminateHandler();
// Installs the fault handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT with an alternate
// signal stack for the calling thread (done once by the application when it starts; later calls
// do nothing). The handler runs once: it makes the emergency save and then hands the signal to
// the handler that was there before (by default, the process ends with the signal).
void InstallFaultHandlers();
// Installs MemoryExhaustionHandler as the allocation failure handler and reserves the memory it
// gives back (done once by the application when it starts).
void InstallMemoryHandler();

// The clock of the armed time and the 30-second rule: the system's time unless a test sets one.
void SetClock(time_t (*clock)());
time_t Now();

}  // namespace crash
