// The tool tree, the database file and the used-tool tree of a database object.
#include "bdonode.h"

#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "toolrastrings.h"
#include "win/tempfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

// Keeps tools in trees of groups and leaves, and moves the global tree between memory and its
// file. A group owns its children through raw pointers, so deleting a node deletes its whole
// subtree, and most queries recurse from the node they are called on. BdOBaseOutil holds two such
// trees: the global one, which is loaded and saved, and the used one, which stays in memory. A
// failed load sets a flag that blocks later saves.
IMPLEMENT_SERIAL(BdONode, CObject, 1)
IMPLEMENT_SERIAL(BdOBaseOutil, CObject, 1)

namespace {

// Groups nested deeper than this are taken for a damaged file: reading them would only exhaust
// the stack.
constexpr int kMaxDepth = 1000;
constexpr const char* kRootName = "Toto";

// Duplicate and negative indexes are collected as they come; GetUniqueIndex copes with both.
void CollectIndexes(const BdONode* node, std::vector<int>& out) {
  if (!node->IsGroup()) {
    out.push_back(node->GetIndex());
    return;
  }
  for (int i = 0; i < node->GetNbChild(); ++i) CollectIndexes(node->GetChild(i), out);
}

void CollectLeaves(const BdONode* node, std::vector<BdONode*>& out) {
  if (!node->IsGroup()) {
    out.push_back(const_cast<BdONode*>(node));
    return;
  }
  for (int i = 0; i < node->GetNbChild(); ++i) CollectLeaves(node->GetChild(i), out);
}

}  // namespace

// The result points into the tree and owns nothing, so it is valid only until a node in it is
// deleted. For leaves with indexes 5, 3, -1, 3 the range is 3 to 5, and the result is the first
// tool with index 3, then the one with 5.
std::vector<BdONode*> ToolsByIndex(const BdONode* root) {
  std::vector<BdONode*> leaves;
  CollectLeaves(root, leaves);
  int lo = root->GetMinIndex();
  int hi = root->GetMaxIndex();
  // Stable: of several tools with one index, the first in tree order comes first and is kept.
  std::stable_sort(leaves.begin(), leaves.end(),
                   [](const BdONode* a, const BdONode* b) { return a->GetIndex() < b->GetIndex(); });
  std::vector<BdONode*> out;
  for (BdONode* leaf : leaves) {
    int i = leaf->GetIndex();
    if (i < lo || i > hi) continue;
    if (!out.empty() && out.back()->GetIndex() == i) continue;
    out.push_back(leaf);
  }
  return out;
}

// ---- BdONode --------------------------------------------------------------------------------

BdONode::BdONode() = default;

BdONode::BdONode(const BdONode& other) : CObject(other) { Assign(other); }

BdONode::~BdONode() { DeleteChildren(); }

void BdONode::DeleteChildren() {
  for (BdONode* child : m_children) delete child;
  m_children.clear();
}

void BdONode::Assign(const BdONode& other) {
  if (this == &other) return;
  // Copy everything first: `other` may lie in this node's own subtree, which goes below.
  std::vector<BdONode*> copies;
  copies.reserve(other.m_children.size());
  // The copy constructor calls Assign in turn, so this copies the subtree level by level.
  for (const BdONode* child : other.m_children) copies.push_back(new BdONode(*child));
  const bool isGroup = other.m_isGroup;
  BdOTool tool(other.m_tool);
  CString name = other.m_name;
  DeleteChildren();
  m_children = std::move(copies);
  m_isGroup = isGroup;
  m_tool = tool;
  m_name = name;
}

void BdONode::SetAsGroup(const CString& name) {
  m_isGroup = true;
  m_name = name;
}

// The node's name and the tool's own name are stored separately and may differ: a given name goes
// to the node only. IsToolNameExist searches the node's name, while the equality of tools compares
// the tool's own.
void BdONode::SetAsLeaf(const BdOTool& tool, CString name) {
  m_isGroup = false;
  m_name = name.IsEmpty() ? tool.GetToolName() : name;
  m_tool = tool;
}

void BdONode::ClearNode() {
  m_isGroup = false;
  m_children.clear();
}

// On success the group owns the node and will delete it; on false it still belongs to the caller.
// InsertAtChild and InsertAfter follow the same rule.
bool BdONode::AddChild(BdONode* node) {
  if (!m_isGroup || !node) return false;
  m_children.push_back(node);
  return true;
}

bool BdONode::InsertAtChild(int position, BdONode* node) {
  if (!m_isGroup || !node) return false;
  // Out-of-range positions are clamped: with three children, -5 inserts at the front and 9 at the
  // end.
  if (position < 0) position = 0;
  if (position > GetNbChild()) position = GetNbChild();
  m_children.insert(m_children.begin() + position, node);
  return true;
}

