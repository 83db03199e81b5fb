// The relief laying dialog, driven as a user would: the picture follows the chosen mode, OK
// keeps the mode for the next opening, Cancel keeps the previous one.
#include <gtest/gtest.h>

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "dialogdriving.h"
#include "relief/dialogs/relieflayingdlg.h"
#include "ui/app.h"

namespace {

using namespace dialogdriving;

QImage LayingShown(QWidget* window) {
  auto* label = qobject_cast<QLabel*>(Control(window, CReliefLayingDlg::IDC_LAYING_PICTURE));
  return label ? label->pixmap().toImage() : QImage();
}

TEST(ReliefLayingDlg, ThePictureFollowsTheModeAndOkKeepsItForTheNextOpening) {
  qv::ui::EnsureApplication();
  int mode = -1;
  bool sawPictures = false;
  {
    Answer answer([&](QWidget* w) {
      ASSERT_TRUE(w);
      EXPECT_TRUE(Checked(w, CReliefLayingDlg::IDC_ON_CONTACT));
      Click(w, CReliefLayingDlg::IDC_SKEWED);
      const QImage shown = LayingShown(w);
      Click(w, CReliefLayingDlg::IDC_ON_TOP);
      const QImage onTop = LayingShown(w);
      Click(w, CReliefLayingDlg::IDC_SKEWED);
      sawPictures = !shown.isNull() && shown == LayingShown(w) && shown != onTop;
      Click(w, IDOK);
    });
    ASSERT_TRUE(ChooseReliefLayingMode(nullptr, mode));
  }
  EXPECT_TRUE(sawPictures);
  EXPECT_EQ(mode, 2);

  // The second opening shows the first one's choice; Cancel keeps it.
  {
    Answer answer([&](QWidget* w) {
      ASSERT_TRUE(w);
      EXPECT_TRUE(Checked(w, CReliefLayingDlg::IDC_SKEWED));
      Click(w, CReliefLayingDlg::IDC_ON_CONTACT);
      Click(w, IDCANCEL);
    });
    mode = 7;
    EXPECT_FALSE(ChooseReliefLayingMode(nullptr, mode));
    EXPECT_EQ(mode, 7);
  }
  {
    Answer answer([&](QWidget* w) {
      ASSERT_TRUE(w);
      EXPECT_TRUE(Checked(w, CReliefLayingDlg::IDC_SKEWED));
      Click(w, IDOK);
    });
    ASSERT_TRUE(ChooseReliefLayingMode(nullptr, mode));
    EXPECT_EQ(mode, 2);
  }
}

TEST(ReliefLayingDlg, AModeOutOfRangeShowsTheFirst) {
  qv::ui::EnsureApplication();
  CReliefLayingDlg dialog;
  dialog.m_mode = 5;
  Answer answer([&](QWidget* w) {
    ASSERT_TRUE(w);
    EXPECT_EQ(LayingShown(w), dialog.Picture(0));
    Click(w, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_mode, 0);
}

}  // namespace
