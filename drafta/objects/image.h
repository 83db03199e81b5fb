// CImage: a bitmap picture placed on the drawing, a packed device-independent bitmap (DIB)
// stretched over a rectangle of the XY plane at a height z. The view draws it; the relief,
// vectoriser and renderer read its pixels; its export turns it into engraving points, one per
// coloured pixel, deeper as the pixel's palette index grows.
//
// The packed DIB: the 40-byte information header (size 40, width, height, planes, bit count,
// compression, image size, x and y pixels per metre, colours used, colours important), the
// palette (4 bytes per entry: blue, green, red, reserved), then the rows bottom-up, each padded
// to a multiple of 4 bytes. Stored row 0 lies along y2, the last stored row along y1; column 0
// along x1.
//
// Every DIB the object takes (SetDIB, LoadBMP, a loaded document, a converted QImage) is
// checked first (CheckDIB): a 40-byte header, a bit count of 1, 4, 8, 16, 24 or 32, a positive
// width and height, at most 256 palette entries, and the header, palette and rows inside the
// block. A block that fails is refused, so the pixel accessors never read outside it.
#pragma once

#include "objects/obdraftafin.h"

class QImage;

// Depth of the deepest engraving points of an exported picture (metres): an option of the
// application, 0 at start-up, edited in the options sheet.
extern double ImagePointDepth;

class CImage : public CObDraftaFin {
  DECLARE_SERIAL(CImage)

 public:
  static constexpr int kHeaderSize = 40;
  static constexpr int kDefaultPixelsPerMetre = 2953;

  CImage();
  // Leaf copy, the five doubles, a copy of the DIB, the colour.
  CImage(const CImage& other);
  CImage& operator=(const CImage&) = delete;
  ~CImage() override;

  // Setting the picture; each replaces (and frees) the previous DIB.
  // Copies size bytes, sets the rectangle and marks dirty: 1. A block that fails CheckDIB is
  // refused: 0, nothing changed.
  int SetDIB(const void* dib, int size, double x1, double y1, double x2, double y2, double z);
  // The clipboard's packed DIB block (its whole size): as SetDIB.
  int SetDIBFromGlobal(const void* block, int size, double x1, double y1, double x2, double y2, double z) {
    return SetDIB(block, size, x1, y1, x2, y2, z);
  }
  // Converts a picture of the platform: 1 bit per pixel for monochrome pictures, 8 with their
  // palette for indexed ones, 32 for every other; 2953 pixels per metre. 0 for a null picture.
  int SetBitmap(const QImage& bitmap, double x1, double y1, double x2, double y2, double z);
  // Reads a BMP file and centres it on (cx, cy) at z, its size from its pixels per metre (2953
  // where a field is 0): 1. 0 when the file cannot be opened or does not hold a valid picture;
  // the object then has no DIB.
  int LoadBMP(const char* path, double cx, double cy, double z);

  // Reading the picture. The pixel, palette and size accessors answer 0 without a DIB.
  const unsigned char* GetDIB() const { return m_dib; }
  int GetDIBSize() const { return m_dibSize; }
  // The first row (after the header and the palette); null without a DIB.
  const unsigned char* GetBits() const;
  int GetPixelWidth() const;
  int GetPixelHeight() const;
  void GetRect(double& x1, double& y1, double& x2, double& y2, double& z) const;
  double GetWidth() const;
  double GetHeight() const;
  // Colours-used when not 0, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
  int GetNbPaletteColors() const;
  int GetBitCount() const;
  // Bytes per stored row.
  int GetRowSize() const;
  // Column x of stored row y (row 0 the bottom one); 0 outside the picture.
  unsigned GetPixel(int x, int y) const;
  // 1, 4 and 8 bits per pixel: palette entry value as blue + green << 8 + red << 16 +
  // reserved << 24 (0 for a value past the palette); other depths: the value itself.
  unsigned GetPaletteColor(unsigned value) const;
  // 1 bit: sets the bit when the low 16 bits of value are not 0, else clears it; 8 bits: the
  // low byte. Other depths, and pixels outside the picture, are left alone.
  void SetPixel(int x, int y, int value);

  // Overrides of the object interface.
  void Serialize(CArchive& ar) override;
  void Translate(double dx, double dy, double dz) override;
  void Scale(double factor, const CVect3D& centre) override;
  CObDrafta* Clone() override { return new CImage(*this); }
  // (1, 0, n), n the number of points Export would write.
  ContourCounts& CountContours(ContourCounts& out) override;
  void CollectImages(CObList& list) override;
  void CollectColors(CPtrList& colours) override;
  COLORREF GetColor() override { return static_cast<COLORREF>(m_colour); }
  void SetColor(COLORREF colour) override { m_colour = static_cast<int>(colour); }
  // One point (x, y, -depth) per pixel whose palette colour is not 0, rows from the bottom,
  // serpentine; nothing for a picture without palette or of more than 8 bits per pixel.
  void Export(CExportWriter& writer) override;
  // x and y over the rectangle, z flat.
  void UpdateBox() override;
  // Added by images, after the operations of the object base.
  virtual void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // A picture is not rotated: nothing changes, the dirty flag included.
  virtual void Rotate(double angle, const CVect3D& centre);

  // True when the block holds a picture the accessors can read (see the header comment).
  static bool CheckDIB(const void* dib, long long size);
  // Clears the schema remembered from the first image of the archive being read.
  static void ResetLoadedSchema();

 private:
  void FreeDIB();
  // Frees the DIB held and takes dib (allocated with the C allocator) and the rectangle.
  void Take(unsigned char* dib, int size, double x1, double y1, double x2, double y2, double z);
  // Calls visit(x, y, depth) for every pixel that gives an engraving point, in export order;
  // stops when the writer (if any) is aborted.
  template <class Visit>
  void ForEachPoint(Visit&& visit, const CExportWriter* writer) const;

  double m_x1, m_y1, m_x2, m_y2, m_z;
  unsigned char* m_dib;
  int m_dibSize;
  int m_colour;
};
