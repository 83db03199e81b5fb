// Scanner access through SANE, loaded at run time: the program runs without a scanner library
// and then simply finds none. One Session walks the states of one acquisition (library loaded,
// library initialised, device open) and unwinds whatever is still open when it goes.
//
// Pictures arrive as the device sends them; every size the device reports is checked before
// it is trusted, and a picture that does not add up is a failed read, never an overrun.
#pragma once

#include <string>
#include <vector>

namespace qv::scan {

struct Device {
  std::string name;  // what Open takes ("test:0")
  std::string vendor;
  std::string model;
  std::string type;
};

// One picture, rows top-down, each `bytesPerLine` bytes with no fill between them.
struct Picture {
  int channels = 0;  // 1 (grey, or black and white at depth 1) or 3 (red, green, blue)
  int depth = 0;     // 1 or 8 bits a sample; deeper samples keep their most significant byte
  int width = 0;     // pixels a line
  int lines = 0;
  int bytesPerLine = 0;
  std::vector<unsigned char> rows;
};

// The scan area in millimetres from the device's top-left corner.
struct Area {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// A number of the next scan that the device lets the user choose, and what it accepts.
struct NumberChoice {
  bool present = false;  // the device has it active and settable
  double value = 0;
  double min = 0, max = 0, step = 0;  // the range accepted (step 0: any value in it)...
  std::vector<double> values;         // ...or, when not empty, the only values accepted
};

// The settings of the next scan among those the device offers.
struct Settings {
  NumberChoice resolution;         // dots per inch
  std::vector<std::string> modes;  // the device's names ("Gray", "Color", "Lineart"); empty: no choice
  std::string mode;
  NumberChoice area[4];  // left, top, right and bottom of the scan area, millimetres
};

enum class ReadResult { kImage, kCancelled, kFailed };

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The library's file name; a test points it elsewhere to play a machine without one.
  static void SetLibraryName(const std::string& name);
  static const std::string& LibraryName();

  bool Load();
  bool Unload();
  bool Init();
  bool Exit();
  bool GetDevices(std::vector<Device>& devices);
  bool Open(const std::string& deviceName);
  bool Close();

  // Resolution in dots per inch across and along the page; false when the device gives none.
  bool GetResolution(double& x, double& y);
  // False when the device has no scan area options.
  bool GetArea(Area& area);
  // The device's current settings and what it accepts; false without an open device.
  bool GetSettings(Settings& settings);
  // Gives the device every setting present (the mode first: it may change what the others
  // accept); false when the device refuses one.
  bool ApplySettings(const Settings& settings);

  // Starts the device, reads every frame of one picture and ends the scan. `idle`, when given,
  // runs between the reads with `context` (the caller keeps its windows painted meanwhile, and
  // may call Cancel).
  ReadResult Read(Picture& picture, void (*idle)(void* context) = nullptr, void* context = nullptr);
  // Stops the Read under way at its next read: it ends as cancelled.
  void Cancel() { m_cancel = true; }

  // Why the last Read failed, in the scanner library's own words (empty after a success or a
  // cancel).
  const std::string& LastError() const { return m_error; }

  // Largest picture accepted, in bytes: a device that reports or sends more is refused.
  static constexpr size_t kMaxPictureBytes = size_t(1) << 30;

 private:
  struct Api;
  Api* m_api;
  void* m_library = nullptr;
  bool m_initialised = false;
  void* m_device = nullptr;
  std::string m_error;
  bool m_cancel = false;
};

}  // namespace qv::scan
