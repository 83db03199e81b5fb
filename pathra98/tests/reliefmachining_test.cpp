// Relief machining: the Relivo engine's steps and the relief machining module, read back from
// their toolpath files. A ball run over a smooth relief must never dip into it and must leave no
// more than the scallop of its stepover anywhere inside; the regions, zigzags, layers, approach
// heights and the module's fallbacks are checked on small grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/modules/relivon.h"
#include "engine/modules/rilvanengine.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_support.h"

namespace {

using tpsupport::P3;
using tpsupport::Polylines;

// A height grid on nodes, in millimetres, for the checks; node (i, j) at (x0 + i p, y0 + j p).
struct RmSurface {
  int nx = 0, ny = 0;
  double x0 = 0, y0 = 0, pitch = 1;
  std::vector<float> z;
  float At(int i, int j) const { return z[i + static_cast<size_t>(j) * nx]; }
};

RmSurface RmSample(int nx, int ny, double pitch, const std::function<double(double, double)>& f) {
  RmSurface s;
  s.nx = nx;
  s.ny = ny;
  s.pitch = pitch;
  s.z.resize(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) s.z[i + static_cast<size_t>(j) * nx] = static_cast<float>(f(i * pitch, j * pitch));
  return s;
}

// The cutting points of a toolpath, every segment of a trajectory sampled at a quarter pitch.
std::vector<P3> RmCutSamples(const Polylines& tp, double step) {
  std::vector<P3> out;
  for (const auto& path : tp.paths)
    for (size_t k = 0; k + 1 < path.size(); ++k) {
      const P3 a = path[k], b = path[k + 1];
      const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
      for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
      }
      if (k + 2 == path.size()) out.push_back(b);
    }
  return out;
}

// A ball of radius r at tip height z over (x, y): the deepest it cuts into the surface's nodes
// (positive: a gouge), and per node the lowest tool surface over it (what the ball leaves).
struct RmMachined {
  double worstGouge = -1e300;
  std::vector<double> left;  // lowest tool surface per node, 1e300 where the tool never passed
};

RmMachined RmMachine(const RmSurface& s, const std::vector<P3>& samples, double r) {
  RmMachined m;
  m.left.assign(s.z.size(), 1e300);
  const int reach = static_cast<int>(std::ceil(r / s.pitch));
  for (const P3& p : samples) {
    const int ci = static_cast<int>(std::lround((p.x - s.x0) / s.pitch));
    const int cj = static_cast<int>(std::lround((p.y - s.y0) / s.pitch));
    for (int j = std::max(0, cj - reach); j <= std::min(s.ny - 1, cj + reach); ++j)
      for (int i = std::max(0, ci - reach); i <= std::min(s.nx - 1, ci + reach); ++i) {
        const double dx = s.x0 + i * s.pitch - p.x, dy = s.y0 + j * s.pitch - p.y, d2 = dx * dx + dy * dy;
        if (d2 >= r * r) continue;
        const double surface = p.z + r - std::sqrt(r * r - d2);
        m.worstGouge = std::max(m.worstGouge, s.At(i, j) - surface);
        double& l = m.left[i + static_cast<size_t>(j) * s.nx];
        l = std::min(l, surface);
      }
  }
  return m;
}

// The largest material left over the nodes at least `margin` inside the grid.
double RmWorstScallop(const RmSurface& s, const RmMachined& m, int margin) {
  double worst = -1e300;
  for (int j = margin; j < s.ny - margin; ++j)
    for (int i = margin; i < s.nx - margin; ++i)
      worst = std::max(worst, m.left[i + static_cast<size_t>(j) * s.nx] - s.At(i, j));
  return worst;
}

// A gentle wave: slopes below 0.35, radii of curvature above 12 mm.
double RmWave(double x, double y) { return 1.5 * std::sin(2 * M_PI * x / 30.0) * std::cos(2 * M_PI * y / 36.0); }

// The tool moves straight between the heights at which it touches the nodes; between two nodes
// a pitch apart the true contact height (a maximum of paraboloids of curvature 1 / r) can rise
// above that chord by up to pitch^2 / (8 r): the sampling's own dip, with a little to spare.
double RmSamplingDip(double pitch, double r) { return pitch * pitch / (8.0 * r) + 0.002; }

// Theoretical scallop of a ball on a plane, widened for the wave's concave parts (radius of
// curvature 12 mm or more against the ball's 3) and its slopes (measured vertically).
double RmScallopLimit(double r, double stepover) {
  const double flat = r - std::sqrt(r * r - stepover * stepover / 4.0);
  return flat / (1.0 - r / 12.0) / std::cos(std::atan(0.35)) + 0.005;
}

// ---------------------------------------------------------------------------------------------
// The engine

