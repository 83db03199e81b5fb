#include "text/kxfformat.h"

#include <cmath>
#include <cstring>

const double kKxfMetrics[11] = {1.25, 0.75, 0.75, 0.5, -0.5, 0.5, 0.5, 0, 0.25, 0, -0.4};

namespace {
// Our own choice of scrambling: add the key, rotate left by three bits, then mix in a fixed
// byte, so that even a key of 0 leaves no plain text in the file. The check byte mixes in a
// second fixed byte.
constexpr uint8_t kScrambleMask = 0x5A;
constexpr uint8_t kCheckConstant = 0x6B;
}  // namespace

uint8_t KxfScramble(uint8_t plain, uint8_t key) {
  const uint8_t s = static_cast<uint8_t>(plain + key);
  return static_cast<uint8_t>(((s << 3) | (s >> 5)) ^ kScrambleMask);
}

uint8_t KxfUnscramble(uint8_t stored, uint8_t key) {
  const uint8_t r = static_cast<uint8_t>(stored ^ kScrambleMask);
  return static_cast<uint8_t>(((r >> 3) | (r << 5)) - key);
}

void KxfScrambleBytes(uint8_t* bytes, size_t count, uint8_t key) {
  for (size_t i = 0; i < count; ++i) bytes[i] = KxfScramble(bytes[i], key);
}

void KxfUnscrambleBytes(uint8_t* bytes, size_t count, uint8_t key) {
  for (size_t i = 0; i < count; ++i) bytes[i] = KxfUnscramble(bytes[i], key);
}

uint8_t KxfCheckByte(uint8_t key, uint32_t nameOffset, uint32_t indexOffset, uint32_t kerningOffset) {
  return static_cast<uint8_t>(key ^ (nameOffset & 0xFF) ^ (indexOffset & 0xFF) ^ (kerningOffset & 0xFF) ^
                              kCheckConstant);
}

bool KxfValueValid(double v) {
  // Stored values are tenths of a font unit: a glyph spans a few of them.
  return std::fabs(v) <= kKxfValueBound;  // false for NaN and the infinities too
}

bool KxfOperandsValid(uint8_t opcode, const double* v) {
  const int n = KxfOperandCount(opcode);
  for (int i = 0; i < n; ++i)
    if (!KxfValueValid(v[i])) return false;
  return opcode != KXF_CUBIC || (v[4] != 0 && v[7] != 0 && KxfValueValid(v[2] / v[4]) &&
                                 KxfValueValid(v[3] / v[4]) && KxfValueValid(v[5] / v[7]) &&
                                 KxfValueValid(v[6] / v[7]));
}

uint32_t KxfGetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t KxfGetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

double KxfGetDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  memcpy(&v, &bits, sizeof v);
  return v;
}

void KxfPutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void KxfPutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void KxfPutDouble(uint8_t* p, double v) {
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

size_t CKxfGlyph::RecordSize() const {
  size_t size = kKxfGlyphHeaderSize;
  for (const CKxfCommand& c : commands) size += 1 + 8 * static_cast<size_t>(KxfOperandCount(c.opcode));
  return size;
}

bool CKxfGlyph::operator==(const CKxfGlyph& o) const {
  if (leftBearing != o.leftBearing || rightBearing != o.rightBearing || xMin != o.xMin || xMax != o.xMax ||
      yMin != o.yMin || yMax != o.yMax || commands.size() != o.commands.size())
    return false;
  for (size_t i = 0; i < commands.size(); ++i) {
    const CKxfCommand& a = commands[i];
    const CKxfCommand& b = o.commands[i];
    if (a.opcode != b.opcode) return false;
    for (int k = 0; k < KxfOperandCount(a.opcode); ++k)
      if (a.v[k] != b.v[k]) return false;
  }
  return true;
}

size_t KxfImageSize(const KxfFontImage& font) {
  size_t total = static_cast<size_t>(kKxfHeaderSize) + kKxfNameBlockSize + 4 + kKxfKerningRecordSize * font.kerning.size() +
                 4 + kKxfIndexEntrySize * font.glyphs.size();
  for (const CKxfGlyph* g : font.glyphs) total += g->RecordSize();
  return total;
}

std::vector<uint8_t> KxfBuildImage(const KxfFontImage& font) {
  const uint32_t nameOffset = kKxfHeaderSize;
  const uint32_t kerningOffset = nameOffset + kKxfNameBlockSize;
  const uint32_t indexOffset =
      kerningOffset + 4 + kKxfKerningRecordSize * static_cast<uint32_t>(font.kerning.size());
  const size_t glyphCount = font.glyphs.size();
  const size_t total = KxfImageSize(font);

  std::vector<uint8_t> out(total, 0);
  uint8_t* p = out.data();
  KxfPutU32(p, static_cast<uint32_t>(kKxfMagic));
  p[4] = font.key;
  p[5] = KxfCheckByte(font.key, nameOffset, indexOffset, kerningOffset);
  KxfPutU32(p + 8, nameOffset);
  KxfPutU32(p + 12, indexOffset);
  KxfPutU32(p + 16, kerningOffset);

  uint8_t* nb = p + nameOffset;
  if (font.name)
    for (int i = 0; i < kKxfNameUnits && font.name[i]; ++i) KxfPutU16(nb + 2 * i, font.name[i]);
  nb[2048] = font.reserved[0];
  nb[2049] = font.reserved[1];
  if (font.secondText)
    for (int i = 0; i < kKxfSecondTextUnits && font.secondText[i]; ++i) KxfPutU16(nb + 2050 + 2 * i, font.secondText[i]);
  for (int i = 0; i < 11; ++i) KxfPutDouble(nb + 2560 + 8 * i, kKxfMetrics[i]);

  uint8_t* k = p + kerningOffset;
  KxfPutU32(k, static_cast<uint32_t>(font.kerning.size()));
  k += 4;
  for (const KxfKerningPair& pair : font.kerning) {
    KxfPutU16(k, static_cast<uint16_t>(pair.first));
    KxfPutU16(k + 2, static_cast<uint16_t>(pair.second));
    KxfPutDouble(k + 8, pair.value);
    k += kKxfKerningRecordSize;
  }

  uint8_t* idx = p + indexOffset;
  KxfPutU32(idx, static_cast<uint32_t>(glyphCount));
  idx += 4;
  size_t at = indexOffset + 4 + kKxfIndexEntrySize * glyphCount;
  for (size_t i = 0; i < glyphCount; ++i) {
    const CKxfGlyph& g = *font.glyphs[i];
    KxfPutU16(idx, font.codes[i]);
    KxfPutU32(idx + 4, static_cast<uint32_t>(at));
    idx += kKxfIndexEntrySize;
    uint8_t* r = p + at;
    const double head[6] = {g.leftBearing, g.rightBearing, g.xMin, g.xMax, g.yMin, g.yMax};
    for (int j = 0; j < 6; ++j) KxfPutDouble(r + 8 * j, head[j]);
    r += kKxfGlyphHeaderSize;
    for (const CKxfCommand& c : g.commands) {
      *r++ = c.opcode;
      for (int j = 0; j < KxfOperandCount(c.opcode); ++j, r += 8) KxfPutDouble(r, c.v[j]);
    }
    at = static_cast<size_t>(r - p);
  }
  KxfScrambleBytes(p + kKxfHeaderSize, total - kKxfHeaderSize, font.key);
  return out;
}
