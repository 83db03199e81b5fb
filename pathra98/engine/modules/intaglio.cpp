// Intaglio: sunken engraving in which the shapes are carved with a shaped tool, the depth
// following the width of each shape (the kernel's V-carving), the user told when the carving
// would go deeper than the material or finds nothing to do.
#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"
#include "ui/msgbox.h"

namespace {

const char kTag[] = "[INTAGLIO 1.03]";

void Tell(unsigned id, const char* fallback) {
  char text[512];
  if (!kx_load_string(id, text, sizeof text)) {
    std::strncpy(text, fallback, sizeof text - 1);
    text[sizeof text - 1] = 0;
  }
  kx_message_box(text, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

const char* intaglio_version() { return kTag; }

int intaglio_run(const char* outputPath, T_stContour* tree, int16_t toolNumber, double toolRadius, double toolAngle,
                 double tipWidth, double tipRadius, double depth, int skipExternal, double* excess, double* carved,
                 double* third, int* trajectories) {
  *excess = *carved = *third = 0.0;
  *trajectories = 0;
  T_stKxvFile* out = kxv_create(outputPath);
  if (!out) return -1;
  T_stToolProfile profile;
  tool_profile_init(&profile, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius);
  const double full = std::fabs(depth);
  const double rd = tool_profile_radius_at(&profile, full);
  double chord, minChord, maxChord, tolerance;
  kx_chord_params(&chord, &minChord, &maxChord, &tolerance);
  T_stVcarve v;
  vcarve_init(&v, chord, minChord, maxChord, tolerance, 2.0, rd, rd - 0.0001, g_kxCalc.z3c + 10.0, g_kxCalc.z3c,
              full);
  v.profile = &profile;
  // A tool asked to go deeper than its shaped part works with its shoulder.
  if (full > profile.fullHeight) {
    v.shoulder = 1;
    v.shoulderZ = -profile.fullHeight;
  }
  v.vertexZ = std::fabs(tool_profile_height_at(&profile, 0.0));
  T_stKxvHeader* h = kxv_header(out);
  kxmod::SetTool(h, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius);
  kxmod::SetMachining(h, 3, depth, 0.0, 0, 0);
  kxv_append_title(out, intaglio_version());
  if (kxv_save_header(out) != 0) {
    kxv_close(out);
    kxv_remove(outputPath);
    return -1;
  }
  v.writer.output = out;
  contour_tree_direction_data(tree);
  double box[6], rapid = 0, above = 0, below = 0, flat = 0, area = 0;
  int count = 0;
  const int r = vcarve_tree(&v, tree, box, &rapid, &above, &below, &flat, &count, &area, skipExternal);
  // box: x min, x max, y min, y max, z min, z max.
  if (count > 0) {
    h->xmin = box[0];
    h->xmax = box[1];
    h->ymin = box[2];
    h->ymax = box[3];
    h->zmin = box[4];
    h->zmax = box[5];
  }
  h->depth = h->zmin < 0.0 && count > 0 ? std::fabs(h->zmin) : 0.0;
  h->machiningWord = 1;
  h->trajectoryCount = static_cast<int16_t>(count);
  const int saved = kxmod::SaveAndClose(out, outputPath);
  // Where a shape is wider than the tool reaches within the material, the carving runs flat at the
  // full depth: that length is the excess; the rest is carved along the flanks.
  *excess = flat;
  *carved = count > 0 ? above + below : 0.0;
  *third = rapid;
  *trajectories = count;
  if (r == KX_ABORTED) return KX_ABORTED;
  if (r != 1 || !saved) return -2;
  return 0;
}

int intaglio_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                     double toolAngle, double tipWidth, double tipRadius, double depth, int, int, int,
                     double surfaceZ, double startX, double startY, double startZ, int messages, int skipExternal,
                     double* outTotal, double* outThird) {
  if (outTotal) *outTotal = 0.0;
  if (outThird) *outThird = 0.0;
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(startX, startY, startZ);
    T_stContour tree;
    contour_init(&tree);
    T_stKxvHeader scratch;
    const int loaded = kxv_load_contours(geometryPath, &scratch, &tree);
    if (loaded != 0) {
      contour_free_descendants(&tree);
      if (loaded != -177) kx_error(kx_error_text(13), -1, geometryPath);
      return 0;
    }
    double excess, carved, third;
    int count;
    const int r = intaglio_run(outputPath, &tree, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius, depth,
                               skipExternal, &excess, &carved, &third, &count);
    contour_free_descendants(&tree);
    if (r == -1) {
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    if (r == KX_ABORTED || r != 0) {
      kxv_remove(outputPath);
      return r == KX_ABORTED ? KX_ABORTED : 0;
    }
    if (excess > 0.0 && !(messages & 1)) Tell(35028, "Intaglio's depth exceeds material thickness.");
    // A carving without a single trajectory is no toolpath.
    if (count == 0) {
      if (carved <= 0.0) Tell(35029, "Nothing to do.");
      kxv_remove(outputPath);
      return 0;
    }
    if (surfaceZ != 0.0 && !kxv_move(outputPath, 0.0, 0.0, surfaceZ)) {
      kxv_remove(outputPath);
      return 0;
    }
    if (outThird) *outThird = third;
    if (outTotal) *outTotal = excess + carved;
    return 1;
  });
}
