/*
 * Reads Hershey stroke font text into glyph records, then converts those records into vector
 * glyphs of stored values scaled to the height of H. The two steps share only the vector of
 * records, whose order matters: the conversion assigns character codes by position and doesn't
 * look at the parsed glyph numbers. Both clear their outputs first and report failure through a
 * message and a false result.
 */
#include "hershey.h"

#include <algorithm>
#include <limits>

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// A right-aligned decimal field of `width` characters; blanks before the digits only.
bool ParseField(std::string_view f, int* value) {
  // An all-blank field passes as 0; a blank after a digit fails.
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  int v = 0;
  for (; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return false;
    v = v * 10 + (f[i] - '0');
  }
  *value = v;
  return true;
}

}  // namespace

bool ParseHershey(std::string_view text, std::vector<HersheyGlyph>* glyphs, std::string* error) {
  glyphs->clear();
  size_t pos = 0;
  // Records before the failing one stay in the vector, so its size plus one is the failing
  // record's number, counted from 1.
  auto fail = [&](const char* why) {
    *error = "record ";
    *error += std::to_string(glyphs->size() + 1);
    *error += ": ";
    *error += why;
    return false;
  };
  for (;;) {
    while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
    if (pos >= text.size()) return true;
    if (text.size() - pos < 8) return fail("truncated header");
    HersheyGlyph g;
    int count = 0;
    if (!ParseField(text.substr(pos, 5), &g.number) || !ParseField(text.substr(pos + 5, 3), &count))
      return fail("bad number or vertex count");
    // The count includes the bounds pair, so 1 means a blank glyph and 0 leaves no bounds to read.
    if (count < 1) return fail("no bounds");
    pos += 8;
    // Gather the 2·count coordinate characters, skipping the line ends of a wrapped record.
    std::string chars;
    chars.reserve(2 * static_cast<size_t>(count));
    while (chars.size() < 2 * static_cast<size_t>(count)) {
      if (pos >= text.size()) return fail("truncated coordinates");
      const char c = text[pos++];
      if (IsLineEnd(c)) continue;
      if (c < ' ' || c > '~') return fail("character outside the coordinate range");
      chars += c;
    }
    if (pos < text.size() && !IsLineEnd(text[pos])) return fail("more coordinates than the vertex count");
    // Coordinates are offsets from the letter R: H gives -10, R gives 0.
    g.left = chars[0] - 'R';
    g.right = chars[1] - 'R';
    std::vector<std::pair<int, int>> stroke;
    for (size_t i = 2; i < chars.size(); i += 2) {
      // A blank followed by R lifts the pen, so it ends the stroke and adds no point.
      if (chars[i] == ' ' && chars[i + 1] == 'R') {
        if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.emplace_back(chars[i] - 'R', chars[i + 1] - 'R');
    }
    if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
    glyphs->push_back(std::move(g));
  }
}

bool HersheyToKxf(const std::vector<HersheyGlyph>& glyphs, std::vector<uint16_t>* codes,
                  std::vector<CKxfGlyph>* out, std::string* error) {
  codes->clear();
  out->clear();
  constexpr size_t kH = 'H' - 32;
  if (glyphs.size() <= kH) {
    *error = "the file has no glyph for H";
    return false;
  }
  int top = std::numeric_limits<int>::max(), base = std::numeric_limits<int>::min();
  for (const auto& s : glyphs[kH].strokes)
    for (const auto& [x, y] : s) {
      top = std::min(top, y);
      base = std::max(base, y);
    }
  // An H without strokes also ends here, as top and base still hold their opposite extremes; this
  // keeps the division below from zero.
  if (base <= top) {
    *error = "the glyph for H has no height";
    return false;
  }
  // The engine takes stored values times 10 as font units, and the cap height is one font unit.
  const double scale = 0.1 / (base - top);
  // At most 95 glyphs are taken, for codes 32 to 126.
  const size_t n = std::min<size_t>(glyphs.size(), 127 - 32);
  for (size_t i = 0; i < n; ++i) {
    const HersheyGlyph& h = glyphs[i];
    CKxfGlyph g;
    bool any = false;
    for (const auto& s : h.strokes) {
      for (size_t k = 0; k < s.size(); ++k) {
        // Source y grows downwards, so it is flipped about the base line. With H from -12 to 9, y
        // = 9 gives 0 and y = -12 gives 21 * 0.1 / 21 = 0.1.
        const double x = s[k].first * scale, y = (base - s[k].second) * scale;
        CKxfCommand c;
        c.opcode = k == 0 ? KXF_MOVE : KXF_LINE;
        c.v[0] = x;
        c.v[1] = y;
        g.commands.push_back(c);
        if (!any) {
          g.xMin = g.xMax = x;
          g.yMin = g.yMax = y;
          any = true;
        }
        g.xMin = std::min(g.xMin, x);
        g.xMax = std::max(g.xMax, x);
        g.yMin = std::min(g.yMin, y);
        g.yMax = std::max(g.yMax, y);
      }
    }
    g.commands.push_back(CKxfCommand{});
    // The bounds give the advance; the bearings are what lies between them and the black box
    // (all of it for a blank, whose box is the empty one at 0).
    g.leftBearing = g.xMin - h.left * scale;
    g.rightBearing = h.right * scale - g.xMax;
    codes->push_back(static_cast<uint16_t>(32 + i));
    out->push_back(std::move(g));
  }
  return true;
}
