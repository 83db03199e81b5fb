// Serial lines for machine output: a device opened like a file, with the line settings a
// machine file gives (speed, parity, data and stop bits, handshake), through termios.
#pragma once
#include <cstddef>
#include <string>

#include "win/tempfile.h"

struct termios;

namespace qv {

struct SerialSettings {
  enum Handshake { kNone = 0, kXonXoff = 1, kRtsCts = 2 };
  int speed = 9600;    // bits per second, one of the standard rates
  char parity = 'N';   // 'N' none, 'E' even, 'O' odd
  int dataBits = 8;    // 5 to 8
  int stopBits = 1;    // 1 or 2
  int handshake = kNone;
};

// Machine-file keys of section Principal that give the settings, with the defaults above:
// PortSpeed, PortParity ("N", "E", "O"), PortDataBits, PortStopBits, PortHandshake
// (0 none, 1 XON/XOFF, 2 RTS/CTS). Values outside their range keep the default.
SerialSettings ReadSerialSettings(const char* machineFile, const char* section = "Principal");

// Sets the line attributes of the settings in `t` (raw line, speed, size, parity, stop bits,
// handshake); false (with the reason) for values the line cannot take.
bool MakeSerialTermios(const SerialSettings& settings, termios* t, std::string* error = nullptr);
// False (with the reason) for a speed, parity, size or handshake the line cannot take.
bool ApplySerialSettings(int fd, const SerialSettings& settings, std::string* error = nullptr);

// Opens a device for reading and writing; a terminal gets the settings. A named pipe (FIFO) is
// opened for writing without waiting for a reader: with none, the open fails at once with ENXIO
// ("nothing reads the port"); its writes then never block (see WriteAllWaiting). A path that names a plain
// file, or nothing yet, is never opened in place: the program goes to a private file beside it
// through `file` (Begin), and the caller commits it once the program is written whole, so a
// failed run keeps the previous program; without `file` such a path is refused. -1 with the
// reason on failure.
int OpenOutputDevice(const char* path, const SerialSettings& settings, std::string* error = nullptr,
                     FileReplacement* file = nullptr);
// True when the path names a regular file or nothing (a file would be made there).
bool IsPlainFilePath(const char* path);

// Writes every byte (retrying short writes and interruptions); false on failure.
bool WriteAll(int fd, const void* data, size_t size);
// The same for a descriptor that may not block (a named pipe): while it takes no more, `waiting`
// is called about every tenth of a second and the write gives up (ECANCELED) when it answers
// false. A reader that went away fails the write (EPIPE) without ending the program.
bool WriteAllWaiting(int fd, const void* data, size_t size, bool (*waiting)(void*), void* context);

}  // namespace qv
