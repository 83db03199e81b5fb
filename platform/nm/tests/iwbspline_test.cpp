#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "nm/iwbspline.h"
#include "nu/nu.h"

namespace {
constexpr double kPi = 3.141592653589793;
const double kR2 = std::sqrt(0.5);

void ExpectNear(const IwVector3d& a, const IwVector3d& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x(), b.x(), tol);
  EXPECT_NEAR(a.y(), b.y(), tol);
  EXPECT_NEAR(a.z(), b.z(), tol);
}

// The quarter circle of radius r in the xy plane, (r, 0) to (0, r), as a rational quadratic.
IwBSplineCurve* QuarterCircle(IwContext& ctx, double r) {
  IwTA<IwPoint3d> pts;
  pts.Add(IwPoint3d(r, 0, 0));
  pts.Add(IwPoint3d(r, r, 0));
  pts.Add(IwPoint3d(0, r, 0));
  IwTA<unsigned long> mult;
  mult.Add(3);
  mult.Add(3);
  IwTA<double> knots;
  knots.Add(0);
  knots.Add(1);
  IwTA<double> w;
  w.Add(1);
  w.Add(kR2);
  w.Add(1);
  IwBSplineCurve* c = nullptr;
  EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 2, pts, 5, mult, knots, 1, &w, nullptr, c), IW_SUCCESS);
  return c;
}

TEST(IwBSplineCurve, LineSegmentPointsAndNearestParameter) {
  IwContext ctx;
  IwBSplineCurve* raw = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateLineSegment(ctx, 3, IwPoint3d(1, 1, 1), IwPoint3d(3, 1, 1), raw), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> c(raw);
  IwPoint3d p;
  ASSERT_EQ(c->EvaluatePoint(0.25, p), IW_SUCCESS);
  ExpectNear(p, IwPoint3d(1.5, 1, 1));
  EXPECT_EQ(c->GetNaturalInterval().GetMin(), 0);
  EXPECT_EQ(c->GetNaturalInterval().GetMax(), 1);
  IwSolutionArray sols;
  ASSERT_EQ(c->GlobalPointSolve(c->GetNaturalInterval(), IW_SO_MINIMIZE, IwPoint3d(2.5, 4, 1), 1e-5,
                                nullptr, nullptr, IW_SR_SINGLE, sols),
            IW_SUCCESS);
  ASSERT_EQ(sols.GetSize(), 1u);
  EXPECT_NEAR(sols[0].m_vStart[0], 0.75, 1e-9);
  // Beyond the end, the nearest point is the end.
  ASSERT_EQ(c->GlobalPointSolve(c->GetNaturalInterval(), IW_SO_MINIMIZE, IwPoint3d(9, 0, 0), 1e-5,
                                nullptr, nullptr, IW_SR_SINGLE, sols),
            IW_SUCCESS);
  EXPECT_NEAR(sols[0].m_vStart[0], 1.0, 1e-12);
  EXPECT_FALSE(c->IsClosed(c->GetNaturalInterval(), 0.0));
  EXPECT_FALSE(c->IsDegenerate());
}

TEST(IwBSplineCurve, RationalQuarterCircleStaysOnTheCircle) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> c(QuarterCircle(ctx, 2));
  ASSERT_TRUE(c);
  for (int i = 0; i <= 10; ++i) {
    IwPoint3d p;
    ASSERT_EQ(c->EvaluatePoint(i / 10.0, p), IW_SUCCESS);
    EXPECT_NEAR(std::hypot(p.x(), p.y()), 2.0, 1e-12);
  }
  IwPoint3d mid;
  c->EvaluatePoint(0.5, mid);
  ExpectNear(mid, IwPoint3d(2 * kR2, 2 * kR2, 0));
  // The canonical form gives back what went in; the record holds weighted points.
  long dim, deg;
  int form, kt;
  IwTA<IwPoint3d> pts;
  IwTA<unsigned long> mult;
  IwTA<double> knots, w;
  ASSERT_EQ(c->GetCanonical(dim, deg, pts, form, mult, knots, kt, w), IW_SUCCESS);
  EXPECT_EQ(deg, 2);
  ASSERT_EQ(w.GetSize(), 3u);
  EXPECT_DOUBLE_EQ(w[1], kR2);
  EXPECT_EQ(mult[0], 3u);
  curve* rec = c->GetGwNurbPointer();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->pol->n, 2);
  EXPECT_EQ(rec->knt->m, 5);
  EXPECT_DOUBLE_EQ(rec->pol->Pw[1].x, 2 * kR2);
  EXPECT_DOUBLE_EQ(rec->pol->Pw[1].w, kR2);
  // A curve on that record is the same curve.
  IwBSplineCurve again(ctx, 3, *rec);
  ASSERT_TRUE(again.IsValid());
  IwPoint3d q;
  again.EvaluatePoint(0.3, q);
  IwPoint3d p;
  c->EvaluatePoint(0.3, p);
  ExpectNear(p, q);
}

