// An import plug-in for the exchange tests, copied into a test installation's bin folder under
// the names of the program's plug-ins. The file it is asked to read says what to do:
//   "curves N"      add N rectangles (at the height handed) and succeed;
//   "fail N"        add N rectangles and fail;
//   "layers A B.."  (Ingra) write one layer per count, each holding that many rectangles.
// What the host handed is written beside the file (the file's path + ".seen"). The drawing
// classes are the test program's own (it exports them). Built a second time with
// EXCHANGE_TEST_IGES as the IGES plug-in, whose entry has the same name as the mesh entry.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "cam/exchange.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/igeshost.h"
#include "text/fonttable.h"
#include "win/dynlib.h"
#include "../exchange_layerlist.h"

class CWnd;

namespace {
struct Request {
  std::string what;
  std::vector<int> counts;
};

Request Read(const char* path) {
  Request r;
  std::ifstream in(path);
  in >> r.what;
  for (int n; in >> n;) r.counts.push_back(n);
  return r;
}

void Note(const char* path, const std::string& text) { std::ofstream(std::string(path) + ".seen") << text; }

void AddRectangles(CObDrafta* container, int count, double z) {
  for (int i = 0; i < count; ++i) {
    auto* curve = new CCourbe;
    curve->AddRectangle(0.01 * i, 0, 0.01 * i + 0.005, 0.005, z);
    curve->RefreshBox();
    container->AddChild(curve);
  }
}

int Fill(const char* path, CZone* group, double z) {
  const Request r = Read(path);
  AddRectangles(group, r.counts.empty() ? 0 : r.counts[0], z);
  return r.what == "curves" ? 1 : 0;
}
}  // namespace

// The 2D entry, bound by ordinal 1: the working-surface height by value.
QV_EXPORT int Import2D(CWnd*, QvModule*, uint16_t dialog, const char* path, CZone* group, double z) {
  std::ostringstream seen;
  seen << dialog << " " << z;
  Note(path, seen.str());
  return Fill(path, group, z);
}
QV_EXPORT_ORDINAL1(Import2D)

#ifdef EXCHANGE_TEST_IGES
// The IGES entry: import fills the list with new curves ("shared N", and "shared-fail N" which
// fails: each listed twice, then a group followed by its own curve); export lists the classes it was given and writes them, except
// to a file named "fail...".
namespace {
// The host's function of an identifier, looked up in the table as the real plug-in does.
template <class F>
F Host(const exchange::IgesHostCallbacks* table, int32_t count, int id) {
  for (int32_t i = 0; table && i < count; ++i)
    if (table[i].id == id) return reinterpret_cast<F>(table[i].function);
  return nullptr;
}

// "host": the objects are made only through the host's table: a group (500) holding a new curve
// (204) coloured (203), and a marker (302) placed (303). Noted: the number of entries with a
// function, then what the kind checks (202, 301, 406) and the contour count (200) answer.
int BuildThroughHost(const char* path, CObList* objects, const exchange::IgesHostCallbacks* table, int32_t count) {
  int filled = 0;
  for (int32_t i = 0; table && i < count; ++i) filled += table[i].function != nullptr ? 1 : 0;
  auto newCurve = Host<void* (*)()>(table, count, 204);
  auto curveIs = Host<int (*)(void*)>(table, count, 202);
  auto contours = Host<int (*)(void*)>(table, count, 200);
  auto colour = Host<void (*)(void*, unsigned long)>(table, count, 203);
  auto newGroup = Host<void* (*)()>(table, count, 500);
  auto append = Host<void (*)(void*, void*)>(table, count, 501);
  auto newMarker = Host<void* (*)()>(table, count, 302);
  auto place = Host<void (*)(void*, double, double, double)>(table, count, 303);
  auto markerIs = Host<int (*)(void*)>(table, count, 301);
  auto contourIs = Host<int (*)(void*)>(table, count, 406);
  std::ostringstream seen;
  seen << "host " << filled;
  if (!newCurve || !curveIs || !contours || !colour || !newGroup || !append || !newMarker || !place || !markerIs ||
      !contourIs) {
    Note(path, seen.str());
    return 0;
  }
  void* curve = newCurve();
  colour(curve, 0x0000ffUL);
  void* group = newGroup();
  append(group, curve);
  void* marker = newMarker();
  place(marker, 0.01, 0.02, 0.0);
  seen << " " << curveIs(curve) << curveIs(marker) << markerIs(marker) << markerIs(curve) << contourIs(curve) << " "
       << contours(curve);
  Note(path, seen.str());
  objects->AddTail(static_cast<CObDrafta*>(group));
  objects->AddTail(static_cast<CObDrafta*>(marker));
  return 1;
}
}  // namespace

