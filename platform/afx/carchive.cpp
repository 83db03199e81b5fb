#include "afx/carchive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "win/codepage.h"

namespace qv {
namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// The archive's buffer: large enough that a big document costs few system calls (a quarter of
// the calls of a 64 KiB buffer; each call is slow on a virtual machine), while its pages are
// touched only as far as the archive's data reaches.
constexpr size_t kMinBuffer = 256 * 1024;
constexpr size_t kChunk = 64 * 1024;  // unit in which long strings are read

// Zeroed memory for the object maps. Large blocks come straight from the system with huge
// pages allowed: a document of a million objects needs maps of tens of megabytes, and
// faulting them in page by page would cost more than the archive's own work.
constexpr size_t kBigBlock = 1 << 20;

// Large blocks an archive gives back are kept for the next archive of the same thread (the
// largest few): faulting fresh pages in is slow on some machines (each fault clears its page,
// and virtual machines add an exit), while clearing a block already mapped is a plain memset.
// An application stores and loads documents of similar size again and again.
class SpareBlocks {
 public:
  ~SpareBlocks() {
    for (Block& b : m_blocks)
      if (b.p) ::munmap(b.p, b.bytes);
  }
  // A kept block of exactly that size, or null; `tag` receives the number it was given with.
  void* Take(size_t bytes, unsigned* tag = nullptr) {
    for (Block& b : m_blocks)
      if (b.p && b.bytes == bytes) {
        void* p = b.p;
        if (tag) *tag = b.tag;
        b = Block{};
        return p;
      }
    return nullptr;
  }
  // Size of the largest kept block.
  size_t Largest() const {
    size_t n = 0;
    for (const Block& b : m_blocks)
      if (b.p) n = std::max(n, b.bytes);
    return n;
  }
  // Keeps the block in place of the smallest kept one, or unmaps it when it is smaller still.
  void Give(void* p, size_t bytes, unsigned tag = 0) {
    Block* smallest = &m_blocks[0];
    for (Block& b : m_blocks)
      if (b.bytes < smallest->bytes) smallest = &b;
    if (bytes <= smallest->bytes) {
      ::munmap(p, bytes);
      return;
    }
    if (smallest->p) ::munmap(smallest->p, smallest->bytes);
    *smallest = Block{p, bytes, tag};
  }

