// One trim loop of a trimmed surface as curves in the surface's parameters (x = u, y = v):
// set up from given curves or along the domain boundary, repaired, oriented and handed to the
// face assembler.
#pragma once

#include "trim/HwTSLibTrimLoop.h"

class HwTSLibTrimLoop2d : public HwTSLibTrimLoop {
 public:
  HwTSLibTrimLoop2d(HwTSLibContext& context, HwTSLibSurface* surface);
  // Shallow: the copy refers to the same curves, which stay the other's to delete.
  HwTSLibTrimLoop2d(const HwTSLibTrimLoop2d& other) = default;

  using HwTSLibTrimLoop::SetupTrimLoop;
  long SetupNaturalOuterTrimLoop();
  bool TestForIsoRectangle() const;
  long IsoRectangleBounds(IwExtent2d& box) const;

  long CleanUp();
  // First brings a loop that leaves the domain along a closed direction back whole (the
  // surface's CoverAcrossSeam); what still lies outside then is pulled onto the domain.
  long CheckForCurvesOutsideUVSpace();
  long RemoveDegenerateCurves();
  long FillInGaps();

  long VerifyLoopInsideUVInterior() const;
  long VerifyLoopOnSurface();

  long FindOrientation(HwTTLLoopStatus& status);
  long SelectOrientation(HwTTLLoopStatus wanted);
  // Hands the curves over in the direction of use; the loop owns them no more.
  long TransferLoop(IwTA<unsigned long>& counts, IwTA<IwBSplineCurve*>& curves, IwTA<IwOrTy>& orientations);

 private:
  long ComputeLoopOrientation(IwOrTy& orientation);
  long TweakCurveEndsTogether(IwBSplineCurve* previous, const IwVector3d& previousEnd, double previousWeight,
                              IwBSplineCurve* next, const IwVector3d& nextStart, double nextWeight);
  long TestTweakCurveEndsTogether(IwBSplineCurve* previous, const IwVector3d& previousEnd, double previousWeight,
                                  IwBSplineCurve* next, const IwVector3d& nextStart, double nextWeight,
                                  bool& acceptable);
  long CurvesWithinTolerance(const IwBSplineCurve& a, const IwBSplineCurve& b, unsigned steps, bool& within);
};

// The box of the curves' points (their tessellation within 10 degrees; their control points
// for curves of degree 1), in parameters; the box is widened, not reset.
long TrimCurvesParameterBox(const HwStdVector<IwBSplineCurve*>& curves, IwExtent2d& box);
// Adds the shift to every control point of the curves.
long ShiftTrimCurves(const HwStdVector<IwBSplineCurve*>& curves, const IwVector2d& shift);

// The length of the model-space polyline through the surface images of the parameter-space
// curve at `samples` evenly spaced parameters.
long ApproximateModelLength(const IwBSplineCurve& curve, const IwSurface& surface, unsigned samples, double& length);
