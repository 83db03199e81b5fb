/*
 * Converts text between UTF-8, Windows-1252 and UTF-16 on top of a strict decoder of one UTF-8
 * sequence and an encoder of one code point. Readers of loose text ask the decoder at each
 * position and, where it refuses, take a single byte as a 1252 character and move on, so malformed
 * input does not stop them. The validity check uses the same decoder but ends at the first
 * refusal. Nothing is kept between calls.
 */
#include "codepage.h"

#include <cstdint>

namespace qv {
namespace {

// Unicode code points of bytes 0x80..0x9F in Windows-1252; the undefined ones keep their C1 value.
const uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};


// Gives -1 when there is no 1252 byte. U+20AC is entry 0 and gives 0x80; U+0081 finds its own
// entry, but U+0080 is in none and gives -1.
int ToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when malformed.
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = b(i);
  size_t len;
  // Leads 0xC0 and 0xC1 could only begin overlong forms, so refusing them here spares the two-byte
  // case a range check later.
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // E0 80 80 assembles to 0 (overlong) and ED A0 80 to 0xD800 (surrogate). cp is already
  // overwritten when 0 is returned, so callers must not use it then.
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return len;
}

}  // namespace

// The index must lie inside the text; the first byte is read unchecked.
size_t NextCodePoint(std::string_view text, size_t i, uint32_t& cp) {
  const uint8_t c = static_cast<uint8_t>(text[i]);
  if (c >= 0x80) {
    if (const size_t len = DecodeUtf8(text, i, cp)) return len;
  }
  // Replaces whatever a refused decode left in cp. A lone 0x80 gives U+20AC, a lone 0xE9 gives
  // U+00E9.
  cp = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
  return 1;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp;
    i += NextCodePoint(text, i, cp);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
      // give 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  return out;
}

namespace {

template <class Unit>
std::string Utf16UnitsToUtf8(size_t units, Unit unitAt) {
  std::string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    uint32_t cp = unitAt(i);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      const uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A joined pair is at least 0x10000 by now, so only lone halves match. The unit after a lone
    // high half was not consumed and is read in its own turn.
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  return Utf16UnitsToUtf8(text.size(), [text](size_t i) { return static_cast<uint32_t>(text[i]); });
}

std::string Utf16LeToUtf8(const void* bytes, size_t units) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  // Reading single bytes puts no alignment demand on the buffer and ignores the host's byte order:
  // AC 20 gives 0x20AC.
  return Utf16UnitsToUtf8(units, [b](size_t i) { return static_cast<uint32_t>(b[2 * i] | (b[2 * i + 1] << 8)); });
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // The decoder returns 0 for ASCII too, so these bytes must be passed before it is asked.
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t cp;
    const size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  static const unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
  // Number of continuation bytes. U+20AC has two: lead 0xE0 | 2 = 0xE2, then 0x82 and 0xAC.
  const int tail = cp < 0x80 ? 0 : (cp < 0x800 ? 1 : (cp < 0x10000 ? 2 : 3));
  out += static_cast<char>(kLead[tail] | (cp >> (6 * tail)));
  for (int i = tail - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((cp >> (6 * i)) & 0x3F));
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c < 0x80) out += ch;
    else if (c < 0xA0) AppendUtf8(out, kHigh[c - 0x80]);
    else AppendUtf8(out, c);
  }
  return out;
}

namespace {

// Both conversions to 1252: exact stops at the first character without a 1252 form.
bool ToCp1252Text(std::string_view text, std::string& out, bool exact) {
  // The text must not be a view into out, which is emptied before any of it is read.
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) { out += text[i++]; continue; }
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) { out += text[i++]; continue; }
    const int b = ToCp1252(cp);
    if (b < 0 && exact) return false;
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return true;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  ToCp1252Text(text, out, false);
  return out;
}

bool Utf8ToCp1252Exact(std::string_view text, std::string& out) { return ToCp1252Text(text, out, true); }

}  // namespace qv
