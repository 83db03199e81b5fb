// DXF import benchmark: a file of 100,000 3DFACE entities (two triangles a cell of a 224 x 224
// grid over a dome, millimetres) read by the mesh plug-ins' DXF reader into a relief, against
// ezdxf reading the same file. Prints both times, ours / theirs, and the highest point each found.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "gx.h"
#include "meshrelief.h"
#include "objects/zone.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace fs = std::filesystem;

namespace {

double DxfBenchDome(double x, double y) {
  const double r2 = (x - 112) * (x - 112) + (y - 112) * (y - 112);
  return std::max(0.0, 20.0 - r2 / 700.0);
}

// Returns the number of faces written, 0 when the file cannot be opened. A 224 x 224 grid would
// give 100,352 triangles, so the limit tested in all three loops stops the last row after 48
// cells.
int WriteDxfBenchFile(const std::string& path, int cells) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return 0;
  std::fprintf(f, "0\nSECTION\n2\nENTITIES\n");
  int faces = 0;
  for (int j = 0; j < cells && faces < 100000; ++j)
    for (int i = 0; i < cells && faces < 100000; ++i) {
      const double x0 = i, y0 = j, x1 = i + 1, y1 = j + 1;
      const double c[4][3] = {{x0, y0, DxfBenchDome(x0, y0)}, {x1, y0, DxfBenchDome(x1, y0)},
                              {x1, y1, DxfBenchDome(x1, y1)}, {x0, y1, DxfBenchDome(x0, y1)}};
      // Both triangles share the diagonal from corner 0 to corner 2 and run counterclockwise seen
      // from above, so their normals point up alike.
      const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (int t = 0; t < 2 && faces < 100000; ++t, ++faces) {
        std::fprintf(f, "0\n3DFACE\n8\n0\n");
        for (int k = 0; k < 4; ++k) {
          // A 3DFACE has four corners; a triangle is written by repeating its third, so k = 3
          // takes the same corner as k = 2.
          const double* p = c[tri[t][k < 3 ? k : 2]];
          // The group codes carry the corner number: corner 1 is written as 11, 21 and 31 for its
          // x, y and z.
          std::fprintf(f, "%d\n%.4f\n%d\n%.4f\n%d\n%.4f\n", 10 + k, p[0], 20 + k, p[1], 30 + k, p[2]);
        }
      }
    }
  std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
  std::fclose(f);
  return faces;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("qv-dxfbench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "faces.dxf").string();
  const int faces = WriteDxfBenchFile(path, 224);
  std::printf("DXF file of %d 3D faces, %.1f MB\n", faces, fs::file_size(path) / 1e6);

  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double best = 1e30, oursTop = 0;
  for (int run = 0; run < 5; ++run) {
    // A fresh zone for each run, so child 0 further down is the relief this run made.
    CZone zone;
    bool relief = false;
    const auto t0 = std::chrono::steady_clock::now();
    const int code = mesh::DxfImport(&zone, path.c_str(), 500, identity, mesh::MeshProgress{}, relief);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Checked before the time is taken into best, so a failed import cannot pass for a fast one.
    if (code || !relief || zone.GetChildCount() < 1) {
      std::printf("our import failed: code %d\n", code);
      return 1;
    }
    best = std::min(best, s);
    auto* made = dynamic_cast<CVbitmap*>(zone.GetChild(0));
    if (made) {
      GxVector3 lo, hi;
      ZmVectoriel::GetBoundingBox(made->GetZMap(), lo, hi);
      // The relief's height is in metres and is multiplied by 1000 when printed: 0.02 here is the
      // dome's 20 mm.
      oursTop = hi[2];
    }
  }

  const std::string script = dir.string() + "/read.py";
  if (FILE* py = std::fopen(script.c_str(), "w")) {
    // The clock surrounds readfile alone, leaving out the interpreter's start, the ezdxf import
    // and the search for the highest point. The three values are printed in the order the fscanf
    // below expects.
    std::fputs(
        "import sys, time\nimport ezdxf\n"
        "t = time.perf_counter(); doc = ezdxf.readfile(sys.argv[1]); best = time.perf_counter() - t\n"
        "faces = doc.modelspace().query('3DFACE')\n"
        "top = max(max(f.dxf.vtx0.z, f.dxf.vtx1.z, f.dxf.vtx2.z, f.dxf.vtx3.z) for f in faces)\n"
        "print(best, len(faces), top)\n",
        py);
    std::fclose(py);
  }
  // Error output is dropped, so a missing Python or ezdxf gives no numbers instead of a traceback
  // among the results.
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null";
  double theirs = 0, theirTop = 0;
  int theirFaces = 0;
  if (FILE* p = popen(command.c_str(), "r")) {
    // Anything short of three values sets the time to 0, which is the mark for no comparison
    // below.
    if (std::fscanf(p, "%lf %d %lf", &theirs, &theirFaces, &theirTop) != 3) theirs = 0;
    pclose(p);
  }
  // Removed only after pclose has waited for the script, which reads both files from this
  // directory.
  fs::remove_all(dir);
  std::printf("ours  %.3f s (read and made into a 500-node relief), highest point %.4f mm\n", best, oursTop * 1000.0);
  if (theirs <= 0) {
    std::printf("ezdxf not available (/usr/bin/python3 with python3-ezdxf): no comparison\n");
    return 0;
  }
  std::printf("ezdxf %.3f s (read only), %d faces, highest point %.4f mm\n", theirs, theirFaces, theirTop);
  std::printf("ours / theirs = %.3f (goal at most 0.1)\n", best / theirs);
  return 0;
}
