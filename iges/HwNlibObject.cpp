// The geometry objects of the IGES library and their collections.
#include "Iges/HwNlibObject.h"

#include <cmath>

namespace {
const char* const kUnit = "HwNlibObject";
constexpr double kTwoPi = 6.283185307179586;

// Hands the status back so that a caller can report and return in one statement. HW_TRY goes
// through here too, so one failure deep down is reported again by each caller that passes it up
// this way.
long Fail(long status, unsigned line)
{
    iwos_ErrorMessage(status, kUnit, line, nullptr);
    return status;
}

// Evaluates expr once and leaves the enclosing function with the reported status unless it is
// 1000. The enclosing function must return long; inside a lambda only the lambda is left, so
// whoever called it has to look at the result.
#define HW_TRY(expr)                                                                                                   \
    do {                                                                                                               \
        long hw_status_ = (expr);                                                                                      \
        if (hw_status_ != 1000)                                                                                        \
            return Fail(hw_status_, __LINE__);                                                                         \
    } while (0)

// A new object of class T made complete by fill, or nothing: a partly built object is deleted.
template <class T, class B, class F>
long MakeFilled(B*& copy, F fill)
{
    // T is what gets built and B the pointer type the caller asked for, so one helper serves
    // curves and surfaces. copy is written only after fill has succeeded; on failure the caller's
    // pointer keeps its value.
    T* c = new (std::nothrow) T;
    if (!c)
        return Fail(1002, __LINE__);
    long status = fill(*c);
    if (status != 1000) {
        delete c;
        return Fail(status, __LINE__);
    }
    copy = c;
    return 1000;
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
    // Subtracting the mapped origin takes the translation out. With a shift by 5 along x, the
    // origin goes to 5 and the tip (1,0,0) to 6: the direction is still (1,0,0) and the scale 1.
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
    // An infinite angle would keep the stepping loops below from ending, and NaN would fail their
    // comparisons and slip through.
    if (!std::isfinite(start) || !std::isfinite(end))
        return false;
    if (std::fabs(start) > 64 * kTwoPi)
        start = std::fmod(start, kTwoPi);
    while (start < 0)
        start += kTwoPi;
    // The remainder lies between 0 and a turn, so end lands less than one turn below start and the
    // loop needs a single step.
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
        return Fail(1001, __LINE__);
    // The first matrix is copied and later ones are multiplied in, so repeated transforms wait as
    // one matrix. What pending holds before the first call does not matter.
    if (!hasPending) {
        pending = *matrix;
        hasPending = true;
        return 1000;
    }
    return TransformTransform(pending, matrix);
}

// Degree-1 or degree-0 polynomial curves get knots spaced by the lengths of their legs, so that
// their parameter is arc length.
long ReknotByChordLength(Nu::curve* c)
{
    long n = 0, m = 0;
    short p = 0;
    Nu::cpoint* Q = nullptr;
    double* k = nullptr;
    // U_curbre hands out the curve's own control points and knots, so the writes to k below change
    // the curve directly.
    U_curbre(c, &n, &Q, &p, &m, &k);
    // Arc length can be read off the legs only for a plain polyline: a higher degree bends between
    // the control points, and weights would vary the speed along a leg.
    if (p > 1 || U_iscurr(c) || !Q || !k || m < 1)
        return Fail(1001, __LINE__);
    k[0] = k[1] = 0;
    // Control points (0,0), (3,4) and (3,10) have legs of 5 and 6, which gives the knots 0, 0, 5,
    // 11, 11.
    for (long i = 2; i <= n + 1 && i < m; ++i) {
        Nu::point a, b;
        A_euclid(&Q[i - 2], &a);
        A_euclid(&Q[i - 1], &b);
        const double d = Distance(a, b);
        if (d < 1e-6)
            return Fail(1001, __LINE__);
        k[i] = k[i - 1] + d;
    }
    k[m] = k[m - 1];
    return 1000;
}

// Parameters where a curve turns a corner: knots of full multiplicity (the curve passes through a
// control point there) whose legs on either side differ in direction by more than angle degrees.
long TangentBreaks(const Nu::curve* c, double angle, HwStdVector<double>& breaks)
{
    const long n = c->pol->n;
    const short p = c->p;
    const double* U = c->knt->U;
    // The cosine falls as the angle grows, so a corner sharper than angle shows as a value below
    // limit, without taking an arc cosine.
    const double limit = std::cos(angle / 57.29577951308232);
    // Starts after the p + 1 knots at the curve's beginning and stops before those at its end, so
    // only inner knots are looked at.
    for (long i = p + 1; i <= n;) {
        long j = i;
        // Gathers the run of equal knots i to j. In a cubic, a knot at indexes 4, 5 and 6 has
        // multiplicity 3 and counts; one found twice is skipped.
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
            // A leg of length zero has no direction, and dividing by it would not give a cosine;
            // such a place is not taken as a corner.
            if (lu > 0 && lv > 0 && Dot(u, v) / (lu * lv) < limit) {
                breaks.push_back(U[i]);
                HW_TRY(breaks.IsOkay());
            }
        }
        i = j + 1;
    }
    return 1000;
}

// The NURBS of a conic or an offset curve: turned round when the object is reversed, then moved
// by the transform that was waiting for it.
long Finish(Nu::curve* c, bool reversed, bool hasPending, const Nu::rmatrix& pending, Nu::stacks* stack,
            Nu::curve*& nurbs)
{
    // N_currev and N_curtra report success as 0, unlike the 1000 used by the methods here, so
    // their results are translated rather than returned. The curve is turned round in place.
    if (reversed && N_currev(c, c, stack) != 0)
        return Fail(1001, __LINE__);
    if (hasPending && N_curtra(c, &pending) != 0)
        return Fail(1001, __LINE__);
    nurbs = c;
    return 1000;
}

template <class T>
long CopyCurve(const HwNlibCurve* source, T*& copy)
{
    // MakeCopy needs a reference to an HwNlibCurve pointer, hence the local. copy is assigned even
    // on failure, so it is the status that says whether it can be used.
    HwNlibCurve* c = nullptr;
    long status = source->MakeCopy(c);
    copy = c;
    return status;
}

} // namespace

// ---- Helpers on NURBS records -----------------------------------------------------------------

long MakeRawCurve(Nu::stacks* stack, Nu::curve*& curve)
{
    // The record is taken from the stack, and the callers here free none of them singly, so a
    // curve must not be used once its stack is gone. On failure curve is left null.
    curve = S_getcur(-1, 0, -1, stack);
    if (!curve)
        return Fail(1002, __LINE__);
    U_inicur(curve);
    return 1000;
}

long MakeRawSurface(Nu::stacks* stack, Nu::surface*& surface)
{
    surface = S_getsur(-1, -1, 0, 0, -1, -1, stack);
    if (!surface)
        return Fail(1002, __LINE__);
    U_inisur(surface);
    return 1000;
}

long MakeRawTransform(Nu::stacks* stack, Nu::rmatrix*& matrix)
{
    // The matrix is taken from the stack as a block of doubles. S_getr1d is given the last index
    // rather than the count, hence the minus one: 16 doubles would be asked for as 15.
    double* block = S_getr1d(long(sizeof(Nu::rmatrix) / sizeof(double)) - 1, stack);
    if (!block)
        return Fail(1002, __LINE__);
    matrix = reinterpret_cast<Nu::rmatrix*>(block);
    M_inirma(matrix);
    return 1000;
}

void IdentityMatrix(Nu::rmatrix& matrix) { M_inirma(&matrix); }

long TransformTransform(Nu::rmatrix& pending, const Nu::rmatrix* given)
{
    if (!given)
        return Fail(1001, __LINE__);
    M_rmamul(&pending, given, &pending);
    return 1000;
}

// ---- HwNlibObject -----------------------------------------------------------------------------

HwNlibObject::~HwNlibObject() = default;

