// The record stream a driver reads: units, matrices, arcs, chords, clipping, waiting files,
// header queries, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "job.h"
#include "jobtestsupport.h"
#include "output.h"
#include "ui/msgbox.h"

using namespace cutratest;

namespace {

// Three rows of four numbers, the fourth being the shift in metres.
const double kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Reads until the stream gives 0. The limit keeps a stream that never ends from hanging the test;
// callers that care compare the size with it.
std::vector<CUTRADATAKXV> ReadAllRecords(Pcr& pcr, size_t limit = 100000) {
  std::vector<CUTRADATAKXV> out;
  CUTRADATAKXV r;
  while (out.size() < limit && pcr.GetNextData(&r)) out.push_back(r);
  return out;
}

class KxvStream : public ::testing::Test {
 protected:
  // The counter gives each file its own name, so a test can hold several toolpaths at once. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string Make(const std::vector<Rec>& recs, const KxvSpec& spec = {}) {
    const std::string path = dir.File("t" + std::to_string(++n) + ".000");
    EXPECT_TRUE(WriteKxv(path, recs, spec));
    return path;
  }
  TempDir dir;
  int n = 0;
};

// Files hold millimetres and drivers receive metres: 10 becomes 0.010. The end record is delivered
// like the others, and only the call after it returns 0.
TEST_F(KxvStream, StartAndLineInMetresWithTheIdentity) {
  Pcr pcr(Make({Start(10, 20, 5), Line(30, 40, -1), End()}).c_str(), "a", 1);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].code, kCutraStart);
  EXPECT_DOUBLE_EQ(r[0].x, 0.010);
  EXPECT_DOUBLE_EQ(r[0].y, 0.020);
  EXPECT_DOUBLE_EQ(r[0].z, 0.005);
  EXPECT_EQ(r[1].code, kCutraLine);
  EXPECT_DOUBLE_EQ(r[1].x, 0.030);
  EXPECT_DOUBLE_EQ(r[1].z, -0.001);
  EXPECT_EQ(r[2].code, kCutraEnd);
  CUTRADATAKXV more;
  EXPECT_EQ(pcr.GetNextData(&more), 0);
  // Rewind reads the same again.
  ASSERT_EQ(pcr.Rewind(), 1);
  EXPECT_EQ(ReadAllRecords(pcr).size(), 3u);
  EXPECT_EQ(pcr.Close(), 1);
  EXPECT_EQ(pcr.GetNextData(&more), 0) << "closed";
}

// A mirror turns clockwise into counter-clockwise, so the arc's code must be exchanged. Equal
// scales keep a circle a circle, but 2 in x and 1 in y make an ellipse, which no arc record can
// describe, so chords are sent instead.
TEST_F(KxvStream, MirrorReversesArcsAndScalesDecideLinearising) {
  const std::string path = Make({Start(10, 0, 0), Arc(KXV_ARC_CW, 0, 10, 0, 0, 0, 0), End()});
  struct Case {
    double m00, m11;
    int linearise, reverse;
  };
  for (const Case& c : {Case{-1, 1, 0, 1}, Case{2, 2, 0, 0}, Case{2, 1, 1, 0}}) {
    Pcr pcr(path.c_str(), "a", 1);
    double m[12] = {c.m00, 0, 0, 0.5, 0, c.m11, 0, 0, 0, 0, 1, 0};
    // The last argument is 0, which leaves it to the matrix whether arcs are cut; a 1 there cuts
    // them even under the identity.
    pcr.SetMatrix(m, 1e-5, 5e-5, 1.0, 0);
    EXPECT_EQ(pcr.Linearise(), c.linearise);
    EXPECT_EQ(pcr.ReverseArcs(), c.reverse);
    ASSERT_EQ(pcr.Open(), 1);
    auto r = ReadAllRecords(pcr);
    if (c.linearise) {
      ASSERT_GT(r.size(), 3u);
      for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].code, kCutraLine);
      EXPECT_NEAR(r[r.size() - 2].x, 0.5, 1e-12);  // the arc's end through the matrix
      EXPECT_NEAR(r[r.size() - 2].y, 0.010, 1e-12);
    } else {
      ASSERT_EQ(r.size(), 3u);
      EXPECT_EQ(r[1].code, c.reverse ? kCutraArcCcw : kCutraArcCw);
      // The arc ends at x = 0 in the file, so only the shift of 0.5 m remains, whatever the scale.
      // Its y of 10 mm is multiplied by m11, giving 0.020 in the second case.
      EXPECT_NEAR(r[1].x, 0.5, 1e-12);
      EXPECT_NEAR(r[1].y, 0.010 * c.m11, 1e-12);
      EXPECT_NEAR(r[1].cx, 0.5, 1e-12);  // the centre through the matrix
      EXPECT_NEAR(r[1].cy, 0.0, 1e-12);
    }
  }
}

