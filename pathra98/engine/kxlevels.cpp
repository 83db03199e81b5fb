// Successive offsetting with a tool: a contour tree is offset towards the inside of its regions
// by a first distance, then again and again by a step, each level cut by a flat tool or by a 90
// degree V whose corners the kernel completes; and the contour-parallel toolpath entries built on
// it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxoffsets.h"
#include "kxoutput.h"
#include "kxpasses.h"

namespace {

// The elements form a ring, so the one before the head is the last; an empty contour gives null.
T_stElement* lastOf(const T_stContour* c) { return c->head ? c->head->prev : nullptr; }

// `d` is the tool's radius: 3 gives a tip 6 wide, and offset_level takes its smallest workable
// region from that width.
void setFlatTool(T_stToolProfile* t, double d) {
  std::memset(t, 0, sizeof *t);
  t->kind = KX_TOOL_FLAT;
  t->radius = d;
  t->tipWidth = 2.0 * d;
  t->halfWidth = d;
  t->slope = 1.0;
  t->radius2 = d * d;
  t->tangentRadius = d;
}

// With a half angle of 45 degrees the slope is 1, so the tool gains as much radius as height. For
// d = 5 and w = 2 the half width is 2 at height 0 and reaches 5 at height 3, the full height.
void setVTool(T_stToolProfile* t, double d, double w) {
  std::memset(t, 0, sizeof *t);
  t->kind = KX_TOOL_FLAT_V;
  t->radius = d;
  t->halfAngle = M_PI / 4.0;
  t->slope = 1.0;
  t->tipWidth = 2.0 * w;
  t->halfWidth = w;
  t->startHeight = 0.0;
  t->fullHeight = (d - w) / 1.0;
  t->radius2 = d * d;
}

// Two bits hold three states. With low = -3 and high = 0, z = -3 clears both, z = -1 sets 0x800
// alone and z = 0 sets both. When low equals high the first test wins, so a point on that height
// stays unmarked.
void markBand(T_stElement* e, double low, double high) {
  if (e->z <= low) {
    e->flags &= ~(0x800u | 0x1000u);
  } else if (e->z < high) {
    e->flags |= 0x800u;
    e->flags &= ~0x1000u;
  } else {
    e->flags |= 0x800u | 0x1000u;
  }
}

void markTree(T_stContour* c, double z, double low, double high, int index, int remove) {
  for (; c; c = c->next) {
    c->index = index;
    contour_mark_z_band(c, z, low, high, remove);
    markTree(c->child, z, low, high, index, remove);
  }
}

}  // namespace

// Tests whether `a` lies within the tolerance of the segment from `p` to `b`, in XY only. With p
// (0,0), b (10,0) and a (5,0.001), t is 0.5 and the distance 0.001, so a tolerance of 0.002 gives
// 1. If `p` coincides with `a` or `b` the answer is 0.
int point_near_segment(const T_stKxPoint* p, const T_stKxPoint* a, const T_stKxPoint* b, double tolerance) {
  if ((p->x == a->x && p->y == a->y) || (p->x == b->x && p->y == b->y)) return 0;
  double dx = b->x - p->x, dy = b->y - p->y;
  double l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((a->x - p->x) * dx + (a->y - p->y) * dy) / l2 : 0.0;
  // Clamping keeps the foot point on the segment, so a point beyond an end is measured to that
  // end.
  t = std::min(1.0, std::max(0.0, t));
  double qx = p->x + t * dx - a->x, qy = p->y + t * dy - a->y;
  return qx * qx + qy * qy <= tolerance * tolerance ? 1 : 0;
}

