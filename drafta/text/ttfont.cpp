#include "text/ttfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "text/fontregistrycache.h"
#include "text/glyphdraw.h"
#include "text/glyphshape.h"
#include "ui/dc.h"
#include "win/codepage.h"

namespace {

// ---- the FreeType library of the family
//
// Records open their font file while they are selected. The library lives until the family's
// exit and the last open face, whichever comes later, so that no face outlives its library.
FT_Library g_library = nullptr;
int g_openFaces = 0;
bool g_exitAsked = false;

FT_Library Library() {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
  g_exitAsked = false;
  return g_library;
}

void FreeLibraryWhenIdle() {
  if (g_exitAsked && g_openFaces == 0 && g_library) {
    FT_Done_FreeType(g_library);
    g_library = nullptr;
  }
}

inline uint16_t U16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// One glyph as read from the font: its black-box measures, its native outline in the pool, and
// the contours made from it in font units (its shape), kept while the shape store's generation
// stays the one it was made in.
struct GlyphEntry {
  int32_t offset = 0;  // into the pool
  int32_t count = 0;   // values of the native outline
  int32_t a = 0;       // left edge of the black box
  uint32_t b = 0;      // black-box width
  int32_t c = 0;       // advance - b - a
  uint32_t glyph = 0;  // glyph index in the font
  uint8_t state = 0;   // 0 not read, 1 read, 2 unreadable
  GlyphShapeRef shape;  // contours -1: the outline is converted point by point instead
  int32_t kernFirst = -1;        // the kerning pairs that begin with this glyph (-1: not looked up)
  int32_t kernLast = -1;
};

constexpr int kPageBits = 8;
constexpr int kPageSize = 1 << kPageBits;

// Half the sum, truncated toward zero, in a width that cannot overflow.
inline int32_t Mid(int32_t a, int32_t b) { return int32_t((int64_t(a) + int64_t(b)) / 2); }

// Floor of half the sum: the integer part of a 16.16 midpoint.
inline int32_t FloorMid(int64_t a, int64_t b) {
  int64_t s = a + b;
  return int32_t(s >= 0 ? s / 2 : -((-s + 1) / 2));
}

bool IsTrueTypeFormat(const char* format) {
  return format && (std::strcmp(format, "TrueType") == 0 || std::strcmp(format, "CFF") == 0);
}

}  // namespace

// ---- kerning pairs of the font's kern table
//
// Pairs are kept sorted by (first glyph, second glyph); the first pair listed for a couple wins.
namespace {

struct KernPair {
  uint32_t key;  // first glyph << 16 | second glyph
  int32_t amount;
};

// Reads the horizontal format-0 subtables of a kern table (the table version 0 layout). Every
// count and length is checked against the table's size; a damaged subtable ends the reading
// with the pairs found so far.
void ReadKernTable(const uint8_t* data, size_t size, std::vector<KernPair>* pairs) {
  if (size < 4 || U16(data) != 0) return;
  int tables = U16(data + 2);
  size_t pos = 4;
  for (int t = 0; t < tables; ++t) {
    if (size - pos < 6) return;
    const uint8_t* sub = data + pos;
    size_t length = U16(sub + 2);
    uint16_t coverage = U16(sub + 4);
    int format = coverage >> 8;
    bool horizontal = (coverage & 1) != 0;
    bool minimum = (coverage & 2) != 0;
    bool crossStream = (coverage & 4) != 0;
    size_t used = length;
    if (format == 0) {
      if (size - pos < 14) return;
      size_t n = U16(sub + 6);
      // The subtable's 16-bit length overflows in fonts with many pairs: the pair count and the
      // table's end bound the pairs instead.
      size_t room = (size - pos - 14) / 6;
      if (n > room) n = room;
      if (horizontal && !minimum && !crossStream) {
        const uint8_t* p = sub + 14;
        for (size_t i = 0; i < n; ++i, p += 6)
          pairs->push_back({uint32_t(U16(p)) << 16 | U16(p + 2), int32_t(int16_t(U16(p + 4)))});
      }
      if (used < 14 + 6 * n) used = 14 + 6 * n;
    }
    if (used < 6 || used > size - pos) return;
    pos += used;
  }
}

}  // namespace

// ---- the record

struct CGdiFontEngine::State {
  std::string file;
  int faceIndex = 0;

  FT_Face face = nullptr;
  bool measured = false;  // the font-wide values below have been read

