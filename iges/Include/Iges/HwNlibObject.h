// The IGES library's geometry objects: every geometric entity it understands becomes one of these
// before it is written back or converted to the B-rep kernel. Each keeps the entity's own analytic
// description, copies, reverses (curves) and transforms itself, reports its parameter range and
// evaluates where it can. Records of the NURBS library live in arenas (`Nu::stacks`); nothing here
// frees a single record. Every operation that can fail returns a status (1000 success).
#pragma once

#include "Iges/HwStdMap.h"
#include "nu/nu.h"

// The NURBS library's records under the names the library uses for them.
namespace Nu {
using point = ::point;
using cpoint = ::cpoint;
using curve = ::curve;
using surface = ::surface;
using rmatrix = ::rmatrix;
using minmaxbox = ::minmaxbox;
using stacks = ::stacks;
} // namespace Nu

class HwNlibTrimLoop;
class HwNlibTrimmedSurface;
class HwNlibShell;
class HwNlibBrep;

// One arena of the NURBS library: started on construction, ended (with all it holds) on
// destruction. Assignment copies the record bitwise, so only one of the two may end it.
class HwNlibStack
{
public:
    HwNlibStack() { N_inurbs(&m_stack); }
    ~HwNlibStack() { N_enurbs(&m_stack); }
    HwNlibStack(const HwNlibStack&) = delete;
    HwNlibStack& operator=(const HwNlibStack& other)
    {
        m_stack = other.m_stack;
        return *this;
    }
    Nu::stacks* Get() { return &m_stack; }
    operator Nu::stacks*() { return &m_stack; }

private:
    Nu::stacks m_stack;
};

enum HwNlibObjectMajorType {
    HwNlibPointType = 0,
    HwNlibCurveType = 1,
    HwNlibSurfaceType = 2,
    HwNlibTrimLoopType = 3,
    HwNlibTrimmedSurfaceType = 4,
    HwNlibShellType = 5,
    HwNlibBrepType = 6,
    HwNlibCollectionType = 7
};

enum HwNlibCurveMinorType {
    HwNlibCURVEType = 0,
    HwNlibStraightType = 1,
    HwNlibCircleType = 2,
    HwNlibConicType = 3,
    HwNlibCompositeCurveType = 4,
    HwNlibOffsetCurveType = 5
};

// 0 one NURBS, exact where possible; 1 as 0, wrapped NURBS split at tangent breaks by MakeNurbs;
// 2 polynomial, parameterised like the object; 3 polynomial, parameterised by arc length.
enum HwNlibCurveNurbsMode {
    HwNlibNurbsExact = 0,
    HwNlibNurbsPieces = 1,
    HwNlibNurbsPolynomial = 2,
    HwNlibNurbsArcLength = 3
};

enum HwNlibOffsetCurveDistanceType { HwNlibOffsetUniform = 0, HwNlibOffsetLinear = 1, HwNlibOffsetFunction = 2 };

// Small helpers on NURBS records.
long MakeRawCurve(Nu::stacks* stack, Nu::curve*& curve);
long MakeRawSurface(Nu::stacks* stack, Nu::surface*& surface);
long MakeRawTransform(Nu::stacks* stack, Nu::rmatrix*& matrix);
void IdentityMatrix(Nu::rmatrix& matrix);
long TransformTransform(Nu::rmatrix& pending, const Nu::rmatrix* given);

// Maps an angle on an arc to the parameter of its exact NURBS, which is made of equal rational
// quadratic sectors (one per quarter turn or less) and so is not parameterised by angle.
class HwNurbsCircleParameterizationCorrector
{
public:
    HwNurbsCircleParameterizationCorrector(double startAngle, double endAngle);
    long IsOkay() const;
    double GetStartAngle() const { return m_startAngle; }
    double GetSectorSize() const { return m_sectorSize; }
    unsigned GetNumberSectors() const { return m_sectors; }
    // 1020 for an angle off the arc by 0.01 or more.
    long FindSectorAndParameter(double angle, unsigned& sector, double& local) const;
    // A local angle within a sector to the rational parameter in [0, 1] of that sector.
    long CorrectForNurbsParameterization(double& local, double& t) const;

private:
    void CalculatePoint(double t, Nu::point& point) const;
    unsigned FindTrialParameters(double a, double b, double c, double x, double& t1, double& t2) const;
    long FindParameter(const Nu::point& point, double& t) const;

