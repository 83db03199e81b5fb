// The plumbing shared by the CAM bridge's tree controls.
#include "cam/camtree.h"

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

QTreeWidgetItem* RootItem(const QTreeWidget* view) {
  return view && view->topLevelItemCount() > 0 ? view->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* SelectedItem(const QTreeWidget* view) {
  if (!view) return nullptr;
  const QList<QTreeWidgetItem*> selected = view->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void SelectItem(QTreeWidget* view, QTreeWidgetItem* item) {
  if (!view || !item) return;
  view->setCurrentItem(item);
  item->setSelected(true);
}

void DeleteChildItems(QTreeWidgetItem* item, std::initializer_list<QTreeWidgetItem**> kept) {
  if (!item) return;
  for (QTreeWidgetItem* child : item->takeChildren()) {
    for (QTreeWidgetItem** pointer : kept)
      for (QTreeWidgetItem* up = *pointer; up; up = up->parent())
        if (up == child) {
          *pointer = nullptr;
          break;
        }
    delete child;
  }
}

QLabel* ShowDragImage(QTreeWidget* view, QTreeWidgetItem* item, const QPoint& imageAt) {
  if (!view->isVisible()) return nullptr;
  auto* image = new QLabel(view->viewport());
  image->setText(item->text(0));
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  image->adjustSize();
  image->move(imageAt);
  image->show();
  QApplication::setOverrideCursor(Qt::BlankCursor);
  view->viewport()->grabMouse();
  return image;
}

void HideDragImage(QTreeWidget* view, QLabel*& image) {
  if (!image) return;
  image->hide();
  delete image;
  image = nullptr;
  QApplication::restoreOverrideCursor();
  if (view) view->viewport()->releaseMouse();
}

void DragMove(QTreeWidget* view, QLabel* image, const QPoint& at, QTreeWidgetItem*& target, bool& settingText) {
  QTreeWidgetItem* item = view->itemAt(at);
  if (item) view->scrollToItem(item);
  if (image) image->move(at + QPoint(8, 8));
  if (item && item != target) {
    FlagGuard guard(settingText);
    if (target) target->setData(0, Qt::BackgroundRole, QVariant());
    item->setData(0, Qt::BackgroundRole, view->palette().highlight());
    target = item;
  }
}

void ClearHighlight(QTreeWidgetItem* target, bool& settingText) {
  if (!target) return;
  FlagGuard guard(settingText);
  target->setData(0, Qt::BackgroundRole, QVariant());
}

bool TrimLabel(const CString& typed, CString& text) {
  text = typed;
  text.TrimLeft(' ');
  text.TrimRight(' ');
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
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void View::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressItem = itemAt(event->position().toPoint());
    m_pressAt = event->position().toPoint();
  }
  QTreeWidget::mousePressEvent(event);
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
  m_pressItem = nullptr;
  if (event->button() == Qt::LeftButton && LeftButtonUp()) return;
  QTreeWidget::mouseReleaseEvent(event);
}

}  // namespace camtree
