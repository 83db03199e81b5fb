// Relief sections and grey-level texture on worked grids: a section raised out of a square and
// dug into the relief when Z max lies below Z min, the rails variant that needs three objects,
// and the grey levels of an image laid through a profile curve or through the Tonavel dialog.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cmath>

#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefsection.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "relief/dialogs/sectionpresetdlg.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"

namespace {

constexpr float kSectionEmpty = CVbitmap::kEmpty;

class ReliefSectionTest : public ReliefCommandTest {
 protected:
  CZone* relief = nullptr;
  // 21 x 21 nodes half a millimetre apart, flat at 1 mm.
  void SetUp() override {
    ReliefCommandTest::SetUp();
    relief = AddRelief(21, 21, 0, 0, 0.01, 0.01, [](int, int) { return 0.001f; });
    EditRelief(relief);
  }
};

// A square 7.2 mm wide: its middle lies 3.6 mm from its edge, beyond the 1 mm width of the
// profile, so it stands at Z max; outside the square the relief keeps its height.
TEST_F(ReliefSectionTest, ASectionRisesOutOfTheShapeOrDigsWhenZMaxIsBelowZMin) {
  CZone* square = AddCurve({{0.0014, 0.0014, 0}, {0.0086, 0.0014, 0}, {0.0086, 0.0086, 0}, {0.0014, 0.0086, 0}}, true);
  const struct {
    double zMin, zMax;
  } cases[] = {{0.0, 0.002}, {0.0, -0.002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zMax);
    Pick({square});
    qv::ui::NextModal answer([&](QWidget* w) {
      if (!w) return;
      dialogdriving::TypeMetres(w, CSectionPresetDlg::IDC_WIDTH, 0.001);
      dialogdriving::Leave(w, CSectionPresetDlg::IDC_WIDTH);
      dialogdriving::TypeMetres(w, CSectionPresetDlg::IDC_Z_MIN, c.zMin);
      dialogdriving::Leave(w, CSectionPresetDlg::IDC_Z_MIN);
      dialogdriving::TypeMetres(w, CSectionPresetDlg::IDC_Z_MAX, c.zMax);
      dialogdriving::Leave(w, CSectionPresetDlg::IDC_Z_MAX);
      dialogdriving::Click(w, CSectionPresetDlg::IDC_MODE_REPLACE);
      dialogdriving::Click(w, 1);
    });
    Run(33068);
    EXPECT_EQ(UndoText(), ": New profile");
    EXPECT_NEAR(Edited()->GetZ(10, 10), c.zMax, 1e-7);
    EXPECT_EQ(Edited()->GetZ(0, 0), 0.001f);
    EXPECT_EQ(Edited()->GetZ(20, 10), 0.001f);
    // 0.6 mm inside the edge the profile is on its way from Z min to Z max.
    const float mid = Edited()->GetZ(4, 10);
    EXPECT_GT(std::fabs(mid), 1e-6);
    EXPECT_LT(std::fabs(mid), std::fabs(c.zMax) - 1e-6);
    EXPECT_GT(mid * c.zMax, 0);
    Undo();
    EXPECT_EQ(Edited()->GetZ(10, 10), 0.001f);
  }
}

TEST_F(ReliefSectionTest, TheRailsVariantNeedsThreeObjects) {
  CZone* a = AddCurve({{0.001, 0.001, 0}, {0.009, 0.001, 0}});
  CZone* b = AddCurve({{0.001, 0.009, 0.002}, {0.009, 0.009, 0.002}});
  const Bytes drawing = Snapshot();
  Pick({a, b});
  HoldKeys(kKeyControl);
  qv::ui::NextModal answer([](QWidget* w) {
    if (w) dialogdriving::Click(w, 1);
  });
  Run(33068);
  EXPECT_EQ(Snapshot(), drawing);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// A closed rectangle whose edges rise from 0 at y = 1 mm to 4 mm at y = 9 mm: the surface
// through it is about the plane of its edges, z = (y - 1 mm) / 2 (the nodes of the mask just
// outside the drawn edges bend it a little), and Escape drops it.
TEST_F(ReliefSectionTest, ASectionThroughThreeDimensionalCurves) {
  CZone* frame = AddCurve({{0.001, 0.001, 0}, {0.009, 0.001, 0}, {0.009, 0.009, 0.004}, {0.001, 0.009, 0.004}}, true);
  const Bytes drawing = Snapshot();
  HoldKeys(kKeyShift);
  Pick({frame});
  qv::ui::NextModal cancelled([](QWidget* w) {
    if (w) dialogdriving::Click(w, 1);
  });
  PressEscapeInProgress();
  Run(33068);
  EXPECT_EQ(Snapshot(), drawing);
  Pick({frame});
  qv::ui::NextModal answer([](QWidget* w) {
    if (w) dialogdriving::Click(w, 1);  // "Replace"
  });
  Run(33068);
  EXPECT_EQ(UndoText(), ": New profile");
  for (int j = 4; j <= 16; j += 3)
    for (int i = 4; i <= 16; i += 4) EXPECT_NEAR(Edited()->GetZ(i, j), (j * 0.0005 - 0.001) / 2, 5e-5) << i << "," << j;
  EXPECT_EQ(Edited()->GetZ(0, 0), 0.001f);
}

// Levels 0, 85, 170, 255 along x through a straight profile give heights of level / 255 (the
// table's 255 steps); the nodes off the image keep the relief's height under Replace.
TEST_F(ReliefSectionTest, GreyLevelsThroughAProfileCurve) {
  CZone* image = AddImage(4, 2, 0.0, 0.0, 0.0015, 0.0005, [](int x, int) { return x * 85; });
  CZone* profile = AddCurve({{0, 0, 0}, {0.001, 0.001, 0}});
  reliefcmd::SetCombinationMode(0);
  Pick({image, profile});
  EXPECT_TRUE(Enabled(33074));
  Run(33074);
  EXPECT_EQ(UndoText(), ": Relivo wrapping");
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Edited()->GetZ(i, 0), i * 85 / 255.0, 0.01) << i;
  EXPECT_EQ(Edited()->GetZ(10, 10), 0.001f);
  EXPECT_EQ(Edited()->GetZ(0, 5), 0.001f);
}

TEST_F(ReliefSectionTest, AnImageAloneGoesThroughTheTonavelDialog) {
  CZone* image = AddImage(4, 2, 0.0, 0.0, 0.0015, 0.0005, [](int x, int) { return x * 85; });
  const Bytes drawing = Snapshot();
  Pick({image});
  bool opened = false;
  qv::ui::NextModal answer([&](QWidget* w) {
    opened = w != nullptr;
    if (w) dialogdriving::Click(w, 2);
  });
  Run(33074);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Snapshot(), drawing);
  // An image first is needed; a curve first is not an image.
  CZone* curve = AddCurve({{0, 0, 0}, {0.001, 0.001, 0}});
  Pick({curve, image});
  EXPECT_FALSE(Enabled(33074));
}

}  // namespace
