#include "document/crashrecovery.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/ucontext.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/leftout.h"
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

// Makes every missing level of `path` (an absolute path) with mode 0700, as the base folders of
// the user's files are made; the existing levels are taken as they are.
bool EnsureFolderLevels(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (slash > 0 && path[slash - 1] != '/' && !EnsurePrivateFolder(path.substr(0, slash), false)) return false;
  return EnsurePrivateFolder(path, false);
}

std::string Join(const std::string& folder, const char* name) { return folder + "/" + name; }

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

namespace {

// The folder the state folder lies in, or empty when there is no usable base.
std::string StateBase() {
  std::string base;
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

// The state folder's path, or empty when there is no usable base; with `make`, the folders are
// made (and checked) on the way.
std::string StateFolderPath(bool make) {
  const std::string base = StateBase();
  if (base.empty() || (make && !EnsureFolderLevels(base))) return {};
  std::string folder = base + "/quilvar";
  if (make) return EnsurePrivateFolder(folder, true) ? folder : std::string();
  // Not made here; but when it is there, it must be the user's own folder.
  struct stat st;
  if (::lstat(folder.c_str(), &st) == 0 && !EnsurePrivateFolder(folder, true)) return {};
  return folder;
}

}  // namespace

std::string StateFolder() { return StateFolderPath(true); }

std::string StateFolderName() {
  const std::string base = StateBase();
  return base.empty() ? std::string() : base + "/quilvar";
}

namespace {

std::string CannotProtectText() {
  const std::string folder = StateFolderName();
  return "The drawing cannot be saved for recovery after a crash: the folder " +
         (folder.empty() ? std::string("of the program's state (no home folder)") : folder) +
         " cannot be made or written.\nSave the drawing often.";
}

}  // namespace

bool CheckProtection() {
  State& s = GetState();
  if (!StateFolder().empty()) return true;
  if (!s.toldCannotWrite) {
    s.toldCannotWrite = true;
    AfxMessageBox(CannotProtectText(), MB_OK | MB_ICONEXCLAMATION);
  }
  return false;
}

namespace {

// This program's identity in its files' names, the folder it was taken in and the descriptor
// that holds its lock (-1 while none is held).
struct Session {
  std::string id;
  std::string folder;
  int lockFd = -1;
};

Session& Own() {
  static Session session;
  return session;
}

std::string CopyName(const std::string& id) { return "ERROR." + id + ".TMP"; }
std::string LockName(const std::string& id) { return "ERROR." + id + ".LCK"; }
std::string MarkName(const std::string& id) { return "ERROR." + id + ".RCV"; }
std::string TempPrefix(const std::string& id) { return ".ERROR." + id + "."; }

bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  return true;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The identity in "ERROR.<id>.TMP|LCK|RCV", or empty for any other name.
std::string IdOfName(const std::string& name) {
  if (name.rfind("ERROR.", 0) != 0 || !(EndsWith(name, ".TMP") || EndsWith(name, ".LCK") || EndsWith(name, ".RCV")))
    return {};
  if (name.size() < 10) return {};
  std::string id = name.substr(6, name.size() - 10);
  return ValidId(id) ? id : std::string();
}

// The private files' names, their lock and the folder's names, as the program's other writers
// keep them.
using qv::FolderNames;
using qv::IsTemporaryName;
using qv::RemoveIfUnheld;

}  // namespace

namespace {

// This program's identity, chosen on first use in the current state folder: the process id and
// the start stamp, followed by "-<n>" while files of that name are there (a process id used
// again within the same second).
const std::string& OwnId(const std::string& folder) {
  Session& s = Own();
  if (s.lockFd >= 0 && s.folder != folder) ReleaseSession();  // another state folder: a new session
  if (s.id.empty() || s.folder != folder) {
    const std::string base = std::to_string(::getpid()) + "-" + std::to_string(static_cast<long long>(Now()));
    std::string id = base;
    for (int n = 1; n < 1000 && !folder.empty() &&
                    (Exists(Join(folder, LockName(id).c_str())) || Exists(Join(folder, CopyName(id).c_str())));
         ++n)
      id = base + "-" + std::to_string(n);
    s.id = id;
    s.folder = folder;
  }
  return s.id;
}

std::string OwnPath(std::string (*name)(const std::string&)) {
  std::string folder = StateFolderPath(false);
  if (folder.empty()) return folder;
  return Join(folder, name(OwnId(folder)).c_str());
}

}  // namespace

// Looking for, reading and removing the files never makes the folder; only writing does.
std::string CrashCopyPath() { return OwnPath(CopyName); }
std::string CrashLockPath() { return OwnPath(LockName); }
bool CrashCopyExists() { return Exists(CrashCopyPath()); }

bool OpenSession() {
  std::string folder = StateFolder();
  if (folder.empty()) return false;
  Session& s = Own();
  OwnId(folder);
  if (s.lockFd >= 0) return true;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string id = OwnId(folder);
    int fd = -1;
    const std::string temp = qv::CreatePrivateTempFileIn(folder, TempPrefix(id).c_str(), ".tmp", &fd);
    if (temp.empty()) return false;
    // Locked before it takes its name, so that no other program ever finds the name unlocked.
    bool ok = ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (ok) ok = ::link(temp.c_str(), Join(folder, LockName(id).c_str()).c_str()) == 0;
    const int err = errno;
    ::unlink(temp.c_str());
    if (ok) {
      s.lockFd = fd;
      return true;
    }
    ::close(fd);
    if (err != EEXIST) return false;
    s.id.clear();  // taken meanwhile: the next identity
  }
  return false;
}

