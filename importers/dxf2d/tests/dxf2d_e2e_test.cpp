// The 2D DXF import in the real program: under a virtual X server, File > Import... with the
// "DXF files" entry takes a drawing that ezdxf wrote (every entity kind the module takes, nested
// block references, three layers); the drawing saved afterwards holds the geometry ezdxf reports,
// layer by layer under the file's layer names. A drawing exported as DXF 2D comes back the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "drawnpoints.h"
#include "importprogramtest.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "ownexportcurves.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

class Dxf2dEndToEnd : public ImportProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvdxf2d"); }
};

class Dxf2dOwnExportEndToEnd : public ImportProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvdxfback"); }
};

}  // namespace

TEST_F(Dxf2dEndToEnd, ImportMenuTakesAnEzdxfDrawing) {
  if (!qv::e2e::Installed("/usr/bin/python3")) GTEST_SKIP() << "no Python";
  const fs::path dxf = work_ / "docs" / "plate.dxf", expected = work_ / "docs" / "plate.txt";
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  const std::string make =
      "/usr/bin/python3 " QV_DXF2D_DATA "/ezdxf_drawing.py '" + dxf.string() + "' '" + expected.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  // File > Import... with the "DXF files" entry, then the drawing saved.
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(Import(dxf, " DXF files (*.dxf) ")) << Log();
  // The outline's constant width is said: only its centre line comes in.
  EXPECT_NE(message.find("1 polyline has widths: only its centre line is imported."), std::string::npos) << message;
  ASSERT_EQ(SaveAsAndQuit(drawing), 0) << Log();
  ASSERT_TRUE(fs::exists(drawing)) << Log();

  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  // The empty first layer of the build goes into the current one; the file's three layers are new
  // layers of their own names, each with the geometry ezdxf reports on it.
  CTravail* work = back.GetTravail();
  std::map<std::string, DrawnPoints> layers;
  for (int i = 1; i < work->GetChildCount(); ++i)
    layers[static_cast<CCalque*>(work->GetChild(i))->GetName()->Utf8()].Add(work->GetChild(i));
  EXPECT_EQ(work->GetChildCount(), 4);
  ASSERT_EQ(layers.size(), 3u);
  for (const char* name : {"Outline", "Holes", "Marks"}) EXPECT_EQ(layers.count(name), 1u) << name;
  EXPECT_GT(layers["Holes"].conics, 0);
  std::ifstream in(expected);
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string layer, kind;
    DrawnPoint p{};
    words >> layer >> kind >> p.x >> p.y;
    if (layer == "count" || kind == "TEXT" || kind == "MTEXT") continue;
    ASSERT_EQ(layers.count(layer), 1u) << line;
    const DrawnPoints& drawn = layers[layer];
    if (kind == "ARCMID" || kind == "CURVEPT")
      EXPECT_LT(DistanceToCurves(drawn.curves, p), 1e-6) << line;
    else
      EXPECT_TRUE(HasDrawnPoint(kind == "POINT" ? drawn.markers : drawn.onCurve, p)) << line;
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

// A drawing exported with File > Export... as "DXF 2D" and imported again with File > Import...:
// the import's layer (the export's layer "0") holds the drawing's curves point for point, its arcs
// as arcs.
TEST_F(Dxf2dOwnExportEndToEnd, TheSuitesOwnExportComesBackTheSame) {
  const fs::path original = work_ / "docs" / "own.kxd", dxf = work_ / "docs" / "own.dxf";
  const fs::path drawing = work_ / "docs" / "back.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto* curve = new CCourbe;
    AddOwnExportCurves(*curve);
    curve->RefreshBox();
    auto* group = new CZone;
    group->AddChild(curve);
    group->RefreshBox();
    static_cast<CCalque*>(doc.GetTravail()->GetChild(0))->AddChild(group);
    ASSERT_TRUE(doc.OnSaveDocument(original.c_str()));
  }
  ASSERT_TRUE(StartWith(original)) << Log();
  ASSERT_TRUE(MenuCommand({"Edit", "Select all"}));
  Sleep(300);
  ASSERT_TRUE(Export(dxf, " DXF 2D (*.dxf) ")) << Log();
  ASSERT_TRUE(Import(dxf, " DXF files (*.dxf) ")) << Log();
  EXPECT_EQ(message, "");
  ASSERT_EQ(SaveAsAndQuit(drawing), 0) << Log();

  std::unique_ptr<CDraftaDoc> back = ReadBack(drawing);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(LayerNames(*back), (std::vector<std::string>{"Layer 1", "0"}));
  DrawnPoints before, after;
  before.Add(back->GetTravail()->GetChild(0));
  after.Add(back->GetTravail()->GetChild(1));
  EXPECT_GT(after.conics, 0);
  ASSERT_FALSE(before.onCurve.empty());
  // Within the export's six decimals of a millimetre.
  for (const DrawnPoint& p : before.onCurve) EXPECT_TRUE(HasDrawnPoint(after.onCurve, p, 1e-6)) << p.x << " " << p.y;
  for (const DrawnPoint& p : after.onCurve) EXPECT_TRUE(HasDrawnPoint(before.onCurve, p, 1e-6)) << p.x << " " << p.y;
}
