// Bmp: a raster image of the image library, the form in which pictures travel between the
// drawing and the bitmap editor. An image has a kind (1 bit, 8 bits or 32 bits per pixel, or a
// float height a pixel), a size in pixels and a physical size in metres.
//
// The pixel buffer holds the rows in the order of a bottom-up device-independent bitmap: row
// y = 0 is the first row of the buffer and the bottom row of a BMP file. For 1 and 8 bits a
// row is padded to a multiple of 4 bytes (pixel x of a 1-bit row is bit 7 - x mod 8 of byte
// x / 8); for 32 bits and floats stride counts 4-byte pixels.
//
// The packed picture (packed DIB) is the layout that the drawing's image object keeps (see
// objects/image.h): the 40-byte information header, the palette, then the rows bottom-up, each
// padded to a multiple of 4 bytes.
//
// Generic operations (drawing, file input and output) are written once here and reach pixels
// through the per-pixel virtual operations, so they serve every kind. Images are owned by their
// creator and deleted through the virtual destructor; factories and readers return new images.
#pragma once

#include <cstdint>

#include "imagelib/bmpgeom.h"
#include "imagelib/bmpkind.h"
#include "imagelib/bmppalette.h"

class BmpFile;
enum class BmpStatus;
class BmpRegionInfo;
class BmpHistogram;
template <typename Record>
class BmpRecordList;
struct BmpColorPoint;
struct BmpVertexRecord;
struct BmpValuePoint;
class BmpValuePolygon;

// A 3 x 3 filter kernel, its nine elements given row by row.
class BmpKernel {
 public:
  BmpKernel(int a00, int a01, int a02, int a10, int a11, int a12, int a20, int a21, int a22)
      : m_values{a00, a01, a02, a10, a11, a12, a20, a21, a22} {}
  int GetRows() const { return 3; }
  int GetColumns() const { return 3; }
  // The element at column i, row j.
  int At(int i, int j) const { return m_values[3 * j + i]; }

 private:
  int m_values[9];
};

class Bmp {
 public:
  // The kinds an image reports (imagelib/bmpkind.h), by their short names.
  static constexpr BmpKind kNone = BmpKind::kNone;
  static constexpr BmpKind kOneBit = BmpKind::kOneBit;
  static constexpr BmpKind kEightBit = BmpKind::kEightBit;
  static constexpr BmpKind kTrueColour = BmpKind::kTrueColour;  // 32 bits per pixel
  static constexpr BmpKind kFloat = BmpKind::kFloat;            // a float height per pixel

