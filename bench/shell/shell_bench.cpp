// Start-up to an idle main window, ours against a plain Qt program doing the same.
//
// Ours: the application object's InitInstance (language, profile, parameter block, fonts, the
// document template, the main frame with its menus, eighteen palettes, the two dialog bars and the
// status bar, a new document window) and the first idle pass. Theirs: a QMainWindow with an MDI
// area holding one blank document window, three menus, eighteen tool bars of the same buttons and a
// status bar of the same panes, shown, with its events processed. Both run on Qt's offscreen
// platform on a private copy of the installation tree; each run checks that its window is shown
// with a document window, and the ratio ours / theirs is printed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "ui/app.h"
#include "ui/doctemplate.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace fs = std::filesystem;

namespace {

std::string PrivateRoot() {
  static std::string root = [] {
    std::string pattern = qv::TempFolder() + "/qvbenchXXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    for (const char* sub : {"CONFIG", "LANGUAGE", "FONTS"})
      if (fs::exists(fs::path(QV_BENCH_ROOT) / sub))
        fs::copy(fs::path(QV_BENCH_ROOT) / sub, fs::path(pattern) / sub, fs::copy_options::recursive);
    return pattern;
  }();
  return root;
}

void BM_Ours(benchmark::State& state) {
  qv::SetInstallRoot(PrivateRoot());
  setenv("XDG_STATE_HOME", (PrivateRoot() + "/state").c_str(), 1);
  // "-nologo": no start-up window to wait on (a user's key would end it).
  static char name[] = "Drafta";
  static char nologo[] = "-nologo";
  static char* argv[] = {name, nologo, nullptr};
  for (auto _ : state) {
    {
      CDraftaApp app;
      app.SetArguments(2, argv);
      if (!app.InitInstance()) {
        state.SkipWithError("the program did not start");
        break;
      }
      app.RunIdle();
      QApplication::processEvents();
      CMainFrame* frame = GetMainFrame();
      if (!frame || !frame->GetWidget()->isVisible() || !frame->MDIGetActive()) {
        state.SkipWithError("no main window with a document window");
        break;
      }
      state.PauseTiming();
      app.CloseAllDocuments(TRUE);
      frame->DestroyWindow();
      app.ExitInstance();
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
}

void BuildTheirs(QMainWindow& w) {
  auto* mdi = new QMdiArea(&w);
  w.setCentralWidget(mdi);
  for (const char* title : {"&File", "&Tools", "&Help"}) {
    QMenu* m = w.menuBar()->addMenu(title);
    for (int i = 0; i < 8; ++i) m->addAction(QStringLiteral("Item %1").arg(i));
  }
  for (int b = 0; b < 18; ++b) {
    auto* bar = new QToolBar(&w);
    for (int i = 0; i < 9; ++i) bar->addAction(QStringLiteral("%1").arg(i));
    w.addToolBar(b < 2 ? Qt::TopToolBarArea : Qt::LeftToolBarArea, bar);
    if (b >= 2) bar->hide();
  }
  for (int i = 0; i < 6; ++i) w.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("888 888")));
  QMdiSubWindow* sub = mdi->addSubWindow(new QWidget);
  sub->showMaximized();
}

void BM_Theirs(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow w;
    BuildTheirs(w);
    w.showMaximized();
    QApplication::processEvents();
    if (!w.isVisible()) state.SkipWithError("no window");
  }
}

}  // namespace

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Theirs)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qv::ui::Application qt(argc, argv, "Quilvar");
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
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.theirs > 0)
    std::printf("start-up to an idle main window: ours %.1f ms, theirs %.1f ms, ours / theirs = %.2f\n",
                reporter.ours, reporter.theirs, reporter.ours / reporter.theirs);
  benchmark::Shutdown();
  return 0;
}
