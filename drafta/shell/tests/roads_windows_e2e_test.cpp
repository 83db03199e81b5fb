// The program's windows as a new user meets them on a 1366x768 screen with a window manager: the
// help window framed beside its owner, the text bar coming and going under a drawing that stays
// where it is, and the main window inside the screen whatever page of the bar shows.
#include <gtest/gtest.h>

#include <QtCore/QRect>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/tests/roadtestsupport.h"

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;

class WindowsRoad : public qv::e2e::RoadTest {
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

// A frame cut out with Cutting 2D and its toolpath simulated from the toolpath list: the main
// window stays inside the screen while the simulation shows and after it; "View ..." gives a
// window closed by its OK button; a depth typed and Enter redraws, and Exit pressed during that
// drawing closes the simulation.
TEST_F(WindowsRoad, TheSimulationAnswersItsButtonsAndLeavesTheMainWindowInPlace) {
  namespace fs = std::filesystem;
  const QRect screen(0, 0, 1366, 768);
  ASSERT_TRUE(StartEmpty()) << Log();
  const QRect plate = PlateOnScreen();
  ASSERT_GT(plate.width(), 200) << "the plate is not on the screen";
  ASSERT_TRUE(DrawShape("Rectangle", plate.left() + plate.width() / 25, plate.top() + plate.height() / 16,
                        plate.right() - plate.width() / 25, plate.top() + plate.height() * 3 / 4));
  Sleep(800);
  ASSERT_TRUE(SaveAs(work_ / "docs" / "frame.kxd")) << Log();
  ASSERT_TRUE(KindFromCamWindows("Cutting 2D")) << "no Cutting 2D sheet";
  ASSERT_TRUE(ChooseTool("Cutting 2D", "Flat end mill 2 mm"));
  ASSERT_TRUE(SetField("Cutting 2D", "Depth:", "3"));
  ASSERT_TRUE(ComputeFromSheet("Cutting 2D")) << "the Cutting 2D sheet refuses the depth";
  Sleep(800);
  const QRect main = MainOnScreen(Ask());
  ASSERT_TRUE(screen.contains(main));
  // The toolpath's row in the list, its context menu, "Simulation ...".
  Probe p = WaitWindow("Toolpaths list");
  const ProbeItem* list = p.WindowTitled("Toolpaths list");
  ASSERT_NE(list, nullptr);
  // The toolpaths hang under their layer: its branch opened by its arrow.
  if (const ProbeItem* layer = p.Item(list->window, "Layer 1"); layer && !p.Item(list->window, "Cutting 2D")) {
    Click(layer->x - 10, layer->Cy());
    Sleep(600);
    p = Ask();
    list = p.WindowTitled("Toolpaths list");
    ASSERT_NE(list, nullptr);
  }
  const ProbeItem* row = p.Item(list->window, "Cutting 2D");
  if (!row) {
    Snap("no-toolpath.png");
    for (const ProbeItem& i : p.items) std::printf("item %d %d %d %s\n", i.window, i.x, i.y, i.text.c_str());
  }
  ASSERT_NE(row, nullptr) << "no toolpath in the list";
  Click(*row);
  Sleep(400);
  Click(*row, 3);
  Sleep(800);
  p = Ask();
  const ProbeItem* simulate = p.Action(-1, "Simulation ...");
  ASSERT_NE(simulate, nullptr) << "no Simulation ... in the menu";
  Click(*simulate);
  p = WaitWindow("Simulation");
  ASSERT_TRUE(p.answered) << "no simulation window";
  Sleep(1500);
  Snap("simulation.png");
  EXPECT_TRUE(screen.contains(MainOnScreen(Ask()))) << "with the simulation shown";

  ASSERT_TRUE(ClickButton("Simulation", "View ..."));
  p = WaitWindow("View", 10000);
  ASSERT_TRUE(p.answered) << "no view window";
  Snap("view-choice.png");
  const ProbeItem* view = p.WindowTitled("View");
  ASSERT_NE(view, nullptr);
  const ProbeItem* ok = p.Widget(view->window, "button", "OK");
  ASSERT_NE(ok, nullptr) << "the view window has no OK button";
  Click(*ok);
  EXPECT_TRUE(WaitGone("View", 5000));
  Sleep(800);

  // A depth below the cut and the finest accuracy, each with Enter: the picture is drawn anew, in
  // many footprints; Exit while it draws.
  // The window's two fields: Accuracy at the top, Depth at the bottom.
  const auto field = [this](bool depth) -> ProbeItem {
    const Probe q = Ask();
    const ProbeItem* t = q.WindowTitled("Simulation");
    const ProbeItem* found = nullptr;
    for (const ProbeItem& w : q.widgets)
      if (t && w.window == t->window && w.kind == "edit" && (!found || (depth ? w.y > found->y : w.y < found->y)))
        found = &w;
    return found ? *found : ProbeItem();
  };
  const auto typeAndEnter = [this](const ProbeItem& f, const char* value) {
    Click(f.Cx(), f.Cy(), 1, 3);
    Key("ctrl+a");
    // A leading minus by its key: xdotool takes "-1" for one of its options.
    if (value[0] == '-') Key("minus");
    Type(value + (value[0] == '-'));
    Key("Return");
    Sleep(600);
  };
  ASSERT_GT(field(true).w, 0) << "no Depth field";
  typeAndEnter(field(true), "-1");
  EXPECT_EQ(field(true).text.rfind("-1.000", 0), 0u) << "Enter did not apply the depth: " << field(true).text;
  EXPECT_TRUE(Ask().WindowTitled("Simulation")) << "Enter closed the simulation";
  typeAndEnter(field(false), "0.00001");
  Sleep(900);
  Snap("drawing.png");
  ASSERT_TRUE(ClickButton("Simulation", "Exit"));
  EXPECT_TRUE(WaitGone("Simulation", 10000)) << "Exit is not answered while the simulation draws";
  Sleep(800);
  Snap("after-simulation.png");
  const QRect after = MainOnScreen(Ask());
  EXPECT_TRUE(screen.contains(after)) << "after the simulation: " << after.x() << "," << after.y() << " "
                                      << after.width() << "x" << after.height();
  LeaveCamWindows();
  ASSERT_TRUE(MenuCommand({"File", "Exit"}));
  Sleep(1000);
  AnswerMessage("No");
  EXPECT_EQ(WaitForEnd(20000), 0) << Log();
}

