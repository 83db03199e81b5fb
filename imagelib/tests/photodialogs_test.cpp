// The "Photo" dialog, the photo source "Wizard" and the "Picza" dialog, driven as a user: sizes
// and steps, the proportions kept, the step presets, the first preview, the halftone list, the
// mask, Cancel, and the windows on a small screen.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "imagelib/photoengrave.h"
#include "imagelib/dialogs/photoengravedlg.h"
#include "imagelib/dialogs/photowizarddlg.h"
#include "imagelib/dialogs/scanner3ddlg.h"
#include "shell/unitvalues.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using P = CPhotoEngraveDlg;

// A packed picture of w x h pixels, a grey ramp across (or white).
std::vector<unsigned char> RampDib(int w, int h, bool white = false) {
  Bmp32 image(w, h, 1, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, white ? 0xFFFFFF : (x * 255 / (w - 1)) * 0x010101);
  int size = 0;
  unsigned char* dib = image.ToPackedDib(size);
  std::vector<unsigned char> out(dib, dib + size);
  std::free(dib);
  return out;
}

class PhotoDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
    dib_ = RampDib(40, 20);
  }
  // A dialog on a picture of width x height metres.
  void Picture(P& dlg, double width, double height) {
    dlg.SetPicture(dib_.data(), static_cast<int>(dib_.size()), width, height);
  }
  static QWidget* Window(P& dlg) { return dlg.GetDialog(); }
  // Runs the dialog with the driver acting once the window shows, after the dialog's own first
  // preview.
  static int Drive(P& dlg, const std::function<void(QWidget*)>& driver) {
    dd::AnswerEveryModal answer(driver, "Photo");
    return dlg.DoModal();
  }
  std::vector<unsigned char> dib_;
};

// The final image has one pixel per step of the engraving size, whichever step is chosen.
TEST_F(PhotoDialog, OkMakesOnePixelPerStep) {
  const struct {
    int radio;
    const char* custom;
    int w, h;
  } cases[] = {
      {P::IDC_FAST, nullptr, 196, 118},
      {P::IDC_STANDARD, nullptr, 250, 150},
      {P::IDC_THIN, nullptr, 393, 236},
      {P::IDC_CUSTOM_STEP, "0.5 mm", 100, 60},
  };
  for (const auto& c : cases) {
    P dlg;
    Picture(dlg, 0.1, 0.05);
    dlg.m_keepScaling = 0;
    const int result = Drive(dlg, [&](QWidget* w) {
      dd::Type(w, P::IDC_WIDTH, "50");
      dd::Type(w, P::IDC_HEIGHT, "30");
      dd::Click(w, c.radio);
      if (c.custom) dd::Type(w, P::IDC_STEP, c.custom);
      dd::Click(w, IDOK);
    });
    ASSERT_EQ(result, IDOK) << c.radio;
    const Bmp* made = dlg.GetResult();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), Bmp::kEightBit);
    EXPECT_EQ(made->GetWidth(), c.w) << c.radio;
    EXPECT_EQ(made->GetHeight(), c.h) << c.radio;
    EXPECT_NEAR(made->GetPhysicalWidth(), 0.05, 1e-12);
    EXPECT_NEAR(made->GetPhysicalHeight(), 0.03, 1e-12);
  }
}

// With "Keep scaling " leaving one length sets the other from the picture's proportions, and
// ticking the box applies the width's rule at once; without it the lengths stay as typed.
TEST_F(PhotoDialog, KeepScalingFollowsThePicturesProportions) {
  P dlg;
  Picture(dlg, 0.1, 0.05);
  Drive(dlg, [&](QWidget* w) {
    EXPECT_TRUE(dd::Checked(w, P::IDC_KEEP_SCALING));
    EXPECT_NEAR(dd::Length(w, P::IDC_WIDTH), 0.1, 1e-9);
    EXPECT_NEAR(dd::Length(w, P::IDC_HEIGHT), 0.05, 1e-9);
    dd::Enter(w, P::IDC_WIDTH, "40");
    EXPECT_NEAR(dd::Length(w, P::IDC_HEIGHT), 0.02, 1e-9);
    dd::Enter(w, P::IDC_HEIGHT, "10");
    EXPECT_NEAR(dd::Length(w, P::IDC_WIDTH), 0.02, 1e-9);

    dd::Click(w, P::IDC_KEEP_SCALING);  // off
    dd::Enter(w, P::IDC_WIDTH, "60");
    EXPECT_NEAR(dd::Length(w, P::IDC_HEIGHT), 0.01, 1e-9);
    dd::Click(w, P::IDC_KEEP_SCALING);  // on: the width's rule at once
    EXPECT_NEAR(dd::Length(w, P::IDC_HEIGHT), 0.03, 1e-9);
    dd::Click(w, IDCANCEL);
  });
}

