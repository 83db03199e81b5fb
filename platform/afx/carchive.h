// CArchive: buffered binary storing and loading over a CFile (a disk file or a CMemFile).
//
// Values are little-endian whatever the host. Objects are written in the class library's
// object format: a WORD tag per object,
//   0x0000                    null pointer
//   0xFFFF schema name-length name   a class seen for the first time, then the object's data
//   0x8000 | class index      a class seen before, then the object's data
//   object index              an object stored before (a back-reference, no data)
//   0x7FFF + DWORD            the same two references once an index reaches 0x7FFF
//                             (class references then carry 0x80000000 in the DWORD)
// Classes and objects are numbered in one map: index 0 is null, and each new class and each
// new object takes the next index, in the order their tags are written.
//
// Strings: text that fits Windows-1252 is converted to it and written as a length (one byte
// under 255; else 0xFF and a WORD under 0xFFFE; else 0xFF 0xFFFF and a DWORD) and the bytes.
// Text with a character outside Windows-1252 is written in the wide form: 0xFF 0xFFFE, the
// length in UTF-16 units in the same form, then the units. Both forms are read.
//
// Damaged input: every read checks what is left. A truncated archive throws
// CArchiveException(endOfFile); references outside the map badIndex; unknown class names and
// objects of an unexpected class badClass; a schema that a non-versionable class does not
// know badSchema. Counts and lengths in the data never allocate more than the bytes that
// actually arrive.
//
// Ownership when loading fails: an object that ReadObject created and whose Serialize threw
// is deleted by ReadObject; every object already returned to a caller belongs to that caller
// (for instance the list or container it was added to), which must free it when it abandons
// the load. A Serialize that throws must leave its object destructible.
#pragma once

#include <bit>
#include <cstddef>

#include "afx/cobject.h"
#include "afx/cstring.h"

class CFile;

