// The real program, end to end, with the bitmap editor: on a drawing that holds a grey picture the
// user frames the picture with the mouse, clicks the bitmap editor's button of the tool palette,
// draws a pencil stroke in the editor, leaves it with File > Quit from the keyboard and saves. The
// saved drawing read back holds the painted picture in place of the old one. Screenshots are kept
// in the build folder.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

class BitmapEditorEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvbmped");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
  }
};

// The picture: 100 x 100 pixels of grey 128 in true colour over the material's working box. On a
// 1366 x 768 screen the material is drawn from about (520, 132) to (924, 704); the bitmap editor is
// the palette's button at (18, 429). The editor opens at the screen's top left with the picture
// fitted in its first pane and its pencil at (1149, 95); slot 0 of its colours is black.
TEST_F(BitmapEditorEndToEnd, APictureIsPaintedInTheEditorAndTheDrawingSaved) {
  const fs::path drawing = work_ / "docs" / "picture.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CCube3D box;
    doc.GetTravail()->GetSupport()->GetWorkBox(box);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    auto* picture = new CImage;
    picture->SetBitmap(image, box.GetMin().x, box.GetMax().y, box.GetMax().x, box.GetMin().y, 0.0);
    auto* group = new CZone;
    group->AddChild(picture);
    group->RefreshBox();
    doc.GetTravail()->GetChild(0)->AddChild(group);
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  const fs::path shots = work_ / "shots";
  fs::create_directories(shots);
  const std::string steps =
      "sleep 1\n"
      "xdotool mousemove --sync 500 115 mousedown 1\n"
      "for i in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync $((500 + 445 * i / 8)) $((115 + 605 * i / 8)); done\n"
      "xdotool mouseup 1; sleep 1\n"
      "xdotool mousemove --sync 18 429 click 1\n"
      "ed=$(window '^Bitmap Editor$'); sleep 1\n"
      "import -window root '" + (shots / "opened.png").string() + "'\n"
      "xdotool mousemove --sync 1149 95 click 1; sleep 0.3\n"
      "xdotool mousemove --sync 450 330 mousedown 1\n"
      "for i in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync $((450 + 270 * i / 8)) 330; done\n"
      "xdotool mouseup 1; sleep 0.5\n"
      "import -window root '" + (shots / "painted.png").string() + "'\n"
      "xdotool windowfocus --sync $ed key --clearmodifiers alt+f; sleep 0.5; xdotool key q; sleep 1\n"
      "i=0; while [ \"$(count '^Bitmap Editor$')\" -ne 0 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "import -window root '" + (shots / "back.png").string() + "'\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+s\n"
      "i=0; while [ ! -e '" + drawing.string() + ".bak' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  ASSERT_EQ(RunSession("'" + drawing.string() + "'", steps, "1366x768x24"), 0) << qv::e2e::Slurp(work_ / "program.log");
  ASSERT_TRUE(fs::exists(drawing.string() + ".bak")) << "not saved";
  // The screenshots are the run's artefacts, kept whatever its outcome.
  std::error_code ec;
  fs::create_directories(QV_TEST_ARTEFACTS, ec);
  for (const char* shot : {"opened.png", "painted.png", "back.png"})
    fs::copy_file(shots / shot, fs::path(QV_TEST_ARTEFACTS) / (std::string("bitmapeditor-") + shot),
                  fs::copy_options::overwrite_existing, ec);

  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 1);
  ASSERT_EQ(layer->GetChild(0)->GetChildCount(), 1);
  auto* picture = dynamic_cast<CImage*>(layer->GetChild(0)->GetChild(0));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetPixelWidth(), 100);
  ASSERT_EQ(picture->GetPixelHeight(), 100);
  // A black stroke across the middle rows, the rest of the picture as it was.
  int black = 0, grey = 0, lowest = 100, highest = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const unsigned colour = picture->GetPaletteColor(picture->GetPixel(x, y)) & 0xFFFFFFu;
      if (colour == 0) {
        ++black;
        lowest = std::min(lowest, y), highest = std::max(highest, y);
      }
      grey += colour == 0x808080u;
    }
  EXPECT_GE(black, 30) << "the stroke is in the saved picture";
  EXPECT_EQ(black + grey, 100 * 100);
  EXPECT_GE(lowest, 40);
  EXPECT_LE(highest, 60);
}

}  // namespace
