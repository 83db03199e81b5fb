/*
 * Checks the tool tree and its database file: the exact bytes of a save, the refusal of damaged
 * input, and the copying, naming, numbering and moving of nodes. Tests build small trees with
 * MakeGroup and MakeLeaf, then compare child names in order or the bytes on disk. The fixture's
 * private folder lets them break and rewrite the database file freely. Where a tree has no
 * BdOBaseOutil to hold it, the test deletes the root itself.
 */
#include "toolratest.h"

#include <cstring>
#include <filesystem>

namespace {

using Tree = ToolraTest;

std::vector<std::string> ChildNames(const BdONode* group) {
  std::vector<std::string> names;
  for (int i = 0; i < group->GetNbChild(); ++i) names.push_back(group->GetChild(i)->GetName().Utf8());
  return names;
}

TEST_F(Tree, FreshDatabaseIsNineBytes) {
  BdOBaseOutil base;
  ASSERT_TRUE(base.SaveGlobalBD(DatabasePath().c_str()));
  // A child count of four bytes, a length byte of 4 and the name make 4 + 1 + 4 = 9. The explicit
  // length is needed because the literal starts with zero bytes.
  EXPECT_EQ(ReadFile(DatabasePath()), std::string("\0\0\0\0\x04Toto", 9));
}

TEST_F(Tree, GroupHoldingOneToolIsWrittenNodeByNode) {
  BdOTool t = MakeTool("T", 5);
  SaveDatabase(DatabasePath(), {MakeGroup("G", {MakeLeaf(t)})});
  std::string bytes = ReadFile(DatabasePath());
  // A group is its child count, low byte first, then its name. A leaf has -1 in place of the
  // count, then its name, a 1 and the name again, and last the record: 9 + 6 + 6 + 6 = 27 bytes
  // before the record.
  std::string expected = std::string("\1\0\0\0\x04Toto", 9) + std::string("\1\0\0\0\x01G", 6) +
                         std::string("\xff\xff\xff\xff\x01T", 6) + std::string("\1\0\0\0\x01T", 6);
  uint8_t record[kToolRecordSize];
  ToolRecordToBytes(*t.GetToolData(), record);
  expected.append(reinterpret_cast<const char*>(record), kToolRecordSize);
  EXPECT_EQ(bytes, expected);

  BdOBaseOutil back;
  EXPECT_EQ(back.LoadGlobalBD(DatabasePath().c_str()), BdOBaseOutil::kLoadRead);
  const BdONode* leaf = back.GetGlobalRoot()->IsToolNameExist("T");
  ASSERT_NE(leaf, nullptr);
  EXPECT_TRUE(leaf->Tool() == t);
  EXPECT_EQ(leaf->GetIndex(), 5);
  EXPECT_TRUE(back.GetGlobalRoot()->GetChild(0)->IsGroup());
}

TEST_F(Tree, DamagedFilesReadAsUnreadableAndAreNeverOverwritten) {
  BdOTool t = MakeTool("T", 1);
  SaveDatabase(DatabasePath(), {MakeGroup("G", {MakeLeaf(t)})});
  std::string good = ReadFile(DatabasePath());
  std::string deep;
  // Each group claims one child, which is the next group, so a reader that recursed without a
  // limit would go 5000 levels down.
  for (int i = 0; i < 5000; ++i) deep += std::string("\1\0\0\0\x01G", 6);
  const std::string damaged[] = {
      good.substr(0, good.size() - 1),                              // one record byte short
      good.substr(0, 12),                                           // ends inside a name
      std::string("\xff\xff\xff\x7f\x04Toto", 9),                   // a count the file cannot hold
      std::string("\1\0\0\0\x04Toto\xff\xff\xff\xff\xff\xfe\xff", 16),  // a leaf with a huge name
      deep,                                                         // groups nested beyond reason
  };
  for (const std::string& bytes : damaged) {
    WriteFile(DatabasePath(), bytes);
    BdOBaseOutil base;
    EXPECT_EQ(base.LoadGlobalBD(DatabasePath().c_str()), BdOBaseOutil::kLoadDamaged);
    EXPECT_TRUE(base.IsUnreadable());
    EXPECT_EQ(base.GetNbTools(), 0);
    // The refusal belongs to the object that met the damaged file: once its load has failed,
    // saving must fail too, or an empty tree would replace data that might still be recovered.
    EXPECT_FALSE(base.SaveGlobalBD(DatabasePath().c_str()));
    EXPECT_EQ(ReadFile(DatabasePath()), bytes);
    // The exported functions answer "not found" and leave the file alone.
    TOutil out;
    EXPECT_EQ(BdOOutilGet("T", &out), 0);
    EXPECT_EQ(GetNbOutil(), 0);
    EXPECT_EQ(OutilDelete("T"), 0);
    BdOTool added = MakeTool("X", 1);
    EXPECT_EQ(BdOAddTool("Special tools", &added), 0);
    EXPECT_EQ(ReadFile(DatabasePath()), bytes);
  }
}

TEST_F(Tree, SaveFailsCleanlyWithoutAFolder) {
  BdOBaseOutil base;
  EXPECT_FALSE(base.SaveGlobalBD((m_root + "/missing/ToolDataBase.dbt").c_str()));
}

TEST_F(Tree, SaveKeepsTheOldFileUntilTheNewOneIsComplete) {
  SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("A", 0))});
  SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("B", 0))});
  BdOBaseOutil base;
  base.LoadGlobalBD(DatabasePath().c_str());
  // The second save replaces the whole tree; nothing of A is merged into it.
  EXPECT_EQ(ChildNames(base.GetGlobalRoot()), std::vector<std::string>{"B"});
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(m_root + "/CONFIG")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Tree, CopiesAreDeep) {
  BdONode* a = MakeGroup("A", {MakeLeaf(MakeTool("x", 0)), MakeGroup("sub", {MakeLeaf(MakeTool("y", 1))})});
  {
    // The inner block destroys both copies before the original is looked at again, so a child
    // shared between them would already be deleted by then.
    BdONode b;
    b = *a;
    // Every descendant counts here, groups included: x, sub and y. GetNbTools below counts the
    // leaves alone and gives 2.
    EXPECT_EQ(b.CountChild(), 3);
    EXPECT_NE(b.GetChild(0), a->GetChild(0));
    BdONode c(*a);
    EXPECT_NE(c.GetChild(1)->GetChild(0), a->GetChild(1)->GetChild(0));
  }
  // Both copies are gone; the original still owns its intact subtree.
  EXPECT_EQ(a->GetNbTools(), 2);
  *a = *a->GetChild(1);  // assigning from its own subtree
  // The source was a child of the target, so the assignment must copy it before it lets the old
  // children go.
  EXPECT_EQ(ChildNames(a), std::vector<std::string>{"y"});
  delete a;
}

