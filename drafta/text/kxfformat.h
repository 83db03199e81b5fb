// The own vector font file (.kxf): its constants, the byte scrambling, and the writer of a whole
// file image. Shared by the engine (kxffont), the editable font (kxfeditfont) and the build-time
// converter of the shipped fonts (tools/), which links this file alone.
//
// Layout (little-endian, doubles IEEE 754):
//   header, 80 bytes, plain: magic 1000 (4), key byte, check byte, 2 zero bytes, name block
//     offset (4), glyph index offset (4), kerning table offset (4), 60 zero bytes;
//   name block, 2648 bytes: name (1024 UTF-16 units), 2 reserved bytes, second text (255 units),
//     eleven metric doubles;
//   kerning table: count (4), then 16-byte records (first, second, 4 zero bytes, double);
//   glyph index: count (4), then 8-byte entries (code, 2 zero bytes, record offset (4));
//   glyph records: six doubles (left bearing, right bearing, min x, max x, min y, max y), then
//     commands (opcode byte and its doubles), ending with opcode 120.
// Everything behind the header is scrambled byte by byte under the key byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t kKxfMagic = 1000;
inline constexpr int kKxfHeaderRead = 20;
inline constexpr int kKxfHeaderSize = 80;
inline constexpr int kKxfNameBlockSize = 2648;
inline constexpr int kKxfNameBlockNamePart = 2560;  // the part the registration reads
inline constexpr int kKxfNameUnits = 1024;
inline constexpr int kKxfSecondTextUnits = 255;
inline constexpr int kKxfKerningRecordSize = 16;
inline constexpr int kKxfIndexEntrySize = 8;
inline constexpr int kKxfGlyphHeaderSize = 48;
// The largest file the readers take: a font must never be written larger, or it is lost at its
// next load.
inline constexpr long kKxfMaxFileSize = 64L << 20;
// The largest magnitude of a stored value (tenths of a font unit; font units for kerning).
inline constexpr double kKxfValueBound = 1e12;

// Opcodes of a glyph's command stream.
enum : uint8_t { KXF_MOVE = 0, KXF_LINE = 1, KXF_CUBIC = 3, KXF_CLOSE = 4, KXF_END = 120 };

// The eleven metric doubles of the name block: ascent, descent, descent with gap, subscript size
// and shift, superscript size and shift, strike-out thickness and position, underline thickness
// and position.
extern const double kKxfMetrics[11];

// The scrambling of every byte behind the header, and its inverse.
uint8_t KxfScramble(uint8_t plain, uint8_t key);
uint8_t KxfUnscramble(uint8_t stored, uint8_t key);
void KxfScrambleBytes(uint8_t* bytes, size_t count, uint8_t key);
void KxfUnscrambleBytes(uint8_t* bytes, size_t count, uint8_t key);
// The header's check byte over the key byte and the three offsets.
uint8_t KxfCheckByte(uint8_t key, uint32_t nameOffset, uint32_t indexOffset, uint32_t kerningOffset);

// Number of doubles an opcode carries (0 for opcodes without operands).
inline int KxfOperandCount(uint8_t opcode) {
  return opcode == KXF_MOVE || opcode == KXF_LINE ? 2 : opcode == KXF_CUBIC ? 8 : 0;
}

// Whether a stored value can be used: finite, and within a bound far beyond any glyph, so that
// the engine's scaling to font units and the layout's arithmetic stay finite.
bool KxfValueValid(double v);
// Whether a command's operands can be drawn: every value usable, and the weights of a cubic's
// control points not 0, the control points themselves usable. Readers refuse a file holding
// anything else.
bool KxfOperandsValid(uint8_t opcode, const double* v);

// Little-endian field access in a byte image.
uint32_t KxfGetU32(const uint8_t* p);
uint16_t KxfGetU16(const uint8_t* p);
double KxfGetDouble(const uint8_t* p);
void KxfPutU32(uint8_t* p, uint32_t v);
void KxfPutU16(uint8_t* p, uint16_t v);
void KxfPutDouble(uint8_t* p, double v);

// One drawing command of a glyph: the opcode and up to eight doubles (x, y for 0 and 1; x, y,
// X1, Y1, W1, X2, Y2, W2 for 3).
struct CKxfCommand {
  uint8_t opcode = KXF_END;
  double v[8] = {};
};

// An editable glyph: the six header doubles and its commands (the last one being 120), all in
// stored values: the engine multiplies them by 10 to get font units.
class CKxfGlyph {
 public:
  double leftBearing = 0;
  double rightBearing = 0;
  double xMin = 0;
  double xMax = 0;
  double yMin = 0;
  double yMax = 0;
  std::vector<CKxfCommand> commands;

  // Size of its record in a file.
  size_t RecordSize() const;
  bool operator==(const CKxfGlyph& other) const;
};

// One kerning pair.
struct KxfKerningPair {
  int first = 0;
  int second = 0;
  double value = 0;
};

// What a file holds, ready to be written: glyphs and pairs already in ascending code order.
struct KxfFontImage {
  uint8_t key = 0;
  const char16_t* name = nullptr;        // up to 1024 units are written
  uint8_t reserved[2] = {0, 0};
  const char16_t* secondText = nullptr;  // up to 255 units are written
  std::vector<KxfKerningPair> kerning;
  std::vector<uint16_t> codes;
  std::vector<const CKxfGlyph*> glyphs;  // parallel to codes
};

// Size in bytes of the file KxfBuildImage makes of the font.
size_t KxfImageSize(const KxfFontImage& font);

// Lays the font out (name block at 80, kerning table behind it, glyph index behind that, glyph
// records behind the index) and returns the file's bytes.
std::vector<uint8_t> KxfBuildImage(const KxfFontImage& font);

// The default kerning set of a new font: rows sorted by first then second code.
struct KxfDefaultKerningRow {
  uint16_t first;
  uint16_t second;
  double value;
};
extern const KxfDefaultKerningRow kKxfDefaultKerning[];
extern const int kKxfDefaultKerningCount;
