#include "shell/selectionlist.h"

#include "objects/obdrafta.h"

CSelectionList::CSelectionList() : CObList(10) { m_box.SetEmpty(); }

CObDrafta* CSelectionList::GetObjectAt(POSITION pos) const { return static_cast<CObDrafta*>(GetAt(pos)); }

std::vector<CObDrafta*> CSelectionList::OldestFirst() const {
  std::vector<CObDrafta*> out;
  out.reserve(static_cast<size_t>(GetCount()));
  for (POSITION pos = GetTailPosition(); pos;) {
    CObDrafta* object = GetObjectAt(pos);
    GetPrev(pos);
    if (object) out.push_back(object);
  }
  return out;
}

void CSelectionList::UpdateBox() {
  m_box.SetEmpty();
  if (IsEmpty()) return;
  m_allSimple = 1;
  CCube3D box;
  for (POSITION pos = GetHeadPosition(); pos;) {
    CObDrafta* object = static_cast<CObDrafta*>(GetNext(pos));
    m_box.Union(m_box, object->GetBox(box));
    if (!object->IsSimple()) m_allSimple = 0;
  }
}

CCube3D& CSelectionList::GetBox(CCube3D& out) const {
  out = m_box;
  return out;
}

namespace {

using Collector = void (CObDrafta::*)(CObList&);

int Collect(const CSelectionList& list, Collector collect, CObList& out) {
  out.RemoveAll();
  for (POSITION pos = list.GetHeadPosition(); pos;) (static_cast<CObDrafta*>(list.GetNext(pos))->*collect)(out);
  return out.GetCount();
}

}  // namespace

int CSelectionList::GetCurves(CObList& out) const { return Collect(*this, &CObDrafta::CollectCurves, out); }
int CSelectionList::GetContours(CObList& out) const { return Collect(*this, &CObDrafta::CollectContours, out); }
int CSelectionList::GetImages(CObList& out) const { return Collect(*this, &CObDrafta::CollectImages, out); }
int CSelectionList::GetReliefs(CObList& out) const { return Collect(*this, &CObDrafta::CollectReliefs, out); }
int CSelectionList::GetSurfaces(CObList& out) const { return Collect(*this, &CObDrafta::CollectSurfaces, out); }
int CSelectionList::GetMarkers(CObList& out) const { return Collect(*this, &CObDrafta::CollectMarkers, out); }

void CSelectionList::CollectByKinds(int flags, CObList& out) const {
  static constexpr struct {
    int bit;
    Collector collect;
  } kKinds[] = {
      {kCurves, &CObDrafta::CollectCurves},   {kSurfaces, &CObDrafta::CollectSurfaces},
      {kMarkers, &CObDrafta::CollectMarkers}, {kReserved, &CObDrafta::CollectReserved},
      {kReliefs, &CObDrafta::CollectReliefs}, {kImages, &CObDrafta::CollectImages},
  };
  out.RemoveAll();
  for (POSITION pos = GetHeadPosition(); pos;) {
    CObDrafta* object = static_cast<CObDrafta*>(GetNext(pos));
    for (const auto& kind : kKinds)
      if (flags & kind.bit) (object->*kind.collect)(out);
  }
}

void CSelectionList::CountContours(int& open, int& closed) const {
  open = 0;
  closed = 0;
  for (POSITION pos = GetHeadPosition(); pos;) {
    ContourCounts counts;
    static_cast<CObDrafta*>(GetNext(pos))->CountContours(counts);
    open += counts.open;
    closed += counts.closed;
  }
}
