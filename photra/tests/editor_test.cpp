// The editor window through its entries and commands: the image handed over and back, the
// commands' rules and effects, painting and masking with the mouse in a pane, the split window,
// the placement kept in the profile, and printing to a PDF page read back with pdftoppm.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <functional>

#include "imagelib/bmp.h"
#include "kxresources.h"
#include "photra/bmpedit.h"
#include "photra/colourchoice.h"
#include "photra/dialogs/dialogcanvas.h"
#include "photra/editorsplitter.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "photra/photramodule.h"
#include "photra/printing.h"
#include "photra/toolbartips.h"
#include "photra/views/bitmapview.h"
#include "ui/app.h"
#include "ui/buttonicons.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace fs = std::filesystem;
namespace ph = photra;
using photra::Point;
using photra::Rect;

// Drives the real editor window inside the test process and checks what it does to images, masks,
// colours and layout. Most tests queue a driver, then call DoBmpEdit or DoGrainor, which blocks in
// the window's modal loop until the driver, or the helper after it, closes the window. The image
// goes in through a pointer the entry may change, so a test deletes whatever that pointer holds
// afterwards. Pixels are read bottom row first while mouse and mask points count from the top, so
// image row y is read at height - 1 - y. The relief viewer is not modal and is driven directly
// after its creation call returns.
QV_EXPORT int DoBmpEdit(PhotraWindow parent, const char* title, Bmp** image, int unit);
QV_EXPORT int DoGrainor(PhotraWindow parent, const char* title, Bmp** image, int unit);

namespace {

// Runs `driver` on the editor once its modal loop runs.
void EditorNextModal(std::function<void(CEssaisImpToolDlg&)> driver) {
  // The zero timer fires only when an event loop runs, so this must be queued before the blocking
  // entry call. The driver is captured by copy because this function has returned by then.
  QTimer::singleShot(0, [driver] {
    CEssaisImpToolDlg* editor = CEssaisImpToolDlg::FromWidget(QApplication::activeModalWidget());
    // A failed ASSERT returns from this lambda only, so the driver is not run on a null editor
    // while the test body itself goes on.
    ASSERT_NE(editor, nullptr);
    driver(*editor);
    // A driver that has sent Quit has already hidden the window; one that has not gets it closed
    // here, otherwise the entry would not return. The editor is still read after the driver, so it
    // must outlive its own Quit command.
    if (editor->GetDialog() && editor->GetDialog()->isVisible()) editor->OnClose();
  });
}

// The caller owns the result. The last two constructor arguments are the physical size in metres,
// 40 mm by 20 mm, which the printing tests rely on.
Bmp32* EditorPicture(int w, int h, int colour) {
  auto* image = new Bmp32(w, h, 0.04, 0.02);
  image->Fill(colour);
  return image;
}

}  // namespace

// Gives each test a fresh profile file and known modifier keys. The settings it touches are global
// to the process, so TearDown has to put them back even for tests that don't use them.
class EditorTest : public ::testing::Test {
 protected:
  // The application comes first because the widgets the tests open need it.
  void SetUp() override {
    qv::ui::EnsureApplication();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the path, which is why TearDown removes the folder.
    folder = fs::temp_directory_path() / ("photra_editor_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qv::SetProfileFile((folder / "PHOTRA.INI").string());
    PhotraSetModifiersForTest(0);
  }
  void TearDown() override {
    PhotraSetModifiersForTest(-1);
    // The chooser set by the printing test hands out a printer that test destroys, so it must not
    // stay installed.
    PhotraSetPrinterChooser(nullptr);
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that can't be removed doesn't fail the
    // test.
    fs::remove_all(folder, ignored);
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  fs::path folder;
};



// The entry's result tells the two ways out apart: 1 after Quit, 2 after Escape.
TEST_F(EditorTest, QuitHandsBackTheEditedImageAndAnyOtherWayOutTheOriginal) {
  Bmp* image = EditorPicture(30, 20, 0x000000);
  // Counted while the handed image is alive. Whether Quit returns the same object or a new one,
  // exactly one image must remain, so the final count has to equal this one.
  const int livingBefore = Bmp::GetLiveCount();
  EditorNextModal([](CEssaisImpToolDlg& e) {
    e.GetDocument().GetImage()->SetPixel(1, 1, 0x00FF00);
    e.Command(ph::kCmdQuit);
  });
  EXPECT_EQ(DoBmpEdit(nullptr, "Edit", &image, 0), 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetKind(), Bmp::kTrueColour);
  EXPECT_EQ(image->GetWidth(), 30);
  EXPECT_EQ(image->GetPixel(1, 1), 0x00FF00);
  EXPECT_DOUBLE_EQ(image->GetPhysicalWidth(), 0.04);
  // Closed with Escape after a change: the caller keeps the image it handed over.
  Bmp* kept = image;
  EditorNextModal([](CEssaisImpToolDlg& e) {
    e.GetDocument().GetImage()->SetPixel(1, 1, 0xFF0000);
    e.OnKeyDown(Qt::Key_Escape);
  });
  EXPECT_EQ(DoGrainor(nullptr, "Photo", &image, 0), 2);
  EXPECT_EQ(image, kept);
  EXPECT_EQ(image->GetPixel(1, 1), 0x00FF00);
  EXPECT_EQ(Bmp::GetLiveCount(), livingBefore) << "the editor's copies are gone";
  delete image;
}

TEST_F(EditorTest, ConversionsFollowTheirRulesAndUndoBringsTheImageBack) {
  Bmp* image = EditorPicture(16, 16, 0x204060);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    // The rules depend on the image's current kind: a true-colour image can go to 8 bits but not
    // to 32, and the two swap after the conversion. Undo is refused until a command has left
    // something to go back to.
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdGrey8));
    EXPECT_FALSE(e.IsCommandEnabled(ph::kCmdTo32));
    EXPECT_FALSE(e.IsCommandEnabled(ph::kCmdUndo));
    EXPECT_TRUE(e.Command(ph::kCmdGrey8));
    EXPECT_EQ(d.GetImage()->GetKind(), Bmp::kEightBit);
    EXPECT_FALSE(e.IsCommandEnabled(ph::kCmdGrey8)) << "not on a 256-colour image";
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdTo32));
    EXPECT_EQ(d.GetGreyFlag(), 1);
    e.Command(ph::kCmdUndo);
    EXPECT_EQ(d.GetImage()->GetKind(), Bmp::kTrueColour);
    EXPECT_EQ(d.GetImage()->GetPixel(3, 3), 0x204060);
    e.Command(ph::kCmdNegative);
    // Each channel becomes 255 minus itself: 0x20 gives 0xDF, 0x40 gives 0xBF, 0x60 gives 0x9F.
    // The AND drops the top byte so that only the colour is compared.
    EXPECT_EQ(d.GetImage()->GetPixel(3, 3) & 0xFFFFFF, 0xDFBF9F);
    e.Command(ph::kCmdQuit);
  });
  EXPECT_EQ(DoBmpEdit(nullptr, "Edit", &image, 0), 1);
  delete image;
  // Photo mode: no conversion to 8 bits.
  image = EditorPicture(8, 8, 0);
  // This driver sends no Quit; EditorNextModal closes the window after it.
  EditorNextModal([](CEssaisImpToolDlg& e) { EXPECT_FALSE(e.IsCommandEnabled(ph::kCmdGrey8)); });
  DoGrainor(nullptr, "Photo", &image, 0);
  delete image;
}

