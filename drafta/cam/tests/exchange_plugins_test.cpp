// Imports through installed plug-ins: what the host hands the 2D entry, the mesh entry and the
// older format libraries run by Ingra, and what it does with the result (one undo step "Import",
// the group selected, nothing at all after a failure or an empty result). The plug-in is the
// tests' own (tests/plugin), installed under the names of the program's plug-ins.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "exchange_testsupport.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"

namespace fs = std::filesystem;

namespace {
class PluginImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    for (const char* name : {"EPSIN.so", "STLIN.so", "INGRA.so"})
      fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/ExchangeTestPlugin.so", Path("bin/") + name);
    fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/ExchangeTestIgesPlugin.so", Path("bin/SURFIN.so"));
    // The IGES options dialog: points and surfaces only.
    exchange::Prompts().igesOptions = [](int mode, int switches[4], const std::string& file, const std::string& log) {
      ++Script().calls;
      Script().title = std::to_string(mode) + " " + file + " " + log;
      if (!Script().accept) return false;
      switches[0] = 1;
      switches[1] = 0;
      switches[2] = 1;
      switches[3] = 0;
      return true;
    };
  }
  static std::string Seen(const std::string& file) {
    std::ifstream seen(file + ".seen");
    return std::string(std::istreambuf_iterator<char>(seen), std::istreambuf_iterator<char>());
  }
  // Runs "Import..." on a file holding the request, under the 1-based filter entry; returns
  // what the plug-in was handed.
  std::string Import(int entry, const std::string& request) {
    const std::string file = Path("request.dat");
    std::ofstream(file) << request;
    fs::remove(file + ".seen");
    Script().filterIndex = entry;
    Script().path = file;
    Run(32769);
    return Seen(file);
  }
};
}  // namespace

TEST_F(PluginImportTest, TwoDimensionalEntryAddsOneSelectedGroupAsOneStep) {
  const std::string seen = Import(5, "curves 3");
  std::ostringstream expected;
  expected << 101 << " " << doc->GetTravail()->GetSurfaceZ();
  EXPECT_EQ(seen, expected.str());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  EXPECT_EQ(group->GetChildCount(), 3);
  EXPECT_EQ(doc->GetSelection()->OldestFirst(), std::vector<CObDrafta*>{group});
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
  EXPECT_TRUE(TakeMessages().empty());
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(layer->GetChildCount(), 0);
}

