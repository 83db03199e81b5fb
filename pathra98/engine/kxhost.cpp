// The engine's host layer: settings, run control, message log, temporary files, live drawing,
// message boxes and the allocator.
#include "kxhost.h"

#include <cerrno>
#include <cstddef>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kxcontour.h"
#include "kxvfile.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/filepaths.h"
#include "win/numbers.h"
#include "win/tempfile.h"
#include "win/tempfile.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;

T_stEpsilon builtinEpsilon() {
  T_stEpsilon e;
  // Fields not set below stay zero.
  std::memset(&e, 0, sizeof e);
  e.Eps0 = 1e-10;
  e.Eps1 = 1e-4;
  e.Eps3 = 1e-4;
  e.Eps4 = 0.001745;
  e.Eps6 = 0.01;
  e.Eps7 = 0.004;
  e.Eps9 = 0.001;
  e.Eps10 = 0.001;
  e.Eps11 = 0.001;
  e.Eps12 = 0.0;
  e.Eps18 = kTwoPi;
  e.Eps19 = 1.0;
  e.Eps24 = 0.002;
  e.Eps25 = 0.02;
  e.Eps26 = 0.01;
  e.Eps27 = 0.005;
  e.Eps28 = 0.0;
  return e;
}

T_stKxCalc builtinCalc() {
  T_stKxCalc c;
  c.pps = 0.1;
  c.fld = 0.05;
  c.atir = 3.0 * kPi / 4.0;
  c.tapmin = kTwoPi - kPi / 8.0;
  c.tapmax = kTwoPi - 7.0 * kPi / 8.0;
  c.z3c = 0.0;
  c.tap = 0;
  c.r2d = 1;
  c.op0 = 1;
  c.op1 = 0;
  c.va0 = 0.0;
  c.va1 = 0.0;
  c.KiKouYou = 0;
  return c;
}

// Keeps the factor between 0.01 and 100, so the divisions by it can neither hit zero nor change
// sign.
double clampFactor(double f) {
  if (!(f >= 0.01)) return 0.01;  // also NaN
  if (f > 100.0) return 100.0;
  return f;
}

// The single state shared by all the functions of this layer. It has no lock, so calls from
// several threads need their own ordering.
struct HostState {
  int sortType = 0;
  int weldType = 0;
  double startZ = 0.0;
  T_stKxInput input = {nullptr, nullptr, nullptr, nullptr};
  bool hasInput = false;
  int breakFlag = 0;
  int messageCount = 0;
  int errorCount = 0;
  int logging = 0;
  std::string log;
  std::string logFolder;  // empty: the default private folder
  T_stKxProgressView view = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  bool hasView = false;
  int pen = 0;
  int liveDrawing = 1;
  int keepPen = 0;
  // Allocations still allowed: negative means no limit, zero refuses every one.
  long failAfter = -1;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
HostState& host() {
  static HostState state;
  return state;
}

// One entry is cut to 511 characters after its prefix; the log itself has no limit.
void appendEntry(const char* prefix, const char* format, va_list args) {
  char buffer[512];
  qv::VsnprintfC(buffer, sizeof buffer, format, args);
  HostState& h = host();
  h.log += prefix;
  h.log += buffer;
}

// Relative values in the environment are ignored. With neither variable usable the result is
// empty, and callers take that as having no place for the log.
std::string defaultLogFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/quilvar";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/state/quilvar";
  return std::string();
}

