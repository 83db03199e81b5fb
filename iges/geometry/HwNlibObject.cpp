// The geometry objects of the IGES library and their collections.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kUnit = "HwNlibObject";
constexpr double kTwoPi = 6.283185307179586;

// The copy of an object handed out as the base class, made by its own typed MakeCopy.
template <class C>
long MakeObjectCopy(const C& source, HwNlibObject*& copy)
{
    C* c = nullptr;
    long status = source.MakeCopy(c);
    copy = c;
    return status;
}

// A new object of class T made complete by fill, or nothing: a partly built object is deleted.
template <class T, class B, class F>
long MakeFilled(B*& copy, F fill)
{
    T* c = new (std::nothrow) T;
    if (!c)
        return HwFail(kHwOutOfMemory, kUnit);
    long status = fill(*c);
    if (status != kHwOk) {
        delete c;
        return HwFail(status, kUnit);
    }
    copy = c;
    return kHwOk;
}

double Dot(const Nu::point& a, const Nu::point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Nu::point& a) { return std::sqrt(Dot(a, a)); }
double Distance(const Nu::point& a, const Nu::point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
Nu::point Cross(const Nu::point& a, const Nu::point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays as it is: the perpendicularity checks that follow refuse it where it matters.
void Normalise(Nu::point& v)
{
    const double l = Length(v);
    if (l > 0) {
        v.x /= l;
        v.y /= l;
        v.z /= l;
    }
}

// A direction under a transform: origin and tip mapped as points, the difference normalised;
// its length before normalising scales the lengths measured along it.
double TransformDirection(Nu::point& v, const Nu::rmatrix* m)
{
    const Nu::point origin{0, 0, 0};
    Nu::point o, tip;
    A_trapoi(&origin, m, &o);
    A_trapoi(&v, m, &tip);
    v = {tip.x - o.x, tip.y - o.y, tip.z - o.z};
    const double scale = Length(v);
    Normalise(v);
    return scale;
}

// Start below zero moves up by full turns; the end then lies above the start by at most a turn
// (equal angles: a full turn).
// Angles many turns away are first brought near by whole turns, so that the stepping ends soon;
// false for angles that are not numbers.
bool NormaliseAngles(double& start, double& end)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return false;
    if (std::fabs(start) > 64 * kTwoPi)
        start = std::fmod(start, kTwoPi);
    while (start < 0)
        start += kTwoPi;
    if (start - end > 64 * kTwoPi)
        end = start - std::fmod(start - end, kTwoPi);
    while (end <= start)
        end += kTwoPi;
    return true;
}

// The pending transform of a conic, an offset curve or an offset surface.
long AccumulatePending(bool& hasPending, Nu::rmatrix& pending, const Nu::rmatrix* matrix)
{
    if (!matrix)
        return HwFail(kHwFailure, kUnit);
    if (!hasPending) {
        pending = *matrix;
        hasPending = true;
        return kHwOk;
    }
    // The later transform acts on what the earlier one made: pending = given x pending.
    M_rmamul(matrix, &pending, &pending);
    return kHwOk;
}

// Degree-1 or degree-0 polynomial curves get knots spaced by the lengths of their legs, so that
// their parameter is arc length.
long ReknotByChordLength(Nu::curve* c)
{
    long n = 0, m = 0;
    short p = 0;
    Nu::cpoint* Q = nullptr;
    double* k = nullptr;
    U_curbre(c, &n, &Q, &p, &m, &k);
    if (p > 1 || U_iscurr(c) || !Q || !k || m < 1)
        return HwFail(kHwFailure, kUnit);
    k[0] = k[1] = 0;
    for (long i = 2; i <= n + 1 && i < m; ++i) {
        Nu::point a, b;
        A_euclid(&Q[i - 2], &a);
        A_euclid(&Q[i - 1], &b);
        const double d = Distance(a, b);
        if (d < 1e-6)
            return HwFail(kHwFailure, kUnit);
        k[i] = k[i - 1] + d;
    }
    k[m] = k[m - 1];
    return kHwOk;
}

// Parameters where a curve turns a corner: knots of full multiplicity (the curve passes through a
// control point there) whose legs on either side differ in direction by more than angle degrees.
long TangentBreaks(const Nu::curve* c, double angle, HwStdVector<double>& breaks)
{
    const long n = c->pol->n;
    const short p = c->p;
    const double* U = c->knt->U;
    const double limit = std::cos(angle / 57.29577951308232);
    for (long i = p + 1; i <= n;) {
        long j = i;
        while (j + 1 <= n && U[j + 1] == U[i])
            ++j;
        const long mult = j - i + 1;
        if (mult >= p) {
            // The curve passes through the control point before the knot's first index.
            const long k = i - 1;
            Nu::point a, b, d;
            A_euclid(&c->pol->Pw[k - 1], &a);
            A_euclid(&c->pol->Pw[k], &b);
            A_euclid(&c->pol->Pw[k + 1], &d);
            Nu::point u{b.x - a.x, b.y - a.y, b.z - a.z}, v{d.x - b.x, d.y - b.y, d.z - b.z};
            const double lu = Length(u), lv = Length(v);
            if (lu > 0 && lv > 0 && Dot(u, v) / (lu * lv) < limit) {
                breaks.push_back(U[i]);
                HW_TRY(kUnit, breaks.IsOkay());
            }
        }
        i = j + 1;
    }
    return kHwOk;
}

// The NURBS of a conic or an offset curve: turned round when the object is reversed, then moved
// by the transform that was waiting for it.
long Finish(Nu::curve* c, bool reversed, bool hasPending, const Nu::rmatrix& pending, Nu::stacks* stack,
            Nu::curve*& nurbs)
{
    if (reversed && N_currev(c, c, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    if (hasPending && N_curtra(c, &pending) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = c;
    return kHwOk;
}

template <class T>
long CopyCurve(const HwNlibCurve* source, T*& copy)
{
    HwNlibCurve* c = nullptr;
    long status = source->MakeCopy(c);
    copy = c;
    return status;
}

} // namespace

// ---- Helpers on NURBS records -----------------------------------------------------------------

long MakeRawCurve(Nu::stacks* stack, Nu::curve*& curve)
{
    curve = S_getcur(-1, 0, -1, stack);
    if (!curve)
        return HwFail(kHwOutOfMemory, kUnit);
    U_inicur(curve);
    return kHwOk;
}

long MakeRawSurface(Nu::stacks* stack, Nu::surface*& surface)
{
    surface = S_getsur(-1, -1, 0, 0, -1, -1, stack);
    if (!surface)
        return HwFail(kHwOutOfMemory, kUnit);
    U_inisur(surface);
    return kHwOk;
}

long MakeRawTransform(Nu::stacks* stack, Nu::rmatrix*& matrix)
{
    double* block = S_getr1d(long(sizeof(Nu::rmatrix) / sizeof(double)) - 1, stack);
    if (!block)
        return HwFail(kHwOutOfMemory, kUnit);
    matrix = reinterpret_cast<Nu::rmatrix*>(block);
    M_inirma(matrix);
    return kHwOk;
}

void IdentityMatrix(Nu::rmatrix& matrix) { M_inirma(&matrix); }

long TransformTransform(Nu::rmatrix& pending, const Nu::rmatrix* given)
{
    if (!given)
        return HwFail(kHwFailure, kUnit);
    M_rmamul(&pending, given, &pending);
    return kHwOk;
}

// ---- HwNlibObject -----------------------------------------------------------------------------

HwNlibObject::~HwNlibObject() = default;

HwNlibObjectMajorType HwNlibObject::GetMajorType() const
{
    hw_failure("Abstract base function should never be called", kUnit, __LINE__);
}

long HwNlibObject::MakeCopy(HwNlibObject*&) const
{
    hw_failure("Abstract base function should never be called", kUnit, __LINE__);
}

long HwNlibObject::Transform(const Nu::rmatrix*)
{
    hw_failure("Abstract base function should never be called", kUnit, __LINE__);
}

long HwNlibPoint::MakeCopy(HwNlibObject*& copy) const
{
    copy = new (std::nothrow) HwNlibPoint(m_point);
    return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibPoint::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return HwFail(kHwFailure, kUnit);
    A_trapoi(&m_point, matrix, &m_point);
    return kHwOk;
}

// ---- HwNlibCurve ------------------------------------------------------------------------------

long HwNlibCurve::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibCurve::Evaluate(double, Nu::point&) const { return HwFail(kHwFailure, kUnit); }

long HwNlibCurve::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    iwos_ErrorMessage(1000, kUnit, __LINE__, "Cannot correct NURBS parameterization");
    tNurbs = t;
    return kHwOk;
}

// Until a class has its conversion, it has no NURBS to give.
long HwNlibCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const
{
    return HwFail(kHwFailure, kUnit);
}

long HwNlibCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const
{
    return HwFail(kHwFailure, kUnit);
}

long HwNlibCurve::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                            HwStdVector<Nu::curve*>& pieces) const
{
    Nu::curve* nurbs = nullptr;
    HW_TRY(kUnit, MakeSingleNurbs(stack, mode, tolerance, nurbs));
    pieces.push_back(nurbs);
    return pieces.IsOkay() == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

// The ends of the curve's NURBS pieces: the first piece's start and the last piece's end.
long HwNlibCurve::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    HwNlibStack local;
    HwStdVector<Nu::curve*> pieces;
    HW_TRY(kUnit, MakeNurbs(local, HwNlibNurbsExact, 1e-12, pieces));
    if (pieces.empty())
        return HwFail(kHwFailure, kUnit);
    double a0, a1, b0, b1;
    if (U_curpar(pieces[0], &a0, &a1) != 0 || U_curpar(pieces.back(), &b0, &b1) != 0 ||
        N_curevn(pieces[0], a0, 2, &start) != 0 || N_curevn(pieces.back(), b1, 1, &end) != 0)
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

// ---- HwNlibCURVE ------------------------------------------------------------------------------

long HwNlibCURVE::MakeCopy(HwNlibCurve*& copy) const
{
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(m_stack, c));
    if (U_curcop(m_nurbs, c, m_stack) != 0)
        return HwFail(kHwFailure, kUnit);
    copy = new (std::nothrow) HwNlibCURVE(c, m_stack);
    return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibCURVE::MakeReversedCopy(HwNlibCurve*& copy) const
{
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(m_stack, c));
    if (N_currev(m_nurbs, c, m_stack) != 0)
        return HwFail(kHwFailure, kUnit);
    copy = new (std::nothrow) HwNlibCURVE(c, m_stack);
    return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibCURVE::Transform(const Nu::rmatrix* matrix)
{
    return N_curtra(m_nurbs, matrix) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCURVE::GetParameterRange(double& start, double& end) const
{
    return U_curpar(m_nurbs, &start, &end) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCURVE::Evaluate(double t, Nu::point& point) const
{
    double t0 = 0, t1 = 0;
    HW_TRY(kUnit, GetParameterRange(t0, t1));
    return N_curevn(m_nurbs, t, t >= t1 ? 2 : 1, &point) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCURVE::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    tNurbs = t;
    return kHwOk;
}

namespace {
long CheckWrappedMode(const Nu::curve* c, HwNlibCurveNurbsMode mode)
{
    if (mode == HwNlibNurbsArcLength && (U_curdeg(c) > 1 || U_iscurr(c)))
        return HwFail(kHwNoPolynomialForm, kUnit);
    return kHwOk;
}
} // namespace

long HwNlibCURVE::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double, Nu::curve*& nurbs) const
{
    HW_TRY(kUnit, CheckWrappedMode(m_nurbs, mode));
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (U_curcop(m_nurbs, c, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    if (mode == HwNlibNurbsArcLength)
        HW_TRY(kUnit, ReknotByChordLength(c));
    nurbs = c;
    return kHwOk;
}

long HwNlibCURVE::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double,
                                  Nu::curve*& nurbs) const
{
    HW_TRY(kUnit, CheckWrappedMode(m_nurbs, mode));
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (N_toocsg(m_nurbs, t0, t1, c, m_stack, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    if (mode == HwNlibNurbsArcLength)
        HW_TRY(kUnit, ReknotByChordLength(c));
    nurbs = c;
    return kHwOk;
}

long HwNlibCURVE::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                            HwStdVector<Nu::curve*>& pieces) const
{
    if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
        hw_failure("Unknown case in HwNlibCURVE::MakeNurbs", kUnit, __LINE__);
    Nu::curve* whole = nullptr;
    HW_TRY(kUnit, MakeSingleNurbs(stack, mode, tolerance, whole));
    HwStdVector<double> breaks;
    if (mode == HwNlibNurbsPieces)
        HW_TRY(kUnit, TangentBreaks(whole, 1.0, breaks));
    if (breaks.empty()) {
        pieces.push_back(whole);
        return pieces.IsOkay() == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
    }
    double t0 = 0, t1 = 0;
    U_curpar(whole, &t0, &t1);
    HwNlibStack local;
    for (unsigned i = 0; i <= breaks.size(); ++i) {
        const double a = i == 0 ? t0 : breaks[i - 1], b = i == breaks.size() ? t1 : breaks[i];
        Nu::curve* piece = nullptr;
        HW_TRY(kUnit, MakeRawCurve(stack, piece));
        if (N_toocsg(whole, a, b, piece, local, stack) != 0)
            return HwFail(kHwFailure, kUnit);
        pieces.push_back(piece);
        if (pieces.IsOkay() != kHwOk)
            return HwFail(kHwOutOfMemory, kUnit);
    }
    return kHwOk;
}

long HwNlibCURVE::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    double t0 = 0, t1 = 0;
    HW_TRY(kUnit, GetParameterRange(t0, t1));
    if (N_curevn(m_nurbs, t0, 2, &start) != 0 || N_curevn(m_nurbs, t1, 1, &end) != 0)
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

// ---- HwNlibStraight ---------------------------------------------------------------------------

long HwNlibStraight::MakeCopy(HwNlibCurve*& copy) const
{
    copy = new (std::nothrow) HwNlibStraight(m_start, m_end);
    return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibStraight::MakeReversedCopy(HwNlibCurve*& copy) const
{
    copy = new (std::nothrow) HwNlibStraight(m_end, m_start);
    return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibStraight::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return HwFail(kHwFailure, kUnit);
    A_trapoi(&m_start, matrix, &m_start);
    A_trapoi(&m_end, matrix, &m_end);
    return kHwOk;
}

long HwNlibStraight::GetParameterRange(double& start, double& end) const
{
    start = 0;
    end = 1;
    return kHwOk;
}

long HwNlibStraight::Evaluate(double t, Nu::point& p) const
{
    p.x = m_start.x + t * (m_end.x - m_start.x);
    p.y = m_start.y + t * (m_end.y - m_start.y);
    p.z = m_start.z + t * (m_end.z - m_start.z);
    return kHwOk;
}

long HwNlibStraight::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    tNurbs = t;
    return kHwOk;
}

long HwNlibStraight::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double,
                                     Nu::curve*& nurbs) const
{
    (void)mode; // a line is the same in every mode
    Nu::point a, b;
    Evaluate(t0, a);
    Evaluate(t1, b);
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (N_igs110(&a, &b, c, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = c;
    return kHwOk;
}

long HwNlibStraight::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                     Nu::curve*& nurbs) const
{
    return MakeSingleNurbs(stack, mode, 0, 1, tolerance, nurbs);
}

long HwNlibStraight::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    start = m_start;
    end = m_end;
    return kHwOk;
}

// ---- HwNlibCircle -----------------------------------------------------------------------------

HwNlibCircle::~HwNlibCircle() { delete m_corrector; }

long HwNlibCircle::SetCircle(double zt, double x1, double y1, double x2, double y2, double x3, double y3)
{
    m_center = {x1, y1, zt};
    m_xAxis = {1, 0, 0};
    m_yAxis = {0, 1, 0};
    m_radius = std::hypot(x2 - x1, y2 - y1);
    m_startAngle = std::atan2(y2 - y1, x2 - x1);
    m_endAngle = std::atan2(y3 - y1, x3 - x1);
    delete m_corrector;
    m_corrector = nullptr;
    if (!NormaliseAngles(m_startAngle, m_endAngle) || !std::isfinite(m_radius) || !std::isfinite(zt))
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

long HwNlibCircle::SetCircle(const Nu::point& center, const Nu::point& xAxis, const Nu::point& yAxis, double radius,
                             double startAngle, double endAngle)
{
    m_center = center;
    m_xAxis = xAxis;
    m_yAxis = yAxis;
    m_radius = radius;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    Normalise(m_xAxis);
    Normalise(m_yAxis);
    // A new range makes a corrector built for the old one wrong.
    delete m_corrector;
    m_corrector = nullptr;
    if (!NormaliseAngles(m_startAngle, m_endAngle) || !std::isfinite(m_radius) ||
        !(std::fabs(Dot(m_xAxis, m_yAxis)) <= 1e-8))
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

long HwNlibCircle::MakeCopy(HwNlibCurve*& copy) const
{
    return MakeFilled<HwNlibCircle>(copy, [&](HwNlibCircle& c) {
        return c.SetCircle(m_center, m_xAxis, m_yAxis, m_radius, m_startAngle, m_endAngle);
    });
}

long HwNlibCircle::MakeReversedCopy(HwNlibCurve*& copy) const
{
    const Nu::point y{-m_yAxis.x, -m_yAxis.y, -m_yAxis.z};
    return MakeFilled<HwNlibCircle>(
        copy, [&](HwNlibCircle& c) { return c.SetCircle(m_center, m_xAxis, y, m_radius, -m_endAngle, -m_startAngle); });
}

long HwNlibCircle::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return HwFail(kHwFailure, kUnit);
    A_trapoi(&m_center, matrix, &m_center);
    m_radius *= TransformDirection(m_xAxis, matrix);
    TransformDirection(m_yAxis, matrix);
    return kHwOk;
}

long HwNlibCircle::GetParameterRange(double& start, double& end) const
{
    start = m_startAngle;
    end = m_endAngle;
    return kHwOk;
}

long HwNlibCircle::Evaluate(double t, Nu::point& p) const
{
    const double c = m_radius * std::cos(t), s = m_radius * std::sin(t);
    p.x = m_center.x + c * m_xAxis.x + s * m_yAxis.x;
    p.y = m_center.y + c * m_xAxis.y + s * m_yAxis.y;
    p.z = m_center.z + c * m_xAxis.z + s * m_yAxis.z;
    return kHwOk;
}

long HwNlibCircle::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    if (!m_corrector) {
        m_corrector = new (std::nothrow) HwNurbsCircleParameterizationCorrector(m_startAngle, m_endAngle);
        if (!m_corrector)
            return HwFail(kHwOutOfMemory, kUnit);
    }
    HW_TRY(kUnit, m_corrector->IsOkay());
    unsigned sector = 0;
    double local = 0, tau = 0;
    HW_TRY(kUnit, m_corrector->FindSectorAndParameter(t, sector, local));
    HW_TRY(kUnit, m_corrector->CorrectForNurbsParameterization(local, tau));
    tNurbs = (sector + tau) * m_corrector->GetSectorSize() + m_startAngle;
    return kHwOk;
}

// ---- HwNurbsCircleParameterizationCorrector ---------------------------------------------------

HwNurbsCircleParameterizationCorrector::HwNurbsCircleParameterizationCorrector(double startAngle, double endAngle)
    : m_startAngle(startAngle), m_endAngle(endAngle)
{
    const double degrees = (endAngle - startAngle) * 57.29577951308232;
    m_sectors = degrees <= 90 ? 1 : degrees <= 180 ? 2 : degrees <= 270 ? 3 : 4;
    m_sectorSize = (endAngle - startAngle) / m_sectors;
    const double c = std::cos(m_sectorSize), s = std::sin(m_sectorSize);
    m_P0 = {1, 0, 0};
    m_P2 = {c, s, 0};
    // The middle control point is where the tangents at the sector's ends meet: the line x = 1
    // through P0 and the line through P2 along (-sin, cos).
    if (std::fabs(s) < 1e-12 || !(m_sectorSize > 0)) {
        m_P1 = {0, 0, 0};
        m_sectorSize = 0;
    } else {
        const double r = (c - 1) / s;
        m_P1 = {1, s + r * c, 0};
    }
    m_w = std::cos(m_sectorSize / 2);
}

long HwNurbsCircleParameterizationCorrector::IsOkay() const
{
    return m_sectorSize > 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNurbsCircleParameterizationCorrector::FindSectorAndParameter(double angle, unsigned& sector,
                                                                     double& local) const
{
    if (angle < m_startAngle && m_startAngle - angle < 0.01)
        angle = m_startAngle;
    if (angle > m_endAngle && angle - m_endAngle < 0.01)
        angle = m_endAngle;
    if (angle < m_startAngle || angle > m_endAngle)
        return HwFail(kHwOutsideDomain, kUnit);
    sector = 0;
    local = angle - m_startAngle;
    while (local > m_sectorSize && sector + 1 < m_sectors) {
        ++sector;
        local -= m_sectorSize;
    }
    return kHwOk;
}

long HwNurbsCircleParameterizationCorrector::CorrectForNurbsParameterization(double& local, double& t) const
{
    const Nu::point p{std::cos(local), std::sin(local), 0};
    return FindParameter(p, t);
}

void HwNurbsCircleParameterizationCorrector::CalculatePoint(double t, Nu::point& point) const
{
    const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * m_w, b2 = t * t;
    const double d = b0 + b1 + b2;
    point.x = (b0 * m_P0.x + b1 * m_P1.x + b2 * m_P2.x) / d;
    point.y = (b0 * m_P0.y + b1 * m_P1.y + b2 * m_P2.y) / d;
    point.z = (b0 * m_P0.z + b1 * m_P1.z + b2 * m_P2.z) / d;
}

// The parameters at which one coordinate of the sector takes the value x: 0, 1 or 2 roots.
unsigned HwNurbsCircleParameterizationCorrector::FindTrialParameters(double a, double b, double c, double x,
                                                                     double& t1, double& t2) const
{
    const double w = m_w;
    const double A = (a - 2 * w * b + c) - 2 * x + 2 * x * w;
    const double B = 2 * w * b + 2 * x - 2 * a - 2 * x * w;
    const double C = a - x;
    const double D = B * B - 4 * A * C;
    if (std::fabs(D) < 1e-10) {
        if (A == 0)
            return 0;
        t1 = -B / (2 * A);
        return 1;
    }
    if (D < 0)
        return 0;
    const double q = -(B + (B > 0 ? 1.0 : -1.0) * std::sqrt(D)) / 2;
    if (A == 0 || q == 0) {
        // The quadratic degenerates to a line: its one root.
        if (B == 0)
            return 0;
        t1 = -C / B;
        return 1;
    }
    t1 = q / A;
    t2 = C / q;
    return 2;
}

long HwNurbsCircleParameterizationCorrector::FindParameter(const Nu::point& point, double& t) const
{
    const double target[3] = {point.x, point.y, point.z};
    const double a[3] = {m_P0.x, m_P0.y, m_P0.z}, b[3] = {m_P1.x, m_P1.y, m_P1.z}, c[3] = {m_P2.x, m_P2.y, m_P2.z};
    for (int i = 0; i < 3; ++i) {
        double t1 = 0, t2 = 0;
        const unsigned roots = FindTrialParameters(a[i], b[i], c[i], target[i], t1, t2);
        if (roots == 0)
            continue;
        if (roots == 1) {
            t = t1;
            return kHwOk;
        }
        Nu::point p1, p2;
        CalculatePoint(t1, p1);
        CalculatePoint(t2, p2);
        t = Distance(p2, point) < Distance(p1, point) ? t2 : t1;
        return kHwOk;
    }
    return HwFail(kHwFailure, kUnit);
}

long HwNlibCircle::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1,
                                   double tolerance, Nu::curve*& nurbs) const
{
    if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
        hw_failure("Unknown case in HwNlibCircle::MakeSingleNurbs", kUnit, __LINE__);
    constexpr double kDegrees = 57.29577951308232;
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    const short made = mode <= HwNlibNurbsPieces
                           ? N_conell(&m_center, &m_xAxis, &m_yAxis, m_radius, m_radius, t0 * kDegrees,
                                      t1 * kDegrees, c, stack)
                           : N_appcir(&m_center, &m_xAxis, &m_yAxis, m_radius, t0 * kDegrees, t1 * kDegrees,
                                      tolerance, c, stack);
    if (made != 0)
        return HwFail(kHwFailure, kUnit);
    const double a = mode == HwNlibNurbsArcLength ? 0 : t0;
    const double b = mode == HwNlibNurbsArcLength ? (t1 - t0) * m_radius : t1;
    if (U_curkts(c, a, b) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = c;
    return kHwOk;
}

long HwNlibCircle::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                   Nu::curve*& nurbs) const
{
    return MakeSingleNurbs(stack, mode, m_startAngle, m_endAngle, tolerance, nurbs);
}

long HwNlibCircle::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    Evaluate(m_startAngle, start);
    Evaluate(m_endAngle, end);
    return kHwOk;
}

// ---- HwNlibConic ------------------------------------------------------------------------------

HwNlibConic::HwNlibConic(double A, double B, double C, double D, double E, double F, double ZT, double X1, double Y1,
                         double X2, double Y2)
    : m_data{A, B, C, D, E, F, ZT, X1, Y1, X2, Y2}
{
    M_inirma(&m_pending);
    const double Q = A * C - B * B / 4;
    const double delta = A * (C * F - E * E / 4) - B * (B * F / 2 - D * E / 4) / 2 + D * (B * E / 4 - C * D / 2) / 2;
    if (std::fabs(Q) < 1e-14 && std::fabs(delta) > 1e-14)
        m_kind = Parabola;
    else if (Q > 0 && (A + C) * delta < 0)
        m_kind = Ellipse;
    else if (Q >= 0 || std::fabs(delta) <= 1e-14)
        m_kind = Degenerate;
    else
        m_kind = Hyperbola;
}

long HwNlibConic::MakeCopy(HwNlibCurve*& copy) const
{
    const double* d = m_data;
    HwNlibConic* c =
        new (std::nothrow) HwNlibConic(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10]);
    if (!c)
        return HwFail(kHwOutOfMemory, kUnit);
    c->m_reversed = m_reversed;
    if (m_hasPending) {
        long status = c->Transform(&m_pending);
        if (status != kHwOk) {
            delete c;
            return HwFail(status, kUnit);
        }
    }
    copy = c;
    return kHwOk;
}

long HwNlibConic::MakeReversedCopy(HwNlibCurve*& copy) const
{
    HW_TRY(kUnit, MakeCopy(copy));
    static_cast<HwNlibConic*>(copy)->ToggleReverseFlag();
    return kHwOk;
}

long HwNlibConic::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

long HwNlibConic::GetParameterRange(double& start, double& end) const
{
    const double A = m_data[0], C = m_data[2], D = m_data[3], E = m_data[4], F = m_data[5];
    const double X1 = m_data[7], Y1 = m_data[8], X2 = m_data[9], Y2 = m_data[10];
    switch (m_kind) {
    case Ellipse: {
        const double a = std::sqrt(-F / A), b = std::sqrt(-F / C);
        // An ellipse off the origin has no semi-axes here; its range would be made of NaNs.
        if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b)))
            return HwFail(kHwConicNotStandard, kUnit);
        start = std::atan2(Y1 / b, X1 / a);
        end = std::atan2(Y2 / b, X2 / a);
        if (start < 0)
            start += kTwoPi;
        while (end < start)
            end += kTwoPi;
        return kHwOk;
    }
    case Hyperbola:
        if (A * F < 0 && F * C > 0) {
            const double b = std::sqrt(F / C);
            start = std::atan(Y1 / b);
            end = std::atan(Y2 / b);
        } else if (A * F > 0 && F * C < 0) {
            const double a = std::sqrt(F / A);
            start = std::atan(X1 / a);
            end = std::atan(X2 / a);
        } else {
            return HwFail(kHwConicNotStandard, kUnit);
        }
        if (start > end)
            std::swap(start, end);
        return kHwOk;
    case Parabola:
        if (std::fabs(A) > 1e-14 && std::fabs(E) > 1e-14) {
            start = X1 < X2 ? X1 : -X1;
            end = X1 < X2 ? X2 : -X2;
        } else if (std::fabs(C) > 1e-14 && std::fabs(D) > 1e-14) {
            start = Y1 < Y2 ? Y1 : -Y1;
            end = Y1 < Y2 ? Y2 : -Y2;
        } else {
            return HwFail(kHwConicNotStandard, kUnit);
        }
        return kHwOk;
    default:
        return HwFail(kHwConicNotStandard, kUnit);
    }
}

