// The tree of toolpath types, its built-in description and its file PathParam.TPP.
#include "cam/typestree.h"

#include <algorithm>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "parampcr.h"
#include "records/recordfactory.h"
#include "shell/pathtypemenu.h"
#include "win/installroot.h"
#include "win/tempfile.h"

// Keeps an owning tree of groups and toolpath types, lets nodes be moved, copied and deleted, and
// stores it recursively in an archive. InitTypeTree is the entry: it loads the stored tree, or
// builds one from a description through FillTypeTree and ConstructAvailable. The tree owns its
// root, which owns everything below, while the available and global roots are borrowed pointers
// into those nodes. The stored form does not carry these two pointers, so after a load they are
// found again by the kind of the group. Edits pass through InsertChild and DetachChild, which hand
// ownership over without copying.
IMPLEMENT_SERIAL(CPNodeTypePcr, CObject, 1)
IMPLEMENT_SERIAL(CPTreeTypePcr, CObject, 1)

namespace {

// Deeper nesting than any tree a user builds by hand: a stored form nested further is damage
// (and would exhaust the stack while it is read).
constexpr int kMaxStoredDepth = 200;

}  // namespace

// ---- nodes

CPNodeTypePcr::CPNodeTypePcr() = default;

// Deletes the whole subtree, since deleting a child runs its own Clear in turn.
CPNodeTypePcr::~CPNodeTypePcr() { Clear(); }

// DetachChild, MoveChildTo and CopyChildTo use the null result as their range check.
CPNodeTypePcr* CPNodeTypePcr::GetChild(int index) const {
  return index >= 0 && index < GetNbChild() ? m_children[static_cast<size_t>(index)] : nullptr;
}

// The record is left alone as well; MakeUserGroups relies on this to relabel a filled group in
// place.
void CPNodeTypePcr::SetGroup(int id, int kind, const CString& name) {
  m_isGroup = true;
  m_id = id;
  m_kind = kind;
  m_name = name;
}

void CPNodeTypePcr::SetPath(int id, int kind, const CString& name, bool spareFlag1, CParamPcr* record) {
  m_isGroup = false;
  m_id = id;
  m_kind = kind;
  m_name = name;
  m_spare1 = spareFlag1;
  // Without this test, passing the record the node already holds would free it and then keep the
  // dangling pointer.
  if (record != m_param) {
    DeleteParamPcr(m_param);
    m_param = record;
  }
}

void CPNodeTypePcr::SetParamPcr(const CParamPcr* record) {
  // Cloned before the old record is freed, so the node's own record may be passed in.
  CParamPcr* copy = CloneParamPcr(record);
  DeleteParamPcr(m_param);
  m_param = copy;
}

bool CPNodeTypePcr::AddChild(CPNodeTypePcr* node) { return InsertChild(GetNbChild(), node); }

bool CPNodeTypePcr::InsertChild(int index, CPNodeTypePcr* node) {
  // Contains also answers true for the node itself, so a group cannot be put into itself or into
  // its own subtree. A node that still has a parent must be detached first, or two parents would
  // delete it.
  if (!m_isGroup || !node || node->Contains(this)) return false;
  index = std::clamp(index, 0, GetNbChild());
  m_children.insert(m_children.begin() + index, node);
  return true;
}

CPNodeTypePcr* CPNodeTypePcr::DetachChild(int index) {
  CPNodeTypePcr* child = GetChild(index);
  // Erasing only drops the pointer. Later children move down by one index, which is why the loops
  // that empty a group keep taking index 0.
  if (child) m_children.erase(m_children.begin() + index);
  return child;
}

bool CPNodeTypePcr::DeleteChild(int index) {
  if (!m_isGroup) return false;
  CPNodeTypePcr* child = DetachChild(index);
  delete child;
  return child != nullptr;
}

bool CPNodeTypePcr::RemoveChild(CPNodeTypePcr* node) {
  for (int i = 0; i < GetNbChild(); ++i)
    if (m_children[static_cast<size_t>(i)] == node) return DeleteChild(i);
  return false;
}

bool CPNodeTypePcr::MoveChildTo(int index, int destIndex, CPNodeTypePcr* dest) {
  CPNodeTypePcr* child = GetChild(index);
  // These checks cover every reason InsertChild has to refuse, so the child detached below cannot
  // be left without an owner.
  if (!child || !dest || !dest->IsGroup() || child->Contains(dest)) return false;
  DetachChild(index);
  return dest->InsertChild(destIndex, child);
}

