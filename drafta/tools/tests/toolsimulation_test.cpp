// The tool simulation (tool 600): the kept tool's wire picture stands at the pointer and follows
// it, drawn in exclusive-or over the picture; Escape, another tool or a second start of the
// command take it away without a trace; presses and F2 change nothing.
#include <QtGui/QImage>

#include <memory>
#include <numbers>

#include "bdotool.h"
#include "cam/camwndcommands.h"
#include "geomclasses/boite.h"
#include "objects/zone.h"
#include "toolfixture.h"
#include "toolra.h"
#include "ui/modaltest.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace {

class ToolSimulationTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    TOutil record;
    BdOInitToolDefault(&record);
    record.Type = 0;
    record.Diametre = 0.006;
    record.Angle = std::numbers::pi / 6;
    record.Troncature = 0;
    OutilRecalValUsinage(&record);
    saved = KeptToolSimulation();
    KeptToolSimulation().tool = BdOTool("Sim", &record);
    KeptToolSimulation().depth = 0.001;
    doc->SetMode(kModeObjects);
    UseTool(2);
  }
  void TearDown() override {
    KeptToolSimulation() = saved;
    ToolTest::TearDown();
  }
  // Pixels where the picture shown differs from the picture drawn: the exclusive-or marks.
  int MarkedPixels() {
    const QImage shown = Canvas().GetPicture();
    const QImage& drawn = Canvas().GetImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if ((shown.pixel(x, y) & 0xFFFFFF) != (drawn.pixel(x, y) & 0xFFFFFF)) ++n;
    return n;
  }
  // The picture's group and the middle of its box.
  CZone* Picture() {
    CElasticShape* band = Canvas().GetRubberBand();
    return band ? dynamic_cast<CZone*>(band->GetObject()) : nullptr;
  }
  CVect3D Centre(CZone* picture) {
    CCube3D box;
    picture->GetBox(box);
    return CVect3D((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2, box.GetMin().z);
  }
  ToolSimulationValues saved;
};

TEST_F(ToolSimulationTest, ThePictureStandsAtThePointerAndFollowsIt) {
  const int before = MarkedPixels();
  Move(0.05, 0.04, 0);
  doc->SetTemporaryTool(kSimulationTool);
  CZone* picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetChildCount(), 6);  // the circles, then five profiles
  EXPECT_NEAR(Centre(picture).x, 0.05, 1e-3);
  EXPECT_NEAR(Centre(picture).y, 0.04, 1e-3);
  EXPECT_GT(MarkedPixels(), before);
  Move(0.02, 0.03, 0);
  picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_NEAR(Centre(picture).x, 0.02, 1e-3);
  EXPECT_NEAR(Centre(picture).y, 0.03, 1e-3);
  // Presses, double clicks and F2 make nothing and leave the picture.
  const std::string drawing = DrawingBytes();
  Click(0.02, 0.03);
  DoubleClick(0.02, 0.03);
  {
    int opened = 0;
    qv::ui::NextModal answer([&](QWidget*) { ++opened; });
    F2();  // claimed: the position dialog does not open
    EXPECT_EQ(opened, 0);
  }
  EXPECT_EQ(DrawingBytes(), drawing);
  EXPECT_EQ(doc->GetTool(), kSimulationTool);
  EXPECT_NE(Picture(), nullptr);
  // Escape ends the temporary tool: the picture goes first, the previous tool comes back.
  Escape();
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(MarkedPixels(), before);
}

TEST_F(ToolSimulationTest, AnotherToolLeavesNoPicture) {
  const int before = MarkedPixels();
  for (const int next : {2, 50}) {
    SCOPED_TRACE(next);
    doc->SetTemporaryTool(kSimulationTool);
    Move(0.03, 0.03, 0);
    ASSERT_NE(Picture(), nullptr);
    UseTool(next);
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
    EXPECT_EQ(MarkedPixels(), before);
  }
}

// Before any tool was chosen the tool shows nothing.
TEST_F(ToolSimulationTest, NothingWithoutAChosenTool) {
  KeptToolSimulation().tool = BdOTool();
  doc->SetTemporaryTool(kSimulationTool);
  Move(0.03, 0.03, 0);
  EXPECT_EQ(Picture(), nullptr);
  Escape();
  EXPECT_EQ(doc->GetTool(), 2);
}

}  // namespace
