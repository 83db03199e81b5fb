// 2D DXF import benchmark: a file of 100,000 entities (lines, arcs, circles and light polylines
// with bulges, on three layers, millimetres) read by the import library's DXF module into a
// drawing, against libdxflib's reader of the same file (parsing only, its entities counted).
// Prints both times (best of three), the entity counts of both and ours / theirs (goal at most 1.0).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "apiimpkx.h"
#include "dxf2d.h"
#include "filebytes.h"
#include "objects/travail.h"

namespace fs = std::filesystem;

namespace {

// Entity i takes its kind from i % 4, so the file holds 25,000 of each of the four kinds, set out
// on a grid of 400 columns by 250 rows.
constexpr int kEntities = 100000;

void WriteDxf2dBenchFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return;
  // Code 70 under $INSUNITS gives the drawing unit; 4 stands for millimetres.
  std::fprintf(f, "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
  const char* layers[] = {"Cut", "Mark", "Holes"};
  for (int i = 0; i < kEntities; ++i) {
    const double x = (i % 400) * 2.5, y = (i / 400) * 2.5;
    // Three layers against four kinds have no common factor, so each kind lands on each layer and
    // the pattern repeats every 12 entities.
    const char* layer = layers[i % 3];
    switch (i % 4) {
      case 0:
        std::fprintf(f, "0\nLINE\n8\n%s\n10\n%.4f\n20\n%.4f\n30\n0.0\n11\n%.4f\n21\n%.4f\n31\n0.0\n", layer, x, y,
                     x + 2, y + 1);
        break;
      case 1:
        std::fprintf(f, "0\nARC\n8\n%s\n10\n%.4f\n20\n%.4f\n30\n0.0\n40\n1.0\n50\n15.0\n51\n200.0\n", layer, x, y);
        break;
      case 2:
        std::fprintf(f, "0\nCIRCLE\n8\n%s\n10\n%.4f\n20\n%.4f\n30\n0.0\n40\n0.8\n", layer, x, y);
        break;
      default:
        // A closed square (70 is 1) of four vertices. The bulge, code 42, belongs to the vertex
        // before it, so it bends the edge from (x + 2, y) to (x + 2, y + 2). Bulge is the tangent
        // of a quarter of the arc's angle: 0.4 gives about 87 degrees, standing 0.4 out from the 2
        // mm chord.
        std::fprintf(f,
                     "0\nLWPOLYLINE\n8\n%s\n90\n4\n70\n1\n10\n%.4f\n20\n%.4f\n10\n%.4f\n20\n%.4f\n42\n0.4\n"
                     "10\n%.4f\n20\n%.4f\n10\n%.4f\n20\n%.4f\n",
                     layer, x, y, x + 2, y, x + 2, y + 2, x, y + 2);
        break;
    }
  }
  std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
  std::fclose(f);
}

// Only the entity callbacks are overridden. The vertices of a polyline arrive through another
// callback, so a polyline counts once, however many corners it has.
struct Counter : DL_CreationAdapter {
  long entities = 0;
  void addLine(const DL_LineData&) override { ++entities; }
  void addArc(const DL_ArcData&) override { ++entities; }
  void addCircle(const DL_CircleData&) override { ++entities; }
  void addPolyline(const DL_PolylineData&) override { ++entities; }
};

// Keeps the shortest of three runs, the one least disturbed by other load. Whatever run() creates
// locally is also destroyed within the measured time.
template <class F>
double Best(F&& run) {
  double best = 1e30;
  for (int k = 0; k < 3; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("qv-dxf2dbench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "drawing.dxf").string();
  WriteDxf2dBenchFile(path);
  std::printf("2D DXF file of %d entities, %.1f MB\n", kEntities, fs::file_size(path) / 1e6);

  long ours = 0, built = 0;
  const double oursTime = Best([&] {
    std::vector<char> bytes;
    // A failed read leaves ours as it was, 0 on the first run, which shows up as differing counts
    // at the end.
    if (!importers::ReadFileBytes(path.c_str(), bytes)) return;
    // A new drawing for each run, so no run builds on top of the objects of the one before. The
    // bytes are read inside the timing too, because dxflib also reads from the path.
    auto work = std::make_unique<CTravail>();
    CApiImpKx::SetWork(work.get());
    {
      // This block ends the life of api while the drawing is still set and alive.
      CApiImpKx api;
      api.NewCalques();
      dxf2d::DxfImportOptions options;
      options.progress = false;
      const dxf2d::DxfImportResult r = dxf2d::ImportDxf(bytes.data(), bytes.size(), api, options);
      ours = r.entities;
      built = r.built;
    }
    // Unset before work goes out of scope and deletes the drawing, so no pointer to it stays
    // behind.
    CApiImpKx::SetWork(nullptr);
  });
  long theirs = 0;
  const double theirTime = Best([&] {
    // Made anew for each run; a shared counter would add up to three times the entities.
    Counter counter;
    DL_Dxf dxf;
    dxf.in(path, &counter);
    theirs = counter.entities;
  });
  std::printf("ours   %.3f s (read and built into a drawing): %ld entities, %ld objects built\n", oursTime, ours,
              built);
  std::printf("dxflib %.3f s (read only): %ld entities\n", theirTime, theirs);
  std::printf("entity counts %s\n", ours == theirs ? "agree" : "DIFFER");
  std::printf("ours / theirs = %.3f (goal at most 1.0)\n", oursTime / theirTime);
  fs::remove_all(dir);
  // The exit status depends on the entity counts alone; missing the speed goal does not fail the
  // run.
  return ours == theirs ? 0 : 1;
}
