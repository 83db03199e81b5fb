// The relief engine's grids and one step: tool positions by dilation of the relief with the tool's
// footprint, the access mask by erosion, the stock, and the writing and carving of paths.
#include "rilvanengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "generation/progress.h"
#include "gx/gxemptyheight.h"
#include "gx/gxscalar.h"
#include "pathra98engine.h"
#include "relief/compute/zmfootprint.h"
#include "relief/compute/zmmorphology.h"
#include "shell/draftaapi.h"

namespace {

constexpr float kRilvanEmpty = kEmptyHeight;

bool g_rilvanNewComputation = true;

ZmGrid& RilvanPositionsGrid() {
  static ZmGrid grid;
  return grid;
}

// Pitch of the node grid along one axis; a single node takes the other axis' pitch.
void RilvanPitches(double sizeX, double sizeY, int nx, int ny, double& px, double& py) {
  px = nx > 1 ? sizeX / (nx - 1) : 0.0;
  py = ny > 1 ? sizeY / (ny - 1) : 0.0;
  if (!(px > 0.0)) px = py;
  if (!(py > 0.0)) py = px;
}

// One axis of the squared Euclidean distance transform (lower envelope of parabolas) over n
// samples f spaced `pitch` apart, into d. v and z are work arrays of n and n + 1 entries.
void RilvanDistanceLine(const float* f, float* d, int n, double pitch, int* v, double* z) {
  const double p2 = pitch * pitch;
  const double inf = std::numeric_limits<double>::infinity();
  int k = -1;
  for (int q = 0; q < n; ++q) {
    if (!(f[q] < std::numeric_limits<float>::infinity())) continue;
    double s = -inf;
    while (k >= 0) {
      const int r = v[k];
      s = ((f[q] + p2 * q * q) - (f[r] + p2 * static_cast<double>(r) * r)) / (2.0 * p2 * (q - r));
      if (s > z[k]) break;
      --k;
    }
    ++k;
    v[k] = q;
    z[k] = k == 0 ? -inf : s;
    z[k + 1] = inf;
  }
  if (k < 0) {
    for (int q = 0; q < n; ++q) d[q] = std::numeric_limits<float>::infinity();
    return;
  }
  int j = 0;
  for (int q = 0; q < n; ++q) {
    while (z[j + 1] < q) ++j;
    const double dq = q - v[j];
    d[q] = static_cast<float>(p2 * dq * dq + f[v[j]]);
  }
}

}  // namespace

// ---- grids

void ZmBitGrid::Alloc(int width, int height) {
  if (width <= 0 || height <= 0 || !ZmGrid::CountsAllowed(width, height)) width = height = 0;
  m_width = width;
  m_height = height;
  m_bits.assign((static_cast<size_t>(width) * static_cast<size_t>(height) + 7) / 8, 0);
}

void ZmBitGrid::Clear() { std::fill(m_bits.begin(), m_bits.end(), 0); }

void ZmBitGrid::Invert() {
  for (uint8_t& b : m_bits) b = static_cast<uint8_t>(~b);
  // The bits past the last cell stay clear, so that Any and Count see cells only.
  const size_t n = static_cast<size_t>(m_width) * m_height;
  if (n % 8) m_bits.back() &= static_cast<uint8_t>((1u << (n % 8)) - 1);
}

bool ZmBitGrid::Any() const {
  for (uint8_t b : m_bits)
    if (b) return true;
  return false;
}

size_t ZmBitGrid::Count() const {
  size_t n = 0;
  for (uint8_t b : m_bits) n += static_cast<size_t>(__builtin_popcount(b));
  return n;
}

