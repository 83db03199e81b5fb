// The template expansion engine's text and writers: the bounded text an expansion appends to,
// and the writers at a cursor that print the words and numbers of a line. Private to the engine's
// sources (usiengine*.cpp), whose line and batch writers inline them. The types are shared (a
// compiled template holds them); every function is static, each source's own, so that the
// compiler treats it as it treats the source's file-local functions when it inlines.
#pragma once

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "usicontext.h"

namespace usi_engine_detail {

// Appends to a bounded text; once something did not fit, `ok` stays false and nothing more is
// added. The text is always terminated, but may hold zero bytes before `pos`.
struct Text {
  char* buf;
  int cap;
  int* pos;
  bool ok = true;

  void Put(char ch) {
    if (!ok || *pos + 1 >= cap) {
      ok = false;
      return;
    }
    buf[(*pos)++] = ch;
    buf[*pos] = '\0';
  }
  void Put(const char* s, int n) {
    if (!ok || n < 0 || *pos + n >= cap) {
      ok = false;
      return;
    }
    std::memcpy(buf + *pos, s, static_cast<size_t>(n));
    *pos += n;
    buf[*pos] = '\0';
  }
  // Prefixes and suffixes are a few characters: copied as they are read.
  void Put(const char* s) {
    if (!ok) return;
    int at = *pos;
    for (; *s; ++s) {
      if (at + 1 >= cap) {
        buf[*pos] = '\0';
        ok = false;
        return;
      }
      buf[at++] = *s;
    }
    *pos = at;
    buf[at] = '\0';
  }
  // Writes through `write`, which writes at most `room` bytes at the cursor it is given and gives
  // the cursor after its text (null when it failed): in place when the text has room for them,
  // else through a copy.
  template <int room, class Writer>
  void Write(const Writer& write) {
    if (!ok) return;
    if (*pos + room <= cap) {
      const char* end = write(buf + *pos);
      if (!end || end - buf >= cap) {
        buf[*pos] = '\0';
        ok = false;
        return;
      }
      *pos = static_cast<int>(end - buf);
      buf[*pos] = '\0';
      return;
    }
    char scratch[room];
    const char* end = write(scratch);
    if (!end) {
      ok = false;
      return;
    }
    Put(scratch, static_cast<int>(end - scratch));
  }
};

// ---- Writers at a cursor: each takes the position to write at and gives the position after its
// text, or null when a number does not fit its word. Each writes at most a known number of bytes
// (its room), some of them past its text.

// A word text of the context (a prefix, suffix, G word, line start or end: the arrays of
// kUsiWordSize bytes), its first sixteen bytes copied at once; room kUsiWordSize. Its length is
// counted byte by byte: the count follows the branches the processor foresees (a word's length
// rarely changes), so the next text on the line need not wait for it.
static inline char* CopyWord(char* out, const char* word) {
  static_assert(kUsiWordSize >= 16, "word texts are read sixteen bytes at a time");
  std::memcpy(out, word, 16);
  int n = 0;
  while (n < kUsiWordSize && word[n]) ++n;
  if (n > 16) std::memcpy(out + 16, word + 16, static_cast<size_t>(n - 16));
  return out + n;
}

// The length of a word text as last seen: its first sixteen bytes, which decide it when they hold
// its terminator.
struct WordCache {
  bool known = false;
  uint64_t lo = 0, hi = 0;
  int length = 0;
};

// CopyWord, the length taken from the cache while the word's first sixteen bytes stay.
static inline char* CopyWordKnown(char* out, const char* word, WordCache* w) {
  uint64_t lo, hi;
  std::memcpy(&lo, word, 8);
  std::memcpy(&hi, word + 8, 8);
  std::memcpy(out, word, 16);
  if (w->known && lo == w->lo && hi == w->hi) return out + w->length;
  int n = 0;
  while (n < kUsiWordSize && word[n]) ++n;
  if (n > 16) std::memcpy(out + 16, word + 16, static_cast<size_t>(n - 16));
  *w = WordCache{n < 16, lo, hi, n};
  return out + n;
}

// Copies a short text of known length (a number, the literal parts of a format, often empty)
// without a library call: eight bytes at a time while they last, then byte by byte.
static inline void CopyShort(char* to, const char* from, int n) {
  for (; n >= 8; n -= 8, to += 8, from += 8) __builtin_memcpy(to, from, 8);
  switch (n) {
    case 7: to[6] = from[6]; [[fallthrough]];
    case 6: to[5] = from[5]; [[fallthrough]];
    case 5: to[4] = from[4]; [[fallthrough]];
    case 4: to[3] = from[3]; [[fallthrough]];
    case 3: to[2] = from[2]; [[fallthrough]];
    case 2: to[1] = from[1]; [[fallthrough]];
    case 1: to[0] = from[0]; [[fallthrough]];
    default: break;
  }
}

// The number rules of a word: a point appended when there is none and keepPoint is 1; trailing
// zeros after the point removed unless keepZeros is 1, and the bare point too unless keepPoint
// is 1. Only a point followed by digits to the end of the text counts (an exponent stays whole).
// The text is the `n` characters of s, terminated.
[[maybe_unused]] static int NumberRules(char* s, int n, int keepPoint, int keepZeros) {
  const char* dot = nullptr;
  bool digitsToEnd = true;
  for (int i = n - 1; i >= 0; --i) {
    if (s[i] == '.') {
      dot = s + i;
      break;
    }
    if (s[i] < '0' || s[i] > '9') digitsToEnd = false;
  }
  if (!dot) {
    if (keepPoint == 1) {
      s[n++] = '.';
      s[n] = '\0';
    }
    return n;
  }
  if (!digitsToEnd || keepZeros == 1) return n;
  while (n > 0 && s[n - 1] == '0' && s + n - 1 > dot) s[--n] = '\0';
  if (s + n - 1 == dot && keepPoint != 1) s[--n] = '\0';
  return n;
}

// The common word formats print without printf, which is most of the engine's time: literal text,
// one plain conversion "%d", "%i", "%f" or "%.Nf" (N up to 9, no flags or width), literal text.
struct PlainFormat {
  const char* head;
  int headLen;
  const char* tail;
  int tailLen;
  char conv;
  int prec;
};

[[maybe_unused]] static bool SplitPlain(const char* format, PlainFormat* p) {
  const char* pc = nullptr;
  const char* q = format;
  for (; *q; ++q) {
    if (*q != '%') continue;
    if (pc) return false;
    pc = q;
  }
  const char* end = q;
  if (!pc) return false;
  q = pc + 1;
  int prec = 6;
  if (*q == '.') {
    ++q;
    if (*q < '0' || *q > '9' || (q[1] >= '0' && q[1] <= '9')) return false;
    prec = *q++ - '0';
  }
  if (*q == 'd' || *q == 'i') {
    if (q != pc + 1) return false;
  } else if (*q != 'f') {
    return false;
  }
  *p = PlainFormat{format, static_cast<int>(pc - format), q + 1, static_cast<int>(end - (q + 1)), *q, prec};
  return true;
}

constexpr int kMemoText = 24;

// The split of a short word format kept by a compiled template, and the last number it printed:
// word formats may be rewritten in place between lines, so it holds while the format's first
// eight bytes (its terminator among them) stay the same.
struct FormatMemo {
  const char* format = nullptr;
  uint64_t bytes = 0;
  bool plain = false;
  PlainFormat split{};
  // The last number: its value (a real's bits or an integer), its flags and its text; length -1
  // when there is none.
  uint64_t value = 0;
  int keepPoint = 0, keepZeros = 0;
  int length = -1;
  char text[kMemoText];
  // GridAxis's factor from the grid counts of an axis of increment factor gridMti to the rounded
  // scaled value of this format (0: no shortcut); gridKnown false until it is worked out.
  bool gridKnown = false;
  double gridMti = 0, gridScale = 0;

