// Display list: records, placement by parent, the update region, offset and the emergency release.
#include "view/displaylist.h"

#include <climits>
#include <functional>
#include <iterator>
#include <limits>
#include <gtest/gtest.h>

#include "afx/collections.h"
#include "dltest.h"
#include "ui/msgbox.h"

namespace {

// A leaf's drawing: begin, one pen, one polyline of two points at (x, y), end.
void DrawLeaf(CDisplayList& dl, CObDrafta* parent, CObDrafta* leaf, int x) {
  dl.BeginObject(parent, leaf, 1);
  dl.SetPen(PS_SOLID, 1, kRed);
  dl.PolylineStart();
  dl.PolylinePoint(x, 0);
  dl.PolylinePoint(x, 1);
  dl.PolylineEnd();
  dl.EndObject(parent, leaf);
}

std::string LeafText(const char* name, int x) {
  return std::string("1") + name + " 10 11 12 50 52(" + std::to_string(x) + ",0) 52(" + std::to_string(x) +
         ",1) 51 2" + name;
}

}  // namespace

TEST(DisplayList, PayloadLayout) {
  // Code at byte 0, the 32-bit operand or the point at byte 4, the object or mark kind at byte 8,
  // the callback at byte 16.
  EXPECT_EQ(offsetof(DisplayListRecord, value), 4u);
  EXPECT_EQ(offsetof(DisplayListRecord, pt), 4u);
  EXPECT_EQ(offsetof(DisplayListRecord, object), 8u);
  EXPECT_EQ(offsetof(DisplayListRecord, kind), 8u);
  EXPECT_EQ(offsetof(DisplayListRecord, callback), 16u);
  CDisplayList dl;
  EXPECT_EQ(dl.GetStore()->RecordSize(), 40u);
}

TEST(DisplayList, ContainerLayoutAndRedrawOfOneChild) {
  CDisplayList dl;
  NamedLeaf C("C"), c1("c1"), c2("c2");
  dl.BeginObject(nullptr, &C, 1);
  dl.PushObject(&C);
  DrawLeaf(dl, &C, &c1, 1);
  DrawLeaf(dl, &C, &c2, 2);
  dl.EndObject(nullptr, &C);
  EXPECT_EQ(Dump(dl), "1C " + LeafText("c1", 1) + " " + LeafText("c2", 2) + " 3C 2C");
  // Erase c1 and draw it again with its container as parent: after c2, in front of the mark.
  dl.EraseObject(&c1);
  EXPECT_EQ(Dump(dl), "1C " + LeafText("c2", 2) + " 3C 2C");
  DrawLeaf(dl, &C, &c1, 5);
  EXPECT_EQ(Dump(dl), "1C " + LeafText("c2", 2) + " " + LeafText("c1", 5) + " 3C 2C");
  // Another top-level object goes at the end.
  NamedLeaf d("d");
  DrawLeaf(dl, nullptr, &d, 9);
  EXPECT_EQ(Dump(dl), "1C " + LeafText("c2", 2) + " " + LeafText("c1", 5) + " 3C 2C " + LeafText("d", 9));
}

TEST(DisplayList, NestedContainers) {
  CDisplayList dl;
  NamedLeaf P("P"), C("C"), c1("c1"), p2("p2");
  dl.BeginObject(nullptr, &P, 1);
  dl.PushObject(&P);
  dl.BeginObject(&P, &C, 1);
  dl.PushObject(&C);
  DrawLeaf(dl, &C, &c1, 1);
  dl.EndObject(&P, &C);
  DrawLeaf(dl, &P, &p2, 2);
  dl.EndObject(nullptr, &P);
  EXPECT_EQ(Dump(dl), "1P 1C " + LeafText("c1", 1) + " 3C 2C " + LeafText("p2", 2) + " 3P 2P");
  // Redrawing the inner child after the whole picture was drawn finds the inner group by a scan.
  dl.EraseObject(&c1);
  DrawLeaf(dl, &C, &c1, 7);
  EXPECT_EQ(Dump(dl), "1P 1C " + LeafText("c1", 7) + " 3C 2C " + LeafText("p2", 2) + " 3P 2P");
  // And a new child of the outer container goes in front of the outer mark.
  NamedLeaf p3("p3");
  DrawLeaf(dl, &P, &p3, 3);
  EXPECT_EQ(Dump(dl), "1P 1C " + LeafText("c1", 7) + " 3C 2C " + LeafText("p2", 2) + " " + LeafText("p3", 3) +
                          " 3P 2P");
}

