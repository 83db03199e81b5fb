/*
 * Keeps a table of named string lists and walks drawing objects to show one row of it or to gather
 * the names they use. Look-ups go by index through VariableAt or by name through Find, and both
 * hand back the table's own list, not a copy. The public walks share WalkSubtree, which reaches
 * the texts through the paragraph hooks. Loading builds a separate list and moves it into the
 * table at the end.
 */
#include "objects/variable.h"

#include <memory>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/obdraftactn.h"
#include "objects/zone.h"

IMPLEMENT_SERIAL(CVariable, CObject, 1)

namespace {

// Not owned. The destructor of the table clears it, or GetCurrent would go on returning a deleted
// table.
CVariable* g_current = nullptr;

// The cast is unchecked, so whatever goes into m_variables must be a CStringList.
CStringList* AsList(CObject* p) { return static_cast<CStringList*>(p); }

// Entry k of a list (0 the name), or null.
const CString* EntryAt(const CStringList* list, int k) {
  if (k < 0) return nullptr;
  // FindIndex gives a null position past the end, hence the null result. The pointer returned aims
  // into the list, so callers copy the string before the list changes.
  const POSITION pos = list->FindIndex(k);
  return pos ? &list->GetAt(pos) : nullptr;
}

}  // namespace

CVariable* CVariable::GetCurrent() { return g_current; }
void CVariable::SetCurrent(CVariable* table) { g_current = table; }

CVariable::CVariable() : m_variables(10), m_currentRow(0) {}

CVariable::CVariable(const CVariable& other) : CObject(), m_variables(10), m_currentRow(other.m_currentRow) {
  for (POSITION pos = other.m_variables.GetHeadPosition(); pos;) {
    const CStringList* source = AsList(other.m_variables.GetNext(pos));
    // Each table deletes its own lists, so the copy needs new ones; sharing the pointers would
    // free them twice.
    auto copy = std::make_unique<CStringList>();
    for (POSITION p = source->GetHeadPosition(); p;) copy->AddTail(source->GetNext(p));
    m_variables.AddTail(copy.release());
  }
}

CVariable::~CVariable() {
  FreeAll();
  if (g_current == this) g_current = nullptr;
}

void CVariable::FreeAll() {
  for (POSITION pos = m_variables.GetHeadPosition(); pos;) delete m_variables.GetNext(pos);
  m_variables.RemoveAll();
}

CStringList* CVariable::VariableAt(int i) const {
  if (i < 0) return nullptr;
  const POSITION pos = m_variables.FindIndex(i);
  return pos ? AsList(m_variables.GetAt(pos)) : nullptr;
}

CStringList* CVariable::Find(const CString& name) const {
  for (POSITION pos = m_variables.GetHeadPosition(); pos;) {
    CStringList* list = AsList(m_variables.GetNext(pos));
    // The first match wins: if two lists carry one name, the later is reachable by index only.
    // GetHead needs an entry, so the emptiness test comes first.
    if (!list->IsEmpty() && list->GetHead() == name) return list;
  }
  return nullptr;
}

int CVariable::GetNbRows() const {
  int rows = 0;
  for (POSITION pos = m_variables.GetHeadPosition(); pos;) {
    // The name does not count. Lists of 4 and 2 entries hold 3 and 1 values, so the result is 3;
    // an empty list gives -1 and leaves the maximum alone.
    const int values = AsList(m_variables.GetNext(pos))->GetCount() - 1;
    if (values > rows) rows = values;
  }
  return rows;
}

CString* CVariable::GetName(int i, CString& out) const {
  const CStringList* list = VariableAt(i);
  out = (list && !list->IsEmpty()) ? list->GetHead() : CString();
  return &out;
}

int CVariable::GetValue(int i, int r, CString& out) const {
  const CStringList* list = VariableAt(i);
  // Row 0 is entry 1. Without the test on r, a row of -1 would reach entry 0 and return the name
  // as a value.
  const CString* entry = list && r >= 0 ? EntryAt(list, r + 1) : nullptr;
  if (!entry) return 0;
  out = *entry;
  return 1;
}

