// The tree control of the computed toolpaths and its link to the document's toolpath container.
#include "cam/computetree.h"

#include <string>
#include <vector>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include "afx/carchive.h"
#include "cam/camtree.h"
#include "cam/computeobjects.h"
#include "cam/computestrings.h"
#include "document/draftadoc.h"
#include "objects/toolpath.h"
#include "shell/snappalettebase.h"
#include "ui/msgbox.h"

// Shows the document's toolpath container as a tree of groups and toolpaths, and turns mouse and
// keyboard gestures into document commands. Each item carries a pointer to its object, which
// ObjectOf reads back; groups and toolpaths are told apart by dynamic_cast. Adding, deleting,
// renaming and moving go to the document, through the link for moves, while ticking changes the
// objects directly and leaves the redraw to the next release of the left button. The flags for a
// running drag, an open label editor and a pending tick are shared between the view's event
// overrides and the control's handlers, so a gesture must clear what it set.
IMPLEMENT_SERIAL(LPTreeCalcPcr, CObject, 1)

namespace {

// The 16-pixel pictures of the four images: a folder or a path, ticked or not.
QIcon ImageIcon(int image) {
  QPixmap pixmap = camtree::ItemCanvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const bool folder = image == CCalcTreeCtrl::kImageGroup || image == CCalcTreeCtrl::kImageGroupShown;
  if (folder) {
    camtree::DrawFolder(p);
  } else {
    p.setPen(QPen(QColor(0, 0, 160), 1.5));
    p.drawLine(2, 13, 6, 4);
    p.drawLine(6, 4, 10, 12);
    p.drawLine(10, 12, 14, 3);
  }
  // The tick is painted last so that it lies over the folder or path already drawn.
  if (image == CCalcTreeCtrl::kImageGroupShown || image == CCalcTreeCtrl::kImageToolPathShown) {
    p.setPen(QPen(QColor(0, 150, 0), 2.5));
    p.drawLine(4, 9, 7, 13);
    p.drawLine(7, 13, 14, 5);
  }
  return QIcon(pixmap);
}

// The view: the control's own mouse handling for drag and drop and ticking.
class CalcTreeWidget : public camtree::View {
 public:
  CalcTreeWidget(QWidget* parent, CCalcTreeCtrl* owner) : camtree::View(parent), m_owner(owner) {}

 protected:
  bool Dragging() const override { return m_owner->IsDragging(); }
  void DragMoved(const QPoint& at) override { m_owner->OnMouseMove(at); }
  bool BeginDrag(QTreeWidgetItem* item, const QPoint& at, Qt::KeyboardModifiers) override {
    return m_owner->OnBeginDrag(item, at);
  }
  bool LeftButtonUp() override { return m_owner->OnLeftButtonUp(); }
  // Renaming in place starts only where the control allows it.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    // Qt also calls this for triggers that are not enabled, so only an enabled trigger, or
    // AllEditTriggers as passed by a direct edit call, counts as a start. Without the test, a
    // plain click could set the editing flag with no editor open.
    const bool starts = trigger == AllEditTriggers || (editTriggers() & trigger) != 0;
    if (starts && !m_owner->OnBeginLabelEdit(itemFromIndex(index))) return false;
    const bool opened = QTreeWidget::edit(index, trigger, event);
    // OnBeginLabelEdit has already set the editing flag; when Qt then opens no editor, no close
    // event follows to clear it, so it is cleared here.
    if (starts && !opened) m_owner->OnLabelEditorClosed();
    return opened;
  }
  // A rename cancelled with Escape, or left with its text unchanged, changes no item, so the typed-text hook
  // never ends it: the editor closing does, or the list would refuse its menu and its drags from then on.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTreeWidget::closeEditor(editor, hint);
    m_owner->OnLabelEditorClosed();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // A double click the control takes for ticking stops here; passed on, it would also open or
    // close the item.
    if (event->button() == Qt::LeftButton && m_owner->OnLeftButtonDblClk(event->position().toPoint())) return;
    QTreeWidget::mouseDoubleClickEvent(event);
  }

 private:
  CCalcTreeCtrl* m_owner;
};

