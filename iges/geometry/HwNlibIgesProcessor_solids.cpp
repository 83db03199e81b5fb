// Entity translation on reading: the solid B-rep entities and the topology of solids.
#include "Iges/HwStatus.h"
#include "geometry/HwNlibIgesProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "geometry/HwNlibIgesProcessor_local.h"

// ---- Solid B-rep entities ---------------------------------------------------------------------

long HwNlibIgesProcessor::Process502(HwFFDIterator& it) {
  unsigned n = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  // The product is taken in double: with n = 2000000000, an unsigned 3 * n would wrap to
  // 1705032704, while 3.0 * n stays 6000000000 and is compared in full with the number of values
  // present.
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 3.0 * n));
  // Vertices count from 1, the index by which edges and loops in the file name them. Index 0 is
  // left to loops and faces, which stand alone under their DE.
  for (unsigned i = 1; i <= n; ++i) {
    Nu::point p;
    HW_TRY(kProcessorUnit, ReadPoint(it, p));
    HW_TRY(kProcessorUnit, m_owner.AddVertex(m_de, i, p));
  }
  // Moves off the last coordinate, so that the scan for associated data starts at the value after
  // it.
  HW_TRY(kProcessorUnit, it++);
  return m_owner.ScanForAssociatedData(m_de, it);
}

// An edge takes five values: its curve, the list and index of its start vertex, then the list and
// index of its end vertex. The vertex lists may come later in the file, since AddEdge has them
// translated on demand.
long HwNlibIgesProcessor::Process504(HwFFDIterator& it) {
  unsigned n = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 5.0 * n));
  for (unsigned i = 1; i <= n; ++i) {
    unsigned v[5];
    for (unsigned& x : v) HW_TRY(kProcessorUnit, ReadUnsigned(it, x));
    HW_TRY(kProcessorUnit, m_owner.AddEdge(m_de, i, v[0], v[1], v[2], v[3], v[4]));
  }
  HW_TRY(kProcessorUnit, it++);
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process508(HwFFDIterator& it) {
  unsigned loop = 0, n = 0;
  // The loop needs its number before its edges are read, because AddLoopEdge appends to a loop
  // named by that number and not by its DE.
  HW_TRY(kProcessorUnit, m_owner.AddLoop(m_de, loop));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 5.0 * n));
  for (unsigned i = 0; i < n; ++i) {
    unsigned type = 0, list = 0, index = 0, k = 0;
    bool orientation = false;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, type));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, list));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, index));
    HW_TRY(kProcessorUnit, ReadLogical(it, orientation));
    HW_TRY(kProcessorUnit, ReadUnsigned(it, k));
    // The check on n covers the five fixed values of an edge but not its parameter curves. These
    // add a flag and a pointer each, so k is checked by itself before the list grows.
    HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 2.0 * k));
    HwStdVector<unsigned> curves;
    for (unsigned j = 0; j < k; ++j) {
      bool isoparametric = false;
      unsigned curve = 0;
      // The flag is read to keep the iterator in step and is not passed on. Without this read the
      // pointer after it would be taken from the wrong place.
      HW_TRY(kProcessorUnit, ReadLogical(it, isoparametric));
      HW_TRY(kProcessorUnit, ReadUnsigned(it, curve));
      curves.push_back(curve);
      HW_TRY(kProcessorUnit, curves.IsOkay());
    }
    // Type 0 names an edge and any other value a vertex. In both cases list and index are the pair
    // under which the component was registered.
    HW_TRY(kProcessorUnit, m_owner.AddLoopEdge(loop, type == 0, list, index, orientation, curves));
  }
  HW_TRY(kProcessorUnit, it++);
  return m_owner.ScanForAssociatedData(m_de, it);
}

