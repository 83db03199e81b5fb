// V-carving (3D engraving with a V-cutter) read back from its toolpath file: the depth at every
// point is the local half-width over the tangent of the half angle, capped at the total depth, the
// flat bottom of wide strokes is swept within the stepover, refusals leave no file, and a region
// the medial axis cannot be built for is named and still carved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "generation/pathragenerate.h"
#include "records/oneoprecords.h"
#include "records/pcrkinds.h"
#include "tests/clearance.h"
#include "tests/kxtest.h"
#include "ui/msgbox.h"

bool Generate3DFinishing(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);

namespace {

const double kPi = 3.141592653589793;
using vcarvetest::Pts;

class Vcarve3d : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    kxtest::KernelTest::SetUp();
    kx_set_log_folder(folder.File("log").c_str());
  }
  void TearDown() override {
    kx_set_log_folder(nullptr);
    kxtest::KernelTest::TearDown();
  }
  void Geometry(const std::vector<Pts>& contours) {
    shapes = contours;
    T_stKxvFile* f = kxv_create(geometry.c_str());
    kxv_header(f)->flags = 0;
    std::strcpy(kxv_header(f)->title, "plate");
    ASSERT_EQ(kxv_save_header(f), 0);
    for (const Pts& p : contours) {
      for (size_t i = 0; i <= p.size(); ++i) {
        const auto& q = p[i % p.size()];
        T_stKxvRecord r = kxtest::Rec(i ? KXV_LINE : KXV_START, q.first, q.second, 0);
        kxv_write_record(f, &r);
      }
    }
    ASSERT_EQ(kxv_close(f), 0);
  }
  // Contours of a test file ("contour N" and N points each), scaled.
  static std::vector<Pts> Contours(const char* name, double scale) {
    std::ifstream in(std::string(QV_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in.good());
    std::vector<Pts> cs;
    std::string word;
    size_t n = 0;
    while (in >> word >> n && n < 10000) {
      Pts p(n);
      for (auto& q : p) {
        in >> q.first >> q.second;
        q.first *= scale;
        q.second *= scale;
      }
      cs.push_back(p);
    }
    return cs;
  }
  // The glyph '8' of a sans font, its curves flattened into 4 pieces, font units to mm / 100.
  static std::vector<Pts> Eight() { return Contours("vcarve_eight_sans.txt", 0.01); }
  int Carve(double halfAngle, double tipWidth, double depth, int passes = 1) {
    records.clear();
    const int r = engrave3d_machine(output.c_str(), geometry.c_str(), 7, 3.0, halfAngle, tipWidth, 0.0, depth, passes,
                                    0.0, 0.0, 0, 0, 0);
    if (r == 1) {
      T_stKxvFile* f = kxv_open(output.c_str());
      EXPECT_NE(f, nullptr);
      header = *kxv_header(f);
      T_stKxvRecord rec;
      while (kxv_read_record(f, &rec) == 1) records.push_back(rec);
      kxv_close(f);
    }
    return r;
  }
  double Clearance(double x, double y) const { return vcarvetest::Clearance(shapes, x, y); }
  // Largest departure of a cutting point's depth from the V rule, and the number of points.
  double WorstDepthError(double halfAngle, double tipWidth, double depth, int* points) const {
    double worst = 0.0;
    *points = 0;
    for (const T_stKxvRecord& r : records) {
      if (r.type != KXV_LINE) continue;
      const double d = Clearance(r.v[0], r.v[1]);
      const double want = -std::fmin(depth, std::fmax(0.0, (d - tipWidth / 2.0) / std::tan(halfAngle * kPi / 180.0)));
      worst = std::fmax(worst, std::fabs(r.v[2] - want));
      ++*points;
    }
    return worst;
  }
  double Lowest() const {
    double z = 0.0;
    for (const T_stKxvRecord& r : records) z = std::fmin(z, r.v[2]);
    return z;
  }

  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("geometry.kxv");
  std::string output = folder.File("plate.000");
  std::vector<Pts> shapes;
  std::vector<T_stKxvRecord> records;
  T_stKxvHeader header;
  qv::ui::MessageBoxRecorder recorder;
};

