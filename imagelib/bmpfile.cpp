// Memory and disk streams of the image library.
#include "imagelib/bmpfile.h"

#include <cstring>

// Two byte streams share one interface here: one moves a cursor over a borrowed block or a vector
// of its own, the other forwards to stdio. On disk a failed write or close stays recorded in
// m_failed, so the last Close also reports earlier failures.
size_t BmpMemFile::Read(void* buffer, size_t count) {
  const unsigned char* data = m_block ? m_block : m_bytes.data();
  const size_t size = m_block ? m_size : m_bytes.size();
  // Leaving here at the end keeps the unsigned subtraction below from wrapping. With 10 bytes,
  // position 8 and count 5, n becomes 2.
  if (m_position >= size) return 0;
  const size_t n = count < size - m_position ? count : size - m_position;
  std::memcpy(buffer, data + m_position, n);
  m_position += n;
  return n;
}

bool BmpMemFile::Write(const void* buffer, size_t count) {
  if (m_block) return false;  // a block handed in is read only
  if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
  if (count) std::memcpy(m_bytes.data() + m_position, buffer, count);
  m_position += count;
  return true;
}

bool BmpMemFile::Seek(long long position) {
  // The length itself is a valid position, so a writer can return to the end and append.
  if (position < 0 || position > GetLength()) return false;
  m_position = static_cast<size_t>(position);
  return true;
}

BmpDiskFile::BmpDiskFile(const char* path, const char* mode) : m_file(std::fopen(path, mode)) {}

BmpDiskFile::~BmpDiskFile() { Close(); }

bool BmpDiskFile::Close() {
  // The destructor comes through here again after an explicit Close, and the null pointer prevents
  // a second fclose.
  if (!m_file) return !m_failed;
  if (std::fclose(m_file) != 0) m_failed = true;
  m_file = nullptr;
  return !m_failed;
}

size_t BmpDiskFile::Read(void* buffer, size_t count) { return m_file ? std::fread(buffer, 1, count, m_file) : 0; }

bool BmpDiskFile::Write(const void* buffer, size_t count) {
  if (!m_file || std::fwrite(buffer, 1, count, m_file) != count) m_failed = true;
  return !m_failed;
}

long long BmpDiskFile::GetPosition() const { return m_file ? std::ftell(m_file) : 0; }

bool BmpDiskFile::Seek(long long position) { return m_file && std::fseek(m_file, static_cast<long>(position), SEEK_SET) == 0; }

long long BmpDiskFile::GetLength() const {
  if (!m_file) return 0;
  const long here = std::ftell(m_file);
  std::fseek(m_file, 0, SEEK_END);
  const long end = std::ftell(m_file);
  std::fseek(m_file, here, SEEK_SET);
  return end;
}
