// Guide marks: transforms, boxes, projections and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "objects/repere.h"
#include "tests/testsupport.h"

namespace {

// Takes one guide mark at a time and checks how each kind moves, what box it gives, which
// projections it grants and which bytes it stores. Guide builds a mark in one call, and GetGuide
// reads kind, value and anchor back through its arguments, which is how state is seen after a
// change or a load. Kinds 0, 1 and 2 keep a y, x or z coordinate in value; kind 3 keeps an angle
// and depends on the anchor. The last test puts the stored bytes under a schema 1 class header and
// loads them.
constexpr int kMarker = 0x01000010;

void ExpectNear(const CVect3D& a, const CVect3D& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

// SetGuide leaves the mark dirty, so tests that watch the flag clear it before acting.
CRepere Guide(int kind, double value, CVect3D anchor = CVect3D()) {
  CRepere g;
  g.SetGuide(kind, value, anchor);
  return g;
}

TEST(GuideMark, NewMarkAndSetGuide) {
  CRepere g;
  // The starting values differ from the expected ones, so a GetGuide that wrote nothing would be
  // noticed.
  int kind = -1;
  double value = -1;
  CVect3D anchor(1, 1, 1);
  g.GetGuide(kind, value, anchor);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(anchor, CVect3D());
  g.SetGuide(kGuideInclined, 0.5, CVect3D(1, 2, 3));
  EXPECT_EQ(g.GetFlags(), 1);
}

TEST(GuideMark, TranslateMovesAlongTheGuidesOwnAxis) {
  struct Case {
    int kind;
    double expectedValue;
  };
  // The shift (5, 7, 9) has three different components, so the value shows which one was used: y
  // for kind 0, x for kind 1, z for kind 2.
  for (const Case& c : {Case{0, 7}, Case{1, 5}, Case{2, 9}}) {
    SCOPED_TRACE(c.kind);
    CRepere g = Guide(c.kind, 0);
    g.SetFlags(0);
    g.Translate(5, 7, 9);
    int kind;
    double value;
    CVect3D anchor;
    g.GetGuide(kind, value, anchor);
    EXPECT_EQ(value, c.expectedValue);
    EXPECT_EQ(anchor, CVect3D());
    EXPECT_EQ(g.GetFlags(), 1);
  }
  CRepere inclined = Guide(kGuideInclined, 0.3, CVect3D(1, 1, 1));
  // A shift does not turn a line, so the angle stays 0.3 and the anchor alone moves, from (1, 1,
  // 1) to (6, 8, 10).
  inclined.Translate(5, 7, 9);
  int kind;
  double value;
  CVect3D anchor;
  inclined.GetGuide(kind, value, anchor);
  EXPECT_EQ(value, 0.3);
  EXPECT_EQ(anchor, CVect3D(6, 8, 10));
}

TEST(GuideMark, ScaleLeavesTheGuideAlone) {
  CRepere g = Guide(kGuideInclined, 0.3, CVect3D(1, 1, 1));
  g.SetFlags(0);
  // Were the anchor scaled by 3 about (2, 2, 2), it would land on 2 + 3 * (1 - 2) = -1 in each
  // axis. It stays at 1, and the flag stays 0 because nothing changed.
  g.Scale(3, CVect3D(2, 2, 2));
  int kind;
  double value;
  CVect3D anchor;
  g.GetGuide(kind, value, anchor);
  EXPECT_EQ(value, 0.3);
  EXPECT_EQ(anchor, CVect3D(1, 1, 1));
  EXPECT_EQ(g.GetFlags(), 0);
}

TEST(GuideMark, Boxes) {
  CRepere v = Guide(kGuideVertical, 3);
  v.RefreshBox();
  CCube3D box;
  // The box is flat in the guide's own axis and spans 1e101 either way in the other two, standing
  // for an endless plane.
  EXPECT_EQ(v.GetBox(box), CCube3D(3, -1e101, -1e101, 3, 1e101, 1e101));
  CRepere h = Guide(kGuideHorizontal, -2);
  h.RefreshBox();
  EXPECT_EQ(h.GetBox(box), CCube3D(-1e101, -2, -1e101, 1e101, -2, 1e101));
  CRepere d = Guide(kGuideDepth, 4);
  d.RefreshBox();
  EXPECT_EQ(d.GetBox(box), CCube3D(-1e101, -1e101, 4, 1e101, 1e101, 4));
  CRepere i = Guide(kGuideInclined, 1);
  // A sloped line contributes no extent, yet the refresh still clears the dirty flag.
  i.RefreshBox();
  CCube3D empty;
  empty.SetEmpty();
  EXPECT_EQ(i.GetBox(box), empty);
  EXPECT_EQ(i.GetFlags(), 0);
}

TEST(GuideMark, Projections) {
  const CVect3D p(2, 3, 4);
  struct Case {
    int kind;
    double value;
    CVect3D anchor;
    int vertical, horizontal, orthogonal;
    CVect3D outV, outH, outO;
  };
  const double quarter = std::numbers::pi / 4;
  // For the point (2, 3, 4) and the horizontal guide at y 1, a vertical move gives (2, 1, 4),
  // while a horizontal move never meets the line and is refused. A depth plane refuses all three.
  // On the 45-degree line the vertical move keeps x and gives y 2, the horizontal one keeps y and
  // gives x 3.
  const Case cases[] = {
      {0, 1, {}, 1, 0, 1, {2, 1, 4}, {}, {2, 1, 4}},
      {1, -1, {}, 0, 1, 1, {}, {-1, 3, 4}, {-1, 3, 4}},
      {2, 5, {}, 0, 0, 0, {}, {}, {}},
      // The 45-degree line through the origin (anchor z 0): orthogonal foot (2.5, 2.5, 0).
      {3, quarter, {}, 1, 1, 1, {2, 2, 4}, {3, 3, 4}, {2.5, 2.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CRepere g = Guide(c.kind, c.value, c.anchor);
    // A recognisable value that no projection here yields. It is put back before each call, since
    // a refused projection must leave the output as it was.
    const CVect3D untouched(-7, -7, -7);
    CVect3D out = untouched;
    ASSERT_EQ(g.ProjectVertical(p, out), c.vertical);
    ExpectNear(out, c.vertical ? c.outV : untouched);
    out = untouched;
    ASSERT_EQ(g.ProjectHorizontal(p, out), c.horizontal);
    ExpectNear(out, c.horizontal ? c.outH : untouched);
    out = untouched;
    ASSERT_EQ(g.ProjectOrthogonal(p, out), c.orthogonal);
    ExpectNear(out, c.orthogonal ? c.outO : untouched);
  }
}

TEST(GuideMark, InclinedProjectionsRefusedAlongTheLine) {
  CVect3D out;
  // The double nearest pi / 2 has a cosine of about 6e-17, not 0, so the refusal needs a threshold
  // rather than a comparison with zero.
  CRepere nearlyVertical = Guide(kGuideInclined, std::numbers::pi / 2);
  EXPECT_EQ(nearlyVertical.ProjectVertical(CVect3D(1, 1, 0), out), 0);
  CRepere flat = Guide(kGuideInclined, 0);
  EXPECT_EQ(flat.ProjectHorizontal(CVect3D(1, 1, 0), out), 0);
  // A kind outside 0 to 3 can be set, but it projects nowhere.
  CRepere unknown = Guide(7, 1);
  EXPECT_EQ(unknown.ProjectOrthogonal(CVect3D(1, 1, 0), out), 0);
}

TEST(GuideMark, StoredForm) {
  CRepere v = Guide(kGuideVertical, 2.5);
  const Bytes stored = StoreInline(v);
  const Bytes expected =
      ByteWriter().emptyBox().i32(kMarker | 1).i32(1).i32(1).i32(1).f64(2.5).i32(kGuideVertical).bytes();
  EXPECT_EQ(stored, expected);
  // The first 64 bytes are six doubles for the box and four ints. What follows is the value (8)
  // and the kind (4).
  EXPECT_EQ(stored.size() - 64, 12u);

  CRepere i = Guide(kGuideInclined, 0.75, CVect3D(1, 2, 3));
  i.SetFlags(0);
  const Bytes inclined = StoreInline(i);
  // Kind 3 adds the anchor's x and y, two doubles: 12 + 16 = 28.
  EXPECT_EQ(inclined.size() - 64, 28u);
  EXPECT_EQ(Tail(inclined, 64), ByteWriter().f64(0.75).i32(3).f64(1).f64(2).bytes());

  // The anchor's z is not stored: a loaded mark keeps its own.
  CRepere loaded = Guide(kGuideHorizontal, 0, CVect3D(0, 0, 9));
  LoadInline(loaded, inclined);
  int kind;
  double value;
  CVect3D anchor;
  loaded.GetGuide(kind, value, anchor);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(value, 0.75);
  EXPECT_EQ(anchor, CVect3D(1, 2, 9));

  CRepere plain = Guide(kGuideHorizontal, 0, CVect3D(4, 5, 6));
  LoadInline(plain, stored);
  plain.GetGuide(kind, value, anchor);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(anchor, CVect3D(4, 5, 6));  // kinds 0 to 2 leave the anchor as it was
}

TEST(GuideMark, RoundTripAsObject) {
  // The anchor has z 0 on purpose. As z is not stored, the new mark's own 0 is what comes back,
  // and another z would not survive the trip.
  CRepere g = Guide(kGuideInclined, -1.25, CVect3D(3, -4, 0));
  g.RefreshBox();
  std::unique_ptr<CObject> loaded(LoadObject(StoreObject(&g), RUNTIME_CLASS(CRepere)));
  int kind;
  double value;
  CVect3D anchor;
  static_cast<CRepere*>(loaded.get())->GetGuide(kind, value, anchor);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(value, -1.25);
  EXPECT_EQ(anchor, CVect3D(3, -4, 0));
}

}  // namespace

namespace {

TEST(GuideMark, OlderSchemaHasTheSameForm) {
  CRepere g = Guide(kGuideDepth, -0.5);
  const Bytes body = StoreInline(g);
  // The body is the one the present code stores, with a class header naming schema 1 in front.
  // Value and kind must come out the same.
  const Bytes schemaOne = ByteWriter().newClass(1, "CRepere").raw(body).bytes();
  std::unique_ptr<CObject> loaded(LoadObject(schemaOne, RUNTIME_CLASS(CRepere)));
  int kind;
  double value;
  CVect3D anchor;
  static_cast<CRepere*>(loaded.get())->GetGuide(kind, value, anchor);
  EXPECT_EQ(kind, kGuideDepth);
  EXPECT_EQ(value, -0.5);
}

}  // namespace