// The loop pointers are gathered as DEs first. AddFace then turns them, and the surface, into what
// the store holds, translating them where that has not happened yet.
long HwNlibIgesProcessor::Process510(HwFFDIterator& it) {
  unsigned surface = 0, n = 0;
  bool outer = false;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, surface));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, ReadLogical(it, outer));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
  HwStdVector<unsigned> loops;
  for (unsigned i = 0; i < n; ++i) {
    unsigned loop = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, loop));
    loops.push_back(loop);
    HW_TRY(kProcessorUnit, loops.IsOkay());
  }
  HW_TRY(kProcessorUnit, it++);
  HW_TRY(kProcessorUnit, m_owner.AddFace(m_de, surface, outer, loops));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process514(HwFFDIterator& it) {
  HwNlibShell* blank = nullptr;
  HW_TRY(kProcessorUnit, m_owner.MakeBlankShell(blank));
  // Owns the shell until it is stored, so that each early return below frees it.
  std::unique_ptr<HwNlibShell> shell(blank);
  unsigned n = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 2.0 * n));
  HwStdVector<HwNlibShellFace> faces;
  for (unsigned i = 0; i < n; ++i) {
    unsigned face = 0, number = 0;
    bool orientation = false;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, face));
    HW_TRY(kProcessorUnit, ReadLogical(it, orientation));
    // Faces are registered under index 0 of their DE. The shell keeps the component number found
    // here, not the DE, together with the orientation of this use of the face.
    HW_TRY(kProcessorUnit, m_owner.LookupSolidComponent(face, 0, number));
    faces.push_back({number, orientation});
    HW_TRY(kProcessorUnit, faces.IsOkay());
  }
  HW_TRY(kProcessorUnit, it++);
  HW_TRY(kProcessorUnit, shell->SetFaces(faces));
  // A shell moves with its solid only: its own matrix is not applied.
  HW_TRY(kProcessorUnit, m_owner.AddObject(m_de, shell.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

// The outer shell comes first, then the count of void shells and a pointer with an orientation
// flag for each. GetShell translates a shell that has not been reached yet, and one shell that
// cannot be had, outer or void, fails the whole solid.
long HwNlibIgesProcessor::Process186(HwFFDIterator& it) {
  HwNlibBrep* blank = nullptr;
  HW_TRY(kProcessorUnit, m_owner.MakeBlankBrep(blank));
  std::unique_ptr<HwNlibBrep> brep(blank);
  unsigned outerDE = 0, n = 0;
  bool outerOrientation = false;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, outerDE));
  HW_TRY(kProcessorUnit, ReadLogical(it, outerOrientation));
  HwNlibShell* outer = nullptr;
  HW_TRY(kProcessorUnit, m_owner.GetShell(outerDE, outer));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, 2.0 * n));
  HwStdVector<HwNlibVoidShell> voids;
  for (unsigned i = 0; i < n; ++i) {
    unsigned voidDE = 0;
    bool orientation = false;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, voidDE));
    HW_TRY(kProcessorUnit, ReadLogical(it, orientation));
    HwNlibShell* shell = nullptr;
    HW_TRY(kProcessorUnit, m_owner.GetShell(voidDE, shell));
    voids.push_back({shell, orientation});
    HW_TRY(kProcessorUnit, voids.IsOkay());
  }
  HW_TRY(kProcessorUnit, it++);
  HW_TRY(kProcessorUnit, brep->Create(outer, outerOrientation, voids));
  // The brep is given up here whether or not the call succeeds, so it must not be touched
  // afterwards.
  HW_TRY(kProcessorUnit, CheckTransformAndStore(brep.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

// ---- Topology of solids -----------------------------------------------------------------------

long HwNlibIges::AddVertex(unsigned de, unsigned index, const Nu::point& point) {
  unsigned number = 0;
  HW_TRY(kProcessorUnit, m_components.AddVertex(point, number));
  // Ties the pair used in the file to the running number in m_components. The third vertex of the
  // list at DE 21 is found under {21, 3}, whatever number it got there.
  m_componentIndex[{de, index}] = number;
  return m_componentIndex.IsOkay();
}

// Translates the entity first if needed, so references may point forward in the file. Process also
// returns kHwOk for most entities that failed, once they are logged, so it is the search below
// that tells whether the component exists.
long HwNlibIges::LookupSolidComponent(unsigned de, unsigned index, unsigned& number) {
  HW_TRY(kProcessorUnit, Process(de));
  const auto* p = m_componentIndex.find({de, index});
  if (p == m_componentIndex.end()) return HwFail(kHwFailure, kProcessorUnit);
  number = p->second;
  return kHwOk;
}

long HwNlibIges::AddEdge(unsigned de, unsigned index, unsigned curveDE, unsigned startList, unsigned startIndex,
                         unsigned endList, unsigned endIndex) {
  unsigned start = 0, end = 0, number = 0;
  // Both ends are resolved before the curve, and nothing is added to m_components until all three
  // are there. A failed lookup thus leaves no half-made edge.
  HW_TRY(kProcessorUnit, LookupSolidComponent(startList, startIndex, start));
  HW_TRY(kProcessorUnit, LookupSolidComponent(endList, endIndex, end));
  HwNlibCurve* curve = nullptr;
  bool isPoint = false;
  HW_TRY(kProcessorUnit, GetCurve(curveDE, curve, isPoint));
  // GetCurve can succeed with a point entity, which cannot carry an edge.
  if (isPoint || !curve) return HwFail(kHwFailure, kProcessorUnit);
  HW_TRY(kProcessorUnit, m_components.AddEdge(start, curve, end, number));
  m_componentIndex[{de, index}] = number;
  return m_componentIndex.IsOkay();
}

long HwNlibIges::AddLoop(unsigned de, unsigned& loop) {
  HW_TRY(kProcessorUnit, m_components.AddLoop(loop));
  // A loop is alone in its entity, so it goes under index 0, where AddFace looks for it.
  m_componentIndex[{de, 0u}] = loop;
  return m_componentIndex.IsOkay();
}

// Here loop is already a component number, while list, index and the parameter curves are still
// references of the file and are resolved first.
long HwNlibIges::AddLoopEdge(unsigned loop, bool isEdge, unsigned list, unsigned index, bool orientation,
                             const HwStdVector<unsigned>& parameterCurves) {
  unsigned number = 0;
  HW_TRY(kProcessorUnit, LookupSolidComponent(list, index, number));
  HwStdVector<HwNlibCurve*> curves;
  for (unsigned de : parameterCurves) {
    HwNlibCurve* curve = nullptr;
    bool isPoint = false;
    HW_TRY(kProcessorUnit, GetCurve(de, curve, isPoint));
    if (isPoint || !curve) return HwFail(kHwFailure, kProcessorUnit);
    curves.push_back(curve);
    HW_TRY(kProcessorUnit, curves.IsOkay());
  }
  return m_components.AddLoopEdge(loop, isEdge, number, orientation, curves);
}

long HwNlibIges::AddFace(unsigned de, unsigned surfaceDE, bool outerLoop, const HwStdVector<unsigned>& loops) {
  HwNlibSurface* surface = nullptr;
  HW_TRY(kProcessorUnit, GetSurface(surfaceDE, surface));
  HwStdVector<unsigned> numbers;
  for (unsigned l : loops) {
    unsigned number = 0;
    // Each l is the DE of a loop entity. The numbers keep the order of the file, which matters
    // because outerLoop speaks of a loop by its place in the list.
    HW_TRY(kProcessorUnit, LookupSolidComponent(l, 0, number));
    numbers.push_back(number);
    HW_TRY(kProcessorUnit, numbers.IsOkay());
  }
  unsigned face = 0;
  HW_TRY(kProcessorUnit, m_components.AddFace(surface, outerLoop, numbers, face));
  m_componentIndex[{de, 0u}] = face;
  return m_componentIndex.IsOkay();
}

long HwNlibIges::MakeBlankShell(HwNlibShell*& shell) {
  // The shell is built on m_components because its faces are numbers that mean something only
  // there. The caller owns the result.
  shell = new (std::nothrow) HwNlibShell(m_components);
  return shell ? kHwOk : HwFail(kHwOutOfMemory, kProcessorUnit);
}

long HwNlibIges::MakeBlankBrep(HwNlibBrep*& brep) {
  // As with the shell, nothrow turns a lack of memory into a status, and the caller owns the brep
  // until it is stored.
  brep = new (std::nothrow) HwNlibBrep(m_components);
  return brep ? kHwOk : HwFail(kHwOutOfMemory, kProcessorUnit);
}
