// The tree control of the toolpath types.
#include "cam/typestreectrl.h"

#include <chrono>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include "cam/camtree.h"
#include "cam/typestooltips.h"
#include "cam/typestree.h"
#include "cam/typesstrings.h"
#include "shell/mainframe.h"
#include "ui/msgbox.h"

namespace {

// The count is cut to 32 bits and so starts again at 0 after about 49.7 days. That does no harm as
// long as two counts are only subtracted as unsigned numbers, as OnTimer does, and not compared by
// size.
unsigned TickCount() {
  using namespace std::chrono;
  return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The 16-pixel pictures of the three images.
QIcon ImageIcon(int image) {
  QPixmap pixmap = camtree::ItemCanvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Any number that is neither the group image nor the computable one falls through to the red
  // cross.
  if (image == CTypeTreeCtrl::kImageGroup) {
    camtree::DrawFolder(p);
  } else if (image == CTypeTreeCtrl::kImageComputable) {
    p.setPen(QPen(QColor(0, 150, 0), 2.5));
    p.drawLine(3, 8, 7, 12);
    p.drawLine(7, 12, 13, 3);
  } else {
    p.setPen(QPen(QColor(200, 0, 0), 2.5));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
  }
  return QIcon(pixmap);
}

// The view: the control's own mouse handling for drag and drop and tooltips.
class TypeTreeWidget : public camtree::View {
 public:
  TypeTreeWidget(QWidget* parent, CTypeTreeCtrl* owner) : camtree::View(parent), m_owner(owner) {
    // Without tracking, Qt reports moves only while a button is held, and the resting pointer that
    // the tooltips depend on would go unseen.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
  }

 protected:
  void PointerMoved(const QPoint& at) override { m_owner->OnMouseMove(at, TickCount()); }
  bool Dragging() const override { return m_owner->IsDragging(); }
  void DragMoved(const QPoint& at) override { m_owner->OnDragMove(at); }
  bool BeginDrag(QTreeWidgetItem* item, const QPoint&, Qt::KeyboardModifiers modifiers) override {
    // Ctrl held at the press side of the drag selects copying; the view passes it on as a plain
    // flag, and OnBeginDrag keeps it for the drop.
    return m_owner->OnBeginDrag(item, (modifiers & Qt::ControlModifier) != 0);
  }
  bool LeftButtonUp() override { return m_owner->OnLeftButtonUp(); }
  void leaveEvent(QEvent* event) override {
    m_owner->OnMouseLeave();
    QTreeWidget::leaveEvent(event);
  }

 private:
  CTypeTreeCtrl* m_owner;
};

}  // namespace

CTypeTreeCtrl::CTypeTreeCtrl() : m_tooltips{PATHRAOpenToolTips, PATHRACloseToolTips, PATHRAIsWndToolTipsOpen} {}

CTypeTreeCtrl::~CTypeTreeCtrl() {
  // OnDestroy has to run while the view still exists, because it stops a timer that is the view's
  // child and may have a drag to end.
  if (!m_widget) return;
  OnDestroy();
  // The view calls back into this control: it goes with it.
  camtree::DeleteView(m_widget);
}

QTreeWidget* CTypeTreeCtrl::Create(QWidget* parent) {
  auto* view = new TypeTreeWidget(parent, this);
  AttachView(view);
  QObject::connect(view, &QTreeWidget::itemSelectionChanged, view, [this] { OnSelectionChanged(); });
  // The timer is the view's child and goes with it.
  QObject::connect(view, &QObject::destroyed, [this] { m_timer = nullptr; });
  return view;
}

// OnEndLabelEdit writes an accepted text into the item itself, trimmed, so only a refusal needs
// work here: the item gets the name its node still has.
void CTypeTreeCtrl::LabelTyped(QTreeWidgetItem* item, const CString& text) {
  if (!OnEndLabelEdit(item, text))
    if (CPNodeTypePcr* node = NodeOf(item)) SetItemText(item, node->GetName());
}

CPNodeTypePcr* CTypeTreeCtrl::NodeOf(const QTreeWidgetItem* item) {
  return static_cast<CPNodeTypePcr*>(camtree::ItemData(item));
}

void CTypeTreeCtrl::SetImage(QTreeWidgetItem* item, int image) {
  // An unchanged image is skipped, which spares drawing a new picture for each item on every
  // refresh of the marks.
  if (ImageOf(item) != image) camtree::SetItemImage(item, image, ImageIcon(image), m_settingText);
}

bool CTypeTreeCtrl::InFixedBranch(const CPNodeTypePcr* node) const {
  return m_tree && m_tree->GetGlobalRoot() && m_tree->GetGlobalRoot()->Contains(node);
}

bool CTypeTreeCtrl::InAvailable(const CPNodeTypePcr* node) const {
  return m_tree && m_tree->GetAvalaibleRoot() && m_tree->GetAvalaibleRoot()->Contains(node);
}

QTreeWidgetItem* CTypeTreeCtrl::FindItem(const CPNodeTypePcr* node) const { return FindItemWith(node); }

void CTypeTreeCtrl::RefreshAvailability() {
  if (m_refresh) m_refresh();
}

// ---- items

void CTypeTreeCtrl::FillItems(CPTreeTypePcr* tree) {
  QTreeWidget* view = Tree();
  // Set before the early return, so a null tree also detaches the control from the old one.
  // InsertNode needs it too: OnBeginLabelEdit answers false without a tree, and no item would
  // become editable.
  m_tree = tree;
  if (!view || !tree) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  view->setIconSize(QSize(16, 16));
  // The old items go first, since they carry pointers to the nodes they were made from.
  DeleteChildItems(view->invisibleRootItem());
  tree->GetRoot()->SetGroup(kTypeIdRoot, kTypeKindRoot, TypesString(kIdsTypeRootName, "General").c_str());
  InsertNode(tree->GetRoot(), nullptr);
  QApplication::restoreOverrideCursor();
}

QTreeWidgetItem* CTypeTreeCtrl::InsertNode(CPNodeTypePcr* node, QTreeWidgetItem* parent) {
  QTreeWidget* view = Tree();
  if (!view || !node) return nullptr;
  QTreeWidgetItem* item = nullptr;
  {
    // Adding the text and, below, setting the flags make Qt report an item change just as a typed
    // label does. The raised flag marks these changes as the control's own.
    camtree::FlagGuard guard(m_settingText);
    item = camtree::AddItem(view, parent, node->GetName(), node);
  }
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (OnBeginLabelEdit(item)) flags |= Qt::ItemIsEditable;
  {
    camtree::FlagGuard guard(m_settingText);
    item->setFlags(flags);
  }
  if (node->IsGroup()) {
    SetImage(item, kImageGroup);
    for (int i = 0; i < node->GetNbChild(); ++i) InsertNode(node->GetChild(i), item);
  } else {
    // A new type starts as computable whatever the selection is. The right mark comes later from
    // MarkAvailability, which is why Refill ends with RefreshAvailability.
    SetImage(item, kImageComputable);
  }
  return item;
}

void CTypeTreeCtrl::InsertChildren(CPNodeTypePcr* group, QTreeWidgetItem* item) {
  if (!group || !item) return;
  for (int i = 0; i < group->GetNbChild(); ++i) InsertNode(group->GetChild(i), item);
}

// Walks the subtree with its own stack instead of recursion. Groups are passed over but their
// children are still pushed, and the starting item is marked as well when it is a type.
void CTypeTreeCtrl::MarkAvailability(QTreeWidgetItem* item, const SelectionCensus& census) {
  if (!item) return;
  std::vector<QTreeWidgetItem*> stack{item};
  while (!stack.empty()) {
    QTreeWidgetItem* at = stack.back();
    stack.pop_back();
    for (int i = 0; i < at->childCount(); ++i) stack.push_back(at->child(i));
    const CPNodeTypePcr* node = NodeOf(at);
    if (!node || node->IsGroup()) continue;
    // A type that cannot be made says what it needs, on the pointer and in the status bar.
    const std::string needs = TypeNeeds(node->GetKind(), census);
    SetImage(at, needs.empty() ? kImageComputable : kImageNotComputable);
    const QString tip = needs.empty() ? QString() : at->text(0) + QStringLiteral(" ") + QString::fromStdString(needs);
    // An empty tip also wipes the one left from an earlier selection. The status tip is more than
    // decoration: OnMouseMove reads it back to fill the main window's status bar.
    at->setToolTip(0, tip);
    at->setStatusTip(0, tip);
  }
}

// ---- commands

void CTypeTreeCtrl::AddGroup() {
  QTreeWidgetItem* item = GetSelectedItem();
  CPNodeTypePcr* node = NodeOf(item);
  if (!item || !node || !m_tree) return;
  CPNodeTypePcr* group = node;
  QTreeWidgetItem* groupItem = item;
  // With a group selected the new group becomes its first child, at position 0. With a type
  // selected it goes into the type's parent, at the position handed to GetParentNode.
  int position = 0;
  if (!node->IsGroup()) {
    group = m_tree->GetParentNode(node, position);
    groupItem = item->parent();
    if (!group || !groupItem) return;
  }
  // The name is asked of the root and not of the receiving group, because OnEndLabelEdit also
  // compares group names over the whole tree.
  const CString name = m_tree->GetRoot()->MakeUniqueName(TypesString(kIdsTypeGroupName, "Group name").c_str());
  auto* added = new CPNodeTypePcr;
  added->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, name);
  // On success the node belongs to the tree; on failure it is still owned here and has to be
  // deleted.
  if (!group->InsertChild(position, added)) {
    delete added;
    return;
  }
  // The new group has no item until its parent is refilled. The refill replaces the parent's child
  // items, so a selected type's item must not be used after this call.
  Refill(groupItem);
  // The new group's own item: a type before it may carry the same name.
  if (QTreeWidgetItem* child = FindItemWith(added, groupItem)) {
    Tree()->scrollToItem(child);
    SelectItem(child);
    Tree()->editItem(child, 0);
  }
}

