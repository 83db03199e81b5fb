// Runs part of a test as an ordinary user, for faults that only such a user meets: files that users
// and machine senders keep (shared sticky folders, folders of another owner, read-only files,
// groups) and an installation the user may not write. Root passes every permission, so as root the
// part runs in a forked child that drops to user 65534 (with a second group, 20, standing for the
// sender's); run as an ordinary user already, it runs as that user, and the caller makes the files
// it must not write read-only. Folders the ordinary user can reach are made in /tmp (a test
// program's own temporary folder is private to root), and the child's temporary folder is /tmp.
#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "childanswer.h"

namespace qv::test {

inline constexpr uid_t kUser = 65534;   // the ordinary user the writes run as (nobody)
inline constexpr gid_t kGroup = 65534;  // its own group
inline constexpr gid_t kShared = 20;    // a second group of the user (dialout's role: the sender's group)

// A folder in /tmp that the ordinary user may reach, removed afterwards.
class SharedDir {
 public:
  SharedDir() {
    char templ[] = "/tmp/qvreplaceXXXXXX";
    if (::mkdtemp(templ)) path_ = templ, ::chmod(templ, 0755);
  }
  ~SharedDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline bool RunsAsRoot() { return ::geteuid() == 0; }
// True when the part runs as another user than the owner of the test's files.
inline bool RunsAsAnotherUser() { return RunsAsRoot(); }

// In a child: becomes the ordinary user when the test runs as root (no group of root's kept);
// false when that is refused.
inline bool BecomeOrdinaryUser() {
  if (!RunsAsRoot()) return true;
  // The user's own temporary folder stands for the program's (root's is private).
  ::setenv("TMPDIR", "/tmp", 1);
  const gid_t groups[] = {kShared};
  return ::setgroups(1, groups) == 0 && ::setgid(kGroup) == 0 && ::setuid(kUser) == 0;
}

// Lets the ordinary user pass through every folder above `path` (and into `path`), as a shared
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

// Runs `part` as the ordinary user; the part answers 0 when all went as expected, else a number
// that says which check failed, which is what the call returns (-1 when the child could not be
// started or did not end normally, 250 when it could not change user).
inline int AsOtherUser(const std::function<int()>& part) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(BecomeOrdinaryUser() ? part() : 250);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `work` as the ordinary user (a child that drops to it when the test runs as root); its
// answer comes back: empty when every check held.
inline std::string AsOrdinaryUser(const std::function<std::string()>& work) {
  return ChildAnswer([&] { return BecomeOrdinaryUser() ? work() : std::string("cannot change user"); });
}

}  // namespace qv::test
