// The material preview thread of the Material Editor: it waits for its start event, renders the
// requested material on a ball or a cube (optionally standing on a checkered floor) and hands the
// picture to the editor before it waits again. It ends when the editor goes (kill, stop and start
// set, in this order) or, at its next start, once the module's abort flag is set.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "dialogs/materialphong.h"
#include "dialogs/materialrecord.h"
#include "renderthread.h"

class ImgTrueColor;

struct ShadraPreviewRequest {
  MaterialRecord material;
  int width = 0, height = 0;  // pixels of the editor's preview area
  bool floor = false;         // the checkered floor under the shape
  int shape = 1;              // 0 a ball, 1 a cube, anything else no shape
};

// Largest preview side rendered; a request beyond it (or below 1) is rendered at the nearest size
// that is allowed, so that an odd area never asks for a picture no memory holds.
constexpr int kShPreviewSideMax = 4096;

// The maps a material needs, looked up once where the databases live (their rings and counts are
// the user-interface thread's) and answered from then on without them, on any thread. The source
// keeps the pictures and handles alive as long as this object.
class ShPreparedMaps : public ShMaterialMaps {
 public:
  ShPreparedMaps(std::unique_ptr<ShMaterialMaps> source, const MaterialRecord& material);
  Img256Grey* Grey(const std::string& imageEntry) override;
  ImgTrueColor* Colour(const std::string& imageEntry) override;
  ZmVectoriel* Bump(const std::string& bumpMapEntry) override;

 private:
  std::unique_ptr<ShMaterialMaps> m_source;
  std::map<std::string, Img256Grey*> m_grey;
  std::map<std::string, ImgTrueColor*> m_colour;
  std::map<std::string, ZmVectoriel*> m_bump;
};

// The preview picture of the request: a new true-colour picture of its size (kept to 1..max).
ImgTrueColor* ShRenderMaterialPreview(const ShadraPreviewRequest& request, ShMaterialMaps& maps);

class ShadraPreviewThread {
 public:
  // `deliver` receives each picture (owned by the receiver from then on); it runs on the preview
  // thread, which waits until it returns.
  explicit ShadraPreviewThread(std::function<void(ImgTrueColor* picture)> deliver);
  // Sets kill, stop and start and waits for the thread to end.
  ~ShadraPreviewThread();
  ShadraPreviewThread(const ShadraPreviewThread&) = delete;
  ShadraPreviewThread& operator=(const ShadraPreviewThread&) = delete;

  // A new request with the maps it reads: written only while the thread waits (after the previous
  // picture has arrived). The maps of the previous request are dropped here, on the caller's thread.
  void Request(const ShadraPreviewRequest& request, std::unique_ptr<ShMaterialMaps> maps);
  int Delivered() const { return m_delivered.load(); }
  // False once the thread has left its loop (killed or aborted).
  bool Running() const { return m_running.load(); }

 private:
  void Run();

  std::function<void(ImgTrueColor*)> m_deliver;
  ShadraPreviewRequest m_request;
  std::unique_ptr<ShMaterialMaps> m_maps;
  ShadraEvent m_start, m_stop, m_kill;
  std::atomic<int> m_delivered{0};
  std::atomic<bool> m_running{true};
  std::thread m_thread;
};