void ZmByteGrid::Alloc(int width, int height) {
  if (width <= 0 || height <= 0 || !ZmGrid::CountsAllowed(width, height)) width = height = 0;
  m_width = width;
  m_height = height;
  m_bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void ZmByteGrid::Clear() { std::fill(m_bytes.begin(), m_bytes.end(), 0); }

void ZmByteGrid::SetColumnSpan(int col, int first, int last, uint8_t v) {
  if (col < 0 || col >= m_width) return;
  first = std::max(first, 0);
  last = std::min(last, m_height - 1);
  for (int r = first; r <= last; ++r) m_bytes[Index(col, r)] = v;
}

ZmStamp ZmStampFromTool(const ZmToolDesc& tool, double pitchX, double pitchY) {
  return ZmToolFootprint(tool.radius, tool.tipWidth / 2.0, tool.angle, tool.filletRadius, 0.0, pitchX, pitchY);
}

void ZmErodeMask(ZmBitGrid& mask, double sizeX, double sizeY, double radius) {
  int nx, ny;
  mask.GetSize(nx, ny);
  const double r = std::fabs(radius);
  if (nx < 1 || ny < 1 || !(r > 0.0)) return;
  // Without a clear cell inside the grid nothing shrinks (the grid's border does not count).
  const size_t n = static_cast<size_t>(nx) * ny;
  if (mask.Count() == n) return;
  double px, py;
  RilvanPitches(sizeX, sizeY, nx, ny, px, py);
  if (!(px > 0.0)) return;
  // A cell stays set when no clear cell of the grid lies strictly within the radius. The squared
  // distance to the nearest clear cell: first down each column (two sweeps over the rows, so the
  // grid is read in its own order), then along each row by the lower envelope of parabolas.
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> g(n);
  std::vector<int> run(nx, -1);  // rows since the last clear cell of each column, -1 none yet
  for (int j = 0; j < ny; ++j) {
    float* row = g.data() + static_cast<size_t>(j) * nx;
    const size_t base = static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i) {
      if (!mask.Bit(base + i)) run[i] = 0;
      else if (run[i] >= 0) ++run[i];
      row[i] = run[i] < 0 ? inf : static_cast<float>(run[i]);
    }
  }
  std::fill(run.begin(), run.end(), -1);
  const double py2 = py * py;
  for (int j = ny - 1; j >= 0; --j) {
    float* row = g.data() + static_cast<size_t>(j) * nx;
    const size_t base = static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i) {
      if (!mask.Bit(base + i)) run[i] = 0;
      else if (run[i] >= 0) ++run[i];
      float d = row[i];
      if (run[i] >= 0 && static_cast<float>(run[i]) < d) d = static_cast<float>(run[i]);
      row[i] = d == inf ? inf : static_cast<float>(py2 * static_cast<double>(d) * d);
    }
  }
  std::vector<float> d(nx);
  std::vector<int> v(nx), near;
  near.reserve(nx);
  std::vector<double> z(nx + 1);
  const double r2 = r * r * (1.0 - 1e-12), px2 = px * px;
  const int reach = static_cast<int>(std::min<double>(r / px, nx));
  for (int j = 0; j < ny; ++j) {
    const float* row = g.data() + static_cast<size_t>(j) * nx;
    const size_t base = static_cast<size_t>(j) * nx;
    // Only columns whose own clear cell lies within the radius can clear anything. Few of them
    // (a clear border, a few holes): each clears the cells it reaches; many: the envelope.
    near.clear();
    for (int i = 0; i < nx; ++i)
      if (static_cast<double>(row[i]) < r2) near.push_back(i);
    if (near.empty()) continue;
    if (near.size() * (2 * static_cast<size_t>(reach) + 1) <= 4 * static_cast<size_t>(nx)) {
      for (int a : near) {
        const double rest = r2 - row[a];
        for (int i = std::max(0, a - reach), last = std::min(nx - 1, a + reach); i <= last; ++i)
          if (px2 * (i - a) * (i - a) < rest) mask.ClearBit(base + i);
      }
      continue;
    }
    RilvanDistanceLine(row, d.data(), nx, px, v.data(), z.data());
    for (int i = 0; i < nx; ++i)
      if (static_cast<double>(d[i]) < r2) mask.ClearBit(base + i);
  }
}

// ---- process-wide state

void RilvanSetNewComputation(bool on) { g_rilvanNewComputation = on; }
bool RilvanNewComputation() { return g_rilvanNewComputation; }
ZmGrid& RilvanToolPositions() { return RilvanPositionsGrid(); }