TEST(IwBSplineCurve, CanonicalInputIsChecked) {
  IwContext ctx;
  IwTA<IwPoint3d> pts;
  pts.Add(IwPoint3d(0, 0, 0));
  pts.Add(IwPoint3d(1, 0, 0));
  IwTA<unsigned long> mult;
  mult.Add(2);
  mult.Add(1);  // sum 3, needs 4
  IwTA<double> knots;
  knots.Add(0);
  knots.Add(1);
  IwBSplineCurve* c = reinterpret_cast<IwBSplineCurve*>(1);
  EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 1, pts, 5, mult, knots, 1, nullptr, nullptr, c),
            IW_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(c, nullptr);
  mult[1] = 2;
  knots[1] = 0;  // knots not increasing
  EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 1, pts, 5, mult, knots, 1, nullptr, nullptr, c),
            IW_ERR_INVALID_ARGUMENT);
  // A record that is no curve makes an empty curve whose calls fail cleanly.
  curve bad;
  U_inicur(&bad);
  IwBSplineCurve empty(ctx, 3, bad);
  EXPECT_FALSE(empty.IsValid());
  IwPoint3d p;
  EXPECT_EQ(empty.EvaluatePoint(0, p), IW_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(empty.GetGwNurbPointer(), nullptr);
}

TEST(IwBSplineCurve, TrimAndIntersect) {
  IwContext ctx;
  IwBSplineCurve *a = nullptr, *b = nullptr;
  IwBSplineCurve::CreateLineSegment(ctx, 3, IwPoint3d(0, 0, 0), IwPoint3d(4, 0, 0), a);
  IwBSplineCurve::CreateLineSegment(ctx, 3, IwPoint3d(1, -1, 0), IwPoint3d(1, 3, 0), b);
  std::unique_ptr<IwBSplineCurve> ua(a), ub(b);
  IwSolutionArray s;
  ASSERT_EQ(a->GlobalCurveIntersect(a->GetNaturalInterval(), *b, b->GetNaturalInterval(), 1e-5, s), IW_SUCCESS);
  ASSERT_EQ(s.GetSize(), 1u);
  EXPECT_NEAR(s[0].m_vStart[0], 0.25, 1e-9);
  EXPECT_NEAR(s[0].m_vStart[1], 0.25, 1e-9);
  ASSERT_EQ(a->Trim(IwExtent1d(0.5, 1)), IW_SUCCESS);
  IwPoint3d p;
  a->EvaluatePoint(a->GetNaturalInterval().GetMin(), p);
  ExpectNear(p, IwPoint3d(2, 0, 0));
  EXPECT_EQ(a->Trim(IwExtent1d(3, 4)), IW_ERR_INVALID_ARGUMENT);
}

TEST(IwBSplineSurface, BilinearPlane) {
  IwContext ctx;
  IwBSplineSurface* raw = nullptr;
  ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, IwPoint3d(0, 0, 0), IwPoint3d(2, 0, 0),
                                                    IwPoint3d(0, 3, 0), IwPoint3d(2, 3, 0), raw),
            IW_SUCCESS);
  std::unique_ptr<IwBSplineSurface> s(raw);
  IwPoint3d p;
  ASSERT_EQ(s->EvaluatePoint(IwPoint2d(0.5, 1.0 / 3), p), IW_SUCCESS);
  ExpectNear(p, IwPoint3d(1, 1, 0));
  EXPECT_TRUE(s->IsKindOf(IwBSplineSurface_TYPE));
  EXPECT_EQ(s->GetNumberControlPoints(0), 2);
  EXPECT_EQ(s->GetNumberNaturalKnots(1), 4);
  EXPECT_FALSE(s->IsClosed(s->GetNaturalUVDomain(), 0));
  // Direction 0: the curve at constant u, running along v.
  IwBSplineCurve* iso = nullptr;
  ASSERT_EQ(s->CreateIsoParametricCurve(ctx, 0, 0.5, iso), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> ui(iso);
  iso->EvaluatePoint(1, p);
  ExpectNear(p, IwPoint3d(1, 3, 0));
  ASSERT_EQ(s->SwapUV(), IW_SUCCESS);
  s->EvaluatePoint(IwPoint2d(1.0 / 3, 0.5), p);
  ExpectNear(p, IwPoint3d(1, 1, 0));
}

// A full cylinder of radius r and height h about z: four rational quadratic quarter arcs in u,
// a line in v, as a record.
// The cylinder of radius r and height h about the z axis, closed in u over [0, 1]: four quarter
// arcs.
IwBSplineSurface* RecordCylinder(IwContext& ctx, double r, double h) {
  stacks st;
  N_inurbs(&st);
  surface* rec = S_getsur(8, 1, 2, 1, 11, 3, &st);
  EXPECT_NE(rec, nullptr);
  const double ring[9][3] = {{1, 0, 1}, {1, 1, kR2}, {0, 1, 1}, {-1, 1, kR2}, {-1, 0, 1},
                             {-1, -1, kR2}, {0, -1, 1}, {1, -1, kR2}, {1, 0, 1}};
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 1; ++j) {
      const double w = ring[i][2];
      rec->net->Pw[i][j] = {r * ring[i][0] * w, r * ring[i][1] * w, h * j * w, w};
    }
  const double U[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  for (int i = 0; i < 12; ++i) rec->knu->U[i] = U[i];
  const double V[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) rec->knv->U[i] = V[i];
  IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, *rec);
  N_enurbs(&st);
  return s;
}

