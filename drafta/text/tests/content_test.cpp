// Text content: the end marker and paragraph invariants through inserting, deleting, styling,
// scaling and storing, and damaged stored texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "attrtestio.h"
#include "text/fonttable.h"
#include "text/txtcontent.h"

using namespace attrtest;

namespace {

class TextContent : public ::testing::Test {
 protected:
  void SetUp() override { InstallFonts({"Arial", "Courier"}); }
  void TearDown() override { FontsExit(); }
};

std::u16string Text(const CTxtContent& t) {
  std::u16string out(static_cast<size_t>(t.GetCharCount()) + 1, u'?');
  out.resize(static_cast<size_t>(t.GetAllText(out.data())));
  return out;
}

CTxtAttrChar& CharOf(CTxtContent& t, int n) { return *static_cast<CTxtAttrChar*>(t.charList.GetAt(t.FindChar(n))); }
CTxtAttrPara& ParaOf(CTxtContent& t, int n) { return *static_cast<CTxtAttrPara*>(t.paraList.GetAt(t.FindPara(n))); }
CTxtAttrPara& ParaNo(CTxtContent& t, int i) { return *static_cast<CTxtAttrPara*>(t.paraList.GetAt(t.paraList.FindIndex(i))); }

// A style whose character height and paragraph spacing tell it apart.
CTxtAttrStyle Style(double height, double lineSpacing = 0.75) {
  CTxtAttrStyle s;
  s.chr.height = height;
  s.para.lineSpacing = lineSpacing;
  return s;
}

CTxtContent Make(const char16_t* text, double height = 0.01) {
  CTxtContent t;
  int at = 0;
  t.InsertText(text, at, Style(height));
  return t;
}

Bytes Stored(const CTxtContent& t) {
  CTxtContent copy(t);
  return testbytes::StoreInline(copy);
}

// The invariants every operation keeps.
void ExpectWhole(const CTxtContent& t) {
  ASSERT_GE(t.GetCharCount(), 1);
  EXPECT_EQ(t.GetParaCount(), 1 + t.CountReturns(t.GetCharCount() - 2));
}

}  // namespace

TEST_F(TextContent, ANewContentIsTheEndMarkerInOneParagraphAndStores192Bytes) {
  CTxtContent t;
  EXPECT_EQ(t.GetCharCount(), 1);
  EXPECT_EQ(t.GetParaCount(), 1);
  EXPECT_EQ(Text(t), u"");
  EXPECT_EQ(CharOf(t, 0).code, 0);
  const Bytes b = Stored(t);
  ASSERT_EQ(b.size(), 192u);
  EXPECT_EQ(I32At(b, 0), 2);    // block schema
  EXPECT_EQ(I32At(b, 32), 1);   // one paragraph
  EXPECT_EQ(I32At(b, 36), 3);   // its schema
  EXPECT_EQ(I32At(b, 96), 1);   // one character
  EXPECT_EQ(I32At(b, 100), 4);  // its schema
  EXPECT_EQ(I32At(b, 104), 0);  // the end marker

  // Byte for byte: the default block, one default paragraph, the end marker in "Arial" (font 0
  // here; no font table is being written).
  ByteWriter w;
  w.i32(2).i32(0).f64(0).f64(0).f64(1.0);
  w.i32(1).i32(3).i32(2).f64(0).f64(0).f64(0).f64(0.75).f64(0).f64(1.0).i32(0);
  w.i32(1).i32(4).i32(0).i32(0).f64(0.01).f64(1.0).f64(0).f64(0).i32(0).f64(0).f64(-0.4).f64(1.0).f64(0).i32(0).f64(1.0);
  EXPECT_EQ(b, w.bytes());
}

