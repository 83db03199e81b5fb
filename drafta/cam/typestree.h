// The tree of toolpath types offered by the creation window: a fixed branch "Group" that lists
// every kind of the CAM plug-in in its families, and a user branch "Available" where the user
// keeps copies of types, renames them, groups them and where each copy remembers the parameter
// record last used with it. The user branch survives between sessions in CONFIG\PathParam.TPP.
//
// A node is either a group (children, no record) or a toolpath type (no children, one record).
// Every node is owned by its parent; deleting a node deletes its subtree and every record in it.
// Everything here runs on the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "afx/cobject.h"
#include "afx/cstring.h"

class CArchive;
class CParamPcr;

// Kinds and identifiers of the groups (toolpath types carry the kind 0 to 19 and their
// picture id).
inline constexpr int kTypeKindUserGroup = -1;    // made with "Add a group" (id -1)
inline constexpr int kTypeKindFamily = -2;       // built-in family (ids -4 to -7)
inline constexpr int kTypeKindAvailable = -3;    // "Available" (id -2)
inline constexpr int kTypeKindGlobal = -4;       // "Group" (id -3)
inline constexpr int kTypeKindRoot = -5;         // "General", the root as displayed (id -8)
inline constexpr int kTypeIdUserGroup = -1;
inline constexpr int kTypeIdAvailable = -2;
inline constexpr int kTypeIdGlobal = -3;
inline constexpr int kTypeIdRoot = -8;

// The stored kind of a type node without a record.
inline constexpr int kTypeNoRecord = -1000;

class CPNodeTypePcr : public CObject {
  DECLARE_SERIAL(CPNodeTypePcr)

 public:
  CPNodeTypePcr();
  ~CPNodeTypePcr() override;
  CPNodeTypePcr(const CPNodeTypePcr&) = delete;
  CPNodeTypePcr& operator=(const CPNodeTypePcr&) = delete;

  bool IsGroup() const { return m_isGroup; }
  int GetNbChild() const { return static_cast<int>(m_children.size()); }
  // Null outside 0..count-1.
  CPNodeTypePcr* GetChild(int index) const;
  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  int GetId() const { return m_id; }
  int GetKind() const { return m_kind; }
  CParamPcr* GetParamPcr() const { return m_param; }
  bool GetSpareFlag1() const { return m_spare1; }
  bool GetSpareFlag2() const { return m_spare2; }
  void SetSpareFlags(bool first, bool second) {
    m_spare1 = first;
    m_spare2 = second;
  }

  // Makes the node a group with these values; its children stay.
  void SetGroup(int id, int kind, const CString& name);
  // Makes the node a toolpath type; takes ownership of the record (the previous one is freed
  // unless it is the same).
  void SetPath(int id, int kind, const CString& name, bool spareFlag1, CParamPcr* record);
  // Frees the current record and keeps a clone of the given one; the caller keeps its own.
  void SetParamPcr(const CParamPcr* record);

  // Append / insert at the index (clamped to 0..count). Refused, with nothing done and the
  // node still the caller's, when this node is not a group, when the node is null, or when the
  // node would end up inside itself.
  bool AddChild(CPNodeTypePcr* node);
  bool InsertChild(int index, CPNodeTypePcr* node);
  // Deletes the child at the index with its subtree; groups only.
  bool DeleteChild(int index);
  // DeleteChild of the node when it is a direct child; false otherwise.
  bool RemoveChild(CPNodeTypePcr* node);
  // Takes the child at the index out of this group and inserts it into the destination at the
  // destination index (clamped). Refused when the destination lies inside that child.
  bool MoveChildTo(int index, int destIndex, CPNodeTypePcr* dest);
  // Inserts a deep copy of the child at the index into the destination.
  bool CopyChildTo(int index, int destIndex, CPNodeTypePcr* dest);
  // The child at the index taken out of this group, now the caller's; null outside the range.
  CPNodeTypePcr* DetachChild(int index);

  // Deletes every child and the record.
  void Clear();
  // Clears this node, then copies the children (deep), both flags, id, kind, name and a clone
  // of the record.
  void CopyFrom(const CPNodeTypePcr& other);
  // A new deep copy, the caller's.
  CPNodeTypePcr* Duplicate() const;

