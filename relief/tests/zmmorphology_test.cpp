/*
 * Checks dilation and erosion of height grids by a tool footprint against reference results: the
 * full-window ZmDilate and ZmErode, or heights worked out by hand. An engine gets its source and
 * destination grids and its footprint before a run; machining is a dilation into a work grid
 * followed by an erosion of that grid, so the order of the two matters. The later tests reach the
 * same path through ZmMachineWithTool, check the footprint profiles made from height thresholds,
 * and follow the progress callback through a shared global list.
 */
#include "relief/compute/zmmorphology.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "footprint_testsupport.h"
#include "relief/compute/zmfootprint.h"
#include "relief/grid/zmvectoriel.h"

using footprint_test::Filled;
using footprint_test::kEmpty;
using footprint_test::RandomRelief;
using footprint_test::SameGrid;

namespace {
const double kMorphPi = 3.14159265358979323846;

struct MorphTool {
  const char* name;
  ZmStamp footprint;
};

// Several tools have different pitches in x and y, the last two arguments, so that mixing up
// columns and rows changes the result.
std::vector<MorphTool> MorphTools() {
  return {
      {"ball", ZmToolFootprint(0.0012, 0.0, 0.0, 0.0012, 0.0, 0.0003, 0.0003)},
      {"V", ZmToolFootprint(0.0015, 0.0, 30 * kMorphPi / 180, 0.0, 0.0, 0.0003, 0.00025)},
      {"flat", ZmToolFootprint(0.001, 0.0, 0.0, 0.0, 0.0, 0.0003, 0.0003)},
      {"bull", ZmToolFootprint(0.0011, 0.0, 0.0, 0.0004, 0.0, 0.00025, 0.0003)},
      {"rounded V", ZmToolFootprint(0.002, 0.0002, 45 * kMorphPi / 180, 0.0003, 0.0, 0.0004, 0.0004)},
      {"3 x 3", ZmToolFootprint(0.0002, 0.0, 0.0, 0.0002, 0.0, 0.0003, 0.0003)},
      // Wide flat tips: windows of many half-widths, most of them not powers of two.
      {"wide flat", ZmToolFootprint(0.0031, 0.0, 0.0, 0.0, 0.0, 0.0001, 0.00012)},
      {"wide bull", ZmToolFootprint(0.0031, 0.0, 0.0, 0.0009, 0.0, 0.0001, 0.0001)},
  };
}

// The engine's result must be the full-window operation on every cell defined in the source, and
// empty on the others.
ZmGrid Expected(const ZmGrid& src, const ZmStamp& f, bool dilate) {
  ZmGrid want = Filled(src.m_nx, src.m_ny, kEmpty);
  if (dilate)
    ZmDilate(src, want, f);
  else
    ZmErode(src, want, f);
  return want;
}

// The callback gets an int and a double, with no context to carry, so the fractions go to a
// global; tests that read it clear it before the run.
std::vector<double> g_morphProgress;
void RecordMorphProgress(int zero, double fraction) {
  EXPECT_EQ(zero, 0);
  g_morphProgress.push_back(fraction);
}
}  // namespace

TEST(ZmMorphology, DilationAndErosionEqualTheFullWindowOnRandomGrids) {
  const int sizes[][2] = {{61, 47}, {130, 90}, {3, 50}, {40, 2}, {2, 2}, {1, 1}, {7, 9}};
  for (const MorphTool& tool : MorphTools())
    for (const auto& size : sizes)
      for (double holes : {0.0, 0.15, 0.6}) {
        SCOPED_TRACE(testing::Message() << tool.name << ", " << size[0] << " x " << size[1] << ", holes " << holes);
        const ZmGrid src = RandomRelief(size[0], size[1], static_cast<unsigned>(size[0] * 7 + size[1]), holes);
        // Preset to 7 so that a cell the engine fails to write shows up as a difference.
        ZmGrid got = Filled(size[0], size[1], 7.0f);
        // One engine for both runs: every run rebuilds its labels and profiles.
        ZmMorphology engine;
        engine.SetGrids(src, got);
        engine.SetStamp(tool.footprint);
        engine.Dilate();
        EXPECT_TRUE(SameGrid(got, Expected(src, tool.footprint, true)));
        EXPECT_LE(engine.GetProfileCount(), engine.GetCapacity());
        // A grid no wider (or no higher) than the footprint's half size is one block.
        const int hx = tool.footprint.GetColumns() / 2, hy = tool.footprint.GetRows() / 2;
        float lo, hi;
        src.GetMinMax(lo, hi);
        // The two profiles are the empty one at index 0 and the one used by the single block,
        // label 1. A 3 x 3 footprint has hx = hy = 1, so a 40 x 2 grid qualifies by its rows
        // alone. A relief with no defined cell is left out because it has no second profile.
        if ((size[0] - 1 <= hx || size[1] - 1 <= hy) && lo != kEmpty) {
          EXPECT_EQ(engine.GetProfileCount(), 2);
          EXPECT_EQ(engine.GetLabel(size[0] - 1, size[1] - 1), 1);
        }
        engine.Erode();
        EXPECT_TRUE(SameGrid(got, Expected(src, tool.footprint, false)));
        ZmGrid fast = Filled(size[0], size[1], 7.0f);
        ZmDilateFast(src, fast, tool.footprint);
        EXPECT_TRUE(SameGrid(fast, Expected(src, tool.footprint, true)));
      }
}

