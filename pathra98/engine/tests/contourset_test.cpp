// Intersections of element carriers and angles around a centre, as the contour sets use them.
#include <gtest/gtest.h>

#include <cmath>

#include "kxtest.h"

namespace {

class CarrierTest : public kxtest::KernelTest {
 protected:
  // A line element from (x0, y0) to (x1, y1) in its own open contour.
  T_stElement* Line(double x0, double y0, double x1, double y1) {
    T_stContour* c = contour_new_last_child(&root);
    contour_add_start_xy(c, x0, y0);
    return contour_add_line_xy(c, x1, y1);
  }
  // A counter-clockwise arc from (x0, y0) to (x1, y1) around (cx, cy).
  T_stElement* Arc(double x0, double y0, double x1, double y1, double cx, double cy) {
    T_stContour* c = contour_new_last_child(&root);
    contour_add_start_xy(c, x0, y0);
    return contour_add_ccw_arc_xy(c, x1, y1, cx, cy, 0.0);
  }
};

TEST_F(CarrierTest, LineLine) {
  T_stKxPoint p1{}, p2{};
  EXPECT_EQ(intersect_line_line(Line(0, 0, 10, 0), Line(3, -1, 3, 5), &p1, &p2), 1);
  EXPECT_DOUBLE_EQ(p1.x, 3);
  EXPECT_DOUBLE_EQ(p1.y, 0);
  // Carriers cross beyond the elements: still one point.
  EXPECT_EQ(intersect_line_line(Line(0, 0, 1, 1), Line(10, 0, 11, -1), &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 5, 1e-12);
  EXPECT_NEAR(p1.y, 5, 1e-12);
  EXPECT_EQ(intersect_line_line(Line(0, 0, 10, 0), Line(0, 1, 10, 1), &p1, &p2), 0);
  EXPECT_EQ(intersect_line_line(Line(0, 0, 10, 0), Line(4, 0, 14, 0), &p1, &p2), 2);
  EXPECT_EQ(p1.x, 10);
  EXPECT_EQ(p2.x, 14);
  EXPECT_EQ(intersect_line_line(Line(0, 0, 0, 0), Line(4, 0, 14, 0), &p1, &p2), 0);  // no direction
}

TEST_F(CarrierTest, LineArc) {
  T_stKxPoint p1{}, p2{};
  T_stElement* arc = Arc(5, 0, -5, 0, 0, 0);
  EXPECT_EQ(intersect_line_arc(arc, Line(-10, 3, 10, 3), &p1, &p2), 2);
  EXPECT_NEAR(p1.x, -4, 1e-12);
  EXPECT_NEAR(p2.x, 4, 1e-12);
  EXPECT_NEAR(p1.y, 3, 1e-12);
  EXPECT_EQ(intersect_line_arc(arc, Line(-10, 5, 10, 5), &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 0, 1e-12);
  EXPECT_EQ(intersect_line_arc(arc, Line(-10, 6, 10, 6), &p1, &p2), 0);
}

TEST_F(CarrierTest, ArcArc) {
  T_stKxPoint p1{}, p2{};
  T_stElement* a = Arc(5, 0, -5, 0, 0, 0);
  EXPECT_EQ(intersect_arc_arc(a, Arc(10, 0, 0, 0, 5, 0), &p1, &p2), 2);
  EXPECT_NEAR(p1.x, 2.5, 1e-12);
  EXPECT_NEAR(p2.x, 2.5, 1e-12);
  EXPECT_NEAR(std::fabs(p1.y), std::sqrt(25 - 6.25), 1e-12);
  EXPECT_NEAR(p1.y, -p2.y, 1e-12);
  // Touching from outside and from inside, apart, and the same circle.
  EXPECT_EQ(intersect_arc_arc(a, Arc(15, 0, 5, 0, 10, 0), &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 5, 1e-12);
  EXPECT_EQ(intersect_arc_arc(a, Arc(5, 0, 1, 0, 3, 0), &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 5, 1e-12);
  EXPECT_EQ(intersect_arc_arc(Arc(5, 0, 1, 0, 3, 0), a, &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 5, 1e-12);
  EXPECT_EQ(intersect_arc_arc(a, Arc(21, 0, 19, 0, 20, 0), &p1, &p2), 0);
  EXPECT_EQ(intersect_arc_arc(a, Arc(1, 0, -1, 0, 0, 0), &p1, &p2), 0);  // concentric
  EXPECT_EQ(intersect_arc_arc(a, Arc(0, 5, 0, -5, 0, 0), &p1, &p2), 3);
}

TEST_F(CarrierTest, LinesAndAngles) {
  double x = 0, y = 0;
  EXPECT_EQ(intersect_lines(0, 0, 1, 0, 2, -1, 0, 3, &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, 2);
  EXPECT_DOUBLE_EQ(y, 0);
  EXPECT_EQ(intersect_lines(0, 0, 1, 1, 0, 1, 2, 2, &x, &y), 0);
  EXPECT_EQ(intersect_lines(0, 0, 1, 1, 3, 3, -2, -2, &x, &y), 2);
  const T_stKxPoint c{1, 1, 0}, a{2, 1, 0}, b{1, 2, 0}, d{1, 0, 0};
  EXPECT_NEAR(arc_angle_between(&a, &c, &b, 1), M_PI / 2, 1e-15);
  EXPECT_NEAR(arc_angle_between(&b, &c, &a, 1), 3 * M_PI / 2, 1e-15);
  EXPECT_NEAR(arc_angle_between(&a, &c, &d, 1), 3 * M_PI / 2, 1e-15);
  EXPECT_EQ(arc_angle_between(&a, &c, &a, 1), 0.0);
}

}  // namespace
