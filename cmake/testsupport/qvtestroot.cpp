// Gives every test program a private installation tree and a private home, before anything else
// of the program runs.
//
// The first start makes a fresh folder under build/testroot/run holding root/, the installation
// tree, seeded from the list the build writes (qvtestroot.list): the default files of data/root
// and the generated string tables and fonts as real copies, the programs, libraries, plug-ins and
// drivers of the build and the test-only plug-ins as hard links (copies across file systems).
// A second, short-named folder under the temporary folder holds home/ (HOME, with
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME and XDG_CACHE_HOME inside), tmp/ (TMPDIR) and
// run/ (XDG_RUNTIME_DIR): tests build paths up to the system's limits in the temporary folder.
// The tree is taken from the build's own outputs, never from build/root as it stands: what a user
// run writes there (machine files in CONFIG, profiles, crash copies) is not seen here.
// The test program then starts again from root/bin, so that the root found from the executable
// (the parent of its folder) is the private tree too, for tests that never set one. The folder is
// removed when the program ends (kept with QV_TEST_KEEP=1, and then left by later starts); folders
// of programs that died are removed by the next start.
//
// Children inherit the environment: a child that is a test program itself (a death test started
// again) uses the same tree and leaves its removal to the owner.
#include "qvtestroot.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char kOwnerFile[] = "owner";
constexpr const char kScratchFile[] = "scratch";  // in the run folder: where the home folder is
constexpr const char kRootVariable[] = "QV_TEST_ROOT";

// Pointers, not strings: they are set before the program's static objects are made, and a
// string's own initialisation could come after and empty it.
const std::string* g_base = nullptr;  // the run folder: root/ and the owner and scratch files
const std::string* g_root = nullptr;  // *g_base + "/root"

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "private test tree: %s\n", what.c_str());
  std::fflush(stderr);
  _exit(2);
}

std::string SelfExe() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) Fail("cannot find the running program: " + ec.message());
  return exe.string();
}

std::string ReadScratch(const std::string& base) {
  std::ifstream in(base + "/" + kScratchFile);
  std::string path;
  std::getline(in, path);
  return path;
}

// Removes a run folder and its scratch folder.
void RemoveRun(const std::string& base) {
  std::error_code ec;
  const std::string scratch = ReadScratch(base);
  if (!scratch.empty()) fs::remove_all(scratch, ec);
  fs::remove_all(base, ec);
}

long ReadOwner(const std::string& base) {
  std::ifstream in(base + "/" + kOwnerFile);
  long pid = 0;
  return (in >> pid) ? pid : 0;
}

bool Alive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

// Folders left by test programs that ended without removing theirs (a crash, a kill).
void RemoveStale(const fs::path& runs) {
  std::error_code ec;
  for (fs::directory_iterator it(runs, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string base = it->path().string();
    const long owner = ReadOwner(base);
    if (owner != 0 && !Alive(owner)) RemoveRun(base);
  }
}

void MakeFolder(const std::string& path, fs::perms perms = fs::perms::owner_all) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) Fail("cannot make " + path + ": " + ec.message());
  fs::permissions(path, perms, ec);
}

// A build output taken in: a hard link when the build and the tree share a file system.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::remove(to, ec);
  fs::create_hard_link(from, to, ec);
  if (ec) {
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  }
  if (ec) Fail("cannot take " + from.string() + " into the tree: " + ec.message());
}

void Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) Fail("cannot copy " + from.string() + " into the tree: " + ec.message());
}

// Lines of the build's list, tab-separated:  tree <folder> <dest> | copy <file> <dest> |
// link <file> <dest> | dir <dest>;  <dest> is relative to the root. Sources that are not built
// (a test program built on its own, without every deliverable) are left out.
void Seed(const std::string& root) {
  std::ifstream list(QV_TEST_TREE_LIST);
  if (!list) Fail("cannot read " QV_TEST_TREE_LIST " (run cmake again)");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t t1 = line.find('\t');
    const std::string kind = line.substr(0, t1);
    if (kind == "dir") {
      MakeFolder(root + "/" + line.substr(t1 + 1));
      continue;
    }
    const size_t t2 = line.find('\t', t1 + 1);
    if (t1 == std::string::npos || t2 == std::string::npos) Fail("bad line in the tree list: " + line);
    const fs::path from = line.substr(t1 + 1, t2 - t1 - 1);
    const fs::path to = fs::path(root) / line.substr(t2 + 1);
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;
    if (kind == "link")
      LinkOrCopy(from, to);
    else if (kind == "copy" || kind == "tree")
      Copy(from, to);
    else
      Fail("bad line in the tree list: " + line);
  }
}

