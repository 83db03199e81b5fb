// The drivers of the drilling, sweeping and laser kinds: records in metres and radians reach the
// modules in millimetres and degrees, through the generation entry as the program generates;
// the 3D laser engraving kind slices its depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "generation/drivers_drilling.h"
#include "generation/pathragenerate.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

using kxtest::Rec;

const double kPi = 3.141592653589793;

class DrillingSweepingLaserDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_live_drawing(0);
    kx_set_log_folder(folder.File("log").c_str());
    // A 20 x 10 mm rectangle from its corner at the origin, and a lone point at (30, 5).
    ASSERT_TRUE(kxtest::WriteFile(geometry, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 20, 0, 0),
                                             Rec(KXV_LINE, 20, 10, 0), Rec(KXV_LINE, 0, 10, 0),
                                             Rec(KXV_LINE, 0, 0, 0), Rec(KXV_START, 30, 5, 0)}));
  }
  void TearDown() override {
    kx_set_input(nullptr);
    kx_set_log_folder(nullptr);
  }
  static TOutil Tool(int index, double diameter, double halfAngle) {
    TOutil t;
    std::memset(&t, 0, sizeof t);
    t.Index = index;
    t.Type = 1;
    t.Diametre = diameter;
    t.Angle = halfAngle;
    t.AngleLimite = kPi / 2;
    return t;
  }
  template <class Record>
  std::unique_ptr<Record> Make(int kind, const TOutil& tool) {
    std::unique_ptr<Record> r(dynamic_cast<Record*>(CreateParamPcr(kind, kind, CString("Plate"))));
    if (r) r->m_tool.Assign(CString("T"), &tool);
    return r;
  }
  // The produced file's full path through the generation entry; empty when it produced none.
  std::string Generate(CParamPcr* record) {
    CString geometryFile(geometry.c_str());
    CString b(base.c_str());
    if (!PathraGeneratePcr(record, nullptr, geometryFile, b, produced, tools, nullptr, nullptr, nullptr, nullptr))
      return std::string();
    if (produced.GetSize() != 1 || tools.GetSize() != 1) return std::string();
    return folder.File(static_cast<const char*>(produced[0]));
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo1.tmp");
  std::string base = folder.File("PLATE");
  CStringArray produced;
  CPcrToolArray tools;
  qv::ui::MessageBoxRecorder recorder;
};

// Laser, end to end: Stepover 0.5 with a beam of 0.2 mm (Diametre 0.0002 m) hatches lines 0.1 mm
// apart at the record's angle (radians into degrees); the header carries the beam.
TEST_F(DrillingSweepingLaserDrivers, LaserThroughTheEntry) {
  auto r = Make<CLaserParamPcr>(kPcrLaser, Tool(65539, 0.0002, 0));
  ASSERT_TRUE(r);
  r->ModeGravure = 1;
  r->Stepover = 0.5;
  r->Angle = kPi / 2;
  r->OnTheAxe = 2;
  r->Gap_Optimi = 5.0;  // 1 mm inside
  const std::string path = Generate(r.get());
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, base + ".000");
  EXPECT_EQ(tools[0].GetIndex(), 65539);
  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(path));
  EXPECT_EQ(t.header.toolIndex, 3);
  EXPECT_NEAR(t.header.toolRadius, 0.1, 1e-12);
  EXPECT_NEAR(t.header.tipWidth, 0.2, 1e-12);
  std::vector<double> xs;
  for (const tpread::Stroke& s : tpread::Strokes(t, 1.0)) {
    EXPECT_NEAR(s.x0, s.x1, 1e-9);  // vertical
    xs.push_back(s.x0);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return b - a < 1e-6; }), xs.end());
  ASSERT_GT(xs.size(), 100u);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 0.1, 0.01);
  EXPECT_NEAR(xs.front(), 1.0, 0.1 + 1e-6);
  EXPECT_NEAR(xs.back(), 19.0, 0.1 + 1e-6);
}