TEST_F(EditorTest, MaskCommandsPlaceAndCutTheImage) {
  Bmp* image = EditorPicture(60, 101, 0x808080);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    EXPECT_FALSE(e.IsCommandEnabled(ph::kCmdCentreX)) << "no mask yet";
    // The mask is 15 wide and 10 high, measured between its corners.
    d.GetMask().SetRectangle(Point{5, 3}, Point{20, 13});
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdCentreX));
    e.Command(ph::kCmdCentreX);
    // CentreX moves the mask vertically: (101 - 10) / 2 is 45.5, cut to 45. The odd image height
    // makes the rounding visible.
    EXPECT_EQ(d.GetMask().GetPlacement().top, 45);
    e.Command(ph::kCmdCentreY);
    // CentreY is the horizontal one: (60 - 15) / 2 gives 22.
    EXPECT_EQ(d.GetMask().GetPlacement().left, (60 - 15) / 2);
    e.Command(ph::kCmdEraseMask);
    EXPECT_FALSE(d.GetMask().HasShape());
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
  image = EditorPicture(80, 100, 0x808080);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    d.GetImage()->SetPixel(10, 100 - 1 - 20, 0x112233);  // image pixel (10, 20): the corner kept
    d.GetMask().SetRectangle(Point{10, 20}, Point{50, 60});
    e.Command(ph::kCmdMaskAsImage);
    // Both corners belong to the mask, so 10 to 50 gives 50 - 10 + 1 = 41 pixels.
    EXPECT_EQ(d.GetImage()->GetWidth(), 41);
    EXPECT_EQ(d.GetImage()->GetHeight(), 41);
    // The kept corner is now the top left pixel, which in a picture 41 high is read at row 41 - 1
    // - 0 = 40.
    EXPECT_EQ(d.GetImage()->GetPixel(0, 40), 0x112233);
    // The mask moves along with the cut and now covers the whole new image from its origin.
    EXPECT_EQ(d.GetMask().GetPlacement(), (Rect{0, 0, 40, 40}));
    e.Command(ph::kCmdUndo);
    EXPECT_EQ(d.GetImage()->GetWidth(), 80);
    // Cutting keeps the inside and makes the outside value 0.
    d.GetMask().SetRectangle(Point{10, 10}, Point{30, 30});
    e.Command(ph::kCmdCutInside);
    // Image point (20, 20) lies inside the mask and (60, 60) outside; 99 is the height less one.
    EXPECT_EQ(d.GetImage()->GetPixel(20, 99 - 20), 0x808080);
    EXPECT_EQ(d.GetImage()->GetPixel(60, 99 - 60), 0);
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
}

