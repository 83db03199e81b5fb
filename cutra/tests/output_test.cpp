// Output channels: the test window's text and limits, numbered files, devices (a pseudo-terminal
// pair stands for the serial line), the spooler through a private CUPS service, and the run's
// progress and Escape.
#include "output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "job.h"
#include "jobtestsupport.h"
#include "afx/cstring.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "machrun.h"
#include "win/tests/cupsdfixture.h"
#include "win/tests/fulldisk.h"
#include "ordinaryuser.h"

using namespace cutratest;

namespace {

std::string EditText(CEdit& edit) {
  CString text;
  edit.GetWindowText(text);
  return static_cast<const char*>(text);
}

class Output : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  qv::ui::MessageBoxRecorder boxes;
  TempDir dir;
};

TEST_F(Output, TestWindowBannersAndLimits) {
  QWidget window;
  auto* widget = new QPlainTextEdit(&window);
  CEdit edit(widget);
  FileOut out;
  out.SetTest(&edit);
  ASSERT_EQ(out.Open(), 1);
  EXPECT_EQ(std::string(kCutraBeginBanner).size(), 103u);
  EXPECT_EQ(std::string(kCutraEndBanner).size(), 106u);
  EXPECT_EQ(out.Write("G0 X1;", -1), 1);
  EXPECT_EQ(out.Write("abc\0def", 7), 1) << "the text ends at a zero byte";
  std::string big(5000, 'x');
  EXPECT_EQ(out.Write(big.c_str(), 5000), 1);
  EXPECT_EQ(out.GetTestText().size(), 103u + 6 + 3 + 1023) << "at most 1023 bytes per write";
  out.Close();
  EXPECT_EQ(EditText(edit), std::string(kCutraBeginBanner) + "G0 X1;abc" + std::string(1023, 'x') + kCutraEndBanner);
  std::string mode;
  EXPECT_EQ(out.GetNameMode(&mode), 0);
  EXPECT_EQ(mode, "<<ON TEST>>");
}

TEST_F(Output, TestWindowTooLarge) {
  QWidget window;
  auto* widget = new QPlainTextEdit(&window);
  CEdit edit(widget);
  FileOut out;
  out.SetTest(&edit);
  ASSERT_EQ(out.Open(), 1);
  const std::string chunk(1000, 'y');
  for (int i = 0; i < 30; ++i) out.Write(chunk.c_str(), 1000);
  const std::string& text = out.GetTestText();
  EXPECT_EQ(text.find("\r\nToo Large ...\r\n"), text.rfind("\r\nToo Large ...\r\n")) << "appended once";
  EXPECT_NE(text.find("\r\nToo Large ...\r\n"), std::string::npos);
  EXPECT_LE(text.size(), static_cast<size_t>(kCutraTestLimit) + 1000 + 20);
  out.Close();
  EXPECT_EQ(EditText(edit), std::string(kCutraBeginBanner) + "\r\nToo large...\r\n" + kCutraEndBanner);
  // A short file while the window already shows 28 600 characters gets the same notice.
  edit.SetWindowText(std::string(28600, 'w').c_str());
  out.Open();
  out.Write(std::string(100, 'z').c_str(), 100);
  out.Close();
  EXPECT_EQ(EditText(edit).substr(28600),
            std::string(kCutraBeginBanner) + "\r\nToo large...\r\n" + kCutraEndBanner);
}

