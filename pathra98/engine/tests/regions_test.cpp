// The offset engine, successive offsetting with a tool, the contour-parallel entries and the
// pocket offset passes.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "kxoffsets.h"
#include "kxpasses.h"
#include "kxtest.h"

namespace {

using kxtest::Rec;

// Checks the offset engine and the functions built on it by comparing areas, arc counts, boxes and
// written records with hand-computed values. Tests build regions under the inherited root, with
// islands as children of their outer contour, and receive offset rings in result or in a local
// tree, or read them back from a file closed beforehand. The two fixture trees are released at
// tear-down, while local trees are freed within the tests. Later tests register callbacks that log
// into a shared structure, and a derived fixture adds input and output paths for the file-to-file
// functions.
class RegionsTest : public kxtest::KernelTest {
 protected:
  // The base fixture is set up first, and the two trees must be initialised before an offset can
  // attach rings to them.
  void SetUp() override {
    KernelTest::SetUp();
    contour_init(&result);
    contour_init(&aside);
  }
  // Undoes SetUp in reverse order: this class's rings go back before the base fixture is torn
  // down.
  void TearDown() override {
    contour_free_descendants(&result);
    contour_free_descendants(&aside);
    KernelTest::TearDown();
  }
  // The sign carries the direction: positive for outer contours and negative for islands in these
  // tests.
  static double Area(T_stContour* c) { return contour_signed_area(c); }
  // Works on closed rings with at least one element. The list is circular, so the test comes after
  // the step; testing first would end the loop at the head with nothing counted.
  static int Arcs(const T_stContour* c) {
    int n = 0;
    const T_stElement* e = c->head;
    do {
      n += element_is_arc(e);
      e = e->next;
    } while (e != c->head);
    return n;
  }
  T_stContour result, aside;
  kxtest::ScratchFolder folder;
};

// Each side moves in by 1, leaving 8 x 8 = 64. The return value is the number of levels reached,
// here 1.
TEST_F(RegionsTest, InwardOffsetOfASquareLosesItsCorners) {
  kxtest::Square(&root, 0, 0, 10, 10);
  EXPECT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.0, 0, 1), 1);
  ASSERT_EQ(contour_child_count(&result), 1);
  T_stContour* r = result.child;
  EXPECT_NEAR(Area(r), 64.0, 1e-9);
  EXPECT_EQ(Arcs(r), 0);
  contour_update_box(r);
  EXPECT_NEAR(r->xmin, 1.0, 1e-9);
  EXPECT_NEAR(r->xmax, 9.0, 1e-9);
  EXPECT_NEAR(r->ymin, 1.0, 1e-9);
  EXPECT_NEAR(r->ymax, 9.0, 1e-9);
  // With a level count of 1 the region stays where it was: it is the source of the rings.
  EXPECT_EQ(contour_child_count(&root), 1);
}

// Radius 5 becomes 4, so the area falls from 25 pi to 16 pi. The ring must stay made of arcs and
// not be broken into lines.
TEST_F(RegionsTest, CircleShrinksToACircle) {
  T_stContour* c = contour_add_circle(&root, 0.0, 0.0, 5.0, 0);
  contour_update_box(c);
  c->area = contour_signed_area(c);
  ASSERT_NEAR(c->area, 25.0 * M_PI, 1e-6);
  ASSERT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.0, 0, 1), 1);
  ASSERT_EQ(contour_child_count(&result), 1);
  EXPECT_NEAR(Area(result.child), 16.0 * M_PI, 1e-6);
  const T_stElement* e = result.child->head;
  do {
    ASSERT_TRUE(element_is_arc(e));
    EXPECT_NEAR(std::fabs(e->arc->radius), 4.0, 1e-9);
    e = e->next;
  } while (e != result.child->head);
}

// The outer square shrinks to 1..9 and the island grows to 3..7, so the two do not touch and each
// can be checked by itself.
TEST_F(RegionsTest, IslandGrowsWithArcCornersOfTheOffsetRadius) {
  T_stContour* outer = kxtest::Square(&root, 0, 0, 10, 10);
  kxtest::Square(outer, 4, 4, 6, 6, false);
  ASSERT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.0, 0, 1), 1);
  ASSERT_EQ(contour_child_count(&result), 1);
  T_stContour* r = result.child;
  EXPECT_NEAR(Area(r), 64.0, 1e-9);
  ASSERT_EQ(contour_child_count(r), 1);
  T_stContour* island = r->child;
  // The grown island is its own 2 x 2 = 4, plus four 2 x 1 strips = 8, plus four quarter circles
  // of radius 1 = pi. An island's area is negative.
  EXPECT_NEAR(Area(island), -(4.0 + 8.0 + M_PI), 1e-6);
  EXPECT_EQ(Arcs(island), 4);
  const T_stElement* e = island->head;
  do {
    if (element_is_arc(e)) {
      EXPECT_NEAR(std::fabs(e->arc->radius), 1.0, 1e-9);
    }
    e = e->next;
  } while (e != island->head);
}