// The box is ordered xmin, ymin, zmin, xmax, ymax, zmax and is only ever widened, so the caller
// must start it inverted, as offset_passes_per_contour does with 1e100 and -1e100.
void contour_tree_widen_box(T_stContour* root, double* box) {
  double xmin, xmax, ymin, ymax, zmin, zmax;
  contour_tree_extent(root, &xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
  box[0] = std::min(box[0], xmin);
  box[1] = std::min(box[1], ymin);
  box[2] = std::min(box[2], zmin);
  box[3] = std::max(box[3], xmax);
  box[4] = std::max(box[4], ymax);
  box[5] = std::max(box[5], zmax);
}

void contour_mark_z_band(T_stContour* c, double z, double low, double high, int removeCollinear) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    // The mark must come from the old height, because the next line overwrites it; afterwards the
    // flags alone tell which points were above the level.
    markBand(e, low, high);
    e->z = z;
    if (e->arc) e->arc->cz = z;
    e = e->next;
  } while (e && e != h);
  if (!removeCollinear) return;
  // The count is taken before anything is removed and limits the walk to one lap, since the head
  // itself may go and could not serve as a stop mark.
  int steps = contour_element_count(c);
  e = c->head;
  while (steps-- > 0 && e && e->next && e->next != e && e->next->next != e) {
    T_stElement* next = e->next;
    // Only points strictly inside the band are candidates; points on the level or at its top stay
    // even when they are collinear.
    if ((e->flags & 0x800u) && !(e->flags & 0x1000u) && e->prev) {
      T_stKxPoint p = {e->prev->x, e->prev->y, e->prev->z};
      T_stKxPoint a = {e->x, e->y, e->z};
      T_stKxPoint b = {next->x, next->y, next->z};
      if (point_near_segment(&p, &a, &b, 0.002)) {
        element_remove(e);
        // The following element now starts at the point before the removed one, so its derived
        // data must be refreshed.
        element_update(next);
      }
    }
    e = next;
  }
}

void contour_tree_mark_z_band(T_stContour* root, double z, double low, double high, int index, int remove) {
  markTree(root->child, z, low, high, index, remove);
}

