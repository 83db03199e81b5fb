// Whole runs of a driver on the core through the framework's real loader (bin/drv_coretest.so,
// the tests' own small family): output units by grouping, position flags, toolpath set-up and
// its refusals, tool usage, records that cannot be used, and damaged machine and toolpath files.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bdotool.h"
#include "coretestsupport.h"
#include "machrun.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

using namespace coretest;
using cutratest::End;
using cutratest::KxvSpec;
using cutratest::Line;
using cutratest::Rec;
using cutratest::Start;
using cutratest::WriteKxv;

namespace {

TOutil Tool(int index, int number, double life = 1e11) {
  TOutil t = TurretTool({number}, life, 0);
  t.Index = index;
  t.Type = BdO_Cylindrique;
  t.Diametre = 0.002;
  t.ProfondeurPasse = 0.0005;
  t.FNominal = 1;
  t.FRapide = 8;
  t.FDes = 0.5;
  t.FPlg = 0.25;
  t.SNominal = 12000;
  return t;
}

// The machine-file keys every run of these tests starts from.
const char kBase[] =
    "DLL=drv_coretest.dll\r\n"
    "ZF=-0.001\r\n"
    "TestFlags=1\r\n"
    "Xyzsz0=\"X\",\"Y\",\"Z\"\r\n"
    "Xyzsz1=\" X\",\" Y\",\" Z\"\r\n"
    "Move=G1x!y!z!\r\n"
    "Arc=G3x!y!z!\" I\"i0\" J\"j0\r\n"
    "End=E\r\n"
    "HeadPcrNb=1\r\nHeadPcrSz0=p\r\n"
    "EndPcrNb=1\r\nEndPcrSz0=M30t\r\n"
    "HeadLayNb=1\r\nHeadLaySz0=LAYER p\r\n"
    "EndLayNb=1\r\nEndLaySz0=END LAYER\r\n"
    "HeadLayPcrNb=1\r\nHeadLayPcrSz0=TOOLt\r\n"
    "EndLayPcrNb=1\r\nEndLayPcrSz0=NEXT\r\n"
    "HeadTotNb=2\r\nHeadTotSz0=p\r\nHeadTotSz1=JOB\r\n"
    "EndTotNb=1\r\nEndTotSz0=p0\r\n"
    "HeadTotLayNb=1\r\nHeadTotLaySz0=(LAYER)\r\n"
    "EndTotLayNb=1\r\nEndTotLaySz0=(LAYER END)\r\n"
    "HeadTotPcrNb=1\r\nHeadTotPcrSz0=TOOLt\r\n"
    "EndTotPcrNb=1\r\nEndTotPcrSz0=(NEXT)\r\n";

// The run's last line when the driver stopped it (before its first file, and after it made one):
// nothing was written.
const std::string kStopped = "\r\nErr : No program was written: the run stopped before its end (see the messages above).";
const std::string kNothingWritten = kStopped + " No file was made.";

class CoreRun : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);
    cutratest::RegisterCutraStrings();
    BdOTool tools[2] = {BdOTool("Engraver", &tools0), BdOTool("Cutter", &tools1)};
    ASSERT_EQ(BdOSetListOfUsedTool(2, tools, 2), 1);
    job->SetName((dir.path + "/SIGN.KXD").c_str());
    machine = dir.File("MAC.MAH");
    settings.machineFile = machine;
    settings.driver = "drv_coretest.dll";
    settings.sendTo = 2;
    settings.outputPath = dir.path + "/OUT.NC";
  }
  void TearDown() override {
    BdOSetListOfUsedTool(0, nullptr, 0);
    qv::SetInstallRoot("");
  }
  void AddPcr(const std::string& name, const std::vector<Rec>& records, int tool, KxvSpec spec = {}) {
    spec.extension = true;
    spec.toolIndex = tool;
    const std::string path = dir.File(name + ".000");
    ASSERT_TRUE(WriteKxv(path, records, spec));
    job->AddPcr(path.c_str(), name.c_str(), 1);
  }
  // Layer 0: A (tool 0) and B (tool 1, an arc); layer 1 empty; layer 2: C (tool 0).
  void ThreeToolpaths() {
    job->AddLay();
    AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), End()}, 0);
    AddPcr("B", {Start(0, 0, 0), cutratest::Arc(KXV_ARC_CCW, 20, 0, -1, 10, 0, -1), End()}, 1);
    job->AddLay();
    job->AddLay();
    AddPcr("C", {Start(5, 5, 0), Line(5, 6, 0), End()}, 0);
  }
  int Run(const std::string& keys) {
    WriteText(machine, "[Principal]\r\n" + keys + std::string(kBase));
    const MachRunResult r = MachRunOutput(job.get(), settings, nullptr);
    EXPECT_TRUE(r.loaded);
    return r.driverResult;
  }
  // One layer of toolpath A: its start and `lines` short cuts; gives the lines a machine file
  // with Move=G1xyz writes for them.
  std::string LongToolpath(int lines) {
    std::vector<Rec> records = {Start(0, 0, 0)};
    std::string body = "G1 X0 Y0 Z0\r\n";
    for (int i = 1; i <= lines; ++i) {
      records.push_back(Line(i * 0.01, (i % 7) * 0.01, -(i % 3) * 0.01));
      char line[64];
      std::snprintf(line, sizeof line, "G1 X%d Y%d Z%d\r\n", i, i % 7, -(i % 3));
      body += line;
    }
    records.push_back(End());
    job->AddLay();
    AddPcr("A", records, 0);
    return body;
  }
  std::string Unit(int n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "U%02d", n);
    return ReadAll(dir.path + "/OUT." + suffix);
  }
  bool UnitExists(int n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "U%02d", n);
    return std::filesystem::exists(dir.path + "/OUT." + suffix);
  }

  TOutil tools0 = Tool(1, 1);
  TOutil tools1 = Tool(2, 2);
  TempDir dir;
  std::unique_ptr<Job> job = std::make_unique<Job>();
  std::string machine;
  MachRunSettings settings;
  qv::ui::MessageBoxRecorder boxes;
};

