// The shell's document commands: the Dravenmark workspace mode (enter 33092, leave 33100), the
// shapes and alignment palettes (33105, 33106), the snap palette (33187 to 33190) and the colour
// palette (33047). They sit in the document's command map, which the frames reach through the
// active view.
#include "document/draftadoc.h"
#include "shell/colorpalette.h"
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
  MapCommand(33092, [this] { OnDravenmarkMode(); });
  MapUpdate(33092, AlwaysEnabled);
  MapCommand(33100, [this] { OnScrivaneMode(); });
  MapUpdate(33100, AlwaysEnabled);
  MapCommand(33105, [this] { OnShapesPalette(); });
  MapCommand(33106, [this] { OnAlignmentPalette(); });
  // The snap palette lives in the main frame, the colour palette in the application.
  MapCommand(33187, [this] {
    if (CMainFrame* frame = GetMainFrame()) ToggleSnapPalette(frame->m_pSnapPalette, this);
  });
  MapCommand(33188, [] {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Previous();
  });
  MapCommand(33189, [] {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Next();
  });
  MapCommand(33190, [this] {
    SwitchGrid(this);
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Refresh();
  });
  MapCommand(33047, [this] { OpenColorPalette(ColorPaletteSlot(), this); });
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