// Makes the folder and its missing parents; the last one private to the user.
bool makeFolder(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st;
  // Something that exists under this name counts only if it is a folder.
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.find_last_of('/');
  // Recurses towards the root: for /a/b/c it sees to /a/b first, which sees to /a. The test for a
  // slash beyond position 0 ends the climb.
  if (slash != std::string::npos && slash > 0 && !makeFolder(folder.substr(0, slash))) return false;
  // EEXIST is accepted because another process may have made the folder since the check above.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The terminator must fit as well; when it does not, `out` is left untouched.
bool copyOut(char* out, size_t size, const std::string& text) {
  if (text.size() + 1 > size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

std::string folderOf(const std::string& absolute) {
  const size_t slash = absolute.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return absolute.substr(0, slash);
}

// With a null buffer _fullpath allocates the result, which has to be freed here. A null, empty or
// unresolvable path gives an empty string.
std::string absolutePath(const char* path) {
  if (!path || !*path) return std::string();
  char* full = _fullpath(nullptr, path, 1 << 16);
  if (!full) return std::string();
  std::string result = full;
  std::free(full);
  return result;
}

}  // namespace

T_stEpsilon g_kxEps = builtinEpsilon();
T_stKxCalc g_kxCalc = builtinCalc();

// ---------------------------------------------------------------------------------------------
// Settings.

void kx_init_epsilon(const T_stEpsilon* record, double factor) {
  const double f = clampFactor(factor);
  // Works on a copy, so fields without a line below pass through unscaled. With factor 2 an Eps9
  // of 0.001 becomes 0.0005, whereas Eps11 is multiplied and becomes 0.002.
  T_stEpsilon e = *record;
  e.Eps3 /= f;
  e.Eps6 /= f;
  e.Eps7 /= f;
  e.Eps9 /= f;
  e.Eps10 /= f;
  e.Eps11 *= f;
  e.Eps24 /= f;
  e.Eps25 /= f;
  e.Eps26 /= f;
  e.Eps27 /= f;
  e.Eps28 /= f;
  g_kxEps = e;
}

// Only pps and fld follow the factor. The tap angles are turned into complements to a full turn,
// and tap and r2d are reduced to 0 or 1.
void kx_init_calc(const T_stCalcul* r, double factor) {
  const double f = clampFactor(factor);
  g_kxCalc.pps = r->pps / f;
  g_kxCalc.fld = r->fld / f;
  g_kxCalc.atir = r->atir;
  g_kxCalc.tapmax = kTwoPi - r->tapmax;
  g_kxCalc.tapmin = kTwoPi - r->tapmin;
  g_kxCalc.z3c = r->z3c;
  g_kxCalc.tap = r->tap != 0 ? 1 : 0;
  g_kxCalc.r2d = r->r2d != 0 ? 1 : 0;
  g_kxCalc.op0 = r->op0;
  g_kxCalc.op1 = r->op1;
  g_kxCalc.va0 = r->va0;
  g_kxCalc.va1 = r->va1;
  g_kxCalc.KiKouYou = r->KiKouYou;
}

// Restores tolerances, calculation values, sort type and weld type; hooks, logging, log and start
// Z stay as they are.
void kx_reset_settings() {
  g_kxEps = builtinEpsilon();
  g_kxCalc = builtinCalc();
  host().sortType = 0;
  host().weldType = 0;
}

// Types outside 1 to 4 become 0.
void kx_set_sort_type(int n) { host().sortType = (n >= 1 && n <= 4) ? n : 0; }
int kx_get_sort_type() {
  int& n = host().sortType;
  if (n < 1 || n > 4) n = 0;
  return n;
}
void kx_set_weld_type(int n) { host().weldType = n; }
int kx_get_weld_type() { return host().weldType != 0 ? 1 : 0; }
// Only the Z is kept; X and Y are ignored.
void kx_set_start_point(double, double, double z) { host().startZ = z; }
// More than one pass needs both the option bit and n above 1; zero and negative counts give 1.
int kx_pass_count(int n) { return (g_kxCalc.op0 & KX_OP0_MULTIPASS) && n > 1 ? n : 1; }

void kx_chord_params(double* chord, double* minChord, double* maxChord, double* tolerance) {
  *chord = g_kxCalc.pps;
  *minChord = g_kxCalc.pps;
  *maxChord = g_kxCalc.pps * (g_kxCalc.va1 >= 1.0 ? g_kxCalc.va1 : 3.0);
  *tolerance = g_kxCalc.fld;
}

// ---------------------------------------------------------------------------------------------
// Run control and messages.

void kx_set_input(const T_stKxInput* input) {
  HostState& h = host();
  if (input) {
    // The hooks are copied but the context is only a pointer, so it must stay valid until the
    // hooks are replaced or removed.
    h.input = *input;
    h.hasInput = true;
  } else {
    h.hasInput = false;
  }
}

// Drops the log and the counters of the previous run, so its messages must be read or saved before
// this call.
void kx_begin_run() {
  HostState& h = host();
  h.breakFlag = 0;
  h.messageCount = 0;
  h.errorCount = 0;
  h.log.clear();
  // An Escape pressed before the run must not stop it; a hook that never says no cannot hang us.
  if (h.hasInput && h.input.escapePressed) {
    for (int i = 0; i < 1000 && h.input.escapePressed(h.input.context); ++i) {
    }
  }
}

// A break is latched: once Escape has been seen, every later call returns 1 without asking the
// hook, until kx_begin_run clears the flag. The keyboard is therefore flushed and the beep sounded
// once per break.
int kx_test_break() {
  HostState& h = host();
  if (h.breakFlag) return 1;
  if (!h.hasInput || !h.input.escapePressed || !h.input.escapePressed(h.input.context)) return 0;
  if (h.input.flushKeyboard) h.input.flushKeyboard(h.input.context);
  h.breakFlag = 1;
  if (h.input.beep) h.input.beep(h.input.context);
  return 1;
}

// Returns the previous setting so that a caller can put it back.
int kx_set_logging(int on) {
  const int previous = host().logging;
  host().logging = on ? 1 : 0;
  return previous;
}

// With logging off a message is neither stored nor counted, unlike an error, which is always both.
void kx_message(const char* format, ...) {
  if (!host().logging) return;
  va_list args;
  va_start(args, format);
  appendEntry("\r\n Mess  : ", format, args);
  va_end(args);
  ++host().messageCount;
}

void kx_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  appendEntry("\r\n Error : ", format, args);
  va_end(args);
  ++host().errorCount;
}

int kx_error_count() { return host().errorCount; }
int kx_message_count() { return host().messageCount; }
// Empties the text only; the message and error counts go on.
void kx_clear_messages() { host().log.clear(); }
// The pointer refers to the log itself and is good only until the log next changes.
const char* kx_messages() { return host().log.c_str(); }

// Null or an empty name goes back to the default folder.
void kx_set_log_folder(const char* folder) { host().logFolder = folder ? folder : ""; }

// Returns 0 when there is no folder to use or the path does not fit in `out`.
int kx_log_file_path(char* out, size_t size) {
  const std::string folder = host().logFolder.empty() ? defaultLogFolder() : host().logFolder;
  if (folder.empty()) return 0;
  return copyOut(out, size, folder + "/KxMessage.txt") ? 1 : 0;
}

// Replaces the names of temporary files by plain words. With /tmp as the temporary folder,
// "[/tmp/Theo12.TMP]" becomes "[the geometry of the selection]", while "/tmp/job/part.dxf" stays
// as it is.
std::string kx_messages_for_user(const std::string& log) {
  // The program's own temporary files lie directly in the temporary folder; a document saved under
  // a folder of it is no temporary file and keeps its name.
  const std::string folder = qv::TempFolder() + "/";
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t found = log.find(folder, at);
    if (found == std::string::npos) break;
    const size_t name = found + folder.size();
    // A name ends at a closing bracket, a line end or the end of the log, so spaces may be part of
    // it.
    size_t end = log.find_first_of("]\r\n", name);
    if (end == std::string::npos) end = log.size();
    const std::string file = log.substr(name, end - name);
    out.append(log, at, found - at);
    // A further slash means a file in a subfolder. Only the folder is copied and the search
    // resumes behind it, so the rest of the name follows unchanged.
    if (file.empty() || file.find('/') != std::string::npos) {
      out.append(folder);
      at = name;
      continue;
    }
    out += file.rfind("Theo", 0) == 0 ? "the geometry of the selection" : "a work file of the computation";
    at = end;
  }
  out.append(log, at, std::string::npos);
  return out;
}

