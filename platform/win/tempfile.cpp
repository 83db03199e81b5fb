#include "tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir && *dir) ? dir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string CreatePrivateTempFile(const char* prefix, int* fd) {
  std::string templ = TempFolder() + "/" + (prefix ? prefix : "qv") + "XXXXXX";
  const int f = mkstemp(templ.data());  // mkstemp creates the file 0600
  if (fd) *fd = f;
  if (f < 0) return std::string();
  return templ;
}

std::string CreatePrivateTempFileIn(const std::string& folder, const char* prefix, const char* suffix, int* fd) {
  const std::string tail = suffix ? suffix : "";
  std::string templ = folder;
  if (templ.empty()) templ.push_back('.');
  if (templ.back() != '/') templ += '/';
  templ += prefix ? prefix : "qv";
  templ += "XXXXXX";
  templ += tail;
  const int f = mkstemps(templ.data(), static_cast<int>(tail.size()));  // 0600 as mkstemp
  if (fd) *fd = f;
  if (f < 0) return std::string();
  return templ;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace qv
