// The relief machining module: the height-field tool built at the relief's pitch, the floor for
// empty cells, then one of the kernel's relief operations (sweep, spiral, following a file) into
// a toolpath writer, and the slicing of the result in Z.
#include "relivon.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "contour2d.h"
#include "generation/driverframe.h"
#include "moduleframe.h"
#include "pathra98engine.h"
#include "pathra98modules.h"
#include "relief/object/vbitmap_kxgrid.h"
#include "sweeping.h"

namespace {

bool RelivonFileExists(const char* path) {
  struct stat st;
  return path && path[0] && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// What the operations share: the writer, the relief, the height-field tool and the lengths.
struct RelivonRun {
  T_stKxvWriter* writer;
  const T_stKxReliefGrid* relief;
  T_stReliefStamp* tool;
  const T_stRelivonParam* p;
  double sampling;  // K, millimetres
  double chord;     // the engine's chord tolerance, millimetres
};

// The boundary mode the operations take: 3 works as 1.
int RelivonBoundary(const T_stRelivonParam* p) { return p->boundaryMode == 3 ? 1 : p->boundaryMode; }

// The elements of a contour after its start element, once round (a closed contour's elements
// form a ring).
int RelivonElements(const T_stContour* c, const T_stElement** out, int most) {
  const T_stElement* e = c->head;
  if (!e) return 0;
  int n = 0;
  do {
    if (!(n == 0 && e == c->head && element_is_start(e))) {
      if (n == most) return most + 1;
      out[n++] = e;
    }
    e = e->next;
  } while (e && e != c->head);
  return n;
}

// A full circle after the contour's start: every element an arc of the first arc's sense about
// the same centre with the same radius (within 0.1).
bool RelivonIsCircle(const T_stContour* c, bool allowHole, double* cx, double* cy, double* r) {
  if (!c->head || (!allowHole && c->child)) return false;
  constexpr int kMost = 64;
  const T_stElement* elements[kMost];
  const int n = RelivonElements(c, elements, kMost);
  if (n < 1 || n > kMost) return false;
  const T_stElement* first = elements[0];
  if (!element_is_arc(first) || !first->arc) return false;
  const double x = first->arc->cx, y = first->arc->cy, radius = std::fabs(first->arc->radius);
  for (int i = 0; i < n; ++i) {
    const T_stElement* e = elements[i];
    if (e->type != first->type || !e->arc) return false;
    if (std::fabs(e->arc->cx - x) > 0.1 || std::fabs(e->arc->cy - y) > 0.1) return false;
    if (std::fabs(std::fabs(e->arc->radius) - radius) > 0.1) return false;
  }
  *cx = x;
  *cy = y;
  *r = radius;
  return true;
}

// Four lines after the start, each along X or along Y (within 0.05).
bool RelivonIsRectangle(const T_stContour* c, double* box) {
  if (!c->head || c->child) return false;
  const T_stElement* elements[4];
  if (RelivonElements(c, elements, 4) != 4) return false;
  const T_stElement* last = elements[3];
  double px = last->x, py = last->y;
  double b[4] = {px, py, px, py};
  for (int i = 0; i < 4; ++i) {
    const T_stElement* e = elements[i];
    if (e->type != KX_LINE) return false;
    if (!(std::fabs(e->x - px) < 0.05 || std::fabs(e->y - py) < 0.05)) return false;
    px = e->x;
    py = e->y;
    b[0] = std::fmin(b[0], px);
    b[1] = std::fmin(b[1], py);
    b[2] = std::fmax(b[2], px);
    b[3] = std::fmax(b[3], py);
  }
  std::memcpy(box, b, sizeof b);
  return true;
}

// A circle with exactly one circular hole about the same centre (within 0.01).
bool RelivonIsRing(const T_stContour* c, double* cx, double* cy, double* inner, double* outer) {
  if (!c->child || c->child->next) return false;
  double hx, hy, hr;
  if (!RelivonIsCircle(c, true, cx, cy, outer) || !RelivonIsCircle(c->child, false, &hx, &hy, &hr)) return false;
  if (std::fabs(hx - *cx) > 0.01 || std::fabs(hy - *cy) > 0.01) return false;
  *inner = hr;
  return true;
}

// The limits as the work needs them: the file itself (the work keeps the tool inside by `offset`,
// or lets its centre reach the border), or its closed contours offset outward by the radius.
int RelivonPrepareLimits(const RelivonRun& run, const char* limits, char* prepared, double* offset,
                         bool* preparedIsWork) {
  const double r = std::fabs(run.p->toolRadius + run.p->allowance);
  *preparedIsWork = false;
  *offset = 0.0;
  std::snprintf(prepared, KX_PATH_SIZE, "%s", limits);
  switch (RelivonBoundary(run.p)) {
    case 0: *offset = r; return 0;
    case 1: return 0;
    case 2:
      if (contour_file_offset(prepared, limits, r) <= 0) return 202;
      *preparedIsWork = true;
      return 0;
    default: return -2;
  }
}

// Lines (or offset rings) of a 2D module written into a work file and followed on the relief.
template <class Module>
int RelivonFollowWork(const RelivonRun& run, Module module) {
  char work[KX_PATH_SIZE];
  if (!kx_temp_file_name(work, "RLV")) return 110;
  const int made = module(work);
  int r;
  if (made == KX_ABORTED) r = -1;
  else if (made != 1) r = 108;
  else r = relief_project_file(run.writer, run.relief, run.tool, work, 1, run.sampling);
  kxv_remove(work);
  return r;
}

int RelivonSweepInLimits(const RelivonRun& run, const char* limits) {
  char prepared[KX_PATH_SIZE];
  double offset;
  bool own;
  int r = RelivonPrepareLimits(run, limits, prepared, &offset, &own);
  if (r != 0) return r;
  const T_stRelivonParam* p = run.p;
  r = RelivonFollowWork(run, [&](const char* work) {
    return bal_sweep_file(work, prepared, 1, offset, 0.0, offset, 0.0, 0.0, p->sweepCount > 1 ? p->sweepCount : 1,
                          0.0, p->stepover, p->sweepAngle, 0, 0, p->linkOnRelief ? 0 : 1, 0.0, 0.0, 0.0, 10.0,
                          p->angleIncrement);
  });
  if (own) kxv_remove(prepared);
  return r;
}

int RelivonPocketInLimits(const RelivonRun& run, const char* limits) {
  char prepared[KX_PATH_SIZE];
  double offset;
  bool own;
  int r = RelivonPrepareLimits(run, limits, prepared, &offset, &own);
  if (r != 0) return r;
  const T_stRelivonParam* p = run.p;
  r = RelivonFollowWork(run, [&](const char* work) {
    return contour2d_machine(work, prepared, 1, offset, 0.0, offset, 0.0, 0.0, 1, 0.0, p->stepover, 0, -1.0, -1.0,
                             0.0, 0.0, 0.0, 10.0);
  });
  if (own) kxv_remove(prepared);
  return r;
}

int RelivonSpiralInLimits(const RelivonRun& run, const char* limits) {
  char single[KX_PATH_SIZE];
  if (!kx_temp_file_name(single, "RLS")) return 110;
  T_stContour closed;
  contour_init(&closed);
  int count = 0;
  if (kxv_load_closed_open(limits, nullptr, &closed, &count, 2, nullptr, nullptr) <= 0) {
    contour_free_descendants(&closed);
    kxv_remove(single);
    return 201;
  }
  const T_stRelivonParam* p = run.p;
  const double margin = p->toolRadius + p->allowance;
  const int mode = RelivonBoundary(p);
  int r = 0;
  for (T_stContour *c = closed.child, *next = nullptr; c && r == 0; c = next) {
    next = c->next;
    double cx, cy, radius, inner, box[4];
    if (RelivonIsCircle(c, false, &cx, &cy, &radius)) {
      r = relief_circle_spiral(run.writer, run.relief, run.tool, 0, p->stepover, run.sampling, run.chord, cx, cy, 0.0,
                               radius, 0.0, margin, mode, p->fromInside, p->millingDirection, 1);
    } else if (RelivonIsRectangle(c, box)) {
      r = relief_rect_spiral(run.writer, run.relief, run.tool, 0, p->stepover, run.sampling, box, margin, mode,
                             p->fromInside, p->millingDirection, -1);
    } else if (RelivonIsRing(c, &cx, &cy, &inner, &radius)) {
      r = relief_circle_spiral(run.writer, run.relief, run.tool, 0, p->stepover, run.sampling, run.chord, cx, cy,
                               inner, radius, 0.0, margin, mode, p->fromInside, p->millingDirection, 1);
    } else {
      // Any other shape with its holes: offset rings within it, followed on the relief. It moves
      // into a tree of its own, written alone, and goes with that tree.
      T_stContour alone;
      contour_init(&alone);
      contour_set_only_child(c, &alone);
      kxv_remove(single);
      const bool saved = kxv_save_contour_tree(single, &alone, 1, 1, 0) > 0;
      contour_free_descendants(&alone);
      r = saved ? RelivonPocketInLimits(run, single) : 110;
    }
    if (r == 0 && kx_test_break()) r = -1;
  }
  contour_free_descendants(&closed);
  kxv_remove(single);
  return r;
}

// A file to follow (limits or a toolpath to map) read through once before any work: 201 when a
// record cannot be read, 204 when a coordinate is not a number or lies further from the relief
// than the relief's own size (a damaged file would otherwise make a sweep or a line of millions
// of points), 0 otherwise.
// The codes of a file to follow that is refused before any work: a point beyond the relief's reach,
// a file without a record.
constexpr int kRelivonOutside = 204, kRelivonNoLimits = 205;

int RelivonCheckFile(const char* path, const T_stKxReliefGrid* relief) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 200;
  double x0, y0, z0, x1, y1, z1;
  relief->size(relief->context, &x0, &y0, &z0, &x1, &y1, &z1);
  const double reach = std::fmax(std::fmax(std::fabs(x1 - x0), std::fabs(y1 - y0)), 1.0);
  const double lo[2] = {std::fmin(x0, x1) - reach, std::fmin(y0, y1) - reach};
  const double hi[2] = {std::fmax(x0, x1) + reach, std::fmax(y0, y1) + reach};
  T_stKxvRecord r;
  int got, code = 0, records = 0;
  while (code == 0 && (got = kxv_read_record(f, &r)) == 1) {
    ++records;
    const int used = r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW ? 5 : 2;
    for (int i = 0; i < used && code == 0; ++i) {
      if (i == 2) continue;  // x, y, (z), centre x, centre y
      const int axis = i == 1 || i == 4 ? 1 : 0;
      const double v = r.v[i];
      if (!std::isfinite(v) || v < lo[axis] || v > hi[axis]) code = kRelivonOutside;
    }
    if (!std::isfinite(r.v[2]) || std::fabs(r.v[2]) > 1e6) code = kRelivonOutside;
  }
  if (code == 0 && got != 0) code = 201;
  if (code == 0 && records == 0) code = kRelivonNoLimits;
  kxv_close(f);
  return code;
}

// What a refused file of limits or lines means to the user, in words; null for the other codes.
const char* RelivonFileWords(int code) {
  switch (code) {
    case kRelivonOutside:
      return "The curves given as limits lie outside the relief: select closed curves over the relief, or "
             "nothing to machine the whole relief.";
    case kRelivonNoLimits:
      return "The limits hold no curve: select closed curves over the relief, or nothing to machine the "
             "whole relief.";
    default: return nullptr;
  }
}

}  // namespace