// A class that does not override this must not be asked for its type. There is no value to return
// after hw_failure, so that call must not come back; MakeCopy and Transform below follow the same
// pattern.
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
    return copy ? 1000 : Fail(1002, __LINE__);
}

long HwNlibPoint::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return Fail(1001, __LINE__);
    A_trapoi(&m_point, matrix, &m_point);
    return 1000;
}

// ---- HwNlibCurve ------------------------------------------------------------------------------

long HwNlibCurve::MakeCopy(HwNlibObject*& copy) const
{
    // The type of c selects the overload for curve pointers, which the concrete curves implement;
    // this one merely widens the pointer, so they need a single copy routine.
    HwNlibCurve* c = nullptr;
    long status = MakeCopy(c);
    copy = c;
    return status;
}

long HwNlibCurve::Evaluate(double, Nu::point&) const { return Fail(1001, __LINE__); }

long HwNlibCurve::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    // The fallback succeeds with the parameter unchanged and just posts a message, so a caller
    // that needs a true correction has to ask CanCorrectForNurbsParameterization beforehand.
    iwos_ErrorMessage(1000, kUnit, __LINE__, "Cannot correct NURBS parameterization");
    tNurbs = t;
    return 1000;
}

// Until a class has its conversion, it has no NURBS to give.
long HwNlibCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const
{
    return Fail(1001, __LINE__);
}

long HwNlibCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const
{
    return Fail(1001, __LINE__);
}

long HwNlibCurve::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                            HwStdVector<Nu::curve*>& pieces) const
{
    // By default a curve is one piece. pieces is added to and not cleared, which lets a composite
    // gather the pieces of its members in one vector.
    Nu::curve* nurbs = nullptr;
    HW_TRY(MakeSingleNurbs(stack, mode, tolerance, nurbs));
    pieces.push_back(nurbs);
    return pieces.IsOkay() == 1000 ? 1000 : Fail(1002, __LINE__);
}

// The ends of the curve's NURBS pieces: the first piece's start and the last piece's end.
long HwNlibCurve::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    HwNlibStack local;
    HwStdVector<Nu::curve*> pieces;
    HW_TRY(MakeNurbs(local, HwNlibNurbsExact, 1e-12, pieces));
    if (pieces.empty())
        return Fail(1001, __LINE__);
    double a0, a1, b0, b1;
    if (U_curpar(pieces[0], &a0, &a1) != 0 || U_curpar(pieces.back(), &b0, &b1) != 0 ||
        N_curevn(pieces[0], a0, 2, &start) != 0 || N_curevn(pieces.back(), b1, 1, &end) != 0)
        return Fail(1001, __LINE__);
    return 1000;
}

// ---- HwNlibCURVE ------------------------------------------------------------------------------

long HwNlibCURVE::MakeCopy(HwNlibCurve*& copy) const
{
    // The new record is taken from the same stack as this object uses, so the stack has to outlive
    // the copy as well.
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(m_stack, c));
    if (U_curcop(m_nurbs, c, m_stack) != 0)
        return Fail(1001, __LINE__);
    copy = new (std::nothrow) HwNlibCURVE(c, m_stack);
    return copy ? 1000 : Fail(1002, __LINE__);
}

long HwNlibCURVE::MakeReversedCopy(HwNlibCurve*& copy) const
{
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(m_stack, c));
    if (N_currev(m_nurbs, c, m_stack) != 0)
        return Fail(1001, __LINE__);
    copy = new (std::nothrow) HwNlibCURVE(c, m_stack);
    return copy ? 1000 : Fail(1002, __LINE__);
}

long HwNlibCURVE::Transform(const Nu::rmatrix* matrix)
{
    return N_curtra(m_nurbs, matrix) == 0 ? 1000 : Fail(1001, __LINE__);
}

long HwNlibCURVE::GetParameterRange(double& start, double& end) const
{
    return U_curpar(m_nurbs, &start, &end) == 0 ? 1000 : Fail(1001, __LINE__);
}

long HwNlibCURVE::Evaluate(double t, Nu::point& point) const
{
    double t0 = 0, t1 = 0;
    HW_TRY(GetParameterRange(t0, t1));
    return N_curevn(m_nurbs, t, t >= t1 ? 2 : 1, &point) == 0 ? 1000 : Fail(1001, __LINE__);
}

long HwNlibCURVE::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    tNurbs = t;
    return 1000;
}

namespace {
long CheckWrappedMode(const Nu::curve* c, HwNlibCurveNurbsMode mode)
{
    // ReknotByChordLength refuses the same curves; testing first gives the distinct status 2317
    // and takes no record from the stack.
    if (mode == HwNlibNurbsArcLength && (U_curdeg(c) > 1 || U_iscurr(c)))
        return Fail(2317, __LINE__);
    return 1000;
}
} // namespace

long HwNlibCURVE::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double, Nu::curve*& nurbs) const
{
    HW_TRY(CheckWrappedMode(m_nurbs, mode));
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    if (U_curcop(m_nurbs, c, stack) != 0)
        return Fail(1001, __LINE__);
    if (mode == HwNlibNurbsArcLength)
        HW_TRY(ReknotByChordLength(c));
    nurbs = c;
    return 1000;
}

long HwNlibCURVE::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double,
                                  Nu::curve*& nurbs) const
{
    HW_TRY(CheckWrappedMode(m_nurbs, mode));
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    // c receives just the stretch from t0 to t1, so in arc-length mode the parameter counts from 0
    // at t0.
    if (N_toocsg(m_nurbs, t0, t1, c, m_stack, stack) != 0)
        return Fail(1001, __LINE__);
    if (mode == HwNlibNurbsArcLength)
        HW_TRY(ReknotByChordLength(c));
    nurbs = c;
    return 1000;
}

long HwNlibCURVE::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                            HwStdVector<Nu::curve*>& pieces) const
{
    if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
        hw_failure("Unknown case in HwNlibCURVE::MakeNurbs", kUnit, __LINE__);
    Nu::curve* whole = nullptr;
    HW_TRY(MakeSingleNurbs(stack, mode, tolerance, whole));
    HwStdVector<double> breaks;
    // Corners are looked for in pieces mode alone; 1.0 is the angle in degrees above which a bend
    // counts. In the other modes breaks stays empty and the whole curve is the single piece.
    if (mode == HwNlibNurbsPieces)
        HW_TRY(TangentBreaks(whole, 1.0, breaks));
    if (breaks.empty()) {
        pieces.push_back(whole);
        return pieces.IsOkay() == 1000 ? 1000 : Fail(1002, __LINE__);
    }
    double t0 = 0, t1 = 0;
    U_curpar(whole, &t0, &t1);
    HwNlibStack local;
    // One piece more than there are breaks: a range of 0 to 10 with breaks at 3 and 7 gives 0 to
    // 3, 3 to 7 and 7 to 10. On failure pieces may already hold the earlier ones.
    for (unsigned i = 0; i <= breaks.size(); ++i) {
        const double a = i == 0 ? t0 : breaks[i - 1], b = i == breaks.size() ? t1 : breaks[i];
        Nu::curve* piece = nullptr;
        HW_TRY(MakeRawCurve(stack, piece));
        if (N_toocsg(whole, a, b, piece, local, stack) != 0)
            return Fail(1001, __LINE__);
        pieces.push_back(piece);
        if (pieces.IsOkay() != 1000)
            return Fail(1002, __LINE__);
    }
    return 1000;
}

long HwNlibCURVE::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    double t0 = 0, t1 = 0;
    HW_TRY(GetParameterRange(t0, t1));
    if (N_curevn(m_nurbs, t0, 2, &start) != 0 || N_curevn(m_nurbs, t1, 1, &end) != 0)
        return Fail(1001, __LINE__);
    return 1000;
}

// ---- HwNlibStraight ---------------------------------------------------------------------------

long HwNlibStraight::MakeCopy(HwNlibCurve*& copy) const
{
    copy = new (std::nothrow) HwNlibStraight(m_start, m_end);
    return copy ? 1000 : Fail(1002, __LINE__);
}

