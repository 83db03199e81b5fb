// Trimmed surfaces into one-face kernel solids: the loops are repaired in the representation
// that suits the surface, and the other representation gets its chance when that fails.
#include "Iges/HwTSLibNlibObject.h"

#include "trim/HwTSLibFaceAssembler.h"
#include "trim/HwTSLibTrimLoop2d.h"
#include "trim/HwTSLibTrimLoop3d.h"

#include <new>

#include "Iges/HwStatus.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"

namespace {
const char* const kTsfUnit = "HwTSLibTrimmedSurface";

// A non-zero face count is the least a solid handed on must have; the kernel builds the rest.
long TsfValidate(const IwBrep& brep) {
  IwTA<IwFace*> faces;
  brep.GetFaces(faces);
  return faces.GetSize() > 0 ? kHwOk : kHwNoFace;
}

// Owns the loops until the assembler has taken their curves.
template <class Loop>
struct TsfLoopList {
  TsfLoopList() = default;
  TsfLoopList(const TsfLoopList&) = delete;
  TsfLoopList& operator=(const TsfLoopList&) = delete;
  ~TsfLoopList() {
    for (Loop* loop : loops) delete loop;
  }
  long Append(Loop* loop) {
    loops.push_back(loop);
    if (loops.InError()) {
      delete loop;
      return kHwOutOfMemory;
    }
    return kHwOk;
  }
  // The surface's own edge as the first loop.
  long AppendNatural(HwTSLibContext& context, HwTSLibSurface* surface) {
    Loop* loop = new (std::nothrow) Loop(context, surface);
    if (!loop) return kHwOutOfMemory;
    long status = Append(loop);
    if (status == kHwOk) status = loop->SetupNaturalOuterTrimLoop();
    return status == kHwOk ? loop->CleanUp() : status;
  }
  // The face of the loops on the surface, which the assembler takes; the surface is adjusted
  // to late singularities only for parameter-space loops, whose gaps found them.
  long Assemble(HwTSLibContext& context, HwStdAutoPtr<HwTSLibSurface>& surface, bool ordered, bool oriented,
                bool adjust, IwBrep*& result) {
    HwTSLibIwFaceAssembler assembler(context);
    HW_TRY(kTsfUnit, assembler.MakeBrep());
    assembler.SetSurface(surface.release());
    HW_TRY(kTsfUnit, assembler.SetLoops(loops, ordered || loops.size() < 2, oriented));
    if (adjust) HW_TRY(kTsfUnit, assembler.AdjustSurface());
    HW_TRY(kTsfUnit, assembler.MakeFace());
    HW_TRY(kTsfUnit, assembler.FixFace());
    HW_TRY(kTsfUnit, assembler.CheckFace());
    HW_TRY(kTsfUnit, TsfValidate(*assembler.GetBrep()));
    result = assembler.ReleaseBrep();
    return kHwOk;
  }
  HwStdVector<Loop*> loops;
};

void TsfDeleteSegments(HwTSLibCurveList& segments) {
  for (IwBSplineCurve* c : segments) delete c;
  segments.clear();
}

// The converted curves of every loop, until the loops take them.
struct TsfSegmentLists {
  TsfSegmentLists() = default;
  TsfSegmentLists(const TsfSegmentLists&) = delete;
  TsfSegmentLists& operator=(const TsfSegmentLists&) = delete;
  ~TsfSegmentLists() {
    for (HwTSLibCurveList& segments : lists) TsfDeleteSegments(segments);
  }
  HwStdVector<HwTSLibCurveList> lists;
};

}  // namespace

bool HwNlibObjectToTSLib::CanUseParameterLoops(const HwNlibTrimmedSurface* trimmed) {
  const HwNlibSurface* surface = trimmed ? trimmed->GetSurface() : nullptr;
  if (!surface || !trimmed->HasParameterSpaceLoops()) return false;
  return surface->NurbsParameterizationCorrect() || surface->CanCorrectForNurbsParameterization();
}

bool HwNlibObjectToTSLib::CanUseModelLoops(const HwNlibTrimmedSurface* trimmed) {
  return trimmed && trimmed->GetSurface() && trimmed->HasModelSpaceLoops();
}

bool HwNlibObjectToTSLib::ShouldWePreferParameterLoops(const HwNlibTrimmedSurface* trimmed) {
  return trimmed && trimmed->GetSurface() && trimmed->GetSurface()->NurbsParameterizationCorrect();
}

