// The drivers of the contour and 2D milling kinds: the record's metres and radians reach the
// modules as millimetres and degrees (read back from the produced file), the tool given by its
// radius table becomes a cone, and the kinds without their modules are refused at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/drivers_contour.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "records/pcrkinds.h"
#include "records/recordfactory.h"
#include "relief/object/vbitmap.h"
#include "tests/kxtest.h"
#include "tests/toolpath_support.h"
#include "ui/msgbox.h"

namespace {

const double kPi = 3.141592653589793;

class DriversContour : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_log_folder(folder.File("log").c_str());
    tpsupport::WriteGeometry(geometry, {tpsupport::Square(0, 0, 40, 30)});
    std::memset(&tool, 0, sizeof tool);
    tool.Index = 65538;
    tool.Type = BdO_Cylindrique;
    tool.Diametre = 0.004;
    tool.Troncature = 0.004;
    tool.AngleLimite = kPi / 2;
  }
  void TearDown() override { kx_set_log_folder(nullptr); }
  T_stKxvHeader Header(int i) {
    tpsupport::Polylines tp;
    EXPECT_TRUE(tp.Read(std::string(produced[i])));
    paths = tp.paths;
    return tp.header;
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo1.tmp");
  std::string base = folder.File("PLATE");
  TOutil tool;
  CStringArray produced;
  CPcrToolArray tools;
  std::vector<std::vector<tpsupport::P3>> paths;
  qv::ui::MessageBoxRecorder recorder;
};

// Kind 6: a flat end mill of diameter 4 mm, allowance 0.2 mm, stepover 1 mm, depth 2 mm below a
// surface at 0.5 mm, at most 2 offsets.
TEST_F(DriversContour, ContouringInMillimetres) {
  C1OPSParamPcr record;
  record.m_tool.Assign(CString("F4"), &tool);
  record.m_passes.HauteurTotale = 0.002;
  record.m_passes.NbPasse = 1;
  record.m_passes.Surep = 0.0002;
  record.m_passes.LargeurPasse = 0.001;
  record.m_passes.Limit_NbMaxCtr = 1;
  record.m_passes.NbMaxCtr = 2;
  record.m_passes.ZSurf = 0.0005;
  g_kxCalc.r2d = 0;
  ASSERT_TRUE(GenerateContouring(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                                 nullptr));
  ASSERT_EQ(produced.GetSize(), 1);
  ASSERT_EQ(tools.GetSize(), 1);
  const T_stKxvHeader h = Header(0);
  EXPECT_EQ(h.toolIndex, 2);
  EXPECT_NEAR(h.toolRadius, 2.0, 1e-12);
  EXPECT_NEAR(h.radialAllowance, 0.2, 1e-12);
  EXPECT_NEAR(h.secondValue, 1.0, 1e-12);
  EXPECT_NEAR(h.zmin, -1.5, 1e-9);
  ASSERT_EQ(paths.size(), 2u);
  std::vector<double> distances;
  for (const auto& path : paths) {
    distances.push_back(tpsupport::RingDistance(path[0].x, path[0].y, tpsupport::Square(0, 0, 40, 30)));
    for (const auto& p : path) EXPECT_NEAR(p.z, -1.5, 1e-9);
  }
  std::sort(distances.begin(), distances.end());
  EXPECT_NEAR(distances[0], 2.2, 0.01);
  EXPECT_NEAR(distances[1], 3.2, 0.01);
}

TEST_F(DriversContour, TheMaximumCountCountsOnlyWhileItsLimitIsOn) {
  CPcrPasses p;
  p.NbMaxCtr = 3;
  p.Limit_NbMaxCtr = 0;
  EXPECT_EQ(ContouringMaxCount(p), 0);
  p.Limit_NbMaxCtr = 1;
  EXPECT_EQ(ContouringMaxCount(p), 3);
}

