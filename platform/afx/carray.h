// CArray: a growable array of values, the class library's template kept small (a vector).
// Indices are ints; access is unchecked as in the original (callers keep indices in range).
//
// Archive form (Serialize): the element count (CArchive::WriteCount), then the elements
// through SerializeElements. Numbers are stored little-endian one by one, strings as CString,
// CObject-derived values through their own Serialize; other element types store only when a
// SerializeElements overload for them exists (otherwise CNotSupportedException). Loading
// grows the array as the elements arrive, so a damaged count cannot allocate ahead of data.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "afx/carchive.h"
#include "afx/cobject.h"
#include "afx/exceptions.h"

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* elements, int count) {
  if constexpr (std::is_same_v<TYPE, bool>) {
    AfxThrowNotSupportedException();
  } else if constexpr (std::is_arithmetic_v<TYPE> || std::is_same_v<TYPE, CString>) {
    if (ar.IsStoring())
      for (int i = 0; i < count; ++i) ar << elements[i];
    else
      for (int i = 0; i < count; ++i) ar >> elements[i];
  } else if constexpr (std::is_base_of_v<CObject, TYPE>) {
    for (int i = 0; i < count; ++i) elements[i].Serialize(ar);
  } else {
    (void)elements, (void)count;
    AfxThrowNotSupportedException();
  }
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = default;
  CArray& operator=(const CArray&) = default;
  ~CArray() override = default;

  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return static_cast<int>(m_data.size()); }
  BOOL IsEmpty() const { return m_data.empty(); }
  int GetUpperBound() const { return static_cast<int>(m_data.size()) - 1; }
  void SetSize(int newSize, int growBy = -1) {
    (void)growBy;
    m_data.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(int index) const { return m_data[static_cast<size_t>(index)]; }
  void SetAt(int index, ARG_TYPE element) { m_data[static_cast<size_t>(index)] = element; }
  TYPE& ElementAt(int index) { return m_data[static_cast<size_t>(index)]; }
  const TYPE& operator[](int index) const { return m_data[static_cast<size_t>(index)]; }
  TYPE& operator[](int index) { return m_data[static_cast<size_t>(index)]; }
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  void SetAtGrow(int index, ARG_TYPE element) {
    if (index >= GetSize()) SetSize(index + 1);
    m_data[static_cast<size_t>(index)] = element;
  }
  int Add(ARG_TYPE element) {
    m_data.push_back(element);
    return GetSize() - 1;
  }
  int Append(const CArray& src) {
    const int at = GetSize();
    if (&src == this) {
      const std::vector<TYPE> copy(m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return at;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }
  // Past the end, the array first grows to `index` elements.
  void InsertAt(int index, ARG_TYPE element, int count = 1) {
    if (count <= 0) return;
    const TYPE value(element);  // the element may live in this array
    if (index >= GetSize()) {
      SetSize(index);
      m_data.resize(static_cast<size_t>(index) + static_cast<size_t>(count), value);
      return;
    }
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
  }
  void InsertAt(int start, const CArray* src) {
    if (!src || src->IsEmpty()) return;
    if (start >= GetSize()) SetSize(start);
    const std::vector<TYPE> copy(src->m_data);
    m_data.insert(m_data.begin() + start, copy.begin(), copy.end());
  }
  void RemoveAt(int index, int count = 1) {
    if (count <= 0 || index < 0 || index >= GetSize()) return;
    const int last = count > GetSize() - index ? GetSize() : index + count;
    m_data.erase(m_data.begin() + index, m_data.begin() + last);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_data.size()));
      if (!m_data.empty()) SerializeElements<TYPE>(ar, m_data.data(), GetSize());
      return;
    }
    m_data.clear();
    DWORD left = ar.ReadCount();
    while (left > 0) {
      const int chunk = static_cast<int>(left < 4096 ? left : 4096);
      const size_t at = m_data.size();
      m_data.resize(at + static_cast<size_t>(chunk));
      SerializeElements<TYPE>(ar, m_data.data() + at, chunk);
      left -= static_cast<DWORD>(chunk);
    }
  }

 protected:
  std::vector<TYPE> m_data;
};
