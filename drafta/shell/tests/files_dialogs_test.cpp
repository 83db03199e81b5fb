// The file choosers, the print dialog, the modeless dialog base and the Information dialog,
// driven through their modal loops.
#include <gtest/gtest.h>

#include <QtGui/QPixmap>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "document/draftadoc.h"
#include "files_testsupport.h"
#include "shell/docinfodlg.h"
#include "shell/kxfileopensave.h"
#include "shell/kxprintdialog.h"
#include "shell/modelesskxdialog.h"
#include "ui/app.h"
#include "ui/document.h"
#include "ui/frame.h"
#include "ui/winapp.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using filestest::TempFolder;

namespace {

// Drives each dialog from inside its own modal loop: a lambda given to RunModal works the
// controls, copies what it sees into locals and ends the dialog, and the checks follow once
// RunModal has returned. The choosers are fed selections by emitting the Qt file dialog's
// currentChanged signal, while accept and reject play the user's buttons. Where a dialog may put
// up a message box, a MessageBoxRecorder that is alive before the loop starts counts the boxes and
// can supply answers. Results are then read from the dialog object, the document header or the
// printed options. The modeless window runs without a loop and is called directly.
constexpr const char* kFilter = "Quilvar drawing (*.kxd)|*.kxd|All files (*.*)|*.*||";

// Reads the comments control through the dialog's own item access, so it works alike for the open
// and save choosers, and only while the dialog has its controls.
std::string Comments(CDialog& dlg) {
  CString text;
  dlg.GetDlgItemText(IDC_KXFILE_COMMENTS, text);
  return text.Utf8();
}

// Whether the preview shows the crossed white frame (its centre on a diagonal is black, a point
// between the diagonals white).
bool ShowsCrossedFrame(CDialog& dlg) {
  // The cast gives null for a missing control or one that is not a label, so either case counts as
  // no crossed frame instead of crashing.
  auto* frame = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(IDC_KXFILE_PREVIEW));
  if (!frame || frame->pixmap().isNull()) return false;
  const QImage shown = frame->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = shown.width();
  // Samples near the top edge: halfway across lies between the diagonals and must be white, while
  // (1, 1) lies on the diagonal leaving the top-left corner and must be black. The mask drops the
  // alpha byte, which RGB32 pixels carry as 0xFF, so black compares equal to 0.
  return shown.pixel(w / 2, 3) == qRgb(255, 255, 255) && (shown.pixel(1, 1) & 0xFFFFFF) == 0;
}

// The colour of the thumbnail's top-left pixel as the preview shows it.
QRgb ThumbnailCorner(CDialog& dlg) {
  auto* frame = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(IDC_KXFILE_PREVIEW));
  // The 0 returned without a picture has zero alpha, so it can never equal a qRgb colour, whose
  // alpha is 255: a missing thumbnail cannot pass for a black one.
  if (!frame || frame->pixmap().isNull()) return 0;
  // The sample is taken 4 pixels in from the preview's own corner, not at (0, 0). On the crossed
  // frame the same point falls on a diagonal, so it tells a thumbnail from that frame too.
  return frame->pixmap().toImage().convertToFormat(QImage::Format_RGB32).pixel(4, 4);
}

// Gives each case a fresh folder with two drawings that differ in comments and thumbnail colour,
// and one file that is no drawing. The googletest framework builds a new fixture object for each
// case, so files saved by one are not seen by another.
class FilesDialogs : public ::testing::Test {
 protected:
  // The application object must exist before any widget is made. The third text of each drawing is
  // its comments, which the previews are expected to show; the mixed case of the two names lets
  // the path checks notice a changed spelling.
  void SetUp() override {
    qv::ui::EnsureApplication();
    filestest::WriteDrawingFile(tmp_.file("RED.KXD"), {"ACME", "Bob", "Red plate", 10, 20, 9});
    filestest::WriteDrawingFile(tmp_.file("blue.kxd"), {"Zeta", "Ann", "Blue plate", 30, 40, 12});
    filestest::WriteText(tmp_.file("notes.txt"), "not a drawing");
  }
  TempFolder tmp_;
};

}  // namespace

