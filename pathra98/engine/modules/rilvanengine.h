// The relief machining engine of the Relivo sequences: one step machines the relief's height grid
// with one tool, in flat layers ("Slice"), in surface bands from the top down ("Track"), both, or
// in one surface pass ("Finition"). Everything works on grids with the relief's cell counts, cell
// (col, row) at col + row * nx, 1e30 in an empty cell; lengths are in the document's unit
// (metres) and only the path writer turns them into the toolpath file's millimetres.
//
// Cells are grid nodes, as the relief defines them: node col lies at x0 + col * (x1 - x0) /
// (nx - 1), so the stamp, the access mask and the written paths all share that one pitch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "relief/grid/zmgrid.h"
#include "relief/zmstamp.h"

class CVbitmap;
struct T_stKxvWriter;

// ---- grids of the relief engine
// A grid of bits, col + row * width, low bit first in each byte. Access outside the grid reads a
// clear bit and writes nothing.
class ZmBitGrid {
 public:
  ZmBitGrid() = default;
  ZmBitGrid(int width, int height) { Alloc(width, height); }
  void Alloc(int width, int height);
  void GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < m_width && row < m_height; }
  bool Get(int col, int row) const {
    if (!Contains(col, row)) return false;
    const size_t i = Index(col, row);
    return (m_bits[i >> 3] >> (i & 7)) & 1;
  }
  void Set(int col, int row, bool bit) {
    if (!Contains(col, row)) return;
    const size_t i = Index(col, row);
    if (bit) m_bits[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
    else m_bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
  }
  void Clear();
  void Invert();
  bool Any() const;
  size_t Count() const;
  // Bit i (= col + row * width) without a bounds check, for loops that walk the grid themselves.
  bool Bit(size_t i) const { return (m_bits[i >> 3] >> (i & 7)) & 1; }
  void SetBit(size_t i) { m_bits[i >> 3] |= static_cast<uint8_t>(1u << (i & 7)); }
  void ClearBit(size_t i) { m_bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7))); }

 private:
  size_t Index(int col, int row) const { return static_cast<size_t>(col) + static_cast<size_t>(row) * m_width; }
  int m_width = 0, m_height = 0;
  std::vector<uint8_t> m_bits;
};

// A grid of bytes, col + row * width; access outside the grid reads 0 and writes nothing.
class ZmByteGrid {
 public:
  ZmByteGrid() = default;
  ZmByteGrid(int width, int height) { Alloc(width, height); }
  void Alloc(int width, int height);
  void GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < m_width && row < m_height; }
  uint8_t Get(int col, int row) const { return Contains(col, row) ? m_bytes[Index(col, row)] : 0; }
  void Set(int col, int row, uint8_t v) {
    if (Contains(col, row)) m_bytes[Index(col, row)] = v;
  }
  void Clear();
  // Rows first..last (inclusive) of the column, clipped to the grid.
  void SetColumnSpan(int col, int first, int last, uint8_t v);
  uint8_t* Data() { return m_bytes.data(); }
  const uint8_t* Data() const { return m_bytes.data(); }

 private:
  size_t Index(int col, int row) const { return static_cast<size_t>(col) + static_cast<size_t>(row) * m_width; }
  int m_width = 0, m_height = 0;
  std::vector<uint8_t> m_bytes;
};

// A named tool in the document's unit: radius (half the diameter), tip width, half angle of the
// flank in radians (0 for a tool without flank), fillet radius.
struct ZmToolDesc {
  const char* name = "NoName";
  double radius = 0.0;
  double tipWidth = 0.0;
  double angle = 0.0;
  double filletRadius = 0.0;
  void Set(const char* n, double r, double tip, double a, double fillet) {
    name = n;
    radius = r;
    tipWidth = tip;
    angle = a;
    filletRadius = fillet;
  }
};

// The tool's footprint at the given pitches: per cell the height of the tool surface above its
// tip, 1e30 beyond the radius.
ZmStamp ZmStampFromTool(const ZmToolDesc& tool, double pitchX, double pitchY);
// Binary erosion by a disc of radius |radius| at the pitch sizeX / (width - 1) by sizeY /
// (height - 1): a set cell stays set when every in-grid cell under the disc was set.
void ZmErodeMask(ZmBitGrid& mask, double sizeX, double sizeY, double radius);

// ---- paths
struct RilvanCellPoint {
  int col, row;
  float z;
};
typedef std::vector<RilvanCellPoint> CRilvanPath;
typedef std::vector<CRilvanPath> CRilvanPathList;

// One step of a Relivo sequence: the mode and, for pass 0 ("Slice", "Finition") and pass 1
// ("Track"), the stepover, the Z step and how far the tool may reach past the relief's edge.
struct CRilvanStep {
  enum { kSlice = 0, kTrack = 1, kSliceAndTrack = 2, kFinition = 3 };
  int mode = kFinition;
  double width[2] = {0.001, 0.001};
  double depth[2] = {0.001, 0.001};
  double overflow[2] = {0.0, 0.0};
  uint8_t checkOverflow[2] = {0, 0};
};

