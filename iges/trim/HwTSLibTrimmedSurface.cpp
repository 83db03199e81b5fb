// Trimmed surfaces into one-face kernel solids: the loops are repaired in the representation
// that suits the surface, and the other representation gets its chance when that fails.
#include "Iges/HwTSLibNlibObject.h"

#include "trim/HwTSLibFaceAssembler.h"
#include "trim/HwTSLibTrimLoop2d.h"
#include "trim/HwTSLibTrimLoop3d.h"

#include <new>

#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "HwFailure.h"

namespace {
const char* const kTsfUnit = "HwTSLibTrimmedSurface";

long TsfFail(long status, unsigned line)
{
    return HwReportFailure(status, kTsfUnit, line);
}

#define HW_TSF_TRY(expr) HW_TRY_IN(kTsfUnit, expr)

// A non-zero face count is the least a solid handed on must have; the kernel builds the rest.
long TsfValidate(const IwBrep& brep)
{
    IwTA<IwFace*> faces;
    brep.GetFaces(faces);
    return faces.GetSize() > 0 ? 1000 : 2202;
}

// Owns the loops until the assembler has taken their curves.
template <class Loop>
struct TsfLoopList
{
    TsfLoopList() = default;
    TsfLoopList(const TsfLoopList&) = delete;
    TsfLoopList& operator=(const TsfLoopList&) = delete;
    ~TsfLoopList()
    {
        for (Loop* loop : loops)
            delete loop;
    }
    long Append(Loop* loop)
    {
        loops.push_back(loop);
        if (loops.InError()) {
            delete loop;
            return 1002;
        }
        return 1000;
    }
    // The surface's own edge as the first loop.
    long AppendNatural(HwTSLibContext& context, HwTSLibSurface* surface)
    {
        Loop* loop = new (std::nothrow) Loop(context, surface);
        if (!loop)
            return 1002;
        long status = Append(loop);
        if (status == 1000)
            status = loop->SetupNaturalOuterTrimLoop();
        return status == 1000 ? loop->CleanUp() : status;
    }
    // The face of the loops on the surface, which the assembler takes; the surface is adjusted
    // to late singularities only for parameter-space loops, whose gaps found them.
    long Assemble(HwTSLibContext& context, HwStdAutoPtr<HwTSLibSurface>& surface, bool ordered, bool oriented,
                  bool adjust, IwBrep*& result)
    {
        HwTSLibIwFaceAssembler assembler(context);
        HW_TSF_TRY(assembler.MakeBrep());
        assembler.SetSurface(surface.release());
        HW_TSF_TRY(assembler.SetLoops(loops, ordered || loops.size() < 2, oriented));
        if (adjust)
            HW_TSF_TRY(assembler.AdjustSurface());
        HW_TSF_TRY(assembler.MakeFace());
        HW_TSF_TRY(assembler.FixFace());
        HW_TSF_TRY(assembler.CheckFace());
        HW_TSF_TRY(TsfValidate(*assembler.GetBrep()));
        result = assembler.ReleaseBrep();
        return 1000;
    }
    HwStdVector<Loop*> loops;
};

void TsfDeleteSegments(HwTSLibCurveList& segments)
{
    for (IwBSplineCurve* c : segments)
        delete c;
    segments.clear();
}

} // namespace

bool HwNlibObjectToTSLib::CanUseParameterLoops(const HwNlibTrimmedSurface* trimmed)
{
    const HwNlibSurface* surface = trimmed ? trimmed->GetSurface() : nullptr;
    if (!surface || !trimmed->HasParameterSpaceLoops())
        return false;
    return surface->NurbsParameterizationCorrect() || surface->CanCorrectForNurbsParameterization();
}

bool HwNlibObjectToTSLib::CanUseModelLoops(const HwNlibTrimmedSurface* trimmed)
{
    return trimmed && trimmed->GetSurface() && trimmed->HasModelSpaceLoops();
}

