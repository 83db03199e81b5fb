// The real program, end to end: started under a virtual X server with a private copy of the
// installation tree and a drawing on its command line, driven with keys like a user (Ctrl+S,
// Ctrl+Q), photographed, and checked from outside: the exit status, the saved drawing read back,
// and what the program keeps between runs (window placement, bar arrangement, ZOV.DAT), which a
// second run reads and writes again. (A first plate from the program alone, machined, is
// newuser_e2e_test.cpp.)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include <QtGui/QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cam/tests/machining_testsupport.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/tests/e2etestsupport.h"
#include "shell/paramblock.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "ui/dc.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::AddGroupedRectangle;
using qv::e2e::Slurp;

// The driver: starts the program, waits for its main window, runs the keys of `keys` (one
// "key <combo>" or "wait-file <path>" or "shot <file>" or "geometry <file>" per line; with the
// mouse, "click <x> <y>" and "drag <x0> <y0> <x1> <y1>" in the main window, "click-palette <n>" on
// the n-th button of the floating palette; for other windows, "key-window <title> <combo>..." waits
// for a window whose title matches and gives it the keys, "keys <combo>..." types into whatever has
// the keyboard (an open menu), "wait-windows <n> <title>" waits until n such windows are shown,
// "wait-last <path> <line>" until the file has more than one line and ends with that line), then
// waits for the program to end and writes its exit status.
const char* kDriver = R"SH(#!/bin/sh
root="$1"; work="$2"; shift 2
export XDG_STATE_HOME="$work/state" HOME="$work/home" QT_QPA_PLATFORM=xcb
"$root/bin/Drafta" "$@" >"$work/program.log" 2>&1 &
pid=$!
win=$(timeout 120 xdotool search --sync --onlyvisible --name '^Quilvar' | head -n 1)
if [ -z "$win" ]; then echo "no window" >"$work/driver.log"; kill $pid; wait $pid; echo 99 >"$work/status"; exit 0; fi
# The window shows before its drawing is read: the steps wait for the drawing's name in its title.
if [ $# -gt 0 ]; then doc=$(basename "$1"); i=0
  while ! xdotool getwindowname "$win" 2>/dev/null | grep -qF -- "$doc" && [ $i -lt 600 ]; do
    sleep 0.1; i=$((i+1)); done
fi
while read -r verb arg; do
  case "$verb" in
    key) xdotool windowfocus --sync "$win" key --clearmodifiers "$arg" ;;
    keys) xdotool key --clearmodifiers $arg ;;
    key-window)
      set -- $arg; name="$1"; shift
      w=$(timeout 60 xdotool search --sync --onlyvisible --name "$name" | head -n 1)
      if [ -z "$w" ]; then
        echo "no window $name among:" >>"$work/driver.log"
        for v in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do xdotool getwindowname $v >>"$work/driver.log"; done
      else xdotool windowfocus --sync "$w" key --clearmodifiers "$@"; fi ;;
    wait-windows)
      set -- $arg
      i=0; while [ "$(xdotool search --onlyvisible --name "$2" 2>/dev/null | wc -l)" -ne "$1" ] && [ $i -lt 600 ]; do
        sleep 0.1; i=$((i+1)); done ;;
    wait-last)
      set -- $arg
      i=0; while ! { [ -e "$1" ] && [ "$(wc -l <"$1")" -gt 1 ] && [ "$(tail -n 1 "$1" | tr -d '\r')" = "$2" ]; } &&
                 [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done ;;
    wait-file) i=0; while [ ! -e "$arg" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done ;;
    shot) import -window root "$arg" ;;
    geometry) xdotool getwindowgeometry --shell "$win" >"$arg" ;;
    sleep) sleep "$arg" ;;
    click) xdotool mousemove --sync --window "$win" $arg click 1 ;;
    click-palette)
      # The one floating palette of the program, the shapes palette: waited for, then its button
      # number $arg clicked (28-pixel buttons, two per row, seven rows above a 5-pixel border).
      bar=""; i=0
      while [ -z "$bar" ] && [ $i -lt 300 ]; do
        for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
          [ "$w" = "$win" ] && continue
          eval "$(xdotool getwindowgeometry --shell "$w")"
          [ "$WIDTH" -lt 100 ] && [ "$HEIGHT" -gt 150 ] && bar=$w && h=$HEIGHT
        done
        [ -z "$bar" ] && sleep 0.1; i=$((i+1))
      done
      if [ -z "$bar" ]; then echo "no palette" >>"$work/driver.log"; else
        xdotool mousemove --sync --window "$bar" $((5 + 28 * (arg % 2) + 14)) \
          $((h - 21 - 28 * (6 - arg / 2))) click 1; fi ;;
    drag)
      set -- $arg
      xdotool mousemove --sync --window "$win" $1 $2 mousedown 1
      i=1; while [ $i -le 8 ]; do
        xdotool mousemove --sync --window "$win" $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); i=$((i+1))
      done
      xdotool mouseup 1 ;;
  esac
