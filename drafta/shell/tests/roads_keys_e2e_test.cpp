// The keys of the program's windows, as a user meets them: in the main window, the CAM windows, the
// font editor, the bitmap editor and the relief viewer, every key that works in the active window
// is bound once, counting the main window's keys, which work in every window while no dialog is
// modal: a key bound twice reaches neither command. The real program under a virtual X server,
// each window opened from its menu or button, its keys read from the program's widget listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;

class KeysEndToEnd : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvkeys");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
  }

  // The keys that work while window `window` is active, each with what it is bound to: the
  // window's own enabled ones, and the enabled keys of the whole application while no modal
  // window blocks them.
  static std::map<std::string, std::vector<std::string>> KeysIn(const Probe& p, int window, int* own) {
    std::map<std::string, std::vector<std::string>> bound;
    *own = 0;
    for (const ProbeItem& k : p.shortcuts) {
      // (A disabled action or shortcut takes no key.)
      if (!k.Enabled()) continue;
      const bool mine = k.window == window;
      if (!mine && !(k.Has('a') && (p.modal < 0 || p.modal == k.window))) continue;
      *own += mine;
      const ProbeItem* t = p.Window(k.window);
      bound[k.kind].push_back("'" + k.text + "' of '" + (t ? t->text : std::string()) + "'");
    }
    return bound;
  }
  // Every key that works in each shown window whose title begins with one of `titles` (all
  // shown windows for none) is bound once; those windows bind `least` keys of their own at least.
  void ExpectEachKeyOnce(const std::string& what, const std::vector<std::string>& titles, int least) {
    const Probe p = Ask();
    ASSERT_TRUE(p.answered) << what;
    int windows = 0, own = 0;
    for (const ProbeItem& t : p.windows) {
      if (t.Has('m') || t.cls == "QTipLabel") continue;
      bool wanted = titles.empty();
      for (const std::string& title : titles) wanted = wanted || t.text.compare(0, title.size(), title) == 0;
      if (!wanted) continue;
      ++windows;
      int mine = 0;
      for (const auto& [key, owners] : KeysIn(p, t.window, &mine))
        EXPECT_EQ(owners.size(), 1u) << what << ": " << key << " is bound " << owners.size()
                                     << " times in '" << t.text << "': " << ::testing::PrintToString(owners);
      own += mine;
    }
    EXPECT_GT(windows, 0) << what << ": no such window";
    EXPECT_GE(own, least) << what << ": too few keys listed";
  }
  // The main window made the active one: a click on its title bar.
  void ActivateMain() {
    const Probe p = Ask();
    if (const ProbeItem* main = MainWindow(p)) Click(main->Cx(), std::max(2, main->y - 10));
    Sleep(300);
  }
};

// The drawing: a relief over the whole material.
TEST_F(KeysEndToEnd, EveryKeyOfEachWindowIsBoundOnce) {
  const fs::path drawing = work_ / "docs" / "relief.kxd";
  {
    constexpr int nx = 81, ny = 61;
    std::vector<float> cells(size_t(nx) * ny);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) cells[size_t(i) + size_t(j) * nx] = 0.001f + 0.00002f * float(i % 20);
    ASSERT_TRUE(qv::e2e::SaveReliefDrawing(drawing, nx, ny, cells));
  }
  ASSERT_TRUE(StartProgram("'" + drawing.string() + "'")) << Log();
  Sleep(1000);
  ExpectEachKeyOnce("the main window", {"Quilvar"}, 15);

  // The CAM windows, from the bar's button; the same button puts them away.
  {
    const Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* cam = main ? p.Widget(main->window, "button", "CAM module") : nullptr;
    ASSERT_NE(cam, nullptr) << "no CAM module button";
    Click(*cam);
    ASSERT_TRUE(WaitWindow("Create toolpath").answered) << "no CAM windows";
    Sleep(500);
    ExpectEachKeyOnce("the CAM windows", {}, 15);
    Click(*cam);
    WaitGone("Create toolpath", 5000);
  }

  // The font editor, from the Text menu on the font its first window offers, then put away again.
  ActivateMain();
  ASSERT_TRUE(MenuCommand({"Text", "Font edition"}));
  ASSERT_TRUE(ClickButton("Font Edit Select", "OK")) << "no font to edit";
  ASSERT_TRUE(WaitGone("Font Edit Select"));
  Sleep(1000);
  ExpectEachKeyOnce("the font editor", {}, 15);
  ActivateMain();
  ASSERT_TRUE(MenuCommand({"Text", "Font edition"}));
  for (int i = 0; i < 10; ++i) {
    Sleep(300);
    const Probe p = Ask();
    if (p.modal < 0) break;
    if (const ProbeItem* no = p.Widget(p.modal, "button", "No")) Click(*no);
    else Key("Escape");
  }

  // The relief viewer: the relief selected (Select all), Surfaces > Relief > Relivo tools, then
  // its Viewer.
  ActivateMain();
  Key("ctrl+l");
  Sleep(800);
  ASSERT_TRUE(MenuCommand({"Surfaces", "Relief", "Relivo tools"}));
  Sleep(1000);
  ASSERT_TRUE(MenuCommand({"Surfaces", "Relief", "Viewer"}));
  ASSERT_TRUE(WaitWindow("Relivo Viewer").answered) << "no relief viewer";
  Sleep(800);
  ExpectEachKeyOnce("the relief viewer", {"Relivo Viewer"}, 2);
  // A key the viewer binds, as the main window does, reaches one command.
  Key("ctrl+z");
  Sleep(500);
  EXPECT_EQ(Log().find("Ambiguous shortcut"), std::string::npos) << Log();
  Key("Escape");
  WaitGone("Relivo Viewer", 5000);

  // The bitmap editor, from the Tools menu on what it offers (the relief in edition, or
  // a new picture), left by its File > Quit.
  ActivateMain();
  Key("Escape");
  ASSERT_TRUE(MenuCommand({"Tools", "Bitmap editor"}));
  // Nothing to edit: a new picture, of the size the program offers.
  if (WaitWindow("New Image", 5000).answered) ASSERT_TRUE(ClickButton("New Image", "OK"));
  Probe editor = WaitWindow("Bitmap Editor");
  ASSERT_TRUE(editor.answered) << "no bitmap editor";
  Sleep(800);
  ExpectEachKeyOnce("the bitmap editor", {"Bitmap Editor"}, 2);
  editor = Ask();
  if (const ProbeItem* t = editor.WindowTitled("Bitmap Editor"))
    if (const ProbeItem* file = editor.Action(t->window, "File")) {
      Click(*file);
      Sleep(500);
      const Probe m = Ask();
      for (const ProbeItem& w : m.windows)
        if (const ProbeItem* quit = w.Has('m') ? m.Action(w.window, "Quit") : nullptr) {
          Click(*quit);
          break;
        }
    }
  for (int i = 0; i < 10 && Ask().modal >= 0 && !Ask().WindowTitled("Bitmap Editor"); ++i) Key("Return"), Sleep(300);
  ASSERT_TRUE(WaitGone("Bitmap Editor")) << "the bitmap editor stays";
}

}  // namespace
