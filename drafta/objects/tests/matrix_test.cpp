// The multi-copy object: numbering of the copies, both layouts, cutting marks and lines, the
// ownership of the parameter record, and the stored form with its damage.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "afx/carchive.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/marker.h"
#include "objects/matrix.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"
#include "text/paragraphe.h"

namespace {

constexpr double kW = 0.02, kH = 0.01;  // the source's size
constexpr double kGap = 0.005;

// A group of a rectangle (0, 0)-(kW, kH) and a marker near its top-left corner, so that a copy
// turned by half a turn is told from one that is not.
CZone* Source() {
  auto* group = new CZone;
  auto* frame = new CCourbe;
  frame->AddRectangle(0, 0, kW, kH, 0);
  group->AddChild(frame);
  group->AddChild(MarkerAt(0.002, 0.008, 0));
  group->RefreshBox();
  return group;
}

MatrixParams Params(int columns, int rows, int total) {
  MatrixParams p;
  p.columns = columns;
  p.rows = rows;
  p.totalNumber = total;
  p.gapX = p.gapY = kGap;
  return p;
}

// A multi-copy object that owns a copy of p, holds the source and lays out plate `plate`.
std::unique_ptr<CObMatrix> Matrix(MatrixParams p, int plate = 1) {
  auto m = std::make_unique<CObMatrix>();
  p.owner = m.get();
  m->SetParams(&p, plate);
  std::unique_ptr<CZone> source(Source());
  m->SetSource(source.get(), *source->GetBoxPtr());
  return m;
}

CZone* Copies(CObMatrix& m) { return static_cast<CZone*>(m.GetGenerated()->GetChild(0)); }

CMarker* MarkerOf(CObDrafta* copy) { return static_cast<CMarker*>(copy->GetChild(1)); }

CVect3D MarkerPosition(CObDrafta* copy) {
  CVect3D p;
  MarkerOf(copy)->GetPositionInto(p);
  return p;
}

// Point i of a contour's full sequence.
CVect3D Point(CContour* c, int i) {
  std::vector<CVect4D> points(static_cast<size_t>(c->GetNbPoints()));
  c->GetPoints(points.data());
  if (i >= static_cast<int>(points.size())) {
    ADD_FAILURE() << "no point " << i;
    return CVect3D();
  }
  return points[static_cast<size_t>(i)].GetPoint3D();
}

void ExpectNear(const CVect3D& a, double x, double y) {
  EXPECT_NEAR(a.x, x, 1e-12);
  EXPECT_NEAR(a.y, y, 1e-12);
}

TEST(MultiCopy, CopyIndexByStartCorner) {
  struct Case {
    int corner, plate;
    int expected[2][2];  // [row][column], row 0 at the bottom
  };
  const Case cases[] = {
      {0, 1, {{3, 4}, {1, 2}}},
      {1, 1, {{4, 3}, {2, 1}}},
      {2, 1, {{1, 2}, {3, 4}}},
      {3, 1, {{2, 1}, {4, 3}}},
      {0, 2, {{7, 8}, {5, 6}}},
      {3, 2, {{6, 5}, {8, 7}}},
      {7, 1, {{1, 1}, {1, 1}}},  // no such corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner << " plate " << c.plate);
    MatrixParams p = Params(2, 2, 10);
    p.startCorner = c.corner;
    auto m = Matrix(p, c.plate);
    for (int n = 0; n < 2; ++n)
      for (int i = 0; i < 2; ++i) EXPECT_EQ(m->CopyIndex(i, n), c.expected[n][i]) << "column " << i << " row " << n;
  }
  CObMatrix bare;
  EXPECT_EQ(bare.CopyIndex(5, 5), 1);
  // A plate index far out gives no overflow: the numbers pass any total.
  auto far = Matrix(Params(100000, 10, 10), 2000000000);
  EXPECT_EQ(far->CopyIndex(0, 0), INT_MAX);
}

TEST(MultiCopy, SimpleLayoutLeavesTheCellsPastTheTotalEmpty) {
  auto m = Matrix(Params(2, 2, 3));
  ASSERT_EQ(m->Regenerate(), 1);
  EXPECT_TRUE(m->IsReady());
  CZone* copies = Copies(*m);
  // Rows from the top: 1 and 2 on the top row, 3 at the bottom left; 4 is past the total.
  ASSERT_EQ(copies->GetChildCount(), 3);
  const double W = kW + kGap, H = kH + kGap;
  const double expected[3][2] = {{0, H}, {W, H}, {0, 0}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const CCube3D& box = *copies->GetChild(k)->GetBoxPtr();
    ExpectNear(box.GetMin(), expected[k][0], expected[k][1]);
    ExpectNear(box.GetMax(), expected[k][0] + kW, expected[k][1] + kH);
  }
  // Without cutting the generated group holds the copies alone; the object's box is theirs.
  EXPECT_EQ(m->GetGenerated()->GetChildCount(), 1);
  m->RefreshBox();
  ExpectNear(m->GetBoxPtr()->GetMax(), W + kW, H + kH);
}

TEST(MultiCopy, SimpleLayoutShiftsOddRowsAndColumns) {
  MatrixParams p = Params(2, 2, 4);
  p.oddRowOffsetX = 0.001;
  p.oddColumnOffsetY = 0.003;
  auto m = Matrix(p);
  ASSERT_EQ(m->Regenerate(), 1);
  CZone* copies = Copies(*m);
  ASSERT_EQ(copies->GetChildCount(), 4);
  const double W = kW + kGap, H = kH + kGap;
  // Walk order: top row (n = 1, odd) then bottom row; columns left to right.
  const double expected[4][2] = {{0.001, H}, {W + 0.001, H + 0.003}, {0, 0}, {W, 0.003}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ExpectNear(copies->GetChild(k)->GetBoxPtr()->GetMin(), expected[k][0], expected[k][1]);
  }
}

TEST(MultiCopy, OptimisedLayoutTurnsTheRowsWalkedFromTheRight) {
  MatrixParams p = Params(3, 2, 6);
  p.optimisation = 1;
  auto m = Matrix(p);
  ASSERT_EQ(m->Regenerate(), 1);
  CZone* copies = Copies(*m);
  ASSERT_EQ(copies->GetChildCount(), 6);
  const double W = kW + kGap;
  // Top row left to right, as the source; bottom row from the right, turned about the centre
  // of the source's box (the marker moves from (0.002, 0.008) to (0.018, 0.002)).
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ExpectNear(MarkerPosition(copies->GetChild(k)), k * W + 0.002, kH + kGap + 0.008);
    ExpectNear(MarkerPosition(copies->GetChild(3 + k)), (2 - k) * W + 0.018, 0.002);
    ExpectNear(copies->GetChild(3 + k)->GetBoxPtr()->GetMin(), (2 - k) * W, 0);
  }
  // A single column is never turned.
  MatrixParams one = Params(1, 2, 2);
  one.optimisation = 1;
  auto single = Matrix(one);
  ASSERT_EQ(single->Regenerate(), 1);
  ExpectNear(MarkerPosition(Copies(*single)->GetChild(1)), 0.002, 0.008);
}

