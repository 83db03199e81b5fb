#include "tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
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
  const mode_t old = umask(077);
  const int f = mkstemp(templ.data());
  umask(old);
  if (fd) *fd = f;
  if (f < 0) return std::string();
  return templ;
}

}  // namespace qv
