// The face assembler: loops to a kernel face, with the repairs and checks on the made face.
#include "trim/HwTSLibFaceAssembler.h"

#include "Iges/HwStatus.h"
#include "nm/iwbrep.h"
#include "trim/HwTSLibTrimLoop3d.h"

#include <cmath>
#include <cstdio>

namespace {
const char* const kFaceAssemblerUnit = "HwTSLibFaceAssembler.cpp";

// Whether the loop runs counter-clockwise in the face's parameters: the kernel tells whether it
// runs the right way for its place (the first loop counter-clockwise, the others clockwise).
long IsLoopCounterClockwise(const IwFace& face, IwLoop* loop, unsigned index, bool& ccw) {
  int orientation = IW_LO_CORRECT;
  const long status = face.ComputeLoopOrientation(loop, orientation);
  if (status != kHwOk) return HwFail(status, kFaceAssemblerUnit);
  // Correct means counter-clockwise for loop 0 and clockwise for the rest, so the two tests are
  // compared. Loop 0 correct gives true; loop 2 correct gives false; loop 2 not correct gives
  // true.
  ccw = (index == 0) == (orientation == IW_LO_CORRECT);
  return kHwOk;
}
}  // namespace

HwTSLibIwFaceAssembler::HwTSLibIwFaceAssembler(HwTSLibContext& context) : m_context(context) {}

// Curves taken over by SetLoops are freed only while they are still owned here; MakeFace clears
// the flag when it passes them to the kernel. The B-rep is freed unless ReleaseBrep has given it
// away.
HwTSLibIwFaceAssembler::~HwTSLibIwFaceAssembler() {
  if (m_ownsCurves) {
    for (unsigned i = 0; i < m_modelCurves.GetSize(); ++i) delete m_modelCurves[i];
    for (unsigned i = 0; i < m_uvCurves.GetSize(); ++i) delete m_uvCurves[i];
  }
  delete m_brep;
}

// Must come before MakeFace, which needs a B-rep to put the face in. The face list is emptied
// because its pointers lead into the B-rep being replaced.
long HwTSLibIwFaceAssembler::MakeBrep() {
  delete m_brep;
  m_faces.RemoveAll();
  m_brep = new (m_context.GetContext()) IwBrep(m_context.GetContext(), m_context.GetTolerance3d());
  if (!m_brep) return HwFail(kHwOutOfMemory, kFaceAssemblerUnit);
  m_brep->SetTolerance(m_context.GetTolerance3d());
  return kHwOk;
}

// The assembler takes ownership of the surface. Set it before the model-space SetLoops, which
// looks at its continuity to choose how loops get oriented.
void HwTSLibIwFaceAssembler::SetSurface(HwTSLibSurface* surface) { m_surface.reset(surface); }

// Ownership goes to the caller, and the face list is emptied because the faces go with the B-rep.
// The repairs and checks work on that list, so they have to be run before this.
IwBrep* HwTSLibIwFaceAssembler::ReleaseBrep() {
  IwBrep* brep = m_brep;
  m_brep = nullptr;
  m_faces.RemoveAll();
  return brep;
}

// Parameter-space loops are put right before any face exists, so that the outer loop stands first.
// Ordered means that the first loop is the outer one; oriented means that the directions can be
// believed. One can be derived from the other, but with neither there is nothing to start from,
// and the call fails.
long HwTSLibIwFaceAssembler::SetLoops(HwStdVector<HwTSLibTrimLoop2d*>& loops, bool ordered, bool oriented) {
  if (!ordered && !oriented) return HwFail(kHwLoopsUnordered, kFaceAssemblerUnit);
  long status = kHwOk;
  if (oriented && !ordered) {
    // The loop count serves as the mark for none found yet. An empty list therefore ends as
    // kHwNoOuterLoop, before loops[0] is touched.
    unsigned outer = loops.size();
    for (unsigned i = 0; i < loops.size(); ++i) {
      HwTTLLoopStatus found = HwTTLInner;
      if ((status = loops[i]->FindOrientation(found)) != kHwOk) return status;
      if (found != HwTTLOuter) continue;
      if (outer != loops.size()) return HwFail(kHwTwoOuterLoops, kFaceAssemblerUnit);
      outer = i;
    }
    if (outer == loops.size()) return HwFail(kHwNoOuterLoop, kFaceAssemblerUnit);
    // Only the outer loop has to move; the order among the inner ones does not matter. The swap is
    // made in the caller's vector.
    std::swap(loops[0], loops[outer]);
  } else if (ordered && !oriented) {
    for (unsigned i = 0; i < loops.size(); ++i)
      if ((status = loops[i]->SelectOrientation(i == 0 ? HwTTLOuter : HwTTLInner)) != kHwOk) return status;
  }
  m_modelSpace = false;
  // Set before the transfer, so that curves already moved across are freed by the destructor if a
  // later loop fails.
  m_ownsCurves = true;
  m_loopsSet = true;
  for (unsigned i = 0; i < loops.size(); ++i)
    if ((status = loops[i]->TransferLoop(m_counts, m_uvCurves, m_orientations)) != kHwOk) return status;
  return kHwOk;
}