  bool Holds(const char* f) const {
    uint64_t b;
    std::memcpy(&b, f, sizeof b);
    return format == f && bytes == b;
  }
  bool Same(uint64_t v, int kp, int kz) const { return value == v && keepPoint == kp && keepZeros == kz; }
  bool Repeats(const char* f, uint64_t v, int kp, int kz) const { return length >= 0 && Same(v, kp, kz) && Holds(f); }
  // Notes a number whose text is not kept.
  void Note(uint64_t v, int kp, int kz) {
    value = v;
    keepPoint = kp;
    keepZeros = kz;
    length = -1;
  }
  // Keeps the text just printed through format f at `at` (room for kMemoText bytes).
  void Keep(const char* f, uint64_t v, int kp, int kz, const char* at, int n) {
    if (!Holds(f) || n > kMemoText) {
      length = -1;
      return;
    }
    value = v;
    keepPoint = kp;
    keepZeros = kz;
    length = n;
    std::memcpy(text, at, kMemoText);
  }
};

// The split of `format` (null when it is not plain), through the memo when there is one; a format
// with a memo lies in an array of at least eight bytes.
[[maybe_unused]] static const PlainFormat* SplitOf(const char* format, FormatMemo* memo, PlainFormat* split) {
  if (!memo) return SplitPlain(format, split) ? split : nullptr;
  uint64_t bytes;
  std::memcpy(&bytes, format, sizeof bytes);
  if (memo->format == format && memo->bytes == bytes) return memo->plain ? &memo->split : nullptr;
  const bool plain = SplitPlain(format, split);
  if (std::memchr(format, '\0', sizeof bytes)) {
    *memo = FormatMemo();
    memo->format = format;
    memo->bytes = bytes;
    memo->plain = plain;
    memo->split = *split;
  }
  return plain ? split : nullptr;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two last digits of v before `p`.
template <typename U>
static char* PairBack(char* p, U v) {
  const unsigned k = static_cast<unsigned>(v % 100) * 2;
  p -= 2;
  p[0] = kPairs[k];
  p[1] = kPairs[k + 1];
  return p;
}

// Writes v backwards ending before `p`, with a point before its `prec` last digits (none when
// prec is 0) and at least one digit before the point; gives the first character written. Two
// digits a step: the chain of divisions is half as long.
template <typename U>
static char* DigitsBack(char* p, U v, int prec) {
  int i = prec;
  for (; i >= 2; i -= 2, v /= 100) p = PairBack(p, v);
  if (i) {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  if (prec > 0) *--p = '.';
  for (; v >= 100; v /= 100) p = PairBack(p, v);
  if (v >= 10) return PairBack(p, v);
  *--p = static_cast<char>('0' + v);
  return p;
}

// The count of decimal digits of v (1 for 0).
template <typename U>
static int DigitCount(U v) {
  int n = 1;
  for (; v >= 10000; v /= 10000) n += 4;
  if (v >= 100) {
    n += 2;
    v /= 100;
  }
  return v >= 10 ? n + 1 : n;
}

// Most numbers of a line have at most eight digits: they are written as one word of eight digit
// bytes (little-endian machines), their length found by comparisons alone, so that the next word
// of the line need not wait for the digits.
constexpr bool kDigitWords = std::endian::native == std::endian::little;

// The eight decimal digits of v < 10^8 as byte values 0 to 9, the most significant first in
// memory order: two digit pairs of four-digit halves, all at once in one word.
static inline uint64_t EightDigits(uint32_t v) {
  const uint64_t halves = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;  // each half / 100
  const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;  // each pair / 10
  return tens | ((pairs - tens * 10) << 8);
}

// The count of decimal digits of v < 10^8 (1 for 0): from the place of its highest bit, one
// more when it reaches the next power of ten.
static inline int DigitCount8(uint32_t v) {
  static constexpr uint32_t kPow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  const int t = ((32 - __builtin_clz(v | 1)) * 1233) >> 12;  // 1233 / 4096: log10(2)
  return t + ((v | 1) >= kPow10[t]);
}

// The `count` digits of a number below 10^8 (`digits`, its EightDigits) with a point before its
// `prec` last ones (prec up to 7) and one digit before the point at least; gives the cursor after
// them, having written 17 bytes at most.
static inline char* PutDigits(char* p, uint64_t digits, int count, int prec) {
  int lead = 8 - count;
  if (lead > 7 - prec) lead = 7 - prec;
  const uint64_t ascii = digits + 0x3030303030303030ULL;
  const uint64_t whole = ascii >> (8 * lead);
  std::memcpy(p, &whole, 8);
  p += 8 - prec - lead;
  if (prec > 0) {
    *p++ = '.';
    const uint64_t decimals = ascii >> (8 * (8 - prec));
    std::memcpy(p, &decimals, 8);
    p += prec;
  }
  return p;
}

// v (with a sign when negative or -0) and its point, straight into `out`: the text printf gives
// once v is rounded to `prec` decimals and scaled by 10^prec. Most values fit 32 bits, whose
// arithmetic is cheaper.
[[gnu::noinline, maybe_unused]] static int SignedDigitsWide(char* out, unsigned long long v, bool negative, int prec) {
  const bool narrow = v <= 0xFFFFFFFFULL;
  const int digits = narrow ? DigitCount(static_cast<unsigned>(v)) : DigitCount(v);
  const int n = (negative ? 1 : 0) + (digits > prec ? digits : prec + 1) + (prec > 0 ? 1 : 0);
  char* const end = out + n;
  char* p = narrow ? DigitsBack(end, static_cast<unsigned>(v), prec) : DigitsBack(end, v, prec);
  if (negative) *--p = '-';
  return n;
}

static inline int SignedDigits(char* out, unsigned long long v, bool negative, int prec) {
  if (!kDigitWords || v >= 100000000 || prec > 7) return SignedDigitsWide(out, v, negative, prec);
  char* p = out;
  if (negative) *p++ = '-';
  const uint32_t u = static_cast<uint32_t>(v);
  return static_cast<int>(PutDigits(p, EightDigits(u), DigitCount8(u), prec) - out);
}

// |v| rounded to `prec` decimals as printf rounds it, times 10^prec; false where this shortcut
// cannot be sure (large values, values next to a rounding tie, not finite).
static inline bool RoundedFixed(double v, int prec, unsigned long long* r, double* scaled = nullptr) {
  static constexpr double kPow10[10] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (!std::isfinite(v)) return false;
  const double s = std::fabs(v) * kPow10[prec];
  if (scaled) *scaled = s;
  // Below 2^40 the product is within 2^-13 of the exact one, so only a fraction closer than
  // 2^-12 to one half could round otherwise.
  if (!(s < 1099511627776.0)) return false;
  const double whole = static_cast<double>(static_cast<long long>(s));  // s is not negative: floor
  const double frac = s - whole;
  if (std::fabs(frac - 0.5) < 1.0 / 4096) return false;
  *r = static_cast<unsigned long long>(whole) + (frac > 0.5 ? 1 : 0);
  return true;
}

// The count of digits of the value RoundedFixed gives (below 10^8) from the scaled magnitude s it
// rounded: the value reaches 10^k exactly when s is above 10^k - 0.5 (a tie never comes here).
// Compared as bits (s is not negative, so they order as it does): the length of the text need
// not wait for the rounding.
static inline int RoundedDigitCount(double s) {
  static constexpr uint64_t kBelow[7] = {
      std::bit_cast<uint64_t>(9.5),     std::bit_cast<uint64_t>(99.5),     std::bit_cast<uint64_t>(999.5),
      std::bit_cast<uint64_t>(9999.5),  std::bit_cast<uint64_t>(99999.5),  std::bit_cast<uint64_t>(999999.5),
      std::bit_cast<uint64_t>(9999999.5)};
  const uint64_t b = std::bit_cast<uint64_t>(s);
  int n = 1;
  for (const uint64_t below : kBelow) n += b > below;
  return n;
}

[[maybe_unused]] static int FixedDigits(char* out, double v, int prec) {
  unsigned long long r;
  return RoundedFixed(v, prec, &r) ? SignedDigits(out, r, std::signbit(v), prec) : -1;
}

template <typename T>
[[gnu::noinline]] static int PrintByPrintf(char* out, int size, const char* format, T value) {
  const int n = std::snprintf(out, static_cast<size_t>(size - 1), format, value);
  if (n < 0 || n > size - 2) return -1;  // a number cut short would be a wrong number
  return n;
}

// printf of one number (the format was checked at set-up) into out of `size` bytes, at most
// size - 2 characters (room for a point); gives the length, or -1 when it does not fit.
template <typename T>
static inline int PrintNumber(char* out, int size, const char* format, T value, FormatMemo* memo = nullptr) {
  PlainFormat split;
  const PlainFormat* p = SplitOf(format, memo, &split);
  if (p && (p->conv == 'f') == std::is_floating_point_v<T>) {
    // Room for the longest number (sign, 20 digits, point): the digits go straight into out.
    const int tailLen = p->tailLen;
    if (p->headLen + 32 + tailLen <= size - 2) {
      char* const num = out + p->headLen;
      int n;
      if constexpr (std::is_floating_point_v<T>) {
        n = FixedDigits(num, value, p->prec);
      } else {
        n = SignedDigits(num, value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value),
                         value < 0, 0);
      }
      if (n >= 0) {
        CopyShort(out, p->head, p->headLen);
        CopyShort(num + n, p->tail, tailLen + 1);
        return p->headLen + n + tailLen;
      }
    }
  }
  return PrintByPrintf(out, size, format, value);
}

// 0 to 999 as three ASCII digits (bytes 0 to 2 in memory order) and, in byte 3, the count of
// their trailing zeros (3 for 0): the fraction of a three-decimal number and its whole part.
struct ThousandTable {
  uint32_t e[1000];
  constexpr ThousandTable() : e() {
    for (uint32_t i = 0; i < 1000; ++i) {
      const uint32_t zeros = i == 0 ? 3 : i % 100 == 0 ? 2 : i % 10 == 0 ? 1 : 0;
      e[i] = ('0' + i / 100) | ('0' + i / 10 % 10) << 8 | ('0' + i % 10) << 16 | zeros << 24;
    }
  }
};
constexpr ThousandTable kThousand;

// r (below 10^6, three decimals scaled by 1000) with its point, the whole part and the fraction
// each one entry of the table, as one word of at most eight bytes: a sign before it when
// `negative`, the bare point after it when `barePoint` and no decimal is kept. Its length in
// *length, the decimals kept in *prec. Made in a register, the text is stored once, never read
// back from bytes stored piece by piece (a load that waits until they reach the cache).
static inline uint64_t ThreeDecimalsWord(uint32_t r, bool negative, int keepZeros, bool barePoint, int* length,
                                         int* prec) {
  const uint32_t whole = r / 1000;
  const uint32_t frac = kThousand.e[r - whole * 1000];
  const int count = 1 + (whole >= 10) + (whole >= 100);
  const uint64_t lead = (kThousand.e[whole] >> (8 * (3 - count))) & (0xFFFFFFu >> (8 * (3 - count)));
  int n = negative ? 1 : 0;
  uint64_t w = negative ? uint64_t{'-'} : 0;
  w |= lead << (8 * n);
  n += count;
  const int kept = keepZeros == 1 ? 3 : 3 - static_cast<int>(frac >> 24);
  *prec = kept;
  if (kept > 0) {
    const uint64_t digits = frac & (0xFFFFFFu >> (8 * (3 - kept)));
    w |= (uint64_t{'.'} | digits << 8) << (8 * n);
    n += 1 + kept;
  } else if (barePoint) {
    w |= uint64_t{'.'} << (8 * n);
    ++n;
  }
  *length = n;
  return w;
}

// The same digits at q (eight bytes written): gives the cursor after them.
static inline char* ThreeDecimals(char* q, uint32_t r, int keepZeros, int* prec) {
  int n;
  const uint64_t w = ThreeDecimalsWord(r, false, keepZeros, false, &n, prec);
  std::memcpy(q, &w, 8);
  return q + n;
}

// The common real word, "%.Nf" (N above 0) with nothing after the number, into out with room for
// the format's text and 32 bytes: the number rules act on the rounded digits themselves (trailing
// zeros of the decimals, then the bare point). Null where the general printing is needed.
static inline bool FixedWordFormat(const PlainFormat* p) {
  return p && p->conv == 'f' && p->prec > 0 && p->tailLen == 0;
}

// The text of FixedWord once the value is rounded: r its magnitude scaled by 10^prec, `scaled`
// the magnitude before the rounding (or r itself).
static inline char* FixedText(char* out, const PlainFormat* p, unsigned long long r, double scaled, bool negative,
                              int keepPoint, int keepZeros) {
  CopyShort(out, p->head, p->headLen);
  char* q = out + p->headLen;
  if (negative) *q++ = '-';
  int prec = p->prec;
  if (kDigitWords && prec == 3 && r < 1000000) {
    q = ThreeDecimals(q, static_cast<uint32_t>(r), keepZeros, &prec);
  } else if (kDigitWords && r < 100000000 && prec <= 7) {
    uint64_t digits = EightDigits(static_cast<uint32_t>(r));
    int count = RoundedDigitCount(scaled);
    if (keepZeros != 1) {
      // The last digits are the word's top bytes.
      int zeros = r ? __builtin_clzll(digits) / 8 : prec;
      if (zeros > prec) zeros = prec;
      digits <<= 8 * zeros;
      count = count - zeros > 1 ? count - zeros : 1;
      prec -= zeros;
    }
    q = PutDigits(q, digits, count, prec);
  } else {
    if (keepZeros != 1)
      for (; prec > 0 && r % 10 == 0; --prec) r /= 10;
    q += SignedDigits(q, r, false, prec);
  }
  if (prec == 0 && keepPoint == 1) *q++ = '.';
  *q = '\0';
  return q;
}

static inline char* FixedWord(char* out, const PlainFormat* p, double value, int keepPoint, int keepZeros) {
  unsigned long long r;
  double scaled;
  if (!FixedWordFormat(p) || !RoundedFixed(value, p->prec, &r, &scaled)) return nullptr;
  return FixedText(out, p, r, scaled, std::signbit(value), keepPoint, keepZeros);
}

// printf of one real and the number rules.
[[gnu::noinline, maybe_unused]] static int PrintRealGeneral(char* out, int size, const char* format, double value,
                                                            int keepPoint, int keepZeros, FormatMemo* memo) {
  const int n = PrintNumber(out, size, format, value, memo);
  return n < 0 ? -1 : NumberRules(out, n, keepPoint, keepZeros);
}

static inline int PrintReal(char* out, int size, const char* format, double value, int keepPoint, int keepZeros,
                            FormatMemo* memo = nullptr) {
  PlainFormat split;
  const PlainFormat* p = SplitOf(format, memo, &split);
  if (p && p->headLen + 32 <= size - 2)
    if (const char* end = FixedWord(out, p, value, keepPoint, keepZeros)) return static_cast<int>(end - out);
  return PrintRealGeneral(out, size, format, value, keepPoint, keepZeros, memo);
}

const char* Prefix(const UsiWordFormat* f, int lineStarted) { return lineStarted ? f->next : f->first; }

constexpr int kNumberRoom = 96;                            // a number's text, a point and the terminator
constexpr int kWordRoom = 2 * kUsiWordSize + kNumberRoom;  // prefix, number, suffix
constexpr int kLineNumberRoom = 64;

// A real word: prefix (by the line's state), number, suffix; room kWordRoom. With a memo, a
// value printed again with the same flags (a depth, a feed) is written from the text kept the
// second time it came; a value that changes from line to line is only noted.
[[maybe_unused]] static char* WriteReal(char* out, const UsiWordFormat* f, double v, bool started, FormatMemo* memo) {
  out = CopyWord(out, Prefix(f, started));
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  if (memo && memo->Repeats(f->format, bits, f->keepPoint, f->keepZeros)) {
    std::memcpy(out, memo->text, kMemoText);
    return CopyWord(out + memo->length, f->suffix);
  }
  const int n = PrintReal(out, kNumberRoom, f->format, v, f->keepPoint, f->keepZeros, memo);
  if (n < 0) return nullptr;
  if (memo) {
    if (memo->Same(bits, f->keepPoint, f->keepZeros))
      memo->Keep(f->format, bits, f->keepPoint, f->keepZeros, out, n);
    else
      memo->Note(bits, f->keepPoint, f->keepZeros);
  }
  return CopyWord(out + n, f->suffix);
}

// The factor from a grid count to FixedWord's rounded value for a format of `prec` decimals on an
// axis of increment factor mti = 10^a, a <= prec: 10^(prec - a). The machine position
// v = count / mti lies within 2^-53 of it relatively, far below half a unit of the last decimal,
// so the rounded value is the count itself, scaled. 0 for any other factor.
[[maybe_unused]] static double GridScale(int prec, double mti) {
  static constexpr double kPow10[8] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
  if (prec < 1 || prec > 7) return 0;
  for (int a = 0; a <= prec; ++a)
    if (kPow10[a] == mti) return kPow10[prec - a];
  return 0;
}

// The number of an axis position v = count / mti just snapped (count its grid count, mti the
// axis's increment factor) through the piece's memo of its format, as WriteReal prints it: from
// the count. Null where the memo does not hold the format or the format has no such shortcut.
static inline char* GridNumber(char* out, const UsiWordFormat* f, double v, double count, double mti,
                               FormatMemo* memo) {
  if (!memo->plain || !memo->Holds(f->format)) return nullptr;
  const PlainFormat* p = &memo->split;
  if (!memo->gridKnown || memo->gridMti != mti) {
    memo->gridKnown = true;
    memo->gridMti = mti;
    memo->gridScale = FixedWordFormat(p) && p->headLen + 32 <= kNumberRoom - 2 ? GridScale(p->prec, mti) : 0;
  }
  const double r = std::fabs(count) * memo->gridScale;
  if (!(memo->gridScale > 0) || !(r < 1099511627776.0)) return nullptr;
  if (kDigitWords && p->prec == 3 && p->headLen == 0 && r < 1000000) {
    // FixedText's common case, straight.
    *out = '-';
    char* q = out + (std::signbit(v) ? 1 : 0);
    int prec;
    q = ThreeDecimals(q, static_cast<uint32_t>(r), f->keepZeros, &prec);
    if (prec == 0 && f->keepPoint == 1) *q++ = '.';
    *q = '\0';
    return q;
  }
  return FixedText(out, p, static_cast<unsigned long long>(r), r, std::signbit(v), f->keepPoint, f->keepZeros);
}

// Counts up the decimal digits [first, last] by `step` (0 to 9); false when the number needs
// one more digit (the digits are then spoilt).
[[maybe_unused]] static bool CountUp(char* first, char* last, int step) {
  for (char* p = last; step; --p) {
    if (p < first) return false;
    const int d = *p - '0' + step;
    *p = static_cast<char>('0' + d % 10);
    step = d / 10;
  }
  return true;
}

// An integer through its memo (a line number: the same format line after line); room
// kLineNumberRoom. The last text is written again for the same value; for one at most 9 above
// it, with its digits counted up.
[[gnu::noinline, maybe_unused]] static char* WriteCountedOther(char* out, const char* format, int v, FormatMemo* memo) {
  const uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(v));
  if (memo->length >= 0 && memo->Holds(format)) {
    const int64_t last = static_cast<int64_t>(memo->value);
    const int64_t step = static_cast<int64_t>(v) - last;
    const PlainFormat& p = memo->split;
    std::memcpy(out, memo->text, kMemoText);
    if (step == 0) return out + memo->length;
    if (step > 0 && step < 10 && last >= 0 && memo->plain && p.conv != 'f') {
      const int from = p.headLen, to = memo->length - p.tailLen - 1;
      if (CountUp(out + from, out + to, static_cast<int>(step))) {
        CountUp(memo->text + from, memo->text + to, static_cast<int>(step));
        memo->value = value;
        return out + memo->length;
      }
    }
  }
  const int n = PrintNumber(out, kLineNumberRoom, format, v, memo);
  if (n < 0) return nullptr;
  memo->Keep(format, value, 0, 0, out, n);
  return out + n;
}

// The common step, inline: the next number with a last digit below 9, its kept text copied first
// and then counted up in both places (read back at once after its digits were stored one by one,
// the kept text would wait for them).
// The next number after one ending in nines (the digits of a plain integer format are all
// digits): its last run of nines becomes zeros, the digit before it counts up; a number that
// needs one more digit goes the general way.
[[gnu::noinline, maybe_unused]] static char* WriteCountedCarry(char* out, const char* format, int v, FormatMemo* memo,
                                                 int lastDigit) {
  int d = lastDigit;
  while (d > memo->split.headLen && memo->text[d] == '9') --d;
  if (memo->text[d] < '0' || memo->text[d] >= '9') return WriteCountedOther(out, format, v, memo);
  std::memcpy(out, memo->text, kMemoText);  // copied first, as WriteCounted does
  ++out[d];
  ++memo->text[d];
  for (int i = d + 1; i <= lastDigit; ++i) out[i] = memo->text[i] = '0';
  memo->value = static_cast<uint64_t>(static_cast<int64_t>(v));
  return out + memo->length;
}

static inline char* WriteCounted(char* out, const char* format, int v, FormatMemo* memo) {
  const int lastDigit = memo->length - memo->split.tailLen - 1;
  if (memo->length >= 0 && memo->plain && memo->split.conv != 'f' && static_cast<int64_t>(memo->value) >= 0 &&
      static_cast<int64_t>(v) == static_cast<int64_t>(memo->value) + 1 && lastDigit >= memo->split.headLen &&
      memo->text[lastDigit] >= '0' && memo->Holds(format)) {
    if (memo->text[lastDigit] == '9') return WriteCountedCarry(out, format, v, memo, lastDigit);
    if (memo->text[lastDigit] < '9') {
      std::memcpy(out, memo->text, kMemoText);
      ++out[lastDigit];
      ++memo->text[lastDigit];
      memo->value = static_cast<uint64_t>(static_cast<int64_t>(v));
      return out + memo->length;
    }
  }
  return WriteCountedOther(out, format, v, memo);
}

// A real with its format and flags only; room kNumberRoom.
[[maybe_unused]] static char* WriteBare(char* out, const UsiWordFormat* f, double v, FormatMemo* memo) {
  const int n = PrintReal(out, kNumberRoom, f->format, v, f->keepPoint, f->keepZeros, memo);
  return n < 0 ? nullptr : out + n;
}

// An integer word: prefix and number; room kUsiWordSize + kNumberRoom.
[[maybe_unused]] static char* WriteInt(char* out, const UsiWordFormat* f, int v, bool started) {
  out = CopyWord(out, Prefix(f, started));
  const int n = PrintNumber(out, kNumberRoom, f->format, v);
  return n < 0 ? nullptr : out + n;
}

// Keeps name and extension of a path ("<<" names stay whole).
[[maybe_unused]] static const char* FileNamePart(const char* path) {
  if (path[0] == '<' && path[1] == '<') return path;
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  return base;
}

}  // namespace usi_engine_detail