TEST_F(TextContent, InsertingACarriageReturnOpensAParagraphWithTheStylesRecord) {
  CTxtContent t;
  int at = 0;
  t.InsertText(u"ab\rc", at, Style(0.02, 0.5));
  EXPECT_EQ(at, 4);
  EXPECT_EQ(t.GetCharCount(), 5);
  EXPECT_EQ(Text(t), u"ab\rc");
  ASSERT_EQ(t.GetParaCount(), 2);
  EXPECT_EQ(ParaNo(t, 0).lineSpacing, 0.75);  // the text before the return keeps its record
  EXPECT_EQ(ParaNo(t, 1).lineSpacing, 0.5);
  EXPECT_EQ(CharOf(t, 0).height, 0.02);
  EXPECT_EQ(CharOf(t, 4).height, 0.01);  // the end marker is not restyled

  // In the middle of the first paragraph: its tail moves to the new record.
  at = 1;
  t.InsertText(u"\r", at, Style(0.02, 0.25));
  EXPECT_EQ(Text(t), u"a\rb\rc");
  ASSERT_EQ(t.GetParaCount(), 3);
  EXPECT_EQ(ParaNo(t, 1).lineSpacing, 0.25);
  EXPECT_EQ(ParaNo(t, 2).lineSpacing, 0.5);
  EXPECT_EQ(&ParaOf(t, 2), &ParaNo(t, 1));

  // An index beyond the text inserts before the end marker; a negative one at the start.
  at = 99;
  t.InsertText(u"Z", at, Style(0.01));
  EXPECT_EQ(at, t.GetCharCount() - 1);
  at = -4;
  t.InsertText(u"Y", at, Style(0.01));
  EXPECT_EQ(at, 1);
  EXPECT_EQ(Text(t), u"Ya\rb\rcZ");
  ExpectWhole(t);
}

TEST_F(TextContent, ReturnsBelongToTheParagraphTheyEnd) {
  CTxtContent t = Make(u"ab\rc\rd");
  // CountReturns counts a return at k itself; FindPara of that k is the paragraph it ends.
  const struct {
    int k, returns, para;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}, {4, 2, 1}, {5, 2, 2}, {6, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(t.CountReturns(c.k), c.returns);
    EXPECT_EQ(t.FindPara(c.k), t.paraList.FindIndex(c.para));
  }
  EXPECT_EQ(t.FindChar(7), nullptr);
  EXPECT_EQ(t.FindChar(-1), nullptr);
}