const char kBodyA[] = "G1 X1000 Y2000 Z0\r\nG1 X3000 Z-100\r\nE\r\n";
const char kBodyB[] = "G1 X0 Y0 Z0\r\nG3 X2000 Z-100 I1000 J0\r\nE\r\n";
const char kBodyC[] = "G1 X500 Y500 Z0\r\nG1 Y600\r\nE\r\n";

TEST_F(CoreRun, OneUnitPerToolpath) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=0\r\n"), 1) << job->GetRunLog();
  EXPECT_EQ(Unit(0), std::string("A L0 P0#0 head 1 tail 1 first 111 last 000\r\n%1\r\n") + kBodyA + "M30 T1\r\n");
  EXPECT_EQ(Unit(1), std::string("B L0 P1#1 head 1 tail 1 first 100 last 010\r\n%2\r\n") + kBodyB + "M30 T2\r\n");
  EXPECT_EQ(Unit(2), std::string("C L2 P0#2 head 1 tail 1 first 010 last 111\r\n%3\r\n") + kBodyC + "M30 T1\r\n");
  EXPECT_FALSE(UnitExists(3));
  EXPECT_EQ(job->GetRunLog(), "");
}

TEST_F(CoreRun, OneUnitPerLayer) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=1\r\n"), 1) << job->GetRunLog();
  EXPECT_EQ(Unit(0), std::string("LAYER %1\r\n") + "A L0 P0#0 head 1 tail 0 first 111 last 000\r\nTOOL T1\r\n" +
                         kBodyA + "NEXT\r\nB L0 P1#1 head 0 tail 1 first 100 last 010\r\nTOOL T2\r\n" + kBodyB +
                         "NEXT\r\nEND LAYER\r\n");
  EXPECT_EQ(Unit(1), std::string("LAYER %2\r\nC L2 P0#2 head 1 tail 1 first 010 last 111\r\nTOOL T1\r\n") + kBodyC +
                         "NEXT\r\nEND LAYER\r\n")
      << "the empty layer between gives no unit; the last non-empty layer is the last layer";
  EXPECT_FALSE(UnitExists(2));
}