class CRilvanEngine {
 public:
  CRilvanEngine() = default;
  // The relief whose extents and cell counts the steps use (not owned).
  void SetRelief(CVbitmap* relief);
  // The extents directly (the relief's box, document unit), for a caller without a relief object.
  void SetExtents(double x0, double y0, double z0, double x1, double y1, double z1);
  // Height added above the reference height of every approach move.
  void SetClearance(double zUp) { m_clearance = zUp; }
  double GetClearance() const { return m_clearance; }

  // Computes one step into the open writer. R is the relief grid to machine, G the stock grid,
  // filled here when `first` is true and carried from step to step. False when the user stopped
  // the computation, or when the step's layers are refused (logged, before anything is written);
  // the writer stays open for the caller to close or discard.
  bool ComputeStep(T_stKxvWriter* writer, const ZmToolDesc& tool, const CRilvanStep& step, const ZmGrid& R,
                   ZmGrid& G, bool first);

  // The cells where the tool may be centred: the cells where T is defined, shrunk by a disc of
  // radius r, within M; M itself when r is not above zero.
  static ZmBitGrid AccessMask(const ZmGrid& T, double sizeX, double sizeY, const ZmBitGrid& M, double r);

  // The strategies, over the tool-position grid T (tip height + H where the tool touches R);
  // false when the user stopped them or their layers are refused.
  bool Slices(T_stKxvWriter* writer, const ZmGrid& T, const ZmGrid& R, ZmGrid& G, ZmBitGrid& A, const ZmStamp& S,
              const CRilvanStep& step, int m);
  bool Tracks(T_stKxvWriter* writer, const ZmGrid& T, const ZmGrid& R, ZmGrid& G, ZmBitGrid& A, const ZmStamp& S,
              const CRilvanStep& step, int m);
  bool Finition(T_stKxvWriter* writer, const ZmGrid& T, const ZmGrid& R, ZmGrid& G, ZmBitGrid& A, const ZmStamp& S,
                int m);

  // Zigzags of one region marked in Q (2 on track columns, 1 elsewhere) within its box
  // (lowest col, lowest row, highest col, highest row): at one height, or on the surface T - H.
  static void ZigzagFlat(CRilvanPathList& paths, ZmByteGrid& Q, const int* box, float z);
  static void ZigzagSurface(const ZmGrid& T, float H, CRilvanPathList& paths, ZmByteGrid& Q, const int* box);

  double x0() const { return m_box[0]; }
  double y0() const { return m_box[1]; }
  double x1() const { return m_box[3]; }
  double y1() const { return m_box[4]; }

 private:
  CVbitmap* m_relief = nullptr;
  double m_box[6] = {0, 0, 0, 0, 0, 0};
  double m_clearance = 0.0;
};

// The process-wide parts of the engine: the newer computation (true) or the older one, which
// lowers the stock after each pass and skips "Track" cells without material; and the
// tool-position grid, re-allocated at the first step of each sequence.
void RilvanSetNewComputation(bool on);
bool RilvanNewComputation();
ZmGrid& RilvanToolPositions();

// The stock: the relief's highest value over R's defined cells, empty elsewhere.
void RilvanInitStock(const ZmGrid& R, ZmGrid& G);
// Writes the paths of one region; each path starts with a move to its first cell at the
// reference height + clearance, or the stock there + clearance when that is higher.
void RilvanWritePaths(T_stKxvWriter* writer, const CRilvanPathList& paths, const ZmGrid& G, double x0, double y0,
                      double x1, double y1, double clearance, double reference);
// Lowers the stock along the paths with the stamp.
void RilvanCarvePaths(ZmGrid& G, const CRilvanPathList& paths, const ZmStamp& S);
// Whether the tool centred on (col, row) with its tip at t still meets stock.
bool RilvanHasMaterial(const ZmGrid& G, const ZmStamp& S, int col, int row, float t);

// The layers of pass 0 ("Slice", from the top down) or 1 ("Track", from one thickness above the
// top) of the step over heights zmin..zmax: 0 without a thickness above zero or without heights.
// -1, with the refusal logged, for a thickness no relief is cut in: not finite, finer than the
// heights' float spacing (the levels would coincide) or giving more layers than any relief needs.
int RilvanLayerCount(const CRilvanStep& step, int pass, float zmin, float zmax);

// Regions: the 4-connected cells of B around the seed are cleared from B and marked in Q (resized
// to B's size, 2 on columns that are multiples of m, 1 elsewhere); box = (lowest col, lowest row,
// highest col, highest row), (nx - 1, ny - 1, 0, 0) when the seed's bit is clear.
void RilvanExtractRegion(ZmBitGrid& B, ZmByteGrid& Q, int seedCol, int seedRow, int* box, int m);
void RilvanFindRun(const ZmByteGrid& Q, int col, int row, uint8_t mark, int& lo, int& hi);
