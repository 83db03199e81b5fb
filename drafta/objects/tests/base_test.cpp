// The object base, the leaf base and the container base: stored form with the version marker,
// the tree operations, box refresh and pruning, and loads of damaged data.
#include <gtest/gtest.h>

#include "objects/exportwriter.h"
#include "objects/marker.h"
#include "objects/obdraftareedit.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"

namespace {

constexpr int kMarker = 0x01000010;

// The start of a stored group whose list holds `count` entries (the entries follow).
ByteWriter GroupHolding(uint16_t count) {
  ByteWriter w;
  w.newClass(1, "CZone").emptyBox().i32(kMarker).i32(1).i32(1).u16(count);
  return w;
}

TestLeaf* Leaf(double v) {
  auto* l = new TestLeaf;
  l->value = v;
  l->UpdateBox();
  return l;
}

// ---- stored form of the base part

TEST(ObjectBase, StoringMarksTheFlagsWordAndKeepsTheRefreshBit) {
  TestLeaf leaf;
  leaf.value = 2.0;
  leaf.UpdateBox();
  const Bytes clean = StoreInline(leaf);
  EXPECT_EQ(clean, ByteWriter().basePart(2, 2, 2, 3, 3, 3, kMarker).i32(1).f64(2.0).bytes());
  EXPECT_EQ(leaf.GetFlags(), 0);
  TestLeaf loadedClean;
  LoadInline(loadedClean, clean);
  EXPECT_EQ(loadedClean.GetFlags(), 0);

  // Moved, then stored before its box was refreshed (a copy to the clipboard or a crash copy
  // in the middle of a command).
  leaf.value = 5.0;
  leaf.SetFlags(1);
  const Bytes stored = StoreInline(leaf);
  // Box (48 bytes), flags 0x01000011, version 1, simple flag, the leaf's closing 1, then the
  // test class's own double.
  const Bytes expected = ByteWriter().basePart(2, 2, 2, 3, 3, 3, kMarker | 1).i32(1).f64(5.0).bytes();
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(stored.size(), 48u + 16u + 8u);
  EXPECT_EQ(leaf.GetFlags(), 1);  // only the marker is cleared: the box still gets refreshed
  CCube3D box;
  EXPECT_EQ(leaf.RefreshBox(), 1);
  EXPECT_EQ(leaf.GetBox(box), CCube3D(5, 5, 5, 6, 6, 6));

  // The loaded copy carries the bit, so its first refresh replaces the stale stored box.
  TestLeaf loaded;
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.GetFlags(), 1);
  EXPECT_EQ(loaded.GetBox(box), CCube3D(2, 2, 2, 3, 3, 3));
  EXPECT_EQ(loaded.IsSimple(), 1);
  EXPECT_DOUBLE_EQ(loaded.value, 5.0);
  EXPECT_EQ(loaded.RefreshBox(), 1);
  EXPECT_EQ(loaded.GetBox(box), CCube3D(5, 5, 5, 6, 6, 6));
  EXPECT_EQ(loaded.GetFlags(), 0);
}

TEST(ObjectBase, ALoadedTreeRefreshesTheBoxesOfObjectsStoredStale) {
  // A container whose child moved before the container was refreshed: the copy read back
  // (as the clipboard or a crash copy would) ends with the moved box after one refresh.
  TestCtn c;
  TestLeaf* leaf = Leaf(1);
  c.AddChild(leaf);
  c.RefreshBox();
  leaf->value = 8.0;
  leaf->SetFlags(1);
  std::unique_ptr<CObject> loaded(LoadObject(StoreObject(&c), RUNTIME_CLASS(TestCtn)));
  auto* l = static_cast<TestCtn*>(loaded.get());
  EXPECT_EQ(l->RefreshBox(), 1);
  CCube3D box, expected;
  EXPECT_EQ(l->GetChild(0)->GetBox(box), CCube3D(8, 8, 8, 9, 9, 9));
  c.RefreshBox();
  EXPECT_EQ(l->GetBox(box), c.GetBox(expected));
}

