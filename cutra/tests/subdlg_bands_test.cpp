// The cut lines of a long plate and the band set that keeps every band within the plate height.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bandeditdlg.h"
#include "macdata.h"

namespace {

CCutLine* Straight(double y, double width) {
  auto* line = new CCutLine;
  line->AddPoint(CVect2D(0, y));
  line->AddPoint(CVect2D(width, y));
  return line;
}

std::vector<double> Lowest(const CBandSet& set) {
  std::vector<double> ys;
  for (const CCutLine* line : set.m_lines) ys.push_back(line->Lowest().y);
  return ys;
}

TEST(CutLine, KeepsAtMost99PointsAndReportsItsExtremes) {
  CCutLine line;
  EXPECT_FALSE(line.DiffersFromLast(CVect2D(1, 1)));
  for (int i = 0; i < 99; ++i) EXPECT_TRUE(line.AddPoint(CVect2D(i, 10 - i)));
  EXPECT_FALSE(line.AddPoint(CVect2D(500, 500)));
  EXPECT_EQ(line.GetCount(), 99);
  EXPECT_DOUBLE_EQ(line.Lowest().x, 0);
  EXPECT_DOUBLE_EQ(line.Lowest().y, 10 - 98);
  EXPECT_DOUBLE_EQ(line.Highest().x, 98);
  EXPECT_DOUBLE_EQ(line.Highest().y, 10);
  EXPECT_FALSE(line.DiffersFromLast(CVect2D(98, -88)));
  EXPECT_TRUE(line.DiffersFromLast(CVect2D(98, -87)));
  line.Translate(CVect2D(1, 2));
  EXPECT_DOUBLE_EQ(line.GetAt(0).x, 1);
  EXPECT_DOUBLE_EQ(line.GetAt(0).y, 12);
  CCutLine empty;
  empty.ReplaceLast(CVect2D(1, 1));  // nothing to replace
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(BandSet, AJobOfTwoAndAHalfPlatesGetsTwoStraightCutLines) {
  CBandSet set;
  set.m_plateHeight = 0.4;
  set.m_jobLength = 1.0;
  set.m_jobWidth = 0.3;
  set.Regularise();
  ASSERT_EQ(set.m_lines.size(), 2u);
  EXPECT_DOUBLE_EQ(set.m_lines[0]->GetAt(0).y, 0.4);
  EXPECT_DOUBLE_EQ(set.m_lines[1]->GetAt(0).y, 0.8);
  EXPECT_DOUBLE_EQ(set.m_lines[1]->GetAt(1).x, 0.3);
}

TEST(BandSet, MovingALineDownPullsTheNextAndCoversTheTop) {
  CBandSet set;
  set.m_plateHeight = 0.5;
  set.m_jobLength = 1.375;
  set.m_jobWidth = 0.3;
  set.Regularise();
  ASSERT_EQ(Lowest(set), (std::vector<double>{0.5, 1.0}));
  // The first line comes down to 0.25: the second band would be 0.75 long, so the second line
  // comes down to 0.75, and the top of the job needs one more line at 1.25.
  set.m_lines[0]->Translate(CVect2D(0, -0.25));
  set.Regularise();
  EXPECT_EQ(Lowest(set), (std::vector<double>{0.25, 0.75, 1.25}));
  // A line above the job goes.
  set.m_lines.push_back(Straight(5.0, 0.3));
  set.Regularise();
  EXPECT_EQ(Lowest(set), (std::vector<double>{0.25, 0.75, 1.25}));
}

// A plate without height or a job far longer than 100 plates must neither hang nor make more
// lines than the table can keep.
TEST(BandSet, DegeneratePlatesAreBounded) {
  CBandSet flat;
  flat.m_plateHeight = 0.0;
  flat.m_jobLength = 1.0;
  flat.Regularise();
  EXPECT_TRUE(flat.m_lines.empty());

  CBandSet longJob;
  longJob.m_plateHeight = 0.001;
  longJob.m_jobLength = 1e6;
  longJob.m_jobWidth = 1;
  longJob.Regularise();
  EXPECT_EQ(longJob.m_lines.size(), static_cast<size_t>(kMaxCutLines));
  auto table = std::make_unique<CutLineTable>();
  longJob.Store(*table);
  EXPECT_EQ(table->count, kMaxCutLines);
}

TEST(BandSet, StoreAndLoadRoundTripAndDistrustCounts) {
  CBandSet set;
  set.m_lines = {Straight(0.4, 0.3), Straight(0.8, 0.3)};
  set.m_lines[1]->AddPoint(CVect2D(0.35, 0.9));
  auto table = std::make_unique<CutLineTable>();
  set.Store(*table);
  ASSERT_EQ(table->count, 2);
  EXPECT_EQ(table->lines[1].count, 3);
  EXPECT_DOUBLE_EQ(table->lines[1].points[2].y, 0.9);

  CBandSet back;
  back.m_lines = {Straight(7, 7)};  // replaced by the load
  back.Load(*table);
  ASSERT_EQ(back.m_lines.size(), 2u);
  EXPECT_EQ(back.m_lines[1]->GetCount(), 3);
  EXPECT_DOUBLE_EQ(back.m_lines[1]->GetAt(2).x, 0.35);

  table->count = 5000;
  table->lines[0].count = -3;
  table->lines[1].count = 100000;
  back.Load(*table);
  EXPECT_EQ(back.m_lines.size(), static_cast<size_t>(kMaxCutLines));
  EXPECT_EQ(back.m_lines[0]->GetCount(), 0);
  EXPECT_EQ(back.m_lines[1]->GetCount(), CCutLine::kMaxPoints);
  table->count = -1;
  back.Load(*table);
  EXPECT_TRUE(back.m_lines.empty());
}

}  // namespace
