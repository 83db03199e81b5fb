// Path helpers of the Windows runtime, accepting "/" and "\" alike. Buffers have the runtime's
// sizes (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT, _MAX_PATH); longer parts are cut to fit.
#pragma once
#include <cstddef>
#include <string_view>

#include "win/windefs.h"

// Splits into drive ("C:" or ""), folder (with its last separator), name and extension (from
// the last point of the name). Any output may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins the parts; a separator ("/") is added after a folder that lacks one, and a point before
// an extension that lacks one.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

// Absolute path of `relPath` against the current folder, "." and ".." folded, "/" as the
// separator, a drive prefix dropped. With a null buffer the result is allocated (free()).
// Returns null when the result does not fit in maxLength characters (terminator included).
char* _fullpath(char* absPath, const char* relPath, size_t maxLength);

// The temporary folder ($TMPDIR, else /tmp) with a trailing "/". Returns the length; when the
// buffer is too small, the size needed (terminator included) and the buffer untouched.
DWORD GetTempPath(DWORD size, LPSTR buffer);
// A temporary file name in `folder` from the first three characters of `prefix`. With unique 0
// the file is created, private (0600), under a new name, which is the usual way to call it;
// otherwise the name is made from the number without creating anything. The result goes to
// `out` (MAX_PATH characters). Returns 0 on failure.
UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR out);

inline DWORD GetTempPathA(DWORD size, LPSTR buffer) { return GetTempPath(size, buffer); }
inline UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR out) {
  return GetTempFileName(folder, prefix, unique, out);
}

namespace qv {
// The folder of a "/"-separated path without its last separator: "/" for a name at the root, ""
// for a bare name.
inline std::string_view PathFolder(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}
// The last name of a "/"-separated path.
inline std::string_view PathName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace qv
