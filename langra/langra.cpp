// The ten exports of Langra.
#include "langra.h"

#include "fontprobe.h"
#include "langtable.h"
#include "userlocale.h"

#include <cstring>
#include <type_traits>

using namespace langra;

int KxInstGetMyVersion(void) { return 10; }

int KxGetLanguageGroup(int index) {
  const LanguageRow* row = LanguageAt(index);
  return row ? row->group : -1;
}

// The result comes from the lookup, not from the copy, so a null or short buffer does not change
// it.
int KxGetNameLanguageGroup(char* buf, int len, int code) {
  const char* name = GroupName(code);
  CopyText(name ? name : "UNKNOWN GROUP", buf, len);
  return name ? code : -1;
}

int KxGetLanguageAbreviate(char* buf, int len, int index) {
  const LanguageRow* row = LanguageAt(index);
  CopyText(row ? row->abbreviation : "US", buf, len);
  return row ? index : -1;
}

int KxGetLanguageName(char* buf, int len, int index) {
  const LanguageRow* row = LanguageAt(index);
  CopyText(row ? row->name : "English", buf, len);
  return row ? index : -1;
}

int KxInstGetUserLanguage(char* buf, int len) {
  const int index = IndexOfLanguageId(UserDefaultLanguageId());
  // The -1 of an unlisted language is returned as it is, while row 0 supplies the text, because
  // LanguageAt(-1) would give null here. Identifier 0x0408 has primary language 0x08, which has no
  // row, so the caller gets "US" and -1.
  CopyText(LanguageAt(index < 0 ? 0 : index)->abbreviation, buf, len);
  return index;
}

int KxInstGetOrbiskOldLng(int index) {
  const LanguageRow* row = LanguageAt(index);
  // Outside the table the answer is 0, not -1, so index 21 reads the same as index 6, whose row
  // holds 0.
  return row ? row->olderIndex : 0;
}

// The comparison with 1 also turns the -1 of a locale name without a known territory, such as
// "en", into 0.
int KxInstGetUserNumberUnit(void) { return MeasurementOfLocaleName(UserMeasurementLocale()) == 1 ? 1 : 0; }

int KxIsFontInstalled(const char* fontFile) { return CanLoadFontFile(fontFile) ? 1 : 0; }

// The name is always ended inside the buffer: a caller that prints or copies the text it gets
// never reads past its buffer, however short.
int KxGetNameOfFont(const char* /*fontFile*/, char* buf, int len) {
  if (buf && len > 0) {
    // strncpy fills what is left of the len - 1 bytes with zeros but adds no terminator when the
    // name is cut, hence the store after it. A len of 5 gives "TheF" and a zero; a len of 1 copies
    // nothing and leaves an empty text.
    std::strncpy(buf, "TheFont", static_cast<size_t>(len) - 1);
    buf[len - 1] = '\0';
  }
  return 0;
}

// The entries keep the types callers bind them with.
static_assert(std::is_same_v<decltype(&KxInstGetMyVersion), KxInstGetMyVersionProc>);
// Callers cast a looked-up address to these types, where the compiler can't check it; a changed
// signature stops the build here instead.
static_assert(std::is_same_v<decltype(&KxGetLanguageGroup), KxGetLanguageGroupProc>);
static_assert(std::is_same_v<decltype(&KxGetNameLanguageGroup), KxGetNameLanguageGroupProc>);
static_assert(std::is_same_v<decltype(&KxGetLanguageAbreviate), KxGetLanguageAbreviateProc>);
static_assert(std::is_same_v<decltype(&KxGetLanguageName), KxGetLanguageNameProc>);
static_assert(std::is_same_v<decltype(&KxInstGetUserLanguage), KxInstGetUserLanguageProc>);
static_assert(std::is_same_v<decltype(&KxInstGetOrbiskOldLng), KxInstGetOrbiskOldLngProc>);
static_assert(std::is_same_v<decltype(&KxInstGetUserNumberUnit), KxInstGetUserNumberUnitProc>);
static_assert(std::is_same_v<decltype(&KxIsFontInstalled), KxIsFontInstalledProc>);
static_assert(std::is_same_v<decltype(&KxGetNameOfFont), KxGetNameOfFontProc>);
