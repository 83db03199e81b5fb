// CVbitmap: the relief object, a height map placed on the drawing. Its grid holds nx x ny cells
// of 32-bit floats row by row (cell (i, j) at index i + j * nx, i the column); node i lies at
// x0 + i / (nx - 1) * sx and node j at y0 + j / (ny - 1) * sy, so the first and last nodes lie on
// the rectangle's edges; an empty cell holds 1e30, compared exactly. The height map's origin z is
// always 0.
//
// Stored form after the leaf part: origin x, origin y, a reserved double (0.0, ignored when read),
// size x, size y (doubles), nx, ny (32-bit ints), then the nx * ny cells as floats.
//
// Box protocol: operations that change the grid mark the box out of date (SetFlags(1)) unless
// their comment says otherwise; the next box query recomputes it (UpdateBox).
#pragma once

#include "gx/gxemptyheight.h"
#include "objects/obdraftafin.h"

class CExportWriter;
class CImage;
class CVect2D;
class GxVector3;
class ZmVectoriel;

class CVbitmap : public CObDraftaFin {
  DECLARE_SERIAL(CVbitmap)

 public:
  static constexpr float kEmpty = kEmptyHeight;

  // An empty relief (no cells).
  CVbitmap();
  // The leaf part and a deep copy of the height map.
  CVbitmap(const CVbitmap& other);
  CVbitmap& operator=(const CVbitmap&) = delete;
  ~CVbitmap() override;

  // Loading refuses (CArchiveException) counts past the grid's limits, a negative count, sizes
  // or an origin that are not finite numbers, and a file shorter than its cells; nothing of the
  // relief changes then. Cells that are not finite numbers load as empty.
  void Serialize(CArchive& ar) override;
  // New relief copied from this one; null when memory runs out.
  CObDrafta* Clone() override;
  // A relief collects itself, at the head of the list.
  void CollectReliefs(CObList& list) override;
  // x and y over the rectangle, z over the lowest and highest defined heights (0 and 0 when
  // none); clears the flags.
  void UpdateBox() override;

  // The height map itself.
  ZmVectoriel& GetZMap() { return *m_map; }
  const ZmVectoriel& GetZMap() const { return *m_map; }
  int GetNbX() const;
  int GetNbY() const;
  // Address and value of cell (col, row); the caller keeps both inside the grid.
  float* GetCell(int col, int row);
  float GetZ(int col, int row) const;
  // World x of node col and y of node row; a grid of one node that way gives the origin.
  double GetNodeX(int col) const;
  double GetNodeY(int row) const;
  // (node x, node y, height), the height being 1e30 for an empty cell; indices as GetCell.
  CVect3D GetNodePoint(int col, int row) const;
  // Nearest node of a world coordinate: floor(fraction * (n - 1) + 0.5); may lie outside.
  int NearestCol(double x) const;
  int NearestRow(double y) const;

  // (Re)initialises the grid: origin (x0, y0, 0), size (sx, sy), nx x ny cells copied from
  // cells, or all empty when null; marks the box out of date.
  void Set(double x0, double y0, double sx, double sy, int nx, int ny, const float* cells);
  // Sizes the grid on the picture of the image (one node per pixel, the nodes spanning its
  // rectangle edge to edge) and gives each cell the height z where the pixel has exactly the
  // colour value, else leaves it empty. An image without picture leaves the relief without cells.
  void SetFromColorMask(CImage* image, COLORREF colour, double z);
  // Sizes the grid on the picture likewise and maps each pixel value linearly from 0..levels - 1
  // onto zLow..zHigh (levels: the palette size, 2^24 without palette).
  void SetFromImageLevels(CImage* image, double zLow, double zHigh);
  // Keeps the present grid; each node takes the curve's height (ZmLookupCurve) at the level of
  // the picture's pixel under it (a node off the picture keeps its height). Where the mask is
  // given and empty the cell becomes empty. A mask of other counts, a curve of no heights or an
  // image without picture change nothing.
  void SetFromImageCurve(CImage* image, CVbitmap* mask, int n, const float* curve);
  // Writes the relief into the picture's 8-bit pixels (col, row), as many as both have: 0 for an
  // empty cell, else 1 for the lowest height to 255 for the highest (1 throughout when all
  // heights are equal). The box is brought up to date first.
  void ToGreyImage(CImage* image);

