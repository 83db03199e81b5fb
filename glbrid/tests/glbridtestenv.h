#pragma once
// The tests draw with Mesa's software renderer on an X server of their own (Xvfb), through Qt's
// xcb platform: its offscreen surfaces are pixel buffers that every context made on them draws
// into, so a window stands for the device context that a host and a client share. (An offscreen
// surface there is a pixel buffer of one pixel: no frame to look at.)
#include <QOpenGLContext>
#include <QWindow>
#include <array>
#include <memory>

#include "glbridif.h"

// A host frame: a 64 x 64 window with depth and stencil, and the host's rendering context current
// on it.
class GlbridHost {
 public:
  GlbridHost();
  ~GlbridHost();
  HDC dc() const;
  HGLRC rc() const;
  void MakeCurrent();
  static constexpr int kSize = 64;

 private:
  std::unique_ptr<QWindow> m_surface;
  std::unique_ptr<QOpenGLContext> m_context;
};

std::array<int, 3> GlbridPixel(int x, int y);  // colour of the current frame, 0..255
bool GlbridDisplayReady();

// The object's interface of the given id; the caller releases it.
template <class I>
I* GlbridQuery(IUnknown* object, const IID& iid) {
  void* out = nullptr;
  return object->QueryInterface(iid, &out) == S_OK ? static_cast<I*>(out) : nullptr;
}

// A new object's interface of the given id, the creation reference released: the interface holds
// the only reference. Null when the object cannot be made.
template <class I>
I* GlbridNew(HRESULT (*create)(IUnknown*, IUnknown**), const IID& iid) {
  IUnknown* object = nullptr;
  if (create(nullptr, &object) != S_OK) return nullptr;
  I* found = GlbridQuery<I>(object, iid);
  object->Release();
  return found;
}