TEST(ZmMorphology, MachiningWithABallIsTheErosionOfTheDilation) {
  const ZmStamp ball = ZmToolFootprint(0.0015, 0.0, 0.0, 0.0015, 0.0, 0.0002, 0.0002);
  const ZmGrid relief = RandomRelief(150, 110, 11, 0.05);
  ZmGrid work = Filled(150, 110, kEmpty), result = work;
  ZmMorphology dilation, erosion;
  dilation.SetGrids(relief, work);
  dilation.SetStamp(ball);
  dilation.Dilate();
  // The erosion reads the grid the dilation has just filled, so it has to run second.
  erosion.SetGrids(work, result);
  erosion.SetStamp(ball);
  erosion.Erode();

  ZmGrid d = Filled(150, 110, kEmpty), want = d;
  ZmDilate(relief, d, ball);
  ZmErode(d, want, ball);
  EXPECT_TRUE(SameGrid(result, want));
  // What the tool leaves lies on or above the relief, and rises above it somewhere: the bumps
  // of the relief are narrower than the ball.
  int above = 0;
  for (int k = 0; k < 150 * 110; ++k) {
    if (relief.m_cells[k] == kEmpty) continue;
    EXPECT_GE(result.m_cells[k], relief.m_cells[k] - 1e-7f);
    if (result.m_cells[k] > relief.m_cells[k] + 1e-5f) ++above;
  }
  EXPECT_GT(above, 100);
}

TEST(ZmMorphology, FlatReliefUsesOnlyTheFlatTipAndComesBackUnchanged) {
  const ZmStamp ball = ZmToolFootprint(0.001, 0.0, 0.0, 0.001, 0.0, 0.0002, 0.0002);
  const float h = 0.004f;
  // A disc of defined cells, so that the edges of the defined area are tested too.
  ZmGrid relief = Filled(60, 50, kEmpty);
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 60; ++i)
      if ((i - 30) * (i - 30) + (j - 25) * (j - 25) < 20 * 20) relief.SetZ(i, j, h);
  ZmGrid work = Filled(60, 50, kEmpty), back = work;
  ZmMorphology engine;
  engine.SetGrids(relief, work);
  engine.SetStamp(ball);
  engine.Dilate();
  ASSERT_GT(engine.GetProfileCount(), 1);
  // Starts at index 1, since 0 is the empty profile. With equal heights everywhere the tip alone
  // decides the result, hence a single row and column.
  for (int p = 1; p < engine.GetProfileCount(); ++p) {
    const ZmStampProfile& profile = engine.GetProfile(p);
    EXPECT_EQ(profile.first, 0);
    EXPECT_EQ(profile.last, 0);
    EXPECT_EQ(profile.left[0], 0);  // the ball's tip is one cell
  }
  // The dilation stores heights raised by the footprint's z range; the erosion takes the range off
  // again, which is why back returns to h.
  const float top = static_cast<float>(h + ball.GetZRange());
  ZmMorphology erosion;
  erosion.SetGrids(work, back);
  erosion.SetStamp(ball);
  erosion.Erode();
  for (int k = 0; k < 60 * 50; ++k) {
    if (relief.m_cells[k] == kEmpty) {
      EXPECT_EQ(work.m_cells[k], kEmpty);
      EXPECT_EQ(back.m_cells[k], kEmpty);
      continue;
    }
    EXPECT_FLOAT_EQ(work.m_cells[k], top);
    EXPECT_FLOAT_EQ(back.m_cells[k], h);
  }
}

