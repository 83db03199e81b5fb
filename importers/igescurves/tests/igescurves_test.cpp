// The IGES curve module through the program's call of the import library by format type code 6:
// the point and the curves (line, arc, moved ellipse, B-spline, composite) of a file land in
// metres, their arcs and conics as conic pieces; cut files give a message or what was read whole.
#include <filesystem>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "drawnpoints.h"
#include "installedimport_test.h"
#include "objects/travail.h"

namespace fs = std::filesystem;

namespace {

class IgesCurvesTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
    Install("Igs2in.so");
  }
  DrawnPoints drawn;
};

}  // namespace

TEST_F(IgesCurvesTest, CurvesOfTheFileLandInMetres) {
  const std::string file = std::string(QV_IGESCURVES_DATA) + "/curves.igs";
  CTravail* work = doc->GetTravail();
  const int before = work->GetChildCount();
  ASSERT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6), 1);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(work->GetChildCount(), before + 1);
  drawn.Add(work->GetChild(before));
  EXPECT_EQ(drawn.markers.size(), 1u);
  EXPECT_TRUE(HasDrawnPoint(drawn.markers, {5, 5}));
  // Line, arc, ellipse, B-spline and the composite (the IGES library hands a composite over as
  // its pieces, each a curve).
  EXPECT_EQ(drawn.curves.size(), 6u);
  for (DrawnPoint p : {DrawnPoint{0, 0}, DrawnPoint{40, 0}, DrawnPoint{70, 20}, DrawnPoint{50, 20},
                       DrawnPoint{70, 0}, DrawnPoint{100, 0}, DrawnPoint{0, 50}, DrawnPoint{10, 60}})
    EXPECT_TRUE(HasDrawnPoint(drawn.onCurve, p)) << p.x << " " << p.y;
  EXPECT_GT(drawn.conics, 0);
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
