// 3D contour finishing with a conical tool, level by level: at each level the closed contours
// are offset by the cone's radius at the level's depth, and where the offset turns a corner too
// tight for the cone the tool rises along it (the kernel's V offsets), never above the level's
// top, so that the walls and their corners take the tool's shape.
#include "3dc.h"

#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

const char kTag[] = "[3DC 2.08]";

// Kernel box (x min, y min, x max, y max, z min, z max) of the V offsets.
void WidenFrom6(double* box, const double* b6) {
  if (b6[0] > b6[2]) return;
  const double b[6] = {b6[0], b6[1], b6[4], b6[2], b6[3], b6[5]};
  kxmod::BoxWiden(box, b, true);
}

}  // namespace

const char* contour3d_version() { return kTag; }

int contour3d_level(T_stKxvFile* output, T_stContour* tree, double levelTop, double* box, int* count,
                    int skipExternal, int /*reserved*/) {
  *count = 0;
  double R, D;
  T_stToolProfile profile;
  if (!kx_read_v_level(output, tree, &profile, &R, &D)) return 0;
  const double z = -D;
  const double lower = levelTop > z ? levelTop : 0.0;
  kx_set_cut_height(z);
  contour_tree_set_z(tree, z);
  const int recording = contour_set_index_recording(0);
  offset_set_save_remainder(0);
  *kx_offset_tool() = profile;
  kx_set_top_height(lower);
  contour_tree_box(tree);
  T_stKxPoint reference = {tree->xmin, tree->ymin, 0.0};
  int failed = 0, stopped = 0;
  while (tree->child) {
    if (kx_test_break()) {
      stopped = 1;
      break;
    }
    T_stContour one, rest;
    contour_init(&one);
    contour_init(&rest);
    contour_set_only_child(tree->child, &one);
    double b6[6];
    int pieces = 0;
    const int r = kx_offset_v_regions(output, &one, &rest, R, b6, 0, &pieces, lower, &reference, skipExternal);
    contour_free_descendants(&one);
    contour_free_descendants(&rest);
    crossing_clear(kx_crossings());
    if (r < 0) {
      kx_error(kx_error_text(17), kxv_path(output));
      failed = 1;
      break;
    }
    WidenFrom6(box, b6);
    *count += pieces;
  }
  contour_free_descendants(tree);
  contour_set_index_recording(recording);
  kx_set_cut_height(0.0);
  kx_set_top_height(0.0);
  if (stopped) return KX_ABORTED;
  if (failed) return 0;
  if (box[5] > lower) box[5] = lower;
  return 1;
}

int contour3d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                      double allowance, double zShift, double startX, double startY, double startZ,
                      int skipExternal, int reserved) {
  if (!contour_file_in_range(contourPath)) return 0;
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
    const double dz = std::fabs(totalDepth / n);
    // Levels above the engine's 3D start height are skipped.
    const double h0 = g_kxCalc.z3c;
    int level = 0;
    double depth = dz, top = h0;
    if (h0 < 0.0 && dz > 0.0) {
      const int k = static_cast<int>(std::fabs(h0) / dz + 1e-9);
      level = k;
      depth = dz * (k + 1);
      top = -(dz * k);
    }
    double box[6];
    kxmod::BoxEmpty(box);
    int total = 0, levels = 0, result = 1;
    bool stopped = false;
    T_stContour tree;
    contour_init(&tree);
    for (; level < n && result == 1; ++level) {
      if (kx_test_break()) {
        stopped = true;
        break;
      }
      if (!kxmod::LoadLevel(contourPath, levels == 0 ? h : nullptr, &tree)) {
        result = 0;
        break;
      }
      if (levels == 0) {
        kxmod::SetTool(h, toolIndex, toolRadius + allowance, halfAngle, tipWidth + 2.0 * allowance, tipRadius);
        kxmod::SetMachining(h, 3, depth, 0.0, 0, 0);
        h->radialAllowance = allowance;
        kxv_append_title(out, kTag);
        if (kxv_save_header(out) != 0) {
          contour_free_descendants(&tree);
          result = 0;
          break;
        }
      } else {
        top = -h->depth;
        h->depth = depth;
      }
      double levelBox[6];
      kxmod::BoxEmpty(levelBox);
      int count = 0;
      const int r = contour3d_level(out, &tree, top, levelBox, &count, skipExternal, reserved);
      if (r == KX_ABORTED) {
        stopped = true;
        break;
      }
      if (r != 1 || count == 0) {
        result = 0;
        break;
      }
      total += count;
      ++levels;
      kxmod::BoxWiden(box, levelBox);
      depth += dz;
    }
    contour_free_descendants(&tree);
    kxmod::BoxToHeader(h, box);
    h->toolRadius = toolRadius;
    h->tipWidth = tipWidth;
    h->depth = dz;
    h->machiningWord = static_cast<int16_t>(levels);
    h->trajectoryCount = static_cast<int16_t>(total);
    // A level that failed after others leaves walls short of their depth: not a toolpath.
    const int end = kxmod::EndLevels(out, outputPath, stopped, total, result);
    if (end != 1) return end;
    if (!kxv_vectorize(outputPath) || (zShift != 0.0 && !kxv_move(outputPath, 0.0, 0.0, zShift))) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
