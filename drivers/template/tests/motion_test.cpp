// The template motion writer run through the general template driver and the framework's loader:
// approaches and retracts, Z slices, curve runs, cut lines, arcs and chords, program splits, the
// turret rules and the first approach of an output. Every motion template is labelled in the
// machine file so that the output shows which one each move used; lengths are whole millimetres
// (XyzVTM 1000) and feeds millimetres a minute (FtoMac 1000).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "templaterun.h"

using namespace templatetest;
using cutratest::Arc;
using cutratest::End;
using cutratest::Line;
using cutratest::Start;

namespace {

const char* const kLabelled =
    "DLL=drv_generic3d.dll\r\nXyzVTM=1000,1000,1000\r\nIjkVTM=1000,1000,1000\r\nFtoMac=1000\r\n"
    "ZP=0.005\r\nZD=0\r\nZG=0.001\r\nLsegCurve=0.002\r\nNszEnd=\\n\r\n"
    "Mami0=A0 x,y,z\r\nMami1=A1 x,y,z\r\nMami2=A2 x,y,z\r\nMami3=A3 x,y,z\r\nMami4=C4 x,y,z\r\nMami5=C5 x,y\r\n"
    "Mami8=CW x,y,i,j\r\nMami9=CCW x,y,i,j\r\nMami10=R10 x,y\r\nMami11=R11 x,y\r\nMami12=R12 x,y,z\r\n"
    "Mami13=R13 x,y,z\r\nMami14=FR f\r\nMami15=F f\r\nMami16=AS\r\nMami17=AE\r\nMami18=BP\r\nMami19=RS\r\n"
    "Mami20=RE\r\nMami21=U21 x,y,z\r\nMami22=U22 x,y,z\r\nMami23=R23 x,y\r\nMami24=R24 x,y,z\r\n"
    "Mami1-0=F1 x,y,z\r\nMami3-0=F3 x,y,z\r\n"
    "HeadPcrNb=1\r\nHeadPcrSz0=HEADt\r\nEndPcrNb=1\r\nEndPcrSz0=END\r\n";

std::vector<Rec> Square(double z) {
  return {Start(0, 0, z), Line(10, 0, z), Line(10, 10, z), Line(0, 10, z), Line(0, 0, z), End()};
}

class Motion : public ::testing::Test {
 protected:
  // The labelled machine with more keys, which come first and so win over the labelled ones; ZF
  // is -0.001 unless they give it.
  RunOutput Execute(const std::string& more = "") {
    return job.Execute("drv_generic3d", more + kLabelled + "ZF=-0.001\r\n");
  }
  TemplateJob job;
};

TEST_F(Motion, SquareCircleAndStrokeOnePerOutput) {
  job.AddPath("Square", Square(-1), 0);
  job.AddPath("Circle",
              {Start(30, 5, -1), Arc(3, 20, 5, -1, 25, 5, -1), Arc(3, 30, 5, -1, 25, 5, -1), End()}, 1);
  job.AddLayer();
  job.AddPath("Stroke",
              {Start(40, 0, -1), Line(41, 0, -1), Line(42, 0, -1), Line(43, 0, -1), Line(44, 0, -1),
               Line(44, 5, -1), End()},
              0);
  const RunOutput run = Execute();
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 3u);
  // The first approach of an output uses Mami1-0 to Mami3-0; the approach descends quickly to
  // ZG above the slice's top and plunges at the plunge feed; cuts go at the work feed.
  EXPECT_EQ(run.outputs[0],
            "HEAD T1\nAS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\n"
            "F 600\nC5 10,0\nC5 10,10\nC5 0,10\nC5 0,0\n"
            "RS\nFR 6000\nU21 0,0,20\nRE\nEND\n");
  // Arcs below half a turn stay arcs; the retract rises, then crosses to the end position.
  EXPECT_EQ(run.outputs[1],
            "HEAD T2\nAS\nF1 30,5,20\nF3 30,5,1\nBP\nF 200\nA0 30,5,-1\nAE\n"
            "F 600\nCCW 20,5,25,5\nCCW 30,5,25,5\n"
            "RS\nFR 6000\nU21 30,5,20\nU22 0,0,20\nRE\nEND\n");
  // Four short collinear moves and a long turn: start, inside, inside, end of a curve run.
  EXPECT_EQ(run.outputs[2],
            "HEAD T1\nAS\nF1 40,0,20\nF3 40,0,1\nBP\nF 200\nA0 40,0,-1\nAE\n"
            "F 600\nR23 41,0\nR10 42,0\nR10 43,0\nR11 44,0\nC5 44,5\n"
            "RS\nFR 6000\nU21 44,5,20\nU22 0,0,20\nRE\nEND\n");
}

