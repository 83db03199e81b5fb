// HPGL plots read into one curve: the calls the reader makes on the program's curve builders
// (millimetres in the trace), the error box, and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "curvecalls.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "hpglin.h"
#include "importentry.h"
#include "objects/zone.h"
#include "ui/app.h"
#include "dlgpourcent.h"
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
#include "ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

struct HpglRun {
  int result = -1;
  std::string trace;
  std::string box;  // the error box's text, empty without one
  int objects = 0;
  double width = 0, height = 0;  // of what was built, metres
};

class HpglReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    folder = fs::temp_directory_path() / ("hpglin-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    importers::SetCurveTrace(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  HpglRun ReadText(const std::string& text, double z = 0) {
    const std::string path = (folder / "plot.plt").string();
    std::ofstream(path, std::ios::binary) << text;
    return ReadPath(path, z);
  }
  HpglRun ReadPath(const std::string& path, double z = 0) {
    HpglRun run;
    qv::ui::MessageBoxRecorder boxes;
    CZone zone;
    importers::SetCurveTrace(&run.trace);
    run.result = hpglin::HpglImport(nullptr, 101, path.c_str(), &zone, z);
    importers::SetCurveTrace(nullptr);
    run.objects = zone.GetChildCount();
    if (run.objects > 0) {
      zone.RefreshBox();
      CCube3D box;
      zone.GetBox(box);
      run.width = box.GetMax().x - box.GetMin().x;
      run.height = box.GetMax().y - box.GetMin().y;
    }
    if (boxes.Count() > 0) run.box = boxes.Last().text;
    EXPECT_LE(boxes.Count(), 1u);
    return run;
  }
  fs::path folder;
};

