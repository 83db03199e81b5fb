// The tree of toolpath types: the built-in content, the node operations, the file PathParam.TPP
// (exact bytes, round trip, merge of the fixed branch, damaged files).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cam/typestree.h"
#include "parampcr.h"
#include "records/pcrrecord.h"
#include "types_support.h"

using namespace typestest;

namespace {

const char kGroupLaser[] = "Group laser(-2,-4){Laser(7,7) Laser 3D(18,18) Relivo Laser(19,19)}";
const char kGroup2D[] =
    "2D Group(-2,-5){Plotting(0,0) Vinyl(17,17) Drilling(1,1) Cutting 2D(3,3) Engraving 2D(2,2) Milling 2D(4,4) "
    "Sweeping(5,5) Contouring(6,6)}";
const char kGroup3D[] =
    "3D Group(-2,-6){Cutting 3D(8,8) Engraving 3D(9,9) Finishing(12,12) Finishing 3D(13,13) Intaglio(10,10) "
    "Sequence(11,11) Combo die(16,16)}";
const char kGroupRelief[] = "Rilvan group(-2,-7){Relivo(14,14) Relivo sequence(15,15)}";
const char kAvailableOrder[] =
    "Laser,Laser 3D,Relivo Laser,Plotting,Vinyl,Drilling,Cutting 2D,Engraving 2D,Milling 2D,Sweeping,Contouring,"
    "Cutting 3D,Engraving 3D,Finishing,Finishing 3D,Intaglio,Sequence,Combo die,Relivo,Relivo sequence";

std::string GlobalOutline() {
  return std::string("Group(-4,-3){") + kGroupLaser + " " + kGroup2D + " " + kGroup3D + " " + kGroupRelief + "}";
}

// A group node with the names as toolpath types without records.
CPNodeTypePcr* GroupOf(const char* name, std::initializer_list<const char*> children) {
  auto* group = new CPNodeTypePcr;
  group->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, name);
  for (const char* child : children) {
    auto* type = new CPNodeTypePcr;
    type->SetPath(2, 2, child, false, nullptr);
    group->AddChild(type);
  }
  return group;
}

class TypeTree : public TypesTest {};

TEST_F(TypeTree, FirstStartBuildsTheBuiltInFamiliesAndCopiesEveryTypeIntoAvailable) {
  CPTreeTypePcr tree;
  InitTypeTree(tree, TppPath());
  CPNodeTypePcr* root = tree.GetRoot();
  ASSERT_EQ(root->GetNbChild(), 2);
  EXPECT_EQ(tree.GetAvalaibleRoot(), root->GetChild(0));
  EXPECT_EQ(tree.GetGlobalRoot(), root->GetChild(1));
  EXPECT_EQ(Outline(tree.GetGlobalRoot()), GlobalOutline());
  CPNodeTypePcr* available = tree.GetAvalaibleRoot();
  EXPECT_EQ(available->GetName().Utf8(), "Available");
  EXPECT_EQ(available->GetKind(), kTypeKindAvailable);
  EXPECT_EQ(available->GetId(), kTypeIdAvailable);
  EXPECT_EQ(Names(available), kAvailableOrder);
  // Every type holds a default record of its kind, named after it; the copies have their own.
  for (int i = 0; i < available->GetNbChild(); ++i) {
    const CPNodeTypePcr* type = available->GetChild(i);
    const CParamPcr* record = type->GetParamPcr();
    ASSERT_NE(record, nullptr) << type->GetName().Utf8();
    EXPECT_EQ(record->GetType(), type->GetKind());
    EXPECT_EQ(record->GetName().Utf8(), type->GetName().Utf8());
    EXPECT_FALSE(type->GetSpareFlag1() || type->GetSpareFlag2());
    const CPNodeTypePcr* original = tree.GetGlobalRoot()->FindByKind(type->GetKind());
    ASSERT_NE(original, nullptr);
    EXPECT_NE(original->GetParamPcr(), record);
  }
  EXPECT_EQ(root->CountDescendants(), 2 + 20 + 4 + 20);
}