  int em = 0;
  double unitScale = 0;
  bool singleLine = false;
  // The text metrics.
  int ascent = 0, descent = 0, externalLeading = 0;
  int firstChar = 0, lastChar = 0;
  // The outline metrics.
  int subSize = 0, subOffset = 0, supSize = 0, supOffset = 0;
  int strikeSize = 0, strikePos = 0, underPos = 0, underSize = 0;
  std::vector<KernPair> kern;

  // Glyphs by UTF-16 code, in pages of 256 made on first use; outlines in one pool.
  std::unique_ptr<GlyphEntry[]> pages[65536 / kPageSize];
  std::vector<int32_t> pool;
  // The glyphs' shapes.
  GlyphShapeStore shapes;
  // Work space of one outline conversion.
  std::vector<int32_t> pendingQ, pendingC;

  ~State() { CloseFace(); }

  bool OpenFace() {
    if (face) return true;
    FT_Library lib = Library();
    if (!lib || FT_New_Face(lib, file.c_str(), FT_Long(faceIndex), &face) != 0) {
      face = nullptr;
      return false;
    }
    ++g_openFaces;
    return true;
  }

  void CloseFace() {
    if (!face) return;
    FT_Done_Face(face);
    face = nullptr;
    --g_openFaces;
    FreeLibraryWhenIdle();
  }

  GlyphEntry& Entry(int code) {
    unsigned u = unsigned(code) & 0xFFFF;
    std::unique_ptr<GlyphEntry[]>& page = pages[u >> kPageBits];
    if (!page) page.reset(new GlyphEntry[kPageSize]);
    GlyphEntry& e = page[u & (kPageSize - 1)];
    if (e.state == 0) Load(u, e);
    return e;
  }

  // Loads the glyph in design units, unhinted.
  bool LoadGlyph(uint32_t glyph) {
    return FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
  }

