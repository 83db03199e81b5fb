// The metafile entry of "Import..." with the plug-in installed: a picture becomes one group of its
// objects, sized by its frame and centred on the plate; a file that is no metafile, or a damaged
// one, shows its box and changes nothing; a picture with nothing to draw adds nothing silently.
#include <random>
#include <string>

#include "../../../drafta/curves/tests/emfbuilder.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "text/paragraphe.h"

namespace {

constexpr int kWmfEntry = 15;

class WmfinInstalledTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    Install("Wmfin.so");
  }
  static std::string Text(const emftest::MetaBytes& b) { return std::string(b.begin(), b.end()); }
};

// A 40 x 20 mm picture: a rectangle over its whole bounds and an ellipse inside.
emftest::MetaBytes Drawing() {
  return emftest::EmfBuilder(0, 0, 400, 200, 0, 0, 4000, 2000)
      .Words(43, {0, 0, 400, 200})
      .Words(42, {100, 50, 300, 150})
      .Finish();
}

}  // namespace

TEST_F(WmfinInstalledTest, PictureBecomesOneGroupOfItsObjects) {
  ImportText(kWmfEntry, "drawing.emf", Text(Drawing()));
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(group->GetChildCount(), 2);
  EXPECT_NE(dynamic_cast<CCourbe*>(group->GetChild(0)), nullptr);
  CCube3D box;
  group->GetBox(box);
  EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 0.040, 1e-9);
  EXPECT_NEAR(box.GetMax().y - box.GetMin().y, 0.020, 1e-9);
  EXPECT_EQ(UndoText(), ": Import");
}

TEST_F(WmfinInstalledTest, DamagedOrForeignFilesShowTheirBoxAndChangeNothing) {
  const emftest::MetaBytes whole = Drawing();
  struct Case {
    const char* what;
    std::string content;
    const char* reason;
  } cases[] = {
      {"a text file", "not a picture\n", "The file is not a metafile nor a clipboard file."},
      {"cut in its last record", Text(whole).substr(0, whole.size() - 6), "The metafile is truncated."},
      {"cut in its header", Text(whole).substr(0, 60), "The file is not an enhanced metafile."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = Snapshot();
    ImportText(kWmfEntry, "picture.wmf", c.content);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{std::string("Importation error : 2\r\nFile not found\r\n") + c.reason});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(layer->GetChildCount(), 0);
  }
}

TEST_F(WmfinInstalledTest, NothingToDrawAddsNothing) {
  ImportText(kWmfEntry, "empty.emf", Text(emftest::EmfBuilder(0, 0, 10, 10, 0, 0, 100, 100).Words(17, {8}).Finish()));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(layer->GetChildCount(), 0);
}

// A Windows metafile's texts and bitmaps come in through the plug-in as an enhanced metafile's
// do; every truncation of it and random byte flips show the box or import, never a half-built
// group.
TEST_F(WmfinInstalledTest, WindowsMetafileTextsAndBitmaps) {
  const emftest::MetaBytes whole = emftest::WmfTextAndBits();
  ImportText(kWmfEntry, "texts.wmf", Text(whole));
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  int paragraphs = 0, images = 0;
  for (int i = 0; i < group->GetChildCount(); ++i) {
    paragraphs += group->GetChild(i)->IsKindOf(RUNTIME_CLASS(CParagraphe)) ? 1 : 0;
    images += group->GetChild(i)->IsKindOf(RUNTIME_CLASS(CImage)) ? 1 : 0;
  }
  EXPECT_EQ(paragraphs, 2);
  EXPECT_EQ(images, 4);

  const Bytes before = Snapshot();
  for (size_t n = 0; n < whole.size(); n += 1 + n / 64) {
    SCOPED_TRACE(n);
    ImportText(kWmfEntry, "cut.wmf", Text(whole).substr(0, n));
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Importation error : 2\r\nFile not found\r\n", 0), 0u) << messages[0];
    EXPECT_EQ(layer->GetChildCount(), 1);
  }
  EXPECT_EQ(Snapshot(), before);
  std::mt19937 rng(14118);
  for (int trial = 0; trial < 60; ++trial) {
    emftest::MetaBytes flipped = whole;
    for (int k = 0; k <= trial % 3; ++k) flipped[rng() % flipped.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
    const int groups = layer->GetChildCount();
    ImportText(kWmfEntry, "flip.wmf", Text(flipped));
    const int added = layer->GetChildCount() - groups;
    EXPECT_EQ(added, TakeMessages().empty() ? added : 0) << trial;  // refused: nothing added
    EXPECT_LE(added, 1) << trial;
  }
}