long HwNlibObjectToTSLib::ConvertTrimmedSurface(const HwNlibTrimmedSurface* trimmed, IwBrep*& result) const {
  result = nullptr;
  if (!trimmed || !trimmed->GetSurface()) return HwFail(kHwFailure, kTsfUnit);
  const bool parameter = CanUseParameterLoops(trimmed);
  const bool model = CanUseModelLoops(trimmed);
  if (parameter && model) {
    const bool preferParameter = ShouldWePreferParameterLoops(trimmed);
    long status = preferParameter ? ConvertTrimmedSurfaceParameterLoops(trimmed, result)
                                  : ConvertTrimmedSurfaceModelLoops(trimmed, result);
    if (status == kHwOk) return kHwOk;
    // A stop asked by the user is no failure of this representation: the other is not tried.
    if (status == IW_ERR_STOPPED) return HwFail(status, kTsfUnit);
    HW_TRY(kTsfUnit,
           m_logger->SendWithReason(
               HwMsgInfo, preferParameter ? "Parameter space trim failed" : "Model space trim failed", status));
    HW_TRY(kTsfUnit,
           m_logger->Send(HwMsgInfo, preferParameter ? "Trying model space trim" : "Trying parameter space trim"));
    status = preferParameter ? ConvertTrimmedSurfaceModelLoops(trimmed, result)
                             : ConvertTrimmedSurfaceParameterLoops(trimmed, result);
    return status == kHwOk ? kHwOk : HwFail(status, kTsfUnit);
  }
  if (parameter) return ConvertTrimmedSurfaceParameterLoops(trimmed, result);
  if (model) return ConvertTrimmedSurfaceModelLoops(trimmed, result);
  return HwFail(kHwLoopsUnusable, kTsfUnit);
}

long HwNlibObjectToTSLib::ConvertTrimmedSurfaceParameterLoops(const HwNlibTrimmedSurface* trimmed,
                                                              IwBrep*& result) const {
  result = nullptr;
  HwTSLibContext context(*m_context, *m_logger, m_tolerance3d, m_toleranceUV);
  context.SetInterrupt(m_interrupt);
  HwStdAutoPtr<HwTSLibSurface> surface(new (std::nothrow) HwTSLibSurface(context));
  if (!surface.get()) return HwFail(kHwOutOfMemory, kTsfUnit);
  const HwNlibSurface* nlibSurface = trimmed->GetSurface();
  IwBSplineSurface* made = nullptr;
  bool correct = false;
  long status = ConvertSurface(nlibSurface, made, correct);
  if (status != kHwOk) {
    delete made;
    return HwFail(status, kTsfUnit);
  }
  HW_TRY(kTsfUnit, surface->SetupSurface(made));
  if (!trimmed->HasParameterSpaceLoops()) return HwFail(kHwNoParameterCurve, kTsfUnit);
  if (!correct && !nlibSurface->CanCorrectForNurbsParameterization()) return HwFail(kHwCannotReparameterize, kTsfUnit);

  const unsigned count = trimmed->GetTrimLoopCount();
  TsfSegmentLists all;
  for (unsigned i = 0; i < count; ++i) {
    const HwNlibCurve* uv = trimmed->GetTrimLoop(i)->GetParameterSpaceLoop();
    all.lists.push_back(HwTSLibCurveList());
    if (all.lists.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kTsfUnit);
    HwTSLibCurveList& segments = all.lists.back();
    if (correct) {
      status = ConvertCurve(2, uv, segments);
    } else {
      HwNlibStack stack;
      HwNlibCurve* corrected = nullptr;
      status = CorrectForNurbsParameterization(nlibSurface, uv, m_toleranceUV, stack, corrected);
      if (status == kHwOk) status = ConvertCurve(2, corrected, segments);
      delete corrected;
    }
    if (status != kHwOk) return HwFail(status, kTsfUnit);
  }
  // Loops that cross the seam of a closed surface, or lie a period away from its domain, are
  // brought onto it together, before the natural loop is laid along the domain's edge.
  if (count > 0 && surface->IsClosed()) {
    IwExtent2d box;
    box.Init();
    for (const HwTSLibCurveList& segments : all.lists) HW_TRY(kTsfUnit, TrimCurvesParameterBox(segments, box));
    IwVector2d shift;
    HW_TRY(kTsfUnit, surface->CoverAcrossSeam(box, shift));
    for (const HwTSLibCurveList& segments : all.lists) HW_TRY(kTsfUnit, ShiftTrimCurves(segments, shift));
  }

  TsfLoopList<HwTSLibTrimLoop2d> list;
  const bool natural = trimmed->IsOuterTrimLoopNatural();
  if (natural) HW_TRY(kTsfUnit, list.AppendNatural(context, surface.get()));
  const bool firstIsOuter = trimmed->AreTrimLoopsCorrectlyOrdered();
  for (unsigned i = 0; i < count; ++i) {
    HwStdAutoPtr<HwTSLibTrimLoop2d> loop(new (std::nothrow) HwTSLibTrimLoop2d(context, surface.get()));
    if (!loop.get()) return HwFail(kHwOutOfMemory, kTsfUnit);
    HwTSLibCurveList& segments = all.lists[i];
    status = loop->SetupTrimLoop(segments);
    if (status != kHwOk) return HwFail(status, kTsfUnit);
    segments.clear();  // the loop's now
    // A first loop that runs round an iso rectangle is the edge of a smaller surface: the
    // surface is cut back to it, so its boundary is the exact natural one.
    if (i == 0 && !natural && firstIsOuter && loop->TestForIsoRectangle()) {
      HW_TRY(kTsfUnit, m_logger->Send(HwMsgDetail, "Outer loop was rectangle on iso curves, trimming back surface"));
      IwExtent2d box;
      box.Init();
      HW_TRY(kTsfUnit, loop->IsoRectangleBounds(box));
      HW_TRY(kTsfUnit, surface->Trim(box));
      loop.reset(new (std::nothrow) HwTSLibTrimLoop2d(context, surface.get()));
      if (!loop.get()) return HwFail(kHwOutOfMemory, kTsfUnit);
      HW_TRY(kTsfUnit, loop->SetupNaturalOuterTrimLoop());
    }
    HW_TRY(kTsfUnit, loop->CleanUp());
    HW_TRY(kTsfUnit, list.Append(loop.release()));
  }
  if (list.loops.empty()) return HwFail(kHwFailure, kTsfUnit);

  // A natural outer loop is put first, so the order is known then too.
  HW_TRY(kTsfUnit, list.Assemble(context, surface, natural || firstIsOuter, trimmed->AreTrimLoopsCorrectlyOriented(),
                                 true, result));
  return kHwOk;
}