TEST_F(Tree, UniqueNames) {
  BdONode* root = MakeGroup("root", {MakeLeaf(MakeTool("V", 0))});
  EXPECT_EQ(root->FindUniqueToolName("V").Utf8(), "V (1)");
  // The suffix is added even when the plain name is free: W is not in the tree and still becomes
  // "W (1)". Group names get a bare number with no space or brackets.
  EXPECT_EQ(root->FindUniqueToolName("W").Utf8(), "W (1)");
  root->AddChild(MakeLeaf(MakeTool("V (1)", 1)));
  root->AddChild(MakeLeaf(MakeTool("V (2)", 2)));
  EXPECT_EQ(root->FindUniqueToolName("V").Utf8(), "V (3)");
  root->AddChild(MakeGroup("Group name1"));
  EXPECT_EQ(root->FindUniqueGroupName("Group name").Utf8(), "Group name2");
  delete root;
}

TEST_F(Tree, UniqueIndex) {
  // The answer is neither the highest index plus one nor simply the lowest free one. {3, 4} gives
  // 2, just below the lowest, while {0, 2} fills the gap with 1. With 2147483647 in use, adding
  // one to the highest would overflow. A negative index does not pull the answer below zero.
  struct {
    std::vector<int> indexes;
    int expected;
  } cases[] = {{{3, 4}, 2}, {{0, 2}, 1}, {{0, 1, 2}, 3}, {{}, 0}, {{0, 2147483647}, 1}, {{-1, 0}, 1}};
  for (const auto& c : cases) {
    BdOBaseOutil base;
    // A group without tools has no index to offer and must not disturb the search; with no tools
    // at all the answer is 0.
    base.GetGlobalRoot()->AddChild(MakeGroup("empty"));
    for (int i : c.indexes) base.GetGlobalRoot()->AddChild(MakeLeaf(MakeTool("t", i)));
    EXPECT_EQ(base.GetUniqueIndex(), c.expected);
  }
}