  void Load(unsigned code, GlyphEntry& e) {
    e.state = 2;
    if (!OpenFace()) return;
    e.glyph = FT_Get_Char_Index(face, code);
    if (!LoadGlyph(e.glyph)) return;
    const FT_Outline& o = face->glyph->outline;
    long advance = face->glyph->metrics.horiAdvance;
    if (o.n_points > 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&o, &box);
      e.a = int32_t(box.xMin);
      e.b = uint32_t(box.xMax - box.xMin);
      e.c = int32_t(advance - long(e.b) - box.xMin);
      e.offset = int32_t(pool.size());
      AppendNative(o);
      e.count = int32_t(pool.size()) - e.offset;
    } else {
      e.a = 0;
      e.b = 0;
      e.c = int32_t(advance);
    }
    e.state = 1;
  }

  // The outline as the native polygons: one polygon per contour, starting on its first on-curve
  // point; consecutive on-curve points form one line run, each run of off-curve points with the
  // on-curve point ending it one quadratic run, consecutive cubic pieces one cubic run. The
  // contour's closing piece back to the start is part of its last run when it is a curve.
  void AppendNative(const FT_Outline& o) {
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
      int last = o.contours[c];
      if (last < first || last >= o.n_points) return;
      int n = last - first + 1;
      if (n >= 2) AppendContour(o, first, last);
      first = last + 1;
    }
  }

  void AppendContour(const FT_Outline& o, int first, int last) {
    auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[i]); };
    int64_t sx, sy;
    int from = first, to = last;
    if (tag(first) == FT_CURVE_TAG_ON) {
      sx = o.points[first].x;
      sy = o.points[first].y;
      from = first + 1;
    } else if (tag(last) == FT_CURVE_TAG_ON) {
      sx = o.points[last].x;
      sy = o.points[last].y;
      to = last - 1;
    } else if (tag(first) == FT_CURVE_TAG_CONIC && tag(last) == FT_CURVE_TAG_CONIC) {
      sx = FloorMid(o.points[first].x, o.points[last].x);
      sy = FloorMid(o.points[first].y, o.points[last].y);
    } else {
      return;  // a cubic contour without an on-curve point has no start
    }
    size_t header = pool.size();
    pool.insert(pool.end(), {kTtPolygon, 0, int32_t(sx), int32_t(sy)});
    int records = 0;
    size_t record = 0;  // start of the open record
    int32_t openType = 0;
    pendingQ.clear();
    pendingC.clear();
    auto begin = [&](int32_t type) {
      record = pool.size();
      pool.push_back(type);
      pool.push_back(0);
      openType = type;
      ++records;
    };
    auto put = [&](int32_t x, int32_t y) {
      pool.push_back(x);
      pool.push_back(y);
      ++pool[record + 1];
    };
    auto onPoint = [&](int32_t x, int32_t y) {
      if (!pendingQ.empty()) {
        begin(kTtQSpline);
        for (size_t k = 0; k < pendingQ.size(); k += 2) put(pendingQ[k], pendingQ[k + 1]);
        put(x, y);
        pendingQ.clear();
        openType = 0;  // the next run starts a record of its own
      } else if (!pendingC.empty()) {
        if (pendingC.size() != 4 || openType != kTtCSpline || pool[record + 1] % 3 != 0) begin(kTtCSpline);
        for (size_t k = 0; k < pendingC.size(); k += 2) put(pendingC[k], pendingC[k + 1]);
        put(x, y);
        if (pendingC.size() != 4) openType = 0;
        pendingC.clear();
      } else {
        if (openType != kTtLine) begin(kTtLine);
        put(x, y);
      }
    };
    for (int i = from; i <= to; ++i) {
      int32_t x = int32_t(o.points[i].x), y = int32_t(o.points[i].y);
      switch (tag(i)) {
        case FT_CURVE_TAG_ON:
          onPoint(x, y);
          break;
        // A run that mixes quadratic and cubic control points is damage: the points of the
        // other kind before it are dropped.
        case FT_CURVE_TAG_CONIC:
          pendingC.clear();
          pendingQ.push_back(x);
          pendingQ.push_back(y);
          break;
        default:
          pendingQ.clear();
          pendingC.push_back(x);
          pendingC.push_back(y);
          break;
      }
    }
    // The closing piece: a curve back to the start belongs to the outline; a straight one is
    // implied by the polygon.
    if (!pendingQ.empty() || !pendingC.empty()) onPoint(int32_t(sx), int32_t(sy));
    pool[header + 1] = records;
  }

  // Makes the glyph's shape: the contours its outline gives in font units (see BuildShape).
  void BuildShape(GlyphEntry& e);

  // Reads the font-wide values once per record.
  void Measure(const char* name) {
    if (!measured) MeasureFirst(name);
  }
  // The em size once measured, 1 for a font without one: the divisor of the script, strikeout
  // and underline values.
  double MeasuredEm(const char* name) {
    Measure(name);
    return em > 0 ? em : 1;
  }
  void MeasureFirst(const char* name) {
    measured = true;
    singleLine = std::strstr(name, "(KX Open)") != nullptr;
    if (!OpenFace()) {
      em = 0;
      unitScale = 1.0 / 1000;  // nothing will be drawn; keep every value finite
      return;
    }
    em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (os2 && os2->version == 0xFFFF) os2 = nullptr;
    int hAscent = hhea ? hhea->Ascender : face->ascender;
    int hDescent = hhea ? -hhea->Descender : -face->descender;
    int hGap = hhea ? hhea->Line_Gap : std::max(0, face->height - hAscent - hDescent);
    // The system's text metrics use the Windows ascent and descent, and put as external leading
    // what the horizontal header's line spacing has beyond them.
    if (os2 && (os2->usWinAscent || os2->usWinDescent)) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    } else {
      ascent = hAscent;
      descent = hDescent;
    }
    externalLeading = std::max(0, hGap - ((ascent + descent) - (hAscent + hDescent)));
    if (os2) {
      subSize = os2->ySubscriptYSize;
      subOffset = os2->ySubscriptYOffset;
      supSize = os2->ySuperscriptYSize;
      supOffset = os2->ySuperscriptYOffset;
      strikeSize = os2->yStrikeoutSize;
      strikePos = os2->yStrikeoutPosition;
    } else {
      // Proportions usual in fonts that give them.
      subSize = supSize = em * 13 / 20;
      subOffset = em * 7 / 50;
      supOffset = em * 12 / 25;
      strikeSize = std::max(1, em / 20);
      strikePos = em * 13 / 50;
    }
    if (post) {
      underPos = int(post->underlinePosition);
      underSize = int(post->underlineThickness);
    } else {
      underPos = face->underline_position;
      underSize = face->underline_thickness;
    }
    // The 8-bit range: the lowest and highest Windows-1252 characters the font maps.
    firstChar = 0;
    lastChar = 0;
    bool any = false;
    for (int byte = 1; byte < 256; ++byte) {
      char b = char(byte);
      std::string utf8 = qv::Cp1252ToUtf8(std::string_view(&b, 1));
      unsigned code = 0;
      const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8.data());
      if (utf8.size() == 1) code = s[0];
      else if (utf8.size() == 2) code = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
      else if (utf8.size() == 3) code = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
      if (code && FT_Get_Char_Index(face, code) != 0) {
        if (!any) firstChar = byte;
        lastChar = byte;
        any = true;
      }
    }
    // Cap height: the top of the capital M's black box. A font without a usable M takes the cap
    // height it declares, else its em.
    int capital = 0;
    uint32_t m = FT_Get_Char_Index(face, 'M');
    if (m != 0 && LoadGlyph(m) && face->glyph->outline.n_points > 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      capital = int(box.yMax);
    }
    if (capital <= 0 && os2 && os2->version >= 2 && os2->sCapHeight > 0) capital = os2->sCapHeight;
    if (capital <= 0) capital = em;
    unitScale = 1.0 / capital;
    // Kerning pairs.
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) == 0 && length > 0 && length < (1u << 24)) {
      std::vector<uint8_t> bytes(length);
      if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, bytes.data(), &length) == 0) {
        ReadKernTable(bytes.data(), bytes.size(), &kern);
        std::stable_sort(kern.begin(), kern.end(),
                         [](const KernPair& x, const KernPair& y) { return x.key < y.key; });
        kern.erase(std::unique(kern.begin(), kern.end(),
                               [](const KernPair& x, const KernPair& y) { return x.key == y.key; }),
                   kern.end());
      }
    }
  }
};

