// Smoothing and crossing removal on the curve lists of trim loops made by hand: squares,
// polygons round a circle, ears at corners, figure eights.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "trim/HwTSLibLoopRepair.h"
#include "trimtest.h"

using namespace trimtest;

namespace {

// A curve list that deletes what it still holds.
struct Loop
{
    HwTSLibCurveList curves;
    ~Loop()
    {
        for (IwBSplineCurve* c : curves)
            delete c;
    }
    void Add(IwBSplineCurve* c) { curves.push_back(c); }
    unsigned size() const { return curves.size(); }
    IwBSplineCurve& operator[](unsigned i) { return *curves[i]; }
};

// The closed polygon through the points as one straight curve per side.
void AddPolygon(Loop& loop, IwContext& ctx, const std::vector<IwPoint3d>& points)
{
    for (unsigned i = 1; i < points.size(); ++i)
        loop.Add(Segment(ctx, points[i - 1], points[i]));
}

double MaxDistanceToCircle(const IwBSplineCurve& c, double r)
{
    double worst = 0;
    const IwExtent1d t = c.GetNaturalInterval();
    for (int i = 0; i <= 200; ++i) {
        IwPoint3d p;
        EXPECT_EQ(c.EvaluatePoint(t.Evaluate(i / 200.0), p), 1000);
        worst = std::fmax(worst, std::fabs(p.Length() - r));
    }
    return worst;
}

// The figure eight x = cos s, y = sin s cos s (lobes scaled by `right` for x > 0), as a closed
// polyline of n sides starting at s = s0; it crosses itself at the origin.
IwBSplineCurve* FigureEight(IwContext& ctx, unsigned n, double right, double s0)
{
    std::vector<IwPoint3d> points;
    for (unsigned i = 0; i <= n; ++i) {
        const double s = s0 + 2 * kPi * (i % n) / n;
        const double f = std::cos(s) > 0 ? right : 1;
        points.push_back(IwPoint3d(f * std::cos(s), f * std::sin(s) * std::cos(s), 0));
    }
    return Spline(ctx, points);
}

} // namespace