// The filter string holds label and pattern pairs separated by bars and closed by a double bar, so
// two pairs must give two entries.
TEST_F(FilesDialogs, TwoFilterPairsOfferTwoTypesTheFirstChosen) {
  CKXFileDialog dlg(kFilter);
  dlg.m_ofn.lpstrInitialDir = tmp_.path();
  QStringList filters;
  QString chosen;
  // The file dialog is questioned inside the loop and the answers are copied out. The lambda must
  // end with reject or accept, since that is what lets RunModal return.
  const int r = qv::ui::RunModal(dlg, [&] {
    filters = dlg.GetFileDialog()->nameFilters();
    chosen = dlg.GetFileDialog()->selectedNameFilter();
    dlg.GetFileDialog()->reject();
  });
  EXPECT_EQ(r, 0);
  // Fatal on a wrong count, because the next checks index the list.
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], "Quilvar drawing (*.kxd)");
  // "*.*" takes every file, with or without an extension.
  EXPECT_EQ(filters[1], "All files (*)");
  EXPECT_EQ(chosen, filters[0]);
  // Masking with the four flags first means that other flags the constructor may set do not
  // matter.
  EXPECT_EQ(dlg.m_ofn.Flags & (OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST),
            DWORD(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST));
}

// The order of selections matters: the missing file comes straight after the blue drawing, so a
// kept preview shows as blue comments and a blue corner, and the folder comes after other content,
// so its empty comments prove a clearing.
TEST_F(FilesDialogs, OpenDialogPreviewsEachSelectionAndGivesTheChosenPath) {
  CKXFileDialog dlg(kFilter);
  dlg.m_ofn.lpstrInitialDir = tmp_.path();
  std::string redComments, blueComments, folderComments, missingComments;
  QRgb redCorner = 0, blueCorner = 0;
  bool folderCrossed = false, otherCrossed = false, missingKept = false;
  const int r = qv::ui::RunModal(dlg, [&] {
    QFileDialog* d = dlg.GetFileDialog();
    emit d->currentChanged(QString::fromStdString(tmp_.file("RED.KXD")));
    redComments = Comments(dlg);
    redCorner = ThumbnailCorner(dlg);
    emit d->currentChanged(QString::fromStdString(tmp_.file("blue.kxd")));
    blueComments = Comments(dlg);
    blueCorner = ThumbnailCorner(dlg);
    // A file that cannot be opened leaves the preview as it was.
    emit d->currentChanged(QString::fromStdString(tmp_.file("gone.kxd")));
    missingComments = Comments(dlg);
    missingKept = ThumbnailCorner(dlg) == blueCorner;
    // This file opens but holds no drawing, unlike the missing one before it, so the preview is
    // replaced by the crossed frame rather than kept.
    emit d->currentChanged(QString::fromStdString(tmp_.file("notes.txt")));
    otherCrossed = ShowsCrossedFrame(dlg);
    emit d->currentChanged(QString::fromStdString(tmp_.path()));
    folderComments = Comments(dlg);
    folderCrossed = ShowsCrossedFrame(dlg);
    // The signals above only moved the preview; the file to be returned is chosen here, just
    // before accepting.
    d->selectFile(QString::fromStdString(tmp_.file("RED.KXD")));
    dlg.GetDialog()->accept();
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(redComments, "Red plate");
  EXPECT_EQ(redCorner, qRgb(255, 0, 0));
  EXPECT_EQ(blueComments, "Blue plate");
  EXPECT_EQ(blueCorner, qRgb(0, 0, 255));
  EXPECT_EQ(missingComments, "Blue plate");
  EXPECT_TRUE(missingKept);
  EXPECT_TRUE(otherCrossed);
  EXPECT_TRUE(folderCrossed);
  EXPECT_EQ(folderComments, "");
  EXPECT_EQ(dlg.GetPathName().Utf8(), tmp_.file("RED.KXD"));
  EXPECT_EQ(dlg.GetFileName().Utf8(), "RED.KXD");
  // Filter indexes count from 1, so the first pair is 1, not 0.
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 1u);
}

// Accepting a name with no file behind it must raise one message box and leave the loop running,
// with no path handed out.
TEST_F(FilesDialogs, OpenDialogRefusesAMissingFileAndStaysOpen) {
  CKXFileDialog dlg(kFilter);
  dlg.m_ofn.lpstrInitialDir = tmp_.path();
  qv::ui::MessageBoxRecorder boxes;
  bool stillOpen = false;
  const int r = qv::ui::RunModal(dlg, [&] {
    dlg.GetFileDialog()->selectFile(QString::fromStdString(tmp_.file("absent.kxd")));
    dlg.GetDialog()->accept();
    // Visibility is read right after accept returns, which shows that the refusal happened within
    // that call. The reject that follows is then needed to end the loop.
    stillOpen = dlg.GetFileDialog()->isVisible();
    dlg.GetFileDialog()->reject();
  });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("File not found."), std::string::npos);
  EXPECT_TRUE(dlg.GetPathName().IsEmpty());
}