  // What a picture can hold. A side is kept in 16 unsigned bits, so at most 65535 pixels; the
  // pixel buffer's length is kept in a 32-bit int, and the packed picture made of it (header and
  // colour table added) must fit one too, so the buffer takes at most kMaxBytes (2 GiB less
  // 64 KiB). Every factory (constructors, ReInit, the readers, the geometry, the resampling)
  // refuses other sizes; a refused constructor or ReInit leaves an empty picture (0 x 0, no
  // buffer).
  static constexpr int kMaxSide = 65535;
  static constexpr long long kMaxBytes = 0x7FFF0000LL;
  // The message a refused size gives.
  static constexpr char kTooLargeMessage[] =
      "The picture is too large: a side may have at most 65535 pixels and the pixels may take at most 2 GB.";
  // Bytes of the pixel buffer of a picture of the kind, computed in 64 bits; 0 for kind 0 or a
  // side below 1.
  // (Inline, so that the import modules, which do not link the image library, check sizes with
  // the same rule.)
  static long long BufferLength(long long width, long long height, BmpKind kind) {
    if (width < 1 || height < 1) return 0;
    switch (kind) {
      case kOneBit: return height * ((width + 31) / 32 * 4);
      case kEightBit: return height * ((width + 3) / 4 * 4);
      case kTrueColour:
      case kFloat: return height * width * 4;
      default: return 0;
    }
  }
  // True when a picture of the kind (one of the kinds below) can be width x height pixels.
  static bool CanHold(long long width, long long height, BmpKind kind) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    const long long bytes = BufferLength(width, height, kind);
    return bytes > 0 && bytes <= kMaxBytes;
  }

  virtual ~Bmp();
  Bmp& operator=(const Bmp&) = delete;
  // Images alive in the process (a leak shows as a count that does not come back).
  static int GetLiveCount();

  // One of the kinds above.
  BmpKind GetKind() const { return m_kind; }
  // Size in pixels.
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Physical size in metres.
  double GetPhysicalWidth() const { return m_physWidth; }
  double GetPhysicalHeight() const { return m_physHeight; }
  void SetPhysicalSize(double width, double height) {
    m_physWidth = width;
    m_physHeight = height;
  }
  // Pixel aspect factors (1.0 unless a float image's densities differ).
  double GetScaleX() const { return m_scaleX; }
  double GetScaleY() const { return m_scaleY; }

  // Row layout: buffer size in bytes, fill bytes at the end of a row, distance between rows
  // (bytes for 1 and 8 bits, 4-byte pixels for 32 bits and floats).
  int GetLen() const { return m_len; }
  int GetPad() const { return m_pad; }
  int GetStride() const { return m_stride; }
  unsigned char* GetBits() { return reinterpret_cast<unsigned char*>(m_data); }
  const unsigned char* GetBits() const { return reinterpret_cast<const unsigned char*>(m_data); }
  const BmpPalette& GetPalette() const { return m_palette; }
  void SetPalette(const BmpPalette& palette) { m_palette = palette; }
  // The two-entry palette: black (index 0), then white.
  void SetBlackWhitePalette();
  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  // Replaces the buffers for a new size and kind (pixels undefined); the palette stays. A size
  // the kind cannot hold (CanHold) leaves the picture empty and gives false.
  bool ReInit(int width, int height, double physicalWidth, double physicalHeight, BmpKind kind);
  void ComputeStride();
  // A new image of the same kind and palette; a pixel keeps its size in metres. Pixels
  // undefined; null for kind 0 and for a size past what the kind holds (a size without pixels
  // makes an empty image).
  Bmp* MakeLike(int width, int height) const;
  Bmp* MakeLike() const { return MakeLike(m_width, m_height); }
  // Becomes a copy of the other image (its palette only when it has entries).
  void Assign(const Bmp& other);
  // Sets every byte of the pixel buffer to 0.
  void Clear();
  void Fill(int value);

  // ---- per-pixel operations; coordinates are not checked.
  // Mean colour over all pixels as 0x00RRGGBB.
  virtual int GetMeanColor() const { return 0; }
  virtual void SetPixel(int x, int y, int value) = 0;
  virtual void InvertPixel(int x, int y) = 0;
  virtual int GetPixel(int x, int y) const = 0;
  virtual void SetValue(int x, int y, float value) = 0;
  virtual float GetValue(int x, int y) const = 0;

  // ---- drawing (values are what the kind's SetPixel takes).
  virtual void DrawRect(int x1, int y1, int x2, int y2, int value);
  virtual void FillRect(int x1, int y1, int x2, int y2, int value);
  virtual void DrawEllipse(int x1, int y1, int x2, int y2, int value);
  virtual void FillDot(int x, int y, int size, int value);
  virtual void FillEllipse(int x1, int y1, int x2, int y2, int value);
  virtual void HLineValue(int x1, int x2, int y, float value);
  // Pixels x1 to x2 of row y (ends in either order); the part outside the image is skipped.
  virtual void HLine(int x1, int x2, int y, int value);
  // A span whose pixels come from the source along the line (srcX1, srcY1) to (srcX2, srcY2).
  virtual void HLineMapped(int x1, int x2, int y, const Bmp& source, int srcX1, int srcY1, int srcX2, int srcY2);

  // ---- halftones, colour corrections and filters: nothing (no image) unless the kind has them.
  virtual void DitherDiffusion(int /*levels*/) {}
  virtual void DitherDiffusionReverse(int /*levels*/) {}
  virtual void DitherOrdered() {}
  virtual void DitherRandomScreen() {}
  virtual void DitherThresholdTable() {}
  virtual void ToGrey() {}
  virtual void AdjustRGB(int, int, int) {}
  virtual void AdjustHSV(int, int, int) {}
  virtual void Contrast(int, int) {}
  virtual void Negative() {}
  virtual Bmp* FilterDivide(const BmpKernel&, int /*divisor*/) const { return nullptr; }
  virtual Bmp* FilterNormalise(const BmpKernel&) const { return nullptr; }
  virtual Bmp* FilterGradient(const BmpKernel&, const BmpKernel&, int /*mode*/) const { return nullptr; }
  virtual Bmp* FilterDivideClamp(const BmpKernel&, int /*divisor*/) const { return nullptr; }
  virtual Bmp* FilterClamp(const BmpKernel&) const { return nullptr; }
  virtual int IsGrey() const { return 0; }
  // The colour table and the rows of a BMP file (a float image: the whole height file).
  virtual bool WriteBody(BmpFile&) const { return true; }

  // ---- drawing through the per-pixel operations.
  // Moves the ends of the segment into the image; false when it lies wholly outside.
  bool ClipLine(int& x1, int& y1, int& x2, int& y2) const;
  void DrawLine(int x1, int y1, int x2, int y2, int value);
  void DrawThickLine(int x1, int y1, int x2, int y2, int size, int value);
  // Every point but the one the walk starts at.
  void InvertLine(int x1, int y1, int x2, int y2);
  void DrawValueLine(int x1, int y1, int x2, int y2, float value);
  void FillCircle(int x1, int y1, int x2, int y2, int value);
  BmpPolyline ClipPolygon(const BmpPolyline& ring) const;
  // Even-odd fill of one ring.
  void FillPolygon(const BmpPolyline& ring, int value);
  // Even-odd fill of the rings together, with the value 1.
  void FillPolygonSet(const BmpPolylineArray& rings);
  // The source drawn into the quadrilateral of the four corners (same kinds only).
  void MapImageToQuad(const BmpIntPoint corners[4], const Bmp& source);
  void ScanTexturedEdge(const BmpPoint& a, const BmpPoint& b, int& ymin, int& ymax);
  void FloodFill(int x, int y, int value, bool withBorder);
  // Edge (x1, y1)-(x2, y2) into the span tables, x only, both end rows included: an edge running
  // up (y2 < y1) into the left table, any other into the right one; a horizontal edge puts its
  // smaller x left and its larger right. Rows outside the image are skipped.
  void ScanEdge(int x1, int y1, int x2, int y2);

  // ---- whole-image geometry (bmpgeometry.cpp). The in-place ones replace the buffers (old pixel
  // pointers die); sizes they cannot make (below 2 where a formula divides by size - 1, or a
  // size the picture cannot hold) leave the image unchanged. The size-changing ones give false
  // only for a result too large to hold (the message for the user is the caller's).
  bool Resize(int newWidth, int newHeight);
  void MirrorX();
  void MirrorY();
  bool ShearX(int s);
  bool ShearY(int s);
  bool Rotate(double angle);
  // A new image of the rectangle (corners in any order, clamped to the image); null when it
  // starts right of or above the image.
  Bmp* Crop(int x1, int y1, int x2, int y2) const;
  void ClearWhereMaskZero(int x, int y, const Bmp& mask);

  // ---- files and packed pictures.
  // A BMP file: a new image, or null with the reason in `status` (imagelib/bmpstatus.h) and,
  // when `why` is given, the fault in words ("it is cut short: ...").
  static Bmp* ReadBmpFile(BmpFile& file, BmpStatus& status, const char** why = nullptr);
  // The same for a command that tells the user at once: null after the reason's message box
  // (bmpstatus.cpp).
  static Bmp* ReadBmpFile(BmpFile& file);
  // An information or core header, the colour table and the rows: a new image or null;
  // `tooLarge` (may be null) tells whether the size was refused because no picture holds it,
  // `why` (may be null) what the refusal found. `pixelsAt`, when not negative, is where in the
  // file the rows start (a BMP file's header says).
  static Bmp* ReadDib(BmpFile& file, bool* tooLarge = nullptr, const char** why = nullptr, long long pixelsAt = -1);
  static Bmp* ReadHeightFile(BmpFile& file);
  // A float image writes its height file instead.
  bool WriteBmpFile(BmpFile& file) const;
  bool WriteDib(BmpFile& file) const;
  // A new packed picture of the image, allocated with the C allocator (the caller frees it with
  // std::free), its size in bytes in `size`; null (size 0) when it cannot be made.
  unsigned char* ToPackedDib(int& size) const;
  // A new image of the kind that matches the packed picture of `size` bytes; null when the block
  // does not hold a picture the library reads.
  static Bmp* FromPackedDib(const void* dib, int size);
  // The information header and colour table describing this image's own buffer (bit count 1,
  // 8 or 32), allocated with the C allocator; null for kind 0.
  unsigned char* MakeDibHeader(int& size) const;
  // Number of colour-table entries and size of the rows in a BMP file.
  int FileColourCount() const;
  int FileRowsSize() const;

 protected:
  Bmp();
  // Width and height in pixels, physical width and height in metres.
  Bmp(int width, int height, double physicalWidth, double physicalHeight, BmpKind kind);
  Bmp(const Bmp& other);

  struct Work;  // polygon fill work lists and span tables

  BmpKind m_kind = kNone;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  double m_physWidth = 0.0;
  double m_physHeight = 0.0;
  BmpPalette m_palette;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  int m_len = 0;
  uint8_t m_pad = 0;
  int m_stride = 0;
  uint32_t* m_data = nullptr;  // len bytes, 4-byte aligned
  bool m_borrowedData = false;  // the buffer belongs to someone else: never freed here
  Work* m_work = nullptr;

 private:
  void AllocateBuffers();
  // A constructor's buffers: on an allocation failure nothing is left (nor counted).
  void AllocateFirstBuffers();
  void FreeBuffers();
  // What a segment does at each of its points: set the value, invert the pixel (all but the
  // first), set the float value, or fill a dot of the size.
  enum class SegmentMode { kSet, kInvert, kValue, kThick };
  void DrawSegmentPoints(int x1, int y1, int x2, int y2, SegmentMode mode, int value, float fvalue, int size);
  void TakeResult(Bmp* result);
};