// Shows the log to the user and, on a yes, appends it with the date to the log file. The question
// carries the reworded text; the file gets the log with its real names.
void kx_save_messages() {
  HostState& h = host();
  if (h.log.empty()) return;
  char path[KX_PATH_SIZE];
  if (!kx_log_file_path(path, sizeof path)) {
    kx_message_box("Can't save messages ", MB_OK | MB_ICONWARNING);
    return;
  }
  char prompt[512];
  if (!kx_load_string(35026, prompt, sizeof prompt)) std::strcpy(prompt, " Save in : ");
  const std::string question = kx_messages_for_user(h.log) + "\r\n\r\n" + prompt + path;
  if (kx_message_box(question.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;

  const time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char dateLine[128];
  std::snprintf(dateLine, sizeof dateLine, "\r\n\r\n%02d/%02d/%04d , %d h %d min.\r\n", local.tm_mday,
                local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min);

  const std::string folder = folderOf(path);
  makeFolder(folder);
  // An existing file is opened first, without creating one and without following a symbolic link
  // in the last part of the path.
  int fd = ::open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    // Beyond 48000 bytes the user chooses: yes empties the file, any other answer lets it grow.
    if (fstat(fd, &st) == 0 && st.st_size > 48000) {
      char format[512];
      if (!kx_load_string(35027, format, sizeof format))
        std::strcpy(format, " %s  is greater than %d, do you want to truncate ? ");
      char text[KX_PATH_SIZE + 600];
      qv::SnprintfC(text, sizeof text, format, path, 48000);
      if (kx_message_box(text, MB_YESNO | MB_ICONWARNING) == IDYES) {
        if (::ftruncate(fd, 0) != 0) {
          ::close(fd);
          // A failed truncation marks the file as unusable, which leads to the failure message
          // below.
          fd = -1;
        }
      }
    }
    // New text goes behind the old; after a truncation the end is position 0.
    if (fd >= 0) ::lseek(fd, 0, SEEK_END);
  } else {
    // O_EXCL makes this succeed only when nothing has the name. If the first open failed on a link
    // or for lack of permission, this fails too and nothing is overwritten.
    fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  bool ok = fd >= 0;
  if (ok) {
    const std::string all = std::string(dateLine) + h.log;
    const char* p = all.data();
    size_t left = all.size();
    // write may take only part of the bytes, so the rest is offered again; an interrupted call is
    // repeated.
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) ok = false;
  }
  if (!ok) {
    const std::string text = std::string("Can't save messages in :") + path;
    kx_message_box(text.c_str(), MB_OK | MB_ICONWARNING);
  }
}

// ---------------------------------------------------------------------------------------------
// Message boxes and strings.

int kx_message_box(const char* text, unsigned type) { return AfxMessageBox(text, type); }

// A missing or empty string returns 0 and leaves `out` untouched, so callers supply their own
// default. Longer text is cut to fit; `size` must be at least 1.
int kx_load_string(unsigned id, char* out, size_t size) {
  std::string text;
  if (!qv::ui::FindString(id, text) || text.empty()) return 0;
  if (text.size() + 1 > size) text.resize(size - 1);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Temporary files and paths.

namespace {

// A new private file <folder>/<first three characters of prefix>XXXXXX.TMP; its name in `out`.
int privateTempIn(char* out, const std::string& folder, const char* prefix) {
  int fd = -1;
  const std::string pre = std::string(prefix ? prefix : "").substr(0, 3);
  const std::string name = qv::CreatePrivateTempFileIn(folder, pre.c_str(), ".TMP", &fd);
  // Only the descriptor is given up: the empty file stays on disk to hold the name, and removing
  // it is up to the caller.
  if (fd < 0) return 0;
  ::close(fd);
  // `out` must have room for KX_PATH_SIZE characters. A longer name cannot be handed back, so its
  // file is removed at once.
  if (!copyOut(out, KX_PATH_SIZE, name)) {
    ::unlink(name.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

int kx_temp_file_name(char* out, const char* prefix) { return privateTempIn(out, qv::TempFolder(), prefix); }

// Being in the folder of `path`, the file can normally be renamed over it without crossing file
// systems.
int kx_temp_file_beside(char* out, const char* path, const char* prefix) {
  const std::string full = absolutePath(path);
  if (full.empty()) return 0;
  return privateTempIn(out, folderOf(full), prefix);
}

// Compares the absolute forms as text. A path that cannot be made absolute equals nothing, not
// even itself.
int kx_same_path(const char* a, const char* b) {
  const std::string fa = absolutePath(a), fb = absolutePath(b);
  return !fa.empty() && !fb.empty() && fa == fb ? 1 : 0;
}

int kx_change_extension(char* out, const char* path, const char* extension) {
  std::string p = path ? path : "";
  const size_t slash = p.find_last_of("/\\");
  const size_t dot = p.find_last_of('.');
  // A dot counts only in the last part of the path: "/a.b/part" has no extension to drop.
  // "part.dxf" with "nc" or ".nc" gives "part.nc", and with an empty extension "part".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
  const std::string ext = extension ? extension : "";
  if (!ext.empty()) {
    if (ext[0] != '.') p += '.';
    p += ext;
  }
  return copyOut(out, KX_PATH_SIZE, p) ? 1 : 0;
}

// The temporary folder is tried only when no file can be made beside `path`; each place has its
// own prefix.
int kx_temp_file_beside_or_temp(char* out, const char* path, const char* prefix, const char* tempPrefix) {
  return kx_temp_file_beside(out, path, prefix) || kx_temp_file_name(out, tempPrefix) ? 1 : 0;
}

namespace {

// Copies every byte of `in` into `out` from the current offsets; false when a read or write fails.
bool copyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // One read may need several writes, so `done` tracks how much of the buffer is out.
    for (ssize_t done = 0; done < got;) {
      const ssize_t n = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += n;
    }
  }
}

// Puts the bytes of `source` in place of the file at `target` (which keeps its own permissions),
// never leaving it half rewritten: they go to a private file beside the target, renamed over it
// once whole. In a folder that takes no new file the target is rewritten in place, but only
// once the room for the new bytes is held, so a full disk leaves it as it was. False when either
// cannot be opened or a read or write fails.
bool copyOver(const char* source, const char* target) {
  const int in = ::open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat from;
  bool ok = ::fstat(in, &from) == 0;
  qv::FileReplacement replacement;
  // Once the replacement has begun, a later failure is final; the in-place way is only for a
  // folder where it could not begin.
  if (ok && replacement.Begin(target, 0644)) {
    ok = copyBytes(in, replacement.Fd()) && replacement.Commit();
    ::close(in);
    return ok;
  }
  // Nothing has been read from `in` yet, so it still stands at its first byte.
  ok = ok && qv::RewriteFileInPlace(in, target);
  ::close(in);
  return ok;
}

}  // namespace

int kx_replace_file(const char* source, const char* target) {
  // The file at the target keeps its permissions.
  struct stat st;
  // Done before the rename, so the new file never appears at the target with the narrower
  // permissions of a temporary file.
  if (::stat(target, &st) == 0) ::chmod(source, st.st_mode & 07777);
  if (::rename(source, target) == 0) return 1;
  // A temporary file made elsewhere (the target's folder took none) cannot always be renamed
  // there: another file system, or a folder where no file can be made or removed. Its bytes are
  // then written over the target, and it goes.
  const std::string from = absolutePath(source), to = absolutePath(target);
  // Within one folder a copy is not tried after the failed rename. On every return of 0 the source
  // file stays where it is.
  if (from.empty() || to.empty() || folderOf(from) == folderOf(to)) return 0;
  if (!copyOver(source, target)) return 0;
  ::unlink(source);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Live drawing.

void kx_set_progress_view(const T_stKxProgressView* view) {
  HostState& h = host();
  if (view) {
    // The record is copied, but its context must outlive its use as the view.
    h.view = *view;
    h.hasView = true;
  } else {
    h.hasView = false;
  }
}

// Only the value 1 switches drawing on; any other number switches it off. The previous setting is
// returned for restoring.
int kx_set_live_drawing(int on) {
  const int previous = host().liveDrawing;
  host().liveDrawing = on == 1 ? 1 : 0;
  return previous;
}
int kx_live_drawing() { return host().liveDrawing; }
int kx_set_keep_pen(int on) {
  const int previous = host().keepPen;
  host().keepPen = on == 1 ? 1 : 0;
  return previous;
}
int kx_keep_pen() { return host().keepPen; }

void kx_draw_set_pen(int pen) {
  HostState& h = host();
  // Remembered even without a view, so that kx_draw_get_pen has an answer when no hook supplies
  // one.
  h.pen = pen;
  if (h.hasView && h.view.setPen) h.view.setPen(h.view.context, pen);
}

int kx_draw_get_pen() {
  HostState& h = host();
  if (h.hasView && h.view.getPen) return h.view.getPen(h.view.context);
  return h.pen;
}

void kx_draw_move_to(double x, double y, double z) {
  HostState& h = host();
  if (h.hasView && h.view.moveTo) h.view.moveTo(h.view.context, x, y, z);
}

void kx_draw_line_to(double x, double y, double z) {
  HostState& h = host();
  if (h.hasView && h.view.lineTo) h.view.lineTo(h.view.context, x, y, z);
}

void kx_draw_arc_to(double ex, double ey, double ez, double cx, double cy, int direction) {
  HostState& h = host();
  if (h.hasView && h.view.arcTo) h.view.arcTo(h.view.context, ex, ey, ez, cx, cy, direction);
}

// A start record is drawn as a line from the current point, in pen 12, so the way to the start
// shows apart from the strokes in pen 13.
void kx_draw_record(const T_stKxvRecord* r) {
  switch (r->type) {
    case KXV_START:
    case KXV_OPEN_START:
      kx_draw_set_pen(12);
      kx_draw_line_to(r->v[0], r->v[1], r->v[2]);
      break;
    case KXV_LINE:
      kx_draw_set_pen(13);
      kx_draw_line_to(r->v[0], r->v[1], r->v[2]);
      break;
    case KXV_ARC_CW:
    case KXV_ARC_CCW:
      kx_draw_set_pen(13);
      // An arc record holds its end point in v[0] to v[2] and its centre in v[3] and v[4]; -1
      // stands for clockwise.
      kx_draw_arc_to(r->v[0], r->v[1], r->v[2], r->v[3], r->v[4], r->type == KXV_ARC_CW ? -1 : 1);
      break;
    default:
      break;
  }
}

// Unlike a start record, a start element only moves the pen.
void kx_draw_element(const T_stElement* e) {
  switch (e->type) {
    case KX_START:
    case KX_OPEN_START:
      kx_draw_move_to(e->x, e->y, e->z);
      break;
    case KX_LINE:
      kx_draw_line_to(e->x, e->y, e->z);
      break;
    case KX_ARC_CW:
    case KX_ARC_CCW:
      // An arc element without arc data is drawn as a straight line to its end point.
      if (e->arc) kx_draw_arc_to(e->x, e->y, e->z, e->arc->cx, e->arc->cy, e->type == KX_ARC_CW ? -1 : 1);
      else kx_draw_line_to(e->x, e->y, e->z);
      break;
    default:
      break;
  }
}

void kx_draw_contour(const T_stContour* c) {
  if (!c || c->tag == -1 || !c->head) return;
  // Pen 8 marks an area of zero or more and pen 7 a negative one, unless the caller has asked to
  // keep the current pen.
  if (!host().keepPen) kx_draw_set_pen(c->area >= 0.0 ? 8 : 7);
  if (!host().hasView) return;  // no view: the moves would go nowhere
  const T_stElement* head = c->head;
  // An element holds only its end point, so a ring without a start element begins where its last
  // element ends. The do loop then draws the head as well before the comparison with it can stop
  // the walk.
  if (!element_is_start(head)) {
    const T_stElement* last = head->prev ? head->prev : head;
    kx_draw_move_to(last->x, last->y, last->z);
    const T_stElement* e = head;
    do {
      kx_draw_element(e);
      e = e->next;
    } while (e && e != head);
  } else {
    kx_draw_move_to(head->x, head->y, head->z);
    for (const T_stElement* e = head->next; e && e != head; e = e->next) kx_draw_element(e);
  }
}

// Goes one level down only; deeper contours are not drawn.
void kx_draw_contour_and_children(const T_stContour* c) {
  if (!c) return;
  kx_draw_contour(c);
  for (const T_stContour* k = c->child; k; k = k->next) kx_draw_contour(k);
}

// The root serves as a holder and is not drawn itself.
void kx_draw_tree(const T_stContour* root) {
  if (!root) return;
  for (const T_stContour* k = root->child; k; k = k->next) kx_draw_contour_and_children(k);
}

// ---------------------------------------------------------------------------------------------
// Memory.

void kx_out_of_memory(const char* word) {
  kx_error(kx_error_text(42), word ? word : "");
  // Makes kx_test_break answer 1 from here until the next kx_begin_run.
  host().breakFlag = 1;
  throw KxOutOfMemory{word};
}

// Never returns null: failure throws by way of kx_out_of_memory.
void* kxv_malloc(size_t size, const char* word) {
  HostState& h = host();
  void* p = nullptr;
  if (h.failAfter != 0) {
    // malloc(0) may return null, which would pass for a lack of memory, so at least one byte is
    // requested.
    p = std::malloc(size ? size : 1);
    // With a limit of 2 two allocations succeed and the third fails; the count then stays at 0 and
    // all later ones fail too. Pool records draw on the same count.
    if (h.failAfter > 0) --h.failAfter;
  }
  if (!p) kx_out_of_memory(word);
  return p;
}

void kxv_free(void* memory) { std::free(memory); }

// Takes a returned record first, then the next unused place in the current slab, then a new slab.
// The contents are not cleared, so the caller must set every field.
void* kxv_pool_get(T_stKxPool* pool, const char* word) {
  HostState& h = host();
  if (h.failAfter == 0) kx_out_of_memory(word);
  if (h.failAfter > 0) --h.failAfter;
#if defined(QV_SANITIZE_ADDRESS)
  // Under the address sanitizer every record is its own block, so that a record used after it
  // went back, or put back twice, is caught where it happens rather than when its slab goes.
  void* own = std::malloc(pool->size);
  if (!own) kx_out_of_memory(word);
  ++pool->live;
  return own;
#endif
  void* block;
  if (pool->head) {
    block = pool->head;
    // The first bytes of a free record hold the address of the next free one.
    std::memcpy(&pool->head, block, sizeof(void*));
  } else {
    // Rounded up so that every record in a slab is aligned for any type: with an alignment of 16,
    // 40 bytes take 48. This also leaves room for the free-list pointer.
    const size_t size = (pool->size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                        alignof(std::max_align_t);
    if (!pool->next || pool->next + size > pool->end) {
      // The header links to the previous slab but takes a full alignment unit, so the first record
      // stays aligned. With records of 48 bytes a slab is 16 + 128 * 48 = 6160 bytes.
      const size_t header = alignof(std::max_align_t);
      char* slab = static_cast<char*>(std::malloc(header + 128 * size));
      if (!slab) kx_out_of_memory(word);
      std::memcpy(slab, &pool->slabs, sizeof(char*));
      pool->slabs = slab;
      pool->next = slab + header;
      pool->end = pool->next + 128 * size;
    }
    block = pool->next;
    pool->next += size;
  }
  ++pool->live;
  return block;
}

// The block must come from this same pool, and its contents are lost at once because the free-list
// link overwrites its start. Null is ignored.
void kxv_pool_put(T_stKxPool* pool, void* block) {
  if (!block) return;
#if defined(QV_SANITIZE_ADDRESS)
  std::free(block);
  --pool->live;
  return;
#endif
  std::memcpy(block, &pool->head, sizeof(void*));
  pool->head = block;
  // Slabs are not freed singly: one record still in use keeps all of them.
  if (--pool->live > 0) return;
  // Everything is back: so are the slabs.
  while (pool->slabs) {
    char* slab = pool->slabs;
    // The link lies inside the slab, so it is read before the slab is freed.
    std::memcpy(&pool->slabs, slab, sizeof(char*));
    std::free(slab);
  }
  pool->live = 0;
  // The free list points into the freed slabs and must be dropped with them; the next request then
  // starts a new slab.
  pool->head = nullptr;
  pool->next = pool->end = nullptr;
}

// Zero refuses the very next allocation; a negative count removes the limit.
void kxv_fail_after(long count) { host().failAfter = count; }

// Runs `body` and turns a lack of memory into -1. Other exceptions pass through, and a -1 from
// `body` itself looks the same to the caller.
int kx_run_guarded(int (*body)(void*), void* argument) {
  try {
    return body(argument);
  } catch (const KxOutOfMemory&) {
    // kx_out_of_memory has already logged the error and set the break flag.
    return -1;
  } catch (const std::bad_alloc&) {
    // A bad_alloc from the standard library comes without that, so both are done here.
    kx_error(kx_error_text(42), "std");
    host().breakFlag = 1;
    return -1;
  }
}
