// Engraving: the inside of every closed contour cleared by contour-parallel offsets at each depth
// pass; with a V-bit and the 3D switch the last pass V-carves, its depth following the width of
// the shape, and the flat it leaves is cleared.
#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

const char kTag[] = "[GRAVE 2.11]";

// A positive tip radius always rules a tool out; otherwise an angle near 0 or 90 degrees, or a tip
// as wide as the tool, makes it flat. With radius 3 and tipWidth 6, 6 / 2 >= 3 holds, so the tool
// counts as flat even at an angle of 45.
bool IsFlatTool(double radius, double angle, double tipWidth, double tipRadius) {
  return (angle <= 1.0 || angle >= 89.0 || tipWidth / 2.0 >= radius) && tipRadius <= 0.0;
}

// Kernel box (x min, y min, x max, y max) of the offset drivers, into a six-value box.
void WidenFrom4(double* box, const double* b4) {
  // An x min above x max marks a box nothing was added to; widening by it would spoil the total.
  if (b4[0] > b4[2]) return;
  const double b[6] = {b4[0], b4[1], 0.0, b4[2], b4[3], 0.0};
  kxmod::BoxWiden(box, b, false);
}

// Kernel box (x min, y min, x max, y max, z min, z max) of the V offsets.
void WidenFrom6(double* box, const double* b6) {
  if (b6[0] > b6[2]) return;
  // The kernel puts both z values last, while the six-value box runs x, y, z minimum and then x,
  // y, z maximum, hence the index order.
  const double b[6] = {b6[0], b6[1], b6[4], b6[2], b6[3], b6[5]};
  kxmod::BoxWiden(box, b, true);
}

}  // namespace

const char* grave_version() { return kTag; }