// 1 bit per pixel.
class Bmp1 : public Bmp {
 public:
  Bmp1();
  Bmp1(int width, int height, double physicalWidth, double physicalHeight);
  Bmp1(const Bmp1& other);
  bool ReInit(int width, int height, double physicalWidth, double physicalHeight);

  int GetMeanColor() const override;
  void SetPixel(int x, int y, int value) override;
  void InvertPixel(int x, int y) override;
  int GetPixel(int x, int y) const override;
  void SetValue(int, int, float) override {}
  float GetValue(int, int) const override { return 0.0f; }
  void HLine(int x1, int x2, int y, int value) override;
  void AdjustRGB(int r, int g, int b) override { m_palette.AdjustRGB(r, g, b); }
  void AdjustHSV(int h, int s, int v) override { m_palette.AdjustHSV(h, s, v); }
  void Contrast(int brightness, int contrast) override { m_palette.Contrast(brightness, contrast, GetMeanColor()); }
  void Negative() override;
  bool WriteBody(BmpFile& file) const override;

  // len bytes of rows; false when the file ends first.
  bool ReadBody(BmpFile& file);
  void InvertSpan(int x1, int x2, int y);
  // Every set pixel (or, with useZeros, every clear one) becomes value in the target.
  void DrawOnto(Bmp& target, bool useZeros, int value) const;
  void StampOnto(Bmp& target, const BmpIntPoint& offset) const;
  void InvertOnto(Bmp& target) const;
  // Black and white palette (index 0 black).
  void SetBlackWhitePalette() { Bmp::SetBlackWhitePalette(); }

