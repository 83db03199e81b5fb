// The tangential linking of produced files: it rewrites each file in place with the leads the
// record's tangent values ask for (metres into millimetres); a file it cannot link keeps its
// content and does not stop the others. (The projection step: projection_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/poststeps.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "records_support.h"
#include "tests/kxtest.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

// A file's records and the title of its header.
struct Toolpath {
  std::string title;
  std::vector<T_stKxvRecord> records;
  bool Read(const std::string& path) {
    records.clear();
    T_stKxvFile* f = kxv_open_readonly(path.c_str());
    if (!f) return false;
    title = kxv_header(f)->title;
    kxv_close(f);
    return kxtest::ReadAll(path, &records) == 0;
  }
};

// Distance from (x, y) to the outline of the rectangle [0, 20] x [0, 10].
double ToOutline(double x, double y) {
  const double dx = std::fmax(std::fmax(-x, x - 20.0), 0.0), dy = std::fmax(std::fmax(-y, y - 10.0), 0.0);
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return std::fmin(std::fmin(x, 20 - x), std::fmin(y, 10 - y));
}

// Where a point of the outline lies along it, from (0, 0) in the file's direction (up the left
// side first); the outline is 60 long.
double AlongOutline(double x, double y) {
  if (std::fabs(x) < 1e-6) return y;
  if (std::fabs(y - 10.0) < 1e-6) return 10.0 + x;
  if (std::fabs(x - 20.0) < 1e-6) return 30.0 + (10.0 - y);
  return 40.0 + (20.0 - x);
}

class PostSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_log_folder(folder.File("log").c_str());
    // The profile defaults of a record's tangent values (metres), from an empty profile.
    record.m_tangent.ProfileIO(false, CString("PATHRA98_ENGRAVING"), CString(""));
    ASSERT_EQ(record.m_tangent.DistEntreSortie, 0.0012);
  }
  void TearDown() override { kx_set_log_folder(nullptr); }

  // A toolpath file of one clockwise 20 x 10 rectangle at z -1 (closed), or an open stroke.
  std::string Write(const char* name, bool open = false) {
    const std::string path = folder.File(name);
    std::vector<T_stKxvRecord> records;
    const double closed[5][2] = {{0, 0}, {0, 10}, {20, 10}, {20, 0}, {0, 0}};
    const double stroke[2][2] = {{2, 5}, {18, 5}};
    for (int i = 0; i < (open ? 2 : 5); ++i) {
      const double* p = open ? stroke[i] : closed[i];
      records.push_back(kxtest::Rec(i ? KXV_LINE : KXV_START, p[0], p[1], -1));
    }
    EXPECT_TRUE(kxtest::WriteFile(path, records, 1, 2));
    return path;
  }

  PathraRoot root;
  kxtest::ScratchFolder folder;
  C1OPSParamPcr record;
  qv::ui::MessageBoxRecorder recorder;
};

// With the profile defaults (1.2 mm lead, 0.5 mm transition radius, 0.3 mm tab, entry only) the
// rectangle starts on a lead that reaches 1.2 mm out, enters by a straight run and an arc and
// has no lead-out. The file keeps its name; the header counts the trajectory.
TEST_F(PostSteps, DefaultsLeadTheTrajectoryInFromItsLengthInMillimetres) {
  const std::string path = Write("PLATE.000");
  Toolpath before;
  ASSERT_TRUE(before.Read(path));
  CStringArray paths;
  paths.Add(CString(path.c_str()));
  EXPECT_TRUE(PostTangentialLinking(&record, paths, nullptr, nullptr));
  EXPECT_FALSE(PcrIsDisplayOn());
  ASSERT_EQ(paths.GetSize(), 1);
  EXPECT_EQ(std::string(paths[0]), path);
  Toolpath after;
  ASSERT_TRUE(after.Read(path));
  EXPECT_NE(std::string(after.title).find("[RAC_TGT 1.02]"), std::string::npos) << after.title;
  ASSERT_GE(after.records.size(), 4u);
  const T_stKxvRecord& start = after.records[0];
  ASSERT_EQ(start.type, KXV_START);
  // The lead's outer end lies its length away from the outline (not 0.0012: metres were converted).
  EXPECT_NEAR(ToOutline(start.v[0], start.v[1]), 1.2, 0.05) << start.v[0] << " " << start.v[1];
  EXPECT_EQ(after.records[1].type, KXV_LINE);
  EXPECT_TRUE(after.records[2].type == KXV_ARC_CW || after.records[2].type == KXV_ARC_CCW);
  // No lead-out: the trajectory ends on the outline, a tab of 0.3 mm short of where the lead
  // came onto it (0.15 either side of the junction).
  const T_stKxvRecord& last = after.records.back();
  EXPECT_NEAR(ToOutline(last.v[0], last.v[1]), 0.0, 1e-6);
  const T_stKxvRecord& onto = after.records[2];
  const double gap = std::fmod(AlongOutline(onto.v[0], onto.v[1]) - AlongOutline(last.v[0], last.v[1]) + 60.0, 60.0);
  EXPECT_NEAR(gap, 0.3, 1e-6);
  int starts = 0;
  for (const T_stKxvRecord& r : after.records) starts += r.type == KXV_START;
  EXPECT_EQ(starts, 1);
}

// A file the module cannot read gives a beep and false; the next file is still linked, the
// paths stay as listed.
TEST_F(PostSteps, AFileThatCannotBeLinkedDoesNotStopTheOthers) {
  const std::string broken = folder.File("PLATE.000");
  FILE* f = std::fopen(broken.c_str(), "wb");
  std::fputs("not a toolpath", f);
  std::fclose(f);
  const std::string good = Write("PLATE.001");
  CStringArray paths;
  paths.Add(CString(broken.c_str()));
  paths.Add(CString(good.c_str()));
  const int beeps = qv::ui::BeepCount();
  EXPECT_FALSE(PostTangentialLinking(&record, paths, nullptr, nullptr));
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(paths.GetSize(), 2);
  Toolpath linked;
  ASSERT_TRUE(linked.Read(good));
  EXPECT_NE(std::string(linked.title).find("[RAC_TGT 1.02]"), std::string::npos);
  FILE* g = std::fopen(broken.c_str(), "rb");
  ASSERT_NE(g, nullptr);
  char text[32] = {0};
  ASSERT_NE(std::fgets(text, sizeof text, g), nullptr);
  std::fclose(g);
  EXPECT_STREQ(text, "not a toolpath");
}

// Open trajectories cannot be linked: the file is rewritten with the same moves and counts as
// linked. An empty list is linked at once.
TEST_F(PostSteps, OpenTrajectoriesAndEmptyListsAreLinked) {
  CStringArray none;
  EXPECT_TRUE(PostTangentialLinking(&record, none, nullptr, nullptr));
  const std::string path = Write("PLATE.000", true);
  CStringArray paths;
  paths.Add(CString(path.c_str()));
  EXPECT_TRUE(PostTangentialLinking(&record, paths, nullptr, nullptr));
  Toolpath after;
  ASSERT_TRUE(after.Read(path));
  EXPECT_NE(std::string(after.title).find("[RAC_TGT 1.02]"), std::string::npos);
  std::vector<T_stKxvRecord> moves;
  for (const T_stKxvRecord& r : after.records)
    if (r.type <= KXV_ARC_CCW) moves.push_back(r);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_DOUBLE_EQ(moves[0].v[0], 2.0);
  EXPECT_DOUBLE_EQ(moves[1].v[0], 18.0);
}

}  // namespace
