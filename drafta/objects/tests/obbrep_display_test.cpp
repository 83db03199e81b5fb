// The display curves of B-rep objects: edges and iso-curves of a box, a sphere, a cylinder and a
// holed face, the display form of kernel curves, the cache and its moves, the contours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "geomclasses/brepedgecurve.h"
#include "geomclasses/mat4x4.h"
#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/brepdisplay.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

constexpr double kPi = 3.141592653589793;

// One curve handed to a sink, with its point at parameter t worked out by de Boor's rule on the
// weighted poles.
struct Curve {
  int degree;
  std::vector<double> knots;
  std::vector<CVect4D> poles;

  double First() const { return knots[degree]; }
  double Last() const { return knots[poles.size()]; }
  CVect3D At(double t) const {
    const int n = static_cast<int>(poles.size());
    int k = degree;
    while (k < n - 1 && t >= knots[k + 1]) ++k;
    std::vector<CVect4D> d(poles.begin() + (k - degree), poles.begin() + k + 1);
    for (int r = 1; r <= degree; ++r)
      for (int j = degree; j >= r; --j) {
        const int i = k - degree + j;
        const double span = knots[i + degree - r + 1] - knots[i];
        const double a = span > 0 ? (t - knots[i]) / span : 0;
        d[j] = CVect4D((1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                       (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w);
      }
    const CVect4D& p = d[degree];
    return CVect3D(p.x / p.w, p.y / p.w, p.z / p.w);
  }
  // f(point) at 9 parameters from the first to the last.
  void ForPoints(const std::function<void(const CVect3D&)>& f) const {
    for (int i = 0; i <= 8; ++i) f(At(First() + (Last() - First()) * i / 8.0));
  }
};

int Keep(void* user, int degree, int count, const double* knots, const CVect4D* poles) {
  auto* into = static_cast<std::vector<Curve>*>(user);
  into->push_back({degree, std::vector<double>(knots, knots + count + degree + 1), std::vector<CVect4D>(poles, poles + count)});
  return 0;
}
void CollectWire(void* user, int degree, int count, const double* knots, const CVect4D* poles) {
  Keep(user, degree, count, knots, poles);
}

std::vector<Curve> Build(CObBrep& ob, int count, int edges) {
  std::vector<Curve> out;
  ob.BuildDisplayCurves(count, count, Keep, &out, edges);
  return out;
}

// The box 0..4 by 0..2 by 0..1.
std::unique_ptr<CObBrep> Box() {
  CObBrep* made = nullptr;
  EXPECT_EQ(BrepCreateBox(GxVector3(0, 2, 0), GxVector3(4, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 1, &made),
            1);
  return std::unique_ptr<CObBrep>(made);
}

// Distance of a point from the surface of the box 0..4 by 0..2 by 0..1.
double OffBox(const CVect3D& p) {
  const double inside = std::fmin(std::fmin(std::fmin(p.x, 4 - p.x), std::fmin(p.y, 2 - p.y)), std::fmin(p.z, 1 - p.z));
  return std::fabs(inside);
}

using BrepDisplay = ModelBrepTest;

// Edges alone for counts up to 2; from 3 on, count - 2 iso-curves per face and direction, on the
// faces, the first ones at mid-parameter.
TEST_F(BrepDisplay, BoxEdgesAndIsoCurvesByCount) {
  const struct {
    int count, edges, expected;
  } cases[] = {{0, 1, 12}, {2, 1, 12}, {2, 0, 0}, {3, 1, 12 + 6 * 2}, {3, 0, 6 * 2}, {5, 1, 12 + 6 * 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " edges " << c.edges);
    std::unique_ptr<CObBrep> box = Box();
    const std::vector<Curve> curves = Build(*box, c.count, c.edges);
    ASSERT_EQ(static_cast<int>(curves.size()), c.expected);
    for (const Curve& k : curves) k.ForPoints([](const CVect3D& p) { EXPECT_LT(OffBox(p), 1e-9); });
    for (int i = 0; i < (c.edges ? 12 : 0); ++i) {
      // Straight edges of length 4, 2 or 1 along an axis.
      const CVect3D a = curves[i].At(curves[i].First()), b = curves[i].At(curves[i].Last());
      const double length = (b - a).Norm();
      EXPECT_TRUE(std::fabs(length - 4) < 1e-9 || std::fabs(length - 2) < 1e-9 || std::fabs(length - 1) < 1e-9);
    }
    if (c.count == 3) {
      // The middle of every mid-parameter iso-curve is the centre of its face.
      for (std::size_t i = c.edges ? 12 : 0; i < curves.size(); ++i) {
        const CVect3D m = curves[i].At(0.5 * (curves[i].First() + curves[i].Last()));
        const int onCentreLines = (std::fabs(m.x - 2) < 1e-9) + (std::fabs(m.y - 1) < 1e-9) + (std::fabs(m.z - 0.5) < 1e-9);
        EXPECT_EQ(onCentreLines, 2);
      }
    }
  }
  EXPECT_EQ(TakeReports(), 0);
}

// Every point of the iso-curves lies on the shape; the sphere's pole edges (points) show nothing.
TEST_F(BrepDisplay, SphereAndCylinderIsoCurvesLieOnTheirSurfaces) {
  CObBrep* made = nullptr;
  ASSERT_EQ(BrepCreateSphere(GxVector3(1, 2, 3), 4, 0, kPi, 2 * kPi, 2, 2, &made), 1);
  std::unique_ptr<CObBrep> sphere(made);
  ASSERT_EQ(BrepCreateCone(GxVector3(0, 0, 1), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 3, 3, 0, 2 * kPi, 7, 2, 1, &made),
            1);
  std::unique_ptr<CObBrep> cylinder(made);
  const struct {
    CObBrep* ob;
    std::function<double(const CVect3D&)> off;
  } shapes[] = {
      {sphere.get(), [](const CVect3D& p) { return std::fabs((p - CVect3D(1, 2, 3)).Norm() - 4); }},
      {cylinder.get(), [](const CVect3D& p) { return std::fabs(std::hypot(p.x, p.y) - 3) + std::fmax(0, 1 - p.z) + std::fmax(0, p.z - 8); }},
  };
  for (const auto& s : shapes) {
    IwTA<IwFace*> faces;
    s.ob->GetBrep()->GetFaces(faces);
    ASSERT_EQ(faces.GetSize(), 1u);
    const std::vector<Curve> isoOnly = Build(*s.ob, 6, 0);
    EXPECT_EQ(isoOnly.size(), 8u);  // 4 per direction
    const std::vector<Curve> all = Build(*s.ob, 6, 1);
    EXPECT_GT(all.size(), isoOnly.size());
    for (const Curve& c : all) c.ForPoints([&](const CVect3D& p) { EXPECT_LT(s.off(p), 1e-6); });
  }
  EXPECT_EQ(TakeReports(), 0);
}

// A description of the square 0..4 by 0..4 at z 0 with the square hole 1..3 by 1..3.
std::unique_ptr<CObBrep> HoledSquare() {
  IwContext ctx;
  IwTopologyData d;
  std::vector<std::unique_ptr<IwBSplineCurve>> curves;
  const IwPoint3d p[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  for (const IwPoint3d& q : p) {
    IwTopologyVertex v;
    v.point = q;
    d.vertices.Add(v);
  }
  auto edge = [&](int a, int b) {
    IwBSplineCurve* c = nullptr;
    EXPECT_EQ(IwBSplineCurve::CreateLineSegment(ctx, 3, p[a], p[b], c), IW_SUCCESS);
    curves.emplace_back(c);
    d.curves.Add(c);
    IwTopologyEdge e;
    e.curve = long(d.curves.GetSize()) - 1;
    e.from = a;
    e.to = b;
    d.edges.Add(e);
  };
  for (int i = 0; i < 4; ++i) edge(i, (i + 1) % 4);
  for (int i = 0; i < 4; ++i) edge(4 + (i + 1) % 4, 4 + i);  // the hole clockwise
  for (int i = 0; i < 8; ++i) {
    IwTopologyEdgeUse u;
    u.edge = i;
    d.edgeUses.Add(u);
  }
  d.loops.Add(IwTopologyLoop{0, 4});
  d.loops.Add(IwTopologyLoop{4, 4});
  IwBSplineSurface* s = nullptr;
  EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, p[0], p[1], p[3], p[2], s), IW_SUCCESS);
  std::unique_ptr<IwBSplineSurface> surface(s);
  d.surfaces.Add(s);
  IwTopologyFace f;
  f.loopCount = 2;
  d.faces.Add(f);
  IwBrep solid(ctx);
  EXPECT_EQ(solid.MakeTopologyFromData(d), IW_SUCCESS);
  auto ob = std::make_unique<CObBrep>();
  ob->SetBrep(&solid);
  return ob;
}

// The mid-parameter iso-curves cross the hole: each comes in two pieces, 0..1 and 3..4 along it.
TEST_F(BrepDisplay, IsoCurveAcrossAHoleComesInTwoPieces) {
  std::unique_ptr<CObBrep> square = HoledSquare();
  const std::vector<Curve> curves = Build(*square, 3, 0);
  ASSERT_EQ(curves.size(), 4u);
  for (const Curve& c : curves) {
    const CVect3D a = c.At(c.First()), b = c.At(c.Last());
    const bool alongX = std::fabs(a.y - 2) < 1e-9 && std::fabs(b.y - 2) < 1e-9;
    const bool alongY = std::fabs(a.x - 2) < 1e-9 && std::fabs(b.x - 2) < 1e-9;
    ASSERT_TRUE(alongX || alongY);
    const double from = std::fmin(alongX ? a.x : a.y, alongX ? b.x : b.y);
    const double to = std::fmax(alongX ? a.x : a.y, alongX ? b.x : b.y);
    EXPECT_TRUE((std::fabs(from) < 1e-6 && std::fabs(to - 1) < 1e-6) || (std::fabs(from - 3) < 1e-6 && std::fabs(to - 4) < 1e-6))
        << from << " .. " << to;
  }
  EXPECT_EQ(Build(*square, 3, 1).size(), 8u + 4u);
  EXPECT_EQ(TakeReports(), 0);
}

// The display form: weighted poles, knots by multiplicity, a part of a curve.
TEST_F(BrepDisplay, DisplayFormOfRationalAndRestrictedCurves) {
  IwContext ctx;
  IwTA<IwPoint3d> points;
  points.Add(IwPoint3d(1, 0, 0));
  points.Add(IwPoint3d(1, 1, 0));
  points.Add(IwPoint3d(0, 1, 0));
  IwTA<unsigned long> mult;
  mult.Add(3);
  mult.Add(3);
  IwTA<double> values, weights;
  values.Add(0);
  values.Add(1);
  weights.Add(1);
  weights.Add(0.5);
  weights.Add(1);
  IwBSplineCurve* made = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 2, points, IW_CF_UNKNOWN, mult, values, IW_KT_NONUNIFORM, &weights,
                                            nullptr, made),
            IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> arc(made);
  CObBrep ob;
  std::vector<Curve> got;
  ASSERT_EQ(ob.EmitCurve(0, 1, arc.get(), Keep, &got), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].degree, 2);
  EXPECT_EQ(got[0].knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  const double w[] = {1, 0.5, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(got[0].poles[i].w, w[i]);
    EXPECT_DOUBLE_EQ(got[0].poles[i].x, w[i] * points[i].x());
    EXPECT_DOUBLE_EQ(got[0].poles[i].y, w[i] * points[i].y());
  }
  // Weight 0.5 at the middle pole of a quadratic: not the quarter circle, but a rational conic;
  // the restricted part starts and ends at the points of the whole curve.
  const struct {
    double lo, hi;
  } parts[] = {{0.25, 0.75}, {-1, 0.5}, {0.5, 2}};
  for (const auto& p : parts) {
    SCOPED_TRACE(p.lo);
    got.clear();
    ASSERT_EQ(ob.EmitCurve(p.lo, p.hi, arc.get(), Keep, &got), 1);
    const double lo = std::fmax(p.lo, 0), hi = std::fmin(p.hi, 1);
    EXPECT_DOUBLE_EQ(got[0].First(), lo);
    EXPECT_DOUBLE_EQ(got[0].Last(), hi);
    for (double t : {lo, hi}) {
      IwPoint3d q;
      ASSERT_EQ(arc->EvaluatePoint(t, q), IW_SUCCESS);
      const CVect3D r = got[0].At(t);
      EXPECT_NEAR(r.x, q.x(), 1e-12);
      EXPECT_NEAR(r.y, q.y(), 1e-12);
    }
  }
  // Nothing of the curve, or no curve: reported, the sink not called.
  got.clear();
  EXPECT_EQ(ob.EmitCurve(2, 3, arc.get(), Keep, &got), 0);
  EXPECT_EQ(ob.EmitCurve(0, 1, nullptr, Keep, &got), 0);
  EXPECT_TRUE(got.empty());
  EXPECT_GE(TakeReports(), 1);
}

void ExpectSameCurves(const std::vector<Curve>& a, const std::vector<Curve>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(a[i].poles.size(), b[i].poles.size());
    for (int k = 0; k <= 4; ++k) {
      const double t = a[i].First() + (a[i].Last() - a[i].First()) * k / 4.0;
      const double u = b[i].First() + (b[i].Last() - b[i].First()) * k / 4.0;
      const CVect3D p = a[i].At(t), q = b[i].At(u);
      EXPECT_NEAR(p.x, q.x, 1e-9);
      EXPECT_NEAR(p.y, q.y, 1e-9);
      EXPECT_NEAR(p.z, q.z, 1e-9);
    }
  }
}

