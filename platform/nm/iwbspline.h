// B-spline curves and surfaces of the B-rep kernel, their solutions and classifications.
// Every call returns IW_SUCCESS (1000) or another status; no exception leaves the kernel.
#pragma once

#include <memory>

#include "nm/iwta.h"
#include "nm/iwtypes.h"

struct curve;
struct surface;
class IwFace;
class IwAxis2Placement;

// Solution kinds of the solvers.
enum : int { IW_ST_SINGLE_VALUE = 1, IW_ST_RANGE_VALUE = 2 };
// Operation kind of GlobalPointSolve: 0 = nearest point.
enum : int { IW_SO_MINIMIZE = 0 };
// Request kind of GlobalPointSolve: 0 = the nearest solution only, 1 = all local solutions.
enum : int { IW_SR_SINGLE = 0, IW_SR_ALL = 1 };

// One solution: its kind and its parameter values; for a point solution on a curve
// m_vStart[0] is the parameter on the (first) curve and, for an intersection, m_vStart[1] the
// parameter on the second. For a range, m_vEnd holds the other end.
struct IwSolution {
  int m_eSolType = IW_ST_SINGLE_VALUE;
  double m_vStart[2] = {0, 0};
  double m_vEnd[2] = {0, 0};
  double m_dDistance = 0;
};
using IwSolutionArray = IwTA<IwSolution>;

// Ends of a curve for EditEndPoint.
enum : int { IW_CE_START = 0, IW_CE_END = 1 };

// Curve forms and knot types of the canonical description.
enum : int { IW_CF_UNKNOWN = 5 };
enum : int { IW_KT_UNIFORM = 0, IW_KT_NONUNIFORM = 1 };

class IwCurve : public IwAObject {
 public:
  virtual IwStatus EvaluatePoint(double t, IwPoint3d& point) const = 0;
  virtual IwExtent1d GetNaturalInterval() const = 0;
  virtual IwStatus GlobalPointSolve(const IwExtent1d& interval, int operation, const IwPoint3d& point,
                                    double tolerance, const IwCurve* reserved1, const void* reserved2,
                                    int request, IwSolutionArray& solutions) const = 0;
  // Intersections with another curve within tolerance: point solutions with the parameters on
  // both curves.
  virtual IwStatus GlobalCurveIntersect(const IwExtent1d& interval, const IwCurve& other,
                                        const IwExtent1d& otherInterval, double tolerance,
                                        IwSolutionArray& solutions) const = 0;
  // True when the curve's ends over the interval meet within tolerance (0: the kernel's own).
  virtual bool IsClosed(const IwExtent1d& interval, double tolerance) const = 0;
  // True when the curve has no length.
  virtual bool IsDegenerate() const = 0;
  // The length of the polyline through `samples` points (at least 2) evenly spaced in the
  // interval.
  IwStatus ApproximateLength(const IwExtent1d& interval, long samples, double& length) const;
};

class IwBSplineCurve : public IwCurve {
 public:
  // A curve from its canonical description: dimension 2 or 3, degree, control points, form,
  // distinct knot values with their multiplicities, knot type, weights (null: not rational) and
  // an optional interval the curve is restricted to.
  static IwStatus CreateCanonical(IwContext& context, long dimension, long degree,
                                  const IwTA<IwPoint3d>& points, int form,
                                  const IwTA<unsigned long>& multiplicities,
                                  const IwTA<double>& knots, int knotType,
                                  const IwTA<double>* weights, const IwExtent1d* interval,
                                  IwBSplineCurve*& result);
  // The straight segment from `from` to `to` over [0, 1].
  static IwStatus CreateLineSegment(IwContext& context, long dimension, const IwPoint3d& from,
                                    const IwPoint3d& to, IwBSplineCurve*& result);
  // A curve on a record of the NURBS library (copied; nothing of the record is kept). A record
  // that does not describe a curve gives an empty curve (IsValid false).
  IwBSplineCurve(IwContext& context, long dimension, const curve& record);
  IwBSplineCurve(const IwBSplineCurve& other);
  IwBSplineCurve& operator=(const IwBSplineCurve&) = delete;
  ~IwBSplineCurve() override;