TEST(ObjectBase, StoredSimpleFlagIsReadBack) {
  TestLeaf leaf;
  leaf.SetSimpleFlag(0);
  const Bytes stored = StoreInline(leaf);
  EXPECT_EQ(stored, ByteWriter().emptyBox().i32(kMarker).i32(1).i32(0).i32(1).f64(0.0).bytes());
  TestLeaf loaded;
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.IsSimple(), 0);
}

TEST(ObjectBase, OlderFormsWithoutMarkerKeepTheirFlagsWord) {
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    // Box and flags word only, then the class's own data follows at once.
    const Bytes old = ByteWriter().basePart(0, 0, 0, 1, 1, 1, flags).f64(7.5).bytes();
    TestLeaf loaded;
    loaded.SetSimpleFlag(0);
    LoadInline(loaded, old);
    EXPECT_EQ(loaded.GetFlags(), flags);
    EXPECT_EQ(loaded.IsSimple(), 1);
    EXPECT_DOUBLE_EQ(loaded.value, 7.5);
  }
}

TEST(ObjectBase, UnknownVersionSkipsTheSimpleFlagButTheLeafStillConsumesItsInt) {
  const Bytes data = ByteWriter().emptyBox().i32(kMarker).i32(2).i32(99).f64(4.0).bytes();
  TestLeaf loaded;
  LoadInline(loaded, data);
  EXPECT_EQ(loaded.IsSimple(), 1);
  EXPECT_EQ(loaded.GetFlags(), 0);
  EXPECT_DOUBLE_EQ(loaded.value, 4.0);
}

TEST(ObjectBase, FlagsWordWithStrayBitsStillStoresAReadableForm) {
  // A flags word outside 0/1 (set through SetFlags or read from damaged data) would otherwise
  // hide the marker and make the stored record unreadable.
  TestLeaf leaf;
  leaf.SetFlags(0x40);
  const Bytes stored = StoreInline(leaf);
  TestLeaf loaded;
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.GetFlags(), 0);
  EXPECT_DOUBLE_EQ(loaded.value, 0.0);
}

TEST(ObjectBase, DefaultsOfANewObject) {
  TestLeaf leaf;
  CCube3D box;
  CCube3D empty;
  empty.SetEmpty();
  EXPECT_EQ(leaf.GetBox(box), empty);
  EXPECT_EQ(*leaf.GetBoxPtr(), empty);
  EXPECT_EQ(leaf.GetFlags(), 0);
  EXPECT_EQ(leaf.GetParent(), nullptr);
  EXPECT_EQ(leaf.IsSimple(), 1);
  EXPECT_EQ(leaf.GetColor(), 0xFFFFFFFFu);
  leaf.SetColor(0x123456);
  EXPECT_EQ(leaf.GetColor(), 0xFFFFFFFFu);
  CPtrList colours;
  leaf.CollectColors(colours);
  EXPECT_TRUE(colours.IsEmpty());
  ContourCounts counts;
  leaf.CountContours(counts);
  EXPECT_EQ(counts.valid, 1);
  EXPECT_EQ(counts.closed, 0);
  EXPECT_EQ(counts.open, 0);
}

TEST(ObjectBase, LeafDefaults) {
  TestLeaf leaf;
  leaf.Translate(1, 2, 3);
  EXPECT_EQ(leaf.GetFlags(), 1);
  EXPECT_EQ(leaf.RefreshBox(), 1);
  EXPECT_EQ(leaf.GetFlags(), 0);
  EXPECT_EQ(leaf.RefreshBox(), 0);
  leaf.Scale(2, CVect3D());
  EXPECT_EQ(leaf.RefreshAndPrune(), 1);
  TestLeaf other;
  EXPECT_EQ(leaf.GetChild(0), nullptr);
  EXPECT_EQ(leaf.GetChild(-1), nullptr);
  EXPECT_EQ(leaf.GetChildCount(), 0);
  EXPECT_EQ(leaf.GetFixedChildCount(), 0);
  CObDrafta* found = nullptr;
  int index = 7;
  EXPECT_EQ(leaf.FindChild(&other, &found, &index), 0);
  EXPECT_EQ(leaf.FindCorresponding(&other, &other, &found), 0);
}