    double m_startAngle, m_endAngle;
    unsigned m_sectors;
    double m_sectorSize;
    Nu::point m_P0, m_P1, m_P2;
    double m_w;
};

class HwNlibObject
{
public:
    HwNlibObject() = default;
    HwNlibObject(const HwNlibObject&) = delete;
    HwNlibObject& operator=(const HwNlibObject&) = delete;
    virtual ~HwNlibObject();
    virtual long IsOkay() const { return 1000; }
    virtual HwNlibObjectMajorType GetMajorType() const;
    virtual long MakeCopy(HwNlibObject*& copy) const;
    virtual long Transform(const Nu::rmatrix* matrix);
};

class HwNlibPoint : public HwNlibObject
{
public:
    explicit HwNlibPoint(const Nu::point& point) : m_point(point) {}
    HwNlibObjectMajorType GetMajorType() const override { return HwNlibPointType; }
    long MakeCopy(HwNlibObject*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    const Nu::point& GetPoint() const { return m_point; }

private:
    Nu::point m_point;
};

class HwNlibCurve : public HwNlibObject
{
public:
    HwNlibObjectMajorType GetMajorType() const override { return HwNlibCurveType; }
    long MakeCopy(HwNlibObject*& copy) const override;

    virtual HwNlibCurveMinorType GetMinorType() const = 0;
    virtual long MakeCopy(HwNlibCurve*& copy) const = 0;
    virtual long MakeReversedCopy(HwNlibCurve*& copy) const = 0;
    virtual long GetParameterRange(double& start, double& end) const = 0;
    virtual bool CanEvaluate() const { return false; }
    virtual long Evaluate(double t, Nu::point& point) const;
    virtual bool NurbsParameterizationCorrect() const = 0;
    virtual bool CanCorrectForNurbsParameterization() const { return false; }
    virtual long CorrectForNurbsParameterization(double t, double& tNurbs);
    // The part between t0 and t1, or the whole curve, as one NURBS on the caller's arena.
    virtual long MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double tolerance,
                                 Nu::curve*& nurbs) const;
    virtual long MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                 Nu::curve*& nurbs) const;
    virtual long MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                           HwStdVector<Nu::curve*>& pieces) const;
    virtual long GetEndPoints(Nu::point& start, Nu::point& end) const;
};

// A NURBS made elsewhere; neither it nor its arena is owned, so the arena must outlive the object.
class HwNlibCURVE : public HwNlibCurve
{
public:
    HwNlibCURVE(Nu::curve* nurbs, Nu::stacks* stack) : m_nurbs(nurbs), m_stack(stack) {}
    HwNlibCurveMinorType GetMinorType() const override { return HwNlibCURVEType; }
    using HwNlibCurve::MakeCopy;
    long MakeCopy(HwNlibCurve*& copy) const override;
    long MakeReversedCopy(HwNlibCurve*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& start, double& end) const override;
    bool CanEvaluate() const override { return true; }
    long Evaluate(double t, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override { return true; }
    bool CanCorrectForNurbsParameterization() const override { return true; }
    long CorrectForNurbsParameterization(double t, double& tNurbs) override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const override;
    long MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                   HwStdVector<Nu::curve*>& pieces) const override;
    long GetEndPoints(Nu::point& start, Nu::point& end) const override;
    Nu::curve* GetNurbs() const { return m_nurbs; }
    Nu::stacks* GetStack() const { return m_stack; }

private:
    Nu::curve* m_nurbs;
    Nu::stacks* m_stack;
};