// The header's comments travel both ways: into the control when the dialog opens, and back into
// the document when it is accepted.
TEST_F(FilesDialogs, SaveDialogPutsTheCommentsIntoTheDocumentHeader) {
  CDraftaDoc doc;
  std::strcpy(doc.GetHeader()->comments, "Old comments");
  CKXFileSaveDialog dlg(kFilter);
  dlg.SetDocument(&doc);
  // Supplies the extension for a name typed without one: "NEW" comes back as "NEW.kxd".
  dlg.m_ofn.lpstrDefExt = "kxd";
  dlg.m_ofn.lpstrInitialDir = tmp_.path();
  std::string shownFirst;
  const int r = qv::ui::RunModal(dlg, [&] {
    // Read before the next line overwrites the control, so it holds what the dialog itself had put
    // there.
    shownFirst = Comments(dlg);
    dlg.SetDlgItemText(IDC_KXFILE_COMMENTS, "New plate\r\nfor ACME");
    dlg.GetFileDialog()->selectFile(QString::fromStdString(tmp_.file("NEW")));
    dlg.GetDialog()->accept();
  });
  EXPECT_EQ(r, 1);
  // The document's comments are offered, and what was typed is kept.
  EXPECT_EQ(shownFirst, "Old comments");
  // The carriage return and line feed pair must survive the trip, although a Qt text edit hands
  // its lines back separated by a bare line feed.
  EXPECT_STREQ(doc.GetHeader()->comments, "New plate\r\nfor ACME");
  EXPECT_EQ(dlg.GetPathName().Utf8(), tmp_.file("NEW.kxd"));
}

// Selecting an existing drawing replaces the text typed before it, so the header ends with "Red
// plate" and not "typed".
TEST_F(FilesDialogs, SaveDialogSelectingAFileTakesItsCommentsAndAsksBeforeReplacing) {
  CDraftaDoc doc;
  CKXFileSaveDialog dlg(kFilter);
  dlg.SetDocument(&doc);
  dlg.m_ofn.lpstrInitialDir = tmp_.path();
  qv::ui::MessageBoxRecorder boxes;
  // Answers are used in order: the first accept meets No and the dialog stays open, the second
  // meets Yes and it closes. Hence two boxes in all.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  bool openAfterNo = false;
  const int r = qv::ui::RunModal(dlg, [&] {
    dlg.SetDlgItemText(IDC_KXFILE_COMMENTS, "typed");
    emit dlg.GetFileDialog()->currentChanged(QString::fromStdString(tmp_.file("RED.KXD")));
    dlg.GetFileDialog()->selectFile(QString::fromStdString(tmp_.file("RED.KXD")));
    dlg.GetDialog()->accept();
    openAfterNo = dlg.GetFileDialog()->isVisible();
    dlg.GetDialog()->accept();
  });
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_NE(boxes.Last().text.find("already exists."), std::string::npos);
  EXPECT_STREQ(doc.GetHeader()->comments, "Red plate");
}

