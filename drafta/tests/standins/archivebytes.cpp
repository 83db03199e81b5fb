/*
 * Builds byte sequences by hand, lowest byte first, and captures what objects write through a
 * CArchive into memory, so that the two can be compared.
 */
#include "archivebytes.h"

#include <cstring>

#include "afx/carchive.h"
#include "afx/cfile.h"

namespace testbytes {

void AppendI32(Bytes& b, int32_t v) {
  // Unsigned before shifting, so negatives shift in zeros: -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void AppendU16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendF64(Bytes& b, double v) {
  // Copies the bit pattern, not the number: 1.0 ends in F0 3F.
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void AppendRaw(Bytes& b, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (n) b.insert(b.end(), p, p + n);
}

void AppendZeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }

Bytes Contents(CMemFile& file) {
  const DWORD n = file.GetLength();
  Bytes out(n);
  file.SeekToBegin();
  if (n) file.Read(out.data(), n);
  return out;
}

Bytes StoreObject(const CObject* object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(object);
    // Closed before Contents reads the file, since an archive buffers its output.
    ar.Close();
  }
  return Contents(file);
}

Bytes StoreInline(CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Calls Serialize directly, so WriteObject adds no class information.
    object.Serialize(ar);
    ar.Close();
  }
  return Contents(file);
}

CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected) {
  // CMemFile takes a writable buffer; this copy outlives the reading.
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  CObject* object = ar.ReadObject(expected);
  ar.Close();
  return object;
}

}  // namespace testbytes
