#include "rx/rxrelief.h"

#include <algorithm>
#include <cmath>

#include "gx/gxscalar.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxmaterial.h"

// ---------------------------------------------------------------------------------------------
// Walk ray and triangle test

void RxGridRay::Init(const GxVector3& a, const GxVector3& b) {
  double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (len2 > GxGetZero()) {
    const double len = std::sqrt(len2);
    for (double& c : d) c /= len;
  }
  for (int i = 0; i < 3; ++i) {
    origin[i] = a[i];
    direction[i] = d[i];
  }
  const double tol = GxGetZero();
  hasX = std::fabs(d[0]) > tol;
  hasY = std::fabs(d[1]) > tol;
  invDx = hasX ? 1.0 / d[0] : 0.0;
  invDy = hasY ? 1.0 / d[1] : 0.0;
}

bool RxGridRay::GetPointOfX(double x, GxVector3& out) const {
  if (!hasX) return false;
  const double t = (x - origin[0]) * invDx;
  out = GxVector3(origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]);
  return true;
}

bool RxGridRay::GetPointOfY(double y, GxVector3& out) const {
  if (!hasY) return false;
  const double t = (y - origin[1]) * invDy;
  out = GxVector3(origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]);
  return true;
}

bool RxGridRay::GetDelta(const GxVector3& p, double& t) const {
  if (hasX) {
    t = (p[0] - origin[0]) / direction[0];
    return true;
  }
  if (hasY) {
    t = (p[1] - origin[1]) / direction[1];
    return true;
  }
  // A vertical ray is measured along z.
  if (std::fabs(direction[2]) > GxGetZero()) {
    t = (p[2] - origin[2]) / direction[2];
    return true;
  }
  return false;
}

