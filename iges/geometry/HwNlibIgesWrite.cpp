// The entity writer: geometry objects and NURBS records to IGES entities of a file model.
#include "Iges/HwNlibIges.h"
#include "HwFailure.h"

#include <cmath>

namespace {
const char* const kWriteUnit = "HwNlibIgesWrite";

long WriteFail(long status, unsigned line)
{
    return HwReportFailure(status, kWriteUnit, line);
}

#define HW_WRITE_TRY(expr) HW_TRY_IN(kWriteUnit, expr)

// Conversions for writing are made within this tolerance.
constexpr double kWriteTolerance = 1e-5;

double WriteWeight(const Nu::cpoint& q) { return q.w == NU_NOW ? 1.0 : q.w; }

bool WriteSamePoint(const Nu::point& a, const Nu::point& b)
{
    const double size = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) + 1.0;
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= 1e-9 * size;
}

// A surface is closed in a direction when its first and last rows of control points coincide.
bool WriteSurfaceClosed(const Nu::surface* s, bool inU)
{
    const long n = s->net->n, m = s->net->m;
    const long count = inU ? m : n;
    for (long k = 0; k <= count; ++k) {
        Nu::point a, b;
        A_euclid(inU ? &s->net->Pw[0][k] : &s->net->Pw[k][0], &a);
        A_euclid(inU ? &s->net->Pw[n][k] : &s->net->Pw[k][m], &b);
        if (!WriteSamePoint(a, b))
            return false;
    }
    return true;
}

bool WriteSurfaceRational(const Nu::surface* s)
{
    for (long i = 0; i <= s->net->n; ++i)
        for (long j = 0; j <= s->net->m; ++j) {
            const double w = WriteWeight(s->net->Pw[i][j]);
            if (std::fabs(w - 1.0) >= 1e-12)
                return true;
        }
    return false;
}

long WritePointEnd(const Nu::curve* c, bool atEnd, Nu::point& p)
{
    double t0 = 0, t1 = 0;
    if (U_curpar(c, &t0, &t1) != 0 || N_curevn(c, atEnd ? t1 : t0, atEnd ? 2 : 1, &p) != 0)
        return WriteFail(1001, __LINE__);
    return 1000;
}
} // namespace

long HwNlibIgesCreator::StartWriting(const HwStdString& path)
{
    HW_WRITE_TRY(m_template.IsOkay());
    HW_WRITE_TRY(m_file.AddStartLine(HwStdString("Tarvelin. File produced by Quilvar.")));
    HwIgesGlobalSection global;
    HW_WRITE_TRY(global.SetDefaults());
    global.m_fileName = path;
    HW_WRITE_TRY(global.m_fileName.IsOkay());
    HW_WRITE_TRY(m_file.SetGlobalData(global));
    m_nextDE = 1;
    return 1000;
}

