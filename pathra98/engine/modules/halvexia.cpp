// 2D milling: depth passes of pockets (contour-parallel or hatched) and engraved open contours.
#include "halvexia.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "contour2d.h"
#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

// Turns a tree of contours into one toolpath file, depth pass by depth pass. The two entries, for
// a contour file and for a tree in memory, sort out closed and open contours, pack their arguments
// into a Job and meet in MachineLoaded, which derives the tool values, runs the passes and frees
// the tree. HalvexiaPasses rereads the tree in each pass, so it works on a fresh copy of every
// region, which goes to hatching, to offset rings or straight to the writer. Header totals are
// filled in after the last pass, and an output that was stopped, failed or stayed empty is deleted
// once closed.
const char kTag[] = "[Halvexia 1.03]";

// A copy of a top-level contour with its holes as the only child of `root`.
void CopyRegion(T_stContour* root, const T_stContour* c) {
  T_stContour* n = contour_new_last_child(root);
  contour_copy(n, c);
  for (const T_stContour* g = c->child; g; g = g->next) contour_copy(contour_new_last_child(n), g);
}

// Writes an offset ring set, with leads of `length` when entry or exit moves are asked. 0, or
// nonzero on a write failure.
int WriteRings(T_stKxvFile* file, T_stContour* rings, int entry, int exit, double length) {
  // Without leads the rings are written as they are. With leads a second tree is built and only
  // that one is freed here; `rings` stays with the caller in both cases.
  if (!entry && !exit) return contour_tree_write_groups(rings, file, 0);
  T_stContour led;
  contour_init(&led);
  contour_tree_output(nullptr, &led, rings, 0.0, length, entry, exit);
  const int r = contour_tree_write_groups(&led, file, 0);
  contour_free_descendants(&led);
  return r;
}

// The pocket of a stepover wider than the tool's flat: the rings one stepover apart would leave
// a core inside the innermost ring that the flat never reaches, so once a stepover finds nothing
// more the rings go on in steps of the flat radius until nothing is left. Each ring is the
// region's own offset (not an offset of an offset), written innermost first. The region tree is
// consumed. 1 when rings were written, 0 when none, -1 on a write failure, KX_ABORTED.
int WidePocket(T_stKxvFile* file, T_stContour* region, double first, double stepover, double flatRadius,
               double z, int entry, int exit, double flatWidth, double* box, int* count) {
  *count = 0;
  // Length of the fine steps. A tip with practically no flat, such as a ball, would give steps of
  // zero and the search would never advance, so half the stepover stands in.
  const double small = flatRadius > 0.001 ? flatRadius : stepover / 2.0;
  std::vector<T_stContour*> levels;
  // With first 3, stepover 5 and flat radius 3, distances 3, 8 and 13 may give rings and 18 none.
  // The search then resumes from the last success at 16, 19 and so on, until a fine step finds
  // nothing either.
  double d = first, last = first;
  bool fine = false;
  for (int guard = 0; guard < 100000; ++guard) {
    if (kx_test_break()) {
      for (T_stContour* t : levels) {
        contour_free_descendants(t);
        delete t;
      }
      contour_free_descendants(region);
      return KX_ABORTED;
    }
    T_stContour copy;
    contour_init(&copy);
    // The offset call gets a copy because `region` is needed again, unchanged, for the next
    // distance.
    CopyRegion(&copy, region->child);
    T_stContour* rings = new T_stContour;
    contour_init(rings);
    const int n = contour_offset_minus(&copy, d, rings);
    if (n > 0) {
      levels.push_back(rings);
      last = d;
      d += fine ? small : stepover;
      continue;
    }
    contour_free_descendants(rings);
    delete rings;
    // An empty result ends the search when the steps are already fine, when fine steps would be no
    // shorter, or when not even the first offset fitted. In that last case the tool does not enter
    // the region at all.
    if (fine || small >= stepover || levels.empty()) break;
    fine = true;
    d = last + small;
  }
  contour_free_descendants(region);
  int failed = 0;
  // The decrement sits in the test, so the body sees the last index down to 0 and an empty list is
  // skipped without the unsigned index wrapping. Levels were collected from the wall inwards,
  // hence the backward walk.
  for (size_t i = levels.size(); i-- > 0;) {
    T_stContour* rings = levels[i];
    // After a write failure the loop goes on without writing, so that the remaining levels are
    // still freed.
    if (!failed) {
      contour_tree_set_z(rings, z);
      contour_tree_widen_box(rings, box);
      *count += contour_tree_count(rings);
      if (WriteRings(file, rings, entry, exit, flatWidth) != 0) failed = 1;
    }
    contour_free_descendants(rings);
    delete rings;
  }
  if (failed) return -1;
  return *count > 0 ? 1 : 0;
}