// Returns -1 when the temporary file cannot be made, 0 when there is nothing to offset further,
// and 1 when `nextInput` holds the input of the next level. The tool profile, V mode, heights and
// crossing list are shared with the kernel, so the heights are saved and put back on both ways
// out.
int offset_level(T_stContour* out, T_stContour* in, T_stContour* nextInput, double d, double w, double depth,
                 int levelIndex, int report) {
  // A half width that is negative or not smaller than the offset leaves no room for a slope: d = 5
  // with w = 5 is cut flat, with w = 2 as a V.
  const int flat = w < 0.0 || std::fabs(w) >= std::fabs(d);
  const double savedTop = kx_top_height(), savedCut = kx_cut_height();
  T_stToolProfile* tool = kx_offset_tool();
  if (flat) setFlatTool(tool, d);
  else setVTool(tool, d, w);
  kx_set_v_mode(!flat);
  kx_set_top_height(0.0);
  // The 45 degree flank needs one unit of height for each unit between tip and full radius, so d =
  // 5 and w = 2 cut at -3. The real depth is set only when the result is marked.
  const double cut = flat ? -std::fabs(depth) : w - d;
  kx_set_cut_height(cut);
  // A region must exceed the circle of the tip's diameter in area and that diameter in both box
  // sides. A flat tool with d = 3 needs more than 28.27 in area and more than 6 in each direction.
  const double minArea = M_PI * tool->tipWidth * tool->tipWidth / 4.0;
  const double minSize = tool->tipWidth;

  char name[KX_PATH_SIZE];
  int fd = -1;
  if (!kx_temp_file_name(name, "dtr") || (fd = ::open(name, O_CREAT | O_RDWR | O_TRUNC, 0600)) < 0) {
    kx_error("%s", kx_error_text(21));
    kx_set_v_mode(0);
    kx_set_top_height(savedTop);
    kx_set_cut_height(savedCut);
    return -1;
  }
  crossing_clear(kx_crossings());
  offset_set_save_remainder(0);
  T_stContour done;
  contour_init(&done);
  int result = 0;
  while (in->child) {
    T_stContour* c = in->child;
    contour_unlink(c);
    // Each region is parked here before it is tested, so skipped regions also return to `in`, in
    // their old order.
    contour_add_last_child(&done, c);
    // The stored areas may be stale or never set (a tree built by hand, a file read without
    // them): the size test and the offset engine both rely on them.
    c->area = contour_signed_area(c);
    for (T_stContour* k = c->child; k; k = k->next) k->area = contour_signed_area(k);
    if (!(c->area > minArea && c->xmax - c->xmin > minSize && c->ymax - c->ymin > minSize)) continue;
    T_stContour work, r, s;
    contour_init(&work);
    contour_init(&r);
    contour_init(&s);
    // The offset works on a copy because its heights are set to the cut, while `in` must return to
    // the caller with its own.
    contour_copy_region_as_child(&work, c);
    contour_and_children_set_z(work.child, cut);
    int before = 0;
    double sx = 0.0, sy = 0.0;
    if (report) {
      // The count and a point of the outer contour are noted before the offset; a differing count
      // afterwards is reported at that point, with another text when nothing is left.
      before = contour_tree_count(&work);
      if (const T_stElement* last = lastOf(work.child)) {
        sx = last->x;
        sy = last->y;
      }
    }
    int produced = kx_offset_tree(nullptr, &work, &r, &s, d, 0, 1);
    if (report && contour_tree_count(&r) != before)
      kx_message(kx_error_text(r.child ? 23 : 22), "Kik", sx, sy);
    // The list has to be made while `r` still has its nesting, which the flattening on the next
    // line removes.
    T_stContourList* snapshot = produced == 1 ? contour_list_of_tree(&r) : nullptr;
    contour_flatten(&r);
    if (kx_live_drawing()) {
      kx_draw_set_pen(9);
      kx_draw_tree(&r);
    }
    T_stContour corners;
    contour_init(&corners);
    if (!flat) {
      contour_tree_split_self_crossings(&r, &s);
      contour_tree_merge_redundant(&s);
      contour_tree_update_boxes(&s);
      // Only the V needs this: the copy and the split contours in `s` yield the corner pieces that
      // are joined to the rings further down.
      offset_tool_depths_forward(&work, &s, &corners, d, cut, tool->radius, tool->halfAngle, tool->tipWidth / 2.0);
    }
    if (g_kxCalc.tap) contour_tree_sharpen_corners(&r);
    if (snapshot) {
      // The dump comes before the corners are joined, so the next level is offset from the plain
      // rings and not from the V's corner moves. Regions are written one after the other into the
      // same file.
      contour_list_dump(fd, &r, snapshot);
      contour_list_free(snapshot);
      result = 1;
    }
    if (!flat) {
      contour_tree_join_crossings(&r, &corners, cut);
      T_stContour kept;
      contour_init(&kept);
      tree_keep_below_level(&kept, &r, 0.0, 0.05);
      // Points at the cut height stay unmarked, those on the way up get 0x800 and those at 0 or
      // above get both bits; then everything is laid on the real depth and collinear corner points
      // are dropped.
      contour_tree_mark_z_band(&kept, -std::fabs(depth), cut, 0.0, levelIndex, 1);
      if (kx_live_drawing()) {
        kx_draw_set_pen(5);
        kx_draw_tree(&kept);
      }
      contour_tree_update_boxes(&kept);
      contour_adopt_children(out, &kept);
      // What was not kept in `r` and the contours of `s` are brought together so that one call
      // releases both.
      contour_adopt_children(&r, &s);
      contour_tree_finish_rings(&r);
      contour_free_descendants(&r);
    } else {
      contour_tree_mark_z_band(&r, -std::fabs(depth), cut, 0.0, levelIndex, 0);
      contour_adopt_children(out, &r);
      contour_free_descendants(&s);
    }
    contour_free_descendants(&corners);
    contour_free_descendants(&work);
    crossing_clear(kx_crossings());
  }
  contour_adopt_children(in, &done);
  kx_set_v_mode(0);
  if (result > 0) {
    ::lseek(fd, 0, SEEK_SET);
    // Reached only when a region was dumped; otherwise `nextInput` is left as the caller
    // initialised it.
    tree_undump(fd, nextInput);
    contour_tree_update_boxes(nextInput);
  }
  ::close(fd);
  ::unlink(name);
  kx_set_top_height(savedTop);
  kx_set_cut_height(savedCut);
  return result;
}