long HwNlibConic::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double, Nu::curve*& nurbs) const
{
    if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
        hw_failure("Unknown case in HwNlibConic::MakeSingleNurbs", kUnit, __LINE__);
    if (mode >= HwNlibNurbsPolynomial)
        return HwFail(kHwNoPolynomialForm, kUnit);
    const double* d = m_data;
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (N_igs104(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], c, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    return Finish(c, m_reversed, m_hasPending, m_pending, stack, nurbs);
}

// ---- HwNlibCompositeCurve ---------------------------------------------------------------------

HwNlibCompositeCurve::~HwNlibCompositeCurve()
{
    for (HwNlibCurve* c : m_members)
        delete c;
}

long HwNlibCompositeCurve::AddCurve(HwNlibCurve* curve)
{
    m_members.push_back(curve);
    if (m_members.IsOkay() != kHwOk) {
        // The composite was to own it; with nowhere to keep it, it goes.
        delete curve;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    return kHwOk;
}

long HwNlibCompositeCurve::AddCopyOfCurve(const HwNlibCurve* curve)
{
    HwNlibCurve* c = nullptr;
    HW_TRY(kUnit, curve->MakeCopy(c));
    return AddCurve(c);
}

long HwNlibCompositeCurve::AddReversedCopyOfCurve(const HwNlibCurve* curve)
{
    HwNlibCurve* c = nullptr;
    HW_TRY(kUnit, curve->MakeReversedCopy(c));
    return AddCurve(c);
}

long HwNlibCompositeCurve::Reverse(unsigned index)
{
    HwNlibCurve* r = nullptr;
    HW_TRY(kUnit, m_members[index]->MakeReversedCopy(r));
    delete m_members[index];
    m_members[index] = r;
    m_orientationSuspect = true;
    return kHwOk;
}

long HwNlibCompositeCurve::FixupOrientations()
{
    const unsigned n = m_members.size();
    if (n < 2)
        return kHwOk;
    Nu::point r, s, c, d, g, h;
    HW_TRY(kUnit, m_members[0]->GetEndPoints(r, s));
    HW_TRY(kUnit, m_members[1]->GetEndPoints(c, d));
    HW_TRY(kUnit, m_members[n - 1]->GetEndPoints(g, h));
    const double keep = std::fmin(std::fmin(Distance(s, c), Distance(s, d)), std::fmin(Distance(r, h), Distance(r, g)));
    const double flip = std::fmin(std::fmin(Distance(r, c), Distance(r, d)), std::fmin(Distance(s, h), Distance(s, g)));
    if (flip < keep) {
        HW_TRY(kUnit, Reverse(0));
        std::swap(r, s);
    }
    unsigned front = 1, back = n - 1;
    while (front < back) {
        HW_TRY(kUnit, m_members[front]->GetEndPoints(c, d));
        HW_TRY(kUnit, m_members[back]->GetEndPoints(g, h));
        if (std::fmin(Distance(r, h), Distance(r, g)) >= std::fmin(Distance(s, c), Distance(s, d))) {
            if (Distance(s, c) > Distance(s, d)) {
                HW_TRY(kUnit, Reverse(front));
                s = c;
            } else {
                s = d;
            }
            ++front;
        } else {
            if (Distance(r, g) < Distance(r, h)) {
                HW_TRY(kUnit, Reverse(back));
                r = h;
            } else {
                r = g;
            }
            --back;
        }
    }
    if (front == back) {
        HW_TRY(kUnit, m_members[front]->GetEndPoints(c, d));
        if (std::fmin(Distance(r, c), Distance(s, d)) < std::fmin(Distance(s, c), Distance(r, d)))
            HW_TRY(kUnit, Reverse(front));
    }
    return kHwOk;
}

long HwNlibCompositeCurve::FillInGaps(double gap, bool closed)
{
    for (unsigned i = closed ? 0 : 1; i < m_members.size(); ++i) {
        const unsigned previous = i == 0 ? m_members.size() - 1 : i - 1;
        Nu::point a, b, c, d;
        HW_TRY(kUnit, m_members[previous]->GetEndPoints(a, b));
        HW_TRY(kUnit, m_members[i]->GetEndPoints(c, d));
        if (Distance(b, c) <= gap)
            continue;
        HwNlibStraight* bridge = new (std::nothrow) HwNlibStraight(b, c);
        if (!bridge)
            return HwFail(kHwOutOfMemory, kUnit);
        m_members.insert(i, bridge);
        if (m_members.IsOkay() != kHwOk) {
            delete bridge;
            return HwFail(kHwOutOfMemory, kUnit);
        }
        ++i;
    }
    return kHwOk;
}

long HwNlibCompositeCurve::MakeCopy(HwNlibCurve*& copy) const
{
    return MakeFilled<HwNlibCompositeCurve>(copy, [&](HwNlibCompositeCurve& c) {
        for (const HwNlibCurve* m : m_members)
            HW_TRY(kUnit, c.AddCopyOfCurve(m));
        return 1000L;
    });
}

long HwNlibCompositeCurve::MakeReversedCopy(HwNlibCurve*& copy) const
{
    return MakeFilled<HwNlibCompositeCurve>(copy, [&](HwNlibCompositeCurve& c) {
        for (unsigned i = m_members.size(); i-- > 0;)
            HW_TRY(kUnit, c.AddReversedCopyOfCurve(m_members[i]));
        return 1000L;
    });
}

long HwNlibCompositeCurve::Transform(const Nu::rmatrix* matrix)
{
    for (HwNlibCurve* m : m_members)
        HW_TRY(kUnit, m->Transform(matrix));
    return kHwOk;
}

long HwNlibCompositeCurve::GetParameterRange(double& start, double& end) const
{
    start = 0;
    end = 0;
    for (const HwNlibCurve* m : m_members) {
        double a = 0, b = 0;
        HW_TRY(kUnit, m->GetParameterRange(a, b));
        end += b - a;
    }
    return kHwOk;
}

bool HwNlibCompositeCurve::NurbsParameterizationCorrect() const
{
    for (const HwNlibCurve* m : m_members)
        if (!m->NurbsParameterizationCorrect())
            return false;
    return true;
}

bool HwNlibCompositeCurve::CanCorrectForNurbsParameterization() const
{
    for (const HwNlibCurve* m : m_members)
        if (!m->CanCorrectForNurbsParameterization())
            return false;
    return true;
}

// The composite's parameter runs through its members one after the other, each over the length of
// its own range; a member is asked at its own parameter (its start plus the offset into its span)
// and its answer is moved back by the same amount.
long HwNlibCompositeCurve::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    tNurbs = t;
    if (t < 0)
        return kHwOk;
    double accumulated = 0;
    for (HwNlibCurve* m : m_members) {
        double a = 0, b = 0;
        HW_TRY(kUnit, m->GetParameterRange(a, b));
        if (t - accumulated < b - a) {
            if (m->NurbsParameterizationCorrect())
                return kHwOk;
            double corrected = 0;
            HW_TRY(kUnit, m->CorrectForNurbsParameterization(a + (t - accumulated), corrected));
            tNurbs = accumulated + (corrected - a);
            return kHwOk;
        }
        accumulated += b - a;
    }
    return kHwOk;
}

long HwNlibCompositeCurve::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                     HwStdVector<Nu::curve*>& pieces) const
{
    for (const HwNlibCurve* m : m_members)
        HW_TRY(kUnit, m->MakeNurbs(stack, mode, tolerance, pieces));
    return kHwOk;
}

