// Parameter-space trim loops on hand-made surfaces and curves: natural loops, curves outside
// the domain, degenerate curves, orientation and hand-over, and the closing of gaps (midpoint
// tweaks, inserted curves, jumps along a sphere's pole, singularities the search missed).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "trim/HwTSLibTrimLoop2d.h"
#include "trimtest.h"

using namespace trimtest;

namespace {

// A surface set up for trimming and a loop on it.
struct LoopOn
{
    LoopOn(Trimming& t, IwBSplineSurface* s) : surface(t.context), loop(t.context, &surface)
    {
        EXPECT_EQ(surface.SetupSurface(s), 1000);
    }
    void Set(const std::vector<IwBSplineCurve*>& curves)
    {
        HwTSLibCurveList list;
        for (IwBSplineCurve* c : curves)
            list.push_back(c);
        EXPECT_EQ(loop.SetupTrimLoop(list), 1000);
    }
    IwBSplineCurve& operator[](unsigned i) { return *loop.GetCurves()[i]; }
    unsigned size() const { return loop.GetCurves().size(); }
    HwTSLibSurface surface;
    HwTSLibTrimLoop2d loop;
};

IwBSplineCurve* UVLine(Trimming& t, double u0, double v0, double u1, double v1)
{
    return Segment(t.kernel, {u0, v0, 0}, {u1, v1, 0}, 2);
}

// The unit square of parameters, counter-clockwise, or clockwise.
std::vector<IwBSplineCurve*> UnitSquare(Trimming& t, bool clockwise = false)
{
    if (clockwise)
        return {UVLine(t, 0, 0, 0, 1), UVLine(t, 0, 1, 1, 1), UVLine(t, 1, 1, 1, 0), UVLine(t, 1, 0, 0, 0)};
    return {UVLine(t, 0, 0, 1, 0), UVLine(t, 1, 0, 1, 1), UVLine(t, 1, 1, 0, 1), UVLine(t, 0, 1, 0, 0)};
}

double Gap(const IwBSplineCurve& a, const IwBSplineCurve& b)
{
    return (End(a) - Start(b)).Length();
}

unsigned Count(const std::string& text, const std::string& what)
{
    unsigned n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(TrimLoop2d, NaturalLoopLeavesOutDegenerateSides)
{
    struct Case
    {
        const char* name;
        double a0, a1;  // latitudes of a sphere patch; 0, 0 stands for a plane
        unsigned sides;
        long status;
    };
    const Case cases[] = {
        {"plane", 0, 0, 4, 1000},
        {"cap with one pole", 0, 60, 3, 1000},
        {"band from pole to pole", 0, 180, 2, 1000},
    };
    for (const Case& c : cases) {
        Trimming t;
        LoopOn l(t, c.a1 == 0 ? Plane(t.kernel, 4, 3) : SpherePatch(t.kernel, 2, c.a0, c.a1, 90));
        EXPECT_EQ(l.loop.SetupNaturalOuterTrimLoop(), c.status) << c.name;
        ASSERT_EQ(l.size(), c.sides) << c.name;
        // The sides follow each other counter-clockwise round the domain; between the two
        // sides of the band lie its poles.
        for (unsigned i = 0; i + 1 < l.size() && l.size() > 2; ++i)
            EXPECT_NEAR(Gap(l[i], l[i + 1]), 0, 1e-15) << c.name;
        HwTTLLoopStatus status = HwTTLInner;
        ASSERT_EQ(l.loop.FindOrientation(status), 1000) << c.name;
        EXPECT_EQ(status, HwTTLOuter) << c.name;
    }

    // A surface collapsed to a point has no side at all.
    Trimming t;
    IwBSplineSurface* point = nullptr;
    ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(t.kernel, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, point), 1000);
    HwTSLibSurface s(t.context);
    s.SetupSurface(point);
    HwTSLibTrimLoop2d loop(t.context, &s);
    EXPECT_EQ(loop.SetupNaturalOuterTrimLoop(), 1001);
    EXPECT_TRUE(loop.GetCurves().empty());
}

TEST(TrimLoop2d, IsoRectangles)
{
    Trimming t(1e-6, 1e-6);
    LoopOn square(t, Plane(t.kernel, 4, 3));
    square.Set({UVLine(t, 0.2, 0.1, 0.9, 0.1), UVLine(t, 0.9, 0.1, 0.9, 0.8), UVLine(t, 0.9, 0.8, 0.2, 0.8),
                UVLine(t, 0.2, 0.8, 0.2, 0.1 + 4e-6)});
    EXPECT_TRUE(square.loop.TestForIsoRectangle());
    IwExtent2d box(0.5, 0.5, 0.5, 0.5);
    ASSERT_EQ(square.loop.IsoRectangleBounds(box), 1000);
    EXPECT_EQ(box.GetMin().x(), 0.2);
    EXPECT_EQ(box.GetMin().y(), 0.1);
    EXPECT_EQ(box.GetMax().x(), 0.9);
    EXPECT_EQ(box.GetMax().y(), 0.8);

    LoopOn tilted(t, Plane(t.kernel, 4, 3));
    tilted.Set({UVLine(t, 0.2, 0.1, 0.9, 0.1), UVLine(t, 0.9, 0.1, 0.2, 0.8), UVLine(t, 0.2, 0.8, 0.2, 0.1)});
    EXPECT_FALSE(tilted.loop.TestForIsoRectangle());

    LoopOn empty(t, Plane(t.kernel, 4, 3));
    EXPECT_TRUE(empty.loop.TestForIsoRectangle());
}

TEST(TrimLoop2d, CurvesOutsideTheDomain)
{
    struct Case
    {
        const char* name;
        std::vector<IwPoint3d> points;
        long degree;
        long status;
        bool replaced;  // by a straight piece on the boundary
    };
    const Case cases[] = {
        // Straight pieces are pulled onto the boundary, silently.
        {"polyline just below v = 0", {{0.1, -1e-4, 0}, {0.5, -2e-4, 0}, {0.9, 0, 0}}, 1, 1000, false},
        {"cubic along v = 0 bulging out", {{0, 0, 0}, {0.3, -0.006, 0}, {0.6, -0.006, 0}, {0.9, 0, 0}}, 3, 1000, true},
        {"bulge and a run inside", {{0, 0, 0}, {0.3, -0.008, 0}, {0.6, -0.008, 0}, {0.7, 0.3, 0}, {0.9, 0.3, 0}}, 3, 2318,
         false},
        {"far out", {{0, 0, 0}, {0.3, -0.05, 0}, {0.6, -0.05, 0}, {0.9, 0, 0}}, 3, 2318, false},
        {"inside", {{0.1, 0.1, 0}, {0.3, 0.5, 0}, {0.6, 0.5, 0}, {0.9, 0.1, 0}}, 3, 1000, false},
    };
    for (const Case& c : cases) {
        Trimming t(1e-6, 1e-6);
        LoopOn l(t, Plane(t.kernel, 4, 3));
        IwBSplineCurve* curve = Spline(t.kernel, c.points, c.degree, 2);
        l.Set({curve});
        EXPECT_EQ(l.loop.CheckForCurvesOutsideUVSpace(), c.status) << c.name;
        if (c.status != 1000)
            continue;
        EXPECT_EQ(l.loop.GetCurves()[0] != curve, c.replaced) << c.name;
        IwTA<IwPoint3d> pts;
        ASSERT_EQ(l[0].Tessellate(l[0].GetNaturalInterval(), 0, 0.1, pts), 1000);
        for (unsigned i = 0; i < pts.GetSize(); ++i)
            EXPECT_GE(pts[i].y(), 0) << c.name;
        if (c.replaced) {
            EXPECT_EQ(l[0].GetDegree(), 1);
            EXPECT_NEAR((Start(l[0]) - IwPoint3d(0, 0, 0)).Length(), 0, 1e-12);
            EXPECT_NEAR((End(l[0]) - IwPoint3d(0.9, 0, 0)).Length(), 0, 1e-12);
        }
        EXPECT_EQ(t.log.Text(), "") << c.name;
    }
}

// A prism closed round its eight sides, u over [0, 8] (a side per unit), v over [0, 1].
IwBSplineSurface* Prism(IwContext& ctx)
{
    std::vector<std::vector<IwPoint3d>> rows;
    for (int i = 0; i <= 8; ++i) {
        const double a = kPi / 4 * (i % 8);
        rows.push_back({{std::cos(a), std::sin(a), 0}, {std::cos(a), std::sin(a), 1}});
    }
    return Net(ctx, rows, 1, 1, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8}, {0, 0, 1, 1});
}