bool HwNlibObjectToTSLib::ShouldWePreferParameterLoops(const HwNlibTrimmedSurface* trimmed)
{
    return trimmed && trimmed->GetSurface() && trimmed->GetSurface()->NurbsParameterizationCorrect();
}

long HwNlibObjectToTSLib::ConvertTrimmedSurface(const HwNlibTrimmedSurface* trimmed, IwBrep*& result) const
{
    result = nullptr;
    if (!trimmed || !trimmed->GetSurface())
        return TsfFail(1001, __LINE__);
    const bool parameter = CanUseParameterLoops(trimmed);
    const bool model = CanUseModelLoops(trimmed);
    if (parameter && model) {
        const bool preferParameter = ShouldWePreferParameterLoops(trimmed);
        long status = preferParameter ? ConvertTrimmedSurfaceParameterLoops(trimmed, result)
                                      : ConvertTrimmedSurfaceModelLoops(trimmed, result);
        if (status == 1000)
            return 1000;
        HW_TSF_TRY(m_logger->SendWithReason(
            HwMsgInfo, preferParameter ? "Parameter space trim failed" : "Model space trim failed", status));
        HW_TSF_TRY(m_logger->Send(HwMsgInfo,
                                  preferParameter ? "Trying model space trim" : "Trying parameter space trim"));
        status = preferParameter ? ConvertTrimmedSurfaceModelLoops(trimmed, result)
                                 : ConvertTrimmedSurfaceParameterLoops(trimmed, result);
        return status == 1000 ? 1000 : TsfFail(status, __LINE__);
    }
    if (parameter)
        return ConvertTrimmedSurfaceParameterLoops(trimmed, result);
    if (model)
        return ConvertTrimmedSurfaceModelLoops(trimmed, result);
    return TsfFail(2313, __LINE__);
}

long HwNlibObjectToTSLib::ConvertTrimmedSurfaceParameterLoops(const HwNlibTrimmedSurface* trimmed,
                                                              IwBrep*& result) const
{
    result = nullptr;
    HwTSLibContext context(*m_context, *m_logger, m_tolerance3d, m_toleranceUV);
    HwStdAutoPtr<HwTSLibSurface> surface(new (std::nothrow) HwTSLibSurface(context));
    if (!surface.get())
        return TsfFail(1002, __LINE__);
    const HwNlibSurface* nlibSurface = trimmed->GetSurface();
    IwBSplineSurface* made = nullptr;
    bool correct = false;
    long status = ConvertSurface(nlibSurface, made, correct);
    if (status != 1000) {
        delete made;
        return TsfFail(status, __LINE__);
    }
    HW_TSF_TRY(surface->SetupSurface(made));
    if (!trimmed->HasParameterSpaceLoops())
        return TsfFail(2310, __LINE__);
    if (!correct && !nlibSurface->CanCorrectForNurbsParameterization())
        return TsfFail(2312, __LINE__);

    TsfLoopList<HwTSLibTrimLoop2d> list;
    const bool natural = trimmed->IsOuterTrimLoopNatural();
    if (natural)
        HW_TSF_TRY(list.AppendNatural(context, surface.get()));
    const unsigned count = trimmed->GetTrimLoopCount();
    const bool firstIsOuter = trimmed->AreTrimLoopsCorrectlyOrdered();
    for (unsigned i = 0; i < count; ++i) {
        HwStdAutoPtr<HwTSLibTrimLoop2d> loop(new (std::nothrow) HwTSLibTrimLoop2d(context, surface.get()));
        if (!loop.get())
            return TsfFail(1002, __LINE__);
        const HwNlibCurve* uv = trimmed->GetTrimLoop(i)->GetParameterSpaceLoop();
        HwTSLibCurveList segments;
        if (correct) {
            status = ConvertCurve(2, uv, segments);
        } else {
            HwNlibStack stack;
            HwNlibCurve* corrected = nullptr;
            status = CorrectForNurbsParameterization(nlibSurface, uv, m_toleranceUV, stack, corrected);
            if (status == 1000)
                status = ConvertCurve(2, corrected, segments);
            delete corrected;
        }
        if (status != 1000) {
            TsfDeleteSegments(segments);
            return TsfFail(status, __LINE__);
        }
        status = loop->SetupTrimLoop(segments);
        if (status != 1000)
            return TsfFail(status, __LINE__);
        // A first loop that runs round an iso rectangle is the edge of a smaller surface: the
        // surface is cut back to it, so its boundary is the exact natural one.
        if (i == 0 && !natural && firstIsOuter && loop->TestForIsoRectangle()) {
            HW_TSF_TRY(m_logger->Send(HwMsgDetail, "Outer loop was rectangle on iso curves, trimming back surface"));
            IwExtent2d box;
            box.Init();
            HW_TSF_TRY(loop->IsoRectangleBounds(box));
            HW_TSF_TRY(surface->Trim(box));
            loop.reset(new (std::nothrow) HwTSLibTrimLoop2d(context, surface.get()));
            if (!loop.get())
                return TsfFail(1002, __LINE__);
            HW_TSF_TRY(loop->SetupNaturalOuterTrimLoop());
        }
        HW_TSF_TRY(loop->CleanUp());
        HW_TSF_TRY(list.Append(loop.release()));
    }
    if (list.loops.empty())
        return TsfFail(1001, __LINE__);

    // A natural outer loop is put first, so the order is known then too.
    HW_TSF_TRY(list.Assemble(context, surface, natural || firstIsOuter, trimmed->AreTrimLoopsCorrectlyOriented(),
                             true, result));
    return 1000;
}