 private:
  template <typename F>
  void ForEachBit(bool ones, F&& f) const;
};

// 8 bits per pixel, through a palette.
class Bmp8 : public Bmp {
 public:
  Bmp8();
  Bmp8(int width, int height, double physicalWidth, double physicalHeight);
  Bmp8(const Bmp8& other);
  bool ReInit(int width, int height, double physicalWidth, double physicalHeight);

  int GetMeanColor() const override;
  void SetPixel(int x, int y, int value) override {
    GetBits()[y * m_stride + x] = static_cast<uint8_t>(value);
  }
  void InvertPixel(int x, int y) override;
  int GetPixel(int x, int y) const override { return GetBits()[y * m_stride + x]; }
  void SetValue(int, int, float) override {}
  float GetValue(int, int) const override { return 0.0f; }
  void DitherDiffusion(int levels) override;
  void DitherDiffusionReverse(int levels) override;
  void DitherOrdered() override;
  void DitherRandomScreen() override;
  void DitherThresholdTable() override;
  void ToGrey() override;
  void AdjustRGB(int r, int g, int b) override { m_palette.AdjustRGB(r, g, b); }
  void AdjustHSV(int h, int s, int v) override { m_palette.AdjustHSV(h, s, v); }
  void Contrast(int brightness, int contrast) override { m_palette.Contrast(brightness, contrast, GetMeanColor()); }
  void Negative() override;
  Bmp* FilterDivide(const BmpKernel& kernel, int divisor) const override;
  Bmp* FilterNormalise(const BmpKernel& kernel) const override;
  Bmp* FilterGradient(const BmpKernel& kernelX, const BmpKernel& kernelY, int mode) const override;
  Bmp* FilterDivideClamp(const BmpKernel& kernel, int divisor) const override;
  Bmp* FilterClamp(const BmpKernel& kernel) const override;
  int IsGrey() const override { return m_palette.IsGreyRamp(); }
  bool WriteBody(BmpFile& file) const override;