TEST_F(Vcarve3d, DepthIsTheHalfWidthOverTheTangentOfTheHalfAngleCappedAtTheTotalDepth) {
  Geometry(Eight());
  struct Case {
    double halfAngle, tipWidth, depth;
  };
  // Uncapped (the strokes are about 1.4 mm wide), capped in the wide parts, a flat tip.
  const Case cases[] = {{30.0, 0.0, 5.0}, {45.0, 0.0, 0.4}, {45.0, 0.2, 0.3}, {15.0, 0.0, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "half angle " << c.halfAngle << " tip " << c.tipWidth << " depth " << c.depth);
    ASSERT_EQ(Carve(c.halfAngle, c.tipWidth, c.depth), 1);
    int points = 0;
    EXPECT_LE(WorstDepthError(c.halfAngle, c.tipWidth, c.depth, &points), 0.01);
    EXPECT_GT(points, 200);
    EXPECT_GE(Lowest(), -c.depth - 1e-9);
    EXPECT_NEAR(header.zmin, Lowest(), 1e-9);
  }
  EXPECT_EQ(std::string(header.title).find("plate[3DSE 2.10]"), 0u);  // the vectorising adds its own tag
  EXPECT_EQ(header.mode, 3);
  EXPECT_EQ(header.toolIndex, 7);
  EXPECT_DOUBLE_EQ(header.depth, 1.5);
  EXPECT_EQ(header.machiningWord, 1);
  EXPECT_EQ(kx_error_count(), 0);
}

// A bold serif glyph at 10 mm to the em (4 pieces per curve) whose strokes are barely wider than
// the cone at the depth: the offset engine's rings of its flat bottom ran across the counter and
// the strokes at the full depth; they are left out where the tool may not stand.
TEST_F(Vcarve3d, NoPartOfTheFlatBottomCutsIntoTheWalls) {
  Geometry(Contours("vcarve_thin_serif.txt", 1.0));
  ASSERT_EQ(Carve(30.0, 0.0, 0.6), 1);
  int points = 0;
  EXPECT_LE(WorstDepthError(30.0, 0.0, 0.6, &points), 0.01);
  EXPECT_GT(points, 100);
}

// A disc of radius 2 drawn as two half-circle arcs: the medial axis is its centre, 2 / tan 30 deep.
TEST_F(Vcarve3d, ArcsAreCarvedAsTheirCircles) {
  T_stKxvFile* f = kxv_create(geometry.c_str());
  kxv_header(f)->flags = 0;
  ASSERT_EQ(kxv_save_header(f), 0);
  const T_stKxvRecord rs[] = {kxtest::Rec(KXV_START, 7, 5, 0), kxtest::Rec(KXV_ARC_CCW, 3, 5, 0, 5, 5),
                              kxtest::Rec(KXV_ARC_CCW, 7, 5, 0, 5, 5)};
  for (const T_stKxvRecord& r : rs) kxv_write_record(f, &r);
  ASSERT_EQ(kxv_close(f), 0);
  ASSERT_EQ(Carve(30.0, 0.0, 10.0), 1);
  EXPECT_NEAR(Lowest(), -2.0 / std::tan(kPi / 6), 0.01);
  for (const T_stKxvRecord& r : records) {
    if (r.type != KXV_LINE) continue;
    const double d = 2.0 - std::hypot(r.v[0] - 5.0, r.v[1] - 5.0);
    EXPECT_NEAR(r.v[2], -d / std::tan(kPi / 6), 0.01) << r.v[0] << " " << r.v[1];
  }
}

TEST_F(Vcarve3d, TheFlatBottomOfAWideStrokeIsSweptWithinTheStepover) {
  Geometry({{{0, 0}, {20, 0}, {20, 10}, {0, 10}}});
  ASSERT_EQ(Carve(45.0, 0.0, 1.0), 1);
  EXPECT_NEAR(Lowest(), -1.0, 1e-12);
  // Segments cut at the total depth.
  std::vector<std::array<double, 4>> flat;
  for (size_t i = 1; i < records.size(); ++i) {
    const T_stKxvRecord &a = records[i - 1], &b = records[i];
    if (b.type == KXV_LINE && std::fabs(a.v[2] + 1.0) < 1e-9 && std::fabs(b.v[2] + 1.0) < 1e-9)
      flat.push_back({a.v[0], a.v[1], b.v[0], b.v[1]});
  }
  ASSERT_FALSE(flat.empty());
  // Every point at least the cone's radius at the depth (1 mm) from the walls is within half the
  // stepover (2 x 0.05 tan 45 = 0.1 mm) of such a segment: the ridges are at most 0.05 mm high.
  double worst = 0.0;
  for (double x = 1.0; x <= 19.0; x += 0.07)
    for (double y = 1.0; y <= 9.0; y += 0.07) {
      double best = 1e300;
      for (const auto& s : flat) {
        const double dx = s[2] - s[0], dy = s[3] - s[1], l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((x - s[0]) * dx + (y - s[1]) * dy) / l2 : 0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(x - s[0] - t * dx, y - s[1] - t * dy));
      }
      worst = std::fmax(worst, best);
    }
  EXPECT_LE(worst, 0.05 + 1e-3);
  int points = 0;
  EXPECT_LE(WorstDepthError(45.0, 0.0, 1.0, &points), 0.01);
}

