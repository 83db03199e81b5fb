// Toolpath files draped over a surface: every written point lies on the surface lifted by the
// point's own depth, lines and arcs are cut into pieces no longer than the precision and keep
// their shape in the plane, the file keeps its name with a new title and the tool's header; a
// file that cannot be projected, or whose projection is cancelled, is no result and leaves the
// disk and the lists.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/pathragenerate.h"
#include "generation/poststeps.h"
#include "generation/progress.h"
#include "generation/projector.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "tests/kxtest.h"
#include "toolpath_read.h"
#include "ui/app.h"
#include "ui/msgbox.h"

namespace {

// The surface the host finds under a point (metres), and what it does while it is asked.
std::function<bool(double x, double y, double* z)> g_projSurface;
std::function<void()> g_projOnAsk;
int g_projAsked = 0;

bool ProjHostSurface(void*, double x, double y, double* ox, double* oy, double* oz, bool fromTop) {
  EXPECT_TRUE(fromTop);
  ++g_projAsked;
  if (g_projOnAsk) g_projOnAsk();
  *ox = x, *oy = y;
  return g_projSurface(x, y, oz);
}

// A sphere of radius 40 mm whose top stands 10 mm above the plane at (10, 5) mm.
constexpr double kProjR = 0.040, kProjCx = 0.010, kProjCy = 0.005, kProjCz = 0.010 - kProjR;
bool ProjSphere(double x, double y, double* z) {
  const double d2 = (x - kProjCx) * (x - kProjCx) + (y - kProjCy) * (y - kProjCy);
  if (d2 >= kProjR * kProjR) return false;
  *z = kProjCz + std::sqrt(kProjR * kProjR - d2);
  return true;
}
// The same height in millimetres at a point in millimetres.
double ProjSphereMm(double x, double y) {
  double z = 0;
  EXPECT_TRUE(ProjSphere(x / 1000, y / 1000, &z));
  return z * 1000;
}

// The user presses Cancel on the waiting dialog.
void ProjPressCancel() {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
      if (b->property("qvControlId").toInt() == 1173 && b->isVisible()) b->click();
}

// Only starts and lines: no arc stays an arc once projected.
bool ProjOnlyLines(const tpread::Toolpath& t) {
  for (const T_stKxvRecord& r : t.records)
    if (r.type != KXV_START && r.type != KXV_LINE) return false;
  return true;
}

double ProjSegmentGap(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::fmin(1, std::fmax(0, ((px - ax) * dx + (py - ay) * dy) / l2)) : 0;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

TOutil ProjectionTool(int index) {
  TOutil t;
  std::memset(&t, 0, sizeof t);
  t.Index = index;
  t.Diametre = 0.003;
  t.Angle = 3.141592653589793 / 6;
  t.Troncature = 0.0002;
  t.RayonConge = 0.0001;
  return t;
}

class ProjectionStep : public tpread::ModuleTest {
 protected:
  void SetUp() override {
    tpread::ModuleTest::SetUp();
    qv::ui::EnsureApplication();
    g_projSurface = ProjSphere;
    g_projOnAsk = nullptr;
    g_projAsked = 0;
  }
  void TearDown() override {
    g_projOnAsk = nullptr;
    tpread::ModuleTest::TearDown();
  }

  std::string Write(const char* name, const std::vector<T_stKxvRecord>& records) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(kxtest::WriteFile(path, records, 1, 2));
    return path;
  }
  void Add(const std::string& path, int toolIndex) {
    paths.Add(CString(path.c_str()));
    const TOutil t = ProjectionTool(toolIndex);
    BdOTool tool;
    tool.Assign(CString("T"), &t);
    tools.Add(tool);
  }
  bool Project(double precision = 0.0005) {
    return PostProjection(paths, tools, precision, true, ProjHostSurface, nullptr, nullptr);
  }
  // Nothing provisional is left in the folder.
  void ExpectNoProvisional() {
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      EXPECT_EQ(e.path().filename().string().find("_PROV"), std::string::npos) << e.path();
  }

  PathraRoot root;
  qv::ui::MessageBoxRecorder boxes;
  CStringArray paths;
  CPcrToolArray tools;
};

// A closed outline (three sides and a half circle) 0.5 mm deep and a whole circle 1 mm deep: on
// the sphere every written point is the surface lifted by its depth, every piece is at most the
// precision long in the plane and lies on the drawn line or arc, so the midpoints of the pieces
// stay on the surface too; nothing of the outline's length is lost.
TEST_F(ProjectionStep, ASphereCarriesEveryPieceOfTheToolpath) {
  const std::string path = Write("PLATE.000", {
                                                  kxtest::Rec(KXV_START, -15, -10, -0.5),
                                                  kxtest::Rec(KXV_LINE, 15, -10, -0.5),
                                                  kxtest::Rec(KXV_LINE, 15, 10, -0.5),
                                                  kxtest::Rec(KXV_ARC_CCW, -15, 10, -0.5, 0, 10),
                                                  kxtest::Rec(KXV_LINE, -15, -10, -0.5),
                                                  kxtest::Rec(KXV_START, 5, 0, -1),
                                                  kxtest::Rec(KXV_ARC_CW, 5, 0, -1, 0, 0),
                                              });
  Add(path, 12);
  ASSERT_TRUE(Project());
  EXPECT_FALSE(PcrIsDisplayOn());
  ASSERT_EQ(paths.GetSize(), 1);
  EXPECT_EQ(std::string(paths[0]), path);
  EXPECT_EQ(tools.GetSize(), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  ExpectNoProvisional();

  tpread::Toolpath w;
  ASSERT_TRUE(w.Read(path));
  EXPECT_TRUE(ProjOnlyLines(w));
  EXPECT_NE(std::string(w.header.title).find("[UsRelivon 2.10]"), std::string::npos) << w.header.title;
  // The tool part of the header comes from the tool, in millimetres and degrees.
  EXPECT_EQ(w.header.toolIndex, 12);
  EXPECT_DOUBLE_EQ(w.header.toolRadius, 1.5);
  EXPECT_NEAR(w.header.halfAngle, 30.0, 1e-9);
  EXPECT_NEAR(w.header.tipWidth, 0.2, 1e-12);
  EXPECT_NEAR(w.header.tipRadius, 0.1, 1e-12);
  ASSERT_EQ(w.trajectories.size(), 2u);

  // Where each drawn trajectory runs in the plane, and how long it is.
  auto onOutline = [](double x, double y) {
    double d = std::fmin(ProjSegmentGap(x, y, -15, -10, 15, -10), ProjSegmentGap(x, y, 15, -10, 15, 10));
    d = std::fmin(d, ProjSegmentGap(x, y, -15, 10, -15, -10));
    if (y >= 10 - 1e-9) d = std::fmin(d, std::fabs(std::hypot(x, y - 10) - 15));
    return d;
  };
  auto onCircle = [](double x, double y) { return std::fabs(std::hypot(x, y) - 5); };
  const struct {
    std::function<double(double, double)> gap;
    double depth, length, endX, endY;
  } drawn[] = {{onOutline, -0.5, 70 + M_PI * 15, -15, -10}, {onCircle, -1.0, 2 * M_PI * 5, 5, 0}};
  const double precision = 0.5;
  for (size_t t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const auto& points = w.trajectories[t].records;
    ASSERT_GT(points.size(), 60u);
    double length = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const double x = points[i].v[0], y = points[i].v[1], z = points[i].v[2];
      ASSERT_NEAR(z, ProjSphereMm(x, y) + drawn[t].depth, 1e-9) << x << " " << y;
      ASSERT_LT(drawn[t].gap(x, y), 1e-9) << x << " " << y;
      if (i == 0) continue;
      const double px = points[i - 1].v[0], py = points[i - 1].v[1], pz = points[i - 1].v[2];
      const double piece = std::hypot(x - px, y - py);
      ASSERT_LE(piece, precision + 1e-9);
      length += piece;
      // Between two points the tool leaves the surface by no more than the sagitta of a piece.
      const double mx = (x + px) / 2, my = (y + py) / 2, mz = (z + pz) / 2;
      ASSERT_NEAR(mz, ProjSphereMm(mx, my) + drawn[t].depth, 0.005) << mx << " " << my;
    }
    EXPECT_NEAR(length, drawn[t].length, drawn[t].length * 2e-3);
    EXPECT_NEAR(points.back().v[0], drawn[t].endX, 1e-9);
    EXPECT_NEAR(points.back().v[1], drawn[t].endY, 1e-9);
  }
}

// Distance in space from a point to the segment from a to b.
double ProjSpaceGap(const double* p, const std::vector<double>& a, const std::vector<double>& b) {
  double d[3], q[3], l2 = 0, t = 0;
  for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k], q[k] = p[k] - a[k], l2 += d[k] * d[k], t += q[k] * d[k];
  t = l2 > 0 ? std::fmin(1, std::fmax(0, t / l2)) : 0;
  return std::sqrt(std::pow(q[0] - t * d[0], 2) + std::pow(q[1] - t * d[1], 2) + std::pow(q[2] - t * d[2], 2));
}

