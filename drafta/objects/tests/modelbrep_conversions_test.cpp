// Conversions between contours and surface objects, kernel curves and surfaces, and the NURBS
// library's records, checked on shapes whose points are known.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "nu/nu.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/conversions.h"
#include "objects/surface.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using Conversions = ModelBrepTest;

// An open contour: a straight segment, then a rational quadratic whose middle point has weight w.
std::unique_ptr<CContour> TwoSegments(double w) {
  // With w = 2 the middle point is stored as (30, 0, 0, 2), which stands for the place (15, 0, 0).
  // Changing w therefore bends the second segment without moving its control point.
  auto c = std::make_unique<CContour>();
  c->AddPoint(CVect3D(0, 0, 0), 1);
  c->AddPoint(CVect3D(10, 0, 0), 1);
  c->AddPoint(CVect4D(15 * w, 0, 0, w), 8);  // off-curve, stored weighted
  c->AddPoint(CVect3D(15, 5, 0), 9);
  return c;
}

CVect3D OnCurve(const CBSplineC& s, double fraction) {
  // A B-spline is defined between the knot at index degree and the knot at index number of poles.
  // Taking a fraction of that span lets curves with different knot ranges be compared.
  const double t0 = *s.GetKnot(s.GetDegree()), t1 = *s.GetKnot(s.GetNbPoles());
  CVect4D p;
  s.Evaluate(t0 + fraction * (t1 - t0), &p);
  // The evaluated point is homogeneous, so its weight has to be divided out before its coordinates
  // can be compared.
  return p.GetPoint3D();
}

