// What the relief object writes into the export writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "curves/exportwriter.h"
#include "draftacore.h"
#include "mxpstmesh.h"
#include "relief/object/vbitmap.h"
#include "win/profile.h"
#include "win/tempfile.h"

namespace {

constexpr float kVxE = CVbitmap::kEmpty;

std::unique_ptr<CVbitmap> VxRelief(double sx, double sy, int nx, int ny, const std::vector<float>& cells) {
  auto relief = std::make_unique<CVbitmap>();
  relief->Set(0, 0, sx, sy, nx, ny, cells.data());
  return relief;
}

struct VxTriangle {
  double c[9];
};

// The triangles a relief hands over to a mesh, in order.
std::vector<VxTriangle> VxMeshTriangles(CVbitmap& relief, double precision = 1e-5) {
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  CExportWriter writer(102);
  writer.SetMesh(mesh);
  writer.SetPrecision(precision);
  relief.Export(writer);
  std::vector<VxTriangle> out;
  for (auto it = mesh->GetIterFace(); !it.End(); ++it) {
    MxPstMesh::vertex* v[3];
    mesh->GetFaceVertex(it.Get(), v);
    VxTriangle t;
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) t.c[3 * k + a] = v[k]->coo[a];
    out.push_back(t);
  }
  MxPstMesh::DestroyMesh(mesh);
  return out;
}

// The points of the toolpath records a relief writes (millimetres), the first being the start.
std::vector<std::vector<double>> VxPolyline(CVbitmap& relief) {
  FILE* file = std::tmpfile();
  CExportWriter writer(9);
  writer.SetFile(file);
  relief.Export(writer);
  std::fflush(file);
  std::rewind(file);
  std::vector<std::vector<double>> out;
  int type;
  while ((type = std::fgetc(file)) != EOF && type < 2) {
    double v[3];
    if (std::fread(v, 8, 3, file) != 3) break;
    out.push_back({static_cast<double>(type), v[0], v[1], v[2]});
  }
  std::fclose(file);
  return out;
}

// The program's profile in a private folder, with the simplified-surface switch as asked.
class VbitmapExport : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/vbexport-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    DraftaSetProfileFile(folder_ + "/DRAFTA.INI");
  }
  void TearDown() override {
    DraftaSetProfileFile("");
    std::remove((folder_ + "/DRAFTA.INI").c_str());
    ::rmdir(folder_.c_str());
  }
  // Written into the file, as the user's profile is: the program's own reader finds it there.
  void Simplify(bool on) {
    WritePrivateProfileString("Relivo", "StlOptimize", on ? "1" : "0", (folder_ + "/DRAFTA.INI").c_str());
  }
  std::string folder_;
};

TEST_F(VbitmapExport, FullSurfaceWritesTwoTrianglesPerCompleteCellByItsCorners) {
  std::vector<float> cells(4 * 3);
  for (size_t k = 0; k < cells.size(); ++k) cells[k] = 0.001f * static_cast<float>(k * k);
  auto relief = VxRelief(0.3, 0.2, 4, 3, cells);
  EXPECT_EQ(VxMeshTriangles(*relief).size(), 2u * 3u * 2u);

  // One cell by its corner mask: (0,0)=bit 1, (1,0)=2, (1,1)=4, (0,1)=8.
  struct Case {
    const char* what;
    std::vector<float> cells;  // (0,0), (1,0), (0,1), (1,1)
    std::vector<int> corners;  // the written corners as (col, row) pairs, triangle after triangle
  };
  const Case cases[] = {
      {"full", {1, 2, 4, 3}, {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}},
      {"(0,1) empty", {1, 2, kVxE, 3}, {0, 0, 1, 0, 1, 1}},
      {"(1,0) empty", {1, kVxE, 4, 3}, {0, 0, 1, 1, 0, 1}},
      {"(1,1) empty", {1, 2, 4, kVxE}, {0, 0, 1, 0, 0, 1}},
      {"(0,0) empty", {kVxE, 2, 4, 3}, {1, 0, 1, 1, 0, 1}},
      {"two empty", {1, kVxE, kVxE, 3}, {}},
  };
  for (const Case& c : cases) {
    auto one = VxRelief(1, 1, 2, 2, c.cells);
    const std::vector<VxTriangle> written = VxMeshTriangles(*one);
    ASSERT_EQ(written.size() * 3, c.corners.size() / 2) << c.what;
    // Each expected triangle is written with its corners in this order (counter-clockwise).
    for (size_t t = 0; t < written.size(); ++t) {
      VxTriangle want;
      for (int k = 0; k < 3; ++k) {
        const int col = c.corners[6 * t + 2 * k], row = c.corners[6 * t + 2 * k + 1];
        want.c[3 * k] = col;
        want.c[3 * k + 1] = row;
        want.c[3 * k + 2] = one->GetZ(col, row);
      }
      bool found = false;
      for (const VxTriangle& w : written) found = found || std::memcmp(w.c, want.c, sizeof want.c) == 0;
      EXPECT_TRUE(found) << c.what << " triangle " << t;
    }
  }
}