 private:
  struct Block {
    void* p = nullptr;
    size_t bytes = 0;
    unsigned tag = 0;  // the pointer tables keep their last epoch here
  };
  Block m_blocks[4];
};

// The pointer tables keep their own blocks: they need no clearing (see PtrMap).
thread_local SpareBlocks t_tableSpares;
thread_local SpareBlocks t_arraySpares;

// A block of `bytes`, zeroed unless it is a kept one and `clear` is false.
void* AllocBlock(size_t bytes, SpareBlocks& spares, bool clear) {
  if (bytes < kBigBlock) {
    void* p = std::calloc(1, bytes);
    if (!p) throw std::bad_alloc();
    return p;
  }
  if (void* p = spares.Take(bytes)) {
    if (clear) std::memset(p, 0, bytes);
    return p;
  }
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

void FreeBlock(void* p, size_t bytes, SpareBlocks& spares) {
  if (!p) return;
  if (bytes < kBigBlock)
    std::free(p);
  else
    spares.Give(p, bytes);
}

// A growable array of trivially copyable entries in such blocks.
template <class T>
class BlockArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  BlockArray() = default;
  ~BlockArray() { FreeBlock(m_data, m_capacity * sizeof(T), t_arraySpares); }
  BlockArray(const BlockArray&) = delete;
  BlockArray& operator=(const BlockArray&) = delete;

  size_t size() const { return m_size; }
  T& operator[](size_t i) { return m_data[i]; }
  void push_back(const T& v) {
    if (m_size == m_capacity) Grow();
    m_data[m_size++] = v;
  }

 private:
  void Grow() {
    const size_t capacity = m_capacity ? m_capacity * 2 : 256;
    T* data = static_cast<T*>(AllocBlock(capacity * sizeof(T), t_arraySpares, true));
    if (m_size) std::memcpy(static_cast<void*>(data), m_data, m_size * sizeof(T));
    FreeBlock(m_data, m_capacity * sizeof(T), t_arraySpares);
    m_data = data;
    m_capacity = capacity;
  }

  T* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

// Pointer -> map index, open addressing, at most half full. One probe sequence finds a key or
// adds it: the caller numbers a new key (through Number; index 0 means not numbered yet).
//
// A slot is 8 bytes: the map index and a check word, the table's epoch (high half) and 16 bits
// of the key's hash (low half). The keys themselves sit in an array by map index after the
// slots, written in order as objects are numbered; a slot whose check word matches is confirmed
// there, so a hit is never false. Half the slot size of a slot holding the pointer halves the
// memory the first probes of a large document walk through.
//
// The first slot tried keeps the order of addresses within each region of 16 bytes per slot of
// the table (64 KiB for the first table, 32 MiB for one of two million slots) and places each
// region at a start drawn from its number. Objects are mostly stored in the order they were
// allocated (a drawing built or loaded object after object), so consecutive keys land in
// neighbouring slots and a large document walks the table nearly in order instead of missing the
// cache once per object; a heap fits in one or a few regions, so the runs of its keys hardly
// overlap, and separate heaps (thread arenas, mapped blocks) start at unrelated places.
// When that slot and the next few are taken by other keys, the search goes on by double hashing
// (a scattered start and an odd step, both from the whole address), so the runs of neighbouring
// keys never pile up into long probe chains whatever the layout of the addresses.
class PtrMap {
 public:
  PtrMap() = default;
  ~PtrMap() { FreeTable(); }
  PtrMap(const PtrMap&) = delete;
  PtrMap& operator=(const PtrMap&) = delete;

  // Makes room for `count` more keys, so that the slots handed out meanwhile stay in place.
  void Reserve(size_t count) {
    if (m_count + count > m_size / 2) Rehash(NextSize(m_count + count));
  }
  // The index of a non-null key, added (index 0) when absent; needs a Reserve for it.
  DWORD& FindOrAdd(const void* key) {
    const uintptr_t k = reinterpret_cast<uintptr_t>(key);
    const uint64_t h = Mix(k);
    const DWORD check = (m_epoch << 16) | static_cast<DWORD>((h >> 32) & 0xFFFF);
    const size_t first = First(k);
    Slot* s = &m_slots[first];
    for (size_t n = 1;; ++n) {
      if (s->check == check) {
        if (m_keys[s->value] == k) return s->value;
      } else if ((s->check >> 16) != m_epoch) {
        return Add(s, check);
      }
      if (n == kNearSlots) break;
      s = &m_slots[(first + n) & m_mask];
    }
    const size_t step = Step(h);
    for (size_t i = static_cast<size_t>(h >> m_shift);; i = (i + step) & m_mask) {
      s = &m_slots[i];
      if (s->check == check) {
        if (m_keys[s->value] == k) return s->value;
      } else if ((s->check >> 16) != m_epoch) {
        return Add(s, check);
      }
    }
  }
  // Gives the key whose index FindOrAdd returned its map index.
  void Number(DWORD& value, const void* key, DWORD index) {
    value = index;
    m_keys[index] = reinterpret_cast<uintptr_t>(key);
  }

 private:
  struct Slot {
    DWORD value;
    DWORD check;
  };
  DWORD& Add(Slot* s, DWORD check) {
    *s = Slot{0, check};
    ++m_count;
    return s->value;
  }
  // Slots tried from the first one on before the scattered search (the same few cache lines).
  static constexpr size_t kNearSlots = 4;
  static uint64_t Mix(uintptr_t k) { return (k >> 4) * 0x9E3779B97F4A7C15ull; }
  size_t First(uintptr_t k) const {
    const size_t region = static_cast<size_t>(((k >> m_regionShift) * 0x9E3779B97F4A7C15ull) >> m_shift);
    return (region + (k >> 4)) & m_mask;
  }
  size_t Step(uint64_t h) const { return static_cast<size_t>((h >> 20) | 1) & m_mask; }
  // A table of `size` slots and its key array: a key per index up to the half-full limit (every
  // index the archive gives out in storing mode belongs to a key added before it).
  static size_t BlockBytes(size_t size) { return size * sizeof(Slot) + (size / 2 + 1) * sizeof(uintptr_t); }
  // 32 KiB of slots to start with: small archives (a clipboard copy, an undo step) stay cheap.
  static constexpr size_t kFirstSize = 4096;
  size_t NextSize(size_t count) const {
    size_t size = m_size ? m_size * 2 : kFirstSize;
    while (count > size / 2) size *= 2;
    // Once the first table is outgrown, go straight to a kept block that is larger (the table of
    // an earlier store of this thread): no regrowth, no keys moved again and no fresh pages for
    // a store alike.
    if (m_size)
      for (size_t spare = size * 2; BlockBytes(spare) <= t_tableSpares.Largest(); spare *= 2)
        if (BlockBytes(spare) == t_tableSpares.Largest()) size = spare;
    return size;
  }
  // A slot is in use only when it carries the table's epoch: a kept block is reused as it is, its
  // slots of earlier tables reading as free, so a large table needs no clearing. Each block counts
  // its own epochs (kept with it while it is spare) and is cleared once in 65,535 uses.
  void Rehash(size_t size) {
    Slot* old = m_slots;
    const uintptr_t* oldKeys = m_keys;
    const size_t oldSize = m_size;
    const unsigned oldEpoch = m_epoch;
    const size_t bytes = BlockBytes(size);
    unsigned epoch = 0;
    void* block = bytes >= kBigBlock ? t_tableSpares.Take(bytes, &epoch) : nullptr;
    if (!block) {
      block = AllocBlock(bytes, t_tableSpares, true);
      epoch = 0;
    }
    if (++epoch > 0xFFFF) {
      std::memset(block, 0, size * sizeof(Slot));
      epoch = 1;
    }
    m_slots = static_cast<Slot*>(block);
    m_keys = reinterpret_cast<uintptr_t*>(m_slots + size);
    m_keys[0] = 0;  // index 0 (a key not numbered yet) matches no key
    m_epoch = epoch;
    m_size = size;
    m_mask = size - 1;
    m_shift = 64 - std::countr_zero(size);
    m_regionShift = 4 + std::countr_zero(size);
    m_count = 0;
    for (size_t j = 0; j < oldSize; ++j)
      if ((old[j].check >> 16) == oldEpoch && old[j].value != 0) {
        const void* key = reinterpret_cast<const void*>(oldKeys[old[j].value]);
        Number(FindOrAdd(key), key, old[j].value);
      }
    if (old) ReleaseBlock(old, BlockBytes(oldSize), oldEpoch);
  }
  void FreeTable() {
    if (m_slots) ReleaseBlock(m_slots, BlockBytes(m_size), m_epoch);
  }
  static void ReleaseBlock(void* p, size_t bytes, unsigned epoch) {
    if (bytes < kBigBlock)
      std::free(p);
    else
      t_tableSpares.Give(p, bytes, epoch);
  }

  Slot* m_slots = nullptr;
  uintptr_t* m_keys = nullptr;
  size_t m_size = 0;
  size_t m_mask = 0;
  int m_shift = 64;
  int m_regionShift = 16;  // address bits above a region (16 bytes per slot of the table)
  size_t m_count = 0;
  unsigned m_epoch = 0;
};

enum class Kind : unsigned char { kNull, kClass, kObject, kDead };

struct LoadEntry {
  void* ptr;
  UINT schema;
  Kind kind;
};

bool IsAscii(const char* s, size_t n) {
  uint64_t acc = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, 8);
    acc |= w;
  }
  for (; i < n; ++i) acc |= static_cast<unsigned char>(s[i]);
  return (acc & 0x8080808080808080ull) == 0;
}


}  // namespace

