// From drawing to toolpath files: a text in a shipped engraving font (Hershey Simplex, single
// strokes) and a rectangle, exported by the export writer into a geometry file as the CAM bridge
// writes its temporary geometry files (format 10, box × 1000), then computed as plotting,
// engraving, cutting, vinyl and intaglio by their modules with the arguments their drivers
// make. Each produced file is read back with the kernel's reader and checked against the input:
// positions, depths, tool radius offsets. A computation stopped by Escape leaves no file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

// Every record of a toolpath file.
struct Toolpath {
  T_stKxvHeader header;
  std::vector<T_stKxvRecord> records;
  bool Read(const char* path) {
    records.clear();
    T_stKxvFile* f = kxv_open_readonly(path);
    if (!f) return false;
    header = *kxv_header(f);
    T_stKxvRecord r;
    int got;
    while ((got = kxv_read_record(f, &r)) == 1) records.push_back(r);
    kxv_close(f);
    return got == 0;
  }
  bool IsPoint(const T_stKxvRecord& r) const { return r.type <= 3; }
};

class GenerateEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_live_drawing(0);
    FontsExit();
    ASSERT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 5);
    int missing = 1;
    font = FontFindByName("Hershey Simplex", &missing);
    ASSERT_EQ(missing, 0);
    MakeDrawing();
    WriteGeometry();
  }
  void TearDown() override {
    kx_set_input(nullptr);
    FontsExit();
  }

  // "QV" 10 mm tall at (20, 12) mm, in a rectangle from (5, 5) to (85, 35) mm.
  void MakeDrawing() {
    text = std::make_unique<CParagraphe>();
    text->SetLayoutMode(2);
    text->SetPoint(CVect3D(0.020, 0.012, 0));
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = 0.010;
    int index = text->GetLength() - 1;
    text->InsertText(u"QV", index, style);
    text->Recompute();
    rectangle = std::make_unique<CCourbe>();
    rectangle->MoveTo(CVect3D(0.005, 0.005, 0));
    rectangle->LineTo(CVect3D(0.085, 0.005, 0), 0);
    rectangle->LineTo(CVect3D(0.085, 0.035, 0), 0);
    rectangle->LineTo(CVect3D(0.005, 0.035, 0), 0);
    rectangle->LineTo(CVect3D(0.005, 0.005, 0), 0);
    rectangle->ClosePath();
  }

  // The geometry file as the CAM bridge makes it: format 10, precision, the box × 1000.
  void WriteGeometry() {
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(geometry.c_str(), 0.005 * 1000, 0.005 * 1000, 0, 0.085 * 1000, 0.035 * 1000, 0);
    rectangle->Export(writer);
    text->Export(writer);
    ASSERT_EQ(writer.Close(), 1);
    // What the text put there: its strokes' box, in millimetres.
    Toolpath g;
    ASSERT_TRUE(g.Read(geometry.c_str()));
    for (const T_stKxvRecord& r : g.records) {
      if (!g.IsPoint(r)) continue;
      const bool onRectangle = std::fabs(r.v[0] - 5) < 1e-6 || std::fabs(r.v[0] - 85) < 1e-6 ||
                               std::fabs(r.v[1] - 5) < 1e-6 || std::fabs(r.v[1] - 35) < 1e-6;
      if (onRectangle) continue;
      strokes.push_back(r);
      textMin[0] = std::min(textMin[0], r.v[0]);
      textMin[1] = std::min(textMin[1], r.v[1]);
      textMax[0] = std::max(textMax[0], r.v[0]);
      textMax[1] = std::max(textMax[1], r.v[1]);
    }
    ASSERT_GT(strokes.size(), 10u);
    // The glyphs stand well inside the rectangle, 10 mm tall.
    EXPECT_GT(textMin[0], 10.0);
    EXPECT_LT(textMax[0], 80.0);
    EXPECT_GT(textMin[1], 8.0);
    EXPECT_LT(textMax[1], 30.0);
    EXPECT_NEAR(textMax[1] - textMin[1], 10.0, 1.5);
  }

  // Points of the file (lines, arcs, starts) and their ranges.
  static void Range(const Toolpath& t, double* lo, double* hi) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = 1e300;
      hi[i] = -1e300;
    }
    for (const T_stKxvRecord& r : t.records) {
      if (!t.IsPoint(r)) continue;
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], r.v[i]);
        hi[i] = std::max(hi[i], r.v[i]);
      }
    }
  }

  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo0001.tmp");
  std::string base = folder.File("PLATE");
  int font = -1;
  std::unique_ptr<CParagraphe> text;
  std::unique_ptr<CCourbe> rectangle;
  std::vector<T_stKxvRecord> strokes;
  double textMin[2] = {1e300, 1e300}, textMax[2] = {-1e300, -1e300};
  std::string output = folder.File("PLATE.000");
  qv::ui::MessageBoxRecorder recorder;
};

