// 2D contour machining: contour-parallel offsets of the closed contours, level by level.
#include "contour2d.h"

#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

// Both algorithms end with this tag in the output's title: the classic one appends it before the
// first level, the alternative one gets it from CompleteHeader.
const char kTag[] = "[2DC 2.05]";

// Kernel box (x min, y min, x max, y max) of the offset drivers, into a six-value box at z.
void WidenFrom4(double* box, const double* b4, double z) {
  // A minimum above the maximum is the empty box of an offset that produced nothing; it must not
  // reach BoxWiden.
  if (b4[0] > b4[2]) return;
  // The kernel's four values are spread over the module's order with z at both ends: {0, 0, 50,
  // 30} at -2 becomes {0, 0, -2, 50, 30, -2}.
  const double b[6] = {b4[0], b4[1], z, b4[2], b4[3], z};
  kxmod::BoxWiden(box, b, true);
}

// The alternative algorithm's file gets the header the module promises: the input's title with
// the module's tag, the depth of one pass.
bool CompleteHeader(const char* path, const char* contourPath, double passDepth) {
  T_stKxvHeader input;
  int hasRecord = 0;
  // An input that cannot be probed is no failure here: the title starts empty and ends up holding
  // the tag alone.
  if (!kxv_probe(contourPath, &input, &hasRecord)) input.title[0] = 0;
  T_stKxvFile* f = kxv_open(path);
  if (!f) return false;
  T_stKxvHeader* h = kxv_header(f);
  std::memcpy(h->title, input.title, sizeof h->title);
  // The copy takes the whole title field, so the last byte is forced to zero before
  // kxv_append_title looks for the end of the text.
  h->title[sizeof h->title - 1] = 0;
  kxv_append_title(f, kTag);
  h->depth = passDepth;
  return kxmod::SaveAndClose(f, path) == 1;
}

}  // namespace

const char* contour2d_version() { return kTag; }

int contour_file_in_range(const char* path) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 1;
  const double limit = 1e7;
  T_stKxvRecord r;
  int ok = 1;
  while (ok && kxv_read_record(f, &r) == 1) {
    // Arcs carry six values to check and the other coordinate records three. The remaining types
    // count zero values, so their content cannot fail the file.
    const int values = r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW ? 6 : (r.type <= 3 || r.type == 10 ? 3 : 0);
    // The test is written as "not within the limit" because a comparison with not-a-number is
    // false: NaN is thus refused like 2e7 or infinity, which "greater than the limit" would let
    // NaN escape.
    for (int i = 0; i < values; ++i)
      if (!(std::fabs(r.v[i]) <= limit)) ok = 0;
  }
  kxv_close(f);
  if (!ok) kx_error(kx_error_text(41), -4, path);
  return ok;
}

double contour2d_default_stepover(double stepover, double tipWidth) {
  if (stepover > 0.0) return stepover;
  // The absolute value lets a negative tip width serve too: -0.4 gives 0.2 without KiKouYou. The
  // result is above 0 for a tip width of 0 as well, which callers dividing by the stepover depend
  // on.
  const double s = std::fabs(tipWidth) * (g_kxCalc.KiKouYou ? 0.98 : 0.5);
  return s > 0.0 ? s : 0.1;
}

int contour2d_pass_count(double depth, double passDepth) {
  // Depth 2.5 in passes of 1 gives ceil(2.5) = 3 levels, while a quotient of 3.0000000004 stays at
  // 3 instead of becoming 4. The machining functions then divide the depth evenly, so the levels
  // here are 0.833 deep, not 1, 1 and 0.5.
  if (passDepth > 0.0 && depth > 0.0 && passDepth < depth) {
    // A depth that is a whole number of passes must not get one more for a rounding error.
    return static_cast<int>(std::ceil(depth / passDepth - 1e-9));
  }
  return 1;
}

