// The tree of computed toolpaths shown by the toolpath list window: LPTreeCalcPcr links the window
// to the document's toolpath container and searches it; CCalcTreeCtrl is the tree view (a
// QTreeWidget of its own mouse handling) with ticking in and out of the drawing, adding a group,
// deleting, moving by drag and drop and renaming in place.
//
// The control never changes the toolpath tree itself: every structural edit is one undo step of
// the document (its toolpath list edits), and the items follow when the list window rebuilds them
// after the step. Only the shown flags (ticks) are set directly. User-interface thread only.
#pragma once

#include <QtCore/QPoint>

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "cam/camtree.h"

class CArchive;
class CDraftaDoc;
class CObDrafta;
class CToolPathCtn;
class QWidget;

class LPTreeCalcPcr : public CObject {
  DECLARE_SERIAL(LPTreeCalcPcr)

 public:
  LPTreeCalcPcr() = default;

  // The toolpath container shown (not owned).
  void SetRoot(CToolPathCtn* root) { m_root = root; }
  CToolPathCtn* GetRoot() const { return m_root; }

  // The container holding the object directly, searched from `container` down in child order,
  // with the object's index in it; null when not found or when `container` is not a container.
  static CToolPathCtn* FindParent(CObDrafta* container, CObDrafta* object, int& index);
  // The same from the root; null without root.
  CToolPathCtn* FindParent(CObDrafta* object, int& index) const;
  // b is a or lies below a.
  static bool Contains(CObDrafta* a, CObDrafta* b);
  // Child count plus the count of every child container.
  static int CountDescendants(CObDrafta* container);
  // The first group of that name (exact) in pre-order from the container (the root when null),
  // the start included.
  CToolPathCtn* FindGroupByName(const CString& name, CToolPathCtn* container = nullptr) const;
  // The base when no group below the root carries it, else the first free of base + "0",
  // base + "1", ...
  CString MakeUniqueName(const CString& base) const;
  // Drops the source onto the target as one undo step of the document: onto a group at its head,
  // onto a toolpath right after it.
  void MoveItem(CObDrafta* source, CObDrafta* target);
  // The document whose toolpaths are shown: the one given, else the active document.
  CDraftaDoc* GetDocument() const;
  void SetDocument(CDraftaDoc* doc) { m_doc = doc; }

  void Serialize(CArchive& ar) override;

 private:
  CToolPathCtn* m_root = nullptr;
  CDraftaDoc* m_doc = nullptr;
};

class CCalcTreeCtrl : public camtree::Control {
 public:
  // Images of the items (bitmap ids).
  enum : int { kImageGroup = 435, kImageGroupShown = 971, kImageToolPath = 970, kImageToolPathShown = 974 };
  // Commands of the list window carried by the control.
  enum : unsigned { kAddGroupCommand = 1006, kDeleteCommand = 358 };

  CCalcTreeCtrl();
  ~CCalcTreeCtrl() override;

  // Makes the tree view as a child of the parent (the window's layout places it).
  QTreeWidget* Create(QWidget* parent);

  void SetLink(LPTreeCalcPcr* link) { m_link = link; }
  LPTreeCalcPcr* GetLink() const { return m_link; }
  void SetInitialised(bool initialised) { m_initialised = initialised; }
  bool IsInitialised() const { return m_initialised; }

  // The whole tree: the root container renamed "Root", unticked and without record, at the top.
  void FillItems();
  // An item for the object as the parent item's last child (top level for null), a group's
  // children below it; a toolpath's item is scrolled to when asked.
  QTreeWidgetItem* InsertObject(CObDrafta* object, QTreeWidgetItem* parent, bool makeVisible);
  // The items of the container's children under its item.
  void InsertChildren(CToolPathCtn* container, QTreeWidgetItem* item, bool makeVisible);
  // The item whose data is the object, from the start item (the top-level item when null) down.
  QTreeWidgetItem* FindItem(CObDrafta* object, QTreeWidgetItem* start = nullptr) const;

  // Commands 1006 and 358.
  void AddGroup();
  void DeleteSelected();
  // Sets the item's shown state (toggled from the object's own flag when `toggle`), a group's
  // down to every item below it.
  void SetShown(QTreeWidgetItem* item, bool toggle, bool value);

  // "Add a group" waits for the list window to show the new group's item and open its label.
  bool IsNewGroupPending() const { return m_newGroupPending; }
  CToolPathCtn* GetNewGroup() const { return m_newGroup; }
  void ClearNewGroupPending();
  bool IsTogglePending() const { return m_togglePending; }
  bool IsEditing() const { return m_editing; }
  // The in-place editor closed, whatever became of its text.
  void OnLabelEditorClosed();

  // Mouse handling, as the view drives it (positions in the view's viewport).
  // False when the item cannot be dragged (the root).
  bool OnBeginDrag(QTreeWidgetItem* item, const QPoint& viewportPos);
  void OnMouseMove(const QPoint& viewportPos);
  // True when a drag was in progress (and ended here).
  bool OnLeftButtonUp();
  // True when the double click ticked the selected item (inside its rectangle).
  bool OnLeftButtonDblClk(const QPoint& viewportPos);
  // Drop of the source item onto the target item (nothing onto itself or below itself).
  void Drop(QTreeWidgetItem* source, QTreeWidgetItem* target);

  // Renaming in place. Begin: whether the item may be renamed. End: always false, the item keeps
  // its text until the list window rebuilds it after the rename's undo step.
  bool OnBeginLabelEdit(QTreeWidgetItem* item);
  bool OnEndLabelEdit(QTreeWidgetItem* item, const CString& text);
  void OnDestroy();

  static CObDrafta* ObjectOf(const QTreeWidgetItem* item);
  // The text of a toolpath's or group's item.
  static CString ItemText(CObDrafta* object);

 protected:
  // A text typed in place: the rename's undo step; the item keeps the object's name.
  void LabelTyped(QTreeWidgetItem* item, const CString& text) override;

 private:
  CDraftaDoc* Document() const;
  void SetImage(QTreeWidgetItem* item, int image);
  void ApplyShown(QTreeWidgetItem* item, bool shown);
  void RedrawViews();

  bool m_togglePending = false;
  bool m_newGroupPending = false;
  bool m_editing = false;
  CToolPathCtn* m_newGroup = nullptr;
  LPTreeCalcPcr* m_link = nullptr;
  bool m_initialised = false;
};
