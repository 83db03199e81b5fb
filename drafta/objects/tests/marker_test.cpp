// Markers and holes: transforms, boxes, colours, export and stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomclasses/mat4x4.h"
#include "objects/exportwriter.h"
#include "objects/marker.h"
#include "objects/trou.h"
#include "tests/testsupport.h"

namespace {

// Checks CMarker and CTrou by changing an object and reading back its position, box, colours,
// exported calls and stored bytes. Position takes a CMarker reference and serves the holes too, as
// CTrou derives from it. Much of the checking turns on the cached box: a move raises the dirty
// flag, and RefreshBox works from that flag, so a test refreshes or updates the box before reading
// it. The stored form grows in layers, with the base part first, then the marker's fields, then
// the hole's radius and depth.
constexpr int kMarker = 0x01000010;

CVect3D Position(const CMarker& m) {
  CVect3D p;
  m.GetPositionInto(p);
  return p;
}

TEST(Marker, NewMarker) {
  CMarker m;
  EXPECT_EQ(Position(m), CVect3D());
  EXPECT_EQ(m.GetLook(), 0);
  int a, b, c;
  m.GetStyle(a, b, c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  m.GetFillStyle(a, b, c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, 0);
  // A lone point counts as one open contour and adds nothing to the closed ones.
  ContourCounts counts;
  m.CountContours(counts);
  EXPECT_EQ(counts.open, 1);
  EXPECT_EQ(counts.closed, 0);
}

TEST(Marker, Transforms) {
  CMarker m;
  m.SetPosition(1, 1, 5);
  // Cleared so that the 1 read below can only come from Scale.
  m.SetFlags(0);
  m.Scale(2, CVect3D());
  EXPECT_EQ(Position(m), CVect3D(2, 2, 5));
  EXPECT_EQ(m.GetFlags(), 1);
  m.SetPosition(1, 1, 5);
  // Scale by 2 left z at 5, whereas ScaleAxes applies its third factor and takes z from 5 to 10.
  m.ScaleAxes(2, 2, 2, CVect3D());
  EXPECT_EQ(Position(m), CVect3D(2, 2, 10));
  m.SetPosition(1, 0, 3);
  m.Rotate(std::numbers::pi / 2, CVect3D());
  // The cosine of a rounded pi / 2 is not exactly zero, hence the tolerance; z takes no part in
  // the turn and is compared exactly.
  EXPECT_NEAR(Position(m).x, 0, 1e-15);
  EXPECT_NEAR(Position(m).y, 1, 1e-15);
  EXPECT_EQ(Position(m).z, 3);
  m.SetPosition(3, 1, 0);
  // The offset from the centre is (1, 0); half a turn makes it (-1, 0), so the marker lands on (1,
  // 1).
  m.Rotate(std::numbers::pi, CVect3D(2, 1, 0));
  EXPECT_NEAR(Position(m).x, 1, 1e-15);
  EXPECT_NEAR(Position(m).y, 1, 1e-15);
  CMat4x4 t;
  t.SetTranslation(1, 2, 3);
  m.SetPosition(1, 1, 1);
  m.SetFlags(0);
  m.Transform(t);
  EXPECT_EQ(Position(m), CVect3D(2, 3, 4));
  EXPECT_EQ(m.GetFlags(), 1);
  m.Translate(-2, -3, -4);
  EXPECT_EQ(Position(m), CVect3D());
}

TEST(Marker, SettersThatLeaveTheDirtyFlag) {
  CMarker m;
  m.SetLook(3);
  m.SetStyle(1, 2, 3);
  m.SetFillStyle(4, 5, 6);
  // Look and styles do not affect the box, so they leave the flag at 0, while the new position
  // below raises it.
  EXPECT_EQ(m.GetFlags(), 0);
  m.SetPositionFrom(CVect3D(1, 2, 3));
  EXPECT_EQ(m.GetFlags(), 1);
  double x, y, z;
  m.GetPosition(x, y, z);
  EXPECT_EQ(CVect3D(x, y, z), CVect3D(1, 2, 3));
}

TEST(Marker, BoxIsThePositionItself) {
  CMarker m;
  m.SetPosition(1, 2, 3);
  m.RefreshBox();
  CCube3D box;
  m.GetBox(box);
  EXPECT_EQ(box, CCube3D(1, 2, 3, 1, 2, 3));
  // A box without extent counts as empty, even though it holds a valid position.
  EXPECT_TRUE(box.IsEmpty());
}

TEST(Marker, ColoursAndExport) {
  TestRoot root;
  CMarker m;
  CPtrList colours;
  // The list keeps each colour as the pointer value itself; nothing is allocated and the pointer
  // must not be followed.
  colours.AddTail(reinterpret_cast<void*>(uintptr_t{0x123}));
  m.SetColor(0x123);
  m.CollectColors(colours);
  EXPECT_EQ(colours.GetCount(), 1);  // already there
  m.SetColor(0x456);
  m.CollectColors(colours);
  EXPECT_EQ(colours.GetCount(), 2);
  int a, b, c;
  m.GetStyle(a, b, c);
  // The colour is the third value of the style, so SetColor and SetStyle write the same field.
  EXPECT_EQ(c, 0x456);

  m.SetPosition(1.5, 2, -3);
  RecordingWriter rec;
  m.Export(rec.writer);
  const auto calls = rec.Take();
  ASSERT_EQ(calls.size(), 1u);
  // Coordinates are written multiplied by 1000, so 1.5 becomes 1500.
  EXPECT_EQ(calls[0], "start 1500 2000 -3000");
}

TEST(Marker, StoredForm) {
  CMarker m;
  m.SetPosition(1, 2, 3);
  m.SetLook(5);
  m.SetStyle(6, 7, 8);
  m.SetFillStyle(9, 10, 11);
  m.RefreshBox();
  const Bytes stored = StoreInline(m);
  // After the 64 bytes of the base part come three doubles and seven ints: 24 + 28 = 52.
  ASSERT_EQ(stored.size(), 64u + 52u);
  EXPECT_EQ(Tail(stored, 64), ByteWriter().f64(1).f64(2).f64(3).i32(5).i32(6).i32(7).i32(8).i32(9).i32(10).i32(11).bytes());
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 64),
            ByteWriter().basePart(1, 2, 3, 1, 2, 3, kMarker).i32(1).bytes());
  std::unique_ptr<CObject> loaded(LoadObject(StoreObject(&m), RUNTIME_CLASS(CMarker)));
  auto* l = static_cast<CMarker*>(loaded.get());
  EXPECT_EQ(Position(*l), CVect3D(1, 2, 3));
  EXPECT_EQ(l->GetLook(), 5);
  int a, b, c;
  l->GetFillStyle(a, b, c);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(c, 11);
}

