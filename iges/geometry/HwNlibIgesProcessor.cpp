// Entity translation on reading: the dispatch by entity type, the parameter conventions shared by
// every translator, the transformation matrix entity, and the curve, point and surface entities.
#include "geometry/HwNlibIgesProcessor.h"
#include "Iges/HwStatus.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const char* const kProcessorUnit = "HwNlibIgesProcessor";

// Each parameter: advance, then a typed read with its default.
long ReadReal(HwFFDIterator& it, double& value)
{
    HW_TRY(kProcessorUnit, it++);
    value = it.GetReal(0.0);
    return kHwOk;
}

long ReadUnsigned(HwFFDIterator& it, unsigned& value)
{
    HW_TRY(kProcessorUnit, it++);
    value = static_cast<unsigned>(it.GetUnsignedInteger(0));
    return kHwOk;
}

long ReadInteger(HwFFDIterator& it, int& value)
{
    HW_TRY(kProcessorUnit, it++);
    value = it.GetInteger(0);
    return kHwOk;
}

long ReadLogical(HwFFDIterator& it, bool& value)
{
    HW_TRY(kProcessorUnit, it++);
    value = it.GetLogical(false);
    return kHwOk;
}

long ReadReals(HwFFDIterator& it, double* values, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        HW_TRY(kProcessorUnit, ReadReal(it, values[i]));
    return kHwOk;
}

long ReadPoint(HwFFDIterator& it, Nu::point& p)
{
    double v[3];
    HW_TRY(kProcessorUnit, ReadReals(it, v, 3));
    p = {v[0], v[1], v[2]};
    return kHwOk;
}

long Skip(HwFFDIterator& it, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        HW_TRY(kProcessorUnit, it++);
    return kHwOk;
}

// Counts come from the file: the values they announce must be there, so that a damaged count asks
// for no more memory than the entity's own data justify.
long CheckAnnounced(const HwFreeFormattedData& data, double values)
{
    return values <= double(data.Count()) ? kHwOk : HwFail(kHwCountOutOfRange, kProcessorUnit);
}

// Chains of references deeper than this fail, so that a hostile file cannot exhaust the stack.
constexpr unsigned kMaxProcessingDepth = 1000;
} // namespace

long HwNlibIgesProcessor::Process()
{
    HwFFDIterator it(m_parameters);
    switch (m_entry.m_entityType) {
    case 100:
        return Process100(it);
    case 102:
        return Process102(it);
    case 104:
        return Process104(it);
    case 106:
        return Process106(it);
    case 108:
        return Process108(it);
    case 110:
        return Process110(it);
    case 112:
        return Process112(it);
    case 114:
        return Process114(it);
    case 116:
        return Process116(it);
    case 118:
        return Process118(it);
    case 120:
        return Process120(it);
    case 122:
        return Process122(it);
    case 124:
        return Process124(it);
    case 126:
        return Process126(it);
    case 128:
        return Process128(it);
    case 130:
        return Process130(it);
    case 140:
        return Process140(it);
    case 141:
        return Process141(it);
    case 142:
        return Process142(it);
    case 143:
        return Process143(it);
    case 144:
        return Process144(it);
    case 186:
        return Process186(it);
    case 308:
        return Process308(it);
    case 408:
        return Process408(it);
    case 502:
        return Process502(it);
    case 504:
        return Process504(it);
    case 508:
        return Process508(it);
    case 510:
        return Process510(it);
    case 514:
        return Process514(it);
    default:
        // Entities that make no geometry are passed over: processed, nothing stored.
        return kHwOk;
    }
}

long HwNlibIgesProcessor::ApplyTransformation(HwNlibObject* object)
{
    if (m_entry.m_transform == 0)
        return kHwOk;
    if (m_entry.m_transform < 0)
        return HwFail(kHwFailure, kProcessorUnit);
    Nu::rmatrix* matrix = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetTransform(static_cast<unsigned>(m_entry.m_transform), matrix));
    return object->Transform(matrix);
}

long HwNlibIgesProcessor::ApplyTransformation(Nu::rmatrix* matrix)
{
    if (m_entry.m_transform == 0)
        return kHwOk;
    if (m_entry.m_transform < 0)
        return HwFail(kHwFailure, kProcessorUnit);
    Nu::rmatrix* parent = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetTransform(static_cast<unsigned>(m_entry.m_transform), parent));
    // This matrix acts first, then the one it points to.
    M_rmamul(parent, matrix, matrix);
    return kHwOk;
}

long HwNlibIgesProcessor::CheckTransformAndStore(HwNlibObject* object)
{
    if (!object)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    long status = ApplyTransformation(object);
    if (status == kHwOk)
        status = m_owner.AddObject(m_de, object);
    else
        delete object;
    return status == kHwOk ? kHwOk : HwFail(status, kProcessorUnit);
}

long HwNlibIgesProcessor::GetCurveOnly(unsigned de, HwNlibCurve*& curve)
{
    bool isPoint = false;
    HW_TRY(kProcessorUnit, m_owner.GetCurve(de, curve, isPoint));
    return isPoint || !curve ? HwFail(kHwFailure, kProcessorUnit) : kHwOk;
}

