// Windows metafiles (WMF) turned into the enhanced metafile that the importer converts: the
// drawing and mapping records that the conversion takes are rewritten as their enhanced forms
// (16-bit points), every record and every count checked against the file. Texts become wide
// text records (the one-byte text read as Windows-1252) after the font record of the font
// selected, written at its first selection as a recording device context does; bitmaps become
// the bit-block records of the same name with their packed bitmap split into its information and
// its bits (a device-dependent bitmap of 1, 24 or 32 bits a pixel made a packed one). The bounds
// rectangle is the device box of every point, of every image's destination and of every text's
// estimated extent; the frame comes from it at the file's units per inch (the placeable
// header's, or 96 for a plain metafile).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "curves/metafile.h"
#include "curves/metafile_bytes.h"

namespace {

struct WmfEmfWriter {
  std::vector<unsigned char> b;
  uint32_t records = 0;
  void Put(uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void Begin(uint32_t type, uint32_t size) {
    Put(type, 4);
    Put(size, 4);
    ++records;
  }
  void Words(uint32_t type, std::initializer_list<int32_t> words) {
    Begin(type, static_cast<uint32_t>(8 + 4 * words.size()));
    for (int32_t w : words) Put(static_cast<uint32_t>(w), 4);
  }
};

// The mapping of the records met so far, to find the device box of the points.
struct WmfDc {
  int mode = 1;
  double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
  double X(double x) const { return (x - wox) * (Scaled() && wex ? vex / wex : 1.0) + vox; }
  double Y(double y) const { return (y - woy) * (Scaled() && wey ? vey / wey : 1.0) + voy; }
  bool Scaled() const { return mode == 7 || mode == 8; }
};

// The device rectangle of a block's destination, for its record's bounds.
std::array<int32_t, 4> BlockBounds(const WmfDc& dc, double x, double y, double w, double h) {
  const double ax = dc.X(x), bx = dc.X(x + w), ay = dc.Y(y), by = dc.Y(y + h);
  return {int32_t(std::floor(std::min(ax, bx))), int32_t(std::floor(std::min(ay, by))),
          int32_t(std::ceil(std::max(ax, bx))), int32_t(std::ceil(std::max(ay, by)))};
}

struct WmfBox {
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  void Add(double x, double y) {
    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  }
  bool Empty() const { return l > r; }
};

// Windows-1252 codes 0x80 to 0x9F in UTF-16; the other codes are Latin-1's.
constexpr char16_t kWmfCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
char16_t WmfWideChar(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kWmfCp1252High[c - 0x80] : c; }

// A slot of the metafile's object table. Every record that creates an object takes the lowest
// free slot, whatever the object, so pens and brushes are kept too: a font's slot number
// depends on them.
struct WmfObject {
  bool used = false;
  bool font = false;
  bool recorded = false;           // its font record already written
  std::vector<unsigned char> log;  // a font's 16-bit logical font (18 bytes, then the face name)
};

// The font record of a 16-bit logical font: its numbers widened, its face name read as Windows-1252.
void WmfPutFont(WmfEmfWriter& out, uint32_t handle, const std::vector<unsigned char>& log) {
  out.Begin(82, 332);
  out.Put(handle, 4);
  for (int i = 0; i < 5; ++i) out.Put(static_cast<uint32_t>(int32_t{MetaI16(log.data() + 2 * i)}), 4);
  for (int i = 10; i < 18; ++i) out.Put(log[i], 1);
  size_t n = 0;
  for (; n < 31 && 18 + n < log.size() && log[18 + n]; ++n) out.Put(WmfWideChar(log[18 + n]), 2);
  for (; n < 32; ++n) out.Put(0, 2);
  out.b.resize(out.b.size() + (332 - 12 - 92), 0);  // the rest of the extended font: none
}

// A wide text record: the reference point, the text, the options and rectangle, the advances
// when the metafile gives them (16-bit, widened).
void WmfPutText(WmfEmfWriter& out, const int32_t bounds[4], int32_t x, int32_t y, const unsigned char* text, uint32_t n,
                uint32_t options, const int32_t rect[4], const unsigned char* dx) {
  const uint32_t textBytes = (2 * n + 3) & ~3u;
  out.Begin(84, 76 + textBytes + (dx ? 4 * n : 0));
  for (int i = 0; i < 4; ++i) out.Put(static_cast<uint32_t>(bounds[i]), 4);
  out.Put(1, 4);           // compatible graphics mode
  out.Put(0, 4);           // scales, unused in that mode
  out.Put(0, 4);
  out.Put(static_cast<uint32_t>(x), 4);
  out.Put(static_cast<uint32_t>(y), 4);
  out.Put(n, 4);
  out.Put(76, 4);
  out.Put(options, 4);
  for (int i = 0; i < 4; ++i) out.Put(static_cast<uint32_t>(rect[i]), 4);
  out.Put(dx ? 76 + textBytes : 0, 4);
  for (uint32_t i = 0; i < n; ++i) out.Put(WmfWideChar(text[i]), 2);
  out.b.resize(out.b.size() + (textBytes - 2 * n), 0);
  if (dx)
    for (uint32_t i = 0; i < n; ++i) out.Put(static_cast<uint32_t>(int32_t{MetaI16(dx + 2 * size_t(i))}), 4);
}

// The bytes of a packed bitmap's information (its header, masks and colour table) in a block of
// `size` bytes; 0 when the header is not one or the table runs past the block. Usage 1: the
// table holds 16-bit palette indexes.
size_t WmfDibInfoBytes(const unsigned char* dib, size_t size, uint32_t usage) {
  if (size < 12) return 0;
  const uint32_t header = MetaU32(dib);
  uint64_t colours = 0, entry = usage == 1 ? 2 : 4, extra = 0;
  if (header == 12) {
    const uint32_t bits = MetaU16(dib + 10);
    colours = bits <= 8 ? 1u << bits : 0;
    if (usage != 1) entry = 3;
  } else if (header >= 40 && header <= size) {
    const uint32_t bits = MetaU16(dib + 14), compression = MetaU32(dib + 16), used = MetaU32(dib + 32);
    colours = used ? used : bits <= 8 ? 1u << bits : 0;
    if (header == 40 && compression == 3) extra = 12;  // the three masks follow the header
    if (header == 40 && compression == 6) extra = 16;
  } else {
    return 0;
  }
  const uint64_t total = header + extra + colours * entry;
  return total <= size ? static_cast<size_t>(total) : 0;
}

enum class WmfBitmap { kUnsound, kMade, kNotMade };

// A device-dependent bitmap (type, width, height, bytes a row, planes, bits a pixel, then the rows
// from the top) as a packed bitmap, rows from the bottom. Monochrome pixels take the default
// colours of a device context (0 black, 1 white); other depths than 1, 24 and 32 bits would need
// the device's palette and are not made.
WmfBitmap WmfBitmap16ToDib(const unsigned char* bm, size_t size, std::vector<unsigned char>& dib, size_t& infoBytes) {
  if (size < 10) return WmfBitmap::kUnsound;
  const int32_t width = MetaI16(bm + 2), height = MetaI16(bm + 4), stride = MetaI16(bm + 6);
  const unsigned planes = bm[8], bits = bm[9];
  if (width <= 0 || height <= 0 || stride <= 0) return WmfBitmap::kUnsound;
  const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
  if (uint64_t(stride) < rowBytes || uint64_t(stride) * height > size - 10) return WmfBitmap::kUnsound;
  if (planes != 1 || (bits != 1 && bits != 24 && bits != 32)) return WmfBitmap::kNotMade;
  const size_t outStride = static_cast<size_t>((uint64_t(width) * bits + 31) / 32 * 4);
  infoBytes = 40 + (bits == 1 ? 8 : 0);
  dib.assign(infoBytes + outStride * size_t(height), 0);
  WmfEmfWriter h;
  for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) h.Put(v, 4);
  h.Put(1, 2);
  h.Put(bits, 2);
  for (uint32_t v : {0u, uint32_t(outStride * size_t(height)), 0u, 0u, 0u, 0u}) h.Put(v, 4);
  if (bits == 1) h.Put(0, 4), h.Put(0xFFFFFF, 4);
  std::memcpy(dib.data(), h.b.data(), infoBytes);
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(dib.data() + infoBytes + outStride * size_t(row), bm + 10 + size_t(stride) * size_t(height - 1 - row),
                static_cast<size_t>(rowBytes));
  return WmfBitmap::kMade;
}

// A bit-block record of the enhanced form: bit-block (76) and stretch-block (77) with their
// source's origin, transform and size, or stretch-bits (81); the packed bitmap split in two.
struct WmfBlock {
  uint32_t type;
  int32_t xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
  uint32_t rop, usage;
  const unsigned char* dib;  // null: a block without a bitmap
  size_t infoBytes, bitsBytes;
};

void WmfPutBlock(WmfEmfWriter& out, const int32_t bounds[4], const WmfBlock& k) {
  const uint32_t fixed = k.type == 76 ? 100 : k.type == 77 ? 108 : 80;
  const size_t data = k.dib ? k.infoBytes + k.bitsBytes : 0;
  const uint32_t padded = static_cast<uint32_t>((data + 3) & ~size_t(3));
  const uint32_t offInfo = k.dib ? fixed : 0, offBits = k.dib ? fixed + static_cast<uint32_t>(k.infoBytes) : 0;
  const uint32_t cbInfo = k.dib ? static_cast<uint32_t>(k.infoBytes) : 0;
  const uint32_t cbBits = k.dib ? static_cast<uint32_t>(k.bitsBytes) : 0;
  out.Begin(k.type, fixed + padded);
  for (int i = 0; i < 4; ++i) out.Put(static_cast<uint32_t>(bounds[i]), 4);
  auto put = [&](std::initializer_list<int64_t> values) {
    for (int64_t v : values) out.Put(static_cast<uint32_t>(v), 4);
  };
  if (k.type == 81) {
    put({k.xDest, k.yDest, k.xSrc, k.ySrc, k.cxSrc, k.cySrc, offInfo, cbInfo, offBits, cbBits, k.usage, k.rop,
         k.cxDest, k.cyDest});
  } else {
    put({k.xDest, k.yDest, k.cxDest, k.cyDest, k.rop, k.xSrc, k.ySrc});
    put({0x3F800000, 0, 0, 0x3F800000, 0, 0});  // the identity transform of the source
    put({0xFFFFFF, k.usage, offInfo, cbInfo, offBits, cbBits});
    if (k.type == 77) put({k.cxSrc, k.cySrc});
  }
  if (k.dib) out.b.insert(out.b.end(), k.dib, k.dib + data);
  out.b.resize(out.b.size() + (padded - data), 0);
}

// One record of the metafile: its function, its parameters, and how a record too short for what
// it claims is reported.
struct WmfRecord {
  uint16_t function;
  uint64_t words;           // its size in 16-bit words
  const unsigned char* p;   // the parameters
  size_t params;            // their bytes
  size_t index;             // 1 for the first record
  std::string& error;
  bool Unsound() const {
    error = "The Windows metafile is damaged: record " + std::to_string(index) + " is not sound.";
    return false;
  }
  bool Need(size_t bytes) const { return bytes <= params || Unsound(); }
};

// The enhanced records written so far and what the records met so far left: the mapping, the
// device box of the points, the object table and the font selected. Each group of records has
// its member; false when the record is not sound (the error then says why).
struct WmfTranslation {
  WmfEmfWriter out;
  WmfDc dc;
  WmfBox box;
  std::vector<WmfObject> objects;
  int selectedFont = -1;  // the slot of the font selected

