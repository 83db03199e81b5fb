// Start-up to an idle main window, ours against a plain Qt program doing the same work.
//
// Each start is a process of its own, measured from its launch to its exit right after its main
// window is up and idle, so that both pay what a user's start pays: loading the libraries, Qt's
// platform and font set-up, and the program's own work.
//
// Ours: this program started with --start=ours: the program's start (the application object's
// InitInstance: language, profiles, parameter block, the installed fonts, the document template,
// the main frame with its menus, eighteen palettes, the text and font edition bars and the status
// bar, a new document window) and the first idle pass. Theirs: ShellStartupAnchor, a program of
// its own that links Qt alone (shell_anchor.cpp), building the same window the way a Qt developer
// writes it. Both run on Qt's offscreen platform on a private copy of the installation tree (its
// configuration, languages, fonts and button icons; the user's cache folder inside it); each
// start reports the number of fonts it found, which must agree within reason. The two sides'
// starts are interleaved, round by round, the side that goes first alternating, so that both meet
// the machine in the same state; the ratio ours / theirs is printed for the best and the median
// rounds.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "text/fontengine.h"
#include "ui/app.h"
#include "win/installroot.h"
#include "win/tempfile.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The private installation tree: made by the measuring process, handed to each start.
std::string g_root;

std::string MakePrivateRoot() {
  return [] {
    std::string pattern = qv::TempFolder() + "/qvbenchXXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    for (const char* sub : {"CONFIG", "LANGUAGE", "FONTS", "ICONS"})
      if (fs::exists(fs::path(QV_BENCH_ROOT) / sub))
        fs::copy(fs::path(QV_BENCH_ROOT) / sub, fs::path(pattern) / sub, fs::copy_options::recursive);
    return pattern;
  }();
}

// ---- the two programs (run in a child process)

int StartOurs(int argc, char** argv) {
  qv::ui::Application qt(argc, argv, "Quilvar");
  CDraftaApp app;
  // "-nologo": no start-up window to wait on (a user's key would end it).
  static char name[] = "Drafta";
  static char nologo[] = "-nologo";
  static char* args[] = {name, nologo, nullptr};
  app.SetArguments(2, args);
  if (!app.InitInstance()) return 2;
  app.RunIdle();
  QApplication::processEvents();
  CMainFrame* frame = GetMainFrame();
  if (!frame || !frame->GetWidget()->isVisible() || !frame->MDIGetActive()) return 3;
  std::printf("%d\n", FontGetCount());
  std::fflush(stdout);
  _exit(0);  // the start is measured, not the shut-down
}

// ---- the measuring side

// Starts `program` with `arg` and waits for it; false when the start failed. `fonts` gets the
// number of font faces the side found, `families` the number of families when the side tells it.
bool RunStart(const std::string& program, const char* arg, int& fonts, int& families) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = program;
  std::string argument = arg ? arg : "";
  char* argv[] = {self.data(), arg ? argument.data() : nullptr, nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char buffer[64] = {};
  size_t got = 0;
  ssize_t n;
  while (got < sizeof buffer - 1 && (n = read(out[0], buffer + got, sizeof buffer - 1 - got)) > 0) got += n;
  close(out[0]);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  char* end = nullptr;
  fonts = static_cast<int>(std::strtol(buffer, &end, 10));
  if (end && *end == ' ') families = static_cast<int>(std::strtol(end, nullptr, 10));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got > 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::strcmp(argv[1], "--start=ours") == 0) {
    const char* root = getenv("QV_BENCH_PRIVATE_ROOT");
    g_root = root ? root : "";
    qv::SetInstallRoot(g_root);
    int one = 1;
    char* qtArgs[] = {argv[0], nullptr};
    return StartOurs(one, qtArgs);
  }
  int rounds = 12;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string anchor = (fs::path(self).parent_path() / "ShellStartupAnchor").string();
  if (!fs::exists(anchor)) {
    std::fprintf(stderr, "%s is missing: build the ShellStartupAnchor target\n", anchor.c_str());
    return 1;
  }
  g_root = MakePrivateRoot();
  if (g_root.empty()) return 1;
  setenv("QV_BENCH_PRIVATE_ROOT", g_root.c_str(), 1);
  setenv("XDG_STATE_HOME", (g_root + "/state").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_root + "/cache").c_str(), 1);
  // One start of each side first, not measured: a user's start follows earlier ones, whose
  // caches (the system's file cache, fontconfig's and ours of the installed fonts) it finds.
  int fonts[2] = {}, families = 0;
  RunStart(self, "--start=ours", fonts[0], families);
  RunStart(anchor, nullptr, fonts[1], families);
  std::vector<double> times[2];
  bool failed = false;
  for (int r = 0; r < rounds && !failed; ++r) {
    for (int k = 0; k < 2; ++k) {
      const int side = (r + k) % 2;  // the side that starts first alternates
      const auto t0 = std::chrono::steady_clock::now();
      const bool ok = side == 0 ? RunStart(self, "--start=ours", fonts[0], families)
                                : RunStart(anchor, nullptr, fonts[1], families);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (!ok) {
        std::fprintf(stderr, "%s did not come up with its window and a document window\n", side == 0 ? "ours" : "theirs");
        failed = true;
        break;
      }
      times[side].push_back(ms);
    }
  }
  std::error_code ec;
  fs::remove_all(g_root, ec);
  if (failed) return 1;
  std::printf("start-up to an idle main window, %d interleaved rounds: ours (%d fonts) best %.1f ms, median %.1f ms;"
              " theirs, a plain Qt program (%d fonts in %d families) best %.1f ms, median %.1f ms\n",
              rounds, fonts[0], Best(times[0]), Median(times[0]), fonts[1], families, Best(times[1]), Median(times[1]));
  std::printf("ours / theirs: best %.2f, median %.2f\n", Best(times[0]) / Best(times[1]),
              Median(times[0]) / Median(times[1]));
  return 0;
}
