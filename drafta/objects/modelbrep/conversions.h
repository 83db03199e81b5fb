// Conversions between the three forms of free-form geometry: the drawing's contours (CContour)
// and surface objects (CSurface), the kernel's B-spline curves and surfaces (IwBSplineCurve,
// IwBSplineSurface) and the NURBS library's curve and surface records on a work stack.
//
// Weighted poles: the drawing and the NURBS library keep (w·X, w·Y, w·Z, w); the kernel keeps the
// cartesian points and a separate weight array. A NURBS-library control point whose z is NU_NOZ
// has no z (taken as 0) and one whose w is NU_NOW has no weight (taken as 1).
//
// Ownership: a kernel curve or surface made here belongs to the caller (deleted through its
// virtual destructor); a NURBS-library record lives on the work stack the caller passes; a
// drawing object belongs to the caller until it joins a container. Every failure is reported
// through BrepError at the place it is seen and gives null (conversions) or 0 (wrappers).
//
// The kernel surface as the geometry classes' B-spline surface (CBSplineS) is
// NmSurfaceToSurface(IwBSplineSurface*, CBSplineS**), declared in curves/contour_deform.h for
// the contour deformations; its body is with these conversions.
#pragma once

template <class T>
class IwTA;
class CContour;
class CSurface;
class IwBSplineCurve;
class IwBSplineSurface;
struct curve;
struct surface;
struct stacks;

// ---- the conversions: a new object, or null after a report
// The contour's B-spline form as a kernel curve: poles whose weights are all within 1e-12 of 1
// give a non-rational curve.
IwBSplineCurve* MakeNmCurve(CContour* contour);
// A new contour shaped by the kernel curve (closed when the curve closes on itself).
CContour* MakeContourFromNm(IwBSplineCurve* curve);
// A new contour shaped by the NURBS-library curve.
CContour* MakeContourFromNu(curve* nuCurve);
// The contour as a NURBS-library curve on the stack.
curve* MakeNuCurve(CContour* contour, stacks* stack);
// The surface object's B-spline surface as a kernel surface.
IwBSplineSurface* MakeNmSurface(CSurface* surfaceObject);
// A new surface object holding the kernel surface's B-spline form.
CSurface* MakeSurfaceFromNm(IwBSplineSurface* nmSurface);
// The surface object's B-spline surface as a NURBS-library surface on the stack (through the
// parameters of a rational B-spline surface entity: cartesian points and weights).
surface* MakeNuSurface(CSurface* surfaceObject, stacks* stack);
// A new surface object holding the NURBS-library surface.
CSurface* MakeSurfaceFromNu(surface* nuSurface);

// ---- the reporting wrappers: 1 with the result in out, or 0 after a report (out untouched)
int GetNmCurve(CContour* contour, IwBSplineCurve** out);
int NmCurveToContour(IwBSplineCurve* curve, CContour** out);
int GetNuCurve(CContour* contour, curve** out, stacks* stack);
int NuCurveToContour(curve* nuCurve, CContour** out);
int GetNmSurface(CSurface* surfaceObject, IwBSplineSurface** out);
int NmSurfaceToSurface(IwBSplineSurface* nmSurface, CSurface** out);
int GetNuSurface(CSurface* surfaceObject, surface** out, stacks* stack);
int NuSurfaceToSurface(surface* nuSurface, CSurface** out);

// A flat knot vector as distinct values and their multiplicities: a knot within 1e-12 of the
// last distinct value adds 1 to its multiplicity. Both outputs are emptied first; with
// multiplicities null only the values are built. Always 1 (an empty input gives empty outputs).
int BuildKnotMultiplicities(const double* knots, int count, IwTA<double>& values,
                            IwTA<unsigned long>* multiplicities);