void CTypeTreeCtrl::DeleteSelected() {
  QTreeWidgetItem* item = GetSelectedItem();
  CPNodeTypePcr* node = NodeOf(item);
  if (!item || !node || !m_tree) return;
  // The "Group" node is not named here; InFixedBranch covers that branch.
  if (node == m_tree->GetRoot() || node == m_tree->GetAvalaibleRoot() || InFixedBranch(node)) return;
  if (node->IsGroup() && node->GetNbChild() > 0) {
    AfxMessageBox(TypesString(kIdsTypeFilledGroup, "You can't destroy a filled group !"), MB_OK);
    return;
  }
  // The copied node may be the one deleted, and PasteCopied would then duplicate a node that is
  // gone. The question is put while the node is still in the tree.
  if (node->Contains(m_copied)) m_copied = nullptr;
  if (!m_tree->DelChild(m_tree->GetRoot(), node)) return;
  if (QTreeWidgetItem* parent = item->parent()) parent->removeChild(item);
  // The drag pointers are cleared before the item is deleted, so that a button release during a
  // drag cannot reach it through them.
  if (m_dragItem == item) m_dragItem = nullptr;
  if (m_lastTarget == item) m_lastTarget = nullptr;
  delete item;
}

void CTypeTreeCtrl::CopySelected() {
  CPNodeTypePcr* node = NodeOf(GetSelectedItem());
  // Copying with a group selected, or with nothing selected, forgets the earlier copy. PasteCopied
  // therefore only ever duplicates a type.
  m_copied = node && !node->IsGroup() ? node : nullptr;
}

