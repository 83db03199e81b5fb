#include "relief/zmstamp.h"

#include <gtest/gtest.h>

TEST(ZmStamp, NewStampIsEmptyWithInvertedRange) {
  ZmStamp s;
  EXPECT_EQ(s.GetColumns(), 0);
  EXPECT_EQ(s.GetRows(), 0);
  EXPECT_EQ(s.GetCells(), nullptr);
  EXPECT_EQ(s.GetLowest(), 0.0f);
  EXPECT_EQ(s.GetHighest(), -1.0f);
}

TEST(ZmStamp, RangeSkipsCellsOutsideTheTool) {
  ZmStamp s;
  s.SetSize(3, 2, 1.5, 1.0);
  const float v[6] = {1e30f, 0.5f, -2.0f, 1e30f, 4.0f, 0.0f};
  for (int i = 0; i < 6; ++i) s.SetValue(i % 3, i / 3, v[i]);
  s.UpdateRange();
  EXPECT_EQ(s.GetLowest(), -2.0f);
  EXPECT_EQ(s.GetHighest(), 4.0f);
  EXPECT_EQ(s.GetValue(1, 1), 4.0f);  // element col + row * columns

  ZmStamp outside;
  outside.SetSize(1, 1, 1, 1);
  outside.SetValue(0, 0, 1e30f);
  outside.UpdateRange();
  EXPECT_EQ(outside.GetLowest(), 1e30f);
  EXPECT_EQ(outside.GetHighest(), -1e30f);
}

TEST(ZmStamp, CopiesAreDeep) {
  ZmStamp a;
  a.SetSize(2, 2, 2.0, 3.0);
  for (int i = 0; i < 4; ++i) a.SetValue(i % 2, i / 2, static_cast<float>(i));
  a.UpdateRange();
  ZmStamp b(a);
  ZmStamp c;
  c = a;
  a.SetValue(0, 0, 9.0f);
  for (const ZmStamp* s : {&b, &c}) {
    EXPECT_EQ(s->GetColumns(), 2);
    EXPECT_EQ(s->GetWidth(), 2.0);
    EXPECT_EQ(s->GetHeight(), 3.0);
    EXPECT_EQ(s->GetValue(0, 0), 0.0f);
    EXPECT_EQ(s->GetValue(1, 1), 3.0f);
    EXPECT_EQ(s->GetHighest(), 3.0f);
  }
  a.SetSize(0, 5, 0, 0);  // a zero count leaves no cells
  EXPECT_EQ(a.GetCells(), nullptr);
}
