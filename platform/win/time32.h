// A time_t as files store it: 4 bytes, seconds since 1970 (the original's 32-bit time_t).
#pragma once
#include <cstdint>
#include <ctime>

#include "win/windefs.h"

namespace qv {

// Times beyond the 32-bit range are clamped to it rather than wrapped, so a stored date never
// jumps back to 1901.
inline time32_t ToTime32(time_t t) {
  if (t > INT32_MAX) return INT32_MAX;
  if (t < INT32_MIN) return INT32_MIN;
  return static_cast<time32_t>(t);
}

inline time_t FromTime32(time32_t t) { return static_cast<time_t>(t); }

}  // namespace qv
