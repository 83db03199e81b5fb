/*
 * Runs renderings one after another on a thread of their own. Start signals the loop in Run, which
 * calls RenderOnce: the job builds scene and camera, the ray tracer reports pixels and polls for a
 * stop through two plain callbacks, and the frame is post-processed, turned upright and handed to
 * the deliver function. The events are what owner and thread synchronise on; the job has no lock
 * of its own, so it has to be in place before Start.
 */
#include "renderthread.h"

#include "imagelib/bmp.h"
#include "imagelib/renderimage.h"
#include "rx/rxcamera.h"
#include "rx/rxpost.h"
#include "rx/rxpreframe.h"
#include "dialogs/progressdlg.h"
#include "rx/rxscene.h"

void ShadraEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
  }
  m_changed.notify_all();
}

void ShadraEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = false;
}

void ShadraEvent::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate returns at once when the event was set beforehand, and sleeps again after a
  // wake-up without a signal.
  m_changed.wait(lock, [this] { return m_set; });
  m_set = false;
}

bool ShadraEvent::TryWait() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool was = m_set;
  m_set = false;
  return was;
}

namespace {

// The ray tracer's callbacks carry no context: they reach the one rendering thread through these,
// set only while it renders.
thread_local ShadraRenderJob* t_shadraJob = nullptr;
thread_local ShadraEvent* t_shadraStop = nullptr;

void ShadraProgressCallback(void*, ImgTrueColor&, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (t_shadraJob && t_shadraJob->progress) t_shadraJob->progress(x1, y1, x2, y2, colour);
}

bool ShadraStopCallback(void*) { return t_shadraStop && t_shadraStop->TryWait(); }

}  // namespace

RxPreFrame* ShadraPostProcess(RxPreFrame* frame, const ShadraPostEffects& effects,
                              const std::function<void(const char*)>& step) {
  if (!frame || !effects.Any()) return frame;
  std::unique_ptr<RxPreFrame> current(frame);
  auto apply = [&](RxPostProcessor& processor, const char* text) {
    if (step) step(text);
    // The processor runs before reset frees the old frame, so its input is alive while it works.
    current.reset(processor.ComputeModifiedPreFrame(current.get()));
  };
  if (effects.antiAliasing) {
    RxPostProcessorAntiAliasing antiAliasing;
    apply(antiAliasing, CShadraPostDlg::kAntialiasing);
  }
  if (effects.photoEffect) {
    RxPostProcessorEffetPhoto photo;
    apply(photo, CShadraPostDlg::kPhotoEffect);
  }
  if (effects.fieldEffect) {
    // Its kernels fill tens of kilobytes: not a thing for the rendering thread's stack.
    auto field = std::make_unique<RxPostProcessorEffetChamps>();
    field->SetNbPrimaryObjects(effects.primaryObjects);
    apply(*field, CShadraPostDlg::kFieldEffect);
  }
  if (step) step(nullptr);
  return current.release();
}

Bmp32* ShadraUprightPicture(const ImgTrueColor& image) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  auto* picture = new Bmp32(w, h, w * 0.0254 / 72, h * 0.0254 / 72);
  // The rows are turned over: with h = 400, row 0 lands in row 399 and row 399 in row 0.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture->SetPixel(x, h - 1 - y, image.GetPixel(x, y));
  return picture;
}

ShadraRenderThread::ShadraRenderThread(std::function<void(Bmp32*, bool)> deliver) : m_deliver(std::move(deliver)) {
  m_thread = std::thread([this] { Run(); });
}

ShadraRenderThread::~ShadraRenderThread() {
  // Kill is set before start, so the loop woken by start finds it; stop cuts short a rendering
  // under way.
  m_kill.Set();
  m_stop.Set();
  m_start.Set();
  m_thread.join();
}

void ShadraRenderThread::Start() {
  // Drops a stop that came after the last rendering had ended, which would otherwise halt this one
  // at its first poll.
  m_stop.Reset();
  m_start.Set();
}

void ShadraRenderThread::Run() {
  for (;;) {
    m_start.Wait();
    if (m_kill.TryWait()) return;
    RenderOnce();
  }
}

void ShadraRenderThread::RenderOnce() {
  std::unique_ptr<RxScene> scene;
  std::unique_ptr<RxCamera> camera;
  Bmp32* picture = nullptr;
  bool stopped = false;
  if (m_job.build && m_job.build(scene, camera) && scene && camera) {
    t_shadraJob = &m_job;
    t_shadraStop = &m_stop;
    scene->SetCallBackEtatCalcul(ShadraProgressCallback);
    scene->SetCallBackArret(ShadraStopCallback);
    std::unique_ptr<RxPreFrame> frame(scene->Render(camera.get()));
    t_shadraJob = nullptr;
    t_shadraStop = nullptr;
    stopped = scene->IsStopped();
    if (!stopped) frame.reset(ShadraPostProcess(frame.release(), m_job.post, m_job.postStep));
    picture = ShadraUprightPicture(frame->GetImg());
  } else {
    // A job that cannot be built still ends with one result, so that the window frees it.
    stopped = true;
    picture = new Bmp32(1, 1, 0.0254 / 72, 0.0254 / 72);
  }
  // Counted before the hand-over, so the receiver already finds this rendering in Delivered().
  m_delivered.fetch_add(1);
  m_deliver(picture, stopped);
}
