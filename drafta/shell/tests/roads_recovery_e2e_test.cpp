// The road after a crash, end to end in the real program under a virtual X server of 1366x768:
// shapes drawn with the mouse, the program ended by a fault (a signal sent to it), started again;
// the drawing it saved as it failed is offered and restored, File > Exit asks about it as about
// any unsaved drawing, and the drawing saved then holds every shape. The same with the auto-save
// on, and with a state folder whose parents do not exist yet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/roadtestsupport.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;

class RecoveryRoads : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvrecover");
    InstallMachineList();
  }

  fs::path StateFolder() const { return (stateHome_.empty() ? work_ / "state" : stateHome_) / "quilvar"; }
  // The crash copies of programs in the state folder ("ERROR.<id>.TMP").
  int CrashCopies() const {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(StateFolder(), ec)) {
      const std::string name = entry.path().filename().string();
      n += name.rfind("ERROR.", 0) == 0 && name.size() > 10 && name.compare(name.size() - 4, 4, ".TMP") == 0;
    }
    return n;
  }
  // The titles of the program's shown windows as the window system shows them, one a line.
  std::string ShownTitles() {
    const std::string command = "for w in $(xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                                " 2>/dev/null); do xdotool getwindowname $w; done";
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
      char buf[512];
      for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
      pclose(f);
    }
    return out;
  }
  // Waits for a message box and answers it with `answer` (again while a click came before the
  // box took it); its text (empty when none came).
  std::string AnswerWhenAsked(const char* answer, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 200) {
      const std::string text = AnswerMessage(answer);
      if (!text.empty()) {
        for (int i = 0; i < 10; ++i) {
          const Probe p = Ask();
          if (Ended() || (p.answered && MessageText(p) != text)) return text;
          Sleep(200);
        }
      }
      if (Ended()) break;
      Sleep(200);
    }
    return std::string();
  }
  // The shapes of a saved drawing: the objects on its layers (-1 when it cannot be read).
  static int ShapesIn(const fs::path& drawing) {
    CDraftaDoc doc;
    if (!doc.OnOpenDocument(drawing.c_str())) return -1;
    int shapes = 0;
    CTravail* root = doc.GetTravail();
    for (int i = 0; i < root->GetChildCount(); ++i) shapes += root->GetChild(i)->GetChildCount();
    return shapes;
  }
  // The program ended by a fault: the signal, then its end with that signal.
  void Fault(int signal) {
    ASSERT_EQ(kill(pid_, signal), 0);
    EXPECT_EQ(WaitForEnd(30000), 128 + signal) << Log();
    EXPECT_NE(Log().find("Can't resolve internal conflict !"), std::string::npos) << Log();
    StopProgram();
    ASSERT_EQ(CrashCopies(), 1) << Log();
  }
  // The next start: the crash copy offered and restored, the drawing shown as unsaved.
  void StartAndRestore() {
    ASSERT_TRUE(StartProgram("", true)) << Log();
    const std::string offer = AnswerWhenAsked("Yes");
    ASSERT_NE(offer.find("Do you want to restore it?"), std::string::npos) << offer;
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
      const Probe p = Ask();
      shown = p.answered && p.modal < 0 && MainWindow(p);
      if (!shown) Sleep(200);
    }
    if (!shown) Shot("not-shown.png");
    ASSERT_TRUE(shown) << Log();
    Sleep(500);
    // The title carries the unsaved mark; the copy stays while the drawing is saved nowhere else.
    EXPECT_NE(ShownTitles().find('*'), std::string::npos) << ShownTitles();
    EXPECT_EQ(CrashCopies(), 1);
  }
  // File > Exit asks about the restored drawing; Yes, a name, and the program ends, its crash
  // copy gone with the drawing saved.
  void ExitSaving(const fs::path& drawing) {
    ActivateMain();
    ASSERT_TRUE(MenuCommand({"File", "Exit"}));
    const std::string question = AnswerWhenAsked("Yes");
    ASSERT_NE(question.find("Save changes"), std::string::npos) << question;
    ASSERT_TRUE(NameInSaveAs(drawing)) << Log();
    EXPECT_EQ(WaitForEnd(30000), 0) << Log();
    EXPECT_EQ(CrashCopies(), 0);
  }
  // Seconds since `since`.
  static long Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since).count();
  }
  // Waits until `seconds` have passed since `since`: a fault sooner after the drawing was made
  // writes nothing.
  static void WaitUntil(std::chrono::steady_clock::time_point since, long seconds) {
    while (Seconds(since) < seconds) Sleep(500);
  }
};