TEST_F(EditorTest, MakeTreatmentDithersTheWholeImageToTwoLevels) {
  Bmp* image = EditorPicture(32, 32, 0x7F7F7F);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdMakeTreatment));
    e.Command(ph::kCmdMakeTreatment);
    Bmp* d = e.GetDocument().GetImage();
    int black = 0, white = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int v = d->GetPixel(x, y) & 0xFFFFFF;
        black += v == 0;
        white += v == 0xFFFFFF;
      }
    // The sum proves that no pixel has any third value.
    EXPECT_EQ(black + white, 32 * 32);
    // The grey 0x7F is almost half of 0xFF, so about 512 of the 1024 pixels should fall on each
    // side. The bound of 300 leaves room for the dither pattern while still failing on a plain
    // threshold, which would give one colour only.
    EXPECT_GT(black, 300);
    EXPECT_GT(white, 300);
    e.Command(ph::kCmdQuit);
  });
  DoGrainor(nullptr, "Photo", &image, 0);
  delete image;
}

TEST_F(EditorTest, PaintingAndMaskingWithTheMouseInAPane) {
  Bmp* image = EditorPicture(40, 30, 0x000000);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    CLumisetView* pane = e.GetSplitter().GetBitmapPane(false);
    ASSERT_NE(pane, nullptr);
    // These three calls make one client pixel equal one image pixel, so the mouse points below can
    // be read as image coordinates.
    pane->SetScalable(1);
    pane->SetZoom(1);
    pane->Place();
    // The pushed colour becomes the current one, which the pencil, the filled rectangle and the
    // mask fill below all draw with.
    e.GetColourMemory().Push(255, 0, 0);
    // A pencil stroke from (2, 2) to (8, 2) in client pixels of a pane at zoom 1.
    e.Command(ph::kCmdPencil);
    EXPECT_TRUE(e.IsCommandChecked(ph::kCmdPencil));
    pane->OnLButtonDown(Point{2, 2});
    pane->OnMouseMove(Point{8, 2});
    pane->OnLButtonUp(Point{8, 2});
    // Client row 2 is read at 30 - 1 - 2 = 27. Both ends of the stroke are painted, hence the
    // inclusive loop.
    for (int x = 2; x <= 8; ++x) EXPECT_EQ(d.GetImage()->GetPixel(x, 27), 0xFF0000) << x;
    EXPECT_FALSE(pane->HasCapture());
    // A filled rectangle through its rubber band, which is gone afterwards.
    e.Command(ph::kCmdFilledRect);
    pane->OnLButtonDown(Point{10, 10});
    pane->OnMouseMove(Point{14, 12});
    EXPECT_EQ(pane->Overlay().size(), 1u);
    pane->OnLButtonUp(Point{14, 12});
    EXPECT_TRUE(pane->Overlay().empty());
    // Point (12, 11) is inside the rectangle, not on its border, so this proves the filling.
    EXPECT_EQ(d.GetImage()->GetPixel(12, 29 - 11), 0xFF0000);
    // Undo goes back to the moment the tool was chosen.
    e.Command(ph::kCmdUndo);
    EXPECT_EQ(d.GetImage()->GetPixel(12, 29 - 11), 0);
    // The pencil stroke survives because it was made before the rectangle tool was chosen, and
    // that choice is the state Undo returns to.
    EXPECT_EQ(d.GetImage()->GetPixel(5, 27), 0xFF0000);
    // A rectangle mask drawn with the mouse, then the move tool.
    d.SetTool(ph::kFamilyMask, ph::kToolRectangle);
    pane->OnLButtonDown(Point{5, 5});
    pane->OnMouseMove(Point{20, 15});
    pane->OnLButtonUp(Point{20, 15});
    EXPECT_EQ(d.GetMask().GetPlacement(), (Rect{5, 5, 20, 15}));
    // Finishing a mask switches to the move tool by itself, so the next press drags the mask
    // instead of starting another one.
    EXPECT_EQ(d.GetToolId(), ph::kToolMoveMask);
    // The mask moved by dragging inside its tracker.
    pane->OnLButtonDown(Point{10, 10});
    pane->OnMouseMove(Point{13, 12});
    pane->OnLButtonUp(Point{13, 12});
    // The drag went from (10, 10) to (13, 12), so every edge shifts by 3 across and 2 down: 5, 5,
    // 20, 15 becomes 8, 7, 23, 17.
    EXPECT_EQ(d.GetMask().GetPlacement(), (Rect{8, 7, 23, 17}));
    // Filling the mask's area with the current colour.
    e.Command(ph::kCmdFillInsideMask);
    // Point (15, 12) lies in the moved mask and (30, 25) outside it.
    EXPECT_EQ(d.GetImage()->GetPixel(15, 29 - 12), 0xFF0000);
    EXPECT_EQ(d.GetImage()->GetPixel(30, 29 - 25), 0);
    // A polyline mask by clicks, closed with the right button.
    d.SetTool(ph::kFamilyMask, ph::kToolPolyline);
    pane->OnLButtonDown(Point{1, 1});
    pane->OnLButtonUp(Point{1, 1});
    pane->OnLButtonDown(Point{10, 1});
    pane->OnLButtonUp(Point{10, 1});
    pane->OnLButtonDown(Point{10, 10});
    pane->OnLButtonUp(Point{10, 10});
    pane->OnRButtonDown(Point{10, 10});
    // This has to be an ASSERT, since front() on an empty mask would be undefined.
    ASSERT_TRUE(d.GetMask().HasShape());
    // Three clicks give three vertices; the right press at the last point closes the outline
    // without adding a fourth.
    EXPECT_EQ(d.GetMask().front().size(), 3u);
    EXPECT_EQ(pane->GetOutlineClosed(), 1);
    EXPECT_EQ(d.GetToolId(), ph::kToolMoveMask);
    e.Command(ph::kCmdQuit);
  });
  EXPECT_EQ(DoBmpEdit(nullptr, "Edit", &image, 0), 1);
  delete image;
}

