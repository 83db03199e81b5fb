// Model-space trim loops on a plane and on sphere caps: distance from the surface, gaps closed
// in model space, natural loops, orientation, and faces assembled from them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "trim/HwTSLibFaceAssembler.h"
#include "trim/HwTSLibTrimLoop3d.h"
#include "nm/iwbrep.h"
#include "trimtest.h"

using namespace trimtest;

namespace {

// Wraps a surface and a model-space loop on it. The loop keeps a pointer to the surface, so
// surface is declared first: members are built in that order and destroyed in reverse, and the
// loop never outlives what it points to.
struct LoopOn
{
    LoopOn(Trimming& t, IwBSplineSurface* s) : surface(t.context), loop(t.context, &surface)
    {
        // EXPECT rather than ASSERT, because an ASSERT returns from the function and cannot be
        // used in a constructor. A failed setup is reported but the test runs on.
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
    HwTSLibTrimLoop3d loop;
};

// The rectangle [1, 3] x [1, 2] at height z, counter-clockwise seen from above, one side's
// start moved along x by `gap`.
std::vector<IwBSplineCurve*> Rectangle(Trimming& t, double z, double gap = 0, bool clockwise = false)
{
    // Corners in counter-clockwise order seen from above. The clockwise list walks a, d, c, b and
    // takes no notice of gap.
    const IwPoint3d a(1, 1, z), b(3, 1, z), c(3, 2, z), d(1, 2, z);
    if (clockwise)
        return {Segment(t.kernel, a, d), Segment(t.kernel, d, c), Segment(t.kernel, c, b), Segment(t.kernel, b, a)};
    // Only the second side's start moves, so the loop is open at one corner: with a gap of 0.02
    // the first side ends at x = 3 and the second begins at x = 3.02.
    return {Segment(t.kernel, a, b), Segment(t.kernel, b + IwPoint3d(gap, 0, 0), c), Segment(t.kernel, c, d),
            Segment(t.kernel, d, a)};
}

// Counts occurrences of what in text. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
unsigned Count(const std::string& text, const std::string& what)
{
    unsigned n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(TrimLoop3d, DistanceFromThePlane)
{
    const double T = 1e-3;
    struct Case
    {
        const char* name;
        double height;
        bool projected;
    };
    // With T = 0.001 the loop lies 0.0003 above the plane and is left alone, or 0.002 above and is
    // projected down to z = 0.
    for (const Case& c : {Case{"within the tolerance", 0.3 * T, false}, Case{"twice the tolerance above", 2 * T, true}}) {
        Trimming t(T, 1e-6);
        LoopOn l(t, Plane(t.kernel, 4, 3));
        const std::vector<IwBSplineCurve*> curves = Rectangle(t, c.height);
        l.Set(curves);
        ASSERT_EQ(l.loop.CheckDistanceFromSurface(), 1000) << c.name;
        // On a plane the curves are moved instead of the tolerance, which must come out exactly as
        // it was set.
        EXPECT_EQ(t.context.GetTolerance3d(), T) << c.name;
        EXPECT_EQ(t.log.Text().find("Projecting trimming loop to planar surface") != std::string::npos, c.projected);
        for (unsigned i = 0; i < 4; ++i) {
            // Projection puts new curves in the loop. Only the pointers are compared, since the
            // old curves may be gone by then.
            EXPECT_EQ(l.loop.GetCurves()[i] == curves[i], !c.projected) << c.name;
            EXPECT_NEAR(Start(l[i]).z(), c.projected ? 0 : c.height, 1e-15) << c.name;
        }
    }
}

TEST(TrimLoop3d, DistanceFromACurvedSurfaceRaisesTheTolerance)
{
    // A circle of latitude 2 T outside a sphere cap.
    const double T = 1e-3;
    // On a curved surface the loop is not projected; the tolerance grows to cover the distance.
    // The circle is 0.002 away and the tolerance goes from 0.001 to 0.004, twice that distance.
    Trimming t(T, 1e-6);
    LoopOn l(t, SpherePatch(t.kernel, 2, 0, 90, 360));
    IwBSplineSurface* outside = SpherePatch(t.kernel, 2 + 2 * T, 0, 90, 360);
    const IwExtent2d d = outside->GetNaturalUVDomain();
    IwBSplineCurve* iso = nullptr;
    // The iso line halfway across both parameters: one of them runs round the axis.
    ASSERT_EQ(outside->CreateIsoParametricCurve(t.kernel, IW_SP_U, d.GetUInterval().Evaluate(0.5), iso), 1000);
    IwBSplineCurve* other = nullptr;
    ASSERT_EQ(outside->CreateIsoParametricCurve(t.kernel, IW_SP_V, d.GetVInterval().Evaluate(0.5), other), 1000);
    // Both iso curves have been taken from the outer sphere by now and are used on their own from
    // here on.
    delete outside;
    // Which parameter runs round the axis is not assumed. The circle of latitude is closed and the
    // meridian from pole to equator is open, so the closed one ends up in iso and the other is
    // deleted.
    if (!iso->IsClosed(iso->GetNaturalInterval(), 1e-9))
        std::swap(iso, other);
    delete other;
    ASSERT_TRUE(iso->IsClosed(iso->GetNaturalInterval(), 1e-9));
    l.Set({iso});
    ASSERT_EQ(l.loop.CheckDistanceFromSurface(), 1000);
    EXPECT_NEAR(t.context.GetTolerance3d(), 4 * T, 1e-6);
    EXPECT_NE(t.log.Text().find("Info:      Bumping 3D tolerance from 0.001 to 0.004"), std::string::npos) << t.log.Text();
}

TEST(TrimLoop3d, GapsClosedInModelSpace)
{
    const double T = 1e-3;
    struct Case
    {
        const char* name;
        double gap;
        unsigned curves;
        const char* logged;
    };
    // A gap of 0.0002 or 0.005 is closed by moving both ends to their midpoint, even though the
    // second is beyond the tolerance; a gap of 0.02 gets a fifth curve instead.
    const Case cases[] = {
        {"a fifth of the tolerance", 0.2 * T, 4, "Info:      " "    Tweaking curve ends"},
        {"five times", 5 * T, 4, "Info:      " "    Tweaking curve ends"},
        {"twenty times", 20 * T, 5, "Info:      " "    Inserting connecting curve"},
    };
    for (const Case& c : cases) {
        Trimming t(T, 1e-6);
        LoopOn l(t, Plane(t.kernel, 4, 3));
        l.Set(Rectangle(t, 0, c.gap));
        ASSERT_EQ(l.loop.FillInGaps(), 1000) << c.name << t.log.Text();
        ASSERT_EQ(l.size(), c.curves) << c.name;
        EXPECT_NE(t.log.Text().find(c.logged), std::string::npos) << c.name << t.log.Text();
        // to_string writes six decimals and four characters are kept, so the gap of 0.02 is looked
        // for as "0.02" and the two smaller ones as "0.00".
        EXPECT_NE(t.log.Text().find("Info:    Distance between segments " + std::to_string(c.gap).substr(0, 4)),
                  std::string::npos)
            << c.name << t.log.Text();
        // The index wraps round, so the join from the last curve to the first is checked as well.
        for (unsigned i = 0; i < l.size(); ++i)
            EXPECT_NEAR((End(l[i]) - Start(l[(i + 1) % l.size()])).Length(), 0, T) << c.name << " " << i;
        // The compromise lies between the two ends.
        if (c.curves == 4)
            EXPECT_NEAR(End(l[0]).x(), 3 + c.gap / 2, 1e-9) << c.name;
    }
}

TEST(TrimLoop3d, NaturalLoopOfACap)
{
    Trimming t;
    LoopOn l(t, SpherePatch(t.kernel, 2, 0, 60, 90));
    ASSERT_EQ(l.loop.SetupNaturalOuterTrimLoop(), 1000);
    // Three sides, not four: the side of the domain that collapses to the pole has no length and
    // is left out.
    ASSERT_EQ(l.size(), 3u);
    // The sides run on round the domain: each begins where the one before ended, but for the
    // two that meet at the pole, which is one point in model space.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR((End(l[i]) - Start(l[(i + 1) % 3])).Length(), 0, 1e-9) << i;
}

TEST(TrimLoop3d, OrientationFromTheDrop)
{
    for (bool clockwise : {false, true}) {
        Trimming t(1e-4, 1e-7);
        LoopOn l(t, Plane(t.kernel, 4, 3));
        l.Set(Rectangle(t, 0, 0, clockwise));
        HwTTLLoopStatus found = HwTTLOuter;
        ASSERT_EQ(l.loop.FindOrientation(found), 1000);
        EXPECT_EQ(found, clockwise ? HwTTLInner : HwTTLOuter);
        // Selecting the outer orientation flips a clockwise loop and leaves a counter-clockwise
        // one alone. FindOrientation then takes the flip into account, so the second call reports
        // an outer loop in both cases.
        ASSERT_EQ(l.loop.SelectOrientation(HwTTLOuter), 1000);
        EXPECT_EQ(l.loop.IsReversed(), clockwise);
        ASSERT_EQ(l.loop.FindOrientation(found), 1000);
        EXPECT_EQ(found, HwTTLOuter);
    }
}

TEST(TrimLoop3d, FaceFromAModelSpaceLoopIsTurnedOnTheFace)
{
    for (bool clockwise : {false, true}) {
        Trimming t(1e-4, 1e-7);
        HwTSLibSurface* surface = new HwTSLibSurface(t.context);
        ASSERT_EQ(surface->SetupSurface(Plane(t.kernel, 4, 3)), 1000);
        HwTSLibTrimLoop3d loop(t.context, surface);
        HwTSLibCurveList curves;
        for (IwBSplineCurve* c : Rectangle(t, 0, 0, clockwise))
            curves.push_back(c);
        ASSERT_EQ(loop.SetupTrimLoop(curves), 1000);
        HwTSLibIwFaceAssembler assembler(t.context);
        assembler.SetSurface(surface);
        HwStdVector<HwTSLibTrimLoop3d*> loops;
        loops.push_back(&loop);
        // The steps build on each other: brep, loops, face, repair, check. Each is asserted up to
        // the final check, as the later ones have nothing to work on if an earlier one fails.
        ASSERT_EQ(assembler.MakeBrep(), 1000);
        ASSERT_EQ(assembler.SetLoops(loops, true, false), 1000);
        ASSERT_EQ(assembler.MakeFace(), 1000) << t.log.Text();
        ASSERT_EQ(assembler.FixFace(), 1000) << t.log.Text();
        EXPECT_EQ(assembler.CheckFace(), 1000) << t.log.Text();
        // The loop goes in without SelectOrientation, so a clockwise one reaches the face the
        // wrong way round and is turned there, once; a counter-clockwise one needs no turn.
        EXPECT_EQ(Count(t.log.Text(), "Reorienting IwLoop"), clockwise ? 1u : 0u) << t.log.Text();
        EXPECT_NE(t.log.Text().find("Making face using model space trim loops"), std::string::npos);
        IwTA<IwLoop*> faceLoops;
        assembler.GetFaces()[0]->GetLoops(faceLoops);
        int orientation = 0;
        ASSERT_EQ(assembler.GetFaces()[0]->ComputeLoopOrientation(faceLoops[0], orientation), 1000);
        EXPECT_EQ(orientation, IW_LO_CORRECT);
    }
}

TEST(TrimLoop3d, WithoutASurfaceEveryStepRefuses)
{
    Trimming t(1e-3, 1e-6);
    // SetupSurface is never called on this one, so there is a surface object with no geometry in
    // it. The rectangle has a gap of 0.1, which means FillInGaps refuses although there is
    // something to close.
    HwTSLibSurface none(t.context);
    HwTSLibTrimLoop3d loop(t.context, &none);
    HwTSLibCurveList curves;
    for (IwBSplineCurve* c : Rectangle(t, 0, 0.1))
        curves.push_back(c);
    ASSERT_EQ(loop.SetupTrimLoop(curves), 1000);
    EXPECT_EQ(loop.CheckDistanceFromSurface(), 1001);
    EXPECT_EQ(loop.CheckAndImproveIfPlanar(), 1001);
    EXPECT_EQ(loop.FillInGaps(), 1001);
    HwTTLLoopStatus found = HwTTLOuter;
    EXPECT_EQ(loop.FindOrientation(found), 1001);
    EXPECT_EQ(loop.SetupNaturalOuterTrimLoop(), 1001);
    // The trial cannot be made: the loop is taken the other way, as for a failed trial.
    EXPECT_EQ(loop.CheckForIllformedSeamTrim(), 1000);
    EXPECT_TRUE(loop.IsReversed());
}

namespace {
// The whole cylinder of radius r about z, 0 <= z <= h: four rational quarter arcs in u, closed
// where u = 0 meets u = 1 at the points (r, 0, z).
IwBSplineSurface* Cylinder(IwContext& ctx, double r, double h)
{
    stacks st;
    N_inurbs(&st);
    // Highest indices of the 9 x 2 control points, degrees 2 and 1, then highest knot indices.
    // These must fit together: 8 + 2 + 1 = 11 and 1 + 1 + 1 = 3.
    surface* rec = S_getsur(8, 1, 2, 1, 11, 3, &st);
    // Weight of the corner points, the cosine of half a quarter turn. It makes each arc exact:
    // halfway along the first, x = y = (1 + 2k) / (2 + 2k) = 0.7071 on the unit circle.
    const double k = std::sqrt(0.5);
    const double ring[9][3] = {{1, 0, 1}, {1, 1, k}, {0, 1, 1}, {-1, 1, k}, {-1, 0, 1},
                               {-1, -1, k}, {0, -1, 1}, {1, -1, k}, {1, 0, 1}};
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 1; ++j) {
            const double w = ring[i][2];
            // Points are stored multiplied by their weight. For r = 1 the corner (1, 1) goes in as
            // (0.7071, 0.7071) with weight 0.7071; leaving the factor out would bend the circle.
            rec->net->Pw[i][j] = {r * ring[i][0] * w, r * ring[i][1] * w, h * j * w, w};
        }
    // Triple end knots and double inner ones split u into four spans, one per quarter arc, which
    // join at the points on the circle.
    const double U[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int i = 0; i < 12; ++i)
        rec->knu->U[i] = U[i];
    const double V[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        rec->knv->U[i] = V[i];
    IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, *rec);
    // Ends the memory the record came from, so the surface has to be built before this.
    N_enurbs(&st);
    return s;
}

// The arc of radius r at height z from angle a0 to a1 (degrees, less than 180 apart).
IwBSplineCurve* Arc(IwContext& ctx, double r, double z, double a0, double a1)
{
    const double d = 3.141592653589793 / 180;
    // Half the opening angle and the middle angle. The cosine is the same for a negative h, so an
    // arc may also run backwards, from a1 below a0.
    const double h = 0.5 * (a1 - a0) * d, m = 0.5 * (a0 + a1) * d;
    IwTA<IwPoint3d> pts;
    pts.Add({r * std::cos(a0 * d), r * std::sin(a0 * d), z});
    // The end tangents meet at r / cos(h), and that point gets the weight cos(h). From 70 to 110
    // degrees with r = 1, h is 20 degrees, the distance 1.0642 and the weight 0.9397. At 180
    // degrees apart cos(h) would be zero.
    pts.Add({r / std::cos(h) * std::cos(m), r / std::cos(h) * std::sin(m), z});
    pts.Add({r * std::cos(a1 * d), r * std::sin(a1 * d), z});
    // Two distinct knots of multiplicity 3 make six in all, as three points of degree 2 need.
    IwTA<unsigned long> mult;
    mult.Add(3);
    mult.Add(3);
    IwTA<double> knots;
    knots.Add(0);
    knots.Add(1);
    IwTA<double> w;
    w.Add(1);
    w.Add(std::cos(h));
    w.Add(1);
    IwBSplineCurve* c = nullptr;
    EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 2, pts, 0, mult, knots, 0, &w, nullptr, c), 1000);
    return c;
}
} // namespace

