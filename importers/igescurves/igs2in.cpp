// The import library's IGES module IGS2IN (format type code 6): the points and curves of an IGES
// file (lines, arcs, conics, B-splines, composite curves, as the IGES library translates them into
// B-spline curves) built through CApiImpKx, one collection each, in metres and in the colours of
// their directory entries. The IGES plug-in's reading (surfin::ImportIges) is run over a host
// table of this module's own, whose functions build the structures.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afx/cobject.h"
#include "afx/collections.h"
#include "apiimpkx.h"
#include "cam/exchange.h"
#include "surfin.h"
#include "win/dynlib.h"
#include "win/tempfile.h"

namespace {

CApiImpKx* g_api = nullptr;
bool g_watchStop = false;
std::string g_messages;

// What the reading takes for an object: each object opens its own collection, so that the
// token handed back only has to be an object of the class library for its list.
struct IgesToken : CObject {};
IgesToken g_token;

void* NewObject() {
  if (!g_api || g_api->NewCollection(0) < 0) return nullptr;
  return &g_token;
}
void* NewZone() { return &g_token; }
void ZoneAdd(void*, void*) {}
void* NewNone() { return nullptr; }
void SetNone(void*, const void*) {}
void Colourless(void*, unsigned long) {}
void Look(void*, int) {}

void AppendNurbs(void*, int degree, int flags, int knotCount, const double* knots, int n, const double* x,
                 const double* y, const double* z, const double* w) {
  if (!g_api || n < 1 || knotCount != n + degree + 1) return;
  std::vector<double> poles(4 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    poles[4 * i] = x[i] / w[i];
    poles[4 * i + 1] = y[i] / w[i];
    poles[4 * i + 2] = z[i] / w[i];
    poles[4 * i + 3] = w[i];
  }
  // The flags say whether the curve is closed.
  StructureBSpline r{flags, degree, n, poles.data(), knots};
  g_api->NewStructure(4, 0);
  g_api->StructureSetData(&r, sizeof r);
}
void CurveColour(void*, unsigned long colour) { g_api->SetStructureColor(tag_RGBCOLOR{static_cast<uint32_t>(colour)}); }
void PlaceMarker(void*, double x, double y, double z) {
  StructureMarker r{{x, y, z}};
  g_api->NewStructure(2, 0);
  g_api->StructureSetData(&r, sizeof r);
}

void Progress(double fraction) {
  if (!g_api) return;
  g_api->SetPourcentage(static_cast<int>(fraction * 100));
}
void Message(const char* text) {
  if (text) g_messages += std::string(text) + "\r\n";
}
int Stop() { return g_watchStop && g_api && g_api->IsUserStop() ? 1 : 0; }

}  // namespace

namespace surfin {

// The reading's host functions: those of this module.
void* Host(int id) {
  switch (id) {
    case 103: return reinterpret_cast<void*>(&NewNone);
    case 104: return reinterpret_cast<void*>(&SetNone);
    case 105: return reinterpret_cast<void*>(&Colourless);
    case 203: return reinterpret_cast<void*>(&CurveColour);
    case 204: return reinterpret_cast<void*>(&NewObject);
    case 205: return reinterpret_cast<void*>(&AppendNurbs);
    case 302: return reinterpret_cast<void*>(&NewObject);
    case 303: return reinterpret_cast<void*>(&PlaceMarker);
    case 304: return reinterpret_cast<void*>(&Look);
    case 305: return reinterpret_cast<void*>(&Colourless);
    case 500: return reinterpret_cast<void*>(&NewZone);
    case 501: return reinterpret_cast<void*>(&ZoneAdd);
    default: return nullptr;
  }
}

}  // namespace surfin

QV_EXPORT int Import(CWnd*, QvModule*, CApiImpKx* api) {
  if (!api) return 0;
  g_api = api;
  g_messages.clear();
  // Without a progress dialog the library answers a stop at once: no user asked for it.
  g_watchStop = !api->IsUserStop();
  exchange::IgesImportOptions options{};
  options.count = 5;
  options.points = 1;
  options.curves = 1;
  options.progress = Progress;
  options.message = Message;
  options.stop = Stop;
  int fd = -1;
  const std::string log = qv::CreatePrivateTempFileIn(qv::TempFolder(), "igs2in-", ".log", &fd);
  if (fd >= 0) ::close(fd);
  std::snprintf(options.logPath, sizeof options.logPath, "%s", log.c_str());
  const long before = api->GetNbStructure();
  CObList objects;
  // The log's lines go into the report before the reading's messages, and the log goes.
  surfin::ImportIges(api->GetFileName(), &objects, options, "the lines above");
  objects.RemoveAll();
  const long built = api->GetNbStructure() - before;
  // The IGES library's log goes into the report.
  if (std::FILE* file = log.empty() ? nullptr : std::fopen(log.c_str(), "rb")) {
    char chunk[4096];
    std::string text;
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
    if (!text.empty()) api->EcritRapport(text.data());
  }
  if (!log.empty()) ::unlink(log.c_str());
  if (!g_messages.empty()) api->EcritRapport(g_messages.data());
  std::string message;
  if (built == 0 && g_messages.find("surface or solid entities") != std::string::npos)
    message =
        "No point or curve could be imported from the IGES file. It holds surfaces, which this entry does not read: "
        "import it with the \"IGES files\" entry of the Import dialog, which reads surfaces.";
  else if (built == 0)
    message = "No point or curve could be imported from the IGES file.";
  else if (g_messages.find("not read whole") != std::string::npos)
    message = "The IGES file was not read whole: only what was read is imported.";
  if (!message.empty()) api->EcritMessage(message.data(), const_cast<char*>("Import"));
  g_api = nullptr;
  return built > 0 ? 1 : 0;
}
