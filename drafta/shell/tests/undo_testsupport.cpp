#include "undo_testsupport.h"

#include "afx/carchive.h"

int& LiveUndoLeaves() {
  static int live = 0;
  return live;
}

IMPLEMENT_SERIAL(UndoLeaf, CObDraftaFin, 1)

void UndoLeaf::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring())
    ar << value << collects;
  else
    ar >> value >> collects;
}

void UndoLeaf::UpdateBox() {
  m_box.Set(value, value, z, value + size, value + size, z + size);
  SetFlags(0);
}