TEST_F(VbitmapExport, SimplifiedSurfaceMergesFlatBlocksAndIsReadAtEachExport) {
  auto flat = VxRelief(0.8, 0.8, 9, 9, std::vector<float>(81, 0.002f));
  EXPECT_EQ(VxMeshTriangles(*flat).size(), 2u * 64u);
  Simplify(true);
  EXPECT_EQ(VxMeshTriangles(*flat).size(), 32u);  // 16 blocks of two
  Simplify(false);
  EXPECT_EQ(VxMeshTriangles(*flat).size(), 2u * 64u);

  // No four neighbouring nodes coplanar and no tolerance: down to single cells, the same
  // triangles as the full surface.
  std::vector<float> bumpy(81);
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) bumpy[static_cast<size_t>(i + 9 * j)] = 0.001f * static_cast<float>(i * i + 3 * j * j + i * j);
  auto rough = VxRelief(0.8, 0.8, 9, 9, bumpy);
  const size_t full = VxMeshTriangles(*rough, 0).size();
  Simplify(true);
  EXPECT_EQ(VxMeshTriangles(*rough, 0).size(), full);
  // Fewer than five nodes a side: blocks of no width write nothing, and no triangle is degenerate.
  auto small = VxRelief(0.2, 0.2, 3, 3, std::vector<float>(9, 0.001f));
  for (const VxTriangle& t : VxMeshTriangles(*small)) {
    const double ux = t.c[3] - t.c[0], uy = t.c[4] - t.c[1], vx = t.c[6] - t.c[0], vy = t.c[7] - t.c[1];
    EXPECT_NE(ux * vy - uy * vx, 0.0);
  }
}

// Writers without surfaces get one polyline, row after row alternately, at the highest height
// near each node; empty areas at height 0.
TEST_F(VbitmapExport, ZigzagPolylineVisitsEveryNode) {
  auto relief = VxRelief(0.02, 0.02, 3, 3, {1e-3f, 2e-3f, 3e-3f, 4e-3f, kVxE, 6e-3f, 7e-3f, 8e-3f, 9e-3f});
  const auto points = VxPolyline(*relief);
  ASSERT_EQ(points.size(), 1u + 9u);
  EXPECT_EQ(points[0][0], 0);  // the start, at node (0, 0), height 0
  EXPECT_EQ(points[0][3], 0);
  const int order[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(points[k + 1][0], 1);
    EXPECT_NEAR(points[k + 1][1], order[k][0] * 10.0, 1e-9) << k;
    EXPECT_NEAR(points[k + 1][2], order[k][1] * 10.0, 1e-9) << k;
  }
  // Node (0, 0): its own cell is complete only with (1, 1) defined: here it is not, so 0.
  EXPECT_EQ(points[1][3], 0.0);
  // The far row and column have no cell after them: no height there either.
  EXPECT_EQ(points[9][3], 0.0);
}

}  // namespace
