// The simulated stock: a height field over the material box, one column per cell, each keeping
// the lowest height any drawn polygon gave it and the plane that produced that height (so that
// the renderer can shade every column with the normal of the surface that cut it).
//
// Material is removed by drawing planar quads and triangles (the tool's swept surface, see
// simtools.h and simcutter.h). Lengths are millimetres in the toolpath files' coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "gx.h"

// Height of a column that no polygon has reached yet.
inline constexpr double kSimNoHeight = 1e30;

// One column: the top height at the column centre and the index of its plane in the pool.
struct SimCell {
  double z = kSimNoHeight;
  int32_t plane = 0;

  // Height t * other.z + (1 - t) * z with t = (x - xa) / (xb - xa), and this cell's plane.
  void Lerp(const SimCell& other, double xa, double xb, double x, SimCell& out) const {
    const double t = (x - xa) / (xb - xa);
    out.z = t * other.z + (1.0 - t) * z;
    out.plane = plane;
  }
  void Assign(const SimCell& other) { *this = other; }
  bool IsBelow(const SimCell& other) const { return z < other.z; }
};

// A plane n . p + d = 0 with a unit normal whose z component is positive.
struct SimPlane {
  GxVector3 normal{0.0, 0.0, 1.0};
  double d = 0.0;
};

// The plane through three points; false when the points give a vertical (or no) plane.
bool PlaneFromPoints(SimPlane& plane, const GxVector3& p0, const GxVector3& p1, const GxVector3& p2);

// Reference-counted store of planes in up to 50 large blocks with an intrusive free chain:
// allocating and freeing a plane calls the allocator only when a block is added. The blocks lie
// end to end in one array, so that a record is found without a division (the fillers touch one
// per run of cells); a reference to a record holds until the next Allocate. A record's count
// is the number of cells (plus the polygon in flight) that refer to it; -1 marks a free record.
class SimPlanePool {
 public:
  static constexpr int kBlockCount = 50;

  SimPlanePool() = default;
  ~SimPlanePool() = default;
  SimPlanePool(const SimPlanePool&) = delete;
  SimPlanePool& operator=(const SimPlanePool&) = delete;

  // Frees every block (and the packed copy unless keepPacked), then starts over with one block
  // of blockSize records.
  void Create(int blockSize, bool keepPacked = false);

  int Allocate();
  void AddRef(int i) { Record(i).count += 1; }
  void AddRef(int i, int n) { Record(i).count += n; }
  void Release(int i);
  // n releases at once (the record must hold at least n references, or be unreferenced and n 1).
  void Release(int i, int n);
  SimPlane& Plane(int i) { return Record(i).plane; }
  const SimPlane& Plane(int i) const { return Record(i).plane; }
  int RefCount(int i) const { return Record(i).count; }

  int BlockSize() const { return m_blockSize; }
  int LiveCount() const { return m_liveCount; }
  int BlocksCreated() const { return m_blocksCreated; }
  int FreeHead() const { return m_freeHead; }

  // The packed form for rendering: the live planes contiguous by packed index.
  bool IsPacked() const { return m_packed; }
  int PackedCount() const { return m_packedCount; }
  const SimPlane& PackedPlane(int k) const { return m_packedPlanes[static_cast<size_t>(k)]; }
  // Copies the live records into the packed table and fills remap (one entry per record slot
  // of the created blocks: its packed index, -1 when not live); the working blocks are freed.
  void Pack(std::vector<int32_t>& remap);
  // Recreates the working pool from the packed table; remap receives the fresh index of each
  // packed record, whose count is 0 (the stock adds one per cell that refers to it).
  void Unpack(std::vector<int32_t>& remap);

 private:
  struct Rec {
    SimPlane plane;
    int32_t count = -1;
    int32_t prev = -1;
    int32_t next = -1;
  };
  Rec& Record(int i) { return m_recs[static_cast<size_t>(i)]; }
  const Rec& Record(int i) const { return m_recs[static_cast<size_t>(i)]; }
  void AddBlock();
  void Free(int i, Rec& r);

  std::vector<Rec> m_recs;  // m_blocksCreated blocks of m_blockSize records
  int m_blockSize = 0;
  int m_freeHead = -1;
  int m_liveCount = 0;
  int m_blocksCreated = 0;
  bool m_packed = false;
  int m_packedCount = 0;
  std::vector<SimPlane> m_packedPlanes;
};