TEST(Hole, NewHoleBox) {
  CTrou h;
  EXPECT_EQ(h.GetRadius(), 1.0);
  EXPECT_EQ(h.GetDepth(), 0.0);
  h.UpdateBox();
  CCube3D box;
  // Radius 1 widens the box by 1 each way in x and y, and depth 0 leaves it flat.
  EXPECT_EQ(h.GetBox(box), CCube3D(-1, -1, 0, 1, 1, 0));
  int a, b, c;
  h.GetFillStyle(a, b, c);
  EXPECT_EQ(b, 4);
}

TEST(Hole, DepthGivesTheBoxBelowThePosition) {
  CTrou h;
  h.SetPosition(0, 0, 2);
  h.SetDepth(3);
  h.RefreshBox();
  CCube3D box;
  EXPECT_EQ(h.GetBox(box), CCube3D(-1, -1, -1, 1, 1, 2));
  // A negative depth reaches upwards: from z = 2 the box runs to 2 + 3 = 5, with its corners still
  // in order.
  h.SetDepth(-3);
  h.UpdateBox();
  EXPECT_EQ(h.GetBox(box), CCube3D(-1, -1, 2, 1, 1, 5));
}

TEST(Hole, ScalesAndTransforms) {
  CTrou h;
  h.SetPosition(1, 1, 5);
  h.Scale(2, CVect3D());
  EXPECT_EQ(Position(h), CVect3D(2, 2, 5));
  // Scale moves the hole's position but leaves its radius alone.
  EXPECT_EQ(h.GetRadius(), 1.0);

  h.SetPosition(1, 1, 2);
  h.SetRadius(1);
  h.SetDepth(4);
  h.ScaleAxes(2, 3, 0.5, CVect3D());
  EXPECT_EQ(Position(h), CVect3D(2, 3, 1));
  // With unequal factors 2 and 3 the radius goes from 1 to 2, while the depth follows the z
  // factor: 4 * 0.5 = 2.
  EXPECT_EQ(h.GetRadius(), 2.0);
  EXPECT_EQ(h.GetDepth(), 2.0);

  // A mirror keeps the hole's size.
  h.ScaleAxes(-1, 1, 1, CVect3D());
  EXPECT_EQ(Position(h), CVect3D(-2, 3, 1));
  EXPECT_EQ(h.GetRadius(), 2.0);

  // Rotation with the hole's own arithmetic: offsets from the centre, bit for bit.
  const double a = 0.7;
  const CVect3D c(0.5, -0.25, 0);
  const double dx = -2 - c.x, dy = 3 - c.y;
  // The comparison is exact, so the order of operations matters here; regrouping the terms could
  // change the last bit.
  const CVect3D expected(c.x + std::cos(a) * dx - std::sin(a) * dy, c.y + std::sin(a) * dx + std::cos(a) * dy, 1);
  h.Rotate(a, c);
  EXPECT_EQ(Position(h), expected);
  h.Rotate(-a, c);
  // Turning back may leave a rounding error, so the position is set afresh for the next exact
  // check.
  h.SetPosition(-2, 3, 1);

  CMat4x4 rot;
  rot.SetRotZ(std::numbers::pi);
  h.Transform(rot);
  EXPECT_EQ(Position(h), CVect3D(2, -3, 1));
  EXPECT_EQ(h.GetRadius(), 2.0);
}