long HwNlibStraight::MakeReversedCopy(HwNlibCurve*& copy) const
{
    copy = new (std::nothrow) HwNlibStraight(m_end, m_start);
    return copy ? 1000 : Fail(1002, __LINE__);
}

long HwNlibStraight::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return Fail(1001, __LINE__);
    A_trapoi(&m_start, matrix, &m_start);
    A_trapoi(&m_end, matrix, &m_end);
    return 1000;
}

long HwNlibStraight::GetParameterRange(double& start, double& end) const
{
    start = 0;
    end = 1;
    return 1000;
}

long HwNlibStraight::Evaluate(double t, Nu::point& p) const
{
    p.x = m_start.x + t * (m_end.x - m_start.x);
    p.y = m_start.y + t * (m_end.y - m_start.y);
    p.z = m_start.z + t * (m_end.z - m_start.z);
    return 1000;
}

long HwNlibStraight::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    tNurbs = t;
    return 1000;
}

long HwNlibStraight::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double,
                                     Nu::curve*& nurbs) const
{
    (void)mode; // a line is the same in every mode
    // The part is built from its own end points: for a line from x = 0 to 8, t0 = 0.25 and t1 =
    // 0.75 give a NURBS from 2 to 6.
    Nu::point a, b;
    Evaluate(t0, a);
    Evaluate(t1, b);
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    if (N_igs110(&a, &b, c, stack) != 0)
        return Fail(1001, __LINE__);
    nurbs = c;
    return 1000;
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
    return 1000;
}

// ---- HwNlibCircle -----------------------------------------------------------------------------

HwNlibCircle::~HwNlibCircle() { delete m_corrector; }

// Arc in the plane z = zt from a centre, a start and an end point. The radius comes from the start
// point alone; the end point supplies just its angle and is not checked for distance. Centre
// (0,0), start (2,0) and end (0,2) give radius 2 and angles of 0 to 90 degrees.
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
    // By now the members have been overwritten, so after a failure the circle must be set again
    // before use; MakeFilled deletes it instead.
    if (!NormaliseAngles(m_startAngle, m_endAngle) || !std::isfinite(m_radius) || !std::isfinite(zt))
        return Fail(1001, __LINE__);
    return 1000;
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
    // The axes must be perpendicular within 1e-8, or Evaluate would trace an ellipse.
    if (!NormaliseAngles(m_startAngle, m_endAngle) || !std::isfinite(m_radius) ||
        !(std::fabs(Dot(m_xAxis, m_yAxis)) <= 1e-8))
        return Fail(1001, __LINE__);
    return 1000;
}

long HwNlibCircle::MakeCopy(HwNlibCurve*& copy) const
{
    // The corrector is not handed over; the copy builds its own when it is first asked.
    return MakeFilled<HwNlibCircle>(copy, [&](HwNlibCircle& c) {
        return c.SetCircle(m_center, m_xAxis, m_yAxis, m_radius, m_startAngle, m_endAngle);
    });
}

long HwNlibCircle::MakeReversedCopy(HwNlibCurve*& copy) const
{
    // Turning the y axis over puts the point of angle t at angle -t, so the range is negated and
    // swapped. An arc of 0 to 90 degrees becomes -90 to 0, normalised to 270 to 360, and at 270 it
    // stands where the old arc ended.
    const Nu::point y{-m_yAxis.x, -m_yAxis.y, -m_yAxis.z};
    return MakeFilled<HwNlibCircle>(
        copy, [&](HwNlibCircle& c) { return c.SetCircle(m_center, m_xAxis, y, m_radius, -m_endAngle, -m_startAngle); });
}

long HwNlibCircle::Transform(const Nu::rmatrix* matrix)
{
    if (!matrix)
        return Fail(1001, __LINE__);
    A_trapoi(&m_center, matrix, &m_center);
    // The stretch along the x axis scales the radius and the one along y is dropped, so the matrix
    // has to scale evenly for the result to be a circle. The angles do not change, and an existing
    // corrector stays valid.
    m_radius *= TransformDirection(m_xAxis, matrix);
    TransformDirection(m_yAxis, matrix);
    return 1000;
}

long HwNlibCircle::GetParameterRange(double& start, double& end) const
{
    start = m_startAngle;
    end = m_endAngle;
    return 1000;
}

long HwNlibCircle::Evaluate(double t, Nu::point& p) const
{
    const double c = m_radius * std::cos(t), s = m_radius * std::sin(t);
    p.x = m_center.x + c * m_xAxis.x + s * m_yAxis.x;
    p.y = m_center.y + c * m_xAxis.y + s * m_yAxis.y;
    p.z = m_center.z + c * m_xAxis.z + s * m_yAxis.z;
    return 1000;
}

long HwNlibCircle::CorrectForNurbsParameterization(double t, double& tNurbs)
{
    // Built at the first request and kept; SetCircle drops it when the angles are set anew.
    if (!m_corrector) {
        m_corrector = new (std::nothrow) HwNurbsCircleParameterizationCorrector(m_startAngle, m_endAngle);
        if (!m_corrector)
            return Fail(1002, __LINE__);
    }
    HW_TRY(m_corrector->IsOkay());
    unsigned sector = 0;
    double local = 0, tau = 0;
    HW_TRY(m_corrector->FindSectorAndParameter(t, sector, local));
    HW_TRY(m_corrector->CorrectForNurbsParameterization(local, tau));
    // tau runs from 0 to 1 over a sector. 30 degrees into a 90-degree sector gives a tau of about
    // 0.341, so the NURBS reaches that point at about 30.7 degrees of its own parameter.
    tNurbs = (sector + tau) * m_corrector->GetSectorSize() + m_startAngle;
    return 1000;
}

// ---- HwNurbsCircleParameterizationCorrector ---------------------------------------------------

HwNurbsCircleParameterizationCorrector::HwNurbsCircleParameterizationCorrector(double startAngle, double endAngle)
    : m_startAngle(startAngle), m_endAngle(endAngle)
{
    // One sector for each started quarter turn, four at the most: 200 degrees gives three sectors
    // of about 66.7 degrees.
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
        // For 90 degrees c = 0 and s = 1, so r = -1 and the middle point is (1,1).
        const double r = (c - 1) / s;
        m_P1 = {1, s + r * c, 0};
    }
    // The weight that makes a quadratic arc exactly circular is the cosine of half its angle,
    // about 0.7071 for 90 degrees.
    m_w = std::cos(m_sectorSize / 2);
}

long HwNurbsCircleParameterizationCorrector::IsOkay() const
{
    return m_sectorSize > 0 ? 1000 : Fail(1001, __LINE__);
}

long HwNurbsCircleParameterizationCorrector::FindSectorAndParameter(double angle, unsigned& sector,
                                                                     double& local) const
{
    // Rounding may put an angle just outside the range: less than 0.01 radians is pulled to the
    // nearer end, and what lies farther out is refused with 1020.
    if (angle < m_startAngle && m_startAngle - angle < 0.01)
        angle = m_startAngle;
    if (angle > m_endAngle && angle - m_endAngle < 0.01)
        angle = m_endAngle;
    if (angle < m_startAngle || angle > m_endAngle)
        return Fail(1020, __LINE__);
    sector = 0;
    local = angle - m_startAngle;
    // With two sectors of 1.571, an angle 2.0 past the start gives sector 1 and local 0.429. An
    // angle on a boundary stays in the earlier sector, and the limit on sector keeps rounding from
    // running past the last one.
    while (local > m_sectorSize && sector + 1 < m_sectors) {
        ++sector;
        local -= m_sectorSize;
    }
    return 1000;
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
    // The equation coordinate(t) = x, multiplied by the denominator and sorted by powers of t: A
    // for t squared, B for t, C for the constant.
    const double A = (a - 2 * w * b + c) - 2 * x + 2 * x * w;
    const double B = 2 * w * b + 2 * x - 2 * a - 2 * x * w;
    const double C = a - x;
    const double D = B * B - 4 * A * C;
    // Near zero the two roots run together and are taken as one. At the start of a 90-degree
    // sector, x = 1 gives A = -1, B = 0 and C = 0, hence t = 0.
    if (std::fabs(D) < 1e-10) {
        // A coordinate that is 0 throughout, such as z, ends here with no root, and FindParameter
        // passes over it.
        if (A == 0)
            return 0;
        t1 = -B / (2 * A);
        return 1;
    }
    if (D < 0)
        return 0;
    // q adds numbers of the same sign, so the smaller root does not lose digits through
    // cancellation; the second root follows from the product of the roots, C / A.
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
    // The first coordinate that yields a root decides. A coordinate may be met twice along the
    // full curve, in which case both candidates are turned into points and the one nearer the
    // target wins; a single root is taken as it is.
    for (int i = 0; i < 3; ++i) {
        double t1 = 0, t2 = 0;
        const unsigned roots = FindTrialParameters(a[i], b[i], c[i], target[i], t1, t2);
        if (roots == 0)
            continue;
        if (roots == 1) {
            t = t1;
            return 1000;
        }
        Nu::point p1, p2;
        CalculatePoint(t1, p1);
        CalculatePoint(t2, p2);
        t = Distance(p2, point) < Distance(p1, point) ? t2 : t1;
        return 1000;
    }
    return Fail(1001, __LINE__);
}

