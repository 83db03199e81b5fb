#include "tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

bool FileReplacement::Begin(const std::string& path, unsigned newFileMode) {
  Abandon();
  std::string target = path;
  struct stat st;
  bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {  // keep the link: replace what it points to
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
    exists = ::stat(target.c_str(), &st) == 0;
  }
  if (exists && !S_ISREG(st.st_mode)) return errno = EINVAL, false;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  std::string prefix = ".";
  prefix += slash == std::string::npos ? target : target.substr(slash + 1);
  prefix += '.';
  int fd = -1;
  std::string temp = CreatePrivateTempFileIn(folder, prefix.c_str(), nullptr, &fd);
  if (fd < 0) return false;
  const mode_t mode = exists ? (st.st_mode & 07777) : static_cast<mode_t>(newFileMode & 07777);
  if (::fchmod(fd, mode) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return errno = err, false;
  }
  m_target = std::move(target);
  m_temp = std::move(temp);
  m_fd = fd;
  return true;
}

bool FileReplacement::Commit() {
  if (!Active()) return errno = EBADF, false;
  // The new contents reach the disk before the rename makes them the file: a power cut after the
  // rename must not leave an empty file in place of the old one.
  bool ok = ::fsync(m_fd) == 0;
  ok = (::close(m_fd) == 0) && ok;
  m_fd = -1;
  if (ok) ok = ::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (ok) {
    m_temp.clear();
    return true;
  }
  Abandon();
  return false;
}

void FileReplacement::Abandon() {
  const int err = errno;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
  errno = err;
}

bool ReplaceFileContents(const std::string& path, const void* data, size_t size, unsigned newFileMode) {
  FileReplacement file;
  if (!file.Begin(path, newFileMode)) return false;
  const char* bytes = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(file.Fd(), bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      file.Abandon();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return file.Commit();
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace qv