// The grid of cells over [x0, x0 + sizeX] x [y0, y0 + sizeY], row-major (cell of column c and
// row r is c + r * nx); the centre of column c is x0 + (c + 0.5) dx.
class SimGrid {
 public:
  SimGrid() = default;
  virtual ~SimGrid() = default;
  SimGrid(const SimGrid&) = delete;
  SimGrid& operator=(const SimGrid&) = delete;

  // The candidate replaces the cell only when it lies strictly lower; the old plane loses a
  // reference and the candidate's gains one.
  virtual void SetCell(int col, int row, const SimCell& candidate);
  virtual SimCell GetCell(int col, int row) const { return m_cells[static_cast<size_t>(col + row * m_nx)]; }
  // Every column of the row whose centre lies in [xa, xb] gets the height interpolated between
  // the two ends (and cellA's plane) when that is lower.
  virtual void FillSpan(double xa, const SimCell& cellA, double xb, const SimCell& cellB, int row);

  int Nx() const { return m_nx; }
  int Ny() const { return m_ny; }
  double X0() const { return m_x0; }
  double Y0() const { return m_y0; }
  double X1() const { return m_x0 + m_sizeX; }
  double Y1() const { return m_y0 + m_sizeY; }
  double SizeX() const { return m_sizeX; }
  double SizeY() const { return m_sizeY; }
  double Dx() const { return m_dx; }
  double Dy() const { return m_dy; }
  double ColumnCentre(int c) const { return m_x0 + (c + 0.5) * m_dx; }
  double RowCentre(int r) const { return r * m_dy + m_y0 + m_halfDy; }
  // Truncated toward zero, as the scan conversion uses them.
  // (The product by the inverse may land one row off at a row's edge; the callers compare with
  // the row's centre afterwards, which puts that right.)
  // Far-off coordinates (and no number at all) land just outside the grid.
  int RowOf(double y) const { return SaturatedIndex((y - m_y0) * m_invDy, m_ny); }
  int ColOf(double x) const { return SaturatedIndex((x - m_x0) * m_invDx, m_nx); }
  double HeightAt(int col, int row) const { return m_cells[static_cast<size_t>(col + row * m_nx)].z; }
  const SimCell* Cells() const { return m_cells.data(); }
  static int SaturatedIndex(double v, int n) {
    if (!(v > -2.0)) return -2;
    if (v > n + 1.0) return n + 1;
    return static_cast<int>(v);
  }
  SimPlanePool& Pool() { return m_pool; }
  const SimPlanePool& Pool() const { return m_pool; }

 protected:
  // The grid's columns whose centres lie in [xa, xb] (xa <= xb); false when there is none.
  bool SpanColumns(double xa, double xb, int& c0, int& c1) const;

  SimPlanePool m_pool;
  double m_x0 = 0.0, m_y0 = 0.0;
  double m_sizeX = 0.0, m_sizeY = 0.0;
  int m_nx = 0, m_ny = 0;
  double m_dx = 0.0, m_dy = 0.0;
  double m_halfDx = 0.0, m_halfDy = 0.0;
  double m_invDx = 0.0, m_invDy = 0.0;
  std::vector<SimCell> m_cells;
  double m_topZ = 0.0;
};

// The stock of the simulation window: the grid with its polygon scan conversion.
class SimStock : public SimGrid {
 public:
  // The cell side and counts for a material box of sizeX by sizeY at precision 1, 2 or 3 (one
  // million, 250,000 or 90,000 cells over the box). False, with counts 0, when either count is 0
  // or the box is empty: such a box gives no usable grid.
  static bool CellsForBox(double sizeX, double sizeY, int precision, double& cell, int& nx, int& ny);

  // Rebuilds the grid; every cell has no height and plane -1. The pool is not touched.
  void Init(int nx, int ny, double x0, double y0, double sizeX, double sizeY, double topZ);
  // Recreates the pool and draws the raw stock's flat top face at topZ.
  void Reset();

  // A planar polygon lowering the cells whose centres it covers (closed intervals).
  void DrawQuad(const GxVector3 p[4]);
  void DrawTriangle(const GxVector3 p[3]);
  // A convex polygon of n points all at height z (a union of coplanar level polygons drawn at
  // once): the same cells as its pieces would take, one plane (0, 0, 1) for all.
  void DrawLevelPolygon(const double* x, const double* y, int n, double z);
  // The tool's surface placed with its tip at each of the n points: a level disc of the radius
  // (a flat end) or the lower half of a sphere of the radius (a ball end). Every cell whose
  // centre lies within the radius of a point takes the lowest height of the surfaces over it,
  // when that is lower; the disc's cells of one height share a level plane, the sphere's cells
  // each take the sphere's tangent plane. Used for runs of moves shorter than a cell.
  void CutSampled(const GxVector3* p, int n, double radius, bool sphere);

