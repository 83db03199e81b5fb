// Little-endian reading and writing of the plug-in's binary records (material files, the light
// block of scene files). The reader never steps past the bytes it was given: every get reports
// failure instead, and a failed reader stays failed so that a caller may check once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ShByteReader {
public:
  ShByteReader(const char* data, size_t size, size_t pos = 0) : data_(data), size_(size), pos_(pos) {}

  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  size_t Left() const { return ok_ ? size_ - pos_ : 0; }

  bool GetBytes(void* out, size_t n);
  bool GetU32(uint32_t& v);
  bool GetI32(int32_t& v);
  bool GetFloat(float& v);
  bool GetDouble(double& v);
  // A zero-terminated text of at most maxChars characters before its zero byte; a longer one or
  // one without its zero byte fails the reader.
  bool GetCString(std::string& s, size_t maxChars);

private:
  const char* data_;
  size_t size_;
  size_t pos_;
  bool ok_ = true;
};

class ShByteWriter {
public:
  explicit ShByteWriter(std::string& out) : out_(out) {}
  void PutBytes(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void PutU32(uint32_t v);
  void PutI32(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
  void PutFloat(float v);
  void PutDouble(double v);
  void PutZeros(size_t n) { out_.append(n, '\0'); }
  void PutCString(const std::string& s) { out_.append(s.c_str(), s.size() + 1); }

private:
  std::string& out_;
};

// Whole-file helpers: the read refuses files above maxBytes (a material or scene is small, and a
// huge file named like one is no reason to fill the memory); the write goes through a temporary
// file renamed over the target, so a failed write leaves the previous file whole.
bool ShReadWholeFile(const std::string& path, std::string& out, size_t maxBytes);
bool ShWriteWholeFile(const std::string& path, const std::string& bytes);
