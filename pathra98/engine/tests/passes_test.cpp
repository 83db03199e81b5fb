// Depth passes: multi-pass in Z and contour Z passes with ramped entry.
#include <cmath>
#include <string>
#include <vector>

#include "kxpasses.h"
#include "kxtest.h"

namespace {

using kxtest::Rec;

// Runs the depth-pass functions on small hand-made shapes and compares the records they produce
// with values worked out by hand. The file-based tests write an input to the scratch folder, call
// the pass function, then load the output into the shared record list, from which the pass markers
// can be filtered. The contour-based tests build their shape under the inherited root and write
// through an open file, which has to be closed before it is read back. Tests that install an input
// callback take it out again before they end.
class PassesTest : public kxtest::KernelTest {
 protected:
  // Declared before the two paths because their initialisers call it, and members are built in
  // declaration order.
  kxtest::ScratchFolder folder;
  std::string in = folder.File("in.kxv");
  std::string out = folder.File("out.kxv");
  std::vector<T_stKxvRecord> records;

  void Read(const std::string& path) {
    // Emptied first so that the list describes one file, whatever an earlier read in the same test
    // left in it.
    records.clear();
    kxtest::ReadAll(path, &records);
  }
  // Picks out the records that announce a pass. In a top-down run such a record carries the pass
  // number, the band's top and the band's bottom in v[0], v[1] and v[2], so it must not be taken
  // for a position. The result is a copy and outlives the next Read.
  std::vector<T_stKxvRecord> Markers() const {
    std::vector<T_stKxvRecord> m;
    for (const T_stKxvRecord& r : records)
      if (r.type == KXV_VERTICAL) m.push_back(r);
    return m;
  }
  // A descent from 0 to -10 and a run along the bottom.
  bool WriteRamp() {
    // The 1 is the flags value that the multipass functions accept; the refusal test below shows 0
    // and 3 being turned down.
    return kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 10, 0, -10), Rec(KXV_LINE, 20, 0, -10)},
                             1, 3);
  }
};

// The four switches after the step are, in order: single level, allow a shorter last pass,
// bottom-up, and write markers.
TEST_F(PassesTest, TopDownBandsWithPartialPass) {
  ASSERT_TRUE(WriteRamp());
  ASSERT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 0.0, -10.0, 3.0, 0, 1, 0, 1), 1);
  Read(out);
  std::vector<T_stKxvRecord> m = Markers();
  ASSERT_EQ(m.size(), 4u);
  // Steps of 3 from 0 give -3, -6 and -9; the next would be -12, so the fourth band is cut short
  // at -10.
  const double bands[4][3] = {{1, 0, -3}, {2, -3, -6}, {3, -6, -9}, {4, -9, -10}};
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(m[i].v[k], bands[i][k]) << i << k;
  // Markers hold band data rather than a move, so the floor check applies to the other records.
  for (const T_stKxvRecord& r : records) {
    if (r.type != KXV_VERTICAL) {
      EXPECT_GE(r.v[2], -10.0);
    }
  }
  T_stKxvHeader h;
  int has;
  ASSERT_EQ(kxv_probe(out.c_str(), &h, &has), 1);
  EXPECT_EQ(h.mode, 3);
  EXPECT_EQ(h.machiningWord, 4);
  EXPECT_EQ(h.trajectoryCount, 4);
  EXPECT_DOUBLE_EQ(h.zmin, -10.0);
  EXPECT_DOUBLE_EQ(h.zmax, 0.0);
  EXPECT_NE(std::string(h.title).find(" Contour 3d "), std::string::npos);
  EXPECT_NE(std::string(h.title).find("[MulpZ 1.10]"), std::string::npos);
}

