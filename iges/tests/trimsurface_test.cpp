// The trimming context and the surface for trimming on kernel surfaces: planes, a cylinder
// patch, sphere patches with their poles, folded and pinched nets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "trim/HwTSLibTrim.h"
#include "igestest.h"
#include "trimtest.h"
#include "nm/iwbrep.h"
#include "nu/nu.h"

using igestest::CapturedLog;
using trimtest::Net;
using trimtest::SpherePatch;

namespace {
constexpr double kPi = 3.141592653589793;

// A logger, a kernel context and a trimming context over them.
struct Trimming
{
    explicit Trimming(double tolerance3d = 1e-6, double toleranceUV = 1e-9) : context(kernel, log.logger, tolerance3d, toleranceUV) {}
    CapturedLog log;
    IwContext kernel;
    HwTSLibContext context;
};

IwBSplineSurface* Plane(IwContext& ctx, double w, double h)
{
    IwBSplineSurface* s = nullptr;
    EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}, s), 1000);
    return s;
}

// The quarter cylinder of radius r and height h as a rational quadratic in u (around the axis
// z), linear in v; two quarter arcs joined at u = 0.5 with a double knot.
IwBSplineSurface* HalfCylinder(IwContext& ctx, double r, double h)
{
    stacks st;
    N_inurbs(&st);
    surface* rec = S_getsur(4, 1, 2, 1, 7, 3, &st);
    const double k = std::sqrt(0.5);
    const double ring[5][3] = {{1, 0, 1}, {1, 1, k}, {0, 1, 1}, {-1, 1, k}, {-1, 0, 1}};
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 1; ++j) {
            const double w = ring[i][2];
            rec->net->Pw[i][j] = {r * ring[i][0] * w, r * ring[i][1] * w, h * j * w, w};
        }
    const double U[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        rec->knu->U[i] = U[i];
    const double V[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        rec->knv->U[i] = V[i];
    IwBSplineSurface* s = new (ctx) IwBSplineSurface(ctx, *rec);
    N_enurbs(&st);
    return s;
}

std::vector<HwSingularity> Singularities(const HwTSLibSurface& s)
{
    return std::vector<HwSingularity>(s.BeginSingularities(), s.EndSingularities());
}
} // namespace

TEST(TrimmingContext, HoldsItsPartsAndForwardsMessages)
{
    Trimming t(0.01, 1e-5);
    EXPECT_EQ(&t.context.GetContext(), &t.kernel);
    EXPECT_EQ(&t.context.GetLogger(), &t.log.logger);
    EXPECT_EQ(t.context.GetTolerance2d(), 1e-5);
    t.context.OverrideTolerance3d(0.5);
    EXPECT_EQ(t.context.GetTolerance3d(), 0.5);
    EXPECT_EQ(t.context.GetTolerance2d(), 1e-5);
    EXPECT_EQ(t.context.Send(HwMsgWarning, "Loop is open"), 1000);
    EXPECT_EQ(t.log.Text(), "Warning: Loop is open\n");
}

TEST(TrimSurface, PlaneHasNoSingularitiesAndIsPlanar)
{
    Trimming t;
    HwTSLibSurface s(t.context);
    ASSERT_EQ(s.SetupSurface(Plane(t.kernel, 4, 3)), 1000);
    EXPECT_TRUE(s.IsSetUp());
    EXPECT_FALSE(s.IsSurfaceNoBetterThanC0Continuous());
    EXPECT_TRUE(Singularities(s).empty());
    EXPECT_FALSE(s.IsClosed());
    EXPECT_EQ(t.log.Text(), "");
    double d = 0;
    EXPECT_EQ(s.FindDistanceToSingularity({0, 0, 0}, d), 1000);
    EXPECT_EQ(d, 1e51);

    bool planar = false;
    HwPlane plane;
    ASSERT_EQ(s.FindPlane(planar, plane), 1000);
    EXPECT_TRUE(planar);
    // Points 0, 1 and 2 of the net: (0,0), (4,0), (0,3): normal +z.
    EXPECT_NEAR(plane.m_normal.z(), 1, 1e-15);
    EXPECT_NEAR(plane.m_origin.Length(), 0, 1e-15);

    // Seven chords of a straight line are the line.
    double length = 0;
    ASSERT_EQ(s.FindDistanceOnSurface({0, 0}, {1, 1}, length), 1000);
    EXPECT_NEAR(length, 5, 1e-12);
}

