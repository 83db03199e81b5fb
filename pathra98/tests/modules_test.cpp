// The computation modules on small hand-made geometry files: headers, depths, offsets, tags, the
// failures that leave no file, and Escape.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/modules/pathra98modules.h"
#include "tests/kxtest.h"
#include "ui/msgbox.h"

namespace {

using kxtest::Rec;

// Reads every record of a toolpath file and its header.
struct ModulesToolpath {
  T_stKxvHeader header;
  std::vector<T_stKxvRecord> records;
  bool Read(const std::string& path) {
    records.clear();
    T_stKxvFile* f = kxv_open(path.c_str());
    if (!f) return false;
    header = *kxv_header(f);
    T_stKxvRecord r;
    while (kxv_read_record(f, &r) == 1) records.push_back(r);
    kxv_close(f);
    return true;
  }
  int Count(int type) const {
    int n = 0;
    for (const T_stKxvRecord& r : records) n += r.type == type;
    return n;
  }
  // Lowest and highest of a coordinate over the point records.
  double Min(int axis) const {
    double v = 1e300;
    for (const T_stKxvRecord& r : records)
      if (r.type <= 3 || r.type == 10) v = std::min(v, r.v[axis]);
    return v;
  }
  double Max(int axis) const {
    double v = -1e300;
    for (const T_stKxvRecord& r : records)
      if (r.type <= 3 || r.type == 10) v = std::max(v, r.v[axis]);
    return v;
  }
  std::vector<double> Levels() const {
    std::vector<double> z;
    for (const T_stKxvRecord& r : records)
      if (r.type == 1 && (z.empty() || z.back() != r.v[2])) z.push_back(r.v[2]);
    return z;
  }
};

class ModulesTest : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    kxtest::KernelTest::SetUp();
    recorder = std::make_unique<qv::ui::MessageBoxRecorder>();
  }
  // A geometry file of closed polylines (each a start and lines back to it) and open ones.
  void Geometry(const std::vector<std::vector<std::pair<double, double>>>& paths, bool close = true) {
    T_stKxvFile* f = kxv_create(geometry.c_str());
    kxv_header(f)->flags = 0;
    std::strcpy(kxv_header(f)->title, "plate");
    ASSERT_EQ(kxv_save_header(f), 0);
    for (const auto& p : paths) {
      T_stKxvRecord r = Rec(KXV_START, p[0].first, p[0].second, 0);
      kxv_write_record(f, &r);
      for (size_t i = 1; i < p.size(); ++i) {
        r = Rec(KXV_LINE, p[i].first, p[i].second, 0);
        kxv_write_record(f, &r);
      }
      if (close) {
        r = Rec(KXV_LINE, p[0].first, p[0].second, 0);
        kxv_write_record(f, &r);
      }
    }
    ASSERT_EQ(kxv_close(f), 0);
  }
  static std::vector<std::pair<double, double>> Square(double x0, double y0, double x1, double y1, bool ccw = true) {
    if (ccw) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  }
  void MultiPass() { g_kxCalc.op0 |= KX_OP0_MULTIPASS; }
  std::string Title() const { return tp.header.title; }

  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("geometry.kxv");
  std::string output = folder.File("plate.000");
  ModulesToolpath tp;
  std::unique_ptr<qv::ui::MessageBoxRecorder> recorder;
};

TEST_F(ModulesTest, VersionTags) {
  EXPECT_STREQ(grave_version(), "[GRAVE 2.11]");
  EXPECT_STREQ(trc_version(), "[Trc 1.03]");
  EXPECT_STREQ(cutting_version(), "[Cutting 1.01]");
  EXPECT_STREQ(cut_version(), "[CUT 3.00]");
  EXPECT_STREQ(intaglio_version(), "[INTAGLIO 1.03]");
  EXPECT_STREQ(rac_version(), "[RAC_TGT 1.02]");
}

// ---- plotting

TEST_F(ModulesTest, PlottingThreePassesReachesTheBottomExactly) {
  MultiPass();
  Geometry({Square(0, 0, 10, 5)});
  ASSERT_EQ(trc_compute(output.c_str(), geometry.c_str(), 7, 0.5, 30, 0.1, 0, 3.0, 3, 0.0, 0, 0, 0), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Title(), "plate[Trc 1.03]");
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_DOUBLE_EQ(tp.header.depth, 1.0);
  EXPECT_DOUBLE_EQ(tp.header.zmin, -3.0);
  EXPECT_DOUBLE_EQ(tp.header.zmax, 0.0);
  EXPECT_EQ(tp.header.toolIndex, 7);
  EXPECT_EQ(tp.header.trajectoryCount, 3);
  EXPECT_EQ(tp.Levels(), (std::vector<double>{-1.0, -2.0, -3.0}));
  // Later passes start on the level above and plunge.
  EXPECT_EQ(tp.records[0].type, KXV_START);
  EXPECT_DOUBLE_EQ(tp.records[0].v[2], 0.0);
  EXPECT_DOUBLE_EQ(tp.records[1].v[2], -1.0);
  EXPECT_DOUBLE_EQ(tp.records[1].v[0], 0.0);
}

TEST_F(ModulesTest, PlottingOnePassKeepsTheShapeWithoutPlunge) {
  Geometry({Square(0, 0, 10, 5)}, true);
  ASSERT_EQ(trc_compute(output.c_str(), geometry.c_str(), 1, 0.5, 30, 0.1, 0, -0.4, 1, 2.0, 0, 0, 0), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.header.mode, 2);
  ASSERT_EQ(tp.records.size(), 5u);
  for (const T_stKxvRecord& r : tp.records) EXPECT_DOUBLE_EQ(r.v[2], 1.6);
  EXPECT_DOUBLE_EQ(tp.records[1].v[0], 10.0);
  EXPECT_DOUBLE_EQ(tp.records[1].v[1], 0.0);
}

