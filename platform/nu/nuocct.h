// Between the NURBS library's records and the geometry engine's B-splines. Used inside the
// library and the B-rep kernel only (engine types appear in no other header).
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <utility>
#include <vector>

#include "nu/nu.h"
#include "nu/nueval.h"

namespace nu {
// The engine's curve / surface of a record; null when the record is not a complete curve or
// surface. Missing z counts as 0, a missing weight as 1.
Handle(Geom_BSplineCurve) CurveFromRecord(const curve& rec);
Handle(Geom_BSplineSurface) SurfaceFromRecord(const surface& rec);
// Fills a record on the stack from the engine's curve / surface (0 success, 1 failure).
short RecordFromCurve(const Handle(Geom_BSplineCurve)& c, curve* out, stacks* st);
short RecordFromSurface(const Handle(Geom_BSplineSurface)& s, surface* out, stacks* st);
// Fills a record with the exact B-spline form of the engine's surface over [u0, u1] x [v0, v1],
// clamped at both ends in both directions.
short FromEngine(const Handle(Geom_Surface)& s, double u0, double u1, double v0, double v1, surface* S,
                 stacks* st);
// Brings curves to one degree, one parameter range (that of the first) and one knot vector,
// clamped at both ends, without changing their shapes. False when a curve is null or the engine
// refuses.
bool MakeCompatible(std::vector<Handle(Geom_BSplineCurve)>& curves);
// Adds the knot u of multiplicity m to the sorted distinct knots: a knot within eps takes the
// larger multiplicity.
void MergeKnot(std::vector<std::pair<double, int>>& merged, double u, int m, double eps);

// Loads the evaluator with the surface or curve (a periodic direction is evaluated through an equal
// non-periodic form, its parameters brought into the period). False when it cannot.
bool LoadEvaluator(SurfaceEvaluator& e, const Handle(Geom_BSplineSurface)& s);
bool LoadEvaluator(CurveEvaluator& e, const Handle(Geom_BSplineCurve)& c);

// Storage for a record that an engine object keeps beside itself.
struct CurveRecord {
  std::vector<cpoint> pts;
  std::vector<double> knots;
  cpolygon pol{};
  knotvector kv{};
  curve rec{};
  void Fill(const Geom_BSplineCurve& c);
};
struct SurfaceRecord {
  std::vector<cpoint> pts;
  std::vector<cpoint*> rows;
  std::vector<double> ku, kv;
  cnet net{};
  knotvector knu{}, knv{};
  surface rec{};
  void Fill(const Geom_BSplineSurface& s);
};
}  // namespace nu
