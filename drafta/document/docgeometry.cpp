// The geometry commands of the document: their command map and update handlers, and the helpers
// the docgeometry_*.cpp sources share. Booleans and offset are in docgeometry_booleans.cpp,
// material, grid and guides in docgeometry_material.cpp, the keep-inside-material rule and the
// selection frame in docgeometry_clamp.cpp, the transforms in docgeometry_transform.cpp, the
// alignment commands in docgeometry_align.cpp.
#include <QGuiApplication>

#include "document/docgeometry.h"
#include "document/docgeometry_internal.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/draftaapp.h"
#include "shell/draftalistdestr.h"
#include "shell/programsound.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "win/profile.h"

namespace {

CommandKeyStateHook g_keyHook = nullptr;


// The first child of a group is a marker.
bool IsMarkerGroup(CObDrafta* group) {
  // A null or empty group gives null here and so counts as no marker group; children after the
  // first are not looked at.
  CObDrafta* first = group && group->GetChildCount() > 0 ? group->GetChild(0) : nullptr;
  return first && first->IsKindOf(RUNTIME_CLASS(CMarker));
}

}  // namespace

// An installed hook answers before Qt is touched, and without an application object the result is
// 0. The keyboard is queried at the moment of the call, so call this when the command starts:
// Shift and Ctrl together give 1 | 2 = 3.
int CommandKeyState() {
  if (g_keyHook) return g_keyHook();
  if (!QGuiApplication::instance()) return 0;
  const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
  return (keys & Qt::ShiftModifier ? kKeyShift : 0) | (keys & Qt::ControlModifier ? kKeyControl : 0);
}

void SetCommandKeyStateHook(CommandKeyStateHook hook) { g_keyHook = hook; }

namespace docgeometry {

WaitCursor::WaitCursor() {
  if (auto hook = DocServices().beginWaitCursor) hook();
}

// The end hook is looked up afresh here, so the begin and end hooks must be set and cleared as a
// pair while no WaitCursor is alive.
WaitCursor::~WaitCursor() {
  if (auto hook = DocServices().endWaitCursor) hook();
}

// The kind is checked before the cast, so list walkers can pass entries of other classes, or null,
// and skip the null they get back.
CObDrafta* ObjectOf(CObject* entry) {
  return entry && entry->IsKindOf(RUNTIME_CLASS(CObDrafta)) ? static_cast<CObDrafta*>(entry) : nullptr;
}

// Entries that are no drawing objects add nothing; a list without one returns the box as SetEmpty
// left it.
CCube3D BoxOfList(const CObList& objects) {
  CCube3D box;
  box.SetEmpty();
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    if (CObDrafta* object = ObjectOf(objects.GetNext(pos))) {
      CCube3D b;
      box.Union(box, object->GetBox(b));
    }
  }
  return box;
}

// A CZone is handed to the callback directly; another object is wrapped in a zone that lives only
// for this call, so the callback must not keep the reference.
void AsGroupImpl(CObDrafta* object, void (*call)(CZone&, void*), void* context) {
  if (auto* zone = dynamic_cast<CZone*>(object)) {
    call(*zone, context);
    return;
  }
  CZone holder;
  holder.AddChild(object);
  call(holder, context);
  // The object has to leave the holder before the holder is destroyed. It comes out with a null
  // parent, which suits a clone not yet placed in the drawing; an object still in a group would
  // lose its link to it.
  holder.RemoveChild(0);
  object->SetParent(nullptr);
}

// Pairs sources with copies by walking both lists from the tail, and takes ownership of the copies
// list. Sources A, X, B with X no drawing object and copies A', B' pair B with B', pass over X,
// then pair A with A'. No undo step is opened here, so the caller must have begun one.
void RecordCopies(CDraftaDoc& doc, const CObList& sources, CDraftaListDestr* copies, Record how,
                  const CObDrafta* skipA, const CObDrafta* skipB) {
  CUndoStack* undo = doc.GetUndoStack();
  CObDrafta* layer = doc.GetCurrentLayer();
  POSITION copy = copies->GetTailPosition();
  for (POSITION pos = sources.GetTailPosition(); pos && copy;) {
    CObDrafta* source = ObjectOf(sources.GetPrev(pos));
    if (!source) continue;  // the builders made no copy of it
    const POSITION at = copy;
    CObDrafta* clone = static_cast<CObDrafta*>(copies->GetPrev(copy));
    // Tested only after GetPrev has moved on in the copies, since a skipped source has a copy too
    // and the pairs before it would otherwise shift by one.
    if (source == skipA || source == skipB) continue;
    switch (how) {
      case Record::kReplaceInLayer: undo->AddReplace(layer, source, clone); break;
      case Record::kAppendToLayer: undo->AddAppend(layer, clone); break;
      case Record::kReplaceInParent: undo->AddReplace(source->GetParent(), source, clone); break;
    }
    copies->SetAt(at, nullptr);  // the step's from now on
  }
  delete copies;  // with the copies left out
}

// Silent without an application object or when either setting is 0; a missing profile entry counts
// as 1.
void PlayCommandSound(const char* name) {
  CDraftaApp* app = GetDraftaApp();
  if (app && app->m_nSound && qv::GetProfileInt("SOUND", "SOUND", 1) != 0) PlayProgramSound(name, false);
}

}  // namespace docgeometry

