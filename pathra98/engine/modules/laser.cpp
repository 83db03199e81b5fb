// Laser: closed contours traced or hatched (by the kernel's hatching of contour trees), open ones
// traced, group by group into one file opened for appending.
#include "laser.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

// Writes beam paths for closed and open contours into one output file, which may be opened several
// times in a run and so gathers extents and counts in its header. laser_compute_file loads the
// contours and installs the tangential writer, and laser_compute then either hatches the closed
// contours group by group or traces them together with the open ones. After hatching, the open
// contours are appended in a second opening of the file. The contour trees are consumed on the
// way: groups are moved out of them, and what is left is freed before laser_compute returns.
const char kTag[] = "[laser 1.03]";

// Boxes of six hold the three minima first, then the three maxima. A box started at 1e300 and
// -1e300 takes on the first box merged into it.
void WidenBy(double* box, const double* b) {
  for (int i = 0; i < 3; ++i) {
    box[i] = std::fmin(box[i], b[i]);
    box[i + 3] = std::fmax(box[i + 3], b[i + 3]);
  }
}

// The header box (x min, y min, z min, x max, y max, z max order) widened.
void WidenHeader(T_stKxvHeader* h, const double* b) {
  // Merged, not assigned: the file may already hold trajectories from an earlier opening, and
  // their extent has to survive.
  h->xmin = std::fmin(h->xmin, b[0]);
  h->ymin = std::fmin(h->ymin, b[1]);
  h->zmin = std::fmin(h->zmin, b[2]);
  h->xmax = std::fmax(h->xmax, b[3]);
  h->ymax = std::fmax(h->ymax, b[4]);
  h->zmax = std::fmax(h->zmax, b[5]);
}

// A flat tree of closed rings made nested again (regions and their islands), boxes and order
// as the loader leaves them.
void Renest(T_stContour* tree) {
  contour_tree_update_boxes(tree);
  contour_tree_areas(tree);
  contour_tree_nest(tree, 1);
  contour_tree_update_boxes(tree);
  contour_tree_box(tree);
  contour_tree_sort(tree, 2, 0.0, nullptr);
}

// Closed rings with a tangential entry and exit (the tangential linking module), open contours
// as they are. The number written, -1 on a write failure.
int WriteTangential(T_stKxvFile* file, T_stContour* tree, const T_stKxApproach& a) {
  // The approach record and the linking module name the same values differently, so the fields are
  // matched by hand: secondLength becomes the radius, side becomes remaining, and radius becomes
  // drillRadius.
  RacParams p;
  std::memset(&p, 0, sizeof p);
  p.length = a.firstLength;
  p.radius = a.secondLength;
  p.remaining = a.side;
  p.drillRadius = a.radius;
  p.flags = a.options;
  p.totalControl = a.count;
  p.findStep = a.step;
  p.eliminationFilter = a.tolerance;
  int n = 0;
  for (T_stContour* c = tree->child; c; c = c->next) {
    if (kx_live_drawing()) kx_draw_contour(c);
    // A closed ring is linked with the whole sibling list and its running index at hand; an open
    // contour is written without leads.
    const int r = contour_is_closed(c) ? rac_link_contour(c, tree->child, &p, file, nullptr, n)
                                       : contour_write(file, c);
    if (r < 0) return -1;
    ++n;
  }
  // A flush that fails turns the count into -1, so that buffered data lost at the end is reported
  // like any other write failure.
  return kxv_flush(file) == 0 ? n : -1;
}

// The kernel's contour writer with approach moves, for the outline the hatching traces after
// its strokes (shaving with tangential entry).
int ServiceWrite(void*, T_stContour* tree, const T_stKxApproach* a, T_stKxvFile* output, T_stContour*, int) {
  return output ? WriteTangential(output, tree, *a) : 0;
}

// Installs the tangential writer for the time of one computation.
struct TangentialService {
  // Tied to scope so that every way out of the computation uninstalls the writer. The destructor
  // clears the services and does not restore earlier ones, so a nested instance would leave the
  // outer one without its writer.
  TangentialService() {
    T_stKxModuleServices s;
    std::memset(&s, 0, sizeof s);
    s.writeWithApproach = ServiceWrite;
    kx_set_module_services(&s);
  }
  ~TangentialService() { kx_set_module_services(nullptr); }
};