TEST_F(ModulesTest, PlottingFailuresLeaveNoFile) {
  // Missing geometry; empty geometry (nothing to plot is no toolpath).
  EXPECT_EQ(trc_compute(output.c_str(), geometry.c_str(), 1, 0.5, 30, 0.1, 0, 1, 1, 0, 0, 0, 0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  Geometry({});
  EXPECT_EQ(trc_compute(output.c_str(), geometry.c_str(), 1, 0.5, 30, 0.1, 0, 1, 1, 0, 0, 0, 0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("Nothing to do"), std::string::npos);
}

// Escape stops every module: KX_ABORTED and no file.
TEST_F(ModulesTest, EscapeLeavesNoToolpath) {
  MultiPass();
  Geometry({Square(0, 0, 10, 10), Square(20, 0, 30, 10)});
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(trc_compute(output.c_str(), geometry.c_str(), 1, 0.5, 30, 0.1, 0, 3, 3, 0, 0, 0, 0), KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_EQ(grave_compute(output.c_str(), geometry.c_str(), 1, 0.5, 0, 1.0, 0, 1, 2, 0.4, 0, 0, 0, 0, 0, 0, 0),
            KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  T_stCutParam cut = {};
  cut.toolRadius = 1.0;
  cut.tipWidth = 2.0;
  cut.depth = 2.0;
  cut.passes = 2;
  EXPECT_EQ(cut_compute(output.c_str(), geometry.c_str(), &cut), KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  T_stCutterParam vinyl;
  cutting_init_params(&vinyl);
  EXPECT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &vinyl), KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  kx_set_input(nullptr);
}

// ---- engraving

// A flat tool clears the inside of the square: every point at least the radius inside, at the
// depth; the first ring lies exactly at the radius.
TEST_F(ModulesTest, EngravingFlatClearsInsideAtTheRadius) {
  Geometry({Square(0, 0, 10, 10)});
  for (int newer : {0, 1}) {
    SCOPED_TRACE(newer);
    g_kxCalc.KiKouYou = newer;
    ASSERT_EQ(grave_compute(output.c_str(), geometry.c_str(), 3, 0.5, 0, 1.0, 0, 1.0, 1, 0.4, 0, 0, 0, 0, 0, 0, 0),
              1)
        << kx_messages();
    ASSERT_TRUE(tp.Read(output));
    EXPECT_NEAR(tp.Min(0), 0.5, 1e-6);
    EXPECT_NEAR(tp.Max(0), 9.5, 1e-6);
    EXPECT_NEAR(tp.Min(1), 0.5, 1e-6);
    EXPECT_NEAR(tp.Max(1), 9.5, 1e-6);
    EXPECT_NEAR(tp.Min(2), -1.0, 1e-9);
    EXPECT_GT(tp.Count(KXV_LINE), 5 * 4);  // rings one stepover apart to the middle, linked
    if (!newer) {
      EXPECT_EQ(Title(), "plate[GRAVE 2.11]");
      EXPECT_EQ(tp.header.mode, 2);
      EXPECT_DOUBLE_EQ(tp.header.depth, 1.0);
      EXPECT_DOUBLE_EQ(tp.header.secondValue, 0.4);
      EXPECT_EQ(tp.header.machiningWord, 1);
      EXPECT_EQ(tp.header.trajectoryCount, 12);  // rings 0.4 apart from 0.5 to the middle
    }
  }
}

TEST_F(ModulesTest, EngravingPassesAndSurfaceShift) {
  MultiPass();
  Geometry({Square(0, 0, 10, 10)});
  ASSERT_EQ(grave_compute(output.c_str(), geometry.c_str(), 3, 0.5, 0, 1.0, 0, 3.0, 3, 0.4, 0, 0, 0.5, 0, 0, 0, 0),
            1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.header.machiningWord, 3);
  EXPECT_DOUBLE_EQ(tp.header.depth, 1.0);
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_NEAR(tp.Min(2), -2.5, 1e-9);  // -3 moved up by the surface Z
}

// A negative z3c starts below the surface: -2.5 with 4 mm in 4 passes skips the first two.
TEST_F(ModulesTest, EngravingStartsBelowTheSurface) {
  MultiPass();
  g_kxCalc.z3c = -2.5;
  Geometry({Square(0, 0, 10, 10)});
  ASSERT_EQ(grave_compute(output.c_str(), geometry.c_str(), 3, 0.5, 0, 1.0, 0, 4.0, 4, 0.4, 0, 0, 0, 0, 0, 0, 0),
            1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.header.machiningWord, 2);
  std::vector<double> levels = tp.Levels();
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  EXPECT_EQ(levels, (std::vector<double>{-4.0, -3.0}));
}

TEST_F(ModulesTest, EngravingVBitCarvesInside) {
  Geometry({Square(0, 0, 10, 4)});
  // 90 degree V, 2 mm deep: narrow region, the carving rises on the middle line.
  ASSERT_EQ(grave_compute(output.c_str(), geometry.c_str(), 2, 3.0, 45, 0.0, 0, 2.0, 1, 0.0, 0, 1, 0, 0, 0, 0, 0), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_GE(tp.Min(0), -1e-6);
  EXPECT_LE(tp.Max(0), 10 + 1e-6);
  EXPECT_GE(tp.Min(2), -2.0 - 1e-6);
  EXPECT_LT(tp.Min(2), -1.0);
}

TEST_F(ModulesTest, EngravingNothingUsableLeavesNoFile) {
  // A square narrower than the tool.
  Geometry({Square(0, 0, 0.5, 0.5)});
  EXPECT_EQ(grave_compute(output.c_str(), geometry.c_str(), 1, 1.0, 0, 2.0, 0, 1, 1, 0.4, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// ---- cutting

// A cut of depth 6 in 3 slices with a tool of radius 1 and the given limit angle.
T_stCutParam CutParams(double angle) {
  T_stCutParam p = {};
  p.version = 1;
  p.toolNumber = 1;
  p.toolRadius = 1.0;
  p.tipWidth = 2.0;
  p.depth = 6.0;
  p.passes = 3;
  p.limitAngle = angle;
  p.sliceMode = -1;
  return p;
}

TEST_F(ModulesTest, CuttingOutsideAtTheRadiusInSlices) {
  MultiPass();
  Geometry({Square(0, 0, 10, 10)});
  T_stCutParam p = CutParams(90);
  p.toolNumber = 65537;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Title(), "[CUT 3.00]");
  EXPECT_EQ(tp.header.toolIndex, 1);
  EXPECT_DOUBLE_EQ(tp.header.depth, 2.0);
  EXPECT_EQ(tp.header.machiningWord, 3);
  EXPECT_EQ(tp.header.trajectoryCount, 3);
  EXPECT_NEAR(tp.Min(0), -1.0, 1e-6);
  EXPECT_NEAR(tp.Max(0), 11.0, 1e-6);
  EXPECT_NEAR(tp.Min(1), -1.0, 1e-6);
  EXPECT_NEAR(tp.Max(1), 11.0, 1e-6);
  EXPECT_EQ(tp.Levels(), (std::vector<double>{-2.0, -4.0, -6.0}));
  // Each slice starts at its top and plunges.
  EXPECT_DOUBLE_EQ(tp.records[0].v[2], 0.0);
  // Inside: the ring lies the radius within.
  p.internal = 1;
  p.passes = 1;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_NEAR(tp.Min(0), 1.0, 1e-6);
  EXPECT_NEAR(tp.Max(0), 9.0, 1e-6);
  // Added offset -0.5 enlarges the tool: the ring moves 1.5 out; the header keeps the tool.
  p.internal = 0;
  p.addedOffset = -0.5;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_NEAR(tp.Max(0), 11.5, 1e-6);
  EXPECT_DOUBLE_EQ(tp.header.toolRadius, 1.0);
}

TEST_F(ModulesTest, CuttingNothingToCutLeavesNoFile) {
  Geometry({{{0, 0}, {5, 0}, {5, 5}}}, false);  // open only
  T_stCutParam p = {};
  p.toolRadius = 1.0;
  p.tipWidth = 2.0;
  p.depth = 1.0;
  p.passes = 1;
  EXPECT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Links of length 2, 20 apart, on a loop of 200 at the bottom: 9 links, the first A/2 along.
TEST_F(ModulesTest, CuttingLinksOnASquare) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xyz(c, 0, 0, -3);
  for (auto p : std::vector<std::pair<double, double>>{{50, 0}, {50, 50}, {0, 50}, {0, 0}})
    contour_add_point(c, p.first, p.second, -3);
  contour_direction_data(c);
  EXPECT_EQ(cut_place_links(c, -3, 1, 2, 20), 9);
  const double A = 200.0 / 9.0 - 2.0;
  // The first link lies A/2 along the first side. The ring then begins just after it: its
  // start is the first link's end, where the ring also ends, and the next link comes A on.
  ASSERT_EQ(c->head->type, KX_START);
  EXPECT_NEAR(c->head->x, A / 2.0 + 2.0, 1e-9);
  EXPECT_NEAR(c->head->y, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(c->head->z, -3.0);
  const T_stElement* end = c->head->prev;
  EXPECT_DOUBLE_EQ(end->x, c->head->x);
  EXPECT_DOUBLE_EQ(end->y, c->head->y);
  EXPECT_DOUBLE_EQ(end->z, -3.0);
  const T_stElement* e = c->head->next;
  while (e->z == -3) e = e->next;
  EXPECT_NEAR(e->x, A / 2.0 + 2.0 + A, 1e-9);
  EXPECT_DOUBLE_EQ(e->z, -2.0);
  int starts = 0;
  for (const T_stElement* k = c->head->next; k != c->head; k = k->next) starts += element_is_start(k);
  EXPECT_EQ(starts, 0);
  // A rounded square as a slice file hands it over (points, centres and radii only): its corner
  // arcs count in the loop's length, 160 + 10 pi, so 9 links, the first A/2 along the first side.
  T_stContour* r = contour_new_last_child(&root);
  contour_add_start_xyz(r, 5, 0, 0);
  contour_add_line_xy(r, 45, 0);
  contour_add_ccw_arc_xy(r, 50, 5, 45, 5, -5);
  contour_add_line_xy(r, 50, 45);
  contour_add_ccw_arc_xy(r, 45, 50, 45, 45, -5);
  contour_add_line_xy(r, 5, 50);
  contour_add_ccw_arc_xy(r, 0, 45, 5, 45, -5);
  contour_add_line_xy(r, 0, 5);
  contour_add_ccw_arc_xy(r, 5, 0, 5, 5, -5);
  EXPECT_EQ(cut_place_links(r, 0, 1, 2, 20), 9);
  const double Ar = (160.0 + 10.0 * std::acos(-1.0)) / 9.0 - 2.0;
  EXPECT_NEAR(r->head->x, 5.0 + Ar / 2.0 + 2.0, 1e-9);
  EXPECT_NEAR(r->head->y, 0.0, 1e-9);
  // A run shorter than 1.1 links gets none.
  T_stContour* d = contour_new_last_child(&root);
  contour_add_start_xyz(d, 0, 0, -3);
  contour_add_point(d, 2.1, 0, -3);
  EXPECT_EQ(cut_place_links(d, -3, 1, 2, 20), 0);
}

// Links tall enough to reach the top split the ring into pieces, one between each two links: as
// many pieces as links, none starting or ending at the ring's own start (a lift and a plunge
// there for nothing).
TEST_F(ModulesTest, CuttingLinksSplitTheRingOnlyAtTheLinks) {
  Geometry({Square(0, 0, 40, 40)});
  T_stCutParam p = CutParams(90);
  p.passes = 1;
  p.depth = 2.0;
  p.links = 1;
  p.linkHeight = 2.0;
  p.linkLength = 2.0;
  p.linkDistance = 20.0;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  ASSERT_TRUE(tp.Read(output));
  const double ring = 4 * 40.0 + 2.0 * M_PI;  // outside at the radius 1, rounded corners
  const int links = static_cast<int>(ring / 22.0 + 0.5);
  EXPECT_EQ(tp.Count(KXV_START), links);
  // Every piece starts at the top and plunges at a link's end, on a side of the square.
  for (size_t i = 0; i < tp.records.size(); ++i) {
    const T_stKxvRecord& r = tp.records[i];
    if (r.type != KXV_START) continue;
    EXPECT_DOUBLE_EQ(r.v[2], 0.0);
    const bool onSide = std::fabs(r.v[0] + 1) < 1e-6 || std::fabs(r.v[0] - 41) < 1e-6 ||
                        std::fabs(r.v[1] + 1) < 1e-6 || std::fabs(r.v[1] - 41) < 1e-6;
    EXPECT_TRUE(onSide) << r.v[0] << ", " << r.v[1];
    const bool atCorner = (std::fabs(r.v[0] + 1) < 1e-6 || std::fabs(r.v[0] - 41) < 1e-6) &&
                          (std::fabs(r.v[1]) < 1e-6 || std::fabs(r.v[1] - 40) < 1e-6);
    EXPECT_FALSE(atCorner) << r.v[0] << ", " << r.v[1];
  }
}

// ---- cutting with a taper

// The trajectories of a toolpath file: depth (Z after the start), sense, extent of the points.
struct Trajectory {
  double z, startZ, xmin, xmax, ymin, ymax, area;
  bool plunge;  // the element after the start goes straight down
};
std::vector<Trajectory> Trajectories(const std::string& path) {
  std::vector<Trajectory> out;
  T_stKxvFile* f = kxv_open(path.c_str());
  if (!f || kxv_seek_data(f) != 0) return out;
  T_stContour c;
  contour_init(&c);
  while (kxv_read_contour(f, &c) == 1) {
    const T_stElement* h = c.head;
    Trajectory t = {h->next->next ? h->next->next->z : h->next->z, h->z, 1e300, -1e300, 1e300, -1e300, 0.0, false};
    t.plunge = h->next->x == h->x && h->next->y == h->y && h->next->z < h->z;
    for (const T_stElement* e = h->next; e != h; e = e->next) {
      t.xmin = std::min(t.xmin, e->x);
      t.xmax = std::max(t.xmax, e->x);
      t.ymin = std::min(t.ymin, e->y);
      t.ymax = std::max(t.ymax, e->y);
      const T_stElement* q = e->prev;
      t.area += (q->x * e->y - e->x * q->y) / 2.0;
    }
    out.push_back(t);
    contour_free_elements(&c);
  }
  kxv_close(f);
  return out;
}

// A plate with a hole cut in 3 slices at 30°: each slice's rings move away from the part by
// tan 30° x the slice's depth (outline ring out, hole ring in; on the internal side the other
// way), keep their sense and depth, and start above the slice with a plunge.
TEST_F(ModulesTest, CuttingTaperMovesEachSliceAwayFromThePart) {
  MultiPass();
  Geometry({Square(0, 0, 40, 40), Square(10, 10, 30, 30, false)});
  const double t30 = std::tan(30.0 * M_PI / 180.0);
  struct Case {
    int internal;
    double outerMin, outerOut;  // untapered x min of the outline ring, +1 when the taper moves it out
    double holeMin, holeOut;
  } cases[] = {{0, -1.0, 1.0, 11.0, -1.0}, {1, 1.0, -1.0, 9.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.internal);
    T_stCutParam p = CutParams(30);
    p.internal = c.internal;
    p.startHeight = 0.5;
    ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
    T_stCutParam flat = CutParams(90);
    flat.internal = c.internal;
    const std::string plain = folder.File("plain.000");
    ASSERT_EQ(cut_compute(plain.c_str(), geometry.c_str(), &flat), 1);
    const std::vector<Trajectory> sloped = Trajectories(output), straight = Trajectories(plain);
    ASSERT_EQ(sloped.size(), 6u);
    ASSERT_EQ(straight.size(), 6u);
    for (int k = 0; k < 3; ++k) {
      const double s = t30 * 2.0 * (k + 1);
      for (int i = 0; i < 2; ++i) {
        const Trajectory& a = sloped[2 * k + i];
        const Trajectory& b = straight[2 * k + i];
        const bool outer = b.xmax - b.xmin > 30.0;
        const double min = outer ? c.outerMin : c.holeMin, out = outer ? c.outerOut : c.holeOut;
        EXPECT_NEAR(a.xmin, min - out * s, 1e-6) << k << " " << i;
        EXPECT_NEAR(a.xmax, 40.0 - min + out * s, 1e-6);
        EXPECT_NEAR(a.ymin, min - out * s, 1e-6);
        EXPECT_DOUBLE_EQ(a.z, -2.0 * (k + 1));
        EXPECT_EQ(a.area > 0, b.area > 0);
        EXPECT_DOUBLE_EQ(a.startZ, 0.5 - 2.0 * k);
        EXPECT_TRUE(a.plunge);
      }
    }
    ASSERT_TRUE(tp.Read(output));
    EXPECT_EQ(tp.header.trajectoryCount, 6);
    // The header's box holds the rings as written: the outline ring of the deepest slice, or on
    // the internal side that of the first.
    EXPECT_NEAR(tp.header.xmin, c.internal ? 1.0 + 2.0 * t30 : -1.0 - 6.0 * t30, 1e-6);
    EXPECT_NEAR(tp.header.xmax, c.internal ? 39.0 - 2.0 * t30 : 41.0 + 6.0 * t30, 1e-6);
  }
}

// No slope outside 1° < angle < 85°: the file is the untapered one, byte for byte.
TEST_F(ModulesTest, CuttingTaperOnlyStrictlyBetweenOneAndEightyFive) {
  MultiPass();
  Geometry({Square(0, 0, 40, 40), Square(10, 10, 30, 30, false)});
  auto bytes = [&](double angle) {
    T_stCutParam p = CutParams(angle);
    EXPECT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1);
    std::vector<char> b;
    if (FILE* f = std::fopen(output.c_str(), "rb")) {
      for (int ch; (ch = std::fgetc(f)) != EOF;) b.push_back(static_cast<char>(ch));
      std::fclose(f);
    }
    return b;
  };
  const std::vector<char> plain = bytes(0);
  ASSERT_FALSE(plain.empty());
  for (double angle : {90.0, 1.0, 85.0, -30.0}) EXPECT_EQ(bytes(angle), plain) << angle;
  EXPECT_NE(bytes(84.0), plain);
  EXPECT_NE(bytes(1.5), plain);
}

// A hole whose ring the slope closes is left out from that slice on with message 22; the rest is
// cut.
TEST_F(ModulesTest, CuttingTaperLeavesOutARingThatVanishes) {
  MultiPass();
  // The small hole's ring is 3 wide: tan 30° x 2 = 1.15 on each side leaves it, x 4 closes it.
  Geometry({Square(0, 0, 40, 40), Square(10, 10, 30, 30, false), Square(33, 33, 38, 38, false)});
  T_stCutParam p = CutParams(30);
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  std::vector<int> perLevel(3, 0);
  for (const Trajectory& t : Trajectories(output)) ++perLevel[static_cast<int>(std::lround(-t.z / 2.0)) - 1];
  EXPECT_EQ(perLevel, (std::vector<int>{3, 2, 2}));
  const std::string log = kx_messages();
  size_t n = 0;
  for (size_t at = log.find("<022>"); at != std::string::npos; at = log.find("<022>", at + 1)) ++n;
  EXPECT_EQ(n, 2u) << log;
  EXPECT_NE(log.find("milling can't be done at X=3"), std::string::npos) << log;
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.header.trajectoryCount, 7);
}

// The last slice keeps its links unsloped (the links are placed on the ring at the radius); the
// slices above are sloped. A tangential last slice is sloped like the others.
TEST_F(ModulesTest, CuttingTaperLastSliceWithLinksOrTangential) {
  MultiPass();
  Geometry({Square(0, 0, 40, 40)});
  const double t30 = std::tan(30.0 * M_PI / 180.0);
  T_stCutParam p = CutParams(30);
  p.links = 1;
  p.linkHeight = 1.0;
  p.linkLength = 2.0;
  p.linkDistance = 20.0;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  std::vector<double> xmin(3, 1e300);
  for (const Trajectory& t : Trajectories(output)) {
    const int k = std::min(2, static_cast<int>(std::lround(-t.z / 2.0)) - 1);
    xmin[k] = std::min(xmin[k], t.xmin);
  }
  EXPECT_NEAR(xmin[0], -1.0 - 2.0 * t30, 1e-6);
  EXPECT_NEAR(xmin[1], -1.0 - 4.0 * t30, 1e-6);
  EXPECT_NEAR(xmin[2], -1.0, 1e-6);
  p.links = 0;
  p.tangential = 1;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  const std::vector<Trajectory> all = Trajectories(output);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[2].xmax, 41.0 + 6.0 * t30, 1e-6);
  EXPECT_NEAR(all[2].ymax, 41.0 + 6.0 * t30, 1e-6);
}

// ---- vinyl

TEST_F(ModulesTest, VinylPlottingModeAddsStartHeightAndPlunge) {
  Geometry({Square(0, 0, 10, 10)});
  T_stCutterParam p;
  cutting_init_params(&p);
  p.depth = 0.2;
  ASSERT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Title(), "[Cutting 1.01]");
  ASSERT_EQ(tp.records.size(), 6u);
  EXPECT_DOUBLE_EQ(tp.records[0].v[2], 1.0);  // start height above the surface
  EXPECT_DOUBLE_EQ(tp.records[1].v[0], tp.records[0].v[0]);
  EXPECT_DOUBLE_EQ(tp.records[1].v[2], -0.2);
  EXPECT_NEAR(tp.Min(0), 0.0, 1e-12);
  EXPECT_NEAR(tp.Max(0), 10.0, 1e-12);
}

TEST_F(ModulesTest, VinylCornerLoopsOnExteriorAngles) {
  T_stCutterParam p;
  cutting_init_params(&p);
  p.cutterMode = 2;
  p.minAngle = 0.5;
  p.maxAngle = 2.1;
  // Clockwise: four negative turns, a loop at each; anticlockwise: none.
  Geometry({Square(0, 0, 20, 20, false)});
  ASSERT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.Count(KXV_ARC_CW) + tp.Count(KXV_ARC_CCW), 8);
  // The loop reaches L = 5.5 from the corner at most: d = 5.5 / (1 + sin 45), r = 5.5 - d.
  const double h = std::sin(M_PI / 4.0), d = 5.5 / (1.0 + h), r = 5.5 - d;
  EXPECT_NEAR(d, 3.22, 0.005);
  EXPECT_NEAR(r, 2.28, 0.005);
  EXPECT_NEAR(tp.Max(0), 20.0 + (d + r) * h, 1e-6);
  EXPECT_NEAR(tp.Min(1), -(d + r) * h, 1e-6);
  // It starts at the far point of a loop.
  const double far = (d + r) * h;
  const T_stKxvRecord& s = tp.records[0];
  EXPECT_TRUE(std::fabs(std::fabs(s.v[0] - 10.0) - (10.0 + far)) < 1e-6);
  Geometry({Square(0, 0, 20, 20, true)});
  ASSERT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.Count(KXV_ARC_CW) + tp.Count(KXV_ARC_CCW), 0);
}

TEST_F(ModulesTest, VinylDrivenCutterSplitsAtCorners) {
  T_stCutterParam p;
  cutting_init_params(&p);
  p.cutterMode = 1;
  Geometry({Square(0, 0, 20, 20)});
  ASSERT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.Count(KXV_START), 4);  // one piece per side
}

TEST_F(ModulesTest, VinylUnreadableGeometryFailsBeforeTheFile) {
  T_stCutterParam p;
  cutting_init_params(&p);
  EXPECT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// ---- intaglio

TEST_F(ModulesTest, IntaglioCarvesAndWarnsOfExcess) {
  Geometry({Square(0, 0, 20, 2)});
  double total = -1, third = -1;
  ASSERT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 4, 3.0, 45, 0, 0, 3.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Title(), "[INTAGLIO 1.03]");
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_EQ(tp.header.machiningWord, 1);
  EXPECT_NEAR(tp.Min(2), -1.0, 0.01);  // half the width with a 90 degree V
  EXPECT_NEAR(tp.header.depth, -tp.Min(2), 1e-9);
  EXPECT_TRUE(recorder->Count() == 0);
  // Wide: the carving runs flat at the material's depth, and the user is told.
  Geometry({Square(0, 0, 20, 20)});
  ASSERT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 4, 3.0, 45, 0, 0, 1.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            1);
  ASSERT_EQ(recorder->Count(), 1u);
  EXPECT_EQ(recorder->Calls()[0].text, "Intaglio's depth exceeds material thickness.");
}

TEST_F(ModulesTest, IntaglioNothingToDo) {
  Geometry({{{0, 0}, {5, 0}, {5, 5}}}, false);
  double total, third;
  EXPECT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 4, 3.0, 45, 0, 0, 1.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// ---- closed contours of few elements, through every module that computes

// One record of a hand-made contour: a start, a line or an arc (centre cx, cy).
struct Seg {
  int type;
  double x, y, cx, cy;
};

// The exact extent in the plane of the point, line and arc records of a file (arcs through the
// axis points they sweep), as (x min, y min, x max, y max).
std::array<double, 4> Extent(const std::vector<T_stKxvRecord>& records) {
  std::array<double, 4> b = {1e300, 1e300, -1e300, -1e300};
  auto grow = [&](double x, double y) {
    b[0] = std::min(b[0], x);
    b[1] = std::min(b[1], y);
    b[2] = std::max(b[2], x);
    b[3] = std::max(b[3], y);
  };
  double px = 0, py = 0;
  for (const T_stKxvRecord& r : records) {
    if (r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) {
      const double cx = r.v[3], cy = r.v[4], rad = std::hypot(px - cx, py - cy);
      double a0 = std::atan2(py - cy, px - cx), a1 = std::atan2(r.v[1] - cy, r.v[0] - cx);
      if (r.type == KXV_ARC_CW) std::swap(a0, a1);  // swept anticlockwise from a0 to a1
      while (a1 <= a0 + 1e-12) a1 += 2 * M_PI;
      for (int k = -8; k <= 8; ++k) {
        const double a = k * M_PI / 2;
        if (a > a0 && a < a1) grow(cx + rad * std::cos(a), cy + rad * std::sin(a));
      }
    }
    if (r.type <= KXV_ARC_CCW || r.type == KXV_OPEN_START) {
      grow(r.v[0], r.v[1]);
      px = r.v[0];
      py = r.v[1];
    }
  }
  return b;
}

// A disc of radius 10 about (20, 20) as one, two and four arcs; a slot of two half circles and
// two lines; a half disc of an arc and its diameter. Each is a closed contour to be machined as
// drawn, whatever the number of its elements.
TEST_F(ModulesTest, ClosedContoursOfFewElementsAreMachinedAsDrawn) {
  const struct Shape {
    const char* name;
    std::vector<Seg> segs;
    std::array<double, 4> box;
  } shapes[] = {
      {"disc of one arc", {{KXV_START, 30, 20, 0, 0}, {KXV_ARC_CCW, 30, 20, 20, 20}}, {10, 10, 30, 30}},
      {"disc of two arcs",
       {{KXV_START, 30, 20, 0, 0}, {KXV_ARC_CCW, 10, 20, 20, 20}, {KXV_ARC_CCW, 30, 20, 20, 20}},
       {10, 10, 30, 30}},
      {"disc of two clockwise arcs",
       {{KXV_START, 20, 30, 0, 0}, {KXV_ARC_CW, 20, 10, 20, 20}, {KXV_ARC_CW, 20, 30, 20, 20}},
       {10, 10, 30, 30}},
      {"disc of four arcs",
       {{KXV_START, 30, 20, 0, 0},
        {KXV_ARC_CCW, 20, 30, 20, 20},
        {KXV_ARC_CCW, 10, 20, 20, 20},
        {KXV_ARC_CCW, 20, 10, 20, 20},
        {KXV_ARC_CCW, 30, 20, 20, 20}},
       {10, 10, 30, 30}},
      {"slot",
       {{KXV_START, 10, 15, 0, 0},
        {KXV_LINE, 30, 15, 0, 0},
        {KXV_ARC_CCW, 30, 25, 30, 20},
        {KXV_LINE, 10, 25, 0, 0},
        {KXV_ARC_CCW, 10, 15, 10, 20}},
       {5, 15, 35, 25}},
      {"half disc",
       {{KXV_START, 30, 20, 0, 0}, {KXV_ARC_CCW, 10, 20, 20, 20}, {KXV_LINE, 30, 20, 0, 0}},
       {10, 20, 30, 30}},
  };
  // Inside the half disc the tool's centre meets the diameter's offset on the smaller circle.
  const double halfDiscInside = std::sqrt(9.5 * 9.5 - 0.5 * 0.5);
  // How far each module's toolpath lies from the drawing: plotting and vinyl on it, cutting
  // outside at the radius, engraving inside at the radius; intaglio and the 3D engraving carve
  // inside with a V; the 3D cut leans out from the drawing with a V.
  enum Kind { kPlot, kEngrave, kEngrave3D, kCut, kCut3D, kVinyl, kIntaglio };
  const struct {
    Kind kind;
    const char* name;
    double grow;
  } kinds[] = {{kPlot, "plotting", 0.0},   {kEngrave, "engraving", -0.5}, {kEngrave3D, "3D engraving", 0.0},
               {kCut, "cutting", 1.0},     {kCut3D, "3D cutting", 0.0},  {kVinyl, "vinyl", 0.0},
               {kIntaglio, "intaglio", 0.0}};
  for (const Shape& shape : shapes) {
    T_stKxvFile* f = kxv_create(geometry.c_str());
    kxv_header(f)->flags = 0;
    std::strcpy(kxv_header(f)->title, "plate");
    ASSERT_EQ(kxv_save_header(f), 0);
    for (const Seg& g : shape.segs) {
      T_stKxvRecord r = Rec(g.type, g.x, g.y, 0, g.cx, g.cy, 0);
      kxv_write_record(f, &r);
    }
    ASSERT_EQ(kxv_close(f), 0);
    for (const auto& k : kinds) {
      SCOPED_TRACE(std::string(shape.name) + ", " + k.name);
      kx_begin_run();
      int result = 0;
      switch (k.kind) {
        case kPlot:
          result = trc_compute(output.c_str(), geometry.c_str(), 1, 0.5, 30, 0.1, 0, 1.0, 1, 0.0, 0, 0, 0);
          break;
        case kEngrave:
          result = grave_compute(output.c_str(), geometry.c_str(), 3, 0.5, 0, 1.0, 0, 1.0, 1, 0.4, 0, 0, 0, 0, 0, 0,
                                 0);
          break;
        case kEngrave3D:
          result = grave_compute(output.c_str(), geometry.c_str(), 2, 3.0, 45, 0.0, 0, 2.0, 1, 0.0, 0, 1, 0, 0, 0, 0,
                                 0);
          break;
        case kCut:
        case kCut3D: {
          T_stCutParam p = CutParams(90);
          p.passes = 1;
          p.depth = 2.0;
          if (k.kind == kCut3D) {
            p.toolRadius = 3.0;
            p.toolAngle = 45;
            p.tipWidth = 0.0;
            p.switch3d = 1;
          }
          result = cut_compute(output.c_str(), geometry.c_str(), &p);
          break;
        }
        case kVinyl: {
          T_stCutterParam p;
          cutting_init_params(&p);
          p.depth = 0.2;
          result = cutting_compute(output.c_str(), geometry.c_str(), &p);
          break;
        }
        case kIntaglio: {
          double total = 0, third = 0;
          result = intaglio_compute(output.c_str(), geometry.c_str(), 4, 3.0, 45, 0, 0, 20.0, 1, 0, 0, 0, 0, 0, 0, 0,
                                    0, &total, &third);
          break;
        }
      }
      EXPECT_EQ(result, 1) << kx_messages();
      if (result != 1 || !tp.Read(output)) continue;
      const std::array<double, 4> b = Extent(tp.records);
      if (k.kind == kCut3D) {
        // Around the shape, within the V's reach.
        for (int i = 0; i < 2; ++i) {
          EXPECT_LE(b[i], shape.box[i] + 1e-6);
          EXPECT_GE(b[i], shape.box[i] - 3.0 - 1e-6);
          EXPECT_GE(b[i + 2], shape.box[i + 2] - 1e-6);
          EXPECT_LE(b[i + 2], shape.box[i + 2] + 3.0 + 1e-6);
        }
        continue;
      }
      if (k.kind == kIntaglio || k.kind == kEngrave3D) {
        // Inside the shape, along most of its length (a slot's carving is its centre line).
        EXPECT_GE(b[0], shape.box[0] - 1e-6);
        EXPECT_GE(b[1], shape.box[1] - 1e-6);
        EXPECT_LE(b[2], shape.box[2] + 1e-6);
        EXPECT_LE(b[3], shape.box[3] + 1e-6);
        EXPECT_GT(std::max(b[2] - b[0], b[3] - b[1]),
                  0.5 * std::max(shape.box[2] - shape.box[0], shape.box[3] - shape.box[1]));
        continue;
      }
      std::array<double, 4> want = {shape.box[0] - k.grow, shape.box[1] - k.grow, shape.box[2] + k.grow,
                                    shape.box[3] + k.grow};
      if (k.kind == kEngrave && std::string(shape.name) == "half disc") {
        want[0] = 20.0 - halfDiscInside;
        want[2] = 20.0 + halfDiscInside;
      }
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], want[i], 1e-3) << i;
    }
  }
}

