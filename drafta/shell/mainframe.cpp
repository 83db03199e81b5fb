/*
 * Runs the main window from creation to close: it builds the status bar and the tool bars,
 * restores and stores their arrangement and the window placement, and answers toggles, pane
 * updates and progress calls. OnCreate makes the bars and applies bar set 1; InitialShow follows
 * it, because the cascade of floating palettes is worked out from the window on the screen. The
 * constructor maps the commands and pane updates, which read the active child frame or shared
 * flags. g_nDravenmarkMode changes the tool bar resources, some toggles and the name the bars are
 * stored under. Closing asks the user first, then writes the profile, then destroys windows.
 */
#include "shell/mainframe.h"

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QStatusBar>

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "afx/cstring.h"
#include "document/draftadoc.h"
#include "kxcontrolbarinfo.h"
#include "kxdialog.h"
#include "shell/childframe.h"
#include "shell/commandids.h"
#include "shell/draftaapp.h"
#include "shell/palettetoolbar.h"
#include "shell/snappalette.h"
#include "shell/waitinginput.h"
#include "shell/workspaceflags.h"
#include "text/fonteditbar.h"
#include "text/textbar.h"
#include "text/textbarpages.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/numbers.h"
#include "win/profile.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

int g_nDravenmarkMode = 0;

namespace {

// Registered through SetMainFrame, not by the constructor; the destructor clears it only when it
// still points to the frame being destroyed. The bar is not owned through this pointer.
CMainFrame* g_mainFrame = nullptr;

// The order fixes the pane indexes. The separator has to stay first, because StepProgress writes
// its count into pane 0; the other panes are looked up by id through CommandToIndex or GetItemID
// and can move.
const UINT kIndicators[] = {ID_SEPARATOR, CMainFrame::kPaneMaterial, CMainFrame::kPaneCoordinates,
                            CMainFrame::kPaneViewName, CMainFrame::kPaneMemory, ID_INDICATOR_NUM,
                            ID_INDICATOR_REC};

// Palettes in the order of creation: which, control id, tool bar resource, bar-click command,
// buttons per row, and where it goes (step n: floated at the start + (10 n, 10 n)).
enum Place { kDockTopShown, kFloatThenDockLeftShown, kFloat, kFloatThenDockLeftHidden };
// One row of the creation table. The step counts only for the places that float, so the
// kDockTopShown case ignores it; the resource is the default one, which CreatePalettes replaces
// for the point palette and the main tool bar under certain settings.
struct PaletteSpec {
  CMainFrame::Palette which;
  UINT id;
  UINT resource;
  UINT barClick;
  int perRow;
  int step;
  Place place;
};
// The rows follow the order of creation, which differs from the order of the Palette enum; the
// bars are stored by their enum value, so a row can move without changing what GetPalette returns.
// The kReliefEffectsPalette row also triggers the creation of the two dialog bars, so moving or
// removing it moves or removes them too.
const PaletteSpec kPaletteSpecs[] = {
    {CMainFrame::kMainToolBar, 59392, 128, 0, 100, 0, kDockTopShown},
    {CMainFrame::kMainToolPalette, 59396, 161, 0, 2, 0, kFloatThenDockLeftShown},
    {CMainFrame::kShapesPalette, 59398, 151, ID_BAR_LEAVE_POINTS, 2, 1, kFloat},
    {CMainFrame::kPointPalette, 59401, 145, ID_BAR_ENTER_POINTS, 2, 2, kFloat},
    {CMainFrame::kDuplicationPalette, 59400, 154, ID_BAR_LEAVE_POINTS, 2, 3, kFloat},
    {CMainFrame::kContourPalette, 59402, 147, ID_BAR_NOTHING, 2, 4, kFloat},
    {CMainFrame::kCamPalette, 59415, 183, ID_BAR_CAM_MODE, 2, 5, kFloat},
    {CMainFrame::kAlignmentPalette, 59403, 155, ID_BAR_LEAVE_POINTS, 2, 6, kFloat},
    {CMainFrame::kTransformationPalette, 59404, 153, ID_BAR_NOTHING, 2, 7, kFloat},
    {CMainFrame::kSurfacePalette, 59405, 164, ID_BAR_LEAVE_POINTS, 2, 8, kFloat},
    {CMainFrame::kReliefToolPalette, 59406, 171, ID_BAR_NOTHING, 2, 9, kFloatThenDockLeftHidden},
    {CMainFrame::kTextPalette, 59399, 167, ID_BAR_NOTHING, 2, 10, kFloat},
    {CMainFrame::kMeasurementPalette, 59397, 184, ID_BAR_NOTHING, 2, 11, kFloat},
    // The text dialog bar and the font edition bar (step 12) come here.
    {CMainFrame::kReliefEffectsPalette, 59410, 185, ID_BAR_NOTHING, 2, 13, kFloat},
    {CMainFrame::kReliefTexturePalette, 59411, 186, ID_BAR_NOTHING, 2, 14, kFloat},
    {CMainFrame::kReliefDiePalette, 59412, 187, ID_BAR_NOTHING, 2, 15, kFloat},
    {CMainFrame::kReliefToolFitPalette, 59413, 188, ID_BAR_NOTHING, 2, 16, kFloat},
    {CMainFrame::kReliefViewerPalette, 59414, 189, ID_BAR_NOTHING, 2, 17, kFloat},
};

// The least length the docked bars ask of the frame: their first three buttons.
constexpr int kDockedBarMinimum = 100;

// Pictures of the material pane: the switch off (817), on with every layer inside (218), on with
// a layer outside the material (917).
QImage MaterialPicture(UINT id) {
  // The format has an alpha channel, and the fill makes the corners around the square transparent.
  // The square is hollow grey for 817, filled red for 917, and filled green for any other id.
  QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = id == 817 ? QColor(128, 128, 128) : id == 917 ? QColor(220, 0, 0) : QColor(0, 160, 0);
  p.setPen(QPen(colour, 2));
  p.setBrush(id == 817 ? Qt::NoBrush : QBrush(colour.lighter(170)));
  p.drawRect(QRectF(2, 2, 10, 10));
  // The painter has to let go of the image before it is passed on for the colour conversion.
  p.end();
  return KxDialog::CvtSysColor(image);
}

// Gives the string table's text for the id, or the fallback when the table has none, so a caller
// always has something to show.
std::string StringOr(unsigned id, const char* fallback) {
  std::string text;
  return qv::ui::FindString(id, text) ? text : std::string(fallback);
}

}  // namespace

