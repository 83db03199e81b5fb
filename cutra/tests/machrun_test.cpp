// The run through the real loader: the test driver (root/bin) walks the job and writes its
// records through the job's output to a file, a pseudo-terminal standing for the serial line and a
// private CUPS queue; each output is the job's text byte for byte. Missing drivers and entries
// are reported, never taken as success.
#include "machrun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <QPlainTextEdit>

#include "job.h"
#include "jobtestsupport.h"
#include "output.h"
#include "shell/programsound.h"
#include "afx/cstring.h"
#include "ui/dc.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "win/installroot.h"
#include "win/tests/cupsdfixture.h"

using namespace cutratest;

namespace {

// Runs a small job through MachRunExecute and checks what reaches a file, a serial line, a print
// queue or an edit window, along with the message boxes, beeps and sounds. SetUp builds the job
// and the common settings; each test then writes its machine file, chooses the output with sendTo
// and examines the result. A sound hook appends to the static list returned here, and the boxes
// member collects the messages. Beeps and boxes add up from run to run, so tests with several runs
// clear them or compare with an earlier count.
std::vector<std::string>& Sounds() {
  static std::vector<std::string> sounds;
  return sounds;
}

// The suffix keeps the async flag, so a test can tell how a sound was asked for. A null name
// leaves no entry but still returns true.
bool RecordSound(const char* name, bool async) {
  if (name) Sounds().push_back(std::string(name) + (async ? " async" : " sync"));
  return true;
}

class MachRun : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);
    SetProgramSoundHook(&RecordSound);
    // The list is static and outlives the fixture, so sounds of an earlier test would otherwise be
    // counted.
    Sounds().clear();
    // Expected() depends on these records: they come out as types 0, 1 and 255 with coordinates
    // divided by 1000, so 10, 20, 5 becomes 0.010000 0.020000 0.005000.
    ASSERT_TRUE(WriteKxv(dir.File("SIGN.000"), {Start(10, 20, 5), Line(30, 40, -1), End()}));
    job.SetName((dir.path + "/SIGN.KXD").c_str());
    job.AddLay();
    job.AddPcr(dir.File("SIGN.000").c_str(), "Engraving", 1);
    // Only the path is set here; the file must be written by the test before it runs the job.
    machine = dir.File("MAC#1.MAH");
    settings.machineFile = machine;
    settings.driver = "CutraTestDriver.dll";
    settings.machineName = "Router";
  }
  void TearDown() override {
    // The hook and the installation root are not tied to the fixture, so both are reset for the
    // tests that follow.
    SetProgramSoundHook(nullptr);
    qv::SetInstallRoot("");
  }
  // What the test driver writes for the job with the output folder text.
  static std::string Expected(const std::string& folder) {
    // Only this first line varies with the output. The rest is the same for file, serial line and
    // queue, so one text serves to compare them all.
    return "; folder " + folder +
           "\nL0 panel 0 axis -1 offset 0.000000\n"
           "P Engraving tool PCR-TOOL-NUMBER 0 colour -1 box 0.000000 0.000000 -0.001000 0.100000 0.100000 0.000000\n"
           "0 0.010000 0.020000 0.005000 0.000000 0.000000 0.000000\n"
           "1 0.030000 0.040000 -0.001000 0.000000 0.000000 0.000000\n"
           "255 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
  }
  TempDir dir;
  Job job;
  std::string machine;
  MachRunSettings settings;
  qv::ui::MessageBoxRecorder boxes;
};

TEST_F(MachRun, FilesThroughTheRealDriver) {
  WriteText(machine, "[Principal]\r\nDLL=CutraTestDriver.dll\r\n");
  // 2 sends the job to numbered files, 1 to the port and 0 to the test window. For the port,
  // portKind 1 is a print queue and 2 a device or file, named by PORTDESCR.
  settings.sendTo = 2;
  settings.outputPath = dir.path + "/PLATE.NC";
  settings.numStart = 3;
  const MachRunResult r = MachRunExecute(&job, settings, nullptr);
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.driverResult, 1);
  EXPECT_TRUE(r.Succeeded());
  // The extension of outputPath is replaced by U and the two-digit number: PLATE.NC with 3 gives
  // PLATE.U03. The driver and the job get the path without any extension.
  EXPECT_EQ(ReadAll(dir.path + "/PLATE.U03"), Expected(dir.path + "/PLATE"));
  EXPECT_EQ(job.GetDossierOutName(), dir.path + "/PLATE");
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SndFinUsi sync"});
  // Fixed names: drive, folder, ExtName and ExtEnd with the number.
  settings.extIsFixed = 1;
  settings.extName = "SIGN";
  settings.extEnd = "";
  settings.numStart = 0;
  EXPECT_TRUE(MachRunExecute(&job, settings, nullptr).Succeeded());
  // ExtName replaces PLATE, number 0 is added as _00 and the empty ExtEnd gives .ISO. The folder
  // text handed to the driver has neither number nor extension.
  EXPECT_EQ(ReadAll(dir.path + "/SIGN_00.ISO"), Expected(dir.path + "/SIGN"));
}

