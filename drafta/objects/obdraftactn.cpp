#include "objects/obdraftactn.h"

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "objects/exportwriter.h"

IMPLEMENT_DYNAMIC(CObDraftaCtn, CObDrafta)

namespace {

inline CObDrafta* AsChild(CObject* p) { return static_cast<CObDrafta*>(p); }

}  // namespace

CObDraftaCtn::CObDraftaCtn(const CObDraftaCtn& other) : CObDrafta(other), m_children(10) {
  for (POSITION pos = other.m_children.GetHeadPosition(); pos;) {
    CObDrafta* child = AsChild(other.m_children.GetNext(pos));
    AddChild(child->Clone());
  }
  m_flags = other.m_flags;
}

CObDraftaCtn::~CObDraftaCtn() {
  for (POSITION pos = m_children.GetHeadPosition(); pos;) delete m_children.GetNext(pos);
  m_children.RemoveAll();
}

void CObDraftaCtn::Serialize(CArchive& ar) {
  CObDrafta::Serialize(ar);
  const int fixedCount = GetFixedChildCount();
  if (ar.IsStoring()) {
    // The class library's list form: a count, then each child as an object record.
    ar.WriteCount(static_cast<DWORD>(m_children.GetCount()));
    for (POSITION pos = m_children.GetHeadPosition(); pos;) ar.WriteObject(m_children.GetNext(pos));
    for (int i = 1; i <= fixedCount; ++i) {
      CObDrafta* fixed = GetFixedChild(i);
      // A missing fixed child cannot be written inline; writing on would corrupt the file.
      if (!fixed) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
      fixed->Serialize(ar);
    }
  } else {
    const DWORD count = ar.ReadCount();
    // Each record holds at least its tag, so the loop ends with the data: a count larger than
    // what follows raises the end-of-file exception.
    for (DWORD i = 0; i < count; ++i) {
      CObDrafta* child = ReadOwnedObject(ar, RUNTIME_CLASS(CObDrafta));
      if (!child) continue;  // a null entry would break every walk of the tree: drop it
      m_children.AddTail(child);
      child->SetParent(this);
    }
    for (int i = 1; i <= fixedCount; ++i) {
      CObDrafta* fixed = GetFixedChild(i);
      if (!fixed) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
      fixed->Serialize(ar);
      fixed->SetParent(this);
    }
  }
  SerializeMarkerEnd(ar);
}

void CObDraftaCtn::Translate(double dx, double dy, double dz) {
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (CObDrafta* c = GetFixedChild(i)) c->Translate(dx, dy, dz);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) AsChild(m_children.GetNext(pos))->Translate(dx, dy, dz);
  SetFlags(1);
}

void CObDraftaCtn::Scale(double factor, const CVect3D& centre) {
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (CObDrafta* c = GetFixedChild(i)) c->Scale(factor, centre);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) AsChild(m_children.GetNext(pos))->Scale(factor, centre);
  SetFlags(1);
}

int CObDraftaCtn::GetMemorySize() {
  int size = static_cast<int>(sizeof(CObDraftaCtn));
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (CObDrafta* c = GetFixedChild(i)) size += c->GetMemorySize();
  for (POSITION pos = m_children.GetHeadPosition(); pos;) size += AsChild(m_children.GetNext(pos))->GetMemorySize();
  return size;
}

int CObDraftaCtn::RefreshBox() {
  bool changed = false;
  auto visit = [&](CObDrafta* c) {
    if (c->RefreshBox()) changed = true;
    if (!c->IsSimple()) m_simple = 0;
  };
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (CObDrafta* c = GetFixedChild(i)) visit(c);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) visit(AsChild(m_children.GetNext(pos)));
  if (GetFlags() != 0 || changed) {
    UpdateBox();
    return 1;
  }
  return 0;
}

