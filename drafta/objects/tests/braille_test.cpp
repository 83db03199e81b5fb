// The Braille text object: cells drawn by the style's font, the printed line and the frame, the
// export group, moves and scales, clones, its stored form (three schemas) and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/collections.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "objects/braille.h"
#include "objects/calque.h"
#include "objects/loadedschema.h"
#include "objects/tcolgr.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/workspaceflags.h"
#include "tests/brailletabletest.h"
#include "tests/testsupport.h"
#include "text/fonttable.h"
#include "text/paragraphe.h"

namespace {

constexpr int kMarker = 0x01000010;
constexpr double kHeight = 0.01;

class BrailleTest : public ::testing::Test {
 protected:
  void SetUp() override { brailletest::UseTestFonts(); }
  void TearDown() override {
    g_nMaterialLimit = 0;
    FontsExit();
  }
};

// A Braille object in the test Braille font, 1 cm high, at (0.1, 0.2, 0).
std::unique_ptr<CObBraille> MakeBraille(const char* text, int mode, int frame, double margin = 0.0) {
  auto b = std::make_unique<CObBraille>();
  CTxtAttrStyle style;
  style.chr.font = FontFindByName("Test Braille");
  style.chr.height = kHeight;
  b->SetStyle(style);
  b->SetPosition(CVect3D(0.1, 0.2, 0));
  b->SetMode(mode);
  b->SetFrame(frame, margin);
  CString t(text);
  b->SetText(t);
  return b;
}

CCourbe* CurveAt(CZone* group, int i) { return dynamic_cast<CCourbe*>(group->GetChild(i)); }

int ColourOf(CCourbe* curve) {
  int style = 0, width = 0, colour = 0;
  curve->GetLineAttributes(&style, &width, &colour);
  return colour;
}

CCube3D BoxOf(CObDrafta* ob) {
  ob->SetFlags(1);
  ob->RefreshBox();
  return *ob->GetBoxPtr();
}

void ExpectBoxNear(const CCube3D& a, const CCube3D& b, double tol = 1e-12) {
  EXPECT_NEAR(a.GetMin().x, b.GetMin().x, tol);
  EXPECT_NEAR(a.GetMin().y, b.GetMin().y, tol);
  EXPECT_NEAR(a.GetMax().x, b.GetMax().x, tol);
  EXPECT_NEAR(a.GetMax().y, b.GetMax().y, tol);
}

int Starts(const std::vector<std::string>& records) {
  int n = 0;
  for (const std::string& r : records) n += r.rfind("start", 0) == 0;
  return n;
}

TEST_F(BrailleTest, NewObjectDefaults) {
  CObBraille b;
  EXPECT_EQ(b.IsSimple(), 0);
  EXPECT_EQ(b.GetMode(), 1);
  EXPECT_EQ(b.GetPrintedColor(), 0x0000FFu);
  EXPECT_EQ(b.GetPrintedHeightFactor(), 0.5);
  EXPECT_EQ(b.GetFrameFlag(), 1);
  EXPECT_EQ(b.GetFrameMargin(), 0.0);
  EXPECT_EQ(b.GetColor(), 0u);
  EXPECT_EQ(b.IsGenerated(), 0);
  EXPECT_EQ(b.GetContents(), nullptr);
  EXPECT_EQ(b.GetParagraph(), nullptr);
  // Without contents the box is the unit square.
  b.UpdateBox();
  EXPECT_EQ(*b.GetBoxPtr(), CCube3D(0, 0, 0, 1, 1, 0));
  EXPECT_EQ(b.GetFlags(), 0);
}

TEST_F(BrailleTest, TextLinesAreSeparatedByCarriageReturnAlone) {
  auto b = MakeBraille("ab", 0, 0);
  ASSERT_EQ(b->Regenerate(), 1);
  CString text("ab\r\ncd\r\ne");
  b->SetText(text);
  EXPECT_STREQ(text, "ab\rcd\re");  // the argument receives the converted text
  EXPECT_EQ(b->IsGenerated(), 0);
  CString out;
  b->GetText(out, false);
  EXPECT_STREQ(out, "ab\rcd\re");
  b->GetText(out, true);
  EXPECT_STREQ(out, "ab\r\ncd\r\ne");
}

// The dot patterns are the font's glyphs: one curve per character, one contour per dot, in the
// object's colour; the block is centred on the position and its top stands where its base was.
TEST_F(BrailleTest, CellsAreTheFontsGlyphsCentredOnThePosition) {
  auto b = MakeBraille("abc", 0, 0);
  b->SetColor(0x00AA00);
  ASSERT_EQ(b->Regenerate(), 1);
  EXPECT_STREQ(b->GetBrailleText(), "abc");
  CZone* contents = b->GetContents();
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->GetParent(), b.get());
  ASSERT_EQ(contents->GetChildCount(), 3);
  const int dots[3] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(CurveAt(contents, i), nullptr);
    EXPECT_EQ(CurveAt(contents, i)->GetChildCount(), dots[i]) << i;
    EXPECT_EQ(ColourOf(CurveAt(contents, i)), 0x00AA00);
  }
  // The same text laid out at the position without the object's move.
  CParagraphe plain;
  plain.SetLayoutMode(2);
  plain.SetPoint(CVect3D(0.1, 0.2, 0));
  plain.SetStyle(b->GetStyle(), 0, 0);
  int at = 0;
  plain.InsertTextRtl(u"abc", at, b->GetStyle());
  plain.Recompute();
  const CCube3D before = BoxOf(&plain);
  const double w = before.GetMax().x - before.GetMin().x, h = before.GetMax().y - before.GetMin().y;
  ASSERT_GT(w, 0);
  const CCube3D after = BoxOf(b->GetParagraph());
  ExpectBoxNear(after, CCube3D(before.GetMin().x - w / 2, before.GetMin().y + h / 2, 0, before.GetMax().x - w / 2,
                               before.GetMax().y + h / 2, 0));
  // The object's box is the contents' box.
  EXPECT_EQ(BoxOf(b.get()), *contents->GetBoxPtr());
  // The paragraph is the object's: a relayout does not lose it.
  EXPECT_EQ(b->GetParagraph()->GetParent(), b.get());
}

