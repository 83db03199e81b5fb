// The structural and conversion commands in the document's command map, with their update rules,
// and what their sources share: group and combine (docstructure_group.cpp), contour and text
// conversions (docstructure_convert.cpp), segmentation and surfaces (docstructure_surface.cpp).
#include "document/docstructure.h"

#include <QtGui/QGuiApplication>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/draftaapp.h"
#include "shell/programsound.h"
#include "shell/selectionlist.h"
#include "ui/cmdui.h"
#include "win/profile.h"

SegmentationSettings& SegmentSettings() {
  static SegmentationSettings settings;
  return settings;
}

namespace docstructure {

void OldestFirst(CObList& objects, CObList& out) {
  for (POSITION pos = objects.GetTailPosition(); pos;) {
    CObject* entry = objects.GetPrev(pos);
    if (entry && entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) out.AddTail(entry);
  }
}

CZone* AsGroup(CObDrafta* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(CZone)) ? static_cast<CZone*>(object) : nullptr;
}

CZone* Wrap(CObDrafta* object) {
  auto* group = new CZone;
  group->AddChild(object);
  group->RefreshBox();
  return group;
}

void PlayCommandSound(const char* name) {
  const CDraftaApp* app = GetDraftaApp();
  if (app && !app->m_nSound) return;
  if (qv::GetProfileInt("SOUND", "SOUND", 1) == 0) return;
  PlayProgramSound(name, false);
}

WaitCursor::WaitCursor() {
  if (auto hook = DocServices().beginWaitCursor) hook();
}

WaitCursor::~WaitCursor() {
  if (auto hook = DocServices().endWaitCursor) hook();
}

bool ShiftOrControlDown() {
  if (!QGuiApplication::instance()) return false;
  return (QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
}

}  // namespace docstructure

using namespace docstructure;

namespace {

constexpr int kObjects = 1;
constexpr int kRelief = 4;
constexpr int kCam = 6;

// Ungroup is offered for an object that holds a group or two neighbouring children of different
// classes; objects without children do not count, and a selection of such objects only leaves
// the command enabled.
bool UngroupApplies(CObList& selection) {
  CObList objects;
  OldestFirst(selection, objects);
  bool enabled = true;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(objects.GetNext(pos));
    const int count = object->GetChildCount();
    if (count == 0) continue;
    const CRuntimeClass* previous = nullptr;
    for (int i = 0; i < count; ++i) {
      CObDrafta* child = object->GetChild(i);
      const CRuntimeClass* kind = child ? child->GetRuntimeClass() : nullptr;
      if (AsGroup(child) || (i > 0 && kind != previous)) return true;
      previous = kind;
    }
    enabled = false;
  }
  return enabled;
}

// The first child of a selection entry when it is of the class, else null.
CObDrafta* FirstChildOf(CObject* entry, const CRuntimeClass* kind) {
  if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) return nullptr;
  auto* object = static_cast<CObDrafta*>(entry);
  CObDrafta* child = object->GetChildCount() > 0 ? object->GetChild(0) : nullptr;
  return child && child->IsKindOf(kind) ? child : nullptr;
}

// The newest selected object holds one curve of exactly four contours.
bool HoldsEnvelope(CObject* entry) {
  if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) return false;
  auto* object = static_cast<CObDrafta*>(entry);
  if (object->GetChildCount() != 1) return false;
  auto* curve = dynamic_cast<CCourbe*>(object->GetChild(0));
  return curve && curve->GetChildCount() == 4;
}

bool WrapApplies(CSelectionList& selection) {
  if (selection.GetCount() <= 2) return false;
  POSITION pos = selection.GetHeadPosition();
  auto* solid = static_cast<CObBrep*>(FirstChildOf(selection.GetNext(pos), RUNTIME_CLASS(CObBrep)));
  return solid && solid->IsSingleSurface() && FirstChildOf(selection.GetNext(pos), RUNTIME_CLASS(CMarker));
}

bool ReliefFromImageApplies(CSelectionList& selection) {
  if (selection.GetCount() != 1) return false;
  CObject* head = selection.GetHead();
  return head && head->IsKindOf(RUNTIME_CLASS(CObDrafta)) && static_cast<CObDrafta*>(head)->GetChildCount() == 1 &&
         FirstChildOf(head, RUNTIME_CLASS(CImage));
}

}  // namespace

