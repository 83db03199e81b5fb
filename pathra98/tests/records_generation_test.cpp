// The generation entry: free output names, the dispatch to the kind's driver, the post steps,
// the computation parameters; and the computation display around a run.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "afx/carray.h"
#include "afx/collections.h"
#include "generation/drivers.h"
#include "generation/outputname.h"
#include "generation/pathragenerate.h"
#include "generation/progress.h"
#include "kxhost.h"
#include "pathrainit.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;
using RecordPtr = std::unique_ptr<CParamPcr, void (*)(CParamPcr*)>;

constexpr int kGenerationKinds[3] = {2, 5, 10};

class Generation : public ::testing::Test {
 protected:
  PcrDriverFn savedDrivers_[3][2] = {};
  void SetUp() override {
    folder_ = root_.path() + "/DOC/";
    fs::create_directories(folder_);
    for (int k = 0; k < 3; ++k) {
      savedDrivers_[k][0] = PcrFindDriver(kGenerationKinds[k]);
      savedDrivers_[k][1] = PcrFindDriver(kGenerationKinds[k], true);
    }
  }
  // The plug-in's own drivers, as loaded, go back onto the kinds the tests take over, for the
  // tests that run after these.
  void TearDown() override {
    for (int k = 0; k < 3; ++k) {
      PcrRegisterDriver(kGenerationKinds[k], savedDrivers_[k][0]);
      PcrRegisterDriver(kGenerationKinds[k], savedDrivers_[k][1], true);
    }
    PcrRegisterPostSteps(PostTangentialLinking, nullptr);  // the plug-in's own, as loaded
  }
  void Touch(const std::string& name, const std::string& text = "x") { std::ofstream(folder_ + name) << text; }

  PathraRoot root_;
  std::string folder_;
};

TEST_F(Generation, FreeNamesFillTheFirstGap) {
  const CString base((folder_ + "PLATE").c_str());
  Touch("PLATE.000");
  Touch("PLATE.001");
  EXPECT_EQ(PcrFreeFileName(base).Utf8(), folder_ + "PLATE.002");
  EXPECT_FALSE(fs::exists(folder_ + "PLATE.002"));  // the probe leaves nothing behind
  Touch("PLATE.002");
  Touch("PLATE.004");
  EXPECT_EQ(PcrFreeFileName(base).Utf8(), folder_ + "PLATE.003");
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PLATE.%03d", i);
    if (!fs::exists(folder_ + name)) Touch(name);
  }
  EXPECT_TRUE(PcrFreeFileName(base).IsEmpty());
  // An existing file is never touched by the probe, whatever its permissions.
  fs::remove(folder_ + "PLATE.007");
  Touch("PLATE.005", "keep me");
  fs::permissions(folder_ + "PLATE.005", fs::perms::none);
  EXPECT_EQ(PcrFreeFileName(base).Utf8(), folder_ + "PLATE.007");
  fs::permissions(folder_ + "PLATE.005", fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream in(folder_ + "PLATE.005");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");
  // No folder to create a file in.
  EXPECT_TRUE(PcrFreeFileName(CString((folder_ + "missing/PLATE").c_str())).IsEmpty());
}

TEST_F(Generation, NoFreeNameIsReported) {
  qv::ui::MessageBoxRecorder boxes;
  PcrFileError();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Impossible to create a new file !!!");
}

// A driver that writes two files with free names and lists them with the record's tool.
struct DriverLog {
  int calls = 0;
  std::string base;
  bool result = true;
  int linked = 0;
  int projected = 0;
  bool projectionResult = true;
  double precision = 0;
  bool top = false;
} g_log;

bool FakeDriver(PcrDriverCall& call) {
  ++g_log.calls;
  g_log.base = call.base.Utf8();
  for (int i = 0; i < 2; ++i) {
    const CString name = PcrFreeFileName(call.base);
    std::ofstream(name.Utf8()) << "toolpath";
    call.paths->Add(name);
    BdOTool tool;
    call.record->GetTool(tool, 0);
    call.usedTools->Add(tool);
  }
  return g_log.result;
}

bool FakeLinking(CParamPcr*, CStringArray&, CWnd*, CD3toD2*) {
  ++g_log.linked;
  return false;
}

bool FakeProjection(CStringArray& paths, CPcrToolArray&, double precision, bool top, PcrProjectionFn, CWnd*,
                    CD3toD2*) {
  ++g_log.projected;
  g_log.precision = precision;
  g_log.top = top;
  if (!g_log.projectionResult) paths.RemoveAt(1);  // the file it could not project
  return g_log.projectionResult;
}