CGdiFontEngine::CGdiFontEngine(const char* fullName, const char* file, int faceIndex) : m(new State) {
  SetName(fullName ? fullName : "");
  kind = FONT_KIND_TRUETYPE;
  m->file = file ? file : "";
  m->faceIndex = faceIndex;
}

CGdiFontEngine::~CGdiFontEngine() = default;

int CGdiFontEngine::Select() {
  m->Measure(name);
  return m->em > 0;
}

void CGdiFontEngine::Release() {
  // The file is given back; what was read from it stays with the record, so that selecting the
  // font again reads nothing that was read before.
  m->CloseFace();
}

int CGdiFontEngine::GetGlyphABC(int code, int* a, unsigned* b, int* c) {
  m->Measure(name);
  const GlyphEntry& e = m->Entry(code);
  if (e.state != 1) return 0;
  *a = e.a;
  *b = e.b;
  *c = e.c;
  return 1;
}

void CGdiFontEngine::GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) {
  m->Measure(name);
  GlyphEntry& e = m->Entry(code);
  if (e.state != 1 || e.count == 0 || !curve) return;
  if (!m->shapes.Holds(e.shape)) m->BuildShape(e);
  if (e.shape.contours < 0) {
    int shift = int(e.b / 2) + e.a;
    TtOutlineToCurve(m->pool.data() + e.offset, e.count, shift, m->unitScale, m->singleLine, t, curve);
    return;
  }
  GlyphPlacing placing;
  GlyphPlacingFor(t, e.shape.minEdge, e.shape.extent, placing);
  m->shapes.Append(e.shape, curve, t, placing);
}

int CGdiFontEngine::GetGlyphBox(int code, const CGlyphTransform& t, CCube3D* box) {
  m->Measure(name);
  GlyphEntry& e = m->Entry(code);
  if (e.state != 1 || e.count == 0) return 0;
  if (!m->shapes.Holds(e.shape)) m->BuildShape(e);
  if (e.shape.contours == 0) return 0;
  if (e.shape.contours > 0) {
    GlyphPlacing placing;
    GlyphPlacingFor(t, e.shape.minEdge, e.shape.extent, placing);
    CCube3D found;
    if (m->shapes.Box(e.shape, t, placing, found)) {
      if (box) *box = found;
      return 1;
    }
  }
  return CFontEngine::GetGlyphBox(code, t, box);
}

void CGdiFontEngine::DrawGlyph(int code, const CGlyphTransform& t, HDC dc) {
  m->Measure(name);
  const GlyphEntry& e = m->Entry(code);
  if (e.state != 1 || e.count == 0 || !dc) return;
  int shift = int(e.b / 2) + e.a;
  TtOutlineToDC(m->pool.data() + e.offset, e.count, shift, m->unitScale, m->singleLine, t, dc);
}

void CGdiFontEngine::GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) {
  int a = 0, c = 0;
  unsigned b = 0;
  // A glyph the font cannot give measures nothing.
  GetGlyphABC(code, &a, &b, &c);
  *leftBearing = a * m->unitScale;
  *width = b * m->unitScale;
  *rightBearing = c * m->unitScale;
}

void CGdiFontEngine::GetFontMetrics(double* ascent, double* descent, double* descentWithGap) {
  m->Measure(name);
  *ascent = m->ascent * m->unitScale;
  *descent = m->descent * m->unitScale;
  *descentWithGap = (m->descent + m->externalLeading) * m->unitScale;
}

