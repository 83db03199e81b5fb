/*
 * Reads and prints numbers by the rules of the "C" locale, whatever the calling thread uses.
 * Parsing hands one shared locale object to the strto*_l functions. Printing has no such parameter
 * here, so VsnprintfC switches the thread's locale for a single call, and the other formatters all
 * go through it.
 */
#include "numbers.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>

namespace qv {
namespace {

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Runs the formatting with the C locale as the thread's locale and puts the old one back.
class CLocaleScope {
 public:
  CLocaleScope() : old_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(old_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t old_;
};

}  // namespace

double StrtodC(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

double AtofC(const char* text) { return text ? strtod_l(text, nullptr, CLocale()) : 0.0; }

int AtoiC(const char* text) { return text ? static_cast<int>(strtol_l(text, nullptr, 10, CLocale())) : 0; }

int VsnprintfC(char* buffer, size_t size, const char* format, va_list args) {
  CLocaleScope scope;
  return vsnprintf(buffer, size, format, args);
}

int SnprintfC(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = VsnprintfC(buffer, size, format, args);
  va_end(args);
  return n;
}

std::string FormatC(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first pass uses up args, so a second one needs its own copy.
  va_copy(again, args);
  const int n = VsnprintfC(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  // n leaves out the terminator: 255 characters still fit, 256 take the second pass.
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n));
    // The extra byte lets the terminator land on the string's own.
    VsnprintfC(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

std::string Gcvt(double value, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 40) digits = 40;
  char text[64];
  SnprintfC(text, sizeof text, "%.*g", digits, value);
  std::string out(text);
  // An exponent counts too: 100000 with 3 digits stays "1e+05".
  if (out.find_first_of(".eEnN") == std::string::npos) out += '.';  // not for inf and nan
  return out;
}

}  // namespace qv

char* _gcvt(double value, int digits, char* buffer) {
  const std::string text = qv::Gcvt(value, digits);
  // At 17 digits the longest text, such as -1.2345678901234567e-308, takes 24 characters plus the
  // terminator.
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}
