// Between the library's geometry objects and the B-rep kernel: HwNlibObjectToTSLib makes kernel
// curves, surfaces and one-face solids of them (reading); HwTSLibToNlibObject makes geometry
// objects of kernel points, curves, surfaces, faces and solids (writing), and
// HwTSLibShellExporter a kernel solid's solid components.
#pragma once

#include "Iges/HwIges.h"
#include "Iges/HwNlibObject.h"

class IwContext;
class IwInterrupt;
class IwVector3d;
class IwExtent1d;
class IwAxis2Placement;
class IwCurve;
class IwSurface;
class IwBSplineCurve;
class IwBSplineSurface;
class IwBrep;
class IwFace;
class IwLoopuse;
struct IwBrepData;

class HwNlibObjectToTSLib {
 public:
  HwNlibObjectToTSLib(IwContext& context, HwAbstractMessageLogger& logger) : m_context(&context), m_logger(&logger) {}

  // Anything below 1e-6 (or no number at all) is taken as 1e-6.
  long Set3DTolerance(double tolerance);
  long SetUVTolerance(double tolerance);
  double Get3DTolerance() const { return m_tolerance3d; }
  double GetUVTolerance() const { return m_toleranceUV; }
  IwContext& GetContext() const { return *m_context; }
  HwAbstractMessageLogger& GetLogger() const { return *m_logger; }
  // Asked during the long searches of a trim, null for none: a stop there fails the trim with
  // IW_ERR_STOPPED.
  void SetInterrupt(IwInterrupt* interrupt) { m_interrupt = interrupt; }

  // Dimension 3: model-space curves, against the 3D tolerance; 2: parameter-space curves,
  // against the UV tolerance. Segments made before a failure stay in the caller's list.
  long ConvertCurve(unsigned dimension, const HwNlibCurve* curve, HwStdVector<IwBSplineCurve*>& segments) const;
  long ConvertCurve(unsigned dimension, const HwNlibCurve* curve, IwBSplineCurve*& result) const;
  // As the first, but straights and circles (members of composites too) become kernel lines
  // and ellipses in their own parameters.
  long ConvertCurveRichly(unsigned dimension, const HwNlibCurve* curve, HwStdVector<IwCurve*>& segments) const;
  static bool IsCurveLine(const HwNlibCurve* curve);
  static bool IsCurveCircle(const HwNlibCurve* curve);
  long ConvertLine(const HwNlibCurve* curve, IwVector3d& start, IwVector3d& end) const;
  // The axes turned so that the arc starts on the X axis; sweep is the arc's angle.
  long ConvertCircle(const HwNlibCurve* curve, IwVector3d& center, IwVector3d& xAxis, IwVector3d& yAxis, double& radius,
                     double& sweep) const;
  // A matrix of rotation, uniform scale and translation as a placement and its scale.
  static long ConvertTransformation(const Nu::rmatrix& matrix, IwAxis2Placement& placement, IwVector3d& scale);

  long ConvertSurface(const HwNlibSurface* surface, IwBSplineSurface*& result) const;
  long ConvertSurface(const HwNlibSurface* surface, IwBSplineSurface*& result, bool& parameterizationCorrect) const;
  long ConvertSurfaceModelOnly(const HwNlibSurface* surface, IwBSplineSurface*& result) const;
  // The surface as a solid of one face on its whole parameter domain.
  long ConvertSurface(const HwNlibSurface* surface, IwBrep*& result) const;

  // A one-face solid of the trimmed surface, through its parameter-space loops or its
  // model-space loops, the other tried when the first fails and both are complete.
  long ConvertTrimmedSurface(const HwNlibTrimmedSurface* trimmed, IwBrep*& result) const;
  static bool CanUseParameterLoops(const HwNlibTrimmedSurface* trimmed);
  static bool CanUseModelLoops(const HwNlibTrimmedSurface* trimmed);
  static bool ShouldWePreferParameterLoops(const HwNlibTrimmedSurface* trimmed);