TEST(ZmMorphology, GrooveNarrowerThanTheToolIsBridged) {
  const ZmStamp ball = ZmToolFootprint(0.001, 0.0, 0.0, 0.001, 0.0, 0.0002, 0.0002);
  ZmGrid relief = Filled(40, 30, 0.003f);
  for (int j = 0; j < 30; ++j)
    for (int i = 19; i <= 21; ++i) relief.SetZ(i, j, 0.0f);  // 0.4 mm wide, 3 mm deep
  ZmGrid work = Filled(40, 30, kEmpty), result = work;
  ZmMorphology engine;
  engine.SetGrids(relief, work);
  engine.SetStamp(ball);
  engine.Dilate();
  // The stamp set above stays in use; just the grids change, the dilation's output becoming the
  // source.
  engine.SetGrids(work, result);
  engine.Erode();
  // The ball hangs between columns 18 and 22, 0.4 mm either side of its axis, so it sinks by 1 -
  // sqrt(1 - 0.16) = 0.083 mm and leaves about 0.0029.
  EXPECT_GT(result.GetZ(20, 15), 0.002f);
  EXPECT_FLOAT_EQ(result.GetZ(5, 15), 0.003f);
}

TEST(ZmMorphology, FootprintIsLeftAsItWas) {
  const ZmStamp tool = ZmToolFootprint(0.0012, 0.0001, 40 * kMorphPi / 180, 0.0002, 0.0, 0.0003, 0.0003);
  const ZmStamp before = tool;
  const ZmGrid relief = RandomRelief(50, 40, 5);
  ZmGrid out = Filled(50, 40, kEmpty);
  ZmMorphology engine;
  engine.SetGrids(relief, out);
  engine.SetStamp(tool);
  engine.Dilate();
  engine.Erode();
  ASSERT_EQ(tool.GetColumns(), before.GetColumns());
  EXPECT_EQ(std::memcmp(tool.GetCells(), before.GetCells(), sizeof(float) * tool.GetColumns() * tool.GetRows()), 0);
  EXPECT_EQ(tool.GetZMin(), before.GetZMin());
  EXPECT_EQ(tool.GetZMax(), before.GetZMax());
  EXPECT_DOUBLE_EQ(engine.GetZRange(), tool.GetZRange());
}

TEST(ZmMorphology, ProgressFollowsTheColumnsOfEachRowOffset) {
  const ZmStamp ball = ZmToolFootprint(0.0009, 0.0, 0.0, 0.0009, 0.0, 0.0003, 0.0003);  // 9 x 9
  const ZmGrid relief = RandomRelief(45, 30, 8, 0.0);
  ZmGrid out = Filled(45, 30, kEmpty);
  ZmMorphology engine;
  engine.SetGrids(relief, out);
  engine.SetStamp(ball);
  engine.SetProgress(RecordMorphProgress);
  g_morphProgress.clear();
  engine.Dilate();
  int kmin = 4, kmax = -4;
  for (int p = 0; p < engine.GetProfileCount(); ++p) {
    kmin = std::min(kmin, engine.GetProfile(p).first);
    kmax = std::max(kmax, engine.GetProfile(p).last);
  }
  EXPECT_EQ(kmin, 0);
  const int offsets = kmax - kmin + 1;
  // Columns 0, 10, 20, 30, 40 of each row offset's walk over 45 x 30 cells.
  ASSERT_EQ(g_morphProgress.size(), static_cast<size_t>(offsets * 5));
  const double total = offsets * 45.0 * 30.0;
  for (size_t n = 0; n < g_morphProgress.size(); ++n) {
    // Call n = 7 is row offset 1, column 20: (1350 + 600) of offsets * 1350 cells. A report counts
    // the cells before its column, so 1.0 is not reached.
    const int q = static_cast<int>(n / 5), i = static_cast<int>(n % 5) * 10;
    EXPECT_DOUBLE_EQ(g_morphProgress[n], (q * 45.0 * 30.0 + i * 30.0) / total);
    EXPECT_LT(g_morphProgress[n], 1.0);
  }
  EXPECT_EQ(g_morphProgress.front(), 0.0);
}