long HwNlibIgesProcessor::Process100(HwFFDIterator& it)
{
    double v[7];
    HW_TRY(kProcessorUnit, ReadReals(it, v, 7));
    HW_TRY(kProcessorUnit, it++);
    auto circle = std::unique_ptr<HwNlibCircle>(new (std::nothrow) HwNlibCircle);
    if (!circle)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, circle->SetCircle(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(circle.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process102(HwFFDIterator& it)
{
    auto composite = std::unique_ptr<HwNlibCompositeCurve>(new (std::nothrow) HwNlibCompositeCurve);
    if (!composite)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    unsigned n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
    for (unsigned i = 0; i < n; ++i) {
        unsigned member = 0;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, member));
        HwNlibCurve* curve = nullptr;
        bool isPoint = false;
        HW_TRY(kProcessorUnit, m_owner.GetCurve(member, curve, isPoint));
        if (isPoint)
            continue;
        HW_TRY(kProcessorUnit, composite->AddCopyOfCurve(curve));
    }
    HW_TRY(kProcessorUnit, it++);
    if (composite->GetCount() == 0)
        return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, ApplyTransformation(composite.get()));
    HW_TRY(kProcessorUnit, composite->FixupOrientations());
    if (composite->IsOrientationSuspect())
        HW_TRY(kProcessorUnit, m_owner.GetLogger().Send(HwMsgWarning, "Had to reverse segments in composite curve"));
    HW_TRY(kProcessorUnit, m_owner.AddObject(m_de, composite.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process104(HwFFDIterator& it)
{
    double v[11];
    HW_TRY(kProcessorUnit, ReadReals(it, v, 11));
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(
        new (std::nothrow) HwNlibConic(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10])));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process106(HwFFDIterator& it)
{
    unsigned ip = 0, n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, ip));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    if (ip < 1 || ip > 3) {
        m_owner.GetLogger().SendWithReason(HwMsgError, "Linear path type is not 1, 2 or 3, the kinds an IGES copious data entity has", 2101);
        return HwFail(kHwBadLinearPath, kProcessorUnit);
    }
    const unsigned per = ip == 1 ? 2 : ip == 2 ? 3 : 6;
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(n) * per));
    if (n < 2)
        return HwFail(kHwFailure, kProcessorUnit);
    std::vector<Nu::point> points(n);
    double zt = 0;
    if (ip == 1)
        HW_TRY(kProcessorUnit, ReadReal(it, zt));
    for (Nu::point& p : points) {
        if (ip == 1) {
            HW_TRY(kProcessorUnit, ReadReal(it, p.x));
            HW_TRY(kProcessorUnit, ReadReal(it, p.y));
            p.z = zt;
        } else {
            HW_TRY(kProcessorUnit, ReadPoint(it, p));
            if (ip == 3)
                HW_TRY(kProcessorUnit, Skip(it, 3));
        }
    }
    HW_TRY(kProcessorUnit, it++);
    Nu::curve* c = nullptr;
    HW_TRY(kProcessorUnit, MakeRawCurve(m_stack, c));
    if (N_igs106(long(n) - 1, points.data(), c, m_stack) != 0)
        return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibCURVE(c, m_stack)));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process108(HwFFDIterator& it)
{
    double v[4];
    HW_TRY(kProcessorUnit, ReadReals(it, v, 4));
    if (m_entry.m_form == 0) {
        HW_TRY(kProcessorUnit, it++);
        auto plane = std::unique_ptr<HwNlibPlane>(new (std::nothrow) HwNlibPlane);
        if (!plane)
            return HwFail(kHwOutOfMemory, kProcessorUnit);
        HW_TRY(kProcessorUnit, plane->SetPlane(v[0], v[1], v[2], v[3]));
        HW_TRY(kProcessorUnit, CheckTransformAndStore(plane.release()));
        HW_TRY(kProcessorUnit, Skip(it, 5));
        return m_owner.ScanForAssociatedData(m_de, it);
    }
    if (m_entry.m_form != 1)
        return HwFail(kHwFailure, kProcessorUnit);
    unsigned boundary = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, boundary));
    HW_TRY(kProcessorUnit, it++);
    HwNlibCurve* curve = nullptr;
    HW_TRY(kProcessorUnit, GetCurveOnly(boundary, curve));
    Nu::minmaxbox box{};
    HW_TRY(kProcessorUnit, CalculateMinMaxBox(curve, box));
    // A patch of the plane that covers the boundary's box.
    HwNlibPlane plane;
    HW_TRY(kProcessorUnit, plane.SetPlane(v[0], v[1], v[2], v[3]));
    HW_TRY(kProcessorUnit, plane.BoundInfinite(&box));
    Nu::surface* nurbs = nullptr;
    HW_TRY(kProcessorUnit, plane.MakeNurbs(m_stack, m_owner.GetTolerance(), nurbs));
    HwNlibSURFACE* patch = new (std::nothrow) HwNlibSURFACE(nurbs, m_stack);
    if (!patch)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    auto trimmed = std::unique_ptr<HwNlibTrimmedSurface>(new (std::nothrow) HwNlibTrimmedSurface(patch, true));
    if (!trimmed) {
        delete patch;
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    }
    HwNlibTrimLoop* loop = new (std::nothrow) HwNlibTrimLoop(curve, nullptr, 2, false);
    if (!loop)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    const long status = trimmed->AddOuterTrimLoop(loop, true);
    if (status != kHwOk) {
        delete loop;
        return HwFail(status, kProcessorUnit);
    }
    HW_TRY(kProcessorUnit, CheckTransformAndStore(trimmed.release()));
    HW_TRY(kProcessorUnit, Skip(it, 4));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process110(HwFFDIterator& it)
{
    Nu::point a, b;
    HW_TRY(kProcessorUnit, ReadPoint(it, a));
    HW_TRY(kProcessorUnit, ReadPoint(it, b));
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibStraight(a, b)));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process112(HwFFDIterator& it)
{
    unsigned n = 0;
    HW_TRY(kProcessorUnit, Skip(it, 3));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(n) * 13 + 1));
    if (n < 1)
        return HwFail(kHwFailure, kProcessorUnit);
    std::vector<double> breaks(std::size_t(n) + 1), coefficients(std::size_t(n) * 12);
    HW_TRY(kProcessorUnit, ReadReals(it, breaks.data(), n + 1));
    HW_TRY(kProcessorUnit, ReadReals(it, coefficients.data(), n * 12));
    HW_TRY(kProcessorUnit, it++);
    Nu::curve* c = nullptr;
    HW_TRY(kProcessorUnit, MakeRawCurve(m_stack, c));
    if (N_igs112(long(n), breaks.data(), coefficients.data(), c, m_stack) != 0)
        return HwFail(kHwFailure, kProcessorUnit);
    // A curve in a surface's parameters keeps its exact spline.
    if (m_entry.m_entityUse != 5 && N_toocra(c, m_owner.GetTolerance(), c, m_stack) != 0)
        return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibCURVE(c, m_stack)));
    HW_TRY(kProcessorUnit, Skip(it, 12));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process114(HwFFDIterator& it)
{
    unsigned m = 0, n = 0;
    HW_TRY(kProcessorUnit, Skip(it, 2));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, m));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, (double(m) + 1) * (double(n) + 1) * 48 + m + n));
    if (m < 1 || n < 1)
        return HwFail(kHwFailure, kProcessorUnit);
    std::vector<double> tu(std::size_t(m) + 1), tv(std::size_t(n) + 1), coefficients(std::size_t(m) * n * 48);
    HW_TRY(kProcessorUnit, ReadReals(it, tu.data(), m + 1));
    HW_TRY(kProcessorUnit, ReadReals(it, tv.data(), n + 1));
    for (unsigned i = 0; i < m; ++i) {
        HW_TRY(kProcessorUnit, ReadReals(it, coefficients.data() + std::size_t(i) * n * 48, n * 48));
        // The patch that closes the row.
        HW_TRY(kProcessorUnit, Skip(it, 48));
    }
    HW_TRY(kProcessorUnit, it++);
    Nu::surface* s = nullptr;
    HW_TRY(kProcessorUnit, MakeRawSurface(m_stack, s));
    if (N_igs114(long(m), long(n), tu.data(), tv.data(), coefficients.data(), s, m_stack) != 0 ||
        N_toosra(s, m_owner.GetTolerance(), s, m_stack) != 0)
        return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibSURFACE(s, m_stack)));
    HW_TRY(kProcessorUnit, Skip(it, 48 * (n + 1)));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process116(HwFFDIterator& it)
{
    Nu::point p;
    HW_TRY(kProcessorUnit, ReadPoint(it, p));
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibPoint(p)));
    HW_TRY(kProcessorUnit, Skip(it, 1));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process118(HwFFDIterator& it)
{
    unsigned first = 0, second = 0;
    int direction = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, first));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, second));
    HW_TRY(kProcessorUnit, ReadInteger(it, direction));
    HW_TRY(kProcessorUnit, it++);
    HwNlibCurve* a = nullptr;
    HwNlibCurve* b = nullptr;
    HW_TRY(kProcessorUnit, GetCurveOnly(first, a));
    HW_TRY(kProcessorUnit, GetCurveOnly(second, b));
    auto ruled = std::unique_ptr<HwNlibRuledSurface>(new (std::nothrow) HwNlibRuledSurface);
    if (!ruled)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, ruled->Create(a, b, static_cast<unsigned>(m_entry.m_form), static_cast<unsigned>(direction)));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(ruled.release()));
    HW_TRY(kProcessorUnit, Skip(it, 1));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process120(HwFFDIterator& it)
{
    unsigned axisDE = 0, generatrixDE = 0;
    double angles[2];
    HW_TRY(kProcessorUnit, ReadUnsigned(it, axisDE));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, generatrixDE));
    HW_TRY(kProcessorUnit, ReadReals(it, angles, 2));
    HW_TRY(kProcessorUnit, it++);
    HwNlibCurve* axis = nullptr;
    HwNlibCurve* generatrix = nullptr;
    HW_TRY(kProcessorUnit, GetCurveOnly(axisDE, axis));
    HW_TRY(kProcessorUnit, GetCurveOnly(generatrixDE, generatrix));
    auto revolution = std::unique_ptr<HwNlibSurfaceOfRevolution>(new (std::nothrow) HwNlibSurfaceOfRevolution);
    if (!revolution)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, revolution->Create(axis, generatrix, angles[0], angles[1]));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(revolution.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process122(HwFFDIterator& it)
{
    unsigned directrixDE = 0;
    Nu::point terminate;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, directrixDE));
    HW_TRY(kProcessorUnit, ReadPoint(it, terminate));
    HW_TRY(kProcessorUnit, it++);
    HwNlibCurve* directrix = nullptr;
    HW_TRY(kProcessorUnit, GetCurveOnly(directrixDE, directrix));
    auto tabulated = std::unique_ptr<HwNlibTabulatedCylinder>(new (std::nothrow) HwNlibTabulatedCylinder);
    if (!tabulated)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, tabulated->Create(directrix, terminate));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(tabulated.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process124(HwFFDIterator& it)
{
    double v[12];
    HW_TRY(kProcessorUnit, ReadReals(it, v, 12));
    HW_TRY(kProcessorUnit, it++);
    Nu::rmatrix* m = nullptr;
    HW_TRY(kProcessorUnit, MakeRawTransform(m_stack, m));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m->a[r][c] = v[4 * r + c];
    m->a[3][0] = m->a[3][1] = m->a[3][2] = 0;
    m->a[3][3] = 1;
    for (double x : v)
        if (!std::isfinite(x))
            return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, ApplyTransformation(m));
    HW_TRY(kProcessorUnit, m_owner.AddTransform(m_de, m));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process126(HwFFDIterator& it)
{
    unsigned K = 0, M = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, K));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, M));
    HW_TRY(kProcessorUnit, Skip(it, 4));
    // Knots, weights and points must all be there before anything is sized by K and M.
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(K) + M + 2 + 4.0 * (double(K) + 1)));
    if (M < 1 || M > 25)
        return HwFail(kHwFailure, kProcessorUnit);
    const long n = long(K), a = long(K) + M + 1;
    Nu::curve* c = S_getcur(n, short(M), a, m_stack);
    if (!c)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    for (long i = 0; i <= a; ++i)
        HW_TRY(kProcessorUnit, ReadReal(it, c->knt->U[i]));
    for (long i = 0; i <= a - 1; ++i)
        if (!(c->knt->U[i] <= c->knt->U[i + 1]))
            return HwFail(kHwFailure, kProcessorUnit);
    std::vector<double> w(std::size_t(n) + 1);
    for (long i = 0; i <= n; ++i) {
        HW_TRY(kProcessorUnit, ReadReal(it, w[std::size_t(i)]));
        if (!(w[std::size_t(i)] > 0))
            return HwFail(kHwFailure, kProcessorUnit);
    }
    for (long i = 0; i <= n; ++i) {
        Nu::point p;
        HW_TRY(kProcessorUnit, ReadPoint(it, p));
        const double wi = w[std::size_t(i)];
        c->pol->Pw[i] = {p.x * wi, p.y * wi, p.z * wi, wi};
    }
    double v0 = 0, v1 = 0;
    HW_TRY(kProcessorUnit, ReadReal(it, v0));
    HW_TRY(kProcessorUnit, ReadReal(it, v1));
    HW_TRY(kProcessorUnit, it++);
    HwAdjustIfNearKnot(unsigned(a + 1), c->knt->U, v0);
    HwAdjustIfNearKnot(unsigned(a + 1), c->knt->U, v1);
    double t0 = 0, t1 = 0;
    if (U_curpar(c, &t0, &t1) != 0)
        return HwFail(kHwFailure, kProcessorUnit);
    Nu::curve* result = c;
    // A curve used over part of its knot range is cut to that part.
    if ((v0 > t0 || v1 < t1) && v0 < v1 && v0 >= t0 && v1 <= t1) {
        HW_TRY(kProcessorUnit, MakeRawCurve(m_stack, result));
        HwNlibStack work;
        if (N_toocsg(c, v0, v1, result, work, m_stack) != 0)
            return HwFail(kHwFailure, kProcessorUnit);
    }
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibCURVE(result, m_stack)));
    HW_TRY(kProcessorUnit, Skip(it, 3));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process128(HwFFDIterator& it)
{
    unsigned K1 = 0, K2 = 0, M1 = 0, M2 = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, K1));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, K2));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, M1));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, M2));
    HW_TRY(kProcessorUnit, Skip(it, 5));
    const double points = (double(K1) + 1) * (double(K2) + 1);
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(K1) + M1 + 2 + double(K2) + M2 + 2 + 4 * points));
    if (M1 < 1 || M2 < 1 || M1 > 25 || M2 > 25)
        return HwFail(kHwFailure, kProcessorUnit);
    HwNlibStack local;
    const long a = long(K1) + M1 + 1, b = long(K2) + M2 + 1;
    double* S = S_getr1d(a, local);
    double* T = S_getr1d(b, local);
    double** W = S_getr2d(long(K1), long(K2), local);
    Nu::point** P = S_getp2d(long(K1), long(K2), local);
    if (!S || !T || !W || !P)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    for (long i = 0; i <= a; ++i)
        HW_TRY(kProcessorUnit, ReadReal(it, S[i]));
    for (long j = 0; j <= b; ++j)
        HW_TRY(kProcessorUnit, ReadReal(it, T[j]));
    for (unsigned j = 0; j <= K2; ++j)
        for (unsigned i = 0; i <= K1; ++i) {
            HW_TRY(kProcessorUnit, ReadReal(it, W[i][j]));
            if (!(W[i][j] > 0))
                return HwFail(kHwFailure, kProcessorUnit);
        }
    for (unsigned j = 0; j <= K2; ++j)
        for (unsigned i = 0; i <= K1; ++i)
            HW_TRY(kProcessorUnit, ReadPoint(it, P[i][j]));
    double range[4];
    HW_TRY(kProcessorUnit, ReadReals(it, range, 4));
    HW_TRY(kProcessorUnit, it++);
    HwAdjustIfNearKnot(unsigned(a + 1), S, range[0]);
    HwAdjustIfNearKnot(unsigned(a + 1), S, range[1]);
    HwAdjustIfNearKnot(unsigned(b + 1), T, range[2]);
    HwAdjustIfNearKnot(unsigned(b + 1), T, range[3]);
    for (long i = 0; i < a; ++i)
        if (!(S[i] <= S[i + 1]))
            return HwFail(kHwFailure, kProcessorUnit);
    for (long j = 0; j < b; ++j)
        if (!(T[j] <= T[j + 1]))
            return HwFail(kHwFailure, kProcessorUnit);
    Nu::surface* s = nullptr;
    HW_TRY(kProcessorUnit, MakeRawSurface(m_stack, s));
    if (N_igs128(long(K1), long(K2), short(M1), short(M2), S, T, W, P, range[0], range[1], range[2], range[3], s,
                 m_stack) != 0)
        return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibSURFACE(s, m_stack)));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process130(HwFFDIterator& it)
{
    unsigned baseDE = 0, flag = 0, functionDE = 0, coordinate = 0, taper = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, baseDE));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, flag));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, functionDE));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, coordinate));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, taper));
    double v[9];
    HW_TRY(kProcessorUnit, ReadReals(it, v, 9));
    HW_TRY(kProcessorUnit, it++);
    HwNlibCurve* base = nullptr;
    HW_TRY(kProcessorUnit, GetCurveOnly(baseDE, base));
    HwNlibCurve* function = nullptr;
    if (functionDE != 0) {
        bool isPoint = false;
        HW_TRY(kProcessorUnit, m_owner.GetCurve(functionDE, function, isPoint));
        if (isPoint)
            function = nullptr;
    }
    const HwNlibOffsetCurveDistanceType type =
        flag == 2 ? HwNlibOffsetLinear : flag == 3 ? HwNlibOffsetFunction : HwNlibOffsetUniform;
    auto offset = std::unique_ptr<HwNlibOffsetCurve>(new (std::nothrow) HwNlibOffsetCurve);
    if (!offset)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, offset->Create(base, type, function, coordinate, taper == 1, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                               v[7], v[8]));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(offset.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process140(HwFFDIterator& it)
{
    double v[4];
    unsigned baseDE = 0;
    HW_TRY(kProcessorUnit, ReadReals(it, v, 4));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, baseDE));
    HW_TRY(kProcessorUnit, it++);
    HwNlibSurface* base = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetSurface(baseDE, base));
    auto offset = std::unique_ptr<HwNlibOffsetSurface>(new (std::nothrow) HwNlibOffsetSurface);
    if (!offset)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, offset->Create(base, v[0], v[1], v[2], v[3]));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(offset.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

// ---- Trimming entities ------------------------------------------------------------------------

long HwNlibIgesProcessor::Warn(const char* text) { return m_owner.GetLogger().Send(HwMsgWarning, text); }

long HwNlibIgesProcessor::Process141(HwFFDIterator& it)
{
    unsigned type = 0, pref = 0, surface = 0, n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, type));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, pref));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, surface));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 3.0 * n));
    // The boundary counts 1 as model space and 2 as parameter space; the loop the other way.
    unsigned preference = pref == 1 ? 2 : pref == 2 ? 1 : pref;
    auto model = std::unique_ptr<HwNlibCompositeCurve>(new (std::nothrow) HwNlibCompositeCurve);
    std::unique_ptr<HwNlibCompositeCurve> uv;
    if (type != 0)
        uv.reset(new (std::nothrow) HwNlibCompositeCurve);
    if (!model || (type != 0 && !uv))
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    for (unsigned i = 0; i < n; ++i) {
        unsigned crvpt = 0, sense = 0, k = 0;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, crvpt));
        HW_TRY(kProcessorUnit, ReadUnsigned(it, sense));
        HwNlibCurve* curve = nullptr;
        bool isPoint = false;
        HW_TRY(kProcessorUnit, m_owner.GetCurve(crvpt, curve, isPoint));
        if (!isPoint)
            HW_TRY(kProcessorUnit, sense == 2 ? model->AddReversedCopyOfCurve(curve) : model->AddCopyOfCurve(curve));
        HW_TRY(kProcessorUnit, ReadUnsigned(it, k));
        HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, k));
        for (unsigned j = 0; j < k; ++j) {
            unsigned pointer = 0;
            HW_TRY(kProcessorUnit, ReadUnsigned(it, pointer));
            if (!uv)
                continue;
            HwNlibCurve* c = nullptr;
            HW_TRY(kProcessorUnit, GetCurveOnly(pointer, c));
            HW_TRY(kProcessorUnit, uv->AddCopyOfCurve(c));
        }
    }
    HW_TRY(kProcessorUnit, it++);
    // A loop needs a curve: a boundary of points only has none.
    if (model->GetCount() == 0)
        return HwFail(kHwFailure, kProcessorUnit);
    if (uv && uv->GetCount() == 0)
        uv.reset();
    if (!uv)
        preference = 2;
    HW_TRY(kProcessorUnit, model->FixupOrientations());
    if (model->IsOrientationSuspect())
        HW_TRY(kProcessorUnit, Warn("Had to reverse segments in model space trim loop"));
    if (uv) {
        HW_TRY(kProcessorUnit, uv->FixupOrientations());
        if (uv->IsOrientationSuspect())
            HW_TRY(kProcessorUnit, Warn("Had to reverse segments in parameter space trim loop"));
    }
    HwNlibTrimLoop* loop = new (std::nothrow) HwNlibTrimLoop(model.get(), uv.get(), preference, true);
    if (!loop)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    model.release();
    uv.release();
    HW_TRY(kProcessorUnit, CheckTransformAndStore(loop));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process142(HwFFDIterator& it)
{
    unsigned crtn = 0, sptr = 0, bptr = 0, cptr = 0, pref = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, crtn));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, sptr));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, bptr));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, cptr));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, pref));
    HW_TRY(kProcessorUnit, it++);
    HwNlibSurface* surface = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetSurface(sptr, surface));
    // A curve that is missing or failed leaves its side empty; a point there is no curve at all.
    const auto lookUp = [&](unsigned de, HwNlibCurve*& curve) -> long {
        curve = nullptr;
        if (de == 0)
            return kHwOk;
        bool isPoint = false;
        const long status = m_owner.GetCurve(de, curve, isPoint);
        if (status == kHwOk && isPoint)
            return HwFail(kHwFailure, kProcessorUnit);
        if (status != kHwOk && status != 1001)
            return HwFail(status, kProcessorUnit);
        if (status != kHwOk)
            curve = nullptr;
        return kHwOk;
    };
    HwNlibCurve* uv = nullptr;
    HwNlibCurve* model = nullptr;
    HW_TRY(kProcessorUnit, lookUp(bptr, uv));
    HW_TRY(kProcessorUnit, lookUp(cptr, model));
    if (!uv && !model)
        return HwFail(kHwFailure, kProcessorUnit);
    if (bptr != 0 && !uv)
        HW_TRY(kProcessorUnit, Warn("Unable to create parameter space trimming loop"));
    if (cptr != 0 && !model)
        HW_TRY(kProcessorUnit, Warn("Unable to create model space trimming loop"));
    const unsigned preference = !uv ? 2 : !model ? 1 : pref;
    HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibTrimLoop(model, uv, preference, false)));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process143(HwFFDIterator& it)
{
    unsigned type = 0, sptr = 0, n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, type));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, sptr));
    HwNlibSurface* surface = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetSurface(sptr, surface));
    auto trimmed = std::unique_ptr<HwNlibTrimmedSurface>(new (std::nothrow) HwNlibTrimmedSurface(surface, false));
    if (!trimmed)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
    for (unsigned i = 0; i < n; ++i) {
        unsigned pointer = 0;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, pointer));
        HwNlibTrimLoop* loop = nullptr;
        HW_TRY(kProcessorUnit, m_owner.GetTrimLoop(pointer, loop));
        HW_TRY(kProcessorUnit, trimmed->AddTrimLoop(loop, false));
    }
    HW_TRY(kProcessorUnit, it++);
    trimmed->MarkTrimLoopsCorrectlyOriented();
    HW_TRY(kProcessorUnit, CheckTransformAndStore(trimmed.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process144(HwFFDIterator& it)
{
    unsigned pts = 0, n1 = 0, n2 = 0, pto = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, pts));
    HwNlibSurface* surface = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetSurface(pts, surface));
    auto trimmed = std::unique_ptr<HwNlibTrimmedSurface>(new (std::nothrow) HwNlibTrimmedSurface(surface, false));
    if (!trimmed)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n1));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n2));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, pto));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n2));
    if (n1 != 0) {
        HwNlibTrimLoop* outer = nullptr;
        HW_TRY(kProcessorUnit, m_owner.GetTrimLoop(pto, outer));
        HW_TRY(kProcessorUnit, trimmed->AddOuterTrimLoop(outer, false));
    } else {
        HW_TRY(kProcessorUnit, trimmed->NaturalOuterTrimLoop());
    }
    for (unsigned i = 0; i < n2; ++i) {
        unsigned pointer = 0;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, pointer));
        HwNlibTrimLoop* loop = nullptr;
        HW_TRY(kProcessorUnit, m_owner.GetTrimLoop(pointer, loop));
        HW_TRY(kProcessorUnit, trimmed->AddTrimLoop(loop, false));
    }
    HW_TRY(kProcessorUnit, it++);
    if (trimmed->IsSurfaceInfinite())
        HW_TRY(kProcessorUnit, trimmed->BindInfiniteSurface());
    HW_TRY(kProcessorUnit, CheckTransformAndStore(trimmed.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

// ---- Solid B-rep entities ---------------------------------------------------------------------

long HwNlibIgesProcessor::Process502(HwFFDIterator& it)
{
    unsigned n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 3.0 * n));
    for (unsigned i = 1; i <= n; ++i) {
        Nu::point p;
        HW_TRY(kProcessorUnit, ReadPoint(it, p));
        HW_TRY(kProcessorUnit, m_owner.AddVertex(m_de, i, p));
    }
    HW_TRY(kProcessorUnit, it++);
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process504(HwFFDIterator& it)
{
    unsigned n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 5.0 * n));
    for (unsigned i = 1; i <= n; ++i) {
        unsigned v[5];
        for (unsigned& x : v)
            HW_TRY(kProcessorUnit, ReadUnsigned(it, x));
        HW_TRY(kProcessorUnit, m_owner.AddEdge(m_de, i, v[0], v[1], v[2], v[3], v[4]));
    }
    HW_TRY(kProcessorUnit, it++);
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process508(HwFFDIterator& it)
{
    unsigned loop = 0, n = 0;
    HW_TRY(kProcessorUnit, m_owner.AddLoop(m_de, loop));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 5.0 * n));
    for (unsigned i = 0; i < n; ++i) {
        unsigned type = 0, list = 0, index = 0, k = 0;
        bool orientation = false;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, type));
        HW_TRY(kProcessorUnit, ReadUnsigned(it, list));
        HW_TRY(kProcessorUnit, ReadUnsigned(it, index));
        HW_TRY(kProcessorUnit, ReadLogical(it, orientation));
        HW_TRY(kProcessorUnit, ReadUnsigned(it, k));
        HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 2.0 * k));
        HwStdVector<unsigned> curves;
        for (unsigned j = 0; j < k; ++j) {
            bool isoparametric = false;
            unsigned curve = 0;
            HW_TRY(kProcessorUnit, ReadLogical(it, isoparametric));
            HW_TRY(kProcessorUnit, ReadUnsigned(it, curve));
            curves.push_back(curve);
            HW_TRY(kProcessorUnit, curves.IsOkay());
        }
        HW_TRY(kProcessorUnit, m_owner.AddLoopEdge(loop, type == 0, list, index, orientation, curves));
    }
    HW_TRY(kProcessorUnit, it++);
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process510(HwFFDIterator& it)
{
    unsigned surface = 0, n = 0;
    bool outer = false;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, surface));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, ReadLogical(it, outer));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
    HwStdVector<unsigned> loops;
    for (unsigned i = 0; i < n; ++i) {
        unsigned loop = 0;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, loop));
        loops.push_back(loop);
        HW_TRY(kProcessorUnit, loops.IsOkay());
    }
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, m_owner.AddFace(m_de, surface, outer, loops));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process514(HwFFDIterator& it)
{
    HwNlibShell* blank = nullptr;
    HW_TRY(kProcessorUnit, m_owner.MakeBlankShell(blank));
    std::unique_ptr<HwNlibShell> shell(blank);
    unsigned n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 2.0 * n));
    HwStdVector<HwNlibShellFace> faces;
    for (unsigned i = 0; i < n; ++i) {
        unsigned face = 0, number = 0;
        bool orientation = false;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, face));
        HW_TRY(kProcessorUnit, ReadLogical(it, orientation));
        HW_TRY(kProcessorUnit, m_owner.LookupSolidComponent(face, 0, number));
        faces.push_back({number, orientation});
        HW_TRY(kProcessorUnit, faces.IsOkay());
    }
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, shell->SetFaces(faces));
    // A shell moves with its solid only: its own matrix is not applied.
    HW_TRY(kProcessorUnit, m_owner.AddObject(m_de, shell.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process186(HwFFDIterator& it)
{
    HwNlibBrep* blank = nullptr;
    HW_TRY(kProcessorUnit, m_owner.MakeBlankBrep(blank));
    std::unique_ptr<HwNlibBrep> brep(blank);
    unsigned outerDE = 0, n = 0;
    bool outerOrientation = false;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, outerDE));
    HW_TRY(kProcessorUnit, ReadLogical(it, outerOrientation));
    HwNlibShell* outer = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetShell(outerDE, outer));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 2.0 * n));
    HwStdVector<HwNlibVoidShell> voids;
    for (unsigned i = 0; i < n; ++i) {
        unsigned voidDE = 0;
        bool orientation = false;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, voidDE));
        HW_TRY(kProcessorUnit, ReadLogical(it, orientation));
        HwNlibShell* shell = nullptr;
        HW_TRY(kProcessorUnit, m_owner.GetShell(voidDE, shell));
        voids.push_back({shell, orientation});
        HW_TRY(kProcessorUnit, voids.IsOkay());
    }
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, brep->Create(outer, outerOrientation, voids));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(brep.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

// ---- Subfigures --------------------------------------------------------------------------------

long HwNlibIgesProcessor::Process308(HwFFDIterator& it)
{
    auto collection = std::unique_ptr<HwNlibIgesCollection>(new (std::nothrow) HwNlibIgesCollection(false));
    if (!collection)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    unsigned depth = 0, n = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, depth));
    HW_TRY(kProcessorUnit, it++);
    it.GetString(HwStdString());
    HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
    for (unsigned i = 0; i < n; ++i) {
        unsigned member = 0;
        HW_TRY(kProcessorUnit, ReadUnsigned(it, member));
        HwNlibObject* object = nullptr;
        const long status = m_owner.GetObject(member, object);
        if (status == kHwOk) {
            HW_TRY(kProcessorUnit, collection->AddObject(member, object));
            continue;
        }
        char text[100];
        std::snprintf(text, sizeof text, "Unable to add object (DE %u) to subfigure definition", member);
        HW_TRY(kProcessorUnit, m_owner.GetLogger().SendWithReason(HwMsgWarning, text, status));
    }
    HW_TRY(kProcessorUnit, it++);
    HW_TRY(kProcessorUnit, CheckTransformAndStore(collection.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process408(HwFFDIterator& it)
{
    auto collection = std::unique_ptr<HwNlibIgesCollection>(new (std::nothrow) HwNlibIgesCollection(false));
    if (!collection)
        return HwFail(kHwOutOfMemory, kProcessorUnit);
    unsigned definitionDE = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, definitionDE));
    HwNlibIgesCollection* definition = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetCollection(definitionDE, definition));
    for (const auto* p = definition->Begin(); p != definition->End(); ++p)
        HW_TRY(kProcessorUnit, collection->AddObject(p->first, p->second));
    double x = 0, y = 0, z = 0, scale = 1;
    HW_TRY(kProcessorUnit, ReadReal(it, x));
    HW_TRY(kProcessorUnit, ReadReal(it, y));
    HW_TRY(kProcessorUnit, ReadReal(it, z));
    HW_TRY(kProcessorUnit, it++);
    // The scale defaults to 1 when it is left out.
    scale = it.GetReal(1.0);
    HW_TRY(kProcessorUnit, it++);
    // Scaled first, then the instance's matrix, then moved.
    if (scale != 1.0) {
        if (scale == 0.0 || !std::isfinite(scale))
            return HwFail(kHwFailure, kProcessorUnit);
        Nu::rmatrix m;
        IdentityMatrix(m);
        m.a[0][0] = m.a[1][1] = m.a[2][2] = scale;
        HW_TRY(kProcessorUnit, collection->Transform(&m));
    }
    HW_TRY(kProcessorUnit, ApplyTransformation(collection.get()));
    if (std::sqrt(x * x + y * y + z * z) > 1e-15) {
        Nu::rmatrix m;
        IdentityMatrix(m);
        m.a[0][3] = x;
        m.a[1][3] = y;
        m.a[2][3] = z;
        HW_TRY(kProcessorUnit, collection->Transform(&m));
    }
    HW_TRY(kProcessorUnit, m_owner.AddObject(m_de, collection.release()));
    return m_owner.ScanForAssociatedData(m_de, it);
}