TEST(IwBSplineSurface, CylinderFromRecordPointsAndClosure) {
  const double r = 3, h = 5;
  IwContext ctx;
  // The surface keeps nothing of the record, which is gone by now.
  std::unique_ptr<IwBSplineSurface> made(RecordCylinder(ctx, r, h));
  IwBSplineSurface& s = *made;
  ASSERT_TRUE(s.IsValid());
  for (int i = 0; i <= 20; ++i) {
    IwPoint3d p;
    ASSERT_EQ(s.EvaluatePoint(IwPoint2d(i / 20.0, 0.4), p), IW_SUCCESS);
    EXPECT_NEAR(std::hypot(p.x(), p.y()), r, 1e-12);
    EXPECT_NEAR(p.z(), 2.0, 1e-12);
  }
  EXPECT_TRUE(s.IsClosed(s.GetNaturalUVDomain(), 0));
  EXPECT_FALSE(s.IsClosed(s.GetNaturalUVDomain(), 1));
  surface* back = s.GetGwNurbPointer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->net->n, 8);
  EXPECT_EQ(back->net->m, 1);
  EXPECT_DOUBLE_EQ(back->net->Pw[1][1].w, kR2);
  EXPECT_DOUBLE_EQ(back->net->Pw[1][1].z, h * kR2);
}
}  // namespace

namespace {
// The largest distance from points along `fit` to `original` (nearest points).
double Deviation(const IwBSplineCurve& fit, const IwBSplineCurve& original) {
  const IwExtent1d r = fit.GetNaturalInterval();
  double worst = 0;
  for (int i = 0; i <= 400; ++i) {
    IwPoint3d p, q;
    EXPECT_EQ(fit.EvaluatePoint(r.Evaluate(i / 400.0), p), IW_SUCCESS);
    IwSolutionArray near;
    EXPECT_EQ(original.GlobalPointSolve(original.GetNaturalInterval(), IW_SO_MINIMIZE, p, 1e-9, nullptr, nullptr,
                                        IW_SR_SINGLE, near),
              IW_SUCCESS);
    if (near.GetSize() == 0) return 1e300;
    original.EvaluatePoint(near[0].m_vStart[0], q);
    worst = std::fmax(worst, (p - q).Length());
  }
  return worst;
}

// The zigzag (0,0) (1,1) (2,0) (3,1) (4,0) as a quadratic with a corner at t = 1, point (2, 0).
IwBSplineCurve* Zigzag(IwContext& ctx) {
  IwTA<IwPoint3d> pts;
  for (const IwPoint3d& p : {IwPoint3d(0, 0, 0), IwPoint3d(1, 1, 0), IwPoint3d(2, 0, 0), IwPoint3d(3, 1, 0),
                             IwPoint3d(4, 0, 0)})
    pts.Add(p);
  IwTA<unsigned long> mult;
  IwTA<double> knots;
  for (auto [k, m] : {std::pair<double, unsigned long>{0, 3}, {1, 2}, {2, 3}}) {
    knots.Add(k);
    mult.Add(m);
  }
  IwBSplineCurve* c = nullptr;
  EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 2, pts, 5, mult, knots, 1, nullptr, nullptr, c), IW_SUCCESS);
  return c;
}
}  // namespace

TEST(IwBSplineCurve, ApproximationStaysWithinTheTolerance) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> circle(QuarterCircle(ctx, 10));
  for (double tol : {1e-2, 1e-4, 1e-6}) {
    SCOPED_TRACE(tol);
    IwTA<double> ends;
    ends.Add(0);
    ends.Add(1);
    IwBSplineCurve* raw = nullptr;
    ASSERT_EQ(circle->ApproximateCurve(ctx, ends, tol, raw), IW_SUCCESS);
    std::unique_ptr<IwBSplineCurve> fit(raw);
    EXPECT_EQ(fit->GetDimension(), 3);
    EXPECT_EQ(fit->GetDegree(), 3);
    EXPECT_LE(Deviation(*fit, *circle), tol);
    // On the circle everywhere, and through its ends.
    const IwExtent1d r = fit->GetNaturalInterval();
    for (int i = 0; i <= 50; ++i) {
      IwPoint3d p;
      fit->EvaluatePoint(r.Evaluate(i / 50.0), p);
      EXPECT_NEAR(p.Length(), 10, tol);
    }
    IwPoint3d a, b;
    fit->EvaluatePoint(r.GetMin(), a);
    fit->EvaluatePoint(r.GetMax(), b);
    ExpectNear(a, IwPoint3d(10, 0, 0), 1e-9);
    ExpectNear(b, IwPoint3d(0, 10, 0), 1e-9);
  }
}

