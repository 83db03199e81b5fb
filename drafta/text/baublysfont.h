// Baublys marking fonts (kind 3): one .s file per font. Each glyph is a single-stroke pen walk of
// straight moves (pen up or down) and circular arcs, read straight from the file image each time
// it is asked for.
//
// File (little-endian): name at 32 (up to 50 bytes, Windows-1252, zero-terminated); for codes 20
// to 127 a glyph start word at 4c - 20 (file position of the first record + 16384, 0 = none) and
// an advance word at 4c - 18 (thousandths of the character height); 5-byte records: direction
// byte, length or radius word, sweep byte, command byte. The cursors are 16-bit, so nothing past
// the first 32767 bytes is ever read.
//
// A damaged file never reads outside its buffer: a table entry, glyph start or record chain that
// leaves the readable bytes makes that glyph missing (the placeholder rectangle), and a file
// shorter than the glyph table is no Baublys font.
#pragma once

#include <cstdint>
#include <vector>

#include "text/fontengine.h"

// The content of one font file while its font is current.
class CBaublysFontData : public CObject {
 public:
  // The smallest file that holds the whole glyph table (offsets 60 to 491).
  static constexpr int kMinimumSize = 492;
  // The 16-bit cursors reach no further.
  static constexpr int kReach = 32767;

  CBaublysFontData() = default;
  CBaublysFontData(const CBaublysFontData&) = delete;
  CBaublysFontData& operator=(const CBaublysFontData&) = delete;

  // Reads the file (its first kReach bytes, all that can ever be read). False when it cannot
  // be read or is shorter than the glyph table; the buffer is then empty.
  bool Load(const char* path);

  // The byte at the cursor (cursor + 1) and the signed 16-bit word at the cursor (cursor + 2).
  // The caller keeps the cursor inside the buffer (see GlyphIsReadable).
  int ReadByte(int16_t* cursor) const;
  int ReadWord(int16_t* cursor) const;

  // 1 when the glyph table entry of the code lies in the buffer, its start is not 0 and its
  // record chain ends with a last record inside the buffer.
  int GlyphIsReadable(int code) const;

  std::vector<uint8_t> buffer;
  int16_t tableCursor = 0;
  int16_t glyphCursor = 0;
};

class CBaublysFontEngine : public CFontFileEngine {
 public:
  CBaublysFontEngine();
  ~CBaublysFontEngine() override;

  int Select() override;
  void Release() override;
  void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) override;
  void GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) override;
  void GetFontMetrics(double* ascent, double* descent, double* descentWithGap) override;
  double GetKerning(int first, int second) override;
  void GetCharRange(int* first, int* last) override;
  int HasGlyph(int code) override;
  void GetSubscript(double* scale, double* shift) override;
  void GetSuperscript(double* scale, double* shift) override;
  void GetStrikeout(double* position, double* thickness) override;
  void GetUnderline(double* position, double* thickness) override;
  void DrawGlyph(int code, const CGlyphTransform& t, HDC dc) override;

  // Owned; null until Select and after Release (and when Select could not read the file: the
  // font then shows every glyph as missing).
  CBaublysFontData* data = nullptr;

 private:
  void Walk(int code, const CGlyphTransform& t, CCourbe* curve, HDC dc);
};

// Lists the Baublys fonts of the folder of profile "Path"/"FontBaublys" (absent or empty: the
// installation's FONTS/BAUBLYS). Returns the number of records added.
int FontsInitBaublys();
void FontsExitBaublys();
// Lists every file of the folder whose name matches the pattern ("*.s"; letters compared
// without regard to case) and whose path fits the record (259 bytes). Returns the number of
// records added.
int FontsScanBaublys(const char* folder, const char* pattern);