void CDraftaDoc::MapGeometryCommands() {
  // Objects mode, an editable current layer and at least `minimum` selected groups.
  auto enabled = [this](int minimum) {
    // The minimum is captured by value because this handler outlives the call that made it; mode,
    // layer and selection are read at each update.
    return [this, minimum](CCmdUI* ui) {
      ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable() && GetSelectionCount() >= minimum);
    };
  };
  // Evaluated inside the command handlers, so it tells the keys held when the command runs, not
  // when it was mapped.
  auto keepSources = [] { return (CommandKeyState() & (kKeyShift | kKeyControl)) != 0; };

  // Booleans and offset.
  const struct {
    UINT id;
    BooleanOp operation;
  } booleans[] = {
      {ID_JOIN, kBooleanUnion}, {ID_COMMON, kBooleanIntersection}, {ID_SUBTRACT, kBooleanSubtraction}, {ID_NOT_COMMON, kBooleanXor}};
  for (const auto& b : booleans) {
    // The operation is copied into the handler, as the table is gone once this method returns.
    MapCommand(b.id, [this, operation = b.operation, keepSources] { BooleanOfSelection(operation, keepSources()); });
    MapUpdate(b.id, enabled(2));
  }
  MapCommand(ID_OFFSET, [this] { OnOffset(); });
  MapUpdate(ID_OFFSET, enabled(1));

  // Material (also the engraving workspace's "Material definition"), grid and guides.
  MapCommand(ID_MATERIAL, [this] { OnEditMaterial(); });
  MapCommand(ID_MATERIAL_DEFINITION, [this] { OnEditMaterial(); });
  MapCommand(ID_GRID, [this] { OnEditGrid(); });
  MapCommand(ID_GUIDE_LAYER, [this] { EditGuides(0); });

  // The interactive tools: their buttons are checked while the tool is current.
  const struct {
    UINT id;
    int tool;
  } tools[] = {{ID_MOVE_OBJECT, 11}, {ID_SCALE, 20}, {ID_ROTATION, 21}, {ID_STRETCH, 22},
               {ID_HORIZONTAL_ALIGNMENT, 27}, {ID_VERTICAL_ALIGNMENT, 26}};
  for (const auto& t : tools) {
    MapCommand(t.id, [this, tool = t.tool] { SetTemporaryTool(tool); });
    MapUpdate(t.id, [this, tool = t.tool, update = enabled(1)](CCmdUI* ui) {
      // Enabling and checking are independent: the current tool's button stays checked even when
      // the selection is empty and it is disabled.
      update(ui);
      ui->SetCheck(GetTool() == tool ? 1 : 0);
    });
  }

  // Flip and mirrors.
  MapCommand(ID_FLIP_PLAN, [this] { FlipPlan(); });
  MapUpdate(ID_FLIP_PLAN, enabled(1));
  for (int vertical : {1, 0}) {
    const UINT id = vertical ? ID_VERTICAL_MIRROR : ID_HORIZONTAL_MIRROR;
    MapCommand(id, [this, vertical] {
      // Read once, so both flags come from the same keyboard state.
      const int keys = CommandKeyState();
      MirrorSelection(vertical, keys & kKeyShift ? 1 : 0, keys & kKeyControl ? 1 : 0);
    });
    MapUpdate(id, enabled(1));
  }
  MapCommand(ID_MIRROR_ALONG_AXIS, [this, keepSources] { MirrorAlongAxis(keepSources()); });
  // Three groups at least: the two marker groups and something to mirror.
  MapUpdate(ID_MIRROR_ALONG_AXIS, [this, update = enabled(3)](CCmdUI* ui) {
    update(ui);
    // Without this return, the last Enable could turn the command back on in a wrong mode or on a
    // locked layer.
    if (!ui->m_bEnabled) return;
    int markers = 0;
    CSelectionList* selection = GetSelection();
    for (POSITION pos = selection->GetHeadPosition(); pos;)
      if (IsMarkerGroup(docgeometry::ObjectOf(selection->GetNext(pos)))) ++markers;
    // Exactly two: four selected groups with two marker groups enable the command, three marker
    // groups do not.
    ui->Enable(markers == 2);
  });

  // Alignment, centring, spacing and same size.
  const UINT aligns[] = {ID_LEFT_ALIGN,   ID_RIGHT_ALIGN,    ID_TOP_ALIGN,
                         ID_BOTTOM_ALIGN, ID_VERTICAL_ALIGN, ID_HORIZONTAL_ALIGN};
  // The index is the case number AlignSelection switches on, so the table's order matters: 4,
  // ID_VERTICAL_ALIGN, lines up the centres in x, and 5 in y.
  for (int how = 0; how < 6; ++how) {
    MapCommand(aligns[how], [this, how] { AlignSelection(how); });
    MapUpdate(aligns[how], enabled(2));
  }
  // Axis 0 is x and 1 is y. One group is enough for centring, whose reference is the material,
  // while spacing divides by the number of groups less one and needs two.
  for (int axis : {0, 1}) {
    const UINT centre = axis ? ID_VERTICAL_CENTER : ID_HORIZONTAL_CENTER,
               spacing = axis ? ID_VERTICAL_SPACING : ID_HORIZONTAL_SPACING;
    MapCommand(centre, [this, axis] { CentreSelectionOnMaterial(axis); });
    MapUpdate(centre, enabled(1));
    MapCommand(spacing, [this, axis] { SpaceSelection(axis); });
    MapUpdate(spacing, enabled(2));
  }
  const UINT sizes[] = {ID_BOXING, ID_HORIZONTAL_BOXING, ID_VERTICAL_BOXING};
  // The index picks what SameSizeSelection scales: 0 both sizes, 1 the width, 2 the height. One of
  // the two groups required is the reference and keeps its size.
  for (int which = 0; which < 3; ++which) {
    MapCommand(sizes[which], [this, which] { SameSizeSelection(which); });
    MapUpdate(sizes[which], enabled(2));
  }
}