TEST(ZmMorphology, CellsFarFromAnyHeightKeepNoProfileAndStayEmpty) {
  const ZmStamp ball = ZmToolFootprint(0.0006, 0.0, 0.0, 0.0006, 0.0, 0.0003, 0.0003);  // 7 x 7, hx 3
  ZmGrid relief = Filled(64, 48, kEmpty);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) relief.SetZ(i, j, 0.001f * (i + j));
  ZmGrid out = Filled(64, 48, 7.0f);
  ZmMorphology engine;
  engine.SetGrids(relief, out);
  engine.SetStamp(ball);
  engine.Dilate();
  // The bound follows from the half size 3: 64 / 3 = 21 and 48 / 3 = 16 give 44 * 34 = 1496
  // profiles at most.
  EXPECT_EQ(engine.GetCapacity(), (2 * (64 / 3) + 2) * (2 * (48 / 3) + 2));
  // Label 0 stands for the empty profile, so no footprint cell applies here.
  EXPECT_EQ(engine.GetLabel(63, 47), 0);
  EXPECT_EQ(engine.GetLabel(40, 30), 0);
  EXPECT_NE(engine.GetLabel(5, 5), 0);
  for (int j = 0; j < 48; ++j)
    for (int i = 0; i < 64; ++i)
      if (i >= 10 || j >= 10) {
        // Also holds right beside the heights, at column 10, where the tool reaches defined cells:
        // an empty source cell stays empty.
        EXPECT_EQ(out.GetZ(i, j), kEmpty) << i << "," << j;
      }

  // Nothing defined at all: everything empty, and only the empty profile.
  const ZmGrid none = Filled(20, 20, kEmpty);
  ZmGrid dst = Filled(20, 20, 7.0f);
  engine.SetGrids(none, dst);
  engine.Erode();
  EXPECT_EQ(engine.GetProfileCount(), 1);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(dst.m_cells[k], kEmpty);

  // Grids of different sizes: nothing is written.
  ZmGrid other = Filled(19, 20, 7.0f);
  engine.SetGrids(relief, other);
  // relief is 64 x 48 and other 19 x 20, so the run must end before touching the output.
  engine.Dilate();
  EXPECT_EQ(other.GetZ(0, 0), 7.0f);
}

TEST(ZmMachineWithTool, FlatReliefComesBackWithOrWithoutTheErosion) {
  const ZmStamp tool = ZmToolFootprint(0.0008, 0.0001, 45 * kMorphPi / 180, 0.0, 0.0, 0.0002, 0.0002);
  ZmVectoriel source;
  source.Init(40, 30, 0.0078, 0.0058, 0.0, 0.0, 0.0);
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 40; ++i)
      if (i > 3) source.m_grid.SetZ(i, j, 0.002f);
  for (bool onlyDilatation : {true, false}) {
    SCOPED_TRACE(onlyDilatation);
    ZmVectoriel result;
    // Copy gives the result the source's layout, and Clear empties its nodes before the run.
    result.Copy(source);
    result.Clear();
    ZmMachineWithTool(source, result, tool, onlyDilatation, nullptr);
    for (int j = 0; j < 30; ++j)
      for (int i = 0; i < 40; ++i) {
        if (i <= 3) {
          EXPECT_EQ(result.m_grid.GetZ(i, j), kEmpty);
          continue;
        }
        // The dilation alone also gives 0.002, so the z range the engine adds has been taken off
        // again.
        EXPECT_FLOAT_EQ(result.m_grid.GetZ(i, j), 0.002f) << i << "," << j;
      }
  }
}

