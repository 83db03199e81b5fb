// The byte streams the image library reads pictures from and writes them to: an open file or
// a block of memory. Read reports how many bytes it delivered, so readers can refuse a short
// file instead of keeping undefined pixels.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

class BmpFile {
 public:
  virtual ~BmpFile() = default;
  // Bytes delivered (fewer at the end of the data).
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual bool Write(const void* buffer, size_t count) = 0;
  virtual long long GetPosition() const = 0;
  virtual bool Seek(long long position) = 0;
  virtual long long GetLength() const = 0;
  long long Remaining() const { return GetLength() - GetPosition(); }
};

// Over a block the caller keeps alive (reading), or over its own growing bytes (writing).
class BmpMemFile : public BmpFile {
 public:
  BmpMemFile() = default;
  BmpMemFile(const void* block, size_t size) : m_block(static_cast<const unsigned char*>(block)), m_size(size) {}
  size_t Read(void* buffer, size_t count) override;
  bool Write(const void* buffer, size_t count) override;
  long long GetPosition() const override { return static_cast<long long>(m_position); }
  bool Seek(long long position) override;
  long long GetLength() const override { return static_cast<long long>(m_block ? m_size : m_bytes.size()); }
  // What was written.
  const std::vector<unsigned char>& GetBytes() const { return m_bytes; }

 private:
  const unsigned char* m_block = nullptr;
  size_t m_size = 0;
  std::vector<unsigned char> m_bytes;
  size_t m_position = 0;
};

// A file of the disk, opened by name ("rb" or "wb"); IsOpen says whether that worked.
class BmpDiskFile : public BmpFile {
 public:
  BmpDiskFile(const char* path, const char* mode);
  ~BmpDiskFile() override;
  BmpDiskFile(const BmpDiskFile&) = delete;
  BmpDiskFile& operator=(const BmpDiskFile&) = delete;
  bool IsOpen() const { return m_file != nullptr; }
  // Flushes and closes; false when the data could not all be written.
  bool Close();
  size_t Read(void* buffer, size_t count) override;
  bool Write(const void* buffer, size_t count) override;
  long long GetPosition() const override;
  bool Seek(long long position) override;
  long long GetLength() const override;

 private:
  std::FILE* m_file = nullptr;
  bool m_failed = false;
};