long HwNlibIgesCreator::WritePoint(const Nu::point* point, unsigned sub, unsigned use, unsigned& de)
{
    if (!point)
        return WriteFail(1001, __LINE__);
    HwIgesWritingAid aid(m_file, m_template, 116, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(116));
    HW_WRITE_TRY(aid.AddReal(point->x));
    HW_WRITE_TRY(aid.AddReal(point->y));
    HW_WRITE_TRY(aid.AddReal(point->z));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WritePoint(const Nu::point* point)
{
    unsigned de = 0;
    return WritePoint(point, 0, 0, de);
}

long HwNlibIgesCreator::WritePoint(const HwNlibPoint* point)
{
    if (!point)
        return WriteFail(1001, __LINE__);
    return WritePoint(&point->GetPoint());
}

long HwNlibIgesCreator::WriteStraight(const Nu::point& start, const Nu::point& end, unsigned sub, unsigned use,
                                      unsigned& de)
{
    HwIgesWritingAid aid(m_file, m_template, 110, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(110));
    for (const Nu::point* p : {&start, &end}) {
        HW_WRITE_TRY(aid.AddReal(p->x));
        HW_WRITE_TRY(aid.AddReal(p->y));
        HW_WRITE_TRY(aid.AddReal(p->z));
    }
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteTransform(const Nu::rmatrix* matrix, unsigned& de)
{
    if (!matrix)
        return WriteFail(1001, __LINE__);
    HwIgesWritingAid aid(m_file, m_template, 124, 0, 0, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(124));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            HW_WRITE_TRY(aid.AddReal(matrix->a[r][c]));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteCircle(const HwNlibCircle* circle, unsigned sub, unsigned use, unsigned& de)
{
    if (!circle)
        return WriteFail(1001, __LINE__);
    const Nu::point& x = circle->GetXAxis();
    const Nu::point& y = circle->GetYAxis();
    Nu::point z{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    const double l = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    if (!(l > 1e-12))
        return WriteFail(1001, __LINE__);
    z = {z.x / l, z.y / l, z.z / l};
    HwNlibStack local;
    Nu::rmatrix* frame = nullptr;
    HW_WRITE_TRY(MakeRawTransform(local, frame));
    const Nu::point o{0, 0, 0}, ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
    if (G_traort(&o, &ex, &ey, &ez, &circle->GetCenter(), &x, &y, &z, frame) != 0)
        return WriteFail(1001, __LINE__);
    unsigned matrixDE = 0;
    HW_WRITE_TRY(WriteTransform(frame, matrixDE));
    double a0 = 0, a1 = 0;
    HW_WRITE_TRY(circle->GetParameterRange(a0, a1));
    const double r = circle->GetRadius();
    HwIgesDirectoryEntry entry = m_template;
    entry.m_transform = static_cast<int>(matrixDE);
    HwIgesWritingAid aid(m_file, entry, 100, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(100));
    const double values[7] = {0, 0, 0, r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1)};
    for (double v : values)
        HW_WRITE_TRY(aid.AddReal(v));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteCompositeCurve(const HwStdVector<unsigned>& members, unsigned sub, unsigned use,
                                            unsigned& de)
{
    HwIgesWritingAid aid(m_file, m_template, 102, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(102));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(members.size())));
    for (unsigned m : members)
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(m)));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteCurve(const Nu::curve* curve, unsigned sub, unsigned use, unsigned& de)
{
    long K = 0, A = 0;
    short M = 0;
    Nu::cpoint* Pw = nullptr;
    double* U = nullptr;
    if (!curve)
        return WriteFail(1001, __LINE__);
    U_curbre(curve, &K, &Pw, &M, &A, &U);
    if (!Pw || !U || K < 0 || A != K + M + 1)
        return WriteFail(1001, __LINE__);
    const bool rational = U_iscurr(curve) == 1;
    HwIgesWritingAid aid(m_file, m_template, 126, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(126));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(K)));
    HW_WRITE_TRY(aid.AddInteger(M));
    HW_WRITE_TRY(aid.AddInteger(0));
    HW_WRITE_TRY(aid.AddInteger(U_iscurc(curve) == 1 ? 1 : 0));
    HW_WRITE_TRY(aid.AddInteger(rational ? 0 : 1));
    HW_WRITE_TRY(aid.AddInteger(0));
    for (long i = 0; i <= A; ++i)
        HW_WRITE_TRY(aid.AddReal(U[i]));
    for (long i = 0; i <= K; ++i)
        HW_WRITE_TRY(aid.AddReal(rational ? WriteWeight(Pw[i]) : 1.0));
    for (long i = 0; i <= K; ++i) {
        Nu::point p;
        A_euclid(&Pw[i], &p);
        HW_WRITE_TRY(aid.AddReal(p.x));
        HW_WRITE_TRY(aid.AddReal(p.y));
        HW_WRITE_TRY(aid.AddReal(p.z));
    }
    // The range where the curve is defined: a spline opened from a periodic one has outer knots
    // beyond its ends.
    HW_WRITE_TRY(aid.AddReal(U[M]));
    HW_WRITE_TRY(aid.AddReal(U[K + 1]));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteCurve(const HwNlibCurve* curve, unsigned sub, unsigned use, unsigned& de)
{
    if (!curve)
        return WriteFail(1001, __LINE__);
    if (m_straights && curve->GetMinorType() == HwNlibStraightType) {
        Nu::point a, b;
        HW_WRITE_TRY(curve->GetEndPoints(a, b));
        return WriteStraight(a, b, sub, use, de);
    }
    if (m_circles && curve->GetMinorType() == HwNlibCircleType)
        return WriteCircle(static_cast<const HwNlibCircle*>(curve), sub, use, de);
    HwNlibStack local;
    HwStdVector<Nu::curve*> pieces;
    HW_WRITE_TRY(curve->MakeNurbs(local, HwNlibNurbsPieces, kWriteTolerance, pieces));
    if (pieces.empty())
        return WriteFail(1001, __LINE__);
    if (pieces.size() == 1)
        return WriteCurve(pieces[0], sub, use, de);
    // Pieces that meet are listed as they are; a gap between one and the next is bridged by a
    // straight so that the composite stays connected. The ends of an open curve are not joined.
    HwStdVector<unsigned> members;
    for (unsigned i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            Nu::point end, start;
            HW_WRITE_TRY(WritePointEnd(pieces[i - 1], true, end));
            HW_WRITE_TRY(WritePointEnd(pieces[i], false, start));
            if (std::hypot(end.x - start.x, end.y - start.y, end.z - start.z) > kWriteTolerance) {
                unsigned join = 0;
                HW_WRITE_TRY(WriteStraight(end, start, 1, use, join));
                members.push_back(join);
            }
        }
        unsigned piece = 0;
        HW_WRITE_TRY(WriteCurve(pieces[i], 1, use, piece));
        members.push_back(piece);
        HW_WRITE_TRY(members.IsOkay());
    }
    return WriteCompositeCurve(members, sub, use, de);
}

