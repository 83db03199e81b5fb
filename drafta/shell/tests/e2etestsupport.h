// The real program end to end: a fixture that gives each test a private copy of the installation
// tree, a private home and state folder, and starts the program there under a virtual X server,
// driven by the shell lines of the test (xdotool). A failed run keeps its folder for a look.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cam/tests/machining_testsupport.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "draftacore.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace qv::e2e {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A rectangle (x0, y0)-(x1, y1) in metres, in a group of its own on the layer, as the commands
// place objects; answers the curve.
inline CCourbe* AddGroupedRectangle(CCalque* layer, double x0, double y0, double x1, double y1) {
  auto* curve = new CCourbe;
  CourbeMoveTo(curve, x0, y0, 0);
  CourbeLineTo(curve, x0, y1, 0);
  CourbeLineTo(curve, x1, y1, 0);
  CourbeLineTo(curve, x1, y0, 0);
  CourbeLineTo(curve, x0, y0, 0);
  curve->RefreshBox();
  auto* group = new CZone;
  group->AddChild(curve);
  group->RefreshBox();
  layer->AddChild(group);
  return curve;
}

// A new drawing holding one relief of `nx` by `ny` cells (`cells`, row by row, in metres) from the
// material's lower left corner, `width` by `height` metres (none: the material's), saved as
// `drawing`; false when it is not saved.
inline bool SaveReliefDrawing(const std::filesystem::path& drawing, int nx, int ny, const std::vector<float>& cells,
                              double width = 0, double height = 0) {
  CDraftaDoc doc;
  if (!doc.OnNewDocument()) return false;
  CCube3D box;
  doc.GetTravail()->GetSupport()->GetWorkBox(box);
  auto* relief = new CVbitmap;
  relief->Set(box.GetMin().x, box.GetMin().y, width > 0 ? width : box.GetMax().x - box.GetMin().x,
              height > 0 ? height : box.GetMax().y - box.GetMin().y, nx, ny, cells.data());
  relief->UpdateBox();
  auto* group = new CZone;
  group->AddChild(relief);
  group->RefreshBox();
  doc.GetTravail()->GetChild(0)->AddChild(group);
  return doc.OnSaveDocument(drawing.c_str());
}

class ProgramTest : public ::testing::Test {
 protected:
  // The private folders under a fresh temporary folder named after `prefix`: root (the copy of the
  // installation tree, its CONFIG made), state, home and docs; the test process reads the copy too.
  void SetUpProgram(const char* prefix) {
    if (!Installed("xvfb-run") || !Installed("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    std::string pattern = qv::TempFolder() + "/" + prefix + "XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    root_ = work_ / "root";
    std::filesystem::copy(QV_TEST_ROOT, root_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    for (const char* d : {"state", "home", "docs"}) std::filesystem::create_directories(work_ / d);
    std::filesystem::create_directories(root_ / "CONFIG");
    previousRoot_ = qv::InstallRoot();
    qv::SetInstallRoot(root_.string());
    DraftaSetProfileFile((root_ / "CONFIG" / "DRAFTA.INI").string());
    setenv("XDG_STATE_HOME", (work_ / "state").c_str(), 1);
  }
  void TearDown() override {
    if (work_.empty()) return;
    qv::SetInstallRoot(previousRoot_);
    if (HasFailure()) {
      std::printf("The run's files are kept in %s\n", work_.c_str());
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
  }

  // An installation with its machines set up, so that the first-use machine setup stays away.
  void InstallMachineList() {
    std::ofstream(root_ / "CONFIG" / "CUTRA.INI") << "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n";
  }

  // One machine, the default (CONFIG/MAC#0.MAH, written by the test), and the CAM plug-in's
  // record naming a plotting pen of the tool database, `depth` (metres, as the record writes it)
  // deep in `passes` passes; false when the database refuses the pen.
  bool InstallPlottingSetup(const char* depth, int passes) {
    std::ofstream(root_ / "CONFIG" / "CUTRA.INI")
        << "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n";
    const std::string pen = AddPlottingPen();
    if (pen.empty()) return false;
    std::ofstream(root_ / "CONFIG" / "PATHRA98.INI")
        << "[KXREC]\r\nToolName=" << pen << "\r\nHauteurTotale=" << depth << "\r\nNbPasse=" << passes << "\r\n";
    return true;
  }

  // The program with `args` (quoted shell words), driven by the shell lines of `steps` once its
  // main window shows (the main window is $win, the program $pid; `window <title>` waits for a
  // window and prints its id, `count <title>` counts the shown ones); its exit status, or -1.
  // A program still running a minute after the steps is photographed (stuck.png) and ended.
  // `first` is the title of the first window the program shows (the machine setup on a first start).
  int RunSession(const std::string& args, const std::string& steps, const char* screen = "1280x1024x24",
                 const char* first = "^Quilvar") {
    std::ofstream(work_ / "session.sh")
        << "export XDG_STATE_HOME='" << (work_ / "state").string() << "' HOME='" << (work_ / "home").string()
        << "' QT_QPA_PLATFORM=xcb\n"
        // Started from its private home, as a user starts it from theirs.
        << "cd '" << (work_ / "home").string() << "'\n"
        << "'" << (root_ / "bin" / "Drafta").string() << "' " << args << " >'" << (work_ / "program.log").string()
        << "' 2>&1 &\n"
        << "pid=$!\n"
        << "window() { timeout 60 xdotool search --sync --onlyvisible --name \"$1\" | head -n 1; }\n"
        << "count() { xdotool search --onlyvisible --name \"$1\" 2>/dev/null | wc -l; }\n"
        // Opens a menu of the main window by its key and waits for its popup (one more visible window
        // of the program), so that the keys that follow reach the menu, not the canvas.
        << "menu() { n=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l);"
           " xdotool windowfocus --sync $win key --clearmodifiers \"$1\"; i=0;"
           " while [ \"$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l)\" -le \"$n\" ] && [ $i -lt 600 ];"
           " do sleep 0.1; i=$((i+1)); done; sleep 0.2; }\n"
        << "win=$(timeout 120 xdotool search --sync --onlyvisible --name '" << first << "' | head -n 1)\n"
        // The window shows before its drawing is read: input sent earlier would meet a frame without a
        // document (on a busy machine, the whole session), so the steps wait for the drawing's name.
        << "set -- " << args << "\n"
        << "if [ -n \"$win\" ] && [ $# -gt 0 ]; then doc=$(basename \"$1\"); i=0\n"
        << "  while ! xdotool getwindowname \"$win\" 2>/dev/null | grep -qF -- \"$doc\" && [ $i -lt 600 ]; do\n"
        << "    sleep 0.1; i=$((i+1)); done\n"
        << "fi\n"
        << "if [ -n \"$win\" ]; then\n"
        << steps << "fi\n"
        << "i=0; while kill -0 $pid 2>/dev/null && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
        << "if kill -0 $pid 2>/dev/null; then import -window root '" << (work_ / "stuck.png").string()
        << "'; kill $pid; fi\n"
        << "wait $pid; echo $? >'" << (work_ / "status").string() << "'\n";
    std::filesystem::remove(work_ / "status");
    const std::string command =
        std::string("xvfb-run -a -s '-screen 0 ") + screen + "' sh '" + (work_ / "session.sh").string() + "'";
    std::system(command.c_str());
    const std::string status = Slurp(work_ / "status");
    return status.empty() ? -1 : std::stoi(status);
  }

  std::filesystem::path work_, root_;
  std::string previousRoot_;
};

}  // namespace qv::e2e