TEST(IwBSplineCurve, ApproximationKeepsTheCornersAtTheBreaks) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> zigzag(Zigzag(ctx));
  IwSolutionArray breaks;
  ASSERT_EQ(zigzag->FindBreaks(zigzag->GetNaturalInterval(), 1, 0, 1e-5, breaks), IW_SUCCESS);
  ASSERT_EQ(breaks.GetSize(), 1u);
  EXPECT_DOUBLE_EQ(breaks[0].m_vStart[0], 1.0);
  IwTA<double> params;
  params.Add(0);
  params.Add(1);
  params.Add(2);
  IwBSplineCurve* raw = nullptr;
  ASSERT_EQ(zigzag->ApproximateCurve(ctx, params, 1e-4, raw), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> fit(raw);
  EXPECT_LE(Deviation(*fit, *zigzag), 1e-4);
  // The corner is still there: the new curve passes through (2, 0) and breaks there.
  IwSolutionArray near;
  ASSERT_EQ(fit->GlobalPointSolve(fit->GetNaturalInterval(), IW_SO_MINIMIZE, IwPoint3d(2, 0, 0), 1e-9, nullptr,
                                  nullptr, IW_SR_SINGLE, near),
            IW_SUCCESS);
  ASSERT_EQ(near.GetSize(), 1u);
  IwPoint3d corner;
  fit->EvaluatePoint(near[0].m_vStart[0], corner);
  ExpectNear(corner, IwPoint3d(2, 0, 0), 1e-9);
  IwSolutionArray fitBreaks;
  ASSERT_EQ(fit->FindBreaks(fit->GetNaturalInterval(), 1, 0, 1e-5, fitBreaks), IW_SUCCESS);
  ASSERT_EQ(fitBreaks.GetSize(), 1u);
  EXPECT_NEAR(fitBreaks[0].m_vStart[0], near[0].m_vStart[0], 1e-9);
  // Equal parameters in the list (a span of no length) change nothing.
  params.Add(2);
  ASSERT_EQ(zigzag->ApproximateCurve(ctx, params, 1e-4, raw), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> again(raw);
  EXPECT_LE(Deviation(*again, *zigzag), 1e-4);
}

TEST(IwBSplineCurve, ApproximationRefusesUnsoundParameters) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> zigzag(Zigzag(ctx));
  const std::vector<std::pair<std::vector<double>, double>> cases = {
      {{0, 2}, 0},          // no tolerance
      {{0, 2}, -1},         // negative tolerance
      {{0, 2}, NAN},        // not a number
      {{0, 1.5, 1, 2}, 1e-3},  // descending
      {{-1, 2}, 1e-3},      // before the curve
      {{0, 3}, 1e-3},       // past the curve
      {{1}, 1e-3},          // a single parameter
      {{0, NAN, 2}, 1e-3},  // not a number
  };
  for (const auto& c : cases) {
    IwTA<double> params;
    for (double t : c.first) params.Add(t);
    IwBSplineCurve* raw = reinterpret_cast<IwBSplineCurve*>(1);
    EXPECT_EQ(zigzag->ApproximateCurve(ctx, params, c.second, raw), IW_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(raw, nullptr);
  }
  // No parameters: the whole curve in one span.
  IwTA<double> none;
  IwBSplineCurve* raw = nullptr;
  ASSERT_EQ(zigzag->ApproximateCurve(ctx, none, 1e-3, raw), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> fit(raw);
  EXPECT_LE(Deviation(*fit, *zigzag), 1e-3);
}

namespace {
// A degree-1 surface over rows of points (row i at u index i), knots 0, 1, 2, ... in both
// directions.
IwBSplineSurface* Polyhedral(IwContext& ctx, const std::vector<std::vector<IwPoint3d>>& rows) {
  stacks st;
  N_inurbs(&st);
  const long n = long(rows.size()) - 1, m = long(rows[0].size()) - 1;
  surface* rec = S_getsur(n, m, 1, 1, n + 2, m + 2, &st);
  for (long i = 0; i <= n; ++i)
    for (long j = 0; j <= m; ++j) rec->net->Pw[i][j] = {rows[i][j].x(), rows[i][j].y(), rows[i][j].z(), 1};
  for (long k = 0; k <= n + 2; ++k) rec->knu->U[k] = double(std::clamp(k - 1, 0L, n));
  for (long k = 0; k <= m + 2; ++k) rec->knv->U[k] = double(std::clamp(k - 1, 0L, m));
  IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, *rec);
  N_enurbs(&st);
  return s;
}

// A cylinder stored as a periodic surface is: three arcs of 120 degrees (weights 1, 1/2), the
// end poles the same, the u knots running a span past each end of the range [4, 10].
IwBSplineSurface* PeriodicRecordCylinder(IwContext& ctx, double r, double h) {
  stacks st;
  N_inurbs(&st);
  surface* rec = S_getsur(6, 1, 2, 1, 9, 3, &st);
  EXPECT_NE(rec, nullptr);
  for (int i = 0; i <= 6; ++i) {
    const double a = kPi / 3 * (i + 2), w = i % 2 ? 0.5 : 1, d = i % 2 ? 2 : 1;
    for (int j = 0; j <= 1; ++j)
      rec->net->Pw[i][j] = {r * d * std::cos(a) * w, r * d * std::sin(a) * w, h * j * w, w};
  }
  const double U[] = {2, 4, 4, 6, 6, 8, 8, 10, 10, 12};
  for (int i = 0; i < 10; ++i) rec->knu->U[i] = U[i];
  const double V[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) rec->knv->U[i] = V[i];
  IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, *rec);
  N_enurbs(&st);
  return s;
}

// A surface whose knots run on past its ends is smooth where it is a surface: the knots at and
// beyond its ends are no breaks.
TEST(IwBSplineSurface, KnotsBeyondTheEndsAreNoBreaks) {
  IwContext ctx;
  for (bool periodic : {false, true}) {
    SCOPED_TRACE(periodic ? "stored as periodic" : "clamped");
    std::unique_ptr<IwBSplineSurface> s(periodic ? PeriodicRecordCylinder(ctx, 3, 5) : RecordCylinder(ctx, 3, 5));
    ASSERT_TRUE(s->IsValid());
    if (periodic) {
      EXPECT_NEAR(s->GetNaturalUVDomain().GetUInterval().GetMin(), 4, 1e-12);
      IwPoint3d p;
      ASSERT_EQ(s->EvaluatePoint(IwPoint2d(7, 0.5), p), IW_SUCCESS);
      EXPECT_NEAR(std::hypot(p.x(), p.y()), 3, 1e-9);
    }
    long continuity = 0;
    IwTA<double> breaks;
    ASSERT_EQ(s->CalculateContinuities(0, continuity, breaks), IW_SUCCESS);
    EXPECT_EQ(continuity, IW_CONT_G1);
    EXPECT_EQ(breaks.GetSize(), 0u);
  }
}

// The seam of a closed surface moved to each place of a table: the same points, a period away
// where the new domain leaves the old one; the other direction and an open direction refuse.
TEST(IwBSplineSurface, SeamMovesWithTheSurfaceKept) {
  IwContext ctx;
  std::unique_ptr<IwBSplineSurface> original(RecordCylinder(ctx, 3, 5));
  for (double start : {-0.5, -0.125, 0.3, 0.75, 1.6}) {
    SCOPED_TRACE(start);
    std::unique_ptr<IwBSplineSurface> s(new (ctx) IwBSplineSurface(*original));
    ASSERT_EQ(s->MoveSeam(0, start), IW_SUCCESS);
    const IwExtent2d d = s->GetNaturalUVDomain();
    EXPECT_NEAR(d.GetUInterval().GetMin(), start, 1e-12);
    EXPECT_NEAR(d.GetUInterval().GetMax(), start + 1, 1e-12);
    EXPECT_NEAR(d.GetVInterval().GetMax(), 1, 1e-12);
    EXPECT_TRUE(s->IsClosed(d, 0));
    for (int i = 0; i <= 16; ++i) {
      const double u = start + i / 16.0;
      IwPoint3d p, q;
      ASSERT_EQ(s->EvaluatePoint(IwPoint2d(u, 0.3), p), IW_SUCCESS);
      ASSERT_EQ(original->EvaluatePoint(IwPoint2d(u - std::floor(u), 0.3), q), IW_SUCCESS);
      ExpectNear(p, q, 1e-9);
    }
  }
  std::unique_ptr<IwBSplineSurface> s(new (ctx) IwBSplineSurface(*original));
  EXPECT_EQ(s->MoveSeam(1, 0.5), IW_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(s->GetNaturalUVDomain().GetUInterval().GetMin(), 0);
}

TEST(IwBSplineSurface, CanonicalFormContinuityAndTrim) {
  IwContext ctx;
  // Flat along v, folded along u at u = 1 (a ridge), straight at u = 1 in the second case.
  for (auto [ridge, expected] : {std::pair{1.0, long(IW_CONT_G0)}, {0.0, long(IW_CONT_G1)}}) {
    std::unique_ptr<IwBSplineSurface> s(Polyhedral(
        ctx, {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {{1, 0, ridge}, {1, 1, ridge}, {1, 2, ridge}}, {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}}}));
    long c = 0;
    IwTA<double> breaks;
    ASSERT_EQ(s->CalculateContinuities(0, c, breaks), IW_SUCCESS);
    EXPECT_EQ(c, expected);
    ASSERT_EQ(breaks.GetSize(), expected == IW_CONT_G0 ? 1u : 0u);
    if (breaks.GetSize()) EXPECT_EQ(breaks[0], 1.0);
    ASSERT_EQ(s->CalculateContinuities(1, c, breaks), IW_SUCCESS);
    EXPECT_EQ(c, IW_CONT_G1);  // the v lines are straight

    long p = 0, q = 0;
    IwTA<IwPoint3d> pts;
    IwTA<unsigned long> mu, mv;
    IwTA<double> ku, kv, w;
    ASSERT_EQ(s->GetCanonical(p, q, pts, mu, ku, mv, kv, w), IW_SUCCESS);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(q, 1);
    ASSERT_EQ(pts.GetSize(), 9u);
    ExpectNear(pts[1], IwPoint3d(1, 0, ridge));  // u runs fastest
    ExpectNear(pts[3], IwPoint3d(0, 1, 0));
    ASSERT_EQ(ku.GetSize(), 3u);
    EXPECT_EQ(ku[1], 1.0);
    EXPECT_EQ(mu[0], 2u);
    EXPECT_EQ(mu[1], 1u);
    EXPECT_EQ(w.GetSize(), 0u);
  }

  std::unique_ptr<IwBSplineSurface> s(Polyhedral(ctx, {{{0, 0, 0}, {0, 2, 0}}, {{2, 0, 0}, {2, 2, 0}}}));
  EXPECT_EQ(s->TrimWithDomain(IwExtent2d(0.5, 0, 1.5, 1)), IW_ERR_INVALID_ARGUMENT);  // beyond the domain
  EXPECT_EQ(s->TrimWithDomain(IwExtent2d(0.5, 0.5, 0.5, 1)), IW_ERR_INVALID_ARGUMENT);  // empty
  ASSERT_EQ(s->TrimWithDomain(IwExtent2d(0.25, 0.5, 0.75, 1)), IW_SUCCESS);
  const IwExtent2d d = s->GetNaturalUVDomain();
  EXPECT_DOUBLE_EQ(d.GetMin().x(), 0.25);
  EXPECT_DOUBLE_EQ(d.GetMax().y(), 1);
  IwPoint3d at;
  ASSERT_EQ(s->EvaluatePoint(IwPoint2d(0.25, 0.5), at), IW_SUCCESS);
  ExpectNear(at, IwPoint3d(0.5, 1, 0));
}

TEST(IwCurve, ApproximateLengthIsTheChordPolyline) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> c(QuarterCircle(ctx, 1));
  double two = 0, many = 0;
  ASSERT_EQ(c->ApproximateLength(c->GetNaturalInterval(), 2, two), IW_SUCCESS);
  EXPECT_NEAR(two, std::sqrt(2.0), 1e-12);
  ASSERT_EQ(c->ApproximateLength(c->GetNaturalInterval(), 200, many), IW_SUCCESS);
  EXPECT_NEAR(many, kPi / 2, 1e-4);
  EXPECT_LT(many, kPi / 2);
  EXPECT_EQ(c->ApproximateLength(c->GetNaturalInterval(), 1, two), IW_ERR_INVALID_ARGUMENT);
}
}  // namespace