TEST(TrimSurface, PlanarityOfNets)
{
    Trimming t(1e-3);
    // Collinear control points: no normal to be had, non-planar without error.
    HwTSLibSurface line(t.context);
    IwBSplineSurface* flat = nullptr;
    ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(t.kernel, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, flat), 1000);
    line.SetupSurface(flat);
    bool planar = true;
    HwPlane plane;
    EXPECT_EQ(line.FindPlane(planar, plane), 1000);
    EXPECT_FALSE(planar);

    // A twisted patch: one corner 0.01 off the plane of the other three, beyond the tolerance;
    // within it, when the corner moves by less.
    for (auto [lift, expected] : {std::pair{0.01, false}, {0.0005, true}}) {
        HwTSLibSurface twisted(t.context);
        IwBSplineSurface* p = nullptr;
        ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(t.kernel, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, lift}, p), 1000);
        twisted.SetupSurface(p);
        ASSERT_EQ(twisted.FindPlane(planar, plane), 1000);
        EXPECT_EQ(planar, expected) << lift;
    }

    HwTSLibSurface cylinder(t.context);
    ASSERT_EQ(cylinder.SetupSurface(HalfCylinder(t.kernel, 2, 3)), 1000);
    ASSERT_EQ(cylinder.FindPlane(planar, plane), 1000);
    EXPECT_FALSE(planar);
}

TEST(TrimSurface, CylinderPatchIsSmoothOpenAndMeasuredAlongItsArc)
{
    Trimming t;
    HwTSLibSurface s(t.context);
    // Its double knot makes it C0 by its parameters, but tangent continuous in space.
    ASSERT_EQ(s.SetupSurface(HalfCylinder(t.kernel, 2, 3)), 1000);
    EXPECT_FALSE(s.IsSurfaceNoBetterThanC0Continuous());
    EXPECT_TRUE(Singularities(s).empty());
    EXPECT_FALSE(s.IsClosed());
    double length = 0;
    ASSERT_EQ(s.FindDistanceOnSurface({0, 0.5}, {1, 0.5}, length), 1000);
    // Seven chords of a half circle of radius 2: shorter than the arc, longer than six chords.
    EXPECT_LT(length, 2 * kPi);
    EXPECT_GT(length, 2 * 2 * 6 * std::sin(kPi / 12));

    IwBSplineCurve* iso = nullptr;
    ASSERT_EQ(s.CreateIsoParametricCurve(IW_SP_V, 1.0, iso), 1000);
    std::unique_ptr<IwBSplineCurve> owned(iso);
    IwPoint3d p;
    ASSERT_EQ(iso->EvaluatePoint(0.5, p), 1000);
    EXPECT_NEAR(p.y(), 2, 1e-12);
    EXPECT_NEAR(p.z(), 3, 1e-12);
}

TEST(TrimSurface, FoldedNetIsOnlyPositionallyContinuous)
{
    Trimming t;
    HwTSLibSurface s(t.context);
    // Degree 1 across three rows: a roof with its ridge at u = 1.
    IwBSplineSurface* roof =
        Net(t.kernel, {{{0, 0, 0}, {0, 2, 0}}, {{1, 0, 1}, {1, 2, 1}}, {{2, 0, 0}, {2, 2, 0}}}, 1, 1, {0, 0, 1, 2, 2}, {0, 0, 1, 1});
    ASSERT_EQ(s.SetupSurface(roof), 1000);
    EXPECT_TRUE(s.IsSurfaceNoBetterThanC0Continuous());
    EXPECT_TRUE(s.IsSetUp());
    EXPECT_EQ(t.log.Text(), "Info:    Surface fails C1/G1 continuity check\n");
}

