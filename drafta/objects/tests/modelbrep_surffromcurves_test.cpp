// Surfaces from curves and point grids, checked on shapes whose measures are known: planes,
// cylinders and spheres, by their points, their normals and the area of their exported
// triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "nu/nu.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/surffromcurves.h"
#include "objects/obbrep.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using SurfacesFromCurves = ModelBrepTest;
constexpr double kPi = 3.141592653589793;

// A curve of the degree through the control points, clamped uniform knots.
curve* Polyline(stacks* stack, int degree, const std::vector<GxVector3>& points) {
  const long n = static_cast<long>(points.size()) - 1;
  curve* c = S_getcur(n, static_cast<short>(degree), n + degree + 1, stack);
  if (!c) return nullptr;
  for (long i = 0; i <= n; ++i) c->pol->Pw[i] = {points[size_t(i)][0], points[size_t(i)][1], points[size_t(i)][2], 1};
  for (long i = 0; i <= n + degree + 1; ++i) {
    const long k = std::min(std::max(i - degree, 0L), n - degree + 1);
    c->knt->U[i] = static_cast<double>(k) / static_cast<double>(n - degree + 1);
  }
  return c;
}

// The full circle of the radius about (0, 0, z) in its plane: nine rational quadratic poles.
curve* Circle(stacks* stack, double radius, double z) {
  curve* c = S_getcur(8, 2, 11, stack);
  if (!c) return nullptr;
  const double w = std::sqrt(0.5);
  const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i) {
    const double wi = i % 2 ? w : 1;
    c->pol->Pw[i] = {radius * xy[i][0] * wi, radius * xy[i][1] * wi, z * wi, wi};
  }
  const double knots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  std::copy(knots, knots + 12, c->knt->U);
  return c;
}

// Area and triangle normals of the object's export at the precision.
struct Exported {
  double area = 0;
  std::vector<GxVector3> centres, normals;
};

Exported Export(CObBrep& ob, double precision) {
  MeshExport mesh(precision);
  ob.Export(mesh.writer);
  Exported out;
  for (const MeshTriangle& t : mesh.Triangles()) {
    const GxVector3 n = TriangleCross(t);
    const double twice = n.Length();
    out.area += 0.5 * twice;
    if (twice > 0) {
      out.centres.push_back((t[0] + t[1] + t[2]) / 3.0);
      out.normals.push_back(n / twice);
    }
  }
  return out;
}

// Every point of an 11 x 11 grid over the object's single surface.
std::vector<GxVector3> SurfacePoints(CObBrep& ob) {
  std::vector<GxVector3> out;
  IwTA<IwSurface*> surfaces;
  ob.GetBrep()->GetSurfaces(surfaces);
  EXPECT_EQ(surfaces.GetSize(), 1u);
  if (surfaces.GetSize() != 1) return out;
  const IwExtent2d domain = surfaces[0]->GetNaturalUVDomain();
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      IwPoint3d p;
      EXPECT_EQ(surfaces[0]->EvaluatePoint(domain.Evaluate(i / 10.0, j / 10.0), p), IW_SUCCESS);
      out.emplace_back(p.x(), p.y(), p.z());
    }
  return out;
}

constexpr double kPrecision = 1e-4;

// A plane: its points on it, every triangle's normal along its normal, the area exact.
void ExpectPlane(CObBrep* ob, const GxVector3& at, GxVector3 normal, double area) {
  ASSERT_NE(ob, nullptr);
  normal = normal / normal.Length();
  for (const GxVector3& p : SurfacePoints(*ob)) EXPECT_NEAR(GxDot(p - at, normal), 0, 1e-9);
  const Exported e = Export(*ob, kPrecision);
  EXPECT_NEAR(e.area, area, 1e-9 * area);
  for (const GxVector3& n : e.normals) EXPECT_NEAR(std::fabs(GxDot(n, normal)), 1, 1e-9);
}

// The cylinder about the z axis of the radius from z0 to z1: points on it, normals radial,
// the area within what the precision allows (2t/r short at most).
void ExpectCylinder(CObBrep* ob, double radius, double z0, double z1) {
  ASSERT_NE(ob, nullptr);
  for (const GxVector3& p : SurfacePoints(*ob)) {
    EXPECT_NEAR(std::hypot(p[0], p[1]), radius, 1e-9);
    EXPECT_GE(p[2], z0 - 1e-9);
    EXPECT_LE(p[2], z1 + 1e-9);
  }
  const Exported e = Export(*ob, kPrecision);
  const double area = 2 * kPi * radius * (z1 - z0);
  EXPECT_LE(e.area, area * (1 + 1e-12));
  EXPECT_GE(e.area, area * (1 - 2 * kPrecision / radius));
  for (size_t i = 0; i < e.normals.size(); ++i) {
    const GxVector3& c = e.centres[i];
    const GxVector3 radial = GxVector3(c[0], c[1], 0) / std::hypot(c[0], c[1]);
    EXPECT_NEAR(e.normals[i][2], 0, 1e-9);
    EXPECT_GT(std::fabs(GxDot(e.normals[i], radial)), std::cos(0.05));
  }
}

