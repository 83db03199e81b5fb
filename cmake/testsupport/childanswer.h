// Runs part of a test in a forked child (to change user, mount a file system of its own or set a
// limit that must not touch the test program) and brings back what the part answers as text.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qv::test {

// `work` runs in the child and its answer comes back; "no pipe", "no child" or "the child did not
// finish" when the child could not be started or did not end normally.
inline std::string ChildAnswer(const std::function<std::string()>& work) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(pipeFd[0]);
    const std::string result = work();
    (void)!::write(pipeFd[1], result.data(), result.size());
    ::close(pipeFd[1]);
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child did not finish";
  return got;
}

}  // namespace qv::test