  bool IsValid() const;
  long GetDimension() const;
  IwStatus GetCanonical(long& dimension, long& degree, IwTA<IwPoint3d>& points, int& form,
                        IwTA<unsigned long>& multiplicities, IwTA<double>& knots, int& knotType,
                        IwTA<double>& weights) const;
  // Removes the knots that can go without moving the curve by more than tolerance.
  IwStatus RemoveExtraKnots(double tolerance);
  // Restricts the curve to the interval.
  IwStatus Trim(const IwExtent1d& interval);
  long GetNumberControlPoints() const;
  long GetDegree() const;
  // The number of knots of the full knot vector (control points + degree + 1).
  long GetNumberNaturalKnots() const;
  // The curve as a record of the NURBS library, owned by the curve and valid until it changes.
  curve* GetGwNurbPointer();
  // Moves the curve (scale first, then the placement).
  IwStatus Transform(const IwAxis2Placement& placement, const IwVector3d* scale);

  // The parameters in the interval at which the curve is not smooth (continuity below the
  // setting: 1 = tangent), found within tolerance; point solutions.
  IwStatus FindBreaks(const IwExtent1d& interval, int setting, double value, double tolerance,
                      IwSolutionArray& solutions) const;
  // A new curve approximating this one within tolerance, passing through the points at the
  // given parameters.
  IwStatus ApproximateCurve(IwContext& context, const IwTA<double>& parameters, double tolerance,
                            IwBSplineCurve*& result) const;

  IwStatus EvaluatePoint(double t, IwPoint3d& point) const override;
  IwExtent1d GetNaturalInterval() const override;
  IwStatus GlobalPointSolve(const IwExtent1d& interval, int operation, const IwPoint3d& point,
                            double tolerance, const IwCurve* reserved1, const void* reserved2,
                            int request, IwSolutionArray& solutions) const override;
  IwStatus GlobalCurveIntersect(const IwExtent1d& interval, const IwCurve& other,
                                const IwExtent1d& otherInterval, double tolerance,
                                IwSolutionArray& solutions) const override;
  bool IsClosed(const IwExtent1d& interval, double tolerance) const override;
  bool IsDegenerate() const override;

  // ---- Editing and measuring for the repair of trim loops ----
  // The control points (cartesian, divided by their weights).
  IwStatus GetPolygon(IwTA<IwPoint3d>& points) const;
  // The end points and, when asked, the weights of the end control points.
  IwStatus GetEnds(IwPoint3d& start, IwPoint3d& end, double* startWeight = nullptr,
                   double* endWeight = nullptr) const;
  // Moves an end (IW_CE_START or IW_CE_END) of the clamped curve; the point comes multiplied
  // by the end's weight, as the weighted control point is.
  IwStatus EditEndPoint(const IwPoint3d& weightedPoint, int end);
  // Raises the degree to `degree` (no change when it is not higher); the shape stays.
  IwStatus RaiseDegree(long degree);
  // Runs the curve the other way over the same interval: the point at t moves to a + b - t.
  IwStatus ReverseParameterization();
  // Replaces the curve by the canonical description (as CreateCanonical takes it).
  IwStatus SetCanonical(long degree, const IwTA<IwPoint3d>& points, int form,
                        const IwTA<unsigned long>& multiplicities, const IwTA<double>& knots,
                        int knotType, const IwTA<double>* weights);
  // Points along the curve over the interval, the first and the last at its ends, so that the
  // tangent turns by at most angleTolerance (radians) between neighbours and, when
  // chordTolerance is above 0, no chord lies farther from the curve than it. Parameters when
  // asked.
  IwStatus Tessellate(const IwExtent1d& interval, double chordTolerance, double angleTolerance,
                      IwTA<IwPoint3d>& points, IwTA<double>* parameters = nullptr) const;
  // The places where the curve meets itself within tolerance: point solutions with the smaller
  // parameter in m_vStart[0], the larger in m_vStart[1]. The meeting of the two ends of a
  // closed curve is not one. The work is bounded: a curve that comes near itself at more than
  // kSelfIntersectCandidates places gives IW_ERR_TOO_COMPLEX; the interrupt, when given, is
  // asked every kSelfIntersectPoll pairs of pieces looked at.
  static constexpr unsigned kSelfIntersectCandidates = 2000;
  static constexpr unsigned kSelfIntersectPoll = 4096;
  IwStatus GlobalCurveSelfIntersect(const IwExtent1d& interval, double tolerance, IwSolutionArray& solutions,
                                    IwInterrupt* interrupt = nullptr) const;
  // A box around the curve over the interval (that of the control points of that piece).
  IwStatus CalculateBoundingBox(const IwExtent1d& interval, IwExtent3d& box) const;
  // The curve projected along the direction onto the plane through the origin with the
  // normal (kind 0: parallel projection), as a new curve.
  IwStatus CreatePlaneProjection(IwContext& context, int kind, const IwPoint3d& origin, const IwVector3d& normal,
                                 const IwVector3d& direction, IwBSplineCurve*& result) const;

