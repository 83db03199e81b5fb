// Contour files, loading of contour files, moving files, collinear merging, the toolpath writer
// and the contour dump file.
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "kxhatch.h"
#include "kxoffsets.h"
#include "kxpasses.h"
#include "kxtest.h"
#include "ui/msgbox.h"
#include "win/tempfile.h"

using kxtest::Rec;
using kxtest::Square;

namespace {

// The records of a closed square as a geometry file writes it.
void SquareRecords(std::vector<T_stKxvRecord>* r, double x0, double y0, double x1, double y1, bool ccw = true) {
  r->push_back(Rec(0, x0, y0, 0));
  if (ccw) {
    r->push_back(Rec(1, x1, y0, 0));
    r->push_back(Rec(1, x1, y1, 0));
    r->push_back(Rec(1, x0, y1, 0));
  } else {
    r->push_back(Rec(1, x0, y1, 0));
    r->push_back(Rec(1, x1, y1, 0));
    r->push_back(Rec(1, x1, y0, 0));
  }
  r->push_back(Rec(1, x0, y0, 0));
}

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

class FilesTest : public kxtest::KernelTest {
 protected:
  kxtest::ScratchFolder dir;
};

TEST_F(FilesTest, RingWrittenWithALinkStartsWithALine) {
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  const std::string path = dir.File("w.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  ASSERT_EQ(kxv_save_header(f), 0);
  EXPECT_EQ(contour_write_ring(sq, f, 1), 0);
  EXPECT_EQ(contour_write_ring(sq, f, 0), 0);
  kxv_close(f);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  ASSERT_EQ(back.size(), 10u);
  EXPECT_EQ(back[0].type, 1);
  EXPECT_EQ(back[5].type, 0);
  EXPECT_EQ(back[5].v[0], 0.0);
}

// A ring whose links loop without coming back to its head (seen after an offset of a glyph) is
// refused as broken, error 50: writing it would go on until the disk is full.
TEST_F(FilesTest, ARingWhoseLinksLoopWithoutItsHeadIsRefusedNotWrittenWithoutEnd) {
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  EXPECT_EQ(contour_ring_closes(sq), 1);
  T_stElement* second = sq->head->next;
  T_stElement* last = second->next->next;
  last->next = second;  // the head is never met again
  EXPECT_EQ(contour_ring_closes(sq), 0);
  const std::string path = dir.File("loop.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  ASSERT_EQ(kxv_save_header(f), 0);
  qv::ui::MessageBoxRecorder boxes;
  EXPECT_NE(contour_write_with_children(sq, f), 0);
  kxv_close(f);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  EXPECT_TRUE(back.empty());
  ASSERT_GT(kx_error_count(), 0);
  last->next = sq->head;  // mended, so that the fixture can free it
  EXPECT_EQ(contour_ring_closes(sq), 1);
}

TEST_F(FilesTest, EqualPointsAreSkippedByTheRingWriterOnly) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xyz(c, 0, 0, 0);
  contour_add_point(c, 1, 0, 0);
  contour_add_point(c, 1, 0, -1);  // same x and y, other z
  const std::string path = dir.File("z.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  contour_write_ring(c, f, 0);
  contour_write(f, c);
  kxv_close(f);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  EXPECT_EQ(back.size(), 2u + 3u);
}

TEST_F(FilesTest, WritingBelowALevel) {
  T_stContour* above = Square(&root, 0, 0, 1, 1);
  contour_set_z(above, 1.0);
  T_stContour* below = Square(&root, 2, 0, 3, 1);
  contour_set_z(below, -1.0);
  const std::string path = dir.File("b.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  EXPECT_EQ(contour_write_below(f, above, 0.0), 0);
  EXPECT_EQ(contour_write_below(f, below, 0.0), 1);
  kxv_close(f);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  EXPECT_EQ(back.size(), 5u);
}

TEST_F(FilesTest, AFullDiskFailsTheWrite) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  T_stKxvFile* f = kxv_create("/dev/full");
  ASSERT_NE(f, nullptr);
  EXPECT_NE(kxv_save_header(f), 0);
  // Records wait in memory: the failure shows when they are written out, and from then on
  // every write and the close report it.
  EXPECT_EQ(contour_write_ring(sq, f, 0), 0);
  EXPECT_NE(kxv_flush(f), 0);
  EXPECT_NE(contour_write(f, sq), 0);
  EXPECT_LT(contour_tree_write(f, &root, 0), 0);
  EXPECT_NE(kxv_close(f), 0);
  T_stKxvWriter* w = kxv_writer_create("/dev/full", "x", 0, 1, 0, 2, 0, 0, 0, 5, 5, 1);
  EXPECT_EQ(w, nullptr);  // its header cannot be written
}

// The writers that answer a write failure themselves (and log it) write out what waits in
// memory before they answer: a full disk found only then is still their failure, with their
// error, not a silent success left to whoever closes the file.
TEST_F(FilesTest, WritersReportAFullDiskFoundWhenWritingOut) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string in = dir.File("in.kxv"), out = dir.File("out.kxv");
  std::vector<T_stKxvRecord> square;
  SquareRecords(&square, 0, 0, 10, 10);
  ASSERT_TRUE(kxtest::WriteFile(in, square));
  struct Case {
    const char* name;
    const char* message;  // logged by the writer
    bool (*failed)(T_stKxvFile* output, T_stKxvFile* input, T_stContour* root);
  };
  const Case cases[] = {
      {"contour and children", "<014> Error [-1] while writing",
       [](T_stKxvFile* o, T_stKxvFile*, T_stContour* r) { return contour_write_with_children(r->child, o) != 0; }},
      {"below a level", "<014> Error [-1] while writing",
       [](T_stKxvFile* o, T_stKxvFile*, T_stContour* r) { return contour_tree_write_below(o, r, 5.0) < 0; }},
      {"copy of contours", "<014> Error [-1] while writing",
       [](T_stKxvFile* o, T_stKxvFile* i, T_stContour*) { return kxv_copy_contours(o, i, 0) != 0; }},
      {"copy with a slope", "<014> Error [-1] while writing",
       [](T_stKxvFile* o, T_stKxvFile* i, T_stContour*) {
         return kxv_copy_with_slope(o, i, nullptr, 1, 0.0, 0.0, 1.0, 0, 0.5) != 0;
       }},
      {"recorded reverse", "<014> Error [-1] while writing",
       [](T_stKxvFile* o, T_stKxvFile* i, T_stContour*) {
         const long offsets[] = {KXV_BASE_SIZE};
         T_stKxPoint at = {0, 0, 0};
         return kxv_write_recorded_reverse(o, i, offsets, 1, &at, 0.0) == 0;
       }},
      {"ramp passes", "<014> Error [-1] while writing",
       [](T_stKxvFile* o, T_stKxvFile* i, T_stContour*) {
         int count = 0;
         return contour_file_ramp_passes(o, i, &count, 0, 5.0, 0.0, 1.0, 2, 0.0) < 0;
       }},
      {"collinear merging", "<016> Error while writing",
       [](T_stKxvFile* o, T_stKxvFile* i, T_stContour*) { return vecto_records(o, i, 0.01) == 0; }},
      {"V-carving points", "<017>",
       [](T_stKxvFile* o, T_stKxvFile*, T_stContour*) {
         T_stVcarveContext context = {};
         context.output = o;
         context.fullDepthZ = -1.0;
         T_stVcarveTotals totals;
         vcarve_writer_reset();
         vcarve_writer_begin(&context, &totals);
         vcarve_writer_point(&context, 0, 0, -1);
         vcarve_writer_point(&context, 1, 0, -1);
         vcarve_writer_point(&context, 1, 1, -1);
         return vcarve_writer_end(&totals) == 0;
       }},
      {"hatching", "",
       [](T_stKxvFile* o, T_stKxvFile*, T_stContour*) {
         double list[] = {0, 0, 10, 0, 10, 10, 0, 10, KX_POLYGON_SEPARATOR};
         return hatch_polygons(o, 1.0, 0.0, 1, list, 9, 0.0) == KX_HATCH_WRITE_FAILED;
       }},
      {"contours without approach moves", "",
       [](T_stKxvFile* o, T_stKxvFile*, T_stContour* r) {
         T_stKxApproach a = {1.0, 0.3, 0.0, 0.0, 3, 1, 0.1, 0.001};
         return contour_tree_write_with_approach(r, &a, o, nullptr, 0) < 0;
       }},
  };
  for (const Case& c : cases) {
    kx_clear_messages();
    contour_free_descendants(&root);
    Square(&root, 0, 0, 10, 10);
    contour_tree_box(&root);
    T_stKxvFile* input = kxv_open(in.c_str());
    T_stKxvFile* output = kxv_create(out.c_str());
    ASSERT_TRUE(input && output);
    ASSERT_EQ(kxv_save_header(output), 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    ASSERT_GE(::dup2(full, kxv_descriptor(output)), 0);  // the disk fills up after the header
    ::close(full);
    EXPECT_TRUE(c.failed(output, input, &root)) << c.name;
    EXPECT_NE(std::string(kx_messages()).find(c.message), std::string::npos) << c.name << kx_messages();
    kxv_close(input);
    EXPECT_NE(kxv_close(output), 0) << c.name;
  }
}

// The copy with a slope moves each ring to the left of its travel by slope x depth below Z 0
// (passes x step - slice top): every ring the offset leaves is written in the ring's sense
// (a hole it closes round the other way), its start raised with a plunge; an open trajectory or
// one that is not on one Z cannot be sloped (error 22) and is left out.
TEST_F(FilesTest, CopyWithSlopeMovesRingsToTheLeft) {
  const std::string in = dir.File("in.kxv"), out = dir.File("out.kxv");
  std::vector<T_stKxvRecord> r;
  auto path = [&](const std::vector<std::pair<double, double>>& p, double z) {
    r.push_back(Rec(0, p[0].first, p[0].second, z));
    for (size_t i = 1; i < p.size(); ++i) r.push_back(Rec(1, p[i].first, p[i].second, z));
  };
  // A clockwise C whose slit (1 wide) the offset closes round its 10 x 10 cavity.
  path({{0, 0}, {0, 20}, {9.5, 20}, {9.5, 15}, {5, 15}, {5, 5}, {15, 5}, {15, 15}, {10.5, 15}, {10.5, 20}, {20, 20},
        {20, 0}, {0, 0}},
       -2);
  path({{0, 30}, {10, 30}}, -2);                   // open
  r.push_back(Rec(10, 30, 30, -2));                // an anticlockwise square with one corner higher
  for (auto q : std::vector<std::pair<double, double>>{{40, 30}, {40, 40}, {30, 40}}) r.push_back(Rec(1, q.first, q.second, -2));
  r.push_back(Rec(1, 30, 30, -1));
  path({{30, 0}, {40, 0}, {40, 10}, {30, 10}, {30, 0}}, -2);  // anticlockwise
  ASSERT_TRUE(kxtest::WriteFile(in, r));
  T_stKxvFile* input = kxv_open(in.c_str());
  T_stKxvFile* output = kxv_create(out.c_str());
  ASSERT_TRUE(input && output);
  ASSERT_EQ(kxv_save_header(output), 0);
  ASSERT_EQ(kxv_seek_data(input), 0);
  kx_clear_messages();
  int count = -1;
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  // Slice top -1, step 1, one pass: 2 below Z 0, slope 0.5: 1 to the left.
  EXPECT_EQ(kxv_copy_with_slope(output, input, &count, 1, 3.0, -1.0, 1.0, 0, 0.5, box), 0);
  EXPECT_EQ(count, 3);
  const std::string log = kx_messages();
  EXPECT_NE(log.find("milling can't be done at X=0.000 Y=30.000"), std::string::npos) << log;
  EXPECT_NE(log.find("milling can't be done at X=30.000 Y=30.000"), std::string::npos) << log;
  EXPECT_NEAR(box[0], -1.0, 1e-6);
  EXPECT_NEAR(box[1], -1.0, 1e-6);
  EXPECT_NEAR(box[2], 39.0, 1e-6);
  EXPECT_NEAR(box[3], 21.0, 1e-6);
  kxv_close(input);
  ASSERT_EQ(kxv_close(output), 0);
  // Read back: the C's outline 1 out (clockwise), its cavity 1 in (anticlockwise), the square
  // 1 in (anticlockwise); each starts at 3 + (-1) and plunges to -2.
  T_stKxvFile* f = kxv_open(out.c_str());
  ASSERT_EQ(kxv_seek_data(f), 0);
  T_stContour c;
  contour_init(&c);
  struct Got {
    double xmin, xmax, area;
  };
  std::vector<Got> got;
  while (kxv_read_contour(f, &c) == 1) {
    const T_stElement* h = c.head;
    EXPECT_DOUBLE_EQ(h->z, 2.0);
    EXPECT_TRUE(h->next->x == h->x && h->next->y == h->y && h->next->z == -2.0);
    Got g = {1e300, -1e300, 0.0};
    for (const T_stElement* e = h->next->next; e != h; e = e->next) {
      EXPECT_DOUBLE_EQ(e->z, -2.0);
      g.xmin = std::min(g.xmin, e->x);
      g.xmax = std::max(g.xmax, e->x);
      g.area += (e->prev->x * e->y - e->x * e->prev->y) / 2.0;
    }
    got.push_back(g);
    contour_free_elements(&c);
  }
  kxv_close(f);
  ASSERT_EQ(got.size(), 3u);
  std::sort(got.begin(), got.end(), [](const Got& a, const Got& b) { return a.xmin < b.xmin; });
  EXPECT_NEAR(got[0].xmin, -1.0, 1e-9);
  EXPECT_NEAR(got[0].xmax, 21.0, 1e-9);
  EXPECT_LT(got[0].area, 0.0);
  EXPECT_NEAR(got[1].xmin, 6.0, 1e-9);
  EXPECT_NEAR(got[1].xmax, 14.0, 1e-9);
  EXPECT_GT(got[1].area, 0.0);
  EXPECT_NEAR(got[2].xmin, 31.0, 1e-9);
  EXPECT_NEAR(got[2].xmax, 39.0, 1e-9);
  EXPECT_NEAR(got[2].area, 64.0, 1e-9);
}

TEST_F(FilesTest, SaveTreeAndAppendWithChecks) {
  Square(&root, 0, 0, 1, 1);
  contour_tree_box(&root);
  const std::string a = dir.File("a.kxv"), b = dir.File("b.kxv");
  EXPECT_EQ(kxv_save_contour_tree(a.c_str(), &root, 0, 1, 0), 1);
  EXPECT_EQ(kxv_save_contour_tree(b.c_str(), &root, 0, 1, 0), 1);
  EXPECT_EQ(kxv_set_tool_info(b.c_str(), -1, -1, -1, -1, 1e-9), 1);
  EXPECT_EQ(kxv_append_contours(a.c_str(), b.c_str(), 0, 1), -5);  // tip radius differs
  EXPECT_EQ(kxv_append_contours(a.c_str(), b.c_str(), 0, 0), 0);
  EXPECT_EQ(kxv_append_contours(a.c_str(), dir.File("none.kxv").c_str(), 0, 0), -1);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(a, &back);
  EXPECT_EQ(back.size(), 10u);
  // Saved again, appended, onto a plain file: it becomes extended and keeps its records.
  const std::string c = dir.File("c.kxv");
  EXPECT_EQ(kxv_save_contour_tree(c.c_str(), &root, 0, 0, 0), 1);
  EXPECT_EQ(kxv_save_contour_tree(c.c_str(), &root, 0, 1, 1), 1);
  back.clear();
  kxtest::ReadAll(c, &back);
  EXPECT_EQ(back.size(), 10u);
  EXPECT_EQ(kxv_is_extended_with_data(c.c_str()), 1);
}

TEST_F(FilesTest, ReverseContoursInPlace) {
  const std::string path = dir.File("r.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, {Rec(0, 0, 0, 0), Rec(1, 1, 0, 0), Rec(3, 2, 1, 0, 1, 1, 0), Rec(10, 5, 5, 0),
                                       Rec(1, 6, 5, 0)}));
  ASSERT_EQ(kxv_reverse_contours(path.c_str()), 1);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].type, 0);
  EXPECT_EQ(back[0].v[0], 2.0);
  EXPECT_EQ(back[1].type, 2);  // the arc now runs clockwise
  EXPECT_EQ(back[1].v[0], 1.0);
  EXPECT_EQ(back[2].type, 1);
  EXPECT_EQ(back[2].v[0], 0.0);
  EXPECT_EQ(back[3].v[0], 6.0);
}

