// Test-only: enhanced metafiles built record by record, for the metafile importer's tests and
// the metafile plug-in's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace emftest {

using MetaBytes = std::vector<unsigned char>;

inline void PutLe(MetaBytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// An enhanced metafile built record by record; bounds in device units, frame in 0.01 mm.
struct EmfBuilder {
  MetaBytes b;
  uint32_t records = 0;
  EmfBuilder(int32_t l, int32_t t, int32_t r, int32_t bo, int32_t fl, int32_t ft, int32_t fr, int32_t fb) {
    PutLe(b, 1, 4);
    PutLe(b, 88, 4);
    for (int32_t v : {l, t, r, bo, fl, ft, fr, fb}) PutLe(b, static_cast<uint32_t>(v), 4);
    PutLe(b, 0x464D4520, 4);
    PutLe(b, 0x10000, 4);
    PutLe(b, 0, 4);  // bytes, patched
    PutLe(b, 0, 4);  // records, patched
    PutLe(b, 0, 2);
    PutLe(b, 0, 2);
    for (int i = 0; i < 7; ++i) PutLe(b, 0, 4);
    records = 1;
  }
  // A record of 32-bit words after its type and size.
  EmfBuilder& Words(uint32_t type, const std::vector<int32_t>& words) {
    PutLe(b, type, 4);
    PutLe(b, static_cast<uint32_t>(8 + 4 * words.size()), 4);
    for (int32_t w : words) PutLe(b, static_cast<uint32_t>(w), 4);
    ++records;
    return *this;
  }
  // A poly record: bounds, the count, the points (32-bit or 16-bit pairs).
  EmfBuilder& Poly(uint32_t type, const std::vector<int>& xy, bool wide) {
    MetaBytes body;
    for (int i = 0; i < 4; ++i) PutLe(body, 0, 4);
    PutLe(body, static_cast<uint32_t>(xy.size() / 2), 4);
    for (int v : xy) PutLe(body, static_cast<uint32_t>(v), wide ? 4 : 2);
    while (body.size() % 4) body.push_back(0);
    return Raw(type, body);
  }
  EmfBuilder& PolyPoly(uint32_t type, const std::vector<std::vector<int>>& polys, bool wide) {
    MetaBytes body;
    for (int i = 0; i < 4; ++i) PutLe(body, 0, 4);
    uint32_t points = 0;
    for (const auto& p : polys) points += static_cast<uint32_t>(p.size() / 2);
    PutLe(body, static_cast<uint32_t>(polys.size()), 4);
    PutLe(body, points, 4);
    for (const auto& p : polys) PutLe(body, static_cast<uint32_t>(p.size() / 2), 4);
    for (const auto& p : polys)
      for (int v : p) PutLe(body, static_cast<uint32_t>(v), wide ? 4 : 2);
    while (body.size() % 4) body.push_back(0);
    return Raw(type, body);
  }
  EmfBuilder& Raw(uint32_t type, const MetaBytes& body) {
    PutLe(b, type, 4);
    PutLe(b, static_cast<uint32_t>(8 + body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    ++records;
    return *this;
  }
  MetaBytes Finish() {
    Words(14, {0, 16, 20});
    MetaBytes out = b;
    for (int i = 0; i < 4; ++i) out[48 + i] = static_cast<unsigned char>(out.size() >> (8 * i));
    for (int i = 0; i < 4; ++i) out[52 + i] = static_cast<unsigned char>(records >> (8 * i));
    return out;
  }
};


}  // namespace emftest

namespace emftest {

// A Windows metafile: the 18-byte header, records of 16-bit words (size in words, function,
// parameters), the end record; optionally behind a placeable header.
struct WmfBuilder {
  MetaBytes b;
  WmfBuilder() {
    for (uint32_t v : {1u, 9u, 0x300u}) PutLe(b, v, 2);
    PutLe(b, 0, 4);  // size in words, patched
    PutLe(b, 0, 2);
    PutLe(b, 0, 4);
    PutLe(b, 0, 2);
  }
  WmfBuilder& Record(uint16_t function, const std::vector<int>& params) {
    PutLe(b, static_cast<uint32_t>(3 + params.size()), 4);
    PutLe(b, function, 2);
    for (int p : params) PutLe(b, static_cast<uint32_t>(p), 2);
    return *this;
  }
  // A record whose parameters are bytes (padded to a word).
  WmfBuilder& Bytes(uint16_t function, MetaBytes params) {
    if (params.size() % 2) params.push_back(0);
    PutLe(b, static_cast<uint32_t>(3 + params.size() / 2), 4);
    PutLe(b, function, 2);
    b.insert(b.end(), params.begin(), params.end());
    return *this;
  }
  MetaBytes Finish() {
    Record(0, {});
    MetaBytes out = b;
    const uint32_t words = static_cast<uint32_t>(out.size() / 2);
    for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<unsigned char>(words >> (8 * i));
    return out;
  }
  // Behind a placeable header with its box (left, top, right, bottom) and units per inch.
  MetaBytes Placeable(int l, int t, int r, int bo, int inch) {
    MetaBytes out;
    PutLe(out, 0x9AC6CDD7u, 4);
    PutLe(out, 0, 2);
    for (int v : {l, t, r, bo}) PutLe(out, static_cast<uint32_t>(v), 2);
    PutLe(out, static_cast<uint32_t>(inch), 2);
    PutLe(out, 0, 4);
    PutLe(out, 0, 2);
    const MetaBytes body = Finish();
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

}  // namespace emftest

namespace emftest {

// Little-endian 16-bit values and bytes, for record parameters.
inline MetaBytes WmfParams(std::initializer_list<int> words, const MetaBytes& tail = {}) {
  MetaBytes out;
  for (int w : words) PutLe(out, static_cast<uint32_t>(w), 2);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A 16-bit logical font: height, width, escapement, orientation, weight, eight bytes, the face.
inline MetaBytes WmfFont(int height, const char* face) {
  MetaBytes out = WmfParams({height, 0, 0, 0, 400, 0, 0, 0, 0});
  for (const char* c = face; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
  out.push_back(0);
  return out;
}

// A packed bitmap of 2 x 2 pixels of 24 bits, rows of 8 bytes from the bottom: blue and green,
// then red and white.
inline MetaBytes WmfDib2x2() {
  MetaBytes out;
  for (uint32_t v : {40u, 2u, 2u}) PutLe(out, v, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  for (uint32_t v : {0u, 16u, 2953u, 2953u, 0u, 0u}) PutLe(out, v, 4);
  for (int v : {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})
    out.push_back(static_cast<unsigned char>(v));
  return out;
}

// A Windows metafile of 1000 x 1000 units with texts and bitmaps of each record kind: a pen and
// two fonts (heights 40 and 20) made, the first font selected; a plain text "Hi" at (50, 100);
// an extended text "Ab" and the euro sign clipped to (50, 280)-(400, 320), with its advances;
// a stretched block of the 2 x 2 bitmap over (100, 400)-(400, 600); stretched bits over
// (500, 700)-(600, 800); a bit block at (0, 0); a monochrome device bitmap of 8 x 2 at
// (800, 0); a stretched block without a bitmap (a fill: no image); a line across the picture.
inline MetaBytes WmfTextAndBits() {
  const MetaBytes dib = WmfDib2x2();
  const MetaBytes mono = {0, 0, 8, 0, 2, 0, 2, 0, 1, 1, 0xAA, 0, 0x55, 0};
  WmfBuilder w;
  w.Record(0x0325, {2, 0, 0, 1000, 1000});
  w.Record(0x02FA, {0, 1, 0, 0, 0});
  w.Bytes(0x02FB, WmfFont(-40, "Sans"));
  w.Bytes(0x02FB, WmfFont(-20, "Serif"));
  w.Record(0x012D, {1});
  w.Bytes(0x0521, WmfParams({2}, {'H', 'i', 100, 0, 50, 0}));
  w.Bytes(0x0A32, WmfParams({300, 50, 3, 4, 50, 280, 400, 320}, {'A', 'b', 0x80, 0, 10, 0, 10, 0, 10, 0}));
  w.Bytes(0x0B41, WmfParams({0x20, 0xCC, 2, 2, 0, 0, 200, 300, 400, 100}, dib));
  w.Bytes(0x0F43, WmfParams({0x20, 0xCC, 0, 2, 2, 0, 0, 100, 100, 700, 500}, dib));
  w.Bytes(0x0940, WmfParams({0x20, 0xCC, 0, 0, 2, 2, 0, 0}, dib));
  w.Bytes(0x0922, WmfParams({0x20, 0xCC, 0, 0, 2, 8, 0, 800}, mono));
  w.Record(0x0B41, {0x21, 0xF0, 10, 10, 0, 0, 0, 10, 10, 0, 0});
  return w.Finish();
}

}  // namespace emftest
