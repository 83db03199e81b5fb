// The HPGL entry of "Import..." with the plug-in installed.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"

namespace {
class HpglInstalledTest : public InstalledImportTest {
 protected:
  // The base fixture is set up before the plug-in is installed into it.
  void SetUp() override {
    InstalledImportTest::SetUp();
    Install("Hpglin.so");
  }
};
}  // namespace

TEST_F(HpglInstalledTest, PlotBecomesOneSelectedGroupInOneStep) {
  // The last pair returns to the first point, so the contour is expected closed. The side is 400 *
  // 0.025 = 10 mm, or 0.01 m in the drawing.
  ImportText(7, "plot.plt", "IN;PU0,0;PD400,0,400,400,0,400,0,0;PU;");
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(group->GetChildCount(), 1);
  auto* curve = dynamic_cast<CCourbe*>(group->GetChild(0));
  ASSERT_NE(curve, nullptr);
  ASSERT_NE(curve->GetContour(0), nullptr);
  EXPECT_TRUE(curve->GetContour(0)->IsClosed());
  CCube3D box;
  group->GetBox(box);
  EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 0.01, 1e-12);  // 400 units of 0.025 mm
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
  EXPECT_EQ(doc->GetSelection()->OldestFirst(), std::vector<CObDrafta*>{group});
}

TEST_F(HpglInstalledTest, FailedPlotShowsItsBoxAndChangesNothing) {
  const Bytes before = Snapshot();
  // The second command has already drawn a line when the third fails at 4000050 * 0.025 =
  // 100001.25 mm, so the test also covers discarding a partly built curve. The text is 23 bytes
  // long and read in one block, hence "car 23".
  ImportText(7, "plot.plt", "PD;PA100,0;PA4000050,0;");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Lign 3 (car 23) Lect[PA] Importation error : 46"});
  // Comparing snapshots shows that the document is unchanged, not merely without an undo step.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
  // The next import through the same plug-in starts afresh.
  ImportText(7, "plot.plt", "PD;PA100,0;");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(layer->GetChildCount(), 1);
}