// The second call with the same counts replays the same records; another count rebuilds; one
// cache serves the calls with and without edges, whichever came first.
TEST_F(BrepDisplay, CacheKeyedByCountsServesEachEdgeFlag) {
  std::unique_ptr<CObBrep> box = Box();
  const std::vector<Curve> isoOnly = Build(*box, 3, 0);
  EXPECT_EQ(isoOnly.size(), 12u);
  EXPECT_EQ(box->IsDisplayValid(), 1);
  const std::vector<CBrepEdgeCurve*> withEdges = box->GetDisplayCurves();
  EXPECT_EQ(Build(*box, 3, 0).size(), 12u);
  EXPECT_EQ(box->GetDisplayCurves(), withEdges);  // replayed, not rebuilt
  const std::vector<Curve> all = Build(*box, 3, 1);
  ASSERT_EQ(all.size(), 24u);  // the edges too, from the same cache
  EXPECT_EQ(box->GetDisplayCurves(), withEdges);
  ExpectSameCurves(std::vector<Curve>(all.begin() + 12, all.end()), isoOnly);
  EXPECT_EQ(Build(*box, 3, 0).size(), 12u);
  std::vector<Curve> wire;
  box->DrawWire(4, 4, CollectWire, &wire, 1);
  EXPECT_EQ(wire.size(), 12u + 6 * 4);
  EXPECT_NE(box->GetDisplayCurves(), withEdges);
  // A copy keeps the cache, in curves of its own.
  std::unique_ptr<CObBrep> copy(static_cast<CObBrep*>(box->Clone()));
  EXPECT_EQ(copy->IsDisplayValid(), 1);
  ASSERT_EQ(copy->GetDisplayCurves().size(), box->GetDisplayCurves().size());
  EXPECT_NE(copy->GetDisplayCurves()[0], box->GetDisplayCurves()[0]);
  EXPECT_EQ(Build(*copy, 4, 1).size(), wire.size());
  // A new solid drops the cache.
  box->SetBrep(HoledSquare()->GetBrep());
  EXPECT_EQ(box->IsDisplayValid(), 0);
  EXPECT_EQ(Build(*box, 4, 1).size(), 8u + 2 * 2 * 2);  // both lines of each direction cross the hole
}