TEST_F(EditorTest, SplitWindowOfEachMode) {
  Bmp* image = EditorPicture(10, 10, 0);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CEditorSplitter& s = e.GetSplitter();
    EXPECT_FALSE(s.IsReliefMode());
    EXPECT_EQ(s.GetPane(true), s.GetBitmapPane(true));
    EXPECT_EQ(s.GetPane(true)->objectName(), "Vue2D_2");
    const int first = s.GetPane(false)->width(), second = s.GetPane(true)->width();
    // Four fifths against one fifth is a ratio of 4; asking only for more than 3 leaves room for
    // the split bar and rounding.
    EXPECT_GT(first, 3 * second) << "four fifths and one fifth";
    EXPECT_GT(second, 0);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
  image = EditorPicture(10, 10, 0);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    EXPECT_EQ(e.GetSplitter().GetPane(true)->width(), 0) << "photo mode: one pane at full width";
  });
  DoGrainor(nullptr, "Photo", &image, 0);
  delete image;
}

TEST_F(EditorTest, TheWindowTakesIcon128OfTheResources) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(QColor(200, 30, 40));
  // Registered before the window opens, since the window is expected to show it from the start.
  KxRegisterBitmapResource(UINT{128}, icon);
  Bmp* image = EditorPicture(10, 10, 0);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    const QIcon shown = e.GetDialog()->windowIcon();
    ASSERT_FALSE(shown.isNull());
    // The icon was made at 16 x 16 and is asked for at that size, so no scaling can alter the
    // colour.
    EXPECT_EQ(shown.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(200, 30, 40));
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
  // The registration belongs to the process, not to the fixture, so it is taken back here for the
  // tests that follow.
  KxUnregisterBitmapResource(UINT{128});
}

TEST_F(EditorTest, PlacementIsKeptPerModeAndABadTextIgnored) {
  Bmp* image = EditorPicture(10, 10, 0);
  // The last four of the ten numbers are left, top, right and bottom, so the size is 1120 - 20 =
  // 1100 by 720 - 30 = 690. DoBmpEdit uses the section "Bmp" and DoGrainor "Photo".
  qv::WriteProfileString("Bmp", "WindowPos", "0,1,-1,-1,-1,-1,20,30,1120,720");
  EditorNextModal([](CEssaisImpToolDlg& e) {
    EXPECT_EQ(e.GetDialog()->geometry(), QRect(20, 30, 1100, 690));
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  EXPECT_EQ(qv::GetProfileString("Bmp", "WindowPos", ""), "0,1,-1,-1,-1,-1,20,30,1120,720");
  // One number short of ten: the text must be dropped as a whole. Had the left and right still
  // been used, the width would again be 1120 - 20 = 1100.
  qv::WriteProfileString("Photo", "WindowPos", "0,1,-1,-1,-1,-1,20,30,1120");
  EditorNextModal([](CEssaisImpToolDlg& e) { EXPECT_NE(e.GetDialog()->geometry().width(), 1100); });
  DoGrainor(nullptr, "Photo", &image, 0);
  delete image;
}

namespace {
// Held at namespace level because the chooser is a plain function that can carry no state. The
// test owns the printer and the editor only borrows the pointer.
std::unique_ptr<QPrinter> g_editorTestPrinter;
QPrinter* EditorTestPrinter(QWidget*) { return g_editorTestPrinter.get(); }
}  // namespace

TEST_F(EditorTest, PrintsTheImageCentredOnAPdfPage) {
  // A non-zero exit status means the tool can't be run. The check comes before the printer and
  // chooser are set up, so a skip leaves nothing behind.
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  const fs::path pdf = folder / "page.pdf";
  g_editorTestPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  g_editorTestPrinter->setOutputFormat(QPrinter::PdfFormat);
  g_editorTestPrinter->setOutputFileName(QString::fromStdString(pdf.string()));
  g_editorTestPrinter->setPageSize(QPageSize(QPageSize::A4));
  PhotraSetPrinterChooser(&EditorTestPrinter);
  Bmp* image = EditorPicture(20, 10, 0xFF0000);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdPrint));
    // Without page setup: 10 mm x 5 mm, centred.
    e.Command(ph::kCmdPrint);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
  // The printer is destroyed before the file is read, so nothing still holds the PDF open when
  // pdftoppm starts.
  g_editorTestPrinter.reset();
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path png = folder / "page";
  // With -singlefile the output is named page.png without a page number, and at 72 dpi one pixel
  // is one point. The quotes keep a temporary path with spaces in one piece.
  ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'").c_str()), 0);
  QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  // A4 at 72 dpi: 595 x 842; the picture is 28 x 14 points around the centre.
  EXPECT_NEAR(page.width(), 595, 1);
  const QColor centre = page.pixelColor(page.width() / 2, page.height() / 2);
  // Loose limits allow for colour conversion and smoothing in the rendered page.
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60);
  // 10 mm is about 28 points, 14 on each side of the centre, so 20 to the right must be blank
  // paper.
  EXPECT_EQ(page.pixelColor(page.width() / 2 + 20, page.height() / 2), QColor(Qt::white)) << "10 mm wide only";
  EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::white));
}

