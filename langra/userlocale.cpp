/*
 * Parses POSIX locale names and maps them by table lookup to Windows language identifiers and
 * measurement codes. SplitLocaleName does the parsing for both mappings: it drops the codeset and
 * modifier, then cuts the rest at the first underscore. The parts it returns are views into the
 * caller's string, so that string must outlive them. Two readers pick the name from the
 * environment at each call; nothing is cached.
 */
#include "userlocale.h"

#include <cstdlib>

#include "win/nocase.h"

namespace langra {

namespace {

constexpr unsigned kLanguageNeutral = 0x0000;
constexpr unsigned kCustomUnspecified = 0x1000;  // a locale Windows has no number for
// Shifted above the 10 primary bits this adds 0x0400, so French 0x0C becomes 0x040C.
constexpr unsigned kSubDefault = 1;
constexpr unsigned kPrimaryChinese = 0x04;

// ISO 639 codes and the Windows primary language identifiers.
struct IsoPrimary {
  const char* iso;
  unsigned primary;
};
// Scanned from the top, and the first match is taken. Some codes share an identifier (hr, bs and
// sr all have 0x1A), so an identifier does not lead back to one code.
constexpr IsoPrimary kIsoPrimaries[] = {
    {"af", 0x36}, {"am", 0x5E}, {"ar", 0x01}, {"as", 0x4D}, {"az", 0x2C}, {"ba", 0x6D}, {"be", 0x23},
    {"bg", 0x02}, {"bn", 0x45}, {"bo", 0x51}, {"br", 0x7E}, {"bs", 0x1A}, {"ca", 0x03}, {"co", 0x83},
    {"cs", 0x05}, {"cy", 0x52}, {"da", 0x06}, {"de", 0x07}, {"dsb", 0x2E}, {"dv", 0x65}, {"el", 0x08},
    {"en", 0x09}, {"es", 0x0A}, {"et", 0x25}, {"eu", 0x2D}, {"fa", 0x29}, {"fi", 0x0B}, {"fil", 0x64},
    {"fo", 0x38}, {"fr", 0x0C}, {"fy", 0x62}, {"ga", 0x3C}, {"gd", 0x91}, {"gl", 0x56}, {"gsw", 0x84},
    {"gu", 0x47}, {"ha", 0x68}, {"he", 0x0D}, {"hi", 0x39}, {"hr", 0x1A}, {"hsb", 0x2E}, {"hu", 0x0E},
    {"hy", 0x2B}, {"id", 0x21}, {"ig", 0x70}, {"ii", 0x78}, {"in", 0x21}, {"is", 0x0F}, {"it", 0x10},
    {"iu", 0x5D}, {"iw", 0x0D}, {"ja", 0x11}, {"ka", 0x37}, {"kk", 0x3F}, {"kl", 0x6F}, {"km", 0x53},
    {"kn", 0x4B}, {"ko", 0x12}, {"kok", 0x57}, {"ks", 0x60}, {"ky", 0x40}, {"lb", 0x6E}, {"lo", 0x54},
    {"lt", 0x27}, {"lv", 0x26}, {"mi", 0x81}, {"mk", 0x2F}, {"ml", 0x4C}, {"mn", 0x50}, {"mni", 0x58},
    {"moh", 0x7C}, {"mr", 0x4E}, {"ms", 0x3E}, {"mt", 0x3A}, {"nb", 0x14}, {"ne", 0x61}, {"nl", 0x13},
    {"nn", 0x14}, {"no", 0x14}, {"oc", 0x82}, {"or", 0x48}, {"pa", 0x46}, {"pl", 0x15}, {"ps", 0x63},
    {"pt", 0x16}, {"qu", 0x6B}, {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19}, {"rw", 0x87}, {"sa", 0x4F},
    {"sah", 0x85}, {"sd", 0x59}, {"se", 0x3B}, {"si", 0x5B}, {"sk", 0x1B}, {"sl", 0x24}, {"sq", 0x1C},
    {"sr", 0x1A}, {"st", 0x6C}, {"sv", 0x1D}, {"sw", 0x41}, {"syr", 0x5A}, {"ta", 0x49}, {"te", 0x4A},
    {"tg", 0x28}, {"th", 0x1E}, {"ti", 0x73}, {"tk", 0x42}, {"tn", 0x32}, {"tr", 0x1F}, {"tt", 0x44},
    {"ug", 0x80}, {"uk", 0x22}, {"ur", 0x20}, {"uz", 0x43}, {"vi", 0x2A}, {"wo", 0x88}, {"xh", 0x34},
    {"yo", 0x6A}, {"zh", 0x04}, {"zu", 0x35},
};

// Chinese sublanguages by territory.
struct TerritorySub {
  const char* territory;
  unsigned sub;
};
constexpr TerritorySub kChineseSubs[] = {{"TW", 1}, {"CN", 2}, {"HK", 3}, {"SG", 4}, {"MO", 5}};

// Territories whose locales measure in the imperial (US) system.
constexpr const char* kImperialTerritories[] = {"US", "LR", "MM"};

// Fixed ranges keep the answer independent of the C runtime's locale, and bytes outside ASCII are
// refused.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// A codeset or modifier: letters, digits and "-", "_", "." (codeset only), at least one.
bool IsNamePart(std::string_view part, bool allowPoint) {
  if (part.empty()) return false;
  for (char c : part)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '-' && c != '_' && !(allowPoint && c == '.')) return false;
  return true;
}

// Splits off the ".codeset" and "@modifier" parts; false when one of them is malformed.
bool StripCodesetAndModifier(std::string_view& name) {
  // The modifier goes first because it follows the codeset: "ca_ES.UTF-8@euro" becomes
  // "ca_ES.UTF-8", then "ca_ES". Cutting at the point first would leave "@" inside the codeset,
  // which IsNamePart refuses.
  const size_t at = name.find('@');
  if (at != std::string_view::npos) {
    if (!IsNamePart(name.substr(at + 1), false)) return false;
    name = name.substr(0, at);
  }
  const size_t point = name.find('.');
  if (point != std::string_view::npos) {
    if (!IsNamePart(name.substr(point + 1), true)) return false;
    name = name.substr(0, point);
  }
  return true;
}

// The view points into the environment's own storage, so a later change of the variable can leave
// it dangling.
std::string_view FirstSetVariable(const char* first, const char* second, const char* third) {
  for (const char* variable : {first, second, third}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

}  // namespace

LocaleName SplitLocaleName(std::string_view name) {
  LocaleName result;
  // Longer than any locale name: not one (and never scanned further).
  if (name.size() > 128) return result;
  if (!StripCodesetAndModifier(name)) return result;
  // Tested after stripping, so "C.UTF-8" counts too. The match is case-sensitive: "c" falls
  // through and fails the length test below.
  if (name == "C" || name == "POSIX") {
    result.posix = true;
    return result;
  }
  const size_t underscore = name.find('_');
  const std::string_view language = name.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3) return result;
  for (char c : language)
    if (!IsAsciiLetter(c)) return result;
  std::string_view territory;
  // An underscore demands a territory: "en_" fails here, as does "en_US_x", whose rest "US_x" is
  // four characters long.
  if (underscore != std::string_view::npos) {
    territory = name.substr(underscore + 1);
    const bool letters = territory.size() == 2 && IsAsciiLetter(territory[0]) && IsAsciiLetter(territory[1]);
    const bool digits = territory.size() == 3 && IsAsciiDigit(territory[0]) && IsAsciiDigit(territory[1]) &&
                        IsAsciiDigit(territory[2]);
    if (!letters && !digits) return result;
  }
  // Filled in only once both parts have passed, so a bad territory leaves no language behind.
  result.language = language;
  result.territory = territory;
  return result;
}

unsigned LanguageIdOfLocaleName(std::string_view name) {
  const LocaleName parts = SplitLocaleName(name);
  // Must precede the empty-language test, since these names have no language either.
  if (parts.posix) return kLanguageNeutral;
  if (parts.language.empty()) return kCustomUnspecified;
  for (const IsoPrimary& p : kIsoPrimaries) {
    if (!qv::EqualNoCase(parts.language, p.iso)) continue;
    // The territory plays no part outside Chinese: "de_AT" and "de_DE" both give 0x0407.
    if (p.primary != kPrimaryChinese) return p.primary | (kSubDefault << 10);
    // "zh_HK" gives 0x04 | (3 << 10) = 0x0C04.
    for (const TerritorySub& t : kChineseSubs)
      if (qv::EqualNoCase(parts.territory, t.territory)) return p.primary | (t.sub << 10);
    // No territory, or one not in the table, leaves sublanguage 0: 0x0004.
    return p.primary;
  }
  return kCustomUnspecified;
}

std::string_view UserMessagesLocale() { return FirstSetVariable("LC_ALL", "LC_MESSAGES", "LANG"); }

std::string_view UserMeasurementLocale() { return FirstSetVariable("LC_ALL", "LC_MEASUREMENT", "LANG"); }

unsigned UserDefaultLanguageId() { return LanguageIdOfLocaleName(UserMessagesLocale()); }

int MeasurementOfLocaleName(std::string_view name) {
  const LocaleName parts = SplitLocaleName(name);
  // These names have no territory and would otherwise come out as -1.
  if (parts.posix) return 0;
  if (parts.territory.empty()) return -1;
  for (const char* imperial : kImperialTerritories)
    if (qv::EqualNoCase(parts.territory, imperial)) return 1;
  // Three-digit territories land here too, as the list holds letters only: "es_419" gives 0.
  return 0;
}

}  // namespace langra