// The two sides y = 0 and y = 3 (x from 0 to 4) of a rectangle at z = 0, on the stack.
struct RectangleSides {
  NuStacksScope stack;
  curve* lines[2] = {Polyline(stack, 1, {{0, 0, 0}, {4, 0, 0}}), Polyline(stack, 1, {{0, 3, 0}, {4, 3, 0}})};
  // The skin between them: the rectangle 4 x 3.
  std::unique_ptr<CObBrep> Skin(short degree) {
    CObBrep* made = nullptr;
    EXPECT_EQ(BuildSkinSurface(lines, 2, 0, 0, degree, degree, 1e-4, 1e-4, 0, stack, &made), 1);
    return std::unique_ptr<CObBrep>(made);
  }
};

TEST_F(SurfacesFromCurves, SkinsOfLinesArePlanesAndSkinsOfCirclesCylinders) {
  RectangleSides sides;
  ExpectPlane(sides.Skin(3).get(), GxVector3(0, 0, 0), GxVector3(0, 0, 1), 12);
  stacks* stack = sides.stack;
  CObBrep* made = nullptr;

  // Three equal circles at z 0, 1 and 3 (uneven gaps): the cylinder between them.
  curve* circles[3] = {Circle(stack, 2, 0), Circle(stack, 2, 1), Circle(stack, 2, 3)};
  ASSERT_EQ(BuildSkinSurface(circles, 3, 0, 0, 3, 2, 1e-4, 1e-4, 0, stack, &made), 1);
  std::unique_ptr<CObBrep> cylinder(made);
  ExpectCylinder(cylinder.get(), 2, 0, 3);

  // Without rails the rail skin is the plain skin.
  ASSERT_EQ(BuildRailSkinSurface(sides.lines, 2, 0, 0, 1e-4, nullptr, 1, nullptr, stack, &made), 1);
  std::unique_ptr<CObBrep> railPlane(made);
  ExpectPlane(railPlane.get(), GxVector3(0, 0, 0), GxVector3(0, 0, 1), 12);
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(SurfacesFromCurves, CircleSweptAlongALineIsACylinder) {
  NuStacksScope stack;
  CObBrep* made = nullptr;
  ASSERT_EQ(BuildSweptSurface(Polyline(stack, 1, {{0, 0, 1}, {0, 0, 4}}), Circle(stack, 1.5, 0), &made), 1);
  std::unique_ptr<CObBrep> cylinder(made);
  // The section is moved so that the trajectory's start sits where it was: z from 0 to 3.
  ExpectCylinder(cylinder.get(), 1.5, 0, 3);
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(SurfacesFromCurves, StraightBoundariesGiveThePlaneTheyBound) {
  // A parallelogram in the plane z = x + y: (0, 0) to (2, 3), area 2·3·√3.
  NuStacksScope stack;
  const GxVector3 p00(0, 0, 0), p10(2, 0, 2), p01(0, 3, 3), p11(2, 3, 5);
  CObBrep* made = nullptr;
  ASSERT_EQ(BuildCoonsSurface(Polyline(stack, 1, {p00, p10}), Polyline(stack, 1, {p01, p11}),
                              Polyline(stack, 1, {p00, p01}), Polyline(stack, 1, {p10, p11}), stack, &made),
            1);
  std::unique_ptr<CObBrep> coons(made);
  ExpectPlane(coons.get(), p00, GxVector3(-1, -1, 1), 6 * std::sqrt(3.0));
  EXPECT_EQ(TakeReports(), 0);
}

// The grid of points (x, y, f(x, y)) for x = 0..4 by 1, y = 0..3 by 0.75.
struct Grid {
  std::vector<std::vector<GxVector3>> rows;
  std::vector<const GxVector3*> pointers;
  explicit Grid(const std::function<GxVector3(double, double)>& at, int rowCount = 5, int columnCount = 5) {
    for (int i = 0; i < rowCount; ++i) {
      rows.emplace_back();
      for (int j = 0; j < columnCount; ++j) rows.back().push_back(at(i / (rowCount - 1.0), j / (columnCount - 1.0)));
    }
    for (const auto& r : rows) pointers.push_back(r.data());
  }
};

TEST_F(SurfacesFromCurves, GridsOnAPlaneAndACylinderAreFitted) {
  // On the plane z = x + 2y over [0, 4] x [0, 3]: area 12·√6, whatever the fit's degrees.
  const Grid plane([](double s, double t) { return GxVector3(4 * s, 3 * t, 4 * s + 6 * t); });
  CObBrep* made = nullptr;
  ASSERT_EQ(FitSurfaceToGrid(plane.pointers.data(), 5, 5, 3, 4, 2, 3, 0, &made), 1);
  std::unique_ptr<CObBrep> leastSquares(made);
  ExpectPlane(leastSquares.get(), GxVector3(0, 0, 0), GxVector3(1, 2, -1), 12 * std::sqrt(6.0));
  ASSERT_EQ(FitSurfaceToTolerance(plane.pointers.data(), 5, 5, 0, 0, 2, 2, 1e-6, 1, 0, &made), 1);
  std::unique_ptr<CObBrep> withinTolerance(made);
  ExpectPlane(withinTolerance.get(), GxVector3(0, 0, 0), GxVector3(1, 2, -1), 12 * std::sqrt(6.0));

  // A quarter of the cylinder of radius 2 about z, z from 0 to 3, fitted within 1e-6: its
  // points within about that of the cylinder, its area within the fit and the tessellation.
  const Grid quarter([](double s, double t) { return GxVector3(2 * std::cos(s * kPi / 2), 2 * std::sin(s * kPi / 2), 3 * t); },
                     13, 4);
  ASSERT_EQ(FitSurfaceToTolerance(quarter.pointers.data(), 13, 4, 0, 0, 3, 3, 1e-6, 2, 0, &made), 1);
  std::unique_ptr<CObBrep> fitted(made);
  for (const GxVector3& p : SurfacePoints(*fitted)) EXPECT_NEAR(std::hypot(p[0], p[1]), 2, 1e-4);
  EXPECT_NEAR(Export(*fitted, kPrecision).area, 3 * kPi, 3 * kPi * 2e-4);
  EXPECT_EQ(TakeReports(), 0);

  // More control points than grid points, or a degree above the control points: refused.
  EXPECT_EQ(FitSurfaceToGrid(plane.pointers.data(), 5, 5, 6, 4, 2, 2, 0, &made), 0);
  EXPECT_EQ(FitSurfaceToGrid(plane.pointers.data(), 5, 5, 3, 3, 4, 2, 0, &made), 0);
  EXPECT_EQ(TakeReports(), 2);
}

TEST_F(SurfacesFromCurves, ANetworkOfLinesIsThePlaneItSpans) {
  // Straight contours at y = 0, 1.5, 3 (running in x) and x = 0, 4 (running in y), all at z = 2.
  std::vector<std::unique_ptr<CContour>> owned;
  const auto line = [&](const GxVector3& a, const GxVector3& b) {
    auto c = std::make_unique<CContour>();
    c->AddPoint(CVect3D(a[0], a[1], a[2]), 1);
    c->AddPoint(CVect3D(b[0], b[1], b[2]), 1);
    owned.push_back(std::move(c));
    return owned.back().get();
  };
  const std::vector<CContour*> a = {line({0, 0, 2}, {4, 0, 2}), line({0, 1.5, 2}, {4, 1.5, 2}),
                                    line({0, 3, 2}, {4, 3, 2})};
  const std::vector<CContour*> b = {line({0, 0, 2}, {0, 3, 2}), nullptr, line({4, 0, 2}, {4, 3, 2})};
  CObBrep* made = nullptr;
  ASSERT_EQ(BuildCurveNetworkSurface(a, {0, 0.5, 1}, b, {0, 0.5, 1}, 0, 0, 0, 0, 0, &made), 1);
  std::unique_ptr<CObBrep> network(made);
  ExpectPlane(network.get(), GxVector3(0, 0, 2), GxVector3(0, 0, 1), 12);
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(SurfacesFromCurves, ExtendingAnEdgeOfAPlaneAddsItsStrip) {
  RectangleSides sides;
  std::unique_ptr<CObBrep> plane = sides.Skin(1);
  ASSERT_NE(plane, nullptr);
  plane->SetTolerance(0.001, 0);
  // Each edge in turn, by 0.5: the strip adds 0.5 times that edge's length.
  const struct {
    short direction, side;
    double area;
  } edges[] = {{1, 1, 12 + 0.5 * 3}, {1, 2, 12 + 0.5 * 3}, {2, 1, 12 + 0.5 * 4}, {2, 2, 12 + 0.5 * 4}};
  for (const auto& e : edges) {
    SCOPED_TRACE(e.direction * 10 + e.side);
    std::unique_ptr<CObBrep> copy(static_cast<CObBrep*>(plane->Clone()));
    ASSERT_EQ(ExtendSurfaceEdge(copy.get(), 0.5, e.direction, e.side, 1), 1);
    EXPECT_EQ(copy->GetTolerance(), 0.001);
    ExpectPlane(copy.get(), GxVector3(0, 0, 0), GxVector3(0, 0, 1), e.area);
  }
  EXPECT_EQ(TakeReports(), 0);
}

}  // namespace
