#include "text/kxffont.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "curves/courbe.h"
#include "text/fontfiles.h"
#include "text/glyphdraw.h"
#include "text/glyphshape.h"
#include "text/kxfformat.h"
#include "ui/dc.h"
#include "geomclasses/vect.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

// The placeholder of a missing glyph and its metrics (font units).
constexpr double kMissingLeft = 0.1, kMissingWidth = 0.8, kMissingRight = 0.1;

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Reads `count` bytes at `offset`; false when the file ends before.
bool ReadAt(FILE* f, long offset, uint8_t* out, size_t count) {
  return fseek(f, offset, SEEK_SET) == 0 && fread(out, 1, count, f) == count;
}

// The header's three offsets, after the magic and check byte tests; false for a file that is
// not one of ours.
struct Header {
  uint8_t key;
  uint32_t nameOffset, indexOffset, kerningOffset;
};

bool ParseHeader(const uint8_t* h, Header* out) {
  if (static_cast<int32_t>(KxfGetU32(h)) != kKxfMagic) return false;
  out->key = h[4];
  out->nameOffset = KxfGetU32(h + 8);
  out->indexOffset = KxfGetU32(h + 12);
  out->kerningOffset = KxfGetU32(h + 16);
  return h[5] == KxfCheckByte(out->key, out->nameOffset, out->indexOffset, out->kerningOffset);
}

}  // namespace

// ---- loaded data

CKxfFontData::CKxfFontData(const char* path) : CFontData(path) {
  std::fill(std::begin(m_lowCodes), std::end(m_lowCodes), -1);
}

void CKxfFontData::MakeEmpty() {
  fontName.Empty();
  index.clear();
  kernFirst.clear();
  kernSecond.clear();
  kernValue.clear();
  m_kernOrder.clear();
  buffer.clear();
  baseOffset = 0;
  currentCode = -1;
  currentPosition = -1;
  currentRecord = nullptr;
  m_shapes = GlyphShapeStore();
  m_shapeOf.clear();
  std::fill(std::begin(m_lowCodes), std::end(m_lowCodes), -1);
}

bool CKxfFontData::Load() {
  MakeEmpty();
  FilePtr f(fopen(static_cast<const char*>(key), "rb"));
  if (!f) return false;
  struct stat st;
  if (fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kKxfHeaderRead ||
      st.st_size > kKxfMaxFileSize)
    return false;
  const size_t size = static_cast<size_t>(st.st_size);
  std::vector<uint8_t> file(size);
  if (!ReadAt(f.get(), 0, file.data(), size)) return false;
  f.reset();
  return LoadImage(std::move(file));
}