TEST(MultiCopy, EachCopyShowsTheVariablesOfItsNumber) {
  CVariable table;
  ASSERT_TRUE(table.AddVariable("N"));
  CStringList values;
  for (const char* v : {"a", "b", "c", "d", "e", "f", "g", "h"}) values.AddTail(v);
  table.SetValues(0, values);
  CVariable::SetCurrent(&table);
  struct Case {
    int optimisation, plate;
    const char* shown[4];  // in the order the copies are made
  };
  const Case cases[] = {
      {0, 1, {"a", "b", "c", "d"}},
      {0, 2, {"e", "f", "g", "h"}},
      {1, 1, {"a", "b", "c", "d"}},  // the bottom row is walked from the right: c at column 1, d at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "optimisation " << c.optimisation << " plate " << c.plate);
    MatrixParams p = Params(2, 2, 8);
    p.optimisation = c.optimisation;
    auto m = std::make_unique<CObMatrix>();
    p.owner = m.get();
    m->SetParams(&p, c.plate);
    CZone source;
    source.AddChild(TextParagraph("|N|"));
    source.RefreshBox();
    m->SetSource(&source, *source.GetBoxPtr());
    ASSERT_EQ(m->Regenerate(), 1);
    CZone* copies = Copies(*m);
    ASSERT_EQ(copies->GetChildCount(), 4);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(ShownText(static_cast<CParagraphe*>(copies->GetChild(k)->GetChild(0))), c.shown[k]) << k;
  }
  CVariable::SetCurrent(nullptr);
}

