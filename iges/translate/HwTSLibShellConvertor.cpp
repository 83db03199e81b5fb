#include "translate/HwTSLibShellConvertor.h"

#include <new>

#include "Iges/HwStatus.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwbspline.h"

namespace {
const char* const kTscUnit = "HwTSLibShellConvertor";

// The record of a pool number already written, if any.
bool TscMapped(const HwStdMap<unsigned, unsigned>& map, unsigned key, unsigned& record) {
  const auto* found = map.find(key);
  if (found == map.end()) return false;
  record = found->second;
  return true;
}

long TscRecord(HwStdMap<unsigned, unsigned>& map, unsigned key, unsigned record) {
  map[key] = record;
  return map.IsOkay() == kHwOk ? kHwOk : kHwOutOfMemory;
}
}  // namespace

HwTSLibShellConvertor::~HwTSLibShellConvertor() {
  // The description holds the converted curves and surfaces; the kernel copied them.
  for (unsigned i = 0; i < m_data.curves.GetSize(); ++i) delete m_data.curves[i];
  for (unsigned i = 0; i < m_data.surfaces.GetSize(); ++i) delete m_data.surfaces[i];
}

long HwTSLibShellConvertor::ConvertBrep(const HwNlibBrep* brep, IwBrep*& result) {
  result = nullptr;
  if (!brep || !brep->GetOuterShell() || brep->GetComponents() != &m_components) return HwFail(kHwFailure, kTscUnit);
  m_data.tolerance = m_converter.Get3DTolerance();
  HW_TRY(kTscUnit, ConvertShell(brep->GetOuterShell(), brep->GetOuterShellOrientation()));
  for (const HwNlibVoidShell& v : brep->GetVoidShells()) {
    if (!v.first) return HwFail(kHwFailure, kTscUnit);
    HW_TRY(kTscUnit, ConvertShell(v.first, v.second));
  }
  IwBrep* made = nullptr;
  try {
    made = new (m_converter.GetContext()) IwBrep(m_converter.GetContext());
  } catch (const std::bad_alloc&) {
    return HwFail(kHwOutOfMemory, kTscUnit);
  }
  made->SetTolerance(m_converter.Get3DTolerance());
  const long status = made->MakeTopologyFromData(m_data);
  if (status != IW_SUCCESS) {
    delete made;
    return HwFail(status, kTscUnit);
  }
  result = made;
  return kHwOk;
}

long HwTSLibShellConvertor::ConvertShell(const HwNlibShell* shell, bool /*orientation*/) {
  // The kernel orients a closed solid with the material inside by itself, so the shell's flag
  // need not be carried over. It reads the side of its surface a face is on from the winding
  // of its outer loop, so a face used against its surface's normal gets its loops reversed.
  if (!shell || shell->GetComponents() != &m_components) return HwFail(kHwFailure, kTscUnit);
  if (shell->HasPendingTransform()) return HwFail(kHwFailure, kTscUnit);  // only the solid's own matrix can be applied
  IwTopologyShell record;
  for (const HwNlibShellFace& f : shell->GetFaces()) {
    const bool known = m_faces.find(f.first) != m_faces.end();
    unsigned face = 0;
    m_faceReversed = !f.second;
    HW_TRY(kTscUnit, ConvertFace(f.first, face));
    // A face between the solid and a void is made once and belongs to the first shell
    // that lists it: the kernel puts a face in one shell only.
    if (!known) record.faces.Add(long(face));
  }
  m_data.shells.Add(record);
  return kHwOk;
}

long HwTSLibShellConvertor::ConvertFace(unsigned face, unsigned& record) {
  if (TscMapped(m_faces, face, record)) return kHwOk;
  if (face >= m_components.GetFaceCount()) return HwFail(kHwFailure, kTscUnit);
  const HwNlibSolidFace& f = m_components.GetFace(face);
  IwBSplineSurface* surface = nullptr;
  bool parameterization = false;
  const long status = m_converter.ConvertSurface(f.surface, surface, parameterization);
  if (status != kHwOk) {
    delete surface;
    return HwFail(status, kTscUnit);
  }
  IwTopologyFace made;
  made.surface = long(m_data.surfaces.GetSize());
  m_data.surfaces.Add(surface);
  made.domain = surface->GetNaturalUVDomain();
  made.tolerance = 0;
  made.firstLoop = long(m_data.loops.GetSize());
  for (unsigned loop : f.loops) HW_TRY(kTscUnit, ConvertLoop(loop, parameterization));
  made.loopCount = long(m_data.loops.GetSize()) - made.firstLoop;
  record = m_data.faces.GetSize();
  HW_TRY(kTscUnit, TscRecord(m_faces, face, record));
  m_data.faces.Add(made);
  return kHwOk;
}

