// Entity translation on reading: subfigures.
#include "Iges/HwStatus.h"
#include "geometry/HwNlibIgesProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "geometry/HwNlibIgesProcessor_local.h"

// ---- Subfigures --------------------------------------------------------------------------------

long HwNlibIgesProcessor::Process308(HwFFDIterator& it) {
  auto collection = std::unique_ptr<HwNlibIgesCollection>(new (std::nothrow) HwNlibIgesCollection(false));
  if (!collection) return HwFail(kHwOutOfMemory, kProcessorUnit);
  unsigned depth = 0, n = 0;
  // The nesting depth is read to move on and is not used: the limit on nested references is kept
  // by the store while it translates.
  HW_TRY(kProcessorUnit, ReadUnsigned(it, depth));
  HW_TRY(kProcessorUnit, it++);
  // The name is fetched and dropped. The step before it is what counts, as it brings the iterator
  // to the member count.
  it.GetString(HwStdString());
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
  for (unsigned i = 0; i < n; ++i) {
    unsigned member = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, member));
    HwNlibObject* object = nullptr;
    // A member that cannot be had is left out with a warning, and the definition is still made
    // from the others. A failure to add one to the collection, in contrast, ends the entity.
    const long status = m_owner.GetObject(member, object);
    if (status == kHwOk) {
      HW_TRY(kProcessorUnit, collection->AddObject(member, object));
      continue;
    }
    char text[100];
    std::snprintf(text, sizeof text, "Unable to add object (DE %u) to subfigure definition", member);
    HW_TRY(kProcessorUnit, m_owner.GetLogger().SendWithReason(HwMsgWarning, text, status));
  }
  HW_TRY(kProcessorUnit, it++);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(collection.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process408(HwFFDIterator& it) {
  auto collection = std::unique_ptr<HwNlibIgesCollection>(new (std::nothrow) HwNlibIgesCollection(false));
  if (!collection) return HwFail(kHwOutOfMemory, kProcessorUnit);
  unsigned definitionDE = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, definitionDE));
  HwNlibIgesCollection* definition = nullptr;
  // Translates the definition first if the instance comes before it in the file.
  HW_TRY(kProcessorUnit, m_owner.GetCollection(definitionDE, definition));
  for (const auto* p = definition->Begin(); p != definition->End(); ++p)
    HW_TRY(kProcessorUnit, collection->AddObject(p->first, p->second));
  double x = 0, y = 0, z = 0, scale = 1;
  HW_TRY(kProcessorUnit, ReadReal(it, x));
  HW_TRY(kProcessorUnit, ReadReal(it, y));
  HW_TRY(kProcessorUnit, ReadReal(it, z));
  // ReadReal is not used for the scale, since its default of 0 would be refused below.
  HW_TRY(kProcessorUnit, it++);
  // The scale defaults to 1 when it is left out.
  scale = it.GetReal(1.0);
  HW_TRY(kProcessorUnit, it++);
  // Scaled first, then the instance's matrix, then moved.
  if (scale != 1.0) {
    // A scale of 0 would collapse the members into one point, and an infinite or undefined one
    // would spoil their coordinates.
    if (scale == 0.0 || !std::isfinite(scale)) return HwFail(kHwFailure, kProcessorUnit);
    Nu::rmatrix m;
    IdentityMatrix(m);
    m.a[0][0] = m.a[1][1] = m.a[2][2] = scale;
    HW_TRY(kProcessorUnit, collection->Transform(&m));
  }
  HW_TRY(kProcessorUnit, ApplyTransformation(collection.get()));
  // The order matters: with scale 2, no matrix and x = 10, a point at 1 goes to 2 and then to 12.
  // Moved first, it would end at 22. A shift no longer than 1e-15 is skipped.
  if (std::sqrt(x * x + y * y + z * z) > 1e-15) {
    Nu::rmatrix m;
    IdentityMatrix(m);
    m.a[0][3] = x;
    m.a[1][3] = y;
    m.a[2][3] = z;
    HW_TRY(kProcessorUnit, collection->Transform(&m));
  }
  // Stored directly, because the instance's matrix has already been applied between scaling and
  // shift.
  HW_TRY(kProcessorUnit, m_owner.AddObject(m_de, collection.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}