done <"$work/keys"
i=0; while kill -0 $pid 2>/dev/null && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done
if kill -0 $pid 2>/dev/null; then import -window root "$work/stuck.png"; kill $pid; fi
wait $pid; echo $? >"$work/status"
)SH";

class AppEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qve2e");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
    std::ofstream(work_ / "driver.sh") << kDriver;
    fs::permissions(work_ / "driver.sh", fs::perms::owner_all);
  }

  // Runs the program with the arguments and the driver's lines; its exit status.
  int Run(const std::string& keys, const std::string& args) {
    std::ofstream(work_ / "keys") << keys;
    fs::remove(work_ / "status");
    const std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' sh '" + (work_ / "driver.sh").string() +
                                "' '" + root_.string() + "' '" + work_.string() + "' " + args;
    std::system(command.c_str());
    const std::string status = Slurp(work_ / "status");
    return status.empty() ? -1 : std::stoi(status);
  }
  std::string Log() const { return Slurp(work_ / "program.log") + Slurp(work_ / "driver.log"); }

  // A new empty drawing saved at `drawing`, the program run on it with `steps`, then Ctrl+S and Ctrl+Q.
  void DrawAndSave(const fs::path& drawing, const std::string& steps) {
    {
      CDraftaDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
    }
    const std::string keys = steps + "key ctrl+s\nwait-file " + drawing.string() + ".bak\nkey ctrl+q\n";
    ASSERT_EQ(Run(keys, "'" + drawing.string() + "'"), 0) << Log();
    ASSERT_TRUE(fs::exists(drawing.string() + ".bak")) << Log();
  }
  // The saved drawing read into `back`: the contour of each object of its first layer, each object a
  // group holding one curve.
  void DrawnContours(const fs::path& drawing, CDraftaDoc& back, std::vector<CContour*>& contours) {
    ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
    auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < layer->GetChildCount(); ++i) {
      SCOPED_TRACE(i);
      CObDrafta* zone = layer->GetChild(i);
      ASSERT_TRUE(zone && zone->IsKindOf(RUNTIME_CLASS(CZone)));
      ASSERT_EQ(zone->GetChildCount(), 1);
      auto* curve = dynamic_cast<CCourbe*>(zone->GetChild(0));
      ASSERT_NE(curve, nullptr);
      ASSERT_NE(curve->GetContour(0), nullptr);
      contours.push_back(curve->GetContour(0));
    }
  }
};

// A screenshot is not blank: it holds a fair number of colours.
size_t ColourCount(const fs::path& png) {
  QImage image(QString::fromStdString(png.string()));
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width() && colours.size() < 1000; x += 4) colours.insert(image.pixel(x, y));
  return colours.size();
}

