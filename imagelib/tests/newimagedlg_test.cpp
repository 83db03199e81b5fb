// The "New Image" dialog: the members shown and read back, the rules applied when a field is
// left (pixel counts at least 1, lengths at least 0.1 mm, square pixels with "Keep ratio"), the
// rule of the field Enter confirms, and the window on a small screen.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpstandardpalette.h"
#include "imagelib/dialogs/newimagedlg.h"
#include "shell/unitvalues.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using D = CNewImageDlg;

class NewImageDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }
  // A dialog preset as the document presets it.
  static void Preset(D& dlg, int across, int down, double width, double height, int keepRatio) {
    dlg.m_nPixelWidth = across;
    dlg.m_nPixelHeight = down;
    dlg.m_dWidth = width;
    dlg.m_dHeight = height;
    dlg.m_bKeepRatio = keepRatio;
  }
  static QWidget* Window(D& dlg) { return dlg.GetDialog(); }
};

TEST_F(NewImageDialog, ShowsTheMembersAndReadsThemBackOnOk) {
  D dlg;
  EXPECT_EQ(dlg.m_bGrey, 0);
  EXPECT_EQ(dlg.m_bKeepRatio, 0);
  Preset(dlg, 640, 480, 0.064, 0.048, 1);
  dlg.m_nType = D::kTrueColour;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = Window(dlg);
    EXPECT_EQ(w->windowTitle().toStdString(), "New Image");
    EXPECT_EQ(dd::Text(w, D::IDC_PIXEL_WIDTH), "640");
    EXPECT_EQ(dd::Text(w, D::IDC_PIXEL_HEIGHT), "480");
    EXPECT_NEAR(dd::Metres(w, D::IDC_WIDTH), 0.064, 1e-9);
    EXPECT_NEAR(dd::Metres(w, D::IDC_HEIGHT), 0.048, 1e-9);
    EXPECT_TRUE(dd::Checked(w, D::IDC_TRUE_COLOUR));
    EXPECT_FALSE(dd::Checked(w, D::IDC_GREY));
    EXPECT_TRUE(dd::Checked(w, D::IDC_KEEP_RATIO));
    dd::Type(w, D::IDC_PIXEL_WIDTH, "100");
    dd::Type(w, D::IDC_PIXEL_HEIGHT, "50");
    dd::Type(w, D::IDC_WIDTH, "2cm");
    dd::Type(w, D::IDC_HEIGHT, "1 cm");
    dd::Click(w, D::IDC_TWO_COLOURS);
    dd::Click(w, D::IDC_GREY);
    dd::Click(w, D::IDC_KEEP_RATIO);
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_nPixelWidth, 100);
  EXPECT_EQ(dlg.m_nPixelHeight, 50);
  EXPECT_NEAR(dlg.m_dWidth.GetValue(), 0.02, 1e-12);
  EXPECT_NEAR(dlg.m_dHeight.GetValue(), 0.01, 1e-12);
  EXPECT_EQ(dlg.m_nType, D::kTwoColours);
  EXPECT_EQ(dlg.m_bGrey, 1);
  EXPECT_EQ(dlg.m_bKeepRatio, 0);
}