TEST_F(FilesTest, LoadingASortedFile) {
  std::vector<T_stKxvRecord> r;
  r.push_back(Rec(255));
  SquareRecords(&r, 0, 0, 10, 10);
  SquareRecords(&r, 2, 2, 4, 4, false);
  r.push_back(Rec(255));
  SquareRecords(&r, 20, 0, 30, 10);
  const std::string path = dir.File("sorted.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  T_stKxvHeader h;
  ASSERT_EQ(kxv_load_contours(path.c_str(), &h, &root), 0);
  ASSERT_EQ(contour_child_count(&root), 2);
  EXPECT_EQ(contour_child_count(root.child), 1);
  EXPECT_NEAR(root.child->area, 100.0, 1e-9);
  EXPECT_NEAR(root.child->child->area, -4.0, 1e-9);
  EXPECT_EQ(root.child->next->index, 2);
}

TEST_F(FilesTest, AGroupWithoutSeparatorJoinsThePreviousOne) {
  std::vector<T_stKxvRecord> r;
  r.push_back(Rec(255));
  SquareRecords(&r, 0, 0, 10, 10);
  SquareRecords(&r, 20, 0, 30, 10);  // no separator: read as an island of the first group
  const std::string path = dir.File("joined.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  T_stKxvHeader h;
  ASSERT_EQ(kxv_load_contours(path.c_str(), &h, &root), 0);
  ASSERT_EQ(contour_child_count(&root), 1);
  EXPECT_EQ(contour_child_count(root.child), 1);
}

TEST_F(FilesTest, LoadingAFlatFileNestsAndRewritesItSorted) {
  std::vector<T_stKxvRecord> r;
  SquareRecords(&r, 20, 0, 30, 10);
  SquareRecords(&r, 0, 0, 10, 10, false);
  SquareRecords(&r, 2, 2, 4, 4);
  r.push_back(Rec(10, 50, 50, 0));  // an open contour is dropped
  r.push_back(Rec(1, 60, 50, 0));
  const std::string path = dir.File("flat.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  kx_set_sort_type(4);
  T_stKxvHeader h;
  EXPECT_EQ(kxv_load_contours(path.c_str(), &h, &root), 0);  // sort setting 4 loads fine
  ASSERT_EQ(contour_child_count(&root), 2);
  for (T_stContour* k = root.child; k; k = k->next) EXPECT_GT(k->area, 0.0);
  // The input is now a sorted file that loads the same way.
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back[0].type, 255);
  contour_free_descendants(&root);
  contour_init(&root);
  ASSERT_EQ(kxv_load_contours(path.c_str(), &h, &root), 0);
  EXPECT_EQ(contour_tree_count(&root), 3);
}

TEST_F(FilesTest, DamagedContourFilesAreRefused) {
  struct Case {
    const char* name;
    std::vector<T_stKxvRecord> records;
    const char* message;
  };
  std::vector<T_stKxvRecord> typed;
  SquareRecords(&typed, 0, 0, 1, 1);
  typed.insert(typed.begin() + 2, Rec(48, 1.0));
  const std::vector<Case> cases = {
      {"value record inside", typed, "<041> [48] Unknown data"},
      {"empty", {}, "<046> No data"},
      {"only open", {Rec(0, 0, 0, 0), Rec(1, 1, 1, 0)}, "<046> No data"},
      {"island before outer", {Rec(255), Rec(255)}, ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("bad.kxv");
    ASSERT_TRUE(kxtest::WriteFile(path, c.records));
    kx_begin_run();
    T_stKxvHeader h;
    EXPECT_EQ(kxv_load_contours(path.c_str(), &h, &root), -1) << c.name;
    EXPECT_NE(std::string(kx_messages()).find(c.message), std::string::npos) << c.name << kx_messages();
    EXPECT_EQ(root.child, nullptr) << c.name;
  }
  // A file cut inside a record.
  std::vector<T_stKxvRecord> r;
  SquareRecords(&r, 0, 0, 1, 1);
  const std::string path = dir.File("cut.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  ASSERT_EQ(::truncate(path.c_str(), 324 + 25 * 3 + 7), 0);
  kx_begin_run();
  T_stKxvHeader h;
  EXPECT_EQ(kxv_load_contours(path.c_str(), &h, &root), -1);
  EXPECT_NE(std::string(kx_messages()).find("<013> Error [-1] while reading"), std::string::npos);
}

TEST_F(FilesTest, DeclinedWeldSavesTheIntersectionsOrSaysItCouldNot) {
  std::vector<T_stKxvRecord> r;
  SquareRecords(&r, 0, 0, 2, 2);
  SquareRecords(&r, 1, 1, 3, 3);
  const std::string path = dir.File("weld.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  const std::vector<unsigned char> original = Bytes(path);
  kx_set_weld_type(1);
  qv::ui::MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  T_stKxvHeader h;
  EXPECT_EQ(kxv_load_contours(path.c_str(), &h, &root), -177);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_NE(boxes.Calls()[0].text.find("There are [2] intersections"), std::string::npos);
  EXPECT_NE(boxes.Calls()[1].text.find("were saved in ["), std::string::npos);
  EXPECT_NE(boxes.Calls()[1].text.find("weld.PZZ"), std::string::npos);
  EXPECT_EQ(Bytes(path), original);  // the input is untouched
  std::vector<T_stKxvRecord> markers;
  kxtest::ReadAll(dir.File("weld.PZZ"), &markers);
  EXPECT_EQ(markers.size(), 12u);  // two markers of six records
  EXPECT_EQ(root.child, nullptr);

  // When the points' file cannot be written, the message says so instead.
  ASSERT_EQ(::unlink(dir.File("weld.PZZ").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("weld.PZZ").c_str(), 0700), 0);
  boxes.Answer(IDNO);
  EXPECT_EQ(kxv_load_contours(path.c_str(), &h, &root), -177);
  ASSERT_EQ(boxes.Count(), 4u);
  const std::string said = boxes.Calls()[3].text;
  EXPECT_NE(said.find("could not be saved in ["), std::string::npos) << said;
  EXPECT_NE(said.find("weld.PZZ"), std::string::npos) << said;
  EXPECT_EQ(said.find("were saved"), std::string::npos) << said;

  boxes.Answer(IDYES);
  EXPECT_EQ(kxv_load_contours(path.c_str(), &h, &root), 0);
  ASSERT_EQ(contour_tree_count(&root), 1);
  EXPECT_NEAR(root.child->area, 7.0, 1e-9);
}

TEST_F(FilesTest, SplitLoadersTellAMissingFileFromAnEmptyOne) {
  T_stContour closed, open;
  contour_init(&closed);
  contour_init(&open);
  int cc = 7, oc = 7;
  T_stKxvHeader h;
  const std::string missing = dir.File("missing.kxv");
  EXPECT_EQ(kxv_load_closed_open(missing.c_str(), &h, &closed, &cc, 4, &open, &oc), -1);
  EXPECT_NE(std::string(kx_messages()).find("<012> I can't open ["), std::string::npos) << kx_messages();
  EXPECT_EQ(std::string(kx_messages()).find("<046>"), std::string::npos) << kx_messages();
  kx_begin_run();
  EXPECT_EQ(kxv_load_marked_contours(missing.c_str(), &h, &root, 1, 0, 0), -1);
  EXPECT_NE(std::string(kx_messages()).find("<012> I can't open ["), std::string::npos) << kx_messages();
  EXPECT_EQ(std::string(kx_messages()).find("<046>"), std::string::npos) << kx_messages();

  // A file without contours has no data; a damaged one is the reader's read error.
  const std::string empty = dir.File("empty.kxv"), cut = dir.File("cut.kxv");
  ASSERT_TRUE(kxtest::WriteFile(empty, {}));
  std::vector<T_stKxvRecord> r;
  SquareRecords(&r, 0, 0, 1, 1);
  ASSERT_TRUE(kxtest::WriteFile(cut, r));
  ASSERT_EQ(::truncate(cut.c_str(), 324 + 25 * 3 + 7), 0);
  kx_begin_run();
  EXPECT_EQ(kxv_load_closed_open(empty.c_str(), &h, &closed, &cc, 4, &open, &oc), -1);
  EXPECT_NE(std::string(kx_messages()).find("<046> No data in ["), std::string::npos) << kx_messages();
  kx_begin_run();
  EXPECT_EQ(kxv_load_marked_contours(empty.c_str(), &h, &root, 1, 0, 0), 0);
  EXPECT_NE(std::string(kx_messages()).find("<046> No data in ["), std::string::npos) << kx_messages();
  kx_begin_run();
  EXPECT_EQ(kxv_load_closed_open(cut.c_str(), &h, &closed, &cc, 4, &open, &oc), -1);
  EXPECT_NE(std::string(kx_messages()).find("<013> Error [-1] while reading"), std::string::npos) << kx_messages();
  EXPECT_EQ(std::string(kx_messages()).find("<046>"), std::string::npos) << kx_messages();
  EXPECT_EQ(closed.child, nullptr);
  EXPECT_EQ(open.child, nullptr);
}

TEST_F(FilesTest, ClosedAndOpenSplit) {
  const std::string path = dir.File("co.kxv");
  std::vector<T_stKxvRecord> r;
  SquareRecords(&r, 0, 0, 1, 1);
  r.push_back(Rec(0, 5, 5, 0));  // a start and one line back to itself: open
  r.push_back(Rec(1, 5, 5, 0));
  r.push_back(Rec(10, 7, 7, 0));
  r.push_back(Rec(1, 8, 8, 0));
  r.push_back(Rec(1, 9, 7, 0));
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  T_stContour closed, open;
  contour_init(&closed);
  contour_init(&open);
  int cc = 0, oc = 0;
  T_stKxvHeader h;
  EXPECT_EQ(kxv_load_closed_open(path.c_str(), &h, &closed, &cc, 4, &open, &oc), 3);
  EXPECT_EQ(cc, 1);
  EXPECT_EQ(oc, 2);
  for (T_stContour* k = open.child; k; k = k->next) EXPECT_EQ(k->head->type, KX_START);
  contour_free_descendants(&closed);
  contour_free_descendants(&open);
  EXPECT_EQ(kxv_load_marked_contours(path.c_str(), &h, &root, 1, 0, 0), 3);
  int marked = 0;
  for (T_stContour* k = root.child; k; k = k->next) marked += k->parity;
  EXPECT_EQ(marked, 1);
}

TEST_F(FilesTest, MoveReplacesTheFileOnlyWhenComplete) {
  const std::string path = dir.File("m.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, {Rec(0, 1, 2, 3), Rec(2, 4, 5, 6, 7, 8, 9), Rec(254, 1, 10, 20), Rec(48, 5),
                                       Rec(255)}));
  ASSERT_EQ(kxv_move(path.c_str(), 10, 20, 30), 1);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].v[2], 33.0);
  EXPECT_EQ(back[1].v[4], 28.0);
  EXPECT_EQ(back[2].v[0], 1.0);
  EXPECT_EQ(back[2].v[1], 40.0);
  EXPECT_EQ(back[3].v[0], 5.0);
  T_stKxvHeader h;
  int has;
  kxv_probe(path.c_str(), &h, &has);
  EXPECT_NE(std::string(h.title).find("[Move]"), std::string::npos);
  // A damaged file is not replaced by a shortened copy.
  ASSERT_EQ(::truncate(path.c_str(), 324 + 25 + 10), 0);
  const std::vector<unsigned char> damaged = Bytes(path);
  EXPECT_EQ(kxv_move(path.c_str(), 1, 1, 1), 0);
  EXPECT_EQ(Bytes(path), damaged);
  // No temporary file is left beside it.
  int files = 0;
  for (const char* name : {"m.kxv"}) files += ::access(dir.File(name).c_str(), F_OK) == 0;
  EXPECT_EQ(files, 1);
}

TEST_F(FilesTest, VectorisationMergesCollinearPoints) {
  const std::string path = dir.File("v.kxv");
  std::vector<T_stKxvRecord> r = {Rec(0, 0, 0, 0)};
  for (int i = 1; i <= 9; ++i) r.push_back(Rec(1, i, 0, 0));  // ten collinear points
  r.push_back(Rec(1, 10, 0.005, 0));   // 0.5 tolerance off: dropped
  r.push_back(Rec(1, 11, 0.0, 0));
  r.push_back(Rec(1, 12, 0.015, 0));   // 1.5 tolerance off: kept
  r.push_back(Rec(1, 13, 0.0, 0));
  r.push_back(Rec(3, 14, 1, 0, 13, 1, 0));
  r.push_back(Rec(48, 2.0));
  r.push_back(Rec(255));
  ASSERT_TRUE(kxtest::WriteFile(path, r, 1));
  ASSERT_EQ(vecto_file(path.c_str(), 0.01), 1);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), 7u);
  EXPECT_EQ(back[1].v[0], 11.0);
  EXPECT_EQ(back[2].v[0], 12.0);
  EXPECT_EQ(back[4].type, 3);
  EXPECT_EQ(back[5].type, 48);
  // A line after an end of trajectory without a new start fails and keeps the file.
  ASSERT_TRUE(kxtest::WriteFile(path, {Rec(0, 0, 0, 0), Rec(255), Rec(1, 1, 1, 1)}));
  const std::vector<unsigned char> before = Bytes(path);
  EXPECT_EQ(vecto_file(path.c_str(), 0.01), 0);
  EXPECT_EQ(Bytes(path), before);
  EXPECT_NE(std::string(kx_messages()).find("Traj 1 need a starting point"), std::string::npos);
  // The calculation flag 0x800 leaves files untouched.
  T_stCalcul calc = {};
  calc.op0 = 0x800;
  calc.pps = 0.1;
  calc.fld = 0.05;
  kx_init_calc(&calc, 1.0);
  EXPECT_EQ(kxv_vectorize(path.c_str()), 1);
  EXPECT_EQ(Bytes(path), before);
}