int CVariable::GetEntry(const CString& name, int k, CString& out) const {
  const CStringList* list = Find(name);
  const CString* entry = list ? EntryAt(list, k) : nullptr;
  if (!entry) return 0;
  out = *entry;
  return 1;
}

int CVariable::GetLastFilledRow(int i) const {
  const CStringList* list = VariableAt(i);
  if (!list) return 0;
  int last = 0;
  int k = 0;
  for (POSITION pos = list->GetHeadPosition(); pos; ++k) {
    const CString& entry = list->GetNext(pos);
    // For a name followed by "a", an empty string, "b" and an empty string, the result is 3: a gap
    // inside counts, trailing blanks do not.
    if (k > 0 && !entry.IsEmpty()) last = k;
  }
  return last;
}

bool CVariable::AddVariable(CString name) {
  if (Find(name)) return false;
  auto list = std::make_unique<CStringList>();
  list->AddTail(name);
  m_variables.AddTail(list.release());
  return true;
}

bool CVariable::RemoveVariable(CString name) {
  for (POSITION pos = m_variables.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the node to remove is remembered first.
    const POSITION at = pos;
    CStringList* list = AsList(m_variables.GetNext(pos));
    if (!list->IsEmpty() && list->GetHead() == name) {
      m_variables.RemoveAt(at);
      delete list;
      return true;
    }
  }
  return false;
}

bool CVariable::RenameVariable(const CString& oldName, CString newName) {
  // Renaming a variable to its present name also returns false, because Find meets the variable
  // itself.
  if (newName.IsEmpty() || Find(newName)) return false;
  for (POSITION pos = m_variables.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    CStringList* list = AsList(m_variables.GetNext(pos));
    if (!list->IsEmpty() && list->GetHead() == oldName) {
      auto renamed = std::make_unique<CStringList>();
      renamed->AddTail(newName);
      // Reusing the node keeps the index of every variable; the old list is then out of the table
      // and can be deleted.
      m_variables.SetAt(at, renamed.release());
      delete list;
      return true;
    }
  }
  return false;
}

void CVariable::SetValues(int i, const CStringList& values) {
  CStringList* list = VariableAt(i);
  if (!list) return;
  // Copied out before RemoveAll destroys it, then put back first so that entry 0 stays the name.
  // The values must not be variable i's own list, which is emptied before copying starts.
  const CString name = list->IsEmpty() ? CString() : list->GetHead();
  list->RemoveAll();
  list->AddTail(name);
  for (POSITION pos = values.GetHeadPosition(); pos;) list->AddTail(values.GetNext(pos));
}

// Paragraphs are leaves, tables are walked cell by cell and other containers child by child. The
// hook tests come before the container cast, so a paragraph or table is handled by its hooks even
// if it is a container too. A null object, such as a null cell, ends its branch.
void CVariable::WalkSubtree(CObject* obj, Walk walk, int row, CStringList* names) {
  if (!obj) return;
  if (const ForeignObjectHooks* text = ForeignHooksOf(obj, ForeignKind::kParagraph)) {
    CObDrafta* paragraph = static_cast<CObDrafta*>(obj);
    if (walk == Walk::kCollectNames) {
      if (text->collectNames && names) text->collectNames(paragraph, *names);
    } else if (text->showRow) {
      text->showRow(paragraph, *this, row, walk == Walk::kApplyRowAndRelayout ? 1 : 0);
    }
    return;
  }
  if (const ForeignObjectHooks* table = ForeignHooksOf(obj, ForeignKind::kTable)) {
    CObDrafta* ob = static_cast<CObDrafta*>(obj);
    if (table->tableSize && table->tableCell) {
      int first = 0, second = 0;
      table->tableSize(ob, first, second);
      for (int i = 0; i < first; ++i)
        for (int j = 0; j < second; ++j) WalkSubtree(table->tableCell(ob, i, j), walk, row, names);
    }
    // Done after the loop, when the cells have been given the new row, so one rebuild covers them
    // all.
    if (walk == Walk::kApplyRowAndRelayout && table->rebuild) table->rebuild(ob);
    return;
  }
  CObDraftaCtn* ctn = dynamic_cast<CObDraftaCtn*>(obj);
  if (!ctn) return;
  for (POSITION pos = ctn->GetFirstChildPosition(); pos;) {
    CObDrafta* child = ctn->GetNextChild(pos);
    // A container of another class is passed over here, although the starting object may be any
    // CObDraftaCtn.
    if (child->IsKindOf(RUNTIME_CLASS(CCalque)) || child->IsKindOf(RUNTIME_CLASS(CZone)) ||
        IsForeignKind(child, ForeignKind::kTable) || IsForeignKind(child, ForeignKind::kParagraph))
      WalkSubtree(child, walk, row, names);
  }
}