// ---- The store --------------------------------------------------------------------------------

HwNlibIges::HwNlibIges(HwIgesFile& file, Nu::stacks* stack, HwIgesAITEPAHandler* handler,
                       HwAbstractMessageLogger& logger, HwNlibIgesProgressTracker* tracker)
    : m_file(file), m_handler(handler), m_stack(stack), m_logger(logger), m_tracker(tracker)
{
}

HwNlibIges::~HwNlibIges() = default;

long HwNlibIges::ProcessAll()
{
    if (m_tracker)
        HW_TRY(kProcessorUnit, m_tracker->EntityCount(m_file.CountValidEntities()));
    for (const auto* p = m_file.BeginDirectory(); p != m_file.EndDirectory(); ++p)
        HW_TRY(kProcessorUnit, Process(p->first, p->second));
    m_logger.Send(HwMsgInfo, "IGES/Entities processing done");
    // Faces over the analytic surfaces are passed over with their surfaces: the log says how many,
    // so that an import that made nothing of a solid says why.
    if (const unsigned faces = CountAnalyticFaces(m_file)) {
        char text[120];
        std::snprintf(text, sizeof text, "%u faces lie on analytic surfaces (types 190 to 198), which are not read",
                      faces);
        HW_TRY(kProcessorUnit, m_logger.Send(HwMsgWarning, text));
    }
    return kHwOk;
}