void CTypeTreeCtrl::PasteCopied() {
  if (!m_copied || !m_tree) return;
  QTreeWidgetItem* item = GetSelectedItem();
  CPNodeTypePcr* node = NodeOf(item);
  // With nothing selected the copy goes to the top of the root. A selected group takes it as first
  // child, and a selected type has it placed in its own parent.
  CPNodeTypePcr* dest = m_tree->GetRoot();
  QTreeWidgetItem* destItem = RootItem();
  int position = 0;
  if (node && node->IsGroup()) {
    dest = node;
    destItem = item;
  } else if (node) {
    dest = m_tree->GetParentNode(node, position);
    destItem = item->parent();
  }
  if (!dest || !destItem || InFixedBranch(dest)) return;
  // Each paste makes a fresh duplicate, so the same copied type can be pasted repeatedly. The
  // duplicate is deleted here if the destination refuses it.
  CPNodeTypePcr* copy = m_copied->Duplicate();
  if (!dest->InsertChild(position, copy)) {
    delete copy;
    return;
  }
  Refill(destItem);
  Tree()->viewport()->update();
}

// ---- drag and drop

bool CTypeTreeCtrl::OnBeginDrag(QTreeWidgetItem* item, bool controlDown) {
  CPNodeTypePcr* node = NodeOf(item);
  QTreeWidget* view = Tree();
  if (!node || !m_tree || !view || node == m_tree->GetRoot()) return false;
  // The mode is settled when the drag starts; pressing or releasing Ctrl later does not change
  // what the drop does. It is set before the next test because only copying may take a node out of
  // the fixed branch.
  m_copyMode = controlDown;
  if (InFixedBranch(node) && !m_copyMode) return false;
  // The drag image: the item's text following the pointer.
  BeginDragOf(item, view->visualItemRect(item).topLeft());
  return true;
}