// A tool given by its radius table: radius 0.5 mm at the tip, 1 mm at 1 mm, cutting height 3 mm,
// a pass of 1 mm: the cone of half angle atan(0.5), tip width 1 mm, radius 2 mm.
TEST_F(DriversContour, ARadiusTableToolBecomesACone) {
  TOutil t = tool;
  t.Type = BdO_Discretise;
  t.NbValEchelle = 3;
  t.Echelle[0] = {0.0, 0.0005};
  t.Echelle[1] = {0.001, 0.001};
  t.Echelle[2] = {0.003, 0.002};
  MillingTool m = MillingToolValues(t, 0.001);
  EXPECT_NEAR(m.angle, 26.565051177, 1e-6);
  EXPECT_NEAR(m.tipWidth, 1.0, 1e-9);
  EXPECT_NEAR(m.radius, 2.0, 1e-9);
  EXPECT_EQ(m.tipRadius, 0.0);
  // No pass depth: a cylinder of the tip's radius.
  m = MillingToolValues(t, 0.0);
  EXPECT_EQ(m.angle, 0.0);
  EXPECT_NEAR(m.radius, 0.5, 1e-9);
  // The same radius at both depths: no slope.
  t.Echelle[1] = {0.001, 0.0005};
  EXPECT_NEAR(MillingToolValues(t, 0.001).angle, 0.0, 1e-12);
  // Any other tool: its own values in millimetres and degrees.
  t = tool;
  t.Type = BdO_Conique;
  t.Angle = kPi / 6;
  t.Troncature = 0.0002;
  m = MillingToolValues(t, 0.001);
  EXPECT_NEAR(m.angle, 30.0, 1e-9);
  EXPECT_NEAR(m.radius, 2.0, 1e-12);
  EXPECT_NEAR(m.tipWidth, 0.2, 1e-12);
}

// Kind 4: a pocket with the flat end mill at a fraction of 0.5 in two passes of 1 mm; the hatch
// angle of the record is in radians.
TEST_F(DriversContour, Milling2DInMillimetres) {
  CMil2dParamPcr record;
  record.m_tool.Assign(CString("F4"), &tool);
  record.m_passes.HauteurTotale = 0.002;
  record.m_passes.NbPasse = 2;
  record.m_passes.Pourcent = 0.5;
  record.m_passes.ZSurf = 0.0;
  record.ModeRemplissage = 2;
  record.ModeUsinage = 0;
  ASSERT_TRUE(GenerateMilling2D(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                                nullptr));
  ASSERT_EQ(produced.GetSize(), 1);
  const T_stKxvHeader h = Header(0);
  EXPECT_NEAR(h.toolRadius, 2.0, 1e-12);
  EXPECT_NEAR(h.secondValue, 2.0, 1e-12);  // 0.5 x the flat width of 4 mm
  EXPECT_EQ(h.mode, 3);
  EXPECT_NEAR(h.zmin, -2.0, 1e-9);
  EXPECT_NE(std::string(h.title).find("[Halvexia 1.03]"), std::string::npos);
  // Hatched at 90 degrees: every stroke inside the pocket runs along y.
  record.ModeUsinage = 1;
  record.Angle = kPi / 2;
  record.m_passes.NbPasse = 1;
  ASSERT_TRUE(GenerateMilling2D(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                                nullptr));
  Header(1);
  int vertical = 0;
  for (const auto& path : paths)
    for (size_t i = 1; i < path.size(); ++i) {
      const double dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
      if (std::fabs(dy) > 5.0) {
        EXPECT_NEAR(dx, 0.0, 1e-6);
        ++vertical;
      }
    }
  EXPECT_GT(vertical, 5);
}

// Kind 12 with a 90 degree V-cutter 1 mm deep: the record's allowance is not the module's (the
// walls are finished without any); the cone touches the rectangle's top edge.
TEST_F(DriversContour, FinishingLeavesNoAllowance) {
  TOutil v = tool;
  v.Type = BdO_Conique;
  v.Diametre = 0.01;
  v.Angle = kPi / 4;
  v.Troncature = 0.0;
  C1OPSParamPcr record;
  record.m_tool.Assign(CString("V90"), &v);
  record.m_passes.HauteurTotale = 0.001;
  record.m_passes.NbPasse = 1;
  record.m_passes.Surep = 0.0002;
  EXPECT_NE(PcrFindDriver(kPcrFinishing), nullptr);
  ASSERT_TRUE(GenerateFinishing(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                                nullptr));
  const T_stKxvHeader h = Header(0);
  EXPECT_EQ(h.radialAllowance, 0.0);
  EXPECT_NEAR(h.toolRadius, 5.0, 1e-12);
  EXPECT_NEAR(h.halfAngle, 45.0, 1e-12);
  EXPECT_NE(std::string(h.title).find("[3DC 2.08]"), std::string::npos);
  for (const auto& path : paths)
    for (size_t i = 1; i < path.size(); ++i)
      EXPECT_NEAR(tpsupport::RingDistance(path[i].x, path[i].y, tpsupport::Square(0, 0, 40, 30)), -path[i].z, 0.01);
}

