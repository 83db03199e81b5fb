// Drilling: points collected per contour by class, one cycle per selected point, each cycle a
// contour of its own that begins with a move.
#include "drilling.h"

#include <cmath>
#include <vector>

#include "moduleframe.h"

namespace {

const char kTag[] = "[Prc 2.00]";

struct DrillPoint {
  double x, y, z;
  int kind;
};

// The points of every contour of the tree, in contour order; within a contour open start before
// open end, closed start before closed centre.
void CollectPoints(const T_stContour* tree, std::vector<DrillPoint>& points) {
  for (const T_stContour* c = tree->child; c; c = c->next) {
    const T_stElement* h = c->head;
    if (!h) continue;
    const T_stElement* last = contour_last_element(c);
    if (last == h) {
      points.push_back({h->x, h->y, h->z, PRC_LONE});
      continue;
    }
    // A ring (no move first) starts where it ends: at its last point.
    const T_stElement* first = element_is_start(h) ? h : last;
    if (first->x != last->x || first->y != last->y || first->z != last->z) {
      points.push_back({first->x, first->y, first->z, PRC_OPEN_START});
      points.push_back({last->x, last->y, last->z, PRC_OPEN_END});
    } else {
      points.push_back({first->x, first->y, first->z, PRC_CLOSED_START});
      points.push_back({(c->xmin + c->xmax) / 2.0, (c->ymin + c->ymax) / 2.0, first->z, PRC_CLOSED_CENTRE});
    }
  }
}

// A travel element in the middle of a cycle (the tool stays down and goes up or down at speed).
void AddMove(T_stContour* c, double x, double y, double z) {
  T_stElement* e = element_append(c, KX_START);
  e->x = x;
  e->y = y;
  e->z = z;
}

struct Cycle {
  double c, d, p;  // clearance, depth, peck (absolute values)
  bool stayDown;
};

void CyclePlunge(T_stContour* k, const DrillPoint& q, const Cycle& y) {
  contour_add_start_xyz(k, q.x, q.y, q.z + y.c);
  contour_add_point(k, q.x, q.y, q.z - y.d);
  if (!y.stayDown) contour_add_point(k, q.x, q.y, q.z + y.c);
}

void CyclePeck(T_stContour* k, const DrillPoint& q, const Cycle& y) {
  contour_add_start_xyz(k, q.x, q.y, q.z + y.c);
  double current = q.z;
  for (int pass = 0;; ++pass) {
    if (pass > 0) {
      if (y.stayDown) AddMove(k, q.x, q.y, current + y.c);
      else contour_add_point(k, q.x, q.y, current + y.c);
    }
    current -= y.p;
    const bool lastPass = q.z - y.d >= current;
    if (lastPass) current = q.z - y.d;
    contour_add_point(k, q.x, q.y, current);
    if (!y.stayDown) contour_add_point(k, q.x, q.y, q.z + y.c);
    if (lastPass) break;
  }
}

void CycleChipBreak(T_stContour* k, const DrillPoint& q, const Cycle& y) {
  contour_add_start_xyz(k, q.x, q.y, q.z + y.c);
  double current = q.z;
  for (;;) {
    current -= y.p;
    const bool lastPass = q.z - y.d >= current;
    if (lastPass) current = q.z - y.d;
    contour_add_point(k, q.x, q.y, current);
    if (lastPass) break;
    contour_add_point(k, q.x, q.y, current + y.c);
  }
  if (!y.stayDown) contour_add_point(k, q.x, q.y, q.z + y.c);
}

}  // namespace

const char* prc_version() { return kTag; }

int prc_drill_file(const char* outputPath, const char* inputPath, int toolNumber, double toolRadius,
                   double toolAngle, double tipWidth, double tipRadius, int cycleType, int selection, int stayDown,
                   double surfaceZ, double depth, double clearance, double peckDepth, double /*dwell*/,
                   double startX, double startY, double startZ) {
  kx_begin_run();
  kxmod::StartPoint(startX, startY, startZ);
  return kxmod::Guarded(outputPath, [&]() -> int {
    T_stContour tree;
    contour_init(&tree);
    if (kxv_load_all_contours(inputPath, nullptr, &tree) <= 0) {
      contour_free_descendants(&tree);
      return 0;
    }
    contour_tree_sort(&tree, 2, 0.0, nullptr);
    kxv_remove(outputPath);
    std::vector<DrillPoint> points;
    CollectPoints(&tree, points);
    contour_free_descendants(&tree);
    Cycle y = {std::fabs(clearance), std::fabs(depth), std::fabs(peckDepth), stayDown != 0};
    // A peck of nothing would never reach the bottom: it is one pass.
    if (!(y.p > 0.0)) y.p = y.d;
    T_stContour out;
    contour_init(&out);
    for (const DrillPoint& q : points) {
      if (!(q.kind & selection)) continue;
      T_stContour* k = contour_new_last_child(&out);
      if (cycleType == 2) CyclePeck(k, q, y);
      else if (cycleType == 3) CycleChipBreak(k, q, y);
      else CyclePlunge(k, q, y);
    }
    if (!out.child) return 0;
    contour_tree_update_boxes(&out);
    contour_tree_box(&out);
    // The box of what is written, before the shift by the surface Z (which moves it too).
    double xmin, xmax, ymin, ymax, zmin, zmax;
    contour_tree_extent(&out, &xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
    const int written = kxv_save_contour_tree(outputPath, &out, 0, 1, 0);
    contour_free_descendants(&out);
    int ok = written > 0;
    ok = ok && kxv_set_box(outputPath, xmin, ymin, zmin, xmax, ymax, zmax);
    ok = ok && kxv_set_tool_info(outputPath, toolNumber & 0xFFFF, toolRadius, toolAngle, tipWidth, tipRadius);
    ok = ok && kxv_set_machining_info(outputPath, 3, 0.0, 0.0, 0.0, 1, 1, y.d);
    // A hole drilled from the wrong height is worse than none.
    if (ok && surfaceZ != 0.0) ok = kxv_move(outputPath, 0.0, 0.0, surfaceZ) == 1;
    if (!ok) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
