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
  // The square with a cutter whose first slot lasts 15 mm and whose second holds tool 3.
  void UseWearingCutter() {
    BdOTool cutter = MakeTool("Cutter", 0, 1);
    cutter.GetToolData()->TableLMax[0] = 0.015;
    cutter.GetToolData()->TableNumero[1] = 3;
    job.SetTools({cutter});
    job.AddPath("Square", Square(-1), 0);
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

TEST_F(Motion, ArcsInSlices) {
  struct Case {
    const char* zf;
    std::vector<Rec> records;
    const char* expected;
  };
  for (const Case& c : {
           // Below the slice, an arc stays an arc at the bottom level.
           Case{"-0.006",
                {Start(30, 5, -6), Arc(3, 20, 5, -6, 25, 5, -6), End()},
                "HEAD T1|AS|FR 6000|F1 30,5,20|F3 30,5,1|BP|F 200|A0 30,5,-2|AE|F 600|CCW 20,5,25,5|"
                "AS|FR 6000|A2 20,5,5|A1 30,5,5|A3 30,5,-1|BP|F 200|A0 30,5,-4|AE|F 600|CCW 20,5,25,5|"
                "AS|FR 6000|A2 20,5,5|A1 30,5,5|A3 30,5,-3|BP|F 200|A0 30,5,-6|AE|F 600|CCW 20,5,25,5|"
                "RS|FR 6000|U21 20,5,20|U22 0,0,20|RE|END|"},
           // An arc that leaves its zone is cut straight at the levels it crosses.
           Case{"-0.004",
                {Start(30, 5, -1), Arc(3, 20, 5, -3, 25, 5, -2), End()},
                "HEAD T1|AS|FR 6000|F1 30,5,20|F3 30,5,1|BP|F 200|A0 30,5,-1|AE|F 300|C4 25,5,-2|F 600|C5 20,5|"
                "AS|FR 6000|A2 20,5,5|A1 25,5,5|A3 25,5,-1|BP|F 200|A0 25,5,-2|AE|F 300|C4 20,5,-3|"
                "RS|FR 6000|U21 20,5,20|U22 0,0,20|RE|END|"},
       }) {
    TemplateJob one;
    one.AddPath("Arc", c.records, 0);
    const RunOutput run =
        one.Execute("drv_generic3d", std::string("ZF=") + c.zf + "\r\nTyZp=2\r\nZI=0.002\r\n" + kLabelled);
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    EXPECT_EQ(ReplaceAll(run.All(), "\n", "|"), c.expected) << c.zf;
  }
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
  // A half circle of radius 5 mm around (25, 5), in machine units of 0.01 mm, written as chords
  // for every reason there is: VTA, a radius not below RayMax, a length not above RcurvMin.
  job.AddPath("Half", {Start(30, 5, -1), Arc(3, 20, 5, -1, 25, 5, -1), End()}, 0);
  for (const char* keys : {"VTA=1\r\n", "RayMax=0.005\r\n", "RcurvMin=0.016\r\n"}) {
    const RunOutput run = Execute(std::string(keys) + "XyzVTM=100000,100000,100000\r\n");
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    // Every chord point lies on the circle within one unit, the angle grows from 0 to 180
    // degrees, and the last point is the arc's end.
    std::vector<std::pair<double, double>> points;
    std::istringstream lines(run.All());
    std::string line;
    while (std::getline(lines, line)) {
      double x, y;
      if (std::sscanf(line.c_str(), "R%*d %lf,%lf", &x, &y) == 2 ||
          std::sscanf(line.c_str(), "C5 %lf,%lf", &x, &y) == 2)
        points.emplace_back(x, y);
    }
    ASSERT_GE(points.size(), 10u) << keys << run.All();
    double last = -1;
    for (const auto& [x, y] : points) {
      EXPECT_NEAR(std::hypot(x - 2500, y - 500), 500, 1.0) << keys << x << "," << y;
      double a = std::atan2(y - 500, x - 2500);
      if (a < 0) a += 2 * M_PI;
      EXPECT_GT(a, last) << keys;
      last = a;
    }
    EXPECT_EQ(points.back(), std::make_pair(2000.0, 500.0)) << keys;
    EXPECT_EQ(run.All().find("CCW"), std::string::npos) << keys;
  }
}

TEST_F(Motion, ArcValuesOfTheTemplates) {
  // Counter-clockwise from (5, 0) to (-4, -3) around the origin: more than half a turn, so the
  // radius prints negative; the sweep, start and end angles print in degrees with AEA.
  job.AddPath("Arc", {Start(5, 0, -1), Arc(3, -4, -3, -1, 0, 0, -1), End()}, 0);
  RunOutput run = Execute("AEA=1\r\nRayVTM=1000\r\nMami9=CCW x,y,i,j r a a0 a1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_NE(run.All().find("\nCCW -4,-3,0,0 -5 216.87 0 216.87\n"), std::string::npos) << run.All();
  // Without AEA the angles keep their values of the start of the run.
  run = Execute("RayVTM=1000\r\nMami9=CCW x,y,i,j r a a0 a1\r\n");
  EXPECT_NE(run.All().find("\nCCW -4,-3,0,0 -5 0 0 0\n"), std::string::npos) << run.All();
}

TEST_F(Motion, ApproachRetractAndFeedWordSettings) {
  job.AddPath("L", {Start(0, 0, -1), Line(10, 0, -1), Line(10, 10, -1), End()}, 0);
  const std::string approach = "AS|FR 6000|F3 0,0,1|BP|F 200|A0 0,0,-1|AE|";
  const std::string retract = "RS|FR 6000|U21 10,10,20|U22 0,0,20|RE|";
  const std::string cut = "F 600|C5 10,0|C5 10,10|";
  struct Case {
    const char* keys;
    std::string expected;  // between HeadPcr and EndPcr
  };
  for (const Case& c : {
           Case{"", approach + cut + retract},
           // direct approach and retract
           Case{"TyDri=4\r\n", "AS|FR 6000|A0 0,0,-1|AE|" + cut + "RS|FR 6000|U22 0,0,20|RE|"},
           Case{"Opt0=1\r\n", "AS|FR 6000|A0 0,0,-1|AE|" + cut + retract},
           Case{"Opt1=1\r\n", approach + cut + "RS|FR 6000|U22 0,0,20|RE|"},
           // no approach start at the first approach of an output
           Case{"Opt2=1\r\n", approach.substr(3) + cut + retract},
           Case{"StayXyAtEnd=1\r\n", approach + cut + "RS|FR 6000|U21 10,10,20|RE|"},
           Case{"ZaWithZg=1\r\n", "AS|FR 6000|F3 0,0,0|BP|F 200|A0 0,0,-1|AE|" + cut + retract},
           // feed words: every cutting move, every rapid move, no rapid word, none at all
           Case{"Ftmodal=0\r\n", approach + "F 600|C5 10,0|F 600|C5 10,10|" + retract},
           Case{"Frmodal=0\r\n", approach + cut + "RS|FR 6000|U21 10,10,20|FR 6000|U22 0,0,20|RE|"},
           Case{"Favr=0\r\n", "AS|F3 0,0,1|BP|F 200|A0 0,0,-1|AE|" + cut + "RS|U21 10,10,20|U22 0,0,20|RE|"},
           Case{"Fwith=0\r\n", "AS|F3 0,0,1|BP|A0 0,0,-1|AE|C5 10,0|C5 10,10|RS|U21 10,10,20|U22 0,0,20|RE|"},
           // a positioning move that changes no axis is written too
           Case{"XyzRm=0\r\n", "AS|FR 6000|F1 0,0,20|F3 0,0,1|BP|F 200|A0 0,0,-1|AE|" + cut + retract},
       }) {
    const RunOutput run = Execute(c.keys);
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    EXPECT_EQ(ReplaceAll(run.All(), "\n", "|"), "HEAD T1|" + c.expected + "END|") << c.keys;
  }
}

TEST_F(Motion, CurveRunsWithZ) {
  // Two short ramping moves in one direction, a short flat one at a sharp turn, a long one.
  job.AddPath("Ramp", {Start(0, 0, -1), Line(1, 0, -2), Line(2, 0, -3), Line(3, 0, -3), Line(3, 3, -3), End()}, 0);
  const RunOutput run = Execute("ZF=-0.003\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(ReplaceAll(run.All(), "\n", "|"),
            "HEAD T1|AS|FR 6000|F3 0,0,1|BP|F 200|A0 0,0,-1|AE|F 300|R24 1,0,-2|R13 2,0,-3|F 600|C5 3,0|C5 3,3|"
            "RS|FR 6000|U21 3,3,20|U22 0,0,20|RE|END|");
}

TEST_F(Motion, NumberingLoopBlockInsteadOfASplit) {
  // Block numbers above Nmax: the loop block is written and numbering starts again at Nmin.
  job.AddPath("L", {Start(0, 0, -1), Line(10, 0, -1), Line(10, 10, -1), End()}, 0);
  const RunOutput run = Execute("NwithBl=1\r\nNmin=1\r\nNmax=5\r\nLoopOnNoBlocNb=1\r\nLoopOnNoBlocSz0=LOOP\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(ReplaceAll(run.All(), "\n", "|"),
            "HEAD T1|N1AS|N2FR 6000|N3F3 0,0,1|N4BP|N5F 200|N6A0 0,0,-1|N7AE|LOOP|N1F 600|N2C5 10,0|N3C5 10,10|"
            "N4RS|N5FR 6000|N6U21 10,10,20|N7U22 0,0,20|N8RE|END|");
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

TEST_F(Motion, OneOutputPerLayer) {
  job.AddPath("A", {Start(0, 0, -1), Line(10, 0, -1), End()}, 0);
  job.AddLayer();
  job.AddPath("C", {Start(40, 0, -1), Line(50, 0, -1), End()}, 1);
  const RunOutput run = Execute(
      "TyUs=1\r\nHeadLayNb=1\r\nHeadLaySz0=LAY\r\nHeadLayPcrNb=1\r\nHeadLayPcrSz0=LPt\r\nEndLayPcrNb=1\r\n"
      "EndLayPcrSz0=ELP\r\nEndLayNb=1\r\nEndLaySz0=ELAY\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 2u);
  EXPECT_EQ(ReplaceAll(run.outputs[0], "\n", "|"),
            "LAY|LP T1|AS|FR 6000|F3 0,0,1|BP|F 200|A0 0,0,-1|AE|F 600|C5 10,0|"
            "RS|FR 6000|U21 10,0,20|U22 0,0,20|RE|ELP|ELAY|");
  EXPECT_EQ(ReplaceAll(run.outputs[1], "\n", "|"),
            "LAY|LP T2|AS|F1 40,0,20|F3 40,0,1|BP|F 200|A0 40,0,-1|AE|F 600|C5 50,0|"
            "RS|FR 6000|U21 50,0,20|U22 0,0,20|RE|ELP|ELAY|");
}

TEST_F(Motion, WornToolIsExchangedForAFreshSlot) {
  UseWearingCutter();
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

TEST_F(Motion, WornToolWithTyCutOpensANewOutput) {
  UseWearingCutter();
  const RunOutput run = Execute("Lusictrl=1\r\nTyCut=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 2u);
  EXPECT_EQ(ReplaceAll(run.outputs[0], "\n", "|"),
            "HEAD T1|AS|FR 6000|F3 0,0,1|BP|F 200|A0 0,0,-1|AE|F 600|C5 10,0|C5 10,10|"
            "RS|FR 6000|U21 10,10,20|U22 0,0,20|RE|END|");
  EXPECT_EQ(ReplaceAll(run.outputs[1], "\n", "|"),
            "HEAD T3|AS|F1 10,10,20|F3 10,10,1|BP|F 200|A0 10,10,-1|AE|F 600|C5 0,10|C5 0,0|"
            "RS|FR 6000|U21 0,0,20|RE|END|");
}

TEST_F(Motion, RecordsRefusedByTheMatrixStopTheRun) {
  // An arc cannot go through the working-frame matrix: the toolpath's passes end there, its unit
  // is closed with its trailer, and the run fails instead of reporting a partial program as done:
  // the partial program is written nowhere.
  job.AddPath("Circle", {Start(30, 5, -1), Arc(3, 20, 5, -1, 25, 5, -1), End()}, 0);
  const RunOutput run = Execute("MatAxeNo=0\r\nMatAxeA=0,0,0\r\nMatAxeB=1,0,0\r\nMatAxeC=0,1,0\r\n");
  EXPECT_FALSE(run.result.Succeeded());
  EXPECT_NE(run.log.find("[Circle], no curves for matrix application"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("No program was written"), std::string::npos) << run.log;
  EXPECT_TRUE(run.outputs.empty());
}

}  // namespace

namespace {

// Moves that would take more than a million sections or chords lie far beyond any machine: the
// run stops with a message instead of writing for ever (the toolpath's box, which the limit
// check reads, need not hold its records: the check is off here to let them through).
TEST(TemplateDamagedInput, MovesBeyondAnyMachine) {
  struct Case {
    const char* keys;
    std::vector<Rec> records;
  };
  // 100 km in sections of 1 mm; half a circle of radius 400 km with a sagitta of 1 nm.
  for (const Case& c : {Case{"Opt3=1\r\nLAP=0.001\r\n", {Start(0, 0, -1), Line(1e8, 0, -1), End()}},
                        Case{"VTA=1\r\nAF=0.000000001\r\n",
                             {Start(0, 0, -1), Arc(3, 8e8, 0, -1, 4e8, 0, -1), End()}}}) {
    TemplateJob job;
    job.AddPath("Far", c.records, 0);
    const RunOutput run =
        job.Execute("drv_generic3d", std::string(c.keys) + "WithCtrlZlevel=2\r\n" + kLabelled + "ZF=-0.001\r\n");
    EXPECT_EQ(run.result.driverResult, 0) << c.keys;
    EXPECT_NE(run.log.find("[Far] : [Move beyond the machine]"), std::string::npos) << run.log;
  }
}

// Every truncation of a toolpath file and random byte flips, through the template writer with
// sections and chords: a result, never a crash or a hang, and the file only read.
TEST(TemplateDamagedInput, ToolpathFiles) {
  TemplateJob job;
  job.AddPath("P", {Start(0, 0, -1), Line(10, 0, -1), Arc(3, 20, 0, -1, 15, 0, -1), Arc(2, 10, 0, -1, 15, 0, -1),
                    Line(0, 0, -1), End()},
              0);
  const std::string path = job.dir().File("P.KXV");
  const std::string full = cutratest::ReadAll(path);
  const std::string machine = std::string(kLabelled) + "ZF=-0.001\r\nVTA=1\r\nOpt3=1\r\nLAP=0.001\r\n";
  std::vector<std::string> variants;
  for (size_t n = 0; n < full.size(); ++n) variants.push_back(full.substr(0, n));
  unsigned seed = 7;
  for (int i = 0; i < 150; ++i) {
    std::string s = full;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      s[(seed >> 8) % s.size()] = static_cast<char>(seed >> 24);
    }
    variants.push_back(s);
  }
  for (const std::string& v : variants) {
    cutratest::WriteText(path, v);
    const RunOutput run = job.Execute("drv_generic3d", machine);
    EXPECT_TRUE(run.result.driverResult == 0 || run.result.driverResult == 1);
    ASSERT_EQ(cutratest::ReadAll(path), v);
  }
}

}  // namespace
