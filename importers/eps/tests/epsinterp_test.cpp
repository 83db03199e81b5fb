// EPS path data read through a dialect profile: tokens, the operand stack, the primitives and the
// curves they build (traced in millimetres), the shipped profiles on files Ghostscript writes, and
// damaged files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "curvecalls.h"
#include "curves/courbe.h"
#include "epsin.h"
#include "geomclasses/boite.h"
#include "importentry.h"
#include "objects/zone.h"
#include "ui/app.h"
#include "dlgpourcent.h"
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
#include "ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

// The PostScript operators of the tests' dialect, one file unit a millimetre.
const char kEpsTestProfile[] =
    "test dialect\r\n\r\n\r\n\r\n\r\n"
    "\"%!PS\"\r\n\"tests\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"%%EndComments\"\r\n\"\"\r\n"
    "1\r\n0\r\n0\r\n0\r\n"
    "20\r\n"
    "\"moveto\"\r\n\"/107\"\r\n\"lineto\"\r\n\"/99\"\r\n\"curveto\"\r\n\"/43\"\r\n\"closepath\"\r\n\"/22\"\r\n"
    "\"newpath\"\r\n\"/111\"\r\n\"arc\"\r\n\"/5\"\r\n\"arcn\"\r\n\"/6\"\r\n\"rmoveto\"\r\n\"/134\"\r\n"
    "\"rlineto\"\r\n\"/133\"\r\n\"rcurveto\"\r\n\"/122\"\r\n\"copy\"\r\n\"/25\"\r\n\"roll\"\r\n\"/135\"\r\n"
    "\"exch\"\r\n\"/62\"\r\n\"dup\"\r\n\"/56\"\r\n\"pop\"\r\n\"/117\"\r\n\"count\"\r\n\"/26\"\r\n"
    "\"currentpoint\"\r\n\"/40\"\r\n\"clear\"\r\n\"/18\"\r\n"
    "\"origin\"\r\n\"+0 +0.5 -.5 /107 /117\"\r\n"
    "\"bad\"\r\n\"/\"\r\n";

struct EpsRun {
  int result = -1;
  std::string trace;
  std::string box;
  int objects = 0;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // metres
};

class EpsInterpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    folder = fs::temp_directory_path() / ("epsin-run-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "profiles");
    std::ofstream(folder / "profiles" / "TEST.DPS", std::ios::binary) << kEpsTestProfile;
  }
  void TearDown() override {
    importers::SetCurveTrace(nullptr);
    fs::remove_all(folder);
  }
  // The body after the header lines that the tests' profile expects.
  EpsRun ReadBody(const std::string& body, double z = 0) {
    return ReadText("%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n" + body, (folder / "profiles").string(), z);
  }
  EpsRun ReadText(const std::string& text, const std::string& profiles, double z = 0) {
    const std::string path = (folder / "file.eps").string();
    std::ofstream(path, std::ios::binary) << text;
    return ReadPath(path, profiles, z);
  }
  EpsRun ReadPath(const std::string& path, const std::string& profiles, double z = 0) {
    EpsRun run;
    qv::ui::MessageBoxRecorder boxes;
    CZone zone;
    importers::SetCurveTrace(&run.trace);
    run.result = epsin::EpsImportWithProfiles(nullptr, 101, path.c_str(), &zone, z, profiles);
    importers::SetCurveTrace(nullptr);
    run.objects = zone.GetChildCount();
    if (run.objects) {
      zone.RefreshBox();
      CCube3D b;
      zone.GetBox(b);
      run.xmin = b.GetMin().x;
      run.ymin = b.GetMin().y;
      run.xmax = b.GetMax().x;
      run.ymax = b.GetMax().y;
    }
    EXPECT_LE(boxes.Count(), 1u);
    if (boxes.Count()) run.box = boxes.Last().text;
    return run;
  }
  std::string Fixture(const char* name) const {
    std::ifstream in(std::string(QV_Epsin_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path folder;
};

}  // namespace

TEST_F(EpsInterpTest, TokensAndTheOperandStack) {
  struct Case {
    const char* body;
    const char* trace;
  } cases[] = {
      {"10 20 moveto 30 40 lineto", "M 10 20 0\nL 30 40 0\n"},
      // The radix number is not pushed; an exponent is; a lone minus sign is 0.
      {"1.5e3 16#FF - moveto", "M 1500 0 0\n"},
      // Unmapped words do nothing; their operands stay until a stack primitive takes them.
      {"1 2 3 setrgbcolor 4 5 moveto", "M 4 5 0\n"},
      {"1 2 3 setrgbcolor clear 4 5 moveto 6 7 fill lineto", "M 4 5 0\nL 6 7 0\n"},
      // Procedures, strings, arrays, dictionaries, comments and literal names are skipped whole.
      {"{ 0 0 moveto 9 9 lineto } (a (nested) ) string) [1 2] <<>> % 8 8 lineto\n/name 1 2 moveto",
       "M 1 2 0\n"},
      {"(\\) 7 7 moveto) 1 2 moveto", "M 1 2 0\n"},
      // Stack primitives.
      {"1 2 exch moveto", "M 2 1 0\n"},
      {"5 dup moveto", "M 5 5 0\n"},
      {"1 2 3 pop moveto", "M 1 2 0\n"},
      {"1 2 2 copy moveto lineto", "M 1 2 0\nL 1 2 0\n"},
      {"1 2 3 3 1 roll pop moveto", "M 3 1 0\n"},
      {"1 2 3 3 -1 roll pop moveto", "M 2 3 0\n"},
      {"1 2 3 4 3 7 roll pop pop moveto", "M 1 4 0\n"},
      {"7 count moveto", "M 7 1 0\n"},
      {"3 4 moveto currentpoint lineto", "M 3 4 0\nL 3 4 0\n"},
      // A macro's constants.
      {"9 origin", "M 0.5 -0.5 0\n"},
      // Words and numbers end at brackets and at characters of no class.
      {"1 2 moveto[3 4]5 6/x lineto", "M 1 2 0\nL 5 6 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const EpsRun run = ReadBody(c.body);
    EXPECT_EQ(run.result, 1) << run.box;
    EXPECT_EQ(run.trace, c.trace);
  }
}

TEST_F(EpsInterpTest, PathsBecomeCurvesOfTheGroup) {
  struct Case {
    const char* body;
    const char* trace;
    int curves;
  } cases[] = {
      // closepath draws the line back; the sub-path is closed when the next one starts.
      {"0 0 moveto 10 0 lineto 10 10 lineto closepath 20 20 moveto 30 20 lineto",
       "M 0 0 0\nL 10 0 0\nL 10 10 0\nL 0 0 0\nZ\nM 20 20 0\nL 30 20 0\n", 1},
      // ... but not at the end of the data.
      {"0 0 moveto 10 0 lineto 10 10 lineto closepath", "M 0 0 0\nL 10 0 0\nL 10 10 0\nL 0 0 0\n", 1},
      // Every newpath starts another curve; two in a row make one.
      {"newpath 0 0 moveto 1 0 lineto newpath newpath 5 5 moveto 6 5 lineto newpath",
       "M 0 0 0\nL 1 0 0\nM 5 5 0\nL 6 5 0\n", 2},
      {"1 1 moveto 2 3 4 5 6 7 curveto 1 1 1 1 1 1 rcurveto",
       "M 1 1 0\nC 2 3 0 4 5 0 6 7 0\nC 7 8 0 7 8 0 7 8 0\n", 1},
      {"1 1 moveto 2 2 rmoveto 1 0 rlineto", "M 1 1 0\nZ\nM 3 3 0\nL 4 3 0\n", 1},
      // Arcs: a full circle when the angles are equal, a quarter turn from 0 to 450 degrees.
      {"0 0 10 0 0 arc", "M 10 0 0\nA+ 10 0 0 0 0 0\n", 1},
      {"0 0 10 0 450 arc", "M 10 0 0\nA+ 0 10 0 0 0 0\n", 1},
      {"0 0 10 0 360 arc", "M 10 0 0\nA+ 10 0 0 0 0 0\n", 1},
      {"0 0 10 90 -270 arcn", "M 0 10 0\nA- 0 10 0 0 0 0\n", 1},
      // End angles on the other side run the operator's way round, as PostScript draws them.
      {"0 0 10 90 270 arcn", "M 0 10 0\nA- 0 -10 0 0 0 0\n", 1},
      {"0 0 10 90 0 arc", "M 0 10 0\nA+ 10 0 0 0 0 0\n", 1},
      {"0 0 10 90 0 arcn", "M 0 10 0\nA- 10 0 0 0 0 0\n", 1},
      {"20 0 moveto 0 0 10 0 90 arc", "M 20 0 0\nL 10 0 0\nA+ 0 10 0 0 0 0\n", 1},
      {"10 0 moveto 0 0 10 0 90 arc", "M 10 0 0\nA+ 0 10 0 0 0 0\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const EpsRun run = ReadBody(c.body);
    EXPECT_EQ(run.result, 1) << run.box;
    EXPECT_EQ(run.trace, c.trace);
    EXPECT_EQ(run.objects, c.curves);
  }
  const EpsRun high = ReadBody("0 0 moveto 1 0 lineto", 0.004);
  EXPECT_EQ(high.trace, "M 0 0 4\nL 1 0 4\n");
  // Nothing drawn: nothing to add, no error.
  const EpsRun empty = ReadBody("newpath 1 2 3 showpage");
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.objects, 0);
}

TEST_F(EpsInterpTest, ErrorsStopTheImportWithTheirCode) {
  struct Case {
    std::string body;
    int code;
  } cases[] = {
      {"1 2 lineto", epsin::kEpsNoCurrentPoint},
      {"1 2 rmoveto", epsin::kEpsNoCurrentPoint},
      {"currentpoint", epsin::kEpsNoCurrentPoint},
      {"0 0 moveto 1 lineto", epsin::kEpsTooFewOperands},
      {"exch", epsin::kEpsTooFewOperands},
      {"1 2 5 copy", epsin::kEpsCountTooLarge},
      {"1 2 5 1 roll", epsin::kEpsCountTooLarge},
      {"0 0 0 0 90 arc", epsin::kEpsRadius},
      {"bad", epsin::kEpsNoPrimitive},
      {"abcdefghijklmnopqrstu", epsin::kEpsWordTooLong},
      {std::string(49, '1'), epsin::kEpsNumberTooLong},
      {"{ ) }", epsin::kEpsUnbalanced},
  };
  // 200 operands fit; the 201st does not.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "1 ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 30));
    const EpsRun run = ReadBody(c.body);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.box, "Importation error : " + std::to_string(c.code));
  }
  EXPECT_EQ(ReadBody(many).result, 1);
  EXPECT_EQ(ReadBody(many + "1 ").box, "Importation error : 1");
  EXPECT_EQ(ReadBody("abcdefghijklmnopqrst 0 0 moveto").result, 1);  // twenty characters are a word
  EXPECT_EQ(ReadBody("{ 1 2 moveto").result, 1);                     // the data ends inside the group
  const EpsRun missing = ReadPath((folder / "none.eps").string(), (folder / "profiles").string());
  EXPECT_EQ(missing.box, "Importation error : 22");
  const EpsRun unknown = ReadText("plain text\n", (folder / "profiles").string());
  EXPECT_EQ(unknown.box, "Importation error : 20");
}

