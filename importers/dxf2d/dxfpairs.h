// The group-code / value pairs of a DXF file, ASCII or binary (the binary sentinel decides), read
// from a block held in memory. Every length and number is checked against the block: a pair that
// runs past its end or a value that is no number of its code's type stops the reading, and the
// reader says where (Damaged, DamageOffset). Nothing is allocated per pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dxf2d {

// What a group code's value is (the DXF group code ranges).
enum class DxfValue { text, real, integer, boolean, binary };
DxfValue DxfValueOf(int code);

struct DxfPair {
  int code = 0;
  DxfValue kind = DxfValue::text;
  std::string_view text;  // text and binary values (binary: hex digits in ASCII files, bytes in binary ones)
  double real = 0;        // real values
  long long integer = 0;  // integer and boolean values
};

class DxfPairReader {
 public:
  // The block must outlive the reader.
  DxfPairReader(const char* data, size_t size);

  bool Binary() const { return m_binary; }
  // The next pair; false at the end of the block or at damage.
  bool Next(DxfPair& pair);
  // Gives the last pair again at the next call.
  void Back() { m_again = true; }
  bool Damaged() const { return m_damaged; }
  // Where the damage starts (bytes from the start of the block).
  size_t DamageOffset() const { return m_damageAt; }
  size_t Offset() const { return m_at; }
  size_t Size() const { return m_size; }

 private:
  bool NextAscii(DxfPair& pair);
  bool NextBinary(DxfPair& pair);
  bool Fail(size_t at);
  // One line without its line end; false at the end of the block.
  bool Line(std::string_view& line);

  const char* m_data;
  size_t m_size;
  size_t m_at = 0;
  bool m_binary = false;
  bool m_shortCodes = false;  // binary files of R12 and before: one-byte group codes
  bool m_damaged = false;
  size_t m_damageAt = 0;
  bool m_again = false;
  DxfPair m_last;
};

}  // namespace dxf2d