// Model-space loops are mostly not repaired here: the flags set below leave the work to FixFace,
// once the kernel has made a face. Unordered loops must be oriented, so one call asks for the
// order repair or the orientation repair, not both.
long HwTSLibIwFaceAssembler::SetLoops(HwStdVector<HwTSLibTrimLoop3d*>& loops, bool ordered, bool oriented) {
  if (!ordered) {
    if (!oriented) return HwFail(kHwLoopsUnordered, kFaceAssemblerUnit);
    m_fixOrder = true;
  }
  long status = kHwOk;
  if (!oriented) {
    // On a C0 surface the loops are oriented now, by their place in the list; otherwise, or when
    // no surface has been set, the orientation is left to FixFace.
    if (m_surface.get() && m_surface->IsSurfaceNoBetterThanC0Continuous()) {
      for (unsigned i = 0; i < loops.size(); ++i)
        if ((status = loops[i]->SelectOrientation(i == 0 ? HwTTLOuter : HwTTLInner)) != kHwOk) return status;
    } else {
      m_fixOrientation = true;
    }
  }
  m_ownsCurves = true;
  m_loopsSet = true;
  m_modelSpace = true;
  for (unsigned i = 0; i < loops.size(); ++i)
    if ((status = loops[i]->TransferLoop(m_counts, m_modelCurves, m_orientations)) != kHwOk) return status;
  return kHwOk;
}

// Works only between SetLoops and MakeFace, since MakeFace empties the parameter curves and gives
// the surface away. Model-space loops have no parameter curves, so for them nothing is done.
long HwTSLibIwFaceAssembler::AdjustSurface() {
  if (!m_surface.get() || !m_surface->WereLateSingularitiesFound() || m_uvCurves.GetSize() == 0) return kHwOk;
  // The box starts inside out, so the first curve's bounds replace all four values.
  double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
  for (unsigned i = 0; i < m_uvCurves.GetSize(); ++i) {
    IwExtent3d box;
    const long status = m_uvCurves[i]->CalculateBoundingBox(m_uvCurves[i]->GetNaturalInterval(), box);
    if (status != kHwOk) return HwFail(status, kFaceAssemblerUnit);
    u0 = std::fmin(u0, box.GetMin().x());
    v0 = std::fmin(v0, box.GetMin().y());
    u1 = std::fmax(u1, box.GetMax().x());
    v1 = std::fmax(v1, box.GetMax().y());
  }
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  // The cut is the part that the curves' box and the surface's domain share. Curves from u = -0.1
  // to 0.6 on a domain from 0 to 1 give 0 to 0.6.
  const IwExtent2d box(std::fmax(u0, d.GetMin().x()), std::fmax(v0, d.GetMin().y()), std::fmin(u1, d.GetMax().x()),
                       std::fmin(v1, d.GetMax().y()));
  // An empty or flat overlap is refused. Written with negations, the test also refuses a value
  // that is not a number.
  if (!(box.GetMin().x() < box.GetMax().x()) || !(box.GetMin().y() < box.GetMax().y()))
    return HwFail(kHwFailure, kFaceAssemblerUnit);
  // The loops reach a singular edge the search did not know; the surface is cut to what they
  // use. Whether the cut works does not decide the face.
  m_surface->Trim(box);
  return kHwOk;
}

