// Options, general document commands, measurement, information and plug-in launches: the
// command map of the group and the small commands. The conversion into lines and arcs is in
// docgeneral_vectorize.cpp, the bitmap editor in docgeneral_bitmap.cpp.
//
// The snap palette and its commands and the colour palette (ID_COLORS) are mapped with the
// shell's commands (shell/dravenmark.cpp); the colour palette's enabled state is set here.
#include <locale.h>

#include "commands/variableswnd.h"
#include "curves/courbe.h"
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/commandids.h"
#include "shell/docinfodlg.h"
#include "shell/mainframe.h"
#include "shell/optionssheet.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"

namespace {

// The measuring tools: command, tool, and whether the tool runs as a temporary tool (the
// previous one comes back when it ends) or replaces the current one.
struct MeasureCommand {
  UINT id;
  int tool;
  bool temporary;
};
constexpr MeasureCommand kMeasureCommands[] = {
    {ID_DISTANCE_MEASUREMENT, 500, true},   {ID_SIZE_MEASUREMENT, 501, true},
    {ID_ANGLE_MEASUREMENT, 502, true},  // distance, size, angle
    {ID_PERIMETER_MEASUREMENT, 503, false}, {ID_AREA_MEASUREMENT, 504, false},
    {ID_VOLUME_MEASUREMENT, 505, false},  // perimeter, area, volume
};
// Second buttons of the perimeter and area tools: the same check state, no command.
constexpr MeasureCommand kMeasureSecondButtons[] = {{ID_PERIMETER_MEASUREMENT_2, 503, false},
                                                    {ID_AREA_MEASUREMENT_2, 504, false}};

// The only child of a selection entry, or null when it has none or several.
CObDrafta* OnlyChild(CObject* entry) {
  auto* object = static_cast<CObDrafta*>(entry);
  return object && object->GetChildCount() == 1 ? object->GetChild(0) : nullptr;
}

bool IsImageOrRelief(const CObject* object) {
  return object && (object->IsKindOf(RUNTIME_CLASS(CImage)) || object->IsKindOf(RUNTIME_CLASS(CVbitmap)));
}

// The user's time conventions for the calling thread while the scope lives (the dates of the
// information sheet are written in them); the process's locale is left alone.
class UserTimeLocale {
 public:
  UserTimeLocale() {
    m_locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (m_locale) m_previous = uselocale(m_locale);
  }
  ~UserTimeLocale() {
    if (!m_locale) return;
    uselocale(m_previous);
    freelocale(m_locale);
  }
  UserTimeLocale(const UserTimeLocale&) = delete;
  UserTimeLocale& operator=(const UserTimeLocale&) = delete;

 private:
  locale_t m_locale = nullptr;
  locale_t m_previous = nullptr;
};

}  // namespace

void CDraftaDoc::MapGeneralCommands() {
  auto objectsMode = [this](CCmdUI* ui) { ui->Enable(GetMode() == kModeObjects); };

  MapCommand(ID_OPTIONS, [this] { OnOptions(); });
  MapUpdate(ID_OPTIONS, objectsMode);
  MapCommand(ID_CLEAR_UNDO_STACK, [this] { m_pUndo->Reset(); });
  MapUpdate(ID_CLEAR_UNDO_STACK, [this](CCmdUI* ui) { ui->Enable(m_pUndo->CanUndo()); });
  MapCommand(ID_SELECT_ALL, [this] { OnSelectAll(); });
  MapUpdate(ID_SELECT_ALL, objectsMode);
  MapCommand(ID_VECTORIZE_IN_ARCS, [this] { OnVectorize(); });
  MapUpdate(ID_VECTORIZE_IN_ARCS, [this](CCmdUI* ui) { ui->Enable(GetMode() == kModeObjects && HasSelection()); });

  for (const MeasureCommand& c : kMeasureCommands) {
    if (c.temporary)
      MapCommand(c.id, [this, tool = c.tool] { SetTemporaryTool(tool); });
    else
      MapCommand(c.id, [this, tool = c.tool] { SetTool(tool); });
  }
  auto checkTool = [this](int tool) {
    return [this, tool](CCmdUI* ui) {
      ui->Enable(TRUE);
      ui->SetCheck(GetTool() == tool ? 1 : 0);
    };
  };
  for (const MeasureCommand& c : kMeasureCommands) MapUpdate(c.id, checkTool(c.tool));
  for (const MeasureCommand& c : kMeasureSecondButtons) MapUpdate(c.id, checkTool(c.tool));

  MapCommand(ID_INFORMATION, [this] { OnInformation(); });
  MapCommand(ID_VARIABLES, [this] { OnVariables(); });
  MapUpdate(ID_VARIABLES, objectsMode);

  MapUpdate(ID_COLORS, objectsMode);
  MapCommand(ID_SURFACE_TOOLS, [this] { OnSurfaceToolBar(); });
  MapUpdate(ID_SURFACE_TOOLS, [](CCmdUI* ui) {
    CMainFrame* frame = GetMainFrame();
    ui->Enable(TRUE);
    ui->SetCheck(frame && frame->IsPaletteVisible(CMainFrame::kSurfacePalette) ? 1 : 0);
  });
  // The vernier entry does nothing; only its enabled state is kept.
  MapUpdate(ID_VERNIER, [this](CCmdUI* ui) {
    bool on = GetMode() == kModeObjects && IsCurrentLayerEditable() && GetSelectionCount() == 1;
    if (on) {
      CObDrafta* child = OnlyChild(GetSelection()->GetHead());
      on = child && child->IsKindOf(RUNTIME_CLASS(CCourbe)) && child->GetChildCount() < 3;
    }
    ui->Enable(on);
  });
  MapCommand(ID_BITMAP_EDITOR, [this] { EditBitmap(); });
  MapUpdate(ID_BITMAP_EDITOR, [this](CCmdUI* ui) {
    const int mode = GetMode();
    bool on = mode == kModeObjects || mode == kModePoints || mode == kModeRelief;
    if (on && HasSelection()) on = IsImageOrRelief(OnlyChild(GetSelection()->GetHead()));
    ui->Enable(on);
  });
}

void CDraftaDoc::OnOptions() { RunOptionsCommand(this); }

void CDraftaDoc::OnSelectAll() {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  CObList children;
  const int count = layer->GetChildCount();
  for (int i = 0; i < count; ++i) children.AddHead(layer->GetChild(i));
  SelectList(children);
}

void CDraftaDoc::OnInformation() {
  // The working time so far; a new working period starts now, whatever the answer.
  const time32_t now = DocumentNow();
  m_header.workingSeconds += static_cast<double>(now) - static_cast<double>(m_header.lastSaveTime);
  m_header.lastSaveTime = now;

  CDocInfoDlg dialog(GetMainFrame());
  {
    UserTimeLocale userTime;
    dialog.FromHeader(m_header);
  }
  if (dialog.DoModal() == IDOK) dialog.ToHeader(m_header);
}

void CDraftaDoc::OnVariables() {
  RefreshSelection();
  SetTextSelection(0, 0);
  CVariable* variables = m_pTravail->GetVariables();
  variables->AddMissing(m_pTravail);
  CVariablesWnd window(this, variables, m_pTravail, GetMainFrame());
  window.DoModal();
  RefreshSelection();
}

void CDraftaDoc::OnSurfaceToolBar() {
  if (CMainFrame* frame = GetMainFrame()) frame->TogglePalette(CMainFrame::kSurfacePalette);
}