namespace qv {
struct ArchiveMaps;
}

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // The buffer is at least 256 KiB whatever bufSize asks; an external buffer is not used.
  CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buffer = nullptr);
  ~CArchive();  // closes (flushing a storing archive) unless Close or Abort ran
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_cur == m_end; }
  CFile* GetFile() const { return m_pFile; }

  // Schema of the object being loaded, once per object (then 0xFFFFFFFF).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  // Raw bytes. Read returns the number of bytes read, fewer than asked only at the end.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Storing: writes the buffer to the file. Loading: gives back to the file the bytes read
  // ahead, so that the file position follows the last byte consumed.
  void Flush();
  void Close();  // flushes and detaches from the file (which stays open)
  void Abort();  // detaches without flushing

  // Text lines (Windows-1252 in the file). ReadString takes one line without its "\n" or
  // "\r\n" and returns FALSE at the end of the data; WriteString writes the text as it is.
  BOOL ReadString(CString& line);
  void WriteString(const char* text);

  // Objects.
  CObject* ReadObject(const CRuntimeClass* expected);
  void WriteObject(const CObject* object);
  void MapObject(const CObject* object);
  CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, UINT* schema = nullptr,
                           DWORD* objectTag = nullptr);
  void WriteClass(const CRuntimeClass* cls);
  void SerializeClass(const CRuntimeClass* cls);
  void SetStoreParams(UINT hashSize = 2053, UINT blockSize = 128) { (void)hashSize, (void)blockSize; }
  void SetLoadParams(UINT growBy = 1024) { (void)growBy; }

  // Element count of the list and array forms: a WORD, or 0xFFFF and a DWORD.
  DWORD ReadCount();
  void WriteCount(DWORD count);

  // Storing.
  CArchive& operator<<(BYTE v) { return Put8(v); }
  CArchive& operator<<(char v) { return Put8(static_cast<BYTE>(v)); }
  CArchive& operator<<(WORD v) { return Put16(v); }
  CArchive& operator<<(short v) { return Put16(static_cast<WORD>(v)); }
  CArchive& operator<<(int v) { return Put32(static_cast<DWORD>(v)); }  // also LONG, BOOL
  CArchive& operator<<(DWORD v) { return Put32(v); }                    // also UINT
  CArchive& operator<<(float v) { return Put32(std::bit_cast<DWORD>(v)); }
  CArchive& operator<<(double v) { return Put64(std::bit_cast<unsigned long long>(v)); }
  CArchive& operator<<(const char* text);  // as a CString
  // 64-bit longs and bools have no stored width of their own: cast to the width stored.
  CArchive& operator<<(long) = delete;
  CArchive& operator<<(unsigned long) = delete;
  CArchive& operator<<(long long) = delete;
  CArchive& operator<<(unsigned long long) = delete;
  CArchive& operator<<(bool) = delete;

  // Loading.
  CArchive& operator>>(BYTE& v) { return Get8(v); }
  CArchive& operator>>(char& v) { return Get8(reinterpret_cast<BYTE&>(v)); }
  CArchive& operator>>(WORD& v) { return Get16(v); }
  CArchive& operator>>(short& v) { return Get16(reinterpret_cast<WORD&>(v)); }
  CArchive& operator>>(int& v) { return Get32(reinterpret_cast<DWORD&>(v)); }
  CArchive& operator>>(DWORD& v) { return Get32(v); }
  CArchive& operator>>(float& v) {
    DWORD d;
    Get32(d);
    v = std::bit_cast<float>(d);
    return *this;
  }
  CArchive& operator>>(double& v) {
    unsigned long long d;
    Get64(d);
    v = std::bit_cast<double>(d);
    return *this;
  }

  // Path of the file the archive works on (empty for a memory file).
  CString m_strFileName;

 private:
  // Little-endian values through the buffer; the slow paths refill, flush or throw.
  template <class U>
  CArchive& PutLE(U v) {
    constexpr ptrdiff_t n = sizeof(U);
    if constexpr (std::endian::native == std::endian::little) {
      if (m_wlim - m_cur >= n) {
        __builtin_memcpy(m_cur, &v, n);
        m_cur += n;
        return *this;
      }
    }
    BYTE local[n];
    BYTE* p = m_wlim - m_cur >= n ? m_cur : local;
    for (ptrdiff_t i = 0; i < n; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
    if (p == local) return PutSlow(local, n);
    m_cur += n;
    return *this;
  }
  template <class U>
  CArchive& GetLE(U& v) {
    constexpr ptrdiff_t n = sizeof(U);
    if constexpr (std::endian::native == std::endian::little) {
      if (m_end - m_cur >= n) {
        __builtin_memcpy(&v, m_cur, n);
        m_cur += n;
        return *this;
      }
    }
    BYTE local[n];
    const BYTE* p = m_cur;
    if (m_end - m_cur >= n) {
      m_cur += n;
    } else {
      GetSlow(local, n);
      p = local;
    }
    U r = 0;
    for (ptrdiff_t i = n - 1; i >= 0; --i) r = static_cast<U>((static_cast<unsigned long long>(r) << 8) | p[i]);
    v = r;
    return *this;
  }
  CArchive& Put8(BYTE v) { return PutLE(v); }
  CArchive& Put16(WORD v) { return PutLE(v); }
  CArchive& Put32(DWORD v) { return PutLE(v); }
  CArchive& Put64(unsigned long long v) { return PutLE(v); }
  CArchive& Get8(BYTE& v) { return GetLE(v); }
  CArchive& Get16(WORD& v) { return GetLE(v); }
  CArchive& Get32(DWORD& v) { return GetLE(v); }
  CArchive& Get64(unsigned long long& v) { return GetLE(v); }

  CArchive& PutSlow(const BYTE* bytes, size_t count);
  void GetSlow(BYTE* bytes, size_t count);  // exactly count bytes or CArchiveException
  void FillBuffer();                         // loading: refills an empty buffer
  void WriteBuffer();                        // storing: writes the buffered bytes
  void CheckCount();
  [[noreturn]] void Throw(int cause);
  void Detach();

  friend CArchive& operator<<(CArchive& ar, const CString& text);
  friend CArchive& operator>>(CArchive& ar, CString& text);
  friend void WriteStringSlow(CArchive& ar, const CString& text);

  CFile* m_pFile;
  UINT m_nMode;
  UINT m_nObjectSchema;
  DWORD m_nMapCount;
  BYTE* m_buf;
  size_t m_bufSize;
  BYTE* m_cur;   // next byte to read or write
  BYTE* m_end;   // loading: end of the bytes read ahead; storing: m_buf
  BYTE* m_wlim;  // storing: end of the buffer; loading: m_buf
  qv::ArchiveMaps* m_maps;
};

CArchive& operator<<(CArchive& ar, const CString& text);
CArchive& operator>>(CArchive& ar, CString& text);

inline CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}
inline CArchive& operator>>(CArchive& ar, CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
inline CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
