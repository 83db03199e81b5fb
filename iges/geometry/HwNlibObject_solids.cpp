// Solid components, shells and B-reps.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>
#include "geometry/HwNlibObject_local.h"

// ---- Solid components, shells and B-reps ------------------------------------------------------

HwNlibSolidLoop::~HwNlibSolidLoop() {
  for (HwNlibSolidEdgeUse* u : uses) delete u;
}

// The loops and faces were allocated by AddLoop and AddFace and are deleted here; deleting a loop
// deletes its edge uses too. The curves and surfaces they point to are not deleted here.
HwNlibSolidComponents::~HwNlibSolidComponents() {
  for (HwNlibSolidLoop* l : m_loops) delete l;
  for (HwNlibSolidFace* f : m_faces) delete f;
}

// The number handed back is the zero-based index of the new entry, read before the push, so the
// first vertex gets 0. It means something only when the returned status is kHwOk.
long HwNlibSolidComponents::AddVertex(const Nu::point& point, unsigned& number) {
  number = m_vertices.size();
  m_vertices.push_back(point);
  return m_vertices.IsOkay();
}

// The curve pointer is stored as given, without a copy, and neither the vertex numbers nor the
// curve are checked. A null curve is refused later, when MakeLoop needs it.
long HwNlibSolidComponents::AddEdge(unsigned startVertex, HwNlibCurve* curve, unsigned endVertex, unsigned& number) {
  number = m_edges.size();
  HwNlibSolidEdge e;
  e.startVertex = startVertex;
  e.curve = curve;
  e.endVertex = endVertex;
  m_edges.push_back(e);
  return m_edges.IsOkay();
}