// "Customize step" unlocks the step; a preset locks it again and puts its own step back.
TEST_F(PhotoDialog, StepPresetsLockTheStep) {
  P dlg;
  Picture(dlg, 0.1, 0.05);
  Drive(dlg, [&](QWidget* w) {
    EXPECT_TRUE(dd::Checked(w, P::IDC_FAST));
    EXPECT_FALSE(dd::Enabled(w, P::IDC_STEP));
    EXPECT_NEAR(dd::Length(w, P::IDC_STEP), 0.000254, 1e-12);
    dd::Click(w, P::IDC_CUSTOM_STEP);
    EXPECT_TRUE(dd::Enabled(w, P::IDC_STEP));
    dd::Enter(w, P::IDC_STEP, "0.3");
    dd::Click(w, P::IDC_THIN);
    EXPECT_FALSE(dd::Enabled(w, P::IDC_STEP));
    EXPECT_NEAR(dd::Length(w, P::IDC_STEP), 0.000127, 1e-12);
    dd::Click(w, P::IDC_CUSTOM_STEP);
    dd::Enter(w, P::IDC_STEP, "0.3");
    dd::Click(w, P::IDC_FAST);
    EXPECT_FALSE(dd::Enabled(w, P::IDC_STEP));
    EXPECT_NEAR(dd::Length(w, P::IDC_STEP), 0.000254, 1e-12);
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(dlg.m_stepChoice, 0);
}

// The first preview is made as the window shows, at the pane's size with the engraving's
// proportions; the halftone list has its three entries and the preview follows the settings.
TEST_F(PhotoDialog, OpensWithAPreviewAndTheHalftoneList) {
  P dlg;
  Picture(dlg, 0.1, 0.05);
  Drive(dlg, [&](QWidget* w) {
    ASSERT_TRUE(dlg.IsPreviewShown());
    const Bmp* preview = dlg.GetResult();
    ASSERT_NE(preview, nullptr);
    QWidget* pane = dd::Control(w, P::IDC_PREVIEW_PANE);
    ASSERT_NE(pane, nullptr);
    int fw = 0, fh = 0;
    PhotoFitToPane(pane->width() - 2, pane->height() - 2, 0.1, 0.05, fw, fh);
    EXPECT_EQ(preview->GetWidth(), fw);
    EXPECT_EQ(preview->GetHeight(), fh);
    EXPECT_EQ(dlg.GetPreviewWidth(), fw);
    EXPECT_GT(fw, 100);
    EXPECT_FALSE(dd::Shown(w, P::IDC_PROGRESS)) << "the progress bar is hidden between runs";

    auto* combo = qobject_cast<QComboBox*>(dd::Control(w, P::IDC_HALFTONE));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* contrast = qobject_cast<QSlider*>(dd::Control(w, P::IDC_CONTRAST));
    ASSERT_NE(contrast, nullptr);
    EXPECT_EQ(contrast->minimum(), -127);
    EXPECT_EQ(contrast->maximum(), 127);
    EXPECT_EQ(contrast->value(), 0);

    // The preview of the ordered pattern with the contrast raised and the picture inverted.
    combo->setCurrentIndex(kPhotoOrderedPattern);
    contrast->setValue(64);
    dd::Click(w, P::IDC_NEGATIVE);
    dd::Click(w, P::IDC_SMOOTHING);
    dd::Click(w, P::IDC_PREVIEW);
    PhotoEngraveSettings s;
    s.width = 0.1, s.height = 0.05, s.contrast = 64, s.negative = true, s.smoothing = true;
    s.halftone = kPhotoOrderedPattern;
    std::unique_ptr<Bmp> source(Bmp::FromPackedDib(dib_.data(), static_cast<int>(dib_.size())));
    source->SetPhysicalSize(0.1, 0.05);
    std::unique_ptr<Bmp8> expected(PhotoEngrave(*source, fw, fh, s, nullptr));
    const Bmp* again = dlg.GetResult();
    ASSERT_NE(again, preview);
    ASSERT_EQ(again->GetWidth(), expected->GetWidth());
    int differ = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) differ += again->GetPixel(x, y) != expected->GetPixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(dlg.m_smoothing, 1);
    dd::Click(w, IDCANCEL);
  });
}

// The mask is drawn at the size of each run; on OK, every pixel it sets becomes 0.
TEST_F(PhotoDialog, MaskLimitsTheEngravedSurface) {
  P dlg;
  const std::vector<unsigned char> white = RampDib(8, 8, true);
  dlg.SetPicture(white.data(), static_cast<int>(white.size()), 0.01, 0.01);
  std::vector<std::pair<int, int>> asked;
  dlg.SetMaskDrawer([&](int w, int h) {
    asked.emplace_back(w, h);
    auto* mask = new Bmp1(w, h, 0.01, 0.01);
    mask->Clear();
    for (int y = 0; y < h; ++y)
      for (int x = w / 2; x < w; ++x) mask->SetPixel(x, y, 1);  // the right half lies outside
    return mask;
  });
  dlg.m_stepChoice = 3;
  dlg.m_step = 0.001;
  dlg.m_keepScaling = 0;
  ASSERT_EQ(Drive(dlg,
                  [&](QWidget* w) {
                    dd::Click(w, P::IDC_CUSTOM_STEP);
                    dd::Type(w, P::IDC_STEP, "1");
                    dd::Click(w, IDOK);
                  }),
            IDOK);
  ASSERT_EQ(asked.size(), 2u) << "the first preview, then OK";
  EXPECT_EQ(asked.front().first, asked.front().second) << "the preview of a square picture";
  EXPECT_EQ(asked.back(), std::make_pair(10, 10));
  const Bmp* made = dlg.GetResult();
  ASSERT_NE(made, nullptr);
  int keptWhite = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      if (x >= 5) EXPECT_EQ(made->GetPixel(x, y), 0) << x << ", " << y;
      else keptWhite += made->GetPixel(x, y) == 255;
    }
  EXPECT_GT(keptWhite, 40);
}

