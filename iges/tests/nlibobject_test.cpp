// The geometry objects: holding, copying, reversing, transforming and evaluating each kind.
#include <gtest/gtest.h>

#include "Iges/HwNlibObject.h"
#include "nlibtest.h"

#include <cmath>
#include <memory>

namespace {
using nlibtest::Move;
using nlibtest::Scale;
using nlibtest::Turn;
constexpr double kPi = 3.141592653589793;
// The cylinder test compares its u end with this constant by EXPECT_EQ, so it has to stay the
// exact double that is twice kPi; a shortened value would fail there.
constexpr double kTwoPi = 6.283185307179586;

// Owns the stack that NURBS data are allocated on. Declare it before the wrappers that use it:
// locals are destroyed in reverse order, so the stack then outlives them.
struct Arena
{
    HwNlibStack stack;
};

// The tolerance is absolute and applies to each coordinate by itself. EXPECT rather than ASSERT
// lets all three differences show up in one failure, and a NaN coordinate fails too.
void ExpectPoint(const Nu::point& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// The degree-2 B-spline with poles (0,0,0), (1,2,0), (2,0,0) on knots 0 0 0 1 1 1 on the arena.
Nu::curve* Parabola(Nu::stacks* s)
{
    // NLib takes highest indices rather than counts: 2 for three poles, degree 2, and 5 for six
    // knots (2 + 2 + 1).
    Nu::curve* c = S_getcur(2, 2, 5, s);
    // All weights are 1, so the curve is the plain polynomial (2t, 4t(1 - t), 0). That gives (1,
    // 1, 0) at 0.5 and (1.5, 0.75, 0) at 0.75, the values the curve test expects.
    const Nu::cpoint P[] = {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}};
    const double U[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 3; ++i)
        c->pol->Pw[i] = P[i];
    for (int i = 0; i < 6; ++i)
        c->knt->U[i] = U[i];
    return c;
}

// Takes ownership of the raw pointer handed out by MakeCopy or MakeReversedCopy. The cast is
// unchecked, so T must be the real class of the object: the class the copy was made from.
template <class T>
std::unique_ptr<T> Own(HwNlibCurve* c)
{
    return std::unique_ptr<T>(static_cast<T*>(c));
}
} // namespace

TEST(NlibCircle, AnglesFromIgesDataAreNormalised)
{
    // (x2, y2) is the start point and (x3, y3) the end point around the centre (0, 0). The
    // expected start lies in [0, 2 pi), and the end lies above the start by at most one turn.
    struct Case
    {
        const char* what;
        double x2, y2, x3, y3;
        double start, end;
    };
    const Case cases[] = {
        {"quarter", 2, 0, 0, 2, 0, kPi / 2},
        {"start and end points equal: full turn", 0, 2, 0, 2, kPi / 2, kPi / 2 + kTwoPi},
        {"start below zero moves up a turn", 0, -2, 2, 0, 3 * kPi / 2, kTwoPi},
        {"end before start moves up a turn", 0, 2, 2, 0, kPi / 2, kTwoPi},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HwNlibCircle c;
        // The first argument is the common z, which comes back as the z of the centre. For the
        // third row the start point (0, -2) has the angle -pi/2, stored as 3 pi/2; the end angle 0
        // is then below it and becomes 2 pi.
        ASSERT_EQ(c.SetCircle(3, 0, 0, k.x2, k.y2, k.x3, k.y3), 1000);
        EXPECT_DOUBLE_EQ(c.GetRadius(), 2);
        ExpectPoint(c.GetCenter(), 0, 0, 3);
        EXPECT_NEAR(c.GetStartAngle(), k.start, 1e-15);
        EXPECT_NEAR(c.GetEndAngle(), k.end, 1e-15);
    }
    HwNlibCircle c;
    // Neither axis has unit length. The start -0.5 moves up to 5.783; the end 0.25 is now below it
    // and moves up a turn as well, to 6.533.
    ASSERT_EQ(c.SetCircle({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, 1, -0.5, 0.25), 1000);
    EXPECT_DOUBLE_EQ(c.GetStartAngle(), 5.783185307179586);
    EXPECT_GT(c.GetEndAngle(), c.GetStartAngle());
    EXPECT_NEAR(c.GetEndAngle(), 0.25 + kTwoPi, 1e-15);
    ExpectPoint(c.GetXAxis(), 1, 0, 0); // axes kept unit length
    ExpectPoint(c.GetYAxis(), 0, 1, 0);
    // Axes that are not perpendicular are refused; the fields stay as given.
    EXPECT_EQ(c.SetCircle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1, 0, 1), 1001);
    // Angles read from a damaged file: far off they are reduced by whole turns (not stepped
    // through one by one), and values that are no numbers are refused.
    ASSERT_EQ(c.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, -1e300, 1e300), 1000);
    EXPECT_GE(c.GetStartAngle(), 0);
    EXPECT_LT(c.GetStartAngle(), kTwoPi);
    // With the signs swapped, both huge angles still have to come out in order, with the end more
    // than zero and at most one turn above the start.
    ASSERT_EQ(c.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1e300, -1e300), 1000);
    EXPECT_GT(c.GetEndAngle(), c.GetStartAngle());
    EXPECT_LE(c.GetEndAngle() - c.GetStartAngle(), kTwoPi);
    // Comparisons with NaN are false, so a check that only looks for values out of bounds would
    // let it through. It is tried as an angle, inside an axis and as a coordinate of the start
    // point.
    const double nan = std::nan("");
    EXPECT_EQ(c.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, nan, 1), 1001);
    EXPECT_EQ(c.SetCircle({0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, 1, 0, 1), 1001);
    EXPECT_EQ(c.SetCircle(0, 0, 0, nan, 0, 1, 1), 1001);
}

