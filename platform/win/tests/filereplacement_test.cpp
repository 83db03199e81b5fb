// Files replaced whole where users and machine senders keep them: shared sticky folders, folders
// of another owner, read-only files, files of a group, files with a second name, links to nothing
// yet. The writes run as an ordinary user: as root, the test drops to user 65534 in a forked child
// (root passes every permission, so the faults would not show); run as an ordinary user already,
// it writes as that user, and the cases that need another owner are skipped with the reason.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "win/serialport.h"
#include "win/tempfile.h"
#include "ordinaryuser.h"
#include "win/tests/testdir.h"

namespace {

using qv::test::AsOrdinaryUser;
using qv::test::kGroup;
using qv::test::kShared;
using qv::test::kUser;
using qv::test::RunsAsRoot;
using qv::test::SharedDir;

// Replaces `path` with `bytes` through a replacement; "" or what failed.
std::string Replace(const std::string& path, const std::string& bytes) {
  qv::FileReplacement file;
  if (!file.Begin(path, 0644)) return std::string("begin: ") + std::strerror(errno);
  if (!qv::WriteAll(file.Fd(), bytes.data(), bytes.size())) return std::string("write: ") + std::strerror(errno);
  if (!file.Commit()) return std::string("commit: ") + std::strerror(errno);
  return "";
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Where the user may write the file, the new program takes its place and the file stays what it
// was to its peers: the same owner, group, mode and names; nothing else is left in the folder.
TEST(FileReplacement, FilesUsersAndSendersKeepAreWrittenAsOpeningThemWas) {
  if (!RunsAsRoot())
    GTEST_SKIP() << "needs files of another owner and group: run as root, the writes then run as user 65534";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    bool secondName;
  };
  const Case cases[] = {
      {"a shared sticky folder, a file of another user", 01777, 0, 0, 0, 0666, false},
      {"a folder of another user, a file the user may write", 0755, 0, 0, 0, 0666, false},
      {"the user's own file of the sender's group", 0755, kUser, kUser, kShared, 0664, false},
      {"a file with a second name", 0755, kUser, kUser, kGroup, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedDir dir;
    const std::string folder = dir / "port";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/plate.nc", other = folder + "/sender.nc";
    qvtest::WriteFile(path, "good program\n");
    if (c.secondName) {
      ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    }
    ASSERT_EQ(::chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const struct stat before = StatOf(path);
    EXPECT_EQ(AsOrdinaryUser([&] { return Replace(path, "new program\n"); }), "");
    EXPECT_EQ(qvtest::ReadFile(path), "new program\n");
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (c.secondName) {
      EXPECT_EQ(qvtest::ReadFile(other), "new program\n") << "the second name holds the new program";
    }
    const size_t names = std::distance(std::filesystem::directory_iterator(folder), {});
    EXPECT_EQ(names, c.secondName ? 2u : 1u) << "nothing is left beside the file";
  }
}

// A file the user made read-only to keep a good program is refused, and stays; the reason says so.
// A link to a file that does not exist yet (a sender takes each program away) makes that file.
TEST(FileReplacement, AReadOnlyFileIsRefusedAndALinkToNothingMakesItsFile) {
  SharedDir dir;
  const std::string kept = dir / "kept.nc", link = dir / "port.nc", target = dir / "spool.nc";
  qvtest::WriteFile(kept, "good program\n");
  ASSERT_EQ(::symlink("spool.nc", link.c_str()), 0);
  if (RunsAsRoot()) {
    ASSERT_EQ(::chown(kept.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chown(dir.path().c_str(), kUser, kGroup), 0);
  }
  ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
  const std::string said = AsOrdinaryUser([&] {
    std::string wrong;
    qv::FileReplacement file;
    if (file.Begin(kept, 0644)) wrong += "a read-only file was taken; ";
    else if (errno != EACCES) wrong += std::string("refused with ") + std::strerror(errno) + "; ";
    if (qv::FileWriteFailureReason(kept, EACCES) != "you may not write to the file")
      wrong += "reason: " + qv::FileWriteFailureReason(kept, EACCES) + "; ";
    for (int round = 0; round < 2; ++round) {  // the first program, then the next once it was taken away
      const std::string r = Replace(link, "program " + std::to_string(round) + "\n");
      if (!r.empty()) wrong += "through the link: " + r + "; ";
      if (qvtest::ReadFile(target) != "program " + std::to_string(round) + "\n") wrong += "the link's file; ";
      ::unlink(target.c_str());
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(qvtest::ReadFile(kept), "good program\n");
  EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode)) << "the link stays a link";
}

// A writer killed before its rename leaves its private file beside the target: the next
// replacement of that file removes it, but never one that a running program still holds, nor a
// name of another pattern.
TEST(FileReplacement, LeftoversOfKilledWritersGoButNotThoseHeld) {
  qvtest::TempDir dir;
  const std::string path = dir / "plate.nc";
  qvtest::WriteFile(path, "old\n");
  const std::string stale = dir / ".plate.nc.Ab12Cd", held = dir / ".plate.nc.Zz99yY";
  const std::string other = dir / ".plate.ncx.Ab12Cd";
  for (const std::string& p : {stale, held, other}) qvtest::WriteFile(p, "cut program");
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  {
    qv::FileReplacement file;
    ASSERT_TRUE(file.Begin(path, 0644));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(held)) << "a file a running program holds stays";
    EXPECT_TRUE(std::filesystem::exists(other));
    // The replacement's own private file is held: another program's clean-up leaves it alone.
    qv::RemoveUnheldTemporaries(dir.path(), ".plate.nc.", nullptr);
    EXPECT_TRUE(std::filesystem::exists(file.TemporaryPath()));
  }
  ::close(holder);
}

// The user's reason for each failure, never a guess at a full disk.
TEST(FileReplacement, FailureReasons) {
  qvtest::TempDir dir;
  const std::string file = dir / "plate.nc";
  qvtest::WriteFile(file, "x");
  struct Case {
    std::string path;
    int err;
    const char* reason;
  };
  const Case cases[] = {
      {file, ENOSPC, "no room is left on the disk"},
      {file, EDQUOT, "no room is left on the disk"},
      {file, EROFS, "the disk is read-only"},
      {file, EIO, "an input/output error"},
      {file, ENXIO, "nothing reads the port"},
      {dir / "new.nc", EACCES, "the folder takes no new file"},
      {file, EPERM, "you may not replace the file"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::FileWriteFailureReason(c.path, c.err), c.reason) << c.err;
}

// A port that is a named pipe: with nothing reading it the open fails at once and says so; with a
// reader that stops reading, a write waits in steps, each giving the program its turn, and gives
// up when told; a reader that goes away fails the write without ending the program.
TEST(FileReplacement, APipeWithoutAReaderNeverBlocks) {
  qvtest::TempDir dir;
  const std::string fifo = dir / "port";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  ASSERT_LT(qv::OpenOutputDevice(fifo.c_str(), {}, &error), 0) << "taken with nobody to read it";
  EXPECT_EQ(error, "nothing reads the port");
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int fd = qv::OpenOutputDevice(fifo.c_str(), {}, &error);
  ASSERT_GE(fd, 0) << error;
  ASSERT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK) << "its writes would block the program";
  const std::string program(1 << 20, 'G');  // more than the pipe holds
  int turns = 0;
  auto giveUpAfterThree = [](void* count) { return ++*static_cast<int*>(count) < 3; };
  EXPECT_FALSE(qv::WriteAllWaiting(fd, program.data(), program.size(), giveUpAfterThree, &turns));
  EXPECT_EQ(errno, ECANCELED);
  EXPECT_EQ(turns, 3);
  ::close(reader);
  EXPECT_FALSE(qv::WriteAllWaiting(fd, "G0\n", 3, nullptr, nullptr));
  EXPECT_EQ(errno, EPIPE) << "the program lives on";
  ::close(fd);
}

}  // namespace
