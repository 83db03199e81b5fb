// Region drivers of the offset engine and the pocket offset passes: every region of a tree
// offset once or successively and written, the single offset with tool depths for a V tool, and
// the single-offset drivers of pocketing (with a frame circle, V corners and rest material).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxoffsets.h"
#include "kxoutput.h"

namespace {

// Regions are taken off a tree one by one, offset through kx_offset_tree, then sorted and written
// or handed to a collecting tree, while a caller's box is widened by each result. The drivers
// consume their input tree, and each region's working trees are freed before the next one starts.
// The crossings list, the V mode and the save-remainder setting are shared engine state, so
// drivers set what they need at the start and clear the crossings after each region.
// kxv_copy_with_slope uses the same offsets to shift closed trajectories sideways while copying
// them from one file to another.
void widen4(double* box, const T_stContour* c) {
  box[0] = std::min(box[0], c->xmin);
  box[1] = std::min(box[1], c->ymin);
  box[2] = std::max(box[2], c->xmax);
  box[3] = std::max(box[3], c->ymax);
}

// Refreshes the boxes of a result and widens a box (xmin, ymin, xmax, ymax, zmin, zmax) by it.
void widen6(double* box, T_stContour* r) {
  contour_tree_update_boxes(r);
  contour_tree_box(r);
  // An empty result must leave the box alone, as it has no extents or Z range to add.
  if (!r->child) return;
  double zmin, zmax;
  contour_tree_z_range(r, &zmin, &zmax);
  widen4(box, r);
  box[4] = std::min(box[4], zmin);
  box[5] = std::max(box[5], zmax);
}

void drawTree(T_stContour* root, int pen) {
  if (!kx_live_drawing()) return;
  kx_draw_set_pen(pen);
  kx_draw_tree(root);
}

// Writes the contours of a tree with their approach and exit moves, without group separators;
// 0, or the write error (logged).
int writeWithLeads(T_stKxvFile* file, T_stContour* tree, double length, int in, int out) {
  // The moves are added in a second tree because the callers go on to draw or offset the one they
  // passed in.
  T_stContour second;
  contour_init(&second);
  contour_tree_output(nullptr, &second, tree, 0.0, length, in, out);
  const int r = contour_tree_write_groups(&second, file, 0);
  contour_free_descendants(&second);
  return r;
}

void startOf(const T_stContour* c, double* x, double* y) {
  *x = *y = 0.0;
  // An empty contour gives the origin, so a message can still be placed for a region without
  // elements.
  if (c && c->head) contour_start_xy(c, x, y);
}

}  // namespace