long HwTSLibShellConvertor::ConvertLoop(unsigned loop, bool /*parameterization*/) {
  // The edges' model-space curves make the loop; parameter curves the pool may hold are the
  // kernel's to find again on the surface.
  if (loop >= m_components.GetLoopCount()) return HwFail(kHwFailure, kTscUnit);
  IwTopologyLoop made;
  made.firstUse = long(m_data.edgeUses.GetSize());
  for (const HwNlibSolidEdgeUse* use : m_components.GetLoop(loop).uses) {
    if (!use) return HwFail(kHwFailure, kTscUnit);
    unsigned record = 0;
    if (!use->isEdge) {
      // A vertex use bounds no area: its vertex is made, the loop goes on without it.
      HW_TRY(kTscUnit, ConvertVertex(use->edge, record));
      continue;
    }
    HW_TRY(kTscUnit, ConvertEdge(use->edge, record));
    IwTopologyEdgeUse edgeUse;
    edgeUse.edge = long(record);
    edgeUse.sense = use->orientation ? 1 : -1;
    m_data.edgeUses.Add(edgeUse);
  }
  made.useCount = long(m_data.edgeUses.GetSize()) - made.firstUse;
  if (m_faceReversed)
    for (long a = made.firstUse, b = made.firstUse + made.useCount - 1; a <= b; ++a, --b) {
      IwTopologyEdgeUse first = m_data.edgeUses[unsigned(a)], last = m_data.edgeUses[unsigned(b)];
      first.sense = -first.sense;
      last.sense = -last.sense;
      m_data.edgeUses[unsigned(a)] = last;
      m_data.edgeUses[unsigned(b)] = first;
    }
  // A loop of a lone vertex (the tip of a cone) is left out of the face.
  if (made.useCount > 0) m_data.loops.Add(made);
  return kHwOk;
}

long HwTSLibShellConvertor::ConvertEdge(unsigned edge, unsigned& record) {
  if (TscMapped(m_edges, edge, record)) return kHwOk;
  if (edge >= m_components.GetEdgeCount()) return HwFail(kHwFailure, kTscUnit);
  const HwNlibSolidEdge& e = m_components.GetEdge(edge);
  IwBSplineCurve* curve = nullptr;
  const long status = m_converter.ConvertCurve(3, e.curve, curve);
  if (status != kHwOk) {
    delete curve;
    return HwFail(status, kTscUnit);
  }
  IwTopologyEdge made;
  made.curve = long(m_data.curves.GetSize());
  m_data.curves.Add(curve);
  made.interval = curve->GetNaturalInterval();
  made.tolerance = 0;
  unsigned from = 0, to = 0;
  HW_TRY(kTscUnit, ConvertVertex(e.startVertex, from));
  HW_TRY(kTscUnit, ConvertVertex(e.endVertex, to));
  made.from = long(from);
  made.to = long(to);
  record = m_data.edges.GetSize();
  HW_TRY(kTscUnit, TscRecord(m_edges, edge, record));
  m_data.edges.Add(made);
  return kHwOk;
}

long HwTSLibShellConvertor::ConvertVertex(unsigned vertex, unsigned& record) {
  if (TscMapped(m_vertices, vertex, record)) return kHwOk;
  if (vertex >= m_components.GetVertexCount()) return HwFail(kHwFailure, kTscUnit);
  const Nu::point& p = m_components.GetVertex(vertex);
  IwTopologyVertex made;
  made.point = IwPoint3d(p.x, p.y, p.z);
  made.tolerance = 0;
  record = m_data.vertices.GetSize();
  HW_TRY(kTscUnit, TscRecord(m_vertices, vertex, record));
  m_data.vertices.Add(made);
  return kHwOk;
}

long HwNlibObjectToTSLib::ConvertBrep(const HwNlibBrep* brep, IwBrep*& result) const {
  result = nullptr;
  if (!brep || !brep->GetComponents()) return HwFail(kHwFailure, kTscUnit);
  IwAxis2Placement placement;
  IwVector3d scale(1, 1, 1);
  if (brep->HasPendingTransform())
    HW_TRY(kTscUnit, ConvertTransformation(brep->GetPendingTransform(), placement, scale));
  IwBrep* made = nullptr;
  {
    HwTSLibShellConvertor convertor(*this, *brep->GetComponents());
    HW_TRY(kTscUnit, convertor.ConvertBrep(brep, made));
  }
  IwTA<IwFace*> faces;
  made->GetFaces(faces);
  long status = faces.GetSize() > 0 ? kHwOk : kHwNoFace;
  if (status == kHwOk && brep->HasPendingTransform()) status = made->Transform(placement, &scale);
  if (status != kHwOk) {
    delete made;
    return HwFail(status, kTscUnit);
  }
  result = made;
  return kHwOk;
}
