// Repairs that work on the curve list of a trim loop alone, shared by the parameter-space and
// the model-space loop: smoothing of loops made only of straight pieces, and removal of the
// crossings between neighbouring curves.
#pragma once

#include "trim/HwTSLibTrim.h"

using HwTSLibCurveList = HwStdVector<IwBSplineCurve*>;
using HwTSLibPointList = HwStdVector<IwVector3d>;

// A place on a loop: the index of a curve in the list and a parameter of that curve.
struct HwTSLibLoopPosition {
  unsigned m_segment = 0;
  double m_parameter = 0;
};

// A loop of straight pieces with at least ten points becomes fitted smooth curves that keep its
// corners and its long sides; any other loop stays as it is.
long SmoothPiecewiseLinearLoop(HwTSLibContext& context, HwTSLibCurveList& curves, double tolerance);
long IsPiecewiseLinear(const HwTSLibCurveList& curves, double tolerance, bool& linear);
long IsCurveStraight(const IwBSplineCurve& curve, double tolerance, bool& straight);
long CollectLoopPoints(const HwTSLibCurveList& curves, double tolerance, HwTSLibPointList& points);
long FitSmoothLoop(HwTSLibContext& context, const HwTSLibPointList& points, double tolerance, HwTSLibCurveList& fitted);
double PolylineLength(const HwTSLibPointList& points);
// The angle at b between a - b and c - b; 100 when either vector has no length.
double CornerAngle(const IwVector3d& a, const IwVector3d& b, const IwVector3d& c);
long FitPointRun(HwTSLibContext& context, const HwTSLibPointList& points, unsigned first, unsigned last,
                 double tolerance, HwTSLibCurveList& fitted);

// Cuts the loop at every crossing of neighbouring curves (of a one-curve loop: of the curve
// with itself) and snips out the short part; 2321 when the parts are alike (an hourglass),
// 2320 when the whole loop is shorter than the tolerance.
long RemoveLoopIntersections(HwTSLibContext& context, HwTSLibCurveList& curves, double tolerance);
long RemoveSelfIntersections(HwTSLibContext& context, HwTSLibCurveList& curves, double tolerance);
// 2321 (an hourglass) when two curves of the loop that are not neighbours cross: meet inside
// both, away from their ends, other than by running along each other (a loop that goes to a
// hole and back along the same line does that). What the removal of crossings leaves is looked
// at: it mends only neighbours, and a loop that still crosses itself bounds no face.
long CheckFarCrossings(const HwTSLibCurveList& curves, double tolerance);
long ResolveIntersection(HwTSLibContext& context, double tolerance, HwTSLibCurveList& curves,
                         const HwTSLibLoopPosition& a, const HwTSLibLoopPosition& b, bool overlap, bool& changed);
long ResolveOverlap(HwTSLibContext& context, double tolerance, HwTSLibCurveList& curves, unsigned i, double iStart,
                    double iEnd, unsigned r, double rStart, double rEnd, bool& changed);
bool IsSharedEndIntersection(const IwCurve& x, double xParameter, const IwCurve& y, double yParameter,
                             double tolerance);
// forward: the length of the loop from a on to b; backward: from b on (past the end of the
// list) to a.
long SplitLoopLengths(const HwTSLibCurveList& curves, const HwTSLibLoopPosition& a, const HwTSLibLoopPosition& b,
                      double& forward, double& backward);
// Removes the part of the loop from `from` on to `to`.
long SnipLoop(HwTSLibContext& context, HwTSLibCurveList& curves, const HwTSLibLoopPosition& from,
              const HwTSLibLoopPosition& to);