  // The B-rep as one kernel solid sharing the pool's edges and vertices between its faces;
  // its pending transform is applied to the solid.
  long ConvertBrep(const HwNlibBrep* brep, IwBrep*& result) const;

 private:
  long ConvertTrimmedSurfaceParameterLoops(const HwNlibTrimmedSurface* trimmed, IwBrep*& result) const;
  long ConvertTrimmedSurfaceModelLoops(const HwNlibTrimmedSurface* trimmed, IwBrep*& result) const;

  IwContext* m_context;
  HwAbstractMessageLogger* m_logger;
  double m_tolerance3d = 0;
  double m_toleranceUV = 0;
  IwInterrupt* m_interrupt = nullptr;
};

// The records it makes live on the caller's arena: the objects handed out are valid while it is
// open, and belong to the caller.
class HwTSLibToNlibObject {
 public:
  explicit HwTSLibToNlibObject(Nu::stacks* stack) : m_stack(stack) {}

  long ConvertIwPoint(const IwVector3d& point, HwNlibPoint*& result) const;
  // Kernel curves and surfaces are B-splines; the part of the curve over the interval.
  long ConvertIwCurve(const IwCurve* curve, const IwExtent1d& interval, HwNlibCurve*& result) const;
  long ConvertIwCurve(const IwCurve* curve, HwNlibCurve*& result) const;
  long ConvertIwSurface(const IwSurface* surface, HwNlibSurface*& result) const;
  // A trimmed surface that owns its loops and surface.
  long ConvertIwFace(const IwFace* face, HwNlibObject*& result) const;
  // One trimmed surface per face, appended; those made before a failure stay in the list.
  long ConvertIwBrep(const IwBrep* brep, HwStdVector<HwNlibObject*>& faces) const;
  // The solid as solid components and a B-rep over them; every curve and surface made is
  // appended to the lists for the caller to delete after writing. The B-rep and its shells
  // (GetOuterShell, GetVoidShells) are the caller's as well.
  long ConvertIwBrep(const IwBrep* brep, HwNlibSolidComponents& components, HwNlibBrep*& result,
                     HwStdVector<HwNlibCurve*>& curves, HwStdVector<HwNlibSurface*>& surfaces) const;

  // A loop of a read-back description as a trim loop (model and parameter space, preferring
  // the parameter curves), walked backwards when reverse is set.
  long ConvertLoopRecord(const IwBrepData& data, unsigned loop, bool reverse, HwNlibTrimLoop*& result) const;

 private:
  long ConvertFaceRecord(const IwBrepData& data, unsigned face, HwNlibObject*& result) const;

  Nu::stacks* m_stack;
};

class HwTSLibShellExporter {
 public:
  HwTSLibShellExporter(const HwTSLibToNlibObject& converter, HwNlibSolidComponents& components,
                       HwStdVector<HwNlibCurve*>& curves, HwStdVector<HwNlibSurface*>& surfaces);
  HwTSLibShellExporter(const HwTSLibShellExporter&) = delete;
  HwTSLibShellExporter& operator=(const HwTSLibShellExporter&) = delete;
  ~HwTSLibShellExporter();

  long ConvertBrep(const IwBrep* brep, HwNlibBrep*& result);

 private:
  long ConvertShell(unsigned shell, HwNlibShell*& result, bool& orientation);
  long ConvertFace(unsigned face, unsigned& component);
  long ConvertLoop(unsigned loop, unsigned& component);
  long ConvertEdge(unsigned edge, unsigned& component);
  long ConvertVertex(unsigned vertex, unsigned& component);

  const HwTSLibToNlibObject& m_converter;
  HwNlibSolidComponents& m_components;
  HwStdVector<HwNlibCurve*>& m_curves;
  HwStdVector<HwNlibSurface*>& m_surfaces;
  IwBrepData* m_data;
  HwStdMap<unsigned, unsigned> m_faces, m_loops, m_edges, m_vertices;
};