TEST(TrimSurface, SpherePolesAreSingularEdges)
{
    Trimming t(1e-6);
    HwTSLibSurface s(t.context);
    ASSERT_EQ(s.SetupSurface(SpherePatch(t.kernel, 2, 0, 180, 90)), 1000);
    const std::vector<HwSingularity> found = Singularities(s);
    ASSERT_EQ(found.size(), 2u);
    const IwExtent2d domain = s.GetNaturalUVDomain();
    double seenZ[2];
    for (unsigned i = 0; i < 2; ++i) {
        const HwSingularity& g = found[i];
        // One pole on each end of the fixed parameter, the whole free range covered.
        const IwExtent1d fixedRange = g.IsFixedV() ? domain.GetVInterval() : domain.GetUInterval();
        const IwExtent1d freeRange = g.IsFixedV() ? domain.GetUInterval() : domain.GetVInterval();
        EXPECT_EQ(g.m_fixedValue, i == 0 ? fixedRange.GetMin() : fixedRange.GetMax());
        EXPECT_EQ(g.m_range.GetMin(), freeRange.GetMin());
        EXPECT_EQ(g.m_range.GetMax(), freeRange.GetMax());
        EXPECT_NEAR(std::hypot(g.m_point.x(), g.m_point.y()), 0, 1e-12);
        EXPECT_NEAR(std::fabs(g.m_point.z()), 2, 1e-12);
        seenZ[i] = g.m_point.z();
    }
    EXPECT_LT(seenZ[0] * seenZ[1], 0);  // south and north

    double d = 0;
    ASSERT_EQ(s.FindDistanceToSingularity({0, 0, 1.5}, d), 1000);
    EXPECT_NEAR(d, 0.5, 1e-12);
    EXPECT_NE(t.log.Text().find("Singularity found at "), std::string::npos);

    // A cap from latitude 30 has the north pole only.
    HwTSLibSurface cap(t.context);
    ASSERT_EQ(cap.SetupSurface(SpherePatch(t.kernel, 2, 30, 180, 90)), 1000);
    ASSERT_EQ(Singularities(cap).size(), 1u);
    EXPECT_NEAR(cap.BeginSingularities()->m_point.z(), 2, 1e-12);
}

