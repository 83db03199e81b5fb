/*
 * Implements CString, a byte string held in a std::string, and the printf-style formatter behind
 * its Format functions. FormatArgs walks the format, takes typed arguments from an array and hands
 * numbers to snprintf, while it pads and cuts text itself so that widths count UTF-8 characters.
 * CString's own lengths and indexes count bytes, and its case conversion touches ASCII letters
 * only. String resources come through one process-wide lookup function, which has to be set before
 * LoadString can succeed. Code that writes through GetBuffer ends with ReleaseBuffer to set the
 * length again.
 */
#include "afx/cstring.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "win/codepage.h"
#include "win/numbers.h"

namespace qv {
namespace {

// Atomic because one thread may set the lookup while another loads a string. Null until
// SetStringLookup is called.
std::atomic<StringLookup> g_lookup{nullptr};

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return. Bytes
// from 0x80 up are never blank, so trimming blanks cannot cut into a UTF-8 character.
bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Appends one conversion of `value` with the printf pattern `pattern`, numbers in the C locale.
template <class T>
void AppendPrintf(std::string& out, const char* pattern, T value) {
  // Output of up to 127 bytes needs no second pass. Longer output is formatted again straight into
  // the string: for 200 bytes it grows by 201, the last one for the terminating NUL, which is then
  // cut off.
  char local[128];
  const int n = SnprintfC(local, sizeof local, pattern, value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof local) {
    out.append(local, static_cast<size_t>(n));
    return;
  }
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  SnprintfC(&out[at], static_cast<size_t>(n) + 1, pattern, value);
  out.resize(at + static_cast<size_t>(n));
}

// Number of UTF-8 characters in s[0..len).
size_t CountChars(const char* s, size_t len) {
  // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters: a
  // two-byte "é" counts once.
  size_t n = 0;
  for (size_t i = 0; i < len; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// Byte length of the first `chars` UTF-8 characters of s[0..len).
size_t PrefixBytes(const char* s, size_t len, size_t chars) {
  // Stops at the first byte of the character after the wanted ones, so a character is never split:
  // one character of "éa" gives 2 bytes. Text with fewer characters gives its full length.
  size_t i = 0, n = 0;
  while (i < len) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == chars) break;
      ++n;
    }
    ++i;
  }
  return i;
}

// Width is a minimum in characters and never shortens the text: "é" in width 3 gets two spaces, 4
// bytes in all. A width of -1 means none was given.
void AppendPadded(std::string& out, const char* s, size_t len, bool left, long width) {
  const size_t chars = CountChars(s, len);
  const size_t pad = width > 0 && static_cast<size_t>(width) > chars ? static_cast<size_t>(width) - chars : 0;
  if (!left) out.append(pad, ' ');
  out.append(s, len);
  if (left) out.append(pad, ' ');
}

long long ArgAsInt(const fmt::Arg& a) {
  switch (a.kind) {
    case fmt::Arg::kInt: return a.i;
    case fmt::Arg::kUInt: return static_cast<long long>(a.u);
    case fmt::Arg::kDouble: return static_cast<long long>(a.d);
    case fmt::Arg::kStr:
    case fmt::Arg::kPtr: return static_cast<long long>(reinterpret_cast<uintptr_t>(a.p));
    default: return 0;
  }
}

// Strings and pointers have no useful floating value and count as 0.0.
double ArgAsDouble(const fmt::Arg& a) {
  switch (a.kind) {
    case fmt::Arg::kInt: return static_cast<double>(a.i);
    case fmt::Arg::kUInt: return static_cast<double>(a.u);
    case fmt::Arg::kDouble: return a.d;
    default: return 0.0;
  }
}

}  // namespace

void SetStringLookup(StringLookup lookup) { g_lookup.store(lookup); }
StringLookup GetStringLookup() { return g_lookup.load(); }

std::string Utf8Prefix(const std::string& text, size_t chars) {
  return text.substr(0, PrefixBytes(text.data(), text.size(), chars));
}