TEST_F(Output, NumberedFiles) {
  struct Case {
    std::string base;
    int first;
    int format;
    std::vector<std::string> names;
  };
  const std::string d = dir.path + "/";
  for (const Case& c : {Case{d + "JOB.U", 0, 0, {d + "JOB.U00", d + "JOB.U01"}},
                        Case{d + "PRG%03d.NC", 7, 1, {d + "PRG007.NC", d + "PRG008.NC"}},
                        Case{d + "BAD%s", 1, 1, {d + "BAD%s01", d + "BAD%s02"}}}) {
    FileOut out;
    out.SetFile(c.base.c_str(), c.first, c.format);
    for (size_t i = 0; i < c.names.size(); ++i) {
      ASSERT_EQ(out.Open(), 1);
      std::string name;
      EXPECT_EQ(out.GetNameMode(&name), 2);
      EXPECT_EQ(name, c.names[i]);
      EXPECT_EQ(out.Write("N", 1), 1);
      EXPECT_EQ(out.Close(), 1);
      EXPECT_EQ(ReadAll(c.names[i]), "N");
    }
  }
  EXPECT_EQ(boxes.Count(), 1u) << "the base that is not a number format is refused with a message";
  FileOut bad;
  bad.SetFile((dir.path + "/missing/JOB.U").c_str(), 0, 0);
  EXPECT_EQ(bad.Open(), 0);
  EXPECT_NE(boxes.Last().text.find("can't be opened"), std::string::npos);
}

TEST_F(Output, FailedWritesAreFailures) {
  FileOut port;
  qv::SerialSettings serial;
  port.SetPort("job", "M", FileOut::kPortDevice, "/dev/full", &serial);
  ASSERT_EQ(port.Open(), 1);
  int room = 0;
  EXPECT_FALSE(port.Window(64, &room)) << "a device lends no room: its bytes go through Write";
  EXPECT_EQ(port.Write("G0\n", -1), 0) << "a write that does not reach the device is no success";
  EXPECT_TRUE(port.Failed());
  port.Close();
}

// A file is written by its own thread: bytes of writes large and small, across its buffers, come
// out whole and in order, also in a next file that takes the buffers of the last; a file of an
// earlier, longer program is emptied first, also when the new one holds nothing. Bytes composed in
// the room the file lends (Window, then Commit of part of what was put there) come in their turn
// between the writes, the rest of the room never.
TEST_F(Output, FilesAreWrittenWholeAndReplaceTheLastProgram) {
  const std::string base = dir.path + "/JOB.U";
  {
    std::FILE* old = std::fopen((base + "00").c_str(), "wb");
    ASSERT_TRUE(old);
    const std::string previous(3 << 20, 'o');
    std::fwrite(previous.data(), 1, previous.size(), old);
    std::fclose(old);
  }
  std::string expected;
  FileOut out;
  out.SetFile(base.c_str(), 0, 0);
  ASSERT_EQ(out.Open(), 1);
  unsigned seed = 7;
  while (expected.size() < (5u << 20)) {
    seed = seed * 1103515245u + 12345u;
    const size_t n = (seed >> 8) % 3 == 0 ? (seed >> 4) % 300000 : (seed >> 4) % 70;
    std::string chunk(n, '\0');
    for (size_t i = 0; i < n; ++i) chunk[i] = static_cast<char>('a' + (expected.size() + i) % 26);
    if ((seed >> 12) % 4 == 0) {
      // Up to the whole buffer asked for, so that a room is also taken from a new buffer.
      const int want = (seed >> 14) % 5 == 0 ? (1 << 20) : static_cast<int>((seed >> 6) % 70000) + 1;
      int room = 0;
      char* lent = out.Window(want, &room);
      ASSERT_TRUE(lent);
      ASSERT_GE(room, want);
      const size_t used = std::min<size_t>(n, static_cast<size_t>(want));
      std::memcpy(lent, chunk.data(), used);
      std::memset(lent + used, '#', static_cast<size_t>(want) - used);  // never committed
      ASSERT_EQ(out.Commit(static_cast<int>(used)), 1);
      chunk.resize(used);
    } else {
      ASSERT_EQ(out.Write(chunk.data(), static_cast<int>(n)), 1);
    }
    expected += chunk;
  }
  EXPECT_EQ(out.Close(), 1);
  EXPECT_FALSE(out.Failed());
  EXPECT_TRUE(ReadAll(base + "00") == expected) << "the file holds every byte in order";
  // A shorter program next, in the buffers the first one filled (they are kept): its own bytes only.
  std::string second;
  FileOut next;
  next.SetFile(base.c_str(), 1, 0);
  ASSERT_EQ(next.Open(), 1);
  for (size_t n = 1; second.size() < (3u << 19); n = n * 7 % 250007) {
    std::string chunk(n, '\0');
    for (size_t i = 0; i < n; ++i) chunk[i] = static_cast<char>('A' + (second.size() + i) % 23);
    ASSERT_EQ(next.Write(chunk.data(), static_cast<int>(n)), 1);
    second += chunk;
  }
  EXPECT_EQ(next.Close(), 1);
  EXPECT_TRUE(ReadAll(base + "01") == second) << "the second file holds its own bytes only";
  // The same name again, nothing written: the file is empty, not the last program.
  FileOut again;
  again.SetFile(base.c_str(), 0, 0);
  ASSERT_EQ(again.Open(), 1);
  EXPECT_EQ(again.Close(), 1);
  EXPECT_EQ(ReadAll(base + "00"), "");
}