int contour2d_offsets(T_stKxvFile* output, T_stContour* tree, int maxCount, double firstOffset, double stepover,
                      double levelZ, int entry, int exit, double flatWidth, double* box, int* produced,
                      int* contours) {
  *produced = 0;
  *contours = 0;
  // Working file for OffsetsReversed, made once and used again for each top-level contour.
  kxmod::WorkFile uc;
  if (!uc.Make("uc", kxv_header(output))) {
    // The caller hands the tree over whatever the result, so its contours are freed on this early
    // exit too.
    contour_free_descendants(tree);
    // A path that is still empty means no temporary name was obtained (21); a path that is set
    // means the file of that name could not be made (11).
    if (uc.path[0]) kx_error(kx_error_text(11), uc.path);
    else kx_error("%s", kx_error_text(21));
    return 0;
  }
  // The cut height is kernel state that outlives this call. From here on each way out passes
  // through the cleanup after the loop, which puts it back to 0.
  kx_set_cut_height(levelZ);
  contour_tree_set_z(tree, levelZ);
  offset_set_save_remainder(0);
  // The box is taken while the tree is still whole, because the loop empties it. Its lower left
  // corner becomes the one reference point shared by all the contours of the level.
  contour_tree_box(tree);
  T_stKxPoint reference = {tree->xmin, tree->ymin, 0.0};
  // Series mode of the kernel: 1 the first offset alone, 0 to exhaustion, k the first k offsets.
  const int mode = maxCount == 1 ? 1 : (maxCount <= 0 ? 0 : maxCount);
  // Index recording is switched off with its previous state kept for the end, and the list is
  // emptied, so that entries of an earlier run are not counted as rings of this one.
  const int recording = contour_set_index_recording(0);
  contour_index_reset();
  int largest = 0, written = 0;
  bool failed = false, stopped = false;
  // The loop depends on contour_set_only_child taking the child out of the tree: nothing else in
  // the body moves it on to the next contour.
  while (tree->child) {
    if (kx_test_break()) {
      stopped = true;
      break;
    }
    T_stContour one;
    contour_init(&one);
    contour_set_only_child(tree->child, &one);
    double b4[4];
    int level, copied = 0;
    // Recording is on just around the kernel call, so the index count afterwards is the number of
    // rings this one contour gave. The list is then emptied for the next contour.
    if (mode == 1) {
      // The first offset alone: written straight into the output.
      contour_set_index_recording(1);
      level = kx_offset_regions_to_file(output, &one, firstOffset, stepover, mode, b4, &reference, 0, entry, exit,
                                        flatWidth);
      contour_set_index_recording(0);
      if (level >= 0) {
        copied = contour_index_count();
        contour_index_reset();
      }
    } else {
      level = kxmod::OffsetsReversed(output, uc, &one, firstOffset, stepover, mode, b4, &reference, entry, exit,
                                     flatWidth, &copied);
    }
    // Two results can report failure: a negative level from the offsetting itself and a negative
    // copied count from writing the rings back in reverse. Either ends the level after this
    // contour's memory is released.
    if (level < 0) {
      failed = true;
    } else {
      WidenFrom4(box, b4, levelZ);
      if (level > largest) largest = level;
      if (copied < 0) failed = true;
      else written += copied;
    }
    contour_free_descendants(&one);
    // The crossings table is shared by the kernel's calls, so it is emptied after each contour,
    // also when that contour failed.
    crossing_clear(kx_crossings());
    if (failed) break;
  }
  contour_free_descendants(tree);
  contour_index_reset();
  contour_set_index_recording(recording);
  kx_set_cut_height(0.0);
  // Stop and failure are told apart after the cleanup, so an interrupted level leaves the kernel
  // state as a finished one does.
  if (stopped) return KX_ABORTED;
  if (failed) return 0;
  // A contour too narrow for the first offset is no failure by itself; the level fails when none
  // of its contours left a ring.
  if (written == 0) {
    kx_error(kx_error_text(18), kxv_path(output));
    return 0;
  }
  box[2] = box[5] = levelZ;
  *produced = largest;
  *contours = written;
  return 1;
}

