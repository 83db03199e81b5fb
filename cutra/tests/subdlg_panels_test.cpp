// The panel outlines of a long plate: offset, panel-size filter, table load and store.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "macdata.h"
#include "paneleditdlg.h"

namespace {

CPanelOutline* Square(double x, double y, double side, bool clockwise = false) {
  auto* o = new CPanelOutline;
  if (clockwise) {
    for (auto [px, py] : {std::pair{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}}) o->AddPoint(CVect2D(px, py));
  } else {
    for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}) o->AddPoint(CVect2D(px, py));
  }
  return o;
}

// A square of 100 mm offset by 2 mm: each corner moves 1 mm in x and in y, outwards for one
// direction of the points and inwards for the other.
TEST(PanelOutline, OffsetMovesSquareCornersByHalfTheDistancePerAxis) {
  std::unique_ptr<CPanelOutline> ccw(Square(0, 0, 0.1)), cw(Square(0, 0, 0.1, true));
  ccw->Offset(0.002);
  cw->Offset(0.002);
  // Counter-clockwise points move inwards, clockwise ones outwards.
  const double ccwExpected[4][2] = {{0.001, 0.001}, {0.099, 0.001}, {0.099, 0.099}, {0.001, 0.099}};
  const double cwExpected[4][2] = {{-0.001, -0.001}, {-0.001, 0.101}, {0.101, 0.101}, {0.101, -0.001}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ccw->GetAt(i).x, ccwExpected[i][0], 1e-12) << i;
    EXPECT_NEAR(ccw->GetAt(i).y, ccwExpected[i][1], 1e-12) << i;
    EXPECT_NEAR(cw->GetAt(i).x, cwExpected[i][0], 1e-12) << i;
    EXPECT_NEAR(cw->GetAt(i).y, cwExpected[i][1], 1e-12) << i;
  }
}

// Points without a direction (a repeated point, a line that turns back) stay in place instead of
// becoming not-a-number.
TEST(PanelOutline, DegenerateOutlinesStayFinite) {
  CPanelOutline repeated;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) repeated.AddPoint(CVect2D(x, y));
  repeated.Offset(0.1);
  CPanelOutline back;
  back.AddPoint(CVect2D(0, 0));
  back.AddPoint(CVect2D(1, 0));
  back.Offset(0.1);
  for (const CPanelOutline* o : {&repeated, &back})
    for (int i = 0; i < o->GetCount(); ++i) {
      EXPECT_TRUE(std::isfinite(o->GetAt(i).x)) << i;
      EXPECT_TRUE(std::isfinite(o->GetAt(i).y)) << i;
    }
  EXPECT_DOUBLE_EQ(repeated.GetAt(0).x, 0.0);
  CPanelOutline empty;
  EXPECT_DOUBLE_EQ(empty.Centre().x, 0.0);
  empty.Offset(1.0);
  std::unique_ptr<CPanelOutline> sq(Square(1, 2, 2));
  EXPECT_DOUBLE_EQ(sq->Centre().x, 2.0);
  EXPECT_DOUBLE_EQ(sq->Centre().y, 3.0);
}

TEST(PanelSet, RemovesOutlinesLargerThanAPanelAndRoundTripsThroughTheTable) {
  CPanelSet set;
  set.m_outlines = {Square(0, 0, 0.5), Square(1, 0, 0.5000005), Square(2, 0, 0.6)};
  set.RemoveTooLarge(0.5, 0.5);
  ASSERT_EQ(set.m_outlines.size(), 2u);  // within 1e-6 of the panel size is kept
  EXPECT_DOUBLE_EQ(set.m_outlines[1]->GetAt(0).x, 1.0);

  auto table = std::make_unique<CutLineTable>();
  set.Store(*table);
  EXPECT_EQ(table->count, 2);
  CPanelSet back;
  back.Load(*table);
  ASSERT_EQ(back.m_outlines.size(), 2u);
  EXPECT_EQ(back.m_outlines[1]->GetCount(), 4);
  EXPECT_DOUBLE_EQ(back.m_outlines[1]->GetAt(2).y, 0.5000005);

  table->count = 101;
  table->lines[0].count = 1000;
  back.Load(*table);
  EXPECT_EQ(back.m_outlines.size(), static_cast<size_t>(kMaxCutLines));
  EXPECT_EQ(back.m_outlines[0]->GetCount(), CPanelOutline::kMaxPoints);

  back.OffsetAll(0.0);
  for (int i = 0; i < 50; ++i) back.m_outlines.push_back(Square(0, 0, 1));
  back.Store(*table);
  EXPECT_EQ(table->count, kMaxCutLines);
}

}  // namespace