// Mode 1: the printed line's curves first (printed colour, "Arial" at the printed height, under
// the Braille block), then the cells, then the frame at the margin around the Braille block only.
TEST_F(BrailleTest, PrintedLineCellsAndFrame) {
  auto b = MakeBraille("ab", 1, 1, 0.002);
  b->SetColor(0x00AA00);
  b->SetPrintedColor(0x0000FF);
  ASSERT_EQ(b->Regenerate(), 1);
  CZone* contents = b->GetContents();
  ASSERT_NE(contents, nullptr);
  ASSERT_EQ(contents->GetChildCount(), 2 + 2 + 1);
  const CCube3D braille = BoxOf(b->GetParagraph());
  for (int i = 0; i < 2; ++i) {
    CCourbe* printed = CurveAt(contents, i);
    EXPECT_EQ(ColourOf(printed), 0x0000FF);
    ASSERT_EQ(printed->GetChildCount(), 1);  // a box glyph, not dots
    const CCube3D box = BoxOf(printed);
    EXPECT_NEAR(box.GetMax().y - box.GetMin().y, 0.5 * kHeight * 0.7, 1e-12);
    EXPECT_LT(box.GetMax().y, braille.GetMin().y);
  }
  EXPECT_EQ(ColourOf(CurveAt(contents, 2)), 0x00AA00);
  EXPECT_EQ(CurveAt(contents, 2)->GetChildCount(), 1);  // a
  EXPECT_EQ(CurveAt(contents, 3)->GetChildCount(), 2);  // b
  CCourbe* frame = CurveAt(contents, 4);
  EXPECT_EQ(ColourOf(frame), 0x00AA00);
  ASSERT_EQ(frame->GetChildCount(), 1);
  EXPECT_TRUE(frame->IsClosed());
  ExpectBoxNear(BoxOf(frame), CCube3D(braille.GetMin().x - 0.002, braille.GetMin().y - 0.002, 0,
                                      braille.GetMax().x + 0.002, braille.GetMax().y + 0.002, 0));
  // The printed line is not inside the frame.
  EXPECT_LT(BoxOf(CurveAt(contents, 0)).GetMin().y, BoxOf(frame).GetMin().y);
}