// Through the generation entry with the records the program makes for kinds 6 and 4: one file
// each, its tool listed, the offsets inside the 40 x 30 rectangle at the tool's radius.
TEST_F(DriversContour, TheEntryGeneratesBothKinds) {
  for (int kind : {kPcrContouring, kPcrMilling2D}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<C1OPSParamPcr> record(dynamic_cast<C1OPSParamPcr*>(CreateParamPcr(kind, kind, CString("Plate"))));
    ASSERT_NE(record, nullptr);
    record->m_passes.HauteurTotale = 0.001;
    record->m_passes.NbPasse = 1;
    record->m_passes.LargeurPasse = 0.001;
    record->m_passes.Surep = 0;
    record->m_passes.ZSurf = 0;
    record->m_tool.Assign(CString("F4"), &tool);
    if (auto* m = dynamic_cast<CMil2dParamPcr*>(record.get())) m->ModeRemplissage = 2;
    CString g(geometry.c_str()), b(base.c_str());
    produced.RemoveAll();
    tools.RemoveAll();
    ASSERT_TRUE(PathraGeneratePcr(record.get(), nullptr, g, b, produced, tools, nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(produced.GetSize(), 1);
    ASSERT_EQ(tools.GetSize(), 1);
    std::string name = static_cast<const char*>(produced[0]);
    if (name.find('/') == std::string::npos) name = folder.File(name.c_str());
    tpsupport::Polylines tp;
    ASSERT_TRUE(tp.Read(name));
    ASSERT_FALSE(tp.paths.empty());
    double nearest = 1e300;
    for (const auto& path : tp.paths)
      for (const auto& p : path) {
        nearest = std::min(nearest, tpsupport::RingDistance(p.x, p.y, tpsupport::Square(0, 0, 40, 30)));
        EXPECT_TRUE(tpsupport::InsideRing(p.x, p.y, tpsupport::Square(0, 0, 40, 30)));
        EXPECT_NEAR(p.z, -1.0, 1e-9);
      }
    EXPECT_NEAR(nearest, 2.0, 0.01);
    EXPECT_EQ(tools[0].GetIndex(), 65538);
  }
}

// The relief kinds register; their drivers refuse another record class and a call without a
// relief, and the entry's call without a relief says what is missing.
TEST_F(DriversContour, ReliefDriversRefuseWhatTheyCannotMachine) {
  for (int kind : {kPcrContouring, kPcrMilling2D, kPcrRelivo, kPcrRelivoLaser})
    EXPECT_NE(PcrFindDriver(kind), nullptr) << kind;
  C1OPSParamPcr record;
  record.m_tool.Assign(CString("F4"), &tool);
  const CString g(geometry.c_str()), b(base.c_str());
  recorder.Clear();
  CVbitmap relief;
  relief.Set(0, 0, 0.01, 0.01, 11, 11, nullptr);
  EXPECT_FALSE(GenerateRelivo(&record, &relief, g, b, produced, tools, nullptr, nullptr));
  EXPECT_FALSE(GenerateRelivoLaser(&record, &relief, g, b, produced, tools, nullptr, nullptr));
  CMRilvanParamPcr relivo;
  relivo.m_tool.Assign(CString("F4"), &tool);
  EXPECT_FALSE(GenerateRelivo(&relivo, nullptr, g, b, produced, tools, nullptr, nullptr));
  PcrDriverCall call;
  call.record = &relivo;
  call.geometryFile = &g;
  call.base = b;
  call.paths = &produced;
  call.usedTools = &tools;
  EXPECT_FALSE(PcrFindDriver(kPcrRelivo)(call));
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().text, "Select a relief to machine.");
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(tools.GetSize(), 0);
}

// Kind 14 on a relief sloping 1 mm over 20 mm in X (metres in the document): a ball of diameter
// 4 mm swept along Y with a 0.5 mm stepover, 0.1 mm allowance. The file is the module's, in
// millimetres: every point is the ball's tip resting on the slope with the allowance, the first
// and last lines on the relief's borders, the tool in the header.
TEST_F(DriversContour, RelivoFollowsTheReliefInMillimetres) {
  tool.Type = BdO_Bol;
  tool.Troncature = 0.0;
  tool.RayonConge = 0.002;
  CMRilvanParamPcr record;
  record.m_tool.Assign(CString("B4"), &tool);
  record.GetPasses().LargeurPasse = 0.0005;
  record.Angle = kPi / 2;
  record.AllowanceZ = 0.0001;
  record.ModePcr = 0;
  std::vector<float> cells(41 * 21);
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 41; ++i) cells[i + j * 41] = static_cast<float>(0.001 * i / 40.0);
  CVbitmap relief;
  relief.Set(0, 0, 0.02, 0.01, 41, 21, cells.data());
  const CString b(base.c_str());
  ASSERT_TRUE(GenerateRelivo(&record, &relief, CString(""), b, produced, tools, nullptr, nullptr));
  ASSERT_EQ(produced.GetSize(), 1);
  ASSERT_EQ(tools.GetSize(), 1);
  const T_stKxvHeader h = Header(0);
  EXPECT_NE(std::string(h.title).find("[UsRelivon 2.10]"), std::string::npos);
  EXPECT_EQ(h.toolIndex, static_cast<int16_t>(65538 & 0xFFFF));
  EXPECT_NEAR(h.toolRadius, 2.0, 1e-9);
  // The allowance a grows the ball of radius r: the centre of the ball of radius r + a resting on
  // the slope s lies (r + a) sqrt(1 + s^2) above it, the tip r below the centre. The relief's
  // nodes are 0.5 mm apart, so the contact (0.1 mm off the axis) is found up to 3 microns.
  const double s = 0.05, ra = 2.1;
  double xmin = 1e300, xmax = -1e300;
  size_t points = 0;
  for (const auto& path : paths)
    for (const auto& p : path) {
      xmin = std::min(xmin, p.x);
      xmax = std::max(xmax, p.x);
      EXPECT_GE(p.y, -1e-9);
      EXPECT_LE(p.y, 10.0 + 1e-9);
      // Away from the borders the whole ball rests on the slope.
      if (p.x > 2.5 && p.x < 17.5) {
        EXPECT_NEAR(p.z, s * p.x + ra * std::sqrt(1 + s * s) - 2.0, 4e-3) << p.x << "," << p.y;
        ++points;
      }
    }
  EXPECT_GT(points, 100u);
  EXPECT_NEAR(xmin, 0.0, 1e-6);
  EXPECT_NEAR(xmax, 20.0, 1e-6);
}