struct ArchiveMaps {
  PtrMap store;
  const CRuntimeClass* lastClass = nullptr;  // the class written last, and its index
  DWORD lastClassIndex = 0;
  BlockArray<LoadEntry> load;
  ArchiveMaps() { load.push_back(LoadEntry{nullptr, 0, Kind::kNull}); }
};

}  // namespace qv

using qv::ArchiveMaps;

CArchive::CArchive(CFile* file, UINT mode, int bufSize, void* /*buffer*/)
    : m_strFileName(file ? file->GetFilePath() : CString()),
      m_pFile(file),
      m_nMode(mode),
      m_nObjectSchema(0xFFFFFFFFu),
      m_nMapCount(1),
      m_buf(nullptr),
      m_bufSize(std::max(qv::kMinBuffer, static_cast<size_t>(bufSize > 0 ? bufSize : 0))),
      m_maps(nullptr) {
  m_buf = static_cast<BYTE*>(std::malloc(m_bufSize));
  if (!m_buf) AfxThrowMemoryException();
  m_cur = m_end = m_wlim = m_buf;
  if (IsStoring()) m_wlim = m_buf + m_bufSize;
}

CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
  }
  Detach();
  std::free(m_buf);
  delete m_maps;
}

void CArchive::Detach() {
  m_pFile = nullptr;
  m_cur = m_end = m_wlim = m_buf;
}