unsigned HwNlibIges::CountAnalyticFaces(const HwIgesFile& file)
{
    unsigned faces = 0;
    for (const auto* p = file.BeginDirectory(); p != file.EndDirectory(); ++p) {
        if (p->second.m_entityType != 510 || !file.ParametersPresent(p->first))
            continue;
        const HwFreeFormattedData& values = file.GetParameters(p->first);
        if (values.Count() < 2 || !values[1].IsInteger() || values[1].GetInteger() <= 0)
            continue;
        const unsigned surface = static_cast<unsigned>(values[1].GetInteger());
        if (!file.DirectoryPresent(surface))
            continue;
        const int type = file.GetDirectory(surface).m_entityType;
        if (type >= 190 && type <= 198)
            ++faces;
    }
    return faces;
}

long HwNlibIges::Process(unsigned de)
{
    if (!m_file.DirectoryPresent(de))
        return ProcessIwStatus(de, 2315);
    return Process(de, m_file.GetDirectory(de));
}

long HwNlibIges::Process(unsigned de, const HwIgesDirectoryEntry& entry)
{
    if (!m_file.ParametersPresent(de))
        return ProcessIwStatus(de, 2316);
    const auto* state = m_deStatus.find(de);
    if (state != m_deStatus.end()) {
        switch (state->second) {
        case 0:
            return ProcessIwStatus(de, 2325);
        case 1:
            return kHwOk;
        case 2:
            return ProcessIwStatus(de, 1001);
        default:
            // Only the states above are ever stored.
            m_logger.Send(HwMsgError, "Unknown de_status state");
            return HwFail(kHwInvalidInput, kProcessorUnit);
        }
    }
    return ProcessInternal(de, entry, m_file.GetParameters(de));
}

