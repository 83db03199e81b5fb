// The real program, end to end, with the relief viewer: on a drawing that holds a flat relief with
// a round pit, the user frames the relief and enters relief mode from the menu, opens the viewer from
// the menu Surfaces > Relief, closes it and opens it again, then reaches every tool of the viewer
// from its menu "Relief": engraves and gouges across the relief, fills the pit, opens the tool
// dialog and shows the light and the camera markers; Quit hands the relief back and the drawing
// is saved. The saved drawing holds the engraved, gouged and filled relief. Screenshots are kept
// in the build folder.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNx = 401, kNy = 301;
constexpr float kGround = 0.002f, kPitFloor = 0.001f;
// The pit: a disc of 40 cells round cell (100, 150).
bool InPit(int i, int j) { return (i - 100) * (i - 100) + (j - 150) * (j - 150) < 40 * 40; }

class ReliefViewerEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvrelview");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
  }
};

// Pixels of a screenshot in a rectangle that are near a colour.
int CountNear(const QImage& shot, QRect area, QRgb colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!shot.rect().contains(x, y)) continue;
      const QRgb p = shot.pixel(x, y);
      n += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
           std::abs(qBlue(p) - qBlue(colour)) < 40;
    }
  return n;
}

// On a 1366 x 768 screen the material is drawn from about (520, 132) to (924, 704); the relief
// covers it. The viewer opens at the screen's top left; its relief pane starts 8 pixels right of
// its client area and below its menu, and shows the relief a pixel a cell (400 x 300 pixels).
TEST_F(ReliefViewerEndToEnd, EveryToolIsReachedAndQuitHandsTheReliefBack) {
  const fs::path drawing = work_ / "docs" / "relief.kxd";
  {
    std::vector<float> cells(static_cast<size_t>(kNx) * kNy);
    for (int j = 0; j < kNy; ++j)
      for (int i = 0; i < kNx; ++i) cells[static_cast<size_t>(i) + static_cast<size_t>(j) * kNx] = InPit(i, j) ? kPitFloor : kGround;
    // Square cells of 0.5 mm from the material's lower left corner.
    ASSERT_TRUE(qv::e2e::SaveReliefDrawing(drawing, kNx, kNy, cells, 0.0005 * (kNx - 1), 0.0005 * (kNy - 1)));
  }
  const fs::path shots = work_ / "shots";
  fs::create_directories(shots);
  auto shot = [&](const char* name) { return "import -window root '" + (shots / name).string() + "'\n"; };
  // The viewer: from the main window's menu Surfaces > Relief (its first entry active), its third.
  const std::string openViewer =
      "menu alt+s; xdotool key l; sleep 0.3; xdotool key Down Down Return\n"
      "ed=$(window '^Relivo Viewer$'); sleep 1\n";
  // A tool of the viewer's menu "Relief", by its key.
  auto tool = [](const char* key) {
    return std::string("xdotool windowfocus --sync $ed key --clearmodifiers alt+r; sleep 0.4; xdotool key ") + key +
           "; sleep 0.4\n";
  };
  auto drag = [](int x0, int y0, int x1, int y1) {
    return "xdotool mousemove --sync $((px + " + std::to_string(x0) + ")) $((py + " + std::to_string(y0) +
           ")) mousedown 1\n"
           "for i in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync $((px + " + std::to_string(x0) + " + (" +
           std::to_string(x1 - x0) + ") * i / 8)) $((py + " + std::to_string(y0) + " + (" + std::to_string(y1 - y0) +
           ") * i / 8)); done\n"
           "xdotool mouseup 1; sleep 0.5\n";
  };
  const std::string steps =
      "sleep 1\n"
      // The relief framed with the mouse, then Surfaces > Relief > Relivo tools.
      "xdotool mousemove --sync 500 115 mousedown 1\n"
      "for i in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync $((500 + 445 * i / 8)) $((115 + 605 * i / 8)); done\n"
      "xdotool mouseup 1; sleep 1\n"
      "menu alt+s; xdotool key l; sleep 0.3; xdotool key Return; sleep 1\n" +
      shot("relief-mode.png") + openViewer + shot("viewer.png") +
      // Closed with Escape, the viewer opens again.
      "xdotool windowfocus --sync $ed key --clearmodifiers Escape; sleep 1\n"
      "echo closed $(count '^Relivo Viewer$') >>'" + (work_ / "counts").string() + "'\n" +
      openViewer +
      "echo reopened $(count '^Relivo Viewer$') >>'" + (work_ / "counts").string() + "'\n"
      "eval $(xdotool getwindowgeometry --shell $ed); px=$((X + 8)); py=$((Y + 32))\n"
      "echo pane $px $py >>'" + (work_ / "counts").string() + "'\n" +
      tool("e") + drag(250, 60, 350, 60) + tool("g") + drag(250, 240, 350, 240) +
      tool("f") + "xdotool mousemove --sync $((px + 100)) $((py + 150)) click 1; sleep 1\n" +
      tool("h") + "dlg=$(window '^Tool parametring$'); echo tooldialog $(count '^Tool parametring$') >>'" +
      (work_ / "counts").string() + "'\n" + shot("tooldialog.png") +
      "xdotool windowfocus --sync $dlg key --clearmodifiers Escape; sleep 0.5\n" +
      tool("l") + shot("light.png") + tool("c") + shot("camera.png") + tool("a") +
      "xdotool mousemove --sync $((px + 200)) $((py + 100)); sleep 0.3\n" + tool("i") + shot("tools.png") +
      "xdotool windowfocus --sync $ed key --clearmodifiers alt+f; sleep 0.5; xdotool key q; sleep 1\n"
      "i=0; while [ \"$(count '^Relivo Viewer$')\" -ne 0 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n" +
      shot("back.png") +
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+s\n"
      "i=0; while [ ! -e '" + drawing.string() + ".bak' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  ASSERT_EQ(RunSession("'" + drawing.string() + "'", steps, "1366x768x24"), 0) << qv::e2e::Slurp(work_ / "program.log");
  std::error_code ec;
  fs::create_directories(QV_TEST_ARTEFACTS, ec);
  for (const char* name : {"relief-mode.png", "viewer.png", "tooldialog.png", "light.png", "camera.png", "tools.png",
                           "back.png"})
    fs::copy_file(shots / name, fs::path(QV_TEST_ARTEFACTS) / (std::string("reliefviewer-") + name),
                  fs::copy_options::overwrite_existing, ec);
  const std::string counts = qv::e2e::Slurp(work_ / "counts");
  EXPECT_NE(counts.find("closed 0"), std::string::npos) << counts;
  EXPECT_NE(counts.find("reopened 1"), std::string::npos) << "the viewer opens again once closed\n" << counts;
  EXPECT_NE(counts.find("tooldialog 1"), std::string::npos) << "Choose tool opens the tool dialog\n" << counts;
  // The light tool draws its red sphere over the relief, the camera tool its blue sight.
  int px = 0, py = 0;
  if (const size_t at = counts.find("pane "); at != std::string::npos) std::sscanf(counts.c_str() + at, "pane %d %d", &px, &py);
  const QRect pane(px, py, 400, 300);
  const QImage light(QString::fromStdString((shots / "light.png").string()));
  const QImage camera(QString::fromStdString((shots / "camera.png").string()));
  EXPECT_GT(CountNear(light, pane, qRgb(255, 0, 0)), 100) << "the light sphere";
  EXPECT_GT(CountNear(camera, pane, qRgb(0, 0, 255)), 50) << "the camera's sight";

  ASSERT_TRUE(fs::exists(drawing.string() + ".bak")) << "not saved";
  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 1);
  ASSERT_EQ(layer->GetChild(0)->GetChildCount(), 1);
  auto* relief = dynamic_cast<CVbitmap*>(layer->GetChild(0)->GetChild(0));
  ASSERT_NE(relief, nullptr);
  ASSERT_EQ(relief->GetNbX(), kNx);
  ASSERT_EQ(relief->GetNbY(), kNy);
  // Rows counted from the top of the picture: the engraving across row 60, the gouge across row
  // 240, both on the flat ground right of the pit; the pit filled.
  auto lowestInRows = [&](int top, int bottom) {
    float lowest = kGround;
    for (int y = top; y <= bottom; ++y)
      for (int i = 200; i < 400; ++i) lowest = std::min(lowest, relief->GetZ(i, kNy - 1 - y));
    return lowest;
  };
  EXPECT_LT(lowestInRows(40, 80), kGround - 1e-5f) << "engraved";
  EXPECT_LT(lowestInRows(220, 260), kGround - 1e-5f) << "gouged";
  EXPECT_GT(relief->GetZ(100, 150), kPitFloor + 1e-5f) << "the pit filled";
}

}  // namespace
