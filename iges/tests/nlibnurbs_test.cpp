// Geometry objects as NURBS: copies, pieces, exact and polynomial arcs, joined composites.
#include <gtest/gtest.h>

#include "nlibtest.h"

#include "Iges/HwNlibObject.h"

#include <cmath>
#include <memory>

namespace {
using nlibtest::At;
using nlibtest::ExpectNear;
using nlibtest::kPi;
// A failed call is reported but does not stop the test; the caller then gets whatever t0 and t1
// hold, which is 0 unless the call wrote to them.
std::pair<double, double> Range(const Nu::curve* c)
{
    double t0 = 0, t1 = 0;
    EXPECT_EQ(U_curpar(c, &t0, &t1), 0);
    return {t0, t1};
}

// A quadratic Bezier segment over [0, 1] with the given weighted control points.
Nu::curve* Bezier2(Nu::stacks* s, std::initializer_list<Nu::cpoint> points)
{
    // The sizes passed are highest indices, not counts: 2 stands for three control points and 5
    // for six knots. The points are stored as given, with x, y and z already multiplied by the
    // weight.
    Nu::curve* c = S_getcur(2, 2, 5, s);
    long i = 0;
    for (const Nu::cpoint& p : points)
        c->pol->Pw[i++] = p;
    const double U[] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k)
        c->knt->U[k] = U[k];
    return c;
}

// A polyline of degree 1 through the points, knots 0, 1, 2, ... on the arena.
Nu::curve* Polyline(Nu::stacks* s, std::initializer_list<Nu::point> points)
{
    // n is the highest control point index and n + 2 the highest knot index. Four points give n =
    // 3 and the knots 0, 0, 1, 2, 3, 3, so point i lies at parameter i.
    const long n = long(points.size()) - 1;
    Nu::curve* c = S_getcur(n, 1, n + 2, s);
    long i = 0;
    for (const Nu::point& p : points)
        c->pol->Pw[i++] = {p.x, p.y, p.z, 1};
    c->knt->U[0] = 0;
    for (long k = 1; k <= n + 1; ++k)
        c->knt->U[k] = double(k - 1);
    c->knt->U[n + 2] = double(n);
    return c;
}
} // namespace

TEST(NlibNurbs, WrappedNurbsModes)
{
    HwNlibStack arena, out;
    HwNlibCURVE poly(Polyline(arena, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 2}}), arena);
    Nu::curve* c = nullptr;
    ASSERT_EQ(poly.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1000);
    // The result must be a curve of its own even when nothing has to be converted; a caller that
    // changes it would otherwise change the wrapped one.
    EXPECT_NE(c, poly.GetNurbs());
    EXPECT_EQ(Range(c).second, 3);
    // Arc-length knots: the legs are 3, 4 and 2 long.
    ASSERT_EQ(poly.MakeSingleNurbs(out, HwNlibNurbsArcLength, 1e-6, c), 1000);
    // The inner knots are the running sums 3 and 3 + 4 = 7, and the end is 7 + 2 = 9. Parameter 5
    // is then 2 units up the second leg, at (3, 2, 0).
    const double expected[] = {0, 0, 3, 7, 9, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(c->knt->U[i], expected[i]) << i;
    ExpectNear(At(c, 5), {3, 2, 0}, 1e-12);
    EXPECT_EQ(Range(poly.GetNurbs()).second, 3); // the wrapped NURBS is left as it was

    // A part of it.
    ASSERT_EQ(poly.MakeSingleNurbs(out, HwNlibNurbsExact, 0.5, 1.5, 1e-6, c), 1000);
    ExpectNear(At(c, Range(c).first), {1.5, 0, 0}, 1e-12);
    ExpectNear(At(c, Range(c).second), {3, 2, 0}, 1e-12);

    // Pieces: split at the corners only when asked for them.
    struct Case
    {
        HwNlibCurveNurbsMode mode;
        unsigned pieces;
    };
    // The polyline has two inner corners, which makes three pieces. The other two modes return it
    // whole, corners included.
    for (const Case& k : {Case{HwNlibNurbsExact, 1}, Case{HwNlibNurbsPieces, 3}, Case{HwNlibNurbsPolynomial, 1}}) {
        HwStdVector<Nu::curve*> pieces;
        ASSERT_EQ(poly.MakeNurbs(out, k.mode, 1e-6, pieces), 1000);
        EXPECT_EQ(pieces.size(), k.pieces);
    }
    // The second leg turns from the first by about 0.3 degrees, too little to count as a corner,
    // so even the mode that splits returns one piece.
    HwNlibCURVE straightOn(Polyline(arena, {{0, 0, 0}, {1, 1, 0}, {2, 2.01, 0}}), arena); // under a degree
    HwStdVector<Nu::curve*> pieces;
    ASSERT_EQ(straightOn.MakeNurbs(out, HwNlibNurbsPieces, 1e-6, pieces), 1000);
    EXPECT_EQ(pieces.size(), 1u);

    // The repeated point makes a leg of length 0, so running lengths would not increase from knot
    // to knot. Arc-length mode answers 1001 for it.
    HwNlibCURVE doubled(Polyline(arena, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}), arena);
    EXPECT_EQ(doubled.MakeSingleNurbs(out, HwNlibNurbsArcLength, 1e-6, c), 1001);
    // A curve of degree 2 gets another status, 2317, in arc-length mode. Polynomial mode accepts
    // it, as its weights are all 1.
    HwNlibCURVE curved(Bezier2(arena, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}}), arena);
    EXPECT_EQ(curved.MakeSingleNurbs(out, HwNlibNurbsArcLength, 1e-6, c), 2317);
    EXPECT_EQ(curved.MakeSingleNurbs(out, HwNlibNurbsPolynomial, 1e-6, c), 1000);
}