// Records taken in blocks are those read one by one, whatever the block's size: starts, lines
// with coordinates that stay (zeros of either sign), infinite or not a number, arcs kept,
// exchanged or cut into chords, values, slice records and ends, through a matrix, an offset and
// the clip filter.
TEST_F(KxvStream, RecordsInBlocksAsOneByOne) {
  // The list comes to 250 records, far more than the smaller block sizes used below, so many
  // blocks begin and end in the middle of a run of lines.
  std::vector<Rec> recs = {Start(1, 2, -0.5)};
  // Height stays at -0.5 for the first 70 lines and then at -0.25, while y changes sign on every
  // line: some coordinates repeat and others do not.
  for (int i = 0; i < 150; ++i) recs.push_back(Line(i * 0.1, i % 2 ? 3 : -3, i < 70 ? -0.5 : -0.25));
  recs.push_back(Arc(KXV_ARC_CW, 20, 0, -0.25, 17.5, 0, -0.25));
  recs.push_back(Value(7));
  for (int i = 0; i < 90; ++i) recs.push_back(Line(20 + i, -0.0, -0.0));
  recs.push_back(Line(3, HUGE_VAL, 1));  // through the matrix, not a number on every axis
  recs.push_back(Line(4, 5, std::nan("")));
  recs.push_back({KXV_OPEN_START, {5, 5, 1, 0, 0, 0}});
  recs.push_back(Vertical(2, 7, 7));
  recs.push_back(Line(6, 6, 1));
  recs.push_back(Arc(KXV_ARC_CCW, 7, 7, 1, 6, 7, 1));
  recs.push_back(End());
  const std::string path = Make(recs);
  const CVect2D square[4] = {{0, -0.01}, {0.05, -0.01}, {0.05, 0.01}, {0, 0.01}};
  // A quarter turn with a shift on each axis. The mirror after it exchanges arc directions, and
  // the unequal scales of the third matrix turn arcs into chords.
  const double rotated[12] = {0, -1, 0, 0.25, 1, 0, 0, -0.5, 0, 0, 1, 0.001};
  const double mirrored[12] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const double stretched[12] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  // Setting 0 leaves both toolpaths untouched; 1 to 3 use the matrices, 4 clips with an offset
  // along x, and 5 keeps an offset after its polygon is removed.
  for (int setting = 0; setting < 6; ++setting) {
    for (int max : {1, 3, 64, 500}) {
      Pcr one(path.c_str(), "a", 1), block(path.c_str(), "b", 1);
      // Both toolpaths get the same settings before they are opened, so the size of the request is
      // the only difference between them.
      for (Pcr* p : {&one, &block}) {
        if (setting == 1) p->SetMatrix(rotated, 1e-5, 5e-5, 1.0, 0);
        if (setting == 2) p->SetMatrix(mirrored, 1e-5, 5e-5, 1.0, 0);
        if (setting == 3) p->SetMatrix(stretched, 1e-5, 5e-5, 1.0, 0);
        if (setting == 4) p->SetClip(0, 0.003, 4, square);
        if (setting == 5) {  // the offset stays without the polygon
          p->SetClip(1, -0.002, 4, square);
          p->ResetClip();
        }
        ASSERT_EQ(p->Open(), 1);
      }
      const std::vector<CUTRADATAKXV> expected = ReadAllRecords(one);
      std::vector<CUTRADATAKXV> got, taken(max);
      // A block may come back shorter than asked for, so only the first n entries are valid; 0
      // means the data has ended.
      for (int n; (n = block.GetNextRecords(taken.data(), max)) > 0;) {
        ASSERT_LE(n, max);
        got.insert(got.end(), taken.begin(), taken.begin() + n);
      }
      ASSERT_EQ(got.size(), expected.size()) << setting << " " << max;
      // Bytes are compared instead of values: a NaN never equals itself, and -0.0 equals 0.0, so a
      // comparison of doubles would fail on the first and miss a difference in the second.
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(std::memcmp(&got[i], &expected[i], sizeof got[i]), 0) << setting << " " << max << " #" << i;
      CUTRADATAKXV more;
      EXPECT_EQ(block.GetNextData(&more), 0);
      // Rewound, the blocks start again.
      ASSERT_EQ(block.Rewind(), 1);
      ASSERT_GT(block.GetNextRecords(taken.data(), max), 0);
      EXPECT_EQ(std::memcmp(&taken[0], &expected[0], sizeof taken[0]), 0);
    }
  }
}

