// Relief tool stamp, projection and sweep patterns.
#include <cmath>
#include <string>
#include <vector>

#include "kxrelief.h"
#include "kxtest.h"

namespace {

// A relief grid of the test's own: columns x rows cells over a box in millimetres, heights in
// millimetres, as the host hands it.
struct Grid {
  int columns, rows;
  double x0, y0, x1, y1;
  std::vector<float> heights;  // column-major like the stamp
  float& at(int c, int r) { return heights[(size_t)c * rows + r]; }

  static int Columns(void* g) { return static_cast<Grid*>(g)->columns; }
  static int Rows(void* g) { return static_cast<Grid*>(g)->rows; }
  static void Size(void* g, double* x0, double* y0, double* z0, double* x1, double* y1, double* z1) {
    Grid* s = static_cast<Grid*>(g);
    *x0 = s->x0;
    *y0 = s->y0;
    *x1 = s->x1;
    *y1 = s->y1;
    *z0 = *z1 = 0.0;
  }
  static const float* Data(void* g, int c, int r) { return &static_cast<Grid*>(g)->at(c, r); }
  T_stKxReliefGrid Interface() { return {this, Columns, Rows, Size, Data}; }
};

class ReliefTest : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // 11 x 11 cells of 1 mm over 10 mm, flat at 2 mm.
    grid = {11, 11, 0.0, 0.0, 10.0, 10.0, std::vector<float>(121, 2.0f)};
    relief = grid.Interface();
    relief_cache_reset();
  }
  void TearDown() override {
    relief_stamp_free(stamp);
    KernelTest::TearDown();
  }
  // A stamp in millimetres, attached and converted to metres.
  void MakeStamp(double radius, double flat, double halfAngle, double corner) {
    relief_stamp_free(stamp);
    stamp = relief_stamp_new(radius, flat, halfAngle, corner, 0.0, 1.0, 1.0);
    ASSERT_TRUE(stamp);
    relief_stamp_attach(stamp, &relief);
    relief_stamp_set_unit(stamp, 1.0);
  }
  T_stKxvWriter* Writer() {
    return kxv_writer_create(path.c_str(), "[Relief]", 0, 1.0, 0.0, 2.0, 0.0, 0.0, 0.0, 5.0, 10.0, 1.0);
  }
  int Close(T_stKxvWriter* w) {
    int ok = kxv_writer_close(w, nullptr, nullptr, nullptr);
    records.clear();
    kxtest::ReadAll(path, &records);
    return ok;
  }
  int Starts() const {
    int n = 0;
    for (const T_stKxvRecord& r : records) n += r.type == KXV_START;
    return n;
  }
  Grid grid;
  T_stKxReliefGrid relief;
  T_stReliefStamp* stamp = nullptr;
  kxtest::ScratchFolder folder;
  std::string path = folder.File("relief.kxv");
  std::vector<T_stKxvRecord> records;
};

TEST_F(ReliefTest, StampShapes) {
  MakeStamp(2.0, 0.0, M_PI / 2.0, 0.0);  // flat end
  EXPECT_EQ(stamp->toolKind, 2);
  EXPECT_EQ(stamp->columns, 2 * 2 + 3);
  EXPECT_EQ(stamp->halfColumns, 3);
  int inside = 0;
  for (int i = 0; i < stamp->columns * stamp->rows; i++) {
    if (stamp->cells[i] == (float)KX_NO_HEIGHT) continue;
    EXPECT_EQ(stamp->cells[i], 0.0f);
    inside++;
  }
  EXPECT_EQ(inside, 13);  // cells within 2 of the axis
  EXPECT_DOUBLE_EQ(stamp->radius, 0.002);

  MakeStamp(2.0, 0.0, M_PI / 2.0, 2.0);  // corner radius = radius: a sphere
  EXPECT_EQ(stamp->toolKind, 5);
  EXPECT_NEAR(stamp->cells[3 + 4 * stamp->rows], (2.0 - std::sqrt(3.0)) * 0.001, 1e-9);

  MakeStamp(2.0, 0.0, M_PI / 4.0, 0.0);  // 90 degree cone: height = distance
  EXPECT_EQ(stamp->toolKind, 1);
  EXPECT_NEAR(stamp->cells[3 + 5 * stamp->rows], 0.002, 1e-9);
}

