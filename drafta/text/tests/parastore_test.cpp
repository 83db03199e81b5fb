// Stored paragraphs: the current layout written and read back as it was, the older layouts read
// and converted, and damaged archives refused without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "archivebytes.h"
#include "attrtestio.h"
#include "curves/courbe.h"
#include "paratestsupport.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/caractere.h"
#include "text/fontengine.h"
#include "text/fonttable.h"
#include "text/kxffont.h"
#include "text/ttfont.h"
#include "text/legacyparagraphe.h"
#include "text/paracharbox.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"

using paratest::AllText;
using paratest::Insert;
using paratest::UseBoxFontOnly;
using paratest::UseTwoBoxFonts;

using testbytes::Bytes;

namespace {

Bytes Store(CObject* object) { return testbytes::StoreObject(object); }

// The paragraphs stored as a document stores them: the table of the fonts they use, then the
// objects.
Bytes StoreWithFontTable(const std::vector<CParagraphe*>& texts) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    FontTableBeginSave();
    for (CParagraphe* t : texts) t->MarkUsedFonts();
    FontTableWrite(ar);
    for (CParagraphe* t : texts) ar.WriteObject(t);
    FontTableEndSave();
    ar.Close();
  }
  return testbytes::Contents(file);
}

// Reads one paragraph record as a document load does (schema caches cleared first).
std::unique_ptr<CParagraphe> Load(const Bytes& bytes) {
  CParagraphe::ResetLoadSchema();
  CCaractere::ResetLoadSchema();
  return std::unique_ptr<CParagraphe>(
      static_cast<CParagraphe*>(testbytes::LoadObject(bytes, RUNTIME_CLASS(CParagraphe))));
}