// A depth of 10 in steps of at most 3 needs four passes, so the step shrinks to 10 / 4 = 2.5 and
// no pass is shorter than the others.
TEST_F(PassesTest, WithoutPartialPassesTheStepIsSpreadToReachTheBottom) {
  ASSERT_TRUE(WriteRamp());
  ASSERT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 0.0, -10.0, 3.0, 0, 0, 0, 1), 1);
  Read(out);
  std::vector<T_stKxvRecord> m = Markers();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_DOUBLE_EQ(m[3].v[2], -10.0);
  EXPECT_NEAR(m[0].v[2], -2.5, 1e-12);
  T_stKxvHeader h;
  int has;
  kxv_probe(out.c_str(), &h, &has);
  EXPECT_DOUBLE_EQ(h.depth, 2.5);
  EXPECT_DOUBLE_EQ(multipass_step(0, -10, 3, 0), 2.5);
  // An exact multiple keeps its step: 9 / 3 is three full passes.
  EXPECT_DOUBLE_EQ(multipass_step(0, -9, 3, 0), 3.0);
  // When a shorter last pass is allowed the requested step is returned unchanged.
  EXPECT_DOUBLE_EQ(multipass_step(0, -10, 3, 1), 3.0);
  // A range shallower than the step becomes a single pass of the whole range, here 1.
  EXPECT_DOUBLE_EQ(multipass_step(0, -1, 3, 0), 1.0);
}

// Start and end levels are given from low to high here. The marker's first value then runs from 0
// to 3, where top-down numbering starts at 1.
TEST_F(PassesTest, BottomUpMarkersCountTheNonEmptyPasses) {
  ASSERT_TRUE(WriteRamp());
  ASSERT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), -10.0, 0.0, 2.5, 0, 1, 1, 1), 1);
  Read(out);
  std::vector<T_stKxvRecord> m = Markers();
  ASSERT_EQ(m.size(), 4u);
  for (int i = 0; i < 4; i++) {
    EXPECT_DOUBLE_EQ(m[i].v[0], i);
    EXPECT_NEAR(m[i].v[2], -10.0 + 2.5 * i, 1e-9);  // lowest band first
  }
}

// Four bands would fit between 0 and -10. A pass that raises no point to its band's bottom has
// already followed the whole path, so the deeper passes would only repeat it and are not made.
// Markers are switched off, which leaves just the moves to count.
TEST_F(PassesTest, PassesStopWhenNothingIsLifted) {
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 10, 0, -2)}, 1, 2));
  ASSERT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 0.0, -10.0, 3.0, 0, 1, 0, 0), 1);
  Read(out);
  // First band [-3, 0] holds everything: one pass, nothing lifted.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, KXV_START);
  EXPECT_DOUBLE_EQ(records[0].v[2], 0.0);
  EXPECT_DOUBLE_EQ(records[1].v[2], -2.0);
}

TEST_F(PassesTest, SegmentsEnteringAndLeavingABand) {
  // Above the band, through it and below: a new trajectory at the top crossing, down to the
  // bottom crossing, then along the bottom.
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 5), Rec(KXV_LINE, 10, 0, -5), Rec(KXV_LINE, 20, 0, -5)},
                                1, 3));
  // The step of 10 is larger than the 4 between the levels, so there is one band, from 2 down to
  // -2.
  ASSERT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 2.0, -2.0, 10.0, 0, 1, 0, 0), 1);
  Read(out);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].type, KXV_START);
  // On the descent z = 5 - x, so the top level 2 is met at x = 3 and the bottom level -2 at x = 7.
  EXPECT_DOUBLE_EQ(records[0].v[0], 3.0);
  EXPECT_DOUBLE_EQ(records[0].v[2], 2.0);
  EXPECT_DOUBLE_EQ(records[1].v[0], 7.0);
  EXPECT_DOUBLE_EQ(records[1].v[2], -2.0);
  // The input point (10, -5) lies below the band and is raised to -2 with its x kept.
  EXPECT_DOUBLE_EQ(records[2].v[0], 10.0);
  EXPECT_DOUBLE_EQ(records[2].v[2], -2.0);
  EXPECT_DOUBLE_EQ(records[3].v[0], 20.0);
}

