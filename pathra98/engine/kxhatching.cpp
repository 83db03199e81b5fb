// Hatching drivers: regions shrunk by the tool radius and an allowance, filled with strokes by
// the hatching engine, optionally finished with an outline along the contours shrunk by the tool
// radius alone.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kxcontour.h"
#include "kxhatch.h"
#include "kxhost.h"
#include "kxoffsets.h"
#include "kxoutput.h"
#include "kxpasses.h"

namespace {

// Gives the start of the first contour below the root, or 0,0 when that contour is absent or has
// no elements; the messages about a region use it to say where the region lies.
void firstPoint(const T_stContour* root, double* x, double* y) {
  *x = *y = 0.0;
  if (root->child && root->child->head) contour_start_xy(root->child, x, y);
}

// Offsets a region tree (kept) by a distance into `result`, each ring taking the index and start
// of its source and the given Z.
int offsetRegion(T_stContour* region, T_stContour* result, double distance, double z) {
  T_stContour aside;
  contour_init(&aside);
  int r = kx_offset_tree(nullptr, region, result, &aside, distance, 0, 1);
  contour_free_descendants(&aside);
  // Only a successful offset gets the source indexes and the Z; on zero the result is passed back
  // as the offset left it.
  if (r) {
    contour_tree_take_source_index(region, result);
    contour_tree_set_z(result, z);
  }
  crossing_clear(kx_crossings());
  return r;
}

}  // namespace

// A distance of zero or less copies the region instead of offsetting it. pocket_offset_hatch
// rounds tiny distances down to exactly 0.0 so that they end up here.
int pocket_offset_region(T_stContour* region, T_stContour* result, double distance, double z) {
  if (distance > 0.0) return offsetRegion(region, result, distance, z);
  contour_copy_tree_two_levels(result, region);
  contour_tree_set_z(result, z);
  return result->child ? 1 : 0;
}

// Goes through the offset even at distance zero, where pocket_offset_region would make a plain
// copy.
int hatch_offset_region(T_stContour* source, T_stContour* result, double distance, double z) {
  return offsetRegion(source, result, distance, z);
}

