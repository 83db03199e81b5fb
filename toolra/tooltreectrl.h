// CToolTreeCtrl: a tool database shown as a tree of groups and tools, with its editing commands
// (add, edit, delete, add a group, rename a group in place, move by drag and drop). Two top-level
// groups: the database itself and the tools used by the current document. It edits the database
// object in memory; saving is its host's business.
#pragma once
#include "afx/cstring.h"
#include "ui/dialog.h"

class BdOBaseOutil;
class BdONode;
class BdOTool;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

class CToolTreeCtrl : public CWnd {
 public:
  CToolTreeCtrl() = default;
  ~CToolTreeCtrl() override;

  QTreeWidget* Tree() const;
  void SetMask(int mask) { m_mask = mask; }
  int GetMask() const { return m_mask; }
  void SetDataBase(BdOBaseOutil* base) { m_base = base; }

  // The image list; also ties the view to this control once the window exists.
  void InitToolImages();
  void FillToolTree(BdOBaseOutil* base);
  QTreeWidgetItem* InsertNodeItem(BdONode* node, QTreeWidgetItem* parent, BdONode* wanted);
  QTreeWidgetItem* InsertChildItems(BdONode* group, QTreeWidgetItem* parent, BdONode* wanted);
  void DeleteChildItems(QTreeWidgetItem* item);
  void DeleteAllItems();
  // Depth-first from `start` (null: the first top-level item, the database).
  bool FindItemByNode(const BdONode* node, QTreeWidgetItem*& found, QTreeWidgetItem* start = nullptr) const;
  void RebuildUsedTools(bool redraw);

  void AddToolItem();
  // True when a tool of the module's used-tool list was changed.
  bool EditToolItem(bool allowUsed);
  void AddGroupItem();
  void DeleteToolItem();

  // Label editing of a group; false leaves the old name.
  bool CanEditLabel(QTreeWidgetItem* item) const;
  bool OnEndLabelEdit(QTreeWidgetItem* item, const CString& text);
  // Drag and drop.
  bool BeginDrag(QTreeWidgetItem* item);
  void EndDrag();
  bool IsDragging() const { return m_dragging; }
  QTreeWidgetItem* DragItem() const { return m_dragItem; }
  void MoveOnDrop(QTreeWidgetItem* dragItem, QTreeWidgetItem* target);

  // Selects the item under `at` (view coordinates), if any, and offers the commands "Add a tool ...",
  // "Edit tool ...", "Delete item" and "Add a group" (1000, 1001, 1007, 1006) to the host dialog.
  void ShowContextMenu(CDialog* host, const QPoint& at);

  QTreeWidgetItem* GetSelectedItem() const;
  void SelectItem(QTreeWidgetItem* item);
  static BdONode* NodeOf(const QTreeWidgetItem* item);
  QTreeWidgetItem* DatabaseRootItem() const { return m_dbRootItem; }
  QTreeWidgetItem* UsedRootItem() const { return m_usedRootItem; }

  // Removes leading and trailing space characters.
  static void TrimBlanks(CString& text);

 private:
  bool InDatabase(const BdONode* node) const;
  bool InUsed(const BdONode* node) const;
  bool PassesMask(const BdONode* node) const;
  void SetItemText(QTreeWidgetItem* item, const CString& text);

  int m_mask = 0xFF;
  bool m_dragging = false;
  QTreeWidgetItem* m_dragItem = nullptr;
  QTreeWidgetItem* m_dbRootItem = nullptr;
  QTreeWidgetItem* m_usedRootItem = nullptr;
  BdOBaseOutil* m_base = nullptr;
  bool m_settingText = false;
  bool m_connected = false;
};