TEST_F(MachRun, SerialLineThroughTheRealDriver) {
  PseudoTerminal line;
  ASSERT_TRUE(line.IsOpen());
  const std::string slave = line.SlaveName();
  WriteText(machine, "[Principal]\r\nPORT=2\r\nPORTDESCR=" + slave + "\r\nPortSpeed=57600\r\nPortParity=O\r\n");
  settings.sendTo = 1;
  settings.portKind = 2;
  const std::string expected = Expected(slave);  // no extension to cut: the folder text is the device
  // Reading starts before the run because a pseudo-terminal buffers only a limited amount, and a
  // writer without a reader could block. The size tells the reader how much to expect.
  line.StartReading(expected.size());
  const MachRunResult r = MachRunExecute(&job, settings, nullptr);
  const std::string got = line.Received();
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(got, expected);
}

TEST_F(MachRun, SpoolerQueueThroughTheRealDriver) {
  qv::test::PrivateCupsd cupsd;
  const std::string why = cupsd.Start();
  // Only an absent cupsd skips the test; any other reason for not starting fails it on the next
  // line.
  if (why.rfind("cupsd is not installed", 0) == 0) GTEST_SKIP() << why;
  ASSERT_TRUE(why.empty()) << why;
  WriteText(machine, "[Principal]\r\nPORT=1\r\nPORTDESCR=q\r\n");
  settings.sendTo = 1;
  settings.portKind = 1;
  const MachRunResult r = MachRunExecute(&job, settings, nullptr);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(boxes.Count(), 0u);
  const std::string expected = Expected("ON_PORT");
  // The queue is served by another process, which may finish after the run has returned, so the
  // output is waited for.
  EXPECT_EQ(cupsd.WaitForOutput(expected.size()), expected) << cupsd.Log();
}

