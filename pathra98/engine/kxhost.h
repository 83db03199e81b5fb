// The engine's host layer: tolerances and calculation parameters handed over by the host, run
// control (abort on Escape), the message log, temporary file names, live drawing hooks and the
// engine's allocator.
//
// The kernel works in millimetres (the drawing's metres times 1000) and keeps angles in radians.
// Everything here is process-wide state used from the user-interface thread; one computation
// runs at a time.
#pragma once

#include <string>
#include <cstddef>
#include <cstdint>

struct T_stKxvRecord;
struct T_stElement;
struct T_stContour;

// Tolerances Eps0..Eps28, in the layout of the host's record (the host may append more doubles).
struct T_stEpsilon {
  double Eps0, Eps1, Eps2, Eps3, Eps4, Eps5, Eps6, Eps7, Eps8, Eps9, Eps10, Eps11, Eps12, Eps13, Eps14;
  double Eps15, Eps16, Eps17, Eps18, Eps19, Eps20, Eps21, Eps22, Eps23, Eps24, Eps25, Eps26, Eps27, Eps28;
};

// Calculation parameters as the host keeps them (field names are the keys of its settings).
struct T_stCalcul {
  double pps, fld, atir, tapmin, tapmax, CosTapMin, CosTapMax, epc, sep, z3c;
  int32_t cur, tap, r2d;
  double ava;
  int16_t op0, op1;
  double va0, va1;
  int32_t KiKouYou;
};

// The parameters as the engine keeps them.
struct T_stKxCalc {
  double pps;       // chord step
  double fld;       // chord tolerance
  double atir;      // spike limit, radians
  double tapmin;    // kept as 2pi - tapmin
  double tapmax;    // kept as 2pi - tapmax
  double z3c;
  int tap;          // corner sharpening on
  int r2d;          // linking of offset rings on
  int op0;          // calculation flags
  int op1;
  double va0;       // band height of the band sort when positive
  double va1;       // chord factor
  int KiKouYou;
};

#define KX_OP0_MULTIPASS 0x10
#define KX_OP0_NO_VECTO 0x800

// The engine's current settings.
extern T_stEpsilon g_kxEps;
extern T_stKxCalc g_kxCalc;

void kx_init_epsilon(const T_stEpsilon* record, double factor);
void kx_init_calc(const T_stCalcul* record, double factor);
void kx_reset_settings();  // back to the built-in values (tests, a new session)
void kx_set_sort_type(int n);
int kx_get_sort_type();
void kx_set_weld_type(int n);
int kx_get_weld_type();
void kx_set_start_point(double x, double y, double z);
int kx_pass_count(int n);
void kx_chord_params(double* chord, double* minChord, double* maxChord, double* tolerance);

// Contact with the host's input: whether Escape was pressed since the last query, removal of
// pending keyboard input, the default beep. With none installed Escape is never pressed.
struct T_stKxInput {
  void* context;
  int (*escapePressed)(void* context);
  void (*flushKeyboard)(void* context);
  void (*beep)(void* context);
};
void kx_set_input(const T_stKxInput* input);  // null removes it

// Run control and messages.
void kx_begin_run();
int kx_test_break();
int kx_set_logging(int on);
void kx_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void kx_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kx_error_count();
int kx_message_count();
void kx_clear_messages();
const char* kx_messages();  // the log text
// The log as the user reads it: the program's temporary files named by what they hold ("the geometry
// of the selection", "a work file of the computation"); the saved log keeps their paths.
std::string kx_messages_for_user(const std::string& log);
void kx_save_messages();
// Folder of the message log "KxMessage.txt": a private folder of the user's own, made 0700 on
// first use ($XDG_STATE_HOME/quilvar, else ~/.local/state/quilvar). Tests point it elsewhere.
void kx_set_log_folder(const char* folder);  // null: the default
int kx_log_file_path(char* out, size_t size);

// Engine message texts by number.
const char* kx_error_text(int n);