TEST(Hole, ColourCollectMarkersAndExport) {
  TestRoot root;
  CTrou h;
  h.SetColor(0xABCDEF);
  CPtrList colours;
  h.CollectColors(colours);
  // The second call finds the colour already listed and adds nothing.
  h.CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 0xABCDEFu);
  CObList markers;
  h.CollectMarkers(markers);
  // The list receives the hole itself, not a copy.
  EXPECT_EQ(markers.GetHead(), &h);

  h.SetPosition(1, 2, 3);
  h.SetRadius(0.5);
  h.SetDepth(0.25);
  // A hole is written as a lone point: its radius and depth do not reach the file.
  RecordingWriter rec;
  h.Export(rec.writer);
  const auto calls = rec.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "start 1000 2000 3000");
  // The earlier Take emptied the record, so an empty result here shows that a cancelled writer
  // gets no call.
  rec.cancel = 1;
  h.Export(rec.writer);
  EXPECT_TRUE(rec.Take().empty());
}

TEST(Hole, RadiusAloneLeavesTheBoxStale) {
  CTrou h;
  h.UpdateBox();
  h.SetRadius(5);
  EXPECT_EQ(h.GetFlags(), 0);
  // SetRadius raised no flag, so RefreshBox returns 0 and the box still shows radius 1 instead of
  // 5.
  EXPECT_EQ(h.RefreshBox(), 0);
  CCube3D box;
  EXPECT_EQ(h.GetBox(box), CCube3D(-1, -1, 0, 1, 1, 0));
}

TEST(Hole, StoredFormAndClone) {
  CTrou h;
  h.SetPosition(1, 2, 3);
  h.SetRadius(0.5);
  h.SetDepth(2);
  const Bytes stored = StoreInline(h);
  ASSERT_EQ(stored.size(), 64u + 52u + 16u);
  // The hole's own part starts after the marker's 64 + 52 = 116 bytes, radius first and depth
  // second.
  EXPECT_EQ(Tail(stored, 116), ByteWriter().f64(0.5).f64(2).bytes());
  CTrou loaded;
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.GetRadius(), 0.5);
  EXPECT_EQ(loaded.GetDepth(), 2.0);
  EXPECT_EQ(Position(loaded), CVect3D(1, 2, 3));

  std::unique_ptr<CObDrafta> copy(h.Clone());
  // Clone returns a base pointer that the caller owns; the run-time class has to be CTrou for the
  // cast below to hold.
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CTrou)));
  EXPECT_EQ(static_cast<CTrou*>(copy.get())->GetRadius(), 0.5);
}

}  // namespace