TEST(NlibCircle, EvaluatesReversesCopiesAndScales)
{
    HwNlibCircle c;
    ASSERT_EQ(c.SetCircle({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 1.5), 1000);
    Nu::point p;
    // pi/2 lies just past the end angle 1.5, yet the call succeeds: a circle evaluates outside its
    // own range, while the wrapped NURBS further down answers 1001 there.
    ASSERT_EQ(c.Evaluate(kPi / 2, p), 1000);
    ExpectPoint(p, 1, 3, 0);
    Nu::point s, e;
    ASSERT_EQ(c.GetEndPoints(s, e), 1000);
    ExpectPoint(s, 3, 1, 0);
    ExpectPoint(e, 1 + 2 * std::cos(1.5), 1 + 2 * std::sin(1.5), 0);

    HwNlibCurve* r = nullptr;
    // The copy negates the Y axis and replaces each angle a by 2 pi - a, swapping the ends. The
    // range 0 to 1.5 becomes 4.783 to 6.283, still increasing and still covering the same points.
    ASSERT_EQ(c.MakeReversedCopy(r), 1000);
    auto reversed = Own<HwNlibCircle>(r);
    EXPECT_DOUBLE_EQ(reversed->GetStartAngle(), 4.783185307179586);
    EXPECT_DOUBLE_EQ(reversed->GetEndAngle(), 6.283185307179586);
    ExpectPoint(reversed->GetYAxis(), 0, -1, 0);
    double r0, r1, c0, c1;
    reversed->GetParameterRange(r0, r1);
    c.GetParameterRange(c0, c1);
    // The same fraction is measured from the start of the original and from the end of the copy,
    // so both calls must hit one point. This checks the inside of the arc, not just its ends.
    for (double f : {0.0, 0.3, 0.5, 1.0}) {
        Nu::point a, b;
        c.Evaluate(c0 + f * (c1 - c0), a);
        reversed->Evaluate(r1 - f * (r1 - r0), b);
        ExpectPoint(b, a.x, a.y, a.z);
    }

    HwNlibCurve* copy = nullptr;
    ASSERT_EQ(c.MakeCopy(copy), 1000);
    auto kept = Own<HwNlibCircle>(copy);
    const Nu::rmatrix two = Scale(2);
    // The scale goes into the radius (2 to 4) and the centre, not into the axes. If the axes grew
    // as well, Evaluate would apply the factor twice.
    ASSERT_EQ(c.Transform(&two), 1000);
    EXPECT_DOUBLE_EQ(c.GetRadius(), 4);
    ExpectPoint(c.GetCenter(), 2, 2, 0);
    ExpectPoint(c.GetXAxis(), 1, 0, 0);
    ExpectPoint(c.GetYAxis(), 0, 1, 0);
    EXPECT_DOUBLE_EQ(kept->GetRadius(), 2); // the copy is independent
    const Nu::rmatrix turn = Turn();
    ASSERT_EQ(c.Transform(&turn), 1000);
    ExpectPoint(c.GetXAxis(), 0, 1, 0);
    ExpectPoint(c.GetYAxis(), -1, 0, 0);
    // After the scale the centre is (2, 2, 0) and the radius 4. The quarter turn takes the centre
    // to (-2, 2, 0) and the X axis to (0, 1, 0), so angle 0 lies at (-2, 2 + 4, 0).
    ASSERT_EQ(c.Evaluate(0, p), 1000);
    ExpectPoint(p, -2, 6, 0);
}

TEST(NlibCurves, StraightAndWrappedNurbs)
{
    HwNlibStraight line(1, 0, 0, 3, 2, 4);
    double t0, t1;
    line.GetParameterRange(t0, t1);
    EXPECT_EQ(t0, 0);
    EXPECT_EQ(t1, 1);
    Nu::point p;
    line.Evaluate(0.25, p);
    ExpectPoint(p, 1.5, 0.5, 1);
    HwNlibCurve* r = nullptr;
    ASSERT_EQ(line.MakeReversedCopy(r), 1000);
    auto back = Own<HwNlibStraight>(r);
    ExpectPoint(back->GetStart(), 3, 2, 4);
    const Nu::rmatrix move = Move(0, 0, -4);
    // The line moves after its reversed copy was made. The copy's end must stay at (1, 0, 0),
    // which shows that the two share no points.
    ASSERT_EQ(line.Transform(&move), 1000);
    ExpectPoint(line.GetEnd(), 3, 2, 0);
    ExpectPoint(back->GetEnd(), 1, 0, 0);

    Arena arena;
    HwNlibCURVE wrapped(Parabola(arena.stack), arena.stack);
    EXPECT_TRUE(wrapped.CanEvaluate());
    ASSERT_EQ(wrapped.Evaluate(0.5, p), 1000);
    ExpectPoint(p, 1, 1, 0);
    ASSERT_EQ(wrapped.Evaluate(1, p), 1000); // the end of the range
    ExpectPoint(p, 2, 0, 0);
    ASSERT_EQ(wrapped.MakeReversedCopy(r), 1000);
    auto reversed = Own<HwNlibCURVE>(r);
    // The copy works on the same stack as its source rather than on one of its own, so that stack
    // must outlive both.
    EXPECT_EQ(reversed->GetStack(), arena.stack.Get());
    // Reversing keeps the range 0 to 1, so 0.25 on the copy is 0.75 on the parabola: (1.5, 0.75,
    // 0).
    ASSERT_EQ(reversed->Evaluate(0.25, p), 1000);
    ExpectPoint(p, 1.5, 0.75, 0);
    HwNlibCurve* c = nullptr;
    ASSERT_EQ(wrapped.MakeCopy(c), 1000);
    auto copy = Own<HwNlibCURVE>(c);
    // Different pointers alone don't prove a deep copy, since poles could still be shared. Moving
    // the original by -4 in z and evaluating both settles that.
    EXPECT_NE(copy->GetNurbs(), wrapped.GetNurbs());
    ASSERT_EQ(wrapped.Transform(&move), 1000);
    wrapped.Evaluate(0.5, p);
    ExpectPoint(p, 1, 1, -4);
    copy->Evaluate(0.5, p);
    ExpectPoint(p, 1, 1, 0);
    EXPECT_EQ(wrapped.Evaluate(1.5, p), 1001); // outside the range
}

TEST(NlibConic, ClassificationAndParameterRanges)
{
    // A to F are the coefficients of A x² + B x y + C y² + D x + E y + F = 0, followed by the
    // start and end points. The expected start and end count only for rows with status 1000 that
    // are not hyperbolas.
    struct Case
    {
        const char* what;
        double A, B, C, D, E, F, X1, Y1, X2, Y2;
        HwNlibConic::Kind kind;
        long status;
        double start, end;
    };
    // A falling parabola keeps an increasing range by negating the parameter: x from 2 down to -1
    // becomes -2 to 1. An ellipse whose end angle is below its start gains a turn, so pi/2 to 0
    // becomes pi/2 to 2 pi.
    const Case cases[] = {
        // x²/4 + y² = 1 from (2, 0) to (0, 1), and from (0, 1) round to (2, 0).
        {"ellipse", 0.25, 0, 1, 0, 0, -1, 2, 0, 0, 1, HwNlibConic::Ellipse, 1000, 0, kPi / 2},
        {"ellipse past a turn", 0.25, 0, 1, 0, 0, -1, 0, 1, 2, 0, HwNlibConic::Ellipse, 1000, kPi / 2, kTwoPi},
        // x² - y² = 1 (A F < 0 and F C > 0 fails, A F > 0 does not: -1 x² + y² + 1 = 0).
        {"hyperbola in y", 1, 0, -1, 0, 0, -1, 1, 0, 1, 0, HwNlibConic::Hyperbola, 1000, 0, 0},
        {"hyperbola in x", -1, 0, 1, 0, 0, -1, 0, 1, 0, 2, HwNlibConic::Hyperbola, 1000, 0, 0},
        // y = x² as x² - y = 0: parameter x, ends swapped when decreasing.
        {"parabola rising", 1, 0, 0, 0, -1, 0, -1, 1, 2, 4, HwNlibConic::Parabola, 1000, -1, 2},
        {"parabola falling", 1, 0, 0, 0, -1, 0, 2, 4, -1, 1, HwNlibConic::Parabola, 1000, -2, 1},
        {"parabola in y", 0, 0, 1, -1, 0, 0, 1, -1, 4, 2, HwNlibConic::Parabola, 1000, -1, 2},
        {"two lines", 1, 0, -1, 0, 0, 0, 0, 0, 1, 1, HwNlibConic::Degenerate, 2314, 0, 0},
        {"imaginary ellipse", 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, HwNlibConic::Degenerate, 2314, 0, 0},
        // (x - 3)² + y² = 1 is an ellipse, but not in the position the range is read from.
        {"ellipse off the origin", 1, 0, 1, -6, 0, 8, 4, 0, 3, 1, HwNlibConic::Ellipse, 2314, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The zero between F and the start point is the z of the plane the conic lies in.
        HwNlibConic c(k.A, k.B, k.C, k.D, k.E, k.F, 0, k.X1, k.Y1, k.X2, k.Y2);
        EXPECT_EQ(c.GetKind(), k.kind);
        double s = 0, e = 0;
        ASSERT_EQ(c.GetParameterRange(s, e), k.status);
        // Refused rows have no range to compare, and the zeros in the hyperbola rows are fillers.
        // Hyperbola values are checked on their own after the loop.
        if (k.status != 1000 || k.kind == HwNlibConic::Hyperbola)
            continue;
        EXPECT_NEAR(s, k.start, 1e-14);
        EXPECT_NEAR(e, k.end, 1e-14);
    }
    // Hyperbola ranges are arctangents of the coordinate across the axis, in increasing order.
    HwNlibConic h(1, 0, -1, 0, 0, -1, 0, 0, 2, 0, -1);
    double s = 0, e = 0;
    // Both semi-axes are 1, so the parameter is the arctangent of y. The y values run down from 2
    // to -1, and the range comes back in increasing order: about -0.785 to 1.107.
    ASSERT_EQ(h.GetParameterRange(s, e), 1000);
    EXPECT_NEAR(s, std::atan(-1.0), 1e-15);
    EXPECT_NEAR(e, std::atan(2.0), 1e-15);
}

// A conic does not apply a transform to its coefficients; it collects it in a pending matrix.
// Whoever reads the coefficients must also apply that matrix, and copies have to carry it along.
TEST(NlibConic, TransformWaitsAndTravelsWithCopies)
{
    HwNlibConic c(0.25, 0, 1, 0, 0, -1, 0, 2, 0, 0, 1);
    EXPECT_FALSE(c.HasPendingTransform());
    const Nu::rmatrix two = Scale(2), move = Move(1, 0, 0);
    ASSERT_EQ(c.Transform(&move), 1000);
    ASSERT_EQ(c.Transform(&two), 1000); // pending = scale x move: the move first, then the scale
    ASSERT_TRUE(c.HasPendingTransform());
    Nu::point p{1, 1, 1}, q;
    // The point (1, 1, 1) tells the two orders apart: moved and then scaled it is (4, 2, 2),
    // scaled and then moved it would be (3, 2, 2).
    A_trapoi(&p, &c.GetPendingTransform(), &q);
    ExpectPoint(q, 4, 2, 2);
    EXPECT_EQ(c.GetValue(0), 0.25); // the data stay as read

    HwNlibCurve* r = nullptr;
    ASSERT_EQ(c.MakeReversedCopy(r), 1000);
    auto reversed = Own<HwNlibConic>(r);
    // Reversal is recorded as a flag on the copy alone; the source keeps its direction.
    EXPECT_TRUE(reversed->IsReversed());
    EXPECT_FALSE(c.IsReversed());
    ASSERT_TRUE(reversed->HasPendingTransform());
    A_trapoi(&p, &reversed->GetPendingTransform(), &q);
    ExpectPoint(q, 4, 2, 2);
}

namespace {
// A composite of straights through the given points; `flipped` lists members stored backwards.
std::unique_ptr<HwNlibCompositeCurve> Chain(std::initializer_list<Nu::point> points,
                                            std::initializer_list<unsigned> flipped = {})
{
    auto c = std::make_unique<HwNlibCompositeCurve>();
    const Nu::point* p = points.begin();
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list. With n points it gives n - 1 members.
    for (unsigned i = 0; i + 1 < points.size(); ++i) {
        bool back = false;
        for (unsigned f : flipped)
            back = back || f == i;
        // The composite takes over the new straight, so nothing here deletes it. A flipped member
        // has the same two points in the other order, as a file with a wrongly oriented member
        // would give.
        c->AddCurve(back ? new HwNlibStraight(p[i + 1], p[i]) : new HwNlibStraight(p[i], p[i + 1]));
    }
    return c;
}

// Compares each start with the end before it, and nothing else. A chain that runs backwards as a
// whole passes, and so does an empty one. The ASSERT leaves only this helper, so the calling test
// goes on after a failure.
void ExpectChained(const HwNlibCompositeCurve& c, double tol = 1e-12)
{
    Nu::point last{0, 0, 0};
    for (auto it = c.Begin(); it != c.End(); ++it) {
        Nu::point s, e;
        ASSERT_EQ((*it)->GetEndPoints(s, e), 1000);
        // The first member has no predecessor to meet; its end only seeds the comparison for the
        // second.
        if (it != c.Begin())
            ExpectPoint(s, last.x, last.y, last.z, tol);
        last = e;
    }
}
} // namespace

TEST(NlibComposite, FixupOrientationsChainsMembers)
{
    // An initializer_list does not own its elements. The arrays behind this path and behind the
    // lists in cases live as long as those variables do, which covers the calls to Chain; a list
    // kept longer would dangle.
    const std::initializer_list<Nu::point> path = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}};
    struct Case
    {
        const char* what;
        std::initializer_list<unsigned> flipped;
        bool suspect;
    };
    // The suspect flag must be set exactly when a member had to be turned. Rows for the first and
    // the last member matter because each of these has a neighbour on one side only.
    const Case cases[] = {
        {"in order", {}, false},
        {"second backwards", {1}, true},
        {"first backwards", {0}, true},
        {"last backwards", {3}, true},
        {"every other backwards", {0, 2}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = Chain(path, k.flipped);
        ASSERT_EQ(c->FixupOrientations(), 1000);
        EXPECT_EQ(c->IsOrientationSuspect(), k.suspect);
        ExpectChained(*c);
    }
    // Two members that meet end to end stay; the second stored backwards is turned round.
    auto two = Chain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_EQ(two->FixupOrientations(), 1000);
    EXPECT_FALSE(two->IsOrientationSuspect());
    two = Chain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {1});
    // Stored as (1, 1, 0) to (1, 0, 0), the second member ends where the first one ends, so it is
    // the one that has to be turned.
    ASSERT_EQ(two->FixupOrientations(), 1000);
    EXPECT_TRUE(two->IsOrientationSuspect());
    ExpectChained(*two);
    // A member whose ends cannot be had (a degenerate conic has no NURBS) stops the fix-up.
    HwNlibCompositeCurve withConic;
    withConic.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0));
    withConic.AddCurve(new HwNlibConic(1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 2));
    EXPECT_EQ(withConic.FixupOrientations(), 1001);
    // An ellipse has them: a quarter from (2, 0) to (0, 1) is turned to follow the line into (2, 0).
    HwNlibCompositeCurve withEllipse;
    withEllipse.AddCurve(new HwNlibStraight(3, 0, 0, 2, 0, 0));
    withEllipse.AddCurve(new HwNlibConic(0.25, 0, 1, 0, 0, -1, 0, 0, 1, 2, 0)); // (0, 1) round to (2, 0)
    // As stored, the line and the conic both end at (2, 0), so the conic must be turned. The
    // conic's end points come from a computed curve, yet they must still meet the line within
    // 1e-12.
    ASSERT_EQ(withEllipse.FixupOrientations(), 1000);
    EXPECT_TRUE(withEllipse.IsOrientationSuspect());
    ExpectChained(withEllipse, 1e-12);
}

