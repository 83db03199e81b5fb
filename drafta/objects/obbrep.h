// CObBrep: a B-rep solid of the outside NURBS kernel placed on the drawing. Declared here as the
// application shell's programming interface and the IGES host table use it; the body comes with
// the surfaces and solids subsystem.
#pragma once

#include "objects/obdraftafin.h"

class IwBrep;
class CVect4D;

// Receives one display curve of a solid as a B-spline: the caller's data, degree, pole count,
// knots (count + degree + 1) and poles.
using BrepWireCallback = void (*)(void* user, int degree, int count, const double* knots, const CVect4D* poles);

class CObBrep : public CObDraftaFin {
  DECLARE_SERIAL(CObBrep)

 public:
  // An empty object: no solid.
  CObBrep();
  ~CObBrep() override;
  CObDrafta* Clone() override;
  void SetColor(COLORREF colour) override;
  COLORREF GetColor() override;
  // The box of the solid.
  void UpdateBox() override;

  // Replaces the held solid by a copy of the given one (null: no solid) and deletes the old
  // one; the caller keeps its own solid.
  void SetBrep(const IwBrep* brep, int flags);
  // The held solid, null when there is none.
  IwBrep* GetBrep();
  // When the object holds a solid: with all set, every face, edge and vertex gets the tolerance
  // first; then the solid's own tolerance is set.
  void SetTolerance(double tolerance, int all);
  // 1 when every face of the solid has its natural boundary.
  int IsUntrimmed();
  // Hands the solid's display curves to the callback: with edges set every edge curve over its
  // interval, and, when a density exceeds 2, that many iso-curves per face direction. The curves
  // are kept for the last pair of densities.
  void DrawWire(int densityU, int densityV, BrepWireCallback callback, void* user, int edges);
};
