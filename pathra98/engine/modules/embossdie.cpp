// Embossing die: hollowing by offset levels at the profile's heights, chained into paths from the
// outermost ring inwards, and the intaglio flank remapped by the profile.
#include "embossdie.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "contour2d.h"
#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

const char kFgTag[] = "[FG 1.00]";
// Level limit when the caller gives none.
const int kFgDefaultLevels = 1000;

// The shape (with its holes) offset inwards by d, flat, into `out`: the number of rings, 0 when
// nothing is left, -1 on failure.
int FgOffsetRegion(T_stContour* out, const T_stContour* shape, double d) {
  T_stContour work;
  contour_init(&work);
  contour_copy_subtree(&work, shape);
  contour_tree_box(&work);
  const int n = contour_offset_minus(&work, d, out);
  contour_free_descendants(&work);
  return n;
}

// The unit direction of a ring's last element at its end.
void FgEndDirection(const T_stElement* e, double* dx, double* dy) {
  if (element_is_arc(e) && e->arc) {
    const double rx = e->x - e->arc->cx, ry = e->y - e->arc->cy;
    if (e->type == KX_ARC_CCW) {
      *dx = -ry;
      *dy = rx;
    } else {
      *dx = ry;
      *dy = -rx;
    }
  } else {
    const T_stKxPoint s = element_start_point(e);
    *dx = e->x - s.x;
    *dy = e->y - s.y;
  }
  const double l = std::hypot(*dx, *dy);
  if (l > 0.0) {
    *dx /= l;
    *dy /= l;
  }
}

// Moves the start of `outer` to where a short segment from the end of `inner` crosses it: 1 when
// it does. The segment is 1.1 stepovers long across the last element of `inner`, tried on both
// sides (only the side towards the outline can reach the level before, whatever the sense of
// the ring). From an inner ring outwards the segment always meets the ring around it, even from
// a corner, where a segment inwards would pass beside the next ring.
int FgMeetOuterRing(const T_stContour* inner, T_stContour* outer, double step) {
  const T_stElement* last = contour_last_element(inner);
  if (!last) return 0;
  double dx, dy;
  FgEndDirection(last, &dx, &dy);
  const T_stKxPoint a = {last->x, last->y, last->z};
  const double l = 1.1 * step;
  for (int side = -1; side <= 1; side += 2) {
    const T_stKxPoint b = {a.x - side * dy * l, a.y + side * dx * l, a.z};
    if (contour_restart_at_crossing(&a, &b, outer)) return 1;
  }
  return 0;
}

struct FgPath {
  T_stContour* contour;  // an open chain from its start element
  double startZ;
};

}  // namespace

const char* fg_version() { return kFgTag; }

