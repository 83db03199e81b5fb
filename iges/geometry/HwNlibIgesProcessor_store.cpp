// The store of translated entities (HwNlibIges): reading a file, translating its entities and
// handing them out.
#include "Iges/HwStatus.h"
#include "geometry/HwNlibIgesProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "geometry/HwNlibIgesProcessor_local.h"

// ---- The store --------------------------------------------------------------------------------

HwNlibIges::HwNlibIges(HwIgesFile& file, Nu::stacks* stack, HwIgesAITEPAHandler* handler,
                       HwAbstractMessageLogger& logger, HwNlibIgesProgressTracker* tracker)
    : m_file(file), m_handler(handler), m_stack(stack), m_logger(logger), m_tracker(tracker) {}

HwNlibIges::~HwNlibIges() = default;

long HwNlibIges::ProcessAll() {
  if (m_tracker) HW_TRY(kProcessorUnit, m_tracker->EntityCount(m_file.CountValidEntities()));
  // The members of subfigure definitions, whatever their own status says: many writers mark
  // them independent, and passed at the top level they would be machined once more than the
  // instances place them. The pointers follow the depth, name and count (entity 308).
  for (const auto* p = m_file.BeginDirectory(); p != m_file.EndDirectory(); ++p) {
    if (p->second.m_entityType != 308 || !m_file.ParametersPresent(p->first)) continue;
    const HwFreeFormattedData& values = m_file.GetParameters(p->first);
    if (values.Count() < 4 || !values[3].IsInteger() || values[3].GetInteger() < 0) continue;
    const unsigned n = static_cast<unsigned>(values[3].GetInteger());
    for (unsigned i = 4; i < values.Count() && i - 4 < n; ++i)
      if (values[i].IsInteger() && values[i].GetInteger() > 0)
        m_definitionMembers[static_cast<unsigned>(values[i].GetInteger())] = p->first;
    HW_TRY(kProcessorUnit, m_definitionMembers.IsOkay());
  }
  // The curves on a surface that bound a trimmed surface (entity 144: its outer loop, then its
  // inner ones), which come in with it and not again as curves, whatever their status says.
  for (const auto* p = m_file.BeginDirectory(); p != m_file.EndDirectory(); ++p) {
    if (p->second.m_entityType != 144 || !m_file.ParametersPresent(p->first)) continue;
    const HwFreeFormattedData& values = m_file.GetParameters(p->first);
    if (values.Count() < 5 || !values[3].IsInteger() || values[3].GetInteger() < 0) continue;
    const unsigned inner = static_cast<unsigned>(values[3].GetInteger());
    for (unsigned i = 4; i < values.Count() && i - 4 <= inner; ++i)
      if (values[i].IsInteger() && values[i].GetInteger() > 0)
        m_boundaries[static_cast<unsigned>(values[i].GetInteger())] = p->first;
    HW_TRY(kProcessorUnit, m_boundaries.IsOkay());
  }
  for (const auto* p = m_file.BeginDirectory(); p != m_file.EndDirectory(); ++p)
    HW_TRY(kProcessorUnit, Process(p->first, p->second));
  m_logger.Send(HwMsgInfo, "IGES/Entities processing done");
  // Faces over the analytic surfaces are passed over with their surfaces: the log says how many,
  // so that an import that made nothing of a solid says why.
  if (const unsigned faces = CountAnalyticFaces(m_file)) {
    char text[120];
    std::snprintf(text, sizeof text, "%u faces lie on analytic surfaces (types 190 to 198), which are not read", faces);
    HW_TRY(kProcessorUnit, m_logger.Send(HwMsgWarning, text));
  }
  return kHwOk;
}

unsigned HwNlibIges::CountAnalyticFaces(const HwIgesFile& file) {
  unsigned faces = 0;
  for (const auto* p = file.BeginDirectory(); p != file.EndDirectory(); ++p) {
    if (p->second.m_entityType != 510 || !file.ParametersPresent(p->first)) continue;
    const HwFreeFormattedData& values = file.GetParameters(p->first);
    if (values.Count() < 2 || !values[1].IsInteger() || values[1].GetInteger() <= 0) continue;
    const unsigned surface = static_cast<unsigned>(values[1].GetInteger());
    if (!file.DirectoryPresent(surface)) continue;
    const int type = file.GetDirectory(surface).m_entityType;
    if (type >= 190 && type <= 198) ++faces;
  }
  return faces;
}

long HwNlibIges::Process(unsigned de) {
  if (!m_file.DirectoryPresent(de)) return ProcessIwStatus(de, 2315);
  return Process(de, m_file.GetDirectory(de));
}

long HwNlibIges::Process(unsigned de, const HwIgesDirectoryEntry& entry) {
  if (!m_file.ParametersPresent(de)) return ProcessIwStatus(de, 2316);
  const auto* state = m_deStatus.find(de);
  if (state != m_deStatus.end()) {
    switch (state->second) {
      case 0:
        return ProcessIwStatus(de, 2325);
      case 1:
        return kHwOk;
      case 2:
        return ProcessIwStatus(de, 1001);
      default:
        // Only the states above are ever stored.
        m_logger.Send(HwMsgError, "Unknown de_status state");
        return HwFail(kHwInvalidInput, kProcessorUnit);
    }
  }
  return ProcessInternal(de, entry, m_file.GetParameters(de));
}

