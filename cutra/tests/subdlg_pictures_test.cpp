// The overflow dialog's picture and the three-state picture button.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>

#include "kxresources.h"
#include "overflowdlg.h"
#include "tristatebutton.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace {

class SubDialogPictures : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite; Qt widgets cannot be created without an
  // application object.
  static void SetUpTestSuite() { qv::ui::EnsureApplication(); }
};

// Paints into a memory image so that single pixels can be read back. The white fill keeps
// untouched pixels apart from the blue and red ones the test looks for.
QImage Draw(COverflowPicture& picture, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  picture.Draw(p, QRect(0, 0, w, h));
  return image;
}

TEST_F(SubDialogPictures, OverflowPictureKeepsProportionsAndShowsAPointOutsideEverything) {
  COverflowPicture picture;
  const double table[4] = {0, 0, 1.0, 0.1};  // wide and flat
  const double plate[4] = {0.1, 0.02, 0.5, 0.08};
  const double material[4] = {0.2, 0.03, 0.6, 0.07};
  const double point[2] = {1.2, 0.15};  // outside all three
  picture.SetData(table, plate, material, point);
  const QImage image = Draw(picture, 250, 150);
  // Scaled by the width: the bounds 0..1.2 fill the inner 240 pixels (item right is 249).
  const QPoint origin = picture.ToPixel(0, 0), far = picture.ToPixel(1.2, 0.15);
  EXPECT_EQ(origin.x(), 5);
  // The right edge is 249, and a margin of 5 on both sides leaves 239 pixels for the 1.2 of width,
  // so the point lands near x = 244. The cast cuts off the fraction, so the expected value is
  // built with the same expression.
  EXPECT_EQ(far.x(), 5 + static_cast<int>(1.2 * (239.0 / 1.2)));
  EXPECT_LT(far.y(), origin.y());  // world Y upwards
  // At that scale 0.15 is about 29.9 pixels high; the tolerance of 1 covers the rounding to whole
  // pixels.
  EXPECT_NEAR(std::abs(far.y() - origin.y()), 0.15 * (far.x() - origin.x()) / 1.2, 1.0);  // same scale
  EXPECT_GE(far.x(), 0);
  EXPECT_LT(far.x(), image.width());
  EXPECT_EQ(image.pixelColor(far), QColor(0, 0, 255));  // the standard point's disc
  // This spot lies on the right edge of the material, x = 0.6 with y between 0.03 and 0.07. The
  // plate ends at 0.5, so the red found here belongs to the material.
  const QPoint redCorner = picture.ToPixel(0.6, 0.05);
  EXPECT_EQ(image.pixelColor(redCorner.x(), redCorner.y()), QColor(255, 0, 0));
}

TEST_F(SubDialogPictures, TinyTableStillDrawsAndFlatDataDoesNotDivideByZero) {
  COverflowPicture picture;
  const double table[4] = {0, 0, 0.001, 0.001};
  const double big[4] = {0, 0, 10, 10};
  const double point[2] = {5, 5};
  picture.SetData(table, big, big, point);
  Draw(picture, 100, 100);  // a table of a pixel or two: one bar, a step of 1, no endless loop
  const double line[4] = {0, 0, 1, 0};
  const double p0[2] = {0, 0};
  // All three rectangles have no height and the point lies on the same line, so the total height
  // is 0. There is nothing to compare: the test passes by returning.
  picture.SetData(line, line, line, p0);
  Draw(picture, 100, 100);
}

TEST_F(SubDialogPictures, OverflowDialogEscapeMeansGoBack) {
  COverflowDlg dlg;
  dlg.m_message = "Plate overflow on : X+ (2.000 mm)";
  const double r[4] = {0, 0, 1, 1}, pt[2] = {0.5, 0.5};
  std::copy(r, r + 4, dlg.m_table);
  std::copy(r, r + 4, dlg.m_plate);
  std::copy(r, r + 4, dlg.m_material);
  std::copy(pt, pt + 2, dlg.m_point);
  // The same dialog object runs twice, so m_continue has to be set by each way out: 0 after going
  // back, 1 after the button.
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] { dlg.OnCancel(); }), IDCANCEL);
  EXPECT_EQ(dlg.m_continue, 0);
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] { qv::ui::FindButton(dlg.GetDialog(), "Continue anyway")->click(); }), IDOK);
  EXPECT_EQ(dlg.m_continue, 1);
}

TEST_F(SubDialogPictures, TriStateButtonPicksItsPictureByStateAndPress) {
  QImage red(8, 8, QImage::Format_RGB32), green(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
  // Plain colours let one pixel tell which picture was chosen.
  red.fill(Qt::red);
  green.fill(Qt::green);
  blue.fill(Qt::blue);
  KxRegisterBitmapResource(UINT{61001}, red);
  KxRegisterBitmapResource(UINT{61002}, green);
  KxRegisterBitmapResource(UINT{61003}, blue);
  CTriStateButton button;
  EXPECT_FALSE(button.LoadBitmaps(61999));       // no first picture: nothing
  EXPECT_FALSE(button.LoadBitmaps(61001, 61999));  // a given second that is missing
  ASSERT_TRUE(button.LoadBitmaps(61001));
  EXPECT_TRUE(button.PictureFor(1, false).isNull());  // only the first loaded: state 1 draws nothing
  ASSERT_TRUE(button.LoadBitmaps(61001, 61002, 61003));
  EXPECT_EQ(button.PictureFor(2, false).pixelColor(0, 0), KxDialog::CvtSysColor(blue).pixelColor(0, 0));
  // A press previews the other of the first two states: state 1 pressed shows the first picture,
  // state 0 pressed the second. The expected colours go through CvtSysColor because the button's
  // pictures are converted too.
  EXPECT_EQ(button.PictureFor(1, true).pixelColor(0, 0), KxDialog::CvtSysColor(red).pixelColor(0, 0));
  EXPECT_EQ(button.PictureFor(0, true).pixelColor(0, 0), KxDialog::CvtSysColor(green).pixelColor(0, 0));
  QPushButton widget;
  ASSERT_TRUE(button.SubclassButton(&widget));
  // Made larger than the pictures, so that the 8 by 8 size afterwards can come just from
  // SizeToContent.
  widget.resize(40, 40);
  button.SizeToContent();
  EXPECT_EQ(widget.size(), QSize(8, 8));
  button.SetState(2);
  EXPECT_EQ(button.GetState(), 2);
  const QImage shot = widget.grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), KxDialog::CvtSysColor(blue).pixelColor(0, 0));
  // The registered pictures outlive the button, so they are removed to keep these numbers free for
  // other tests.
  for (UINT id : {61001u, 61002u, 61003u}) KxUnregisterBitmapResource(id);
}

}  // namespace