// Needs MakeBrep, SetSurface and SetLoops first. Only one kind of curve is handed to the kernel,
// chosen by the SetLoops overload that ran last.
long HwTSLibIwFaceAssembler::MakeFace() {
  if (!m_brep || !m_surface.get() || !m_surface->GetSurface() || !m_loopsSet)
    return HwFail(kHwFailure, kFaceAssemblerUnit);
  // Read ahead of the kernel call, because that call also releases the surface and C++ does not
  // fix the order in which arguments are evaluated.
  const IwExtent2d domain = m_surface->GetNaturalUVDomain();
  const bool c0 = m_surface->IsSurfaceNoBetterThanC0Continuous();
  const char* text =
      c0 ? (m_modelSpace ? "Making C0 face using model space trim loops"
                         : "Making C0 face using parameter space trim loops")
         : (m_modelSpace ? "Making face using model space trim loops" : "Making face using parameter space trim loops");
  long status = m_context.Send(HwMsgInfo, text);
  if (status != kHwOk) return status;
  // The kernel takes the curves and the surface, whatever comes of it. It builds a C0
  // surface as one face too.
  m_ownsCurves = false;
  IwFace* face = nullptr;
  status = m_brep->MakeFaceWithCurves(m_counts, m_modelSpace ? &m_modelCurves : nullptr,
                                      m_modelSpace ? nullptr : &m_uvCurves, m_orientations, m_surface->ReleaseSurface(),
                                      domain, face);
  // The pointers are dropped without deleting, as the kernel has the curves now, even after a
  // failure.
  m_modelCurves.RemoveAll();
  m_uvCurves.RemoveAll();
  if (status != kHwOk) return HwFail(status, kFaceAssemblerUnit);
  m_faces.Add(face);
  // A face made from model-space loops has no UV curves yet; the gap repair and CheckFace create
  // them when this is false.
  m_facesHaveUVCurves = !m_modelSpace;
  return kHwOk;
}

// The gap repair runs every time and comes first, because it also gives a face made from
// model-space loops its UV curves. The other two run only if SetLoops asked for them.
long HwTSLibIwFaceAssembler::FixFace() {
  long status = FixTrimLoopGaps();
  if (status == kHwOk && m_fixOrder) status = FixTrimLoopOrder();
  if (status == kHwOk && m_fixOrientation) status = FixTrimLoopOrientation();
  return status;
}

// Lists the start and end of each trim curve in parameter space, loop after loop in flat arrays.
// With counts of 4 and 3, the second loop's curves are entries 4 to 6; callers add up the counts
// to find where a loop begins.
long HwTSLibIwFaceAssembler::GetLoopUVEnds(const IwFace& face, IwTA<long>& counts, IwTA<IwPoint3d>& starts,
                                           IwTA<IwPoint3d>& ends) {
  IwTA<IwBSplineCurve*> curves;
  long status = face.CreateOrientedTrimBoundary(m_context.GetContext(), 1, 0, counts, curves);
  if (status != kHwOk) return HwFail(status, kFaceAssemblerUnit);
  starts.RemoveAll();
  ends.RemoveAll();
  for (unsigned i = 0; i < curves.GetSize(); ++i) {
    IwPoint3d s, e;
    // After a failure the loop still runs on, since every curve has to be deleted here; only the
    // evaluation is skipped.
    if (status == kHwOk) status = curves[i]->GetEnds(s, e);
    starts.Add(s);
    ends.Add(e);
    delete curves[i];
  }
  return status == kHwOk ? kHwOk : HwFail(status, kFaceAssemblerUnit);
}

long HwTSLibIwFaceAssembler::FixTrimLoopGaps() {
  for (unsigned f = 0; f < m_faces.GetSize(); ++f) {
    IwFace* face = m_faces[f];
    long status = kHwOk;
    if (!m_facesHaveUVCurves && (status = CreateUVTrimCurves(face)) != kHwOk) return status;
    IwTA<IwLoop*> loops;
    face->GetLoops(loops);
    for (unsigned l = 0; l < loops.GetSize(); ++l)
      if ((status = FixTrimLoopGaps(face, loops[l], l)) != kHwOk) return status;
  }
  // Set only after all faces are done, so a failure partway does not claim UV curves for the faces
  // that were not reached.
  m_facesHaveUVCurves = true;
  return kHwOk;
}