// ---- tree operations

class Tree : public ::testing::Test {
 protected:
  void SetUp() override { live_ = LiveTestObjects(); }
  void TearDown() override { EXPECT_EQ(LiveTestObjects(), live_) << "objects leaked or freed twice"; }
  int live_ = 0;
};

TEST_F(Tree, FixedAndListChildrenByIndex) {
  TestCtn c;
  TestLeaf* a = Leaf(0);
  TestLeaf* b = Leaf(1);
  TestLeaf* d = Leaf(2);
  c.AddChild(a);
  c.AddChild(b);
  c.AddChild(d);
  EXPECT_EQ(c.GetChild(-2), c.fixed[1]);
  EXPECT_EQ(c.GetChild(-1), c.fixed[0]);
  EXPECT_EQ(c.GetChild(-3), nullptr);
  EXPECT_EQ(c.GetChild(2), d);
  EXPECT_EQ(c.GetChild(3), nullptr);
  EXPECT_EQ(c.GetChildCount(), 3);
  EXPECT_EQ(c.IndexOf(c.fixed[1]), -2);
  EXPECT_EQ(c.IndexOf(b), 1);
  TestLeaf stranger;
  EXPECT_EQ(c.IndexOf(&stranger), 0);
  EXPECT_EQ(a->GetParent(), &c);
  EXPECT_EQ(c.GetFlags(), 1);

  POSITION pos = c.GetFirstChildPosition();
  EXPECT_EQ(c.GetChildAt(pos), a);
  EXPECT_EQ(c.GetNextChild(pos), a);
  EXPECT_EQ(c.GetNextChild(pos), b);
  EXPECT_EQ(c.GetNextChild(pos), d);
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(c.GetNextChild(pos), nullptr);
  EXPECT_EQ(c.GetChildAt(nullptr), nullptr);
  pos = c.GetLastChildPosition();
  EXPECT_EQ(c.GetPrevChild(pos), d);
}

TEST_F(Tree, InsertMoveRemoveAndSet) {
  TestCtn c;
  TestLeaf* a = Leaf(0);
  TestLeaf* b = Leaf(1);
  c.InsertChild(0, a);
  c.InsertChild(1, b);
  EXPECT_EQ(c.GetChild(0), a);
  EXPECT_EQ(c.GetChild(1), b);
  c.MoveChild(0, 1);
  EXPECT_EQ(c.GetChild(0), b);
  EXPECT_EQ(c.GetChild(1), a);
  TestLeaf* e = Leaf(3);
  c.InsertChild(1, e);  // before entry 1
  EXPECT_EQ(c.GetChild(1), e);
  EXPECT_EQ(c.GetChild(2), a);

  // Indexes outside the list change nothing (and lose no child).
  c.MoveChild(0, 3);
  c.InsertChild(5, a);
  c.RemoveChild(3);
  EXPECT_EQ(c.GetChildCount(), 3);

  c.SetFlags(0);
  c.RemoveChild(1);
  EXPECT_EQ(e->GetParent(), nullptr);
  EXPECT_EQ(c.GetChildCount(), 2);
  EXPECT_EQ(c.GetFlags(), 1);
  delete e;  // handed back to the caller

  // SetChild puts the new child in place; the old one is neither deleted nor unlinked.
  TestLeaf* f = Leaf(4);
  c.SetChild(0, f);
  EXPECT_EQ(c.GetChild(0), f);
  EXPECT_EQ(f->GetParent(), &c);
  EXPECT_EQ(b->GetParent(), &c);
  delete b;
  TestLeaf* g = Leaf(5);
  CObDrafta* oldFixed = c.fixed[1];
  c.SetChild(-2, g);
  EXPECT_EQ(c.GetChild(-2), g);
  EXPECT_EQ(g->GetParent(), &c);
  delete oldFixed;

  c.RemoveAllChildren();
  EXPECT_EQ(c.GetChildCount(), 0);
  EXPECT_EQ(a->GetParent(), &c);  // links untouched
  delete a;
  delete f;
}

