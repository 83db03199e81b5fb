// Exceptions of the class library layer.
//
// They are thrown as pointers to heap objects, as the original code expects:
//     try { ... } catch (CException* e) { ...; e->Delete(); }
// The catcher owns the exception and frees it with Delete(). Delete() frees the object when
// m_bAutoDelete is TRUE (the default, for `new` objects); an exception object made on the
// stack or as a member (e.g. the CFileException handed to CFile::Open to receive the cause)
// must have m_bAutoDelete FALSE, or never be handed to Delete().
#pragma once

#include "afx/cobject.h"
#include "afx/cstring.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  // Frees an exception that was thrown by pointer; does nothing for one owned elsewhere.
  void Delete();
  // Short description of the failure (English, for logs).
  virtual BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr);

  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)

 public:
  explicit CMemoryException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)

 public:
  explicit CNotSupportedException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)

 public:
  enum {
    none = 0,
    generic = 1,
    readOnly = 2,    // writing into a loading archive
    endOfFile = 3,   // the data ends before the value being read
    writeOnly = 4,   // reading from a storing archive
    badIndex = 5,    // a class or object reference outside the archive's map
    badClass = 6,    // unknown class name, or an object of an unexpected class
    badSchema = 7    // stored schema differs from the class's and the class is not versionable
  };
  explicit CArchiveException(int cause = none, const char* fileName = nullptr)
      : m_cause(cause), m_strFileName(fileName) {}
  BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)

 public:
  enum {
    none = 0,
    generic = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14
  };
  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr) override;

  // Cause for an errno value.
  static int OsErrorToException(LONG osError);

  int m_cause;
  LONG m_lOsError;  // errno of the failing call, -1 when none
  CString m_strFileName;
};

// Throw helpers: each throws a new heap exception (m_bAutoDelete TRUE) by pointer.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowArchiveException(int cause, const char* fileName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);
