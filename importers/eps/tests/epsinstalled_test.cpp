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

namespace {
// The path lines of an EPS file of the export: from the line after "%%Note:" to "%%PageTrailer".
std::string EpsExportPaths(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  const size_t note = text.find("%%Note:");
  const size_t end = text.find("%%PageTrailer");
  if (note == std::string::npos || end == std::string::npos || end < note) return "no path section";
  const size_t start = text.find('\n', note);
  return start == std::string::npos || start > end ? "" : text.substr(start + 1, end - start - 1);
}
}  // namespace

TEST_F(EpsInstalledTest, OwnExportReadsBackWithItsGeometry) {
  // A closed outline (filled: F), a circle (arcs as cubic curves) and an open line (stroked: S).
  auto* rectangle = new CCourbe;
  rectangle->AddRectangle(0.01, 0.02, 0.06, 0.045, 0);
  auto* circle = new CCourbe;
  circle->AddCircle(0.1, 0.05, 0.115, 0.05, 0);
  auto* line = new CCourbe;
  const CVect3D points[3] = {CVect3D(0.0, 0.1, 0), CVect3D(0.03, 0.12, 0), CVect3D(0.07, 0.1, 0)};
  line->AddPolyline(points, 3);
  for (CCourbe* c : {rectangle, circle, line}) c->RefreshBox();
  CZone* drawn = AddGroup({rectangle, circle, line});
  SelectInOrder({drawn});
  Script().filterIndex = 3;
  Script().path = Path("own.eps");
  Run(32770);
  ASSERT_TRUE(TakeMessages().empty());
  const std::string exported = EpsExportPaths(Path("own.eps"));
  ASSERT_NE(exported.find(" c\r\n"), std::string::npos) << exported;
  ASSERT_NE(exported.find("F\r\n"), std::string::npos) << exported;
  ASSERT_NE(exported.find("S\r\n"), std::string::npos) << exported;

  Script().filterIndex = 6;
  Script().path = Path("own.eps");
  Run(32769);
  ASSERT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 2);
  CObDrafta* imported = layer->GetChild(1);
  ASSERT_EQ(imported->GetChildCount(), 3);
  CCube3D before, after;
  drawn->GetBox(before);
  imported->GetBox(after);
  // The file keeps four decimals of a point.
  const double tolerance = 0.0001 * 0.0254 / 72;
  EXPECT_NEAR(after.GetMin().x, before.GetMin().x, tolerance);
  EXPECT_NEAR(after.GetMin().y, before.GetMin().y, tolerance);
  EXPECT_NEAR(after.GetMax().x, before.GetMax().x, tolerance);
  EXPECT_NEAR(after.GetMax().y, before.GetMax().y, tolerance);

  // Every segment came back: the imported drawing exports to the same paths.
  SelectInOrder({imported});
  Script().filterIndex = 3;
  Script().path = Path("again.eps");
  Run(32770);
  ASSERT_TRUE(TakeMessages().empty());
  EXPECT_EQ(EpsExportPaths(Path("again.eps")), exported);
}