TEST_F(GenerateEndToEnd, Plotting) {
  // Tool 5, diameter 1 mm; depth 0.3 mm in one pass.
  ASSERT_EQ(trc_compute(output.c_str(), geometry.c_str(), 5, 0.5, 0, 0, 0, 0.3, 1, 0, 0, 0, 0), 1);
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[Trc 1.03]"), std::string::npos);
  // Every stroke point of the text is plotted where it is, 0.3 deep; the rectangle too.
  for (const T_stKxvRecord& s : strokes) {
    bool found = false;
    for (const T_stKxvRecord& r : t.records)
      found |= t.IsPoint(r) && std::fabs(r.v[0] - s.v[0]) < 1e-9 && std::fabs(r.v[1] - s.v[1]) < 1e-9;
    ASSERT_TRUE(found) << s.v[0] << " " << s.v[1];
  }
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 5, 1e-9);
  EXPECT_NEAR(hi[0], 85, 1e-9);
  EXPECT_NEAR(lo[2], -0.3, 1e-9);
  EXPECT_NEAR(hi[2], -0.3, 1e-9);
  EXPECT_EQ(t.header.toolIndex, 5);
}

// The rectangle is engraved inside at the tool's radius; the single-stroke text holds no closed
// contour and is not engraved.
TEST_F(GenerateEndToEnd, Engraving) {
  // Flat tool 6 of 2 mm, 0.5 mm deep, stepover 1.5 mm.
  ASSERT_EQ(grave_compute(output.c_str(), geometry.c_str(), 6, 1.0, 0, 2.0, 0, 0.5, 1, 1.5, 0, 0, 0, 0, 0, 0, 0), 1)
      << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 6.0, 1e-6);  // radius 1 mm inside
  EXPECT_NEAR(hi[0], 84.0, 1e-6);
  EXPECT_NEAR(lo[1], 6.0, 1e-6);
  EXPECT_NEAR(hi[1], 34.0, 1e-6);
  EXPECT_NEAR(lo[2], -0.5, 1e-9);
  EXPECT_DOUBLE_EQ(t.header.toolRadius, 1.0);
  EXPECT_EQ(t.header.toolIndex, 6);
}

// Outside the rectangle at the radius, through the depth in two slices.
TEST_F(GenerateEndToEnd, Cutting) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  // Flat tool 7 of 3 mm, 4 mm deep in two slices.
  T_stCutParam p;
  std::memset(&p, 0, sizeof p);
  p.version = 1;
  p.toolShape = 1;
  p.toolNumber = 7;
  p.toolRadius = 1.5;
  p.tipWidth = 3.0;
  p.depth = 4.0;
  p.passes = 2;
  p.limitAngle = 90.0;
  p.sliceMode = -1;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[CUT 3.00]"), std::string::npos);
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 3.5, 1e-6);
  EXPECT_NEAR(hi[0], 86.5, 1e-6);
  EXPECT_NEAR(lo[1], 3.5, 1e-6);
  EXPECT_NEAR(hi[1], 36.5, 1e-6);
  EXPECT_NEAR(lo[2], -4.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.header.depth, 2.0);
  EXPECT_EQ(t.header.machiningWord, 2);
}

// The knife follows text and rectangle unchanged (plotting mode), at the depth.
TEST_F(GenerateEndToEnd, Vinyl) {
  T_stCutterParam p;
  cutting_init_params(&p);
  p.toolNumber = 8;
  p.toolRadius = 0.25;
  p.depth = 0.2;
  p.startHeight = 0.0;  // start z 0 less the surface 0
  p.startZ = 0.0;
  ASSERT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[Cutting 1.01]"), std::string::npos);
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 5, 1e-9);
  EXPECT_NEAR(hi[1], 35, 1e-9);
  EXPECT_NEAR(lo[2], -0.2, 1e-9);
  EXPECT_NEAR(hi[2], 0.0, 1e-9);  // starts at the start height
  size_t inText = 0;
  for (const T_stKxvRecord& r : t.records)
    inText += t.IsPoint(r) && r.v[0] >= textMin[0] && r.v[0] <= textMax[0] && r.v[1] > 6 && r.v[1] < 34;
  EXPECT_GE(inText, strokes.size());
}

// A 90 degree V carves the rectangle: never deeper than the material, never outside.
TEST_F(GenerateEndToEnd, Intaglio) {
  double total = 0, third = 0;
  ASSERT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 9, 3.0, 45.0, 0, 0, 2.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            1)
      << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[INTAGLIO 1.03]"), std::string::npos);
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_GE(lo[0], 5 - 1e-6);
  EXPECT_LE(hi[0], 85 + 1e-6);
  EXPECT_NEAR(lo[2], -2.0, 1e-6);  // the rectangle is wider than the V reaches: flat at the depth
  EXPECT_LE(hi[2], 1e-9);
  EXPECT_DOUBLE_EQ(t.header.halfAngle, 45.0);
  // The user was told that the carving runs flat at the material's depth.
  EXPECT_EQ(recorder.Count(), 1u);
}

// Escape during the computation: no file stays on disk.
TEST_F(GenerateEndToEnd, StoppedComputationLeavesNoFile) {
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(trc_compute(output.c_str(), geometry.c_str(), 5, 0.5, 0, 0, 0, 0.3, 1, 0, 0, 0, 0), KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_EQ(grave_compute(output.c_str(), geometry.c_str(), 6, 1.0, 0, 2.0, 0, 0.5, 1, 1.5, 0, 0, 0, 0, 0, 0, 0),
            KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  double total, third;
  EXPECT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 9, 3.0, 45.0, 0, 0, 2.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

}  // namespace