TEST_F(ReliefTest, DropCutterTakesTheHighestPointUnderTheTool) {
  MakeStamp(2.0, 0.0, M_PI / 2.0, 0.0);
  grid.at(6, 5) = 4.0f;
  EXPECT_NEAR(relief_cell_height(&relief, stamp, 5, 5), 0.004, 1e-9);
  EXPECT_NEAR(relief_cell_height(&relief, stamp, 2, 2), 0.002, 1e-9);
  // Outside the relief without a default height nothing touches.
  EXPECT_EQ(relief_cell_height(&relief, stamp, -5, -5), KX_NO_HEIGHT);
  relief_stamp_set_default(stamp, 1, -0.001);
  EXPECT_NEAR(relief_cell_height(&relief, stamp, -5, -5), -0.001, 1e-9);
  relief_stamp_set_mode(stamp, 0);
  EXPECT_NEAR(relief_cell_height(&relief, stamp, 6, 5), 0.004, 1e-9);
}

TEST_F(ReliefTest, ProjectedPointsAndGaps) {
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  T_stKxvWriter* w = Writer();
  const double a[3] = {0.0025, 0.005, 0.0}, b[3] = {0.0075, 0.005, 0.0};
  relief_put_point(w, &relief, stamp, a);
  relief_put_segment(w, &relief, stamp, a, b, 0.001);
  ASSERT_EQ(Close(w), 1);
  ASSERT_EQ(records.size(), 2u);  // collinear points merged by the writer
  EXPECT_DOUBLE_EQ(records[0].v[0], 2.5);
  EXPECT_NEAR(records[0].v[2], 2.0, 1e-6);
  EXPECT_DOUBLE_EQ(records[1].v[0], 7.5);

  // An empty cell under the path and no default height: a gap, then a new trajectory.
  for (int r = 0; r < 11; r++) grid.at(5, r) = 1e30f;
  relief_stamp_set_mode(stamp, 0);
  relief_cache_reset();
  w = Writer();
  relief_put_point(w, &relief, stamp, a);
  relief_put_segment(w, &relief, stamp, a, b, 0.0005);
  ASSERT_EQ(Close(w), 1);
  EXPECT_EQ(Starts(), 2);
}

TEST_F(ReliefTest, NegativeCellLineBelongsToTheCellOnItsRight) {
  // Only column 0 has heights; a point exactly on u = -1 reaches it with a tool of one cell.
  for (float& h : grid.heights) h = 1e30f;
  for (int r = 0; r < 11; r++) grid.at(0, r) = 1.0f;
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  T_stKxvWriter* w = Writer();
  const double p[3] = {-0.001, 0.005, 0.0};
  relief_put_point(w, &relief, stamp, p);
  ASSERT_EQ(Close(w), 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].v[2], 1.0, 1e-6);
}

TEST_F(ReliefTest, TheGridHookIsInMillimetres) {
  // A grid away from the origin: 100..110 mm by 200..210 mm, one cell raised to 5 mm.
  grid.x0 = 100.0;
  grid.x1 = 110.0;
  grid.y0 = 200.0;
  grid.y1 = 210.0;
  grid.at(3, 4) = 5.0f;
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  EXPECT_DOUBLE_EQ(stamp->originX, 0.1);
  EXPECT_NEAR(stamp->reliefDy, 0.001, 1e-15);
  relief_stamp_set_mode(stamp, 0);
  T_stKxvWriter* w = Writer();
  const double p[3] = {0.103, 0.204, 0.0};
  relief_put_point(w, &relief, stamp, p);
  ASSERT_EQ(Close(w), 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].v[0], 103.0, 1e-9);
  EXPECT_NEAR(records[0].v[2], 5.0, 1e-6);
  // A sweep covers the grid's box, in millimetres in the file.
  relief_stamp_set_mode(stamp, 1);
  relief_cache_reset();
  w = Writer();
  EXPECT_EQ(relief_sweep(w, &relief, stamp, 2.0, 0.0, 0.5, 1, 0.0, 1, 1), 0);
  ASSERT_EQ(Close(w), 1);
  ASSERT_FALSE(records.empty());
  for (const T_stKxvRecord& r : records) {
    EXPECT_GE(r.v[0], 100.0 - 1e-9);
    EXPECT_LE(r.v[0], 110.0 + 1e-9);
    EXPECT_GE(r.v[1], 200.0 - 1e-9);
    EXPECT_LE(r.v[1], 210.0 + 1e-9);
  }
}

