// Writes as an ordinary user, for tests of files that users and machine senders keep (shared
// sticky folders, folders of another owner, read-only files, groups): root passes every
// permission, so as root the work runs in a forked child that drops to user 65534 (with a second
// group, 20, standing for the sender's); run as an ordinary user already, it runs as that user.
// Folders the ordinary user can reach are made in /tmp (a test program's own temporary folder is
// private to root), and the child's temporary folder is /tmp.
#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

// Runs `work` as the ordinary user (a child that drops to it when the test runs as root); its
// answer comes back: empty when every check held.
inline std::string AsOrdinaryUser(const std::function<std::string()>& work) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(pipeFd[0]);
    std::string result;
    const gid_t groups[] = {kShared};
    // The user's own temporary folder stands for the program's (root's is private).
    if (RunsAsRoot()) ::setenv("TMPDIR", "/tmp", 1);
    if (RunsAsRoot() && (::setgroups(1, groups) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0))
      result = "cannot change user";
    else
      result = work();
    (void)!::write(pipeFd[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child did not finish";
  return got;
}

}  // namespace qv::test