// Hatches the contours directly below the root one by one and adds up their strokes: 12 from one
// and 8 from the next give a count of 20. The first contour that fails, or gives no strokes, ends
// the call with 0 and leaves `count` unwritten, while `box` is already filled.
int hatch_tree_regions(T_stKxvFile* file, T_stContour* tree, double spacing, double slope, int kind, double z,
                       double tolerance, double* box, int* count) {
  if (!tree->child) return 0;
  double xmin, xmax, ymin, ymax, zmin, zmax;
  contour_tree_extent(tree, &xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
  box[0] = xmin;
  box[1] = ymin;
  box[2] = z;
  box[3] = xmax;
  box[4] = ymax;
  box[5] = z;
  int total = 0;
  for (T_stContour* c = tree->child; c; c = c->next) {
    T_stPolygonList list;
    if (polygon_list_contour(c, &list, tolerance) != KX_POLY_OK) return 0;
    if (kx_live_drawing()) {
      kx_draw_set_pen(9);
      polygon_list_draw(&list);
      kx_draw_set_pen(6);
    }
    int n = hatch_polygons(file, spacing, slope, kind, list.values, list.count, z);
    polygon_list_free(&list);
    if (n <= 0) return 0;
    total += n;
  }
  *count = total;
  return 1;
}

// Takes the regions off the tree one at a time, hatches each and, if asked, writes its outline.
// The tree ends up empty unless `keep` is set. A return of 0 leaves `count` unwritten.
int pocket_offset_hatch(T_stKxvFile* file, T_stContour* tree, double toolRadius, double allowance, double angle,
                        double spacing, int outline, double approach, int entry, int exit, double tolerance,
                        double z, int keep, double* box, int* count) {
  // The box starts inside out so that the first region replaces every bound; it stays that way
  // when nothing is written.
  box[0] = box[1] = box[2] = 1e100;
  box[3] = box[4] = box[5] = -1e100;
  // Signs are dropped: a radius of -3 with an allowance of 0.5 gives 3.5. A sum of at most 0.001
  // counts as no offset.
  double d = std::fabs(toolRadius) + std::fabs(allowance);
  if (d <= 0.001) d = 0.0;
  double slope = 0.0;
  int kind = 5;
  // The tangent grows without bound near 90 degrees, so angles above 89.5 use kind 11 with slope
  // 0. An angle of 45 gives slope 1 with kind 5, and anything below 0.5 is hatched with slope 0.
  if (angle > 89.5) kind = 11;
  else if (angle >= 0.5) slope = std::tan(angle * M_PI / 180.0);
  // The outline needs its own offset only when the allowance sets it apart from the hatched
  // contours: with radius 3 and allowance 0.5 the strokes stay inside 3.5 and the outline runs at
  // 3.
  const int separate = outline && std::fabs(allowance) > 0.001 && d > 0.001;
  crossing_clear(kx_crossings());
  kx_set_v_mode(0);
  const int recording = contour_set_index_recording(0);
  offset_set_save_remainder(0);
  const char* path = kxv_path(file);
  int total = 0;
  T_stContour hold;
  contour_init(&hold);
  while (tree->child) {
    T_stContour region, s;
    contour_init(&region);
    contour_init(&s);
    contour_set_only_child(tree->child, &region);
    contour_tree_box(&region);
    double px, py;
    firstPoint(&region, &px, &py);
    if (pocket_offset_region(&region, &s, d, z)) {
      double b[6];
      int n = 0;
      if (hatch_tree_regions(file, &s, spacing, slope, kind, z, tolerance, b, &n)) {
        total += n;
        box[0] = std::min(box[0], b[0]);
        box[1] = std::min(box[1], b[1]);
        box[2] = std::min(box[2], b[2]);
        box[3] = std::max(box[3], b[3]);
        box[4] = std::max(box[4], b[4]);
        box[5] = std::max(box[5], b[5]);
      }
    }
    if (!outline) {
      // A contour count that differs between region and offset is reported with text 23, an offset
      // with nothing left with text 22.
      if (s.child && contour_tree_count(&region) != contour_tree_count(&s))
        kx_message(kx_error_text(23), path, px, py);
      else if (!s.child)
        kx_message(kx_error_text(22), path, px, py);
    } else {
      if (separate) {
        // The hatched contours must go before `s` is filled again at the radius alone.
        contour_free_descendants(&s);
        pocket_offset_region(&region, &s, std::fabs(toolRadius), z);
      }
      if (s.child) {
        // Counted before flattening and sorting rearrange the tree, so that the later comparison
        // concerns the offset itself.
        const int pieces = contour_tree_count(&s);
        contour_flatten(&s);
        contour_tree_sort(&s, 3, 0.0, nullptr);
        int n = contour_tree_output(file, nullptr, &s, toolRadius, approach, entry, exit);
        if (n > 0) total += n;
        contour_tree_widen_box(&s, box);
        if (contour_tree_count(&region) != pieces) kx_message(kx_error_text(23), path, px, py);
      } else {
        kx_message(kx_error_text(22), path, px, py);
      }
    }
    contour_free_descendants(&s);
    // Kept regions wait in `hold`: put straight back into the tree, they would be met again and
    // the loop would not end.
    if (keep) contour_adopt_children(&hold, &region);
    else contour_free_descendants(&region);
  }
  if (keep) contour_adopt_children(tree, &hold);
  contour_set_index_recording(recording);
  if (total == 0) return 0;
  *count = total;
  return 1;
}

// Consumes the whole tree, whatever the outcome. Each region is offset, its pieces are hatched at
// one or more angles, and the outline follows once all the pieces of that region are done.
int hatch_contour_tree(T_stKxvFile* file, T_stContour* tree, double toolRadius, double allowance, double angle,
                       double spacing, int outline, int approach, double tolerance, double z, double* box,
                       int* count, int connected, double angleStep, int passCount) {
  box[0] = box[1] = box[2] = 1e100;
  box[3] = box[4] = box[5] = -1e100;
  *count = 0;
  double d = std::fabs(toolRadius) + std::fabs(allowance);
  if (d <= 0.001) d = 0.0;
  const int separate = outline && std::fabs(allowance) > 0.001 && d > 0.001;
  crossing_clear(kx_crossings());
  const int recording = contour_set_index_recording(0);
  offset_set_save_remainder(0);
  kx_set_v_mode(0);
  const char* path = kxv_path(file);
  // `pending` holds the first failure: a polygon list code as it is, or a negative engine code
  // lowered by 2, so -1 becomes -3. hatch_run_result expects the same shift.
  int pending = 0, total = 0, aborted = 0;
  while (!pending && tree->child) {
    if (kx_test_break()) {
      aborted = 1;
      break;
    }
    T_stContour p, r, o;
    contour_init(&p);
    contour_init(&r);
    contour_init(&o);
    contour_take_over(tree, &p);
    int ok = hatch_offset_region(&p, &r, d, z);
    // The source region is needed again only for an outline with its own offset.
    if (!separate) contour_free_descendants(&p);
    if (ok && r.child && !(aborted = kx_test_break())) {
      contour_tree_widen_box(&r, box);
      contour_reset_children(&r);
      while (!pending && r.child) {
        T_stContour s;
        contour_init(&s);
        contour_take_over(&r, &s);
        T_stPolygonList list;
        // The list has to be built first, because the contours of `s` are then either freed or
        // handed to `o` for the outline.
        int built = polygon_list_tree(&s, &list, tolerance);
        if (!outline || separate) {
          contour_free_descendants(&s);
        } else {
          contour_flatten(&s);
          contour_adopt_children(&o, &s);
        }
        if (built != KX_POLY_OK) {
          pending = built;
          break;
        }
        if (kx_live_drawing()) {
          kx_draw_set_pen(9);
          polygon_list_draw(&list);
          kx_draw_set_pen(6);
        }
        double a = angle;
        // A pass count below 1 still gives one pass. Angle 45 with step 90 and two passes hatches
        // at 45 and then at 135.
        for (int i = 0; i < std::max(passCount, 1); i++) {
          int h = hatch_at_angle(file, list.values, list.count, z, a, spacing, connected);
          if (h < 0) {
            pending = h - 2;
            break;
          }
          total += h;
          a += angleStep;
        }
        // A failed pass leaves only the angle loop, so the list is still freed before `pending`
        // ends the outer loops.
        polygon_list_free(&list);
      }
    }
    if (!pending && !aborted && outline) {
      if (separate) {
        // Done even when the larger offset left nothing to hatch, so a narrow region can still get
        // its outline.
        hatch_offset_region(&p, &o, std::fabs(toolRadius), z);
        contour_flatten(&o);
      }
      contour_tree_sort(&o, 3, 0.0, nullptr);
      if (approach) {
        // With a zero radius the stroke spacing sets the approach lengths: a spacing of 2 gives
        // 4.0 and 1.4.
        double u = toolRadius == 0.0 ? std::fabs(spacing) : std::fabs(toolRadius);
        T_stKxApproach rec = {2.0 * u, 0.7 * u, 0.0, std::fabs(toolRadius), 7, 1, 0.1, 0.001};
        if (contour_tree_write_with_approach(&o, &rec, file, nullptr, 0) < 0) pending = KX_HATCH_WRITE_FAILED - 2;
        else total += contour_tree_count(&o);
      } else {
        total += contour_tree_write_children(file, &o);
      }
    }
    contour_free_descendants(&o);
    contour_free_descendants(&p);
    contour_free_descendants(&r);
  }
  // Regions not reached because of an abort or a failure are freed here.
  contour_free_descendants(tree);
  contour_set_index_recording(recording);
  // The outlines wait in the file's window: a write failure may only show when it is written out.
  if (!pending && !aborted && kxv_flush(file) != 0) pending = KX_HATCH_WRITE_FAILED - 2;
  if (total > 0) *count = total;
  if (aborted) return KX_ABORTED;  // the strokes written so far do not cover the area
  return hatch_run_result(total, pending, path, "(Hatching)");
}

// Turns the outcome of a run into 1 or 0 and reports it once. An empty result comes first,
// whatever `pending` says, and goes out as a message, which is logged only while logging is on;
// the later cases are errors.
int hatch_run_result(int total, int pending, const char* path, const char* word) {
  if (total <= 0) {
    kx_message(kx_error_text(18), path);
    return 0;
  }
  if (pending == KX_POLY_UNKNOWN_ELEMENT) {
    kx_error(kx_error_text(41), -1, path);
    return 0;
  }
  if (pending == KX_HATCH_WRITE_FAILED - 2) {
    kx_error(kx_error_text(14), -1, path);
    return 0;
  }
  if (pending == KX_HATCH_BAD_ARGUMENT - 2) return 0;  // already reported by the engine
  if (pending) {
    kx_error(kx_error_text(42), word);
    return 0;
  }
  return 1;
}
