// CSurface: a NURBS surface placed on the drawing. Declared here as the application shell's
// programming interface uses it; the body comes with the surfaces subsystem.
#pragma once

#include "objects/obdraftafin.h"

class CBSplineS;
class CVect4D;

class CSurface : public CObDraftaFin {
  DECLARE_SERIAL(CSurface)

 public:
  // An empty surface.
  CSurface();
  ~CSurface() override;
  CObDrafta* Clone() override;
  // The box of the surface.
  void UpdateBox() override;

  // Copies the poles (nu x nv, u fastest) and the knots (nu + pu + 1 and nv + pv + 1) into the
  // surface's B-spline and marks the object dirty.
  void SetBSpline(int pu, int pv, int flagsU, int flagsV, int nu, int nv, const CVect4D* poles, const double* knotsU,
                  const double* knotsV);
  // The surface's B-spline.
  CBSplineS* GetBrep();
  // The parameter ranges: the knot at index degree and the knot at index count - degree - 1.
  double GetUMin();
  double GetUMax();
  double GetVMin();
  double GetVMax();
};