// ---- engine

void CRilvanEngine::SetRelief(CVbitmap* relief) {
  m_relief = relief;
  if (relief) VbitmapGetSize(relief, m_box[0], m_box[1], m_box[2], m_box[3], m_box[4], m_box[5]);
}

void CRilvanEngine::SetExtents(double x0, double y0, double z0, double x1, double y1, double z1) {
  m_relief = nullptr;
  m_box[0] = x0;
  m_box[1] = y0;
  m_box[2] = z0;
  m_box[3] = x1;
  m_box[4] = y1;
  m_box[5] = z1;
}

ZmBitGrid CRilvanEngine::AccessMask(const ZmGrid& T, double sizeX, double sizeY, const ZmBitGrid& M, double r) {
  if (!(r > GxGetZero())) return M;
  int nx, ny;
  T.GetSize(nx, ny);
  ZmBitGrid A(nx, ny);
  int mx, my;
  M.GetSize(mx, my);
  if (mx != nx || my != ny) return A;
  const float* t = T.GetData();
  const size_t n = static_cast<size_t>(nx) * ny;
  for (size_t i = 0; i < n; ++i)
    if (t[i] != kRilvanEmpty) A.SetBit(i);
  ZmErodeMask(A, sizeX, sizeY, r);
  for (size_t i = 0; i < n; ++i)
    if (!M.Bit(i)) A.ClearBit(i);
  return A;
}

bool CRilvanEngine::ComputeStep(T_stKxvWriter* writer, const ZmToolDesc& tool, const CRilvanStep& step,
                                const ZmGrid& R, ZmGrid& G, bool first) {
  if (m_relief) SetRelief(m_relief);
  const double sizeX = std::fabs(m_box[3] - m_box[0]), sizeY = std::fabs(m_box[4] - m_box[1]);
  int nx, ny;
  R.GetSize(nx, ny);
  // A damaged thickness is refused before any work, so that the step leaves nothing.
  float zmin, zmax;
  R.GetMinMax(zmin, zmax);
  const bool slices = step.mode == CRilvanStep::kSlice || step.mode == CRilvanStep::kSliceAndTrack;
  const bool tracks = step.mode == CRilvanStep::kTrack || step.mode == CRilvanStep::kSliceAndTrack;
  if ((slices && RilvanLayerCount(step, 0, zmin, zmax) < 0) || (tracks && RilvanLayerCount(step, 1, zmin, zmax) < 0))
    return false;
  ProgressDlgSetStepCount(2);
  ProgressDlgSetStep(0);
  ZmGrid& T = RilvanPositionsGrid();
  int tx, ty;
  T.GetSize(tx, ty);
  if (first || tx != nx || ty != ny) T.Alloc(nx, ny);
  if (nx < 1 || ny < 1) return true;

  ZmBitGrid D(nx, ny);
  const float* r = R.GetData();
  for (size_t i = 0, n = static_cast<size_t>(nx) * ny; i < n; ++i)
    if (r[i] != kRilvanEmpty) D.SetBit(i);

  double px, py;
  RilvanPitches(sizeX, sizeY, nx, ny, px, py);
  if (!(px > 0.0)) return true;  // a relief of one node and no extent has nothing to machine
  const ZmStamp S = ZmStampFromTool(tool, px, py);
  if (S.GetColumns() < 1) return true;
  if (RilvanNewComputation()) ZmDilateFast(R, T, S);
  else ZmDilate(R, T, S);
  if (kx_test_break()) return false;
  if (first) RilvanInitStock(R, G);
  if (kx_test_break()) return false;
  ProgressDlgSetStep(1);

  // The stepover in cells of pass i and the access mask of that pass.
  auto pass = [&](int i, int& m) {
    // A stepover wider than the relief keeps one track column; one not a number, every column.
    const double cells = step.width[i] * (nx > 1 ? nx - 1 : 1) / (sizeX > 0 ? sizeX : 1.0);
    m = cells >= 1.0 ? static_cast<int>(std::fmin(cells, static_cast<double>(nx))) : 1;
    const double radius = step.checkOverflow[i] ? tool.radius - step.overflow[i] : tool.radius;
    return AccessMask(T, sizeX, sizeY, D, radius);
  };
  int m = 1;
  if (slices) {
    ZmBitGrid A = pass(0, m);
    if (!Slices(writer, T, R, G, A, S, step, m)) return false;
  }
  if (kx_test_break()) return false;
  if (tracks) {
    ZmBitGrid A = pass(1, m);
    if (!Tracks(writer, T, R, G, A, S, step, m)) return false;
  }
  if (kx_test_break()) return false;
  if (step.mode == CRilvanStep::kFinition) {
    ZmBitGrid A = pass(0, m);
    if (!Finition(writer, T, R, G, A, S, m)) return false;
  }
  return true;
}

