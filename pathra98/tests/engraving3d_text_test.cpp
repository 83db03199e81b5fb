// Engraving 3D of a TrueType text (Liberation Sans Bold, 7 mm) with the shipped 90 degree
// V-cutter 0.5 mm deep, from the geometry file the CAM bridge writes: the depth follows the
// strokes' width, shallow at their ends and corners, and the depth limit flattens only what is
// wider than the cone at that depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "curves/exportwriter.h"
#include "draftacore.h"
#include "generation/drivers.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"
#include "tests/toolpath_support.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/tests/paratestsupport.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

namespace {

class Engraving3DText : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_live_drawing(0);
    kx_set_log_folder(folder.File("log").c_str());
    qv::SetInstallRoot(QV_TEST_ROOT);
    DraftaSetProfileFile("");
    FontsExit();
    ASSERT_GT(FontsInit(), 5);
  }
  void TearDown() override {
    kx_set_log_folder(nullptr);
    FontsExit();
    qv::SetInstallRoot("");
  }
  // The text laid out `height` tall at (5, 5) mm, exported as the CAM bridge exports it.
  bool WriteText(const char* fontName, const std::u16string& what, double height) {
    int missing = 1;
    const int font = FontFindByName(fontName, &missing);
    if (missing) return false;
    CParagraphe text;
    paratest::LayOutText(text, what, font, 0.005, 0.005, height);
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(geometry.c_str(), 0, 0, 0, 100, 100, 0);
    text.Export(writer);
    return writer.Close() == 1;
  }
  // The shipped 90 degree V-cutter (tip 0.2 mm), one pass `limit` metres deep.
  static constexpr double kTip = 0.2;
  static void UseVCutter(C1OPSParamPcr& record, double limit) {
    TOutil tool;
    std::memset(&tool, 0, sizeof tool);
    tool.Index = 3;
    tool.Type = BdO_Conique;
    tool.Diametre = 0.003175;
    tool.Angle = 3.141592653589793 / 4;
    tool.Troncature = kTip / 1000;
    tool.AngleLimite = 3.141592653589793 / 2;
    record.m_tool.Assign(CString("V-cutter 90"), &tool);
    record.m_passes.HauteurTotale = record.m_passes.HauteurPasse = limit;
    record.m_passes.NbPasse = 1;
    record.m_passes.LargeurPasse = 0.0003;
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo0001.tmp");
  std::string base = folder.File("PLATE");
  CStringArray produced;
  CPcrToolArray tools;
  qv::ui::MessageBoxRecorder boxes;
};

// With either way of engraving the kernel offers (the contour-parallel engraving with its V finish,
// which the program uses by default, and the classic offsets), a 0.5 mm limit on 7 mm bold letters:
// the V walls rise to the surface at the strokes' ends and corners, no point cuts outside the
// letters (the cone at each point stays within its distance to the outline), and the limit
// flattens only the wide parts.
TEST_F(Engraving3DText, DepthFollowsTheStrokesUpToTheLimit) {
  ASSERT_TRUE(WriteText("Liberation Sans Bold", u"Quilvar", 0.007));
  tpsupport::Polylines outline;
  ASSERT_TRUE(outline.Read(geometry));
  const double tip = kTip, limit = 0.5;  // mm
  C1OPSParamPcr record;
  UseVCutter(record, limit / 1000);
  for (int parallel : {1, 0}) {
    SCOPED_TRACE(parallel ? "contour-parallel engraving" : "classic engraving");
    g_kxCalc.KiKouYou = parallel;
    produced.RemoveAll();
    tools.RemoveAll();
    ASSERT_TRUE(GenerateEngraving3D(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools,
                                    nullptr, nullptr));
    tpsupport::Polylines cut;
    ASSERT_TRUE(cut.Read(static_cast<const char*>(produced[produced.GetSize() - 1])));
    size_t points = 0, atLimit = 0, shallow = 0;
    double worst = 0;
    for (const auto& path : cut.paths)
      for (size_t i = 1; i < path.size(); ++i) {
        const tpsupport::P3& p = path[i];
        ++points;
        EXPECT_GE(p.z, -limit - 1e-6);
        atLimit += p.z < -limit + 1e-6;
        shallow += p.z > -limit / 4;
        double d = 1e300;
        for (const auto& ring : outline.paths)
          for (size_t k = 1; k < ring.size(); ++k)
            d = std::min(d, tpsupport::SegmentDistance(p.x, p.y, ring[k - 1].x, ring[k - 1].y, ring[k].x, ring[k].y));
        // The cone's radius at the point's depth (the flat tip's half-width at the surface).
        worst = std::max(worst, tip / 2 + std::max(0.0, -p.z) - d);
      }
    ASSERT_GT(points, 100u);
    EXPECT_LT(worst, 0.02) << "the cone cuts outside the letters";
    EXPECT_GT(shallow, 50u) << "no shallow ends or corners";
    EXPECT_GT(atLimit, 0u);
    EXPECT_LT(atLimit, points);
  }
}

