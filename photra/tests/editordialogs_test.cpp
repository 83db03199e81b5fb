// The editor's commands open the image dialogs: colour correction and colour reduction change
// the image the editor hands back, the n-gon and value boxes are reached from their commands.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <filesystem>
#include <functional>
#include <string>
#include <set>
#include <unistd.h>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "photra/bmpedit.h"
#include "photra/dialogs/colourcorrectiondlg.h"
#include "photra/dialogs/colourreductiondlg.h"
#include "photra/editordialogs.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/profile.h"

// Drives the modal image editor from within its own event loop and checks that its commands reach
// the image dialogs. The driver is queued on a zero-delay timer before DoBmpEdit is called, and
// runs once the editor's modal loop is up. A command that opens a dialog is modal in turn, so the
// clicks for that dialog are registered before the command is sent. The image goes in and comes
// back through one pointer, and the test deletes what it finds there.
QV_EXPORT int DoBmpEdit(PhotraWindow parent, const char* title, Bmp** image, int unit);

namespace {

namespace dd = dialogdriving;
namespace ph = photra;

// Must be called before DoBmpEdit, since it only queues the driver. The timer's lambda holds its
// own copy because the parameter is gone when the timer fires.
void WiringEditorRun(std::function<void(CEssaisImpToolDlg&)> driver) {
  QTimer::singleShot(0, [driver] {
    CEssaisImpToolDlg* editor = CEssaisImpToolDlg::FromWidget(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    driver(*editor);
    // A failed assertion returns from the driver early with the editor still open; closing it here
    // lets DoBmpEdit return. After a normal kCmdQuit there is nothing left to close.
    if (editor->GetDialog() && editor->GetDialog()->isVisible()) editor->OnClose();
  });
}

TEST(EditorDialogs, EveryImageDialogIsInstalled) {
  const PhotraDialogs& table = PhotraInstalledDialogs();
  EXPECT_NE(table.correctColours, nullptr);
  EXPECT_NE(table.histogram, nullptr);
  EXPECT_NE(table.reduceColours, nullptr);
  EXPECT_NE(table.filters, nullptr);
  EXPECT_NE(table.deform, nullptr);
  EXPECT_NE(table.imageInfo, nullptr);
  EXPECT_NE(table.ngon, nullptr);
  EXPECT_NE(table.numericValue, nullptr);
}

TEST(EditorDialogs, TheEditorCorrectsAndReducesColours) {
  qv::ui::MessageBoxRecorder boxes;
  // The window's placement goes to a private profile.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("photra_wiring_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  qv::SetProfileFile((folder / "PHOTRA.INI").string());
  auto* picture = new Bmp32(40, 20, 0.04, 0.02);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) picture->SetPixel(x, y, x < 20 ? 0x00C81E1E : 0x001E1EC8);
  Bmp* image = picture;
  WiringEditorRun([](CEssaisImpToolDlg& e) {
    ASSERT_TRUE(e.IsCommandEnabled(ph::kCmdCorrectColours));
    {
      // Has to exist before Command, which comes back only when the sheet has closed. The block
      // ends its life before the next dialog's handler is set.
      qv::ui::NextModal sheet([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        dd::Type(w, CPageRGB::IDC_RED, "10");
        dd::Click(w, IDOK);
      });
      e.Command(ph::kCmdCorrectColours);
    }
    // Red 0xC8 is 200, and 10 % more gives 220, or 0xDC; green and blue stay at 0x1E.
    EXPECT_EQ(e.GetDocument().GetImage()->GetPixel(0, 0), 0x00DC1E1E) << "red 200 + 10 %";
    ASSERT_TRUE(e.IsCommandEnabled(ph::kCmdColourReduction));
    {
      qv::ui::NextModal reduction([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        dd::Click(w, CColourReductionDlg::IDC_REDUCE);
        dd::Click(w, CColourReductionDlg::IDC_OK);
      });
      e.Command(ph::kCmdColourReduction);
    }
    e.Command(ph::kCmdQuit);
  });
  ASSERT_EQ(DoBmpEdit(nullptr, "Edit", &image, 0), 1);
  ASSERT_NE(image, nullptr);
  std::set<int> colours;
  // The mask drops the top byte, so only the colour itself is counted. The picture started with
  // two colours, hence the limit of two.
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) colours.insert(image->GetPixel(x, y) & 0xFFFFFF);
  EXPECT_LE(colours.size(), 2u);
  EXPECT_TRUE(colours.count(0x00DC1E1E)) << "the corrected red survives the reduction";
  delete image;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
