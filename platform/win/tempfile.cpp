#include "tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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

namespace {

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The private file's prefix beside `target`: ".<name>."
std::string PrivatePrefix(const std::string& target) { return "." + NamePart(target) + "."; }

// Errors of a folder that takes no new file, or of a rename that is refused: the file is then
// rewritten in place.
bool RefusedHere(int err) { return err == EACCES || err == EPERM || err == EROFS || err == EXDEV || err == EBUSY; }

bool PreadAll(int fd, char* buffer, size_t size, off_t at, size_t* got) {
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    *got = static_cast<size_t>(n);
    return true;
  }
}

bool PwriteAll(int fd, const char* bytes, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
    if (n < 0) return std::string();
    to.resize(static_cast<size_t>(n));
    if (to.empty()) return errno = ENOENT, std::string();
    // A relative link is read from the link's own folder.
    p = to[0] == '/' ? to : (p.find('/') == std::string::npos ? to : FolderPart(p) + "/" + to);
  }
  errno = ELOOP;
  return std::string();
}

bool IsTemporaryName(const std::string& name, const std::string& prefix, const char* suffix) {
  const size_t tail = suffix ? std::strlen(suffix) : 0;
  if (name.size() != prefix.size() + 6 + tail || name.compare(0, prefix.size(), prefix) != 0 ||
      (tail && name.compare(name.size() - tail, tail, suffix) != 0))
    return false;
  for (size_t i = prefix.size(); i < prefix.size() + 6; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void RemoveIfUnheld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    ::unlink(path.c_str());
  ::close(fd);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  return names;
}

void RemoveUnheldTemporaries(const std::string& folder, const std::string& prefix, const char* suffix) {
  if (prefix.size() < 3) return;
  const int err = errno;
  for (const std::string& name : FolderNames(folder))
    if (IsTemporaryName(name, prefix, suffix)) RemoveIfUnheld(folder + "/" + name);
  errno = err;
}

bool FileReplacement::Begin(const std::string& path, unsigned newFileMode) {
  Abandon();
  if (path.empty()) return errno = ENOENT, false;
  // Through a link the file it names is replaced; a link to nothing yet makes that file.
  const std::string target = FollowLinks(path);
  if (target.empty()) return false;
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return errno = EINVAL, false;
  // A file the user may not write (made read-only to keep it) is refused, as opening it would be.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  const std::string folder = FolderPart(target);
  const std::string prefix = PrivatePrefix(target);
  // What a writer killed before its rename left beside the file goes.
  RemoveUnheldTemporaries(folder, prefix, nullptr);
  int fd = -1;
  std::string temp = CreatePrivateTempFileIn(folder, prefix.c_str(), nullptr, &fd);
  bool inPlace = exists && st.st_nlink > 1;  // a rename would leave its other names the old file
  if (fd < 0) {
    // The folder takes no new file: the contents wait in the temporary folder and are written
    // over the file in place.
    if (!exists || !RefusedHere(errno)) return false;
    temp = CreatePrivateTempFileIn(TempFolder(), prefix.c_str(), nullptr, &fd);
    if (fd < 0) return false;
    inPlace = true;
  }
  // Held while it is ours: a program cleaning up leftovers leaves it alone.
  ::flock(fd, LOCK_EX | LOCK_NB);
  if (!inPlace && exists) {
    // The new file takes the owner and group of the one it replaces; where the user may not give
    // them, the file is rewritten in place and keeps them.
    struct stat made;
    if (::fstat(fd, &made) == 0 && (made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0)
      inPlace = true;
  }
  if (!inPlace) {
    const mode_t mode = exists ? (st.st_mode & 07777) : static_cast<mode_t>(newFileMode & 07777);
    if (::fchmod(fd, mode) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return errno = err, false;
    }
  }
  m_target = target;
  m_temp = std::move(temp);
  m_fd = fd;
  m_inPlace = inPlace;
  m_exists = exists;
  return true;
}

bool FileReplacement::Commit() {
  if (!Active()) return errno = EBADF, false;
  bool ok = true;
  if (!m_inPlace) {
    // The new contents reach the disk before the rename makes them the file: a power cut after
    // the rename must not leave an empty file in place of the old one. Renamed while still held,
    // so that it is never found unheld under its private name.
    ok = ::fsync(m_fd) == 0;
    if (ok && ::rename(m_temp.c_str(), m_target.c_str()) == 0) {
      m_temp.clear();
      ok = ::close(m_fd) == 0;
      m_fd = -1;
      return ok;
    }
    // A rename refused over an existing file (a sticky folder, a file of another user): the file
    // is rewritten in place.
    if (!ok || !m_exists || !RefusedHere(errno)) {
      Abandon();
      return false;
    }
  }
  ok = RewriteFileInPlace(m_fd, m_target);
  Abandon();
  return ok;
}

void FileReplacement::Abandon() {
  const int err = errno;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());  // before the close: never found unheld
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_temp.clear();
  m_inPlace = m_exists = false;
  errno = err;
}

bool RewriteFileInPlace(int source, const std::string& target) {
  struct stat from;
  if (::fstat(source, &from) != 0) return false;
  const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (out < 0) return false;
  struct stat st;
  bool ok = ::fstat(out, &st) == 0 && (S_ISREG(st.st_mode) || (errno = EINVAL, false));
  // The room first: a disk that cannot take the new contents leaves the old ones whole.
  if (ok) {
    const int err = ::posix_fallocate(out, 0, from.st_size > 0 ? from.st_size : 1);
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) ok = (errno = err, false);
  }
  static constexpr size_t kChunk = 1 << 16;
  std::unique_ptr<char[]> buffer(ok ? new (std::nothrow) char[kChunk] : nullptr);
  if (ok && !buffer) ok = (errno = ENOMEM, false);
  for (off_t at = 0; ok && at < from.st_size;) {
    size_t got = 0;
    ok = PreadAll(source, buffer.get(), kChunk, at, &got);
    if (ok && got == 0) ok = (errno = EIO, false);  // the private copy ended early
    if (ok) ok = PwriteAll(out, buffer.get(), got, at);
    at += static_cast<off_t>(got);
  }
  if (ok) ok = ::ftruncate(out, from.st_size) == 0;
  if (ok) ok = ::fsync(out) == 0;
  const int err = errno;
  if (::close(out) != 0 && ok) return false;
  errno = err;
  return ok;
}

std::string FileWriteFailureReason(const std::string& path, int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "no room is left on the disk";
    case EROFS:
      return "the disk is read-only";
    case EIO:
      return "an input/output error";
    case ENXIO:
      return "nothing reads the port";
    case EACCES:
    case EPERM: {
      const std::string target = FollowLinks(path);
      struct stat st;
      if (!target.empty() && ::stat(target.c_str(), &st) == 0 &&
          ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return "you may not write to the file";
      return target.empty() || ::stat(target.c_str(), &st) == 0 ? "you may not replace the file"
                                                                  : "the folder takes no new file";
    }
    default:
      return std::strerror(err);
  }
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
