// Test-only: enhanced metafiles built record by record, for the metafile importer's tests and
// the metafile plug-in's.
#pragma once

#include <cstdint>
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