// Cancel hands nothing back even after every field was changed; without a picture the dialog
// does not open at all.
TEST_F(PhotoDialog, CancelAndNoPicture) {
  P dlg;
  Picture(dlg, 0.1, 0.05);
  dlg.m_maxDepth = 0.0002;
  const int result = Drive(dlg, [&](QWidget* w) {
    EXPECT_NEAR(dd::Length(w, P::IDC_MAX_DEPTH), 0.0002, 1e-12);
    dd::Type(w, P::IDC_MAX_DEPTH, "3");
    dd::Type(w, P::IDC_WIDTH, "abc");
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_NEAR(dlg.m_maxDepth.GetValue(), 0.0002, 1e-15);

  dd::AnswerEveryModal watch;
  P none;
  EXPECT_EQ(none.DoModal(), -1);
  P unreadable;
  const unsigned char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unreadable.SetPicture(junk, sizeof junk, 0.01, 0.01);
  EXPECT_EQ(unreadable.DoModal(), -1);
  EXPECT_EQ(watch.Answered(), 0);
}

// A step too large for the engraving keeps the dialog open with a message.
TEST_F(PhotoDialog, OkRefusesAnEngravingSmallerThanOneStep) {
  P dlg;
  Picture(dlg, 0.1, 0.05);
  qv::ui::MessageBoxRecorder boxes;
  const int result = Drive(dlg, [&](QWidget* w) {
    dd::Click(w, P::IDC_CUSTOM_STEP);
    dd::Type(w, P::IDC_STEP, "200");
    dd::Click(w, IDOK);
    EXPECT_TRUE(dd::Open(w));
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(boxes.Count(), 1u);
}

// An engraving with more dots than a picture holds (3 m square at the thin step is 23622 dots a
// side, 2.2 GB of working pixels) keeps the dialog open with a message of its own: OK neither
// throws nor crashes, and a larger step then goes through.
TEST_F(PhotoDialog, OkRefusesAnEngravingWithMoreDotsThanAPictureHolds) {
  P dlg;
  Picture(dlg, 0.1, 0.05);
  dlg.m_keepScaling = 0;
  qv::ui::MessageBoxRecorder boxes;
  const int result = Drive(dlg, [&](QWidget* w) {
    dd::Type(w, P::IDC_WIDTH, "3000");
    dd::Type(w, P::IDC_HEIGHT, "3000");
    dd::Click(w, P::IDC_THIN);
    dd::Click(w, IDOK);
    EXPECT_TRUE(dd::Open(w));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("too many dots"), std::string::npos) << boxes.Last().text;
    dd::Type(w, P::IDC_WIDTH, "30");
    dd::Type(w, P::IDC_HEIGHT, "20");
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxes.Count(), 1u);
  ASSERT_NE(dlg.GetResult(), nullptr);
  EXPECT_EQ(dlg.GetResult()->GetWidth(), 236);
}

TEST(PhotoSourceWizard, EachButtonIsAChoiceAndCancelNone) {
  const struct {
    int button, result, choice;
  } cases[] = {
      {CPhotoSourceWizard::IDC_SCAN, IDOK, 1}, {CPhotoSourceWizard::IDC_LOAD, IDOK, 2}, {IDCANCEL, IDCANCEL, 0}};
  for (const auto& c : cases) {
    CPhotoSourceWizard wizard;
    EXPECT_EQ(qv::ui::RunModal(wizard, [&] { dd::Click(wizard.GetDialog(), c.button); }), c.result);
    EXPECT_EQ(wizard.m_choice, c.choice);
  }
}

TEST(PiczaDialog, ChoiceAndEnhanceFlag) {
  const struct {
    int button, presetEnhance, toggle, result, choice, enhance;
  } cases[] = {
      {CPiczaAcquireDlg::IDC_ACQUIRE, 0, 0, IDOK, 1, 0},
      {CPiczaAcquireDlg::IDC_OPEN_FILE, 1, 0, IDOK, 2, 1},
      {CPiczaAcquireDlg::IDC_ACQUIRE, 1, 1, IDOK, 1, 0},
      {IDCANCEL, 1, 0, IDCANCEL, 0, 1},
  };
  for (const auto& c : cases) {
    CPiczaAcquireDlg dlg;
    dlg.m_enhance = c.presetEnhance;
    bool shown = false;
    EXPECT_EQ(qv::ui::RunModal(dlg,
                               [&] {
                                 shown = dd::Checked(dlg.GetDialog(), CPiczaAcquireDlg::IDC_ENHANCE);
                                 if (c.toggle) dd::Click(dlg.GetDialog(), CPiczaAcquireDlg::IDC_ENHANCE);
                                 dd::Click(dlg.GetDialog(), c.button);
                               }),
              c.result);
    EXPECT_EQ(shown, c.presetEnhance != 0);
    EXPECT_EQ(dlg.m_choice, c.choice);
    EXPECT_EQ(dlg.m_enhance, c.enhance);
  }
}

// Each window fits a 1366 x 768 screen and every button shows a picture and a tooltip.
TEST(PhotoWindows, FitASmallScreenWithPicturesAndTipsOnTheirButtons) {
  LoadUnitTable();
  SetCurrentUnit(0);
  auto check = [](QWidget* w, const char* which) {
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << which << ": " << problem;
    for (QAbstractButton* b : w->findChildren<QPushButton*>()) {
      if (!b->isVisibleTo(w)) continue;
      EXPECT_FALSE(b->icon().isNull()) << which << ": " << b->text().toStdString();
      EXPECT_FALSE(b->toolTip().isEmpty()) << which << ": " << b->text().toStdString();
    }
  };
  const std::vector<unsigned char> dib = RampDib(40, 20);
  P photo;
  photo.SetPicture(dib.data(), static_cast<int>(dib.size()), 0.1, 0.05);
  qv::ui::RunModal(photo, [&] {
    check(photo.GetDialog(), "Photo");
    EXPECT_TRUE(dd::Shown(photo.GetDialog(), P::IDC_TIP));
  });
  CPhotoSourceWizard wizard;
  qv::ui::RunModal(wizard, [&] { check(wizard.GetDialog(), "Wizard"); });
  CPiczaAcquireDlg picza;
  qv::ui::RunModal(picza, [&] { check(picza.GetDialog(), "Picza"); });
}

}  // namespace