// Kind 19: the beam's allowance is a fraction of its diameter (0.1 of 4 mm), the relief is
// sliced in flat passes of HauteurPasse.
TEST_F(DriversContour, RelivoLaserAllowanceAndSlices) {
  CMRilvanParamPcrLaser record;
  record.m_tool.Assign(CString("L4"), &tool);
  record.AllowanceZ = 0.1;
  record.GetPasses().LargeurPasse = -0.001;  // the stepover's size is taken
  record.GetPasses().HauteurPasse = 0.0005;
  record.NBRepInSlice = 1;
  std::vector<float> cells(21 * 21);
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 21; ++i) cells[i + j * 21] = static_cast<float>(0.002 * i / 20.0);
  CVbitmap relief;
  relief.Set(0, 0, 0.02, 0.02, 21, 21, cells.data());
  ASSERT_TRUE(GenerateRelivoLaser(&record, &relief, CString(""), CString(base.c_str()), produced, tools, nullptr,
                                  nullptr));
  const T_stKxvHeader h = Header(0);
  EXPECT_NEAR(h.radialAllowance, 0.4, 1e-9);
  EXPECT_NE(std::string(h.title).find("[MulpZ"), std::string::npos) << h.title;
  std::set<long> levels;
  for (const auto& path : paths)
    for (const auto& p : path) levels.insert(std::lround(p.z * 1000));
  // Flat passes no deeper than 0.5 mm, spread evenly over the range (no partial pass).
  ASSERT_GT(levels.size(), 3u);
  const long gap = *std::next(levels.begin()) - *levels.begin();
  EXPECT_LE(gap, 501);
  EXPECT_GT(gap, 400);
  for (auto it = std::next(levels.begin()); it != levels.end(); ++it) EXPECT_NEAR(*it - *std::prev(it), gap, 1) << *it;
}

}  // namespace
