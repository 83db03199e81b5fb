// Text attribute records: defaults, undefined markers, Apply and Intersect, stored forms of every
// schema, damaged records.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "attrtestio.h"
#include "text/txtattrstyle.h"

using namespace attrtest;

namespace {

// The font list matters to every test here, since a new character record looks up its default font
// by name.
class TextAttr : public ::testing::Test {
 protected:
  // "Arial" is font 1 of this list.
  void SetUp() override { InstallFonts({"Alpha", "Arial", "Courier"}); }
  // Also drops a list that a test has installed in place of this one.
  void TearDown() override { FontsExit(); }
};

// A character record with no field at its default.
CTxtAttrChar SampleChar() {
  // The values differ from one another where the field widths allow it, so two fields exchanged in
  // storing or copying show up. No flag holds its undefined marker, which would make Apply skip
  // it.
  CTxtAttrChar c;
  c.code = 'A';
  c.font = 2;
  c.height = 0.02;
  c.width = 0.8;
  c.italic = 0.25;
  c.rightSpacing = 0.1;
  c.spacing = 1.5;
  c.rotation = 0.5;
  c.offset = 0.3;
  c.underlinePos = -0.2;
  c.flags.script = 2;
  c.flags.underline = 1;
  c.flags.caseMode = 3;
  c.flags.direction = 1;
  c.flags.spacingMode = 4;
  c.colour = 9;
  c.spaceWidth = 1.25;
  return c;
}

// Includes lengthUsed and compressionApplied, which the layout computes, because they are stored,
// applied and intersected like the settings.
CTxtAttrPara SamplePara() {
  CTxtAttrPara p;
  p.flags.alignment = 1;
  p.flags.justify = 1;
  p.flags.lineSpacingMode = 2;
  p.flags.baseLinePos = 1;
  p.flags.compressionMode = 2;
  p.lengthUsed = 0.07;
  p.compressionApplied = 0.9;
  p.xPos = 0.01;
  p.yPos = 0.02;
  p.maxLength = 0.05;
  p.lineSpacing = 1.2;
  p.compressionKind = 1;
  return p;
}

// The 17 in reserved2 needs all five bits of that field, so a field read or written too narrow
// would lose its top bit.
CTxtAttrBlock SampleBlock() {
  CTxtAttrBlock b;
  b.flags.verticalAlign = 4;
  b.flags.reserved1 = 1;
  b.flags.reserved2 = 17;
  b.flags.reserved3 = 2;
  b.frameHeight = 0.03;
  b.frameWidth = 0.12;
  b.verticalCompression = 0.75;
  return b;
}

CTxtAttrStyle SampleStyle() {
  CTxtAttrStyle s;
  s.chr = SampleChar();
  s.para = SamplePara();
  s.block = SampleBlock();
  return s;
}

// Works on a copy, so constants and temporaries can be passed. The tests compare these bytes
// instead of fields, which makes one comparison cover the whole record.
template <class T>
Bytes Stored(const T& record) {
  T copy(record);
  return testbytes::StoreInline(copy);
}

// The sample's flags as stored: script in bits 0-1, underline in 2-3, caseMode in 4-6, direction
// in 7-8 and spacingMode in 9-11. That gives 2 + 4 + 48 + 128 + 2048 = 2230.
constexpr unsigned kSampleCharWord = 2u | 1u << 2 | 3u << 4 | 1u << 7 | 4u << 9;

}  // namespace