TEST_F(CoreRun, OneUnitForTheJob) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=2\r\nNwithBl=1\r\nNmin=10\r\nNincr=10\r\n"), 1) << job->GetRunLog();
  EXPECT_EQ(Unit(0), "layers 2\r\n%1\r\nJOB\r\n(LAYER)\r\n"
                     "A L0 P0#0 head 1 tail 0 first 111 last 000\r\nTOOL T1\r\n"
                     "N10G1 X1000 Y2000 Z0\r\nN20G1 X3000 Z-100\r\nN30E\r\n"
                     "(NEXT)\r\nB L0 P1#1 head 0 tail 0 first 100 last 010\r\nTOOL T2\r\n"
                     "N40G1 X0 Y0 Z0\r\nN50G3 X2000 Z-100 I1000 J0\r\nN60E\r\n"
                     "(NEXT)\r\n(LAYER END)\r\n(LAYER)\r\nC L2 P0#2 head 0 tail 1 first 010 last 111\r\nTOOL T1\r\n"
                     "N70G1 X500 Y500 Z0\r\nN80G1 Y600\r\nN90E\r\n(NEXT)\r\n(LAYER END)\r\n%1\r\n")
      << "motion lines are numbered, block lines only with a leading n";
  EXPECT_FALSE(UnitExists(1));
}

TEST_F(CoreRun, NumberedBlocksAndPrograms) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=0\r\nTestFlags=0\r\nNwithBl=1\r\nNmin=10\r\nNincr=5\r\nPmin=100\r\nPincr=10\r\n"
                "HeadPcrSz0=np\r\nEndPcrSz0=nM30\r\nMove=\r\nArc=\r\nEnd=\r\n"),
            1)
      << job->GetRunLog();
  EXPECT_EQ(Unit(0), "N10%100\r\nN15M30\r\n");
  EXPECT_EQ(Unit(1), "N10%110\r\nN15M30\r\n");
  EXPECT_EQ(Unit(2), "N10%120\r\nN15M30\r\n");
}

TEST_F(CoreRun, EmptyJob) {
  job->AddLay();
  job->AddLay();
  EXPECT_EQ(Run("TyUs=0\r\n"), 1);
  EXPECT_FALSE(UnitExists(0));
  EXPECT_EQ(Run("TyUs=7\r\n"), 1) << "read as 0";
  EXPECT_FALSE(UnitExists(0));
  EXPECT_EQ(Run("TyUs=1\r\n"), 1);
  EXPECT_FALSE(UnitExists(0));
  EXPECT_EQ(Run("TyUs=2\r\n"), 1);
  EXPECT_EQ(Unit(0), "layers 0\r\n%1\r\nJOB\r\n%1\r\n");
}

TEST_F(CoreRun, AToolOutOfRangeStopsAfterTheFirstUnit) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=0\r\nTmin=1\r\nTmax=1\r\n"), 0);
  // The first unit was finished, but a run that stops writes none of its programs, and the tool
  // that cut it is as it was.
  EXPECT_FALSE(UnitExists(0));
  EXPECT_FALSE(UnitExists(1));
  TOutil engraver{};
  ASSERT_EQ(OutilGet("[0] Engraver", &engraver), 1);
  EXPECT_EQ(engraver.TableLUsi[0], 0) << "a run that wrote nothing wore the tool";
  // What to change, and where: the tool's number in the database (a toolpath keeps its own copy
  // of the tool) or the machine's range.
  EXPECT_EQ(job->GetRunLog(),
            "\r\nMess : [B] tool [[1] Cutter] Number is [2] and limits are [1,1] or [1,1]: give the tool a number "
            "the machine takes in Toolpaths > Tools data base... and take it again on the toolpath (Toolpaths "
            "list, \"Replace tool ...\"), or widen the machine's range of numbers (Tmin, Tmax) in its machine file" +
                kNothingWritten);
}

