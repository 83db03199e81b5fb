// Runs part of a test as an ordinary user who owns none of the test's files, for faults that only
// such a user meets (an installation it may not write). A test program started by root runs the
// part in a child process under the user "nobody" (uid and gid 65534); one started by an ordinary
// user runs it in a child as itself, and the caller makes the files it must not write read-only.
// The child sees the test's folders as the parent left them; the part answers 0 when all went as
// expected, else a number that says which check failed, which is what the call returns (or -1
// when the child could not be started or did not end normally).
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qv::test {

inline constexpr unsigned kNobody = 65534;

// Lets another user pass through every folder above `path` (and into `path`), as a shared
// installation is: search permission for others is added to the folders the test owns.
inline void LetOthersThrough(const std::string& path) {
  std::string p = path;
  while (!p.empty() && p != "/") {
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
      ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH | S_IROTH);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) break;
    p.resize(slash == 0 ? 1 : slash);
  }
}

// True when the part below runs as another user than the owner of the test's files.
inline bool RunsAsAnotherUser() { return ::geteuid() == 0; }

inline int AsOtherUser(const std::function<int()>& part) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(250);
    ::_exit(part());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace qv::test