bool Project(void*, double x, double y, double* ox, double* oy, double* oz, bool) {
  *ox = x;
  *oy = y;
  *oz = 0;
  return true;
}

TEST_F(Generation, TheKindsDriverWritesBesideTheDocument) {
  g_log = DriverLog();
  PcrRegisterDriver(2, FakeDriver);
  PcrRegisterPostSteps(FakeLinking, FakeProjection);
  Touch("PLATE.000");
  Touch("PLATE.001");
  RecordPtr r(CreateParamPcr(2, 2, CString("E")), DeleteParamPcr);
  CString geometry("/tmp/geometry"), base((folder_ + "PLATE.kxd").c_str());
  CStringArray produced;
  produced.Add(CString("stale"));
  CPcrToolArray tools;
  tools.Add(BdOTool());
  EXPECT_TRUE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(g_log.base, folder_ + "PLATE");
  ASSERT_EQ(produced.GetSize(), 2);
  EXPECT_STREQ(produced[0], "PLATE.002");
  EXPECT_STREQ(produced[1], "PLATE.003");
  EXPECT_EQ(tools.GetSize(), 2);
  EXPECT_EQ(g_log.linked, 0);
  EXPECT_EQ(g_log.projected, 0);

  // Linking only with the record's flag and the expert mode; it cannot turn success into failure.
  r->RaccordTgt = true;
  EXPECT_TRUE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(g_log.linked, 0);
  SetModePro(1);
  EXPECT_TRUE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(g_log.linked, 1);

  // Projection with the record's curve precision and top flag; a file it could not project is
  // neither named nor counted as success.
  r->m_mapping.PrecisionCourbeProjetee = 0.0005;
  r->m_mapping.Top = 0;
  EXPECT_TRUE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, Project));
  EXPECT_EQ(g_log.projected, 1);
  EXPECT_EQ(g_log.precision, 0.0005);
  EXPECT_FALSE(g_log.top);
  g_log.projectionResult = false;
  EXPECT_FALSE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, Project));
  EXPECT_EQ(produced.GetSize(), 1);

  // A failing driver: no post step, but the names it listed are returned.
  g_log.result = false;
  const int linked = g_log.linked;
  EXPECT_FALSE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, Project));
  EXPECT_EQ(produced.GetSize(), 2);
  EXPECT_EQ(g_log.linked, linked);
}

