// Text attribute records: defaults, undefined markers, Apply, Intersect and the stored forms.
#include "text/txtattrstyle.h"

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "text/fontengine.h"
#include "text/fonttable.h"

namespace {

// Text attribute records are combined field by field and moved to and from an archive. An
// EachField overload per record pairs its fields with their undefined markers and hands them to a
// small operation object, so applying, intersecting and finding changes share one field list.
// SetUndefined writes those same markers, and the two must agree, or a blank field would be taken
// for a real value. Serialize writes the newest schema number first and also loads older layouts.
// A style forwards the work to its character, paragraph and block records.
constexpr int kCharSchema = 4;
constexpr int kParaSchema = 3;
constexpr int kBlockSchema = 2;

// Apply: a defined field of the source replaces the target's.
struct ApplyOp {
  template <class T>
  void operator()(T& to, T from, T undefined) const {
    // An undefined source field leaves the target alone, so applying a record fresh from
    // SetUndefined changes nothing.
    if (from != undefined) to = from;
  }
};

// Intersect: a field that differs becomes undefined.
struct IntersectOp {
  template <class T>
  void operator()(T& here, T other, T undefined) const {
    // Undefined absorbs: once a field is lost, later records cannot bring it back, so a selection
    // can be folded in one record at a time. Heights 2.5, 2.5 and 3 end undefined, whatever
    // follows.
    if (here != other) here = undefined;
  }
};

// Changes: a field equal to the other's becomes undefined.
struct ChangesOp {
  template <class T>
  void operator()(T& here, T other, T undefined) const {
    // Comparison is exact. A field undefined here but defined in the other record differs from it
    // and so stays undefined; it is not filled in.
    if (here == other) here = undefined;
  }
};

// A flag sub-field through a plain copy: bit-field members cannot bind to references.
#define QV_FLAG_FIELD(op, here, other, field, undefined)          \
  do {                                                            \
    unsigned value = (here).field;                                \
    op(value, static_cast<unsigned>((other).field), (undefined)); \
    (here).field = value;                                         \
  } while (0)

// Each record's fields with their undefined markers, listed once for Apply and Intersect alike.
template <class Op>
void EachField(CTxtAttrChar& a, const CTxtAttrChar& b, Op op) {
  // The marker for code is 0, so code 0 never overwrites another code in Apply, and two different
  // codes intersect to 0. Calls are independent of one another, so their order here is free,
  // unlike the order in Serialize.
  op(a.code, b.code, 0);
  op(a.font, b.font, kTxtUndefinedInt);
  op(a.height, b.height, kTxtUndefined);
  op(a.width, b.width, kTxtUndefined);
  op(a.italic, b.italic, kTxtUndefined);
  op(a.rightSpacing, b.rightSpacing, kTxtUndefined);
  op(a.spacing, b.spacing, kTxtUndefined);
  op(a.rotation, b.rotation, kTxtUndefined);
  op(a.offset, b.offset, kTxtUndefined);
  op(a.underlinePos, b.underlinePos, kTxtUndefined);
  // The marker of a character flag is its largest packed value, 3 for two bits and 7 for three, so
  // that value cannot carry a real setting.
  QV_FLAG_FIELD(op, a.flags, b.flags, script, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, underline, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, caseMode, 7u);
  QV_FLAG_FIELD(op, a.flags, b.flags, direction, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, spacingMode, 7u);
  op(a.colour, b.colour, kTxtUndefinedInt);
  op(a.spaceWidth, b.spaceWidth, kTxtUndefined);
}

template <class Op>
void EachField(CTxtAttrPara& a, const CTxtAttrPara& b, Op op) {
  QV_FLAG_FIELD(op, a.flags, b.flags, alignment, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, justify, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, lineSpacingMode, 7u);
  QV_FLAG_FIELD(op, a.flags, b.flags, baseLinePos, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, compressionMode, 3u);
  // These two fields use the output marker instead of the general one; SetUndefined has to write
  // the same marker for them.
  op(a.lengthUsed, b.lengthUsed, kTxtUndefinedOutput);
  op(a.compressionApplied, b.compressionApplied, kTxtUndefinedOutput);
  op(a.xPos, b.xPos, kTxtUndefined);
  op(a.yPos, b.yPos, kTxtUndefined);
  op(a.maxLength, b.maxLength, kTxtUndefined);
  op(a.lineSpacing, b.lineSpacing, kTxtUndefined);
  op(a.compressionKind, b.compressionKind, kTxtUndefinedInt);
}

template <class Op>
void EachField(CTxtAttrBlock& a, const CTxtAttrBlock& b, Op op) {
  // The markers 7 and 3 are compared as whole values. verticalAlign is packed in four bits and
  // reserved2 in five, so here the marker is not the all-ones pattern.
  QV_FLAG_FIELD(op, a.flags, b.flags, verticalAlign, 7u);
  QV_FLAG_FIELD(op, a.flags, b.flags, reserved1, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, reserved2, 3u);
  QV_FLAG_FIELD(op, a.flags, b.flags, reserved3, 3u);
  op(a.frameHeight, b.frameHeight, kTxtUndefined);
  op(a.frameWidth, b.frameWidth, kTxtUndefined);
  op(a.verticalCompression, b.verticalCompression, kTxtUndefinedOutput);
}

[[noreturn]] void ThrowNewerSchema(CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

}  // namespace

// ---- flag words

unsigned CTxtCharFlags::ToWord() const {
  // Packs twelve bits: script 1, underline 2, spacingMode 3 and the rest 0 give 1 + 8 + 1536 =
  // 1545. A fully undefined set gives 4095. Stored records depend on these positions, so FromWord
  // must mirror any change and old words would need a new schema.
  return script | underline << 2 | caseMode << 4 | direction << 7 | spacingMode << 9;
}

void CTxtCharFlags::FromWord(unsigned word) {
  script = word & 3u;
  underline = word >> 2 & 3u;
  caseMode = word >> 4 & 7u;
  direction = word >> 7 & 3u;
  spacingMode = word >> 9 & 7u;
}

unsigned CTxtParaFlags::ToWord() const {
  // The first four fields sit where the character flags have theirs, but the last is two bits
  // wide, so an undefined set packs to 2047.
  return alignment | justify << 2 | lineSpacingMode << 4 | baseLinePos << 7 | compressionMode << 9;
}

void CTxtParaFlags::FromWord(unsigned word) {
  alignment = word & 3u;
  justify = word >> 2 & 3u;
  lineSpacingMode = word >> 4 & 7u;
  baseLinePos = word >> 7 & 3u;
  compressionMode = word >> 9 & 3u;
}

unsigned CTxtBlockFlags::ToWord() const {
  // The fields take 4, 2, 5 and 2 bits, which is why reserved3 starts at bit 11.
  return verticalAlign | reserved1 << 4 | reserved2 << 6 | reserved3 << 11;
}

void CTxtBlockFlags::FromWord(unsigned word) {
  verticalAlign = word & 15u;
  reserved1 = word >> 4 & 3u;
  reserved2 = word >> 6 & 31u;
  reserved3 = word >> 11 & 3u;
}

// ---- character

CTxtAttrChar::CTxtAttrChar() : font(FontFindByName("Arial", nullptr)) {}

void CTxtAttrChar::SetUndefined() {
  code = 0;
  font = kTxtUndefinedInt;
  height = width = italic = rightSpacing = spacing = rotation = offset = underlinePos = spaceWidth = kTxtUndefined;
  flags.script = 3;
  flags.underline = 3;
  flags.caseMode = 7;
  flags.direction = 3;
  flags.spacingMode = 7;
  colour = kTxtUndefinedInt;
}

void CTxtAttrChar::Apply(const CTxtAttrChar& from) { EachField(*this, from, ApplyOp()); }

void CTxtAttrChar::Intersect(const CTxtAttrChar& other) { EachField(*this, other, IntersectOp()); }

void CTxtAttrChar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order written here is the file format and must match the loading branch for the current
    // schema. The font goes out as a font table index and is turned back by FontTableLoadIndex. A
    // new field belongs at the end, with a higher schema number and a matching conditional read.
    ar << kCharSchema << code << FontTableSaveIndex(font) << height << width << italic << rightSpacing
       << static_cast<DWORD>(flags.ToWord()) << offset << underlinePos << spacing << rotation << colour
       << spaceWidth;
    return;
  }
  int schema = 0;
  ar >> schema;
  // A schema of zero or less ends the load with the record unchanged and no further values read.
  if (schema <= 0) return;
  if (schema > kCharSchema) ThrowNewerSchema(ar);
  // Read into a copy, so that a short archive leaves the record as it was.
  CTxtAttrChar r(*this);
  int stored = 0;
  DWORD word = 0;
  if (schema == 1) {
    ar >> r.code >> stored >> r.height >> r.width >> r.italic >> r.rightSpacing >> word >> r.offset >> r.spacing >>
        r.rotation;
    // Schema 1 packs case in two bits, so direction starts at bit 6 and FromWord cannot be used.
    // Word 113 gives script 1, underline 0, old case 3 and direction 1. spacingMode is not in this
    // word and keeps its current value.
    r.flags.script = word & 3u;
    r.flags.underline = word >> 2 & 3u;
    const unsigned oldCase = word >> 4 & 3u;
    // The old two-bit undefined marker 3 is widened to 7; left as 3 it would count as a defined
    // case mode and Apply would copy it.
    r.flags.caseMode = oldCase == 3u ? 7u : oldCase;
    r.flags.direction = word >> 6 & 3u;
    r.underlinePos = kTxtUndefined;
  } else {
    ar >> r.code >> stored >> r.height >> r.width >> r.italic >> r.rightSpacing >> word >> r.offset >>
        r.underlinePos >> r.spacing >> r.rotation;
    r.flags.FromWord(word);
    // Colour and space width missing from an older schema keep the values the record had before
    // loading.
    if (schema >= 3) ar >> r.colour;
    if (schema >= 4) ar >> r.spaceWidth;
  }
  // The index is converted only after the reads have succeeded, just before the record is
  // replaced.
  r.font = FontTableLoadIndex(stored);
  *this = r;
}