void ReleaseSession() {
  Session& s = Own();
  if (s.lockFd >= 0) ::close(s.lockFd);
  s = Session{};
}

Leftovers::Leftovers() {
  const std::string folder = StateFolderPath(false);
  if (folder.empty()) return;
  const Session& own = Own();
  const std::string ownId = own.folder == folder ? own.id : std::string();
  const std::vector<std::string> names = FolderNames(folder);
  std::vector<std::string> ids;
  for (const std::string& name : names) {
    std::string id = IdOfName(name);
    if (!id.empty() && id != ownId && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
  }
  auto addCopy = [&](const std::string& path, bool recovering) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    m_copies.push_back({path, recovering, st.st_mtime});
  };
  for (const std::string& id : ids) {
    const std::string lock = Join(folder, LockName(id).c_str());
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its program is running
        ::close(fd);
        continue;
      }
      m_held.emplace_back(lock, fd);
    } else if (errno != ENOENT) {
      continue;  // cannot tell: left alone
    }
    const std::string mark = Join(folder, MarkName(id).c_str());
    addCopy(Join(folder, CopyName(id).c_str()), Exists(mark));
    m_marks.push_back(mark);
  }
  // The shared files of earlier versions.
  const std::string oldLock = Join(folder, "ERROR.LCK");
  addCopy(Join(folder, "ERROR.TMP"), Exists(oldLock));
  if (Exists(oldLock)) m_marks.push_back(oldLock);
  // Temporaries of crash copies (and of locks being made) that no program holds any more.
  for (const std::string& name : names) {
    if (name.rfind(".ERROR.", 0) != 0 || !EndsWith(name, ".tmp") || name.size() < 19) continue;
    const std::string id = name.substr(7, name.size() - 7 - 11);
    if (ValidId(id) && IsTemporaryName(name, TempPrefix(id), ".tmp")) RemoveIfUnheld(Join(folder, name.c_str()));
  }
  std::sort(m_copies.begin(), m_copies.end(), [](const Copy& a, const Copy& b) {
    return a.written != b.written ? a.written > b.written : a.path > b.path;
  });
}

Leftovers::~Leftovers() {
  for (const std::string& mark : m_marks) ::unlink(mark.c_str());
  // The lock goes last, while still held: a program that finds it meanwhile sees it running.
  for (const auto& [lock, fd] : m_held) {
    ::unlink(lock.c_str());
    ::close(fd);
  }
}

bool AdoptCopy(const std::string& path) {
  if (!OpenSession()) return false;
  const std::string mark = OwnPath(MarkName);
  const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  if (::rename(path.c_str(), CrashCopyPath().c_str()) != 0) {
    ::unlink(mark.c_str());
    return false;
  }
  qv::SyncFolder(StateFolder());
  return true;
}

bool RecoveryUnderWay() { return Exists(OwnPath(MarkName)); }

void EndRecovery() {
  const std::string mark = OwnPath(MarkName);
  if (!mark.empty()) ::unlink(mark.c_str());
}

