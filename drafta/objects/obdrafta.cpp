#include "objects/obdrafta.h"

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "objects/leftout.h"

IMPLEMENT_DYNAMIC(CObDrafta, CObject)

namespace {

// Order number of the last base part read, over every load of the process. A freshly read
// object gets a number above the one current when its read started; anything older was read
// before and is a back-reference.
unsigned long long g_loadCounter = 0;

// Nesting of owned-object reads. Each level costs a few stack frames; a stored tree deeper than
// this is damage (no drawing nests groups this far) and is refused before the stack runs out.
int g_readDepth = 0;
constexpr int kMaxReadDepth = 2000;

struct ReadDepthGuard {
  ReadDepthGuard() { ++g_readDepth; }
  ~ReadDepthGuard() { --g_readDepth; }
  ReadDepthGuard(const ReadDepthGuard&) = delete;
  ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
};

}  // namespace

void AddColorOnce(CPtrList& colours, COLORREF colour) {
  void* value = reinterpret_cast<void*>(static_cast<uintptr_t>(colour));
  if (!colours.Find(value)) colours.AddTail(value);
}

CObDrafta::CObDrafta() : m_flags(0), m_parent(nullptr), m_simple(1) { m_box.SetEmpty(); }

CObDrafta::CObDrafta(const CObDrafta& other)
    : CObject(), m_box(other.m_box), m_flags(other.m_flags), m_parent(nullptr), m_simple(other.m_simple) {}

void CObDrafta::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_box.Serialize(ar);
    // In memory the flags word holds 0 or 1; keep only that bit so that the marker test of the
    // next level (and of the reader) always sees the marker.
    m_flags = (m_flags & 1) | kVersionMarker;
    ar << m_flags;
    ar << 1;
    ar << m_simple;
  } else {
    m_loadStamp = ++g_loadCounter;
    m_box.Serialize(ar);
    ar >> m_flags;
    m_simple = 1;
    if (HasMarker(m_flags)) {
      int version = 0;
      ar >> version;
      if (version == 1) ar >> m_simple;
    }
  }
}

void CObDrafta::SerializeMarkerEnd(CArchive& ar) {
  if (!HasMarker(m_flags)) return;
  // Only the marker goes: the box-needs-refresh bit stays, in the stored object and in the
  // loaded copy, whose next RefreshBox then recomputes the box stored stale.
  m_flags &= 1;
  if (ar.IsStoring()) {
    ar << 1;
  } else {
    int ignored = 0;
    ar >> ignored;
  }
}

int CObDrafta::GetMemorySize() { return static_cast<int>(sizeof(CObDrafta)); }

CCube3D& CObDrafta::GetBox(CCube3D& out) {
  out = m_box;
  return out;
}

ContourCounts& CObDrafta::CountContours(ContourCounts& out) {
  out = ContourCounts{};
  return out;
}

CObDrafta* CObDrafta::ReadOwnedObject(CArchive& ar, const CRuntimeClass* expected) {
  if (!expected) expected = RUNTIME_CLASS(CObDrafta);
  ReadDepthGuard depth;
  if (g_readDepth > kMaxReadDepth) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  const unsigned long long before = g_loadCounter;
  CObject* object = ar.ReadObject(expected);
  if (!object) return nullptr;
  if (!object->IsKindOf(RUNTIME_CLASS(CObDrafta))) {
    // Only a back-reference can get here (a new object was checked against its class before it
    // was made); it belongs to whoever read it first.
    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  }
  CObDrafta* ob = static_cast<CObDrafta*>(object);
  if (ob->m_loadStamp <= before) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // An object that read itself whole but cannot be used is left out (objects/leftout.h).
  if (KeepIfLeftOut(ob)) return nullptr;
  return ob;
}