// ---- Editing and measuring for the repair of trim loops ----

TEST(IwBSplineCurveEdit, EndsWeightsAndEndEditing) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> c(QuarterCircle(ctx, 2));
  IwPoint3d a, b;
  double wa = 0, wb = 0;
  ASSERT_EQ(c->GetEnds(a, b, &wa, &wb), IW_SUCCESS);
  ExpectNear(a, {2, 0, 0});
  ExpectNear(b, {0, 2, 0});
  EXPECT_EQ(wa, 1);
  EXPECT_EQ(wb, 1);
  IwTA<IwPoint3d> polygon;
  ASSERT_EQ(c->GetPolygon(polygon), IW_SUCCESS);
  ASSERT_EQ(polygon.GetSize(), 3u);
  ExpectNear(polygon[1], {2, 2, 0});

  // The end moves to the given point (divided by the end weight); the other end stays.
  ASSERT_EQ(c->EditEndPoint(IwPoint3d(0, 3, 0), IW_CE_END), IW_SUCCESS);
  ASSERT_EQ(c->GetEnds(a, b), IW_SUCCESS);
  ExpectNear(a, {2, 0, 0});
  ExpectNear(b, {0, 3, 0});
  EXPECT_EQ(c->EditEndPoint(IwPoint3d(0, 3, 0), 7), IW_ERR_INVALID_ARGUMENT);
}

