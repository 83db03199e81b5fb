// Lays out a 10,000-character text in DejaVu Sans with its glyph outlines, through the paragraph,
// the line layout and the glyph placement (the path drawing, export and machining take), and
// compares it with HarfBuzz shaping plus FreeType outline extraction of the same lines and font.
//
// Ours: CParagraphe::Recompute, then EnumGlyphs handing every glyph outline as a curve.
// Theirs: hb_shape of each line, then for every glyph FT_Load_Glyph (design units, unhinted) and
// FT_Outline_Decompose into a point array.
// Printed: medians of the processor time of the thread over the rounds, ratio ours / theirs
// (below 1: ours is faster), and the results side by side (glyphs with outlines, outline points,
// total advance in design units without kerning).
//
// Usage: TextLayoutBench [rounds] [font file]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/ttfont.h"
#include "text/txtattrstyle.h"

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// 10,000 characters of words in lines of about 80, separated by carriage returns.
std::u16string MakeText(size_t size) {
  static const char* words[] = {"engraving", "the",   "letters", "of",    "a",       "plate",   "are",  "cut",
                                "along",     "their", "outline", "with",  "quality", "Quilvar", "AVATAR", "WAVY",
                                "fjord",     "glyph", "Ørsted",  "café",  "naïve",   "x-height", "2024", "(KX)"};
  std::u16string text;
  unsigned seed = 12345;
  size_t line = 0;
  while (text.size() < size) {
    seed = seed * 1103515245u + 12345u;
    const char* w = words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
    std::u16string word;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(w); *p;) {
      if (*p < 0x80) {
        word.push_back(*p++);
      } else {
        word.push_back(char16_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F)));
        p += 2;
      }
    }
    if (line + word.size() + 1 > 80) {
      text.push_back(13);
      line = 0;
    } else if (line > 0) {
      text.push_back(32);
      ++line;
    }
    text += word;
    line += word.size();
  }
  text.resize(size);
  if (text.back() == 13) text.back() = 'x';
  return text;
}

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == 13) lines.emplace_back();
    else lines.back().push_back(c);
  }
  return lines;
}

struct Result {
  long glyphs = 0;  // glyphs with an outline
  long points = 0;  // outline points
  double advance = 0;
};

// ---- ours

struct Sink {
  Result* r;
};

void CountGlyph(CCourbe* curve, CVect3D*, int kind, void* context) {
  if (kind != 0 || !curve) return;
  Result* r = static_cast<Sink*>(context)->r;
  bool any = false;
  for (int i = 0; CContour* c = curve->GetContour(i); ++i) {
    r->points += c->GetPointArray().GetSize();
    any = true;
  }
  r->glyphs += any;
}

// The engine alone: metrics and outline of every character, through the registry's wrappers.
Result Engine(const std::vector<std::u16string>& lines, CCourbe& curve) {
  Result r;
  CGlyphTransform t(1, 0, 0, 0, 1, 0);
  for (const std::u16string& line : lines)
    for (char16_t c : line) {
      double a, b, d;
      FontGlyphMetrics(c, &a, &b, &d);
      r.advance += a + b + d;
      FontGlyphOutline(c, &t, &curve);
      long points = 0;
      for (int i = 0; CContour* k = curve.GetContour(i); ++i) points += k->GetPointArray().GetSize();
      r.glyphs += points > 0;
      r.points += points;
    }
  return r;
}

// The layout (character boxes and glyph box), then the walk that hands out every outline.
Result Ours(CParagraphe& p, double* layoutSeconds) {
  Result r;
  Sink sink{&r};
  double t0 = ThreadSeconds();
  p.Recompute();
  *layoutSeconds = ThreadSeconds() - t0;
  p.EnumGlyphs(CountGlyph, &sink);
  return r;
}

// ---- theirs

struct Points {
  std::vector<FT_Vector> v;
};
int Move(const FT_Vector* to, void* u) {
  static_cast<Points*>(u)->v.push_back(*to);
  return 0;
}
int Line(const FT_Vector* to, void* u) {
  static_cast<Points*>(u)->v.push_back(*to);
  return 0;
}
int Conic(const FT_Vector* c, const FT_Vector* to, void* u) {
  auto& v = static_cast<Points*>(u)->v;
  v.push_back(*c);
  v.push_back(*to);
  return 0;
}
int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
  auto& v = static_cast<Points*>(u)->v;
  v.push_back(*c1);
  v.push_back(*c2);
  v.push_back(*to);
  return 0;
}

