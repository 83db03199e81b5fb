// Reading the Hershey single-stroke font files (.jhf) and turning them into own vector fonts.
//
// A .jhf file holds one glyph per record, in character order from the blank (code 32) on:
//   columns 1-5  glyph number (right-aligned, may be blank or a placeholder),
//   columns 6-8  vertex count n, the left/right bound pair included,
//   then n pairs of characters: the first pair is the left and right bound, the others are
//   x, y coordinates; every coordinate is the character's code minus 'R' (y grows downwards),
//   and the pair " R" lifts the pen (ends a stroke).
// A long record may continue on the next line; line ends inside a record are skipped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/kxfformat.h"

struct HersheyGlyph {
  int number = 0;
  int left = 0;
  int right = 0;
  std::vector<std::vector<std::pair<int, int>>> strokes;  // each an open polyline
};

// Parses a whole file. False, with the record number and reason in *error, on any malformed
// or truncated record; *glyphs then holds the records read before it.
bool ParseHershey(std::string_view text, std::vector<HersheyGlyph>* glyphs, std::string* error);

// Converts parsed glyphs (the first for code 32, then one per code, up to code 126) into glyphs
// in stored values (font units / 10) whose cap height, the height of "H", is one font unit
// above the base line. Every stroke stays an open contour. False when there is no usable "H".
bool HersheyToKxf(const std::vector<HersheyGlyph>& glyphs, std::vector<uint16_t>* codes,
                  std::vector<CKxfGlyph>* out, std::string* error);