// The limit acts in the control itself: 6000 characters are put in, and the length read back at
// once is already kMaxDocComments, before anything reaches the header.
TEST_F(FilesDialogs, SaveDialogHandsTheHeaderAtMost4999Characters) {
  CDraftaDoc doc;
  CKXFileSaveDialog dlg(kFilter);
  dlg.SetDocument(&doc);
  dlg.m_ofn.lpstrInitialDir = tmp_.path();
  int shownLength = 0;
  qv::ui::RunModal(dlg, [&] {
    auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_KXFILE_COMMENTS));
    edit->setPlainText(QString(6000, QLatin1Char('c')));
    shownLength = static_cast<int>(edit->toPlainText().size());
    dlg.GetFileDialog()->selectFile(QString::fromStdString(tmp_.file("LONG.kxd")));
    dlg.GetDialog()->accept();
  });
  EXPECT_EQ(shownLength, kMaxDocComments);
  EXPECT_EQ(std::strlen(doc.GetHeader()->comments), size_t(kMaxDocComments));
}

TEST_F(FilesDialogs, ExportAndVariableDialogsTakeTheirOwnTitle) {
  struct Case {
    std::unique_ptr<CKXFileOpenSave> dlg;
    const char* title;
  } cases[2];
  // Each element is filled by moving in a new dialog of its own class, held through the common
  // base so that one loop can run both.
  cases[0] = {std::make_unique<CKXExportFileDialog>(kFilter), "File export"};
  cases[1] = {std::make_unique<CKXVariableFileDialog>(kFilter), "Variable file import"};
  for (Case& c : cases) {
    // Set on purpose to be overruled: these two classes show their fixed titles, whereas the
    // import dialog further down shows the title it is given.
    c.dlg->m_ofn.lpstrTitle = "Caller's title";
    QString shown;
    qv::ui::RunModal(*c.dlg, [&] {
      shown = c.dlg->GetFileDialog()->windowTitle();
      c.dlg->GetFileDialog()->reject();
    });
    EXPECT_EQ(shown.toStdString(), c.title);
  }
  // The import dialog keeps the caller's title.
  CKXImportFileDialog import(kFilter);
  import.m_ofn.lpstrTitle = "Import";
  QString shown;
  qv::ui::RunModal(import, [&] {
    shown = import.GetFileDialog()->windowTitle();
    import.GetFileDialog()->reject();
  });
  EXPECT_EQ(shown.toStdString(), "Import");
}

// ---- The folder a file dialog starts in -------------------------------------------------------