void CDraftaDoc::MapStructureCommands() {
  // The modes a command works in and the least number of selected objects it needs, on an
  // editable current layer.
  auto offer = [this](UINT id, std::initializer_list<int> modes, int least, auto&& more) {
    MapUpdate(id, [this, modes = std::vector<int>(modes), least, more](CCmdUI* ui) {
      const bool inMode = std::find(modes.begin(), modes.end(), GetMode()) != modes.end();
      ui->Enable(inMode && GetSelectionCount() >= least && IsCurrentLayerEditable() && more());
    });
  };
  auto always = [] { return true; };

  auto group = [this] {
    GroupSelection(*GetSelection());
    PlayCommandSound("SndGrouper");
  };
  auto ungroup = [this] {
    UngroupSelection(*GetSelection());
    PlayCommandSound("SndDegrouper");
  };
  MapCommand(ID_GROUP, group);
  offer(ID_GROUP, {kObjects, kRelief}, 2, always);
  MapCommand(ID_UNGROUP, ungroup);
  offer(ID_UNGROUP, {kObjects, kRelief}, 1, [this] { return UngroupApplies(*GetSelection()); });
  // Shift or Control turn combining into grouping.
  MapCommand(ID_COMBINE, [this, group] {
    if (ShiftOrControlDown()) return group();
    CombineSelection();
    PlayCommandSound("SndCombiner");
  });
  offer(ID_COMBINE, {kObjects, kRelief, kCam}, 2, always);
  MapCommand(ID_UNCOMBINE, [this, ungroup] {
    if (ShiftOrControlDown()) return ungroup();
    UncombineSelection();
    PlayCommandSound("SndDecombiner");
  });
  offer(ID_UNCOMBINE, {kObjects, kRelief, kCam}, 1, always);

  MapCommand(ID_REVERSE_CONTOUR, [this] { ReverseContours(); });
  offer(ID_REVERSE_CONTOUR, {kObjects, kRelief}, 1, [this] { return IsSelectionOfCurves() != 0; });
  MapCommand(ID_CONVERT_INTO_CURVES, [this] { ConvertIntoCurves(); });
  offer(ID_CONVERT_INTO_CURVES, {kObjects, kRelief}, 1, always);
  MapCommand(ID_ENVELOPE, [this] { Envelope(); });
  offer(ID_ENVELOPE, {kObjects}, 2, [this] { return HoldsEnvelope(GetSelection()->GetHead()); });
  MapCommand(ID_CONVERT_INTO_SHAPES, [this] { ConvertCurvesToShapes(); });
  offer(ID_CONVERT_INTO_SHAPES, {kObjects}, 1, always);

  MapCommand(ID_SEGMENTATION, [this] { RunSegmentationCommand(*this); });
  offer(ID_SEGMENTATION, {kObjects}, 1, always);
  MapCommand(ID_BASIC_MAPPING, [this] { WrapOnSurface(); });
  offer(ID_BASIC_MAPPING, {kObjects}, 0, [this] { return WrapApplies(*GetSelection()); });
  MapCommand(ID_RELIEF_FROM_IMAGE, [this] { ReliefFromImage(); });
  offer(ID_RELIEF_FROM_IMAGE, {kObjects}, 1, [this] { return ReliefFromImageApplies(*GetSelection()); });

  // Surface commands kept as placeholders.
  for (UINT id : {ID_SURFACE_WITH_SECTIONS, ID_SURFACE_PLACEHOLDER}) {
    MapCommand(id, [] {});
    MapUpdate(id, [](CCmdUI* ui) { ui->Enable(TRUE); });
  }
  for (UINT id : {ID_REVOLUTION_SURFACE_WITH_SECTIONS, ID_SURFACE_TOOLPATH_ISOPARAMETRIC, ID_SURFACE_TOOLPATH_PARALLEL})
    MapUpdate(id, [](CCmdUI* ui) { ui->Enable(FALSE); });

  // Machining, its command and its availability, belongs to the CAM bridge (cam/machiningcommand.cpp).
}
