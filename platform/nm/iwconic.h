// Straight lines and ellipses of the kernel in their own parameters: a line is origin + t·direction,
// an ellipse centre + a·cos t·X + b·sin t·Y with t an angle in radians (X and Y as given: unit
// and perpendicular for a true ellipse). Both are curves of dimension 2 (parameter plane, z
// ignored) or 3.
#pragma once

#include <memory>

#include "nm/iwbspline.h"

class IwLine : public IwCurve {
 public:
  IwLine(IwContext& context, const IwPoint3d& origin, const IwVector3d& direction, const IwExtent1d& interval,
         long dimension);
  ~IwLine() override;
  const IwPoint3d& GetOrigin() const { return m_origin; }
  const IwVector3d& GetDirection() const { return m_direction; }
  long GetDimension() const { return m_dimension; }

  IwStatus EvaluatePoint(double t, IwPoint3d& point) const override;
  IwExtent1d GetNaturalInterval() const override { return m_interval; }
  IwStatus GlobalPointSolve(const IwExtent1d& interval, int operation, const IwPoint3d& point, double tolerance,
                            const IwCurve* reserved1, const void* reserved2, int request,
                            IwSolutionArray& solutions) const override;
  IwStatus GlobalCurveIntersect(const IwExtent1d& interval, const IwCurve& other, const IwExtent1d& otherInterval,
                                double tolerance, IwSolutionArray& solutions) const override;
  bool IsClosed(const IwExtent1d& interval, double tolerance) const override;
  bool IsDegenerate() const override;

 private:
  IwPoint3d m_origin;
  IwVector3d m_direction;
  IwExtent1d m_interval;
  long m_dimension;
  // The same line as a degree-1 B-spline in the same parameter, for the solvers.
  std::unique_ptr<IwBSplineCurve> m_path;
};

class IwEllipse : public IwCurve {
 public:
  IwEllipse(IwContext& context, const IwPoint3d& centre, const IwVector3d& xAxis, const IwVector3d& yAxis,
            const IwExtent1d& interval, double xRadius, double yRadius, long dimension);
  const IwPoint3d& GetCentre() const { return m_centre; }
  const IwVector3d& GetXAxis() const { return m_xAxis; }
  const IwVector3d& GetYAxis() const { return m_yAxis; }
  double GetXRadius() const { return m_xRadius; }
  double GetYRadius() const { return m_yRadius; }
  long GetDimension() const { return m_dimension; }

  IwStatus EvaluatePoint(double t, IwPoint3d& point) const override;
  IwExtent1d GetNaturalInterval() const override { return m_interval; }
  IwStatus GlobalPointSolve(const IwExtent1d& interval, int operation, const IwPoint3d& point, double tolerance,
                            const IwCurve* reserved1, const void* reserved2, int request,
                            IwSolutionArray& solutions) const override;
  // Not offered for ellipses (IW_ERR_NOT_AVAILABLE).
  IwStatus GlobalCurveIntersect(const IwExtent1d& interval, const IwCurve& other, const IwExtent1d& otherInterval,
                                double tolerance, IwSolutionArray& solutions) const override;
  bool IsClosed(const IwExtent1d& interval, double tolerance) const override;
  bool IsDegenerate() const override;

 private:
  IwPoint3d Point(double t) const;
  IwVector3d Tangent(double t) const;
  IwPoint3d m_centre;
  IwVector3d m_xAxis, m_yAxis;
  IwExtent1d m_interval;
  double m_xRadius, m_yRadius;
  long m_dimension;
};
