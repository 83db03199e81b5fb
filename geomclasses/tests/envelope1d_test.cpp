/*
 * Checks the piecewise quadratic envelope by building small envelopes, changing them and comparing
 * the resulting records. A record holds a start, the coefficients of a t^2 + b t + c, and the
 * value at that start; the last record closes the range. ExpectPieces does the comparison for the
 * shape tests, while the crossing finder, the maximum and the storage growth are checked directly.
 */
#include "geomclasses/envelope1d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct P {
  double start, a, b, c, value;
};
// The index is raised as the piece is fetched, so inside the loop i is the one-based position.
// That makes i < GetCount() mean "not the last record", and failure messages count from 1.
void ExpectPieces(const CEnvelope1D& e, std::initializer_list<P> expected) {
  ASSERT_EQ(e.GetCount(), static_cast<int>(expected.size()));
  int i = 0;
  for (const P& p : expected) {
    const TEnvelopePiece& q = *e.GetPiece(i++);
    EXPECT_NEAR(q.start, p.start, 1e-12) << i;
    if (i < e.GetCount()) {  // the end marker's quadratic covers nothing
      EXPECT_NEAR(q.a, p.a, 1e-12) << i;
      EXPECT_NEAR(q.b, p.b, 1e-12) << i;
      EXPECT_NEAR(q.c, p.c, 1e-12) << i;
    }
    EXPECT_NEAR(q.value, p.value, 1e-12) << i;
  }
}
}  // namespace

TEST(Envelope1D, ConstantAndSplits) {
  CEnvelope1D e(0, 1, 5);
  ExpectPieces(e, {{0, 0, 0, 5, 5}, {1, 0, 0, 5, 5}});
  EXPECT_EQ(e.GetMaxValue(), 5.0);
  e.Split(0.25);
  ExpectPieces(e, {{0, 0, 0, 5, 5}, {0.25, 0, 0, 5, 5}, {1, 0, 0, 5, 5}});
  // None of these three splits may add a record: 0.25 is already a breakpoint, 2 lies beyond the
  // range and 0 is its start.
  e.Split(0.25);
  e.Split(2);
  e.Split(0);
  EXPECT_EQ(e.GetCount(), 3);
}

TEST(Envelope1D, MinWithPiecesAroundABreakpoint) {
  CEnvelope1D e(0, 1, 5);
  const double bp[] = {0.5};
  // One breakpoint separates two constants. The 3 wins against 5 on [0, 0.5], the 7 loses on [0.5,
  // 1], so the second piece keeps 5.
  const double q[][3] = {{0, 0, 3}, {0, 0, 7}};
  e.MinWithPieces(1, bp, q);
  ExpectPieces(e, {{0, 0, 0, 3, 3}, {0.5, 0, 0, 5, 5}, {1, 0, 0, 5, 5}});
}

TEST(Envelope1D, OneAndTwoCrossings) {
  CEnvelope1D line(0, 2, 1);
  line.MinWithQuadratic(0, 1, 0, 0, 2);  // t below 1 before the crossing
  ExpectPieces(line, {{0, 0, 1, 0, 0}, {1, 0, 0, 1, 1}, {2, 0, 0, 1, 1}});

  CEnvelope1D bowl(0, 4, 1);
  bowl.MinWithQuadratic(1, -4, 4, 0, 4);  // (t - 2)^2 below 1 between 1 and 3
  ExpectPieces(bowl, {{0, 0, 0, 1, 1}, {1, 1, -4, 4, 1}, {3, 0, 0, 1, 1}, {4, 0, 0, 1, 1}});

  CEnvelope1D parabola;
  parabola.InsertPiece(0, TEnvelopePiece{0, 1, -4, 4, 4});
  parabola.InsertPiece(1, TEnvelopePiece{4, 0, 0, 0, 0});
  parabola.MinWithQuadratic(0, 0, 1, 0, 4);
  ExpectPieces(parabola, {{0, 0, 0, 1, 1}, {1, 1, -4, 4, 1}, {3, 0, 0, 1, 1}, {4, 0, 0, 0, 0}});

  CEnvelope1D outside(0, 1, 5);
  outside.MinWithQuadratic(0, 0, 1, 0.5, 2);  // the piece reaches outside the range: untouched
  ExpectPieces(outside, {{0, 0, 0, 5, 5}, {1, 0, 0, 5, 5}});
}

