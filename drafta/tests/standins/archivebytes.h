// Test helpers shared by the drafta test programs: objects stored into bytes and read back from
// them through the archive, as a document or the clipboard would.
#pragma once

#include <cstdint>
#include <vector>

class CMemFile;
class CObject;
struct CRuntimeClass;

namespace testbytes {

using Bytes = std::vector<uint8_t>;

// The whole contents of a memory file.
Bytes Contents(CMemFile& file);
// One object record, class tag included (WriteObject).
Bytes StoreObject(const CObject* object);
// The object's own fields only (Serialize), as a container stores a member inline.
Bytes StoreInline(CObject& object);
// Reads one object record; the archive's exception passes through.
CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected);

}  // namespace testbytes