bool CKxfFontData::LoadImage(std::vector<uint8_t> file) {
  MakeEmpty();
  const size_t size = file.size();
  if (size < static_cast<size_t>(kKxfHeaderRead) || size > static_cast<size_t>(kKxfMaxFileSize)) return false;
  Header h;
  if (!ParseHeader(file.data(), &h)) return false;
  // Every block lies behind the 20 bytes of the header and inside the file.
  auto fits = [size](uint32_t offset, size_t length) {
    return offset >= static_cast<uint32_t>(kKxfHeaderRead) && offset <= size && length <= size - offset;
  };
  if (!fits(h.nameOffset, kKxfNameBlockSize) || !fits(h.indexOffset, 4) || !fits(h.kerningOffset, 4)) return false;
  // Every byte is scrambled on its own, so the whole tail can be unscrambled at once and each
  // block read from it wherever it lies.
  KxfUnscrambleBytes(file.data() + kKxfHeaderRead, size - kKxfHeaderRead, h.key);

  const uint32_t glyphCount = KxfGetU32(file.data() + h.indexOffset);
  if (glyphCount > (size - h.indexOffset - 4) / kKxfIndexEntrySize) return false;
  const uint32_t kernCount = KxfGetU32(file.data() + h.kerningOffset);
  if (kernCount > (size - h.kerningOffset - 4) / kKxfKerningRecordSize) return false;

  std::vector<IndexEntry> entries;
  entries.reserve(glyphCount);
  // The records of a sound file lie side by side, so together they are no longer than the file.
  // Index entries sharing one long record would otherwise make the check below walk it once per
  // entry: a small hostile file could keep the load busy for hours.
  size_t walked = 0;
  const uint8_t* e = file.data() + h.indexOffset + 4;
  for (uint32_t i = 0; i < glyphCount; ++i, e += kKxfIndexEntrySize) {
    const uint32_t offset = KxfGetU32(e + 4);
    if (offset < h.indexOffset || offset > size || size - offset < static_cast<size_t>(kKxfGlyphHeaderSize))
      return false;
    // Walk the commands once here, so that the interpreter never runs past the record nor
    // meets a value it cannot map.
    for (int j = 0; j < 6; ++j)
      if (!KxfValueValid(KxfGetDouble(file.data() + offset + 8 * j))) return false;
    size_t pos = offset + kKxfGlyphHeaderSize;
    for (;;) {
      if (pos >= size) return false;
      const uint8_t op = file[pos++];
      if (op == KXF_END) break;
      const int n = KxfOperandCount(op);
      if (size - pos < 8 * static_cast<size_t>(n)) return false;
      double v[8];
      for (int j = 0; j < n; ++j, pos += 8) v[j] = KxfGetDouble(file.data() + pos);
      if (!KxfOperandsValid(op, v)) return false;
    }
    walked += pos - offset;
    if (walked > size) return false;
    entries.push_back(IndexEntry{KxfGetU16(e), offset - h.indexOffset, static_cast<uint32_t>(pos - h.indexOffset)});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return a.code < b.code; });

  const uint8_t* k = file.data() + h.kerningOffset + 4;
  kernFirst.resize(kernCount);
  kernSecond.resize(kernCount);
  kernValue.resize(kernCount);
  for (uint32_t i = 0; i < kernCount; ++i, k += kKxfKerningRecordSize) {
    kernFirst[i] = KxfGetU16(k);
    kernSecond[i] = KxfGetU16(k + 2);
    kernValue[i] = KxfGetDouble(k + 8);
    if (!KxfValueValid(kernValue[i])) {
      MakeEmpty();
      return false;
    }
  }
  m_kernOrder = FontPairOrder(kernFirst, kernSecond);

  fontName = FontNameFromUtf16(file.data() + h.nameOffset, kKxfNameUnits).c_str();
  index = std::move(entries);
  baseOffset = h.indexOffset;
  buffer.assign(file.begin() + h.indexOffset, file.end());
  m_shapeOf.assign(index.size(), GlyphShapeRef());
  // The first entry of each code, as the search finds it.
  for (size_t i = index.size(); i-- > 0;)
    if (index[i].code < std::size(m_lowCodes)) m_lowCodes[index[i].code] = static_cast<int32_t>(i);
  return true;
}

int CKxfFontData::FindGlyph(int code) const {
  if (code < 0 || code > 0xFFFF) return -1;
  if (static_cast<size_t>(code) < std::size(m_lowCodes)) return m_lowCodes[code];
  auto it = std::lower_bound(index.begin(), index.end(), static_cast<uint16_t>(code),
                             [](const IndexEntry& e, uint16_t c) { return e.code < c; });
  return it != index.end() && it->code == code ? static_cast<int>(it - index.begin()) : -1;
}

const uint8_t* CKxfFontData::SelectGlyph(int code) {
  if (code == currentCode && currentRecord) return currentRecord;
  const int pos = FindGlyph(code);
  if (pos < 0) return nullptr;
  currentCode = code;
  currentPosition = pos;
  currentRecord = buffer.data() + index[static_cast<size_t>(pos)].start;
  return currentRecord;
}

double CKxfFontData::GetKerning(int first, int second) const {
  if (first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF) return 0;
  const int at = FontFindPair(m_kernOrder, kernFirst, kernSecond, static_cast<uint16_t>(first),
                              static_cast<uint16_t>(second));
  return at < 0 ? 0 : kernValue[static_cast<size_t>(at)];
}

// ---- engine

