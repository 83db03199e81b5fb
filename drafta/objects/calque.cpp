/*
 * Stores and copies a layer's fields behind its container part, and finds the first visible layer
 * of a plate. Which fields a load reads depends on the schema held in g_layerSchema, one object
 * shared by all layers and cleared through ResetLoadedSchema.
 */
#include "objects/calque.h"

#include "afx/carchive.h"
#include "objects/loadedschema.h"

IMPLEMENT_SERIAL(CCalque, CObDraftaCtn, VERSIONABLE_SCHEMA | 2)

namespace {
CLoadedSchema g_layerSchema(2);
}  // namespace

void CCalque::ResetLoadedSchema() { g_layerSchema.Reset(); }

int CCalque::FirstShownIndex(CObDrafta& plate) {
  for (int i = 0, n = plate.GetChildCount(); i < n; ++i)
    if (auto* layer = dynamic_cast<CCalque*>(plate.GetChild(i)); layer && layer->IsVisible()) return i;
  return -1;
}

CCalque::CCalque() : m_locked(0), m_visible(1), m_reserved(0) {}

CCalque::CCalque(const CCalque& other)
    : CObDraftaCtn(other),
      m_name(other.m_name),
      m_locked(other.m_locked),
      m_visible(other.m_visible),
      m_reserved(other.m_reserved) {}

void CCalque::Serialize(CArchive& ar) {
  // Asked before the children are read: reading them moves the archive on to their schemas.
  const UINT schema = g_layerSchema.Take(ar);
  CObDraftaCtn::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_name;
    ar << m_locked;
    ar << m_visible;
    ar << m_reserved;
  } else {
    ar >> m_name;
    ar >> m_locked;
    ar >> m_visible;
    // Schema 1 data ends at the visible flag; a further read would eat the bytes that follow.
    if (schema > 1) ar >> m_reserved;
  }
}

void CCalque::UpdateBox() {
  m_box.SetEmpty();
  CObDraftaCtn::UpdateBox();
}