// One depth pass, appended to output, whose header decides between flat clearing and V-carving.
// The tree is consumed on every return, so the caller must load it again for the next pass. On 0,
// box is left unwritten and count and levels stay 0.
int grave_pass(T_stKxvFile* output, T_stContour* tree, double topZ, double* box, int* count, int* levels,
               int skipExternal, int* needsVectorising) {
  const int savedTap = g_kxCalc.tap;
  *count = 0;
  *levels = 0;
  *needsVectorising = 0;
  const T_stKxvHeader* h = kxv_header(output);
  if (!(h->flags & 1) || (h->mode != 2 && h->mode != 3)) {
    kx_error(kx_error_text(44), kxv_path(output), static_cast<int>(h->flags), static_cast<int>(h->mode));
    contour_free_descendants(tree);
    return 0;
  }
  // Scratch files: gra serves the offset series, grb holds a shape's V-carving until the clearing
  // of its flat has been written.
  kxmod::WorkFile gra, grb;
  int L = 0, cornerMode, side;
  double R, S, D, slope, zero, bottom;
  T_stToolProfile profile;
  kxv_read_machining_info(output, &L, &R, &S, &D, &profile, &cornerMode, &slope, &side, &zero, &bottom);
  const bool vTool = profile.kind == KX_TOOL_FLAT_V || profile.kind == KX_TOOL_ROUND_V;
  // Mode 3 alone is not enough for V-carving: with a tool that is not a V the pass falls back to
  // flat, and the header's mode is set to 2 to match.
  const bool flat = h->mode == 2 || !vTool;
  int M, Lc;
  if (flat) {
    kxv_header(output)->mode = 2;
    M = 0;
    Lc = L;
  } else {
    // Without a stepover no flat can be cleared, so the pass is the V-carving alone.
    if (S <= 0.0) L = 1;
    M = 1;
    *needsVectorising = 1;
    // The V-carving takes one level of the limit: L = 4 leaves Lc = 3 for the clearing, and
    // seriesMode becomes 4. L = 0, no limit, stays 0.
    Lc = L > 0 ? L - 1 : 0;
  }
  double passBox[6];
  kxmod::BoxEmpty(passBox);
  int T = 0;
  kx_set_cut_height(bottom);
  contour_tree_set_z(tree, bottom);
  // The top counts only when it lies above this pass's bottom: topZ -1 with bottom -2 gives -1,
  // but topZ -2 with bottom -2 gives 0.
  const double zLimit = topZ > bottom ? topZ : 0.0;
  const int recording = contour_set_index_recording(0);
  bool failed = false;
  if (!gra.Make("gra", h) || !grb.Make("grb", h)) {
    // If gra has its file, grb is the one that failed. An empty path means not even a name was
    // obtained, so the message without a path is used.
    kxmod::WorkFile& bad = gra.file ? grb : gra;
    if (bad.path[0]) kx_error(kx_error_text(11), bad.path);
    else kx_error("%s", kx_error_text(21));
    failed = true;
  }
  offset_set_save_remainder(0);
  contour_tree_box(tree);
  // Taken before the loop, which empties the tree shape by shape, so that all shapes share one
  // reference point.
  T_stKxPoint reference = {tree->xmin, tree->ymin, 0.0};
  *kx_offset_tool() = profile;
  kx_set_top_height(zLimit);
  // Offsets one stepover apart to exhaustion (or to the level limit); 0 when the stepover is
  // none: the first offset alone.
  const int seriesMode = S > 0.0 ? (Lc == 0 ? 0 : Lc + 1) : 1;
  while (!failed && tree->child) {
    T_stContour U, W;
    contour_init(&U);
    contour_init(&W);
    contour_set_only_child(tree->child, &U);
    if (!flat) {
      double b6[6];
      int pieces = 0;
      // With a single level nothing has to come before the V-carving, so it goes straight to
      // output.
      if (L == 1) {
        const int r = kx_offset_v_regions(output, &U, &W, R, b6, 0, &pieces, zLimit, &reference, skipExternal);
        if (r < 0) failed = true;
        else {
          T += pieces;
          WidenFrom6(passBox, b6);
        }
      } else {
        const int r = kx_offset_v_regions(grb.file, &U, &W, R, b6, 1, &pieces, zLimit, &reference, skipExternal);
        if (r < 0) {
          failed = true;
        } else {
          WidenFrom6(passBox, b6);
          // W holds the flat areas the V-carving leaves; they are cleared only when there are
          // some.
          if (r == 1 && W.child) {
            contour_sort_by_element_count(&W);
            g_kxCalc.tap = 0;
            double b4[4];
            int copied = 0;
            const int level =
                kxmod::OffsetsReversed(output, gra, &W, S, S, seriesMode, b4, &reference, 0, 0, 0.0, &copied);
            if (level < 0) failed = true;
            else {
              // The added 1 is the V-carving itself: three clearing levels make M = 4.
              if (level + 1 > M) M = level + 1;
              WidenFrom4(passBox, b4);
              if (copied < 0) failed = true;
              else T += copied;
            }
            g_kxCalc.tap = savedTap;
          }
          // Runs even when there was no flat to clear. grb must be emptied afterwards, or the next
          // shape would copy this carving again.
          if (!failed) {
            // The V-carving of the contour after the clearing of its flat.
            if (kxv_flush(grb.file) != 0 || kxv_seek_data(grb.file) != 0 ||
                kxv_copy_contours(output, grb.file, kx_live_drawing()) != 0 || !grb.Clear())
              failed = true;
            else
              T += pieces;
          }
        }
      }
    } else {
      double b4[4];
      int copied = 0;
      const int level = kxmod::OffsetsReversed(output, gra, &U, R, S, seriesMode, b4, &reference, 0, 0, 0.0, &copied);
      if (level < 0) failed = true;
      else {
        WidenFrom4(passBox, b4);
        if (level > M) M = level;
        if (copied < 0) failed = true;
        else T += copied;
      }
    }
    contour_free_descendants(&U);
    contour_free_descendants(&W);
    crossing_clear(kx_crossings());
  }
  contour_free_descendants(tree);
  // From here the kernel's global settings are put back, on failure too, because later passes and
  // other modules share them.
  contour_set_index_recording(recording);
  contour_index_reset();
  g_kxCalc.tap = savedTap;
  kx_set_cut_height(0.0);
  kx_set_top_height(0.0);
  // M starts at 1 for V-carving, so only a flat pass can end here for want of levels; a V pass
  // with no trajectories returns 1 with a count of 0.
  if (failed || M <= 0) return 0;
  *levels = M;
  *count = T;
  if (passBox[5] > zLimit) passBox[5] = zLimit;
  // Flat offsets carry no heights of their own, so the z range is set from the bottom of the pass
  // up to 0.
  if (flat) {
    passBox[5] = 0.0;
    passBox[2] = bottom;
  }
  std::memcpy(box, passBox, sizeof passBox);
  return 1;
}