TEST(LoopSmoothing, PointsOfASquareAreTooFewToFit)
{
    Trimming t;
    Loop loop;
    AddPolygon(loop, t.kernel, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    HwTSLibPointList points;
    ASSERT_EQ(CollectLoopPoints(loop.curves, 1e-6, points), 1000);
    ASSERT_EQ(points.size(), 5u);  // shared corners once, the first corner again at the end
    EXPECT_NEAR((points[4] - points[0]).Length(), 0, 1e-15);

    const HwTSLibCurveList before = loop.curves;
    ASSERT_EQ(SmoothPiecewiseLinearLoop(t.context, loop.curves, 1e-6), 1000);
    ASSERT_EQ(loop.size(), 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(loop.curves[i], before[i]);
    EXPECT_EQ(t.log.Text(), "");
}

TEST(LoopSmoothing, PolygonRoundACircleBecomesOneClosedCurve)
{
    Trimming t;
    Loop loop;
    AddPolygon(loop, t.kernel, CirclePoints(36, 2));
    ASSERT_EQ(SmoothPiecewiseLinearLoop(t.context, loop.curves, 1e-4), 1000);
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_GT(loop[0].GetDegree(), 1);
    EXPECT_NEAR((Start(loop[0]) - End(loop[0])).Length(), 0, 1e-9);
    // Through the corners, so near the circle between them (a 36-gon's sides bulge by 0.4 %).
    EXPECT_LT(MaxDistanceToCircle(loop[0], 2), 0.01);
    EXPECT_EQ(t.log.Text(), "Info:      Loop replaced with smooth approximation\n");
}

TEST(LoopSmoothing, LongSideStaysStraightBetweenFittedRuns)
{
    // Half a 40-gon closed by its diameter: the diameter is far longer than 8 % of the
    // perimeter and stays a straight piece; the arc side is fitted.
    Trimming t;
    Loop loop;
    std::vector<IwPoint3d> points;
    for (unsigned i = 0; i <= 20; ++i)
        points.push_back({std::cos(kPi * i / 20), std::sin(kPi * i / 20), 0});
    points.push_back(points.front());
    AddPolygon(loop, t.kernel, points);
    ASSERT_EQ(SmoothPiecewiseLinearLoop(t.context, loop.curves, 1e-4), 1000);
    ASSERT_GE(loop.size(), 2u);
    bool diameterKept = false;
    for (unsigned i = 0; i < loop.size(); ++i) {
        const IwPoint3d a = Start(loop[i]), b = End(loop[i]);
        if ((a - IwPoint3d(-1, 0, 0)).Length() < 1e-9 && (b - IwPoint3d(1, 0, 0)).Length() < 1e-9) {
            diameterKept = true;
            EXPECT_EQ(loop[i].GetDegree(), 1);
        } else {
            EXPECT_LT(MaxDistanceToCircle(loop[i], 1), 0.01);
        }
        // The pieces follow each other round the loop.
        EXPECT_NEAR((End(loop[i]) - Start(loop[(i + 1) % loop.size()])).Length(), 0, 1e-9);
    }
    EXPECT_TRUE(diameterKept);
}

TEST(LoopSmoothing, CurvedPiecesAreLeftAlone)
{
    Trimming t;
    Loop loop;
    AddPolygon(loop, t.kernel, CirclePoints(36, 2));
    delete loop.curves[5];
    loop.curves[5] = Spline(t.kernel, {Start(loop[4]) * 1.0, {2.3, 1.3, 0}, End(loop[6])}, 2);
    delete loop.curves[6];
    loop.curves.erase(6);
    bool linear = true;
    ASSERT_EQ(IsPiecewiseLinear(loop.curves, 1e-4, linear), 1000);
    EXPECT_FALSE(linear);
    ASSERT_EQ(SmoothPiecewiseLinearLoop(t.context, loop.curves, 1e-4), 1000);
    EXPECT_EQ(loop.size(), 35u);
}

TEST(LoopSmoothing, StraightnessOfHigherDegreeCurves)
{
    Trimming t;
    struct Case
    {
        std::vector<IwPoint3d> points;
        bool straight;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, true},
        {{{0, 0, 0}, {1, 1e-5, 0}, {3, 0, 0}}, true},
        {{{0, 0, 0}, {1, 1e-3, 0}, {3, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        IwBSplineCurve* curve = Spline(t.kernel, c.points, 2);
        bool straight = !c.straight;
        EXPECT_EQ(IsCurveStraight(*curve, 1e-4, straight), 1000);
        EXPECT_EQ(straight, c.straight) << c.points[1].y();
        delete curve;
    }
}

// A unit square whose sides at one corner run past each other by 0.003 and cross there; the
// corner is between curve `corner` and the one after it.
TEST(LoopCrossings, SmallEarAtACornerIsSnipped)
{
    for (unsigned corner : {0u, 3u}) {
        Trimming t;
        Loop loop;
        const double o = 0.003;
        loop.Add(Segment(t.kernel, {0, 0, 0}, {1 + o, 0, 0}));
        loop.Add(Segment(t.kernel, {1, -o, 0}, {1, 1, 0}));
        loop.Add(Segment(t.kernel, {1, 1, 0}, {0, 1, 0}));
        loop.Add(Segment(t.kernel, {0, 1, 0}, {0, 0, 0}));
        // Turn the loop so that the ear lies at the wrap from the last curve to the first.
        for (unsigned k = 0; k < corner; ++k) {
            IwBSplineCurve* last = loop.curves.back();
            loop.curves.pop_back();
            loop.curves.insert(0, last);
        }
        ASSERT_EQ(RemoveLoopIntersections(t.context, loop.curves, 0.01), 1000) << corner;
        ASSERT_EQ(loop.size(), 4u);
        const unsigned next = (corner + 1) % 4;
        EXPECT_NEAR((End(loop[corner]) - IwPoint3d(1, 0, 0)).Length(), 0, 1e-9) << corner;
        EXPECT_NEAR((Start(loop[next]) - IwPoint3d(1, 0, 0)).Length(), 0, 1e-9) << corner;
        EXPECT_NE(t.log.Text().find("Info:      Snipping loop from segment " + std::to_string(corner)), std::string::npos)
            << t.log.Text();

        // Done once: the curves now meet at their shared end, and that is no crossing.
        const std::string logged = t.log.Text();
        ASSERT_EQ(RemoveLoopIntersections(t.context, loop.curves, 0.01), 1000);
        EXPECT_EQ(t.log.Text(), logged);
    }
}

TEST(LoopCrossings, CornersWhereNeighboursMeetChangeNothing)
{
    Trimming t;
    Loop loop;
    AddPolygon(loop, t.kernel, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    const HwTSLibCurveList before = loop.curves;
    ASSERT_EQ(RemoveLoopIntersections(t.context, loop.curves, 1e-3), 1000);
    ASSERT_EQ(loop.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(loop.curves[i], before[i]);
        EXPECT_NEAR(Length(loop[i]), 1, 1e-12);
    }
    EXPECT_EQ(t.log.Text(), "");
}

TEST(LoopCrossings, FigureEights)
{
    struct Case
    {
        const char* name;
        double right;    // size of the right lobe against the left one
        double s0;       // where along the eight the curve starts
        long status;
    };
    const Case cases[] = {
        {"alike lobes", 1.0, 0, 2321},
        // s = 0 lies on the right lobe: there the small lobe is the outside of the crossing.
        {"small lobe around the start", 0.01, 0, 1000},
        {"small lobe inside", 0.01, kPi, 1000},
    };
    for (const Case& c : cases) {
        Trimming t;
        Loop loop;
        loop.Add(FigureEight(t.kernel, 400, c.right, c.s0));
        const double whole = Length(loop[0]);
        EXPECT_EQ(RemoveLoopIntersections(t.context, loop.curves, 0.001), c.status) << c.name;
        if (c.status != 1000)
            continue;
        EXPECT_NE(t.log.Text().find("Snipping loop"), std::string::npos) << c.name;
        // Whatever pieces are left form the big lobe alone, closed.
        double kept = 0;
        for (unsigned i = 0; i < loop.size(); ++i) {
            kept += Length(loop[i]);
            EXPECT_NEAR((End(loop[i]) - Start(loop[(i + 1) % loop.size()])).Length(), 0, 1e-6) << c.name;
        }
        EXPECT_NEAR(kept / whole, 1 / (1 + c.right), 0.01) << c.name;
    }
}

// A loop of one long curve asks the trim's interrupt while it looks for where it meets itself;
// a stop asked there ends the repair with the stop, the loop as it was.
TEST(LoopCrossings, SearchOfALongLoopAsksTheInterruptAndStops)
{
    struct Interrupt : IwInterrupt
    {
        unsigned asked = 0;
        bool stop = false;
        bool Stop() override
        {
            ++asked;
            return stop;
        }
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "let run");
        Trimming t;
        Interrupt interrupt;
        interrupt.stop = stop;
        t.context.SetInterrupt(&interrupt);
        Loop loop;
        loop.Add(FigureEight(t.kernel, 4000, 0.01, kPi));
        EXPECT_EQ(RemoveLoopIntersections(t.context, loop.curves, 0.001), stop ? IW_ERR_STOPPED : 1000);
        EXPECT_GE(interrupt.asked, 1u);
        if (stop) {
            EXPECT_EQ(interrupt.asked, 1u);
            EXPECT_EQ(loop.size(), 1u);
        }
    }
}

TEST(LoopCrossings, CrossingInALoopShorterThanTheTolerance)
{
    Trimming t;
    Loop loop;
    loop.Add(Segment(t.kernel, {0, 0, 0}, {2, 0, 0}));
    loop.Add(Spline(t.kernel, {{1.5, -0.5, 0}, {1.5, 0.5, 0}, {0, 0, 0}}));
    EXPECT_EQ(RemoveLoopIntersections(t.context, loop.curves, 10), 2320);
}

TEST(LoopCrossings, SplitLengthsRunForwardFromEachPosition)
{
    Trimming t;
    Loop loop;
    AddPolygon(loop, t.kernel, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    struct Case
    {
        HwTSLibLoopPosition a, b;
        double forward, backward;
    };
    const Case cases[] = {
        {{0, 0.25}, {2, 0.5}, 2.25, 1.75},
        {{2, 0.5}, {0, 0.25}, 1.75, 2.25},
        {{1, 0.2}, {1, 0.7}, 0.5, 3.5},
        {{1, 0.7}, {1, 0.2}, 3.5, 0.5},
    };
    for (const Case& c : cases) {
        double forward = 0, backward = 0;
        ASSERT_EQ(SplitLoopLengths(loop.curves, c.a, c.b, forward, backward), 1000);
        EXPECT_NEAR(forward, c.forward, 1e-12);
        EXPECT_NEAR(backward, c.backward, 1e-12);
    }
}