// The place kept for the next child of the last parent does not outlive a walk of the list (a
// replay, a highlight, the bitmaps' release): the walk moves the store's cursor, and a child put
// there would land in another object's range, outliving that object's erasure and its own.
TEST(DisplayList, WalksOfTheListForgetThePlaceKeptForTheNextChild) {
  QImage img = Picture(8, 8, kGreen);
  CDC dc(&img);
  const std::function<void(CDisplayList&)> walks[] = {
      [&dc](CDisplayList& dl) {
        dl.AttachDC(&dc);
        dl.Replay();
        dl.DetachDC();
      },
      [&dc](CDisplayList& dl) {
        CObList none;
        dl.AttachXorDC(&dc);
        dl.DrawHighlighted(none);
        dl.DetachXorDC();
      },
  };
  for (size_t i = 0; i < std::size(walks); ++i) {
    SCOPED_TRACE(i);
    CDisplayList dl;
    NamedLeaf A("A"), a1("a1"), a2("a2"), b("b");
    dl.BeginObject(nullptr, &A, 1);
    dl.PushObject(&A);
    dl.EndObject(nullptr, &A);
    DrawLeaf(dl, nullptr, &b, 3);
    DrawLeaf(dl, &A, &a1, 1);
    walks[i](dl);
    DrawLeaf(dl, &A, &a2, 2);
    EXPECT_EQ(Dump(dl), "1A " + LeafText("a1", 1) + " " + LeafText("a2", 2) + " 3A 2A " + LeafText("b", 3));
  }
}

TEST(DisplayList, ParentWithoutGroupMarkTakesRecordsInFrontOfItsEnd) {
  CDisplayList dl;
  NamedLeaf a("a"), b("b"), sub("s");
  DrawLeaf(dl, nullptr, &a, 1);
  DrawLeaf(dl, nullptr, &b, 2);
  // A sub-element of a, drawn later with a as parent.
  dl.BeginObject(&a, &sub, 1);
  dl.PointMark(4, 4, 50);
  dl.EndObject(&a, &sub);
  EXPECT_EQ(Dump(dl), "1a 10 11 12 50 52(1,0) 52(1,1) 51 1s 30(4,4)k50 2s 2a " + LeafText("b", 2));
}

TEST(DisplayList, RecordsOfAnUnknownParentAreDropped) {
  CDisplayList dl;
  NamedLeaf a("a"), stranger("x"), orphan("o");
  DrawLeaf(dl, nullptr, &a, 1);
  const std::string before = Dump(dl);
  dl.BeginObject(&stranger, &orphan, 1);
  dl.EndObject(&stranger, &orphan);
  EXPECT_EQ(Dump(dl), before);
  // The list keeps working afterwards.
  NamedLeaf b("b");
  DrawLeaf(dl, nullptr, &b, 2);
  EXPECT_EQ(Dump(dl), before + " " + LeafText("b", 2));
}

TEST(DisplayList, PolylinePoints) {
  struct Case {
    std::vector<std::pair<int, int>> points;
    const char* records;
  } cases[] = {
      {{{3, 4}}, "50 52(3,4) 52(4,5) 51"},                       // a dot
      {{{3, 4}, {3, 4}, {3, 4}}, "50 52(3,4) 52(4,5) 51"},       // repeats of one point: a dot
      {{{1, 1}, {1, 1}, {2, 2}, {2, 2}, {1, 1}}, "50 52(1,1) 52(2,2) 52(1,1) 51"},
      {{}, "50 51"},
      {{{40000, -40000}, {0, 0}}, "50 52(32767,-32768) 52(0,0) 51"},  // kept within 16 bits
  };
  for (const Case& c : cases) {
    CDisplayList dl;
    dl.PolylineStart();
    for (auto [x, y] : c.points) dl.PolylinePoint(x, y);
    dl.PolylineEnd();
    EXPECT_EQ(Dump(dl), c.records);
  }
}