CKxfFontEngine::CKxfFontEngine(const char* p) {
  kind = FONT_KIND_KXF;
  SetPath(p);
}

int CKxfFontEngine::Select() {
  data = dynamic_cast<CKxfFontData*>(FontDataCache.Find(path));
  if (!data) {
    data = new CKxfFontData(path);
    data->Load();
    FontDataCache.Add(data);
  }
  return 1;
}

void CKxfFontEngine::Release() { data = nullptr; }

namespace {

// Walks a glyph record (already checked to end with 120 inside the buffer), handing each
// command's points to the sink in font units, (x - cx)·10 and y·10 with cx the middle of the black
// box, and a cubic's weights as stored.
template <class Sink>
void Interpret(const uint8_t* record, Sink& sink) {
  const double cx = (KxfGetDouble(record + 16) + KxfGetDouble(record + 24)) / 2;
  const uint8_t* p = record + kKxfGlyphHeaderSize;
  for (;;) {
    const uint8_t op = *p++;
    if (op == KXF_END) return;
    double v[8];
    const int n = KxfOperandCount(op);
    for (int i = 0; i < n; ++i, p += 8) v[i] = KxfGetDouble(p);
    switch (op) {
      case KXF_MOVE:
        sink.Move((v[0] - cx) * 10, v[1] * 10);
        break;
      case KXF_LINE:
        sink.Line((v[0] - cx) * 10, v[1] * 10);
        break;
      case KXF_CUBIC:
        sink.Cubic((v[2] / v[4] - cx) * 10, v[3] / v[4] * 10, v[4], (v[5] / v[7] - cx) * 10, v[6] / v[7] * 10, v[7],
                   (v[0] - cx) * 10, v[1] * 10);
        break;
      case KXF_CLOSE:
        sink.Close();
        break;
      default:
        break;
    }
  }
}

// Into a curve through its path builders, every point mapped through t.
struct CurveSink {
  const CGlyphTransform& t;
  CCourbe* curve;
  double startX = 0, startY = 0, lastX = 0, lastY = 0;
  void Move(double fx, double fy) {
    const double x = t.X(fx, fy), y = t.Y(fx, fy);
    curve->MoveTo(CVect3D(x, y, 0));
    startX = lastX = x;
    startY = lastY = y;
  }
  void Line(double fx, double fy) { LineTo(t.X(fx, fy), t.Y(fx, fy)); }
  void LineTo(double x, double y) {
    curve->LineTo(CVect3D(x, y, 0), 0);
    lastX = x;
    lastY = y;
  }
  void Cubic(double fx1, double fy1, double w1, double fx2, double fy2, double w2, double fx, double fy) {
    const double x1 = t.X(fx1, fy1), y1 = t.Y(fx1, fy1), x2 = t.X(fx2, fy2), y2 = t.Y(fx2, fy2);
    const double x = t.X(fx, fy), y = t.Y(fx, fy);
    curve->RationalCurveTo(CVect4D(x1 * w1, y1 * w1, 0, w1), CVect4D(x2 * w2, y2 * w2, 0, w2), CVect4D(x, y, 0, 1),
                           0);
    lastX = x;
    lastY = y;
  }
  // A contour closes onto its start point: the closing straight segment is made explicit, so
  // that the curve takes the contour as closed (it closes only a contour that ends where it
  // starts, dropping the doubled point).
  void Close() {
    if (lastX != startX || lastY != startY) LineTo(startX, startY);
    curve->ClosePath();
  }
};

// Into the shape store: what CurveSink makes, in font units. A cubic whose weights are not 1 (the
// placement stores weight 1) makes the store refuse the glyph.
struct ShapeSink {
  GlyphShapeStore& store;
  void Move(double x, double y) { store.Start(x, y); }
  void Line(double x, double y) { store.Line(x, y); }
  void Cubic(double x1, double y1, double w1, double x2, double y2, double w2, double x, double y) {
    if (w1 != 1 || w2 != 1) store.Refuse();
    store.Cubic(x1, y1, x2, y2, x, y);
  }
  void Close() {
    store.LineBack();
    store.Close();
  }
};

// Device drawing with integer (truncated) coordinates; a cubic piece goes from the device's
// current position, its weights not applied.
struct DeviceSink {
  const CGlyphTransform& t;
  CDC* dc;
  void Move(double x, double y) { dc->MoveTo(GlyphDeviceCoord(t.X(x, y)), GlyphDeviceCoord(t.Y(x, y))); }
  void Line(double x, double y) { dc->LineTo(GlyphDeviceCoord(t.X(x, y)), GlyphDeviceCoord(t.Y(x, y))); }
  void Cubic(double x1, double y1, double, double x2, double y2, double, double x, double y) {
    const POINT piece[3] = {GlyphDevicePoint(t, x1, y1), GlyphDevicePoint(t, x2, y2), GlyphDevicePoint(t, x, y)};
    dc->PolyBezierTo(piece, 3);
  }
  void Close() {}
};

// The glyph's shape placed through t gives what its record gives through the path builders: the
// transform tame, and every line back to a start still a line once placed.
bool ShapePlaceable(const GlyphShapeStore& store, const GlyphShapeRef& shape, const CGlyphTransform& t,
                    GlyphPlacing& placing) {
  if (shape.contours < 0) return false;
  GlyphPlacingFor(t, shape.minEdge, shape.extent, placing);
  return placing.tame && store.LinesBackHold(shape, t);
}

}  // namespace

