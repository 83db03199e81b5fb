// The trimming classes of the conversion to the B-rep kernel: the context they share and the
// surface a trimmed surface is built on, with its singular edges.
#pragma once

#include "Iges/HwIges.h"
#include "nm/iwbspline.h"

class IwBrep;
class IwFace;

// What every trimming class of one trimmed surface works against. Owns neither the kernel
// context nor the logger.
class HwTSLibContext {
 public:
  HwTSLibContext(IwContext& context, HwAbstractMessageLogger& logger, double tolerance3d, double toleranceUV)
      : m_context(context), m_logger(logger), m_tolerance3d(tolerance3d), m_toleranceUV(toleranceUV) {}

  IwContext& GetContext() const { return m_context; }
  HwAbstractMessageLogger& GetLogger() const { return m_logger; }
  double GetTolerance3d() const { return m_tolerance3d; }
  double GetTolerance2d() const { return m_toleranceUV; }
  // A trimming class that must widen (or narrow) the 3D tolerance does so for the rest of
  // this trimmed surface.
  void OverrideTolerance3d(double tolerance) { m_tolerance3d = tolerance; }
  long Send(HwMessageSeverityClass severity, const char* text) const;
  // What the long searches of the repair ask whether the read goes on; null: nobody asks.
  void SetInterrupt(IwInterrupt* interrupt) { m_interrupt = interrupt; }
  IwInterrupt* GetInterrupt() const { return m_interrupt; }

 private:
  IwContext& m_context;
  HwAbstractMessageLogger& m_logger;
  double m_tolerance3d;
  double m_toleranceUV;
  IwInterrupt* m_interrupt = nullptr;
};

// A stretch of the domain boundary whose iso line collapses to a point in model space.
struct HwSingularity {
  IwVector3d m_point;       // the surface at the middle of the stretch
  int m_fixedIsV = 0;       // non-zero: on a line of constant v, u is free
  double m_fixedValue = 0;  // the fixed parameter
  IwExtent1d m_range;       // the free parameter's interval, low end first

  bool IsFixedV() const { return m_fixedIsV != 0; }
};

struct HwPlane {
  IwVector3d m_origin;
  IwVector3d m_normal{0, 0, 1};
};

class HwTSLibSurface {
 public:
  explicit HwTSLibSurface(HwTSLibContext& context);
  // A copy has a surface of its own, so that each of the two may delete the one it holds.
  HwTSLibSurface(const HwTSLibSurface& other);
  HwTSLibSurface& operator=(const HwTSLibSurface&) = delete;
  ~HwTSLibSurface();

  // Takes the surface (the previous one goes, whatever the outcome), checks its continuity
  // and finds its singularities.
  long SetupSurface(IwBSplineSurface* surface);
  // A copy of the other's surface with its findings; no search is run.
  long SetupSurface(const HwTSLibSurface& other);

  IwBSplineSurface* GetSurface() { return m_surface; }
  const IwBSplineSurface* GetSurface() const { return m_surface; }
  // The caller owns the surface afterwards.
  IwBSplineSurface* ReleaseSurface();
  bool IsSurfaceNoBetterThanC0Continuous() const { return m_c0; }
  bool IsSetUp() const { return m_setUp; }
  bool WereLateSingularitiesFound() const { return m_lateSingularities; }
  const HwSingularity* BeginSingularities() const { return m_singularities.begin(); }
  const HwSingularity* EndSingularities() const { return m_singularities.end(); }
  HwTSLibContext& GetContext() const { return m_context; }

  IwExtent2d GetNaturalUVDomain() const;
  bool IsClosed() const;
  long CreateIsoParametricCurve(IwSurfParamType direction, double value, IwBSplineCurve*& curve) const;
  // Trims the surface to the part of the box inside its natural domain.
  long Trim(const IwExtent2d& box);
  // Parameters of trim loops (their box) that leave the natural domain along a direction in
  // which the surface closes on itself stand for the same places a whole number of periods
  // away: shift, what to add to them, brings the box's middle into the domain, and when the
  // box then still crosses the seam (and is no wider than the period) the seam is moved out of
  // the box's way, so that a loop across it stays whole.
  long CoverAcrossSeam(const IwExtent2d& box, IwVector2d& shift);
  long FindPlane(bool& isPlanar, HwPlane& plane) const;
  // The length on the surface of the straight parameter line from a to b, in seven chords.
  long FindDistanceOnSurface(const IwVector2d& a, const IwVector2d& b, double& length) const;
  // A gap closed in model space but open in parameter space along one parameter marks a
  // singularity that the search did not see.
  long NoteSingularity(const IwVector2d& a, const IwVector2d& b);
  // 1e51 when there is no singularity.
  long FindDistanceToSingularity(const IwVector3d& point, double& distance) const;

 private:
  long FindSingularities();
  long CheckAndImproveSingularity(bool fixedIsU, double fixedValue, const IwTA<double>& ladder);
  long NoteAndImproveSingularity(bool fixedIsU, double fixedValue, double from, double to);
  long FindLadderMaxWidth(bool ladderIsV, const IwTA<double>& ladder, double from, double to, double& width);

  HwTSLibContext& m_context;
  IwBSplineSurface* m_surface = nullptr;
  bool m_c0 = false;
  bool m_setUp = false;
  double m_spare = 0;
  HwStdVector<HwSingularity> m_singularities;
  bool m_lateSingularities = false;
};

// True when the curve is degenerate as a whole, or no longer than the tolerance over the
// interval both with 5 and with 13 samples.
bool IsSpanDegenerate(const IwCurve& curve, const IwExtent1d& interval, double tolerance);
// The point of the singularity nearest in parameters: the free parameter clamped into the
// range, the fixed one at its value.
IwVector2d ClosestUVOnSingularity(const HwSingularity& singularity, const IwVector2d& point);

// Gives the edges of the face, or of every face of the B-rep, their parameter-space curves;
// 2323 when the model-space curves do not project onto the surface.
long CreateUVTrimCurves(const IwFace* face);
long CreateUVTrimCurves(const IwBrep* brep);
