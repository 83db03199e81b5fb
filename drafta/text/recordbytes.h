// Little-endian fields of the fixed-size records that older stored layouts keep as one block of
// bytes: the block is read whole (so a short archive fails before anything changes) and its fields
// are taken from it here.
#pragma once

#include <cstdint>
#include <cstring>

inline int32_t RecordI32At(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

inline double RecordF64At(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