class HwNlibStraight : public HwNlibCurve
{
public:
    HwNlibStraight(const Nu::point& start, const Nu::point& end) : m_start(start), m_end(end) {}
    HwNlibStraight(double x1, double y1, double z1, double x2, double y2, double z2)
        : m_start{x1, y1, z1}, m_end{x2, y2, z2}
    {
    }
    HwNlibCurveMinorType GetMinorType() const override { return HwNlibStraightType; }
    using HwNlibCurve::MakeCopy;
    long MakeCopy(HwNlibCurve*& copy) const override;
    long MakeReversedCopy(HwNlibCurve*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& start, double& end) const override;
    bool CanEvaluate() const override { return true; }
    long Evaluate(double t, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override { return true; }
    bool CanCorrectForNurbsParameterization() const override { return true; }
    long CorrectForNurbsParameterization(double t, double& tNurbs) override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const override;
    long GetEndPoints(Nu::point& start, Nu::point& end) const override;
    const Nu::point& GetStart() const { return m_start; }
    const Nu::point& GetEnd() const { return m_end; }

private:
    Nu::point m_start, m_end;
};

class HwNlibCircle : public HwNlibCurve
{
public:
    HwNlibCircle() = default;
    ~HwNlibCircle() override;
    // IGES 100: plane height, centre, start point, end point (equal points: a full circle).
    long SetCircle(double zt, double x1, double y1, double x2, double y2, double x3, double y3);
    long SetCircle(const Nu::point& center, const Nu::point& xAxis, const Nu::point& yAxis, double radius,
                   double startAngle, double endAngle);
    HwNlibCurveMinorType GetMinorType() const override { return HwNlibCircleType; }
    using HwNlibCurve::MakeCopy;
    long MakeCopy(HwNlibCurve*& copy) const override;
    long MakeReversedCopy(HwNlibCurve*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& start, double& end) const override;
    bool CanEvaluate() const override { return true; }
    long Evaluate(double t, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    bool CanCorrectForNurbsParameterization() const override { return true; }
    long CorrectForNurbsParameterization(double t, double& tNurbs) override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const override;
    long GetEndPoints(Nu::point& start, Nu::point& end) const override;
    const Nu::point& GetCenter() const { return m_center; }
    const Nu::point& GetXAxis() const { return m_xAxis; }
    const Nu::point& GetYAxis() const { return m_yAxis; }
    double GetRadius() const { return m_radius; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }

private:
    Nu::point m_center{0, 0, 0}, m_xAxis{0, 0, 0}, m_yAxis{0, 0, 0};
    double m_radius = 0, m_startAngle = 0, m_endAngle = 0;
    HwNurbsCircleParameterizationCorrector* m_corrector = nullptr;
};

// A conic of IGES 104; its data are kept as read and a transform waits until conversion.
class HwNlibConic : public HwNlibCurve
{
public:
    enum Kind { Ellipse = 0, Hyperbola = 1, Parabola = 2, Degenerate = 3 };
    HwNlibConic(double A, double B, double C, double D, double E, double F, double ZT, double X1, double Y1, double X2,
                double Y2);
    HwNlibCurveMinorType GetMinorType() const override { return HwNlibConicType; }
    using HwNlibCurve::MakeCopy;
    long MakeCopy(HwNlibCurve*& copy) const override;
    long MakeReversedCopy(HwNlibCurve*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& start, double& end) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    // Whole conic only: a part of it fails.
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const override;
    using HwNlibCurve::MakeSingleNurbs;
    void ToggleReverseFlag() { m_reversed = !m_reversed; }
    bool IsReversed() const { return m_reversed; }
    Kind GetKind() const { return m_kind; }
    bool HasPendingTransform() const { return m_hasPending; }
    const Nu::rmatrix& GetPendingTransform() const { return m_pending; }
    double GetValue(unsigned i) const { return m_data[i]; } // A, B, C, D, E, F, ZT, X1, Y1, X2, Y2

private:
    double m_data[11];
    HwNlibStack m_stack;
    bool m_reversed = false;
    bool m_hasPending = false;
    Nu::rmatrix m_pending;
    Kind m_kind;
};

// Owns its members and deletes them with itself.
class HwNlibCompositeCurve : public HwNlibCurve
{
public:
    HwNlibCompositeCurve() = default;
    ~HwNlibCompositeCurve() override;
    long AddCurve(HwNlibCurve* curve);
    long AddCopyOfCurve(const HwNlibCurve* curve);
    long AddReversedCopyOfCurve(const HwNlibCurve* curve);
    long FixupOrientations();
    long FillInGaps(double gap, bool closed);
    HwNlibCurve* const* Begin() const { return m_members.begin(); }
    HwNlibCurve* const* End() const { return m_members.end(); }
    unsigned GetCount() const { return m_members.size(); }
    bool IsOrientationSuspect() const { return m_orientationSuspect; }

