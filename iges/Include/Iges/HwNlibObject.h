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
}  // namespace Nu

class HwNlibTrimLoop;
class HwNlibTrimmedSurface;
class HwNlibShell;
class HwNlibBrep;

// One arena of the NURBS library: started on construction, ended (with all it holds) on
// destruction. Assignment copies the record bitwise, so only one of the two may end it.
class HwNlibStack {
 public:
  HwNlibStack() { N_inurbs(&m_stack); }
  ~HwNlibStack() { N_enurbs(&m_stack); }
  HwNlibStack(const HwNlibStack&) = delete;
  HwNlibStack& operator=(const HwNlibStack& other) {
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
class HwNurbsCircleParameterizationCorrector {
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

class HwNlibObject {
 public:
  HwNlibObject() = default;
  HwNlibObject(const HwNlibObject&) = delete;
  HwNlibObject& operator=(const HwNlibObject&) = delete;
  virtual ~HwNlibObject();
  virtual long IsOkay() const { return kHwOk; }
  virtual HwNlibObjectMajorType GetMajorType() const;
  virtual long MakeCopy(HwNlibObject*& copy) const;
  virtual long Transform(const Nu::rmatrix* matrix);
};

class HwNlibPoint : public HwNlibObject {
 public:
  explicit HwNlibPoint(const Nu::point& point) : m_point(point) {}
  HwNlibObjectMajorType GetMajorType() const override { return HwNlibPointType; }
  long MakeCopy(HwNlibObject*& copy) const override;
  long Transform(const Nu::rmatrix* matrix) override;
  const Nu::point& GetPoint() const { return m_point; }

 private:
  Nu::point m_point;
};

class HwNlibCurve : public HwNlibObject {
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
  virtual long MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance, Nu::curve*& nurbs) const;
  virtual long MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                         HwStdVector<Nu::curve*>& pieces) const;
  virtual long GetEndPoints(Nu::point& start, Nu::point& end) const;
};

// A NURBS made elsewhere; neither it nor its arena is owned, so the arena must outlive the object.
class HwNlibCURVE : public HwNlibCurve {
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

class HwNlibStraight : public HwNlibCurve {
 public:
  HwNlibStraight(const Nu::point& start, const Nu::point& end) : m_start(start), m_end(end) {}
  HwNlibStraight(double x1, double y1, double z1, double x2, double y2, double z2)
      : m_start{x1, y1, z1}, m_end{x2, y2, z2} {}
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

class HwNlibCircle : public HwNlibCurve {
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
class HwNlibConic : public HwNlibCurve {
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
  double GetValue(unsigned i) const { return m_data[i]; }  // A, B, C, D, E, F, ZT, X1, Y1, X2, Y2

 private:
  double m_data[11];
  HwNlibStack m_stack;
  bool m_reversed = false;
  bool m_hasPending = false;
  Nu::rmatrix m_pending;
  Kind m_kind;
};

// Owns its members and deletes them with itself.
class HwNlibCompositeCurve : public HwNlibCurve {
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

class HwNlibOffsetCurve : public HwNlibCurve {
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

class HwNlibSurface : public HwNlibObject {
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

class HwNlibSURFACE : public HwNlibSurface {
 public:
  HwNlibSURFACE(Nu::surface* nurbs, Nu::stacks* stack) : m_nurbs(nurbs), m_stack(stack) {}
  using HwNlibSurface::MakeCopy;
  long MakeCopy(HwNlibSurface*& copy) const override;
  long Transform(const Nu::rmatrix* matrix) override;
  long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
  long Evaluate(double u, double v, Nu::point& point) const override;
  bool NurbsParameterizationCorrect() const override { return true; }
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
  Nu::surface* GetNurbs() const { return m_nurbs; }
  Nu::stacks* GetStack() const { return m_stack; }

