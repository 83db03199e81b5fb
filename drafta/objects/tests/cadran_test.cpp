// The dial object: its parts, transforms, colours, export, stored form and regeneration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "afx/collections.h"
#include "objects/cadran.h"
#include "objects/loadedschema.h"
#include "objects/variable.h"
#include "tests/cadrantest.h"
#include "view/canvasdraw.h"

using namespace cadrantest;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMarker = 0x01000010;

// A straight dial of three graduations over 0.02 from (x, 0, 0), every one labelled.
void SmallBlock(Block& b, double x = 0) {
  // The one-character pattern repeats over all graduations, so the settings of Tick(0) below apply
  // to each of the three.
  b.Straight(3, 0.02).Pattern("0");
  b.r.origin[0] = x;
  b.Tick(0).labelled = 1;
}

// A full circle of sixty graduations, every fifth one longer and labelled 0, 5, ... 55, with the
// band of its kept curves.
void SixtyBlock(Block& b) {
  b.r.kind = 1;
  b.r.origin[0] = 0.1;
  b.r.origin[1] = 0.05;
  b.r.radius = 0.04;
  // The length is the whole circumference, about 0.2513 for the radius 0.04, and must follow the
  // radius if that is changed.
  b.r.length = 2 * kPi * 0.04;
  b.r.tickCount = 60;
  b.r.directNumbering = 1;
  b.r.countEachTick = 1;
  b.r.numberLabels = 1;
  b.r.labelStep = 1;
  b.r.keepCurves = 1;
  b.r.offsetOn = 1;
  b.r.offset = 0.002;
  b.r.labelBase = 2;
  b.r.labelOrientation = 1;
  // Five characters repeat over the sixty graduations, so Tick(0) comes back at 0, 5, ... 55. As
  // only Tick(0) is labelled, that makes 60 / 5 = 12 labels.
  b.Font("Layout A").Pattern("01111");
  b.Tick(0).length = 0.008;
  b.Tick(0).labelled = 1;
  for (int i = 1; i < 5; ++i) b.Tick(i).alignment = 2;
}

// Regenerate builds the contents from the block and the colours, so both are set before it; the
// box is refreshed last, from the finished contents. Tests that compare stored bytes repeat these
// last two steps in the same order.
std::unique_ptr<CObCadran> MakeDial(Block& b) {
  auto dial = std::make_unique<CObCadran>();
  dial->SetParams(&b.r);
  dial->SetColors(0x0000FF, 0x00FF00);
  dial->Regenerate();
  dial->RefreshBox();
  return dial;
}

// The schemas noted by an earlier load are reset first, so that one load cannot influence the
// next. The caller owns the returned dial.
CObCadran* Reload(const Bytes& stored) {
  ResetLoadedSchemas();
  return static_cast<CObCadran*>(LoadObject(stored, RUNTIME_CLASS(CObCadran)));
}

// Looks for the characters without a terminating null. An archive writes the name of a class as
// plain text when it first stores an object of it, so a hit on a class name shows that such an
// object was stored.
bool Contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class Dial : public DialFontTest {};

TEST_F(Dial, NewDialHasTheUnitBoxAndStoresItsParts) {
  CObCadran dial;
  EXPECT_EQ(dial.IsSimple(), 0);
  dial.UpdateBox();
  EXPECT_EQ(dial.GetBoxPtr()->GetMin(), CVect3D(0, 0, 0));
  EXPECT_EQ(dial.GetBoxPtr()->GetMax(), CVect3D(1, 1, 0));
  EXPECT_EQ(dial.GetParams(), nullptr);

  // With a fresh builder: no base, no contents, the two colours, an empty name, no table.
  CObCadran fresh;
  // A default block must leave the dial's builder storing the same bytes as a CCadranGen that
  // nothing has touched.
  Block zero;
  fresh.SetParams(&zero.r);
  CCadranGen builder;
  ByteWriter expected;
  expected.emptyBox().i32(kMarker).i32(1).i32(0).i32(1);
  expected.i32(0).i32(0).i32(0xC0C0C0).i32(0x808080).i32(0).i32(0).i32(1).raw(StoreBuilder(builder));
  EXPECT_EQ(StoreInline(fresh), expected.bytes());
}