TEST(MultiCopy, FullCuttingLinesAlternateTheirDirection) {
  MatrixParams p = Params(3, 2, 6);
  p.axesCutting = 2;
  p.axesColour = 0x0000FF;
  auto m = Matrix(p);
  ASSERT_EQ(m->Regenerate(), 1);
  CObDrafta* generated = m->GetGenerated();
  ASSERT_EQ(generated->GetChildCount(), 2);  // copies, then the lines
  CObDrafta* lines = generated->GetChild(1);
  ASSERT_EQ(lines->GetChildCount(), 4 + 3);
  const double W = kW + kGap, H = kH + kGap;
  auto X = [&](int k) { return k * W - kGap / 2; };
  auto Y = [&](int r) { return r * H - kGap / 2; };
  // Vertical lines from the right, up then down; the last (k = 0) runs down, so the first
  // horizontal line runs from X(3) to X(0).
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    auto* c = static_cast<CContour*>(lines->GetChild(j)->GetChild(0));
    const int k = 3 - j;
    const bool up = j % 2 == 0;
    ExpectNear(Point(c, 0), X(k), up ? Y(0) : Y(2));
    ExpectNear(Point(c, 1), X(k), up ? Y(2) : Y(0));
    int a, b, colour;
    static_cast<CCourbe*>(lines->GetChild(j))->GetLineAttributes(&a, &b, &colour);
    EXPECT_EQ(colour, 0x0000FF);
  }
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    auto* c = static_cast<CContour*>(lines->GetChild(4 + j)->GetChild(0));
    const bool leftwards = j % 2 == 0;
    ExpectNear(Point(c, 0), leftwards ? X(3) : X(0), Y(2 - j));
    ExpectNear(Point(c, 1), leftwards ? X(0) : X(3), Y(2 - j));
  }
}

TEST(MultiCopy, CuttingMarksPointIntoTheMatrix) {
  MatrixParams p = Params(2, 2, 4);
  p.axesCutting = 1;
  auto m = Matrix(p);
  ASSERT_EQ(m->Regenerate(), 1);
  CObDrafta* marks = m->GetGenerated()->GetChild(1);
  ASSERT_EQ(marks->GetChildCount(), 1);  // one curve
  CObDrafta* curve = marks->GetChild(0);
  // Four corners of one polyline each, five other crossings of two segments each.
  ASSERT_EQ(curve->GetChildCount(), 4 + 2 * 5);
  const double W = kW + kGap, H = kH + kGap, a = W / 10, b = H / 10;
  const double x0 = -kGap / 2, yTop = 2 * H - kGap / 2;
  // The walk starts on the top line at its left end: the corner points down and right.
  auto* first = static_cast<CContour*>(curve->GetChild(0));
  ExpectNear(Point(first, 0), x0, yTop - b);
  ExpectNear(Point(first, 1), x0, yTop);
  ExpectNear(Point(first, 2), x0 + a, yTop);
  // Then the top line's middle crossing: a horizontal dash and a tick pointing down.
  auto* dash = static_cast<CContour*>(curve->GetChild(1));
  ExpectNear(Point(dash, 0), x0 + W - a, yTop);
  ExpectNear(Point(dash, 1), x0 + W + a, yTop);
  auto* tick = static_cast<CContour*>(curve->GetChild(2));
  ExpectNear(Point(tick, 1), x0 + W, yTop - b);
  // The middle line is walked from the right: its first mark is the right edge's upright.
  auto* right = static_cast<CContour*>(curve->GetChild(4));
  ExpectNear(Point(right, 0), x0 + 2 * W, H - kGap / 2 - b);
  ExpectNear(Point(right, 1), x0 + 2 * W, H - kGap / 2 + b);
}

