// The picture tooltips of the toolpath kinds: the table, one window at a time, unknown ids, the
// window's size and text, and its place beside the pointer kept inside the desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <string>

#include "cam/typestooltips.h"
#include "simulation/picturetips.h"

#include "kxresources.h"
#include "ui/app.h"

namespace {

TEST(PictureTips, TableOfTemplatesPicturesTextsAndWidths) {
  const struct {
    int id;
    unsigned templateId, pictureId;
    const char* textStart;  // null: a picture alone
    int width;
  } cases[] = {
      {0, 30790, 1011, "Creates a centerline cutter path.", 220},
      {1, 30788, 1015, "Generation of hole cutting paths", 220},
      {9, 30789, 1023, "Cutter path inside text or graphics made up of a series of lines and arcs", 286},
      {11, 30782, 1024, "Series of cutter paths inside text", 235},
      {17, 30798, 181, "Vinyl cutting", 220},
      {18, 30807, 1087, "Dedicated and optimised 3D laser engraving by slicing.", 244},
      {19, 30808, 1088, "Dedicated and optimised Relivo model laser engraving", 228},
      {-1, 446, 993, nullptr, 86},
      {-5, 446, 993, nullptr, 86},
      {-4, 445, 995, nullptr, 86},
      {-8, 445, 995, nullptr, 86},
      {-6, 447, 992, nullptr, 86},
      {-7, 439, 440, nullptr, 86},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const PcrPictureTip* tip = PcrFindPictureTip(c.id);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->templateId, c.templateId);
    EXPECT_EQ(tip->pictureId, c.pictureId);
    EXPECT_EQ(tip->widthDlu, c.width);
    if (c.textStart) {
      ASSERT_NE(tip->text, nullptr);
      EXPECT_EQ(std::string(tip->text).rfind(c.textStart, 0), 0u);
    } else {
      EXPECT_EQ(tip->text, nullptr);
    }
  }
  for (int id = -8; id <= 19; ++id) EXPECT_NE(PcrFindPictureTip(id), nullptr) << id;
  for (int id : {-9, 20, 1000, -1000}) EXPECT_EQ(PcrFindPictureTip(id), nullptr) << id;
}

TEST(PictureTips, PlacedBesideThePointerInsideTheDesktop) {
  const struct {
    int x, y;
    int left, top;
  } cases[] = {
      {100, 300, 132, 250},    // 32 pixels right, middle at the pointer
      {1300, 300, 1056, 250},  // would leave on the right: 10 pixels inside its right edge
      {100, 20, 132, 10},      // would leave at the top
      {100, 760, 132, 658},    // would leave at the bottom: 10 pixels above it
      {-200, 300, 10, 250},    // left of the desktop
  };
  for (const auto& c : cases) {
    int left = 0, top = 0;
    PcrPlacePictureTip(c.x, c.y, 300, 100, 0, 0, 1366, 768, left, top);
    EXPECT_EQ(left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(top, c.top) << c.x << "," << c.y;
  }
}

class PictureTipWindow : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  void TearDown() override { PATHRACloseToolTips(); }
};

TEST_F(PictureTipWindow, OneAtATimeAndNoneForAnUnknownKind) {
  PATHRACloseToolTips();  // nothing open: nothing happens
  EXPECT_FALSE(PATHRAIsWndToolTipsOpen());
  QWidget focused;
  focused.show();
  focused.setFocus();
  PATHRAOpenToolTips(200, 300, 2);
  ASSERT_TRUE(PATHRAIsWndToolTipsOpen());
  CPictureTipDlg* first = PcrOpenPictureTip();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTemplateId(), 30779u);
  QWidget* window = first->GetDialog();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(window->x(), 232);
  EXPECT_EQ(window->y(), 300 - window->height() / 2);
  // The sentence is shown beside the picture; the larger templates are wider.
  bool textShown = false;
  for (QLabel* label : window->findChildren<QLabel*>())
    textShown |= label->text().startsWith(QStringLiteral("Cutter path inside text"));
  EXPECT_TRUE(textShown);
  const int width220 = window->width();
  PATHRAOpenToolTips(200, 300, 9);  // replaces it
  EXPECT_TRUE(PATHRAIsWndToolTipsOpen());
  ASSERT_NE(PcrOpenPictureTip(), nullptr);
  EXPECT_EQ(PcrOpenPictureTip()->GetTemplateId(), 30789u);
  EXPECT_GT(PcrOpenPictureTip()->GetDialog()->width(), width220);
  // Every kind's picture is installed and shown beside its text, and a group's tooltip is its picture
  // alone.
  const auto shownPicture = [](CPictureTipDlg* tip) {
    for (QLabel* label : tip->GetDialog()->findChildren<QLabel*>())
      if (label->isVisible() && !label->pixmap().isNull()) return true;
    return false;
  };
  EXPECT_TRUE(shownPicture(PcrOpenPictureTip()));
  for (int id = -8; id <= 19; ++id) {
    const PcrPictureTip* tip = PcrFindPictureTip(id);
    ASSERT_NE(tip, nullptr) << id;
    EXPECT_FALSE(KxFindBitmapResource(tip->pictureId).isNull()) << id << " " << tip->pictureId;
  }
  PATHRAOpenToolTips(200, 300, -7);
  ASSERT_TRUE(PATHRAIsWndToolTipsOpen());
  EXPECT_TRUE(shownPicture(PcrOpenPictureTip()));
  PATHRACloseToolTips();
  // A picture that is not installed: the text stands alone, no empty box beside it, and a tooltip of
  // a picture alone opens nothing.
  KxRegisterBitmapResource(1022u, QImage());
  KxRegisterBitmapResource(440u, QImage());
  PATHRAOpenToolTips(200, 300, 2);
  ASSERT_TRUE(PATHRAIsWndToolTipsOpen());
  for (QLabel* label : PcrOpenPictureTip()->GetDialog()->findChildren<QLabel*>())
    EXPECT_FALSE(label->isVisible() && label->text().isEmpty() && label->pixmap().isNull());
  PATHRAOpenToolTips(200, 300, -7);
  KxUnregisterBitmapResource(1022u);
  KxUnregisterBitmapResource(440u);
  EXPECT_FALSE(PATHRAIsWndToolTipsOpen());
  EXPECT_EQ(PcrOpenPictureTip(), nullptr);
  // An id of no kind closes what was open and opens nothing.
  PATHRAOpenToolTips(200, 300, 25);
  EXPECT_FALSE(PATHRAIsWndToolTipsOpen());
  EXPECT_EQ(PcrOpenPictureTip(), nullptr);
}

}  // namespace
