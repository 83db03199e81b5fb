// Damaged input: every truncation of a machine file and of a toolpath file, and random byte
// flips, through the ISO driver. A run either writes its program or stops with a message in the
// run log; it never crashes or hangs, and a run that stops before any output leaves the tools as
// they were.
#include <gtest/gtest.h>

#include <random>

#include "isorun.h"

using namespace isotest;

namespace {

struct Outcome {
  bool ok;
  std::string log;
  std::vector<std::string> outputs;
};

// One run of the ISO driver on the keys of section Principal and a toolpath file, given as bytes.
Outcome RunWith(const std::string& principal, const std::string& toolpath) {
  IsoJob job;
  job.AddPath("P", {});
  WriteText(job.dir().File("P.KXV"), toolpath);
  const RunOutput run = job.Execute("drv_isocode", principal);
  const bool ok = run.result.Succeeded();
  // The used length is written back only after a toolpath was cut: a run that stopped before
  // writing anything leaves the tool as it was.
  TOutil tool{};
  if (!ok && run.outputs.empty() && OutilGet("[0] Engraver", &tool)) {
    EXPECT_EQ(tool.TableLUsi[0], 0) << "a failed run changed the tool";
  }
  return {ok, run.log, run.outputs};
}

std::string ToolpathBytes() {
  TempDir dir;
  const std::string path = dir.File("P.KXV");
  KxvSpec spec;
  spec.extension = true;
  WriteKxv(path, {Start(10, 20, -0.5), Line(30, 20, -0.5), Arc(3, 40, 30, -0.5, 30, 30, -0.5), Line(40, 40, -0.3),
                  Arc(2, 30, 50, -0.3, 30, 40, -0.3), End()},
           spec);
  return ReadAll(path);
}

TEST(IsoInput, TruncatedAndFlippedMachineFiles) {
  // The keys of the fixture without its section line.
  std::string machine = ReadAll(QV_TEST_DATA "/iso.mah");
  ASSERT_EQ(machine.rfind("[Principal]\r\n", 0), 0u);
  machine.erase(0, 13);
  ASSERT_GT(machine.size(), 400u);
  const std::string toolpath = ToolpathBytes();
  const Outcome whole = RunWith(machine, toolpath);
  ASSERT_TRUE(whole.ok) << whole.log;
  ASSERT_EQ(whole.outputs.size(), 1u);
  EXPECT_EQ(whole.outputs[0].rfind("O0010\r\nN10 G90 G17\r\nN20 T1 D1 M6\r\nN30 (APPROACH)\r\n", 0), 0u)
      << whole.outputs[0];
  for (size_t n = 0; n < machine.size(); ++n) {
    const Outcome o = RunWith(machine.substr(0, n), toolpath);
    if (!o.ok) {
      EXPECT_FALSE(o.log.empty()) << "cut at " << n;
    }
  }
  std::mt19937 random(25);
  for (int k = 0; k < 100; ++k) {
    std::string damaged = machine;
    for (int flips = 0; flips < 3; ++flips)
      damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
    const Outcome o = RunWith(damaged, toolpath);
    if (!o.ok) {
      EXPECT_FALSE(o.log.empty()) << "flips " << k;
    }
  }
}

TEST(IsoInput, TruncatedAndFlippedToolpathFiles) {
  const std::string machine;
  const std::string toolpath = ToolpathBytes();
  ASSERT_TRUE(RunWith(machine, toolpath).ok);
  for (size_t n = 0; n < toolpath.size(); ++n) RunWith(machine, toolpath.substr(0, n));
  std::mt19937 random(19);
  for (int k = 0; k < 100; ++k) {
    std::string damaged = toolpath;
    damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
    RunWith(machine, damaged);
  }
}

}  // namespace