// ---- paragraph

void CTxtAttrPara::SetUndefined() {
  flags.alignment = 3;
  flags.justify = 3;
  flags.lineSpacingMode = 7;
  flags.baseLinePos = 3;
  flags.compressionMode = 3;
  lengthUsed = compressionApplied = kTxtUndefinedOutput;
  xPos = yPos = maxLength = lineSpacing = kTxtUndefined;
  compressionKind = kTxtUndefinedInt;
}

void CTxtAttrPara::Apply(const CTxtAttrPara& from) { EachField(*this, from, ApplyOp()); }

void CTxtAttrPara::Intersect(const CTxtAttrPara& other) { EachField(*this, other, IntersectOp()); }

void CTxtAttrPara::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kParaSchema << static_cast<DWORD>(flags.ToWord()) << xPos << yPos << maxLength << lineSpacing << lengthUsed
       << compressionApplied << compressionKind;
    return;
  }
  int schema = 0;
  ar >> schema;
  if (schema > kParaSchema) ThrowNewerSchema(ar);
  CTxtAttrPara r(*this);
  DWORD word = 0;
  ar >> word >> r.xPos >> r.yPos >> r.maxLength >> r.lineSpacing >> r.lengthUsed;
  r.flags.FromWord(word);
  // Schema 1 ends at lengthUsed, and schemas 2 and 3 add one value each. What is absent keeps its
  // current value through the copy r.
  if (schema > 1) ar >> r.compressionApplied;
  if (schema > 2) ar >> r.compressionKind;
  *this = r;
}

