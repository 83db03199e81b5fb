// The boxes of the NC simulation: of one toolpath file as its records give it, of a list with
// the tools' widths and the rule of flat toolpaths, the export the main program calls; the
// settings kept in the profile; the material definition dialog's rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bdotool.h"
#include "dialogdriving.h"
#include "kxvfile.h"
#include "records_support.h"
#include "simulation/materialboxdlg.h"
#include "simulation/ncsimentry.h"
#include "teststandins.h"
#include "toutil.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

using EntryPoints = std::vector<std::array<double, 3>>;

class NcSimEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  std::string File(const std::string& name) const { return root_.path() + "/" + name; }
  // One trajectory through the points, then the records given; the header's box is left at 0 so
  // that only a measurement of the records can give the box.
  std::string Write(const std::string& name, const EntryPoints& points, std::vector<KxvRecordDesc> more = {}) const {
    KxvFileDesc file;
    for (size_t i = 0; i < points.size(); ++i)
      file.records.push_back(::Rec(i ? KXV_LINE : KXV_START, {points[i][0], points[i][1], points[i][2]}));
    for (const KxvRecordDesc& r : more) file.records.push_back(r);
    const std::string path = File(name);
    EXPECT_TRUE(WriteToolpathFile(path, file));
    return path;
  }
  static BdOTool ToolOf(double diameter) {
    TOutil data{};
    BdOInitToolDefault(&data);
    data.Diametre = diameter;
    return BdOTool(CString("T"), &data);
  }
  static void ExpectBox(const NcSimBox& box, std::array<double, 6> want) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(box.min[k], want[k], 1e-9) << "min " << k;
      EXPECT_NEAR(box.max[k], want[k + 3], 1e-9) << "max " << k;
    }
  }

  PathraRoot root_;
};

// Lines and starts give their points, an arc its extent round the centre; records that do not
// move the tool add nothing.
TEST_F(NcSimEntryTest, FileBoxIsWhatTheRecordsCover) {
  // From (10, 0) a counter-clockwise half turn round (0, 0) to (-10, 0) passes (0, 10).
  const std::string path = Write("arc.000", {{10, 0, -1}},
                                 {::Rec(KXV_ARC_CCW, {-10, 0, -2, 0, 0, 0}), ::Rec(KXV_VALUE, {500, 900, 900})});
  NcSimBox box;
  ASSERT_TRUE(NcSimToolpathFileBox(path.c_str(), box));
  ExpectBox(box, {-10, 0, -2, 10, 10, -1});
}

// Files without a trajectory, missing or not toolpath files give nothing and leave the box.
TEST_F(NcSimEntryTest, FilesWithoutTrajectoryGiveNoBox) {
  root_.write("text.000", "not a toolpath file at all, only some text that is long enough");
  for (const std::string& path : {Write("empty.000", {}), File("missing.000"), File("text.000"), std::string()}) {
    SCOPED_TRACE(path);
    NcSimBox box;
    box.min = GxVector3(1, 2, 3);
    EXPECT_FALSE(NcSimToolpathFileBox(path.c_str(), box));
    EXPECT_EQ(box.min[0], 1);
  }
}

// The query never writes: the stale box of the header stays, and a read-only file is measured.
TEST_F(NcSimEntryTest, MeasuringLeavesTheFileAlone) {
  const std::string path = Write("kept.000", {{1, 2, 3}, {4, 5, 3}});
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string before = root_.read("kept.000");
  NcSimBox box;
  ASSERT_TRUE(NcSimToolpathFileBox(path.c_str(), box));
  ExpectBox(box, {1, 2, 3, 4, 5, 3});
  CStringArray files;
  files.Add(CString(path.c_str()));
  GxVector3 min, max;
  PathraGetBoundingBoxParcours(files, min, max);
  EXPECT_EQ(root_.read("kept.000"), before);
}

