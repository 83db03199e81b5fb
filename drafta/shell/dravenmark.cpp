// The shell's document commands: the Dravenmark workspace mode (enter ID_DRAVENMARK_MODE, leave
// ID_SCRIVANE_MODE), the shapes and alignment palettes (ID_GEOMETRICAL_SHAPES, ID_ALIGNMENT_TOOLS),
// the snap palette with its snap position and grid commands (ID_SNAP_PALETTE,
// ID_PREVIOUS_SNAP_POSITION, ID_NEXT_SNAP_POSITION, ID_GRID_ON_OFF) and the colour palette
// (ID_COLORS). They sit in the document's command map, which the frames reach through the active
// view.
#include "document/draftadoc.h"
#include "shell/colorpalette.h"
#include "shell/commandids.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/snappalette.h"
#include "shell/workspaceflags.h"
#include "ui/cmdui.h"

namespace {
constexpr DocMode kObjectsMode = kModeObjects;
constexpr int kSelectionTool = 2;

void AlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
}  // namespace

void CDraftaDoc::MapShellCommands() {
  MapCommand(ID_DRAVENMARK_MODE, [this] { OnDravenmarkMode(); });
  MapUpdate(ID_DRAVENMARK_MODE, AlwaysEnabled);
  MapCommand(ID_SCRIVANE_MODE, [this] { OnScrivaneMode(); });
  MapUpdate(ID_SCRIVANE_MODE, AlwaysEnabled);
  MapCommand(ID_GEOMETRICAL_SHAPES, [this] { OnShapesPalette(); });
  MapCommand(ID_ALIGNMENT_TOOLS, [this] { OnAlignmentPalette(); });
  // The snap palette lives in the main frame, the colour palette in the application.
  MapCommand(ID_SNAP_PALETTE, [this] {
    if (CMainFrame* frame = GetMainFrame()) ToggleSnapPalette(frame->m_pSnapPalette, this);
  });
  MapCommand(ID_PREVIOUS_SNAP_POSITION, [] {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Previous();
  });
  MapCommand(ID_NEXT_SNAP_POSITION, [] {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Next();
  });
  MapCommand(ID_GRID_ON_OFF, [this] {
    SwitchGrid(this);
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Refresh();
  });
  MapCommand(ID_COLORS, [this] { OpenColorPalette(ColorPaletteSlot(), this); });
}

void CDraftaDoc::OnDravenmarkMode() {
  // The palette window deletes itself and clears the application's pointer.
  if (CColorPalette* palette = GetColorPalette()) palette->Destroy();
  // The flag still holds its old value here: entering from another workspace switches the bars
  // to the objects set first.
  SetMode(kObjectsMode);
  SetTool(kSelectionTool);
  g_nDravenmarkMode = 1;
  g_nMaterialLimit = 1;
  if (CMainFrame* frame = GetMainFrame()) frame->ReloadMainToolBar();
}

void CDraftaDoc::OnScrivaneMode() {
  SetMode(kObjectsMode);
  SetTool(kSelectionTool);
  if (!g_nDravenmarkMode) return;
  CMainFrame* frame = GetMainFrame();
  if (frame) frame->DestroyPalettes();
  g_nDravenmarkMode = 0;
  g_nMaterialLimit = 0;
  if (frame) frame->CreatePalettes();
}

void CDraftaDoc::OnShapesPalette() {
  if (CMainFrame* frame = GetMainFrame()) frame->ToggleShapesBar();
  if (g_nDravenmarkMode) {
    SetMode(kObjectsMode);
    SetTool(kSelectionTool);
  }
}

void CDraftaDoc::OnAlignmentPalette() {
  if (CMainFrame* frame = GetMainFrame()) frame->ToggleAlignmentBar();
}
