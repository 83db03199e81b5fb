// A small host font list for the tests: the seven functions the combo calls, over a fixed table.
#pragma once
#include "cbfont.h"

#include <QtCore/QRect>
#include <string>
#include <vector>

namespace pickratest {

struct TestFont {
  const char* name;
  int kind;
};

// TrueType fonts 0-2, the suite's own 3-4, Baublys 5, Adobe 6, partner 7.
inline const std::vector<TestFont>& Fonts() {
  static const std::vector<TestFont> fonts = {
      {"Arial", 5}, {"Times New Roman", 5}, {"Courier", 5}, {"Helvetica Engrave", 1},
      {"Block", 1}, {"Script B", 3},        {"Garamond", 4}, {"Partner Sans", 2},
  };
  return fonts;
}

// The text and rectangle are held by value, so a test can still inspect them after the drawing
// call has returned.
struct SampleCall {
  int font;
  std::u16string text;
  int length;
  QRect rect;
  UINT format;
};

// One list is shared by the whole test program. Nothing here empties it, so a test that counts
// calls must clear it first or compare with the earlier size.
inline std::vector<SampleCall>& SampleCalls() {
  static std::vector<SampleCall> calls;
  return calls;
}
inline std::vector<std::string>& AddedPaths() {
  static std::vector<std::string> paths;
  return paths;
}

inline int FontGetCount() { return static_cast<int>(Fonts().size()); }
inline int FontGetKind(int font) {
  // An index outside the table reads as kind 5, the same as "Arial"; FontGetName returns null for
  // it instead.
  return font >= 0 && font < FontGetCount() ? Fonts()[static_cast<size_t>(font)].kind : 5;
}
// Trailing spaces are ignored, so "Arial  " gives 0, but case counts. A null name is treated as
// empty and matches nothing. Since a miss also returns 0, only notFound tells it from a real
// "Arial".
inline int FontFindByName(const char* name, int* notFound) {
  std::string n = name ? name : "";
  while (!n.empty() && n.back() == ' ') n.pop_back();
  for (int i = 0; i < FontGetCount(); ++i)
    if (n == Fonts()[static_cast<size_t>(i)].name) {
      if (notFound) *notFound = 0;
      return i;
    }
  if (notFound) *notFound = 1;
  return 0;  // "Arial"
}
inline int FontQuery(int) { return 0; }
inline const char* FontGetName(int font) {
  return font >= 0 && font < FontGetCount() ? Fonts()[static_cast<size_t>(font)].name : nullptr;
}
inline int FontDrawSample(QPainter*, int font, const char16_t* text, int length, QRect* rect, UINT format) {
  SampleCalls().push_back({font, std::u16string(text, static_cast<size_t>(length)), length, *rect, format});
  return 1;
}
inline int FontAddVyq(const char* path) {
  AddedPaths().push_back(path);
  return 1;
}

inline void InstallHost() {
  // The position in the table is what identifies a function: all entries share the type FONTFN, so
  // the compiler can't notice two being swapped.
  FONTFN table[7] = {AsFontFn(&FontGetCount), AsFontFn(&FontGetKind), AsFontFn(&FontFindByName),
                     AsFontFn(&FontQuery),    AsFontFn(&FontGetName), AsFontFn(&FontDrawSample),
                     AsFontFn(&FontAddVyq)};
  CCbFont::SetFpfn(table, 7);
}

}  // namespace pickratest
