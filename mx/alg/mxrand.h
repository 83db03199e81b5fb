// A private pseudo-random sequence, one per call that needs it: the classic C run-time sequence
// (state * 214013 + 2531011, bits 16 to 30), started from a fixed seed. Results therefore depend
// neither on what ran before in the process nor on other threads.
#pragma once

#include <cstdint>

struct mxRand {
  explicit mxRand(uint32_t seed = 1) : state(seed) {}
  int operator()() {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
  }
  uint32_t state;
};
