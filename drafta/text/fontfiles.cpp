/*
 * Collects a folder's font files by wildcard and passes their paths to a callback, and sorts code
 * pairs for binary search. FontAddFolderFiles takes its list from FontFolderFiles, which filters
 * with FontNameMatches. FontFindPair needs the order FontPairOrder built from the same, unchanged
 * arrays.
 */
#include "text/fontfiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "text/fontengine.h"
#include "win/codepage.h"
#include "win/nocase.h"

int FontNameMatches(const char* name, const char* pattern) {
  if (!name || !pattern) return 0;
  // Greedy match with one backtrack point per star: linear in practice, never exponential.
  const char* n = name;
  const char* p = pattern;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p && (*p == '?' || qv::AsciiLower(*p) == qv::AsciiLower(*n))) {
      ++p;
      ++n;
    } else if (star) {
      // The last star takes one more character and matching restarts behind it: "*.kxf" on
      // "a.b.kxf" fails at 'b', then succeeds from the second dot.
      p = star + 1;
      n = ++resume;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return *p == 0 ? 1 : 0;
}

std::vector<std::string> FontFolderFiles(const char* folder, const char* pattern) {
  std::vector<std::string> files;
  if (!folder || !*folder || !pattern) return files;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return files;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    // An entry whose type can't be read counts as not regular and is skipped.
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (FontNameMatches(name.c_str(), pattern)) files.push_back(base + "/" + name);
  }
  // Directory iteration has no specified order; sorting makes the order of the add calls
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

int FontAddFolderFiles(const char* folder, const char* pattern, int (*add)(const char* path)) {
  int added = 0;
  for (const std::string& file : FontFolderFiles(folder, pattern)) added += add(file.c_str());
  return added;
}

// Strictly less leaves room for the terminator: 259 bytes fit, while SetPath would cut 260.
bool FontPathFits(const char* path) {
  return path && std::strlen(path) < sizeof(CFontFileEngine::path);
}

std::string FontNameFromUtf16(const uint8_t* bytes, int units) {
  int n = 0;
  while (n < units && (bytes[2 * n] | bytes[2 * n + 1]) != 0) ++n;
  return qv::Utf16LeToUtf8(bytes, static_cast<size_t>(n));
}

std::vector<uint32_t> FontPairOrder(const std::vector<uint16_t>& first, const std::vector<uint16_t>& second) {
  std::vector<uint32_t> order(first.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  // Stable, so equal pairs keep their array order and FontFindPair returns the earliest: (5,1),
  // (2,9), (5,1) give order 1, 0, 2, and searching (5,1) returns 0.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return first[a] != first[b] ? first[a] < first[b] : second[a] < second[b];
  });
  return order;
}

int FontFindPair(const std::vector<uint32_t>& order, const std::vector<uint16_t>& first,
                 const std::vector<uint16_t>& second, uint16_t a, uint16_t b) {
  // The 0u is a dummy; the comparison uses the captured a and b.
  auto it = std::lower_bound(order.begin(), order.end(), 0u, [&](uint32_t i, uint32_t) {
    return first[i] != a ? first[i] < a : second[i] < b;
  });
  if (it == order.end() || first[*it] != a || second[*it] != b) return -1;
  return static_cast<int>(*it);
}
