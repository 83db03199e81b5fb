// Inside of the B-rep kernel: the geometry engine's objects behind the kernel's classes. Only
// the kernel's sources include this header.
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Standard_Failure.hxx>
#include <vector>

#include "nm/iwbspline.h"
#include "nu/nu.h"
#include "nu/nuocct.h"

struct IwBSplineCurve::Impl {
  Handle(Geom_BSplineCurve) c;
  long dimension = 3;
  // The NURBS-library record of the curve, built on demand.
  bool recordValid = false;
  nu::CurveRecord record;
  // Point evaluation through the span evaluator, loaded at the first point; the engine for
  // what it does not take (and for parameters that are not finite).
  enum EvalState { kUnloaded, kFast, kEngine };
  mutable EvalState evalState = kUnloaded;
  mutable nu::CurveEvaluator eval;
  // After every change of the engine curve.
  void Changed() {
    recordValid = false;
    evalState = kUnloaded;
    eval.Clear();
  }
};

struct IwBSplineSurface::Impl {
  Handle(Geom_BSplineSurface) s;
  // Point evaluation: the span-patch evaluator, loaded at the first point; the engine's cached
  // evaluation for what the evaluator does not take (and for parameters that are not finite).
  enum EvalState { kUnloaded, kFast, kEngine };
  mutable EvalState evalState = kUnloaded;
  mutable nu::SurfaceEvaluator eval;
  mutable GeomAdaptor_Surface adaptor;
  bool recordValid = false;
  nu::SurfaceRecord record;
  void Set(const Handle(Geom_BSplineSurface)& surf) {
    s = surf;
    recordValid = false;
    evalState = kUnloaded;
    eval.Clear();
    if (!s.IsNull()) adaptor.Load(s);
  }
  // The point through the engine, after loading the evaluator when it is not yet.
  IwStatus EvaluateSlow(double u, double v, IwPoint3d& point) const;
};

class IwBrep;
class TopoDS_Shape;

namespace nm {
// The engine shape of a solid, and the refresh of its topology objects after a change of it.
TopoDS_Shape& ShapeOf(IwBrep& brep);
void ShapeChanged(IwBrep& brep);
// Kernel objects on engine objects (the engine object is taken, not copied).
IwBSplineCurve* MakeCurve(const Handle(Geom_BSplineCurve)& c, long dimension);
IwBSplineSurface* MakeSurface(const Handle(Geom_BSplineSurface)& s);
}  // namespace nm

// Runs body; an engine failure becomes IW_ERR_KERNEL.
#define NM_GUARD(...)                           \
  try {                                         \
    __VA_ARGS__                                 \
  } catch (const Standard_Failure&) {           \
    return IW_ERR_KERNEL;                       \
  } catch (const std::exception&) {             \
    return IW_ERR_KERNEL;                       \
  }