TEST_F(Tree, FindChildAndCorrespondingInAClone) {
  TestCtn root;
  auto* inner = new TestCtn;
  TestLeaf* deep = Leaf(1);
  inner->AddChild(Leaf(0));
  inner->AddChild(deep);
  root.AddChild(Leaf(5));
  root.AddChild(inner);

  CObDrafta* container = nullptr;
  int index = 99;
  ASSERT_EQ(root.FindChild(deep, &container, &index), 1);
  EXPECT_EQ(container, inner);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(root.FindChild(inner->fixed[1], &container, &index), 1);
  EXPECT_EQ(container, inner);
  EXPECT_EQ(index, -2);
  ASSERT_EQ(root.FindChild(root.fixed[0], &container, &index), 1);
  EXPECT_EQ(container, &root);
  EXPECT_EQ(index, -1);
  TestLeaf stranger;
  EXPECT_EQ(root.FindChild(&stranger, &container, &index), 0);

  std::unique_ptr<CObDrafta> twin(root.Clone());
  CObDrafta* found = nullptr;
  ASSERT_EQ(root.FindCorresponding(deep, twin.get(), &found), 1);
  EXPECT_EQ(found, twin->GetChild(1)->GetChild(1));
  EXPECT_NE(found, deep);
  ASSERT_EQ(root.FindCorresponding(inner->fixed[0], twin.get(), &found), 1);
  EXPECT_EQ(found, twin->GetChild(1)->GetChild(-1));
  EXPECT_EQ(root.FindCorresponding(&stranger, twin.get(), &found), 0);
  // A twin of another shape: no crash, the search fails where the twin has no child.
  TestCtn small;
  EXPECT_EQ(root.FindCorresponding(deep, &small, &found), 0);
}

TEST_F(Tree, CopyClonesChildrenInOrderWithTheCopyAsParent) {
  TestCtn source;
  source.AddChild(Leaf(1));
  source.AddChild(Leaf(2));
  TestCtn parent;
  auto* child = new TestCtn(source);
  parent.AddChild(child);
  std::unique_ptr<CObDrafta> copy(child->Clone());
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetFlags(), child->GetFlags());
  ASSERT_EQ(copy->GetChildCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy->GetChild(i), child->GetChild(i));
    EXPECT_EQ(copy->GetChild(i)->GetParent(), copy.get());
    EXPECT_DOUBLE_EQ(static_cast<TestLeaf*>(copy->GetChild(i))->value, i + 1.0);
  }
  child->SetFlags(0);
  std::unique_ptr<CObDrafta> clean(child->Clone());
  EXPECT_EQ(clean->GetFlags(), 0);  // the appends' dirty flag is not kept
}

TEST_F(Tree, RefreshBoxGrowsByChildrenAndReportsChanges) {
  TestCtn c;
  TestLeaf* a = Leaf(0);
  c.AddChild(a);
  c.AddChild(Leaf(4));
  a->SetFlags(1);
  ASSERT_EQ(c.RefreshBox(), 1);
  CCube3D box;
  // The two fixed leaves have empty boxes (never updated), so the list children decide.
  c.GetBox(box);
  EXPECT_EQ(box, CCube3D(0, 0, 0, 5, 5, 5));
  EXPECT_EQ(c.GetFlags(), 0);
  EXPECT_EQ(c.RefreshBox(), 0);  // nothing dirty: nothing recomputed
  a->value = -1;
  a->SetFlags(1);
  EXPECT_EQ(c.RefreshBox(), 1);
  EXPECT_EQ(c.GetBox(box), CCube3D(-1, -1, -1, 5, 5, 5));
}

TEST_F(Tree, ANonSimpleChildClearsTheContainersSimpleFlag) {
  TestCtn c;
  TestLeaf* a = Leaf(0);
  a->SetSimpleFlag(0);
  c.AddChild(a);
  EXPECT_EQ(c.IsSimple(), 1);
  c.RefreshBox();
  EXPECT_EQ(c.IsSimple(), 0);
  c.RemoveChild(0);
  delete a;
  c.RefreshBox();
  EXPECT_EQ(c.IsSimple(), 0);  // never set back here
}