std::string MoveAside(const std::string& from) {
  std::string folder = StateFolder();
  if (folder.empty()) return {};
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

std::string MoveCrashCopyAside() { return MoveAside(CrashCopyPath()); }

namespace {

// "ERROR-<yyyymmdd-hhmmss>[-n].TMP"
bool IsKeptName(const std::string& name) {
  if (name.size() < 25 || name.rfind("ERROR-", 0) != 0 || !EndsWith(name, ".TMP")) return false;
  for (size_t i = 6; i < name.size() - 4; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i])) && name[i] != '-') return false;
  return name[14] == '-';
}

// The names of the kept copies already offered, one a line.
constexpr const char* kOfferedList = "ERROR-OFFERED.LST";

}  // namespace

std::vector<std::string> KeptCopies() {
  const std::string folder = StateFolderPath(false);
  if (folder.empty()) return {};
  std::vector<std::pair<time_t, std::string>> found;
  for (const std::string& name : FolderNames(folder)) {
    if (!IsKeptName(name)) continue;
    const std::string path = Join(folder, name.c_str());
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.emplace_back(st.st_mtime, path);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (auto& f : found) paths.push_back(std::move(f.second));
  return paths;
}

namespace {

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::vector<std::string> OfferedNames() {
  std::vector<std::string> offered;
  const std::string folder = StateFolderPath(false);
  if (folder.empty()) return offered;
  if (FILE* f = std::fopen(Join(folder, kOfferedList).c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      std::string name(line);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      offered.push_back(std::move(name));
    }
    std::fclose(f);
  }
  return offered;
}

}  // namespace

std::vector<std::string> KeptCopiesToOffer() {
  const std::vector<std::string> offered = OfferedNames();
  std::vector<std::string> fresh;
  for (const std::string& path : KeptCopies())
    if (std::find(offered.begin(), offered.end(), NameOf(path)) == offered.end()) fresh.push_back(path);
  return fresh;
}

void NoteKeptCopiesOffered(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::vector<std::string> offered = OfferedNames();
  std::string names;  // the kept copies offered so far; the names of copies gone are dropped
  for (const std::string& path : KeptCopies()) {
    const std::string name = NameOf(path);
    if (std::find(offered.begin(), offered.end(), name) != offered.end() ||
        std::find(paths.begin(), paths.end(), path) != paths.end())
      names += name + '\n';
  }
  const std::string folder = StateFolder();
  if (!folder.empty()) qv::ReplaceFileContents(Join(folder, kOfferedList), names.data(), names.size(), 0600);
}

bool WriteCrashCopy(CTravail& root) {
  if (!OpenSession()) return false;
  const std::string folder = Own().folder;
  const std::string copy = CrashCopyPath();
  int fd = -1;
  std::string temp = qv::CreatePrivateTempFileIn(folder, TempPrefix(Own().id).c_str(), ".tmp", &fd);
  if (temp.empty()) return false;
  // Held while it is written: a program starting meanwhile leaves it alone.
  bool ok = ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  try {
    if (ok) {
      CFile file(fd);
      // No file name: the crash copy is no document; the toolpaths keep the document's folder.
      CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 8192);
      ar.WriteObject(&root);
      ar.Close();
    }
    ok = ok && ::fsync(fd) == 0;
  } catch (CException* e) {
    e->Delete();
    ok = false;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Renamed while still held, so that it is never found unheld under its temporary name.
  if (ok) ok = ::rename(temp.c_str(), copy.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  ::close(fd);
  if (!ok) return false;
  qv::SyncFolder(folder);  // the new copy, not the old one, after a power cut
  return true;
}

CTravail* ReadCrashCopy() {
  std::string path = CrashCopyPath();
  if (path.empty()) AfxThrowFileException(CFileException::badPath, -1, "ERROR.TMP");
  return ReadCrashCopyFile(path);
}

CTravail* ReadCrashCopyFile(const std::string& path) {
  CFileException fe;
  fe.m_bAutoDelete = FALSE;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &fe))
    AfxThrowFileException(fe.m_cause, fe.m_lOsError, path.c_str());
  CTravail* root = nullptr;
  // A plate being read makes its variables table the current one; a failed read puts the
  // previous one back.
  CVariable* const previousTable = CVariable::GetCurrent();
  ResetLeftOutObjects();
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 8192);
    ar >> root;
    ar.Close();
    if (!root) AfxThrowArchiveException(CArchiveException::badClass, path.c_str());
  } catch (...) {
    delete root;
    ResetLeftOutObjects();
    CVariable::SetCurrent(previousTable);
    throw;
  }
  ReportLeftOutObjects();
  RefreshRootBoxes(*root);
  return root;
}

