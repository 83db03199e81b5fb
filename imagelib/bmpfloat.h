// BmpFloat: the float height image, one 4-byte float a pixel with the world extents of the
// grid, stored in a height file of its own. 1e30 marks a cell without height.
#pragma once

#include "gx/gxemptyheight.h"
#include "imagelib/bmp.h"

class BmpPolygonZ;

// The empty height of every height grid and float image.
constexpr float kBmpEmptyHeight = kEmptyHeight;

// The record of a height grid that a float image can be a view of: its extents, its size and
// its nx x ny heights (row 0 first, x fastest), which the grid keeps.
struct BmpHeightGrid {
  double xMax = 0, yMax = 0, zMax = 0;
  double xMin = 0, yMin = 0, zMin = 0;
  int nx = 0, ny = 0;
  float* heights = nullptr;
};

class BmpFloat : public Bmp {
 public:
  static constexpr int kMagic = 230967;

  BmpFloat();
  BmpFloat(int width, int height, double physicalWidth, double physicalHeight);
  // Size, physical size and heights; the extents are not copied.
  BmpFloat(const BmpFloat& other);
  ~BmpFloat() override;
  bool ReInit(int width, int height, double physicalWidth, double physicalHeight);

  void SetPixel(int, int, int) override {}
  void InvertPixel(int, int) override {}
  int GetPixel(int, int) const override { return 0; }
  void SetValue(int x, int y, float value) override { reinterpret_cast<float*>(m_data)[x + y * m_stride] = value; }
  float GetValue(int x, int y) const override { return reinterpret_cast<const float*>(m_data)[x + y * m_stride]; }
  // The whole height file.
  bool WriteBody(BmpFile& file) const override;

  void SetXRange(double min, double max) { m_xMin = min, m_xMax = max; }
  void SetYRange(double min, double max) { m_yMin = min, m_yMax = max; }
  void SetZRange(double min, double max) { m_zMin = min, m_zMax = max; }
  void GetXRange(double& min, double& max) const { min = m_xMin, max = m_xMax; }
  void GetYRange(double& min, double& max) const { min = m_yMin, max = m_yMax; }
  void GetZRange(double& min, double& max) const { min = m_zMin, max = m_zMax; }
  bool IsBorrowed() const { return m_borrowedData; }

  // Becomes a view of the grid's heights (no copy); the grid must outlive the attachment.
  void AttachGrid(const BmpHeightGrid& grid);
  // A polygon whose height varies linearly along its edges and across each row, clipped to the
  // image first (ClipPolygonZ); the polygon becomes the clipped one.
  void FillPolygonZ(BmpPolygonZ& polygon);
  void FillPolygonRamp(const BmpHeightRing& ring);

  // ---- operations on the cells (relief/raster/bmpfloatcells.cpp). Empty cells (1e30) take
  // part in no sum and no range.
  // The height extents from the defined cells; -1e30 (maximum) and 1e30 (minimum) when none.
  BmpFloat& UpdateZRange();
  // The x and y extents (about the origin) and every defined cell times the factor.
  BmpFloat& Scale(double factor);
  // The 3 x 3 kernel over the defined cells round (x, y) that lie inside; not divided.
  float ConvolvePixel(int x, int y, const BmpKernel& kernel) const;
  // A new image of the kernel sums divided by the divisor, every cell written (also where this
  // image is empty); null for a divisor of 0. The caller owns it.
  BmpFloat* Convolve(const BmpKernel& kernel, int divisor) const;
  Bmp* FilterDivide(const BmpKernel& kernel, int divisor) const override { return Convolve(kernel, divisor); }
  // Each cell minus the other's (empty where either is empty), then, with the box kernel (box
  // flag) or the sharpening cross (cross flag; any non-zero flag counts as set), the cell next
  // to each zero cell of the other image is replaced by the filtered value round the zero cell
  // divided by 9 x box + 6 x cross. Images of different sizes change nothing.
  void SubtractAndBlend(const BmpFloat& other, int boxFlag, int crossFlag);
  // Marks in the mask (sized to the image and cleared) the basin round the minimum downhill of
  // the seed: spans of cells rising from their neighbours, grown row by row from the minimum and
  // from the cells rising away from the seed along its row and column. Empty cells are never
  // marked. The progress is drawn into the trace image, when one is given, at the cells' own
  // positions: green the rising rays, blue and red the left and right parts of each span.
  void MarkBasin(int seedX, int seedY, Bmp1& mask, Bmp* trace = nullptr) const;

  // ---- local searches on the heights (bmpfloatanalysis.cpp). Empty (1e30) and NaN cells are
  // never chosen; neighbours are taken in the order (0, 1), (1, 1), (1, 0), (1, -1), (0, -1),
  // (-1, -1), (-1, 0), (-1, 1).
  // Steepest descent from (x, y): lowers bestHeight (seeded by the caller, normally with the
  // start height) to the lowest height reached through neighbours that never rise, and puts its
  // cell in bestPoint. An explicit stack stands in for the recursion, so a long descent is safe.
  void DescendFrom(int x, int y, BmpIntPoint& bestPoint, float& bestHeight) const;
  // Appends the candidate minimum cells of row y between x1 and x2 (kept to the image).
  void FindRowMinima(int x1, int x2, int y, BmpPolyline& list) const;
  // Clears the mask (resized to the image) and marks with 1 the basin of (x, y): the cells
  // flooded from the lowest point the descent reaches while the water stays below the level at
  // which it spills over a pass, the image's edge or an empty cell. The display image is not
  // painted; it may be null.
  void GrowBasin(int x, int y, Bmp1& mask, Bmp* displayImage) const;
  // Raises the basin of (x, y) to its spill level: the lowest height that the first usable
  // neighbour (inside, outside the basin, not empty) of a basin cell has. A basin without such a
  // neighbour is left as it is.
  void FillBasin(int x, int y, Bmp* displayImage = nullptr);

 private:
  void ComputeScales();
  double m_xMax = 0, m_yMax = 0, m_zMax = 0;
  double m_xMin = 0, m_yMin = 0, m_zMin = 0;
};