Result Theirs(FT_Face face, hb_font_t* font, const std::vector<std::u16string>& lines, hb_buffer_t* buf,
              Points& pts) {
  Result r;
  static const FT_Outline_Funcs funcs{Move, Line, Conic, Cubic, 0, 0};
  for (const std::u16string& line : lines) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(line.data()), int(line.size()), 0, int(line.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
      if (FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        continue;
      pts.v.clear();
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &pts);
      if (!pts.v.empty()) {
        ++r.glyphs;
        r.points += long(pts.v.size());
      }
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const char* file = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::u16string text = MakeText(10000);
  const std::vector<std::u16string> lines = Lines(text);

  // Ours: the font as a record of the registry, the text as one paragraph in a frame.
  FontListAdd(new CGdiFontEngine("Bench Font", file, 0));
  int index = FontFindByName("Bench Font");
  FontSelect(index);
  auto* engine = dynamic_cast<CGdiFontEngine*>(FontGetCurrent());
  if (!engine || engine->GetEmSize() == 0) {
    std::fprintf(stderr, "cannot read %s\n", file);
    return 1;
  }
  CParagraphe paragraph;
  CTxtAttrStyle style;
  style.chr.font = index;
  style.chr.height = 0.01;
  int at = 0;
  paragraph.InsertText(text.c_str(), at, style);
  paragraph.SetLayoutMode(2);

  // Theirs.
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, file, 0, &face)) return 1;
  // HarfBuzz's own font functions over the FreeType face, at the em: positions in design units.
  hb_face_t* hbFace = hb_ft_face_create_referenced(face);
  hb_font_t* font = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  hb_buffer_t* buf = hb_buffer_create();
  Points pts;
  pts.v.reserve(4096);

  std::vector<double> ours, layout, engineTimes, theirs, ratio, engineRatio;
  Result a, b, e;
  CCourbe work;
  for (int i = 0; i < rounds; ++i) {
    double t0 = ThreadSeconds();
    double recompute = 0;
    a = Ours(paragraph, &recompute);
    layout.push_back(recompute);
    double t1 = ThreadSeconds();
    b = Theirs(face, font, lines, buf, pts);
    double t2 = ThreadSeconds();
    FontSelect(index);
    e = Engine(lines, work);
    double t3 = ThreadSeconds();
    ours.push_back(t1 - t0);
    theirs.push_back(t2 - t1);
    engineTimes.push_back(t3 - t2);
    ratio.push_back((t1 - t0) / (t2 - t1));
    engineRatio.push_back((t3 - t2) / (t2 - t1));
  }

  // Total advances in design units, without kerning on either side.
  FontSelect(index);
  double ourAdvance = 0;
  for (const auto& line : lines) ourAdvance += FontTextWidth(line.c_str(), int(line.size()));
  ourAdvance /= engine->GetUnitScale();
  double theirAdvance = 0;
  hb_feature_t noKern;
  hb_feature_from_string("-kern", -1, &noKern);
  for (const auto& line : lines) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(line.data()), int(line.size()), 0, int(line.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, &noKern, 1);
    unsigned n = 0;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) theirAdvance += pos[i].x_advance;
  }

  std::printf("%zu characters in %zu lines, %s; medians of %d rounds, processor time of the thread\n", text.size(),
              lines.size(), file, rounds);
  std::printf("ours (paragraph layout + outlines)   %9.3f ms (Recompute %.3f ms, then EnumGlyphs)\n",
              1e3 * Median(ours), 1e3 * Median(layout));
  std::printf("theirs (HarfBuzz + FreeType outlines) %8.3f ms\n", 1e3 * Median(theirs));
  std::printf("ratio ours / theirs                  %9.3f\n", Median(ratio));
  std::printf("of which the engine alone (metrics + outline per character) %.3f ms, ratio %.3f\n",
              1e3 * Median(engineTimes), Median(engineRatio));
  std::printf("glyphs with outline   ours %ld  engine %ld  theirs %ld\n", a.glyphs, e.glyphs, b.glyphs);
  std::printf("outline points        ours %ld  theirs %ld (theirs counts each contour's start and closing point)\n",
              a.points, b.points);
  std::printf("total advance (units) ours %.0f  theirs %.0f\n", ourAdvance, theirAdvance);

  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  FT_Done_FreeType(lib);
  FontsExit();
  FontsExitTrueType();
  return 0;
}