  void Point(double x, double y) { box.Add(dc.X(x), dc.Y(y)); }
  bool Mapping(const WmfRecord& r);
  bool Drawing(const WmfRecord& r);
  bool Objects(const WmfRecord& r);
  bool Text(const WmfRecord& r);
  bool Blocks(const WmfRecord& r);
  // The header before the records and the end record after them.
  void Finish(int unitsPerInch, std::vector<unsigned char>& emf);
};

// Map mode, window and viewport origins and extents.
bool WmfTranslation::Mapping(const WmfRecord& r) {
  const unsigned char* p = r.p;
  if (r.function == 0x0103) {  // map mode
    if (!r.Need(2)) return false;
    dc.mode = MetaI16(p);
    out.Words(17, {dc.mode});
    return true;
  }
  // Window and viewport origins and extents: y, x.
  if (!r.Need(4)) return false;
  const int32_t y = MetaI16(p), x = MetaI16(p + 2);
  const uint32_t type = r.function == 0x020B ? 10 : r.function == 0x020C ? 9 : r.function == 0x020D ? 12 : 11;
  if (type == 10) dc.wox = x, dc.woy = y;
  if (type == 9) dc.wex = x, dc.wey = y;
  if (type == 12) dc.vox = x, dc.voy = y;
  if (type == 11) dc.vex = x, dc.vey = y;
  out.Words(type, {x, y});
  return true;
}

// Move, line, polylines, polygons, poly-polygons, rectangles, ellipses and rounded rectangles.
bool WmfTranslation::Drawing(const WmfRecord& r) {
  const unsigned char* p = r.p;
  switch (r.function) {
    case 0x0214: case 0x0213: {  // move, line: y, x
      if (!r.Need(4)) return false;
      const int32_t y = MetaI16(p), x = MetaI16(p + 2);
      Point(x, y);
      out.Words(r.function == 0x0214 ? 27 : 54, {x, y});
      break;
    }
    case 0x0325: case 0x0324: {  // polyline, polygon: count, points
      if (!r.Need(2)) return false;
      const uint32_t n = MetaU16(p);
      if (!r.Need(2 + 4 * size_t(n))) return false;
      const uint32_t bytes = 28 + 4 * n;
      out.Begin(r.function == 0x0325 ? 87 : 86, bytes);
      for (int i = 0; i < 4; ++i) out.Put(0, 4);
      out.Put(n, 4);
      for (uint32_t i = 0; i < n; ++i) {
        Point(MetaI16(p + 2 + 4 * i), MetaI16(p + 4 + 4 * i));
        out.Put(MetaU16(p + 2 + 4 * i), 2);
        out.Put(MetaU16(p + 4 + 4 * i), 2);
      }
      break;
    }
    case 0x0538: {  // poly-polygon: count of polygons, their counts, the points
      if (!r.Need(2)) return false;
      const uint32_t polys = MetaU16(p);
      if (!r.Need(2 + 2 * size_t(polys))) return false;
      uint32_t total = 0;
      for (uint32_t k = 0; k < polys; ++k) total += MetaU16(p + 2 + 2 * k);
      const unsigned char* pts = p + 2 + 2 * size_t(polys);
      if (!r.Need(2 + 2 * size_t(polys) + 4 * size_t(total))) return false;
      out.Begin(91, 32 + 4 * polys + 4 * total);
      for (int i = 0; i < 4; ++i) out.Put(0, 4);
      out.Put(polys, 4);
      out.Put(total, 4);
      for (uint32_t k = 0; k < polys; ++k) out.Put(MetaU16(p + 2 + 2 * k), 4);
      for (uint32_t i = 0; i < total; ++i) {
        Point(MetaI16(pts + 4 * i), MetaI16(pts + 4 * i + 2));
        out.Put(MetaU16(pts + 4 * i), 2);
        out.Put(MetaU16(pts + 4 * i + 2), 2);
      }
      break;
    }
    case 0x041B: case 0x0418: {  // rectangle, ellipse: bottom, right, top, left
      if (!r.Need(8)) return false;
      const int32_t bottom = MetaI16(p), right = MetaI16(p + 2), top = MetaI16(p + 4), left = MetaI16(p + 6);
      Point(left, top);
      Point(right, bottom);
      out.Words(r.function == 0x041B ? 43 : 42, {left, top, right, bottom});
      break;
    }
    case 0x061C: {  // rounded rectangle: corner height, width, then the box
      if (!r.Need(12)) return false;
      const int32_t h = MetaI16(p), w = MetaI16(p + 2), bottom = MetaI16(p + 4), right = MetaI16(p + 6);
      const int32_t top = MetaI16(p + 8), left = MetaI16(p + 10);
      Point(left, top);
      Point(right, bottom);
      out.Words(44, {left, top, right, bottom, w, h});
      break;
    }
    default:
      break;
  }
  return true;
}

// Objects created, deleted and selected.
bool WmfTranslation::Objects(const WmfRecord& r) {
  const unsigned char* p = r.p;
  if (r.function == 0x01F0) {  // delete an object: its slot is free again
    if (!r.Need(2)) return false;
    const uint16_t slot = MetaU16(p);
    if (slot < objects.size()) {
      if (objects[slot].recorded) out.Words(40, {slot + 1});
      objects[slot] = WmfObject();
      if (slot == selectedFont) selectedFont = -1;
    }
    return true;
  }
  if (r.function == 0x012D) {  // select an object: a font's record is written at its first selection
    if (!r.Need(2)) return false;
    const uint16_t slot = MetaU16(p);
    if (slot >= objects.size() || !objects[slot].font) return true;
    WmfObject& object = objects[slot];
    if (!object.recorded) WmfPutFont(out, slot + 1u, object.log), object.recorded = true;
    out.Words(37, {slot + 1});
    selectedFont = slot;
    return true;
  }
  // An object: a font (its 16-bit logical font, the face name possibly cut short) or another.
  if (r.function == 0x02FB && !r.Need(18)) return false;
  size_t slot = 0;
  while (slot < objects.size() && objects[slot].used) ++slot;
  if (slot == objects.size()) {
    if (objects.size() >= 0xFFFF) return r.Unsound();
    objects.emplace_back();
  }
  WmfObject& object = objects[slot];
  object = WmfObject();
  object.used = true;
  if (r.function == 0x02FB) {
    object.font = true;
    object.log.assign(p, p + std::min<size_t>(r.params, 18 + 32));
  }
  return true;
}

// Text alignment and texts.
bool WmfTranslation::Text(const WmfRecord& r) {
  const unsigned char* p = r.p;
  if (r.function == 0x012E) {  // text alignment
    if (!r.Need(2)) return false;
    out.Words(22, {MetaU16(p)});
    return true;
  }
  // Text: its length, the text (padded to a word), the point (y, x). The extended form starts
  // with the point, then the length, the options, the rectangle when the options clip or fill
  // (left, top, right, bottom), the text and its advances when they are there.
  const bool extended = r.function == 0x0A32;
  if (!r.Need(extended ? 8 : 2)) return false;
  const uint32_t n = MetaU16(p + (extended ? 4 : 0));
  const uint32_t options = extended ? MetaU16(p + 6) : 0;
  const size_t rectBytes = extended && (options & 0x0006) ? 8 : 0;
  const size_t textAt = extended ? 8 + rectBytes : 2, padded = (size_t(n) + 1) & ~size_t(1);
  if (!r.Need(textAt + (extended ? n : padded + 4))) return false;
  const unsigned char* where = extended ? p : p + 2 + padded;
  const int32_t y = MetaI16(where), x = MetaI16(where + 2);
  int32_t rect[4] = {x, y, x, y};  // no frame: the text lies at its point
  if (rectBytes)
    for (int i = 0; i < 4; ++i) rect[i] = MetaI16(p + 8 + 2 * i);
  const bool advances = extended && r.params >= textAt + padded + 2 * size_t(n);
  // The extent of the glyphs is estimated at half the font's height a character (the default
  // font's 16 units before one is selected) below and after the point.
  double height = 16;
  if (selectedFont >= 0) height = std::max(1, std::abs(int{MetaI16(objects[selectedFont].log.data())}));
  Point(x, y);
  Point(x + height * n / 2, y + height);
  if (rectBytes) Point(rect[0], rect[1]), Point(rect[2], rect[3]);
  const int32_t bounds[4] = {int32_t(std::floor(dc.X(x))), int32_t(std::floor(dc.Y(y))),
                             int32_t(std::ceil(dc.X(x + height * n / 2))), int32_t(std::ceil(dc.Y(y + height)))};
  WmfPutText(out, bounds, x, y, p + textAt, n, options, rect, advances ? p + textAt + padded : nullptr);
  return true;
}

// Bit blocks and stretched bits.
bool WmfTranslation::Blocks(const WmfRecord& r) {
  const unsigned char* p = r.p;
  const size_t params = r.params;
  if (r.function == 0x0F43) {
    // Stretched bits: the operation, the colour usage, the source's size and origin, the
    // destination's size and origin (each y, x), the packed bitmap.
    if (!r.Need(22)) return false;
    const uint32_t usage = MetaU16(p + 4);
    const int32_t sh = MetaI16(p + 6), sw = MetaI16(p + 8), ys = MetaI16(p + 10), xs = MetaI16(p + 12);
    const int32_t dh = MetaI16(p + 14), dw = MetaI16(p + 16), yd = MetaI16(p + 18), xd = MetaI16(p + 20);
    WmfBlock block{81, xd, yd, dw, dh, xs, ys, sw, sh, MetaU32(p), usage, p + 22, 0, 0};
    block.infoBytes = WmfDibInfoBytes(p + 22, params - 22, usage);
    if (block.infoBytes == 0) return r.Unsound();
    block.bitsBytes = params - 22 - block.infoBytes;
    Point(xd, yd);
    Point(xd + dw, yd + dh);
    WmfPutBlock(out, BlockBounds(dc, xd, yd, dw, dh).data(), block);
    return true;
  }
  // Bit blocks with a packed bitmap (0x0940, 0x0B41) or a device-dependent one (0x0922, 0x0B23):
  // the operation, the source's size for a stretch, its origin (y, x), a reserved word in the
  // form without a bitmap, the destination's size and origin, the bitmap.
  const bool stretch = r.function == 0x0B41 || r.function == 0x0B23;
  const bool packed = r.function == 0x0940 || r.function == 0x0B41;
  const bool noBitmap = r.words == uint64_t(r.function >> 8) + 3;
  size_t o = 4;
  if (!r.Need(stretch ? 20 : 16)) return false;
  int32_t sh = 0, sw = 0;
  if (stretch) sh = MetaI16(p + 4), sw = MetaI16(p + 6), o += 4;
  const int32_t ys = MetaI16(p + o), xs = MetaI16(p + o + 2);
  o += noBitmap ? 6 : 4;
  if (!r.Need(o + 8)) return false;
  const int32_t dh = MetaI16(p + o), dw = MetaI16(p + o + 2), yd = MetaI16(p + o + 4), xd = MetaI16(p + o + 6);
  o += 8;
  if (!stretch) sh = dh, sw = dw;
  WmfBlock block{stretch ? 77u : 76u, xd, yd, dw, dh, xs, ys, sw, sh, MetaU32(p), 0, nullptr, 0, 0};
  std::vector<unsigned char> made;
  if (!noBitmap && packed) {
    block.infoBytes = WmfDibInfoBytes(p + o, params - o, 0);
    if (block.infoBytes == 0) return r.Unsound();
    block.dib = p + o;
    block.bitsBytes = params - o - block.infoBytes;
  } else if (!noBitmap) {
    const WmfBitmap made16 = WmfBitmap16ToDib(p + o, params - o, made, block.infoBytes);
    if (made16 == WmfBitmap::kUnsound) return r.Unsound();
    if (made16 == WmfBitmap::kNotMade) return true;
    block.dib = made.data();
    block.bitsBytes = made.size() - block.infoBytes;
  }
  Point(xd, yd);
  Point(xd + dw, yd + dh);
  WmfPutBlock(out, BlockBounds(dc, xd, yd, dw, dh).data(), block);
  return true;
}

void WmfTranslation::Finish(int unitsPerInch, std::vector<unsigned char>& emf) {
  if (box.Empty()) box = WmfBox{0, 0, 1, 1};
  // The frame at the file's units per inch, in 0.01 mm.
  const double per = 2540.0 / std::max(unitsPerInch, 1);
  const int32_t bl = static_cast<int32_t>(std::floor(box.l)), bt = static_cast<int32_t>(std::floor(box.t));
  const int32_t br = static_cast<int32_t>(std::ceil(box.r)), bb = static_cast<int32_t>(std::ceil(box.b));
  WmfEmfWriter head;
  head.Begin(1, 88);
  for (int32_t v : {bl, bt, br, bb}) head.Put(static_cast<uint32_t>(v), 4);
  for (double v : {bl * per, bt * per, br * per, bb * per}) head.Put(static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
  head.Put(0x464D4520, 4);
  head.Put(0x10000, 4);
  head.Put(0, 4);
  head.Put(out.records + 2, 4);
  head.Put(0, 4);
  for (int i = 0; i < 7; ++i) head.Put(0, 4);
  out.Words(14, {0, 16, 20});
  emf = std::move(head.b);
  emf.insert(emf.end(), out.b.begin(), out.b.end());
  const uint32_t total = static_cast<uint32_t>(emf.size());
  for (int i = 0; i < 4; ++i) emf[48 + i] = static_cast<unsigned char>(total >> (8 * i));
}

}  // namespace

bool CMetafileImport::TranslateWindowsMetafile(const unsigned char* wmf, size_t size, int unitsPerInch,
                                               std::vector<unsigned char>& emf, std::string& error) {
  emf.clear();
  if (size < 18 || MetaU16(wmf + 2) != 9) {
    error = "The file is not a Windows metafile.";
    return false;
  }
  WmfTranslation t;
  size_t at = 18, index = 0;
  bool ended = false;
  while (!ended) {
    ++index;
    if (size - at < 6) {
      error = "The Windows metafile is truncated.";
      return false;
    }
    const uint64_t words = MetaU32(wmf + at);
    const uint16_t function = MetaU16(wmf + at + 4);
    if (words < 3 || words * 2 > size - at) {
      error = words < 3 ? "The Windows metafile is damaged: a record has no sound size." : "The Windows metafile is truncated.";
      return false;
    }
    const WmfRecord record{function, words, wmf + at + 6, size_t(words) * 2 - 6, index, error};
    bool sound = true;
    switch (function) {
      case 0x0000:
        ended = true;
        break;
      case 0x0103: case 0x020B: case 0x020C: case 0x020D: case 0x020E:
        sound = t.Mapping(record);
        break;
      case 0x0214: case 0x0213: case 0x0325: case 0x0324: case 0x0538: case 0x041B: case 0x0418: case 0x061C:
        sound = t.Drawing(record);
        break;
      case 0x02FB: case 0x02FA: case 0x02FC: case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF:
      case 0x01F0: case 0x012D:
        sound = t.Objects(record);
        break;
      case 0x012E: case 0x0521: case 0x0A32:
        sound = t.Text(record);
        break;
      case 0x0940: case 0x0B41: case 0x0922: case 0x0B23: case 0x0F43:
        sound = t.Blocks(record);
        break;
      default:
        break;  // not converted
    }
    if (!sound) return false;
    at += size_t(words) * 2;
  }
  t.Finish(unitsPerInch, emf);
  return true;
}