bool CPNodeTypePcr::CopyChildTo(int index, int destIndex, CPNodeTypePcr* dest) {
  CPNodeTypePcr* child = GetChild(index);
  if (!child || !dest || !dest->IsGroup()) return false;
  // The copy exists before it is inserted, so the destination may even be the copied child itself.
  CPNodeTypePcr* copy = child->Duplicate();
  if (dest->InsertChild(destIndex, copy)) return true;
  delete copy;
  return false;
}

void CPNodeTypePcr::Clear() {
  std::vector<CPNodeTypePcr*> children;
  // The node already has an empty child list while its former children are being destroyed. Flags,
  // id, kind and name are not touched.
  children.swap(m_children);
  for (CPNodeTypePcr* child : children) delete child;
  DeleteParamPcr(m_param);
  m_param = nullptr;
}

void CPNodeTypePcr::CopyFrom(const CPNodeTypePcr& other) {
  if (&other == this) return;
  // Everything below this node is freed here, so the source must not be one of its descendants.
  Clear();
  for (const CPNodeTypePcr* child : other.m_children) m_children.push_back(child->Duplicate());
  m_isGroup = other.m_isGroup;
  m_spare1 = other.m_spare1;
  m_spare2 = other.m_spare2;
  m_id = other.m_id;
  m_kind = other.m_kind;
  m_name = other.m_name;
  m_param = CloneParamPcr(other.m_param);
}

CPNodeTypePcr* CPNodeTypePcr::Duplicate() const {
  auto* copy = new CPNodeTypePcr;
  copy->CopyFrom(*this);
  return copy;
}

CPNodeTypePcr* CPNodeTypePcr::FindGroupByName(const CString& name) {
  // Types are skipped, so a type may carry the same name as a group.
  if (!m_isGroup) return nullptr;
  if (m_name == name) return this;
  for (CPNodeTypePcr* child : m_children)
    if (CPNodeTypePcr* found = child->FindGroupByName(name)) return found;
  return nullptr;
}

CPNodeTypePcr* CPNodeTypePcr::FindParent(const CPNodeTypePcr* node, int& index) {
  for (int i = 0; i < GetNbChild(); ++i) {
    CPNodeTypePcr* child = m_children[static_cast<size_t>(i)];
    // Compares addresses, not contents. The index is written only on a match, and the node the
    // search starts from is not reported, having no parent here.
    if (child == node) {
      index = i;
      return this;
    }
    if (CPNodeTypePcr* found = child->FindParent(node, index)) return found;
  }
  return nullptr;
}

bool CPNodeTypePcr::Contains(const CPNodeTypePcr* node) const {
  if (node == this) return true;
  for (const CPNodeTypePcr* child : m_children)
    if (child->Contains(node)) return true;
  return false;
}

CPNodeTypePcr* CPNodeTypePcr::FindByKind(int kind) {
  // Tests types as well as groups, unlike FindGroupOfKind.
  if (m_kind == kind) return this;
  for (CPNodeTypePcr* child : m_children)
    if (CPNodeTypePcr* found = child->FindByKind(kind)) return found;
  return nullptr;
}

int CPNodeTypePcr::CountDescendants() const {
  if (!m_isGroup) return 0;
  // Counts types and groups alike: a group with two types and a subgroup of three types gives 3 +
  // 3 = 6.
  int count = GetNbChild();
  for (const CPNodeTypePcr* child : m_children) count += child->CountDescendants();
  return count;
}

CString CPNodeTypePcr::MakeUniqueName(const CString& base) {
  // A subtree of n groups leaves one of the first n + 1 numbers free.
  const int limit = CountDescendants() + 2;
  for (int n = 1;; ++n) {
    CString name;
    name.Format("%s%d", base.Utf8().c_str(), n);
    // With two subgroups G1 and G2 and the base "G", the limit is 4: numbers 1 and 2 are taken and
    // G3 is returned. The limit itself needs no search, because by then every lower number has
    // used up one of the groups.
    if (n >= limit || !FindGroupByName(name)) return name;
  }
}