TEST(NlibNurbs, StraightInEveryMode)
{
    HwNlibStack out;
    HwNlibStraight line(0, 0, 0, 4, 2, 0);
    for (HwNlibCurveNurbsMode mode : {HwNlibNurbsExact, HwNlibNurbsPieces, HwNlibNurbsArcLength}) {
        Nu::curve* c = nullptr;
        // The bounds are fractions of the line from (0, 0, 0) to (4, 2, 0): 0.25 gives (1, 0.5, 0)
        // and 0.75 gives (3, 1.5, 0). The three modes must agree on the ends of the part.
        ASSERT_EQ(line.MakeSingleNurbs(out, mode, 0.25, 0.75, 1e-6, c), 1000);
        ExpectNear(At(c, Range(c).first), {1, 0.5, 0}, 1e-15);
        ExpectNear(At(c, Range(c).second), {3, 1.5, 0}, 1e-15);
    }
}

TEST(NlibNurbs, CircleExactPolynomialAndByArcLength)
{
    HwNlibStack out;
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({1, 1, 1}, {0, 1, 0}, {0, 0, 1}, 2, 0.5, 0.5 + 1.2 * kPi), 1000);

    // Exact: rational, over the angles, and the corrected angle finds the circle's own point.
    Nu::curve* exact = nullptr;
    ASSERT_EQ(arc.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, exact), 1000);
    EXPECT_NE(U_iscurr(exact), 0);
    EXPECT_DOUBLE_EQ(Range(exact).first, 0.5);
    EXPECT_DOUBLE_EQ(Range(exact).second, 0.5 + 1.2 * kPi);
    // The exact NURBS covers the same interval as the angles but does not move at constant angular
    // speed between its ends. The circle's point at an angle is therefore looked up at the
    // corrected parameter t; passing the angle straight to the NURBS would miss it.
    for (double angle : {0.5, 0.9, 1.7, 2.5, 3.3, 0.5 + 1.2 * kPi}) {
        double t = 0;
        ASSERT_EQ(arc.CorrectForNurbsParameterization(angle, t), 1000);
        Nu::point p;
        arc.Evaluate(angle, p);
        ExpectNear(At(exact, t), p, 1e-12);
    }

    // Polynomial: the parameter is the angle, within the tolerance.
    Nu::curve* poly = nullptr;
    ASSERT_EQ(arc.MakeSingleNurbs(out, HwNlibNurbsPolynomial, 1e-7, poly), 1000);
    EXPECT_EQ(U_iscurr(poly), 0);
    for (int i = 0; i <= 20; ++i) {
        const double angle = 0.5 + 1.2 * kPi * i / 20;
        Nu::point p;
        arc.Evaluate(angle, p);
        // Here the angle goes in uncorrected, unlike in the exact case. The curve only
        // approximates the arc, so the check allows twice the 1e-7 asked for.
        ExpectNear(At(poly, angle), p, 2e-7);
    }

    // By arc length: a semicircle of radius 2 runs over [0, 2 pi].
    HwNlibCircle half;
    ASSERT_EQ(half.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, kPi), 1000);
    Nu::curve* byLength = nullptr;
    ASSERT_EQ(half.MakeSingleNurbs(out, HwNlibNurbsArcLength, 1e-7, byLength), 1000);
    EXPECT_DOUBLE_EQ(Range(byLength).first, 0);
    EXPECT_DOUBLE_EQ(Range(byLength).second, 6.283185307179586);
    // Length divided by radius gives the angle: 2 pi / 3 along a circle of radius 2 is pi / 3, the
    // point (1, 1.732, 0).
    ExpectNear(At(byLength, 2 * kPi / 3), {2 * std::cos(kPi / 3), 2 * std::sin(kPi / 3), 0}, 2e-7);

    // A part of the arc, and the ends the circle reports.
    Nu::curve* part = nullptr;
    // For a circle the bounds of a part are angles. pi / 4 gives (2 cos 45°, 2 sin 45°), which is
    // the square root of 2 in both coordinates, and pi / 2 gives (0, 2, 0).
    ASSERT_EQ(half.MakeSingleNurbs(out, HwNlibNurbsExact, kPi / 4, kPi / 2, 1e-6, part), 1000);
    ExpectNear(At(part, Range(part).first), {std::sqrt(2.0), std::sqrt(2.0), 0}, 1e-12);
    ExpectNear(At(part, Range(part).second), {0, 2, 0}, 1e-12);
    HwStdVector<Nu::curve*> pieces;
    ASSERT_EQ(half.MakeNurbs(out, HwNlibNurbsPieces, 1e-6, pieces), 1000);
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(NlibNurbs, CompositeJoinsItsMembers)
{
    HwNlibStack out;
    HwNlibCompositeCurve one;
    one.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0));
    Nu::curve* c = nullptr;
    ASSERT_EQ(one.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1000);
    EXPECT_EQ(Range(c).first, 0); // a plain copy of the member's line
    EXPECT_EQ(Range(c).second, 1);
    // A composite refuses a parameter interval with 1001, even when it holds a single line that
    // would accept one by itself.
    EXPECT_EQ(one.MakeSingleNurbs(out, HwNlibNurbsExact, 0, 0.5, 1e-6, c), 1001);

    // A slot: line, half circle, line, built backwards and fixed up first.
    HwNlibCompositeCurve slot;
    // The members run from (0, 0) to (2, 0), round to (2, 2), and back to (0, 2). The last line is
    // stored from (0, 2) to (2, 2), so it has to be turned round before the chain meets end to
    // end. The fix-up does that and leaves the orientation marked as suspect.
    slot.AddCurve(new HwNlibStraight(0, 0, 0, 2, 0, 0));
    HwNlibCircle* end = new HwNlibCircle;
    end->SetCircle({2, 1, 0}, {1, 0, 0}, {0, 1, 0}, 1, -kPi / 2, kPi / 2);
    slot.AddCurve(end);
    slot.AddCurve(new HwNlibStraight(0, 2, 0, 2, 2, 0)); // stored backwards
    ASSERT_EQ(slot.FixupOrientations(), 1000);
    EXPECT_TRUE(slot.IsOrientationSuspect());
    HwStdVector<Nu::curve*> pieces;
    // MakeNurbs gives one curve per member, even in exact mode, whereas MakeSingleNurbs joins the
    // three into one. The joined curve ends at (0, 2, 0), which shows that the last line is used
    // in its turned direction.
    ASSERT_EQ(slot.MakeNurbs(out, HwNlibNurbsExact, 1e-6, pieces), 1000);
    EXPECT_EQ(pieces.size(), 3u);
    ASSERT_EQ(slot.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1000);
    ExpectNear(At(c, Range(c).first), {0, 0, 0}, 1e-9);
    ExpectNear(At(c, Range(c).second), {0, 2, 0}, 1e-9);
    Nu::point s, e;
    ASSERT_EQ(slot.GetEndPoints(s, e), 1000);
    ExpectNear(e, {0, 2, 0}, 1e-12);

    HwNlibCompositeCurve empty;
    EXPECT_EQ(empty.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1001);
    // Members that do not meet are not joined.
    HwNlibCompositeCurve apart;
    // The gap from (1, 0, 0) to (2, 0, 0) is far above the tolerance of 1e-6, and it is not
    // bridged: the call fails with 1001.
    apart.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0));
    apart.AddCurve(new HwNlibStraight(2, 0, 0, 3, 0, 0));
    EXPECT_EQ(apart.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1001);
}

