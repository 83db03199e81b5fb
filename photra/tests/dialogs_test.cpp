// The editor's small dialogs driven as a user would: brush size, mask shape, palette colour,
// spray configuration and page setup.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include "imagelib/bmp.h"
#include "photra/colourchoice.h"
#include "photra/dialogs/dialogcanvas.h"
#include "photra/dialogs/brushsizedlg.h"
#include "photra/dialogs/maskshapedlg.h"
#include "photra/dialogs/pagesetupdlg.h"
#include "photra/dialogs/palettecolourdlg.h"
#include "photra/dialogs/spraydlg.h"
#include "photra/imagepreview.h"
#include "photra/toolbartips.h"
#include "ui/modaltest.h"
#include "ui/app.h"
#include "ui/msgbox.h"

namespace {

// The assertion leaves only this helper when the field is absent; the calling test goes on.
void DialogsType(CDialog& d, int id, const char* text) {
  auto* edit = dynamic_cast<QLineEdit*>(d.GetDlgItemWidget(id));
  ASSERT_NE(edit, nullptr) << id;
  edit->setText(text);
}

// Takes the place of the colour dialog: it opens no window, accepts at once and gives 0x010203
// when packed.
bool DialogsEditColour(QWidget*, int& r, int& g, int& b) {
  r = 1;
  g = 2;
  b = 3;
  return true;
}

}  // namespace

// The colour editor is a global setting, so TearDown clears it lest one test's replacement reach
// the next. The message box recorder is made after the application and lasts as long as the
// fixture, which is new for each test.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>(); }
  void TearDown() override { PhotraSetColourEditor(nullptr); }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
};



TEST_F(DialogsTest, BrushSizeKeepsToItsPictureAndRefusesTooLarge) {
  struct Case {
    const char* typed;
    int result;
    int size;
  };
  // 100 is brought down to 64 and accepted, while 200 is refused: the size keeps its 4 and
  // RunModal gives -2 instead of IDOK.
  for (const Case& c : {Case{"100", IDOK, 64}, Case{"12", IDOK, 12}, Case{"200", -2, 4}}) {
    int size = 4;
    CBrushSizeDlg dialog;
    dialog.SetSize(&size);
    const int result = qv::ui::RunModal(dialog, [&] {
      DialogsType(dialog, CBrushSizeDlg::IDC_SIZE, c.typed);
      dialog.OnOK();
    });
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_EQ(size, c.size) << c.typed;
  }
}

TEST_F(DialogsTest, MaskShapeSelectionThroughTheCells) {
  int code = -1;
  CMaskShapeDlg dialog;
  dialog.SetResult(&code);
  const int result = qv::ui::RunModal(dialog, [&] {
    dialog.DoubleClick();  // nothing highlighted yet: nothing chosen
    EXPECT_EQ(code, -1);
    dialog.MoveOver(100, 30);  // the circle
    EXPECT_EQ(dialog.GetSelection(), 1);
    dialog.MoveOver(85, 30);  // the gap between cells: no frame, the selection stays
    // The frame and the selection are separate: the gap removes the frame (-1) but the circle
    // stays selected, so the double click that follows still accepts it.
    EXPECT_EQ(dialog.GetHighlightLeft(), -1);
    EXPECT_EQ(dialog.GetSelection(), 1);
    dialog.DoubleClick();
  });
  EXPECT_EQ(result, IDOK);
  // The code handed back is not the cell's index: cell 1 gives code 3.
  EXPECT_EQ(code, 3);
  CMaskShapeDlg library;
  library.SetResult(&code);
  // The library button gives a code without any cell being selected; code still held 3, so the 1
  // below was written here.
  qv::ui::RunModal(library, [&] { library.OnCommand(CMaskShapeDlg::IDC_LIBRARY, BN_CLICKED); });
  EXPECT_EQ(code, 1);
}