// The cause of the archive exception a load raises; 0 when it loads.
int LoadFails(const Bytes& bytes) {
  try {
    Load(bytes);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return 0;
}

Bytes BoxesOf(CParagraphe& p) {
  CParaCharBox none;
  return testbytes::StoreInline(p.GetCharBoxes() ? *p.GetCharBoxes() : none);
}

Bytes ContentOf(CTxtContent* text) { return text ? testbytes::StoreInline(*text) : Bytes(); }

class ParagraphStore : public ::testing::Test {
 protected:
  void SetUp() override { UseBoxFontOnly(); }
  void TearDown() override { FontsExit(); }
};

// A frame text with every part set: turned, coloured, owner data, laid out.
std::unique_ptr<CParagraphe> FullParagraph() {
  auto p = std::make_unique<CParagraphe>();
  p->SetLayoutMode(2);
  p->SetPoint(CVect3D(0.1, 0.2, 0.003));
  CTxtAttrStyle style;
  style.block.frameWidth = 0.08;
  style.block.frameHeight = 0.03;
  Insert(*p, u"ab\rc\u20ac", style);
  p->SetStyle(style, 0, p->GetLength());
  p->Rotate(0.25, CVect3D(0.1, 0.2, 0));
  p->SetColor(4);
  p->SetOwnerKind(14);
  const int cell[2] = {2, 5};
  p->SetOwnerData(8, cell);
  p->Recompute();
  return p;
}

void ExpectSame(CParagraphe& a, CParagraphe& b) {
  EXPECT_EQ(a.GetLayoutMode(), b.GetLayoutMode());
  EXPECT_EQ(a.GetAngle(), b.GetAngle());
  CVect3D pa, pb;
  a.GetPoint(pa);
  b.GetPoint(pb);
  EXPECT_EQ(pa, pb);
  EXPECT_EQ(a.GetColour(), b.GetColour());
  EXPECT_EQ(a.GetOwnerKind(), b.GetOwnerKind());
  std::vector<unsigned char> da(static_cast<size_t>(a.GetOwnerData(0, nullptr))),
      db(static_cast<size_t>(b.GetOwnerData(0, nullptr)));
  a.GetOwnerData(static_cast<int>(da.size()), da.data());
  b.GetOwnerData(static_cast<int>(db.size()), db.data());
  EXPECT_EQ(da, db);
  EXPECT_EQ(a.GetVariableRow(), b.GetVariableRow());
  EXPECT_EQ(ContentOf(a.GetContent()), ContentOf(b.GetContent()));
  EXPECT_EQ(ContentOf(a.GetSourceContent()), ContentOf(b.GetSourceContent()));
  EXPECT_EQ(BoxesOf(a), BoxesOf(b));
  EXPECT_EQ(a.GetGlyphBox(), b.GetGlyphBox());
  EXPECT_EQ(testbytes::StoreInline(*a.GetBaseCurve()), testbytes::StoreInline(*b.GetBaseCurve()));
  EXPECT_EQ(testbytes::StoreInline(*a.GetFrameCurve()), testbytes::StoreInline(*b.GetFrameCurve()));
}

TEST_F(ParagraphStore, AParagraphReadsBackAsItWasWithoutALayout) {
  auto p = FullParagraph();
  // Edited after its last layout: the stored boxes describe the previous text.
  int first = 0, last = 1;
  p->Delete(first, last);
  const Bytes stored = Store(p.get());
  auto back = Load(stored);
  ExpectSame(*p, *back);
  EXPECT_EQ(back->GetCharBoxes()->GetCount(), 6);  // not recomputed: one box more than characters
  EXPECT_EQ(back->GetLength(), 5);
  EXPECT_EQ(back->GetBaseCurve()->GetParent(), back.get());
  EXPECT_EQ(back->GetFrameCurve()->GetParent(), back.get());
  EXPECT_EQ(Store(back.get()), stored);
}

TEST_F(ParagraphStore, TheItemsComeInTheirOrder) {
  CParagraphe p;
  p.SetLayoutMode(1);
  p.SetPoint(CVect3D(1.5, -2, 0.25));
  p.Rotate(0.5, CVect3D(1.5, -2, 0.25));
  p.SetColor(6);
  p.SetOwnerKind(11);
  const int slant = 1;
  p.SetOwnerData(4, &slant);
  const Bytes inline_ = testbytes::StoreInline(p);
  // The leaf part of a drawing object is 64 bytes; then the paragraph's own items.
  auto i32 = [&](size_t at) { return attrtest::I32At(inline_, at); };
  auto f64 = [&](size_t at) { return attrtest::F64At(inline_, at); };
  size_t at = 64;
  EXPECT_EQ(i32(at), 1);
  EXPECT_EQ(f64(at + 4), 0.5);
  EXPECT_EQ(i32(at + 12), 0);  // variable row
  EXPECT_EQ(i32(at + 16), 6);  // colour
  CVect3D point;
  p.GetPoint(point);
  EXPECT_EQ(f64(at + 20), point.x);
  EXPECT_EQ(f64(at + 28), point.y);
  EXPECT_EQ(f64(at + 36), 0.25);
  at += 44 + ContentOf(p.GetContent()).size();
  EXPECT_EQ(i32(at), 11);
  EXPECT_EQ(i32(at + 4), 4);
  EXPECT_EQ(i32(at + 8), 1);
  at += 12 + 48;  // owner data, glyph box
  EXPECT_EQ(i32(at), 1);  // laid out by the turn: the end marker's box

  // Without owner data only the length is written.
  CParagraphe q;
  q.SetLayoutMode(1);
  q.SetPoint(CVect3D(1.5, -2, 0.25));
  q.Rotate(0.5, CVect3D(1.5, -2, 0.25));
  q.SetColor(6);
  q.SetOwnerKind(11);
  EXPECT_EQ(testbytes::StoreInline(q).size() + 4, inline_.size());
}

TEST_F(ParagraphStore, ShownVariablesAreStoredWithTheUsersText) {
  CVariable table;
  table.AddVariable("V");
  CStringList values;
  values.AddTail("one");
  values.AddTail("two");
  table.SetValues(0, values);
  CParagraphe p;
  p.SetLayoutMode(2);
  Insert(p, u"<|V|>");
  p.ApplyVariables(table, 2);
  auto back = Load(Store(&p));
  EXPECT_EQ(back->GetVariableRow(), 2);
  EXPECT_EQ(AllText(*back), u"<two>");
  ExpectSame(p, *back);
  back->ApplyVariables(table, 0);
  EXPECT_EQ(AllText(*back), u"<|V|>");
}

// The fonts of the user's text behind shown values go into the document font table too.
TEST_F(ParagraphStore, TheFontsOfTheTextBehindShownValuesAreKept) {
  UseTwoBoxFonts();
  CVariable table;
  table.AddVariable("V");
  CStringList values;
  values.AddTail("value");
  table.SetValues(0, values);
  CParagraphe p;
  CTxtAttrStyle zeta;
  zeta.chr.font = 1;
  Insert(p, u"|", zeta);
  Insert(p, u"V");
  Insert(p, u"|", zeta);
  p.ApplyVariables(table, 1);
  EXPECT_EQ(AllText(p), u"value");
  Bytes stored = StoreWithFontTable({&p});
  CMemFile in(stored.data(), static_cast<UINT>(stored.size()));
  CArchive ar(&in, CArchive::load);
  CParagraphe::ResetLoadSchema();
  FontTableBeginLoad();
  ASSERT_EQ(FontTableRead(ar, nullptr), 1);
  std::unique_ptr<CParagraphe> back(static_cast<CParagraphe*>(ar.ReadObject(RUNTIME_CLASS(CParagraphe))));
  FontTableEndLoad();
  ar.Close();
  back->ApplyVariables(table, 0);
  ASSERT_EQ(AllText(*back), u"|V|");
  CTxtAttrStyle s;
  back->GetStyle(s, 0, 0);
  EXPECT_EQ(s.chr.font, 1);
  back->GetStyle(s, 1, 1);
  EXPECT_EQ(s.chr.font, 0);
}

TEST_F(ParagraphStore, UnknownSchemasAreRefused) {
  CParagraphe p;
  Insert(p, u"x");
  const Bytes stored = Store(&p);
  ASSERT_EQ(stored[0], 0xFF);
  ASSERT_EQ(stored[2], 5);  // the class tag's schema
  for (uint8_t schema : {0, 6, 7, 200}) {
    SCOPED_TRACE(schema);
    Bytes other = stored;
    other[2] = schema;
    EXPECT_EQ(LoadFails(other), CArchiveException::badSchema);
  }
}

// ---- the older layouts

// Writes a paragraph in an older layout under a class name of the same length, which the test
// then renames to the paragraph's.
struct OldParagraphData {
  std::vector<CCaractere*> chars;  // owned
  std::unique_ptr<CCourbe> base = std::make_unique<CCourbe>();
  std::unique_ptr<CCourbe> frame = std::make_unique<CCourbe>();
  int mode = 1;
  double angle = 0.125;
  int colour = 3;
  CVect3D point{0.5, 0.25, 0};
  int ownerKind = 13;
  std::vector<unsigned char> owner = {1, 2, 3};
  std::u16string text = u"kept";
  unsigned char record[160] = {};
  double maxLength = 0.07;
  ~OldParagraphData() {
    for (CCaractere* c : chars) delete c;
  }
  void SetRecordInt(int at, int32_t v) { std::memcpy(record + at, &v, 4); }
  void SetRecordDouble(int at, double v) { std::memcpy(record + at, &v, 8); }
};

OldParagraphData* g_old = nullptr;
CCourbe* g_discarded = nullptr;  // the object list item of the last paragraph written in schema 1

}  // namespace