TEST_F(TypeTree, StoredFormIsExactAndRoundTripsByteForByte) {
  CPTreeTypePcr tree;
  auto* group = new CPNodeTypePcr;
  group->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Mine");
  group->SetSpareFlags(true, false);
  auto* type = new CPNodeTypePcr;
  type->SetPath(5, 5, "Sweep", false, nullptr);
  ASSERT_TRUE(group->AddChild(type));
  auto* empty = new CPNodeTypePcr;
  empty->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Empty");
  tree.GetRoot()->AddChild(group);
  tree.GetRoot()->AddChild(empty);
  const Bytes expected = {
      2, 0, 0, 0,                                                                          // top-level nodes
      1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,  // flags, kind, id, 1 child
      4, 'M', 'i', 'n', 'e',                                                               //
      0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,              // a type
      5, 'S', 'w', 'e', 'e', 'p', 0x18, 0xFC, 0xFF, 0xFF,                                  // no record: -1000
      0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,  // empty group
      5, 'E', 'm', 'p', 't', 'y'};
  EXPECT_EQ(Stored(tree), expected);
  ASSERT_TRUE(tree.SaveGlobalCPTree(TppPath().c_str()));
  EXPECT_EQ(ReadFile(TppPath()), expected);

  CPTreeTypePcr back;
  ASSERT_TRUE(back.LoadGlobalCPTree(TppPath().c_str()));
  EXPECT_EQ(Stored(back), expected);
  // The empty group comes back as a group; the type without a record as a type.
  EXPECT_TRUE(back.GetRoot()->GetChild(1)->IsGroup());
  EXPECT_EQ(back.GetRoot()->GetChild(1)->GetNbChild(), 0);
  const CPNodeTypePcr* sweep = back.GetRoot()->GetChild(0)->GetChild(0);
  EXPECT_FALSE(sweep->IsGroup());
  EXPECT_EQ(sweep->GetParamPcr(), nullptr);
  EXPECT_TRUE(back.GetRoot()->GetChild(0)->GetSpareFlag1());
}

TEST_F(TypeTree, WholeTreeWithRecordsRoundTripsAndKeepsTheUserBranchAcrossStarts) {
  Bytes saved;
  {
    CPTreeTypePcr tree;
    InitTypeTree(tree, TppPath());
    CPNodeTypePcr* available = tree.GetAvalaibleRoot();
    // A renamed copy with an edited record, a user group in "Available", a group and a new name
    // inside "Group", and a top-level group of the user's.
    CPNodeTypePcr* copy = available->GetChild(7);
    copy->SetName("My engraving \xC3\xA9");  // stored as one byte of the ANSI code page
    CParamPcr* edited = CloneParamPcr(copy->GetParamPcr());
    edited->SetName("edited");
    copy->SetParamPcr(edited);
    DeleteParamPcr(edited);
    available->InsertChild(0, GroupOf("Kept", {"a", "b"}));
    tree.GetGlobalRoot()->AddChild(GroupOf("Lost", {}));
    tree.GetGlobalRoot()->GetChild(0)->SetName("Renamed family");
    tree.GetGlobalRoot()->SetName("Renamed fixed");
    tree.GetAvalaibleRoot()->SetName("Renamed user");
    tree.GetRoot()->AddChild(GroupOf("Top", {"t"}));
    ASSERT_TRUE(tree.SaveGlobalCPTree(TppPath().c_str()));
    saved = ReadFile(TppPath());
    EXPECT_EQ(Stored(tree), saved);
    const std::string text = "\x0EMy engraving \xE9";
    const Bytes name(text.begin(), text.end());
    EXPECT_NE(std::search(saved.begin(), saved.end(), name.begin(), name.end()), saved.end());
  }
  CPTreeTypePcr loaded;
  ASSERT_TRUE(loaded.LoadGlobalCPTree(TppPath().c_str()));
  EXPECT_EQ(Stored(loaded), saved);

  CPTreeTypePcr tree;
  InitTypeTree(tree, TppPath());
  CPNodeTypePcr* root = tree.GetRoot();
  ASSERT_EQ(root->GetNbChild(), 3);
  EXPECT_EQ(tree.GetAvalaibleRoot(), root->GetChild(0));
  EXPECT_EQ(tree.GetAvalaibleRoot()->GetName().Utf8(), "Available");
  EXPECT_EQ(Outline(tree.GetGlobalRoot()), GlobalOutline());
  EXPECT_EQ(Outline(root->GetChild(2)), "Top(-1,-1){t(2,2)}");
  CPNodeTypePcr* available = tree.GetAvalaibleRoot();
  EXPECT_EQ(Outline(available->GetChild(0)), "Kept(-1,-1){a(2,2) b(2,2)}");
  const CPNodeTypePcr* copy = available->GetChild(8);
  EXPECT_EQ(copy->GetName().Utf8(), "My engraving \xC3\xA9");
  ASSERT_NE(copy->GetParamPcr(), nullptr);
  EXPECT_EQ(copy->GetParamPcr()->GetName().Utf8(), "edited");
  EXPECT_EQ(copy->GetParamPcr()->GetType(), 2);
}

