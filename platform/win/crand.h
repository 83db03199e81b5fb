// The original platform's C runtime pseudo-random sequence (srand/rand), which textures,
// dithering and meshes must repeat exactly: state = state * 214013 + 2531011, result bits
// 16 to 30 (0 to 32767). One sequence per process, used from the user-interface
// thread; the C library's own rand() is left alone.
#pragma once
#include <cstdint>

#define QV_CRT_RAND_MAX 0x7FFF

namespace qv {

inline constexpr int kCrtRandMax = QV_CRT_RAND_MAX;

namespace detail {
extern uint32_t crtRandState;  // starts at 1, as an unseeded runtime does
}

inline void CrtSrand(unsigned int seed) { detail::crtRandState = seed; }

inline int CrtRand() {
  detail::crtRandState = detail::crtRandState * 214013u + 2531011u;
  return static_cast<int>((detail::crtRandState >> 16) & 0x7FFF);
}

}  // namespace qv
