// Text attribute records: defaults, undefined markers, Apply, Intersect and the stored forms.
#include "text/txtattrstyle.h"

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "text/fontengine.h"
#include "text/fonttable.h"

namespace {

constexpr int kCharSchema = 4;
constexpr int kParaSchema = 3;
constexpr int kBlockSchema = 2;

template <class T>
void ApplyField(T& to, T from, T undefined) {
  if (from != undefined) to = from;
}

template <class T>
void IntersectField(T& here, T other, T undefined) {
  if (here != other) here = undefined;
}

// Bit-field members cannot bind to references: one macro each for the sub-fields.
#define QV_APPLY_BITS(to, from, field, undefined) \
  if ((from).field != (undefined)) (to).field = (from).field
#define QV_INTERSECT_BITS(here, other, field, undefined) \
  if ((here).field != (other).field) (here).field = (undefined)

[[noreturn]] void ThrowNewerSchema(CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

}  // namespace

// ---- flag words

unsigned CTxtCharFlags::ToWord() const {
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

void CTxtAttrChar::Apply(const CTxtAttrChar& from) {
  ApplyField(code, from.code, 0);
  ApplyField(font, from.font, kTxtUndefinedInt);
  ApplyField(height, from.height, kTxtUndefined);
  ApplyField(width, from.width, kTxtUndefined);
  ApplyField(italic, from.italic, kTxtUndefined);
  ApplyField(rightSpacing, from.rightSpacing, kTxtUndefined);
  ApplyField(spacing, from.spacing, kTxtUndefined);
  ApplyField(rotation, from.rotation, kTxtUndefined);
  ApplyField(offset, from.offset, kTxtUndefined);
  ApplyField(underlinePos, from.underlinePos, kTxtUndefined);
  QV_APPLY_BITS(flags, from.flags, script, 3u);
  QV_APPLY_BITS(flags, from.flags, underline, 3u);
  QV_APPLY_BITS(flags, from.flags, caseMode, 7u);
  QV_APPLY_BITS(flags, from.flags, direction, 3u);
  QV_APPLY_BITS(flags, from.flags, spacingMode, 7u);
  ApplyField(colour, from.colour, kTxtUndefinedInt);
  ApplyField(spaceWidth, from.spaceWidth, kTxtUndefined);
}

void CTxtAttrChar::Intersect(const CTxtAttrChar& other) {
  IntersectField(code, other.code, 0);
  IntersectField(font, other.font, kTxtUndefinedInt);
  IntersectField(height, other.height, kTxtUndefined);
  IntersectField(width, other.width, kTxtUndefined);
  IntersectField(italic, other.italic, kTxtUndefined);
  IntersectField(rightSpacing, other.rightSpacing, kTxtUndefined);
  IntersectField(spacing, other.spacing, kTxtUndefined);
  IntersectField(rotation, other.rotation, kTxtUndefined);
  IntersectField(offset, other.offset, kTxtUndefined);
  IntersectField(underlinePos, other.underlinePos, kTxtUndefined);
  QV_INTERSECT_BITS(flags, other.flags, script, 3u);
  QV_INTERSECT_BITS(flags, other.flags, underline, 3u);
  QV_INTERSECT_BITS(flags, other.flags, caseMode, 7u);
  QV_INTERSECT_BITS(flags, other.flags, direction, 3u);
  QV_INTERSECT_BITS(flags, other.flags, spacingMode, 7u);
  IntersectField(colour, other.colour, kTxtUndefinedInt);
  IntersectField(spaceWidth, other.spaceWidth, kTxtUndefined);
}

void CTxtAttrChar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kCharSchema << code << FontTableSaveIndex(font) << height << width << italic << rightSpacing
       << static_cast<DWORD>(flags.ToWord()) << offset << underlinePos << spacing << rotation << colour
       << spaceWidth;
    return;
  }
  int schema = 0;
  ar >> schema;
  if (schema <= 0) return;
  if (schema > kCharSchema) ThrowNewerSchema(ar);
  // Read into a copy, so that a short archive leaves the record as it was.
  CTxtAttrChar r(*this);
  int stored = 0;
  DWORD word = 0;
  if (schema == 1) {
    ar >> r.code >> stored >> r.height >> r.width >> r.italic >> r.rightSpacing >> word >> r.offset >> r.spacing >>
        r.rotation;
    r.flags.script = word & 3u;
    r.flags.underline = word >> 2 & 3u;
    const unsigned oldCase = word >> 4 & 3u;
    r.flags.caseMode = oldCase == 3u ? 7u : oldCase;
    r.flags.direction = word >> 6 & 3u;
    r.underlinePos = kTxtUndefined;
  } else {
    ar >> r.code >> stored >> r.height >> r.width >> r.italic >> r.rightSpacing >> word >> r.offset >>
        r.underlinePos >> r.spacing >> r.rotation;
    r.flags.FromWord(word);
    if (schema >= 3) ar >> r.colour;
    if (schema >= 4) ar >> r.spaceWidth;
  }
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

void CTxtAttrPara::Apply(const CTxtAttrPara& from) {
  QV_APPLY_BITS(flags, from.flags, alignment, 3u);
  QV_APPLY_BITS(flags, from.flags, justify, 3u);
  QV_APPLY_BITS(flags, from.flags, lineSpacingMode, 7u);
  QV_APPLY_BITS(flags, from.flags, baseLinePos, 3u);
  QV_APPLY_BITS(flags, from.flags, compressionMode, 3u);
  ApplyField(lengthUsed, from.lengthUsed, kTxtUndefinedOutput);
  ApplyField(compressionApplied, from.compressionApplied, kTxtUndefinedOutput);
  ApplyField(xPos, from.xPos, kTxtUndefined);
  ApplyField(yPos, from.yPos, kTxtUndefined);
  ApplyField(maxLength, from.maxLength, kTxtUndefined);
  ApplyField(lineSpacing, from.lineSpacing, kTxtUndefined);
  ApplyField(compressionKind, from.compressionKind, kTxtUndefinedInt);
}

void CTxtAttrPara::Intersect(const CTxtAttrPara& other) {
  QV_INTERSECT_BITS(flags, other.flags, alignment, 3u);
  QV_INTERSECT_BITS(flags, other.flags, justify, 3u);
  QV_INTERSECT_BITS(flags, other.flags, lineSpacingMode, 7u);
  QV_INTERSECT_BITS(flags, other.flags, baseLinePos, 3u);
  QV_INTERSECT_BITS(flags, other.flags, compressionMode, 3u);
  IntersectField(lengthUsed, other.lengthUsed, kTxtUndefinedOutput);
  IntersectField(compressionApplied, other.compressionApplied, kTxtUndefinedOutput);
  IntersectField(xPos, other.xPos, kTxtUndefined);
  IntersectField(yPos, other.yPos, kTxtUndefined);
  IntersectField(maxLength, other.maxLength, kTxtUndefined);
  IntersectField(lineSpacing, other.lineSpacing, kTxtUndefined);
  IntersectField(compressionKind, other.compressionKind, kTxtUndefinedInt);
}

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

void CTxtAttrBlock::Apply(const CTxtAttrBlock& from) {
  QV_APPLY_BITS(flags, from.flags, verticalAlign, 7u);
  QV_APPLY_BITS(flags, from.flags, reserved1, 3u);
  QV_APPLY_BITS(flags, from.flags, reserved2, 3u);
  QV_APPLY_BITS(flags, from.flags, reserved3, 3u);
  ApplyField(frameHeight, from.frameHeight, kTxtUndefined);
  ApplyField(frameWidth, from.frameWidth, kTxtUndefined);
  ApplyField(verticalCompression, from.verticalCompression, kTxtUndefinedOutput);
}

void CTxtAttrBlock::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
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
  chr.Serialize(ar);
  para.Serialize(ar);
  block.Serialize(ar);
}