static void WriteOld(CArchive& ar, int schema) {
  OldParagraphData& d = *g_old;
  CLegacyParagraphe legacy;
  for (CCaractere* c : d.chars) legacy.AddChild(c->Clone());
  delete legacy.TakeCurve(1);
  delete legacy.TakeCurve(2);
  legacy.SetFixedChild(1, d.base->Clone());
  legacy.SetFixedChild(2, d.frame->Clone());
  legacy.Serialize(ar);
  if (schema >= 3) {
    ar << d.mode << d.angle << 0 << d.colour;
    d.point.Serialize(ar);
    CTxtContent text;
    int index = 0;
    text.InsertText(d.text.c_str(), index, CTxtAttrStyle());
    text.Serialize(ar);
    if (schema == 4) {
      ar << d.ownerKind << static_cast<int>(d.owner.size());
      ar.Write(d.owner.data(), static_cast<UINT>(d.owner.size()));
    }
  } else {
    ar << d.mode << CString("Arial");
    ar.Write(d.record, 160);
    d.point.Serialize(ar);
    ar << d.maxLength << 0 << d.angle;
    if (d.chars.empty()) {
      // No character object before it: the oldest layout of a character object.
      CCourbe curve;
      curve.Serialize(ar);
      unsigned char raw[388] = {};
      ar.Write(raw, sizeof raw);
    } else {
      // Kept alive to the end: the archive maps objects by address.
      static CCaractere* inlineCharacter = nullptr;
      delete inlineCharacter;
      inlineCharacter = new CCaractere(*d.chars.front());
      inlineCharacter->Serialize(ar);
    }
    ar << 0 << 0 << 5;
    ar.WriteCount(1);
    // Kept alive to the end, like the inline character; a test refers back to it.
    static CCourbe* discarded = nullptr;
    delete discarded;
    discarded = new CCourbe;
    discarded->MoveTo(CVect3D(0, 0, 0));
    discarded->LineTo(CVect3D(1, 0, 0), 0);
    ar.WriteObject(discarded);
    g_discarded = discarded;
  }
}


