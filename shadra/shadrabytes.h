// Little-endian byte streams for the renderer's files (scene files, BMP pictures, height maps).
// The reader never reads past its end: a short read marks it failed and gives zeros, so that each
// file reader checks one flag after its fields instead of every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ShadraByteReader {
 public:
  ShadraByteReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

  bool Failed() const { return m_failed; }
  size_t Position() const { return m_pos; }
  size_t Remaining() const { return m_size - m_pos; }
  // Moves to an absolute offset; past the end fails.
  bool Seek(size_t pos);

  int32_t Int32();
  uint16_t UInt16();
  double Double();
  // Copies `count` bytes; on a short read copies nothing and fails.
  bool Bytes(void* target, size_t count);
  // A zero-terminated string of at most `limit` bytes with its zero; a longer one, or one the
  // data ends inside, fails.
  std::string String(size_t limit = 1000);

 private:
  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_failed = false;
};

class ShadraByteWriter {
 public:
  void Int32(int32_t value);
  void UInt16(uint16_t value);
  void Double(double value);
  void Bytes(const void* data, size_t count);
  // The text's bytes and a zero.
  void String(const std::string& text);
  const std::vector<unsigned char>& Data() const { return m_data; }

 private:
  std::vector<unsigned char> m_data;
};

// The whole file, or false when it cannot be opened or read.
bool ShadraReadFile(const std::string& path, std::vector<unsigned char>& data);
// Writes the bytes through a temporary file renamed over the target, so that a failed write
// leaves the previous file whole; false on any error.
bool ShadraWriteFile(const std::string& path, const void* data, size_t size);
bool ShadraWriteFile(const std::string& path, const std::vector<unsigned char>& data);
