// The metafile importer: enhanced metafiles and clipboard files made here, their records turned
// into curves (polylines, polygons, Bezier curves, moves and lines, poly-polygons of both point
// sizes, rectangles, ellipses), the picture fitted to the working box, and damaged files (every
// truncation, random byte flips, counts that pass their record) refused whole.
#include "curves/metafile.h"

#include "emfbuilder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "shell/draftaapi.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace {

using emftest::EmfBuilder;
using emftest::MetaBytes;
using emftest::PutLe;
using emftest::WmfBuilder;
using emftest::WmfParams;

// A picture of 1000 x 1000 device units on a frame of 100 x 100 mm.
EmfBuilder Picture() { return EmfBuilder(0, 0, 1000, 1000, 0, 0, 10000, 10000); }

// The cartesian points of each contour of each curve of the group.
struct Shape {
  int points;
  bool closed;
};

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordWorkBox(0, 0, 0, 0.2, 0.1, 0.01);
    std::string pattern = (std::filesystem::temp_directory_path() / "qvmetafileXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    RecordWorkBox(0, 0, 0, 0, 0, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Write(const MetaBytes& bytes, const char* name = "picture.emf") {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // Loads and converts the picture into a new group; the shapes of its curves in order.
  std::vector<Shape> Convert(const MetaBytes& bytes, int* count = nullptr, CZone** keep = nullptr) {
    CMetafileImport importer;
    EXPECT_EQ(importer.Load(Write(bytes).c_str()), 1) << importer.GetError();
    CZone* zone = ZoneNew();
    importer.m_zone = zone;
    importer.m_z = 0.002;
    const int n = importer.Process(0);
    if (count) *count = n;
    std::vector<Shape> shapes;
    for (int i = 0; i < zone->GetChildCount(); ++i) {
      auto* curve = dynamic_cast<CCourbe*>(zone->GetChild(i));
      if (!curve) continue;
      for (int k = 0; CContour* c = curve->GetContour(k); ++k) shapes.push_back({c->GetNbPoints(), c->IsClosed()});
    }
    if (keep)
      *keep = zone;
    else
      delete zone;
    return shapes;
  }
  // Random byte flips of the picture (1 to `most` a trial), loaded from memory or from a file:
  // each is refused with its reason or converts without harm. The number that loaded.
  int ConvertFlipped(const MetaBytes& whole, unsigned seed, int trials, int most, bool fromFile) {
    std::mt19937 rng(seed);
    int loaded = 0;
    for (int trial = 0; trial < trials; ++trial) {
      MetaBytes flipped = whole;
      for (int k = 0; k <= trial % most; ++k)
        flipped[rng() % flipped.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
      CMetafileImport importer;
      const int ok = fromFile ? importer.Load(Write(flipped, "flip.wmf").c_str())
                              : importer.LoadEnhanced(flipped.data(), flipped.size());
      if (!ok) {
        EXPECT_FALSE(importer.GetError().empty());
        continue;
      }
      ++loaded;
      CZone* zone = ZoneNew();
      importer.m_zone = zone;
      importer.Process(0);
      delete zone;
    }
    return loaded;
  }
  std::filesystem::path dir_;
};

bool SameShapes(const std::vector<Shape>& a, const std::vector<Shape>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].points != b[i].points || a[i].closed != b[i].closed) return false;
  return true;
}

