// CSurface: one free-form surface placed on the drawing, a rational B-spline surface (CBSplineS)
// that the object owns. It wraps the surface's operations as object operations (transforms with
// the dirty flag, storing, box, export) and builds the surfaces of the 3D drawing commands:
// revolution of a contour, Coons surface of four contours, sphere, cylinder, cone and torus.
// When a drawing is loaded, surfaces inside groups are replaced by B-rep objects built from them
// (objects/modelbrep/brepstream.h).
#pragma once

#include "objects/obdraftafin.h"

class CBSplineC;
class CBSplineS;
class CContour;
class CMat4x4;
class CVect4D;

class CSurface : public CObDraftaFin {
  DECLARE_SERIAL(CSurface)

 public:
  // An empty surface.
  CSurface();
  // A surface of its own, equal to the source's.
  CSurface(const CSurface& other);
  CSurface& operator=(const CSurface&) = delete;
  ~CSurface() override;

  // The leaf part, then the surface's stored form.
  void Serialize(CArchive& ar) override;
  void Translate(double dx, double dy, double dz) override;
  void Scale(double factor, const CVect3D& centre) override;
  CObDrafta* Clone() override;
  // Adds the object at the head of the list.
  void CollectSurfaces(CObList& list) override;
  // The poles and knots to a writer that takes surfaces; nothing to the others.
  void Export(CExportWriter& writer) override;
  // The pole box; an empty surface gives lower (1e30, ...) and upper (-1e30, ...).
  void UpdateBox() override;

  // Added after the operations of the object base; each marks the object dirty.
  virtual void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // About the vertical line through the centre; the pole count the surface reports.
  virtual int Rotate(double angle, const CVect3D& centre);
  // Applied to the homogeneous poles.
  virtual void Transform(const CMat4x4& m);

  // The parameter ranges: the knot at index degree and the knot at index count - degree - 1.
  double GetUStart() const;
  double GetUEnd() const;
  double GetVStart() const;
  double GetVEnd() const;
  // The same, under the names the programming interface uses.
  double GetUMin() { return GetUStart(); }
  double GetUMax() { return GetUEnd(); }
  double GetVMin() { return GetVStart(); }
  double GetVMax() { return GetVEnd(); }
  // The exact iso-curves at a parameter value.
  void IsoCurveAtU(double u, CBSplineC* out) const;
  void IsoCurveAtV(double v, CBSplineC* out) const;

  // Copies the poles (nU x nV, u fastest, homogeneous) and the knots (nU + pu + 1 and
  // nV + pv + 1) into the surface and marks the object dirty.
  void Set(int pu, int pv, int closedU, int closedV, int nU, int nV, const CVect4D* poles, const double* knotsU,
           const double* knotsV);
  void SetBSpline(int pu, int pv, int flagsU, int flagsV, int nu, int nv, const CVect4D* poles, const double* knotsU,
                  const double* knotsV) {
    Set(pu, pv, flagsU, flagsV, nu, nv, poles, knotsU, knotsV);
  }
  // The surface, owned by the object; never null.
  CBSplineS* GetBrep() { return m_surface; }
  const CBSplineS* GetSurface() const { return m_surface; }

  // Constructions: each replaces the surface by a new one and marks the object dirty. A part
  // argument of 1 or 2 chooses one of two halves, any other value the whole shape.
  // The contour turned about the axis (full: a whole turn, else from angle a to b).
  void MakeRevolution(const CContour& contour, const CVect3D& axisPoint, const CVect3D& axisDirection, int full,
                      double a, double b);
  void MakeCoons(const CContour& bottom, const CContour& top, const CContour& left, const CContour& right);
  // Part 1 the upper half, 2 the lower half.
  void MakeSphere(const CVect3D& centre, double radius, int part);
  // Along d from p; the axis is (d.x, d.y, 0) through p.
  void MakeCylinder(const CVect3D& p, const CVect3D& d, double radius, int part);
  void MakeCone(const CVect3D& p, const CVect3D& d, double radius1, double radius2, int part);
  // About the vertical axis through the centre; part 1 the upper half of the tube, 2 the lower.
  void MakeTorus(const CVect3D& centre, double majorRadius, double minorRadius, int part);

 private:
  // The profile turned a full turn about the vertical axis through c.
  void Revolve(const CBSplineC& profile, const CVect3D& axisPoint, const CVect3D& axisDirection, int full, double a,
               double b);
  void Renew();

  CBSplineS* m_surface;
};

// The hooks through which the group, the work plate and the contour deformations reach surface
// objects (objects/foreignobjects.h, curves/contour_deform.h); installed at start-up.
void InstallSurfaceObjectHooks();