// The merged box: the tools widen x and y by their diameter on both sides (not z); toolpaths at
// one height get their top raised at or above zero, at zero below it; the export gives metres
// and widens by no tool.
TEST_F(NcSimEntryTest, ListBoxWidensByToolsAndLiftsFlatToolpaths) {
  const std::string a = Write("a.000", {{0, 0, -0.5}, {20, 10, -0.5}});
  const std::string b = Write("b.000", {{30, -5, -0.5}, {40, 0, -0.5}});
  const std::string high = Write("high.000", {{0, 0, 2}, {10, 10, 2}});
  const std::string deep = Write("deep.000", {{0, 0, -3}, {10, 10, 0}});
  const std::string none = Write("none.000", {});
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<double> tools;  // diameters in metres, one per file
    std::array<double, 6> box;  // millimetres
    std::array<double, 6> exported;  // metres
  } const cases[] = {
      {"one file, 6 mm tool", {a}, {0.006}, {-6, -6, -0.5, 26, 16, 0}, {0, 0, -0.0005, 0.02, 0.01, 0}},
      {"two files and one that gives nothing", {a, none, b}, {0.002, 0.1, 0}, {-2, -5, -0.5, 40, 12, 0},
       {0, -0.005, -0.0005, 0.04, 0.01, 0}},
      {"flat at 2", {high}, {0}, {0, 0, 2, 10, 10, 2.001}, {0, 0, 0.002, 0.01, 0.01, 0.0020001}},
      {"not flat", {deep}, {0}, {0, 0, -3, 10, 10, 0}, {0, 0, -0.003, 0.01, 0.01, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStringArray files;
    CPcrToolArray tools;
    for (size_t i = 0; i < c.files.size(); ++i) {
      files.Add(CString(c.files[i].c_str()));
      tools.Add(ToolOf(c.tools[i]));
    }
    ExpectBox(NcSimToolpathsBox(files, &tools, kNcSimMaterialFlatRise), c.box);
    GxVector3 min(7, 7, 7), max(7, 7, 7);
    PathraGetBoundingBoxParcours(files, min, max);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(min[k], c.exported[k], 1e-12);
      EXPECT_NEAR(max[k], c.exported[k + 3], 1e-12);
    }
  }
  CStringArray nothing;
  nothing.Add(CString(none.c_str()));
  GxVector3 min(7, 7, 7), max(7, 7, 7);
  PathraGetBoundingBoxParcours(nothing, min, max);
  EXPECT_EQ(min[0], 1e30);
  EXPECT_EQ(max[2], -1e30);
}

// The files are outside input: every truncation and random byte flips give a clean answer (no
// box, or a box within the whole file's), never a crash, and never change the file.
TEST_F(NcSimEntryTest, DamagedFilesGiveNoBoxOrAPartOfIt) {
  const std::string good = Write("good.000", {{0, 0, -1}, {30, 0, -1}, {30, 20, -2}},
                                 {::Rec(KXV_ARC_CW, {10, 20, -2, 20, 20, 0}), ::Rec(KXV_START, {5, 5, 0})});
  const std::string bytes = root_.read("good.000");
  NcSimBox whole;
  ASSERT_TRUE(NcSimToolpathFileBox(good.c_str(), whole));
  const std::string copy = File("copy.000");
  auto within = [&](const NcSimBox& box) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(box.min[k], whole.min[k] - 1e-9);
      EXPECT_LE(box.max[k], whole.max[k] + 1e-9);
    }
  };
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    root_.write("copy.000", bytes.substr(0, n));
    NcSimBox box;
    if (NcSimToolpathFileBox(copy.c_str(), box)) within(box);
    EXPECT_EQ(root_.read("copy.000"), bytes.substr(0, n));
  }
  std::mt19937 random(103);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = bytes;
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    root_.write("copy.000", damaged);
    NcSimBox box;
    if (NcSimToolpathFileBox(copy.c_str(), box))
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(box.min[k]) && std::isfinite(box.max[k]));
    EXPECT_EQ(root_.read("copy.000"), damaged);
  }
}

// The settings: defaults when absent, what was written read back exactly, and values outside
// their choices or not numbers replaced by the defaults.
TEST_F(NcSimEntryTest, SettingsRoundTripThroughTheProfile) {
  qv::SetProfileFile("CONFIG\\PATHRA98.INI");
  NcSimSettings fresh;
  fresh.Read();
  EXPECT_EQ(fresh.prec, 2);
  EXPECT_EQ(fresh.modeDessin, 1);
  EXPECT_EQ(fresh.theo, 0);
  EXPECT_TRUE(fresh.MaterialUnset());

  NcSimSettings s;
  s.prec = 3;
  s.modeDessin = 0;
  s.theo = 1;
  s.material.min = GxVector3(-0.1, 1.0 / 3.0, -12.5);
  s.material.max = GxVector3(150, 2e-7, 0);
  s.Write();
  NcSimSettings back;
  back.Read();
  EXPECT_EQ(back.prec, 3);
  EXPECT_EQ(back.modeDessin, 0);
  EXPECT_EQ(back.theo, 1);
  EXPECT_FALSE(back.MaterialUnset());
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(back.material.min[k], s.material.min[k], 1e-14 * std::fabs(s.material.min[k]) + 1e-300);
    EXPECT_NEAR(back.material.max[k], s.material.max[k], 1e-14 * std::fabs(s.material.max[k]) + 1e-300);
  }
  EXPECT_EQ(qv::GetProfileString("PARAM_SIMU", "MinX", ""), "-0.1");

  for (const auto& [key, value] : {std::pair{"Prec", "0"}, {"ModeDessin", "7"}, {"MinX", "12abc"}, {"MaxY", "nan"}})
    qv::WriteProfileString("PARAM_SIMU", key, value);
  NcSimSettings odd;
  odd.Read();
  EXPECT_EQ(odd.prec, 2);
  EXPECT_EQ(odd.modeDessin, 1);
  EXPECT_EQ(odd.material.min[0], -1);
  EXPECT_EQ(odd.material.max[1], -1);
}