    HwNlibCurveMinorType GetMinorType() const override { return HwNlibCompositeCurveType; }
    using HwNlibCurve::MakeCopy;
    long MakeCopy(HwNlibCurve*& copy) const override;
    long MakeReversedCopy(HwNlibCurve*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& start, double& end) const override;
    bool NurbsParameterizationCorrect() const override;
    bool CanCorrectForNurbsParameterization() const override;
    long CorrectForNurbsParameterization(double t, double& tNurbs) override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const override;
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const override;
    long MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                   HwStdVector<Nu::curve*>& pieces) const override;
    long GetEndPoints(Nu::point& start, Nu::point& end) const override;

private:
    long Reverse(unsigned index);

    HwStdVector<HwNlibCurve*> m_members;
    bool m_orientationSuspect = false;
};

class HwNlibOffsetCurve : public HwNlibCurve
{
public:
    HwNlibOffsetCurve() = default;
    ~HwNlibOffsetCurve() override;
    long Create(const HwNlibCurve* base, HwNlibOffsetCurveDistanceType type, const HwNlibCurve* function,
                unsigned coordinate, bool arcLength, double D1, double TD1, double D2, double TD2, double nx, double ny,
                double nz, double TT1, double TT2);
    HwNlibCurveMinorType GetMinorType() const override { return HwNlibOffsetCurveType; }
    using HwNlibCurve::MakeCopy;
    long MakeCopy(HwNlibCurve*& copy) const override;
    long MakeReversedCopy(HwNlibCurve*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& start, double& end) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    // Whole curve in modes 0 and 1 only.
    long MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const override;
    using HwNlibCurve::MakeSingleNurbs;
    void ToggleReverseFlag() { m_reversed = !m_reversed; }
    bool IsReversed() const { return m_reversed; }
    const HwNlibCurve* GetBaseCurve() const { return m_base; }
    const HwNlibCurve* GetFunctionCurve() const { return m_function; }
    HwNlibOffsetCurveDistanceType GetDistanceType() const { return m_type; }
    bool HasPendingTransform() const { return m_hasPending; }
    const Nu::rmatrix& GetPendingTransform() const { return m_pending; }

private:
    HwNlibCurve* m_base = nullptr;
    HwNlibOffsetCurveDistanceType m_type = HwNlibOffsetUniform;
    HwNlibCurve* m_function = nullptr;
    unsigned m_coordinate = 0;
    bool m_arcLength = false;
    double m_D1 = 0, m_TD1 = 0, m_D2 = 0, m_TD2 = 0;
    double m_normal[3] = {0, 0, 0};
    double m_TT1 = 0, m_TT2 = 0;
    bool m_reversed = false;
    HwNlibStack m_stack;
    bool m_hasPending = false;
    Nu::rmatrix m_pending;
};

class HwNlibSurface : public HwNlibObject
{
public:
    HwNlibObjectMajorType GetMajorType() const override { return HwNlibSurfaceType; }
    long MakeCopy(HwNlibObject*& copy) const override;

    virtual long MakeCopy(HwNlibSurface*& copy) const = 0;
    virtual long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const = 0;
    virtual bool CanEvaluate() const { return false; }
    virtual long Evaluate(double u, double v, Nu::point& point) const;
    virtual bool NurbsParameterizationCorrect() const = 0;
    virtual bool CanCorrectForNurbsParameterization() const { return false; }
    virtual long CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs);
    virtual bool IsInfinite() const { return false; }
    virtual long BoundInfinite(const Nu::minmaxbox* box);
    virtual long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const;
};

