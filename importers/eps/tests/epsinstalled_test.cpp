// The EPS entry of "Import..." with the plug-in and its dialect profiles installed.
#include <filesystem>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"

namespace {
class EpsInstalledTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    Install("Epsin.so");
    std::filesystem::create_directories(Path("FILTRES"));
    for (const auto& profile : std::filesystem::directory_iterator(QV_EPSIN_PROFILES))
      std::filesystem::copy_file(profile.path(), Path("FILTRES/") + profile.path().filename().string());
  }
};
}  // namespace

TEST_F(EpsInstalledTest, PathsBecomeCurvesAtTheWorkingSurface) {
  ImportText(5, "art.eps",
             "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
             "newpath 0 0 moveto 72 0 lineto 72 72 lineto closepath stroke\n"
             "newpath 36 36 10 0 360 arc fill\n");
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 2);
  CCube3D box;
  group->GetBox(box);
  EXPECT_NEAR(box.GetMax().x, 0.0254, 1e-9);  // 72 points
  const double z = doc->GetTravail()->GetSurfaceZ();
  EXPECT_NEAR(box.GetMin().z, z, 1e-12);
  EXPECT_NEAR(box.GetMax().z, z, 1e-12);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(EpsInstalledTest, UnknownOrDamagedFilesAreRefusedWithTheirCode) {
  const Bytes before = Snapshot();
  ImportText(5, "art.eps", "not PostScript at all\n");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : 20"});
  ImportText(5, "art.eps", "%!PS\n%%BoundingBox: 0 0 1 1\n0 0 moveto 1 1 lineto 5 lineto\n");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : 2"});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
  // Without the profiles nothing is recognised.
  std::filesystem::remove_all(Path("FILTRES"));
  ImportText(5, "art.eps", "%!PS\n%%BoundingBox: 0 0 1 1\n0 0 moveto 1 1 lineto\n");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : 20"});
}

TEST_F(EpsInstalledTest, ImportsThroughDifferentPlugInsInARow) {
  // Each plug-in is unloaded after its import; the next one's dialog must not use anything of it.
  Install("Hpglin.so");
  const char* eps = "%!PS\n%%BoundingBox: 0 0 1 1\n0 0 moveto 72 0 lineto stroke\n";
  ImportText(5, "a.eps", eps);
  ImportText(6, "a.plt", "PD;PA400,0;");
  ImportText(5, "a.eps", eps);
  ImportText(6, "a.plt", "PD;PA400,0;");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(layer->GetChildCount(), 4);
}