TEST(DisplayList, PenBrushAndShapeRecords) {
  CDisplayList dl;
  NamedLeaf a("a");
  dl.BeginObject(nullptr, &a, 0);
  dl.SetPen(PS_DOT, 2, kBlue);
  dl.SetBrush(BS_HATCHED, HS_CROSS, kGreen);
  dl.BeginShape();
  dl.EndShapeFilled();
  dl.BeginShape();
  dl.EndShapeOutline();
  dl.PointMark(1, 2, 12);
  dl.EndObject(nullptr, &a);
  EXPECT_EQ(Codes(dl), (std::vector<int>{1, 10, 11, 12, 20, 21, 22, 40, 42, 40, 41, 30, 2}));
  auto* r = static_cast<DisplayListRecord*>(dl.GetStore()->First());
  EXPECT_EQ(r->value, 0) << "pickable flag";
  r = static_cast<DisplayListRecord*>(dl.GetStore()->Next());
  EXPECT_EQ(r->value, PS_DOT);
  r = static_cast<DisplayListRecord*>(dl.GetStore()->Next());
  EXPECT_EQ(r->value, 2);
  r = static_cast<DisplayListRecord*>(dl.GetStore()->Next());
  EXPECT_EQ(COLORREF(r->value), kBlue);
}

TEST(DisplayList, RubberBandStoresNothingAndDeferredDrawsNothing) {
  QImage img = Picture(16, 16);
  CDC dc(&img);
  NamedLeaf a("a");
  {
    CDisplayList dl;
    dl.AttachXorDC(&dc);
    DrawLeaf(dl, nullptr, &a, 3);
    dl.PushObject(&a);
    EXPECT_EQ(dl.GetStore()->LiveCount(), 0);
    dl.DetachXorDC();
    EXPECT_GT(CountDifferent(dc.Composed(), img), 0) << "drawn in XOR";
  }
  dc.ClearOverlay();
  {
    CDisplayList dl;
    dl.SetReplayMode(2);
    dl.AttachDC(&dc);
    DrawLeaf(dl, nullptr, &a, 3);
    dc.Flush();
    EXPECT_EQ(CountColour(img, kWhite), 256) << "nothing drawn while recording";
    EXPECT_EQ(dl.GetStore()->LiveCount(), 9);
  }
}

TEST(DisplayList, LonePointMarkReachesTheUpdateRegionWithTheNextShapeEnd) {
  QImage img = Picture(32, 32, kGreen);
  CDC dc(&img);
  CDisplayList dl;
  dl.SetReplayMode(2);
  dl.AttachDC(&dc);
  dl.SetPen(PS_SOLID, 1, kRed);
  dl.PointMark(10, 10, 50);
  dl.DetachDC();
  EXPECT_EQ(CountColour(img, kGreen), 32 * 32) << "no shape end: nothing repainted";
  dl.AttachDC(&dc);
  dl.PointMark(20, 20, 50);
  dl.BeginShape();
  dl.EndShapeOutline();
  dl.DetachDC();
  // The mark's 12 x 12 area is repainted in the background, and the mark replayed on it.
  EXPECT_EQ(PixelAt(img, 20, 20), kRed);
  EXPECT_EQ(PixelAt(img, 14, 14), kWhite);
  EXPECT_EQ(PixelAt(img, 25, 25), kWhite);
  EXPECT_EQ(PixelAt(img, 26, 26), kGreen);
  EXPECT_EQ(PixelAt(img, 10, 10), kGreen) << "outside the region";
  EXPECT_EQ(CountColour(img, kWhite), 12 * 12 - 1);
}

TEST(DisplayList, OffsetMovesPointsMarksAndBitmapsAndClampsAt16Bits) {
  CDisplayList dl;
  dl.PolylineStart();
  dl.PolylinePoint(10, 20);
  dl.PolylinePoint(32760, -32760);
  dl.PolylineEnd();
  dl.PointMark(5, 5, 0);
  QImage pixel(1, 1, QImage::Format_RGB32);
  dl.Bitmap(1, 2, 3, 4, FALSE, CreateBitmapFromImage(pixel), nullptr);
  EXPECT_EQ(dl.Offset(10, -10), 2);
  EXPECT_EQ(Dump(dl), "50 52(20,10) 52(32767,-32768) 51 30(15,-5)k0 71");
  BufDisk* s = dl.GetStore();
  DisplayListRecord* r = nullptr;
  for (auto* p = static_cast<DisplayListRecord*>(s->First()); p; p = static_cast<DisplayListRecord*>(s->Next()))
    if (p->code == kDlBitmap) r = p;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bitmap->x1, 11.0);
  EXPECT_EQ(r->bitmap->y1, -8.0);
  EXPECT_EQ(r->bitmap->x2, 13.0);
  EXPECT_EQ(r->bitmap->y2, -6.0);
  // Shifts at the ends of the int range clamp as well, without overflowing on the way.
  EXPECT_EQ(dl.Offset(INT_MAX, INT_MIN), 6);
  EXPECT_EQ(Dump(dl), "50 52(32767,-32768) 52(32767,-32768) 51 30(32767,-32768)k0 71");
}