TEST_F(Tree, PruneDeletesEmptyCurvesAndTheGroupsTheyLeaveEmpty) {
  TestCtn root;
  auto* group = new CZone;
  group->AddChild(new CCourbe);
  root.AddChild(group);
  auto* keep = new CZone;
  keep->AddChild(Leaf(1));
  root.AddChild(keep);
  root.AddChild(new TestCtn);  // an empty container of another class stays
  EXPECT_EQ(root.RefreshAndPrune(), 1);
  ASSERT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetChild(0), keep);
  CZone empty;
  EXPECT_EQ(empty.RefreshAndPrune(), -1);  // a root's -1 is left to its caller
}

TEST_F(Tree, CollectorsAddAtTheHeadAndContainersForward) {
  TestCtn group;
  auto* m1 = new CMarker;
  auto* m2 = new CTrou;
  group.AddChild(m1);
  group.AddChild(Leaf(0));
  group.AddChild(m2);
  CObList list;
  group.CollectMarkers(list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), m2);
  EXPECT_EQ(list.GetTail(), m1);
  CObList none;
  group.CollectReserved(none);
  group.CollectCurves(none);
  EXPECT_TRUE(none.IsEmpty());

  ContourCounts counts;
  group.CountContours(counts);
  EXPECT_EQ(counts.valid, 1);
  EXPECT_EQ(counts.closed, 0);
  EXPECT_EQ(counts.open, 2);
}

TEST_F(Tree, TranslateReachesFixedAndListChildren) {
  TestCtn c;
  auto* m = new CMarker;
  c.AddChild(m);
  c.SetFlags(0);
  c.fixed[0]->SetFlags(0);
  c.Translate(1, 2, 3);
  EXPECT_EQ(c.GetFlags(), 1);
  EXPECT_EQ(c.fixed[0]->GetFlags(), 1);
  CVect3D p;
  m->GetPositionInto(p);
  EXPECT_EQ(p, CVect3D(1, 2, 3));
  EXPECT_GT(c.GetMemorySize(), m->GetMemorySize());
}

TEST_F(Tree, ExportStopsWhenTheWriterIsAborted) {
  TestRoot root;
  TestCtn c;
  auto* m = new CMarker;
  m->SetPosition(1, 2, 3);
  c.AddChild(m);
  c.AddChild(new CMarker);
  RecordingWriter rec;
  c.Export(rec.writer);
  const auto calls = rec.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "start 1000 2000 3000");
  rec.cancel = 1;
  c.Export(rec.writer);
  EXPECT_TRUE(rec.Take().empty());
}

// ---- container stored form and damaged data

TEST_F(Tree, ContainerStoredForm) {
  TestCtn c;
  c.AddChild(Leaf(1));
  c.AddChild(Leaf(2));
  c.RefreshBox();
  const Bytes stored = StoreObject(&c);
  const Bytes expected =
      ByteWriter()
          .newClass(1, "TestCtn")
          .basePart(1, 1, 1, 3, 3, 3, kMarker)
          .u16(2)  // the list: count, then the children as object records
          .newClass(1, "TestLeaf")
          .basePart(1, 1, 1, 2, 2, 2, kMarker)
          .i32(1)
          .f64(1.0)
          .u16(0x8003)  // class index 3: TestCtn 1, the container 2, TestLeaf 3
          .basePart(2, 2, 2, 3, 3, 3, kMarker)
          .i32(1)
          .f64(2.0)
          .emptyBox()  // fixed child 1 inline
          .i32(kMarker)
          .i32(1)
          .i32(1)
          .i32(1)
          .f64(0.0)
          .emptyBox()  // fixed child 2 inline
          .i32(kMarker)
          .i32(1)
          .i32(1)
          .i32(1)
          .f64(0.0)
          .i32(1)  // the container's closing int
          .bytes();
  EXPECT_EQ(stored, expected);

  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(TestCtn)));
  auto* l = static_cast<TestCtn*>(loaded.get());
  ASSERT_EQ(l->GetChildCount(), 2);
  EXPECT_EQ(l->GetChild(1)->GetParent(), l);
  EXPECT_EQ(l->fixed[0]->GetParent(), l);
  EXPECT_EQ(l->GetFlags(), 0);
  EXPECT_EQ(StoreObject(l), stored);
}