// On a surface closed in u, a rectangle of parameters past the domain's edge is the same loop
// whole periods away, or one across the seam: it is shifted whole, the seam moved out of its way
// when it crosses it, and nothing is pulled onto the edge; the loop keeps its places on the
// surface.
TEST(TrimLoop2d, LoopsPastTheEdgeOfAClosedSurfaceStayWhole)
{
    struct Case
    {
        const char* name;
        double u0, u1;   // the rectangle's u, v from 0.2 to 0.8
        double shift;    // what its u comes to lose
        double domain0;  // the surface's u domain starts there after
    };
    const Case cases[] = {
        {"inside", 2, 5, 0, 0},
        {"a period on", 9, 11, -8, 0},
        {"two periods back", -15, -12, 16, 0},
        {"across the seam below 0", -1, 1, 0, -4},
        {"across the seam past 8", 7, 9.5, -8, -3.75},
        {"across the seam a period on", 15, 17, -16, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trimming t(1e-6, 1e-6);
        LoopOn l(t, Prism(t.kernel));
        std::unique_ptr<IwBSplineSurface> original(new (t.kernel) IwBSplineSurface(*l.surface.GetSurface()));
        l.Set({UVLine(t, c.u0, 0.2, c.u1, 0.2), UVLine(t, c.u1, 0.2, c.u1, 0.8), UVLine(t, c.u1, 0.8, c.u0, 0.8),
               UVLine(t, c.u0, 0.8, c.u0, 0.2)});
        ASSERT_EQ(l.loop.CheckForCurvesOutsideUVSpace(), 1000);
        const IwExtent2d d = l.surface.GetNaturalUVDomain();
        EXPECT_NEAR(d.GetUInterval().GetMin(), c.domain0, 1e-9);
        EXPECT_NEAR(d.GetUInterval().GetLength(), 8, 1e-9);
        ASSERT_EQ(l.size(), 4u);
        const double corners[4][2] = {{c.u0, 0.2}, {c.u1, 0.2}, {c.u1, 0.8}, {c.u0, 0.8}};
        for (unsigned i = 0; i < 4; ++i) {
            const IwPoint3d s = Start(l[i]);
            EXPECT_NEAR(s.x(), corners[i][0] + c.shift, 1e-9) << i;
            EXPECT_NEAR(s.y(), corners[i][1], 1e-9) << i;
            // The same place on the surface as the file's corner was on the surface as read.
            IwPoint3d here, there;
            ASSERT_EQ(l.surface.GetSurface()->EvaluatePoint(IwPoint2d(s.x(), s.y()), here), 1000);
            const double u = corners[i][0] - 8 * std::floor(corners[i][0] / 8);
            ASSERT_EQ(original->EvaluatePoint(IwPoint2d(u, corners[i][1]), there), 1000);
            EXPECT_NEAR((here - there).Length(), 0, 1e-9) << i;
        }
    }
}

// A loop whose sides cross where they are no neighbours bounds nothing, and the repair says so;
// a loop that only runs to a hole and back along the same line (a bridge) and a plain square
// stay as they were.
TEST(TrimLoop2d, LoopsCrossingThemselvesAwayFromNeighboursAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<IwPoint3d> corners; // the closed polygon, the first again at the end
        long status;
    };
    const Case cases[] = {
        {"hourglass", {{0.2, 0.2, 0}, {0.8, 0.8, 0}, {0.8, 0.2, 0}, {0.2, 0.8, 0}, {0.2, 0.2, 0}}, 2321},
        {"bow tie of six sides",
         {{0.1, 0.1, 0}, {0.5, 0.1, 0}, {0.9, 0.9, 0}, {0.9, 0.1, 0}, {0.5, 0.9, 0}, {0.1, 0.9, 0}, {0.1, 0.1, 0}},
         2321},
        {"square", {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0}, {0.2, 0.2, 0}}, 1000},
        {"square bridged to a hole",
         {{0.1, 0.1, 0},
          {0.9, 0.1, 0},
          {0.9, 0.5, 0},
          {0.7, 0.5, 0},
          {0.7, 0.7, 0},
          {0.3, 0.7, 0},
          {0.3, 0.3, 0},
          {0.7, 0.3, 0},
          {0.7, 0.5, 0},
          {0.9, 0.5, 0},
          {0.9, 0.9, 0},
          {0.1, 0.9, 0},
          {0.1, 0.1, 0}},
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trimming t(1e-6, 1e-6);
        LoopOn l(t, Plane(t.kernel, 4, 3));
        std::vector<IwBSplineCurve*> sides;
        for (unsigned i = 1; i < c.corners.size(); ++i)
            sides.push_back(UVLine(t, c.corners[i - 1].x(), c.corners[i - 1].y(), c.corners[i].x(), c.corners[i].y()));
        l.Set(sides);
        EXPECT_EQ(l.loop.CleanUp(), c.status) << t.log.Text();
    }
}

