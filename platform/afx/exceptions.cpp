/*
 * Turns failures into thrown heap objects and into short English messages. The throw helpers build
 * an exception from a cause code. A catcher can ask it for text, and the archive and file classes
 * look that up in a table by cause and pass it to one shared formatter. Errno values become file
 * causes in a separate static mapping, which the throw helpers do not call.
 */
#include "afx/exceptions.h"

#include <cerrno>
#include <cstdio>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Cuts the message to fit maxLength, terminating zero included, and still returns TRUE when it was
// cut.
BOOL CopyMessage(const char* message, const CString& fileName, char* text, UINT maxLength) {
  if (!text || maxLength == 0) return FALSE;
  if (fileName.IsEmpty())
    std::snprintf(text, maxLength, "%s", message);
  else
    std::snprintf(text, maxLength, "%s (%s)", message, static_cast<const char*>(fileName));
  return TRUE;
}

}  // namespace

void CException::Delete() {
  // The object may be gone after this, so the caller must not touch it again.
  if (m_bAutoDelete) delete this;
}

// Classes that do not override this, such as CMemoryException, give an empty text and FALSE.
BOOL CException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (text && maxLength) *text = '\0';
  return FALSE;
}

BOOL CArchiveException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) {
  // Indexed by m_cause, so the order must match the enum.
  static const char* const kText[] = {
      "no error",          "archive error",         "write to an archive opened for reading",
      "unexpected end of file", "read from an archive opened for writing", "bad object or class reference",
      "unexpected or unknown class", "unsupported class version"};
  if (helpContext) *helpContext = 0;
  const int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : generic;
  return CopyMessage(kText[cause], m_strFileName, text, maxLength);
}

BOOL CFileException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) {
  static const char* const kText[] = {
      "no error",        "file error",         "file not found",     "bad path",
      "too many open files", "access denied",  "invalid file",       "cannot remove the current folder",
      "folder full",     "seek error",         "hardware input/output error", "sharing violation",
      "lock violation",  "disk full",          "unexpected end of file"};
  if (helpContext) *helpContext = 0;
  // A cause outside the table falls back to generic: 99 with file "a.txt" gives "file error
  // (a.txt)".
  const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : generic;
  return CopyMessage(kText[cause], m_strFileName, text, maxLength);
}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    // Also reached by -1, the value for no errno.
    default: return generic;
  }
}

void AfxThrowMemoryException() { throw new CMemoryException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowArchiveException(int cause, const char* fileName) { throw new CArchiveException(cause, fileName); }

// The cause is stored as given, not derived from osError; map it with OsErrorToException first.
void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
  throw new CFileException(cause, osError, fileName);
}