namespace {

// A main window whose active document is the given one.
class FrameWithDocument : public CFrameWnd {
 public:
  // Not owned; null stands for a frame with no active document.
  CDocument* document = nullptr;
  CDocument* GetActiveDocument() override { return document; }
};

// An environment variable set for the object's life, given back after.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object, as a string literal
  // does; the value is copied by setenv. The old value is copied into a string because the pointer
  // from getenv may go stale once the variable is changed.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was unset is removed again rather than left empty, which is why had_ is kept
  // beside the saved text.
  ~ScopedEnv() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace

// Open and save dialogs start in the proposed file's folder, else the caller's folder, else the
// active document's, else the user's documents folder, else the home folder: never the working
// folder, whatever relative or missing folder the caller hands over.
TEST(FilesDialogFolder, DocumentsFolderElseHomeNeverTheWorkingFolder) {
  qv::ui::EnsureApplication();
  TempFolder tmp(true);  // HOME is tmp/home
  // Qt looks in this folder for the user's own choice of documents folder. An empty private one
  // leaves the default, Documents under HOME, whatever the machine running the test has set up.
  ScopedEnv config("XDG_CONFIG_HOME", tmp.file("config"));
  const std::string home = tmp.file("home"), documents = home + "/Documents", work = tmp.file("work"),
                    plates = tmp.file("plates"), saved = tmp.file("saved");
  for (const std::string& f : {work, plates, saved}) std::filesystem::create_directories(f);
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The working folder is made a real, distinct folder, so a dialog falling back to it would show
  // a path that no case expects.
  std::filesystem::current_path(work);
  CDocument drawing;
  FrameWithDocument frame;
  CWinApp app;
  // The active document is reached through the application's main window, so the dialogs see
  // whatever the frame's document pointer holds in each case.
  app.m_pMainWnd = &frame;

  // A row gives the proposed file, the caller's folder, the active document's path, whether
  // Documents exists, and the folder to be shown. In "relative folder", "plate.kxd" names no
  // folder, "docs" is not absolute, there is no document and Documents is absent, so home is left.
  // The drawings named under plates are never created; only their folder has to exist.
  const struct Case {
    const char* what;
    std::string file, initial, document;
    bool documentsExist;
    std::string expected;
  } cases[] = {
      {"caller's folder", "", saved, "", false, saved},
      {"relative folder", "plate.kxd", "docs", "", false, home},
      {"missing folder", "", tmp.file("gone"), "", true, documents},
      {"documents folder", "Untitled.kxd", "", "", true, documents},
      {"document's folder", "", "", plates + "/ring.kxd", true, plates},
      {"caller's over document's", "", saved, plates + "/ring.kxd", true, saved},
      {"proposed file's folder", plates + "/ring.kxd", saved, "", true, plates},
      {"proposed file's folder missing", tmp.file("gone") + "/ring.kxd", "", "", false, home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Set afresh for each row, since the folder made for one row would otherwise still be there
    // for the next.
    if (c.documentsExist)
      std::filesystem::create_directories(documents);
    else
      std::filesystem::remove_all(documents, ec);
    drawing.SetPathName(c.document.c_str());
    frame.document = c.document.empty() ? nullptr : &drawing;
    // The same row must hold for opening and for saving.
    for (bool open : {true, false}) {
      std::unique_ptr<CKXFileOpenSave> dlg;
      if (open)
        dlg = std::make_unique<CKXFileDialog>(kFilter);
      else
        dlg = std::make_unique<CKXFileSaveDialog>(kFilter);
      dlg->m_ofn.lpstrFile = c.file.c_str();
      dlg->m_ofn.lpstrInitialDir = c.initial.c_str();
      QString shown;
      qv::ui::RunModal(*dlg, [&] {
        shown = dlg->GetFileDialog()->directory().absolutePath();
        dlg->GetFileDialog()->reject();
      });
      EXPECT_EQ(shown.toStdString(), c.expected) << (open ? "open" : "save");
    }
  }
  // Drops the pointer to the stack-owned frame before the locals are destroyed.
  app.m_pMainWnd = nullptr;
  // Put back before the temporary folder goes, as the process is still standing inside it.
  std::filesystem::current_path(cwd);
}

// ---- Print dialog -----------------------------------------------------------------------------

TEST(FilesPrintDialog, ExchangesTheOptionsOnOkAndRefusesABadScale) {
  qv::ui::EnsureApplication();
  SetCurrentUnit(0);
  TempFolder tmp;
  CKXPrintDialog dlg;
  EXPECT_EQ(dlg.m_pd.Flags, DWORD(PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE |
                                  PD_ENABLEPRINTTEMPLATE | PD_NOPAGENUMS));
  // A file name ending in .pdf makes QPrinter write PDF, so accepting needs no real printer.
  dlg.GetPrinter()->setOutputFileName(QString::fromStdString(tmp.file("out.pdf")));
  dlg.m_scale = 0.5;
  // Choice 0 is the "adjust" radio button, checked when the dialog opens; picking "scaled" later
  // gives 1.
  dlg.m_nSizeChoice = 0;
  qv::ui::MessageBoxRecorder boxes;
  std::string shownScale;
  bool adjustChecked = false, openAfterBadScale = false;
  const int r = qv::ui::RunModal(dlg, [&] {
    auto* scale = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CKXPrintDialog::IDC_SCALE));
    shownScale = scale->text().toStdString();
    adjustChecked = qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(CKXPrintDialog::IDC_ADJUST))->isChecked();
    scale->setText("abc");
    // QLineEdit::setText clears the modified mark, so it is set by hand to make the text count as
    // typed by a user.
    scale->setModified(true);
    dlg.GetDialog()->accept();
    openAfterBadScale = dlg.GetDialog()->isVisible();
    // Taken as a percentage even without the sign: 25 becomes 0.25, just as the initial 0.5 was
    // shown with "50" and "%".
    scale->setText("25");
    scale->setModified(true);
    qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(CKXPrintDialog::IDC_SCALED))->setChecked(true);
    qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(CKXPrintDialog::IDC_INFO))->setChecked(true);
    qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(CKXPrintDialog::IDC_CENTER))->setChecked(true);
    qv::ui::NextModal anyWarning([](QWidget*) {});  // closes a box of the toolkit should one open
    dlg.GetDialog()->accept();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_NE(shownScale.find("50"), std::string::npos);
  EXPECT_NE(shownScale.find('%'), std::string::npos);
  EXPECT_TRUE(adjustChecked);
  EXPECT_TRUE(openAfterBadScale);
  // Only "abc" raised a box; the valid second attempt added none.
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_DOUBLE_EQ(dlg.m_scale.GetValue(), 0.25);
  EXPECT_EQ(dlg.m_nSizeChoice, 1);
  EXPECT_EQ(dlg.m_bInfo, 1);
  EXPECT_EQ(dlg.m_bCenter, 1);
}