TEST(TrimLoop2d, DegenerateCurvesGo)
{
    // On a 4 x 3 plane over the unit square of parameters: a curve 1e-8 long in parameters is
    // short in both; one 1e-7 long is 4e-7 in model space, under twice the 3D tolerance.
    Trimming t(1e-6, 1e-8);
    LoopOn l(t, Plane(t.kernel, 4, 3));
    IwBSplineCurve* keep = UVLine(t, 0.5, 0.5, 0.6, 0.5);
    l.Set({UVLine(t, 0.1, 0.1, 0.1 + 1e-8, 0.1), keep, UVLine(t, 0.3, 0.3, 0.3 + 1e-7, 0.3)});
    ASSERT_EQ(l.loop.RemoveDegenerateCurves(), 1000);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l.loop.GetCurves()[0], keep);
    EXPECT_EQ(t.log.Text(), "Info:      UV Curve was degenerate -- deleting\n"
                            "Info:      UV Curve was degenerate in model space -- deleting\n");

    LoopOn tiny(t, Plane(t.kernel, 4, 3));
    tiny.Set({UVLine(t, 0.1, 0.1, 0.1 + 1e-8, 0.1), UVLine(t, 0.1 + 1e-8, 0.1, 0.1, 0.1)});
    EXPECT_EQ(tiny.loop.RemoveDegenerateCurves(), 2309);
    EXPECT_EQ(tiny.loop.CleanUp(), 2309);
}

