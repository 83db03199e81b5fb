// drv_foba through the framework's real loader: a toolpath marked slice by slice, cut into
// programs by the depth per pass, with the FOBA command file beside the programs; the X and C
// axes centring toolpaths under the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QPlainTextEdit>

#include "foba.h"
#include "ui/dialog.h"
#include "templaterun.h"

using cutratest::End;
using cutratest::Line;
using cutratest::Rec;
using cutratest::Start;
using cutratest::Vertical;
using templatetest::MakeTool;
using templatetest::RunOutput;
using templatetest::TemplateJob;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A job of FOBA toolpaths: slice depth 0.1 mm, tool "R12" with a pass depth of 0.25 mm.
class FobaJob : public ::testing::Test {
 protected:
  void SetUp() override {
    BdOTool tool = MakeTool("Marker", 0, 1, 0.00025);
    TOutil* t = tool.GetToolData();
    t->Type = BdO_Laser;
    t->NbValEchelle = 2;
    t->Echelle[0] = {2, 0};
    t->Echelle[1] = {7, 0};
    std::snprintf(t->Reference, sizeof t->Reference, "R12");
    job.SetTools({tool});
    job.AddLayer();
  }
  void AddPath(const std::string& name, const std::vector<Rec>& records, double box[6], int finishing = 0) {
    cutratest::KxvSpec spec;
    spec.title = name;
    spec.extension = true;
    spec.depth = 0.1;
    spec.flags = finishing;
    std::copy(box, box + 6, spec.box);
    const std::string file = job.dir().File(name + ".KXV");
    ASSERT_TRUE(cutratest::WriteKxv(file, records, spec));
    job.job().AddPcr(file.c_str(), name.c_str(), 1);
  }
  // One 1 mm mark per slice; slices numbered from 0 in the records.
  static std::vector<Rec> Slices(int count) {
    std::vector<Rec> r;
    for (int k = 0; k < count; ++k) {
      r.push_back(Vertical(k, -0.1 * (k + 1), -0.1 * (k + 1)));
      r.push_back(Start(1, 1, 0));
      r.push_back(Line(2, 1, 0));
    }
    r.push_back(End());
    return r;
  }
  static constexpr const char* kMachine =
      "HPGLmode=1\r\nXyzVTM=1000000,1000000,1000000\r\nIjkVTM=1000000,1000000,1000000\r\nTyZp=1\r\n"
      "BiaOnlyPcrName=1\r\nBiaKeepExt=1\r\n";
  TemplateJob job;
};