  // Rows of a 4-bit (two pixels a byte, high nibble first) or 8-bit file; false when the file
  // ends first.
  bool ReadBody(BmpFile& file, int bitCount);
  // Makes the palette the 256 grey levels (index i is grey i).
  void SetGreyLevels() { m_palette.SetGreyRamp(); }
  // Becomes an 8-bit grey image of the other image's pixels (its size and physical size too).
  void SetFromGrey(const Bmp& image);
  // Becomes an indexed image of the source's colours (at most 256), indices in the order the
  // colours are first met column by column.
  void SetFromColors(const Bmp& source);
  // Tone curves through the grey histogram (bmphistogram.h); the palette is not touched.
  BmpHistogram GetHistogram() const;
  void Equalize();
  void MatchHistogram(const BmpHistogram& target);
  void Stretch();

  // ---- shaded and flat fills written straight into the rows (bmpshade8.cpp). Values are ints
  // whose low 8 bits become the byte; values are interpolated linearly with a half step of
  // rounding. The quadrilateral and triangles are not clipped as polygons, but nothing is ever
  // written outside the image. One fill at a time per image (the span tables are the image's).
  // Pixels x1 to x2 (ends in either order, both drawn) of row y, from value1 to value2.
  void ShadeSpan(int x1, int x2, int y, int value1, int value2);
  // One edge with its values into the span tables (as ScanEdge), widening ymin..ymax.
  void ScanShadeEdge(int x1, int y1, int value1, int x2, int y2, int value2, int& ymin, int& ymax);
  void ScanValueEdge(const BmpValuePoint& first, const BmpValuePoint& second, int& ymin, int& ymax);
  void FillShadedQuad(int x1, int y1, int value1, int x2, int y2, int value2, int x3, int y3, int value3, int x4, int y4,
                      int value4);
  void FillShadedTriangle(int x1, int y1, int value1, int x2, int y2, int value2, int x3, int y3, int value3);
  void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int value);
  // A convex polygon clipped to the image first; the caller's polygon becomes the clipped one.
  void FillShadedPolygon(BmpValuePolygon& polygon);

 private:
  template <typename Op>
  void DitherThrough32(Op op);
  template <typename Pixel>
  Bmp8* Filtered(const BmpKernel& kernel, Pixel pixel) const;
  Bmp* FilterScaled(const BmpKernel& kernelX, const BmpKernel* kernelY, int mode) const;
  int KernelSum(const BmpKernel& k, int x, int y) const;
};

