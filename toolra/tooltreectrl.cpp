// The tool tree control.
#include "tooltreectrl.h"

#include "toolra.h"
#include "toolramodule.h"
#include "toolsheet.h"
#include "toolwidgets.h"
#include "ui/msgbox.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

namespace {

// Mirrors a tool base's node tree in a QTreeWidget and turns menu commands, label edits and drops
// into changes to both. An item holds the raw address of its node, so a node and its item have to
// be replaced or removed together. FillToolTree sets the base and builds two roots, one for the
// database and one for the tools in use. The second branch is derived: RebuildUsedTools
// regenerates it from UsedToolList(), which is why an edit of a used tool is written to that list.
// m_settingText marks the control's own item writes, so the itemChanged handler takes the rest as
// user edits.
QString Q(const CString& s) { return QString::fromStdString(s.Utf8()); }

}  // namespace

CToolTreeCtrl::~CToolTreeCtrl() = default;

QTreeWidget* CToolTreeCtrl::Tree() const { return qobject_cast<QTreeWidget*>(m_widget); }

// The item carries a plain address and does not own the node. A null item, or one with no address
// stored, gives null.
BdONode* CToolTreeCtrl::NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<BdONode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void CToolTreeCtrl::TrimBlanks(CString& text) {
  text.TrimLeft(' ');
  text.TrimRight(' ');
}

// May run repeatedly: the icon size and owner are set again, but m_connected keeps the signal from
// being connected twice, which would run OnEndLabelEdit twice for one edit.
void CToolTreeCtrl::InitToolImages() {
  QTreeWidget* tree = Tree();
  if (!tree) return;
  tree->setIconSize(QSize(16, 16));
  if (auto* view = dynamic_cast<ToolTreeWidget*>(tree)) view->m_owner = this;
  if (m_connected) return;
  m_connected = true;
  QObject::connect(tree, &QTreeWidget::itemChanged, tree, [this](QTreeWidgetItem* item, int) {
    if (m_settingText) return;
    CString text(item->text(0).toStdString().c_str());
    if (!OnEndLabelEdit(item, text)) {
      // Refused: the item shows the node's name again.
      if (BdONode* node = NodeOf(item)) SetItemText(item, node->GetName());
    }
  });
}

// m_settingText is a plain flag, not a counter: a call made inside another guarded stretch ends
// that guard too.
void CToolTreeCtrl::SetItemText(QTreeWidgetItem* item, const CString& text) {
  m_settingText = true;
  item->setText(0, Q(text));
  m_settingText = false;
}

// The argument of IsAChildOf is the node being looked for, and the receiver is the top of the
// searched subtree.
bool CToolTreeCtrl::InDatabase(const BdONode* node) const {
  return m_base && node && m_base->GetGlobalRoot()->IsAChildOf(node);
}

bool CToolTreeCtrl::InUsed(const BdONode* node) const {
  return m_base && node && m_base->GetUsedRoot()->IsAChildOf(node);
}

// Bit n of m_mask admits shape n: a mask of 5 admits shapes 0 and 2. The range test comes first
// because shifting an int by a negative or too large count is undefined.
bool CToolTreeCtrl::PassesMask(const BdONode* node) const {
  int shape = node->Tool().GetToolData()->Type;
  return shape >= 0 && shape < 31 && (m_mask & (1 << shape)) != 0;
}

void CToolTreeCtrl::DeleteAllItems() {
  if (QTreeWidget* tree = Tree()) tree->clear();
  // clear() has destroyed the items, so the cached pointers would dangle. m_base stays set.
  m_dbRootItem = m_usedRootItem = nullptr;
  m_dragItem = nullptr;
}

