// TEST-ONLY scripted scanner library; see fakesane.h.
#include "fakesane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Plays a scripted SANE device out of file-level state, so a single script and a single scan
// position serve the whole process. FakeSaneSetScript stores the script and rewinds; sane_start
// then opens the current frame, and sane_read hands out its bytes until they run out, returns the
// frame's end status and moves to the next frame. The script also selects which of two option
// tables the device shows.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
FakeSaneScript g_script;
size_t g_frame = 0;
// Bytes of the current frame already handed out; sane_start sets it back to 0.
size_t g_sent = 0;
int g_handle = 0;
const SANE_Device g_device = {"fake:0", "Fake", "Scanner", "flatbed scanner"};
const SANE_Device* g_devices[] = {&g_device, nullptr};
const SANE_Range g_range = {0, SANE_FIX(1000), 0};
// An option's index is its number, and option 0 holds the option count, as SANE requires. The
// range needs a cast because brace initialisation fills the constraint union's first member, the
// string list.
const SANE_Option_Descriptor g_options[] = {
    {"", "", "", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_NONE, {}},
    {"resolution", "", "", SANE_TYPE_INT, SANE_UNIT_DPI, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_NONE, {}},
    {"tl-x", "", "", SANE_TYPE_FIXED, SANE_UNIT_MM, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_RANGE,
     {reinterpret_cast<const SANE_String_Const*>(&g_range)}},
};
// The settable device.
SANE_Word g_resolutionList[] = {3, 75, 150, 300};
const SANE_String_Const g_modes[] = {"Lineart", "Gray", "Color", nullptr};
SANE_Option_Descriptor g_settable[] = {
    {"", "", "", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_NONE, {}},
    {"resolution", "", "", SANE_TYPE_INT, SANE_UNIT_DPI, sizeof(SANE_Word),
     SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT, SANE_CONSTRAINT_WORD_LIST, {}},
    {"mode", "", "", SANE_TYPE_STRING, SANE_UNIT_NONE, 16, SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT,
     SANE_CONSTRAINT_STRING_LIST, {g_modes}},
};
SANE_Word g_resolution = 150;
char g_mode[16] = "Gray";
}  // namespace

FAKE_EXPORT void FakeSaneSetScript(const FakeSaneScript* script) {
  g_script = *script;
  g_frame = 0;
  g_sent = 0;
  g_resolutionList[0] = script->resolutionCount;
  // Set here rather than in the table, whose braces can only reach the union's string list. Word 0
  // of the list is its claimed length.
  g_settable[1].constraint.word_list = g_resolutionList;
  g_resolution = 150;
  std::strcpy(g_mode, "Gray");
}

FAKE_EXPORT void FakeSaneSettings(SANE_Int* resolution, const char** mode) {
  *resolution = g_resolution;
  *mode = g_mode;
}

FAKE_EXPORT SANE_Status sane_init(SANE_Int* version, SANE_Auth_Callback) {
  if (version) *version = SANE_VERSION_CODE(1, 0, 0);
  return SANE_STATUS_GOOD;
}
FAKE_EXPORT void sane_exit() {}
FAKE_EXPORT SANE_Status sane_get_devices(const SANE_Device*** list, SANE_Bool) {
  *list = g_devices;
  return SANE_STATUS_GOOD;
}
FAKE_EXPORT SANE_Status sane_open(SANE_String_Const, SANE_Handle* handle) {
  *handle = &g_handle;
  g_frame = 0;
  return SANE_STATUS_GOOD;
}
FAKE_EXPORT void sane_close(SANE_Handle) {}
FAKE_EXPORT const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle, SANE_Int option) {
  if (g_script.settable) return option >= 0 && option < SANE_Int(std::size(g_settable)) ? &g_settable[option] : nullptr;
  return option >= 0 && option < SANE_Int(std::size(g_options)) ? &g_options[option] : nullptr;
}
FAKE_EXPORT SANE_Status sane_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value,
                                            SANE_Int* info) {
  auto* word = static_cast<SANE_Word*>(value);
  if (g_script.settable) {
    if (info) *info = 0;
    const bool set = action == SANE_ACTION_SET_VALUE;
    // Setting option 0 matches no branch and ends in SANE_STATUS_INVAL, as does an unknown option.
    if (option == 0 && !set) *word = SANE_Int(std::size(g_settable));
    else if (option == 1 && set) g_resolution = *word;
    else if (option == 1) *word = g_resolution;
    else if (option == 2 && set) std::snprintf(g_mode, sizeof g_mode, "%s", static_cast<const char*>(value));
    else if (option == 2) std::memcpy(value, g_mode, sizeof g_mode);
    else return SANE_STATUS_INVAL;
    return SANE_STATUS_GOOD;
  }
  // The fixed device ignores the action: a set also writes the fixed value into the caller's
  // buffer and reports success.
  if (option == 0) *word = SANE_Int(std::size(g_options));
  if (option == 1) *word = 100;
  if (option == 2) *word = 0;
  return SANE_STATUS_GOOD;
}
FAKE_EXPORT SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* p) {
  if (g_frame >= g_script.frames.size()) return SANE_STATUS_INVAL;
  *p = g_script.frames[g_frame].parameters;
  return SANE_STATUS_GOOD;
}
FAKE_EXPORT SANE_Status sane_start(SANE_Handle) {
  if (g_script.start != SANE_STATUS_GOOD) return g_script.start;
  // Starting again before a frame has ended replays it from its first byte, since only sane_read
  // advances g_frame.
  g_sent = 0;
  return g_frame < g_script.frames.size() ? SANE_STATUS_GOOD : SANE_STATUS_NO_DOCS;
}
FAKE_EXPORT SANE_Status sane_read(SANE_Handle, SANE_Byte* data, SANE_Int max, SANE_Int* length) {
  *length = 0;
  if (g_frame >= g_script.frames.size()) return SANE_STATUS_INVAL;
  const FakeSaneFrame& f = g_script.frames[g_frame];
  // Tested before the end of the bytes, so a stuck frame never finishes, even with no bytes.
  if (f.chunk < 0) return SANE_STATUS_GOOD;  // stuck: nothing, for ever
  // The end status comes from a read of its own: 10 bytes with chunk 4 give reads of 4, 4 and 2,
  // and the fourth returns f.end.
  if (g_sent >= f.bytes.size()) {
    const SANE_Status end = f.end;
    ++g_frame;  // the next start begins the next frame
    return end;
  }
  // The subtraction cannot wrap, as g_sent is below the size here. The lie alters only the
  // reported length: with n = 4 and lie = 1 the caller hears 5 while g_sent grows by 4.
  size_t n = std::min(f.bytes.size() - g_sent, size_t(max));
  if (f.chunk > 0) n = std::min(n, size_t(f.chunk));
  std::memcpy(data, f.bytes.data() + g_sent, n);
  g_sent += n;
  *length = SANE_Int(n) + f.lie;
  return SANE_STATUS_GOOD;
}
FAKE_EXPORT void sane_cancel(SANE_Handle) {}
FAKE_EXPORT SANE_String_Const sane_strstatus(SANE_Status status) {
  // Static so that the returned pointer outlives the call; the next call overwrites the text.
  static char text[32];
  std::snprintf(text, sizeof text, "fake status %d", int(status));
  return text;
}
