// Random coordinates for the fill tests: a fixed sequence, and per round a reach that takes
// turns between the whole int range, a few image sizes and the image's own neighbourhood.
#pragma once

#include <cstdint>

class ShadeTestRandom {
 public:
  explicit ShadeTestRandom(uint32_t seed) : m_seed(seed) {}
  int Next(int lo, int hi) {
    m_seed = m_seed * 1103515245u + 12345u;
    // The span in 64 bits: over the whole reach it does not fit an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return static_cast<int>(lo + static_cast<int64_t>((m_seed >> 8) % span));
  }
  void StartRound(int round) { m_reach = round % 3 == 0 ? 2000000000 : round % 3 == 1 ? 40 : 8; }
  int Coordinate() { return Next(-m_reach, m_reach); }

 private:
  uint32_t m_seed;
  int m_reach = 8;
};