TEST_F(BrailleTest, FrozenRegenerateAndEmptyText) {
  auto b = MakeBraille("ab", 0, 0);
  b->SetFrozen(1);
  EXPECT_EQ(b->Regenerate(), 0);
  EXPECT_STREQ(b->GetBrailleText(), "");  // not even the Braille text
  EXPECT_EQ(b->GetContents(), nullptr);
  // An empty text builds nothing in either mode.
  for (int mode : {0, 1}) {
    auto e = MakeBraille("", mode, 1);
    EXPECT_EQ(e->Regenerate(), 0);
    EXPECT_EQ(e->GetContents(), nullptr);
    EXPECT_EQ(e->GetParagraph(), nullptr);
  }
}

// A style that names no Braille font lays out what that font draws; with no font installed at all
// the object still builds (its frame) and nothing fails.
TEST_F(BrailleTest, WithoutItsFont) {
  auto b = MakeBraille("ab", 1, 1);
  FontsExit();
  EXPECT_EQ(b->Regenerate(), 1);
  ASSERT_NE(b->GetContents(), nullptr);
  for (int i = 0; i < b->GetContents()->GetChildCount(); ++i)
    EXPECT_LE(CurveAt(b->GetContents(), i)->GetChildCount(), 1);  // no cells of dots
  RecordingWriter out;
  b->Export(out.writer);
  b->RefreshBox();
}

TEST_F(BrailleTest, ScaleOnlyMarksDirtyTranslateMovesEverything) {
  auto b = MakeBraille("abc", 1, 1, 0.001);
  ASSERT_EQ(b->Regenerate(), 1);
  const CCube3D box = BoxOf(b.get());
  const CCube3D text = BoxOf(b->GetParagraph());
  b->SetFlags(0);
  b->Scale(2, CVect3D(0, 0, 0));
  EXPECT_EQ(b->GetFlags(), 1);
  EXPECT_EQ(BoxOf(b.get()), box);
  EXPECT_EQ(b->GetPosition().x, 0.1);
  // Moved with the material limit on, the Braille block keeps its shape (nothing is fitted).
  g_nMaterialLimit = 1;
  b->Translate(0.5, -0.25, 0);
  EXPECT_EQ(g_nMaterialLimit, 1);
  EXPECT_NEAR(b->GetPosition().x, 0.6, 1e-15);
  EXPECT_NEAR(b->GetPosition().y, -0.05, 1e-15);
  auto shifted = [](const CCube3D& c) {
    return CCube3D(c.GetMin().x + 0.5, c.GetMin().y - 0.25, 0, c.GetMax().x + 0.5, c.GetMax().y - 0.25, 0);
  };
  ExpectBoxNear(BoxOf(b.get()), shifted(box));
  ExpectBoxNear(BoxOf(b->GetParagraph()), shifted(text));
}

// The writer gets the cells and the frame, never the printed line; the stored contents stay.
TEST_F(BrailleTest, ExportSendsCellsAndFrameOnly) {
  auto b = MakeBraille("abc", 1, 1);
  ASSERT_EQ(b->Regenerate(), 1);
  CZone* contents = b->GetContents();
  const int children = contents->GetChildCount();
  RecordingWriter out;
  b->Export(out.writer);
  EXPECT_EQ(Starts(out.Take()), 1 + 2 + 2 + 1);  // dots of a, b, c and the frame
  EXPECT_EQ(b->GetContents(), contents);
  EXPECT_EQ(contents->GetChildCount(), children);
  EXPECT_EQ(b->IsGenerated(), 1);

  out.cancel = 1;
  b->Export(out.writer);
  out.cancel = 0;
  EXPECT_TRUE(out.Take().empty());

  // An empty text: an empty group, no paragraph, not generated.
  CString none;
  b->SetText(none);
  ASSERT_EQ(b->Regenerate(), 0);
  b->Export(out.writer);
  EXPECT_TRUE(out.Take().empty());
  EXPECT_EQ(b->GetParagraph(), nullptr);
  EXPECT_EQ(b->IsGenerated(), 0);
}

