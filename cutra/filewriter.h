// Output to a regular file written by a thread of its own: the caller's bytes are gathered in
// buffers queued for the thread, so a driver goes on composing its program while the
// kernel copies the last megabyte into the file. The emptying of an existing file, the writes and
// the close all happen on that thread; the caller learns of a failure at its next hand-over or
// when it finishes. Some buffers are kept for the next file once one is finished.
#pragma once
#include <cstddef>
#include <memory>

namespace cutra {

class BackgroundFile {
 public:
  // Takes fd (open for writing; the file is emptied first when `truncate`); null when no thread
  // can be started (the caller then keeps writing fd itself).
  static std::unique_ptr<BackgroundFile> Start(int fd, bool truncate);
  ~BackgroundFile();  // finishes, as Finish, when the caller did not
  BackgroundFile(const BackgroundFile&) = delete;
  BackgroundFile& operator=(const BackgroundFile&) = delete;

  // False once any write (this or an earlier one) failed: nothing more is written after a failure,
  // so the file never holds a gap.
  bool Write(const char* bytes, size_t n);
  // Room for at least `want` bytes (at most the buffer's size) at the end of the bytes gathered,
  // for the caller to compose into in place: null once a write failed or the file is finished.
  // The room holds until the next call on this file; Commit(n) makes its first n bytes the file's
  // next bytes, with no copy.
  char* Window(size_t want, size_t* room);
  bool Commit(size_t n);
  // Writes what is gathered, waits for the thread and closes fd: true when every byte was written
  // and the file closed.
  bool Finish();
  // The system's error of the first write (or close) that failed; 0 while none did.
  int Error() const;

  struct State;

 private:
  explicit BackgroundFile(std::unique_ptr<State> state);
  bool HandOver();
  std::unique_ptr<State> s;
};

}  // namespace cutra
