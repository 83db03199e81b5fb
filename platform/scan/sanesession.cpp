#include "scan/sanesession.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sane/sane.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <thread>
#include <type_traits>

#ifdef QV_SANITIZE_ADDRESS
#include <sanitizer/lsan_interface.h>
#endif

namespace qv::scan {

namespace {

// What the library allocates for itself while it is called: in a leak-checked build, not counted
// as this program's leaks. The library keeps state that its exit does not free, and it is
// unloaded after each scan (it reads its configuration folder only at its first start), so its
// allocations could not even be named for a suppression at the end.
class LibraryAllocations {
 public:
#ifdef QV_SANITIZE_ADDRESS
  LibraryAllocations() { __lsan_disable(); }
  ~LibraryAllocations() { __lsan_enable(); }
#else
  LibraryAllocations() {}
#endif
  LibraryAllocations(const LibraryAllocations&) = delete;
  LibraryAllocations& operator=(const LibraryAllocations&) = delete;
};

// The program's own code called back while the library's allocations are not counted (the idle
// calls of a long read): counted again.
class ProgramAllocations {
 public:
#ifdef QV_SANITIZE_ADDRESS
  ProgramAllocations() { __lsan_enable(); }
  ~ProgramAllocations() { __lsan_disable(); }
#else
  ProgramAllocations() {}
#endif
  ProgramAllocations(const ProgramAllocations&) = delete;
  ProgramAllocations& operator=(const ProgramAllocations&) = delete;
};

std::string& LibraryNameStore() {
  static std::string name = "libsane.so.1";
  return name;
}

// A frame's samples reduced to what a Picture holds: 1-bit lines as they are, 16-bit samples
// to their high byte (SANE sends them in the machine's byte order).
void ReduceLine(const unsigned char* in, int samples, int depth, unsigned char* out, int outStride,
                int outOffset) {
  if (depth == 8) {
    for (int i = 0; i < samples; ++i) out[i * outStride + outOffset] = in[i];
  } else {  // 16
    for (int i = 0; i < samples; ++i) {
      uint16_t v;
      std::memcpy(&v, in + 2 * i, 2);
      out[i * outStride + outOffset] = static_cast<unsigned char>(v >> 8);
    }
  }
}


// The threads of this process, or -1 when they cannot be counted.
int ThreadCount() {
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return -1;
  int count = 0;
  while (const dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

// A backend that reads the device on a thread of its own ends that thread when it asks for the
// frame's end, cancelling it asynchronously: a thread cancelled while it frees its buffers leaves
// the allocator locked and the process hangs. Once the whole frame is in, the reader ends by
// itself: it is given a moment (at most half a second) to be gone before the end is asked for.
void AwaitReaderEnd(int threadsBefore) {
  if (threadsBefore < 0) return;
  for (int i = 0; i < 500 && ThreadCount() > threadsBefore; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

// The library's entries, bound by name once it is loaded.
struct Session::Api {
  decltype(&sane_init) init = nullptr;
  decltype(&sane_exit) exit = nullptr;
  decltype(&sane_get_devices) getDevices = nullptr;
  decltype(&sane_open) open = nullptr;
  decltype(&sane_close) close = nullptr;
  decltype(&sane_get_option_descriptor) describe = nullptr;
  decltype(&sane_control_option) control = nullptr;
  decltype(&sane_get_parameters) parameters = nullptr;
  decltype(&sane_start) start = nullptr;
  decltype(&sane_read) read = nullptr;
  decltype(&sane_cancel) cancel = nullptr;
  decltype(&sane_strstatus) describeStatus = nullptr;
};

Session::Session() : m_api(new Api) {}

Session::~Session() {
  Close();
  Exit();
  Unload();
  delete m_api;
}

void Session::SetLibraryName(const std::string& name) { LibraryNameStore() = name; }
const std::string& Session::LibraryName() { return LibraryNameStore(); }

bool Session::Load() {
  if (m_library) return true;
  void* library = dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  auto bind = [library](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
    return entry != nullptr;
  };
  Api& a = *m_api;
  const bool all = bind(a.init, "sane_init") && bind(a.exit, "sane_exit") &&
                   bind(a.getDevices, "sane_get_devices") && bind(a.open, "sane_open") &&
                   bind(a.close, "sane_close") && bind(a.describe, "sane_get_option_descriptor") &&
                   bind(a.control, "sane_control_option") && bind(a.parameters, "sane_get_parameters") &&
                   bind(a.start, "sane_start") && bind(a.read, "sane_read") && bind(a.cancel, "sane_cancel") &&
                   bind(a.describeStatus, "sane_strstatus");
  if (!all) {
    dlclose(library);
    *m_api = Api();
    return false;
  }
  m_library = library;
  return true;
}

bool Session::Unload() {
  if (!m_library) return true;
  const bool freed = dlclose(m_library) == 0;
  m_library = nullptr;
  *m_api = Api();
  return freed;
}

bool Session::Init() {
  const LibraryAllocations library;
  if (!m_library) return false;
  if (m_initialised) return true;
  SANE_Int version = 0;
  m_initialised = m_api->init(&version, nullptr) == SANE_STATUS_GOOD;
  return m_initialised;
}

bool Session::Exit() {
  const LibraryAllocations library;
  if (!m_initialised) return true;
  m_api->exit();
  m_initialised = false;
  return true;
}

bool Session::GetDevices(std::vector<Device>& devices) {
  const LibraryAllocations library;
  devices.clear();
  if (!m_initialised) return false;
  const SANE_Device** list = nullptr;
  if (m_api->getDevices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return false;
  auto text = [](const char* s) { return std::string(s ? s : ""); };
  for (int i = 0; list[i]; ++i) {
    if (!list[i]->name || !*list[i]->name) continue;
    devices.push_back({text(list[i]->name), text(list[i]->vendor), text(list[i]->model), text(list[i]->type)});
  }
  return true;
}

bool Session::Open(const std::string& deviceName) {
  const LibraryAllocations library;
  if (!m_initialised || m_device) return false;
  SANE_Handle handle = nullptr;
  if (m_api->open(deviceName.c_str(), &handle) != SANE_STATUS_GOOD || !handle) return false;
  m_device = handle;
  return true;
}

bool Session::Close() {
  const LibraryAllocations library;
  if (!m_device) return true;
  m_api->close(m_device);
  m_device = nullptr;
  return true;
}

namespace {

// The value of an active numeric option as a double (fixed-point values unfixed); false when
// the device has no such option or it is not a single number.
using Describe = decltype(&sane_get_option_descriptor);
using Control = decltype(&sane_control_option);

bool NumberOption(Describe describe, Control control, SANE_Handle device, const char* name, double& value,
                  SANE_Unit* unit = nullptr) {
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = describe(device, i);
    if (!d) return false;
    if (!d->name || std::strcmp(d->name, name) != 0) continue;
    if (!SANE_OPTION_IS_ACTIVE(d->cap) || d->size < static_cast<SANE_Int>(sizeof(SANE_Word)) ||
        (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
      return false;
    // An array option fills its whole size; its first word is the value.
    std::vector<SANE_Word> words(static_cast<size_t>(d->size) / sizeof(SANE_Word) + 1);
    if (control(device, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD) return false;
    value = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(words[0]) : static_cast<double>(words[0]);
    if (unit) *unit = d->unit;
    return true;
  }
}

// The index and descriptor of the option of that name; 0 when the device has none.
SANE_Int FindOption(Describe describe, SANE_Handle device, const char* name, const SANE_Option_Descriptor** out) {
  constexpr SANE_Int kMostOptions = 10000;  // a device that never ends its list is not believed
  for (SANE_Int i = 1; i < kMostOptions; ++i) {
    const SANE_Option_Descriptor* d = describe(device, i);
    if (!d) return 0;
    if (d->name && std::strcmp(d->name, name) == 0) {
      *out = d;
      return i;
    }
  }
  return 0;
}

bool Settable(const SANE_Option_Descriptor* d) {
  return SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

constexpr size_t kMostListed = 4096;  // values of a list option believed at most

bool DescribeNumber(Describe describe, Control control, SANE_Handle device, const char* name, NumberChoice& out) {
  out = NumberChoice();
  const SANE_Option_Descriptor* d = nullptr;
  if (!FindOption(describe, device, name, &d) || !Settable(d)) return false;
  if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return false;
  double value = 0;
  if (!NumberOption(describe, control, device, name, value)) return false;
  const bool fixed = d->type == SANE_TYPE_FIXED;
  auto number = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : static_cast<double>(w); };
  out.value = value;
  if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
    out.min = number(d->constraint.range->min);
    out.max = number(d->constraint.range->max);
    out.step = number(d->constraint.range->quant);
    if (out.max < out.min) return false;
  } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
    const SANE_Word* list = d->constraint.word_list;
    if (list[0] <= 0 || static_cast<size_t>(list[0]) > kMostListed) return false;
    for (SANE_Word i = 1; i <= list[0]; ++i) out.values.push_back(number(list[i]));
  } else {
    out.min = -1e9, out.max = 1e9;  // anything the device takes
  }
  out.present = true;
  return true;
}

bool SetNumber(Describe describe, Control control, SANE_Handle device, const char* name, double value) {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(describe, device, name, &d);
  if (!index || !Settable(d) || d->size < static_cast<SANE_Int>(sizeof(SANE_Word))) return false;
  if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return false;
  const SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(std::lround(value));
  // An array option gets the value in every element.
  std::vector<SANE_Word> words(static_cast<size_t>(d->size) / sizeof(SANE_Word), word);
  SANE_Int info = 0;
  return control(device, index, SANE_ACTION_SET_VALUE, words.data(), &info) == SANE_STATUS_GOOD;
}

}  // namespace

bool Session::GetSettings(Settings& settings) {
  const LibraryAllocations library;
  settings = Settings();
  if (!m_device) return false;
  const Api& api = *m_api;
  if (!DescribeNumber(api.describe, api.control, m_device, "resolution", settings.resolution))
    DescribeNumber(api.describe, api.control, m_device, "x-resolution", settings.resolution);
  const char* names[4] = {"tl-x", "tl-y", "br-x", "br-y"};
  for (int i = 0; i < 4; ++i) {
    const SANE_Option_Descriptor* d = nullptr;
    // The area is offered in millimetres only (pixels would not place the picture).
    if (FindOption(api.describe, m_device, names[i], &d) && d->unit == SANE_UNIT_MM)
      DescribeNumber(api.describe, api.control, m_device, names[i], settings.area[i]);
  }
  if (!(settings.area[0].present && settings.area[1].present && settings.area[2].present && settings.area[3].present))
    for (NumberChoice& a : settings.area) a = NumberChoice();
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int mode = FindOption(api.describe, m_device, "mode", &d);
  constexpr SANE_Int kLongestText = 4096;
  if (mode && Settable(d) && d->type == SANE_TYPE_STRING && d->size > 0 && d->size <= kLongestText &&
      d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
    std::vector<char> text(static_cast<size_t>(d->size) + 1, '\0');
    if (api.control(m_device, mode, SANE_ACTION_GET_VALUE, text.data(), nullptr) == SANE_STATUS_GOOD) {
      text.back() = '\0';
      settings.mode = text.data();
      for (size_t i = 0; i < kMostListed && d->constraint.string_list[i]; ++i)
        settings.modes.push_back(d->constraint.string_list[i]);
    }
  }
  return true;
}

bool Session::ApplySettings(const Settings& settings) {
  const LibraryAllocations library;
  if (!m_device) return false;
  const Api& api = *m_api;
  bool ok = true;
  if (!settings.modes.empty() && !settings.mode.empty()) {
    const SANE_Option_Descriptor* d = nullptr;
    const SANE_Int mode = FindOption(api.describe, m_device, "mode", &d);
    if (!mode || !Settable(d) || d->type != SANE_TYPE_STRING || d->size <= 0 ||
        settings.mode.size() + 1 > static_cast<size_t>(d->size)) {
      ok = false;
    } else {
      std::vector<char> text(static_cast<size_t>(d->size), '\0');
      std::memcpy(text.data(), settings.mode.c_str(), settings.mode.size());
      SANE_Int info = 0;
      ok = api.control(m_device, mode, SANE_ACTION_SET_VALUE, text.data(), &info) == SANE_STATUS_GOOD;
    }
  }
  if (ok && settings.resolution.present &&
      !SetNumber(api.describe, api.control, m_device, "resolution", settings.resolution.value)) {
    ok = SetNumber(api.describe, api.control, m_device, "x-resolution", settings.resolution.value);
    // A device without a resolution along the page of its own scans it at the one across.
    if (ok) SetNumber(api.describe, api.control, m_device, "y-resolution", settings.resolution.value);
  }
  if (ok && settings.area[0].present) {
    const char* names[4] = {"tl-x", "tl-y", "br-x", "br-y"};
    // A device may hold a corner inside the other one's current place: the corners are given twice,
    // so that the second time each meets the other's new place.
    for (int pass = 0; pass < 2 && ok; ++pass)
      for (int i = 0; i < 4 && ok; ++i)
        if (settings.area[i].present)
          ok = SetNumber(api.describe, api.control, m_device, names[i], settings.area[i].value);
  }
  return ok;
}

bool Session::GetResolution(double& x, double& y) {
  const LibraryAllocations library;
  if (!m_device) return false;
  auto number = [this](const char* name, double& value) {
    return NumberOption(m_api->describe, m_api->control, m_device, name, value);
  };
  if (!number("resolution", x) && !number("x-resolution", x)) return false;
  if (!number("y-resolution", y)) y = x;
  return x > 0 && y > 0;
}

bool Session::GetArea(Area& area) {
  const LibraryAllocations library;
  if (!m_device) return false;
  Area a;
  double* values[4] = {&a.left, &a.top, &a.right, &a.bottom};
  const char* names[4] = {"tl-x", "tl-y", "br-x", "br-y"};
  for (int i = 0; i < 4; ++i) {
    SANE_Unit unit = SANE_UNIT_NONE;
    if (!NumberOption(m_api->describe, m_api->control, m_device, names[i], *values[i], &unit) ||
        unit != SANE_UNIT_MM)
      return false;
  }
  area = a;
  return true;
}

ReadResult Session::Read(Picture& picture, void (*idle)(void* context), void* context) {
  const LibraryAllocations library;
  picture = Picture();
  m_error.clear();
  m_cancel = false;
  if (!m_device) return ReadResult::kFailed;
  const Api& api = *m_api;
  // The device's own reason when it gives one; figures that do not add up are an input error.
  SANE_Status failure = SANE_STATUS_IO_ERROR;
  Picture result;
  std::vector<unsigned char> frame;
  bool first = true;
  unsigned bandsSeen = 0;  // one bit per colour band of a picture sent band by band
  ReadResult outcome = ReadResult::kFailed;
  for (;;) {
    const int threadsBefore = ThreadCount();
    const SANE_Status started = api.start(m_device);
    if (started != SANE_STATUS_GOOD) {
      outcome = started == SANE_STATUS_CANCELLED ? ReadResult::kCancelled : ReadResult::kFailed;
      failure = started;
      break;
    }
    SANE_Parameters p{};
    if (const SANE_Status got = api.parameters(m_device, &p); got != SANE_STATUS_GOOD) {
      failure = got;
      break;
    }
    // The backend may put any number in the frame field: it is read as the number it holds, not as
    // one of the frames (a value outside them would not be a valid SANE_Frame).
    static_assert(sizeof(SANE_Frame) == sizeof(int));
    int format;
    std::memcpy(&format, &p.format, sizeof format);
    const bool bands = format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
    if (format != SANE_FRAME_GRAY && format != SANE_FRAME_RGB && !bands) break;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) break;
    if (p.depth == 1 && format != SANE_FRAME_GRAY) break;
    const int samples = format == SANE_FRAME_RGB ? 3 : 1;
    if (p.pixels_per_line <= 0 || p.pixels_per_line > (1 << 20) || p.bytes_per_line <= 0) break;
    const long long needed = (static_cast<long long>(p.pixels_per_line) * samples * p.depth + 7) / 8;
    if (p.bytes_per_line < needed) break;
    if (p.lines == 0 || p.lines < -1) break;
    if (p.lines > 0 && static_cast<unsigned long long>(p.lines) * p.bytes_per_line > kMaxPictureBytes) break;

    // The frame's bytes, up to the end of the frame (a device that does not know its length
    // in advance ends it when the paper ends).
    frame.clear();
    if (p.lines > 0) frame.reserve(static_cast<size_t>(p.lines) * p.bytes_per_line);
    unsigned char chunk[65536];
    SANE_Status status = SANE_STATUS_GOOD;
    bool tooLarge = false;
    // A read in blocking mode returns at least one byte; a device that keeps answering with
    // nothing would hold the program for ever, and is given up after this many answers.
    constexpr int kEmptyReadsAllowed = 1000;
    int emptyReads = 0;
    const size_t frameBytes = p.lines > 0 ? static_cast<size_t>(p.lines) * p.bytes_per_line : 0;
    for (;;) {
      if (frameBytes && frame.size() == frameBytes) AwaitReaderEnd(threadsBefore);
      SANE_Int got = 0;
      status = api.read(m_device, chunk, sizeof chunk, &got);
      if (status != SANE_STATUS_GOOD) break;
      if (got < 0 || got > static_cast<SANE_Int>(sizeof chunk) || (got == 0 && ++emptyReads > kEmptyReadsAllowed)) {
        status = SANE_STATUS_IO_ERROR;
        break;
      }
      if (got > 0) emptyReads = 0;
      if (frame.size() + static_cast<size_t>(got) > kMaxPictureBytes) {
        tooLarge = true;
        break;
      }
      frame.insert(frame.end(), chunk, chunk + got);
      if (idle) {
        const ProgramAllocations ours;
        idle(context);
      }
      if (m_cancel) {
        status = SANE_STATUS_CANCELLED;  // the device stops below (sane_cancel)
        break;
      }
    }
    if (status == SANE_STATUS_CANCELLED) {
      outcome = ReadResult::kCancelled;
      break;
    }
    if (tooLarge) {
      failure = SANE_STATUS_NO_MEM;
      break;
    }
    if (status != SANE_STATUS_EOF) {
      failure = status;
      break;
    }
    long long lines = static_cast<long long>(frame.size()) / p.bytes_per_line;  // a partial line is dropped
    if (p.lines > 0 && lines > p.lines) lines = p.lines;
    if (lines <= 0) break;

    const int depth = p.depth == 1 ? 1 : 8;
    if (first) {
      result.channels = bands ? 3 : samples;
      result.depth = depth;
      result.width = p.pixels_per_line;
      result.lines = static_cast<int>(lines);
      result.bytesPerLine = static_cast<int>((static_cast<long long>(result.width) * result.channels * depth + 7) / 8);
      result.rows.assign(static_cast<size_t>(result.bytesPerLine) * result.lines, 0);
    } else if (!bands || bandsSeen == 0 || result.width != p.pixels_per_line || result.lines > lines) {
      break;  // the bands of one picture must agree
    }
    for (int y = 0; y < result.lines; ++y) {
      const unsigned char* in = frame.data() + static_cast<size_t>(y) * p.bytes_per_line;
      unsigned char* out = result.rows.data() + static_cast<size_t>(y) * result.bytesPerLine;
      if (depth == 1)
        std::memcpy(out, in, static_cast<size_t>(result.bytesPerLine));
      else if (bands)
        ReduceLine(in, result.width, p.depth, out, 3, format - SANE_FRAME_RED);
      else
        ReduceLine(in, result.width * samples, p.depth, out, 1, 0);
    }
    first = false;
    if (bands) bandsSeen |= 1u << (format - SANE_FRAME_RED);
    if (p.last_frame) {
      // A picture sent band by band needs its three bands.
      if (!bands || bandsSeen == 7u) outcome = ReadResult::kImage;
      break;
    }
    // Only the bands of a picture sent band by band follow one another, three at most.
    if (!bands || bandsSeen == 7u) break;
  }
  api.cancel(m_device);
  if (outcome == ReadResult::kImage) picture = std::move(result);
  if (outcome == ReadResult::kFailed) {
    const char* text = api.describeStatus(failure);
    m_error = text && *text ? text : "SANE status " + std::to_string(static_cast<int>(failure));
  }
  return outcome;
}

}  // namespace qv::scan