void CTypeTreeCtrl::OnDragMove(const QPoint& at) { DragTo(at); }

bool CTypeTreeCtrl::OnLeftButtonUp() {
  if (!m_dragging) return false;
  // Both items are held in locals because the calls below may change the members. EndDrag comes
  // last, after DropMove has cleared m_dragItem for a source it deleted.
  QTreeWidgetItem* source = m_dragItem;
  QTreeWidgetItem* target = m_lastTarget;
  ClearDropHighlight();
  if (source && target) {
    if (m_copyMode)
      DropCopy(source, target);
    else
      DropMove(source, target);
  }
  EndDrag();
  return true;
}

void CTypeTreeCtrl::Refill(QTreeWidgetItem* groupItem) {
  if (groupItem) {
    DeleteChildItems(groupItem);
    InsertChildren(NodeOf(groupItem), groupItem);
  }
  RefreshAvailability();
}

void CTypeTreeCtrl::RebuildAround(QTreeWidgetItem* target) {
  CPNodeTypePcr* node = NodeOf(target);
  // When the target is a type, its own item is among those replaced, so callers must not touch the
  // target after this call.
  Refill(node && node->IsGroup() ? target : target->parent());
}

void CTypeTreeCtrl::DropMove(QTreeWidgetItem* source, QTreeWidgetItem* target) {
  CPNodeTypePcr* from = NodeOf(source);
  CPNodeTypePcr* onto = NodeOf(target);
  // Refusing a target inside the source keeps a group from being moved into itself. It also means
  // that deleting the source item below cannot take the target item with it.
  if (!m_tree || !from || !onto || source == target || InFixedBranch(onto) || from->Contains(onto)) return;
  if (!m_tree->MoveNode(from, onto)) return;
  // The source item is removed by hand because it may sit under another group, which the rebuild
  // around the target does not touch.
  if (QTreeWidgetItem* parent = source->parent()) parent->removeChild(source);
  if (m_dragItem == source) m_dragItem = nullptr;
  delete source;
  RebuildAround(target);
}

void CTypeTreeCtrl::DropCopy(QTreeWidgetItem* source, QTreeWidgetItem* target) {
  CPNodeTypePcr* from = NodeOf(source);
  CPNodeTypePcr* onto = NodeOf(target);
  if (!m_tree || !from || !onto || source == target || InFixedBranch(onto)) return;
  if (!m_tree->CopyNode(from, onto)) return;
  RebuildAround(target);
}

// ---- renaming

bool CTypeTreeCtrl::OnBeginLabelEdit(QTreeWidgetItem* item) const {
  const CPNodeTypePcr* node = NodeOf(item);
  if (!node || !m_tree) return false;
  if (node == m_tree->GetRoot() || node == m_tree->GetAvalaibleRoot() || node == m_tree->GetGlobalRoot())
    return false;
  return node->IsGroup() || InAvailable(node);
}

namespace {

// True when a group other than `self` carries the name (pre-order, exact).
bool OtherGroupNamed(const CPNodeTypePcr* at, const CPNodeTypePcr* self, const CString& name) {
  if (!at->IsGroup()) return false;
  if (at != self && at->GetName() == name) return true;
  for (int i = 0; i < at->GetNbChild(); ++i)
    if (OtherGroupNamed(at->GetChild(i), self, name)) return true;
  return false;
}

}  // namespace

bool CTypeTreeCtrl::OnEndLabelEdit(QTreeWidgetItem* item, const CString& newText) {
  CPNodeTypePcr* node = NodeOf(item);
  if (!node || !OnBeginLabelEdit(item)) return false;
  CString text;
  if (!camtree::TrimLabel(newText, text)) return false;
  if (node->IsGroup()) {
    // The node itself is left out of the search, so confirming a group's unchanged name is
    // accepted. Types are not compared, and a group may share its name with one.
    if (OtherGroupNamed(m_tree->GetRoot(), node, text)) {
      AfxMessageBox(TypesString(kIdsTypeGroupExists, "This group name already exists !"), MB_OK);
      return false;
    }
    node->SetGroup(node->GetId(), node->GetKind(), text);
  } else {
    // The id, kind, flag and parameters are handed back unchanged, so only the name differs
    // afterwards.
    node->SetPath(node->GetId(), node->GetKind(), text, node->GetSpareFlag1(), node->GetParamPcr());
  }
  SetItemText(item, text);
  return true;
}

