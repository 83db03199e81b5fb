// The toolpath file library: its fields, header, life cycle and records (the whole-file utilities
// and the planar and arc helpers are in kxvfile_utils.cpp). Only the C library and POSIX
// descriptors: no other part of the suite is used here, so that the machining output framework
// can compile the library's two sources alone.
#include "kxvfile.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kxvfile_internal.h"

// ---------------------------------------------------------------------------------------------
// Little-endian fields.

namespace {

void put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void putf64(unsigned char* p, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
double getf64(const unsigned char* p) {
  uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little)
    std::memcpy(&v, p, 8);  // the file's byte order: one load
  else
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

// Full reads and writes that survive signals and partial transfers. Return the bytes moved, or
// -1 on an error before anything moved.
template <class Byte, class Transfer>
ssize_t transferFull(int fd, Byte* data, size_t size, Transfer transfer) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = transfer(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done ? static_cast<ssize_t>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}
ssize_t readFull(int fd, void* data, size_t size) {
  return transferFull(fd, static_cast<char*>(data), size, ::read);
}
ssize_t writeFull(int fd, const void* data, size_t size) {
  return transferFull(fd, static_cast<const char*>(data), size, ::write);
}

}  // namespace

namespace kxvfile_internal {

// Writes out the waiting bytes and puts the descriptor at the library's position. A failure
// is kept on the handle: the file has lost data, and every later record write and the close
// report it.
int flushPending(T_stKxvFile* f) {
  if (f->outStart < 0) return 0;
  const size_t size = f->outLen;
  const ssize_t n = writeFull(f->fd, f->out, size);
  const long end = f->outStart + static_cast<long>(size);
  f->outStart = -1;
  f->outLen = 0;
  if (n != static_cast<ssize_t>(size)) {
    f->writeFailed = 1;
    ::lseek(f->fd, f->position, SEEK_SET);
    return -1;
  }
  if (f->position != end && ::lseek(f->fd, f->position, SEEK_SET) != f->position) return -1;
  return 0;
}

}  // namespace kxvfile_internal

namespace {

// Drops the read-ahead and puts the descriptor at the library's position.
int syncDescriptor(T_stKxvFile* f) {
  if (f->bufLen == 0 && f->bufStart < 0) return 0;
  f->bufLen = 0;
  f->bufStart = -1;
  return ::lseek(f->fd, f->position, SEEK_SET) == f->position ? 0 : -1;
}

// Reads from the library's position through the read-ahead. Returns the bytes read, -1 on error.
ssize_t bufferedRead(T_stKxvFile* f, unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    if (f->bufStart >= 0 && f->position >= f->bufStart &&
        f->position < f->bufStart + static_cast<long>(f->bufLen)) {
      const size_t at = static_cast<size_t>(f->position - f->bufStart);
      size_t n = f->bufLen - at;
      if (n > size - done) n = size - done;
      std::memcpy(out + done, f->buf + at, n);
      done += n;
      f->position += static_cast<long>(n);
      continue;
    }
    if (!f->buf) {
      f->buf = static_cast<unsigned char*>(std::malloc(kReadBuffer));
      if (!f->buf) return -1;
    }
    if (f->bufStart < 0 || f->position != f->bufStart + static_cast<long>(f->bufLen)) {
      if (::lseek(f->fd, f->position, SEEK_SET) != f->position) return done ? static_cast<ssize_t>(done) : -1;
    }
    const ssize_t n = readFull(f->fd, f->buf, kReadBuffer);
    if (n < 0) {
      f->bufStart = -1;
      f->bufLen = 0;
      return done ? static_cast<ssize_t>(done) : -1;
    }
    f->bufStart = f->position;
    f->bufLen = static_cast<size_t>(n);
    if (n == 0) break;
  }
  return static_cast<ssize_t>(done);
}

T_stKxvFile* newHandle(const char* path, int fd) {
  T_stKxvFile* f = static_cast<T_stKxvFile*>(std::calloc(1, sizeof(T_stKxvFile)));
  char* copy = path ? strdup(path) : strdup("");
  if (!f || !copy) {
    std::free(f);
    std::free(copy);
    return nullptr;
  }
  f->path = copy;
  f->fd = fd;
  f->bufStart = -1;
  f->outStart = -1;
  return f;
}

}  // namespace

