/*
 * Stores contours as lists of points and groups them into trees whose nodes know their parent.
 * Points pass through one shared fill buffer: BeginAdd claims it, AddPoint fills it, FlushWaiting
 * moves its content into the list's own storage, and EndAdd releases it and computes the box.
 * Until flushed, points are invisible to GetAt and missing from the count. GetAt accepts indices
 * beyond a list's ends: a closed list wraps around, an open one continues in its neighbours
 * through the parent's Next and Previous.
 */
#include "geomclasses/listpt3d.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CListPt3D, CObject, 1)
IMPLEMENT_SERIAL(CListListPt3D, CObject, 1)

namespace {
// The one filling buffer of the process (user-interface thread only).
struct FillBuffer {
  std::vector<unsigned char> data;
  int count = 0;
  CListPt3D* owner = nullptr;
};
FillBuffer& Fill() {
  static FillBuffer buffer;
  return buffer;
}

// The start of a box computation: the seed as both corners, or the empty box.
void StartBox(CBoite3D& box, const CVect3D* seed) {
  if (seed) {
    box.m_min = *seed;
    box.m_max = *seed;
  } else {
    box.m_min.SetUndefined();
    box.m_max.SetMinusUndefined();
  }
}

CVect3D ReadPoint(const void* element) {
  // Elements lie in raw byte storage, so the coordinates are copied out rather than read through a
  // double pointer. They are the first three doubles of an element of whatever size.
  double c[3];
  std::memcpy(c, element, sizeof(c));
  return CVect3D(c[0], c[1], c[2]);
}
}  // namespace

// ============================================================================ CListPt3D

CListPt3D::CListPt3D(int elementSize)
    : m_tag(0),
      m_elementSize(elementSize < kPointElementSize ? kPointElementSize : elementSize),
      m_count(0),
      m_elements(nullptr),
      m_closed(0),
      m_parent(nullptr) {}

// The copy gets its own storage and no parent, since no list of lists holds it yet. Points still
// waiting in the fill buffer are not taken along.
CListPt3D::CListPt3D(const CListPt3D& o)
    : CObject(),
      m_tag(o.m_tag),
      m_elementSize(o.m_elementSize),
      m_box(o.m_box),
      m_count(o.m_count),
      m_elements(nullptr),
      m_closed(o.m_closed),
      m_parent(nullptr) {
  if (m_count > 0) {
    const size_t bytes = static_cast<size_t>(m_count) * m_elementSize;
    m_elements = static_cast<unsigned char*>(std::malloc(bytes));
    if (!m_elements) throw std::bad_alloc();
    std::memcpy(m_elements, o.m_elements, bytes);
  }
}

CListPt3D::~CListPt3D() {
  FillBuffer& fill = Fill();
  // Without this, the next list's BeginAdd would flush through a pointer to a destroyed list.
  // Points still waiting are dropped.
  if (fill.owner == this) fill.owner = nullptr;
  std::free(m_elements);
}

void CListPt3D::BeginAdd() {
  FillBuffer& fill = Fill();
  // Sequences must not overlap; should one still be open, its points go to their list first.
  if (fill.owner && fill.owner != this) fill.owner->FlushWaiting();
  fill.owner = this;
  // This also holds when the list already owns the buffer: a second BeginAdd without EndAdd
  // discards the waiting points.
  fill.count = 0;
  const size_t bytes = static_cast<size_t>(kFillCapacity) * m_elementSize;
  if (fill.data.size() < bytes) fill.data.resize(bytes);
}

void CListPt3D::AddPoint(const void* element) {
  FillBuffer& fill = Fill();
  if (fill.owner != this) BeginAdd();
  if (fill.count == kFillCapacity) FlushWaiting();
  std::memcpy(fill.data.data() + static_cast<size_t>(fill.count) * m_elementSize, element, m_elementSize);
  ++fill.count;
}

void CListPt3D::AddPoint(const CVect3D& p) {
  FillBuffer& fill = Fill();
  if (fill.owner != this) BeginAdd();
  if (fill.count == kFillCapacity) FlushWaiting();
  unsigned char* slot = fill.data.data() + static_cast<size_t>(fill.count) * m_elementSize;
  const double c[3] = {p.x, p.y, p.z};
  std::memcpy(slot, c, sizeof(c));
  // The slot may still hold bytes of an earlier element, so the part behind the coordinates is
  // cleared.
  if (m_elementSize > kPointElementSize) std::memset(slot + kPointElementSize, 0, m_elementSize - kPointElementSize);
  ++fill.count;
}

void CListPt3D::FlushWaiting() {
  FillBuffer& fill = Fill();
  if (fill.owner != this || fill.count == 0) return;
  const size_t old = static_cast<size_t>(m_count) * m_elementSize;
  const size_t add = static_cast<size_t>(fill.count) * m_elementSize;
  // realloc may move the elements, so pointers obtained from GetAt do not outlive a flush.
  unsigned char* grown = static_cast<unsigned char*>(std::realloc(m_elements, old + add));
  if (!grown) throw std::bad_alloc();
  m_elements = grown;
  std::memcpy(m_elements + old, fill.data.data(), add);
  m_count += fill.count;
  fill.count = 0;
}

void CListPt3D::EndAdd(const CVect3D* seed) {
  FillBuffer& fill = Fill();
  if (fill.owner == this) {
    FlushWaiting();
    fill.owner = nullptr;
  }
  StartBox(m_box, seed);
  // The box is rebuilt from all points of the list, not only the new ones, and so has to follow
  // the flush.
  for (int i = 0; i < m_count; ++i) {
    const CVect3D p = ReadPoint(ElementAt(i));
    m_box.m_min = Min3D(m_box.m_min, p);
    m_box.m_max = Max3D(m_box.m_max, p);
  }
}

