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

  // ---- export

  // ---- transforms

  // ---- sampling and projection

  // ---- rasterising and grid transforms

  // ---- filters, sections and transitions

  // ---- tool offset and theoretical machining

  // ---- sweeps
  // Sweep operations of the curves sweeping command. A polyline is a count, its points (copied)
  // and, where listed, a closed flag. The swept surface is written into the height map keeping
  // the higher height in every cell; the map is never cleared and keeps its size and position.
  // A section is closed only when both of its curves are; the views of the fit are closed.
  void SweepTwoRails(int count1, const class GxVector3* rail1, bool closed1, int count2, const GxVector3* rail2,
                     bool closed2, int sectionCount1, const GxVector3* section1, bool sectionClosed1,
                     int sectionCount2, const GxVector3* section2, bool sectionClosed2);
  // The same with a compression curve (from left to right) setting the height along the path,
  // measured above its lowest point less the offset.
  void SweepTwoRailsCompressed(int count1, const GxVector3* rail1, bool closed1, int count2, const GxVector3* rail2,
                               bool closed2, int sectionCount1, const GxVector3* section1, bool sectionClosed1,
                               int sectionCount2, const GxVector3* section2, bool sectionClosed2,
                               int compressionCount, const GxVector3* compression, double offset);
  // The section stands on the rail and extends to its left; corner kinds 0 sharp, 1 bevelled,
  // 2 rounded, 3 none (every segment alone), 4 tube (centred, smooth frames).
  void SweepOneRail(int count, const GxVector3* rail, bool closed, int sectionCount1, const GxVector3* section1,
                    bool sectionClosed1, int sectionCount2, const GxVector3* section2, bool sectionClosed2,
                    int exteriorKind, int innerKind);
  void SweepOneRailCompressed(int count, const GxVector3* rail, bool closed, int sectionCount1,
                              const GxVector3* section1, bool sectionClosed1, int sectionCount2,
                              const GxVector3* section2, bool sectionClosed2, int compressionCount,
                              const GxVector3* compression, double offset, int exteriorKind, int innerKind);
  // The section fitted between a closed top view and a closed lateral view: 0 done, -1 the top
  // view is too much taller than the lateral one, -2 the top view, -3 the lateral view does not
  // rise on both sides from its lowest to its highest point (or has no height), -4 the section
  // has no width. On failure the height map is unchanged.
  int SweepFit(int topCount, const GxVector3* top, int lateralCount, const GxVector3* lateral, double markerX,
               int sectionCount1, const GxVector3* section1, bool sectionClosed1, int sectionCount2,
               const GxVector3* section2, bool sectionClosed2, double markerZ);

  // ---- geometry routines
  // Keeps the source's cells (empty or not) where the mask's cell is defined and empties every
  // other cell. The three reliefs must have the same counts; otherwise nothing changes and the
  // answer is false.
  bool CopyMasked(const CVbitmap& source, const CVbitmap& mask);
};

// Sets every cell inside the triangle of three cells (column, row, height) to the height
// interpolated linearly between the corners. Corners may lie outside the grid: only the cells
// inside it are written, and the work is bounded by the grid whatever the corners.
void FillGridTriangle(ZmVectoriel& grid, int i1, int j1, double z1, int i2, int j2, double z2, int i3, int j3,
                      double z3);
