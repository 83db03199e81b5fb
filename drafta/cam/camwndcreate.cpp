/*
 * Runs the window with the tree of toolpath types and its compute button, and supplies menu,
 * layout and placement helpers that work on any tool window passed to them. OnInitDialog creates
 * the tree, restores the placement and fills the items from PathParam.TPP; after that ChgSelection
 * brings in the selection counts, and the image of an item tells whether its type can be computed.
 * OnCompute takes the selected type through its checks and the parameter dialog to one of two
 * computations. Closing saves the placement and the tree, with m_closing keeping the destructor
 * from saving them again, and the object is deleted later from the event queue.
 */
#include "cam/camwndcreate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QFontMetrics>
#include <QtGui/QResizeEvent>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

#include "cam/camwindows.h"
#include "cam/computerequest.h"
#include "cam/machiningfiles.h"
#include "document/draftadoc.h"
#include "kxresources.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "parampcr.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/snappalettebase.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

constexpr UINT kAskAllLayers = 606;  // "No selection ! Computation on all layers ? "

// Only the button comes from the template; OnInitDialog adds the tree.
const qv::ui::ControlSpec kControls[] = {
    {CWCreateToolPath::IDC_COMPUTE, Ctl::Button, "Compute ...", nullptr, nullptr, qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kTemplate{CWCreateToolPath::kTemplateId, "Create toolpath", kControls};

}  // namespace

// Frees the record on whichever return leaves the owner's scope, so OnCompute needs no cleanup
// when the user cancels the parameters.
ParamPcrCopy::~ParamPcrCopy() {
  if (record) DeleteParamPcr(record);
}

// Gives unit 0 when the document has no support to ask.
int DocumentUnit(CDraftaDoc& doc) {
  CSupport* support = doc.GetTravail() ? doc.GetTravail()->GetSupport() : nullptr;
  return support ? support->GetUnit() : 0;
}

// Returns the id of the chosen entry, or 0 when the menu is dismissed, so 0 cannot serve as a
// command id. An entry with a null text becomes a separator, and its other fields are ignored.
UINT RunToolWindowMenu(QWidget* parent, const QPoint& globalPos, std::span<const ToolWindowMenuEntry> entries) {
  QMenu menu(parent);
  for (const ToolWindowMenuEntry& e : entries) {
    if (!e.text) {
      menu.addSeparator();
      continue;
    }
    // Ampersands are taken out, so "C&ompute..." appears as "Compute..." without an underlined
    // access key.
    QAction* action = menu.addAction(QString::fromUtf8(e.text).remove('&'));
    action->setEnabled(e.enabled);
    action->setData(e.id);
  }
  // The menu runs its own event loop until it closes. The id is read out here because the actions
  // are destroyed with the menu on return.
  QAction* chosen = menu.exec(globalPos);
  return chosen ? chosen->data().toUInt() : 0;
}

void PlaceToolWindowTree(QDialog* dialog, QTreeWidget* view, int id,
                         std::function<void(const QPoint&, QTreeWidgetItem*)> onMenu) {
  view->setObjectName(QString::number(id));
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling view Qt gives this position in viewport coordinates, so it is mapped through
  // the viewport and can go to itemAt unchanged. A click below the last item passes a null item.
  QObject::connect(view, &QWidget::customContextMenuRequested, [view, onMenu](const QPoint& pos) {
    onMenu(view->viewport()->mapToGlobal(pos), view->itemAt(pos));
  });
  // The right button opens the menu anywhere in the window, over no item outside the tree.
  dialog->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(dialog, &QWidget::customContextMenuRequested, dialog,
                   [dialog, onMenu](const QPoint& pos) { onMenu(dialog->mapToGlobal(pos), nullptr); });
  if (QLayout* layout = dialog->layout()) {
    // In a box layout the tree goes in front of the existing widgets and takes the spare room
    // through its stretch of 1; other layouts just get it added.
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) box->insertWidget(0, view, 1);
    else layout->addWidget(view);
  }
}

