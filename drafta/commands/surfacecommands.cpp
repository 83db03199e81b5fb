// The document's surface and mapping commands in its command map, with their enable rules.
#include "document/draftadoc.h"
#include "objects/obbrep.h"
#include "shell/commandids.h"
#include "surfacecommon.h"
#include "ui/cmdui.h"

using namespace surfacecmd;

namespace {

// Two markers and curves, whatever the order they were picked in.
bool MarkersAndCurves(CDraftaDoc& doc) {
  // Each selected object is judged by its first child. One that is neither marker nor curve, or
  // has no first child, refuses the whole selection.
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
  // Two markers and one curve make 3 objects, the least count the revolution command asks for. An
  // empty selection fails here.
  return markers == 2 && curves > 0;
}

// The newest selected object's first child is a B-rep of one untrimmed surface.
bool OneUntrimmedSurface(CDraftaDoc& doc) {
  const std::vector<CObDrafta*> selected = SelectedObjects(doc);
  // The count is tested first, so selected[0] exists below.
  if (selected.size() != 1) return false;
  auto* brep = dynamic_cast<CObBrep*>(selected[0]->GetChild(0));
  // The order matters: the cast may give null, and the B-rep must be present before its surface is
  // asked about.
  return brep && brep->GetBrep() && brep->IsSingleSurface() && brep->IsUntrimmed();
}

}  // namespace

void CDraftaDoc::MapSurfaceCommands() {
  using Enable = bool (*)(CDraftaDoc&, int count);
  // One row per command: adding a row gives it both its handler and its enable rule. The rules
  // capture nothing, which lets them convert to plain function pointers.
  const struct {
    UINT id;
    void (CDraftaDoc::*command)();
    // The count is tested in the rows because EveryFirstChild is true for an empty selection. One
    // rail takes 9, 11, 13 curves and so on, two rails 10, 12, 14, the plain skin 6, 8, 10; ten
    // curves therefore enable both of the latter. The two mappings accept objects of any kind.
    Enable enable;
  } commands[] = {
      {ID_SKINNED_SURFACE_1_RAIL, &CDraftaDoc::OnSkinOneRail,
       [](CDraftaDoc& d, int n) { return n > 8 && n % 2 == 1 && EveryFirstChild(d, IsCurve); }},
      {ID_SKINNED_SURFACE_2_RAILS, &CDraftaDoc::OnSkinTwoRails,
       [](CDraftaDoc& d, int n) { return n > 9 && n % 2 == 0 && EveryFirstChild(d, IsCurve); }},
      {ID_SKINNED_SURFACE, &CDraftaDoc::OnSkinSurface,
       [](CDraftaDoc& d, int n) { return n > 5 && n % 2 == 0 && EveryFirstChild(d, IsCurve); }},
      {ID_SWEPT_SURFACE, &CDraftaDoc::OnSweptSurface,
       [](CDraftaDoc& d, int n) { return n == 3 && EveryFirstChild(d, IsCurve); }},
      {ID_COONS_SURFACE, &CDraftaDoc::OnCoonsSurface,
       [](CDraftaDoc& d, int n) { return n == 4 && EveryFirstChild(d, IsCurve); }},
      {ID_RULED_SURFACE, &CDraftaDoc::OnRuledSurface,
       [](CDraftaDoc& d, int n) { return n == 4 && EveryFirstChild(d, IsCurve); }},
      {ID_SURFACE_OF_REVOLUTION, &CDraftaDoc::OnRevolutionSurface,
       [](CDraftaDoc& d, int n) { return n >= 3 && MarkersAndCurves(d); }},
      {ID_EXTEND_SURFACE_EDGE, &CDraftaDoc::OnExtendSurface, [](CDraftaDoc& d, int) { return OneUntrimmedSurface(d); }},
      {ID_MERGE_SURFACES, &CDraftaDoc::OnMergeSurfaces,
       [](CDraftaDoc& d, int n) { return n >= 2 && EveryFirstChild(d, IsBrep); }},
      {ID_SWAP_UV, &CDraftaDoc::OnSwapUV, [](CDraftaDoc& d, int n) { return n >= 1 && EveryFirstChild(d, IsBrep); }},
      {ID_CYLINDRICAL_MAPPING, &CDraftaDoc::OnCylindricalMapping, [](CDraftaDoc&, int n) { return n > 0; }},
      {ID_CONICAL_MAPPING, &CDraftaDoc::OnConicalMapping, [](CDraftaDoc&, int n) { return n > 0; }},
  };
  for (const auto& c : commands) {
    // The member pointer is copied into the handler, since the table is local and gone once this
    // method returns.
    MapCommand(c.id, [this, command = c.command] { (this->*command)(); });
    MapUpdate(c.id, [this, enable = c.enable](CCmdUI* ui) {
      // The common condition comes first, so a command's own rule looks at the selection only in
      // object mode on an editable layer.
      ui->Enable(CommonEnable(*this) && enable(*this, GetSelectionCount()));
    });
  }
}