long HwNlibIgesCreator::WriteCurve(const Nu::curve* curve)
{
    unsigned de = 0;
    return WriteCurve(curve, 0, 0, de);
}

long HwNlibIgesCreator::WriteCurve(const HwNlibCurve* curve)
{
    unsigned de = 0;
    return WriteCurve(curve, 0, 0, de);
}

long HwNlibIgesCreator::WriteSurface(const Nu::surface* surface, unsigned sub, unsigned use, unsigned& de)
{
    if (!surface || !surface->net || !surface->knu || !surface->knv || !surface->net->Pw)
        return WriteFail(1001, __LINE__);
    const long K1 = surface->net->n, K2 = surface->net->m;
    const short M1 = surface->p, M2 = surface->q;
    const long A = surface->knu->m, B = surface->knv->m;
    if (K1 < 0 || K2 < 0 || A != K1 + M1 + 1 || B != K2 + M2 + 1)
        return WriteFail(1001, __LINE__);
    const double* U = surface->knu->U;
    const double* V = surface->knv->U;
    const bool rational = WriteSurfaceRational(surface);
    HwIgesWritingAid aid(m_file, m_template, 128, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(128));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(K1)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(K2)));
    HW_WRITE_TRY(aid.AddInteger(M1));
    HW_WRITE_TRY(aid.AddInteger(M2));
    HW_WRITE_TRY(aid.AddInteger(WriteSurfaceClosed(surface, true) ? 1 : 0));
    HW_WRITE_TRY(aid.AddInteger(WriteSurfaceClosed(surface, false) ? 1 : 0));
    HW_WRITE_TRY(aid.AddInteger(rational ? 0 : 1));
    HW_WRITE_TRY(aid.AddInteger(0));
    HW_WRITE_TRY(aid.AddInteger(0));
    for (long i = 0; i <= A; ++i)
        HW_WRITE_TRY(aid.AddReal(U[i]));
    for (long j = 0; j <= B; ++j)
        HW_WRITE_TRY(aid.AddReal(V[j]));
    // i, the first direction, varies fastest.
    for (long j = 0; j <= K2; ++j)
        for (long i = 0; i <= K1; ++i)
            HW_WRITE_TRY(aid.AddReal(rational ? WriteWeight(surface->net->Pw[i][j]) : 1.0));
    for (long j = 0; j <= K2; ++j)
        for (long i = 0; i <= K1; ++i) {
            Nu::point p;
            A_euclid(&surface->net->Pw[i][j], &p);
            HW_WRITE_TRY(aid.AddReal(p.x));
            HW_WRITE_TRY(aid.AddReal(p.y));
            HW_WRITE_TRY(aid.AddReal(p.z));
        }
    HW_WRITE_TRY(aid.AddReal(U[M1]));
    HW_WRITE_TRY(aid.AddReal(U[K1 + 1]));
    HW_WRITE_TRY(aid.AddReal(V[M2]));
    HW_WRITE_TRY(aid.AddReal(V[K2 + 1]));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteSurface(const HwNlibSurface* surface, unsigned sub, unsigned use, unsigned& de)
{
    if (!surface)
        return WriteFail(1001, __LINE__);
    HwNlibStack local;
    Nu::surface* nurbs = nullptr;
    HW_WRITE_TRY(surface->MakeNurbs(local, kWriteTolerance, nurbs));
    return WriteSurface(nurbs, sub, use, de);
}

