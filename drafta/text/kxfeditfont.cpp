#include "text/kxfeditfont.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bsplinec.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "win/crand.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace {

// Inner control points closer than this to the chord make a straight piece.
constexpr double kStraightTolerance = 1e-7;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st;
  bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kKxfMaxFileSize;
  if (ok) {
    out->resize(static_cast<size_t>(st.st_size));
    ok = out->empty() || fread(out->data(), 1, out->size(), f) == out->size();
  }
  fclose(f);
  return ok;
}

double DistanceToChord(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(px - ax, py - ay);
  return std::fabs((px - ax) * dy - (py - ay) * dx) / len;
}

// Whether every value of the glyph can be read back: the readers refuse a whole file holding a
// value that is not finite or a control point of weight 0 (a drawn curve may carry either).
bool Readable(const CKxfGlyph& g) {
  for (double v : {g.leftBearing, g.rightBearing, g.xMin, g.xMax, g.yMin, g.yMax})
    if (!KxfValueValid(v)) return false;
  for (const CKxfCommand& c : g.commands)
    if (!KxfOperandsValid(c.opcode, c.v)) return false;
  return true;
}

}  // namespace

CKxfEditFont::CKxfEditFont() : m_key(static_cast<uint8_t>(qv::CrtRand())) {}

CKxfEditFont::~CKxfEditFont() = default;

void CKxfEditFont::Empty() {
  m_glyphMap.clear();
  m_glyphs.clear();
  m_kerning.clear();
}

int CKxfEditFont::Load(const char* path) {
  Empty();
  if (!path) return 0;
  std::vector<uint8_t> file;
  if (!ReadWholeFile(qv::NativePath(path), &file)) return 0;
  return LoadImage(file.data(), file.size());
}

int CKxfEditFont::LoadImage(const uint8_t* bytes, size_t size) {
  Empty();
  if (!bytes) return 0;
  std::vector<uint8_t> file(bytes, bytes + size);
  if (size < static_cast<size_t>(kKxfHeaderRead)) return 0;
  const uint8_t* h = file.data();
  const uint8_t key = h[4];
  const uint32_t nameOffset = KxfGetU32(h + 8), indexOffset = KxfGetU32(h + 12), kerningOffset = KxfGetU32(h + 16);
  if (static_cast<int32_t>(KxfGetU32(h)) != kKxfMagic ||
      h[5] != KxfCheckByte(key, nameOffset, indexOffset, kerningOffset))
    return 0;
  auto fits = [size](size_t offset, size_t length) {
    return offset >= static_cast<size_t>(kKxfHeaderRead) && offset <= size && length <= size - offset;
  };
  if (!fits(nameOffset, kKxfNameBlockSize) || !fits(indexOffset, 4) || !fits(kerningOffset, 4)) return 0;
  // Each byte is scrambled on its own: unscramble the whole tail once.
  KxfUnscrambleBytes(file.data() + kKxfHeaderRead, size - kKxfHeaderRead, key);

  // Everything is read into local containers first and taken over only when the whole file
  // has been found sound.
  const uint8_t* nb = file.data() + nameOffset;
  std::u16string name, second;
  for (int i = 0; i < kKxfNameUnits && KxfGetU16(nb + 2 * i); ++i) name += static_cast<char16_t>(KxfGetU16(nb + 2 * i));
  for (int i = 0; i < kKxfSecondTextUnits && KxfGetU16(nb + 2050 + 2 * i); ++i)
    second += static_cast<char16_t>(KxfGetU16(nb + 2050 + 2 * i));

  const uint32_t kernCount = KxfGetU32(file.data() + kerningOffset);
  if (kernCount > (size - kerningOffset - 4) / kKxfKerningRecordSize) return 0;
  std::map<std::pair<uint16_t, uint16_t>, double> kerning;
  const uint8_t* k = file.data() + kerningOffset + 4;
  for (uint32_t i = 0; i < kernCount; ++i, k += kKxfKerningRecordSize) {
    const double value = KxfGetDouble(k + 8);
    if (!KxfValueValid(value)) return 0;
    kerning.emplace(std::make_pair(KxfGetU16(k), KxfGetU16(k + 2)), value);
  }

  const uint32_t glyphCount = KxfGetU32(file.data() + indexOffset);
  if (glyphCount > (size - indexOffset - 4) / kKxfIndexEntrySize) return 0;
  std::list<CKxfGlyph> glyphs;
  std::map<uint16_t, CKxfGlyph*> map;
  // The records of a sound file lie side by side, so together they are no longer than the file;
  // index entries sharing one long record would otherwise copy it once per entry, and a small
  // hostile file could ask for more memory than the machine has.
  size_t walked = 0;
  const uint8_t* e = file.data() + indexOffset + 4;
  for (uint32_t i = 0; i < glyphCount; ++i, e += kKxfIndexEntrySize) {
    const uint16_t code = KxfGetU16(e);
    const uint32_t offset = KxfGetU32(e + 4);
    if (!fits(offset, kKxfGlyphHeaderSize)) return 0;
    CKxfGlyph g;
    const uint8_t* r = file.data() + offset;
    g.leftBearing = KxfGetDouble(r);
    g.rightBearing = KxfGetDouble(r + 8);
    g.xMin = KxfGetDouble(r + 16);
    g.xMax = KxfGetDouble(r + 24);
    g.yMin = KxfGetDouble(r + 32);
    g.yMax = KxfGetDouble(r + 40);
    for (double v : {g.leftBearing, g.rightBearing, g.xMin, g.xMax, g.yMin, g.yMax})
      if (!KxfValueValid(v)) return 0;
    size_t pos = offset + kKxfGlyphHeaderSize;
    for (;;) {
      if (pos >= size) return 0;  // the glyph runs off the end of the file
      CKxfCommand c;
      c.opcode = file[pos++];
      const int n = KxfOperandCount(c.opcode);
      if (size - pos < 8 * static_cast<size_t>(n)) return 0;
      for (int j = 0; j < n; ++j, pos += 8) c.v[j] = KxfGetDouble(file.data() + pos);
      if (!KxfOperandsValid(c.opcode, c.v)) return 0;
      g.commands.push_back(c);
      if (c.opcode == KXF_END) break;
    }
    walked += pos - offset;
    if (walked > size) return 0;
    glyphs.push_back(std::move(g));
    map.emplace(code, &glyphs.back());
  }

  m_key = key;
  m_name = std::move(name);
  m_secondText = std::move(second);
  m_reserved[0] = nb[2048];
  m_reserved[1] = nb[2049];
  m_kerning = std::move(kerning);
  m_glyphs = std::move(glyphs);  // list nodes move with their addresses, so the map stays valid
  m_glyphMap = std::move(map);
  return 1;
}