// The shape of each move in the plane, on a flat surface 2 mm up (so every point is lifted by
// 2 mm): lines shorter than the precision keep their ends (the corners of a small step are not
// cut off); an arc whose ends lie at two radii is made straight; where the host finds no surface
// the point keeps its coordinates; an arc is never one piece of more than a quarter turn, however
// coarse the precision.
TEST_F(ProjectionStep, EachMoveKeepsItsShapeInThePlane) {
  auto flat = [](double x, double, double* z) {
    if (x > 0.012) return false;  // no surface beyond 12 mm
    *z = 0.002;
    return true;
  };
  const struct {
    const char* name;
    std::vector<T_stKxvRecord> records;
    double precision;
    // The corners the written path goes through in order (x, y, z); it runs straight between.
    std::vector<std::vector<double>> corners;
  } cases[] = {
      {"short lines",
       {kxtest::Rec(KXV_START, 0, 0, -0.1), kxtest::Rec(KXV_LINE, 0.2, 0, -0.1), kxtest::Rec(KXV_LINE, 0.2, 0.2, -0.1),
        kxtest::Rec(KXV_LINE, 0.4, 0.2, -0.1)},
       0.0005,
       {{0, 0, 1.9}, {0.2, 0, 1.9}, {0.2, 0.2, 1.9}, {0.4, 0.2, 1.9}}},
      {"two radii", {kxtest::Rec(KXV_START, 10, 0, 0), kxtest::Rec(KXV_ARC_CCW, 0, 10.5, 0, 0, 0)}, 0.004, {{10, 0, 2}, {0, 10.5, 2}}},
      {"no surface",
       {kxtest::Rec(KXV_START, 11, 0, -1), kxtest::Rec(KXV_LINE, 14, 0, -1), kxtest::Rec(KXV_LINE, 14, 3, -1)},
       0.002,
       {{11, 0, 1}, {12.5, 0, -1}, {14, 0, -1}, {14, 3, -1}}},
      {"coarse half turn",
       {kxtest::Rec(KXV_START, 1, 0, 0), kxtest::Rec(KXV_ARC_CCW, -1, 0, 0, 0, 0)},
       0.010,
       {{1, 0, 2}, {0, 1, 2}, {-1, 0, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_projSurface = flat;
    paths.RemoveAll();
    tools.RemoveAll();
    const std::string path = Write("PLATE.000", c.records);
    Add(path, 1);
    ASSERT_TRUE(Project(c.precision));
    tpread::Toolpath w;
    ASSERT_TRUE(w.Read(path));
    EXPECT_TRUE(ProjOnlyLines(w));
    ASSERT_EQ(w.trajectories.size(), 1u);
    size_t next = 0;  // the next corner to be passed
    for (const T_stKxvRecord& r : w.trajectories[0].records) {
      double gap = 1e300;
      for (size_t i = 0; i + 1 < c.corners.size(); ++i) gap = std::fmin(gap, ProjSpaceGap(r.v, c.corners[i], c.corners[i + 1]));
      EXPECT_LT(gap, 1e-9) << r.v[0] << " " << r.v[1] << " " << r.v[2];
      if (next < c.corners.size() && ProjSpaceGap(r.v, c.corners[next], c.corners[next]) < 1e-9) ++next;
    }
    EXPECT_EQ(next, c.corners.size());
  }
}

// The provisional copy is named beside the file, before its extension.
TEST_F(ProjectionStep, ProvisionalNames) {
  const char* cases[][2] = {{"/d/A.000", "/d/A_PROV.000"},
                            {"/d.x/A", "/d.x/A_PROV"},
                            {"/d/A.b.012", "/d/A.b_PROV.012"},
                            {"A.000", "A_PROV.000"}};
  for (const auto& c : cases) EXPECT_STREQ(ToolpathProjector::ProvisionalName(CString(c[0])), c[1]);
}

// A file cut short inside a record and a file that is not there cannot be projected: they leave
// the disk and the lists with their tools; the file between them is projected and stays with its
// own tool. The step answers false.
TEST_F(ProjectionStep, AFileThatCannotBeProjectedIsNoResult) {
  const std::vector<T_stKxvRecord> square = {kxtest::Rec(KXV_START, 0, 0, 0), kxtest::Rec(KXV_LINE, 5, 0, 0), kxtest::Rec(KXV_LINE, 5, 5, 0)};
  const std::string damaged = Write("PLATE.000", square);
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 5);
  const std::string good = Write("PLATE.001", square);
  Add(damaged, 1);
  Add(good, 2);
  Add(folder.File("PLATE.002"), 3);
  EXPECT_FALSE(Project());
  ASSERT_EQ(paths.GetSize(), 1);
  EXPECT_EQ(std::string(paths[0]), good);
  ASSERT_EQ(tools.GetSize(), 1);
  EXPECT_EQ(tools[0].GetIndex(), 2);
  EXPECT_FALSE(kxv_exists(damaged.c_str()));
  tpread::Toolpath w;
  ASSERT_TRUE(w.Read(good));
  EXPECT_NEAR(w.trajectories.at(0).records.back().v[2], ProjSphereMm(5, 5), 1e-9);
  ExpectNoProvisional();
  EXPECT_FALSE(PcrIsDisplayOn());

  // Nothing to project: nothing to fail.
  CStringArray none;
  CPcrToolArray noTools;
  EXPECT_TRUE(PostProjection(none, noTools, 0.0005, true, ProjHostSurface, nullptr, nullptr));
  EXPECT_EQ(boxes.Count(), 0u);
}

// Cancel while the first of two files is projected: neither is a result. The first goes back to
// its drawn content before it is dropped, the second is never read; both leave the disk and the
// lists, and the waiting dialog is gone.
TEST_F(ProjectionStep, CancelLeavesNoUnprojectedFile) {
  std::vector<T_stKxvRecord> long_line = {kxtest::Rec(KXV_START, -10, 0, 0)};
  for (int i = 1; i <= 120; ++i) long_line.push_back(kxtest::Rec(KXV_LINE, -10 + i * 0.1, (i % 2) * 0.1, 0));
  const std::string first = Write("PLATE.000", long_line);
  const std::string second = Write("PLATE.001", long_line);
  Add(first, 1);
  Add(second, 2);
  g_projOnAsk = ProjPressCancel;
  EXPECT_FALSE(Project());
  EXPECT_EQ(paths.GetSize(), 0);
  EXPECT_EQ(tools.GetSize(), 0);
  EXPECT_FALSE(kxv_exists(first.c_str()));
  EXPECT_FALSE(kxv_exists(second.c_str()));
  ExpectNoProvisional();
  // Cancel is seen at the first record's progress, before the second record is read.
  EXPECT_EQ(g_projAsked, 1);
  bool open = false;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
      open = open || (b->property("qvControlId").toInt() == 1173 && b->isVisible());
  EXPECT_FALSE(open);
}

// A file the projection reads cut at every length and with random bytes flipped: either it is
// projected whole (every written coordinate finite) or it leaves the disk and the lists; nothing
// provisional stays, nothing crashes or hangs.
TEST_F(ProjectionStep, DamagedFilesAreProjectedWholeOrDropped) {
  const std::string fixture = Write("FIXTURE.000", {kxtest::Rec(KXV_START, -5, -5, -0.5), kxtest::Rec(KXV_LINE, 5, -5, -0.5),
                                                    kxtest::Rec(KXV_ARC_CCW, 5, 5, -0.5, 5, 0),
                                                    kxtest::Rec(KXV_LINE, -5, 5, -0.5),
                                                    kxtest::Rec(KXV_ARC_CW, -5, -5, -0.5, -5, 0)});
  std::string bytes;
  {
    std::ifstream in(fixture, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(fixture);
  ASSERT_GT(bytes.size(), 400u);
  std::vector<std::string> inputs;
  for (size_t n = 0; n < bytes.size(); ++n) inputs.push_back(bytes.substr(0, n));
  std::mt19937 random(48);
  for (int i = 0; i < 300; ++i) {
    std::string flipped = bytes;
    for (int k = 0; k < 1 + i % 4; ++k)
      flipped[random() % flipped.size()] ^= static_cast<char>(1u << (random() % 8));
    inputs.push_back(flipped);
  }
  const std::string path = folder.File("PLATE.000");
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << inputs[i];
    paths.RemoveAll();
    tools.RemoveAll();
    Add(path, 1);
    const bool projected = Project();
    if (projected) {
      ASSERT_EQ(paths.GetSize(), 1);
      tpread::Toolpath w;
      ASSERT_TRUE(w.Read(path));
      for (const T_stKxvRecord& r : w.records)
        ASSERT_TRUE(std::isfinite(r.v[0]) && std::isfinite(r.v[1]) && std::isfinite(r.v[2]));
    } else {
      ASSERT_EQ(paths.GetSize(), 0);
      ASSERT_EQ(tools.GetSize(), 0);
      ASSERT_FALSE(kxv_exists(path.c_str()));
    }
    ASSERT_FALSE(kxv_exists(folder.File("PLATE_PROV.000").c_str()));
  }
}

// Through the generation entry, as the program generates a plotted outline set to follow the
// surfaces of the selection: the produced file lies on the sphere at the plotting depth.
TEST_F(ProjectionStep, APlottedOutlineFollowsTheSurfaceThroughTheEntry) {
  PcrRegisterPostSteps(PostTangentialLinking, PostProjection);
  const std::string geometry = folder.File("geometry");
  ASSERT_TRUE(kxtest::WriteFile(geometry, {kxtest::Rec(KXV_START, -10, -10, 0), kxtest::Rec(KXV_LINE, 10, -10, 0),
                                           kxtest::Rec(KXV_LINE, 10, 10, 0), kxtest::Rec(KXV_LINE, -10, 10, 0),
                                           kxtest::Rec(KXV_LINE, -10, -10, 0)}));
  std::unique_ptr<C1OPSParamPcr> record(dynamic_cast<C1OPSParamPcr*>(CreateParamPcr(kPcrPlotting, kPcrPlotting,
                                                                                    CString("Plate"))));
  ASSERT_TRUE(record);
  const TOutil t = ProjectionTool(5);
  record->m_tool.Assign(CString("T"), &t);
  record->m_passes.HauteurTotale = 0.0003;
  record->m_passes.NbPasse = 1;
  record->m_passes.ZSurf = 0;
  record->MappingOn = 1;
  record->m_mapping.ModeProj = 1;
  record->m_mapping.PrecisionCourbeProjetee = 0.001;
  record->m_mapping.Top = 1;
  CString geometryFile(geometry.c_str()), base(folder.File("PLATE").c_str());
  CStringArray produced;
  CPcrToolArray used;
  ASSERT_TRUE(PathraGeneratePcr(record.get(), nullptr, geometryFile, base, produced, used, nullptr, nullptr, nullptr,
                                ProjHostSurface));
  ASSERT_EQ(produced.GetSize(), 1);
  EXPECT_EQ(used.GetSize(), 1);
  tpread::Toolpath w;
  ASSERT_TRUE(w.Read(folder.File(static_cast<const char*>(produced[0]))));
  size_t points = 0;
  for (const tpread::Trajectory& path : w.trajectories)
    for (const T_stKxvRecord& r : path.records) {
      ++points;
      ASSERT_NEAR(r.v[2], ProjSphereMm(r.v[0], r.v[1]) - 0.3, 1e-9) << r.v[0] << " " << r.v[1];
    }
  EXPECT_GT(points, 80u);  // 80 mm of outline in pieces of at most 1 mm
}

}  // namespace