int CObDraftaCtn::RefreshAndPrune() {
  bool changed = false;
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i) {
    if (CObDrafta* c = GetFixedChild(i)) {
      if (c->RefreshBox()) changed = true;
      if (!c->IsSimple()) m_simple = 0;
    }
  }
  const bool pruned = IsPrunedWhenEmpty();
  if (pruned && m_children.IsEmpty()) return -1;
  for (POSITION pos = m_children.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    CObDrafta* c = AsChild(m_children.GetNext(pos));
    const int r = c->RefreshAndPrune();
    if (r == -1) {
      // The removal itself is no change: an empty curve or group has an empty box.
      m_children.RemoveAt(at);
      delete c;
      continue;
    }
    if (r != 0) changed = true;
    if (!c->IsSimple()) m_simple = 0;
  }
  if (pruned && m_children.IsEmpty()) return -1;
  if (GetFlags() != 0 || changed) {
    UpdateBox();
    return 1;
  }
  return 0;
}

int CObDraftaCtn::FindChild(CObDrafta* target, CObDrafta** container, int* index) {
  auto found = [&](int i) {
    if (container) *container = this;
    if (index) *index = i;
    return 1;
  };
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i) {
    CObDrafta* c = GetFixedChild(i);
    if (!c) continue;
    if (c == target) return found(-i);
    if (c->FindChild(target, container, index)) return 1;
  }
  int j = 0;
  for (POSITION pos = m_children.GetHeadPosition(); pos; ++j) {
    CObDrafta* c = AsChild(m_children.GetNext(pos));
    if (c == target) return found(j);
    if (c->FindChild(target, container, index)) return 1;
  }
  return 0;
}

int CObDraftaCtn::FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) {
  if (!twin) return 0;
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i) {
    CObDrafta* c = GetFixedChild(i);
    if (!c) continue;
    CObDrafta* t = twin->GetChild(-i);
    if (c == target) {
      if (out) *out = t;
      return 1;
    }
    if (t && c->FindCorresponding(target, t, out)) return 1;
  }
  // The twin's children are walked alongside when it is a container too (one walk instead of an
  // index lookup per child, which made large containers quadratic); any other twin answers by index.
  CObDraftaCtn* twinCtn = dynamic_cast<CObDraftaCtn*>(twin);
  POSITION twinPos = twinCtn ? twinCtn->m_children.GetHeadPosition() : nullptr;
  int j = 0;
  for (POSITION pos = m_children.GetHeadPosition(); pos; ++j) {
    CObDrafta* c = AsChild(m_children.GetNext(pos));
    CObDrafta* t = nullptr;
    if (!twinCtn) {
      t = twin->GetChild(j);
    } else if (twinPos) {
      t = AsChild(twinCtn->m_children.GetNext(twinPos));
    }
    if (c == target) {
      if (out) *out = t;
      return 1;
    }
    if (t && c->FindCorresponding(target, t, out)) return 1;
  }
  return 0;
}

CObDrafta* CObDraftaCtn::GetChild(int index) {
  if (index < 0) return GetFixedChild(-index);
  const POSITION pos = m_children.FindIndex(index);
  return pos ? AsChild(m_children.GetAt(pos)) : nullptr;
}

void CObDraftaCtn::SetChild(int index, CObDrafta* child) {
  if (index < 0) {
    SetFixedChild(-index, child);
    // A concrete container refuses numbers it does not have and children it cannot hold.
    if (GetFixedChild(-index) != child) return;
  } else {
    const POSITION pos = m_children.FindIndex(index);
    // Indexes past the list, and null entries in it, are refused: every walk of the list
    // trusts its entries.
    if (!pos || !child) return;
    m_children.SetAt(pos, child);
  }
  if (child) child->SetParent(this);
  SetFlags(1);
}

void CObDraftaCtn::InsertChild(int index, CObDrafta* child) {
  const int count = m_children.GetCount();
  if (!child || index < 0 || index > count) return;
  if (index == count)
    m_children.AddTail(child);
  else
    m_children.InsertBefore(m_children.FindIndex(index), child);
  child->SetParent(this);
  SetFlags(1);
}