// The region shrinks to 1.5..8.5 while the island grows to 0.5..9.5 and covers it, so no level is
// reached.
TEST_F(RegionsTest, IslandThatSwallowsTheRegionLeavesNothing) {
  T_stContour* outer = kxtest::Square(&root, 0, 0, 10, 10);
  kxtest::Square(outer, 2, 2, 8, 8, false);
  EXPECT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.5, 0, 1), 0);
  EXPECT_EQ(result.child, nullptr);
}

// A distance this small is not applied: a real offset would give 9.999 squared, about 99.98, and
// the area stays at 100. The call still counts as one level and leaves a message.
TEST_F(RegionsTest, TinyDistanceCopiesTheTree) {
  kxtest::Square(&root, 0, 0, 10, 10);
  EXPECT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 0.0005, 0, 1), 1);
  ASSERT_EQ(contour_child_count(&result), 1);
  EXPECT_NEAR(Area(result.child), 100.0, 1e-9);
  EXPECT_NE(std::string(kx_messages()).find("For base dec = 0.000500"), std::string::npos);
}

// Memory failing at each allocation in turn while a tree is offset by one level and to
// exhaustion: every ring made on the way goes back once the tree and what was computed are freed.
TEST_F(RegionsTest, OffsetRunningOutOfMemoryGivesEveryRingBack) {
  // Gathers the trees and the level count so that they reach the guarded callback through its
  // single pointer argument.
  struct Run {
    T_stContour tree, rings, loops;
    int levels;
  };
  // One level first, then 0, which means going on until nothing is left.
  for (const int levels : {1, 0}) {
    SCOPED_TRACE(levels);
    const T_stKxRecordCounts before = kx_record_counts();
    bool done = false;
    int failures = 0;
    // k is the number of allocations that succeed before one fails. Raising it by one each time
    // moves the failure through the whole offset until a run completes. The limit of 5000 keeps
    // the loop finite, and the check on done reports if it was reached.
    for (long k = 0; k < 5000 && !done; ++k) {
      Run run;
      run.levels = levels;
      contour_init(&run.tree);
      contour_init(&run.rings);
      contour_init(&run.loops);
      kxtest::Square(&run.tree, 0, 0, 10, 10);
      // Overlaps the first square so that the run also has crossings to deal with, while the third
      // square stands apart.
      kxtest::Square(&run.tree, 5, 5, 15, 15);
      kxtest::Square(&run.tree, 30, 0, 35, 5);
      kx_begin_run();
      // Armed after the tree is built, so the failure falls inside the offset and not in the
      // preparation.
      kxv_fail_after(k);
      // The guard turns running out of memory into the return value -1, which the count of
      // failures below relies on.
      const int r = kx_run_guarded(
          [](void* p) {
            Run* run = static_cast<Run*>(p);
            return kx_offset_tree(nullptr, &run->tree, &run->rings, &run->loops, 0.5, 0, run->levels);
          },
          &run);
      // Switched off before cleaning up, so that nothing done from here on meets a forced failure.
      kxv_fail_after(-1);
      // The crossings are kept in a shared place outside the three trees, so freeing the trees
      // alone would not empty it after an interrupted run.
      crossing_clear(kx_crossings());
      contour_free_descendants(&run.tree);
      contour_free_descendants(&run.rings);
      contour_free_descendants(&run.loops);
      if (r == -1)
        ++failures;
      else
        done = true;
      const T_stKxRecordCounts after = kx_record_counts();
      // Compared with the counts taken before the first run. The loop stops at the first
      // difference, since later runs would report the same records again.
      if (after.elements != before.elements || after.arcs != before.arcs || after.contours != before.contours) {
        ADD_FAILURE() << "memory failing after " << k << " allocations: " << after.elements - before.elements
                      << " elements, " << after.arcs - before.arcs << " arcs, " << after.contours - before.contours
                      << " contours left";
        break;
      }
    }
    EXPECT_TRUE(done);
    // Shows that the forced failure really took effect; with no failures the loop would have
    // proved nothing.
    EXPECT_GT(failures, 0);
  }
}

