/*
 * Stores a linked list in an unlinked temporary file, addressing records by their byte position.
 * Moving, reading, inserting and erasing all start from m_current and go through the header and
 * data helpers, which use positioned I/O and so do not depend on the file offset. m_hdr is a
 * scratch header that readEle overwrites and writeEle writes out, so it must be filled before
 * writeEle. Only the links and the first, last and current positions decide what belongs to the
 * list.
 */
#include "gxlistonfile.h"

#include <unistd.h>

#include <cerrno>

#include "win/tempfile.h"

namespace {

// Positions are 32-bit; the file never grows past 2 GiB - 1.
const uint64_t kMaxFile = 0x7FFFFFFF;

// Writes the low byte first whatever the host byte order: 0x01020304 is stored as 04 03 02 01.
void Put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t Get32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Moves n bytes at pos through pread or pwrite, resuming after interruptions and short counts.
template <class Byte, class Op>
bool TransferAt(int fd, Byte* p, size_t n, uint64_t pos, Op op) {
  while (n > 0) {
    const ssize_t r = op(fd, p, n, static_cast<off_t>(pos));
    if (r < 0 && errno == EINTR) continue;
    // A count of 0 is end of file when reading; treating it as failure also keeps the loop from
    // spinning without progress.
    if (r <= 0) return false;
    p += r;
    pos += static_cast<uint64_t>(r);
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool ReadAt(int fd, void* buf, size_t n, uint64_t pos) {
  return TransferAt(fd, static_cast<unsigned char*>(buf), n, pos, pread);
}

bool WriteAt(int fd, const void* buf, size_t n, uint64_t pos) {
  return TransferAt(fd, static_cast<const unsigned char*>(buf), n, pos, pwrite);
}

}  // namespace

GxListOnFile::GxListOnFile() { ClearEles(); }

GxListOnFile::~GxListOnFile() { closeFile(); }

// The file is private (0600 in the temporary folder) and unlinked at once, so that closing the
// descriptor deletes it, whatever way the process ends.
bool GxListOnFile::createFile() {
  int fd = -1;
  const std::string path = qv::CreatePrivateTempFile("KXlistFile", &fd);
  if (path.empty() || fd < 0) return false;
  unlink(path.c_str());
  const unsigned char filler = 0;
  if (!WriteAt(fd, &filler, 1, 0)) {  // keeps every record off position 0
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void GxListOnFile::closeFile() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

// Closing the old descriptor discards the old records. The members are reset even if no new file
// could be made, so the list is then empty rather than pointing into a lost file. Position 1 is
// just past the filler byte and is a placeholder while m_count is 0.
bool GxListOnFile::ClearEles() {
  closeFile();
  const bool ok = createFile();
  m_count = 0;
  m_first = m_last = m_current = 1;
  m_hdr = Header();
  return ok;
}

bool GxListOnFile::readHeader(uint32_t pos, Header& h) const {
  unsigned char b[12];
  if (m_fd < 0 || !ReadAt(m_fd, b, 12, pos)) return false;
  h.prev = Get32(b);
  h.next = Get32(b + 4);
  h.size = Get32(b + 8);
  return true;
}

bool GxListOnFile::writeHeader(uint32_t pos, const Header& h) const {
  unsigned char b[12];
  Put32(b, h.prev);
  Put32(b + 4, h.next);
  Put32(b + 8, h.size);
  return m_fd >= 0 && WriteAt(m_fd, b, 12, pos);
}

bool GxListOnFile::readEle(uint32_t pos) { return readHeader(pos, m_hdr); }
bool GxListOnFile::writeEle(uint32_t pos) { return writeHeader(pos, m_hdr); }

bool GxListOnFile::readData(uint32_t pos, void* buffer, uint32_t n) const {
  // The data follows the 12-byte header. The sum is formed in 64 bits so that it cannot wrap.
  return n == 0 || (m_fd >= 0 && ReadAt(m_fd, buffer, n, uint64_t(pos) + 12));
}

bool GxListOnFile::writeData(uint32_t pos, const void* buffer, uint32_t n) const {
  return n == 0 || (m_fd >= 0 && WriteAt(m_fd, buffer, n, uint64_t(pos) + 12));
}

// MoveFirst and MoveLast succeed even on an empty list. A step past either end returns false and
// leaves the current element where it was.
bool GxListOnFile::MoveTo(MoveToFlag f) {
  switch (f) {
    case MoveFirst:
      m_current = m_first;
      return true;
    case MoveLast:
      m_current = m_last;
      return true;
    case MovePrevious:
    case MoveNext: {
      if (m_count == 0 || !readEle(m_current)) return false;
      const uint32_t to = f == MovePrevious ? m_hdr.prev : m_hdr.next;
      if (to == 0) return false;
      m_current = to;
      return true;
    }
  }
  return true;
}

unsigned GxListOnFile::GetEle(unsigned max, void* buffer) {
  if (m_count == 0 || !readEle(m_current)) return 0;
  // A record of size 0 gives 0 here, the same answer as an empty list; with a buffer it gives 1.
  if (!buffer) return m_hdr.size;
  const uint32_t n = max < m_hdr.size ? max : m_hdr.size;
  return readData(m_current, buffer, n) ? 1 : 0;
}

// The new record is written completely before any neighbour links to it, and a failed
// relinking is undone, so an I/O error leaves the list as it was.
bool GxListOnFile::InsertEle(unsigned size, const void* data, bool atEnd) {
  if (m_fd < 0 || (size > 0 && !data)) return false;
  const off_t end = lseek(m_fd, 0, SEEK_END);
  // Summing in 64 bits keeps a huge size from wrapping past the limit. Passing this check is what
  // makes the cast to a 32-bit position below lossless.
  if (end < 0 || uint64_t(end) + 12 + size > kMaxFile) return false;
  const uint32_t p = static_cast<uint32_t>(end);

  uint32_t before = 0, after = 0;
  if (m_count > 0) {
    if (atEnd) {
      before = m_last;
    } else {
      Header cur;
      if (!readHeader(m_current, cur)) return false;
      before = cur.prev;
      after = m_current;
    }
  }

  m_hdr.prev = before;
  m_hdr.next = after;
  m_hdr.size = size;
  if (!writeEle(p) || !writeData(p, data, size)) {
    if (ftruncate(m_fd, end) != 0) {
      // The stray bytes are unreachable; the list itself is unchanged.
    }
    return false;
  }

  Header hb, ha;
  if (before && (!readHeader(before, hb) || (hb.next = p, !writeHeader(before, hb)))) {
    if (ftruncate(m_fd, end) != 0) {
    }
    return false;
  }
  if (after && (!readHeader(after, ha) || (ha.prev = p, !writeHeader(after, ha)))) {
    if (before) {
      // The new record was to go between these two, so the old next link of before was after.
      hb.next = after;
      writeHeader(before, hb);
    }
    if (ftruncate(m_fd, end) != 0) {
    }
    return false;
  }

  // A record without a neighbour on one side becomes that end of the list. With 5 data bytes, the
  // first record sits at 1 and the next is appended at 1 + 12 + 5 = 18.
  if (!before) m_first = p;
  if (!after) m_last = p;
  if (m_count == 0) m_current = p;
  ++m_count;
  return true;
}

// The bytes of the erased record stay in the file and still count towards kMaxFile; ClearEles is
// what gives the space back.
bool GxListOnFile::EraseEle() {
  if (m_count == 0) return false;
  Header cur;
  if (!readHeader(m_current, cur)) return false;
  const uint32_t before = cur.prev, after = cur.next;

  Header hb, ha;
  if (before && (!readHeader(before, hb) || (hb.next = after, !writeHeader(before, hb)))) return false;
  if (after && (!readHeader(after, ha) || (ha.prev = before, !writeHeader(after, ha)))) {
    if (before) {
      hb.next = m_current;
      writeHeader(before, hb);
    }
    return false;
  }

  // The current element becomes the following one, or the previous one when the last was erased.
  // With neither, all three positions return to the placeholder 1.
  if (!before) m_first = after ? after : 1;
  if (after) {
    m_current = after;
  } else {
    m_last = before ? before : 1;
    m_current = before ? before : 1;
  }
  m_hdr = cur;
  --m_count;
  return true;
}