TEST_F(PluginImportTest, FailedOrEmptyResultsChangeNothing) {
  const Bytes before = Snapshot();
  for (const char* request : {"fail 2", "curves 0", "fail 0"}) {
    EXPECT_FALSE(Import(5, request).empty()) << request;
    EXPECT_EQ(Snapshot(), before) << request;
    EXPECT_EQ(Steps(), 0) << request;
    EXPECT_TRUE(doc->GetSelection()->IsEmpty()) << request;
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PluginImportTest, MeshEntryGetsTheProjectionRecord) {
  exchange::Prompts().meshProjection = [](const char* suffix, int& view, int& resolution, double rotations[3],
                                          double matrix[16]) {
    EXPECT_STREQ(suffix, " STL");
    view = 2;
    resolution = 50;
    rotations[1] = 30;
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1 : 0;
    return true;
  };
  EXPECT_EQ(Import(10, "curves 1"), "101 50 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(Steps(), 1);
  // The choice is offered again.
  EXPECT_EQ(exchange::State().meshView, 2);
  EXPECT_EQ(exchange::State().meshResolution, 50);
  EXPECT_EQ(exchange::State().meshRotations[1], 30);
  // Cancelled: the plug-in is not called.
  exchange::Prompts().meshProjection = [](const char*, int&, int&, double*, double*) { return false; };
  EXPECT_EQ(Import(10, "curves 1"), "");
  EXPECT_EQ(Steps(), 1);
}

TEST_F(PluginImportTest, IngraRunsTheOlderDxfLibraryThroughAPrivateTemporaryFile) {
  const std::string seen = Import(3, "layers 2 1");
  std::istringstream words(seen);
  std::string dialog, format, entry, option, temp;
  words >> dialog >> format >> entry >> option >> temp;
  EXPECT_EQ(dialog, "101");
  EXPECT_EQ(format, "DXF2DIN.DLL");
  EXPECT_EQ(entry, "_Import@12");
  EXPECT_EQ(option, "2");
  EXPECT_EQ(fs::path(temp).filename().string().rfind("KKK", 0), 0u) << temp;
  EXPECT_FALSE(fs::exists(temp));  // read and removed
  // The first layer merged into the current one, the second a new layer.
  CTravail* root = doc->GetTravail();
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->GetChild(0)->GetChildCount(), 2);
  EXPECT_EQ(static_cast<CCalque*>(root->GetChild(1))->GetName()->Utf8(), "Layer 3");
  EXPECT_EQ(root->GetChild(1)->GetChildCount(), 1);
  EXPECT_EQ(Steps(), 1);

  // A failing format library: nothing changes and no temporary file stays.
  const Bytes before = Snapshot();
  std::istringstream failed(Import(3, "fail"));
  failed >> dialog >> format >> entry >> option >> temp;
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(PluginImportTest, IgesImportAddsEachObjectToTheLayerUnselected) {
  const std::string seen = Import(7, "curves 2");
  const std::string log = Path("request.txt");  // the file with the extension "txt"
  EXPECT_EQ(Script().title, "0 " + Path("request.dat") + " " + log);
  EXPECT_EQ(seen, "5 0 1010 " + log + " 111 1 28");
  ASSERT_EQ(layer->GetChildCount(), 2);
  EXPECT_TRUE(layer->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  EXPECT_TRUE(doc->GetSelection()->IsEmpty());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
  // The switches chosen are offered again; a failure or a cancelled dialog changes nothing.
  EXPECT_EQ(exchange::State().igesSwitches[1], 0);
  const Bytes before = Snapshot();
  TakeMessages();
  Import(7, "fail 3");
  // A failed import says where the reason is.
  const std::vector<std::string> said = TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Nothing was imported from the IGES file " + Path("request.dat")), std::string::npos);
  EXPECT_NE(said[0].find(log), std::string::npos);
  Script().accept = false;
  EXPECT_EQ(Import(7, "curves 1"), "");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 1);
}

// The plug-in makes its objects through the host's table alone: every entry holds a function, and
// the entries it calls make, check and fill the drawing's own objects.
TEST_F(PluginImportTest, IgesPluginBuildsThroughTheHostTable) {
  EXPECT_EQ(Import(7, "host"), "host 28 10100 0");
  ASSERT_EQ(layer->GetChildCount(), 2);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_TRUE(group->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  auto* marker = dynamic_cast<CMarker*>(layer->GetChild(1));
  ASSERT_NE(marker, nullptr);
  double x = 0, y = 0, z = 1;
  marker->GetPosition(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.01);
  EXPECT_DOUBLE_EQ(y, 0.02);
  EXPECT_DOUBLE_EQ(z, 0.0);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(PluginImportTest, IgesObjectsListedTwiceOrInsideAGroupAreTakenOrFreedOnce) {
  // A failure frees what the list holds, each object once.
  const Bytes before = Snapshot();
  Import(7, "shared-fail 2");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
  Import(7, "shared 2");
  // Two curves and the group, each once; the group keeps its curve.
  ASSERT_EQ(layer->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(layer->GetChild(i)->GetParent(), layer) << i;
  EXPECT_NE(layer->GetChild(0), layer->GetChild(1));
  CObDrafta* group = layer->GetChild(2);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_EQ(group->GetChild(0)->GetParent(), group);
  EXPECT_EQ(Steps(), 1);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(layer->GetChildCount(), 0);
}

TEST_F(PluginImportTest, IgesExportHandsMarkersCurvesThenSurfacesAndReportsAFailure) {
  auto* curve = new CCourbe;
  curve->AddRectangle(0, 0, 0.01, 0.01, 0);
  curve->RefreshBox();
  auto* marker = new CMarker;
  marker->SetPosition(0.02, 0.02, 0);
  marker->RefreshBox();
  CZone* group = AddGroup({curve, marker});
  SelectInOrder({group});
  const Bytes before = Snapshot();
  Script().filterIndex = 6;
  Script().path = Path("part");
  Run(32770);
  EXPECT_EQ(Script().title, "1 " + Path("part.IGS") + " " + Path("part.msg"));
  EXPECT_EQ(Seen(Path("part.IGS")), "5 1 1010 " + Path("part.msg") + " 000 1 28 CMarker CCourbe");
  EXPECT_TRUE(fs::exists(Path("part.IGS")));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Snapshot(), before);  // the objects stay the drawing's, unchanged

  Script().path = Path("fail.igs");
  Run(32770);
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(Path("fail.msg")), std::string::npos) << messages[0];
}