// True when a group at or below `at` other than `self` carries the name (the top left out when
// asked).
bool OtherGroupNamed(CObDrafta* at, const CObDrafta* self, const CString& name, bool skipTop) {
  auto* group = dynamic_cast<CToolPathCtn*>(at);
  if (!group) return false;
  // The object being renamed may keep its own name, but the groups below it are still compared.
  // The top is skipped for the first call alone, since the recursion passes false.
  if (!skipTop && group != self && group->GetName() == name) return true;
  for (int i = 0, n = group->GetChildCount(); i < n; ++i)
    if (OtherGroupNamed(group->GetChild(i), self, name, false)) return true;
  return false;
}

}  // namespace

// ---- the link

CToolPathCtn* LPTreeCalcPcr::FindParent(CObDrafta* container, CObDrafta* object, int& index) {
  // Direct children are searched before any subgroup is entered. The index is written only on
  // success, and the container itself has no parent here, so asking for the root's parent gives
  // null.
  auto* group = dynamic_cast<CToolPathCtn*>(container);
  if (!group || !object) return nullptr;
  for (int i = 0, n = group->GetChildCount(); i < n; ++i)
    if (group->GetChild(i) == object) {
      index = i;
      return group;
    }
  for (int i = 0, n = group->GetChildCount(); i < n; ++i)
    if (CToolPathCtn* found = FindParent(group->GetChild(i), object, index)) return found;
  return nullptr;
}

CToolPathCtn* LPTreeCalcPcr::FindParent(CObDrafta* object, int& index) const {
  return m_root ? FindParent(m_root, object, index) : nullptr;
}

// An object counts as containing itself, which lets Drop refuse a move onto itself or into its own
// subtree with one test.
bool LPTreeCalcPcr::Contains(CObDrafta* a, CObDrafta* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  for (int i = 0, n = a->GetChildCount(); i < n; ++i)
    if (Contains(a->GetChild(i), b)) return true;
  return false;
}

// Counts groups as well as toolpaths, at every depth: a group holding one toolpath and a subgroup
// of three toolpaths gives 2 + 3 = 5. Children of anything but a group are not entered.
int LPTreeCalcPcr::CountDescendants(CObDrafta* container) {
  if (!container) return 0;
  int count = container->GetChildCount();
  for (int i = 0, n = container->GetChildCount(); i < n; ++i)
    if (dynamic_cast<CToolPathCtn*>(container->GetChild(i))) count += CountDescendants(container->GetChild(i));
  return count;
}

// A null container means a search from the root of the whole list.
CToolPathCtn* LPTreeCalcPcr::FindGroupByName(const CString& name, CToolPathCtn* container) const {
  return FindToolPathGroup(name, container ? container : m_root);
}

// The bare name is tried first, then numbers from 0 are appended: with "Group name" and "Group
// name0" taken, the result is "Group name1".
CString LPTreeCalcPcr::MakeUniqueName(const CString& base) const {
  if (!FindGroupByName(base)) return base;
  for (int n = 0;; ++n) {
    CString name = base + CString(std::to_string(n).c_str());
    if (!FindGroupByName(name)) return name;
  }
}

void LPTreeCalcPcr::MoveItem(CObDrafta* source, CObDrafta* target) {
  CDraftaDoc* doc = GetDocument();
  int i = 0;
  CToolPathCtn* parent = FindParent(source, i);
  if (!doc || !parent || !target) return;
  if (auto* group = dynamic_cast<CToolPathCtn*>(target)) {
    // Dropped on a group, the object becomes its first child; dropped on a toolpath, it goes
    // beside it, as worked out below.
    doc->MoveToolPathItem(parent, i, group, 0);
    return;
  }
  int j = 0;
  CToolPathCtn* destination = FindParent(target, j);
  if (!destination) return;
  // The moved object lands right after the target: the removal of the source before the target in
  // the same group already moves the target up by one.
  if (!(destination == parent && i < j)) ++j;
  // In A B C D, moving A (0) onto C (2) keeps j at 2: without A, C stands at 1 and A lands after
  // it, giving B C A D. Moving D (3) onto B (1) raises j to 2, giving A B D C.
  doc->MoveToolPathItem(parent, i, destination, j);
}

// Without a document of its own the link follows the active one, so the answer can change between
// calls and may need a null test.
CDraftaDoc* LPTreeCalcPcr::GetDocument() const { return m_doc ? m_doc : ActiveDraftaDocument(); }

void LPTreeCalcPcr::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<CObject*>(m_root);
  } else {
    CObject* root = nullptr;
    ar >> root;
    // An object of another class read from the archive is not kept as root: m_root becomes null
    // and the object is deleted.
    m_root = dynamic_cast<CToolPathCtn*>(root);
    if (!m_root) delete root;
  }
}

