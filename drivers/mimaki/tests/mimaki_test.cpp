// The Mimaki 3D driver run through the framework's loader; its command files compared line by line.
#include <gtest/gtest.h>

#include "isorun.h"

using namespace isotest;

namespace {

std::string Commands(const std::vector<std::string>& commands) {
  std::string s;
  for (const std::string& c : commands) s += c + ";\r\n";
  return s;
}

// One toolpath through the Mimaki driver.
RunOutput Mimaki(const std::vector<Rec>& records, const std::vector<std::string>& machine = {}) {
  IsoJob job;
  job.AddPath("P", records);
  return job.Run("drv_mimaki3d", machine);
}

TEST(Mimaki, OneDepthWithTheDefaults) {
  const RunOutput run = Mimaki({Start(10, 20, -0.5), Line(30, 20, -0.5), Line(30, 40, -0.5), End()});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0], Commands({
                              "SP1", "!MC1", "!VZ10", "VS20",          // header and speeds
                              "!PZ0,200", "PU", "PA1000,2000",         // up to the clearance height, across
                              "!PZ-50,100", "!VZ5", "PD", "!VZ10",     // down to the start
                              "PA3000,2000", "PA3000,4000",            // the cuts
                              "!PZ0,2000", "PU", "PA0,0", "!MC0", "SP",  // up, to the end position
                          }));
}

TEST(Mimaki, MovesOfOneKind) {
  struct Case {
    const char* what;
    std::vector<Rec> records;
    std::vector<std::string> expected;  // the commands between the start's speed and the end's heights
  };
  const Case cases[] = {
      {"straight down: two ZM moves, the first one unit over in X",
       {Start(10, 20, -0.2), Line(10, 20, -0.5), End()},
       {"!VZ5", "ZM1001,2000,50", "ZM1000,2000,50", "!VZ10"}},
      {"down and across together", {Start(10, 20, -0.2), Line(20, 20, -0.5), End()}, {"ZM2000,2000,50"}},
      {"a quarter about (30, 30) mm", {Start(40, 30, -0.5), Arc(3, 30, 40, -0.5, 30, 30, -0.5), End()},
       {"AA3000,3000,90,0.01"}},
      {"a clockwise quarter", {Start(40, 30, -0.5), Arc(2, 30, 20, -0.5, 30, 30, -0.5), End()},
       {"AA3000,3000,-90,0.01"}},
  };
  for (const Case& c : cases) {
    const RunOutput run = Mimaki(c.records);
    ASSERT_TRUE(run.result.Succeeded()) << c.what << run.log;
    const std::string out = run.All();
    const size_t from = out.find("!VZ10;\r\n", out.find("PD;\r\n"));
    const size_t to = out.find("!PZ0,2000;");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << c.what << out;
    const size_t begin = from + 8;
    EXPECT_EQ(out.substr(begin, to - begin), Commands(c.expected)) << c.what << "\n" << out;
  }
}

TEST(Mimaki, StartIn2DGoesStraightToTheBottomOfThePlunge) {
  const std::vector<Rec> records = {Start(10, 20, 2), Line(10, 20, -0.5), Line(30, 20, -0.5), End()};
  const RunOutput plain = Mimaki(records);
  ASSERT_TRUE(plain.result.Succeeded()) << plain.log;
  const RunOutput in2d = Mimaki(records, {"StartIn2D=1"});
  ASSERT_TRUE(in2d.result.Succeeded()) << in2d.log;
  // Without it: the approach to the pass top, then the plunge as two ZM moves.
  EXPECT_NE(plain.All().find("!PZ0,100;\r\n!VZ5;\r\nPD;\r\n!VZ10;\r\n!VZ5;\r\nZM1001,2000,50;\r\n"), std::string::npos)
      << plain.All();
  // With it: one approach to the bottom.
  EXPECT_NE(in2d.All().find("!PZ-50,100;\r\n!VZ5;\r\nPD;\r\n!VZ10;\r\nPA3000,2000;\r\n"), std::string::npos)
      << in2d.All();
  EXPECT_EQ(in2d.All().find("ZM"), std::string::npos) << in2d.All();
}