const char* relivon_version() { return pcrdriver::kToolpathTitle; }

void relivon_param_init(T_stRelivonParam* p) {
  std::memset(p, 0, sizeof *p);
  p->toolRadius = 6.0;
  p->halfAngle = 15.0;
  p->tipWidth = 0.1;
  p->passDepth = 1.0;
  p->start[2] = 1.0;
  p->lift = 1.0;
  p->floorMode = 3;
  p->boundaryMode = 1;
  p->stepover = 1.0;
  p->fromInside = 1;
  p->millingDirection = 1;
  p->slicing[0] = 1;
  p->sweepCount = 1;
  p->angleIncrement = 60.0;
  p->linkOnRelief = 1;
}

int relivon_machine(const char* outputPath, const char* limitsPath, CVbitmap* relief, T_stRelivonParam* p) {
  if (!relief) return 0;
  ReliefKxGrid grid(*relief);
  return relivon_machine_grid(outputPath, limitsPath, grid.Get(), p);
}

int relivon_machine_grid(const char* outputPath, const char* limitsPath, const T_stKxReliefGrid* relief,
                         T_stRelivonParam* p) {
  if (!relief || !p || !outputPath) return 0;
  return kxmod::Guarded(outputPath, [&]() -> int {
    const bool haveLimits = RelivonFileExists(limitsPath);
    // The secondary file: the limits file with another extension, or a path of its own.
    char secondary[KX_PATH_SIZE] = {0};
    if (p->strategy >= 2 && p->secondary[0]) {
      char sibling[KX_PATH_SIZE];
      if (p->secondaryIsExtension) {
        if (haveLimits && kx_change_extension(sibling, limitsPath, p->secondary) && RelivonFileExists(sibling))
          std::snprintf(secondary, sizeof secondary, "%s", sibling);
      } else {
        std::snprintf(secondary, sizeof secondary, "%.511s", p->secondary);
      }
    }
    int strategy = p->strategy;
    if (strategy < 0 || strategy > 3 || (strategy >= 2 && !secondary[0])) strategy = 0;

    kx_begin_run();
    kxmod::StartPoint(p->start[0], p->start[1], p->start[2]);
    const bool compensation = !(g_kxCalc.op0 & 0x80) && strategy != 3;

    const int nx = relief->columns(relief->context), ny = relief->rows(relief->context);
    double x0, y0, z0, x1, y1, z1;
    relief->size(relief->context, &x0, &y0, &z0, &x1, &y1, &z1);
    const double dx = nx > 1 ? std::fabs(x1 - x0) / (nx - 1) : 0.0, dy = ny > 1 ? std::fabs(y1 - y0) / (ny - 1) : 0.0;
    double lowest = 1e20, highest = -1e20;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const float* c = relief->data(relief->context, i, j);
        if (!c || *c >= 1e29f) continue;
        lowest = std::fmin(lowest, *c);
        highest = std::fmax(highest, *c);
      }
    bool hasFloor = true;
    double floor = 0.0;
    switch (p->floorMode) {
      case 1: floor = lowest; break;
      case 2: floor = highest; break;
      case 3: floor = 0.0; break;
      case 4: floor = p->floorValue; break;
      default: hasFloor = false;
    }
    // A relief without a defined cell has no height range; its floor is all there is.
    if (lowest > highest) lowest = highest = floor;

    double r = p->toolRadius + p->allowance;
    if (hasFloor) {
      double H = std::fabs(highest - lowest);
      H = std::fmax(H, std::fmax(std::fabs(highest - floor), std::fabs(lowest - floor)));
      T_stToolProfile profile;
      tool_profile_init(&profile, 0, r, p->halfAngle, p->tipWidth, p->tipRadius + p->allowance);
      r = std::fmin(r, tool_profile_radius_at(&profile, H) + p->allowance);
    }
    T_stReliefStamp* tool = relief_stamp_new(r, p->tipWidth / 2.0, p->halfAngle * M_PI / 180.0,
                                             p->tipRadius + p->allowance, -p->allowance, dx, dy);
    if (!tool) {
      kx_error("Not enaugh memory for build the tool");
      return 0;
    }
    relief_stamp_attach(tool, relief);
    relief_stamp_set_mode(tool, compensation ? 1 : 0);
    relief_stamp_set_default(tool, hasFloor ? 1 : 0, floor);
    relief_cache_reset();

    T_stKxvWriter* w = kxv_writer_create(outputPath, pcrdriver::kToolpathTitle, p->toolIndex & 0xFFFF, p->toolRadius,
                                         p->halfAngle, p->tipWidth, p->tipRadius, p->stepover, p->allowance,
                                         p->retractCeiling + p->lift, p->retractCeiling, p->lift);
    if (!w) {
      kx_error(" Can't Creat [%s]", outputPath);
      relief_stamp_free(tool);
      return 0;
    }
    // Hundreds of thousands of points: the live view is not drawn point by point.
    kxv_writer_set_drawing(w, 0);
    double K = std::fabs(p->stepover);
    if (dx > 0.0) K = std::fmin(K, dx);
    if (dy > 0.0) K = std::fmin(K, dy);
    if (g_kxCalc.pps > 0.0) K = std::fmin(K, g_kxCalc.pps);
    relief_stamp_set_unit(tool, 1.0);

    RelivonRun run{w, relief, tool, p, K, g_kxCalc.fld};
    int code = 0;
    char text[3 * KX_PATH_SIZE];
    const char* followed = strategy >= 2 ? secondary : (haveLimits ? limitsPath : nullptr);
    const int checked = followed ? RelivonCheckFile(followed, relief) : 0;
    if (checked != 0) {
      code = checked;
      if (const char* words = RelivonFileWords(checked))
        std::snprintf(text, sizeof text, "%s", words);
      else
        std::snprintf(text, sizeof text, " Milling on [%s] for [%s] error [%d] ", outputPath, followed, code);
    } else if (strategy == 3) {
      code = relief_project_file(w, relief, tool, secondary, 0, K);
      std::snprintf(text, sizeof text, " Mapping on [%s] for [%s] error [%d] ", outputPath, secondary, code);
    } else if (strategy == 2) {
      code = relief_project_file(w, relief, tool, secondary, 1, K);
      std::snprintf(text, sizeof text, " Milling on [%s] for [%s] error [%d] ", outputPath, secondary, code);
    } else if (haveLimits) {
      code = strategy == 0 ? RelivonSweepInLimits(run, limitsPath) : RelivonSpiralInLimits(run, limitsPath);
      std::snprintf(text, sizeof text, " Milling on [%s] With [%s] as limits [%d] ", outputPath, limitsPath, code);
    } else if (strategy == 0) {
      code = relief_sweep(w, relief, tool, p->stepover, p->sweepAngle, K, RelivonBoundary(p),
                          p->angleIncrement, p->sweepCount, p->linkOnRelief);
      std::snprintf(text, sizeof text, " Sweeping on [%s] error [%d] ", outputPath, code);
    } else {
      code = relief_spiral(w, relief, tool, p->stepover, K, g_kxCalc.fld, RelivonBoundary(p),
                           p->rectangularSpiral, p->fromInside, p->millingDirection);
      std::snprintf(text, sizeof text, " Spiraling on [%s] error [%d] ", outputPath, code);
    }
    int result = 1;
    if (code == -1 || kx_test_break()) {
      result = KX_ABORTED;  // a toolpath cut short by Escape is not offered
    } else if (code != 0) {
      kx_error("%s", text);
      result = 0;
    }
    double box[6];
    const int written = kxv_writer_close(w, box, &p->cuttingLength, &p->rapidLength);
    relief_stamp_free(tool);
    if (result == 1 && !written) result = 0;
    if (result == 1 && !(box[0] <= box[3])) {
      kx_error(kx_error_text(18), outputPath);  // nothing to do: no trajectory
      result = 0;
    }
    if (result == 1 && (p->forceSlicing || kx_pass_count(2) == 2) &&
        std::fabs(p->passDepth) < box[5] - box[2]) {
      const double top = box[5] + (p->forceSlicing ? std::fabs(p->passDepth) : 0.0);
      const int sliced = kxv_multipass_in_place(outputPath, top, box[2], std::fabs(p->passDepth),
                                                p->forceSlicing ? 1 : 0, p->slicing[0], p->slicing[1], p->slicing[2]);
      if (sliced == KX_ABORTED) result = KX_ABORTED;
      else result = sliced == 1 && kxv_vectorize(outputPath) ? 1 : 0;
    }
    if (result != 1) kxv_remove(outputPath);
    return result;
  });
}