TEST_F(ReliefTest, ProjectAFileIgnoringItsZ) {
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  std::string src = folder.File("src.kxv");
  ASSERT_TRUE(kxtest::WriteFile(src, {kxtest::Rec(KXV_START, 2, 2, -50), kxtest::Rec(KXV_LINE, 8, 2, -50),
                                      kxtest::Rec(KXV_ARC_CCW, 8, 8, -50, 8, 5, 0)}));
  T_stKxvWriter* w = Writer();
  EXPECT_EQ(relief_project_file(w, &relief, stamp, src.c_str(), 1, 0.5), 0);
  ASSERT_EQ(Close(w), 1);
  ASSERT_GE(records.size(), 3u);
  for (const T_stKxvRecord& r : records) EXPECT_NEAR(r.v[2], 2.0, 1e-6);
  w = Writer();
  EXPECT_EQ(relief_project_file(w, &relief, stamp, folder.File("none.kxv").c_str(), 1, 0.5), 200);
  Close(w);
}

TEST_F(ReliefTest, ParallelSweeps) {
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  // Rows along X, 2 mm apart over the box shrunk by the tool radius (1..9 mm): 5 rows.
  T_stKxvWriter* w = Writer();
  EXPECT_EQ(relief_sweep(w, &relief, stamp, 2.0, 0.0, 0.5, 0, 0.0, 1, 0), 0);
  ASSERT_EQ(Close(w), 1);
  EXPECT_EQ(Starts(), 5);
  EXPECT_DOUBLE_EQ(records[0].v[0], 1.0);
  EXPECT_DOUBLE_EQ(records[0].v[1], 1.0);
  // Linked: one trajectory; a cross sweep adds the columns.
  w = Writer();
  EXPECT_EQ(relief_sweep(w, &relief, stamp, 2.0, 0.5, 0.5, 0, 90.0, 2, 1), 0);
  ASSERT_EQ(Close(w), 1);
  EXPECT_EQ(Starts(), 2);
  // Angled lines stay in the box.
  w = Writer();
  EXPECT_EQ(relief_sweep(w, &relief, stamp, 1.0, 45.0, 0.5, 0, 0.0, 1, 0), 0);
  ASSERT_EQ(Close(w), 1);
  EXPECT_GT(Starts(), 10);
  for (const T_stKxvRecord& r : records) {
    EXPECT_GE(r.v[0], -1e-9);
    EXPECT_LE(r.v[0], 10.0 + 1e-9);
  }
  w = Writer();
  EXPECT_EQ(relief_sweep(w, &relief, stamp, 1.0, 0.0, 0.5, 3, 0.0, 1, 0), -2);
  Close(w);
}

TEST_F(ReliefTest, Spirals) {
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  T_stKxvWriter* w = Writer();
  EXPECT_EQ(relief_spiral(w, &relief, stamp, 1.0, 0.5, 0.01, 1, 0, 1, 1), 0);
  ASSERT_EQ(Close(w), 1);
  ASSERT_FALSE(records.empty());
  EXPECT_NEAR(records[0].v[0], 5.0, 1e-9);  // the circular spiral starts at the centre
  EXPECT_NEAR(records[0].v[1], 5.0, 1e-9);
  EXPECT_EQ(Starts(), 1);

  // Margin mode 0 with a tool larger than half the box: nothing.
  MakeStamp(6.0, 0.0, M_PI / 2.0, 0.0);
  w = Writer();
  EXPECT_EQ(relief_spiral(w, &relief, stamp, 1.0, 0.5, 0.01, 0, 1, 1, 1), 0);
  ASSERT_EQ(Close(w), 1);
  EXPECT_TRUE(records.empty());

  // Rectangular spirals inwards and outwards cover the box.
  MakeStamp(1.0, 0.0, M_PI / 2.0, 0.0);
  for (int outward : {0, 1}) {
    w = Writer();
    const double box[4] = {0.0, 0.0, 0.010, 0.006};
    EXPECT_EQ(relief_rect_spiral(w, &relief, stamp, 1, 0.001, 0.0005, box, 0.0, 1, outward, 1, 2), 0);
    ASSERT_EQ(Close(w), 1);
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const T_stKxvRecord& r : records) {
      xmin = std::min(xmin, r.v[0]);
      xmax = std::max(xmax, r.v[0]);
      ymin = std::min(ymin, r.v[1]);
      ymax = std::max(ymax, r.v[1]);
    }
    EXPECT_NEAR(xmin, 0.0, 1e-9) << outward;
    EXPECT_NEAR(xmax, 10.0, 1e-9) << outward;
    EXPECT_NEAR(ymin, 0.0, 1e-9) << outward;
    EXPECT_NEAR(ymax, 6.0, 1e-9) << outward;
  }
}

}  // namespace