  // Pre-order over groups only, this node included; exact comparison. First match or null.
  CPNodeTypePcr* FindGroupByName(const CString& name);
  // The group holding the node (depth first, children in order, each searched before the next)
  // and the node's index in it; null when the node is not below this one.
  CPNodeTypePcr* FindParent(const CPNodeTypePcr* node, int& index);
  // True when the node is this node or lies anywhere below it.
  bool Contains(const CPNodeTypePcr* node) const;
  // Pre-order; the first node with that kind, or null.
  CPNodeTypePcr* FindByKind(int kind);
  // 0 for a type; for a group its child count plus the count of every child.
  int CountDescendants() const;
  // The first of base + 1, base + 2 ... that no group of the subtree carries.
  CString MakeUniqueName(const CString& base);

  // The stored form of the node and its subtree (see the tree's file below).
  void Serialize(CArchive& ar) override;

 private:
  std::vector<CPNodeTypePcr*> m_children;
  bool m_isGroup = false;
  bool m_spare1 = false;
  bool m_spare2 = false;
  int m_id = 0;
  int m_kind = 0;
  CString m_name;
  CParamPcr* m_param = nullptr;
  int m_depth = 0;  // nesting while a stored form is read
};

class CPTreeTypePcr : public CObject {
  DECLARE_SERIAL(CPTreeTypePcr)

 public:
  CPTreeTypePcr();
  ~CPTreeTypePcr() override;
  CPTreeTypePcr(const CPTreeTypePcr&) = delete;
  CPTreeTypePcr& operator=(const CPTreeTypePcr&) = delete;

  CPNodeTypePcr* GetRoot() const { return m_root; }
  CPNodeTypePcr* GetAvalaibleRoot() const { return m_available; }
  void SetAvalaibleRoot(CPNodeTypePcr* node) { m_available = node; }
  CPNodeTypePcr* GetGlobalRoot() const { return m_global; }
  void SetGlobalRoot(CPNodeTypePcr* node) { m_global = node; }

  // FindParent from the root.
  CPNodeTypePcr* GetParentNode(const CPNodeTypePcr* node, int& index) const;
  // True when b is a or lies below a.
  static bool IsAChildOf(const CPNodeTypePcr* a, const CPNodeTypePcr* b);
  // Moves the source onto the target: into a target group at index 0, else into the target's
  // group at the target's index (the source is taken out first). False without a parent of
  // the source or of a target type, or when the target lies inside the source.
  bool MoveNode(CPNodeTypePcr* source, CPNodeTypePcr* target);
  // The same destination rule with a deep copy of the source; the source stays. Copies of the
  // "Available" and "Group" groups are groups of the user's (kind and id -1).
  bool CopyNode(CPNodeTypePcr* source, CPNodeTypePcr* target);
  // Deletes the node from the parent's subtree: direct children first, then each child in
  // order. False when the node is not there.
  bool DelChild(CPNodeTypePcr* parent, CPNodeTypePcr* node);
  void ClearDataBase() {}

  // Writes the root's children to the file through a private file beside it renamed over the
  // old one, so that a failure leaves the previous file whole. False when nothing was written.
  bool SaveGlobalCPTree(const char* path);
  // Reads the root's children from the file. A file that cannot be opened changes nothing and
  // gives false. A damaged file (short, or with values no file of this program holds) gives
  // false with the reason in `error` (when given) and leaves the tree as it was.
  bool LoadGlobalCPTree(const char* path, std::string* error = nullptr);

  // N and the root's children, the stored form of the file.
  void Serialize(CArchive& ar) override;

 private:
  // The root without children or record, neither branch known.
  void Empty();

  CPNodeTypePcr* m_root = nullptr;
  CPNodeTypePcr* m_available = nullptr;
  CPNodeTypePcr* m_global = nullptr;
};

// "%s\CONFIG\%s" with the installation root and the file name, as a native path.
std::string GetPathFileInConfig(const char* fileName);

// Builds the nodes of a (stripped) description text under the parent: groups for entries with
// children or of kind -3, toolpath types with a default record of the CAM plug-in otherwise.
// The "Available" and "Group" entries become the tree's available and global roots.
void FillTypeTree(CPTreeTypePcr& tree, const std::string& description, CPNodeTypePcr* parent);
// Appends a deep copy of every toolpath type below the source (depth first, children in order)
// to the target; null arguments are the global root and the available root.
void ConstructAvailable(CPTreeTypePcr& tree, CPNodeTypePcr* source = nullptr, CPNodeTypePcr* target = nullptr);
// The tree as the creation window opens it: the stored user branch from the file when it can be
// read (the fixed branch always rebuilt from the description with fresh records), else the whole
// description with a copy of every type in "Available". `description` empty: the program's own.
void InitTypeTree(CPTreeTypePcr& tree, const std::string& path, const std::string& description = std::string());