// Cuts the first level with its own distances, then feeds each level's output into the next using
// the step. `i` is the absolute level index, so a start at 0 with a `levelCount` of 3 gives levels
// 0, 1 and 2. Returns 0 on failure, otherwise 1.
int offset_levels(T_stContour* out, T_stContour* in, double firstD, double firstW, double stepD, double stepW,
                  double depth, int i, int levelCount, int report, int entry, int exit, double approach) {
  T_stContour result, next;
  contour_init(&result);
  contour_init(&next);
  int last = offset_level(&result, in, &next, firstD, firstW, depth, i, report);
  int ok = last >= 0;
  if (result.child) {
    // Entry and exit moves are given to the first level only; the later levels go to `out`
    // directly.
    if (entry || exit) {
      T_stContour second;
      contour_init(&second);
      contour_tree_output(nullptr, &second, &result, 0.0, approach, entry, exit);
      contour_adopt_children(out, &second);
      contour_free_descendants(&result);
    } else {
      contour_adopt_children(out, &result);
    }
    i++;
  }
  while (ok && last > 0 && i < levelCount && next.child) {
    // A user break is not a failure: the levels finished so far are kept and the result is still
    // 1.
    if (kx_test_break()) break;
    T_stContour current;
    contour_init(&current);
    contour_take_over(&next, &current);
    contour_init(&next);
    // Once the input has fallen into several regions, each is followed to its end by itself, and
    // the recursion finishes the remaining levels.
    if (current.child->next) {
      ok = offset_levels_split(out, &current, stepD, stepW, depth, i, levelCount);
      contour_free_descendants(&current);
      break;
    }
    last = offset_level(out, &current, &next, stepD, stepW, depth, i, 0);
    if (last < 0) ok = 0;
    contour_free_descendants(&current);
    i++;
  }
  contour_free_descendants(&next);
  return ok ? 1 : 0;
}

// Follows each region separately with the step as its first distance too. Every region starts from
// the same `i`, so levels at equal depth in different regions share an index.
int offset_levels_split(T_stContour* out, T_stContour* in, double d, double w, double depth, int i,
                        int levelCount) {
  if (levelCount <= 0) levelCount = 1000;
  T_stContour done;
  contour_init(&done);
  int ok = 1;
  while (in->child && ok) {
    T_stContour one;
    contour_init(&one);
    contour_set_only_child(in->child, &one);
    ok = offset_levels(out, &one, d, w, d, w, depth, i, levelCount, 0, 0, 0, 0.0);
    contour_adopt_children(&done, &one);
  }
  contour_adopt_children(in, &done);
  return ok;
}

// Returns the number of top contours in `out`, 0 when no level came out, or -1 on failure.
// `highest` is written only when there is a result and is an index from 0, so three levels give 2.
int contour_tree_offset_passes(T_stContour* out, T_stContour* in, double firstD, double firstW, double stepD,
                               double stepW, double depth, int levelCount, int* highest, int report, int entry,
                               int exit, double approach) {
  // The half width is forced into 0 to |d|: for d = 4 a width of 6 becomes 4, which selects the
  // flat cut, and -1 becomes 0, a V with a sharp tip.
  firstW = std::min(std::max(firstW, 0.0), std::fabs(firstD));
  stepW = std::min(std::max(stepW, 0.0), std::fabs(stepD));
  if (levelCount <= 0) levelCount = 1000;
  T_stContour result;
  contour_init(&result);
  int ok = offset_levels(&result, in, std::fabs(firstD), firstW, std::fabs(stepD), stepW, depth, 0, levelCount,
                         report, entry, exit, approach);
  if (!ok) {
    contour_free_descendants(&result);
    return -1;
  }
  if (!result.child) return 0;
  contour_tree_update_boxes(&result);
  // Innermost level first.
  int top = 0;
  while (result.child) {
    T_stContour* c = result.child;
    top = std::max(top, c->index);
    contour_unlink(c);
    // Levels were appended from the outside in, so inserting each at the front reverses them.
    contour_add_first_child(out, c);
  }
  if (highest) *highest = top;
  if (g_kxCalc.r2d) {
    T_stContour linked;
    contour_init(&linked);
    contour_tree_link_rings(out, &linked, std::fabs(stepD));
    contour_adopt_children(out, &linked);
  }
  return contour_child_count(out);
}

