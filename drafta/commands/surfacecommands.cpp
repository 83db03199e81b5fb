// The document's surface and mapping commands in its command map, with their enable rules.
#include "document/draftadoc.h"
#include "objects/obbrep.h"
#include "surfacecommon.h"
#include "ui/cmdui.h"

using namespace surfacecmd;

namespace {

// Two markers and curves, whatever the order they were picked in.
bool MarkersAndCurves(CDraftaDoc& doc) {
  int markers = 0, curves = 0;
  for (CObDrafta* object : SelectedObjects(doc)) {
    CObDrafta* first = object->GetChild(0);
    if (IsMarker(first))
      ++markers;
    else if (IsCurve(first))
      ++curves;
    else
      return false;
  }
  return markers == 2 && curves > 0;
}

// The newest selected object's first child is a B-rep of one untrimmed surface.
bool OneUntrimmedSurface(CDraftaDoc& doc) {
  const std::vector<CObDrafta*> selected = SelectedObjects(doc);
  if (selected.size() != 1) return false;
  auto* brep = dynamic_cast<CObBrep*>(selected[0]->GetChild(0));
  return brep && brep->GetBrep() && brep->IsSingleSurface() && brep->IsUntrimmed();
}

}  // namespace

void CDraftaDoc::MapSurfaceCommands() {
  using Enable = bool (*)(CDraftaDoc&, int count);
  const struct {
    UINT id;
    void (CDraftaDoc::*command)();
    Enable enable;
  } commands[] = {
      {34001, &CDraftaDoc::OnSkinOneRail,
       [](CDraftaDoc& d, int n) { return n > 8 && n % 2 == 1 && EveryFirstChild(d, IsCurve); }},
      {34002, &CDraftaDoc::OnSkinTwoRails,
       [](CDraftaDoc& d, int n) { return n > 9 && n % 2 == 0 && EveryFirstChild(d, IsCurve); }},
      {32950, &CDraftaDoc::OnSkinSurface,
       [](CDraftaDoc& d, int n) { return n > 5 && n % 2 == 0 && EveryFirstChild(d, IsCurve); }},
      {32949, &CDraftaDoc::OnSweptSurface, [](CDraftaDoc& d, int n) { return n == 3 && EveryFirstChild(d, IsCurve); }},
      {33058, &CDraftaDoc::OnCoonsSurface, [](CDraftaDoc& d, int n) { return n == 4 && EveryFirstChild(d, IsCurve); }},
      {32941, &CDraftaDoc::OnRuledSurface, [](CDraftaDoc& d, int n) { return n == 4 && EveryFirstChild(d, IsCurve); }},
      {33057, &CDraftaDoc::OnRevolutionSurface, [](CDraftaDoc& d, int n) { return n >= 3 && MarkersAndCurves(d); }},
      {32948, &CDraftaDoc::OnExtendSurface, [](CDraftaDoc& d, int) { return OneUntrimmedSurface(d); }},
      {34003, &CDraftaDoc::OnMergeSurfaces, [](CDraftaDoc& d, int n) { return n >= 2 && EveryFirstChild(d, IsBrep); }},
      {33201, &CDraftaDoc::OnSwapUV, [](CDraftaDoc& d, int n) { return n >= 1 && EveryFirstChild(d, IsBrep); }},
      {32930, &CDraftaDoc::OnCylindricalMapping, [](CDraftaDoc&, int n) { return n > 0; }},
      {32934, &CDraftaDoc::OnConicalMapping, [](CDraftaDoc&, int n) { return n > 0; }},
  };
  for (const auto& c : commands) {
    MapCommand(c.id, [this, command = c.command] { (this->*command)(); });
    MapUpdate(c.id, [this, enable = c.enable](CCmdUI* ui) {
      ui->Enable(CommonEnable(*this) && enable(*this, GetSelectionCount()));
    });
  }
}
