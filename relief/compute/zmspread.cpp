// The placement engine of the spread texture.
#include "relief/compute/zmspread.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "relief/grid/zmvectoriel.h"
#include "win/crand.h"

namespace {
constexpr double kZmSpreadFarAway = 1e30;
// a * b + c of three draws never exceeds 32767 * 32768.
constexpr double kZmSpreadDrawRange = 32767.0 * 32768.0;
}  // namespace

void ZmRandomTable::Init(int count, unsigned int seed) {
  qv::CrtSrand(seed);
  m_values.clear();
  if (count <= 0) return;
  m_values.resize(static_cast<size_t>(count));
  for (double& value : m_values) {
    // Separate declarators fix the order of the draws; the largest, 32767 * 32767 + 32767, still
    // fits an int and gives exactly 1.0.
    const int a = qv::CrtRand(), b = qv::CrtRand(), c = qv::CrtRand();
    value = (a * b + c) / kZmSpreadDrawRange;
  }
}

double ZmRandomTable::Get(long long index) const {
  if (m_values.empty()) return 0.0;
  const long long n = static_cast<long long>(m_values.size());
  long long k = index % n;
  // The remainder of a negative index is negative: -1 in a table of 600000 becomes 599999.
  if (k < 0) k += n;
  return m_values[static_cast<size_t>(k)];
}

ZmSpreader::ZmSpreader() = default;
ZmSpreader::~ZmSpreader() = default;

void ZmSpreader::SetOrientation(bool rotateX, bool rotateY, bool rotateZ, double step, double heightRange) {
  m_rotate[0] = rotateX;
  m_rotate[1] = rotateY;
  m_rotate[2] = rotateZ;
  m_step = step;
  m_heightRange = heightRange;
  m_first = true;
}

// Reads the flag stored by SetOrientation, which must therefore be called first. Equal ends make
// the later interpolation return from for every draw.
void ZmSpreader::SetRangeX(double from, double to) {
  m_from[0] = from;
  m_to[0] = m_rotate[0] ? to : from;
}

void ZmSpreader::SetRangeY(double from, double to) {
  m_from[1] = from;
  m_to[1] = m_rotate[1] ? to : from;
}

void ZmSpreader::SetRangeZ(double from, double to) {
  m_from[2] = from;
  m_to[2] = m_rotate[2] ? to : from;
}

void ZmSpreader::PrepareCells() {
  m_cellCount = m_nx * m_ny;
  m_order.resize(static_cast<size_t>(m_cellCount));
  for (int n = 0; n < m_cellCount; ++n) m_order[static_cast<size_t>(n)] = n;
  const long long swaps = 2LL * m_cellCount;
  // Two rounds of swaps shuffle the cell indices. Each step only swaps, so every cell stays in the
  // list exactly once, and scaling by m_cellCount - 1 keeps the slot valid for a draw of 1.0.
  for (long long k = 0; k < swaps; ++k) {
    const double r = std::clamp(m_random.Get(k), 0.0, 1.0);
    std::swap(m_order[static_cast<size_t>(r * (m_cellCount - 1))], m_order[static_cast<size_t>(k % m_cellCount)]);
  }
  m_distance.resize(static_cast<size_t>(m_cellCount));
  for (int j = 0; j < m_ny; ++j)
    for (int i = 0; i < m_nx; ++i)
      m_distance[static_cast<size_t>(i) + static_cast<size_t>(j) * m_nx] =
          static_cast<float>(std::sqrt(static_cast<double>(i) * i + static_cast<double>(j) * j));
}

// Distances are in cells, not metres. With m_nx = 10, cell 23 is column 3, row 2; against column
// 6, row 6 the offsets 3 and 4 give 5.
double ZmSpreader::CellDistance(int cellA, int col, int row) const {
  const int dc = std::abs(cellA % m_nx - col), dr = std::abs(cellA / m_nx - row);
  return m_distance[static_cast<size_t>(dc) + static_cast<size_t>(dr) * m_nx];
}