TEST(ZmMachineWithTool, BallLeavesMaterialInTheFootOfAStep) {
  // A step 3 mm down at column 20; the ball of 1 mm radius (5 pitches) cannot reach the foot of
  // the wall: resting on the low side with its rim against the wall, its surface leaves
  // R - sqrt(R^2 - d^2) at d pitches before its axis.
  const ZmStamp ball = ZmToolFootprint(0.001, 0.0, 0.0, 0.001, 0.0, 0.0002, 0.0002);
  ZmVectoriel source;
  source.Init(40, 20, 0.0078, 0.0038, 0.0, 0.0, 0.0);
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 40; ++i) source.m_grid.SetZ(i, j, i < 20 ? 0.003f : 0.0f);
  ZmVectoriel cut, path;
  cut.Copy(source);
  cut.Clear();
  path.Copy(cut);
  ZmMachineWithTool(source, cut, ball, false, nullptr);
  ZmMachineWithTool(source, path, ball, true, nullptr);
  // In units of 0.001: left(5) = 1, left(4) = 1 - 0.6 = 0.4, left(3) = 1 - 0.8 = 0.2, and left(1)
  // is about 0.02.
  auto left = [](int pitches) {
    const double d = pitches * 0.0002;
    return 0.001 - std::sqrt(0.001 * 0.001 - d * d);
  };
  const struct {
    int column;
    double z;
  } expected[] = {{10, 0.003}, {19, 0.003}, {20, left(5)}, {21, left(4)}, {22, left(3)}, {24, left(1)}, {25, 0.0}, {35, 0.0}};
  for (const auto& e : expected) EXPECT_NEAR(cut.m_grid.GetZ(e.column, 10), e.z, 1e-7) << e.column;
  // The dilation alone is where the ball's lowest point rides: up the wall before it.
  EXPECT_NEAR(path.m_grid.GetZ(20, 10), 0.003 - left(1), 1e-7);
  EXPECT_NEAR(path.m_grid.GetZ(24, 10), 0.003 - left(5), 1e-7);
  EXPECT_FLOAT_EQ(path.m_grid.GetZ(35, 10), 0.0f);
}

TEST(ZmStampProfile, QualifyingColumnsMatchAScanOfTheFootprint) {
  // Footprints whose rows are not monotonic (holes and bumps), and thresholds across their range.
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int trial = 0; trial < 20; ++trial) {
    ZmStamp f;
    const int n = 3 + 2 * (trial % 4), m = 3 + 2 * (trial % 3);
    f.Init(n, m, 0, 0);
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < n; ++c) f.SetZ(c, r, u(rng) < 0.2f ? kEmpty : u(rng));
    f.UpdateZRange();
    // -1 qualifies no cell, 2 every cell that is not empty, as the heights lie between 0 and 1.
    for (double t : {-1.0, 0.0, 0.1, 0.35, 0.5, 0.8, 2.0}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", threshold " << t);
      ZmStampProfile p;
      p.Make(f, t);
      const int hx = n / 2, hy = m / 2;
      // A profile without cells has its range reversed, first = hy and last = -hy, so a loop from
      // first to last does nothing; left and right of a row follow the same rule.
      int first = hy, last = -hy;
      bool any = false;
      for (int k = 0; k <= hy; ++k) {
        int left = hx, right = -hx;
        bool found = false;
        for (int o = -hx; o <= hx; ++o) {
          // Profile row k is footprint row hy - k, from the centre towards row 0; rows past the
          // centre are not read.
          const float s = f.GetZ(o + hx, hy - k);
          if (t < 0 || s == kEmpty || s > t + 1e-8) continue;
          // left and right are the outermost qualifying cells; holes between them do not split the
          // range.
          if (!found) left = o;
          right = o;
          found = true;
        }
        EXPECT_EQ(p.left[k], left) << k;
        EXPECT_EQ(p.right[k], right) << k;
        if (found) {
          if (!any) first = k;
          last = k;
          any = true;
        }
      }
      EXPECT_EQ(p.first, first);
      EXPECT_EQ(p.last, last);
    }
  }
}

TEST(ZmMachineWithTool, ProgressRunsFromZeroOncePerPass) {
  const ZmStamp tool = ZmToolFootprint(0.0006, 0.0, 0.0, 0.0006, 0.0, 0.0002, 0.0002);
  ZmVectoriel source;
  source.Init(25, 20, 0.0048, 0.0038, 0.0, 0.0, 0.0);
  for (int k = 0; k < 25 * 20; ++k) source.m_grid.m_cells[k] = 0.001f * (k % 7);
  for (bool onlyDilatation : {false, true}) {
    ZmVectoriel result;
    result.Copy(source);
    result.Clear();
    g_morphProgress.clear();
    ZmMachineWithTool(source, result, tool, onlyDilatation, RecordMorphProgress);
    int starts = 0;
    for (size_t n = 0; n < g_morphProgress.size(); ++n) {
      EXPECT_LT(g_morphProgress[n], 1.0);
      // A fraction of 0 marks the start of a pass: dilation and erosion give two, dilation alone
      // one.
      if (g_morphProgress[n] == 0.0) ++starts;
      if (n > 0 && g_morphProgress[n] != 0.0) EXPECT_GT(g_morphProgress[n], g_morphProgress[n - 1]);
    }
    EXPECT_EQ(starts, onlyDilatation ? 1 : 2);
  }
}