// Temporary files and paths. Output buffers hold KX_PATH_SIZE characters.
#define KX_PATH_SIZE 1024
int kx_temp_file_name(char* out, const char* prefix);
int kx_temp_file_beside(char* out, const char* path, const char* prefix);
int kx_same_path(const char* a, const char* b);
int kx_change_extension(char* out, const char* path, const char* extension);
// A temporary file beside `path` named with `prefix`, else one in the temporary folder named with
// `tempPrefix`; 0 when neither can be made.
int kx_temp_file_beside_or_temp(char* out, const char* path, const char* prefix, const char* tempPrefix);
// Replaces `target` by `source`: renamed over it in one step, or, for a temporary file of another
// folder that cannot be renamed there, its bytes copied over the target and the file removed.
// 1 on success.
int kx_replace_file(const char* source, const char* target);

// Live drawing into the progress view of the preview. The preview fills this interface; with no
// view set nothing is drawn. Coordinates in millimetres; direction -1 clockwise.
struct T_stKxProgressView {
  void* context;
  void (*setPen)(void* context, int pen);
  int (*getPen)(void* context);
  void (*moveTo)(void* context, double x, double y, double z);
  void (*lineTo)(void* context, double x, double y, double z);
  void (*arcTo)(void* context, double ex, double ey, double ez, double cx, double cy, int direction);
};
void kx_set_progress_view(const T_stKxProgressView* view);
int kx_set_live_drawing(int on);  // returns the previous state
int kx_live_drawing();
int kx_set_keep_pen(int on);      // returns the previous state
int kx_keep_pen();
void kx_draw_set_pen(int pen);
int kx_draw_get_pen();
void kx_draw_move_to(double x, double y, double z);
void kx_draw_line_to(double x, double y, double z);
void kx_draw_arc_to(double ex, double ey, double ez, double cx, double cy, int direction);
void kx_draw_record(const T_stKxvRecord* record);
void kx_draw_element(const T_stElement* element);
void kx_draw_contour(const T_stContour* contour);
void kx_draw_contour_and_children(const T_stContour* contour);
void kx_draw_tree(const T_stContour* root);

// Message boxes of the engine (warnings and Yes/No questions); answers IDYES/IDNO/IDOK.
int kx_message_box(const char* text, unsigned type);
// String resource of the plug-in's language; 1 with the text, 0 when missing or empty.
int kx_load_string(unsigned id, char* out, size_t size);

// Memory. kxv_malloc never returns null: when memory is exhausted it logs engine error 42 with
// `word`, marks the run as broken and unwinds to the nearest kx_run_guarded, which answers -1.
// The drawing in the main program survives; the computation is abandoned.
void* kxv_malloc(size_t size, const char* word = "kxv_malloc");
void kxv_free(void* memory);
// Blocks of one size for the records the engine makes and drops by the thousand (elements,
// arcs, contours): carved from slabs of 128 blocks, a dropped block waits in a free list for the
// next request. When every block of the pool is back the slabs go back to the C library. A
// block must be given back with kxv_pool_put, never kxv_free. Every request counts for
// kxv_fail_after as an allocation does.
struct T_stKxPool {
  size_t size;
  long live;     // blocks handed out and not given back
  void* head;    // free list
  char* slabs;   // slabs in use, chained through their first word
  char* next;    // next block to carve from the newest slab
  char* end;     // end of the newest slab
};
void* kxv_pool_get(T_stKxPool* pool, const char* word);
void kxv_pool_put(T_stKxPool* pool, void* block);  // null is ignored
int kx_run_guarded(int (*body)(void* argument), void* argument);
// Raised by kxv_malloc; only kx_run_guarded catches it.
struct KxOutOfMemory {
  const char* word;
};
[[noreturn]] void kx_out_of_memory(const char* word);
// Makes every allocation after the next `count` fail (negative: never). Tests of the unwinding.
void kxv_fail_after(long count);