TEST(Mimaki, BlocksAndHeights) {
  {
    const RunOutput run = Mimaki({Start(10, 20, -0.5), Line(30, 20, -0.5), End()}, {"BppFree=1"});
    ASSERT_TRUE(run.result.Succeeded());
    EXPECT_EQ(run.All().rfind("!VZ10;", 0), 0u) << run.All();  // no header block
    EXPECT_EQ(run.All().find("SP"), std::string::npos) << run.All();
  }
  {
    // A clearance plane above the end position: the run stops before any output.
    const RunOutput run =
        Mimaki({Start(10, 20, -0.5), Line(30, 20, -0.5), End()}, {"WithCtrlZlevel=1", "ZP=0.002", "XyzUp=0,0,0.0015"});
    EXPECT_FALSE(run.result.Succeeded());
    EXPECT_TRUE(run.outputs.empty());
    EXPECT_NE(run.log.find("[XyzUp=150.000000] for Z axis must be greater than [Zp=200.000000]"), std::string::npos)
        << run.log;
  }
  {
    // A pass whose top lies above Z 0: the toolpath cannot be written and the run fails.
    const RunOutput run = Mimaki({Start(10, 20, 0.3), Line(30, 20, 0.3), End()}, {"ZD=0.0005", "ZP=0.003"});
    EXPECT_FALSE(run.result.Succeeded());
    EXPECT_NE(run.log.find("Z max for slice must be less or equal than 0.0"), std::string::npos) << run.log;
  }
  {
    // A heights format that is not two numbers takes the default and names the key.
    const RunOutput run = Mimaki({Start(10, 20, -0.5), Line(30, 20, -0.5), End()}, {"Mami7=!PZ%s"});
    ASSERT_TRUE(run.result.Succeeded());
    EXPECT_NE(run.All().find("!PZ0,200;"), std::string::npos);
    EXPECT_NE(run.log.find("[Mami7] absent or incorrect"), std::string::npos) << run.log;
  }
  {
    // Heights printed longer than a command line can hold stop the run rather than being cut.
    const RunOutput run = Mimaki({Start(10, 20, -0.5), Line(30, 20, -0.5), End()}, {"Mami7=!PZ%.300f,%.0f"});
    EXPECT_FALSE(run.result.Succeeded());
    EXPECT_NE(run.log.find("Error while writing [!PZ0.000"), std::string::npos) << run.log;
  }
}

}  // namespace

namespace {

TEST(Mimaki, OneFileForTheJob) {
  IsoJob job;
  job.AddPath("A", {Start(10, 20, -0.5), Line(30, 20, -0.5), End()});
  job.AddPath("B", {Start(10, 30, -0.5), Line(30, 30, -0.5), End()});
  const RunOutput run = job.Run("drv_mimaki3d", {"TyUs=2", "XyzTch=0.05,0.06,0.03"});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  const std::string& out = run.outputs[0];
  // Between the toolpaths: up to the tool-change height and position; at the end, to the end
  // position and the job's trailer.
  EXPECT_NE(out.find(Commands({"PA3000,2000", "!PZ0,3000", "PU", "PA5000,6000", "!MC0", "SP1", "!MC1", "!VZ10", "VS20"})),
            std::string::npos)
      << out;
  const std::string tail = Commands({"PA3000,3000", "!PZ0,2000", "PU", "PA0,0", "!MC0", "SP"});
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

}  // namespace

namespace {

TEST(Mimaki, SmallJobInOneFile) {
  SmallJob job;
  const RunOutput run = job.Run("drv_mimaki3d", {"TyUs=2"});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0], Commands({
                                // square, tool 1
                                "SP1", "!MC1", "!VZ10", "VS20", "!PZ0,200", "PU", "PA1000,1000", "!PZ-50,100",
                                "!VZ5", "PD", "!VZ10", "PA4000,1000", "PA4000,4000", "PA1000,4000", "PA1000,1000",
                                "!PZ0,2000", "PU", "PA0,0", "!MC0",
                                // circle: two half turns
                                "SP1", "!MC1", "!VZ10", "VS20", "!PZ0,200", "PU", "PA7000,2500", "!PZ-50,100",
                                "!VZ5", "PD", "!VZ10", "AA6000,2500,180,0.01", "AA6000,2500,180,0.01", "!PZ0,2000",
                                "PU", "PA0,0", "!MC0",
                                // text stroke, tool 2 (0.9 m/min: VS15) at 0.3 mm
                                "SP2", "!MC1", "!VZ10", "VS15", "!PZ0,200", "PU", "PA3000,8000", "!PZ-30,100",
                                "!VZ5", "PD", "!VZ10", "PA3000,6200", "AA2500,6200,-180,0.01", "PA2000,6500",
                                "!PZ0,2000", "PU", "PA0,0", "!MC0", "SP",
                            }));
}

}  // namespace
