// Contour storage: the start-point convention, control-point numbering, segments, closing,
// deep copies and the stored form (golden bytes, truncations, damaged counts).
#include <gtest/gtest.h>

#include <climits>

#include "curves/contour.h"
#include "tests/contour_test_support.h"

using namespace contour_test;

// An open contour keeps its start point as the first element and numbers control points from the
// one after it. A closed one keeps the start as its last element, so the numbering begins at
// element 0. Both forms therefore give 3 control points and 4 path points here, although closing
// leaves only 3 elements.
TEST(ContourStorage, OpenAndClosedNumbering) {
  CContour c = Open({{0, 0}, {1, 0}, {2, 0}, {0, 0}});
  EXPECT_EQ(c.GetNbControlPoints(), 3);
  EXPECT_EQ(c.GetNbPoints(), 4);
  EXPECT_EQ(c.GetStartPoint()->GetX(), 0.0);
  EXPECT_EQ(c.GetControlPoint(0)->GetX(), 1.0);
  EXPECT_EQ(c.GetControlPoint(3), nullptr);
  EXPECT_EQ(c.GetControlPoint(-1), nullptr);

  // Clearing the flags first makes the dirty mark checked below the work of ClosePath. The last
  // point lies on the first, so closing drops the first element: x values 0, 1, 2, 0 become 1, 2,
  // 0.
  c.SetFlags(0);
  c.ClosePath();
  EXPECT_EQ(c.GetOrientation(), 2);
  EXPECT_EQ(c.GetFlags(), 1);
  EXPECT_EQ(Xs(c), (std::vector<double>{1, 2, 0}));
  EXPECT_EQ(c.GetNbControlPoints(), 3);
  EXPECT_EQ(c.GetNbPoints(), 4);
  EXPECT_EQ(c.GetStartPoint(), c.GetLastPoint());
  EXPECT_EQ(c.GetControlPoint(2), c.GetStartPoint());

  // A buffer must hold GetNbPoints() entries, not the array size: for a closed contour the start
  // is written at both ends, giving 4 points from 3 elements.
  CVect4D seq[4];
  ASSERT_EQ(c.GetPoints(seq), 4);
  EXPECT_EQ(seq[0].x, 0.0);  // start point first
  EXPECT_EQ(seq[1].x, 1.0);
  EXPECT_EQ(seq[3].x, 0.0);

  CVect3D p;
  EXPECT_EQ(c.GetControlPoint3D(0, p).x, 1.0);
  CPtCtr3D q;
  EXPECT_EQ(c.GetStartPtCtr3D(q).GetFlags(), 13);
  CPtCtr4D r;
  EXPECT_EQ(c.CopyLastPoint(r).x, 0.0);
  // The copy belongs to no contour, unlike the element it was taken from.
  EXPECT_EQ(r.GetContour(), nullptr);

  const CContour empty;
  EXPECT_EQ(empty.GetNbControlPoints(), 0);
  EXPECT_EQ(empty.GetNbPoints(), 0);
  EXPECT_EQ(empty.GetStartPoint(), nullptr);
  EXPECT_EQ(empty.GetLastPoint(), nullptr);
  EXPECT_EQ(empty.GetPrevPoint(0), nullptr);
  EXPECT_EQ(empty.GetNbSegments(), 0);
}

// The gap between the end points decides: 1e-9 leaves the contour open with all 3 elements, while
// 1e-11 counts as coincident, so the doubled point goes and 2 remain.
TEST(ContourStorage, ClosePathTolerance) {
  struct Case {
    double dx;
    int orientation, elements;
  };
  for (const Case k : {Case{1e-9, 0, 3}, Case{1e-11, 2, 2}}) {
    SCOPED_TRACE(k.dx);
    CContour c = Open({{0, 0}, {1, 1}, {k.dx, 0}});
    c.SetFlags(0);
    c.ClosePath();
    EXPECT_EQ(c.GetOrientation(), k.orientation);
    EXPECT_EQ(c.GetPointArray().GetSize(), k.elements);
    EXPECT_EQ(c.GetFlags(), 1);  // dirty either way
  }
  // A single point cannot be closed, and here the call returns without even marking the contour
  // dirty.
  CContour one = Open({{0, 0}});
  one.SetFlags(0);
  one.ClosePath();
  EXPECT_EQ(one.GetOrientation(), 0);
  EXPECT_EQ(one.GetFlags(), 0);
}

