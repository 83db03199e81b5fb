// Sweeping: regions offset inward by the cutting radius and filled with parallel strokes by the
// kernel's hatching engine, one depth step after another.
#include "sweeping.h"

#include <cmath>

#include "moduleframe.h"

namespace {

// Clears closed regions at a series of depths and writes the strokes into one toolpath file.
// bal_sweep_file owns that file: for each depth it updates the header, loads the contours afresh
// and hands them to bal_sweep_pass, which takes its settings from the file and uses up the contour
// tree. A pass runs two nested loops, offsetting one group of contours and then hatching the
// groups the offset leaves. A run that fails or is stopped removes its output file.
const char kTag[] = "[Bal 2.09]";

// The stroke flags word of the header, from the sweeping mode, type and angle breaking.
int StrokeWord(int mode, int type, int breaking) {
  // Values outside the tested ones leave their bits clear. Mode 0, type 0 and breaking 2 give 0x1
  // + 0x2 + 0x4 + 0x8 = 0xF.
  int word = 0;
  if (mode == 0) word |= 0x1;
  if (mode == 1) word |= 0x10;
  if (type == 0) word |= 0x2;
  if (breaking == 1 || breaking == 2) word |= 0x4;
  if (breaking == 2) word |= 0x8;
  return word;
}

// Link styles that take every region of the input together; the others take one top-level
// region with its islands at a time.
bool AllTogether(int style) {
  return style == 1 || style == 2 || style == 6 || style == 7 || style == 8 || style == 12;
}

// Moves the next group of the tree into `group`: everything, or its first contour with islands.
void TakeGroup(T_stContour* tree, T_stContour* group, bool all) {
  // The tree must have a child here. Both loops of bal_sweep_pass end when their tree has no child
  // left, so each call has to take something out of it.
  if (all) contour_take_over(tree, group);
  else contour_set_only_child(tree->child, group);
  contour_tree_box(group);
}

}  // namespace

const char* bal_version() { return kTag; }

// Frees the descendants of `tree` on every return, so the caller must load a new tree for the next
// pass. `box` and `segmentCount` are set even when the header is refused.
int bal_sweep_pass(T_stKxvFile* output, T_stContour* tree, double* box, int* segmentCount) {
  *segmentCount = 0;
  // An inverted box: the first contour that widens it replaces all the limits, and it stays
  // inverted when no region survives the offset.
  box[0] = box[1] = box[2] = 1e100;
  box[3] = box[4] = box[5] = -1e100;
  const char* path = kxv_path(output);
  const T_stKxvHeader* h = kxv_header(output);
  if (!(h->flags & 1) || h->mode != 1) {
    kx_error(kx_error_text(43), path);
    contour_free_descendants(tree);
    return 0;
  }
  int kindWord = 0, style = 0, side = 0;
  double distance = 0.0, stepover = 0.0, depth = 0.0, slope = 0.0, zero = 0.0, z = 0.0;
  T_stToolProfile profile;
  kxv_read_machining_info(output, &kindWord, &distance, &stepover, &depth, &profile, &style, &slope, &side, &zero,
                          &z);
  contour_tree_set_z(tree, z);
  // Index recording is a global setting, so its former state is kept and put back after the loop.
  // The refusal above returns before it is touched.
  const int recording = contour_set_index_recording(0);
  offset_set_save_remainder(0);
  kx_set_v_mode(0);
  crossing_clear(kx_crossings());
  const bool all = AllTogether(style);
  int count = 0, pending = 0, aborted = 0;
  while (!pending && tree->child) {
    if (kx_test_break()) {
      aborted = 1;
      break;
    }
    T_stContour work, region;
    contour_init(&work);
    contour_init(&region);
    TakeGroup(tree, &work, all);
    if (distance <= 0.001) {
      // Not worth an offset: the strokes are laid inside the contours themselves.
      kx_message("For [%s] dec = %f ", path, distance);
      pocket_offset_region(&work, &region, 0.0, z);
    } else {
      pocket_offset_region(&work, &region, distance, z);
    }
    contour_free_descendants(&work);
    // Corners are sharpened before the box is widened, so the box covers the contours as they will
    // be hatched.
    if (region.child && g_kxCalc.tap) contour_tree_sharpen_corners(&region);
    if (region.child) {
      contour_tree_widen_box(&region, box);
      contour_reset_children(&region);
    }
    // An offset can split one contour into several or leave none. Each remaining group is hatched
    // in turn, and an empty result just moves on to the next group of the tree.
    while (!pending && region.child) {
      T_stContour group;
      contour_init(&group);
      TakeGroup(&region, &group, all);
      T_stPolygonList list;
      // The polygons are built from the group before it is flattened and sorted below.
      const int built = polygon_list_tree(&group, &list, g_kxCalc.fld);
      if (built != KX_POLY_OK) {
        pending = built;
        contour_free_descendants(&group);
        break;
      }
      // `side` decides whether the contours are written besides the strokes: below zero before
      // them, above zero after them, and at zero not at all.
      if (side != 0) {
        contour_flatten(&group);
        contour_tree_sort(&group, kx_get_sort_type() == 0 ? 3 : 0, 0.0, nullptr);
      }
      if (side < 0) {
        const int n = contour_tree_write_children(output, &group);
        if (n < 0) pending = KX_HATCH_WRITE_FAILED - 2;
        else count += n;
      }
      if (!pending) {
        if (kx_live_drawing()) {
          kx_draw_set_pen(9);
          polygon_list_draw(&list);
          kx_draw_set_pen(6);
        }
        const int r = hatch_polygons(output, stepover, slope, style, list.values, list.count, z);
        // Hatching codes are shifted down by 2, so -1 becomes -3, while the polygon builder's
        // codes stay as they are. Write failures take the same shift, so hatch_run_result receives
        // both on one scale.
        if (r < 0) pending = r - 2;
        else count += r;
      }
      polygon_list_free(&list);
      if (!pending && side > 0) {
        const int n = contour_tree_write_children(output, &group);
        if (n < 0) pending = KX_HATCH_WRITE_FAILED - 2;
        else count += n;
      }
      contour_free_descendants(&group);
    }
    contour_free_descendants(&region);
    crossing_clear(kx_crossings());
  }
  contour_free_descendants(tree);
  contour_set_index_recording(recording);
  // The contours wait in the file's window: a write failure may only show when it is written out.
  if (!pending && !aborted && kxv_flush(output) != 0) pending = KX_HATCH_WRITE_FAILED - 2;
  *segmentCount = count;
  // A stop by the user takes precedence over any count or error.
  if (aborted) return KX_ABORTED;
  return hatch_run_result(count, pending, path, "(Sweeping)");
}