namespace fmt {

// Appends to out and leaves what is already there. Arguments are consumed from left to right,
// including those taken by '*' for width and precision; surplus ones are ignored.
void FormatArgs(std::string& out, const char* format, const Arg* args, int count) {
  if (!format) return;
  int next = 0;
  const Arg none;
  // Once the arguments run out, every further request gets the empty `none`, so a format with too
  // many conversions never reads past the array.
  auto take = [&]() -> const Arg& { return next < count ? args[next++] : none; };

  const char* p = format;
  while (*p) {
    const char* pct = std::strchr(p, '%');
    if (!pct) {
      out.append(p);
      break;
    }
    out.append(p, static_cast<size_t>(pct - p));
    p = pct + 1;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    // Flags, width and precision are copied into the pattern for snprintf.
    std::string pattern = "%";
    // Kept apart from the pattern because %s and %c are padded by AppendPadded, not by snprintf.
    bool left = false;
    // The test for the end comes first because strchr also finds the terminating NUL of its set.
    while (*p && std::strchr("-+ #0", *p)) {
      if (*p == '-') left = true;
      pattern += *p++;
    }
    long width = -1;
    if (*p == '*') {
      ++p;
      width = static_cast<long>(ArgAsInt(take()));
      // A negative width from an argument means left alignment: -8 acts like "%-8".
      if (width < 0) {
        left = true;
        pattern += '-';
        width = -width;
      }
      pattern += std::to_string(width);
    } else {
      if (*p >= '0' && *p <= '9') width = 0;
      while (*p >= '0' && *p <= '9') {
        // The number stops growing once it reaches 100000, so a long run of digits cannot overflow
        // it; the largest possible value is 999999.
        if (width < 100000) width = width * 10 + (*p - '0');
        pattern += *p++;
      }
    }
    long precision = -1;
    if (*p == '.') {
      pattern += *p++;
      // A lone '.' means precision 0, while -1 stands for no precision at all.
      precision = 0;
      if (*p == '*') {
        ++p;
        precision = static_cast<long>(ArgAsInt(take()));
        if (precision < 0) {
          precision = -1;
          // A negative precision from an argument counts as none given, so the '.' already copied
          // to the pattern is taken back.
          pattern.pop_back();
        } else {
          pattern += std::to_string(precision);
        }
      } else {
        while (*p >= '0' && *p <= '9') {
          if (precision < 100000) precision = precision * 10 + (*p - '0');
          pattern += *p++;
        }
      }
    }
    // Size prefix: 0 = 32 bits (none, "l", "I32"), 1 = short, 2 = char, 3 = 64 bits.
    int size = 0;
    // Prefixes are consumed here and never copied to the pattern; the integer cases narrow the
    // value and add their own "ll". "I64" and "I32" must be tested before a bare 'I', which would
    // leave the '6' or '3' to be read as the conversion.
    for (;;) {
      if (*p == 'h') {
        size = (size == 1) ? 2 : 1;
        ++p;
      } else if (*p == 'l') {
        if (p[1] == 'l') {
          size = 3;
          p += 2;
        } else {
          ++p;
        }
      } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
        size = 3;
        p += 3;
      } else if (*p == 'I' && p[1] == '3' && p[2] == '2') {
        p += 3;
      } else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j' || *p == 'q') {
        size = 3;
        ++p;
      } else if (*p == 'L' || *p == 'w') {
        ++p;
      } else {
        break;
      }
    }
    const char conv = *p;
    // A format that ends inside a conversion prints nothing for it.
    if (!conv) break;
    ++p;
    switch (conv) {
      case 'd':
      case 'i': {
        long long v = ArgAsInt(take());
        // Narrows to the size the format names, then prints as 64 bits: 70000 with "%hd" gives
        // 70000 - 65536 = 4464, and an unsigned 0xFFFFFFFF with "%d" gives -1.
        if (size == 0) v = static_cast<int32_t>(v);
        else if (size == 1) v = static_cast<int16_t>(v);
        else if (size == 2) v = static_cast<signed char>(v);
        AppendPrintf(out, (pattern + "lld").c_str(), v);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long long v = static_cast<unsigned long long>(ArgAsInt(take()));
        // Cutting the sign extension makes -1 with "%x" print ffffffff instead of sixteen f's.
        if (size == 0) v = static_cast<uint32_t>(v);
        else if (size == 1) v = static_cast<uint16_t>(v);
        else if (size == 2) v = static_cast<unsigned char>(v);
        AppendPrintf(out, (pattern + "ll" + conv).c_str(), v);
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        AppendPrintf(out, (pattern + conv).c_str(), ArgAsDouble(take()));
        break;
      case 'c':
      case 'C': {
        // The argument is one byte. From 0x80 up it is read as Windows-1252 and becomes UTF-8, so
        // 0xE9 is written as the two bytes of "é". A zero byte is appended as an embedded NUL.
        const unsigned char c = static_cast<unsigned char>(ArgAsInt(take()));
        const std::string text = c < 0x80 ? std::string(1, static_cast<char>(c))
                                          : Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
        AppendPadded(out, text.data(), text.size(), left, width);
        break;
      }
      case 's':
      case 'S': {
        const Arg& a = take();
        // An argument that is not a string is never read as one; it prints "(null)", as a null
        // string does.
        const char* s = (a.kind == Arg::kStr && a.s) ? a.s : "(null)";
        // The whole string is measured before the precision applies, so it must be NUL-terminated
        // even with "%.3s". The precision then counts characters, not bytes.
        size_t len = std::strlen(s);
        if (precision >= 0) len = PrefixBytes(s, len, static_cast<size_t>(precision));
        AppendPadded(out, s, len, left, width);
        break;
      }
      case 'p': {
        const Arg& a = take();
        // Flags and width are left out for pointers, and an argument of another kind prints as a
        // null pointer.
        const void* v = (a.kind == Arg::kPtr || a.kind == Arg::kStr) ? a.p : nullptr;
        AppendPrintf(out, "%p", v);
        break;
      }
      case 'n':
        take();  // never writes through an argument
        break;
      // An unknown conversion is echoed without its flags and width and takes no argument of its
      // own: "%5y" gives "%y".
      default:
        out += '%';
        out += conv;
        break;
    }
  }
}

}  // namespace fmt
}  // namespace qv

