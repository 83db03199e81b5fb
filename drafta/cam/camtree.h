// What the CAM bridge's tree controls (the computed toolpaths, the toolpath types) share: the item
// data and image roles, item lookup and selection, the view's own press-and-move drag detection,
// the drag image following the pointer, the highlight of the drop target and the trimming of a
// label typed in place. The controls keep their own rules; these only carry the plumbing.
// User-interface thread only.
#pragma once

#include <initializer_list>

#include <QtCore/QPoint>
#include <QtWidgets/QTreeWidget>

#include "afx/cstring.h"

class QLabel;
class QPainter;

namespace camtree {

// The item's data (the object or node it shows) and its image id.
inline constexpr int kDataRole = Qt::UserRole;
inline constexpr int kImageRole = Qt::UserRole + 1;

QString Q(const CString& s);

// Sets the flag for the guard's lifetime: item changes made by the control itself are no edits.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagGuard() { m_flag = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& m_flag;
};

void* ItemData(const QTreeWidgetItem* item);
int ItemImage(const QTreeWidgetItem* item);
// Stores the image id and its picture unless the item already has that image.
void SetItemImage(QTreeWidgetItem* item, int image, const QIcon& icon, bool& settingText);
// A new item with the text and data as the parent item's last child (top level for null).
QTreeWidgetItem* AddItem(QTreeWidget* view, QTreeWidgetItem* parent, const CString& text, const void* data);

// A 16-pixel transparent canvas for an item picture, and the folder drawn on it.
QPixmap ItemCanvas();
void DrawFolder(QPainter& p);

// The first top-level item, the first selected item, selecting (and making current) an item.
QTreeWidgetItem* RootItem(const QTreeWidget* view);
QTreeWidgetItem* SelectedItem(const QTreeWidget* view);
void SelectItem(QTreeWidget* view, QTreeWidgetItem* item);

// Deletes the item's children; each kept pointer that points at one of them or below is cleared.
void DeleteChildItems(QTreeWidgetItem* item, std::initializer_list<QTreeWidgetItem**> kept);

// Drag and drop. The drag image is shown only on a visible view (null otherwise); while it is
// shown the pointer is blank and the viewport grabs the mouse.
QLabel* ShowDragImage(QTreeWidget* view, QTreeWidgetItem* item, const QPoint& imageAt);
void HideDragImage(QTreeWidget* view, QLabel*& image);
// One pointer move of a drag: scrolls to the item under the pointer, moves the drag image after
// the pointer and moves the drop highlight onto the item; `target` follows.
void DragMove(QTreeWidget* view, QLabel* image, const QPoint& at, QTreeWidgetItem*& target, bool& settingText);
void ClearHighlight(QTreeWidgetItem* target, bool& settingText);

// The label typed in place without its outer spaces; false when nothing is left.
bool TrimLabel(const CString& typed, CString& text);

// Deletes the control's view after cutting its calls back into the control.
void DeleteView(QWidget*& widget);

// The view of a tree control: single selection, no header, renaming by F2 or a click on the
// selected item, a custom context menu, and a drag started by the control once the left button has
// moved the start distance away from the item it was pressed on.
class View : public QTreeWidget {
 public:
  explicit View(QWidget* parent);

 protected:
  // Every pointer move, before anything else.
  virtual void PointerMoved(const QPoint& at) { (void)at; }
  virtual bool Dragging() const = 0;
  virtual void DragMoved(const QPoint& at) = 0;
  // False when the control does not drag the item.
  virtual bool BeginDrag(QTreeWidgetItem* item, const QPoint& at, Qt::KeyboardModifiers modifiers) = 0;
  // True when a drag ended here.
  virtual bool LeftButtonUp() = 0;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QTreeWidgetItem* m_pressItem = nullptr;
  QPoint m_pressAt;
};

}  // namespace camtree