long HwNlibSolidComponents::AddLoop(unsigned& number) {
  HwNlibSolidLoop* l = new (std::nothrow) HwNlibSolidLoop;
  if (!l) return HwFail(kHwOutOfMemory, kUnit);
  number = m_loops.size();
  m_loops.push_back(l);
  // Allocation failure inside the vector shows up in IsOkay, so it has to be asked after the push;
  // the loop is deleted here because the list did not take it.
  if (m_loops.IsOkay() != kHwOk) {
    delete l;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}

// The loop must already exist, but the edge number is only checked in MakeLoop, so edges may be
// added after the loops that refer to them. A use with isEdge false contributes no model-space
// curve.
long HwNlibSolidComponents::AddLoopEdge(unsigned loop, bool isEdge, unsigned edge, bool orientation,
                                        const HwStdVector<HwNlibCurve*>& parameterSpaceCurves) {
  if (loop >= m_loops.size()) return HwFail(kHwFailure, kUnit);
  HwNlibSolidEdgeUse* u = new (std::nothrow) HwNlibSolidEdgeUse;
  if (!u) return HwFail(kHwOutOfMemory, kUnit);
  u->isEdge = isEdge;
  u->edge = edge;
  u->orientation = orientation;
  u->parameterSpaceCurves = parameterSpaceCurves;
  HwStdVector<HwNlibSolidEdgeUse*>& uses = m_loops[loop]->uses;
  // The copied curve list is tested before the push, so that a use whose copy failed does not
  // enter the loop and can be deleted below.
  if (u->parameterSpaceCurves.IsOkay() == kHwOk) uses.push_back(u);
  if (u->parameterSpaceCurves.IsOkay() != kHwOk || uses.IsOkay() != kHwOk) {
    delete u;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}

// Loop numbers are stored unchecked; MakeFace passes them on to MakeLoop, which refuses those out
// of range.
long HwNlibSolidComponents::AddFace(HwNlibSurface* surface, bool outerLoop, const HwStdVector<unsigned>& loops,
                                    unsigned& number) {
  HwNlibSolidFace* f = new (std::nothrow) HwNlibSolidFace;
  if (!f) return HwFail(kHwOutOfMemory, kUnit);
  f->surface = surface;
  f->outerLoop = outerLoop;
  f->loops = loops;
  number = m_faces.size();
  if (f->loops.IsOkay() == kHwOk) m_faces.push_back(f);
  if (f->loops.IsOkay() != kHwOk || m_faces.IsOkay() != kHwOk) {
    delete f;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}

long HwNlibSolidComponents::MakeLoop(unsigned loop, HwNlibTrimLoop*& result) const {
  // Numbers come from the file: one out of range is a damaged file, never a wild read.
  if (loop >= m_loops.size()) return HwFail(kHwFailure, kUnit);
  HwNlibCompositeCurve* model = new (std::nothrow) HwNlibCompositeCurve;
  HwNlibCompositeCurve* uv = new (std::nothrow) HwNlibCompositeCurve;
  // Both composites belong to this function until the trim loop is built, so failures go through
  // here to delete them. The default argument __builtin_LINE() is evaluated at the call, so the
  // report carries the line of the failing step and not the line of this lambda.
  const auto fail = [&](long status, unsigned long line = __builtin_LINE()) {
    delete model;
    delete uv;
    return HwFail(status, kUnit, line);
  };
  if (!model || !uv) return fail(kHwOutOfMemory);
  // Stays true only while the uses met so far have parameter-space curves. One use without them
  // drops the whole uv composite, since it would have a gap: of four edges with three uv curves,
  // the loop gets the model curve alone.
  bool complete = true;
  for (const HwNlibSolidEdgeUse* use : m_loops[loop]->uses) {
    if (use->isEdge) {
      if (use->edge >= m_edges.size() || !m_edges[use->edge].curve) return fail(kHwFailure);
      const HwNlibCurve* c = m_edges[use->edge].curve;
      // The composite receives a copy, reversed where the loop runs against the edge, so one edge
      // can serve two neighbouring faces in opposite directions.
      const long status = use->orientation ? model->AddCopyOfCurve(c) : model->AddReversedCopyOfCurve(c);
      if (status != kHwOk) return fail(status);
    }
    if (use->parameterSpaceCurves.empty()) complete = false;
    for (const HwNlibCurve* c : use->parameterSpaceCurves) {
      if (!c) return fail(kHwFailure);
      const long status = uv->AddCopyOfCurve(c);
      if (status != kHwOk) return fail(status);
    }
  }
  // Orientations are settled once the composite has all its curves, and for the uv composite only
  // if it is going to be kept.
  long status = model->FixupOrientations();
  if (status != kHwOk) return fail(status);
  if (complete) {
    status = uv->FixupOrientations();
    if (status != kHwOk) return fail(status);
  } else {
    delete uv;
    uv = nullptr;
  }
  result = new (std::nothrow) HwNlibTrimLoop(model, uv, 2, true);
  if (!result) return fail(kHwOutOfMemory);
  return kHwOk;
}

// Builds the untrimmed surface first and then adds the loops in their stored order. result is
// assigned only after the last loop went in; on failure it keeps its old value and the partial
// surface is deleted.
long HwNlibSolidComponents::MakeFace(unsigned face, HwNlibTrimmedSurface*& result) const {
  if (face >= m_faces.size()) return HwFail(kHwFailure, kUnit);
  const HwNlibSolidFace& f = *m_faces[face];
  if (!f.surface) return HwFail(kHwFailure, kUnit);
  HwNlibTrimmedSurface* t = nullptr;
  HW_TRY(kUnit, HwNlibTrimmedSurface::MakeTrimmedSurface(f.surface, false, t));
  for (unsigned loop : f.loops) {
    HwNlibTrimLoop* l = nullptr;
    long status = MakeLoop(loop, l);
    if (status == kHwOk) {
      status = t->AddTrimLoop(l, true);
      // A loop that was refused still belongs to this function; one that was accepted is left to
      // the trimmed surface.
      if (status != kHwOk) delete l;
    }
    if (status != kHwOk) {
      delete t;
      return HwFail(status, kUnit);
    }
  }
  t->MarkTrimLoopsCorrectlyOriented();
  // The order of the loops is vouched for only when the face was added with outerLoop set; the
  // orientation mark above does not depend on it.
  if (f.outerLoop) t->MarkTrimLoopsCorrectlyOrdered();
  result = t;
  return kHwOk;
}

namespace {
// Moves every trimmed surface from index first on by the pending transform of a shell or B-rep.
long SolidApplyPending(bool hasPending, const Nu::rmatrix& pending, HwStdVector<HwNlibTrimmedSurface*>& list,
                       unsigned first) {
  // Without a pending transform the matrix is not applied at all, which spares the surfaces a pass
  // through the identity.
  if (!hasPending) return kHwOk;
  for (unsigned i = first; i < list.size(); ++i) HW_TRY(kUnit, list[i]->Transform(&pending));
  return kHwOk;
}
}  // namespace

// Only the address of the components is kept, so they must outlive the shell and its copies. The
// pending matrix starts as the identity.
HwNlibShell::HwNlibShell(const HwNlibSolidComponents& components) : m_components(&components) { M_inirma(&m_pending); }

long HwNlibShell::SetFaces(const HwStdVector<HwNlibShellFace>& faces) {
  // Copy first, then swap: if the copy runs out of memory, the shell keeps its former faces.
  HwStdVector<HwNlibShellFace> copy(faces);
  HW_TRY(kUnit, copy.IsOkay());
  m_faces.swap(copy);
  return kHwOk;
}

long HwNlibShell::MakeCopy(HwNlibShell*& copy) const {
  HwNlibShell* c = new (std::nothrow) HwNlibShell(*m_components);
  if (!c) return HwFail(kHwOutOfMemory, kUnit);
  long status = c->SetFaces(m_faces);
  // The copy starts without a pending transform, so this call simply stores the matrix. The
  // components are shared with the original, not copied.
  if (status == kHwOk && m_hasPending) status = c->Transform(&m_pending);
  if (status != kHwOk) {
    delete c;
    return HwFail(status, kUnit);
  }
  copy = c;
  return kHwOk;
}

long HwNlibShell::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibShell::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

long HwNlibShell::MakeTrimmedSurfaces(HwStdVector<HwNlibTrimmedSurface*>& list) const {
  const unsigned first = list.size();
  // Remembers the face numbers already converted, so a face listed twice yields one surface: 3, 5,
  // 3 gives two. The map lives for one call, so two shells of a B-rep naming the same face each
  // produce it.
  HwStdMap<unsigned, bool> met;
  for (const HwNlibShellFace& f : m_faces) {
    if (met.find(f.first) != met.end()) continue;
    met[f.first] = true;
    HW_TRY(kUnit, met.IsOkay());
    HwNlibTrimmedSurface* t = nullptr;
    HW_TRY(kUnit, m_components->MakeFace(f.first, t));
    list.push_back(t);
    if (list.IsOkay() != kHwOk) {
      delete t;
      return HwFail(kHwOutOfMemory, kUnit);
    }
  }
  // Starting at first leaves alone the surfaces the caller already had in the list.
  return SolidApplyPending(m_hasPending, m_pending, list, first);
}

HwNlibBrep::HwNlibBrep(const HwNlibSolidComponents& components) : m_components(&components) { M_inirma(&m_pending); }

// The voids come by value, so the caller's list is untouched and the swap cannot fail halfway. The
// shells themselves are kept by pointer.
long HwNlibBrep::Create(HwNlibShell* outer, bool orientation, HwStdVector<HwNlibVoidShell> voids) {
  HW_TRY(kUnit, voids.IsOkay());
  m_outer = outer;
  m_outerOrientation = orientation;
  m_voids.swap(voids);
  return kHwOk;
}

long HwNlibBrep::CreateOpenShell(HwNlibShell* shell) {
  m_openShell = true;
  m_outer = shell;
  m_outerOrientation = true;
  return kHwOk;
}

long HwNlibBrep::MakeCopy(HwNlibBrep*& copy) const {
  HwNlibBrep* c = new (std::nothrow) HwNlibBrep(*m_components);
  if (!c) return HwFail(kHwOutOfMemory, kUnit);
  long status = c->Create(m_outer, m_outerOrientation, m_voids);
  // Create does not set the open-shell flag, so it is carried over separately. The copy points to
  // the same shells as the original.
  c->m_openShell = m_openShell;
  if (status == kHwOk && m_hasPending) status = c->Transform(&m_pending);
  if (status != kHwOk) {
    delete c;
    return HwFail(status, kUnit);
  }
  copy = c;
  return kHwOk;
}

long HwNlibBrep::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibBrep::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

// Each shell applies its own pending transform first and the B-rep's follows, over all surfaces
// added here. With 2 surfaces already in the list, 6 from the outer shell and 6 from a void,
// indices 2 to 13 are moved.
long HwNlibBrep::MakeTrimmedSurfaces(HwStdVector<HwNlibTrimmedSurface*>& list) const {
  const unsigned first = list.size();
  if (!m_outer) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_outer->MakeTrimmedSurfaces(list));
  for (const HwNlibVoidShell& v : m_voids) {
    if (!v.first) return HwFail(kHwFailure, kUnit);
    HW_TRY(kUnit, v.first->MakeTrimmedSurfaces(list));
  }
  return SolidApplyPending(m_hasPending, m_pending, list, first);
}
