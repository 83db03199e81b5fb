// Helpers of the contour-engine tests: a root record freed after each test and builders of
// polygons, arcs and open polylines in the engine's records.
#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "curves/engine/contourengine.h"
#include "engine/kxhost.h"

namespace enginetest {

using Points = std::vector<std::pair<double, double>>;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_begin_run();
    contour_init(&root);
    contour_init(&other);
  }
  void TearDown() override {
    kxv_fail_after(-1);
    contour_free_descendants(&root);
    contour_free_descendants(&other);
  }
  T_stContour root;
  T_stContour other;
};

// A closed polygon (ring of lines, no start element) as the parent's last child.
inline T_stContour* Ring(T_stContour* parent, const Points& p) {
  T_stContour* c = contour_new_last_child(parent);
  c->parity = kxset::kKindClosed;
  for (const auto& [x, y] : p) contour_add_line_xy(c, x, y);
  return c;
}

// An open polyline: a start element at the first point, lines to the others.
inline T_stContour* Open(T_stContour* parent, const Points& p) {
  T_stContour* c = contour_new_last_child(parent);
  c->parity = kxset::kKindOpen;
  contour_add_start_xy(c, p[0].first, p[0].second);
  for (size_t i = 1; i < p.size(); ++i) contour_add_line_xy(c, p[i].first, p[i].second);
  return c;
}

inline T_stContour* Square(T_stContour* parent, double x0, double y0, double side) {
  return Ring(parent, {{x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}});
}

inline int Count(const T_stContour* c) { return contour_element_count(c); }
inline int Contours(const T_stContour* root) { return contour_child_count(root); }

inline std::vector<T_stElement*> Elements(const T_stContour* c) {
  std::vector<T_stElement*> v;
  T_stElement* h = c->head;
  if (!h) return v;
  T_stElement* e = h;
  do {
    v.push_back(e);
    e = e->next;
  } while (e && e != h);
  return v;
}

inline void UpdateBoxes(T_stContour* root) { contour_tree_update_boxes(root); }

}  // namespace enginetest