CMainFrame* GetMainFrame() { return g_mainFrame; }
void SetMainFrame(CMainFrame* frame) { g_mainFrame = frame; }

// ---- status bar

CFrameStatusBar::CFrameStatusBar() = default;

BOOL CFrameStatusBar::Create(CFrameWnd* parent) {
  if (!CStatusBar::Create(parent)) return FALSE;
  if (QStatusBar* sb = GetStatusBar()) sb->setToolTip(QStringLiteral("TOTO"));
  return TRUE;
}

// A press outside the panes gives a negative index and is ignored. In the material pane the
// command goes through the frame, where the constructor maps it to flipping g_nMaterialLimit
// between 0 and 1; the picture changes at the next pane update.
void CFrameStatusBar::OnLButtonDown(POINT point) {
  const int index = HitTest(point);
  if (index >= 0 && GetItemID(index) == CMainFrame::kPaneMaterial && m_pFrame) m_pFrame->SendCommand(CMainFrame::kPaneMaterial);
}

// The point is moved from the status bar's coordinates to those of the frame's widget, the form
// OnStatusLButtonUp expects; that method maps it back before its hit test. Both mappings have to
// use the same widget, or the click lands in the wrong pane.
void CFrameStatusBar::OnLButtonUp(POINT point) {
  auto* frame = dynamic_cast<CMainFrame*>(m_pFrame);
  QStatusBar* sb = GetStatusBar();
  if (!frame || !sb || !frame->GetWidget()) return;
  const QPoint p = sb->mapTo(frame->GetWidget(), QPoint(point.x, point.y));
  frame->OnStatusLButtonUp({p.x(), p.y()});
}

// ---- CMainFrame

CMainFrame::CMainFrame() {
  // These handlers capture the frame or use globals, so they are valid only as long as the frame
  // lives. The command only flips the switch; drawing the result is left to OnUpdateMaterialPane.
  MapCommand(kPaneMaterial, [] { g_nMaterialLimit = g_nMaterialLimit ? 0 : 1; });
  MapUpdate(kPaneMaterial, [this](CCmdUI* ui) { OnUpdateMaterialPane(ui); });
  MapUpdate(kPaneMemory, [this](CCmdUI* ui) { OnUpdateMemoryPane(ui); });
  // Panes 145, 146 and 273 are filled after start-up from the active child frame.
  MapUpdate(kPaneCoordinates, [this](CCmdUI* ui) {
    // Until the application has started, or with no drawing window active, the handler returns
    // without touching the pane. The view-name and layer handlers below keep the same rule.
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (!IsAppStarted() || !child) return;
    ui->Enable(TRUE);
    ui->SetText(child->GetCoordinatesText());
  });
  MapUpdate(kPaneViewName, [this](CCmdUI* ui) {
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (!IsAppStarted() || !child) return;
    ui->Enable(TRUE);
    ui->SetText(child->GetViewName());
  });
  MapUpdate(kPaneLayer, [this](CCmdUI* ui) {
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (!IsAppStarted() || !child) return;
    ui->Enable(TRUE);
    ui->SetText(child->GetLayerName());
  });
  MapCommand(ID_FRAME_NOTHING, [] {});
  MapUpdate(ID_FRAME_NOTHING_UPDATE, [](CCmdUI*) {});
  // Tool bar toggles of the document's commands reach the frame when no document handles them.
  MapCommand(ID_FONT_EDITION, [this] { ToggleFontEditBar(); });
  MapCommand(CFontEditBar::IDC_CLOSE_FONT, [this] { OnFontEditCommand(CFontEditBar::IDC_CLOSE_FONT); });
  // NUM and REC have panes but no state of their own here: each update disables them.
  MapUpdate(ID_INDICATOR_NUM, [](CCmdUI* ui) { ui->Enable(FALSE); });
  MapUpdate(ID_INDICATOR_REC, [](CCmdUI* ui) { ui->Enable(FALSE); });
  // The Window menu's arrangement of the document windows.
  MapCommand(ID_WINDOW_CASCADE, [this] {
    if (QMdiArea* area = GetMdiArea()) area->cascadeSubWindows();
  });
  MapCommand(ID_WINDOW_TILE, [this] {
    if (QMdiArea* area = GetMdiArea()) area->tileSubWindows();
  });
  // Both arrangement commands are enabled only while the area holds at least one document window;
  // without an area they are disabled as well.
  for (UINT id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE})
    MapUpdate(id, [this](CCmdUI* ui) { ui->Enable(GetMdiArea() && !GetMdiArea()->subWindowList().isEmpty()); });
}