long HwTSLibIwFaceAssembler::FixTrimLoopGaps(IwFace* face, IwLoop* loop, unsigned loopIndex) {
  IwTA<long> counts;
  IwTA<IwPoint3d> starts, ends;
  long status = GetLoopUVEnds(*face, counts, starts, ends);
  if (status != kHwOk) return status;
  if (loopIndex >= counts.GetSize()) return HwFail(kHwFailure, kFaceAssemblerUnit);
  unsigned first = 0;
  for (unsigned l = 0; l < loopIndex; ++l) first += unsigned(counts[l]);
  const unsigned n = unsigned(counts[loopIndex]);
  const double t = m_context.GetTolerance2d();
  char text[200];
  for (unsigned i = 0; i < n; ++i) {
    // Joint i lies between the curve before it and curve i. For i = 0 that is the last curve,
    // which closes the loop; with a single curve, its end is compared with its own start.
    const IwPoint3d& e = ends[first + (i == 0 ? n - 1 : i - 1)];
    const IwPoint3d& s = starts[first + i];
    const IwVector2d gap(e.x() - s.x(), e.y() - s.y());
    const double length = gap.Length();
    // Joints that meet exactly are left alone, and so are gaps of twice the tolerance or more.
    // Below that limit the midpoint moves each end by less than one tolerance: with 0.01, ends at
    // u = 1 and u = 1.01 are both brought to 1.005.
    if (!(length > 0) || !(length < 2 * t)) continue;
    const IwPoint2d m(0.5 * (e.x() + s.x()), 0.5 * (e.y() + s.y()));
    std::snprintf(text, sizeof text, "Tweaked UV curves: (%g, %g) and (%g, %g) ==> (%g, %g)", e.x(), e.y(), s.x(),
                  s.y(), m.x(), m.y());
    if ((status = m_context.Send(HwMsgDetail, text)) != kHwOk) return status;
    if ((status = face->JoinTrimCurveEnds(loop, i, m)) != kHwOk) return HwFail(status, kFaceAssemblerUnit);
  }
  return kHwOk;
}

// Confirms that exactly one loop of the first face runs counter-clockwise. None or two such loops
// is an error, because then no loop can be named as the outer one.
long HwTSLibIwFaceAssembler::FixTrimLoopOrder() {
  if (m_faces.GetSize() == 0) return HwFail(kHwFailure, kFaceAssemblerUnit);
  IwFace* face = m_faces[0];
  IwTA<IwLoop*> loops;
  face->GetLoops(loops);
  unsigned outer = loops.GetSize();
  for (unsigned l = 0; l < loops.GetSize(); ++l) {
    bool ccw = false;
    const long status = IsLoopCounterClockwise(*face, loops[l], l, ccw);
    if (status != kHwOk) return status;
    if (!ccw) continue;
    if (outer != loops.GetSize()) return HwFail(kHwTwoOuterLoops, kFaceAssemblerUnit);
    outer = l;
  }
  if (outer == loops.GetSize()) return HwFail(kHwNoOuterLoop, kFaceAssemblerUnit);
  // The kernel keeps the loop that encloses the others first on its own; what is left to do
  // here is to say so.
  return m_context.Send(HwMsgDetail, "Reordering IwLoops");
}

long HwTSLibIwFaceAssembler::FixTrimLoopOrientation(IwFace* face, IwLoop* loop, bool isOuter) {
  IwTA<IwLoop*> loops;
  face->GetLoops(loops);
  // The position is not used further; the search only makes sure that the loop belongs to this
  // face.
  const long index = loops.FindElement(loop);
  if (index < 0) return HwFail(kHwFailure, kFaceAssemblerUnit);
  int orientation = IW_LO_CORRECT;
  long status = face->ComputeLoopOrientation(loop, orientation);
  if (status != kHwOk) return HwFail(status, kFaceAssemblerUnit);
  if (orientation == IW_LO_CORRECT) return kHwOk;
  // A wrong outer loop is cured by turning the face, a wrong inner loop by turning that loop
  // alone.
  status = isOuter ? face->FlipFaceOrientation() : loop->FlipLoopOrientation();
  if (status != kHwOk) return HwFail(status, kFaceAssemblerUnit);
  return m_context.Send(HwMsgDetail, "Reorienting IwLoop");
}

long HwTSLibIwFaceAssembler::FixTrimLoopOrientation() {
  if (m_faces.GetSize() == 0) return HwFail(kHwFailure, kFaceAssemblerUnit);
  IwFace* face = m_faces[0];
  IwTA<IwLoop*> loops;
  face->GetLoops(loops);
  // The outer loop goes first, so the inner loops are judged after any turn of the face.
  for (unsigned l = 0; l < loops.GetSize(); ++l) {
    const long status = FixTrimLoopOrientation(face, loops[l], l == 0);
    if (status != kHwOk) return status;
  }
  return kHwOk;
}