TEST_F(KxvStream, FullCircleIsCutIntoSeventyOneChords) {
  // Start and end are the same point, which means a full turn and not an arc of no length. The end
  // lies at -2 mm, and the chords take that height from the first one on.
  Pcr pcr(Make({Start(10, 0, -1), Arc(KXV_ARC_CCW, 10, 0, -2, 0, 0, 0), End()}).c_str(), "a", 1);
  pcr.SetMatrix(kIdentity, 1e-05, 5e-05, 1.0, 1);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  // With a deviation of 1e-5 m on a radius of 0.01 m, a chord may span 2 * acos(0.999), about
  // 0.0894 radians. A full turn then needs 70.2 chords, rounded up to 71. The start and the end
  // record make up the rest.
  ASSERT_EQ(r.size(), 1u + 71u + 1u);
  for (size_t i = 1; i <= 71; ++i) {
    EXPECT_EQ(r[i].code, kCutraLine);
    EXPECT_DOUBLE_EQ(r[i].z, -0.002) << "every chord point at the end's height";
    EXPECT_NEAR(std::hypot(r[i].x, r[i].y), 0.01, 1e-12);
  }
  EXPECT_GT(r[1].y, 0) << "counter-clockwise";
  // The last chord must land on the arc's own end, so that rounding along the circle does not
  // leave a gap.
  EXPECT_DOUBLE_EQ(r[71].x, 0.01);
  EXPECT_DOUBLE_EQ(r[71].y, 0.0);
}

TEST_F(KxvStream, TinyArcBecomesOneLine) {
  // The radius is 0.01 mm, or 1e-5 m, no larger than the tolerance in SetMatrix. The three
  // quarters of a turn shrink to a single line that goes straight to the arc's end.
  Pcr pcr(Make({Start(0.01, 0, 0), Arc(KXV_ARC_CW, 0, 0.01, 0, 0, 0, 0), End()}).c_str(), "a", 1);
  pcr.SetMatrix(kIdentity, 1e-05, 5e-05, 1.0, 1);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].code, kCutraLine);
  EXPECT_DOUBLE_EQ(r[1].y, 0.00001);
}

