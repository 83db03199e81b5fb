#include "archivebytes.h"

#include "afx/carchive.h"
#include "afx/cfile.h"

namespace testbytes {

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
    ar.Close();
  }
  return Contents(file);
}

Bytes StoreInline(CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  return Contents(file);
}

CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  CObject* object = ar.ReadObject(expected);
  ar.Close();
  return object;
}

}  // namespace testbytes