// A file that cannot take the program (here the process's file size limit) fails the run, though
// its writes happen after Write returned: at a later Write or at the latest at Close. How soon a
// Write learns of it depends on when the writer thread gets its turn, but the writer holds at
// most 32 buffers of 1 MB: a program of twice that much is refused at a Write however late the
// thread runs (the writes stop at the first refusal). Each case runs in a child process under its
// limit: the child's exit status 0 is the expected outcome (2: not opened, 3: writes never
// refused, 4: no failure).
TEST_F(Output, AFileThatCannotTakeTheProgramIsAFailure) {
  struct Case {
    rlim_t limit;
    size_t chunk;
    int writes;
    bool refused;  // a Write itself reports the failure (else only Close)
    bool lent;     // the bytes composed in the room the file lends: Window and Commit, not Write
  };
  const std::string base = dir.path + "/FULL.U";
  int number = 0;
  for (const Case& c : {Case{200000, 65536, 1024, true, false}, Case{1000, 5000, 1, false, false},
                        Case{200000, 65536, 1024, true, true}, Case{1000, 5000, 1, false, true}}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      FileOut out;
      out.SetFile(base.c_str(), number, 0);
      if (out.Open() != 1) _exit(2);
      const std::string chunk(c.chunk, 'x');
      bool refused = false;
      for (int i = 0; i < c.writes && !refused; ++i) {
        if (!c.lent) {
          refused = out.Write(chunk.data(), static_cast<int>(c.chunk)) == 0;
          continue;
        }
        int room = 0;
        char* lent = out.Window(static_cast<int>(c.chunk), &room);
        if (lent) std::memcpy(lent, chunk.data(), c.chunk);
        refused = !lent || out.Commit(static_cast<int>(c.chunk)) == 0;
      }
      out.Close();
      _exit(!out.Failed() ? 4 : c.refused && !refused ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "limit " << c.limit;
    ++number;
  }
}

// A program that does not fit on the disk never takes the place of the last good one: the
// numbered file and the port's plain file keep their previous program (or are not made), no
// temporary file is left beside them, and the run's message names the file.
TEST_F(Output, AFullDiskKeepsThePreviousProgram) {
  struct Case {
    bool port;
    bool previous;
  };
  const std::string good = "%\nN10 G00 X0 Y0\nN20 G01 X10 Y10 F300\nN30 M30\n%\n";
  for (const Case& c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
    SCOPED_TRACE(std::string(c.port ? "port file" : "numbered file") + (c.previous ? ", previous program" : ", none"));
    TempDir folder;
    const std::string target = c.port ? folder.File("plate.nc") : folder.File("JOB.U00");
    std::string how;
    const std::string outcome = qv::test::WithFullDisk(
        folder.path, 4096, [&] { if (c.previous) WriteText(target, good); },
        [&](bool) -> std::string {
          FileOut out;
          qv::SerialSettings serial;
          if (c.port) out.SetPort("plate", "Router", FileOut::kPortDevice, target.c_str(), &serial);
          else out.SetFile(folder.File("JOB.U").c_str(), 0, 0);
          if (out.Open() != 1) return "not opened";
          const std::string line = "N1000 G01 X123.456 Y654.321 Z-0.200 F1200\n";
          bool refused = false;
          for (int i = 0; i < 20000 && !refused; ++i) refused = out.Write(line.data(), static_cast<int>(line.size())) == 0;
          std::string wrong;
          if (out.Close() != 0) wrong += "closed as a success; ";
          if (!out.Failed()) wrong += "no failure; ";
          if (c.previous ? ReadAll(target) != good : ::access(target.c_str(), F_OK) == 0)
            wrong += "the file is not what it was: " + std::to_string(ReadAll(target).size()) + " bytes; ";
          const std::vector<std::string> left = qv::test::FolderEntries(folder.path);
          if (left.size() != (c.previous ? 1u : 0u)) wrong += "left in the folder: " + std::to_string(left.size()) + "; ";
          const std::string message = MachRunOutputFailure(out);
          if (message.find(target) == std::string::npos || message.find("<<ON") != std::string::npos)
            wrong += "message: " + message + "; ";
          if (message.find(c.previous ? "keeps its previous program" : "No file was made") == std::string::npos)
            wrong += "message: " + message + "; ";
          // The real reason, not a guess.
          if (message.find("failed: no room is left on the disk.") == std::string::npos ||
              message.find("No program was written") == std::string::npos)
            wrong += "message: " + message + "; ";
          return wrong;
        },
        &how);
    EXPECT_EQ(outcome, "") << "full disk by " << how;
  }
}

// A program written whole replaces the previous one and leaves nothing else beside it.
TEST_F(Output, AWholeProgramReplacesThePreviousOne) {
  const std::string target = dir.File("plate.nc");
  WriteText(target, "old program\n");
  for (const bool port : {true, false}) {
    FileOut out;
    qv::SerialSettings serial;
    if (port) out.SetPort("plate", "Router", FileOut::kPortDevice, target.c_str(), &serial);
    else out.SetFile(dir.File("plate.nc%d").c_str(), 7, 1);
    ASSERT_EQ(out.Open(), 1);
    ASSERT_EQ(out.Write("new program\n", -1), 1);
    EXPECT_EQ(out.Close(), 1);
    EXPECT_FALSE(out.Failed());
  }
  EXPECT_EQ(ReadAll(target), "new program\n");
  EXPECT_EQ(ReadAll(dir.File("plate.nc7")), "new program\n");
  EXPECT_EQ(qv::test::FolderEntries(dir.path), (std::vector<std::string>{"plate.nc", "plate.nc7"}));
}

// A run that holds its files (Collate None: one numbered file a toolpath) gives them their names
// only when it ends whole; a stopped run gives none. When one of them cannot take its name, those
// before it are new and it and those after it keep their previous program: the message lists both.
TEST_F(Output, HeldFilesTakeTheirNamesTogetherAndAFailureListsWhatWasWritten) {
  const std::string base = dir.File("JOB.U");
  const auto run = [&](FileOut& out) {
    out.SetFile(base.c_str(), 0, 0);
    out.HoldFiles();
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(out.Open(), 1);
      ASSERT_EQ(out.Write("new\n", -1), 1);
      ASSERT_EQ(out.Close(), 1);
    }
  };
  for (int i = 0; i < 3; ++i) WriteText(base + "0" + std::to_string(i), "old\n");
  {
    FileOut stopped;
    run(stopped);
    EXPECT_EQ(ReadAll(base + "00"), "old\n") << "nothing takes its name before the run ends";
    EXPECT_FALSE(stopped.EndRun(false));
    EXPECT_EQ(stopped.GetKeptFiles().size(), 3u);
    EXPECT_TRUE(stopped.GetWrittenFiles().empty());
    EXPECT_NE(MachRunStoppedOutput(stopped, true).find("No program was written: the run was stopped."),
              std::string::npos);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(base + "0" + std::to_string(i)), "old\n");
  EXPECT_EQ(qv::test::FolderEntries(dir.path).size(), 3u) << "no private file is left";
  FileOut out;
  run(out);
  // The second name is taken by a folder meanwhile: its file cannot take it.
  ASSERT_EQ(::unlink((base + "01").c_str()), 0);
  ASSERT_EQ(::mkdir((base + "01").c_str(), 0755), 0);
  WriteText(base + "01/held", "x");
  EXPECT_FALSE(out.EndRun(true));
  EXPECT_TRUE(out.Failed());
  EXPECT_EQ(ReadAll(base + "00"), "new\n");
  EXPECT_EQ(ReadAll(base + "02"), "old\n");
  const std::string message = MachRunOutputFailure(out);
  EXPECT_NE(message.find("Output to the file \"" + base + "01\" failed"), std::string::npos) << message;
  EXPECT_NE(message.find("Files written:\r\n" + base + "00\r\nFiles that keep their previous program:\r\n" + base +
                         "01\r\n" + base + "02"),
            std::string::npos)
      << message;
}

