// Writing a generated font file for the build-time converters: the image built under a key
// derived from the font's name (so that a build is reproducible), written beside its final name
// and renamed over it, so that an interrupted build never leaves a half-written font in the
// installation tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/kxfformat.h"

// The name and second text as Latin-1 bytes widened to UTF-16.
std::u16string KxfWidenLatin1(const char* text);
// False, with the reason on standard error after the tool's name, when the file cannot be made.
bool KxfWriteFontFile(const char* tool, const std::string& path, const std::u16string& name,
                      const std::u16string& secondText, const std::vector<uint16_t>& codes,
                      const std::vector<CKxfGlyph>& glyphs);
