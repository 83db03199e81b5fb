// The height map of every relief computation: ZmGrid, the bare cell array, and ZmVectoriel, a
// grid placed on the plate with the scan-conversion space that fills triangles and convex
// quadrilaterals with interpolated heights.
//
// Node (col, row) lies at origin + (col * size x / (nx - 1), row * size y / (ny - 1)): the nodes
// sample the rectangle's corners, not cell centres. Cells are stored row by row, column index
// fastest; a node without a height holds 1e30, compared exactly. Lengths are in metres.
#pragma once

#include "gx/gx.h"
#include "relief/grid/zmgrid.h"

class ZmVectoriel {
 public:
  static constexpr float kEmpty = ZmGrid::kEmpty;

  ZmVectoriel() = default;
  ZmVectoriel(const ZmVectoriel& other) { Copy(other); }
  ZmVectoriel& operator=(const ZmVectoriel& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  // Not virtual, as the span writer is the class's one overridable operation.
  ~ZmVectoriel();

  // Sizes the map: nx x ny nodes copied from cells (all empty when null), placed at (x0, y0, z0)
  // over sizeX x sizeY, pitches derived; the work arrays are replaced. A map of one node in a
  // direction has pitch 0 there. Refused counts (see ZmGrid::Alloc) leave a map without nodes
  // and answer false.
  bool Init(int nx, int ny, double sizeX, double sizeY, double x0, double y0, double z0,
            const float* cells = nullptr);
  // Deep copy of the other map.
  bool Copy(const ZmVectoriel& other);
  // Every cell empty.
  void Clear();
  void GetSize(int& nx, int& ny) const { m_grid.GetSize(nx, ny); }
  void GetDimensions(double& sizeX, double& sizeY) const {
    sizeX = m_sizeX;
    sizeY = m_sizeY;
  }
  double GetX(int col) const { return col * m_pitchX + m_origin[0]; }
  double GetY(int row) const { return row * m_pitchY + m_origin[1]; }
  // Column and row of a world point, truncated toward zero: a point a fraction of a pitch before
  // the origin maps to 0.
  // Points absurdly far away saturate instead of overflowing the integer.
  int GetCol(double x) const { return ToIndex((x - m_origin[0]) * m_invPitchX); }
  int GetRow(double y) const { return ToIndex((y - m_origin[1]) * m_invPitchY); }
  static int ToIndex(double g) { return static_cast<int>(g > -1e9 ? (g < 1e9 ? g : 1e9) : -1e9); }

  // Fill a triangle or a convex quadrilateral (vertices in order round the outline) with the
  // heights interpolated over it; a cell keeps the higher of its height and the new one.
  void FillTriangle(double x1, double y1, float z1, double x2, double y2, float z2, double x3, double y3,
                    float z3);
  void FillQuad(double x1, double y1, float z1, double x2, double y2, float z2, double x3, double y3, float z3,
                double x4, double y4, float z4);
  // Writes one row segment with linear heights, raising only the cells below the new height.
  virtual void DrawSpan(double xa, float za, double xb, float zb, int row);

  // Accessors of the placement, for callers that read the map as a plain grid.
  double GetOriginX() const { return m_origin[0]; }
  double GetOriginY() const { return m_origin[1]; }
  double GetExtentX() const { return m_sizeX; }
  double GetExtentY() const { return m_sizeY; }
  float* GetCells() { return m_grid.m_cells; }
  const float* GetCells() const { return m_grid.m_cells; }

  // Operations on a whole map, called with the map as their first argument.
  // Two triangles per cell of four nodes: 2 (nx - 1)(ny - 1).
  static int GetTriangleCount(const ZmVectoriel& map);
  // Triangle index of the grid as world points; true when none of the three heights is empty
  // (the points are written either way). An index outside the grid: false, points untouched.
  static bool GetTriangle(const ZmVectoriel& map, int index, GxVector3& p1, GxVector3& p2, GxVector3& p3);
  // Bilinear height at a position given as fractions 0..1 of the extent (clamped to it); empty
  // when a corner of the cell is empty or the map has fewer than two nodes a side.
  static double GetZAtNormalized(const ZmVectoriel& map, double u, double v);
  // Bilinear height at a world point; empty outside the cells or next to an empty node. A point
  // on the last node column or row has no cell after it and answers empty.
  static double GetZAt(const ZmVectoriel& map, double x, double y);
  // The whole rectangle in x and y, the lowest and highest defined heights in z (0 and 0 when
  // none). Cells beyond +-1e30 are made empty on the way.
  static void GetBoundingBox(ZmVectoriel& map, GxVector3& low, GxVector3& high);
  // Maps the defined heights linearly onto newLow .. newHigh (all onto newLow when equal).
  static void RescaleZ(ZmVectoriel& map, double newLow, double newHigh);

  ZmGrid m_grid;
  GxVector3 m_origin{0.0, 0.0, 0.0};
  double m_sizeX = 0.0, m_sizeY = 0.0;
  double m_pitchX = 0.0, m_pitchY = 0.0;
  double m_halfPitchX = 0.0, m_halfPitchY = 0.0;
  double m_invPitchX = 0.0, m_invPitchY = 0.0;
  // Scan-conversion space of the fills, ny entries each: the crossing of each row by the edges
  // running towards +y (left) and towards -y (right), and the heights there.
  double* m_leftX = nullptr;
  double* m_rightX = nullptr;
  float* m_leftZ = nullptr;
  float* m_rightZ = nullptr;

 private:
  void ScanEdge(double px, double py, float pz, double qx, double qy, float qz);
  void FillRows(double ymin, double ymax);
  void ReleaseWork();
};