TEST_F(TextAttr, DefaultsAreThoseOfANewText) {
  const CTxtAttrStyle s;
  EXPECT_EQ(s.chr.code, 0);
  EXPECT_EQ(s.chr.font, 1);  // "Arial"
  EXPECT_EQ(s.chr.height, 0.01);
  EXPECT_EQ(s.chr.width, 1.0);
  EXPECT_EQ(s.chr.spacing, 1.0);
  EXPECT_EQ(s.chr.underlinePos, -0.4);
  EXPECT_EQ(s.chr.spaceWidth, 1.0);
  EXPECT_EQ(s.chr.flags.ToWord(), 0u);
  EXPECT_EQ(s.para.flags.ToWord(), 2u);  // centred
  EXPECT_EQ(s.para.compressionApplied, 1.0);
  EXPECT_EQ(s.para.lineSpacing, 0.75);
  EXPECT_EQ(s.block.flags.ToWord(), 0u);
  EXPECT_EQ(s.block.verticalCompression, 1.0);

  // Replaces the fixture's list; the font index is looked up when a record is constructed, so only
  // the new record sees the change.
  InstallFonts({"Alpha", "Beta"});  // no "Arial": the first font
  EXPECT_EQ(CTxtAttrChar().font, 0);
}

TEST_F(TextAttr, StoredFormsAreByteExact) {
  const Bytes chr = Stored(SampleChar());
  ByteWriter c;
  // Schema number first, then code, font, height, width, italic, rightSpacing and the flag word;
  // offset, underlinePos, spacing, rotation, colour and spaceWidth follow. Three integers, four
  // doubles, the word, four doubles, an integer and a double make 12 + 32 + 4 + 32 + 4 + 8 = 92
  // bytes.
  c.i32(4).i32('A').i32(2).f64(0.02).f64(0.8).f64(0.25).f64(0.1).i32(kSampleCharWord);
  c.f64(0.3).f64(-0.2).f64(1.5).f64(0.5).i32(9).f64(1.25);
  EXPECT_EQ(chr, c.bytes());
  EXPECT_EQ(chr.size(), 92u);

  const Bytes para = Stored(SamplePara());
  ByteWriter p;
  // The flag word is 1 + 4 + 32 + 128 + 1024 = 1189. The order is not that of SamplePara: the
  // positions and limits come before the two layout results, which later tests rely on when they
  // cut the record short.
  p.i32(3).i32(1 | 1 << 2 | 2 << 4 | 1 << 7 | 2 << 9).f64(0.01).f64(0.02).f64(0.05).f64(1.2).f64(0.07).f64(0.9).i32(1);
  EXPECT_EQ(para, p.bytes());
  EXPECT_EQ(para.size(), 60u);

  const Bytes block = Stored(SampleBlock());
  ByteWriter b;
  // reserved2 starts at bit 6 and reserved3 at bit 11, so the flag word is 4 + 16 + 1088 + 4096 =
  // 5204.
  b.i32(2).i32(4 | 1 << 4 | 17 << 6 | 2 << 11).f64(0.12).f64(0.03).f64(0.75);  // width before height
  EXPECT_EQ(block, b.bytes());
  EXPECT_EQ(block.size(), 32u);

  ByteWriter s;
  // 92 + 60 + 32 bytes; the truncation test takes its limits from this order and these sizes.
  s.raw(chr).raw(para).raw(block);
  EXPECT_EQ(Stored(SampleStyle()), s.bytes());  // 184 bytes, no schema of its own
}

TEST_F(TextAttr, StoredStyleReadsBackAsItWas) {
  CTxtAttrStyle back;
  LoadInline(back, Stored(SampleStyle()));
  EXPECT_EQ(Stored(back), Stored(SampleStyle()));
  CTxtAttrStyle undefined;
  undefined.SetUndefined();
  // The target still holds the sample here, so each undefined marker has to overwrite a defined
  // value.
  LoadInline(back, Stored(undefined));
  EXPECT_EQ(Stored(back), Stored(undefined));
}

TEST_F(TextAttr, UnusedHighBitsOfTheFlagWordsAreIgnoredOnReadingAndWrittenAsZero) {
  CTxtCharFlags c;
  // The twelve low bits are the sample word and the rest are set; only the twelve may come back.
  c.FromWord(0xFFFFF000u | kSampleCharWord);
  EXPECT_EQ(c.ToWord(), kSampleCharWord);
  CTxtParaFlags p;
  // The paragraph fields fill 11 bits and the block fields 13, hence the masks 0x7FF and 0x1FFF.
  p.FromWord(0xFFFFFFFFu);
  EXPECT_EQ(p.ToWord(), 0x7FFu);
  CTxtBlockFlags b;
  b.FromWord(0xFFFFFFFFu);
  EXPECT_EQ(b.ToWord(), 0x1FFFu);
}