TEST_F(BrailleTest, CloneAndChildOperationsGoThroughTheContents) {
  auto b = MakeBraille("ab", 0, 1);
  CObDrafta* none = nullptr;
  int index = 7;
  EXPECT_EQ(b->FindChild(b.get(), &none, &index), 0);
  EXPECT_EQ(b->GetChild(0), nullptr);
  ASSERT_EQ(b->Regenerate(), 1);
  CZone* contents = b->GetContents();
  CObDrafta* container = nullptr;
  EXPECT_EQ(b->FindChild(contents, &container, &index), 1);
  EXPECT_EQ(container, b.get());
  EXPECT_EQ(index, -1);
  CObDrafta* frame = contents->GetChild(2);
  EXPECT_EQ(b->FindChild(frame, &container, &index), 1);
  EXPECT_EQ(container, b.get());
  EXPECT_EQ(index, 2);
  EXPECT_EQ(b->GetChild(2), frame);
  EXPECT_EQ(b->GetChildCount(), 0);

  std::unique_ptr<CObBraille> copy(static_cast<CObBraille*>(b->Clone()));
  EXPECT_EQ(copy->GetParent(), nullptr);
  ASSERT_NE(copy->GetContents(), contents);
  EXPECT_EQ(copy->GetContents()->GetParent(), copy.get());
  EXPECT_EQ(copy->GetContents()->GetChild(0)->GetParent(), copy.get());
  EXPECT_EQ(copy->GetParagraph()->GetParent(), copy.get());
  EXPECT_NE(copy->GetParagraph(), b->GetParagraph());
  EXPECT_EQ(StoreInline(*copy), StoreInline(*b));
  CObDrafta* twin = nullptr;
  EXPECT_EQ(b->FindCorresponding(frame, copy.get(), &twin), 1);
  EXPECT_EQ(twin, copy->GetContents()->GetChild(2));
  EXPECT_EQ(b->FindCorresponding(contents, copy.get(), &twin), 0);

  CPtrList colours;
  b->SetColor(0x123456);
  b->CollectColors(colours);
  b->CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 0x123456u);
}

// A save lists the fonts of the style and of the paragraph in the document font table.
TEST_F(BrailleTest, ASaveMarksItsFonts) {
  auto b = MakeBraille("ab", 0, 0);
  ASSERT_EQ(b->Regenerate(), 1);
  CCalque layer;
  layer.AddChild(b.release());
  FontTableBeginSave();
  RegisterObjectFonts(&layer);
  EXPECT_EQ(FontTableSaveIndex(FontFindByName("Test Braille")), 0);  // marked
  EXPECT_EQ(FontTableSaveIndex(FontFindByName("Arial")), -1);        // not used
  FontTableEndSave();
}

// A Braille text and a table of cells in a drawing, stored with the document font table and read
// back on an installation that lists the fonts in another order: each keeps its own fonts, the
// table rebuilds its contents and the Braille object keeps the cells it was stored with.
TEST_F(BrailleTest, BrailleTextAndTableInADrawing) {
  CTravail plate;
  auto* layer = new CCalque;
  plate.AddChild(layer);
  auto* group = new CZone;
  layer->AddChild(group);
  auto braille = MakeBraille("abc", 1, 1, 0.001);
  ASSERT_EQ(braille->Regenerate(), 1);
  const int cells = braille->GetContents()->GetChildCount();
  group->AddChild(braille.release());
  auto* table = new CObTColGR;
  TColGRParam grid;
  grid.mode = 1;
  grid.nbCols = 2;
  grid.rowHeight = 0.01;
  grid.baseline = 0.002;
  grid.colWidths = {0.02, 0.03};
  grid.zoneWidths = {0.018, 0.028};
  grid.zoneOffsets = {0.001, 0.001};
  grid.colRules = {1, 1, 1};
  ASSERT_EQ(table->SetParam(grid), 1);
  CParagraphe* text = table->GetCell(0, 1);
  int at = 0;
  CTxtAttrStyle arial;
  arial.chr.font = FontFindByName("Arial");
  text->InsertText(u"xy", at, arial);
  ASSERT_EQ(table->BuildContents(), 1);
  group->AddChild(table);
  plate.RefreshBox();

  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    auto header = std::make_unique<DocFileHeader>();
    WriteDrawing(ar, plate, *header);
    ar.Close();
  }
  Bytes bytes = testbytes::Contents(out);
  FontsExit();
  FontListAdd(new brailletest::BrailleFont);
  FontListAdd(new paratest::BoxFont("Arial"));
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  auto header = std::make_unique<DocFileHeader>();
  std::unique_ptr<CTravail> back(ReadDrawing(ar, *header));
  ASSERT_NE(back, nullptr);
  CObDrafta* g = back->GetChild(0)->GetChild(0);
  auto* b = dynamic_cast<CObBraille*>(g->GetChild(0));
  auto* t = dynamic_cast<CObTColGR*>(g->GetChild(1));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(b->GetStyle().chr.font, FontFindByName("Test Braille"));
  EXPECT_EQ(b->GetContents()->GetChildCount(), cells);
  CTxtAttrStyle cell;
  t->GetCell(0, 1)->GetStyle(cell, 0, 1);
  EXPECT_EQ(cell.chr.font, FontFindByName("Arial"));
  ASSERT_NE(t->GetContents(), nullptr);
  EXPECT_EQ(t->GetContents()->GetChildCount(), 1 + 1 + 2 + 1);  // column rules, marker, cells, base lines
}