namespace {

// Gives the unit normal to the right of the travel at the element's end: a tangent of (1,0) gives
// (0,-1). A counterclockwise arc points away from its centre, a clockwise one towards it.
void rightNormal(const T_stElement* e, double* nx, double* ny) {
  double tx = e->tx, ty = e->ty;
  if (element_is_arc(e) && e->arc) {
    // Along the radius at the end of the arc.
    double rx = e->x - e->arc->cx, ry = e->y - e->arc->cy;
    double l = std::hypot(rx, ry);
    if (l > 0.0) {
      double s = e->type == KX_ARC_CCW ? 1.0 : -1.0;
      *nx = s * rx / l;
      *ny = s * ry / l;
      return;
    }
  }
  // Without a stored tangent the chord from the start serves instead.
  if (tx == 0.0 && ty == 0.0) {
    const T_stElement* p = element_start(e);
    double l = std::hypot(e->x - p->x, e->y - p->y);
    if (l > 0.0) {
      tx = (e->x - p->x) / l;
      ty = (e->y - p->y) / l;
    }
  }
  *nx = ty;
  *ny = -tx;
}

// The restart may have split an element at the link's crossing: the new point takes the Z of
// the element it lies on, not the probe's.
void keepLevelAtSplit(T_stContour* q) {
  T_stElement* h = q->head;
  T_stElement* n = h ? h->prev : nullptr;
  if (!n || n == h || !(n->flags & 0x10u)) return;
  const T_stElement* s = n->prev;
  const double a = std::hypot(n->x - s->x, n->y - s->y), b = std::hypot(h->x - n->x, h->y - n->y);
  // Interpolates along the two chords beside the new point: from -2 to 0 with a = 3 and b = 1 the
  // height is -0.5.
  n->z = a + b > 0.0 ? s->z + (h->z - s->z) * a / (a + b) : h->z;
}

}  // namespace

// Joins closed rings into continuous paths, highest index first, by probing from the end of one
// ring to the next. All contours leave `source`; empty ones are deleted, and open or unreachable
// ones pass to `result` unjoined.
void contour_tree_link_rings(T_stContour* source, T_stContour* result, double step) {
  std::vector<T_stContour*> rings;
  for (T_stContour* c = source->child; c;) {
    T_stContour* next = c->next;
    contour_unlink(c);
    if (!c->head) {
      contour_delete_with_children(c);
    } else {
      rings.push_back(c);
    }
    c = next;
  }
  // The stable sort keeps rings of equal index in the order they had.
  std::stable_sort(rings.begin(), rings.end(), [](T_stContour* a, T_stContour* b) { return a->index > b->index; });
  std::vector<int> closed(rings.size(), 0);
  for (size_t i = 0; i < rings.size(); i++) {
    T_stContour* c = rings[i];
    T_stElement* h = c->head;
    if (!element_is_start(h)) {
      closed[i] = 1;
      continue;
    }
    T_stElement* last = lastOf(c);
    double gx = std::fabs(last->x - h->x), gy = std::fabs(last->y - h->y);
    // An end within 0.05 of the start counts as closed. A gap of 0.03 is bridged by turning the
    // start into a line; at 0.005 the start is simply removed.
    if (last != h && gx <= 0.05 && gy <= 0.05) {
      if (gx > 0.01 || gy > 0.01) {
        h->type = KX_LINE;
        element_update(h);
      } else {
        element_remove(h);
      }
      closed[i] = 1;
    }
  }
  for (size_t i = 0; i < rings.size(); i++) {
    T_stContour* r = rings[i];
    if (!r) continue;
    if (closed[i] && r->head) {
      contour_direction_data(r);
      T_stElement* pick = nullptr;
      T_stElement* e = lastOf(r);
      T_stElement* stop = e;
      do {
        const unsigned marks = 0x800u | 0x1000u;
        bool shortLine = e->type == KX_LINE && e->length <= 0.001;
        // The joint should lie on the plain level, so marked corner points, points right after
        // one, and lines of 0.001 or less are passed over.
        if (!(e->flags & marks) && !(e->prev->flags & marks) && !shortLine) {
          pick = e;
          break;
        }
        e = e->next;
      } while (e != stop);
      double nx = 0.0, ny = 0.0;
      if (pick) {
        rightNormal(pick, &nx, &ny);
        // The picked element becomes the last of the ring, so the path ends at its point and the
        // probe starts there.
        r->head = pick->next;
        contour_insert_start(r);
      } else {
        contour_insert_start(r);
      }
      for (size_t j = i + 1; j < rings.size(); j++) {
        T_stContour* q = rings[j];
        if (!q || !closed[j]) continue;
        // With a pick the first direction is kept for all further rings; without one it is taken
        // anew from the current end.
        if (!pick) rightNormal(lastOf(r), &nx, &ny);
        T_stElement* end = lastOf(r);
        T_stKxPoint b = {end->x, end->y, end->z};
        // The probe reaches a tenth beyond the step, 2.2 for a step of 2, so that a ring lying
        // exactly one step away is crossed and not just touched.
        T_stKxPoint a = {end->x + 1.1 * step * nx, end->y + 1.1 * step * ny, end->z};
        if (contour_restart_at_crossing(&a, &b, q)) {
          keepLevelAtSplit(q);
          contour_insert_start(q);
          contour_append_ring(r, q);
          contour_delete_with_children(q);
          // The joined ring no longer exists, so its slot is emptied for the outer loop to skip.
          rings[j] = nullptr;
        }
      }
    }
    contour_add_last_child(result, r);
    contour_update_box(r);
  }
}

