// Own vector font glyphs are placed from shapes kept in font units. Whatever the glyph and the
// transform, the curve must be the one the record gives through the curve's path builders, bit
// for bit: contours, points, flags, closing, orientation, boxes; and the glyph's box asked alone
// must be that curve's box.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "archivebytes.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "geomclasses/boite.h"
#include "kxf_testutil.h"
#include "text/glyphdraw.h"
#include "text/kxffont.h"
#include "text/kxfformat.h"

using kxftest::Cmd;
using kxftest::Glyph;

namespace {

std::string Hex(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

std::string BoxText(const CCube3D& b) {
  return Hex(b.GetMin().x) + " " + Hex(b.GetMin().y) + " " + Hex(b.GetMin().z) + " / " + Hex(b.GetMax().x) + " " +
         Hex(b.GetMax().y) + " " + Hex(b.GetMax().z);
}

// The curve as text, every value exact: for reading a difference.
std::string Describe(CCourbe& curve) {
  std::string out = "curve box " + BoxText(*curve.GetBoxPtr()) + "\n";
  for (int i = 0; CContour* c = curve.GetContour(i); ++i) {
    out += "contour " + std::to_string(i) + " orientation " + std::to_string(c->GetOrientation()) + " box " +
           BoxText(*c->GetBoxPtr()) + "\n";
    const CPtCtrArray& points = c->GetPointArray();
    for (int j = 0; j < points.GetSize(); ++j) {
      const CPtCtr4D* p = points[j];
      out += "  " + Hex(p->x) + " " + Hex(p->y) + " " + Hex(p->z) + " " + Hex(p->w) + " flags " +
             std::to_string(p->GetFlags()) + "\n";
    }
  }
  return out;
}

std::string TransformText(const CGlyphTransform& t) {
  return Hex(t.a) + " " + Hex(t.b) + " " + Hex(t.c) + " " + Hex(t.d) + " " + Hex(t.e) + " " + Hex(t.f);
}

// The transforms a glyph is placed through.
std::vector<CGlyphTransform> Transforms() {
  const double turn = 0.3, s = 0.05;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {
      CGlyphTransform(),                                                                           // identity
      CGlyphTransform(s, 0, 12.5, 0, s, -3.25),                                                    // set in a line
      CGlyphTransform(s, -0.0, 0, -0.0, s, 0),                                                     // no shift, signed zeros
      CGlyphTransform(s * std::cos(turn), -s * std::sin(turn), 4, s * std::sin(turn), s * std::cos(turn), -1),  // turned
      CGlyphTransform(-s, 0, 1, 0, s, 0),                                                          // mirrored
      CGlyphTransform(-s, 0, 1, 0, -s, 0.5),                                                       // mirrored both ways
      CGlyphTransform(s, 0.3 * s, 0.5, 0, s, 0.1),                                                 // slanted
      CGlyphTransform(1e4, 0, 0, 0, 1e-3, 0),                                                      // stretched
      CGlyphTransform(1e-12, 0, 1e-3, 0, 1e-12, 2e-3),                                             // tiny
      CGlyphTransform(1e15, 2e14, -3e8, -2e14, 1e15, 3e8),                                         // huge, turned
      CGlyphTransform(1e-4, 0, 3e11, 0, 1e-4, -3e11),                                              // far away
      CGlyphTransform(0, 0, 2, 0, 0, 3),                                                           // flattened to a point
      CGlyphTransform(1e-321, 0, 0, 0, 1e-321, 0),                                                 // points run together
      CGlyphTransform(1e300, 0, 0, 0, 1e300, 0),                                                   // beyond the tame range
      CGlyphTransform(nan, 0, 0, 0, 1, 0),
  };
}

// The stored form of a placed curve. A transform beyond the tame range makes values that are no
// number, which the store refuses (a drawing holding them could not be read again): such a curve
// is compared by its description.
std::string StoredForm(CCourbe& curve) {
  try {
    const testbytes::Bytes bytes = testbytes::StoreInline(curve);
    return std::string(bytes.begin(), bytes.end());
  } catch (CException* e) {
    e->Delete();
    return "refused by the store:\n" + Describe(curve);
  }
}

// Places the glyph through the engine into the reused curve (emptied first, as the glyph walk
// does; prefix: a contour the curve already holds) and compares it with the record's curve through
// the path builders; then the box asked alone.
void ExpectSameCurve(CKxfFontEngine& e, int code, const CGlyphTransform& t, CCourbe& reused, bool prefix,
                     const std::string& what) {
  const std::string where = what + " code " + std::to_string(code) + " transform " + TransformText(t) +
                            (prefix ? " after a contour" : "");
  CCourbe want;
  GlyphEmptyCurve(&reused);
  if (prefix)
    for (CCourbe* c : {&want, &reused}) {
      c->MoveTo(CVect3D(1, 2, 0));
      c->LineTo(CVect3D(3, 4, 0), 0);
    }
  const uint8_t* record = e.data->SelectGlyph(code);
  if (record)
    KxfGlyphToCurve(record, t, &want);
  else
    GlyphPlaceholder(t, &want, nullptr);
  e.GetGlyphOutline(code, t, &reused);
  want.RefreshBox();
  reused.RefreshBox();
  if (StoredForm(reused) != StoredForm(want)) {
    ADD_FAILURE() << where << "\nplaced:\n" << Describe(reused) << "built:\n" << Describe(want);
    return;
  }
  if (prefix) return;
  CCube3D box;
  const int any = e.GetGlyphBox(code, t, &box);
  EXPECT_EQ(any, want.GetChildCount() > 0 ? 1 : 0) << where;
  if (any && want.GetChildCount() > 0) {
    EXPECT_EQ(BoxText(box), BoxText(*want.GetBoxPtr())) << where;
  }
}

// A font of the glyphs, coded from first on, loaded into an engine of its own; and the curve its
// glyphs are placed into.
struct MemoryFont {
  MemoryFont(const std::vector<CKxfGlyph>& glyphs, int first) {
    KxfFontImage image;
    image.name = u"Memory";
    for (size_t i = 0; i < glyphs.size(); ++i) {
      image.codes.push_back(uint16_t(first + int(i)));
      image.glyphs.push_back(&glyphs[i]);
    }
    loaded = data.LoadImage(KxfBuildImage(image));
    engine.data = &data;
  }
  ~MemoryFont() {
    engine.data = nullptr;
    GlyphEmptyCurve(&reused);
    GlyphFreeKeptContours();
  }
  CKxfFontData data{""};
  CKxfFontEngine engine{""};
  CCourbe reused;
  bool loaded = false;
};

TEST(KxfShape, EveryShippedGlyphPlacesAsTheBuildersMakeIt) {
  const std::filesystem::path folder = QV_TEST_ROOT "/FONTS/KXF";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".kxf") files.push_back(entry.path().string());
  ASSERT_EQ(files.size(), 6u);  // five Hershey fonts and the Braille font
  const std::vector<CGlyphTransform> transforms = Transforms();
  CCourbe reused;
  int glyphs = 0;
  for (const std::string& file : files) {
    CKxfFontData data(file.c_str());
    ASSERT_TRUE(data.Load()) << file;
    CKxfFontEngine e(file.c_str());
    e.data = &data;
    for (const CKxfFontData::IndexEntry& entry : data.index) {
      ++glyphs;
      for (const CGlyphTransform& t : transforms) {
        ExpectSameCurve(e, entry.code, t, reused, false, file);
        if (HasFailure()) return;
      }
    }
    ExpectSameCurve(e, 'A', transforms[1], reused, true, file);
    e.data = nullptr;
  }
  EXPECT_GT(glyphs, 400);
  GlyphEmptyCurve(&reused);
  GlyphFreeKeptContours();
}

// Glyphs the shipped fonts do not have: closed contours ending at their start or away from it,
// cubics of weight 1 and others, contours of one point, commands out of their usual order, values
// beyond the placement's range, more contours than one batch, no contour at all.
TEST(KxfShape, UnusualGlyphsPlaceAsTheBuildersMakeThem) {
  const double big = 2e10;  // 2e11 font units
  std::vector<std::vector<CKxfCommand>> glyphs = {
      // closed away from the start: a line back is drawn
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {0, 1}), Cmd(KXF_LINE, {1, 1}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_CLOSE)},
      // closed at the start, the other way round, then an open stroke
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_LINE, {1, 1}), Cmd(KXF_LINE, {0, 0}), Cmd(KXF_CLOSE),
       Cmd(KXF_MOVE, {0.2, 0.5}), Cmd(KXF_LINE, {0.8, 0.5})},
      // a lens of two cubics of weight 1, closed at its start; a cubic closed by a line back
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_CUBIC, {1, 0, 0.2, 0.6, 1, 0.8, 0.6, 1}),
       Cmd(KXF_CUBIC, {0, 0, 0.8, -0.6, 1, 0.2, -0.6, 1}), Cmd(KXF_CLOSE), Cmd(KXF_MOVE, {0, 1}),
       Cmd(KXF_CUBIC, {1, 1, 0.3, 1.5, 1, 0.7, 1.5, 1}), Cmd(KXF_CLOSE)},
      // rational cubics: the curve keeps the weights
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_CUBIC, {1, 0, 0, 2, 2, 2, 4, 4}), Cmd(KXF_CLOSE)},
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_CUBIC, {1, 0, 0.2, 0.5, 1, 1.6, 1, 2})},
      // a repeated point and a stroke turning back on itself
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_LINE, {1, 1}), Cmd(KXF_CLOSE),
       Cmd(KXF_MOVE, {2, 0}), Cmd(KXF_LINE, {3, 0}), Cmd(KXF_LINE, {2.5, 0}), Cmd(KXF_CLOSE)},
      // contours of one point: moved twice, moved and closed
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_MOVE, {1, 1}), Cmd(KXF_CLOSE), Cmd(KXF_MOVE, {0, 1}), Cmd(KXF_LINE, {1, 0})},
      // out of order: a line before any move, a line after a closing, two closings
      {Cmd(KXF_LINE, {1, 1}), Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 0})},
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_LINE, {1, 1}), Cmd(KXF_CLOSE), Cmd(KXF_LINE, {0, 1})},
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_LINE, {0, 0}), Cmd(KXF_CLOSE), Cmd(KXF_CLOSE)},
      {Cmd(KXF_CLOSE), Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 0})},
      // beyond 1e10 font units
      {Cmd(KXF_MOVE, {-big, 0}), Cmd(KXF_LINE, {big, big}), Cmd(KXF_LINE, {0, -big}), Cmd(KXF_CLOSE)},
      // nothing drawn
      {},
  };
  // More contours than are handed over at once: closed triangles, then open strokes.
  std::vector<CKxfCommand> many, strokes;
  for (int i = 0; i < 40; ++i) {
    const double x = 0.1 * i, y = 0.05 * (i % 7);
    many.insert(many.end(), {Cmd(KXF_MOVE, {x, y}), Cmd(KXF_LINE, {x + 0.08, y}), Cmd(KXF_LINE, {x + 0.04, y + 0.1}),
                             Cmd(KXF_CLOSE)});
    strokes.insert(strokes.end(), {Cmd(KXF_MOVE, {x, y}), Cmd(KXF_LINE, {x + 0.03 * (i % 3), y + 0.2})});
  }
  glyphs.push_back(many);
  glyphs.push_back(strokes);

  std::vector<CKxfGlyph> stored;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    glyphs[i].push_back(Cmd(KXF_END));
    stored.push_back(Glyph(glyphs[i], 0.05, 0.05, -0.1 * double(i), 1 + 0.1 * double(i), 0, 1));
  }
  MemoryFont font(stored, 'A');
  ASSERT_TRUE(font.loaded);
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i <= stored.size(); ++i)  // the last code is missing: its placeholder
      for (const CGlyphTransform& t : Transforms()) {
        for (bool prefix : {false, true})
          ExpectSameCurve(font.engine, int('A' + i), t, font.reused, prefix, "glyph " + std::to_string(i));
        if (HasFailure()) return;
      }
}

// A font whose shapes outgrow the store: the store starts again and glyphs made before are made
// anew, still placing as the builders make them.
TEST(KxfShape, AFullStoreMakesShapesAgain) {
  std::vector<CKxfGlyph> stored;
  for (int g = 0; g < 70; ++g) {
    std::vector<CKxfCommand> commands = {Cmd(KXF_MOVE, {0, 0})};
    for (int i = 1; i < 4000; ++i) commands.push_back(Cmd(KXF_LINE, {0.5 * (i % 2) + 0.001 * g, 0.0001 * i}));
    commands.push_back(Cmd(KXF_END));
    stored.push_back(Glyph(commands, 0, 0, -1, 1, 0, 0.4));
  }
  MemoryFont font(stored, 0x100);
  ASSERT_TRUE(font.loaded);
  const CGlyphTransform t(0.02, 0.001, 3, -0.001, 0.02, 1);
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < stored.size(); ++i) {
      ExpectSameCurve(font.engine, int(0x100 + i), t, font.reused, false, "round " + std::to_string(round));
      if (HasFailure()) return;
    }
}

}  // namespace