long HwNlibIges::ProcessInternal(unsigned de, const HwIgesDirectoryEntry& entry,
                                 const HwFreeFormattedData& parameters)
{
    m_deStatus[de] = 0;
    HW_TRY(kProcessorUnit, m_deStatus.IsOkay());
    if (m_depth >= kMaxProcessingDepth)
        return ProcessIwStatus(de, 2325);
    ++m_depth;
    HwNlibIgesProcessor processor(*this, de, entry, parameters);
    long status = processor.Process();
    --m_depth;
    if (status == kHwOk) {
        // A refusal of the tracker stops the read: it is no fault of the entity.
        const long tracked = m_tracker ? m_tracker->EntityProcessed(de) : kHwOk;
        status = ProcessIwStatus(de, 1000);
        if (tracked != kHwOk)
            return HwFail(tracked, kProcessorUnit);
        return status;
    }
    return ProcessIwStatus(de, status);
}

long HwNlibIges::ProcessIwStatus(unsigned de, long status)
{
    m_deStatus[de] = status == kHwOk ? 1 : 2;
    HW_TRY(kProcessorUnit, m_deStatus.IsOkay());
    if (status == kHwOk)
        return kHwOk;
    char text[100];
    if (m_file.DirectoryPresent(de)) {
        const HwIgesDirectoryEntry& e = m_file.GetDirectory(de);
        std::snprintf(text, sizeof text, "Error creating entity %u (type %d, form %d)", de, e.m_entityType, e.m_form);
    } else {
        std::snprintf(text, sizeof text, "Error creating entity %u (no directory info available)", de);
    }
    m_logger.SendWithReason(HwMsgError, text, status);
    if (status == 1002) {
        m_logger.Send(HwMsgError, "Cannot continue when out of memory.  Aborting processing");
        return kHwOutOfMemory;
    }
    // A broken internal state is not the file's fault and stops the read.
    return status == 1007 ? 1007 : kHwOk;
}