// ---- stored form

// A stored string: its length, then its bytes.
Bytes String(const char* s) {
  Bytes b;
  testbytes::AppendI32(b, static_cast<int32_t>(strlen(s)));
  testbytes::AppendRaw(b, s, strlen(s));
  return b;
}

bool InlineLoadFails(CObject& target, const Bytes& bytes) {
  try {
    LoadInline(target, bytes);
    return false;
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
}

// The fourteen items after the leaf part; a new object without paragraph or contents.
TEST_F(BrailleTest, StoredFormOfAnObjectWithoutContents) {
  CObBraille b;
  CString text("ab\xC3\xA9");  // "abé": one byte per character in the file
  b.SetText(text);
  b.SetPosition(CVect3D(1, 2, 3));
  b.SetFrame(1, 0.25);
  CTxtAttrStyle style;
  style.chr.height = 0.02;
  b.SetStyle(style);
  ByteWriter w;
  w.emptyBox().i32(kMarker).i32(1).i32(0).i32(1);  // leaf part, simple flag 0
  w.i32(0).i32(0).i32(0);                           // no paragraph, no contents, not generated
  w.raw(String("ab\xE9")).raw(String(""));          // text, Braille text
  w.i32(0).i32(1).i32(8).i32(0);                    // reserved, frame flag, reserved, colour
  w.raw(StoreInline(style));
  w.f64(1).f64(2).f64(3).i32(0).i32(0x0000FF).i32(1).f64(0.25).f64(0.5);
  w.raw(String("ab\xE9"));  // text copy
  EXPECT_EQ(StoreInline(b), w.bytes());

  CObBraille back;
  LoadInline(back, w.bytes());
  CString out;
  back.GetText(out, false);
  EXPECT_STREQ(out, "ab\xC3\xA9");
  EXPECT_EQ(back.GetFrameMargin(), 0.25);
  EXPECT_EQ(back.GetStyle().chr.height, 0.02);
  EXPECT_EQ(StoreInline(back), w.bytes());
}

// Schemas 1 and 2: schema 1 strings keep 4 bytes cut at the first zero; schema 2 has no text
// copy; any other schema is refused.
TEST_F(BrailleTest, OlderSchemasAndUnknownOnes) {
  CTxtAttrStyle style;
  auto stored = [&](uint16_t schema, const Bytes& text, const Bytes& braille, bool copy) {
    ByteWriter w;
    w.newClass(schema, "CObBraille").emptyBox().i32(kMarker).i32(1).i32(0).i32(1);
    w.i32(0).i32(0).i32(1).raw(text).raw(braille).i32(0).i32(1).i32(8).i32(0x112233).raw(StoreInline(style));
    w.f64(1).f64(2).f64(3).i32(1).i32(0xFF).i32(0).f64(0.5).f64(0.25);
    if (copy) w.raw(String("copy"));
    return w.bytes();
  };
  auto load = [](const Bytes& bytes) {
    ResetLoadedSchemas();
    return std::unique_ptr<CObBraille>(static_cast<CObBraille*>(LoadObject(bytes, RUNTIME_CLASS(CObBraille))));
  };
  ByteWriter six;
  six.i32(6).raw({'a', 'b', 'c', 'd'});
  ByteWriter cut;
  cut.i32(2).raw({'x', 0, 'y', 'z'});
  std::unique_ptr<CObBraille> one = load(stored(1, six.bytes(), cut.bytes(), false));
  CString text;
  one->GetText(text, false);
  EXPECT_STREQ(text, "abcd");
  EXPECT_STREQ(one->GetBrailleText(), "x");
  EXPECT_EQ(one->GetColor(), 0x112233u);
  EXPECT_EQ(one->IsFrozen(), 1);
  EXPECT_EQ(one->GetMode(), 0);
  EXPECT_EQ(one->GetPrintedHeightFactor(), 0.25);

  std::unique_ptr<CObBraille> two = load(stored(2, String("abcdef"), String(""), false));
  two->GetText(text, false);
  EXPECT_STREQ(text, "abcdef");
  // The text copy is not in a schema-2 object: storing it again gives an empty one.
  const Bytes again = StoreInline(*two);
  EXPECT_EQ(Tail(again, again.size() - 4), (Bytes{0, 0, 0, 0}));

  std::unique_ptr<CObBraille> three = load(stored(3, String("abcdef"), String(""), true));
  EXPECT_EQ(Tail(StoreInline(*three), StoreInline(*three).size() - 8), String("copy"));

  int cause = 0;
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(stored(4, String("abcdef"), String(""), true), RUNTIME_CLASS(CObBraille), &cause));
  EXPECT_EQ(cause, CArchiveException::badSchema);
}