namespace {

// Hands each new size of the watched window to the window's own layout.
class ToolWindowSizeFilter : public QObject {
 public:
  // The parent given is the watched window, so the filter lives exactly as long as the window
  // does.
  ToolWindowSizeFilter(QObject* parent, std::function<void(int, int)> onSize)
      : QObject(parent), m_onSize(std::move(onSize)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      m_onSize(size.width(), size.height());
    }
    // The event is passed on rather than consumed, so the window still handles its own resize.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(int, int)> m_onSize;
};

}  // namespace

void SizeToolWindow(QDialog* dialog, int cx, int cy) {
  if (!dialog) return;
  // Dialog units: a quarter of the average character width across, an eighth of its height down.
  const QFontMetrics fm(dialog->font());
  // The multiplication comes before the integer division to keep the precision. With an average
  // character 6 wide and 13 high, 158 by 199 units become 237 by 323 pixels.
  dialog->resize(cx * fm.averageCharWidth() / 4, cy * fm.height() / 8);
}

void LayToolWindowOut(QDialog* dialog, const QSize& minimum, std::function<void(int, int)> onSize) {
  if (!dialog) return;
  // Qt's own layout is switched off; left active, it would move the children again after onSize
  // had placed them.
  if (QLayout* layout = dialog->layout()) layout->setEnabled(false);
  dialog->setMinimumSize(minimum);
  dialog->installEventFilter(new ToolWindowSizeFilter(dialog, onSize));
  // The filter only sees later resizes, so the first arrangement is made by hand at the current
  // size.
  onSize(dialog->width(), dialog->height());
}

// ---- placement

void LoadToolWindowPlacement(CDialog& window, const char* section, const WindowPlacementRecord& fallback) {
  QDialog* widget = window.GetDialog();
  if (!widget) return;
  // The fallback is formatted as the default text, so a stored placement and the fallback go
  // through the same parsing below.
  const std::string value = qv::GetProfileString(section, "WindowPos", FormatWindowPlacement(fallback).c_str());
  WindowPlacementRecord p;
  if (!ParseWindowPlacement(value.c_str(), p)) return;  // the template's placement stays
  SetWindowPlacement(widget, p);
  // Restoring to maximised (flags 2) shows maximised too.
  if (p.flags & 2) widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}

void SaveToolWindowPlacement(CDialog& window, const char* section) {
  QDialog* widget = window.GetDialog();
  if (!widget) return;
  WindowPlacementRecord p = GetWindowPlacement(widget);
  // These windows store their minimised and maximised positions as 0.
  p.minX = p.minY = p.maxX = p.maxY = 0;
  qv::WriteProfileString(section, "WindowPos", FormatWindowPlacement(p).c_str());
}

// ---- the window

CWCreateToolPath::CWCreateToolPath(CWnd* parent) : KxDialog(kTemplate, parent) {}

// Reached either from the deferred delete in OnClose, with everything saved already, or directly,
// in which case the saving is done here while the dialog still exists.
CWCreateToolPath::~CWCreateToolPath() {
  // Destroyed without being closed (the main frame going): the placement and the tree are kept too.
  if (!m_closing) {
    savePosition();
    m_tree.SaveGlobalCPTree(GetPathFileInConfig("PathParam.TPP").c_str());
    if (CMainFrame* main = GetMainFrame(); main && main->m_pToolpathTypeWnd == this) main->m_pToolpathTypeWnd = nullptr;
  }
  // The tree control is told before DestroyWindow takes the dialog down, and with it the view,
  // which is the dialog's child.
  m_treeCtrl.OnDestroy();
  DestroyWindow();
}

BOOL CWCreateToolPath::Create() { return KxDialog::Create(nullptr); }