TEST_F(Motion, ZSlicesFromTheStartDepthDownToTheFinalDepth) {
  const std::string approach1 = "AS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-2\nAE\n";
  const std::string cut = "F 600\nC5 10,0\nC5 10,10\nC5 0,10\nC5 0,0\n";
  // A later pass rises to ZP, descends to ZG above its top level and plunges.
  auto again = [](const char* top, const char* bottom) {
    return std::string("AS\nFR 6000\nA2 0,0,5\nA3 0,0,") + top + "\nBP\nF 200\nA0 0,0," + bottom + "\nAE\n";
  };
  const std::string end = "RS\nFR 6000\nU21 0,0,20\nRE\nEND\n";
  job.AddPath("Deep", Square(-6), 0);
  RunOutput run = Execute("ZF=-0.006\r\nTyZp=2\r\nZI=0.002\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), "HEAD T1\n" + approach1 + cut + again("-1", "-4") + cut + again("-3", "-6") + cut + end);
  // The cleaning pass goes over the whole depth once more: its approach starts from ZD.
  run = Execute("ZF=-0.006\r\nTyZp=2\r\nZI=0.002\r\nCleaningZ=1\r\n");
  EXPECT_EQ(run.All(), "HEAD T1\n" + approach1 + cut + again("-1", "-4") + cut + again("1", "-6") + cut + end);
  // A path that never goes below the first bottom level is cut in one pass.
  TemplateJob shallow;
  shallow.AddPath("Shallow", Square(-1), 0);
  run = shallow.Execute("drv_generic3d", std::string(kLabelled) + "ZF=-0.006\r\nTyZp=2\r\nZI=0.002\r\n");
  EXPECT_EQ(run.All(), "HEAD T1\nAS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\n" + cut + end);
}

TEST_F(Motion, LinesCutIntoSections) {
  job.AddPath("Long", {Start(0, 0, -1), Line(8, 0, -1), Line(8, 5, -1), End()}, 0);
  const std::string head = "HEAD T1\nAS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\nF 600\n";
  const std::string end = "RS\nFR 6000\nU21 8,5,20\nU22 0,0,20\nRE\nEND\n";
  struct Case {
    const char* keys;
    const char* moves;
  };
  // Sections of 2 mm: the 8 mm line has m = 4, the 5 mm line m = 2 and is never cut; every
  // section may join a curve run.
  for (const Case& c : {Case{"Opt3=1\r\nOpt4=0\r\nLAP=0.002\r\n", "R23 2,0\nR10 4,0\nR10 6,0\nR11 8,0\nC5 8,5\n"},
                        Case{"Opt3=1\r\nOpt4=2\r\nLAP=0.002\r\n", "R23 2,0\nR10 6,0\nR11 8,0\nC5 8,5\n"},
                        Case{"Opt3=1\r\nOpt4=1\r\nLAP=0.002\r\n", "C5 8,0\nC5 8,5\n"},
                        Case{"", "C5 8,0\nC5 8,5\n"}}) {
    const RunOutput run = Execute(c.keys);
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    EXPECT_EQ(run.All(), head + c.moves + end) << c.keys;
  }
}

TEST_F(Motion, ArcsBeyondThreeQuartersOfATurnBecomeOneLine) {
  // 270 degrees counter-clockwise around the origin: a straight cut to the end, and a warning
  // in the log when WithMessage is on.
  job.AddPath("Big", {Start(10, 0, -1), Arc(3, 0, -10, -1, 0, 0, -1), End()}, 0);
  RunOutput run = Execute("WithMessage=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(),
            "HEAD T1\nAS\nFR 6000\nF1 10,0,20\nF3 10,0,1\nBP\nF 200\nA0 10,0,-1\nAE\nF 600\nC5 0,-10\n"
            "RS\nFR 6000\nU21 0,-10,20\nU22 0,0,20\nRE\nEND\n");
  EXPECT_NE(run.log.find(" Alpha  [270.000000\u00b0] > [269.290164\u00b0] "), std::string::npos) << run.log;
  run = Execute();
  EXPECT_EQ(run.log.find("Alpha"), std::string::npos) << run.log;
}

TEST_F(Motion, ArcsAsChordsStayOnTheirCircle) {
  // VTA writes every arc as chords: a half circle of radius 5 mm around (25, 5).
  job.AddPath("Half", {Start(30, 5, -1), Arc(3, 20, 5, -1, 25, 5, -1), End()}, 0);
  const RunOutput run = Execute("VTA=1\r\nXyzVTM=100000,100000,100000\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // Machine units of 0.01 mm: every chord point lies on the circle within one unit, the angle
  // grows from 0 to 180 degrees, and the last point is the arc's end.
  std::vector<std::pair<double, double>> points;
  std::istringstream lines(run.All());
  std::string line;
  while (std::getline(lines, line)) {
    double x, y;
    if (std::sscanf(line.c_str(), "R%*d %lf,%lf", &x, &y) == 2 || std::sscanf(line.c_str(), "C5 %lf,%lf", &x, &y) == 2)
      points.emplace_back(x, y);
  }
  ASSERT_GE(points.size(), 10u) << run.All();
  double last = -1;
  for (const auto& [x, y] : points) {
    EXPECT_NEAR(std::hypot(x - 2500, y - 500), 500, 1.0) << x << "," << y;
    const double a = std::atan2(y - 500, x - 2500);
    EXPECT_GT(a + (a < 0 ? 2 * M_PI : 0), last);
    last = a + (a < 0 ? 2 * M_PI : 0);
  }
  EXPECT_EQ(points.back(), std::make_pair(2000.0, 500.0));
  EXPECT_EQ(run.All().find("CCW"), std::string::npos);
}

TEST_F(Motion, OtherRecordsWriteNothing) {
  // Carried values, slice records and ends of trajectory are no moves of a template driver.
  job.AddPath("Plain", Square(-1), 0);
  const RunOutput plain = Execute();
  TemplateJob other;
  other.AddPath("Other", {Start(0, 0, -1), Line(10, 0, -1), cutratest::Value(2.5), cutratest::Vertical(7, 1, 2),
                          End(), Line(10, 10, -1), Line(0, 10, -1), Line(0, 0, -1), End()},
                0);
  const RunOutput run = other.Execute("drv_generic3d", std::string(kLabelled) + "ZF=-0.001\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), plain.All());
}

TEST_F(Motion, ProgramSplitWhenTheLineLimitIsReached) {
  job.AddPath("Square", Square(-1), 0);
  const RunOutput run = Execute("Nnbbctrl=1\r\nNnbbmax=12\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 2u);
  // The twelfth line splits: retract to the end position, EndPcr; a new output with HeadPcr and
  // its first approach (Mami1-0, Mami3-0) to the point reached.
  EXPECT_EQ(run.outputs[0],
            "HEAD T1\nAS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\nF 600\nC5 10,0\nC5 10,10\nC5 0,10\n"
            "RS\nFR 6000\nU21 0,10,20\nU22 0,0,20\nRE\nEND\n");
  EXPECT_EQ(run.outputs[1],
            "HEAD T1\nAS\nF1 0,10,20\nF3 0,10,1\nBP\nF 200\nA0 0,10,-1\nAE\nF 600\nC5 0,0\n"
            "RS\nFR 6000\nU21 0,0,20\nRE\nEND\n");
}

const char* const kJobBlocks =
    "TyUs=2\r\nHeadTotNb=1\r\nHeadTotSz0=JOB\r\nHeadTotLayNb=1\r\nHeadTotLaySz0=LAYER\r\n"
    "HeadTotPcrNb=1\r\nHeadTotPcrSz0=TPt\r\nEndTotPcrNb=1\r\nEndTotPcrSz0=ENDTP\r\nEndTotLayNb=1\r\n"
    "EndTotLaySz0=ENDLAYER\r\nEndTotNb=1\r\nEndTotSz0=ENDJOB\r\nHeadChoNb=1\r\nHeadChoSz0=HCt\r\n"
    "EndChoNb=1\r\nEndChoSz0=EC\r\n";

TEST_F(Motion, TurretKeepsTheToolBetweenToolpathsOfOneOutput) {
  job.AddPath("A", {Start(0, 0, -1), Line(10, 0, -1), End()}, 0);
  job.AddPath("B", {Start(20, 0, -1), Line(30, 0, -1), End()}, 0);
  job.AddPath("C", {Start(40, 0, -1), Line(50, 0, -1), End()}, 1);
  RunOutput run = Execute(std::string(kJobBlocks) + "ToolTurretModal=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0],
            "JOB\nLAYER\nTP T1\n"
            "AS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\nF 600\nC5 10,0\n"
            // same tool: no retract, no block; the second approach rises from the work
            "AS\nFR 6000\nA2 10,0,5\nA1 20,0,5\nA3 20,0,1\nBP\nF 200\nA0 20,0,-1\nAE\nF 600\nC5 30,0\n"
            // another tool: to the tool-change position, EndCho, HeadCho
            "RS\nFR 6000\nU21 30,0,20\nU22 0,0,20\nRE\nEC\nHC T2\n"
            "AS\nA1 40,0,20\nA3 40,0,1\nBP\nF 200\nA0 40,0,-1\nAE\nF 600\nC5 50,0\n"
            "RS\nFR 6000\nU21 50,0,20\nU22 0,0,20\nRE\nENDTP\nENDLAYER\nENDJOB\n");
  // Without the turret every toolpath has its header and trailer, and leaves by the tool-change
  // position unless it is the last of the output.
  run = Execute(kJobBlocks);
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(),
            "JOB\nLAYER\nTP T1\n"
            "AS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\nF 600\nC5 10,0\n"
            "RS\nFR 6000\nU21 10,0,20\nU22 0,0,20\nRE\nENDTP\nTP T1\n"
            "AS\nA1 20,0,20\nA3 20,0,1\nBP\nF 200\nA0 20,0,-1\nAE\nF 600\nC5 30,0\n"
            "RS\nFR 6000\nU21 30,0,20\nU22 0,0,20\nRE\nENDTP\nTP T2\n"
            "AS\nA1 40,0,20\nA3 40,0,1\nBP\nF 200\nA0 40,0,-1\nAE\nF 600\nC5 50,0\n"
            "RS\nFR 6000\nU21 50,0,20\nU22 0,0,20\nRE\nENDTP\nENDLAYER\nENDJOB\n");
}

TEST_F(Motion, WornToolIsExchangedForAFreshSlot) {
  BdOTool cutter = MakeTool("Cutter", 0, 1);
  TOutil* t = cutter.GetToolData();
  t->TableLMax[0] = 0.015;
  t->TableNumero[1] = 3;
  job.SetTools({cutter});
  job.AddPath("Square", Square(-1), 0);
  const RunOutput run = Execute("Lusictrl=1\r\nHeadChoNb=1\r\nHeadChoSz0=HCt\r\nEndChoNb=1\r\nEndChoSz0=EC\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // 2 mm of plunge and 20 mm of cut pass the slot's 15 mm: retract to the tool-change position,
  // EndCho, the next slot's tool, HeadCho, approach to the point reached.
  EXPECT_EQ(run.All(),
            "HEAD T1\nAS\nFR 6000\nF3 0,0,1\nBP\nF 200\nA0 0,0,-1\nAE\nF 600\nC5 10,0\nC5 10,10\n"
            "RS\nFR 6000\nU21 10,10,20\nU22 0,0,20\nRE\nEC\nHC T3\n"
            "AS\nA1 10,10,20\nA3 10,10,1\nBP\nF 200\nA0 10,10,-1\nAE\nF 600\nC5 0,10\nC5 0,0\n"
            "RS\nFR 6000\nU21 0,0,20\nRE\nEND\n");
}

TEST_F(Motion, RecordsRefusedByTheMatrixStopTheRun) {
  // An arc cannot go through the working-frame matrix: the toolpath's passes end there, its unit
  // is closed with its trailer, and the run fails instead of reporting a partial program as done.
  job.AddPath("Circle", {Start(30, 5, -1), Arc(3, 20, 5, -1, 25, 5, -1), End()}, 0);
  const RunOutput run = Execute("MatAxeNo=0\r\nMatAxeA=0,0,0\r\nMatAxeB=1,0,0\r\nMatAxeC=0,1,0\r\n");
  EXPECT_FALSE(run.result.Succeeded());
  EXPECT_NE(run.log.find("[Circle], no curves for matrix application"), std::string::npos) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0].substr(run.outputs[0].size() - 7), "RE\nEND\n");
  EXPECT_EQ(run.outputs[0].find("CCW"), std::string::npos);
}

}  // namespace
