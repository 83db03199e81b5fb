// The keys of the laser, plotter and LG1 drivers come from machine files a user edits: every
// truncation of a full machine file and random byte changes in it must end in a run that either
// succeeds or fails with a message in the run log, never in a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "templaterun.h"

using cutratest::Arc;
using cutratest::End;
using cutratest::Line;
using cutratest::Start;
using cutratest::Value;
using cutratest::Vertical;
using templatetest::MakeTool;
using templatetest::RunOutput;
using templatetest::TemplateJob;

namespace {

// A job that reaches every writer: slices, arcs, drilled points, a dwell, two tools, a colour tool,
// two layers.
void FillJob(TemplateJob& job) {
  job.SetTools({MakeTool("Marker", 0, 1), MakeTool("Fine", 1, 2)});
  job.AddPath("SLICES", {Vertical(0, -0.1, -0.1), Start(1, 1, 0), Line(2, 1, 0), Vertical(1, -0.2, -0.2), Start(1, 1, 0),
                         Arc(KXV_ARC_CCW, 3, 1, 0, 2, 1, 0), End()});
  job.AddPath("HOLES", {Start(5, 5, -0.5), Start(6, 5, -0.5), Value(0.5), Start(7, 5, -0.5), Line(8, 6, -0.5), End()}, 1);
  job.AddLayer();
  job.AddPath("ARCS COLOR2", {Start(10, 0, -1), Arc(KXV_ARC_CW, 0, 10, -1, 0, 0, -1), Arc(KXV_ARC_CCW, 10, 0, -1, 0, 0, -1), End()});
}

void ExpectCleanRun(const RunOutput& run, const std::string& what) {
  if (!run.result.Succeeded()) {
    EXPECT_FALSE(run.log.empty()) << what;
  }
}

TEST(MachineFileFuzz, TruncationsAndByteChangesEndCleanly) {
  const struct {
    const char* driver;
    const char* fixture;
    const char* wholeHas;  // a line of the whole file's output that shows its keys at work
  } cases[] = {{"drv_foba", "FOBA.MAH", ""},
               {"drv_plotter", "PLOTTER.MAH", "SP,P004;LB<>;"},  // colour 2 without a name
               {"drv_lang3d", "LANG.MAH", ""}};
  std::mt19937 random(25);
  for (const auto& c : cases) {
    TemplateJob job;
    FillJob(job);
    const std::string text = cutratest::ReadAll(std::string(QV_TEST_DATA) + "/" + c.fixture);
    ASSERT_FALSE(text.empty()) << c.fixture;
    const RunOutput whole = job.Execute(c.driver, text);
    EXPECT_TRUE(whole.result.Succeeded()) << c.driver << whole.log;
    EXPECT_NE(whole.All().find(c.wholeHas), std::string::npos) << c.driver << whole.All();
    for (size_t n = 0; n < text.size(); ++n)
      ExpectCleanRun(job.Execute(c.driver, text.substr(0, n)), std::string(c.driver) + " cut at " + std::to_string(n));
    for (int k = 0; k < 40; ++k) {
      std::string changed = text;
      for (int flips = 0; flips < 3; ++flips)
        changed[random() % changed.size()] = static_cast<char>(random() % 256);
      ExpectCleanRun(job.Execute(c.driver, changed), std::string(c.driver) + " changed: " + changed);
    }
  }
}

}  // namespace
