// The sector selector: the sector under the pointer, the angle offset, pressing and dragging,
// and the picture shown for each sector and state.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <cmath>
#include <memory>

#include "kxresources.h"
#include "shell/sectorbutton.h"
#include "ui/app.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kIds[8] = {130, 247, 246, 133, 849, 850, 851, 852};
// Colours of the standard 16 that the system-colour conversion keeps as they are.
const QColor kColours[8] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),   QColor(255, 255, 0),
                            QColor(255, 0, 255), QColor(0, 255, 255), QColor(128, 0, 0), QColor(0, 128, 0)};

class SectorSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    button_ = std::make_unique<CSectorButton>();
    button_->LoadBitmaps(kIds);
    button_->show();
  }
  void TearDown() override {
    button_.reset();
    for (UINT id : kIds) KxUnregisterBitmapResource(id);
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), button_->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(button_.get(), &event);
  }

  // Quarter points: up-right, down-right, down-left, up-left.
  QPoint Quarter(int q) const {
    const int w = button_->width(), h = button_->height();
    const QPoint points[4] = {{w * 3 / 4, h / 4}, {w * 3 / 4, h * 3 / 4}, {w / 4, h * 3 / 4}, {w / 4, h / 4}};
    return points[q];
  }

  std::unique_ptr<CSectorButton> button_;
};

TEST_F(SectorSelector, FourSectorsClockwiseFromTheTop) {
  ASSERT_EQ(button_->GetSectorCount(), 4);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(button_->SectorAt(Quarter(q)), q) << q;
  // The centre itself is angle 0, the top.
  EXPECT_EQ(button_->SectorAt(QPoint(button_->width() / 2, button_->height() / 2)), 0);
  // Straight down is the start of sector 2.
  EXPECT_EQ(button_->SectorAt(QPoint(button_->width() / 2, button_->height() - 1)), 2);
}

TEST_F(SectorSelector, TheAngleOffsetTurnsTheSectors) {
  button_->SetAngleOffset(kPi / 2);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(button_->SectorAt(Quarter(q)), (q + 1) % 4) << q;
  // Negative offsets of any size wrap round; past a full turn the last sector is the limit.
  button_->SetAngleOffset(-1e300);
  const int s = button_->SectorAt(Quarter(0));
  EXPECT_TRUE(s >= 0 && s < 4);
  button_->SetAngleOffset(-2 * kPi);
  EXPECT_EQ(button_->SectorAt(Quarter(1)), 1);
  button_->SetAngleOffset(10.0);
  EXPECT_EQ(button_->SectorAt(Quarter(0)), 3);
}

TEST_F(SectorSelector, PressingAndDraggingFollowTheMouse) {
  Mouse(QEvent::MouseButtonPress, Quarter(0), Qt::LeftButton);
  EXPECT_EQ(button_->IsPressed(), 1);
  EXPECT_EQ(button_->GetSelection(), 0);
  Mouse(QEvent::MouseMove, Quarter(2), Qt::LeftButton);
  EXPECT_EQ(button_->GetSelection(), 2);
  Mouse(QEvent::MouseButtonRelease, Quarter(3), Qt::NoButton);
  EXPECT_EQ(button_->IsPressed(), 0);
  EXPECT_EQ(button_->GetSelection(), 3);
  // Moves without the button down leave the sector alone.
  Mouse(QEvent::MouseMove, Quarter(1), Qt::NoButton);
  EXPECT_EQ(button_->GetSelection(), 3);
}

TEST_F(SectorSelector, ShowsThePictureOfTheSectorAndOfTheState) {
  for (int i = 0; i < 8; ++i) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(kColours[i]);
    KxRegisterBitmapResource(kIds[i], picture);
  }
  // The resource number is the low 16 bits of each value.
  UINT ids[8];
  for (int i = 0; i < 8; ++i) ids[i] = kIds[i] | 0x10000u;
  EXPECT_TRUE(button_->LoadBitmaps(ids));
  EXPECT_EQ(button_->size(), QSize(40, 30));
  auto centre = [&] { return QColor(button_->grab().toImage().pixel(20, 15)); };
  for (int s = 0; s < 4; ++s) {
    button_->SetSelection(s);
    EXPECT_EQ(centre(), kColours[s]) << s;
  }
  Mouse(QEvent::MouseButtonPress, Quarter(1), Qt::LeftButton);
  EXPECT_EQ(centre(), kColours[4 + 1]);  // the pressed picture of sector 1
  Mouse(QEvent::MouseButtonRelease, Quarter(1), Qt::NoButton);
  EXPECT_EQ(centre(), kColours[1]);

  // A missing picture is reported; the sectors stay.
  KxUnregisterBitmapResource(kIds[6]);
  EXPECT_FALSE(button_->LoadBitmaps(kIds));
  EXPECT_EQ(button_->GetSectorCount(), 4);
}

}  // namespace