void CPNodeTypePcr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_spare1 ? 1 : 0) << static_cast<int>(m_spare2 ? 1 : 0) << m_kind << m_id;
    // The count doubles as the node's type: -1 marks a toolpath type, and 0 is an empty group.
    // Reading must follow this exact field order, as nothing in the stream labels the fields.
    ar << (m_isGroup ? GetNbChild() : -1);
    ar << m_name;
    if (m_isGroup)
      for (CPNodeTypePcr* child : m_children) child->Serialize(ar);
    else
      SaveParamPcr(m_param, ar);
    return;
  }
  Clear();
  int spare1 = 0, spare2 = 0, count = 0;
  ar >> spare1 >> spare2 >> m_kind >> m_id >> count;
  m_spare1 = spare1 != 0;
  m_spare2 = spare2 != 0;
  ar >> m_name;
  m_isGroup = count >= 0;
  if (!m_isGroup) {
    m_param = LoadParamPcr(ar);
    return;
  }
  // A node read directly by the tree has depth 0, so groups are accepted at depths 0 to 199 and
  // refused at 200, even when empty. Types have returned before this check.
  if (m_depth >= kMaxStoredDepth) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  // The count is not trusted for an allocation: the children are read one by one, and a count
  // beyond the data ends at the archive's end-of-file failure.
  for (int i = 0; i < count; ++i) {
    auto* child = new CPNodeTypePcr;
    child->m_depth = m_depth + 1;
    // Attached before it is read, so that if reading throws, the half-read child is freed with its
    // parent.
    m_children.push_back(child);
    child->Serialize(ar);
    child->m_depth = 0;
  }
}

// ---- tree

CPTreeTypePcr::CPTreeTypePcr() : m_root(new CPNodeTypePcr) { m_root->SetGroup(kTypeIdRoot, kTypeKindRoot, ""); }

// The two branch pointers are borrowed, so only the root is deleted.
CPTreeTypePcr::~CPTreeTypePcr() { delete m_root; }

CPNodeTypePcr* CPTreeTypePcr::GetParentNode(const CPNodeTypePcr* node, int& index) const {
  return m_root->FindParent(node, index);
}

void CPTreeTypePcr::Empty() {
  m_root->Clear();
  // Both may point at nodes just freed by the line above.
  m_available = m_global = nullptr;
}

bool CPTreeTypePcr::IsAChildOf(const CPNodeTypePcr* a, const CPNodeTypePcr* b) { return a && a->Contains(b); }

namespace {

// Where a node dropped on the target goes: into a target group at 0, else into the target's
// group at the target's index.
CPNodeTypePcr* DropDestination(const CPTreeTypePcr& tree, CPNodeTypePcr* target, int& index) {
  // A target type that is not in the tree gives null, since it has no parent to receive the node.
  if (!target) return nullptr;
  if (target->IsGroup()) {
    index = 0;
    return target;
  }
  return tree.GetParentNode(target, index);
}

}  // namespace

// Both indices are taken before the source leaves its group. In a group A, B, C, dropping A onto C
// gives index 2; with A taken out, inserting at 2 yields B, C, A. Dropping C onto A gives C, A, B.
// The root has no parent and so cannot be moved.
bool CPTreeTypePcr::MoveNode(CPNodeTypePcr* source, CPNodeTypePcr* target) {
  int from = 0;
  CPNodeTypePcr* parent = GetParentNode(source, from);
  if (!parent) return false;
  int to = 0;
  CPNodeTypePcr* dest = DropDestination(*this, target, to);
  if (!dest) return false;
  return parent->MoveChildTo(from, to, dest);
}

namespace {

// A copy of "Available" or "Group" (or of a group holding one) is a group of the user's: the next
// start takes the first node of those kinds for the branch, and would otherwise take the copy
// (clearing a copy of "Group" for the built-in families, and leaving the real branch as a group).
void MakeUserGroups(CPNodeTypePcr* node) {
  if (!node->IsGroup()) return;
  if (node->GetKind() == kTypeKindAvailable || node->GetKind() == kTypeKindGlobal)
    node->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, node->GetName());
  for (int i = 0; i < node->GetNbChild(); ++i) MakeUserGroups(node->GetChild(i));
}

}  // namespace

bool CPTreeTypePcr::CopyNode(CPNodeTypePcr* source, CPNodeTypePcr* target) {
  if (!source) return false;
  int to = 0;
  CPNodeTypePcr* dest = DropDestination(*this, target, to);
  if (!dest) return false;
  // Duplicated before insertion, so a group can be copied into itself without the copy containing
  // itself.
  CPNodeTypePcr* copy = source->Duplicate();
  MakeUserGroups(copy);
  if (dest->InsertChild(to, copy)) return true;
  delete copy;
  return false;
}