int fg_hollow(T_stContour* paths, T_stContour* shape, int maxContours, double borderWidth, double stepover,
              FgProfileFn profile) {
  const int limit = maxContours > 0 ? maxContours : kFgDefaultLevels;
  const double step = std::fabs(stepover);
  // The rings of every level, unlinked, at their level's height.
  std::vector<std::vector<T_stContour*>> levels;
  int failed = 0;
  for (int level = 0; level < limit && step > 0.0; ++level) {
    if (kx_test_break()) break;
    T_stContour rings;
    contour_init(&rings);
    // Offsets of offsets are offsets by the sum: each level straight from the shape.
    const int n = FgOffsetRegion(&rings, shape, borderWidth + step * (level + 1));
    if (n < 0) failed = 1;
    if (n <= 0 || !rings.child) {
      contour_free_descendants(&rings);
      break;
    }
    const double z = profile(step * (level + 1));
    levels.emplace_back();
    while (T_stContour* ring = rings.child) {
      contour_unlink(ring);
      ring->parent = nullptr;
      contour_set_z(ring, z);
      levels.back().push_back(ring);
    }
  }
  contour_free_descendants(shape);
  // Chains from the innermost ring outwards: each ring's end reaches the ring around it, whose
  // start moves there; a chain ends where no ring of the level before is reached.
  std::vector<std::vector<T_stContour*>> chains;
  for (int k = static_cast<int>(levels.size()) - 1; k >= 0; --k)
    for (T_stContour*& c : levels[k]) {
      if (!c) continue;
      std::vector<T_stContour*> chain = {c};
      c = nullptr;
      for (int j = k - 1; j >= 0; --j) {
        T_stContour** next = nullptr;
        for (T_stContour*& o : levels[j])
          if (o && FgMeetOuterRing(chain.back(), o, step)) {
            next = &o;
            break;
          }
        if (!next) break;
        chain.push_back(*next);
        *next = nullptr;
      }
      chains.push_back(std::move(chain));
    }
  // Each chain one path from its outermost ring inwards, joined by straight links; paths that
  // start higher first.
  std::vector<FgPath> made;
  for (std::vector<T_stContour*>& chain : chains) {
    T_stContour* path = chain.back();
    contour_insert_start(path);
    for (int i = static_cast<int>(chain.size()) - 2; i >= 0; --i) {
      contour_insert_start(chain[i]);
      contour_append_ring(path, chain[i]);
      contour_delete(chain[i]);
    }
    made.push_back({path, path->head ? path->head->z : 0.0});
  }
  std::stable_sort(made.begin(), made.end(), [](const FgPath& a, const FgPath& b) { return a.startZ > b.startZ; });
  for (FgPath& p : made) {
    if (failed) {
      contour_delete(p.contour);
      continue;
    }
    contour_update_box(p.contour);
    contour_add_last_child(paths, p.contour);
  }
  return failed ? -1 : static_cast<int>(levels.size());
}