TEST_F(Vcarve3d, ToolsWithoutSlopeAreRefusedAndOnePassIsMade) {
  Geometry({{{0, 0}, {10, 0}, {10, 2}, {0, 2}}});
  EXPECT_EQ(Carve(0.0, 0.0, 1.0), 0);  // a flat end mill
  EXPECT_FALSE(kxv_exists(output.c_str()));
  // The refusal says which tool the kind needs.
  EXPECT_NE(std::string(kx_messages()).find("not allowed for 3D computation: this toolpath needs a conical tool"),
            std::string::npos);
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  ASSERT_EQ(Carve(45.0, 0.0, 3.0, 3), 1);
  EXPECT_EQ(header.machiningWord, 1);
  EXPECT_NEAR(Lowest(), -1.0, 1e-3);  // the 2 mm wide bar's half-width
  EXPECT_EQ(Carve(45.0, 0.0, 1.0), 1);
  EXPECT_EQ(engrave3d_machine(output.c_str(), folder.File("none.kxv").c_str(), 7, 3.0, 45.0, 0, 0, 1.0, 1, 0, 0, 0,
                              0, 0),
            0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

TEST_F(Vcarve3d, ARegionWithoutMedialAxisIsNamedAndCarvedAlongItsOutline) {
  // Two holes touching at one point: the diagram refuses the region.
  kx_set_weld_type(0);
  Geometry({{{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{4, 4}, {10, 4}, {10, 10}, {4, 10}}, {{10, 10}, {16, 10}, {16, 16}, {10, 16}},
            {{30, 0}, {40, 0}, {40, 2}, {30, 2}}});
  ASSERT_EQ(Carve(45.0, 0.0, 3.0), 1);
  const std::string log = kx_messages();
  EXPECT_NE(log.find("region 1 at X="), std::string::npos) << log;
  EXPECT_EQ(log.find("region 2"), std::string::npos) << log;
  // Both regions are carved: the bar along its axis, 1 deep.
  bool bar = false, square = false;
  for (const T_stKxvRecord& r : records) {
    bar = bar || (r.v[0] > 30 && std::fabs(r.v[2] + 1.0) < 1e-3);
    square = square || (r.v[0] < 20 && r.v[2] < -0.5);
  }
  EXPECT_TRUE(bar);
  EXPECT_TRUE(square);
}

TEST_F(Vcarve3d, EscapeLeavesNoFile) {
  Geometry({{{0, 0}, {10, 0}, {10, 2}, {0, 2}}});
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Carve(45.0, 0.0, 1.0), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

TEST_F(Vcarve3d, TheDriverOfKind13CarvesWithTheRecordsDepthAndTool) {
  Geometry({{{0, 0}, {20, 0}, {20, 4}, {0, 4}}});
  EXPECT_TRUE(PcrKindComputes(kPcrFinishing3D));
  TOutil tool;
  std::memset(&tool, 0, sizeof tool);
  tool.Index = 65538;
  tool.Type = 0;
  tool.Diametre = 0.006;
  tool.Angle = kPi / 4;
  C1OPSParamPcr record;
  record.m_tool.Assign(CString("V90"), &tool);
  record.m_passes.HauteurTotale = 0.0015;
  record.m_passes.NbPasse = 1;
  record.m_passes.Surep = 0.0002;  // not passed on
  CStringArray produced;
  CPcrToolArray tools;
  const std::string base = folder.File("PLATE");
  ASSERT_TRUE(Generate3DFinishing(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                                  nullptr));
  ASSERT_EQ(produced.GetSize(), 1);
  ASSERT_EQ(tools.GetSize(), 1);
  output = base + ".000";
  EXPECT_EQ(std::string(produced[0]), output);
  T_stKxvFile* f = kxv_open(output.c_str());
  ASSERT_NE(f, nullptr);
  header = *kxv_header(f);
  T_stKxvRecord rec;
  while (kxv_read_record(f, &rec) == 1) records.push_back(rec);
  kxv_close(f);
  EXPECT_EQ(header.toolIndex, 2);
  EXPECT_NEAR(header.toolRadius, 3.0, 1e-12);
  EXPECT_NEAR(header.halfAngle, 45.0, 1e-12);
  EXPECT_DOUBLE_EQ(header.radialAllowance, 0.0);
  EXPECT_NEAR(Lowest(), -1.5, 1e-9);  // the 4 mm bar is capped at 1.5
  int points = 0;
  EXPECT_LE(WorstDepthError(45.0, 0.0, 1.5, &points), 0.01);
  // Without a tool nothing is computed.
  record.m_tool = BdOTool();
  EXPECT_FALSE(Generate3DFinishing(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                                   nullptr));
  EXPECT_EQ(produced.GetSize(), 1);
}

}  // namespace
