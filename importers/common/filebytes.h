// A whole file read into memory, for the readers that parse a block (the import library's format
// modules). Files above the limit are refused rather than half read.
#pragma once

#include <cstddef>
#include <vector>

namespace importers {

constexpr size_t kMaxFileBytes = size_t{1} << 31;  // 2 GiB

// False when the file cannot be opened or read whole, or is larger than the limit.
bool ReadFileBytes(const char* path, std::vector<char>& bytes, size_t limit = kMaxFileBytes);

}  // namespace importers
