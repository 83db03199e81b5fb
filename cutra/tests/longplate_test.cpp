// Long-plate splitting: the worked cases of panels and bands.
#include "longplate.h"

#include <gtest/gtest.h>

#include "job.h"
#include "jobtestsupport.h"

using namespace cutratest;

namespace {

// Corners run anticlockwise from the lower left and the first isn't repeated, so each outline has
// four points.
LongPlateOutline Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST(LongPlate, PanelsNeeded) {
  EXPECT_FALSE(LongPlateNeedsPanels(1, 0.5, 0.2, 0.4, 0.15)) << "the material fits the window";
  EXPECT_TRUE(LongPlateNeedsPanels(1, 0.5, 0.2, 0.6, 0.15));
  EXPECT_FALSE(LongPlateNeedsPanels(0, 0.5, 0.2, 0.6, 0.15));
  EXPECT_FALSE(LongPlateNeedsPanels(1, 0.5, 0.2, 0.5 + 1e-7, 0.2));
  std::vector<LongPlateOutline> panels{Rect(0, 0, 0.5, 0.2), Rect(0, 0, 0.6, 0.1), Rect(0, 0, 0.1, 0.3)};
  // Filtering edits the vector in place. The 0.5 x 0.2 panel equals the window and still counts as
  // fitting; the others are too wide at 0.6 and too high at 0.3.
  LongPlateFilterPanels(&panels, 0.5, 0.2);
  EXPECT_EQ(panels.size(), 1u);
}

TEST(LongPlate, OnlyPanelsWithDataBecomeLayers) {
  TempDir dir;
  KxvSpec spec;
  // This box runs xmin, xmax, ymin, ymax, in thousandths of the job's unit: 300 reads back as 0.3
  // below. The data at x 0.30 to 0.35 therefore lies in the second panel only.
  spec.box[0] = 300, spec.box[1] = 350, spec.box[2] = 50, spec.box[3] = 50;
  ASSERT_TRUE(WriteKxv(dir.File("a"), {Start(300, 50, 0), Line(350, 50, 0)}, spec));
  Job job;
  job.AddLay();
  job.AddPcr(dir.File("a").c_str(), "Text", 1);
  const std::vector<LongPlateOutline> panels{Rect(0, 0, 0.2, 0.1), Rect(0.25, 0, 0.45, 0.1)};
  EXPECT_EQ(LongPlateApplyPanels(&job, panels), 1);
  ASSERT_EQ(job.GetNbLay(), 2);
  // The source layer stays unclipped and is only deselected; the clip belongs to the copy in the
  // new layer.
  EXPECT_EQ(job.GetLay(0)->GetPcrAll(0)->IsSelected(), 0);
  EXPECT_FALSE(job.GetLay(0)->GetPcrAll(0)->HasClip());
  Lay* panel = job.GetLay(1);
  ASSERT_EQ(panel->GetNbPcrSel(), 1);
  // The number is the panel's place in the list, not a count of layers made, hence P2 on the only
  // layer added.
  EXPECT_EQ(panel->GetPcrSel(0)->GetName(), "Text P2");
  EXPECT_EQ(panel->HasPanel(), 1);
  EXPECT_TRUE(panel->GetPcrSel(0)->HasClip());
  ASSERT_EQ(panel->GetPcrSel(0)->Open(), 1);
  CUTRADATAKXV r;
  ASSERT_EQ(panel->GetPcrSel(0)->GetNextData(&r), 1);
  EXPECT_EQ(r.code, kCutraStart);
  EXPECT_DOUBLE_EQ(r.x, 0.3);
  panel->GetPcrSel(0)->Close();
}

// On a 1.0 x 0.5 table, 0.3 x 0.8 fits once turned to 0.8 x 0.3. 0.6 x 0.9 fits neither way, but
// its 0.6 width does, so it is cut into bands.
TEST(LongPlate, BandDecisions) {
  EXPECT_EQ(LongPlateBandDecision(0, 0.3, 0.8, 1.0, 0.5), LongPlateBands::kTurnOnly);
  EXPECT_EQ(LongPlateBandDecision(0, 0.6, 0.9, 1.0, 0.5), LongPlateBands::kSplit);
  EXPECT_EQ(LongPlateBandDecision(0, 0.6, 0.4, 1.0, 0.5), LongPlateBands::kNothing);
  EXPECT_EQ(LongPlateBandDecision(1, 0.6, 0.9, 1.0, 0.5), LongPlateBands::kNothing) << "a cylinder";
  EXPECT_EQ(LongPlateBandDecision(0, 2.0, 3.0, 1.0, 0.5), LongPlateBands::kNothing) << "fits no way";
}

TEST(LongPlate, BandsOfAToolpathBoxOfSixHundredByNineHundred) {
  TempDir dir;
  // Data only in the lower part of the box: the top band stays empty.
  KxvSpec spec;
  spec.box[0] = 10, spec.box[1] = 590, spec.box[2] = 10, spec.box[3] = 300;
  ASSERT_TRUE(WriteKxv(dir.File("a"), {Start(10, 10, 0), Line(590, 300, 0)}, spec));
  Job job;
  job.AddLay();
  job.AddPcr(dir.File("a").c_str(), "Cut", 1);
  double box[6] = {0, 0, -0.001, 0.6, 0.9, 0};
  EXPECT_FALSE(LongPlatePrepareBands(&job, box, 1.0, 1e-5, 5e-5, 1.0)) << "the table is wider than the box";
  EXPECT_EQ(job.GetLay(0)->GetPcrAll(0)->Linearise(), 1);
  const double material[6] = {0, 0, 0, 0.6, 0.9, 0.005};
  job.SetMaterial(material);
  // Two cuts at 0.4 and 0.8: three bands, as the band editor gives them (lowest first).
  const std::vector<LongPlateOutline> bands{Rect(0, 0, 0.6, 0.4), Rect(0, 0.4, 0.6, 0.8), Rect(0, 0.8, 0.6, 0.9)};
  // Unlike panels, bands without data get a layer too. The lowest band takes over layer 0, and box
  // is updated in place.
  LongPlateApplyBands(&job, bands, box, 0.5, false);
  ASSERT_EQ(job.GetNbLay(), 3);
  EXPECT_EQ(job.GetLay(0)->GetPcrAll(0)->GetName(), "Cut Pan 1");
  EXPECT_EQ(job.GetLay(1)->GetPcrAll(0)->GetName(), "Cut Pan 2");
  EXPECT_EQ(job.GetLay(2)->GetPcrAll(0)->GetName(), "Cut Pan 3");
  // The lowest band moves up by 0.9 - 0 - 0.5 = 0.4. For the top band 0.9 - 0.8 - 0.5 gives -0.4,
  // which is held at 0.
  const double offsets[3] = {0.9 - 0.0 - 0.5, 0.0, 0.0};  // box ymax - lowest y - table height, or 0
  for (int i = 0; i < 3; ++i) {
    int axis = -1;
    double amount = -1;
    ASSERT_EQ(job.GetLay(i)->GetOffset(&axis, &amount), 1);
    EXPECT_EQ(axis, offsets[i] != 0 ? 1 : 0) << "a zero offset reads as axis 0";
    EXPECT_NEAR(amount, offsets[i], 1e-12);
  }
  EXPECT_EQ(job.GetLay(0)->GetPcrAll(0)->IsSelected(), 1);
  EXPECT_EQ(job.GetLay(2)->GetPcrAll(0)->IsSelected(), 0) << "the band without data";
  EXPECT_DOUBLE_EQ(box[1], 0.9 - 0.5);
  // The material now starts at y 0.4 and is one table height, 0.5, deep: the zone 0.4 to 0.9 that
  // all three bands lie in after their offsets.
  EXPECT_DOUBLE_EQ(job.GetMaterial()[1], 0.4);
  EXPECT_DOUBLE_EQ(job.GetMaterial()[4], 0.5);
  EXPECT_DOUBLE_EQ(job.GetMaterial()[5], 0.005) << "thickness kept";
}

TEST(LongPlate, TurnedBandsWhenTheTableIsNarrower) {
  Job job;
  job.AddLay()->AddPcr("a", "a", 1);
  double box[6] = {0, 0.1, 0, 1.2, 0.3, 0};
  EXPECT_TRUE(LongPlatePrepareBands(&job, box, 1.0, 1e-5, 5e-5, 1.0));
  // The 1.2 wide box exceeds the 1.0 table, so it is turned: x' = 0.4 - y and y' = x. Since 0.4 is
  // 0.1 + 0.3, the old y range 0.1 to 0.3 becomes the same range in x.
  const CutraMatrix& m = job.GetLay(0)->GetPcrAll(0)->GetMatrix();
  EXPECT_EQ(m.m[1], -1);
  EXPECT_DOUBLE_EQ(m.m[3], 0.4);
  EXPECT_EQ(m.m[4], 1);
}

}  // namespace