class RilvanEngineTest : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    kxtest::KernelTest::SetUp();
    RilvanSetNewComputation(true);
  }
  void TearDown() override {
    RilvanSetNewComputation(true);
    kxtest::KernelTest::TearDown();
  }
  // The relief in metres from a surface in millimetres (1e30 kept), over (0, 0)..(size).
  void Load(const RmSurface& s) {
    surface = s;
    R.Alloc(s.nx, s.ny);
    for (size_t k = 0; k < s.z.size(); ++k) R.GetData()[k] = s.z[k] >= 1e29f ? ZmGrid::kEmpty : s.z[k] / 1000.0f;
    float lo, hi;
    R.GetMinMax(lo, hi);
    engine.SetExtents(0, 0, lo, (s.nx - 1) * s.pitch / 1000.0, (s.ny - 1) * s.pitch / 1000.0, hi);
  }
  bool Run(const ZmToolDesc& tool, const CRilvanStep& step, bool first = true) {
    T_stKxvWriter* w = kxv_writer_create(output.c_str(), "[UsRelivon 2.10]", 1, tool.radius * 1000, 0, 0, 0, 1,
                                         0, 10, 10, 1);
    if (!w) return false;
    const bool ok = engine.ComputeStep(w, tool, step, R, G, first);
    double box[6], c, r;
    kxv_writer_close(w, box, &c, &r);
    return ok && tp.Read(output);
  }
  kxtest::ScratchFolder folder;
  std::string output = folder.File("relief.000");
  RmSurface surface;
  ZmGrid R, G;
  CRilvanEngine engine;
  Polylines tp;
};

ZmToolDesc RmBall(double radius) {
  ZmToolDesc t;
  t.Set("ball", radius, 0.0, 0.0, radius);
  return t;
}

// A 3 mm ball finishing a wave with a 1 mm stepover: no node is cut into, and nowhere inside is
// more than the stepover's scallop left, the sound result of the older and the newer computation
// of the tool positions alike.
TEST_F(RilvanEngineTest, FinitionFollowsTheReliefWithinTheScallop) {
  for (bool newer : {true, false}) {
    RilvanSetNewComputation(newer);
    Load(RmSample(61, 61, 0.5, RmWave));
    CRilvanStep step;
    step.mode = CRilvanStep::kFinition;
    step.width[0] = 0.001;
    ASSERT_TRUE(Run(RmBall(0.003), step)) << newer;
    ASSERT_FALSE(tp.paths.empty());
    const RmMachined m = RmMachine(surface, RmCutSamples(tp, surface.pitch / 4), 3.0);
    EXPECT_LT(m.worstGouge, RmSamplingDip(0.5, 3.0)) << newer;
    EXPECT_LT(RmWorstScallop(surface, m, 2), RmScallopLimit(3.0, 1.0)) << newer;
    EXPECT_GT(RmWorstScallop(surface, m, 2), 0.0) << newer;  // a scallop there is
  }
}

// A stepover far wider than the relief (a damaged record) finishes along the one track column a
// stepover twice the relief's width gives; one that is not a number, along every column.
TEST_F(RilvanEngineTest, OutsizedStepoverKeepsOneTrackColumn) {
  Load(RmSample(21, 21, 0.5, RmWave));
  const ZmToolDesc ball = RmBall(0.003);
  auto finish = [&](double width) {
    CRilvanStep step;
    step.mode = CRilvanStep::kFinition;
    step.width[0] = width;
    EXPECT_TRUE(Run(ball, step)) << width;
    std::vector<std::vector<double>> points;
    for (const auto& path : tp.paths) {
      points.emplace_back();
      for (const auto& q : path) points.back().insert(points.back().end(), {q.x, q.y, q.z});
    }
    return points;
  };
  const auto wide = finish(0.02);
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(finish(1e12), wide);
  const auto dense = finish(0.0005);
  EXPECT_EQ(finish(std::numeric_limits<double>::quiet_NaN()), dense);
  auto count = [](const std::vector<std::vector<double>>& points) {
    size_t n = 0;
    for (const auto& p : points) n += p.size();
    return n;
  };
  EXPECT_GT(count(dense), count(wide));
}

// Each path starts above the cell at the reference height plus the clearance, or above the
// stock there when the stock is higher; empty stock does not count.
TEST_F(RilvanEngineTest, ApproachNeverBelowTheStock) {
  struct Case {
    float stock;
    double expected;  // millimetres
  } cases[] = {{ZmGrid::kEmpty, 7.0}, {0.002f, 7.0}, {0.009f, 11.0}};
  for (const Case& c : cases) {
    ZmGrid stock;
    stock.Alloc(3, 3);
    stock.SetZ(1, 1, c.stock);
    T_stKxvWriter* w = kxv_writer_create(output.c_str(), "", 1, 1, 0, 0, 0, 1, 0, 20, 20, 1);
    ASSERT_NE(w, nullptr);
    CRilvanPathList paths = {{{1, 1, 0.001f}, {1, 2, 0.001f}}};
    RilvanWritePaths(w, paths, stock, 0.0, 0.0, 0.002, 0.002, 0.002, 0.005);
    kxv_writer_close(w, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tp.Read(output));
    ASSERT_EQ(tp.paths.size(), 1u);
    // Node (1, 1) of a 3 x 3 grid over 2 mm lies at (1, 1) mm: nodes, not cell centres.
    EXPECT_NEAR(tp.paths[0][0].x, 1.0, 1e-9);
    EXPECT_NEAR(tp.paths[0][0].y, 1.0, 1e-9);
    EXPECT_NEAR(tp.paths[0][0].z, c.expected, 1e-4) << c.stock;
    EXPECT_NEAR(tp.paths[0].back().z, 1.0, 1e-6);
  }
}