TEST_F(TextContent, RangesAreSwappedAndClamped) {
  CTxtContent t = Make(u"hello");
  const struct {
    int first, last, wantFirst, wantLast;
  } cases[] = {{1, 3, 1, 3}, {3, 1, 1, 3}, {-5, 2, 0, 2}, {2, 40, 2, 5}, {40, -2, 0, 5},
               {40, 50, 5, 5}, {-7, -3, 0, 0}};
  for (const auto& c : cases) {
    int f = c.first, l = c.last;
    t.NormalizeRange(f, l);
    EXPECT_EQ(f, c.wantFirst);
    EXPECT_EQ(l, c.wantLast);
  }
  char16_t buffer[8];
  EXPECT_EQ(t.GetText(4, 1, buffer), 3);
  EXPECT_EQ(std::u16string(buffer), u"ell");
  EXPECT_EQ(t.GetText(3, 3, buffer), 0);
  EXPECT_EQ(buffer[0], 0);

  // A range wholly past the end is the end marker: its style is read, nothing is deleted and
  // a style given to it reaches the end marker alone.
  CTxtAttrStyle style;
  t.GetStyle(style, 40, 50);
  EXPECT_EQ(style.chr.code, 0);
  EXPECT_EQ(style.chr.height, 0.01);
  int first = 50, last = 40;
  t.Delete(first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(Text(t), u"hello");
  CTxtAttrStyle taller;
  taller.SetUndefined();
  taller.chr.height = 0.05;
  t.SetStyle(taller, 40, 50);
  EXPECT_EQ(CharOf(t, 5).height, 0.05);
  EXPECT_EQ(CharOf(t, 4).height, 0.01);
  t.GetStyle(style, -9, -4);
  EXPECT_EQ(style.chr.code, 'h');
}

TEST_F(TextContent, DeleteMergesParagraphsAndNeverTakesTheEndMarker) {
  CTxtContent t = Make(u"ab\rcd");
  ParaNo(t, 0).lineSpacing = 0.3;
  ParaNo(t, 1).lineSpacing = 0.6;
  int first = 1, last = 4;
  t.Delete(first, last);
  EXPECT_EQ(Text(t), u"ad");
  EXPECT_EQ(last, 1);
  ASSERT_EQ(t.GetParaCount(), 1);
  EXPECT_EQ(ParaNo(t, 0).lineSpacing, 0.3);  // the first paragraph's attributes remain

  struct Case {
    const char16_t* text;
    int first, last;
    const char16_t* left;
  };
  const Case cases[] = {
      {u"abc", 1, 1, u"ac"},      // first == last: one character
      {u"abc", 3, 3, u"abc"},     // at the end marker: nothing
      {u"abc", 1, 9, u"a"},       // a range reaching the end marker stops there
      {u"abc", 0, 3, u""},        // everything
      {u"a\rb", 1, 1, u"ab"},     // the return alone
      {u"a\r\rb", 3, 0, u"b"},    // swapped range over two returns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left, c.left + std::char_traits<char16_t>::length(c.left)));
    CTxtContent d = Make(c.text);
    int f = c.first, l = c.last;
    d.Delete(f, l);
    EXPECT_EQ(Text(d), c.left);
    EXPECT_EQ(CharOf(d, d.GetCharCount() - 1).code, 0);
    ExpectWhole(d);
  }
}

TEST_F(TextContent, GetStyleIsTheCommonStyleOfTheRange) {
  CTxtContent t = Make(u"ab");
  int at = 2;
  t.InsertText(u"cd", at, Style(0.03));
  CTxtAttrStyle s;
  // first == last: that character alone, code included.
  t.GetStyle(s, 2, 2);
  EXPECT_EQ(s.chr.code, 'c');
  EXPECT_EQ(s.chr.height, 0.03);
  t.GetStyle(s, 0, 2);  // a and b
  EXPECT_EQ(s.chr.height, 0.01);
  EXPECT_EQ(s.chr.code, 0);
  t.GetStyle(s, 1, 3);  // b and c
  EXPECT_EQ(s.chr.height, 1e30);
  EXPECT_EQ(s.chr.width, 1.0);
  // At the end of the text: the end marker.
  t.GetStyle(s, 4, 4);
  EXPECT_EQ(s.chr.code, 0);
  EXPECT_EQ(s.chr.height, 0.01);

  // Paragraph parts intersect over every paragraph of the range; the block is the text's.
  CTxtContent p = Make(u"a\rb\rc");
  ParaNo(p, 1).lineSpacing = 0.5;
  p.block.frameWidth = 0.2;
  p.GetStyle(s, 0, 1);  // the first paragraph only (its return belongs to it)
  EXPECT_EQ(s.para.lineSpacing, 0.75);
  p.GetStyle(s, 0, 2);
  EXPECT_EQ(s.para.lineSpacing, 1e30);
  EXPECT_EQ(s.para.xPos, 0.0);
  EXPECT_EQ(s.block.frameWidth, 0.2);
}

TEST_F(TextContent, SetStyleOverTheWholeTextAlsoStylesTheEndMarker) {
  CTxtContent t = Make(u"a\rb");
  CTxtAttrStyle s;
  s.SetUndefined();
  s.chr.height = 0.05;
  s.para.lineSpacing = 0.4;
  s.block.frameHeight = 0.3;
  t.SetStyle(s, 0, t.GetCharCount() - 1);
  for (int i = 0; i < t.GetCharCount(); ++i) EXPECT_EQ(CharOf(t, i).height, 0.05) << i;
  EXPECT_EQ(ParaNo(t, 0).lineSpacing, 0.4);
  EXPECT_EQ(ParaNo(t, 1).lineSpacing, 0.4);
  EXPECT_EQ(t.block.frameHeight, 0.3);
  EXPECT_EQ(CharOf(t, 3).code, 0);

  // Short of the end marker, the last character of the range is not styled.
  s.chr.height = 0.07;
  t.SetStyle(s, 2, 0);
  EXPECT_EQ(CharOf(t, 0).height, 0.07);
  EXPECT_EQ(CharOf(t, 1).height, 0.07);
  EXPECT_EQ(CharOf(t, 2).height, 0.05);
}

// In a frame, a change of alignment that leaves the anchor keeps the line inside the frame.
TEST_F(TextContent, SetStyleRefitsALineWhoseAlignmentChangesInAFrame) {
  struct Case {
    const char* what;
    double frameWidth, xPos, maxLength;
    unsigned from, to;
    double wantX, wantLength;
  };
  const Case cases[] = {
      {"left to centred at 10 mm, 60 mm wide", 0.1, 0.01, 0.06, 0, 2, 0.03, 0.06},
      {"left to right at 10 mm, 60 mm wide", 0.1, 0.01, 0.06, 0, 1, 0.06, 0.06},
      {"right to left at 90 mm, 60 mm wide", 0.1, 0.09, 0.06, 1, 0, 0.04, 0.06},
      {"centred to left, wider than the frame", 0.1, 0.05, 0.3, 2, 0, 0.0, 0.1},
      {"no length: the frame's width", 0.1, 0.05, 0.0, 2, 1, 0.1, 0.1},
      {"same alignment: nothing to refit", 0.1, 0.09, 0.06, 0, 0, 0.09, 0.06},
      {"no frame", 0.0, 0.09, 0.06, 0, 2, 0.09, 0.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTxtContent t = Make(u"abc");
    t.block.frameWidth = c.frameWidth;
    ParaNo(t, 0).xPos = c.xPos;
    ParaNo(t, 0).maxLength = c.maxLength;
    ParaNo(t, 0).flags.alignment = c.from;
    CTxtAttrStyle s;
    s.SetUndefined();
    s.para.flags.alignment = c.to;
    t.SetStyle(s, 0, 0);
    EXPECT_NEAR(ParaNo(t, 0).xPos, c.wantX, 1e-12);
    EXPECT_NEAR(ParaNo(t, 0).maxLength, c.wantLength, 1e-12);
  }
  // A style that also moves the anchor is taken as it is.
  CTxtContent t = Make(u"abc");
  t.block.frameWidth = 0.1;
  ParaNo(t, 0).maxLength = 0.06;
  ParaNo(t, 0).flags.alignment = 0;
  CTxtAttrStyle s;
  s.SetUndefined();
  s.para.flags.alignment = 1;
  s.para.xPos = 0.02;
  t.SetStyle(s, 0, 0);
  EXPECT_EQ(ParaNo(t, 0).xPos, 0.02);
  EXPECT_EQ(ParaNo(t, 0).maxLength, 0.06);
}

TEST_F(TextContent, RightToLeftTypingStoresVisualOrder) {
  CTxtAttrStyle rtl = Style(0.01);
  rtl.chr.flags.direction = 1;
  CTxtContent t = Make(u"xy");
  int at = 1;
  for (const char16_t* c : {u"a", u"b", u"c"}) t.InsertTextRtl(c, at, rtl);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(Text(t), u"xcbay");
  // A string at once gives the same.
  CTxtContent u = Make(u"xy");
  at = 1;
  u.InsertTextRtl(u"abc", at, rtl);
  EXPECT_EQ(Text(u), u"xcbay");
  EXPECT_EQ(at, 1);

  // A return: the run from the caret to the paragraph's end stays on the first line, what stood
  // to its left moves behind the new return.
  CTxtContent r = Make(u"AB\rCDE");
  at = 4;  // between C and D
  r.InsertTextRtl(u"\r", at, rtl);
  EXPECT_EQ(Text(r), u"AB\rDE\rC");
  EXPECT_EQ(at, 7);
  EXPECT_EQ(r.GetParaCount(), 3);
  ExpectWhole(r);

  // At a return or at the end of the text: the whole paragraph before moves behind the new one.
  struct Case {
    const char16_t* text;
    int at;
    const char16_t* want;
    int wantAt;
  };
  const Case cases[] = {
      {u"AB\rC", 2, u"\rAB\rC", 3},
      {u"AB\rC", 4, u"AB\r\rC", 5},
      {u"AB", 0, u"AB\r", 3},
      {u"", 0, u"\r", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    CTxtContent e = Make(c.text);
    at = c.at;
    e.InsertTextRtl(u"\r", at, rtl);
    EXPECT_EQ(Text(e), c.want);
    EXPECT_EQ(at, c.wantAt);
    ExpectWhole(e);
  }

  // Left-to-right characters in the same call are inserted as usual.
  CTxtContent l = Make(u"xy");
  at = 1;
  l.InsertTextRtl(u"ab", at, Style(0.01));
  EXPECT_EQ(Text(l), u"xaby");
  EXPECT_EQ(at, 3);
}

TEST_F(TextContent, ScaleMultipliesLengthsAndLeavesFactorsAndUndefinedValues) {
  CTxtContent t = Make(u"a\rb");
  ParaNo(t, 0).lineSpacing = 0.005;  // fixed (mode 0)
  ParaNo(t, 0).xPos = 0.01;
  ParaNo(t, 0).yPos = 1e30;
  ParaNo(t, 1).flags.lineSpacingMode = 1;  // proportional
  ParaNo(t, 1).lineSpacing = 1.2;
  ParaNo(t, 1).maxLength = 0.04;
  t.block.frameWidth = 0.1;
  t.block.frameHeight = 1e30;
  t.Scale(-2);
  EXPECT_EQ(CharOf(t, 0).height, 0.02);
  EXPECT_EQ(CharOf(t, 3).height, 0.02);  // the end marker too
  EXPECT_EQ(CharOf(t, 0).width, 1.0);
  EXPECT_EQ(ParaNo(t, 0).lineSpacing, 0.01);
  EXPECT_EQ(ParaNo(t, 0).xPos, 0.02);
  EXPECT_EQ(ParaNo(t, 0).yPos, 1e30);
  EXPECT_EQ(ParaNo(t, 1).lineSpacing, 1.2);
  EXPECT_EQ(ParaNo(t, 1).maxLength, 0.08);
  EXPECT_EQ(t.block.frameWidth, 0.2);
  EXPECT_EQ(t.block.frameHeight, 1e30);

  t.ScaleXY(-3, 0.5);
  EXPECT_EQ(CharOf(t, 0).height, 0.01);
  EXPECT_EQ(CharOf(t, 0).width, 6.0);
  EXPECT_EQ(ParaNo(t, 0).xPos, 0.06);
  EXPECT_EQ(ParaNo(t, 0).lineSpacing, 0.005);
  EXPECT_EQ(ParaNo(t, 1).maxLength, 0.24);
  EXPECT_NEAR(t.block.frameWidth, 0.6, 1e-15);

  // A zero factor would collapse the text (or divide by zero): it changes nothing.
  const Bytes before = Stored(t);
  t.Scale(0);
  t.ScaleXY(1, 0);
  t.ScaleXY(0, 1);
  EXPECT_EQ(Stored(t), before);
}

TEST_F(TextContent, FontsAreCheckedAndMarkedForTheDocumentTable) {
  CTxtContent t = Make(u"ab");
  EXPECT_EQ(t.HasValidFonts(), 1);
  ASSERT_EQ(FontTableBeginSave(), 2);
  t.MarkFontsUsed();
  EXPECT_EQ(FontTableSaveIndex(0), 0);  // "Arial", marked
  EXPECT_EQ(FontTableSaveIndex(1), -1);
  FontTableEndSave();
  CharOf(t, 2).font = 1;  // the end marker counts too
  FontTableBeginSave();
  t.MarkFontsUsed();
  EXPECT_EQ(FontTableSaveIndex(1), 0);
  FontTableEndSave();
  CharOf(t, 0).font = -1;
  EXPECT_EQ(t.HasValidFonts(), 0);
}

TEST_F(TextContent, CopiesAreDeepAndStoredTextsReadBackWhole) {
  CTxtContent t = Make(u"one\rtwo\r");
  t.block.frameWidth = 0.25;
  CTxtContent copy(t);
  CharOf(copy, 0).height = 0.5;
  EXPECT_EQ(CharOf(t, 0).height, 0.01);
  CTxtContent assigned;
  assigned = t;
  EXPECT_EQ(Stored(assigned), Stored(t));

  const Bytes b = Stored(t);
  CTxtContent back = Make(u"something else\r");
  LoadInline(back, b);
  EXPECT_EQ(back.GetCharCount(), 9);
  EXPECT_EQ(CharOf(back, 8).code, 0);
  EXPECT_EQ(back.GetParaCount(), 3);
  EXPECT_EQ(Text(back), u"one\rtwo\r");
  EXPECT_EQ(back.block.frameWidth, 0.25);
  EXPECT_EQ(Stored(back), b);
}

// Stored paragraph records that do not match the returns are mended, an empty character list
// gets its end marker: the editing never meets a text without them.
TEST_F(TextContent, StoredTextsMissingTheirInvariantsAreMended) {
  const Bytes empty = Stored(CTxtContent());
  const Bytes block(empty.begin(), empty.begin() + 32);
  CTxtAttrPara para;
  CTxtAttrChar chr;
  chr.code = 13;
  const Bytes paraBytes = testbytes::StoreInline(para);
  const Bytes cr = testbytes::StoreInline(chr);
  CTxtAttrChar end;
  const Bytes endBytes = testbytes::StoreInline(end);

  // No paragraph, two returns, the end marker.
  CTxtContent t;
  LoadInline(t, ByteWriter().raw(block).i32(0).i32(3).raw(cr).raw(cr).raw(endBytes).bytes());
  EXPECT_EQ(t.GetParaCount(), 3);
  ExpectWhole(t);
  // Four paragraphs, no character.
  LoadInline(t, ByteWriter().raw(block).i32(4).raw(paraBytes).raw(paraBytes).raw(paraBytes).raw(paraBytes).i32(0).bytes());
  EXPECT_EQ(t.GetCharCount(), 1);
  EXPECT_EQ(t.GetParaCount(), 1);
  int first = 0, last = 0;
  t.Delete(first, last);
  EXPECT_EQ(t.GetCharCount(), 1);
}

TEST_F(TextContent, DamagedStoredTextsFailCleanlyAndLeaveTheText) {
  CTxtContent source = Make(u"ab\rc");
  const Bytes full = Stored(source);
  CTxtContent t = Make(u"kept\rtext");
  const Bytes kept = Stored(t);
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)), [&](CArchive& ar) { t.Serialize(ar); }),
              CArchiveException::endOfFile);
    ASSERT_EQ(Stored(t), kept);
  }
  // Negative and huge counts.
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    Bytes bad = full;
    std::memcpy(bad.data() + 32, &count, 4);
    EXPECT_NE(LoadCause(bad, [&](CArchive& ar) { t.Serialize(ar); }), -1);
    EXPECT_EQ(Stored(t), kept);
  }
  std::mt19937 random(11);
  for (int round = 0; round < 1000; ++round) {
    Bytes data = full;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    CTxtContent r;
    if (LoadCause(data, [&](CArchive& ar) { r.Serialize(ar); }) == -1) {
      // Whatever was read is a whole text that the editing can work on.
      ExpectWhole(r);
      int at = r.GetCharCount();
      r.InsertText(u"x\r", at, CTxtAttrStyle());
      int first = 0, last = r.GetCharCount();
      r.Delete(first, last);
      EXPECT_EQ(r.GetCharCount(), 1);
      EXPECT_EQ(r.GetParaCount(), 1);
    }
  }
}