void KxfGlyphToCurve(const uint8_t* record, const CGlyphTransform& t, CCourbe* curve) {
  if (!record || !curve) return;
  CurveSink sink{t, curve};
  Interpret(record, sink);
}

const GlyphShapeRef& CKxfFontData::Shape(int pos) {
  if (m_shapeOf.size() != index.size()) m_shapeOf.assign(index.size(), GlyphShapeRef());
  GlyphShapeRef& ref = m_shapeOf[static_cast<size_t>(pos)];
  if (!m_shapes.Holds(ref)) {
    m_shapes.Begin();
    ShapeSink sink{m_shapes};
    Interpret(buffer.data() + index[static_cast<size_t>(pos)].start, sink);
    m_shapes.End(ref);
  }
  return ref;
}

void CKxfFontEngine::GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) {
  if (!curve) return;
  const uint8_t* record = data ? data->SelectGlyph(code) : nullptr;
  if (!record) {
    GlyphPlaceholder(t, curve, nullptr);
    return;
  }
  const GlyphShapeRef& shape = data->Shape(data->currentPosition);
  GlyphPlacing placing;
  if (ShapePlaceable(data->Shapes(), shape, t, placing)) {
    data->Shapes().Append(shape, curve, t, placing);
    return;
  }
  KxfGlyphToCurve(record, t, curve);
}

int CKxfFontEngine::GetGlyphBox(int code, const CGlyphTransform& t, CCube3D* box) {
  if (data && data->SelectGlyph(code)) {
    const GlyphShapeRef& shape = data->Shape(data->currentPosition);
    if (shape.contours == 0) return 0;
    GlyphPlacing placing;
    CCube3D found;
    if (ShapePlaceable(data->Shapes(), shape, t, placing) && data->Shapes().Box(shape, t, placing, found)) {
      if (box) *box = found;
      return 1;
    }
  }
  return CFontEngine::GetGlyphBox(code, t, box);
}

void CKxfFontEngine::DrawGlyph(int code, const CGlyphTransform& t, HDC dc) {
  if (!dc) return;
  const uint8_t* record = data ? data->SelectGlyph(code) : nullptr;
  if (!record) {
    GlyphPlaceholder(t, nullptr, dc);
    return;
  }
  DeviceSink sink{t, dc};
  Interpret(record, sink);
}

void CKxfFontEngine::GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) {
  const uint8_t* r = data ? data->SelectGlyph(code) : nullptr;
  double l = kMissingLeft, w = kMissingWidth, rb = kMissingRight;
  if (r) {
    l = 10 * KxfGetDouble(r);
    rb = 10 * KxfGetDouble(r + 8);
    w = 10 * (KxfGetDouble(r + 24) - KxfGetDouble(r + 16));
  }
  if (leftBearing) *leftBearing = l;
  if (width) *width = w;
  if (rightBearing) *rightBearing = rb;
}