TEST(MultiCopy, MovingTheObjectOnlyMarksItDirty) {
  auto m = Matrix(Params(2, 1, 2));
  ASSERT_EQ(m->Regenerate(), 1);
  m->RefreshBox();
  const CCube3D before = *m->GetBoxPtr();
  m->Translate(1, 2, 3);
  EXPECT_EQ(m->GetFlags(), 1);
  ExpectNear(Copies(*m)->GetChild(0)->GetBoxPtr()->GetMin(), 0, 0);
  m->RefreshBox();
  EXPECT_EQ(*m->GetBoxPtr(), before);
}

TEST(MultiCopy, NothingToRegenerateWithoutSourceOrRecordOrWithTooManyCells) {
  CObMatrix bare;
  EXPECT_EQ(bare.Regenerate(), 0);
  EXPECT_FALSE(bare.IsReady());
  auto m = Matrix(Params(2, 1, 2));
  ASSERT_EQ(m->Regenerate(), 1);
  CObDrafta* held = m->GetGenerated();
  MatrixParams huge = Params(CObMatrix::kMaxRepetitions, CObMatrix::kMaxRepetitions, 1);
  huge.owner = m.get();
  m->SetParams(&huge, -1);
  EXPECT_EQ(m->Regenerate(), 0);
  EXPECT_EQ(m->GetGenerated(), held);  // nothing changed
}

TEST(MultiCopy, RecordOwnershipFollowsTheOwnerField) {
  MatrixParams p = Params(2, 2, 4);
  CObMatrix lone;
  lone.SetParams(&p, 3);  // names no owner: no record taken, the plate index is
  EXPECT_EQ(lone.GetParams(), nullptr);
  EXPECT_EQ(lone.GetPlateIndex(), 3);

  auto owner = Matrix(p);
  EXPECT_TRUE(owner->IsRecordOwner());
  const MatrixParams* own = owner->GetParams();
  // A clone of the owner takes a private copy.
  std::unique_ptr<CObMatrix> copy(static_cast<CObMatrix*>(owner->Clone()));
  EXPECT_TRUE(copy->IsRecordOwner());
  EXPECT_NE(copy->GetParams(), own);
  EXPECT_EQ(copy->GetParams()->columns, 2);
  EXPECT_EQ(copy->GetPlateIndex(), 1);
  EXPECT_NE(copy->GetSource(), owner->GetSource());
  EXPECT_EQ(copy->GetChildCount(), 0);

  // An object sharing its owner's record: clones share it as well; SetParams shares the new one.
  CObMatrix sharer;
  MatrixParams mine = p;
  mine.owner = &sharer;
  sharer.SetParams(&mine, -1);
  sharer.SetParams(own, -1);  // as owner, it copies
  EXPECT_TRUE(sharer.IsRecordOwner());
  EXPECT_NE(sharer.GetParams(), own);

  // The owner's SetParams keeps its own record, a private copy of the new values.
  MatrixParams other = Params(5, 1, 5);
  owner->SetParams(&other, -1);
  EXPECT_EQ(owner->GetParams(), own);
  EXPECT_EQ(own->columns, 5);
  EXPECT_EQ(own->owner, owner.get());
  // SetSource takes the size of the box for an owned record.
  CCube3D box(0, 0, 0, 0.3, 0.4, 0);
  EXPECT_TRUE(owner->SetSource(owner->GetSource(), box));
  EXPECT_DOUBLE_EQ(own->objectWidth, 0.3);
  EXPECT_DOUBLE_EQ(own->objectHeight, 0.4);
  EXPECT_FALSE(owner->SetSource(nullptr, box));
}