bool IsCrashCopyFile(const char* path) {
  // The archive's record of a new class, CTravail: tag 0xFFFF, schema, name length 8, name.
  unsigned char head[14];
  const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  const bool read = ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head);
  ::close(fd);
  return read && head[0] == 0xFF && head[1] == 0xFF && head[4] == 8 && head[5] == 0 &&
         std::memcmp(head + 6, "CTravail", 8) == 0;
}

void RemoveStaleSaveTemporaries(const char* path) {
  if (!path || !*path) return;
  std::string target = path;
  if (char* real = ::realpath(path, nullptr)) {  // a save through a link writes beside the file it names
    target = real;
    std::free(real);
  }
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash ? slash : 1);
  const std::string prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
  qv::RemoveUnheldTemporaries(folder, prefix, ".tmp");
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
  // A failed write keeps the previous copy and the flag, so the next tick tries again; the
  // first failure in a row stays in the status bar (a timer shows no message box).
  if (WriteCrashCopy(*doc->GetTravail())) {
    doc->ClearChangedSinceAutoSave();
    s.toldCannotWrite = false;
  } else if (!s.toldCannotWrite) {
    s.toldCannotWrite = true;
    const std::string text = CannotProtectText();
    kept = text.substr(0, text.find('\n')).c_str();
  }
  if (services.setPrompt) services.setPrompt(kept);
  if (services.repaintStatusBar) services.repaintStatusBar();
}

// ---- crashes

bool EmergencySave() {
  try {
    State& s = GetState();
    if (!s.root) return false;
    // An auto-save copy that holds the drawing as it is stays the source of the recovery; one
    // older than the drawing's last change is replaced, so the auto-save never loses more.
    const bool changed = !s.document || s.document->HasChangedSinceAutoSave();
    if (!s.noAutoSave && !changed && CrashCopyExists()) return false;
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
    answer = qv::ui::MessageBox(nullptr, "Not enough memory! You can close an application and retry. Retry?",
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

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kFaultSignalCount = static_cast<int>(sizeof kFaultSignals / sizeof kFaultSignals[0]);
// Time the emergency save of a fault has before the process ends without it (seconds).
constexpr unsigned kFaultSaveSeconds = 10;
// The alternate stack: room for the save's walk of the drawing after a stack overflow.
constexpr size_t kFaultStackBytes = size_t(4) << 20;

struct sigaction g_previousFaultActions[kFaultSignalCount];
volatile sig_atomic_t g_faultSignal = 0;
bool g_faultHandlersInstalled = false;

int FaultIndex(int sig) {
  for (int i = 0; i < kFaultSignalCount; ++i)
    if (kFaultSignals[i] == sig) return i;
  return -1;
}

// Ends the fault's handling: the handler that was there before takes the signal (the default
// action ends the process with it), delivered at once.
[[noreturn]] void PassFaultOn(int sig) {
  const int i = FaultIndex(sig);
  if (i >= 0) ::sigaction(sig, &g_previousFaultActions[i], nullptr);
  // A previous handler that returns, or a signal it ignores, ends the process all the same.
  if (i < 0 || g_previousFaultActions[i].sa_handler == SIG_IGN) ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);
}

// The stack of the faulting thread, after the copy, into the program's log (its standard error):
// a fault met once in a long run is then found from that run. The unwinder that backtrace() uses
// is loaded, with an allocation, at its first call: that call is made as the handlers are
// installed, so that in the handler it only walks the stack and writes.
constexpr int kFaultStackFrames = 64;
void* g_faultFrames[kFaultStackFrames];

void WriteText(const char* text) {
  ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)written;
}

// Where the fault was: the faulting instruction and the word on top of the stack, taken from the
// signal's context. After a call through a pointer into a library unloaded since, the instruction
// lies in nothing mapped and the word on top is the address the call returns to, in its caller;
// the walk of the stack would itself fault there, reading the instruction.
void* g_faultPc = nullptr;
void* g_faultTop = nullptr;
bool g_faultContext = false;  // the two above were read (a call through a null pointer leaves the first 0)
bool g_faultPcMapped = true;
// A pipe that memory is copied through: an address that is not mapped makes the write fail
// instead of a second fault.
int g_probePipe[2] = {-1, -1};

bool CopyIfMapped(const void* from, void* to, size_t bytes) {
  if (g_probePipe[1] < 0 || ::write(g_probePipe[1], from, bytes) != static_cast<ssize_t>(bytes)) return false;
  return ::read(g_probePipe[0], to, bytes) == static_cast<ssize_t>(bytes);
}

void NoteFaultContext(void* context) {
  g_faultPc = g_faultTop = nullptr;
  g_faultPcMapped = true;
  g_faultContext = false;
  if (!context) return;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  g_faultPc = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
  void* top = nullptr;
  if (CopyIfMapped(reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RSP]), &top, sizeof top)) g_faultTop = top;