// Adds to whatever the tree already shows, so call DeleteAllItems before filling again.
void CToolTreeCtrl::FillToolTree(BdOBaseOutil* base) {
  m_base = base;
  if (!base || !Tree()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The roots get their names before their items are inserted, because InsertNodeItem recognises
  // the root items by these names.
  base->GetGlobalRoot()->SetAsGroup(ToolraString(kIdsDatabaseRoot));
  base->GetUsedRoot()->SetAsGroup(ToolraString(kIdsUsedRoot));
  InsertNodeItem(base->GetGlobalRoot(), nullptr, nullptr);
  InsertNodeItem(base->GetUsedRoot(), nullptr, nullptr);
  QApplication::restoreOverrideCursor();
}

// Inserts the node and, for a group, its whole subtree. The result is the new item only if this
// very node is the wanted one; a wanted node deeper down is inserted but not reported, since the
// recursion passes null. A tool whose shape fails the mask gets no item, while a group is shown
// even if its tools are filtered out.
QTreeWidgetItem* CToolTreeCtrl::InsertNodeItem(BdONode* node, QTreeWidgetItem* parent, BdONode* wanted) {
  QTreeWidget* tree = Tree();
  if (!tree || !node) return nullptr;
  m_settingText = true;
  QTreeWidgetItem* item = nullptr;
  if (!node->IsGroup()) {
    if (PassesMask(node)) {
      item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
      item->setText(0, Q(node->GetName()));
      item->setIcon(0, ToolImage(node->Tool().GetToolData()->Type));
      item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
      tree->scrollToItem(item);  // expands its ancestors
    }
    m_settingText = false;
    return node == wanted ? item : nullptr;
  }
  item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, Q(node->GetName()));
  item->setIcon(0, ToolImage(parent ? kGroupImage : kRootImage));
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled;
  m_settingText = false;
  if (!parent) {
    if (node->GetName().Utf8() == ToolraString(kIdsDatabaseRoot).Utf8()) m_dbRootItem = item;
    // CanEditLabel reads the node back from the item, so the address must have been stored by now.
    if (node->GetName().Utf8() == ToolraString(kIdsUsedRoot).Utf8()) m_usedRootItem = item;
  } else if (CanEditLabel(item)) {
    flags |= Qt::ItemIsEditable;
  }
  m_settingText = true;
  item->setFlags(flags);
  // The guard is released before the recursion, as the nested calls set and clear the same flag.
  m_settingText = false;
  for (int i = 0; i < node->GetNbChild(); ++i) InsertNodeItem(node->GetChild(i), item, nullptr);
  return node == wanted ? item : nullptr;
}

// Returns the item of the wanted node if it is a direct child and passes the mask, otherwise null,
// even though items were added.
QTreeWidgetItem* CToolTreeCtrl::InsertChildItems(BdONode* group, QTreeWidgetItem* parent, BdONode* wanted) {
  if (!group || !group->IsGroup()) return nullptr;
  QTreeWidgetItem* last = nullptr;
  for (int i = 0; i < group->GetNbChild(); ++i)
    if (QTreeWidgetItem* item = InsertNodeItem(group->GetChild(i), parent, wanted)) last = item;
  return last;
}

// Removes items but leaves the nodes alone, so callers can rebuild the branch from the node tree.
// Pointers to items below this one are invalid afterwards.
void CToolTreeCtrl::DeleteChildItems(QTreeWidgetItem* item) {
  if (!item) return;
  for (QTreeWidgetItem* child : item->takeChildren()) {
    if (m_dragItem && (m_dragItem == child || child->indexOfChild(m_dragItem) >= 0)) m_dragItem = nullptr;
    delete child;
  }
}

// Depth-first search that writes found only on a match. With no start it covers the first
// top-level item and its descendants, not the other roots.
bool CToolTreeCtrl::FindItemByNode(const BdONode* node, QTreeWidgetItem*& found, QTreeWidgetItem* start) const {
  if (!start) {
    QTreeWidget* tree = Tree();
    if (!tree || tree->topLevelItemCount() == 0) return false;
    start = tree->topLevelItem(0);
  }
  if (NodeOf(start) == node) {
    found = start;
    return true;
  }
  for (int i = 0; i < start->childCount(); ++i)
    if (FindItemByNode(node, found, start->child(i))) return true;
  return false;
}

