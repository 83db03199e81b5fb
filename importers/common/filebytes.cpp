/*
 * Seeks to the end for the size and checks it before allocating; a false return leaves the vector
 * empty.
 */
#include "filebytes.h"

#include <cstdio>

namespace importers {

bool ReadFileBytes(const char* path, std::vector<char>& bytes, size_t limit) {
  bytes.clear();
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return false;
  bool read = std::fseek(file, 0, SEEK_END) == 0;
  const long size = read ? std::ftell(file) : -1;
  read = read && size >= 0 && static_cast<unsigned long>(size) <= limit && std::fseek(file, 0, SEEK_SET) == 0;
  if (read) {
    // An empty file succeeds: zero bytes are asked for and zero read.
    bytes.resize(static_cast<size_t>(size));
    read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!read) bytes.clear();
  return read;
}

}  // namespace importers
