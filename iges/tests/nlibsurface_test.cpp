// Surfaces to NURBS: bounding of infinite surfaces, the NURBS of each kind against the surface's
// own points, and trim curves carried into the NURBS's parameters.
#include <gtest/gtest.h>

#include "Iges/HwNlibObject.h"
#include "nlibtest.h"

#include <cmath>
#include <memory>

namespace {
using nlibtest::At;
using nlibtest::ExpectNear;
using nlibtest::kPi;
Nu::point At(const Nu::surface* s, double u, double v)
{
    double u0, u1, v0, v1;
    U_surpar(s, &u0, &u1, &v0, &v1);
    Nu::point p{NAN, NAN, NAN};
    EXPECT_EQ(N_surevn(s, u, v, u >= u1 ? 2 : 1, v >= v1 ? 2 : 1, &p), 0) << u << ", " << v;
    return p;
}

// The corners of the parameter range of a NURBS surface.
void Corners(const Nu::surface* s, Nu::point (&c)[4])
{
    double u0, u1, v0, v1;
    ASSERT_EQ(U_surpar(s, &u0, &u1, &v0, &v1), 0);
    c[0] = At(s, u0, v0);
    c[1] = At(s, u1, v0);
    c[2] = At(s, u0, v1);
    c[3] = At(s, u1, v1);
}

// The line from (1, 0, 0) to (1, 0, 2) turned about the z axis between the angles, and its NURBS:
// the point at (u, v) is (cos v, sin v, 2 u).
void UnitRevolution(HwNlibSurfaceOfRevolution& revolution, double start, double end, Nu::stacks* stack,
                    Nu::surface*& nurbs)
{
    HwNlibStraight axis(0, 0, 0, 0, 0, 1), line(1, 0, 0, 1, 0, 2);
    ASSERT_EQ(revolution.Create(&axis, &line, start, end), 1000);
    ASSERT_EQ(revolution.MakeNurbs(stack, 1e-6, nurbs), 1000);
}

// A plane made from IGES coefficients, bounded by the box [0, 10]^3: the patch lies on the plane and
// covers exactly the box's projection. For the tilted plane the foot of a corner must be taken along
// the plane's unit normal.
TEST(NlibSurfaceNurbs, BoundedPlaneCoversTheProjectionOfTheBox)
{
    const Nu::minmaxbox box{0, 10, 0, 10, 0, 10};
    struct Case {
        double A, B, C, D;
        double yMin, yMax;
    } cases[] = {{1, 0, 0, 5, 0, 10}, {1, 1, 0, 4, -3, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.B);
        HwNlibPlane plane;
        ASSERT_EQ(plane.SetPlane(k.A, k.B, k.C, k.D), 1000);
        ASSERT_TRUE(plane.IsInfinite());
        HwNlibStack stack;
        Nu::surface* s = nullptr;
        EXPECT_EQ(plane.MakeNurbs(stack, 1e-6, s), 2326);
        ASSERT_EQ(plane.BoundInfinite(&box), 1000);
        ASSERT_FALSE(plane.IsInfinite());
        ASSERT_EQ(plane.MakeNurbs(stack, 1e-6, s), 1000);
        Nu::point c[4];
        Corners(s, c);
        double y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
        for (const Nu::point& p : c) {
            EXPECT_NEAR(k.A * p.x + k.B * p.y + k.C * p.z, k.D, 1e-9);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
            z0 = std::min(z0, p.z);
            z1 = std::max(z1, p.z);
        }
        EXPECT_NEAR(y0, k.yMin, 1e-9);
        EXPECT_NEAR(y1, k.yMax, 1e-9);
        EXPECT_NEAR(z0, 0, 1e-9);
        EXPECT_NEAR(z1, 10, 1e-9);
        // The NURBS is the plane's own patch: knots over the extents, the same points.
        Nu::point own;
        ASSERT_EQ(plane.Evaluate(plane.GetUExtent() * 0.3, plane.GetVExtent() * 0.6, own), 1000);
        ExpectNear(At(s, plane.GetUExtent() * 0.3, plane.GetVExtent() * 0.6), own);
    }
}

TEST(NlibSurfaceNurbs, BoundedCylinderRunsSymmetricallyAboutItsOrigin)
{
    HwNlibCylinder cylinder;
    ASSERT_EQ(cylinder.SetCylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2), 1000);
    HwNlibStack stack;
    Nu::surface* s = nullptr;
    EXPECT_EQ(cylinder.MakeNurbs(stack, 1e-6, s), 2326);
    const Nu::minmaxbox box{-1, 1, -1, 1, -3, 7};
    ASSERT_EQ(cylinder.BoundInfinite(&box), 1000);
    EXPECT_DOUBLE_EQ(cylinder.GetHeight(), 7);
    ASSERT_EQ(cylinder.MakeNurbs(stack, 1e-6, s), 1000);
    Nu::point c[4];
    Corners(s, c);
    ExpectNear(c[0], {-2, 0, -7}); // a full turn from the negative X side
    ExpectNear(c[1], {-2, 0, -7});
    ExpectNear(c[3], {-2, 0, 7});
    double angle = 0, height = 0;
    ASSERT_EQ(cylinder.ProjectToCylinder({0, 5, 4}, angle, height), 1000);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    EXPECT_NEAR(height, 4, 1e-12);
}

