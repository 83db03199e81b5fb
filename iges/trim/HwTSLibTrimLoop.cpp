// What the parameter-space and the model-space trim loops share.
#include "trim/HwTSLibTrimLoop.h"

#include "Iges/HwStatus.h"

#include <utility>

namespace {
// Holds a loop's curves, passes them to the shared repairs with the tolerance of the loop's space,
// and hands them over in the direction of use. The loop deletes the curves at its end unless a
// transfer has succeeded.
const char* const kTrimLoopUnit = "HwTSLibTrimLoop.cpp";
}  // namespace

HwTSLibTrimLoop::~HwTSLibTrimLoop() {
  if (m_ownsCurves)
    for (IwBSplineCurve* curve : m_curves) delete curve;
}

long HwTSLibTrimLoop::SetupTrimLoop(HwTSLibCurveList& curves) {
  for (IwBSplineCurve* curve : curves) m_curves.push_back(curve);
  if (m_curves.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kTrimLoopUnit);
  m_setUp = true;
  return kHwOk;
}

long HwTSLibTrimLoop::DetectAndSmoothPiecewiseLinearLoop() {
  return SmoothPiecewiseLinearLoop(m_context, m_curves,
                                   m_modelSpace ? m_context.GetTolerance3d() : m_context.GetTolerance2d());
}

long HwTSLibTrimLoop::RemoveIntersectionsFromCurves() {
  return RemoveLoopIntersections(m_context, m_curves,
                                 m_modelSpace ? m_context.GetTolerance3d() : m_context.GetTolerance2d());
}

template <class Curve>
long HwTSLibTrimLoop::TransferCurves(IwTA<unsigned long>& counts, IwTA<Curve*>& curves, IwTA<IwOrTy>& orientations) {
  if (m_reversed) {
    const long status = m_context.Send(HwMsgDetail, "Using loop in opposite direction");
    if (status != kHwOk) return status;
    // Reversing a loop means reversed order as well as reversed use of each curve. With three
    // curves the first and last change places and the middle one stays.
    for (unsigned i = 0, j = m_curves.size(); i + 1 < j; ++i, --j) std::swap(m_curves[i], m_curves[j - 1]);
  }
  counts.Add(m_curves.size());
  for (IwBSplineCurve* curve : m_curves) {
    curves.Add(curve);
    orientations.Add(m_reversed ? HwTSLibOppositeDirection : HwTSLibSameDirection);
  }
  // Given up last, so a failed message above leaves the curves with the loop.
  m_ownsCurves = false;
  return kHwOk;
}

template long HwTSLibTrimLoop::TransferCurves(IwTA<unsigned long>&, IwTA<IwBSplineCurve*>&, IwTA<IwOrTy>&);
template long HwTSLibTrimLoop::TransferCurves(IwTA<unsigned long>&, IwTA<IwCurve*>&, IwTA<IwOrTy>&);
