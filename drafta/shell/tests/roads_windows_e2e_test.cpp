// The program's windows as a new user meets them on a 1366x768 screen with a window manager: the
// help window framed beside its owner, the text bar coming and going under a drawing that stays
// where it is, and the main window inside the screen whatever page of the bar shows.
#include <gtest/gtest.h>

#include <QtCore/QRect>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/tests/roadtestsupport.h"

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;

class WindowsRoad : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvwindows");
    if (IsSkipped()) return;
    InstallMachineList();
  }
  void Snap(const std::string& name) {
    Shot(name);
    KeepShot(name, "roads-windows-" + name);
  }
  // What a command of the program's display prints.
  static std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  // The frame the window manager put around the shown window titled `title` (left, right, top,
  // bottom); all -1 when it gave none.
  static QRect FrameExtents(const std::string& title) {
    const std::string id = Output("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -n 1");
    if (id.empty()) return QRect(-1, -1, -1, -1);
    const std::string extents = Output("xprop -id " + id.substr(0, id.find('\n')) + " _NET_FRAME_EXTENTS");
    int l = -1, r = -1, t = -1, b = -1;
    const size_t eq = extents.find('=');
    if (eq == std::string::npos || std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &l, &r, &t, &b) != 4)
      return QRect(-1, -1, -1, -1);
    return QRect(l, t, r, b);  // x: left, y: top, width: right, height: bottom
  }
  // The plate's left, top and right edges where they were (its bottom lies below the view).
  static void ExpectSamePlace(const QRect& now, const QRect& before, const char* what) {
    EXPECT_EQ(now.left(), before.left()) << what;
    EXPECT_EQ(now.top(), before.top()) << what;
    EXPECT_EQ(now.right(), before.right()) << what;
  }
  // The main window's rectangle with its frame; empty when it is not shown.
  QRect MainOnScreen(const Probe& p) {
    const ProbeItem* main = MainWindow(p);
    if (!main) return QRect();
    const QRect e = FrameExtents(main->text);
    const int l = std::max(0, e.x()), t = std::max(0, e.y()), r = std::max(0, e.width()), b = std::max(0, e.height());
    return QRect(main->x - l, main->y - t, main->w + l + r, main->h + t + b);
  }
};

}  // namespace

// F1 in the main window: the help window comes with the frame and the title bar the window
// manager gives a normal window, all of it on the screen; its own Close button closes it.
TEST_F(WindowsRoad, TheHelpWindowIsFramedOnTheScreen) {
  ASSERT_TRUE(StartEmpty()) << Log();
  ActivateMain();
  Key("F1");
  Probe p = WaitWindow("Quilvar help");
  ASSERT_TRUE(p.answered) << "no help window";
  Sleep(800);
  p = Ask();
  Snap("help.png");
  const ProbeItem* help = p.WindowTitled("Quilvar help");
  ASSERT_NE(help, nullptr);
  const QRect e = FrameExtents(help->text);
  EXPECT_GE(e.y(), 10) << "no title bar";
  EXPECT_GE(e.x(), 0) << "no frame";
  const QRect frame(help->x - std::max(0, e.x()), help->y - std::max(0, e.y()),
                    help->w + std::max(0, e.x()) + std::max(0, e.width()),
                    help->h + std::max(0, e.y()) + std::max(0, e.height()));
  EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  const ProbeItem* close = p.Widget(help->window, "", "Close the help");
  ASSERT_NE(close, nullptr);
  Click(*close);
  EXPECT_TRUE(WaitGone("Quilvar help", 5000));
  ASSERT_TRUE(MenuCommand({"File", "Exit"}));
  EXPECT_EQ(WaitForEnd(20000), 0) << Log();
}

// A free text typed on the plate: the text bar shows below the drawing, which stays where it was;
// each page of the bar (Ctrl+Tab from its height field) keeps the main window inside the screen;
// the selection tool ends the text and the bar goes, the drawing still where it was.
TEST_F(WindowsRoad, TheTextBarMovesNeitherTheDrawingNorTheWindow) {
  ASSERT_TRUE(StartEmpty()) << Log();
  const QRect screen(0, 0, 1366, 768);
  const QRect main = MainOnScreen(Ask());
  EXPECT_TRUE(screen.contains(main)) << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
  const QRect before = PlateOnScreen();
  ASSERT_GT(before.width(), 200) << "the plate is not on the screen";
  ASSERT_TRUE(MenuCommand({"Text", "Free text"}));
  Sleep(800);
  Click(before.left() + 20, before.top() + before.height() / 3);
  Sleep(700);
  Type("AB");
  Sleep(1000);
  Snap("text-bar.png");
  Probe p = Ask();
  // The bar's fields lie at the bottom of the main window.
  const ProbeItem* height = nullptr;
  for (const ProbeItem& w : p.widgets)
    if (w.kind == "edit" && w.y > 600 && w.text.find("mm") != std::string::npos && (!height || w.x < height->x))
      height = &w;
  ASSERT_NE(height, nullptr) << "no text bar";
  ExpectSamePlace(PlateOnScreen(), before, "the drawing moved as the text bar showed");
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    Click(height->Cx(), height->Cy());
    Sleep(300);
    for (int k = 0; k < page; ++k) Key("ctrl+Tab");
    Sleep(800);
    const QRect shown = MainOnScreen(Ask());
    Snap("page-" + std::to_string(page) + ".png");
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height();
    Key("Escape");
    Sleep(400);
    p = Ask();
    for (const ProbeItem& w : p.widgets)
      if (w.kind == "edit" && w.y > 600 && w.text.find("mm") != std::string::npos && w.x < height->x + 4 &&
          w.x > height->x - 4)
        height = &w;
  }
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(1200);
  Snap("text-bar-gone.png");
  ExpectSamePlace(PlateOnScreen(), before, "the drawing moved as the text bar went");
  EXPECT_TRUE(screen.contains(MainOnScreen(Ask())));
  ASSERT_TRUE(MenuCommand({"File", "Exit"}));
  Sleep(1000);
  AnswerMessage("No");
  EXPECT_EQ(WaitForEnd(20000), 0) << Log();
}
