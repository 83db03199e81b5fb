// Storing to and loading from memory through the archive, for the stored-form tests.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"

template <class T>
std::vector<unsigned char> StoreBytes(T& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  const size_t n = file.GetLength();
  BYTE* block = file.Detach();
  std::vector<unsigned char> bytes(block, block + n);
  std::free(block);
  return bytes;
}

// Loads the bytes into object; false when the archive raised its exception.
template <class T>
bool LoadBytes(T& object, std::vector<unsigned char> bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    object.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
    ar.Abort();
    return false;
  }
  ar.Close();
  return true;
}

// Little-endian bytes of values, for golden forms.
inline void PutInt(std::vector<unsigned char>& b, int v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> (8 * i)));
}
inline void PutDouble(std::vector<unsigned char>& b, double v) {
  unsigned long long u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
