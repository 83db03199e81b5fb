// The IGES curve module through the program's call of the import library by format type code 6:
// the point and the curves (line, arc, moved ellipse, B-spline, composite) of a file land in
// metres, their arcs and conics as conic pieces; cut files give a message or what was read whole.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "drawnpoints.h"
#include "installedimport_test.h"
#include "objects/travail.h"
#include "curves/contour.h"

namespace fs = std::filesystem;

namespace {

class IgesCurvesTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
    Install("Igs2in.so");
  }
  // Imports a file of the tests' data, read whole (no message): `drawn` holds what it made.
  bool ImportWhole(const char* name) {
    const std::string file = std::string(QV_IGESCURVES_DATA) + "/" + name;
    CTravail* work = doc->GetTravail();
    const int before = work->GetChildCount();
    if (doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6) != 1 || !TakeMessages().empty() ||
        work->GetChildCount() != before + 1)
      return false;
    drawn.Add(work->GetChild(before));
    return true;
  }
  DrawnPoints drawn;
};

// The reports go to the state folder: a private one, whatever the tests before left set.
struct StateFolder {
  std::string saved;
  bool had;
  explicit StateFolder(const std::string& folder) : had(std::getenv("XDG_STATE_HOME") != nullptr) {
    if (had) saved = std::getenv("XDG_STATE_HOME");
    fs::create_directories(folder);
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
  }
  ~StateFolder() {
    if (had)
      ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }
};

// The text of the reports under the state folder (the tests make one import each into a fresh one).
std::string Reports(const std::string& folder) {
  std::string text;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".txt") {
      const Bytes bytes = ReadBytes(e.path().string());
      text.append(bytes.begin(), bytes.end());
    }
  return text;
}

}  // namespace

TEST_F(IgesCurvesTest, CurvesOfTheFileLandInMetres) {
  ASSERT_TRUE(ImportWhole("curves.igs"));
  EXPECT_EQ(drawn.markers.size(), 1u);
  EXPECT_TRUE(HasDrawnPoint(drawn.markers, {5, 5}));
  // Line, arc, ellipse, B-spline and the composite, one curve each.
  EXPECT_EQ(drawn.curves.size(), 5u);
  for (DrawnPoint p : {DrawnPoint{0, 0}, DrawnPoint{40, 0}, DrawnPoint{70, 20}, DrawnPoint{50, 20},
                       DrawnPoint{70, 0}, DrawnPoint{100, 0}, DrawnPoint{0, 50}, DrawnPoint{10, 60}})
    EXPECT_TRUE(HasDrawnPoint(drawn.onCurve, p)) << p.x << " " << p.y;
  EXPECT_GT(drawn.conics, 0);
}

// One curve of the file is one curve of the drawing, as one contour, closed where the file's curve
// is: a full circle, copious data of every form (the closed planar one closed), composite curves.
TEST_F(IgesCurvesTest, EachCurveOfTheFileIsOneContourClosedAsInTheFile) {
  ASSERT_TRUE(ImportWhole("whole_curves.igs"));
  const struct {
    const char* what;
    bool closed;
    std::vector<DrawnPoint> nodes;  // on-curve points of the one contour
  } curves[] = {
      {"circle", true, {{30, 20}}},
      {"106 form 1", false, {{0, 40}, {10, 40}, {20, 50}, {30, 40}}},
      {"106 form 2", false, {{40, 40}, {50, 40}, {60, 50}, {70, 40}}},
      {"106 form 11", false, {{80, 40}, {90, 40}, {100, 50}}},
      {"106 form 12", false, {{120, 40}, {130, 40}, {130, 50}}},
      {"106 form 63", true, {{0, 70}, {20, 70}, {20, 90}, {0, 90}}},
      {"closed composite", true, {{40, 70}, {60, 70}, {50, 90}}},
      {"open composite", false, {{80, 70}, {90, 70}, {90, 80}}},
  };
  EXPECT_EQ(drawn.curves.size(), std::size(curves));
  for (const auto& c : curves) {
    SCOPED_TRACE(c.what);
    const CCourbe* found = nullptr;
    for (const CCourbe* curve : drawn.curves) {
      DrawnPoints one;
      one.Add(const_cast<CCourbe*>(curve));
      if (HasDrawnPoint(one.onCurve, c.nodes[0])) found = curve;
    }
    ASSERT_NE(found, nullptr);
    auto* curve = const_cast<CCourbe*>(found);
    ASSERT_NE(curve->GetContour(0), nullptr);
    EXPECT_EQ(curve->GetContour(1), nullptr);
    EXPECT_EQ(curve->GetContour(0)->IsClosed(), c.closed);
    DrawnPoints one;
    one.Add(curve);
    for (const DrawnPoint& p : c.nodes) EXPECT_TRUE(HasDrawnPoint(one.onCurve, p)) << p.x << " " << p.y;
  }
}