double CGdiFontEngine::GetKerning(int first, int second) {
  m->Measure(name);
  if (m->kern.empty()) return 0;
  GlyphEntry& a = m->Entry(first);
  const uint32_t ga = a.glyph;
  const GlyphEntry& b = m->Entry(second);
  if (a.state != 1 || b.state != 1) return 0;
  if (a.kernFirst < 0) {
    // The pairs are sorted by their first glyph: its run is found once.
    const uint64_t lo = uint64_t(ga & 0xFFFF) << 16;
    auto key = [](const KernPair& p, uint64_t k) { return p.key < k; };
    a.kernFirst = int32_t(std::lower_bound(m->kern.begin(), m->kern.end(), lo, key) - m->kern.begin());
    a.kernLast = int32_t(std::lower_bound(m->kern.begin() + a.kernFirst, m->kern.end(), lo + 0x10000, key) -
                         m->kern.begin());
  }
  const uint32_t key = (ga & 0xFFFF) << 16 | (b.glyph & 0xFFFF);
  const auto end = m->kern.begin() + a.kernLast;
  auto it = std::lower_bound(m->kern.begin() + a.kernFirst, end, key,
                             [](const KernPair& p, uint32_t k) { return p.key < k; });
  return it != end && it->key == key ? it->amount * m->unitScale : 0.0;
}

void CGdiFontEngine::GetCharRange(int* first, int* last) {
  m->Measure(name);
  *first = m->firstChar;
  *last = m->lastChar;
}

int CGdiFontEngine::HasGlyph(int) { return 1; }

void CGdiFontEngine::GetSubscript(double* scale, double* shift) {
  const double em = m->MeasuredEm(name);
  *scale = m->subSize / em;
  *shift = -m->subOffset / em;
}

void CGdiFontEngine::GetSuperscript(double* scale, double* shift) {
  const double em = m->MeasuredEm(name);
  *scale = m->supSize / em;
  *shift = m->supOffset / em;
}

void CGdiFontEngine::GetStrikeout(double* position, double* thickness) {
  const double em = m->MeasuredEm(name);
  *position = m->strikePos / em;
  *thickness = m->strikeSize / em;
}

void CGdiFontEngine::GetUnderline(double* position, double* thickness) {
  const double em = m->MeasuredEm(name);
  *position = m->underPos / em;
  *thickness = m->underSize / em;
}

const char* CGdiFontEngine::GetFile() const { return m->file.c_str(); }
int CGdiFontEngine::GetFaceIndex() const { return m->faceIndex; }
int CGdiFontEngine::GetEmSize() const { return m->em; }
double CGdiFontEngine::GetUnitScale() const { return m->unitScale; }
int CGdiFontEngine::GetKerningPairCount() const { return int(m->kern.size()); }
int CGdiFontEngine::IsSingleLine() const { return m->singleLine; }
bool CGdiFontEngine::IsFileOpen() const { return m->face != nullptr; }

// ---- native outlines into curves and onto device contexts

