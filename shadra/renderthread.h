// The rendering thread of the main rendering window: it waits for its start event, builds the
// scene of the current render job, renders it while reporting each traced pixel and polling its
// stop event, and hands the finished picture over (upright, as a Bmp32) before it waits again.
// Stop and kill events are auto-reset: a stop set twice stops one rendering once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Bmp32;
class RxCamera;
class RxScene;

// An auto-reset event: Wait and TryWait consume the signal.
class ShadraEvent {
 public:
  void Set();
  void Reset();
  void Wait();
  // True, and the event reset, when it was set; never blocks.
  bool TryWait();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_set = false;
};

// What one rendering needs. The scene and camera are made on the rendering thread by `build` and
// deleted by it after the rendering; `progress` runs there for every traced pixel, with its
// rectangle (x1, y1) to (x2, y2) in the ray tracer's rows and its colour word.
// The post-processors a finished (not stopped) rendering goes through, in this order:
// anti-aliasing, photo effect, depth of field (whose sharp objects are the first
// `primaryObjects` of the scene).
struct ShadraPostEffects {
  bool antiAliasing = false;
  bool photoEffect = false;
  bool fieldEffect = false;
  int primaryObjects = 1;
  bool Any() const { return antiAliasing || photoEffect || fieldEffect; }
};

struct ShadraRenderJob {
  std::function<bool(std::unique_ptr<RxScene>& scene, std::unique_ptr<RxCamera>& camera)> build;
  std::function<void(int x1, int y1, int x2, int y2, unsigned long colour)> progress;
  ShadraPostEffects post;
  // Runs on the rendering thread with the text of each post-processing step before it begins
  // ("Computing antialiasing", "Computing Photo FX", "Computing field effect"), and with null once
  // the last has ended; never called when no step runs.
  std::function<void(const char* step)> postStep;
};

// The post-processors of `effects` applied to `frame` (which it deletes), telling each step to
// `step` as the rendering thread does; the frame returned is the caller's.
class RxPreFrame;
RxPreFrame* ShadraPostProcess(RxPreFrame* frame, const ShadraPostEffects& effects,
                              const std::function<void(const char*)>& step = {});

class ShadraRenderThread {
 public:
  // `deliver` receives each finished picture (owned by the receiver from then on) and whether the
  // rendering was stopped; it runs on the rendering thread, which waits until it returns.
  explicit ShadraRenderThread(std::function<void(Bmp32* picture, bool stopped)> deliver);
  // Sets kill, stop and start and waits for the thread to end.
  ~ShadraRenderThread();
  ShadraRenderThread(const ShadraRenderThread&) = delete;
  ShadraRenderThread& operator=(const ShadraRenderThread&) = delete;

  // The job is written while the thread waits: between two deliveries, before Start.
  void SetJob(ShadraRenderJob job) { m_job = std::move(job); }
  void Start();
  void Stop() { m_stop.Set(); }
  // Renderings handed over so far (for the window's state and the tests).
  int Delivered() const { return m_delivered.load(); }

 private:
  void Run();
  void RenderOnce();

  std::function<void(Bmp32*, bool)> m_deliver;
  ShadraRenderJob m_job;
  ShadraEvent m_start, m_stop, m_kill;
  std::atomic<int> m_delivered{0};
  std::thread m_thread;
};

// The ray tracer's picture (row 0 at the top) as a Bmp32 (row 0 at the bottom) of 72 pixels an
// inch.
Bmp32* ShadraUprightPicture(const class ImgTrueColor& image);