TEST_F(MachRun, TestWindow) {
  WriteText(machine, "[Principal]\r\nTestMessage=hello\r\n");
  QWidget window;
  // The window is the parent and deletes the widget, so there is no delete here.
  auto* widget = new QPlainTextEdit(&window);
  CEdit edit(widget);
  settings.sendTo = 0;
  const MachRunResult r = MachRunExecute(&job, settings, nullptr, [&] { return &edit; });
  EXPECT_TRUE(r.Succeeded());
  CString text;
  edit.GetWindowText(text);
  std::string shown(static_cast<const char*>(text));
  EXPECT_NE(shown.find("; folder ON_TEST"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so the banner must come
  // first in the window.
  EXPECT_EQ(shown.rfind(kCutraBeginBanner, 0), 0u);
  ASSERT_EQ(boxes.Count(), 1u) << "the run log";
  EXPECT_EQ(boxes.Last().text, "\r\nMess : hello");
}

TEST_F(MachRun, MissingDriverOrEntryIsReportedNeverSuccess) {
  WriteText(machine, "[Principal]\r\n");
  settings.sendTo = 2;
  settings.outputPath = dir.path + "/X.NC";
  struct Case {
    const char* driver;
    const char* message;
  };
  // The second name leads to the library the other tests load, so it is refused for its folder
  // part. The last library is found but lacks the entry, and loaded is still false.
  for (const Case& c : {Case{"nodriver.dll", "Library can't be load : nodriver.dll"},
                        Case{"../bin/CutraTestDriver.dll", "Library can't be load : ../bin/CutraTestDriver.dll"},
                        Case{"", "Library can't be load : "},
                        Case{"CutraNoEntryDriver.dll", "Proc not find."}}) {
    boxes.Clear();
    settings.driver = c.driver;
    const MachRunResult r = MachRunExecute(&job, settings, nullptr);
    EXPECT_FALSE(r.loaded) << c.driver;
    EXPECT_FALSE(r.Succeeded());
    ASSERT_EQ(boxes.Count(), 1u) << c.driver;
    EXPECT_EQ(boxes.Last().text, c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/X.U00"));
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(MachRun, FailingDriverBeepsShowsItsLogAndLaunchesNothing) {
  // %s stands for the path without extension, so a launch would leave F.done behind. The
  // automation is switched on to make its absence mean something.
  WriteText(machine, "[Principal]\r\nTestFail=1\r\n[AUTOMATION]\r\nExec=1\r\nCommand=touch\r\nParameters=%s.done\r\n");
  settings.sendTo = 2;
  settings.outputPath = dir.path + "/F.NC";
  const int beeps = qv::ui::BeepCount();
  const MachRunResult r = MachRunExecute(&job, settings, nullptr);
  // Loading and running are reported apart: library and entry were found, and the driver itself
  // returned 0.
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.driverResult, 0);
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "\r\nErr : Cylinder axis is not available on that machine\r\nErr : No program was "
                               "written: the run stopped before its end (see the messages above).");
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/F.done"));
}

TEST_F(MachRun, AutomationAfterASuccessfulRunUsesAnArgumentVector) {
  // A folder text with a blank and shell characters stays one argument.
  WriteText(machine, "[Principal]\r\n[AUTOMATION]\r\nExec=1\r\nCommand=touch\r\nParameters=%s.done\r\n");
  settings.sendTo = 2;
  settings.outputPath = dir.path + "/my job;echo x.NC";
  EXPECT_TRUE(MachRunExecute(&job, settings, nullptr).Succeeded());
  // A shell would split this text at the blank and the semicolon; one file bearing the whole name
  // shows that it stayed together.
  const std::string done = dir.path + "/my job;echo x.done";
  // The command may still be running when the run returns, so the file is polled for about two
  // seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(done); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(done));
  // A test run never launches.
  std::filesystem::remove(done);
  settings.sendTo = 0;
  EXPECT_TRUE(MachRunExecute(&job, settings, nullptr).Succeeded());
  // Absence cannot be polled for, so a short pause gives an unwanted launch time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(done));
}

TEST_F(MachRun, OutputThatFailsIsNoSuccess) {
  // On Linux /dev/full opens normally and refuses writes as if the disk were full, so the failure
  // comes while the driver is writing.
  WriteText(machine, "[Principal]\r\nPORT=2\r\nPORTDESCR=/dev/full\r\n[AUTOMATION]\r\nExec=1\r\nCommand=touch\r\n"
                     "Parameters=" + dir.path + "/launched\r\n");
  settings.sendTo = 1;
  settings.portKind = 2;
  const MachRunResult r = MachRunExecute(&job, settings, nullptr);
  EXPECT_EQ(r.driverResult, 0) << "the driver saw its writes fail";
  EXPECT_TRUE(r.outputFailed);
  EXPECT_FALSE(r.Succeeded());
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("failed"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/launched"));
}

// A run that the driver stops after it wrote its program (a check that fails late, as the table
// check does) writes nothing: the port's file and the numbered file keep their good program byte
// for byte, nothing is left beside them, and the message says that no program was written and why.
TEST_F(MachRun, ARunTheDriverStopsKeepsThePreviousProgram) {
  const std::string good = "%\nN1 G17 G21 G40 G49 G80 G90 G94\nN2 T3 M6\nN3 G0 X10 Y10\nN4 M30\n%\n";
  for (const bool port : {true, false}) {
    SCOPED_TRACE(port ? "port file" : "numbered file");
    // A new folder for each pass, so that the count of its entries below sees this pass alone. The
    // machine file lives in dir, outside it.
    TempDir out;
    // The port pass writes the file PORTDESCR names; the other derives PLATE.U00 from PLATE.NC and
    // number 0.
    const std::string target = port ? out.File("plate.nc") : out.File("PLATE.U00");
    WriteText(target, good);
    WriteText(machine, "[Principal]\r\nTestFailAfter=1\r\nPORT=2\r\nPORTDESCR=" + out.File("plate.nc") + "\r\n");
    settings.sendTo = port ? 1 : 2;
    settings.portKind = 2;
    settings.outputPath = out.File("PLATE.NC");
    const size_t before = boxes.Count();
    const MachRunResult r = MachRunExecute(&job, settings, nullptr);
    EXPECT_EQ(r.driverResult, 0);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(ReadAll(target), good) << "the previous program stays";
    // The one entry is the target. A temporary file left behind, or a plate.nc created in the
    // second pass, would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path), {}), 1) << "nothing beside it";
    ASSERT_EQ(boxes.Count(), before + 1);
    const std::string& said = boxes.Last().text;
    EXPECT_NE(said.find("Cylinder axis is not available"), std::string::npos) << said;
    EXPECT_NE(said.find("No program was written: the run stopped before its end"), std::string::npos) << said;
    EXPECT_NE(said.find("The file keeps its previous program."), std::string::npos) << said;
  }
}

}  // namespace