// The palettes go first, while GetMainFrame still gives this frame. DestroyOwnedWindows may
// already have run from OnClose or OnDestroy; it leaves null pointers behind, so this further call
// finds nothing to delete.
CMainFrame::~CMainFrame() {
  DestroyPalettes();
  DestroyOwnedWindows();
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

int CMainFrame::OnCreate(CCreateContext* context) {
  // The precision is kept in the profile as text. With no entry the default text gives 0.00001,
  // the same value the member starts with; OnClose writes the current value back.
  const std::string precision = qv::GetProfileString("PREFMAINFRM", "PrecExportKXV", "0.00001");
  m_dExportPrecision = qv::AtofC(precision.c_str());
  if (CMDIFrameWnd::OnCreate(context) == -1) return -1;
  if (!m_wndStatusBar.Create(this)) return -1;
  if (!m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
    // A missing width text leaves a narrow pane; the bar still works.
  }
  EnableDocking(CBRS_ALIGN_ANY);
  // The bars are made before the stored states are loaded and set 1 is applied, so that the
  // arrangement finds bars to act on.
  CreatePalettes();
  LoadBarStates(kBarStateName);
  ApplyBarSet(1, nullptr);
  for (auto& set : m_barSets)
    for (TPaletteInfos* record : set) std::memset(record->m_nHead, 0, sizeof record->m_nHead);
  return 0;
}

// Walks the creation table once: each bar is created, loaded with its buttons, made dockable and
// then put in its place. Returns 1, or -1 at the first bar that cannot be created or loaded,
// leaving the bars made so far in place for DestroyPalettes to free.
int CMainFrame::CreatePalettes() {
  QWidget* window = GetWidget();
  const QPoint origin = window ? window->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // Floating bars start 70 right of and 100 below the window's origin, then move by 10 each way
  // per step: the duplication palette, step 3, goes to the origin plus (100, 130).
  // PlaceDefaultFloats later replaces these places once the window is visible.
  const POINT start{origin.x() + 70, origin.y() + 100};
  auto floatAt = [&](CControlBar* bar, int step) {
    FloatControlBar(bar, {start.x + 10 * step, start.y + 10 * step});
  };
  for (const PaletteSpec& spec : kPaletteSpecs) {
    if (spec.which == kReliefEffectsPalette) {
      // The two dialog bars, between the measurement palette and the relief effects palette.
      m_pTextBar = new CTextBar;
      if (!m_pTextBar->Create(this, CBRS_ALIGN_BOTTOM, CTextBar::kBarId)) return -1;
      // Its pages (the font lists among them) are made when the bar is first shown.
      if (CDraftaApp* app = GetDraftaApp()) app->m_pTextBar = m_pTextBar;
      m_pFontEditBar = new CFontEditBar;
      if (!m_pFontEditBar->Create(this, CBRS_ALIGN_BOTTOM, 59409)) return -1;
      m_pFontEditBar->SetCommandHandler(
          [](UINT id, void* self) { static_cast<CMainFrame*>(self)->OnFontEditCommand(id); }, this);
      // The dialog bars sit in dock widgets of the frame.
      for (CDialog* bar : {static_cast<CDialog*>(m_pTextBar), static_cast<CDialog*>(m_pFontEditBar)}) {
        // The dock widget becomes the parent of the bar's widget through setWidget. DockOf and
        // DestroyPalettes rely on this to get from a bar to its dock, so no other widget may be
        // put between them.
        auto* dock = new QDockWidget(GetMainWindow());
        dock->setObjectName(bar == m_pTextBar ? QStringLiteral("bar59408") : QStringLiteral("bar59409"));
        dock->setWindowTitle(QString());
        dock->setWidget(bar->GetWidget());
        GetMainWindow()->addDockWidget(Qt::BottomDockWidgetArea, dock);
        // Hidden before the signal is connected, so that the first time the text bar becomes
        // visible is what makes its pages. The dock is also the connection's context, which ends
        // the connection when the dock is deleted.
        dock->hide();
        if (bar == m_pTextBar)
          QObject::connect(dock, &QDockWidget::visibilityChanged, dock, [this](bool visible) {
            if (visible) MakeTextBarPages();
          });
      }
    }
    auto* bar = new CPaletteToolBar;
    // Stored before CreateEx is tried, so that a bar whose creation fails is still deleted by
    // DestroyPalettes.
    m_palettes[spec.which] = bar;
    if (!bar->CreateEx(this, TBSTYLE_FLAT, CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, spec.id))
      return -1;
    UINT resource = spec.resource;
    // Two palettes have a second set of buttons: the point palette uses 180 when EXTEND in section
    // ModePoint is not 0, and the main tool bar uses 175 in the Dravenmark mode. The profile is
    // read only here, so a changed EXTEND shows after the palettes are rebuilt.
    if (spec.which == kPointPalette && qv::GetProfileInt("ModePoint", "EXTEND", 0) != 0) resource = 180;
    if (spec.which == kMainToolBar && g_nDravenmarkMode) resource = 175;
    if (!bar->LoadToolBar(resource)) return -1;
    bar->SetBarClickCommand(spec.barClick);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bar->SetButtonsPerRow(spec.perRow);
    if (spec.which == kMainToolBar) bar->SetMainBar(1);
    // The two docked bars: a frame smaller than the main tool bar's row or the main palette's
    // columns clips them rather than growing; each asks for no more than its first buttons.
    if (spec.which == kMainToolBar || spec.which == kMainToolPalette)
      bar->SetMinimumSize(kDockedBarMinimum, kDockedBarMinimum);
    switch (spec.place) {
      case kDockTopShown:
        DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        ShowControlBar(bar, TRUE, FALSE);
        break;
      case kFloatThenDockLeftShown:
        floatAt(bar, spec.step);
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        ShowControlBar(bar, TRUE, FALSE);
        break;
      case kFloatThenDockLeftHidden:
        floatAt(bar, spec.step);
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        ShowControlBar(bar, FALSE, FALSE);
        break;
      case kFloat:
        floatAt(bar, spec.step);
        ShowControlBar(bar, FALSE, FALSE);
        // Only bars that are meant to stay floating are remembered for the cascade. The main and
        // relief tool palettes float for a moment and are then docked, so they are not listed.
        m_defaultFloats.push_back(bar);
        break;
    }
  }
  return 1;
}

// Runs once per creation of the palettes: while the window is not visible its position is not
// final, so the list is kept for a later call; after placing, the list is emptied and later calls
// leave the bars where the user moved them.
void CMainFrame::PlaceDefaultFloats() {
  QWidget* window = GetWidget();
  if (!window || !window->isVisible()) return;
  // Below the main tool bar, right of the palette docked at the left: cascades of eight, a step
  // apart, each cascade a palette's width right of the one before.
  const QPoint start = window->geometry().topLeft() + QPoint(110, 130);
  int step = 0;
  for (CPaletteToolBar* bar : m_defaultFloats) {
    QWidget* dock = bar->GetDockWidget();
    // A bar that an applied arrangement has docked is skipped without using up a step, so the
    // cascade has no gaps.
    if (!dock || !bar->IsFloating()) continue;
    // The row wraps after eight bars: step 7 is offset by (196, 196), step 8 starts the next
    // cascade at (100, 0), and step 9 stands at (128, 28).
    const int row = step % 8, column = step / 8;
    // A hidden dock may not have its final size yet, so the larger of its size and its size hint
    // is used when the rectangle is kept on the screen.
    const QRect wanted(start + QPoint(28 * row + 100 * column, 28 * row), dock->size().expandedTo(dock->sizeHint()));
    const QPoint at = qv::ui::KeptOnScreen(wanted, dock).topLeft();
    FloatControlBar(bar, {at.x(), at.y()});
    ++step;
  }
  m_defaultFloats.clear();
}

// Frees the records of the bar sets, the palettes and both dialog bars, and nulls the pointers so
// that it can run again or be followed by CreatePalettes. Pointers taken earlier from GetPalette,
// GetTextBar or GetFontEditBar are invalid afterwards.
void CMainFrame::DestroyPalettes() {
  // The list holds plain pointers to the palettes deleted below, so it is emptied along with them.
  m_defaultFloats.clear();
  for (auto& set : m_barSets) {
    for (TPaletteInfos* record : set) delete record;
    set.clear();
  }
  for (CPaletteToolBar*& bar : m_palettes) {
    delete bar;
    bar = nullptr;
  }
  // The application's copy of the pointer is cleared only if it is this frame's text bar; the test
  // needs m_pTextBar before it is nulled below.
  if (CDraftaApp* app = GetDraftaApp(); app && app->m_pTextBar == m_pTextBar) app->m_pTextBar = nullptr;
  for (CDialog* bar : {static_cast<CDialog*>(m_pTextBar), static_cast<CDialog*>(m_pFontEditBar)}) {
    if (!bar) continue;
    // The dock is looked up through the bar's widget, so this has to come before the bar is
    // deleted. The bar goes before its dock, because deleting the dock first would delete the
    // widget inside it, which the bar still refers to.
    QWidget* w = bar->GetWidget();
    QWidget* dock = w ? w->parentWidget() : nullptr;
    delete bar;
    if (auto* d = qobject_cast<QDockWidget*>(dock)) delete d;
  }
  m_pTextBar = nullptr;
  m_pFontEditBar = nullptr;
}

// In the Dravenmark mode the bars themselves stay and only the stored records are dropped.
// Otherwise the bars are made anew from the table, without loading stored states, and the floating
// ones are put in the cascade again if the window is visible.
void CMainFrame::RebuildPalettes() {
  if (g_nDravenmarkMode) {
    for (auto& set : m_barSets) {
      for (TPaletteInfos* record : set) delete record;
      set.clear();
    }
    RecalcLayout();
    return;
  }
  DestroyPalettes();
  CreatePalettes();
  RecalcLayout();
  PlaceDefaultFloats();
}

void CMainFrame::ReloadMainToolBar() {
  CPaletteToolBar* bar = m_palettes[kMainToolBar];
  if (!bar) return;
  // A resource that cannot be loaded leaves the bar's buttons as they were.
  if (bar->LoadToolBar(g_nDravenmarkMode ? 175 : 128)) bar->SetButtonsPerRow(bar->GetButtonsPerRow());
  if (QWidget* w = bar->GetWidget()) w->update();
}

// Reads back the ten numbers OnClose writes: flags, show command, minimised position, maximised
// position and normal rectangle. A missing or incomplete text, with fewer than ten numbers read,
// opens the frame maximised.
void CMainFrame::InitialShow(int showCommand) {
  const std::string value = qv::GetProfileString("POSMAINFRM", "WindowPos", "");
  WINDOWPLACEMENT wp;
  int fields = 0;
  if (!value.empty()) {
    unsigned flags = 0, show = 0;
    int v[8] = {};
    fields = std::sscanf(value.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &v[0], &v[1], &v[2], &v[3],
                         &v[4], &v[5], &v[6], &v[7]);
    wp.flags = flags;
    wp.showCmd = show;
    wp.ptMinPosition = {v[0], v[1]};
    wp.ptMaxPosition = {v[2], v[3]};
    wp.rcNormalPosition = {v[4], v[5], v[6], v[7]};
  }
  if (fields < 10) {
    ShowFrame(SW_SHOWMAXIMIZED);
  } else {
    // An even show command replaces the stored one, an odd one leaves it: 2 (minimised) starts the
    // frame minimised, while 1 (normal) or 3 (maximised) lets the stored state decide.
    if (showCommand % 2 == 0) wp.showCmd = static_cast<UINT>(showCommand);
    // A placement restored to a maximised window shows maximised.
    if ((wp.flags & WPF_RESTORETOMAXIMIZED) && wp.showCmd != SW_SHOWMINIMIZED) wp.showCmd = SW_SHOWMAXIMIZED;
    SetWindowPlacement(&wp);
  }
  PlaceDefaultFloats();
  const int material = m_wndStatusBar.CommandToIndex(kPaneMaterial);
  if (material >= 0) {
    UINT id, style;
    int width;
    // The id and width are read first and passed back unchanged, so that only the style of the
    // pane changes.
    m_wndStatusBar.GetPaneInfo(material, id, style, width);
    m_wndStatusBar.SetPaneInfo(material, id, SBPS_DISABLED, width);
  }
  // A drawing may already be open when the frame is first shown; its layer bar then takes the
  // status bar's font and is filled again.
  if (CChildFrame* child = dynamic_cast<CChildFrame*>(MDIGetActive()))
    if (auto* view = dynamic_cast<CDraftaView*>(child->GetActiveView())) {
      if (QStatusBar* sb = m_wndStatusBar.GetStatusBar()) view->SetLayerBarFont(sb->font());
      view->RefreshLayerBar();
    }
}

// The title is cut at the first line feed, so "Plan\nType" shows as "Plan"; null gives an empty
// title.
void CMainFrame::SetTitleText(const char* text) {
  std::string t = text ? text : "";
  if (const size_t nl = t.find('\n'); nl != std::string::npos) t.resize(nl);
  SetTitle(t.c_str());
  if (QWidget* w = GetWidget()) w->setWindowTitle(QString::fromUtf8(t.c_str()));
}

// Both questions come before anything is written or destroyed, so a refusal leaves the frame, the
// bars and the profile untouched. The bars and the placement are then stored while their windows
// still exist.
void CMainFrame::OnClose() {
  CWinApp* app = AfxGetApp();
  // The documents first: a Cancel keeps everything as it is.
  if (app && app->m_pMainWnd == this && !app->SaveAllModified()) return;
  // A font being edited is no document: its changes are asked for here.
  if (GetMainFrame() == this && !CDraftaDoc::QuerySaveEditedFont()) return;
  // Fifteen significant digits, so that the value OnCreate reads next time is practically the one
  // in use now.
  qv::WriteProfileString("PREFMAINFRM", "PrecExportKXV", qv::Gcvt(m_dExportPrecision, 15).c_str());
  // The bars as they stand belong to the drawing's workspace; with no drawing open, to the
  // workspace last entered (the objects workspace before any switch).
  int set = GetBarSet(m_nLastSwitchMode < 0 ? 1 : m_nLastSwitchMode);
  if (CMDIChildWnd* child = MDIGetActive())
    if (auto* doc = dynamic_cast<CDraftaDoc*>(child->GetActiveDocument()); doc && child->GetActiveView())
      set = GetBarSet(doc->GetMode());
  if (set > 0) StoreBarSet(set, nullptr);
  SaveBarStates(g_nDravenmarkMode ? kBarStateNameDravenmark : kBarStateName);
  WINDOWPLACEMENT wp;
  if (GetWindowPlacement(&wp)) {
    // The flag records a maximised frame; InitialShow turns it back into a maximised show command
    // unless the frame is to start minimised.
    wp.flags = IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
    // Ten numbers of at most 11 characters, nine commas and the closing zero come to 120, which
    // fits.
    char value[160];
    std::snprintf(value, sizeof value, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd,
                  static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
                  static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
                  static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
                  static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
    qv::WriteProfileString("POSMAINFRM", "WindowPos", value);
  }
  DestroyOwnedWindows();
  if (app && app->m_pMainWnd == this) {
    // The documents were asked above; the base class would ask a second time about one the user
    // chose not to save.
    app->CloseAllDocuments(FALSE);
    DestroyWindow();
    return;
  }
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() { DestroyOwnedWindows(); }

// Called from OnClose, OnDestroy and the destructor, in whatever order a shutdown reaches them.
// Each pointer is null after the first call, so the later ones have no effect.
void CMainFrame::DestroyOwnedWindows() {
  // The snap palette destroys its window and clears the pointer itself.
  if (m_pSnapPalette) m_pSnapPalette->Destroy();
  m_pSnapPalette = nullptr;
  for (CWnd** w : {&m_pToolpathTypeWnd, &m_pToolpathListWnd, &m_pPatternFillWnd}) {
    delete *w;
    *w = nullptr;
  }
  delete m_pCamColorWnd;
  m_pCamColorWnd = nullptr;
}

// ---- toggles

void CMainFrame::TogglePalette(Palette which) {
  CPaletteToolBar* bar = m_palettes[which];
  if (!bar) return;
  ShowControlBar(bar, !bar->IsVisible(), TRUE);
}

BOOL CMainFrame::IsPaletteVisible(Palette which) const { return m_palettes[which] && m_palettes[which]->IsVisible(); }

namespace {
// In the Dravenmark mode the shapes, alignment and point toggles show their palette and dock it
// at the top instead.
void ShowDockedTop(CMainFrame* frame, CPaletteToolBar* bar) {
  // Shows and docks but does not hide: in the Dravenmark mode a second use of the toggle leaves
  // the palette visible at the top.
  if (!bar) return;
  frame->ShowControlBar(bar, TRUE, TRUE);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
}
}  // namespace

void CMainFrame::TogglePointBar() {
  ShellTrace("frame togglePointBar");
  if (g_nDravenmarkMode)
    ShowDockedTop(this, m_palettes[kPointPalette]);
  else
    TogglePalette(kPointPalette);
}

BOOL CMainFrame::IsPointBarVisible() { return IsPaletteVisible(kPointPalette); }

void CMainFrame::ToggleShapesBar() {
  if (g_nDravenmarkMode)
    ShowDockedTop(this, m_palettes[kShapesPalette]);
  else
    TogglePalette(kShapesPalette);
}

void CMainFrame::ToggleAlignmentBar() {
  if (g_nDravenmarkMode)
    ShowDockedTop(this, m_palettes[kAlignmentPalette]);
  else
    TogglePalette(kAlignmentPalette);
}

namespace {
// The mode of the active drawing, or 0 without a frame or a drawing. The toggles below compare it
// with 4, relief, so with no drawing open they work on the ordinary palettes.
int ActiveMode() {
  CMainFrame* frame = GetMainFrame();
  auto* doc = frame ? dynamic_cast<CDraftaDoc*>(frame->GetActiveDocument()) : nullptr;
  return doc ? doc->GetMode() : 0;
}
}  // namespace

// One command serves two palettes. The one that does not belong to the current mode is hidden
// first; otherwise, after a change of mode, both could be visible together, with the command able
// to close only one of them.
void CMainFrame::ToggleDuplicationBar() {
  const bool relief = ActiveMode() == 4;
  const Palette toggled = relief ? kReliefTexturePalette : kDuplicationPalette;
  const Palette hidden = relief ? kDuplicationPalette : kReliefTexturePalette;
  if (IsPaletteVisible(hidden)) ShowControlBar(m_palettes[hidden], FALSE, TRUE);
  TogglePalette(toggled);
}

void CMainFrame::ToggleTransformationBar() {
  const bool relief = ActiveMode() == 4;
  const Palette toggled = relief ? kReliefDiePalette : kTransformationPalette;
  const Palette hidden = relief ? kTransformationPalette : kReliefDiePalette;
  if (IsPaletteVisible(hidden)) ShowControlBar(m_palettes[hidden], FALSE, TRUE);
  TogglePalette(toggled);
}

void CMainFrame::ShowReliefToolPalette(int state) {
  CPaletteToolBar* bar = m_palettes[kReliefToolPalette];
  if (!bar) return;
  // -1 toggles; any other value is taken as hide (0) or show, and nothing happens when the bar is
  // already in that state. Both sides are reduced to bool, so a state of 2 counts as shown.
  if (state == -1)
    TogglePalette(kReliefToolPalette);
  else if (static_cast<bool>(state) != static_cast<bool>(bar->IsVisible()))
    ShowControlBar(bar, state, FALSE);
}

namespace {
// The dock widget around a dialog bar, which is the parent of the bar's widget; null for a bar
// that has not been made, which turns the toggles into no action and the queries into 0.
QWidget* DockOf(CDialog* bar) {
  QWidget* w = bar ? bar->GetWidget() : nullptr;
  return w ? w->parentWidget() : nullptr;
}
}  // namespace

void CMainFrame::ToggleFontEditBar() {
  // isHidden tells whether the dock itself was hidden. Testing isVisible would also give false
  // while the frame is not on the screen, and the toggle would then show a bar that is already
  // switched on.
  if (QWidget* dock = DockOf(m_pFontEditBar)) dock->setVisible(dock->isHidden());
}

BOOL CMainFrame::IsFontEditBarVisible() const {
  QWidget* dock = DockOf(m_pFontEditBar);
  return dock && !dock->isHidden();
}

void CMainFrame::ToggleTextDialogBar() {
  if (QWidget* dock = DockOf(m_pTextBar)) {
    // The pages are made before the dock is shown, so that it appears filled. The visibility
    // signal asks for them again, and that call finds them there.
    if (dock->isHidden()) MakeTextBarPages();
    dock->setVisible(dock->isHidden());
  }
}

BOOL CMainFrame::IsTextDialogBarVisible() const {
  QWidget* dock = DockOf(m_pTextBar);
  return dock && !dock->isHidden();
}

void CMainFrame::ShowPointReadBar(BOOL show) { ShellTrace(show ? "frame pointReadBar 1" : "frame pointReadBar 0"); }

CTextBar* CMainFrame::GetTextBar() { return m_pTextBar; }

void CMainFrame::MakeTextBarPages() {
  // The page count is the only record that the pages exist, so repeated calls stop here.
  if (!m_pTextBar || m_pTextBar->GetPageCount() > 0) return;
  CreateTextBarPages(m_pTextBar);
  // The pages show the style of the moment, as they would had they followed it from the start.
  m_pTextBar->RefreshFromCurrentStyle();
}

CCamColorWnd* CMainFrame::GetCamColorWindow() { return m_pCamColorWnd; }

void CMainFrame::OnFontEditCommand(UINT id) {
  if (id != CFontEditBar::IDC_CLOSE_FONT) {
    // The other buttons are the document's font edition commands.
    SendCommand(id);
    return;
  }
  // Close: save the loaded font and unload it; a font that cannot be saved stays loaded, so
  // that no work is lost.
  if (m_pFontEditBar && m_pFontEditBar->IsLoaded()) {
    if (!m_pFontEditBar->Save()) {
      AfxMessageBox("Font Not Save", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    m_pFontEditBar->SetFont("");
  }
  if (IsFontEditBarVisible()) ToggleFontEditBar();
}

// ---- progress

void CMainFrame::InitProgress(int total) {
  m_nProgressTotal = total;
  m_nProgressCount = 0;
  m_bProgressAborted = 0;
}

int CMainFrame::IsProgressAborted() {
  // Once Escape has been seen the answer stays 1 and the input is no longer read, until
  // InitProgress. The other waiting keys are dropped at that moment.
  if (!m_bProgressAborted && qv::shell::ReadWaitingInput().escape) {
    m_bProgressAborted = 1;
    qv::shell::DropWaitingKeys();
  }
  return m_bProgressAborted;
}

void CMainFrame::StepProgress(int n) {
  m_nProgressCount += n;
  // The pane is written only when the count lands on a multiple of 100, which keeps the cost low.
  // Steps of 1 show 100, 200 and so on; steps of 30 show 300, 600, 900.
  if (m_nProgressCount % 100 != 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "%d / %d", m_nProgressCount, m_nProgressTotal);
  m_wndStatusBar.SetPaneText(0, text);
  // Draws the text at once, since a long operation may not return to the event loop for some time.
  m_wndStatusBar.UpdateWindow();
}

// ---- status panes

void CMainFrame::OnUpdateMaterialPane(CCmdUI* ui) {
  ui->SetText("   ");
  const int index = m_wndStatusBar.CommandToIndex(kPaneMaterial);
  // The switch decides first: while it is off the picture is 817, whatever g_nOutOfMaterial says.
  // The picture is drawn only when it differs from the last one; the member starts at 0, so the
  // first update always draws.
  const UINT picture = !g_nMaterialLimit ? 817 : g_nOutOfMaterial ? 917 : 218;
  if (picture != m_nMaterialPicture) {
    const QImage image = MaterialPicture(picture);
    m_wndStatusBar.SetPaneImage(index, &image);
    m_nMaterialPicture = picture;
  }
}

void CMainFrame::UpdateMemoryPane(unsigned long long availPhys, unsigned long long availVirtual, int loadPercent) {
  constexpr unsigned long long kLowPhys = 2097152ULL, kLowVirtual = 4194304ULL;
  // The warning is armed again only when physical memory rises above 2 MiB; more free swap alone
  // does not do it. It is given when physical memory is at most 2 MiB and the virtual total at
  // most 4 MiB.
  if (m_bMemoryWarning && availPhys > kLowPhys) m_bMemoryWarning = 0;
  if (availPhys <= kLowPhys && availVirtual <= kLowVirtual && !m_bMemoryWarning) {
    // Set before the message box opens: the box runs its own event loop, and a pane update
    // arriving in it would otherwise open a second one.
    m_bMemoryWarning = 1;
    AfxMessageBox(StringOr(33174, "Your Ram indicator is too low!!"), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  }
  char text[64];
  // The shift turns bytes into units of 1048576, so 3221225472 bytes show as 3072.
  std::snprintf(text, sizeof text, " %d %% %d Mo", loadPercent, static_cast<int>(availPhys >> 20));
  const int index = m_wndStatusBar.CommandToIndex(kPaneMemory);
  // The text is written only when it differs, which spares the pane a redraw at each idle update.
  if (index >= 0 && m_wndStatusBar.GetPaneText(index) != CString(text)) m_wndStatusBar.SetPaneText(index, text);
}

void CMainFrame::OnUpdateMemoryPane(CCmdUI* ui) {
  ui->Enable(TRUE);
  struct sysinfo info {};
  // When the system call fails, the pane keeps its last text.
  if (sysinfo(&info) != 0) return;
  // sysinfo gives its sizes in multiples of mem_unit; 0 is taken as 1, so that the sizes do not
  // all become 0.
  const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
  const unsigned long long total = static_cast<unsigned long long>(info.totalram) * unit;
  const unsigned long long avail = static_cast<unsigned long long>(info.freeram + info.bufferram) * unit;
  const unsigned long long swap = static_cast<unsigned long long>(info.freeswap) * unit;
  // The percentage in use: with 8000 in total and 2000 available, 100 - 25 gives 75. The division
  // drops the fraction of the free share, so the load is rounded up; a total of 0 gives 0 instead
  // of a division by zero.
  const int load = total ? static_cast<int>(100 - (avail * 100) / total) : 0;
  // Swap is added to the available memory for the virtual figure, which therefore is never below
  // the physical one.
  UpdateMemoryPane(avail, avail + swap, load);
}

// Takes a release in the coordinates of the frame's widget, as CFrameStatusBar::OnLButtonUp sends
// it. The command goes to the active child frame, so it acts on the drawing whose name the pane
// shows; without one, or before start-up is over, the click is ignored.
void CMainFrame::OnStatusLButtonUp(POINT frameClient) {
  auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
  if (!IsAppStarted() || !child) return;
  QStatusBar* sb = m_wndStatusBar.GetStatusBar();
  if (!sb || !GetWidget()) return;
  // The status bar lies inside the frame's window: the frame's point is mapped down into it.
  const QPoint p = sb->mapFrom(GetWidget(), QPoint(frameClient.x, frameClient.y));
  const int index = m_wndStatusBar.HitTest({p.x(), p.y()});
  // A click in the view-name pane opens the view's 3D view dialog.
  if (index >= 0 && m_wndStatusBar.GetItemID(index) == kPaneViewName) child->SendCommand(ID_VIEW_3D);
}