  struct Impl;
  Impl* GetImpl() const { return m_impl.get(); }
  explicit IwBSplineCurve(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> m_impl;
};

// Parameter directions of a surface.
enum IwSurfParamType : int { IW_SP_U = 0, IW_SP_V = 1 };
// Continuity of a surface in one direction, as CalculateContinuities reports it.
enum : long { IW_CONT_NONE = 1, IW_CONT_G0 = 2, IW_CONT_G1 = 3 };

// Type tags for IsKindOf.
enum IwTypeId : int { IwSurface_TYPE = 1, IwBSplineSurface_TYPE = 2 };

class IwSurface : public IwAObject {
 public:
  virtual bool IsKindOf(IwTypeId type) const { return type == IwSurface_TYPE; }
  virtual IwStatus EvaluatePoint(const IwPoint2d& uv, IwPoint3d& point) const = 0;
  // The iso-parametric curve: direction 0 gives the curve at constant u = parameter (running
  // along v), direction 1 the curve at constant v.
  virtual IwStatus CreateIsoParametricCurve(IwContext& context, int direction, double parameter,
                                            IwBSplineCurve*& result) const = 0;
  virtual IwExtent2d GetNaturalUVDomain() const = 0;
  // True when the surface closes on itself in the direction (0: u, 1: v) over the domain.
  virtual bool IsClosed(const IwExtent2d& domain, int direction) const = 0;
  // The face that uses the surface, null when none.
  IwFace* GetOwner() const { return m_owner; }
  void SetOwner(IwFace* face) { m_owner = face; }

 private:
  IwFace* m_owner = nullptr;
};

class IwBSplineSurface : public IwSurface {
 public:
  // The bilinear patch P(u, v), u, v in [0, 1], with P(0,0) = p00, P(1,0) = p10, P(0,1) = p01,
  // P(1,1) = p11.
  static IwStatus CreateBilinearSurface(IwContext& context, const IwPoint3d& p00, const IwPoint3d& p10,
                                        const IwPoint3d& p01, const IwPoint3d& p11,
                                        IwBSplineSurface*& result);
  // A surface on a record of the NURBS library (copied; nothing of the record is kept). A
  // record that does not describe a surface gives an empty surface (IsValid false).
  IwBSplineSurface(IwContext& context, const surface& record);
  IwBSplineSurface(IwContext& context, const IwBSplineSurface& other);
  IwBSplineSurface(const IwBSplineSurface& other);
  IwBSplineSurface& operator=(const IwBSplineSurface&) = delete;
  ~IwBSplineSurface() override;

  bool IsValid() const;
  // Counts per direction (0: u, 1: v).
  long GetNumberControlPoints(int direction) const;
  long GetDegree(int direction) const;
  long GetNumberNaturalKnots(int direction) const;
  // The surface as a record of the NURBS library, owned by the surface and valid until it
  // changes.
  surface* GetGwNurbPointer();
  // Exchanges the u and v directions.
  IwStatus SwapUV();
  // The canonical description: degrees, control points (u running fastest: point (i, j) at
  // i + j * number in u), distinct knot values with their multiplicities per direction, and the
  // weights in the order of the points (empty when not rational).
  IwStatus GetCanonical(long& uDegree, long& vDegree, IwTA<IwPoint3d>& points,
                        IwTA<unsigned long>& uMultiplicities, IwTA<double>& uKnots,
                        IwTA<unsigned long>& vMultiplicities, IwTA<double>& vKnots,
                        IwTA<double>& weights) const;
  // The lowest continuity across the interior knots of the direction (0: u, 1: v):
  // IW_CONT_NONE when the surface comes apart there, IW_CONT_G0 when it only meets (a kink),
  // IW_CONT_G1 when it is tangent continuous; `breaks` gets the knots below IW_CONT_G1.
  IwStatus CalculateContinuities(int direction, long& continuity, IwTA<double>& breaks) const;
  // Restricts the surface to the parameter box, which must lie in the natural domain.
  IwStatus TrimWithDomain(const IwExtent2d& domain);
  // On a surface closed in the direction (0: u, 1: v), moves the seam: the same surface, its
  // natural interval in that direction becomes [start, start + period], the point at u (or v)
  // the one the surface had at u less whole periods. IW_ERR_INVALID_ARGUMENT when the surface
  // is not closed in the direction.
  IwStatus MoveSeam(int direction, double start);