TEST_F(AppEndToEnd, OpensSavesQuitsAndKeepsItsSettingsForTheNextRun) {
  // The drawing: a second layer and a comment, saved through the document itself.
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.AddNewLayer(0, 0);
    std::snprintf(doc.GetHeader()->comments, sizeof doc.GetHeader()->comments, "%s", "engraved by the test");
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  const std::string before = Slurp(drawing);

  const std::string keys = "key ctrl+s\nwait-file " + (work_ / "docs" / "plate.kxd.bak").string() + "\nshot " +
                           (work_ / "shot.png").string() + "\nkey ctrl+q\n";
  ASSERT_EQ(Run(keys, "'" + drawing.string() + "'"), 0) << Log();

  // Saved: the previous file became the backup, and the new file reads back as the same drawing.
  ASSERT_TRUE(fs::exists(drawing.string() + ".bak")) << Log();
  EXPECT_EQ(Slurp(drawing.string() + ".bak"), before);
  {
    CDraftaDoc back;
    ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
    EXPECT_STREQ(back.GetHeader()->comments, "engraved by the test");
    ASSERT_EQ(back.GetTravail()->GetChildCount(), 2);
    auto* second = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second->GetName(), CString("Layer 2"));
  }
  EXPECT_GT(ColourCount(work_ / "shot.png"), 8u) << "the screenshot is blank";

  // What the program keeps: the parameter block, the placement, the bar arrangement.
  const fs::path zov = root_ / "CONFIG" / "ZOV.DAT";
  ASSERT_EQ(fs::exists(zov) ? fs::file_size(zov) : 0, 68528u);
  const std::string ini = (root_ / "CONFIG" / "DRAFTA.INI").string();
  const std::string palette = (root_ / "CONFIG" / "PALETTE.INI").string();
  EXPECT_FALSE(qv::ProfileGetString(ini.c_str(), "POSMAINFRM", "WindowPos", "").empty());
  const int bars = qv::ProfileGetInt(palette.c_str(), "PaletteBarQuilvar0-Summary", "Bars", -1);
  ASSERT_GT(bars, 0);

  // Before the second run: a placement of our own, a bar the frame does not have, and a value in
  // the parameter block. The second run shows the window there, drops the stray bar and keeps
  // the value.
  qv::ProfileWriteString(ini.c_str(), "POSMAINFRM", "WindowPos", "0,1,-1,-1,-1,-1,40,30,680,510");
  const std::string stray = "PaletteBarQuilvar0-Bar" + std::to_string(bars);
  qv::ProfileWriteInt(palette.c_str(), stray.c_str(), "BarID", 12345);
  qv::ProfileWriteInt(palette.c_str(), "PaletteBarQuilvar0-Summary", "Bars", bars + 1);
  {
    ParameterBlock block;
    block.SetDefaults();
    ASSERT_TRUE(ReadParameterBlock(zov.c_str(), block));
    block.SetDouble(408, 2.5);
    ASSERT_TRUE(WriteParameterBlock(zov.c_str(), block));
  }
  // Started without a document: the start-up window waits for a key first.
  const std::string keys2 = "key Escape\ngeometry " + (work_ / "geometry").string() + "\nkey ctrl+q\n";
  ASSERT_EQ(Run(keys2, ""), 0) << Log();
  const std::string geometry = Slurp(work_ / "geometry");
  EXPECT_NE(geometry.find("WIDTH=640"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=480"), std::string::npos) << geometry;
  EXPECT_EQ(qv::ProfileGetInt(palette.c_str(), "PaletteBarQuilvar0-Summary", "Bars", -1), bars);
  EXPECT_EQ(qv::ProfileGetInt(palette.c_str(), stray.c_str(), "BarID", -1), -1);
  {
    ParameterBlock block;
    block.SetDefaults();
    ASSERT_TRUE(ReadParameterBlock(zov.c_str(), block));
    EXPECT_EQ(block.GetDouble(408), 2.5);
  }
}

// The opened drawing is shown: a magenta rectangle of the drawing appears on the screen as a
// rectangle of magenta pixels with the drawing's proportions (the view is the plan view, zoomed
// on the whole drawing).
TEST_F(AppEndToEnd, ShowsTheOpenedDrawing) {
  const fs::path drawing = work_ / "docs" / "frame.kxd";
  const double x0 = 0.02, y0 = 0.03, x1 = 0.12, y1 = 0.18;  // 100 by 150 mm
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto* layer = dynamic_cast<CCalque*>(doc.GetTravail()->GetChild(0));
    ASSERT_NE(layer, nullptr);
    AddGroupedRectangle(layer, x0, y0, x1, y1)->SetColor(RGB(255, 0, 255));
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  // Curves in their own colours, not in the colours of their directions.
  qv::ProfileWriteInt((root_ / "CONFIG" / "DRAFTA.INI").string().c_str(), "PREFERENCEVIEW", "VisuSens", 0);
  const fs::path shot = work_ / "view.png";
  const std::string keys = "sleep 3\nshot " + shot.string() + "\nkey ctrl+q\n";
  ASSERT_EQ(Run(keys, "'" + drawing.string() + "'"), 0) << Log();
  QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  int count = 0, left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(count, 200) << "the drawing is not on the screen; " << Log();
  const double w = right - left, h = bottom - top;
  EXPECT_GT(w, 100);
  EXPECT_NEAR(h / w, (y1 - y0) / (x1 - x0), 0.05);
  // An outline, not a filled area: about the perimeter's pixels.
  EXPECT_LT(count, 4 * (w + h));
}

// Drawing with the mouse: the rectangle tool chosen on the shapes palette, two rectangles dragged
// on the canvas, the drawing saved with Ctrl+S. The saved file holds two rectangles whose sides
// keep the proportions of the drags (the view's scale is the program's own, so only ratios are
// checked).
TEST_F(AppEndToEnd, RectanglesDrawnWithTheMouseAreSaved) {
  const fs::path drawing = work_ / "docs" / "drawn.kxd";
  // The drags, in pixels of the main window, inside the material and away from its edges.
  const int a[4] = {400, 300, 560, 400};  // 160 by 100
  const int b[4] = {330, 440, 410, 590};  // 80 by 150
  auto drag = [](const int* d) {
    return "drag " + std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]) + " " +
           std::to_string(d[3]) + "\n";
  };
  // The third button of the main tool palette (docked at the left, two buttons per row: the first
  // of its second row) shows the shapes palette, whose second button is the rectangle.
  DrawAndSave(drawing, "click 19 148\nclick-palette 1\n" + drag(a) + drag(b) + "shot " +
                           (work_ / "drawn.png").string() + "\n");
  if (HasFatalFailure()) return;
  CDraftaDoc back;
  std::vector<CContour*> contours;
  DrawnContours(drawing, back, contours);
  ASSERT_EQ(contours.size(), 2u) << Log();
  struct Size {
    double w, h;
  } sizes[2];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CContour* contour = contours[size_t(i)];
    EXPECT_TRUE(contour->IsClosed());
    ASSERT_EQ(contour->GetNbSegments(), 4);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int k = 0; k <= 4 * 8; ++k) {
      CVect4D p;
      contour->GetPointAt(k / 8.0, p);
      x0 = std::min(x0, p.x / p.w), x1 = std::max(x1, p.x / p.w);
      y0 = std::min(y0, p.y / p.w), y1 = std::max(y1, p.y / p.w);
    }
    sizes[i] = {x1 - x0, y1 - y0};
    ASSERT_GT(sizes[i].h, 0);
  }
  EXPECT_NEAR(sizes[0].w / sizes[0].h, 160.0 / 100, 0.05);
  EXPECT_NEAR(sizes[1].w / sizes[1].h, 80.0 / 150, 0.03);
  EXPECT_NEAR(sizes[0].w / sizes[1].w, 2.0, 0.06);
  EXPECT_NEAR(sizes[0].h / sizes[1].h, 100.0 / 150, 0.03);
}