TEST_F(KxvStream, ValueAndVerticalMovesAndUnknownTypes) {
  // Only the z row differs from the identity, scaling by 2 and raising by 0.1 m, so it shows which
  // fields are treated as heights.
  double m[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0.1};
  Pcr pcr(Make({Value(2.5), Vertical(3, 10, -5), End()}).c_str(), "a", 1);
  pcr.SetMatrix(m, 1e-5, 5e-5, 1, 0);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].code, kCutraValue);
  // A value is handed on as it stands: neither the change to metres nor the matrix touches it.
  EXPECT_EQ(r[0].x, 2.5);
  EXPECT_EQ(r[0].y, 0.0);
  EXPECT_EQ(r[1].code, kCutraVertical);
  // The first field of a vertical move is not a length either and stays 3; only its two heights
  // are converted.
  EXPECT_EQ(r[1].x, 3.0);
  EXPECT_DOUBLE_EQ(r[1].y, 0.12);   // 2 * 0.010 + 0.1
  EXPECT_DOUBLE_EQ(r[1].z, 0.09);   // 2 * -0.005 + 0.1
  // A record type drivers do not know ends the data.
  const std::string path = Make({Start(1, 1, 1), {KXV_POINT_TAG, {1, 2, 3, 0, 0, 0}}, Line(2, 2, 2)});
  Pcr odd(path.c_str(), "b", 1);
  ASSERT_EQ(odd.Open(), 1);
  // Only the start arrives. The line behind the unknown record is not reached, because the reader
  // stops there and does not skip over it.
  EXPECT_EQ(ReadAllRecords(odd).size(), 1u);
}

TEST_F(KxvStream, ClipSquareInAndOut) {
  const CVect2D square[4] = {{0.01, 0.01}, {0.02, 0.01}, {0.02, 0.02}, {0.01, 0.02}};
  // The first line enters the square at x = 10, a third of its way, and leaves at 20. A start is
  // made up at the entry and the line is cut at the exit. The line at y = 40 never touches the
  // square, so its start is dropped too.
  Pcr pcr(Make({Start(0, 15, 0), Line(30, 15, -1), Start(40, 40, 0), Line(50, 40, 0), End()}).c_str(), "a", 1);
  pcr.SetClip(1, 0.0, 4, square);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].code, kCutraStart);
  EXPECT_NEAR(r[0].x, 0.01, 1e-12);
  EXPECT_NEAR(r[0].y, 0.015, 1e-12);
  EXPECT_NEAR(r[0].z, -1.0 / 3000, 1e-12);  // z interpolated along the segment
  EXPECT_EQ(r[1].code, kCutraLine);
  EXPECT_NEAR(r[1].x, 0.02, 1e-12);
  EXPECT_EQ(r[2].code, kCutraEnd);  // the outside segment gives nothing, the end goes through
}

TEST_F(KxvStream, HeldVerticalMoveComesBeforeTheStartInsideAndStaysWithItsToolpath) {
  const CVect2D square[4] = {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}};
  // A vertical move has no x or y to test against the polygon, so it waits until a start inside
  // follows. The first one is released that way; the last one has no start behind it and is never
  // delivered, leaving three records.
  Pcr a(Make({Vertical(1, 5, 2), Start(10, 10, 0), Line(20, 10, 0), Vertical(2, 7, 7)}).c_str(), "a", 1);
  Pcr b(Make({Start(30, 30, 0), Line(40, 30, 0)}).c_str(), "b", 1);
  a.SetClip(1, 0.0, 4, square);
  b.SetClip(1, 0.0, 4, square);
  ASSERT_EQ(a.Open(), 1);
  auto ra = ReadAllRecords(a);
  ASSERT_EQ(ra.size(), 3u);
  EXPECT_EQ(ra[0].code, kCutraVertical);
  EXPECT_DOUBLE_EQ(ra[0].y, 0.005);
  EXPECT_EQ(ra[1].code, kCutraStart);
  EXPECT_EQ(ra[2].code, kCutraLine);
  a.Close();
  // The vertical move held at the end of the first toolpath never appears in the second.
  ASSERT_EQ(b.Open(), 1);
  auto rb = ReadAllRecords(b);
  ASSERT_EQ(rb.size(), 2u);
  EXPECT_EQ(rb[0].code, kCutraStart);
}