TEST(MultiCopy, LinksOnlyOtherMultiCopyObjects) {
  CObMatrix first, second;
  first.AddChild(&second);
  std::unique_ptr<CMarker> marker(MarkerAt(0, 0, 0));
  first.AddChild(marker.get());  // ignored
  EXPECT_EQ(first.GetChildCount(), 1);
  EXPECT_EQ(first.GetChild(0), nullptr);
  EXPECT_EQ(first.GetFixedChildCount(), 0);
  EXPECT_EQ(second.GetParent(), nullptr);
}

// ---- stored form

TEST(MultiCopyStored, WithoutRecordOneIntFollowsTheLeafPart) {
  CObMatrix m;
  m.SetPlateIndex(4);
  const Bytes stored = StoreInline(m);
  const Bytes expected = ByteWriter().emptyBox().i32(CObDrafta::kVersionMarker).i32(1).i32(0).i32(1).i32(0).bytes();
  EXPECT_EQ(stored, expected);
  // Loading it into an object with a record drops the record and keeps the rest.
  auto full = Matrix(Params(2, 2, 4), 2);
  full->SetMatrixId(7);
  LoadInline(*full, expected);
  EXPECT_EQ(full->GetParams(), nullptr);
  EXPECT_NE(full->GetSource(), nullptr);
  EXPECT_EQ(full->GetPlateIndex(), 2);
  EXPECT_EQ(full->GetMatrixId(), 7);
}

TEST(MultiCopyStored, ItemsInTheirOrder) {
  MatrixParams p = Params(3, 2, 5);
  p.realA = 1.5;
  p.realB = 2.5;
  p.startCorner = 2;
  p.layerNumber = 4;
  p.reserved1 = 9;
  p.marginX1 = 0.001;
  p.marginY1 = 0.002;
  p.marginX2 = 0.7;  // not stored
  p.oddColumnOffsetY = 0.003;
  p.oddRowOffsetX = 0.004;
  p.axesCutting = 1;
  p.reserved2 = 11;
  p.optimisation = 1;
  p.axesColour = 0x123456;
  p.reserved3 = -1;
  p.reals[3] = 8.0;
  auto m = Matrix(p, 2);
  m->SetMatrixId(6);
  const Bytes stored = StoreInline(*m);
  const Bytes source = StoreObject(m->GetSource());
  ByteWriter w;
  w.emptyBox().i32(CObDrafta::kVersionMarker).i32(1).i32(0).i32(1);  // leaf part
  w.i32(1).i32(1).i32(11).f64(1.5).f64(2.5);
  w.i32(2).i32(3).i32(2).i32(4).i32(9);
  w.f64(kH).f64(kW).f64(0.001).f64(0.002);
  w.f64(kGap).f64(kGap).f64(0.003).f64(0.004);
  w.i32(1).i32(1).i32(0x123456).i32(-1);
  w.f64(0).f64(0).f64(0).f64(8.0);
  w.i32(2).i32(1).raw(source).i32(6).i32(5);
  EXPECT_EQ(stored, w.bytes());
}