// The beam is described to the file as a tool of width w, thus of radius w / 2.
T_stKxvFile* OpenOutput(const char* path, int toolNumber, double w) {
  return kxv_open_for_output(path, toolNumber, w / 2.0, 0.0, w, 0.0, 2);
}

// ---- grouping

double BoxArea(const T_stContour* c) { return (c->xmax - c->xmin) * (c->ymax - c->ymin); }

// Boxes of four are ordered x min, y min, x max, y max, unlike the boxes of six. Boxes that merely
// touch count as meeting.
bool BoxesMeet(const double* b, const T_stContour* c) {
  return !(c->xmin > b[2] || c->xmax < b[0] || c->ymin > b[3] || c->ymax < b[1]);
}

bool BoxInside(const double* b, const T_stContour* c) {
  return c->xmin >= b[0] && c->xmax <= b[2] && c->ymin >= b[1] && c->ymax <= b[3];
}

// `group` is -1 while the contour is free. `contour` turns null once TakeGroup has moved it out,
// which marks the entry as used up.
struct Inclusion {
  T_stContour* contour;
  int group;
  bool leader;
  double cx, cy;  // centre of a leader's grown box
};

// Groups by inclusion: the free contour with the largest box leads a group of every free contour
// whose box lies inside its box grown by (dx, dy).
std::vector<Inclusion> laser_group_by_area(T_stContour* tree, double dx, double dy) {
  std::vector<Inclusion> list;
  for (T_stContour* c = tree->child; c; c = c->next) list.push_back({c, -1, false, 0.0, 0.0});
  // Each round assigns at least the leader itself, whatever dx and dy are, so the loop ends when
  // no free contour is left. Of equally large boxes the first in the list leads.
  for (int group = 0;; ++group) {
    Inclusion* best = nullptr;  // laser_largest_free_contour
    for (Inclusion& m : list)
      if (m.group < 0 && (!best || BoxArea(m.contour) > BoxArea(best->contour))) best = &m;
    if (!best) break;
    const T_stContour* c = best->contour;
    // Members are tested against the leader's grown box alone. They do not extend it, unlike the
    // members gathered by LASER_GROUP_BY_AREA.
    const double b[4] = {c->xmin - dx, c->ymin - dy, c->xmax + dx, c->ymax + dy};
    best->group = group;
    best->leader = true;
    best->cx = (b[0] + b[2]) / 2.0;
    best->cy = (b[1] + b[3]) / 2.0;
    for (Inclusion& m : list)  // laser_free_contour_in_box
      if (m.group < 0 && BoxInside(b, m.contour)) m.group = group;
  }
  return list;
}

// Moves the next group of the closed tree into `group`.
void TakeGroup(T_stContour* tree, T_stContour* group, int grouping, double dx, double dy,
               std::vector<Inclusion>& inclusion, double* reference) {
  switch (grouping) {
    case LASER_GROUP_BY_POCKET:
      // One top-level contour with its islands makes a group.
      contour_set_only_child(tree->child, group);
      break;
    case LASER_GROUP_BY_AREA: {
      T_stContour* first = tree->child;
      // The group spreads through its members. With dx 1 and x ranges 0 to 10, 10.5 to 20 and 20.5
      // to 30 at the same height, the first box reaches to 11 and takes the second, which extends
      // it to 21 and so brings in the third.
      double b[4] = {first->xmin - dx, first->ymin - dy, first->xmax + dx, first->ymax + dy};
      contour_unlink(first);
      contour_add_last_child(group, first);
      for (bool grew = true; grew;) {  // laser_overlapping_contour
        grew = false;
        for (T_stContour* c = tree->child; c; c = c->next) {
          if (!BoxesMeet(b, c)) continue;
          contour_unlink(c);
          contour_add_last_child(group, c);
          b[0] = std::fmin(b[0], c->xmin - dx);
          b[1] = std::fmin(b[1], c->ymin - dy);
          b[2] = std::fmax(b[2], c->xmax + dx);
          b[3] = std::fmax(b[3], c->ymax + dy);
          grew = true;
          // The search starts over after each addition: the contour has left the list being
          // walked, and the larger box may now meet contours that were passed over before.
          break;
        }
      }
      break;
    }
    case LASER_GROUP_BY_INCLUSION: {
      const Inclusion* leader = nullptr;  // laser_nearest_group
      double best = 0.0;
      // Picks the leader whose centre is nearest to the reference point. That point then moves to
      // the chosen centre, so the groups follow one another from neighbour to neighbour, beginning
      // with the one nearest to the origin.
      for (const Inclusion& m : inclusion) {
        if (!m.leader || !m.contour) continue;
        const double d = std::hypot(m.cx - reference[0], m.cy - reference[1]);
        if (!leader || d < best) leader = &m, best = d;
      }
      // Handing over whatever is left also guarantees that the caller's loop, which runs until the
      // tree is empty, comes to an end.
      if (!leader) {  // every member went with its leader: nothing can be left
        contour_take_over(tree, group);
        break;
      }
      const int number = leader->group;
      reference[0] = leader->cx;
      reference[1] = leader->cy;
      for (Inclusion& m : inclusion) {  // laser_group_member
        if (m.group != number || !m.contour) continue;
        contour_unlink(m.contour);
        contour_add_last_child(group, m.contour);
        // The caller frees the group after hatching it, so the pointer must not be looked at again
        // by a later call.
        m.contour = nullptr;
      }
      break;
    }
    default:
      contour_take_over(tree, group);
      break;
  }
  contour_tree_box(group);
}

}  // namespace

