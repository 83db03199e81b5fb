/*
 * Backs the undo tests with one shared leaf counter, the leaf's storage and box, and a ready-made
 * undoable step.
 */
#include "undo_testsupport.h"

#include "afx/carchive.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/undostack.h"

int& LiveUndoLeaves() {
  static int live = 0;
  return live;
}

IMPLEMENT_SERIAL(UndoLeaf, CObDraftaFin, 1)

void UndoLeaf::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  // Size, z and memory are not stored, so a loaded leaf has their defaults.
  if (ar.IsStoring())
    ar << value << collects;
  else
    ar >> value >> collects;
}

void UndoLeaf::UpdateBox() {
  m_box.Set(value, value, z, value + size, value + size, z + size);
  SetFlags(0);
}

CCalque* AddLayerWithLeafStep(CDraftaDoc& doc) {
  auto* layer = new CCalque;
  // Added outside the step, so undo takes away the leaf but leaves the layer.
  doc.GetTravail()->AddChild(layer);
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(0);
  undo->AddAppend(layer, new UndoLeaf(0.01));
  undo->EndStep(0);
  return layer;
}
