// The user's language and measurement system, taken from the POSIX locale settings of the
// environment, in the terms of Windows language identifiers and measurement codes.
#pragma once
#include <string_view>

namespace langra {

// The parts of a locale name "language[_territory][.codeset][@modifier]". A name that is not of
// this form (or "C"/"POSIX") has an empty language.
struct LocaleName {
  std::string_view language;   // 2 or 3 ASCII letters
  std::string_view territory;  // 2 ASCII letters or 3 digits, or empty
  bool posix = false;          // "C", "POSIX" or "C.<codeset>": the locale with no language
};
LocaleName SplitLocaleName(std::string_view name);

// Windows language identifier of a locale name: the primary language in the low 10 bits and the
// sublanguage above them. "C"/"POSIX" give 0 (neutral); a language Windows numbers gets its primary
// identifier with the default sublanguage 1 (Chinese takes its sublanguage from the
// territory: TW 1, CN 2, HK 3, SG 4, MO 5, none 0); a name of another language, or not a locale name at all,
// gives 0x1000, the identifier Windows gives a locale it has no number for.
unsigned LanguageIdOfLocaleName(std::string_view name);

// The locale name that decides the user's messages: LC_ALL, else LC_MESSAGES, else LANG (the
// first that is set and not empty), else "C".
std::string_view UserMessagesLocale();
// The same for measurements (LC_ALL, LC_MEASUREMENT, LANG).
std::string_view UserMeasurementLocale();

// LanguageIdOfLocaleName of the user's messages locale.
unsigned UserDefaultLanguageId();

// Measurement system of a locale name: 1 for the imperial (US) system, 0 for the metric one, -1
// when the name says nothing about it (not a locale name, or a language without a territory).
int MeasurementOfLocaleName(std::string_view name);

}  // namespace langra