void RilvanInitStock(const ZmGrid& R, ZmGrid& G) {
  float zmin, zmax;
  R.GetMinMax(zmin, zmax);
  int nx, ny;
  R.GetSize(nx, ny);
  G.Alloc(nx, ny);
  const size_t n = static_cast<size_t>(nx) * ny;
  const float* r = R.GetData();
  float* g = G.GetData();
  for (size_t i = 0; i < n; ++i)
    if (r[i] != kRilvanEmpty) g[i] = zmax;
}

void RilvanWritePaths(T_stKxvWriter* writer, const CRilvanPathList& paths, const ZmGrid& G, double x0, double y0,
                      double x1, double y1, double clearance, double reference) {
  int nx, ny;
  G.GetSize(nx, ny);
  const double dx = nx > 1 ? (x1 - x0) / (nx - 1) : 0.0, dy = ny > 1 ? (y1 - y0) / (ny - 1) : 0.0;
  for (const CRilvanPath& path : paths) {
    bool firstPoint = true;
    for (const RilvanCellPoint& p : path) {
      const double X = (x0 + p.col * dx) * 1000.0, Y = (y0 + p.row * dy) * 1000.0, Z = p.z * 1000.0;
      if (firstPoint) {
        double approach = clearance + reference;
        const float g = G.GetZ(p.col, p.row);
        if (g != kRilvanEmpty && g + clearance > approach) approach = g + clearance;
        kxv_writer_move_to(writer, X, Y, approach * 1000.0);
        kxv_writer_line_to(writer, X, Y, Z);
        firstPoint = false;
      } else {
        kxv_writer_line_to(writer, X, Y, Z);
      }
    }
  }
}

void RilvanCarvePaths(ZmGrid& G, const CRilvanPathList& paths, const ZmStamp& S) {
  for (const CRilvanPath& path : paths) {
    const RilvanCellPoint* p = nullptr;
    for (const RilvanCellPoint& q : path) {
      if (!p || (std::abs(q.col - p->col) <= 1 && std::abs(q.row - p->row) <= 1)) {
        ZmStampImprint(G, S, q.col, q.row, q.z);
      } else if (q.col == p->col) {
        for (int r = std::min(p->row, q.row); r <= std::max(p->row, q.row); ++r) ZmStampImprint(G, S, q.col, r, q.z);
      } else if (q.row == p->row) {
        for (int c = std::min(p->col, q.col); c <= std::max(p->col, q.col); ++c) ZmStampImprint(G, S, c, q.row, q.z);
      }
      p = &q;
    }
  }
}

bool RilvanHasMaterial(const ZmGrid& G, const ZmStamp& S, int col, int row, float t) {
  const int ws = S.GetColumns(), hs = S.GetRows();
  if (ws < 1 || hs < 1) return false;
  const float centre = S.GetZ(ws / 2, hs / 2);
  if (centre != kRilvanEmpty && G.GetZ(col, row) > centre + t) return true;
  for (int j = 0; j < hs; ++j) {
    const int gr = row + j - hs / 2;
    for (int i = 0; i < ws; ++i) {
      const float s = S.GetZ(i, j);
      if (s == kRilvanEmpty) continue;
      const int gc = col + i - ws / 2;
      if (G.Contains(gc, gr) && G.GetZ(gc, gr) > t + s) return true;
    }
  }
  return false;
}
