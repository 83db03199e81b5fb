// Entity translation on reading: the trimming entities.
#include "Iges/HwStatus.h"
#include "geometry/HwNlibIgesProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "geometry/HwNlibIgesProcessor_local.h"

// ---- Trimming entities ------------------------------------------------------------------------

long HwNlibIgesProcessor::Warn(const char* text) { return m_owner.GetLogger().Send(HwMsgWarning, text); }

long HwNlibIgesProcessor::Process141(HwFFDIterator& it) {
  unsigned type = 0, pref = 0, surface = 0, n = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, type));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, pref));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, surface));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  // Each curve takes at least three values: its pointer, its sense and the count of its parameter
  // curves. The pointers of those are checked separately, curve by curve.
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 3.0 * n));
  // The boundary counts 1 as model space and 2 as parameter space; the loop the other way.
  unsigned preference = pref == 1 ? 2 : pref == 2 ? 1 : pref;
  auto model = std::unique_ptr<HwNlibCompositeCurve>(new (std::nothrow) HwNlibCompositeCurve);
  std::unique_ptr<HwNlibCompositeCurve> uv;
  // Type 0 announces model space curves only, so no parameter space side is built. For other types
  // uv stays set through the reading, even if it remains empty.
  if (type != 0) uv.reset(new (std::nothrow) HwNlibCompositeCurve);
  if (!model || (type != 0 && !uv)) return HwFail(kHwOutOfMemory, kProcessorUnit);
  for (unsigned i = 0; i < n; ++i) {
    unsigned crvpt = 0, sense = 0, k = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, crvpt));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, sense));
    HwNlibCurve* curve = nullptr;
    bool isPoint = false;
    HW_TRY(kProcessorUnit, m_owner.GetCurve(crvpt, curve, isPoint));
    // A point adds no segment to the model space loop, but its count and parameter curves below
    // are still read. Sense 2 asks for the curve reversed. Copies are added, so the stored curve
    // keeps its own direction for others that use it.
    if (!isPoint)
      HW_TRY(kProcessorUnit, sense == 2 ? model->AddReversedCopyOfCurve(curve) : model->AddCopyOfCurve(curve));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, k));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, k));
    for (unsigned j = 0; j < k; ++j) {
      unsigned pointer = 0;
      HW_TRY(kProcessorUnit, ReadUnsigned(it, pointer));
      // The pointer is consumed even when no parameter space side is wanted. With k = 2 and the
      // reads left out, the next curve would start two values too early.
      if (!uv) continue;
      HwNlibCurve* c = nullptr;
      HW_TRY(kProcessorUnit, GetCurveOnly(pointer, c));
      HW_TRY(kProcessorUnit, uv->AddCopyOfCurve(c));
    }
  }
  HW_TRY(kProcessorUnit, it++);
  // A loop needs a curve: a boundary of points only has none.
  if (model->GetCount() == 0) return HwFail(kHwFailure, kProcessorUnit);
  // A parameter space side that received no curves is dropped, and the loop then rests on model
  // space alone, which is preference 2 for a loop.
  if (uv && uv->GetCount() == 0) uv.reset();
  if (!uv) preference = 2;
  // Runs once all segments are in, since their directions are judged against each other. The
  // suspect flag is asked for afterwards and leads to a warning, not to a failure.
  HW_TRY(kProcessorUnit, model->FixupOrientations());
  if (model->IsOrientationSuspect()) HW_TRY(kProcessorUnit, Warn("Had to reverse segments in model space trim loop"));
  if (uv) {
    HW_TRY(kProcessorUnit, uv->FixupOrientations());
    if (uv->IsOrientationSuspect())
      HW_TRY(kProcessorUnit, Warn("Had to reverse segments in parameter space trim loop"));
  }
  // The composites are released only after the loop exists, so a failed allocation still frees
  // them. They were made for this loop and pass to it, hence the final true. Process142 passes
  // false because its curves belong to the store.
  HwNlibTrimLoop* loop = new (std::nothrow) HwNlibTrimLoop(model.get(), uv.get(), preference, true);
  if (!loop) return HwFail(kHwOutOfMemory, kProcessorUnit);
  model.release();
  uv.release();
  HW_TRY(kProcessorUnit, CheckTransformAndStore(loop));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process142(HwFFDIterator& it) {
  unsigned crtn = 0, sptr = 0, bptr = 0, cptr = 0, pref = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, crtn));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, sptr));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, bptr));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, cptr));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, pref));
  HW_TRY(kProcessorUnit, it++);
  HwNlibSurface* surface = nullptr;
  // The surface is not handed to the loop. It is looked up so that a boundary whose surface cannot
  // be had fails here.
  HW_TRY(kProcessorUnit, m_owner.GetSurface(sptr, surface));
  // A curve that is missing or failed leaves its side empty; a point there is no curve at all.
  const auto lookUp = [&](unsigned de, HwNlibCurve*& curve) -> long {
    // Three outcomes: pointer 0 or kHwFailure gives kHwOk with a null curve, a point gives a
    // failure, and any other status, such as lack of memory, is passed on and ends the entity.
    curve = nullptr;
    if (de == 0) return kHwOk;
    bool isPoint = false;
    const long status = m_owner.GetCurve(de, curve, isPoint);
    if (status == kHwOk && isPoint) return HwFail(kHwFailure, kProcessorUnit);
    if (status != kHwOk && status != kHwFailure) return HwFail(status, kProcessorUnit);
    if (status != kHwOk) curve = nullptr;
    return kHwOk;
  };
  HwNlibCurve* uv = nullptr;
  HwNlibCurve* model = nullptr;
  HW_TRY(kProcessorUnit, lookUp(bptr, uv));
  HW_TRY(kProcessorUnit, lookUp(cptr, model));
  // One side is enough for a loop. If the file named the other one as well and it was not found, a
  // warning is logged below.
  if (!uv && !model) return HwFail(kHwFailure, kProcessorUnit);
  if (bptr != 0 && !uv) HW_TRY(kProcessorUnit, Warn("Unable to create parameter space trimming loop"));
  if (cptr != 0 && !model) HW_TRY(kProcessorUnit, Warn("Unable to create model space trimming loop"));
  // The choice of the file counts only when both sides exist. With bptr = 0, a valid cptr and pref
  // = 1, uv is null and the preference becomes 2, model space. The values already follow the
  // loop's own numbering, so they are not swapped as in Process141.
  const unsigned preference = !uv ? 2 : !model ? 1 : pref;
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibTrimLoop(model, uv, preference, false)));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process143(HwFFDIterator& it) {
  unsigned type = 0, sptr = 0, n = 0;
  // The type is read to reach the surface pointer and does not affect the result. Which sides a
  // loop has was settled when the loop itself was translated.
  HW_TRY(kProcessorUnit, ReadUnsigned(it, type));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, sptr));
  HwNlibSurface* surface = nullptr;
  HW_TRY(kProcessorUnit, m_owner.GetSurface(sptr, surface));
  auto trimmed = std::unique_ptr<HwNlibTrimmedSurface>(new (std::nothrow) HwNlibTrimmedSurface(surface, false));
  if (!trimmed) return HwFail(kHwOutOfMemory, kProcessorUnit);
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
  for (unsigned i = 0; i < n; ++i) {
    unsigned pointer = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, pointer));
    HwNlibTrimLoop* loop = nullptr;
    // Loops are translated on demand, and one that cannot be had fails the whole surface: leaving
    // it out would change the trimmed region.
    HW_TRY(kProcessorUnit, m_owner.GetTrimLoop(pointer, loop));
    HW_TRY(kProcessorUnit, trimmed->AddTrimLoop(loop, false));
  }
  HW_TRY(kProcessorUnit, it++);
  // Set after the last loop has been added, so that the mark covers them all. Process144 does not
  // set it.
  trimmed->MarkTrimLoopsCorrectlyOriented();
  HW_TRY(kProcessorUnit, CheckTransformAndStore(trimmed.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process144(HwFFDIterator& it) {
  unsigned pts = 0, n1 = 0, n2 = 0, pto = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, pts));
  HwNlibSurface* surface = nullptr;
  HW_TRY(kProcessorUnit, m_owner.GetSurface(pts, surface));
  auto trimmed = std::unique_ptr<HwNlibTrimmedSurface>(new (std::nothrow) HwNlibTrimmedSurface(surface, false));
  if (!trimmed) return HwFail(kHwOutOfMemory, kProcessorUnit);
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n1));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n2));
  // The outer pointer has its place in the record even when n1 is 0 and it goes unused. It must be
  // read so that the inner pointers start at the right value.
  HW_TRY(kProcessorUnit, ReadUnsigned(it, pto));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n2));
  // With n1 = 0 the outer boundary is that of the surface itself, and pto is ignored. Otherwise
  // pto must lead to a trim loop.
  if (n1 != 0) {
    HwNlibTrimLoop* outer = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetTrimLoop(pto, outer));
    HW_TRY(kProcessorUnit, trimmed->AddOuterTrimLoop(outer, false));
  } else {
    HW_TRY(kProcessorUnit, trimmed->NaturalOuterTrimLoop());
  }
  // The n2 inner loops follow the outer pointer directly. With n2 = 0 nothing is read here and the
  // surface has its outer boundary alone.
  for (unsigned i = 0; i < n2; ++i) {
    unsigned pointer = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, pointer));
    HwNlibTrimLoop* loop = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetTrimLoop(pointer, loop));
    HW_TRY(kProcessorUnit, trimmed->AddTrimLoop(loop, false));
  }
  HW_TRY(kProcessorUnit, it++);
  // An unbounded surface is bound after its loops are in and before it is stored.
  if (trimmed->IsSurfaceInfinite()) HW_TRY(kProcessorUnit, trimmed->BindInfiniteSurface());
  HW_TRY(kProcessorUnit, CheckTransformAndStore(trimmed.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}