BOOL CWCreateToolPath::OnInitDialog() {
  if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_COMPUTE))) {
    const QImage picture = KxFindBitmapResource(kComputeBitmap);
    // Without the picture the button keeps its text, so it is never left blank.
    if (!picture.isNull()) {
      button->setIcon(QIcon(QPixmap::fromImage(picture)));
      button->setText(QString());
    }
    // Enter goes to the focused control: it never presses the button.
    if (auto* push = qobject_cast<QPushButton*>(button)) {
      push->setDefault(false);
      push->setAutoDefault(false);
    }
    // Its clicks reach OnCommand (290) through the dialog.
  }
  KxDialog::OnInitDialog();
  // From here on OnSize does its work; sizes that arrive earlier are ignored.
  m_initialised = true;
  if (QDialog* dialog = GetDialog()) {
    QTreeWidget* view = m_treeCtrl.Create(dialog);
    // A double-click on any item is handled through the tree's selection, so neither the item nor
    // the column is passed on.
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, [this](QTreeWidgetItem*, int) { OnDblclkTreeCreatepath(); });
    // The tree fills the window above the button.
    PlaceToolWindowTree(dialog, view, IDC_TREE_CREATEPATH,
                        [this](const QPoint& at, QTreeWidgetItem* item) { OnContextMenu(at, item); });
  }
  // The size is set before loadPosition, which builds its fallback rectangle from the dialog's
  // current size.
  SizeToolWindow(GetDialog(), 158, 199);
  loadPosition();
  // The tree fills the window above the button, centred at the bottom (OnSize).
  if (QWidget* button = GetDlgItemWidget(IDC_COMPUTE)) {
    // The button takes the size its picture or text asks for, and OnSize only moves it afterwards.
    // The window's minimum is that size plus 16 each way, the same margin OnSize enforces.
    button->resize(button->sizeHint());
    LayToolWindowOut(GetDialog(), button->size() + QSize(16, 16), [this](int cx, int cy) { OnSize(cx, cy); });
  }
  m_treeCtrl.StartTooltipTimer();
  RemplissageTree();
  m_treeCtrl.SetTree(&m_tree);
  // The refresh goes round through RefreshToolPathSelection, which finds this window by the main
  // frame's pointer, counts the selection and comes back in ChgSelection.
  m_treeCtrl.SetAvailabilityRefresh([] { RefreshToolPathSelection(); });
  return TRUE;
}

// Reads the types into m_tree and then builds the items from its nodes, so the tree must be loaded
// first. In a new window the marks rest on the initial census until the first ChgSelection
// replaces it.
void CWCreateToolPath::RemplissageTree() {
  InitTypeTree(m_tree, GetPathFileInConfig("PathParam.TPP"));
  m_treeCtrl.FillItems(&m_tree);
  if (QTreeWidgetItem* root = m_treeCtrl.RootItem()) root->setExpanded(true);
  m_treeCtrl.MarkAvailability(m_treeCtrl.RootItem(), m_census);
}

