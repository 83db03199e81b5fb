// ZmMorphology: dilation and erosion of a height grid by a tool footprint, exact, but visiting
// only the footprint cells that can decide the result in each region of the grid.
//
// Around a cell whose neighbourhood spans the heights zmin..zmax, a footprint cell rising more
// than zmax - zmin above the tool's lowest point can never give the extreme value: the centre
// cell always gives a better one. The grid is therefore cut into blocks, each block measures the
// height range of its neighbourhood (widened by the footprint's half sizes) and gets a profile:
// for every row offset of the footprint, the columns whose footprint height lies within that
// range. Flat regions use a few footprint cells, steep ones the whole footprint.
//
// The footprint is taken to be symmetric about its centre row and column, as tool footprints
// are, and must have at least 3 columns and 3 rows (smaller ones are applied whole). Theoretical
// machining with a tool is the erosion of the dilation of a relief.
#pragma once

#include <vector>

class ZmGrid;
class ZmStamp;
class ZmVectoriel;

// The lowest footprint heights of each row offset k (footprint row hy - k) from its left end up
// to each column and from each column to its right end (1e30 for empty cells), so that a profile
// for any threshold is found by bisection instead of a scan of the footprint.
struct ZmStampLevels {
  explicit ZmStampLevels(const ZmStamp& footprint);
  int hx, hy, span;
  std::vector<float> fromLeft, fromRight;  // (hy + 1) x span
};

// The qualifying footprint columns of each row offset for one height threshold.
struct ZmStampProfile {
  // Sized on the footprint; a cell qualifies when it is defined and at most threshold + 1e-8
  // high. A negative threshold leaves every row empty.
  void Make(const ZmStamp& footprint, double threshold) { Make(footprint, threshold, ZmStampLevels(footprint)); }
  void Make(const ZmStamp& footprint, double threshold, const ZmStampLevels& levels);

  // For row offset k (footprint row hy - k): the leftmost and rightmost qualifying column offset
  // from the centre column, hx and -hx when the row has none.
  std::vector<int> left, right;
  // Smallest and largest row offset with a qualifying cell; hy and -hy when none.
  int first = -1, last = -1;
  int hx = -1, hy = -1;
  const ZmStamp* footprint = nullptr;
};

class ZmMorphology {
 public:
  // Called with 0 and the fraction done, once per 10 columns of each row offset's walk.
  using Progress = void (*)(int, double);

  ZmMorphology() = default;
  ZmMorphology(const ZmMorphology&) = delete;
  ZmMorphology& operator=(const ZmMorphology&) = delete;
  ~ZmMorphology() = default;

  // The grid read and the grid written by a run: distinct, of the same size (else a run writes
  // nothing).
  void SetGrids(const ZmGrid& source, ZmGrid& destination) {
    m_source = &source;
    m_destination = &destination;
  }
  void SetStamp(const ZmStamp& footprint) { m_footprint = &footprint; }
  void SetProgress(Progress progress) { m_progress = progress; }

  // Labels the source and writes its dilation into the destination: on every cell defined in the
  // source, the full-window dilation (ZmDilate); the other cells become empty.
  void Dilate() { Run(true); }
  // The same with the erosion (ZmErode): cells without a term become empty.
  void Erode() { Run(false); }

  // What the last run built: the profile table (entry 0 has every row empty), its capacity and
  // the profile index of each source cell.
  long long GetCapacity() const { return m_capacity; }
  int GetProfileCount() const { return m_count; }
  const ZmStampProfile& GetProfile(int index) const { return m_profiles[index]; }
  int GetLabel(int col, int row) const { return m_labels[col + static_cast<size_t>(row) * m_nx]; }
  // zmax - zmin of the footprint, set by each run.
  double GetZRange() const { return m_zrange; }

 private:
  void Run(bool dilate);
  bool Subdivide(int x0, int x1, int y0, int y1, float& lowest, float& highest);
  void LabelBlock(int x0, int x1, int y0, int y1, bool newProfile, double threshold);
  template <bool kMax>
  void Pass();

  const ZmGrid* m_source = nullptr;
  ZmGrid* m_destination = nullptr;
  const ZmStamp* m_footprint = nullptr;
  Progress m_progress = nullptr;
  std::vector<int> m_labels;
  int m_nx = 0, m_ny = 0, m_hx = 0, m_hy = 0;
  double m_zrange = 0.0;
  long long m_capacity = 0;
  int m_count = -1;
  std::vector<ZmStampProfile> m_profiles;
  const ZmStampLevels* m_levels = nullptr;  // during a run
  std::vector<float> m_leafLow, m_leafHigh;
};

// Dilation by the footprint without progress, for the relief machining of the CAM plug-in.
void ZmDilateFast(const ZmGrid& source, ZmGrid& destination, const ZmStamp& footprint);

// Theoretical machining of a height map with a tool footprint (its lowest point 0 on the centre
// cell, at the map's pitches) into a result map of the same geometry. The source is dilated into
// a work map and the work map eroded into the result: the surface the tool leaves, on or above the
// relief, above it in hollows narrower than the tool. With onlyDilatation the dilation, lowered
// by the footprint's height range, is the result: the height of the tool's lowest point over each
// cell. Progress (may be null) runs from 0 once per pass.
void ZmMachineWithTool(const ZmVectoriel& source, ZmVectoriel& result, const ZmStamp& footprint, bool onlyDilatation,
                       ZmMorphology::Progress progress);