int contour2d_level(T_stKxvFile* output, T_stContour* tree, double* box, int* count) {
  *count = 0;
  const T_stKxvHeader* h = kxv_header(output);
  // Mode 2 is required at every level, which is why contour2d_machine_classic changes the header
  // to mode 3 only after its last level.
  if (!(h->flags & 1) || h->mode != 2) {
    kx_error(kx_error_text(43), kxv_path(output));
    contour_free_descendants(tree);
    return 0;
  }
  int maxCount = 0, corner, side;
  double offset, stepover, depth, slope, zero, z;
  T_stToolProfile profile;
  // The offset comes from the tool radius at the header's current depth, so for a conical tool
  // each deeper level starts further from the contour. The caller must set the header's depth
  // before the call.
  kxv_read_machining_info(output, &maxCount, &offset, &stepover, &depth, &profile, &corner, &slope, &side, &zero,
                          &z);
  int produced = 0;
  // Depths in the header are positive downwards, hence the sign: depth 4 is cut at Z -4.
  return contour2d_offsets(output, tree, maxCount, offset, stepover, -depth, 0, 0, 0.0, box, &produced, count);
}

int contour2d_machine_classic(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                              double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                              double allowance, double stepover, int maxCount, double /*firstOffsetOverride*/,
                              double /*stepoverOverride*/, double zShift, double startX, double startY,
                              double startZ) {
  return kxmod::Guarded(outputPath, [&]() -> int {
    const int n = kx_pass_count(passCount);
    kx_begin_run();
    kxmod::StartPoint(startX, startY, startZ);
    T_stKxvFile* out = kxv_create(outputPath);
    if (!out) {
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    // A total depth of 6 or -6 in 3 passes gives dz = 2 and levels at 2, 4 and 6.
    const double dz = std::fabs(totalDepth / n);
    double depth = dz;
    double box[6];
    kxmod::BoxEmpty(box);
    int total = 0, last = 0, levels = 0, result = 1;
    bool stopped = false;
    T_stContour tree;
    contour_init(&tree);
    for (int i = 0; i < n && result == 1; ++i) {
      if (kx_test_break()) {
        stopped = true;
        break;
      }
      // The contours are loaded again for each level because contour2d_level consumes the tree.
      // The header is passed on the first level alone, so later loads leave the tool and machining
      // data in place.
      if (!kxmod::LoadLevel(contourPath, i == 0 ? h : nullptr, &tree)) {
        result = 0;
        break;
      }
      if (i == 0) {
        kxmod::SetTool(h, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius);
        kxmod::SetMachining(h, 2, dz, stepover, 0, maxCount);
        h->radialAllowance = allowance;
        h->zmax = 0.0;
        kxv_append_title(out, kTag);
        // The header is saved before the first ring is written.
        if (kxv_save_header(out) != 0) {
          contour_free_descendants(&tree);
          result = 0;
          break;
        }
      } else {
        // Later levels change the depth alone; contour2d_level derives both the Z and the offset
        // from it.
        h->depth = depth;
      }
      double levelBox[6];
      kxmod::BoxEmpty(levelBox);
      int count = 0;
      const int r = contour2d_level(out, &tree, levelBox, &count);
      if (r == KX_ABORTED) {
        stopped = true;
        break;
      }
      if (r != 1 || count == 0) {
        result = 0;
        break;
      }
      total += count;
      last = count;
      ++levels;
      kxmod::BoxWiden(box, levelBox);
      depth += dz;
    }
    contour_free_descendants(&tree);
    kxmod::BoxToHeader(h, box);
    // The box knows only the cutting heights, such as -6 to -2, so the top is put back to the
    // surface after BoxToHeader.
    h->zmax = 0.0;
    // With several levels the machining word holds their number; with a single one it holds that
    // level's ring count.
    h->mode = levels > 1 ? 3 : 2;
    h->machiningWord = static_cast<int16_t>(levels > 1 ? levels : last);
    // The loop left the last level's depth in the header; the finished file states the depth of
    // one pass.
    h->depth = dz;
    h->trajectoryCount = static_cast<int16_t>(total);
    // A level that failed after others leaves a pocket short of its depth: not a toolpath.
    const int end = kxmod::EndLevels(out, outputPath, stopped, total, result);
    if (end != 1) return end;
    // The shift works on the finished file by its path, so it has to wait for EndLevels. If it
    // fails the file is removed, keeping the rule that result 0 leaves none.
    if (zShift != 0.0 && !kxv_move(outputPath, 0.0, 0.0, zShift)) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}

int contour2d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                      double allowance, double stepover, int maxCount, double firstOffsetOverride,
                      double stepoverOverride, double zShift, double startX, double startY, double startZ) {
  const double s = contour2d_default_stepover(stepover, tipWidth);
  // Checked before either algorithm starts, so a refused geometry file creates no output.
  if (!contour_file_in_range(contourPath)) return 0;
  if (g_kxCalc.KiKouYou) {
    const int r = kxv_contour_parallel(outputPath, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius,
                                       std::fabs(totalDepth), passCount, allowance, s, maxCount, firstOffsetOverride,
                                       stepoverOverride, zShift, startX, startY, startZ);
    const double passDepth = std::fabs(totalDepth / kx_pass_count(passCount));
    // The header is completed on success alone; a failure or KX_ABORTED is returned as it came.
    if (r == 1 && !CompleteHeader(outputPath, contourPath, passDepth)) {
      kxv_remove(outputPath);
      return 0;
    }
    return r;
  }
  return contour2d_machine_classic(outputPath, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius,
                                   totalDepth, passCount, allowance, s, maxCount, firstOffsetOverride,
                                   stepoverOverride, zShift, startX, startY, startZ);
}

namespace {

// Appends the second run's file to the output and sets the output's depth to the total depth.
bool AppendSecond(const char* outputPath, const char* secondPath, double totalDepth) {
  // kxv_append_contours reports success with 0, unlike the file functions here that answer 1.
  if (kxv_append_contours(outputPath, secondPath, 0, 0) != 0) return false;
  T_stKxvFile* f = kxv_open(outputPath);
  if (!f) return false;
  kxv_header(f)->depth = std::fabs(totalDepth);
  return kxmod::SaveAndClose(f, outputPath) == 1;
}

// The end of a run in two parts: `r` is the lower part's result; its file is appended to the
// output, which then takes the total depth and the Z shift. Without its lower part the toolpath
// does not reach the depth asked: it is no result, and the output goes.
int JoinLowerPart(const char* outputPath, const char* secondPath, int r, double totalDepth, double zShift) {
  // The append is tried only when the lower part succeeded. An abort keeps its own code after the
  // output is removed, so the caller can tell it from a failure.
  if (r != 1 || !AppendSecond(outputPath, secondPath, totalDepth)) {
    kxv_remove(outputPath);
    return r == KX_ABORTED ? KX_ABORTED : 0;
  }
  if (zShift != 0.0 && !kxv_move(outputPath, 0.0, 0.0, zShift)) {
    kxv_remove(outputPath);
    return 0;
  }
  return 1;
}

}  // namespace

int contour2d_machine_two_depths(const char* outputPath, const char* contourPath, int16_t toolIndex,
                                 double toolRadius, double halfAngle, double tipWidth, double tipRadius,
                                 double totalDepth, double upperDepth, double passDepth, double allowance,
                                 double stepover, int maxCount, double firstOffsetOverride, double stepoverOverride,
                                 double zShift, double startX, double startY, double startZ) {
  T_stToolProfile profile;
  tool_profile_init(&profile, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius);
  const bool straight = profile.kind == KX_TOOL_FLAT;
  // With a constant radius, or no depth below the upper one, a second part would gain nothing, so
  // a single run does the work and applies the Z shift itself.
  if (totalDepth <= upperDepth || straight) {
    return contour2d_machine(outputPath, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius,
                             totalDepth, contour2d_pass_count(totalDepth, passDepth), allowance, stepover, maxCount,
                             firstOffsetOverride, stepoverOverride, zShift, startX, startY, startZ);
  }
  kxmod::WorkFile second;
  if (!kx_temp_file_name(second.path, "UCT")) {
    second.path[0] = 0;
    kx_error("%s", kx_error_text(21));
    return 0;
  }
  const int p = contour2d_pass_count(totalDepth, passDepth);
  const double radiusTotal = tool_profile_radius_at(&profile, totalDepth);
  int r;
  // A single pass results either from the depths or from kx_pass_count reducing a larger count to
  // one.
  if (p == 1 || kx_pass_count(p) == 1) {
    // The upper run starts closer to the contour than the deep one by H, the radius gained between
    // the two depths, and needs just enough rings to cover that strip. With H = 2, W = 0.2 and s =
    // 0.5 that is int(3.6) + 1 = 4 rings; with H not above W one is enough.
    const double H = std::fabs(radiusTotal - tool_profile_radius_at(&profile, upperDepth));
    const double W = profile.tipWidth;
    const double s = contour2d_default_stepover(stepover, W);
    const int count = H <= W ? 1 : static_cast<int>((H - W) / s) + 1;
    r = contour2d_machine(outputPath, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius, upperDepth,
                          1, allowance, stepover, count, firstOffsetOverride, stepoverOverride, 0.0, startX, startY,
                          0.0);
    if (r != 1) return r;
    // This run cuts from the surface frame straight at the total depth, so its file needs no move
    // before it is joined.
    r = contour2d_machine(second.path, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius,
                          totalDepth, 1, allowance, stepover, maxCount, firstOffsetOverride, stepoverOverride, 0.0,
                          startX, startY, 0.0);
  } else {
    r = contour2d_machine(outputPath, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius, upperDepth,
                          contour2d_pass_count(upperDepth, passDepth), allowance, stepover, maxCount,
                          firstOffsetOverride, stepoverOverride, 0.0, startX, startY, startZ);
    if (r != 1) return r;
    const double D = totalDepth - upperDepth;
    // The lower band is computed as if it began at the surface, where the tool's radius is too
    // small by what it gains over the upper depth; the allowance makes up for it. For a cone of
    // radius 0.1 + depth, total 5 and upper 2: D = 3, more = 5.1 - 3.1 = 2, and the last pass is
    // offset by 5.1 as at depth 5.
    const double more = std::fabs(radiusTotal - tool_profile_radius_at(&profile, D));
    r = contour2d_machine(second.path, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius, D,
                          contour2d_pass_count(D, passDepth), allowance + more, stepover, maxCount,
                          firstOffsetOverride, stepoverOverride, 0.0, startX, startY, startZ);
    // The move brings the band to its real place, in the example from Z -3 to -5. A failed move
    // counts as a failed lower part, so JoinLowerPart drops the output.
    if (r == 1 && !kxv_move(second.path, 0.0, 0.0, -upperDepth)) r = 0;
  }
  return JoinLowerPart(outputPath, second.path, r, totalDepth, zShift);
}

int contour2d_void_entry(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                         double halfAngle, double tipWidth, double tipRadius, double totalDepth, double upperDepth,
                         double passDepth, double allowance, double stepover, int, double, double, double zShift,
                         double startX, double startY, double startZ, double sweepAngle, int angleBreaking,
                         int sweepMode, int sweepType) {
  T_stToolProfile profile;
  tool_profile_init(&profile, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius);
  auto sweep = [&](const char* path, double depth, double extra, double surfaceZ) {
    // Each sweep works out its pass count from its own depth, and `extra` is added to the
    // allowance to keep the lower band off the walls. A single sweep takes the Z shift as its
    // surface; two sweeps start from 0 and are shifted once joined.
    return bal_sweep_file(path, contourPath, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius, depth,
                          contour2d_pass_count(depth, passDepth), allowance + extra, stepover, sweepAngle, sweepMode,
                          sweepType, angleBreaking, surfaceZ, startX, startY, startZ, 0.0);
  };
  // A tool as wide at the tip as above sweeps the whole depth at once.
  if (totalDepth <= upperDepth || profile.kind == KX_TOOL_FLAT) return sweep(outputPath, totalDepth, 0.0, zShift);
  kxmod::WorkFile second;
  if (!kx_temp_file_name(second.path, "UCT")) {
    second.path[0] = 0;
    kx_error("%s", kx_error_text(21));
    return 0;
  }
  // The area down to the upper depth, where the tool's full width cuts; then the band between the
  // two depths, kept further off the contours by what the tool's flank widens over that band, so
  // that its lower part does not cut into the walls the upper sweep left.
  int r = sweep(outputPath, upperDepth, 0.0, 0.0);
  if (r != 1) return r;
  const double D = totalDepth - upperDepth;
  const double more =
      std::fabs(tool_profile_radius_at(&profile, totalDepth) - tool_profile_radius_at(&profile, D));
  r = sweep(second.path, D, more, 0.0);
  if (r == 1 && !kxv_move(second.path, 0.0, 0.0, -upperDepth)) r = 0;
  // The lower sweep's result is passed on even when it failed or was aborted, because
  // JoinLowerPart then removes the upper sweep already written.
  return JoinLowerPart(outputPath, second.path, r, totalDepth, zShift);
}