// ---- the control

CCalcTreeCtrl::CCalcTreeCtrl() = default;

CCalcTreeCtrl::~CCalcTreeCtrl() {
  if (!m_widget) return;
  // The drag is ended while the widget still exists, before the view is deleted.
  OnDestroy();
  camtree::DeleteView(m_widget);
}

QTreeWidget* CCalcTreeCtrl::Create(QWidget* parent) {
  auto* view = new CalcTreeWidget(parent, this);
  AttachView(view);
  view->setIconSize(QSize(16, 16));
  return view;
}

void CCalcTreeCtrl::LabelTyped(QTreeWidgetItem* item, const CString& text) {
  OnEndLabelEdit(item, text);
  // The item keeps the object's name until the list is rebuilt after the rename.
  if (CObDrafta* object = ObjectOf(item)) SetItemText(item, ItemText(object));
}

CObDrafta* CCalcTreeCtrl::ObjectOf(const QTreeWidgetItem* item) {
  return static_cast<CObDrafta*>(camtree::ItemData(item));
}

CString CCalcTreeCtrl::ItemText(CObDrafta* object) {
  if (auto* group = dynamic_cast<CToolPathCtn*>(object)) return group->GetName();
  auto* toolpath = dynamic_cast<CToolPath*>(object);
  if (!toolpath) return CString();
  // The name, then the last three characters of the file name's extension in brackets.
  const std::string file = toolpath->GetFileName().Utf8();
  const size_t dot = file.find_last_of('.');
  std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
  // Longer extensions lose their beginning: "html" shows as "[tml]", "nc" stays "[nc]", and a file
  // name without a dot gives empty brackets.
  if (extension.size() > 3) extension = extension.substr(extension.size() - 3);
  return toolpath->GetTitle() + CString(" [") + CString(extension.c_str()) + CString("]");
}

CDraftaDoc* CCalcTreeCtrl::Document() const { return m_link ? m_link->GetDocument() : nullptr; }

void CCalcTreeCtrl::SetImage(QTreeWidgetItem* item, int image) {
  // An unchanged picture is left alone, which spares drawing the icon again.
  if (ImageOf(item) != image) camtree::SetItemImage(item, image, ImageIcon(image), m_settingText);
}

// ---- items

void CCalcTreeCtrl::FillItems() {
  QTreeWidget* view = Tree();
  CToolPathCtn* root = m_link ? m_link->GetRoot() : nullptr;
  if (!view || !root) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DeleteChildItems(view->invisibleRootItem());
  // The root's name is written afresh from the string table at each fill, with its tick and
  // parameter record cleared, so none of the three survives a rebuild.
  root->SetParams(CString(ComputeString(kIdsComputeRootName, "Root").c_str()), false, nullptr);
  InsertObject(root, nullptr, true);
  QApplication::restoreOverrideCursor();
}

QTreeWidgetItem* CCalcTreeCtrl::InsertObject(CObDrafta* object, QTreeWidgetItem* parent, bool makeVisible) {
  QTreeWidget* view = Tree();
  auto* group = dynamic_cast<CToolPathCtn*>(object);
  auto* toolpath = dynamic_cast<CToolPath*>(object);
  if (!view || (!group && !toolpath)) return nullptr;
  QTreeWidgetItem* item = nullptr;
  {
    // QTreeWidget reports an item change for new flags as well as for new text, so both are set
    // under the guard; otherwise filling the list could look like a typed rename.
    camtree::FlagGuard guard(m_settingText);
    item = camtree::AddItem(view, parent, ItemText(object), object);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The root stays without the editable flag, in line with the refusals in OnBeginLabelEdit and
    // OnEndLabelEdit.
    if (!(m_link && object == m_link->GetRoot())) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
  }
  if (group) {
    SetImage(item, group->IsComputed() ? kImageGroupShown : kImageGroup);
    InsertChildren(group, item, makeVisible);
  } else {
    SetImage(item, toolpath->IsComputed() ? kImageToolPathShown : kImageToolPath);
    // Only toolpaths open their ancestors, so a group with no toolpath below it is not expanded.
    // The item must already have its parent for the walk upwards.
    if (makeVisible)
      for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
  }
  return item;
}