// 32 bits per pixel.
class Bmp32 : public Bmp {
 public:
  Bmp32();
  Bmp32(int width, int height, double physicalWidth, double physicalHeight);
  Bmp32(const Bmp32& other);
  bool ReInit(int width, int height, double physicalWidth, double physicalHeight);
  // Takes the other's size when it differs, then its pixels.
  int CopyPixels(const Bmp32& other);

  int GetMeanColor() const override;
  void SetPixel(int x, int y, int value) override { m_data[x + y * m_stride] = static_cast<uint32_t>(value); }
  void InvertPixel(int x, int y) override { m_data[x + y * m_stride] = ~m_data[x + y * m_stride]; }
  int GetPixel(int x, int y) const override { return static_cast<int>(m_data[x + y * m_stride]); }
  void SetValue(int, int, float) override {}
  float GetValue(int, int) const override { return 0.0f; }
  void HLine(int x1, int x2, int y, int value) override;
  void DitherDiffusion(int levels) override;
  void DitherDiffusionReverse(int levels) override;
  void DitherOrdered() override;
  void DitherRandomScreen() override;
  void DitherThresholdTable() override;
  void ToGrey() override;
  int IsGrey() const override;
  bool WriteBody(BmpFile& file) const override;
  // Colour corrections and 3 x 3 filters (bmpfilter32.cpp); the fourth byte is kept.
  void AdjustRGB(int red, int green, int blue) override;
  void AdjustHSV(int hue, int saturation, int value) override;
  void Contrast(int brightness, int contrast) override;
  void Negative() override;
  Bmp* FilterDivide(const BmpKernel& kernel, int divisor) const override;
  Bmp* FilterNormalise(const BmpKernel& kernel) const override;
  Bmp* FilterGradient(const BmpKernel& kernelX, const BmpKernel& kernelY, int mode) const override;
  Bmp* FilterDivideClamp(const BmpKernel& kernel, int divisor) const override;
  Bmp* FilterClamp(const BmpKernel& kernel) const override;
  // White edge pixels on black inside the one-pixel border, which keeps its colours.
  void DetectEdges();
  // Each histogram 256 slots, counting the red, green and blue values of the pixels.
  void ComputeHistograms(BmpHistogram& red, BmpHistogram& green, BmpHistogram& blue) const;

  // Marks the image as a grey document: its pixels become grey levels.
  void SetGreyLevels() { ToGrey(); }
  // Every word to its 24 colour bits.
  void ClearMarks();
  // Each pixel (low byte of the source pixel) x 0x010101.
  void FromGrey(const Bmp& source);
  // Each pixel the colour of the source palette entry it indexes.
  void FromPaletteImage(const Bmp& source);
  // Area-weighted resampling to the new size (both at least 2; smaller sizes change nothing);
  // false, the image unchanged, only for a size it cannot hold.
  bool Resample(int newWidth, int newHeight);
  // Every pixel not on the one-pixel border to black.
  void ClearInterior();
  // 24-bit rows, or 32-bit rows as they lie; false when the file ends first.
  bool ReadBody(BmpFile& file);
  bool ReadRawBody(BmpFile& file);
  // The ordered threshold matrix, M[x mod 4][y mod 4].
  static int OrderedThreshold(int x, int y);
  // The threshold table, T[y mod 256][x mod 256], values 0 to 15.
  static int TableThreshold(int x, int y);
  // The random screen, S[x mod 300][y mod 300].
  static int ScreenThreshold(int x, int y);