long HwNlibCircle::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1,
                                   double tolerance, Nu::curve*& nurbs) const
{
    // The comparisons here and below rely on the order of the modes: up to HwNlibNurbsPieces the
    // arc is built as a conic, beyond it approximated within tolerance.
    if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
        hw_failure("Unknown case in HwNlibCircle::MakeSingleNurbs", kUnit, __LINE__);
    constexpr double kDegrees = 57.29577951308232;
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    const short made = mode <= HwNlibNurbsPieces
                           ? N_conell(&m_center, &m_xAxis, &m_yAxis, m_radius, m_radius, t0 * kDegrees,
                                      t1 * kDegrees, c, stack)
                           : N_appcir(&m_center, &m_xAxis, &m_yAxis, m_radius, t0 * kDegrees, t1 * kDegrees,
                                      tolerance, c, stack);
    if (made != 0)
        return Fail(1001, __LINE__);
    // Fits the knots to the circle's own angles in radians, or to lengths counted from 0 in
    // arc-length mode: radius 2 over a quarter turn gives 0 to 3.14.
    const double a = mode == HwNlibNurbsArcLength ? 0 : t0;
    const double b = mode == HwNlibNurbsArcLength ? (t1 - t0) * m_radius : t1;
    if (U_curkts(c, a, b) != 0)
        return Fail(1001, __LINE__);
    nurbs = c;
    return 1000;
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
    return 1000;
}

// ---- HwNlibConic ------------------------------------------------------------------------------

HwNlibConic::HwNlibConic(double A, double B, double C, double D, double E, double F, double ZT, double X1, double Y1,
                         double X2, double Y2)
    : m_data{A, B, C, D, E, F, ZT, X1, Y1, X2, Y2}
{
    M_inirma(&m_pending);
    // Q is the determinant of the quadratic part and delta that of the conic's full symmetric 3 by
    // 3 matrix. x*x + y*y - 1 gives Q = 1 and delta = -1, so (A + C) * delta is negative: an
    // ellipse. With + 1 instead, no real point exists, delta turns positive and the kind becomes
    // Degenerate.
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
        return Fail(1002, __LINE__);
    c->m_reversed = m_reversed;
    if (m_hasPending) {
        long status = c->Transform(&m_pending);
        if (status != 1000) {
            delete c;
            return Fail(status, __LINE__);
        }
    }
    copy = c;
    return 1000;
}

long HwNlibConic::MakeReversedCopy(HwNlibCurve*& copy) const
{
    HW_TRY(MakeCopy(copy));
    // MakeCopy made an HwNlibConic, so the cast holds. The coefficients stay the same and the
    // turning round is left to Finish.
    static_cast<HwNlibConic*>(copy)->ToggleReverseFlag();
    return 1000;
}

// The coefficients describe the curve in its own plane and stay there; the matrix waits until
// MakeSingleNurbs hands it to Finish. GetParameterRange is therefore unaffected by it.
long HwNlibConic::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

long HwNlibConic::GetParameterRange(double& start, double& end) const
{
    const double A = m_data[0], C = m_data[2], D = m_data[3], E = m_data[4], F = m_data[5];
    const double X1 = m_data[7], Y1 = m_data[8], X2 = m_data[9], Y2 = m_data[10];
    switch (m_kind) {
    case Ellipse: {
        // For x*x/4 + y*y = 1, with A = 0.25, C = 1 and F = -1, the half axes are a = 2 and b = 1;
        // dividing by them turns the end points into points of a unit circle, whose angles atan2
        // gives.
        const double a = std::sqrt(-F / A), b = std::sqrt(-F / C);
        // An ellipse off the origin has no semi-axes here; its range would be made of NaNs.
        if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b)))
            return Fail(2314, __LINE__);
        start = std::atan2(Y1 / b, X1 / a);
        end = std::atan2(Y2 / b, X2 / a);
        if (start < 0)
            start += kTwoPi;
        while (end < start)
            end += kTwoPi;
        return 1000;
    }
    case Hyperbola:
        // The branches open along x: x*x - y*y = 1 has A = 1, C = -1 and F = -1. The parameter is
        // the angle whose tangent is y / b, so the end points' y values fix the range. The next
        // case exchanges x and y.
        if (A * F < 0 && F * C > 0) {
            const double b = std::sqrt(F / C);
            start = std::atan(Y1 / b);
            end = std::atan(Y2 / b);
        } else if (A * F > 0 && F * C < 0) {
            const double a = std::sqrt(F / A);
            start = std::atan(X1 / a);
            end = std::atan(X2 / a);
        } else {
            return Fail(2314, __LINE__);
        }
        if (start > end)
            std::swap(start, end);
        return 1000;
    case Parabola:
        if (std::fabs(A) > 1e-14 && std::fabs(E) > 1e-14) {
            // The parameter has to rise from start to end. When x falls from 3 to 1 it is negated,
            // giving -3 to -1.
            start = X1 < X2 ? X1 : -X1;
            end = X1 < X2 ? X2 : -X2;
        } else if (std::fabs(C) > 1e-14 && std::fabs(D) > 1e-14) {
            start = Y1 < Y2 ? Y1 : -Y1;
            end = Y1 < Y2 ? Y2 : -Y2;
        } else {
            return Fail(2314, __LINE__);
        }
        return 1000;
    default:
        return Fail(2314, __LINE__);
    }
}

long HwNlibConic::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double, Nu::curve*& nurbs) const
{
    if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
        hw_failure("Unknown case in HwNlibConic::MakeSingleNurbs", kUnit, __LINE__);
    // Modes from HwNlibNurbsPolynomial on are refused: no approximation of a conic is made here,
    // unlike for a circle.
    if (mode >= HwNlibNurbsPolynomial)
        return Fail(2317, __LINE__);
    const double* d = m_data;
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    if (N_igs104(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], c, stack) != 0)
        return Fail(1001, __LINE__);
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
    // Ownership passes at the call, not on success: after a failure the curve is already deleted,
    // so the caller must not delete it in either case.
    m_members.push_back(curve);
    if (m_members.IsOkay() != 1000) {
        // The composite was to own it; with nowhere to keep it, it goes.
        delete curve;
        return Fail(1002, __LINE__);
    }
    return 1000;
}

long HwNlibCompositeCurve::AddCopyOfCurve(const HwNlibCurve* curve)
{
    HwNlibCurve* c = nullptr;
    HW_TRY(curve->MakeCopy(c));
    // AddCurve takes over the copy, also when it fails, so nothing is left to free here.
    return AddCurve(c);
}

long HwNlibCompositeCurve::AddReversedCopyOfCurve(const HwNlibCurve* curve)
{
    HwNlibCurve* c = nullptr;
    HW_TRY(curve->MakeReversedCopy(c));
    return AddCurve(c);
}