TEST_F(Conversions, UnitWeightsGiveAPolynomialCurveAndOneOtherWeightARationalOne) {
  // The middle weight is off 1 by rounding noise only and must still give a polynomial curve.
  // Leaving out such a weight moves the pole by at most 15 * 5e-13 = 7.5e-12, far inside the 1e-9
  // allowed below.
  for (double w : {1.0, 1.0 + 5e-13, 2.0}) {
    std::unique_ptr<CContour> contour = TwoSegments(w);
    std::unique_ptr<IwBSplineCurve> nm(MakeNmCurve(contour.get()));
    ASSERT_TRUE(nm) << w;
    long dimension = 0, degree = 0;
    int form = 0, knotType = 0;
    IwTA<IwPoint3d> points;
    IwTA<unsigned long> mult;
    IwTA<double> knots, weights;
    ASSERT_EQ(nm->GetCanonical(dimension, degree, points, form, mult, knots, knotType, weights), IW_SUCCESS);
    if (w == 2.0) {
      ASSERT_EQ(weights.GetSize(), points.GetSize());
      EXPECT_EQ(weights[0], 1.0);  // the unit weights pass as exactly 1
    } else {
      EXPECT_EQ(weights.GetSize(), 0u) << w;
    }
    // The kernel curve runs where the contour runs.
    CBSplineC spline;
    contour->ToBSpline(spline);
    // Points are compared at equal fractions of the two ranges, so the conversion may shift or
    // scale the parameter but not distort it. z is left out because the contour lies in z = 0.
    const IwExtent1d range = nm->GetNaturalInterval();
    for (double f : {0.0, 0.3, 0.5, 0.8, 1.0}) {
      IwPoint3d p;
      ASSERT_EQ(nm->EvaluatePoint(range.Evaluate(f), p), IW_SUCCESS);
      const CVect3D q = OnCurve(spline, f);
      EXPECT_NEAR(p.x(), q.x, 1e-9);
      EXPECT_NEAR(p.y(), q.y, 1e-9);
    }
  }
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(Conversions, ContourThroughKernelAndLibraryKeepsItsShape) {
  std::unique_ptr<CContour> contour = TwoSegments(2);
  CBSplineC before;
  contour->ToBSpline(before);

  CContour* back = nullptr;
  IwBSplineCurve* nm = nullptr;
  ASSERT_EQ(GetNmCurve(contour.get(), &nm), 1);
  std::unique_ptr<IwBSplineCurve> owned(nm);
  ASSERT_EQ(NmCurveToContour(nm, &back), 1);
  // fromNm takes the contour over here because back is used again for the library's result below.
  std::unique_ptr<CContour> fromNm(back);

  NuStacksScope stack;
  curve* nu = nullptr;
  ASSERT_EQ(GetNuCurve(contour.get(), &nu, stack), 1);
  ASSERT_EQ(NuCurveToContour(nu, &back), 1);
  std::unique_ptr<CContour> fromNu(back);

  for (CContour* c : {fromNm.get(), fromNu.get()}) {
    EXPECT_FALSE(c->IsClosed());
    CBSplineC after;
    c->ToBSpline(after);
    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const CVect3D p = OnCurve(after, f), q = OnCurve(before, f);
      // Same end points; inner points on the same path (the parametrisation may differ).
      if (f == 0.0 || f == 1.0) {
        EXPECT_NEAR(p.x, q.x, 1e-9);
        EXPECT_NEAR(p.y, q.y, 1e-9);
      }
      // The path is judged by region: up to x = 10 a point must have y = 0, and beyond that it
      // must not fall below the x axis. The 1e-9 margins let the joint (10, 0, 0) pass as either.
      const bool onLine = std::fabs(p.y) < 1e-9 && p.x <= 10 + 1e-9;
      const bool onArc = p.x >= 10 - 1e-9 && p.y >= -1e-9;
      EXPECT_TRUE(onLine || onArc) << p.x << " " << p.y;
    }
  }
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(Conversions, LibraryMarkersMeanZeroZAndUnitWeight) {
  NuStacksScope stack;
  // The arguments are the highest pole index, the degree and the highest knot index: 1 + 1 + 1 =
  // 3, so two poles and four knots to fill.
  curve* c = S_getcur(1, 1, 3, stack);
  ASSERT_NE(c, nullptr);
  c->pol->Pw[0] = {1, 2, NU_NOZ, NU_NOW};
  // This pole has a real z beside a marked weight, so each marker has to be replaced on its own,
  // pole by pole.
  c->pol->Pw[1] = {4, 6, 3, NU_NOW};
  const double knots[] = {0, 0, 1, 1};
  std::copy(knots, knots + 4, c->knt->U);
  std::unique_ptr<CContour> contour(MakeContourFromNu(c));
  ASSERT_TRUE(contour);
  CVect4D start, end;
  contour->GetStartPoint4D(start);
  contour->GetLastPoint4D(end);
  EXPECT_EQ(start.x, 1);
  EXPECT_EQ(start.y, 2);
  EXPECT_EQ(start.z, 0);
  EXPECT_EQ(start.w, 1);
  EXPECT_EQ(end.z, 3);
  EXPECT_EQ(end.w, 1);
}

TEST_F(Conversions, BrokenRecordsAndMissingObjectsAreReportedNotRead) {
  NuStacksScope stack;
  curve* c = S_getcur(1, 1, 3, stack);
  // One pole index, degree 1 and the usual sum n + p + 1 give 3 as the only fitting value.
  c->knt->m = 7;  // more knots claimed than the record holds for its poles
  EXPECT_EQ(MakeContourFromNu(c), nullptr);
  EXPECT_EQ(MakeContourFromNu(nullptr), nullptr);
  EXPECT_EQ(MakeNmCurve(nullptr), nullptr);
  EXPECT_EQ(MakeContourFromNm(nullptr), nullptr);
  EXPECT_EQ(MakeNuSurface(nullptr, stack), nullptr);
  EXPECT_EQ(MakeSurfaceFromNu(nullptr), nullptr);
  EXPECT_EQ(MakeSurfaceFromNm(nullptr), nullptr);
  // One report for each of the seven calls above; the count is taken before the calls below can
  // add to it.
  EXPECT_EQ(TakeReports(), 7);
  // A non-null marker, never dereferenced, shows that a failed conversion leaves the caller's
  // pointer untouched rather than clearing it.
  CContour* out = reinterpret_cast<CContour*>(0x1);
  EXPECT_EQ(NuCurveToContour(c, &out), 0);
  EXPECT_EQ(out, reinterpret_cast<CContour*>(0x1));
  // An empty contour has no curve.
  CContour empty;
  IwBSplineCurve* nm = nullptr;
  EXPECT_EQ(GetNmCurve(&empty, &nm), 0);
  EXPECT_EQ(nm, nullptr);
}

// A bilinear patch (0,0,0) (10,0,0) (0,10,0) (10,10,5) with one rational pole.
std::unique_ptr<CSurface> Patch(double w) {
  // Poles are stored weighted: w = 3 makes the last one (30, 30, 15, 3), still the corner (10, 10,
  // 5). Inside, the weight pulls the surface towards that corner: at u = v = 0.5 the point is (5,
  // 5, 1.25) for w = 1 and about (6.67, 6.67, 2.5) for w = 3.
  const CVect4D poles[4] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, {10 * w, 10 * w, 5 * w, w}};
  const double knots[4] = {0, 0, 1, 1};
  auto s = std::make_unique<CSurface>();
  s->SetBSpline(1, 1, 0, 0, 2, 2, poles, knots, knots);
  return s;
}