// A folder so deep that no temporary name fits beside a file in it (a path holds at most
// KX_PATH_SIZE characters), the file itself a one-letter name there.
std::string FolderWithoutRoomForTemporaryNames(const kxtest::ScratchFolder& dir) {
  std::string folder = dir.Path();
  const std::string part(200, 'd');
  while (folder.size() + 1 + part.size() + 2 < KX_PATH_SIZE - 8) folder += "/" + part;
  folder += "/" + std::string(KX_PATH_SIZE - 8 - folder.size() - 1 - 2, 'e');
  const std::string command = "mkdir -p '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return folder;
}

// The temporary folder set to another one for a test, on another file system when there is one
// (so that the result cannot be renamed into place and is copied back).
class TemporaryFolderScope {
 public:
  TemporaryFolderScope() {
    const char* old = std::getenv("TMPDIR");
    if (old) m_old = old, m_had = true;
    std::string templ = (::access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : qv::TempFolder()) + "/kxtmpXXXXXX";
    if (mkdtemp(templ.data())) m_path = templ;
    setenv("TMPDIR", m_path.c_str(), 1);
  }
  ~TemporaryFolderScope() {
    if (m_had) setenv("TMPDIR", m_old.c_str(), 1);
    else unsetenv("TMPDIR");
    const std::string command = "rm -rf '" + m_path + "'";
    (void)std::system(command.c_str());
  }
  // The files left in the folder.
  int Files() const {
    const std::string command = "test -z \"$(ls -A '" + m_path + "')\"";
    return std::system(command.c_str()) == 0 ? 0 : 1;
  }

