// Conversion between the UTF-8 text kept in memory and the single-byte Windows-1252 text
// that files, archives and ini files store. Conversion happens once, at that boundary.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Windows-1252 bytes to UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D (undefined in 1252) map to
// the C1 control of the same value, so that every byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252. A character with no 1252 form becomes '?'; malformed UTF-8 bytes
// are taken as 1252 bytes as they stand (text that was never converted stays as it was).
std::string Utf8ToCp1252(std::string_view text);

// Appends the UTF-8 form of one code point (up to U+10FFFF).
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace qv