TEST_F(NewImageDialog, CancelHandsNothingBack) {
  D dlg;
  Preset(dlg, 640, 480, 0.064, 0.048, 0);
  const int result = qv::ui::RunModal(dlg, [&] {
    dd::Type(Window(dlg), D::IDC_PIXEL_WIDTH, "7");
    dd::Type(Window(dlg), D::IDC_WIDTH, "abc");  // not even checked
    dd::Click(Window(dlg), IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.m_nPixelWidth, 640);
  EXPECT_DOUBLE_EQ(dlg.m_dWidth.GetValue(), 0.064);
}

// Typing into one field and leaving it: what every field then shows.
TEST_F(NewImageDialog, LeavingAFieldAppliesItsRule) {
  struct Case {
    const char* what;
    int keepRatio;
    int field;
    const char* typed;
    int across, down;        // shown afterwards
    double width, height;    // metres, shown afterwards
  };
  // Preset: 640 x 480 pixels over 64 x 50 mm (not square).
  const Case cases[] = {
      {"ratio from the width", 1, D::IDC_WIDTH, "160", 640, 480, 0.16, 0.12},
      {"ratio from the height", 1, D::IDC_HEIGHT, "6cm", 640, 480, 0.08, 0.06},
      {"no ratio: the other length stays", 0, D::IDC_WIDTH, "160", 640, 480, 0.16, 0.05},
      {"zero pixels across", 0, D::IDC_PIXEL_WIDTH, "0", 1, 480, 0.064, 0.05},
      {"negative pixels down", 1, D::IDC_PIXEL_HEIGHT, "-5", 640, 1, 0.064, 0.05},
      {"a pixel count leaves the lengths", 1, D::IDC_PIXEL_WIDTH, "320", 320, 480, 0.064, 0.05},
      {"negative height", 0, D::IDC_HEIGHT, "-3", 640, 480, 0.064, 0.0001},
      {"zero width, then the ratio", 1, D::IDC_WIDTH, "0", 640, 480, 0.0001, 0.000075},
      {"a length already fine", 0, D::IDC_HEIGHT, "50", 640, 480, 0.064, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D dlg;
    Preset(dlg, 640, 480, 0.064, 0.05, c.keepRatio);
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = Window(dlg);
      dd::Enter(w, c.field, c.typed);
      EXPECT_EQ(dd::Text(w, D::IDC_PIXEL_WIDTH), std::to_string(c.across));
      EXPECT_EQ(dd::Text(w, D::IDC_PIXEL_HEIGHT), std::to_string(c.down));
      EXPECT_NEAR(dd::Metres(w, D::IDC_WIDTH), c.width, 1e-9);
      EXPECT_NEAR(dd::Metres(w, D::IDC_HEIGHT), c.height, 1e-9);
      dd::Click(w, IDOK);
    });
    EXPECT_EQ(dlg.m_nPixelWidth, c.across);
    EXPECT_EQ(dlg.m_nPixelHeight, c.down);
    EXPECT_NEAR(dlg.m_dWidth.GetValue(), c.width, 1e-12);
    EXPECT_NEAR(dlg.m_dHeight.GetValue(), c.height, 1e-12);
  }
}

TEST_F(NewImageDialog, NegativeHeightShowsATenthOfAMillimetreInTheDisplayUnit) {
  SetCurrentUnit(1);  // inches
  D dlg;
  Preset(dlg, 10, 10, 0.01, 0.01, 0);
  qv::ui::RunModal(dlg, [&] {
    dd::Enter(Window(dlg), D::IDC_HEIGHT, "-1");
    CLengthValue shown;
    EXPECT_EQ(shown.Parse(dd::Text(Window(dlg), D::IDC_HEIGHT).c_str()), 0);
    EXPECT_NEAR(shown.GetValue(), 0.0001, 1e-6);
    EXPECT_NE(dd::Text(Window(dlg), D::IDC_HEIGHT).find(static_cast<const char*>(UnitName(1))), std::string::npos);
    dd::Click(Window(dlg), IDCANCEL);
  });
}

TEST_F(NewImageDialog, KeepRatioTakesTheValuesWithoutRecomputing) {
  D dlg;
  Preset(dlg, 640, 480, 0.064, 0.05, 0);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = Window(dlg);
    dd::Type(w, D::IDC_PIXEL_WIDTH, "100");
    dd::Click(w, D::IDC_KEEP_RATIO);
    // The click took the fields: the typed count is the member now, no length changed.
    EXPECT_EQ(dlg.m_nPixelWidth, 100);
    EXPECT_EQ(dlg.m_bKeepRatio, 1);
    EXPECT_NEAR(dd::Metres(w, D::IDC_HEIGHT), 0.05, 1e-9);
    EXPECT_NEAR(dd::Metres(w, D::IDC_WIDTH), 0.064, 1e-9);
    // Leaving the width then squares the pixel with the new count.
    dd::Leave(w, D::IDC_WIDTH);
    EXPECT_NEAR(dd::Metres(w, D::IDC_HEIGHT), 0.064 * 480 / 100, 1e-9);
    dd::Click(w, IDCANCEL);
  });
}

TEST_F(NewImageDialog, TextThatIsNoNumberIsRefusedAndKeepsTheValue) {
  D dlg;
  Preset(dlg, 640, 480, 0.064, 0.05, 1);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = Window(dlg);
    dd::Enter(w, D::IDC_WIDTH, "wide");
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_DOUBLE_EQ(dlg.m_dWidth.GetValue(), 0.064);
    EXPECT_DOUBLE_EQ(dlg.m_dHeight.GetValue(), 0.05);
    // OK is refused as well while the field holds it.
    dd::Click(w, IDOK);
    EXPECT_TRUE(dd::Open(w));
    dd::Type(w, D::IDC_WIDTH, "32");
    dd::Click(w, IDOK);
  });
  EXPECT_GE(boxes.Count(), 2u);
  EXPECT_DOUBLE_EQ(dlg.m_dWidth.GetValue(), 0.032);
}

