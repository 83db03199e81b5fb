// The parameter range written with a rational B-spline curve or surface is where the spline is
// defined, also for a spline opened from a periodic one, whose outer knots lie beyond its ends.
#include <gtest/gtest.h>

#include "Iges/HwNlibIges.h"

#include <vector>

namespace {
std::vector<double> SplineRangeValues(const HwIgesFile& f, unsigned de)
{
    std::vector<double> v;
    const HwFreeFormattedData& d = f.GetParameters(de);
    for (const HwFFDTaggedData* t = d.Begin(); t != d.End(); ++t)
        v.push_back(t->IsReal() ? t->GetReal() : t->GetInteger());
    return v;
}

// Knot vectors of degree 2 over [0, 4]: clamped, and with outer knots beyond the ends (the basis
// on [0, 4] does not depend on them, the spline still starts and ends at its end points).
const double kSplineRangeKnots[2][6] = {{0, 0, 0, 4, 4, 4}, {-2, 0, 0, 4, 4, 6}};

TEST(IgesSplineRange, CurveRangeIsWhereTheCurveIsDefined)
{
    for (const auto& knots : kSplineRangeKnots) {
        SCOPED_TRACE(knots[0]);
        HwIgesFile file;
        HwNlibIgesCreator creator(file);
        ASSERT_EQ(creator.StartWriting(HwStdString("range.igs")), 1000);
        HwNlibStack stack;
        Nu::curve* c = S_getcur(2, 2, 5, stack);
        const double pts[3][2] = {{0, 0}, {1, 2}, {2, 0}};
        for (int i = 0; i < 3; ++i)
            c->pol->Pw[i] = {pts[i][0], pts[i][1], 0, 1};
        for (int i = 0; i < 6; ++i)
            c->knt->U[i] = knots[i];
        unsigned de = 0;
        ASSERT_EQ(creator.WriteCurve(c, 0, 0, de), 1000);
        const std::vector<double> v = SplineRangeValues(file, de);
        ASSERT_EQ(v.size(), 27u);
        EXPECT_EQ(v[7], knots[0]); // the knots themselves are written as they are
        EXPECT_EQ(v[25], 0);
        EXPECT_EQ(v[26], 4);
    }
}

TEST(IgesSplineRange, SurfaceRangeIsWhereTheSurfaceIsDefined)
{
    for (const auto& knots : kSplineRangeKnots) {
        SCOPED_TRACE(knots[0]);
        HwIgesFile file;
        HwNlibIgesCreator creator(file);
        ASSERT_EQ(creator.StartWriting(HwStdString("range.igs")), 1000);
        HwNlibStack stack;
        // Degree 2 in u over those knots, degree 1 in v over [1, 3] with outer knots 0 and 5.
        Nu::surface* s = S_getsur(2, 1, 2, 1, 5, 3, stack);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                s->net->Pw[i][j] = {double(i), double(j), double(i * j), 1};
        for (int i = 0; i < 6; ++i)
            s->knu->U[i] = knots[i];
        const double v[4] = {knots[0] < 0 ? 0.0 : 1.0, 1, 3, knots[0] < 0 ? 5.0 : 3.0};
        for (int j = 0; j < 4; ++j)
            s->knv->U[j] = v[j];
        unsigned de = 0;
        ASSERT_EQ(creator.WriteSurface(s, 0, 0, de), 1000);
        const std::vector<double> p = SplineRangeValues(file, de);
        ASSERT_GE(p.size(), 4u);
        const std::vector<double> range(p.end() - 4, p.end());
        EXPECT_EQ(range, (std::vector<double>{0, 4, 1, 3}));
    }
}
} // namespace
