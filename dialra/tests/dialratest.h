// What the dial wizard's tests share: blocks as the host makes them, the host's lists, a small
// font list, and a snapshot of a block to compare every byte, text and tick record.
#pragma once
#include "cadranparam.h"
#include "cbfont.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace dialratest {

inline char* Dup(const char* s) { return s ? strdup(s) : nullptr; }

// A zeroed block from the C allocator, as the host prepares it.
inline CadranParam* NewBlock() { return static_cast<CadranParam*>(std::calloc(1, sizeof(CadranParam))); }

// The pattern with one tick record per character (each record's kind from its character, its
// length 0.001 * (position + 1) so that records can be told apart).
inline void SetPattern(CadranParam& b, const char* pattern) {
  std::free(b.pattern);
  std::free(b.ticks);
  b.pattern = Dup(pattern);
  const size_t n = std::strlen(pattern);
  b.ticks = n ? static_cast<CadranTick*>(std::calloc(n, sizeof(CadranTick))) : nullptr;
  for (size_t i = 0; i < n; ++i) {
    b.ticks[i].kindIndex = pattern[i] - '0';
    b.ticks[i].length = 0.001 * static_cast<double>(i + 1);
    b.ticks[i].width = 0.0005;
    b.ticks[i].labelHeight = 0.004;
    b.ticks[i].labelSpace = 0.002;
  }
}

inline void FreeHostBlock(CadranParam* b) {
  if (!b) return;
  std::free(b->pattern);
  std::free(b->ticks);
  std::free(b->fontName);
  std::free(b->reservedText);
  std::free(b->variableName);
  std::free(b);
}

// Everything a block holds, copied: its bytes, its pointers and what they point to.
struct Snapshot {
  std::vector<unsigned char> bytes;
  std::string pattern, fontName, reservedText, variableName;
  std::vector<unsigned char> ticks;
  explicit Snapshot(const CadranParam& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(&b);
    bytes.assign(p, p + sizeof(CadranParam));
    pattern = b.pattern ? b.pattern : "<null>";
    fontName = b.fontName ? b.fontName : "<null>";
    reservedText = b.reservedText ? b.reservedText : "<null>";
    variableName = b.variableName ? b.variableName : "<null>";
    if (b.pattern && b.ticks) {
      const auto* t = reinterpret_cast<const unsigned char*>(b.ticks);
      ticks.assign(t, t + std::strlen(b.pattern) * sizeof(CadranTick));
    }
  }
  bool operator==(const Snapshot&) const = default;
};

// The host's colour list: entry texts are the positions.
inline const std::vector<CadranColour>& Colours() {
  static const std::vector<CadranColour> colours = {
      {0x000000FF, "0"}, {0x0000FF00, "1"}, {0x00FF0000, "2"}, {0x00000000, "3"}};
  return colours;
}

inline const std::vector<const char*>& Names() {
  static const std::vector<const char*> names = {"CADRAN1", "Serial", "Batch"};
  return names;
}

// A host font list of three fonts.
inline const char* const kFonts[] = {"Arial", "Block", "Script"};
inline int FontCount() { return 3; }
inline int FontKind(int) { return FAMILY_TRUETYPE; }
inline int FontFind(const char* name, int* notFound) {
  for (int i = 0; i < 3; ++i)
    if (name && std::strcmp(name, kFonts[i]) == 0) {
      if (notFound) *notFound = 0;
      return i;
    }
  if (notFound) *notFound = 1;
  return 0;  // the host's fallback font
}
inline int FontQuery(int) { return 0; }
inline const char* FontName(int font) { return font >= 0 && font < 3 ? kFonts[font] : nullptr; }
inline int FontSample(QPainter*, int, const char16_t*, int, QRect*, UINT) { return 1; }
inline int FontAdd(const char*) { return 0; }
inline void InstallFonts() {
  FONTFN table[7] = {AsFontFn(&FontCount), AsFontFn(&FontKind), AsFontFn(&FontFind), AsFontFn(&FontQuery),
                     AsFontFn(&FontName),  AsFontFn(&FontSample), AsFontFn(&FontAdd)};
  CCbFont::SetFpfn(table, 7);
}

}  // namespace dialratest