long HwNlibIgesCreator::WriteSurface(const Nu::surface* surface)
{
    unsigned de = 0;
    return WriteSurface(surface, 0, 0, de);
}

long HwNlibIgesCreator::WriteSurface(const HwNlibSurface* surface)
{
    unsigned de = 0;
    return WriteSurface(surface, 0, 0, de);
}

long HwNlibIgesCreator::Write142(const HwNlibTrimLoop* loop, unsigned surfaceDE, bool omitParameterCurve,
                                 unsigned sub, unsigned use, unsigned& de)
{
    if (!loop)
        return WriteFail(1001, __LINE__);
    const HwNlibCurve* uv = omitParameterCurve ? nullptr : loop->GetParameterSpaceLoop();
    const HwNlibCurve* model = loop->GetModelSpaceLoop();
    if (!uv && !model)
        return WriteFail(1001, __LINE__);
    unsigned bptr = 0, cptr = 0;
    if (uv)
        HW_WRITE_TRY(WriteCurve(uv, 1, 5, bptr));
    if (model)
        HW_WRITE_TRY(WriteCurve(model, 1, 0, cptr));
    HwIgesWritingAid aid(m_file, m_template, 142, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(142));
    HW_WRITE_TRY(aid.AddInteger(0));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(surfaceDE)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(bptr)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(cptr)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(loop->GetPreference())));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::Write144(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de)
{
    if (!surface || !surface->GetSurface() || !surface->AreTrimLoopsCorrectlyOrdered())
        return WriteFail(1001, __LINE__);
    unsigned surfaceDE = 0;
    HW_WRITE_TRY(WriteSurface(surface->GetSurface(), 1, use, surfaceDE));
    const bool omit = !surface->GetSurface()->NurbsParameterizationCorrect();
    HwStdVector<unsigned> loops;
    for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i) {
        unsigned loop = 0;
        HW_WRITE_TRY(Write142(surface->GetTrimLoop(i), surfaceDE, omit, 1, use, loop));
        loops.push_back(loop);
        HW_WRITE_TRY(loops.IsOkay());
    }
    // Without any loop the natural edge is the only boundary, marked or not.
    const int n1 = surface->IsOuterTrimLoopNatural() || loops.empty() ? 0 : 1;
    HwIgesWritingAid aid(m_file, m_template, 144, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(144));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(surfaceDE)));
    HW_WRITE_TRY(aid.AddInteger(n1));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(loops.size()) - n1));
    if (n1 == 0)
        HW_WRITE_TRY(aid.AddInteger(0));
    for (unsigned l : loops)
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(l)));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::Write141(const HwNlibTrimLoop* loop, bool parameterSpace, unsigned surfaceDE, unsigned sub,
                                 unsigned use, unsigned& de)
{
    if (!loop)
        return WriteFail(1001, __LINE__);
    unsigned crvpt = 0, pscpt = 0;
    if (loop->GetModelSpaceLoop())
        HW_WRITE_TRY(WriteCurve(loop->GetModelSpaceLoop(), 1, 0, crvpt));
    const bool withUv = parameterSpace && loop->GetParameterSpaceLoop();
    if (withUv)
        HW_WRITE_TRY(WriteCurve(loop->GetParameterSpaceLoop(), 1, 5, pscpt));
    // The boundary entity counts 1 as model space and 2 as parameter space.
    unsigned pref = loop->GetPreference();
    pref = pref == 1 ? 2 : pref == 2 ? 1 : pref;
    HwIgesWritingAid aid(m_file, m_template, 141, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(141));
    HW_WRITE_TRY(aid.AddInteger(parameterSpace ? 1 : 0));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(pref)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(surfaceDE)));
    HW_WRITE_TRY(aid.AddInteger(1));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(crvpt)));
    HW_WRITE_TRY(aid.AddInteger(1));
    HW_WRITE_TRY(aid.AddInteger(parameterSpace ? 1 : 0));
    if (parameterSpace)
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(pscpt)));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::Write143(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de)
{
    if (!surface || !surface->GetSurface() || !surface->AreTrimLoopsCorrectlyOriented())
        return WriteFail(1001, __LINE__);
    unsigned surfaceDE = 0;
    HW_WRITE_TRY(WriteSurface(surface->GetSurface(), 1, use, surfaceDE));
    const bool type =
        surface->GetSurface()->NurbsParameterizationCorrect() && surface->HasParameterSpaceLoops();
    HwStdVector<unsigned> loops;
    for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i) {
        unsigned loop = 0;
        HW_WRITE_TRY(Write141(surface->GetTrimLoop(i), type, surfaceDE, 1, use, loop));
        loops.push_back(loop);
        HW_WRITE_TRY(loops.IsOkay());
    }
    HwIgesWritingAid aid(m_file, m_template, 143, 0, sub, use, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(143));
    HW_WRITE_TRY(aid.AddInteger(type ? 1 : 0));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(surfaceDE)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(loops.size())));
    for (unsigned l : loops)
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(l)));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteTrimmedSurface(const HwNlibTrimmedSurface* surface)
{
    if (!surface)
        return WriteFail(1001, __LINE__);
    unsigned de = 0;
    if (surface->AreTrimLoopsCorrectlyOrdered())
        return Write144(surface, 0, 0, de);
    if (surface->AreTrimLoopsCorrectlyOriented())
        return Write143(surface, 0, 0, de);
    return WriteFail(1001, __LINE__);
}