struct Options {
  int pocketing, weld, ordering;
};

// Resolves the option codes once for both entries. Welding is dropped when nothing is pocketed,
// whatever `weldOption` says, while ordering applies to engraving too.
Options HalvexiaOptions(int fillingMode, int weldOption, int orderOption) {
  Options o;
  o.pocketing = fillingMode == 1 || fillingMode == 2;
  o.weld = o.pocketing && (weldOption == 1 || (weldOption == -1 && kx_get_weld_type() != 0));
  o.ordering = orderOption == 1 || (orderOption == -1 && kx_get_sort_type() == 1);
  return o;
}

// Both entries fill this by position. A field moved or inserted here must be moved in both
// initialiser lists as well: neighbouring doubles would swap without a compile error.
struct Job {
  int16_t toolIndex;
  double toolRadius, halfAngle, tipWidth, tipRadius, totalDepth;
  int passCount;
  int fillingMode;
  double hatchAngle;
  int contourParallel, entry, exit;
  double topZ;
};

// The passes over the loaded tree (kept; the caller frees it). 1, 0 or KX_ABORTED.
int HalvexiaPasses(const char* outputPath, const T_stKxvHeader& input, T_stContour* tree, const Job& job,
                   const T_stHalvexiaTool& tool, int pocketing) {
  kxv_remove(outputPath);
  T_stKxvFile* out = kxv_create(outputPath);
  if (!out) {
    kx_error(kx_error_text(11), outputPath);
    return 0;
  }
  T_stKxvHeader* h = kxv_header(out);
  // The title is all that is taken from the input header. It has to be in place before the
  // module's tag is appended to it.
  std::memcpy(h->title, input.title, sizeof h->title);
  kxmod::SetTool(h, job.toolIndex, job.toolRadius, job.halfAngle, job.tipWidth, job.tipRadius);
  kxmod::SetMachining(h, 2, 0.0, tool.stepover, 0, 0);
  kxv_append_title(out, kTag);
  if (kxv_save_header(out) != 0) {
    kxv_close(out);
    kx_error(kx_error_text(14), -1, outputPath);
    kxv_remove(outputPath);
    return 0;
  }
  // For a total depth of 6 in 3 passes from topZ 0, dz is 2, W runs 0, -2, -4 and the passes cut
  // at -2, -4 and -6. `remaining` shrinks along with W, from 6 to 2 before the last pass.
  const int count = job.passCount > 0 ? job.passCount : 1;
  const double dz = job.totalDepth / count;
  double W = job.topZ, remaining = job.totalDepth;
  double box[6];
  kxmod::BoxEmpty(box);
  int machined = 0, trajectories = 0, passes = 0;
  double deepest = 0.0;
  bool failed = false, stopped = false;
  for (int j = 0; j < count && !failed && !stopped; ++j) {
    const bool last = j == count - 1;
    // The last pass takes what is left instead of dz, so rounding in the division does not leave
    // the floor short of the total depth.
    const double passDepth = last ? remaining : dz;
    // Earlier passes stand off from the wall by the margin on top of the exact offset, which
    // leaves the finishing of the wall, and the leads, to the last pass.
    const double working = last ? tool.offset : tool.offset + tool.margin;
    const int entry = last ? job.entry : 0, exit = last ? job.exit : 0;
    const double z = W - std::fabs(passDepth);
    // All regions are cut at one depth before the next depth starts.
    for (const T_stContour* c = tree->child; c && !failed; c = c->next) {
      // The break leaves only the loop over contours; `stopped` then ends the loop over passes.
      if (kx_test_break()) {
        stopped = true;
        break;
      }
      // Setting z and offsetting change the contours, so they are done on a copy and `tree` stays
      // as loaded for the next pass.
      T_stContour one;
      contour_init(&one);
      CopyRegion(&one, c);
      double b[6];
      kxmod::BoxEmpty(b);
      int written = 0, r = 0;
      // Open contours are engraved even when pocketing is on, and closed ones too when it is off.
      if (pocketing && contour_is_closed(c)) {
        if (!job.contourParallel) {
          double hb[6];
          r = hatch_contour_tree(out, &one, working, tool.margin, job.hatchAngle, tool.stepover, 1,
                                 entry || exit ? 1 : 0, g_kxCalc.fld, z, hb, &written, 0, 0.0, 1);
          // The hatch box is merged only on result 1, when strokes were produced.
          if (r == 1) {
            const double hb6[6] = {hb[0], hb[1], hb[2], hb[3], hb[4], hb[5]};
            kxmod::BoxWiden(b, hb6);
          }
        } else if (tool.wide) {
          r = WidePocket(out, &one, working, tool.stepover, tool.flatRadius, z, entry, exit, tool.flatWidth, b,
                         &written);
        } else {
          int produced = 0;
          r = contour2d_offsets(out, &one, 0, working, tool.stepover, z, entry, exit, tool.flatWidth, b, &produced,
                                &written);
        }
      } else {
        contour_tree_set_z(&one, z);
        r = contour_tree_write_children(out, &one) > 0 ? 1 : -1;
        written = 1;
        contour_tree_widen_box(&one, b);
      }
      contour_free_descendants(&one);
      // A result of 0 is neither a stop nor a failure: the region is too narrow for the tool at
      // this offset, and the others go on.
      if (r == KX_ABORTED) stopped = true;
      else if (r < 0) failed = true;
      else if (r == 1 && written > 0) {
        ++machined;
        trajectories += written;
        kxmod::BoxWiden(box, b);
        // Keeps the largest single step down, not the sum: 2 in the example of three passes over a
        // depth of 6.
        deepest = std::max(deepest, std::fabs(passDepth));
      }
    }
    ++passes;
    W -= dz;
    remaining -= dz;
  }
  kxmod::BoxToHeader(h, box);
  h->mode = count > 1 ? 3 : 2;
  h->depth = deepest;
  h->trajectoryCount = static_cast<int16_t>(trajectories);
  h->machiningWord = static_cast<int16_t>(passes);
  if (!kxmod::SaveAndClose(out, outputPath)) failed = true;
  // The stop is tested before failure, so a cancelled run reports KX_ABORTED without an error
  // message. The file is already closed at this point, before it is deleted.
  if (stopped) {
    kxv_remove(outputPath);
    return KX_ABORTED;
  }
  if (failed || machined == 0) {
    // Shown only when every region came out empty; a write failure does not get this message.
    if (!failed) kx_error(kx_error_text(18), outputPath);
    kxv_remove(outputPath);
    return 0;
  }
  return 1;
}

}  // namespace