// Calls InsertObject for each child, which calls back here for groups, so a whole subtree is built
// in the container's order.
void CCalcTreeCtrl::InsertChildren(CToolPathCtn* container, QTreeWidgetItem* item, bool makeVisible) {
  if (!container || !item) return;
  for (int i = 0, n = container->GetChildCount(); i < n; ++i) InsertObject(container->GetChild(i), item, makeVisible);
}

QTreeWidgetItem* CCalcTreeCtrl::FindItem(CObDrafta* object, QTreeWidgetItem* start) const {
  return FindItemWith(object, start);
}

// ---- commands

void CCalcTreeCtrl::AddGroup() {
  CDraftaDoc* doc = Document();
  QTreeWidgetItem* selected = GetSelectedItem();
  CObDrafta* object = ObjectOf(selected);
  if (!doc || !object || !m_link) return;
  CToolPathCtn* container = dynamic_cast<CToolPathCtn*>(object);
  int index = 0;
  if (!container) {
    // Beside a toolpath: in its parent group, at the toolpath's place.
    container = dynamic_cast<CToolPathCtn*>(ObjectOf(selected->parent()));
    if (!container) return;
    index = container->IndexOf(object);
    if (index < 0) return;
  }
  auto* group = new CToolPathCtn;
  group->SetParams(m_link->MakeUniqueName(CString(ComputeString(kIdsComputeGroupName, "Group name").c_str())),
                   false, nullptr);
  // Both are set before the insertion, so whatever runs while the document inserts the group
  // already finds it marked as new.
  m_newGroupPending = true;
  m_newGroup = group;
  doc->InsertToolPathItem(container, group, index, kIdsComputeAddItemStep);
}

void CCalcTreeCtrl::ClearNewGroupPending() {
  m_newGroupPending = false;
  m_newGroup = nullptr;
}

void CCalcTreeCtrl::DeleteSelected() {
  CDraftaDoc* doc = Document();
  QTreeWidgetItem* selected = GetSelectedItem();
  CObDrafta* object = ObjectOf(selected);
  if (!doc || !object || !m_link) return;
  // The root itself is never removed: deleting it empties the list through the document, without
  // the question asked below.
  if (object == m_link->GetRoot()) {
    doc->DeleteAllToolPaths();
    return;
  }
  // Only a group with children asks first; any answer but Yes keeps it.
  if (dynamic_cast<CToolPathCtn*>(object) && object->GetChildCount() > 0 &&
      AfxMessageBox(ComputeString(kIdsComputeHasChildren, "This item has children ! Suppress anyway ?"),
                    MB_YESNO) != IDYES)
    return;
  CObDrafta* parent = ObjectOf(selected->parent());
  if (!parent) return;
  doc->DeleteToolPathItem(parent, object);
}

void CCalcTreeCtrl::ApplyShown(QTreeWidgetItem* item, bool shown) {
  CObDrafta* object = ObjectOf(item);
  if (auto* group = dynamic_cast<CToolPathCtn*>(object)) {
    // The name and the record are passed back unchanged, since SetParams takes them all and only
    // the tick is meant to change.
    group->SetParams(group->GetName(), shown, group->GetParamPcr());
    SetImage(item, shown ? kImageGroupShown : kImageGroup);
    // The recursion follows the tree's items, not the object's children, so every descendant
    // listed takes the group's value and picture.
    for (int i = 0; i < item->childCount(); ++i) ApplyShown(item->child(i), shown);
  } else if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    toolpath->SetParams(toolpath->GetFileName(), toolpath->GetTitle(), toolpath->GetTool(), shown,
                        toolpath->GetParamPcr());
    SetImage(item, shown ? kImageToolPathShown : kImageToolPath);
  }
}

void CCalcTreeCtrl::SetShown(QTreeWidgetItem* item, bool toggle, bool value) {
  CObDrafta* object = ObjectOf(item);
  if (!object) return;
  bool shown = value;
  // A toggle reads the clicked object's own tick only: a ticked group with some unticked toolpaths
  // becomes unticked throughout.
  if (toggle) {
    if (auto* group = dynamic_cast<CToolPathCtn*>(object))
      shown = !group->IsComputed();
    else if (auto* toolpath = dynamic_cast<CToolPath*>(object))
      shown = !toolpath->IsComputed();
  }
  ApplyShown(item, shown);
  // The views are not redrawn here; OnLeftButtonUp sees this flag and redraws once the button is
  // released.
  m_togglePending = true;
}

