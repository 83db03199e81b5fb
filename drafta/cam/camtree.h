// What the CAM bridge's tree controls (the computed toolpaths, the toolpath types) share: the item
// data and image roles, the view's own press-and-move drag detection, the base of the controls
// (item lookup and selection, the drag in progress with its image following the pointer and the
// highlight of the drop target, the text typed in place handed over) and the trimming of a label
// typed in place. The controls keep their own rules; these only carry the plumbing.
// User-interface thread only.
#pragma once

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QTimer>
#include <QtWidgets/QTreeWidget>

#include "afx/cstring.h"
#include "ui/dialog.h"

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

// The label typed in place without its outer spaces; false when nothing is left.
bool TrimLabel(const CString& typed, CString& text);

// Deletes the control's view after cutting its calls back into the control.
void DeleteView(QWidget*& widget);

// The view of a tree control: single selection, no header, renaming by F2 or a click on the
// selected item (not the first click of a double-click), a custom context menu, and a drag started by the control once the left button has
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
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QTreeWidgetItem* m_pressItem = nullptr;
  QPoint m_pressAt;
  // A click on the item already selected renames it once the double-click time has passed without
  // a second click: a double-click opens the item and edits nothing.
  QTimer* m_renameTimer = nullptr;
  QPersistentModelIndex m_renameIndex;
  bool m_pressOnSelected = false;
  bool m_doubleClicked = false;
};

// The base of a tree control: its view, the drag in progress and the guard of the control's own
// item changes.
class Control : public CWnd {
 public:
  QTreeWidget* Tree() const;
  // The first top-level item, the first selected item, selecting (and making current) an item.
  QTreeWidgetItem* RootItem() const;
  QTreeWidgetItem* GetSelectedItem() const;
  void SelectItem(QTreeWidgetItem* item);
  static int ImageOf(const QTreeWidgetItem* item) { return ItemImage(item); }
  // Deletes the item's children; the dragged item and the drop target are forgotten when among them.
  void DeleteChildItems(QTreeWidgetItem* item);
  bool IsDragging() const { return m_dragging; }
  QTreeWidgetItem* GetDropTarget() const { return m_lastTarget; }

 protected:
  // Takes over the view: a text typed in an item goes to LabelTyped, and once the view is
  // destroyed (with its window) nothing of it is touched any more.
  void AttachView(QTreeWidget* view);
  // A text typed in place into the item.
  virtual void LabelTyped(QTreeWidgetItem* item, const CString& text) = 0;
  // The item whose data is `data`, depth first from `start` (the root item when null), the start
  // included; null when absent.
  QTreeWidgetItem* FindItemWith(const void* data, QTreeWidgetItem* start = nullptr) const;
  // The control's own change of an item's text (no edit).
  void SetItemText(QTreeWidgetItem* item, const CString& text);

  // Drag and drop. The drag image is shown only on a visible view; while it is shown the pointer
  // is blank and the viewport grabs the mouse.
  void BeginDragOf(QTreeWidgetItem* item, const QPoint& imageAt);
  // One pointer move of a drag: scrolls to the item under the pointer, moves the drag image after
  // the pointer and moves the drop highlight onto that item, the new drop target.
  void DragTo(const QPoint& at);
  void ClearDropHighlight();
  void EndDrag();

  QLabel* m_dragImage = nullptr;
  bool m_dragging = false;
  QTreeWidgetItem* m_dragItem = nullptr;
  QTreeWidgetItem* m_lastTarget = nullptr;
  bool m_settingText = false;
};

}  // namespace camtree
