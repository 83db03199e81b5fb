// Base layer of the IGES library: status hook, allocation, fatal reports, and the string and
// container templates that report allocation failure through an error state instead of throwing.
// Statuses and the failure convention: Iges/HwStatus.h.
#pragma once

#include <cstring>
#include <iosfwd>
#include <new>
#include <type_traits>
#include <utility>

#include "Iges/HwStatus.h"

// Gives raw storage. HwStdVector constructs an element in every slot itself before it assigns to
// any of them.
void* HwAllocate(unsigned size, unsigned count);
void HwFree(void* block);
char* HwStrDup(const char* text);
// Capacity and buffer are passed by reference, so a call can replace the block; don't rely on
// earlier pointers into the buffer afterwards.
bool HwStringReserve(unsigned& capacity, char*& buffer, unsigned keep, unsigned needed);

// Reached only by inconsistent use of the library: both report and end the process.
void hw_assert(bool condition, const char* file, unsigned line);
[[noreturn]] void hw_failure(const char* message, const char* file, unsigned line);

class HwStdString {
 public:
  static constexpr unsigned npos = 0xFFFFFFFFu;

  HwStdString() = default;
  HwStdString(const HwStdString& other);
  HwStdString(const HwStdString& other, unsigned position, unsigned count);
  HwStdString(const char* text);
  HwStdString(const char* text, unsigned count);
  HwStdString(unsigned count, char c);
  HwStdString(HwStdString&& other) noexcept;
  ~HwStdString();

  HwStdString& operator=(const HwStdString& other);
  HwStdString& operator=(const char* text);
  HwStdString& operator=(HwStdString&& other) noexcept;
  HwStdString& operator+=(char c);
  HwStdString& operator+=(const char* text);
  HwStdString& operator+=(const HwStdString& other);
  // Appends count bytes of text (which need not be terminated).
  HwStdString& Append(const char* text, unsigned count);

  bool operator==(const HwStdString& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const HwStdString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator<(const HwStdString& other) const;

  void erase(unsigned position, unsigned count);
  // A literal position 0 must be written 0u, since a plain 0 converts equally well to unsigned and
  // to a pointer and the call is ambiguous.
  void erase(const char* at, unsigned count);
  unsigned find(char c) const;
  unsigned size() const { return m_length; }
  const char* begin() const { return m_buffer; }
  const char* end() const { return m_buffer ? m_buffer + m_length : nullptr; }
  char& operator[](unsigned i) { return m_buffer[i]; }
  char operator[](unsigned i) const { return m_buffer[i]; }
  const char* c_str() const;
  // Empties the string and keeps its buffer; false when a string in error cannot be reused.
  void clear();

  void MarkInError();
  long IsOkay() const;
  // A null buffer with capacity 0 is an ordinary empty string; the same null buffer with capacity
  // 1 is the error state, which needs no field of its own.
  bool InError() const { return m_capacity == 1 && !m_buffer; }
  unsigned Capacity() const { return m_capacity; }

  void swap(HwStdString& other) noexcept;

 private:
  bool Grow(unsigned needed);

  char* m_buffer = nullptr;
  unsigned m_capacity = 0;
  unsigned m_length = 0;
  mutable bool m_unchecked = false;
};

std::ostream& operator<<(std::ostream& os, const HwStdString& s);

template <class A, class B>
struct HwStdPair {
  // The braces value-initialise both members, so a number starts at 0. HwStdMap relies on this for
  // the value of a newly inserted key.
  A first{};
  B second{};
  HwStdPair() = default;
  HwStdPair(const A& a, const B& b) : first(a), second(b) {}
  bool operator==(const HwStdPair& o) const { return first == o.first && second == o.second; }
  // Orders by first, then by second, using nothing but the operator< of each type: (1, 9) comes
  // before (2, 0), and (1, 3) before (1, 7).
  bool operator<(const HwStdPair& o) const {
    if (first < o.first) return true;
    if (o.first < first) return false;
    return second < o.second;
  }
};

namespace hwstd_detail {
// Elements that carry their own unchecked flag get it cleared when copied by the container.
template <class T>
auto ClearFlag(T& value, int) -> decltype(value.IsOkay(), void()) {
  value.IsOkay();
}
// Fallback for types without IsOkay. The callers pass the int 0, which prefers the int overload
// and reaches this one just when that overload drops out.
template <class T>
void ClearFlag(T&, long) {}
}  // namespace hwstd_detail

// Every slot up to m_capacity holds a constructed element, not just the first m_count. Elements
// are therefore stored by assignment, and shrinking the count destroys nothing. A failed
// allocation drops the contents and leaves the error state, in which additions are ignored until
// IsOkay reports it.
template <class T>
class HwStdVector {
 public:
  HwStdVector() = default;
  HwStdVector(const HwStdVector& other) { CopyFrom(other); }
  HwStdVector(HwStdVector&& other) noexcept { swap(other); }
  ~HwStdVector() { Release(); }

