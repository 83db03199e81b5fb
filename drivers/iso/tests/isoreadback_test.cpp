// An ISO program read back by the mesh library's G-code reader: its cutting moves lie on the
// geometry of the toolpath files it was written from, and cover all of it.
#include <gtest/gtest.h>

#include <cmath>

#include "alg/mxiso.h"
#include "isorun.h"
#include "mxpstmesh.h"

using namespace isotest;

namespace {

// The job's geometry in millimetres: straight pieces and circles at a cutting depth.
struct Piece {
  double ax, ay, bx, by;  // a segment, or (centre, radius, 0) of a circle when circle is set
  bool circle;
  double z;
};

double SegmentDistance(const Piece& s, double x, double y) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / len2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(x - (s.ax + t * dx), y - (s.ay + t * dy));
}

double Distance(const std::vector<Piece>& pieces, double x, double y, double z) {
  double best = 1e30;
  for (const Piece& p : pieces) {
    if (std::fabs(p.z - z) > 1e-6) continue;
    const double d = p.circle ? std::fabs(std::hypot(x - p.ax, y - p.ay) - p.bx) : SegmentDistance(p, x, y);
    best = std::fmin(best, d);
  }
  return best;
}

TEST(IsoReadBack, CuttingMovesFollowTheToolpathGeometry) {
  SmallJob job;
  // One program for the job; arcs as chords, since the reader follows straight moves only.
  const RunOutput run = job.Run("drv_isocode", {"TyUs=2", "VTA=1"});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  const std::string program = run.outputs[0];
  const std::string path = job.dir().File("READ.NC");
  WriteText(path, program);
  EXPECT_NE(program.find("N1 T1 D1 M6"), std::string::npos) << program;
  EXPECT_NE(program.find(" T2 D2 M6"), std::string::npos) << program;

  const std::vector<Piece> pieces = {
      {10, 10, 40, 10, false, -0.5}, {40, 10, 40, 40, false, -0.5}, {40, 40, 10, 40, false, -0.5},
      {10, 40, 10, 10, false, -0.5}, {60, 25, 10, 0, true, -0.5},   {30, 80, 30, 62, false, -0.3},
      {25, 62, 5, 0, true, -0.3},    {20, 62, 20, 65, false, -0.3},
  };
  // Half the circle of the hook lies below y 62: only that half is cut.
  const double expected = 4 * 30 + 2 * M_PI * 10 + 18 + M_PI * 5 + 3;

  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  ASSERT_TRUE(MxReadIso(*mesh, path.c_str()));
  double cut = 0;
  int cuts = 0;
  for (auto it = mesh->GetIterEdge(); !it.End(); ++it) {
    const MxPstMesh::edge* e = *it;
    const GxVector3 a = e->v[0]->coo, b = e->v[1]->coo;
    if (std::fabs(a[2] - b[2]) > 1e-9 || a[2] > 0) continue;  // plunges and moves above the work
    ++cuts;
    const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
    cut += len;
    // Ends on the geometry to the output's resolution; chords within the largest sagitta (AF).
    EXPECT_LT(Distance(pieces, a[0], a[1], a[2]), 0.0011) << a[0] << " " << a[1] << " " << a[2];
    EXPECT_LT(Distance(pieces, b[0], b[1], b[2]), 0.0011) << b[0] << " " << b[1] << " " << b[2];
    EXPECT_LT(Distance(pieces, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, a[2]), 0.0111) << a[0] << " " << a[1];
  }
  MxPstMesh::DestroyMesh(mesh);
  EXPECT_GT(cuts, 20);  // the circles came as chords
  EXPECT_NEAR(cut, expected, 0.1);
}

}  // namespace