namespace {

// Walks a native outline, calling the sink for each step; the two outputs differ only in how
// they put a step down.
template <class Sink>
void WalkOutline(const int32_t* v, int count, int singleLine, Sink& sink) {
  int i = 0;
  while (count - i >= 4 && v[i] == kTtPolygon) {
    int records = v[i + 1];
    int32_t sx = v[i + 2], sy = v[i + 3];
    i += 4;
    if (records < 0) return;
    bool pen = true;
    int32_t cx = sx, cy = sy;
    sink.Start(sx, sy);
    for (int r = 0; r < records; ++r) {
      if (count - i < 2) return;
      int32_t type = v[i], n = v[i + 1];
      i += 2;
      if (n < 0 || n > (count - i) / 2) return;
      const int32_t* p = v + i;
      i += 2 * n;
      switch (type) {
        case kTtLine:
          for (int k = 0; k < n; ++k) {
            // A single-line font draws a stroke there and back; the way back is not drawn.
            if (singleLine && pen && k + 1 < n && p[2 * k + 2] == cx && p[2 * k + 3] == cy) pen = false;
            cx = p[2 * k];
            cy = p[2 * k + 1];
            if (pen) sink.Line(cx, cy);
          }
          break;
        case kTtQSpline:
          if (n == 1) {
            if (p[0] != cx || p[1] != cy) {
              cx = p[0];
              cy = p[1];
              if (pen) sink.Line(cx, cy);
            }
          } else if (n == 2) {
            if (p[2] != cx || p[3] != cy) {
              cx = p[2];
              cy = p[3];
              if (pen) sink.Quad(p[0], p[1], cx, cy, 0);
            }
          } else if (n >= 3) {
            for (int k = 0; k + 2 < n; ++k) {
              int32_t mx = Mid(p[2 * k], p[2 * k + 2]), my = Mid(p[2 * k + 1], p[2 * k + 3]);
              if (pen) sink.Quad(p[2 * k], p[2 * k + 1], mx, my, 2);
            }
            cx = p[2 * n - 2];
            cy = p[2 * n - 1];
            if (pen) sink.Quad(p[2 * n - 4], p[2 * n - 3], cx, cy, 0);
          }
          break;
        case kTtCSpline:
          if (n > 2) {
            for (int k = 0; k + 2 < n; k += 3) {
              cx = p[2 * k + 4];
              cy = p[2 * k + 5];
              if (pen) sink.Cubic(p[2 * k], p[2 * k + 1], p[2 * k + 2], p[2 * k + 3], cx, cy);
            }
          } else {
            MessageBeep(0);
          }
          break;
        default:
          return;
      }
    }
    if (!singleLine) sink.Close(cx != sx || cy != sy, sx, sy);
  }
}

// The contour is started with the curve's MoveTo and closed with its ClosePath; the points in
// between go straight into the contour the curve's builders would append to (an on-curve point
// is type 13 with the flags, a control point type 12), which spares the look-up of the current
// contour at every point of a glyph.
constexpr int kOnCurvePoint = 13;
constexpr int kControlPoint = 12;

struct CurveSink {
  int shiftX;
  double scale;
  const CGlyphTransform& t;
  CCourbe* curve;
  CContour* contour = nullptr;

  CVect3D Map(int32_t x, int32_t y) const {
    double fx = (double(x) - shiftX) * scale, fy = double(y) * scale;
    return CVect3D(t.X(fx, fy), t.Y(fx, fy), 0);
  }
  void Start(int32_t x, int32_t y) {
    curve->MoveTo(Map(x, y));
    contour = curve->GetCurrentContour();
  }
  void Line(int32_t x, int32_t y) { contour->AddPoint(Map(x, y), kOnCurvePoint); }
  void Quad(int32_t kx, int32_t ky, int32_t ex, int32_t ey, int flags) {
    contour->AddPoint(Map(kx, ky), kControlPoint);
    contour->AddPoint(Map(ex, ey), kOnCurvePoint | flags);
  }
  void Cubic(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t ex, int32_t ey) {
    contour->AddPoint(Map(ax, ay), kControlPoint);
    contour->AddPoint(Map(bx, by), kControlPoint);
    contour->AddPoint(Map(ex, ey), kOnCurvePoint);
  }
  void Close(bool lineBack, int32_t sx, int32_t sy) {
    if (lineBack) contour->AddPoint(Map(sx, sy), kOnCurvePoint);
    curve->ClosePath();
  }
};

struct DCSink {
  int shiftX;
  double scale;
  const CGlyphTransform& t;
  CDC* dc;

  void Map(int32_t x, int32_t y, int* ox, int* oy) const {
    double fx = (double(x) - shiftX) * scale, fy = double(y) * scale;
    *ox = GlyphDeviceCoord(t.X(fx, fy));
    *oy = GlyphDeviceCoord(t.Y(fx, fy));
  }
  void Start(int32_t x, int32_t y) {
    int px, py;
    Map(x, y, &px, &py);
    dc->MoveTo(px, py);
  }
  void Line(int32_t x, int32_t y) {
    int dx, dy;
    Map(x, y, &dx, &dy);
    dc->LineTo(dx, dy);
  }
  // A quadratic piece as the cubic Bézier of the same curve, from the current position.
  void Quad(int32_t kx, int32_t ky, int32_t ex, int32_t ey, int) {
    int k[2], e[2];
    Map(kx, ky, &k[0], &k[1]);
    Map(ex, ey, &e[0], &e[1]);
    const POINT p = GetDCCurrentPosition(dc);
    const POINT piece[3] = {{int(p.x / 3.0 + k[0] * (2.0 / 3.0)), int(p.y / 3.0 + k[1] * (2.0 / 3.0))},
                            {int(e[0] / 3.0 + k[0] * (2.0 / 3.0)), int(e[1] / 3.0 + k[1] * (2.0 / 3.0))},
                            {e[0], e[1]}};
    dc->PolyBezierTo(piece, 3);
  }
  // A cubic piece (the outlines of CFF fonts) as it is, from the current position.
  void Cubic(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t ex, int32_t ey) {
    POINT piece[3];
    int x, y;
    Map(ax, ay, &x, &y);
    piece[0] = {x, y};
    Map(bx, by, &x, &y);
    piece[1] = {x, y};
    Map(ex, ey, &x, &y);
    piece[2] = {x, y};
    dc->PolyBezierTo(piece, 3);
  }
  void Close(bool lineBack, int32_t sx, int32_t sy) {
    if (!lineBack) return;
    int x, y;
    Map(sx, sy, &x, &y);
    dc->LineTo(x, y);
    // One step further, so that the start pixel itself is painted.
    dc->LineTo(x + 1, y + 1);
  }
};

// Records what CurveSink puts into a curve, in font units, into the shape store: the elements of
// each contour with their flags, and whether ClosePath closed it. A closing that the placed values
// alone decide (its last element not exactly its first) makes the store refuse the glyph, which is
// then converted point by point.
struct ShapeSink {
  int shiftX;
  double scale;
  GlyphShapeStore& store;