// Built, stored, reloaded: the same object (contents and paragraph as stored, nothing rebuilt).
TEST_F(BrailleTest, BuiltObjectRoundTrips) {
  auto b = MakeBraille("abc\rdef", 1, 1, 0.001);
  ASSERT_EQ(b->Regenerate(), 1);
  b->RefreshBox();
  ResetLoadedSchemas();
  const Bytes stored = StoreObject(b.get());
  ResetLoadedSchemas();
  std::unique_ptr<CObBraille> back(static_cast<CObBraille*>(LoadObject(stored, RUNTIME_CLASS(CObBraille))));
  ASSERT_NE(back->GetContents(), nullptr);
  EXPECT_EQ(back->GetContents()->GetParent(), back.get());
  EXPECT_EQ(back->GetParagraph()->GetParent(), back.get());
  EXPECT_EQ(back->GetContents()->GetChildCount(), b->GetContents()->GetChildCount());
  EXPECT_EQ(*back->GetBoxPtr(), *b->GetBoxPtr());
  ResetLoadedSchemas();
  EXPECT_EQ(StoreObject(back.get()), stored);
}

// Every truncation and random byte flips: a clean archive error or an object that can be used.
// An object read into in place keeps its own part when the read fails.
TEST_F(BrailleTest, DamagedStoredObjects) {
  auto b = MakeBraille("ab", 1, 1, 0.001);
  ASSERT_EQ(b->Regenerate(), 1);
  b->RefreshBox();
  ResetLoadedSchemas();
  const Bytes stored = StoreObject(b.get());
  LoadDamaged(stored, RUNTIME_CLASS(CObBraille), 1500, 21, [](CObject& loaded) {
    auto& back = static_cast<CObBraille&>(loaded);
    back.SetFlags(1);
    back.RefreshBox();
    back.Regenerate();
  });
  // A length beyond the data allocates no more than the data; a negative one is damage.
  const Bytes inline_ = StoreInline(*b);
  const size_t copyAt = inline_.size() - 4 - 2;  // the text copy "ab"
  for (int32_t length : {0x7FFFFFF0, -1}) {
    Bytes cut(inline_.begin(), inline_.begin() + static_cast<long>(copyAt));
    for (int i = 0; i < 4; ++i) cut.push_back(static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i)));
    CObBraille target;
    CString keep("kept");
    target.SetText(keep);
    EXPECT_TRUE(InlineLoadFails(target, cut));
    CString text;
    target.GetText(text, false);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(target.GetContents(), nullptr);
  }
}

}  // namespace