 private:
  Nu::surface* m_nurbs;
  Nu::stacks* m_stack;
};

class HwNlibPlane : public HwNlibSurface {
 public:
  HwNlibPlane() = default;
  // IGES 108: A x + B y + C z = D.
  long SetPlane(double A, double B, double C, double D);
  long SetPlane(const Nu::point& origin, const Nu::point& u, const Nu::point& v, double uExtent, double vExtent);
  long SetPlane(const Nu::point& origin, const Nu::point& u, const Nu::point& v) {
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
  // Moves the origin and sets the extents so that the plane covers the box's projection.
  long BoundInfinite(const Nu::minmaxbox* box) override;
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
  // The plane's parameters of the foot of p; 1001 when the directions give no solution.
  long ProjectToPlane(const Nu::point& p, double& u, double& v) const;
  const Nu::point& GetOrigin() const { return m_origin; }
  const Nu::point& GetU() const { return m_u; }
  const Nu::point& GetV() const { return m_v; }
  double GetUExtent() const { return m_uExtent; }
  double GetVExtent() const { return m_vExtent; }

 private:
  Nu::point m_origin{0, 0, 0}, m_u{0, 0, 0}, m_v{0, 0, 0};
  double m_uExtent = 0, m_vExtent = 0;
};

class HwNlibCylinder : public HwNlibSurface {
 public:
  HwNlibCylinder() = default;
  long SetCylinder(const Nu::point& origin, const Nu::point& xAxis, const Nu::point& yAxis, const Nu::point& axis,
                   double radius, double height);
  long SetCylinder(const Nu::point& origin, const Nu::point& xAxis, const Nu::point& yAxis, const Nu::point& axis,
                   double radius) {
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
  // The height becomes the largest axial distance of the box's corners from the origin.
  long BoundInfinite(const Nu::minmaxbox* box) override;
  // The NURBS runs from -height to +height along the axis, a full turn from the negative X side.
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
  long ProjectToCylinder(const Nu::point& p, double& angle, double& height) const;
  const Nu::point& GetOrigin() const { return m_origin; }
  const Nu::point& GetXAxis() const { return m_xAxis; }
  const Nu::point& GetYAxis() const { return m_yAxis; }
  double GetRadius() const { return m_radius; }
  double GetHeight() const { return m_height; }
  const Nu::point& GetAxis() const { return m_axis; }

 private:
  Nu::point m_origin{0, 0, 0}, m_xAxis{0, 0, 0}, m_yAxis{0, 0, 0}, m_axis{0, 0, 0};
  double m_radius = 0, m_height = 0;
};

class HwNlibRuledSurface : public HwNlibSurface {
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
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
  const HwNlibCurve* GetFirst() const { return m_first; }
  const HwNlibCurve* GetSecond() const { return m_second; }
  unsigned GetForm() const { return m_form; }

 private:
  HwNlibCurve* m_first = nullptr;
  HwNlibCurve* m_second = nullptr;
  unsigned m_form = 0;
};

class HwNlibSurfaceOfRevolution : public HwNlibSurface {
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
  // v of the NURBS is the angle in degrees through equal rational sectors.
  long CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs) override;
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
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

class HwNlibTabulatedCylinder : public HwNlibSurface {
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
  long CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs) override;
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
  const HwNlibCurve* GetDirectrix() const { return m_directrix; }
  const Nu::point& GetTerminate() const { return m_terminate; }