TEST_F(CoreRun, ToolpathRefusals) {
  struct Case {
    const char* keys;
    TOutil tool;
    const char* log;
  };
  const Case cases[] = {
      {"Dmin=2\r\n", Tool(1, 1), "\r\nMess : [A] tool [[0] Engraver] Corrector is [1] and limits are [2,255]"},
      {"Lusictrl=1\r\n", Tool(1, 1, 0), "\r\nMess : [A] tool [[0] Engraver] has no free place in the turret "},
      {"DimMachine=-1,-1,-1,0.099998,1,1\r\n", Tool(1, 1),
       "\r\nMess : [A] The toolpath passes the machine's table on X+: place it on the table in the machining dialog, "
       "or check the table's size in the machine's set-up"},
      {"DimMachine=0.0000015,-1,-0.0000001,1,1,1\r\n", Tool(1, 1),
       "\r\nMess : [A] The toolpath passes the machine's table on X- and Z-: place it on the table in the machining "
       "dialog, or check the table's size in the machine's set-up"},
      {"TypeAxe=2\r\nCylD1=0.1\r\nCylD2=0.05\r\nCylP1=0\r\nCylP2=0.04\r\nDimMachine=-1,-1,-1,1,1,1\r\n", Tool(1, 1),
       "\r\nMess : [A] : [Conical inversion]"},
  };
  for (const Case& c : cases) {
    job = std::make_unique<Job>();
    job->SetName((dir.path + "/SIGN.KXD").c_str());
    tools0 = c.tool;
    BdOTool tools[2] = {BdOTool("Engraver", &tools0), BdOTool("Cutter", &tools1)};
    ASSERT_EQ(BdOSetListOfUsedTool(2, tools, 2), 1);
    job->AddLay();
    AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), End()}, 0);
    EXPECT_EQ(Run("TyUs=0\r\n" + std::string(c.keys)), 0) << c.keys;
    EXPECT_EQ(job->GetRunLog(), c.log + kStopped) << c.keys;
    EXPECT_FALSE(UnitExists(0)) << c.keys;
  }
}

TEST_F(CoreRun, MachineLimitsHaveATolerance) {
  job->AddLay();
  AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), End()}, 0);
  EXPECT_EQ(Run("DimMachine=-1,-1,-1,0.0999995,1,1\r\nTestFlags=0\r\n"), 1) << job->GetRunLog();
  EXPECT_EQ(Run("DimMachine=-1,-1,-1,0.099998,1,1\r\nWithCtrlZlevel=2\r\nTestFlags=0\r\n"), 1) << job->GetRunLog();
}

TEST_F(CoreRun, ToolUsageAndLengthCorrection) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=2\r\nTestFlags=0\r\nToolLz1=0.001\r\nMove=G1x!y!z!\" \"z1\r\n"), 1) << job->GetRunLog();
  TOutil engraver{}, cutter{};
  ASSERT_EQ(OutilGet("[0] Engraver", &engraver), 1);
  ASSERT_EQ(OutilGet("[1] Cutter", &cutter), 1);
  EXPECT_NEAR(engraver.TableLUsi[0], std::hypot(0.02, 0.001) + 0.001, 1e-12);
  EXPECT_NEAR(cutter.TableLUsi[0], M_PI * 0.01, 1e-12);
  const std::string out = Unit(0);
  EXPECT_NE(out.find("G1 X1000 Y2000 Z100 300\r\nG1 X3000 Z0 300\r\n"), std::string::npos)
      << "tool 1 lifts Z and ZP by its length\n" << out;
  EXPECT_NE(out.find("G1 X0 Y0 200\r\n"), std::string::npos) << "tool 2 has none\n" << out;
}