const char* laser_version() { return kTag; }

// Replaces the contents of `tree` by its offset and returns the ring count. Below 0.001 nothing
// moves and the present count is returned. The sign of the ratio is ignored, the direction comes
// from `beamPosition`: width 0.2 with ratio 0.5 shifts by 0.1.
int laser_offset_contours(T_stContour* tree, double w, double positionGapRatio, int beamPosition) {
  const double d = std::fabs(positionGapRatio * w);
  if (d < 0.001) return contour_tree_count(tree);
  T_stContour result;
  contour_init(&result);
  const int n = beamPosition == LASER_ENLARGE ? contour_offset_plus(tree, d, &result)
                                              : contour_offset_minus(tree, d, &result);
  // The old contours go even if the offset yields nothing, so a result of 0 or less leaves the
  // tree empty.
  contour_free_descendants(tree);
  if (n <= 0) {
    contour_free_descendants(&result);
    return n;
  }
  Renest(&result);
  contour_take_over(&result, tree);
  return n;
}

int laser_write_contours(const char* outputPath, T_stContour* tree, int toolNumber, double w, int tangential,
                         double depth, int, double z) {
  T_stKxvFile* f = OpenOutput(outputPath, toolNumber, w);
  if (!f) {
    kx_error(kx_error_text(11), outputPath);
    return -1;
  }
  // The whole tree is put on one level, `depth` below z whatever its sign.
  const double level = z - std::fabs(depth);
  contour_tree_set_z(tree, level);
  int n;
  if (tangential) {
    // The lead dimensions are multiples of the beam width; a width of zero would shrink them to
    // nothing, so 0.5 is used.
    const double u = w == 0.0 ? 0.5 : w;
    const T_stKxApproach a = {3.0 * u, 1.0 * u, 0.0, u, 7, 1, 0.1, 0.001};
    n = WriteTangential(f, tree, a);
  } else {
    n = contour_tree_write(f, tree, 1);
    if (n >= 0 && kx_live_drawing()) kx_draw_tree(tree);
  }
  T_stKxvHeader* h = kxv_header(f);
  if (n > 0) {
    double b[6];
    // The call takes a minimum and a maximum per axis, whereas the header box wants the minima
    // first, hence the crossed indices. Both z bounds are then replaced by the common level.
    contour_tree_extent(tree, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5]);
    const double xyz[6] = {b[0], b[1], level, b[3], b[4], level};
    WidenHeader(h, xyz);
    // Added to the count of earlier openings of the same file.
    h->trajectoryCount = static_cast<int16_t>(h->trajectoryCount + n);
    h->depth = std::fmax(h->depth, std::fabs(depth));
    h->mode = 2;
  }
  // Saving comes first in the test so that the file is closed even when the writing failed.
  if (!kxmod::SaveAndClose(f, outputPath) || n < 0) return -1;
  return n;
}