TEST_F(KxvStream, ValueRecordBetweenLinesDoesNotMoveTheClippedPath) {
  const CVect2D square[4] = {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}};
  // If the filter took the 500 for a position, the path would seem to leave the square and come
  // back, and the line would need a new start at the border.
  Pcr pcr(Make({Start(10, 10, 0), Value(500), Line(20, 10, 0)}).c_str(), "a", 1);
  pcr.SetClip(1, 0.0, 4, square);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].code, kCutraValue);
  EXPECT_EQ(r[2].code, kCutraLine) << "no start record made up from the value";
  EXPECT_NEAR(r[2].x, 0.02, 1e-12);
}

TEST_F(KxvStream, PanelOffsetIsAddedBeforeTheMatrix) {
  // The polygon reaches a metre each way, so nothing is clipped and only the offset shows. It is
  // set on axis 1 and therefore changes y and leaves x alone.
  const CVect2D big[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  Pcr pcr(Make({Start(10, 20, 0)}).c_str(), "a", 1);
  pcr.SetClip(1, -0.5, 4, big);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_DOUBLE_EQ(r[0].x, 0.01);
  EXPECT_DOUBLE_EQ(r[0].y, 0.02 - 0.5);
}

// A clip polygon of many sides: a comb of 1500 teeth whose one straight cut along it crosses
// 3000 sides. Every crossing is kept: the cut enters each tooth and leaves it.
TEST_F(KxvStream, ClipKeepsEveryCrossingOfAManySidedArea) {
  constexpr int kTeeth = 1500;
  std::vector<CVect2D> comb;
  const double pitch = 0.0001;  // metres
  // Each tooth is half a pitch wide, from 1 to 2 mm in y, and takes four points. With the three
  // that close the strip below, the polygon has 6003.
  for (int i = 0; i < kTeeth; ++i) {
    comb.emplace_back(i * pitch, 0.001);
    comb.emplace_back(i * pitch, 0.002);
    comb.emplace_back(i * pitch + pitch / 2, 0.002);
    comb.emplace_back(i * pitch + pitch / 2, 0.001);
  }
  comb.emplace_back(kTeeth * pitch, 0.001);
  comb.emplace_back(kTeeth * pitch, 0.0);
  comb.emplace_back(0.0, 0.0);
  KxvSpec spec;
  // The line ends at x = 151 mm, beyond the default box of 100 mm, so the header is widened to
  // contain the toolpath.
  spec.box[1] = 200;
  // The height of 1.5 mm is halfway up the teeth, so the line crosses upright sides only and meets
  // no corner. It starts and ends 1 mm outside the comb.
  Pcr pcr(Make({Start(-1, 1.5, 0), Line(kTeeth * pitch * 1000 + 1, 1.5, 0), End()}, spec).c_str(), "a", 1);
  pcr.SetClip(1, 0.0, static_cast<int>(comb.size()), comb.data());
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  ASSERT_EQ(r.size(), 2u * kTeeth + 1) << "a start and a line per tooth, then the end";
  for (int i = 0; i < kTeeth; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[2 * i].code, kCutraStart);
    // Entries must come in order along the line: tooth i begins at i * 0.0001 m and is left half a
    // pitch later.
    EXPECT_NEAR(r[2 * i].x, i * pitch, 1e-12);
    EXPECT_EQ(r[2 * i + 1].code, kCutraLine);
    EXPECT_NEAR(r[2 * i + 1].x, i * pitch + pitch / 2, 1e-12);
  }
  EXPECT_EQ(r.back().code, kCutraEnd);
}