TEST(IwBSplineCurveEdit, RaiseReverseAndReplaceKeepTheShape) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> c(QuarterCircle(ctx, 1));
  IwPoint3d before, after;
  ASSERT_EQ(c->EvaluatePoint(0.3, before), IW_SUCCESS);
  ASSERT_EQ(c->RaiseDegree(4), IW_SUCCESS);
  EXPECT_EQ(c->GetDegree(), 4);
  ASSERT_EQ(c->EvaluatePoint(0.3, after), IW_SUCCESS);
  ExpectNear(before, after);
  ASSERT_EQ(c->RaiseDegree(2), IW_SUCCESS);  // lower: nothing
  EXPECT_EQ(c->GetDegree(), 4);

  const IwExtent1d t = c->GetNaturalInterval();
  ASSERT_EQ(c->ReverseParameterization(), IW_SUCCESS);
  EXPECT_EQ(c->GetNaturalInterval().GetMin(), t.GetMin());
  EXPECT_EQ(c->GetNaturalInterval().GetMax(), t.GetMax());
  ASSERT_EQ(c->EvaluatePoint(t.GetMin() + t.GetMax() - 0.3, after), IW_SUCCESS);
  ExpectNear(before, after);

  // A straight piece written back through its canonical form.
  IwBSplineCurve* line = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateLineSegment(ctx, 2, {0, 0, 0}, {1, 1, 0}, line), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> owned(line);
  long dim, degree;
  IwTA<IwPoint3d> pts;
  int form, knotType;
  IwTA<unsigned long> mult;
  IwTA<double> knots, weights;
  ASSERT_EQ(line->GetCanonical(dim, degree, pts, form, mult, knots, knotType, weights), IW_SUCCESS);
  pts[1] = IwPoint3d(2, 0.5, 0);
  ASSERT_EQ(line->SetCanonical(degree, pts, form, mult, knots, knotType, nullptr), IW_SUCCESS);
  EXPECT_EQ(line->GetDimension(), 2);
  IwPoint3d a, b;
  ASSERT_EQ(line->GetEnds(a, b), IW_SUCCESS);
  ExpectNear(b, {2, 0.5, 0});
  mult[0] = 5;  // refused: the line stays
  EXPECT_NE(line->SetCanonical(degree, pts, form, mult, knots, knotType, nullptr), IW_SUCCESS);
  ASSERT_EQ(line->GetEnds(a, b), IW_SUCCESS);
  ExpectNear(b, {2, 0.5, 0});
}