// The edit is marked modified as well, so the unchanged 0.5 comes from cancelling and not from an
// edit that went unnoticed.
TEST(FilesPrintDialog, CancelLeavesTheOptions) {
  qv::ui::EnsureApplication();
  CKXPrintDialog dlg;
  dlg.m_scale = 0.5;
  const int r = qv::ui::RunModal(dlg, [&] {
    auto* scale = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CKXPrintDialog::IDC_SCALE));
    scale->setText("80");
    scale->setModified(true);
    dlg.GetDialog()->reject();
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_DOUBLE_EQ(dlg.m_scale.GetValue(), 0.5);
}

// ---- Modeless dialog base -----------------------------------------------------------------------

namespace {
const qv::ui::ControlSpec kModelessControls[] = {
    {700, qv::ui::Ctl::Edit, "Name:"},
    {IDCANCEL, qv::ui::Ctl::Button, "Close"},
};
const qv::ui::DialogTemplate kModeless{9701, "Palette", kModelessControls};

class NameWindow : public CModelessKxDialog {
 public:
  // One routine serves both directions; UpdateData(TRUE) runs it to bring the text of control 700
  // into name.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 700, name); }
  CString name;
};
}  // namespace

TEST(FilesModeless, CreatedWindowIsNotModalAndHidesOnCancelThenExchangesAgain) {
  qv::ui::EnsureApplication();
  // Create looks the dialog up by its number, so the template has to be registered first.
  qv::ui::RegisterDialogTemplate(kModeless);
  NameWindow window;
  ASSERT_TRUE(window.Create(9701u));
  ASSERT_TRUE(window.GetDialog());
  EXPECT_TRUE(window.GetDialog()->isVisible());
  EXPECT_FALSE(window.GetDialog()->isModal());
  // Cancelling only hides the window; the dialog and its controls live on, so showing it again
  // needs no new Create.
  window.OnCancel();
  EXPECT_FALSE(window.GetDialog()->isVisible());
  ASSERT_TRUE(window.GetDlgItem(700));  // kept for the next showing
  window.ShowWindow(SW_SHOW);
  window.SetDlgItemText(700, "Second showing");
  EXPECT_TRUE(window.UpdateData(TRUE));
  EXPECT_EQ(window.name.Utf8(), "Second showing");
  window.DestroyWindow();
}