TEST(NlibNurbs, CompositeCorrectsThroughItsMembers)
{
    HwNlibCompositeCurve c;
    c.AddCurve(new HwNlibStraight(0, 0, 0, 2, 0, 0));
    HwNlibCircle* arc = new HwNlibCircle;
    arc->SetCircle({2, 1, 0}, {0, -1, 0}, {1, 0, 0}, 1, 2, 2 + kPi / 2); // starts at its own angle 2
    c.AddCurve(arc);
    EXPECT_TRUE(c.CanCorrectForNurbsParameterization());
    HwNlibCircle alone;
    alone.SetCircle({2, 1, 0}, {0, -1, 0}, {1, 0, 0}, 1, 2, 2 + kPi / 2);
    struct Case
    {
        double t, expected;
    };
    double own = 0;
    // The same arc outside the composite supplies the expected value. The assertion after it makes
    // sure that the correction really moves this parameter, since otherwise the composite could
    // pass without correcting anything.
    ASSERT_EQ(alone.CorrectForNurbsParameterization(2 + kPi / 8, own), 1000);
    ASSERT_GT(std::fabs(own - (2 + kPi / 8)), 1e-3);
    // The line takes [0, 1] of the composite and the arc the next pi / 2, up to about 2.57.
    // Parameter 1 + pi / 8 is the arc's angle 2 + pi / 8; its corrected value own is moved back by
    // the arc's start 2 and on by the line's 1. The arc's middle, 1 + pi / 4, maps to itself by
    // symmetry, and -0.5 and 5 lie outside the range and come back unchanged.
    for (const Case& k : {Case{-0.5, -0.5}, Case{0.5, 0.5}, Case{1 + kPi / 4, 1 + kPi / 4},
                          Case{1 + kPi / 8, 1 + (own - 2)}, Case{5, 5}}) {
        double t = 0;
        ASSERT_EQ(c.CorrectForNurbsParameterization(k.t, t), 1000) << k.t;
        EXPECT_NEAR(t, k.expected, 1e-12) << k.t;
    }
}

