// The IGES curves in the real program: under a virtual X server, File > Import... with the "IGES
// curves" entry takes a file that OpenCASCADE's IGES writer made (a line, an arc, an elliptic arc,
// a B-spline and a composite curve, some placed by a transformation matrix); the drawing saved
// afterwards holds the writer's curves. The same file under the "IGES files" entry goes to the
// surface importer, which asks for its options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "drawnpoints.h"
#include "importprogramtest.h"

namespace fs = std::filesystem;

namespace {

class IgesCurvesEndToEnd : public ImportProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvigscurves"); }
};

}  // namespace

TEST_F(IgesCurvesEndToEnd, TheCurvesEntryImportsThePeersCurves) {
#ifndef QV_IGES_PEER_WRITER
  GTEST_SKIP() << "OpenCASCADE's IGES writer is not installed";
#else
  const fs::path igs = work_ / "docs" / "curves.igs", expected = work_ / "docs" / "curves.txt";
  const fs::path drawing = work_ / "docs" / "curves.kxd";
  const std::string make = std::string(QV_IGES_PEER_WRITER) + " '" + igs.string() + "' '" + expected.string() +
                           "' >'" + (work_ / "peer.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;

  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(Import(igs, " IGES curves (*.igs)")) << Log();
  EXPECT_EQ(message, "");
  // Under the surfaces' entry the surface importer asks what to read; cancelled, nothing comes.
  ASSERT_TRUE(ChooseInImportDialog(igs, " IGES files (*.igs) ")) << Log();
  EXPECT_TRUE(ClickButton("IGES Import Options", "Cancel"));
  EXPECT_TRUE(WaitImported());
  ASSERT_EQ(SaveAsAndQuit(drawing), 0) << Log();

  std::unique_ptr<CDraftaDoc> back = ReadBack(drawing);
  ASSERT_NE(back, nullptr);
  // The module names no layer: the drawing's next one.
  EXPECT_EQ(LayerNames(*back), (std::vector<std::string>{"Layer 1", "Layer 2"}));
  DrawnPoints drawn;
  drawn.Add(back->GetTravail()->GetChild(1));
  // Line, arc, elliptic arc, B-spline and the composite, one curve each; the arcs as conic pieces.
  EXPECT_EQ(drawn.curves.size(), 5u);
  EXPECT_GT(drawn.conics, 0);
  std::ifstream in(expected);
  int checked = 0;
  for (std::string line; std::getline(in, line); ++checked) {
    std::istringstream words(line);
    std::string kind;
    DrawnPoint p{};
    words >> kind >> p.x >> p.y;
    if (kind == "END")
      EXPECT_TRUE(HasDrawnPoint(drawn.onCurve, p)) << line;
    else
      EXPECT_LT(DistanceToCurves(drawn.curves, p), 1e-6) << line;
  }
  EXPECT_EQ(checked, 6 * 9);
#endif
}
