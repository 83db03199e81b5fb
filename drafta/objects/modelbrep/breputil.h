// Utilities of the B-rep modelling code around the surface constructions: merging solids,
// placing a section curve on a segment in space, replacing a rational curve by a polynomial
// one, making curves compatible, the parameter of a point on a curve and the point at a
// parameter, reparametrising two rails and intersecting two curves. Also the unit-vector check
// and the NURBS-library work stack scope that the builders share.
//
// Curves are NURBS-library records or kernel curves; points are GxVector3. Operations on
// NURBS-library curves that need the kernel build a kernel curve on the record for the call.
// Fixed tolerances: 1e-5 for the kernel's point and intersection solvers, 1e-7 for the
// polynomial approximation, the Gx zero tolerance for lengths. All return 1 on success, or 0
// after a BrepError report; curves changed in place before a failure stay changed.
#pragma once

#include <vector>

#include "nu/nu.h"

template <class T>
class IwTA;
class GxVector3;
class IwBrep;
class IwBSplineCurve;

// Copies in into out (they may be the same vector); when its squared length is below 1e-22,
// reports 6666 "Invalid Input" and returns 0; otherwise makes out unit length (left as it is
// when already within the zero tolerance of 1) and returns 1.
int BrepGxUnitVector(const GxVector3& in, GxVector3& out);

// A NURBS-library work stack open for the life of the scope: N_inurbs on creation, N_enurbs
// on destruction, which disposes of every record made on it.
class NuStacksScope {
 public:
  NuStacksScope() { m_open = N_inurbs(&m_stack) == 0; }
  ~NuStacksScope() { N_enurbs(&m_stack); }
  NuStacksScope(const NuStacksScope&) = delete;
  NuStacksScope& operator=(const NuStacksScope&) = delete;
  // False when the library could not open the stack (every allocation on it then fails).
  bool IsOpen() const { return m_open; }
  stacks* Get() { return &m_stack; }
  operator stacks*() { return &m_stack; }

 private:
  stacks m_stack;
  bool m_open;
};

// Merges the solids (taken from the end of the list backwards, the list is emptied): tree 0
// combined with tree 1 by operation code k (0 to 3), the result with tree 2, and so on. On
// success out holds the one resulting solid (owned by the caller) and edgeCount its edges; on
// failure every solid taken from the list is deleted.
int MergeBreps(IwTA<IwBrep*>& solids, int k, int* edgeCount, IwBrep** out);
// Places the curve along A -> B: its x axis along AB, its origin (the first control point of a
// closed curve, else the low corner of its box) on A. With scale its x extent becomes |AB|;
// with flatten a 3D curve is first made 2D. Refused when A and B meet.
int AlignCurveToSegment(curve* nuCurve, const GxVector3& a, const GxVector3& b, int scale, int flatten);
// A rational curve is replaced by a polynomial approximation (within 1e-7) made on the stack;
// a polynomial curve stays as it is.
int MakeNonRationalCurve(curve** nuCurve, stacks* stack);
// Makes the count curves compatible (same degree and knots).
int CheckedNToocco(curve** curves, int count, stacks* stack);
// The parameter of the curve point nearest the point, clamped to the curve's interval.
int NmCurveParamOfPoint(const IwBSplineCurve* nmCurve, const GxVector3& point, double* parameter);
int NuCurveParamOfPoint(curve* nuCurve, const GxVector3& point, double* parameter);
// One parameter per point, in order (the output is emptied first); refused for no points.
int NuCurveParamsOfPoints(curve* nuCurve, const std::vector<GxVector3>& points, std::vector<double>& parameters);
// The curve point at the parameter.
int NmCurvePointAt(const IwBSplineCurve* nmCurve, double parameter, GxVector3& point);
int NuCurvePointAt(curve* nuCurve, double parameter, GxVector3& point);
// Reparametrises both rails (same degree, as many parameters on each) so that at the common
// parameter M[i] = (P1[i] + P2[i]) / 2 each rail passes where it passed at its own parameter,
// then makes them compatible. common receives M.
int ReparametriseRails(curve* rail1, curve* rail2, stacks* stack, const std::vector<double>& parameters1,
                       const std::vector<double>& parameters2, std::vector<double>& common);
// The library's compatible-curve preparation of two curve families (passes its own code 2).
int CheckedNAsccpg(curve** curves1, int count1, curve** curves2, int count2, double** a, double** b, double** c,
                   double** d, stacks* stack1, stacks* stack2);
// 1 when the curves meet exactly once: the parameters of the meeting point on each.
int IntersectNmCurves(const IwBSplineCurve* curve1, const IwBSplineCurve* curve2, double* parameter1,
                      double* parameter2);
int IntersectNuCurves(curve* curve1, curve* curve2, double* parameter1, double* parameter2);