void CKxfFontEngine::GetFontMetrics(double* ascent, double* descent, double* descentWithGap) {
  if (ascent) *ascent = kKxfMetrics[0];
  if (descent) *descent = kKxfMetrics[1];
  if (descentWithGap) *descentWithGap = kKxfMetrics[2];
}

double CKxfFontEngine::GetKerning(int first, int second) { return data ? data->GetKerning(first, second) : 0; }

void CKxfFontEngine::GetCharRange(int* first, int* last) {
  int f = 0, l = 0;
  if (data && !data->index.empty()) {
    f = data->index.front().code;
    l = data->index.back().code;
  }
  if (first) *first = f;
  if (last) *last = l;
}

int CKxfFontEngine::HasGlyph(int code) { return data && data->FindGlyph(code) >= 0 ? 1 : 0; }

void CKxfFontEngine::GetSubscript(double* scale, double* shift) {
  if (scale) *scale = kKxfMetrics[3];
  if (shift) *shift = kKxfMetrics[4];
}

void CKxfFontEngine::GetSuperscript(double* scale, double* shift) {
  if (scale) *scale = kKxfMetrics[5];
  if (shift) *shift = kKxfMetrics[6];
}

void CKxfFontEngine::GetStrikeout(double* position, double* thickness) {
  if (position) *position = kKxfMetrics[8];
  if (thickness) *thickness = kKxfMetrics[7];
}

void CKxfFontEngine::GetUnderline(double* position, double* thickness) {
  if (position) *position = kKxfMetrics[10];
  if (thickness) *thickness = kKxfMetrics[9];
}

// ---- registration

int FontAddKxfFile(const char* filePath) {
  if (!filePath || !*filePath || !FontPathFits(filePath)) return 0;
  auto record = std::make_unique<CKxfFontEngine>(filePath);
  FilePtr f(fopen(filePath, "rb"));
  if (!f) return 0;
  uint8_t head[kKxfHeaderRead];
  Header h;
  if (!ReadAt(f.get(), 0, head, sizeof head) || !ParseHeader(head, &h)) return 0;
  if (h.nameOffset < static_cast<uint32_t>(kKxfHeaderRead) || h.nameOffset > static_cast<uint32_t>(kKxfMaxFileSize))
    return 0;
  std::vector<uint8_t> block(kKxfNameBlockNamePart);
  if (!ReadAt(f.get(), static_cast<long>(h.nameOffset), block.data(), block.size())) return 0;
  f.reset();
  KxfUnscrambleBytes(block.data(), kKxfNameUnits * 2, h.key);
  record->SetName(FontNameFromUtf16(block.data(), kKxfNameUnits).c_str());
  return FontListAddNew(record.release());
}

int FontScanFolder(const char* folder, const char* pattern) {
  return FontAddFolderFiles(folder, pattern, FontAddKxfFile);
}

int FontsInitKxf(const char* folder) {
  std::string dir;
  if (folder) {
    dir = folder;
  } else {
    // The profile names the folder the Windows way (a drive path, or a path relative to the
    // installation); without it the fonts shipped with the installation are used.
    const std::string configured = qv::GetProfileString("Path", "FontTarvel", "");
    dir = qv::NativePath(configured.empty() ? std::string_view("FONTS\\KXF") : std::string_view(configured));
  }
  if (dir.empty()) return 0;
  // The fonts the user saved in the own data folder (the installation's could not be written)
  // come first: a font listed there is the one edited and used, the installation's of that name
  // is then never listed.
  int count = 0;
  if (!folder) {
    const std::string own = qv::UserCopyPath("FONTS/KXF");
    if (!own.empty() && own != dir) count += FontScanFolder(own.c_str(), "*.kxf");
  }
  return count + FontScanFolder(dir.c_str(), "*.kxf");
}

void FontsExitKxf() {}