  // ---- colour counting (bmpcolorcount.cpp): the exact colours and their pixel counts, ordered
  // by 5:5:5 cell, then first appearance column by column; marks are cleared first.
  void CountColors(BmpIntArray& colours, BmpIntArray& counts);
  // Then every pixel word becomes its colour's index in the lists.
  void CountColorsAndIndex(BmpIntArray& colours, BmpIntArray& counts);
  // 0 (lists empty) as soon as more than 256 colours are met.
  int CountColorsUpTo256(BmpIntArray& colours, BmpIntArray& counts);

  // ---- clean-up filters and region fusion (bmpregions.cpp). Thresholds are squared colour
  // distances; a fill marks its region in the pixel words (0x4000000 growing, colour + 0x2000000
  // done) and the caller clears the marks. A fill seeded on a marked pixel takes nothing and
  // returns an empty record.
  void SuppressNoise(uint32_t threshold);
  void RemoveIsolated();
  void SuppressAntialiasing(uint32_t percent);
  double MeanPairDifference() const;
  BmpRegionInfo FuseRegion(uint16_t x, uint16_t y, uint32_t threshold, int& width, int& height);
  BmpRegionInfo FuseRegionGlobalMean(uint16_t x, uint16_t y, uint32_t threshold, int& width, int& height);
  BmpRegionInfo EraseContours(uint16_t x, uint16_t y, uint32_t threshold, int& absorbed);
  void FuseRegionAt(int x, int y, int sensitivity, int noise, int antialias, int contour);

  // ---- shaded polygon fills (bmpshade32.cpp): colours interpolated channel by channel along the
  // edges and across each row. Nothing is ever written outside the image; the quadrilateral and
  // the triangle are not clipped as polygons. One fill at a time per image.
  // Edge a-b with x and colour into the span tables (as ScanEdge), widening ymin..ymax.
  void ScanShadedEdge(const BmpColorPoint& a, const BmpColorPoint& b, int& ymin, int& ymax);
  // Pixels x1 to x2 (ends in either order, both drawn) of row y, from colour1 to colour2.
  void ShadedHLine(int x1, int x2, int y, int colour1, int colour2);
  // Clipped to the image first; the caller's polygon becomes the clipped one. Both extreme rows
  // are filled.
  void FillShadedPolygon(BmpRecordList<BmpColorPoint>& polygon);
  // The quadrilateral 1-2-3-4; the last row reached.
  int FillShadedQuad(int x1, int y1, int c1, int x2, int y2, int c2, int x3, int y3, int c3, int x4, int y4, int c4);
  void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int value);
  // The polygon of vertex records clipped to the image, every value of a record interpolated
  // where an edge crosses a bound.
  BmpRecordList<BmpVertexRecord> ClipVertexPolygon(const BmpRecordList<BmpVertexRecord>& polygon) const;
  // Edge a-b's seven values in 16.16 fixed point into the shade tables, its end row excluded; a
  // horizontal edge writes nothing.
  void ScanVertexEdge(const BmpVertexRecord& a, const BmpVertexRecord& b, int& ymin, int& ymax);
  // Clipped first (the caller's polygon becomes the clipped one), then red, green and blue
  // interpolated in 16.16 fixed point; the row of the largest y is not filled.
  void FillVertexPolygon(BmpRecordList<BmpVertexRecord>& polygon);

 private:
  template <typename Threshold>
  void DitherThreshold(Threshold threshold);
  BmpRegionInfo Fuse(uint16_t x, uint16_t y, uint32_t threshold, bool globalMean, int& width, int& height);
  bool PassesContourTest(int x, int y, uint32_t regionWord, uint32_t threshold) const;
};
