// Bmp: a raster image of the image library, the form in which pictures travel between the
// drawing and the bitmap editor. An image has a kind (1 bit, 8 bits or 32 bits per pixel), a
// size in pixels and a physical size in metres.
//
// The packed picture (packed DIB) is the layout that the drawing's image object keeps (see
// objects/image.h): the 40-byte information header, the palette, then the rows bottom-up, each
// padded to a multiple of 4 bytes.
//
// Declared here as the drawing document uses it; the bodies come with the image library.
#pragma once

class Bmp {
 public:
  // The kinds an image reports.
  static constexpr int kOneBit = 1;
  static constexpr int kEightBit = 2;
  static constexpr int kTrueColour = 3;  // 32 bits per pixel

  virtual ~Bmp();
  Bmp(const Bmp&) = delete;
  Bmp& operator=(const Bmp&) = delete;

  // One of the kinds above.
  int GetKind() const;
  // Size in pixels.
  int GetWidth() const;
  int GetHeight() const;
  // Physical size in metres.
  double GetPhysicalWidth() const;
  double GetPhysicalHeight() const;
  void SetPhysicalSize(double width, double height);

  // Sets every byte of the pixel buffer to 0.
  void Clear();

  // A new packed picture of the image, allocated with the C allocator (the caller frees it with
  // std::free), its size in bytes in `size`; null (size 0) when it cannot be made.
  unsigned char* ToPackedDib(int& size) const;
  // A new image of the kind that matches the packed picture of `size` bytes; null when the block
  // does not hold a picture the library reads.
  static Bmp* FromPackedDib(const void* dib, int size);

 protected:
  // Width and height in pixels, physical width and height in metres.
  Bmp(int kind, int width, int height, double physicalWidth, double physicalHeight);

 private:
  struct Data;  // the library's own
  Data* m_data;
};

// 1 bit per pixel.
class Bmp1 : public Bmp {
 public:
  Bmp1(int width, int height, double physicalWidth, double physicalHeight);
  // The two-entry palette: black (index 0), then white.
  void SetBlackWhitePalette();
};

// 8 bits per pixel, through a palette.
class Bmp8 : public Bmp {
 public:
  Bmp8(int width, int height, double physicalWidth, double physicalHeight);
  // Makes the palette the 256 grey levels (index i is grey i).
  void SetGreyLevels();
  // Becomes an 8-bit grey image of the other image's pixels (its size and physical size too).
  void SetFromGrey(const Bmp& image);
};

// 32 bits per pixel.
class Bmp32 : public Bmp {
 public:
  Bmp32(int width, int height, double physicalWidth, double physicalHeight);
  // Marks the image as a grey document: its pixels are grey levels.
  void SetGreyLevels();
};