void CToolTreeCtrl::RebuildUsedTools(bool redraw) {
  if (!m_base) return;
  BdONode* used = m_base->GetUsedRoot();
  // The items go before the nodes they point to are deleted.
  if (redraw && m_usedRootItem && used->GetNbChild() != 0) DeleteChildItems(m_usedRootItem);
  // Counting down keeps the remaining indices valid as children are removed.
  for (int i = used->GetNbChild() - 1; i >= 0; --i) used->DelChild(i);
  // Of several equal tools in the list, the last one stays.
  std::vector<BdOTool>& list = UsedToolList();
  if (list.size() > 1) {
    std::vector<BdOTool> kept;
    // A tool is kept when no equal one follows it: A, B, A becomes B, A.
    for (size_t i = 0; i < list.size(); ++i) {
      bool later = false;
      for (size_t j = i + 1; j < list.size() && !later; ++j) later = list[i] == list[j];
      if (!later) kept.push_back(list[i]);
    }
    list.swap(kept);
  }
  for (const BdOTool& tool : list) m_base->AddUsedTool(tool);
  if (redraw && !list.empty() && m_usedRootItem) InsertChildItems(used, m_usedRootItem, nullptr);
}

QTreeWidgetItem* CToolTreeCtrl::GetSelectedItem() const {
  QTreeWidget* tree = Tree();
  if (!tree) return nullptr;
  QList<QTreeWidgetItem*> selected = tree->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void CToolTreeCtrl::ShowContextMenu(CDialog* host, const QPoint& at) {
  QTreeWidget* view = Tree();
  if (!view || !host) return;
  // The menu commands act on the selection, so the item under the pointer is selected first.
  if (QTreeWidgetItem* item = view->itemAt(at)) SelectItem(item);
  QMenu menu(view);
  QAction* add = menu.addAction(QStringLiteral("Add a tool ..."));
  QAction* edit = menu.addAction(QStringLiteral("Edit tool ..."));
  menu.addSeparator();
  QAction* del = menu.addAction(QStringLiteral("Delete item"));
  QAction* group = menu.addAction(QStringLiteral("Add a group"));
  QAction* chosen = menu.exec(view->viewport()->mapToGlobal(at));
  // A dismissed menu gives a null action, which ends up as id 0 and sends nothing.
  UINT id = chosen == add ? 1000 : chosen == edit ? 1001 : chosen == del ? 1007 : chosen == group ? 1006 : 0;
  if (id) host->OnCommand(id, BN_CLICKED);
}

void CToolTreeCtrl::SelectItem(QTreeWidgetItem* item) {
  QTreeWidget* tree = Tree();
  if (!tree || !item) return;
  tree->setCurrentItem(item);
  item->setSelected(true);
}

// The new tool goes into the selected group, or into the parent group of the selected tool.
// Nothing is added unless the sheet ends with OK.
void CToolTreeCtrl::AddToolItem() {
  QTreeWidgetItem* item = GetSelectedItem();
  BdONode* node = NodeOf(item);
  if (!item || !InDatabase(node)) return;
  CToolSheet sheet(this);
  sheet.SetShapeMask(static_cast<unsigned>(m_mask));
  BdOTool fresh;
  BdOInitToolDefault(fresh.GetToolData());
  sheet.m_tool = fresh;
  if (sheet.DoModal() != IDOK) return;
  BdONode* root = m_base->GetGlobalRoot();
  CString name = sheet.m_tool.GetToolName();
  // Trimming comes before the name test, so that a name differing only by outer spaces counts as
  // taken.
  TrimBlanks(name);
  if (root->IsToolNameExist(name)) name = root->FindUniqueToolName(name);
  BdOTool tool = sheet.m_tool;
  tool.SetToolName(name);
  auto* leaf = new BdONode;
  leaf->SetAsLeaf(tool, name);
  BdONode* group = node;
  QTreeWidgetItem* groupItem = item;
  if (!node->IsGroup()) {
    groupItem = item->parent();
    group = NodeOf(groupItem);
  }
  leaf->SetIndex(m_base->GetUniqueIndex());
  group->AddChild(leaf);
  // If a tool was selected, its item is destroyed here, so item must not be used from this point
  // on.
  DeleteChildItems(groupItem);
  QTreeWidgetItem* added = InsertChildItems(group, groupItem, leaf);
  WriteToolDefault(tool.GetToolData());
  RebuildUsedTools(true);
  // Null when the shape chosen in the sheet is outside the mask: the tool is stored but has no
  // item to select.
  if (added) {
    Tree()->setFocus();
    Tree()->scrollToItem(added, QAbstractItemView::PositionAtTop);
    SelectItem(added);
  }
}

// Returns true only when an entry of the used list was replaced. An accepted edit of a database
// tool still returns false.
bool CToolTreeCtrl::EditToolItem(bool allowUsed) {
  QTreeWidgetItem* item = GetSelectedItem();
  BdONode* node = NodeOf(item);
  if (!item || !node) return false;
  if (!PassesMask(node) || node->IsGroup()) return false;
  bool changed = false;
  if (InDatabase(node)) {
    CToolSheet sheet(this);
    sheet.SetShapeMask(static_cast<unsigned>(m_mask));
    sheet.m_tool = node->Tool();
    if (sheet.DoModal() == IDOK) {
      CString name = sheet.m_tool.GetToolName();
      TrimBlanks(name);
      BdONode* same = m_base->GetGlobalRoot()->IsToolNameExist(name);
      // Finding the edited node itself is no clash, so a tool can keep its name.
      if (same && same != node) name = m_base->GetGlobalRoot()->FindUniqueToolName(name);
      BdOTool tool = sheet.m_tool;
      tool.SetToolName(name);
      node->SetAsLeaf(tool, name);
      SetItemText(item, name);
      item->setIcon(0, ToolImage(tool.GetToolData()->Type));
      WriteToolDefault(tool.GetToolData());
    }
  } else if (InUsed(node) && allowUsed) {
    std::vector<BdOTool>& list = UsedToolList();
    BdOTool* listed = nullptr;
    // The node is matched to its list entry by tool index, because the edit must reach the list
    // that the used branch is rebuilt from.
    for (BdOTool& t : list)
      if (t.GetIndex() == node->GetIndex()) {
        listed = &t;
        break;
      }
    if (!listed) return false;
    if (listed->GetToolType() == BdO_Discretise) {
      AfxMessageBox(ToolraString(kIdsNoMoreSupported).Utf8(), MB_OK);
      return false;
    }
    // The position is kept across the modal sheet instead of the pointer, which would dangle if
    // the vector reallocated meanwhile.
    size_t at = static_cast<size_t>(listed - list.data());
    CToolSheet sheet(this);
    sheet.SetShapeMask(static_cast<unsigned>(m_mask));
    sheet.m_tool = *listed;
    if (sheet.DoModal() == IDOK) {
      list[at] = sheet.m_tool;
      changed = true;
    }
  }
  // Runs after a cancelled sheet as well. It recreates the used items, so for a used tool item and
  // node are stale afterwards. An edit that made two list entries equal leaves one of them.
  RebuildUsedTools(true);
  return changed;
}

void CToolTreeCtrl::AddGroupItem() {
  QTreeWidgetItem* item = GetSelectedItem();
  BdONode* node = NodeOf(item);
  if (!item || !InDatabase(node)) return;
  BdONode* group = node;
  QTreeWidgetItem* groupItem = item;
  // Selecting a group puts the new one first inside it; selecting a tool uses the position
  // GetParentNode reports for that tool.
  int position = 0;
  if (!node->IsGroup()) {
    groupItem = item->parent();
    group = NodeOf(groupItem);
    m_base->GetGlobalRoot()->GetParentNode(node, position);
  }
  CString name = m_base->GetGlobalRoot()->FindUniqueGroupName(ToolraString(kIdsGroupName));
  auto* added = new BdONode;
  added->SetAsGroup(name);
  group->InsertAtChild(position, added);
  DeleteChildItems(groupItem);
  InsertChildItems(group, groupItem, nullptr);
  for (int i = 0; i < groupItem->childCount(); ++i) {
    QTreeWidgetItem* child = groupItem->child(i);
    if (NodeOf(child) == added) {  // by node: a tool may carry the same name
      Tree()->scrollToItem(child);
      SelectItem(child);
      // Opens the label for typing; the typed name then arrives in OnEndLabelEdit through
      // itemChanged.
      Tree()->editItem(child, 0);
      break;
    }
  }
}

void CToolTreeCtrl::DeleteToolItem() {
  QTreeWidgetItem* item = GetSelectedItem();
  BdONode* node = NodeOf(item);
  // The database root cannot be deleted, and used tools are ignored here because their branch
  // follows the list.
  if (!item || !InDatabase(node) || node == m_base->GetGlobalRoot()) return;
  if (node->IsGroup() && node->CountChild() != 0) {
    if (AfxMessageBox(ToolraString(kIdsHasChildren).Utf8(), MB_OKCANCEL) != IDOK) return;
  }
  if (m_dragItem == item) m_dragItem = nullptr;
  m_base->DelChild(m_base->GetGlobalRoot(), node);
  delete item;
  RebuildUsedTools(true);
}

// Only groups inside the database can be renamed, not the two roots. InsertNodeItem uses this for
// the editable flag, and OnEndLabelEdit checks it again.
bool CToolTreeCtrl::CanEditLabel(QTreeWidgetItem* item) const {
  BdONode* node = NodeOf(item);
  if (!node || !node->IsGroup() || !InDatabase(node)) return false;
  return node != m_base->GetGlobalRoot() && node != m_base->GetUsedRoot();
}

// On false the itemChanged handler puts the node's old name back. On success the trimmed text is
// written to node and item, so "  Drills " is shown as "Drills".
bool CToolTreeCtrl::OnEndLabelEdit(QTreeWidgetItem* item, const CString& newText) {
  BdONode* node = NodeOf(item);
  if (!node || !CanEditLabel(item)) return false;
  CString text = newText;
  TrimBlanks(text);
  if (text.IsEmpty()) return false;
  BdONode* other = m_base->GetGlobalRoot()->IsGroupNameExist(text);
  // Finding the group itself is accepted, so confirming an unchanged name raises no message.
  if (other && other != node) {
    AfxMessageBox(ToolraString(kIdsGroupExists).Utf8(), MB_OK);
    return false;
  }
  node->SetAsGroup(text);
  SetItemText(item, text);
  return true;
}

bool CToolTreeCtrl::BeginDrag(QTreeWidgetItem* item) {
  BdONode* node = NodeOf(item);
  if (!node || !m_base) return false;
  if (node == m_base->GetGlobalRoot() || node == m_base->GetUsedRoot()) return false;
  if (!PassesMask(node)) return false;
  m_dragging = true;
  m_dragItem = item;
  return true;
}

void CToolTreeCtrl::EndDrag() {
  m_dragging = false;
  m_dragItem = nullptr;
  if (QTreeWidget* tree = Tree()) tree->setFocus();
}

void CToolTreeCtrl::MoveOnDrop(QTreeWidgetItem* dragItem, QTreeWidgetItem* target) {
  if (!m_base || !dragItem || !target) return;
  BdONode* dragged = NodeOf(dragItem);
  BdONode* after = nullptr;
  BdONode* targetNode = NodeOf(target);
  if (!dragged || !targetNode) return;
  // A drop on a tool means "behind this tool, in its group"; a drop on a group leaves after null.
  if (!targetNode->IsGroup()) {
    after = targetNode;
    target = target->parent();
    if (!target) return;
  }
  BdONode* group = NodeOf(target);
  // Refuses the used branch as destination, a group dropped on itself, and a group dropped into
  // its own subtree, which would cut that subtree off from the root.
  if (!group || InUsed(group) || dragItem == target || dragged->IsAChildOf(group)) return;
  if (InUsed(dragged)) {
    // A used tool dropped on the database: copied, unless a stored tool has its name.
    if (m_base->GetGlobalRoot()->IsToolExist(dragged->Tool()) != 2) return;
    auto* copy = new BdONode(*dragged);
    BdOTool tool = copy->Tool();
    // The copy starts with the used tool's index, so it is given one that is unique in the base
    // before it is stored.
    m_base->EnsureUniqueIndex(tool);
    copy->SetAsLeaf(tool, copy->GetName());
    group->InsertAfter(copy, after);
    DeleteChildItems(dragItem);
  } else {
    m_base->MoveNode(dragged, group, after);
    if (m_dragItem == dragItem) m_dragItem = nullptr;
    // Must come before the target's children are deleted: when the item moves within one group it
    // is among them and would be deleted twice. The target survives this, as it cannot lie below
    // the dragged item.
    delete dragItem;
  }
  DeleteChildItems(target);
  InsertChildItems(group, target, nullptr);
}