void CObDraftaCtn::RemoveChild(int index) {
  if (index < 0) return;
  const POSITION pos = m_children.FindIndex(index);
  if (!pos) return;
  AsChild(m_children.GetAt(pos))->SetParent(nullptr);
  m_children.RemoveAt(pos);
  SetFlags(1);
}

void CObDraftaCtn::AddChild(CObDrafta* child) {
  if (!child) return;
  m_children.AddTail(child);
  child->SetParent(this);
  SetFlags(1);
}

void CObDraftaCtn::MoveChild(int from, int to) {
  const int count = m_children.GetCount();
  // Both indexes are checked first: a child taken out and not put back would be lost.
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  CObDrafta* c = GetChild(from);
  RemoveChild(from);
  InsertChild(to, c);
}

ContourCounts& CObDraftaCtn::CountContours(ContourCounts& out) {
  out = ContourCounts{};
  auto add = [&](CObDrafta* c) {
    ContourCounts part;
    c->CountContours(part);
    out.closed += part.closed;
    out.open += part.open;
  };
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (CObDrafta* c = GetFixedChild(i)) add(c);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) add(AsChild(m_children.GetNext(pos)));
  return out;
}

#define QV_FORWARD_COLLECT(name)                                                               \
  void CObDraftaCtn::name(CObList& list) {                                                     \
    for (POSITION pos = m_children.GetHeadPosition(); pos;) AsChild(m_children.GetNext(pos))->name(list); \
  }
QV_FORWARD_COLLECT(CollectContours)
QV_FORWARD_COLLECT(CollectCurves)
QV_FORWARD_COLLECT(CollectImages)
QV_FORWARD_COLLECT(CollectReliefs)
QV_FORWARD_COLLECT(CollectSurfaces)
QV_FORWARD_COLLECT(CollectMarkers)
QV_FORWARD_COLLECT(CollectReserved)
#undef QV_FORWARD_COLLECT

void CObDraftaCtn::Export(CExportWriter& writer) {
  for (POSITION pos = m_children.GetHeadPosition(); pos;) {
    if (writer.IsAborted()) return;
    AsChild(m_children.GetNext(pos))->Export(writer);
  }
}

void CObDraftaCtn::UpdateBox() {
  CCube3D grown;
  auto grow = [&](CObDrafta* c) {
    grown.Union(m_box, *c->GetBoxPtr());
    m_box = grown;
  };
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (CObDrafta* c = GetFixedChild(i)) grow(c);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) grow(AsChild(m_children.GetNext(pos)));
  SetFlags(0);
}

int CObDraftaCtn::IndexOf(const CObDrafta* child) {
  const int fixedCount = GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (GetFixedChild(i) == child) return -i;
  int j = 0;
  for (POSITION pos = m_children.GetHeadPosition(); pos; ++j)
    if (m_children.GetNext(pos) == child) return j;
  return 0;
}

CObDrafta* CObDraftaCtn::GetChildAt(POSITION pos) { return pos ? AsChild(m_children.GetAt(pos)) : nullptr; }

CObDrafta* CObDraftaCtn::GetNextChild(POSITION& pos) {
  if (!pos) return nullptr;
  return AsChild(m_children.GetNext(pos));
}

CObDrafta* CObDraftaCtn::GetPrevChild(POSITION& pos) {
  if (!pos) return nullptr;
  return AsChild(m_children.GetPrev(pos));
}

namespace {
// The curve and group classes are defined above this base; they are found by their registered
// class names so that the base needs none of their declarations. A look-up made before they
// register finds nothing and is made again next time.
constinit qv::ClassByName g_curveClass("CCourbe");
constinit qv::ClassByName g_groupClass("CZone");
}  // namespace

bool CObDraftaCtn::IsPrunedWhenEmpty() const {
  const CRuntimeClass* curve = g_curveClass.Get();
  const CRuntimeClass* group = g_groupClass.Get();
  return (curve && IsKindOf(curve)) || (group && IsKindOf(group));
}