int laser_hatch_groups(const char* outputPath, T_stContour* closed, int toolNumber, double w, double hatchAngle,
                       double stepoverRatio, int beamPosition, double positionGapRatio, int shaving,
                       int tangential, int grouping, double deltaX, double deltaY, int switching,
                       double hatchingGapRatio, double repeatAngle, int repeatCount, double z) {
  // A width of 0.1 with ratio 0.5 gives strokes 0.05 apart. The floor keeps a zero ratio from
  // asking for strokes with no spacing.
  double s = std::fabs(stepoverRatio * w);
  if (s < 0.001) s = 0.01;
  const double g = std::fabs(positionGapRatio * w);
  // The gap between strokes and outline matters only with shaving; without an outline pass it
  // stays 0.
  double gap = shaving && hatchingGapRatio >= 0.001 ? std::fabs(hatchingGapRatio * w) : 0.0;
  if (gap <= 0.001) gap = 0.0;
  // The two beam positions take different routes: enlarging offsets each group before hatching,
  // reducing is left to the hatching as an inset.
  const bool enlarge = beamPosition == LASER_ENLARGE && g >= 0.001;
  const double inset = beamPosition == LASER_REDUCE && g >= 0.001 ? g : 0.0;
  // Has to be asked before the file is opened, since opening creates it. The answer decides at the
  // end whether an empty result may delete the file.
  const bool existed = kxv_exists(outputPath) != 0;
  T_stKxvFile* f = OpenOutput(outputPath, toolNumber, w);
  if (!f) {
    kx_error(kx_error_text(11), outputPath);
    contour_free_descendants(closed);
    return 0;
  }
  std::vector<Inclusion> inclusion;
  // Leaders and members are settled once, while the tree is still complete; TakeGroup then only
  // looks them up.
  if (grouping == LASER_GROUP_BY_INCLUSION) inclusion = laser_group_by_area(closed, deltaX, deltaY);
  double reference[2] = {0.0, 0.0};
  double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  int total = 0, aborted = 0;
  // Relies on TakeGroup moving at least one contour out per round.
  while (closed->child && !aborted) {
    T_stContour group;
    contour_init(&group);
    TakeGroup(closed, &group, grouping, deltaX, deltaY, inclusion, reference);
    if (enlarge) {
      T_stContour grown;
      contour_init(&grown);
      // Offsetting the group as a whole, after grouping, lets the grown rings of its members be
      // handled together, and Renest restores regions and islands for the hatching.
      const int n = contour_offset_plus(&group, g, &grown);
      contour_free_descendants(&group);
      if (n > 0) {
        Renest(&grown);
        contour_take_over(&grown, &group);
      } else {
        contour_free_descendants(&grown);
      }
    }
    // An enlargement without a result leaves the group empty, and the next one is taken.
    if (!group.child) continue;
    double b[6];
    int count = 0;
    const int r = hatch_contour_tree(f, &group, inset, gap, hatchAngle, s, shaving && gap > 0.001, tangential,
                                     g_kxCalc.fld, z, b, &count, switching, repeatAngle, repeatCount);
    contour_free_descendants(&group);
    if (r == KX_ABORTED) aborted = 1;
    if (r == 1) {
      total += count;
      WidenBy(box, b);
    }
  }
  contour_free_descendants(closed);
  T_stKxvHeader* h = kxv_header(f);
  // After an abort the counts and extents stay as they were, as the strokes do not form a finished
  // result.
  if (total > 0 && !aborted) {
    WidenHeader(h, box);
    h->trajectoryCount = static_cast<int16_t>(h->trajectoryCount + total);
    h->mode = 2;
  }
  const int saved = kxmod::SaveAndClose(f, outputPath);
  if (aborted) return KX_ABORTED;
  // A file that existed before the call keeps its earlier trajectories even if this hatching adds
  // none.
  if (total == 0 && !existed) kxv_remove(outputPath);
  return saved ? total : 0;
}