// Two shapes, a fault half a minute on; the next start restores them, File > Exit asks (Cancel
// keeps the program and the copy), and Yes saves the drawing whole.
TEST_F(RecoveryRoads, ARestoredDrawingIsAskedAboutAtExitAndSavedWhole) {
  const fs::path drawing = work_ / "docs" / "restored.kxd";
  ASSERT_TRUE(StartEmpty()) << Log();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(DrawShape("Rectangle", 570, 330, 870, 530));
  ASSERT_TRUE(DrawShape("Ellipse", 620, 370, 820, 490));
  WaitUntil(started, 32);
  Fault(SIGSEGV);
  if (HasFatalFailure()) return;

  StartAndRestore();
  if (HasFatalFailure()) return;
  ActivateMain();
  ASSERT_TRUE(MenuCommand({"File", "Exit"}));
  const std::string question = AnswerWhenAsked("Cancel");
  ASSERT_NE(question.find("Save changes"), std::string::npos) << question;
  Sleep(1000);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(CrashCopies(), 1);
  ExitSaving(drawing);
  EXPECT_EQ(ShapesIn(drawing), 2);
}

// Auto-save every minute: a rectangle at the tick, two shapes after it, a fault; the next start
// restores all three.
TEST_F(RecoveryRoads, WithTheAutoSaveOnShapesDrawnAfterTheTickSurvive) {
  qv::ProfileWriteString((root_ / "CONFIG" / "DRAFTA.INI").c_str(), "Options", "AutoSave", "1");
  const fs::path drawing = work_ / "docs" / "ticked.kxd";
  ASSERT_TRUE(StartEmpty()) << Log();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(DrawShape("Rectangle", 570, 330, 870, 530));
  for (int i = 0; i < 240 && CrashCopies() == 0; ++i) Sleep(500);
  ASSERT_EQ(CrashCopies(), 1) << "no auto-save within " << Seconds(started) << " s";
  ASSERT_TRUE(DrawShape("Ellipse", 620, 370, 820, 490));
  ASSERT_TRUE(DrawShape("Rectangle", 640, 400, 700, 450));
  Fault(SIGSEGV);
  if (HasFatalFailure()) return;

  StartAndRestore();
  if (HasFatalFailure()) return;
  ExitSaving(drawing);
  EXPECT_EQ(ShapesIn(drawing), 3);
}

// XDG_STATE_HOME under a home that has no .local yet: the folders are made, private, and the
// fault's copy is written there and restored.
TEST_F(RecoveryRoads, AStateFolderWhoseParentsAreMissingIsMadeAndProtects) {
  stateHome_ = work_ / "home" / ".local" / "state";
  ASSERT_FALSE(fs::exists(work_ / "home" / ".local"));
  const fs::path drawing = work_ / "docs" / "made.kxd";
  ASSERT_TRUE(StartEmpty()) << Log();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(DrawShape("Rectangle", 570, 330, 870, 530));
  for (const fs::path& level : {work_ / "home" / ".local", stateHome_, StateFolder()}) {
    struct stat st;
    ASSERT_EQ(stat(level.c_str(), &st), 0) << level;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
  }
  WaitUntil(started, 32);
  Fault(SIGBUS);
  if (HasFatalFailure()) return;

  StartAndRestore();
  if (HasFatalFailure()) return;
  ExitSaving(drawing);
  EXPECT_EQ(ShapesIn(drawing), 1);
}

}  // namespace