TEST(MultiCopyStored, StoresAndReloadsIdentical) {
  MatrixParams p = Params(3, 2, 5);
  p.axesCutting = 2;
  p.optimisation = 1;
  p.startCorner = 1;
  auto m = Matrix(p, 2);
  m->SetMatrixId(3);
  ASSERT_EQ(m->Regenerate(), 1);
  const Bytes stored = StoreObject(m.get());
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CObMatrix)));
  auto* back = static_cast<CObMatrix*>(loaded.get());
  EXPECT_TRUE(back->IsRecordOwner());
  EXPECT_EQ(back->GetGenerated(), nullptr);  // never stored
  EXPECT_FALSE(back->IsReady());
  EXPECT_EQ(StoreObject(back), stored);
  // Regenerated, it lays out what the original laid out.
  ASSERT_EQ(back->Regenerate(), 1);
  EXPECT_EQ(StoreObject(back->GetGenerated()), StoreObject(m->GetGenerated()));
  EXPECT_TRUE(IsForeignKind(back, ForeignKind::kMatrix));
  EXPECT_EQ(GetForeignObjectHooks(ForeignKind::kMatrix).isComplete(back), 1);
}

TEST(MultiCopyStored, AnOlderObjectMakesEveryCellOfItsPlates) {
  MatrixParams p = Params(2, 2, 3);
  p.layerNumber = 2;
  auto m = Matrix(p, 2);
  Bytes stored = StoreObject(m.get());
  // The same object as the older schema wrote it: schema 1 and no total number at the end.
  stored.resize(stored.size() - 4);
  const size_t schemaAt = 2;  // after the new-class tag
  ASSERT_EQ(stored[schemaAt], 2);
  stored[schemaAt] = 1;
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CObMatrix)));
  auto* back = static_cast<CObMatrix*>(loaded.get());
  EXPECT_EQ(back->GetParams()->totalNumber, 8);
  ASSERT_EQ(back->Regenerate(), 1);
  EXPECT_EQ(Copies(*back)->GetChildCount(), 4);
}

TEST(MultiCopyStored, DamageIsRefusedAndChangesNothing) {
  MatrixParams p = Params(2, 2, 4);
  p.axesCutting = 1;
  auto m = Matrix(p, 1);
  const Bytes good = StoreInline(*m);
  // Offsets in the inline form: the record flag after the leaf part, the counts after the
  // flag, the owner flag, reserved 2, the two reals and the start corner; the gaps after the
  // five ints and four doubles.
  const size_t record = 48 + 16, columns = record + 32, rows = columns + 4, gapY = record + 12 + 16 + 20 + 32;
  struct Patch {
    size_t at;
    int value;
  };
  struct Case {
    const char* what;
    std::vector<Patch> ints;
    bool nanGap;
  };
  const Case cases[] = {
      {"record flag", {{record, 2}}, false},
      {"negative columns", {{columns, -1}}, false},
      {"too many rows", {{rows, CObMatrix::kMaxRepetitions + 1}}, false},
      {"too many cells", {{columns, CObMatrix::kMaxRepetitions}, {rows, CObMatrix::kMaxRepetitions}}, false},
      {"gap not a number", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    for (const Patch& patch : c.ints) std::memcpy(&bad[patch.at], &patch.value, 4);
    if (c.nanGap) {
      const double notANumber = std::nan("");
      std::memcpy(&bad[gapY], &notANumber, 8);
    }
    // The object's own part is read whole before anything is kept.
    auto target = Matrix(Params(5, 5, 25), 3);
    target->SetMatrixId(12);
    const Bytes before = StoreInline(*target);
    int cause = -1;
    try {
      LoadInline(*target, bad);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::generic);
    EXPECT_EQ(StoreInline(*target), before);
  }
}

TEST(MultiCopyStored, AnUnknownSchemaIsRefused) {
  auto m = Matrix(Params(2, 2, 4));
  Bytes stored = StoreObject(m.get());
  stored[2] = 3;
  int cause = 0;
  EXPECT_TRUE(LoadFails(stored, RUNTIME_CLASS(CObMatrix), &cause));
  EXPECT_EQ(cause, CArchiveException::badSchema);
}

TEST(MultiCopyStored, EveryTruncationFailsCleanly) {
  MatrixParams p = Params(2, 2, 4);
  p.axesCutting = 2;
  auto m = Matrix(p, 1);
  const Bytes stored = StoreObject(m.get());
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CObMatrix)));
  }
}