// Private files that killed runs left beside the files of a run's naming go at its first file
// (the numbered files of its base, the port's file and its units' files), but not a file a running
// program holds nor one of another name.
TEST_F(Output, LeftoversOfKilledRunsGoAtTheNextRun) {
  struct Case {
    bool port;
    std::vector<std::string> stale, kept;
  };
  const Case cases[] = {
      {false,
       {".JOB.U00.Ab12Cd", ".JOB.U07.x9Y8z7", ".JOB.U123.AAAAAA"},
       {".JOB.UX7.Ab12Cd", ".JOB.U07.short", ".OTHER.U01.Ab12Cd"}},
      {true, {".plate.nc.Ab12Cd", ".plate_Layer_1.nc.Qw3rTy"}, {".plate_1.iso.Ab12Cd", ".plates.nc.Ab12Cd"}},
  };
  for (const Case& c : cases) {
    TempDir folder;
    for (const auto& list : {c.stale, c.kept})
      for (const std::string& name : list) WriteText(folder.File(name), "cut program");
    const std::string held = folder.File(c.port ? ".plate_2.nc.HeLd00" : ".JOB.U01.HeLd00");
    WriteText(held, "being written");
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    FileOut out;
    qv::SerialSettings serial;
    if (c.port) out.SetPort("plate", "Router", FileOut::kPortDevice, folder.File("plate.nc").c_str(), &serial);
    else out.SetFile(folder.File("JOB.U").c_str(), 0, 0);
    ASSERT_EQ(out.Open(), 1);
    for (const std::string& name : c.stale) EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
    for (const std::string& name : c.kept) EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(held)) << "held by a running program";
    out.Close();
    ::close(holder);
  }
}