TEST_F(DialogsTest, PaletteEditsReachTheImageOnlyWhenAColourIsChosen) {
  PhotraSetColourEditor(&DialogsEditColour);
  Bmp1 image(4, 4, 1, 1);
  image.SetBlackWhitePalette();
  uint16_t index = 0;
  {
    CPaletteColourDlg dialog;
    dialog.SetImage(&image, &index);
    const int result = qv::ui::RunModal(dialog, [&] {
      EXPECT_EQ(dialog.GetColumns(), 2);
      EXPECT_EQ(dialog.GetCellWidth(), 32);
      // Two colours make two columns of 32 pixels, so x = 40 falls in the second cell, entry 1.
      // The right click edits that entry in the dialog's own palette.
      dialog.RightClick(40, 5);
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(image.GetPalette().GetAt(1).Pack(), 0xFFFFFF) << "cancelled: the image keeps its colours";
  }
  CPaletteColourDlg dialog;
  dialog.SetImage(&image, &index);
  qv::ui::RunModal(dialog, [&] {
    dialog.RightClick(40, 5);
    // The left click chooses the entry: it stores the index and passes the edited palette to the
    // image, so the colour from the right click arrives with it.
    dialog.LeftClick(40, 5);
  });
  EXPECT_EQ(index, 1);
  EXPECT_EQ(image.GetPalette().GetAt(1).Pack(), 0x010203);
}

TEST_F(DialogsTest, SprayConfigurationEditsACopy) {
  PhotraSetColourEditor(&DialogsEditColour);
  CSprayParams params;
  {
    CSprayDlg dialog;
    dialog.SetUpSpray(&params, 1, 0x445566);
    qv::ui::RunModal(dialog, [&] {
      DialogsType(dialog, CSprayDlg::IDC_COUNT, "12");
      DialogsType(dialog, CSprayDlg::IDC_SIZE, "100");  // refused on OK: 1 to 64
      // This OK is refused and the dialog stays open, which lets the rest of the function go on
      // with the same working copy.
      dialog.OnOK();
      EXPECT_EQ(params.GetSize(), 1) << "nothing written while a value is refused";
      DialogsType(dialog, CSprayDlg::IDC_SIZE, "9");
      EXPECT_EQ(dialog.GetWorking().GetColourCount(), 12);
      // Growing from 1 to 12 colours fills the new entries with 0, black without weight.
      EXPECT_EQ(dialog.GetWorking().GetColour(11), 0);
      PhotraSliderOf(dialog, CSprayDlg::IDC_IMPORTANCE)->setValue(77);
      dialog.ClickGrid(1, 1);  // colour 0 again: keeps 77 for it
      dialog.ClickSwatch();    // colour 0 edited: no longer follows the drawing colour
      dialog.OnOK();
    });
  }
  EXPECT_EQ(params.GetColourCount(), 12);
  EXPECT_EQ(params.GetSize(), 9);
  EXPECT_EQ(params.GetWeight(0), 77);
  // Colour 0 has weight 77 and the eleven added ones have none, so the total is 77.
  EXPECT_EQ(params.GetTotalWeight(), 77u);
  EXPECT_EQ(params.GetColour(0), 0x010203);
  // The default is 1, under which FollowCurrentColour would overwrite entry 0; editing the swatch
  // turns it off so the chosen colour stays.
  EXPECT_EQ(params.GetFollowColour(), 0);
  CSprayParams untouched;
  CSprayDlg cancelled;
  cancelled.SetUpSpray(&untouched, 0, 0);
  qv::ui::RunModal(cancelled, [&] {
    DialogsType(cancelled, CSprayDlg::IDC_SIZE, "20");
    cancelled.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(untouched.GetSize(), 1);
}

TEST_F(DialogsTest, PageSetupStartsFromThePhysicalSizeAndKeepsTheRatio) {
  // The two ratios differ on purpose: 2 to 1 in pixels but 4 to 1 in physical size, so the height
  // computed below shows which one is kept.
  Bmp32 image(200, 100, 0.08, 0.02);
  CPageSetupDlg dialog;
  // A value the opening dialog must replace with the image's own width, 0.08.
  dialog.m_width = 0.5;
  dialog.m_image = &image;
  qv::ui::RunModal(dialog, [&] {
    EXPECT_DOUBLE_EQ(static_cast<double>(dialog.m_width), 0.08);
    dialog.m_width = 0.05;
    // Copies the member into its field, as if 0.05 had been typed, before WidthLeft acts on
    // leaving that field.
    dialog.UpdateData(FALSE);
    dialog.WidthLeft();
    // The pixel ratio decides: 0.05 x 100 / 200 = 0.025. The physical ratio would give 0.0125.
    EXPECT_NEAR(static_cast<double>(dialog.m_height), 0.025, 1e-9);
    // click() also emits the clicked signal, which setChecked() does not.
    dynamic_cast<QCheckBox*>(dialog.GetDlgItemWidget(CPageSetupDlg::IDC_FULL))->click();
    EXPECT_EQ(dialog.m_centre, 1) << "full size ticks centre too";
    dialog.OnOK();
  });
  EXPECT_EQ(dialog.m_fullSize, 1);
}

TEST_F(DialogsTest, ToolBarButtonsShowTheirTipAndPutTheirPromptInTheStatus) {
  std::string prompt, tip;
  // The text before the line feed is the prompt and the text after it the tip; without a line feed
  // the tip is empty.
  PhotraSplitCommandText("Local soften of image\nSoften", prompt, tip);
  EXPECT_EQ(prompt, "Local soften of image");
  EXPECT_EQ(tip, "Soften");
  PhotraSplitCommandText("No line feed", prompt, tip);
  EXPECT_EQ(prompt, "No line feed");
  EXPECT_EQ(tip, "");
  QWidget window;
  CToolBarTips bar(&window, 156, 1);
  std::string status = "before";
  bar.SetStatusSink([&](const std::string& s) { status = s; });
  auto* soften = new QAction("Soften", &bar);
  // The action's data holds the command's number, which the hit test returns and by which the
  // prompt is found.
  soften->setData(32884);
  bar.AddButton(soften);
  // The hit test also has an effect: it sends the button's prompt to the status sink, or an empty
  // text when the point is on no button.
  EXPECT_EQ(bar.OnToolHitTest(bar.Buttons()[0]->geometry().center()), 32884);
  EXPECT_EQ(status, "Local soften of image");
  EXPECT_EQ(bar.OnToolHitTest(QPoint(500, 500)), -1);
  EXPECT_EQ(status, "") << "off the buttons the status is cleared";
}

TEST_F(DialogsTest, ImagePreviewShowsItsImageOverTheWholeArea) {
  QWidget parent;
  parent.resize(120, 80);
  CImagePreview preview(&parent);
  preview.resize(40, 20);
  Bmp32 image(2, 1, 1, 1);
  image.SetPixel(0, 0, 0xFF0000);
  image.SetPixel(1, 0, 0x0000FF);
  preview.SetImage(&image);
  const QImage shot = preview.grab().toImage();
  // Two pixels stretched over 40 give 20 columns each; both samples lie well away from the border
  // at 20.
  EXPECT_EQ(shot.pixelColor(5, 10), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(35, 10), QColor(0, 0, 255));
}