  HwStdVector& operator=(const HwStdVector& other) {
    // A vector already in error stays so, and an assignment cannot hide the earlier failure.
    if (this == &other || InError()) return *this;
    if (other.InError()) {
      MarkInError();
      return *this;
    }
    // Zeroed before Reserve so that growing does not move old elements which are about to be
    // overwritten.
    m_count = 0;
    if (other.m_count && !Reserve(other.m_count)) return *this;
    Copy(m_items, other.m_items, other.m_count);
    m_count = other.m_count;
    m_unchecked = true;
    return *this;
  }
  // Swapping hands the old contents to the source, where they live until it is destroyed or
  // reused.
  HwStdVector& operator=(HwStdVector&& other) noexcept {
    swap(other);
    return *this;
  }

  unsigned size() const { return m_count; }
  unsigned length() const { return m_count; }
  unsigned Capacity() const { return m_capacity; }
  bool empty() const { return m_count == 0; }
  T* begin() { return m_items; }
  T* end() { return m_items + m_count; }
  const T* begin() const { return m_items; }
  const T* end() const { return m_items + m_count; }
  T& operator[](unsigned i) { return m_items[i]; }
  const T& operator[](unsigned i) const { return m_items[i]; }
  // Needs a non-empty vector: with m_count 0 the index wraps to 0xFFFFFFFF.
  T& back() { return m_items[m_count - 1]; }
  const T& back() const { return m_items[m_count - 1]; }
  // The elements stay constructed and keep what they own until overwritten or released. An error
  // state survives, as the capacity is untouched.
  void clear() { m_count = 0; }

  void push_back(const T& value) {
    if (InError()) return;
    m_unchecked = true;
    // At 0xFFFFFFFF the sum m_count + 1 would wrap to 0, a size that Reserve accepts without
    // growing.
    if (m_count == 0xFFFFFFFFu || !Reserve(m_count + 1)) return;
    m_items[m_count++] = value;
  }
  void insert(unsigned position, const T& value) {
    if (InError()) return;
    m_unchecked = true;
    if (position > m_count) position = m_count;
    if (m_count == 0xFFFFFFFFu || !Reserve(m_count + 1)) return;
    // Runs from the end so that no element is overwritten before it has moved: inserting at 1 into
    // a, b, c moves c to slot 3, then b to slot 2.
    for (unsigned i = m_count; i > position; --i) m_items[i] = std::move(m_items[i - 1]);
    m_items[position] = value;
    ++m_count;
  }
  void erase(unsigned position) {
    if (InError() || position >= m_count) return;
    for (unsigned i = position + 1; i < m_count; ++i) m_items[i - 1] = std::move(m_items[i]);
    --m_count;
  }
  void pop_back() {
    if (m_count) --m_count;
  }
  void resize(unsigned n) {
    if (InError()) return;
    m_unchecked = true;
    if (n > m_count && !Reserve(n)) return;
    // Slots past the count may still hold values from before a clear or erase, so each is reset
    // explicitly.
    for (unsigned i = m_count; i < n; ++i) m_items[i] = T();
    m_count = n;
  }