int CKxfEditFont::Save(const char* path) {
  if (!path || !*path) return 0;
  KxfFontImage image;
  image.key = m_key;
  image.name = m_name.c_str();
  image.reserved[0] = m_reserved[0];
  image.reserved[1] = m_reserved[1];
  image.secondText = m_secondText.c_str();
  image.kerning.reserve(m_kerning.size());
  // A font that no reader could load back is not written: the old file stays whole and the
  // failure is reported, rather than a saved font that is lost at its next load.
  for (const auto& [codes, value] : m_kerning) {
    if (!KxfValueValid(value)) return 0;
    image.kerning.push_back({codes.first, codes.second, value});
  }
  for (const auto& [code, glyph] : m_glyphMap) {
    if (!Readable(*glyph)) return 0;
    image.codes.push_back(code);
    image.glyphs.push_back(glyph);
  }
  // Nor is a font larger than the readers take (they read a file whole): checked before the
  // image is laid out, so that a huge font is not first copied into memory.
  if (KxfImageSize(image) > static_cast<size_t>(kKxfMaxFileSize)) return 0;
  const std::vector<uint8_t> bytes = KxfBuildImage(image);
  // Written beside the old file and renamed over it: a failed write (a full disk) leaves the old
  // font whole and is reported, never a truncated font reported as saved.
  const std::string native = qv::NativePath(path);
  if (!qv::ReplaceFileContents(native, bytes.data(), bytes.size(), 0644)) return 0;
  FontDataCache.Clear();
  FontAddKxfFile(native.c_str());
  return 1;
}

void CKxfEditFont::GetName(char16_t* buffer, int maximum) const {
  if (!buffer || maximum <= 0) return;
  const size_t n = std::min(m_name.size(), static_cast<size_t>(maximum - 1));
  for (size_t i = 0; i < n; ++i) buffer[i] = m_name[i];
  buffer[n] = 0;
}

void CKxfEditFont::SetName(const char16_t* text) {
  m_name.clear();
  if (!text) return;
  for (int i = 0; i < kKxfNameUnits && text[i]; ++i) m_name += text[i];
}

int CKxfEditFont::GetKerningCount() const { return static_cast<int>(m_kerning.size()); }

void CKxfEditFont::SetKerning(int first, int second, double value) {
  const auto key = std::make_pair(static_cast<uint16_t>(first), static_cast<uint16_t>(second));
  if (value != 0)
    m_kerning[key] = value;
  else
    m_kerning.erase(key);
}

double CKxfEditFont::GetKerning(int first, int second) const {
  auto it = m_kerning.find(std::make_pair(static_cast<uint16_t>(first), static_cast<uint16_t>(second)));
  return it == m_kerning.end() ? 0 : it->second;
}

int CKxfEditFont::ListKerning(KxfKerningPair* pairs, int maximum) const {
  if (!pairs) return 0;
  int n = 0;
  for (auto it = m_kerning.begin(); it != m_kerning.end() && n < maximum; ++it, ++n)
    pairs[n] = KxfKerningPair{it->first.first, it->first.second, it->second};
  return n;
}