TEST(NlibComposite, GapsRangesCopiesAndTransforms)
{
    // Square with gaps between every member, the closing one included.
    auto open = std::make_unique<HwNlibCompositeCurve>();
    open->AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0));
    open->AddCurve(new HwNlibStraight(1, 0.5, 0, 1, 1, 0));
    open->AddCurve(new HwNlibStraight(1, 1, 0, 0, 1, 0)); // meets the previous one
    open->AddCurve(new HwNlibStraight(0, 0.9, 0, 0, 0.1, 0));
    HwNlibCurve* copy = nullptr;
    // Copied before any gap is filled, so that the open and the closed variant start from the same
    // four members.
    ASSERT_EQ(open->MakeCopy(copy), 1000);
    auto closed = Own<HwNlibCompositeCurve>(copy);

    // Gaps wider than 0.05 get a straight bridge. Members 1 and 2 are 0.5 apart and members 3 and
    // 4 are 0.1 apart, while 2 and 3 meet: 4 + 2 = 6. Closing adds one more, from (0, 0.1) to (0,
    // 0).
    ASSERT_EQ(open->FillInGaps(0.05, false), 1000);
    EXPECT_EQ(open->GetCount(), 6u); // no bridge from the last member back to the first
    ASSERT_EQ(closed->FillInGaps(0.05, true), 1000);
    EXPECT_EQ(closed->GetCount(), 7u);
    ExpectChained(*closed);
    auto first = static_cast<const HwNlibStraight*>(*closed->Begin());
    ExpectPoint(first->GetStart(), 0, 0.1, 0); // the closing bridge goes in front
    // A second run finds nothing left to bridge and must leave the count alone.
    ASSERT_EQ(closed->FillInGaps(0.05, true), 1000);
    EXPECT_EQ(closed->GetCount(), 7u);

    // The start values are impossible results, so a call that succeeds without writing its outputs
    // can't pass. Afterwards the range is the sum of the members' lengths: six straights of 1
    // each.
    double s = -1, e = -1;
    ASSERT_EQ(open->GetParameterRange(s, e), 1000);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 6);
    HwNlibCompositeCurve arcs;
    HwNlibCircle* arc = new HwNlibCircle;
    // The arc runs from 1 to 2.5 radians and so adds 1.5 to the composite's range.
    arc->SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 2.5);
    arcs.AddCurve(arc);
    ASSERT_EQ(arcs.GetParameterRange(s, e), 1000);
    EXPECT_EQ(s, 0); // always from 0, whatever the members' own ranges
    EXPECT_DOUBLE_EQ(e, 1.5);
    EXPECT_FALSE(arcs.NurbsParameterizationCorrect());
    EXPECT_TRUE(arcs.CanCorrectForNurbsParameterization());
    EXPECT_TRUE(open->NurbsParameterizationCorrect());

    HwNlibCurve* r = nullptr;
    ASSERT_EQ(open->MakeReversedCopy(r), 1000);
    auto reversed = Own<HwNlibCompositeCurve>(r);
    EXPECT_FALSE(reversed->IsOrientationSuspect());
    Nu::point a, b;
    // The reversed chain starts where the last member ended, (0, 0.1, 0), and ends at the old
    // start. Turning every member on purpose does not set the suspect flag.
    ASSERT_EQ(reversed->GetEndPoints(a, b), 1000);
    ExpectPoint(a, 0, 0.1, 0);
    ExpectPoint(b, 0, 0, 0);
    ExpectChained(*reversed);

    const Nu::rmatrix move = Move(0, 0, 1);
    ASSERT_EQ(open->Transform(&move), 1000);
    ASSERT_EQ(open->GetEndPoints(a, b), 1000);
    ExpectPoint(a, 0, 0, 1);
    ASSERT_EQ(reversed->GetEndPoints(a, b), 1000);
    ExpectPoint(b, 0, 0, 0); // copies do not share members
}