std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(QV_Hpglin_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(HpglReaderTest, NumbersAndSeparatorsAsThePlotterReadsThem) {
  struct Case {
    const char* input;
    const char* trace;
  } cases[] = {
      {"PD;PA10,20;", "M 0 0 0\nL 0.25 0.5 0\n"},
      {"PD;PA 10 20", "M 0 0 0\nL 0.25 0.5 0\n"},
      // The blank ends the first number, the comma then is no number: the pair is dropped.
      {"PD;PA10 ,20;", "M 0 0 0\nZ\n"},
      {"PD;PA1\n0,5;", "M 0 0 0\nL 0.25 0.125 0\n"},
      {"PD;PA10-20;", "M 0 0 0\nL 0.25 -0.5 0\n"},
      {"PD;PA1.2.3;", "M 0 0 0\nL 0.03 0.0075 0\n"},
      {"PDPA40,0PU", "M 0 0 0\nL 1 0 0\n"},
      // Scaling is not taken: its numbers are passed over.
      {"SC0,100,0,100;PD;PA100,0;", "M 0 0 0\nL 2.5 0 0\n"},
      // Label text is not read as commands (P A would plot, I N reset the pen).
      {"PD;LBPAINT\x03PA100,0;", "M 0 0 0\nL 2.5 0 0\n"},
      {"DT*;PD;LBPAINT*PA100,0;", "M 0 0 0\nL 2.5 0 0\n"},
      // Pen-up moves accumulate; the move is emitted where the pen goes down.
      {"PR100,0,100,0;PD;PR0,100;", "M 5 0 0\nL 5 2.5 0\n"},
      {"SP3;VS20;PD;PA4,0;", "M 0 0 0\nL 0.1 0 0\n"},
      {"lowercase pa100,0;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const HpglRun run = ReadText(c.input);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.trace, c.trace);
    EXPECT_EQ(run.box, "");
  }
}

TEST_F(HpglReaderTest, PenGeometryReachesTheHostAsLinesAndTrueArcs) {
  struct Case {
    const char* input;
    const char* trace;
  } cases[] = {
      // A square of side 2.5 mm, closed at the end of the import.
      {"PU0,0;PD100,0,100,100,0,100,0,0;", "M 0 0 0\nL 2.5 0 0\nL 2.5 2.5 0\nL 0 2.5 0\nL 0 0 0\nZ\n"},
      // The sweep of 450 degrees is a quarter turn.
      {"PA100,0;PD;AA0,0,450;", "M 2.5 0 0\nA+ 0 2.5 0 0 0 0\n"},
      {"PA100,0;PD;AR-100,0,-90;", "M 2.5 0 0\nA- 0 -2.5 0 0 0 0\n"},
      // The circle alone with the pen up; with it down also the radius there and back.
      {"PA100,100;CI40;", "M 3.5 2.5 0\nA+ 3.5 2.5 0 2.5 2.5 0\nZ\n"},
      {"PA100,100;PD;CI40;", "M 2.5 2.5 0\nL 3.5 2.5 0\nA+ 3.5 2.5 0 2.5 2.5 0\nL 2.5 2.5 0\nZ\n"},
      {"PA100,100;CI-40;", "M 1.5 2.5 0\nA- 1.5 2.5 0 2.5 2.5 0\nZ\n"},
      // A line along X after a quarter turn of the axes goes along Y.
      {"RO90;PD;PA100,0;", "M 0 0 0\nL 0 2.5 0\n"},
      {"RO-270;PD;PA100,0;", "M 0 0 0\nL 0 2.5 0\n"},
      {"RO720;PD;PA100,0;", "M 0 0 0\nL 2.5 0 0\n"},
      // End point and centre.
      {"PA100,0;PD;AT0,100,0,0;", "M 2.5 0 0\nA+ 0 2.5 0 0 0 0\n"},
      {"PA100,0;PD;AH100,0,0,0;", "M 2.5 0 0\nA- 2.5 0 0 0 0 0\nZ\n"},
      // End point and radius: a half turn on the diameter, the shorter arc for a positive radius.
      {"PD;RT200,0,100;", "M 0 0 0\nA+ 5 0 0 2.5 0 0\n"},
      {"PD;RT200,0,200;", "M 0 0 0\nA+ 5 0 0 2.5 4.33013 0\n"},
      {"PD;RH200,0,200;", "M 0 0 0\nA- 5 0 0 2.5 -4.33013 0\n"},
      {"PD;RT200,0,-200;", "M 0 0 0\nA+ 5 0 0 2.5 -4.33013 0\n"},
      // Rectangles and a wedge, each raising the pen again when it lowered it.
      {"PA100,100;EA200,300;PA0,0;", "M 2.5 2.5 0\nL 5 2.5 0\nL 5 7.5 0\nL 2.5 7.5 0\nL 2.5 2.5 0\nZ\n"},
      {"PA100,100;ER100,200;", "M 2.5 2.5 0\nL 5 2.5 0\nL 5 7.5 0\nL 2.5 7.5 0\nL 2.5 2.5 0\nZ\n"},
      {"EW100,0,90;", "M 0 0 0\nL 2.5 0 0\nA+ 0 2.5 0 0 0 0\nL 0 0 0\nZ\n"},
      // Too few numbers: the arc commands do nothing.
      {"PD;AA0,0;AT1,2,3;RT4,5;", "M 0 0 0\nZ\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const HpglRun run = ReadText(c.input);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.trace, c.trace);
    EXPECT_EQ(run.box, "");
  }
}

TEST_F(HpglReaderTest, HeightIsHandedWithEveryPointAndTheCurveIsBuilt) {
  const HpglRun run = ReadText("PU0,0;PD100,0,100,100,0,100,0,0;", 0.003);
  EXPECT_EQ(run.trace, "M 0 0 3\nL 2.5 0 3\nL 2.5 2.5 3\nL 0 2.5 3\nL 0 0 3\nZ\n");
  EXPECT_EQ(run.objects, 1);
  // Nothing drawn: nothing to add (the program drops the empty group), and no error.
  const HpglRun empty = ReadText("IN;SP1;PU100,100;");
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.objects, 0);
}

TEST_F(HpglReaderTest, ErrorsStopTheImportWithTheirPosition) {
  struct Case {
    const char* input;
    const char* box;
  } cases[] = {
      {"PD;PA4000050,0;", "Lign 2 (car 15) Lect[PA] Importation error : 46"},
      {"PD;PA0,-4000050;", "Lign 2 (car 16) Lect[PA] Importation error : 45"},
      {"PA3999960,0;CI-100;", "Lign 2 (car 19) Lect[CI] Importation error : 37"},
      {"CI;", "Lign 1 (car 3) Lect[CI] Importation error : 11"},
      {"EW10;", "Lign 1 (car 5) Lect[EW] Importation error : 12"},
      {"EW10,5;", "Lign 1 (car 7) Lect[EW] Importation error : 7"},
      {"EA;", "Lign 1 (car 3) Lect[EA] Importation error : 38"},
      {"EA5;", "Lign 1 (car 4) Lect[EA] Importation error : 7"},
      {"AA0,0,0;", "Lign 1 (car 8) Lect[AA] Importation error : 41"},
      {"PD;RT200,0,0.01;", "Lign 2 (car 16) Lect[RT] Importation error : 47"},
      {"PD;RT0,0,100;", "Lign 2 (car 13) Lect[RT] Importation error : 50"},
      {"PD;RT1000,0,10;", "Lign 2 (car 15) Lect[RT] Importation error : 51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const HpglRun run = ReadText(c.input);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.box, c.box);
  }
  const HpglRun missing = ReadPath((folder / "none.plt").string());
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.box, "Lign 0 (car 0) Importation error : 31");
}

TEST_F(HpglReaderTest, LongFileReportsProgressByBlockAndReadsToItsEnd) {
  // 2000 segments over many 500-byte blocks; the count of bytes at an error names the blocks read.
  std::string text = "IN;PD;";
  for (int i = 1; i <= 2000; ++i) text += "PA" + std::to_string(i) + "," + std::to_string(i % 7) + ";";
  const HpglRun run = ReadText(text);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), 'L'), 2000);
  const HpglRun failing = ReadText(std::string(1200, ' ') + "PD;PA4000050,0;");
  EXPECT_EQ(failing.box, "Lign 2 (car 1215) Lect[PA] Importation error : 46");
}

