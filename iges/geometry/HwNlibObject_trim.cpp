// Trim loops and trimmed surfaces.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>
#include "geometry/HwNlibObject_local.h"

// ---- HwNlibTrimLoop ---------------------------------------------------------------------------

HwNlibTrimLoop::~HwNlibTrimLoop() {
  // The curves were either both adopted or both borrowed, since one flag covers the pair. Borrowed
  // curves are left for their owner to delete.
  if (m_ownsCurves) {
    delete m_modelSpace;
    delete m_parameterSpace;
  }
}

long HwNlibTrimLoop::IsOkay() const {
  // A loop may lack either curve, or both, and still be okay. Only the curves that are present are
  // checked.
  if (m_modelSpace) HW_TRY(kUnit, m_modelSpace->IsOkay());
  if (m_parameterSpace) HW_TRY(kUnit, m_parameterSpace->IsOkay());
  return kHwOk;
}

// The copy owns its curves even when this loop borrows them, so it can outlive the owner of the
// originals. The caller's pointer is set only at the allocation, after both curves have been
// copied.
long HwNlibTrimLoop::MakeCopy(HwNlibTrimLoop*& copy) const {
  HwNlibCurve* model = nullptr;
  HwNlibCurve* uv = nullptr;
  if (m_modelSpace) HW_TRY(kUnit, m_modelSpace->MakeCopy(model));
  if (m_parameterSpace) {
    long status = m_parameterSpace->MakeCopy(uv);
    if (status != kHwOk) {
      // The model-space copy belongs to nobody yet, so it has to be released by hand when the
      // second copy fails.
      delete model;
      return HwFail(status, kUnit);
    }
  }
  copy = new (std::nothrow) HwNlibTrimLoop(model, uv, m_preference, true);
  if (!copy) {
    delete model;
    delete uv;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}

long HwNlibTrimLoop::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

// Both curves are replaced at once, so that a failure leaves the loop as it was.
long HwNlibTrimLoop::TakeCurveOwnership() {
  HwNlibCurve* model = nullptr;
  HwNlibCurve* uv = nullptr;
  if (m_modelSpace) HW_TRY(kUnit, m_modelSpace->MakeCopy(model));
  if (m_parameterSpace) {
    long status = m_parameterSpace->MakeCopy(uv);
    if (status != kHwOk) {
      delete model;
      return HwFail(status, kUnit);
    }
  }
  // The old pointers are overwritten without a delete, because this is called only while the
  // curves are borrowed.
  m_modelSpace = model;
  m_parameterSpace = uv;
  m_ownsCurves = true;
  return kHwOk;
}

// Curves are copied before the first change, so a borrowed curve is never moved under its owner.
// Only the model-space curve is transformed; the parameter-space curve lies in the surface's (u,
// v) and keeps its values. A loop without a model-space curve succeeds with nothing to move.
long HwNlibTrimLoop::Transform(const Nu::rmatrix* matrix) {
  if (!m_ownsCurves) HW_TRY(kUnit, TakeCurveOwnership());
  if (!m_modelSpace) return kHwOk;
  return m_modelSpace->Transform(matrix);
}

// ---- HwNlibTrimmedSurface ---------------------------------------------------------------------

HwNlibTrimmedSurface::~HwNlibTrimmedSurface() {
  // One flag answers for the surface and all the loops together, so the object must never hold a
  // mix of owned and borrowed components. AddLoop keeps this rule when loops are added.
  if (m_ownsComponents) {
    for (HwNlibTrimLoop* l : m_loops) delete l;
    delete m_surface;
  }
}

// If the allocation fails, result is null and the surface stays with the caller, even when
// ownsComponents is true.
long HwNlibTrimmedSurface::MakeTrimmedSurface(HwNlibSurface* surface, bool ownsComponents,
                                              HwNlibTrimmedSurface*& result) {
  result = new (std::nothrow) HwNlibTrimmedSurface(surface, ownsComponents);
  return result ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibTrimmedSurface::IsOkay() const {
  // Unlike the curves of a loop, the surface is required: without one the object is not okay.
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_surface->IsOkay());
  for (const HwNlibTrimLoop* l : m_loops) HW_TRY(kUnit, l->IsOkay());
  return kHwOk;
}

// Copies of everything first, then the swap: the borrowed originals stay with their owner, and a
// failure leaves the object as it was.
long HwNlibTrimmedSurface::TakeComponentOwnership() {
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  HwNlibSurface* surface = nullptr;
  HW_TRY(kUnit, m_surface->MakeCopy(surface));
  HwStdVector<HwNlibTrimLoop*> loops;
  long status = kHwOk;
  for (const HwNlibTrimLoop* l : m_loops) {
    HwNlibTrimLoop* c = nullptr;
    status = l->MakeCopy(c);
    if (status != kHwOk) break;
    loops.push_back(c);
    // push_back gives no status, so the vector's error state is asked after each one. A copy that
    // did not get in is deleted here.
    status = loops.IsOkay();
    if (status != kHwOk) {
      delete c;
      break;
    }
  }
  if (status != kHwOk) {
    for (HwNlibTrimLoop* c : loops) delete c;
    delete surface;
    return HwFail(status, kUnit);
  }
  m_surface = surface;
  // After the swap the local vector holds the borrowed pointers and drops them on return without
  // deleting the loops they point to.
  m_loops.swap(loops);
  m_ownsComponents = true;
  return kHwOk;
}

// Brings the new loop in line with the ownership flag. An adopted loop makes a borrowing surface
// copy its other components first; a loop that is not adopted is copied if the surface owns its
// components, and otherwise kept as a borrowed pointer. On failure the loop passed in still
// belongs to the caller.
long HwNlibTrimmedSurface::AddLoop(HwNlibTrimLoop* loop, bool adopt, bool outer) {
  if (!loop) return HwFail(kHwFailure, kUnit);
  HwNlibTrimLoop* kept = loop;
  if (adopt) {
    if (!m_ownsComponents) HW_TRY(kUnit, TakeComponentOwnership());
  } else if (m_ownsComponents) {
    HW_TRY(kUnit, loop->MakeCopy(kept));
  }
  // The outer loop goes to index 0 and moves the others up; inner loops are appended. With inner
  // loops A and B present, adding outer loop O gives O, A, B.
  if (outer)
    m_loops.insert(0, kept);
  else
    m_loops.push_back(kept);
  if (m_loops.IsOkay() != kHwOk) {
    // kept differs from loop only when a copy was made above, so the caller's own loop is never
    // deleted here.
    if (kept != loop) delete kept;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  // An explicit outer loop replaces the natural boundary, and the order of the loops now has a
  // meaning. Inner loops leave both flags alone.
  if (outer) {
    m_natural = false;
    m_ordered = true;
  }
  return kHwOk;
}

long HwNlibTrimmedSurface::AddOuterTrimLoop(HwNlibTrimLoop* loop, bool adopt) { return AddLoop(loop, adopt, true); }

long HwNlibTrimmedSurface::AddTrimLoop(HwNlibTrimLoop* loop, bool adopt) { return AddLoop(loop, adopt, false); }

// Records that the surface's own boundary is the outer one. No loop is added, so index 0 may then
// hold an inner loop; MakeNaturalOuterTrimLoop builds the boundary curves on request.
long HwNlibTrimmedSurface::NaturalOuterTrimLoop() {
  m_ordered = true;
  m_natural = true;
  return kHwOk;
}

// One loop without the curve is enough for false. A surface with no loops gives true, so callers
// that need a loop must check for that separately.
bool HwNlibTrimmedSurface::HasModelSpaceLoops() const {
  for (const HwNlibTrimLoop* l : m_loops)
    if (!l->GetModelSpaceLoop()) return false;
  return true;
}

bool HwNlibTrimmedSurface::HasParameterSpaceLoops() const {
  for (const HwNlibTrimLoop* l : m_loops)
    if (!l->GetParameterSpaceLoop()) return false;
  return true;
}

long HwNlibTrimmedSurface::Transform(const Nu::rmatrix* matrix) {
  // Copying comes before the first change, so that neither the surface nor the loops of another
  // owner are moved.
  if (!m_ownsComponents) HW_TRY(kUnit, TakeComponentOwnership());
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_surface->Transform(matrix));
  for (HwNlibTrimLoop* l : m_loops) HW_TRY(kUnit, l->Transform(matrix));
  return kHwOk;
}

long HwNlibTrimmedSurface::MakeCopy(HwNlibTrimmedSurface*& copy) const {
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  HwNlibSurface* surface = nullptr;
  HW_TRY(kUnit, m_surface->MakeCopy(surface));
  // From here on c owns the surface and each loop pushed into it, so deleting c is the cleanup for
  // later failures. The caller's pointer is set only once the copy is complete.
  HwNlibTrimmedSurface* c = new (std::nothrow) HwNlibTrimmedSurface(surface, true);
  if (!c) {
    delete surface;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  c->m_ordered = m_ordered;
  c->m_natural = m_natural;
  c->m_oriented = m_oriented;
  for (const HwNlibTrimLoop* l : m_loops) {
    HwNlibTrimLoop* lc = nullptr;
    long status = l->MakeCopy(lc);
    if (status == kHwOk) {
      c->m_loops.push_back(lc);
      status = c->m_loops.IsOkay();
      if (status != kHwOk) delete lc;
    }
    if (status != kHwOk) {
      delete c;
      return HwFail(status, kUnit);
    }
  }
  copy = c;
  return kHwOk;
}

long HwNlibTrimmedSurface::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibTrimmedSurface::BindInfiniteSurface() {
  if (m_loops.empty() || !m_surface) return HwFail(kHwFailure, kUnit);
  // Bounding changes the surface: a borrowed one stays as its owner has it.
  if (!m_ownsComponents) HW_TRY(kUnit, TakeComponentOwnership());
  // The box is the union of the model-space boxes, so each loop needs a model-space curve. The
  // first box is taken as it is, because merging it with the zeroed start value would pull in the
  // origin: loops over x 5 to 8 and 10 to 12 give 5 to 12, not 0 to 12.
  Nu::minmaxbox box{};
  for (unsigned i = 0; i < m_loops.size(); ++i) {
    const HwNlibCurve* model = m_loops[i]->GetModelSpaceLoop();
    if (!model) return HwFail(kHwFailure, kUnit);
    Nu::minmaxbox b{};
    HW_TRY(kUnit, CalculateMinMaxBox(model, b));
    if (i == 0) {
      box = b;
      continue;
    }
    box.xmin = std::min(box.xmin, b.xmin);
    box.xmax = std::max(box.xmax, b.xmax);
    box.ymin = std::min(box.ymin, b.ymin);
    box.ymax = std::max(box.ymax, b.ymax);
    box.zmin = std::min(box.zmin, b.zmin);
    box.zmax = std::max(box.zmax, b.zmax);
  }
  return m_surface->BoundInfinite(&box);
}

// Builds the boundary twice, as four straight lines in (u, v) and as four edge curves in space,
// side for side in the same order. The loop is handed to the caller and not added to this surface.
long HwNlibTrimmedSurface::MakeNaturalOuterTrimLoop(HwNlibTrimLoop*& loop, double tolerance, Nu::stacks* stack) const {
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  double uA = 0, uB = 0, vA = 0, vB = 0;
  HW_TRY(kUnit, m_surface->GetParameterRange(uA, uB, vA, vB));
  HwNlibCompositeCurve* uv = new (std::nothrow) HwNlibCompositeCurve;
  HwNlibCompositeCurve* model = new (std::nothrow) HwNlibCompositeCurve;
  // The default argument is evaluated at the call, so the reported line is that of the failing
  // step and not one inside the lambda.
  const auto fail = [&](long status, unsigned long line = __builtin_LINE()) {
    delete uv;
    delete model;
    return HwFail(status, kUnit, line);
  };
  if (!uv || !model) return fail(kHwOutOfMemory);
  // The fifth corner repeats the first, which closes the loop and keeps k + 1 in range. For u 0 to
  // 2 and v 0 to 1 the sides run (0,0), (2,0), (2,1), (0,1), (0,0).
  const double corners[5][2] = {{uA, vA}, {uB, vA}, {uB, vB}, {uA, vB}, {uA, vA}};
  for (int k = 0; k < 4; ++k) {
    HwNlibStraight* side =
        new (std::nothrow) HwNlibStraight(corners[k][0], corners[k][1], 0, corners[k + 1][0], corners[k + 1][1], 0);
    if (!side) return fail(kHwOutOfMemory);
    const long status = uv->AddCurve(side);
    if (status != kHwOk) return fail(status);
  }
  // The NURBS form is needed only while the edges are extracted and sits on a local stack. The
  // edge curves are made on the caller's stack, because the returned loop refers to them.
  HwNlibStack local;
  Nu::surface* nurbs = nullptr;
  long status = m_surface->MakeNurbs(local, tolerance, nurbs);
  if (status != kHwOk) return fail(status);
  double uC = 0, uD = 0, vC = 0, vD = 0;
  // The edges are cut at the range of the NURBS form itself, read here, and not at uA to vB, which
  // come from the original surface.
  if (U_surpar(nurbs, &uC, &uD, &vC, &vD) != 0) return fail(kHwFailure);
  // The edge counter-clockwise from (uC, vC): along u, up v, back along u, down v.
  const struct {
    double at;
    short direction;
    bool reversed;
  } sides[4] = {{vC, 1, false}, {uD, 2, false}, {vD, 1, true}, {uC, 2, true}};
  // With a range of u 0 to 2 and v 0 to 1 this takes v = 0, u = 2, v = 1 reversed and u = 0
  // reversed. Without the two reversals the last two edges would run against the parameter-space
  // sides.
  for (const auto& side : sides) {
    Nu::curve* c = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, c));
    if (N_tooscx(nurbs, side.at, side.direction, c, stack) != 0) return fail(kHwFailure);
    if (side.reversed && N_currev(c, c, stack) != 0) return fail(kHwFailure);
    HwNlibCURVE* wrapped = new (std::nothrow) HwNlibCURVE(c, stack);
    if (!wrapped) return fail(kHwOutOfMemory);
    status = model->AddCurve(wrapped);
    if (status != kHwOk) return fail(status);
  }
  // The loop owns both composites from here on. If it cannot be allocated, they are still held
  // here and fail deletes them.
  loop = new (std::nothrow) HwNlibTrimLoop(model, uv, 0, true);
  if (!loop) return fail(kHwOutOfMemory);
  return kHwOk;
}
