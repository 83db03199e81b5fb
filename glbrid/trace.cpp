// The vertex trace of CDGL's glVertex3f: one line per vertex in "teapot.dat", in a folder the
// caller names (or the environment's GLBRID_TRACE_FOLDER). Without a folder nothing is traced,
// so a trace never replaces a file of that name in whatever folder the process runs in.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glbrid.h"
#include "glbridobject.h"

namespace glbrid {
namespace {
std::FILE* g_traceFile = nullptr;
bool g_traceFolderSet = false;
std::string g_traceFolder;

const std::string& glbridTraceFolder() {
  if (!g_traceFolderSet) {
    const char* env = std::getenv("GLBRID_TRACE_FOLDER");
    g_traceFolder = env ? env : "";
    g_traceFolderSet = true;
  }
  return g_traceFolder;
}
}  // namespace

void TraceVertex(GLfloat x, GLfloat y, GLfloat z) {
  if (!g_traceFile) {
    const std::string& folder = glbridTraceFolder();
    if (folder.empty()) return;
    // Opened at the first traced vertex, replacing an earlier trace; a failed open is tried
    // again at the next vertex.
    g_traceFile = std::fopen((folder + "/teapot.dat").c_str(), "w");
    if (!g_traceFile) return;
  }
  std::fprintf(g_traceFile, "v = %6.2f %6.2f %6.2f\n", static_cast<double>(x), static_cast<double>(y),
               static_cast<double>(z));
}

}  // namespace glbrid

extern "C" void GlbridSetTraceFolder(const char* folder) {
  if (glbrid::g_traceFile) {
    std::fclose(glbrid::g_traceFile);
    glbrid::g_traceFile = nullptr;
  }
  glbrid::g_traceFolder = folder ? folder : "";
  glbrid::g_traceFolderSet = true;
}