// A surface of revolution and a tabulated cylinder over a circle: the NURBS is not parameterised
// like the surface, and the correction of a parameter pair must land on the same point.
TEST(NlibSurfaceNurbs, CorrectedParametersGiveTheSurfacesOwnPoints)
{
    HwNlibStack stack;
    HwNlibSurfaceOfRevolution revolution;
    Nu::surface* s = nullptr;
    ASSERT_NO_FATAL_FAILURE(UnitRevolution(revolution, 0.5, 3.5, stack, s));
    for (double u : {0.0, 0.4, 1.0})
        for (double v : {0.5, 1.0, 2.2, 3.5}) {
            double un = 0, vn = 0;
            ASSERT_EQ(revolution.CorrectForNurbsParameterization(u, v, un, vn), 1000);
            ExpectNear(At(s, un, vn), {std::cos(v), std::sin(v), 2 * u});
        }
    double un = 0, vn = 0;
    EXPECT_EQ(revolution.CorrectForNurbsParameterization(0.5, 3.6, un, vn), 1020);

    HwNlibCircle circle;
    ASSERT_EQ(circle.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, kPi), 1000);
    HwNlibTabulatedCylinder tabulated;
    ASSERT_EQ(tabulated.Create(&circle, {1, 0, 3}), 1000);
    ASSERT_EQ(tabulated.MakeNurbs(stack, 1e-6, s), 1000);
    for (double u : {0.0, 0.3, 0.7, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
            ASSERT_EQ(tabulated.CorrectForNurbsParameterization(u, v, un, vn), 1000);
            ExpectNear(At(s, un, vn), {std::cos(kPi * u), std::sin(kPi * u), 3 * v});
        }
}

TEST(NlibSurfaceNurbs, RuledSurfaceBetweenTwoLinesIsTheBilinearPatch)
{
    HwNlibStraight a(0, 0, 0, 2, 0, 0), b(0, 1, 1, 2, 1, 3);
    for (unsigned form : {0u, 1u}) {
        HwNlibRuledSurface ruled;
        ASSERT_EQ(ruled.Create(&a, &b, form, 0), 1000);
        HwNlibStack stack;
        Nu::surface* s = nullptr;
        ASSERT_EQ(ruled.MakeNurbs(stack, 1e-6, s), 1000);
        for (double u : {0.0, 0.25, 1.0})
            for (double v : {0.0, 0.5, 1.0})
                ExpectNear(At(s, u, v), {2 * u, v, v * (1 + 2 * u)});
    }
}