long HwNlibCompositeCurve::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                           Nu::curve*& nurbs) const
{
    HwNlibStack local;
    HwStdVector<Nu::curve*> pieces;
    HW_TRY(kUnit, MakeNurbs(local, mode, tolerance, pieces));
    if (pieces.empty())
        return HwFail(kHwFailure, kUnit);
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (pieces.size() == 1) {
        if (U_curcop(pieces[0], c, stack) != 0)
            return HwFail(kHwFailure, kUnit);
    } else {
        Nu::curve** all = S_getcua(long(pieces.size()) - 1, local);
        if (!all)
            return HwFail(kHwOutOfMemory, kUnit);
        for (unsigned i = 0; i < pieces.size(); ++i)
            all[i] = pieces[i];
        if (N_igs102(all, long(pieces.size()) - 1, tolerance, c, stack) != 0)
            return HwFail(kHwFailure, kUnit);
    }
    nurbs = c;
    return kHwOk;
}

long HwNlibCompositeCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double,
                                           Nu::curve*&) const
{
    return HwFail(kHwFailure, kUnit);
}

long HwNlibCompositeCurve::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    if (m_members.empty())
        return HwFail(kHwFailure, kUnit);
    Nu::point unused;
    HW_TRY(kUnit, m_members[0]->GetEndPoints(start, unused));
    HW_TRY(kUnit, m_members.back()->GetEndPoints(unused, end));
    return kHwOk;
}

// ---- HwNlibOffsetCurve ------------------------------------------------------------------------

HwNlibOffsetCurve::~HwNlibOffsetCurve()
{
    delete m_base;
    delete m_function;
}

long HwNlibOffsetCurve::Create(const HwNlibCurve* base, HwNlibOffsetCurveDistanceType type,
                               const HwNlibCurve* function, unsigned coordinate, bool arcLength, double D1, double TD1,
                               double D2, double TD2, double nx, double ny, double nz, double TT1, double TT2)
{
    if (!base || (type == HwNlibOffsetFunction) != (function != nullptr))
        return HwFail(kHwFailure, kUnit);
    HwNlibCurve* b = nullptr;
    HW_TRY(kUnit, CopyCurve(base, b));
    HwNlibCurve* f = nullptr;
    if (function) {
        long status = CopyCurve(function, f);
        if (status != kHwOk) {
            delete b;
            return HwFail(status, kUnit);
        }
    }
    delete m_base;
    delete m_function;
    m_base = b;
    m_function = f;
    m_type = type;
    m_coordinate = coordinate;
    m_arcLength = arcLength;
    m_D1 = D1;
    m_TD1 = TD1;
    m_D2 = D2;
    m_TD2 = TD2;
    m_normal[0] = nx;
    m_normal[1] = ny;
    m_normal[2] = nz;
    m_TT1 = TT1;
    m_TT2 = TT2;
    return kHwOk;
}

long HwNlibOffsetCurve::MakeCopy(HwNlibCurve*& copy) const
{
    if (!m_base)
        return HwFail(kHwFailure, kUnit);
    return MakeFilled<HwNlibOffsetCurve>(copy, [&](HwNlibOffsetCurve& c) {
        HW_TRY(kUnit, c.Create(m_base, m_type, m_function, m_coordinate, m_arcLength, m_D1, m_TD1, m_D2, m_TD2, m_normal[0],
                        m_normal[1], m_normal[2], m_TT1, m_TT2));
        c.m_reversed = m_reversed;
        return m_hasPending ? c.Transform(&m_pending) : 1000L;
    });
}

long HwNlibOffsetCurve::MakeReversedCopy(HwNlibCurve*& copy) const
{
    HW_TRY(kUnit, MakeCopy(copy));
    static_cast<HwNlibOffsetCurve*>(copy)->ToggleReverseFlag();
    return kHwOk;
}

long HwNlibOffsetCurve::Transform(const Nu::rmatrix* matrix)
{
    return AccumulatePending(m_hasPending, m_pending, matrix);
}