void CKxfEditFont::ClearKerning() { m_kerning.clear(); }

void CKxfEditFont::LoadDefaultKerning() {
  m_kerning.clear();
  for (int i = 0; i < kKxfDefaultKerningCount; ++i)
    SetKerning(kKxfDefaultKerning[i].first, kKxfDefaultKerning[i].second, kKxfDefaultKerning[i].value);
}

int CKxfEditFont::HasGlyph(int code) const { return m_glyphMap.count(static_cast<uint16_t>(code)) ? 1 : 0; }

void CKxfEditFont::RemoveGlyph(int code) {
  auto it = m_glyphMap.find(static_cast<uint16_t>(code));
  if (it == m_glyphMap.end()) return;
  const CKxfGlyph* glyph = it->second;
  m_glyphMap.erase(it);
  for (auto g = m_glyphs.begin(); g != m_glyphs.end(); ++g) {
    if (&*g == glyph) {
      m_glyphs.erase(g);
      break;
    }
  }
}

void CKxfEditFont::SetGlyph(int code, CCourbe& curve, double leftBearing, double rightBearing) {
  RemoveGlyph(code);
  CKxfGlyph g;
  g.leftBearing = leftBearing / 10;
  g.rightBearing = rightBearing / 10;
  curve.RefreshBox();
  CCube3D box;
  curve.GetBox(box);
  // A curve without points has an empty box (its bounds the wrong way round): such a glyph,
  // a blank, gets the box at 0 rather than an advance of minus infinity.
  if (box.GetMax().x >= box.GetMin().x && box.GetMax().y >= box.GetMin().y) {
    g.xMin = box.GetMin().x;
    g.xMax = box.GetMax().x;
    g.yMin = box.GetMin().y;
    g.yMax = box.GetMax().y;
  }

  CBSplineC spline;
  for (int i = 0; i < curve.GetChildCount(); ++i) {
    const CContour* contour = curve.GetContour(i);
    if (!contour) continue;
    contour->ToBSpline(spline);
    const int poles = spline.GetNbPoles();
    if (poles < 1) continue;
    const int degree = spline.GetDegree();
    auto cart = [&](int j, double* x, double* y) {
      const CVect4D& p = spline.GetPoint(j);
      *x = p.x / p.w;
      *y = p.y / p.w;
    };
    CKxfCommand c;
    c.opcode = KXF_MOVE;
    cart(0, &c.v[0], &c.v[1]);
    g.commands.push_back(c);
    if (degree == 3) {
      for (int j = 0; j + 3 < poles; j += 3) {
        double sx, sy, x1, y1, x2, y2, ex, ey;
        cart(j, &sx, &sy);
        cart(j + 1, &x1, &y1);
        cart(j + 2, &x2, &y2);
        cart(j + 3, &ex, &ey);
        CKxfCommand s;
        s.v[0] = ex;
        s.v[1] = ey;
        if (DistanceToChord(x1, y1, sx, sy, ex, ey) <= kStraightTolerance &&
            DistanceToChord(x2, y2, sx, sy, ex, ey) <= kStraightTolerance) {
          s.opcode = KXF_LINE;
        } else {
          s.opcode = KXF_CUBIC;
          const CVect4D& p1 = spline.GetPoint(j + 1);
          const CVect4D& p2 = spline.GetPoint(j + 2);
          s.v[2] = p1.x;
          s.v[3] = p1.y;
          s.v[4] = p1.w;
          s.v[5] = p2.x;
          s.v[6] = p2.y;
          s.v[7] = p2.w;
        }
        g.commands.push_back(s);
      }
    } else {
      // A lone point comes as a degree-1 piece: a segment to its second pole.
      for (int j = 1; j < poles; ++j) {
        CKxfCommand s;
        s.opcode = KXF_LINE;
        cart(j, &s.v[0], &s.v[1]);
        g.commands.push_back(s);
      }
    }
    if (contour->GetOrientation() != 0) {
      CKxfCommand close;
      close.opcode = KXF_CLOSE;
      g.commands.push_back(close);
    }
  }
  g.commands.push_back(CKxfCommand{});
  m_glyphs.push_back(std::move(g));
  m_glyphMap[static_cast<uint16_t>(code)] = &m_glyphs.back();
}

const CKxfGlyph* CKxfEditFont::GetGlyph(int code) const {
  auto it = m_glyphMap.find(static_cast<uint16_t>(code));
  return it == m_glyphMap.end() ? nullptr : it->second;
}

int CKxfEditFont::GetGlyphCount() const { return static_cast<int>(m_glyphMap.size()); }

int CKxfEditFont::GetGlyphCode(int i) const {
  if (i < 0 || i >= GetGlyphCount()) return -1;
  auto it = m_glyphMap.begin();
  std::advance(it, i);
  return it->first;
}