#elif defined(__aarch64__)
  g_faultPc = reinterpret_cast<void*>(uc->uc_mcontext.pc);
  g_faultTop = reinterpret_cast<void*>(uc->uc_mcontext.regs[30]);  // the link register
#endif
#if defined(__x86_64__) || defined(__aarch64__)
  g_faultContext = true;
#endif
  unsigned char code;
  if (g_faultContext && g_probePipe[1] >= 0) g_faultPcMapped = g_faultPc && CopyIfMapped(g_faultPc, &code, 1);
}

void WriteFaultStack(int sig) {
  static const char* const kNames[kFaultSignalCount] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"};
  const int i = FaultIndex(sig);
  WriteText("Stack of the faulting thread (");
  WriteText(i >= 0 ? kNames[i] : "signal");
  WriteText("):\n");
  if (g_faultContext) {
    void* at[2] = {g_faultPc, g_faultTop};
    WriteText("The faulting instruction, then the word on top of its stack (a return address after a call):\n");
    ::backtrace_symbols_fd(at, g_faultTop ? 2 : 1, STDERR_FILENO);
  }
  if (!g_faultPcMapped) {
    WriteText("The faulting instruction lies in no loaded code: the walk of the stack stops there.\n");
    return;
  }
  WriteText("The walk of the stack, the fault handler first:\n");
  const int frames = ::backtrace(g_faultFrames, kFaultStackFrames);
  ::backtrace_symbols_fd(g_faultFrames, frames, STDERR_FILENO);
}

// The emergency save ran out of time (a lock held by the code that faulted): the fault goes on.
void FaultSaveTimeout(int) {
  const int sig = g_faultSignal ? g_faultSignal : SIGABRT;
  WriteFaultStack(sig);
  PassFaultOn(sig);
}

void FaultHandler(int sig, siginfo_t*, void* context) {
  // SA_RESETHAND has put the default action back: a second fault of the same kind (in the save
  // itself, or another thread's) ends the process. A fault of another kind in another thread
  // meanwhile waits for the end this one makes.
  static volatile sig_atomic_t entered = 0;
  if (entered) {
    ::pause();
    PassFaultOn(sig);
  }
  entered = 1;
  g_faultSignal = sig;
  NoteFaultContext(context);
  static const char message[] = "Can't resolve internal conflict !\n";
  ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
  (void)written;
  struct sigaction timeout {};
  timeout.sa_handler = FaultSaveTimeout;
  sigemptyset(&timeout.sa_mask);
  timeout.sa_flags = SA_ONSTACK;
  ::sigaction(SIGALRM, &timeout, nullptr);
  ::alarm(kFaultSaveSeconds);
  EmergencySave();
  ::alarm(0);
  WriteFaultStack(sig);
  PassFaultOn(sig);
}

}  // namespace

void InstallFaultHandlers() {
  if (g_faultHandlersInstalled) return;
  g_faultHandlersInstalled = true;
  (void)::backtrace(g_faultFrames, 1);
  if (::pipe2(g_probePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_probePipe[0] = g_probePipe[1] = -1;
  void* stack = ::mmap(nullptr, kFaultStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
  if (stack != MAP_FAILED) {
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = kFaultStackBytes;
    if (::sigaltstack(&ss, nullptr) != 0) ::munmap(stack, kFaultStackBytes);
  }
  struct sigaction action {};
  action.sa_sigaction = FaultHandler;
  sigemptyset(&action.sa_mask);
  for (int sig : kFaultSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_SIGINFO;
  for (int i = 0; i < kFaultSignalCount; ++i) ::sigaction(kFaultSignals[i], &action, &g_previousFaultActions[i]);
}

void InstallMemoryHandler() {
  State& s = GetState();
  if (s.handlersInstalled) return;
  s.handlersInstalled = true;
  if (!g_reserve) g_reserve = std::malloc(kReserveBytes);
  g_previousNewHandler = std::set_new_handler(MemoryExhaustionHandler);
}

}  // namespace crash
