// What the two kinds of trim loop share (HwTSLibTrimLoop2d in the surface's parameters,
// HwTSLibTrimLoop3d in model space): the context and surface they work for, the curves, whether
// the loop owns them, whether it is to be used the other way round, and the hand-over.
#pragma once

#include "trim/HwTSLibLoopRepair.h"

// How the kernel is to use a curve of a loop: 1 in its own direction, 2 the other way.
using IwOrTy = int;
enum : int { HwTSLibSameDirection = 1, HwTSLibOppositeDirection = 2 };

// Outer: the loop, as it will be used, runs counter-clockwise in (u, v); inner: clockwise.
enum HwTTLLoopStatus { HwTTLOuter = 0, HwTTLInner = 1 };

class HwTSLibTrimLoop {
 public:
  HwTSLibTrimLoop& operator=(const HwTSLibTrimLoop&) = delete;

  // The loop owns the curves from now on.
  long SetupTrimLoop(HwTSLibCurveList& curves);

  // The repairs both kinds share (HwTSLibLoopRepair.h), with the loop's own tolerance: the UV
  // tolerance in parameters, the 3D tolerance (as it stands at the call) in model space.
  long DetectAndSmoothPiecewiseLinearLoop();
  long RemoveIntersectionsFromCurves();

  const HwTSLibCurveList& GetCurves() const { return m_curves; }
  bool IsSetUp() const { return m_setUp; }
  bool IsReversed() const { return m_reversed != 0; }

 protected:
  HwTSLibTrimLoop(HwTSLibContext& context, HwTSLibSurface* surface, bool modelSpace)
      : m_context(context), m_surface(surface), m_modelSpace(modelSpace) {}
  // Shallow: the copy refers to the same curves, which stay the other's to delete.
  HwTSLibTrimLoop(const HwTSLibTrimLoop& other)
      : m_context(other.m_context),
        m_surface(other.m_surface),
        m_modelSpace(other.m_modelSpace),
        m_setUp(other.m_setUp),
        m_ownsCurves(false),
        m_curves(other.m_curves),
        m_reversed(other.m_reversed) {}
  ~HwTSLibTrimLoop();

  // Hands the curves over in the direction of use (Curve: IwBSplineCurve or IwCurve); the loop
  // owns them no more.
  template <class Curve>
  long TransferCurves(IwTA<unsigned long>& counts, IwTA<Curve*>& curves, IwTA<IwOrTy>& orientations);

  HwTSLibContext& m_context;
  HwTSLibSurface* m_surface;
  bool m_modelSpace;
  bool m_setUp = false;
  bool m_ownsCurves = true;
  HwTSLibCurveList m_curves;
  int m_reversed = 0;
};
