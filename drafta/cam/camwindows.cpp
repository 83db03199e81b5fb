/*
 * Makes, shows, hides and closes the two toolpath tool windows, with the main frame's pointers
 * telling which of them exist. A show makes the window through MakeToolWindow when its pointer is
 * null; a hide leaves the object alive for the next show. The profile values and the space bar's
 * query both read visibility from the windows themselves, so no separate open flag has to be kept
 * in step. Selection counts, undo actions and departing documents are passed on to the windows
 * from here, and are dropped quietly when the window concerned does not exist.
 */
#include "cam/camwindows.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "cam/camwndcreate.h"
#include "cam/camwndlist.h"
#include "cam/typesselection.h"
#include "document/draftadoc.h"
#include "kxresources.h"
#include "objects/travail.h"
#include "records/pcrkinds.h"
#include "shell/mainframe.h"
#include "shell/snappalettebase.h"
#include "win/profile.h"

extern int (*g_camWindowOpen)(int which);

namespace {

constexpr const char* kCreateSection = "CREATETOOLPATH";
constexpr const char* kCreateKey = "CreateWindow_Open";
constexpr const char* kListSection = "LISTTOOLPATH";
constexpr const char* kListKey = "ListWindow_Open";
constexpr UINT kWindowIcon = 128;

// A window that was never made counts as hidden, so callers need no null test of their own.
bool Visible(CWnd* window) { return window && window->IsWindowVisible(); }

CWnd* CreateWindowOf(CMainFrame& main) { return main.m_pToolpathTypeWnd; }
CWnd* ListWindowOf(CMainFrame& main) { return main.m_pToolpathListWnd; }

void SetWindowIcon(CDialog& window) {
  const QImage icon = KxFindBitmapResource(kWindowIcon);
  if (!icon.isNull() && window.GetDialog()) window.GetDialog()->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

// The open state the space bar writes: 0 the creation window, 1 the list window.
int WindowOpen(int which) { return which == 0 ? IsCreateWindowVisible() : IsListWindowVisible(); }

// Called before each window is made and also when the profile is read, so the query is in place
// even when both keys are 0 and no window is made. Storing the same pointer again changes nothing.
void InstallOpenQuery() { g_camWindowOpen = &WindowOpen; }

// A new window kept in the main frame's pointer `slot` (cleared again when it cannot be made).
template <class Window>
Window* MakeToolWindow(CWnd*& slot) {
  InstallOpenQuery();
  auto* window = new Window(nullptr);
  // The slot is filled before Create, so code that runs during creation and looks the window up
  // through the main frame already finds it. On failure it is cleared before the delete, so no
  // lookup returns a window being destroyed.
  slot = window;
  if (!window->Create()) {
    slot = nullptr;
    delete window;
    return nullptr;
  }
  SetWindowIcon(*window);
  return window;
}

CWCreateToolPath* MakeCreateWindow(CMainFrame& main) {
  return MakeToolWindow<CWCreateToolPath>(main.m_pToolpathTypeWnd);
}
CWListToolPath* MakeListWindow(CMainFrame& main) {
  return MakeToolWindow<CWListToolPath>(main.m_pToolpathListWnd);
}

}  // namespace

QRect ActiveViewClientRect() {
  CMainFrame* main = GetMainFrame();
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  QWidget* widget = frame ? frame->GetWidget() : nullptr;
  // A default QRect has its top left corner at (0, 0), so CWCreateToolPath::loadPosition, which
  // adds 10 each way, then falls back to (10, 10) on the screen.
  if (!widget) return QRect();
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

int OpenToolPathWindowsFromProfile() {
  InstallOpenQuery();
  if (qv::GetProfileInt(kCreateSection, kCreateKey, 1)) ShowCreateWindow();
  if (qv::GetProfileInt(kListSection, kListKey, 1)) ShowListWindow();
  return 0;
}

void SaveToolPathWindowsState() {
  qv::WriteProfileInt(kCreateSection, kCreateKey, IsCreateWindowVisible() ? 1 : 0);
  qv::WriteProfileInt(kListSection, kListKey, IsListWindowVisible() ? 1 : 0);
}

void HideToolPathWindows(bool save) {
  // The state is written before anything is hidden; afterwards both windows would read as hidden
  // and 0 would be stored for each.
  if (save) SaveToolPathWindowsState();
  HideCreateWindow();
  HideListWindow();
}

void ShowCreateWindow() {
  CMainFrame* main = GetMainFrame();
  if (!main) return;
  if (CWnd* window = CreateWindowOf(*main)) window->ShowWindow(SW_SHOW);
  else MakeCreateWindow(*main);
  RefreshToolPathSelection();
}

void ToggleCreateWindow() {
  CMainFrame* main = GetMainFrame();
  if (!main) return;
  CWnd* window = CreateWindowOf(*main);
  if (!window) MakeCreateWindow(*main);
  else window->ShowWindow(window->IsWindowVisible() ? SW_HIDE : SW_SHOW);
  RefreshToolPathSelection();
}

void HideCreateWindow() {
  CMainFrame* main = GetMainFrame();
  if (CWnd* window = main ? CreateWindowOf(*main) : nullptr) window->ShowWindow(SW_HIDE);
}

bool IsCreateWindowVisible() {
  CMainFrame* main = GetMainFrame();
  return main && Visible(CreateWindowOf(*main));
}

void ShowListWindow() {
  CMainFrame* main = GetMainFrame();
  if (!main) return;
  CDraftaDoc* doc = ActiveDraftaDocument();
  CWnd* window = ListWindowOf(*main);
  // Only a hidden window is examined here; a visible one stays as it is, whichever document is
  // active.
  if (window && !window->IsWindowVisible()) {
    if (doc && doc->GetTravail()->IsToolPathWindowBuilt()) {
      window->ShowWindow(SW_SHOW);
    } else {
      // A list window of another document is not shown again: it closes and a new one is made.
      static_cast<CWListToolPath*>(window)->OnClose();
      // Both pointers are cleared so that the test below makes the new window in this same call.
      main->m_pToolpathListWnd = nullptr;
      window = nullptr;
    }
  }
  if (!window) MakeListWindow(*main);
  if (doc) doc->GetTravail()->SetToolPathWindowBuilt(true);
}

void ToggleListWindow() {
  CMainFrame* main = GetMainFrame();
  if (!main) return;
  if (Visible(ListWindowOf(*main))) HideListWindow();
  else ShowListWindow();
}

void HideListWindow() {
  CMainFrame* main = GetMainFrame();
  if (CWnd* window = main ? ListWindowOf(*main) : nullptr) window->ShowWindow(SW_HIDE);
}

bool IsListWindowVisible() {
  CMainFrame* main = GetMainFrame();
  return main && Visible(ListWindowOf(*main));
}

CWListToolPath* GetToolPathListWindow() {
  CMainFrame* main = GetMainFrame();
  return main ? dynamic_cast<CWListToolPath*>(ListWindowOf(*main)) : nullptr;
}

void ForgetToolPathDocument(CDraftaDoc* doc) {
  CWListToolPath* list = GetToolPathListWindow();
  if (!list || !doc) return;
  LPTreeCalcPcr& link = list->Link();
  CTravail* root = doc->GetTravail();
  // The list may be linked to the document itself or only to its toolpath root, and either is
  // enough. The test of link.GetRoot() keeps two null roots from passing as a match.
  const bool shown = link.GetDocument() == doc || (root && link.GetRoot() && link.GetRoot() == root->GetToolPaths());
  if (!shown) return;
  // The items go first, then the links, so that the closing window no longer refers to the
  // document.
  list->ClearTree();
  link.SetRoot(nullptr);
  link.SetDocument(nullptr);
  list->OnClose();
}

void ForgetColourPresetsOf(CDraftaDoc* doc) {
  CMainFrame* main = GetMainFrame();
  CCamColorWnd* window = main ? main->m_pCamColorWnd : nullptr;
  CTravail* root = doc ? doc->GetTravail() : nullptr;
  // The preset collections are compared, so a colour window opened on another drawing stays open.
  if (!window || !root || window->GetCollection() != root->GetColorsAndParams()) return;
  // The window clears the frame's pointer as it goes.
  window->Destroy();
  main->m_pCamColorWnd = nullptr;
}

void FollowToolPathAction(const CUndoAction& action) {
  if (CWListToolPath* list = GetToolPathListWindow()) list->FollowAction(action);
}

void RefreshToolPathSelection() {
  CMainFrame* main = GetMainFrame();
  auto* window = main ? dynamic_cast<CWCreateToolPath*>(CreateWindowOf(*main)) : nullptr;
  if (!window) return;
  // Without an active document the census keeps its initial values and is still handed over, which
  // replaces the counts of the document shown before.
  SelectionCensus census;
  if (CDraftaDoc* doc = ActiveDraftaDocument()) census = TakeSelectionCensus(doc);
  window->ChgSelection(census.markers, census.images, census.reliefs, census.closedContours, census.openContours,
                       census.noSelection);
}

bool IsToolPathKindCreatable(int kind) {
  CDraftaDoc* doc = ActiveDraftaDocument();
  if (!doc) return false;
  // The selection is counted afresh on each call, so the answer does not depend on the creation
  // window existing.
  const SelectionCensus c = TakeSelectionCensus(doc);
  return IsPathCanBeCreate(static_cast<CPTypePcr>(kind), c.markers, c.images, c.reliefs, c.closedContours,
                           c.openContours);
}