TEST_F(Dial, ScaleOnlyMarksDirtyAndTranslateMovesEverything) {
  Block b;
  SmallBlock(b);
  std::unique_ptr<CObCadran> dial = MakeDial(b);
  const Bytes before = StoreObject(dial->GetContents());
  dial->Scale(3, CVect3D(1, 1, 0));
  EXPECT_EQ(dial->GetFlags(), 1);
  // Neither the drawn contents nor the block follow the scaling: the bytes are the same and the
  // origin stays 0, although the flag is set.
  EXPECT_EQ(StoreObject(dial->GetContents()), before);
  EXPECT_EQ(dial->GetParams()->origin[0], 0);

  dial->Translate(0.1, 0.2, 0);
  EXPECT_EQ(dial->GetParams()->origin[0], 0.1);
  EXPECT_EQ(dial->GetParams()->origin[1], 0.2);
  CVect3D p;
  dial->GetBaseCurve()->GetContour(0)->GetStartPoint3D(p);
  EXPECT_NEAR(p.x, 0.1, 1e-12);
  // Translate moves the block, the base curve and the existing contents. Rebuilding from the moved
  // block must put graduations and labels where the move left them, or the dial would jump at its
  // next regeneration.
  const std::vector<CVect3D> moved = TickStarts(*dial->GetContents());
  const std::vector<Label> movedLabels = Labels(*dial->GetContents());
  dial->Regenerate();
  const std::vector<CVect3D> again = TickStarts(*dial->GetContents());
  const std::vector<Label> againLabels = Labels(*dial->GetContents());
  ASSERT_EQ(moved.size(), again.size());
  for (size_t i = 0; i < moved.size(); ++i) {
    EXPECT_NEAR(moved[i].x, again[i].x, 1e-12);
    EXPECT_NEAR(moved[i].y, again[i].y, 1e-12);
  }
  ASSERT_EQ(movedLabels.size(), 3u);
  ASSERT_EQ(againLabels.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(movedLabels[i].point.y, againLabels[i].point.y, 1e-12);

  // Without its contents a dial does not move at all.
  CObCadran bare;
  // The origin in b.r is still 0 although the first dial went to 0.1: a dial works on its own copy
  // of the block. For the same reason a later change to b.r needs another SetParams.
  bare.SetParams(&b.r);
  bare.Translate(1, 1, 1);
  EXPECT_EQ(bare.GetParams()->origin[0], 0);
}

TEST_F(Dial, ColoursRegenerate) {
  Block b;
  SmallBlock(b);
  std::unique_ptr<CObCadran> dial = MakeDial(b);
  CPtrList colours;
  dial->CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 2);
  // The list carries the colour values themselves in its pointers, graduations first and labels
  // second; they are never dereferenced.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 0x0000FFu);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetTail()), 0x00FF00u);

  dial->SetColor(0x123456);
  EXPECT_EQ(dial->GetTickColor(), 0x123456u);
  EXPECT_EQ(dial->GetLabelColor(), 0x123456u);
  int style, width, colour;
  // The contents are fetched anew because SetColor has rebuilt them. Child 0 is a graduation and
  // child 1 a label.
  static_cast<CCourbe*>(dial->GetContents()->GetChild(0))->GetLineAttributes(&style, &width, &colour);
  EXPECT_EQ(colour, 0x123456);
  EXPECT_EQ(static_cast<CParagraphe*>(dial->GetContents()->GetChild(1))->GetColour(), 0x123456);
  // Both colours are now equal, and a shared colour is listed once.
  CPtrList one;
  dial->CollectColors(one);
  EXPECT_EQ(one.GetCount(), 1);
}

