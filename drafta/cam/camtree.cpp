// The plumbing shared by the CAM bridge's tree controls.
#include "cam/camtree.h"

#include <vector>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace camtree {

QString Q(const CString& s) { return QString::fromStdString(s.Utf8()); }

void* ItemData(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<void*>(item->data(0, kDataRole).value<quintptr>()) : nullptr;
}

int ItemImage(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : 0; }

void SetItemImage(QTreeWidgetItem* item, int image, const QIcon& icon, bool& settingText) {
  if (ItemImage(item) == image) return;
  FlagGuard guard(settingText);
  item->setData(0, kImageRole, image);
  item->setIcon(0, icon);
}

QTreeWidgetItem* AddItem(QTreeWidget* view, QTreeWidgetItem* parent, const CString& text, const void* data) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, Q(text));
  item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  (parent ? parent : view->invisibleRootItem())->addChild(item);
  return item;
}

QPixmap ItemCanvas() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void DrawFolder(QPainter& p) {
  p.setPen(QColor(128, 96, 0));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(1, 4, 13, 10);
  p.drawRect(1, 2, 6, 2);
}

bool TrimLabel(const CString& typed, CString& text) {
  text = typed;
  text.Trim(' ');
  return !text.IsEmpty();
}

void DeleteView(QWidget*& widget) {
  QWidget* view = widget;
  widget = nullptr;
  QObject::disconnect(view, nullptr, nullptr, nullptr);
  delete view;
}

View::View(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
  // The view's own rename on a click of the selected item would open its editor after the first
  // click of a double-click too, and leave it in the tree once the item's sheet has opened.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setContextMenuPolicy(Qt::CustomContextMenu);
  m_renameTimer = new QTimer(this);
  m_renameTimer->setSingleShot(true);
  QObject::connect(m_renameTimer, &QTimer::timeout, this, [this] {
    if (m_renameIndex.isValid() && m_renameIndex == currentIndex() && state() != QAbstractItemView::EditingState)
      edit(m_renameIndex);
  });
}

void View::mousePressEvent(QMouseEvent* event) {
  m_renameTimer->stop();
  m_pressOnSelected = false;
  m_doubleClicked = false;
  if (event->button() == Qt::LeftButton) {
    m_pressItem = itemAt(event->position().toPoint());
    m_pressAt = event->position().toPoint();
    m_pressOnSelected = m_pressItem && m_pressItem->isSelected() && m_pressItem == currentItem() &&
                        event->modifiers() == Qt::NoModifier;
  }
  QTreeWidget::mousePressEvent(event);
}

void View::mouseDoubleClickEvent(QMouseEvent* event) {
  m_renameTimer->stop();
  m_doubleClicked = true;
  QTreeWidget::mouseDoubleClickEvent(event);
}

