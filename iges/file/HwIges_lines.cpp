// Line reading and fixed fields.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"
#include "Iges/HwStringAccumulator.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include "file/HwIges_local.h"

// ---- Lines and fixed fields -----------------------------------------------------------------

HwTGLowLevelReader::HwTGLowLevelReader(const HwStdString& path) {
  m_file = std::fopen(path.c_str(), "r");
  if (!m_file) {
    // After a failed open m_file stays null and the reader looks like one on an empty file:
    // ReadLine returns kHwOk with an empty line.
    m_atEnd = true;
    return;
  }
  char first[998];
  // fgets takes at most 997 characters here. If they hold no newline, ReadLine cuts the file into
  // 80-byte records instead of looking for line ends. The rewind gives the tested bytes back to
  // the first ReadLine.
  if (std::fgets(first, sizeof first, m_file) && !std::strchr(first, '\n')) m_noLineBreaks = true;
  std::rewind(m_file);
}

HwTGLowLevelReader::~HwTGLowLevelReader() {
  if (m_file) std::fclose(m_file);
}

// The end of the file is not an error: the result is kHwOk with an empty line and m_atEnd set, so
// a caller has to test m_atEnd after the call.
long HwTGLowLevelReader::ReadLine(HwStdString& line) {
  line.clear();
  if (line.InError()) return HwFail(kHwOutOfMemory, kUnit);
  if (!m_file) {
    m_atEnd = true;
    return kHwOk;
  }
  char buffer[82];
  if (m_noLineBreaks) {
    size_t n = std::fread(buffer, 1, 80, m_file);
    if (n == 0) {
      if (std::ferror(m_file)) return HwFail(kHwReadError, kUnit);
      m_atEnd = true;
      return kHwOk;
    }
    line.Append(buffer, static_cast<unsigned>(n));
    return line.IsOkay();
  }
  for (;;) {
    size_t n = 0;
    int c = 0;
    // Room for 81 bytes lets a full record and its newline come in together: 80 characters and
    // '\n' give n = 81, and the newline is taken off below. getc_unlocked takes no lock, so one
    // thread at a time may use a reader.
    while (n < 81 && (c = getc_unlocked(m_file)) != EOF) {
      buffer[n++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    if (n == 0) {
      if (std::ferror(m_file)) return HwFail(kHwReadError, kUnit);
      m_atEnd = true;
      return kHwOk;
    }
    if (buffer[n - 1] == '\n') {
      --n;
    } else if (n == 81) {
      // Longer than a record: the rest of the line is not part of it.
      while ((c = getc_unlocked(m_file)) != EOF && c != '\n') {
      }
      --n;
    }
    if (n && buffer[n - 1] == '\r') --n;  // files written with DOS line ends
    // Blank lines are skipped, so an empty result is left to mean the end of the file or a
    // failure.
    if (n == 0) continue;
    line.Append(buffer, static_cast<unsigned>(n));
    return line.IsOkay();
  }
}

// The lenient reading: anything before the first digit or minus is skipped, so "D    12" gives 12,
// and null or text without digits gives 0.
int FixedStringToInt(const char* text) {
  if (!text) return 0;
  while (*text && !(*text >= '0' && *text <= '9') && *text != '-') ++text;
  // Read as the C library reads a decimal number there (a sign, then digits up to the first
  // other character), without its locale and errno work: every line of a file comes here.
  const bool negative = *text == '-';
  if (negative) ++text;
  long long v = 0;
  // With "99999999999" v stops growing at 9999999999, which still fits a long long, and INT_MAX is
  // returned.
  for (; *text >= '0' && *text <= '9'; ++text)
    if (v <= INT_MAX)  // beyond it the value only saturates
      v = v * 10 + (*text - '0');
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int FixedStringToInt(const HwStdString& text) { return FixedStringToInt(text.c_str()); }

// The strict reading: the field must have exactly `width` characters, with blanks only in front.
// An all-blank field is 0. On false, `value` is left as it was.
bool FixedStringToInt(const HwStdString& field, unsigned width, int& value) {
  if (field.size() != width) return false;
  unsigned i = 0;
  while (i < width && field[i] == ' ') ++i;
  bool negative = false;
  if (i < width && field[i] == '-') {
    negative = true;
    ++i;
  }
  long long v = 0;
  for (; i < width; ++i) {
    char c = field[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // The limit is one above INT_MAX so that the digits of INT_MIN get through; 2147483648 without
    // a minus is refused by the range test after the loop.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

HwStdString IntToFixedString(int value, unsigned width, bool zeroFill) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", value);
  HwStdString result;
  if (static_cast<unsigned>(n) < width) {
    unsigned pad = width - static_cast<unsigned>(n);
    // Zeros go between sign and digits: -5 in width 4 becomes "-005", not "00-5".
    if (zeroFill && value < 0) {
      result += '-';
      result += HwStdString(pad, '0');
      result += digits + 1;
    } else {
      result = HwStdString(pad, zeroFill ? '0' : ' ');
      result += digits;
    }
  } else {
    // A number wider than the field is not cut, so the result can be longer than `width`.
    result = digits;
  }
  if (result.InError()) HwFail(kHwOutOfMemory, kUnit);
  return result;
}

HwStdString PadString(const HwStdString& text, unsigned width) {
  HwStdString result(text);
  if (result.InError()) {
    HwFail(kHwOutOfMemory, kUnit);
    return result;
  }
  // Fills up on the right with blanks; longer text comes back whole.
  if (result.size() < width) result += HwStdString(width - result.size(), ' ');
  return result;
}

HwStdString PadString(const char* text, unsigned width) { return PadString(HwStdString(text), width); }

int FieldToInt(const HwStdString& line, unsigned position, unsigned length) {
  char field[16];
  // At most 15 characters leave room for the terminator. Columns past the end of the line are left
  // out, so a field that lies wholly beyond it reads as 0.
  if (length > 15) length = 15;
  unsigned n = 0;
  for (; n < length && position + n < line.size(); ++n) field[n] = line[position + n];
  field[n] = '\0';
  return FixedStringToInt(field);
}