bool BdONode::InsertAfter(BdONode* node, BdONode* after) {
  if (!m_isGroup || !node) return false;
  if (after) {
    for (size_t i = 0; i < m_children.size(); ++i) {
      if (m_children[i] == after) {
        m_children.insert(m_children.begin() + static_cast<long>(i) + 1, node);
        return true;
      }
    }
  }
  // Reached when `after` is null or is not a direct child of this group: the node then goes to the
  // end.
  m_children.push_back(node);
  return true;
}

bool BdONode::DelChild(int position) {
  if (!m_isGroup || position < 0 || position >= GetNbChild()) return false;
  delete m_children[static_cast<size_t>(position)];
  m_children.erase(m_children.begin() + position);
  return true;
}

bool BdONode::DelChild(BdONode* node) {
  if (!m_isGroup) return false;
  for (int i = 0; i < GetNbChild(); ++i)
    if (m_children[static_cast<size_t>(i)] == node) return DelChild(i);
  return false;
}

BdONode* BdONode::DetachChild(int position) {
  if (position < 0 || position >= GetNbChild()) return nullptr;
  BdONode* node = m_children[static_cast<size_t>(position)];
  m_children.erase(m_children.begin() + position);
  return node;
}

// The destination is checked before the node is detached, so the insertion cannot refuse it and
// leave it without an owner. Within one group, `to` counts positions in the list after the node
// has been taken out.
bool BdONode::MoveChild(int from, int to, BdONode* destination) {
  if (!m_isGroup || !destination || !destination->m_isGroup) return false;
  BdONode* node = DetachChild(from);
  if (!node) return false;
  return destination->InsertAtChild(to, node);
}

// Counts groups as well as tools but not this node: a group holding one group of two tools gives
// 3, where GetNbTools gives 2.
long BdONode::CountChild() const {
  long n = 0;
  for (const BdONode* child : m_children) n += 1 + child->CountChild();
  return n;
}

int BdONode::GetNbTools() const {
  if (!m_isGroup) return 1;
  int n = 0;
  for (const BdONode* child : m_children) n += child->GetNbTools();
  return n;
}

// An empty group yields -1, the same value that stands for "no index yet" in the loop.
int BdONode::GetMaxIndex() const {
  if (!m_isGroup) return GetIndex();
  int best = -1;
  for (const BdONode* child : m_children) {
    int v = child->GetMaxIndex();
    if (best == -1 || v > best) best = v;
  }
  return best;
}

int BdONode::GetMinIndex() const {
  if (!m_isGroup) return GetIndex();
  int best = -1;
  for (const BdONode* child : m_children) {
    int v = child->GetMinIndex();
    // -1 comes from an empty group or a tool without an index; taken as a minimum it would hide
    // the real ones.
    if (v == -1) continue;
    if (best == -1 || v < best) best = v;
  }
  return best;
}

BdONode* BdONode::IsUsedIndex(int index) const {
  if (!m_isGroup) return GetIndex() == index ? const_cast<BdONode*>(this) : nullptr;
  for (const BdONode* child : m_children)
    if (BdONode* n = child->IsUsedIndex(index)) return n;
  return nullptr;
}

BdONode* BdONode::IsToolNameExist(const CString& name) const {
  if (!m_isGroup) return m_name.Utf8() == name.Utf8() ? const_cast<BdONode*>(this) : nullptr;
  for (const BdONode* child : m_children)
    if (BdONode* n = child->IsToolNameExist(name)) return n;
  return nullptr;
}

BdONode* BdONode::IsGroupNameExist(const CString& name) const {
  if (!m_isGroup) return nullptr;
  if (m_name.Utf8() == name.Utf8()) return const_cast<BdONode*>(this);
  for (const BdONode* child : m_children)
    if (BdONode* n = child->IsGroupNameExist(name)) return n;
  return nullptr;
}

BdONode* BdONode::GetToolNodeIfExist(const BdOTool& tool) const {
  if (!m_isGroup) return m_tool == tool ? const_cast<BdONode*>(this) : nullptr;
  for (const BdONode* child : m_children)
    if (BdONode* n = child->GetToolNodeIfExist(tool)) return n;
  return nullptr;
}

// Only the first leaf of that name is compared, and the comparison leaves the index out, so the
// same tool stored under another index still gives 1.
int BdONode::IsToolExist(const BdOTool& tool) const {
  const BdONode* leaf = IsToolNameExist(tool.GetToolName());
  if (!leaf) return 2;
  return leaf->m_tool == tool ? 1 : 0;
}

