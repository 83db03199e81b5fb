// Alignment, centring on the material, equal spacing and same size of the selected groups.
//
// Each command is one undo step replacing every moved or resized group by a changed clone in the
// current layer. The reference of alignment and same size is the tail of the selection (the
// group selected first); it never changes. The keep-inside-material rule does not apply here.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/docgeometry_internal.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"

using namespace docgeometry;

namespace {

// One step in which `change` (given the group's box) changes the clone of each group of the
// list, each replaced in the current layer. `groups` holds drawing objects.
template <class Change>
void ReplaceEach(CDraftaDoc& doc, unsigned label, const std::vector<CObDrafta*>& groups, Change&& change) {
  CObDrafta* layer = doc.GetCurrentLayer();
  if (!layer || groups.empty()) return;
  doc.RefreshSelection();
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  for (CObDrafta* group : groups) {
    CObDrafta* clone = group->Clone();
    CCube3D box;
    clone->GetBox(box);
    change(clone, box);
    clone->RefreshBox();
    undo->AddReplace(layer, group, clone);
  }
  undo->EndStep(0);
  doc.RefreshSelection();
  doc.ShowSelectionInfo();
}

// The selected drawing objects from the tail of the selection (the first selected first).
std::vector<CObDrafta*> SelectedFromTail(CSelectionList& selection) {
  std::vector<CObDrafta*> out;
  out.reserve(static_cast<size_t>(selection.GetCount()));
  for (POSITION pos = selection.GetTailPosition(); pos;)
    if (CObDrafta* object = ObjectOf(selection.GetPrev(pos))) out.push_back(object);
  return out;
}

}  // namespace

void CDraftaDoc::AlignSelection(int how) {
  static constexpr unsigned kLabels[] = {kLabelAlignLeft,   kLabelAlignRight,   kLabelAlignTop,
                                         kLabelAlignBottom, kLabelAlignCentreX, kLabelAlignCentreY};
  if (how < 0 || how > 5) return;
  std::vector<CObDrafta*> groups = SelectedFromTail(*GetSelection());
  if (groups.size() < 2) return;
  CCube3D r;
  groups.front()->GetBox(r);
  groups.erase(groups.begin());  // the reference stays where it is
  const CVect3D rc = BoxCentre(r);
  ReplaceEach(*this, kLabels[how], groups, [&](CObDrafta* clone, const CCube3D& g) {
    const CVect3D gc = BoxCentre(g);
    double dx = 0, dy = 0;
    switch (how) {
      case 0: dx = r.GetMin().x - g.GetMin().x; break;
      case 1: dx = r.GetMax().x - g.GetMax().x; break;
      case 2: dy = r.GetMax().y - g.GetMax().y; break;
      case 3: dy = r.GetMin().y - g.GetMin().y; break;
      case 4: dx = rc.x - gc.x; break;
      default: dy = rc.y - gc.y; break;
    }
    clone->Translate(dx, dy, 0);
  });
}

void CDraftaDoc::CentreSelectionOnMaterial(int axis) {
  CSelectionList* selection = GetSelection();
  CCube3D s, w;
  selection->GetBox(s);
  m_pTravail->GetSupport()->GetWorkBox(w);
  // The whole selection moves as one block.
  const double dx = axis == 0 ? w.GetMin().x + (w.GetMax().x - w.GetMin().x) / 2 - (s.GetMax().x + s.GetMin().x) / 2 : 0;
  const double dy = axis == 1 ? w.GetMin().y + (w.GetMax().y - w.GetMin().y) / 2 - (s.GetMax().y + s.GetMin().y) / 2 : 0;
  ReplaceEach(*this, axis == 0 ? kLabelCentreXOnMaterial : kLabelCentreYOnMaterial, SelectedFromTail(*selection),
              [&](CObDrafta* clone, const CCube3D&) { clone->Translate(dx, dy, 0); });
}

void CDraftaDoc::SpaceSelection(int axis) {
  CSelectionList* selection = GetSelection();
  std::vector<CObDrafta*> groups = SelectedFromTail(*selection);
  const size_t n = groups.size();
  if (n < 2) return;
  // Per group: its lowest coordinate and its size on the axis.
  auto lowOf = [axis](const CCube3D& b) { return axis == 0 ? b.GetMin().x : b.GetMin().y; };
  auto sizeOf = [axis](const CCube3D& b) { return axis == 0 ? BoxWidth(b) : BoxHeight(b); };
  // Sorted by the centres of their boxes; equal centres keep the selection's order.
  std::vector<std::pair<double, CObDrafta*>> byCentre;
  byCentre.reserve(n);
  for (CObDrafta* g : groups) {
    CCube3D b;
    g->GetBox(b);
    const CVect3D c = BoxCentre(b);
    byCentre.emplace_back(axis == 0 ? c.x : c.y, g);
  }
  std::stable_sort(byCentre.begin(), byCentre.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < n; ++i) groups[i] = byCentre[i].second;
  CCube3D s;
  selection->GetBox(s);
  double total = 0;
  for (CObDrafta* g : groups) {
    CCube3D b;
    total += sizeOf(g->GetBox(b));
  }
  // Negative when the groups take more room than the selection's box: they then overlap by
  // equal amounts.
  const double gap = (sizeOf(s) - total) / static_cast<double>(n - 1);
  double at = lowOf(s);
  ReplaceEach(*this, axis == 0 ? kLabelSpaceX : kLabelSpaceY, groups, [&](CObDrafta* clone, const CCube3D& g) {
    const double d = at - lowOf(g);
    clone->Translate(axis == 0 ? d : 0, axis == 0 ? 0 : d, 0);
    at = at + sizeOf(g) + gap;
  });
}

void CDraftaDoc::SameSizeSelection(int which) {
  static constexpr unsigned kLabels[] = {kLabelSameSize, kLabelSameWidth, kLabelSameHeight};
  if (which < 0 || which > 2) return;
  std::vector<CObDrafta*> groups = SelectedFromTail(*GetSelection());
  if (groups.size() < 2) return;
  CCube3D r;
  groups.front()->GetBox(r);
  groups.erase(groups.begin());
  const double rw = BoxWidth(r), rh = BoxHeight(r);
  ReplaceEach(*this, kLabels[which], groups, [&](CObDrafta* clone, const CCube3D& g) {
    const double w = BoxWidth(g), h = BoxHeight(g);
    // A group without width (height) keeps it.
    const double fx = which != 2 && w != 0 ? rw / w : 1.0;
    const double fy = which != 1 && h != 0 ? rh / h : 1.0;
    const CVect3D centre = BoxCentre(g);
    AsGroup(clone, [&](CZone& zone) { zone.ScaleAxes(fx, fy, 1.0, centre); });
  });
  PlayCommandSound("SndMTaille");
}
