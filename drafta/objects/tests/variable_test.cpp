// The variables table: names and values, the walks over texts, its stored form and loads of
// damaged data.
#include <gtest/gtest.h>

#include <random>

#include "afx/carchive.h"
#include "objects/calque.h"
#include "objects/tcolgr.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"
#include "text/paragraphe.h"

namespace {

// Sets the values of variable i.
void SetValues(CVariable& t, int i, std::initializer_list<const char*> values) {
  CStringList list;
  for (const char* v : values) list.AddTail(CString(v));
  t.SetValues(i, list);
}

// A with the values x and y, B with z.
void FillAB(CVariable& t) {
  t.AddVariable("A");
  t.AddVariable("B");
  SetValues(t, 0, {"x", "y"});
  SetValues(t, 1, {"z"});
}

std::string Name(const CVariable& t, int i) {
  CString s;
  return static_cast<const char*>(*t.GetName(i, s));
}

TEST(Variables, RowsValuesAndEntries) {
  CVariable t;
  EXPECT_EQ(t.GetNbRows(), 0);
  FillAB(t);
  EXPECT_EQ(t.GetNbVariables(), 2);
  EXPECT_EQ(t.GetNbRows(), 2);
  CString s = "untouched";
  EXPECT_EQ(t.GetValue(1, 1, s), 0);  // B has no second value
  EXPECT_EQ(s, "untouched");
  EXPECT_EQ(t.GetValue(0, 1, s), 1);
  EXPECT_EQ(s, "y");
  EXPECT_EQ(t.GetEntry("A", 0, s), 1);
  EXPECT_EQ(s, "A");
  EXPECT_EQ(t.GetEntry("A", 2, s), 1);
  EXPECT_EQ(s, "y");
  EXPECT_EQ(t.GetEntry("A", 3, s), 0);
  EXPECT_EQ(t.GetEntry("a", 0, s), 0);  // names compare exactly
  // Indexes outside the table answer nothing rather than reading outside it.
  EXPECT_EQ(t.GetValue(2, 0, s), 0);
  EXPECT_EQ(t.GetValue(-1, 0, s), 0);
  EXPECT_EQ(t.GetValue(0, -1, s), 0);
  EXPECT_EQ(Name(t, 5), "");
  EXPECT_EQ(t.GetLastFilledRow(9), 0);
}

TEST(Variables, LastFilledRowSkipsEmptyValues) {
  CVariable t;
  t.AddVariable("A");
  SetValues(t, 0, {"x", "", "y", ""});
  EXPECT_EQ(t.GetLastFilledRow(0), 3);
  SetValues(t, 0, {"", ""});
  EXPECT_EQ(t.GetLastFilledRow(0), 0);
}

TEST(Variables, AddRemoveRename) {
  CVariable t;
  FillAB(t);
  EXPECT_FALSE(t.AddVariable("A"));
  EXPECT_EQ(t.GetNbVariables(), 2);
  EXPECT_EQ(t.GetNbRows(), 2);

  struct Case {
    const char* from;
    const char* to;
    bool ok;
  };
  const Case cases[] = {{"A", "", false}, {"A", "B", false}, {"C", "D", false}, {"A", "A2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "->" + c.to);
    EXPECT_EQ(t.RenameVariable(c.from, c.to), c.ok);
  }
  // The renamed variable keeps its place and has no values.
  EXPECT_EQ(Name(t, 0), "A2");
  EXPECT_EQ(Name(t, 1), "B");
  CString s;
  EXPECT_EQ(t.GetValue(0, 0, s), 0);
  EXPECT_EQ(t.GetNbRows(), 1);

  EXPECT_FALSE(t.RemoveVariable("A"));
  EXPECT_TRUE(t.RemoveVariable("A2"));
  EXPECT_EQ(t.GetNbVariables(), 1);
  EXPECT_EQ(Name(t, 0), "B");
}

TEST(Variables, CopyKeepsOrderRowAndStrings) {
  CVariable t;
  t.AddVariable("Z");
  FillAB(t);  // A and B come after Z
  SetValues(t, 1, {"x", "y"});
  t.SetCurrentRow(2);
  CVariable copy(t);
  EXPECT_EQ(copy.GetCurrentRow(), 2);
  ASSERT_EQ(copy.GetNbVariables(), 3);
  EXPECT_EQ(Name(copy, 0), "Z");
  EXPECT_EQ(Name(copy, 1), "A");
  SetValues(t, 1, {"changed"});
  CString s;
  copy.GetValue(1, 1, s);
  EXPECT_EQ(s, "y");  // deep copy
}

class VariableWalk : public ::testing::Test {
 protected:
  void SetUp() override { fake::InstallFakeHooks(); }
};

TEST_F(VariableWalk, ReachesParagraphsThroughLayersGroupsAndTablesOnly) {
  CVariable t;
  FillAB(t);
  CCalque layer;
  auto* inGroup = TextParagraph("[|A|]");
  auto* group = new CZone;
  group->AddChild(inGroup);
  layer.AddChild(group);
  auto* table = new CObTColGR;
  table->SetParam(TColGRParam());  // one cell
  delete table->SetCell(0, 0, TextParagraph("|B|"));
  layer.AddChild(table);
  // A paragraph held by a container of another class (a dial's contents, say) is not visited.
  auto* hidden = TextParagraph("|A|");
  auto* other = new TestCtn;
  other->AddChild(hidden);
  layer.AddChild(other);

  t.ApplyRow(&layer, 2);
  EXPECT_EQ(ShownText(inGroup), "[y]");
  EXPECT_EQ(ShownText(table->GetCell(0, 0)), "");  // B has no second value: an empty text
  EXPECT_EQ(ShownText(hidden), "|A|");
  EXPECT_EQ(table->GetContents(), nullptr);  // not rebuilt

  t.ApplyRowAndRelayout(&layer, 0);  // row 0 brings the names back
  EXPECT_EQ(ShownText(inGroup), "[|A|]");
  EXPECT_EQ(ShownText(table->GetCell(0, 0)), "|B|");
  EXPECT_NE(table->GetContents(), nullptr);  // rebuilt
}

TEST_F(VariableWalk, AddMissingAddsEachUnknownNameOnceInOrder) {
  CVariable t;
  t.AddVariable("A");
  CCalque layer;
  layer.AddChild(TextParagraph("|C| and |A|"));
  auto* group = new CZone;
  group->AddChild(TextParagraph("|D| |C|"));
  layer.AddChild(group);
  t.AddMissing(&layer);
  ASSERT_EQ(t.GetNbVariables(), 3);
  EXPECT_EQ(Name(t, 0), "A");
  EXPECT_EQ(Name(t, 1), "C");
  EXPECT_EQ(Name(t, 2), "D");
  EXPECT_EQ(t.IsUsed(&layer, "D"), 1);
  EXPECT_EQ(t.IsUsed(&layer, "E"), 0);
  EXPECT_EQ(t.IsUsed(nullptr, "A"), 0);
}

// ---- stored form

// The stored form of a table of A (x, y) and B (z) showing row 1.
Bytes StoredAB() {
  ByteWriter w;
  w.u16(2);                                                // two variables
  w.newClass(0, "CStringList").u16(3).str("A").str("x").str("y");
  w.u16(0x8001).u16(2).str("B").str("z");                  // the class again, by reference
  w.i32(1);                                                // current row
  return w.bytes();
}

TEST(VariableStore, GoldenFormAndByteIdenticalRoundTrip) {
  CVariable t;
  FillAB(t);
  t.SetCurrentRow(1);
  const Bytes stored = StoreInline(t);
  EXPECT_EQ(stored, StoredAB());
  CVariable loaded;
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.GetCurrentRow(), 1);
  EXPECT_EQ(loaded.GetNbRows(), 2);
  EXPECT_EQ(StoreInline(loaded), stored);
}

TEST(VariableStore, DamagedDataLeavesTheTableAsItWas) {
  CVariable t;
  t.AddVariable("Kept");
  t.SetCurrentRow(7);
  auto failsAndKeeps = [&](const Bytes& data) {
    const Bytes before = StoreInline(t);
    bool failed = false;
    try {
      LoadInline(t, data);
    } catch (CArchiveException* e) {
      e->Delete();
      failed = true;
    }
    if (failed) {
      EXPECT_EQ(StoreInline(t), before);
    }
    return failed;
  };
  const Bytes good = StoredAB();
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(failsAndKeeps(Bytes(good.begin(), good.begin() + static_cast<long>(n))));
  }
  // The second variable refers back to the first list: one list, two owners.
  ByteWriter shared;
  shared.u16(2).newClass(0, "CStringList").u16(1).str("A").u16(2).i32(0);
  EXPECT_TRUE(failsAndKeeps(shared.bytes()));
  // An entry that is not a string list.
  ByteWriter wrong;
  wrong.u16(1).newClass(1, "CObList").u16(0).i32(0);
  EXPECT_TRUE(failsAndKeeps(wrong.bytes()));
  // A count far beyond the data ends with the data, without allocating for the count.
  ByteWriter huge;
  huge.u16(0xFFFF).i32(0x7FFFFFFF).newClass(0, "CStringList").u16(0xFFFF).i32(0x7FFFFFFF);
  EXPECT_TRUE(failsAndKeeps(huge.bytes()));

  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    Bytes data = good;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    failsAndKeeps(data);  // either a clean load or a clean failure
  }
}

TEST(VariableStore, NullEntriesAreDroppedAndNamelessListsGetAnEmptyName) {
  ByteWriter w;
  w.u16(2).u16(0).newClass(0, "CStringList").u16(0).i32(0);
  CVariable t;
  LoadInline(t, w.bytes());
  ASSERT_EQ(t.GetNbVariables(), 1);
  EXPECT_EQ(Name(t, 0), "");
  EXPECT_EQ(t.GetNbRows(), 0);
}

TEST(VariableStore, ADestroyedCurrentTableIsNoLongerCurrent) {
  auto* t = new CVariable;
  CVariable::SetCurrent(t);
  delete t;
  EXPECT_EQ(CVariable::GetCurrent(), nullptr);
}

}  // namespace
