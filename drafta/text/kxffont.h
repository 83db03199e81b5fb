// The engine of the suite's own vector fonts (kind 1): one .kxf file per font, glyphs of straight
// and rational cubic segments read from the file image in memory, each kept as a shape in font
// units once first asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "text/fontengine.h"
#include "text/glyphshape.h"

// A loaded .kxf file (key = its path), shared through the font data cache. A file that cannot
// be read or fails any size or offset check gives an empty font: no glyphs, no pairs.
class CKxfFontData : public CFontData {
 public:
  struct IndexEntry {
    uint16_t code;
    uint32_t start;  // position of the glyph record in the buffer
    uint32_t end;    // just behind its command 120
  };

  explicit CKxfFontData(const char* path);

  // Reads the file named by the key. False (and the data empty) when it is unreadable or damaged.
  bool Load();
  // The same on a whole file image already in memory (taken over).
  bool LoadImage(std::vector<uint8_t> file);
  // Position of the code in the sorted index, or -1.
  int FindGlyph(int code) const;
  // The record of the code, or null when absent; remembers it for the next call.
  const uint8_t* SelectGlyph(int code);
  double GetKerning(int first, int second) const;
  // The shape of the glyph at a position of the index, made from its record on first use.
  const GlyphShapeRef& Shape(int pos);
  const GlyphShapeStore& Shapes() const { return m_shapes; }

  CString fontName;  // UTF-8
  std::vector<IndexEntry> index;  // sorted by code
  std::vector<uint16_t> kernFirst;
  std::vector<uint16_t> kernSecond;
  std::vector<double> kernValue;  // file order
  uint32_t baseOffset = 0;        // file offset of buffer[0] (the glyph index offset)
  std::vector<uint8_t> buffer;    // the file from the glyph index offset on, unscrambled

  int currentCode = -1;
  int currentPosition = -1;
  const uint8_t* currentRecord = nullptr;

 private:
  void MakeEmpty();
  std::vector<uint32_t> m_kernOrder;  // pair positions sorted by (first, second, file order)
  GlyphShapeStore m_shapes;
  std::vector<GlyphShapeRef> m_shapeOf;  // by index position
  int32_t m_lowCodes[256];               // index position of the codes below 256, -1 when absent
};

class CKxfFontEngine : public CFontFileEngine {
 public:
  explicit CKxfFontEngine(const char* path);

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
  int GetGlyphBox(int code, const CGlyphTransform& t, CCube3D* box) override;

  CKxfFontData* data = nullptr;  // owned by the font data cache; null while not selected
};

// Appends a glyph record's contours (as SelectGlyph gives the record) command by command through
// the curve's path builders, every point mapped through t. The engine places the glyphs it keeps
// as shapes instead, with the same result.
void KxfGlyphToCurve(const uint8_t* record, const CGlyphTransform& t, CCourbe* curve);

// Registers the .kxf files of the folder (none: profile "Path"/"FontTarvel", else the
// installation's FONTS/KXF). Returns the number of records added.
int FontsInitKxf(const char* folder = nullptr);
void FontsExitKxf();
// Registers every file of the folder matching the pattern (without regard to case, as font
// folders are named for a case-insensitive file system); returns the number of records added.
int FontScanFolder(const char* folder, const char* pattern);
// Registers one font file: 1 when a record was added, 0 when the file was refused or its font
// was already listed.
int FontAddKxfFile(const char* path);
