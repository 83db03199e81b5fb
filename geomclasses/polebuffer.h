// Scratch poles for evaluations: small nets stay on the stack, larger ones go to the heap.
// Internal to the geometry classes.
#pragma once

#include <vector>

#include "geomclasses/vect.h"

class PoleBuffer {
 public:
  explicit PoleBuffer(int n) {
    if (n > kLocal) {
      m_heap.resize(static_cast<size_t>(n));
      m_p = m_heap.data();
    } else {
      m_p = m_local;
    }
  }
  PoleBuffer(const PoleBuffer&) = delete;
  PoleBuffer& operator=(const PoleBuffer&) = delete;
  CVect4D* get() { return m_p; }
  CVect4D& operator[](int i) { return m_p[i]; }

 private:
  static constexpr int kLocal = 16;
  CVect4D m_local[kLocal];
  std::vector<CVect4D> m_heap;
  CVect4D* m_p;
};