TEST(NcSimRealText, ShortestTextThatReadsBack) {
  for (double v : {0.0, -1.0, 0.1, 1.0 / 3.0, 123456.789, 1e-7, -2.0e30}) {
    SCOPED_TRACE(v);
    const std::string text = NcSimRealText(v);
    double back = 0;
    ASSERT_TRUE(NcSimParseReal(text, back));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    EXPECT_LE(text.size(), 22u);
  }
  EXPECT_EQ(NcSimRealText(0.1), "0.1");
  double v = 5;
  for (const char* bad : {"", " ", "x1", "1 2", "1e999"}) {
    EXPECT_FALSE(NcSimParseReal(bad, v)) << bad;
    EXPECT_EQ(v, 5);
  }
}

// The dialog's rules, field by field (lengths typed in metres, the block in millimetres): sizes
// move the maximum (the height the bottom), a refused value is put back, the buttons.
TEST_F(NcSimEntryTest, MaterialDialogKeepsTheBlockConsistent) {
  using namespace dialogdriving;
  using M = CMaterialBoxDlg;
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> typed;  // field, metres; a negative id clicks that button
    std::array<double, 6> box;                  // millimetres after "OK"
  } const cases[] = {
      {"nothing", {}, {0, 0, -5, 100, 50, 0}},
      {"length", {{M::IDC_LENGTH, 0.03}}, {0, 0, -5, 30, 50, 0}},
      {"width", {{M::IDC_WIDTH, 0.02}}, {0, 0, -5, 100, 20, 0}},
      {"height moves the bottom", {{M::IDC_HEIGHT, 0.002}}, {0, 0, -2, 100, 50, 0}},
      {"negative length refused", {{M::IDC_LENGTH, -0.01}}, {0, 0, -5, 100, 50, 0}},
      {"negative height refused", {{M::IDC_HEIGHT, -0.001}}, {0, 0, -5, 100, 50, 0}},
      {"x minimum above the maximum refused", {{M::IDC_XMIN, 0.2}}, {0, 0, -5, 100, 50, 0}},
      {"x minimum", {{M::IDC_XMIN, 0.01}}, {10, 0, -5, 100, 50, 0}},
      {"y maximum below the minimum refused", {{M::IDC_YMAX, -0.01}}, {0, 0, -5, 100, 50, 0}},
      {"z maximum then height", {{M::IDC_ZMAX, 0.001}, {M::IDC_HEIGHT, 0.004}}, {0, 0, -3, 100, 50, 1}},
      {"box of the paths", {{-M::IDC_BOX_OF_PATHS, 0}}, {5, 6, -1, 25, 16, 0.5}},
      {"clip to zero", {{M::IDC_ZMAX, 0.003}, {-M::IDC_CLIP_TO_ZERO, 0}}, {0, 0, -5, 100, 50, 0}},
      {"clip with the bottom above zero", {{M::IDC_ZMAX, 0.003}, {M::IDC_ZMIN, 0.001}, {-M::IDC_CLIP_TO_ZERO, 0}},
       {0, 0, 1, 100, 50, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMaterialBoxDlg dialog;
    dialog.m_box.min = GxVector3(0, 0, -5);
    dialog.m_box.max = GxVector3(100, 50, 0);
    dialog.m_paths.min = GxVector3(5, 6, -1);
    dialog.m_paths.max = GxVector3(25, 16, 0.5);
    double shownLength = 0;
    Answer answer([&](QWidget* w) {
      EXPECT_EQ(w->windowTitle().toStdString(), "Material definition");
      shownLength = Length(w, M::IDC_LENGTH);
      for (const auto& [id, metres] : c.typed) {
        if (id < 0) {
          Click(w, -id);
          continue;
        }
        TypeMetres(w, id, metres);
        Leave(w, id);
      }
      Click(w, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NEAR(shownLength, 0.1, 1e-12);
    ExpectBox(dialog.m_box, c.box);
  }
}

// Enter in a field applies its rule before the dialog ends.
TEST_F(NcSimEntryTest, MaterialDialogAppliesTheFieldLeftByOk) {
  using namespace dialogdriving;
  CMaterialBoxDlg dialog;
  dialog.m_box.min = GxVector3(0, 0, -5);
  dialog.m_box.max = GxVector3(100, 50, 0);
  Answer answer([&](QWidget* w) {
    Control(w, CMaterialBoxDlg::IDC_WIDTH)->setFocus();
    TypeMetres(w, CMaterialBoxDlg::IDC_WIDTH, 0.01);
    Click(w, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ExpectBox(dialog.m_box, {0, 0, -5, 100, 10, 0});
}

}  // namespace
