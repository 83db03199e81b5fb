// Output to a regular file through a writer thread: full buffers queue up for the thread, which
// hands them back once written.
#include "filewriter.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "win/serialport.h"

namespace cutra {

namespace {
constexpr size_t kBufferSize = size_t{1} << 20;  // bytes handed to the thread at once
// Buffers in use at most: the caller waits for the thread only when this many are queued, so a
// slow start (an old file emptied while its last pages still go to the disk) or a disk that
// stalls for a moment does not hold the program up.
constexpr size_t kBufferCount = 32;
// Buffers kept once a file is finished, for the next one (the next program of a split, the next
// run): a new buffer has every page of it faulted in and cleared again by the kernel, which cost
// as much as writing the file's bytes.
constexpr size_t kKeptBuffers = 16;

// The kept buffers go with the library: the main program unloads it after each machining run,
// and a pool that outlived it would be lost with them, up to kKeptBuffers megabytes a run. A file
// finished after that (while the program ends) frees its buffers instead of keeping them.
struct BufferPool {
  std::mutex m;
  std::vector<std::unique_ptr<char[]>> kept;
  ~BufferPool() { gone.store(true); }
  static inline std::atomic<bool> gone{false};
};

BufferPool& Pool() {
  static BufferPool pool;
  return pool;
}

std::unique_ptr<char[]> TakeBuffer() {
  if (BufferPool::gone.load()) return std::unique_ptr<char[]>(new (std::nothrow) char[kBufferSize]);
  BufferPool& pool = Pool();
  {
    std::lock_guard<std::mutex> lock(pool.m);
    if (!pool.kept.empty()) {
      std::unique_ptr<char[]> buffer = std::move(pool.kept.back());
      pool.kept.pop_back();
      return buffer;
    }
  }
  return std::unique_ptr<char[]>(new (std::nothrow) char[kBufferSize]);
}

void KeepBuffer(std::unique_ptr<char[]> buffer) {
  if (!buffer || BufferPool::gone.load()) return;
  BufferPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.m);
  if (pool.kept.size() < kKeptBuffers) pool.kept.push_back(std::move(buffer));
}
}  // namespace

struct BackgroundFile::State {
  int fd = -1;
  bool truncate = false;
  std::unique_ptr<char[]> front;  // being gathered
  size_t frontLen = 0;
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::pair<std::unique_ptr<char[]>, size_t>> queued;  // to be written, in order
  std::vector<std::unique_ptr<char[]>> spare;                     // written, to be filled again
  size_t made = 0;                                                // buffers allocated
  bool stop = false;
  bool finished = false;
  std::atomic<bool> failed{false};
  std::atomic<int> error{0};  // errno of the first failure
  std::thread thread;

  void Fail(int err) {
    int none = 0;
    error.compare_exchange_strong(none, err ? err : EIO);
    failed = true;
  }

  // The thread has ended (or never started): the buffers go back to the pool.
  ~State() {
    KeepBuffer(std::move(front));
    for (std::unique_ptr<char[]>& b : spare) KeepBuffer(std::move(b));
    for (auto& job : queued) KeepBuffer(std::move(job.first));
  }

  void Run() {
    if (truncate && ::ftruncate(fd, 0) != 0) Fail(errno);
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      cv.wait(lock, [this] { return !queued.empty() || stop; });
      if (queued.empty()) break;
      std::pair<std::unique_ptr<char[]>, size_t> job = std::move(queued.front());
      queued.pop_front();
      lock.unlock();
      const bool ok = !failed && qv::WriteAll(fd, job.first.get(), job.second);
      const int err = errno;
      lock.lock();
      if (!ok && !failed) Fail(err);
      spare.push_back(std::move(job.first));
      cv.notify_all();
    }
    lock.unlock();
    if (::close(fd) != 0) Fail(errno);
    fd = -1;
  }
};

BackgroundFile::BackgroundFile(std::unique_ptr<State> state) : s(std::move(state)) {}

std::unique_ptr<BackgroundFile> BackgroundFile::Start(int fd, bool truncate) {
  std::unique_ptr<State> state(new (std::nothrow) State);
  if (!state) return nullptr;
  state->fd = fd;
  state->truncate = truncate;
  state->front = TakeBuffer();
  if (!state->front) return nullptr;
  state->made = 1;
  State* raw = state.get();
  try {
    raw->thread = std::thread([raw] { raw->Run(); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return std::unique_ptr<BackgroundFile>(new BackgroundFile(std::move(state)));
}

BackgroundFile::~BackgroundFile() { Finish(); }

// Queues the gathered buffer and takes an empty one: a spare, a new one while fewer than
// kBufferCount exist, else the next the thread hands back.
bool BackgroundFile::HandOver() {
  std::unique_lock<std::mutex> lock(s->m);
  if (s->failed) {
    s->frontLen = 0;
    return false;
  }
  s->queued.emplace_back(std::move(s->front), s->frontLen);
  s->frontLen = 0;
  s->cv.notify_all();
  if (s->spare.empty() && s->made < kBufferCount) {
    s->front = TakeBuffer();
    if (s->front) {
      ++s->made;
      return true;
    }
  }
  s->cv.wait(lock, [this] { return !s->spare.empty(); });
  s->front = std::move(s->spare.back());
  s->spare.pop_back();
  return !s->failed;
}

bool BackgroundFile::Write(const char* bytes, size_t n) {
  if (s->finished || !s->front) return false;
  while (n > 0) {
    const size_t room = kBufferSize - s->frontLen;
    const size_t take = n < room ? n : room;
    std::memcpy(s->front.get() + s->frontLen, bytes, take);
    s->frontLen += take;
    bytes += take;
    n -= take;
    if (s->frontLen == kBufferSize && !HandOver()) return false;
  }
  return !s->failed;
}

char* BackgroundFile::Window(size_t want, size_t* room) {
  if (s->finished || !s->front || s->failed || want > kBufferSize) return nullptr;
  // Too little room left: the buffer goes to the thread as it is and the next one is taken.
  if (kBufferSize - s->frontLen < want && (!HandOver() || !s->front)) return nullptr;
  *room = kBufferSize - s->frontLen;
  return s->front.get() + s->frontLen;
}

bool BackgroundFile::Commit(size_t n) {
  if (s->finished || !s->front || n > kBufferSize - s->frontLen) return false;
  s->frontLen += n;
  if (s->frontLen == kBufferSize && !HandOver()) return false;
  return !s->failed;
}

int BackgroundFile::Error() const { return s->error.load(); }

bool BackgroundFile::Finish() {
  if (s->finished) return !s->failed;
  s->finished = true;
  {
    std::lock_guard<std::mutex> lock(s->m);
    if (s->frontLen > 0 && s->front && !s->failed) s->queued.emplace_back(std::move(s->front), s->frontLen);
    s->frontLen = 0;
    s->stop = true;
  }
  s->cv.notify_all();
  s->thread.join();
  return !s->failed;
}

}  // namespace cutra