// With the single-level switch on, the part of the path above -1 is left out and the deeper part
// is raised to it, so the output is flat.
TEST_F(PassesTest, SingleLevelDropsAboveAndLiftsBelow) {
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 1), Rec(KXV_LINE, 10, 0, -3), Rec(KXV_LINE, 20, 0, -3)},
                                1, 3));
  ASSERT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 0.0, -1.0, 1.0, 1, 1, 0, 0), 1);
  Read(out);
  // Without this check an empty output would pass the loop below unnoticed.
  ASSERT_FALSE(records.empty());
  for (const T_stKxvRecord& r : records) EXPECT_DOUBLE_EQ(r.v[2], -1.0);
}

TEST_F(PassesTest, InputWithoutExtendedHeaderIsRefused) {
  for (int flags : {0, 3}) {
    ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 1, 0, -1)}, flags, 2));
    kx_begin_run();
    EXPECT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 0.0, -1.0, 0.5, 0, 1, 0, 0), 0);
    EXPECT_NE(std::string(kx_messages()).find("incorrect header"), std::string::npos);
  }
  // An input that cannot be opened gives the same 0 as a refused header.
  EXPECT_EQ(kxv_multipass_file(out.c_str(), folder.File("missing.kxv").c_str(), 0, -1, 1, 0, 1, 0, 0), 0);
}

// A step of 5 over a depth of 10 gives two bands. The result is read from the input path because
// it has taken that file's place.
TEST_F(PassesTest, InPlaceReplacesTheFile) {
  ASSERT_TRUE(WriteRamp());
  ASSERT_EQ(kxv_multipass_in_place(in.c_str(), 0.0, -10.0, 5.0, 0, 1, 0, 1), 1);
  Read(in);
  EXPECT_EQ(Markers().size(), 2u);
}

// Input callback that reports Escape as pressed on every poll; the context pointer is not used.
int EscapeAlways(void*) { return 1; }