TEST_F(TextAttr, ApplyingAnUndefinedStyleChangesNothing) {
  CTxtAttrStyle target = SampleStyle();
  CTxtAttrStyle undefined;
  undefined.SetUndefined();
  target.Apply(undefined);
  EXPECT_EQ(Stored(target), Stored(SampleStyle()));
  // And an undefined style takes every field of a defined one.
  undefined.Apply(SampleStyle());
  EXPECT_EQ(Stored(undefined), Stored(SampleStyle()));
}

TEST_F(TextAttr, SetUndefinedGivesEachFieldItsOwnMarker) {
  CTxtAttrStyle s;
  s.SetUndefined();
  // Zero doubles as the undefined code, so a record cannot tell "no character" from "not defined";
  // for font and colour 0 is a real value and the marker is -1.
  EXPECT_EQ(s.chr.code, 0);
  EXPECT_EQ(s.chr.font, -1);
  EXPECT_EQ(s.chr.colour, -1);
  for (double v : {s.chr.height, s.chr.width, s.chr.italic, s.chr.rightSpacing, s.chr.spacing, s.chr.rotation,
                   s.chr.offset, s.chr.underlinePos, s.chr.spaceWidth})
    EXPECT_EQ(v, 1e30);
  // Every bit of the five fields is set, which makes 0xFFF.
  EXPECT_EQ(s.chr.flags.ToWord(), 3u | 3u << 2 | 7u << 4 | 3u << 7 | 7u << 9);
  EXPECT_EQ(s.para.flags.ToWord(), 0x7FFu);
  // The two layout results use -1 instead of 1e30, and so does verticalCompression below.
  EXPECT_EQ(s.para.lengthUsed, -1.0);
  EXPECT_EQ(s.para.compressionApplied, -1.0);
  for (double v : {s.para.xPos, s.para.yPos, s.para.maxLength, s.para.lineSpacing}) EXPECT_EQ(v, 1e30);
  EXPECT_EQ(s.para.compressionKind, -1);
  // verticalAlign 7 (not 15), the five-bit field 3 (not 31).
  EXPECT_EQ(s.block.flags.ToWord(), 7u | 3u << 4 | 3u << 6 | 3u << 11);
  EXPECT_EQ(s.block.frameHeight, 1e30);
  EXPECT_EQ(s.block.frameWidth, 1e30);
  EXPECT_EQ(s.block.verticalCompression, -1.0);
}

