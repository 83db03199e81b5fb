// The global parameter block: the last-used values of the program's commands (dialog fields,
// sizes of interactive tools) in one process-wide structure, g_ParameterBlock.
//
// The block has a persistent part, kept between runs in "CONFIG\ZOV.DAT", and a volatile part.
// The persistent part is a 68520-byte image laid out by byte offset; each command owns a group of
// offsets and reads and writes its fields there through the typed accessors. The image holds
// its numbers little-endian, so the file carries it as it stands and nothing but numbers and
// texts ever passes through the file: a 3D point is a 32-byte slot whose first 8 bytes are
// unused (0) and whose coordinates follow as three doubles.
//
// ZOV.DAT, little-endian: int32 signature 42101, int32 length 68520, then the image; 68528 bytes.
// A file that is missing, damaged, of another signature or length, shorter or longer leaves the
// block as it was (the defaults at start-up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bdotool.h"
#include "text/txtattrstyle.h"
#include "geomclasses/vect.h"

class ParameterBlock {
 public:
  static constexpr size_t kPersistentSize = 68520;
  static constexpr int32_t kFileSignature = 42101;
  static constexpr size_t kFileSize = 8 + kPersistentSize;
  // Byte offsets of the 18 embedded 3D points of the 3D primitive tools.
  static constexpr size_t kPointOffsets[18] = {1920, 1952, 2016, 2048, 2120, 2152, 2224, 2256, 2336,
                                               2368, 2400, 2432, 2520, 2552, 2592, 2624, 2656, 2688};
  // A point slot: 8 unused bytes, then x, y, z.
  static constexpr size_t kPointSlotSize = 32;

  // Every field 0, every point (0, 0, 0), the default tool record and text styles.
  ParameterBlock();
  ~ParameterBlock();
  ParameterBlock(const ParameterBlock&) = delete;
  ParameterBlock& operator=(const ParameterBlock&) = delete;

  // The start-up values of the persistent part (every other field 0) and of the volatile part
  // (points (0, 0, 0), the table 1 to 6, the 36 bytes 0). The text styles are not touched.
  void SetDefaults();
  // Loads the three text styles from the profile under "Default" and sets their paragraph
  // field (bits 4 to 6) to 1.
  void LoadTextStyles();

  // Typed access to the persistent image. A field that does not lie wholly inside the image is
  // never touched: reads give 0, writes do nothing.
  int32_t GetInt(size_t offset) const;
  void SetInt(size_t offset, int32_t value);
  double GetDouble(size_t offset) const;
  void SetDouble(size_t offset, double value);
  CVect3D GetPoint(size_t offset) const;
  void SetPoint(size_t offset, const CVect3D& point);
  // A fixed-size text field of `size` bytes (terminator included): the text up to the first
  // NUL; a longer text is cut to size - 1 bytes and the rest of the field cleared.
  std::string GetText(size_t offset, size_t size) const;
  void SetText(size_t offset, size_t size, const std::string& text);

  // The image as it is stored.
  const unsigned char* Image() const { return m_image; }
  void SetImage(const unsigned char* bytes);  // kPersistentSize bytes

  // ---- volatile part (never stored)
  BdOTool currentTool;           // current tool of the CAM commands
  CVect3D points[5];             // node editing and 3D primitive tools
  unsigned char order[6] = {};   // 1, 2, 3, 4, 5, 6 at start-up
  unsigned char textScratch[36] = {};  // text commands
  CTxtAttrStyle textStyles[3];   // current styles: text commands, text bars, exported interface

 private:
  unsigned char m_image[kPersistentSize];
};

// The program's one block.
extern ParameterBlock g_ParameterBlock;

// Reads ZOV.DAT (a native or Windows-style path) into the block's persistent part. True when a
// whole, sound image was read; otherwise the block is untouched.
bool ReadParameterBlock(const char* path, ParameterBlock& block = g_ParameterBlock);
// The same over the file's bytes already in memory.
bool ParseParameterBlockFile(const unsigned char* data, size_t size, ParameterBlock& block);
// Writes ZOV.DAT: a private temporary file beside it, renamed over it, so an interrupted write
// never leaves a damaged file. True when written; a failure leaves the old file as it was.
bool WriteParameterBlock(const char* path, const ParameterBlock& block = g_ParameterBlock);

// The file's place: <root>/CONFIG/ZOV.DAT.
std::string ParameterBlockPath();
// Start-up: defaults, text styles, then the saved values of ZOV.DAT. Exit: ZOV.DAT written.
void StartParameterBlock();
void SaveParameterBlock();
