// Helpers of the attribute, content, character object and font table tests: little-endian byte
// building, loading a record in place from bytes, and an installed-font list made of fonts that
// only have a name.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "archivebytes.h"
#include "nameonlyfont.h"
#include "text/fontengine.h"

namespace attrtest {

using testbytes::Bytes;

class ByteWriter : public testbytes::ByteWriterBase<ByteWriter> {
 public:
  // A 64-byte font name field.
  ByteWriter& name64(const std::string& text) {
    Bytes field(64, 0);
    std::memcpy(field.data(), text.data(), std::min<size_t>(text.size(), 64));
    return raw(field);
  }
};

inline int32_t I32At(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

inline double F64At(const Bytes& b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

// Runs f(archive) on a loading archive over the bytes; the archive's exception passes through.
template <class F>
void LoadWith(const Bytes& bytes, F&& f) {
  Bytes copy = bytes;
  copy.push_back(0);  // a memory file needs a block even for no bytes
  CMemFile file(copy.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  f(ar);
}

// Reads the object's own fields from the bytes (as a container reads a member in place).
template <class T>
void LoadInline(T& object, const Bytes& bytes) {
  LoadWith(bytes, [&](CArchive& ar) { object.Serialize(ar); });
}

// The cause of the archive exception that f raised on the bytes, -1 when none.
template <class F>
int LoadCause(const Bytes& bytes, F&& f) {
  try {
    LoadWith(bytes, f);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// Replaces the installed-font list by these names, in this order (all of one kind, so the list
// keeps the order when the names are sorted without regard to case).
inline void InstallFonts(std::initializer_list<const char*> names) {
  FontsExit();
  for (const char* n : names) FontListAdd(new testfonts::NameOnlyFont(n));
}

}  // namespace attrtest