const char* halvexia_version() { return kTag; }

// A flat tool of radius 3 with fraction 0.4 gives a stepover of 2.4, a flat width of 6, a margin
// of 1.5 and wide 0. With fraction 0.6 the stepover is 3.6, more than the flat radius, so wide
// becomes 1 and the margin 1.2.
void halvexia_tool_values(T_stHalvexiaTool* out, int16_t toolIndex, double toolRadius, double halfAngle,
                          double tipWidth, double tipRadius, double totalDepth, double fraction, int fillingMode) {
  T_stToolProfile p;
  tool_profile_init(&p, toolIndex, toolRadius, halfAngle, tipWidth, tipRadius);
  double flat = 0.0;
  switch (p.kind) {
    case KX_TOOL_FLAT:
      flat = toolRadius;
      break;
    case KX_TOOL_BULL:
      flat = toolRadius - tipRadius;
      break;
    case KX_TOOL_FLAT_V:
    case KX_TOOL_ROUND_V:
      flat = tipWidth / 2.0;
      break;
    default:  // ball
      flat = 0.0;
  }
  // A bull tool whose tip radius exceeds its tool radius would come out negative.
  if (flat < 0.0) flat = 0.0;
  out->flatRadius = flat;
  out->offset = fillingMode == 1 ? tool_profile_radius_at(&p, std::fabs(totalDepth)) : (fillingMode == 2 ? flat : 0.0);
  double s = fraction * 2.0 * flat;
  // A tip without a flat takes its stepover from the full radius: a ball of radius 3 with fraction
  // 0.1 steps 0.6. The floor of 0.01 below keeps a zero fraction from giving a zero step.
  if (s < 0.001) s = fraction * 2.0 * toolRadius;
  if (s < 0.001) s = 0.01;
  out->stepover = s;
  out->flatWidth = flat > 0.0 ? 2.0 * flat : 2.0 * s;
  // The share of the flat kept as margin falls as the stepover grows, held between 1 and 50
  // percent: fraction 0.4 would leave 0.6 and is cut to 0.5.
  out->margin = flat * std::clamp(1.0 - std::fabs(fraction), 0.01, 0.5);
  out->wide = s > flat ? 1 : 0;
}

