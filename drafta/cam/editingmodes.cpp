// The document's mode and tool bar commands: the selection tool, a new text, point mode and
// leaving point editing, the ruler and dial buttons, and the toggles of the main frame's bars.
// The Dravenmark and Scrivane mode commands and the shapes and alignment toggles are the shell's
// (shell/dravenmark.cpp); their update handlers are here.
#include "cam/editing.h"
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "shell/commandids.h"
#include "shell/mainframe.h"
#include "tools/toolcamtools.h"
#include "ui/cmdui.h"


namespace {

constexpr int kSelectionTool = 2;
constexpr int kPointTool = 3;
constexpr int kTextTool = 4;
constexpr int kReliefTool = 5;

// A bar's update: enabled, checked while it is visible.
void CheckBar(CCmdUI* ui, BOOL visible) {
  ui->Enable(TRUE);
  ui->SetCheck(visible ? 1 : 0);
}

BOOL IsVisible(CMainFrame::Palette which) {
  CMainFrame* frame = GetMainFrame();
  return frame && frame->IsPaletteVisible(which);
}

}  // namespace

void CDraftaDoc::MapEditingCommands() {
  MapEditingModeCommands();
  MapEditingClipboardCommands();
  MapEditingScanCommands();
}

void CDraftaDoc::MapEditingModeCommands() {
  // Selection tool.
  MapCommand(ID_SELECTION_TOOL, [this] {
    SetMode(kModeObjects);
    SetTool(kSelectionTool);
  });
  MapUpdate(ID_SELECTION_TOOL, [this](CCmdUI* ui) {
    if (g_nDravenmarkMode) {
      ui->Enable(TRUE);
      ui->SetCheck(GetTool() == kSelectionTool ? 1 : 0);
      return;
    }
    ui->Enable(IsReliefPending() ? FALSE : TRUE);
    ui->SetCheck(GetMode() == kModeObjects ? 1 : 0);
  });

  // Create new text: the text being edited is ended first (through objects mode).
  MapCommand(ID_NEW_TEXT, [this] {
    // Objects mode selects the text's group; the new text must not take that text up again.
    if (GetMode() == kModeText) {
      SetMode(kModeObjects);
      Select(nullptr);
    }
    SetMode(kModeText);
    SetToolValue(0);
    SetToolValue2(0);
    SetTool(kTextTool);
  });
  MapUpdate(ID_NEW_TEXT, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(GetMode() == kModeText ? 1 : 0);
  });

  MapCommand(ID_POINT_MODE, [this] { OnPointMode(); });
  MapUpdate(ID_POINT_MODE, [](CCmdUI* ui) {
    CMainFrame* frame = GetMainFrame();
    CheckBar(ui, frame && frame->IsPointBarVisible());
  });

  // The bar-click commands of the palettes.
  MapCommand(ID_BAR_ENTER_POINTS, [this] {
    if (GetMode() != kModeObjects) return;
    SetMode(kModePoints);
    SetTool(kPointTool);
  });
  MapCommand(ID_BAR_LEAVE_POINTS, [this] { OnLeavePointEditing(); });
  MapCommand(ID_BAR_NOTHING, [] {});

  // Ruler and dial: their buttons only show the state; the tools start from the canvas.
  for (UINT id : {ID_RULER_TOOL, ID_DIAL_TOOL}) {
    MapCommand(id, [] {});
    MapUpdate(id, [this](CCmdUI* ui) {
      ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable() ? TRUE : FALSE);
    });
  }

  // The bars. Shapes and alignment have their commands in the shell's map.
  MapCommand(ID_TEXT_MODE, [] {
    if (CMainFrame* frame = GetMainFrame()) frame->ToggleTextBar();
  });
  MapUpdate(ID_TEXT_MODE, [](CCmdUI* ui) { CheckBar(ui, IsVisible(CMainFrame::kTextPalette)); });
  MapUpdate(ID_GEOMETRICAL_SHAPES, [](CCmdUI* ui) { CheckBar(ui, IsVisible(CMainFrame::kShapesPalette)); });
  MapUpdate(ID_ALIGNMENT_TOOLS, [](CCmdUI* ui) { CheckBar(ui, IsVisible(CMainFrame::kAlignmentPalette)); });
  MapCommand(ID_DUPLICATION_TOOLS, [] {
    if (CMainFrame* frame = GetMainFrame()) frame->ToggleDuplicationBar();
  });
  MapUpdate(ID_DUPLICATION_TOOLS, [this](CCmdUI* ui) {
    CheckBar(ui, IsVisible(GetMode() == kModeRelief ? CMainFrame::kReliefTexturePalette
                                                     : CMainFrame::kDuplicationPalette));
  });
  MapCommand(ID_TRANSFORMATION_TOOLS, [] {
    if (CMainFrame* frame = GetMainFrame()) frame->ToggleTransformationBar();
  });
  MapUpdate(ID_TRANSFORMATION_TOOLS, [this](CCmdUI* ui) {
    CheckBar(ui, IsVisible(GetMode() == kModeRelief ? CMainFrame::kReliefDiePalette
                                                     : CMainFrame::kTransformationPalette));
  });
  const struct {
    UINT id;
    CMainFrame::Palette bar;
  } toggles[] = {
      {ID_SPECIAL_EFFECTS_TOOLS, CMainFrame::kContourPalette},
      {ID_RELIEF_EFFECTS_TOOLS, CMainFrame::kReliefEffectsPalette},
      {ID_RELIEF_VIEWER_TOOLS, CMainFrame::kReliefViewerPalette},
      {ID_RELIEF_TOOL_FIT, CMainFrame::kReliefToolFitPalette},
      {ID_MEASUREMENT_TOOLS, CMainFrame::kMeasurementPalette},
  };
  for (const auto& t : toggles) {
    MapCommand(t.id, [bar = t.bar] {
      if (CMainFrame* frame = GetMainFrame()) frame->TogglePalette(bar);
    });
    if (t.id == ID_MEASUREMENT_TOOLS) {
      // The measurement button only shows the bar's state.
      MapUpdate(t.id, [bar = t.bar](CCmdUI* ui) { ui->SetCheck(IsVisible(bar) ? 1 : 0); });
    } else {
      MapUpdate(t.id, [bar = t.bar](CCmdUI* ui) { CheckBar(ui, IsVisible(bar)); });
    }
  }
}

void CDraftaDoc::OnPointMode() {
  CMainFrame* frame = GetMainFrame();
  const BOOL shown = frame && frame->IsPointBarVisible();
  if (IsReliefPending()) {
    CVbitmap* relief = GetPendingRelief();
    SetMode(kModeRelief);
    SetTool(kReliefTool);
    SetEditedRelief(relief);
    Select(nullptr);
  } else if (shown) {
    SetMode(kModeObjects);
    SetTool(kSelectionTool);
  } else {
    SetMode(kModePoints);
    SetTool(kPointTool);
  }
  // Leaving point editing for the relief already hides the point bar; the bar changes once.
  if (frame && frame->IsPointBarVisible() == shown) frame->TogglePointBar();
}

void CDraftaDoc::OnLeavePointEditing() {
  const int mode = GetMode();
  if (mode == kModePoints && IsReliefPending()) {
    CVbitmap* relief = GetPendingRelief();
    SetMode(kModeRelief);
    g_reliefModeResuming = 1;  // the relief tool keeps the view where it is
    SetTool(kReliefTool);
    g_reliefModeResuming = 0;
    SetEditedRelief(relief);
    Select(nullptr);
  } else if (mode != kModeObjects && mode != kModeRelief) {
    SetMode(kModeObjects);
    SetTool(kSelectionTool);
  }
}
