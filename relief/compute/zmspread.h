// The spread relief texture: a placement engine that scatters many small solids evenly over a
// height map (each new element on the candidate cell farthest from those already placed), and
// the solids it scatters: cubes, half spheres, pyramids, cones and copies of a selected relief.
// Elements are written by maximum, so the higher surface wins where they meet. Everything is
// drawn from the suite's own copy of the C runtime sequence (win/crand.h), so a seed places
// the same elements on every machine. User-interface thread only.
#pragma once

#include <vector>

class GxVector3;
class ZmVectoriel;

// Progress of a long computation: (always 0, fraction 0 .. 1).
using ZmSpreadProgress = void (*)(int, double);

// A table of pseudo-random values in 0 .. 1.
class ZmRandomTable {
 public:
  // Seeds the sequence with seed and draws count values (none for a count of 0 or less).
  void Init(int count, unsigned int seed);
  // The value at index modulo the count; 0 from an empty table.
  double Get(long long index) const;
  int GetCount() const { return static_cast<int>(m_values.size()); }

 private:
  std::vector<double> m_values;
};

class ZmSpreader {
 public:
  static constexpr int kTableSize = 600000;
  static constexpr int kPool = 5000;
  static constexpr int kResetEvery = 1000;

  ZmSpreader();
  ~ZmSpreader();
  ZmSpreader(const ZmSpreader&) = delete;
  ZmSpreader& operator=(const ZmSpreader&) = delete;

  void SetHeightMap(ZmVectoriel* map) { m_map = map; }
  void SetSeed(unsigned int seed) { m_random.Init(kTableSize, seed); }
  // Which axes turn, the angle quantum in degrees and the height range in metres; arms the
  // first placement. A step that is not above 0 quantises nothing.
  void SetOrientation(bool rotateX, bool rotateY, bool rotateZ, double step, double heightRange);
  // Angles in radians; an axis that does not turn keeps `from` whatever `to` says.
  void SetRangeX(double from, double to);
  void SetRangeY(double from, double to);
  void SetRangeZ(double from, double to);
  void SetTotal(int total) { m_total = total; }
  void SetProgress(ZmSpreadProgress progress) { m_progress = progress; }

  // One element: x, y in metres (the chosen node), z the height offset in metres, the three
  // angles in degrees. A map without nodes places nothing and answers false.
  bool NextPlacement(double& x, double& y, double& z, double& angleX, double& angleY, double& angleZ);

  // count elements of one kind, size in metres (edge, radius, base side, base radius); a count
  // of 0 or less places nothing.
  void SpreadCubes(int count, double size);
  void SpreadSpheres(int count, double size);
  void SpreadPyramids(int count, double size);
  void SpreadCones(int count, double size);
  // count copies of the selected map's defined triangles, each turned about the vertical by
  // its angle X and moved to its placement; the selected map keeps its heights measured from
  // its origin height.
  void SpreadSelection(int count, const ZmVectoriel& selection);

  int GetPlaced() const { return m_placed; }

 private:
  void PrepareCells();
  double CellDistance(int cellA, int col, int row) const;
  double Quantise(double degrees) const;

  ZmSpreadProgress m_progress = nullptr;
  int m_placed = 0;
  std::vector<float> m_distance;  // nx x ny: cell (i, j) = sqrt(i^2 + j^2)
  int m_cellCount = 0;
  std::vector<int> m_order;
  int m_poolSize = 0;
  std::vector<int> m_candidates;
  int m_sinceReset = 0;
  std::vector<double> m_candidateDistance;
  int m_total = 0;
  int m_next = 0;
  bool m_first = true;
  ZmVectoriel* m_map = nullptr;
  int m_nx = 0, m_ny = 0;
  bool m_rotate[3] = {false, false, false};
  double m_step = 0.0;
  double m_heightRange = 0.0;
  double m_from[3] = {0, 0, 0};
  double m_to[3] = {0, 0, 0};
  ZmRandomTable m_random;
};

// An orthonormal frame of the three angles in degrees: a1 turns w about the vertical, a2 lifts
// it out of the plate, a3 turns u and v about w. All 0: u (0, -1, 0), v (0, 0, -1), w (1, 0, 0).
void ZmOrientationFrame(double a1, double a2, double a3, GxVector3& u, GxVector3& v, GxVector3& w);
// The solids, centred on (x, y, z), written into the map by maximum.
void ZmAddCube(ZmVectoriel& map, double x, double y, double z, double edge, double a1, double a2, double a3);
void ZmAddPyramid(ZmVectoriel& map, double x, double y, double z, double side, double length, double a1, double a2,
                  double a3);
void ZmAddCone(ZmVectoriel& map, double x, double y, double z, double length, double radius, double a1, double a2,
               double a3);
// The upper half of the sphere, node by node.
void ZmAddSphere(ZmVectoriel& map, double x, double y, double z, double radius);
