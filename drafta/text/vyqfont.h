// VYQ outline fonts (kind 2): one .chr file per font. The file holds a little-endian header, a
// glyph directory and a table of kerning pairs, then big-endian glyph records of lines,
// circular arcs, quadratic pieces and rational cubic pieces; every byte but the key byte (51),
// the format byte (52) and the four zero bytes after the directory is scrambled with the key.
//
// Scrambling: each byte is XORed with (key XOR 0xA5). It works on each byte by itself, whatever
// its position, and applying it twice restores the byte.
//
// Loaded data is shared through the font data cache. A file is checked whole when it is loaded
// (sizes, every directory entry, every glyph record with its blocks and element stream, design
// units not 0, finite weights): a damaged file is refused, its font then shows every glyph as
// missing, and nothing outside the file's bytes is ever read.
#pragma once

#include <cstdint>
#include <vector>

#include "text/fontengine.h"

class CVect3D;
class CVect4D;

// One loaded .chr file (key = its path).
class CVyqFontData : public CFontData {
 public:
  struct Entry {
    uint16_t code;
    uint32_t offset;  // file position of the glyph record
  };

  // Larger files are refused unread: no font comes near it.
  static constexpr long kMaximumSize = 64L << 20;

  explicit CVyqFontData(const char* path);

  // Reads and checks the file named by the key. False when it cannot be read or is damaged;
  // the data is then empty.
  bool Load();

  // Position of the code in the sorted directory, or -1.
  int FindGlyph(int code) const;
  // Makes the code the current glyph; 0 when the font lacks it.
  int SelectGlyph(int code);
  // Order of the directory: by code, unsigned 16-bit.
  static int CompareCodes(const Entry& a, const Entry& b);

  CString name;  // UTF-8; kept for reference
  int glyphCount = 0;
  std::vector<Entry> directory;  // sorted by code
  int pairCount = 0;
  std::vector<uint16_t> kernFirst;
  std::vector<uint16_t> kernSecond;
  std::vector<int16_t> kernValue;  // 1/160 of the character height
  uint32_t dataStart = 0;          // file position of dataBlock[0]
  std::vector<uint8_t> dataBlock;  // the file from dataStart to its end, unscrambled

  int currentCode = -1;
  int currentIndex = -1;
  const uint8_t* currentRecord = nullptr;

  uint8_t keyByte = 0;
  uint8_t formatByte = 0;

  // The value of the first pair (in file order) of these codes; 0 when there is none.
  int FindPair(uint16_t first, uint16_t second) const;

 private:
  void MakeEmpty();
  std::vector<uint32_t> m_pairOrder;  // pair positions sorted by (first, second, file order)
};

class CVyqFontEngine : public CFontFileEngine {
 public:
  CVyqFontEngine();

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

  // Owned by the font data cache; null while not selected and when the file was refused.
  CVyqFontData* data = nullptr;
};

// ---- family

// Lists the .chr fonts of the folder (null or empty: profile "Path"/"FontVyq", and when that is
// absent or empty the installation's FONTS/VYQ). Returns the number of records added.
int FontsInitVyq(const char* folder = nullptr);
void FontsExitVyq();
// Lists every file of the folder matching the pattern (letters compared without regard to
// case); the number of records added.
int FontsScanVyq(const char* folder, const char* pattern);
// Lists one font file: 1 when a record was added, 0 when the file cannot be opened, has no
// header, its path is too long for the record (259 bytes), or its font is already listed.
int FontAddVyqFile(const char* path);

// ---- file format

// The scrambling of the file's bytes (its own inverse).
inline uint8_t VyqUnscramble(uint8_t byte, uint8_t key) { return static_cast<uint8_t>(byte ^ key ^ 0xA5); }

int16_t SwapInt16(int16_t value);
int32_t SwapInt32(int32_t value);
float SwapFloat32(float value);

// 1 when the glyph record at `record`, with `available` bytes of data from there on, is sound:
// its blocks lie inside it, its element stream ends inside its outline block, its design unit
// is not 0 and its rational control points map to finite values.
int VyqGlyphCheck(const uint8_t* record, uint64_t available);

// Walks the glyph's elements into the curve and/or onto the device (either may be null). The
// record must have passed VyqGlyphCheck. Left and right bearings (may be null) in font units.
void VyqGlyphDecode(const uint8_t* record, const CGlyphTransform& t, int format, CCourbe* curve, HDC dc,
                    double* leftBearing, double* rightBearing);
void VyqGlyphMetrics(const uint8_t* record, double* leftBearing, double* width, double* rightBearing);

// The rational quadratic segments of a circular arc about c from s to e (s equal to e: the full
// circle), as (control point, end point) pairs in homogeneous form; out receives 2n points
// (n = 1 to 4) and the result is 2n.
int VyqArcToConics(int ccw, const CVect3D& c, const CVect3D& s, const CVect3D& e, CVect4D* out);
// The quadratic from s to e that passes through m at its middle: out[0] the control point
// (4m - s - e)/2 with weight 1, out[1] the end e.
void VyqQuadThroughPoint(const CVect3D& s, const CVect3D& m, const CVect3D& e, CVect4D* out);
// The kerning class of a first code, -1 for a code that has none.
int VyqKerningClass(int code);
