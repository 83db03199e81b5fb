// Images on screen: BmpView paints an image it does not own stretched into a rectangle of a
// painter (the dialog previews), and an image converts to and from a QImage, the window
// system's picture (1 bit, 8-bit indexed or 32-bit; rows top-down there, bottom-up here).
#pragma once

class Bmp;
class QImage;
class QPainter;
class QPoint;
class QRect;

// The image as a picture of the window system: Mono with the two palette colours, Indexed8
// with the palette, RGB32 for 32 bits. False (the picture untouched) for an empty or float
// image.
bool BmpToQImage(const Bmp& image, QImage& picture);
// A new image of the picture: 1 bit for a one-bit picture, 8 bits through its colour table for
// 8 bits or fewer, 32 bits otherwise; physical size 1 x 1 metre. Null for a null picture and
// for one larger than that kind of image holds (Bmp::CanHold).
Bmp* BmpFromQImage(const QImage& picture);

class BmpView {
 public:
  BmpView() = default;
  explicit BmpView(const Bmp* image) : m_image(image) {}
  void SetImage(const Bmp* image) { m_image = image; }
  const Bmp* GetImage() const { return m_image; }
  // Paints the image stretched into the destination, the painter's view scrolled by the origin
  // (the destination is in content coordinates). No image, an empty or a float image paint
  // nothing.
  void Draw(QPainter& painter, const QRect& destination) const;
  void Draw(QPainter& painter, const QRect& destination, const QPoint& origin) const;

 private:
  const Bmp* m_image = nullptr;
};