int bal_sweep_file(const char* outputPath, const char* inputPath, int toolNumber, double toolRadius,
                   double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                   double allowance, double stepover, double sweepAngle, int sweepMode, int sweepType,
                   int angleBreaking, double surfaceZ, double startX, double startY, double startZ,
                   double angleStep) {
  int n = kx_pass_count(passCount);
  if (n < 1) n = 1;
  double turn = angleStep;
  // A zero angle step selects a default turn. With 60 and a sweep angle of 0, successive passes
  // run at 0, 60 and 120.
  if (turn == 0.0) turn = (g_kxCalc.op0 & 0x2) ? g_kxEps.Eps19 : 60.0;
  kx_begin_run();
  kxmod::StartPoint(startX, startY, startZ);
  return kxmod::Guarded(outputPath, [&]() -> int {
    T_stKxvFile* out = kxv_create(outputPath);
    if (!out) {
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    const double total = std::fabs(totalDepth);
    const double step = total / n;
    double depth = 0.0, box[6];
    kxmod::BoxEmpty(box);
    int result = 0, steps = 0, segments = 0, stopped = 0, ok = 1;
    for (int i = 0; i < n && ok; ++i) {
      if (kx_test_break()) {
        stopped = 1;
        break;
      }
      // The last pass takes the total itself, so summed rounding cannot miss the final depth. A
      // total of 10 in 3 passes gives about 3.333, 6.667 and exactly 10.
      depth = i == n - 1 ? total : depth + step;
      T_stContour tree;
      contour_init(&tree);
      // Only the first load receives the header; later ones pass null, so the tool and machining
      // values set below are kept.
      if (!kxmod::LoadLevel(inputPath, i == 0 ? h : nullptr, &tree)) {
        result = 0;
        break;
      }
      if (i == 0) {
        kxmod::SetTool(h, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius);
        kxmod::SetMachining(h, 1, depth, stepover, 0, StrokeWord(sweepMode, sweepType, angleBreaking));
        h->radialAllowance = allowance;
        h->angle = sweepAngle;
        kxv_append_title(out, kTag);
        if (kxv_save_header(out) != 0) ok = 0;
      }
      if (turn != 0.0) h->angle = sweepAngle + i * turn;
      // Depth and angle go into the header before the call because bal_sweep_pass has no
      // parameters for them.
      h->depth = depth;
      double b[6];
      int count = 0;
      result = ok ? bal_sweep_pass(out, &tree, b, &count) : 0;
      if (result == KX_ABORTED) {
        stopped = 1;
        break;
      }
      if (result != 1) break;
      ++steps;
      segments += count;
      kxmod::BoxWiden(box, b);
    }
    // The mode may change only after the loop, since bal_sweep_pass refuses a header whose mode is
    // not 1. Three passes to a total of 9 are recorded as mode 3, depth 3 and a machining word of
    // 3.
    if (steps > 1) {
      h->mode = 3;
      h->depth = step;
      h->machiningWord = static_cast<int16_t>(steps);
    } else {
      h->depth = total;
    }
    h->trajectoryCount = static_cast<int16_t>(segments);
    // Without a finished pass the box is still empty and must not reach the header.
    if (steps > 0) kxmod::BoxToHeader(h, box);
    if (!kxmod::SaveAndClose(out, outputPath)) ok = 0;
    // A sweep stopped by Escape leaves part of the region uncleared: no toolpath.
    if (stopped) {
      kxv_remove(outputPath);
      return KX_ABORTED;
    }
    // One failed pass discards the whole file, including the depths already written.
    if (!ok || result != 1) {
      kxv_remove(outputPath);
      return 0;
    }
    // The shift works on the file by its path, so it comes after the file has been saved and
    // closed.
    if (surfaceZ != 0.0 && kxv_move(outputPath, 0.0, 0.0, surfaceZ) != 1) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