TEST_F(Tree, InsertAfterAndMoveNode) {
  BdOBaseOutil base;
  BdONode* root = base.GetGlobalRoot();
  BdONode* g = MakeGroup("g", {MakeLeaf(MakeTool("a", 0)), MakeLeaf(MakeTool("b", 1)), MakeLeaf(MakeTool("c", 2))});
  root->AddChild(g);
  BdONode* a = g->GetChild(0);
  BdONode* b = g->GetChild(1);
  BdONode* c = g->GetChild(2);
  // The third argument is the sibling the node is placed behind, so moving a behind c turns a, b,
  // c into b, c, a.
  EXPECT_TRUE(base.MoveNode(a, g, c));
  EXPECT_EQ(ChildNames(g), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_TRUE(base.MoveNode(a, g, b));
  EXPECT_EQ(ChildNames(g), (std::vector<std::string>{"b", "a", "c"}));
  // A tool dropped on a tool lands at that tool's place in its group.
  BdONode* h = MakeGroup("h", {MakeLeaf(MakeTool("d", 3))});
  root->AddChild(h);
  EXPECT_TRUE(base.MoveNode(c, h->GetChild(0), nullptr));
  // The leaf d was the target, so its group h receives c, in front of d.
  EXPECT_EQ(ChildNames(h), (std::vector<std::string>{"c", "d"}));
  EXPECT_FALSE(base.MoveNode(root, g, nullptr));  // a root has no parent

  BdONode* x = MakeLeaf(MakeTool("x", 9));
  EXPECT_TRUE(g->InsertAfter(x, g->GetChild(g->GetNbChild() - 1)));
  EXPECT_EQ(g->GetChild(g->GetNbChild() - 1), x);
  BdONode* y = MakeLeaf(MakeTool("y", 10));
  EXPECT_TRUE(root->InsertAfter(y, a));  // a grandchild: appended
  EXPECT_EQ(root->GetChild(root->GetNbChild() - 1), y);
}

TEST_F(Tree, LeavesRefuseChildren) {
  BdONode leaf;
  auto* child = new BdONode;
  EXPECT_FALSE(leaf.AddChild(child));
  EXPECT_FALSE(leaf.InsertAtChild(0, child));
  EXPECT_FALSE(leaf.DelChild(0));
  // A refused child is not taken over, so it still belongs to the caller.
  delete child;
}

TEST_F(Tree, ToolExistence) {
  BdONode* root = MakeGroup("root", {MakeGroup("g", {MakeLeaf(MakeTool("A", 1, 0.004))})});
  // The answer depends on name and dimensions. B has the stored tool's dimensions under another
  // name and gives 2; A with index 7 gives 1, as the differing index does not matter; A with
  // another diameter gives 0 although name and index agree.
  EXPECT_EQ(root->IsToolExist(MakeTool("B", 1)), 2);
  EXPECT_EQ(root->IsToolExist(MakeTool("A", 7, 0.004)), 1);
  EXPECT_EQ(root->IsToolExist(MakeTool("A", 1, 0.005)), 0);
  EXPECT_NE(root->GetToolNodeIfExist(MakeTool("A", 99)), nullptr);
  // The search includes the node it is called on, not just its descendants.
  EXPECT_EQ(root->IsGroupNameExist("root"), root);
  delete root;
}

TEST_F(Tree, UsedToolsBesideTheDatabase) {
  BdOBaseOutil base;
  base.GetGlobalRoot()->AddChild(MakeLeaf(MakeTool("A", 1, 0.004)));
  base.AddUsedTool(MakeTool("A", 5, 0.006));  // differs from the stored A
  base.AddUsedTool(MakeTool("A", 6, 0.008));  // differs from both
  base.AddUsedTool(MakeTool("A", 7, 0.004));  // equals the stored A
  base.AddUsedTool(MakeTool("A", 8, 0.004));  // the same again
  // Four additions leave three entries. A tool that differs from its stored namesake gets
  // "(Local)", and a second such tool a number as well; one equal to the stored tool keeps its
  // name and is entered once.
  EXPECT_EQ(ChildNames(base.GetUsedRoot()), (std::vector<std::string>{"A(Local)", "A(Local) (1)", "A"}));
  // The index the tool was added with is kept, not renumbered.
  EXPECT_EQ(base.GetUsedRoot()->GetChild(1)->GetIndex(), 6);
}

}  // namespace