TEST(TrimLoop2d, OrientationAndHandOver)
{
    Trimming t;
    struct Case
    {
        const char* name;
        bool clockwise;
        HwTTLLoopStatus found;
    };
    for (const Case& c : {Case{"counter-clockwise", false, HwTTLOuter}, Case{"clockwise", true, HwTTLInner}}) {
        LoopOn l(t, Plane(t.kernel, 4, 3));
        l.Set(UnitSquare(t, c.clockwise));
        HwTTLLoopStatus status = HwTTLOuter;
        ASSERT_EQ(l.loop.FindOrientation(status), 1000);
        EXPECT_EQ(status, c.found) << c.name;
        // Asking for what it is changes nothing.
        ASSERT_EQ(l.loop.SelectOrientation(c.found), 1000);
        EXPECT_FALSE(l.loop.IsReversed()) << c.name;
    }

    // A clockwise loop wanted as the outer one is used the other way round.
    LoopOn l(t, Plane(t.kernel, 4, 3));
    const std::vector<IwBSplineCurve*> square = UnitSquare(t, true);
    l.Set(square);
    ASSERT_EQ(l.loop.SelectOrientation(HwTTLOuter), 1000);
    EXPECT_TRUE(l.loop.IsReversed());
    HwTTLLoopStatus status = HwTTLInner;
    ASSERT_EQ(l.loop.FindOrientation(status), 1000);
    EXPECT_EQ(status, HwTTLOuter);

    IwTA<unsigned long> counts;
    IwTA<IwBSplineCurve*> curves;
    IwTA<IwOrTy> orientations;
    counts.Add(7);  // what is there already stays
    ASSERT_EQ(l.loop.TransferLoop(counts, curves, orientations), 1000);
    ASSERT_EQ(counts.GetSize(), 2u);
    EXPECT_EQ(counts[1], 4u);
    ASSERT_EQ(curves.GetSize(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(curves[i], square[3 - i]);
        EXPECT_EQ(orientations[i], 2);
    }
    EXPECT_EQ(t.log.Text(), "Info:      Using loop in opposite direction\n");
    // The loop has given its curves away and no longer deletes them.
    for (IwBSplineCurve* c : square)
        delete c;
}

TEST(TrimLoop2d, CuspsOfNeedleLoops)
{
    // A needle: the turn at its tip is sharper than 165 degrees, in both senses of travel.
    for (bool clockwise : {false, true}) {
        Trimming t;
        LoopOn l(t, Plane(t.kernel, 4, 3));
        if (clockwise)
            l.Set({UVLine(t, 0.1, 0.5, 0.1, 0.52), UVLine(t, 0.1, 0.52, 0.9, 0.49), UVLine(t, 0.9, 0.49, 0.1, 0.5)});
        else
            l.Set({UVLine(t, 0.1, 0.5, 0.9, 0.49), UVLine(t, 0.9, 0.49, 0.1, 0.52), UVLine(t, 0.1, 0.52, 0.1, 0.5)});
        HwTTLLoopStatus status = HwTTLOuter;
        ASSERT_EQ(l.loop.FindOrientation(status), 1000);
        EXPECT_EQ(status, clockwise ? HwTTLInner : HwTTLOuter);
    }
}

TEST(TrimLoop2d, VerifyChecks)
{
    Trimming t(1e-6, 1e-6);
    LoopOn inside(t, Plane(t.kernel, 4, 3));
    inside.Set({UVLine(t, 0.2, 0.2, 0.8, 0.2), UVLine(t, 0.8, 0.2, 0.5, 0.8), UVLine(t, 0.5, 0.8, 0.2, 0.2)});
    EXPECT_EQ(inside.loop.VerifyLoopInsideUVInterior(), 1000);
    EXPECT_EQ(inside.loop.VerifyLoopOnSurface(), 1000);

    LoopOn boundary(t, Plane(t.kernel, 4, 3));
    boundary.Set(UnitSquare(t));
    EXPECT_EQ(boundary.loop.VerifyLoopInsideUVInterior(), 1001);
    EXPECT_EQ(boundary.loop.VerifyLoopOnSurface(), 1000);

    LoopOn away(t, Plane(t.kernel, 4, 3));
    away.Set({UVLine(t, 2, 2, 3, 2), UVLine(t, 3, 2, 2, 3), UVLine(t, 2, 3, 2, 2)});
    EXPECT_EQ(away.loop.VerifyLoopOnSurface(), 2318);
}

TEST(TrimLoop2d, GapsOnAPlane)
{
    // Plane 4 x 3 over the unit square: a gap of d in u is 4 d in model space.
    struct Case
    {
        const char* name;
        double tolerance3d, toleranceUV, gap;
        unsigned curves;
        const char* logged;
    };
    const Case cases[] = {
        {"closed", 1e-3, 1e-6, 0, 4, ""},
        {"half the UV tolerance", 1e-3, 1e-6, 0.5e-6, 4, "Info:          Tweaking curve ends\n"},
        // Open in model space, within the UV tolerance: the tweak is tried on copies first.
        {"tweak after a test", 1e-3, 1e-3, 0.8e-3, 4,
         "Info:          Tweaking curve ends\nInfo:          Tweaking curve ends\n"},
        {"open in both", 1e-3, 1e-6, 0.1, 5, "Info:      Inserted curve from (1, 0) to (1.1, 0)\n"},
    };
    for (const Case& c : cases) {
        Trimming t(c.tolerance3d, c.toleranceUV);
        LoopOn l(t, Plane(t.kernel, 4, 3));
        l.Set({UVLine(t, 0, 0, 1, 0), UVLine(t, 1 + c.gap, 0, 1, 1), UVLine(t, 1, 1, 0, 1), UVLine(t, 0, 1, 0, 0)});
        ASSERT_EQ(l.loop.FillInGaps(), 1000) << c.name;
        ASSERT_EQ(l.size(), c.curves) << c.name;
        EXPECT_EQ(t.log.Text(), c.logged) << c.name;
        for (unsigned i = 0; i < l.size(); ++i)
            EXPECT_NEAR(Gap(l[i], l[(i + 1) % l.size()]), 0, 1e-15) << c.name << " " << i;
        // Done once: a second pass finds nothing to do.
        const std::string logged = t.log.Text();
        ASSERT_EQ(l.loop.FillInGaps(), 1000);
        EXPECT_EQ(t.log.Text(), logged) << c.name;
        EXPECT_EQ(l.size(), c.curves) << c.name;
    }
}

TEST(TrimLoop2d, JumpAlongTheSpherePoleIsMovedOntoIt)
{
    Trimming t(1e-6, 1e-9);
    LoopOn l(t, SpherePatch(t.kernel, 2, 0, 60, 90));
    ASSERT_EQ(l.surface.EndSingularities() - l.surface.BeginSingularities(), 1);
    const HwSingularity pole = *l.surface.BeginSingularities();
    // Meridians up to just short of the pole: closed in model space, a jump along the pole's
    // iso line in parameters.
    const IwExtent2d d = l.surface.GetNaturalUVDomain();
    const double inward = pole.m_fixedValue == (pole.IsFixedV() ? d.GetMin().y() : d.GetMin().x()) ? 1 : -1;
    auto at = [&](double free, double offset) {
        const double fixed = pole.m_fixedValue + inward * offset;
        return pole.IsFixedV() ? IwPoint3d(free, fixed, 0) : IwPoint3d(fixed, free, 0);
    };
    const IwExtent1d r = pole.m_range;
    const double f1 = r.Evaluate(0.2), f2 = r.Evaluate(0.7);
    l.Set({Segment(t.kernel, at(f1, 1e-10), at(f1, 0.5), 2), Segment(t.kernel, at(f1, 0.5), at(f2, 0.5), 2),
           Segment(t.kernel, at(f2, 0.5), at(f2, 1e-10), 2)});
    ASSERT_EQ(l.loop.FillInGaps(), 1000);
    EXPECT_EQ(Count(t.log.Text(), "Info:      Editted end point to close gap\n"), 2u) << t.log.Text();
    EXPECT_NEAR((End(l[2]) - at(f2, 0)).Length(), 0, 1e-12);
    EXPECT_NEAR((Start(l[0]) - at(f1, 0)).Length(), 0, 1e-12);
    EXPECT_FALSE(l.surface.WereLateSingularitiesFound());
}

TEST(TrimLoop2d, UnexpectedSingularityIsRecorded)
{
    // A patch whose v = 0 side is 1e-5 long: the search at a 3D tolerance of 1e-6 does not
    // take it for a singularity; at 1e-4 a jump along it is closed in model space.
    Trimming t(1e-6, 1e-9);
    IwBSplineSurface* s = nullptr;
    ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(t.kernel, {0, 0, 0}, {1e-5, 0, 0}, {0, 1, 0}, {1, 1, 0}, s), 1000);
    LoopOn l(t, s);
    ASSERT_EQ(l.surface.BeginSingularities(), l.surface.EndSingularities());
    t.context.OverrideTolerance3d(1e-4);
    l.Set({UVLine(t, 0.8, 0, 0.5, 0.5), UVLine(t, 0.5, 0.5, 0.2, 0)});
    ASSERT_EQ(l.loop.FillInGaps(), 1000);
    EXPECT_TRUE(l.surface.WereLateSingularitiesFound());
    ASSERT_EQ(l.surface.EndSingularities() - l.surface.BeginSingularities(), 1);
    EXPECT_TRUE(l.surface.BeginSingularities()->IsFixedV());
    EXPECT_NE(t.log.Text().find("Info:    Unexpected singularity found:\n"), std::string::npos) << t.log.Text();
    // The curves are as they were: the gap stays open in parameters.
    EXPECT_NEAR(Gap(l[1], l[0]), 0.6, 1e-15);

    // The same jump on the long side v = 1 is open in model space and far apart in
    // parameters: a curve goes in.
    Trimming t2(1e-4, 1e-9);
    IwBSplineSurface* s2 = nullptr;
    ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(t2.kernel, {0, 0, 0}, {1e-5, 0, 0}, {0, 1, 0}, {1, 1, 0}, s2), 1000);
    LoopOn l2(t2, s2);
    l2.Set({UVLine(t2, 0.8, 1, 0.5, 0.5), UVLine(t2, 0.5, 0.5, 0.2, 1)});
    ASSERT_EQ(l2.loop.FillInGaps(), 1000);
    EXPECT_EQ(l2.size(), 3u);
}