class HwNlibSURFACE : public HwNlibSurface
{
public:
    HwNlibSURFACE(Nu::surface* nurbs, Nu::stacks* stack) : m_nurbs(nurbs), m_stack(stack) {}
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    long Evaluate(double u, double v, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override { return true; }
    Nu::surface* GetNurbs() const { return m_nurbs; }
    Nu::stacks* GetStack() const { return m_stack; }

private:
    Nu::surface* m_nurbs;
    Nu::stacks* m_stack;
};

class HwNlibPlane : public HwNlibSurface
{
public:
    HwNlibPlane() = default;
    // IGES 108: A x + B y + C z = D.
    long SetPlane(double A, double B, double C, double D);
    long SetPlane(const Nu::point& origin, const Nu::point& u, const Nu::point& v, double uExtent, double vExtent);
    long SetPlane(const Nu::point& origin, const Nu::point& u, const Nu::point& v)
    {
        return SetPlane(origin, u, v, 0, 0);
    }
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    bool CanEvaluate() const override { return true; }
    long Evaluate(double u, double v, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    bool IsInfinite() const override { return m_uExtent == 0; }
    const Nu::point& GetOrigin() const { return m_origin; }
    const Nu::point& GetU() const { return m_u; }
    const Nu::point& GetV() const { return m_v; }
    double GetUExtent() const { return m_uExtent; }
    double GetVExtent() const { return m_vExtent; }

private:
    Nu::point m_origin{0, 0, 0}, m_u{0, 0, 0}, m_v{0, 0, 0};
    double m_uExtent = 0, m_vExtent = 0;
};

class HwNlibCylinder : public HwNlibSurface
{
public:
    HwNlibCylinder() = default;
    long SetCylinder(const Nu::point& origin, const Nu::point& xAxis, const Nu::point& yAxis, const Nu::point& axis,
                     double radius, double height);
    long SetCylinder(const Nu::point& origin, const Nu::point& xAxis, const Nu::point& yAxis, const Nu::point& axis,
                     double radius)
    {
        return SetCylinder(origin, xAxis, yAxis, axis, radius, 0);
    }
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    bool CanEvaluate() const override { return true; }
    long Evaluate(double u, double v, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    bool IsInfinite() const override { return m_height == 0; }
    double GetRadius() const { return m_radius; }
    double GetHeight() const { return m_height; }
    const Nu::point& GetAxis() const { return m_axis; }

private:
    Nu::point m_origin{0, 0, 0}, m_xAxis{0, 0, 0}, m_yAxis{0, 0, 0}, m_axis{0, 0, 0};
    double m_radius = 0, m_height = 0;
};

class HwNlibRuledSurface : public HwNlibSurface
{
public:
    HwNlibRuledSurface() = default;
    ~HwNlibRuledSurface() override;
    // form 0: ruled by equal relative arc length, 1: by equal relative parameter; direction 1
    // stores the second curve reversed.
    long Create(const HwNlibCurve* first, const HwNlibCurve* second, unsigned form, unsigned direction);
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    bool CanEvaluate() const override;
    long Evaluate(double u, double v, Nu::point& point) const override;
    bool NurbsParameterizationCorrect() const override;
    const HwNlibCurve* GetFirst() const { return m_first; }
    const HwNlibCurve* GetSecond() const { return m_second; }
    unsigned GetForm() const { return m_form; }

private:
    HwNlibCurve* m_first = nullptr;
    HwNlibCurve* m_second = nullptr;
    unsigned m_form = 0;
};

class HwNlibSurfaceOfRevolution : public HwNlibSurface
{
public:
    HwNlibSurfaceOfRevolution() = default;
    ~HwNlibSurfaceOfRevolution() override;
    long Create(const HwNlibCurve* axis, const HwNlibCurve* generatrix, double startAngle, double endAngle);
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    bool CanCorrectForNurbsParameterization() const override;
    const HwNlibCurve* GetAxis() const { return m_axis; }
    const HwNlibCurve* GetGeneratrix() const { return m_generatrix; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }

private:
    HwNlibCurve* m_axis = nullptr;
    HwNlibCurve* m_generatrix = nullptr;
    double m_startAngle = 0, m_endAngle = 0;
    HwNurbsCircleParameterizationCorrector* m_corrector = nullptr;
};

class HwNlibTabulatedCylinder : public HwNlibSurface
{
public:
    HwNlibTabulatedCylinder() = default;
    ~HwNlibTabulatedCylinder() override;
    long Create(const HwNlibCurve* directrix, const Nu::point& terminate);
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    bool NurbsParameterizationCorrect() const override;
    bool CanCorrectForNurbsParameterization() const override;
    const HwNlibCurve* GetDirectrix() const { return m_directrix; }
    const Nu::point& GetTerminate() const { return m_terminate; }

private:
    HwNlibCurve* m_directrix = nullptr;
    Nu::point m_terminate{0, 0, 0};
};

class HwNlibOffsetSurface : public HwNlibSurface
{
public:
    HwNlibOffsetSurface() = default;
    ~HwNlibOffsetSurface() override;
    long Create(const HwNlibSurface* base, double nx, double ny, double nz, double distance);
    using HwNlibSurface::MakeCopy;
    long MakeCopy(HwNlibSurface*& copy) const override;
    long Transform(const Nu::rmatrix* matrix) override;
    long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
    bool NurbsParameterizationCorrect() const override { return false; }
    const HwNlibSurface* GetBaseSurface() const { return m_base; }
    double GetDistance() const { return m_distance; }
    bool HasPendingTransform() const { return m_hasPending; }
    const Nu::rmatrix& GetPendingTransform() const { return m_pending; }

private:
    HwNlibSurface* m_base = nullptr;
    double m_indicator[3] = {0, 0, 0};
    double m_distance = 0;
    HwNlibStack m_stack;
    bool m_hasPending = false;
    Nu::rmatrix m_pending;
};

// Objects under keys: IGES directory-entry numbers or names. Typed getters hand out an object
// only when it has the expected major type.
template <class K>
class HwNlibCollection : public HwNlibObject
{
public:
    using Map = HwStdMap<K, HwNlibObject*>;
    using Pair = typename Map::Pair;

