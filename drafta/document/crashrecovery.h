// Crash protection of the drawing: the crash copy, its lock, the auto-save timer and the
// emergency save.
//
// Files (per user, never in the installation folder): in the state folder
// $XDG_STATE_HOME/quilvar (by default ~/.local/state/quilvar; made with mode 0700, refused when
// it belongs to someone else):
//   ERROR.TMP  the drawing's root object alone, as one object of the archive's object format;
//   ERROR.LCK  empty: a recovery from ERROR.TMP is under way.
// A crash copy that cannot be used is never deleted: it is moved aside as
// "ERROR-<yyyymmdd-hhmmss>.TMP" in the same folder and the user is told where it is.
//
// The auto-save timer writes the copy every `AutoSave` minutes (section Options of the
// program's profile) while the drawing has changed. The copy is written to a private temporary
// file and renamed over ERROR.TMP, so a failed write leaves the previous copy whole.
//
// Crashes: no drawing is written from a signal handler (that is not safe). The periodic
// auto-save keeps a recent copy; std::terminate (an unhandled exception) and the allocation
// failure handler make a best-effort emergency save and end the process with a non-zero
// status. A fatal signal writes nothing: the files already there are what the next start
// finds.
#pragma once

#include <ctime>
#include <string>

#include "win/windefs.h"

class CDraftaDoc;
class CTravail;

namespace crash {

// Exit status of a process ended by the crash protection.
constexpr int kCrashExitStatus = 70;

// The state folder, made when missing; empty when it cannot be made or is not the user's own.
std::string StateFolder();
// The two files' paths (empty when no folder can be named). Asking for them, testing for the
// files and removing them never makes the folder: only writing does.
std::string CrashCopyPath();
std::string CrashLockPath();

bool CrashCopyExists();
bool CrashLockExists();
// Creates the empty lock (0600); removes it. Both answer whether they succeeded.
bool CreateLock();
bool RemoveLock();
// Moves the crash copy aside under a dated name and returns the new path (empty on failure).
std::string MoveCrashCopyAside();

// Writes `root` as the crash copy (private temporary file, then rename). On failure the
// previous copy is left as it was and false is answered; nothing is shown.
bool WriteCrashCopy(CTravail& root);
// Reads the crash copy: a new root, owned by the caller. Throws the archive's and the file's
// exceptions (CException*) when the copy cannot be read.
CTravail* ReadCrashCopy();

// The program-wide protection state, set each time a document arms it.
struct State {
  CDraftaDoc* document = nullptr;  // the document of the crash protection
  CTravail* root = nullptr;        // the root the emergency save writes
  bool timerRunning = false;
  int periodMinutes = 0;
  bool noAutoSave = true;          // the profile asks for no auto-save
  time_t armedTime = 0;
  bool handlersInstalled = false;
};
State& GetState();

// The auto-save tick: writes the crash copy of the protected document when it changed since
// the last write (its auto-save flag), showing "Auto saving ..." in the status bar meanwhile.
void AutoSaveTimerProc();
// Starts (minutes > 0) or stops (0) the periodic timer. Without a running event loop the timer
// never fires; tests call AutoSaveTimerProc themselves.
void StartTimer(int minutes);
void StopTimer();

// Writes the crash copy of the protected root when it may: only when no crash copy exists or
// the auto-save is off, and only when 30 seconds or more have passed since the protection was
// last armed. Never throws. Answers whether a copy was written.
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
// Installs MemoryExhaustionHandler as the allocation failure handler and reserves the memory it
// gives back (done once by the application when it starts).
void InstallMemoryHandler();

// The clock of the armed time and the 30-second rule: the system's time unless a test sets one.
void SetClock(time_t (*clock)());
time_t Now();

}  // namespace crash
