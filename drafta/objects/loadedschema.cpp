#include "objects/loadedschema.h"

#include "afx/carchive.h"

namespace {
// Every memory links itself here when its class's static data is initialised; constant
// initialisation of the head makes that independent of the order of initialisation.
constinit CLoadedSchema* g_first = nullptr;
}  // namespace

CLoadedSchema::CLoadedSchema(UINT currentSchema) : m_current(currentSchema), m_next(g_first) { g_first = this; }

UINT CLoadedSchema::Take(CArchive& ar) {
  if (m_schema == 0 && ar.IsLoading()) {
    const UINT schema = ar.GetObjectSchema();
    m_schema = schema == 0xFFFFFFFFu ? m_current : schema;
  }
  return m_schema;
}

void ResetLoadedSchemas() {
  for (CLoadedSchema* s = g_first; s; s = s->m_next) s->Reset();
}
