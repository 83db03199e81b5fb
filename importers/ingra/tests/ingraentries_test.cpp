// The import library's entries through the program's "Import...": the older DXF module is the
// tests' format module installed under its name; the library writes what it built into the
// program's temporary file, which the program reads back as layers.
#include <filesystem>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"

namespace fs = std::filesystem;

namespace {
class IngraEntriesTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    // The library the tests link: the program finds the same file, loaded once.
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
  }
  void InstallFormat() {
    fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/IngraTestFormat.so", Path("bin/DXF2DIN.so"));
  }
  int Layers() const { return doc->GetTravail()->GetChildCount(); }
};
}  // namespace

TEST_F(IngraEntriesTest, FormatModuleBuildsLayersThatTheProgramAdds) {
  InstallFormat();
  const int before = Layers();
  ImportText(3, "part.dxf",
             "collection 0\nsegment 0 0 10 0\nsegment 10 0 10 10\nmarker 5 5\ncollection 1\nsegment 0 0 1 1\n");
  EXPECT_TRUE(TakeMessages().empty());
  // One layer in the list: a new layer "Layer <n>" holding the first collection, with its curve and
  // marker and the collection inside it.
  ASSERT_EQ(Layers(), before + 1);
  CObDrafta* added = doc->GetTravail()->GetChild(Layers() - 1);
  ASSERT_EQ(added->GetChildCount(), 1);
  CObDrafta* collection = added->GetChild(0);
  ASSERT_TRUE(collection->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(collection->GetChildCount(), 3);
  EXPECT_TRUE(collection->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  EXPECT_TRUE(collection->GetChild(1)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_TRUE(collection->GetChild(2)->IsKindOf(RUNTIME_CLASS(CZone)));
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
}

TEST_F(IngraEntriesTest, MissingModuleOrFailedBuildChangesNothing) {
  const Bytes before = Snapshot();
  ImportText(3, "part.dxf", "collection 0\nsegment 0 0 1 0\n");
  const std::vector<std::string> missing = TakeMessages();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("DXF2DIN.DLL"), std::string::npos) << missing[0];
  InstallFormat();
  ImportText(3, "part.dxf", "collection 0\nsegment 0 0 1 0\nfail\n");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
}