// An arc whose centre lies hundreds of kilometres from a toolpath of 100 mm is damaged: it is
// handed on at once as one arc without a centre (the driver refuses such a record), never as
// chords, whether it would be chorded, clipped or handed on as an arc; the records after it
// follow. Arcs that fit the box, a shallow one with its centre well outside it included, are read
// as before.
TEST_F(KxvStream, ArcFarOutsideTheBoxIsADamagedRecord) {
  const CVect2D square[4] = {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}};
  // The centre is 5e8 mm away, which is 500 km. Start and end coincide, so this would be a full
  // circle, about half a million chords at a tolerance of 1e-5 m.
  const std::string far = Make({Start(50, 50, 0), Arc(KXV_ARC_CCW, 50, 50, 0, 5e8, 50, 0), Line(60, 60, 0), End()});
  struct Case {
    int linearise;
    bool clip;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{1, true}}) {
    SCOPED_TRACE(c.linearise * 2 + c.clip);
    Pcr pcr(far.c_str(), "a", 1);
    pcr.SetMatrix(kIdentity, 1e-5, 5e-5, 1.0, c.linearise);
    if (c.clip) pcr.SetClip(1, 0.0, 4, square);
    ASSERT_EQ(pcr.Open(), 1);
    // The small limit keeps the test short even if the arc were cut into chords; the size check
    // then fails at once.
    auto r = ReadAllRecords(pcr, 10);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].code, kCutraStart);
    EXPECT_EQ(r[1].code, KXV_ARC_CCW);
    EXPECT_DOUBLE_EQ(r[1].x, 0.05);
    // The missing centre is marked by NaN on all three axes, which has to be tested with isnan
    // because NaN equals nothing. The end point remains usable.
    EXPECT_TRUE(std::isnan(r[1].cx) && std::isnan(r[1].cy) && std::isnan(r[1].cz));
    EXPECT_EQ(r[2].code, kCutraLine);
    EXPECT_EQ(r[3].code, kCutraEnd);
  }
  // A half turn of 50 mm radius and a shallow arc whose centre is 2 m away: both fit.
  const std::string fit = Make({Start(0, 50, 0), Arc(KXV_ARC_CW, 100, 50, 0, 50, 50, 0),
                                Arc(KXV_ARC_CW, 0, 50, 0, 50, 2050, 0), End()});
  Pcr pcr(fit.c_str(), "b", 1);
  pcr.SetMatrix(kIdentity, 1e-5, 5e-5, 1.0, 1);
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  // The file has four records, so more than four shows that chords were made. Handed on as
  // damaged, the two arcs would have left exactly four.
  ASSERT_GT(r.size(), 4u);
  EXPECT_EQ(r.back().code, kCutraEnd);
  EXPECT_NEAR(r[r.size() - 2].x, 0.0, 1e-12);
}