// Enter confirms the dialog without the field losing the focus: its rule is applied all the same.
TEST_F(NewImageDialog, EnterInAFieldAppliesItsRule) {
  struct Case {
    int field;
    const char* typed;
    int across;
    double height;
  };
  const Case cases[] = {{D::IDC_PIXEL_WIDTH, "0", 1, 0.05}, {D::IDC_WIDTH, "160", 640, 0.12}};
  for (const Case& c : cases) {
    D dlg;
    Preset(dlg, 640, 480, 0.064, 0.05, 1);
    const int result = qv::ui::RunModal(dlg, [&] {
      QWidget* w = Window(dlg);
      dd::Control(w, c.field)->setFocus();
      dd::Type(w, c.field, c.typed);
      dd::Click(w, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_nPixelWidth, c.across) << c.typed;
    EXPECT_NEAR(dlg.m_dHeight.GetValue(), c.height, 1e-12) << c.typed;
  }
}

// Pixel counts are kept to what a picture's side can be when their field is left, with a message,
// and OK refuses a size the chosen kind cannot hold (16 m colours take 4 bytes a pixel) with a
// message, the dialog staying open until the size or the kind is changed.
TEST_F(NewImageDialog, SizesAreBoundedByWhatThePictureCanHold) {
  struct Case {
    const char* what;
    int field;
    const char* typed;
    int across, down;
    size_t boxes;
  };
  const Case leaving[] = {
      {"70000 across", D::IDC_PIXEL_WIDTH, "70000", 65535, 480, 1},
      {"the widest", D::IDC_PIXEL_WIDTH, "65535", 65535, 480, 0},
      {"65536 down", D::IDC_PIXEL_HEIGHT, "65536", 640, 65535, 1},
  };
  for (const Case& c : leaving) {
    SCOPED_TRACE(c.what);
    D dlg;
    Preset(dlg, 640, 480, 0.064, 0.048, 0);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(dlg, [&] {
      dd::Enter(Window(dlg), c.field, c.typed);
      EXPECT_EQ(dd::Text(Window(dlg), D::IDC_PIXEL_WIDTH), std::to_string(c.across));
      EXPECT_EQ(dd::Text(Window(dlg), D::IDC_PIXEL_HEIGHT), std::to_string(c.down));
      dd::Click(Window(dlg), IDCANCEL);
    });
    ASSERT_EQ(boxes.Count(), c.boxes);
    if (c.boxes) EXPECT_EQ(boxes.Last().text, Bmp::kTooLargeMessage);
  }

  struct OkCase {
    const char* what;
    int type;
    const char* across;
    const char* down;
    bool accepted;
  };
  const OkCase ok[] = {
      {"32768 square in 16 m colours", D::kTrueColour, "32768", "32768", false},
      {"40000 x 20000 in 16 m colours", D::kTrueColour, "40000", "20000", false},
      {"32768 square in 256 colours", D::kGreyOrPalette, "32768", "32768", true},
      {"16384 x 32767 in 16 m colours", D::kTrueColour, "16384", "32767", true},
      // Brought down to the widest and shown first, then accepted.
      {"70000 across, Enter in the field", D::kTwoColours, "70000", "2", false},
  };
  for (const OkCase& c : ok) {
    SCOPED_TRACE(c.what);
    D dlg;
    Preset(dlg, 640, 480, 0.064, 0.048, 0);
    dlg.m_nType = c.type;
    qv::ui::MessageBoxRecorder boxes;
    const int result = qv::ui::RunModal(dlg, [&] {
      QWidget* w = Window(dlg);
      dd::Type(w, D::IDC_PIXEL_HEIGHT, c.down);
      dd::Control(w, D::IDC_PIXEL_WIDTH)->setFocus();
      dd::Type(w, D::IDC_PIXEL_WIDTH, c.across);
      dd::Click(w, IDOK);
      if (c.accepted) return;
      EXPECT_TRUE(dd::Open(w));
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, Bmp::kTooLargeMessage);
      // Two colours hold the size: OK now closes.
      dd::Click(w, D::IDC_TWO_COLOURS);
      dd::Click(w, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(boxes.Count(), c.accepted ? 0u : 1u);
    EXPECT_LE(dlg.m_nPixelWidth, Bmp::kMaxSide);
    EXPECT_TRUE(Bmp::CanHold(dlg.m_nPixelWidth, dlg.m_nPixelHeight, BmpKindOfNewPicture(dlg.m_nType)));
  }
}

TEST_F(NewImageDialog, FitsASmallScreenWithPicturesOnItsButtons) {
  D dlg;
  Preset(dlg, 640, 480, 0.064, 0.048, 0);
  qv::ui::RunModal(dlg, [&] {
    for (const std::string& problem : qv::ui::ScreenFitProblems(Window(dlg))) ADD_FAILURE() << problem;
    // The sample picture with its arrows is shown even without a resource library.
    EXPECT_TRUE(dd::Shown(Window(dlg), D::IDC_SAMPLE));
    dd::Click(Window(dlg), IDCANCEL);
  });
}

}  // namespace