// Pure arithmetic, so it needs neither the fixture nor a window.
TEST(PrintPlacement, ThreePlacementsOnThePage) {
  photra::PrintSettings s;  // 10 mm x 5 mm, centred
  // 2100 units over 210 mm make 10 units per mm, so the picture is 100 x 50 units, placed around
  // the page centre (1050, 1485).
  EXPECT_EQ(PhotraPrintTarget(s, 2100, 2970, 210, 297), (Rect{1050 - 50, 1485 - 25, 1050 + 50, 1485 + 25}));
  s.centred = 0;
  EXPECT_EQ(PhotraPrintTarget(s, 2100, 2970, 210, 297), (Rect{0, 0, 100, 50}));
  s.fullSize = 1;
  // Full size takes the page width of 2100 and keeps the 2:1 shape, giving a height of 1050, 525
  // each side of the middle. It is centred vertically although centred is 0.
  EXPECT_EQ(PhotraPrintTarget(s, 2100, 2970, 210, 297), (Rect{0, 1485 - 525, 2100, 1485 + 525}));
  // 400 x 100 fitted to a width of 300 is 75 high; the top is (300 - 75) / 2 = 112.5, cut to 112,
  // and the bottom 112 + 75 = 187.
  EXPECT_EQ(FitRectKeepingAspect(Rect{0, 0, 300, 300}, Rect{0, 0, 400, 100}), (Rect{0, 112, 300, 187}));
}

QV_EXPORT PhotraViewerHandle CreateRilvanViewer(PhotraWindow parent, const char* title, PhotraViewerHandle* slot,
                                                int unit);
QV_EXPORT int UpdateRilvanViewer(PhotraViewerHandle viewer);

TEST_F(EditorTest, TheOneReliefViewerAndTheHostsSlot) {
  // The host's slot is a full pointer: every byte of it is cleared, whatever it held.
  PhotraViewerHandle slot = nullptr;
  PhotraViewerHandle first = CreateRilvanViewer(nullptr, "Relief", &slot, 0);
  ASSERT_NE(first, nullptr);
  // The test plays the host here: it stores the returned handle in the slot whose address it
  // passed, and the viewer clears that slot when it closes.
  slot = first;
  int other = 0;
  EXPECT_EQ(UpdateRilvanViewer(nullptr), 0);
  // The address of an ordinary int is not a viewer's handle, and must give 0 just as null does.
  EXPECT_EQ(UpdateRilvanViewer(&other), 0);
  EXPECT_EQ(UpdateRilvanViewer(first), 1);
  // A second viewer replaces the first.
  PhotraViewerHandle second = CreateRilvanViewer(nullptr, "Relief", &slot, 0);
  ASSERT_NE(second, nullptr);
  slot = second;
  EXPECT_EQ(UpdateRilvanViewer(second), 1);
  CEssaisImpToolDlg* viewer = photra::CurrentViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->GetMode(), ph::kModeViewer);
  EXPECT_TRUE(viewer->GetSplitter().IsReliefMode());
  // Quit closes it and clears the host's slot.
  viewer->Command(ph::kCmdQuit);
  // The slot is already null when Command returns, with no event loop run in between. The viewer
  // pointer must not be used after the Quit.
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(photra::CurrentViewer(), nullptr);
  // The handle of a closed viewer is refused as well, so a host that kept a copy gets 0.
  EXPECT_EQ(UpdateRilvanViewer(second), 0);
}

TEST_F(EditorTest, TheSprayThrowsNoMoreThanItsSpeedATickAndStopsWithTheButton) {
  Bmp* image = EditorPicture(200, 200, 0x000000);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    CLumisetView* pane = e.GetSplitter().GetBitmapPane(false);
    pane->SetScalable(1);
    pane->Place();
    e.GetColourMemory().Push(255, 255, 255);
    d.GetSprayParams().SetSpeed(2000);
    d.GetSprayParams().SetSize(30);
    e.Command(ph::kCmdSpray);
    // The tick looks at this forced button state and position rather than at the real mouse, so it
    // has to be set before the press.
    CLumisetView::SetButtonStateForTest(1, Point{100, 100});
    pane->OnLButtonDown(Point{100, 100});
    EXPECT_TRUE(pane->IsSprayRunning());
    // Pretend the tick comes very late: every due dot is thrown, at most the speed's number.
    d.GetSprayParams().StartSprayAt(CSprayParams::Now() - 5000);
    pane->OnTimerTick(103);
    int white = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) white += d.GetImage()->GetPixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 0);
    // Dots may land on each other, so the number of white pixels can be lower than the number of
    // dots thrown but not higher.
    EXPECT_LE(white, 2000);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (d.GetImage()->GetPixel(x, y) == 0xFFFFFF) {
          // Client row 100 is read at 200 - 1 - 100 = 99, which is the centre used here. The
          // radius is the size 30 plus 1.5 pixels for rounding.
          EXPECT_LE(std::hypot(x - 100, y - 99), 31.5);
        }
    // With the button up a tick throws nothing.
    CLumisetView::SetButtonStateForTest(0, Point{100, 100});
    d.GetSprayParams().StartSprayAt(CSprayParams::Now() - 5000);
    Bmp* before = d.GetImage();
    const int whiteBefore = white;
    pane->OnTimerTick(103);
    white = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) white += before->GetPixel(x, y) == 0xFFFFFF;
    EXPECT_EQ(white, whiteBefore);
    pane->OnLButtonUp(Point{100, 100});
    EXPECT_FALSE(pane->IsSprayRunning());
    // The forced state is static and outlives this window, so it is reset by hand; TearDown does
    // not do it.
    CLumisetView::SetButtonStateForTest(-1, Point{0, 0});
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
}

