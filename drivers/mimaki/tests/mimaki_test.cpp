// The Mimaki 3D driver run through the framework's loader; its command files compared line by line.
#include <gtest/gtest.h>

#include "drivertestsupport.h"

using namespace drivertest;

namespace {

std::string Commands(const std::vector<std::string>& commands) {
  std::string s;
  for (const std::string& c : commands) s += c + ";\r\n";
  return s;
}

struct MimakiRun : DriverRun {
  explicit MimakiRun(const std::vector<std::string>& machine) : DriverRun("drv_mimaki3d.dll") {
    Machine(machine);
    Tools({{"Engraver", 1}});
    Layer();
  }
};

TEST(Mimaki, OneDepthWithTheDefaults) {
  MimakiRun run({});
  run.Toolpath("ENGRAVE", {Start(10, 20, -0.5), Line(30, 20, -0.5), Line(30, 40, -0.5), End()});
  ASSERT_TRUE(run.Run()) << run.Log();
  ASSERT_EQ(run.Outputs().size(), 1u);
  EXPECT_EQ(run.Output(), Commands({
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
    MimakiRun run({});
    run.Toolpath("MOVE", c.records);
    ASSERT_TRUE(run.Run()) << c.what << run.Log();
    const std::string out = run.Output();
    const size_t from = out.find("!VZ10;\r\n", out.find("PD;\r\n"));
    const size_t to = out.find("!PZ0,2000;");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << c.what << out;
    const size_t begin = from + 8;
    EXPECT_EQ(out.substr(begin, to - begin), Commands(c.expected)) << c.what << "\n" << out;
  }
}

TEST(Mimaki, StartIn2DGoesStraightToTheBottomOfThePlunge) {
  const std::vector<Rec> records = {Start(10, 20, 2), Line(10, 20, -0.5), Line(30, 20, -0.5), End()};
  MimakiRun plain({});
  plain.Toolpath("P", records);
  ASSERT_TRUE(plain.Run()) << plain.Log();
  MimakiRun in2d({"StartIn2D=1"});
  in2d.Toolpath("P", records);
  ASSERT_TRUE(in2d.Run()) << in2d.Log();
  // Without it: the approach to the pass top, then the plunge as two ZM moves.
  EXPECT_NE(plain.Output().find("!PZ0,100;\r\n!VZ5;\r\nPD;\r\n!VZ10;\r\n!VZ5;\r\nZM1001,2000,50;\r\n"), std::string::npos)
      << plain.Output();
  // With it: one approach to the bottom.
  EXPECT_NE(in2d.Output().find("!PZ-50,100;\r\n!VZ5;\r\nPD;\r\n!VZ10;\r\nPA3000,2000;\r\n"), std::string::npos)
      << in2d.Output();
  EXPECT_EQ(in2d.Output().find("ZM"), std::string::npos) << in2d.Output();
}

TEST(Mimaki, BlocksAndHeights) {
  {
    MimakiRun run({"BppFree=1"});
    run.Toolpath("P", {Start(10, 20, -0.5), Line(30, 20, -0.5), End()});
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Output().rfind("!VZ10;", 0), 0u) << run.Output();  // no header block
    EXPECT_EQ(run.Output().find("SP"), std::string::npos) << run.Output();
  }
  {
    // A clearance plane above the end position: the run stops before any output.
    MimakiRun run({"WithCtrlZlevel=1", "ZP=0.002", "XyzUp=0,0,0.0015"});
    run.Toolpath("P", {Start(10, 20, -0.5), Line(30, 20, -0.5), End()});
    EXPECT_FALSE(run.Run());
    EXPECT_TRUE(run.Outputs().empty());
    EXPECT_NE(run.Log().find("[XyzUp=150.000000] for Z axis must be greater than [Zp=200.000000]"), std::string::npos)
        << run.Log();
  }
  {
    // A pass whose top lies above Z 0: the toolpath cannot be written and the run fails.
    MimakiRun run({"ZD=0.0005", "ZP=0.003"});
    run.Toolpath("P", {Start(10, 20, 0.3), Line(30, 20, 0.3), End()});
    EXPECT_FALSE(run.Run());
    EXPECT_NE(run.Log().find("Z max for slice must be less or equal than 0.0"), std::string::npos) << run.Log();
  }
  {
    // A heights format that is not two numbers takes the default and names the key.
    MimakiRun run({"Mami7=!PZ%s"});
    run.Toolpath("P", {Start(10, 20, -0.5), Line(30, 20, -0.5), End()});
    ASSERT_TRUE(run.Run());
    EXPECT_NE(run.Output().find("!PZ0,200;"), std::string::npos);
    EXPECT_NE(run.Log().find("[Mami7] absent or incorrect"), std::string::npos) << run.Log();
  }
}

}  // namespace
