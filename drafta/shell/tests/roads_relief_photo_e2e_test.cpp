// A relief made from a photo, the way a new user takes it: a JPEG imported through File > Import,
// selected with Ctrl+L, Surfaces > Relief from image (which says what it made), then Surfaces >
// Relief > Relivo tools and its grey-levels-to-heights curve; the relief shown shaded; CAM module >
// Relivo with the shipped ball-nose mill on a drawing never saved (the program offers Save As and
// goes on); File > Machining... to a file that LinuxCNC's rs274 reads. The cut stays in the relief's
// box and its depths follow the photo's grey levels.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "drivers/iso/tests/rs274run.h"
#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;

class RoadReliefFromPhoto : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvroadrelief"); }
};

// The photo: 300 x 300 pixels at 150 dots an inch (50.8 mm a side), a grey ramp from dark at the
// left to light at the right, a black disc in the middle.
constexpr int kSide = 300;
int PhotoGrey(int x, int y) {
  if (std::hypot(x - 150.0, y - 150.0) < 45.0) return 0;
  return 40 + x * 200 / (kSide - 1);
}

// The share of a picture's pixels in `box` whose grey is not one of the two commonest: a flat square
// on the plate has two greys, a shaded relief many.
double ShadedShare(const QImage& image, const QRect& box) {
  std::map<int, int> count;
  int all = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) ++count[qGray(image.pixel(x, y))], ++all;
  std::vector<int> counts;
  for (const auto& [grey, n] : count) counts.push_back(n);
  std::sort(counts.rbegin(), counts.rend());
  const int common = counts.size() > 1 ? counts[0] + counts[1] : all;
  return all ? double(all - common) / all : 0.0;
}

