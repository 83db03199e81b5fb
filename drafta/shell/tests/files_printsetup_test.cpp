// File > Print setup...: the toolkit's page set-up dialog, whose page (and the printer and page of
// the print dialog) the print and the preview that follow start from.
#include <gtest/gtest.h>

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QRadioButton>

#include "docwindowtestsupport.h"
#include "files_testsupport.h"
#include "shell/kxprintdialog.h"
#include "shell/printsetup.h"
#include "ui/frame.h"
#include "ui/modaltest.h"

namespace {

class PrintSetupTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    ResetPrintSetup();
    DocumentWindowTest::SetUp();
    // The frame hands the commands nobody else handles to the application whose main window it is.
    if (app_) app_->m_pMainWnd = frame_;
  }
  void TearDown() override {
    if (app_) app_->m_pMainWnd = nullptr;
    DocumentWindowTest::TearDown();
    ResetPrintSetup();
  }

  // The File menu's "Print setup..." item, updated as the menu opens.
  QAction* PrintSetupItem() {
    for (QAction* a : window_->menuBar()->actions()) {
      if (!a->menu() || a->text().remove('&') != "File") continue;
      emit a->menu()->aboutToShow();
      for (QAction* item : a->menu()->actions())
        if (qv::ui::ActionCommandId(item) == ID_FILE_PRINT_SETUP) return item;
    }
    return nullptr;
  }

  // Runs the command; the driver gets the page set-up dialog that it opens (null when none).
  void RunPrintSetup(const std::function<void(QPageSetupDialog*)>& driver) {
    bool opened = false;
    qv::ui::NextModal answer([&](QWidget* w) {
      auto* dialog = qobject_cast<QPageSetupDialog*>(w);
      opened = dialog != nullptr;
      driver(dialog);
    });
    QAction* item = PrintSetupItem();
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(opened);
  }
};

// Chooses landscape in the dialog and ends it with OK or Cancel.
void ChooseLandscape(QPageSetupDialog* dialog, bool ok) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_LE(dialog->frameGeometry().width(), 1366);
  EXPECT_LE(dialog->frameGeometry().height(), 768);
  auto* landscape = dialog->findChild<QRadioButton*>("landscape");
  ASSERT_NE(landscape, nullptr);
  landscape->click();
  ok ? dialog->accept() : dialog->reject();
}

}  // namespace

TEST_F(PrintSetupTest, TheCommandIsOfferedAndItsPageIsThatOfThePrintAndThePreviewThatFollow) {
  QAction* item = PrintSetupItem();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());

  // Cancel keeps nothing: the next print dialog starts in portrait.
  RunPrintSetup([](QPageSetupDialog* d) { ChooseLandscape(d, false); });
  {
    CKXPrintDialog print;
    EXPECT_EQ(print.GetPrinter()->pageLayout().orientation(), QPageLayout::Portrait);
  }
  RunPrintSetup([](QPageSetupDialog* d) { ChooseLandscape(d, true); });
  {
    CKXPrintDialog print;
    EXPECT_EQ(print.GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
  }
  // The preview's printer takes the page, and never an output file.
  QPrinter preview(QPrinter::ScreenResolution);
  ApplyPrintSetup(preview, true);
  EXPECT_EQ(preview.pageLayout().orientation(), QPageLayout::Landscape);
  // The dialog opens again on what was kept.
  RunPrintSetup([](QPageSetupDialog* d) {
    ASSERT_NE(d, nullptr);
    auto* landscape = d->findChild<QRadioButton*>("landscape");
    ASSERT_NE(landscape, nullptr);
    EXPECT_TRUE(landscape->isChecked());
    d->reject();
  });
}

// What the user chooses in the print dialog (paper, output file) is where the next print starts.
TEST(PrintSetup, ThePrintDialogKeepsItsChoicesForTheNextPrintNotACancelledOne) {
  qv::ui::EnsureApplication();
  ResetPrintSetup();
  filestest::TempFolder tmp;
  const QString file = QString::fromStdString(tmp.file("drawing.pdf"));
  for (bool ok : {false, true}) {
    CKXPrintDialog dlg;
    dlg.GetPrinter()->setOutputFileName(file);
    dlg.GetPrinter()->setPageSize(QPageSize(QPageSize::A5));
    qv::ui::RunModal(dlg, [&] { ok ? dlg.GetDialog()->accept() : dlg.GetDialog()->reject(); });
    CKXPrintDialog next;
    SCOPED_TRACE(ok);
    EXPECT_EQ(next.GetPrinter()->pageLayout().pageSize().id() == QPageSize::A5, ok);
    EXPECT_EQ(next.GetPrinter()->outputFileName() == file, ok);
    QPrinter preview(QPrinter::ScreenResolution);
    ApplyPrintSetup(preview, true);
    EXPECT_TRUE(preview.outputFileName().isEmpty());
  }
  ResetPrintSetup();
}