void CCalcTreeCtrl::RedrawViews() {
  if (QWidget* view = m_widget)
    if (QWidget* window = view->window()) window->repaint();
  if (CDraftaDoc* doc = Document()) doc->UpdateAllViews(nullptr);
}

// ---- mouse

bool CCalcTreeCtrl::OnLeftButtonDblClk(const QPoint& at) {
  QTreeWidget* view = Tree();
  QTreeWidgetItem* selected = GetSelectedItem();
  if (!view || !selected) return false;
  // Strictly inside the selected item's rectangle; elsewhere the item opens or closes.
  const QRect rect = view->visualItemRect(selected);
  // The border pixels are excluded: for a rectangle 100 wide starting at x = 20, Qt's right() is
  // 119, so x from 21 to 118 is accepted.
  if (!(at.x() > rect.left() && at.x() < rect.right() && at.y() > rect.top() && at.y() < rect.bottom()))
    return false;
  SetShown(selected, true, true);
  return true;
}

bool CCalcTreeCtrl::OnBeginDrag(QTreeWidgetItem* item, const QPoint& at) {
  CObDrafta* object = ObjectOf(item);
  QTreeWidget* view = Tree();
  if (!object || !view || (m_link && object == m_link->GetRoot())) return false;
  BeginDragOf(item, at + QPoint(8, 8));
  return true;
}

void CCalcTreeCtrl::OnMouseMove(const QPoint& at) { DragTo(at); }

bool CCalcTreeCtrl::OnLeftButtonUp() {
  if (!m_dragging) {
    if (m_togglePending) {
      m_togglePending = false;
      RedrawViews();
    }
    return false;
  }
  // Source and target are copied before the drag is ended, so Drop, which may change the list,
  // runs with the drag state already closed.
  QTreeWidgetItem* source = m_dragItem;
  QTreeWidgetItem* target = m_lastTarget;
  ClearDropHighlight();
  EndDrag();
  if (source && target) Drop(source, target);
  return true;
}

void CCalcTreeCtrl::Drop(QTreeWidgetItem* source, QTreeWidgetItem* target) {
  CObDrafta* from = ObjectOf(source);
  CObDrafta* onto = ObjectOf(target);
  // Moving a group into its own subtree would cut it off from the root, hence the Contains test
  // from source to target.
  if (!m_link || !from || !onto || source == target || LPTreeCalcPcr::Contains(from, onto)) return;
  m_link->MoveItem(from, onto);
}

// ---- renaming

bool CCalcTreeCtrl::OnBeginLabelEdit(QTreeWidgetItem* item) {
  CObDrafta* object = ObjectOf(item);
  if (!object || !m_link || object == m_link->GetRoot()) return false;
  // Stays set until OnEndLabelEdit or OnLabelEditorClosed clears it.
  m_editing = true;
  return true;
}

void CCalcTreeCtrl::OnLabelEditorClosed() { m_editing = false; }

bool CCalcTreeCtrl::OnEndLabelEdit(QTreeWidgetItem* item, const CString& newText) {
  // Cleared before any test, so no early return or message box below leaves the list in its
  // editing state.
  m_editing = false;
  CObDrafta* object = ObjectOf(item);
  CDraftaDoc* doc = Document();
  if (!object || !doc || !m_link || object == m_link->GetRoot()) return false;
  CString text;
  if (!camtree::TrimLabel(newText, text)) return false;
  CObDrafta* parent = ObjectOf(item->parent());
  if (!parent) return false;
  if (dynamic_cast<CToolPathCtn*>(object)) {
    // Another group below the root with that name refuses it.
    if (OtherGroupNamed(m_link->GetRoot(), object, text, true)) {
      AfxMessageBox(ComputeString(kIdsComputeGroupExists, "This group name already exists !"), MB_OK);
      return false;
    }
    // Group names are checked for duplicates because groups are looked up by name; toolpath titles
    // go through without such a check.
    doc->RenameToolPathGroup(parent, object, text);
  } else {
    doc->RenameToolPath(parent, object, text);
  }
  // False on success too: the control does not keep the typed text, and LabelTyped writes the
  // object's own text back.
  return false;
}

void CCalcTreeCtrl::OnDestroy() {
  if (m_dragImage) EndDrag();
  m_dragging = false;
}
