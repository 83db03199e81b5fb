// A folder that runs out of room, for tests of outputs written on a full disk. The work runs in a
// child process: when the child may mount (root in a mount namespace of its own) the folder is a
// small file system of its own there, and writes fail as on a full disk (ENOSPC); otherwise the
// child's file size limit stands in for it (EFBIG), set after the preparation so that the files
// it writes are whole. The child's checks come back as text: empty when all held.
#pragma once
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "childanswer.h"

namespace qv::test {

// The file that takes the room of the full file system.
inline std::string FullDiskFiller(const std::string& folder) { return folder + "/.qvfiller"; }

// Names in a folder, sorted; ".", ".." and the filler of a full file system left out.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name != ".qvfiller") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// `room` bytes fit in the folder once `prepare` has run; `run` then works there and says what
// went wrong; it is told whether the folder is a file system of its own. `how` (when given)
// receives "file system" or "file size limit".
inline std::string WithFullDisk(const std::string& folder, size_t room, const std::function<void()>& prepare,
                                const std::function<std::string(bool ownFileSystem)>& run,
                                std::string* how = nullptr) {
  const std::string got = ChildAnswer([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    std::string result;
    const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("qvfull", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
    result = mounted ? "M" : "L";
    prepare();
    if (mounted) {
      // Fill the file system, then give `room` bytes back.
      FILE* f = std::fopen(FullDiskFiller(folder).c_str(), "wb");
      const std::string block(4096, 'f');
      size_t kept = 0;
      while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) kept += 4096;
      if (f) std::fclose(f);
      (void)!::truncate(FullDiskFiller(folder).c_str(), static_cast<off_t>(kept > room ? kept - room : 0));
    } else {
      rlimit limit{room, room};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    return result + run(mounted);
  });
  if (got.empty()) return "the child said nothing";
  if (got == "no pipe" || got == "no child" || got == "the child did not finish") return got;
  if (how) *how = got[0] == 'M' ? "file system" : "file size limit";
  return got.substr(1);
}

}  // namespace qv::test