  long IsOkay() const {
    // Only the unchecked flag is cleared; the error state remains, and later calls fail again.
    m_unchecked = false;
    if (InError()) {
      return HwFail(kHwOutOfMemory, "HwStdMap.h");
    }
    return kHwOk;
  }
  bool InError() const { return m_capacity == 1 && !m_items; }
  bool NotDirty() const { return !m_unchecked; }
  void MarkInError() {
    // Must come first, because Release sets the capacity to 0 and the error state is capacity 1
    // without a block.
    Release();
    m_capacity = 1;
    m_unchecked = true;
  }
  void swap(HwStdVector& o) noexcept {
    std::swap(m_items, o.m_items);
    std::swap(m_capacity, o.m_capacity);
    std::swap(m_count, o.m_count);
    std::swap(m_unchecked, o.m_unchecked);
  }

 private:
  // Grows the block so that it holds n elements; every slot of a block is constructed.
  bool Reserve(unsigned n) {
    if (InError()) return false;
    if (n <= m_capacity && m_items) return true;
    // Starts at 16 and doubles, so a request for 40 gives 64. Adding elements one by one thus
    // reallocates rarely.
    unsigned capacity = m_capacity ? m_capacity : 16;
    while (capacity < n) {
      // Doubling anything above 0x7FFFFFFF would overflow unsigned, so such a request ends in the
      // error state.
      if (capacity > 0x7FFFFFFFu) {
        MarkInError();
        return false;
      }
      capacity *= 2;
    }
    T* items = static_cast<T*>(HwAllocate(sizeof(T), capacity));
    if (!items) {
      MarkInError();
      return false;
    }
    for (unsigned i = 0; i < capacity; ++i) new (&items[i]) T();
    for (unsigned i = 0; i < m_count; ++i) items[i] = std::move(m_items[i]);
    // Release resets the count, so it is saved here and restored with the new block.
    unsigned count = m_count;
    Release();
    m_items = items;
    m_capacity = capacity;
    m_count = count;
    return true;
  }
  static void Copy(T* destination, const T* source, unsigned count) {
    // When the destination starts inside the source range, copying backwards reads each element
    // before it is overwritten.
    if (destination > source && destination < source + count) {
      for (unsigned i = count; i-- > 0;) {
        destination[i] = source[i];
        hwstd_detail::ClearFlag(destination[i], 0);
      }
    } else {
      for (unsigned i = 0; i < count; ++i) {
        destination[i] = source[i];
        hwstd_detail::ClearFlag(destination[i], 0);
      }
    }
  }
  void CopyFrom(const HwStdVector& other) {
    if (other.InError()) {
      MarkInError();
      return;
    }
    // An empty source allocates nothing. If Reserve fails, the vector is left in error with count
    // 0.
    if (other.m_count && Reserve(other.m_count)) {
      Copy(m_items, other.m_items, other.m_count);
      m_count = other.m_count;
    }
    m_unchecked = true;
  }
  void Release() {
    if (m_items) {
      // Walks the capacity rather than the count, matching the construction in Reserve; HwFree
      // takes a void pointer and can run no destructors.
      if constexpr (!std::is_trivially_destructible_v<T>)
        for (unsigned i = 0; i < m_capacity; ++i) m_items[i].~T();
      HwFree(m_items);
    }
    m_items = nullptr;
    m_capacity = 0;
    m_count = 0;
  }

  T* m_items = nullptr;
  unsigned m_capacity = 0;
  unsigned m_count = 0;
  mutable bool m_unchecked = false;
};

// A vector of pairs kept sorted by key without duplicates, searched by bisection. Inserting and
// erasing shift the later pairs, so pointers and references to values do not survive them.
template <class K, class V>
class HwStdMap {
 public:
  using Pair = HwStdPair<K, V>;

  HwStdMap() = default;
  HwStdMap(HwStdMap&& other) noexcept { swap(other); }
  HwStdMap& operator=(HwStdMap&& other) noexcept {
    swap(other);
    return *this;
  }