QV_EXPORT int Import(CWnd*, const char* path, CObList* objects, const exchange::IgesHostCallbacks* callbacks,
                     int32_t callbackCount, exchange::IgesImportOptions* o) {
  if (o->mode == 0 && Read(path).what == "host") return BuildThroughHost(path, objects, callbacks, callbackCount);
  std::ostringstream seen;
  seen << o->count << " " << o->mode << " " << o->points << o->curves << o->surfaces << o->trimmedSurfaces << " "
       << o->logPath << " " << (o->progress != nullptr) << (o->message != nullptr) << (o->stop != nullptr) << " "
       << (callbacks != nullptr) << " " << callbackCount;
  if (o->mode == 1) {
    for (POSITION pos = objects->GetHeadPosition(); pos;)
      seen << " " << objects->GetNext(pos)->GetRuntimeClass()->m_lpszClassName;
    Note(path, seen.str());
    const std::string name = path;
    if (name.find("fail") != std::string::npos) return 0;
    std::ofstream(path) << "IGES";
    return 1;
  }
  Note(path, seen.str());
  const Request r = Read(path);
  const bool shared = r.what.rfind("shared", 0) == 0;
  for (int i = 0; i < (r.counts.empty() ? 0 : r.counts[0]); ++i) {
    auto* curve = new CCourbe;
    curve->AddRectangle(0.01 * i, 0, 0.01 * i + 0.005, 0.005, 0);
    objects->AddTail(curve);
    if (shared) objects->AddTail(curve);
  }
  if (shared) {
    // A group, then its curve again.
    auto* group = new CZone;
    AddRectangles(group, 1, 0);
    objects->AddTail(group);
    objects->AddTail(group->GetChild(0));
  }
  return r.what == "curves" || r.what == "shared" ? 1 : 0;
}
#else
// The mesh entry: the options record (matrix, then resolution).
QV_EXPORT int Import(CWnd*, QvModule*, uint16_t dialog, const char* path, CZone* group, void* options) {
  const auto* record = static_cast<const double*>(options);
  int32_t resolution = 0;
  std::memcpy(&resolution, record + 16, sizeof resolution);
  std::ostringstream seen;
  seen << dialog << " " << resolution;
  for (int i = 0; i < 16; ++i) seen << " " << record[i];
  Note(path, seen.str());
  return Fill(path, group, 0);
}
#endif

// Ingra with a format library: the layers asked for, as an archive in the temporary file.
QV_EXPORT int Import3(CWnd*, QvModule*, uint16_t dialog, const char* source, const char* temp,
                      const char* format, const char* entry, int* option) {
  const Request r = Read(source);
  std::ostringstream seen;
  seen << dialog << " " << format << " " << entry << " " << *option << " " << temp;
  Note(source, seen.str());
  if (r.what != "layers") return 0;
  CObList layers;
  for (int count : r.counts) {
    auto* layer = new CCalque;
    layer->SetName("read");
    AddRectangles(layer, count, 0);
    layers.AddTail(layer);
  }
  return StoreLayerList(temp, layers) ? 1 : 0;
}