TEST(NlibOffsetCurve, DistanceTypeRulesAndCopies)
{
    HwNlibStraight base(0, 0, 0, 1, 0, 0);
    HwNlibStraight function(0, 1, 0, 1, 2, 0);
    HwNlibOffsetCurve o;
    // A function offset needs a function curve and a uniform offset must not have one; both
    // mismatches give 1001. The last two arguments are the parameter range.
    EXPECT_EQ(o.Create(&base, HwNlibOffsetFunction, nullptr, 2, false, 0, 0, 0, 0, 0, 0, 1, 0, 1), 1001);
    EXPECT_EQ(o.Create(&base, HwNlibOffsetUniform, &function, 2, false, 1, 0, 1, 0, 0, 0, 1, 0, 1), 1001);
    ASSERT_EQ(o.Create(&base, HwNlibOffsetUniform, nullptr, 0, false, 1, 0, 1, 0, 0, 0, 1, 0.25, 0.75), 1000);
    EXPECT_NE(o.GetBaseCurve(), &base);
    // Create is called again on the same object and replaces its earlier contents. Both curves are
    // copied in, so the locals base and function stay with the test.
    ASSERT_EQ(o.Create(&base, HwNlibOffsetFunction, &function, 2, true, 0, 0, 0, 0, 0, 0, 1, 0.25, 0.75), 1000);
    ASSERT_NE(o.GetFunctionCurve(), nullptr);
    EXPECT_NE(o.GetFunctionCurve(), &function);
    double s, e;
    o.GetParameterRange(s, e);
    EXPECT_EQ(s, 0.25);
    EXPECT_EQ(e, 0.75);

    const Nu::rmatrix move = Move(5, 0, 0);
    ASSERT_EQ(o.Transform(&move), 1000);
    Nu::point start, end;
    static_cast<const HwNlibStraight*>(o.GetBaseCurve())->GetEndPoints(start, end);
    ExpectPoint(start, 0, 0, 0); // the base waits for the conversion
    HwNlibCurve* r = nullptr;
    ASSERT_EQ(o.MakeReversedCopy(r), 1000);
    auto reversed = Own<HwNlibOffsetCurve>(r);
    EXPECT_TRUE(reversed->IsReversed());
    EXPECT_EQ(reversed->GetDistanceType(), HwNlibOffsetFunction);
    // The reversed copy must take the waiting matrix with it, or it would end up in the old place.
    // The shift in x sits in row 0 of the last column.
    ASSERT_TRUE(reversed->HasPendingTransform());
    EXPECT_EQ(reversed->GetPendingTransform().a[0][3], 5);
}