TEST_F(HpglReaderTest, TruncatedAndDamagedPlotsNeverCrash) {
  const std::string plot = ReadFixture("shapes.plt");
  ASSERT_GT(plot.size(), 100u);
  const HpglRun whole = ReadText(plot);
  ASSERT_EQ(whole.result, 1) << whole.box;
  EXPECT_EQ(whole.objects, 1);
  for (size_t n = 0; n < plot.size(); ++n) {
    const HpglRun run = ReadText(plot.substr(0, n));
    ASSERT_TRUE(run.result == 0 || run.result == 1) << n;
    // A failure always says why.
    if (run.result == 0) EXPECT_NE(run.box, "") << n;
  }
  std::mt19937 random(51);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = plot;
    for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    const HpglRun run = ReadText(damaged);
    ASSERT_TRUE(run.result == 0 || run.result == 1) << round;
    if (run.result == 0) EXPECT_NE(run.box, "") << round;
  }
}

TEST_F(HpglReaderTest, ShapesKeepTheProportionsThePeerPlotterGivesThem) {
  if (std::system("command -v hp2xx >/dev/null 2>&1") != 0) GTEST_SKIP() << "hp2xx is not installed";
  const std::string fixture = std::string(QV_Hpglin_DATA) + "/shapes.plt";
  // The peer flattens every arc into vectors and scales the plot to its page.
  const std::string peer = (folder / "peer.hpgl").string();
  const std::string command = "hp2xx -q -m hpgl -f " + peer + " " + fixture + " </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const HpglRun ours = ReadPath(fixture);
  const HpglRun theirs = ReadPath(peer);
  ASSERT_EQ(ours.result, 1);
  ASSERT_EQ(theirs.result, 1) << theirs.box;
  // 16000 + 1000 plotter units wide, 7000 high.
  EXPECT_NEAR(ours.width, 0.425, 1e-9);
  EXPECT_NEAR(ours.height, 0.175, 1e-9);
  EXPECT_NEAR(theirs.width / theirs.height, ours.width / ours.height, 0.002 * ours.width / ours.height);
}

TEST_F(HpglReaderTest, CancelStopsTheReadingSilently) {
  // Cancel is pressed at the first progress call, in the first of many blocks.
  std::string text = "IN;PD;";
  for (int i = 1; i <= 2000; ++i) text += "PA" + std::to_string(i) + ",0;";
  QObject scope;
  QTimer::singleShot(0, &scope, [] {
    if (CDlgPourcent* dialog = importers::CurrentImportDialog())
      if (auto* cancel = qobject_cast<QPushButton*>(dialog->GetDlgItemWidget(IDCANCEL))) cancel->click();
  });
  const HpglRun run = ReadText(text);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.box, "");
  // Stopped early: far fewer segments than the file holds.
  EXPECT_LT(std::count(run.trace.begin(), run.trace.end(), 'L'), 200);
}