TEST_F(IgesCurvesTest, CutFilesNeverCrash) {
  const Bytes whole = ReadBytes(std::string(QV_IGESCURVES_DATA) + "/curves.igs");
  const std::string file = Path("cut.igs");
  for (size_t n = 0; n < whole.size(); n += 37) {
    WriteBytes(file, Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
    const int result = doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6);
    // Nothing built is said; something built is imported.
    if (result == 0) EXPECT_FALSE(TakeMessages().empty()) << n;
    TakeMessages();
  }
}

// A file not read whole: the message points at the report, whose last lines say where the reading's
// own lines are (above them, in the report), not at the reading's log, which is gone.
TEST_F(IgesCurvesTest, ReportOfAFileNotReadWholePointsAtItsOwnLines) {
  StateFolder state(Path("state"));
  const Bytes whole = ReadBytes(std::string(QV_IGESCURVES_DATA) + "/whole_curves.igs");
  const std::string file = Path("cut.igs");
  WriteBytes(file, Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  EXPECT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6), 0);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string note = "The import report is ";
  const size_t at = messages[0].find(note);
  ASSERT_NE(at, std::string::npos) << messages[0];
  std::string report = messages[0].substr(at + note.size());
  report.pop_back();  // the full stop
  const Bytes bytes = ReadBytes(report);
  const std::string lines(bytes.begin(), bytes.end());
  EXPECT_NE(lines.find("The IGES file was not read whole: see the lines above."), std::string::npos) << lines;
  EXPECT_EQ(lines.find(".log"), std::string::npos) << lines;
}

// Members of a composite curve that do not meet are never bridged by a stroke the file does not
// hold: the curve is one contour for each run of members that meet, open where the file's curve
// is open, and the report names the entity and the gap.
TEST_F(IgesCurvesTest, CompositeMembersThatDoNotMeetStayApart) {
  const struct Case {
    const char* file;
    std::vector<std::vector<DrawnPoint>> contours;  // the on-curve points of each, in order
    const char* said;
  } cases[] = {
      {"composite_gap.igs", {{{0, 0}, {10, 0}}, {{50, 50}, {60, 50}}},
       "The members of entity 5 do not meet: a gap of 64.0312 mm from (10, 0, 0)"},
      {"composite_closing_gap.igs", {{{0, 0}, {10, 0}}, {{10, 10}, {0, 0}}},
       "The members of entity 5 do not meet: a gap of 10 mm from (10, 0, 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string folder = Path((std::string("state-") + c.file).c_str());
    StateFolder state(folder);
    drawn = DrawnPoints();
    ASSERT_TRUE(ImportWhole(c.file));
    ASSERT_EQ(drawn.curves.size(), 1u);
    auto* curve = const_cast<CCourbe*>(drawn.curves[0]);
    for (size_t i = 0; i < c.contours.size(); ++i) {
      CContour* contour = curve->GetContour(static_cast<int>(i));
      ASSERT_NE(contour, nullptr) << i;
      EXPECT_FALSE(contour->IsClosed()) << i;
      const CPtCtr4D* first = contour->GetPointArray()[0];
      const CPtCtr4D* last = contour->GetPointArray()[contour->GetPointArray().GetSize() - 1];
      EXPECT_NEAR(first->x / first->w * 1000, c.contours[i].front().x, 1e-6) << i;
      EXPECT_NEAR(first->y / first->w * 1000, c.contours[i].front().y, 1e-6) << i;
      EXPECT_NEAR(last->x / last->w * 1000, c.contours[i].back().x, 1e-6) << i;
      EXPECT_NEAR(last->y / last->w * 1000, c.contours[i].back().y, 1e-6) << i;
    }
    EXPECT_EQ(curve->GetContour(static_cast<int>(c.contours.size())), nullptr);
    const std::string report = Reports(folder);
    EXPECT_NE(report.find(c.said), std::string::npos) << report;
  }
}

// A curve on a surface that bounds nothing comes in as its model-space curve; a file of surfaces
// only says that this entry reads no surfaces, and which entry does.
TEST_F(IgesCurvesTest, CurvesOnSurfacesComeInAndSurfacesPointAtTheirEntry) {
  ASSERT_TRUE(ImportWhole("curve_on_surface.igs"));
  ASSERT_EQ(drawn.curves.size(), 1u);
  for (const DrawnPoint& p : {DrawnPoint{1, 2}, DrawnPoint{3, 2}}) EXPECT_TRUE(HasDrawnPoint(drawn.onCurve, p)) << p.x;
  const std::string file = std::string(QV_IGESCURVES_DATA) + "/surface_only.igs";
  EXPECT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6), 0);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("No point or curve could be imported from the IGES file. It holds surfaces"),
            std::string::npos)
      << messages[0];
  EXPECT_NE(messages[0].find("the \"IGES files\" entry"), std::string::npos) << messages[0];
}
