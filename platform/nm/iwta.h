// IwTA: the growable array of the outside B-rep kernel, as the suite's own code fills it (the
// poles, weights and knots that the IGES import asks of a contour). A value class: it owns its
// elements.
#pragma once

#include <vector>

template <class T>
class IwTA {
 public:
  IwTA() = default;

  // The element count becomes n; new elements are value-initialised, the first ones kept.
  void ReSize(unsigned n) { m_items.resize(n); }
  unsigned GetSize() const { return static_cast<unsigned>(m_items.size()); }
  void Add(const T& item) { m_items.push_back(item); }
  void RemoveAll() { m_items.clear(); }
  T& operator[](unsigned i) { return m_items[i]; }
  const T& operator[](unsigned i) const { return m_items[i]; }

 private:
  std::vector<T> m_items;
};