// Mode 1 writes one offset of each region. Other modes write each ring of the first offset and
// then offset it again by stepDistance, with a level count of mode - 1, or 0 for mode 0. The
// result is the deepest level reached, 0 when nothing was left, or -1 on failure; the tree is
// empty on return in all cases.
int kx_offset_regions_to_file(T_stKxvFile* file, T_stContour* tree, double firstDistance, double stepDistance,
                              int mode, double* box, T_stKxPoint* position, int report, int leadIn, int leadOut,
                              double leadLength) {
  // The box starts inside out so that the first ring sets all four sides. If no region survives it
  // stays that way, with xmin above xmax.
  box[0] = box[1] = 1e9;
  box[2] = box[3] = -1e9;
  crossing_clear(kx_crossings());
  kx_set_v_mode(0);
  int deepest = 0, failed = 0;
  while (tree->child && !failed) {
    T_stContour work, r, s;
    contour_init(&work);
    contour_init(&r);
    contour_init(&s);
    contour_set_only_child(tree->child, &work);
    offset_set_save_remainder(0);
    int before = 0;
    double sx = 0.0, sy = 0.0;
    if (report) {
      // The ring count and start point are taken before the offset, to be compared with its
      // result: a changed count gives message 23 if rings remain and 22 if none do.
      before = contour_tree_count(&work);
      startOf(work.child, &sx, &sy);
    }
    failed = kx_offset_tree(file, &work, &r, &s, firstDistance, 0, 1) < 0;
    if (report && contour_tree_count(&r) != before)
      kx_message(kx_error_text(r.child ? 23 : 22), kxv_path(file), sx, sy);
    if (g_kxCalc.tap) contour_tree_sharpen_corners(&r);
    // This reads the source region, so it has to come before work is freed below.
    if (r.child && mode == 1 && kx_get_sort_type() == 0) contour_tree_take_source_index(&work, &r);
    contour_reset_children(&r);
    contour_free_descendants(&work);
    contour_free_descendants(&s);
    crossing_clear(kx_crossings());
    // A region that vanished is skipped without touching the box. After a failure the same path
    // frees the result, and the loop condition then ends the run.
    if (failed || !r.child) {
      contour_free_descendants(&r);
      continue;
    }
    contour_tree_update_boxes(&r);
    contour_tree_box(&r);
    widen4(box, &r);
    if (mode == 1) {
      contour_flatten(&r);
      if (kx_get_sort_type()) contour_tree_sort(&r, 0, 0.0, position);
      else contour_tree_sort(&r, 3, 0.0, nullptr);
      if (leadIn || leadOut) failed = writeWithLeads(file, &r, leadLength, leadIn, leadOut) != 0;
      else failed = contour_tree_write_groups(&r, file, 0) != 0;
      drawTree(&r, 1);
      deepest = std::max(deepest, 1);
    } else {
      // With mode 4 the first offset is followed by up to 3 more levels; if kx_offset_tree answers
      // 3, deepest becomes 4, since the first offset counts as one.
      int levelCount = mode == 0 ? 0 : mode - 1;
      offset_set_save_remainder(mode != 0);
      contour_sort_by_element_count(&r);
      while (r.child && !failed) {
        T_stContour region, r2, s2;
        contour_init(&region);
        contour_init(&r2);
        contour_init(&s2);
        contour_set_only_child(r.child, &region);
        if (leadIn || leadOut) failed = writeWithLeads(file, &region, leadLength, leadIn, leadOut) != 0;
        else failed = contour_write_with_children(region.child, file) != 0;
        // The ring is written before it is offset, so records run from the first offset towards
        // the later levels. A failed write skips the offset and gives -1.
        const int level = failed ? -1 : kx_offset_tree(file, &region, &r2, &s2, stepDistance, 0, levelCount);
        if (level < 0) failed = 1;
        else deepest = std::max(deepest, level + 1);
        contour_free_descendants(&region);
        contour_free_descendants(&r2);
        contour_free_descendants(&s2);
        crossing_clear(kx_crossings());
      }
      offset_set_save_remainder(0);
    }
    contour_free_descendants(&r);
  }
  if (failed) {
    // A ring that could not be written (error 14) or a broken ring (error 50) fails the
    // computation: what is left of the tree goes with it.
    contour_free_descendants(tree);
    crossing_clear(kx_crossings());
    offset_set_save_remainder(0);
    return -1;
  }
  return deepest;
}

