// What the file-based font engines share to find their font files, read their names and look up
// their kerning pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1 when the file name (without folder) matches a pattern of '*' and '?' ("*.s"), letters
// compared without regard to ASCII case, as on the file system the fonts were made for.
int FontNameMatches(const char* name, const char* pattern);
// The full paths (folder + "/" + name) of the regular files of the folder whose names match the
// pattern, in name order; empty when the folder cannot be listed.
std::vector<std::string> FontFolderFiles(const char* folder, const char* pattern);
// Hands each of those files, in name order, to a family's reader (`add`: 1 when it listed the
// file's font); the number of fonts listed. The sorted walk keeps the surviving duplicate the same
// from one start to the next.
int FontAddFolderFiles(const char* folder, const char* pattern, int (*add)(const char* path));
// Whether the path fits a font record's path (259 bytes): a longer one, cut, would name another
// file, and its font is not listed.
bool FontPathFits(const char* path);
// A stored UTF-16 name (little-endian, at most `units` code units, ending at the first 0) as
// UTF-8; a lone surrogate becomes U+FFFD.
std::string FontNameFromUtf16(const uint8_t* bytes, int units);
// The positions of the kerning pairs (first[i], second[i]) sorted by their codes, the pairs of
// the same codes in file order.
std::vector<uint32_t> FontPairOrder(const std::vector<uint16_t>& first, const std::vector<uint16_t>& second);
// The position of the first pair (in file order) of the codes a, b, by that order; -1 when there
// is none.
int FontFindPair(const std::vector<uint32_t>& order, const std::vector<uint16_t>& first,
                 const std::vector<uint16_t>& second, uint16_t a, uint16_t b);