bool GetIntersectionWithTriangle(const GxVector3& c, const GxVector3& e1, const GxVector3& e2, const RxGridRay& ray,
                                 double& t, GxVector3& point) {
  const double tol = GxGetZero();
  GxVector3 n = GxCross(e1, e2);
  const double len = n.Length();
  if (!(len > 0.0)) return false;
  n = n / len;
  const GxVector3 o(ray.origin[0], ray.origin[1], ray.origin[2]);
  const GxVector3 q(o[0] + ray.direction[0], o[1] + ray.direction[1], o[2] + ray.direction[2]);
  const double dO = GxDot(o - c, n), dQ = GxDot(q - c, n);
  if (GxIsZero(dQ - dO)) return false;
  const GxVector3 h = (o * dQ - q * dO) / (dQ - dO);
  const GxVector3 w = h - c;
  static const int kTrianglePairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  double a = 0.0, b = 0.0;
  bool solved = false;
  for (const auto& pair : kTrianglePairs) {
    const int i = pair[0], j = pair[1];
    const double d = e1[i] * e2[j] - e2[i] * e1[j];
    if (GxIsZero(d)) continue;
    a = (w[i] * e2[j] - w[j] * e2[i]) / d;
    b = (e1[i] * w[j] - e1[j] * w[i]) / d;
    solved = true;
    break;
  }
  if (!solved) return false;
  // The edge along e2 is not part of the triangle (a >= +tol): in a cell the diagonal belongs to
  // the second triangle and the left edge to the cell on the left.
  if (!(a >= tol && b >= -tol && a <= 1 + tol && b <= 1 + tol && a + b > -2 * tol && a + b < 1 + 2 * tol)) return false;
  // t and point are written only for a crossing that counts, so that a caller's best distance so
  // far is never replaced by that of a crossing behind the origin.
  double along = 0.0;
  if (!ray.GetDelta(h, along)) along = 0.0;
  if (!(along > -tol)) return false;
  t = along;
  point = h;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The record

void RxRilvanGrid::Build(const ZmVectoriel* grid) {
  int nx = 0, ny = 0;
  grid->GetSize(nx, ny);
  m_nx = nx;
  m_ny = ny;
  m_z = grid->GetCells();
  const size_t count = static_cast<size_t>(nx) * ny;
  m_valid.assign((count + 7) / 8, 0);
  m_low.assign(count, kNone);
  m_high.assign(count, kNone);
  if (m_z)
    for (int row = 0; row + 1 < ny; ++row)
      for (int col = 0; col + 1 < nx; ++col) {
        const float z[4] = {H(col, row), H(col + 1, row), H(col, row + 1), H(col + 1, row + 1)};
        if (z[0] == kNone || z[1] == kNone || z[2] == kNone || z[3] == kNone) continue;
        const size_t bit = col + static_cast<size_t>(row) * nx;
        m_valid[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
        m_low[bit] = std::min({z[0], z[1], z[2], z[3]}) - 1e-6f;
        m_high[bit] = std::max({z[0], z[1], z[2], z[3]}) + 1e-6f;
      }
  grid->GetDimensions(m_sizeX, m_sizeY);
  m_x0 = grid->GetOriginX();
  m_y0 = grid->GetOriginY();
  m_gx = nx > 1 ? m_sizeX / (nx - 1) : 0.0;
  m_gy = ny > 1 ? m_sizeY / (ny - 1) : 0.0;
  m_invGx = m_gx != 0.0 ? 1.0 / m_gx : 0.0;
  m_invGy = m_gy != 0.0 ? 1.0 / m_gy : 0.0;
  ComputeNormals();
  m_xs.resize(nx);
  m_ys.resize(ny);
  for (int i = 0; i < nx; ++i) m_xs[i] = m_x0 + i * m_gx;
  for (int j = 0; j < ny; ++j) m_ys[j] = m_y0 + j * m_gy;
}

void RxRilvanGrid::ComputeNormals() {
  const size_t count = static_cast<size_t>(m_nx) * m_ny;
  m_nxGrid.assign(count, kNone);
  m_nyGrid.assign(count, kNone);
  m_nzGrid.assign(count, kNone);
  if (!m_z) return;
  const double gx = m_gx, gy = m_gy;
  for (int row = 0; row < m_ny; ++row)
    for (int col = 0; col < m_nx; ++col) {
      const float z0 = H(col, row);
      if (z0 == kNone) continue;
      static const int kNormalSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      float d[4];
      bool has[4];
      int counted = 0;
      for (int k = 0; k < 4; ++k) {
        const int c = col + kNormalSteps[k][0], r = row + kNormalSteps[k][1];
        has[k] = c >= 0 && r >= 0 && c < m_nx && r < m_ny && H(c, r) != kNone;
        d[k] = has[k] ? H(c, r) - z0 : 0.0f;
        counted += has[k];
      }
      if (counted < 3) continue;
      double n[3] = {0, 0, 0};
      auto add = [&](double x, double y) {
        n[0] += x;
        n[1] += y;
        n[2] += gx * gy;
      };
      if (has[0] && has[1]) add(-gy * d[0], -gx * d[1]);
      if (has[0] && has[3]) add(-gy * d[0], gx * d[3]);
      if (has[2] && has[1]) add(gy * d[2], -gx * d[1]);
      if (has[2] && has[3]) add(gy * d[2], gx * d[3]);
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (!(len > 0.0)) continue;
      const size_t i = col + static_cast<size_t>(row) * m_nx;
      m_nxGrid[i] = static_cast<float>(n[0] / len);
      m_nyGrid[i] = static_cast<float>(n[1] / len);
      m_nzGrid[i] = static_cast<float>(n[2] / len);
    }
}

bool RxRilvanGrid::GetNodeNormal(int col, int row, GxVector3& n) const {
  const size_t i = col + static_cast<size_t>(row) * m_nx;
  if (m_nzGrid[i] == kNone) return false;
  n = GxVector3(m_nxGrid[i], m_nyGrid[i], m_nzGrid[i]);
  return true;
}

int RxRilvanGrid::Col(double x) const { return ZmVectoriel::ToIndex((x - m_x0) * m_invGx); }
int RxRilvanGrid::Row(double y) const { return ZmVectoriel::ToIndex((y - m_y0) * m_invGy); }

void RxRilvanGrid::NormalAt(int col, int row, double s, double t, const GxVector3& p, GxVector3& n) const {
  // Only the corners that have a node normal take part (their weights renormalised); with none,
  // the normal of the triangle the point lies on.
  const int cs[4] = {col, col + 1, col, col + 1}, rs[4] = {row, row, row + 1, row + 1};
  const double w[4] = {(1 - s) * (1 - t), s * (1 - t), (1 - s) * t, s * t};
  GxVector3 sum(0, 0, 0);
  double total = 0.0;
  for (int k = 0; k < 4; ++k) {
    GxVector3 nk;
    if (!GetNodeNormal(cs[k], rs[k], nk)) continue;
    sum += nk * w[k];
    total += w[k];
  }
  if (total > 1e-12) {
    n = sum / total;
    return;
  }
  const GxVector3 p00(m_xs[col], m_ys[row], H(col, row));
  const GxVector3 p11(m_xs[col + 1], m_ys[row + 1], H(col + 1, row + 1));
  const bool first = (p[0] - p00[0]) * m_gy >= (p[1] - p00[1]) * m_gx;  // below the diagonal
  const GxVector3 other = first ? GxVector3(m_xs[col + 1], m_ys[row], H(col + 1, row))
                                : GxVector3(m_xs[col], m_ys[row + 1], H(col, row + 1));
  n = first ? GxCross(other - p00, p11 - p00) : GxCross(p11 - p00, other - p00);
  n.Normalize();
}

void RxRilvanGrid::SetHitFromPoint(const GxVector3& p, int col, int row, RxReliefHit& hit) const {
  const double s = (p[0] - m_xs[col]) * m_invGx, t = (p[1] - m_ys[row]) * m_invGy;
  hit.point = p;
  NormalAt(col, row, s, t, p, hit.normal);
  const double nz = hit.normal[2] != 0.0 ? hit.normal[2] : 1e-12;
  hit.tangentU = GxVector3(1, 0, -hit.normal[0] / nz);
  hit.tangentV = GxVector3(0, 1, -hit.normal[1] / nz);
  hit.u = (p[0] - m_x0) / m_sizeX;
  hit.v = (p[1] - m_y0) / m_sizeY;
}

void RxRilvanGrid::GetPointOnSurface(double x, double y, int col, int row, RxReliefHit& hit) const {
  const double s = (x - m_xs[col]) * m_invGx, t = (y - m_ys[row]) * m_invGy;
  const double z = (1 - t) * ((1 - s) * H(col, row) + s * H(col + 1, row)) +
                   t * ((1 - s) * H(col, row + 1) + s * H(col + 1, row + 1));
  SetHitFromPoint(GxVector3(x, y, z), col, row, hit);
  hit.normal.Normalize();
  hit.tangentU.Normalize();
  hit.tangentV.Normalize();
}

bool RxRilvanGrid::GetIntersectionInCell(int col, int row, const RxGridRay& ray, GxVector3& point) const {
  const GxVector3 p00(m_xs[col], m_ys[row], H(col, row));
  const GxVector3 p10(m_xs[col + 1], m_ys[row], H(col + 1, row));
  const GxVector3 p01(m_xs[col], m_ys[row + 1], H(col, row + 1));
  const GxVector3 p11(m_xs[col + 1], m_ys[row + 1], H(col + 1, row + 1));
  // Both triangles are tested; the nearer crossing ahead of the origin wins.
  double t1 = 0.0, t2 = 0.0;
  GxVector3 second;
  const bool first = GetIntersectionWithTriangle(p00, p10 - p00, p11 - p00, ray, t1, point);
  if (GetIntersectionWithTriangle(p00, p11 - p00, p01 - p00, ray, t2, second) && (!first || t2 < t1)) {
    point = second;
    return true;
  }
  return first;
}

bool RxRilvanGrid::WalkStrips(bool columnsOuter, int fixed, int& line, int exitLine, int step, int lineOffset,
                              const RxGridRay& ray, GxVector3& point, int& hitCol, int& hitRow) const {
  // columnsOuter: the strips are rows of column `fixed`, lines are row lines; otherwise the
  // strips are columns of row `fixed`.
  const int lines = columnsOuter ? m_ny : m_nx;
  const std::vector<double>& table = columnsOuter ? m_ys : m_xs;
  auto heightAt = [&](int l, double& z) {
    GxVector3 p;
    const bool ok = columnsOuter ? ray.GetPointOfY(table[l], p) : ray.GetPointOfX(table[l], p);
    z = p[2];
    return ok;
  };
  int n = std::abs(line - exitLine);
  double z1 = 0.0;
  bool has1 = line >= 0 && line < lines && heightAt(line, z1);
  for (; n > 0; --n, line += step) {
    const int next = line + step;
    const int cell = line - lineOffset;
    double z2 = 0.0;
    const bool has2 = next >= 0 && next < lines && heightAt(next, z2);
    if (cell >= 0 && cell <= lines - 2) {
      const int col = columnsOuter ? fixed : cell, row = columnsOuter ? cell : fixed;
      if (IsCellValid(col, row)) {
        // Without both crossings the strip's height span is unknown: the cell is tested.
        const bool overlap = !(has1 && has2) || (std::min(z1, z2) <= GetCellHigh(col, row) &&
                                                 std::max(z1, z2) >= GetCellLow(col, row));
        if (overlap && GetIntersectionInCell(col, row, ray, point)) {
          hitCol = col;
          hitRow = row;
          return true;
        }
      }
    }
    z1 = z2;
    has1 = has2;
  }
  return false;
}

bool RxRilvanGrid::GetIntersection(const GxVector3& a, const GxVector3& b, RxReliefHit& hit) const {
  if (m_nx < 2 || m_ny < 2 || !m_z) return false;
  const double tol = GxGetZero();
  // Both points must lie over the grid (the entry of a ray running toward -x lies on the far side,
  // so the test is on the ordered extents).
  if (std::min(a[0], b[0]) < m_x0 - tol || std::min(a[1], b[1]) < m_y0 - tol ||
      std::max(a[0], b[0]) > m_x0 + m_sizeX + tol || std::max(a[1], b[1]) > m_y0 + m_sizeY + tol)
    return false;
  // Points on the far edges belong to the last cell, so that every line index stays in the tables.
  auto clampCell = [](int v, int n) { return v < 0 ? 0 : (v > n - 2 ? n - 2 : v); };
  // A ray that stays on a grid line x = X[i] meets only that line, which is the right edge of
  // cell i - 1 (a cell's triangles leave out its left edge): it is walked in that column.
  const bool alongX = std::fabs(b[0] - a[0]) < tol;
  auto columnOf = [&](double x) {
    int col = clampCell(Col(x), m_nx);
    if (alongX && col >= 1 && std::fabs(x - m_xs[col]) < tol) --col;
    return col;
  };
  if (alongX && std::fabs(b[1] - a[1]) < tol) {
    // A vertical ray on a grid line takes the cell on either side alike: the bilinear surface is
    // continuous there. Whether the ray meets the surface at all is decided by the cell's
    // triangles, so that a ray leaving the surface upward (a shadow ray toward a light overhead)
    // is not taken for a hit; the point reported is on the bilinear surface.
    const int col = columnOf(a[0]), row = clampCell(Row(a[1]), m_ny);
    if (!IsCellValid(col, row)) return false;
    RxGridRay vertical;
    vertical.Init(a, b);
    GxVector3 p;
    if (b[2] != a[2] && !GetIntersectionInCell(col, row, vertical, p)) return false;
    GetPointOnSurface(a[0], a[1], col, row, hit);
    return true;
  }
  // A point on a grid line is given the cell the ray goes on into: the indices are taken a hair
  // inside the segment. The walk ray itself keeps the two points as they are, so that its hits
  // lie on the ray that was asked about.
  const GxVector3 ab = b - a;
  const double hair = 1e-9 * std::max(1.0, std::max(m_gx, m_gy)) / std::max(ab.Length(), 1e-300);
  const GxVector3 ai = a + ab * std::min(hair, 0.5), bi = b - ab * std::min(hair, 0.5);
  const int colA = alongX ? columnOf(a[0]) : clampCell(Col(ai[0]), m_nx), rowA = clampCell(Row(ai[1]), m_ny);
  const int colB = alongX ? colA : clampCell(Col(bi[0]), m_nx), rowB = clampCell(Row(bi[1]), m_ny);
  RxGridRay w;
  w.Init(a, b);
  GxVector3 p;
  if (colA == colB && rowA == rowB && IsCellValid(colA, rowA)) {
    if (!GetIntersectionInCell(colA, rowA, w, p)) return false;
    SetHitFromPoint(p, colA, rowA, hit);
    return true;
  }
  const int dx = colB - colA, dy = rowB - rowA;
  int hitCol = 0, hitRow = 0;
  if (std::abs(dx) < std::abs(dy)) {
    const int sr = dy > 0 ? 1 : -1, lr = sr == 1 ? 0 : 1;
    const int sc = dx > 0 ? 1 : -1, fc = sc == 1 ? 1 : 0;
    int line = rowA + lr, col = colA;
    for (int k = 0; k < std::abs(dx); ++k) {
      int exitLine = rowB;
      GxVector3 q;
      if (w.GetPointOfX(m_xs[std::clamp(col + fc, 0, m_nx - 1)], q)) exitLine = Row(q[1]) - lr + 1;
      exitLine = std::clamp(exitLine, 0, m_ny - 1);
      if (col >= 0 && col <= m_nx - 2 && WalkStrips(true, col, line, exitLine, sr, lr, w, p, hitCol, hitRow)) {
        SetHitFromPoint(p, hitCol, hitRow, hit);
        return true;
      }
      line = exitLine - sr;
      col += sc;
    }
    col = colB;
    if (col <= m_nx - 2) {
      const int exitLine = std::min(rowB - lr + 1, m_ny - 1);
      if (WalkStrips(true, col, line, exitLine, sr, lr, w, p, hitCol, hitRow)) {
        SetHitFromPoint(p, hitCol, hitRow, hit);
        return true;
      }
    }
  } else {
    const int sc = dx > 0 ? 1 : -1, lc = sc == 1 ? 0 : 1;
    const int sr = dy > 0 ? 1 : -1, fr = sr == 1 ? 1 : 0;
    int line = colA + lc, row = rowA;
    for (int k = 0; k < std::abs(dy); ++k) {
      int exitLine = colB;
      GxVector3 q;
      if (w.GetPointOfY(m_ys[std::clamp(row + fr, 0, m_ny - 1)], q)) exitLine = Col(q[0]) - lc + 1;
      exitLine = std::clamp(exitLine, 0, m_nx - 1);
      if (row >= 0 && row <= m_ny - 2 && WalkStrips(false, row, line, exitLine, sc, lc, w, p, hitCol, hitRow)) {
        SetHitFromPoint(p, hitCol, hitRow, hit);
        return true;
      }
      line = exitLine - sc;
      row += sr;
    }
    row = rowB;
    if (row <= m_ny - 2) {
      const int exitLine = std::min(colB - lc + 1, m_nx - 1);
      if (WalkStrips(false, row, line, exitLine, sc, lc, w, p, hitCol, hitRow)) {
        SetHitFromPoint(p, hitCol, hitRow, hit);
        return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The object

RxObjet3DRilvan::~RxObjet3DRilvan() {
  delete m_record;
  delete m_material;
}

void RxObjet3DRilvan::Init(ZmVectoriel* grid, RxMaterialUVMap* material) {
  ReplaceMaterial(m_material, material);
  m_grid = grid;
  if (!grid) return;
  GxVector3 lo, hi;
  ZmVectoriel::GetBoundingBox(*grid, lo, hi);
  m_box.m_min = lo;
  m_box.m_max = hi;
}

void RxObjet3DRilvan::BeginIntersection() {
  if (!m_grid) return;
  if (!m_record) m_record = new RxRilvanGrid;
  m_record->Build(m_grid);
}

void RxObjet3DRilvan::EndIntersection() {
  delete m_record;
  m_record = nullptr;
}

bool RxObjet3DRilvan::Walk(const RxRayon& local, RxReliefHit& hit) const {
  if (!m_record) return false;
  GxVector3 out[6];
  out[0] = out[1] = local.m_origin;
  m_box.LieuIntersection(local, out);
  return m_record->GetIntersection(out[0], out[1], hit);
}

bool RxObjet3DRilvan::IsIntersectionWithShape(const RxRayon& local, GxVector3& point) {
  RxReliefHit hit;
  if (!Walk(local, hit)) return false;
  point = hit.point;
  return true;
}

RxMaterial* RxObjet3DRilvan::GetIntersectionWithShape(const RxRayon& local) {
  RxReliefHit hit;
  if (!m_material || !Walk(local, hit)) return nullptr;
  m_material->SetCoordIntersection(hit.point, hit.normal, hit.tangentU, hit.tangentV, hit.u, hit.v);
  return m_material;
}