// Drilling: Alone, Start and Braille drill the lone point, the rectangle's start and its centre;
// ModePercage 5 is chip breaking; depths, clearance and surface in millimetres.
TEST_F(DrillingSweepingLaserDrivers, Drilling) {
  auto r = Make<CBoringParamPcr>(kPcrDrilling, Tool(4, 0.003, kPi / 3));
  ASSERT_TRUE(r);
  r->Alone = 1;
  r->Start = 1;
  r->Braille = 1;
  r->ModePercage = 5;
  r->ZClear = 0.002;
  r->m_passes.HauteurTotale = 0.003;
  r->m_passes.HauteurPasse = 0.001;
  r->m_passes.ZSurf = -0.0005;
  const std::string path = Generate(r.get());
  ASSERT_FALSE(path.empty());
  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(path));
  EXPECT_NEAR(t.header.toolRadius, 1.5, 1e-12);
  EXPECT_NEAR(t.header.halfAngle, 60.0, 1e-9);
  // The rectangle is closed: its start counts as a closed start (not asked), its centre as
  // Braille; the lone point as alone. Chip breaking: down 1, up 2, down to -2 ... in millimetres.
  ASSERT_EQ(t.trajectories.size(), 2u);
  std::vector<std::vector<double>> holes;
  for (const tpread::Trajectory& j : t.trajectories) {
    std::vector<double> z;
    for (const T_stKxvRecord& rec : j.records) z.push_back(rec.v[2]);
    const std::vector<double> want = {1.5, -1.5, 0.5, -2.5, -0.5, -3.5, 1.5};
    ASSERT_EQ(z.size(), want.size());
    for (size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], want[i], 1e-9) << i;
    holes.push_back({j.records[0].v[0], j.records[0].v[1]});
  }
  std::sort(holes.begin(), holes.end());
  EXPECT_NEAR(holes[0][0], 10, 1e-9);
  EXPECT_NEAR(holes[0][1], 5, 1e-9);
  EXPECT_NEAR(holes[1][0], 30, 1e-9);
  EXPECT_NEAR(holes[1][1], 5, 1e-9);
}

// Sweeping: "Before" reaches the module as 1 (the contour before the strokes); the angle in
// degrees; tool radius, allowance and stepover in millimetres.
TEST_F(DrillingSweepingLaserDrivers, Sweeping) {
  auto r = Make<CSweepingParamPcr>(kPcrSweeping, Tool(5, 0.002, 0));
  ASSERT_TRUE(r);
  r->CasseAngle = 2;
  r->Angle = kPi / 2;
  r->m_passes.HauteurTotale = 0.001;
  r->m_passes.NbPasse = 1;
  r->m_passes.LargeurPasse = 0.0015;
  r->m_passes.Surep = 0.0005;
  const std::string path = Generate(r.get());
  ASSERT_FALSE(path.empty());
  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(path));
  EXPECT_EQ(t.header.machiningWord & 0xC, 0x4);  // a contour pass, before
  EXPECT_NEAR(t.header.angle, 90.0, 1e-9);
  EXPECT_NEAR(t.header.secondValue, 1.5, 1e-12);
  ASSERT_GE(t.trajectories.size(), 2u);
  double xmin = 1e9, xmax = -1e9;
  for (const T_stKxvRecord& rec : t.trajectories.front().records) {
    xmin = std::min(xmin, rec.v[0]);
    xmax = std::max(xmax, rec.v[0]);
    EXPECT_NEAR(rec.v[2], -1.0, 1e-9);
  }
  EXPECT_NEAR(xmin, 1.5, 1e-6);  // radius 1 and allowance 0.5 inside
  EXPECT_NEAR(xmax, 18.5, 1e-6);
  std::vector<double> xs;  // of the strokes after the contour
  tpread::Toolpath strokes = t;
  strokes.trajectories.erase(strokes.trajectories.begin());
  for (const tpread::Stroke& s : tpread::Strokes(strokes, 5.0))
    if (std::fabs(s.x0 - s.x1) < 1e-9) xs.push_back(s.x0);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return b - a < 1e-6; }), xs.end());
  ASSERT_GT(xs.size(), 5u);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 1.5, 0.01);
}