// A look at the program in the test window leaves the tools as they were; the same run to a
// file uses them up.
TEST_F(CoreRun, OnlyARunToAFileWearsTheTools) {
  ThreeToolpaths();
  for (const int sendTo : {0, 2}) {
    settings.sendTo = sendTo;
    EXPECT_EQ(Run("TyUs=2\r\nTestFlags=0\r\n"), 1) << job->GetRunLog();
    TOutil engraver{}, cutter{};
    ASSERT_EQ(OutilGet("[0] Engraver", &engraver), 1);
    ASSERT_EQ(OutilGet("[1] Cutter", &cutter), 1);
    if (sendTo == 0) {
      EXPECT_EQ(engraver.TableLUsi[0], 0) << "a preview wore the tool";
      EXPECT_EQ(cutter.TableLUsi[0], 0);
      EXPECT_FALSE(UnitExists(0));
    } else {
      EXPECT_NEAR(engraver.TableLUsi[0], std::hypot(0.02, 0.001) + 0.001, 1e-12);
      EXPECT_NEAR(cutter.TableLUsi[0], M_PI * 0.01, 1e-12);
    }
  }
}

TEST_F(CoreRun, RecordsTheFrameCannotTakeFailTheRun) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TyUs=0\r\nTestFlags=0\r\nMatAxeNo=0\r\nMatAxeA=0,0,0\r\nMatAxeB=1,0,0\r\nMatAxeC=0,0,1\r\n"), 0);
  // The unit is finished and the run stops after it: none of its units is written.
  EXPECT_FALSE(UnitExists(0));
  EXPECT_FALSE(UnitExists(1));
  EXPECT_FALSE(UnitExists(2));
  EXPECT_EQ(job->GetRunLog(), "\r\nMess :  [B], no curves for matrix application\r\nErr : No program was written: "
                              "the run stopped before its end (see the messages above). Files not made:\r\n" +
                                  dir.path + "/OUT.U00\r\n" + dir.path + "/OUT.U01");
}

TEST_F(CoreRun, OffsetShiftsPointsAndBoxes) {
  job->AddLay();
  AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), End()}, 0);
  EXPECT_EQ(Run("TestFlags=0\r\nXyzOff=0.001,0,0\r\nHeadPcrSz0=px0m\" \"px0M\r\n"), 1) << job->GetRunLog();
  EXPECT_EQ(Unit(0), "100.000 10100.000\r\nG1 X1100 Y2000 Z0\r\nG1 X3100 Z-100\r\nE\r\nM30 T1\r\n");
}

TEST_F(CoreRun, WorkingFrameTurnsPointsAndBoxes) {
  // B on Y: the frame's X is the drawing's Y and its Y the drawing's -X.
  job->AddLay();
  AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), End()}, 0);
  EXPECT_EQ(Run("TestFlags=0\r\nMatAxeNo=0\r\nMatAxeA=0,0,0\r\nMatAxeB=0,1,0\r\nMatAxeC=0,0,1\r\n"
                "HeadPcrSz0=px0m\" \"px0M\" \"py0m\" \"py0M\r\n"),
            1)
      << job->GetRunLog();
  EXPECT_EQ(Unit(0), "0.000 10000.000 -10000.000 0.000\r\nG1 X2000 Y-1000 Z0\r\nG1 Y-3000 Z-100\r\nE\r\nM30 T1\r\n");
}

TEST_F(CoreRun, CircularAxisTakesAnglesFromPositions) {
  job->AddLay();
  AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), End()}, 0);
  EXPECT_EQ(Run("TestFlags=0\r\nTypeAxe=2\r\nCylDir=1\r\nHeadPcrSz0=\r\n"), 1) << job->GetRunLog();
  const double a1 = std::acos(-0.001 / std::hypot(0.02, 0.001));
  char expected[160];
  std::snprintf(expected, sizeof expected, "G1 X1000 Y%.0f\r\nG1 X3000 Y%.0f Z%.0f\r\nE\r\nM30 T1\r\n",
                std::floor(M_PI / 2 * 1e5 + 0.5), std::floor(a1 * 1e5 + 0.5),
                std::floor(std::hypot(0.02, 0.001) * 1e5 + 0.5));
  EXPECT_EQ(Unit(0), expected) << "Z starts at the radius 0.02, where the start position already is";
  job = std::make_unique<Job>();
  job->SetName((dir.path + "/SIGN.KXD").c_str());
  job->AddLay();
  AddPcr("A", {Start(10, 0.5, 0), End()}, 0);
  EXPECT_EQ(Run("TestFlags=0\r\nTypeAxe=2\r\nCylDir=1\r\nHeadPcrSz0=\r\n"), 0);
  EXPECT_EQ(job->GetRunLog(), "\r\nMess :  [A], local diameter [1.000000 mm] < mini [2.000000 mm]\r\nErr : No program "
                              "was written: the run stopped before its end (see the messages above). The file keeps "
                              "its previous program.");
  EXPECT_EQ(Unit(0), expected) << "the program of the run before";
}

