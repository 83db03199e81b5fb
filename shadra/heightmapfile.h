// Height-map files (.kxa), the bump maps of the renderer's data base: a signature, the grid's
// bounds, its node counts and its cells as the height map stores them (little-endian floats).
#pragma once

#include <cstddef>
#include <string>

class ShadraByteWriter;
class ZmVectoriel;

// The file's signature, 230967.
inline constexpr int kHeightMapFileSignature = 0x00038637;

void WriteHeightMapFile(const ZmVectoriel& map, ShadraByteWriter& out);
bool WriteHeightMapFile(const ZmVectoriel& map, const std::string& path);
// False, with the map unchanged, for another signature, counts below 2 or above 65535 a side,
// bounds that make no grid, or data whose length is not the header and the cells exactly.
// The maximum height is not read back: the origin's height is the minimum.
bool ReadHeightMapFile(ZmVectoriel& map, const unsigned char* data, size_t size);
bool ReadHeightMapFile(ZmVectoriel& map, const std::string& path);