TEST_F(RegionsTest, SuccessiveOffsetsToExhaustion) {
  kxtest::Square(&root, 0, 0, 10, 10);
  std::string path = folder.File("rings.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  double box[4];
  T_stKxPoint at = {0, 0, 0};
  // The first distance is 1 and the following ones add 1.5 each. The 0 after them sets no limit on
  // the number of levels.
  int deepest = kx_offset_regions_to_file(f, &root, 1.0, 1.5, 0, box, &at, 1, 0, 0, 0.0);
  kxv_close(f);
  // Rings at 1, 2.5 and 4 from the border; at 5.5 nothing is left.
  EXPECT_EQ(deepest, 3);
  std::vector<T_stKxvRecord> records;
  kxtest::ReadAll(path, &records);
  std::vector<double> xs;
  for (const T_stKxvRecord& r : records)
    if (r.type == KXV_START) xs.push_back(r.v[0]);
  ASSERT_EQ(xs.size(), 3u);
  // The box covers the outermost ring, 1 to 9.
  EXPECT_NEAR(box[0], 1.0, 1e-9);
  EXPECT_NEAR(box[2], 9.0, 1e-9);
  for (const T_stKxvRecord& r : records) {
    EXPECT_GE(r.v[0], 1.0 - 1e-9);
    EXPECT_LE(r.v[0], 9.0 + 1e-9);
  }
}

TEST_F(RegionsTest, RegionThatSplitsGoesOnPieceByPiece) {
  // A dumbbell: two 10 x 10 squares joined by a 2 wide bar; the first offset by 1.5 cuts the bar
  // and the two halves go on as regions of their own.
  const std::vector<std::pair<double, double>> dumbbell = {{10, 0}, {10, 4}, {14, 4},  {14, 0},  {24, 0}, {24, 10},
                                                           {14, 10}, {14, 6}, {10, 6}, {10, 10}, {0, 10}, {0, 0}};
  kxtest::Polygon(&root, dumbbell);
  // The points have to run in the direction that gives a positive area, or the shape would not
  // count as an outer contour.
  ASSERT_GT(Area(root.child), 0.0);
  // The bar is 2 wide, so 1.5 from either side leaves none of it, and two separate rings remain at
  // the first level.
  EXPECT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.5, 0, 1), 1);
  ASSERT_EQ(contour_child_count(&result), 2);
  contour_free_descendants(&result);
  contour_free_descendants(&aside);
  // Three levels: both halves reach the third.
  EXPECT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.5, 0, 3), 3);
  ASSERT_EQ(contour_child_count(&result), 2);
  // At 4.5 from the border a plain 10 x 10 square would keep a 1 x 1 core. The opening towards the
  // bar lets each core bulge a little, so the area is only bounded by 2, and the two halves are
  // compared with each other.
  EXPECT_NEAR(Area(result.child), Area(result.child->next), 1e-9);
  EXPECT_LT(Area(result.child), 2.0);
  EXPECT_EQ(root.child, nullptr);  // consumed beyond the first level
  contour_free_descendants(&result);
  contour_free_descendants(&aside);
  // Without a limit every level is written: two rings at each of levels 1, 2 and 3.
  kxtest::Polygon(&root, dumbbell);
  std::string path = folder.File("levels.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  // With a file and no level limit the rings go to the file, so the result tree ends empty. The
  // fourth level, at 6 from the border, has nothing left.
  EXPECT_EQ(kx_offset_tree(f, &root, &result, &aside, 1.5, 0, 0), 3);
  kxv_close(f);
  std::vector<T_stKxvRecord> records;
  kxtest::ReadAll(path, &records);
  int starts = 0;
  for (const T_stKxvRecord& r : records) starts += r.type == KXV_START;
  EXPECT_EQ(starts, 6);
  EXPECT_EQ(result.child, nullptr);
}

