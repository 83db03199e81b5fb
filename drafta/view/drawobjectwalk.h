// The walk over a drawing object's listed children shared by the drawing routines.
#pragma once

#include "objects/obdraftactn.h"

// Calls fn(child) for each listed child of the object, in order: by list position for a
// container (a long list is walked once), by index otherwise. Null children are skipped.
template <class Fn>
void ForEachListedChild(CObDrafta* object, Fn&& fn) {
  if (object->IsKindOf(RUNTIME_CLASS(CObDraftaCtn))) {
    auto* ctn = static_cast<CObDraftaCtn*>(object);
    for (POSITION pos = ctn->GetFirstChildPosition(); pos;)
      if (CObDrafta* c = ctn->GetNextChild(pos)) fn(c);
    return;
  }
  const int n = object->GetChildCount();
  for (int i = 0; i < n; ++i)
    if (CObDrafta* c = object->GetChild(i)) fn(c);
}
