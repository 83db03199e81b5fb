// The Fill area window: the model's sizes shown with their controls enabled by the settings, the
// keep-ratio rule and refused offsets typed by the user, Fit, the preview that opens the model
// chooser, the hide and show of the window and its values kept in the fill settings.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogdriving.h"
#include "doctestsupport.h"
#include "relief/dialogs/fillareadlg.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

enum : int {
  kWidth = 1015,
  kHeight = 1017,
  kOffsetX = 1152,
  kZMax = 1178,
  kRatio = 1226,
  kDefault = 1348,
  kFit = 1376,
  kPreview = 326,
  kLoad = 1312,
};

class FillAreaWindow : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    GetFillSettings() = FillSettings{};
    // A model of 40 x 20 mm whose heights run from 0 to 3 mm.
    std::vector<unsigned char> bytes;
    auto put = [&](const void* p, size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    const int32_t signature = 230967, nx = 3, ny = 3;
    put(&signature, 4);
    for (double d : {0.0, 0.040, 0.0, 0.020, 0.0, 0.003}) put(&d, 8);
    put(&nx, 4);
    put(&ny, 4);
    const float z[9] = {0, 0, 0, 0, 0.003f, 0, 0, 0, 0};
    put(z, sizeof z);
    model = Path("tile.kxa");
    std::FILE* f = std::fopen(model.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void TearDown() override {
    CloseFillAreaWindow();
    GetFillSettings() = FillSettings{};
    DocTest::TearDown();
  }
  // The window made by the command with the settings as they are.
  QWidget* Open() {
    ToggleFillAreaWindow(nullptr);
    return GetFillAreaWidget();
  }

  std::string model;
};

TEST_F(FillAreaWindow, DefaultSettingsShowTheModelsSizesWithTheSizesDisabled) {
  GetFillSettings().lastModelPath = model;
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Fill area");
  EXPECT_TRUE(w->isVisible());
  EXPECT_NEAR(dialogdriving::Length(w, kWidth), 0.040, 1e-9);
  EXPECT_NEAR(dialogdriving::Length(w, kHeight), 0.020, 1e-9);
  EXPECT_NEAR(dialogdriving::Length(w, kZMax), 0.003, 1e-7);
  EXPECT_FALSE(dialogdriving::Enabled(w, kWidth));
  EXPECT_FALSE(dialogdriving::Enabled(w, kHeight));
  EXPECT_FALSE(dialogdriving::Enabled(w, kZMax));
  EXPECT_TRUE(dialogdriving::Enabled(w, kDefault));
  EXPECT_FALSE(dialogdriving::Enabled(w, kRatio));
  EXPECT_TRUE(dialogdriving::Enabled(w, kOffsetX));
  // The command hides the window, and shows it again.
  ToggleFillAreaWindow(nullptr);
  EXPECT_FALSE(w->isVisible());
  ToggleFillAreaWindow(nullptr);
  EXPECT_EQ(GetFillAreaWidget(), w);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(FillAreaWindow, KeepRatioFollowsTheWidthAndANegativeOffsetComesBack) {
  GetFillSettings().lastModelPath = model;
  GetFillSettings().defaultSize = 0;
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(dialogdriving::Enabled(w, kWidth));
  ASSERT_TRUE(dialogdriving::TypeMetres(w, kWidth, 0.080));
  dialogdriving::Leave(w, kWidth);
  EXPECT_NEAR(dialogdriving::Length(w, kHeight), 0.040, 1e-9);
  EXPECT_NEAR(dialogdriving::Length(w, kZMax), 0.006, 1e-7);

  ASSERT_TRUE(dialogdriving::TypeMetres(w, kOffsetX, 0.002));
  dialogdriving::Leave(w, kOffsetX);
  ASSERT_TRUE(dialogdriving::TypeMetres(w, kOffsetX, -0.005));
  dialogdriving::Leave(w, kOffsetX);
  EXPECT_NEAR(dialogdriving::Length(w, kOffsetX), 0.002, 1e-9);

  // The values reach the settings when a fill starts.
  SaveFillSettings();
  EXPECT_NEAR(GetFillSettings().width, 0.080, 1e-12);
  EXPECT_NEAR(GetFillSettings().offsetX, 0.002, 1e-12);
  EXPECT_EQ(GetFillSettings().lastModelPath, model);
}

TEST_F(FillAreaWindow, FitClearsDefaultSizeAndDisablesTheSizes) {
  GetFillSettings().lastModelPath = model;
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(dialogdriving::Click(w, kFit));
  EXPECT_FALSE(dialogdriving::Checked(w, kDefault));
  EXPECT_FALSE(dialogdriving::Enabled(w, kDefault));
  EXPECT_FALSE(dialogdriving::Enabled(w, kWidth));
  EXPECT_FALSE(dialogdriving::Enabled(w, kZMax));
}

TEST_F(FillAreaWindow, WithoutAModelTheSizesShowZeroAndTheFrameItsCross) {
  GetFillSettings().lastModelPath = Path("missing.kxa");
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(dialogdriving::Length(w, kWidth), 0.0);
  EXPECT_FALSE(dialogdriving::Enabled(w, kOffsetX));
  EXPECT_FALSE(dialogdriving::Enabled(w, kDefault));
  auto* frame = qobject_cast<QLabel*>(dialogdriving::Control(w, kPreview));
  ASSERT_NE(frame, nullptr);
  const QImage shown = frame->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, 0u);  // the diagonals cross
  EXPECT_EQ(shown.pixel(shown.width() / 2, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FillAreaWindow, ShadedPreviewAndTheModelChooserFromTheFrame) {
  GetFillSettings().lastModelPath = model;
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  auto* frame = qobject_cast<QLabel*>(dialogdriving::Control(w, kPreview));
  ASSERT_NE(frame, nullptr);
  // 40 x 20 mm fitted into the frame: black bands above and below, grey in the middle.
  const QImage shown = frame->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(shown.width() / 2, 3) & 0xFFFFFF, 0u);
  const int grey = qGray(shown.pixel(shown.width() / 2, shown.height() / 2));
  EXPECT_GT(grey, 0);

  // A release inside the frame opens the chooser; elsewhere it does not.
  int opened = 0;
  std::string title;
  {
    qv::ui::NextModal drive([&](QWidget* chooser) {
      ++opened;
      if (chooser) title = chooser->windowTitle().toStdString();
      if (auto* d = qobject_cast<QDialog*>(chooser)) d->reject();
    });
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), frame->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &up);
  }
  EXPECT_EQ(opened, 1);
  // Cancelled: the model stays.
  ASSERT_NE(GetFillAreaModel(), nullptr);
  EXPECT_EQ(GetFillAreaModel()->GetPath(), model);
}

TEST_F(FillAreaWindow, CloseKeepsThePlacementAndForgetsTheWindow) {
  GetFillSettings().lastModelPath = model;
  QWidget* w = Open();
  ASSERT_NE(w, nullptr);
  const std::string ini = Path("DRAFTA.INI");
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "POSFILL", "WindowPos", ""), "");
  ASSERT_TRUE(dialogdriving::Click(w, IDCANCEL));
  EXPECT_EQ(GetFillAreaWindow(), nullptr);
  QCoreApplication::sendPostedEvents();
  const std::string placement = qv::ProfileGetString(ini.c_str(), "POSFILL", "WindowPos", "");
  int fields = 0;
  for (char c : placement) fields += c == ',';
  EXPECT_EQ(fields, 9) << placement;
  // A new window opens where the last one was.
  QWidget* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
}

}  // namespace