TEST(IwBSplineCurveEdit, TessellationTurnsByAtMostTheAngle) {
  IwContext ctx;
  std::unique_ptr<IwBSplineCurve> c(QuarterCircle(ctx, 1));
  for (double angle : {0.17453292519943295, 0.02}) {
    IwTA<IwPoint3d> pts;
    IwTA<double> ts;
    ASSERT_EQ(c->Tessellate(c->GetNaturalInterval(), 0, angle, pts, &ts), IW_SUCCESS);
    ASSERT_EQ(pts.GetSize(), ts.GetSize());
    ExpectNear(pts[0], {1, 0, 0});
    ExpectNear(pts[pts.GetSize() - 1], {0, 1, 0});
    // On a circle the tangent turns by the angle a chord spans.
    for (unsigned i = 1; i < pts.GetSize(); ++i) {
      const double span = 2 * std::asin(0.5 * (pts[i] - pts[i - 1]).Length());
      EXPECT_LE(span, angle + 1e-12);
      EXPECT_GT(ts[i], ts[i - 1]);
    }
    EXPECT_GE(pts.GetSize(), unsigned(kPi / 2 / angle) + 1);
  }
  // A polyline: its corners and nothing between.
  IwTA<IwPoint3d> corners;
  corners.Add({0, 0, 0});
  corners.Add({1, 0, 0});
  corners.Add({1, 1, 0});
  IwTA<unsigned long> mult;
  mult.Add(2);
  mult.Add(1);
  mult.Add(2);
  IwTA<double> knots;
  knots.Add(0);
  knots.Add(1);
  knots.Add(2);
  IwBSplineCurve* poly = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateCanonical(ctx, 2, 1, corners, 0, mult, knots, 0, nullptr, nullptr, poly), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> owned(poly);
  IwTA<IwPoint3d> pts;
  ASSERT_EQ(poly->Tessellate(poly->GetNaturalInterval(), 0, 0.1, pts), IW_SUCCESS);
  ASSERT_EQ(pts.GetSize(), 3u);
  ExpectNear(pts[1], {1, 0, 0});
  IwExtent3d box;
  ASSERT_EQ(poly->CalculateBoundingBox(IwExtent1d(0.5, 2), box), IW_SUCCESS);
  ExpectNear(box.GetMin(), {0.5, 0, 0});
  ExpectNear(box.GetMax(), {1, 1, 0});
}

TEST(IwBSplineCurveEdit, SelfIntersections) {
  IwContext ctx;
  // A loop with a crossing: (0,0) (2,0) (2,1) (1,1) (1,-1), crossing (0,0)-(2,0) at (1,0).
  const double xy[][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, -1}};
  IwTA<IwPoint3d> pts;
  IwTA<unsigned long> mult;
  IwTA<double> knots;
  for (int i = 0; i < 5; ++i) {
    pts.Add(IwPoint3d(xy[i][0], xy[i][1], 0));
    knots.Add(i);
    mult.Add(i == 0 || i == 4 ? 2 : 1);
  }
  IwBSplineCurve* c = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 1, pts, 0, mult, knots, 0, nullptr, nullptr, c), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> owned(c);
  IwSolutionArray s;
  ASSERT_EQ(c->GlobalCurveSelfIntersect(c->GetNaturalInterval(), 1e-6, s), IW_SUCCESS);
  ASSERT_EQ(s.GetSize(), 1u);
  EXPECT_NEAR(s[0].m_vStart[0], 0.5, 1e-9);
  EXPECT_NEAR(s[0].m_vStart[1], 3.5, 1e-9);

  // An arc does not come back to itself.
  std::unique_ptr<IwBSplineCurve> q(QuarterCircle(ctx, 1));
  ASSERT_EQ(q->GlobalCurveSelfIntersect(q->GetNaturalInterval(), 1e-6, s), IW_SUCCESS);
  EXPECT_EQ(s.GetSize(), 0u);
}

namespace {
// A closed cubic loop through n points round the circle of radius 10, as a trim loop of many
// spans is; `far` moves one control point that far out, as a damaged number in a file does.
IwBSplineCurve* RoundLoop(IwContext& ctx, int n, double far) {
  IwTA<IwPoint3d> pts;
  IwTA<unsigned long> mult;
  IwTA<double> knots;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * kPi * (i % n) / n;
    pts.Add(IwPoint3d(10 * std::cos(a), 10 * std::sin(a), 0));
  }
  if (far > 0) pts[unsigned(n / 3)] = IwPoint3d(far, far / 3, 0);
  for (int k = 0; k <= n - 2; ++k) {
    knots.Add(k);
    mult.Add(k == 0 || k == n - 2 ? 4 : 1);
  }
  IwBSplineCurve* c = nullptr;
  EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 3, pts, 0, mult, knots, 0, nullptr, nullptr, c), IW_SUCCESS);
  return c;
}

