// Open-addressing hash table for the library's private lookups (vertex grid cells, edge and face
// keys). Keys are small fixed arrays of 64-bit words; values are plain data. Not exported.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

template <int N, class V>
class mxHashTable {
public:
  struct Key {
    uint64_t w[N];
    bool operator==(const Key& o) const {
      for (int i = 0; i < N; ++i)
        if (w[i] != o.w[i]) return false;
      return true;
    }
  };

  // The value stored under key, or null.
  V* Find(const Key& k) {
    if (used == 0) return nullptr;
    for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      if (!full[i]) return nullptr;
      if (keys[i] == k) return &vals[i];
    }
  }
  // The value under key, inserted with init when absent; inserted tells which.
  V& Insert(const Key& k, const V& init, bool& inserted) {
    if ((used + 1) * 2 > full.size()) grow();
    for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      if (!full[i]) {
        full[i] = 1;
        keys[i] = k;
        vals[i] = init;
        ++used;
        inserted = true;
        return vals[i];
      }
      if (keys[i] == k) {
        inserted = false;
        return vals[i];
      }
    }
  }
  size_t Size() const { return used; }

private:
  static size_t hash(const Key& k) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < N; ++i) {
      h ^= k.w[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9ull;
    }
    return size_t(h ^ (h >> 31));
  }
  void grow() {
    const size_t n = full.empty() ? 64 : full.size() * 2;
    std::vector<Key> ok;
    std::vector<V> ov;
    std::vector<uint8_t> of;
    ok.swap(keys);
    ov.swap(vals);
    of.swap(full);
    keys.resize(n);
    vals.resize(n);
    full.assign(n, 0);
    mask = n - 1;
    used = 0;
    bool ins;
    for (size_t i = 0; i < of.size(); ++i)
      if (of[i]) Insert(ok[i], ov[i], ins);
  }

  std::vector<Key> keys;
  std::vector<V> vals;
  std::vector<uint8_t> full;
  size_t mask = 0;
  size_t used = 0;
};