void CArchive::Throw(int cause) { AfxThrowArchiveException(cause, m_strFileName); }

UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  m_nObjectSchema = 0xFFFFFFFFu;  // once per object
  return schema;
}

// ---- raw bytes ----

void CArchive::WriteBuffer() {
  if (m_cur != m_buf) {
    const size_t n = static_cast<size_t>(m_cur - m_buf);
    m_cur = m_buf;
    m_pFile->Write(m_buf, static_cast<UINT>(n));
  }
}

CArchive& CArchive::PutSlow(const BYTE* bytes, size_t count) {
  if (!m_pFile) Throw(CArchiveException::generic);
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (static_cast<size_t>(m_wlim - m_cur) >= count) {
    std::memcpy(m_cur, bytes, count);
    m_cur += count;
    return *this;
  }
  WriteBuffer();
  if (count >= m_bufSize) {
    while (count) {
      const size_t n = std::min<size_t>(count, 0x40000000);
      m_pFile->Write(bytes, static_cast<UINT>(n));
      bytes += n;
      count -= n;
    }
  } else {
    std::memcpy(m_cur, bytes, count);
    m_cur += count;
  }
  return *this;
}

void CArchive::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (m_wlim - m_cur >= static_cast<ptrdiff_t>(count)) {
    std::memcpy(m_cur, buffer, count);
    m_cur += count;
    return;
  }
  PutSlow(static_cast<const BYTE*>(buffer), count);
}

void CArchive::FillBuffer() {
  m_cur = m_end = m_buf;
  const UINT n = m_pFile->Read(m_buf, static_cast<UINT>(m_bufSize));
  m_end = m_buf + n;
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (count == 0) return 0;
  if (m_end - m_cur >= static_cast<ptrdiff_t>(count)) {
    std::memcpy(buffer, m_cur, count);
    m_cur += count;
    return count;
  }
  if (!m_pFile) Throw(CArchiveException::generic);
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  BYTE* out = static_cast<BYTE*>(buffer);
  size_t done = static_cast<size_t>(m_end - m_cur);
  std::memcpy(out, m_cur, done);
  m_cur = m_end;
  while (done < count) {
    const size_t left = count - done;
    if (left >= m_bufSize) {
      const UINT n = m_pFile->Read(out + done, static_cast<UINT>(left));
      done += n;
      if (n == 0) break;
    } else {
      FillBuffer();
      const size_t n = std::min<size_t>(left, static_cast<size_t>(m_end - m_cur));
      if (n == 0) break;
      std::memcpy(out + done, m_cur, n);
      m_cur += n;
      done += n;
    }
  }
  return static_cast<UINT>(done);
}

void CArchive::GetSlow(BYTE* bytes, size_t count) {
  if (Read(bytes, static_cast<UINT>(count)) != count) Throw(CArchiveException::endOfFile);
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    WriteBuffer();
  } else if (m_end != m_cur) {
    // Give back the bytes read ahead so that the file position follows the archive's.
    const LONG back = static_cast<LONG>(m_end - m_cur);
    m_cur = m_end = m_buf;
    m_pFile->Seek(-back, CFile::current);
  }
}

void CArchive::Close() {
  if (!m_pFile) return;
  try {
    Flush();
  } catch (...) {
    Detach();
    throw;
  }
  Detach();
}

