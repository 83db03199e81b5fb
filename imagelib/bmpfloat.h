// BmpFloat: the float height image, one 4-byte float a pixel with the world extents of the
// grid, stored in a height file of its own. 1e30 marks a cell without height.
#pragma once

#include "imagelib/bmp.h"

// The empty height of every height grid and float image.
constexpr float kBmpEmptyHeight = 1e30f;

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
  void ReInit(int width, int height, double physicalWidth, double physicalHeight);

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
  // The ring clipped to the image's rows, then its columns, heights interpolated where edges
  // meet the boundaries.
  BmpHeightRing ClipHeightRing(const BmpHeightRing& ring) const;
  // A polygon whose height varies linearly along its edges and across each row.
  void FillPolygonRamp(const BmpHeightRing& ring);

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