long HwNlibCompositeCurve::Reverse(unsigned index)
{
    // The replacement exists before the old member is deleted, so a failed copy leaves the member
    // in place. index must be below the number of members.
    HwNlibCurve* r = nullptr;
    HW_TRY(m_members[index]->MakeReversedCopy(r));
    delete m_members[index];
    m_members[index] = r;
    m_orientationSuspect = true;
    return 1000;
}

long HwNlibCompositeCurve::FixupOrientations()
{
    const unsigned n = m_members.size();
    if (n < 2)
        return 1000;
    // r and s are the open start and end of the chain put together so far, at first member 0
    // alone.
    Nu::point r, s, c, d, g, h;
    HW_TRY(m_members[0]->GetEndPoints(r, s));
    HW_TRY(m_members[1]->GetEndPoints(c, d));
    HW_TRY(m_members[n - 1]->GetEndPoints(g, h));
    // keep is the closest meeting when member 0 stays as it lies, its end towards the next member
    // or its start towards the last one; flip is the same with its ends exchanged.
    const double keep = std::fmin(std::fmin(Distance(s, c), Distance(s, d)), std::fmin(Distance(r, h), Distance(r, g)));
    const double flip = std::fmin(std::fmin(Distance(r, c), Distance(r, d)), std::fmin(Distance(s, h), Distance(s, g)));
    if (flip < keep) {
        HW_TRY(Reverse(0));
        std::swap(r, s);
    }
    unsigned front = 1, back = n - 1;
    // The chain grows at both open ends: of the members front and back, the one lying closer to
    // its open end is attached first, so a doubtful joint is left until more of its surroundings
    // are settled.
    while (front < back) {
        HW_TRY(m_members[front]->GetEndPoints(c, d));
        HW_TRY(m_members[back]->GetEndPoints(g, h));
        if (std::fmin(Distance(r, h), Distance(r, g)) >= std::fmin(Distance(s, c), Distance(s, d))) {
            // The chain's end s should meet the member's start c. With s = (1,0), c = (2,0) and d
            // = (1,0) the member is turned, and the chain then ends at (2,0).
            if (Distance(s, c) > Distance(s, d)) {
                HW_TRY(Reverse(front));
                s = c;
            } else {
                s = d;
            }
            ++front;
        } else {
            // Here the member's end h should meet the chain's start r. If its start g is nearer it
            // is turned, and the old end h becomes the new start of the chain.
            if (Distance(r, g) < Distance(r, h)) {
                HW_TRY(Reverse(back));
                r = h;
            } else {
                r = g;
            }
            --back;
        }
    }
    // One member is left between both open ends, so the two ways of laying it are compared by
    // their better joint. With two members the loop above does not run, and this step alone places
    // the second.
    if (front == back) {
        HW_TRY(m_members[front]->GetEndPoints(c, d));
        if (std::fmin(Distance(r, c), Distance(s, d)) < std::fmin(Distance(s, c), Distance(r, d)))
            HW_TRY(Reverse(front));
    }
    return 1000;
}

long HwNlibCompositeCurve::FillInGaps(double gap, bool closed)
{
    // A closed chain also compares its last member with its first, whose predecessor is found by
    // wrapping round. The bridge for that gap is inserted at index 0, before the first member.
    for (unsigned i = closed ? 0 : 1; i < m_members.size(); ++i) {
        const unsigned previous = i == 0 ? m_members.size() - 1 : i - 1;
        Nu::point a, b, c, d;
        HW_TRY(m_members[previous]->GetEndPoints(a, b));
        HW_TRY(m_members[i]->GetEndPoints(c, d));
        if (Distance(b, c) <= gap)
            continue;
        HwNlibStraight* bridge = new (std::nothrow) HwNlibStraight(b, c);
        if (!bridge)
            return Fail(1002, __LINE__);
        m_members.insert(i, bridge);
        // Unlike AddCurve, insert is called directly here, so the bridge has to be deleted by
        // hand.
        if (m_members.IsOkay() != 1000) {
            delete bridge;
            return Fail(1002, __LINE__);
        }
        // The insertion moved the current member to i + 1; this step and the loop's own go past
        // both.
        ++i;
    }
    return 1000;
}

long HwNlibCompositeCurve::MakeCopy(HwNlibCurve*& copy) const
{
    // HW_TRY leaves the lambda, and MakeFilled then deletes the composite with the members it had
    // got so far. The L keeps the lambda's returns of one type, long.
    return MakeFilled<HwNlibCompositeCurve>(copy, [&](HwNlibCompositeCurve& c) {
        for (const HwNlibCurve* m : m_members)
            HW_TRY(c.AddCopyOfCurve(m));
        return 1000L;
    });
}

long HwNlibCompositeCurve::MakeReversedCopy(HwNlibCurve*& copy) const
{
    return MakeFilled<HwNlibCompositeCurve>(copy, [&](HwNlibCompositeCurve& c) {
        // Members are taken from last to first as well as being reversed. The decrement in the
        // test lets the unsigned index include 0 and copes with an empty composite.
        for (unsigned i = m_members.size(); i-- > 0;)
            HW_TRY(c.AddReversedCopyOfCurve(m_members[i]));
        return 1000L;
    });
}

long HwNlibCompositeCurve::Transform(const Nu::rmatrix* matrix)
{
    for (HwNlibCurve* m : m_members)
        HW_TRY(m->Transform(matrix));
    return 1000;
}

long HwNlibCompositeCurve::GetParameterRange(double& start, double& end) const
{
    // The range starts at 0 and is as long as the members' ranges together: a line (1) and a
    // quarter circle (1.571) give 0 to 2.571.
    start = 0;
    end = 0;
    for (const HwNlibCurve* m : m_members) {
        double a = 0, b = 0;
        HW_TRY(m->GetParameterRange(a, b));
        end += b - a;
    }
    return 1000;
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
        return 1000;
    double accumulated = 0;
    for (HwNlibCurve* m : m_members) {
        double a = 0, b = 0;
        HW_TRY(m->GetParameterRange(a, b));
        // A parameter exactly on a joint belongs to the later member, since the comparison is
        // strict. One at or beyond the total length matches no member and comes back unchanged.
        if (t - accumulated < b - a) {
            if (m->NurbsParameterizationCorrect())
                return 1000;
            double corrected = 0;
            // For a line (span 1) followed by an arc starting at angle 2, t = 1.5 asks the arc at
            // 2.5; an answer of 2.52 comes back as 1.52.
            HW_TRY(m->CorrectForNurbsParameterization(a + (t - accumulated), corrected));
            tNurbs = accumulated + (corrected - a);
            return 1000;
        }
        accumulated += b - a;
    }
    return 1000;
}

long HwNlibCompositeCurve::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                     HwStdVector<Nu::curve*>& pieces) const
{
    for (const HwNlibCurve* m : m_members)
        HW_TRY(m->MakeNurbs(stack, mode, tolerance, pieces));
    return 1000;
}

long HwNlibCompositeCurve::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                           Nu::curve*& nurbs) const
{
    // The pieces are needed just for joining and live on the local stack; the result is taken from
    // the caller's.
    HwNlibStack local;
    HwStdVector<Nu::curve*> pieces;
    HW_TRY(MakeNurbs(local, mode, tolerance, pieces));
    if (pieces.empty())
        return Fail(1001, __LINE__);
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    if (pieces.size() == 1) {
        if (U_curcop(pieces[0], c, stack) != 0)
            return Fail(1001, __LINE__);
    } else {
        Nu::curve** all = S_getcua(long(pieces.size()) - 1, local);
        if (!all)
            return Fail(1002, __LINE__);
        for (unsigned i = 0; i < pieces.size(); ++i)
            all[i] = pieces[i];
        if (N_igs102(all, long(pieces.size()) - 1, tolerance, c, stack) != 0)
            return Fail(1001, __LINE__);
    }
    nurbs = c;
    return 1000;
}

long HwNlibCompositeCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double,
                                           Nu::curve*&) const
{
    // An offset curve converts its base through this form, so a composite base is refused there.
    return Fail(1001, __LINE__);
}

long HwNlibCompositeCurve::GetEndPoints(Nu::point& start, Nu::point& end) const
{
    if (m_members.empty())
        return Fail(1001, __LINE__);
    Nu::point unused;
    HW_TRY(m_members[0]->GetEndPoints(start, unused));
    HW_TRY(m_members.back()->GetEndPoints(unused, end));
    return 1000;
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
    // The two sides have to agree: a function curve must be there for HwNlibOffsetFunction and
    // must be absent for the other types.
    if (!base || (type == HwNlibOffsetFunction) != (function != nullptr))
        return Fail(1001, __LINE__);
    HwNlibCurve* b = nullptr;
    // Both copies are made before the old curves are deleted, so a failure leaves the object as it
    // was, and base may even be its present one.
    HW_TRY(CopyCurve(base, b));
    HwNlibCurve* f = nullptr;
    if (function) {
        long status = CopyCurve(function, f);
        if (status != 1000) {
            delete b;
            return Fail(status, __LINE__);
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
    return 1000;
}

long HwNlibOffsetCurve::MakeCopy(HwNlibCurve*& copy) const
{
    if (!m_base)
        return Fail(1001, __LINE__);
    return MakeFilled<HwNlibOffsetCurve>(copy, [&](HwNlibOffsetCurve& c) {
        HW_TRY(c.Create(m_base, m_type, m_function, m_coordinate, m_arcLength, m_D1, m_TD1, m_D2, m_TD2, m_normal[0],
                        m_normal[1], m_normal[2], m_TT1, m_TT2));
        // Create sets neither the reversed flag nor the pending matrix, so both are passed on
        // here; on the fresh copy Transform stores the matrix as it is.
        c.m_reversed = m_reversed;
        return m_hasPending ? c.Transform(&m_pending) : 1000L;
    });
}

long HwNlibOffsetCurve::MakeReversedCopy(HwNlibCurve*& copy) const
{
    HW_TRY(MakeCopy(copy));
    static_cast<HwNlibOffsetCurve*>(copy)->ToggleReverseFlag();
    return 1000;
}

long HwNlibOffsetCurve::Transform(const Nu::rmatrix* matrix)
{
    return AccumulatePending(m_hasPending, m_pending, matrix);
}

long HwNlibOffsetCurve::GetParameterRange(double& start, double& end) const
{
    start = m_TT1;
    end = m_TT2;
    return 1000;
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

// Called back by N_apppca with the OffsetContext as data: 0 means out has been filled, 1 that
// there is no point at s.
short OffsetPoint(void* data, double s, Nu::point* out)
{
    const OffsetContext& k = *static_cast<const OffsetContext*>(data);
    double d = k.D1;
    if (k.type == HwNlibOffsetLinear) {
        if (k.TD2 == k.TD1)
            return 1;
        // Distance 1 at parameter 0 and 3 at parameter 4 give 1 + 2 * 2 / 4 = 2 at s = 2. Outside
        // TD1 to TD2 the same line goes on.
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
    // The offset direction is perpendicular to both the normal and the tangent. With the normal
    // along z and the tangent along x it points along +y, so seen against the normal a positive
    // distance goes to the left and a negative one to the right.
    Nu::point n = Cross(k.normal, T);
    const double l = Length(n);
    // No direction exists where the tangent vanishes or runs along the normal. The negated test
    // catches NaN as well.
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
        return Fail(1001, __LINE__);
    if (m_type != HwNlibOffsetUniform && m_type != HwNlibOffsetLinear && m_type != HwNlibOffsetFunction)
        return Fail(1001, __LINE__);
    HwNlibStack local;
    OffsetContext k{nullptr, 0, nullptr, 0, m_type, m_coordinate, m_D1, m_TD1, m_D2, m_TD2,
                    {m_normal[0], m_normal[1], m_normal[2]}};
    // A uniform offset follows the base's own parameter; the others the parameter their
    // distances are given along.
    const HwNlibCurveNurbsMode baseMode = m_type == HwNlibOffsetUniform ? HwNlibNurbsPieces
                                          : m_arcLength                 ? HwNlibNurbsArcLength
                                                                        : HwNlibNurbsPolynomial;
    Nu::curve* base = nullptr;
    // The base is converted just from m_TT1 to m_TT2, and the parameter range of that NURBS, s0 to
    // s1, becomes the range of the approximation.
    HW_TRY(m_base->MakeSingleNurbs(local, baseMode, m_TT1, m_TT2, tolerance, base));
    double s0 = 0, s1 = 0, f0 = 0;
    if (U_curpar(base, &s0, &s1) != 0)
        return Fail(1001, __LINE__);
    k.base = base;
    k.base1 = s1;
    if (m_type == HwNlibOffsetFunction) {
        Nu::curve* function = nullptr;
        HW_TRY(m_function->MakeSingleNurbs(local, HwNlibNurbsPolynomial, tolerance, function));
        if (U_curpar(function, &f0, &k.function1) != 0)
            return Fail(1001, __LINE__);
        k.function = function;
    }
    Nu::curve* c = nullptr;
    HW_TRY(MakeRawCurve(stack, c));
    // k points to curves on the local stack, which stays alive until the approximation is done. c
    // is on the caller's stack.
    if (N_apppca(OffsetPoint, &k, s0, s1, tolerance, c, stack) != 0)
        return Fail(1001, __LINE__);
    return Finish(c, m_reversed, m_hasPending, m_pending, stack, nurbs);
}

// ---- HwNlibSurface ----------------------------------------------------------------------------

long HwNlibSurface::MakeCopy(HwNlibObject*& copy) const
{
    HwNlibSurface* s = nullptr;
    long status = MakeCopy(s);
    copy = s;
    return status;
}

long HwNlibSurface::Evaluate(double, double, Nu::point&) const { return Fail(1001, __LINE__); }

long HwNlibSurface::CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs)
{
    iwos_ErrorMessage(1000, kUnit, __LINE__, "Cannot correct NURBS parameterization");
    uNurbs = u;
    vNurbs = v;
    return 1000;
}

long HwNlibSurface::MakeNurbs(Nu::stacks*, double, Nu::surface*&) const { return Fail(1001, __LINE__); }

long HwNlibSurface::BoundInfinite(const Nu::minmaxbox*) { return Fail(1001, __LINE__); }

// ---- HwNlibSURFACE ----------------------------------------------------------------------------

long HwNlibSURFACE::MakeCopy(HwNlibSurface*& copy) const
{
    Nu::surface* s = nullptr;
    HW_TRY(MakeRawSurface(m_stack, s));
    if (U_surcop(m_nurbs, s, m_stack) != 0)
        return Fail(1001, __LINE__);
    copy = new (std::nothrow) HwNlibSURFACE(s, m_stack);
    return copy ? 1000 : Fail(1002, __LINE__);
}

long HwNlibSURFACE::Transform(const Nu::rmatrix* matrix)
{
    return N_surtra(m_nurbs, matrix) == 0 ? 1000 : Fail(1001, __LINE__);
}

long HwNlibSURFACE::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    return U_surpar(m_nurbs, &uStart, &uEnd, &vStart, &vEnd) == 0 ? 1000 : Fail(1001, __LINE__);
}

long HwNlibSURFACE::Evaluate(double u, double v, Nu::point& point) const
{
    double u0, u1, v0, v1;
    HW_TRY(GetParameterRange(u0, u1, v0, v1));
    if (N_surevn(m_nurbs, u, v, u >= u1 ? 2 : 1, v >= v1 ? 2 : 1, &point) != 0)
        return Fail(1001, __LINE__);
    return 1000;
}

// ---- HwNlibPlane ------------------------------------------------------------------------------

long HwNlibPlane::SetPlane(double A, double B, double C, double D)
{
    Nu::point auxiliary;
    if (std::fabs(A) > 1e-10) {
        // The origin is where the plane A*x + B*y + C*z = D cuts an axis whose coefficient is not
        // near zero, so the division is possible. The auxiliary axis differs from that one and
        // cannot be parallel to the normal; if it were, the cross products below would vanish.
        m_origin = {D / A, 0, 0};
        auxiliary = {0, 1, 0};
    } else if (std::fabs(B) > 1e-10) {
        m_origin = {0, D / B, 0};
        auxiliary = {1, 0, 0};
    } else if (std::fabs(C) > 1e-10) {
        m_origin = {0, 0, D / C};
        auxiliary = {1, 0, 0};
    } else {
        return Fail(1001, __LINE__);
    }
    // The normal may be divided by D, since that leaves it perpendicular to the plane; a D near
    // zero is left out to avoid dividing by it.
    Nu::point n{A, B, C};
    if (std::fabs(D) >= 1e-10)
        n = {A / D, B / D, C / D};
    // For z = 5 the normal becomes (0,0,0.2), m_u (0,0.2,0) and m_v (-0.04,0,0): both lie in the
    // plane, at right angles, with lengths that follow n.
    m_u = Cross(n, auxiliary);
    m_v = Cross(n, m_u);
    m_uExtent = m_vExtent = 0;
    return 1000;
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
        return Fail(1001, __LINE__);
    return 1000;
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
        return Fail(1001, __LINE__);
    A_trapoi(&m_origin, matrix, &m_origin);
    // The directions come back with length 1 and their stretch goes into the extents: an extent of
    // 10 scaled by 2 becomes 20. Each direction has its own factor, so the two extents may grow
    // differently.
    m_uExtent *= TransformDirection(m_u, matrix);
    m_vExtent *= TransformDirection(m_v, matrix);
    return 1000;
}

long HwNlibPlane::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = m_uExtent;
    vEnd = m_vExtent;
    return 1000;
}

long HwNlibPlane::Evaluate(double u, double v, Nu::point& p) const
{
    p.x = m_origin.x + u * m_u.x + v * m_v.x;
    p.y = m_origin.y + u * m_u.y + v * m_v.y;
    p.z = m_origin.z + u * m_u.z + v * m_v.z;
    return 1000;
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
    // The three pairs are tested one by one, since one pair at right angles says nothing about the
    // third axis. A NaN fails as well.
    if (!(std::fabs(Dot(m_xAxis, m_yAxis)) <= 1e-8) || !(std::fabs(Dot(m_xAxis, m_axis)) <= 1e-8) ||
        !(std::fabs(Dot(m_yAxis, m_axis)) <= 1e-8))
        return Fail(1001, __LINE__);
    return 1000;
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
        return Fail(1001, __LINE__);
    A_trapoi(&m_origin, matrix, &m_origin);
    // The radius follows the stretch of the x axis and the height that of the cylinder's axis; the
    // y stretch is dropped, so the scaling across the axis has to be even.
    m_radius *= TransformDirection(m_xAxis, matrix);
    TransformDirection(m_yAxis, matrix);
    m_height *= TransformDirection(m_axis, matrix);
    return 1000;
}

long HwNlibCylinder::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = kTwoPi;
    vEnd = m_height;
    return 1000;
}

