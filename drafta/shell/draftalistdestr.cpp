/*
 * Owns the drawing objects listed in it: the destructor deletes what is still listed, and GetBox
 * refreshes the members' boxes and merges them, passing over entries that are not drawing objects.
 */
#include "shell/draftalistdestr.h"

#include <algorithm>

#include "geomclasses/boite.h"
#include "objects/obdrafta.h"

IMPLEMENT_DYNCREATE(CDraftaListDestr, CObList)

CDraftaListDestr::~CDraftaListDestr() {
  POSITION pos = GetHeadPosition();
  while (pos) delete GetNext(pos);
  RemoveAll();
}

void CDraftaListDestr::GetBox(CCube3D& box) {
  box.SetZero();
  // Merging into the zero box would stretch the result to the origin.
  bool first = true;
  POSITION pos = GetHeadPosition();
  while (pos) {
    auto* object = dynamic_cast<CObDrafta*>(GetNext(pos));
    if (!object) continue;
    object->UpdateBox();
    CCube3D b;
    object->GetBox(b);
    if (first) {
      box = b;
      first = false;
      continue;
    }
    CVect3D lo = box.GetMin(), hi = box.GetMax();
    lo.x = std::min(lo.x, b.GetMin().x);
    lo.y = std::min(lo.y, b.GetMin().y);
    hi.x = std::max(hi.x, b.GetMax().x);
    hi.y = std::max(hi.y, b.GetMax().y);
    box.SetMin(lo);
    box.SetMax(hi);
  }
}