 private:
  HwNlibCurve* m_directrix = nullptr;
  Nu::point m_terminate{0, 0, 0};
};

class HwNlibOffsetSurface : public HwNlibSurface {
 public:
  HwNlibOffsetSurface() = default;
  ~HwNlibOffsetSurface() override;
  long Create(const HwNlibSurface* base, double nx, double ny, double nz, double distance);
  using HwNlibSurface::MakeCopy;
  long MakeCopy(HwNlibSurface*& copy) const override;
  long Transform(const Nu::rmatrix* matrix) override;
  long GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const override;
  bool NurbsParameterizationCorrect() const override { return false; }
  // 2324 when the approximation would need too much work.
  long MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const override;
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

// Trim curves in the parameters of a surface's NURBS, which differ from the surface's own for a
// surface of revolution or a tabulated cylinder: a curve that runs along one parameter becomes a
// straight line between the corrected ends, any other is approximated within the tolerance.
long CorrectForNurbsParameterization(const HwNlibSurface* surface, const Nu::curve* uvCurve, double tolerance,
                                     Nu::stacks* stack, Nu::curve*& result);
long CorrectForNurbsParameterization(const HwNlibSurface* surface, const HwNlibCurve* uvCurve, double tolerance,
                                     Nu::stacks* stack, HwNlibCurve*& result);
// Whether the curve's control polygon stays within the tolerance of the chord of its ends, those
// ends sharing u or v.
bool HwTestForIsoCurve(const Nu::curve* curve, double tolerance);
// t snaps to the first knot within 1e-12.
void HwAdjustIfNearKnot(unsigned count, double* knots, double& t);
long CalculateMinMaxBox(const HwNlibCurve* curve, Nu::minmaxbox& box);

// A boundary loop of a trimmed surface, in model space, in the surface's parameter space (x and y
// are u and v), or both. A loop that borrows its curves copies them before it changes them.
class HwNlibTrimLoop : public HwNlibObject {
 public:
  // preference as IGES 142: 0 unspecified, 1 parameter space, 2 model space, 3 both equal.
  HwNlibTrimLoop(HwNlibCurve* modelSpace, HwNlibCurve* parameterSpace, unsigned preference, bool ownsCurves)
      : m_ownsCurves(ownsCurves),
        m_modelSpace(modelSpace),
        m_parameterSpace(parameterSpace),
        m_preference(preference) {}
  ~HwNlibTrimLoop() override;
  HwNlibObjectMajorType GetMajorType() const override { return HwNlibTrimLoopType; }
  long IsOkay() const override;
  long MakeCopy(HwNlibTrimLoop*& copy) const;
  long MakeCopy(HwNlibObject*& copy) const override;
  // Only the model-space curve moves.
  long Transform(const Nu::rmatrix* matrix) override;
  HwNlibCurve* GetModelSpaceLoop() const { return m_modelSpace; }
  HwNlibCurve* GetParameterSpaceLoop() const { return m_parameterSpace; }
  unsigned GetPreference() const { return m_preference; }
  bool OwnsCurves() const { return m_ownsCurves; }

 private:
  long TakeCurveOwnership();

  bool m_ownsCurves;
  HwNlibCurve* m_modelSpace;
  HwNlibCurve* m_parameterSpace;
  unsigned m_preference;
};

// A surface with boundary loops. Made on borrowed components it copies them all before the first
// change (transform, adopting a loop) and owns them from then on.
class HwNlibTrimmedSurface : public HwNlibObject {
 public:
  HwNlibTrimmedSurface(HwNlibSurface* surface, bool ownsComponents)
      : m_ownsComponents(ownsComponents), m_surface(surface) {}
  ~HwNlibTrimmedSurface() override;
  static long MakeTrimmedSurface(HwNlibSurface* surface, bool ownsComponents, HwNlibTrimmedSurface*& result);
  HwNlibObjectMajorType GetMajorType() const override { return HwNlibTrimmedSurfaceType; }
  long IsOkay() const override;
  long MakeCopy(HwNlibTrimmedSurface*& copy) const;
  long MakeCopy(HwNlibObject*& copy) const override;
  long Transform(const Nu::rmatrix* matrix) override;

  HwNlibSurface* GetSurface() const { return m_surface; }
  bool IsSurfaceInfinite() const { return m_surface && m_surface->IsInfinite(); }
  bool IsParamaterSpaceCorrect() const { return m_surface && m_surface->NurbsParameterizationCorrect(); }
  // adopt: the trimmed surface keeps the loop itself; otherwise the loop stays the caller's.
  long AddOuterTrimLoop(HwNlibTrimLoop* loop, bool adopt);
  long AddTrimLoop(HwNlibTrimLoop* loop, bool adopt);
  long NaturalOuterTrimLoop();
  void MarkTrimLoopsCorrectlyOrdered() { m_ordered = true; }
  void MarkTrimLoopsCorrectlyOriented() { m_oriented = true; }
  bool AreTrimLoopsCorrectlyOrdered() const { return m_ordered || m_loops.size() < 2; }
  bool AreTrimLoopsCorrectlyOriented() const { return m_oriented; }
  bool IsOuterTrimLoopNatural() const { return m_natural; }
  bool HasModelSpaceLoops() const;
  bool HasParameterSpaceLoops() const;
  bool OwnsComponents() const { return m_ownsComponents; }
  unsigned GetTrimLoopCount() const { return m_loops.size(); }
  HwNlibTrimLoop* GetTrimLoop(unsigned i) const { return m_loops[i]; }
  // Bounds an infinite plane or cylinder to the box of the loops' model-space curves.
  long BindInfiniteSurface();
  // The surface's own edge: four straights in parameter space, four iso curves in model space.
  long MakeNaturalOuterTrimLoop(HwNlibTrimLoop*& loop, double tolerance, Nu::stacks* stack) const;