TEST(TrimSurface, SeparateDegenerateRunsOnOneBoundaryAreSeparateRecords)
{
    Trimming t(1e-6);
    HwTSLibSurface s(t.context);
    // The side u = 0 runs A A B B: collapsed on its first and last span, not between.
    const IwPoint3d a(0, 0, 0), b(0, 3, 0);
    IwBSplineSurface* pinched = Net(t.kernel, {{a, a, b, b}, {{2, -1, 0}, {2, 1, 0}, {2, 2, 0}, {2, 4, 0}}}, 1, 1,
                                    {0, 0, 1, 1}, {0, 0, 1, 2, 3, 3});
    ASSERT_EQ(s.SetupSurface(pinched), 1000);
    const std::vector<HwSingularity> found = Singularities(s);
    ASSERT_EQ(found.size(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_FALSE(found[i].IsFixedV());
        EXPECT_EQ(found[i].m_fixedValue, 0);
    }
    EXPECT_EQ(found[0].m_range.GetMin(), 0);
    EXPECT_EQ(found[0].m_range.GetMax(), 1);
    EXPECT_EQ(found[1].m_range.GetMin(), 2);
    EXPECT_EQ(found[1].m_range.GetMax(), 3);
    EXPECT_NEAR((found[0].m_point - a).Length(), 0, 1e-12);
    EXPECT_NEAR((found[1].m_point - b).Length(), 0, 1e-12);
    EXPECT_NE(t.log.Text().find("Info:    Singularity found at u = 0, v = [2, 3]\n"), std::string::npos);
}

TEST(TrimSurface, NarrowSurfaceShrinksTheTolerance)
{
    {
        Trimming t(0.1);
        HwTSLibSurface s(t.context);
        ASSERT_EQ(s.SetupSurface(Plane(t.kernel, 5, 1)), 1000);
        EXPECT_DOUBLE_EQ(t.context.GetTolerance3d(), 1.0 / 15);
        EXPECT_EQ(t.log.Text(), "Info:    Surface width of 1 is narrow relative to tolerance of 0.1\n"
                                "Info:      Shrinking 3D tolerance from 0.1 to 0.0666667 for this trimmed surface\n");
    }
    {
        // Fifteen times the tolerance is wide enough.
        Trimming t(0.125);
        HwTSLibSurface s(t.context);
        ASSERT_EQ(s.SetupSurface(Plane(t.kernel, 5, 1.875)), 1000);
        EXPECT_EQ(t.context.GetTolerance3d(), 0.125);
        EXPECT_EQ(t.log.Text(), "");
    }
}

TEST(TrimSurface, LateSingularityNeedsExactlyOneOpenParameter)
{
    Trimming t(1e-6, 1e-6);
    HwTSLibSurface s(t.context);
    ASSERT_EQ(s.SetupSurface(SpherePatch(t.kernel, 1, 30, 150, 90)), 1000);
    ASSERT_TRUE(Singularities(s).empty());
    struct Case
    {
        IwVector2d a, b;
        long status;
    };
    const Case cases[] = {
        {{0.1, 0.2}, {0.1 + 1e-7, 0.2}, 1001},  // open in neither
        {{0.1, 0.2}, {0.3, 0.4}, 1001},         // open in both
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.NoteSingularity(c.a, c.b), c.status);
    EXPECT_FALSE(s.WereLateSingularitiesFound());
    EXPECT_TRUE(Singularities(s).empty());

    // Open in u only: v fixed, the range ordered.
    ASSERT_EQ(s.NoteSingularity({0.6, 0.25}, {0.2, 0.25 + 1e-7}), 1000);
    EXPECT_TRUE(s.WereLateSingularitiesFound());
    // Open in v only: u fixed.
    ASSERT_EQ(s.NoteSingularity({0.5, 0.1}, {0.5, 0.3}), 1000);
    const std::vector<HwSingularity> found = Singularities(s);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].IsFixedV());
    EXPECT_EQ(found[0].m_fixedValue, 0.25);
    EXPECT_EQ(found[0].m_range.GetMin(), 0.2);
    EXPECT_EQ(found[0].m_range.GetMax(), 0.6);
    IwPoint3d mid;
    ASSERT_EQ(s.GetSurface()->EvaluatePoint({0.4, 0.25}, mid), 1000);
    EXPECT_NEAR((found[0].m_point - mid).Length(), 0, 1e-12);
    EXPECT_FALSE(found[1].IsFixedV());
    EXPECT_EQ(found[1].m_fixedValue, 0.5);

    // Clamping onto them.
    const IwVector2d onFirst = ClosestUVOnSingularity(found[0], {0.9, 0.7});
    EXPECT_EQ(onFirst.x(), 0.6);
    EXPECT_EQ(onFirst.y(), 0.25);
    const IwVector2d onSecond = ClosestUVOnSingularity(found[1], {0.0, 0.2});
    EXPECT_EQ(onSecond.x(), 0.5);
    EXPECT_EQ(onSecond.y(), 0.2);
}

