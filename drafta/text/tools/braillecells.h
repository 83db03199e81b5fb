// The six-dot Braille cells as own vector font glyphs, built from the standard cell geometry.
//
// A cell has two columns of three dots: dots 1, 2, 3 down the left column, 4, 5, 6 down the
// right one. Its pattern is a number of six bits, bit k set for dot k + 1 (0 the blank cell, 63
// all six dots), as the Unicode Braille block numbers them. Each dot is a small closed circle
// (four exact rational arcs), so that engraving outlines it and drilling finds its centre.
//
// Geometry, in font units (a character height of 1 font unit is 10 mm of the standard cell):
// 0.25 between dot centres in a column and between the two columns, 0.6 from cell to cell
// (the advance), dot diameter 0.15; the two columns are centred in the advance and the lowest
// dots stand on the base line.
//
// Codes: the 64 cells at U+2800 + pattern; and the text codes of North American Braille ASCII,
// 0x20 to 0x5F, each to its cell, with 0x60 to 0x7E drawing the cells of 0x40 to 0x5E, so that
// the letters of an ordinary text set in the font give their Braille cells.
#pragma once

#include <cstdint>
#include <vector>

#include "text/kxfformat.h"

inline constexpr double kBrailleDotPitch = 0.25;    // font units, dot centre to dot centre
inline constexpr double kBrailleCellAdvance = 0.6;  // font units, cell to cell
inline constexpr double kBrailleDotRadius = 0.075;  // font units
inline constexpr uint16_t kBraillePatternBase = 0x2800;

// The pattern of a code of the font; -1 for a code it has no glyph for.
int BraillePatternOf(int code);
// The centre of dot d (1 to 6) in font units.
void BrailleDotCentre(int dot, double* x, double* y);
// The glyph of a pattern (0 to 63), in stored values (font units / 10).
CKxfGlyph BrailleCellGlyph(int pattern);
// Every code of the font in ascending order, with its glyph.
void BrailleFontGlyphs(std::vector<uint16_t>* codes, std::vector<CKxfGlyph>* glyphs);
