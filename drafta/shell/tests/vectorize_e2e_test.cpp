// The real program, end to end, on a drawing that holds a picture: the user selects the picture
// with the mouse, runs "Vectorize" from the Tools menu and saves; the saved drawing read back holds
// the picture's outline as curves.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

class VectorizeEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvvec");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
  }
};

// The drawing: a picture of a disc (35 of its 100 pixels across) stretched over the material's
// working box. In the program the user drags a selection frame round it, picks Tools > Vectorize
// and saves: the drawing read back holds, beside the picture, a new group with one closed curve
// round the disc, as wide and as high as the disc within a pixel.
TEST_F(VectorizeEndToEnd, ASelectedPictureIsVectorizedFromTheMenuAndSaved) {
  const fs::path drawing = work_ / "docs" / "picture.kxd";
  CCube3D box;
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.GetTravail()->GetSupport()->GetWorkBox(box);
    QImage image(100, 100, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) image.setPixel(x, y, std::hypot(x + 0.5 - 50, y + 0.5 - 50) <= 35 ? 1 : 0);
    auto* picture = new CImage;
    picture->SetBitmap(image, box.GetMin().x, box.GetMax().y, box.GetMax().x, box.GetMin().y, 0.0);
    auto* group = new CZone;
    group->AddChild(picture);
    group->RefreshBox();
    doc.GetTravail()->GetChild(0)->AddChild(group);
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  // In pixels of the main window (1280 x 1024, the material drawn from about (395, 143) to
  // (965, 950)): the frame is dragged from above the material's top left corner to below its
  // bottom right one; the Tools menu is on the menu bar, "Vectorize" its fifth item.
  const std::string steps =
      "sleep 1\n"
      "xdotool mousemove --sync --window $win 370 120 mousedown 1\n"
      "for i in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync --window $win $((370 + 620 * i / 8)) "
      "$((120 + 860 * i / 8)); done\n"
      "xdotool mouseup 1\nsleep 1\n"
      "xdotool mousemove --sync --window $win 505 8 click 1\nsleep 1\n"
      "xdotool mousemove --sync --window $win 541 121 click 1\nsleep 1\n"
      "import -window root '" +
      (work_ / "vectorized.png").string() +
      "'\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+s\n"
      "i=0; while [ ! -e '" +
      drawing.string() +
      ".bak' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  ASSERT_EQ(RunSession("'" + drawing.string() + "'", steps), 0) << qv::e2e::Slurp(work_ / "program.log");
  ASSERT_TRUE(fs::exists(drawing.string() + ".bak")) << "not saved";

  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 2) << "the picture's group and the traced one";
  CObDrafta* traced = layer->GetChild(1);
  ASSERT_EQ(traced->GetChildCount(), 1);
  auto* curve = dynamic_cast<CCourbe*>(traced->GetChild(0));
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetChildCount(), 1);
  CContour* outline = curve->GetContour(0);
  EXPECT_TRUE(outline->IsClosed());
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int k = 0; k <= outline->GetNbSegments() * 16; ++k) {
    CVect4D p;
    outline->GetPointAt(k / 16.0, p);
    x0 = std::min(x0, p.x / p.w), x1 = std::max(x1, p.x / p.w);
    y0 = std::min(y0, p.y / p.w), y1 = std::max(y1, p.y / p.w);
  }
  const double pixelX = (box.GetMax().x - box.GetMin().x) / 100, pixelY = (box.GetMax().y - box.GetMin().y) / 100;
  // Each side of the traced disc within a pixel of the true one (70 pixels across, centred).
  const double cx = (box.GetMin().x + box.GetMax().x) / 2, cy = (box.GetMin().y + box.GetMax().y) / 2;
  EXPECT_NEAR(x0, cx - 35 * pixelX, pixelX);
  EXPECT_NEAR(x1, cx + 35 * pixelX, pixelX);
  EXPECT_NEAR(y0, cy - 35 * pixelY, pixelY);
  EXPECT_NEAR(y1, cy + 35 * pixelY, pixelY);
}

}  // namespace