namespace oldlayouts {
#define QV_OLD_PARAGRAPH(cls, schema)                     \
  class cls : public CObject {                             \
    DECLARE_SERIAL(cls)                                    \
                                                           \
   public:                                                 \
    void Serialize(CArchive& ar) override { ::WriteOld(ar, schema); } \
  };                                                       \
  IMPLEMENT_SERIAL(cls, CObject, schema)
QV_OLD_PARAGRAPH(CParagraph1, 1)
QV_OLD_PARAGRAPH(CParagraph3, 3)
QV_OLD_PARAGRAPH(CParagraph4, 4)
#undef QV_OLD_PARAGRAPH
}  // namespace oldlayouts

namespace {
using oldlayouts::CParagraph1;
using oldlayouts::CParagraph3;
using oldlayouts::CParagraph4;

template <class Writer>
Bytes OldBytes(OldParagraphData& d) {
  g_old = &d;
  Writer writer;
  Bytes bytes = Store(&writer);
  g_old = nullptr;
  static const char kName[] = "CParagraphe";
  for (size_t i = 0; i + 11 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, kName, 10) == 0) {
      bytes[i + 10] = 'e';
      break;
    }
  return bytes;
}

// A character object: code (in the old code page), height, and a box of the given height whose
// corners are its cell.
CCaractere* OldCharacter(int code, double x, double height, double boxHeight) {
  auto* c = new CCaractere;
  CTxtAttrChar attr;
  attr.code = code;
  attr.height = height;
  c->SetCharAttr(attr);
  c->MoveTo(CVect3D(x, 0, 0));
  c->LineTo(CVect3D(x + 0.005, 0, 0), 0);
  c->LineTo(CVect3D(x + 0.005, boxHeight, 0), 0);
  c->LineTo(CVect3D(x, 0, 0), 0);
  c->ClosePath();
  const CVect3D corners[4] = {CVect3D(x, -0.002, 0), CVect3D(x, 0.008, 0), CVect3D(x + 0.006, 0.008, 0),
                              CVect3D(x + 0.006, -0.002, 0)};
  c->SetCorners(corners);
  return c;
}