int grave_classic(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                  double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passes,
                  double stepover, int levelLimit, int effective3d, double surfaceZ, double startX, double startY,
                  double startZ, int skipExternal) {
  return kxmod::Guarded(outputPath, [&]() -> int {
    const int n = kx_pass_count(passes);
    kx_begin_run();
    kxmod::StartPoint(startX, startY, startZ);
    T_stKxvFile* out = kxv_create(outputPath);
    if (!out) {
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    T_stContour tree;
    contour_init(&tree);
    const double step = std::fabs(totalDepth / n);
    int k = 0;
    double topZ = g_kxCalc.z3c;
    // Passes lying wholly above a negative z3c are skipped. Depth 6 in 3 passes gives step 2; z3c
    // = -4.5 gives k = 2, topZ = -4 and a first depth of 6, the last pass only.
    if (g_kxCalc.z3c < 0.0 && step > 0.0) {
      k = static_cast<int>(std::fabs(g_kxCalc.z3c) / step);
      topZ = -(k * step);
    }
    double depth = (k + 1) * step;
    int total = 0, result = 1, vectorise = 0, j = 0, stopped = 0;
    double box[6];
    kxmod::BoxEmpty(box);
    while (k < n && result == 1) {
      if (kx_test_break()) {
        stopped = 1;
        break;
      }
      contour_free_descendants(&tree);
      if (!kxmod::LoadLevel(geometryPath, j == 0 ? h : nullptr, &tree)) {
        result = 0;
        break;
      }
      // j counts the passes made here and k the position among all n, so the header is set up on
      // the first pass made, even when k starts above 0.
      if (j == 0) {
        kxmod::SetTool(h, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius);
        kxmod::SetMachining(h, n > 1 ? 2 : (effective3d ? 3 : 2), depth, stepover, 0, levelLimit);
        kxv_append_title(out, grave_version());
        if (kxv_save_header(out) != 0) {
          result = 0;
          break;
        }
      } else {
        h->depth = depth;
      }
      // Only the last pass may V-carve; those before it run in mode 2 and clear flat.
      if (k == n - 1) {
        h->mode = effective3d ? 3 : 2;
        h->radialAllowance = 0.0;
      }
      double passBox[6];
      int count = 0, levels = 0, asks = 0;
      const int ok = grave_pass(out, &tree, topZ, passBox, &count, &levels, skipExternal, &asks);
      if (asks) vectorise = 1;
      // A pass that writes no trajectory counts as a failure and ends the loop.
      if (ok && count > 0) {
        total += count;
        kxmod::BoxWiden(box, passBox);
      } else {
        result = 0;
      }
      ++k;
      depth += step;
      ++j;
      // Tested again here because after the last pass the loop's own test is not reached.
      if (kx_test_break()) stopped = 1;
    }
    kxmod::BoxToHeader(h, box);
    // The header ends up with the depth of one pass and the number of passes made. The mode may
    // change only now, since grave_pass chooses its method by it.
    h->depth = step;
    h->machiningWord = static_cast<int16_t>(j);
    h->trajectoryCount = static_cast<int16_t>(total);
    if (j > 1) h->mode = 3;
    contour_free_descendants(&tree);
    // A pass that failed after others succeeded leaves an incomplete engraving: not a toolpath.
    const int end = kxmod::EndLevels(out, outputPath, stopped, total, result);
    if (end != 1) return end;
    // Vectorising comes before the shift, and only if some pass V-carved. A failure in either step
    // removes the file.
    if (vectorise && !kxv_vectorize(outputPath)) result = 0;
    if (result == 1 && surfaceZ != 0.0) result = kxv_move(outputPath, 0.0, 0.0, surfaceZ) ? 1 : 0;
    if (result != 1) kxv_remove(outputPath);
    return result;
  });
}

int grave_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                  double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passes,
                  double stepover, int levelLimit, int switch3d, double surfaceZ, double startX, double startY,
                  double startZ, int skipExternal) {
  // The 3D switch has no effect with a flat tool, which cannot vary its width of cut with depth.
  const int effective3d = switch3d && !IsFlatTool(toolRadius, toolAngle, tipWidth, tipRadius) ? 1 : 0;
  // This route replaces the offsets of grave_classic; levelLimit is not used on it, and
  // skipExternal is passed on only in the 3D case.
  if (g_kxCalc.KiKouYou) {
    if (effective3d)
      return kxv_engrave_parallel_finish(outputPath, geometryPath, toolNumber, toolRadius, toolAngle, tipWidth,
                                         tipRadius, std::fabs(totalDepth), passes, stepover, surfaceZ, startX,
                                         startY, startZ, skipExternal);
    return kxv_engrave_parallel(outputPath, geometryPath, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius,
                                std::fabs(totalDepth), passes, stepover, surfaceZ, startX, startY, startZ);
  }
  return grave_classic(outputPath, geometryPath, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius, totalDepth,
                       passes, stepover, levelLimit, effective3d, surfaceZ, startX, startY, startZ, skipExternal);
}
