// Windows metafiles (WMF) turned into the enhanced metafile that the importer converts: the
// drawing and mapping records that the conversion takes are rewritten as their enhanced forms
// (16-bit points), every record and every count checked against the file. The bounds rectangle
// is the device box of every point; the frame comes from it at the file's units per inch (the
// placeable header's, or 96 for a plain metafile).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "curves/metafile.h"

namespace {

uint16_t WmfU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t WmfI16(const unsigned char* p) { return static_cast<int16_t>(WmfU16(p)); }
uint32_t WmfU32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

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

struct WmfBox {
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  void Add(double x, double y) {
    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  }
  bool Empty() const { return l > r; }
};

}  // namespace

bool CMetafileImport::TranslateWindowsMetafile(const unsigned char* wmf, size_t size, int unitsPerInch,
                                               std::vector<unsigned char>& emf, std::string& error) {
  emf.clear();
  if (size < 18 || WmfU16(wmf + 2) != 9) {
    error = "The file is not a Windows metafile.";
    return false;
  }
  WmfEmfWriter out;
  WmfDc dc;
  WmfBox box;
  size_t at = 18;
  bool ended = false;
  while (!ended) {
    if (size - at < 6) {
      error = "The Windows metafile is truncated.";
      return false;
    }
    const uint64_t words = WmfU32(wmf + at);
    const uint16_t function = WmfU16(wmf + at + 4);
    if (words < 3 || words * 2 > size - at) {
      error = words < 3 ? "The Windows metafile is damaged: a record has no sound size." : "The Windows metafile is truncated.";
      return false;
    }
    const unsigned char* p = wmf + at + 6;          // the parameters
    const size_t params = size_t(words) * 2 - 6;    // their bytes
    auto need = [&](size_t bytes) {
      if (bytes <= params) return true;
      error = "The Windows metafile is damaged: record " + std::to_string(out.records + 1) + " is not sound.";
      return false;
    };
    auto point = [&](double x, double y) { box.Add(dc.X(x), dc.Y(y)); };
    switch (function) {
      case 0x0000:
        ended = true;
        break;
      case 0x0103:  // map mode
        if (!need(2)) return false;
        dc.mode = WmfI16(p);
        out.Words(17, {dc.mode});
        break;
      case 0x020B: case 0x020C: case 0x020D: case 0x020E: {  // window and viewport origins and extents: y, x
        if (!need(4)) return false;
        const int32_t y = WmfI16(p), x = WmfI16(p + 2);
        const uint32_t type = function == 0x020B ? 10 : function == 0x020C ? 9 : function == 0x020D ? 12 : 11;
        if (type == 10) dc.wox = x, dc.woy = y;
        if (type == 9) dc.wex = x, dc.wey = y;
        if (type == 12) dc.vox = x, dc.voy = y;
        if (type == 11) dc.vex = x, dc.vey = y;
        out.Words(type, {x, y});
        break;
      }
      case 0x0214: case 0x0213: {  // move, line: y, x
        if (!need(4)) return false;
        const int32_t y = WmfI16(p), x = WmfI16(p + 2);
        point(x, y);
        out.Words(function == 0x0214 ? 27 : 54, {x, y});
        break;
      }
      case 0x0325: case 0x0324: {  // polyline, polygon: count, points
        if (!need(2)) return false;
        const uint32_t n = WmfU16(p);
        if (!need(2 + 4 * size_t(n))) return false;
        const uint32_t bytes = 28 + 4 * n;
        out.Begin(function == 0x0325 ? 87 : 86, bytes);
        for (int i = 0; i < 4; ++i) out.Put(0, 4);
        out.Put(n, 4);
        for (uint32_t i = 0; i < n; ++i) {
          point(WmfI16(p + 2 + 4 * i), WmfI16(p + 4 + 4 * i));
          out.Put(WmfU16(p + 2 + 4 * i), 2);
          out.Put(WmfU16(p + 4 + 4 * i), 2);
        }
        break;
      }
      case 0x0538: {  // poly-polygon: count of polygons, their counts, the points
        if (!need(2)) return false;
        const uint32_t polys = WmfU16(p);
        if (!need(2 + 2 * size_t(polys))) return false;
        uint32_t total = 0;
        for (uint32_t k = 0; k < polys; ++k) total += WmfU16(p + 2 + 2 * k);
        const unsigned char* pts = p + 2 + 2 * size_t(polys);
        if (!need(2 + 2 * size_t(polys) + 4 * size_t(total))) return false;
        out.Begin(91, 32 + 4 * polys + 4 * total);
        for (int i = 0; i < 4; ++i) out.Put(0, 4);
        out.Put(polys, 4);
        out.Put(total, 4);
        for (uint32_t k = 0; k < polys; ++k) out.Put(WmfU16(p + 2 + 2 * k), 4);
        for (uint32_t i = 0; i < total; ++i) {
          point(WmfI16(pts + 4 * i), WmfI16(pts + 4 * i + 2));
          out.Put(WmfU16(pts + 4 * i), 2);
          out.Put(WmfU16(pts + 4 * i + 2), 2);
        }
        break;
      }
      case 0x041B: case 0x0418: {  // rectangle, ellipse: bottom, right, top, left
        if (!need(8)) return false;
        const int32_t bottom = WmfI16(p), right = WmfI16(p + 2), top = WmfI16(p + 4), left = WmfI16(p + 6);
        point(left, top);
        point(right, bottom);
        out.Words(function == 0x041B ? 43 : 42, {left, top, right, bottom});
        break;
      }
      case 0x061C: {  // rounded rectangle: corner height, width, then the box
        if (!need(12)) return false;
        const int32_t h = WmfI16(p), w = WmfI16(p + 2), bottom = WmfI16(p + 4), right = WmfI16(p + 6);
        const int32_t top = WmfI16(p + 8), left = WmfI16(p + 10);
        point(left, top);
        point(right, bottom);
        out.Words(44, {left, top, right, bottom, w, h});
        break;
      }
      default:
        break;  // not converted
    }
    at += size_t(words) * 2;
  }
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
  return true;
}
