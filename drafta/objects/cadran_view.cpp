// The dial's side of the canvas drawing: the view draws a dial through its contents group.
#include "objects/cadran.h"
#include "objects/foreignobjects.h"
#include "objects/zone.h"
#include "view/canvasdraw.h"

CObDrafta* GetDialContents(CObDrafta* dial) {
  if (!IsForeignKind(dial, ForeignKind::kDial)) return nullptr;
  return static_cast<CObCadran*>(dial)->GetContents();
}