TEST_F(EditorTest, PageSetupKeepsTheSizeChosenForPrinting) {
  Bmp* image = EditorPicture(20, 10, 0xFF0000);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    // Queued before the command, because Command blocks in the page setup dialog's own modal loop
    // and only that loop can fire the timer.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      // FromWidget gives null for a window that is not an editor, which shows that the active
      // modal window is now the dialog on top of it.
      EXPECT_EQ(CEssaisImpToolDlg::FromWidget(dialog), nullptr) << "the page setup dialog is open";
      if (auto* ok = qv::ui::FindButton(dialog, "OK")) ok->click();
    });
    e.Command(ph::kCmdPageSetup);
    // The dialog starts from the image's physical size: 40 mm x 20 mm.
    EXPECT_DOUBLE_EQ(photra::PrintSettingsNow().width, 0.04);
    EXPECT_DOUBLE_EQ(photra::PrintSettingsNow().height, 0.02);
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
}

TEST_F(EditorTest, MaskGesturesRotateTaperAndFreeContour) {
  Bmp* image = EditorPicture(100, 100, 0);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    CLumisetView* pane = e.GetSplitter().GetBitmapPane(false);
    pane->SetScalable(1);
    pane->SetZoom(1);
    pane->Place();
    // A free contour takes a vertex only after the mouse went 2 pixels from the last one.
    d.SetTool(ph::kFamilyMask, ph::kToolFreeContour);
    pane->OnLButtonDown(Point{10, 10});
    pane->OnMouseMove(Point{11, 10});
    // One pixel from the press point leaves two vertices; at (12, 11) the distance is about 2.24,
    // and a third appears.
    EXPECT_EQ(d.GetMask().front().size(), 2u);
    pane->OnMouseMove(Point{12, 11});
    EXPECT_EQ(d.GetMask().front().size(), 3u);
    pane->OnMouseMove(Point{40, 40});
    pane->OnLButtonUp(Point{40, 40});
    EXPECT_EQ(d.GetToolId(), ph::kToolMoveMask);
    // Rotating: a drag straight to the right of the outline's centre turns it by 180 degrees.
    d.GetMask().SetRectangle(Point{20, 40}, Point{60, 50});
    // A copy of the outline's points alone, without the rest of the mask, since the gestures below
    // change the mask in place.
    const BmpPolylineArray before = d.GetMask();
    d.SetTool(ph::kFamilyMask, ph::kToolRotate);
    // The press is on the centre of the rectangle, (20 + 60) / 2 and (40 + 50) / 2, so the angle
    // comes from the later moves.
    pane->OnLButtonDown(Point{40, 45});
    pane->OnMouseMove(Point{90, 45});
    const BmpPolyline& turned = d.GetMask().front();
    // After half a turn corner 0 stands where the opposite corner 2 was; one pixel of tolerance
    // covers rounding.
    EXPECT_NEAR(turned[0].x, before.front()[2].x, 1);
    EXPECT_NEAR(turned[0].y, before.front()[2].y, 1);
    pane->OnMouseMove(Point{0, 45});  // straight left: back to 0 degrees
    // Exact equality holds only because each move starts again from the shape at the press.
    // Turning the already rounded points step by step could drift.
    EXPECT_EQ(static_cast<BmpPolylineArray&>(d.GetMask()), before);
    pane->OnLButtonUp(Point{0, 45});
    // A taper dragged back to its press point restores the shape.
    d.SetTool(ph::kFamilyMask, ph::kToolTaperH);
    pane->OnLButtonDown(Point{40, 45});
    pane->OnMouseMove(Point{70, 45});
    EXPECT_NE(static_cast<BmpPolylineArray&>(d.GetMask()), before);
    pane->OnMouseMove(Point{40, 45});
    EXPECT_EQ(static_cast<BmpPolylineArray&>(d.GetMask()), before);
    pane->OnLButtonUp(Point{40, 45});
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
}

