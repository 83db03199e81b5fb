// Fixtures of the trim loop tests: a trimming context over a captured log, and curves and
// surfaces made by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "trim/HwTSLibTrim.h"
#include "igestest.h"
#include "nm/iwbspline.h"
#include "nu/nu.h"

namespace trimtest {
// Twice the signed area a parameter curve sweeps about the origin, from 64 chords: summed over
// a closed loop, twice the loop's area (positive counter-clockwise).
inline double TwiceSweptArea(const IwBSplineCurve& curve)
{
    const IwExtent1d t = curve.GetNaturalInterval();
    IwPoint3d p;
    curve.EvaluatePoint(t.GetMin(), p);
    double area = 0;
    for (int i = 1; i <= 64; ++i) {
        IwPoint3d q;
        curve.EvaluatePoint(t.Evaluate(i / 64.0), q);
        area += p.x() * q.y() - q.x() * p.y();
        p = q;
    }
    return area;
}


constexpr double kPi = 3.141592653589793;

struct Trimming
{
    explicit Trimming(double tolerance3d = 1e-6, double toleranceUV = 1e-9)
        : context(kernel, log.logger, tolerance3d, toleranceUV)
    {
    }
    igestest::CapturedLog log;
    IwContext kernel;
    HwTSLibContext context;
};

inline IwBSplineCurve* Segment(IwContext& ctx, const IwPoint3d& a, const IwPoint3d& b, long dimension = 3)
{
    IwBSplineCurve* c = nullptr;
    EXPECT_EQ(IwBSplineCurve::CreateLineSegment(ctx, dimension, a, b, c), 1000);
    return c;
}

// A curve of the given degree on the control points, clamped, knots 0, 1, 2 ... between.
inline IwBSplineCurve* Spline(IwContext& ctx, const std::vector<IwPoint3d>& points, long degree = 1,
                              long dimension = 3)
{
    IwTA<IwPoint3d> pts;
    for (const IwPoint3d& p : points)
        pts.Add(p);
    IwTA<double> knots;
    IwTA<unsigned long> mult;
    const long spans = long(points.size()) - degree;
    for (long k = 0; k <= spans; ++k) {
        knots.Add(double(k));
        mult.Add(k == 0 || k == spans ? unsigned(degree + 1) : 1u);
    }
    IwBSplineCurve* c = nullptr;
    EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, dimension, degree, pts, 0, mult, knots, 0, nullptr, nullptr, c),
              1000);
    return c;
}

// The points of a closed polygon: n corners on the circle of radius r about c, the first again
// at the end, starting at angle a0.
inline std::vector<IwPoint3d> CirclePoints(unsigned n, double r, const IwPoint3d& c = {0, 0, 0}, double a0 = 0)
{
    std::vector<IwPoint3d> points;
    for (unsigned i = 0; i <= n; ++i) {
        const double a = a0 + 2 * kPi * (i % n) / n;
        points.push_back(c + IwPoint3d(r * std::cos(a), r * std::sin(a), 0));
    }
    return points;
}

inline IwBSplineSurface* Plane(IwContext& ctx, double w, double h)
{
    IwBSplineSurface* s = nullptr;
    EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}, s), 1000);
    return s;
}

// A piece of the sphere of radius r about the origin, latitudes a0..a1 degrees (0 the south
// pole), rev degrees round.
inline IwBSplineSurface* SpherePatch(IwContext& ctx, double r, double a0, double a1, double rev)
{
    stacks st;
    N_inurbs(&st);
    point c{0, 0, 0};
    surface rec;
    U_inisur(&rec);
    EXPECT_EQ(N_cmssph(&c, r, a0, a1, rev, 2, 2, &rec, &st), 0);
    IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, rec);
    N_enurbs(&st);
    return s;
}

// A surface on an explicit net of (nu x nv) points, row i at u index i; degrees and full knot
// vectors given.
inline IwBSplineSurface* Net(IwContext& ctx, const std::vector<std::vector<IwPoint3d>>& rows, short p, short q,
                      const std::vector<double>& knotsU, const std::vector<double>& knotsV)
{
    stacks st;
    N_inurbs(&st);
    const long n = long(rows.size()) - 1, m = long(rows[0].size()) - 1;
    surface* rec = S_getsur(n, m, p, q, long(knotsU.size()) - 1, long(knotsV.size()) - 1, &st);
    EXPECT_NE(rec, nullptr);
    for (long i = 0; i <= n; ++i)
        for (long j = 0; j <= m; ++j) {
            const IwPoint3d& c = rows[i][j];
            rec->net->Pw[i][j] = {c.x(), c.y(), c.z(), 1};
        }
    for (unsigned k = 0; k < knotsU.size(); ++k)
        rec->knu->U[k] = knotsU[k];
    for (unsigned k = 0; k < knotsV.size(); ++k)
        rec->knv->U[k] = knotsV[k];
    IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, *rec);
    N_enurbs(&st);
    EXPECT_TRUE(s->IsValid());
    return s;
}

inline IwPoint3d Start(const IwBSplineCurve& c)
{
    IwPoint3d a, b;
    EXPECT_EQ(c.GetEnds(a, b), 1000);
    return a;
}

inline IwPoint3d End(const IwBSplineCurve& c)
{
    IwPoint3d a, b;
    EXPECT_EQ(c.GetEnds(a, b), 1000);
    return b;
}

inline double Length(const IwBSplineCurve& c)
{
    double l = 0;
    EXPECT_EQ(c.ApproximateLength(c.GetNaturalInterval(), 400, l), 1000);
    return l;
}

} // namespace trimtest
