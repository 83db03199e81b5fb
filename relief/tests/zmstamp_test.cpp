#include "relief/zmstamp.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ZmStamp, NewStampIsEmptyWithInvertedRange) {
  ZmStamp s;
  EXPECT_EQ(s.GetColumns(), 0);
  EXPECT_EQ(s.GetRows(), 0);
  EXPECT_EQ(s.GetCells(), nullptr);
  EXPECT_EQ(s.GetZMin(), 0.0f);
  EXPECT_EQ(s.GetZMax(), -1.0f);
}

TEST(ZmStamp, RangeSkipsCellsOutsideTheTool) {
  ZmStamp s;
  s.Init(3, 2, 1.5, 1.0);
  const float v[6] = {1e30f, 0.5f, -2.0f, 1e30f, 4.0f, 0.0f};
  for (int i = 0; i < 6; ++i) s.SetZ(i % 3, i / 3, v[i]);
  EXPECT_EQ(s.GetZMax(), -1.0f);  // Init leaves the range alone
  s.UpdateZRange();
  EXPECT_EQ(s.GetZMin(), -2.0f);
  EXPECT_EQ(s.GetZMax(), 4.0f);
  EXPECT_EQ(s.GetZRange(), 6.0);
  EXPECT_EQ(s.GetZ(1, 1), 4.0f);  // element col + row * columns
  int nx = 0, ny = 0;
  s.GetSize(nx, ny);
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 2);

  ZmStamp outside;
  outside.Init(1, 1, 1, 1);
  outside.SetZ(0, 0, 1e30f);
  outside.UpdateZRange();
  EXPECT_EQ(outside.GetZMin(), 1e30f);
  EXPECT_EQ(outside.GetZMax(), -1e30f);
}

TEST(ZmStamp, CopiesAreDeepAndRecomputeTheRange) {
  ZmStamp a;
  a.Init(2, 2, 2.0, 3.0);
  for (int i = 0; i < 4; ++i) a.SetZ(i % 2, i / 2, static_cast<float>(i));
  // The range is stale on purpose: a copy takes it from the cells.
  ZmStamp b(a);
  ZmStamp c;
  c = a;
  ZmStamp d;
  d.Copy(a);
  a.SetZ(0, 0, 9.0f);
  for (const ZmStamp* s : {&b, &c, &d}) {
    EXPECT_EQ(s->GetColumns(), 2);
    EXPECT_EQ(s->GetWidth(), 2.0);
    EXPECT_EQ(s->GetHeight(), 3.0);
    EXPECT_EQ(s->GetZ(0, 0), 0.0f);
    EXPECT_EQ(s->GetZ(1, 1), 3.0f);
    EXPECT_EQ(s->GetZMin(), 0.0f);
    EXPECT_EQ(s->GetZMax(), 3.0f);
  }
  // A copy of a footprint without cells has none either, and the empty range.
  ZmStamp none, e;
  e = none;
  EXPECT_EQ(e.GetCells(), nullptr);
  EXPECT_EQ(e.GetZMin(), 1e30f);
  EXPECT_EQ(e.GetZMax(), -1e30f);
  a.Init(0, 5, 0, 0);  // a zero count leaves no cells
  EXPECT_EQ(a.GetCells(), nullptr);
}

// A grid of 11 x 11 nodes over 1 x 1: pitch 0.1 both ways.
TEST(ZmStamp, BallSizesFollowTheRadiusInPitches) {
  struct Case {
    double radius;
    int columns;
    int defined;
  } cases[] = {
      {0.0, 1, 0},     // a single empty cell
      {0.1, 3, 1},     // the ring at one pitch lies exactly on the radius: only the centre
      {-0.1, 3, 1},    // a negative radius is taken by its size
      {0.15, 5, 9},    // 2r = 3 pitches: 4 cells, made odd
      {0.25, 7, 21},   // 2r = 5 pitches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    ZmStamp s;
    s.MakeBall(11, 11, 1.0, 1.0, c.radius);
    ASSERT_EQ(s.GetColumns(), c.columns);
    ASSERT_EQ(s.GetRows(), c.columns);
    EXPECT_DOUBLE_EQ(s.GetWidth(), c.columns * 1.0 / 11);
    int defined = 0;
    const int h = c.columns / 2;
    const double r = std::fabs(c.radius);
    for (int j = 0; j < c.columns; ++j)
      for (int i = 0; i < c.columns; ++i) {
        const float v = s.GetZ(i, j);
        if (v == 1e30f) continue;
        ++defined;
        const double x = (i - h) * 0.1, y = (j - h) * 0.1;
        EXPECT_FLOAT_EQ(v, static_cast<float>(std::sqrt(r * r - x * x - y * y)));
      }
    EXPECT_EQ(defined, c.defined);
    if (c.defined == 0) {
      EXPECT_EQ(s.GetZMin(), 1e30f);
      EXPECT_EQ(s.GetZMax(), -1e30f);
    } else {
      EXPECT_FLOAT_EQ(s.GetZMax(), static_cast<float>(r));
      EXPECT_EQ(s.GetZ(h, h), s.GetZMax());
    }
  }
}

TEST(ZmStamp, BallUsesEachAxisPitchAndRefusesGridsWithoutOne) {
  ZmStamp s;
  s.MakeBall(11, 5, 1.0, 1.0, 0.25);  // pitches 0.1 and 0.25
  EXPECT_EQ(s.GetColumns(), 7);
  EXPECT_EQ(s.GetRows(), 3);
  EXPECT_EQ(s.GetZ(3, 1), 0.25f);
  EXPECT_EQ(s.GetZ(3, 0), 1e30f);  // one row pitch away is the radius itself

  for (int columns : {1, 0}) {
    ZmStamp kept;
    kept.MakeBall(11, 11, 1.0, 1.0, 0.1);
    kept.MakeBall(columns, 11, 1.0, 1.0, 0.3);
    EXPECT_EQ(kept.GetColumns(), 3);
  }
  ZmStamp flat;
  flat.MakeBall(11, 11, 1.0, 0.0, 0.3);
  EXPECT_EQ(flat.GetColumns(), 0);
  EXPECT_EQ(flat.GetZMax(), -1.0f);
}
