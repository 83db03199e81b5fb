#include "glbridtestenv.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps the GL drivers loaded so far mapped until the process ends. The driver sets up its
// process-wide state once and keeps it in its own globals; closing the display unloads it, and
// that state would be left behind with nothing pointing at it.
void KeepGlDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
          // Already loaded: this takes a reference that is never given back.
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

class GlbridDisplayEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    // An X server of our own, whatever display the caller has: -displayfd makes it pick a free
    // display number and write it once it accepts connections.
    int fds[2];
    if (pipe(fds) != 0) return;
    m_server = fork();
    if (m_server == 0) {
      // A test program that dies early (a crash, a closed pipe) takes its server with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // The pipe may itself hold descriptor 3: dup2 then replaces its read end.
      if (fds[1] != 3) dup2(fds[1], 3);
      if (fds[0] != 3) close(fds[0]);
      if (fds[1] != 3) close(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "640x480x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    static int argc = 1;
    static char name[] = "GlbridTests";
    static char* argv[] = {name, nullptr};
    m_app = new QGuiApplication(argc, argv);
    s_ready = true;
  }
  void TearDown() override {
    KeepGlDriversLoaded();
    delete m_app;
    m_app = nullptr;
    if (m_server > 0) {
      kill(m_server, SIGTERM);
      waitpid(m_server, nullptr, 0);
    }
  }
  static bool s_ready;

 private:
  pid_t m_server = -1;
  QGuiApplication* m_app = nullptr;
};

bool GlbridDisplayEnvironment::s_ready = false;

[[maybe_unused]] testing::Environment* const g_glbridDisplay =
    testing::AddGlobalTestEnvironment(new GlbridDisplayEnvironment);

}  // namespace

bool GlbridDisplayReady() { return GlbridDisplayEnvironment::s_ready; }

GlbridHost::GlbridHost() {
  QSurfaceFormat format;
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  m_surface = std::make_unique<QWindow>();
  m_surface->setSurfaceType(QSurface::OpenGLSurface);
  m_surface->setFormat(format);
  m_surface->resize(kSize, kSize);
  m_surface->create();
  m_context = std::make_unique<QOpenGLContext>();
  m_context->setFormat(format);
  m_context->create();
  MakeCurrent();
  glViewport(0, 0, kSize, kSize);
}

GlbridHost::~GlbridHost() {
  if (QOpenGLContext::currentContext()) QOpenGLContext::currentContext()->doneCurrent();
}

HDC GlbridHost::dc() const { return GlbridDeviceContext(m_surface.get()); }
HGLRC GlbridHost::rc() const { return reinterpret_cast<HGLRC>(m_context.get()); }
void GlbridHost::MakeCurrent() { m_context->makeCurrent(m_surface.get()); }

std::array<int, 3> GlbridPixel(int x, int y) {
  GLubyte px[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2]};
}