long HwNlibObjectToTSLib::ConvertTrimmedSurfaceModelLoops(const HwNlibTrimmedSurface* trimmed,
                                                          IwBrep*& result) const
{
    result = nullptr;
    HwTSLibContext context(*m_context, *m_logger, m_tolerance3d, m_toleranceUV);
    HwStdAutoPtr<HwTSLibSurface> surface(new (std::nothrow) HwTSLibSurface(context));
    if (!surface.get())
        return TsfFail(1002, __LINE__);
    IwBSplineSurface* made = nullptr;
    long status = ConvertSurfaceModelOnly(trimmed->GetSurface(), made);
    if (status != 1000) {
        delete made;
        return TsfFail(status, __LINE__);
    }
    HW_TSF_TRY(surface->SetupSurface(made));
    if (!trimmed->HasModelSpaceLoops())
        return TsfFail(2311, __LINE__);

    TsfLoopList<HwTSLibTrimLoop3d> list;
    const bool natural = trimmed->IsOuterTrimLoopNatural();
    if (natural)
        HW_TSF_TRY(list.AppendNatural(context, surface.get()));
    const unsigned count = trimmed->GetTrimLoopCount();
    for (unsigned i = 0; i < count; ++i) {
        HwStdAutoPtr<HwTSLibTrimLoop3d> loop(new (std::nothrow) HwTSLibTrimLoop3d(context, surface.get()));
        if (!loop.get())
            return TsfFail(1002, __LINE__);
        HwTSLibCurveList segments;
        status = ConvertCurve(3, trimmed->GetTrimLoop(i)->GetModelSpaceLoop(), segments);
        if (status != 1000) {
            TsfDeleteSegments(segments);
            return TsfFail(status, __LINE__);
        }
        HW_TSF_TRY(loop->SetupTrimLoop(segments));
        HW_TSF_TRY(loop->CleanUp());
        HW_TSF_TRY(list.Append(loop.release()));
    }
    if (list.loops.empty())
        return TsfFail(1001, __LINE__);
    const bool oriented = trimmed->AreTrimLoopsCorrectlyOriented();
    // A loop that only runs along a seam of a closed surface bounds nothing the kernel can make.
    if (!natural && !oriented && surface->IsClosed())
        HW_TSF_TRY(list.loops[0]->CheckForIllformedSeamTrim());

    HW_TSF_TRY(list.Assemble(context, surface, natural || trimmed->AreTrimLoopsCorrectlyOrdered(), oriented, false,
                             result));
    return 1000;
}
