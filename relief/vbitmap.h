// CVbitmap: the relief object, a height map placed on the drawing. Its grid holds nx x ny cells
// of 32-bit floats row by row (cell (i, j) at index i + j * nx, i the column); column i lies at
// x0 + sx * i / (nx - 1) and row j at y0 + sy * j / (ny - 1); an empty cell holds 1e30.
//
// Declared here as the application shell's programming interface uses it; the body comes with
// the height-map subsystem.
#pragma once

#include "objects/obdraftafin.h"

class CImage;
class ZmVectoriel;

class CVbitmap : public CObDraftaFin {
  DECLARE_SERIAL(CVbitmap)

 public:
  static constexpr float kEmpty = 1e30f;

  // An empty relief (no cells).
  CVbitmap();
  ~CVbitmap() override;
  CObDrafta* Clone() override;
  // The box of the defined cells (x, y and heights).
  void UpdateBox() override;
  // A relief collects itself.
  void CollectReliefs(CObList& list) override;

  // (Re)initialises the grid: origin (x0, y0, 0), size (sx, sy), nx x ny cells copied from
  // data, or all empty when data is null; marks the object modified.
  void Set(double x0, double y0, double sx, double sy, int nx, int ny, const float* data);
  // Sizes the grid on the image and gives each cell the height where the image's pixel has the
  // colour, else leaves it empty; marks the object modified.
  void SetFromColorMask(class CImage* image, COLORREF colour, double height);
  // The height map itself.
  ZmVectoriel& GetZMap();
  int GetNbX() const;
  int GetNbY() const;
  // Address of the height of cell (i, j); the caller keeps i and j inside the grid.
  float* GetCell(int i, int j);
  // The cell's point: its x and y, its height as z. The caller keeps i and j inside the grid.
  CVect3D GetCellPoint(int i, int j);
  // x of column i and y of row j: x0 + sx * i / (nx - 1), y0 + sy * j / (ny - 1); a grid of one
  // column (row) gives x0 (y0).
  double GetColumnX(int i) const;
  double GetRowY(int j) const;
  // Writes cell (i, j); the caller keeps i and j inside the grid.
  void SetPixel(int i, int j, float z);
  // Writes the cell nearest to a world point; nothing when the point lies outside the grid.
  void SetPixelAt(double x, double y, double z);
  // Rasterises a 3D line given in world coordinates, heights interpolated along it; the cells
  // outside the grid are left alone.
  void Line(double x1, double y1, double z1, double x2, double y2, double z2);

  // The bitmap editor's round trip. RenderToImage writes, into the 8-bit picture of the image
  // (one pixel per cell, column i and row j from the bottom), the grey value
  // (h - lowest) / (highest - lowest) * 254 + 1 of each cell with a height h, and 0 for an empty
  // cell. SetFromImage rebuilds the heights from the image's grey levels between the two heights.
  void RenderToImage(CImage* image);
  void SetFromImage(CImage* image, double lowest, double highest);

  // Operations whose work lies in the height-map routines, one section per topic.
  // ---- combination
  // The other relief's grid combined into this one cell by cell (copy, add, subtract, minimum,
  // maximum, mean; see relief/grid/zmcombine.h); the box is marked out of date. The other relief
  // is not changed. Both grids must have the same counts: otherwise nothing changes and the
  // answer is false.
  bool CombineCopy(CVbitmap& other);
  bool CombineAdd(CVbitmap& other);
  bool CombineSubtract(CVbitmap& other);
  bool CombineMin(CVbitmap& other);
  bool CombineMax(CVbitmap& other);
  bool CombineMean(CVbitmap& other);

  // ---- export

  // ---- transforms

  // ---- sampling and projection

  // ---- rasterising and grid transforms
  // The triangle of three cells (column, row, height) with Gouraud heights, raising only cells
  // that hold a lower height (relief/grid/zmraster.h); cells outside the grid are clipped.
  void DrawTriangleGouraud(int c1, int r1, double z1, int c2, int r2, double z2, int c3, int r3, double z3);
  // Columns exchanged left to right.
  void MirrorColumns();
  // Every height z becomes a - z.
  void InvertAbout(float a);
  // Heights shifted so that the highest is a.
  void ShiftTopTo(float a);

  // ---- filters, sections and transitions
  // (relief/grid/zmfilters.h) Each marks the box out of date when it changed the grid; false when
  // refused (a mask, or reliefs A, B and M, of other counts; arguments the operation refuses).
  // n x n kernel applied passes times, only where the mask (when given) holds heights.
  bool Convolve(int passes, int n, const float* kernel, CVbitmap* mask);
  // The rounded section raised inside the defined area, along the profile from (0, zStart) over
  // (controlDistance, controlHeight) to (distanceMax, zMax).
  bool ApplySection(double zStart, double zMax, double distanceMax, double controlDistance, double controlHeight);
  // The transition from A to B over the zone M through the profile table of n samples.
  bool BlendSection(CVbitmap& a, CVbitmap& b, CVbitmap& m, int n, const float* table);

  // ---- tool offset and theoretical machining

  // ---- sweeps

  // ---- geometry routines
};

// Sets every cell inside the triangle of three cells (column, row, height) to the height
// interpolated linearly between the corners. Corners may lie outside the grid: only the cells
// inside it are written, and the work is bounded by the grid whatever the corners.
void FillGridTriangle(ZmVectoriel& grid, int i1, int j1, double z1, int i2, int j2, double z2, int i3, int j3,
                      double z3);
