// The geometry objects of the IGES library: the helpers on NURBS records, the object and curve
// bases. Curves, surfaces, trimmed surfaces, solids and collections follow in HwNlibObject_*.cpp.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>
#include "geometry/HwNlibObject_local.h"

// ---- Helpers on NURBS records -----------------------------------------------------------------

long MakeRawCurve(Nu::stacks* stack, Nu::curve*& curve) {
  // Sizes of -1 ask for the bare record without control points or knots. The caller has to attach
  // these, and the memory belongs to the stack, so the curve must not be used after the stack is
  // released.
  curve = S_getcur(-1, 0, -1, stack);
  if (!curve) return HwFail(kHwOutOfMemory, kUnit);
  U_inicur(curve);
  return kHwOk;
}

long MakeRawSurface(Nu::stacks* stack, Nu::surface*& surface) {
  surface = S_getsur(-1, -1, 0, 0, -1, -1, stack);
  if (!surface) return HwFail(kHwOutOfMemory, kUnit);
  U_inisur(surface);
  return kHwOk;
}

long MakeRawTransform(Nu::stacks* stack, Nu::rmatrix*& matrix) {
  // S_getr1d takes the highest index, not the count: a matrix of 16 doubles asks for 15. The
  // division assumes that the record is made up of doubles alone.
  double* block = S_getr1d(long(sizeof(Nu::rmatrix) / sizeof(double)) - 1, stack);
  if (!block) return HwFail(kHwOutOfMemory, kUnit);
  matrix = reinterpret_cast<Nu::rmatrix*>(block);
  M_inirma(matrix);
  return kHwOk;
}

void IdentityMatrix(Nu::rmatrix& matrix) { M_inirma(&matrix); }

// Composes given into pending in place. Matrix products do not commute, so the order of the two
// factors decides which transformation acts first and must not be exchanged.
long TransformTransform(Nu::rmatrix& pending, const Nu::rmatrix* given) {
  if (!given) return HwFail(kHwFailure, kUnit);
  M_rmamul(&pending, given, &pending);
  return kHwOk;
}

// ---- HwNlibObject -----------------------------------------------------------------------------

HwNlibObject::~HwNlibObject() = default;

HwNlibObjectMajorType HwNlibObject::GetMajorType() const {
  // There is no return statement after this call, here and in the two functions below, so they
  // depend on hw_failure not coming back.
  hw_failure("Abstract base function should never be called", kUnit, __LINE__);
}

long HwNlibObject::MakeCopy(HwNlibObject*&) const {
  hw_failure("Abstract base function should never be called", kUnit, __LINE__);
}

long HwNlibObject::Transform(const Nu::rmatrix*) {
  hw_failure("Abstract base function should never be called", kUnit, __LINE__);
}

long HwNlibPoint::MakeCopy(HwNlibObject*& copy) const {
  // The nothrow form turns a failed allocation into a null pointer, which becomes a status. On
  // success the caller receives a new object.
  copy = new (std::nothrow) HwNlibPoint(m_point);
  return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibPoint::Transform(const Nu::rmatrix* matrix) {
  if (!matrix) return HwFail(kHwFailure, kUnit);
  A_trapoi(&m_point, matrix, &m_point);
  return kHwOk;
}

// ---- HwNlibCurve ------------------------------------------------------------------------------

long HwNlibCurve::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibCurve::Evaluate(double, Nu::point&) const { return HwFail(kHwFailure, kUnit); }

// The parameter passes through unchanged and the status is kHwOk; the message is the one sign that
// no correction was made.
long HwNlibCurve::CorrectForNurbsParameterization(double t, double& tNurbs) {
  iwos_ErrorMessage(1000, kUnit, __LINE__, "Cannot correct NURBS parameterization");
  tNurbs = t;
  return kHwOk;
}

// Until a class has its conversion, it has no NURBS to give.
long HwNlibCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double, Nu::curve*&) const {
  return HwFail(kHwFailure, kUnit);
}

long HwNlibCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, Nu::curve*&) const {
  return HwFail(kHwFailure, kUnit);
}

// Adds one piece to whatever pieces already holds, without clearing it; if the conversion fails,
// nothing is added. The piece belongs to the given stack. A curve that needs several pieces has to
// supply its own version.
long HwNlibCurve::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                            HwStdVector<Nu::curve*>& pieces) const {
  Nu::curve* nurbs = nullptr;
  HW_TRY(kUnit, MakeSingleNurbs(stack, mode, tolerance, nurbs));
  pieces.push_back(nurbs);
  return pieces.IsOkay() == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

// The ends of the curve's NURBS pieces: the first piece's start and the last piece's end.
long HwNlibCurve::GetEndPoints(Nu::point& start, Nu::point& end) const {
  // The pieces live on this stack just long enough to be evaluated; start and end receive plain
  // coordinates. With a single piece, the first and the last are the same record.
  HwNlibStack local;
  HwStdVector<Nu::curve*> pieces;
  HW_TRY(kUnit, MakeNurbs(local, HwNlibNurbsExact, 1e-12, pieces));
  if (pieces.empty()) return HwFail(kHwFailure, kUnit);
  double a0, a1, b0, b1;
  if (U_curpar(pieces[0], &a0, &a1) != 0 || U_curpar(pieces.back(), &b0, &b1) != 0 ||
      N_curevn(pieces[0], a0, 2, &start) != 0 || N_curevn(pieces.back(), b1, 1, &end) != 0)
    return HwFail(kHwFailure, kUnit);
  return kHwOk;
}