TEST_F(ParagraphStore, SchemasThreeAndFourTakeTheCharacterObjectsCorners) {
  for (int schema : {3, 4}) {
    SCOPED_TRACE(schema);
    OldParagraphData d;
    d.chars.push_back(OldCharacter('a', 0.0, 0.01, 0.007));
    d.chars.push_back(OldCharacter('b', 0.01, 0.01, 0.007));
    d.base->MoveTo(CVect3D(0, 0, 0));
    d.base->LineTo(CVect3D(0.1, 0, 0), 0);
    const Bytes bytes = schema == 3 ? OldBytes<CParagraph3>(d) : OldBytes<CParagraph4>(d);
    auto p = Load(bytes);
    EXPECT_EQ(AllText(*p), u"kept");
    EXPECT_EQ(p->GetLayoutMode(), 1);
    EXPECT_EQ(p->GetAngle(), 0.125);
    EXPECT_EQ(p->GetColour(), 3);
    EXPECT_EQ(p->GetBaseCurve()->GetChildCount(), 1);
    EXPECT_EQ(p->GetBaseCurve()->GetParent(), p.get());
    // One box per stored character object, not per character: nothing was laid out.
    ASSERT_EQ(p->GetCharBoxes()->GetCount(), 2);
    CVect3D corner;
    p->GetCharCorner(corner, 1, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(corner.x), 0.016f);
    EXPECT_FLOAT_EQ(static_cast<float>(corner.y), 0.008f);
    EXPECT_DOUBLE_EQ(p->GetGlyphBox().GetMin().y, -0.002);
    EXPECT_DOUBLE_EQ(p->GetGlyphBox().GetMax().x, 0.016);
    if (schema == 3) {
      EXPECT_EQ(p->GetOwnerKind(), 0);
      EXPECT_EQ(p->GetOwnerData(0, nullptr), 0);
    } else {
      EXPECT_EQ(p->GetOwnerKind(), 13);
      EXPECT_EQ(p->GetOwnerData(0, nullptr), 3);
    }
    // Saved again, it is a current paragraph.
    auto again = Load(Store(p.get()));
    ExpectSame(*p, *again);
  }
}

double HeightAt(CParagraphe& p, int i) {
  CTxtAttrStyle s;
  p.GetStyle(s, i, i);
  return s.chr.height;
}