void* CListPt3D::GetAt(int index) {
  CListPt3D* list = this;
  int startIndex = index;
  for (;;) {
    const int n = list->m_count;
    if (index >= 0 && index < n) return list->ElementAt(index);
    if (list->m_closed) {
      if (n == 0) return nullptr;
      // The remainder keeps the sign of index: in a list of 4, -1 stays -1 and is then raised to
      // 3.
      int i = index % n;
      if (i < 0) i += n;
      return list->ElementAt(i);
    }
    CListListPt3D* parent = list->m_parent;
    if (!parent) return nullptr;
    const int k = parent->IndexOf(list);
    if (k < 0) return nullptr;
    CListPt3D* next = dynamic_cast<CListPt3D*>(index >= n ? parent->Next(k) : parent->Previous(k));
    if (!next) return nullptr;
    // The index is renumbered for the neighbour: beyond a list of 3, index 4 becomes 1 in the next
    // list; -1 becomes 4 in a previous list of 5.
    index = index >= n ? index - n : index + next->m_count;
    list = next;
    // A whole ring of lists was walked: its points number |startIndex - index|, so further
    // turns only repeat; an empty ring would never reach the index.
    if (list == this) {
      if (index == startIndex) return nullptr;
      const int ring = startIndex > index ? startIndex - index : index - startIndex;
      // With lists of 3 and 2 in a ring, index 12 comes back here as 7; ring is 5 and 7 % 5 = 2 is
      // the point sought. The negative form stays within -ring to -1, so that the walk goes on
      // backwards: -7 comes back as -2 and remains -2.
      index = index >= 0 ? index % ring : -((-(index + 1)) % ring) - 1;
      startIndex = index;
    }
  }
}

bool CListPt3D::GetPoint(int index, CVect3D& out) {
  const void* e = GetAt(index);
  if (!e) return false;
  out = ReadPoint(e);
  return true;
}

// ============================================================================ CListListPt3D

CListListPt3D::CListListPt3D() { Init(); }

CListListPt3D::CListListPt3D(int) { Init(); }

void CListListPt3D::Init() {
  m_tag = 0;
  m_count = 0;
  m_capacity = kGrowBy;
  m_closed = 0;
  m_parent = nullptr;
  m_members = static_cast<CObject**>(std::malloc(sizeof(CObject*) * kGrowBy));
  if (!m_members) throw std::bad_alloc();
}

CListListPt3D::~CListListPt3D() {
  for (int i = 0; i < m_count; ++i) {
    CObject* m = m_members[i];
    // The tree owns its point lists and sublists, so a list may be added to one parent only and
    // must not be deleted elsewhere. Members of other types are left alone.
    if (dynamic_cast<CListPt3D*>(m) || dynamic_cast<CListListPt3D*>(m)) delete m;
  }
  std::free(m_members);
}

void CListListPt3D::Add(CObject* list) {
  if (m_count == m_capacity) {
    CObject** grown = static_cast<CObject**>(std::realloc(m_members, sizeof(CObject*) * (m_capacity + kGrowBy)));
    if (!grown) throw std::bad_alloc();
    m_members = grown;
    m_capacity += kGrowBy;
  }
  m_members[m_count++] = list;
  if (CListPt3D* p = dynamic_cast<CListPt3D*>(list))
    p->m_parent = this;
  else if (CListListPt3D* l = dynamic_cast<CListListPt3D*>(list))
    l->m_parent = this;
}

void CListListPt3D::EndAdd(const CVect3D* seed) {
  // The members' boxes are read as they stand, so EndAdd has to run on them first, from the leaves
  // up.
  StartBox(m_box, seed);
  for (int i = 0; i < m_count; ++i) {
    const CBoite3D* b = nullptr;
    if (const CListPt3D* p = dynamic_cast<const CListPt3D*>(m_members[i]))
      b = &p->GetBox();
    else if (const CListListPt3D* l = dynamic_cast<const CListListPt3D*>(m_members[i]))
      b = &l->GetBox();
    if (!b) continue;
    m_box.m_min = Min3D(m_box.m_min, b->m_min);
    m_box.m_max = Max3D(m_box.m_max, b->m_max);
  }
}

int CListListPt3D::IndexOf(const CObject* member) const {
  for (int i = 0; i < m_count; ++i)
    if (m_members[i] == member) return i;
  return -1;
}

CObject* CListListPt3D::Next(int k) const {
  if (k + 1 < m_count) return m_members[k + 1];
  // With a single member this is the same list again, which GetAt recognises as a whole ring.
  if (m_closed) return m_members[0];
  if (!m_parent) return nullptr;
  // At the end of an open level the search goes on with this node's neighbour in its own parent.
  // GetAt ends its walk there when that neighbour is not a point list.
  const int i = m_parent->IndexOf(this);
  return i < 0 ? nullptr : m_parent->Next(i);
}

CObject* CListListPt3D::Previous(int k) const {
  if (k > 0) return m_members[k - 1];
  if (m_closed) return m_members[m_count - 1];
  if (!m_parent) return nullptr;
  const int i = m_parent->IndexOf(this);
  return i < 0 ? nullptr : m_parent->Previous(i);
}

bool IsContourLevel(const CObject* node) {
  // A null or empty node gives false, and only the first member's type is looked at.
  const CListListPt3D* l = dynamic_cast<const CListListPt3D*>(node);
  return l && l->GetSize() > 0 && dynamic_cast<const CListPt3D*>(l->GetAt(0)) != nullptr;
}
