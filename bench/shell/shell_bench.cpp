// Start-up to an idle main window, ours against a plain Qt program doing the same work.
//
// Each start is a process of its own, measured from its launch to its exit right after its main
// window is up and idle, so that both pay what a user's start pays: loading the libraries, Qt's
// platform and font set-up, and the program's own work.
//
// Ours: the program's start (the application object's InitInstance: language, profiles, parameter
// block, the installed fonts, the document template, the main frame with its menus, eighteen
// palettes, the text and font edition bars and the status bar, a new document window) and the
// first idle pass. Theirs: what a Qt developer writes for the same window: a QMainWindow with an
// MDI area holding one document window, the same three menus, eighteen tool bars, the two dock
// bars (the text bar with a font combo box over four pages, the font edition bar), a status bar of
// the same panes, the window state restored from its settings, and the system's font families
// (QFontDatabase::families), since ours lists the installed fonts at start-up. Both run on Qt's
// offscreen platform on a private copy of the installation tree (its configuration, languages,
// fonts and button icons; the user's cache folder inside it); each start reports its window
// and the number of fonts it found, which must agree within reason; the ratio ours / theirs is
// printed at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QSettings>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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

int StartTheirs(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quilvar"));
  QSettings settings(QString::fromStdString(g_root + "/CONFIG/theirs.ini"), QSettings::IniFormat);
  QMainWindow w;
  auto* mdi = new QMdiArea(&w);
  w.setCentralWidget(mdi);
  const char* menus[][13] = {
      {"&File", "&New\tCtrl+N", "&Open...\tCtrl+O", "Open model...\tCtrl+M", "&Save\tCtrl+S", "Save &as...",
       "&Print...", "Print preview...", "&Print setup...", "E&xit\tCtrl+Q", nullptr},
      {"&Tools", "Options...\tF10", "Dravenmark Mode", "Scrivane mode", "Setup machines...", "Tools data base...",
       "Find...", nullptr},
      {"&Help", "&Contents\tF1", "&Search for Help on...", "&How to use Help", "&About...", nullptr},
  };
  for (auto& menu : menus) {
    QMenu* m = w.menuBar()->addMenu(QString::fromUtf8(menu[0]));
    for (int i = 1; menu[i]; ++i) {
      const QStringList parts = QString::fromUtf8(menu[i]).split(QLatin1Char('\t'));
      QAction* a = m->addAction(parts[0]);
      if (parts.size() > 1) a->setShortcut(QKeySequence(parts[1]));
    }
  }
  for (int b = 0; b < 18; ++b) {
    auto* bar = new QToolBar(&w);
    bar->setObjectName(QStringLiteral("bar%1").arg(b));
    for (int i = 0; i < 9; ++i) bar->addAction(QStringLiteral("%1").arg(i));
    w.addToolBar(b < 2 ? Qt::TopToolBarArea : Qt::LeftToolBarArea, bar);
    if (b >= 2) bar->hide();
  }
  // The text bar: four pages, the first with the font combo box; the font edition bar.
  auto* textDock = new QDockWidget(&w);
  textDock->setObjectName(QStringLiteral("textbar"));
  auto* pages = new QTabWidget;
  for (int p = 0; p < 4; ++p) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    if (p == 0) form->addRow(QStringLiteral("Font"), new QFontComboBox);
    form->addRow(QStringLiteral("Height"), new QDoubleSpinBox);
    form->addRow(QStringLiteral("Spacing"), new QDoubleSpinBox);
    form->addRow(QStringLiteral("Align"), new QComboBox);
    form->addRow(new QCheckBox(QStringLiteral("Italic")));
    pages->addTab(page, QStringLiteral("Page %1").arg(p));
  }
  textDock->setWidget(pages);
  w.addDockWidget(Qt::BottomDockWidgetArea, textDock);
  textDock->hide();
  auto* fontDock = new QDockWidget(&w);
  fontDock->setObjectName(QStringLiteral("fontbar"));
  auto* fontBar = new QWidget;
  auto* fontForm = new QFormLayout(fontBar);
  for (int i = 0; i < 6; ++i) fontForm->addRow(new QToolButton);
  fontDock->setWidget(fontBar);
  w.addDockWidget(Qt::BottomDockWidgetArea, fontDock);
  fontDock->hide();
  for (const char* pane : {"   ", "X: 8888.8888  Y: 8888.8888  Z: 8888.8888 mm", "3D view", " 100 % 99999 Mo", "NUM",
                           "REC"})
    w.statusBar()->addPermanentWidget(new QLabel(QString::fromUtf8(pane)));
  const QStringList families = QFontDatabase::families();
  w.restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
  w.restoreState(settings.value(QStringLiteral("state")).toByteArray());
  QMdiSubWindow* sub = mdi->addSubWindow(new QWidget);
  w.showMaximized();
  sub->showMaximized();
  QApplication::processEvents();
  if (!w.isVisible() || !mdi->activeSubWindow()) return 3;
  // Ours lists faces (a family's bold and italic each count): so are theirs counted.
  int faces = 0;
  for (const QString& family : families) faces += static_cast<int>(QFontDatabase::styles(family).size());
  std::printf("%d %d\n", faces, static_cast<int>(families.size()));
  std::fflush(stdout);
  _exit(0);
}