long HwNlibOffsetCurve::GetParameterRange(double& start, double& end) const
{
    start = m_TT1;
    end = m_TT2;
    return kHwOk;
}

namespace {
// What the offset point function needs of one offset curve while it is approximated.
struct OffsetContext
{
    const Nu::curve* base;
    double base1;
    const Nu::curve* function;
    double function1;
    HwNlibOffsetCurveDistanceType type;
    unsigned coordinate;
    double D1, TD1, D2, TD2;
    Nu::point normal;
};

short OffsetPoint(void* data, double s, Nu::point* out)
{
    const OffsetContext& k = *static_cast<const OffsetContext*>(data);
    double d = k.D1;
    if (k.type == HwNlibOffsetLinear) {
        if (k.TD2 == k.TD1)
            return 1;
        d = k.D1 + (s - k.TD1) * (k.D2 - k.D1) / (k.TD2 - k.TD1);
    } else if (k.type == HwNlibOffsetFunction) {
        Nu::point f;
        if (k.coordinate < 1 || k.coordinate > 3 || N_curevn(k.function, s, s >= k.function1 ? 2 : 1, &f) != 0)
            return 1;
        d = k.coordinate == 1 ? f.x : k.coordinate == 2 ? f.y : f.z;
    }
    Nu::point P, T;
    if (N_curder(k.base, s, s >= k.base1 ? 2 : 1, &P, &T) != 0)
        return 1;
    Nu::point n = Cross(k.normal, T);
    const double l = Length(n);
    if (!(l > 0))
        return 1;
    out->x = P.x + d * n.x / l;
    out->y = P.y + d * n.y / l;
    out->z = P.z + d * n.z / l;
    return 0;
}
} // namespace

long HwNlibOffsetCurve::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                        Nu::curve*& nurbs) const
{
    if (!m_base || (mode != HwNlibNurbsExact && mode != HwNlibNurbsPieces))
        return HwFail(kHwFailure, kUnit);
    if (m_type != HwNlibOffsetUniform && m_type != HwNlibOffsetLinear && m_type != HwNlibOffsetFunction)
        return HwFail(kHwFailure, kUnit);
    HwNlibStack local;
    OffsetContext k{nullptr, 0, nullptr, 0, m_type, m_coordinate, m_D1, m_TD1, m_D2, m_TD2,
                    {m_normal[0], m_normal[1], m_normal[2]}};
    // A uniform offset follows the base's own parameter; the others the parameter their
    // distances are given along.
    const HwNlibCurveNurbsMode baseMode = m_type == HwNlibOffsetUniform ? HwNlibNurbsPieces
                                          : m_arcLength                 ? HwNlibNurbsArcLength
                                                                        : HwNlibNurbsPolynomial;
    Nu::curve* base = nullptr;
    HW_TRY(kUnit, m_base->MakeSingleNurbs(local, baseMode, m_TT1, m_TT2, tolerance, base));
    double s0 = 0, s1 = 0, f0 = 0;
    if (U_curpar(base, &s0, &s1) != 0)
        return HwFail(kHwFailure, kUnit);
    k.base = base;
    k.base1 = s1;
    if (m_type == HwNlibOffsetFunction) {
        Nu::curve* function = nullptr;
        HW_TRY(kUnit, m_function->MakeSingleNurbs(local, HwNlibNurbsPolynomial, tolerance, function));
        if (U_curpar(function, &f0, &k.function1) != 0)
            return HwFail(kHwFailure, kUnit);
        k.function = function;
    }
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (N_apppca(OffsetPoint, &k, s0, s1, tolerance, c, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    return Finish(c, m_reversed, m_hasPending, m_pending, stack, nurbs);
}

// ---- HwNlibSurface ----------------------------------------------------------------------------

long HwNlibSurface::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibSurface::Evaluate(double, double, Nu::point&) const { return HwFail(kHwFailure, kUnit); }

long HwNlibSurface::CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs)
{
    iwos_ErrorMessage(1000, kUnit, __LINE__, "Cannot correct NURBS parameterization");
    uNurbs = u;
    vNurbs = v;
    return kHwOk;
}

long HwNlibSurface::MakeNurbs(Nu::stacks*, double, Nu::surface*&) const { return HwFail(kHwFailure, kUnit); }

long HwNlibSurface::BoundInfinite(const Nu::minmaxbox*) { return HwFail(kHwFailure, kUnit); }

// ---- HwNlibSURFACE ----------------------------------------------------------------------------

long HwNlibSURFACE::MakeCopy(HwNlibSurface*& copy) const
{
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(m_stack, s));
    if (U_surcop(m_nurbs, s, m_stack) != 0)
        return HwFail(kHwFailure, kUnit);
    copy = new (std::nothrow) HwNlibSURFACE(s, m_stack);
    return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibSURFACE::Transform(const Nu::rmatrix* matrix)
{
    return N_surtra(m_nurbs, matrix) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibSURFACE::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    return U_surpar(m_nurbs, &uStart, &uEnd, &vStart, &vEnd) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibSURFACE::Evaluate(double u, double v, Nu::point& point) const
{
    double u0, u1, v0, v1;
    HW_TRY(kUnit, GetParameterRange(u0, u1, v0, v1));
    if (N_surevn(m_nurbs, u, v, u >= u1 ? 2 : 1, v >= v1 ? 2 : 1, &point) != 0)
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

// ---- HwNlibPlane ------------------------------------------------------------------------------

long HwNlibPlane::SetPlane(double A, double B, double C, double D)
{
    Nu::point auxiliary;
    if (std::fabs(A) > 1e-10) {
        m_origin = {D / A, 0, 0};
        auxiliary = {0, 1, 0};
    } else if (std::fabs(B) > 1e-10) {
        m_origin = {0, D / B, 0};
        auxiliary = {1, 0, 0};
    } else if (std::fabs(C) > 1e-10) {
        m_origin = {0, 0, D / C};
        auxiliary = {1, 0, 0};
    } else {
        return HwFail(kHwFailure, kUnit);
    }
    Nu::point n{A, B, C};
    if (std::fabs(D) >= 1e-10)
        n = {A / D, B / D, C / D};
    m_u = Cross(n, auxiliary);
    m_v = Cross(n, m_u);
    m_uExtent = m_vExtent = 0;
    return kHwOk;
}

long HwNlibPlane::SetPlane(const Nu::point& origin, const Nu::point& u, const Nu::point& v, double uExtent,
                           double vExtent)
{
    m_origin = origin;
    m_u = u;
    m_v = v;
    m_uExtent = uExtent;
    m_vExtent = vExtent;
    Normalise(m_u);
    Normalise(m_v);
    // Written so that directions that are no numbers fail too.
    if (!(std::fabs(Dot(m_u, m_v)) <= 1e-8))
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

long HwNlibPlane::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibPlane>(copy, [&](HwNlibPlane& p) {
        return p.SetPlane(m_origin, m_u, m_v, m_uExtent, m_vExtent);
    });
}

long HwNlibPlane::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return HwFail(kHwFailure, kUnit);
    A_trapoi(&m_origin, matrix, &m_origin);
    m_uExtent *= TransformDirection(m_u, matrix);
    m_vExtent *= TransformDirection(m_v, matrix);
    return kHwOk;
}

long HwNlibPlane::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = m_uExtent;
    vEnd = m_vExtent;
    return kHwOk;
}

long HwNlibPlane::Evaluate(double u, double v, Nu::point& p) const
{
    p.x = m_origin.x + u * m_u.x + v * m_v.x;
    p.y = m_origin.y + u * m_u.y + v * m_v.y;
    p.z = m_origin.z + u * m_u.z + v * m_v.z;
    return kHwOk;
}

// ---- HwNlibCylinder ---------------------------------------------------------------------------

long HwNlibCylinder::SetCylinder(const Nu::point& origin, const Nu::point& xAxis, const Nu::point& yAxis,
                                 const Nu::point& axis, double radius, double height)
{
    m_origin = origin;
    m_xAxis = xAxis;
    m_yAxis = yAxis;
    m_axis = axis;
    m_radius = radius;
    m_height = height;
    Normalise(m_xAxis);
    Normalise(m_yAxis);
    Normalise(m_axis);
    if (!(std::fabs(Dot(m_xAxis, m_yAxis)) <= 1e-8) || !(std::fabs(Dot(m_xAxis, m_axis)) <= 1e-8) ||
        !(std::fabs(Dot(m_yAxis, m_axis)) <= 1e-8))
        return HwFail(kHwFailure, kUnit);
    return kHwOk;
}

long HwNlibCylinder::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibCylinder>(copy, [&](HwNlibCylinder& c) {
        return c.SetCylinder(m_origin, m_xAxis, m_yAxis, m_axis, m_radius, m_height);
    });
}

long HwNlibCylinder::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return HwFail(kHwFailure, kUnit);
    A_trapoi(&m_origin, matrix, &m_origin);
    m_radius *= TransformDirection(m_xAxis, matrix);
    TransformDirection(m_yAxis, matrix);
    m_height *= TransformDirection(m_axis, matrix);
    return kHwOk;
}

long HwNlibCylinder::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = kTwoPi;
    vEnd = m_height;
    return kHwOk;
}

long HwNlibCylinder::Evaluate(double u, double v, Nu::point& p) const
{
    const double c = m_radius * std::cos(u), s = m_radius * std::sin(u);
    p.x = m_origin.x + c * m_xAxis.x + s * m_yAxis.x + v * m_axis.x;
    p.y = m_origin.y + c * m_xAxis.y + s * m_yAxis.y + v * m_axis.y;
    p.z = m_origin.z + c * m_xAxis.z + s * m_yAxis.z + v * m_axis.z;
    return kHwOk;
}

// ---- HwNlibRuledSurface -----------------------------------------------------------------------

HwNlibRuledSurface::~HwNlibRuledSurface()
{
    delete m_first;
    delete m_second;
}

long HwNlibRuledSurface::Create(const HwNlibCurve* first, const HwNlibCurve* second, unsigned form,
                                unsigned direction)
{
    if (!first || !second)
        return HwFail(kHwFailure, kUnit);
    HwNlibCurve* a = nullptr;
    HwNlibCurve* b = nullptr;
    HW_TRY(kUnit, first->MakeCopy(a));
    long status = direction == 1 ? second->MakeReversedCopy(b) : second->MakeCopy(b);
    if (status != kHwOk) {
        delete a;
        return HwFail(status, kUnit);
    }
    delete m_first;
    delete m_second;
    m_first = a;
    m_second = b;
    m_form = form;
    return kHwOk;
}

long HwNlibRuledSurface::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibRuledSurface>(copy, [&](HwNlibRuledSurface& r) {
        return r.Create(m_first, m_second, m_form, 0);
    });
}

long HwNlibRuledSurface::Transform(const Nu::rmatrix* matrix)
{
    if (!m_first || !m_second)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_first->Transform(matrix));
    HW_TRY(kUnit, m_second->Transform(matrix));
    return kHwOk;
}

long HwNlibRuledSurface::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = vEnd = 1;
    return kHwOk;
}

bool HwNlibRuledSurface::CanEvaluate() const
{
    return m_form == 1 && m_first && m_second && m_first->CanEvaluate() && m_second->CanEvaluate();
}

long HwNlibRuledSurface::Evaluate(double u, double v, Nu::point& p) const
{
    if (!m_first || !m_second)
        return HwFail(kHwFailure, kUnit);
    double a0, a1, b0, b1;
    HW_TRY(kUnit, m_first->GetParameterRange(a0, a1));
    HW_TRY(kUnit, m_second->GetParameterRange(b0, b1));
    Nu::point p1, p2;
    HW_TRY(kUnit, m_first->Evaluate(a0 + (a1 - a0) * u, p1));
    HW_TRY(kUnit, m_second->Evaluate(b0 + (b1 - b0) * u, p2));
    p.x = (1 - v) * p1.x + v * p2.x;
    p.y = (1 - v) * p1.y + v * p2.y;
    p.z = (1 - v) * p1.z + v * p2.z;
    return kHwOk;
}

// The surface's NURBS is ruled between the rails' NURBS; its parameters are the surface's own only
// when both rails convert to polynomial curves in the ruling's parameterisation.
bool HwNlibRuledSurface::NurbsParameterizationCorrect() const
{
    if (!m_first || !m_second)
        return false;
    HwNlibStack local;
    const HwNlibCurveNurbsMode mode = m_form == 0 ? HwNlibNurbsArcLength : HwNlibNurbsPolynomial;
    Nu::curve* a = nullptr;
    Nu::curve* b = nullptr;
    return m_first->MakeSingleNurbs(local, mode, 0.001, a) == kHwOk &&
           m_second->MakeSingleNurbs(local, mode, 0.001, b) == kHwOk && !U_iscurr(a) && !U_iscurr(b);
}

// ---- HwNlibSurfaceOfRevolution ----------------------------------------------------------------

HwNlibSurfaceOfRevolution::~HwNlibSurfaceOfRevolution()
{
    delete m_axis;
    delete m_generatrix;
    delete m_corrector;
}

long HwNlibSurfaceOfRevolution::Create(const HwNlibCurve* axis, const HwNlibCurve* generatrix, double startAngle,
                                       double endAngle)
{
    if (!axis || !generatrix)
        return HwFail(kHwFailure, kUnit);
    HwNlibCurve* a = nullptr;
    HwNlibCurve* g = nullptr;
    HW_TRY(kUnit, axis->MakeCopy(a));
    long status = generatrix->MakeCopy(g);
    if (status != kHwOk) {
        delete a;
        return HwFail(status, kUnit);
    }
    delete m_axis;
    delete m_generatrix;
    delete m_corrector;
    m_corrector = nullptr;
    m_axis = a;
    m_generatrix = g;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    return kHwOk;
}