// `position` is written only when the parent is found. The node this is called on has no parent
// here, so asking for it gives null.
BdONode* BdONode::GetParentNode(const BdONode* node, int& position) const {
  if (!m_isGroup) return nullptr;
  for (int i = 0; i < GetNbChild(); ++i) {
    if (m_children[static_cast<size_t>(i)] == node) {
      position = i;
      return const_cast<BdONode*>(this);
    }
  }
  for (const BdONode* child : m_children)
    if (BdONode* p = child->GetParentNode(node, position)) return p;
  return nullptr;
}

// The direction is the reverse of what the name suggests: true when `node` is this node or lies
// somewhere below it.
bool BdONode::IsAChildOf(const BdONode* node) const {
  if (node == this) return true;
  for (const BdONode* child : m_children)
    if (child->IsAChildOf(node)) return true;
  return false;
}

// The numbered form is used even when `base` itself is free: "Mill" gives "Mill (1)", or "Mill
// (2)" if that one is taken.
CString BdONode::FindUniqueToolName(const CString& base) const {
  for (int n = 1;; ++n) {
    CString candidate;
    candidate.Format("%s (%d)", base, n);
    if (!IsToolNameExist(candidate)) return candidate;
  }
}

CString BdONode::FindUniqueGroupName(const CString& base) const {
  for (int n = 1;; ++n) {
    CString candidate;
    candidate.Format("%s%d", base, n);
    if (!IsGroupNameExist(candidate)) return candidate;
  }
}

void BdONode::Serialize(CArchive& ar) { SerializeNode(ar, 0); }

// Writing and reading must keep the same order of fields. Reading appends to the children already
// there, so it expects a node that has none.
void BdONode::SerializeNode(CArchive& ar, int depth) {
  if (ar.IsStoring()) {
    // An empty group writes 0, which keeps it apart from a leaf, written as -1.
    int32_t count = m_isGroup ? GetNbChild() : -1;
    ar << count;
    ar << m_name;
    if (m_isGroup) {
      for (BdONode* child : m_children) child->SerializeNode(ar, depth + 1);
    } else {
      m_tool.Serialize(ar);
    }
    return;
  }
  if (depth > kMaxDepth) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  int32_t count = 0;
  ar >> count;
  ar >> m_name;
  if (count < 0) {
    m_isGroup = false;
    m_tool.Serialize(ar);
    return;
  }
  m_isGroup = true;
  // Each child takes at least its count and its name's length byte, so a count larger than the
  // data makes the archive run out and throw; no count is trusted to reserve memory.
  for (int32_t i = 0; i < count; ++i) {
    auto* child = new BdONode;
    m_children.push_back(child);  // owned from here on, also when its reading throws
    child->SerializeNode(ar, depth + 1);
  }
}

// ---- BdOBaseOutil ---------------------------------------------------------------------------

BdOBaseOutil::BdOBaseOutil() {
  m_used = new BdONode;
  m_used->SetAsGroup(kRootName);
  m_global = new BdONode;
  m_global->SetAsGroup(kRootName);
}

BdOBaseOutil::~BdOBaseOutil() {
  delete m_used;
  delete m_global;
}

void BdOBaseOutil::ClearDataBase() {
  delete m_used;
  delete m_global;
  m_used = new BdONode;
  m_used->SetAsGroup(kRootName);
  m_global = new BdONode;
  m_global->SetAsGroup(kRootName);
}

void BdOBaseOutil::Serialize(CArchive& ar) { m_global->Serialize(ar); }

int BdOBaseOutil::LoadGlobalBD(const CString& path) {
  CFile file;
  CFileException error;
  // The exception object lives on the stack and must not be freed as a heap object.
  error.m_bAutoDelete = FALSE;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &error)) return kLoadMissing;
  try {
    CArchive ar(&file, CArchive::load);
    m_global->Serialize(ar);
    ar.Close();
    file.Close();
    return kLoadRead;
  } catch (CException* e) {
    // Exceptions of this class library are caught by pointer, and the handler has to release them.
    e->Delete();
  }
  // Whatever was read of a damaged file is dropped: an empty database that refuses to be saved.
  delete m_global;
  m_global = new BdONode;
  m_global->SetAsGroup(kRootName);
  m_unreadable = true;
  file.Abort();
  return kLoadDamaged;
}