long HwNlibObjectToTSLib::ConvertTrimmedSurfaceModelLoops(const HwNlibTrimmedSurface* trimmed, IwBrep*& result) const {
  result = nullptr;
  HwTSLibContext context(*m_context, *m_logger, m_tolerance3d, m_toleranceUV);
  context.SetInterrupt(m_interrupt);
  HwStdAutoPtr<HwTSLibSurface> surface(new (std::nothrow) HwTSLibSurface(context));
  if (!surface.get()) return HwFail(kHwOutOfMemory, kTsfUnit);
  IwBSplineSurface* made = nullptr;
  long status = ConvertSurfaceModelOnly(trimmed->GetSurface(), made);
  if (status != kHwOk) {
    delete made;
    return HwFail(status, kTsfUnit);
  }
  HW_TRY(kTsfUnit, surface->SetupSurface(made));
  if (!trimmed->HasModelSpaceLoops()) return HwFail(kHwNoModelCurve, kTsfUnit);

  TsfLoopList<HwTSLibTrimLoop3d> list;
  const bool natural = trimmed->IsOuterTrimLoopNatural();
  if (natural) HW_TRY(kTsfUnit, list.AppendNatural(context, surface.get()));
  const unsigned count = trimmed->GetTrimLoopCount();
  for (unsigned i = 0; i < count; ++i) {
    HwStdAutoPtr<HwTSLibTrimLoop3d> loop(new (std::nothrow) HwTSLibTrimLoop3d(context, surface.get()));
    if (!loop.get()) return HwFail(kHwOutOfMemory, kTsfUnit);
    HwTSLibCurveList segments;
    status = ConvertCurve(3, trimmed->GetTrimLoop(i)->GetModelSpaceLoop(), segments);
    if (status != kHwOk) {
      TsfDeleteSegments(segments);
      return HwFail(status, kTsfUnit);
    }
    HW_TRY(kTsfUnit, loop->SetupTrimLoop(segments));
    HW_TRY(kTsfUnit, loop->CleanUp());
    HW_TRY(kTsfUnit, list.Append(loop.release()));
  }
  if (list.loops.empty()) return HwFail(kHwFailure, kTsfUnit);
  const bool oriented = trimmed->AreTrimLoopsCorrectlyOriented();
  // A loop that only runs along a seam of a closed surface bounds nothing the kernel can make.
  if (!natural && !oriented && surface->IsClosed()) HW_TRY(kTsfUnit, list.loops[0]->CheckForIllformedSeamTrim());

  HW_TRY(kTsfUnit,
         list.Assemble(context, surface, natural || trimmed->AreTrimLoopsCorrectlyOrdered(), oriented, false, result));
  return kHwOk;
}