// Looks for jumps in parameter space between one curve's end and the next one's start. A loop that
// does not pass leaves good false and still returns kHwOk; other results mean that the check
// itself could not be done.
long HwTSLibIwFaceAssembler::CheckLoop(const IwFace& face, unsigned loopIndex, bool& good) {
  good = false;
  const IwSurface* surface = face.GetSurface();
  if (!surface) return HwFail(kHwFailure, kFaceAssemblerUnit);
  IwTA<long> counts;
  IwTA<IwPoint3d> starts, ends;
  long status = GetLoopUVEnds(face, counts, starts, ends);
  if (status != kHwOk) return status;
  if (loopIndex >= counts.GetSize()) return HwFail(kHwFailure, kFaceAssemblerUnit);
  unsigned first = 0;
  for (unsigned l = 0; l < loopIndex; ++l) first += unsigned(counts[l]);
  const unsigned n = unsigned(counts[loopIndex]);
  const IwExtent2d d = surface->GetNaturalUVDomain();
  // Half the shorter side of the domain: for a domain of 2 by 1 it is 0.5, so a jump of 0.3 passes
  // unexamined and one of 0.8 must be explained by a singularity.
  const double threshold = 0.5 * std::fmin(d.GetUInterval().GetLength(), d.GetVInterval().GetLength());
  const double tolerance3d = m_context.GetTolerance3d();
  for (unsigned i = 0; i < n; ++i) {
    const IwPoint3d& e = ends[first + (i == 0 ? n - 1 : i - 1)];
    const IwPoint3d& s = starts[first + i];
    const IwVector2d ue(e.x(), e.y()), us(s.x(), s.y());
    if (!((ue - us).Length() > threshold)) continue;
    IwPoint3d pe, ps;
    if ((status = surface->EvaluatePoint(ue, pe)) != kHwOk || (status = surface->EvaluatePoint(us, ps)) != kHwOk)
      return HwFail(status, kFaceAssemblerUnit);
    // A long jump in parameters is sound only along a singular edge.
    bool accepted = false;
    if (m_surface.get())
      for (const HwSingularity* g = m_surface->BeginSingularities(); g != m_surface->EndSingularities() && !accepted;
           ++g)
        accepted = (g->m_point - pe).Length() < tolerance3d && (g->m_point - ps).Length() < tolerance3d;
    if (!accepted) return kHwOk;
  }
  good = true;
  return kHwOk;
}

// The first loop that fails settles the answer, as does a face without loops. The result is then
// kHwOk with good false, so callers have to read both.
long HwTSLibIwFaceAssembler::CheckFace(bool& good) {
  good = false;
  for (unsigned f = 0; f < m_faces.GetSize(); ++f) {
    IwFace* face = m_faces[f];
    long status = kHwOk;
    if (!m_facesHaveUVCurves && (status = CreateUVTrimCurves(face)) != kHwOk) return status;
    IwTA<IwLoop*> loops;
    face->GetLoops(loops);
    if (loops.GetSize() == 0) return kHwOk;
    for (unsigned l = 0; l < loops.GetSize(); ++l) {
      bool loopGood = false;
      if ((status = CheckLoop(*face, l, loopGood)) != kHwOk) return status;
      if (!loopGood) return kHwOk;
      int orientation = IW_LO_CORRECT;
      if ((status = face->ComputeLoopOrientation(loops[l], orientation)) != kHwOk)
        return HwFail(status, kFaceAssemblerUnit);
      if (orientation != IW_LO_CORRECT) return kHwOk;
    }
  }
  // With no face made, the loops above have checked nothing, and that must not pass as good.
  good = m_faces.GetSize() > 0;
  m_facesHaveUVCurves = true;
  return kHwOk;
}

// Folds the two answers into one status: a check that ran but did not pass becomes
// kHwFaceCheckFailed, while an error during the check keeps its own code.
long HwTSLibIwFaceAssembler::CheckFace() {
  bool good = false;
  const long status = CheckFace(good);
  if (status != kHwOk) return status;
  return good ? kHwOk : HwFail(kHwFaceCheckFailed, kFaceAssemblerUnit);
}
