// Imports and exports through installed plug-ins: the suite's own plug-ins, copied from the build
// into the private root, for what the host hands them and does with their results (one undo step
// "Import", the group selected, nothing at all after a failure or an empty result, the IGES
// options and log). The tests' own plug-in (tests/plugin) stands in for the IGES plug-in only
// where the host must cope with a list that no real plug-in gives (objects listed twice, or
// inside a group that is listed too).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "exchange_testsupport.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"
#include "shell/igeshost.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "win/tempfile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEpsEntry = 6, kDxfEntry = 4, kStlEntry = 11, kIgesEntry = 8, kIgesExportEntry = 6;

class PluginImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    switches_[0] = 1, switches_[1] = 0, switches_[2] = 1, switches_[3] = 0;
    // The IGES options dialog: points and surfaces only, unless a test says otherwise.
    exchange::Prompts().igesOptions = [](int mode, int switches[4], const std::string& file, const std::string& log) {
      ++Script().calls;
      Script().title = std::to_string(mode) + " " + file + " " + log;
      if (!Script().accept) return false;
      for (int i = 0; i < 4; ++i) switches[i] = PluginImportTest::switches_[i];
      return true;
    };
  }
  // The built plug-in (or library) of that file name, into the private root's bin/ under `as`.
  void Install(const char* file, const char* as = nullptr) {
    fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/" + file, Path("bin/") + (as ? as : file));
  }
  void InstallEps() {
    Install("Epsin.so");
    fs::copy(std::string(QV_TEST_ROOT) + "/FILTRES", Path("FILTRES"), fs::copy_options::recursive);
  }
  // Runs "Import..." on a file holding `text`, under the 1-based filter entry.
  void Import(int entry, const std::string& name, const std::string& text) {
    const std::string file = Path(name.c_str());
    std::ofstream(file, std::ios::binary) << text;
    Script().filterIndex = entry;
    Script().path = file;
    Run(32769);
  }
  void Export(const std::string& name) {
    Script().filterIndex = kIgesExportEntry;
    Script().path = Path(name.c_str());
    Run(32770);
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The objects of a kind anywhere below the layer.
  template <class T>
  static std::vector<T*> Below(CObDrafta* object) {
    std::vector<T*> found;
    for (int i = 0; i < object->GetChildCount(); ++i) {
      CObDrafta* child = object->GetChild(i);
      if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
      for (T* t : Below<T>(child)) found.push_back(t);
    }
    return found;
  }

  static inline int switches_[4] = {1, 0, 1, 0};
};

// Three strokes of a drawing in PostScript's own names, 72 points (an inch) wide.
const char* const kThreeStrokes =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
    "newpath 0 0 moveto 72 0 lineto stroke\n"
    "newpath 0 10 moveto 72 10 lineto stroke\n"
    "newpath 0 20 moveto 36 30 lineto 72 20 lineto stroke\n";

// A flat square of 10 x 10 mm, 1 mm above the plane: two facets.
const char* const kFlatSquare =
    "solid square\n"
    " facet normal 0 0 1\n  outer loop\n   vertex 0 0 1\n   vertex 10 0 1\n   vertex 10 10 1\n  endloop\n endfacet\n"
    " facet normal 0 0 1\n  outer loop\n   vertex 0 0 1\n   vertex 10 10 1\n   vertex 0 10 1\n  endloop\n endfacet\n"
    "endsolid square\n";

}  // namespace

TEST_F(PluginImportTest, TwoDimensionalEntryAddsOneSelectedGroupAsOneStep) {
  InstallEps();
  Import(kEpsEntry, "strokes.eps", kThreeStrokes);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  EXPECT_EQ(group->GetChildCount(), 3);
  // Built at the height the host handed: the material's working surface.
  CCube3D box;
  group->GetBox(box);
  EXPECT_NEAR(box.GetMin().z, doc->GetTravail()->GetSurfaceZ(), 1e-12);
  EXPECT_NEAR(box.GetMax().z, doc->GetTravail()->GetSurfaceZ(), 1e-12);
  EXPECT_EQ(doc->GetSelection()->OldestFirst(), std::vector<CObDrafta*>{group});
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(layer->GetChildCount(), 0);
}

// A plug-in that fails after building part of the drawing, one that fails at once and one that
// draws nothing: the drawing, the undo stack and the selection stay as they were; the failures
// say their code.
TEST_F(PluginImportTest, FailedOrEmptyResultsChangeNothing) {
  InstallEps();
  const Bytes before = Snapshot();
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> said;
  } cases[] = {
      {"fails after two strokes",
       "%!PS\n%%BoundingBox: 0 0 1 1\n0 0 moveto 1 1 lineto stroke\n0 0 moveto 2 2 lineto stroke\n1 1 moveto 5 lineto\n",
       {"Importation error : 2"}},
      {"fails at once", "not PostScript at all\n", {"Importation error : 20"}},
      {"draws nothing", "%!PS\n%%BoundingBox: 0 0 1 1\n10 10 moveto\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Import(kEpsEntry, "art.eps", c.text);
    EXPECT_EQ(TakeMessages(), c.said);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(doc->GetSelection()->IsEmpty());
  }
}