// Closing a closed contour changes nothing, also when its first element is its start again (a
// path A, A, B, C, A, as a closed spline with two equal first poles draws).
TEST(ContourStorage, ClosingAClosedContourChangesNothing) {
  // Closing turns A, A, B, C, A into A, B, C, A. The first element still coincides with the last,
  // so a second call that compared only positions would drop another point.
  CContour c = Open({{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}});
  c.ClosePath();
  ASSERT_TRUE(c.IsClosed());
  const std::vector<double> xs = Xs(c);
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 1, 0}));
  for (int again = 0; again < 3; ++again) {
    c.SetFlags(0);
    c.ClosePath();
    EXPECT_EQ(Xs(c), xs);
    EXPECT_TRUE(c.IsClosed());
    EXPECT_EQ(c.GetFlags(), 1);
  }
}

// Neighbours are taken in array order and wrap at both ends even though this contour is open. An
// index outside the array gives null instead of wrapping.
TEST(ContourStorage, PrevAndNextWrapAroundTheArray) {
  const CContour c = Open({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(c.GetPrevPoint(0)->GetX(), 2.0);
  EXPECT_EQ(c.GetNextPoint(2)->GetX(), 0.0);
  EXPECT_EQ(c.GetNextPoint(0)->GetX(), 1.0);
  EXPECT_EQ(c.GetNextPoint(3), nullptr);
  EXPECT_EQ(c.IndexOf(c.GetLastPoint()), 2);
  const CPtCtr4D stranger;
  EXPECT_EQ(c.IndexOf(&stranger), -1);
}

TEST(ContourStorage, SegmentsOfMixedKinds) {
  // a(on) b(off) c(on) d(off) e(off) f(on), then a trailing off-curve point g.
  const CContour c = Open({{0, 0, 0, 13}, {1, 0, 0, 12}, {2, 0, 0, 13}, {3, 0, 0, 12}, {4, 0, 0, 12}, {5, 0, 0, 13},
                           {6, 0, 0, 12}});
  // Each on-curve point after the start ends a segment: b c is segment 0 and d e f is segment 1.
  // The point count leaves out the segment's starting point, hence 2 and 3.
  EXPECT_EQ(c.GetNbSegments(), 2);
  EXPECT_EQ(c.GetNbSegmentPoints(0), 2);
  EXPECT_EQ(c.GetNbSegmentPoints(1), 3);
  EXPECT_EQ(c.GetNbSegmentPoints(2), 0);  // g belongs to no segment
  // These are array indices, so the open contour's start at index 0 shifts them: segment 0 covers
  // 1 to 2 and segment 1 covers 3 to 5.
  EXPECT_EQ(c.GetSegmentFirstIndex(1), 3);
  EXPECT_EQ(c.GetSegmentEndIndex(1), 5);
  EXPECT_EQ(c.GetSegmentFirstIndex(2), -1);
  EXPECT_EQ(c.GetSegmentEndIndex(-1), -1);
  EXPECT_EQ(c.GetSegmentIndex(c.GetPointArray()[2]), 0);
  EXPECT_EQ(c.GetSegmentIndex(c.GetPointArray()[5]), 1);
  EXPECT_EQ(c.GetSegmentIndex(c.GetPointArray()[1]), -1);
  EXPECT_EQ(c.GetSegmentIndex(c.GetPointArray()[0]), -1);  // the start ends no segment

  CVect4D seg[8];
  // GetSegment puts the starting point in front, so it writes one more point than
  // GetSegmentPoints: c d e f for segment 1.
  ASSERT_EQ(c.GetSegment(1, seg), 4);
  EXPECT_EQ(seg[0].x, 2.0);
  EXPECT_EQ(seg[3].x, 5.0);
  ASSERT_EQ(c.GetSegmentPoints(0, seg), 2);
  EXPECT_EQ(seg[0].x, 1.0);
  EXPECT_EQ(c.GetSegment(2, seg), 0);
}

TEST(ContourStorage, SegmentsOfAClosedContourStartAtTheLastElement) {
  // Elements b c d with d the start point; segment 0 runs d → b.
  const CContour c = Closed({{1, 0}, {1, 1, 0, 12}, {0, 0}});
  EXPECT_EQ(c.GetNbSegments(), 2);
  CVect4D seg[4];
  ASSERT_EQ(c.GetSegment(0, seg), 2);
  EXPECT_EQ(seg[0].x, 0.0);
  EXPECT_EQ(seg[1].x, 1.0);
  ASSERT_EQ(c.GetSegment(1, seg), 3);
  EXPECT_EQ(seg[0].x, 1.0);
  EXPECT_EQ(seg[2].x, 0.0);
  // In a closed contour the start point also ends the last segment, whereas the start of an open
  // one yields -1.
  EXPECT_EQ(c.GetSegmentIndex(c.GetStartPoint()), 1);
}

TEST(ContourStorage, DeepCopiesShareNoPoint) {
  CContour a = Closed({{1, 0}, {1, 1}, {0, 0}});
  a.SetFlags(0);
  const CContour b(a);
  EXPECT_EQ(b.GetOrientation(), 2);
  ASSERT_EQ(b.GetPointArray().GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(b.GetPointArray()[i], a.GetPointArray()[i]);
    // Points hold a pointer to their contour, so every way of copying has to redirect it to the
    // new owner.
    EXPECT_EQ(b.GetPointArray()[i]->GetContour(), &b);
  }
  CContour c = Open({{5, 5}});
  // The target is dirty and the source is not, which shows that assignment takes over points and
  // orientation but leaves the flags alone.
  c.SetFlags(1);
  c = a;
  EXPECT_EQ(c.GetOrientation(), 2);
  EXPECT_EQ(c.GetFlags(), 1);  // the object part stays
  EXPECT_EQ(c.GetPointArray()[0]->GetContour(), &c);
  // Self-assignment must not release the points before they have been copied.
  c = c;
  EXPECT_EQ(c.GetPointArray().GetSize(), 3);
  std::unique_ptr<CObDrafta> clone(a.Clone());
  auto* cc = dynamic_cast<CContour*>(clone.get());
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->GetPointArray()[0]->GetContour(), cc);
}

TEST(ContourStorage, MovePointOnlyMovesItsOwnPoints) {
  CContour c = Open({{0, 0}, {1, 0}});
  // With weight 0.5 the stored x is 0.5 for a cartesian 1. Moving by 1 has to add 1 * 0.5, giving
  // 1.0 / 0.5 = 2; adding the plain offset would give 3.
  c.GetPointArray()[1]->Set(CVect3D(1, 0, 0), 0.5, 13);
  c.SetFlags(0);
  c.MovePoint(c.GetPointArray()[1], 1, 2, 3);
  EXPECT_DOUBLE_EQ(c.GetPointArray()[1]->GetX(), 2.0);
  EXPECT_DOUBLE_EQ(c.GetPointArray()[1]->GetZ(), 3.0);
  EXPECT_EQ(c.GetPointArray()[1]->w, 0.5);
  EXPECT_EQ(c.GetFlags(), 1);
  c.SetFlags(0);
  // A point the contour does not own is neither moved nor allowed to mark the contour dirty.
  CPtCtr4D stranger;
  c.MovePoint(&stranger, 1, 1, 1);
  EXPECT_EQ(c.GetFlags(), 0);
  EXPECT_EQ(stranger.x, 0.0);
}

// ---------------------------------------------------------------------------- stored form

namespace {

// A closed contour with a rational point: elements (1,0) on, (1,1) off with weight 0.5, start (0,0).
CContour Sample() {
  CContour c;
  // The start is added first and repeated last so that ClosePath can merge the two, leaving three
  // elements.
  c.AddPoint(CVect3D(0, 0, 0), 13);
  c.AddPoint(CVect3D(1, 0, 0), 13);
  c.AddPoint(CVect4D(0.5, 0.5, 0, 0.5), 12);
  c.AddPoint(CVect3D(0, 0, 0), 13);
  c.ClosePath();
  return c;
}

Bytes SampleBody() {
  ByteWriter w;
  // Minimum above maximum marks the box as empty; Sample() never calls UpdateBox, so this is what
  // gets stored.
  w.f64(1e101).f64(1e101).f64(1e101).f64(-1e101).f64(-1e101).f64(-1e101);  // empty box
  w.i32(0x01000011).i32(1).i32(1);  // flags (dirty) with the marker, version, simple
  w.i32(1);                         // the leaf's closing int
  w.i32(2).i32(3);                  // orientation, count
  // Coordinates are stored multiplied by the weight. Each point takes 4 * 8 + 4 = 36 bytes, which
  // makes the whole body 180 bytes.
  w.point(1, 0, 0, 1, 13).point(0.5, 0.5, 0, 0.5, 12).point(0, 0, 0, 1, 13);
  return w.bytes();
}

}  // namespace

TEST(ContourStoredForm, GoldenBytes) {
  CContour c = Sample();
  EXPECT_EQ(StoreInline(c), SampleBody());

  CContour d = Sample();
  // An object stored by pointer has a class record in front of the same body that inline storing
  // writes.
  ByteWriter tagged;
  tagged.newClass(1, "CContour");
  Bytes expected = tagged.bytes();
  const Bytes body = SampleBody();
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(StoreObject(&d), expected);

  bool failed = true;
  std::unique_ptr<CObject> back(LoadObject(expected, RUNTIME_CLASS(CContour), &failed));
  ASSERT_FALSE(failed);
  auto* loaded = dynamic_cast<CContour*>(back.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetOrientation(), 2);
  ASSERT_EQ(loaded->GetPointArray().GetSize(), 3);
  EXPECT_EQ(loaded->GetPointArray()[1]->w, 0.5);
  EXPECT_EQ(loaded->GetPointArray()[1]->GetFlags(), 12);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->GetPointArray()[i]->GetContour(), loaded);
  EXPECT_EQ(loaded->GetFlags(), 1);
  // Storing the loaded contour again must give identical bytes, so nothing is lost on the way
  // through.
  EXPECT_EQ(StoreInline(*loaded), body);
}

