// Output devices: a pseudo-terminal pair stands for the serial line; the settings reach the line
// and the bytes written arrive unchanged on the other side.
#include "win/serialport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct PtyPair {
  int master = -1;
  std::string slave;
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~PtyPair() {
    if (master >= 0) close(master);
  }
  std::string ReadAvailable(size_t want) const {
    std::string got;
    char buf[4096];
    while (got.size() < want) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
};

TEST(SerialPort, SettingsReachTheLineAndBytesArriveUnchanged) {
  struct Case {
    qv::SerialSettings s;
    speed_t speed;
  };
  const Case cases[] = {
      {{9600, 'N', 8, 1, qv::SerialSettings::kNone}, B9600},
      {{19200, 'E', 7, 2, qv::SerialSettings::kXonXoff}, B19200},
      {{115200, 'O', 8, 1, qv::SerialSettings::kRtsCts}, B115200},
  };
  for (const Case& c : cases) {
    PtyPair pty;
    ASSERT_FALSE(pty.slave.empty());
    std::string error;
    const int fd = qv::OpenOutputDevice(pty.slave.c_str(), c.s, &error);
    ASSERT_GE(fd, 0) << error;
    // What the line takes (a pseudo-terminal keeps 8 bits without parity whatever it is told).
    termios t;
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.s.stopBits == 2);
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.s.handshake == qv::SerialSettings::kXonXoff);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.s.handshake == qv::SerialSettings::kRtsCts);
    // What it is told.
    termios want{};
    ASSERT_TRUE(qv::MakeSerialTermios(c.s, &want));
    EXPECT_EQ((want.c_cflag & PARENB) != 0, c.s.parity != 'N');
    EXPECT_EQ((want.c_cflag & PARODD) != 0, c.s.parity == 'O');
    EXPECT_EQ(want.c_cflag & CSIZE, c.s.dataBits == 7 ? CS7 : CS8);
    EXPECT_EQ(want.c_lflag & ICANON, 0u);
    EXPECT_EQ(want.c_oflag & OPOST, 0u);
    // No translation of line ends or other bytes on the way (raw line).
    std::string bytes = "%\r\nN10 G00 X1.000\n";
    for (int i = 1; i < 256; ++i)
      if (i != 0x11 && i != 0x13) bytes += static_cast<char>(i);  // XON/XOFF are flow control
    ASSERT_TRUE(qv::WriteAll(fd, bytes.data(), bytes.size()));
    EXPECT_EQ(pty.ReadAvailable(bytes.size()), bytes);
    close(fd);
  }
}

TEST(SerialPort, BadSettingsAndMissingDevicesFail) {
  PtyPair pty;
  ASSERT_FALSE(pty.slave.empty());
  std::string error;
  EXPECT_LT(qv::OpenOutputDevice(pty.slave.c_str(), {12345, 'N', 8, 1, 0}, &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_LT(qv::OpenOutputDevice(pty.slave.c_str(), {9600, 'X', 8, 1, 0}, &error), 0);
  EXPECT_LT(qv::OpenOutputDevice("/nonexistent-folder/ttyQ0", {}, &error), 0);
  EXPECT_LT(qv::OpenOutputDevice("", {}, &error), 0);
  // A plain file is never opened in place: the bytes go to a private file beside it, which takes
  // its name once committed; until then, and after an abandon, the old contents stay.
  char folder[] = "/tmp/qvserialXXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string path = std::string(folder) + "/port.nc";
  std::ofstream(path, std::ios::binary) << "old contents";
  EXPECT_LT(qv::OpenOutputDevice(path.c_str(), {}, &error), 0) << "a plain file needs its replacement";
  auto contents = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const bool commit : {false, true}) {
    qv::FileReplacement file;
    const int fd = qv::OpenOutputDevice(path.c_str(), {}, &error, &file);
    ASSERT_GE(fd, 0) << error;
    ASSERT_TRUE(qv::WriteAll(fd, "new", 3));
    EXPECT_EQ(contents(), "old contents");
    if (commit) EXPECT_TRUE(file.Commit());
    else file.Abandon();
    EXPECT_EQ(contents(), commit ? "new" : "old contents");
    EXPECT_FALSE(file.Active());
  }
  // A new file the same way, where none was.
  const std::string fresh = std::string(folder) + "/fresh.nc";
  {
    qv::FileReplacement file;
    ASSERT_GE(qv::OpenOutputDevice(fresh.c_str(), {}, &error, &file), 0) << error;
    EXPECT_NE(access(fresh.c_str(), F_OK), 0) << "nothing under the name before the commit";
  }
  EXPECT_NE(access(fresh.c_str(), F_OK), 0) << "a replacement dropped unfinished leaves nothing";
  unlink(path.c_str());
  EXPECT_EQ(rmdir(folder), 0) << "no temporary file is left";
}

TEST(SerialPort, SettingsFromTheMachineFile) {
  char path[] = "/tmp/qvmachineXXXXXX";
  const int tmp = mkstemp(path);
  ASSERT_GE(tmp, 0);
  const std::string text =
      "[Principal]\r\nPortSpeed=19200\r\nPortParity=e\r\nPortDataBits=7\r\nPortStopBits=2\r\nPortHandshake=2\r\n"
      "[Other]\r\nPortSpeed=1234\r\nPortParity=Q\r\nPortDataBits=9\r\nPortStopBits=3\r\nPortHandshake=5\r\n";
  ASSERT_EQ(write(tmp, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(tmp);
  const qv::SerialSettings a = qv::ReadSerialSettings(path);
  EXPECT_EQ(a.speed, 19200);
  EXPECT_EQ(a.parity, 'E');
  EXPECT_EQ(a.dataBits, 7);
  EXPECT_EQ(a.stopBits, 2);
  EXPECT_EQ(a.handshake, 2);
  const qv::SerialSettings b = qv::ReadSerialSettings(path, "Other");  // out of range: defaults
  EXPECT_EQ(b.speed, 9600);
  EXPECT_EQ(b.parity, 'N');
  EXPECT_EQ(b.dataBits, 8);
  EXPECT_EQ(b.stopBits, 1);
  EXPECT_EQ(b.handshake, 0);
  unlink(path);
}

}  // namespace