// The button's clicks and the entries chosen in the context menu both arrive here, so each action
// has a single path. Other ids go to the base dialog.
BOOL CWCreateToolPath::OnCommand(UINT id, UINT code) {
  switch (id) {
    case ID_ADDGROUP: m_treeCtrl.AddGroup(); return TRUE;
    case ID_DELAGROUP: m_treeCtrl.DeleteSelected(); return TRUE;
    case ID_COPYITEM: m_treeCtrl.CopySelected(); return TRUE;
    case ID_PASTEITEM: m_treeCtrl.PasteCopied(); return TRUE;
    case IDC_COMPUTE: OnCompute(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

void CWCreateToolPath::OnSize(int cx, int cy) {
  if (!m_initialised) return;
  QWidget* button = GetDlgItemWidget(IDC_COMPUTE);
  QTreeWidget* view = m_treeCtrl.Tree();
  if (!button || !view) return;
  const int w = button->width(), h = button->height();
  // Below the minimum the layout is computed as if the window had the minimum size, so the tree
  // never gets a negative width or height.
  if (cx < w + 16) cx = w + 16;
  if (cy < h + 16) cy = h + 16;
  // For a window of 240 by 320 and a button of 80 by 24, the button goes to (80, 294) and the tree
  // gets 236 by 290 from (2, 2). The tree then ends at 292, two pixels above the button.
  button->move((cx - w) / 2, cy - h - 2);
  view->setGeometry(2, 2, cx - 4, cy - h - 6);
}

// The counts are stored even when the tree has no items yet; only the marking needs a root item.
void CWCreateToolPath::ChgSelection(int markers, int images, int reliefs, int closedContours, int openContours,
                                    bool noSelection) {
  m_census.markers = markers;
  m_census.images = images;
  m_census.reliefs = reliefs;
  m_census.closedContours = closedContours;
  m_census.openContours = openContours;
  m_census.noSelection = noSelection;
  if (QTreeWidgetItem* root = m_treeCtrl.RootItem()) m_treeCtrl.MarkAvailability(root, m_census);
}

// Works out which menu entries apply to the current selection; adding a group does not depend on
// it and keeps its initial value. Duplicating needs both a selected item and a node copied
// earlier.
CWCreateToolPath::MenuState CWCreateToolPath::AllowRigthForPopUp() const {
  MenuState state;
  QTreeWidgetItem* item = m_treeCtrl.GetSelectedItem();
  const bool selected = item != nullptr;
  state.remove = state.copy = state.duplicate = state.compute = selected;
  if (!m_treeCtrl.GetCopiedNode()) state.duplicate = false;
  // The image doubles as the state: MarkAvailability has already judged the type against the
  // census, so nothing is counted again here.
  if (selected && CTypeTreeCtrl::ImageOf(item) != CTypeTreeCtrl::kImageComputable) state.compute = false;
  return state;
}

void CWCreateToolPath::OnContextMenu(const QPoint& globalPos, QTreeWidgetItem* item) {
  if (m_treeCtrl.IsDragging()) return;
  // The clicked item is selected first, because the menu state and the commands work on the
  // selection. A click over no item keeps the selection, and the menu then applies to that.
  if (item) m_treeCtrl.SelectItem(item);
  const MenuState state = AllowRigthForPopUp();
  const ToolWindowMenuEntry entries[] = {{"&Add a group", ID_ADDGROUP, state.addGroup},
                       {"&Delete", ID_DELAGROUP, state.remove},
                       {"&Copy path", ID_COPYITEM, state.copy},
                       {"D&uplicate path", ID_PASTEITEM, state.duplicate},
                       {nullptr, 0, false},
                       {"C&ompute...", IDC_COMPUTE, state.compute}};
  // The flag is up only while the menu is open. It is lowered before the chosen command runs, so a
  // dialog opened by that command does not find it still set.
  m_treeCtrl.SetMenuActive(true);
  const UINT chosen = RunToolWindowMenu(GetDialog(), globalPos, entries);
  m_treeCtrl.SetMenuActive(false);
  if (chosen) OnCommand(chosen, 0);
}

void CWCreateToolPath::OnCompute() {
  QTreeWidgetItem* item = m_treeCtrl.GetSelectedItem();
  if (!item) return;
  CDraftaDoc* doc = ActiveDraftaDocument();
  if (!doc) return;
  CPNodeTypePcr* node = CTypeTreeCtrl::NodeOf(item);
  // A relief kind machines one relief, never the layers: nothing to ask.
  const bool onRelief = node && IsPathUsedRelivo(node->GetKind());
  // The question is put only when nothing is selected and the type does not work on a relief; any
  // answer but Yes stops here.
  if (doc->GetSelection()->GetCount() == 0 && !onRelief && AfxMessageBox(kAskAllLayers, MB_YESNO) != IDYES) return;
  if (!node || node->IsGroup()) return;
  if (CTypeTreeCtrl::ImageOf(item) != CTypeTreeCtrl::kImageComputable) {
    // The type cannot be made of what is selected: the user is told what it needs.
    const std::string needs = TypeNeeds(node->GetKind(), TakeSelectionCensus(doc));
    if (!needs.empty()) AfxMessageBox(node->GetName().Utf8() + " " + needs, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // From this point the type is known to be computable. If the document does not get through this
  // step, nothing is computed and no parameters are shown.
  if (!EnsureSavedBeforeComputing(*doc)) return;
  CString title = node->GetName();
  CVbitmap* relief = ReliefToMachine(doc, node->GetKind());
  CMainFrame* main = GetMainFrame();
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  // The repaint happens at once instead of waiting for the event loop, so the view is up to date
  // before the parameter dialog opens over it.
  if (frame && frame->GetWidget()) frame->GetWidget()->repaint();
  if (!node->GetParamPcr()) return;

  ParamPcrCopy copy;
  // The dialog edits a clone, so cancelling leaves the type's own parameters as they were. The
  // clone is freed by ParamPcrCopy when the function returns.
  copy.record = CloneParamPcr(node->GetParamPcr());
  if (!copy.record) return;
  const int projection = GetProjectionMode(doc, copy.record->GetType());
  if (!PATHRAViewAndEditStructPcr(frame, copy.record, title, relief, projection, DocumentUnit(*doc), true)) return;
  // The screen is repainted before the computation starts.
  QCoreApplication::processEvents();
  CString documentPath = doc->GetPathName();
  // A new toolpath is asked for here, so there is no list window to pass and no object to replace.
  ComputeToolPathRecord(*doc, copy.record, relief, documentPath, title, true, nullptr, nullptr);
  // The type offers these parameters next time (and keeps them in PathParam.TPP).
  node->SetParamPcr(copy.record);
}

void CWCreateToolPath::ComputeToolPathRecord(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief,
                                             CString& documentPath, CString& typeName, bool isNew,
                                             CWListToolPath* listWindow, CObDrafta* replaced) {
  CString documentName = doc.GetTitle();
  // The record itself chooses the computation; both branches get the same arguments, including the
  // document's title taken above.
  if (record->UseNewAlgo)
    ComputeToolPathFromMeshes(doc, record, relief, documentPath, documentName, typeName, isNew, listWindow, replaced);
  else
    ComputeToolPathRequest(doc, record, relief, documentPath, documentName, typeName, isNew, listWindow, replaced);
}

std::string CWCreateToolPath::PlacementText() const {
  return qv::GetProfileString(kSection, "WindowPos", "");
}

// Places the window where it was last left, or 10 pixels inside the active view when nothing is
// stored. With the view's corner at (100, 80) and a dialog of 237 by 323, the fallback rectangle
// runs from (110, 90) to (347, 413).
void CWCreateToolPath::loadPosition() {
  WindowPlacementRecord fallback;
  QDialog* dialog = GetDialog();
  const QSize own = dialog ? dialog->size() : QSize();
  const QPoint corner = ActiveViewClientRect().topLeft();
  fallback.left = corner.x() + 10;
  fallback.top = corner.y() + 10;
  fallback.right = fallback.left + own.width();
  fallback.bottom = fallback.top + own.height();
  LoadToolWindowPlacement(*this, kSection, fallback);
}

void CWCreateToolPath::savePosition() { SaveToolWindowPlacement(*this, kSection); }

void CWCreateToolPath::OnCancel() {
  // Escape during a drag ends nothing but the drag's own handling.
  if (m_treeCtrl.IsDragging()) return;
  OnClose();
}

void CWCreateToolPath::OnClose() {
  // A second close request, arriving before the deferred delete has run, must neither save again
  // nor queue another delete.
  if (m_closing) return;
  m_closing = true;
  // The placement is read before the dialog is hidden, while its window state is still the one the
  // user left.
  savePosition();
  if (QDialog* dialog = GetDialog()) dialog->hide();
  m_tree.SaveGlobalCPTree(GetPathFileInConfig("PathParam.TPP").c_str());
  // The pointer is cleared now, not at the later delete, so a show request in between makes a new
  // window instead of reviving this one. The comparison with this leaves the pointer alone when it
  // already belongs to another window.
  if (CMainFrame* main = GetMainFrame(); main && main->m_pToolpathTypeWnd == this) main->m_pToolpathTypeWnd = nullptr;
  // The widget may be inside its own event handler (Escape, the close box): it goes later.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
}