TEST_F(TypeTree, AFileWithoutOneOfTheTwoBranchesGetsItBack) {
  {
    CPTreeTypePcr tree;
    tree.GetRoot()->AddChild(GroupOf("Only", {"x"}));
    ASSERT_TRUE(tree.SaveGlobalCPTree(TppPath().c_str()));
  }
  CPTreeTypePcr tree;
  InitTypeTree(tree, TppPath());
  ASSERT_NE(tree.GetGlobalRoot(), nullptr);
  ASSERT_NE(tree.GetAvalaibleRoot(), nullptr);
  EXPECT_EQ(Outline(tree.GetGlobalRoot()), GlobalOutline());
  EXPECT_EQ(Names(tree.GetAvalaibleRoot()), kAvailableOrder);
  EXPECT_EQ(Outline(tree.GetRoot()->GetChild(1)), "Only(-1,-1){x(2,2)}");
}

TEST_F(TypeTree, DamagedFilesFailCleanlyAndTheStartFallsBackToTheBuiltInTree) {
  Bytes good;
  Bytes fresh;
  {
    CPTreeTypePcr tree;
    InitTypeTree(tree, TppPath());
    fresh = Stored(tree);
    // A small file, every truncation of which is read: two copies with records, a user group,
    // one family of one type.
    CPNodeTypePcr* available = tree.GetAvalaibleRoot();
    while (available->GetNbChild() > 2) available->DeleteChild(2);
    available->InsertChild(0, GroupOf("Kept", {"a"}));
    CPNodeTypePcr* fixed = tree.GetGlobalRoot();
    while (fixed->GetNbChild() > 1) fixed->DeleteChild(1);
    while (fixed->GetChild(0)->GetNbChild() > 1) fixed->GetChild(0)->DeleteChild(1);
    ASSERT_TRUE(tree.SaveGlobalCPTree(TppPath().c_str()));
    good = ReadFile(TppPath());
  }
  // A tree that damage must leave as it is.
  CPTreeTypePcr target;
  target.GetRoot()->AddChild(GroupOf("Before", {"b"}));
  const Bytes before = Stored(target);
  const auto tryLoad = [&](const Bytes& bytes) {
    WriteFile(TppPath(), bytes);
    std::string error;
    const bool ok = target.LoadGlobalCPTree(TppPath().c_str(), &error);
    if (!ok) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(Stored(target), before);
    }
    return ok;
  };
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(tryLoad(Bytes(good.begin(), good.begin() + static_cast<long>(n))));
  }
  std::mt19937 random(26);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = good;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    if (tryLoad(bytes)) {
      // Read as a valid file: the tree took it; start again from the known one.
      while (target.GetRoot()->GetNbChild() > 0) target.GetRoot()->DeleteChild(0);
      target.GetRoot()->AddChild(GroupOf("Before", {"b"}));
    }
  }
  // A deeply nested group chain (each group holding one more) is refused, not recursed into.
  Bytes deep = {1, 0, 0, 0};
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                            0xFF, 0xFF, 1, 0, 0, 0, 1, 'g'});
  EXPECT_FALSE(tryLoad(deep));
  // A huge child count with no data behind it ends at the end of the file.
  EXPECT_FALSE(tryLoad({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xFF, 0xFF, 0x7F, 1, 'g'}));

  // The window's start with a truncated file: the tree of a first start.
  WriteFile(TppPath(), Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  CPTreeTypePcr started;
  InitTypeTree(started, TppPath());
  EXPECT_EQ(Stored(started), fresh);
}