long HwNlibCylinder::Evaluate(double u, double v, Nu::point& p) const
{
    const double c = m_radius * std::cos(u), s = m_radius * std::sin(u);
    p.x = m_origin.x + c * m_xAxis.x + s * m_yAxis.x + v * m_axis.x;
    p.y = m_origin.y + c * m_xAxis.y + s * m_yAxis.y + v * m_axis.y;
    p.z = m_origin.z + c * m_xAxis.z + s * m_yAxis.z + v * m_axis.z;
    return 1000;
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
        return Fail(1001, __LINE__);
    HwNlibCurve* a = nullptr;
    HwNlibCurve* b = nullptr;
    HW_TRY(first->MakeCopy(a));
    // With direction 1 the second rail runs the other way, so equal u joins the start of the first
    // to the end of the second.
    long status = direction == 1 ? second->MakeReversedCopy(b) : second->MakeCopy(b);
    if (status != 1000) {
        delete a;
        return Fail(status, __LINE__);
    }
    delete m_first;
    delete m_second;
    m_first = a;
    m_second = b;
    m_form = form;
    return 1000;
}

long HwNlibRuledSurface::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibRuledSurface>(copy, [&](HwNlibRuledSurface& r) {
        // m_second already has its final direction, so 0 is passed; 1 would turn it round once
        // more.
        return r.Create(m_first, m_second, m_form, 0);
    });
}

long HwNlibRuledSurface::Transform(const Nu::rmatrix* matrix)
{
    if (!m_first || !m_second)
        return Fail(1001, __LINE__);
    HW_TRY(m_first->Transform(matrix));
    HW_TRY(m_second->Transform(matrix));
    return 1000;
}

long HwNlibRuledSurface::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = vEnd = 1;
    return 1000;
}

bool HwNlibRuledSurface::CanEvaluate() const
{
    // Evaluate spreads u evenly over each rail's own parameter range, which is accepted for form 1
    // only; form 0 goes by arc length, as NurbsParameterizationCorrect shows.
    return m_form == 1 && m_first && m_second && m_first->CanEvaluate() && m_second->CanEvaluate();
}

long HwNlibRuledSurface::Evaluate(double u, double v, Nu::point& p) const
{
    if (!m_first || !m_second)
        return Fail(1001, __LINE__);
    double a0, a1, b0, b1;
    HW_TRY(m_first->GetParameterRange(a0, a1));
    HW_TRY(m_second->GetParameterRange(b0, b1));
    Nu::point p1, p2;
    // For a rail with the range 2 to 6, u = 0.25 is its parameter 3. v then blends from the first
    // rail at 0 to the second at 1.
    HW_TRY(m_first->Evaluate(a0 + (a1 - a0) * u, p1));
    HW_TRY(m_second->Evaluate(b0 + (b1 - b0) * u, p2));
    p.x = (1 - v) * p1.x + v * p2.x;
    p.y = (1 - v) * p1.y + v * p2.y;
    p.z = (1 - v) * p1.z + v * p2.z;
    return 1000;
}

// The surface's NURBS is ruled between the rails' NURBS; its parameters are the surface's own only
// when both rails convert to polynomial curves in the ruling's parameterisation.
bool HwNlibRuledSurface::NurbsParameterizationCorrect() const
{
    if (!m_first || !m_second)
        return false;
    // The answer is found by converting both rails and looking at the results, so a call costs up
    // to two conversions on a temporary stack; a rail that refuses the mode makes it false.
    HwNlibStack local;
    const HwNlibCurveNurbsMode mode = m_form == 0 ? HwNlibNurbsArcLength : HwNlibNurbsPolynomial;
    Nu::curve* a = nullptr;
    Nu::curve* b = nullptr;
    return m_first->MakeSingleNurbs(local, mode, 0.001, a) == 1000 &&
           m_second->MakeSingleNurbs(local, mode, 0.001, b) == 1000 && !U_iscurr(a) && !U_iscurr(b);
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
        return Fail(1001, __LINE__);
    HwNlibCurve* a = nullptr;
    HwNlibCurve* g = nullptr;
    // Both copies come first, so a failure leaves the surface as it was; a is deleted when the
    // second copy fails.
    HW_TRY(axis->MakeCopy(a));
    long status = generatrix->MakeCopy(g);
    if (status != 1000) {
        delete a;
        return Fail(status, __LINE__);
    }
    delete m_axis;
    delete m_generatrix;
    delete m_corrector;
    m_corrector = nullptr;
    m_axis = a;
    m_generatrix = g;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    return 1000;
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
        return Fail(1001, __LINE__);
    // The angles need no change, because the axis moves along with the generatrix.
    HW_TRY(m_axis->Transform(matrix));
    HW_TRY(m_generatrix->Transform(matrix));
    return 1000;
}