TEST_F(FobaJob, SlicesBeyondThePassDepthStartANewProgramWithAZMove) {
  double box[6] = {1, 2, 1, 1, -0.4, 0};
  AddPath("PLATE", Slices(4), box);
  const RunOutput run = job.Execute("drv_foba", std::string(kMachine) + "Mset6=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 3u);  // two programs and the command file
  EXPECT_EQ(run.outputs[0], Lines({"IN;PA;", "SP 1,2,7;", "PA 1000,1000;", "PD;", "PR 1000,0;", "PU;", "PR -1000,0;",
                                   "PD;", "PR 1000,0;", "PU;", "SP;"}));
  EXPECT_EQ(run.outputs[1], Lines({"IN;PA;", "PA 1000,1000;", "PD;", "PR 1000,0;", "PU;", "PR -1000,0;", "PD;",
                                   "PR 1000,0;", "PU;", "SP;"}));
  EXPECT_EQ(run.outputs[2], Lines({"*param=R12*", "*po=0,0 gr=32.768 PART.U01*", "*zaxis=-0.2,rel*",
                                   "*po=0,0 gr=32.768 PART.U02*", "*zaxis=0.2,rel*", "*mo=0,0*"}));
}

TEST_F(FobaJob, WithoutKeepingSlicesTogetherEverySliceUnderWayIsANewProgram) {
  double box[6] = {1, 2, 1, 1, -0.2, 0};
  AddPath("PLATE", Slices(2), box);
  const RunOutput run = job.Execute("drv_foba", std::string(kMachine) + "BiaPcrPrefix=P_\r\nBiaPcrSufix=_S\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 3u);
  EXPECT_EQ(run.outputs[2], Lines({"*param=R12*", "*po=0,0 gr=32.768 P_PART.U01_S*", "*po=0,0 gr=32.768 P_PART.U02_S*",
                                   "*mo=0,0*"}));
}

TEST_F(FobaJob, APathWithoutSlicesIsOneProgramAndTheFinishingSliceItsOwn) {
  double box[6] = {1, 2, 1, 1, 0, 0};
  AddPath("PLAIN", {Start(1, 1, 0), Line(2, 1, 0), End()}, box);
  const RunOutput plain = job.Execute("drv_foba", kMachine);
  ASSERT_TRUE(plain.result.Succeeded()) << plain.log;
  ASSERT_EQ(plain.outputs.size(), 2u);
  EXPECT_EQ(plain.outputs[1], Lines({"*param=R12*", "*po=0,0 gr=32.768 PART.U01*", "*mo=0,0*"}));
}

TEST_F(FobaJob, TheFinishingSliceGetsItsParameterSetAndProgram) {
  double box[6] = {1, 2, 1, 1, -0.2, 0};
  AddPath("PLATE", Slices(2), box, 2);
  const RunOutput run = job.Execute("drv_foba", std::string(kMachine) + "Mset6=1\r\nMset40=1\r\nForceInfoSlice=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 3u);
  EXPECT_EQ(run.outputs[2], Lines({"*param=R12*", "*po=0,0 gr=32.768 PART.U01*", "*param=Finition_R12*",
                                   "*po=0,0 gr=32.768 PART.U02*", "*mo=0,0*"}));
  // The slice command carries the slice number, the slice's depths and the depth marked before it;
  // the finishing slice's command still ends the program before it.
  EXPECT_EQ(run.outputs[0], "IN;PA;\r\nSP 1,2,7;\r\n!PZ 1,100,100,0;\r\nPA 1000,1000;\r\nPD;\r\nPR 1000,0;\r\nPU;\r\n"
                            "!PZ 2,200,200,100;\r\nSP;\r\n");
}

// Automatic axes: each toolpath is centred under the field by X and C moves, relative ones, and
// its marks are written relative to that centre; the last toolpath sends the axes home.
TEST_F(FobaJob, AxesCentreEachToolpath) {
  double a[6] = {10, 30, 0, 20, 0, 0}, b[6] = {50, 70, 0, 20, 0, 0};
  AddPath("A", {Start(10, 0, 0), Line(30, 20, 0), End()}, a);
  AddPath("B", {Start(50, 0, 0), Line(70, 20, 0), End()}, b);
  const std::string machine = std::string(kMachine) + "[PANEL]\r\nXyAutomatAxis=1\r\nSignY=-1\r\n";
  const RunOutput run = job.Execute("drv_foba", machine);
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 3u);
  EXPECT_EQ(run.outputs[2], Lines({"*xaxis=20.00,rel*", "*caxis=-10.00,rel*", "*param=R12*",
                                   "*po=0,0 gr=32.768 PART.U01*", "*mo=0,0*", "*xaxis=40.00,rel*", "*param=R12*",
                                   "*po=0,0 gr=32.768 PART.U02*", "*mo=0,0*", "*xaxis=-60.00,rel*",
                                   "*caxis=10.00,rel*"}));
  // Marks relative to the centre; absolute jumps add the axis positions.
  EXPECT_EQ(run.outputs[0], Lines({"IN;PA;", "SP 1,2,7;", "PA 10000,0;", "PD;", "PR 20000,20000;", "PU;", "SP;"}));
  EXPECT_EQ(run.outputs[1], Lines({"IN;PA;", "SP 1,2,7;", "PA 50000,0;", "PD;", "PR 20000,20000;", "PU;", "SP;"}));
}

TEST_F(FobaJob, ARotaryAxisTurnsByTheReducedAngle) {
  // Three quarters of a turn on a radius of 50 mm: -90 degrees, and +90 to come home.
  double box[6] = {200, 271.238, -10, 10, 0, 0};
  AddPath("RING", {Start(200, 0, 0), Line(271.238, 0, 0), End()}, box);
  const RunOutput run = job.Execute("drv_foba", std::string(kMachine) + "[PANEL]\r\nXyAutomatAxis=1\r\nAxeCyl=1\r\nRadius=0\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 2u);
  EXPECT_EQ(run.outputs[1], Lines({"*xaxis=-90.00,rel*", "*param=R12*", "*po=0,0 gr=32.768 PART.U01*", "*mo=0,0*",
                                   "*xaxis=90.00,rel*"}));
}

// The test window has no output folder: the command file goes beside the job's toolpath files,
// not into whatever folder the program runs in.
TEST_F(FobaJob, TheTestWindowPutsTheCommandFileBesideTheToolpaths) {
  double box[6] = {1, 2, 1, 1, 0, 0};
  AddPath("PLAIN", {Start(1, 1, 0), Line(2, 1, 0), End()}, box);
  const std::string machine = job.dir().File("MAC.MAH");
  cutratest::WriteText(machine, std::string("[Principal]\r\n") + kMachine);
  MachRunSettings s;
  s.machineFile = machine;
  s.driver = "drv_foba.dll";
  s.machineName = "Machine";
  s.sendTo = 0;
  QWidget window;
  CEdit edit(new QPlainTextEdit(&window));
  std::filesystem::remove("ON_TEST_cde.bia");
  EXPECT_TRUE(MachRunExecute(&job.job(), s, nullptr, [&] { return &edit; }).Succeeded());
  const std::string file = cutratest::ReadAll(job.dir().File("ON_TEST_cde.bia"));
  EXPECT_EQ(file.rfind("*param=R12*\r\n*po=0,0 gr=32.768 ", 0), 0u) << file;
  EXPECT_FALSE(std::filesystem::exists("ON_TEST_cde.bia"));
}

// A toolpath file named without a folder lies in the folder it was opened from: the command file
// is named there in full, whatever folder the program works in later.
TEST(FobaCommandFile, ANameWithoutAFolderIsNamedBesideTheToolpathFile) {
  struct Case {
    std::string dossier, pcrFile, expected;
  };
  const std::string here = std::filesystem::current_path().string();
  const cutratest::TempDir dir;
  const Case cases[] = {
      {"ON_TEST", "PLAIN.KXV", here + "/ON_TEST_cde.bia"},
      {"ON_TEST", "jobs/PLAIN.KXV", here + "/jobs/ON_TEST_cde.bia"},
      {"ON_TEST", dir.File("PLAIN.KXV"), dir.File("ON_TEST_cde.bia")},
      {dir.File("PART"), "PLAIN.KXV", dir.File("PART_cde.bia")},
  };
  for (const Case& c : cases) {
    Job job;
    job.SetDossierOutName(c.dossier.c_str());
    job.AddLay();
    UsiContext ctx{};
    ctx.job = &job;
    ctx.pcr = job.AddPcr(c.pcrFile.c_str(), "PLAIN", 1);
    LaserContext laser{};
    FobaState foba;
    FobaInit(&foba);
    laser.foba = &foba;
    ctx.ext = &laser;
    FobaNameCommandFile(&ctx);
    EXPECT_EQ(std::string(foba.commandFile), c.expected) << c.pcrFile;
    EXPECT_EQ(foba.commandFileNamed, 1);
  }
}

// A command file that cannot be written stops the run with a message naming it.
TEST(FobaCommandFile, AFileThatCannotBeOpenedIsAFailure) {
  Job job;
  UsiContext ctx{};
  ctx.job = &job;
  LaserContext laser{};
  FobaState foba;
  FobaInit(&foba);
  laser.foba = &foba;
  ctx.ext = &laser;
  std::snprintf(foba.commandFile, sizeof foba.commandFile, "/nonexistent-folder/PART_cde.bia");
  cutratest::RegisterCutraStrings();
  EXPECT_EQ(FobaCommandLine(&ctx, "*mo=0,0*"), 0);
  EXPECT_NE(job.GetRunLog().find("Can't open [/nonexistent-folder/PART_cde.bia]"), std::string::npos)
      << job.GetRunLog();
}

}  // namespace

namespace {

// A halftone's dots are lone starts: in the marker's binary records (no HPGLmode) each is a jump
// and a mark of no length that fires the beam there; a start that a line follows is only a jump.
TEST_F(FobaJob, DotsOfAPictureAreFiredInTheBinaryRecords) {
  double box[6] = {1, 1, 0, 6, 5, 0};
  AddPath("DOTS", {Start(1, 1, 0), Start(2, 1, 0), Start(2, 3, 0), Start(5, 5, 0), Line(6, 5, 0), Start(4, 4, 0), End()},
          box);
  const RunOutput run = job.Execute("drv_foba", "XyzVTM=1000,1000,1000\r\nIjkVTM=1000,1000,1000\r\nTyZp=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_GE(run.outputs.size(), 1u);
  const std::string& program = run.outputs[0];
  ASSERT_EQ(program.size() % 5, 0u);
  std::vector<std::string> marks;  // every mark record, with the jumps before it
  int jumps = 0;
  for (size_t at = 0; at + 5 <= program.size(); at += 5) {
    const int code = static_cast<unsigned char>(program[at]);
    const int a = static_cast<int16_t>(static_cast<unsigned char>(program[at + 1]) | static_cast<unsigned char>(program[at + 2]) << 8);
    const int b = static_cast<int16_t>(static_cast<unsigned char>(program[at + 3]) | static_cast<unsigned char>(program[at + 4]) << 8);
    if (code == 1 || code == 2) ++jumps;
    if (code == 4) marks.push_back(std::to_string(jumps) + ":" + std::to_string(a) + "," + std::to_string(b));
  }
  // Jumps 1 to 3 reach the three dots, the fourth the line's start, the fifth the last dot.
  EXPECT_EQ(marks, (std::vector<std::string>{"1:0,0", "2:0,0", "3:0,0", "4:1,0", "5:0,0"}));
}

}  // namespace

namespace {

// The command file takes its name only when the run is written whole: a run whose program cannot
// be written (here its name is held by a folder) keeps the previous command file and leaves no
// file of its own beside it; a run written whole replaces it.
TEST_F(FobaJob, TheCommandFileOfAFailedRunLeavesThePreviousOne) {
  double box[6] = {1, 2, 1, 1, -0.4, 0};
  AddPath("PLATE", Slices(2), box);
  const std::string machine = job.dir().File("MAC.MAH");
  cutratest::WriteText(machine, std::string("[Principal]\r\n") + kMachine);
  const std::string out = job.dir().File("out");
  std::filesystem::create_directory(out);
  const std::string commands = out + "/PART_cde.bia";
  auto run = [&] {
    MachRunSettings s;
    s.machineFile = machine;
    s.driver = "drv_foba.dll";
    s.machineName = "Machine";
    s.sendTo = 2;
    s.outputPath = out + "/PART.NC";
    s.numStart = 1;
    return MachRunExecute(&job.job(), s, nullptr);
  };
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  cutratest::WriteText(commands, "previous commands\r\n");
  std::filesystem::create_directory(out + "/PART.U01");
  cutratest::WriteText(out + "/PART.U01/held", "x");
  EXPECT_FALSE(run().Succeeded());
  EXPECT_EQ(cutratest::ReadAll(commands), "previous commands\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"PART.U01", "PART_cde.bia"}));
  std::filesystem::remove_all(out + "/PART.U01");
  EXPECT_TRUE(run().Succeeded()) << job.job().GetRunLog();
  EXPECT_NE(cutratest::ReadAll(commands).find("*po=0,0 gr=32.768"), std::string::npos) << cutratest::ReadAll(commands);
  EXPECT_EQ(entries(), (std::vector<std::string>{"PART.U01", "PART.U02", "PART_cde.bia"}));
}

}  // namespace

namespace {

// With the port a plain file, the command file names the program files the marker must read,
// each of them a file the run wrote (the port's file, then its units' files when a toolpath is cut
// into several programs), never the port's placeholder; what a killed run left beside the
// command file goes.
TEST_F(FobaJob, APortThatIsAFileIsNamedInTheCommandFile) {
  double box[6] = {1, 2, 1, 1, -0.4, 0};
  AddPath("PLATE", Slices(4), box);
  const std::string out = job.dir().File("spool");
  std::filesystem::create_directory(out);
  const std::string machine = job.dir().File("MAC.MAH");
  cutratest::WriteText(machine, std::string("[Principal]\r\n") + kMachine + "Mset6=1\r\nPORT=2\r\nPORTDESCR=" + out +
                                    "/plate.prg\r\n");
  const std::string stale = out + "/.plate_cde.bia.Ab12Cd";
  cutratest::WriteText(stale, "*po=0,0 gr=32.768 cut*\r\n");
  MachRunSettings s;
  s.machineFile = machine;
  s.driver = "drv_foba.dll";
  s.machineName = "Machine";
  s.sendTo = 1;
  s.portKind = 2;
  ASSERT_TRUE(MachRunExecute(&job.job(), s, nullptr).Succeeded()) << job.job().GetRunLog();
  const std::string commands = cutratest::ReadAll(out + "/plate_cde.bia");
  EXPECT_EQ(commands.find("<<ON"), std::string::npos) << commands;
  std::vector<std::string> named;
  const std::string po = "*po=0,0 gr=32.768 ";
  for (size_t at = commands.find(po); at != std::string::npos; at = commands.find(po, at + 1))
    named.push_back(commands.substr(at + po.size(), commands.find('*', at + po.size()) - at - po.size()));
  ASSERT_EQ(named.size(), 2u) << commands;
  EXPECT_EQ(named[0], "plate.prg");
  for (const std::string& name : named) EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(stale));
}

}  // namespace