TEST(ContourStoredForm, EveryTruncationFailsAndKeepsTheContour) {
  const Bytes body = SampleBody();
  // The loop stops short of the full size, since the complete record is the one length that loads.
  for (size_t n = 0; n < body.size(); ++n) {
    SCOPED_TRACE(n);
    CContour target = Open({{7, 7}, {8, 8}});
    // The end of the data, or a point count that the data cannot hold.
    EXPECT_NE(LoadInline(target, Bytes(body.begin(), body.begin() + static_cast<long>(n))), -1);
    // The points and the orientation are replaced only by a complete record.
    EXPECT_EQ(Xs(target), (std::vector<double>{7, 8}));
    EXPECT_EQ(target.GetOrientation(), 0);
  }
  ByteWriter tagged;
  tagged.newClass(1, "CContour");
  Bytes object = tagged.bytes();
  object.insert(object.end(), body.begin(), body.end());
  for (size_t n = 0; n < object.size(); ++n) {
    SCOPED_TRACE(n);
    bool failed = false;
    std::unique_ptr<CObject> got(LoadObject(Bytes(object.begin(), object.begin() + static_cast<long>(n)),
                                            RUNTIME_CLASS(CContour), &failed));
    EXPECT_TRUE(failed);
    EXPECT_EQ(got, nullptr);
  }
}

