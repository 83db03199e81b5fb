// CFile: an unbuffered binary file over a POSIX descriptor; CMemFile: a file in a memory
// block. CArchive does the buffering. Paths are UTF-8 and passed to the system as they are.
// Failures throw CFileException by pointer (see exceptions.h), except Open, which reports
// through its optional CFileException argument and returns FALSE.
#pragma once

#include "afx/cobject.h"
#include "afx/cstring.h"

class CFileException;

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile();
  explicit CFile(int fd);                      // adopts an open descriptor, not closed on delete
  CFile(const char* fileName, UINT openFlags);  // throws CFileException on failure
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  // Returns the number of bytes read: fewer than asked only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual LONG Seek(LONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual DWORD GetLength() const;
  virtual void SetLength(DWORD newLength);
  virtual DWORD GetPosition() const;
  virtual void Flush();
  virtual void Close();
  virtual void Abort();  // closes, ignoring failures

  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;  // name and extension
  void SetFilePath(const char* path) { m_strFileName = path; }

  static void Rename(const char* oldName, const char* newName);
  static void Remove(const char* fileName);

  int m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  // An empty block that grows by growBytes as it is written.
  explicit CMemFile(UINT growBytes = 1024);
  // Works in the caller's block of `size` bytes (its content is the file). With growBytes 0
  // the block never grows (writing past it throws CMemoryException); otherwise it is moved
  // to a block of this file's own when it must grow, and the caller's block is left alone.
  CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
  // Gives the block to the caller (free() it when it was allocated here) and empties the file.
  BYTE* Detach();

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetLength() const override { return static_cast<DWORD>(m_nFileSize); }
  void SetLength(DWORD newLength) override;
  DWORD GetPosition() const override { return static_cast<DWORD>(m_nPosition); }
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }

 private:
  void Grow(size_t newSize);

  UINT m_nGrowBytes;
  size_t m_nPosition;
  size_t m_nBufferSize;
  size_t m_nFileSize;
  BYTE* m_lpBuffer;
  bool m_bOwnsBuffer;
};
