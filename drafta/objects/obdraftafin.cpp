/*
 * Gives leaves the dirty-flag cycle: a transform moves no geometry and only sets the flags, and
 * the next refresh calls UpdateBox and answers 1.
 */
#include "objects/obdraftafin.h"

IMPLEMENT_DYNAMIC(CObDraftaFin, CObDrafta)

void CObDraftaFin::Serialize(CArchive& ar) {
  CObDrafta::Serialize(ar);
  SerializeMarkerEnd(ar);
}

void CObDraftaFin::Translate(double, double, double) { SetFlags(1); }

void CObDraftaFin::Scale(double, const CVect3D&) { SetFlags(1); }

int CObDraftaFin::RefreshBox() {
  if (GetFlags() == 0) return 0;
  UpdateBox();
  return 1;
}

int CObDraftaFin::RefreshAndPrune() { return CObDraftaFin::RefreshBox(); }
