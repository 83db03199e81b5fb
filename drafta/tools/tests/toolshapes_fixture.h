// Fixture of the shape tool tests: the canvas fixture with the shape dialogs scripted, the
// remembered shape values cleared, points entered exactly (the typed-position route) or with the
// mouse, and the outline of a created shape sampled along its curve.
#pragma once

#include <vector>

#include "toolfixture.h"

class ShapeToolTest : public ToolTest {
 protected:
  // The middle of the test view, and the unit of the tests' coordinates (1 cm).
  static constexpr double kOx = 0.1, kOy = 0.05, kU = 0.01;

  void SetUp() override;
  void TearDown() override;

  // Event 11 at the exact world point O + u (x, y): the route of a typed position.
  void ApplyAt(double x, double y, int flags = 0);
  // Event 3 at the exact world point O + u (x, y).
  void MoveAt(double x, double y, int flags = 0);
  // The world point O + u (x, y).
  static double X(double x) { return kOx + kU * x; }
  static double Y(double y) { return kOy + kU * y; }

  // Points along every contour of the curve of the layer's child i, in units about O.
  std::vector<CVect3D> Outline(int i);
  struct Bounds {
    double x0, y0, x1, y1;
  };
  Bounds OutlineBounds(int i);
  int Step() { return doc->GetToolStep(); }
};
