// Files the program keeps in the user's cache folder ($XDG_CACHE_HOME/quilvar/..., else
// ~/.cache/quilvar/...): what it would otherwise work out again at every start. The helpers
// write and read them in little-endian records whose every count is checked against what is
// left, so that a file cut short, changed or of another program is refused, never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

// The file of that name in the user's cache folder; empty when neither $XDG_CACHE_HOME nor $HOME
// names a folder.
std::string UserCacheFile(const char* name);

void AppendU32(std::string& out, uint32_t v);
// A length, then the bytes.
void AppendText(std::string& out, const std::string& text);

// Reads through stored bytes; every read checks what is left.
struct CacheReader {
  const char* p;
  size_t left;
  bool U32(uint32_t* v);
  // A text of at most `limit` bytes.
  bool Text(std::string* out, uint32_t limit);
};

// Adds a path and what stat tells of it (modification and change times to the nanosecond, size),
// "-" when it does not exist: a key that changes when the file or folder is written, replaced,
// made or removed.
void AppendPathStamp(std::string& key, const std::string& path);

// The whole of a regular file of at most `limit` bytes; false when there is none or it is larger.
bool ReadCacheFile(const std::string& file, std::string* bytes, size_t limit);
// Replaces the file (its folders made first): written aside, then renamed, so that a reader meets
// a whole file or none.
bool WriteCacheFile(const std::string& file, const std::string& bytes);
// Writes all the bytes to an open file; false when it could not.
bool WriteAllTo(int fd, const std::string& bytes);

}  // namespace qv