namespace {

// Writes the paths; with the depth limit on every point lies between 0 and -|depth| (a ring of
// a hollowing lies on one height, so a part above 0 is a whole ring, left out). The number of
// paths written, -1 on a write failure. The paths are freed.
int FgWritePaths(T_stKxvFile* file, T_stContour* paths, double depth, int passCount, double* box) {
  int written = 0, failed = 0;
  const double floor = -std::fabs(depth);
  for (T_stContour* c = paths->child; c && !failed; c = c->next) {
    if (passCount > 1) {
      const T_stElement* h = c->head;
      bool above = false;
      T_stElement* e = c->head;
      do {
        if (e->z > 0.0) above = true;
        if (e->z < floor) {
          e->z = floor;
          if (e->arc) e->arc->cz = floor;
        }
        e = e->next;
      } while (e && e != h);
      if (above) continue;
    }
    if (contour_write(file, c) != 0) {
      failed = 1;
      break;
    }
    contour_update_box(c);
    const double b[6] = {c->xmin, c->ymin, floor, c->xmax, c->ymax, 0.0};
    kxmod::BoxWiden(box, b, false);
    ++written;
  }
  if (!failed && kx_live_drawing()) kx_draw_tree(paths);
  contour_free_descendants(paths);
  return failed ? -1 : written;
}

// The intaglio flank of one shape (consumed): V-carved with a 45-degree cutter reaching
// border + length, the paths cut at -border (what lies below is kept; pieces closer than
// border / 3 rejoined), each point's height then profile(|z| - border). Written to `file`; the
// number of trajectories written, -1 on failure, KX_ABORTED on Escape.
int FgIntaglio(T_stKxvFile* file, T_stContour* shape, double border, double length, FgProfileFn profile,
               double* box) {
  char path[KX_PATH_SIZE];
  if (!kx_temp_file_name(path, "INT")) {
    contour_free_descendants(shape);
    return 0;
  }
  const double reach = border + length;
  double excess, carved, third;
  int count = 0;
  const int r = intaglio_run(path, shape, 0, reach, 45.0, 0.0, 0.0, reach, 0, &excess, &carved, &third, &count);
  contour_free_descendants(shape);
  if (r == KX_ABORTED) {
    kxv_remove(path);
    return KX_ABORTED;
  }
  if (r != 0 || count == 0) {
    kxv_remove(path);
    return 0;
  }
  T_stKxvFile* in = kxv_open_readonly(path);
  if (!in) {
    kxv_remove(path);
    return -1;
  }
  // Points of the carving as polylines (arcs as chords); a point above -border ends a piece.
  const double level = -border;
  const double join = border / 3.0;
  int written = 0, failed = 0;
  bool inPiece = false;
  T_stKxPoint prev = {0, 0, 0}, lastWritten = {0, 0, 0};
  bool havePrev = false, haveWritten = false;
  auto putPoint = [&](int type, const T_stKxPoint& p) {
    T_stKxvRecord rec = {};
    rec.type = static_cast<unsigned char>(type);
    rec.v[0] = p.x;
    rec.v[1] = p.y;
    rec.v[2] = profile(std::fabs(p.z) - border);
    if (kxv_write_record(file, &rec) != 0) failed = 1;
    const double b[6] = {p.x, p.y, rec.v[2], p.x, p.y, rec.v[2]};
    kxmod::BoxWiden(box, b, false);
    lastWritten = p;
    haveWritten = true;
  };
  // Starts or continues a piece at a point below the level.
  auto keep = [&](const T_stKxPoint& p) {
    if (!inPiece) {
      const bool rejoin = haveWritten && border > 0.0 && std::hypot(p.x - lastWritten.x, p.y - lastWritten.y) < join;
      if (!rejoin) ++written;
      putPoint(rejoin ? KXV_LINE : KXV_START, p);
      inPiece = true;
    } else {
      putPoint(KXV_LINE, p);
    }
  };
  auto segment = [&](const T_stKxPoint& a, const T_stKxPoint& b) {
    const bool aIn = a.z <= level, bIn = b.z <= level;
    if (aIn && !inPiece) keep(a);
    if (aIn != bIn) {
      const double t = (level - a.z) / (b.z - a.z);
      const T_stKxPoint x = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level};
      keep(x);
      if (!bIn) inPiece = false;
    }
    if (bIn) keep(b);
  };
  T_stKxvRecord rec;
  int got;
  while (!failed && (got = kxv_read_record(in, &rec)) == 1) {
    const T_stKxPoint p = {rec.v[0], rec.v[1], rec.v[2]};
    if (rec.type == KXV_START || rec.type == KXV_OPEN_START) {
      inPiece = false;
      havePrev = true;
      prev = p;
      if (p.z <= level) keep(p);
      continue;
    }
    if (!havePrev || rec.type > KXV_ARC_CCW) continue;
    if (rec.type == KXV_LINE) {
      segment(prev, p);
    } else {
      const double cx = rec.v[3], cy = rec.v[4];
      const double a0 = std::atan2(prev.y - cy, prev.x - cx), r0 = std::hypot(prev.x - cx, prev.y - cy);
      double sweep = std::atan2(p.y - cy, p.x - cx) - a0;
      if (rec.type == KXV_ARC_CCW && sweep <= 0.0) sweep += 2.0 * M_PI;
      if (rec.type == KXV_ARC_CW && sweep >= 0.0) sweep -= 2.0 * M_PI;
      const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 36.0))));
      T_stKxPoint q = prev;
      for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces;
        const T_stKxPoint n = i == pieces ? p
                                          : T_stKxPoint{cx + r0 * std::cos(a0 + t * sweep),
                                                        cy + r0 * std::sin(a0 + t * sweep),
                                                        prev.z + t * (p.z - prev.z)};
        segment(q, n);
        q = n;
      }
    }
    prev = p;
  }
  kxv_close(in);
  kxv_remove(path);
  return failed ? -1 : written;
}

}  // namespace

