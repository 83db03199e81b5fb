/*
 * Creates, parses, prints and orders 128-bit identifiers. Text passes through a 16-byte array in
 * text order, which shifts turn into the integer fields and back, so the text does not depend on
 * the machine's byte order. The DWORD and random paths copy raw memory instead, so there the field
 * values do depend on it. The char and char16_t forms share the same templates.
 */
#include "gxuuid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace {

// Fills buf from the kernel's random source; falls back to /dev/urandom, then to the library's
// random device.
void RandomBytes(unsigned char* buf, size_t n) {
  // got carries over from one source to the next, so a later source fills just the bytes still
  // missing.
  size_t got = 0;
  while (got < n) {
    const ssize_t r = getrandom(buf + got, n - got, 0);
    // A call interrupted by a signal is retried; another error or a zero count moves on to the
    // next source.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  if (got == n) return;
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    while (got < n) {
      const ssize_t r = read(fd, buf + got, n - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    close(fd);
  }
  if (got == n) return;
  std::random_device rd;
  for (; got < n; ++got) buf[got] = static_cast<unsigned char>(rd());
}

// Takes the full unsigned value, so a wide character or a negative char falls outside the ranges
// and gives -1 instead of being cut down to a digit.
int HexDigit(unsigned c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

// Parses the 36-character form into 16 bytes in text order; false for anything else.
template <class Ch>
bool ParseText(const Ch* text, unsigned char out[16]) {
  if (!text) return false;
  int k = 0;
  // A digit pair advances i twice. Groups have even lengths, so a pair never straddles a dash. A
  // text that ends early fails at its terminating zero, before anything beyond it is read.
  for (int i = 0; i < 36; ++i) {
    const unsigned c = static_cast<unsigned>(text[i]);
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
      continue;
    }
    const int hi = HexDigit(c);
    if (hi < 0) return false;
    const int lo = HexDigit(static_cast<unsigned>(text[++i]));
    if (lo < 0) return false;
    out[k++] = static_cast<unsigned char>(hi << 4 | lo);
  }
  // Longer text is refused, even if its first 36 characters are valid.
  return text[36] == 0;
}

template <class Ch>
void WriteText(const unsigned char b[16], Ch* out) {
  static const char kDigits[] = "0123456789abcdef";
  int k = 0;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23, where ParseText
    // expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out[k++] = Ch('-');
    out[k++] = Ch(kDigits[b[i] >> 4]);
    out[k++] = Ch(kDigits[b[i] & 15]);
  }
  out[k] = Ch(0);
}

}  // namespace

void GxUuid::InitWithNew() {
  unsigned char b[16];
  RandomBytes(b, sizeof b);
  std::memcpy(&m_data1, b, 4);
  std::memcpy(&m_data2, b + 4, 2);
  std::memcpy(&m_data3, b + 6, 2);
  std::memcpy(m_data4, b + 8, 8);
  // Masking the integer rather than a stored byte puts the 4 first in the third text group on any
  // byte order: 0xABCD becomes 0x4BCD.
  m_data3 = static_cast<uint16_t>((m_data3 & 0x0FFF) | 0x4000);  // version 4: random
  m_data4[0] = static_cast<uint8_t>((m_data4[0] & 0x3F) | 0x80);  // the standard variant
}

void GxUuid::InitWithNil() {
  m_data1 = 0;
  m_data2 = m_data3 = 0;
  std::memset(m_data4, 0, sizeof m_data4);
}

namespace {
template <class Ch>
bool FromText(const Ch* text, uint32_t& d1, uint16_t& d2, uint16_t& d3, uint8_t* d4) {
  unsigned char b[16];
  // The fields are written after the whole text has parsed, so a failure leaves the identifier
  // unchanged.
  if (!ParseText(text, b)) return false;
  // The first text byte is the most significant: "00112233" gives 0x00112233.
  d1 = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  d2 = static_cast<uint16_t>(b[4] << 8 | b[5]);
  d3 = static_cast<uint16_t>(b[6] << 8 | b[7]);
  std::memcpy(d4, b + 8, 8);
  return true;
}
}  // namespace

bool GxUuid::InitWithString(const char* text) { return FromText(text, m_data1, m_data2, m_data3, m_data4); }
bool GxUuid::InitWithString(const char16_t* text) { return FromText(text, m_data1, m_data2, m_data3, m_data4); }

bool GxUuid::InitWithDword(const DWORD words[4]) {
  unsigned char b[16];
  std::memcpy(b, words, 16);
  std::memcpy(&m_data1, b, 4);
  std::memcpy(&m_data2, b + 4, 2);
  std::memcpy(&m_data3, b + 6, 2);
  std::memcpy(m_data4, b + 8, 8);
  return true;
}

// The exact inverse of InitWithDword; copying through bytes avoids any aliasing or alignment
// trouble between the fields and the words.
void GxUuid::GetDword(DWORD out[4]) const {
  unsigned char b[16];
  std::memcpy(b, &m_data1, 4);
  std::memcpy(b + 4, &m_data2, 2);
  std::memcpy(b + 6, &m_data3, 2);
  std::memcpy(b + 8, m_data4, 8);
  std::memcpy(out, b, 16);
}

namespace {
// Undoes the shifts of FromText, so printing and parsing round-trip.
void TextBytes(uint32_t d1, uint16_t d2, uint16_t d3, const uint8_t* d4, unsigned char b[16]) {
  b[0] = static_cast<unsigned char>(d1 >> 24);
  b[1] = static_cast<unsigned char>(d1 >> 16);
  b[2] = static_cast<unsigned char>(d1 >> 8);
  b[3] = static_cast<unsigned char>(d1);
  b[4] = static_cast<unsigned char>(d2 >> 8);
  b[5] = static_cast<unsigned char>(d2);
  b[6] = static_cast<unsigned char>(d3 >> 8);
  b[7] = static_cast<unsigned char>(d3);
  std::memcpy(b + 8, d4, 8);
}
}  // namespace

void GxUuid::GetString(char* out) const {
  unsigned char b[16];
  TextBytes(m_data1, m_data2, m_data3, m_data4, b);
  WriteText(b, out);
}

void GxUuid::GetString(char16_t* out) const {
  unsigned char b[16];
  TextBytes(m_data1, m_data2, m_data3, m_data4, b);
  WriteText(b, out);
}

// Comparing the fields as numbers gives the same order as the lower-case text. A memcmp of the
// object would not on a little-endian machine, where 256 is stored with a lower first byte than 1.
int GxUuid::Compare(const GxUuid& o) const {
  if (m_data1 != o.m_data1) return m_data1 < o.m_data1 ? -1 : 1;
  if (m_data2 != o.m_data2) return m_data2 < o.m_data2 ? -1 : 1;
  if (m_data3 != o.m_data3) return m_data3 < o.m_data3 ? -1 : 1;
  for (int i = 0; i < 8; ++i)
    if (m_data4[i] != o.m_data4[i]) return m_data4[i] < o.m_data4[i] ? -1 : 1;
  return 0;
}