// A relief of three 1 mm terraces sliced 1 mm deep: exactly three layers (the range is a whole
// number of them), the last on the lowest terrace; a flat tool clears each layer at its level.
TEST_F(RilvanEngineTest, SlicesMakeWholeLayersDownToTheBottom) {
  // Terraces at 3, 2 and 0 mm: a range of 3 mm, layers at 2, 1 and 0.
  Load(RmSample(31, 11, 0.5, [](double x, double) { return x < 5 ? 3.0 : (x < 10 ? 2.0 : 0.0); }));
  CRilvanStep step;
  step.mode = CRilvanStep::kSlice;
  step.width[0] = 0.0005;
  step.depth[0] = 0.001;
  ZmToolDesc flat;
  flat.Set("flat", 0.0005, 0.001, 0.0, 0.0);
  ASSERT_TRUE(Run(flat, step));
  std::set<long> levels;
  for (const auto& path : tp.paths)
    for (size_t k = 1; k < path.size(); ++k) levels.insert(std::lround(path[k].z * 1000));
  EXPECT_EQ(levels, (std::set<long>{0, 1000, 2000}));
}

// The older computation lowers the stock as it goes: after a "Slice" pass the stock follows the
// relief's layers, and a second step's "Track" only meets cells with material left.
TEST_F(RilvanEngineTest, OlderComputationCarvesTheStock) {
  RilvanSetNewComputation(false);
  Load(RmSample(21, 21, 0.5, [](double x, double y) { return 2.0 * std::exp(-((x - 5) * (x - 5) + (y - 5) * (y - 5)) / 8); }));
  CRilvanStep step;
  step.mode = CRilvanStep::kSlice;
  step.width[0] = 0.0005;
  step.depth[0] = 0.0005;
  ASSERT_TRUE(Run(RmBall(0.001), step));
  float lo, hi;
  G.GetMinMax(lo, hi);
  EXPECT_NEAR(hi, R.GetZ(10, 10), 1e-6);  // the summit is never cut
  EXPECT_LT(G.GetZ(0, 0), 0.0006f);       // the flank is down to its last layer
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 21; ++i) EXPECT_GE(G.GetZ(i, j), R.GetZ(i, j) - 1e-6f) << i << "," << j;
}

// "Track" after "Slice", band by band down the surface: every point on the relief as the ball
// sees it (links step diagonally, so the dip is a diagonal's), with either computation; the
// older one's stock, carved by both steps, never lies below the relief.
TEST_F(RilvanEngineTest, TracksFollowTheSurfaceAfterSlices) {
  const RmSurface dome = RmSample(41, 41, 0.5, [](double x, double y) {
    return 3.0 * std::exp(-((x - 10) * (x - 10) + (y - 10) * (y - 10)) / 30.0);
  });
  CRilvanStep slice, track;
  slice.mode = CRilvanStep::kSlice;
  slice.width[0] = 0.001;
  slice.depth[0] = 0.0005;
  track.mode = CRilvanStep::kTrack;
  track.width[1] = 0.001;
  track.depth[1] = 0.0005;
  for (bool newer : {true, false}) {
    RilvanSetNewComputation(newer);
    Load(dome);
    ASSERT_TRUE(Run(RmBall(0.002), slice, true));
    ASSERT_TRUE(Run(RmBall(0.002), track, false));
    ASSERT_FALSE(tp.paths.empty()) << newer;
    const RmMachined m = RmMachine(surface, RmCutSamples(tp, surface.pitch / 4), 2.0);
    EXPECT_LT(m.worstGouge, RmSamplingDip(0.5 * std::sqrt(2.0), 2.0)) << newer;
    if (newer) continue;
    for (int j = 0; j < 41; ++j)
      for (int i = 0; i < 41; ++i) EXPECT_GE(G.GetZ(i, j), R.GetZ(i, j) - 1e-6f) << i << "," << j;
  }
}

TEST_F(RilvanEngineTest, EmptyReliefWritesNothingAndSucceeds) {
  RmSurface s = RmSample(8, 8, 0.5, [](double, double) { return 1e30; });
  Load(s);
  engine.SetExtents(0, 0, 0, 0.0035, 0.0035, 0);
  for (int mode = 0; mode <= 4; ++mode) {
    CRilvanStep step;
    step.mode = mode;
    EXPECT_TRUE(Run(RmBall(0.001), step)) << mode;
    EXPECT_TRUE(tp.paths.empty()) << mode;
  }
}

TEST_F(RilvanEngineTest, EscapeStopsTheStep) {
  Load(RmSample(21, 21, 0.5, RmWave));
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  CRilvanStep step;
  EXPECT_FALSE(Run(RmBall(0.001), step));
  kx_set_input(nullptr);
}