int fg_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
               double toolAngle, double tipWidth, double tipRadius, double depth, int passCount, double borderWidth,
               double stepover, int maxContours, double totalLength, double surfaceZ, int hollow, int intaglio,
               FgProfileFn profile) {
  // Coordinates that are not numbers or lie beyond the kernel's range break its offsets.
  if (!profile || !contour_file_in_range(geometryPath)) return 0;
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(0.0, 0.0, surfaceZ + 10.0);
    T_stContour tree, open;
    contour_init(&tree);
    contour_init(&open);
    int closedCount = 0, openCount = 0;
    const int loaded = kxv_load_closed_open(geometryPath, nullptr, &tree, &closedCount, 2, &open, &openCount);
    contour_free_descendants(&open);
    if (loaded <= 0) {
      contour_free_descendants(&tree);
      kx_error(kx_error_text(13), loaded, geometryPath);
      return 0;
    }
    T_stKxvFile* out = kxv_create(outputPath);
    if (!out) {
      contour_free_descendants(&tree);
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    contour_tree_box(&tree);
    kxmod::SetTool(h, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius);
    kxmod::SetMachining(h, 3, std::fabs(depth), stepover, 0, maxContours);
    h->radialAllowance = borderWidth;
    kxv_append_title(out, kFgTag);
    double box[6];
    kxmod::BoxEmpty(box);
    int written = 0, result = 1;
    bool stopped = false;
    if (kxv_save_header(out) != 0) result = 0;
    // Shape by shape: each outer contour with its holes.
    while (result == 1 && tree.child) {
      if (kx_test_break()) {
        stopped = true;
        break;
      }
      T_stContour shape;
      contour_init(&shape);
      contour_set_only_child(tree.child, &shape);
      if (hollow == 1) {
        T_stContour paths;
        contour_init(&paths);
        T_stContour copy;
        contour_init(&copy);
        contour_copy_subtree(&copy, shape.child);
        const int levels = fg_hollow(&paths, copy.child, maxContours, borderWidth, stepover, profile);
        contour_free_descendants(&copy);
        if (kx_test_break()) stopped = true;
        const int n = levels < 0 ? -1 : FgWritePaths(out, &paths, depth, passCount, box);
        contour_free_descendants(&paths);
        if (n < 0) result = 0;
        else written += n;
      }
      if (result == 1 && !stopped && intaglio == 1) {
        T_stContour copy;
        contour_init(&copy);
        contour_copy_subtree(&copy, shape.child);
        const int n = FgIntaglio(out, &copy, borderWidth, totalLength, profile, box);
        contour_free_descendants(&copy);
        if (n == KX_ABORTED) stopped = true;
        else if (n < 0) result = 0;
        else written += n;
      }
      contour_free_descendants(&shape);
      if (stopped) break;
    }
    contour_free_descendants(&tree);
    if (written > 0) {
      h->xmin = box[0];
      h->ymin = box[1];
      h->xmax = box[3];
      h->ymax = box[4];
    }
    h->zmin = -std::fabs(depth);
    h->zmax = 0.0;
    h->trajectoryCount = static_cast<int16_t>(std::min(written, 32767));
    if (!kxmod::SaveAndClose(out, outputPath)) result = 0;
    if (stopped) {
      kxv_remove(outputPath);
      return KX_ABORTED;
    }
    // A die without a single path is no toolpath.
    if (result == 1 && written == 0) {
      kx_error(kx_error_text(18), outputPath);
      result = 0;
    }
    if (result != 1 || (surfaceZ != 0.0 && !kxv_move(outputPath, 0.0, 0.0, surfaceZ))) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}

int fg_prepare_closed(const char* outputPath, const char* geometryPath) {
  if (!contour_file_in_range(geometryPath)) return 0;
  kx_begin_run();
  kx_set_start_point(0.0, 0.0, 0.0);
  T_stContour closed, open;
  contour_init(&closed);
  contour_init(&open);
  int closedCount = 0, openCount = 0;
  const int loaded = kxv_load_closed_open(geometryPath, nullptr, &closed, &closedCount, 3, &open, &openCount);
  contour_free_descendants(&open);
  int result = 0;
  if (loaded > 0 && closed.child) {
    contour_flatten(&closed);
    contour_tree_box(&closed);
    result = kxv_save_contour_tree(outputPath, &closed, 1, 0, 0) > 0 ? 1 : 0;
  }
  contour_free_descendants(&closed);
  return result;
}