void SetVariable(const char* name, const std::string& value) {
  if (setenv(name, value.c_str(), 1) != 0) Fail(std::string("cannot set ") + name);
}

void RemoveTree() {
  if (!g_base || ReadOwner(*g_base) != static_cast<long>(getpid())) return;
  const char* keep = std::getenv("QV_TEST_KEEP");
  if (keep && *keep && std::string(keep) != "0") {
    // Without its owner the folder is no stale run: the next start leaves it for a look.
    std::error_code ec;
    fs::remove(*g_base + "/" + kOwnerFile, ec);
    std::fprintf(stderr, "private test tree kept: %s\n", g_base->c_str());
    return;
  }
  RemoveRun(*g_base);
}

// Starts this program again from the tree's bin/ (a hard link to it there).
[[noreturn]] void RestartFrom(const std::string& root, const std::string& exe, char** argv) {
  const std::string target = root + "/bin/" + fs::path(exe).filename().string();
  std::error_code ec;
  if (!fs::exists(target, ec)) LinkOrCopy(exe, target);
  execv(target.c_str(), argv);
  Fail("cannot start " + target + ": " + std::string(std::strerror(errno)));
}

__attribute__((constructor(101))) void MakePrivateTree(int, char** argv, char**) {
  const std::string exe = SelfExe();
  const char* inherited = std::getenv(kRootVariable);
  if (inherited && *inherited) {
    const std::string root = inherited;
    const std::string base = fs::path(root).parent_path().string();
    if (ReadOwner(base) != 0) {
      g_root = new std::string(root);
      g_base = new std::string(base);
      if (fs::path(exe).parent_path() != fs::path(root) / "bin") RestartFrom(root, exe, argv);
      std::atexit(RemoveTree);
      return;
    }
  }

  const fs::path runs = QV_TEST_RUNS;
  MakeFolder(runs.string(), fs::perms::all);
  RemoveStale(runs);
  std::string pattern = (runs / (fs::path(exe).filename().string() + ".XXXXXX")).string();
  if (!mkdtemp(pattern.data())) Fail("cannot make a folder in " + runs.string());
  const std::string base = pattern;
  {
    std::ofstream owner(base + "/" + kOwnerFile);
    owner << getpid() << '\n';
    if (!owner) Fail("cannot write " + base + "/" + kOwnerFile);
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv.XXXXXX";
  if (!mkdtemp(scratch.data())) Fail("cannot make a folder for " + scratch);
  {
    std::ofstream out(base + "/" + kScratchFile);
    out << scratch << '\n';
    if (!out) Fail("cannot write " + base + "/" + kScratchFile);
  }
  const std::string root = base + "/root";
  const std::string home = scratch + "/home";
  MakeFolder(root);
  Seed(root);
  for (const char* sub : {"/.config", "/.local/share", "/.local/state", "/.cache"}) MakeFolder(home + sub);
  MakeFolder(scratch + "/tmp");
  MakeFolder(scratch + "/run");

  SetVariable(kRootVariable, root);
  SetVariable("HOME", home);
  SetVariable("XDG_CONFIG_HOME", home + "/.config");
  SetVariable("XDG_DATA_HOME", home + "/.local/share");
  SetVariable("XDG_STATE_HOME", home + "/.local/state");
  SetVariable("XDG_CACHE_HOME", home + "/.cache");
  SetVariable("XDG_RUNTIME_DIR", scratch + "/run");
  SetVariable("TMPDIR", scratch + "/tmp");
  RestartFrom(root, exe, argv);
}

}  // namespace

const qv::test::RootPath& qv::test::Root() {
  static const RootPath root(g_root ? *g_root : std::string());
  return root;
}