TEST(MultiCopyStored, RandomByteFlipsNeverCrash) {
  MatrixParams p = Params(2, 2, 4);
  p.axesCutting = 1;
  auto m = Matrix(p, 1);
  const Bytes stored = StoreObject(m.get());
  std::mt19937 random(2024);
  int refused = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Bytes bad = stored;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) bad[random() % bad.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    try {
      std::unique_ptr<CObject> loaded(LoadObject(bad, RUNTIME_CLASS(CObMatrix)));
      // What loads is a usable object: it regenerates within its limits.
      auto* back = static_cast<CObMatrix*>(loaded.get());
      back->Regenerate();
      back->RefreshBox();
    } catch (CArchiveException* e) {
      e->Delete();
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

// ---- in a drawing

// Live objects of two plates, the second a clone of the first as the multi copy command makes
// it, with a total that leaves the second plate partly empty: a saved and loaded drawing shows
// the same number of copies on each plate, for each start corner and both layouts.
TEST(MultiCopyInDrawing, ALoadedPlateKeepsTheCountOfEachPlate) {
  for (int optimisation : {0, 1}) {
    for (int corner = 0; corner < 4; ++corner) {
      SCOPED_TRACE(testing::Message() << "optimisation " << optimisation << ", corner " << corner);
      MatrixParams p = Params(3, 2, 8);
      p.layerNumber = 2;
      p.optimisation = optimisation;
      p.startCorner = corner;
      auto first = Matrix(p, 1);
      std::unique_ptr<CObMatrix> second(static_cast<CObMatrix*>(first->Clone()));
      second->SetPlateIndex(2);
      CTravail plate;
      int before[2] = {0, 0};
      CObMatrix* objects[2] = {first.release(), second.release()};
      for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(objects[k]->Regenerate(), 1);
        before[k] = Copies(*objects[k])->GetChildCount();
        auto* layer = new CCalque;
        auto* group = new CZone;
        group->AddChild(objects[k]);
        layer->AddChild(group);
        plate.AddChild(layer);
      }
      EXPECT_EQ(before[0] + before[1], 8);
      std::unique_ptr<CObject> loaded(LoadObject(StoreObject(&plate), RUNTIME_CLASS(CTravail)));
      for (int k = 0; k < 2; ++k) {
        CObDrafta* g = static_cast<CTravail*>(loaded.get())->GetChild(k)->GetChild(0);
        ASSERT_EQ(g->GetChildCount(), 1);
        EXPECT_EQ(g->GetChild(0)->GetChildCount(), before[k]) << "plate " << k + 1;
      }
    }
  }
}

TEST(MultiCopyInDrawing, ALoadedPlateReplacesTheObjectByItsCopies) {
  CTravail plate;
  auto* layer = new CCalque;
  auto* group = new CZone;
  group->AddChild(MarkerAt(9, 9, 9));
  MatrixParams p = Params(2, 2, 3);
  p.axesCutting = 2;
  auto m = Matrix(p, 1);
  group->AddChild(m.release());
  layer->AddChild(group);
  plate.AddChild(layer);
  const Bytes stored = StoreObject(&plate);
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CTravail)));
  CObDrafta* g = static_cast<CTravail*>(loaded.get())->GetChild(0)->GetChild(0);
  // The marker, then the generated copies and lines in place of the object.
  ASSERT_EQ(g->GetChildCount(), 3);
  EXPECT_TRUE(g->GetChild(0)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_EQ(g->GetChild(1)->GetChildCount(), 3);
  EXPECT_EQ(g->GetChild(2)->GetChildCount(), 3 + 3);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(g->GetChild(i)->GetParent(), g);
}

}  // namespace