// Moved with the solid, the cached curves match curves made afresh from the moved solid.
TEST_F(BrepDisplay, MovesCarryTheCacheWithTheSolid) {
  const struct {
    const char* name;
    std::function<void(CObBrep&)> move;
  } moves[] = {
      {"translate", [](CObBrep& b) { b.Translate(1, 2, 3); }},
      {"scale", [](CObBrep& b) { b.Scale(2, CVect3D(1, 0, 0)); }},
      {"scale axes", [](CObBrep& b) { b.ScaleAxes(2, 3, 4, CVect3D(1, 1, 1)); }},
      {"rotate", [](CObBrep& b) { b.Rotate(0.7, CVect3D(2, 1, 0)); }},
      {"matrix", [](CObBrep& b) {
         CMat4x4 m(1.0);
         m.SetRotX(0.4);  // about x, then moved
         m.Set(0, 3, 5);
         m.Set(2, 3, -1);
         b.Transform(m);
       }},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    std::unique_ptr<CObBrep> box = Box();
    Build(*box, 4, 1);
    const std::vector<CBrepEdgeCurve*> cached = box->GetDisplayCurves();
    const CVect4D before = cached.back()->GetPoles()[0];
    m.move(*box);
    const CVect4D after = cached.back()->GetPoles()[0];
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y) + std::fabs(after.z - before.z), 0.1);
    EXPECT_EQ(box->IsDisplayValid(), 1);
    const std::vector<Curve> moved = Build(*box, 4, 1);
    EXPECT_EQ(box->GetDisplayCurves(), cached);  // replayed
    std::unique_ptr<CObBrep> fresh = Box();
    fresh->SetBrep(box->GetBrep());
    ExpectSameCurves(moved, Build(*fresh, 4, 1));
  }
}