TEST_F(MetafileTest, PathRecordsBecomeCurves) {
  struct Case {
    const char* what;
    MetaBytes picture;
    std::vector<Shape> shapes;  // points of each contour, closed or not
  } cases[] = {
      {"open polyline", Picture().Poly(4, {0, 0, 1000, 0, 1000, 1000}, true).Finish(), {{3, false}}},
      {"polygon ending on its first point: no extra line",
       Picture().Poly(3, {0, 0, 1000, 0, 1000, 1000, 0, 0}, true).Finish(), {{4, true}}},
      {"polygon left open: a closing line", Picture().Poly(86, {0, 0, 1000, 0, 1000, 1000}, false).Finish(),
       {{4, true}}},
      {"a move and two lines: two curves",
       Picture().Words(27, {0, 0}).Words(54, {1000, 0}).Words(54, {1000, 1000}).Finish(), {{2, false}, {2, false}}},
      {"Bezier of 1 + 3 * 2 points: two cubic segments",
       Picture().Poly(85, {0, 0, 100, 500, 200, 500, 300, 0, 400, 500, 900, 500, 1000, 1000}, false).Finish(),
       {{7, false}}},
      {"Bezier of 1 + 3 + 1 points: nothing", Picture().Poly(2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, true).Finish(), {}},
      {"Bezier-to from the current point",
       Picture().Words(27, {0, 0}).Poly(88, {10, 500, 900, 500, 1000, 1000}, false).Finish(), {{4, false}}},
      {"rectangle and ellipse", Picture().Words(43, {0, 0, 1000, 500}).Words(42, {0, 500, 1000, 1000}).Finish(),
       {{5, true}, {9, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int count = -1;
    const std::vector<Shape> shapes = Convert(c.picture, &count);
    ASSERT_EQ(shapes.size(), c.shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_EQ(shapes[i].points, c.shapes[i].points) << i;
      EXPECT_EQ(shapes[i].closed, c.shapes[i].closed) << i;
    }
    EXPECT_EQ(count, static_cast<int>(c.shapes.size()));  // every object counts, rectangles too
  }
}

TEST_F(MetafileTest, PolyPolygonsOfBothPointSizesAgree) {
  const std::vector<std::vector<int>> polys = {{0, 0, 1000, 0, 1000, 1000}, {100, 100, 200, 100, 200, 200, 100, 100}};
  const auto wide = Convert(Picture().PolyPoly(8, polys, true).Finish());
  const auto narrow = Convert(Picture().PolyPoly(91, polys, false).Finish());
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_TRUE(SameShapes(wide, narrow));
  EXPECT_EQ(wide[0].points, 4);  // closed by a line
  EXPECT_EQ(wide[1].points, 4);  // already closed
  const auto lines = Convert(Picture().PolyPoly(90, polys, false).Finish());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].closed);
}

// The picture keeps its frame's size when it is at most twice the working box (0.2 x 0.1 m) and
// is reduced to fit it beyond; either way it is centred on the box at the height given.
TEST_F(MetafileTest, PictureIsFittedAndCentred) {
  struct Case {
    int frameWidth;  // 0.01 mm; the frame is 50 mm high
    double width;    // metres after the import
  } cases[] = {{20000, 0.2}, {40000, 0.4}, {42000, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameWidth);
    CZone* zone = nullptr;
    const MetaBytes picture =
        EmfBuilder(0, 0, 1000, 1000, 0, 0, c.frameWidth, 5000).Poly(4, {0, 0, 1000, 1000}, true).Finish();
    Convert(picture, nullptr, &zone);
    ASSERT_NE(zone, nullptr);
    double x0, y0, z0, x1, y1, z1;
    MajMinMax(zone);
    GetMinMax(zone, x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x1 - x0, c.width, 1e-9);
    EXPECT_NEAR((x0 + x1) / 2, 0.1, 1e-9);
    EXPECT_NEAR((y0 + y1) / 2, 0.05, 1e-9);
    EXPECT_NEAR(z0, 0.002, 1e-12);
    delete zone;
  }
}

// Window and viewport records map logical units as a device context in the anisotropic mode
// does; without that mode the extents count for nothing.
TEST_F(MetafileTest, WindowAndViewportMapping) {
  auto aspect = [&](bool anisotropic) {
    EmfBuilder b = Picture();
    if (anisotropic) b.Words(17, {8});
    b.Words(9, {100, 100}).Words(11, {1000, 500});  // y squeezed to half in the anisotropic mode
    b.Poly(4, {0, 0, 100, 100}, true);
    b.Words(43, {0, 0, 1000, 1000});  // the box of the whole picture, unmapped
    CZone* zone = nullptr;
    Convert(b.Finish(), nullptr, &zone);
    auto* line = dynamic_cast<CCourbe*>(zone->GetChild(0));
    CVect4D p[2];
    line->GetContour(0)->GetPoints(p);
    const double dx = std::fabs(p[1].GetX() - p[0].GetX()), dy = std::fabs(p[1].GetY() - p[0].GetY());
    delete zone;
    return dy / dx;
  };
  EXPECT_NEAR(aspect(true), 0.5, 1e-9);
  EXPECT_NEAR(aspect(false), 1.0, 1e-9);
}

TEST_F(MetafileTest, ClipboardFiles) {
  const MetaBytes emf = Picture().Poly(4, {0, 0, 1000, 1000}, true).Finish();
  // Signature, entry count, then entries of 172 bytes: format, length, offset, name.
  auto clipboard = [&](uint16_t signature, std::vector<uint32_t> formats, int announced) {
    MetaBytes b;
    PutLe(b, signature, 2);
    PutLe(b, static_cast<uint32_t>(announced), 2);
    const size_t data = 4 + 172 * formats.size();
    for (uint32_t f : formats) {
      PutLe(b, f, 4);
      PutLe(b, static_cast<uint32_t>(emf.size()), 4);
      PutLe(b, static_cast<uint32_t>(data), 4);
      b.resize(b.size() + 160, 0);
    }
    b.insert(b.end(), emf.begin(), emf.end());
    return b;
  };
  struct Case {
    const char* what;
    MetaBytes file;
    int loaded;
  } cases[] = {
      {"enhanced metafile entry", clipboard(50001, {2, 14}, 2), 1},
      {"second signature", clipboard(50002, {14}, 1), 1},
      {"only a metafile picture", clipboard(50001, {3}, 1), 0},
      {"entry table shorter than its count", clipboard(50001, {14}, 40), 0},
  };
  for (const Case& c : cases) {
    CMetafileImport importer;
    EXPECT_EQ(importer.Load(Write(c.file, "clip.clp").c_str()), c.loaded) << c.what;
    EXPECT_EQ(importer.IsLoaded(), c.loaded) << c.what;
    EXPECT_EQ(importer.GetError().empty(), c.loaded == 1) << c.what << importer.GetError();
  }
  CMetafileImport importer;
  EXPECT_EQ(importer.Load((dir_ / "missing.emf").string().c_str()), 0);
  EXPECT_EQ(importer.GetError(), "The file cannot be opened.");
  EXPECT_EQ(importer.Load(Write({'h', 'e', 'l', 'l', 'o', '\n'}, "text.wmf").c_str()), 0);
  EXPECT_FALSE(importer.GetError().empty());
}

// A fixture with every kind of record the importer reads.
MetaBytes EveryRecord() {
  EmfBuilder b = Picture();
  b.Words(17, {8}).Words(9, {1000, 1000}).Words(10, {0, 0}).Words(11, {1000, 1000}).Words(12, {0, 0});
  b.Poly(4, {0, 0, 1000, 0, 1000, 1000}, true).Poly(86, {0, 0, 500, 0, 500, 500}, false);
  b.Poly(85, {0, 0, 100, 500, 200, 500, 300, 0}, false).Poly(6, {10, 10, 20, 20}, true);
  b.PolyPoly(8, {{0, 0, 10, 0, 10, 10}, {5, 5, 6, 6, 7, 5}}, true);
  b.Words(27, {0, 0}).Words(54, {1000, 1000});
  b.Words(43, {0, 0, 100, 100}).Words(42, {0, 0, 200, 100}).Words(44, {0, 0, 300, 300, 40, 40});
  // A font record (332 bytes: type, size, handle, then the extended logical font).
  MetaBytes font(324, 0);
  font[0] = 1;
  font[4] = static_cast<unsigned char>(0xF0);  // lfHeight -16
  font[5] = font[6] = font[7] = 0xFF;
  b.Raw(82, font);
  // ANSI text: bounds, mode, scales, reference, count, offset, options, rectangle, offDx, text.
  MetaBytes text;
  for (int32_t v : {0, 0, 100, 20, 1, 0, 0, 10, 10, 5, 76, 0, 0, 0, 100, 20, 0}) PutLe(text, static_cast<uint32_t>(v), 4);
  for (char ch : std::string("Hello\0\0\0", 8)) text.push_back(static_cast<unsigned char>(ch));
  b.Raw(83, text);
  return b.Finish();
}

// Every truncation of the fixtures is refused with a message and leaves no picture; random byte
// flips are refused or give a picture that converts; nothing crashes.
TEST_F(MetafileTest, DamagedFilesAreRefusedWhole) {
  const MetaBytes whole = EveryRecord();
  {
    int count = 0;
    Convert(whole, &count);
    EXPECT_EQ(count, 11);  // 6 curves of path records (2 of the poly-polygon), a line, 3 shapes, a paragraph
  }
  for (size_t n = 0; n < whole.size(); ++n) {
    CMetafileImport importer;
    const MetaBytes part(whole.begin(), whole.begin() + static_cast<long>(n));
    ASSERT_EQ(importer.LoadEnhanced(part.data(), part.size()), 0) << n;
    EXPECT_EQ(importer.IsLoaded(), 0);
    EXPECT_FALSE(importer.GetError().empty()) << n;
  }
  // A count that runs past its record: the whole picture is refused.
  MetaBytes lying = Picture().Poly(4, {0, 0, 1000, 1000}, true).Finish();
  lying[88 + 24] = 3;
  CMetafileImport importer;
  EXPECT_EQ(importer.LoadEnhanced(lying.data(), lying.size()), 0);
  EXPECT_NE(importer.GetError().find("record 2"), std::string::npos) << importer.GetError();

  EXPECT_GT(ConvertFlipped(whole, 20261220, 3000, 4, false), 0);
}

TEST_F(MetafileTest, CancelKeepsWhatWasBuilt) {
  EmfBuilder b = Picture();
  for (int i = 0; i < 10; ++i) b.Poly(4, {0, i * 100, 1000, i * 100 + 50}, true);
  const MetaBytes picture = b.Finish();
  CMetafileImport importer;
  ASSERT_EQ(importer.LoadEnhanced(picture.data(), picture.size()), 1);
  CZone* zone = ZoneNew();
  importer.m_zone = zone;
  int calls = 0;
  importer.m_progress = [&](int percent) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    return ++calls < 4;  // cancelled after the header and three polylines
  };
  EXPECT_EQ(importer.Process(1), 3);
  EXPECT_EQ(zone->GetChildCount(), 3);
  double x0, y0, z0, x1, y1, z1;
  MajMinMax(zone);
  GetMinMax(zone, x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR((x0 + x1) / 2, 0.1, 1e-9);  // placed as usual
  delete zone;
}


// Windows metafiles become the same curves as the enhanced records they stand for; a placeable
// one keeps its size from its units per inch.
TEST_F(MetafileTest, WindowsMetafiles) {
  // Polygon (0x0324: count, x y ...), rectangle (0x041B: bottom, right, top, left), move and line
  // (y, x), poly-polygon (0x0538: count, counts, points).
  auto drawing = [] {
    WmfBuilder w;
    w.Record(0x0324, {3, 0, 0, 1000, 0, 1000, 1000});
    w.Record(0x041B, {500, 1000, 0, 0});
    w.Record(0x0214, {0, 0}).Record(0x0213, {1000, 1000});
    w.Record(0x0538, {2, 3, 3, 0, 0, 10, 0, 10, 10, 5, 5, 6, 6, 5, 5});
    return w;
  };
  const std::vector<Shape> expected = {{4, true}, {5, true}, {2, false}, {4, true}, {3, true}};
  EXPECT_TRUE(SameShapes(Convert(drawing().Finish()), expected));
  EXPECT_TRUE(SameShapes(Convert(drawing().Placeable(0, 0, 1000, 1000, 1000)), expected));

  // A placeable picture 1440 units wide at 1440 units per inch is an inch wide.
  CZone* zone = nullptr;
  Convert(WmfBuilder().Record(0x0325, {2, 0, 0, 1440, 720}).Placeable(0, 0, 1440, 720, 1440), nullptr, &zone);
  double x0, y0, z0, x1, y1, z1;
  MajMinMax(zone);
  GetMinMax(zone, x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x1 - x0, 0.0254, 1e-6);
  EXPECT_NEAR(y1 - y0, 0.0127, 1e-6);
  delete zone;

  // Every truncation is refused, whatever is cut; a count past its record too.
  const MetaBytes whole = drawing().Placeable(0, 0, 1000, 1000, 1000);
  const std::string path = Write(whole, "cut.wmf");
  for (size_t n = 0; n < whole.size(); ++n) {
    std::filesystem::resize_file(path, n);
    CMetafileImport importer;
    EXPECT_EQ(importer.Load(path.c_str()), 0) << n;
    EXPECT_FALSE(importer.GetError().empty()) << n;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), whole.size());
  }
  MetaBytes lying = WmfBuilder().Record(0x0325, {40, 0, 0, 10, 10}).Finish();
  CMetafileImport importer;
  EXPECT_EQ(importer.Load(Write(lying, "lying.wmf").c_str()), 0);
  EXPECT_NE(importer.GetError().find("not sound"), std::string::npos) << importer.GetError();
  ConvertFlipped(whole, 51, 2000, 3, true);
}

