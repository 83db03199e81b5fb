// TEST-ONLY: a scanner library with the SANE entry points that plays a scripted device, so that
// the reading of pictures can be fed frames that no real device would send.
#pragma once

#include <sane/sane.h>

#include <vector>

struct FakeSaneFrame {
  SANE_Parameters parameters{};
  std::vector<unsigned char> bytes;
  SANE_Status end = SANE_STATUS_EOF;  // what sane_read says once the bytes are sent
  int chunk = 0;                      // bytes a read at most (0: as many as asked, < 0: none ever)
  SANE_Int lie = 0;                   // added to the length a read reports
};

struct FakeSaneScript {
  SANE_Status start = SANE_STATUS_GOOD;
  std::vector<FakeSaneFrame> frames;
  // The device lets its resolution (a list: 75, 150, 300 dpi; 150 at first) and its mode ("Lineart",
  // "Gray", "Color"; "Gray" at first) be set. `resolutionCount` is the length its list claims.
  bool settable = false;
  SANE_Word resolutionCount = 3;
};

// Exported by the library as "FakeSaneSetScript"; the script is copied.
extern "C" void FakeSaneSetScript(const FakeSaneScript* script);

// Exported as "FakeSaneSettings": the resolution and mode the device holds now.
extern "C" void FakeSaneSettings(SANE_Int* resolution, const char** mode);
