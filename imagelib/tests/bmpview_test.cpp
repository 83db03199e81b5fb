// Images to and from the window system's pictures (rows turned over: top-down there) and their
// painting into a preview rectangle.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"
#include "imagelib/bmpview.h"

namespace {
// The picture's pixel at image coordinates (x, y), y counted from the bottom.
QRgb At(const QImage& picture, int x, int y) { return picture.pixel(x, picture.height() - 1 - y) & 0xFFFFFFu; }
}  // namespace

// Each kind is turned into a picture and back, then the refusals are checked: a float image, an
// image without pixels and a null picture.
TEST(BmpViewTest, PicturesOfEachKindAndBack) {
  Bmp1 one(10, 3, 1.0, 1.0);
  one.SetBlackWhitePalette();
  one.Clear();
  one.SetPixel(9, 0, 1);
  Bmp8 eight(5, 3, 1.0, 1.0);
  BmpPalette palette(256);
  palette.SetAt(4, BmpColor(0x123456));
  eight.SetPalette(palette);
  // Clear has to leave index 0, and palette entry 0, not set here, has to read as black for the
  // case at (3, 2) to hold.
  eight.Clear();
  eight.SetPixel(4, 2, 4);
  Bmp32 full(3, 2, 1.0, 1.0);
  full.Fill(0x0A0B0C);
  full.SetPixel(0, 1, 0x3ABCDEF);  // a mark in the fourth byte is no colour
  struct Case {
    const Bmp* image;
    int x, y;
    QRgb colour;
  } cases[] = {{&one, 9, 0, 0xFFFFFF}, {&one, 8, 0, 0}, {&eight, 4, 2, 0x123456}, {&eight, 3, 2, 0},
               {&full, 0, 1, 0xABCDEF}, {&full, 2, 0, 0x0A0B0C}};
  // At turns the row over, so (4, 2) of the three-row image is read from picture row 0, while the
  // returned image is read at (4, 2) directly. A turn missing in either direction therefore fails
  // one of the two checks.
  for (const Case& c : cases) {
    QImage picture;
    ASSERT_TRUE(BmpToQImage(*c.image, picture));
    EXPECT_EQ(picture.width(), c.image->GetWidth());
    EXPECT_EQ(At(picture, c.x, c.y), c.colour) << c.image->GetKind() << " " << c.x << "," << c.y;
    std::unique_ptr<Bmp> back(BmpFromQImage(picture));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), c.image->GetKind());
    EXPECT_DOUBLE_EQ(back->GetPhysicalWidth(), 1.0);
    // The palette kinds give back an index, such as 4, compared as it is; true colour loses its
    // fourth byte on the way, so 0x3ABCDEF returns as 0xABCDEF.
    const int expected = c.image->GetKind() == Bmp::kTrueColour ? c.image->GetPixel(c.x, c.y) & 0xFFFFFF
                                                                 : c.image->GetPixel(c.x, c.y);
    EXPECT_EQ(back->GetPixel(c.x, c.y), expected) << c.image->GetKind();
  }
  // Filled beforehand so that a refused conversion that still wrote to its output would show.
  QImage untouched(2, 2, QImage::Format_RGB32);
  untouched.fill(Qt::red);
  EXPECT_FALSE(BmpToQImage(BmpFloat(2, 2, 1.0, 1.0), untouched));
  EXPECT_FALSE(BmpToQImage(Bmp32(), untouched));
  EXPECT_EQ(untouched.pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(BmpFromQImage(QImage()), nullptr);
}

TEST(BmpViewTest, DrawStretchesIntoTheRectangle) {
  Bmp32 image(2, 1, 1.0, 1.0);
  image.SetPixel(0, 0, 0xFF0000);
  image.SetPixel(1, 0, 0x0000FF);
  QImage canvas(10, 6, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    BmpView view(&image);
    // The rectangle covers columns 2 to 7 and rows 1 to 4, so each pixel becomes three columns:
    // red 2 to 4, blue 5 to 7. The checks at columns 4 and 5 also demand a hard edge without
    // blending.
    view.Draw(painter, QRect(2, 1, 6, 4));
    BmpView().Draw(painter, QRect(0, 0, 10, 6));  // no image: nothing
  }
  EXPECT_EQ(canvas.pixel(2, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.pixel(4, 4) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.pixel(5, 1) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(canvas.pixel(7, 4) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(canvas.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(8, 3) & 0xFFFFFF, 0xFFFFFFu);
  // Scrolled by (2, 0): the same picture two columns further left.
  QImage scrolled(10, 6, QImage::Format_RGB32);
  scrolled.fill(Qt::white);
  {
    QPainter painter(&scrolled);
    // The offset is subtracted: the left edge moves from 2 to 0, red fills columns 0 to 2, blue 3
    // to 5, and column 6 stays white.
    BmpView(&image).Draw(painter, QRect(2, 1, 6, 4), QPoint(2, 0));
  }
  EXPECT_EQ(scrolled.pixel(0, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(scrolled.pixel(5, 1) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(scrolled.pixel(6, 1) & 0xFFFFFF, 0xFFFFFFu);
}