// Does not itself store the row in m_currentRow; a caller that wants it remembered also calls
// SetCurrentRow.
void CVariable::ApplyRow(CObject* obj, int row) { WalkSubtree(obj, Walk::kApplyRow, row, nullptr); }

void CVariable::ApplyRowAndRelayout(CObject* obj, int row) {
  WalkSubtree(obj, Walk::kApplyRowAndRelayout, row, nullptr);
}

void CVariable::CollectNames(CObject* obj, CStringList& names) { WalkSubtree(obj, Walk::kCollectNames, 0, &names); }

void CVariable::AddMissing(CObject* obj) {
  CStringList names;
  CollectNames(obj, names);
  for (POSITION pos = names.GetHeadPosition(); pos;) {
    const CString& name = names.GetNext(pos);
    if (!Find(name)) AddVariable(name);  // a name collected twice is added once
  }
}

int CVariable::IsUsed(CObject* obj, CString name) {
  // The table is not consulted, so a name can count as used while no variable has it.
  CStringList names;
  CollectNames(obj, names);
  for (POSITION pos = names.GetHeadPosition(); pos;)
    if (names.GetNext(pos) == name) return 1;
  return 0;
}

void CVariable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Loading reads count, lists and row in this same order, so both branches must change
    // together.
    ar.WriteCount(static_cast<DWORD>(m_variables.GetCount()));
    for (POSITION pos = m_variables.GetHeadPosition(); pos;) ar.WriteObject(m_variables.GetNext(pos));
    ar << m_currentRow;
    return;
  }
  // Read into a list of our own first: the table changes only when the whole record was read.
  struct Owned {
    CObList lists{10};
    // Also runs when an archive exception leaves Serialize, freeing the lists read so far.
    ~Owned() {
      for (POSITION pos = lists.GetHeadPosition(); pos;) delete lists.GetNext(pos);
    }
  } read;
  const DWORD count = ar.ReadCount();
  // Each record holds at least its tag, so a count larger than the data ends with the data.
  for (DWORD i = 0; i < count; ++i) {
    // Every variable must be a string list made by this very read: a reference back to an
    // object read before would give one list two owners. A string list holds no object
    // records, so numbering it once it is read keeps the archive's numbering.
    DWORD tag = 0;
    UINT schema = 0;  // asked for here so that the schema of the object being read stays as it is
    const CRuntimeClass* cls = ar.ReadClass(RUNTIME_CLASS(CStringList), &schema, &tag);
    if (!cls) {
      if (tag == 0) continue;  // a null entry: nothing to keep
      AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    auto list = std::make_unique<CStringList>();
    list->Serialize(ar);
    ar.MapObject(list.get());
    // A variable without a name would break every look-up by name.
    if (list->IsEmpty()) list->AddTail(CString());
    read.lists.AddTail(list.release());
  }
  int row = 0;
  ar >> row;
  // Nothing is read from the archive after this point. AddTail takes over the pointers, and
  // RemoveAll must follow, or the destructor of the local list would delete what the table now
  // owns.
  FreeAll();
  m_variables.AddTail(&read.lists);
  read.lists.RemoveAll();
  m_currentRow = row;
}