TEST_F(TypeTree, SaveReplacesTheFileWholeOrLeavesItAlone) {
  WriteFile(TppPath(), Bytes(100, 0xAB));
  CPTreeTypePcr tree;
  tree.GetRoot()->AddChild(GroupOf("G", {}));
  ASSERT_TRUE(tree.SaveGlobalCPTree(TppPath().c_str()));
  EXPECT_EQ(ReadFile(TppPath()), Stored(tree));
  // No folder to write into: nothing is written and false comes back.
  EXPECT_FALSE(tree.SaveGlobalCPTree(root_.file("missing/PathParam.TPP").c_str()));
  EXPECT_FALSE(std::filesystem::exists(root_.file("missing")));
  // A path that names a folder is refused and the folder stays.
  std::filesystem::create_directories(root_.file("CONFIG/folder.TPP"));
  EXPECT_FALSE(tree.SaveGlobalCPTree(root_.file("CONFIG/folder.TPP").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(root_.file("CONFIG/folder.TPP")));
  EXPECT_EQ(GetPathFileInConfig("PathParam.TPP"), TppPath());
}

TEST_F(TypeTree, MoveCopyAndDeleteFollowTheDropRules) {
  struct Case {
    int source, target;
    const char* order;
  };
  const Case cases[] = {
      {1, 2, "first,third,second"},  // moved downwards: lands after the target
      {2, 0, "third,first,second"},  // moved upwards: before it
      {0, 0, "first,second,third"},  // onto itself: in place
  };
  for (const Case& c : cases) {
    CPTreeTypePcr tree;
    CPNodeTypePcr* group = GroupOf("G", {"first", "second", "third"});
    tree.GetRoot()->AddChild(group);
    EXPECT_TRUE(tree.MoveNode(group->GetChild(c.source), group->GetChild(c.target)));
    EXPECT_EQ(Names(group), c.order) << c.source << " onto " << c.target;
  }

  CPTreeTypePcr tree;
  CPNodeTypePcr* a = GroupOf("A", {"a1", "a2"});
  CPNodeTypePcr* b = GroupOf("B", {"b1"});
  tree.GetRoot()->AddChild(a);
  a->AddChild(b);
  // A copy always lands before a target type, into a target group at 0; the source stays.
  EXPECT_TRUE(tree.CopyNode(a->GetChild(0), a->GetChild(1)));
  EXPECT_EQ(Names(a), "a1,a1,a2,B");
  EXPECT_TRUE(tree.CopyNode(a->GetChild(3), b));  // a group copied into itself
  EXPECT_EQ(Outline(b), "B(-1,-1){B(-1,-1){b1(2,2)} b1(2,2)}");
  // A group is never moved into its own subtree.
  EXPECT_FALSE(tree.MoveNode(a, b->GetChild(0)));
  EXPECT_EQ(tree.GetRoot()->GetChild(0), a);
  // Moving a node without a parent in the tree does nothing.
  CPNodeTypePcr stray;
  EXPECT_FALSE(tree.MoveNode(&stray, a));

  const Bytes before = Stored(tree);
  CPNodeTypePcr outside;
  EXPECT_FALSE(tree.DelChild(tree.GetRoot(), &outside));
  EXPECT_EQ(Stored(tree), before);
  EXPECT_TRUE(tree.DelChild(tree.GetRoot(), b->GetChild(0)));  // found below a child
  EXPECT_EQ(Outline(b), "B(-1,-1){b1(2,2)}");

  int index = -1;
  EXPECT_EQ(tree.GetParentNode(b->GetChild(0), index), b);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(CPTreeTypePcr::IsAChildOf(a, b->GetChild(0)));
  EXPECT_FALSE(CPTreeTypePcr::IsAChildOf(b, a));
  // A type takes no child.
  auto* child = new CPNodeTypePcr;
  EXPECT_FALSE(a->GetChild(0)->AddChild(child));
  delete child;
}

TEST_F(TypeTree, ACopyOfTheFixedBranchIsAGroupOfTheUsersAndComesBackAsItWasLeft) {
  {
    CPTreeTypePcr tree;
    InitTypeTree(tree, TppPath());
    // "Group" copied into "Available" (a Control drag), a type renamed in the copy; "Available"
    // copied onto the root.
    ASSERT_TRUE(tree.CopyNode(tree.GetGlobalRoot(), tree.GetAvalaibleRoot()));
    CPNodeTypePcr* copy = tree.GetAvalaibleRoot()->GetChild(0);
    EXPECT_EQ(copy->GetKind(), kTypeKindUserGroup);
    EXPECT_EQ(copy->GetId(), kTypeIdUserGroup);
    copy->GetChild(0)->GetChild(0)->SetName("My laser");
    ASSERT_TRUE(tree.CopyNode(tree.GetAvalaibleRoot(), tree.GetRoot()));
    CPNodeTypePcr* second = tree.GetRoot()->GetChild(0);
    EXPECT_EQ(second->GetKind(), kTypeKindUserGroup);
    EXPECT_EQ(second->GetChild(0)->GetKind(), kTypeKindUserGroup);
    ASSERT_TRUE(tree.SaveGlobalCPTree(TppPath().c_str()));
  }
  CPTreeTypePcr tree;
  InitTypeTree(tree, TppPath());
  CPNodeTypePcr* root = tree.GetRoot();
  ASSERT_EQ(root->GetNbChild(), 3);
  EXPECT_EQ(tree.GetAvalaibleRoot(), root->GetChild(1));
  EXPECT_EQ(tree.GetGlobalRoot(), root->GetChild(2));
  EXPECT_EQ(Outline(tree.GetGlobalRoot()), GlobalOutline());
  const CPNodeTypePcr* copy = tree.GetAvalaibleRoot()->GetChild(0);
  EXPECT_EQ(copy->GetName().Utf8(), "Group");
  ASSERT_EQ(copy->GetNbChild(), 4);
  EXPECT_EQ(copy->GetChild(0)->GetChild(0)->GetName().Utf8(), "My laser");
}

TEST_F(TypeTree, UniqueGroupNamesCountFromOneAndCompareExactly) {
  struct Case {
    std::vector<const char*> groups;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "Group name1"},
      {{"Group name1", "Group name2"}, "Group name3"},
      {{"Group name2"}, "Group name1"},
      {{"group name1", "Group name 1"}, "Group name1"},
  };
  for (const Case& c : cases) {
    CPTreeTypePcr tree;
    CPNodeTypePcr* parent = tree.GetRoot();
    for (const char* name : c.groups) {  // each one nested in the one before
      CPNodeTypePcr* group = GroupOf(name, {});
      parent->AddChild(group);
      parent = group;
    }
    // A type's name does not count.
    auto* type = new CPNodeTypePcr;
    type->SetPath(2, 2, c.expected, false, nullptr);
    parent->AddChild(type);
    EXPECT_EQ(tree.GetRoot()->MakeUniqueName("Group name").Utf8(), c.expected);
  }
}

}  // namespace