int laser_compute(const char* outputPath, T_stContour* closed, int closedCount, int* closedResult,
                  T_stContour* open, int openCount, int* openResult, int toolNumber, double w,
                  double stepoverRatio, int processingMode, double hatchAngle, int beamPosition,
                  double positionGapRatio, int shaving, int tangential, int grouping, double deltaX, double deltaY,
                  int switching, double hatchingGapRatio, double repeatAngle, int repeatCount, double z) {
  *closedResult = 0;
  *openResult = 0;
  // Returns 1 even when nothing was written, provided no tracing write failed; the caller has to
  // look at the two counts for an empty result.
  bool failed = false;  // a file cut short by a write failure is no toolpath
  if (closedCount > 0 && closed->child) {
    if (processingMode != LASER_PLOTTING) {
      const int r = laser_hatch_groups(outputPath, closed, toolNumber, w, hatchAngle, stepoverRatio, beamPosition,
                                       positionGapRatio, shaving, tangential, grouping, deltaX, deltaY, switching,
                                       hatchingGapRatio, repeatAngle, repeatCount, z);
      if (r == KX_ABORTED) {
        contour_free_descendants(open);
        return KX_ABORTED;
      }
      *closedResult = r;
    } else {
      if (beamPosition == LASER_ENLARGE || beamPosition == LASER_REDUCE) {
        if (laser_offset_contours(closed, w, positionGapRatio, beamPosition) != 0) contour_flatten(closed);
        // Enlarged rings run the other way round, so that the tangential lead comes from outside.
        if (beamPosition == LASER_ENLARGE && tangential) contour_tree_reverse(closed, 1, 0, 1, 0);
      } else {
        contour_flatten(closed);
      }
      // The open contours go with the closed ones, in one order.
      contour_adopt_children(closed, open);
      // Sorted after the open contours have joined, so that one travel order covers both kinds.
      // Their number is then part of the closed result.
      contour_tree_sort(closed, 2, 0.0, nullptr);
      const int n = laser_write_contours(outputPath, closed, toolNumber, w, tangential, 0.0, 1, z);
      *closedResult = n > 0 ? n : 0;
      if (n < 0) failed = true;
      contour_free_descendants(closed);
    }
  }
  // The child test is needed besides the count: after plotting, the open contours have already
  // moved into the closed tree while `openCount` still holds their number.
  if (openCount > 0 && open->child) {
    // Open contours are traced without tangential leads, whatever the caller asked for.
    const int n = laser_write_contours(outputPath, open, toolNumber, w, 0, 0.0, 1, z);
    *openResult = n > 0 ? n : 0;
    if (n < 0) failed = true;
  }
  contour_free_descendants(closed);
  contour_free_descendants(open);
  return failed ? 0 : 1;
}

int laser_compute_file(const char* outputPath, const char* inputPath, int toolNumber, double beamWidth,
                       double stepoverRatio, int processingMode, double hatchAngle, int beamPosition,
                       double positionGapRatio, int shaving, int tangential, int grouping, double deltaX,
                       double deltaY, int switching, double hatchingGapRatio, double startX, double startY,
                       double startZ, double z) {
  kx_begin_run();
  kxmod::StartPoint(startX, startY, startZ);
  // Declared outside the guarded call so that the writer stays installed until the whole
  // computation has returned.
  TangentialService service;
  return kxmod::Guarded(outputPath, [&]() -> int {
    T_stContour closed, open;
    contour_init(&closed);
    contour_init(&open);
    int cc = 0, oc = 0;
    if (kxv_load_closed_open(inputPath, nullptr, &closed, &cc, 2, &open, &oc) <= 0) {
      contour_free_descendants(&closed);
      contour_free_descendants(&open);
      return 0;
    }
    // The old output is deleted only after the input has loaded, and it has to go: the writers
    // append, and would otherwise add to the previous result.
    kxv_remove(outputPath);
    int closedResult = 0, openResult = 0;
    const int r = laser_compute(outputPath, &closed, cc, &closedResult, &open, oc, &openResult, toolNumber,
                                beamWidth, stepoverRatio, processingMode, hatchAngle, beamPosition, positionGapRatio,
                                shaving, tangential, grouping, deltaX, deltaY, switching, hatchingGapRatio, 60.0, 1,
                                z);
    // Strokes cut short by Escape do not clear the region: no toolpath.
    if (r == KX_ABORTED) {
      kxv_remove(outputPath);
      return KX_ABORTED;
    }
    // Success needs at least one trajectory of either kind; otherwise the file is removed and 0
    // returned.
    if (r == 1 && (closedResult > 0 || openResult > 0)) return 1;
    kxv_remove(outputPath);
    return 0;
  });
}
