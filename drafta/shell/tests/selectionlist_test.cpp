// The selection list: its box and all-simple flag, and the collectors that walk the trees of the
// listed objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/calque.h"
#include "shell/selectionlist.h"
#include "undo_testsupport.h"

namespace {

std::vector<CObject*> Items(const CObList& list) {
  std::vector<CObject*> items;
  for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos));
  return items;
}

TEST(SelectionList, NewListIsEmptyWithEmptyBoxAndAllSimple) {
  CSelectionList list;
  CCube3D box;
  list.GetBox(box);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.AllSimple(), 1);
  EXPECT_EQ(box.GetMin().x, 1e101);
  EXPECT_EQ(box.GetMax().x, -1e101);
}

TEST(SelectionList, UpdateBoxUnitesBoxesAndTracksSimpleObjects) {
  UndoLeaf a(0.0), b(5.0), complex(-2.0);
  complex.SetSimpleFlag(0);
  CSelectionList list;
  list.AddHead(&a);
  list.AddHead(&b);
  list.UpdateBox();
  EXPECT_EQ(list.GetBoxRef(), CCube3D(0, 0, 0, 6, 6, 1));
  EXPECT_EQ(list.AllSimple(), 1);

  list.AddTail(&complex);
  list.UpdateBox();
  EXPECT_EQ(list.GetBoxRef(), CCube3D(-2, -2, 0, 6, 6, 1));
  EXPECT_EQ(list.AllSimple(), 0);

  // A list that became empty gets an empty box; the flag keeps its last value.
  list.RemoveAll();
  list.UpdateBox();
  EXPECT_EQ(list.GetBoxRef().GetMin().x, 1e101);
  EXPECT_EQ(list.AllSimple(), 0);
  // The flag comes back as soon as the list holds only simple objects again.
  list.AddHead(&a);
  list.UpdateBox();
  EXPECT_EQ(list.AllSimple(), 1);
}

// Each collector empties its output first, asks every listed object in list order, and each
// matching object (also deep inside a container) goes to the head of the output.
TEST(SelectionList, CollectorsWalkTreesAndAddAtTheHead) {
  auto layer = std::make_unique<CCalque>();
  auto* curve = new UndoLeaf(1, UndoLeaf::kCurve | UndoLeaf::kContour);
  auto* marker = new UndoLeaf(2, UndoLeaf::kMarker);
  auto* image = new UndoLeaf(3, UndoLeaf::kImage);
  layer->AddChild(curve);
  layer->AddChild(marker);
  layer->AddChild(image);
  UndoLeaf relief(4, UndoLeaf::kRelief), surface(5, UndoLeaf::kSurface), curve2(6, UndoLeaf::kCurve);

  CSelectionList list;
  list.AddTail(layer.get());
  list.AddTail(&relief);
  list.AddTail(&surface);
  list.AddTail(&curve2);

  struct Case {
    const char* name;
    int (CSelectionList::*collect)(CObList&) const;
    std::vector<CObject*> expected;  // head first
  };
  const Case cases[] = {
      {"curves", &CSelectionList::GetCurves, {&curve2, curve}},
      {"contours", &CSelectionList::GetContours, {curve}},
      {"images", &CSelectionList::GetImages, {image}},
      {"reliefs", &CSelectionList::GetReliefs, {&relief}},
      {"surfaces", &CSelectionList::GetSurfaces, {&surface}},
      {"markers", &CSelectionList::GetMarkers, {marker}},
  };
  UndoLeaf stale(9);
  for (const Case& c : cases) {
    CObList out;
    out.AddTail(&stale);
    EXPECT_EQ((list.*c.collect)(out), static_cast<int>(c.expected.size())) << c.name;
    EXPECT_EQ(Items(out), c.expected) << c.name;
  }

  CSelectionList empty;
  CObList out;
  out.AddTail(&stale);
  EXPECT_EQ(empty.GetCurves(out), 0);
  EXPECT_TRUE(out.IsEmpty());
}

// CollectByKinds goes object by object and, within an object, kind by kind in the order curves,
// surfaces, markers, (reserved), reliefs, images; bit 8 collects nothing.
TEST(SelectionList, CollectByKindsOrdersByObjectThenKind) {
  UndoLeaf all(1, UndoLeaf::kCurve | UndoLeaf::kSurface | UndoLeaf::kMarker | UndoLeaf::kRelief | UndoLeaf::kImage);
  UndoLeaf curve(2, UndoLeaf::kCurve), image(3, UndoLeaf::kImage);
  CSelectionList list;
  list.AddTail(&all);
  list.AddTail(&curve);
  list.AddTail(&image);

  struct Case {
    int flags;
    int expectedCount;
  };
  const Case cases[] = {{0, 0}, {8, 0}, {1, 2}, {32, 2}, {2 | 16, 2}, {63, 7}};
  for (const Case& c : cases) {
    UndoLeaf stale(9);
    CObList out;
    out.AddTail(&stale);
    list.CollectByKinds(c.flags, out);
    EXPECT_EQ(out.GetCount(), c.expectedCount) << c.flags;
  }

  CObList out;
  list.CollectByKinds(63, out);
  // Head first: the last object's image, then the second's curve, then the first object's kinds
  // in reverse order of collection.
  EXPECT_EQ(Items(out), (std::vector<CObject*>{&image, &curve, &all, &all, &all, &all, &all}));
}

TEST(SelectionList, CountContoursSumsTheObjectsCensus) {
  UndoLeaf a(0), b(1);
  a.open = 2;
  a.closed = 1;
  b.closed = 4;
  CSelectionList list;
  int open = -1, closed = -1;
  list.CountContours(open, closed);
  EXPECT_EQ(open, 0);
  EXPECT_EQ(closed, 0);
  list.AddTail(&a);
  list.AddTail(&b);
  list.CountContours(open, closed);
  EXPECT_EQ(open, 2);
  EXPECT_EQ(closed, 5);
}

// The list never owns: removing entries or destroying the list deletes nothing.
TEST(SelectionList, DoesNotOwnItsObjects) {
  const int before = LiveUndoLeaves();
  UndoLeaf a(0);
  {
    CSelectionList list;
    list.AddTail(&a);
    list.RemoveAll();
    list.AddTail(&a);
  }
  EXPECT_EQ(LiveUndoLeaves(), before + 1);
}

}  // namespace