 private:
  long AddLoop(HwNlibTrimLoop* loop, bool adopt, bool outer);
  long TakeComponentOwnership();

  bool m_ownsComponents;
  HwNlibSurface* m_surface;
  bool m_ordered = false;
  bool m_natural = false;
  bool m_oriented = false;
  HwStdVector<HwNlibTrimLoop*> m_loops;
};

// The shared pool of the B-rep entities of one file: vertices, edges, loops and faces numbered in
// the order of their addition. Curves and surfaces are borrowed from the reader's store.
struct HwNlibSolidEdge {
  unsigned startVertex = 0;
  HwNlibCurve* curve = nullptr;
  unsigned endVertex = 0;
};

struct HwNlibSolidEdgeUse {
  bool isEdge = true;
  unsigned edge = 0;
  bool orientation = true;
  HwStdVector<HwNlibCurve*> parameterSpaceCurves;
};

struct HwNlibSolidLoop {
  ~HwNlibSolidLoop();
  HwStdVector<HwNlibSolidEdgeUse*> uses;
};

struct HwNlibSolidFace {
  HwNlibSurface* surface = nullptr;
  bool outerLoop = false;
  HwStdVector<unsigned> loops;
};

class HwNlibSolidComponents {
 public:
  HwNlibSolidComponents() = default;
  HwNlibSolidComponents(const HwNlibSolidComponents&) = delete;
  HwNlibSolidComponents& operator=(const HwNlibSolidComponents&) = delete;
  ~HwNlibSolidComponents();
  long AddVertex(const Nu::point& point, unsigned& number);
  long AddEdge(unsigned startVertex, HwNlibCurve* curve, unsigned endVertex, unsigned& number);
  long AddLoop(unsigned& number);
  long AddLoopEdge(unsigned loop, bool isEdge, unsigned edge, bool orientation,
                   const HwStdVector<HwNlibCurve*>& parameterSpaceCurves);
  long AddFace(HwNlibSurface* surface, bool outerLoop, const HwStdVector<unsigned>& loops, unsigned& number);
  long MakeLoop(unsigned loop, HwNlibTrimLoop*& result) const;
  long MakeFace(unsigned face, HwNlibTrimmedSurface*& result) const;
  unsigned GetVertexCount() const { return m_vertices.size(); }
  unsigned GetEdgeCount() const { return m_edges.size(); }
  unsigned GetLoopCount() const { return m_loops.size(); }
  unsigned GetFaceCount() const { return m_faces.size(); }
  const Nu::point& GetVertex(unsigned i) const { return m_vertices[i]; }
  const HwNlibSolidEdge& GetEdge(unsigned i) const { return m_edges[i]; }
  const HwNlibSolidLoop& GetLoop(unsigned i) const { return *m_loops[i]; }
  const HwNlibSolidFace& GetFace(unsigned i) const { return *m_faces[i]; }

 private:
  HwStdVector<Nu::point> m_vertices;
  HwStdVector<HwNlibSolidEdge> m_edges;
  HwStdVector<HwNlibSolidLoop*> m_loops;
  HwStdVector<HwNlibSolidFace*> m_faces;
};

using HwNlibShellFace = HwStdPair<unsigned, bool>;

class HwNlibShell : public HwNlibObject {
 public:
  explicit HwNlibShell(const HwNlibSolidComponents& components);
  HwNlibObjectMajorType GetMajorType() const override { return HwNlibShellType; }
  long SetFaces(const HwStdVector<HwNlibShellFace>& faces);
  long MakeCopy(HwNlibShell*& copy) const;
  long MakeCopy(HwNlibObject*& copy) const override;
  long Transform(const Nu::rmatrix* matrix) override;
  // One trimmed surface per face (a face listed twice gives one), appended to the list.
  long MakeTrimmedSurfaces(HwStdVector<HwNlibTrimmedSurface*>& list) const;
  const HwNlibSolidComponents* GetComponents() const { return m_components; }
  const HwStdVector<HwNlibShellFace>& GetFaces() const { return m_faces; }
  bool HasPendingTransform() const { return m_hasPending; }
  const Nu::rmatrix& GetPendingTransform() const { return m_pending; }

