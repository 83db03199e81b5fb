// One trim loop of a trimmed surface as curves in the surface's parameters (x = u, y = v):
// set up from given curves or along the domain boundary, repaired, oriented and handed to the
// face assembler.
#pragma once

#include "trim/HwTSLibLoopRepair.h"

// How the kernel is to use a curve of a loop: 1 in its own direction, 2 the other way.
using IwOrTy = int;
enum : int { HwTSLibSameDirection = 1, HwTSLibOppositeDirection = 2 };

// Outer: the loop, as it will be used, runs counter-clockwise in (u, v); inner: clockwise.
enum HwTTLLoopStatus { HwTTLOuter = 0, HwTTLInner = 1 };

class HwTSLibTrimLoop2d
{
public:
    HwTSLibTrimLoop2d(HwTSLibContext& context, HwTSLibSurface* surface);
    // Shallow: the copy refers to the same curves, which stay the other's to delete.
    HwTSLibTrimLoop2d(const HwTSLibTrimLoop2d& other)
        : m_context(other.m_context), m_surface(other.m_surface), m_setUp(other.m_setUp), m_ownsCurves(false),
          m_curves(other.m_curves), m_reversed(other.m_reversed)
    {
    }
    HwTSLibTrimLoop2d& operator=(const HwTSLibTrimLoop2d&) = delete;
    ~HwTSLibTrimLoop2d();

    // The loop owns the curves from now on.
    long SetupTrimLoop(HwTSLibCurveList& curves);
    long SetupNaturalOuterTrimLoop();
    bool TestForIsoRectangle() const;
    long IsoRectangleBounds(IwExtent2d& box) const;

    long CleanUp();
    long CheckForCurvesOutsideUVSpace();
    long RemoveDegenerateCurves();
    long DetectAndSmoothPiecewiseLinearLoop();
    long RemoveIntersectionsFromCurves();
    long FillInGaps();

    long VerifyLoopInsideUVInterior() const;
    long VerifyLoopOnSurface();

    long FindOrientation(HwTTLLoopStatus& status);
    long SelectOrientation(HwTTLLoopStatus wanted);
    // Hands the curves over in the direction of use; the loop owns them no more.
    long TransferLoop(IwTA<unsigned long>& counts, IwTA<IwBSplineCurve*>& curves, IwTA<IwOrTy>& orientations);

    const HwTSLibCurveList& GetCurves() const { return m_curves; }
    bool IsSetUp() const { return m_setUp; }
    bool IsReversed() const { return m_reversed != 0; }

private:
    long ComputeLoopOrientation(IwOrTy& orientation);
    long TweakCurveEndsTogether(IwBSplineCurve* previous, const IwVector3d& previousEnd, double previousWeight,
                                IwBSplineCurve* next, const IwVector3d& nextStart, double nextWeight);
    long TestTweakCurveEndsTogether(IwBSplineCurve* previous, const IwVector3d& previousEnd, double previousWeight,
                                    IwBSplineCurve* next, const IwVector3d& nextStart, double nextWeight,
                                    bool& acceptable);
    long CurvesWithinTolerance(const IwBSplineCurve& a, const IwBSplineCurve& b, unsigned steps, bool& within);

    HwTSLibContext& m_context;
    HwTSLibSurface* m_surface;
    bool m_setUp = false;
    bool m_ownsCurves = true;
    HwTSLibCurveList m_curves;
    int m_reversed = 0;
};

// The length of the model-space polyline through the surface images of the parameter-space
// curve at `samples` evenly spaced parameters.
long ApproximateModelLength(const IwBSplineCurve& curve, const IwSurface& surface, unsigned samples, double& length);