void CArchive::Abort() { Detach(); }

// ---- text lines ----

BOOL CArchive::ReadString(CString& line) {
  if (!m_pFile) Throw(CArchiveException::generic);
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  std::string raw;
  bool any = false;
  for (;;) {
    if (m_cur == m_end) {
      FillBuffer();
      if (m_cur == m_end) break;
    }
    any = true;
    BYTE* nl = static_cast<BYTE*>(std::memchr(m_cur, '\n', static_cast<size_t>(m_end - m_cur)));
    if (nl) {
      raw.append(reinterpret_cast<const char*>(m_cur), static_cast<size_t>(nl - m_cur));
      m_cur = nl + 1;
      break;
    }
    raw.append(reinterpret_cast<const char*>(m_cur), static_cast<size_t>(m_end - m_cur));
    m_cur = m_end;
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  line = qv::IsAscii(raw.data(), raw.size()) ? CString(std::move(raw)) : CString(qv::Cp1252ToUtf8(raw));
  return any ? TRUE : FALSE;
}

void CArchive::WriteString(const char* text) {
  if (!text) return;
  const size_t n = std::strlen(text);
  if (qv::IsAscii(text, n)) {
    Write(text, static_cast<UINT>(n));
  } else {
    const std::string bytes = qv::Utf8ToCp1252(std::string_view(text, n));
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
}

// ---- counts and strings ----

DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  return d;
}

void CArchive::WriteCount(DWORD count) {
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << count;
  }
}

CArchive& CArchive::operator<<(const char* text) { return *this << CString(text); }

namespace {

// The class library's length prefix: a byte under 255; else 0xFF and a WORD under 0xFFFE; else
// 0xFF 0xFFFF and a DWORD under 0xFFFFFFFF; else that DWORD and a 64-bit length.
void WriteStringLength(CArchive& ar, unsigned long long n) {
  if (n < 255) {
    ar << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF);
    if (n < 0xFFFFFFFFu) {
      ar << static_cast<DWORD>(n);
    } else {
      ar << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<DWORD>(n) << static_cast<DWORD>(n >> 32);
    }
  }
}

// Text with a character outside Windows-1252: the class library's wide form, the marker
// 0xFF 0xFFFE, the length in UTF-16 units, then the units (little-endian).
void WriteWideString(CArchive& ar, const std::string& utf8) {
  const std::u16string units = qv::Utf8ToUtf16(utf8);
  ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  WriteStringLength(ar, units.size());
  std::string bytes(units.size() * 2, '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

}  // namespace

CArchive& operator<<(CArchive& ar, const CString& text) {
  // Short ASCII text (most names) straight into the buffer.
  const std::string& utf8 = text.Utf8();
  const size_t n = utf8.size();
#ifdef __SSE2__
  // Text under 16 bytes in a buffer of at least 16 (the string's inline buffer, or a block of
  // that capacity): one 16-byte load checked for ASCII over its first n bytes and one store;
  // the bytes past n land beyond the written end and are overwritten by what follows.
  if (n < 16 && utf8.capacity() >= 15 && ar.m_wlim - ar.m_cur >= 17) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data()));
    if ((static_cast<unsigned>(_mm_movemask_epi8(v)) & ((1u << n) - 1)) == 0) {
      *ar.m_cur = static_cast<BYTE>(n);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ar.m_cur + 1), v);
      ar.m_cur += n + 1;
      return ar;
    }
  }
#endif
  if (n < 255 && static_cast<size_t>(ar.m_wlim - ar.m_cur) > n && qv::IsAscii(utf8.data(), n)) {
    *ar.m_cur = static_cast<BYTE>(n);
    std::memcpy(ar.m_cur + 1, utf8.data(), n);
    ar.m_cur += n + 1;
    return ar;
  }
  WriteStringSlow(ar, text);
  return ar;
}

void WriteStringSlow(CArchive& ar, const CString& text) {
  const std::string& utf8 = text.Utf8();
  std::string converted;
  const char* bytes = utf8.data();
  size_t n = utf8.size();
  if (!qv::IsAscii(bytes, n)) {
    // Text that fits Windows-1252 is stored in it byte for byte, as the original did; other
    // text would lose characters there.
    if (!qv::Utf8ToCp1252Exact(utf8, converted)) {
      WriteWideString(ar, utf8);
      return;
    }
    bytes = converted.data();
    n = converted.size();
  }
  WriteStringLength(ar, n);
  ar.Write(bytes, static_cast<UINT>(n));
}

