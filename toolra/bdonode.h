// The tool tree (groups holding groups and tools) and a tool database held in memory.
//
// The database file ToolDataBase.dbt is the serialised global root and nothing else: per node
// an int32 count (children of a group, -1 for a leaf), the node's name as an archive string, then
// the children, or for a leaf the tool (Flag, name, 888 record bytes).
#pragma once
#include "bdotool.h"

#include <vector>

class BdONode : public CObject {
  DECLARE_SERIAL(BdONode)

 public:
  BdONode();
  // Copies are deep: the copy gets its own copies of the whole subtree.
  BdONode(const BdONode& other);
  ~BdONode() override;
  BdONode& operator=(const BdONode& other) {
    Assign(other);
    return *this;
  }
  void Assign(const BdONode& other);

  void SetAsGroup(const CString& name);
  // The node's name is `name`, or the tool's name when `name` is empty.
  void SetAsLeaf(const BdOTool& tool, CString name);
  // A leaf without children; the children are let go, not deleted (the caller owns them now).
  void ClearNode();

  bool IsGroup() const { return m_isGroup; }
  CString GetName() const { return m_name; }
  const CString& Name() const { return m_name; }
  BdOTool GetTool() const { return m_tool; }
  BdOTool& Tool() { return m_tool; }
  const BdOTool& Tool() const { return m_tool; }
  int GetIndex() const { return m_tool.GetIndex(); }
  void SetIndex(int index) { m_tool.SetIndex(index); }

  int GetNbChild() const { return static_cast<int>(m_children.size()); }
  BdONode* GetChild(int i) const { return m_children[static_cast<size_t>(i)]; }
  bool AddChild(BdONode* node);
  bool InsertAtChild(int position, BdONode* node);
  bool InsertAfter(BdONode* node, BdONode* after);
  bool DelChild(int position);
  bool DelChild(BdONode* node);
  bool MoveChild(int from, int to, BdONode* destination);
  // Takes the child at `position` out of the list without deleting it.
  BdONode* DetachChild(int position);

  long CountChild() const;
  int GetNbTools() const;
  int GetMaxIndex() const;
  int GetMinIndex() const;
  BdONode* IsUsedIndex(int index) const;
  BdONode* GetToolNodeIfExistForIndex(int index) const { return IsUsedIndex(index); }
  BdONode* IsToolNameExist(const CString& name) const;
  BdONode* IsGroupNameExist(const CString& name) const;
  BdONode* GetToolNodeIfExist(const BdOTool& tool) const;
  // 2: no leaf of that name; 1: the first leaf of that name holds an equal tool; 0: another tool.
  int IsToolExist(const BdOTool& tool) const;
  BdONode* GetParentNode(const BdONode* node, int& position) const;
  bool IsAChildOf(const BdONode* node) const;
  CString FindUniqueToolName(const CString& base) const;
  CString FindUniqueGroupName(const CString& base) const;

  void Serialize(CArchive& ar) override;

 private:
  void DeleteChildren();
  void SerializeNode(CArchive& ar, int depth);

  std::vector<BdONode*> m_children;
  bool m_isGroup = false;
  BdOTool m_tool;
  CString m_name;
};

// The first tool (in tree order) of each index from the subtree's smallest to its largest index,
// in ascending index order: the order in which the tool lists show the stored tools.
std::vector<BdONode*> ToolsByIndex(const BdONode* root);

class BdOBaseOutil : public CObject {
  DECLARE_SERIAL(BdOBaseOutil)

 public:
  // Results of LoadGlobalBD.
  enum LoadResult { kLoadDamaged = -1, kLoadMissing = 0, kLoadRead = 1 };

  BdOBaseOutil();
  ~BdOBaseOutil() override;
  BdOBaseOutil(const BdOBaseOutil&) = delete;
  BdOBaseOutil& operator=(const BdOBaseOutil&) = delete;

  BdONode* GetGlobalRoot() const { return m_global; }
  BdONode* GetUsedRoot() const { return m_used; }

  // Reads the file into the global root. A missing file leaves the tree as it is. A damaged file
  // (short, a count or nesting it cannot hold) leaves an empty database marked unreadable, which
  // SaveGlobalBD then refuses to write anywhere: a file that could not be read is never replaced.
  int LoadGlobalBD(const CString& path);
  // Writes the global root to a temporary file beside `path` and renames it over the file; false
  // (the old file untouched) when anything fails or the database was unreadable.
  bool SaveGlobalBD(const CString& path) const;
  bool IsUnreadable() const { return m_unreadable; }

  void Serialize(CArchive& ar) override;
  void ClearDataBase();

  BdONode* GetParentNode(const BdONode* node, int& position) const;
  bool IsAChildOf(const BdONode* parent, const BdONode* node) const { return parent->IsAChildOf(node); }
  bool DelChild(BdONode* parent, BdONode* node);
  bool MoveNode(BdONode* node, BdONode* target, BdONode* after);

  int GetMaxIndex() const { return m_global->GetMaxIndex(); }
  int GetMinIndex() const { return m_global->GetMinIndex(); }
  BdONode* IsUsedIndex(int index) const { return m_global->IsUsedIndex(index); }
  int GetNbTools() const { return m_global->GetNbTools(); }
  int GetUniqueIndex() const;
  // Gives the tool a free index when another tool of the global tree already has its index.
  void EnsureUniqueIndex(BdOTool& tool) const;

  bool AddUsedTool(const BdOTool& tool);

 protected:
  bool AddUsedToolIfNotExist(const BdOTool& tool, CString name);

 private:
  BdONode* m_used = nullptr;
  BdONode* m_global = nullptr;
  bool m_unreadable = false;
};