TEST_F(Conversions, SurfaceThroughLibraryAndKernelEvaluatesTheSame) {
  for (double w : {1.0, 3.0}) {
    std::unique_ptr<CSurface> patch = Patch(w);
    std::unique_ptr<IwBSplineSurface> nm(MakeNmSurface(patch.get()));
    ASSERT_TRUE(nm);
    for (double u : {0.0, 0.3, 1.0}) {
      for (double v : {0.0, 0.6, 1.0}) {
        CVect4D expected;
        // The same u and v go to both surfaces without rescaling, so the conversion has to keep
        // the knot range [0, 1] as well as the shape.
        patch->GetBrep()->Evaluate(u, v, &expected);
        IwPoint3d p;
        ASSERT_EQ(nm->EvaluatePoint(IwPoint2d(u, v), p), IW_SUCCESS);
        const CVect3D e = expected.GetPoint3D();
        EXPECT_NEAR(p.x(), e.x, 1e-9);
        EXPECT_NEAR(p.y(), e.y, 1e-9);
        EXPECT_NEAR(p.z(), e.z, 1e-9);
      }
    }
    // And back into a surface object with the same poles.
    CSurface* back = nullptr;
    ASSERT_EQ(NmSurfaceToSurface(nm.get(), &back), 1);
    std::unique_ptr<CSurface> owned(back);
    const CBSplineS* s = back->GetBrep();
    ASSERT_EQ(s->GetNbPointsU(), 2);
    ASSERT_EQ(s->GetNbPointsV(), 2);
    const CVect4D& corner = s->GetControlPoint(1, 1);
    // The weight itself must survive, not just the ratio: for w = 3 the pole comes back with w = 3
    // and z = 15, and 15 / 3 = 5.
    EXPECT_NEAR(corner.w, w, 1e-12);
    EXPECT_NEAR(corner.z / corner.w, 5, 1e-12);
  }
  EXPECT_EQ(TakeReports(), 0);
}

// A sphere piece made by the library, as a geometry-classes surface: every point lies at the
// radius from the centre and the normal points along the radius.
TEST_F(Conversions, SpherePieceAsGeometrySurfaceKeepsItsRadius) {
  NuStacksScope stack;
  surface sphere;
  U_inisur(&sphere);
  point centre;
  G_vecmak(1, 2, 3, &centre);
  // The library call signals success with 0, whereas the conversion functions return 1.
  ASSERT_EQ(N_cmssph(&centre, 4, 0, 180, 90, 2, 2, &sphere, stack), 0);
  // The context is declared before the surface allocated in it, so it is destroyed after that
  // surface.
  IwContext context;
  std::unique_ptr<IwBSplineSurface> nm(new (context) IwBSplineSurface(context, sphere));
  ASSERT_TRUE(nm->IsValid());
  CBSplineS* s = nullptr;
  ASSERT_EQ(NmSurfaceToSurface(nm.get(), &s), 1);
  std::unique_ptr<CBSplineS> owned(s);
  // The samples stay off the patch borders, since a side of a sphere patch can shrink to a pole
  // where the normal has no length.
  for (double fu : {0.1, 0.5, 0.9}) {
    for (double fv : {0.1, 0.5, 0.9}) {
      const double u = s->GetUStart() + fu * (s->GetUEnd() - s->GetUStart());
      const double v = s->GetVStart() + fv * (s->GetVEnd() - s->GetVStart());
      CVect4D p;
      CVect3D tu, tv, normal;
      s->Evaluate(u, v, &p, &tu, &tv, &normal);
      const CVect3D q = p.GetPoint3D();
      const double dx = q.x - 1, dy = q.y - 2, dz = q.z - 3;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 4, 1e-9);
      const double n = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
      // The next check divides by n, so a vanishing normal has to stop the test here.
      ASSERT_GT(n, 0);
      // This is the absolute cosine between normal and radius, with 4 as the radius length: normal
      // (0, 0, -2) at offset (0, 0, 4) gives 8 / (4 * 2) = 1. Either direction of the normal is
      // accepted.
      EXPECT_NEAR(std::fabs(normal.x * dx + normal.y * dy + normal.z * dz) / (4 * n), 1, 1e-6);
    }
  }
  EXPECT_EQ(NmSurfaceToSurface(nullptr, &s), 0);
  // The failed call must not overwrite s, which still points to the surface held by owned.
  EXPECT_EQ(s, owned.get());
}

TEST_F(Conversions, ClosedContourComesBackClosed) {
  CContour square;
  // The first corner is repeated as the fifth point, so the ends already coincide when the path is
  // closed.
  for (const CVect3D& p : {CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(10, 10, 0), CVect3D(0, 10, 0), CVect3D(0, 0, 0)})
    square.AddPoint(p, 1);
  square.ClosePath();
  ASSERT_TRUE(square.IsClosed());
  std::unique_ptr<IwBSplineCurve> nm(MakeNmCurve(&square));
  ASSERT_TRUE(nm);
  EXPECT_TRUE(nm->IsClosed(nm->GetNaturalInterval(), 0.0));
  std::unique_ptr<CContour> fromNm(MakeContourFromNm(nm.get()));
  ASSERT_TRUE(fromNm);
  EXPECT_TRUE(fromNm->IsClosed());
  NuStacksScope stack;
  // A null library curve would give a null contour, so the assertion below covers both steps.
  std::unique_ptr<CContour> fromNu(MakeContourFromNu(MakeNuCurve(&square, stack)));
  ASSERT_TRUE(fromNu);
  EXPECT_TRUE(fromNu->IsClosed());
  EXPECT_EQ(TakeReports(), 0);
}

}  // namespace
