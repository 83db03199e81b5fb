// Tessellated export of solids: the triangles reach the mesh writer face after face, lie on the
// faces, and cover them: the areas of a sphere, a cylinder, a torus, a cone, a plane patch, a box
// and a square with a hole, within what the tessellation tolerance allows; the volume of the
// sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/breptess.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using TessellatedExport = ModelBrepTest;
constexpr double kPi = 3.141592653589793;

using Triangle = MeshTriangle;

std::unique_ptr<CObBrep> Made(int result, CObBrep* made) {
  EXPECT_EQ(result, 1);
  return std::unique_ptr<CObBrep>(made);
}

std::unique_ptr<CObBrep> Sphere(const GxVector3& centre, double radius) {
  CObBrep* made = nullptr;
  const int r = BrepCreateSphere(centre, radius, 0, kPi, 2 * kPi, 2, 2, &made);
  return Made(r, made);
}

std::unique_ptr<CObBrep> Cylinder(double radius, double height) {
  CObBrep* made = nullptr;
  const int r = BrepCreateCone(GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), radius, radius, 0, 2 * kPi,
                               height, 2, 1, &made);
  return Made(r, made);
}

// The torus about the z axis through (0, 0, 1): tube centre line of radius 3, tube radius 1.
std::unique_ptr<CObBrep> Torus() {
  CObBrep* made = nullptr;
  const int r = BrepCreateTorus(GxVector3(0, 0, 1), GxVector3(0, 0, 2), GxVector3(3, 0, 1), 1, 0, 2 * kPi, 2 * kPi, 2,
                                2, &made);
  return Made(r, made);
}

// The cone about z from radius 2 at z = 0 to radius 1 at z = 2.
std::unique_ptr<CObBrep> Frustum() {
  CObBrep* made = nullptr;
  const int r = BrepCreateCone(GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 2, 1, 0, 2 * kPi, 2, 2, 1,
                               &made);
  return Made(r, made);
}

std::unique_ptr<CObBrep> Patch() {
  CObBrep* made = nullptr;
  // A flat parallelogram: (4, 0, 0) by (0, 2, 1), area 4·√5.
  const int r = BrepCreateBilinearSurface(GxVector3(0, 0, 0), GxVector3(4, 0, 0), GxVector3(0, 2, 1),
                                          GxVector3(4, 2, 1), &made);
  return Made(r, made);
}