TEST(Envelope1D, CrossingsNearTheEndsAddNoSliver) {
  double r1, r2;
  // The signs start at -1, a value no check expects, so an output left unwritten would show. A
  // sign of 0 stands for D below zero and 1 for D above: t - 0.5 gives 0, then 1.
  int s0 = -1, s1 = -1, s2 = -1;
  // D(t) = t - (1 - 5e-14): root 5e-14 before t1 = 1.
  EXPECT_EQ(CEnvelope1D::FindCrossings(0, 1, -(1 - 5e-14), 0, 1, r1, r2, s0, s1, s2), 0);
  EXPECT_EQ(r1, 1.0);
  EXPECT_EQ(s0, 0);
  EXPECT_EQ(CEnvelope1D::FindCrossings(0, 1, -0.5, 0, 1, r1, r2, s0, s1, s2), 1);
  EXPECT_EQ(s0, 0);
  EXPECT_EQ(s1, 1);
  EXPECT_EQ(CEnvelope1D::FindCrossings(1, -4, 3, 0, 4, r1, r2, s0, s1, s2), 2);  // roots 1 and 3
  EXPECT_EQ(r1, 1.0);
  EXPECT_EQ(r2, 3.0);
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(CEnvelope1D::FindCrossings(1, -2, 1, 0, 4, r1, r2, s0, s1, s2), 0);  // touching at 1
}

TEST(Envelope1D, MergeEqualAndMaximum) {
  CEnvelope1D e;
  e.InsertPiece(0, TEnvelopePiece{0, 0, 0, 5, 5});
  // The constants differ by 1e-12, which still counts as equal, so the breakpoint at 0.5 goes. The
  // end marker's value is expected to change from 0 to 5, the height of the merged piece at t = 1.
  e.InsertPiece(1, TEnvelopePiece{0.5, 0, 0, 5 + 1e-12, 5});
  e.InsertPiece(2, TEnvelopePiece{1, 0, 0, 0, 0});
  e.MergeEqual();
  ExpectPieces(e, {{0, 0, 0, 5, 5}, {1, 0, 0, 0, 5}});

  CEnvelope1D neg;
  neg.InsertPiece(0, TEnvelopePiece{0, 0, 0, -2, -2});
  neg.InsertPiece(1, TEnvelopePiece{1, 0, 0, -2, -3});
  // The maximum starts from zero: values of -2 and -3 give 0, as does an envelope without pieces.
  EXPECT_EQ(neg.GetMaxValue(), 0.0);
  CEnvelope1D none;
  EXPECT_EQ(none.GetMaxValue(), 0.0);
  none.MergeEqual();  // fewer than two pieces: nothing to do
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(Envelope1D, ProfileBuilders) {
  const double angle = 120 * 3.141592653589793 / 180;
  CEnvelope1D tent;
  tent.SetTentProfile(0, 1, 1, angle);
  ExpectPieces(tent, {{0, 0, 3, 0.5, 0.5}, {0.5, 0, -3, 3.5, 2}, {1, 0, 0, 0, 0}});
  CEnvelope1D cut;
  cut.SetTentProfile(0.25, 0.75, 1, angle);
  // The cut ends take their values from the flanks: 0.5 + 3 * 0.25 = 1.25 on the left and 3.5 - 3
  // * 0.75 = 1.25 on the right.
  ExpectPieces(cut, {{0.25, 0, 3, 0.5, 1.25}, {0.5, 0, -3, 3.5, 2}, {0.75, 0, -3, 3.5, 1.25}});
  CEnvelope1D bad;
  bad.SetTentProfile(-1, 2, 1, angle);  // bounds outside [0, 1] cut nothing
  EXPECT_EQ(bad.GetCount(), 3);
  CEnvelope1D flat;
  flat.SetFlatProfile(0.1, 0.9, 4, 123);
  ExpectPieces(flat, {{0.1, 0, 0, 4, 4}, {0.5, 0, 0, 4, 4}, {0.9, 0, 0, 4, 4}});
}

TEST(Envelope1D, GrowsByBlocksKeepingPieces) {
  CEnvelope1D e;
  EXPECT_EQ(e.GetCapacity(), 1000);
  for (int i = 0; i < 1000; ++i) e.InsertPiece(i, TEnvelopePiece{double(i), 0, 0, double(i), double(i)});
  EXPECT_EQ(e.GetCapacity(), 1000);
  // The 1001st record goes in at the front, so storage must grow by a block of 1000 and the old
  // records move up one place.
  e.InsertPiece(0, TEnvelopePiece{-1, 0, 0, -1, -1});
  EXPECT_EQ(e.GetCapacity(), 2000);
  ASSERT_EQ(e.GetCount(), 1001);
  EXPECT_EQ(e.GetPiece(0)->start, -1.0);
  EXPECT_EQ(e.GetPiece(1000)->start, 999.0);
  // The last record is removed first. After removing record 0, just 1000 would remain and index
  // 1000 would be past the end.
  e.RemovePiece(1000);
  e.RemovePiece(0);
  EXPECT_EQ(e.GetCount(), 999);
  EXPECT_EQ(e.GetPiece(0)->start, 0.0);
}