TEST_F(Generation, KindsWithoutDriverGiveNothing) {
  // Kind 5 without a driver, whatever the plug-in installs for it.
  PcrRegisterDriver(5, nullptr);
  PcrRegisterDriver(5, nullptr, true);
  RecordPtr r(CreateParamPcr(5, 5, CString("S")), DeleteParamPcr);
  CString geometry("g"), base((folder_ + "PLATE.kxd").c_str());
  CStringArray produced;
  produced.Add(CString("stale"));
  CPcrToolArray tools;
  qv::ui::MessageBoxRecorder boxes;
  EXPECT_FALSE(PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(produced.GetSize(), 0);
  // The user is told rather than left with nothing.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "S: This kind of toolpath is not available in this version of the program.");
  EXPECT_FALSE(PathraGeneratePcr(nullptr, nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  // Meshes: engraving and intaglio only.
  PcrRegisterDriver(5, FakeDriver, true);
  produced.Add(CString("stale"));
  EXPECT_FALSE(PathraGeneratePcr(r.get(), nullptr, nullptr, 0, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(produced.GetSize(), 0);
  g_log = DriverLog();
  PcrRegisterDriver(10, FakeDriver, true);
  RecordPtr intaglio(CreateParamPcr(10, 10, CString("I")), DeleteParamPcr);
  EXPECT_TRUE(
      PathraGeneratePcr(intaglio.get(), nullptr, nullptr, 0, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(produced.GetSize(), 2);
  // A kind that computes, but not on meshes (its mesh driver taken away): that is what the user
  // is told.
  PcrRegisterDriver(2, FakeDriver);
  PcrRegisterDriver(2, nullptr, true);
  RecordPtr engraving(CreateParamPcr(2, 2, CString("E")), DeleteParamPcr);
  boxes.Clear();
  EXPECT_FALSE(
      PathraGeneratePcr(engraving.get(), nullptr, nullptr, 0, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Computing this kind of toolpath on meshes is not available in this version of the program.");
  // The geometry-file entry does not take the mesh driver.
  EXPECT_FALSE(
      PathraGeneratePcr(intaglio.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr, nullptr));
}

// A toolpath set to follow the surfaces (1) or the relief (2) of the selection is refused, with
// a message and before its driver runs, as long as no projection step is there to make it do so:
// it would come out flat. A record that does not ask for it, or whose projection switch is off,
// goes through.
TEST_F(Generation, AToolpathThatCannotFollowItsSurfaceIsRefused) {
  PcrRegisterDriver(2, FakeDriver);
  RecordPtr r(CreateParamPcr(2, 2, CString("E")), DeleteParamPcr);
  CString geometry("/tmp/geometry"), base((folder_ + "PLATE.kxd").c_str());
  CStringArray produced;
  CPcrToolArray tools;
  const std::string refusal =
      "Toolpaths that follow a surface or a relief are not available in this version of the program.";
  const struct {
    int on, mode;
    bool step, callback, made;
  } cases[] = {
      {1, 1, false, false, false}, {1, 2, false, false, false}, {1, 1, false, true, false},
      {1, 2, true, false, false},  {1, 1, true, true, true},    {0, 1, false, false, true},
      {1, 0, false, false, true},  {1, 3, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.on << " " << c.mode << " " << c.step << " " << c.callback);
    g_log = DriverLog();
    PcrRegisterPostSteps(nullptr, c.step ? FakeProjection : nullptr);
    r->MappingOn = c.on;
    r->m_mapping.ModeProj = c.mode;
    qv::ui::MessageBoxRecorder boxes;
    const bool made = PathraGeneratePcr(r.get(), nullptr, geometry, base, produced, tools, nullptr, nullptr, nullptr,
                                        c.callback ? Project : nullptr);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(g_log.calls, c.made ? 1 : 0);
    if (c.made) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      EXPECT_EQ(produced.GetSize(), 0);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, refusal);
    }
  }
}

TEST_F(Generation, ComputationParametersReachTheKernel) {
  PATHRAKxInitTypeTriage(3);
  EXPECT_EQ(kx_get_sort_type(), 3);
  PATHRAKxInitTypeTriage(9);
  EXPECT_EQ(kx_get_sort_type(), 0);
  PATHRAKxInitTypeSoudure(1);
  EXPECT_EQ(kx_get_weld_type(), 1);
  PATHRAKxInitParamGamme(1.5, 2.5, 3.5);
  EXPECT_EQ(GetSequenceParams().first, 1.5);
  EXPECT_EQ(GetSequenceParams().second, 2.5);
  EXPECT_EQ(GetSequenceParams().third, 3.5);
  double read[3] = {0, 0, 0};
  PATHRAGetParamGamme(&read[0], &read[1], &read[2]);
  EXPECT_EQ(read[0], 1.5);
  EXPECT_EQ(read[1], 2.5);
  EXPECT_EQ(read[2], 3.5);
  PATHRAGetParamGamme(nullptr, nullptr, nullptr);  // nothing asked
  PATHRAKxInitEpsilon(nullptr, 1);  // nothing to hand over
  PATHRAKxInitCalcPar(nullptr, 1);
  kx_reset_settings();
}

TEST_F(Generation, TheDisplayFreezesTheViewForTheRun) {
  qv::ui::EnsureApplication();
  QWidget widget;
  CWnd view(&widget);
  qv::ui::MessageBoxRecorder boxes;
  PcrBeginDisplay(&view, nullptr);
  EXPECT_TRUE(PcrIsDisplayOn());
  EXPECT_FALSE(view.IsWindowEnabled());
  PcrEndDisplay(&view);
  EXPECT_FALSE(PcrIsDisplayOn());
  EXPECT_TRUE(view.IsWindowEnabled());
  EXPECT_EQ(boxes.Count(), 0u);  // nothing logged: no question

  kx_set_log_folder((root_.path() + "/log").c_str());
  boxes.Answer(IDNO);
  PcrBeginDisplay(&view, nullptr);
  kx_error("%s", "a note");
  PcrEndDisplay(&view);
  EXPECT_EQ(boxes.Count(), 1u);  // asked whether to save the log
  EXPECT_TRUE(view.IsWindowEnabled());
  kx_set_log_folder(nullptr);
  PcrEndDisplay(&view);  // not on: nothing
}

}  // namespace
