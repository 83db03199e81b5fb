// CUndoStack: the document's undo manager, and the document's selection.
//
// Every change a command makes to the drawing goes through here. The command opens a step
// (BeginStep), records what is to be done to which container (AddReplace, AddAppend, AddRemove,
// AddRemoveAt, AddInsert, AddMove, AddRefresh) and ends the step (EndStep): ending performs the
// recorded actions in the order they were recorded, refreshes the boxes, the selection, the
// modified flag and the views (hint 1 with the step), and keeps the step for undo. Nothing in the
// drawing changes while a step is being recorded.
//
// The usual edit: clone the group, change the clone, record AddReplace(layer, group, clone) in one
// step. Undo puts the group back, redo the clone again.
//
// History: a list of steps, the newest at the head. The current index is the position of the
// next step to undo (counted from the newest, 0-based); the steps in front of it are undone steps
// that can be redone. A new manager has index -1 (nothing to undo).
//
// Ownership of objects that are out of the drawing (the reason this class is delicate):
// - Actions point at objects; a step owns its action records, never the drawing's objects.
// - An object that a step took out of the drawing belongs to that step. A performed step (one
//   that can be undone) owns the old objects of its replace and remove actions; an unperformed
//   step (an undone one that can be redone, or one still being recorded) owns the new objects of
//   all its actions. (CUndoStep::GetOwnedObjects refines this for an object that one step both
//   takes out and puts back.)
// - A step leaving the history deletes what it owns, exactly once: when it is trimmed away
//   (level or memory bound), when an undone step is dropped because a new step ends, when a step
//   is cancelled or performed without being kept, by Reset, SetUndoLevel and the destructor.
// Hence: a caller hands an object to AddAppend/AddInsert/AddReplace and never deletes it; an
// object taken out by AddRemove/AddReplace is never deleted by the caller either. An action
// that cannot be performed (object not in the container, position outside the list, new object
// already held by a container) does nothing and never costs the drawing an object.
//
// Bounds: the history holds at most the undo level's count of steps (profile Options/UndoLevel,
// read by the document), and the objects it owns (measured with CObDrafta::GetMemorySize) stay
// under a memory bound: when they exceed it, the oldest steps go first; the newest step is never
// dropped for memory.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "shell/selectionlist.h"

class CObDrafta;
class CTravail;
class CDraftaDoc;

// One recorded change of a container's children. Positions are 0-based among the container's
// listed children; a negative position -i names the container's fixed child i.
class CUndoAction : public CObject {
  DECLARE_DYNAMIC(CUndoAction)

 public:
  enum Kind : int { kReplace = 1, kAppend = 2, kRemove = 3, kInsert = 4, kMove = 5, kRefresh = 6 };

  CUndoAction(int kind, CObDrafta* container, CObDrafta* subject, CObDrafta* oldObject, CObDrafta* newObject,
              int indexA, int indexB);

  // The action that undoes this one once this one has been performed: old and new objects
  // exchanged, the two positions exchanged; append and insert become remove, remove becomes
  // insert, the other kinds stay. The caller owns the new record.
  CUndoAction* MakeInverse() const;

  int m_kind;
  CObDrafta* m_container;  // null only for a refresh without container
  CObDrafta* m_subject;
  CObDrafta* m_old;  // taken out of the container
  CObDrafta* m_new;  // put into the container
  int m_indexA;
  int m_indexB;
  // Set when the action could not be performed (its object was not where the caller said, a
  // position was outside the list, its new object was held by a container already): it changes
  // nothing from then on, in either direction. m_ownsNew: its new object was held by no
  // container, so the step keeps it (and deletes it) in both states.
  bool m_void = false;
  bool m_ownsNew = false;
};

// One undoable change: a list of actions (the newest at the head) and a label, the id of a
// string of the program's string table (0: no label).
class CUndoStep : public CObject {
  DECLARE_DYNAMIC(CUndoStep)

 public:
  explicit CUndoStep(UINT label = 0);
  // Deletes the action records only; see DeleteOwnedObjects.
  ~CUndoStep() override;
  CUndoStep(const CUndoStep&) = delete;
  CUndoStep& operator=(const CUndoStep&) = delete;

  // The objects a step owns in each state (see the header comment). An object that one step
  // both takes out and puts back (moved from one container to another) is owned only in the
  // state where it is out of the drawing: performed, the objects whose last appearance in the
  // step takes them out; unperformed, those whose first appearance puts them in. Each owned
  // object is listed once, in recorded order.
  enum class State { kPerformed, kUnperformed };
  void GetOwnedObjects(State state, std::vector<CObDrafta*>& out) const;
  void DeleteOwnedObjects(State state);
  // Bytes of the objects the step owns in that state (their GetMemorySize).
  size_t OwnedMemory(State state) const;

  CUndoAction* GetActionAt(POSITION pos) const { return static_cast<CUndoAction*>(m_actions.GetAt(pos)); }
  int GetActionCount() const { return m_actions.GetCount(); }

