/*
 * Splits paths by scanning once and remembering the position just after the last separator met.
 */
#include "objects/pathnames.h"

#include <cstring>

CString PathBaseName(const char* path) {
  if (!path) return CString();
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\' || *c == ':') name = c + 1;
  return CString(name);
}

CString PathFolder(const char* path) {
  if (!path) return CString();
  const char* end = nullptr;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\') end = c + 1;
  // For "a/b.txt", end points at the b, so the length is 2 and the result "a/".
  return end ? CString(path, static_cast<int>(end - path)) : CString();
}

bool IsPlainFileName(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}