TEST_F(EditorTest, TheSwatchChoosesAndEditsTheRememberedColours) {
  auto* image = new Bmp8(10, 10, 0.01, 0.01);
  image->SetGreyLevels();
  // The entry takes the address of a Bmp pointer and may replace the object, so after the call
  // only handed is valid to delete, not image.
  Bmp* handed = image;
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CColourSlots& colours = e.GetColourMemory();
    ASSERT_EQ(colours.GetCount(), 4);
    EXPECT_EQ(colours.GetIndex(0), 3);
    const int cell = e.GetSwatch()->width() / 4;
    // One pixel past the left edge of cell 2, clear of rounding in the division by 4.
    e.OnSwatchClick(2 * cell + 1, false);  // cell 2 becomes the current colour
    EXPECT_EQ(colours.GetIndex(0), 1);
    EXPECT_EQ(e.GetDocument().GetCurrentPixelValue(), 1);
    // Space rotates the colours.
    e.OnKeyUp(Qt::Key_Space);
    // The current colour moves to the last slot, so the 1 just chosen is now in slot 3 and another
    // colour takes its place in slot 0.
    EXPECT_EQ(colours.GetIndex(3), 1);
    EXPECT_EQ(colours.GetIndex(0), 2);
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &handed, 0);
  delete handed;
}

// A colour of the palette edited through the swatch is one undo step: Undo brings the old colour
// back, and choosing a colour with the palette unchanged takes no snapshot.
TEST_F(EditorTest, APaletteEditIsUndone) {
  // Stands in for the colour dialog, which would wait for a user: it sets the new colour and
  // returns true as if it had been accepted.
  PhotraSetColourEditor([](QWidget*, int& r, int& g, int& b) {
    r = 1, g = 2, b = 3;
    return true;
  });
  auto* image = new Bmp1(4, 4, 0.01, 0.01);
  image->SetBlackWhitePalette();
  Bmp* handed = image;
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    // In the palette dialog: a right click edits entry 1, a left click chooses it.
    auto edit = [](bool change) {
      // Queued before the swatch is clicked, since that click blocks in the palette dialog. The
      // flag is captured by value because edit has returned when the timer fires.
      QTimer::singleShot(0, [change] {
        QWidget* palette = QApplication::activeModalWidget();
        ASSERT_NE(palette, nullptr);
        auto* grid = palette->findChild<PhotraCanvas*>();
        ASSERT_NE(grid, nullptr);
        // The right press must come first: the left press makes the choice that ends the dialog,
        // and nothing else here closes it.
        for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
          if (button == Qt::RightButton && !change) continue;
          QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 5), grid->mapToGlobal(QPointF(40, 5)), button, button,
                            Qt::NoModifier);
          // sendEvent delivers at once, so the colour edit is complete before the left press
          // follows.
          QApplication::sendEvent(grid, &press);
        }
      });
    };
    ASSERT_FALSE(d.HasUndo());
    edit(false);
    e.OnSwatchClick(1, true);
    EXPECT_FALSE(d.HasUndo()) << "the palette is unchanged";
    edit(true);
    e.OnSwatchClick(1, true);
    // Pack puts red in the high byte: 1, 2, 3 gives 0x010203.
    ASSERT_EQ(d.GetImage()->GetPalette().GetAt(1).Pack(), 0x010203);
    ASSERT_TRUE(d.HasUndo());
    d.Undo();
    EXPECT_EQ(d.GetImage()->GetPalette().GetAt(1).Pack(), 0xFFFFFF);
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &handed, 0);
  delete handed;
  // TearDown does not reset this one, so the replacement is removed here.
  PhotraSetColourEditor(nullptr);
}

TEST_F(EditorTest, CopyAndPasteThroughTheMask) {
  Bmp* image = EditorPicture(40, 40, 0x000000);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    CLumisetDoc& d = e.GetDocument();
    Bmp* img = d.GetImage();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) img->SetPixel(x, y, x < 10 && y < 10 ? 0x00FF00 : 0);
    // Paste depends on an earlier copy, so it must be off at the start and on right after the Copy
    // below.
    EXPECT_FALSE(e.IsCommandEnabled(ph::kCmdPaste));
    // The mask over the green square (DIB rows 0 to 9 are the image's bottom rows 30 to 39).
    d.GetMask().SetRectangle(Point{0, 30}, Point{9, 39});
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdCopy));
    e.Command(ph::kCmdCopy);
    EXPECT_TRUE(e.IsCommandEnabled(ph::kCmdPaste));
    d.GetMask().SetRectangle(Point{20, 0}, Point{29, 9});
    e.Command(ph::kCmdPaste);
    // Row 34 is image row 5, so (24, 5) lies within the new mask; column 15 in the next check lies
    // left of it and must stay black.
    EXPECT_EQ(d.GetImage()->GetPixel(24, 34), 0x00FF00) << "pasted at the new mask's corner";
    EXPECT_EQ(d.GetImage()->GetPixel(15, 34), 0);
    e.Command(ph::kCmdUndo);
    EXPECT_EQ(d.GetImage()->GetPixel(24, 34), 0);
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
}

