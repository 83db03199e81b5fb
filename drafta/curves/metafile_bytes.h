// Little-endian fields of the metafile forms, shared by the enhanced reader and the translation
// of the Windows form.
#pragma once

#include <cstdint>

inline uint32_t MetaU32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t MetaI32(const unsigned char* p) { return static_cast<int32_t>(MetaU32(p)); }
inline uint16_t MetaU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t MetaI16(const unsigned char* p) { return static_cast<int16_t>(MetaU16(p)); }
