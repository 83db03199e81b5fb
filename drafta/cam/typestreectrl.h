// CTypeTreeCtrl: the tree view of the toolpath creation window. It shows the tree of toolpath
// types item by item (each item's data is its node), marks each type as computable or not for the
// current selection, and carries the editing of the tree: groups added, types copied and
// duplicated, nodes deleted, moved or copied by drag and drop, renamed in place. Resting the
// pointer over a type opens the CAM plug-in's picture tooltip of that type.
//
// The fixed branch "Group" is never changed here except by copies dragged out of it; the root,
// "Available" and "Group" are never deleted or renamed.
#pragma once

#include <functional>

#include <QtCore/QPoint>

#include "afx/cstring.h"
#include "cam/camtree.h"
#include "cam/typesselection.h"

class CPNodeTypePcr;
class CPTreeTypePcr;
class QTimer;
class QWidget;

class CTypeTreeCtrl : public camtree::Control {
 public:
  // Images of the items (bitmap ids).
  enum : int { kImageComputable = 968, kImageGroup = 972, kImageNotComputable = 979 };
  static constexpr int kTooltipTimer = 425;
  static constexpr int kTooltipPeriod = 100;  // milliseconds
  static constexpr unsigned kTooltipDelay = 1000;

  // The picture tooltip calls (the CAM plug-in's by default).
  struct TooltipCalls {
    void (*open)(int x, int y, int id);
    void (*close)();
    bool (*isOpen)();
  };

  CTypeTreeCtrl();
  ~CTypeTreeCtrl() override;

  // Makes the tree view as a child of the parent (the window's layout places it).
  QTreeWidget* Create(QWidget* parent);

  void SetTree(CPTreeTypePcr* tree) { m_tree = tree; }
  CPTreeTypePcr* GetTree() const { return m_tree; }
  // What the control calls after each change of the tree to have the availability marks refreshed
  // (the window's selection refresh, which ends in MarkAvailability).
  void SetAvailabilityRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
  void SetTooltipCalls(const TooltipCalls& calls) { m_tooltips = calls; }

  // The whole tree: the root named "General" (id -8, kind -5) at the top with its subtree.
  void FillItems(CPTreeTypePcr* tree);
  // An item for the node as the parent item's last child (top level for null), with its subtree.
  QTreeWidgetItem* InsertNode(CPNodeTypePcr* node, QTreeWidgetItem* parent);
  // The items of the group's children under its item.
  void InsertChildren(CPNodeTypePcr* group, QTreeWidgetItem* item);

  // The window's commands 1006, 1007, 1009 and 1010.
  void AddGroup();
  void DeleteSelected();
  void CopySelected();
  void PasteCopied();
  // The node remembered by CopySelected, or null.
  CPNodeTypePcr* GetCopiedNode() const { return m_copied; }

  // Sets the image of every type item below the item from the availability rule.
  void MarkAvailability(QTreeWidgetItem* item, const SelectionCensus& census);

  // The tooltip timer; false (after saying so) when the control has no view to time.
  bool StartTooltipTimer();

  // Drag and drop, as the view's mouse handling drives it.
  // False when the item cannot be dragged (the root; a node of the fixed branch unless copying).
  bool OnBeginDrag(QTreeWidgetItem* item, bool controlDown);
  void OnDragMove(const QPoint& viewportPos);
  // True when a drag was in progress (and ended here).
  bool OnLeftButtonUp();
  void DropMove(QTreeWidgetItem* source, QTreeWidgetItem* target);
  void DropCopy(QTreeWidgetItem* source, QTreeWidgetItem* target);
  bool IsCopyMode() const { return m_copyMode; }

  // Renaming in place. Begin: whether the item may be renamed. End: false refuses the text (the
  // item keeps the node's name).
  bool OnBeginLabelEdit(QTreeWidgetItem* item) const;
  bool OnEndLabelEdit(QTreeWidgetItem* item, const CString& text);

  // Tooltips: each mouse move (viewport position, tick count in milliseconds), the pointer leaving
  // the view, each timer tick, the window's context menu opening and closing.
  void OnMouseMove(const QPoint& viewportPos, unsigned now);
  void OnMouseLeave();
  void OnTimer(unsigned now);
  void SetMenuActive(bool active) { m_menuActive = active; }
  void OnSelectionChanged();
  void OnDestroy();

  static CPNodeTypePcr* NodeOf(const QTreeWidgetItem* item);
  // The item of the node, searched depth first from the root item; null when absent.
  QTreeWidgetItem* FindItem(const CPNodeTypePcr* node) const;

 protected:
  // A text typed in place: refused, the item takes the node's name back.
  void LabelTyped(QTreeWidgetItem* item, const CString& text) override;

 private:
  bool InFixedBranch(const CPNodeTypePcr* node) const;
  bool InAvailable(const CPNodeTypePcr* node) const;
  void SetImage(QTreeWidgetItem* item, int image);
  void RefreshAvailability();
  void CloseTooltip();
  // The group item's children made anew from its node, then the availability marks.
  void Refill(QTreeWidgetItem* groupItem);
  // Refill of the target's group: the target itself, or the group holding it.
  void RebuildAround(QTreeWidgetItem* target);

  CPTreeTypePcr* m_tree = nullptr;
  std::function<void()> m_refresh;
  TooltipCalls m_tooltips;
  bool m_copyMode = false;
  int m_timerId = -1;
  QTimer* m_timer = nullptr;
  unsigned m_lastActivity = 0;
  QPoint m_tooltipAnchor{-1, -1};
  QPoint m_cursor{-1, -1};  // last pointer position in the view, (-1, -1) outside
  bool m_cursorInside = false;
  CPNodeTypePcr* m_copied = nullptr;
  bool m_menuActive = false;
};
