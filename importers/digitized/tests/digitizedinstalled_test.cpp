// The "Digitized ISO" entry of "Import..." with the plug-in installed: the counts of the program's
// dialog (scripted here) reach the plug-in, the relief is one undoable step, a refused file shows
// its box and changes nothing.
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"

namespace {

constexpr int kDigitizedInstalledEntry = 10;

class DigitizedInstalledTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    Install("Isoin.so");
    exchange::Prompts().digitizedIso = [](int& nx, int& ny) {
      nx = 12;
      ny = 11;
      return true;
    };
  }
};

}  // namespace

TEST_F(DigitizedInstalledTest, ProbedPointsBecomeOneReliefInOneStep) {
  ImportText(kDigitizedInstalledEntry, "probe.iso", "G0 X0 Y0\nG1 Z1\nG0 X11\nG1 Z1\nG0 Y10\nG1 Z3\nG0 X0\nG1 Z3\n");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Steps(), 1);
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 1);
  auto* relief = dynamic_cast<CVbitmap*>(group->GetChild(0));
  ASSERT_TRUE(relief);
  ASSERT_EQ(VbitmapGetNbX(relief), 12);
  ASSERT_EQ(VbitmapGetNbY(relief), 11);
  for (int j = 0; j < 11; ++j) EXPECT_NEAR(VbitmapGetPixel(relief, 4, j), (1 + 0.2 * j) / 1000, 1e-9) << j;
}

TEST_F(DigitizedInstalledTest, TooFewPointsShowTheBoxAndChangeNothing) {
  const Bytes before = Snapshot();
  ImportText(kDigitizedInstalledEntry, "probe.iso", "G1 X1 Y1 Z1\n");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Importation error : 3"});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
}
