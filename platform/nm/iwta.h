// IwTA: the growable array of the B-rep kernel. A value class: it owns its elements (pointers
// held in it are not deleted).
#pragma once

#include <vector>

template <class T>
class IwTA {
 public:
  IwTA() = default;
  // An empty array with room for n elements before it allocates again.
  explicit IwTA(unsigned room) { m_items.reserve(room); }

  // The element count becomes n; new elements are value-initialised, the first ones kept.
  void ReSize(unsigned n) { m_items.resize(n); }
  void Reserve(unsigned n) { m_items.reserve(n); }
  unsigned GetSize() const { return static_cast<unsigned>(m_items.size()); }
  void Add(const T& item) { m_items.push_back(item); }
  void RemoveAll() { m_items.clear(); }
  void RemoveLast() { m_items.pop_back(); }
  T& GetLast() { return m_items.back(); }
  T& operator[](unsigned i) { return m_items[i]; }
  const T& operator[](unsigned i) const { return m_items[i]; }
  // The elements in one block (null when empty).
  T* GetPointer() { return m_items.empty() ? nullptr : m_items.data(); }
  const T* GetPointer() const { return m_items.empty() ? nullptr : m_items.data(); }
  // Index of the first element equal to item, or -1.
  long FindElement(const T& item) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i] == item) return static_cast<long>(i);
    return -1;
  }

 private:
  std::vector<T> m_items;
};
