/*
 * Creates the BulleKX window in three ways: through KxBulle with a foreign class name, through its
 * generic creation call, and as a bare class window with no object behind it. Colours are read
 * from grabbed images, which shows that the red fill depends on the object and not on the window
 * class alone.
 */
#include "kxbulle.h"
#include "kxclasswindow.h"
#include "testutil.h"

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Bulle, AnyClassNameGivesARedBulleWindow) {
  qv::ui::EnsureApplication();
  CWnd parent(new QWidget);
  parent.GetWidget()->resize(100, 100);
  parent.GetWidget()->setStyleSheet("background: white");
  KxBulle bulle;
  ASSERT_TRUE(bulle.Create("Button", "tip", WS_CHILD | WS_VISIBLE, QRect(10, 10, 30, 20), &parent, 5));
  ASSERT_NE(bulle.GetWidget(), nullptr);
  EXPECT_TRUE(KxIsWindowOfClass(bulle.GetWidget(), "BulleKX"));
  EXPECT_EQ(bulle.GetDlgCtrlID(), 5);
  const QImage shot = bulle.GetWidget()->grab().toImage();
  EXPECT_EQ(shot.size(), QSize(30, 20));
  EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(255, 0, 0));
  // Pixel (29, 19) is the last one of a 30 by 20 image, so the two checks cover opposite corners.
  EXPECT_EQ(QColor(shot.pixel(29, 19)), QColor(255, 0, 0));
  delete parent.GetWidget();
}

TEST(Bulle, GenericCreationWithAnotherClassIsRefused) {
  qv::ui::EnsureApplication();
  KxBulle bulle;
  EXPECT_FALSE(bulle.CreateWindowOfClass("SplitterKX", nullptr, WS_VISIBLE, QRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(bulle.GetWidget(), nullptr);
  EXPECT_FALSE(bulle.CreateWindowOfClass("NoSuchClass", nullptr, WS_VISIBLE, QRect(0, 0, 10, 10), nullptr, 0));
  // The same object succeeds here after two refusals.
  EXPECT_TRUE(bulle.CreateWindowOfClass("BulleKX", nullptr, 0, QRect(0, 0, 10, 10), nullptr, 0));
}

TEST(Bulle, ClassWindowWithoutObjectPaintsNothing) {
  qv::ui::EnsureApplication();
  QWidget parent;
  parent.resize(50, 50);
  parent.setStyleSheet("background: white");
  QWidget* w = KxCreateClassWindow("BulleKX", &parent, 0);
  ASSERT_NE(w, nullptr);
  w->setGeometry(0, 0, 20, 20);
  const QImage shot = parent.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::white));
}

}  // namespace