  CObList m_actions;  // CUndoAction*, newest at the head
  UINT m_label;
  size_t m_ownedBytes = 0;  // OwnedMemory(kPerformed), measured when the step was kept
};

class CUndoStack {
 public:
  // Bound of the memory that the objects owned by the history may take, by default.
  static constexpr size_t kDefaultMemoryLimit = size_t(256) << 20;

  // Empty history, current index -1, no open step, empty selection. The document may be null
  // (a manager used outside a document: no mode, no views, no modified flag).
  CUndoStack(CTravail* root, CDraftaDoc* document, int undoLevel);
  // Drops the redo steps, then deletes every kept step with what it owns.
  ~CUndoStack();
  CUndoStack(const CUndoStack&) = delete;
  CUndoStack& operator=(const CUndoStack&) = delete;

  // Opens a new empty step with that label (string id). Only one step is open at a time: opened
  // again, the open step goes on recording (its label stays). Actions recorded with no step
  // opened form a step that EndStep performs only when the user accepts that it cannot be
  // undone (string 194), without keeping it.
  void BeginStep(UINT label);
  void BeginUnnamedStep() { BeginStep(0); }

  // Record one action at the head of the open step; nothing changes before EndStep.
  void AddReplace(CObDrafta* container, CObDrafta* oldObject, CObDrafta* newObject);
  void AddAppend(CObDrafta* container, CObDrafta* object);
  void AddRemove(CObDrafta* container, CObDrafta* object);
  void AddRemoveAt(CObDrafta* container, int position);
  void AddInsert(CObDrafta* container, CObDrafta* object, int position);
  void AddMove(CObDrafta* container, int from, int to);
  void AddRefresh(CObDrafta* container, CObDrafta* object);

  // Performs and closes the open step. Mode 0 keeps it for undo; mode 1 performs it without
  // keeping it; mode 2 keeps it, except that a step whose single action removes the object that
  // the newest kept step only appended or inserted cancels that creation (both steps go).
  void EndStep(int mode = 0);
  // Deletes the open step without performing it, with the new objects of its actions.
  void CancelStep();
  bool HasOpenStep() const { return m_openStep != nullptr; }

  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();

  // Label text of the step to undo or redo: ": " and what follows the first newline of the
  // label string, or the whole string when it has no newline; empty when there is no step.
  void GetUndoText(CString& text) const;
  void GetRedoText(CString& text) const;

  int GetUndoLevel() const { return m_undoLevel; }
  // Sets the level, drops the redo steps, trims the history and sets the current index to 0.
  void SetUndoLevel(int level);
  // Drops every step (redo steps first), keeps the level, current index 0.
  void Reset();

  // Memory bound of the owned objects (bytes); trims at once. The newest step always stays.
  void SetMemoryLimit(size_t bytes);
  size_t GetMemoryLimit() const { return m_memoryLimit; }
  // Bytes of the objects owned by the kept performed steps.
  size_t GetHeldMemory() const { return m_heldBytes; }

  CSelectionList& GetSelection() { return m_selection; }
  CTravail* GetRoot() const { return m_root; }
  CDraftaDoc* GetDocument() const { return m_document; }
  int GetStepCount() const { return m_steps.GetCount(); }
  int GetCurrentIndex() const { return m_currentIndex; }
  // The kept step at that index (0 the oldest), or null.
  CUndoStep* StepAt(int index) const;

 private:
  void AddAction(int kind, CObDrafta* container, CObDrafta* subject, CObDrafta* oldObject, CObDrafta* newObject,
                 int indexA, int indexB);
  // Performs the actions from the oldest recorded to the newest, then the refreshes.
  void ApplyStep(CUndoStep* step);
  void ApplyAction(CUndoAction& action);
  void UndoStep(CUndoStep* step);
  struct SelectionIndex;
  SelectionIndex& Index();
  // The edited relief left the drawing: the document goes to objects mode with the selection tool.
  void EndReliefEditing();
  void SelectionAfterRemove(CObDrafta* removed);
  void SelectionAfterReplace(CObDrafta* oldObject, CObDrafta* newObject);
  void DropRedoSteps();
  void TrimToLevel();
  void TrimToMemory();
  void DeleteOldest();
  void GetStepLabel(const CUndoStep* step, CString& text) const;

  CTravail* m_root;
  CDraftaDoc* m_document;
  int m_undoLevel;
  int m_currentIndex = -1;
  int m_stepOpened = 0;
  CUndoStep* m_openStep = nullptr;
  CSelectionList m_selection;
  CObList m_steps;  // CUndoStep*, newest at the head
  size_t m_memoryLimit = kDefaultMemoryLimit;
  size_t m_heldBytes = 0;
  // Where the selection's entries are, while a step is performed (built on first need).
  std::unique_ptr<SelectionIndex> m_index;
};