// Copies exactly length bytes, embedded NULs included, so that many must be readable. Null text or
// a length of zero or less gives an empty string.
CString::CString(const char* text, int length) {
  if (text && length > 0) m_s.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_s.assign(static_cast<size_t>(repeat), ch);
}

CString operator+(const CString& a, const CString& b) {
  CString r;
  r.m_s.reserve(a.m_s.size() + b.m_s.size());
  r.m_s = a.m_s;
  r.m_s += b.m_s;
  return r;
}
CString operator+(const CString& a, const char* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// Null compares as an empty string. strcmp promises only the sign of its result, which is reduced
// here to -1, 0 or 1.
int CString::Compare(const char* text) const {
  const int r = std::strcmp(m_s.c_str(), text ? text : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folds ASCII letters to lower case, which also decides the order: '_' (0x5F) sorts before 'A',
// compared as 'a' (0x61). Other bytes compare as they are, so "É" and "é" differ.
int CString::CompareNoCase(const char* text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  for (;; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(qv::AsciiLower(static_cast<char>(*a)));
    const unsigned char cb = static_cast<unsigned char>(qv::AsciiLower(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

// The full length is more than can follow first, and the other overload cuts it to what is left.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int len = GetLength();
  // Clamping first before count keeps len - first from going negative and substr from throwing. On
  // "Hello", Mid(3, 10) has 2 bytes left and gives "lo".
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first > len) first = len;
  if (count > len - first) count = len - first;
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// Counts bytes, where Utf8Prefix counts characters.
CString CString::Left(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* charSet) const {
  return Left(static_cast<int>(std::strspn(m_s.c_str(), charSet ? charSet : "")));
}

// With a null set nothing stops the span, so the text comes back whole up to its first NUL;
// SpanIncluding gives an empty string in that case.
CString CString::SpanExcluding(const char* charSet) const {
  return Left(static_cast<int>(std::strcspn(m_s.c_str(), charSet ? charSet : "")));
}

void CString::MakeUpper() {
  for (char& c : m_s) c = qv::AsciiUpper(c);
}

void CString::MakeLower() {
  for (char& c : m_s) c = qv::AsciiLower(c);
}

// Reverses the order of characters but keeps the bytes within each one, so "aé" becomes "éa" and
// stays valid UTF-8. Each step moves back over continuation bytes, taking 4 bytes at most and at
// least one.
void CString::MakeReverse() {
  std::string r;
  r.reserve(m_s.size());
  size_t end = m_s.size();
  while (end > 0) {
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(m_s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    r.append(m_s, start, end - start);
    end = start;
  }
  m_s.swap(r);
}

int CString::Replace(char oldCh, char newCh) {
  int n = 0;
  // Replacing a character by itself reports 0, even where it occurs.
  if (oldCh == newCh) return 0;
  for (char& c : m_s)
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  return n;
}

// The search resumes behind each match in the original text, so inserted text is not searched
// again: "a" to "aa" in "aa" gives "aaaa" and returns 2. The string changes only at the final
// swap, so both arguments may point into it. An empty oldText is refused because it would match at
// the same place forever.
int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const size_t oldLen = std::strlen(oldText);
  const char* with = newText ? newText : "";
  int n = 0;
  std::string r;
  size_t from = 0;
  for (size_t at = m_s.find(oldText, 0, oldLen); at != std::string::npos; at = m_s.find(oldText, from, oldLen)) {
    r.append(m_s, from, at - from);
    r += with;
    from = at + oldLen;
    ++n;
  }
  if (n) {
    r.append(m_s, from, std::string::npos);
    m_s.swap(r);
  }
  return n;
}

int CString::Remove(char ch) {
  const size_t before = m_s.size();
  std::erase(m_s, ch);
  return static_cast<int>(before - m_s.size());
}

// An index outside the string is moved to the nearer end, so a large one appends. Returns the new
// length.
int CString::Insert(int index, char ch) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_s.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (text) m_s.insert(static_cast<size_t>(index), text);
  return GetLength();
}

// A count reaching past the end deletes up to the end; an index at or past the end deletes
// nothing. Returns the new length.
int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

void CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && qv::IsBlank(static_cast<unsigned char>(m_s[i]))) ++i;
  m_s.erase(0, i);
}

void CString::TrimLeft(char target) {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == target) ++i;
  m_s.erase(0, i);
}

void CString::TrimLeft(const char* targets) {
  if (!targets) return;
  m_s.erase(0, std::min(m_s.size(), std::strspn(m_s.c_str(), targets)));
}

void CString::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && qv::IsBlank(static_cast<unsigned char>(m_s[n - 1]))) --n;
  m_s.resize(n);
}