// The mapping records of a Windows metafile reach the conversion: a rectangle drawn in an
// anisotropic window twice as wide as high over a square viewport comes out square. Ellipses
// and rounded rectangles become closed curves; creating and deleting a pen and setting the text
// alignment draw nothing and refuse nothing.
TEST_F(MetafileTest, WindowsMetafileMappingEllipsesAndRoundedRectangles) {
  auto picture = [](bool mapped, bool shapes) {
    WmfBuilder w;
    if (mapped) {
      w.Record(0x0103, {8});                                  // anisotropic
      w.Record(0x020B, {0, 0}).Record(0x020C, {100, 200});    // window origin, extent (y, x)
      w.Record(0x020D, {0, 0}).Record(0x020E, {1000, 1000});  // viewport origin, extent
    }
    w.Record(0x02FA, {0, 1, 0, 0, 0}).Record(0x01F0, {0}).Record(0x012E, {24});
    w.Record(0x041B, {100, 200, 0, 0});  // rectangle: bottom, right, top, left
    if (shapes) {
      w.Record(0x0418, {80, 120, 20, 40});           // ellipse
      w.Record(0x061C, {10, 10, 90, 190, 60, 130});  // rounded rectangle: corner h, w, box
    }
    return w.Finish();
  };
  for (bool mapped : {false, true}) {
    SCOPED_TRACE(mapped);
    CZone* zone = nullptr;
    EXPECT_TRUE(SameShapes(Convert(picture(mapped, false), nullptr, &zone), {{5, true}}));
    ASSERT_NE(zone, nullptr);
    double x0, y0, z0, x1, y1, z1;
    MajMinMax(zone);
    GetMinMax(zone, x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR((x1 - x0) / (y1 - y0), mapped ? 1.0 : 2.0, 1e-3);
    delete zone;
    EXPECT_TRUE(SameShapes(Convert(picture(mapped, true)), {{5, true}, {9, true}, {13, true}}));
  }
}

// A clipboard file's metafile picture (signature 50000, format 3) is a Windows metafile behind
// an 8-byte picture header.
TEST_F(MetafileTest, ClipboardMetafilePicture) {
  const MetaBytes wmf = WmfBuilder().Record(0x0325, {2, 0, 0, 100, 100}).Finish();
  MetaBytes file;
  PutLe(file, 50000, 2);
  PutLe(file, 1, 2);
  PutLe(file, 3, 2);
  PutLe(file, static_cast<uint32_t>(8 + wmf.size()), 4);
  PutLe(file, 4 + 89, 4);
  file.resize(4 + 89, 0);
  for (int i = 0; i < 4; ++i) PutLe(file, 0, 2);
  file.insert(file.end(), wmf.begin(), wmf.end());
  EXPECT_TRUE(SameShapes(Convert(file), {{2, false}}));
}

// The texts and bitmaps of a Windows metafile reach the conversion as those of an enhanced one:
// paragraphs with their text (one-byte text read as Windows-1252) in the font selected, not the
// last one made; images of every bit-block kind over their destination, a device-dependent
// monochrome bitmap made a packed one; a fill without a bitmap makes nothing.
TEST_F(MetafileTest, WindowsMetafileTextsAndBitmaps) {
  int count = 0;
  CZone* zone = nullptr;
  Convert(emftest::WmfTextAndBits(), &count, &zone);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(count, 7);  // the line, two paragraphs, four images
  std::vector<CParagraphe*> paragraphs;
  std::vector<CImage*> images;
  CCourbe* line = nullptr;
  for (int i = 0; i < zone->GetChildCount(); ++i) {
    if (auto* p = dynamic_cast<CParagraphe*>(zone->GetChild(i))) paragraphs.push_back(p);
    if (auto* m = dynamic_cast<CImage*>(zone->GetChild(i))) images.push_back(m);
    if (auto* c = dynamic_cast<CCourbe*>(zone->GetChild(i))) line = c;
  }
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(paragraphs.size(), 2u);
  ASSERT_EQ(images.size(), 4u);
  line->RefreshBox();
  CCube3D box;
  line->GetBox(box);
  const double x0 = box.GetMin().x, y0 = box.GetMin().y, unit = (box.GetMax().x - x0) / 1000;  // metres a unit
  ASSERT_GT(unit, 0);

  const std::u16string texts[] = {u"Hi", u"Ab\u20AC"};
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    SCOPED_TRACE(i);
    std::u16string text(static_cast<size_t>(paragraphs[i]->GetLength()) + 1, u'\0');
    text.resize(static_cast<size_t>(paragraphs[i]->GetText(0, paragraphs[i]->GetLength() - 1, text.data())));
    EXPECT_EQ(text, texts[i]);
    CTxtAttrStyle style;
    paragraphs[i]->GetStyle(style, 0, 0);
    EXPECT_NEAR(style.chr.height, 40 * unit, 1e-9);  // the font selected, 40 units high
  }

  struct ImageCase {
    int pixelsWide, pixelsHigh;
    double left, bottom, width, height;  // picture units, y upwards from the picture's bottom
  } expected[] = {{2, 2, 100, 400, 300, 200}, {2, 2, 500, 200, 100, 100}, {2, 2, 0, 998, 2, 2}, {8, 2, 800, 998, 8, 2}};
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    const ImageCase& e = expected[i];
    EXPECT_EQ(images[i]->GetPixelWidth(), e.pixelsWide);
    EXPECT_EQ(images[i]->GetPixelHeight(), e.pixelsHigh);
    double ax, ay, bx, by, z;
    images[i]->GetRect(ax, ay, bx, by, z);
    EXPECT_NEAR(std::min(ax, bx) - x0, e.left * unit, 1e-9);
    EXPECT_NEAR(std::min(ay, by) - y0, e.bottom * unit, 1e-9);
    EXPECT_NEAR(std::fabs(bx - ax), e.width * unit, 1e-9);
    EXPECT_NEAR(std::fabs(by - ay), e.height * unit, 1e-9);
  }
  const emftest::MetaBytes dib = emftest::WmfDib2x2();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(images[i]->GetBits(), dib.data() + 40, 16), 0) << i;
  // The device bitmap's rows came from the top (10101010, then 01010101): stored from the bottom.
  const CImage& mono = *images[3];
  EXPECT_EQ(mono.GetBitCount(), 1);
  EXPECT_EQ(mono.GetPaletteColor(0), 0u);
  EXPECT_EQ(mono.GetPaletteColor(1), 0xFFFFFFu);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(mono.GetPixel(x, 1), x % 2 == 0 ? 1u : 0u) << x;
    EXPECT_EQ(mono.GetPixel(x, 0), x % 2 == 1 ? 1u : 0u) << x;
  }
  delete zone;
}