// ---- tangential linking

TEST_F(ModulesTest, TangentialLinkingOfASquare) {
  Geometry({Square(0, 0, 20, 20)});
  RacParams p = {};
  p.length = 3.0;
  p.radius = 1.0;
  p.flags = RAC_IN | RAC_OUT;
  p.findStep = 0.1;
  p.eliminationFilter = 0.001;
  ASSERT_EQ(rac_compute(output.c_str(), geometry.c_str(), &p, 0, 0, 0), 0);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Title(), "plate[RAC_TGT 1.02]");
  // An anticlockwise ring is entered from inside: the lead lies within the square.
  EXPECT_EQ(tp.Count(KXV_START), 1);
  EXPECT_GE(tp.Min(0), -1e-9);
  EXPECT_LE(tp.Max(0), 20 + 1e-9);
  EXPECT_GT(tp.Count(KXV_ARC_CCW), 0);
  // The lead-in starts L from the ring, on the normal of its junction (away from the corners,
  // where it would run along the next side).
  const T_stKxvRecord& s = tp.records[0];
  EXPECT_NEAR(s.v[1], 3.0, 1e-6);
  EXPECT_NEAR(s.v[0], 2.0, 1e-6);
  // With a tab of 0.5 and no leads: the trajectory starts 0.25 after the junction (the first
  // corner) and ends 0.25 before it.
  p.flags = RAC_REMAINING;
  p.remaining = 0.5;
  ASSERT_EQ(rac_compute(output.c_str(), geometry.c_str(), &p, 0, 0, 0), 0) << kx_messages();
  ASSERT_TRUE(tp.Read(output));
  const T_stKxvRecord& first = tp.records[0];
  const T_stKxvRecord& last = tp.records.back();
  EXPECT_NEAR(std::hypot(first.v[0] - last.v[0], first.v[1] - last.v[1]), std::sqrt(2.0) * 0.25, 1e-9);
  // In place: the file is replaced by its linked form (its header extended first).
  ASSERT_TRUE(kxv_set_machining_info(geometry.c_str(), 2, 0, 0, 0, 0, 0, 0));
  p.flags = RAC_IN | RAC_OUT;
  ASSERT_EQ(rac_compute(nullptr, geometry.c_str(), &p, 0, 0, 0), 0) << kx_messages();
  ASSERT_TRUE(tp.Read(geometry));
  EXPECT_EQ(Title(), "plate[RAC_TGT 1.02]");
  EXPECT_GT(tp.Count(KXV_ARC_CCW), 0);
}