CArchive& operator>>(CArchive& ar, CString& text) {
  // Length prefix (see WriteStringLength). A WORD 0xFFFE in place of a length marks UTF-16
  // text, once: the prefix starts again, and there 0xFFFE is a length like any other.
  bool wide = false;
  BYTE b;
  ar >> b;
  unsigned long long length = b;
  if (b == 0xFF) {
    WORD w;
    ar >> w;
    if (w == 0xFFFE) {
      wide = true;
      ar >> b;
      length = b;
      if (b == 0xFF) ar >> w;
    }
    if (b == 0xFF) {
      length = w;
      if (w == 0xFFFF) {
        DWORD d;
        ar >> d;
        length = d;
        if (d == 0xFFFFFFFFu) {
          DWORD lo, hi;
          ar >> lo >> hi;
          length = (static_cast<unsigned long long>(hi) << 32) | lo;
        }
      }
    }
  }
  // No file holds that much: the data would end first.
  if (length > (1ull << 60)) ar.Throw(CArchiveException::endOfFile);
  const size_t bytes = static_cast<size_t>(length) * (wide ? 2 : 1);
  std::string raw;
  if (ar.m_end - ar.m_cur >= static_cast<ptrdiff_t>(bytes)) {
    raw.assign(reinterpret_cast<const char*>(ar.m_cur), bytes);
    ar.m_cur += bytes;
  } else {
    // Grow with the data that actually arrives: a damaged length never allocates more.
    size_t done = 0;
    while (done < bytes) {
      const size_t n = std::min(qv::kChunk, bytes - done);
      raw.resize(done + n);
      ar.GetSlow(reinterpret_cast<BYTE*>(&raw[done]), n);
      done += n;
    }
  }
  if (wide) {
    text = qv::Utf16LeToUtf8(raw.data(), raw.size() / 2);
  } else if (qv::IsAscii(raw.data(), raw.size())) {
    text = std::move(raw);
  } else {
    text = qv::Cp1252ToUtf8(raw);
  }
  return ar;
}

// ---- objects ----