bool HwNlibIges::IndependentGeometryEntity(unsigned de) const
{
    if (!m_file.DirectoryPresent(de))
        return true;
    const int sub = m_file.GetDirectory(de).m_subordinate;
    return sub == 0 || sub == 2;
}

long HwNlibIges::AddObject(unsigned de, HwNlibObject* object)
{
    const long status = m_objects.AddObject(de, object);
    if (status != kHwOk) {
        // A map in its error state holds nothing any more: the object was not taken over.
        delete object;
        return HwFail(status, kProcessorUnit);
    }
    return kHwOk;
}

long HwNlibIges::AddTransform(unsigned de, Nu::rmatrix* matrix)
{
    m_transforms[de] = matrix;
    return m_transforms.IsOkay();
}

long HwNlibIges::GetTransform(unsigned de, Nu::rmatrix*& matrix)
{
    HW_TRY(kProcessorUnit, Process(de));
    const auto* p = m_transforms.find(de);
    if (p == m_transforms.end() || !p->second)
        return HwFail(kHwFailure, kProcessorUnit);
    matrix = p->second;
    return kHwOk;
}

long HwNlibIges::GetObject(unsigned de, HwNlibObject*& object)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetObject(de, object);
}

long HwNlibIges::GetCurve(unsigned de, HwNlibCurve*& curve, bool& isPoint)
{
    isPoint = false;
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetCurve(de, curve, isPoint);
}