long HwNlibSurfaceOfRevolution::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibSurfaceOfRevolution>(copy, [&](HwNlibSurfaceOfRevolution& s) {
        return s.Create(m_axis, m_generatrix, m_startAngle, m_endAngle);
    });
}

long HwNlibSurfaceOfRevolution::Transform(const Nu::rmatrix* matrix)
{
    if (!m_axis || !m_generatrix)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_axis->Transform(matrix));
    HW_TRY(kUnit, m_generatrix->Transform(matrix));
    return kHwOk;
}

long HwNlibSurfaceOfRevolution::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    if (!m_generatrix)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_generatrix->GetParameterRange(uStart, uEnd));
    vStart = m_startAngle;
    vEnd = m_endAngle;
    return kHwOk;
}

bool HwNlibSurfaceOfRevolution::CanCorrectForNurbsParameterization() const
{
    return m_generatrix &&
           (m_generatrix->NurbsParameterizationCorrect() || m_generatrix->CanCorrectForNurbsParameterization());
}

// ---- HwNlibTabulatedCylinder ------------------------------------------------------------------

HwNlibTabulatedCylinder::~HwNlibTabulatedCylinder() { delete m_directrix; }

long HwNlibTabulatedCylinder::Create(const HwNlibCurve* directrix, const Nu::point& terminate)
{
    if (!directrix)
        return HwFail(kHwFailure, kUnit);
    HwNlibCurve* d = nullptr;
    HW_TRY(kUnit, directrix->MakeCopy(d));
    delete m_directrix;
    m_directrix = d;
    m_terminate = terminate;
    return kHwOk;
}

long HwNlibTabulatedCylinder::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibTabulatedCylinder>(copy, [&](HwNlibTabulatedCylinder& t) {
        return t.Create(m_directrix, m_terminate);
    });
}

long HwNlibTabulatedCylinder::Transform(const Nu::rmatrix* matrix)
{
    if (!m_directrix || !matrix)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_directrix->Transform(matrix));
    A_trapoi(&m_terminate, matrix, &m_terminate);
    return kHwOk;
}

long HwNlibTabulatedCylinder::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = vEnd = 1;
    return kHwOk;
}

bool HwNlibTabulatedCylinder::NurbsParameterizationCorrect() const
{
    return m_directrix && m_directrix->NurbsParameterizationCorrect();
}

bool HwNlibTabulatedCylinder::CanCorrectForNurbsParameterization() const
{
    return m_directrix && m_directrix->CanCorrectForNurbsParameterization();
}

// ---- HwNlibOffsetSurface ----------------------------------------------------------------------

HwNlibOffsetSurface::~HwNlibOffsetSurface() { delete m_base; }

long HwNlibOffsetSurface::Create(const HwNlibSurface* base, double nx, double ny, double nz, double distance)
{
    if (!base)
        return HwFail(kHwFailure, kUnit);
    HwNlibSurface* b = nullptr;
    HW_TRY(kUnit, base->MakeCopy(b));
    delete m_base;
    m_base = b;
    m_indicator[0] = nx;
    m_indicator[1] = ny;
    m_indicator[2] = nz;
    m_distance = distance;
    return kHwOk;
}

long HwNlibOffsetSurface::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibOffsetSurface>(copy, [&](HwNlibOffsetSurface& s) {
        HW_TRY(kUnit, s.Create(m_base, m_indicator[0], m_indicator[1], m_indicator[2], m_distance));
        return m_hasPending ? s.Transform(&m_pending) : 1000L;
    });
}

long HwNlibOffsetSurface::Transform(const Nu::rmatrix* matrix)
{
    return AccumulatePending(m_hasPending, m_pending, matrix);
}

long HwNlibOffsetSurface::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    if (!m_base)
        return HwFail(kHwFailure, kUnit);
    return m_base->GetParameterRange(uStart, uEnd, vStart, vEnd);
}

// ---- Surfaces to NURBS ------------------------------------------------------------------------

namespace {
constexpr double kSurfDegrees = 57.29577951308232;

// The eight corners of a box.
void SurfBoxCorners(const Nu::minmaxbox& b, Nu::point (&corners)[8])
{
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? b.xmax : b.xmin, i & 2 ? b.ymax : b.ymin, i & 4 ? b.zmax : b.zmin};
}

// The distance of q from the line through a and b; false when a and b coincide.
bool SurfDistanceFromLine(const Nu::point& q, const Nu::point& a, const Nu::point& b, double& distance)
{
    const Nu::point d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double l = Length(d);
    if (!(l > 1e-300))
        return false;
    const Nu::point w{q.x - a.x, q.y - a.y, q.z - a.z};
    distance = Length(Cross(d, w)) / l;
    return std::isfinite(distance);
}

// Solves w = u U + v V from two coordinate equations (U's components a1, a2, V's b1, b2).
bool SurfSolvePair(double a1, double b1, double a2, double b2, double w1, double w2, double& u, double& v)
{
    const auto small = [](double x) { return std::fabs(x) < 1e-10; };
    if (!small(a1) && !small(b1) && !small(a2) && !small(b2)) {
        const double den = b1 - a1 * b2 / a2;
        if (small(den))
            return false;
        v = (w1 - a1 * w2 / a2) / den;
        u = (w1 - b1 * v) / a1;
    } else if (!small(a1) && !small(b1) && !small(a2) && small(b2)) {
        u = w2 / a2;
        v = (w1 - a1 * u) / b1;
    } else if (!small(a1) && !small(b1) && small(a2) && !small(b2)) {
        v = w2 / b2;
        u = (w1 - b1 * v) / a1;
    } else if (!small(a1) && small(b1) && !small(b2)) {
        u = w1 / a1;
        v = (w2 - a2 * u) / b2;
    } else if (small(a1) && !small(b1) && !small(a2)) {
        v = w1 / b1;
        u = (w2 - b2 * v) / a2;
    } else {
        return false;
    }
    return std::isfinite(u) && std::isfinite(v);
}

// A cartesian point of a surface's control net.
Nu::point SurfNetPoint(const Nu::surface* s, long i, long j)
{
    Nu::point p;
    A_euclid(&s->net->Pw[i][j], &p);
    return p;
}

// The bytes the approximation of an offset would take: per Bezier patch (a span between distinct
// knots in both directions) the number of pieces needed to follow its bending within the tolerance,
// summed over the largest of each row and column. A flat net needs no estimate.
long SurfOffsetWorkEstimate(const Nu::surface* s, short p, short q, double tolerance, double& bytes)
{
    bytes = 0;
    const long n = s->net->n, m = s->net->m;
    {
        // Flat: every control point within the tolerance of the plane of the net's corners.
        const Nu::point o = SurfNetPoint(s, 0, 0), a = SurfNetPoint(s, n, 0), b = SurfNetPoint(s, 0, m);
        Nu::point normal = Cross({a.x - o.x, a.y - o.y, a.z - o.z}, {b.x - o.x, b.y - o.y, b.z - o.z});
        const double l = Length(normal);
        bool flat = l > 1e-300;
        if (flat) {
            normal = {normal.x / l, normal.y / l, normal.z / l};
            for (long i = 0; i <= n && flat; ++i)
                for (long j = 0; j <= m && flat; ++j) {
                    const Nu::point c = SurfNetPoint(s, i, j);
                    flat = std::fabs(Dot({c.x - o.x, c.y - o.y, c.z - o.z}, normal)) <= tolerance;
                }
        }
        if (flat)
            return kHwOk;
    }
    if (!(tolerance > 0))
        return kHwOk;
    const double exponent = (p == 1 || q == 1) ? 0.5 : 0.34;
    const double f = std::pow(1 / tolerance, exponent);
    // The spans between distinct knots.
    HwStdVector<long> uSpans, vSpans;
    for (long i = s->p; i <= n; ++i)
        if (s->knu->U[i + 1] > s->knu->U[i])
            uSpans.push_back(i);
    for (long j = s->q; j <= m; ++j)
        if (s->knv->U[j + 1] > s->knv->U[j])
            vSpans.push_back(j);
    HW_TRY(kUnit, uSpans.IsOkay());
    HW_TRY(kUnit, vSpans.IsOkay());
    const unsigned r = uSpans.size(), c = vSpans.size();
    if (!r || !c)
        return HwFail(kHwFailure, kUnit);
    HwStdVector<double> rowMax, columnMax;
    rowMax.resize(r);
    columnMax.resize(c);
    HW_TRY(kUnit, rowMax.IsOkay());
    HW_TRY(kUnit, columnMax.IsOkay());
    bytes = 4.0 * r * c + 4.0 * r + 4.0 * c;
    const short sp = s->p, sq = s->q;
    for (unsigned a = 0; a < r; ++a)
        for (unsigned b = 0; b < c; ++b) {
            // Second differences of the control points acting on the patch, on a unit patch.
            const long i0 = uSpans[a] - sp, j0 = vSpans[b] - sq;
            double b1 = 0, b2 = 0, b3 = 0;
            for (long i = i0; i <= uSpans[a]; ++i)
                for (long j = j0; j <= vSpans[b]; ++j) {
                    const Nu::point P = SurfNetPoint(s, i, j);
                    if (i + 2 <= uSpans[a]) {
                        const Nu::point P1 = SurfNetPoint(s, i + 1, j), P2 = SurfNetPoint(s, i + 2, j);
                        b1 = std::max(b1, Length({P2.x - 2 * P1.x + P.x, P2.y - 2 * P1.y + P.y,
                                                  P2.z - 2 * P1.z + P.z}));
                    }
                    if (j + 2 <= vSpans[b]) {
                        const Nu::point P1 = SurfNetPoint(s, i, j + 1), P2 = SurfNetPoint(s, i, j + 2);
                        b3 = std::max(b3, Length({P2.x - 2 * P1.x + P.x, P2.y - 2 * P1.y + P.y,
                                                  P2.z - 2 * P1.z + P.z}));
                    }
                    if (i + 1 <= uSpans[a] && j + 1 <= vSpans[b]) {
                        const Nu::point A = SurfNetPoint(s, i + 1, j), B = SurfNetPoint(s, i, j + 1),
                                        C = SurfNetPoint(s, i + 1, j + 1);
                        b2 = std::max(b2, Length({C.x - A.x - B.x + P.x, C.y - A.y - B.y + P.y,
                                                  C.z - A.z - B.z + P.z}));
                    }
                }
            b1 *= double(sp) * (sp - 1);
            b3 *= double(sq) * (sq - 1);
            b2 *= double(sp) * sq;
            const double H = (b1 + b3) / 8 + b2 / 4;
            double K = std::sqrt(H);
            if (K < 2.0 * std::max(p, q))
                K = 2.0 * std::max(p, q);
            const double count = std::trunc(std::ceil(K * f));
            rowMax[a] = std::max(rowMax[a], count);
            columnMax[b] = std::max(columnMax[b], count);
        }
    double sum = 0;
    for (double x : rowMax)
        sum += x;
    for (double x : columnMax)
        sum += x;
    bytes += 8 * sum + 16;
    return kHwOk;
}

// Context of the point function that maps a parameter-space curve into a NURBS's parameters.
struct SurfTrimCorrection {
    HwNlibSurface* surface;
    const Nu::curve* uv;
    double end;
};

short SurfCorrectedPoint(void* data, double t, Nu::point* out)
{
    const SurfTrimCorrection& k = *static_cast<const SurfTrimCorrection*>(data);
    Nu::point p;
    if (N_curevn(k.uv, t, t >= k.end ? 2 : 1, &p) != 0)
        return 1;
    double u = 0, v = 0;
    if (k.surface->CorrectForNurbsParameterization(p.x, p.y, u, v) != kHwOk)
        return 1;
    *out = {u, v, 0};
    return 0;
}
} // namespace