TEST_F(ParagraphStore, SchemaOneRecordBecomesTheParagraphStyle) {
  struct Case {
    const char* name;
    int alignment, fitting, compression, vertical;
    unsigned wantAlignment, wantJustify, wantCompression, wantVertical, wantReserved;
  };
  const Case cases[] = {
      {"left, not fitted", 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"centred, justified", 1, 2, 1, 1, 2, 1, 1, 2, 0},
      {"right, fitted, hanging", 2, 3, 0, 2, 1, 1, 0, 1, 0},
      {"placement 3", 0, 0, 0, 3, 0, 0, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldParagraphData d;
    d.chars.push_back(OldCharacter('a', 0.0, 0.01, 0.01));
    d.base->MoveTo(CVect3D(0, 0, 0));
    d.base->LineTo(CVect3D(0.1, 0, 0), 0);
    d.mode = 0;  // a text on a curve would take its contour's length as the maximum length
    d.SetRecordInt(0, c.alignment);
    d.SetRecordInt(4, c.fitting);
    d.SetRecordInt(8, c.compression);
    d.SetRecordInt(12, c.vertical);
    d.SetRecordDouble(72, 0.01);
    d.SetRecordDouble(144, 1.5);
    auto p = Load(OldBytes<CParagraph1>(d));
    CTxtAttrStyle s;
    p->GetStyle(s, 0, 0);
    EXPECT_EQ(s.para.flags.alignment, c.wantAlignment);
    EXPECT_EQ(s.para.flags.justify, c.wantJustify);
    EXPECT_EQ(s.para.flags.compressionMode, c.wantCompression);
    EXPECT_EQ(s.block.flags.verticalAlign, c.wantVertical);
    EXPECT_EQ(s.block.flags.reserved1, c.wantReserved);
    EXPECT_EQ(s.para.flags.lineSpacingMode, 2u);
    // s + (s - 1) A / D with the box font's ascent 0.8 and descent 0.2.
    EXPECT_DOUBLE_EQ(s.para.lineSpacing, 1.5 + 0.5 * 4);
    EXPECT_EQ(s.para.maxLength, 0.07);
    EXPECT_EQ(s.block.frameWidth, 0);
    EXPECT_EQ(p->GetVariableRow(), 0);
    EXPECT_EQ(p->GetOwnerKind(), 0);
    EXPECT_EQ(p->GetColour(), 0);
  }
}

TEST_F(ParagraphStore, SchemaOneHeightsFitTheMeasuredCharacters) {
  struct Case {
    double boxHeight;
    double factor;
  };
  for (const Case& c : {Case{0.009, 0.9}, Case{0.0099, 1.0}, Case{0.012, 1.0}}) {
    SCOPED_TRACE(c.boxHeight);
    OldParagraphData d;
    d.chars.push_back(OldCharacter('a', 0.0, 0.02, c.boxHeight));
    d.chars.push_back(OldCharacter(0xE9, 0.01, 0.01, c.boxHeight));  // é
    d.chars.push_back(OldCharacter(13, 0.02, 0.01, 0));
    d.chars.push_back(OldCharacter(0x80, 0.0, 0.01, c.boxHeight));   // the euro sign
    d.base->MoveTo(CVect3D(0, 0, 0));
    d.base->LineTo(CVect3D(0.1, 0, 0), 0);
    d.base->MoveTo(CVect3D(0, -0.02, 0));
    d.base->LineTo(CVect3D(0.1, -0.02, 0), 0);
    d.SetRecordInt(4, 3);
    d.SetRecordDouble(72, 0.01);
    d.SetRecordDouble(144, 1.0);
    auto p = Load(OldBytes<CParagraph1>(d));
    EXPECT_EQ(AllText(*p), u"a\u00e9\r\u20ac");
    EXPECT_EQ(p->GetParaCount(), 2);
    EXPECT_NEAR(HeightAt(*p, 0), 0.02 * c.factor, 1e-15);
    EXPECT_NEAR(HeightAt(*p, 1), 0.01 * c.factor, 1e-15);
    EXPECT_EQ(HeightAt(*p, p->GetLength() - 1), 0);  // the end marker
    // Laid out once after reading: one box per character, end marker included.
    EXPECT_EQ(p->GetCharBoxes()->GetCount(), p->GetLength());
  }
}

TEST_F(ParagraphStore, SchemaOneWithoutCharactersReadsTheOldCharacterLayout) {
  OldParagraphData d;
  d.SetRecordDouble(144, 1.0);
  auto p = Load(OldBytes<CParagraph1>(d));
  EXPECT_EQ(p->GetLength(), 1);
  EXPECT_EQ(p->GetCharBoxes()->GetCount(), 1);
}

// ---- damaged archives

// A later record that refers back to an object the old paragraph read and did not keep.
TEST_F(ParagraphStore, ARecordReferringBackToADiscardedObjectIsRefused) {
  OldParagraphData d;
  d.SetRecordDouble(144, 1.0);
  g_old = &d;
  CParagraph1 writer;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&writer);
    CZone zone;
    zone.AddChild(g_discarded);
    ar.WriteObject(&zone);
    zone.RemoveChild(0);
    ar.Close();
  }
  g_old = nullptr;
  Bytes bytes = testbytes::Contents(file);
  for (size_t i = 0; i + 11 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, "CParagraph1", 11) == 0) bytes[i + 10] = 'e';
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  CParagraphe::ResetLoadSchema();
  CCaractere::ResetLoadSchema();
  std::unique_ptr<CObject> paragraph(ar.ReadObject(RUNTIME_CLASS(CParagraphe)));
  ASSERT_NE(paragraph, nullptr);
  int cause = 0;
  try {
    std::unique_ptr<CObject> zone(ar.ReadObject(RUNTIME_CLASS(CZone)));
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::badIndex);
  ar.Abort();
}