 private:
  const HwNlibSolidComponents* m_components;
  HwStdVector<HwNlibShellFace> m_faces;
  HwNlibStack m_stack;
  bool m_hasPending = false;
  Nu::rmatrix m_pending;
};

using HwNlibVoidShell = HwStdPair<HwNlibShell*, bool>;

class HwNlibBrep : public HwNlibObject {
 public:
  explicit HwNlibBrep(const HwNlibSolidComponents& components);
  HwNlibObjectMajorType GetMajorType() const override { return HwNlibBrepType; }
  long Create(HwNlibShell* outer, bool orientation, HwStdVector<HwNlibVoidShell> voids);
  long CreateOpenShell(HwNlibShell* shell);
  long MakeCopy(HwNlibBrep*& copy) const;
  long MakeCopy(HwNlibObject*& copy) const override;
  long Transform(const Nu::rmatrix* matrix) override;
  long MakeTrimmedSurfaces(HwStdVector<HwNlibTrimmedSurface*>& list) const;
  const HwNlibSolidComponents* GetComponents() const { return m_components; }
  bool IsOpenShell() const { return m_openShell; }
  HwNlibShell* GetOuterShell() const { return m_outer; }
  bool GetOuterShellOrientation() const { return m_outerOrientation; }
  const HwStdVector<HwNlibVoidShell>& GetVoidShells() const { return m_voids; }
  bool HasPendingTransform() const { return m_hasPending; }
  const Nu::rmatrix& GetPendingTransform() const { return m_pending; }

 private:
  const HwNlibSolidComponents* m_components;
  bool m_openShell = false;
  HwNlibShell* m_outer = nullptr;
  bool m_outerOrientation = true;
  HwStdVector<HwNlibVoidShell> m_voids;
  HwNlibStack m_stack;
  bool m_hasPending = false;
  Nu::rmatrix m_pending;
};

// Objects under keys: IGES directory-entry numbers or names. Typed getters hand out an object
// only when it has the expected major type.
template <class K>
class HwNlibCollection : public HwNlibObject {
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
  long GetTrimLoop(const K& key, HwNlibTrimLoop*& loop) const;
  long GetTrimmedSurface(const K& key, HwNlibTrimmedSurface*& surface) const;
  long GetShell(const K& key, HwNlibShell*& shell) const;
  long GetBrep(const K& key, HwNlibBrep*& brep) const;
  const Pair* Begin() const { return m_objects.begin(); }
  const Pair* End() const { return m_objects.end(); }
  bool OwnsObjects() const { return m_ownsObjects; }
  // Puts a copy of every object into copy under the same key, in key order.
  long CopyInto(HwNlibCollection& copy) const;

 protected:
  HwNlibObject* Find(const K& key, int majorType) const;
  template <class T>
  long GetTyped(const K& key, int majorType, T*& object) const;

  bool m_ownsObjects;
  Map m_objects;
};

extern template class HwNlibCollection<unsigned>;
extern template class HwNlibCollection<HwStdString>;

class HwNlibIgesCollection : public HwNlibCollection<unsigned> {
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

class HwNlibVdafsCollection : public HwNlibCollection<HwStdString> {
 public:
  explicit HwNlibVdafsCollection(bool ownsObjects = false) : HwNlibCollection(ownsObjects) {}
  using HwNlibCollection::MakeCopy;
  long MakeCopy(HwNlibVdafsCollection*& copy) const;
  long MakeCopy(HwNlibObject*& copy) const override;
  long GetCollection(const HwStdString& name, HwNlibVdafsCollection*& collection) const;
};