void View::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  PointerMoved(at);
  if (Dragging()) {
    DragMoved(at);
    return;
  }
  if ((event->buttons() & Qt::LeftButton) && m_pressItem &&
      (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    QTreeWidgetItem* item = m_pressItem;
    m_pressItem = nullptr;
    if (BeginDrag(item, at, event->modifiers())) return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

void View::mouseReleaseEvent(QMouseEvent* event) {
  // By index: what the click does may rebuild the tree under it.
  const QPersistentModelIndex pressed = m_pressItem ? indexFromItem(m_pressItem) : QModelIndex();
  m_pressItem = nullptr;
  if (event->button() == Qt::LeftButton && LeftButtonUp()) return;
  QTreeWidget::mouseReleaseEvent(event);
  const bool rename = event->button() == Qt::LeftButton && m_pressOnSelected && !m_doubleClicked &&
                      pressed.isValid() && indexAt(event->position().toPoint()) == pressed &&
                      (model()->flags(pressed) & Qt::ItemIsEditable);
  m_pressOnSelected = m_doubleClicked = false;
  if (!rename) return;
  m_renameIndex = pressed;
  m_renameTimer->start(QApplication::doubleClickInterval());
}

// ---- the control

QTreeWidget* Control::Tree() const { return qobject_cast<QTreeWidget*>(m_widget); }

QTreeWidgetItem* Control::RootItem() const {
  QTreeWidget* view = Tree();
  return view && view->topLevelItemCount() > 0 ? view->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* Control::GetSelectedItem() const {
  QTreeWidget* view = Tree();
  if (!view) return nullptr;
  const QList<QTreeWidgetItem*> selected = view->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void Control::SelectItem(QTreeWidgetItem* item) {
  QTreeWidget* view = Tree();
  if (!view || !item) return;
  view->setCurrentItem(item);
  item->setSelected(true);
}

void Control::DeleteChildItems(QTreeWidgetItem* item) {
  if (!item) return;
  for (QTreeWidgetItem* child : item->takeChildren()) {
    for (QTreeWidgetItem** kept : {&m_dragItem, &m_lastTarget})
      for (QTreeWidgetItem* up = *kept; up; up = up->parent())
        if (up == child) {
          *kept = nullptr;
          break;
        }
    delete child;
  }
}

void Control::AttachView(QTreeWidget* view) {
  Attach(view);
  QObject::connect(view, &QTreeWidget::itemChanged, view, [this](QTreeWidgetItem* item, int) {
    if (!m_settingText) LabelTyped(item, CString(item->text(0).toStdString().c_str()));
  });
  QObject::connect(view, &QObject::destroyed, [this] {
    m_widget = nullptr;
    m_dragImage = nullptr;
  });
}

QTreeWidgetItem* Control::FindItemWith(const void* data, QTreeWidgetItem* start) const {
  QTreeWidgetItem* from = start ? start : RootItem();
  if (!from || !data) return nullptr;
  std::vector<QTreeWidgetItem*> stack{from};
  while (!stack.empty()) {
    QTreeWidgetItem* item = stack.back();
    stack.pop_back();
    if (ItemData(item) == data) return item;
    for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
  }
  return nullptr;
}

void Control::SetItemText(QTreeWidgetItem* item, const CString& text) {
  FlagGuard guard(m_settingText);
  item->setText(0, Q(text));
}

void Control::BeginDragOf(QTreeWidgetItem* item, const QPoint& imageAt) {
  QTreeWidget* view = Tree();
  m_dragging = true;
  m_dragItem = item;
  m_lastTarget = nullptr;
  if (!view || !view->isVisible()) return;
  auto* image = new QLabel(view->viewport());
  image->setText(item->text(0));
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  image->adjustSize();
  image->move(imageAt);
  image->show();
  QApplication::setOverrideCursor(Qt::BlankCursor);
  view->viewport()->grabMouse();
  m_dragImage = image;
}

void Control::DragTo(const QPoint& at) {
  QTreeWidget* view = Tree();
  if (!m_dragging || !view) return;
  QTreeWidgetItem* item = view->itemAt(at);
  if (item) view->scrollToItem(item);
  if (m_dragImage) m_dragImage->move(at + QPoint(8, 8));
  if (item && item != m_lastTarget) {
    FlagGuard guard(m_settingText);
    if (m_lastTarget) m_lastTarget->setData(0, Qt::BackgroundRole, QVariant());
    item->setData(0, Qt::BackgroundRole, view->palette().highlight());
    m_lastTarget = item;
  }
}

void Control::ClearDropHighlight() {
  if (!m_lastTarget) return;
  FlagGuard guard(m_settingText);
  m_lastTarget->setData(0, Qt::BackgroundRole, QVariant());
}

void Control::EndDrag() {
  QTreeWidget* view = Tree();
  if (m_dragImage) {
    m_dragImage->hide();
    delete m_dragImage;
    m_dragImage = nullptr;
    QApplication::restoreOverrideCursor();
    if (view) view->viewport()->releaseMouse();
  }
  m_dragging = false;
  m_dragItem = nullptr;
  m_lastTarget = nullptr;
  if (view) view->setFocus();
}

}  // namespace camtree