// Returns -1 on failure, 1 when dumped rings were read back into result, and 0 otherwise. The tree
// is consumed either way, and pieceCount receives the number of pieces written.
int kx_offset_v_regions(T_stKxvFile* file, T_stContour* tree, T_stContour* result, double d, double* box, int dump,
                        int* pieceCount, double level, T_stKxPoint* position, int keepLargest) {
  char name[KX_PATH_SIZE];
  int fd = -1;
  if (dump) {
    if (!kx_temp_file_name(name, "dtr") || (fd = ::open(name, O_CREAT | O_RDWR | O_TRUNC, 0600)) < 0) {
      contour_free_descendants(tree);
      kx_error("%s", kx_error_text(21));
      return -1;
    }
  }
  crossing_clear(kx_crossings());
  offset_set_save_remainder(0);
  kx_set_v_mode(1);
  box[0] = box[1] = box[4] = 1e100;
  box[2] = box[3] = box[5] = -1e100;
  contour_tree_box(tree);
  double largestArea = 0.0;
  for (const T_stContour* c = tree->child; c; c = c->next) largestArea = std::max(largestArea, std::fabs(c->area));
  const T_stToolProfile* tool = kx_offset_tool();
  // Half the tip width, widened by the tip radius term when the radius is not negative; halfAngle
  // is in radians. For tipWidth 0.2, tipRadius 0.5 and a half angle of 30 degrees this is 0.1 +
  // tan(30°) * 0.5, about 0.389.
  double reference = tool->tipWidth / 2.0;
  if (tool->tipRadius >= 0.0) reference += std::tan((M_PI / 2.0 - tool->halfAngle) / 2.0) * tool->tipRadius;
  const double cut = kx_cut_height();
  int pieces = 0, failed = 0, dumped = 0;
  while (tree->child && !failed) {
    T_stContour* c = tree->child;
    // The exact comparison works because largestArea was taken from these same values. Regions
    // that tie for the largest area all qualify.
    const bool isLargest = std::fabs(c->area) == largestArea;
    T_stContour source, work, r, s, depths, kept;
    contour_init(&source);
    contour_init(&work);
    contour_init(&r);
    contour_init(&s);
    contour_init(&depths);
    contour_init(&kept);
    contour_set_only_child(c, &source);
    // The offset runs on a copy, while source keeps the region itself alive until the end of the
    // turn.
    contour_copy_region_as_child(&work, c);
    int produced = kx_offset_tree(nullptr, &work, &r, &s, d, 0, 1);
    // The list has to be built before contour_flatten changes the structure of r.
    T_stContourList* list = dump && produced == 1 ? contour_list_of_tree(&r) : nullptr;
    contour_flatten(&r);
    drawTree(&r, 9);
    contour_tree_split_self_crossings(&r, &s);
    contour_tree_merge_redundant(&s);
    contour_tree_update_boxes(&s);
    offset_tool_depths(&work, &s, &depths, d, cut, tool->radius, tool->halfAngle, reference);
    if (g_kxCalc.tap) contour_tree_sharpen_corners(&r);
    // The dump is made before the crossings are joined and the rings sorted, so the temporary file
    // holds the offset rings without the depth moves that follow.
    if (list) {
      if (contour_list_dump(fd, &r, list)) dumped = 1;
      else failed = 1;
      contour_list_free(list);
    }
    contour_tree_join_crossings(&r, &depths, cut);
    widen6(box, &r);
    if (kx_get_sort_type()) {
      contour_tree_sort(&r, 1, g_kxCalc.z3c, position);
    } else {
      contour_tree_take_source_index(&work, &r);
      contour_tree_sort(&r, 3, 0.0, nullptr);
    }
    // Moving the largest ring into kept holds it back from contour_tree_write_below, though the
    // box already includes it. It returns to r after the write.
    if (keepLargest && isLargest) {
      T_stContour* big = contour_largest_child(&r);
      if (big) contour_set_only_child(big, &kept);
    }
    drawTree(&r, 5);
    if (!failed) {
      int n = contour_tree_write_below(file, &r, level);
      if (n < 0) {
        failed = 1;
      } else if (n > 0) {
        pieces += n;
        drawTree(&r, 0);
      }
    }
    // Both kept and s are emptied into r, so contour_tree_finish_rings sees all the rings together
    // and freeing r releases them. That is why neither has a free call of its own.
    contour_adopt_children(&r, &kept);
    contour_adopt_children(&r, &s);
    contour_tree_finish_rings(&r);
    contour_free_descendants(&r);
    contour_free_descendants(&depths);
    contour_free_descendants(&work);
    contour_free_descendants(&source);
    crossing_clear(kx_crossings());
  }
  kx_set_v_mode(0);
  contour_free_descendants(tree);
  if (dump) {
    // The dumped rings are read back only if every region succeeded; after a failure result
    // receives nothing from the file.
    if (dumped && !failed) {
      ::lseek(fd, 0, SEEK_SET);
      tree_undump(fd, result);
    }
    ::close(fd);
    ::unlink(name);
  }
  *pieceCount = pieces;
  if (failed) return -1;
  return dumped ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Pocket offset passes.

namespace {

void boxStart6(double* box) {
  box[0] = box[1] = box[4] = 1e8;
  box[2] = box[3] = box[5] = -1e8;
}

// Frames the tree (unless asked not to), nests it and orders its regions from the largest.
void prepare(T_stContour* tree, double d, int frame) {
  crossing_clear(kx_crossings());
  offset_set_save_remainder(0);
  contour_tree_box(tree);
  contour_flatten(tree);
  // The frame's distance grows with the offset: d = 3 gives 7. It must be added after flattening
  // and before nesting, so that nesting places the contours inside it.
  if (frame) contour_tree_add_frame(tree, 2.0 * d + 1.0);
  contour_tree_nest(tree, 1);
  contour_tree_update_boxes(tree);
  contour_tree_box(tree);
  contour_tree_sort_from_largest(tree);
}

// The lengths follow the size of d and ignore its sign: d = -5 gives 10 and 3.5.
T_stKxApproach pocketApproach(double d) {
  T_stKxApproach a;
  a.firstLength = 2.0 * std::fabs(d);
  a.secondLength = 0.7 * std::fabs(d);
  a.side = 0.0;
  a.radius = 0.0;
  a.options = 5;
  a.count = 1;
  a.step = 0.1;
  a.tolerance = 0.001;
  return a;
}

}  // namespace

// Returns the number of rings or pieces, or -1 on failure, and consumes the tree. With collect the
// rings are handed over unsorted and nothing is written to file. Without V mode only the first
// four box values are widened, and the two Z values keep their starting numbers.
int pocket_offset_passes(T_stKxvFile* file, T_stContour* tree, double d, double* box, double level, int /*unused*/,
                         int vRequest, T_stContour* collect, int noFrame, int approach) {
  boxStart6(box);
  contour_tree_box(tree);
  // Taken before prepare adds the frame, so sorting starts from the corner of the contours
  // themselves and not from that of the frame.
  T_stKxPoint reference = {tree->xmin, tree->ymin, kx_top_height() + 0.01};
  const T_stToolProfile* tool = kx_offset_tool();
  // A tool with a zero half angle is treated as a plain one even when V corners are requested.
  const int v = vRequest && tool->halfAngle != 0.0;
  kx_set_v_mode(v);
  prepare(tree, d, !noFrame);
  const double cut = kx_cut_height();
  int total = 0, failed = 0;
  while (tree->child && !failed) {
    T_stContour* c = tree->child;
    T_stContour source, work, r, s, corners;
    contour_init(&source);
    contour_init(&work);
    contour_init(&r);
    contour_init(&s);
    contour_init(&corners);
    contour_set_only_child(c, &source);
    // Without a frame the last region left in the tree receives the tag -1. frameHere also tests
    // noFrame, so no frame removal is tried on its result.
    if (noFrame && !tree->child) c->tag = -1;
    const bool frameHere = !noFrame && c->tag == -1;
    contour_copy_region_as_child(&work, c);
    kx_offset_tree(nullptr, &work, &r, &s, d, 0, 1);
    contour_flatten(&r);
    if (frameHere) contour_tree_remove_frame(&r);
    if (v) {
      drawTree(&r, 9);
      contour_tree_split_self_crossings(&r, &s);
      contour_tree_merge_redundant(&s);
      contour_tree_update_boxes(&s);
      offset_tool_depths_forward(&work, &s, &corners, d, cut, tool->radius, tool->halfAngle, tool->tipWidth / 2.0);
      if (g_kxCalc.tap) contour_tree_sharpen_corners(&r);
      contour_tree_join_crossings(&r, &corners, cut);
      drawTree(&r, 5);
      widen6(box, &r);
      if (collect) {
        contour_tree_take_source_index(&work, &r);
        contour_reset_children(&r);
        total += contour_tree_count(&r);
        contour_adopt_children(collect, &r);
      } else {
        if (kx_get_sort_type()) {
          contour_tree_sort(&r, 1, g_kxCalc.z3c, &reference);
        } else {
          contour_tree_take_source_index(&work, &r);
          contour_tree_sort(&r, 3, 0.0, nullptr);
        }
        int n = contour_tree_write_below(file, &r, level);
        if (n < 0) {
          failed = 1;
        } else {
          total += n;
          drawTree(&r, 0);
        }
        // The rings of s move into r and are finished and freed with it; the later free of s then
        // finds it empty.
        contour_adopt_children(&r, &s);
        contour_tree_finish_rings(&r);
      }
    } else {
      if (g_kxCalc.tap) contour_tree_sharpen_corners(&r);
      if (kx_get_sort_type() == 0 || collect) contour_tree_take_source_index(&work, &r);
      contour_reset_children(&r);
      contour_tree_update_boxes(&r);
      contour_tree_box(&r);
      if (r.child) widen4(box, &r);
      // Counted before approach moves are added, so the total is the number of offset rings
      // whatever the approach setting.
      total += contour_tree_count(&r);
      if (approach && std::fabs(d) > 0.02) {
        T_stContour second;
        contour_init(&second);
        T_stKxApproach a = pocketApproach(d);
        contour_tree_write_with_approach(&r, &a, nullptr, &second, 0);
        contour_free_descendants(&r);
        contour_adopt_children(&r, &second);
      }
      if (collect) {
        contour_adopt_children(collect, &r);
      } else {
        if (kx_get_sort_type() == 0) contour_tree_sort(&r, 3, 0.0, nullptr);
        else contour_tree_sort(&r, 0, 0.0, &reference);
        if (contour_tree_write_groups(&r, file, 0) < 0) failed = 1;
        drawTree(&r, 1);
      }
    }
    contour_free_descendants(&r);
    contour_free_descendants(&s);
    contour_free_descendants(&corners);
    contour_free_descendants(&work);
    contour_free_descendants(&source);
    crossing_clear(kx_crossings());
  }
  kx_set_v_mode(0);
  contour_free_descendants(tree);
  return failed ? -1 : total;
}

namespace {

// Empties the tree and returns the number of rings produced. A null collect is allowed: the rings
// are then only counted and measured in the box.
int offsetEach(T_stContour* tree, double d, double* box, T_stContour* collect, int frame) {
  int total = 0;
  // The rings collected so far are not walked again for each region's.
  T_stContour* collectLast = collect ? collect->child : nullptr;
  while (collectLast && collectLast->next) collectLast = collectLast->next;
  while (tree->child) {
    T_stContour* c = tree->child;
    T_stContour source, r, s;
    contour_init(&source);
    contour_init(&r);
    contour_init(&s);
    contour_set_only_child(c, &source);
    const bool frameHere = frame && c->tag == -1;
    // The region itself is offset (it stays in `source` for the source indexes, and goes after):
    // nothing else reads it, so no copy of it (a frame's holds the whole text) is made.
    kx_offset_tree(nullptr, &source, &r, &s, d, 0, 1);
    contour_flatten(&r);
    // The frame's ring has to go before the box and the count are taken, or both would include it.
    if (frameHere) contour_tree_remove_frame(&r);
    contour_tree_take_source_index(&source, &r);
    contour_reset_children(&r);
    // The offset left the rings' elements and boxes up to date; the marks reset above move none.
    contour_tree_box(&r);
    if (r.child) widen4(box, &r);
    total += contour_tree_count(&r);
    if (collect) collectLast = contour_adopt_children_after(collect, collectLast, &r);
    contour_free_descendants(&r);
    contour_free_descendants(&s);
    contour_free_descendants(&source);
    crossing_clear(kx_crossings());
  }
  return total;
}

}  // namespace

int pocket_offset_once(T_stContour* tree, double d, double* box, T_stContour* collect) {
  box[0] = box[1] = 1e8;
  box[2] = box[3] = -1e8;
  prepare(tree, d, 1);
  return offsetEach(tree, d, box, collect, 1);
}

// Adds no frame and does no nesting, so the tree must arrive nested as its regions are meant.
// restOf does this before calling it.
int tree_offset_once(T_stContour* tree, double d, double* box, T_stContour* collect) {
  box[0] = box[1] = 1e8;
  box[2] = box[3] = -1e8;
  crossing_clear(kx_crossings());
  offset_set_save_remainder(0);
  return offsetEach(tree, d, box, collect, 0);
}

namespace {

// Grows the contour by d, shrinks the result by 2d and grows what is left by d again. With d = 3,
// a bar 10 wide goes to 16, 4 and back to 10, while one 4 wide goes to 10 and then vanishes,
// adding nothing to out or count.
void restOf(T_stContour* out, const T_stContour* q, double d, int* count) {
  T_stContour work, first, second;
  contour_init(&work);
  contour_init(&first);
  contour_init(&second);
  contour_copy_as_child(&work, q);
  double box[4];
  if (pocket_offset_once(&work, d, box, &first) > 0) {
    contour_tree_nest(&first, 1);
    contour_tree_update_boxes(&first);
    if (tree_offset_once(&first, 2.0 * d, box, &second) > 0) *count += pocket_offset_once(&second, d, box, out);
  }
  contour_free_descendants(&work);
  contour_free_descendants(&first);
  contour_free_descendants(&second);
}

}  // namespace

void tree_rest_material(T_stContour* out, T_stContour* tree, double d, int* count) {
  // Visits contours at every depth, each one on its own. restOf works on a copy, so the tree and
  // the links this loop follows stay intact.
  for (T_stContour* q = tree->child; q; q = q->next) {
    restOf(out, q, d, count);
    tree_rest_material(out, q, d, count);
  }
}

int contour_offset_plus(T_stContour* tree, double d, T_stContour* result) {
  double box[4];
  return pocket_offset_once(tree, std::fabs(d), box, result);
}

// Consumes the tree on success and on failure. On failure it also empties result, so a caller that
// gets -1 has no partial rings to free.
int contour_offset_minus(T_stContour* tree, double d, T_stContour* result) {
  T_stContour aside;
  contour_init(&aside);
  const int r = kx_offset_tree(nullptr, tree, result, &aside, std::fabs(d), 0, 1);
  contour_free_descendants(&aside);
  contour_free_descendants(tree);
  crossing_clear(kx_crossings());
  if (r < 0) {
    contour_free_descendants(result);
    return -1;
  }
  contour_flatten(result);
  return contour_tree_count(result);
}

// ---------------------------------------------------------------------------------------------
// Copy of a slice with a wall slope.

namespace {

// The trajectory's elements after its start lie on one Z (returned in z) and it ends where it
// starts: a ring that can be offset in its plane.
bool flatClosed(const T_stContour* c, double* z) {
  const T_stElement* h = c->head;
  const T_stElement* first = h->next;
  if (!first || first == h) return false;
  const T_stElement* last = contour_last_element(c);
  // Only X and Y of the start are compared. Its Z may differ, because a trajectory can start above
  // the plane in which it cuts.
  if (std::fabs(last->x - h->x) > 1e-6 || std::fabs(last->y - h->y) > 1e-6) return false;
  *z = first->z;
  // The loop stops at a null link or on coming back to the start, so it handles both open and
  // circular chains.
  for (const T_stElement* e = first; e && e != h; e = e->next)
    if (std::fabs(e->z - *z) > 1e-6) return false;
  return true;
}

// Gives every ring of a result tree its sense: `sense` (1 anticlockwise, -1 clockwise) at even
// nesting depth, the opposite at odd depth.
void orientByDepth(T_stContour* parent, int sense) {
  for (T_stContour* k = parent->child; k; k = k->next) {
    // With sense 1 the outer rings must have positive area, the holes in them negative and islands
    // in those positive again.
    if ((contour_signed_area(k) > 0.0 ? 1 : -1) != sense) contour_reverse_ring(k, 1);
    orientByDepth(k, -sense);
  }
}

// Moves the ring of trajectory `c` (its start element dropped) by `shift` to the left of its
// travel into `result` (flat, rings in the trajectory's sense); the number of rings, 0 or less
// when nothing is left.
int shiftLeft(T_stContour* c, double shift, T_stContour* result) {
  element_remove(c->head);  // the ring itself: closed, lines and arcs
  if (!c->head) return 0;
  T_stContour tree;
  contour_init(&tree);
  T_stContour* ring = contour_new_last_child(&tree);
  ring->head = c->head;
  // The elements now belong to ring, so c gives up its pointer; otherwise the caller's
  // contour_free_elements would release them a second time.
  c->head = nullptr;
  contour_claim_elements(ring);
  const double area = contour_signed_area(ring);
  if (area == 0.0) {
    contour_free_descendants(&tree);
    return 0;
  }
  const int sense = area > 0.0 ? 1 : -1;
  contour_tree_nest_fresh(&tree, 1);
  // Left of an anticlockwise ring lies inside it, of a clockwise one outside.
  const int n = sense > 0 ? contour_offset_minus(&tree, shift, result) : contour_offset_plus(&tree, shift, result);
  contour_free_descendants(&tree);
  if (n <= 0) return n;
  contour_flatten(result);
  // orientByDepth needs the nesting to tell outer rings from holes. The rings are flattened again
  // afterwards because the caller walks a single list of siblings.
  contour_tree_nest_fresh(result, 0);
  orientByDepth(result, sense);
  contour_flatten(result);
  return contour_tree_count(result);
}

}  // namespace

// Returns 0 or -1 and stores the number of trajectories written in count, if given. Trajectories
// that cannot be shifted are reported and left out without failing the copy. The box, if given, is
// only widened, so the caller must have started it.
int kxv_copy_with_slope(T_stKxvFile* output, T_stKxvFile* input, int* count, int passes, double startHeight,
                        double sliceTop, double step, int draw, double slope, double* box) {
  if (count) *count = 0;
  // With slope 0.1, 3 passes, step 2 and sliceTop 2 the shift is 0.1 * (6 - 2) = 0.4. With
  // sliceTop 6 it is 0, and trajectories are then copied without an offset.
  const double shift = slope > 0.0 ? slope * ((passes > 1 ? passes : 1) * step - sliceTop) : 0.0;
  const double startZ = startHeight + sliceTop;
  const int pen = draw ? kx_draw_get_pen() : 0;
  if (draw) kx_draw_set_pen(0);
  T_stContour c, rings;
  contour_init(&c);
  contour_init(&rings);
  int status = 0, written = 0, got;
  // Raises the start of a trajectory, writes it and accounts for it; false on a write failure.
  auto put = [&](T_stContour* t) {
    contour_raise_start(t, startZ);
    if (contour_write(output, t) != 0) return false;
    if (draw) kx_draw_contour(t);
    if (box) {
      contour_update_box(t);
      widen4(box, t);
    }
    ++written;
    return true;
  };
  while (status == 0 && (got = kxv_read_contour(input, &c)) == 1) {
    if (c.head->type == KX_OPEN_START) c.head->type = KX_START;
    double z;
    if (shift <= 0.0) {
      if (!put(&c)) status = -1;
    } else if (!flatClosed(&c, &z)) {
      kx_error(kx_error_text(22), kxv_path(output), c.head->x, c.head->y);
    } else {
      // Saved now because shiftLeft removes the start element and takes the others away from c,
      // while the start is still needed for the message and for placing the new starts.
      const T_stKxPoint from = {c.head->x, c.head->y, z};
      if (shiftLeft(&c, shift, &rings) <= 0) {
        kx_error(kx_error_text(22), kxv_path(output), from.x, from.y);
      } else {
        for (T_stContour* r = rings.child; r && status == 0; r = r->next) {
          contour_set_z(r, z);
          // Each new ring starts at the point nearest the old start. This must precede
          // contour_insert_start, which adds the start element that put then raises to startZ.
          contour_set_start_nearest(r, &from);
          contour_insert_start(r);
          if (!put(r)) status = -1;
        }
      }
      contour_free_descendants(&rings);
    }
    contour_free_elements(&c);
  }
  contour_free_elements(&c);
  // After a write failure got still holds 1 from the last read, so a negative value here means
  // that reading failed. Message 14 below is kept for write and flush failures.
  if (status == 0 && got < 0) status = -1;
  if (status == 0 && kxv_flush(output) != 0) status = -1;
  if (status != 0 && got >= 0) kx_error(kx_error_text(14), -1, kxv_path(output));
  if (draw) kx_draw_set_pen(pen);
  if (count) *count = written;
  return status == 0 ? 0 : -1;
}
