// Number text in the C locale, whatever locale the process runs in (Qt sets the user's locale
// at start-up, where a comma may be the decimal separator). Files, ini values and exported
// formats always use a point.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

namespace qv {

// strtod/atof/atoi of the C locale: prefix parsing (leading blanks, sign, digits, point,
// exponent); text without a number gives 0.
double StrtodC(const char* text, char** end);
double AtofC(const char* text);
int AtoiC(const char* text);

// snprintf/vsnprintf of the C locale; the result is always terminated and cut to `size`.
int SnprintfC(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int VsnprintfC(char* buffer, size_t size, const char* format, va_list args);

// The same into a string.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The runtime's general format with `digits` significant digits (1 to 40): "%.*g" in the C
// locale, and a value that prints without a point or exponent keeps a trailing point ("255.",
// "0."), as the original runtime wrote it.
std::string Gcvt(double value, int digits);

}  // namespace qv

// Gcvt into the caller's buffer (which must hold digits + 8 characters); returns the buffer.
char* _gcvt(double value, int digits, char* buffer);