// 3D laser engraving through the entry: depths, slice thickness and the profile angle in
// millimetres and degrees, the surface as the top, "Up to Down" ordering the slices; the header
// the module's.
TEST_F(DrillingSweepingLaserDrivers, LaserEngraving) {
  EXPECT_TRUE(PcrKindComputes(kPcrLaserEngrave));
  const struct {
    int upToDown;
    std::vector<double> z;
  } cases[] = {{1, {0.8, 0.6, 0.4}}, {0, {0.4, 0.6, 0.8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upToDown);
    produced.RemoveAll();
    tools.RemoveAll();
    auto r = Make<CLaserParamPcr3D>(kPcrLaserEngrave, Tool(65536 + 3, 0.0002, 0));
    ASSERT_TRUE(r);
    r->m_passes.HauteurTotale = -0.0006;
    r->m_passes.HauteurPasse = 0.0002;
    r->m_passes.ZSurf = 0.001;
    r->AngleProfil = kPi / 6;
    r->SurepRatio = -0.5;
    r->Haut_Bas = c.upToDown;
    r->Marker = 1;
    r->N0_NbRep = 1;
    r->L_NbRep = 1;
    r->N0_RepAngle = kPi / 2;
    r->L_RepAngle = kPi / 2;
    r->N0_Antialias = 0;
    r->L_Antialias = 0;
    const std::string path = Generate(r.get());
    ASSERT_FALSE(path.empty());
    tpread::Toolpath t;
    ASSERT_TRUE(t.Read(path));
    EXPECT_EQ(t.Title(), "[LASERENGRAVE 1.02]");
    EXPECT_EQ(t.header.toolIndex, 3);
    EXPECT_NEAR(t.header.toolRadius, 0.1, 1e-12);
    EXPECT_NEAR(t.header.depth, 0.2, 1e-9);
    EXPECT_NEAR(t.header.radialAllowance, 0.5, 1e-12);
    EXPECT_EQ(t.header.machiningWord, 3);
    std::vector<double> markers;
    double xmin = 1e9;
    size_t slice = 0;
    for (const T_stKxvRecord& rec : t.records) {
      if (rec.type == KXV_VERTICAL) {
        markers.push_back(rec.v[1]);
        slice = markers.size() - 1;
      } else if (rec.type <= KXV_ARC_CCW && slice == 0) {
        xmin = std::min(xmin, rec.v[0]);
      }
    }
    ASSERT_EQ(markers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(markers[i], c.z[i], 1e-9);
    // The first slice's flank inset: tan 30 degrees x its depth below the surface, plus half a
    // beam width of allowance.
    EXPECT_NEAR(xmin, std::tan(kPi / 6) * (1.0 - c.z[0]) + 0.1, 0.01);
  }
}

// A small plate as the program draws and exports it (a frame from (5, 5) to (85, 35) mm and a
// Braille cell of six dots of radius 0.75 mm), each kind generated through the entry and read
// back: holes at the dots' centres (and the frame's), the frame swept round the dots, the frame
// hatched by the laser round them at the spacing asked.
TEST_F(DrillingSweepingLaserDrivers, ASmallPlateThroughTheEntry) {
  std::vector<CCourbe> curves(7);
  curves[0].MoveTo(CVect3D(0.005, 0.005, 0));
  curves[0].LineTo(CVect3D(0.085, 0.005, 0), 0);
  curves[0].LineTo(CVect3D(0.085, 0.035, 0), 0);
  curves[0].LineTo(CVect3D(0.005, 0.035, 0), 0);
  curves[0].LineTo(CVect3D(0.005, 0.005, 0), 0);
  curves[0].ClosePath();
  std::vector<std::pair<double, double>> dots;  // millimetres
  for (int i = 0; i < 6; ++i) {
    const double x = 20.0 + 2.5 * (i / 3), y = 17.5 + 2.5 * (i % 3);
    dots.push_back({x, y});
    curves[1 + i].AddCircle(x / 1000.0, y / 1000.0, (x + 0.75) / 1000.0, y / 1000.0, 0.0);
  }
  {
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(geometry.c_str(), 5, 5, 0, 85, 35, 0);
    for (CCourbe& c : curves) c.Export(writer);
    ASSERT_EQ(writer.Close(), 1);
  }
  const std::string original = geometry + ".drawn";  // the loaders may rewrite what they read
  ASSERT_EQ(std::system(("cp '" + geometry + "' '" + original + "'").c_str()), 0);
  auto restore = [&]() { ASSERT_EQ(std::system(("cp '" + original + "' '" + geometry + "'").c_str()), 0); };
  auto nearestDot = [&](double x, double y) {
    double d = 1e300;
    for (const auto& p : dots) d = std::min(d, std::hypot(x - p.first, y - p.second));
    return d;
  };

  auto drill = Make<CBoringParamPcr>(kPcrDrilling, Tool(1, 0.0008, kPi / 3));
  ASSERT_TRUE(drill);
  drill->Braille = 1;
  drill->ZClear = 0.001;
  drill->m_passes.HauteurTotale = 0.0005;
  std::string path = Generate(drill.get());
  ASSERT_FALSE(path.empty());
  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(path));
  ASSERT_EQ(t.trajectories.size(), 7u);
  int atDots = 0, atFrame = 0;
  for (const tpread::Trajectory& j : t.trajectories) {
    const T_stKxvRecord& top = j.records.front();
    ASSERT_EQ(j.records.size(), 3u);
    EXPECT_NEAR(j.records[1].v[2], -0.5, 1e-9);
    if (nearestDot(top.v[0], top.v[1]) < 1e-3) ++atDots;
    if (std::hypot(top.v[0] - 45, top.v[1] - 20) < 1e-6) ++atFrame;
  }
  EXPECT_EQ(atDots, 6);
  EXPECT_EQ(atFrame, 1);

  restore();
  auto sweep = Make<CSweepingParamPcr>(kPcrSweeping, Tool(2, 0.001, 0));
  ASSERT_TRUE(sweep);
  sweep->m_passes.HauteurTotale = 0.0003;
  sweep->m_passes.NbPasse = 1;
  sweep->m_passes.LargeurPasse = 0.0004;
  sweep->m_passes.Surep = 0;
  path = Generate(sweep.get());
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(t.Read(path));
  std::vector<tpread::Stroke> strokes = tpread::Strokes(t, 0.05);
  ASSERT_FALSE(strokes.empty());
  for (const tpread::Stroke& s : strokes) {
    if (std::fabs(s.y0 - s.y1) > 1e-9) continue;  // links along the borders
    // The tool (radius 0.5) stays off the dots (radius 0.75): no stroke point nearer their
    // centres than 1.25, less the chord tolerance.
    const double lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
    for (const auto& p : dots) {
      const double dx = std::max({0.0, lo - p.first, p.first - hi});
      EXPECT_GE(std::hypot(dx, s.y0 - p.second), 1.25 - 0.06);
    }
    EXPECT_GE(lo, 5.5 - 1e-6);
    EXPECT_LE(hi, 84.5 + 1e-6);
  }
  std::vector<double> lines = tpread::Lines(strokes, 0.0);
  EXPECT_NEAR(lines.front(), 5.5, 0.4 + 1e-6);
  EXPECT_NEAR(lines.back(), 34.5, 0.4 + 1e-6);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i] - lines[i - 1], 0.4, 0.01);

  restore();
  auto laser = Make<CLaserParamPcr>(kPcrLaser, Tool(3, 0.0002, 0));
  ASSERT_TRUE(laser);
  laser->ModeGravure = 1;
  laser->Stepover = 0.5;
  path = Generate(laser.get());
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(t.Read(path));
  strokes = tpread::Strokes(t, 0.05);
  for (const tpread::Stroke& s : strokes) {
    const double lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
    for (const auto& p : dots) {
      const double dx = std::max({0.0, lo - p.first, p.first - hi});
      EXPECT_GE(std::hypot(dx, s.y0 - p.second), 0.75 - 0.06);
    }
  }
  lines = tpread::Lines(strokes, 0.0);
  ASSERT_GT(lines.size(), 250u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i] - lines[i - 1], 0.1, 0.01);
}

// A failed module lists nothing and leaves no file: drilling with nothing selected.
TEST_F(DrillingSweepingLaserDrivers, NothingToDrillListsNothing) {
  auto r = Make<CBoringParamPcr>(kPcrDrilling, Tool(4, 0.003, 0));
  ASSERT_TRUE(r);
  r->Alone = r->Start = r->End = r->StartEnd = r->Braille = 0;
  EXPECT_TRUE(Generate(r.get()).empty());
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_FALSE(kxv_exists((base + ".000").c_str()));
}

}  // namespace
