// Readers of machine-file keys.
#include "usiprof.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "usicore.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace {

constexpr char kSentinel[] = "COUCOU";

// The raw value of a key through the profile service with the sentinel as default; false when
// the key is absent (no value, an empty one or the sentinel in any case).
bool ReadRaw(const char* section, const char* key, const char* file, char* buf, int size) {
  GetPrivateProfileStringA(section, key, kSentinel, buf, static_cast<DWORD>(size), file);
  return buf[0] != '\0' && strcasecmp(buf, kSentinel) != 0;
}

// A value of the profile layer (UTF-8) as the machine file's Windows-1252 bytes, cut to the
// capacity.
void CopyBytes(const char* utf8, char* out, int capacity) {
  const std::string bytes = qv::Utf8ToCp1252(utf8);
  const size_t n = bytes.size() < static_cast<size_t>(capacity - 1) ? bytes.size() : static_cast<size_t>(capacity - 1);
  std::memcpy(out, bytes.data(), n);
  out[n] = '\0';
}

int ClampToInt(long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A list of numbers: each followed by exactly one separator of any kind; the first entry that
// does not parse keeps its default, and so do all after it.
template <typename T, typename Parse>
int ReadList(const char* section, const char* key, const char* file, const T* defs, T* outs, int count, Parse parse) {
  char buf[128];
  for (int i = 0; i < count; ++i) outs[i] = defs[i];
  if (!ReadRaw(section, key, file, buf, sizeof buf)) return 0;
  const char* p = buf;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    const T v = parse(p, &end);
    if (end == p) break;
    outs[i] = v;
    p = end;
    if (*p) ++p;
  }
  return 0;
}

}  // namespace

int ProfUnescape(char* text) {
  char* w = text;
  const char* r = text;
  while (*r) {
    if (*r != '\\') {
      *w++ = *r++;
      continue;
    }
    ++r;
    if (*r == '\0') break;  // a backslash at the very end is dropped
    if (*r >= '0' && *r <= '9') {
      int code = 0;
      for (int i = 0; i < 3 && *r >= '0' && *r <= '9'; ++i) code = code * 10 + (*r++ - '0');
      *w++ = static_cast<char>(code % 256);
      continue;
    }
    switch (*r) {
      case 'b': *w++ = '\b'; break;
      case 'f': *w++ = '\f'; break;
      case 'n': *w++ = '\n'; break;
      case 'r': *w++ = '\r'; break;
      case 't': *w++ = '\t'; break;
      default: *w++ = *r; break;
    }
    ++r;
  }
  *w = '\0';
  return static_cast<int>(w - text);
}

int ProfReadString(const char* section, const char* key, const char* file, const char* def, char* out,
                   int capacity) {
  if (capacity <= 0) return 1;
  // The profile layer gives UTF-8 (up to four bytes a character); the machine gets the file's own
  // Windows-1252 bytes.
  std::string text(static_cast<size_t>(capacity) * 4 + 4, '\0');
  GetPrivateProfileStringA(section, key, def ? def : "", text.data(), static_cast<DWORD>(text.size()), file);
  CopyBytes(text.c_str(), out, capacity);
  ProfUnescape(out);
  return 1;
}

int ProfReadQuotedList(const char* section, const char* key, const char* file, char* const* outs, int count,
                       int capacity) {
  for (int i = 0; i < count; ++i) outs[i][0] = '\0';
  char utf8[1024], raw[258];
  if (!ReadRaw(section, key, file, utf8, sizeof utf8)) return 0;
  CopyBytes(utf8, raw + 1, 256);
  // The profile service takes off one pair of enclosing quotes ("A","B" arrives as A","B); put
  // it back, so that the first and the last text keep their quotes.
  const char* v = raw + 1;
  const size_t n = std::strlen(v);
  if (v[0] != '"' || (n >= 2 && v[n - 1] == '"')) {
    raw[0] = '"';
    raw[n + 1] = '"';
    raw[n + 2] = '\0';
    v = raw;
  }
  int k = 0;
  while (k < count) {
    const char* open = std::strchr(v, '"');
    if (!open) break;
    const char* close = std::strchr(open + 1, '"');
    const size_t len = close ? static_cast<size_t>(close - open - 1) : std::strlen(open + 1);
    const size_t keep = len < static_cast<size_t>(capacity - 1) ? len : static_cast<size_t>(capacity - 1);
    std::memcpy(outs[k], open + 1, keep);
    outs[k][keep] = '\0';
    ++k;
    if (!close) break;
    v = close + 1;
  }
  return 0;
}

