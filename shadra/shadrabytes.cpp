/*
 * Moves numbers, texts and raw bytes between memory and little-endian streams, and whole files
 * between memory and disk. Nearly all reads go through ShadraByteReader::Bytes, which checks the
 * bounds and sets the lasting failure flag; String does its own check because its length is not
 * known beforehand. On the writing side, everything but Zeros ends in ShadraByteWriter::Bytes,
 * which picks the sink string or the writer's own vector. Values are taken apart and put together
 * with shifts, so the result does not depend on the machine's byte order.
 */
#include "shadrabytes.h"

#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

bool ShadraByteReader::Seek(size_t pos) {
  // An offset equal to the size is accepted: it is the end position, where nothing is left to
  // read.
  if (pos > m_size) {
    m_failed = true;
    return false;
  }
  m_pos = pos;
  return true;
}

bool ShadraByteReader::Bytes(void* target, size_t count) {
  // The position never passes the size, so the subtraction cannot wrap, whereas m_pos + count
  // could for a huge count.
  if (m_failed || count > m_size - m_pos) {
    m_failed = true;
    return false;
  }
  // An empty source or target may be a null pointer, which memcpy does not allow even for zero
  // bytes.
  if (count) std::memcpy(target, m_data + m_pos, count);
  m_pos += count;
  return true;
}

int32_t ShadraByteReader::Int32() {
  unsigned char b[4] = {};
  if (!Bytes(b, 4)) return 0;
  // The casts come before the shifts because b[3] << 24 in plain int could overflow. The bytes 01
  // 02 00 00 give 1 + 2 * 256 = 513.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

uint16_t ShadraByteReader::UInt16() {
  unsigned char b[2] = {};
  if (!Bytes(b, 2)) return 0;
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

double ShadraByteReader::Double() {
  unsigned char b[8] = {};
  if (!Bytes(b, 8)) return 0.0;
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

std::string ShadraByteReader::String(size_t limit) {
  if (m_failed) return {};
  const size_t available = m_size - m_pos;
  // The search covers the limit or the rest of the data, whichever is shorter. The terminating
  // zero has to lie inside it, so a limit of 1000 leaves room for 999 characters.
  const size_t span = available < limit ? available : limit;
  const void* zero = std::memchr(m_data + m_pos, 0, span);
  if (!zero) {
    m_failed = true;
    return {};
  }
  const size_t length = static_cast<const unsigned char*>(zero) - (m_data + m_pos);
  std::string text(reinterpret_cast<const char*>(m_data + m_pos), length);
  m_pos += length + 1;
  return text;
}

bool ShadraByteReader::Read(uint32_t& value) {
  // Tested before reading because Int32 answers a failure with 0, which would overwrite the
  // caller's value and look like real data.
  if (Remaining() < 4) {
    m_failed = true;
    return false;
  }
  value = static_cast<uint32_t>(Int32());
  return true;
}

bool ShadraByteReader::Read(int32_t& value) {
  uint32_t u;
  if (!Read(u)) return false;
  value = static_cast<int32_t>(u);
  return true;
}

bool ShadraByteReader::Read(float& value) {
  uint32_t u;
  if (!Read(u)) return false;
  std::memcpy(&value, &u, 4);
  return true;
}

bool ShadraByteReader::Read(double& value) {
  if (Remaining() < 8) {
    m_failed = true;
    return false;
  }
  value = Double();
  return true;
}

bool ShadraByteReader::ReadString(std::string& text, size_t maxChars) {
  // The limit of String counts the zero, hence the extra one: maxChars 5 searches 6 bytes.
  text = String(maxChars + 1);
  return !m_failed;
}

void ShadraByteWriter::Int32(int32_t value) { UInt32(static_cast<uint32_t>(value)); }

void ShadraByteWriter::UInt32(uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  Bytes(b, 4);
}

void ShadraByteWriter::Float(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  UInt32(bits);
}

void ShadraByteWriter::UInt16(uint16_t value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  Bytes(b, 2);
}

void ShadraByteWriter::Double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
  Bytes(b, 8);
}

void ShadraByteWriter::Bytes(const void* data, size_t count) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (m_sink)
    m_sink->append(reinterpret_cast<const char*>(p), count);
  else
    m_data.insert(m_data.end(), p, p + count);
}

void ShadraByteWriter::Zeros(size_t count) {
  if (m_sink)
    m_sink->append(count, '\0');
  else
    m_data.insert(m_data.end(), count, 0);
}

void ShadraByteWriter::String(const std::string& text) {
  // c_str() guarantees a zero after the last character, so size() + 1 bytes can be taken. A zero
  // inside the text would end it there when read back.
  Bytes(text.c_str(), text.size() + 1);
}

namespace {
struct ShadraFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Both forms of the whole-file read: the bytes go into a fresh container swapped in at the end.
template <class Container>
bool ShadraReadFileInto(const std::string& path, Container& data, size_t maxBytes) {
  // The deleter is not called for a null pointer, so a failed fopen needs no clean-up, and each
  // return below closes the file.
  std::unique_ptr<std::FILE, ShadraFileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  Container bytes;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
    // What has been gathered never exceeds maxBytes, so the difference cannot wrap. With maxBytes
    // 100000, a full first chunk of 65536 leaves room for 34464 more.
    if (n > maxBytes - bytes.size()) return false;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart, and
  // a partial read must not reach the caller.
  if (std::ferror(f.get())) return false;
  data.swap(bytes);
  return true;
}

}  // namespace

bool ShadraReadFile(const std::string& path, std::vector<unsigned char>& data, size_t maxBytes) {
  return ShadraReadFileInto(path, data, maxBytes);
}

bool ShadraReadFile(const std::string& path, std::string& data, size_t maxBytes) {
  return ShadraReadFileInto(path, data, maxBytes);
}

bool ShadraWriteFile(const std::string& path, const void* data, size_t size) {
  QSaveFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly)) return false;
  // An empty buffer skips the write and still commits, giving an empty file. A short write counts
  // as a failure.
  if (size && f.write(static_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
    f.cancelWriting();
    return false;
  }
  // The target is replaced only here, so every return above leaves it as it was.
  return f.commit();
}

bool ShadraWriteFile(const std::string& path, const std::vector<unsigned char>& data) {
  return ShadraWriteFile(path, data.data(), data.size());
}

bool ShadraWriteFile(const std::string& path, const std::string& data) {
  return ShadraWriteFile(path, data.data(), data.size());
}
