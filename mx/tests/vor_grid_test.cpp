// Grid of pocket boxes used by the joins of the Voronoi diagram: its answers (nth smallest gap,
// boxes within a gap and the next gap beyond) must be exactly those of a pass over all earlier
// boxes, or the joins would pick other bridges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vor/mxdiagvor.h"

namespace {

GxBBox2 box(double x0, double y0, double x1, double y1) { return GxBBox2(GxVector2(x0, y0), GxVector2(x1, y1)); }

// Every query of pockets 1 .. n-1 against the earlier ones, compared with a pass over all of them.
// The queries of one pocket follow each other as in the joins (the nth smallest reach, then the
// boxes within growing reaches), each going on from the rings the one before gathered, and one
// last with a small reach after the grid was gathered whole; and a query of a pocket before an
// insertion does not stand for one after it.
void checkAgainstAll(const std::vector<GxBBox2>& boxes) {
  mxGrilleBoites g;
  g.Init(&boxes);
  g.Insert(0);
  std::vector<long> within;
  for (long k = 1; k < long(boxes.size()); ++k) {
    std::vector<double> all;
    for (long i = 0; i < k; ++i) all.push_back(g.Reach2(i, k));
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    for (size_t nth : {size_t(0), size_t(3), size_t(7)}) {
      const size_t n = std::min(nth, size_t(k - 1));
      ASSERT_EQ(g.NthReach2(k, n), sorted[n]) << "pocket " << k << " nth " << n;
    }
    for (double t2 : {0.0, sorted[0], sorted[size_t(k - 1) / 2], 4 * sorted[std::min<size_t>(7, size_t(k - 1))],
                      sorted.back(), 1e300, sorted[0]}) {
      double beyond;
      g.Within(k, t2, within, beyond);
      std::vector<long> expect;
      double next = 1.7e308;
      for (long i = 0; i < k; ++i)
        if (all[size_t(i)] <= t2)
          expect.push_back(i);
        else
          next = std::min(next, all[size_t(i)]);
      ASSERT_EQ(within, expect) << "pocket " << k << " reach2 " << t2;
      ASSERT_EQ(beyond, next) << "pocket " << k << " reach2 " << t2;
    }
    // The next pocket asked once before this one goes in: its queries after the insertion must
    // see it (the rings gathered before are stale).
    if (k + 1 < long(boxes.size())) g.NthReach2(k + 1, 0);
    g.Insert(k);
  }
  EXPECT_EQ(g.Count(), long(boxes.size()));
}

TEST(VorGrid, AnswersAsAPassOverAllBoxes) {
  uint32_t s = 7;
  auto rnd = [&](double lo, double hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(s >> 8) / double(1u << 24);
  };
  // A frame around letters on a grid, a few large and flat boxes, boxes sharing a place, and
  // boxes on cell boundaries (whole coordinates).
  std::vector<GxBBox2> plate = {box(-10, -10, 260, 360)};
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) plate.push_back(box(c * 25, r * 35, c * 25 + 20, r * 35 + 30));
  plate.push_back(box(0, 100, 250, 101));
  plate.push_back(box(30, 0, 30, 340));
  plate.push_back(box(50, 70, 70, 100));
  plate.push_back(box(50, 70, 70, 100));
  for (int i = 0; i < 60; ++i) {
    const double x = rnd(-10, 250), y = rnd(-10, 350);
    plate.push_back(box(x, y, x + rnd(0, 15), y + rnd(0, 3)));
  }
  checkAgainstAll(plate);

  // All boxes on one line (a grid one cell high), and identical points.
  std::vector<GxBBox2> row;
  for (int i = 0; i < 40; ++i) row.push_back(box(i * 3.0, 5, i * 3.0 + 1, 5));
  row.push_back(box(7, 5, 7, 5));
  row.push_back(box(7, 5, 7, 5));
  checkAgainstAll(row);

  checkAgainstAll({box(0, 0, 1, 1), box(5, 5, 6, 6)});
}

}  // namespace
