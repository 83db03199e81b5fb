// The three mesh entries of "Import..." with the plug-ins installed: the program asks its
// projection dialog (scripted here), loads the plug-in from bin/ and adds the relief it builds
// as one undoable step; a refused file shows the plug-in's box and changes nothing.
#include <cmath>
#include <sstream>

#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"

namespace {

// The filter entries (1-based) of the three mesh formats.
constexpr int kMeshInstalledStl = 11, kMeshInstalledDxf = 5, kMeshInstalledAsc = 18;

std::string MeshInstalledSquare(const char* kind) {
  // A square 20 mm wide at z = 5 mm, as two triangles.
  std::ostringstream s;
  if (std::string(kind) == "stl") {
    s << "solid s\n";
    for (const char* t : {"0 0 5\n vertex 20 0 5\n vertex 20 20 5", "0 0 5\n vertex 20 20 5\n vertex 0 20 5"})
      s << " facet normal 0 0 1\n outer loop\n vertex " << t << "\n endloop\n endfacet\n";
    s << "endsolid s\n";
  } else if (std::string(kind) == "dxf") {
    s << "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  8\n0\n 10\n0\n 20\n0\n 30\n5\n 11\n20\n 21\n0\n 31\n5\n"
         " 12\n20\n 22\n20\n 32\n5\n 13\n0\n 23\n20\n 33\n5\n  0\nENDSEC\n  0\nEOF\n";
  } else {
    s << "Named object: \"Box\"\nTri-mesh, Vertices: 4     Faces: 2\nVertex list:\n"
         "Vertex 0:  X: 0     Y: 0     Z: 5\nVertex 1:  X: 20     Y: 0     Z: 5\n"
         "Vertex 2:  X: 20     Y: 20     Z: 5\nVertex 3:  X: 0     Y: 20     Z: 5\nFace list:\n"
         "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\nFace 1:    A:0 B:2 C:3 AB:1 BC:1 CA:1\n";
  }
  return s.str();
}

int g_meshInstalledResolution = 20;
std::string g_meshInstalledSuffix;

class MeshInstalledTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    for (const char* plugin : {"Stlin.so", "Dxfin.so", "Scenin.so"}) Install(plugin);
    exchange::Prompts().meshProjection = [](const char* suffix, int& view, int& resolution, double* rotations,
                                            double* matrix) {
      g_meshInstalledSuffix = suffix;
      view = 0;
      resolution = g_meshInstalledResolution;
      for (int i = 0; i < 3; ++i) rotations[i] = 0;
      for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1 : 0;
      return true;
    };
    g_meshInstalledResolution = 20;
  }
};

}  // namespace

TEST_F(MeshInstalledTest, EachFormatAddsOneReliefInOneStep) {
  const struct {
    int entry;
    const char *name, *kind, *suffix;
  } cases[] = {{kMeshInstalledStl, "square.stl", "stl", " STL"},
               {kMeshInstalledDxf, "square.dxf", "dxf", " DXF3D"},
               {kMeshInstalledAsc, "square.asc", "asc", " 3D STUDIO ASCII"}};
  int steps = 0;
  for (const auto& c : cases) {
    ImportText(c.entry, c.name, MeshInstalledSquare(c.kind));
    EXPECT_TRUE(TakeMessages().empty()) << c.name;
    EXPECT_EQ(g_meshInstalledSuffix, c.suffix);
    EXPECT_EQ(Steps(), ++steps) << c.name;
    EXPECT_EQ(UndoText(), ": Import");
    ASSERT_EQ(layer->GetChildCount(), steps) << c.name;
    CObDrafta* group = layer->GetChild(steps - 1);
    ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
    ASSERT_EQ(group->GetChildCount(), 1);
    auto* relief = dynamic_cast<CVbitmap*>(group->GetChild(0));
    ASSERT_TRUE(relief) << c.name;
    ASSERT_EQ(VbitmapGetNbX(relief), 20) << c.name;
    ASSERT_EQ(VbitmapGetNbY(relief), 20) << c.name;
    // The middle of the square stands at 5 mm.
    EXPECT_NEAR(VbitmapGetPixel(relief, 10, 10), 0.005, 1e-7) << c.name;
  }
}

TEST_F(MeshInstalledTest, RefusedFilesShowTheirBoxAndChangeNothing) {
  const Bytes before = Snapshot();
  ImportText(kMeshInstalledStl, "cut.stl", MeshInstalledSquare("stl").substr(0, 60));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : -1"});
  // Faces in a block, none among the entities.
  ImportText(kMeshInstalledDxf, "none.dxf", "  0\nSECTION\n  2\nBLOCKS\n  0\n3DFACE\n  0\nENDSEC\n  0\nEOF\n");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : 10\r\nNo ENTITIES"});
  g_meshInstalledResolution = 20000;
  ImportText(kMeshInstalledAsc, "square.asc", MeshInstalledSquare("asc"));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : -3"});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
}