  Pair* find(const K& key) {
    unsigned i = LowerBound(key);
    // LowerBound already ensures that the found key is not less than key, so one more comparison
    // establishes equality.
    if (i < m_pairs.size() && !(key < m_pairs[i].first)) return &m_pairs[i];
    return end();
  }
  const Pair* find(const K& key) const { return const_cast<HwStdMap*>(this)->find(key); }

  // The value of key, inserted with a default value when absent. When the insertion fails the
  // map is in its error state and a zeroed value that belongs to no map is returned.
  V& operator[](const K& key) {
    // Set even when the key exists, because the caller can write through the returned reference.
    m_modified = true;
    unsigned i = LowerBound(key);
    if (i < m_pairs.size() && !(key < m_pairs[i].first)) return m_pairs[i].second;
    m_pairs.insert(i, Pair());
    if (m_pairs.InError() || i >= m_pairs.size()) {
      // One dummy is shared by all maps of this type and reset at each failure, so nothing stored
      // in it lasts.
      static V dummy;
      dummy = V();
      return dummy;
    }
    m_pairs[i].first = key;
    return m_pairs[i].second;
  }
  const V& operator[](const K& key) const {
    const Pair* p = find(key);
    // A const map cannot insert, so the key must be present; a missing one ends the process.
    hw_assert(p != end(), "HwStdMap.h", __LINE__);
    return p->second;
  }
  void erase(const K& key) {
    unsigned i = LowerBound(key);
    if (i < m_pairs.size() && !(key < m_pairs[i].first)) m_pairs.erase(i);
  }

  // Values may be changed through the iterators, but altering a key would break the sorted order
  // the search depends on.
  Pair* begin() { return m_pairs.begin(); }
  Pair* end() { return m_pairs.end(); }
  const Pair* begin() const { return m_pairs.begin(); }
  const Pair* end() const { return m_pairs.end(); }
  unsigned size() const { return m_pairs.size(); }
  void clear() { m_pairs.clear(); }
  long IsOkay() const {
    m_modified = false;
    return m_pairs.IsOkay();
  }
  bool InError() const { return m_pairs.InError(); }
  bool NotDirty() const { return !m_modified; }
  void swap(HwStdMap& o) noexcept {
    m_pairs.swap(o.m_pairs);
    std::swap(m_modified, o.m_modified);
  }

 private:
  // Copying is private, so outside code that tries it does not compile; a copy made from inside
  // the class ends the process.
  HwStdMap(const HwStdMap&) { hw_failure("", "HwStdMap.h", __LINE__); }
  HwStdMap& operator=(const HwStdMap&) { hw_failure("", "HwStdMap.h", __LINE__); }

  // Returns the first index whose key is not less than key, or the size if there is none. With
  // keys 2, 5, 9, searching 6 goes from mid 1 to lo 2, then hi 2, and gives 2, the place to insert
  // it.
  unsigned LowerBound(const K& key) const {
    unsigned lo = 0, hi = m_pairs.size();
    while (lo < hi) {
      unsigned mid = lo + (hi - lo) / 2;
      if (m_pairs[mid].first < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  HwStdVector<Pair> m_pairs;
  mutable bool m_modified = false;
};

// Sole owner of one object made with plain new, not an array. Copying is deleted because two
// owners would delete it twice.
template <class T>
class HwStdAutoPtr {
 public:
  explicit HwStdAutoPtr(T* p = nullptr) : m_p(p) {}
  ~HwStdAutoPtr() { delete m_p; }
  HwStdAutoPtr(const HwStdAutoPtr&) = delete;
  HwStdAutoPtr& operator=(const HwStdAutoPtr&) = delete;
  void reset(T* p = nullptr) {
    // Resetting to the pointer already held must not delete it, or m_p would be left dangling.
    if (p != m_p) delete m_p;
    m_p = p;
  }
  // The caller takes over ownership and must delete the object; the holder is left null.
  T* release() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }

 private:
  T* m_p;
};