long HwNlibIges::GetSurface(unsigned de, HwNlibSurface*& surface)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetSurface(de, surface);
}

long HwNlibIges::GetTrimLoop(unsigned de, HwNlibTrimLoop*& loop)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetTrimLoop(de, loop);
}

long HwNlibIges::GetTrimmedSurface(unsigned de, HwNlibTrimmedSurface*& surface)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetTrimmedSurface(de, surface);
}

long HwNlibIges::GetShell(unsigned de, HwNlibShell*& shell)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetShell(de, shell);
}

long HwNlibIges::GetBrep(unsigned de, HwNlibBrep*& brep)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetBrep(de, brep);
}

long HwNlibIges::GetCollection(unsigned de, HwNlibIgesCollection*& collection)
{
    HW_TRY(kProcessorUnit, Process(de));
    return m_objects.GetCollection(de, collection);
}

long HwNlibIges::ScanForAssociatedData(unsigned de, HwFFDIterator& iterator)
{
    if (!m_handler)
        return kHwOk;
    const long status = m_handler->ScanParameterData(de, iterator);
    if (status == kHwOk)
        return kHwOk;
    char text[100];
    if (m_file.DirectoryPresent(de)) {
        const HwIgesDirectoryEntry& e = m_file.GetDirectory(de);
        std::snprintf(text, sizeof text, "Problem reading associated data, entity %u (type %d, form %d)", de,
                      e.m_entityType, e.m_form);
    } else {
        std::snprintf(text, sizeof text, "Problem reading associated data, entity %u (no directory info available)",
                      de);
    }
    m_logger.SendWithReason(HwMsgWarning, text, status);
    if (status == 1002) {
        m_logger.Send(HwMsgError, "Cannot continue when out of memory.  Aborting processing");
        return kHwOutOfMemory;
    }
    return kHwOk;
}

