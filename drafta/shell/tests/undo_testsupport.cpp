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
  m_box.Set(value, value, 0.0, value + 1.0, value + 1.0, 1.0);
  SetFlags(0);
}
