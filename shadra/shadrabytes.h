// Little-endian byte streams for the renderer's files: scene files, BMP pictures, height maps,
// material files and the records inside scene files.
//
// The reader never reads past its end and, once a read has failed, stays failed. It offers two
// ways of reading: value reads (Int32, Double...) give zeros after a failure, so that a reader of
// many fields checks one flag at the end; answering reads (Read, ReadString) say at each field
// whether it was there and leave their target as it was when it was not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ShadraByteReader {
 public:
  ShadraByteReader(const void* data, size_t size, size_t pos = 0)
      : m_data(static_cast<const unsigned char*>(data)), m_size(size), m_pos(pos <= size ? pos : size),
        m_failed(pos > size) {}

  bool Failed() const { return m_failed; }
  bool Ok() const { return !m_failed; }
  size_t Position() const { return m_pos; }
  // What is left to read; nothing once the reader has failed.
  size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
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

  bool Read(uint32_t& value);
  bool Read(int32_t& value);
  bool Read(float& value);
  bool Read(double& value);
  // A zero-terminated text of at most maxChars characters before its zero (the text is cleared
  // when it fails).
  bool ReadString(std::string& text, size_t maxChars);

 private:
  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos;
  bool m_failed;
};

// Keeps its bytes (Data), or appends them to the string it was given.
class ShadraByteWriter {
 public:
  ShadraByteWriter() = default;
  explicit ShadraByteWriter(std::string& sink) : m_sink(&sink) {}

  void Int32(int32_t value);
  void UInt32(uint32_t value);
  void UInt16(uint16_t value);
  void Float(float value);
  void Double(double value);
  void Bytes(const void* data, size_t count);
  void Zeros(size_t count);
  // The text's bytes and a zero.
  void String(const std::string& text);
  // The bytes kept; empty for a writer that appends to a string.
  const std::vector<unsigned char>& Data() const { return m_data; }

 private:
  std::vector<unsigned char> m_data;
  std::string* m_sink = nullptr;
};

// The whole file, or false when it cannot be opened or read, or holds more than maxBytes (a
// material or a scene is small, and a huge file named like one is no reason to fill the memory).
bool ShadraReadFile(const std::string& path, std::vector<unsigned char>& data, size_t maxBytes = SIZE_MAX);
bool ShadraReadFile(const std::string& path, std::string& data, size_t maxBytes = SIZE_MAX);
// Writes the bytes through a temporary file renamed over the target, so that a failed write
// leaves the previous file whole; false on any error.
bool ShadraWriteFile(const std::string& path, const void* data, size_t size);
bool ShadraWriteFile(const std::string& path, const std::vector<unsigned char>& data);
bool ShadraWriteFile(const std::string& path, const std::string& data);
