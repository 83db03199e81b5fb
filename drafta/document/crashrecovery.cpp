#include "document/crashrecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/tempfile.h"

namespace crash {

namespace {

time_t (*g_clock)() = nullptr;

// Makes one folder level with mode 0700, or checks an existing one. With `tighten`, the folder
// must be a real folder (not a link) of this user, and loosened permissions are tightened; the
// folders above it may be links (a home's .local kept on another disk).
bool EnsurePrivateFolder(const std::string& path, bool tighten) {
  struct stat st;
  auto look = [&] { return tighten ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st); };
  if (look() != 0) {
    if (errno != ENOENT) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (look() != 0) return false;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  if (!tighten) return true;
  if (st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string Join(const std::string& folder, const char* name) { return folder + "/" + name; }

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

namespace {

// The state folder's path, or empty when there is no usable base; with `make`, the folders are
// made (and checked) on the way.
std::string StateFolderPath(bool make) {
  std::string base;
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.local";
    if (make && !EnsurePrivateFolder(base, false)) return {};
    base += "/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (make && !EnsurePrivateFolder(base, false)) return {};
  std::string folder = base + "/quilvar";
  if (make) return EnsurePrivateFolder(folder, true) ? folder : std::string();
  // Not made here; but when it is there, it must be the user's own folder.
  struct stat st;
  if (::lstat(folder.c_str(), &st) == 0 && !EnsurePrivateFolder(folder, true)) return {};
  return folder;
}

}  // namespace

std::string StateFolder() { return StateFolderPath(true); }

// Looking for, reading and removing the files never makes the folder; only writing does.
std::string CrashCopyPath() {
  std::string folder = StateFolderPath(false);
  return folder.empty() ? folder : Join(folder, "ERROR.TMP");
}

std::string CrashLockPath() {
  std::string folder = StateFolderPath(false);
  return folder.empty() ? folder : Join(folder, "ERROR.LCK");
}

bool CrashCopyExists() { return Exists(CrashCopyPath()); }
bool CrashLockExists() { return Exists(CrashLockPath()); }

bool CreateLock() {
  std::string folder = StateFolder();
  if (folder.empty()) return false;
  std::string path = Join(folder, "ERROR.LCK");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool RemoveLock() {
  std::string path = CrashLockPath();
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::string MoveCrashCopyAside() {
  std::string folder = StateFolder();
  if (folder.empty()) return {};
  std::string from = Join(folder, "ERROR.TMP");
  time_t t = Now();
  struct tm tmv;
  ::localtime_r(&t, &tmv);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmv);
  for (int n = 0; n < 1000; ++n) {
    std::string to = folder + "/ERROR-" + stamp;
    if (n) {
      to += '-';
      to += std::to_string(n);
    }
    to += ".TMP";
    // link + unlink never replaces an older copy moved aside under the same name.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return to;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

bool WriteCrashCopy(CTravail& root) {
  std::string folder = StateFolder();
  if (folder.empty()) return false;
  int fd = -1;
  std::string temp = qv::CreatePrivateTempFileIn(folder, ".ERROR.", ".tmp", &fd);
  if (temp.empty()) return false;
  bool ok = false;
  try {
    {
      CFile file(fd);
      // No file name: the crash copy is no document; the toolpaths keep the document's folder.
      CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 8192);
      ar.WriteObject(&root);
      ar.Close();
    }
    ok = ::fsync(fd) == 0;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), Join(folder, "ERROR.TMP").c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  qv::SyncFolder(folder);  // the new copy, not the old one, after a power cut
  return true;
}

CTravail* ReadCrashCopy() {
  std::string path = CrashCopyPath();
  if (path.empty()) AfxThrowFileException(CFileException::badPath, -1, "ERROR.TMP");
  CFileException fe;
  fe.m_bAutoDelete = FALSE;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &fe))
    AfxThrowFileException(fe.m_cause, fe.m_lOsError, path.c_str());
  CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 8192);
  CTravail* root = nullptr;
  // A plate being read makes its variables table the current one; a failed read puts the
  // previous one back.
  CVariable* const previousTable = CVariable::GetCurrent();
  try {
    ar >> root;
  } catch (...) {
    CVariable::SetCurrent(previousTable);
    throw;
  }
  ar.Close();
  if (!root) AfxThrowArchiveException(CArchiveException::badClass, path.c_str());
  RefreshLoadedRoot(*root);
  return root;
}

State& GetState() {
  static State state;
  return state;
}

void SetClock(time_t (*clock)()) { g_clock = clock; }
time_t Now() { return g_clock ? g_clock() : std::time(nullptr); }

// ---- auto-save

namespace {
QTimer* g_timer = nullptr;
}

void StartTimer(int minutes) {
  StopTimer();
  State& s = GetState();
  s.periodMinutes = minutes > 0 ? minutes : 0;
  if (minutes <= 0) return;
  s.timerRunning = true;
  if (!QCoreApplication::instance()) return;  // no event loop: nothing would run it
  if (!g_timer) {
    g_timer = new QTimer(QCoreApplication::instance());
    QObject::connect(g_timer, &QTimer::timeout, [] { AutoSaveTimerProc(); });
  }
  g_timer->start(minutes * 60000);
}

void StopTimer() {
  if (g_timer) g_timer->stop();
  GetState().timerRunning = false;
}

void AutoSaveTimerProc() {
  State& s = GetState();
  CDraftaDoc* doc = s.document;
  if (!doc || !doc->HasChangedSinceAutoSave() || !doc->GetTravail()) return;
  DocumentServices& services = DocServices();
  CString kept;
  if (services.getPrompt) services.getPrompt(kept);
  if (services.setPrompt) services.setPrompt(DocString(240, "Auto saving ..."));
  if (services.repaintStatusBar) services.repaintStatusBar();
  // A failed write keeps the previous copy and the flag, so the next tick tries again.
  if (WriteCrashCopy(*doc->GetTravail())) doc->ClearChangedSinceAutoSave();
  if (services.setPrompt) services.setPrompt(kept);
  if (services.repaintStatusBar) services.repaintStatusBar();
}

// ---- crashes

bool EmergencySave() {
  try {
    State& s = GetState();
    if (!s.root) return false;
    if (CrashCopyExists() && !s.noAutoSave) return false;  // the auto-save copy is the source
    if (Now() - s.armedTime < 30) return false;
    return WriteCrashCopy(*s.root);
  } catch (...) {
    return false;
  }
}

void CrashFilter() {
  // Saved before the message: showing a window in a failing process may itself fail.
  EmergencySave();
  try {
    qv::ui::MessageBox(nullptr, "Can't resolve internal conflict !", "Warning",
                       MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  } catch (...) {
  }
  std::_Exit(kCrashExitStatus);
}

namespace {
void* g_reserve = nullptr;
bool g_asking = false;
std::new_handler g_previousNewHandler = nullptr;
constexpr size_t kReserveBytes = size_t(1) << 20;
}  // namespace

void MemoryExhaustionHandler() {
  if (g_asking) throw std::bad_alloc();  // nested: the allocation is not retried
  g_asking = true;
  int answer = IDNO;
  try {
    answer = qv::ui::MessageBox(nullptr, "Not enought memory! You can close an application and retry. Retry?",
                                "Ram indicator", MB_YESNO | MB_SYSTEMMODAL);
  } catch (...) {
    answer = IDNO;
  }
  if (answer == IDYES) {
    // The size that failed is not known here: a block the size of the reserve stands for it.
    void* probe = std::malloc(kReserveBytes);
    if (probe) {
      std::free(probe);
      g_asking = false;
      return;  // the allocation is tried again
    }
  }
  std::free(g_reserve);
  g_reserve = nullptr;
  if (DocServices().releaseDisplayLists) DocServices().releaseDisplayLists();
  EmergencySave();
  std::set_new_handler(g_previousNewHandler);
  std::_Exit(kCrashExitStatus);
}

void InstallTerminateHandler() { std::set_terminate(CrashFilter); }

void InstallMemoryHandler() {
  State& s = GetState();
  if (s.handlersInstalled) return;
  s.handlersInstalled = true;
  if (!g_reserve) g_reserve = std::malloc(kReserveBytes);
  g_previousNewHandler = std::set_new_handler(MemoryExhaustionHandler);
}

}  // namespace crash