std::vector<std::pair<const char*, Bytes>> Fixtures() {
  std::vector<std::pair<const char*, Bytes>> fixtures;
  {
    auto p = FullParagraph();
    fixtures.emplace_back("current", Store(p.get()));
  }
  {
    OldParagraphData d;
    d.chars.push_back(OldCharacter('a', 0.0, 0.01, 0.009));
    d.base->MoveTo(CVect3D(0, 0, 0));
    d.base->LineTo(CVect3D(0.1, 0, 0), 0);
    fixtures.emplace_back("schema 4", OldBytes<CParagraph4>(d));
    d.SetRecordInt(4, 3);
    d.SetRecordDouble(72, 0.01);
    d.SetRecordDouble(144, 1.2);
    fixtures.emplace_back("schema 1", OldBytes<CParagraph1>(d));
  }
  return fixtures;
}

TEST_F(ParagraphStore, EveryTruncationIsRefused) {
  for (const auto& [name, bytes] : Fixtures()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(LoadFails(bytes), 0);
    for (size_t n = 0; n < bytes.size(); ++n) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_NE(LoadFails(cut), 0) << n;
    }
  }
}

TEST_F(ParagraphStore, RandomByteFlipsLoadOrFailCleanly) {
  std::mt19937 random(5);
  int refused = 0, accepted = 0;
  for (const auto& [name, bytes] : Fixtures()) {
    SCOPED_TRACE(name);
    std::uniform_int_distribution<size_t> offset(0, bytes.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    for (int trial = 0; trial < 600; ++trial) {
      Bytes damaged = bytes;
      for (int k = 0; k <= trial % 3; ++k) damaged[offset(random)] ^= static_cast<uint8_t>(1u << bit(random));
      try {
        auto p = Load(damaged);
        // What loads is usable: laid out, copied and stored again.
        p->Recompute();
        std::unique_ptr<CObDrafta> copy(p->Clone());
        (void)Store(copy.get());
        ++accepted;
      } catch (CArchiveException* e) {
        e->Delete();
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

// ---- real fonts: a TrueType font of the system and a single-stroke font shipped with the program

// Every glyph outline and underline band of a layout, each curve in its stored form.
Bytes Outlines(CParagraphe& p) {
  Bytes all;
  p.EnumGlyphs(
      [](CCourbe* curve, CVect3D* corners, int kind, void* out) {
        auto* bytes = static_cast<Bytes*>(out);
        const Bytes one = testbytes::StoreInline(*curve);
        bytes->insert(bytes->end(), one.begin(), one.end());
        bytes->push_back(static_cast<uint8_t>(kind));
        for (int k = 0; k < 4; ++k) {
          const double xy[2] = {corners[k].x, corners[k].y};
          const auto* raw = reinterpret_cast<const uint8_t*>(xy);
          bytes->insert(bytes->end(), raw, raw + sizeof xy);
        }
      },
      &all);
  return all;
}

// A frame text of two lines (the second right-aligned) and a text along an arc, in one font.
std::vector<std::unique_ptr<CParagraphe>> TextsIn(int font) {
  std::vector<std::unique_ptr<CParagraphe>> texts;
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = 0.012;
  style.chr.flags.underline = 1;
  auto frame = std::make_unique<CParagraphe>();
  frame->SetLayoutMode(2);
  frame->SetPoint(CVect3D(0.02, 0.05, 0));
  Insert(*frame, u"AVA To Wave\r", style);
  style.chr.flags.underline = 0;
  Insert(*frame, u"Tj\u00e9 LT", style);
  CTxtAttrStyle right;
  right.SetUndefined();
  right.para.flags.alignment = 1;
  right.para.xPos = 0.1;
  frame->SetStyle(right, frame->GetLength() - 2, frame->GetLength() - 1);
  frame->Rotate(0.3, CVect3D(0.02, 0.05, 0));
  texts.push_back(std::move(frame));

  auto arc = std::make_unique<CParagraphe>();
  arc->SetLayoutMode(1);
  arc->GetBaseCurve()->AddArc(0.1, 0.1, 0, 0.15, 0.1, 0.05, 0.1, 0);
  Insert(*arc, u"AVATAR kerning", style);
  arc->Recompute();
  texts.push_back(std::move(arc));
  return texts;
}

TEST_F(ParagraphStore, TextsInATrueTypeAndAnEngravingFontReadBackIdentical) {
  FontsExit();
  FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF");
  FontsInitTrueType();
  int missing = 0;
  const int hershey = FontFindByName("Hershey Simplex", &missing);
  ASSERT_EQ(missing, 0);
  const int dejavu = FontFindByName("DejaVu Sans", &missing);
  ASSERT_EQ(missing, 0);
  FontSelect(dejavu);
  ASSERT_LT(FontKerning('A', 'V'), 0.0);  // the layout meets real kerning pairs

  for (int font : {dejavu, hershey}) {
    SCOPED_TRACE(FontGetName(font));
    std::vector<std::unique_ptr<CParagraphe>> texts = TextsIn(font);
    std::vector<Bytes> drawn;
    for (auto& t : texts) {
      drawn.push_back(Outlines(*t));
      EXPECT_GT(drawn.back().size(), 1000u);
      EXPECT_EQ(t->GetCharBoxes()->GetCount(), t->GetLength());
    }
    // Kerning narrows "AV": the same text without it is wider.
    {
      CParagraphe kerned, plain;
      for (CParagraphe* p : {&kerned, &plain}) {
        p->SetLayoutMode(2);
        CTxtAttrStyle s;
        s.chr.font = font;
        s.chr.flags.spacingMode = p == &plain ? 3 : 0;
        Insert(*p, u"AVAVAV", s);
        p->Recompute();
      }
      FontSelect(font);
      if (FontKerning('A', 'V') < 0.0) {
        EXPECT_LT(kerned.GetGlyphBox().GetMax().x - kerned.GetGlyphBox().GetMin().x,
                  plain.GetGlyphBox().GetMax().x - plain.GetGlyphBox().GetMin().x);
      }
    }

    // Stored as a document stores them: the font table ahead of the objects.
    std::vector<CParagraphe*> all;
    for (auto& t : texts) all.push_back(t.get());
    Bytes stored = StoreWithFontTable(all);
    CMemFile in(stored.data(), static_cast<UINT>(stored.size()));
    CArchive ar(&in, CArchive::load);
    CParagraphe::ResetLoadSchema();
    CCaractere::ResetLoadSchema();
    FontTableBeginLoad();
    ASSERT_EQ(FontTableRead(ar, nullptr), 1);
    for (size_t i = 0; i < texts.size(); ++i) {
      std::unique_ptr<CParagraphe> back(static_cast<CParagraphe*>(ar.ReadObject(RUNTIME_CLASS(CParagraphe))));
      ExpectSame(*texts[i], *back);
      EXPECT_EQ(Outlines(*back), drawn[i]);
      // Laid out again, the same boxes come out.
      const Bytes boxes = BoxesOf(*back);
      back->Recompute();
      EXPECT_EQ(BoxesOf(*back), boxes);
    }
    FontTableEndLoad();
    ar.Close();
  }
}

}  // namespace