TEST_F(CoreRun, LongUnitsArriveWholeAndInOrder) {
  const std::string body = LongToolpath(6000);
  EXPECT_EQ(Run("TestFlags=0\r\nMove=G1xyz\r\nHeadPcrNb=0\r\nEndPcrNb=0\r\n"), 1) << job->GetRunLog();
  const std::string out = Unit(0);
  EXPECT_GT(out.size(), static_cast<size_t>(kUsiOutBufferSize));
  EXPECT_EQ(out, body + "E\r\n");
}

// The lines of a numbered file are composed in the room its writer thread lends: a file that
// cannot take them all (the process's file size limit, in a child process) still fails the run,
// and what reached it is the program's start, in order. Exit status 0 of the child is the
// expected outcome (3: the run counted as a success).
TEST_F(CoreRun, AFileThatCannotTakeTheProgramFailsTheRun) {
  const std::string body = LongToolpath(20000);
  WriteText(machine, "[Principal]\r\nTestFlags=0\r\nMove=G1xyz\r\nHeadPcrNb=0\r\nEndPcrNb=0\r\n" + std::string(kBase));
  constexpr rlim_t kLimit = 100000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    const MachRunResult r = MachRunOutput(job.get(), settings, nullptr);
    _exit(r.outputFailed ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string out = Unit(0);
  EXPECT_LE(out.size(), kLimit);
  EXPECT_GT(body.size(), 3 * kLimit);
  EXPECT_EQ(out, body.substr(0, out.size())) << "the file holds the program's start";
}

TEST_F(CoreRun, AnOutputThatRefusesItsBytesFailsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ThreeToolpaths();
  settings.sendTo = 1;
  settings.portKind = 2;
  EXPECT_EQ(Run("TyUs=2\r\nPORT=2\r\nPORTDESCR=/dev/full\r\n"), 0);
  EXPECT_NE(job->GetRunLog().find("Error while writing [layers 2\r\n%1\r\nJOB"), std::string::npos)
      << job->GetRunLog();
}

TEST_F(CoreRun, DamagedRecordsAreNeverWritten) {
  const Rec bads[] = {Line(std::nan(""), 20, -1), Line(30, 20, std::numeric_limits<double>::infinity()),
                      Line(2e9, 20, -1), cutratest::Arc(KXV_ARC_CW, 10, 20, -1, std::nan(""), 20, -1),
                      cutratest::Value(std::nan(""))};
  for (const Rec& bad : bads) {
    job = std::make_unique<Job>();
    job->SetName((dir.path + "/SIGN.KXD").c_str());
    job->AddLay();
    AddPcr("A", {Start(10, 20, 0), bad, Line(30, 20, -1), End()}, 0);
    EXPECT_EQ(Run("TestFlags=0\r\n"), 0) << bad.type << " " << bad.v[0];
    EXPECT_EQ(job->GetRunLog(), "\r\nMess : [A] : [Damaged record]" + kNothingWritten) << bad.type;
    EXPECT_FALSE(UnitExists(0)) << bad.type;
  }
}

TEST_F(CoreRun, AFamilyThatDoesNotKnowTheMachine) {
  ThreeToolpaths();
  EXPECT_EQ(Run("TestRefuse=1\r\nTyUs=2\r\n"), 0);
  EXPECT_FALSE(UnitExists(0));
  EXPECT_EQ(job->GetRunLog(), "\r\nMess : Can't recognize the machine" + kStopped);
}

// ---- damaged input: every truncation of the machine file and of a toolpath file, and random
// byte flips, end cleanly (a result, never a crash or a hang) and leave the inputs as they were.

TEST_F(CoreRun, DamagedMachineFiles) {
  ThreeToolpaths();
  const std::string full = "[Principal]\r\n" + std::string(kBase) +
                           "TyUs=2\r\nMatAxeNo=1\r\nMatAxeA=0,0,0\r\nMatAxeB=0,1,0\r\nMatAxeC=0,0,1\r\n"
                           "TypeAxe=2\r\nCylD1=0.2\r\nCylModulo=360\r\nBoxszf=\"%.1f\",\"%.2f\"\r\n"
                           "Mszf3=%05d\r\nHszf=\" H%.1f\"\r\nNszEnd=\\013\\010\r\n";
  std::mt19937 random(25);
  std::vector<std::string> variants;
  for (size_t n = 0; n <= full.size(); ++n) variants.push_back(full.substr(0, n));
  for (int i = 0; i < 60; ++i) {
    std::string s = full;
    for (int k = 0; k < 4; ++k) s[random() % s.size()] = static_cast<char>(random() % 256);
    variants.push_back(s);
  }
  const std::string pcrBytes = ReadAll(dir.File("A.000"));
  for (const std::string& v : variants) {
    WriteText(machine, v);
    const MachRunResult r = MachRunOutput(job.get(), settings, nullptr);
    EXPECT_TRUE(r.driverResult == 0 || r.driverResult == 1);
    ASSERT_EQ(ReadAll(machine), v) << "the machine file is only read";
  }
  EXPECT_EQ(ReadAll(dir.File("A.000")), pcrBytes);
}

TEST_F(CoreRun, DamagedToolpathFiles) {
  job->AddLay();
  AddPcr("A", {Start(10, 20, 0), Line(30, 20, -1), cutratest::Arc(KXV_ARC_CW, 10, 20, -1, 20, 20, -1),
               cutratest::Value(2), End()},
         0);
  const std::string path = dir.File("A.000");
  const std::string full = ReadAll(path);
  WriteText(machine, "[Principal]\r\n" + std::string(kBase));
  std::mt19937 random(19);
  std::vector<std::string> variants;
  for (size_t n = 0; n < full.size(); ++n) variants.push_back(full.substr(0, n));
  for (int i = 0; i < 80; ++i) {
    std::string s = full;
    for (int k = 0; k < 3; ++k) s[random() % s.size()] = static_cast<char>(random() % 256);
    variants.push_back(s);
  }
  for (const std::string& v : variants) {
    WriteText(path, v);
    const MachRunResult r = MachRunOutput(job.get(), settings, nullptr);
    EXPECT_TRUE(r.driverResult == 0 || r.driverResult == 1);
    ASSERT_EQ(ReadAll(path), v);
  }
}

}  // namespace