// A port that is a named pipe nobody reads is refused at once, with the reason, instead of
// holding the program until someone reads.
TEST_F(Output, APipeNobodyReadsIsRefusedAtOnce) {
  const std::string fifo = dir.File("port");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileOut out;
  qv::SerialSettings serial;
  out.SetPort("plate", "Router", FileOut::kPortDevice, fifo.c_str(), &serial);
  EXPECT_EQ(out.Open(), 0);
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Error : File " + fifo + " can't be opened: nothing reads the port");
}

// As an ordinary user, the port's file and a numbered file that the user may write are written
// where senders keep them, as opening them in place did: in a shared sticky folder (the file of
// another user), in a folder of another user. The file keeps its owner and its other names.
TEST_F(Output, FilesInFoldersOfOthersAreWrittenAsTheUserMay) {
  if (!qv::test::RunsAsRoot())
    GTEST_SKIP() << "needs folders and files of another owner: run as root, the writes then run as user 65534";
  struct Case {
    bool port;
    mode_t folderMode;
  };
  for (const Case& c : {Case{true, 01777}, Case{false, 01777}, Case{true, 0755}, Case{false, 0755}}) {
    SCOPED_TRACE(std::string(c.port ? "port file" : "numbered file") +
                 (c.folderMode == 01777 ? ", sticky folder" : ", folder of another user"));
    qv::test::SharedDir shared;
    const std::string folder = shared / "spool";
    ASSERT_EQ(::mkdir(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const std::string target = folder + (c.port ? "/plate.nc" : "/JOB.U00");
    WriteText(target, "good program\n");
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const std::string said = qv::test::AsOrdinaryUser([&]() -> std::string {
      FileOut out;
      qv::SerialSettings serial;
      if (c.port) out.SetPort("plate", "Router", FileOut::kPortDevice, target.c_str(), &serial);
      else out.SetFile((folder + "/JOB.U").c_str(), 0, 0);
      if (out.Open() != 1) return "not opened";
      if (out.Write("new program\n", -1) != 1 || out.Close() != 1) return "not written: " + MachRunOutputFailure(out);
      return "";
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(ReadAll(target), "new program\n");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the file keeps its owner";
    EXPECT_EQ(qv::test::FolderEntries(folder).size(), 1u) << "nothing is left beside it";
  }
}

TEST_F(Output, DeviceIsASerialLine) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  qv::SerialSettings serial{38400, 'E', 7, 1, qv::SerialSettings::kRtsCts};
  FileOut out;
  out.SetPort("job", "Router", FileOut::kPortDevice, slave.c_str(), &serial);
  ASSERT_EQ(out.Open(), 1);
  std::string job = "%\r\nG00 X10 Y20\r\nM30\r\n";
  for (int i = 128; i < 256; ++i) job += static_cast<char>(i);
  EXPECT_EQ(out.Write(job.data(), static_cast<int>(job.size())), 1);
  std::string got;
  char buf[512];
  while (got.size() < job.size()) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, job);
  std::string mode;
  EXPECT_EQ(out.GetNameMode(&mode), 1);
  EXPECT_EQ(mode, "<<ON PORT>>");
  EXPECT_EQ(out.GetCounter(), 0);
  out.Close();
  EXPECT_EQ(out.GetCounter(), 1);
  close(master);
}

TEST_F(Output, SpoolerQueue) {
  qv::test::PrivateCupsd cupsd;
  const std::string why = cupsd.Start();
  if (why.rfind("cupsd is not installed", 0) == 0) GTEST_SKIP() << why;
  ASSERT_TRUE(why.empty()) << why;
  FileOut out;
  out.SetPort((dir.path + "/SIGN.KXD").c_str(), "Router", FileOut::kPortSpooler, "q");
  EXPECT_EQ(boxes.Count(), 0u) << "the queue exists";
  ASSERT_EQ(out.Open(), 1);
  std::string job = "IN;PU0,0;PD100,100;";
  job += std::string("\0\x1b\xff", 3);
  EXPECT_EQ(out.Write(job.data(), static_cast<int>(job.size())), 1);
  EXPECT_EQ(out.Close(), 1);
  EXPECT_FALSE(out.Failed());
  EXPECT_EQ(cupsd.WaitForOutput(job.size()), job) << cupsd.Log();
  // A printer that does not exist: the box names the printer and the machine.
  FileOut missing;
  missing.SetPort("job", "Router", FileOut::kPortSpooler, "no-such-printer");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Error : Can't open printer \"no-such-printer\" for Machine \"Router\"");
  EXPECT_EQ(CutraOpenFileOut(&missing), 0);
  EXPECT_EQ(boxes.Count(), 2u);
}

// The progress of a run: bytes read outside a run (a preview reading its toolpaths) leave the
// counter alone, and a counter far beyond the int range of the percentage stays a sound value.
TEST_F(Output, ProgressCountsOnlyInARunAndNeverOverflows) {
  Job job;
  job.BeginRun(nullptr, 0);
  job.EndRun(nullptr);
  const int before = cutra::RunProgressValue(nullptr);
  cutra::RunCount(30L * 1024 * 1024);  // a preview of 30 MB of records
  cutra::RunStep(49);
  EXPECT_EQ(cutra::RunSteps(1000, 25), 1000);
  EXPECT_EQ(cutra::RunProgressValue(nullptr), before);

  // In a run of an empty job (a total of one byte), 30 MB give 3e9 per cent: clamped, not wrapped.
  job.BeginRun(nullptr, 0);
  cutra::RunCount(30L * 1024 * 1024);
  std::string text;
  const int value = cutra::RunProgressValue(&text);
  EXPECT_GT(value, 100);
  EXPECT_EQ(text, std::to_string(value) + " %");
  cutra::RunCount(1L << 50);
  EXPECT_GE(cutra::RunProgressValue(nullptr), value);
  cutra::RunStep(25);
  EXPECT_FALSE(cutra::RunAborted());
  job.EndRun(nullptr);
}

// A job of one toolpath in a run that shows its progress window over a parent.
struct ShownRun {
  Job job;
  Pcr* pcr = nullptr;
  QWidget parentWidget;
  CWnd parent{&parentWidget};
  explicit ShownRun(const std::string& path) {
    job.AddLay();
    pcr = job.AddPcr(path.c_str(), "a", 1);
    job.BeginRun(&parent, 1);
  }
};

// The user presses Escape in the progress window: the next look at the keyboard stops the run.
void PressEscape() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "Machining")
      QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

TEST_F(Output, EscapeStopsTheRunAndHidesTheLog) {
  TempDir d;
  ASSERT_TRUE(WriteKxv(d.File("a"), {Start(0, 0, 0), Line(1, 1, 1), Line(2, 2, 2), End()}));
  ShownRun run(d.File("a"));
  Job& job = run.job;
  Pcr* pcr = run.pcr;
  QWidget& parentWidget = run.parentWidget;
  CWnd& parent = run.parent;
  EXPECT_FALSE(parentWidget.isEnabled()) << "the parent is disabled during the run";
  job.AddMsg("shown only when the run ends normally");
  ASSERT_EQ(pcr->Open(), 1);
  CUTRADATAKXV r;
  ASSERT_EQ(pcr->GetNextData(&r), 1);
  // A program being written when the run stops does not take the place of the previous one.
  WriteText(d.File("P.U00"), "previous program");
  FileOut file;
  file.SetFile(d.File("P.U").c_str(), 0, 0);
  ASSERT_EQ(file.Open(), 1);
  ASSERT_EQ(file.Write("the first lines of the next", -1), 1);
  PressEscape();
  int more = 0;
  while (pcr->GetNextData(&r) && more < 100) ++more;
  EXPECT_LT(more, 3);
  EXPECT_TRUE(cutra::RunAborted());
  file.Close();
  EXPECT_EQ(ReadAll(d.File("P.U00")), "previous program");
  EXPECT_EQ(qv::test::FolderEntries(d.path), (std::vector<std::string>{"P.U00", "a"}));
  EXPECT_EQ(CutraGetNbLayer(&job), 0);
  EXPECT_EQ(CutraGetLayer(&job, 0), nullptr);
  EXPECT_EQ(pcr->GetNextData(&r), 0);
  FileOut out;
  out.SetTest(nullptr);
  EXPECT_EQ(out.Open(), 0);
  EXPECT_EQ(out.Write("x", 1), 0);
  pcr->Close();
  job.EndRun(&parent);
  EXPECT_TRUE(parentWidget.isEnabled());
  EXPECT_EQ(boxes.Count(), 0u) << "an aborted run shows no log";
  EXPECT_FALSE(cutra::RunAborted());
  EXPECT_EQ(CutraGetNbLayer(&job), 1);
  // A run that ends normally shows its log.
  job.BeginRun(nullptr, 0);
  job.AddErr("B");
  job.EndRun(nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "\r\nErr : B");
  EXPECT_NE(boxes.Last().type & MB_SYSTEMMODAL, 0u);
}

// An arc of hundreds of thousands of chords that the panel clip drops one after the other: the
// reading looks at the run while it chords, so Escape stops it in the middle of the arc (the end
// record after it is never reached). The header's box is left unset, so the arc is not refused
// as damaged and only the look at the run can stop it.
TEST_F(Output, EscapeStopsALongArcThatTheClipDrops) {
  TempDir d;
  KxvSpec spec;
  spec.box[0] = spec.box[1] = spec.box[2] = spec.box[3] = spec.box[4] = spec.box[5] = 0;
  // A whole turn of 100 km radius, far from the clip square.
  ASSERT_TRUE(WriteKxv(d.File("a"), {Start(0, 0, 0), Arc(KXV_ARC_CCW, 0, 0, 0, 1e8, 0, 0), End()}, spec));
  ShownRun run(d.File("a"));
  const CVect2D square[4] = {{0.01, 0.01}, {0.02, 0.01}, {0.02, 0.02}, {0.01, 0.02}};
  run.pcr->SetMatrix(std::array<double, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}.data(), 1e-5, 5e-5, 1.0, 1);
  run.pcr->SetClip(1, 0.0, 4, square);
  ASSERT_EQ(run.pcr->Open(), 1);
  PressEscape();
  CUTRADATAKXV r;
  EXPECT_EQ(run.pcr->GetNextData(&r), 0) << "the end record came through: the whole arc was chorded";
  EXPECT_TRUE(cutra::RunAborted());
  run.pcr->Close();
  run.job.EndRun(&run.parent);
}