  // Extremes over the cells that have a height (1e30 and -1e30 when none has).
  double GetMinZ();
  double GetMaxZ();
  GxVector3 GetMinCorner() { return GxVector3(m_x0, m_y0, GetMinZ()); }
  GxVector3 GetMaxCorner() { return GxVector3(X1(), Y1(), GetMaxZ()); }
  double GetTopZ() const { return m_topZ; }
  void SetCellPlane(int col, int row, int index) { m_cells[static_cast<size_t>(col + row * m_nx)].plane = index; }

  // Switch the pool between its working form and the packed form the renderer reads; a run on
  // the same stock unpacks first.
  void PackPlanes();
  void UnpackPlanes();
  // The plane of a cell in either form.
  const SimPlane& CellPlane(int col, int row) const;

 private:
  void WalkEdge(const GxVector3& a, const GxVector3& b);
  void WalkLevelEdge(double ax, double ay, double bx, double by);
  bool EdgeRows(double ay, double by, int& r0, int& r1) const;
  // Rows r0..r1 (already clamped) from the row buffers with the polygon's plane.
  void FillRows(int r0, int r1);
  // One row of the polygon being drawn: the columns whose centres lie in [xa, xb].
  void Span(double xa, double za, double xb, double zb, int row);
  void LevelSpan(SimCell* cells, int c0, int c1, double z);
  bool RowRange(double ylo, double yhi, int& r0, int& r1) const {
    r0 = RowOf(ylo);
    r1 = RowOf(yhi);
    if (RowCentre(r0) < ylo) ++r0;
    if (RowCentre(r1) > yhi) --r1;
    return r1 >= r0;
  }
  // RowRange held to the grid's rows; false when none is left.
  bool GridRows(double ylo, double yhi, int& r0, int& r1) const {
    if (!RowRange(ylo, yhi, r0, r1)) return false;
    if (r0 < 0) r0 = 0;
    if (r1 > m_ny - 1) r1 = m_ny - 1;
    return r1 >= 0 && r0 < m_ny && r1 >= r0;
  }
  // Rows of a polygon's box (and, given cols, its first and last column); false when no cell
  // centre lies inside it.
  bool CellRange(const GxVector3* p, int n, int& r0, int& r1, int* cols) const;
  // True when every cell of rows r0..r1 over the columns cols[0]..cols[1] (and one more on either
  // side) lies strictly lower than any height the polygon of n points gives.
  bool BelowAll(const GxVector3* p, int n, int r0, int r1, const int* cols) const;
  // The plane of the polygon being drawn, found when its first cell drops (a polygon that lowers
  // nothing never takes a record); false when its points give no usable plane.
  bool ResolvePlane();
  // After the rows of a polygon: drops the polygon's reference to its plane.
  void EndPolygon();
  // CutSampled over points whose box (enlarged by the radius) is a bounded patch of cells.
  void CutSampledPatch(const GxVector3* p, int n, double radius, bool sphere);

  // The polygon being drawn.
  GxVector3 m_poly[4];
  int m_polyCount = 0;  // 0: a level polygon at m_polyLevel
  double m_polyLevel = 0.0;
  int m_polyPlane = -1;
  bool m_polyFailed = false;

  std::vector<double> m_leftX, m_rightX, m_leftZ, m_rightZ;
  // The patch of CutSampled: per cell the lowest height (in single precision for a sphere) and
  // the point that gives it, and per patch row the columns touched. Outside a call every entry is at rest (infinite height, no point).
  std::vector<double> m_patchZ;
  std::vector<float> m_patchF;
  std::vector<int32_t> m_patchPoint;
  std::vector<int> m_patchLo, m_patchHi;
  std::vector<int> m_patchSpanA, m_patchSpanB;  // each point's columns per row
  std::vector<int> m_patchRows;
  std::vector<int> m_patchLevelPlanes;  // a disc's level plane by its point
  std::vector<int> m_patchTaken;        // and the cells it took
  double m_minZ = kSimNoHeight, m_maxZ = -kSimNoHeight;
  bool m_extremesDirty = true;
};
