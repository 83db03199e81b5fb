// Symbol files: the selection written as one group anchored at the origin, and a symbol file
// loaded as the document's current symbol, which the symbol tool (80) places.
#include <memory>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "cam/exchange.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/symbolswnd.h"
#include "text/fonttable.h"

namespace {
// The marker that is an object's only child, or null.
CMarker* LoneMarker(CObDrafta* object) {
  if (object->GetChildCount() != 1) return nullptr;
  CObDrafta* child = object->GetChild(0);
  return child && child->IsKindOf(RUNTIME_CLASS(CMarker)) ? static_cast<CMarker*>(child) : nullptr;
}
}  // namespace

int CDraftaDoc::WriteSymbolFile(const char* path) {
  const std::vector<CObDrafta*> selected = GetSelection()->OldestFirst();
  if (!path || selected.empty()) return 0;
  // A symbol file holds a group: a single object of another kind is put in one.
  std::unique_ptr<CObDrafta> symbol;
  bool anchored = false;
  CVect3D anchor;
  if (selected.size() == 1 && selected[0]->IsKindOf(RUNTIME_CLASS(CZone))) {
    symbol.reset(selected[0]->Clone());
  } else {
    auto group = std::make_unique<CZone>();
    for (CObDrafta* object : selected) {
      CMarker* marker = selected.size() > 1 && !anchored ? LoneMarker(object) : nullptr;
      if (marker) {
        marker->GetPositionInto(anchor);
        anchored = true;
        continue;
      }
      group->AddChild(object->Clone());
    }
    symbol = std::move(group);
  }
  symbol->RefreshBox();
  if (!anchored) {
    CCube3D box;
    symbol->GetBox(box);
    anchor = (box.GetMin() + box.GetMax()) * 0.5;
  }
  symbol->Translate(-anchor.x, -anchor.y, -anchor.z);
  symbol->RefreshBox();

  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return 0;
  bool ok = true;
  FontTableBeginSave();
  try {
    CArchive ar(&file, CArchive::store, 8192);
    RegisterObjectFonts(symbol.get());
    FontTableWrite(ar);
    symbol->Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  } catch (const std::exception&) {
    ok = false;
  }
  FontTableEndSave();
  if (!ok) {
    file.Abort();
    try {
      CFile::Remove(path);
    } catch (CException* e) {
      e->Delete();
    }
  }
  return ok ? 1 : 0;
}

int CDraftaDoc::LoadSymbolFile(const char* path) {
  SetSymbol(nullptr);
  CZone* group = path ? ReadSymbolFile(path) : nullptr;
  SetSymbol(group ? group : new CZone);
  return group ? 1 : 0;
}