namespace kxvfile_internal {

long fileSize(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

}  // namespace kxvfile_internal

// ---------------------------------------------------------------------------------------------
// Header conversion.

void kxv_header_to_bytes(const T_stKxvHeader* h, unsigned char* b) {
  std::memset(b, 0, KXV_HEADER_SIZE);
  put16(b + 0, h->flags);
  put32(b + 2, static_cast<uint32_t>(h->dataOffset));
  std::memcpy(b + 6, h->signature, 4);
  std::memcpy(b + 10, h->title, KXV_TITLE_SIZE);
  putf64(b + 266, h->scale);
  putf64(b + 274, h->xmin);
  putf64(b + 282, h->xmax);
  putf64(b + 290, h->ymin);
  putf64(b + 298, h->ymax);
  putf64(b + 306, h->zmin);
  putf64(b + 314, h->zmax);
  put16(b + 322, static_cast<uint16_t>(h->reserved));
  put16(b + 324, static_cast<uint16_t>(h->toolIndex));
  putf64(b + 326, h->toolRadius);
  putf64(b + 334, h->halfAngle);
  putf64(b + 342, h->tipWidth);
  putf64(b + 350, h->tipRadius);
  put16(b + 358, static_cast<uint16_t>(h->mode));
  putf64(b + 360, h->depth);
  putf64(b + 368, h->radialAllowance);
  putf64(b + 376, h->secondValue);
  putf64(b + 384, h->angle);
  put16(b + 392, static_cast<uint16_t>(h->trajectoryCount));
  put16(b + 394, static_cast<uint16_t>(h->machiningWord));
}

void kxv_header_from_bytes(T_stKxvHeader* h, const unsigned char* b) {
  h->flags = get16(b + 0);
  h->dataOffset = static_cast<int32_t>(get32(b + 2));
  std::memcpy(h->signature, b + 6, 4);
  std::memcpy(h->title, b + 10, KXV_TITLE_SIZE);
  h->scale = getf64(b + 266);
  h->xmin = getf64(b + 274);
  h->xmax = getf64(b + 282);
  h->ymin = getf64(b + 290);
  h->ymax = getf64(b + 298);
  h->zmin = getf64(b + 306);
  h->zmax = getf64(b + 314);
  h->reserved = static_cast<int16_t>(get16(b + 322));
  h->toolIndex = static_cast<int16_t>(get16(b + 324));
  h->toolRadius = getf64(b + 326);
  h->halfAngle = getf64(b + 334);
  h->tipWidth = getf64(b + 342);
  h->tipRadius = getf64(b + 350);
  h->mode = static_cast<int16_t>(get16(b + 358));
  h->depth = getf64(b + 360);
  h->radialAllowance = getf64(b + 368);
  h->secondValue = getf64(b + 376);
  h->angle = getf64(b + 384);
  h->trajectoryCount = static_cast<int16_t>(get16(b + 392));
  h->machiningWord = static_cast<int16_t>(get16(b + 394));
}

namespace {

inline int PayloadSize(int type) {
  switch (type) {
    case KXV_START:
    case KXV_LINE:
    case KXV_OPEN_START:
    case KXV_VERTICAL:
      return 24;
    case KXV_ARC_CW:
    case KXV_ARC_CCW:
      return 48;
    case KXV_VALUE:
      return 8;
    case KXV_POINT_TAG:
      return 28;
    case KXV_END:
      return 0;
    default:
      return -1;
  }
}

}  // namespace

int kxv_payload_size(int type) { return PayloadSize(type); }

// ---------------------------------------------------------------------------------------------
// Life cycle.

void kxv_reset_header(T_stKxvFile* f, int parts) {
  T_stKxvHeader* h = &f->header;
  if (parts & 1) {
    h->flags = 0;
    h->dataOffset = 0;
    std::memcpy(h->signature, "0112", 4);
    std::memset(h->title, 0, sizeof h->title);
  }
  if (parts & 2) {
    h->scale = 1.0;
    h->xmin = h->xmax = h->ymin = h->ymax = h->zmin = h->zmax = 0.0;
    h->reserved = 0;
  }
  if (parts & 4) {
    h->toolIndex = 0;
    h->toolRadius = h->halfAngle = h->tipWidth = h->tipRadius = 0.0;
  }
  if (parts & 8) {
    h->mode = 0;
    h->depth = h->radialAllowance = h->secondValue = h->angle = 0.0;
    h->trajectoryCount = 0;
    h->machiningWord = 0;
  }
}

T_stKxvFile* kxv_create(const char* path) {
  if (!path) return nullptr;
  const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  T_stKxvFile* f = newHandle(path, fd);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  kxv_reset_header(f, 15);
  return f;
}

namespace {

T_stKxvFile* openWith(const char* path, int flags) {
  if (!path) return nullptr;
  const int fd = ::open(path, flags | O_CLOEXEC);
  if (fd < 0) return nullptr;
  T_stKxvFile* f = newHandle(path, fd);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  kxv_reset_header(f, 15);
  if (kxv_read_header(fd, &f->header) != 0) {
    kxv_close(f);
    return nullptr;
  }
  f->position = ::lseek(fd, 0, SEEK_CUR);
  return f;
}

}  // namespace

T_stKxvFile* kxv_open(const char* path) { return openWith(path, O_RDWR); }
T_stKxvFile* kxv_open_readonly(const char* path) { return openWith(path, O_RDONLY); }

int kxv_close(T_stKxvFile* f) {
  if (!f) return 0;
  const int result = flushPending(f) != 0 || f->writeFailed ? -1 : 0;
  if (f->fd >= 0) ::close(f->fd);
  std::free(f->out);
  std::free(f->buf);
  std::free(f->path);
  std::free(f);
  return result;
}

int kxv_flush(T_stKxvFile* f) { return flushPending(f) != 0 || f->writeFailed ? -1 : 0; }

int kxv_read_header(int fd, T_stKxvHeader* h) {
  unsigned char b[KXV_HEADER_SIZE];
  std::memset(b, 0, sizeof b);
  if (::lseek(fd, 0, SEEK_SET) != 0) return -1;
  const ssize_t n = readFull(fd, b, KXV_BASE_SIZE);
  if (n < 0) return -1;
  if (n < KXV_BASE_SIZE) return -2;
  b[10 + KXV_TITLE_SIZE - 1] = 0;
  const uint16_t flags = get16(b);
  if (flags > 15) return -3;
  long headerSize = KXV_BASE_SIZE;
  if (flags & 1) {
    const ssize_t m = readFull(fd, b + KXV_BASE_SIZE, KXV_EXT_SIZE);
    if (m < KXV_EXT_SIZE) return -4;
    headerSize = KXV_HEADER_SIZE;
  }
  // The extension part of a plain header keeps the caller's values.
  T_stKxvHeader read;
  kxv_header_from_bytes(&read, b);
  if (!(flags & 1)) {
    read.toolIndex = h->toolIndex;
    read.toolRadius = h->toolRadius;
    read.halfAngle = h->halfAngle;
    read.tipWidth = h->tipWidth;
    read.tipRadius = h->tipRadius;
    read.mode = h->mode;
    read.depth = h->depth;
    read.radialAllowance = h->radialAllowance;
    read.secondValue = h->secondValue;
    read.angle = h->angle;
    read.trajectoryCount = h->trajectoryCount;
    read.machiningWord = h->machiningWord;
  }
  // The first record must lie after the header and inside the file: a damaged offset would
  // make the header's own bytes, or nothing, pass for records.
  const long size = fileSize(fd);
  const long offset = read.dataOffset;
  if (offset < headerSize || size < 0 || offset > size) return -5;
  if (::lseek(fd, offset, SEEK_SET) != offset) return -5;
  *h = read;
  return 0;
}

int kxv_save_header(T_stKxvFile* f) {
  T_stKxvHeader* h = &f->header;
  if (h->flags > 7) return -3;
  std::memcpy(h->signature, "0112", 4);
  h->dataOffset = (h->flags & 1) ? KXV_HEADER_SIZE : KXV_BASE_SIZE;
  unsigned char b[KXV_HEADER_SIZE];
  kxv_header_to_bytes(h, b);
  if (flushPending(f) != 0) return -2;
  f->bufLen = 0;
  f->bufStart = -1;
  if (::lseek(f->fd, 0, SEEK_SET) != 0) return -1;
  const ssize_t n = writeFull(f->fd, b, static_cast<size_t>(h->dataOffset));
  if (n != h->dataOffset) return -2;
  f->position = h->dataOffset;
  return 0;
}

T_stKxvFile* kxv_open_for_output(const char* path, int toolIndex, double toolRadius, double halfAngle,
                                 double tipWidth, double tipRadius, int modeFlags) {
  if (!(modeFlags & 1) && kxv_is_extended_with_data(path)) {
    T_stKxvFile* f = kxv_open(path);
    if (f) {
      if (modeFlags & 2) {
        if (kxv_seek(f, 0, SEEK_END) < 0) {
          kxv_close(f);
          return nullptr;
        }
      } else if (kxv_truncate(f) != 0 || kxv_save_header(f) != 0) {
        kxv_close(f);
        return nullptr;
      }
      return f;
    }
  }
  T_stKxvFile* f = kxv_create(path);
  if (!f) return nullptr;
  T_stKxvHeader* h = &f->header;
  h->xmin = h->ymin = h->zmin = 1e300;
  h->xmax = h->ymax = h->zmax = -1e300;
  h->toolIndex = static_cast<int16_t>(toolIndex);
  h->toolRadius = toolRadius;
  h->halfAngle = halfAngle;
  h->tipWidth = tipWidth;
  h->tipRadius = tipRadius;
  h->scale = 1.0;
  h->reserved = 0;
  h->flags = 1;
  if (kxv_save_header(f) != 0) {
    kxv_close(f);
    return nullptr;
  }
  return f;
}

T_stKxvHeader* kxv_header(T_stKxvFile* f) { return &f->header; }
const char* kxv_path(const T_stKxvFile* f) { return f ? f->path : ""; }
int kxv_descriptor(T_stKxvFile* f) {
  flushPending(f);
  return f->fd;
}
int kxv_record_count(const T_stKxvFile* f) { return f->count; }

// ---------------------------------------------------------------------------------------------
// Records.

namespace {

// The fields of a record whose type byte and payload are at `b`; those the type does not carry
// are zero, so that a record read never holds what an earlier one left.
void decodeRecord(const unsigned char* b, int payload, T_stKxvRecord* r) {
  int i = 0;
  for (; i < payload / 8 && i < 6; ++i) r->v[i] = getf64(b + 1 + 8 * i);
  for (; i < 6; ++i) r->v[i] = 0.0;
  r->tag = b[0] == KXV_POINT_TAG ? static_cast<int32_t>(get32(b + 1 + 24)) : 0;
}

}  // namespace

int kxv_read_record(T_stKxvFile* f, T_stKxvRecord* r) {
  if (flushPending(f) != 0) return -2;
  // A record wholly inside the read-ahead is decoded where it lies.
  if (f->bufStart >= 0 && f->position >= f->bufStart && f->position < f->bufStart + static_cast<long>(f->bufLen)) {
    const size_t at = static_cast<size_t>(f->position - f->bufStart);
    const unsigned char* p = f->buf + at;
    const int payload = kxv_payload_size(p[0]);
    if (payload >= 0 && at + 1 + static_cast<size_t>(payload) <= f->bufLen) {
      r->type = p[0];
      decodeRecord(p, payload, r);
      f->position += 1 + payload;
      f->lastSize = 1 + payload;
      ++f->count;
      return 1;
    }
  }
  unsigned char b[KXV_RECORD_MAX];
  ssize_t n = bufferedRead(f, b, 1);
  if (n < 0) return -2;
  if (n == 0) return 0;
  const int type = b[0];
  r->type = b[0];
  const int payload = kxv_payload_size(type);
  if (payload < 0) {
    f->lastSize = 1;
    ++f->count;
    return -3;
  }
  if (payload > 0) {
    n = bufferedRead(f, b + 1, static_cast<size_t>(payload));
    if (n < payload) {
      // The position stays after the type byte and what was read: the file ends inside a record.
      return -1;
    }
  }
  decodeRecord(b, payload, r);
  f->lastSize = 1 + payload;
  ++f->count;
  return 1;
}

int kxv_read_records(T_stKxvFile* f, T_stKxvRecord* records, int max) {
  if (f->outStart >= 0 || f->bufStart < 0) return 0;  // bytes waiting to be written: kxv_read_record
  const long end = f->bufStart + static_cast<long>(f->bufLen);
  long position = f->position;
  int n = 0;
  while (n < max && position >= f->bufStart && position < end) {
    const unsigned char* p = f->buf + (position - f->bufStart);
    const int payload = PayloadSize(p[0]);
    if (payload < 0 || position + 1 + payload > end) break;
    records[n].type = p[0];
    if (payload == 24) {  // a point: starts, lines, slice records
      records[n].v[0] = getf64(p + 1);
      records[n].v[1] = getf64(p + 9);
      records[n].v[2] = getf64(p + 17);
    } else {
      decodeRecord(p, payload, &records[n]);
    }
    position += 1 + payload;
    f->lastSize = 1 + payload;
    ++n;
  }
  f->position = position;
  f->count += n;
  return n;
}

int kxv_write_record(T_stKxvFile* f, const T_stKxvRecord* r) {
  const int payload = kxv_payload_size(r->type);
  if (payload < 0) return -3;
  if (f->writeFailed) return -1;  // bytes before this one are lost: the file cannot be completed
  const size_t size = static_cast<size_t>(1 + payload);
  unsigned char local[KXV_RECORD_MAX];
  unsigned char* b;
  if (f->outStart >= 0 && f->position >= f->outStart &&
      static_cast<size_t>(f->position - f->outStart) + size <= kWriteBuffer) {
    b = f->out + (f->position - f->outStart);
  } else {
    if (flushPending(f) != 0 || syncDescriptor(f) != 0) return -1;
    if (!f->out) f->out = static_cast<unsigned char*>(std::malloc(kWriteBuffer));
    if (f->out) {
      f->outStart = f->position;
      f->outLen = 0;
      b = f->out;
    } else {
      b = local;  // no memory for the window: written straight through
    }
  }
  b[0] = r->type;
  for (int i = 0; i < payload / 8; ++i) putf64(b + 1 + 8 * i, r->v[i]);
  if (r->type == KXV_POINT_TAG) put32(b + 1 + 24, static_cast<uint32_t>(r->tag));
  if (b == local) {
    const ssize_t n = writeFull(f->fd, b, size);
    if (n != static_cast<ssize_t>(size)) {
      if (n > 0) f->position += static_cast<long>(n);
      return -1;
    }
  } else {
    const size_t end = static_cast<size_t>(f->position - f->outStart) + size;
    if (end > f->outLen) f->outLen = end;
  }
  f->lastSize = 1 + payload;
  f->position += 1 + payload;
  ++f->count;
  return 0;
}

void kxv_unread_record(T_stKxvFile* f) {
  if (f->lastSize <= 0) return;
  flushPending(f);  // a failure stays on the handle
  f->position -= f->lastSize;
  if (f->bufStart < 0 || f->position < f->bufStart) {
    f->bufStart = -1;
    f->bufLen = 0;
    ::lseek(f->fd, f->position, SEEK_SET);
  }
  f->lastSize = 0;
  --f->count;
}

long kxv_seek(T_stKxvFile* f, long offset, int origin) {
  f->lastSize = 0;
  f->count = 0;
  if (f->outStart >= 0) {
    // Inside the waiting bytes (a writer going back over what it has just written) nothing
    // needs to reach the file yet.
    const long end = f->outStart + static_cast<long>(f->outLen);
    const long target = origin == SEEK_SET ? offset : origin == SEEK_CUR ? f->position + offset : -1;
    if (target >= f->outStart && target <= end) {
      f->position = target;
      return target;
    }
    if (flushPending(f) != 0) return -1;
  }
  f->bufLen = 0;
  f->bufStart = -1;
  long target;
  if (origin == SEEK_CUR) {
    target = ::lseek(f->fd, f->position + offset, SEEK_SET);
  } else {
    target = ::lseek(f->fd, offset, origin);
  }
  if (target >= 0) f->position = target;
  return target;
}

long kxv_tell(T_stKxvFile* f) { return f->position; }

int kxv_truncate(T_stKxvFile* f) {
  f->lastSize = 0;
  f->count = 0;
  return kxv_truncate_at(f, 0);
}

int kxv_truncate_at(T_stKxvFile* f, long size) {
  const int flushed = flushPending(f);
  f->bufLen = 0;
  f->bufStart = -1;
  const int result = ::ftruncate(f->fd, size);
  if (f->position > size) f->position = size;
  ::lseek(f->fd, f->position, SEEK_SET);
  return flushed != 0 ? -1 : result;
}

int kxv_seek_data(T_stKxvFile* f) {
  unsigned char b[4];
  if (flushPending(f) != 0) return -1;
  f->bufLen = 0;
  f->bufStart = -1;
  if (::lseek(f->fd, 2, SEEK_SET) != 2 || readFull(f->fd, b, 4) != 4) return -1;
  const long offset = static_cast<int32_t>(get32(b));
  if (offset < KXV_BASE_SIZE || offset > fileSize(f->fd)) return -1;
  return kxv_seek(f, offset, SEEK_SET) == offset ? 0 : -1;
}