  // ---- Closest points, dropping and lifting curves for the repair of trim loops ----
  // The points of the surface over the domain nearest to the point: the single nearest
  // (request IW_SR_SINGLE) or every local one (IW_SR_ALL), (u, v) in m_vStart[0] and [1],
  // the distance in m_dDistance, nearest first.
  IwStatus GlobalPointSolve(const IwExtent2d& domain, int operation, const IwPoint3d& point, double tolerance,
                            const void* reserved, int request, IwSolutionArray& solutions) const;
  // The curve's points over the interval dropped onto the surface: a parameter-space polyline
  // (dimension 2) through their closest points, and the largest distance of a point from the
  // surface.
  IwStatus DropCurve(IwContext& context, const IwExtent2d& domain, const IwCurve& curve,
                     const IwExtent1d& interval, double tolerance, IwTA<IwBSplineCurve*>& dropped,
                     IwTA<double>& distances) const;
  // The model-space curve that the parameter-space curve traces on the surface, within the
  // tolerance; null when it cannot be had.
  IwStatus LiftCurve(IwContext& context, const IwExtent2d& domain, const IwCurve& uvCurve,
                     const IwExtent1d& interval, double tolerance, IwBSplineCurve*& lifted) const;

  bool IsKindOf(IwTypeId type) const override { return type == IwBSplineSurface_TYPE || type == IwSurface_TYPE; }
  IwStatus EvaluatePoint(const IwPoint2d& uv, IwPoint3d& point) const override;
  IwStatus CreateIsoParametricCurve(IwContext& context, int direction, double parameter,
                                    IwBSplineCurve*& result) const override;
  IwExtent2d GetNaturalUVDomain() const override;
  bool IsClosed(const IwExtent2d& domain, int direction) const override;

  struct Impl;
  Impl* GetImpl() const { return m_impl.get(); }
  explicit IwBSplineSurface(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> m_impl;
};

// Class codes of a classified curve interval.
enum : long { IW_CC_OUTSIDE = 101, IW_CC_INSIDE = 102, IW_CC_ON = 103 };

// The intervals of a curve (over range) with their classes against a face, filled by
// IwFace::CurveOnClassify. The curve is a parameter-plane curve of the face.
class IwCurveClass {
 public:
  IwCurveClass(const IwCurve* curve, const IwExtent1d& range, const IwCurve* reference,
               double tolerance, long intervals);
  const IwCurve* GetCurve() const { return m_curve; }
  const IwExtent1d& GetRange() const { return m_range; }
  double GetTolerance() const { return m_tolerance; }
  unsigned GetSize() const { return m_intervals.GetSize(); }
  // Interval i as fractions of the range (0..1) and its class.
  const IwExtent1d& GetInterval(unsigned i) const { return m_intervals[i]; }
  long GetClass(unsigned i) const { return m_classes[i]; }
  void RemoveAll() { m_intervals.RemoveAll(); m_classes.RemoveAll(); }
  void Add(const IwExtent1d& interval, long cls) { m_intervals.Add(interval); m_classes.Add(cls); }

 private:
  const IwCurve* m_curve;
  IwExtent1d m_range;
  double m_tolerance;
  IwTA<IwExtent1d> m_intervals;
  IwTA<long> m_classes;
};

// Evaluation caches of trimmed and plain surfaces, active while the object lives. The kernel
// keeps its own evaluation caches; these scopes only mark the place.
class IwCacheMgrTSrf {
 public:
  IwCacheMgrTSrf(long, long, long, long) {}
};
class IwCacheMgrSrf {
 public:
  IwCacheMgrSrf(long, long, long, long) {}
};