// ---- Information dialog -----------------------------------------------------------------------

TEST(FilesDocInfo, ShowsTheHeaderAndWritesTheTextsBackWithinTheirFields) {
  qv::ui::EnsureApplication();
  // Value-initialised, so the fields not filled below start as zeros and empty texts.
  auto h = std::make_unique<DocFileHeader>();
  std::strcpy(h->customer, "ACME");
  std::strcpy(h->creator, "Bob");
  std::strcpy(h->comments, "Old");
  h->creationTime = 0;
  h->lastSaveTime = 86400;
  // The total is 86400 + 3600 + 60 + 1 seconds and a fraction. The fraction is dropped and days
  // are counted as hours, giving 25:01:01.
  h->workingSeconds = 90061.7;  // a day, an hour, a minute and a second
  CDocInfoDlg dlg;
  dlg.FromHeader(*h);
  EXPECT_EQ(dlg.m_strWorkingTime.Utf8(), "25:01:01");
  // Compared with the formatter's own output, so the check does not depend on the machine's time
  // zone.
  EXPECT_EQ(dlg.m_strCreation.Utf8(), FormatHeaderTime(0).Utf8());
  EXPECT_FALSE(dlg.m_strModification.IsEmpty());
  qv::ui::MessageBoxRecorder boxes;
  bool openAfterLongComments = false;
  int customerLength = 0;
  const int r = qv::ui::RunModal(dlg, [&] {
    // The one-line fields take no more than their field holds; the comments are checked on OK.
    dlg.SetDlgItemText(CDocInfoDlg::IDC_CUSTOMER, std::string(300, 'c').c_str());
    CString customer;
    // Of the 300 characters put in, 254 stay, cut by the control without a message.
    customerLength = dlg.GetDlgItemText(CDocInfoDlg::IDC_CUSTOMER, customer);
    // One character over the limit of 4999: unlike the customer text it is not cut, and OK is
    // refused with a box.
    dlg.SetDlgItemText(CDocInfoDlg::IDC_COMMENTS, std::string(5000, 'x').c_str());
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
    openAfterLongComments = dlg.GetDialog()->isVisible();
    // The accented letter is two bytes in UTF-8 here and a single byte, E9, in the header.
    dlg.SetDlgItemText(CDocInfoDlg::IDC_CUSTOMER, "Caf\xC3\xA9 Rouge");
    dlg.SetDlgItemText(CDocInfoDlg::IDC_COMMENTS, "New\r\ncomments");
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(customerLength, 254);
  EXPECT_TRUE(openAfterLongComments);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Enter no more than 4999 characters.");
  // The header is written only by this call; accepting the dialog leaves the texts in the dialog
  // object.
  dlg.ToHeader(*h);
  EXPECT_STREQ(h->customer, "Caf\xE9 Rouge");  // stored as the original stored it
  EXPECT_STREQ(h->creator, "Bob");
  EXPECT_STREQ(h->comments, "New\r\ncomments");
}

// Zero, negative and not-a-number all give zeros, so a bad stored time still prints. The last
// case, 59 × 60 + 59 seconds, sits one second below the roll-over into hours.
TEST(FilesDocInfo, WorkingTimeOfADamagedHeaderStaysReadable) {
  EXPECT_EQ(FormatWorkingTime(0).Utf8(), "00:00:00");
  EXPECT_EQ(FormatWorkingTime(-5).Utf8(), "00:00:00");
  EXPECT_EQ(FormatWorkingTime(std::nan("")).Utf8(), "00:00:00");
  EXPECT_EQ(FormatWorkingTime(3599).Utf8(), "00:59:59");
}