TEST(NlibSurfaces, PlaneFromCoefficients)
{
    // The plane is A x + B y + C z = D, with D on the right-hand side. The origin is where the
    // plane cuts a coordinate axis: 2y = 6 gives (0, 3, 0), and the slanted plane uses the x axis
    // although all three would do.
    struct Case
    {
        const char* what;
        double A, B, C, D;
        Nu::point origin;
    };
    const Case cases[] = {
        {"x = 2", 1, 0, 0, 2, {2, 0, 0}},
        {"y = 3", 0, 2, 0, 6, {0, 3, 0}},
        {"z = -1", 0, 0, 4, -4, {0, 0, -1}},
        {"through the origin", 0, 0, 2, 0, {0, 0, 0}},
        {"slanted", 1, 1, 1, 3, {3, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HwNlibPlane p;
        ASSERT_EQ(p.SetPlane(k.A, k.B, k.C, k.D), 1000);
        ExpectPoint(p.GetOrigin(), k.origin.x, k.origin.y, k.origin.z);
        EXPECT_TRUE(p.IsInfinite());
        // U and V lie in the plane and across each other.
        const Nu::point u = p.GetU(), v = p.GetV();
        EXPECT_NEAR(k.A * u.x + k.B * u.y + k.C * u.z, 0, 1e-12);
        EXPECT_NEAR(k.A * v.x + k.B * v.y + k.C * v.z, 0, 1e-12);
        EXPECT_NEAR(u.x * v.x + u.y * v.y + u.z * v.z, 0, 1e-12);
        // Zero vectors would satisfy the three perpendicularity checks above, so the length of U
        // is checked too.
        EXPECT_GT(std::hypot(u.x, u.y, u.z), 0);
    }
    // D = 0 keeps (A, B, C) as the normal: U = n x (1, 0, 0) for C = 2 is (0, 2, 0).
    HwNlibPlane p;
    ASSERT_EQ(p.SetPlane(0, 0, 2, 0), 1000);
    ExpectPoint(p.GetU(), 0, 2, 0);
    // With D not zero the normal is divided by D first: (0, 0, 2) / 4 = (0, 0, 0.5), and its cross
    // product with (1, 0, 0) is (0, 0.5, 0). U is therefore not a unit vector here.
    ASSERT_EQ(p.SetPlane(0, 0, 2, 4), 1000);
    ExpectPoint(p.GetU(), 0, 0.5, 0);
    // A normal without length defines no plane. A component of 1e-11 counts as zero too, so the
    // check works with a tolerance.
    EXPECT_EQ(p.SetPlane(0, 0, 0, 1), 1001);
    EXPECT_EQ(p.SetPlane(1e-11, 0, 0, 1), 1001);
}

TEST(NlibSurfaces, PlaneAndCylinderEvaluateAndScale)
{
    HwNlibPlane plane;
    ASSERT_EQ(plane.SetPlane({1, 0, 0}, {0, 2, 0}, {0, 0, 5}, 3, 4), 1000);
    EXPECT_FALSE(plane.IsInfinite());
    Nu::point p;
    // The given axes have lengths 2 and 5, but parameters are distances along unit axes: (1, 0, 0)
    // + 1 in y + 2 in z = (1, 1, 2).
    plane.Evaluate(1, 2, p);
    ExpectPoint(p, 1, 1, 2);
    EXPECT_EQ(plane.SetPlane({0, 0, 0}, {1, 0, 0}, {1, 1e-3, 0}, 1, 1), 1001);
    EXPECT_EQ(plane.SetPlane({0, 0, 0}, {1, 0, 0}, {0, std::nan(""), 0}, 1, 1), 1001);
    // Set again because the two refused calls before it may have left their own values in the
    // fields.
    ASSERT_EQ(plane.SetPlane({1, 0, 0}, {0, 2, 0}, {0, 0, 5}, 3, 4), 1000);
    HwNlibSurface* copy = nullptr;
    ASSERT_EQ(plane.MakeCopy(copy), 1000);
    std::unique_ptr<HwNlibSurface> kept(copy);
    const Nu::rmatrix two = Scale(2);
    // Scaling doubles the extents 3 and 4 as well as the origin. The far corner is then (2, 6, 8),
    // twice the old one, while the copy keeps its extent of 3.
    ASSERT_EQ(plane.Transform(&two), 1000);
    double u0, u1, v0, v1;
    plane.GetParameterRange(u0, u1, v0, v1);
    EXPECT_DOUBLE_EQ(u1, 6);
    EXPECT_DOUBLE_EQ(v1, 8);
    plane.Evaluate(u1, v1, p);
    ExpectPoint(p, 2, 6, 8);
    kept->GetParameterRange(u0, u1, v0, v1);
    EXPECT_DOUBLE_EQ(u1, 3);

    HwNlibCylinder cyl;
    const Nu::point o{0, 0, 1}, x{2, 0, 0}, y{0, 1, 0}, axis{0, 0, 3};
    // Without a height the cylinder is infinite; the call with a sixth argument bounds it.
    ASSERT_EQ(cyl.SetCylinder(o, x, y, axis, 2), 1000);
    EXPECT_TRUE(cyl.IsInfinite());
    ASSERT_EQ(cyl.SetCylinder(o, x, y, axis, 2, 5), 1000);
    EXPECT_FALSE(cyl.IsInfinite());
    cyl.GetParameterRange(u0, u1, v0, v1);
    EXPECT_EQ(u1, kTwoPi);
    EXPECT_EQ(v1, 5);
    // Origin (0, 0, 1) plus radius 2 along Y plus 1 along the axis gives (0, 2, 2). The lengths 2
    // and 3 of the given X and axis vectors have no effect.
    cyl.Evaluate(kPi / 2, 1, p);
    ExpectPoint(p, 0, 2, 2);
    ASSERT_EQ(cyl.Transform(&two), 1000);
    EXPECT_DOUBLE_EQ(cyl.GetRadius(), 4);
    EXPECT_DOUBLE_EQ(cyl.GetHeight(), 10);
    cyl.Evaluate(0, 10, p);
    ExpectPoint(p, 4, 0, 12);
    // Each of the first three rows breaks one of the three right angles: X with Y, X with the
    // axis, Y with the axis. The last one has a NaN in the axis.
    struct Bad
    {
        Nu::point x, y, axis;
    };
    const double nan = std::nan("");
    for (const Bad& b : {Bad{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}, Bad{{1, 0, 0.1}, {0, 1, 0}, {0, 0, 1}},
                         Bad{{1, 0, 0}, {0, 1, 0.1}, {0, 0, 1}}, Bad{{1, 0, 0}, {0, 1, 0}, {0, 0, nan}}})
        EXPECT_EQ(cyl.SetCylinder(o, b.x, b.y, b.axis, 1, 1), 1001);
}

TEST(NlibSurfaces, SurfacesOverCurves)
{
    HwNlibStraight bottom(0, 0, 0, 2, 0, 0);
    HwNlibStraight top(0, 1, 1, 2, 1, 1);
    HwNlibRuledSurface ruled;
    ASSERT_EQ(ruled.Create(&bottom, &top, 1, 1), 1000);
    EXPECT_TRUE(ruled.CanEvaluate());
    Nu::point p;
    // At u = 0.25 the first rail is at (0.5, 0, 0) and the reversed second rail at (1.5, 1, 1); v
    // = 0.5 takes the middle, (1, 0.5, 0.5). Unreversed, the second rail would give x = 0.5.
    ASSERT_EQ(ruled.Evaluate(0.25, 0.5, p), 1000);
    ExpectPoint(p, 1, 0.5, 0.5); // the second rail is held reversed
    ASSERT_EQ(ruled.Create(&bottom, &top, 1, 0), 1000);
    ASSERT_EQ(ruled.Evaluate(0.25, 1, p), 1000);
    ExpectPoint(p, 0.5, 1, 1);
    HwNlibSurface* c = nullptr;
    ASSERT_EQ(ruled.MakeCopy(c), 1000);
    std::unique_ptr<HwNlibSurface> copy(c);
    const Nu::rmatrix move = Move(0, 0, 3);
    ASSERT_EQ(ruled.Transform(&move), 1000);
    ruled.Evaluate(0, 0, p);
    ExpectPoint(p, 0, 0, 3);
    copy->Evaluate(0, 0, p);
    ExpectPoint(p, 0, 0, 0);
    ExpectPoint(bottom.GetStart(), 0, 0, 0); // the caller keeps what it passed
    ASSERT_EQ(ruled.Create(&bottom, &top, 0, 0), 1000);
    EXPECT_FALSE(ruled.CanEvaluate()); // arc-length rulings need the conversion

    HwNlibStraight axisLine(0, 0, 0, 0, 0, 1);
    HwNlibCircle arc;
    arc.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 1);
    HwNlibSurfaceOfRevolution rev;
    ASSERT_EQ(rev.Create(&axisLine, &arc, 0.5, 2), 1000);
    double u0, u1, v0, v1;
    // u is the parameter of the generating arc and v the angle of rotation, taken as given to
    // Create.
    rev.GetParameterRange(u0, u1, v0, v1);
    EXPECT_EQ(u0, 0);
    EXPECT_EQ(u1, 1);
    EXPECT_EQ(v0, 0.5);
    EXPECT_EQ(v1, 2);
    EXPECT_TRUE(rev.CanCorrectForNurbsParameterization());

    HwNlibTabulatedCylinder tab;
    ASSERT_EQ(tab.Create(&arc, {0, 2, 0}), 1000);
    // The sweep takes its answer from the swept curve: an arc's angle is not the parameter of its
    // NURBS, while a straight's parameter is.
    EXPECT_FALSE(tab.NurbsParameterizationCorrect());
    EXPECT_TRUE(tab.CanCorrectForNurbsParameterization());
    ASSERT_EQ(tab.Transform(&move), 1000);
    // The terminate is moved like a point, not like a direction, so the shift of 3 in z shows up
    // in it.
    ExpectPoint(tab.GetTerminate(), 0, 2, 3);
    ASSERT_EQ(tab.Create(&bottom, {0, 2, 0}), 1000);
    EXPECT_TRUE(tab.NurbsParameterizationCorrect());

    HwNlibPlane plane;
    plane.SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 3);
    HwNlibOffsetSurface off;
    ASSERT_EQ(off.Create(&plane, 0, 0, 1, 0.5), 1000);
    // The offset surface has no range of its own and reports that of the plane under it.
    off.GetParameterRange(u0, u1, v0, v1);
    EXPECT_EQ(u1, 2);
    EXPECT_EQ(v1, 3);
    ASSERT_EQ(off.Transform(&move), 1000);
    // c can be reused because the ruled copy it pointed to already belongs to the unique_ptr
    // above.
    ASSERT_EQ(off.MakeCopy(c), 1000);
    std::unique_ptr<HwNlibOffsetSurface> offCopy(static_cast<HwNlibOffsetSurface*>(c));
    ASSERT_TRUE(offCopy->HasPendingTransform());
    EXPECT_EQ(offCopy->GetPendingTransform().a[2][3], 3);
    EXPECT_DOUBLE_EQ(offCopy->GetDistance(), 0.5);
}