  double X(int32_t x) const { return (double(x) - shiftX) * scale; }
  double Y(int32_t y) const { return double(y) * scale; }
  void Start(int32_t x, int32_t y) { store.Start(X(x), Y(y)); }
  void Line(int32_t x, int32_t y) { store.Line(X(x), Y(y)); }
  void Quad(int32_t kx, int32_t ky, int32_t ex, int32_t ey, int f) { store.Quad(X(kx), Y(ky), X(ex), Y(ey), f); }
  void Cubic(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t ex, int32_t ey) {
    store.Cubic(X(ax), Y(ay), X(bx), Y(by), X(ex), Y(ey));
  }
  void Close(bool lineBack, int32_t sx, int32_t sy) {
    if (lineBack) store.Line(X(sx), Y(sy));
    store.Close();
  }
};

}  // namespace

void CGdiFontEngine::State::BuildShape(GlyphEntry& e) {
  shapes.Begin();
  ShapeSink sink{int(e.b / 2) + e.a, unitScale, shapes};
  WalkOutline(pool.data() + e.offset, e.count, singleLine, sink);
  shapes.End(e.shape);
}

void TtOutlineToCurve(const int32_t* outline, int count, int shiftX, double scale, int singleLine,
                      const CGlyphTransform& t, CCourbe* curve) {
  if (!outline || count <= 0 || !curve) return;
  CurveSink sink{shiftX, scale, t, curve};
  WalkOutline(outline, count, singleLine, sink);
}

void TtOutlineToDC(const int32_t* outline, int count, int shiftX, double scale, int singleLine,
                   const CGlyphTransform& t, HDC dc) {
  if (!outline || count <= 0 || !dc) return;
  DCSink sink{shiftX, scale, t, dc};
  WalkOutline(outline, count, singleLine, sink);
}

// ---- enumeration

namespace {

// The full name fontconfig read from the font's naming table: the last English one (the
// Windows entries follow the Macintosh ones), else the first, else family and style.
std::string FullName(FcPattern* font) {
  std::string name;
  FcChar8* value = nullptr;
  FcChar8* lang = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FULLNAME, i, &value) == FcResultMatch; ++i) {
    bool english = FcPatternGetString(font, FC_FULLNAMELANG, i, &lang) == FcResultMatch &&
                   std::strncmp(reinterpret_cast<const char*>(lang), "en", 2) == 0;
    if (name.empty() || english) name = reinterpret_cast<const char*>(value);
  }
  if (!name.empty()) return name;
  if (FcPatternGetString(font, FC_FAMILY, 0, &value) != FcResultMatch) return name;
  name = reinterpret_cast<const char*>(value);
  if (FcPatternGetString(font, FC_STYLE, 0, &value) == FcResultMatch) {
    std::string style = reinterpret_cast<const char*>(value);
    if (style != "Regular" && style != "Book" && style != "Normal" && style != "Roman" && !style.empty()) {
      name.push_back(' ');
      name.append(style);
    }
  }
  return name;
}

// The families that stand in for the three common system families with the same metrics.
struct Alias {
  const char* name;
  const char* compatible[2];
} const kAliases[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    {"Courier New", {"Liberation Mono", "Cousine"}},
};

int AddRecord(const TtListedFont& f) {
  return FontListAddNew(new CGdiFontEngine(f.name.c_str(), f.file.c_str(), f.index));
}