// A new user picks Object > Polygon..., types the number of sides into the dialog and draws the
// polygon with the mouse: the saved drawing holds it with as many sides.
TEST_F(AppEndToEnd, APolygonOfTheSidesTypedInItsDialogIsDrawn) {
  const fs::path drawing = work_ / "docs" / "polygon.kxd";
  // The menu bar's "Object", then its "Polygon..." (the main window fills the screen from its corner).
  DrawAndSave(drawing, "click 161 8\nsleep 1\nclick 195 251\nkey-window ^Draw.polygon ctrl+a 7 Return\n"
                       "sleep 1\ndrag 500 400 600 480\nshot " + (work_ / "polygon.png").string() + "\n");
  if (HasFatalFailure()) return;
  CDraftaDoc back;
  std::vector<CContour*> contours;
  DrawnContours(drawing, back, contours);
  ASSERT_EQ(contours.size(), 1u) << Log();
  EXPECT_TRUE(contours[0]->IsClosed());
  EXPECT_EQ(contours[0]->GetNbSegments(), 7);
}

}  // namespace

namespace {

// A crash loses nothing: a rectangle drawn with the mouse, then, half a minute after the drawing
// was opened (sooner, a crash saves nothing), an invalid memory access (the test-only key of
// QV_TEST_FAULT). The program ends with that fault, and the next start offers the drawing it
// saved as it failed; restored and saved under a name, it holds the rectangle.
TEST_F(AppEndToEnd, AFaultLeavesTheDrawingForTheNextStart) {
  const fs::path drawing = work_ / "docs" / "crashed.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  setenv("QV_TEST_FAULT", "SEGV", 1);
  const std::string keys = "click 19 148\nclick-palette 1\ndrag 400 300 560 400\nsleep 32\nkey ctrl+shift+F12\n";
  const int status = Run(keys, "'" + drawing.string() + "'");
  unsetenv("QV_TEST_FAULT");
  EXPECT_EQ(status, 128 + SIGSEGV) << Log();
  EXPECT_NE(Slurp(work_ / "program.log").find("Can't resolve internal conflict !"), std::string::npos) << Log();
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(work_ / "state" / "quilvar")) {
    const std::string name = entry.path().filename().string();
    copies += name.rfind("ERROR.", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".TMP") == 0;
  }
  ASSERT_EQ(copies, 1) << Log();

  // The next start asks whether to restore it (Return: yes), then the drawing is saved as
  // `restored` and the program ends.
  const fs::path restored = work_ / "docs" / "restored.kxd";
  const std::string steps =
      "xdotool windowfocus --sync $win key --clearmodifiers Return\n"
      "win=$(window '^Quilvar -')\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+s; w=$(window '^Save As$'); sleep 1\n"
      "xdotool type '" + restored.string() + "'; xdotool key Return\n"
      "i=0; while [ ! -e '" + restored.string() + "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 1\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  EXPECT_EQ(RunSession("", steps, "1280x1024x24", "^Quilvar$"), 0) << Slurp(work_ / "program.log");
  ASSERT_TRUE(fs::exists(restored)) << Slurp(work_ / "program.log");
  CDraftaDoc back;
  std::vector<CContour*> contours;
  DrawnContours(restored, back, contours);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_TRUE(contours[0]->IsClosed());
  EXPECT_EQ(contours[0]->GetNbSegments(), 4);
}

}  // namespace
