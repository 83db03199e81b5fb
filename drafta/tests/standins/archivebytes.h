// Test helpers shared by the drafta test programs: objects stored into bytes and read back from
// them through the archive, as a document or the clipboard would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CMemFile;
class CObject;
struct CRuntimeClass;

namespace testbytes {

using Bytes = std::vector<uint8_t>;

// Little-endian appending, out of line: inlined vector growth gives the compiler's overflow
// warnings false positives.
void AppendI32(Bytes& b, int32_t v);
void AppendU16(Bytes& b, uint16_t v);
void AppendF64(Bytes& b, double v);
void AppendRaw(Bytes& b, const void* data, size_t n);
void AppendZeros(Bytes& b, size_t n);

// Little-endian builder of expected stored forms. A test program's own builder derives from it
// (Self being that builder) to add its records while the calls still chain.
template <class Self>
class ByteWriterBase {
 public:
  Self& i32(int32_t v) {
    AppendI32(b_, v);
    return self();
  }
  Self& u16(uint16_t v) {
    AppendU16(b_, v);
    return self();
  }
  Self& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return i32(static_cast<int32_t>(u));
  }
  Self& f64(double v) {
    AppendF64(b_, v);
    return self();
  }
  // The archive's string form, for texts shorter than 255 bytes.
  Self& str(const std::string& text) {
    const uint8_t length = static_cast<uint8_t>(text.size());
    AppendRaw(b_, &length, 1);
    AppendRaw(b_, text.data(), text.size());
    return self();
  }
  Self& raw(const Bytes& b) {
    AppendRaw(b_, b.data(), b.size());
    return self();
  }
  Self& zeros(size_t n) {
    AppendZeros(b_, n);
    return self();
  }
  // A new-class tag: 0xFFFF, schema, name length, name.
  Self& newClass(uint16_t schema, const std::string& name) {
    u16(0xFFFF).u16(schema).u16(static_cast<uint16_t>(name.size()));
    AppendRaw(b_, name.data(), name.size());
    return self();
  }
  const Bytes& bytes() const { return b_; }

 protected:
  Bytes b_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// The whole contents of a memory file.
Bytes Contents(CMemFile& file);
// One object record, class tag included (WriteObject).
Bytes StoreObject(const CObject* object);
// The object's own fields only (Serialize), as a container stores a member inline.
Bytes StoreInline(CObject& object);
// Reads one object record; the archive's exception passes through.
CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected);

}  // namespace testbytes