TEST_F(EpsInterpTest, ShippedProfileOfTheDescriptionOperatorsBuildsRectanglesAndCurves) {
  // The page-description operators with the shipped profile: "re" is a closed rectangle, "v" and
  // "y" take the current point or the end as a control point.
  const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: (eps2write)\n%%EndPageSetup\n";
  const std::string profiles = QV_EPSIN_PROFILES;
  const EpsRun rectangle = ReadText(head + "10 w 0 g 100 200 300 400 re S\nendstream\n", profiles);
  const EpsRun drawn = ReadText(head + "100 200 m 100 600 l 400 600 l 400 200 l h S\nendstream\n", profiles);
  ASSERT_EQ(rectangle.result, 1) << rectangle.box;
  EXPECT_EQ(rectangle.trace, drawn.trace);
  EXPECT_EQ(std::count(rectangle.trace.begin(), rectangle.trace.end(), 'L'), 4);
  const EpsRun v = ReadText(head + "0 0 m 10 10 20 0 v 30 30 40 0 y S\nendstream\n", profiles);
  const EpsRun c = ReadText(head + "0 0 m 0 0 10 10 20 0 c 30 30 40 0 40 0 c S\nendstream\n", profiles);
  ASSERT_EQ(v.result, 1) << v.box;
  EXPECT_EQ(v.trace, c.trace);
}