TEST_F(KxvStream, HeaderQueries) {
  KxvSpec spec;
  spec.title = "Engrave COLOR9 x";
  spec.box[0] = 10, spec.box[1] = 30, spec.box[2] = 20, spec.box[3] = 60, spec.box[4] = -2, spec.box[5] = 0;
  spec.extension = true;
  spec.toolIndex = 7;
  spec.mode = 3;
  spec.depth = 1.5, spec.value2 = 2, spec.value3 = 3, spec.angle = 90, spec.count = 4, spec.flags = 5;
  Pcr pcr(Make({Start(10, 20, 0)}, spec).c_str(), "a", 1);
  // The mirror in x swaps the limits: 10 to 30 mm becomes -0.03 to -0.01 m, so minimum and maximum
  // must be sorted again after the matrix.
  double m[12] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  pcr.SetMatrix(m, 1e-5, 5e-5, 1, 0);
  double b[6];
  ASSERT_EQ(pcr.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 1);
  EXPECT_DOUBLE_EQ(b[0], -0.03);
  EXPECT_DOUBLE_EQ(b[3], -0.01);
  EXPECT_DOUBLE_EQ(b[1], 0.02);
  EXPECT_DOUBLE_EQ(b[4], 0.06);
  EXPECT_DOUBLE_EQ(b[2], -0.002);
  char name[64];
  // The result is the length of the whole text, 17 characters, whatever fits in the buffer. A
  // caller can ask with a null buffer first and then allocate one more for the zero.
  EXPECT_EQ(pcr.GetToolName(name, sizeof name), 17);
  EXPECT_STREQ(name, "PCR-TOOL-NUMBER 7");
  EXPECT_EQ(pcr.GetToolName(nullptr, 0), 17) << "length only";
  char small[5];
  pcr.GetToolName(small, sizeof small);
  EXPECT_STREQ(small, "PCR-");
  // Lengths come back in metres and the angle in radians, while count, flags and mode pass through
  // unchanged.
  double depth = 0, v2 = 0, v3 = 0, angle = 0;
  int count = 0, flags = 0, mode = 0;
  ASSERT_EQ(pcr.GetInfosUsinage(&depth, &v2, &v3, &angle, &count, &flags, &mode), 1);
  EXPECT_DOUBLE_EQ(depth, 0.0015);
  EXPECT_DOUBLE_EQ(v2, 0.002);
  EXPECT_DOUBLE_EQ(v3, 0.003);
  EXPECT_DOUBLE_EQ(angle, 3.141592653589793 / 2);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(flags, 5);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(pcr.GetColor(), 9);
  // Queries on an open toolpath leave it at its first record.
  ASSERT_EQ(pcr.Open(), 1);
  CUTRADATAKXV r;
  ASSERT_EQ(pcr.GetNextData(&r), 1);
  EXPECT_EQ(pcr.GetColor(), 9);
  // The file holds a single record, already taken above. Getting it a second time shows that
  // GetColor has put the reading position back to the start.
  ASSERT_EQ(pcr.GetNextData(&r), 1);
  EXPECT_EQ(r.code, kCutraStart);
  pcr.Close();
  // Without an extension: no machining block, tool number 0; no colour in the title.
  Pcr plain(Make({Start(0, 0, 0)}).c_str(), "b", 1);
  EXPECT_EQ(plain.GetInfosUsinage(&depth, &v2, &v3, &angle, &count, &flags, &mode), 0);
  EXPECT_EQ(plain.GetToolName(name, sizeof name), 17);
  EXPECT_STREQ(name, "PCR-TOOL-NUMBER 0");
  EXPECT_EQ(plain.GetColor(), -1);
  // A missing file.
  Pcr missing(dir.File("none.000").c_str(), "c", 1);
  // The marker shows that a failed query writes nothing, so a caller must look at the result
  // before using the box.
  b[0] = 42;
  EXPECT_EQ(missing.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 0);
  EXPECT_EQ(b[0], 42) << "outputs left as they were";
  EXPECT_EQ(missing.GetColor(), -1);
  EXPECT_EQ(missing.Open(), 0);
  EXPECT_EQ(missing.IsEmpty(), 1);
  // A missing file has size 0, unlike one still being written, which answers -1.
  EXPECT_EQ(missing.GetDataSize(), 0);
}