bool CPTreeTypePcr::DelChild(CPNodeTypePcr* parent, CPNodeTypePcr* node) {
  if (!parent || !node) return false;
  if (parent->RemoveChild(node)) {
    if (node == m_available) m_available = nullptr;
    if (node == m_global) m_global = nullptr;
    return true;
  }
  // The search goes down one level at a time and stops at the first success; types have no
  // children and end the recursion.
  for (int i = 0; i < parent->GetNbChild(); ++i)
    if (DelChild(parent->GetChild(i), node)) return true;
  return false;
}

void CPTreeTypePcr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The root itself is not stored, only its child count and children. After reading, both branch
    // pointers are null and the caller has to set them again.
    ar << m_root->GetNbChild();
    for (int i = 0; i < m_root->GetNbChild(); ++i) m_root->GetChild(i)->Serialize(ar);
    return;
  }
  Empty();
  int count = 0;
  ar >> count;
  for (int i = 0; i < count; ++i) {
    auto* node = new CPNodeTypePcr;
    // The root owns the node before its data is read, so an exception does not leak it.
    m_root->AddChild(node);
    node->Serialize(ar);
  }
}

bool CPTreeTypePcr::SaveGlobalCPTree(const char* path) {
  if (!path || !*path) return false;
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    Serialize(ar);
    // Closing flushes the archive's buffer into the memory file; the length read below would
    // otherwise miss the tail.
    ar.Close();
  }
  // Read before Detach, which hands the buffer to this function and leaves the memory file empty.
  // The buffer is released with free below.
  const DWORD size = memory.GetLength();
  BYTE* data = memory.Detach();
  const bool written = qv::ReplaceFileContents(path, data, size, 0644);
  free(data);
  return written;
}

bool CPTreeTypePcr::LoadGlobalCPTree(const char* path, std::string* error) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::typeBinary)) {
    if (error) *error = "the file cannot be opened";
    return false;
  }
  // Read into a tree of its own: the nodes replace this tree's only once the whole file has
  // been read, so that damage leaves this tree as it was.
  CPTreeTypePcr loaded;
  bool ok = false;
  try {
    CArchive ar(&file, CArchive::load);
    // Names the file in the archive exceptions that the node reader throws.
    ar.m_strFileName = path;
    loaded.Serialize(ar);
    ar.Close();
    ok = true;
  } catch (CException* e) {
    if (error) {
      char text[512] = {};
      if (!e->GetErrorMessage(text, sizeof text)) std::snprintf(text, sizeof text, "the file is damaged");
      *error = text;
    }
    e->Delete();
  }
  // Closes the file without throwing, on success and failure alike.
  file.Abort();
  if (!ok) return false;
  // The nodes change owner in their stored order, leaving the temporary tree an empty root to
  // destroy. The branch pointers stay null until the caller finds the branches.
  Empty();
  while (loaded.m_root->GetNbChild() > 0) m_root->AddChild(loaded.m_root->DetachChild(0));
  return true;
}

// ---- building

std::string GetPathFileInConfig(const char* fileName) {
  return qv::NativePath(std::string("CONFIG\\") + (fileName ? fileName : ""));
}

void FillTypeTree(CPTreeTypePcr& tree, const std::string& description, CPNodeTypePcr* parent) {
  if (!parent || CountItems(description) <= 0) return;
  std::string rest = description;
  std::string item;
  // The remainder is written back into the same string, so an entry that ParseItem rejects is
  // skipped and the loop still advances.
  while (!rest.empty() && SplitFirstItem(rest, item, rest)) {
    int index = 0, kind = 0, id = 0;
    std::string children;
    if (!ParseItem(item, index, kind, id, children)) continue;
    const CString text(GetKindLabelText(index).c_str());
    auto* node = new CPNodeTypePcr;
    // "Available" is made a group even without children, because ConstructAvailable fills it
    // later.
    if (!children.empty() || kind == kTypeKindAvailable) {
      node->SetGroup(id, kind, text);
      if (kind == kTypeKindAvailable) tree.SetAvalaibleRoot(node);
      if (kind == kTypeKindGlobal) tree.SetGlobalRoot(node);
      FillTypeTree(tree, children, node);
    } else {
      CString name = text;
      node->SetPath(id, kind, text, false, PATHRAGetDefaultStruct(id, kind, name));
    }
    // A refused node still belongs to this function and is deleted here.
    if (!parent->AddChild(node)) delete node;
  }
}