TEST_F(EpsInterpTest, FilesWrittenByGhostscriptKeepTheirGeometry) {
  if (std::system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
  // A square of 72 points (25.4 mm), a circle of radius 30 points and a curve, as PostScript.
  const std::string source = (folder / "drawing.eps").string();
  std::ofstream(source) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 70 70 390 240\n%%EndComments\n"
                           "newpath 72 72 moveto 144 72 lineto 144 144 lineto 72 144 lineto closepath stroke\n"
                           "newpath 200 200 30 0 360 arc stroke\n"
                           "newpath 300 100 moveto 320 150 360 150 380 100 curveto stroke\nshowpage\n";
  const std::string written = (folder / "written.eps").string();
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=eps2write -dCompressPages=false -sOutputFile=" +
                              written + " " + source + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string profiles = QV_EPSIN_PROFILES;
  const EpsRun ours = ReadPath(source, profiles);
  const EpsRun theirs = ReadPath(written, profiles);
  ASSERT_EQ(ours.result, 1) << ours.box;
  ASSERT_EQ(theirs.result, 1) << theirs.box;
  EXPECT_EQ(ours.objects, 3);
  EXPECT_EQ(theirs.objects, 3);
  const double point = 0.0254 / 72;
  // The curve's box covers its control points; both readings must agree with the drawing.
  EXPECT_NEAR(ours.xmin, 72 * point, 1e-9);
  EXPECT_NEAR(ours.ymin, 72 * point, 1e-9);
  EXPECT_NEAR(ours.xmax, 380 * point, 1e-9);
  EXPECT_NEAR(ours.ymax, 230 * point, 1e-9);  // the circle's top
  for (double a : {theirs.xmin - ours.xmin, theirs.ymin - ours.ymin, theirs.xmax - ours.xmax,
                   theirs.ymax - ours.ymax})
    EXPECT_NEAR(a, 0, 0.1 * point);
}

TEST_F(EpsInterpTest, TruncatedAndDamagedFilesNeverCrash) {
  const std::string file = Fixture("shapes.eps");
  const std::string profiles = QV_EPSIN_PROFILES;
  ASSERT_GT(file.size(), 100u);
  const EpsRun whole = ReadText(file, profiles);
  ASSERT_EQ(whole.result, 1) << whole.box;
  EXPECT_GE(whole.objects, 3);
  for (size_t n = 0; n < file.size(); ++n) {
    const EpsRun run = ReadText(file.substr(0, n), profiles);
    ASSERT_TRUE(run.result == 0 || run.result == 1) << n;
    if (run.result == 0) EXPECT_NE(run.box, "") << n;
  }
  std::mt19937 random(27);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = file;
    for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    const EpsRun run = ReadText(damaged, profiles);
    ASSERT_TRUE(run.result == 0 || run.result == 1) << round;
    if (run.result == 0) EXPECT_NE(run.box, "") << round;
  }
}

TEST_F(EpsInterpTest, CancelStopsTheReadingSilently) {
  std::string body = "0 0 moveto\n";
  for (int i = 1; i <= 3000; ++i) body += std::to_string(i) + " 0 lineto\n";
  QObject scope;
  QTimer::singleShot(0, &scope, [] {
    if (CDlgPourcent* dialog = importers::CurrentImportDialog())
      if (auto* cancel = qobject_cast<QPushButton*>(dialog->GetDlgItemWidget(IDCANCEL))) cancel->click();
  });
  const EpsRun run = ReadBody(body);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.box, "");
  EXPECT_LT(std::count(run.trace.begin(), run.trace.end(), 'L'), 300);
}