void CString::TrimRight(char target) {
  size_t n = m_s.size();
  while (n > 0 && m_s[n - 1] == target) --n;
  m_s.resize(n);
}

void CString::TrimRight(const char* targets) {
  // An empty set must leave here: strchr also finds the terminating NUL of its set, so trailing
  // NUL bytes are trimmed along with the listed ones.
  if (!targets || !*targets) return;
  size_t n = m_s.size();
  while (n > 0 && std::strchr(targets, m_s[n - 1])) --n;
  m_s.resize(n);
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  const size_t at = m_s.find(ch, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const {
  if (!text) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is allowed, unlike in the search for a single character, because
  // empty text is found there: in "abc", searching "" from 3 gives 3.
  if (start > GetLength()) return -1;
  const size_t at = m_s.find(text, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const size_t at = m_s.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* charSet) const {
  if (!charSet || !*charSet) return -1;
  const size_t at = m_s.find_first_of(charSet);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Formats into a separate string and swaps at the end, so an argument may point to this string's
// own text.
void CString::FormatList(const char* format, const qv::fmt::Arg* args, int count) {
  std::string out;
  qv::fmt::FormatArgs(out, format, args, count);
  m_s.swap(out);
}

void CString::FormatIdList(UINT formatId, const qv::fmt::Arg* args, int count) {
  CString format;
  // When the lookup fails, format stays empty and so does the result.
  format.LoadString(formatId);
  FormatList(format, args, count);
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    m_s.clear();
    return;
  }
  va_list copy;
  // Formatting uses up a va_list, so the first pass works on a copy and args stays fresh for the
  // second pass, needed from 256 bytes up.
  va_copy(copy, args);
  char local[256];
  const int n = qv::VsnprintfC(local, sizeof local, format, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
  } else if (static_cast<size_t>(n) < sizeof local) {
    m_s.assign(local, static_cast<size_t>(n));
  } else {
    // One extra byte holds the terminating NUL and is cut off again below. m_s is untouched until
    // the text is complete, so arguments may point into it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    qv::VsnprintfC(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    m_s.swap(out);
  }
}

// Growing fills with NULs and makes minLength bytes writable, and GetLength reports the grown size
// until ReleaseBuffer is called. The pointer lasts only until the string is next changed.
char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
  return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return m_s.data();
}

// A negative length cuts at the first NUL: after GetBuffer(100) and writing "abc" with its
// terminator, the length becomes 3. A length beyond the current size is ignored.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else if (static_cast<size_t>(newLength) <= m_s.size()) {
    m_s.resize(static_cast<size_t>(newLength));
  }
}

BOOL CString::LoadString(UINT id) {
  m_s.clear();
  // Read once into a local, so that a change by another thread cannot turn it null between the
  // test and the call.
  const qv::StringLookup lookup = qv::GetStringLookup();
  if (!lookup) return FALSE;
  if (!lookup(id, m_s)) {
    // The lookup writes directly into m_s and may have left part of a text there before it failed.
    m_s.clear();
    return FALSE;
  }
  return TRUE;
}
