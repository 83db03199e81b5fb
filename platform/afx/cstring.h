// CString: the suite's string class.
//
// Encoding: the text held in memory is UTF-8. Lengths, indices and counts of every member
// are in bytes of that UTF-8 text (for ASCII text, bytes and characters are the same).
// Files, archives and ini files store the text as single-byte Windows-1252; the conversion
// happens once, at that boundary (CArchive's string operators, the profile functions), never
// inside CString.
//
// Case mapping and case-insensitive comparison touch ASCII letters only, as the original
// runtime did in its default "C" locale; blanks are the C-locale white-space characters.
//
// Format is printf-style and type-checked: the arguments are captured with their types, so
// a CString may be passed directly for %s, numbers are always written in the C locale
// (a dot as decimal separator whatever setlocale says), integer conversions without a size
// prefix or with "l" take 32-bit values as the original platform did ("ll", "I64" take 64),
// and %c of a byte 0x80..0xFF inserts that Windows-1252 character.
#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>

#include "win/windefs.h"

namespace qv {

// Look-up of a user text by string id, installed by the user-interface layer. Returns false
// when the id has no text. The text is UTF-8.
using StringLookup = bool (*)(unsigned id, std::string& utf8);
void SetStringLookup(StringLookup lookup);
StringLookup GetStringLookup();

// The first `chars` characters of a UTF-8 text (a character: a lead byte and its continuation
// bytes), for fields that take a text only up to a number of characters; the whole text when it
// has no more.
std::string Utf8Prefix(const std::string& text, size_t chars);

namespace fmt {
// One captured argument of CString::Format.
struct Arg {
  enum Kind : unsigned char { kNone, kInt, kUInt, kDouble, kStr, kPtr } kind = kNone;
  union {
    long long i;
    unsigned long long u;
    double d;
    const char* s;
    const void* p;
  };
  Arg() : i(0) {}
};

template <class T>
Arg MakeArg(const T& v) {
  Arg a;
  if constexpr (std::is_enum_v<T>) {
    a.kind = Arg::kInt;
    a.i = static_cast<long long>(v);
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) {
      a.kind = Arg::kInt;
      a.i = v;
    } else {
      a.kind = Arg::kUInt;
      a.u = v;
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    a.kind = Arg::kDouble;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    a.kind = Arg::kStr;
    a.s = v.c_str();
  } else if constexpr (std::is_convertible_v<const T&, const char*>) {
    a.kind = Arg::kStr;  // char arrays, char pointers, CString
    a.s = static_cast<const char*>(v);
  } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    a.kind = Arg::kPtr;
    a.p = v;
  } else {
    static_assert(std::is_pointer_v<T>, "CString::Format: argument type cannot be formatted");
  }
  return a;
}

// Appends the formatted text to out.
void FormatArgs(std::string& out, const char* format, const Arg* args, int count);
}  // namespace fmt

}  // namespace qv

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text) : m_s(text ? text : "") {}
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const std::string& utf8) : m_s(utf8) {}
  CString(std::string&& utf8) noexcept : m_s(std::move(utf8)) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text) {
    m_s.assign(text ? text : "");
    return *this;
  }
  CString& operator=(char ch) {
    m_s.assign(1, ch);
    return *this;
  }
  CString& operator=(const std::string& utf8) {
    m_s = utf8;
    return *this;
  }

  // Size and content.
  int GetLength() const { return static_cast<int>(m_s.size()); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int index) const { return m_s[static_cast<size_t>(index)]; }
  char operator[](int index) const { return m_s[static_cast<size_t>(index)]; }
  void SetAt(int index, char ch) { m_s[static_cast<size_t>(index)] = ch; }
  operator const char*() const { return m_s.c_str(); }
  const std::string& Utf8() const { return m_s; }

  // Concatenation.
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) m_s += text;
    return *this;
  }
  CString& operator+=(char ch) {
    m_s += ch;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // Comparison: byte order (strcmp); CompareNoCase folds ASCII letters; Collate is Compare.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const { return Compare(text); }

  // Extraction; out-of-range arguments are clamped as the class library does.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;

  // In-place changes.
  void MakeUpper();
  void MakeLower();
  void MakeReverse();  // reverses the characters, keeping each UTF-8 sequence whole
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);
  void TrimLeft();
  void TrimLeft(char target);
  void TrimLeft(const char* targets);
  void TrimRight();
  void TrimRight(char target);
  void TrimRight(const char* targets);
  void Trim() {
    TrimRight();
    TrimLeft();
  }
  void Trim(char target) {
    TrimRight(target);
    TrimLeft(target);
  }
  void Trim(const char* targets) {
    TrimRight(targets);
    TrimLeft(targets);
  }

  // Searching; -1 when not found.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int start) const;
  int Find(const char* text) const { return Find(text, 0); }
  int Find(const char* text, int start) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Formatting (see the header comment).
  template <class... A>
  void Format(const char* format, const A&... args) {
    const qv::fmt::Arg list[] = {qv::fmt::MakeArg(args)..., qv::fmt::Arg()};
    FormatList(format, list, static_cast<int>(sizeof...(A)));
  }
  // The format text is the string table entry `formatId`.
  template <class... A>
  void Format(UINT formatId, const A&... args) {
    const qv::fmt::Arg list[] = {qv::fmt::MakeArg(args)..., qv::fmt::Arg()};
    FormatIdList(formatId, list, static_cast<int>(sizeof...(A)));
  }
  // printf-style with a va_list: the caller answers for the argument types; the numbers are
  // still written in the C locale.
  void FormatV(const char* format, va_list args);

  // Raw buffer access. GetBuffer returns a writable buffer of at least minLength bytes
  // (plus the terminating zero) holding the current text; ReleaseBuffer(-1) takes the
  // length up to the first zero byte, ReleaseBuffer(n) keeps n bytes.
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void FreeExtra() { m_s.shrink_to_fit(); }

  // Loads the text of string id `id` through the installed look-up; FALSE (and an empty
  // string) when there is no look-up or no such text.
  BOOL LoadString(UINT id);

 private:
  void FormatList(const char* format, const qv::fmt::Arg* args, int count);
  void FormatIdList(UINT formatId, const qv::fmt::Arg* args, int count);

  std::string m_s;
};

inline bool operator==(const CString& a, const CString& b) { return a.Utf8() == b.Utf8(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