// Records taken in blocks stop where records read one by one stop after an Escape press: the
// progress and the look at the keyboard come with every record.
TEST_F(Output, EscapeStopsRecordsInBlocksAfterTheSameRecord) {
  TempDir d;
  std::vector<Rec> recs = {Start(0, 0, 0)};
  for (int i = 0; i < 3000; ++i) recs.push_back(Line(i * 0.01, i % 2, -0.5));
  recs.push_back(End());
  ASSERT_TRUE(WriteKxv(d.File("a"), recs));
  int delivered[2] = {0, 0};
  for (int blocks = 0; blocks < 2; ++blocks) {
    ShownRun run(d.File("a"));
    Pcr* pcr = run.pcr;
    ASSERT_EQ(pcr->Open(), 1);
    CUTRADATAKXV r[64];
    ASSERT_EQ(pcr->GetNextData(r), 1);
    PressEscape();
    for (int n; (n = blocks ? pcr->GetNextRecords(r, 64) : pcr->GetNextData(r)) > 0;) delivered[blocks] += n;
    EXPECT_TRUE(cutra::RunAborted());
    pcr->Close();
    run.job.EndRun(&run.parent);
  }
  EXPECT_GT(delivered[0], 0);
  EXPECT_LT(delivered[0], 1000);
  EXPECT_EQ(delivered[1], delivered[0]) << delivered[0];
}

// The library loaded and released by a program that does not link it, as the main program loads
// it: the key watch that a run's progress set on the application goes with the library, so a key
// press after the release calls no code of it.
TEST(OutputRelease, AKeyPressAfterTheLibraryIsReleasedCallsNoneOfItsCode) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(QV_CUTRA_UNLOAD_PROBE, QV_CUTRA_UNLOAD_PROBE, QV_CUTRA_LIBRARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the probe died of signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "the library stays loaded after its release in this build (GNU unique symbols)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not loaded, 3: no progress entry, else a crash reported";
}

}  // namespace
