// A reader of rich text (RTF) for the paste command: the characters of the text in order, each
// with the format it is shown in (bold, italic, underline, strike-out, size, face, vertical
// offset, character set) and the alignment of its paragraph. Everything else of the format (pictures, tables, colours, styles,
// embedded objects) is skipped.
//
// Paragraph ends (\par) are carriage returns (13), \line too, \tab is 9; the text ends without
// the last paragraph's mark. 8-bit text (\'hh and plain bytes) is read as Windows-1252, \uN as
// UTF-16 with its \ucN replacement characters skipped.
//
// Pasted data comes from any program: the reader bounds what it takes (input size, nesting
// depth, number of characters and of fonts, numbers and names) and fails cleanly on anything it
// cannot read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct RtfCharacter {
  char16_t code = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int halfPoints = 24;  // size in half points (12 points without \fs)
  std::string face;     // font name from the font table, empty when the font is not listed
  int offsetHalfPoints = 0;  // \up (positive) or \dn (negative), half points
  int charset = 0;           // \fcharset of the font, 0 without one
  int alignment = 1;         // of its paragraph: 1 left, 2 right, 3 centred, 4 justified
};

namespace rtf {
inline constexpr size_t kMaxInput = 16u << 20;    // bytes
inline constexpr size_t kMaxCharacters = 1u << 16;
inline constexpr int kMaxDepth = 200;             // nested groups
inline constexpr size_t kMaxFonts = 4096;         // entries of the font table
}  // namespace rtf

// Reads the rich text. False, with `out` emptied, when the data is not rich text ("{\rtf"
// first), is unbalanced or breaks a bound.
bool ReadRichText(const char* data, size_t size, std::vector<RtfCharacter>& out);