// A level that cannot be written fails the offset (error 14 logged) instead of giving a toolpath
// that lacks its rings: the engine writing every level, and the region drivers writing the
// first offset, the levels or the rings left over at the level count.
TEST_F(RegionsTest, AFullDiskFailsTheLevels) {
  // The device exists on Linux but not on every system, so the test is skipped where it cannot be
  // opened for writing.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // One signature for both the engine and the region drivers. The drivers leave the last two
  // parameters unused, as they take no trees for results.
  struct Case {
    const char* name;
    int (*run)(T_stKxvFile* f, T_stContour* root, T_stContour* result, T_stContour* aside);
  };
  const Case cases[] = {
      {"engine, every level",
       [](T_stKxvFile* f, T_stContour* root, T_stContour* result, T_stContour* aside) {
         return kx_offset_tree(f, root, result, aside, 1.5, 0, 0);
       }},
      {"engine, rings left at the level count",
       [](T_stKxvFile* f, T_stContour* root, T_stContour* result, T_stContour* aside) {
         // The setting outlives the call, so it is put back to 0 before returning; otherwise the
         // cases after this one would run with it too.
         offset_set_save_remainder(1);
         const int r = kx_offset_tree(f, root, result, aside, 1.5, 0, 2);
         offset_set_save_remainder(0);
         return r;
       }},
      {"regions, first offset only",
       [](T_stKxvFile* f, T_stContour* root, T_stContour*, T_stContour*) {
         double box[4];
         T_stKxPoint at = {0, 0, 0};
         return kx_offset_regions_to_file(f, root, 1.0, 1.5, 1, box, &at, 0, 0, 0, 0.0);
       }},
      {"regions, every level",
       [](T_stKxvFile* f, T_stContour* root, T_stContour*, T_stContour*) {
         double box[4];
         T_stKxPoint at = {0, 0, 0};
         return kx_offset_regions_to_file(f, root, 1.0, 1.5, 0, box, &at, 0, 0, 0, 0.0);
       }},
      {"regions, two levels and the rest",
       [](T_stKxvFile* f, T_stContour* root, T_stContour*, T_stContour*) {
         double box[4];
         T_stKxPoint at = {0, 0, 0};
         return kx_offset_regions_to_file(f, root, 1.0, 1.5, 3, box, &at, 0, 0, 0, 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the messages of the previous case, so that the error found below belongs to this
    // one.
    kx_clear_messages();
    // A case may leave its input in place or use it up, so each one starts from an empty root.
    contour_free_descendants(&root);
    T_stContour* outer = kxtest::Square(&root, 0, 0, 20, 20);
    kxtest::Square(outer, 9, 9, 11, 11, false);
    const std::string path = folder.File("full.kxv");
    T_stKxvFile* f = kxv_create(path.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(kxv_save_header(f), 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Makes the file's own descriptor refer to the full device, where every write fails for lack
    // of space. The file object does not notice, so the error appears when ring data is written
    // out. The duplicate stays valid after the first descriptor is closed.
    ASSERT_GE(::dup2(full, kxv_descriptor(f)), 0);  // the disk fills up after the header
    ::close(full);
    // The failure has to show as -1; a level count would pass for success.
    EXPECT_EQ(c.run(f, &root, &result, &aside), -1);
    EXPECT_NE(std::string(kx_messages()).find("<014>"), std::string::npos) << kx_messages();
    kxv_close(f);
    contour_free_descendants(&result);
    contour_free_descendants(&aside);
  }
}

// The square gains four 10 x 1 strips and four quarter circles: 100 + 40 + pi. The input is used
// up, and the ring is handed over in the collecting tree, whose direction is not part of the
// check.
TEST_F(RegionsTest, OutwardOffsetInsideAFrame) {
  kxtest::Square(&root, 0, 0, 10, 10);
  double box[4];
  T_stContour collect;
  contour_init(&collect);
  EXPECT_EQ(pocket_offset_once(&root, 1.0, box, &collect), 1);
  EXPECT_EQ(root.child, nullptr);
  ASSERT_EQ(contour_child_count(&collect), 1);
  T_stContour* c = collect.child;
  EXPECT_NEAR(std::fabs(Area(c)), 100.0 + 40.0 + M_PI, 1e-6);
  EXPECT_EQ(Arcs(c), 4);
  EXPECT_NEAR(box[0], -1.0, 1e-9);
  EXPECT_NEAR(box[3], 11.0, 1e-9);
  contour_free_descendants(&collect);
}

TEST_F(RegionsTest, FlatPassesOfOneDepth) {
  kxtest::Square(&root, 0, 0, 10, 10);
  T_stContour out;
  contour_init(&out);
  // Starts at a value that cannot be confused with the expected 2, so the check proves it was
  // written.
  int highest = -1;
  int n = contour_tree_offset_passes(&out, &root, 1.0, 1.0, 1.5, 1.5, 2.0, 0, &highest, 0, 0, 0, 0.0);
  EXPECT_EQ(n, contour_child_count(&out));
  EXPECT_GE(n, 1);
  EXPECT_EQ(highest, 2);
  // The input is unchanged; every ring is cut at the depth.
  EXPECT_EQ(contour_child_count(&root), 1);
  EXPECT_NEAR(Area(root.child), 100.0, 1e-9);
  for (T_stContour* c = out.child; c; c = c->next) {
    const T_stElement* e = c->head;
    // Copes with open contours as well as rings: it ends on a null next or on coming back to the
    // head.
    do {
      EXPECT_DOUBLE_EQ(e->z, -2.0);
      e = e->next;
    } while (e && e != c->head);
  }
  contour_free_descendants(&out);
}

// The area of 4 is above pi, so it is the box, exactly 2 x 2 and not larger, that rules this
// square out. The contour stays in the input tree.
TEST_F(RegionsTest, SmallContoursArePassedOver) {
  // A flat cut of radius 1 needs more than a 2 x 2 box and an area above pi.
  kxtest::Square(&root, 0, 0, 2, 2);
  T_stContour out, next;
  contour_init(&out);
  contour_init(&next);
  EXPECT_EQ(offset_level(&out, &root, &next, 1.0, 1.0, 1.0, 0, 0), 0);
  EXPECT_EQ(out.child, nullptr);
  EXPECT_EQ(contour_child_count(&root), 1);
}

// The levels do not trust the areas stored in the tree: a region and island whose areas were
// never set are offset as if they had been.
TEST_F(RegionsTest, LevelsRefreshTheStoredAreas) {
  for (const double w : {1.0, 0.0}) {  // flat, then V
    SCOPED_TRACE(w);
    // Two equal trees: index 0 keeps its areas and index 1 has them wiped, so any effect of the
    // stored values shows as a difference between the two.
    T_stContour trees[2];
    T_stContour out[2], next[2];
    int produced[2];
    for (int i = 0; i < 2; ++i) {
      contour_init(&trees[i]);
      contour_init(&out[i]);
      contour_init(&next[i]);
      T_stContour* outer = kxtest::Square(&trees[i], 0, 0, 20, 12);
      T_stContour* island = kxtest::Square(outer, 8, 4, 12, 8, false);
      if (i == 1) outer->area = island->area = 0.0;
      produced[i] = offset_level(&out[i], &trees[i], &next[i], 1.0, w, 2.0, 0, 0);
    }
    EXPECT_EQ(produced[0], 1);
    EXPECT_EQ(produced[1], produced[0]);
    EXPECT_NEAR(trees[1].child->area, 240.0, 1e-9);  // refreshed in the caller's tree
    // Goes over the output trees and then the next-level trees, in each case comparing entry 1
    // with entry 0.
    for (T_stContour* r : {out, next}) {
      ASSERT_EQ(contour_tree_count(&r[1]), contour_tree_count(&r[0]));
      // The two lists are walked in step, which is meaningful because the tree counts have just
      // been found equal.
      for (T_stContour *a = r[0].child, *b = r[1].child; a && b; a = a->next, b = b->next) {
        EXPECT_NEAR(contour_signed_area(b), contour_signed_area(a), 1e-9);
        EXPECT_EQ(contour_element_count(b), contour_element_count(a));
      }
    }
    for (int i = 0; i < 2; ++i) {
      contour_free_descendants(&trees[i]);
      contour_free_descendants(&out[i]);
      contour_free_descendants(&next[i]);
    }
  }
}

TEST_F(RegionsTest, VToolLevelsAndPieces) {
  // w = 0: a sharp 90 degree V; the next level's input is the plain offset ring.
  kxtest::Square(&root, 0, 0, 10, 4);
  T_stContour out, next;
  contour_init(&out);
  contour_init(&next);
  EXPECT_EQ(offset_level(&out, &root, &next, 1.0, 0.0, 3.0, 0, 0), 1);
  EXPECT_NE(out.child, nullptr);
  ASSERT_EQ(contour_child_count(&next), 1);
  // The 10 x 4 rectangle taken in by 1 on each side is 8 x 2 = 16.
  EXPECT_NEAR(Area(next.child), 16.0, 1e-9);
  // The V mode is a shared setting, and it must be back at 0 once the level is done.
  EXPECT_EQ(kx_v_mode(), 0);
  contour_free_descendants(&out);
  contour_free_descendants(&next);

  // The V offset with tool depths, written below the level 0, read back from its dump.
  std::string path = folder.File("v.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  // The tool profile and the cut height are shared settings that the call below reads rather than
  // receives, so both come first.
  tool_profile_init(kx_offset_tool(), 0, 3.0, 45.0, 0.0, 0.0);
  kx_set_cut_height(-1.0);
  double box[6];
  int pieces = 0;
  T_stKxPoint at = {0, 0, 0};
  EXPECT_EQ(kx_offset_v_regions(f, &root, &result, 1.0, box, 1, &pieces, 0.0, &at, 0), 1);
  kxv_close(f);
  EXPECT_EQ(root.child, nullptr);
  EXPECT_GT(pieces, 0);
  ASSERT_EQ(contour_child_count(&result), 1);
  EXPECT_NEAR(Area(result.child), 16.0, 1e-9);
  // At 45 degrees a V reaches as deep as it is offset sideways, so a distance of 1 gives a lowest
  // Z of -1.
  EXPECT_DOUBLE_EQ(box[4], -1.0);
  std::vector<T_stKxvRecord> records;
  EXPECT_EQ(kxtest::ReadAll(path, &records), 0);
  int starts = 0;
  for (const T_stKxvRecord& r : records) {
    starts += r.type == KXV_START;
    EXPECT_LE(r.v[2], 0.0);
  }
  // Each piece is written as a trajectory with its own start, so the starts in the file must agree
  // with the reported number.
  EXPECT_EQ(starts, pieces);
  // Puts the shared cut height back so that later tests do not inherit it.
  kx_set_cut_height(0.0);
}

TEST_F(RegionsTest, ZBandsMarkTheElements) {
  T_stContour* c = kxtest::Square(&root, 0, 0, 10, 10);
  T_stElement* e = c->head;
  e->z = -3;
  e->next->z = -1;
  e->next->next->z = 0;
  e->prev->z = 2;
  // The limits -5, -2 and 0 sort the four elements by height. Z = -3 falls in the lowest band and
  // gets neither flag bit, -1 gets 0x800, and 0 and 2 get both bits.
  contour_mark_z_band(c, -5.0, -2.0, 0.0, 0);
  EXPECT_EQ(e->flags & 0x1800u, 0u);
  EXPECT_EQ(e->next->flags & 0x1800u, 0x800u);
  EXPECT_EQ(e->next->next->flags & 0x1800u, 0x1800u);
  EXPECT_EQ(e->prev->flags & 0x1800u, 0x1800u);
  // An element in the lowest band is also moved to the band's bottom, here from -3 to -5.
  EXPECT_DOUBLE_EQ(e->z, -5.0);
  T_stKxPoint p = {0, 0, 0}, a = {1, 0.001, 0}, b = {2, 0, 0};
  // Asks whether the middle point lies within the tolerance of the segment between the other two:
  // 0.001 off is accepted and 0.003 is not.
  EXPECT_EQ(point_near_segment(&p, &a, &b, 0.002), 1);
  a.y = 0.003;
  EXPECT_EQ(point_near_segment(&p, &a, &b, 0.002), 0);
  // A middle point that coincides with an end is refused although its distance is zero.
  EXPECT_EQ(point_near_segment(&p, &p, &b, 0.002), 0);
}

TEST_F(RegionsTest, OneLevelWritesNothingAndEscapeStopsAfterTheLevel) {
  kxtest::Square(&root, 0, 0, 10, 10);
  std::string path = folder.File("one.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  // A file is given, yet with a level count of 1 the ring is returned in the result tree and
  // nothing but the header is written.
  EXPECT_EQ(kx_offset_tree(f, &root, &result, &aside, 1.0, 0, 1), 1);
  kxv_close(f);
  std::vector<T_stKxvRecord> records;
  EXPECT_EQ(kxtest::ReadAll(path, &records), 0);
  EXPECT_TRUE(records.empty());
  contour_free_descendants(&result);

  // Escape pressed once the first level's raw offset is made: that level ends the offset and
  // its rings are returned.
  static int calls;
  calls = 0;
  // Answers no to the first three polls and yes from the fourth on.
  T_stKxInput input = {nullptr, [](void*) { return ++calls > 3 ? 1 : 0; }, nullptr, nullptr};
  kx_set_input(&input);
  kx_begin_run();
  // No level limit is set, so the return value of 1 comes from the Escape and not from the count.
  EXPECT_EQ(kx_offset_tree(nullptr, &root, &result, &aside, 1.0, 0, 0), 1);
  kx_set_input(nullptr);
  ASSERT_EQ(contour_child_count(&result), 1);
  EXPECT_NEAR(Area(result.child), 64.0, 1e-9);
}

TEST_F(RegionsTest, PocketPassesWriteTheGrownShapes) {
  // The squares are 10 apart and each grows by 1, so they stay separate: two starts, and four
  // corner arcs each.
  kxtest::Square(&root, 0, 0, 10, 10);
  kxtest::Square(&root, 20, 0, 30, 10);
  std::string path = folder.File("pocket.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  double box[6];
  EXPECT_EQ(pocket_offset_passes(f, &root, 1.0, box, 0.0, 0, 0, nullptr, 0, 0), 2);
  kxv_close(f);
  EXPECT_EQ(root.child, nullptr);
  EXPECT_NEAR(box[0], -1.0, 1e-9);
  EXPECT_NEAR(box[2], 31.0, 1e-9);
  EXPECT_EQ(box[4], 1e8);  // flat mode leaves the Z range at its start values
  EXPECT_EQ(box[5], -1e8);
  std::vector<T_stKxvRecord> records;
  kxtest::ReadAll(path, &records);
  int starts = 0, arcs = 0;
  for (const T_stKxvRecord& r : records) {
    starts += r.type == KXV_START;
    arcs += r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(arcs, 8);

  // Without the frame a single contour is offset as its own outer boundary.
  kxtest::Square(&root, 0, 0, 10, 10);
  T_stContour collect;
  contour_init(&collect);
  // The flag after the collecting tree leaves the frame out, so the square shrinks to 8 x 8 = 64
  // instead of growing. With no file, the ring goes to the collecting tree.
  EXPECT_EQ(pocket_offset_passes(nullptr, &root, 1.0, box, 0.0, 0, 0, &collect, 1, 0), 1);
  ASSERT_EQ(contour_child_count(&collect), 1);
  EXPECT_NEAR(std::fabs(Area(collect.child)), 64.0, 1e-9);
  contour_free_descendants(&collect);
}

TEST_F(RegionsTest, RestMaterialOfASquare) {
  kxtest::Square(&root, 0, 0, 10, 10);
  T_stContour out;
  contour_init(&out);
  int count = 0;
  // The reported count is compared with the tree itself, so the check holds for whatever number of
  // pieces comes out.
  tree_rest_material(&out, &root, 1.0, &count);
  EXPECT_EQ(count, contour_tree_count(&out));
  contour_free_descendants(&out);
}

// Shared state of the two callbacks below; it reaches them as the context pointer and records how
// often each was called and with which approach.
struct ServiceLog {
  int approachCalls = 0;
  int pocketCalls = 0;
  T_stKxApproach last = {};
};

// Copies the top-level contours into the second tree and returns their number. The input tree is
// not changed, which the test relies on when it finds root still holding its square.
int WriteWithApproach(void* context, T_stContour* tree, const T_stKxApproach* approach, T_stKxvFile*,
                      T_stContour* second, int) {
  ServiceLog* log = static_cast<ServiceLog*>(context);
  log->approachCalls++;
  log->last = *approach;
  int n = 0;
  for (T_stContour* c = tree->child; c; c = c->next, n++) contour_copy_as_child(second, c);
  return n;
}

// Takes over the tree it is given: it reports the number of contours through the pointer and
// returns 1 for success.
int PocketTree(void* context, T_stKxvFile*, T_stContour* tree, double, double*, int* count, int, int) {
  static_cast<ServiceLog*>(context)->pocketCalls++;
  *count = contour_tree_count(tree);
  // Emptied only after the count has been taken, which would otherwise be 0.
  contour_free_descendants(tree);
  return 1;
}

TEST_F(RegionsTest, ModuleServicesGiveTheApproachMoves) {
  ServiceLog log;
  // Both this structure and the log are locals, so the services are withdrawn at the end of the
  // test.
  T_stKxModuleServices services = {&log, WriteWithApproach, PocketTree};
  kx_set_module_services(&services);
  kxtest::Square(&root, 0, 0, 10, 10);
  T_stContour second;
  contour_init(&second);
  EXPECT_EQ(contour_tree_output(nullptr, &second, &root, 0.0, 2.0, 1, 1), 1);
  EXPECT_EQ(log.approachCalls, 1);
  EXPECT_DOUBLE_EQ(log.last.firstLength, 2.0);
  // The other approach sizes follow from the length of 2: 0.3 times it is 0.6, -0.1 times it is
  // -0.2 and 0.2 times it is 0.4.
  EXPECT_DOUBLE_EQ(log.last.secondLength, 0.6);
  EXPECT_DOUBLE_EQ(log.last.side, -0.2);
  EXPECT_DOUBLE_EQ(log.last.radius, 0.4);
  EXPECT_EQ(log.last.options, 47);
  EXPECT_EQ(contour_child_count(&root), 1);
  EXPECT_EQ(contour_child_count(&second), 1);
  contour_free_descendants(&second);
  // A short approach: the contours are copied as they are.
  EXPECT_EQ(contour_tree_output(nullptr, &second, &root, 0.0, 0.0005, 1, 0), 1);
  // Still 1 from the first call: the service was not asked for a length of 0.0005.
  EXPECT_EQ(log.approachCalls, 1);
  contour_free_descendants(&second);

  std::string path = folder.File("finish.kxv");
  T_stContour region;
  contour_init(&region);
  kxtest::Square(&region, 0, 0, 10, 10);
  EXPECT_EQ(kxv_finish_region(path.c_str(), &region, 1.0, 45.0, 0.0, 0.0, 2.0, 0), 1);
  // The region is handed to the pocket callback, and the header checked below is written around
  // that call.
  EXPECT_EQ(log.pocketCalls, 1);
  T_stKxvHeader h;
  int has;
  ASSERT_EQ(kxv_probe(path.c_str(), &h, &has), 1);
  EXPECT_EQ(h.flags, 1);
  EXPECT_EQ(h.mode, 3);
  EXPECT_DOUBLE_EQ(h.halfAngle, 45.0);
  kx_set_module_services(nullptr);
}

// The scratch folder belongs to the base class and is therefore already built when these paths are
// initialised.
class ParallelTest : public RegionsTest {
 protected:
  std::string in = folder.File("in.kxv");
  std::string out = folder.File("out.kxv");
  // A closed 20 x 10 rectangle; the last line returns to the start point, which makes it a region
  // to offset.
  bool WriteInput() {
    return kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 20, 0, 0), Rec(KXV_LINE, 20, 10, 0),
                                  Rec(KXV_LINE, 0, 10, 0), Rec(KXV_LINE, 0, 0, 0)});
  }
};

TEST_F(ParallelTest, ContourParallelFileReadsBack) {
  ASSERT_TRUE(WriteInput());
  ASSERT_EQ(kxv_contour_parallel(out.c_str(), in.c_str(), 1, 1.0, 0.0, 2.0, 0.0, 1.5, 1, 0.0, 1.5, 0, -2.0, -2.0,
                                 0.0, 0, 0, 10),
            1);
  T_stKxvHeader h;
  int has = 0;
  ASSERT_EQ(kxv_probe(out.c_str(), &h, &has), 1);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(h.flags, 1);
  EXPECT_DOUBLE_EQ(h.toolRadius, 1.0);
  EXPECT_EQ(h.mode, 2);
  EXPECT_DOUBLE_EQ(h.secondValue, 1.5);
  EXPECT_GT(h.machiningWord, 0);
  EXPECT_NE(std::string(h.title).find("[Vecto]"), std::string::npos);
  std::vector<T_stKxvRecord> records;
  EXPECT_EQ(kxtest::ReadAll(out, &records), 0);
  ASSERT_FALSE(records.empty());
  // The rings keep at least the first distance of 1 from the border, so x stays within 1..19, and
  // they all lie at the single depth of -1.5.
  for (const T_stKxvRecord& r : records) {
    EXPECT_DOUBLE_EQ(r.v[2], -1.5);
    EXPECT_GE(r.v[0], 1.0 - 1e-9);
    EXPECT_LE(r.v[0], 19.0 + 1e-9);
  }
}

TEST_F(ParallelTest, EngravingInTwoDepthPasses) {
  ASSERT_TRUE(WriteInput());
  // Two passes are requested with this option bit set. The bit is still set for the second call,
  // which asks for one pass.
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  ASSERT_EQ(kxv_engrave_parallel(out.c_str(), in.c_str(), 2, 1.0, 0.0, 2.0, 0.0, 2.0, 2, 1.5, 0.0, 0, 0, 10), 1);
  T_stKxvHeader h;
  int has = 0;
  ASSERT_EQ(kxv_probe(out.c_str(), &h, &has), 1);
  EXPECT_EQ(h.mode, 3);
  EXPECT_EQ(h.toolIndex, 2);
  EXPECT_DOUBLE_EQ(h.zmin, -2.0);
  std::vector<T_stKxvRecord> records;
  EXPECT_EQ(kxtest::ReadAll(out, &records), 0);
  // Seeing each depth at least once matters, because the check inside the loop would also accept a
  // file that held one of them alone.
  bool first = false, second = false;
  for (const T_stKxvRecord& r : records) {
    first = first || r.v[2] == -1.0;
    second = second || r.v[2] == -2.0;
    EXPECT_TRUE(r.v[2] == -1.0 || r.v[2] == -2.0);
  }
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  // A final Z shift moves every Z of the file.
  ASSERT_EQ(kxv_engrave_parallel(out.c_str(), in.c_str(), 2, 1.0, 0.0, 2.0, 0.0, 2.0, 1, 1.5, -0.5, 0, 0, 10), 1);
  records.clear();
  kxtest::ReadAll(out, &records);
  // The depth of 2 in one pass plus the shift of -0.5 gives -2.5.
  for (const T_stKxvRecord& r : records) EXPECT_DOUBLE_EQ(r.v[2], -2.5);
}

TEST_F(ParallelTest, NothingToDoLeavesNoFile) {
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 1, 0, 0), Rec(KXV_LINE, 1, 1, 0),
                                     Rec(KXV_LINE, 0, 1, 0), Rec(KXV_LINE, 0, 0, 0)}));
  // With a tool radius of 2 no ring fits in a 1 x 1 square. The result is 0 with a message, and no
  // file holding just a header is left.
  EXPECT_EQ(kxv_engrave_parallel(out.c_str(), in.c_str(), 1, 2.0, 0.0, 4.0, 0.0, 1.0, 1, 1.0, 0.0, 0, 0, 10), 0);
  EXPECT_FALSE(kxv_exists(out.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("Nothing to do"), std::string::npos);
}

TEST_F(ParallelTest, EscapeLeavesNoPartialToolpath) {
  ASSERT_TRUE(WriteInput());
  // Escape pressed during the run (the start of the run forgets earlier presses).
  static int calls;
  calls = 0;
  // The first poll answers no, so the run gets under way before it is stopped.
  T_stKxInput input = {nullptr, [](void*) { return ++calls > 1 ? 1 : 0; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(kxv_contour_parallel(out.c_str(), in.c_str(), 1, 1.0, 0.0, 2.0, 0.0, 1.5, 1, 0.0, 1.5, 0, -2.0, -2.0,
                                 0.0, 0, 0, 10),
            KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(out.c_str()));
}

}  // namespace