// Each case sets one field of an otherwise undefined source; `applies` says whether the target
// takes it.
TEST_F(TextAttr, ApplyCopiesAFieldUnlessItHoldsItsOwnUndefinedMarker) {
  struct Case {
    const char* what;
    std::function<void(CTxtAttrStyle&)> set;
    bool applies;
  };
  // The pairs that matter most use a marker belonging to another field: 1e30 is an ordinary value
  // for lengthUsed, and 15 is one for verticalAlign, whose marker is 7. A single test shared by
  // all doubles or all flags would fail on them.
  const std::vector<Case> cases = {
      {"height 1e30", [](CTxtAttrStyle& s) { s.chr.height = 1e30; }, false},
      {"height 0.05", [](CTxtAttrStyle& s) { s.chr.height = 0.05; }, true},
      {"font -1", [](CTxtAttrStyle& s) { s.chr.font = -1; }, false},
      {"font 0", [](CTxtAttrStyle& s) { s.chr.font = 0; }, true},
      {"code 0", [](CTxtAttrStyle& s) { s.chr.code = 0; }, false},
      {"code 66", [](CTxtAttrStyle& s) { s.chr.code = 66; }, true},
      {"colour -1", [](CTxtAttrStyle& s) { s.chr.colour = -1; }, false},
      {"caseMode 7", [](CTxtAttrStyle& s) { s.chr.flags.caseMode = 7; }, false},
      {"caseMode 0", [](CTxtAttrStyle& s) { s.chr.flags.caseMode = 0; }, true},
      {"spacingMode 1", [](CTxtAttrStyle& s) { s.chr.flags.spacingMode = 1; }, true},
      {"lengthUsed -1", [](CTxtAttrStyle& s) { s.para.lengthUsed = -1.0; }, false},
      {"lengthUsed 1e30", [](CTxtAttrStyle& s) { s.para.lengthUsed = 1e30; }, true},
      {"compressionApplied 0.5", [](CTxtAttrStyle& s) { s.para.compressionApplied = 0.5; }, true},
      {"xPos 1e30", [](CTxtAttrStyle& s) { s.para.xPos = 1e30; }, false},
      {"alignment 0", [](CTxtAttrStyle& s) { s.para.flags.alignment = 0; }, true},
      {"compressionKind 0", [](CTxtAttrStyle& s) { s.para.compressionKind = 0; }, true},
      {"verticalCompression -1", [](CTxtAttrStyle& s) { s.block.verticalCompression = -1.0; }, false},
      {"verticalCompression 1e30", [](CTxtAttrStyle& s) { s.block.verticalCompression = 1e30; }, true},
      {"verticalAlign 15", [](CTxtAttrStyle& s) { s.block.flags.verticalAlign = 15; }, true},
      {"reserved2 31", [](CTxtAttrStyle& s) { s.block.flags.reserved2 = 31; }, true},
      {"reserved2 3", [](CTxtAttrStyle& s) { s.block.flags.reserved2 = 3; }, false},
      {"frameWidth 0", [](CTxtAttrStyle& s) { s.block.frameWidth = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTxtAttrStyle source;
    source.SetUndefined();
    c.set(source);
    CTxtAttrStyle target = SampleStyle();
    target.Apply(source);
    // The same setter run on the sample gives the expected result, so the byte comparison also
    // shows that no other field moved.
    CTxtAttrStyle expected = SampleStyle();
    c.set(expected);
    EXPECT_EQ(Stored(target), c.applies ? Stored(expected) : Stored(SampleStyle()));
  }
}

TEST_F(TextAttr, IntersectLeavesUndefinedExactlyTheFieldsThatDiffer) {
  CTxtAttrChar c = SampleChar();
  // Equal records must come through unchanged; c is then used again for the single difference
  // below.
  c.Intersect(SampleChar());
  EXPECT_EQ(Stored(c), Stored(SampleChar()));

  CTxtAttrChar taller = SampleChar();
  taller.height = 0.03;
  c.Intersect(taller);
  CTxtAttrChar expected = SampleChar();
  expected.height = 1e30;
  EXPECT_EQ(Stored(c), Stored(expected));

  // Each flag sub-field on its own, and the code to 0.
  CTxtAttrChar other = SampleChar();
  // Only underline differs within the flag word, 1 against 0, and becomes 3. The neighbouring
  // fields must keep their values, so the words cannot be compared as a whole.
  other.code = 'B';
  other.flags.underline = 0;
  c = SampleChar();
  c.Intersect(other);
  EXPECT_EQ(c.code, 0);
  EXPECT_EQ(c.flags.underline, 3u);
  EXPECT_EQ(c.flags.script, 2u);
  EXPECT_EQ(c.flags.caseMode, 3u);

  // The paragraph record includes the layout's outputs.
  CTxtAttrPara p = SamplePara();
  CTxtAttrPara q = SamplePara();
  q.lengthUsed = 0.08;
  q.compressionApplied = 1.0;
  // 2 against 0 gives the three-bit marker 7, while the equal alignment stays 1.
  q.flags.lineSpacingMode = 0;
  p.Intersect(q);
  EXPECT_EQ(p.lengthUsed, -1.0);
  EXPECT_EQ(p.compressionApplied, -1.0);
  EXPECT_EQ(p.flags.lineSpacingMode, 7u);
  EXPECT_EQ(p.flags.alignment, 1u);
  EXPECT_EQ(p.xPos, 0.01);
}

TEST_F(TextAttr, OlderCharacterSchemasReadWhatTheyHold) {
  // Schema 1: the older layout and flag word; its case field 3 becomes 7, underlinePos undefined,
  // spacingMode, colour and spaceWidth keep their values.
  ByteWriter one;
  // In this word the case field has two bits and direction sits at bit 6, giving 1 + 4 + 48 + 64 =
  // 117. Read with the current layout, 117 would give direction 0, so the check for direction 1
  // below tells the two apart.
  const unsigned oldWord = 1u | 1u << 2 | 3u << 4 | 1u << 6;
  one.i32(1).i32('x').i32(0).f64(0.02).f64(0.9).f64(0.1).f64(0.2).i32(static_cast<int32_t>(oldWord));
  one.f64(0.3).f64(1.1).f64(0.4);
  // Starts from the sample so that fields absent from the old record can be seen to keep their
  // values: 4, 9 and 1.25.
  CTxtAttrChar c = SampleChar();
  LoadInline(c, one.bytes());
  EXPECT_EQ(c.code, 'x');
  EXPECT_EQ(c.font, 0);
  EXPECT_EQ(c.height, 0.02);
  EXPECT_EQ(c.width, 0.9);
  EXPECT_EQ(c.italic, 0.1);
  EXPECT_EQ(c.rightSpacing, 0.2);
  EXPECT_EQ(c.offset, 0.3);
  EXPECT_EQ(c.spacing, 1.1);
  EXPECT_EQ(c.rotation, 0.4);
  EXPECT_EQ(c.flags.script, 1u);
  EXPECT_EQ(c.flags.underline, 1u);
  EXPECT_EQ(c.flags.caseMode, 7u);
  EXPECT_EQ(c.flags.direction, 1u);
  EXPECT_EQ(c.flags.spacingMode, 4u);
  EXPECT_EQ(c.underlinePos, 1e30);
  EXPECT_EQ(c.colour, 9);
  EXPECT_EQ(c.spaceWidth, 1.25);

  // Schemas 2 and 3: the current layout without the fields added later.
  const Bytes four = Stored(SampleChar());
  for (int schema : {2, 3}) {
    SCOPED_TRACE(schema);
    ByteWriter w;
    // Bytes 4 to 79 run from the code to the rotation: the old schema number goes in front, and
    // the colour at 80 and the spaceWidth at 84 are left off. Schema 3 gets its colour back on the
    // next line.
    w.i32(schema).raw(Bytes(four.begin() + 4, four.begin() + 80));
    if (schema == 3) w.i32(9);
    CTxtAttrChar r;
    LoadInline(r, w.bytes());
    EXPECT_EQ(r.underlinePos, -0.2);
    EXPECT_EQ(r.flags.ToWord(), kSampleCharWord);
    EXPECT_EQ(r.colour, schema == 3 ? 9 : 0);
    EXPECT_EQ(r.spaceWidth, 1.0);
  }

  // Schema 0 or less: nothing more is read.
  for (int schema : {0, -3}) {
    CTxtAttrChar r = SampleChar();
    // The 77 behind the schema number must be the next integer read, which proves that Serialize
    // took four bytes and no more.
    LoadWith(ByteWriter().i32(schema).i32(77).bytes(), [&](CArchive& ar) {
      r.Serialize(ar);
      int next = 0;
      ar >> next;
      EXPECT_EQ(next, 77);
    });
    EXPECT_EQ(Stored(r), Stored(SampleChar()));
  }
}

TEST_F(TextAttr, OlderParagraphAndBlockSchemasKeepOrDefaultTheFieldsTheyLack) {
  const Bytes three = Stored(SamplePara());
  CTxtAttrPara p;
  // Values that neither a new record nor the sample has, so a kept field can be told from a
  // defaulted or a loaded one.
  p.compressionApplied = 0.6;
  p.compressionKind = 1;
  // Bytes 4 to 47 hold the flag word and five doubles, ending with lengthUsed. Schema 2 below
  // reaches to 55 and so adds compressionApplied.
  LoadInline(p, ByteWriter().i32(1).raw(Bytes(three.begin() + 4, three.begin() + 48)).bytes());
  EXPECT_EQ(p.lengthUsed, 0.07);
  EXPECT_EQ(p.compressionApplied, 0.6);
  EXPECT_EQ(p.compressionKind, 1);
  LoadInline(p, ByteWriter().i32(2).raw(Bytes(three.begin() + 4, three.begin() + 56)).bytes());
  EXPECT_EQ(p.compressionApplied, 0.9);
  EXPECT_EQ(p.compressionKind, 1);

  const Bytes two = Stored(SampleBlock());
  CTxtAttrBlock b;
  // Unlike the paragraph's missing fields, this one is not kept: 0.5 must become the default 1.0.
  b.verticalCompression = 0.5;
  LoadInline(b, ByteWriter().i32(1).raw(Bytes(two.begin() + 4, two.begin() + 24)).bytes());
  EXPECT_EQ(b.frameWidth, 0.12);
  EXPECT_EQ(b.frameHeight, 0.03);
  EXPECT_EQ(b.verticalCompression, 1.0);
}

// A record of a later version is refused, not read as the current layout.
TEST_F(TextAttr, NewerSchemasAreRefusedAndLeaveTheRecord) {
  CTxtAttrStyle s = SampleStyle();
  const Bytes chr = Stored(SampleChar());
  Bytes newer = chr;
  // The schema number is little-endian, so its first byte alone raises it from 4 to 5; the
  // paragraph goes from 3 to 4 and the block from 2 to 3 in the same way.
  newer[0] = 5;
  EXPECT_EQ(LoadCause(newer, [&](CArchive& ar) { s.chr.Serialize(ar); }), CArchiveException::badSchema);
  Bytes para = Stored(SamplePara());
  para[0] = 4;
  EXPECT_EQ(LoadCause(para, [&](CArchive& ar) { s.para.Serialize(ar); }), CArchiveException::badSchema);
  Bytes block = Stored(SampleBlock());
  block[0] = 3;
  EXPECT_EQ(LoadCause(block, [&](CArchive& ar) { s.block.Serialize(ar); }), CArchiveException::badSchema);
  // One style took all three refused loads, so a single comparison shows that none of them wrote a
  // field.
  EXPECT_EQ(Stored(s), Stored(SampleStyle()));
}

TEST_F(TextAttr, TruncatedOrFlippedRecordsFailCleanly) {
  const Bytes full = Stored(SampleStyle());
  CTxtAttrStyle undefined;
  undefined.SetUndefined();
  // Tries every length from 0 to 183, so the data ends at least once inside and between all
  // fields.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    CTxtAttrStyle s;
    s.SetUndefined();
    const int cause = LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)),
                                [&](CArchive& ar) { s.Serialize(ar); });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    // The part being read when the data ended is left as it was.
    if (n < 92) {
      EXPECT_EQ(Stored(s.chr), Stored(undefined.chr));
    } else if (n < 152) {
      EXPECT_EQ(Stored(s.para), Stored(undefined.para));
    } else {
      EXPECT_EQ(Stored(s.block), Stored(undefined.block));
    }
  }
  // The fixed seed makes every run try the same damage, so a failure can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 500; ++round) {
    Bytes data = full;
    // One to three bytes are hit per round. The mask is 1 to 255 and never 0, so each hit alters
    // its byte.
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    CTxtAttrStyle s;
    const int cause = LoadCause(data, [&](CArchive& ar) { s.Serialize(ar); });
    // Damage to a plain value cannot be noticed and loads without an exception, hence the -1. A
    // schema number turned from 4 to 1 makes the character part end after 72 bytes, and the
    // paragraph then takes its schema number from the middle of the old data.
    EXPECT_TRUE(cause == -1 || cause == CArchiveException::badSchema || cause == CArchiveException::endOfFile);
  }
}