TEST(DisplayList, ClearEmptiesTheListAndPaintsTheBackground) {
  QImage img = Picture(8, 8, kGreen);
  CDC dc(&img);
  CDisplayList dl;
  NamedLeaf a("a");
  DrawLeaf(dl, nullptr, &a, 1);
  dl.AttachDC(&dc);
  dl.Clear();
  dl.DetachDC();
  EXPECT_EQ(dl.GetStore()->LiveCount(), 0);
  EXPECT_EQ(CountColour(img, kWhite), 64);
  // Records of a parent that was cleared away are dropped.
  NamedLeaf b("b");
  dl.BeginObject(&a, &b, 1);
  EXPECT_EQ(dl.GetStore()->LiveCount(), 0);
}

TEST(DisplayList, AfterTheEmergencyReleaseEveryOperationDoesNothing) {
  QImage img = Picture(8, 8);
  CDC dc(&img);
  CDisplayList first, second;
  NamedLeaf a("a");
  DrawLeaf(first, nullptr, &a, 1);
  ReleaseAllDisplayLists(1);  // any flag but 0: nothing
  EXPECT_TRUE(first.IsEnabled());
  ReleaseAllDisplayLists(0);
  for (CDisplayList* dl : {&first, &second}) {
    EXPECT_FALSE(dl->IsEnabled());
    EXPECT_EQ(dl->GetStore(), nullptr);
    DrawLeaf(*dl, nullptr, &a, 2);
    dl->AttachDC(&dc);
    EXPECT_EQ(dl->GetDC(), nullptr);
    dl->Replay();
    dl->EraseObject(&a);
    dl->Clear();
    dl->Offset(1, 1);
    CObDrafta* found = &a;
    EXPECT_EQ(dl->PickObject(POINT{1, 0}, &found), 0);
    EXPECT_EQ(found, nullptr);
    CObList objects;
    EXPECT_EQ(dl->PickObjectsOnLines(POINT{1, 0}, objects), 0);
  }
  dc.Flush();
  EXPECT_EQ(CountColour(img, kWhite), 64);
  // A list made afterwards works.
  CDisplayList third;
  DrawLeaf(third, nullptr, &a, 1);
  EXPECT_EQ(Dump(third), LeafText("a", 1));
}

TEST(DisplayList, RecordLostWhenTheStoreHasNoMemory) {
  qv::ui::MessageBoxRecorder boxes;
  CDisplayList dl;
  NamedLeaf a("a");
  BufDisk::FailMemoryAfter(0);
  // Block 0 has room for thousands of records, committed 16 pages at a time: fill past the
  // first commit so that the store must ask for more.
  for (int i = 0; i < 2000; ++i) DrawLeaf(dl, nullptr, &a, i % 100);
  BufDisk::FailMemoryAfter(-1);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_LT(dl.GetStore()->LiveCount(), 2000 * 9);
  EXPECT_GT(dl.GetStore()->LiveCount(), 0);
}

// A bitmap placed far outside the device range (an extreme zoom) or at coordinates that are not
// numbers reaches the update region held to the 16-bit range; the deferred replay goes through.
TEST(DisplayList, BitmapsFarOutsideTheDeviceRangeReachTheUpdateRegionClamped) {
  QImage img = Picture(16, 16, kGreen);
  CDC dc(&img);
  CDisplayList dl;
  dl.SetReplayMode(2);
  dl.AttachDC(&dc);
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(kRed);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  dl.Bitmap(-1e300, -1e300, 1e300, 1e300, FALSE, CreateBitmapFromImage(pixel), nullptr);
  dl.Bitmap(nan, nan, nan, nan, FALSE, CreateBitmapFromImage(pixel), nullptr);
  dl.DetachDC();
  EXPECT_EQ(dl.GetStore()->LiveCount(), 2);
}