TEST(ContourStoredForm, FlippedBytesFailCleanlyOrLoad) {
  const Bytes body = SampleBody();
  for (size_t at = 0; at < body.size(); ++at) {
    // The masks flip the lowest bit, the two highest bits one at a time, and the whole byte.
    for (const uint8_t mask : {0x01, 0x40, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " mask " << int(mask));
      Bytes damaged = body;
      damaged[at] ^= mask;
      CContour target = Open({{7, 7}, {8, 8}});
      // The stored flags carry the dirty bit, so starting from 0 reveals a failed load that had
      // already taken them over.
      target.SetFlags(0);
      CCube3D before;
      target.GetBox(before);
      if (LoadInline(target, damaged) != -1) {
        EXPECT_EQ(Xs(target), (std::vector<double>{7, 8}));
        EXPECT_EQ(target.GetOrientation(), 0);
        EXPECT_EQ(target.GetFlags(), 0);
        CCube3D after;
        EXPECT_TRUE(target.GetBox(after) == before);
      } else {
        // Whatever loaded is a usable contour: every point belongs to it and has a weight.
        for (int i = 0; i < target.GetPointArray().GetSize(); ++i) {
          EXPECT_EQ(target.GetPointArray()[i]->GetContour(), &target);
          // A zero weight would make the division back to cartesian coordinates impossible, so a
          // damaged weight must not get through as zero.
          EXPECT_NE(target.GetPointArray()[i]->w, 0.0);
        }
      }
    }
  }
}

TEST(ContourStoredForm, DamagedCountsAreRefused) {
  const Bytes body = SampleBody();
  // The count sits just before the three 36-byte points: 180 - 108 - 4 = 68.
  const size_t countAt = body.size() - 3 * 36 - 4;
  // The counts cover negative values, one point more than the data holds, and sizes far beyond it;
  // INT_MAX * 36 does not even fit in 32 bits.
  for (const int32_t count : {-1, INT_MIN, 4, 1 << 20, INT_MAX}) {
    SCOPED_TRACE(count);
    Bytes damaged = body;
    // The count is written lowest byte first, and going through unsigned keeps the shift of a
    // negative value free of sign bits.
    for (int i = 0; i < 4; ++i) damaged[countAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
    CContour target = Open({{7, 7}});
    EXPECT_NE(LoadInline(target, damaged), -1);
    EXPECT_EQ(Xs(target), (std::vector<double>{7}));
  }
  // Fewer points than stored is a valid record of its own (the rest is not read).
  Bytes shorter = body;
  // Changing the lowest byte is enough, because the other three bytes of the stored count 3 are
  // already zero.
  shorter[countAt] = 1;
  CContour one;
  EXPECT_EQ(LoadInline(one, shorter), -1);
  EXPECT_EQ(one.GetPointArray().GetSize(), 1);
}