TEST_F(Dial, StraightAndCircularDialsDoNotStoreTheirBase) {
  Block b;
  SmallBlock(b);
  // Without contents the class names of the stored form show what is stored.
  CObCadran straight;
  // Graduations are CCourbe objects too, so with contents the class name would be found whether or
  // not the base was stored.
  straight.SetParams(&b.r);
  straight.SetBaseCurve(new CCourbe);
  EXPECT_FALSE(Contains(StoreObject(&straight), "CCourbe"));
  // Kind 2 runs along a given curve, which the block cannot give back, so the same base is now
  // written.
  b.r.kind = 2;
  straight.SetParams(&b.r);
  EXPECT_TRUE(Contains(StoreObject(&straight), "CCourbe"));

  // Loaded with its contents, a straight dial keeps them and has its base again, so it moves.
  b.r.kind = 0;
  std::unique_ptr<CObCadran> dial = MakeDial(b);
  const Bytes contents = StoreObject(dial->GetContents());
  std::unique_ptr<CObCadran> loaded(Reload(StoreObject(dial.get())));
  EXPECT_EQ(StoreObject(loaded->GetContents()), contents);
  ASSERT_NE(loaded->GetBaseCurve(), nullptr);
  EXPECT_EQ(loaded->GetContents()->GetParent(), loaded.get());
  // The move needs the contents, so the new origin also shows that the loaded dial holds them.
  loaded->Translate(0.5, 0, 0);
  EXPECT_EQ(loaded->GetParams()->origin[0], 0.5);

  // Loaded without contents it regenerates.
  CZone* kept = dial->GetContents();
  // The zone is only detached while the dial is stored and is put back afterwards, since the dial
  // still needs it.
  dial->SetContents(nullptr);
  std::unique_ptr<CObCadran> rebuilt(Reload(StoreObject(dial.get())));
  dial->SetContents(kept);
  ASSERT_NE(rebuilt->GetContents(), nullptr);
  EXPECT_EQ(rebuilt->GetFlags(), 1);
  EXPECT_EQ(Texts(*rebuilt->GetContents()), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(Dial, ADialWithoutBuilderStoresWhatItHas) {
  CObCadran dial;
  auto* base = new CCourbe;
  base->AddLine(0, 0, 1, 0, 0);
  dial.SetBaseCurve(base);
  dial.SetVariableName("V");
  std::unique_ptr<CObCadran> loaded(Reload(StoreObject(&dial)));
  EXPECT_EQ(loaded->GetParams(), nullptr);
  ASSERT_NE(loaded->GetBaseCurve(), nullptr);
  EXPECT_STREQ(loaded->GetVariableName(), "V");
  // Loaded without contents it asks for a refresh of its box.
  EXPECT_EQ(loaded->GetFlags(), 1);
  loaded->RefreshBox();
  // Gives the original the flag that loading set on the other dial, so that both go through the
  // same refresh and their bytes can be compared.
  dial.SetFlags(1);
  dial.RefreshBox();
  EXPECT_EQ(StoreObject(loaded.get()), StoreObject(&dial));
}

TEST_F(Dial, SchemaOneReadsFourBytesOfName) {
  CObCadran dial;
  dial.SetVariableName("V");
  Bytes stored = StoreObject(&dial);
  // The record of a new class starts with a two-byte tag, followed by the schema as a 16-bit
  // value, so index 2 is its low byte.
  ASSERT_EQ(stored[2], 2);  // the class record's schema
  stored[2] = 1;
  // The label colour and the length 1 are searched together with the letter, since a lone V could
  // match elsewhere. The sequence has 4 + 4 + 1 = 9 bytes, so adding 8 to the match leads to the
  // letter.
  const Bytes name = ByteWriter().i32(0x808080).i32(1).raw(Bytes{'V'}).bytes();
  auto at = std::search(stored.begin(), stored.end(), name.begin(), name.end());
  ASSERT_NE(at, stored.end());
  at += static_cast<long>(name.size()) - 1;
  // Erasing invalidates the iterator, so the insertion goes on from the one returned.
  at = stored.erase(at);
  // The length before the field still says 1, yet the name read is WX: in this schema the field
  // has four bytes whatever the length says, and the name ends at the zero, leaving out the Y.
  const Bytes field{'W', 'X', 0, 'Y'};
  stored.insert(at, field.begin(), field.end());
  std::unique_ptr<CObCadran> loaded(Reload(stored));
  EXPECT_STREQ(loaded->GetVariableName(), "WX");
  EXPECT_EQ(CObCadran::GetLoadedSchema(), 1u);

  stored[2] = 3;  // a schema this program does not know
  EXPECT_TRUE(LoadFails(stored, RUNTIME_CLASS(CObCadran)));
}

TEST_F(Dial, ExportWritesAFreshCopyAndKeepsTheContents) {
  Block b;
  SmallBlock(b);
  // Without labels the start records counted below can come only from the three graduations.
  b.Tick(0).labelled = 0;
  std::unique_ptr<CObCadran> dial = MakeDial(b);
  CZone* contents = dial->GetContents();
  const Bytes before = StoreObject(contents);
  RecordingWriter out;
  dial->Export(out.writer);
  EXPECT_EQ(dial->GetContents(), contents);
  EXPECT_EQ(StoreObject(contents), before);
  const std::vector<std::string> records = out.Take();
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const std::string& r) { return r.rfind("start", 0) == 0; }),
            3);
  // Take has emptied the record list, so anything found after the cancelled export would come from
  // that export.
  out.cancel = 1;
  dial->Export(out.writer);
  EXPECT_TRUE(out.Take().empty());
}