TEST(NlibSurfaces, WrappedNurbsSurface)
{
    Arena arena;
    // The bilinear patch over [0, 2] x [0, 1] with z = u v.
    Nu::surface* s = S_getsur(1, 1, 1, 1, 3, 3, arena.stack);
    // The first index runs with u, the second with v. Only the corner at u = 2, v = 1 is raised,
    // to z = 2 = u v, so mixed-up indices would show in the x and y of the evaluated points.
    s->net->Pw[0][0] = {0, 0, 0, 1};
    s->net->Pw[0][1] = {0, 1, 0, 1};
    s->net->Pw[1][0] = {2, 0, 0, 1};
    s->net->Pw[1][1] = {2, 1, 2, 1};
    const double U[] = {0, 0, 2, 2}, V[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        s->knu->U[i] = U[i];
        s->knv->U[i] = V[i];
    }
    HwNlibSURFACE wrapped(s, arena.stack);
    double u0, u1, v0, v1;
    ASSERT_EQ(wrapped.GetParameterRange(u0, u1, v0, v1), 1000);
    EXPECT_EQ(u1, 2);
    EXPECT_EQ(v1, 1);
    Nu::point p;
    ASSERT_EQ(wrapped.Evaluate(1, 0.5, p), 1000);
    ExpectPoint(p, 1, 0.5, 0.5);
    ASSERT_EQ(wrapped.Evaluate(2, 1, p), 1000);
    ExpectPoint(p, 2, 1, 2);
    HwNlibSurface* c = nullptr;
    ASSERT_EQ(wrapped.MakeCopy(c), 1000);
    std::unique_ptr<HwNlibSurface> copy(c);
    const Nu::rmatrix two = Scale(2);
    ASSERT_EQ(wrapped.Transform(&two), 1000);
    wrapped.Evaluate(2, 1, p);
    // The range stays as it was and only the poles are scaled, so the same parameters (2, 1) now
    // give twice the point.
    ExpectPoint(p, 4, 2, 4);
    copy->Evaluate(2, 1, p);
    ExpectPoint(p, 2, 1, 2);
}