  // Writes one cell; the caller keeps the indices inside the grid; the box is not marked.
  void SetPixel(int col, int row, double z);
  // Writes the nearest node; false (nothing written) when it lies outside the grid. The box is
  // not marked.
  bool SetPixelAt(double x, double y, double z);
  // A 3D line between the nearest nodes of its ends, each cell passed receiving the height
  // interpolated by its distance from the start (replacing what it held); the cells outside the
  // grid are skipped. The box is not marked.
  void Line(double x1, double y1, double z1, double x2, double y2, double z2);
  // Fills of the height map: the higher height wins in every cell.
  void FillTriangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                    double z3);
  void FillQuad(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3,
                double x4, double y4, double z4);
  // Every cell empty.
  void Erase();
  // 2 (nx - 1)(ny - 1) (0 for fewer than two nodes a side), and the triangle of an index as the
  // height map splits its cells; false when a corner is empty or the index is outside.
  int GetTriangleCount() const;
  bool GetTriangle(int index, GxVector3& p1, GxVector3& p2, GxVector3& p3) const;
  // Volume under the defined cells (ZmGridVolume); marks nothing.
  double GetVolume() const;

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

  // Triangles for the writers that take surfaces, the simplified surface when the profile's
  // "Relivo" / "StlOptimize" is not 0 (read at each export), else one zigzag polyline through
  // every node at the highest height near it (0 where there is none).
  void Export(CExportWriter& writer) override;

  // ---- transforms

  // Moves the origin; dz raises every defined cell. Marks the box out of date.
  void Translate(double dx, double dy, double dz) override;
  // Scales the rectangle and the heights about the centre (a negative factor turns the grid half
  // a turn); the counts stay. A factor of 0 or not a number leaves the relief alone.
  void Scale(double factor, const CVect3D& centre) override;
  // Scales each axis about the centre, mirroring an axis whose factor is negative; an x or y
  // factor of 0 (or not a number) leaves the relief alone.
  virtual void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // Turns the relief in the plane about the centre by re-rasterising its triangles into a new
  // grid over the turned outline, the node density about kept (at least 2 nodes a side).
  virtual void Rotate(double angle, const CVect3D& centre);
  // z := -z in every defined cell; the box is updated at once.
  void NegateHeights();
  // Mirrors the columns and negates the heights (the mould of the relief); the box is updated.
  void MirrorNegate();

  // ---- sampling and projection

  // Bilinear height at a world point; false (z untouched) outside the rectangle (its far edges
  // excluded) or when a corner of the cell is empty.
  bool HeightAt(double x, double y, double& z) const;
  // Highest height within the disc of that radius about p: out = (p.x, p.y, height); false and
  // out untouched when none is found.
  bool GetHighestZInDisc(const CVect2D& p, CVect3D& out, double radius) const;
  // Adds to every defined cell the height of the first surface object of the container over the
  // node (surface tolerance as given while it runs). Each returns nx * ny, the progress steps it
  // takes; a null container changes nothing. A stop asked through the progress ends it early.
  int AddSurfaceHeights(CObDrafta* surfaces, double tolerance);
  // The same with the highest height of the first relief of the container in the disc of the
  // radius about the node.
  int AddReliefHeights(CObDrafta* reliefs, double radius);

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
  // Offsets the relief by a ball of radius |distance|: outwards (higher) for a positive distance,
  // inwards for a negative one. With onlyDefined non-zero the empty cells stay empty; otherwise
  // the cells within the distance of the relief receive heights too. Marks the box out of date.
  void OffsetForTool(double distance, int onlyDefined);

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

 private:
  ZmVectoriel* m_map;
};

// The steps of the simplified surface: the 4 x 4 partition refined within the tolerance, one block
// refined (split in halves until flat enough or a single cell), and a block's triangles by its
// defined corners.
void ReliefExportOptimised(CExportWriter& writer, const CVbitmap& relief, double tolerance);
void ReliefRefineBlock(CExportWriter& writer, const CVbitmap& relief, double tolerance, int i0, int j0, int i1, int j1);
void ReliefBlockTriangles(CExportWriter& writer, const CVbitmap& relief, int i0, int j0, int i1, int j1);

// Installs the relief's height in a disc among the contour deformation hooks (done when the
// program starts; tests that cleared the hooks call it again).
void InstallReliefDeformServices();

// The curve's value at t for n heights c[0..n-1]: c[0] for t <= 0, c[n - 1] for t >= 1, else linear
// between the two samples about (n - 1) t.
double ZmLookupCurve(double t, int n, const float* c);