TEST(NlibNurbs, ConicsExactlyWithTheirFlagAndPendingTransform)
{
    struct Case
    {
        const char* what;
        double A, B, C, D, E, F, X1, Y1, X2, Y2;
    };
    // The coefficients belong to A x² + B xy + C y² + D x + E y + F = 0, and both end points
    // satisfy it: for the first ellipse 0.25 · 2 + 0.5 - 1 = 0. The second ellipse arc goes from
    // (0, -1) to (0, 1) through (2, 0), so it passes the place where the angle wraps to 0.
    const Case cases[] = {
        {"ellipse arc", 0.25, 0, 1, 0, 0, -1, 2, 0, -std::sqrt(2.0), std::sqrt(0.5)},
        {"ellipse past a turn", 0.25, 0, 1, 0, 0, -1, 0, -1, 0, 1},
        {"hyperbola right branch", 1, 0, -1, 0, 0, -1, std::sqrt(2.0), -1, std::sqrt(5.0), 2},
        {"hyperbola left branch", 1, 0, -1, 0, 0, -1, -std::sqrt(2.0), 1, -std::sqrt(2.0), -1},
        {"hyperbola upper branch", -1, 0, 4, 0, 0, -4, 0, 1, 3, std::sqrt(3.25)},
        {"parabola in x", 1, 0, 0, 0, -1, 0, -1, 1, 2, 4},
        {"parabola in y", 0, 0, 2, -1, 0, 0, 2, -1, 8, 2},
    };
    HwNlibStack out;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Reversing swaps the ends of the NURBS but must leave it on the same conic, so the
        // samples below are checked in both directions.
        for (bool reversed : {false, true}) {
            HwNlibConic conic(k.A, k.B, k.C, k.D, k.E, k.F, 3, k.X1, k.Y1, k.X2, k.Y2);
            if (reversed)
                conic.ToggleReverseFlag();
            Nu::curve* c = nullptr;
            ASSERT_EQ(conic.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1000);
            auto [t0, t1] = Range(c);
            const Nu::point first{k.X1, k.Y1, 3}, last{k.X2, k.Y2, 3};
            ExpectNear(At(c, t0), reversed ? last : first, 1e-12);
            ExpectNear(At(c, t1), reversed ? first : last, 1e-12);
            for (int i = 0; i <= 16; ++i) {
                const Nu::point p = At(c, t0 + (t1 - t0) * i / 16);
                // The B term is left out of the sum because B is 0 in each of the cases. A new
                // case with a cross term would need it added here.
                EXPECT_NEAR(k.A * p.x * p.x + k.C * p.y * p.y + k.D * p.x + k.E * p.y + k.F, 0, 1e-11);
                EXPECT_NEAR(p.z, 3, 1e-12);
            }
        }
    }
    // The ellipse runs counter-clockwise: from (2, 0) to (0, 1) through the first quadrant.
    HwNlibConic quarter(0.25, 0, 1, 0, 0, -1, 0, 2, 0, 0, 1);
    Nu::curve* c = nullptr;
    ASSERT_EQ(quarter.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1000);
    // The end points and the equation hold for both ways round the ellipse. Only a point between
    // the ends tells them apart, and on the short way from (2, 0) to (0, 1) both its coordinates
    // are positive.
    const Nu::point mid = At(c, (Range(c).first + Range(c).second) / 2);
    EXPECT_GT(mid.x, 0);
    EXPECT_GT(mid.y, 0);

    // The pending transform is applied to the NURBS, not to the data.
    Nu::rmatrix move;
    IdentityMatrix(move);
    // Element [2][3] is the shift in z, so the quarter at z = 0 comes out at z = 5. GetEndPoints
    // must include the shift as well, or its ends would not match those of the NURBS.
    move.a[2][3] = 5;
    ASSERT_EQ(quarter.Transform(&move), 1000);
    ASSERT_EQ(quarter.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1000);
    ExpectNear(At(c, Range(c).first), {2, 0, 5}, 1e-12);
    Nu::point s, e;
    ASSERT_EQ(quarter.GetEndPoints(s, e), 1000);
    ExpectNear(e, {0, 1, 5}, 1e-12);

    // The status tells the refusals apart: 2317 for a mode that conics do not offer, 1001 for a
    // parameter interval even in exact mode.
    EXPECT_EQ(quarter.MakeSingleNurbs(out, HwNlibNurbsPolynomial, 1e-6, c), 2317);
    EXPECT_EQ(quarter.MakeSingleNurbs(out, HwNlibNurbsArcLength, 1e-6, c), 2317);
    EXPECT_EQ(quarter.MakeSingleNurbs(out, HwNlibNurbsExact, 0, 1, 1e-6, c), 1001);
    HwNlibConic rotated(1, 0.5, 1, 0, 0, -1, 0, 1, 0, 0, 1); // not in standard position
    EXPECT_EQ(rotated.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1001);
    // (1, 0) and (-1, 0) both satisfy x² - y² = 1, but no continuous piece of the hyperbola joins
    // them. Checking only that the ends lie on the conic would let this through.
    HwNlibConic branches(1, 0, -1, 0, 0, -1, 0, 1, 0, -1, 0); // ends on both branches
    EXPECT_EQ(branches.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-6, c), 1001);
}