TEST_F(EditorTest, ResizingNeverLaysTheWindowOutSmallerThanItOpened) {
  Bmp* image = EditorPicture(20, 20, 0);
  EditorNextModal([](CEssaisImpToolDlg& e) {
    QWidget* split = e.GetSplitter().Window();
    const QSize opened = split->size();
    const QPoint status = e.GetStatusLine()->pos();
    const int w = e.GetDialog()->width(), h = e.GetDialog()->height();
    // OnSize is called with made-up sizes and the dialog itself is not resized, so the results
    // depend only on these numbers.
    e.OnSize(w + 100, h + 50, false);
    EXPECT_EQ(split->size(), opened + QSize(100, 50));
    EXPECT_EQ(e.GetStatusLine()->pos(), status + QPoint(0, 50));
    // The width falls back to the opening width while the height still gains 50.
    e.OnSize(w - 200, h + 50, false);  // one side below: that side clamps
    EXPECT_EQ(split->size(), opened + QSize(0, 50));
    e.OnSize(w - 200, h - 100, false);  // both below: ignored
    // The split window keeps the size of the call before, not the opening size, which shows that
    // the call was ignored rather than clamped.
    EXPECT_EQ(split->size(), opened + QSize(0, 50));
    // The end of a split-bar drag lays the window out without resizing the split window.
    e.OnSize(w + 300, h + 50, true);
    EXPECT_EQ(split->size(), opened + QSize(0, 50));
    e.Command(ph::kCmdQuit);
  });
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
}

namespace {
// The tool bars of the window that cover a title of its menu.
std::vector<int> EditorBarsOverTheMenu(QWidget* window) {
  std::vector<int> covering;
  auto* menu = window->findChild<QMenuBar*>();
  // Without a menu the answer must not be empty, because the callers read an empty list as
  // success.
  if (!menu) return {-1};
  for (QWidget* child : window->findChildren<QWidget*>()) {
    // dynamic_cast goes by the C++ type and does not need CToolBarTips to have Qt meta-object
    // data.
    auto* bar = dynamic_cast<CToolBarTips*>(child);
    if (!bar || !bar->isVisible()) continue;
    // Both rectangles are mapped to the window's coordinates, since the bars and the menu may have
    // different parents.
    const QRect placed(bar->mapTo(window, QPoint(0, 0)), bar->size());
    for (QAction* title : menu->actions()) {
      const QRect at(menu->mapTo(window, menu->actionGeometry(title).topLeft()), menu->actionGeometry(title).size());
      // A bar over two titles is listed twice, which does no harm as callers test only for an
      // empty list.
      if (placed.intersects(at)) covering.push_back(bar->GetResource());
    }
  }
  return covering;
}
}  // namespace

TEST_F(EditorTest, TheModesBarsStandClearOfTheMenuWithTheirOwnIconsAndTips) {
  for (ph::EditorMode mode : {ph::kModePhoto, ph::kModeBitmap}) {
    Bmp* image = EditorPicture(10, 10, 0);
    // If the driver does not run, this value stays and the check below fails instead of passing
    // unnoticed.
    std::vector<int> covering{-2};
    EditorNextModal([&](CEssaisImpToolDlg& e) {
      covering = EditorBarsOverTheMenu(e.GetDialog());
      qv::ui::SaveWindowPicture(e.GetDialog(), mode == ph::kModePhoto ? "photra-photo-mode" : "photra-bitmap-mode");
    });
    mode == ph::kModePhoto ? DoGrainor(nullptr, "Photo", &image, 0) : DoBmpEdit(nullptr, "Edit", &image, 0);
    delete image;
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(covering.empty()) << "mode " << mode << ": bar " << covering.front();
  }
  PhotraViewerHandle slot = nullptr;
  ASSERT_NE(slot = CreateRilvanViewer(nullptr, "Relief", &slot, 0), nullptr);
  CEssaisImpToolDlg* viewer = photra::CurrentViewer();
  ASSERT_NE(viewer, nullptr);
  const std::vector<int> covering = EditorBarsOverTheMenu(viewer->GetDialog());
  qv::ui::SaveWindowPicture(viewer->GetDialog(), "photra-viewer-bars");
  EXPECT_TRUE(covering.empty()) << "viewer: bar " << covering.front();
  // The viewer's own tools (camera, light, altitude, the relief tools) have icons of their own, not the neutral one
  // the commands without an obvious icon get.
  // Their tips are the commands' own.
  const QImage neutral = qv::ui::NamedIcon("image-x-generic").pixmap(16, 16).toImage();
  std::vector<std::string> tips;
  for (QWidget* child : viewer->GetDialog()->findChildren<QWidget*>())
    if (auto* bar = dynamic_cast<CToolBarTips*>(child); bar && bar->GetResource() == 160)
      for (QToolButton* button : bar->Buttons()) {
        tips.push_back(button->toolTip().toStdString());
        EXPECT_NE(button->icon().pixmap(16, 16).toImage(), neutral) << tips.back();
      }
  // This compares number and order too. It also catches a missing bar, for which the loop above
  // would have checked no button at all.
  EXPECT_EQ(tips, (std::vector<std::string>{"Position of camera", "Light position", "Altitude of a point", "Fill holes",
                                            "Change inclinaison", "Engrave", "Gouge", "Choose tool"}));
  viewer->Command(ph::kCmdQuit);
  // Handles what the Quit left in the event queue before the fixture is torn down.
  QApplication::processEvents();
}
