/*
 * Decodes UTF-16 units up to the terminating zero and writes each code point as one to four UTF-8
 * bytes; a null pointer gives an empty string.
 */
#include "alg/mxpath.h"

std::string mxUtf16Path(const unsigned short* p) {
  std::string out;
  if (!p) return out;
  for (size_t i = 0; p[i]; ++i) {
    unsigned long c = p[i];
    // Looking one unit ahead stays within the string, as the terminator follows at the latest.
    // D83D DE00 becomes 1F600, written as F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}