// A limit that flattens every letter somewhere is told, with the share of the carving's points it
// caps (the wide places, not the whole carving) and the depth the carving needs: the depth at
// which the V of the widest place closes, as a carving without that limit shows it. A limit that
// leaves some letter sharp is not.
TEST_F(Engraving3DText, ALimitFlatteningEveryLetterIsTold) {
  ASSERT_TRUE(WriteText("Liberation Sans Bold", u"Quilvar", 0.007));
  C1OPSParamPcr record;
  g_kxCalc.KiKouYou = 1;
  double deepest = 0;
  for (double limit : {0.0002, 0.0005, 0.002}) {
    SCOPED_TRACE(limit);
    UseVCutter(record, limit);
    boxes.Clear();
    produced.RemoveAll();
    ASSERT_TRUE(GenerateEngraving3D(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools,
                                    nullptr, nullptr));
    if (limit == 0.0002) {
      ASSERT_EQ(boxes.Count(), 1u);
      const std::string& text = boxes.Last().text;
      EXPECT_NE(text.find("The depth limit of 0.2"), std::string::npos) << text;
      // The share of the carving the limit caps, as its file holds it (the ends of its lines and
      // arcs): the wide places only, the strokes' ends and corners above the limit.
      tpread::Toolpath cut;
      ASSERT_TRUE(cut.Read(static_cast<const char*>(produced[produced.GetSize() - 1])));
      size_t points = 0, capped = 0;
      for (const T_stKxvRecord& r : cut.records)
        if (r.type == KXV_LINE || r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW)
          ++points, capped += r.v[2] < -0.2 + 1e-6;
      ASSERT_GT(capped, 0u);
      ASSERT_LT(capped, points);
      long said = 0, of = 0;
      const size_t caps = text.find(" caps ");
      ASSERT_NE(caps, std::string::npos) << text;
      ASSERT_EQ(std::sscanf(text.c_str() + caps, " caps %ld of the carving's %ld points", &said, &of), 2) << text;
      EXPECT_GT(said, 0) << text;
      EXPECT_LT(said, of) << text;
      EXPECT_EQ(said, long(capped)) << text;
      EXPECT_EQ(of, long(points)) << text;
      EXPECT_EQ(text.find("whole"), std::string::npos) << text;
      const size_t at = text.find("needs ");
      ASSERT_NE(at, std::string::npos);
      deepest = std::atof(text.c_str() + at + 6);
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
    if (limit == 0.002) {
      tpsupport::Polylines cut;
      ASSERT_TRUE(cut.Read(static_cast<const char*>(produced[0])));
      double zmin = 0;
      for (const auto& path : cut.paths)
        for (const auto& p : path) zmin = std::min(zmin, p.z);
      EXPECT_NEAR(zmin, -deepest, 0.02);
    }
  }
}

}  // namespace