long HwNlibSurfaceOfRevolution::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    if (!m_generatrix)
        return Fail(1001, __LINE__);
    // u is the generatrix's own parameter and v the angle of revolution.
    HW_TRY(m_generatrix->GetParameterRange(uStart, uEnd));
    vStart = m_startAngle;
    vEnd = m_endAngle;
    return 1000;
}

bool HwNlibSurfaceOfRevolution::CanCorrectForNurbsParameterization() const
{
    // A generatrix that needs no correction counts as well, since its u can be passed on as it is.
    return m_generatrix &&
           (m_generatrix->NurbsParameterizationCorrect() || m_generatrix->CanCorrectForNurbsParameterization());
}

// ---- HwNlibTabulatedCylinder ------------------------------------------------------------------

HwNlibTabulatedCylinder::~HwNlibTabulatedCylinder() { delete m_directrix; }

long HwNlibTabulatedCylinder::Create(const HwNlibCurve* directrix, const Nu::point& terminate)
{
    if (!directrix)
        return Fail(1001, __LINE__);
    HwNlibCurve* d = nullptr;
    HW_TRY(directrix->MakeCopy(d));
    delete m_directrix;
    m_directrix = d;
    m_terminate = terminate;
    return 1000;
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
        return Fail(1001, __LINE__);
    HW_TRY(m_directrix->Transform(matrix));
    // m_terminate is a position, so it is mapped as a point, translation included, and keeps its
    // place relative to the directrix.
    A_trapoi(&m_terminate, matrix, &m_terminate);
    return 1000;
}

long HwNlibTabulatedCylinder::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    uStart = vStart = 0;
    uEnd = vEnd = 1;
    return 1000;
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
        return Fail(1001, __LINE__);
    HwNlibSurface* b = nullptr;
    HW_TRY(base->MakeCopy(b));
    delete m_base;
    m_base = b;
    m_indicator[0] = nx;
    m_indicator[1] = ny;
    m_indicator[2] = nz;
    m_distance = distance;
    return 1000;
}

long HwNlibOffsetSurface::MakeCopy(HwNlibSurface*& copy) const
{
    return MakeFilled<HwNlibOffsetSurface>(copy, [&](HwNlibOffsetSurface& s) {
        HW_TRY(s.Create(m_base, m_indicator[0], m_indicator[1], m_indicator[2], m_distance));
        return m_hasPending ? s.Transform(&m_pending) : 1000L;
    });
}

long HwNlibOffsetSurface::Transform(const Nu::rmatrix* matrix)
{
    // The base, the indicator and the distance keep their values; the matrix waits beside them and
    // MakeCopy passes it on.
    return AccumulatePending(m_hasPending, m_pending, matrix);
}

long HwNlibOffsetSurface::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const
{
    if (!m_base)
        return Fail(1001, __LINE__);
    return m_base->GetParameterRange(uStart, uEnd, vStart, vEnd);
}

// ---- Collections ------------------------------------------------------------------------------

template <class K>
HwNlibCollection<K>::~HwNlibCollection()
{
    // A collection that merely refers to objects leaves them to their owner.
    if (m_ownsObjects)
        for (const Pair& p : m_objects)
            delete p.second;
}

template <class K>
long HwNlibCollection<K>::AddObject(const K& key, HwNlibObject* object)
{
    // A key already present gets the new pointer, and its former object is not deleted here.
    m_objects[key] = object;
    return m_objects.IsOkay();
}

template <class K>
HwNlibObject* HwNlibCollection<K>::Find(const K& key, int majorType) const
{
    // An absent key, an entry holding null and an object of another type look the same to the
    // caller: null. A negative majorType accepts every type.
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
        return Fail(1001, __LINE__);
    // Unlike Find, this counts a null entry as found, so object may be null on success.
    object = p->second;
    return 1000;
}

template <class K>
long HwNlibCollection<K>::GetCurve(const K& key, HwNlibCurve*& curve, bool& isPoint) const
{
    // A point is accepted where a curve is asked for: the status is 1000 but curve is null, so
    // callers have to look at isPoint before using curve.
    isPoint = false;
    if (Find(key, HwNlibPointType)) {
        isPoint = true;
        curve = nullptr;
        return 1000;
    }
    HwNlibObject* o = Find(key, HwNlibCurveType);
    if (!o)
        return Fail(1001, __LINE__);
    curve = static_cast<HwNlibCurve*>(o);
    return 1000;
}

template <class K>
long HwNlibCollection<K>::GetSurface(const K& key, HwNlibSurface*& surface) const
{
    HwNlibObject* o = Find(key, HwNlibSurfaceType);
    if (!o)
        return Fail(1001, __LINE__);
    surface = static_cast<HwNlibSurface*>(o);
    return 1000;
}

template <class K>
long HwNlibCollection<K>::Transform(const Nu::rmatrix* matrix)
{
    // Objects that belong to others are never changed: the collection moves its own copies.
    if (!m_ownsObjects) {
        // Copies are made first and swapped in only when all of them exist, so a failure leaves
        // the collection referring to the originals as before.
        HwStdVector<HwNlibObject*> copies;
        long status = 1000;
        for (const Pair& p : m_objects) {
            HwNlibObject* c = nullptr;
            // Null entries are carried along as null copies, so that copies has one element for
            // each entry and matches m_objects by position.
            if (p.second && (status = p.second->MakeCopy(c)) != 1000)
                break;
            copies.push_back(c);
            // c did not get into copies, so the cleanup below would miss it.
            if ((status = copies.IsOkay()) != 1000) {
                delete c;
                break;
            }
        }
        if (status != 1000) {
            for (HwNlibObject* c : copies)
                delete c;
            return Fail(status, __LINE__);
        }
        unsigned i = 0;
        // The same order of entries as in the copying loop pairs each copy with its key.
        for (Pair& p : m_objects)
            p.second = copies[i++];
        m_ownsObjects = true;
    }
    for (Pair& p : m_objects)
        if (p.second)
            HW_TRY(p.second->Transform(matrix));
    return 1000;
}

template <class K>
long HwNlibCollection<K>::CopyInto(HwNlibCollection& copy) const
{
    // copy must own its objects, as it does when MakeOwningCopy makes it, because the new ones are
    // handed to it. On failure the entries already added stay in it, and deleting the collection
    // frees them.
    for (const Pair& p : m_objects) {
        HwNlibObject* c = nullptr;
        if (p.second)
            HW_TRY(p.second->MakeCopy(c));
        copy.m_objects[p.first] = c;
        long status = copy.IsOkay();
        if (status != 1000) {
            delete c;
            return Fail(status, __LINE__);
        }
    }
    return 1000;
}

// The member templates are defined in this source file, so each key type in use needs its
// instantiation here.
template class HwNlibCollection<unsigned>;
template class HwNlibCollection<HwStdString>;

namespace {
// The copy and nested-collection lookups of the two concrete collections.
template <class C>
long MakeOwningCopy(const C& source, C*& copy)
{
    // Made as an owner, so that its destructor deletes the objects already copied when CopyInto
    // fails part way.
    C* c = new (std::nothrow) C(true);
    if (!c)
        return Fail(1002, __LINE__);
    long status = source.CopyInto(*c);
    if (status != 1000) {
        delete c;
        return Fail(status, __LINE__);
    }
    copy = c;
    return 1000;
}

template <class C>
long MakeObjectCopy(const C& source, HwNlibObject*& copy)
{
    C* c = nullptr;
    long status = source.MakeCopy(c);
    copy = c;
    return status;
}

template <class C>
long NestedCollection(HwNlibObject* found, C*& collection)
{
    // A collection of the other kind is not one of these.
    C* c = dynamic_cast<C*>(found);
    // Null from Find passes through dynamic_cast as null, so a missing entry fails here as well.
    if (!c)
        return Fail(1001, __LINE__);
    collection = c;
    return 1000;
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
    // Unlike the lookups that return a status, this one demands that de is present and its object
    // not null.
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