long HwNlibIgesCreator::WriteVertices(const HwNlibSolidComponents& components, unsigned& de)
{
    HwIgesWritingAid aid(m_file, m_template, 502, 1, 1, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(502));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(components.GetVertexCount())));
    for (unsigned i = 0; i < components.GetVertexCount(); ++i) {
        const Nu::point& p = components.GetVertex(i);
        HW_WRITE_TRY(aid.AddReal(p.x));
        HW_WRITE_TRY(aid.AddReal(p.y));
        HW_WRITE_TRY(aid.AddReal(p.z));
    }
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteEdges(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned& de)
{
    const unsigned count = components.GetEdgeCount();
    HwStdVector<unsigned> curves;
    for (unsigned i = 0; i < count; ++i) {
        const HwNlibSolidEdge& e = components.GetEdge(i);
        if (!e.curve || e.startVertex >= components.GetVertexCount() || e.endVertex >= components.GetVertexCount())
            return WriteFail(1001, __LINE__);
        unsigned c = 0;
        HW_WRITE_TRY(WriteCurve(e.curve, 1, 0, c));
        curves.push_back(c);
        HW_WRITE_TRY(curves.IsOkay());
    }
    HwIgesWritingAid aid(m_file, m_template, 504, 1, 1, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(504));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(count)));
    for (unsigned i = 0; i < count; ++i) {
        const HwNlibSolidEdge& e = components.GetEdge(i);
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(curves[i])));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(vertexDE)));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(e.startVertex + 1)));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(vertexDE)));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(e.endVertex + 1)));
    }
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteLoop(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                                  const HwNlibSolidLoop* loop, unsigned& de)
{
    if (!loop)
        return WriteFail(1001, __LINE__);
    HwStdVector<unsigned> curves;
    for (const HwNlibSolidEdgeUse* use : loop->uses) {
        const unsigned limit = use->isEdge ? components.GetEdgeCount() : components.GetVertexCount();
        if (use->edge >= limit)
            return WriteFail(1001, __LINE__);
        for (const HwNlibCurve* c : use->parameterSpaceCurves) {
            unsigned d = 0;
            HW_WRITE_TRY(WriteCurve(c, 1, 0, d));
            curves.push_back(d);
            HW_WRITE_TRY(curves.IsOkay());
        }
    }
    HwIgesWritingAid aid(m_file, m_template, 508, 1, 1, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(508));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(loop->uses.size())));
    unsigned next = 0;
    for (const HwNlibSolidEdgeUse* use : loop->uses) {
        HW_WRITE_TRY(aid.AddInteger(use->isEdge ? 0 : 1));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(use->isEdge ? edgeDE : vertexDE)));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(use->edge + 1)));
        HW_WRITE_TRY(aid.AddLogical(use->orientation));
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(use->parameterSpaceCurves.size())));
        for (unsigned k = 0; k < use->parameterSpaceCurves.size(); ++k) {
            HW_WRITE_TRY(aid.AddLogical(false));
            HW_WRITE_TRY(aid.AddInteger(static_cast<int>(curves[next++])));
        }
    }
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteFace(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                                  const HwNlibSolidFace* face, unsigned& de)
{
    if (!face || !face->surface)
        return WriteFail(1001, __LINE__);
    unsigned surfaceDE = 0;
    HW_WRITE_TRY(WriteSurface(face->surface, 1, 0, surfaceDE));
    HwStdVector<unsigned> loops;
    for (unsigned l : face->loops) {
        if (l >= components.GetLoopCount())
            return WriteFail(1001, __LINE__);
        unsigned d = 0;
        HW_WRITE_TRY(WriteLoop(components, vertexDE, edgeDE, &components.GetLoop(l), d));
        loops.push_back(d);
        HW_WRITE_TRY(loops.IsOkay());
    }
    HwIgesWritingAid aid(m_file, m_template, 510, 1, 1, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(510));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(surfaceDE)));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(loops.size())));
    HW_WRITE_TRY(aid.AddLogical(face->outerLoop));
    for (unsigned l : loops)
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(l)));
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteShell(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                                   const HwNlibShell* shell, bool openShell, unsigned& de)
{
    if (!shell)
        return WriteFail(1001, __LINE__);
    HwStdVector<unsigned> faces;
    for (const HwNlibShellFace& f : shell->GetFaces()) {
        const auto* known = m_faces.find(f.first);
        unsigned d = 0;
        if (known != m_faces.end()) {
            d = known->second;
        } else {
            if (f.first >= components.GetFaceCount())
                return WriteFail(1001, __LINE__);
            HW_WRITE_TRY(WriteFace(components, vertexDE, edgeDE, &components.GetFace(f.first), d));
            m_faces[f.first] = d;
            HW_WRITE_TRY(m_faces.IsOkay());
        }
        faces.push_back(d);
        HW_WRITE_TRY(faces.IsOkay());
    }
    HwIgesWritingAid aid(m_file, m_template, 514, openShell ? 2 : 1, openShell ? 0 : 1, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(514));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(faces.size())));
    for (unsigned i = 0; i < faces.size(); ++i) {
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(faces[i])));
        HW_WRITE_TRY(aid.AddLogical(shell->GetFaces()[i].second));
    }
    return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteBrep(const HwNlibSolidComponents& components, const HwNlibBrep* brep)
{
    if (!brep || !brep->GetOuterShell())
        return WriteFail(1001, __LINE__);
    m_faces.clear();
    unsigned vertexDE = 0, edgeDE = 0, outerDE = 0;
    HW_WRITE_TRY(WriteVertices(components, vertexDE));
    HW_WRITE_TRY(WriteEdges(components, vertexDE, edgeDE));
    HW_WRITE_TRY(WriteShell(components, vertexDE, edgeDE, brep->GetOuterShell(), brep->IsOpenShell(), outerDE));
    if (brep->IsOpenShell())
        return 1000;
    HwStdVector<unsigned> voids;
    for (const HwNlibVoidShell& v : brep->GetVoidShells()) {
        unsigned d = 0;
        HW_WRITE_TRY(WriteShell(components, vertexDE, edgeDE, v.first, false, d));
        voids.push_back(d);
        HW_WRITE_TRY(voids.IsOkay());
    }
    HwIgesWritingAid aid(m_file, m_template, 186, 0, 0, 0, m_nextDE);
    HW_WRITE_TRY(aid.AddInteger(186));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(outerDE)));
    HW_WRITE_TRY(aid.AddLogical(brep->GetOuterShellOrientation()));
    HW_WRITE_TRY(aid.AddInteger(static_cast<int>(voids.size())));
    for (unsigned i = 0; i < voids.size(); ++i) {
        HW_WRITE_TRY(aid.AddInteger(static_cast<int>(voids[i])));
        HW_WRITE_TRY(aid.AddLogical(brep->GetVoidShells()[i].second));
    }
    unsigned de = 0;
    return aid.WriteData(de);
}