std::unique_ptr<CObBrep> Box() {
  CObBrep* made = nullptr;
  const int r = BrepCreateBox(GxVector3(0, 10, 0), GxVector3(20, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 5,
                              &made);
  return Made(r, made);
}

// The square [0, 4]² at z = 0 with the square hole [1, 3]².
std::unique_ptr<CObBrep> HoledSquare() {
  IwContext context;
  IwTopologyData d;
  std::vector<std::unique_ptr<IwObject>> owned;
  const IwPoint3d corners[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  for (const IwPoint3d& p : corners) {
    IwTopologyVertex v;
    v.point = p;
    d.vertices.Add(v);
  }
  // Edges 0..3 run round the outside, 4..7 round the hole, each on a segment of its own.
  for (int k = 0; k < 8; ++k) {
    const int from = k, to = k < 4 ? (k + 1) % 4 : 4 + (k + 1) % 4;
    IwBSplineCurve* c = nullptr;
    EXPECT_EQ(IwBSplineCurve::CreateLineSegment(context, 3, corners[from], corners[to], c), IW_SUCCESS);
    owned.emplace_back(c);
    d.curves.Add(c);
    IwTopologyEdge e;
    e.curve = k;
    e.from = from;
    e.to = to;
    d.edges.Add(e);
  }
  // The outer loop along its edges, the hole against them.
  for (int k = 0; k < 4; ++k) d.edgeUses.Add(IwTopologyEdgeUse{k, 1});
  for (int k = 7; k >= 4; --k) d.edgeUses.Add(IwTopologyEdgeUse{k, -1});
  d.loops.Add(IwTopologyLoop{0, 4});
  d.loops.Add(IwTopologyLoop{4, 4});
  IwBSplineSurface* plane = nullptr;
  EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(context, corners[0], corners[1], corners[3], corners[2], plane),
            IW_SUCCESS);
  owned.emplace_back(plane);
  d.surfaces.Add(plane);
  IwTopologyFace f;
  f.surface = 0;
  f.firstLoop = 0;
  f.loopCount = 2;
  d.faces.Add(f);
  IwBrep solid(context);
  EXPECT_EQ(solid.MakeTopologyFromData(d), IW_SUCCESS);
  auto object = std::make_unique<CObBrep>();
  object->SetBrep(&solid);
  return object;
}

struct AreaCase {
  const char* name;
  std::function<std::unique_ptr<CObBrep>()> make;
  double area;
  // The largest relative shortfall the tolerance allows (0 for flat faces: exact).
  double perTolerance;
  // Distance of a point from the shape (0 on it).
  std::function<double(const GxVector3&)> off;
};

TEST_F(TessellatedExport, TrianglesLieOnTheFacesAndCoverThem) {
  // A flat triangle deviates from a surface of curvature radius r by at most the tolerance t,
  // so its area falls short by at most 2t/r of the surface's; never more than the surface's.
  const AreaCase cases[] = {
      {"sphere r 2", [] { return Sphere(GxVector3(1, 2, 3), 2); }, 16 * kPi, 2 / 2.0,
       [](const GxVector3& p) { return std::fabs((p - GxVector3(1, 2, 3)).Length() - 2); }},
      {"cylinder r 1.5 h 3", [] { return Cylinder(1.5, 3); }, 2 * kPi * 1.5 * 3, 2 / 1.5,
       [](const GxVector3& p) {
         return std::max({std::fabs(std::hypot(p[0], p[1]) - 1.5), -p[2], p[2] - 3});
       }},
      {"torus R 3 r 1", Torus, 4 * kPi * kPi * 3, 4,
       [](const GxVector3& p) { return std::fabs(std::hypot(std::hypot(p[0], p[1]) - 3, p[2] - 1) - 1); }},
      {"cone r 2 to 1 h 2", Frustum, kPi * (2 + 1) * std::sqrt(5.0), 4,
       [](const GxVector3& p) {
         return std::max({std::fabs(std::hypot(p[0], p[1]) - (2 - p[2] / 2)) * 2 / std::sqrt(5.0), -p[2], p[2] - 2});
       }},
      {"plane patch", Patch, 4 * std::sqrt(5.0), 0,
       [](const GxVector3& p) { return std::fabs(p[2] - p[1] / 2); }},
      {"box 20 x 10 x 5", Box, 2 * (200 + 100 + 50), 0,
       [](const GxVector3& p) {
         return std::min({std::fabs(p[0]), std::fabs(p[0] - 20), std::fabs(p[1]), std::fabs(p[1] - 10),
                          std::fabs(p[2]), std::fabs(p[2] - 5)});
       }},
      {"square with a hole", HoledSquare, 16 - 4, 0,
       [](const GxVector3& p) {
         const bool inHole = p[0] > 1 + 1e-9 && p[0] < 3 - 1e-9 && p[1] > 1 + 1e-9 && p[1] < 3 - 1e-9;
         return std::fabs(p[2]) + (inHole ? 1.0 : 0.0);
       }},
  };
  for (const double tolerance : {1e-2, 1e-4}) {
    for (const AreaCase& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(tolerance);
      std::unique_ptr<CObBrep> object = c.make();
      ASSERT_NE(object->GetBrep(), nullptr);
      MeshExport out(tolerance);
      ASSERT_EQ(BrepExportTriangles(*object->GetBrep(), out.writer), 1);
      const std::vector<Triangle> triangles = out.Triangles();
      ASSERT_FALSE(triangles.empty());
      double area = 0;
      for (const Triangle& t : triangles) {
        area += TriangleArea(t);
        for (const GxVector3& p : t) ASSERT_LT(c.off(p), 1e-9) << p[0] << " " << p[1] << " " << p[2];
        // The tessellation bounds the chords along each parameter direction by the tolerance;
        // inside a cell both add up.
        EXPECT_LT(c.off((t[0] + t[1] + t[2]) / 3.0), 2 * tolerance);
      }
      EXPECT_LE(area, c.area * (1 + 1e-12));
      EXPECT_GE(area, c.area * (1 - c.perTolerance * tolerance) - 1e-9);
      EXPECT_EQ(TakeReports(), 0);
    }
  }
}

TEST_F(TessellatedExport, TheSpheresTrianglesEncloseItsVolume) {
  // The signed volumes of the cones from the centre: the triangles face outwards and close up.
  // Points within 2t of the sphere inside it: short by at most 3·2t/r of the volume.
  const double r = 2, t = 1e-4;
  std::unique_ptr<CObBrep> sphere = Sphere(GxVector3(1, 2, 3), r);
  MeshExport out(t);
  ASSERT_EQ(BrepExportTriangles(*sphere->GetBrep(), out.writer), 1);
  double volume = 0;
  for (const Triangle& tri : out.Triangles())
    volume += GxDot(tri[0] - GxVector3(1, 2, 3), TriangleCross(tri)) / 6;
  const double exact = 4 * kPi * r * r * r / 3;
  EXPECT_LE(volume, exact);
  EXPECT_GE(volume, exact * (1 - 3 * 2 * t / r));
}

// An axis-parallel box from its two corners; height along z.
std::unique_ptr<CObBrep> BoxBetween(double x0, double y0, double z0, double x1, double y1, double z1) {
  CObBrep* made = nullptr;
  const int r = BrepCreateBox(GxVector3(x0, y1, z0), GxVector3(x1, y0, z0), GxVector3(1, 0, 0), GxVector3(0, 1, 0),
                              z1 - z0, &made);
  return Made(r, made);
}

// The solid of boxes a and b combined by the operation code of MergeBreps (0 union, 1
// intersection, 2 the first box minus the second).
std::unique_ptr<CObBrep> Combined(int operation, const CObBrep& a, const CObBrep& b) {
  IwTA<IwBrep*> solids;
  // MergeBreps takes the list from its end: the first operand goes last.
  solids.Add(new IwBrep(*const_cast<CObBrep&>(b).GetBrep()));
  solids.Add(new IwBrep(*const_cast<CObBrep&>(a).GetBrep()));
  IwBrep* result = nullptr;
  EXPECT_EQ(MergeBreps(solids, operation, nullptr, &result), 1);
  auto object = std::make_unique<CObBrep>();
  if (result) object->SetBrep(result);
  delete result;
  return object;
}

bool InBox(const GxVector3& p, double x0, double y0, double z0, double x1, double y1, double z1) {
  return p[0] > x0 && p[0] < x1 && p[1] > y0 && p[1] < y1 && p[2] > z0 && p[2] < z1;
}

struct OutwardCase {
  const char* name;
  std::function<std::unique_ptr<CObBrep>()> make;
  // The enclosed volume, or a negative value for a surface that encloses none (its signed volume
  // is not checked).
  double volume;
  double perTolerance;  // relative shortfall of the volume per unit of tolerance (0: exact)
  std::function<bool(const GxVector3&)> inside;
};

TEST_F(TessellatedExport, TrianglesFaceOutOfTheSolid) {
  const auto a = [] { return BoxBetween(0, 0, 0, 10, 10, 10); };
  const auto b = [] { return BoxBetween(5, 5, 5, 15, 12, 20); };
  const auto inA = [](const GxVector3& p) { return InBox(p, 0, 0, 0, 10, 10, 10); };
  const auto inB = [](const GxVector3& p) { return InBox(p, 5, 5, 5, 15, 12, 20); };
  const double common = 5 * 5 * 5, vb = 10 * 7 * 15;
  const OutwardCase cases[] = {
      {"10 mm cube", a, 1000, 0, inA},
      {"box 20 x 10 x 5", Box, 1000, 0,
       [](const GxVector3& p) { return InBox(p, 0, 0, 0, 20, 10, 5); }},
      {"box of negative height", [] { return BoxBetween(0, 0, 0, 4, 3, -2); }, 24, 0,
       [](const GxVector3& p) { return InBox(p, 0, 0, -2, 4, 3, 0); }},
      {"sphere r 2", [] { return Sphere(GxVector3(1, 2, 3), 2); }, 4 * kPi * 8 / 3, 3 / 2.0,
       [](const GxVector3& p) { return (p - GxVector3(1, 2, 3)).Length() < 2; }},
      {"cylinder r 1.5 h 3 (its side)", [] { return Cylinder(1.5, 3); }, -1, 0,
       [](const GxVector3& p) { return std::hypot(p[0], p[1]) < 1.5; }},
      {"union of two boxes", [&] { return Combined(0, *a(), *b()); }, 1000 + vb - common, 0,
       [&](const GxVector3& p) { return inA(p) || inB(p); }},
      {"intersection of two boxes", [&] { return Combined(1, *a(), *b()); }, common, 0,
       [&](const GxVector3& p) { return inA(p) && inB(p); }},
      {"box minus box", [&] { return Combined(2, *a(), *b()); }, 1000 - common, 0,
       [&](const GxVector3& p) { return inA(p) && !InBox(p, 5 - 1e-9, 5 - 1e-9, 5 - 1e-9, 15, 12, 20); }},
  };
  const double t = 1e-3;
  for (const OutwardCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CObBrep> object = c.make();
    ASSERT_NE(object->GetBrep(), nullptr);
    MeshExport out(t);
    ASSERT_EQ(BrepExportTriangles(*object->GetBrep(), out.writer), 1);
    const std::vector<Triangle> triangles = out.Triangles();
    ASSERT_FALSE(triangles.empty());
    double volume = 0;
    int inward = 0;
    for (const Triangle& tri : triangles) {
      // The signed volume of the cone from a point off the solid, so that no triangle passes
      // through it.
      volume += GxDot(tri[0] - GxVector3(-7, -3, -5), TriangleCross(tri)) / 6;
      const GxVector3 n = TriangleCross(tri);
      if (n.Length() < 1e-12) continue;  // a sliver at a pole
      // Beyond the chord depth (at most 2t) on curved faces, well within every solid here.
      const GxVector3 step = n / n.Length() * 1e-2, centre = (tri[0] + tri[1] + tri[2]) / 3.0;
      if (c.inside(centre + step) || !c.inside(centre - step)) ++inward;
    }
    EXPECT_EQ(inward, 0) << "of " << triangles.size();
    if (c.volume >= 0) {
      EXPECT_LE(volume, c.volume * (1 + 1e-12));
      EXPECT_GE(volume, c.volume * (1 - c.perTolerance * 2 * t) - 1e-9);
    }
    EXPECT_EQ(TakeReports(), 0);
  }
}

TEST_F(TessellatedExport, FacesFollowTheSolidsOrder) {
  std::unique_ptr<CObBrep> box = Box();
  IwTA<IwFace*> faces;
  box->GetBrep()->GetFaces(faces);
  ASSERT_EQ(faces.GetSize(), 6u);
  // Each face's plane: a point and a normal from its surface.
  struct Plane {
    GxVector3 at, normal;
  };
  std::vector<Plane> planes;
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    IwSurface* s = faces[i]->GetSurface();
    const IwExtent2d d = s->GetNaturalUVDomain();
    IwPoint3d p0, p1, p2;
    ASSERT_EQ(s->EvaluatePoint(d.Evaluate(0, 0), p0), IW_SUCCESS);
    ASSERT_EQ(s->EvaluatePoint(d.Evaluate(1, 0), p1), IW_SUCCESS);
    ASSERT_EQ(s->EvaluatePoint(d.Evaluate(0, 1), p2), IW_SUCCESS);
    const GxVector3 a(p1.x() - p0.x(), p1.y() - p0.y(), p1.z() - p0.z());
    const GxVector3 b(p2.x() - p0.x(), p2.y() - p0.y(), p2.z() - p0.z());
    GxVector3 n(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    n = n / n.Length();
    planes.push_back({GxVector3(p0.x(), p0.y(), p0.z()), n});
  }
  MeshExport out(1e-3);
  ASSERT_EQ(BrepExportTriangles(*box->GetBrep(), out.writer), 1);
  std::vector<int> order;
  for (const Triangle& t : out.Triangles()) {
    int on = -1;
    for (int f = 0; f < 6; ++f) {
      bool all = true;
      for (const GxVector3& p : t) all = all && std::fabs(GxDot(p - planes[size_t(f)].at, planes[size_t(f)].normal)) < 1e-9;
      if (all) on = f;
    }
    ASSERT_GE(on, 0);
    if (order.empty() || order.back() != on) order.push_back(on);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TessellatedExport, ToleranceIsTheLargerOfPrecisionAndSolidTolerance) {
  std::unique_ptr<CObBrep> sphere = Sphere(GxVector3(0, 0, 0), 1);
  const auto count = [&](double precision, double solidTolerance) {
    sphere->SetTolerance(solidTolerance, 0);
    MeshExport out(precision);
    EXPECT_EQ(BrepExportTriangles(*sphere->GetBrep(), out.writer), 1);
    return out.mesh->GetNbFace();
  };
  const long coarse = count(0.01, 0.01);
  EXPECT_EQ(count(0.01, 1e-6), coarse);
  EXPECT_EQ(count(1e-6, 0.01), coarse);
  EXPECT_GT(count(1e-4, 1e-6), coarse);
  EXPECT_EQ(count(1e-4, 1e-6), count(1e-6, 1e-4));
}

TEST_F(TessellatedExport, WritersWithoutSurfacesAndSolidsWithoutFacesGetNothing) {
  std::unique_ptr<CObBrep> sphere = Sphere(GxVector3(0, 0, 0), 1);
  // DXF 2D and 3D, EPS, HPGL and its vector form, ISO and its vector form, the toolpath files,
  // the viewer's job file and the contour set.
  for (int format : {1, 2, 3, 4, 5, 7, 8, 9, 10, 100, 101}) {
    SCOPED_TRACE(format);
    CExportWriter writer(format);
    EXPECT_EQ(BrepExportTriangles(*sphere->GetBrep(), writer), 0);
    EXPECT_EQ(TakeReports(), 1);
  }
  IwContext context;
  IwBrep empty(context);
  MeshExport out(1e-3);
  EXPECT_EQ(BrepExportTriangles(empty, out.writer), 0);
  EXPECT_EQ(out.mesh->GetNbFace(), 0);
  EXPECT_EQ(TakeReports(), 1);
}

TEST_F(TessellatedExport, TheObjectWritesItsSolidUnlessCancelled) {
  std::unique_ptr<CObBrep> sphere = Sphere(GxVector3(0, 0, 0), 1);
  MeshExport direct(1e-3);
  ASSERT_EQ(BrepExportTriangles(*sphere->GetBrep(), direct.writer), 1);

  MeshExport out(1e-3);
  int cancel = 1;
  out.writer.SetCancelFlag(&cancel);
  sphere->Export(out.writer);
  EXPECT_EQ(out.mesh->GetNbFace(), 0);
  cancel = 0;
  sphere->Export(out.writer);
  EXPECT_EQ(out.mesh->GetNbFace(), direct.mesh->GetNbFace());
  EXPECT_NEAR(out.TotalArea(), direct.TotalArea(), 1e-12);
  EXPECT_EQ(TakeReports(), 0);

  // Without a solid, and to a writer that takes no surfaces: reported, nothing written.
  CObBrep none;
  none.Export(out.writer);
  EXPECT_EQ(TakeReports(), 1);
  CExportWriter dxf(1);
  sphere->Export(dxf);
  EXPECT_EQ(TakeReports(), 2);  // the export's report, then the object's
  EXPECT_EQ(dxf.HasFailed(), 0);  // a DXF file simply holds no solids
  EXPECT_EQ(out.mesh->GetNbFace(), direct.mesh->GetNbFace());
  EXPECT_EQ(out.writer.HasFailed(), 0);

  // A solid that cannot be written makes the whole export fail: the output would lack it.
  IwContext context;
  IwBrep empty(context);
  CObBrep faceless;
  faceless.SetBrep(&empty);
  faceless.Export(out.writer);
  EXPECT_EQ(TakeReports(), 2);
  EXPECT_EQ(out.writer.HasFailed(), 1);
}

}  // namespace