TEST(NlibObjects, PointAndMatrixHelpers)
{
    HwNlibPoint point({1, 2, 3});
    EXPECT_EQ(point.GetMajorType(), HwNlibPointType);
    HwNlibObject* c = nullptr;
    ASSERT_EQ(point.MakeCopy(c), 1000);
    std::unique_ptr<HwNlibObject> copy(c);
    const Nu::rmatrix move = Move(1, 1, 1);
    ASSERT_EQ(point.Transform(&move), 1000);
    ExpectPoint(point.GetPoint(), 2, 3, 4);
    ExpectPoint(static_cast<HwNlibPoint*>(copy.get())->GetPoint(), 1, 2, 3);

    Nu::rmatrix pending = Scale(3);
    ASSERT_EQ(TransformTransform(pending, &move), 1000);
    Nu::point p{1, 0, 0}, q;
    // (1, 0, 0) is moved to (2, 1, 1) and then scaled to (6, 3, 3). In the other order it would be
    // (4, 1, 1).
    A_trapoi(&p, &pending, &q);
    ExpectPoint(q, 6, 3, 3); // pending x given: the given matrix acts first
    EXPECT_EQ(TransformTransform(pending, nullptr), 1001);

    Arena arena;
    Nu::rmatrix* raw = nullptr;
    ASSERT_EQ(MakeRawTransform(arena.stack, raw), 1000);
    EXPECT_EQ(raw->a[3][3], 1);
    EXPECT_EQ(raw->a[0][1], 0);
    Nu::curve* rc = nullptr;
    // A raw curve is only the outer structure: it has no poles yet, and the caller must attach
    // them before using it.
    ASSERT_EQ(MakeRawCurve(arena.stack, rc), 1000);
    EXPECT_EQ(rc->pol, nullptr);
    Nu::stacks closed;
    // A stack that was never opened can't supply memory; this has its own status, 1002, apart from
    // the 1001 for bad arguments.
    EXPECT_EQ(MakeRawCurve(&closed, rc), 1002);
    Nu::surface* rs = nullptr;
    EXPECT_EQ(MakeRawSurface(&closed, rs), 1002);
}