// The offset of a saddle: near the base offset by the distance at a modest tolerance, and refused
// as too much work when the tolerance asks for an absurd number of pieces.
TEST(NlibSurfaceNurbs, OffsetSurfaceWithinToleranceOrRefusedAsTooMuchWork)
{
    HwNlibStack stack;
    Nu::surface* base = S_getsur(1, 1, 1, 1, 3, 3, stack);
    const double z[2][2] = {{0, 1}, {1, 0}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            base->net->Pw[i][j] = {double(i), double(j), z[i][j], 1};
    const double k[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        base->knu->U[i] = base->knv->U[i] = k[i];
    HwNlibSURFACE saddle(base, stack);
    HwNlibOffsetSurface offset;
    ASSERT_EQ(offset.Create(&saddle, 0, 0, 1, 0.25), 1000);
    Nu::surface* s = nullptr;
    EXPECT_EQ(offset.MakeNurbs(stack, 1e-20, s), 2324);
    ASSERT_EQ(offset.MakeNurbs(stack, 1e-5, s), 1000);
    // At the middle the saddle is level, so its offset lies straight above it.
    Nu::point mid;
    ASSERT_EQ(N_surevn(s, 0.5, 0.5, 1, 1, &mid), 0);
    ExpectNear(mid, {0.5, 0.5, 0.75}, 1e-4);

    // A pending transform travels into the NURBS.
    const Nu::rmatrix up = nlibtest::Move(0, 0, 10);
    ASSERT_EQ(offset.Transform(&up), 1000);
    ASSERT_EQ(offset.MakeNurbs(stack, 1e-5, s), 1000);
    ASSERT_EQ(N_surevn(s, 0.5, 0.5, 1, 1, &mid), 0);
    ExpectNear(mid, {0.5, 0.5, 10.75}, 1e-4);
}

TEST(NlibTrimCurves, IsoTestAndKnotSnapping)
{
    HwNlibStack stack;
    struct Case {
        Nu::point a, b, c;
        bool iso;
    } cases[] = {
        {{0.2, 0, 0}, {0.2, 0.5, 0}, {0.2, 1, 0}, true},        // along v
        {{0, 0.7, 0}, {0.5, 0.7, 0}, {1, 0.7, 0}, true},        // along u
        {{0, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}, false},           // diagonal
        {{0.2, 0, 0}, {0.3, 0.5, 0}, {0.2, 1, 0}, false},       // bulges off the iso line
        {{0.2, 0, 0}, {0.2000001, 0.5, 0}, {0.2, 1, 0}, true}}; // within the tolerance
    for (const Case& k : cases) {
        Nu::curve* c = S_getcur(2, 2, 5, stack);
        c->pol->Pw[0] = {k.a.x, k.a.y, 0, 1};
        c->pol->Pw[1] = {k.b.x, k.b.y, 0, 1};
        c->pol->Pw[2] = {k.c.x, k.c.y, 0, 1};
        const double knots[6] = {0, 0, 0, 1, 1, 1};
        for (int i = 0; i < 6; ++i)
            c->knt->U[i] = knots[i];
        EXPECT_EQ(HwTestForIsoCurve(c, 1e-5), k.iso) << k.b.x << ", " << k.b.y;
    }

    double knots[3] = {0, 0.5, 1};
    struct Snap {
        double t, expected;
    } snaps[] = {{0.5000000000001, 0.5}, {0.5000001, 0.5000001}, {-1e-13, 0}, {0.75, 0.75}};
    for (const Snap& s : snaps) {
        double t = s.t;
        HwAdjustIfNearKnot(3, knots, t);
        EXPECT_EQ(t, s.expected);
    }
}

// A trim curve along v on a surface of revolution becomes a straight line between the corrected
// ends; a curve across both parameters is approximated and stays on the same points.
TEST(NlibTrimCurves, TrimCurvesFollowTheNurbsParameters)
{
    HwNlibStack stack;
    HwNlibSurfaceOfRevolution revolution;
    Nu::surface* s = nullptr;
    ASSERT_NO_FATAL_FAILURE(UnitRevolution(revolution, 0, 2.5, stack, s));

    Nu::curve* iso = nullptr;
    ASSERT_EQ(MakeRawCurve(stack, iso), 1000);
    const Nu::point a{0.2, 0, 0}, b{0.2, 1, 0};
    ASSERT_EQ(N_igs110(&a, &b, iso, stack), 0);
    Nu::curve* corrected = nullptr;
    ASSERT_EQ(CorrectForNurbsParameterization(&revolution, iso, 1e-7, stack, corrected), 1000);
    EXPECT_EQ(corrected->pol->n, 1);
    double u = 0, v = 0;
    ASSERT_EQ(revolution.CorrectForNurbsParameterization(0.2, 1, u, v), 1000);
    Nu::point end;
    A_euclid(&corrected->pol->Pw[1], &end);
    EXPECT_NEAR(end.x, u, 1e-12);
    EXPECT_NEAR(end.y, v, 1e-12);

    HwNlibStraight diagonal(0, 0.1, 0, 1, 2.4, 0);
    HwNlibCurve* result = nullptr;
    ASSERT_EQ(CorrectForNurbsParameterization(&revolution, &diagonal, 1e-5, stack, result), 1000);
    std::unique_ptr<HwNlibCurve> own(result);
    Nu::curve* nurbs = nullptr;
    ASSERT_EQ(result->MakeSingleNurbs(stack, HwNlibNurbsExact, 1e-7, nurbs), 1000);
    double t0 = 0, t1 = 0;
    ASSERT_EQ(U_curpar(nurbs, &t0, &t1), 0);
    for (double f : {0.0, 0.3, 0.6, 1.0}) {
        // The corrected curve at f is the NURBS point of the original curve's point at f.
        Nu::point q;
        ASSERT_EQ(N_curevn(nurbs, t0 + f * (t1 - t0), 1, &q), 0);
        const double vAngle = 0.1 + 2.3 * f;
        ExpectNear(At(s, q.x, q.y), {std::cos(vAngle), std::sin(vAngle), 2 * f}, 1e-5);
    }
}

TEST(NlibTrimCurves, BoxOfACurve)
{
    HwNlibCircle circle;
    ASSERT_EQ(circle.SetCircle({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 2, 0, kPi / 2), 1000);
    Nu::minmaxbox box{};
    ASSERT_EQ(CalculateMinMaxBox(&circle, box), 1000);
    EXPECT_NEAR(box.xmin, 1, 1e-9);
    EXPECT_NEAR(box.ymin, 2, 1e-9);
    EXPECT_GE(box.xmax, 3 - 1e-9);
    EXPECT_GE(box.ymax, 4 - 1e-9);
    EXPECT_NEAR(box.zmin, 3, 1e-9);
    EXPECT_NEAR(box.zmax, 3, 1e-9);
}
} // namespace