// ---- the measuring side

// Starts this program as the given side; false when the start failed. `fonts` gets the number of
// font faces the side found, `families` the number of families when the side tells it.
bool RunStart(const char* side, int& fonts, int& families) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string arg = std::string("--start=") + side;
  char* argv[] = {self.data(), arg.data(), nullptr};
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

int g_fonts[2] = {};
int g_families = 0;

void BM_Start(benchmark::State& state, const char* side, int index) {
  for (auto _ : state) {
    int fonts = 0, families = 0;
    if (!RunStart(side, fonts, families)) {
      state.SkipWithError("the program did not come up with its window and a document window");
      break;
    }
    g_fonts[index] = fonts;
    if (families) g_families = families;
  }
  state.counters["fonts"] = g_fonts[index];
}

void BM_Ours(benchmark::State& state) { BM_Start(state, "ours", 0); }
void BM_Theirs(benchmark::State& state) { BM_Start(state, "theirs", 1); }

}  // namespace

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_Theirs)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::strncmp(argv[1], "--start=", 8) == 0) {
    const char* root = getenv("QV_BENCH_PRIVATE_ROOT");
    g_root = root ? root : "";
    qv::SetInstallRoot(g_root);
    int one = 1;
    char* qtArgs[] = {argv[0], nullptr};
    return std::strcmp(argv[1] + 8, "ours") == 0 ? StartOurs(one, qtArgs) : StartTheirs(one, qtArgs);
  }
  g_root = MakePrivateRoot();
  if (g_root.empty()) return 1;
  setenv("QV_BENCH_PRIVATE_ROOT", g_root.c_str(), 1);
  setenv("XDG_STATE_HOME", (g_root + "/state").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_root + "/cache").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  // A reporter that keeps the two real times for the ratio.
  class Ratio : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        if (r.benchmark_name().find("BM_Ours") == 0) ours = r.GetAdjustedRealTime();
        if (r.benchmark_name().find("BM_Theirs") == 0) theirs = r.GetAdjustedRealTime();
      }
    }
    double ours = 0, theirs = 0;
  } reporter;
  // One start of each side first, not measured: a user's start follows earlier ones, whose
  // caches (the system's file cache, fontconfig's and ours of the installed fonts) it finds.
  {
    int fonts = 0, families = 0;
    RunStart("ours", fonts, families);
    RunStart("theirs", fonts, families);
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.theirs > 0)
    std::printf(
        "start-up to an idle main window: ours %.1f ms (%d fonts), theirs %.1f ms (%d fonts in %d families), "
        "ours / theirs = %.2f\n",
        reporter.ours, g_fonts[0], reporter.theirs, g_fonts[1], g_families, reporter.ours / reporter.theirs);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_root, ec);
  return 0;
}
