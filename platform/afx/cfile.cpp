/*
 * Reads and writes bytes at a file position, either through POSIX calls on a descriptor or by
 * copying to and from a memory block. For a descriptor the kernel keeps position and length. The
 * memory class keeps its own position, file size and block size; the file size never exceeds the
 * block size, because Write and SetLength call Grow first. An ownership flag in each class decides
 * what its destructor releases.
 */
#include "afx/cfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "afx/exceptions.h"
#include "win/installroot.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

[[noreturn]] void ThrowOs(int err, const CString& fileName) {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, fileName);
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(int fd) : m_hFile(fd), m_bCloseOnDelete(FALSE) {}

CFile::CFile(const char* fileName, UINT openFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  CFileException error;
  // A failed Open leaves m_hFile at hFileNull, so nothing leaks although the destructor does not
  // run for a constructor that throws.
  if (!Open(fileName, openFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = fileName;
  int flags = O_CLOEXEC;
  switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  // For example modeCreate | modeWrite (0x1001) gives O_WRONLY | O_CREAT | O_TRUNC and empties an
  // existing file; adding modeNoTruncate keeps its content. The share and type flags have no
  // effect here.
  if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
  int fd = -1;
  // This value stays when the name is null or empty, so such a call reports a missing file without
  // reaching the system.
  int err = ENOENT;
  if (fileName && *fileName) {
    const std::string path = qv::NativePath(fileName);
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    err = fd < 0 ? errno : 0;
  }
  if (fd >= 0) {
    // Opening a folder as a file is refused, as the original platform did.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      err = EISDIR;
    }
  }
  if (fd < 0) {
    if (error) {
      error->m_cause = CFileException::OsErrorToException(err);
      error->m_lOsError = err;
      error->m_strFileName = fileName;
    }
    return FALSE;
  }
  m_hFile = fd;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  char* p = static_cast<char*>(buffer);
  size_t done = 0;
  // A single read may return less than asked before the end, for instance from a pipe, so the loop
  // goes on until count is reached or read returns 0.
  while (done < count) {
    const ssize_t n = ::read(m_hFile, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOs(errno, m_strFileName);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_hFile, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOs(errno, m_strFileName);
    }
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    done += static_cast<size_t>(n);
  }
}

LONG CFile::Seek(LONG offset, UINT from) {
  const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
  const off_t at = ::lseek(m_hFile, offset, whence);
  if (at < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<LONG>(at);
}

DWORD CFile::GetLength() const {
  struct stat st;
  if (::fstat(m_hFile, &st) != 0) ThrowOs(errno, m_strFileName);
  return static_cast<DWORD>(st.st_size);
}

void CFile::SetLength(DWORD newLength) {
  if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) ThrowOs(errno, m_strFileName);
}

DWORD CFile::GetPosition() const {
  const off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
  if (at < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<DWORD>(at);
}

void CFile::Flush() {
  // EINVAL comes from descriptors that cannot be synced, such as pipes, and EROFS from read-only
  // file systems; neither counts as a failure.
  if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
    ThrowOs(errno, m_strFileName);
}

void CFile::Close() {
  const int fd = m_hFile;
  // The members are reset before close runs, so a throw leaves the object closed and the
  // destructor will not close the same number again, which may by then belong to another file.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  if (fd != hFileNull && ::close(fd) != 0 && errno != EINTR) ThrowOs(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::close(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const {
  // Whichever separator comes last wins. For "a/b.txt" slash is 1 and Mid(2) gives "b.txt";
  // without a separator it is -1 and the whole name is returned.
  const int slash = std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind('\\'));
  return m_strFileName.Mid(slash + 1);
}

void CFile::Rename(const char* oldName, const char* newName) {
  if (::rename(qv::NativePath(oldName ? oldName : "").c_str(), qv::NativePath(newName ? newName : "").c_str()) != 0)
    ThrowOs(errno, oldName);
}

void CFile::Remove(const char* fileName) {
  if (!fileName || !*fileName) AfxThrowFileException(CFileException::fileNotFound, ENOENT, fileName);
  if (::unlink(qv::NativePath(fileName).c_str()) != 0) ThrowOs(errno, fileName);
}

// ---- CMemFile ----

CMemFile::CMemFile(UINT growBytes)
    : m_nGrowBytes(growBytes ? growBytes : 1024),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(nullptr),
      m_bOwnsBuffer(true) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bOwnsBuffer(true) {
  Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile() {
  if (m_bOwnsBuffer) std::free(m_lpBuffer);
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
  if (m_bOwnsBuffer) std::free(m_lpBuffer);
  m_lpBuffer = buffer;
  m_nBufferSize = size;
  m_nFileSize = size;
  m_nPosition = 0;
  m_nGrowBytes = growBytes;
  m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach() {
  BYTE* block = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bOwnsBuffer = true;
  // A block attached with growBytes 0 could not grow; the emptied file gets an increment so that
  // it can be written again.
  if (!m_nGrowBytes) m_nGrowBytes = 1024;
  return block;
}

void CMemFile::Grow(size_t newSize) {
  if (newSize <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // The size doubles, then is rounded up to a multiple of m_nGrowBytes: with a 100-byte block, an
  // increment of 1024 and newSize 150, size goes 100, 200, 1024.
  size_t size = m_nBufferSize ? m_nBufferSize : m_nGrowBytes;
  while (size < newSize) size = size < 0x40000000 ? size * 2 : size + 0x40000000;  // amortised
  size = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  BYTE* block;
  if (m_bOwnsBuffer) {
    block = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
    if (!block) AfxThrowMemoryException();
  } else {
    block = static_cast<BYTE*>(std::malloc(size));
    if (!block) AfxThrowMemoryException();
    if (m_nFileSize) std::memcpy(block, m_lpBuffer, m_nFileSize);
    m_bOwnsBuffer = true;
  }
  m_lpBuffer = block;
  m_nBufferSize = size;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Seek may have moved past the end; without this test the unsigned subtraction below would wrap.
  if (m_nPosition >= m_nFileSize) return 0;
  const size_t n = std::min<size_t>(count, m_nFileSize - m_nPosition);
  std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  const size_t endAt = m_nPosition + count;
  Grow(endAt);
  // Fills the gap left by a seek past the end: with 10 bytes, position 15 and count 5, bytes 10 to
  // 14 become zero and the file is 20 long.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition = endAt;
  if (endAt > m_nFileSize) m_nFileSize = endAt;
}

LONG CMemFile::Seek(LONG offset, UINT from) {
  long long base = from == current ? static_cast<long long>(m_nPosition)
                                   : (from == end ? static_cast<long long>(m_nFileSize) : 0);
  const long long at = base + offset;
  if (at < 0) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = static_cast<size_t>(at);
  return static_cast<LONG>(at);
}

void CMemFile::SetLength(DWORD newLength) {
  Grow(newLength);
  // Shrinking keeps the block, so bytes beyond the end may hold old data and must be cleared when
  // the file grows back over them.
  if (newLength > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, newLength - m_nFileSize);
  m_nFileSize = newLength;
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close() {
  // An attached block stays with its owner; either way this file drops the content and is left
  // empty and writable.
  if (m_bOwnsBuffer) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bOwnsBuffer = true;
  if (!m_nGrowBytes) m_nGrowBytes = 1024;
}