// A layer thickness no relief is cut in (a damaged record) refuses the step before anything is
// cut: the error is logged and the file keeps its header only; before slicing too, when only the
// "Track" thickness is damaged. The wave spans 1.76 mm, its heights' float spacing is 0.2 nm,
// and 1.2 um once lifted to 10 m.
TEST_F(RilvanEngineTest, DamagedLayerThicknessRefusesTheStep) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double lift;  // mm
    int mode;
    double slice, track;  // metres
  } cases[] = {
      {"tiny", 0, CRilvanStep::kSlice, 1e-30, 0.001},
      {"denormal", 0, CRilvanStep::kSlice, 1e-42, 0.001},
      {"millions of layers", 0, CRilvanStep::kTrack, 0.001, 5e-10},
      {"finer than the heights' float spacing", 10000, CRilvanStep::kTrack, 0.001, 1e-6},
      {"infinite", 0, CRilvanStep::kSlice, inf, 0.001},
      {"beyond floats", 0, CRilvanStep::kTrack, 0.001, 1e300},
      {"track thickness only", 0, CRilvanStep::kSliceAndTrack, 0.0005, 1e-30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(RmSample(21, 21, 0.5, [&](double x, double y) { return RmWave(x, y) + c.lift; }));
    kx_begin_run();
    CRilvanStep step;
    step.mode = c.mode;
    step.depth[0] = c.slice;
    step.depth[1] = c.track;
    EXPECT_FALSE(Run(RmBall(0.001), step));
    EXPECT_EQ(kx_error_count(), 1);
    EXPECT_NE(std::string(kx_messages()).find("Relivo step refused"), std::string::npos) << kx_messages();
    ASSERT_TRUE(tp.Read(output));
    EXPECT_TRUE(tp.paths.empty());
  }
}

// Escape is looked at once a layer: layers that meet no cell to cut (every tool position empty)
// stop too, in either strategy.
TEST_F(RilvanEngineTest, EscapeStopsLayersWithoutRegions) {
  Load(RmSample(11, 11, 0.5, RmWave));
  ZmGrid T;
  T.Alloc(11, 11);  // every cell empty
  const ZmStamp S = ZmStampFromTool(RmBall(0.001), 0.0005, 0.0005);
  T_stKxInput escape = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  for (int mode : {CRilvanStep::kSlice, CRilvanStep::kTrack}) {
    CRilvanStep step;
    step.depth[0] = step.depth[1] = 1e-7;  // tens of thousands of layers
    for (bool stop : {false, true}) {
      SCOPED_TRACE(testing::Message() << mode << (stop ? " stopped" : ""));
      ZmBitGrid A(11, 11);  // every cell open to the tool; "Track" takes its regions out
      A.Invert();
      kx_begin_run();
      kx_set_input(stop ? &escape : nullptr);
      T_stKxvWriter* w = kxv_writer_create(output.c_str(), "", 1, 1, 0, 0, 0, 1, 0, 10, 10, 1);
      ASSERT_NE(w, nullptr);
      const bool done = mode == CRilvanStep::kSlice ? engine.Slices(w, T, R, G, A, S, step, 1)
                                                    : engine.Tracks(w, T, R, G, A, S, step, 1);
      kx_set_input(nullptr);
      kxv_writer_close(w, nullptr, nullptr, nullptr);
      EXPECT_EQ(done, !stop);
      EXPECT_EQ(kx_error_count(), 0) << kx_messages();
    }
  }
}

// The access mask: the defined area shrunk by the radius, never by the grid's own border; with
// a radius not above zero (the overflow as large as the tool) the defined area itself.
TEST_F(RilvanEngineTest, AccessMaskShrinksTheDefinedAreaOnly) {
  ZmGrid T;
  T.Alloc(21, 11);
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 21; ++i)
      if (i < 15) T.SetZ(i, j, 0.0f);
  ZmBitGrid D(21, 11);
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 15; ++i) D.Set(i, j, true);
  const ZmBitGrid same = CRilvanEngine::AccessMask(T, 20.0, 10.0, D, 0.0);
  EXPECT_EQ(same.Count(), D.Count());
  const ZmBitGrid A = CRilvanEngine::AccessMask(T, 20.0, 10.0, D, 2.5);  // pitch 1
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 21; ++i) EXPECT_EQ(A.Get(i, j), i <= 12) << i << "," << j;
}

// Erosion by a disc against the plain definition on random masks, square and oblong pitches.
TEST(RilvanMasks, ErosionMatchesTheDisc) {
  std::mt19937 rng(7);
  // One clear cell in `clearOneIn`: dense holes take the distance envelope, sparse ones the
  // discs of the few columns they reach.
  struct Case {
    int nx, ny;
    double sx, sy, r;
    unsigned clearOneIn;
  } cases[] = {{17, 13, 16.0, 12.0, 2.5, 9},  {20, 9, 9.5, 16.0, 3.1, 9}, {5, 30, 4.0, 29.0, 1.0, 9},
               {12, 12, 11.0, 11.0, 0.4, 9},  {40, 25, 39.0, 24.0, 6.5, 150}, {40, 25, 20.0, 36.0, 4.2, 60}};
  for (const Case& c : cases) {
    ZmBitGrid mask(c.nx, c.ny);
    for (int j = 0; j < c.ny; ++j)
      for (int i = 0; i < c.nx; ++i) mask.Set(i, j, rng() % c.clearOneIn != 0);
    ZmBitGrid eroded = mask;
    ZmErodeMask(eroded, c.sx, c.sy, c.r);
    const double px = c.sx / (c.nx - 1), py = c.sy / (c.ny - 1);
    for (int j = 0; j < c.ny; ++j)
      for (int i = 0; i < c.nx; ++i) {
        bool keep = mask.Get(i, j);
        for (int b = 0; b < c.ny && keep; ++b)
          for (int a = 0; a < c.nx && keep; ++a) {
            const double dx = (a - i) * px, dy = (b - j) * py;
            if (dx * dx + dy * dy < c.r * c.r && !mask.Get(a, b)) keep = false;
          }
        EXPECT_EQ(eroded.Get(i, j), keep) << c.nx << "x" << c.ny << " at " << i << "," << j;
      }
  }
}

