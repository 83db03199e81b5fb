// The on/off cell: what it paints, how a click switches it, and the system colours it follows.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <memory>

#include "kxsyscolor.h"
#include "shell/togglebutton.h"
#include "ui/app.h"

namespace {

class ToggleCell : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    saved_ = QApplication::palette();
    host_ = std::make_unique<QWidget>();
    button_ = new QPushButton(host_.get());
    button_->setGeometry(0, 0, 21, 21);
    host_->resize(30, 30);
    host_->show();
    ASSERT_TRUE(cell_.SubclassButton(button_));
  }
  void TearDown() override {
    QApplication::setPalette(saved_);
    host_.reset();
  }

  QColor Pixel(int x, int y) { return QColor(button_->grab().toImage().pixel(x, y)); }

  void Press(Qt::MouseButton which) {
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, button_->mapToGlobal(at), which, which, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button_->mapToGlobal(at), which, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button_, &press);
    QApplication::sendEvent(button_, &release);
  }

  QPalette saved_;
  std::unique_ptr<QWidget> host_;
  QPushButton* button_ = nullptr;
  CToggleButton cell_;
};

TEST_F(ToggleCell, EachLeftClickSwitchesTheCellAndTheDiscFollows) {
  const QColor highlight = KxSysColor(COLOR_BTNHIGHLIGHT), face = KxSysColor(COLOR_BTNFACE);
  ASSERT_NE(highlight, face);
  EXPECT_EQ(cell_.m_nOn, 0);
  EXPECT_EQ(Pixel(10, 10), highlight);
  EXPECT_EQ(Pixel(0, 0), highlight);

  Press(Qt::LeftButton);
  EXPECT_EQ(cell_.m_nOn, 1);
  EXPECT_EQ(Pixel(10, 10), face);       // the disc
  EXPECT_EQ(Pixel(0, 0), highlight);    // the corner stays outside it
  // Its outline, in the plain pen, reaches the top edge.
  EXPECT_TRUE(Pixel(10, 0) == QColor(Qt::black) || Pixel(10, 1) == QColor(Qt::black));

  Press(Qt::RightButton);  // only the left button switches
  EXPECT_EQ(cell_.m_nOn, 1);
  Press(Qt::LeftButton);
  EXPECT_EQ(cell_.m_nOn, 0);
  EXPECT_EQ(Pixel(10, 10), highlight);

  // Any non-zero value set by the dialog counts as on, and a click turns it off.
  cell_.m_nOn = 5;
  EXPECT_EQ(Pixel(10, 10), face);
  Press(Qt::LeftButton);
  EXPECT_EQ(cell_.m_nOn, 0);
}

TEST_F(ToggleCell, TheCellTakesTheNewSystemColours) {
  cell_.m_nOn = 1;
  QPalette changed = saved_;
  changed.setColor(QPalette::Light, QColor(10, 200, 30));
  changed.setColor(QPalette::Button, QColor(200, 20, 90));
  QApplication::setPalette(changed);
  QApplication::processEvents();
  EXPECT_EQ(Pixel(0, 0), QColor(10, 200, 30));
  EXPECT_EQ(Pixel(10, 10), QColor(200, 20, 90));
}

}  // namespace