namespace {

// Takes over the contents of `tree` and frees them whatever the passes return, so the entries must
// not free them again after this call.
int MachineLoaded(const char* outputPath, const T_stKxvHeader& input, T_stContour* tree, const Job& job,
                  double fraction, int pocketing) {
  T_stHalvexiaTool tool;
  halvexia_tool_values(&tool, job.toolIndex, job.toolRadius, job.halfAngle, job.tipWidth, job.tipRadius,
                       job.totalDepth, fraction, job.fillingMode);
  const int r = HalvexiaPasses(outputPath, input, tree, job, tool, pocketing);
  contour_free_descendants(tree);
  return r;
}

}  // namespace

int halvexia_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                     double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                     double fraction, int fillingMode, double hatchAngle, int contourParallel, int weldOption,
                     int entry, int exit, int /*reserved*/, int orderOption, double topZ, double startX, double startY,
                     double startZ) {
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(startX, startY, startZ);
    const Options o = HalvexiaOptions(fillingMode, weldOption, orderOption);
    T_stContour tree;
    contour_init(&tree);
    T_stKxvHeader input;
    // Zeroed so that the title copied later is an empty string if the loader leaves it alone.
    std::memset(&input, 0, sizeof input);
    if (!contour_file_in_range(contourPath) ||
        kxv_load_marked_contours(contourPath, &input, &tree, o.pocketing, o.weld, o.ordering) <= 0) {
      contour_free_descendants(&tree);
      kxv_remove(outputPath);
      return 0;
    }
    const Job job = {toolIndex,   toolRadius, halfAngle,       tipWidth, tipRadius, totalDepth, passCount,
                     fillingMode, hatchAngle, contourParallel, entry,    exit,      topZ};
    return MachineLoaded(outputPath, input, &tree, job, fraction, o.pocketing);
  });
}

int halvexia_machine_tree(const char* outputPath, T_stContour* tree, int16_t toolIndex, double toolRadius,
                          double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                          double fraction, int fillingMode, double hatchAngle, int contourParallel, int weldOption,
                          int entry, int exit, int /*reserved*/, int orderOption, double topZ, double startX,
                          double startY, double startZ) {
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(startX, startY, startZ);
    const Options o = HalvexiaOptions(fillingMode, weldOption, orderOption);
    T_stContour marked;
    contour_init(&marked);
    if (contour_tree_mark_closed_open(tree, &marked, o.pocketing, o.weld, o.ordering) <= 0) {
      contour_free_descendants(&marked);
      kx_error(kx_error_text(61), outputPath);
      return 0;
    }
    T_stKxvHeader input;
    // A tree in memory brings no header; with a zeroed one the output title starts empty and
    // receives just the module's tag.
    std::memset(&input, 0, sizeof input);
    const Job job = {toolIndex,   toolRadius, halfAngle,       tipWidth, tipRadius, totalDepth, passCount,
                     fillingMode, hatchAngle, contourParallel, entry,    exit,      topZ};
    return MachineLoaded(outputPath, input, &marked, job, fraction, o.pocketing);
  });
}