// ---------------------------------------------------------------------------------------------
// Regions and zigzags

ZmByteGrid RmRegion(const std::vector<std::string>& rows, int m, int* box) {
  const int ny = static_cast<int>(rows.size()), nx = static_cast<int>(rows[0].size());
  ZmBitGrid B(nx, ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) B.Set(i, j, rows[j][i] == '#');
  ZmByteGrid Q;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      if (B.Get(i, j)) {
        RilvanExtractRegion(B, Q, i, j, box, m);
        return Q;
      }
  RilvanExtractRegion(B, Q, 0, 0, box, m);
  return Q;
}

// A 5 x 3 block with track columns 0, 2 and 4: up the first, across, down the second, across,
// up the third; the walk back down the last run finds no way on and is dropped.
TEST(RilvanZigzag, FlatZigzagOverABlock) {
  int box[4];
  ZmByteGrid Q = RmRegion({"#####", "#####", "#####"}, 2, box);
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 4, 2}));
  CRilvanPathList paths;
  CRilvanEngine::ZigzagFlat(paths, Q, box, 0.5f);
  ASSERT_EQ(paths.size(), 1u);
  std::vector<std::pair<int, int>> cells;
  for (const RilvanCellPoint& p : paths[0]) {
    cells.emplace_back(p.col, p.row);
    EXPECT_EQ(p.z, 0.5f);
  }
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 2}, {2, 2}, {2, 0}, {3, 0}, {4, 0}, {4, 2}}));
  // The track cells are used up: a second call finds nothing.
  CRilvanPathList again;
  CRilvanEngine::ZigzagFlat(again, Q, box, 0.5f);
  EXPECT_TRUE(again.empty());
}

// Region shapes and what their zigzags give (track columns every third column).
TEST(RilvanZigzag, RegionsAndTheirPaths) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    size_t paths;
    size_t regionCells;
  } cases[] = {
      {"narrower than the stepover, between track columns", {".##....", ".##...."}, 0, 4},
      {"one cell on a track column: one run of two equal points", {"...#..."}, 1, 1},
      {"a U: two columns joined at the bottom", {"#..#", "#..#", "####"}, 1, 8},
      {"a track column cut in two: its upper run is a path of its own", {"####", "#.#.", "####"}, 2, 10},
  };
  for (const Case& c : cases) {
    int box[4];
    ZmByteGrid Q = RmRegion(c.rows, 3, box);
    size_t cells = 0;
    for (int j = 0; j < static_cast<int>(c.rows.size()); ++j)
      for (int i = 0; i < static_cast<int>(c.rows[0].size()); ++i) cells += Q.Get(i, j) != 0;
    EXPECT_EQ(cells, c.regionCells) << c.what;
    CRilvanPathList paths;
    CRilvanEngine::ZigzagFlat(paths, Q, box, 0.0f);
    EXPECT_EQ(paths.size(), c.paths) << c.what;
  }
}

// Two blocks one empty cell apart are two regions, machined as two paths each with its approach.
TEST(RilvanZigzag, SeparateRegionsAndAnEmptySeed) {
  ZmBitGrid B(7, 3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 7; ++i) B.Set(i, j, i != 3);
  ZmByteGrid Q;
  int box[4];
  RilvanExtractRegion(B, Q, 3, 1, box, 1);  // a clear seed: nothing, the box at its start
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{6, 2, 0, 0}));
  RilvanExtractRegion(B, Q, 0, 0, box, 1);
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 2, 2}));
  EXPECT_EQ(B.Count(), 9u);  // the other block is left
  EXPECT_EQ(Q.Get(4, 0), 0);
}

// A surface zigzag takes every cell of a run at its own height T - H.
TEST(RilvanZigzag, SurfaceZigzagTakesEachCellsHeight) {
  int box[4];
  ZmByteGrid Q = RmRegion({"##", "##", "##"}, 1, box);
  ZmGrid T;
  T.Alloc(2, 3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 2; ++i) T.SetZ(i, j, static_cast<float>(10 * i + j));
  CRilvanPathList paths;
  CRilvanEngine::ZigzagSurface(T, 1.0f, paths, Q, box);
  ASSERT_EQ(paths.size(), 1u);
  for (const RilvanCellPoint& p : paths[0]) EXPECT_EQ(p.z, 10.0f * p.col + p.row - 1.0f);
  EXPECT_EQ(paths[0].back().col, 1);
}

// ---------------------------------------------------------------------------------------------
// The module