void ConstructAvailable(CPTreeTypePcr& tree, CPNodeTypePcr* source, CPNodeTypePcr* target) {
  if (!source) source = tree.GetGlobalRoot();
  if (!target) target = tree.GetAvalaibleRoot();
  // With the target inside the source, the walk would reach the copies it is appending and might
  // not end.
  if (!source || !target || source->Contains(target)) return;
  // The result is flat: families of 3 and 2 types add 5 types to the target and no group.
  for (int i = 0; i < source->GetNbChild(); ++i) {
    CPNodeTypePcr* child = source->GetChild(i);
    if (child->IsGroup())
      ConstructAvailable(tree, child, target);
    else
      target->AddChild(child->Duplicate());
  }
}

namespace {

// The first group of the kind, pre-order.
CPNodeTypePcr* FindGroupOfKind(CPNodeTypePcr* node, int kind) {
  // Types are passed over, whatever their kind.
  if (!node || !node->IsGroup()) return nullptr;
  if (node->GetKind() == kind) return node;
  for (int i = 0; i < node->GetNbChild(); ++i)
    if (CPNodeTypePcr* found = FindGroupOfKind(node->GetChild(i), kind)) return found;
  return nullptr;
}

void BuildFromDescription(CPTreeTypePcr& tree, const std::string& description) {
  FillTypeTree(tree, description, tree.GetRoot());
  // Has to follow the fill, as it copies the types of the finished global branch.
  ConstructAvailable(tree);
  // FillTypeTree leaves the last entry of a kind as the branch; this takes the first in pre-order,
  // the same choice InitTypeTree makes for a loaded file.
  tree.SetGlobalRoot(FindGroupOfKind(tree.GetRoot(), kTypeKindGlobal));
  tree.SetAvalaibleRoot(FindGroupOfKind(tree.GetRoot(), kTypeKindAvailable));
}

}  // namespace

void InitTypeTree(CPTreeTypePcr& tree, const std::string& path, const std::string& descriptionText) {
  const std::string description = descriptionText.empty() ? LoadKindTreeText() : descriptionText;
  CPNodeTypePcr* root = tree.GetRoot();
  if (!tree.LoadGlobalCPTree(path.c_str())) {
    // No file, or one that cannot be read: the tree as on the first start.
    while (root->GetNbChild() > 0) root->DeleteChild(0);
    // The nodes just deleted may have been the branches, and FillTypeTree sets the pointers only
    // if the description has such entries. Left as they were, ConstructAvailable could follow a
    // freed node.
    tree.SetAvalaibleRoot(nullptr);
    tree.SetGlobalRoot(nullptr);
    BuildFromDescription(tree, description);
    return;
  }
  // The fixed branch is rebuilt with the current families and fresh records whatever the file
  // holds; a file without one of the two branches gets it back from the description.
  CPTreeTypePcr fresh;
  FillTypeTree(fresh, description, fresh.GetRoot());
  // An existing group is reused, so it keeps its place among the root's children; only its
  // contents are replaced.
  CPNodeTypePcr* stored = FindGroupOfKind(root, kTypeKindGlobal);
  if (!stored) {
    stored = new CPNodeTypePcr;
    stored->SetGroup(kTypeIdGlobal, kTypeKindGlobal, "");
    root->AddChild(stored);
  }
  while (stored->GetNbChild() > 0) stored->DeleteChild(0);
  if (CPNodeTypePcr* global = FindGroupOfKind(fresh.GetRoot(), kTypeKindGlobal))
    for (int position = 0; global->GetNbChild() > 0; ++position) stored->InsertChild(position, global->DetachChild(0));
  // Set before the check for "Available", because ConstructAvailable called without arguments
  // copies from this root and loading has cleared it.
  tree.SetGlobalRoot(stored);
  // Searched after the refill, so a group that was deleted with the old contents cannot be found.
  // When one is found, its stored types and records are kept as they are.
  CPNodeTypePcr* available = FindGroupOfKind(root, kTypeKindAvailable);
  if (!available) {
    available = new CPNodeTypePcr;
    available->SetGroup(kTypeIdAvailable, kTypeKindAvailable, "");
    root->InsertChild(0, available);
    tree.SetAvalaibleRoot(available);
    ConstructAvailable(tree);
  }
  tree.SetAvalaibleRoot(available);
  // Both branches take their label from the current text, whatever name the file held.
  tree.GetGlobalRoot()->SetName(GetKindLabelText(1).c_str());
  tree.GetAvalaibleRoot()->SetName(GetKindLabelText(0).c_str());
}