TEST_F(RoadReliefFromPhoto, APhotoBecomesAShadedReliefThatABallNoseMillCutsByItsGreyLevels) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  const fs::path output = work_ / "docs" / "photo-relief.iso";
  const fs::path drawing = work_ / "docs" / "photo-relief.kxd";
  const fs::path photo = work_ / "docs" / "photo.jpg";
  {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) image.setPixel(x, y, qRgb(PhotoGrey(x, y), PhotoGrey(x, y), PhotoGrey(x, y)));
    ASSERT_TRUE(image.save(QString::fromStdString(photo.string()), "JPG", 95));
  }
  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(Import(photo)) << "no import";
  Sleep(800);
  EXPECT_EQ(AnswerMessage(), "");
  ActivateMain();
  // The picture lies on a layer of its own: its tab (the last) brings it into view.
  {
    const Probe p = Ask();
    const ProbeItem* last = nullptr;
    for (const ProbeItem& i : p.items)
      if (i.window == MainWindow(p)->window && i.text.rfind("Layer ", 0) == 0 && (!last || i.x > last->x)) last = &i;
    ASSERT_NE(last, nullptr) << "no layer tabs";
    Click(*last);
    Sleep(500);
  }
  Key("ctrl+l");
  Sleep(500);
  Shot("imported.png");
  EXPECT_NE(StatusMessage().find("Bitmap"), std::string::npos) << StatusMessage();

  // The CAM windows on a drawing of only the picture: Relivo cannot be made, and says what it needs,
  // in the status bar under the pointer and on a double click.
  ASSERT_TRUE(KindFromCamWindows("Relivo", false));
  {
    std::string said;
    for (int i = 0; i < 20 && said.empty(); ++i) {
      Sleep(200);
      said = AnswerMessage();
    }
    EXPECT_NE(said.find("Relivo needs a relief"), std::string::npos) << said;
    EXPECT_NE(said.find("Relivo tools"), std::string::npos) << said;
    const Probe p = Ask();
    const ProbeItem* t = p.WindowTitled("Create toolpath");
    const ProbeItem* relivo = nullptr;
    for (const ProbeItem& i : p.items)
      if (t && i.window == t->window && i.text == "Relivo") relivo = &i;
    ASSERT_NE(relivo, nullptr);
    X(MoveTo(relivo->Cx() + 5, relivo->Cy()));
    Sleep(600);
    EXPECT_NE(StatusMessage().find("needs a relief"), std::string::npos) << StatusMessage();
  }
  LeaveCamWindows();
  ActivateMain();
  // Back to the drawing with the selection tool, the picture selected again.
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(300);
  Key("ctrl+l");
  Sleep(500);

  // Relief from image: the black disc, 10 mm into the plate; the program says so.
  ASSERT_TRUE(MenuCommand({"Surfaces", "Relief from image"}));
  Sleep(1500);
  Shot("relief-from-image.png");
  const std::string made = AnswerMessage();
  EXPECT_NE(made.find("relief"), std::string::npos) << "Relief from image said: " << made;
  EXPECT_NE(made.find("black"), std::string::npos) << "Relief from image said: " << made;
  // Put back: the relief of the grey levels is the one wanted.
  ActivateMain();
  Key("ctrl+z");
  Sleep(500);
  Key("ctrl+l");
  Sleep(500);

  // Relivo tools on the picture: the grey levels to heights, by the dialog's curve.
  ASSERT_TRUE(MenuCommand({"Surfaces", "Relief", "Relivo tools"}));
  {
    const Probe p = WaitWindow("Relief from grey levels");
    ASSERT_TRUE(p.answered) << "no grey levels dialog";
    Shot("grey-levels-dialog.png");
    ASSERT_TRUE(ClickButton("Relief from grey levels", "OK"));
    ASSERT_TRUE(WaitGone("Relief from grey levels", 30000));
  }
  Sleep(2500);
  EXPECT_EQ(AnswerMessage(), "");
  // The relief shown shaded: the plate holds many greys where a flat square has two.
  {
    const QRect plate = PlateOnScreen();
    ASSERT_GT(plate.width(), 100) << "the plate is not on the screen";
    Shot("relief-shaded.png");
    QImage shot(QString::fromStdString((work_ / "relief-shaded.png").string()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(ShadedShare(shot, plate.adjusted(4, 4, -4, -4)), 0.05) << "the relief is shown flat";
  }

  // CAM module > Relivo on the drawing never saved: the program asks for it to be saved, OK opens
  // Save As, and once saved the Relivo sheet opens; the shipped ball-nose mill, OK.
  ASSERT_TRUE(KindFromCamWindows("Relivo", false));
  {
    Probe p = WaitWindow("Quilvar", 20000);
    std::string asked;
    for (int i = 0; i < 50 && asked.empty(); ++i) {
      Sleep(200);
      asked = AnswerMessage("OK");
    }
    EXPECT_NE(asked.find("Please save your document"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Save As"), std::string::npos) << asked;
    p = WaitWindow("Save As");
    ASSERT_TRUE(p.answered) << "no Save As";
    Sleep(400);
    Key("ctrl+a");
    Type(drawing.string());
    Key("Return");
    for (int k = 0; k < 100 && !fs::exists(drawing); ++k) Sleep(100);
    ASSERT_TRUE(fs::exists(drawing)) << "not saved";
  }
  ASSERT_TRUE(WaitWindow("Relivo").answered) << "no Relivo sheet once saved";
  ASSERT_TRUE(ChooseTool("Relivo", "Ball-nose mill 1 mm")) << "the ball-nose mill is refused";
  Shot("relivo-sheet.png");
  ASSERT_TRUE(ComputeFromSheet("Relivo", 120000));
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  RunToPort(output, "photo-relief-machining.png");
  KeepShot("relief-from-image.png", "roads-relief-from-image.png");
  KeepShot("grey-levels-dialog.png", "roads-grey-levels-dialog.png");
  KeepShot("relief-shaded.png", "roads-relief-shaded.png");
  KeepShot("relivo-sheet.png", "roads-relivo-sheet.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  const qv::e2e::Machined m = qv::e2e::Machine(work_, output);
  EXPECT_EQ(m.run.status, 0) << m.run.errors;
  EXPECT_TRUE(m.run.errors.empty()) << m.run.errors;
  ASSERT_GT(m.cuts.size(), 100u);
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const rs274::Move& c : m.cuts)
    for (const double* p : {c.from, c.to})
      x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
  const double side = kSide * 25.4 / 150.0;
  EXPECT_LE(x1 - x0, side + 0.1) << "the cut leaves the relief";
  EXPECT_LE(y1 - y0, side + 0.1) << "the cut leaves the relief";
  EXPECT_GE(x1 - x0, side * 0.8) << "the cut does not cover the relief";
  EXPECT_GE(y1 - y0, side * 0.8) << "the cut does not cover the relief";
  EXPECT_GT(m.depths.size(), 20u) << "the cut does not follow the relief";
  // Dark is deep, light high: the cut's mean depth on the light right of the ramp lies above the
  // one on its dark left, and the black disc is the deepest place.
  double left = 0, right = 0, disc = 0;
  int nl = 0, nr = 0, nd = 0;
  for (const rs274::Move& c : m.cuts) {
    const double u = (c.to[0] - x0) / (x1 - x0), v = (c.to[1] - y0) / (y1 - y0);
    if (std::hypot(u - 0.5, v - 0.5) < 0.1) disc += c.to[2], ++nd;
    else if (std::hypot(u - 0.5, v - 0.5) > 0.2 && u < 0.15) left += c.to[2], ++nl;
    else if (std::hypot(u - 0.5, v - 0.5) > 0.2 && u > 0.85) right += c.to[2], ++nr;
  }
  ASSERT_GT(nl, 0);
  ASSERT_GT(nr, 0);
  ASSERT_GT(nd, 0);
  EXPECT_GT(right / nr, left / nl + 0.5) << "the cut does not follow the grey levels";
  EXPECT_LT(disc / nd, left / nl) << "the black disc is not the deepest";
}

}  // namespace