TEST(TrimLoop2d, CleanUpOfAPolygonRoundACircle)
{
    // 36 straight pieces round a circle in the middle of the domain, one pair apart by a
    // small gap: fitted, then closed.
    Trimming t(1e-6, 1e-7);
    LoopOn l(t, Plane(t.kernel, 4, 3));
    const std::vector<IwPoint3d> points = CirclePoints(36, 0.3, {0.5, 0.5, 0});
    std::vector<IwBSplineCurve*> curves;
    for (unsigned i = 1; i < points.size(); ++i)
        curves.push_back(Segment(t.kernel, points[i - 1], points[i], 2));
    l.Set(curves);
    ASSERT_EQ(l.loop.CleanUp(), 1000) << t.log.Text();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(Gap(l[0], l[0]), 0, 1e-12);
    HwTTLLoopStatus status = HwTTLInner;
    ASSERT_EQ(l.loop.FindOrientation(status), 1000);
    EXPECT_EQ(status, HwTTLOuter);
}

TEST(TrimLoop2d, WithoutASurfaceEveryStepRefuses)
{
    Trimming t;
    HwTSLibSurface none(t.context);
    HwTSLibTrimLoop2d loop(t.context, &none);
    HwTSLibCurveList curves;
    for (IwBSplineCurve* c : UnitSquare(t))
        curves.push_back(c);
    ASSERT_EQ(loop.SetupTrimLoop(curves), 1000);
    EXPECT_EQ(loop.CleanUp(), 1001);
    EXPECT_EQ(loop.CheckForCurvesOutsideUVSpace(), 1001);
    EXPECT_EQ(loop.RemoveDegenerateCurves(), 1001);
    EXPECT_EQ(loop.FillInGaps(), 1001);
    EXPECT_EQ(loop.VerifyLoopInsideUVInterior(), 1001);
    EXPECT_EQ(loop.VerifyLoopOnSurface(), 1001);
    EXPECT_EQ(loop.SetupNaturalOuterTrimLoop(), 1001);
    EXPECT_EQ(loop.GetCurves().size(), 4u);
}

TEST(TrimLoop2d, ShallowCopyLeavesTheCurvesToTheOriginal)
{
    Trimming t;
    LoopOn l(t, Plane(t.kernel, 4, 3));
    l.Set(UnitSquare(t));
    {
        HwTSLibTrimLoop2d copy(l.loop);
        ASSERT_EQ(copy.GetCurves().size(), 4u);
        EXPECT_EQ(copy.GetCurves()[0], l.loop.GetCurves()[0]);
    }
    // The copy is gone; the curves are not.
    EXPECT_NEAR(Length(l[0]), 1, 1e-12);
}