double ZmSpreader::Quantise(double degrees) const {
  // Without a quantum the angle is kept as drawn. The tolerance keeps an angle typed as a
  // multiple of the step (60 with a step of 30) on that multiple after the trip through
  // radians.
  if (!(m_step > 0.0)) return degrees;
  // Rounds down, also below zero: with a step of 30, 59 becomes 30 and -10 becomes -30.
  return std::floor(degrees / m_step + 1e-9) * m_step;
}

bool ZmSpreader::NextPlacement(double& x, double& y, double& z, double& angleX, double& angleY, double& angleZ) {
  if (!m_map) return false;
  int col = 0, row = 0;
  const bool first = m_first;
  if (first) {
    int nx = 0, ny = 0;
    m_map->GetSize(nx, ny);
    // Returning before m_first is cleared leaves the start armed for the next call.
    if (nx <= 0 || ny <= 0 || !m_map->GetCells()) return false;
    m_placed = 0;
    m_nx = nx;
    m_ny = ny;
    m_first = false;
    PrepareCells();
    // The total must be set before the first placement. A map of 6000 cells keeps the full pool up
    // to a total of 1000; beyond that the pool is one cell and placements simply follow the
    // shuffled order.
    m_poolSize = static_cast<long long>(m_cellCount) >= static_cast<long long>(m_total) + kPool ? kPool : 1;
    m_candidates.assign(m_order.begin(), m_order.begin() + m_poolSize);
    m_candidateDistance.assign(static_cast<size_t>(m_poolSize), 0.0);
    m_next = m_poolSize % m_cellCount;
    m_sinceReset = 0;
    col = m_nx / 2;
    row = m_ny / 2;
  }
  int chosen = 0;
  if (!first) {
    // Restarts the distances below from the element being placed, forgetting older ones; the
    // choice itself still uses the old distances.
    if (m_sinceReset == kResetEvery) m_sinceReset = 0;
    for (int i = 1; i < m_poolSize; ++i)
      if (m_candidateDistance[static_cast<size_t>(i)] > m_candidateDistance[static_cast<size_t>(chosen)]) chosen = i;
    const int cell = m_candidates[static_cast<size_t>(chosen)];
    col = cell % m_nx;
    row = cell / m_nx;
  }
  // Keeps for each candidate the distance to the nearest element since the reset, so a placement
  // costs one lookup per candidate rather than one per earlier element.
  for (int i = 0; i < m_poolSize; ++i) {
    double& d = m_candidateDistance[static_cast<size_t>(i)];
    if (m_sinceReset == 0) d = kZmSpreadFarAway;
    d = std::min(d, CellDistance(m_candidates[static_cast<size_t>(i)], col, row));
  }
  ++m_sinceReset;
  if (!first) {
    // The refilled slot has distance 0, so it competes again only after the next reset.
    m_candidates[static_cast<size_t>(chosen)] = m_order[static_cast<size_t>(m_next)];
    m_candidateDistance[static_cast<size_t>(chosen)] = 0.0;
    m_next = (m_next + 1) % m_cellCount;
  }

  x = m_map->GetX(col);
  y = m_map->GetY(row);
  // Height and angles depend on the cell alone: column 3, row 4 reads entries 7, 1 and 25, and z
  // and angle X share the first.
  const double t = m_random.Get(col + row);
  z = t * m_heightRange;
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  // Widened so that the squares below cannot overflow an int.
  const long long c = col, r = row;
  angleX = Quantise((m_from[0] + t * (m_to[0] - m_from[0])) * kDegrees);
  angleY = Quantise((m_from[1] + m_random.Get(std::llabs(c - r)) * (m_to[1] - m_from[1])) * kDegrees);
  angleZ = Quantise((m_from[2] + m_random.Get(c * c + r * r) * (m_to[2] - m_from[2])) * kDegrees);

  ++m_placed;
  if (m_progress && m_total > 0) m_progress(0, static_cast<double>(m_placed) / m_total);
  return true;
}
