// Every glyph outline of a real font through the contour engine: the union of each glyph with a
// slightly moved copy of itself (many crossings, touching and nearly parallel edges), one of the
// other booleans with that copy, and offsets of the glyph both ways. Each result must be made of closed contours none of whose elements cross
// another, with an area between sensible bounds. Needs FreeType and the DejaVu font; skipped
// without them.
#include <gtest/gtest.h>

#ifdef QV_TEST_FREETYPE

#include <cmath>
#include <string>
#include <vector>

#include "engine_glyph_outlines.h"
#include "engine_test_shapes.h"

namespace {

using namespace enginetest;
using glyphoutlines::Glyph;

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/TTF/DejaVuSans.ttf"};

std::vector<Glyph> LoadGlyphs() {
  for (const char* path : kFonts) {
    // An em of 100 mm, curves flattened within 0.01 mm.
    std::vector<Glyph> glyphs = glyphoutlines::LoadFont(path, 100.0, 0.01);
    if (!glyphs.empty()) return glyphs;
  }
  return {};
}

void AddGlyph(int h, const Glyph& g, double dx, double dy) {
  for (const glyphoutlines::Ring& r : g) {
    ContourSetMoveTo(h, r[0].x + dx, r[0].y + dy);
    for (size_t i = 1; i < r.size(); ++i) ContourSetLineTo(h, r[i].x + dx, r[i].y + dy);
    ContourSetLineTo(h, r[0].x + dx, r[0].y + dy);
  }
}

// The area the glyph covers: of its union with itself (some glyphs are made of overlapping
// contours, whose plain area counts the overlap twice).
double GlyphArea(const Glyph& g) {
  const int h = ContourSetNew();
  AddGlyph(h, g, 0, 0);
  ContourSetBegin(h);
  AddGlyph(h, g, 0, 0);
  const int r = ContourSetUnion(h);
  const double a = r >= 0 ? ContourSetArea(r) : 0.0;
  ContourSetFree(r);
  ContourSetFree(h);
  return a;
}

struct Outcome {
  int failures = 0;  // operations that answered -1 where a result was due
  int open = 0;      // result contours not closed
  int crossings = 0; // crossing pairs of elements
  int areaOff = 0;   // results whose area lies outside the bounds
  std::string first; // the first faults, one a line
  int listed = 0;
};

void Check(Outcome& o, size_t glyph, const char* what, int r, double areaMin, double areaMax) {
  std::string fault;
  if (r < 0) {
    ++o.failures;
    fault = "no result";
  } else {
    const std::vector<Contour> result = Read(r);
    int open = 0;
    for (const Contour& c : result) open += c.Closed() ? 0 : 1;
    const int crossing = CrossingPairs(result, 1e-7);
    const double area = std::fabs(TotalSignedArea(result));
    o.open += open;
    o.crossings += crossing;
    if (open) fault += " open contours";
    if (crossing) fault += " crossings";
    if (!(area >= areaMin && area <= areaMax)) {
      ++o.areaOff;
      fault += " area " + std::to_string(area) + " outside " + std::to_string(areaMin) + ".." +
               std::to_string(areaMax);
    }
    ContourSetFree(r);
  }
  if (!fault.empty() && o.listed++ < 40) o.first += "\nglyph " + std::to_string(glyph) + " " + what + ":" + fault;
}

using EngineGlyphTest = ContourSetTest;

TEST_F(EngineGlyphTest, EveryGlyphUnitesAndOffsetsCleanly) {
  const std::vector<Glyph> glyphs = LoadGlyphs();
  if (glyphs.empty()) GTEST_SKIP() << "no DejaVu font";
  Outcome o;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    const double area = GlyphArea(g);
    // Union with a copy moved by a fraction of a stroke.
    {
      const int h = ContourSetNew();
      AddGlyph(h, g, 0, 0);
      ContourSetBegin(h);
      AddGlyph(h, g, 0.37, 0.23);
      const int r = ContourSetUnion(h);
      // Empty glyphs (area 0 after clean-up) may give nothing.
      if (area > 1e-6 || r >= 0) Check(o, i, "union", r, area - 1e-6, 2 * area + 1e-6);
      ContourSetFree(h);
    }
    // An intersection, a subtraction or an exclusive or with the moved copy, in turn.
    {
      int (*const operations[])(int) = {ContourSetIntersection, ContourSetSubtraction, ContourSetXor};
      const int h = ContourSetNew();
      AddGlyph(h, g, 0, 0);
      ContourSetBegin(h);
      AddGlyph(h, g, 0.37, 0.23);
      const int r = operations[i % 3](h);
      if (r >= 0) Check(o, i, "intersection, subtraction or xor", r, 0.0, 2 * area + 1e-6);
      ContourSetFree(h);
    }
    for (const double d : {0.3, -0.3, 2.0, -2.0}) {
      const int h = ContourSetNew();
      AddGlyph(h, g, 0, 0);
      const int r = ContourSetOffset(h, d, 0.0);
      // A shrink may leave nothing of thin glyphs; a growth always leaves something.
      if (d < 0 || r >= 0) {
        const double lo = d > 0 ? 0.0 : area - 1e-6, hi = d > 0 ? area + 1e-6 : 1e12;
        Check(o, i, d > 0 ? "shrink" : "growth", r, lo, hi);
      }
      ContourSetFree(h);
    }
  }
  EXPECT_EQ(o.failures, 0) << o.first;
  EXPECT_EQ(o.open, 0) << o.first;
  EXPECT_EQ(o.crossings, 0) << o.first;
  EXPECT_EQ(o.areaOff, 0) << o.first;
  RecordProperty("glyphs", static_cast<int>(glyphs.size()));
}

}  // namespace

#endif  // QV_TEST_FREETYPE