// ---- tooltips

bool CTypeTreeCtrl::StartTooltipTimer() {
  QTreeWidget* view = Tree();
  if (!view) {
    AfxMessageBox("No timer avalaible !!!", MB_OK);
    return false;
  }
  // A second call reuses the timer and just restarts it; the delay is counted afresh from now.
  if (!m_timer) {
    m_timer = new QTimer(view);
    QObject::connect(m_timer, &QTimer::timeout, view, [this] { OnTimer(TickCount()); });
  }
  m_timer->start(kTooltipPeriod);
  m_timerId = kTooltipTimer;
  m_lastActivity = TickCount();
  return true;
}

void CTypeTreeCtrl::CloseTooltip() {
  if (m_tooltips.close) m_tooltips.close();
}

void CTypeTreeCtrl::OnMouseMove(const QPoint& at, unsigned now) {
  m_lastActivity = now;
  // A kind that cannot be made says what it needs in the main window's status bar while the pointer
  // rests on it (the CAM windows have no status bar of their own).
  if (at != m_cursor && !m_dragging) {
    QTreeWidget* view = Tree();
    QTreeWidgetItem* item = view ? view->itemAt(at) : nullptr;
    const QString tip = item ? item->statusTip(0) : QString();
    CMainFrame* frame = GetMainFrame();
    if (frame && !tip.isEmpty()) frame->GetStatusBarObject().SetPaneText(0, tip.toUtf8().constData());
  }
  m_cursor = at;
  m_cursorInside = true;
  // Compared with the place where the tooltip opened, so a repeated move event at that same point
  // does not close it.
  if (!m_dragging && m_tooltips.isOpen && m_tooltips.isOpen() && at != m_tooltipAnchor) CloseTooltip();
}

void CTypeTreeCtrl::OnMouseLeave() {
  m_cursorInside = false;
  // The impossible position makes a return to the very same point count as a move again. An open
  // tooltip is left for OnTimer to close.
  m_cursor = QPoint(-1, -1);
}

void CTypeTreeCtrl::OnTimer(unsigned now) {
  QTreeWidget* view = Tree();
  if (!view) return;
  if (m_menuActive) {
    // While the menu is open the wait keeps starting over, so a full delay has to pass after it
    // closes.
    m_lastActivity = now;
    return;
  }
  // The unsigned difference stays right when the count wraps: from 4294967000 to 800 it gives
  // 1096, which is past the 1000 limit. A difference of exactly 1000 still waits.
  if (now - m_lastActivity <= kTooltipDelay) return;
  const bool inside = m_cursorInside && view->viewport()->rect().contains(m_cursor);
  const bool open = m_tooltips.isOpen && m_tooltips.isOpen();
  if (open || !inside || QApplication::focusWidget() != view) {
    if (!inside && open) CloseTooltip();
    return;
  }
  QTreeWidgetItem* selected = GetSelectedItem();
  // Goes down the visible rows from the top and stops below the viewport. The selected item is
  // passed over and so gets no tooltip.
  for (QTreeWidgetItem* item = view->itemAt(0, 0); item; item = view->itemBelow(item)) {
    const QRect rect = view->visualItemRect(item);
    if (rect.top() > view->viewport()->height()) break;
    if (item == selected || !rect.contains(m_cursor)) continue;
    // The text's own rectangle: right of the picture.
    const QRect text(rect.left() + view->iconSize().width() + 4, rect.top(),
                     view->fontMetrics().horizontalAdvance(item->text(0)) + 6, rect.height());
    // With a row starting at x 20, 16-pixel pictures and a text 50 wide, the pointer must lie
    // between 40 and 95.
    if (!text.contains(m_cursor)) continue;
    const QPoint screen = view->viewport()->mapToGlobal(m_cursor);
    if (m_tooltips.open) m_tooltips.open(screen.x(), screen.y(), NodeOf(item) ? NodeOf(item)->GetId() : 0);
    m_tooltipAnchor = m_cursor;
    return;
  }
  // Nothing was under the pointer, so the delay starts again and the rows are not searched at each
  // 100 ms tick.
  m_lastActivity = now;
}

void CTypeTreeCtrl::OnSelectionChanged() { CloseTooltip(); }

void CTypeTreeCtrl::OnDestroy() {
  // Stopped first, so no later tick can open a tooltip again after it is closed below.
  if (m_timer) m_timer->stop();
  if (m_dragImage) EndDrag();
  CloseTooltip();
  m_dragging = false;
  m_timerId = -1;
}