// ---- block

void CTxtAttrBlock::SetUndefined() {
  flags.verticalAlign = 7;
  flags.reserved1 = 3;
  flags.reserved2 = 3;
  flags.reserved3 = 3;
  frameHeight = frameWidth = kTxtUndefined;
  verticalCompression = kTxtUndefinedOutput;
}

void CTxtAttrBlock::Apply(const CTxtAttrBlock& from) { EachField(*this, from, ApplyOp()); }

void CTxtAttrBlock::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Width is stored before height, the reverse of their order in EachField; the load below
    // follows this order.
    ar << kBlockSchema << static_cast<DWORD>(flags.ToWord()) << frameWidth << frameHeight << verticalCompression;
    return;
  }
  int schema = 0;
  ar >> schema;
  if (schema > kBlockSchema) ThrowNewerSchema(ar);
  CTxtAttrBlock r(*this);
  DWORD word = 0;
  ar >> word >> r.frameWidth >> r.frameHeight;
  r.flags.FromWord(word);
  if (schema == kBlockSchema) {
    ar >> r.verticalCompression;
  } else {
    // Earlier block schemas hold no vertical compression, so it becomes 1.0 instead of keeping the
    // record's previous value.
    r.verticalCompression = 1.0;
  }
  *this = r;
}

// ---- style

void CTxtAttrStyle::SetUndefined() {
  chr.SetUndefined();
  para.SetUndefined();
  block.SetUndefined();
}

void CTxtAttrStyle::Apply(const CTxtAttrStyle& from) {
  chr.Apply(from.chr);
  para.Apply(from.para);
  block.Apply(from.block);
}

void CTxtAttrStyle::Serialize(CArchive& ar) {
  // Each part carries its own schema number, so they can evolve separately, but the order is
  // fixed. A load that throws in a later part leaves the earlier parts already replaced.
  chr.Serialize(ar);
  para.Serialize(ar);
  block.Serialize(ar);
}

void CTxtAttrStyle::KeepChangesFrom(const CTxtAttrStyle& shown) {
  // Afterwards this style holds just the fields that differ from the shown one, ready for Apply on
  // other styles. If height was shown as 2.5 and is now 3 while width is unchanged, height stays 3
  // and width becomes undefined, so Apply leaves the target's width alone.
  EachField(chr, shown.chr, ChangesOp());
  EachField(para, shown.para, ChangesOp());
  EachField(block, shown.block, ChangesOp());
}
