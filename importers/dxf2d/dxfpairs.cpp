// The DXF pair reader: ASCII lines (code line, value line) or binary records (group code of one
// byte before R13, two after, then the value at its type's width).
#include "dxfpairs.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace dxf2d {

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and its terminating zero: 22 bytes
// The count takes in the zero that ends the literal, so the comparison covers it too: 18
// characters, CR, LF, 0x1A and the zero make 22.
constexpr size_t kSentinelSize = 22;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && Blank(s[a])) ++a;
  while (b > a && Blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The whole trimmed string must be the number. from_chars takes no leading plus, so that is
// removed first, and a value too large for T is refused. A refused call may still have written
// value: "1.0" leaves 1 there and returns false.
template <class T>
bool ParseInteger(std::string_view s, T& value) {
  s = Trimmed(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", hence the finite test.
bool ParseReal(std::string_view s, double& value) {
  s = Trimmed(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return std::isfinite(value);
  // A whole number written as an integer is a real too; from_chars took it above. Anything else
  // (a comma, "1.#INF") is no number.
  return false;
}

// The copy allows p at any alignment, and takes the bytes in the host's own order. The caller
// checks first that sizeof(T) bytes are left.
template <class T>
T Little(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// In a binary file the kind also decides how many bytes the value takes, so a code put in the
// wrong range shifts every pair after it. Codes in no range, such as 5 or 100, are text.
DxfValue DxfValueOf(int code) {
  if ((code >= 10 && code < 60) || (code >= 110 && code < 150) || (code >= 210 && code < 240) ||
      (code >= 460 && code < 470) || (code >= 1010 && code < 1060))
    return DxfValue::real;
  if ((code >= 60 && code < 80) || (code >= 90 && code < 100) || (code >= 160 && code < 180) ||
      (code >= 270 && code < 290) || (code >= 370 && code < 390) || (code >= 400 && code < 410) ||
      (code >= 420 && code < 430) || (code >= 440 && code < 460) || (code >= 1060 && code <= 1071))
    return DxfValue::integer;
  if (code >= 290 && code < 300) return DxfValue::boolean;
  if ((code >= 310 && code < 320) || code == 1004) return DxfValue::binary;
  return DxfValue::text;
}

DxfPairReader::DxfPairReader(const char* data, size_t size) : m_data(data), m_size(size) {
  if (size >= kSentinelSize && std::memcmp(data, kBinarySentinel, kSentinelSize) == 0) {
    m_binary = true;
    // A one-byte file has 0 and then the "S" of SECTION here, so the second byte tells the two
    // forms apart.
    m_at = kSentinelSize;
    // The first pair is (0, "SECTION"): two zero bytes for a two-byte code.
    m_shortCodes = !(size >= kSentinelSize + 2 && data[kSentinelSize] == 0 && data[kSentinelSize + 1] == 0);
  } else if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
             static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    m_at = 3;  // a UTF-8 byte order mark
  }
}

// Only the first damage is recorded. Moving to the end of the block makes later reads return
// false, though a pending Back still gives the last good pair.
bool DxfPairReader::Fail(size_t at) {
  if (!m_damaged) {
    m_damaged = true;
    m_damageAt = at;
  }
  m_at = m_size;
  return false;
}

bool DxfPairReader::Line(std::string_view& line) {
  if (m_at >= m_size) return false;
  const char* start = m_data + m_at;
  const void* nl = std::memchr(start, '\n', m_size - m_at);
  const size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : m_size - m_at;
  size_t len = n;
  if (len > 0 && start[len - 1] == '\r') --len;
  line = std::string_view(start, len);
  // For "10\r\n" n is 3 and the line is 2 long, yet the position moves 4. A last line without a
  // line end moves it by n only.
  m_at += nl ? n + 1 : n;
  return true;
}

bool DxfPairReader::Next(DxfPair& pair) {
  if (m_again) {
    m_again = false;
    pair = m_last;
    return true;
  }
  const bool got = m_binary ? NextBinary(pair) : NextAscii(pair);
  // Only a pair read whole is kept, so Back after the end or after damage repeats the last good
  // one.
  if (got) m_last = pair;
  return got;
}

bool DxfPairReader::NextAscii(DxfPair& pair) {
  const size_t start = m_at;
  std::string_view line;
  if (!Line(line)) return false;
  if (Trimmed(line).empty()) {
    // Blank lines at the very end are no pair; anywhere else the pairs are out of step.
    for (size_t k = start; k < m_size; ++k)
      if (!Blank(m_data[k]) && m_data[k] != '\n' && m_data[k] != 0x1a) return Fail(start);
    m_at = m_size;
    return false;
  }
  int code = 0;
  if (!ParseInteger(line, code) || code < 0 || code > 1071) return Fail(start);
  std::string_view value;
  // An empty value line is a value; a code line with nothing after it is damage, reported at the
  // code.
  if (!Line(value)) return Fail(start);
  // Only the field of the pair's kind is set below; in a reused pair the others keep their old
  // values.
  pair.code = code;
  pair.kind = DxfValueOf(code);
  switch (pair.kind) {
    case DxfValue::real:
      if (!ParseReal(value, pair.real)) return Fail(start);
      break;
    case DxfValue::integer:
    case DxfValue::boolean:
      if (!ParseInteger(value, pair.integer)) {
        // Some writers put a real where an integer belongs ("1.0").
        double real = 0;
        // The bound lies just under the largest long long, about 9.22e18, since converting a
        // larger real is undefined. The fraction is dropped: "2.9" gives 2.
        if (!ParseReal(value, real) || std::fabs(real) > 9.2e18) return Fail(start);
        pair.integer = static_cast<long long>(real);
      }
      break;
    case DxfValue::binary:
      pair.text = Trimmed(value);
      break;
    case DxfValue::text:
      // Names keep their inner blanks; the line end is gone already.
      pair.text = code == 0 || code == 2 || code == 8 || code == 9 ? Trimmed(value) : value;
      break;
  }
  return true;
}

bool DxfPairReader::NextBinary(DxfPair& pair) {
  if (m_at >= m_size) return false;
  const size_t start = m_at;
  int code;
  if (m_shortCodes) {
    code = static_cast<unsigned char>(m_data[m_at]);
    ++m_at;
    // 255 announces a two-byte code: FF E8 03 is 1000.
    if (code == 255) {
      if (m_size - m_at < 2) return Fail(start);
      code = Little<uint16_t>(m_data + m_at);
      m_at += 2;
    }
  } else {
    if (m_size - m_at < 2) return Fail(start);
    code = Little<uint16_t>(m_data + m_at);
    m_at += 2;
  }
  if (code > 1071) return Fail(start);
  pair.code = code;
  pair.kind = DxfValueOf(code);
  const size_t left = m_size - m_at;
  const char* p = m_data + m_at;
  switch (pair.kind) {
    case DxfValue::real:
      if (left < 8) return Fail(start);
      pair.real = Little<double>(p);
      if (!std::isfinite(pair.real)) return Fail(start);
      m_at += 8;
      break;
    case DxfValue::boolean:
      if (left < 1) return Fail(start);
      pair.integer = static_cast<unsigned char>(*p);
      m_at += 1;
      break;
    case DxfValue::integer: {
      const bool wide = (code >= 90 && code < 100) || (code >= 420 && code < 430) || (code >= 440 && code < 460) ||
                        code == 1071;
      const bool widest = code >= 160 && code < 170;
      // Code 160 takes 8 bytes, 90 takes 4 and 70 takes 2, each signed.
      const size_t width = widest ? 8 : wide ? 4 : 2;
      if (left < width) return Fail(start);
      pair.integer = widest ? Little<int64_t>(p) : wide ? Little<int32_t>(p) : Little<int16_t>(p);
      m_at += width;
      break;
    }
    case DxfValue::binary: {
      if (left < 1) return Fail(start);
      const size_t n = static_cast<unsigned char>(*p);
      // left is at least 1 here, so the subtraction cannot wrap.
      if (left - 1 < n) return Fail(start);
      pair.text = std::string_view(p + 1, n);
      m_at += 1 + n;
      break;
    }
    case DxfValue::text: {
      // The search stops at the block's end; an empty text is a lone zero and moves the position
      // by 1.
      const void* zero = std::memchr(p, 0, left);
      if (!zero) return Fail(start);
      const size_t n = static_cast<size_t>(static_cast<const char*>(zero) - p);
      pair.text = std::string_view(p, n);
      m_at += n + 1;
      break;
    }
  }
  return true;
}

}  // namespace dxf2d