TEST_F(Dial, SixtyTicksWithLabelsStoreReloadAndRegenerateIdentically) {
  Block b;
  SixtyBlock(b);
  auto dial = MakeDial(b);
  CVariable table;
  table.AddVariable("V");
  dial->SetVariables(&table);
  dial->SetVariableName("V");
  ASSERT_EQ(Labels(*dial->GetContents()).size(), 12u);
  EXPECT_EQ(Kinds(*dial->GetContents()).size(), 1u + 60u + 12u);  // band, ticks, labels
  const Bytes stored = StoreObject(dial.get());
  std::unique_ptr<CObCadran> loaded(Reload(stored));
  EXPECT_EQ(StoreObject(loaded.get()), stored);
  EXPECT_STREQ(loaded->GetVariableName(), "V");
  ASSERT_NE(loaded->GetVariables(), nullptr);
  EXPECT_EQ(loaded->GetVariables()->GetNbVariables(), 1);
  // Regenerated from its block the reloaded dial has the same contents, to the byte.
  loaded->Regenerate();
  // The box is part of the stored form, so it is brought up to date before the bytes are compared,
  // as MakeDial did for the original.
  loaded->RefreshBox();
  EXPECT_EQ(StoreObject(loaded->GetContents()), StoreObject(dial->GetContents()));
  // And a copy is the same dial.
  std::unique_ptr<CObDrafta> copy(dial->Clone());
  EXPECT_EQ(StoreObject(copy.get()), stored);
  EXPECT_EQ(static_cast<CObCadran*>(copy.get())->GetContents()->GetParent(), copy.get());
}

TEST_F(Dial, DamagedStoredDialsFailCleanly) {
  Block b;
  SmallBlock(b);
  b.Variable("V");
  auto dial = MakeDial(b);
  CVariable table;
  table.AddVariable("V");
  dial->SetVariables(&table);
  const Bytes stored = StoreObject(dial.get());
  // Each proper prefix, from no bytes to all but the last, must fail to load; the trace names the
  // length that did not.
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    ResetLoadedSchemas();
    ASSERT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CObCadran)));
  }
  // The fixed seed damages the same bits in every run, so a failing round can be repeated.
  std::mt19937 random(210);
  for (int round = 0; round < 600; ++round) {
    Bytes damaged = stored;
    // Rounds 0, 1, 2 flip one, two and three bits, and so on in turn. Two flips may hit the same
    // bit and cancel out, so a round can also load the undamaged form.
    for (int flips = 1 + round % 3; flips > 0; --flips)
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    ResetLoadedSchemas();
    // Loading and throwing a CArchiveException are both accepted, as a flipped bit may only change
    // a value. Another exception type is not caught here and fails the test.
    try {
      std::unique_ptr<CObject> loaded(LoadObject(damaged, RUNTIME_CLASS(CObCadran)));
      // What loads stores again.
      if (loaded) StoreObject(loaded.get());
    } catch (CArchiveException* e) {
      // Archive exceptions are thrown as pointers, and whoever catches one has to release it
      // through Delete.
      e->Delete();
    }
  }
}

TEST_F(Dial, RegenerationAlongACurve) {
  Block b;
  b.r.kind = 2;
  b.r.tickCount = 4;
  b.r.closed = 1;
  b.Pattern("0");
  CObCadran dial;
  dial.SetParams(&b.r);
  dial.Regenerate();  // no curve: nothing
  EXPECT_EQ(dial.GetContents(), nullptr);
  auto* square = new CCourbe;
  square->AddRectangle(0, 0, 0.04, 0.04, 0);
  dial.SetBaseCurve(square);
  dial.Regenerate();
  ASSERT_NE(dial.GetContents(), nullptr);
  // A closed curve: four graduations, the end not repeating the start.
  EXPECT_EQ(Kinds(*dial.GetContents()), "cccc");
  EXPECT_EQ(dial.GetBaseCurve(), square);
  // A kind outside the three generates nothing and keeps the contents.
  CZone* contents = dial.GetContents();
  b.r.kind = 3;
  dial.SetParams(&b.r);
  dial.Regenerate();
  EXPECT_EQ(dial.GetContents(), contents);
}

TEST_F(Dial, TheViewDrawsTheContents) {
  Block b;
  SmallBlock(b);
  auto dial = MakeDial(b);
  EXPECT_EQ(GetDialContents(dial.get()), dial->GetContents());
  CZone group;
  // The view can pass in objects of other classes: a plain zone gives null, and so does a dial
  // that has no contents yet.
  EXPECT_EQ(GetDialContents(&group), nullptr);
  CObCadran empty;
  EXPECT_EQ(GetDialContents(&empty), nullptr);
}

}  // namespace