TEST(NlibNurbs, OffsetCurvesByDistanceType)
{
    HwNlibStack out;
    HwNlibCircle circle;
    circle.SetCircle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 2, 0, kPi);
    HwNlibOffsetCurve inward;
    // N x P' points into a counter-clockwise circle seen along N.
    ASSERT_EQ(inward.Create(&circle, HwNlibOffsetUniform, nullptr, 0, false, 0.5, 0, 0, 0, 0, 0, 1, 0.5, 2.5), 1000);
    Nu::curve* c = nullptr;
    ASSERT_EQ(inward.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-7, c), 1000);
    // The offset is a polynomial fit even in exact mode, so it keeps to the tolerance of 1e-7 and
    // the distances below are compared within 2e-7.
    EXPECT_EQ(U_iscurr(c), 0);
    // It follows the parameter of the base's exact NURBS, which is not the angle.
    auto [t0, t1] = Range(c);
    ExpectNear(At(c, t0), {1.5 * std::cos(0.5), 1.5 * std::sin(0.5), 1}, 2e-7);
    ExpectNear(At(c, t1), {1.5 * std::cos(2.5), 1.5 * std::sin(2.5), 1}, 2e-7);
    for (int i = 0; i <= 20; ++i) {
        const Nu::point p = At(c, t0 + (t1 - t0) * i / 20);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.5, 2e-7);
        EXPECT_NEAR(p.z, 1, 1e-12);
    }

    HwNlibStraight line(0, 0, 0, 1, 0, 0);
    HwNlibStraight ramp(0, 0, 0, 1, 2, 0);
    struct Case
    {
        const char* what;
        HwNlibOffsetCurveDistanceType type;
        const HwNlibCurve* function;
        double slope; // the offset at s is slope s
    };
    // The linear offset grows from 0 at s = 0 to 1 at s = 1, a slope of 1. The function case reads
    // coordinate 2 of the ramp, its y, which is 2 s; the linear distances are still passed to
    // Create but do not affect the result.
    const Case cases[] = {{"linear", HwNlibOffsetLinear, nullptr, 1}, {"function", HwNlibOffsetFunction, &ramp, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HwNlibOffsetCurve o;
        ASSERT_EQ(o.Create(&line, k.type, k.function, 2, false, 0, 0, 1, 1, 0, 0, 1, 0, 1), 1000);
        ASSERT_EQ(o.MakeSingleNurbs(out, HwNlibNurbsPieces, 1e-9, c), 1000);
        for (double s : {0.0, 0.3, 0.8, 1.0})
            ExpectNear(At(c, s), {s, k.slope * s, 0}, 1e-9);
        // After the reversal the curve starts at what was s = 1, so the first end point is (1,
        // slope) and the second is the origin, both lifted by 4 through the transform.
        o.ToggleReverseFlag();
        const Nu::rmatrix up = [] {
            Nu::rmatrix m;
            IdentityMatrix(m);
            m.a[2][3] = 4;
            return m;
        }();
        ASSERT_EQ(o.Transform(&up), 1000);
        Nu::point s, e;
        ASSERT_EQ(o.GetEndPoints(s, e), 1000);
        ExpectNear(s, {1, k.slope, 4}, 1e-9);
        ExpectNear(e, {0, 0, 4}, 1e-9);
        EXPECT_EQ(o.MakeSingleNurbs(out, HwNlibNurbsPolynomial, 1e-9, c), 1001);
        EXPECT_EQ(o.MakeSingleNurbs(out, HwNlibNurbsExact, 0, 1, 1e-9, c), 1001);
    }
    // No direction where the normal runs along the curve.
    HwNlibOffsetCurve along;
    // N and P' are both along x, so their cross product is zero and gives no side to offset to.
    // Create still accepts the data; the failure shows only when the NURBS is made.
    ASSERT_EQ(along.Create(&line, HwNlibOffsetUniform, nullptr, 0, false, 1, 0, 0, 0, 1, 0, 0, 0, 1), 1000);
    EXPECT_EQ(along.MakeSingleNurbs(out, HwNlibNurbsExact, 1e-9, c), 1001);
}