namespace {
// The angle of the point at the NURBS parameter tNurbs of the exact arc: equal rational quadratic
// sectors from the start angle, each with its middle weight cos(size / 2).
double AngleAtNurbsParameter(double start, double size, double tNurbs)
{
    const double local = (tNurbs - start) / size;
    const double sector = std::floor(local);
    const double t = local - sector;
    const double w = std::cos(size / 2);
    const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * w, b2 = t * t;
    // The middle pole of a sector is (1, tan(size / 2)) with weight w. The common divisor is left
    // out because atan2 needs only the ratio. For a 90 degree sector at t = 0.5, x and y are both
    // about 0.604, hence 45 degrees.
    const double x = (b0 + b1 + b2 * std::cos(size)), y = (b1 * std::tan(size / 2) + b2 * std::sin(size));
    return start + sector * size + std::atan2(y, x);
}
} // namespace

TEST(NlibCircle, CorrectsAnglesToTheParameterOfItsExactNurbs)
{
    struct Sectors
    {
        double degrees;
        unsigned count;
    };
    // A sector covers at most 90 degrees: 200 / 90 is above 2 and needs three sectors of 66.7
    // degrees. The offset 0.3 can put a rounding error into the sweep, and exactly 90 or 180
    // degrees must still not gain an extra sector.
    for (const Sectors& k : {Sectors{90, 1}, Sectors{180, 2}, Sectors{200, 3}, Sectors{360, 4}, Sectors{45, 1}}) {
        HwNurbsCircleParameterizationCorrector c(0.3, 0.3 + k.degrees / 57.29577951308232);
        EXPECT_EQ(c.GetNumberSectors(), k.count) << k.degrees;
        EXPECT_EQ(c.IsOkay(), 1000);
        EXPECT_NEAR(c.GetSectorSize() * k.count * 57.29577951308232, k.degrees, 1e-12);
    }

    HwNlibCircle quarter;
    ASSERT_EQ(quarter.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, kPi / 2), 1000);
    EXPECT_TRUE(quarter.CanCorrectForNurbsParameterization());
    EXPECT_FALSE(quarter.NurbsParameterizationCorrect());
    struct Case
    {
        double angle, expected;
    };
    // Start, middle and end of a sector are the places where angle and NURBS parameter agree, by
    // symmetry, so these three rows can be stated without solving anything.
    for (const Case& k : {Case{0, 0}, Case{kPi / 4, kPi / 4}, Case{kPi / 2, kPi / 2}}) {
        double t = -1;
        ASSERT_EQ(quarter.CorrectForNurbsParameterization(k.angle, t), 1000);
        EXPECT_NEAR(t, k.expected, 1e-12) << k.angle;
    }
    // Off the middle, the parameter is not the angle, but it gives back the angle on the NURBS.
    double t = 0;
    ASSERT_EQ(quarter.CorrectForNurbsParameterization(kPi / 8, t), 1000);
    // For pi / 8, about 0.393, the parameter is about 0.408. The lower bound on the difference
    // catches a correction that just returns the angle.
    EXPECT_GT(std::fabs(t - kPi / 8), 1e-3);
    EXPECT_NEAR(AngleAtNurbsParameter(0, kPi / 2, t), kPi / 8, 1e-12);

    // A three-quarter arc starting at 1 radian: three sectors, each angle found in its own.
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({5, 5, 5}, {0, 1, 0}, {0, 0, 1}, 3, 1, 1 + 3 * kPi / 2), 1000);
    // The sectors meet at 1 + pi / 2 (about 2.571) and 1 + pi (about 4.142). The list has both
    // ends of the arc, the first of these joints and angles inside all three sectors.
    for (double angle : {1.0, 1.2, 1 + kPi / 2, 3.1, 4.0, 5.5, 1 + 3 * kPi / 2}) {
        ASSERT_EQ(arc.CorrectForNurbsParameterization(angle, t), 1000);
        EXPECT_NEAR(AngleAtNurbsParameter(1, kPi / 2, t), angle, 1e-11) << angle;
    }

    // A little slack at the ends, none beyond.
    ASSERT_EQ(quarter.CorrectForNurbsParameterization(-0.005, t), 1000);
    EXPECT_NEAR(t, 0, 1e-12);
    ASSERT_EQ(quarter.CorrectForNurbsParameterization(kPi / 2 + 0.005, t), 1000);
    EXPECT_NEAR(t, kPi / 2, 1e-12);
    EXPECT_EQ(quarter.CorrectForNurbsParameterization(-0.02, t), 1020);
    EXPECT_EQ(quarter.CorrectForNurbsParameterization(kPi / 2 + 0.02, t), 1020);

    // A new arc forgets the sectors of the old one.
    ASSERT_EQ(quarter.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, kPi), 1000);
    // The half circle has two sectors, and 3 pi / 4 is the middle of the second, where parameter
    // and angle agree. With the quarter's old range it would be far past the end and refused.
    ASSERT_EQ(quarter.CorrectForNurbsParameterization(3 * kPi / 4, t), 1000);
    EXPECT_NEAR(t, 3 * kPi / 4, 1e-12);
    // The identity for a straight and a wrapped NURBS.
    HwNlibStraight line(0, 0, 0, 1, 0, 0);
    ASSERT_EQ(line.CorrectForNurbsParameterization(0.3, t), 1000);
    EXPECT_EQ(t, 0.3);
}