 private:
  std::string m_path, m_old;
  bool m_had = false;
};

// Where no temporary file can be named beside the file, moving and merging name theirs in the
// temporary folder and bring the result back over the file.
TEST_F(FilesTest, MoveAndMergeFallBackOnTheTemporaryFolder) {
  const std::string folder = FolderWithoutRoomForTemporaryNames(dir);
  const std::string path = folder + "/m";
  ASSERT_LT(path.size(), size_t(KX_PATH_SIZE));
  char name[KX_PATH_SIZE];
  ASSERT_EQ(kx_temp_file_beside(name, path.c_str(), "MOV"), 0);  // the case at hand
  TemporaryFolderScope temp;

  std::vector<T_stKxvRecord> r = {Rec(0, 0, 0, 0)};
  for (int i = 1; i <= 9; ++i) r.push_back(Rec(1, i, 0, 0));
  r.push_back(Rec(255));
  ASSERT_TRUE(kxtest::WriteFile(path, r));
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(kxv_move(path.c_str(), 10, 20, 30), 1);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), r.size());
  EXPECT_EQ(back[0].v[0], 10.0);
  EXPECT_EQ(back[9].v[1], 20.0);
  EXPECT_EQ(back[9].v[2], 30.0);

  ASSERT_EQ(vecto_file(path.c_str(), 0.01), 1);
  back.clear();
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), 3u);  // start, last point, end
  EXPECT_EQ(back[1].v[0], 19.0);
  T_stKxvHeader h;
  int has;
  kxv_probe(path.c_str(), &h, &has);
  EXPECT_NE(std::string(h.title).find("[Move]"), std::string::npos);
  EXPECT_NE(std::string(h.title).find("[Vecto]"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  EXPECT_EQ(temp.Files(), 0);           // nothing left in the temporary folder

  // A move that fails leaves the file as it was and nothing in the temporary folder.
  ASSERT_EQ(::truncate(path.c_str(), 324 + 25 + 10), 0);
  const std::vector<unsigned char> damaged = Bytes(path);
  EXPECT_EQ(kxv_move(path.c_str(), 1, 1, 1), 0);
  EXPECT_EQ(Bytes(path), damaged);
  EXPECT_EQ(temp.Files(), 0);
}

TEST_F(FilesTest, VcarvePointWriterTotals) {
  const std::string path = dir.File("vc.kxv");
  T_stVcarveContext ctx = {};
  ctx.output = kxv_open_for_output(path.c_str(), 1, 1, 30, 0, 0, 1);
  ctx.fullDepthZ = -1.0;
  vcarve_writer_reset();
  T_stVcarveTotals totals;
  vcarve_writer_begin(&ctx, &totals);
  const double pts[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (const auto& p : pts) vcarve_writer_point(&ctx, p[0], p[1], -1.0);
  ASSERT_EQ(vcarve_writer_end(&totals), 1);
  kxv_close(ctx.output);
  EXPECT_DOUBLE_EQ(totals.area, -1.0);
  EXPECT_DOUBLE_EQ(totals.flat, 4.0);
  EXPECT_EQ(totals.trajectories, 1);
  EXPECT_EQ(totals.box[1], 1.0);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  EXPECT_EQ(back.size(), 5u);
}

TEST_F(FilesTest, ToolpathWriterMergesAndLinks) {
  const std::string path = dir.File("tw.kxv");
  T_stEpsilon e = g_kxEps;
  e.Eps28 = 0.001;
  kx_init_epsilon(&e, 1.0);
  T_stKxvWriter* w = kxv_writer_create(path.c_str(), "[Test]", 2, 0.5, 30, 0.1, 0, 0.25, 0.05, 5.0, 3.0, 1.0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(kxv_writer_line_to(w, 1, 1, 1), 0);  // nothing started yet
  EXPECT_EQ(kxv_writer_move_to(w, 0, 0, -1), 1);
  kxv_writer_line_to(w, 1, 0, -1);
  kxv_writer_line_to(w, 2, 0, -1);
  kxv_writer_line_to(w, 3, 0, -1);  // three collinear points: one line
  kxv_writer_line_to(w, 2.5, 0, -1);  // backwards: ends the run
  kxv_writer_move_to(w, 2.5, 0.0005, -1);  // within the link distance: no start, it joins the run
  kxv_writer_arc_ccw(w, 3.5, 1, -1, 2.5, 1);
  kxv_writer_move_to(w, 10, 10, -1);
  kxv_writer_line_to(w, 11, 10, -1);
  double box[6], cut = 0, rapid = 0;
  ASSERT_EQ(kxv_writer_close(w, box, &cut, &rapid), 1);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  std::vector<int> types;
  for (const auto& r : back) types.push_back(r.type);
  const std::vector<int> expected = {0, 1, 1, 3, 0, 1};
  EXPECT_EQ(types, expected);
  EXPECT_EQ(back[1].v[0], 3.0);
  T_stKxvHeader h;
  int has;
  kxv_probe(path.c_str(), &h, &has);
  EXPECT_EQ(h.mode, 3);
  EXPECT_EQ(h.machiningWord, 2);  // two starts
  EXPECT_EQ(h.secondValue, 0.25);
  EXPECT_STREQ(h.title, "[Test]");
  EXPECT_EQ(h.xmax, 11.0);
  EXPECT_GT(rapid, 0.0);
  EXPECT_GT(cut, 5.0);
}

TEST_F(FilesTest, DumpFileRoundTrip) {
  T_stContour* a = Square(&root, 0, 0, 10, 10);
  Square(a, 1, 1, 2, 2, false)->area = -1.0;
  Square(a, 3, 3, 4, 4, false)->area = -1.0;
  T_stContour* b = contour_add_circle(&root, 20, 20, 2, 0);
  ASSERT_GT(b->area, 0.0);
  T_stContour* empty = contour_new_last_child(b);
  empty->area = -1.0;
  const std::string path = dir.File("dump.bin");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  T_stContourList* list = contour_list_of_tree(&root);
  ASSERT_EQ(contour_list_dump(fd, &root, list), 1);
  contour_list_free(list);
  // The markers as the format lays them out.
  const std::vector<unsigned char> bytes = Bytes(path);
  auto word = [&bytes](size_t at) {
    return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24));
  };
  EXPECT_EQ(word(0), 0x0FFF00F0u);
  EXPECT_EQ(word(4), 0x0FFF0001u);
  EXPECT_EQ(word(8 + 120), 4u);
  EXPECT_EQ(word(8 + 120 + 4 + 4 * 136), 0x0FFF0000u);

  ::lseek(fd, 0, SEEK_SET);
  T_stContour back;
  contour_init(&back);
  EXPECT_EQ(tree_undump(fd, &back), 2);
  ::close(fd);
  ASSERT_EQ(contour_child_count(&back), 2);
  EXPECT_EQ(contour_child_count(back.child), 2);
  EXPECT_EQ(contour_element_count(back.child), 4);
  EXPECT_EQ(back.child->child->parent, back.child);
  T_stContour* circle = back.child->next;
  EXPECT_EQ(contour_element_count(circle), 3);
  EXPECT_EQ(circle->head->arc->radius, -2.0);
  EXPECT_EQ(circle->head->prev->next, circle->head);  // a ring again
  EXPECT_EQ(contour_child_count(circle), 1);
  EXPECT_EQ(circle->child->head, nullptr);
  contour_free_descendants(&back);

  // A file cut short reads what it holds and stops.
  ASSERT_EQ(::truncate(path.c_str(), 8 + 120 + 4 + 2 * 136 + 50), 0);
  const int fd2 = ::open(path.c_str(), O_RDONLY);
  contour_init(&back);
  EXPECT_EQ(tree_undump(fd2, &back), 1);
  ::close(fd2);
  ASSERT_NE(back.child, nullptr);
  EXPECT_EQ(contour_element_count(back.child), 2);
  contour_free_descendants(&back);
}
