// The DXF module in the program: "Import..." with the "DXF files" entry runs it through the import
// library, and the file's layers come back as layers of the drawing.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <filesystem>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "drawntext.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"

namespace {
class Dxf2dInstalledTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    std::filesystem::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
  }
};
}  // namespace

TEST_F(Dxf2dInstalledTest, ImportCommandBuildsTheFileThroughTheModule) {
  Install("Dxf2din.so");
  CTravail* work = doc->GetTravail();
  const int before = work->GetChildCount();
  ImportText(3, "part.dxf",
             "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nCut\n10\n0\n20\n0\n11\n10\n21\n0\n"
             "0\nCIRCLE\n8\nHoles\n10\n5\n20\n5\n40\n2\n0\nHATCH\n8\nCut\n0\nENDSEC\n0\nEOF\n");
  // The hatch is said, once.
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("1 HATCH"), std::string::npos) << messages[0];
  // The empty first layer of the build goes into the current layer; "Cut" and "Holes" are new
  // layers (the program names them as its own new layers).
  ASSERT_EQ(work->GetChildCount(), before + 2);
  EXPECT_EQ(Steps(), 1);
  for (int i = 0; i < 2; ++i) {
    CObDrafta* added = work->GetChild(before + i);
    ASSERT_EQ(added->GetChildCount(), 1);
    EXPECT_TRUE(added->GetChild(0)->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  }
  // A file that is no DXF: the module's message, nothing added.
  ImportText(3, "none.dxf", "hello\n");
  ASSERT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(work->GetChildCount(), before + 2);
}

// A text comes into the drawing drawn: its box is that of its characters at the file's place and
// height (a minimal R12 file, no tables), and what came in is selected on the current layer.
TEST_F(Dxf2dInstalledTest, ATextComesInDrawnAndSelected) {
  FontsExit();
  FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF");
  Install("Dxf2din.so");
  CTravail* work = doc->GetTravail();
  const int before = work->GetChildCount();
  ImportText(3, "note.dxf",
             "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nNotes\n10\n10\n20\n20\n40\n5\n1\nPLATE\n0\nENDSEC\n0\nEOF\n");
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(work->GetChildCount(), before + 1);
  CObDrafta* layer = work->GetChild(before);
  EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), layer);
  ASSERT_EQ(layer->GetChildCount(), 1);
  ASSERT_EQ(doc->GetSelectionCount(), 1);
  auto* text = dynamic_cast<CParagraphe*>(layer->GetChild(0)->GetChild(0));
  ASSERT_NE(text, nullptr);
  ExpectDrawnText(*text, 10, 20, 5, 10);
  FontsExit();
}

// A few pairs can ask for an array of many copies: Cancel in the progress dialog is seen while the
// array is built (the file is read before the first look at the pairs' progress), and the import
// stops with nothing added.
TEST_F(Dxf2dInstalledTest, CancelIsSeenWhileAnArrayIsBuilt) {
  Install("Dxf2din.so");
  CTravail* work = doc->GetTravail();
  const int before = work->GetChildCount();
  bool pressed = false;
  QTimer::singleShot(0, [&pressed] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
          if (button->text().contains("Cancel")) {
            button->click();
            pressed = true;
          }
  });
  ImportText(3, "array.dxf",
             "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLine\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
             "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nA\n2\nLine\n10\n0\n20\n0\n70\n300\n71\n"
             "300\n44\n2\n45\n2\n0\nENDSEC\n0\nEOF\n");
  EXPECT_TRUE(pressed);
  EXPECT_EQ(work->GetChildCount(), before);
  EXPECT_TRUE(TakeMessages().empty());
}