Bytes NestedTree() {
  TestCtn c;
  auto* inner = new TestCtn;
  inner->AddChild(Leaf(3));
  c.AddChild(Leaf(1));
  c.AddChild(inner);
  c.AddChild(new CTrou);
  return StoreObject(&c);
}

TEST_F(Tree, TruncatedDataRaisesTheArchiveExceptionAndFreesWhatWasBuilt) {
  const Bytes full = NestedTree();
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    EXPECT_TRUE(LoadFails(cut, RUNTIME_CLASS(TestCtn)));
    EXPECT_EQ(LiveTestObjects(), live_);
  }
  std::unique_ptr<CObject> whole(LoadObject(full, RUNTIME_CLASS(TestCtn)));
  EXPECT_NE(whole, nullptr);
}

TEST_F(Tree, AChildReadTwiceIsRefused) {
  // A list whose second entry refers back to its first child: one object, two owners.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CZone group;
    TestLeaf* shared = Leaf(1);
    group.AddChild(shared);
    group.AddChild(shared);  // the damage: the same child twice
    ar.WriteObject(&group);
    ar.Close();
    group.RemoveAllChildren();
    delete shared;
  }
  Bytes bytes(file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  int cause = 0;
  EXPECT_TRUE(LoadFails(bytes, RUNTIME_CLASS(CObDrafta), &cause));
  EXPECT_EQ(cause, CArchiveException::badIndex);
}

TEST_F(Tree, AContainerInsideItselfIsRefused) {
  // The group's list holds a reference back to the group (object index 2: class record 1,
  // the group 2).
  const Bytes data = GroupHolding(1).u16(2).i32(1).bytes();
  int cause = 0;
  EXPECT_TRUE(LoadFails(data, RUNTIME_CLASS(CObDrafta), &cause));
  EXPECT_EQ(cause, CArchiveException::badIndex);
}

TEST_F(Tree, AListEntryThatIsNoDrawingObjectIsRefused) {
  const Bytes data = GroupHolding(1).newClass(1, "CVect3D").f64(0).f64(0).f64(0).i32(1).bytes();
  int cause = 0;
  EXPECT_TRUE(LoadFails(data, RUNTIME_CLASS(CObDrafta), &cause));
  EXPECT_EQ(cause, CArchiveException::badClass);
}

TEST_F(Tree, NullListEntriesAreDropped) {
  const Bytes data = GroupHolding(1).u16(0).i32(1).bytes();
  std::unique_ptr<CObject> loaded(LoadObject(data, RUNTIME_CLASS(CObDrafta)));
  EXPECT_EQ(static_cast<CObDrafta*>(loaded.get())->GetChildCount(), 0);
}

TEST_F(Tree, NestingDeeperThanAnyDrawingIsRefusedBeforeTheStackRunsOut) {
  // 100000 groups each holding the next: every level is a class back-reference (2 bytes), the
  // base part (48 + 12 bytes) and a count.
  const int depth = 100000;
  ByteWriter w;
  w.newClass(1, "CZone");
  for (int i = 0; i < depth; ++i) {
    if (i > 0) w.u16(0x8001);
    w.emptyBox().i32(kMarker).i32(1).i32(1).u16(1);
  }
  w.u16(0);
  int cause = 0;
  EXPECT_TRUE(LoadFails(w.bytes(), RUNTIME_CLASS(CObDrafta), &cause));
  EXPECT_EQ(LiveTestObjects(), live_);
}

TEST_F(Tree, AFailedLoadLeavesTheTreeInMemoryAsItWas) {
  TestCtn document;
  document.AddChild(Leaf(1));
  document.RefreshBox();
  const Bytes before = StoreObject(&document);
  Bytes damaged = NestedTree();
  damaged.resize(damaged.size() / 2);
  EXPECT_TRUE(LoadFails(damaged, RUNTIME_CLASS(TestCtn)));
  EXPECT_EQ(StoreObject(&document), before);
}

}  // namespace
