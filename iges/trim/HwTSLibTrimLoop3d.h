// One trim loop of a trimmed surface as model-space curves, for surfaces without usable
// parameter-space loops: kept on the surface (projected onto a plane, or the tolerance
// raised), closed with connectors on the surface, oriented through a crude drop into the
// surface's parameters, and tried on a trial face across the seam of a closed surface.
#pragma once

#include "trim/HwTSLibTrimLoop2d.h"

class HwTSLibTrimLoop3d : public HwTSLibTrimLoop {
 public:
  HwTSLibTrimLoop3d(HwTSLibContext& context, HwTSLibSurface* surface);
  // Shallow: the copy refers to the same curves, which stay the other's to delete.
  HwTSLibTrimLoop3d(const HwTSLibTrimLoop3d& other) = default;

  using HwTSLibTrimLoop::SetupTrimLoop;
  // Copies of the other's curves, with its flags.
  long SetupTrimLoop(const HwTSLibTrimLoop3d& other);
  long SetupNaturalOuterTrimLoop();

  long CleanUp();
  long CheckDistanceFromSurface();
  long RemoveDegenerateCurves();
  long FillInGaps();
  long CheckAndImproveIfPlanar();
  long ProjectToPlane(const HwPlane& plane);
  // On a closed surface: a loop that the trial face refuses is used the other way round.
  long CheckForIllformedSeamTrim();

  long FindOrientation(HwTTLLoopStatus& status);
  long SelectOrientation(HwTTLLoopStatus wanted);
  long TransferLoop(IwTA<unsigned long>& counts, IwTA<IwCurve*>& curves, IwTA<IwOrTy>& orientations);

 private:
  long FindDistanceFromSurface(double& distance);
  long FindModelCurveDistanceToSurface(const IwBSplineCurve& curve, double& distance);
  long FindPointDistanceToSurface(const IwVector3d& point, double& distance);
  long CreateConnectorOnSurface(const IwVector3d& from, const IwVector3d& to, IwBSplineCurve*& connector);
  long GetMidpointOnSurface(const IwVector3d& a, const IwVector3d& b, IwVector3d& midpoint);
  long MakeTrialSurface(bool& good);
  long CrudeDropCurve(const IwBSplineCurve& curve, IwBSplineCurve*& dropped) const;
  long ClosestPoints(const IwVector3d& point, int request, IwSolutionArray& solutions) const;
};