long HwNlibIges::ProcessInternal(unsigned de, const HwIgesDirectoryEntry& entry,
                                 const HwFreeFormattedData& parameters) {
  m_deStatus[de] = 0;
  HW_TRY(kProcessorUnit, m_deStatus.IsOkay());
  if (m_depth >= kMaxProcessingDepth) return ProcessIwStatus(de, 2325);
  ++m_depth;
  HwNlibIgesProcessor processor(*this, de, entry, parameters);
  long status = processor.Process();
  --m_depth;
  if (status == kHwOk) {
    // A refusal of the tracker stops the read: it is no fault of the entity.
    const long tracked = m_tracker ? m_tracker->EntityProcessed(de) : kHwOk;
    status = ProcessIwStatus(de, 1000);
    if (tracked != kHwOk) return HwFail(tracked, kProcessorUnit);
    return status;
  }
  return ProcessIwStatus(de, status);
}

long HwNlibIges::ProcessIwStatus(unsigned de, long status) {
  m_deStatus[de] = status == kHwOk ? 1 : 2;
  HW_TRY(kProcessorUnit, m_deStatus.IsOkay());
  if (status == kHwOk) return kHwOk;
  char text[100];
  if (m_file.DirectoryPresent(de)) {
    const HwIgesDirectoryEntry& e = m_file.GetDirectory(de);
    std::snprintf(text, sizeof text, "Error creating entity %u (type %d, form %d)", de, e.m_entityType, e.m_form);
  } else {
    std::snprintf(text, sizeof text, "Error creating entity %u (no directory info available)", de);
  }
  m_logger.SendWithReason(HwMsgError, text, status);
  if (status == kHwOutOfMemory) {
    m_logger.Send(HwMsgError, "Cannot continue when out of memory.  Aborting processing");
    return kHwOutOfMemory;
  }
  // A broken internal state is not the file's fault and stops the read.
  return status == kHwInvalidInput ? kHwInvalidInput : kHwOk;
}

bool HwNlibIges::IndependentGeometryEntity(unsigned de) const {
  if (!m_file.DirectoryPresent(de)) return true;
  const int sub = m_file.GetDirectory(de).m_subordinate;
  return sub == 0 || sub == 2;
}

bool HwNlibIges::BoundsASurface(unsigned de) const { return m_boundaries.find(de) != m_boundaries.end(); }

bool HwNlibIges::SubfigureDefinitionPart(unsigned de) const {
  if (m_file.DirectoryPresent(de)) {
    const HwIgesDirectoryEntry& e = m_file.GetDirectory(de);
    // A subfigure definition is one whatever its flag says.
    if (e.m_entityUse == 2 || e.m_entityType == 308) return true;
  }
  return m_definitionMembers.find(de) != m_definitionMembers.end();
}

long HwNlibIges::AddObject(unsigned de, HwNlibObject* object) {
  const long status = m_objects.AddObject(de, object);
  if (status != kHwOk) {
    // A map in its error state holds nothing any more: the object was not taken over.
    delete object;
    return HwFail(status, kProcessorUnit);
  }
  return kHwOk;
}

long HwNlibIges::AddTransform(unsigned de, Nu::rmatrix* matrix) {
  m_transforms[de] = matrix;
  return m_transforms.IsOkay();
}

long HwNlibIges::GetTransform(unsigned de, Nu::rmatrix*& matrix) {
  HW_TRY(kProcessorUnit, Process(de));
  const auto* p = m_transforms.find(de);
  if (p == m_transforms.end() || !p->second) return HwFail(kHwFailure, kProcessorUnit);
  matrix = p->second;
  return kHwOk;
}

long HwNlibIges::GetObject(unsigned de, HwNlibObject*& object) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetObject(de, object);
}

long HwNlibIges::GetCurve(unsigned de, HwNlibCurve*& curve, bool& isPoint) {
  isPoint = false;
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetCurve(de, curve, isPoint);
}

long HwNlibIges::GetSurface(unsigned de, HwNlibSurface*& surface) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetSurface(de, surface);
}

long HwNlibIges::GetTrimLoop(unsigned de, HwNlibTrimLoop*& loop) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetTrimLoop(de, loop);
}

long HwNlibIges::GetTrimmedSurface(unsigned de, HwNlibTrimmedSurface*& surface) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetTrimmedSurface(de, surface);
}

long HwNlibIges::GetShell(unsigned de, HwNlibShell*& shell) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetShell(de, shell);
}

long HwNlibIges::GetBrep(unsigned de, HwNlibBrep*& brep) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetBrep(de, brep);
}

long HwNlibIges::GetCollection(unsigned de, HwNlibIgesCollection*& collection) {
  HW_TRY(kProcessorUnit, Process(de));
  return m_objects.GetCollection(de, collection);
}

long HwNlibIges::ScanForAssociatedData(unsigned de, HwFFDIterator& iterator) {
  if (!m_handler) return kHwOk;
  const long status = m_handler->ScanParameterData(de, iterator);
  if (status == kHwOk) return kHwOk;
  char text[100];
  if (m_file.DirectoryPresent(de)) {
    const HwIgesDirectoryEntry& e = m_file.GetDirectory(de);
    std::snprintf(text, sizeof text, "Problem reading associated data, entity %u (type %d, form %d)", de,
                  e.m_entityType, e.m_form);
  } else {
    std::snprintf(text, sizeof text, "Problem reading associated data, entity %u (no directory info available)", de);
  }
  m_logger.SendWithReason(HwMsgWarning, text, status);
  if (status == kHwOutOfMemory) {
    m_logger.Send(HwMsgError, "Cannot continue when out of memory.  Aborting processing");
    return kHwOutOfMemory;
  }
  return kHwOk;
}