TEST_F(KxvStream, ClippedBoxOutsideThePolygonIsEmpty) {
  KxvSpec spec;
  spec.box[0] = 0, spec.box[1] = 10, spec.box[2] = 0, spec.box[3] = 10;
  Pcr pcr(Make({Start(1, 1, 0), Line(9, 9, 0)}, spec).c_str(), "a", 1);
  // The polygon starts at 1 m and the toolpath ends at 10 mm, so nothing is left. The query still
  // succeeds and signals the empty box by a lowest z of 1 above a highest z of -1.
  const CVect2D far[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  pcr.SetClip(1, 0, 4, far);
  double b[6];
  ASSERT_EQ(pcr.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 1);
  EXPECT_EQ(b[2], 1.0);
  EXPECT_EQ(b[5], -1.0);
  EXPECT_EQ(pcr.IsEmpty(), 1);
  pcr.ResetClip();
  EXPECT_EQ(pcr.IsEmpty(), 0);
}

TEST_F(KxvStream, FileStillBeingWrittenIsWaitedForThenGivenUp) {
  qv::ui::EnsureApplication();
  KxvSpec spec;
  // The first character of the title, with code 1, marks the file as still being written; its size
  // is then unknown and given as -1.
  spec.title = "\x01 being written";
  Pcr pcr(Make({Start(1, 1, 1)}, spec).c_str(), "a", 1);
  EXPECT_EQ(pcr.GetDataSize(), -1);
  // The wait settings are shared by the whole run, so a copy is kept here and put back at the end.
  cutra::ProducerWait saved = cutra::RunProducerWait();
  cutra::RunProducerWait() = {0, 3};
  qv::ui::MessageBoxRecorder boxes;
  // Giving up is not a failure: Open still returns 1, and the record already in the file can be
  // read.
  ASSERT_EQ(pcr.Open(), 1);
  auto r = ReadAllRecords(pcr);
  EXPECT_EQ(r.size(), 1u);
  EXPECT_EQ(boxes.Count(), 1u) << "a file that no longer grows ends the wait with a message";
  cutra::RunProducerWait() = saved;
}

TEST_F(KxvStream, ProgressCountsRecordBytes) {
  qv::ui::EnsureApplication();
  KxvSpec spec;
  spec.extension = true;  // a 396-byte header: the data size is exactly the records' bytes
  Job job;
  job.AddLay();
  Pcr* pcr = job.AddPcr(Make({Start(0, 0, 0), Arc(KXV_ARC_CW, 1, 1, 0, 1, 0, 0), Value(1), End()}, spec).c_str(),
                        "a", 1);
  // A record takes one byte for its type and eight for each number: three numbers make 25, six
  // make 49, one makes 9, and the end record is the type alone.
  EXPECT_EQ(pcr->GetDataSize(), 25 + 49 + 9 + 1);
  job.BeginRun(nullptr, 0);
  ASSERT_EQ(pcr->Open(), 1);
  ReadAllRecords(*pcr);
  pcr->Close();
  std::string text;
  // The end record is not counted, so 83 bytes are done: 8300 / 85 is 97 in whole numbers.
  // Counting it would give 98.
  EXPECT_EQ(cutra::RunProgressValue(&text), (25 + 49 + 9) * 100 / 85);
  EXPECT_EQ(text, "97 %");
  job.EndRun(nullptr);
}

TEST_F(KxvStream, DamagedFilesEndCleanly) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;  // a flipped title may mark the file as being written
  const cutra::ProducerWait saved = cutra::RunProducerWait();
  // A flipped title can start the wait for a file being written, so the wait is kept short for the
  // many rounds below.
  cutra::RunProducerWait() = {0, 2};
  const std::string good = Make({Start(1, 2, 3), Arc(KXV_ARC_CW, 4, 5, 6, 1, 1, 1), Vertical(1, 2, 3), Value(4),
                                 Line(7, 8, 9), End()});
  const std::string bytes = ReadAll(good);
  const std::string path = dir.File("damaged.000");
  const CVect2D square[4] = {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}};
  // The file is cut at every length from 0 up to one byte short, so the break falls in the header,
  // between records and inside each kind of record.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    WriteText(path, bytes.substr(0, cut));
    for (int clip = 0; clip < 2; ++clip) {
      Pcr pcr(path.c_str(), "d", 1);
      if (clip) pcr.SetClip(1, 0, 4, square);
      // Open may refuse a damaged file, and that is accepted. What matters is that reading an
      // opened one comes to an end.
      if (pcr.Open()) {
        EXPECT_LT(ReadAllRecords(pcr).size(), 100000u) << "the data ends";
        pcr.Close();
      }
      double b[6];
      // The header queries run whether or not the file could be opened, since they read the file
      // on their own.
      pcr.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
      pcr.GetColor();
    }
  }
  // The fixed seed gives the same damaged files on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string flipped = bytes;
    // The mask runs from 1 to 255 and is never 0, so each step really changes the byte it picks.
    for (int k = 0; k < 3; ++k) flipped[random() % flipped.size()] ^= static_cast<char>(1 + random() % 255);
    WriteText(path, flipped);
    Pcr pcr(path.c_str(), "d", 1);
    // Cutting arcs into chords is forced here, so that damaged centres and end points go through
    // the chord calculation too.
    pcr.SetMatrix(kIdentity, 1e-5, 5e-5, 1, 1);
    if (pcr.Open()) {
      ReadAllRecords(pcr, 200000);
      pcr.Close();
    }
  }
  cutra::RunProducerWait() = saved;
}

}  // namespace
