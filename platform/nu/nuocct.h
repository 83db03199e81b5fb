// Between the NURBS library's records and the geometry engine's B-splines. Used inside the
// library and the B-rep kernel only (engine types appear in no other header).
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <vector>

#include "nu/nu.h"

namespace nu {
// The engine's curve / surface of a record; null when the record is not a complete curve or
// surface. Missing z counts as 0, a missing weight as 1.
Handle(Geom_BSplineCurve) CurveFromRecord(const curve& rec);
Handle(Geom_BSplineSurface) SurfaceFromRecord(const surface& rec);
// Fills a record on the stack from the engine's curve / surface (0 success, 1 failure).
short RecordFromCurve(const Handle(Geom_BSplineCurve)& c, curve* out, stacks* st);
short RecordFromSurface(const Handle(Geom_BSplineSurface)& s, surface* out, stacks* st);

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