// One element of a ring as drawn: from (x0, y0) to (x1, y1), a line or an arc about (cx, cy)
// turning anticlockwise (sense 1) or clockwise (-1).
struct Piece {
  double x0, y0, x1, y1;
  int sense;  // 0 line
  double cx, cy;
};

// The signed sweep of an arc from its ends, centre and sense (never a whole turn here).
double SweepOf(double x0, double y0, double x1, double y1, double cx, double cy, int sense) {
  double s = std::atan2(y1 - cy, x1 - cx) - std::atan2(y0 - cy, x0 - cx);
  while (sense > 0 && s <= 0.0) s += 2.0 * M_PI;
  while (sense < 0 && s >= 0.0) s -= 2.0 * M_PI;
  return s;
}
double PieceLength(const Piece& p) {
  if (!p.sense) return std::hypot(p.x1 - p.x0, p.y1 - p.y0);
  return std::fabs(SweepOf(p.x0, p.y0, p.x1, p.y1, p.cx, p.cy, p.sense)) * std::hypot(p.x1 - p.cx, p.y1 - p.cy);
}
// A point at fraction f of a piece, and the unit direction of travel there.
void PieceAt(const Piece& p, double f, double* x, double* y, double* ux, double* uy) {
  if (!p.sense) {
    const double len = std::hypot(p.x1 - p.x0, p.y1 - p.y0);
    *x = p.x0 + f * (p.x1 - p.x0);
    *y = p.y0 + f * (p.y1 - p.y0);
    *ux = (p.x1 - p.x0) / len;
    *uy = (p.y1 - p.y0) / len;
    return;
  }
  const double r = std::hypot(p.x1 - p.cx, p.y1 - p.cy);
  const double a = std::atan2(p.y0 - p.cy, p.x0 - p.cx) + f * SweepOf(p.x0, p.y0, p.x1, p.y1, p.cx, p.cy, p.sense);
  *x = p.cx + r * std::cos(a);
  *y = p.cy + r * std::sin(a);
  *ux = -std::sin(a) * p.sense;
  *uy = std::cos(a) * p.sense;
}
// The pieces of a contour (a start and what follows, or a ring).
std::vector<Piece> PiecesOf(const T_stContour* c) {
  std::vector<Piece> out;
  const T_stElement* h = c->head;
  for (const T_stElement* e = element_is_start(h) ? h->next : h;; e = e->next) {
    const T_stElement* s = e->prev;
    const int sense = e->type == KX_ARC_CCW ? 1 : e->type == KX_ARC_CW ? -1 : 0;
    out.push_back({s->x, s->y, e->x, e->y, sense, sense ? e->arc->cx : 0.0, sense ? e->arc->cy : 0.0});
    if (e->next == h) break;
  }
  return out;
}
double DistanceToPiece(double x, double y, const Piece& p) {
  if (p.sense) {
    // Off the arc's span: the nearer end.
    const double a = SweepOf(p.x0, p.y0, x, y, p.cx, p.cy, p.sense);
    const double b = SweepOf(p.x0, p.y0, p.x1, p.y1, p.cx, p.cy, p.sense);
    if (std::fabs(a) <= std::fabs(b) + 1e-12 || std::hypot(x - p.x0, y - p.y0) < 1e-9)
      return std::fabs(std::hypot(x - p.cx, y - p.cy) - std::hypot(p.x1 - p.cx, p.y1 - p.cy));
    return std::min(std::hypot(x - p.x0, y - p.y0), std::hypot(x - p.x1, y - p.y1));
  }
  const double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
  const double t = std::clamp(((x - p.x0) * dx + (y - p.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - p.x0 - t * dx, y - p.y0 - t * dy);
}

// The 30 x 30 square, its cutting slice at radius 1 (the sides moved out by 1, the corners
// quarter arcs about the square's corners) and a circle of radius 10 in three arcs, as
// anticlockwise pieces.
std::vector<Piece> RingPieces(int shape) {
  if (shape == 0)
    return {{0, 0, 30, 0, 0, 0, 0}, {30, 0, 30, 30, 0, 0, 0}, {30, 30, 0, 30, 0, 0, 0}, {0, 30, 0, 0, 0, 0, 0}};
  if (shape == 1)
    return {{0, -1, 30, -1, 0, 0, 0}, {30, -1, 31, 0, 1, 30, 0}, {31, 0, 31, 30, 0, 0, 0},
            {31, 30, 30, 31, 1, 30, 30}, {30, 31, 0, 31, 0, 0, 0}, {0, 31, -1, 30, 1, 0, 30},
            {-1, 30, -1, 0, 0, 0, 0}, {-1, 0, 0, -1, 1, 0, 0}};
  std::vector<Piece> circle;
  for (int k = 0; k < 3; ++k) {
    const double a = 2.0 * M_PI * k / 3.0, b = 2.0 * M_PI * (k + 1) / 3.0;
    circle.push_back(
        {15 + 10 * std::cos(a), 15 + 10 * std::sin(a), 15 + 10 * std::cos(b), 15 + 10 * std::sin(b), 1, 15, 15});
  }
  return circle;
}
// Whether a point lies strictly within the shape's region.
bool InsideShape(int shape, double x, double y) {
  if (shape == 0) return x > 0 && x < 30 && y > 0 && y < 30;
  if (shape == 1) return std::hypot(x - std::clamp(x, 0.0, 30.0), y - std::clamp(y, 0.0, 30.0)) < 1.0;
  return std::hypot(x - 15, y - 15) < 10.0;
}
// The pieces the other way round.
std::vector<Piece> Reversed(const std::vector<Piece>& ring) {
  std::vector<Piece> out;
  for (auto it = ring.rbegin(); it != ring.rend(); ++it)
    out.push_back({it->x1, it->y1, it->x0, it->y0, -it->sense, it->cx, it->cy});
  return out;
}
// A ring of the pieces, as the slicing hands it over: points, centres and radii only.
T_stContour* RingOf(T_stContour* parent, const std::vector<Piece>& pieces) {
  T_stContour* c = contour_new_last_child(parent);
  for (const Piece& p : pieces) {
    const double r = std::hypot(p.x1 - p.cx, p.y1 - p.cy);
    if (p.sense > 0) contour_add_ccw_arc_xy(c, p.x1, p.y1, p.cx, p.cy, -r);
    else if (p.sense < 0) contour_add_cw_arc_xy(c, p.x1, p.y1, p.cx, p.cy, r);
    else contour_add_line_xy(c, p.x1, p.y1);
  }
  contour_update_box(c);
  c->area = contour_signed_area(c);
  return c;
}

// The length of a lead of length L and transition radius r.
double LeadLength(double L, double r) {
  if (2.0 * r >= L) return M_PI * L / 2.0;
  return std::sqrt(L * L - 2.0 * r * L) + r * std::acos(-r / (L - r));
}

// Checks a linked ring against the ring it came from: the lead-in, the ring's own geometry from
// the entry round to the exit (`along` long), the lead-out; the leads on the ring's left, where
// `leftInside` says whether that is inside the shape.
void ExpectLinked(const T_stContour* linked, const std::vector<Piece>& ring, int shape, bool leftInside, double L,
                  double r, double along, double tab) {
  const std::vector<Piece> out = PiecesOf(linked);
  // Which input piece each written piece runs on (-1: a lead).
  std::vector<int> on;
  for (const Piece& w : out) {
    int found = -1;
    for (size_t i = 0; i < ring.size() && found < 0; ++i) {
      const Piece& p = ring[i];
      if (w.sense != p.sense) continue;
      if (w.sense && std::hypot(w.cx - p.cx, w.cy - p.cy) > 1e-9) continue;
      if (DistanceToPiece(w.x0, w.y0, p) > 1e-7 || DistanceToPiece(w.x1, w.y1, p) > 1e-7) continue;
      if (!w.sense && (w.x1 - w.x0) * (p.x1 - p.x0) + (w.y1 - w.y0) * (p.y1 - p.y0) < 0) continue;
      // An arc piece never turns further than its input arc: the short way, as drawn.
      if (w.sense && PieceLength(w) > PieceLength(p) + 1e-7) continue;
      found = static_cast<int>(i);
    }
    on.push_back(found);
  }
  const size_t leadPieces = 2.0 * r >= L ? 1 : 2;
  ASSERT_GT(out.size(), 2 * leadPieces);
  for (size_t k = 0; k < out.size(); ++k) {
    const bool lead = k < leadPieces || k >= out.size() - leadPieces;
    EXPECT_EQ(on[k] < 0, lead) << "piece " << k << " ends at " << out[k].x1 << ", " << out[k].y1;
  }
  // The leads lie on the ring's left and meet it along its direction, at the distance L.
  double ringLength = 0.0, leadIn = 0.0, leadOut = 0.0;
  for (size_t k = 0; k < out.size(); ++k) {
    const bool in = k < leadPieces, outLead = k >= out.size() - leadPieces;
    (in ? leadIn : outLead ? leadOut : ringLength) += PieceLength(out[k]);
    if (!in && !outLead) continue;
    for (int i = in ? 0 : 1; i < (in ? 16 : 17); ++i) {
      double x, y, ux, uy;
      PieceAt(out[k], i / 16.0, &x, &y, &ux, &uy);
      EXPECT_EQ(InsideShape(shape, x, y), leftInside) << "lead point " << x << ", " << y;
    }
  }
  const Piece& first = out[leadPieces];
  const Piece& last = out[out.size() - leadPieces - 1];
  double x, y, ux, uy, vx, vy;
  PieceAt(first, 0.0, &x, &y, &ux, &uy);
  EXPECT_NEAR(std::hypot(out[0].x0 - x - L * -uy, out[0].y0 - y - L * ux), 0.0, 1e-7);
  const Piece& inArc = out[leadPieces - 1];
  EXPECT_EQ(inArc.sense, 1);
  EXPECT_NEAR((inArc.cx - x) * ux + (inArc.cy - y) * uy, 0.0, 1e-7);
  PieceAt(last, 1.0, &x, &y, &vx, &vy);
  EXPECT_NEAR(std::hypot(out.back().x1 - x - L * -vy, out.back().y1 - y - L * vx), 0.0, 1e-7);
  const Piece& outArc = out[out.size() - leadPieces];
  EXPECT_EQ(outArc.sense, 1);
  EXPECT_NEAR((outArc.cx - x) * vx + (outArc.cy - y) * vy, 0.0, 1e-7);
  // Lengths: the run round the ring and the two leads.
  EXPECT_NEAR(ringLength, along, 1e-6);
  EXPECT_NEAR(leadIn, LeadLength(L, r), 1e-6);
  EXPECT_NEAR(leadOut, LeadLength(L, r), 1e-6);
  // No corner dropped: every end of an input piece is written, but in the tab.
  for (const Piece& p : ring) {
    bool written = false;
    for (size_t k = leadPieces; k < out.size() - leadPieces + 1; ++k)
      written = written || std::hypot(out[k].x0 - p.x1, out[k].y0 - p.y1) < 1e-7;
    const bool inTab = tab > 0 && std::hypot(first.x0 - p.x1, first.y0 - p.y1) <= 2 * tab &&
                       std::hypot(last.x1 - p.x1, last.y1 - p.y1) <= 2 * tab;
    EXPECT_TRUE(written || inTab) << "corner " << p.x1 << ", " << p.y1;
  }
}

// Clockwise and anticlockwise rings of lines, of lines and arcs, and of arcs: the linked ring
// follows its geometry exactly, every arc about its own centre the short way in its own sense,
// entered and left on the ring's left (outside a clockwise ring, inside an anticlockwise one).
// With the overlap of the simplified entry (half-length lead arcs of 0.3 L after a line), and
// with a tab under half-circle leads.
TEST_F(ModulesTest, TangentialLinkingFollowsTheRingInBothSenses) {
  const double rings[] = {120.0, 120.0 + 2.0 * M_PI, 20.0 * M_PI};
  for (int shape = 0; shape < 3; ++shape) {
    for (bool ccw : {true, false}) {
      for (bool overlap : {true, false}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape << (ccw ? " anticlockwise" : " clockwise")
                                        << (overlap ? " overlap" : " tab"));
        const std::vector<Piece> ring = ccw ? RingPieces(shape) : Reversed(RingPieces(shape));
        T_stContour* c = RingOf(&root, ring);
        T_stContour output;
        contour_init(&output);
        double L = 2.0, r, along, tab = 0.0;
        if (overlap) {
          ASSERT_EQ(rac_link_contour_simple(&output, c, c, L, 1, 1, 1), 1);
          r = 0.3 * L;
          along = rings[shape] + 0.1 * L;
        } else {
          RacParams p = {};
          p.length = L;
          p.radius = r = 1.5;
          p.remaining = 0.5;
          p.flags = RAC_IN | RAC_OUT | RAC_REMAINING;
          p.findStep = 0.1;
          p.eliminationFilter = 0.001;
          ASSERT_EQ(rac_link_contour(c, c, &p, nullptr, &output, 0), 1);
          along = rings[shape] - 0.5;
          tab = 0.25;
        }
        ASSERT_TRUE(output.child != nullptr);
        ExpectLinked(output.child, ring, shape, ccw, L, r, along, tab);
        contour_free_descendants(&output);
        contour_delete(c);
      }
    }
  }
}

// A tab as long as the ring leaves nothing to link: the ring goes out as it came, with message 1.
TEST_F(ModulesTest, TangentialLinkingTabTakingTheWholeRing) {
  T_stContour* c = RingOf(&root, RingPieces(0));
  RacParams p = {};
  p.length = 2.0;
  p.radius = 1.5;
  p.remaining = 130.0;
  p.flags = RAC_IN | RAC_OUT | RAC_REMAINING;
  p.findStep = 0.1;
  T_stContour output;
  contour_init(&output);
  EXPECT_EQ(rac_link_contour(c, c, &p, nullptr, &output, 7), 0);
  ASSERT_TRUE(output.child != nullptr);
  EXPECT_EQ(PiecesOf(output.child).size(), 4u);
  EXPECT_NE(std::string(kx_messages()).find("<001> cont [7]"), std::string::npos) << kx_messages();
  contour_free_descendants(&output);
}

// A ring that repeats a point (its first element has no length): the linked ring writes no point
// twice and is otherwise the ring's own geometry.
TEST_F(ModulesTest, TangentialLinkingOverARepeatedPoint) {
  std::vector<Piece> ring = RingPieces(0);
  T_stContour* c = contour_new_last_child(&root);
  contour_add_line_xy(c, 0, 0);
  for (const Piece& p : ring) contour_add_line_xy(c, p.x1, p.y1);
  contour_update_box(c);
  c->area = contour_signed_area(c);
  T_stContour output;
  contour_init(&output);
  ASSERT_EQ(rac_link_contour_simple(&output, c, c, 2.0, 1, 1, 1), 1);
  ASSERT_TRUE(output.child != nullptr);
  for (const Piece& w : PiecesOf(output.child)) EXPECT_GT(PieceLength(w), 1e-9);
  ExpectLinked(output.child, ring, 0, true, 2.0, 0.6, 120.2, 0.0);
  contour_free_descendants(&output);
}

// The cutting module's tangential last slice of a 40 x 40 plate with a 20 x 20 hole, outside
// and inside: both rings are linked, every point of the toolpath (the leads too) keeps the
// tool's radius from the material left, and each trajectory is its ring with the overlap of
// 0.1 x the lead length 2R and two leads.
TEST_F(ModulesTest, CuttingTangentialLastSliceOnOutlineAndHole) {
  Geometry({Square(0, 0, 40, 40), Square(10, 10, 30, 30, false)});
  const double lead = LeadLength(2.0, 0.6);
  for (int internal : {0, 1}) {
    SCOPED_TRACE(internal);
    T_stCutParam p = CutParams(90);
    p.passes = 1;
    p.tangential = 1;
    p.internal = internal;
    ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
    // The material left: the plate without its hole, or on the inside side what is around them.
    auto material = [&](double x, double y) {
      const bool plate = x > 0 && x < 40 && y > 0 && y < 40 && !(x > 10 && x < 30 && y > 10 && y < 30);
      return internal ? !plate : plate;
    };
    const std::vector<Piece> edges = {{0, 0, 40, 0, 0, 0, 0},    {40, 0, 40, 40, 0, 0, 0}, {40, 40, 0, 40, 0, 0, 0},
                                      {0, 40, 0, 0, 0, 0, 0},    {10, 10, 10, 30, 0, 0, 0}, {10, 30, 30, 30, 0, 0, 0},
                                      {30, 30, 30, 10, 0, 0, 0}, {30, 10, 10, 10, 0, 0, 0}};
    T_stKxvFile* f = kxv_open(output.c_str());
    ASSERT_TRUE(f != nullptr);
    ASSERT_EQ(kxv_seek_data(f), 0);
    T_stContour c;
    contour_init(&c);
    std::vector<double> lengths;
    while (kxv_read_contour(f, &c) == 1) {
      double length = 0.0;
      for (const Piece& w : PiecesOf(&c)) {
        length += PieceLength(w);
        for (int i = 0; i <= 16; ++i) {
          double x, y, ux, uy;
          if (w.x0 == w.x1 && w.y0 == w.y1) break;  // the plunge
          PieceAt(w, i / 16.0, &x, &y, &ux, &uy);
          double clearance = 1e300;
          for (const Piece& e : edges) clearance = std::min(clearance, DistanceToPiece(x, y, e));
          EXPECT_FALSE(material(x, y)) << x << ", " << y;
          EXPECT_GT(clearance, 1.0 - 1e-7) << x << ", " << y;
        }
      }
      lengths.push_back(length);
      contour_free_elements(&c);
    }
    kxv_close(f);
    // Outside: the outline ring rounded at the corners and the hole ring with sharp ones; inside
    // the other way round.
    const double outline = internal ? 4 * 38.0 : 4 * 40.0 + 2.0 * M_PI;
    const double hole = internal ? 4 * 20.0 + 2.0 * M_PI : 4 * 18.0;
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_NEAR(lengths[0], hole + 0.2 + 2 * lead, 1e-6);
    EXPECT_NEAR(lengths[1], outline + 0.2 + 2 * lead, 1e-6);
  }
}

TEST_F(ModulesTest, TangentialLinkingRefusesADrillLargerThanTheLead) {
  Geometry({Square(0, 0, 20, 20)});
  RacParams p = {};
  p.length = 1.0;
  p.drillRadius = 2.0;
  p.flags = RAC_IN | RAC_DRILL_IN;
  EXPECT_EQ(rac_compute(output.c_str(), geometry.c_str(), &p, 0, 0, 0), -1);
  EXPECT_NE(std::string(kx_messages()).find("Drilling point is bigger than aproach"), std::string::npos);
}

}  // namespace