// A toolpath wholly above the plate's surface (a model standing on the plate, machined from the
// surface down) gives a program without a cut: the run says so, with what to do, and goes on. A
// toolpath that touches the surface (a laser, a pen) or goes below it is not spoken of.
TEST_F(CoreRun, AToolpathWhollyAboveThePlateIsSaidToCutNothing) {
  struct Case {
    double top, bottom;
    bool said;
  } cases[] = {{5, 2, true}, {0.5, 0.01, true}, {1, 0, false}, {0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom);
    job = std::make_unique<Job>();
    job->SetName((dir.path + "/SIGN.KXD").c_str());
    job->AddLay();
    KxvSpec spec;
    const double box[6] = {10, 30, 20, 25, c.bottom, c.top};
    std::copy(box, box + 6, spec.box);
    AddPcr("RELIEF", {Start(10, 20, c.top), Line(30, 20, c.bottom), Line(30, 25, c.top), End()}, 0, spec);
    EXPECT_EQ(Run("TyUs=0\r\nWithCtrlZlevel=2\r\n"), 1) << job->GetRunLog();
    const std::string log = job->GetRunLog();
    EXPECT_EQ(log.find("[RELIEF] cuts nothing") != std::string::npos, c.said) << log;
    if (c.said) EXPECT_NE(log.find("Z positioning"), std::string::npos) << log;
  }
}