long HwNlibSURFACE::MakeNurbs(Nu::stacks* stack, double, Nu::surface*& nurbs) const
{
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(stack, s));
    if (U_surcop(m_nurbs, s, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = s;
    return kHwOk;
}

long HwNlibPlane::ProjectToPlane(const Nu::point& p, double& u, double& v) const
{
    // The foot along the unit normal: the directions of a plane made from IGES coefficients are not
    // of unit length.
    Nu::point n = Cross(m_u, m_v);
    Normalise(n);
    const double d = Dot({m_origin.x - p.x, m_origin.y - p.y, m_origin.z - p.z}, n);
    const Nu::point q{p.x + d * n.x, p.y + d * n.y, p.z + d * n.z};
    const Nu::point w{q.x - m_origin.x, q.y - m_origin.y, q.z - m_origin.z};
    if (SurfSolvePair(m_u.x, m_v.x, m_u.y, m_v.y, w.x, w.y, u, v) ||
        SurfSolvePair(m_u.x, m_v.x, m_u.z, m_v.z, w.x, w.z, u, v) ||
        SurfSolvePair(m_u.y, m_v.y, m_u.z, m_v.z, w.y, w.z, u, v))
        return kHwOk;
    return HwFail(kHwFailure, kUnit);
}

long HwNlibPlane::BoundInfinite(const Nu::minmaxbox* box)
{
    if (!box)
        return HwFail(kHwFailure, kUnit);
    double u0 = 1e50, u1 = -1e50, v0 = 1e50, v1 = -1e50;
    Nu::point corners[8];
    SurfBoxCorners(*box, corners);
    for (const Nu::point& c : corners) {
        double u = 0, v = 0;
        HW_TRY(kUnit, ProjectToPlane(c, u, v));
        u0 = std::min(u0, u);
        u1 = std::max(u1, u);
        v0 = std::min(v0, v);
        v1 = std::max(v1, v);
    }
    Nu::point origin;
    HW_TRY(kUnit, Evaluate(u0, v0, origin));
    m_origin = origin;
    m_uExtent = u1 - u0;
    m_vExtent = v1 - v0;
    return kHwOk;
}

long HwNlibPlane::MakeNurbs(Nu::stacks* stack, double, Nu::surface*& nurbs) const
{
    if (IsInfinite())
        return HwFail(kHwInfiniteSurface, kUnit);
    Nu::surface* s = S_getsur(1, 1, 1, 1, 3, 3, stack);
    if (!s)
        return HwFail(kHwOutOfMemory, kUnit);
    const double U = m_uExtent, V = m_vExtent;
    const double ku[4] = {0, 0, U, U}, kv[4] = {0, 0, V, V};
    for (int i = 0; i < 4; ++i) {
        s->knu->U[i] = ku[i];
        s->knv->U[i] = kv[i];
    }
    const double at[2][2][2] = {{{0, 0}, {0, V}}, {{U, 0}, {U, V}}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            Nu::point p;
            Evaluate(at[i][j][0], at[i][j][1], p);
            s->net->Pw[i][j] = {p.x, p.y, p.z, 1};
        }
    nurbs = s;
    return kHwOk;
}

long HwNlibCylinder::ProjectToCylinder(const Nu::point& p, double& angle, double& height) const
{
    height = Dot({p.x - m_origin.x, p.y - m_origin.y, p.z - m_origin.z}, m_axis);
    const Nu::point q{p.x - height * m_axis.x, p.y - height * m_axis.y, p.z - height * m_axis.z};
    HwNlibStack local;
    Nu::rmatrix* frame = nullptr;
    HW_TRY(kUnit, MakeRawTransform(local, frame));
    const Nu::point o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    if (G_traort(&m_origin, &m_xAxis, &m_yAxis, &m_axis, &o, &x, &y, &z, frame) != 0)
        return HwFail(kHwFailure, kUnit);
    Nu::point r;
    A_trapoi(&q, frame, &r);
    angle = std::atan2(r.y, r.x);
    return std::isfinite(angle) && std::isfinite(height) ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCylinder::BoundInfinite(const Nu::minmaxbox* box)
{
    if (!box)
        return HwFail(kHwFailure, kUnit);
    double h0 = 1e50, h1 = -1e50;
    Nu::point corners[8];
    SurfBoxCorners(*box, corners);
    for (const Nu::point& c : corners) {
        double angle = 0, h = 0;
        HW_TRY(kUnit, ProjectToCylinder(c, angle, h));
        h0 = std::min(h0, h);
        h1 = std::max(h1, h);
    }
    m_height = std::max(std::fabs(h0), std::fabs(h1));
    return kHwOk;
}

long HwNlibCylinder::MakeNurbs(Nu::stacks* stack, double, Nu::surface*& nurbs) const
{
    if (IsInfinite())
        return HwFail(kHwInfiniteSurface, kUnit);
    const Nu::point base{m_origin.x - m_height * m_axis.x, m_origin.y - m_height * m_axis.y,
                         m_origin.z - m_height * m_axis.z};
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(stack, s));
    if (N_cmsccp(&base, &m_xAxis, &m_yAxis, m_radius, m_radius, 180, 540, 2 * m_height, 2, 1, s, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = s;
    return kHwOk;
}

long HwNlibRuledSurface::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const
{
    if (!m_first || !m_second)
        return HwFail(kHwFailure, kUnit);
    HwNlibStack local;
    const HwNlibCurveNurbsMode mode = m_form == 0 ? HwNlibNurbsArcLength : HwNlibNurbsPolynomial;
    Nu::curve* a = nullptr;
    Nu::curve* b = nullptr;
    HW_TRY(kUnit, m_first->MakeSingleNurbs(local, mode, tolerance, a));
    HW_TRY(kUnit, m_second->MakeSingleNurbs(local, mode, tolerance, b));
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(stack, s));
    if (N_igs118(a, b, s, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = s;
    return kHwOk;
}

long HwNlibSurfaceOfRevolution::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const
{
    if (!m_axis || !m_generatrix)
        return HwFail(kHwFailure, kUnit);
    Nu::point a0, a1;
    HW_TRY(kUnit, m_axis->GetEndPoints(a0, a1));
    HwNlibStack local;
    Nu::curve* g = nullptr;
    HW_TRY(kUnit, m_generatrix->MakeSingleNurbs(local, HwNlibNurbsExact, tolerance, g));
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(stack, s));
    if (N_igs120(&a0, &a1, g, m_startAngle * kSurfDegrees, m_endAngle * kSurfDegrees, s, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = s;
    return kHwOk;
}

long HwNlibSurfaceOfRevolution::CorrectForNurbsParameterization(double u, double v, double& uNurbs,
                                                                 double& vNurbs)
{
    if (!m_generatrix)
        return HwFail(kHwFailure, kUnit);
    uNurbs = u;
    if (!m_generatrix->NurbsParameterizationCorrect())
        HW_TRY(kUnit, m_generatrix->CorrectForNurbsParameterization(u, uNurbs));
    if (!m_corrector) {
        m_corrector = new (std::nothrow) HwNurbsCircleParameterizationCorrector(m_startAngle, m_endAngle);
        if (!m_corrector)
            return HwFail(kHwOutOfMemory, kUnit);
    }
    HW_TRY(kUnit, m_corrector->IsOkay());
    unsigned sector = 0;
    double local = 0, tau = 0;
    HW_TRY(kUnit, m_corrector->FindSectorAndParameter(v, sector, local));
    HW_TRY(kUnit, m_corrector->CorrectForNurbsParameterization(local, tau));
    const double start = m_startAngle * kSurfDegrees, end = m_endAngle * kSurfDegrees;
    const double step = (end - start) / m_corrector->GetNumberSectors();
    vNurbs = start + step * sector + step * tau;
    return kHwOk;
}

long HwNlibTabulatedCylinder::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const
{
    if (!m_directrix)
        return HwFail(kHwFailure, kUnit);
    HwNlibStack local;
    Nu::curve* d = nullptr;
    HW_TRY(kUnit, m_directrix->MakeSingleNurbs(local, HwNlibNurbsExact, tolerance, d));
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(stack, s));
    if (N_igs122(d, &m_terminate, s, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = s;
    return kHwOk;
}

long HwNlibTabulatedCylinder::CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs)
{
    if (!m_directrix)
        return HwFail(kHwFailure, kUnit);
    double a = 0, b = 0;
    HW_TRY(kUnit, m_directrix->GetParameterRange(a, b));
    if (!(b > a))
        return HwFail(kHwFailure, kUnit);
    double t = a + (b - a) * u;
    if (!m_directrix->NurbsParameterizationCorrect())
        HW_TRY(kUnit, m_directrix->CorrectForNurbsParameterization(a + (b - a) * u, t));
    uNurbs = (t - a) / (b - a);
    vNurbs = v;
    return kHwOk;
}

long HwNlibOffsetSurface::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const
{
    if (!m_base)
        return HwFail(kHwFailure, kUnit);
    HwNlibStack local;
    Nu::surface* base = nullptr;
    HW_TRY(kUnit, m_base->MakeNurbs(local, tolerance, base));
    short p = 0, q = 0;
    if (U_surdeg(base, &p, &q) != 0)
        return HwFail(kHwFailure, kUnit);
    p = std::max<short>(p, 2);
    q = std::max<short>(q, 2);
    double bytes = 0;
    HW_TRY(kUnit, SurfOffsetWorkEstimate(base, p, q, tolerance, bytes));
    if (bytes >= 32000001)
        return HwFail(kHwExcessiveMemory, kUnit);
    Nu::surface* s = nullptr;
    HW_TRY(kUnit, MakeRawSurface(stack, s));
    if (N_apposs(base, m_distance, p, q, tolerance, s, stack) != 0)
        return HwFail(kHwFailure, kUnit);
    if (m_hasPending && N_surtra(s, &m_pending) != 0)
        return HwFail(kHwFailure, kUnit);
    nurbs = s;
    return kHwOk;
}

bool HwTestForIsoCurve(const Nu::curve* curve, double tolerance)
{
    const cpolygon* polygon = curve ? U_curpol(curve) : nullptr;
    if (!polygon || polygon->n < 1)
        return false;
    const long n = polygon->n;
    Nu::point q0, qn;
    A_euclid(&polygon->Pw[0], &q0);
    A_euclid(&polygon->Pw[n], &qn);
    if (std::fabs(q0.x - qn.x) > tolerance && std::fabs(q0.y - qn.y) > tolerance)
        return false;
    for (long i = 1; i < n; ++i) {
        Nu::point q;
        A_euclid(&polygon->Pw[i], &q);
        double d = 0;
        if (!SurfDistanceFromLine(q, q0, qn, d) || d < 0 || d > tolerance)
            return false;
    }
    return true;
}

void HwAdjustIfNearKnot(unsigned count, double* knots, double& t)
{
    for (unsigned i = 0; i < count; ++i)
        if (std::fabs(knots[i] - t) <= 1e-12) {
            t = knots[i];
            return;
        }
}

long CalculateMinMaxBox(const HwNlibCurve* curve, Nu::minmaxbox& box)
{
    if (!curve)
        return HwFail(kHwFailure, kUnit);
    HwNlibStack local;
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, curve->MakeSingleNurbs(local, HwNlibNurbsExact, 1e-12, c));
    return N_curbox(c, &box) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long CorrectForNurbsParameterization(const HwNlibSurface* surface, const Nu::curve* uvCurve, double tolerance,
                                     Nu::stacks* stack, Nu::curve*& result)
{
    if (!surface || !uvCurve)
        return HwFail(kHwFailure, kUnit);
    // The correction of a surface builds its sector corrector on first use and changes nothing else.
    HwNlibSurface* s = const_cast<HwNlibSurface*>(surface);
    double t0 = 0, t1 = 0;
    if (U_curpar(uvCurve, &t0, &t1) != 0)
        return HwFail(kHwFailure, kUnit);
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (HwTestForIsoCurve(uvCurve, tolerance)) {
        Nu::point a, b;
        if (N_curevn(uvCurve, t0, 1, &a) != 0 || N_curevn(uvCurve, t1, 2, &b) != 0)
            return HwFail(kHwFailure, kUnit);
        Nu::point a2{0, 0, 0}, b2{0, 0, 0};
        HW_TRY(kUnit, s->CorrectForNurbsParameterization(a.x, a.y, a2.x, a2.y));
        HW_TRY(kUnit, s->CorrectForNurbsParameterization(b.x, b.y, b2.x, b2.y));
        if (N_igs110(&a2, &b2, c, stack) != 0)
            return HwFail(kHwFailure, kUnit);
    } else {
        SurfTrimCorrection k{s, uvCurve, t1};
        if (N_apppca(SurfCorrectedPoint, &k, t0, t1, tolerance, c, stack) != 0)
            return HwFail(kHwFailure, kUnit);
    }
    result = c;
    return kHwOk;
}

long CorrectForNurbsParameterization(const HwNlibSurface* surface, const HwNlibCurve* uvCurve, double tolerance,
                                     Nu::stacks* stack, HwNlibCurve*& result)
{
    if (!surface || !uvCurve)
        return HwFail(kHwFailure, kUnit);
    HwNlibStack local;
    HwStdVector<Nu::curve*> pieces;
    HW_TRY(kUnit, uvCurve->MakeNurbs(local, HwNlibNurbsPieces, tolerance, pieces));
    HwNlibCompositeCurve* composite = new (std::nothrow) HwNlibCompositeCurve;
    if (!composite)
        return HwFail(kHwOutOfMemory, kUnit);
    for (Nu::curve* piece : pieces) {
        Nu::curve* corrected = nullptr;
        long status = CorrectForNurbsParameterization(surface, piece, tolerance, stack, corrected);
        HwNlibCURVE* wrapped = nullptr;
        if (status == kHwOk) {
            wrapped = new (std::nothrow) HwNlibCURVE(corrected, stack);
            status = wrapped ? composite->AddCurve(wrapped) : 1002;
        }
        if (status != kHwOk) {
            delete composite;
            return HwFail(status, kUnit);
        }
    }
    result = composite;
    return kHwOk;
}

// ---- HwNlibTrimLoop ---------------------------------------------------------------------------

HwNlibTrimLoop::~HwNlibTrimLoop()
{
    if (m_ownsCurves) {
        delete m_modelSpace;
        delete m_parameterSpace;
    }
}

long HwNlibTrimLoop::IsOkay() const
{
    if (m_modelSpace)
        HW_TRY(kUnit, m_modelSpace->IsOkay());
    if (m_parameterSpace)
        HW_TRY(kUnit, m_parameterSpace->IsOkay());
    return kHwOk;
}

long HwNlibTrimLoop::MakeCopy(HwNlibTrimLoop*& copy) const
{
    HwNlibCurve* model = nullptr;
    HwNlibCurve* uv = nullptr;
    if (m_modelSpace)
        HW_TRY(kUnit, m_modelSpace->MakeCopy(model));
    if (m_parameterSpace) {
        long status = m_parameterSpace->MakeCopy(uv);
        if (status != kHwOk) {
            delete model;
            return HwFail(status, kUnit);
        }
    }
    copy = new (std::nothrow) HwNlibTrimLoop(model, uv, m_preference, true);
    if (!copy) {
        delete model;
        delete uv;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    return kHwOk;
}

long HwNlibTrimLoop::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

// Both curves are replaced at once, so that a failure leaves the loop as it was.
long HwNlibTrimLoop::TakeCurveOwnership()
{
    HwNlibCurve* model = nullptr;
    HwNlibCurve* uv = nullptr;
    if (m_modelSpace)
        HW_TRY(kUnit, m_modelSpace->MakeCopy(model));
    if (m_parameterSpace) {
        long status = m_parameterSpace->MakeCopy(uv);
        if (status != kHwOk) {
            delete model;
            return HwFail(status, kUnit);
        }
    }
    m_modelSpace = model;
    m_parameterSpace = uv;
    m_ownsCurves = true;
    return kHwOk;
}

long HwNlibTrimLoop::Transform(const Nu::rmatrix* matrix)
{
    if (!m_ownsCurves)
        HW_TRY(kUnit, TakeCurveOwnership());
    if (!m_modelSpace)
        return kHwOk;
    return m_modelSpace->Transform(matrix);
}

// ---- HwNlibTrimmedSurface ---------------------------------------------------------------------

HwNlibTrimmedSurface::~HwNlibTrimmedSurface()
{
    if (m_ownsComponents) {
        for (HwNlibTrimLoop* l : m_loops)
            delete l;
        delete m_surface;
    }
}

long HwNlibTrimmedSurface::MakeTrimmedSurface(HwNlibSurface* surface, bool ownsComponents,
                                              HwNlibTrimmedSurface*& result)
{
    result = new (std::nothrow) HwNlibTrimmedSurface(surface, ownsComponents);
    return result ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibTrimmedSurface::IsOkay() const
{
    if (!m_surface)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_surface->IsOkay());
    for (const HwNlibTrimLoop* l : m_loops)
        HW_TRY(kUnit, l->IsOkay());
    return kHwOk;
}

// Copies of everything first, then the swap: the borrowed originals stay with their owner, and a
// failure leaves the object as it was.
long HwNlibTrimmedSurface::TakeComponentOwnership()
{
    if (!m_surface)
        return HwFail(kHwFailure, kUnit);
    HwNlibSurface* surface = nullptr;
    HW_TRY(kUnit, m_surface->MakeCopy(surface));
    HwStdVector<HwNlibTrimLoop*> loops;
    long status = kHwOk;
    for (const HwNlibTrimLoop* l : m_loops) {
        HwNlibTrimLoop* c = nullptr;
        status = l->MakeCopy(c);
        if (status != kHwOk)
            break;
        loops.push_back(c);
        status = loops.IsOkay();
        if (status != kHwOk) {
            delete c;
            break;
        }
    }
    if (status != kHwOk) {
        for (HwNlibTrimLoop* c : loops)
            delete c;
        delete surface;
        return HwFail(status, kUnit);
    }
    m_surface = surface;
    m_loops.swap(loops);
    m_ownsComponents = true;
    return kHwOk;
}

long HwNlibTrimmedSurface::AddLoop(HwNlibTrimLoop* loop, bool adopt, bool outer)
{
    if (!loop)
        return HwFail(kHwFailure, kUnit);
    HwNlibTrimLoop* kept = loop;
    if (adopt) {
        if (!m_ownsComponents)
            HW_TRY(kUnit, TakeComponentOwnership());
    } else if (m_ownsComponents) {
        HW_TRY(kUnit, loop->MakeCopy(kept));
    }
    if (outer)
        m_loops.insert(0, kept);
    else
        m_loops.push_back(kept);
    if (m_loops.IsOkay() != kHwOk) {
        if (kept != loop)
            delete kept;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    if (outer) {
        m_natural = false;
        m_ordered = true;
    }
    return kHwOk;
}

long HwNlibTrimmedSurface::AddOuterTrimLoop(HwNlibTrimLoop* loop, bool adopt) { return AddLoop(loop, adopt, true); }

long HwNlibTrimmedSurface::AddTrimLoop(HwNlibTrimLoop* loop, bool adopt) { return AddLoop(loop, adopt, false); }

long HwNlibTrimmedSurface::NaturalOuterTrimLoop()
{
    m_ordered = true;
    m_natural = true;
    return kHwOk;
}

bool HwNlibTrimmedSurface::HasModelSpaceLoops() const
{
    for (const HwNlibTrimLoop* l : m_loops)
        if (!l->GetModelSpaceLoop())
            return false;
    return true;
}

bool HwNlibTrimmedSurface::HasParameterSpaceLoops() const
{
    for (const HwNlibTrimLoop* l : m_loops)
        if (!l->GetParameterSpaceLoop())
            return false;
    return true;
}

long HwNlibTrimmedSurface::Transform(const Nu::rmatrix* matrix)
{
    if (!m_ownsComponents)
        HW_TRY(kUnit, TakeComponentOwnership());
    if (!m_surface)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_surface->Transform(matrix));
    for (HwNlibTrimLoop* l : m_loops)
        HW_TRY(kUnit, l->Transform(matrix));
    return kHwOk;
}

long HwNlibTrimmedSurface::MakeCopy(HwNlibTrimmedSurface*& copy) const
{
    if (!m_surface)
        return HwFail(kHwFailure, kUnit);
    HwNlibSurface* surface = nullptr;
    HW_TRY(kUnit, m_surface->MakeCopy(surface));
    HwNlibTrimmedSurface* c = new (std::nothrow) HwNlibTrimmedSurface(surface, true);
    if (!c) {
        delete surface;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    c->m_ordered = m_ordered;
    c->m_natural = m_natural;
    c->m_oriented = m_oriented;
    for (const HwNlibTrimLoop* l : m_loops) {
        HwNlibTrimLoop* lc = nullptr;
        long status = l->MakeCopy(lc);
        if (status == kHwOk) {
            c->m_loops.push_back(lc);
            status = c->m_loops.IsOkay();
            if (status != kHwOk)
                delete lc;
        }
        if (status != kHwOk) {
            delete c;
            return HwFail(status, kUnit);
        }
    }
    copy = c;
    return kHwOk;
}

long HwNlibTrimmedSurface::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibTrimmedSurface::BindInfiniteSurface()
{
    if (m_loops.empty() || !m_surface)
        return HwFail(kHwFailure, kUnit);
    // Bounding changes the surface: a borrowed one stays as its owner has it.
    if (!m_ownsComponents)
        HW_TRY(kUnit, TakeComponentOwnership());
    Nu::minmaxbox box{};
    for (unsigned i = 0; i < m_loops.size(); ++i) {
        const HwNlibCurve* model = m_loops[i]->GetModelSpaceLoop();
        if (!model)
            return HwFail(kHwFailure, kUnit);
        Nu::minmaxbox b{};
        HW_TRY(kUnit, CalculateMinMaxBox(model, b));
        if (i == 0) {
            box = b;
            continue;
        }
        box.xmin = std::min(box.xmin, b.xmin);
        box.xmax = std::max(box.xmax, b.xmax);
        box.ymin = std::min(box.ymin, b.ymin);
        box.ymax = std::max(box.ymax, b.ymax);
        box.zmin = std::min(box.zmin, b.zmin);
        box.zmax = std::max(box.zmax, b.zmax);
    }
    return m_surface->BoundInfinite(&box);
}

long HwNlibTrimmedSurface::MakeNaturalOuterTrimLoop(HwNlibTrimLoop*& loop, double tolerance,
                                                    Nu::stacks* stack) const
{
    if (!m_surface)
        return HwFail(kHwFailure, kUnit);
    double uA = 0, uB = 0, vA = 0, vB = 0;
    HW_TRY(kUnit, m_surface->GetParameterRange(uA, uB, vA, vB));
    HwNlibCompositeCurve* uv = new (std::nothrow) HwNlibCompositeCurve;
    HwNlibCompositeCurve* model = new (std::nothrow) HwNlibCompositeCurve;
    const auto fail = [&](long status, std::source_location where = std::source_location::current()) {
        delete uv;
        delete model;
        return HwFail(status, kUnit, where);
    };
    if (!uv || !model)
        return fail(kHwOutOfMemory);
    const double corners[5][2] = {{uA, vA}, {uB, vA}, {uB, vB}, {uA, vB}, {uA, vA}};
    for (int k = 0; k < 4; ++k) {
        HwNlibStraight* side = new (std::nothrow)
            HwNlibStraight(corners[k][0], corners[k][1], 0, corners[k + 1][0], corners[k + 1][1], 0);
        if (!side)
            return fail(kHwOutOfMemory);
        const long status = uv->AddCurve(side);
        if (status != kHwOk)
            return fail(status);
    }
    HwNlibStack local;
    Nu::surface* nurbs = nullptr;
    long status = m_surface->MakeNurbs(local, tolerance, nurbs);
    if (status != kHwOk)
        return fail(status);
    double uC = 0, uD = 0, vC = 0, vD = 0;
    if (U_surpar(nurbs, &uC, &uD, &vC, &vD) != 0)
        return fail(kHwFailure);
    // The edge counter-clockwise from (uC, vC): along u, up v, back along u, down v.
    const struct {
        double at;
        short direction;
        bool reversed;
    } sides[4] = {{vC, 1, false}, {uD, 2, false}, {vD, 1, true}, {uC, 2, true}};
    for (const auto& side : sides) {
        Nu::curve* c = nullptr;
        HW_TRY(kUnit, MakeRawCurve(stack, c));
        if (N_tooscx(nurbs, side.at, side.direction, c, stack) != 0)
            return fail(kHwFailure);
        if (side.reversed && N_currev(c, c, stack) != 0)
            return fail(kHwFailure);
        HwNlibCURVE* wrapped = new (std::nothrow) HwNlibCURVE(c, stack);
        if (!wrapped)
            return fail(kHwOutOfMemory);
        status = model->AddCurve(wrapped);
        if (status != kHwOk)
            return fail(status);
    }
    loop = new (std::nothrow) HwNlibTrimLoop(model, uv, 0, true);
    if (!loop)
        return fail(kHwOutOfMemory);
    return kHwOk;
}

// ---- Solid components, shells and B-reps ------------------------------------------------------

HwNlibSolidLoop::~HwNlibSolidLoop()
{
    for (HwNlibSolidEdgeUse* u : uses)
        delete u;
}

HwNlibSolidComponents::~HwNlibSolidComponents()
{
    for (HwNlibSolidLoop* l : m_loops)
        delete l;
    for (HwNlibSolidFace* f : m_faces)
        delete f;
}

long HwNlibSolidComponents::AddVertex(const Nu::point& point, unsigned& number)
{
    number = m_vertices.size();
    m_vertices.push_back(point);
    return m_vertices.IsOkay();
}

long HwNlibSolidComponents::AddEdge(unsigned startVertex, HwNlibCurve* curve, unsigned endVertex,
                                    unsigned& number)
{
    number = m_edges.size();
    HwNlibSolidEdge e;
    e.startVertex = startVertex;
    e.curve = curve;
    e.endVertex = endVertex;
    m_edges.push_back(e);
    return m_edges.IsOkay();
}

long HwNlibSolidComponents::AddLoop(unsigned& number)
{
    HwNlibSolidLoop* l = new (std::nothrow) HwNlibSolidLoop;
    if (!l)
        return HwFail(kHwOutOfMemory, kUnit);
    number = m_loops.size();
    m_loops.push_back(l);
    if (m_loops.IsOkay() != kHwOk) {
        delete l;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    return kHwOk;
}

long HwNlibSolidComponents::AddLoopEdge(unsigned loop, bool isEdge, unsigned edge, bool orientation,
                                        const HwStdVector<HwNlibCurve*>& parameterSpaceCurves)
{
    if (loop >= m_loops.size())
        return HwFail(kHwFailure, kUnit);
    HwNlibSolidEdgeUse* u = new (std::nothrow) HwNlibSolidEdgeUse;
    if (!u)
        return HwFail(kHwOutOfMemory, kUnit);
    u->isEdge = isEdge;
    u->edge = edge;
    u->orientation = orientation;
    u->parameterSpaceCurves = parameterSpaceCurves;
    HwStdVector<HwNlibSolidEdgeUse*>& uses = m_loops[loop]->uses;
    if (u->parameterSpaceCurves.IsOkay() == kHwOk)
        uses.push_back(u);
    if (u->parameterSpaceCurves.IsOkay() != kHwOk || uses.IsOkay() != kHwOk) {
        delete u;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    return kHwOk;
}

long HwNlibSolidComponents::AddFace(HwNlibSurface* surface, bool outerLoop, const HwStdVector<unsigned>& loops,
                                    unsigned& number)
{
    HwNlibSolidFace* f = new (std::nothrow) HwNlibSolidFace;
    if (!f)
        return HwFail(kHwOutOfMemory, kUnit);
    f->surface = surface;
    f->outerLoop = outerLoop;
    f->loops = loops;
    number = m_faces.size();
    if (f->loops.IsOkay() == kHwOk)
        m_faces.push_back(f);
    if (f->loops.IsOkay() != kHwOk || m_faces.IsOkay() != kHwOk) {
        delete f;
        return HwFail(kHwOutOfMemory, kUnit);
    }
    return kHwOk;
}

long HwNlibSolidComponents::MakeLoop(unsigned loop, HwNlibTrimLoop*& result) const
{
    // Numbers come from the file: one out of range is a damaged file, never a wild read.
    if (loop >= m_loops.size())
        return HwFail(kHwFailure, kUnit);
    HwNlibCompositeCurve* model = new (std::nothrow) HwNlibCompositeCurve;
    HwNlibCompositeCurve* uv = new (std::nothrow) HwNlibCompositeCurve;
    const auto fail = [&](long status, std::source_location where = std::source_location::current()) {
        delete model;
        delete uv;
        return HwFail(status, kUnit, where);
    };
    if (!model || !uv)
        return fail(kHwOutOfMemory);
    bool complete = true;
    for (const HwNlibSolidEdgeUse* use : m_loops[loop]->uses) {
        if (use->isEdge) {
            if (use->edge >= m_edges.size() || !m_edges[use->edge].curve)
                return fail(kHwFailure);
            const HwNlibCurve* c = m_edges[use->edge].curve;
            const long status = use->orientation ? model->AddCopyOfCurve(c) : model->AddReversedCopyOfCurve(c);
            if (status != kHwOk)
                return fail(status);
        }
        if (use->parameterSpaceCurves.empty())
            complete = false;
        for (const HwNlibCurve* c : use->parameterSpaceCurves) {
            if (!c)
                return fail(kHwFailure);
            const long status = uv->AddCopyOfCurve(c);
            if (status != kHwOk)
                return fail(status);
        }
    }
    long status = model->FixupOrientations();
    if (status != kHwOk)
        return fail(status);
    if (complete) {
        status = uv->FixupOrientations();
        if (status != kHwOk)
            return fail(status);
    } else {
        delete uv;
        uv = nullptr;
    }
    result = new (std::nothrow) HwNlibTrimLoop(model, uv, 2, true);
    if (!result)
        return fail(kHwOutOfMemory);
    return kHwOk;
}

long HwNlibSolidComponents::MakeFace(unsigned face, HwNlibTrimmedSurface*& result) const
{
    if (face >= m_faces.size())
        return HwFail(kHwFailure, kUnit);
    const HwNlibSolidFace& f = *m_faces[face];
    if (!f.surface)
        return HwFail(kHwFailure, kUnit);
    HwNlibTrimmedSurface* t = nullptr;
    HW_TRY(kUnit, HwNlibTrimmedSurface::MakeTrimmedSurface(f.surface, false, t));
    for (unsigned loop : f.loops) {
        HwNlibTrimLoop* l = nullptr;
        long status = MakeLoop(loop, l);
        if (status == kHwOk) {
            status = t->AddTrimLoop(l, true);
            if (status != kHwOk)
                delete l;
        }
        if (status != kHwOk) {
            delete t;
            return HwFail(status, kUnit);
        }
    }
    t->MarkTrimLoopsCorrectlyOriented();
    if (f.outerLoop)
        t->MarkTrimLoopsCorrectlyOrdered();
    result = t;
    return kHwOk;
}

namespace {
// Moves every trimmed surface from index first on by the pending transform of a shell or B-rep.
long SolidApplyPending(bool hasPending, const Nu::rmatrix& pending, HwStdVector<HwNlibTrimmedSurface*>& list,
                       unsigned first)
{
    if (!hasPending)
        return kHwOk;
    for (unsigned i = first; i < list.size(); ++i)
        HW_TRY(kUnit, list[i]->Transform(&pending));
    return kHwOk;
}
} // namespace

HwNlibShell::HwNlibShell(const HwNlibSolidComponents& components) : m_components(&components)
{
    M_inirma(&m_pending);
}

long HwNlibShell::SetFaces(const HwStdVector<HwNlibShellFace>& faces)
{
    HwStdVector<HwNlibShellFace> copy(faces);
    HW_TRY(kUnit, copy.IsOkay());
    m_faces.swap(copy);
    return kHwOk;
}

long HwNlibShell::MakeCopy(HwNlibShell*& copy) const
{
    HwNlibShell* c = new (std::nothrow) HwNlibShell(*m_components);
    if (!c)
        return HwFail(kHwOutOfMemory, kUnit);
    long status = c->SetFaces(m_faces);
    if (status == kHwOk && m_hasPending)
        status = c->Transform(&m_pending);
    if (status != kHwOk) {
        delete c;
        return HwFail(status, kUnit);
    }
    copy = c;
    return kHwOk;
}

long HwNlibShell::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibShell::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

long HwNlibShell::MakeTrimmedSurfaces(HwStdVector<HwNlibTrimmedSurface*>& list) const
{
    const unsigned first = list.size();
    HwStdMap<unsigned, bool> met;
    for (const HwNlibShellFace& f : m_faces) {
        if (met.find(f.first) != met.end())
            continue;
        met[f.first] = true;
        HW_TRY(kUnit, met.IsOkay());
        HwNlibTrimmedSurface* t = nullptr;
        HW_TRY(kUnit, m_components->MakeFace(f.first, t));
        list.push_back(t);
        if (list.IsOkay() != kHwOk) {
            delete t;
            return HwFail(kHwOutOfMemory, kUnit);
        }
    }
    return SolidApplyPending(m_hasPending, m_pending, list, first);
}

HwNlibBrep::HwNlibBrep(const HwNlibSolidComponents& components) : m_components(&components)
{
    M_inirma(&m_pending);
}

long HwNlibBrep::Create(HwNlibShell* outer, bool orientation, HwStdVector<HwNlibVoidShell> voids)
{
    HW_TRY(kUnit, voids.IsOkay());
    m_outer = outer;
    m_outerOrientation = orientation;
    m_voids.swap(voids);
    return kHwOk;
}

long HwNlibBrep::CreateOpenShell(HwNlibShell* shell)
{
    m_openShell = true;
    m_outer = shell;
    m_outerOrientation = true;
    return kHwOk;
}

long HwNlibBrep::MakeCopy(HwNlibBrep*& copy) const
{
    HwNlibBrep* c = new (std::nothrow) HwNlibBrep(*m_components);
    if (!c)
        return HwFail(kHwOutOfMemory, kUnit);
    long status = c->Create(m_outer, m_outerOrientation, m_voids);
    c->m_openShell = m_openShell;
    if (status == kHwOk && m_hasPending)
        status = c->Transform(&m_pending);
    if (status != kHwOk) {
        delete c;
        return HwFail(status, kUnit);
    }
    copy = c;
    return kHwOk;
}

long HwNlibBrep::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibBrep::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

long HwNlibBrep::MakeTrimmedSurfaces(HwStdVector<HwNlibTrimmedSurface*>& list) const
{
    const unsigned first = list.size();
    if (!m_outer)
        return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, m_outer->MakeTrimmedSurfaces(list));
    for (const HwNlibVoidShell& v : m_voids) {
        if (!v.first)
            return HwFail(kHwFailure, kUnit);
        HW_TRY(kUnit, v.first->MakeTrimmedSurfaces(list));
    }
    return SolidApplyPending(m_hasPending, m_pending, list, first);
}

// ---- Collections ------------------------------------------------------------------------------

template <class K>
HwNlibCollection<K>::~HwNlibCollection()
{
    if (m_ownsObjects)
        for (const Pair& p : m_objects)
            delete p.second;
}

template <class K>
long HwNlibCollection<K>::AddObject(const K& key, HwNlibObject* object)
{
    m_objects[key] = object;
    return m_objects.IsOkay();
}

template <class K>
HwNlibObject* HwNlibCollection<K>::Find(const K& key, int majorType) const
{
    const Pair* p = m_objects.find(key);
    if (p == m_objects.end() || !p->second)
        return nullptr;
    if (majorType >= 0 && p->second->GetMajorType() != majorType)
        return nullptr;
    return p->second;
}

template <class K>
long HwNlibCollection<K>::GetObject(const K& key, HwNlibObject*& object) const
{
    const Pair* p = m_objects.find(key);
    if (p == m_objects.end())
        return HwFail(kHwFailure, kUnit);
    object = p->second;
    return kHwOk;
}

template <class K>
long HwNlibCollection<K>::GetCurve(const K& key, HwNlibCurve*& curve, bool& isPoint) const
{
    isPoint = false;
    if (Find(key, HwNlibPointType)) {
        isPoint = true;
        curve = nullptr;
        return kHwOk;
    }
    HwNlibObject* o = Find(key, HwNlibCurveType);
    if (!o)
        return HwFail(kHwFailure, kUnit);
    curve = static_cast<HwNlibCurve*>(o);
    return kHwOk;
}

template <class K>
template <class T>
long HwNlibCollection<K>::GetTyped(const K& key, int majorType, T*& object) const
{
    HwNlibObject* o = Find(key, majorType);
    if (!o)
        return HwFail(kHwFailure, kUnit);
    object = static_cast<T*>(o);
    return kHwOk;
}

template <class K>
long HwNlibCollection<K>::GetSurface(const K& key, HwNlibSurface*& surface) const
{
    return GetTyped(key, HwNlibSurfaceType, surface);
}

template <class K>
long HwNlibCollection<K>::GetTrimLoop(const K& key, HwNlibTrimLoop*& loop) const
{
    return GetTyped(key, HwNlibTrimLoopType, loop);
}

template <class K>
long HwNlibCollection<K>::GetTrimmedSurface(const K& key, HwNlibTrimmedSurface*& surface) const
{
    return GetTyped(key, HwNlibTrimmedSurfaceType, surface);
}

template <class K>
long HwNlibCollection<K>::GetShell(const K& key, HwNlibShell*& shell) const
{
    return GetTyped(key, HwNlibShellType, shell);
}

template <class K>
long HwNlibCollection<K>::GetBrep(const K& key, HwNlibBrep*& brep) const
{
    return GetTyped(key, HwNlibBrepType, brep);
}

template <class K>
long HwNlibCollection<K>::Transform(const Nu::rmatrix* matrix)
{
    // Objects that belong to others are never changed: the collection moves its own copies.
    if (!m_ownsObjects) {
        // Copies are made first and swapped in only when all of them exist, so a failure leaves
        // the collection referring to the originals as before.
        HwStdVector<HwNlibObject*> copies;
        long status = kHwOk;
        for (const Pair& p : m_objects) {
            HwNlibObject* c = nullptr;
            if (p.second && (status = p.second->MakeCopy(c)) != kHwOk)
                break;
            copies.push_back(c);
            if ((status = copies.IsOkay()) != kHwOk) {
                delete c;
                break;
            }
        }
        if (status != kHwOk) {
            for (HwNlibObject* c : copies)
                delete c;
            return HwFail(status, kUnit);
        }
        unsigned i = 0;
        for (Pair& p : m_objects)
            p.second = copies[i++];
        m_ownsObjects = true;
    }
    for (Pair& p : m_objects)
        if (p.second)
            HW_TRY(kUnit, p.second->Transform(matrix));
    return kHwOk;
}

template <class K>
long HwNlibCollection<K>::CopyInto(HwNlibCollection& copy) const
{
    for (const Pair& p : m_objects) {
        HwNlibObject* c = nullptr;
        if (p.second)
            HW_TRY(kUnit, p.second->MakeCopy(c));
        copy.m_objects[p.first] = c;
        long status = copy.IsOkay();
        if (status != kHwOk) {
            delete c;
            return HwFail(status, kUnit);
        }
    }
    return kHwOk;
}

template class HwNlibCollection<unsigned>;
template class HwNlibCollection<HwStdString>;

namespace {
// The copy and nested-collection lookups of the two concrete collections.
template <class C>
long MakeOwningCopy(const C& source, C*& copy)
{
    C* c = new (std::nothrow) C(true);
    if (!c)
        return HwFail(kHwOutOfMemory, kUnit);
    long status = source.CopyInto(*c);
    if (status != kHwOk) {
        delete c;
        return HwFail(status, kUnit);
    }
    copy = c;
    return kHwOk;
}

template <class C>
long NestedCollection(HwNlibObject* found, C*& collection)
{
    // A collection of the other kind is not one of these.
    C* c = dynamic_cast<C*>(found);
    if (!c)
        return HwFail(kHwFailure, kUnit);
    collection = c;
    return kHwOk;
}
} // namespace

long HwNlibIgesCollection::MakeCopy(HwNlibIgesCollection*& copy) const
{
    return MakeOwningCopy(*this, copy);
}

long HwNlibIgesCollection::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibIgesCollection::GetCollection(unsigned de, HwNlibIgesCollection*& collection) const
{
    return NestedCollection(Find(de, HwNlibCollectionType), collection);
}

HwNlibObjectMajorType HwNlibIgesCollection::GetObjectMajorType(unsigned de) const
{
    const Pair* p = m_objects.find(de);
    hw_assert(p != m_objects.end() && p->second, kUnit, __LINE__);
    return p->second->GetMajorType();
}

long HwNlibVdafsCollection::MakeCopy(HwNlibVdafsCollection*& copy) const
{
    return MakeOwningCopy(*this, copy);
}

long HwNlibVdafsCollection::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibVdafsCollection::GetCollection(const HwStdString& name, HwNlibVdafsCollection*& collection) const
{
    return NestedCollection(Find(name, HwNlibCollectionType), collection);
}
