/*
 * Decodes and encodes binary records byte by byte, so the result does not depend on the machine's
 * own byte order. The numeric gets go through GetBytes, which holds the bounds check and the
 * lasting failure flag; floating-point values travel as their bit patterns. The whole-file
 * functions pass file contents as strings.
 */
#include "shbytes.h"

#include "shadrabytes.h"

#include <QFile>
#include <QString>
#include <cstring>

bool ShByteReader::GetBytes(void* out, size_t n) {
  // Comparing n with the bytes left avoids the sum pos_ + n, which could wrap. It relies on pos_
  // not exceeding size_, so a reader must be started within its data.
  if (!ok_ || n > size_ - pos_) {
    ok_ = false;
    return false;
  }
  std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return true;
}

bool ShByteReader::GetU32(uint32_t& v) {
  unsigned char b[4];
  if (!GetBytes(b, 4)) return false;
  // Each byte is widened to uint32_t before its shift, so a top byte of 0x80 or more does not run
  // into an int's sign bit.
  v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

bool ShByteReader::GetI32(int32_t& v) {
  uint32_t u;
  if (!GetU32(u)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool ShByteReader::GetFloat(float& v) {
  uint32_t u;
  if (!GetU32(u)) return false;
  std::memcpy(&v, &u, 4);
  return true;
}

bool ShByteReader::GetDouble(double& v) {
  unsigned char b[8];
  if (!GetBytes(b, 8)) return false;
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
  std::memcpy(&v, &u, 8);
  return true;
}

bool ShByteReader::GetCString(std::string& s, size_t maxChars) {
  s.clear();
  if (!ok_) return false;
  const size_t left = size_ - pos_;
  // The extra byte is for the terminator: with maxChars 3, "abc" and its zero fit the 4 bytes
  // searched, while "abcd" fails.
  const size_t scan = left < maxChars + 1 ? left : maxChars + 1;
  const void* z = std::memchr(data_ + pos_, 0, scan);
  if (!z) {
    ok_ = false;
    return false;
  }
  const size_t len = static_cast<const char*>(z) - (data_ + pos_);
  s.assign(data_ + pos_, len);
  pos_ += len + 1;
  return true;
}

void ShByteWriter::PutU32(uint32_t v) {
  const char b[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
  out_.append(b, 4);
}

void ShByteWriter::PutFloat(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutU32(u);
}

void ShByteWriter::PutDouble(double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = char(u >> (8 * i) & 0xFF);
  out_.append(b, 8);
}

bool ShReadWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  // The size is tested before anything is read into memory.
  if (f.size() < 0 || static_cast<unsigned long long>(f.size()) > maxBytes) return false;
  const QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  out.assign(all.constData(), static_cast<size_t>(all.size()));
  return true;
}

bool ShWriteWholeFile(const std::string& path, const std::string& bytes) {
  return ShadraWriteFile(path, bytes.data(), bytes.size());
}