// The installed styles in the order they are listed: every scalable TrueType style by its full
// name, then the common families' stand-ins.
std::vector<TtListedFont> ListInstalled(FcConfig* config) {
  std::vector<TtListedFont> found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FULLNAMELANG, FC_FILE, FC_INDEX,
                                          FC_FONTFORMAT, FC_VARIABLE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* format = nullptr;
      FcChar8* file = nullptr;
      FcBool variable = FcFalse;
      int index = 0;
      if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          !IsTrueTypeFormat(reinterpret_cast<const char*>(format)))
        continue;
      // A variable font is listed through its named styles, not as the whole design space.
      if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable) continue;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      std::string name = FullName(font);
      if (!name.empty()) found.push_back({name, reinterpret_cast<const char*>(file), index});
    }
    FcFontSetDestroy(set);
  }
  // The system's listing order is not fixed: the same fonts give the same survivors.
  std::sort(found.begin(), found.end(), [](const TtListedFont& x, const TtListedFont& y) {
    if (x.name != y.name) return x.name < y.name;
    if (x.file != y.file) return x.file < y.file;
    return x.index < y.index;
  });
  static const struct {
    const char* suffix;
    int weight, slant;
  } kStyles[] = {{"", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
                 {" Bold", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
                 {" Italic", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
                 {" Bold Italic", FC_WEIGHT_BOLD, FC_SLANT_ITALIC}};
  for (const Alias& alias : kAliases) {
    for (const auto& style : kStyles) {
      FcPattern* want = FcPatternCreate();
      FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(alias.name));
      FcPatternAddInteger(want, FC_WEIGHT, style.weight);
      FcPatternAddInteger(want, FC_SLANT, style.slant);
      FcPatternAddBool(want, FC_OUTLINE, FcTrue);
      FcConfigSubstitute(config, want, FcMatchPattern);
      FcDefaultSubstitute(want);
      FcResult result = FcResultNoMatch;
      FcPattern* got = FcFontMatch(config, want, &result);
      FcPatternDestroy(want);
      if (!got) continue;
      FcChar8* family = nullptr;
      FcChar8* file = nullptr;
      FcChar8* format = nullptr;
      int weight = 0, slant = 0, index = 0;
      bool compatible = false;
      if (FcPatternGetString(got, FC_FAMILY, 0, &family) == FcResultMatch)
        for (const char* c : alias.compatible)
          compatible = compatible || std::strcmp(reinterpret_cast<const char*>(family), c) == 0;
      // Only the same style stands in: a regular face is no bold one.
      bool sameStyle = FcPatternGetInteger(got, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                       FcPatternGetInteger(got, FC_SLANT, 0, &slant) == FcResultMatch &&
                       (weight >= FC_WEIGHT_BOLD) == (style.weight >= FC_WEIGHT_BOLD) &&
                       (slant != FC_SLANT_ROMAN) == (style.slant != FC_SLANT_ROMAN);
      if (compatible && sameStyle && FcPatternGetString(got, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(got, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
          IsTrueTypeFormat(reinterpret_cast<const char*>(format))) {
        if (FcPatternGetInteger(got, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        std::string name = alias.name;
        name.append(style.suffix);
        found.push_back({name, reinterpret_cast<const char*>(file), index});
      }
      FcPatternDestroy(got);
    }
  }
  return found;
}

}  // namespace

int FontsInitTrueType() {
  Library();
  FcConfig* config = FcConfigGetCurrent();
  if (!config) return 0;
  // The list of the last start serves while nothing it was made from has changed.
  const std::string cacheFile = TtFontListCacheFile();
  const std::string key = cacheFile.empty() ? std::string() : TtFontListKey(config);
  std::vector<TtListedFont> listed;
  if (cacheFile.empty() || !TtFontListRead(cacheFile, key, &listed)) {
    listed = ListInstalled(config);
    if (!cacheFile.empty()) TtFontListWrite(cacheFile, key, listed);
  }
  int added = 0;
  for (const TtListedFont& f : listed) added += AddRecord(f);
  return added;
}

std::string TtSystemFamilyOf(const char* file, int index) {
  if (!file) return {};
  FcConfig* config = FcConfigGetCurrent();
  FcFontSet* set = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
  if (!set) return {};
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* path = nullptr;
    FcChar8* family = nullptr;
    int faceIndex = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(path), file) != 0)
      continue;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    if (faceIndex == index && FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
      return reinterpret_cast<const char*>(family);
  }
  return {};
}

void FontsExitTrueType() {
  g_exitAsked = true;
  FreeLibraryWhenIdle();
}