TEST_F(BrepDisplay, SurfaceColourAttributeColoursTheObject) {
  std::unique_ptr<CObBrep> square = HoledSquare();
  IwTA<IwFace*> faces;
  square->GetBrep()->GetFaces(faces);
  faces[0]->GetSurface()->AddAttribute(new IwVector3dAttribute(100, IwVector3d(1, 0.5, 0.2)));
  square->SetColor(0);
  Build(*square, 2, 1);
  EXPECT_EQ(square->GetColor(), 0u);  // no iso-curves, no face visited
  Build(*square, 3, 1);
  EXPECT_EQ(square->GetColor(), COLORREF(255 | 127 << 8 | 51 << 16));
}

TEST_F(BrepDisplay, ContoursOfEdgesAndIsoCurves) {
  std::unique_ptr<CObBrep> box = Box();
  const struct {
    int count, result, contours;
  } cases[] = {{1, 0, 0}, {2, 1, 12}, {3, 1, 12 + 12}, {4, 1, 12 + 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CObList out;
    EXPECT_EQ(box->ConvertToContours(c.count, out), c.result);
    EXPECT_EQ(out.GetCount(), c.contours);
    for (POSITION pos = out.GetHeadPosition(); pos;) {
      auto* contour = static_cast<CContour*>(out.GetNext(pos));
      EXPECT_TRUE(contour->IsKindOf(RUNTIME_CLASS(CContour)));
      delete contour;
    }
  }
  EXPECT_EQ(TakeReports(), 1);  // the count of 1
  // The holed square: the hole's edges and the two pieces of each mid-parameter iso-curve.
  CObList out;
  EXPECT_EQ(HoledSquare()->ConvertToContours(3, out), 1);
  EXPECT_EQ(out.GetCount(), 8 + 4);
  for (POSITION pos = out.GetHeadPosition(); pos;) delete out.GetNext(pos);
}

TEST(BrepDisplayMatrix, RowVectorTimesMatrixPutsTheTranslationInTheLastRow) {
  const GxVector4 p(1, 2, 3, 2);
  const GxVector4 moved = RowVectorTimesMatrix(p, GxMatrix4x4::Translate(10, 20, 30));
  EXPECT_DOUBLE_EQ(moved[0], 21);
  EXPECT_DOUBLE_EQ(moved[1], 42);
  EXPECT_DOUBLE_EQ(moved[2], 63);
  EXPECT_DOUBLE_EQ(moved[3], 2);
  const GxVector4 scaled = RowVectorTimesMatrix(p, GxMatrix4x4::Scale(2, 3, 4));
  EXPECT_DOUBLE_EQ(scaled[0], 2);
  EXPECT_DOUBLE_EQ(scaled[1], 6);
  EXPECT_DOUBLE_EQ(scaled[2], 12);
}

}  // namespace
