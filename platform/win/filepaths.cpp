/*
 * Splits, joins and resolves paths as text and makes temporary file names, taking both separators
 * on input. _fullpath asks the system only for the current folder: the path need not exist, and
 * ".." removes the name before it without following links. Splitting and joining cut text that is
 * too long, while the other functions report failure or the size needed and deliver no shortened
 * path.
 */
#include "filepaths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tempfile.h"

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

bool HasDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Copies at most capacity - 1 characters and terminates.
void CopyPart(char* out, size_t capacity, std::string_view part) {
  if (!out) return;
  // The capacity must be at least 1, since capacity - 1 would wrap at 0.
  const size_t n = part.size() < capacity - 1 ? part.size() : capacity - 1;
  if (n) std::memcpy(out, part.data(), n);
  out[n] = '\0';
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string_view p = path ? path : "";
  std::string_view d;
  if (HasDrive(p)) {
    d = p.substr(0, 2);
    p.remove_prefix(2);
  }
  size_t lastSep = std::string_view::npos;
  for (size_t i = 0; i < p.size(); ++i)
    if (IsSep(p[i])) lastSep = i;
  const std::string_view folder = lastSep == std::string_view::npos ? std::string_view() : p.substr(0, lastSep + 1);
  const std::string_view name = p.substr(folder.size());
  // The point is sought in the last name only, so one in a folder name does not count.
  // "C:\a.b\draw.tar.gz" gives "C:", "\a.b\", "draw.tar" and ".gz"; ".profile" is all extension
  // with an empty name.
  const size_t dot = name.rfind('.');
  CopyPart(drive, _MAX_DRIVE, d);
  CopyPart(dir, _MAX_DIR, folder);
  CopyPart(fname, _MAX_FNAME, dot == std::string_view::npos ? name : name.substr(0, dot));
  CopyPart(ext, _MAX_EXT, dot == std::string_view::npos ? std::string_view() : name.substr(dot));
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  // Built apart from the output, so path may be the same buffer as one of the parts.
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (!IsSep(out.back())) out += '/';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  CopyPart(path, _MAX_PATH, out);
}

char* _fullpath(char* absPath, const char* relPath, size_t maxLength) {
  std::string p = relPath ? relPath : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  // Without its drive, "C:draw" is relative to the current folder.
  if (HasDrive(p)) p.erase(0, 2);
  if (p.empty() || p[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return nullptr;
    std::string base = cwd;
    std::free(cwd);
    p = p.empty() ? base : base + "/" + p;
  }
  // Splitting loses a final separator, so it is noted here and put back at the end. From /srv/a,
  // "..\b\.\c\" becomes "/srv/b/c/".
  const bool trailing = p.back() == '/';
  // The parts are views into p, which must stay unchanged until they are joined.
  std::vector<std::string_view> parts;
  std::string_view rest = p;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // above the top stays at the top
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  if (out.empty() || trailing) out += '/';
  if (absPath) {
    if (out.size() + 1 > maxLength) return nullptr;
    std::memcpy(absPath, out.c_str(), out.size() + 1);
    return absPath;
  }
  // Without a buffer maxLength plays no part; null then means that memory ran out.
  char* copy = static_cast<char*>(std::malloc(out.size() + 1));
  if (copy) std::memcpy(copy, out.c_str(), out.size() + 1);
  return copy;
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  const std::string folder = qv::TempFolder() + (qv::TempFolder() == "/" ? "" : "/");
  // For "/tmp/", a size of 6 succeeds and returns 5, while a size of 5 returns 6. A result larger
  // than size thus means nothing was written.
  if (!buffer || size < folder.size() + 1) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR out) {
  if (!folder || !out) return 0;
  std::string dir = folder;
  for (char& c : dir)
    if (c == '\\') c = '/';
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) dir.push_back('.');
  const std::string pre = std::string(prefix ? prefix : "").substr(0, 3);
  std::string name;
  if (unique == 0) {
    int fd = -1;
    name = qv::CreatePrivateTempFileIn(dir, pre.c_str(), ".TMP", &fd);
    if (fd < 0) return 0;
    // Only the name is handed on; the empty file stays and keeps the name taken.
    close(fd);
    if (name.size() + 1 > MAX_PATH) {
      // The caller will not learn this name, so the file would be left behind.
      unlink(name.c_str());
      return 0;
    }
    // The number the platform returns is only tested against 0.
    unique = 1;
    for (char c : name) unique = unique * 31u + static_cast<unsigned char>(c);
    if (unique == 0) unique = 1;
  } else {
    char num[16];
    // Only the low 16 bits enter the name, though the full number is returned. Folder "/tmp",
    // prefix "draw" and 0x1A2B give "/tmp/dra1A2B.TMP".
    std::snprintf(num, sizeof num, "%X", unique & 0xFFFFu);
    name = dir + "/" + pre + num + ".TMP";
    if (name.size() + 1 > MAX_PATH) return 0;
  }
  std::memcpy(out, name.c_str(), name.size() + 1);
  return unique;
}