// The relief hook over a millimetre surface.
struct RmHook {
  explicit RmHook(const RmSurface& s) : surface(s) {
    hook = {this, [](void* c) { return static_cast<RmHook*>(c)->surface.nx; },
            [](void* c) { return static_cast<RmHook*>(c)->surface.ny; },
            [](void* c, double* x0, double* y0, double* z0, double* x1, double* y1, double* z1) {
              const RmSurface& s = static_cast<RmHook*>(c)->surface;
              *x0 = s.x0;
              *y0 = s.y0;
              *x1 = s.x0 + (s.nx - 1) * s.pitch;
              *y1 = s.y0 + (s.ny - 1) * s.pitch;
              *z0 = *z1 = 0;
            },
            [](void* c, int i, int j) -> const float* {
              const RmSurface& s = static_cast<RmHook*>(c)->surface;
              if (i < 0 || j < 0 || i >= s.nx || j >= s.ny) return nullptr;
              return &s.z[i + static_cast<size_t>(j) * s.nx];
            }};
  }
  RmSurface surface;
  T_stKxReliefGrid hook;
};

class RelivonTest : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    kxtest::KernelTest::SetUp();
    relivon_param_init(&p);
    p.toolRadius = 3.0;
    p.halfAngle = 0.0;
    p.tipWidth = 0.0;
    p.tipRadius = 3.0;
    p.stepover = 1.0;
    p.retractCeiling = 5.0;
    p.lift = 1.0;
  }
  int Run(const RmHook& hook, const char* limits = "") {
    return relivon_machine_grid(output.c_str(), limits, &hook.hook, &p);
  }
  std::string Bytes(const std::string& path) {
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
      std::fclose(f);
    }
    return s;
  }
  kxtest::ScratchFolder folder;
  std::string output = folder.File("relief.001");
  T_stRelivonParam p;
  Polylines tp;
};

// Sweeps and spirals of a 3 mm ball over the wave follow it: never into it, and inside its box
// never more than the scallop of the 1 mm stepover left. No floor: outside the grid nothing holds
// the tool up (a floor at 0 would stand above the wave's hollows at the border).
TEST_F(RelivonTest, MachiningFollowsTheReliefWithinTheScallop) {
  const RmHook hook(RmSample(61, 61, 0.5, RmWave));
  p.floorMode = 0;
  struct Case {
    const char* what;
    int strategy;
    double angle;
  } cases[] = {{"sweep along X", 0, 0.0}, {"sweep along Y", 0, 90.0}, {"oblique sweep", 0, 30.0}, {"spiral", 1, 0.0}};
  for (const Case& c : cases) {
    p.strategy = c.strategy;
    p.sweepAngle = c.angle;
    ASSERT_EQ(Run(hook), 1) << c.what << kx_messages();
    ASSERT_TRUE(tp.Read(output));
    EXPECT_NE(std::string(tp.header.title).find("[UsRelivon 2.10]"), std::string::npos);
    EXPECT_GT(p.cuttingLength, 0.0) << c.what;
    const RmMachined m = RmMachine(hook.surface, RmCutSamples(tp, 0.125), 3.0);
    // Points between nodes take the bilinear blend of four node heights: up to a diagonal away.
    EXPECT_LT(m.worstGouge, RmSamplingDip(0.5 * std::sqrt(2.0), 3.0)) << c.what;
    // The spiral's disc reaches the box's corners only beyond its last ring: its inside is the
    // disc of half the box.
    const int margin = c.strategy == 1 ? 10 : 2;
    EXPECT_LT(RmWorstScallop(hook.surface, m, margin), RmScallopLimit(3.0, 1.0) * 1.1) << c.what;
  }
}

// Strategies that need a secondary file sweep without one; boundary mode 3 is mode 1.
TEST_F(RelivonTest, FallbacksGiveTheSameFile) {
  const RmHook hook(RmSample(21, 21, 0.5, RmWave));
  ASSERT_EQ(Run(hook), 1);
  const std::string sweep = Bytes(output);
  ASSERT_FALSE(sweep.empty());
  struct Case {
    int strategy, boundary;
  } cases[] = {{2, 1}, {3, 1}, {7, 1}, {-1, 1}, {0, 3}};
  for (const Case& c : cases) {
    p.strategy = c.strategy;
    p.boundaryMode = c.boundary;
    ASSERT_EQ(Run(hook), 1) << c.strategy;
    EXPECT_EQ(Bytes(output), sweep) << c.strategy << "/" << c.boundary;
  }
}

// An unknown boundary mode fails with the operation's code in the log and leaves no file.
TEST_F(RelivonTest, UnknownBoundaryModeFails) {
  const RmHook hook(RmSample(21, 21, 0.5, RmWave));
  p.boundaryMode = 5;
  EXPECT_EQ(Run(hook), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("error [-2]"), std::string::npos) << kx_messages();
}