int ProfReadNumberedStrings(const char* section, const char* countKey, const char* file, int limit,
                            const char* prefix, char* outs, int capacity, int* n) {
  int count = static_cast<int>(GetPrivateProfileIntA(section, countKey, 0, file));
  if (count >= limit) count = limit;
  if (count <= 0) count = 0;
  char key[96];
  for (int i = 0; i < count; ++i) {
    std::snprintf(key, sizeof key, "%s%d", prefix, i);
    ProfReadString(section, key, file, "", outs + static_cast<size_t>(i) * capacity, capacity);
  }
  if (n) *n = count;
  return count;
}

int ProfReadInt(const char* section, const char* key, const char* file, int def, int* out) {
  char buf[32];
  if (!ReadRaw(section, key, file, buf, sizeof buf)) {
    *out = def;
    return 1;
  }
  *out = ClampToInt(std::strtol(buf, nullptr, 0));
  return 1;
}

int ProfReadSwitch(const char* section, const char* key, const char* file, int def, int* out) {
  int v = 0;
  ProfReadInt(section, key, file, def, &v);
  *out = v != 0 ? 1 : 0;
  return 1;
}

int ProfReadIntList(const char* section, const char* key, const char* file, const int* defs, int* outs, int count) {
  return ReadList(section, key, file, defs, outs, count,
                  [](const char* p, char** end) { return ClampToInt(std::strtol(p, end, 0)); });
}

int ProfReadDouble(const char* section, const char* key, const char* file, double def, double* out) {
  char buf[32];
  if (!ReadRaw(section, key, file, buf, sizeof buf)) {
    *out = def;
    return 1;
  }
  // strtod, not atof: only strtod says in errno that the value was out of range.
  errno = 0;
  const double v = std::strtod(buf, nullptr);
  if (errno == ERANGE) {
    *out = def;
    return 0;
  }
  *out = v;
  return 1;
}

int ProfReadDoubleList(const char* section, const char* key, const char* file, const double* defs, double* outs,
                       int count) {
  return ReadList(section, key, file, defs, outs, count, [](const char* p, char** end) { return std::strtod(p, end); });
}

int ProfConversions(const char* format, char* out, int size) {
  int k = 0;
  for (const char* p = format; *p && k < size - 1; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    out[k++] = (*p && std::strchr("diouxXfFeEgGcs", *p)) ? *p : '?';
    if (!*p) break;
  }
  out[k] = '\0';
  return k;
}

int ProfFormatValid(const char* format, int kind) {
  if (!format) return 0;
  char conv[4];
  if (ProfConversions(format, conv, sizeof conv) != 1) return 0;
  switch (kind) {
    case kProfFormatInt: return conv[0] == 'd' || conv[0] == 'i';
    case kProfFormatReal: return std::strchr("fFeEgG", conv[0]) != nullptr;
    case kProfFormatText: return conv[0] == 's';
    default: return 0;
  }
}

int UsiKeyMissing(UsiContext* ctx, const char* section, const char* key, const char* file) {
  UsiSay(ctx, 9, key ? key : "", section ? section : "", file ? file : "");
  return 0;
}

int ProfReadFormat(UsiContext* ctx, const char* key, const char* def, int kind, char* out, int capacity) {
  ProfReadString(ctx->section, key, ctx->machineFile, def, out, capacity);
  if (ProfFormatValid(out, kind)) return 1;
  std::snprintf(out, static_cast<size_t>(capacity), "%s", def);
  UsiKeyMissing(ctx, ctx->section, key, ctx->machineFile);
  return 0;
}