TEST(TrimLoop3d, SeamTrialOnACylinder)
{
    struct Case
    {
        const char* name;
        double from, to;  // angles of the patch the loop bounds
        bool reversed;
    };
    // The seam lies at angle 0. The patch from 70 to 110 degrees stays clear of it, while the one
    // from -20 to 20 has it running through the middle.
    const Case cases[] = {
        {"away from the seam", 70, 110, false},
        {"across the seam", -20, 20, true},
    };
    for (const Case& c : cases) {
        Trimming t(1e-4, 1e-7);
        LoopOn l(t, Cylinder(t.kernel, 1, 3));
        ASSERT_TRUE(l.surface.IsClosed());
        const double d = 3.141592653589793 / 180;
        const IwPoint3d p0(std::cos(c.from * d), std::sin(c.from * d), 1), p1(std::cos(c.to * d), std::sin(c.to * d), 1);
        // Along the bottom at z = 1, up, back along the top at z = 2 and down: counter-clockwise
        // seen from outside in both cases, so only the seam accounts for the different result.
        l.Set({Arc(t.kernel, 1, 1, c.from, c.to), Segment(t.kernel, p1, p1 + IwPoint3d(0, 0, 1)),
               Arc(t.kernel, 1, 2, c.to, c.from), Segment(t.kernel, p0 + IwPoint3d(0, 0, 1), p0)});
        ASSERT_EQ(l.loop.CheckForIllformedSeamTrim(), 1000) << c.name;
        EXPECT_EQ(l.loop.IsReversed(), c.reversed) << c.name << "\n" << t.log.Text();
        EXPECT_EQ(l.size(), 4u);
    }
}