// ---- Topology of solids -----------------------------------------------------------------------

long HwNlibIges::AddVertex(unsigned de, unsigned index, const Nu::point& point)
{
    unsigned number = 0;
    HW_TRY(kProcessorUnit, m_components.AddVertex(point, number));
    m_componentIndex[{de, index}] = number;
    return m_componentIndex.IsOkay();
}

long HwNlibIges::LookupSolidComponent(unsigned de, unsigned index, unsigned& number)
{
    HW_TRY(kProcessorUnit, Process(de));
    const auto* p = m_componentIndex.find({de, index});
    if (p == m_componentIndex.end())
        return HwFail(kHwFailure, kProcessorUnit);
    number = p->second;
    return kHwOk;
}

long HwNlibIges::AddEdge(unsigned de, unsigned index, unsigned curveDE, unsigned startList, unsigned startIndex,
                         unsigned endList, unsigned endIndex)
{
    unsigned start = 0, end = 0, number = 0;
    HW_TRY(kProcessorUnit, LookupSolidComponent(startList, startIndex, start));
    HW_TRY(kProcessorUnit, LookupSolidComponent(endList, endIndex, end));
    HwNlibCurve* curve = nullptr;
    bool isPoint = false;
    HW_TRY(kProcessorUnit, GetCurve(curveDE, curve, isPoint));
    if (isPoint || !curve)
        return HwFail(kHwFailure, kProcessorUnit);
    HW_TRY(kProcessorUnit, m_components.AddEdge(start, curve, end, number));
    m_componentIndex[{de, index}] = number;
    return m_componentIndex.IsOkay();
}

long HwNlibIges::AddLoop(unsigned de, unsigned& loop)
{
    HW_TRY(kProcessorUnit, m_components.AddLoop(loop));
    m_componentIndex[{de, 0u}] = loop;
    return m_componentIndex.IsOkay();
}

long HwNlibIges::AddLoopEdge(unsigned loop, bool isEdge, unsigned list, unsigned index, bool orientation,
                             const HwStdVector<unsigned>& parameterCurves)
{
    unsigned number = 0;
    HW_TRY(kProcessorUnit, LookupSolidComponent(list, index, number));
    HwStdVector<HwNlibCurve*> curves;
    for (unsigned de : parameterCurves) {
        HwNlibCurve* curve = nullptr;
        bool isPoint = false;
        HW_TRY(kProcessorUnit, GetCurve(de, curve, isPoint));
        if (isPoint || !curve)
            return HwFail(kHwFailure, kProcessorUnit);
        curves.push_back(curve);
        HW_TRY(kProcessorUnit, curves.IsOkay());
    }
    return m_components.AddLoopEdge(loop, isEdge, number, orientation, curves);
}

long HwNlibIges::AddFace(unsigned de, unsigned surfaceDE, bool outerLoop, const HwStdVector<unsigned>& loops)
{
    HwNlibSurface* surface = nullptr;
    HW_TRY(kProcessorUnit, GetSurface(surfaceDE, surface));
    HwStdVector<unsigned> numbers;
    for (unsigned l : loops) {
        unsigned number = 0;
        HW_TRY(kProcessorUnit, LookupSolidComponent(l, 0, number));
        numbers.push_back(number);
        HW_TRY(kProcessorUnit, numbers.IsOkay());
    }
    unsigned face = 0;
    HW_TRY(kProcessorUnit, m_components.AddFace(surface, outerLoop, numbers, face));
    m_componentIndex[{de, 0u}] = face;
    return m_componentIndex.IsOkay();
}

long HwNlibIges::MakeBlankShell(HwNlibShell*& shell)
{
    shell = new (std::nothrow) HwNlibShell(m_components);
    return shell ? kHwOk : HwFail(kHwOutOfMemory, kProcessorUnit);
}

long HwNlibIges::MakeBlankBrep(HwNlibBrep*& brep)
{
    brep = new (std::nothrow) HwNlibBrep(m_components);
    return brep ? kHwOk : HwFail(kHwOutOfMemory, kProcessorUnit);
}