    explicit HwNlibCollection(bool ownsObjects = false) : m_ownsObjects(ownsObjects) {}
    ~HwNlibCollection() override;
    HwNlibObjectMajorType GetMajorType() const override { return HwNlibCollectionType; }
    long IsOkay() const override { return m_objects.IsOkay(); }
    long Transform(const Nu::rmatrix* matrix) override;

    // Replaces, without deleting, an object stored under the key before.
    long AddObject(const K& key, HwNlibObject* object);
    long GetObject(const K& key, HwNlibObject*& object) const;
    // A point gives isPoint true, a null curve and success.
    long GetCurve(const K& key, HwNlibCurve*& curve, bool& isPoint) const;
    long GetSurface(const K& key, HwNlibSurface*& surface) const;
    const Pair* Begin() const { return m_objects.begin(); }
    const Pair* End() const { return m_objects.end(); }
    bool OwnsObjects() const { return m_ownsObjects; }
    // Puts a copy of every object into copy under the same key, in key order.
    long CopyInto(HwNlibCollection& copy) const;

protected:
    HwNlibObject* Find(const K& key, int majorType) const;

    bool m_ownsObjects;
    Map m_objects;
};

extern template class HwNlibCollection<unsigned>;
extern template class HwNlibCollection<HwStdString>;

class HwNlibIgesCollection : public HwNlibCollection<unsigned>
{
public:
    explicit HwNlibIgesCollection(bool ownsObjects = false) : HwNlibCollection(ownsObjects) {}
    using HwNlibCollection::MakeCopy;
    long MakeCopy(HwNlibIgesCollection*& copy) const;
    long MakeCopy(HwNlibObject*& copy) const override;
    long GetCollection(unsigned de, HwNlibIgesCollection*& collection) const;
    bool IsObjectPresent(unsigned de) const { return m_objects.find(de) != m_objects.end(); }
    // The key must be present.
    HwNlibObjectMajorType GetObjectMajorType(unsigned de) const;
};

class HwNlibVdafsCollection : public HwNlibCollection<HwStdString>
{
public:
    explicit HwNlibVdafsCollection(bool ownsObjects = false) : HwNlibCollection(ownsObjects) {}
    using HwNlibCollection::MakeCopy;
    long MakeCopy(HwNlibVdafsCollection*& copy) const;
    long MakeCopy(HwNlibObject*& copy) const override;
    long GetCollection(const HwStdString& name, HwNlibVdafsCollection*& collection) const;
};