TEST_F(PassesTest, EscapeRemovesThePartialOutput) {
  ASSERT_TRUE(WriteRamp());
  T_stKxInput input = {nullptr, EscapeAlways, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(kxv_multipass_file(out.c_str(), in.c_str(), 0.0, -10.0, 3.0, 0, 1, 0, 1), KX_ABORTED);
  EXPECT_FALSE(kxv_exists(out.c_str()));
  // The in-place variant must leave the original as it was when aborted, which the record count
  // below confirms.
  EXPECT_EQ(kxv_multipass_in_place(in.c_str(), 0.0, -10.0, 3.0, 0, 1, 0, 1), KX_ABORTED);
  // The callback structure is a local, so it is withdrawn before the test returns.
  kx_set_input(nullptr);
  Read(in);
  EXPECT_EQ(records.size(), 3u);  // untouched
}

TEST_F(PassesTest, ContourTreeRecordsAndMultipass) {
  T_stContour* c = kxtest::Square(&root, 0, 0, 10, 10);
  contour_set_z(c, -4.0);
  T_stKxTreeRecords it;
  ASSERT_EQ(contour_tree_record_first(&it, &root), 1);
  T_stKxvRecord r;
  std::vector<T_stKxvRecord> got;
  while (contour_tree_record_next(&it, &r)) got.push_back(r);
  // One start and four sides: a ring is listed with its closing line.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].type, KXV_START);
  EXPECT_DOUBLE_EQ(got[0].v[0], 0.0);  // the ring's start: its last element's point
  EXPECT_DOUBLE_EQ(got[1].v[0], 10.0);

  T_stKxvFile* f = kxv_create(out.c_str());
  kxv_save_header(f);
  // Levels 0 to -4 in steps of 2 give two passes, hence the two starts counted below.
  EXPECT_EQ(contour_tree_multipass(f, &root, 0.0, -4.0, 2.0, 0, 1), 1);
  kxv_close(f);
  Read(out);
  int starts = 0;
  for (const T_stKxvRecord& x : records) starts += x.type == KXV_START;
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(Markers().empty());
  T_stContour empty;
  contour_init(&empty);
  EXPECT_EQ(contour_tree_multipass(f, &empty, 0, -1, 1, 0, 1), 0);
}

// The third coordinate of the last argument is the level on entry, and the function fills in x and
// y. Level -5 is halfway down the segment, giving (5, 10).
TEST_F(PassesTest, SegmentPointAtZ) {
  double a[3] = {0, 0, 0}, b[3] = {10, 20, -10};
  double p[3] = {0, 0, -5};
  segment_point_at_z(a, b, p);
  EXPECT_DOUBLE_EQ(p[0], 5.0);
  EXPECT_DOUBLE_EQ(p[1], 10.0);
  // A horizontal segment has no single crossing, so its end point is taken, and the requested
  // level -1 is overwritten with 0.
  double flatB[3] = {1, 1, 0};
  double q[3] = {0, 0, -1};
  segment_point_at_z(a, flatB, q);
  EXPECT_DOUBLE_EQ(q[0], 1.0);
  EXPECT_DOUBLE_EQ(q[2], 0.0);
}

// ---------------------------------------------------------------------------------------------
// Z passes and ramps.

TEST_F(PassesTest, PlainPassesOfAClosedSquare) {
  T_stContour* c = kxtest::Square(&root, 0, 0, 10, 10);
  T_stKxvFile* f = kxv_create(out.c_str());
  kxv_save_header(f);
  ASSERT_EQ(contour_plain_passes(f, c, 0, 5.0, 0.0, 2.0, 2), 1);
  kxv_close(f);
  Read(out);
  // One start at the clearance, then two passes of one plunge and four sides: 1 + 2 * 5 = 11. The
  // depth of 2 in two passes puts them at -1 and -2, with no lift between them.
  ASSERT_EQ(records.size(), 11u);
  EXPECT_EQ(records[0].type, KXV_START);
  EXPECT_DOUBLE_EQ(records[0].v[2], 5.0);
  EXPECT_DOUBLE_EQ(records[1].v[2], -1.0);  // plunge at the start
  EXPECT_DOUBLE_EQ(records[1].v[0], 0.0);
  EXPECT_DOUBLE_EQ(records[6].v[2], -2.0);
  EXPECT_DOUBLE_EQ(records[10].v[2], -2.0);
}

TEST_F(PassesTest, OpenContourOddPassesGoBackwards) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  contour_add_line_xy(c, 10, 0);
  contour_add_line_xy(c, 10, 5);
  contour_update_box(c);
  T_stKxvFile* f = kxv_create(out.c_str());
  kxv_save_header(f);
  ASSERT_EQ(contour_plain_passes(f, c, 0, 1.0, 0.0, 2.0, 2), 1);
  kxv_close(f);
  Read(out);
  // One start, then two passes of one plunge and two lines: 1 + 2 * 3 = 7. The first pass stops at
  // (10, 5), and the second goes down there and runs back, so no travel to the start is needed.
  ASSERT_EQ(records.size(), 7u);
  EXPECT_DOUBLE_EQ(records[3].v[0], 10.0);  // second pass plunges at the end
  EXPECT_DOUBLE_EQ(records[3].v[1], 5.0);
  EXPECT_DOUBLE_EQ(records[6].v[0], 0.0);  // and ends at the start
  EXPECT_DOUBLE_EQ(records[6].v[2], -2.0);
}