bool BdOBaseOutil::SaveGlobalBD(const CString& path) const {
  if (m_unreadable) return false;
  std::string target = path.Utf8();
  size_t slash = target.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  int fd = -1;
  // The temporary file lies in the target's folder because a rename replaces a file in one step
  // only within the same file system.
  std::string temp = qv::CreatePrivateTempFileIn(folder, ".ToolDataBase.", ".tmp", &fd);
  if (temp.empty()) return false;
  bool ok = true;
  try {
    CFile file(fd);
    CArchive ar(&file, CArchive::store);
    m_global->Serialize(ar);
    // Closing the archive flushes its buffer, so it is done inside the try, where a failed write
    // still turns `ok` to false.
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  }
  // The database keeps the mode it had; a new one gets the usual mode of a settings file.
  struct stat st;
  mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (ok && ::fchmod(fd, mode) != 0) ok = false;
  // Closing comes first in its own test, so the descriptor is released even after an earlier
  // failure, and an error reported only at closing still prevents the rename.
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

BdONode* BdOBaseOutil::GetParentNode(const BdONode* node, int& position) const {
  if (BdONode* p = m_used->GetParentNode(node, position)) return p;
  return m_global->GetParentNode(node, position);
}

// Searches the whole subtree below `parent` and deletes the node with everything under it;
// `parent` itself is never removed.
bool BdOBaseOutil::DelChild(BdONode* parent, BdONode* node) {
  if (!parent || !parent->IsGroup()) return false;
  if (parent->DelChild(node)) return true;
  for (int i = 0; i < parent->GetNbChild(); ++i)
    if (DelChild(parent->GetChild(i), node)) return true;
  return false;
}

// `after` gives the position to insert at, unless `target` is a tool: then the node goes into that
// tool's group, at the tool's position.
bool BdOBaseOutil::MoveNode(BdONode* node, BdONode* target, BdONode* after) {
  int i = 0;
  BdONode* parent = GetParentNode(node, i);
  if (!parent || !target) return false;
  int k = 0;
  BdONode* destination = target;
  if (after) {
    int pos = 0;
    BdONode* afterParent = GetParentNode(after, pos);
    k = pos;
    // Within one group, taking the node out shifts later children down by one. In A B C D, moving
    // A after C keeps k at 2 and gives B C A D; moving D after A raises k from 0 to 1 and gives A
    // D B C.
    if (afterParent != parent) ++k;
    else if (k <= i) ++k;
  }
  if (!target->IsGroup()) {
    int pos = 0;
    destination = GetParentNode(target, pos);
    if (!destination) return false;
    k = pos;
  }
  return parent->MoveChild(i, k, destination);
}

int BdOBaseOutil::GetUniqueIndex() const {
  int lo = GetMinIndex();
  // The number just below the smallest index is free without a search: a smallest index of 5 gives
  // 4.
  if (lo > 0) return lo - 1;
  // The smallest free index from 0 up: one sorted pass instead of a search per candidate, since
  // a stored index may be as large as the int range.
  std::vector<int> used;
  CollectIndexes(m_global, used);
  std::sort(used.begin(), used.end());
  // Indexes 0, 1, 1, 3 give 2, and an empty tree gives 0. The wider type lets the candidate pass
  // INT_MAX without overflow when every index is taken, which then gives -1.
  long long candidate = 0;
  for (int v : used) {
    if (v < candidate) continue;
    if (v > candidate) break;
    ++candidate;
  }
  return candidate > INT_MAX ? -1 : static_cast<int>(candidate);
}

// Call this before the tool's leaf joins the global tree, or the tool would find its own index in
// use. A negative index is left alone.
void BdOBaseOutil::EnsureUniqueIndex(BdOTool& tool) const {
  if (tool.GetIndex() >= 0 && IsUsedIndex(tool.GetIndex())) tool.SetIndex(GetUniqueIndex());
}

bool BdOBaseOutil::AddUsedTool(const BdOTool& tool) {
  CString name = tool.GetToolName();
  // A global tool of the same name but with other data makes this one a local variant, so its name
  // gets a suffix.
  if (m_global->IsToolExist(tool) == 0) name += ToolraString(kIdsLocal);
  return AddUsedToolIfNotExist(tool, name);
}

bool BdOBaseOutil::AddUsedToolIfNotExist(const BdOTool& tool, CString name) {
  BdOTool named(tool);
  // The name is set before the lookup because equality of tools includes it.
  named.SetToolName(name);
  int state = m_used->IsToolExist(named);
  if (state == 1) return true;
  if (state == 0) {
    name = m_used->FindUniqueToolName(name);
    named.SetToolName(name);
  }
  auto* leaf = new BdONode;
  leaf->SetAsLeaf(named, name);
  m_used->AddChild(leaf);
  return true;
}