TEST(NlibNurbs, RuledSurfaceParameterisation)
{
    HwNlibStack arena;
    HwNlibStraight line(0, 0, 0, 2, 0, 0);
    HwNlibCircle arc;
    arc.SetCircle({1, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1, 0, kPi);
    HwNlibConic ellipse(0.25, 0, 1, 0, 0, -1, 1, 2, 0, 0, 1);
    // With weights 1, w and 1 this is an exact quarter circle from (1, 0) to (0, 1). The middle
    // control point is (1, 1), stored multiplied by its weight as (w, w, 0, w).
    const double w = std::sqrt(0.5);
    HwNlibCURVE rational(Bezier2(arena, {{1, 0, 0, 1}, {w, w, 0, w}, {0, 1, 0, 1}}), arena);
    struct Case
    {
        const char* what;
        const HwNlibCurve* second;
        unsigned form;
        bool correct;
    };
    // The first curve is the same line in each case, so the second one decides the answer. The
    // circle passes with either form, while the rational NURBS and the conic give false with form
    // 1, the form under which the circle gives true.
    const Case cases[] = {
        {"line and circle by parameter", &arc, 1, true},
        {"line and circle by arc length", &arc, 0, true},
        {"a rational wrapped NURBS", &rational, 1, false},
        {"a conic", &ellipse, 1, false},
    };
    for (const Case& k : cases) {
        HwNlibRuledSurface r;
        ASSERT_EQ(r.Create(&line, k.second, k.form, 0), 1000);
        EXPECT_EQ(r.NurbsParameterizationCorrect(), k.correct) << k.what;
    }
}