TEST_F(PassesTest, ClosedRampWrapsUntilTheLevel) {
  // A 10 x 10 square (perimeter 40), slope 0.1, one pass 5 deep: the ramp runs 50 along the
  // ring, wrapping once, then one full lap at the level from where it ended.
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  for (auto p : std::vector<std::pair<double, double>>{{10, 0}, {10, 10}, {0, 10}, {0, 0}})
    contour_add_line_xy(c, p.first, p.second);
  contour_update_box(c);
  T_stKxvFile* f = kxv_create(out.c_str());
  kxv_save_header(f);
  // Going 5 down at slope 0.1 takes 50 of travel. The first side alone drops 10 * 0.1 = 1, hence
  // the -1 in record 1.
  ASSERT_EQ(contour_ramp_passes(f, c, 0, 0.0, 0.0, 5.0, 1, 0.1), 1);
  kxv_close(f);
  Read(out);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].type, KXV_START);
  EXPECT_DOUBLE_EQ(records[1].v[2], -1.0);  // no plunge line with clearance 0
  double lowest = 0.0;
  size_t reached = 0;
  for (size_t i = 0; i < records.size(); i++) {
    lowest = std::min(lowest, records[i].v[2]);
    // Keeps the first record at full depth. Index 0 can mean "not found yet" because the start
    // record is at height 0.
    if (!reached && records[i].v[2] == -5.0) reached = i;
  }
  EXPECT_DOUBLE_EQ(lowest, -5.0);
  EXPECT_DOUBLE_EQ(records[reached].v[0], 10.0);  // 50 along the ring: the second corner again
  EXPECT_DOUBLE_EQ(records[reached].v[1], 0.0);
  EXPECT_EQ(records.size() - 1 - reached, 4u);  // one lap
  EXPECT_DOUBLE_EQ(records.back().v[0], 10.0);
  EXPECT_DOUBLE_EQ(records.back().v[1], 0.0);
}

TEST_F(PassesTest, OpenRampZigZagsWithEvenLegs) {
  // Length 2, slope 1, step 5: the half ramp (2.5) is longer than the contour: legs A = 2, B = 4,
  // leg length 1.25, two out-and-backs each descending 2.5.
  T_stContour* c = contour_new_last_child(&root);
  const T_stKxPoint origin = {0, 0, 0};
  contour_add_open_start(c, &origin);
  contour_add_line_xy(c, 2, 0);
  contour_update_box(c);
  T_stKxvFile* f = kxv_create(out.c_str());
  kxv_save_header(f);
  // The moves go 0 to 1.25, back to 0, and the same again, at -1.25, -2.5, -3.75 and -5. A last
  // line then cuts the whole length at -5, which makes at least seven records with the start and
  // the drop to the surface.
  ASSERT_EQ(contour_ramp_passes(f, c, 0, 1.0, 0.0, 5.0, 1, 1.0), 1);
  kxv_close(f);
  Read(out);
  ASSERT_GE(records.size(), 7u);
  EXPECT_DOUBLE_EQ(records[0].v[2], 1.0);
  EXPECT_DOUBLE_EQ(records[1].v[2], 0.0);
  EXPECT_DOUBLE_EQ(records[2].v[0], 1.25);
  EXPECT_DOUBLE_EQ(records[2].v[2], -1.25);
  EXPECT_DOUBLE_EQ(records[3].v[0], 0.0);
  EXPECT_DOUBLE_EQ(records[3].v[2], -2.5);
  EXPECT_DOUBLE_EQ(records.back().v[0], 2.0);
  EXPECT_DOUBLE_EQ(records.back().v[2], -5.0);
}