// Text and bitmap records that promise more than they hold refuse the picture; every truncation
// of the fixture is refused, random byte flips are refused or convert.
TEST_F(MetafileTest, DamagedWindowsMetafileTextsAndBitmaps) {
  const emftest::MetaBytes dib = emftest::WmfDib2x2();
  emftest::MetaBytes tallHeader = dib;
  tallHeader[0] = 200;  // a header past the bitmap
  emftest::MetaBytes manyColours = dib;
  manyColours[32] = 0xFF;  // colours used: past the bitmap
  struct Case {
    const char* what;
    uint16_t function;
    emftest::MetaBytes params;
  } cases[] = {
      {"text longer than its record", 0x0521, WmfParams({9}, {'H', 'i', 0, 0, 0, 0})},
      {"extended text longer than its record", 0x0A32, WmfParams({0, 0, 40, 0}, {'A', 'b'})},
      {"extended text's rectangle cut", 0x0A32, WmfParams({0, 0, 1, 4, 0})},
      {"font without its logical font", 0x02FB, WmfParams({-20, 0, 0})},
      {"bitmap header past the bitmap", 0x0B41, WmfParams({0x20, 0xCC, 2, 2, 0, 0, 2, 2, 0, 0}, tallHeader)},
      {"colour table past the bitmap", 0x0F43, WmfParams({0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}, manyColours)},
      {"no bitmap after the fields", 0x0940, WmfParams({0x20, 0xCC, 0, 0, 2, 2, 0, 0})},
      {"device bitmap rows past the record", 0x0922, WmfParams({0x20, 0xCC, 0, 0, 2, 8, 0, 0, 0, 8, 40, 2, 0x0101})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WmfBuilder w;
    w.Record(0x0325, {2, 0, 0, 10, 10});
    w.Bytes(c.function, c.params);
    CMetafileImport importer;
    EXPECT_EQ(importer.Load(Write(w.Finish(), "bad.wmf").c_str()), 0);
    EXPECT_EQ(importer.GetError(), "The Windows metafile is damaged: record 2 is not sound.");
  }

  const emftest::MetaBytes whole = emftest::WmfTextAndBits();
  for (size_t n = 0; n < whole.size(); ++n) {
    const emftest::MetaBytes part(whole.begin(), whole.begin() + static_cast<long>(n));
    CMetafileImport importer;
    EXPECT_EQ(importer.Load(Write(part, "cut.wmf").c_str()), 0) << n;
    EXPECT_FALSE(importer.GetError().empty()) << n;
  }
  EXPECT_GT(ConvertFlipped(whole, 9145, 2000, 3, true), 0);
}

// A text lies where the picture draws it: anchored at its reference point, the capitals' top, the
// base line or the descenders' bottom there, and its left end, right end or middle, as the text
// alignment says, and as high as its font in the picture's units, one-byte or wide.
TEST_F(MetafileTest, TextsLieWhereThePictureDrawsThem) {
  // A font record of height -100 (the capitals' height) before the text.
  MetaBytes font(324, 0);
  font[0] = 1;
  const uint32_t height = static_cast<uint32_t>(-100);
  for (int i = 0; i < 4; ++i) font[4 + i] = static_cast<unsigned char>(height >> (8 * i));
  // Text at (200, 500): bounds, mode, scales, reference, count, offset, options, rectangle, offDx.
  auto text = [](bool wide) {
    MetaBytes t;
    for (int32_t v : {0, 0, 0, 0, 1, 0, 0, 200, 500, 2, 76, 0, 0, 0, 0, 0, 0}) PutLe(t, static_cast<uint32_t>(v), 4);
    for (char c : std::string("HI")) PutLe(t, static_cast<unsigned char>(c), wide ? 2 : 1);
    while (t.size() % 4) t.push_back(0);
    return t;
  };
  struct Case {
    const char* what;
    int align;      // the text alignment record's flags; -1 for none (left, top)
    bool wide;
    double base;    // where the base line lies, picture units above the picture's bottom
    unsigned side;  // the paragraph's alignment: 0 left, 1 right, 2 centred
  } cases[] = {
      {"top, no alignment record", -1, true, 400, 0},
      {"top", 0, true, 400, 0},
      {"base line", 24, true, 500, 0},
      {"bottom", 8, true, 530, 0},
      {"right end at the reference", 2, true, 400, 1},
      {"centred on the reference, on the base line", 6 | 24, true, 500, 2},
      {"one-byte text, top", 0, false, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmfBuilder b = Picture();
    b.Poly(4, {0, 0, 1000, 1000}, true);
    b.Raw(82, font);
    if (c.align >= 0) b.Words(22, {c.align});
    b.Raw(c.wide ? 84 : 83, text(c.wide));
    CZone* zone = nullptr;
    Convert(b.Finish(), nullptr, &zone);
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->GetChildCount(), 2);
    auto* line = dynamic_cast<CCourbe*>(zone->GetChild(0));
    auto* paragraph = dynamic_cast<CParagraphe*>(zone->GetChild(1));
    ASSERT_TRUE(line && paragraph);
    line->RefreshBox();
    paragraph->RefreshBox();
    CCube3D lineBox, box;
    line->GetBox(lineBox);
    paragraph->GetBox(box);
    const double unit = (lineBox.GetMax().x - lineBox.GetMin().x) / 1000;
    CTxtAttrStyle style;
    paragraph->GetStyle(style, 0, 0);
    EXPECT_NEAR(style.chr.height, 100 * unit, 1e-9);
    EXPECT_EQ(style.para.flags.alignment, c.side);
    // The bottom of the box is the base line (the capitals sit on it) and starts at the anchor.
    EXPECT_NEAR((box.GetMin().y - lineBox.GetMin().y) / unit, c.base, 3);
    EXPECT_NEAR((box.GetMin().x - lineBox.GetMin().x) / unit, 200, 15);
    delete zone;
  }
}

}  // namespace