void CArchive::CheckCount() {
  if (m_nMapCount >= qv::kMaxMapCount) Throw(CArchiveException::badIndex);
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (cls->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();  // not a serial class
  if (!m_maps) m_maps = new ArchiveMaps;
  ArchiveMaps& m = *m_maps;
  DWORD index = m.lastClassIndex;
  if (cls != m.lastClass) {
    m.store.Reserve(1);
    DWORD& slot = m.store.FindOrAdd(cls);
    if (slot == 0) {
      Put16(qv::kNewClassTag);
      cls->Store(*this);
      CheckCount();
      m.store.Number(slot, cls, m_nMapCount++);
      m.lastClass = cls;
      m.lastClassIndex = slot;
      return;
    }
    index = slot;
  }
  if (index < qv::kBigObjectTag) {
    Put16(static_cast<WORD>(qv::kClassTag | index));
  } else {
    Put16(qv::kBigObjectTag);
    Put32(qv::kBigClassTag | index);
  }
  m.lastClass = cls;
  m.lastClassIndex = index;
}

void CArchive::SerializeClass(const CRuntimeClass* cls) {
  if (IsStoring())
    WriteClass(cls);
  else
    ReadClass(cls);
}

void CArchive::WriteObject(const CObject* object) {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (!object) {
    Put16(qv::kNullTag);
    return;
  }
  if (!m_maps) m_maps = new ArchiveMaps;
  // Room for the object and its class: the slot stays in place while WriteClass adds the class.
  m_maps->store.Reserve(2);
  DWORD& slot = m_maps->store.FindOrAdd(object);
  if (slot != 0) {
    if (slot < qv::kBigObjectTag) {
      Put16(static_cast<WORD>(slot));
    } else {
      Put16(qv::kBigObjectTag);
      Put32(slot);
    }
    return;
  }
  const CRuntimeClass* cls = object->GetRuntimeClass();
  if (cls == m_maps->lastClass && m_maps->lastClassIndex < qv::kBigObjectTag)
    Put16(static_cast<WORD>(qv::kClassTag | m_maps->lastClassIndex));  // the usual run of one class
  else
    WriteClass(cls);
  CheckCount();
  m_maps->store.Number(slot, object, m_nMapCount++);
  const_cast<CObject*>(object)->Serialize(*this);
}

void CArchive::MapObject(const CObject* object) {
  if (!m_maps) m_maps = new ArchiveMaps;
  if (IsStoring()) {
    if (!object) return;
    m_maps->store.Reserve(1);
    DWORD& slot = m_maps->store.FindOrAdd(object);
    if (slot == 0) {
      CheckCount();
      m_maps->store.Number(slot, object, m_nMapCount++);
    }
  } else {
    CheckCount();
    m_maps->load.push_back({const_cast<CObject*>(object), 0, object ? qv::Kind::kObject : qv::Kind::kNull});
    ++m_nMapCount;
  }
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, UINT* schemaOut, DWORD* objectTag) {
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  if (!m_maps) m_maps = new ArchiveMaps;
  ArchiveMaps& m = *m_maps;
  WORD tag;
  *this >> tag;
  DWORD obTag;
  if (tag == qv::kBigObjectTag)
    *this >> obTag;
  else
    obTag = (static_cast<DWORD>(tag & qv::kClassTag) << 16) | (tag & ~qv::kClassTag);

  if (!(obTag & qv::kBigClassTag)) {
    // An object reference, not a class.
    if (!objectTag) Throw(CArchiveException::badIndex);
    *objectTag = obTag;
    return nullptr;
  }
  CRuntimeClass* cls;
  UINT schema;
  if (tag == qv::kNewClassTag) {
    cls = CRuntimeClass::Load(*this, &schema);
    if (!cls) Throw(CArchiveException::badClass);
    if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != schema && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
      Throw(CArchiveException::badSchema);
    CheckCount();
    m.load.push_back({cls, schema, qv::Kind::kClass});
    ++m_nMapCount;
  } else {
    const DWORD index = obTag & ~qv::kBigClassTag;
    if (index == 0 || index >= m.load.size() || m.load[index].kind != qv::Kind::kClass)
      Throw(CArchiveException::badIndex);
    cls = static_cast<CRuntimeClass*>(m.load[index].ptr);
    schema = m.load[index].schema;
  }
  if (expected && !cls->IsDerivedFrom(expected)) Throw(CArchiveException::badClass);
  if (schemaOut)
    *schemaOut = schema;
  else
    m_nObjectSchema = schema;
  return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
  UINT schema = 0;
  DWORD obTag = 0;
  CRuntimeClass* cls = ReadClass(expected, &schema, &obTag);
  ArchiveMaps& m = *m_maps;
  if (!cls) {
    if (obTag >= m.load.size()) Throw(CArchiveException::badIndex);
    const qv::LoadEntry& e = m.load[obTag];
    if (e.kind == qv::Kind::kNull) return nullptr;
    if (e.kind != qv::Kind::kObject) Throw(CArchiveException::badIndex);
    CObject* object = static_cast<CObject*>(e.ptr);
    if (expected && !object->IsKindOf(expected)) Throw(CArchiveException::badClass);
    return object;
  }
  CheckCount();
  const size_t at = m.load.size();
  m.load.push_back({nullptr, schema, qv::Kind::kDead});
  CObject* object = cls->CreateObject();
  if (!object) Throw(CArchiveException::badClass);
  m.load[at].ptr = object;
  m.load[at].kind = qv::Kind::kObject;
  ++m_nMapCount;
  const UINT saved = m_nObjectSchema;
  m_nObjectSchema = schema;
  try {
    object->Serialize(*this);
  } catch (...) {
    // Nobody holds the object yet: free it, and make later references to it fail.
    m_nObjectSchema = saved;
    m_maps->load[at] = {nullptr, 0, qv::Kind::kDead};
    delete object;
    throw;
  }
  m_nObjectSchema = saved;
  return object;
}