TEST_F(PassesTest, SlopeFileEndToEnd) {
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 10, 0, 0), Rec(KXV_LINE, 10, 10, 0),
                                     Rec(KXV_LINE, 0, 10, 0), Rec(KXV_LINE, 0, 0, 0)}));
  // Zeroed first, so that fields not set below have a defined value.
  T_stKxSlopeParams p = {};
  p.toolShape = 3;
  p.toolRadius = 1.5;
  p.depth = 2.0;
  p.passCount = 2;
  p.surface = 0.0;
  p.clearance = 3.0;
  p.slopeAngle = 10.0;
  ASSERT_EQ(kx_slope_file(out.c_str(), in.c_str(), &p), 1);
  T_stKxvHeader h;
  int has;
  ASSERT_EQ(kxv_probe(out.c_str(), &h, &has), 1);
  EXPECT_NE(std::string(h.title).find("[SLOPE 1.00]"), std::string::npos);
  EXPECT_EQ(h.trajectoryCount, 1);
  EXPECT_EQ(h.toolIndex, 3);
  EXPECT_DOUBLE_EQ(h.toolRadius, 1.5);
  // The header's range runs from the surface minus the depth, 0 - 2, up to the clearance of 3.
  EXPECT_DOUBLE_EQ(h.zmin, -2.0);
  EXPECT_DOUBLE_EQ(h.zmax, 3.0);
  Read(out);
  EXPECT_DOUBLE_EQ(records.back().v[2], -2.0);
  for (const T_stKxvRecord& r : records) EXPECT_NE(r.type, KXV_ARC_CW);

  // Nothing to cut: error 18 and no success.
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 0.001, 0, 0)}));
  EXPECT_EQ(kx_slope_file(out.c_str(), in.c_str(), &p), 0);
  EXPECT_NE(std::string(kx_messages()).find("Nothing to do"), std::string::npos);
}

TEST_F(PassesTest, EscapeRemovesThePartialSlopeFile) {
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 10, 0, 0), Rec(KXV_LINE, 10, 10, 0),
                                     Rec(KXV_START, 20, 0, 0), Rec(KXV_LINE, 30, 0, 0)}));
  T_stKxSlopeParams p = {};
  p.depth = 1.0;
  p.passCount = 1;
  p.clearance = 1.0;
  p.slopeAngle = 0.0;
  // Static so that the lambda can use it without a capture, which its conversion to a plain
  // function pointer requires. It is reset by hand because a static keeps its value if the test is
  // repeated.
  static int calls;
  calls = 0;
  // The first poll answers no and later ones yes, so the abort comes after the run has begun.
  T_stKxInput input = {nullptr, [](void*) { return ++calls > 1 ? 1 : 0; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(kx_slope_file(out.c_str(), in.c_str(), &p), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(out.c_str()));
}

TEST_F(PassesTest, ElementSplitAtAFraction) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  T_stElement* line = contour_add_line_xy(c, 10, 0);
  contour_update_box(c);
  // Hides the fixture's output path of the same name within this test.
  T_stElement* out = nullptr;
  // The result code tells where the fraction fell: -2 before the element, -1 on its start, 1 on
  // its end, with the element itself handed back, and 0 for a real split.
  EXPECT_EQ(element_split_at(line, -0.5, &out), -2);
  EXPECT_EQ(element_split_at(line, 0.0, &out), -1);
  EXPECT_EQ(element_split_at(line, 1.0, &out), 1);
  EXPECT_EQ(out, line);
  ASSERT_EQ(element_split_at(line, 0.25, &out), 0);
  // The new element takes the first quarter, up to x = 2.5, and the original keeps the remaining
  // 7.5.
  EXPECT_DOUBLE_EQ(out->x, 2.5);
  EXPECT_DOUBLE_EQ(out->length, 2.5);
  EXPECT_DOUBLE_EQ(line->length, 7.5);
  double len = 4.0;
  T_stElement* at = contour_point_at_length(c, &len);
  ASSERT_TRUE(at);
  EXPECT_DOUBLE_EQ(at->x, 4.0);
  // A length beyond the end gives null, and the variable is overwritten with the contour's total
  // length of 10.
  len = 100.0;
  EXPECT_EQ(contour_point_at_length(c, &len), nullptr);
  EXPECT_DOUBLE_EQ(len, 10.0);
}

}  // namespace