// The mesh entry gets the projection chosen in its dialog: the matrix (here a scale of 2 in the
// plane) and the grid size reach the plug-in, whose relief covers the scaled square; the choice
// is offered again, and a cancelled dialog does not call the plug-in.
TEST_F(PluginImportTest, MeshEntryGetsTheProjectionRecord) {
  Install("Stlin.so");
  exchange::Prompts().meshProjection = [](const char* suffix, int& view, int& resolution, double rotations[3],
                                          double matrix[16]) {
    EXPECT_STREQ(suffix, " STL");
    view = 2;
    resolution = 50;
    rotations[1] = 30;
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? (i < 10 ? 2 : 1) : 0;
    return true;
  };
  Import(kStlEntry, "square.stl", kFlatSquare);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  const std::vector<CVbitmap*> reliefs = Below<CVbitmap>(layer);
  ASSERT_EQ(reliefs.size(), 1u);
  CVbitmap* relief = reliefs[0];
  EXPECT_EQ(VbitmapGetNbX(relief), 50);
  const double spanX = VbitmapGetXi(relief, VbitmapGetNbX(relief) - 1) - VbitmapGetXi(relief, 0);
  EXPECT_NEAR(spanX, 0.020, 0.020 / 49 + 1e-9);  // twice the 10 mm of the file
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(exchange::State().meshView, 2);
  EXPECT_EQ(exchange::State().meshResolution, 50);
  EXPECT_EQ(exchange::State().meshRotations[1], 30);
  exchange::Prompts().meshProjection = [](const char*, int&, int&, double*, double*) { return false; };
  Import(kStlEntry, "square.stl", kFlatSquare);
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(Steps(), 1);
}

// The older DXF library, run by the import library: what it builds comes back through the
// program's private temporary file as a new layer, and no temporary file stays, after a
// success or a failure.
TEST_F(PluginImportTest, IngraRunsTheOlderDxfLibraryThroughAPrivateTemporaryFile) {
  Install("libIngra.so");
  Install("IngraTestFormat.so", "DXF2DIN.so");
  auto temporaries = [] {
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(qv::TempFolder()))
      n += e.path().filename().string().rfind("KKK", 0) == 0 ? 1 : 0;
    return n;
  };
  const int left = temporaries();
  CTravail* root = doc->GetTravail();
  const int layers = root->GetChildCount();
  Import(kDxfEntry, "part.dxf", "collection 0\nsegment 0 0 10 0\nsegment 10 0 10 10\nmarker 5 5\n");
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(root->GetChildCount(), layers + 1);
  CObDrafta* added = root->GetChild(root->GetChildCount() - 1);
  EXPECT_EQ(Below<CCourbe>(added).size(), 1u);  // the two segments continue one curve
  EXPECT_EQ(Below<CMarker>(added).size(), 1u);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(temporaries(), left);

  const Bytes before = Snapshot();
  Import(kDxfEntry, "part.dxf", "collection 0\nsegment 0 0 1 0\nfail\n");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(temporaries(), left);
}

