// The hover button: its picture follows the pointer, a picture set for the other state waits for
// that state, and a click is one command.
#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "shadra/dialogs/hoverbutton.h"

namespace {

QImage HbPicture(QColor c) {
  QImage img(20, 12, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

}  // namespace

TEST(HoverButton, PictureFollowsThePointer) {
  CHoverButton b;
  b.SetIdleBitmap(HbPicture(Qt::gray));
  b.SetHoverBitmap(HbPicture(Qt::yellow));  // idle: nothing visible changes yet
  EXPECT_EQ(b.Shown().pixelColor(0, 0), QColor(Qt::gray));
  EXPECT_EQ(b.sizeHint(), QSize(20, 12));
  b.show();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&b, &enter);
  EXPECT_TRUE(b.Hovering());
  EXPECT_EQ(b.Shown().pixelColor(0, 0), QColor(Qt::yellow));
  b.SetHoverBitmap(HbPicture(Qt::red));  // hovering: shown at once
  EXPECT_EQ(b.Shown().pixelColor(0, 0), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&b, &leave);
  EXPECT_FALSE(b.Hovering());
  EXPECT_EQ(b.State(), CHoverButton::Idle);
  QApplication::sendEvent(&b, &enter);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&b, &out);
  EXPECT_FALSE(b.Hovering());
  EXPECT_EQ(b.Shown().pixelColor(0, 0), QColor(Qt::gray));
  EXPECT_FALSE(b.icon().isNull());

  int clicks = 0;
  QObject::connect(&b, &QAbstractButton::clicked, &b, [&] { ++clicks; });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(&b, &press);
  QApplication::sendEvent(&b, &release);
  EXPECT_EQ(clicks, 1);
}
