// Serial lines and output devices through termios.
#include "win/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "win/profile.h"

namespace qv {

namespace {

// Gives 0 for a rate outside the list, and callers test for that before using the code. On Linux 0
// is also B0, the hang-up rate, so it must not reach the speed setters.
speed_t SpeedCode(int speed) {
  switch (speed) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
  }
}

void Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

// Each key is checked on its own, so one bad value leaves the others in effect. A null or empty
// file name gives the defaults.
SerialSettings ReadSerialSettings(const char* machineFile, const char* section) {
  SerialSettings s;
  if (!machineFile || !*machineFile) return s;
  const int speed = ProfileGetInt(machineFile, section, "PortSpeed", s.speed);
  if (SpeedCode(speed) != 0) s.speed = speed;
  const std::string parity = ProfileGetString(machineFile, section, "PortParity", "N");
  // The size test comes first because strchr would also find the NUL of an empty string. Clearing
  // bit 0x20 makes the letter upper case: 'e' (0x65) becomes 'E' (0x45).
  if (parity.size() == 1 && std::strchr("NnEeOo", parity[0])) s.parity = static_cast<char>(parity[0] & ~0x20);
  const int bits = ProfileGetInt(machineFile, section, "PortDataBits", s.dataBits);
  if (bits >= 5 && bits <= 8) s.dataBits = bits;
  const int stop = ProfileGetInt(machineFile, section, "PortStopBits", s.stopBits);
  if (stop == 1 || stop == 2) s.stopBits = stop;
  const int hs = ProfileGetInt(machineFile, section, "PortHandshake", s.handshake);
  if (hs >= SerialSettings::kNone && hs <= SerialSettings::kRtsCts) s.handshake = hs;
  return s;
}

// Values are checked before `t` is touched, so a refusal leaves it as it was. The flags are edited
// on top of what `t` holds, so the caller fills it first.
bool MakeSerialTermios(const SerialSettings& s, termios* t, std::string* error) {
  const speed_t speed = SpeedCode(s.speed);
  if (!speed) return Fail(error, "unsupported speed " + std::to_string(s.speed)), false;
  // The data bits range also guards the index into `sizes` below.
  if (s.dataBits < 5 || s.dataBits > 8 || (s.stopBits != 1 && s.stopBits != 2) ||
      (s.parity != 'N' && s.parity != 'E' && s.parity != 'O') || s.handshake < 0 || s.handshake > 2)
    return Fail(error, "unsupported line settings"), false;
  // Must precede the size and parity flags, since it sets eight bits and no parity itself.
  cfmakeraw(t);
  cfsetispeed(t, speed);
  cfsetospeed(t, speed);
  // The size is a bit field, not a set of switches: with CS8 left in place, adding CS7 would still
  // read as CS8.
  t->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // Seven data bits pick index 2, CS7. CLOCAL ignores the modem control lines and CREAD turns the
  // receiver on.
  t->c_cflag |= sizes[s.dataBits - 5] | CLOCAL | CREAD;
  if (s.parity != 'N') t->c_cflag |= PARENB;
  if (s.parity == 'O') t->c_cflag |= PARODD;
  if (s.stopBits == 2) t->c_cflag |= CSTOPB;
  // The raw mode clears only IXON of these three, so the others could linger from earlier use of
  // the line.
  t->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (s.handshake == SerialSettings::kXonXoff) t->c_iflag |= IXON | IXOFF;
  if (s.handshake == SerialSettings::kRtsCts) t->c_cflag |= CRTSCTS;
  return true;
}

// Starts from the line's current attributes so that fields the settings don't cover are kept.
bool ApplySerialSettings(int fd, const SerialSettings& s, std::string* error) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return Fail(error, std::strerror(errno)), false;
  if (!MakeSerialTermios(s, &t, error)) return false;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return Fail(error, std::strerror(errno)), false;
  return true;
}

// Only ENOENT counts as a file still to be made. Another failure, such as a folder that may not be
// searched, gives false, and OpenOutputDevice then reports it from its own open.
bool IsPlainFilePath(const char* path) {
  if (!path || !*path) return false;
  struct stat st;
  return ::stat(path, &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

// The descriptor of a plain file belongs to `file`, which closes it on Commit or Abandon; in the
// other cases the caller closes it.
int OpenOutputDevice(const char* path, const SerialSettings& settings, std::string* error, FileReplacement* file) {
  if (!path || !*path) return Fail(error, "no device name"), -1;
  if (IsPlainFilePath(path)) {
    if (!file) return Fail(error, "a plain file is written through a replacement"), -1;
    if (!file->Begin(path, 0644)) return Fail(error, std::strerror(errno)), -1;
    return file->Fd();
  }
  struct stat st;
  if (::stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) {
    // Opened for reading too, a pipe would take the program with nobody to read it and the
    // writes would block the program once it is full: a writer's open says at once whether
    // anyone reads.
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(error, errno == ENXIO ? "nothing reads the port" : std::strerror(errno)), -1;
    // The descriptor stays non-blocking, so a full pipe gives EAGAIN, which WriteAll takes as a
    // failure and WriteAllWaiting waits out.
    return fd;
  }
  // A device streams: no file is made and nothing is emptied.
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(error, std::strerror(errno)), -1;
  // A device that is no terminal, such as /dev/null, has no line attributes and is used as opened.
  if (isatty(fd) && !ApplySerialSettings(fd, settings, error)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    // A short write moves on by what was taken: 4 of 10 bytes leaves 6 for the next turn.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAllWaiting(int fd, const void* data, size_t size, bool (*waiting)(void*), void* context) {
  // SIGPIPE is held back for this thread while it writes: a reader that went away fails the write.
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  const char* p = static_cast<const char*>(data);
  bool ok = true;
  while (ok && size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n > 0) {
      p += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd, POLLOUT, 0};
      ::poll(&wait, 1, 100);
      // Asked after each poll, whether it timed out or found room; the next write finds out which.
      // With a null `waiting` there is no limit to the wait.
      if (waiting && !waiting(context)) ok = (errno = ECANCELED, false);
      continue;
    }
    if (n == 0) errno = EIO;
    ok = false;
  }
  // Kept because the signal calls below may change errno; sigtimedwait sets EAGAIN once nothing is
  // pending.
  const int err = errno;
  if (!ok && err == EPIPE) {
    // The signal the failed write raised is taken here, before the mask is restored.
    const timespec none{0, 0};
    // The zero timeout makes this a check without waiting. A SIGPIPE left pending would be
    // delivered when the old mask returns and, by default, end the program.
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return ok;
}

}  // namespace qv