// The IGES plug-in round trip: the selection exported (markers, curves), the options dialog told
// the file and its log, the file read back with the switches chosen: the objects on the layer,
// unselected, in one step; the switches offered again; a damaged file says where the reason is;
// a cancelled dialog changes nothing.
TEST_F(PluginImportTest, IgesExportAndImportThroughTheHost) {
  Install("Surfin.so");
  auto* curve = new CCourbe;
  curve->AddRectangle(0, 0, 0.01, 0.01, 0);
  curve->RefreshBox();
  auto* marker = new CMarker;
  marker->SetPosition(0.02, 0.03, 0);
  marker->RefreshBox();
  CZone* group = AddGroup({curve, marker});
  SelectInOrder({group});
  const Bytes drawing = Snapshot();
  switches_[0] = switches_[1] = 1;
  Export("part");
  EXPECT_EQ(Script().title, "1 " + Path("part.IGS") + " " + Path("part.msg"));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Snapshot(), drawing);  // the objects stay the drawing's, unchanged
  const std::string written = Read(Path("part.IGS"));
  ASSERT_FALSE(written.empty());

  doc->GetSelection()->RemoveAll();
  const int before = layer->GetChildCount();
  Import(kIgesEntry, "back.igs", written);
  EXPECT_EQ(Script().title, "0 " + Path("back.igs") + " " + Path("back.txt"));
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_GT(layer->GetChildCount(), before);
  std::vector<CMarker*> markers;
  for (int i = before; i < layer->GetChildCount(); ++i)
    for (CMarker* m : Below<CMarker>(layer->GetChild(i))) markers.push_back(m);
  ASSERT_EQ(markers.size(), 1u);
  std::vector<CCourbe*> curves;
  for (int i = before; i < layer->GetChildCount(); ++i)
    for (CCourbe* c : Below<CCourbe>(layer->GetChild(i))) curves.push_back(c);
  // The rectangle comes back whole: one curve of one closed contour.
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_NE(curves[0]->GetContour(0), nullptr);
  EXPECT_EQ(curves[0]->GetContour(1), nullptr);
  EXPECT_TRUE(curves[0]->GetContour(0)->IsClosed());
  CCube3D sides;
  for (CCourbe* c : curves) {
    c->RefreshBox();
    CCube3D box;
    c->GetBox(box);
    if (c == curves[0]) sides = box;
    CCube3D both;
    both.Union(sides, box);
    sides = both;
  }
  EXPECT_NEAR(sides.GetMin().x, 0, 1e-9);
  EXPECT_NEAR(sides.GetMin().y, 0, 1e-9);
  EXPECT_NEAR(sides.GetMax().x, 0.01, 1e-9);
  EXPECT_NEAR(sides.GetMax().y, 0.01, 1e-9);
  double x, y, z;
  markers[0]->GetPosition(x, y, z);
  EXPECT_NEAR(x, 0.02, 1e-9);
  EXPECT_NEAR(y, 0.03, 1e-9);
  EXPECT_TRUE(doc->GetSelection()->IsEmpty());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");

  // Points switched off: the marker does not come back, and the choice is kept.
  switches_[0] = 0;
  const int now = layer->GetChildCount();
  Import(kIgesEntry, "back.igs", written);
  TakeMessages();
  EXPECT_EQ(exchange::State().igesSwitches[0], 0);
  std::vector<CMarker*> again;
  for (int i = now; i < layer->GetChildCount(); ++i)
    for (CMarker* m : Below<CMarker>(layer->GetChild(i))) again.push_back(m);
  EXPECT_TRUE(again.empty());

  const Bytes kept = Snapshot();
  const int steps = Steps();
  switches_[0] = 1;
  Import(kIgesEntry, "cut.igs", written.substr(0, 300));
  const std::vector<std::string> said = TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Nothing was imported from the IGES file " + Path("cut.igs")), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(Path("cut.txt")), std::string::npos) << said[0];

  // A solid whose only face lies on a plane, which the IGES library does not read: the message
  // says why nothing came.
  const auto line = [](const std::string& data, char section, int number) {
    char text[96];
    std::snprintf(text, sizeof text, "%-72s%c%07d\n", data.c_str(), section, number);
    return std::string(text);
  };
  const auto pline = [&](const std::string& data, int de, int number) {
    char field[16];
    std::snprintf(field, sizeof field, "%8d", de);
    return line((data + std::string(64 - data.size(), ' ') + field).c_str(), 'P', number);
  };
  const std::string planar =
      line("planar face", 'S', 1) + line("1H,,1H;;", 'G', 1) +
      line("     190       1       0       0       0       0       0       000000000", 'D', 1) +
      line("     190       0       0       1       0", 'D', 2) +
      line("     510       2       0       0       0       0       0       000000000", 'D', 3) +
      line("     510       0       0       1       0", 'D', 4) + pline("190,0,0;", 1, 1) + pline("510,1,0,1;", 3, 2) +
      line("S      1G      1D      4P      2", 'T', 1);
  Import(kIgesEntry, "planar.igs", planar);
  const std::vector<std::string> planarSaid = TakeMessages();
  ASSERT_EQ(planarSaid.size(), 1u);
  EXPECT_NE(planarSaid[0].find("Nothing was imported from the IGES file " + Path("planar.igs")), std::string::npos)
      << planarSaid[0];
  EXPECT_NE(planarSaid[0].find("1 faces lie on analytic surfaces (types 190 to 198), which are not read."),
            std::string::npos)
      << planarSaid[0];
  Script().accept = false;
  Import(kIgesEntry, "back.igs", written);
  EXPECT_EQ(Snapshot(), kept);
  EXPECT_EQ(Steps(), steps);
}

// The program's table hands the IGES plug-in a function for every identifier, and a file the
// plug-in cannot write is reported with its log.
TEST_F(PluginImportTest, IgesHostTableIsWholeAndAFailedExportIsReported) {
  for (int i = 0; i < kIgesHostTableSize; ++i) EXPECT_NE(IgesHostTable[i].function, nullptr) << IgesHostTable[i].id;
  Install("Surfin.so");
  auto* marker = new CMarker;
  marker->SetPosition(0.02, 0.02, 0);
  marker->RefreshBox();
  SelectInOrder({AddGroup({marker})});
  switches_[0] = 1;
  Export("missing-folder/part.igs");
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("could not be written"), std::string::npos) << messages[0];
  EXPECT_FALSE(fs::exists(Path("missing-folder/part.igs")));
}

// Only the tests' plug-in lists an object twice, or a group and then its own curve: the host
// takes each object once, and after a failure frees each once.
TEST_F(PluginImportTest, IgesObjectsListedTwiceOrInsideAGroupAreTakenOrFreedOnce) {
  Install("ExchangeTestIgesPlugin.so", "SURFIN.so");
  const Bytes before = Snapshot();
  Import(kIgesEntry, "request.dat", "shared-fail 2");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
  TakeMessages();
  Import(kIgesEntry, "request.dat", "shared 2");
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