// Counts the times it is asked; asks to stop from the given time on (0: never).
struct CountingInterrupt : IwInterrupt {
  unsigned asked = 0, stopAt = 0;
  bool Stop() override { return ++asked == stopAt || (stopAt && asked > stopAt); }
};
}  // namespace

// The search of a loop of many spans, whole or with one control point thrown far out, looks at
// few pairs of its pieces (the interrupt is asked once every so many), ends within its bound, and
// a stop asked ends it.
TEST(IwBSplineCurveEdit, SelfIntersectionSearchIsBoundedAndStops) {
  IwContext ctx;
  const struct {
    const char* name;
    int poles;
    double far;
    unsigned mostAsked;
  } cases[] = {{"a round loop", 2000, 0, 16}, {"a control point thrown far out", 2000, 1e9, 64}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<IwBSplineCurve> c(RoundLoop(ctx, k.poles, k.far));
    CountingInterrupt interrupt;
    IwSolutionArray s;
    const IwStatus status = c->GlobalCurveSelfIntersect(c->GetNaturalInterval(), 1e-6, s, &interrupt);
    EXPECT_TRUE(status == IW_SUCCESS || status == IW_ERR_TOO_COMPLEX) << status;
    if (k.far == 0) {
      EXPECT_EQ(status, IW_SUCCESS);
      EXPECT_EQ(s.GetSize(), 0u);
    }
    EXPECT_LE(interrupt.asked, k.mostAsked);
  }
  // Stopped at its first question, the search gives up at once.
  std::unique_ptr<IwBSplineCurve> c(RoundLoop(ctx, 2000, 0));
  CountingInterrupt stop;
  stop.stopAt = 1;
  IwSolutionArray s;
  EXPECT_EQ(c->GlobalCurveSelfIntersect(c->GetNaturalInterval(), 1e-6, s, &stop), IW_ERR_STOPPED);
  EXPECT_EQ(stop.asked, 1u);
}

TEST(IwBSplineSurfaceSolve, ClosestPointsDropLiftAndProjection) {
  IwContext ctx;
  IwBSplineSurface* s = nullptr;
  ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}, s), IW_SUCCESS);
  std::unique_ptr<IwBSplineSurface> owned(s);
  const IwExtent2d d = s->GetNaturalUVDomain();
  IwSolutionArray sol;
  ASSERT_EQ(s->GlobalPointSolve(d, 1, {2, 1.5, 0.25}, 1e-6, nullptr, IW_SR_ALL, sol), IW_SUCCESS);
  ASSERT_EQ(sol.GetSize(), 1u);
  EXPECT_NEAR(sol[0].m_vStart[0], 0.5, 1e-9);
  EXPECT_NEAR(sol[0].m_vStart[1], 0.5, 1e-9);
  EXPECT_NEAR(sol[0].m_dDistance, 0.25, 1e-9);

  // A line 0.25 above the plane drops to the parameter line under it.
  IwBSplineCurve* above = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateLineSegment(ctx, 3, {1, 1, 0.25}, {3, 2, 0.25}, above), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> ownedAbove(above);
  IwTA<IwBSplineCurve*> dropped;
  IwTA<double> distances;
  ASSERT_EQ(s->DropCurve(ctx, d, *above, above->GetNaturalInterval(), 0.5, dropped, distances), IW_SUCCESS);
  ASSERT_EQ(dropped.GetSize(), 1u);
  EXPECT_NEAR(distances[0], 0.25, 1e-9);
  IwPoint3d a, b;
  dropped[0]->GetEnds(a, b);
  ExpectNear(a, {0.25, 1.0 / 3, 0}, 1e-9);
  ExpectNear(b, {0.75, 2.0 / 3, 0}, 1e-9);

  // Lifted again, it is the line on the plane.
  IwBSplineCurve* lifted = nullptr;
  ASSERT_EQ(s->LiftCurve(ctx, d, *dropped[0], dropped[0]->GetNaturalInterval(), 1e-6, lifted), IW_SUCCESS);
  ASSERT_NE(lifted, nullptr);
  std::unique_ptr<IwBSplineCurve> ownedLifted(lifted);
  lifted->GetEnds(a, b);
  ExpectNear(a, {1, 1, 0}, 1e-6);
  ExpectNear(b, {3, 2, 0}, 1e-6);
  delete dropped[0];

  // Projected along z onto the plane z = 0.
  IwBSplineCurve* projected = nullptr;
  ASSERT_EQ(above->CreatePlaneProjection(ctx, 0, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, projected), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> ownedProjected(projected);
  projected->GetEnds(a, b);
  ExpectNear(a, {1, 1, 0});
  ExpectNear(b, {3, 2, 0});
  EXPECT_EQ(above->CreatePlaneProjection(ctx, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, projected), IW_ERR_INVALID_ARGUMENT);
}
