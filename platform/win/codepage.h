// Conversion between the UTF-8 text kept in memory and the text that files, archives and ini
// files store: single-byte Windows-1252 wherever every character fits, so that such files stay
// as the original wrote them, and a Unicode form (UTF-16 in archives, UTF-8 in ini files) for
// text that does not fit. Conversion happens once, at that boundary.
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

// As Utf8ToCp1252, but false (out unspecified) as soon as a character has no 1252 form.
bool Utf8ToCp1252Exact(std::string_view text, std::string& out);

// The character at text[i]: returns its length in bytes (at least 1) and its code point. A
// malformed byte stands for its Windows-1252 character, as Utf8ToCp1252 takes it.
size_t NextCodePoint(std::string_view text, size_t i, uint32_t& codePoint);

// UTF-16 units of the text (characters past U+FFFF as surrogate pairs); malformed bytes as
// NextCodePoint reads them.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-8 of UTF-16 text: a pair of surrogates is one character, a lone surrogate becomes U+FFFD
// (no UTF-8 reader accepts the bytes of a surrogate). The second form reads units stored as
// little-endian byte pairs, as files and archives hold them.
std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16LeToUtf8(const void* bytes, size_t units);

// Well-formed UTF-8 as a whole: no stray or missing continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point (up to U+10FFFF).
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace qv