// Offsets `tree` and saves the levels to a file. Returns 0 without writing when no level came out,
// -1 on failure, and otherwise what the save returns.
int kxv_offset_pass_file(const char* outputPath, T_stContour* tree, double toolRadius, double halfAngle,
                         double tipWidth, double tipRadius, double depth, double allowance, double step,
                         int levelCount, double firstWChoice, double stepWChoice, int report) {
  T_stToolProfile p;
  tool_profile_init(&p, 0, toolRadius, halfAngle, tipWidth, tipRadius);
  double firstD = tool_profile_radius_at(&p, depth) + allowance;
  // Below -1 the first cut is flat, from 0 up the value is used as given, and between them half
  // the allowance is taken off: a radius of 3 with an allowance of 0.4 gives firstD = 3.4 and
  // firstW = 3.2.
  double firstW = firstWChoice < -1.0 ? firstD : (firstWChoice >= 0.0 ? firstWChoice : firstD - allowance / 2.0);
  if (firstW < 0.0) firstW = 0.0;
  // The same scheme for the step, with half the tip width as the default.
  double stepW = stepWChoice < -1.0 ? step : (stepWChoice >= 0.0 ? stepWChoice : tipWidth / 2.0);
  if (stepW < 0.0) stepW = 0.0;
  T_stContour out;
  contour_init(&out);
  int highest = 0;
  int n = contour_tree_offset_passes(&out, tree, firstD, firstW, step, stepW, depth, levelCount, &highest, report, 0,
                                     0, 0.0);
  int written = n;
  if (n > 0) written = kxv_save_contour_tree(outputPath, &out, 2, 1, 1);
  contour_free_descendants(&out);
  return written;
}

// Runs the passes for each top contour alone and writes them at height `z`. The first cut is flat,
// as its width equals its distance, and the steps are V cuts of half width stepD / 2. A contour
// that fails or yields nothing is passed over.
int offset_passes_per_contour(T_stKxvFile* output, T_stContour* tree, double /*unused*/, double firstD,
                              double stepD, double z, int entry, int exit, double approach, double* box,
                              int* highestLevel, int* count) {
  box[0] = box[1] = box[2] = 1e100;
  box[3] = box[4] = box[5] = -1e100;
  int written = 0, highest = 0, total = 0;
  T_stContour done;
  contour_init(&done);
  while (tree->child) {
    T_stContour* c = tree->child;
    T_stContour one;
    contour_init(&one);
    contour_set_only_child(c, &one);
    T_stContour out;
    contour_init(&out);
    int level = 0;
    int n = contour_tree_offset_passes(&out, &one, std::fabs(firstD), std::fabs(firstD), std::fabs(stepD),
                                       std::fabs(stepD) / 2.0, 0.0, 1000, &level, 1, entry, exit, approach);
    if (n > 0) {
      contour_tree_set_z(&out, z);
      contour_tree_widen_box(&out, box);
      contour_tree_write(output, &out, 2);
      total += n;
      highest = std::max(highest, level);
      written = 1;
    }
    contour_free_descendants(&out);
    contour_adopt_children(&done, &one);
  }
  contour_adopt_children(tree, &done);
  // Without output the level and count are left untouched and the box stays inverted.
  if (!written) return 0;
  *highestLevel = highest;
  *count = total;
  return 1;
}