TEST(TrimSurface, CopiesOwnTheirSurfaces)
{
    Trimming t;
    HwTSLibSurface sphere(t.context);
    ASSERT_EQ(sphere.SetupSurface(SpherePatch(t.kernel, 2, 0, 180, 90)), 1000);

    HwTSLibSurface copied(t.context);
    ASSERT_EQ(copied.SetupSurface(HalfCylinder(t.kernel, 1, 1)), 1000);
    ASSERT_EQ(copied.NoteSingularity({0, 0.5}, {1, 0.5}), 1000);
    ASSERT_EQ(copied.SetupSurface(sphere), 1000);
    EXPECT_NE(copied.GetSurface(), sphere.GetSurface());
    EXPECT_TRUE(copied.IsSetUp());
    // Its own record first, then the other's.
    EXPECT_EQ(Singularities(copied).size(), 3u);

    {
        HwTSLibSurface twin(sphere);
        EXPECT_NE(twin.GetSurface(), sphere.GetSurface());
        EXPECT_EQ(Singularities(twin).size(), 2u);
    }
    // The original survives its copy.
    IwPoint3d p;
    EXPECT_EQ(sphere.GetSurface()->EvaluatePoint({0.5, 0.5}, p), 1000);
    EXPECT_NEAR(p.Length(), 2, 1e-12);

    std::unique_ptr<IwBSplineSurface> released(sphere.ReleaseSurface());
    EXPECT_EQ(sphere.GetSurface(), nullptr);
    HwTSLibSurface empty(t.context);
    EXPECT_EQ(copied.SetupSurface(empty), 1002);
    EXPECT_EQ(empty.SetupSurface(static_cast<IwBSplineSurface*>(nullptr)), 1001);
}

TEST(TrimSurface, TrimKeepsThePartOfTheBoxInTheDomain)
{
    Trimming t;
    HwTSLibSurface s(t.context);
    ASSERT_EQ(s.SetupSurface(Plane(t.kernel, 4, 4)), 1000);
    ASSERT_EQ(s.Trim(IwExtent2d(0.25, -1, 0.75, 0.5)), 1000);
    const IwExtent2d d = s.GetNaturalUVDomain();
    EXPECT_DOUBLE_EQ(d.GetMin().x(), 0.25);
    EXPECT_DOUBLE_EQ(d.GetMin().y(), 0);
    EXPECT_DOUBLE_EQ(d.GetMax().x(), 0.75);
    EXPECT_DOUBLE_EQ(d.GetMax().y(), 0.5);
    IwPoint3d p;
    ASSERT_EQ(s.GetSurface()->EvaluatePoint({0.5, 0.5}, p), 1000);
    EXPECT_NEAR(p.x(), 2, 1e-12);
    EXPECT_NEAR(p.y(), 2, 1e-12);
    // A box beside the domain is refused and the surface kept.
    EXPECT_NE(s.Trim(IwExtent2d(2, 2, 3, 3)), 1000);
    EXPECT_DOUBLE_EQ(s.GetNaturalUVDomain().GetMax().x(), 0.75);
}

TEST(TrimSurface, TrimCurvesOfFacesAndBreps)
{
    IwContext kernel;
    IwBrep none(kernel);
    EXPECT_EQ(CreateUVTrimCurves(&none), 1000);

    IwBrep brep(kernel);
    IwFace* face = nullptr;
    IwBSplineSurface* plane = Plane(kernel, 2, 1);
    ASSERT_EQ(brep.CreateFaceFromSurface(plane, plane->GetNaturalUVDomain(), face), 1000);
    EXPECT_EQ(CreateUVTrimCurves(face), 1000);
    EXPECT_EQ(CreateUVTrimCurves(&brep), 1000);
    IwTA<long> counts;
    IwTA<IwBSplineCurve*> curves;
    ASSERT_EQ(face->CreateOrientedTrimBoundary(kernel, 1, 0, counts, curves), 1000);
    EXPECT_EQ(curves.GetSize(), 4u);
    for (unsigned i = 0; i < curves.GetSize(); ++i)
        delete curves[i];
}
