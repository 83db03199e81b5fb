#include "shell/undostack.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/obdraftactn.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "shell/workspaceflags.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

IMPLEMENT_DYNAMIC(CUndoAction, CObject)
IMPLEMENT_DYNAMIC(CUndoStep, CObject)

namespace {

constexpr const char* kProgramModule = "DRAFTA";
constexpr int kSelectionTool = 2;
constexpr UINT kIdsUndoImpossible = 194;
constexpr const char* kUndoImpossible = "Undo will be impossible. Do you want to continue?";

// A string of the program's string table, empty when it has none.
std::string ProgramString(UINT id) {
  std::string text;
  if (id == 0) return text;
  qv::ui::EnsureModuleStrings(kProgramModule);
  qv::ui::FindModuleString(kProgramModule, id, text);
  return text;
}

// The document's wait cursor while a step is performed (the view installs the hooks).
class WaitCursor {
 public:
  explicit WaitCursor(bool shown) : m_shown(shown) {
    if (m_shown)
      if (auto hook = DocServices().beginWaitCursor) hook();
  }
  ~WaitCursor() {
    if (m_shown)
      if (auto hook = DocServices().endWaitCursor) hook();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_shown;
};

// The position of object among the children of ctn (fixed child i: -i); false when ctn does
// not hold it (IndexOf answers 0 also for an object it does not hold).
bool HeldAt(CObDraftaCtn* ctn, CObDrafta* object, int& position) {
  const int i = ctn->IndexOf(object);
  if (i == 0 && ctn->GetChild(0) != object) return false;
  position = i;
  return true;
}

// The position of object among the direct children of container (fixed child i: -i). The
// object's parent link finds a listed child in one pass over the list; the tree search is the
// fallback for containers that answer for objects held elsewhere (a generated contents group).
// An object found deeper in the tree is not a child of container: false.
bool PositionIn(CObDrafta* container, CObDrafta* object, int& position) {
  if (!container || !object) return false;
  if (object->GetParent() == container)
    if (auto* ctn = dynamic_cast<CObDraftaCtn*>(container); ctn && HeldAt(ctn, object, position)) return true;
  CObDrafta* where = nullptr;
  int i = 0;
  if (container->FindChild(object, &where, &i) && where == container && container->GetChild(i) == object) {
    position = i;
    return true;
  }
  return false;
}

// True when a container holds object as one of its children. Containers set the parent link of
// what they take in, so the parent is the one place to look; but a replaced object keeps its
// link (the container's SetChild leaves it), so the link alone does not tell.
bool IsHeld(CObDrafta* object) {
  CObDrafta* parent = object ? object->GetParent() : nullptr;
  if (!parent) return false;
  if (auto* ctn = dynamic_cast<CObDraftaCtn*>(parent)) {
    int position = 0;
    return HeldAt(ctn, object, position);
  }
  const int fixedCount = parent->GetFixedChildCount();
  for (int i = 1; i <= fixedCount; ++i)
    if (parent->GetFixedChild(i) == object) return true;
  return false;
}

void RefreshToolPathFile(CObDrafta* object) {
  if (object && object->IsKindOf(RUNTIME_CLASS(CToolPath))) static_cast<CToolPath*>(object)->CheckFile(true);
}

// The relief class comes with the relief subsystem, which is not built yet; a relief is a
// drawing object by single inheritance, so a relief's address is its object's address.
CObDrafta* AsObject(CVbitmap* relief) { return reinterpret_cast<CObDrafta*>(relief); }
CVbitmap* AsRelief(CObDrafta* object) { return reinterpret_cast<CVbitmap*>(object); }

// True when object lies strictly inside tree. The objects of the drawing have sound parent
// links, so the walk up from object answers in a few steps: it meets tree, or it reaches the
// root without meeting it. A chain that ends elsewhere (an object outside the drawing, a
// generated group that its owner does not parent) is settled by searching tree.
bool IsInside(CObDrafta* tree, CObDrafta* object, CObDrafta* root) {
  if (!tree || !object || tree == object) return false;
  for (CObDrafta* up = object->GetParent(); up; up = up->GetParent()) {
    if (up == tree) return true;
    if (up == root) return false;
  }
  CObDrafta* where = nullptr;
  int index = 0;
  return tree->FindChild(object, &where, &index) != 0;
}

// Where target stands once oldObject is replaced by newObject: true with newObject for the old
// object itself, or with target's counterpart in the new tree (null when the new tree has none)
// for an object inside the old tree; false when the replacement leaves target where it is.
bool Follow(CObDrafta* oldObject, CObDrafta* newObject, CObDrafta* target, CObDrafta* root, CObDrafta*& out) {
  out = nullptr;
  if (!target) return false;
  if (target == oldObject) {
    out = newObject;
    return true;
  }
  if (!IsInside(oldObject, target, root)) return false;
  if (!oldObject->FindCorresponding(target, newObject, &out)) out = nullptr;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CUndoAction

CUndoAction::CUndoAction(int kind, CObDrafta* container, CObDrafta* subject, CObDrafta* oldObject,
                         CObDrafta* newObject, int indexA, int indexB)
    : m_kind(kind),
      m_container(container),
      m_subject(subject),
      m_old(oldObject),
      m_new(newObject),
      m_indexA(indexA),
      m_indexB(indexB) {}

CUndoAction* CUndoAction::MakeInverse() const {
  int kind = m_kind;
  switch (m_kind) {
    case kAppend:
    case kInsert:
      kind = kRemove;
      break;
    case kRemove:
      kind = kInsert;
      break;
    default:
      break;
  }
  auto* inverse = new CUndoAction(kind, m_container, m_subject, m_new, m_old, m_indexB, m_indexA);
  inverse->m_void = m_void;
  return inverse;
}

// ---------------------------------------------------------------------------------------------
// CUndoStep

CUndoStep::CUndoStep(UINT label) : m_actions(10), m_label(label) {}

CUndoStep::~CUndoStep() {
  for (POSITION pos = m_actions.GetHeadPosition(); pos;) delete static_cast<CUndoAction*>(m_actions.GetNext(pos));
}

void CUndoStep::GetOwnedObjects(State state, std::vector<CObDrafta*>& out) const {
  out.clear();
  // For each object: is its first appearance in the step, in recorded order, a putting in, and
  // is its last one?
  struct Roles {
    bool firstIn;
    bool lastIn;
  };
  std::unordered_map<CObDrafta*, Roles> roles;
  std::vector<CObDrafta*> order;
  auto note = [&](CObDrafta* object, bool in) {
    if (!object) return;
    auto [it, fresh] = roles.try_emplace(object, Roles{in, in});
    if (fresh)
      order.push_back(object);
    else
      it->second.lastIn = in;
  };
  for (POSITION pos = m_actions.GetTailPosition(); pos;) {
    const CUndoAction& a = *static_cast<const CUndoAction*>(m_actions.GetPrev(pos));
    if (a.m_void) continue;
    switch (a.m_kind) {
      case CUndoAction::kReplace:
        note(a.m_old, false);
        note(a.m_new, true);
        break;
      case CUndoAction::kRemove:
        note(a.m_old, false);
        break;
      case CUndoAction::kAppend:
      case CUndoAction::kInsert:
        note(a.m_new, true);
        break;
      default:
        break;
    }
  }
  for (CObDrafta* object : order) {
    const Roles& r = roles[object];
    if (state == State::kPerformed ? !r.lastIn : r.firstIn) out.push_back(object);
  }
  // The new object of a void action never entered the drawing: the step keeps it in both
  // states, unless another action of the step did put it in.
  for (POSITION pos = m_actions.GetTailPosition(); pos;) {
    const CUndoAction& a = *static_cast<const CUndoAction*>(m_actions.GetPrev(pos));
    if (a.m_void && a.m_ownsNew && roles.try_emplace(a.m_new, Roles{false, false}).second) out.push_back(a.m_new);
  }
  // An object that a container holds goes with that container, never by itself (objects out of
  // the drawing hold no parent link; this only keeps a caller's mistake, such as an object put
  // into a new group and recorded as appended to it as well, from deleting it twice).
  out.erase(std::remove_if(out.begin(), out.end(), IsHeld), out.end());
}

void CUndoStep::DeleteOwnedObjects(State state) {
  std::vector<CObDrafta*> owned;
  GetOwnedObjects(state, owned);
  for (CObDrafta* object : owned) delete object;
}

size_t CUndoStep::OwnedMemory(State state) const {
  std::vector<CObDrafta*> owned;
  GetOwnedObjects(state, owned);
  size_t bytes = 0;
  for (CObDrafta* object : owned) {
    const int size = object->GetMemorySize();
    if (size > 0) bytes += static_cast<size_t>(size);
  }
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// CUndoStack

CUndoStack::CUndoStack(CTravail* root, CDraftaDoc* document, int undoLevel)
    : m_root(root), m_document(document), m_undoLevel(undoLevel < 0 ? 0 : undoLevel), m_steps(10) {}

CUndoStack::~CUndoStack() {
  if (m_openStep) CancelStep();
  DropRedoSteps();
  while (!m_steps.IsEmpty()) DeleteOldest();
}

CUndoStep* CUndoStack::StepAt(int index) const {
  POSITION pos = m_steps.FindIndex(index);
  return pos ? static_cast<CUndoStep*>(m_steps.GetAt(pos)) : nullptr;
}

void CUndoStack::BeginStep(UINT label) {
  m_stepOpened = 1;
  // A step opened while another is open records into the open one (its label stays).
  if (!m_openStep) m_openStep = new CUndoStep(label);
}

void CUndoStack::AddAction(int kind, CObDrafta* container, CObDrafta* subject, CObDrafta* oldObject,
                           CObDrafta* newObject, int indexA, int indexB) {
  // Actions recorded without BeginStep go into a step of their own, which EndStep performs only
  // after asking (see EndStep).
  if (!m_openStep) {
    m_stepOpened = 0;
    m_openStep = new CUndoStep(0);
  }
  m_openStep->m_actions.AddHead(new CUndoAction(kind, container, subject, oldObject, newObject, indexA, indexB));
}

void CUndoStack::AddReplace(CObDrafta* container, CObDrafta* oldObject, CObDrafta* newObject) {
  AddAction(CUndoAction::kReplace, container, newObject, oldObject, newObject, 0, 0);
}

void CUndoStack::AddAppend(CObDrafta* container, CObDrafta* object) {
  AddAction(CUndoAction::kAppend, container, object, nullptr, object, 0, 0);
}

void CUndoStack::AddRemove(CObDrafta* container, CObDrafta* object) {
  AddAction(CUndoAction::kRemove, container, object, object, nullptr, 0, 0);
}

void CUndoStack::AddRemoveAt(CObDrafta* container, int position) {
  CObDrafta* child = container ? container->GetChild(position) : nullptr;
  AddRemove(container, child);
}

void CUndoStack::AddInsert(CObDrafta* container, CObDrafta* object, int position) {
  AddAction(CUndoAction::kInsert, container, object, nullptr, object, position, position);
}

void CUndoStack::AddMove(CObDrafta* container, int from, int to) {
  CObDrafta* child = container ? container->GetChild(from) : nullptr;
  AddAction(CUndoAction::kMove, container, child, nullptr, nullptr, to, from);
}

void CUndoStack::AddRefresh(CObDrafta* container, CObDrafta* object) {
  AddAction(CUndoAction::kRefresh, container, object, nullptr, nullptr, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Performing

void CUndoStack::ApplyAction(CUndoAction& a) {
  if (a.m_void) return;
  CObDrafta* const container = a.m_container;
  int position = 0;
  // An object already held by a container is never put into another: it would have two owners.
  const bool newIsHeld = IsHeld(a.m_new);
  switch (a.m_kind) {
    case CUndoAction::kReplace:
      if (!a.m_new || newIsHeld || !PositionIn(container, a.m_old, position)) break;
      // A fixed child's slot may refuse the new object (a class it cannot hold): the old object
      // then stays in the drawing and must never become the step's to delete.
      container->SetChild(position, a.m_new);
      if (container->GetChild(position) != a.m_new) break;
      a.m_indexA = a.m_indexB = position;
      RefreshToolPathFile(a.m_old);
      SelectionAfterReplace(a.m_old, a.m_new);
      // The container leaves the old object's parent link; out of the drawing it has none.
      if (a.m_old->GetParent() == container && a.m_old != a.m_new) a.m_old->SetParent(nullptr);
      return;
    case CUndoAction::kAppend:
      if (!container || !a.m_new || newIsHeld) break;
      a.m_indexA = a.m_indexB = container->GetChildCount();
      container->AddChild(a.m_new);
      return;
    case CUndoAction::kRemove:
      // Fixed children are not removed: they have no place in the list to come back to.
      if (!PositionIn(container, a.m_old, position) || position < 0) break;
      a.m_indexA = a.m_indexB = position;
      SelectionAfterRemove(a.m_old);
      RefreshToolPathFile(a.m_old);
      container->RemoveChild(position);
      return;
    case CUndoAction::kInsert:
      if (!container || !a.m_new || newIsHeld || a.m_indexB < 0 || a.m_indexB > container->GetChildCount()) break;
      container->InsertChild(a.m_indexB, a.m_new);
      return;
    case CUndoAction::kMove: {
      if (!container) break;
      const int count = container->GetChildCount();
      if (a.m_indexA < 0 || a.m_indexA >= count || a.m_indexB < 0 || a.m_indexB >= count) break;
      container->MoveChild(a.m_indexB, a.m_indexA);
      return;
    }
    case CUndoAction::kRefresh:
      if (container && PositionIn(container, a.m_subject, position)) {
        a.m_indexA = a.m_indexB = position;
        container->SetChild(position, a.m_subject);
      }
      return;
    default:
      break;
  }
  // An action that cannot be performed (its object is not where the caller said, a position
  // outside the list, a new object that some container already holds) stays void for good: it
  // changes nothing. Its new object, when no container holds it, was handed over for nothing:
  // the step keeps it, so that it is deleted once; an object held elsewhere is never the step's.
  a.m_void = true;
  a.m_ownsNew = a.m_new && !newIsHeld;
}

void CUndoStack::ApplyStep(CUndoStep* step) {
  {
    WaitCursor wait(m_document != nullptr);
    for (POSITION pos = step->m_actions.GetTailPosition(); pos;)
      ApplyAction(*static_cast<CUndoAction*>(step->m_actions.GetPrev(pos)));
    m_index.reset();
    if (m_root) m_root->RefreshBox();
  }
  if (g_nMaterialLimit && m_root && m_root->IsOutsideMaterial()) {
    g_nOutOfMaterial = 1;
    m_root->RefreshBox();
  } else {
    g_nOutOfMaterial = 0;
  }
  m_selection.UpdateBox();
  if (m_document) {
    m_document->SetModifiedFlag(TRUE);
    m_document->UpdateAllViews(nullptr, 1, step);
  }
}

// Where the selection's entries are, kept while one step is performed, so that an action on an
// object that is neither selected nor holds a selected object costs nothing, whatever the size
// of the selection (a command that replaces every selected group makes as many actions as there
// are entries).
struct CUndoStack::SelectionIndex {
  explicit SelectionIndex(CSelectionList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      CObDrafta* entry = static_cast<CObDrafta*>(list.GetNext(pos));
      positions[entry].push_back(at);
      AddAncestors(entry, nullptr);
    }
  }
  // The containers above object, up to and with stop (or to the top).
  void AddAncestors(CObDrafta* object, CObDrafta* stop) {
    for (CObDrafta* up = object->GetParent(); up && ancestors.insert(up).second && up != stop; up = up->GetParent()) {
    }
    if (stop) ancestors.insert(stop);
  }
  void Forget(CObDrafta* entry, POSITION at) {
    auto it = positions.find(entry);
    if (it == positions.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), at), list.end());
    if (list.empty()) positions.erase(it);
  }

  std::unordered_map<CObDrafta*, std::vector<POSITION>> positions;  // entry -> its places
  std::unordered_set<CObDrafta*> ancestors;  // every container above an entry (may hold more)
};

CUndoStack::SelectionIndex& CUndoStack::Index() {
  if (!m_index) m_index = std::make_unique<SelectionIndex>(m_selection);
  return *m_index;
}

void CUndoStack::EndReliefEditing() {
  m_document->SetMode(kModeObjects);
  m_document->SetTool(kSelectionTool);
  m_index.reset();  // a change of mode may change the selection
}

void CUndoStack::SelectionAfterRemove(CObDrafta* removed) {
  if (!removed) return;
  // Removing the relief being edited ends relief editing.
  if (m_document && m_document->GetMode() == kModeRelief) {
    CObList reliefs;
    removed->CollectReliefs(reliefs);
    CObDrafta* edited = AsObject(m_document->GetEditedRelief());
    if (edited && reliefs.Find(edited)) EndReliefEditing();
  }
  // The relief that point editing will return to goes with it too: the return is given up.
  if (m_document && m_document->GetPendingRelief()) {
    CObDrafta* pending = AsObject(m_document->GetPendingRelief());
    if (pending == removed || IsInside(removed, pending, m_root)) {
      m_document->SetReturnRelief(nullptr);
      m_document->SetReturnToRelief(0);
    }
  }
  // Every entry that is the removed object or lies in its tree goes, wherever it stands: such
  // an object may be deleted with its step later, and the selection must never point at a
  // deleted object.
  SelectionIndex& index = Index();
  if (auto it = index.positions.find(removed); it != index.positions.end()) {
    for (POSITION at : it->second) m_selection.RemoveAt(at);
    index.positions.erase(it);
  }
  if (!index.ancestors.count(removed)) return;
  for (POSITION pos = m_selection.GetTailPosition(); pos;) {
    const POSITION at = pos;
    CObDrafta* entry = static_cast<CObDrafta*>(m_selection.GetPrev(pos));
    if (IsInside(removed, entry, m_root)) {
      index.Forget(entry, at);
      m_selection.RemoveAt(at);
    }
  }
}

void CUndoStack::SelectionAfterReplace(CObDrafta* oldObject, CObDrafta* newObject) {
  if (!oldObject) return;
  // The canvas's current layer follows its replacement (a command that changes whole layers).
  if (m_document && newObject && newObject->IsKindOf(RUNTIME_CLASS(CCalque)) && m_document->GetCurrentLayer() == oldObject)
    m_document->SetCurrentLayer(static_cast<CCalque*>(newObject));
  CObDrafta* follower = nullptr;
  // The relief being edited follows its replacement.
  if (m_document && m_document->GetMode() == kModeRelief &&
      Follow(oldObject, newObject, AsObject(m_document->GetEditedRelief()), m_root, follower)) {
    if (follower)
      m_document->SetEditedRelief(AsRelief(follower));
    else
      EndReliefEditing();  // it leaves the drawing with the old tree (which its step may delete)
  }
  // The relief that point editing will return to follows its replacement; without a counterpart
  // in the new tree the return is given up.
  if (m_document && Follow(oldObject, newObject, AsObject(m_document->GetPendingRelief()), m_root, follower)) {
    m_document->SetReturnRelief(AsRelief(follower));
    if (!follower) m_document->SetReturnToRelief(0);
  }
  // The old object becomes the new one in place; an entry inside the old tree becomes its
  // counterpart in the new tree, or leaves the selection when the new tree has none (the old
  // tree now belongs to the step and may be deleted with it).
  SelectionIndex& index = Index();
  if (auto it = index.positions.find(oldObject); it != index.positions.end()) {
    std::vector<POSITION> places = std::move(it->second);
    index.positions.erase(it);
    for (POSITION at : places) m_selection.SetAt(at, newObject);
    auto& moved = index.positions[newObject];
    moved.insert(moved.end(), places.begin(), places.end());
  }
  if (!index.ancestors.count(oldObject)) return;
  for (POSITION pos = m_selection.GetTailPosition(); pos;) {
    const POSITION at = pos;
    CObDrafta* entry = static_cast<CObDrafta*>(m_selection.GetPrev(pos));
    if (!IsInside(oldObject, entry, m_root)) continue;
    index.Forget(entry, at);
    CObDrafta* counterpart = nullptr;
    if (oldObject->FindCorresponding(entry, newObject, &counterpart) && counterpart) {
      m_selection.SetAt(at, counterpart);
      index.positions[counterpart].push_back(at);
      index.AddAncestors(counterpart, newObject);
    } else {
      m_selection.RemoveAt(at);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Ending, undoing, redoing

void CUndoStack::EndStep(int mode) {
  if (!m_openStep) return;
  if (!m_stepOpened) {
    // Actions were recorded without a step being opened: perform them only when the user
    // accepts that they cannot be undone.
    std::string question = ProgramString(kIdsUndoImpossible);
    if (question.empty()) question = kUndoImpossible;  // a table without the string
    if (AfxMessageBox(question, MB_YESNO) != IDYES) {
      CancelStep();
      return;
    }
    mode = 1;
  }
  CUndoStep* step = m_openStep;
  m_openStep = nullptr;
  ApplyStep(step);
  DropRedoSteps();

  bool cancelled = false;
  if (mode == 2 && step->GetActionCount() == 1 && !m_steps.IsEmpty()) {
    const CUndoAction& removal = *step->GetActionAt(step->m_actions.GetHeadPosition());
    CUndoStep* newest = static_cast<CUndoStep*>(m_steps.GetHead());
    if (!removal.m_void && removal.m_kind == CUndoAction::kRemove && newest->GetActionCount() == 1) {
      const CUndoAction& creation = *newest->GetActionAt(newest->m_actions.GetHeadPosition());
      if (!creation.m_void && (creation.m_kind == CUndoAction::kAppend || creation.m_kind == CUndoAction::kInsert) &&
          creation.m_new == removal.m_old) {
        m_steps.RemoveHead();
        m_heldBytes -= newest->m_ownedBytes;
        delete newest;
        cancelled = true;
      }
    }
  }
  if (mode == 0 || (mode == 2 && !cancelled)) {
    m_currentIndex = 0;
    step->m_ownedBytes = step->OwnedMemory(CUndoStep::State::kPerformed);
    m_heldBytes += step->m_ownedBytes;
    m_steps.AddHead(step);
  } else {
    step->DeleteOwnedObjects(CUndoStep::State::kPerformed);
    delete step;
  }
  TrimToLevel();
  TrimToMemory();
}

void CUndoStack::CancelStep() {
  if (!m_openStep) return;
  m_openStep->DeleteOwnedObjects(CUndoStep::State::kUnperformed);
  delete m_openStep;
  m_openStep = nullptr;
}

bool CUndoStack::CanUndo() const { return m_currentIndex >= 0 && m_currentIndex < m_steps.GetCount(); }

bool CUndoStack::CanRedo() const { return m_currentIndex - 1 >= 0 && m_currentIndex - 1 < m_steps.GetCount(); }

void CUndoStack::UndoStep(CUndoStep* step) {
  CUndoStep inverse(step->m_label);
  for (POSITION pos = step->m_actions.GetHeadPosition(); pos;)
    inverse.m_actions.AddHead(static_cast<CUndoAction*>(step->m_actions.GetNext(pos))->MakeInverse());
  ApplyStep(&inverse);
}

void CUndoStack::Undo() {
  if (!CanUndo()) return;
  CUndoStep* step = StepAt(m_currentIndex);
  UndoStep(step);
  m_heldBytes -= step->m_ownedBytes;
  ++m_currentIndex;
  // An undo may have taken the current layer away (an added layer removed again).
  if (m_document && m_root && !m_document->GetCurrentLayer())
    if (CObDrafta* first = m_root->GetChild(0); first && first->IsKindOf(RUNTIME_CLASS(CCalque)))
      m_document->SetCurrentLayer(static_cast<CCalque*>(first));
}

void CUndoStack::Redo() {
  if (!CanRedo()) return;
  CUndoStep* step = StepAt(m_currentIndex - 1);
  ApplyStep(step);
  m_heldBytes += step->m_ownedBytes;
  --m_currentIndex;
}

// ---------------------------------------------------------------------------------------------
// Dropping steps

void CUndoStack::DropRedoSteps() {
  for (int i = m_currentIndex - 1; i >= 0 && !m_steps.IsEmpty(); --i) {
    CUndoStep* step = static_cast<CUndoStep*>(m_steps.RemoveHead());
    step->DeleteOwnedObjects(CUndoStep::State::kUnperformed);
    delete step;
  }
  m_currentIndex = 0;
}

void CUndoStack::DeleteOldest() {
  const int position = m_steps.GetCount() - 1;
  CUndoStep* step = static_cast<CUndoStep*>(m_steps.RemoveTail());
  if (position >= m_currentIndex) {
    m_heldBytes -= step->m_ownedBytes;
    step->DeleteOwnedObjects(CUndoStep::State::kPerformed);
  } else {
    step->DeleteOwnedObjects(CUndoStep::State::kUnperformed);
  }
  delete step;
}

void CUndoStack::TrimToLevel() {
  while (m_steps.GetCount() > m_undoLevel) DeleteOldest();
}

void CUndoStack::TrimToMemory() {
  // The newest performed step always stays, however large: the last edit can always be undone.
  const int newest = m_currentIndex > 0 ? m_currentIndex : 0;
  while (m_heldBytes > m_memoryLimit && m_steps.GetCount() - 1 > newest) DeleteOldest();
}

void CUndoStack::SetUndoLevel(int level) {
  m_undoLevel = level < 0 ? 0 : level;
  DropRedoSteps();
  TrimToLevel();
  TrimToMemory();
  m_currentIndex = 0;
}

void CUndoStack::Reset() {
  DropRedoSteps();
  while (!m_steps.IsEmpty()) DeleteOldest();
  m_heldBytes = 0;
  m_currentIndex = 0;
}

void CUndoStack::SetMemoryLimit(size_t bytes) {
  m_memoryLimit = bytes;
  TrimToMemory();
}

// ---------------------------------------------------------------------------------------------
// Labels

void CUndoStack::GetStepLabel(const CUndoStep* step, CString& text) const {
  text.Empty();
  if (!step) return;
  const std::string label = ProgramString(step->m_label);
  const size_t newline = label.find('\n');
  text = newline == std::string::npos ? CString(label.c_str()) : CString((": " + label.substr(newline + 1)).c_str());
}

void CUndoStack::GetUndoText(CString& text) const {
  GetStepLabel(CanUndo() ? StepAt(m_currentIndex) : nullptr, text);
}

void CUndoStack::GetRedoText(CString& text) const {
  GetStepLabel(CanRedo() ? StepAt(m_currentIndex - 1) : nullptr, text);
}