// A relief without a defined cell: with floor mode 3 the tip runs on the floor at 0; without a
// floor nothing is cut and nothing is offered.
TEST_F(RelivonTest, EmptyReliefAndTheFloor) {
  const RmHook hook(RmSample(11, 11, 1.0, [](double, double) { return 1e30; }));
  ASSERT_EQ(Run(hook), 1) << kx_messages();
  ASSERT_TRUE(tp.Read(output));
  ASSERT_FALSE(tp.paths.empty());
  for (const auto& path : tp.paths)
    for (const P3& q : path) EXPECT_NEAR(q.z, 0.0, 1e-9);
  p.floorMode = 0;
  EXPECT_EQ(Run(hook), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Slicing in Z: forced passes when the written range exceeds the pass depth, none otherwise.
TEST_F(RelivonTest, ForcedSlicing) {
  const RmHook hook(RmSample(21, 21, 0.5, RmWave));
  struct Case {
    double passDepth;
    bool sliced;
  } cases[] = {{0.5, true}, {10.0, false}};
  for (const Case& c : cases) {
    p.forceSlicing = 1;
    p.passDepth = c.passDepth;
    ASSERT_EQ(Run(hook), 1) << c.passDepth << kx_messages();
    ASSERT_TRUE(tp.Read(output));
    EXPECT_EQ(std::string(tp.header.title).find("[MulpZ") != std::string::npos, c.sliced) << c.passDepth;
  }
}

// Following a toolpath file: its lines are put on the relief, the file's Z kept (mapping) or not.
TEST_F(RelivonTest, MappingAFileOntoTheRelief) {
  const RmHook hook(RmSample(21, 21, 0.5, [](double x, double) { return 0.1 * x; }));
  const std::string lines = folder.File("lines.kxv");
  ASSERT_TRUE(kxtest::WriteFile(lines, {kxtest::Rec(KXV_START, 2, 5, 0.5), kxtest::Rec(KXV_LINE, 8, 5, 0.5)}));
  std::snprintf(p.secondary, sizeof p.secondary, "%s", lines.c_str());
  p.tipRadius = 0.0;  // a cylinder of radius 3 on a slope of 0.1 sits on its uphill edge
  struct Case {
    int strategy;
    double zOffset;
  } cases[] = {{3, 0.5}, {2, 0.0}};
  for (const Case& c : cases) {
    p.strategy = c.strategy;
    ASSERT_EQ(Run(hook), 1) << c.strategy << kx_messages();
    ASSERT_TRUE(tp.Read(output));
    ASSERT_EQ(tp.paths.size(), 1u);
    for (const P3& q : tp.paths[0]) {
      // Mapping follows the relief itself (no tool compensation); following lowers the tool.
      const double expected = c.strategy == 3 ? 0.1 * q.x + c.zOffset : 0.1 * std::min(q.x + 3.0, 10.0);
      EXPECT_NEAR(q.z, expected, 1e-3) << c.strategy << " at x " << q.x;
    }
  }
}

// Within limits (a circle, a ring and an L, in that order in the file), the tool's centre keeps
// to the limits with boundary mode 1, and every shape is machined: sweeping lines and, for the
// spiral, a disc, a ring and the L's pocket rings.
TEST_F(RelivonTest, MachiningWithinLimits) {
  const RmHook hook(RmSample(81, 41, 0.5, [](double x, double y) { return 0.05 * x + 0.02 * y; }));
  const std::string limits = folder.File("limits.kxv");
  using kxtest::Rec;
  auto circle = [](double cx, double cy, double r) {
    return std::vector<T_stKxvRecord>{Rec(KXV_START, cx + r, cy), Rec(KXV_ARC_CCW, cx - r, cy, 0, cx, cy),
                                      Rec(KXV_ARC_CCW, cx + r, cy, 0, cx, cy)};
  };
  std::vector<T_stKxvRecord> records = circle(6, 10, 4);
  for (auto parts : {circle(20, 10, 5), circle(20, 10, 2)}) records.insert(records.end(), parts.begin(), parts.end());
  const std::vector<T_stKxvRecord> ell = {Rec(KXV_START, 28, 2),  Rec(KXV_LINE, 38, 2),  Rec(KXV_LINE, 38, 8),
                                          Rec(KXV_LINE, 32, 8),   Rec(KXV_LINE, 32, 18), Rec(KXV_LINE, 28, 18),
                                          Rec(KXV_LINE, 28, 2)};
  records.insert(records.end(), ell.begin(), ell.end());
  ASSERT_TRUE(kxtest::WriteFile(limits, records));
  p.toolRadius = 1.0;
  p.tipRadius = 1.0;
  p.stepover = 0.5;
  const auto inside = [](double x, double y) {
    const double d1 = std::hypot(x - 6, y - 10), d2 = std::hypot(x - 20, y - 10);
    const bool inL = (x >= 28 && x <= 38 && y >= 2 && y <= 8) || (x >= 28 && x <= 32 && y >= 2 && y <= 18);
    return d1 <= 4.0 || (d2 <= 5.0 && d2 >= 2.0) || inL;
  };
  for (int strategy : {0, 1}) {
    p.strategy = strategy;
    ASSERT_EQ(Run(hook, limits.c_str()), 1) << strategy << kx_messages();
    ASSERT_TRUE(tp.Read(output));
    bool touched[3] = {false, false, false};
    for (const auto& path : tp.paths)
      for (const P3& q : path) {
        // Points are put on the relief's lines at the sampling step: a little slack at the rims.
        EXPECT_TRUE(inside(q.x, q.y) || inside(q.x + 0.05, q.y) || inside(q.x - 0.05, q.y) ||
                    inside(q.x, q.y + 0.05) || inside(q.x, q.y - 0.05))
            << strategy << " at " << q.x << "," << q.y;
        touched[q.x < 11 ? 0 : (q.x < 26 ? 1 : 2)] = true;
      }
    EXPECT_TRUE(touched[0] && touched[1] && touched[2]) << strategy;
  }
}

// Limits that give nothing to machine are told in words before any work: a file without a curve, and
// curves far off the relief.
TEST_F(RelivonTest, LimitsWithoutACurveOrOffTheReliefAreToldInWords) {
  const RmHook hook(RmSample(21, 21, 1.0, [](double x, double y) { return 0.05 * x + 0.02 * y; }));
  using kxtest::Rec;
  const std::string empty = folder.File("empty.kxv"), far = folder.File("far.kxv");
  ASSERT_TRUE(kxtest::WriteFile(empty, {}));
  ASSERT_TRUE(kxtest::WriteFile(far, {Rec(KXV_START, 500, 500), Rec(KXV_LINE, 510, 500), Rec(KXV_LINE, 510, 510),
                                      Rec(KXV_LINE, 500, 500)}));
  const struct {
    const std::string* file;
    const char* words;
  } cases[] = {{&empty, "The limits hold no curve"}, {&far, "lie outside the relief"}};
  for (const auto& c : cases) {
    kx_clear_messages();
    EXPECT_EQ(Run(hook, c.file->c_str()), 0) << *c.file;
    EXPECT_FALSE(kxv_exists(output.c_str()));
    const std::string said = kx_messages();
    EXPECT_NE(said.find(c.words), std::string::npos) << said;
    EXPECT_EQ(said.find(".kxv"), std::string::npos) << said;
  }
}

// The files the module follows come from outside: every truncation of a limits file and of a
// toolpath to map, and random byte flips in them, give a clean answer (a file only with 1), and
// a coordinate thrown far off by a flip is refused before any work.
TEST_F(RelivonTest, DamagedFilesToFollowAreRefusedCleanly) {
  const RmHook hook(RmSample(21, 21, 1.0, [](double x, double y) { return 0.05 * x + 0.02 * y; }));
  using kxtest::Rec;
  const std::string limits = folder.File("limits.kxv"), lines = folder.File("lines.kxv");
  ASSERT_TRUE(kxtest::WriteFile(limits, {Rec(KXV_START, 9, 10), Rec(KXV_ARC_CCW, 1, 10, 0, 5, 10),
                                         Rec(KXV_ARC_CCW, 9, 10, 0, 5, 10), Rec(KXV_START, 12, 2),
                                         Rec(KXV_LINE, 18, 2), Rec(KXV_LINE, 18, 8), Rec(KXV_LINE, 12, 8),
                                         Rec(KXV_LINE, 12, 2)}));
  ASSERT_TRUE(kxtest::WriteFile(lines, {Rec(KXV_START, 2, 5, 0.5), Rec(KXV_LINE, 18, 5, 0.5),
                                        Rec(KXV_LINE, 18, 15, 1.0), Rec(KXV_ARC_CW, 10, 15, 1.0, 14, 15)}));
  p.toolRadius = p.tipRadius = 1.0;
  p.stepover = 2.0;
  const std::string damaged = folder.File("damaged.kxv");
  struct Case {
    const std::string* source;
    int strategy;
  } cases[] = {{&limits, 0}, {&limits, 1}, {&lines, 3}};
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    const std::string bytes = Bytes(*c.source);
    ASSERT_FALSE(bytes.empty());
    p.strategy = c.strategy;
    std::snprintf(p.secondary, sizeof p.secondary, "%s", damaged.c_str());
    const char* limitsArg = c.strategy == 3 ? "" : damaged.c_str();
    auto tryBytes = [&](const std::string& b, const std::string& what) {
      if (FILE* f = std::fopen(damaged.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
      }
      kx_clear_messages();
      const int r = Run(hook, limitsArg);
      ASSERT_TRUE(r == 0 || r == 1) << what;
      EXPECT_EQ(kxv_exists(output.c_str()) != 0, r == 1) << what;
    };
    for (size_t n = 0; n < bytes.size(); ++n) tryBytes(bytes.substr(0, n), "truncated to " + std::to_string(n));
    for (int k = 0; k < 150; ++k) {
      std::string b = bytes;
      const size_t at = rng() % b.size();
      b[at] = static_cast<char>(b[at] ^ (1u << (rng() % 8)));
      tryBytes(b, "flip at " + std::to_string(at));
    }
  }
  // A line thrown a kilometre off: refused in words, nothing written.
  ASSERT_TRUE(kxtest::WriteFile(damaged, {Rec(KXV_START, 2, 5), Rec(KXV_LINE, 1e6, 5)}));
  p.strategy = 2;
  EXPECT_EQ(Run(hook), 0);
  EXPECT_NE(std::string(kx_messages()).find("lie outside the relief"), std::string::npos) << kx_messages();
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

TEST_F(RelivonTest, EscapeLeavesNoFile) {
  const RmHook hook(RmSample(21, 21, 0.5, RmWave));
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Run(hook), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_EQ(relivon_machine(output.c_str(), "", nullptr, &p), 0);
}

}  // namespace
