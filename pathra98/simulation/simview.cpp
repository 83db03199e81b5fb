/*
 * Draws the stock's height grid in two stages: Render paints one colour per cell into a temporary
 * texture, then ProjectTexture carries those colours through the camera into the picture. The
 * shaded stage lights facet normals, while the slope stage turns height differences into greys
 * through tables that the constructor filled. Nearer cells overpaint farther ones, with no depth
 * buffer, so the traversal has to follow the camera's azimuth. The texture and projection steps
 * use the stock unchecked, so AttachStock comes first when they are called without Render.
 */
#include "simulation/simview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bmp.h"
#include "simulation/simstock.h"

namespace {

// A cell whose corner did not land in the picture.
constexpr uint32_t kSimViewNoPoint = 0xFFFFFFFFu;

// The intensity has to lie in 0..1, as ShadePoint returns it, or a channel would spill into the
// next one. Full intensity gives 0xFFC010.
uint32_t SimViewBrass(double i) {
  const uint32_t r = static_cast<uint32_t>(255.0 * i), g = static_cast<uint32_t>(192.0 * i),
                 b = static_cast<uint32_t>(16.0 * i);
  return r << 16 | g << 8 | b;
}

uint32_t SimViewGrey(double i) {
  const uint32_t v = static_cast<uint32_t>(255.0 * i);
  return v << 16 | v << 8 | v;
}

inline uint32_t* SimViewRow(Bmp32& bmp, int y) {
  return reinterpret_cast<uint32_t*>(bmp.GetBits()) + static_cast<size_t>(y) * static_cast<size_t>(bmp.GetStride());
}
inline const uint32_t* SimViewRow(const Bmp32& bmp, int y) {
  return reinterpret_cast<const uint32_t*>(bmp.GetBits()) + static_cast<size_t>(y) * static_cast<size_t>(bmp.GetStride());
}

}  // namespace

// The intensity map is computed from m_sine and m_normLength, so the slope tables have to be built
// first.
SimView::SimView() : m_spans(GxTriangleSpanTable()) {
  BuildSlopeTables();
  BuildIntensityMap(GxVector3(-1.0, -1.0, -1.0));
}

SimView::~SimView() = default;

void SimView::AttachStock(SimStock* stock, double cellSize) {
  m_stock = stock;
  // A height difference above this is steeper than 85 degrees across one cell: a cell size of 0.1
  // gives about 1.14.
  m_stepThreshold = cellSize / std::tan(5.0 * 3.14159265358979323846 / 180.0);
}

void SimView::FitToScene() {
  if (!m_stock) return;
  m_camera.FitToBox(m_stock->GetMinCorner(), m_stock->GetMaxCorner());
}

// ------------------------------------------------------------------------------------- tables

void SimView::BuildSlopeTables() {
  m_slope.resize(65536);
  // Index i stands for the gradient (i - 32768) / 256, and its arctangent is spread over 0..255.
  // Level ground, i = 32768, lands on 128, where m_sine is zero.
  for (int i = 0; i < 65536; ++i)
    m_slope[static_cast<size_t>(i)] =
        static_cast<uint8_t>(static_cast<int>(std::atan((i - 32768) / 256.0) * 256.0 / 3.141592654) + 128);
  m_sine.resize(256);
  for (int i = 0; i < 256; ++i) m_sine[static_cast<size_t>(i)] = std::sin((i - 128) * 0.024543692609375);
  m_normLength.resize(256 * 256);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j)
      m_normLength[static_cast<size_t>(i * 256 + j)] =
          std::sqrt(m_sine[static_cast<size_t>(i)] * m_sine[static_cast<size_t>(i)] +
                    m_sine[static_cast<size_t>(j)] * m_sine[static_cast<size_t>(j)] + 1.0);
}

void SimView::BuildIntensityMap(const GxVector3& lightDirection) {
  GxVector3 D = lightDirection;
  const double l = D.Length();
  if (l > 0.0) D /= l;
  m_intensity.resize(256 * 256);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) {
      const double f = m_normLength[static_cast<size_t>(i * 256 + j)];
      const GxVector3 n(m_sine[static_cast<size_t>(i)] / f, m_sine[static_cast<size_t>(j)] / f, 1.0 / f);
      double C = -GxDot(n, D);
      C = C < 0.0 ? 0.0 : C > 1.0 ? 1.0 : C;
      // The scale and offset keep the result in 31..255. For the constructor's light a level cell
      // has C = 0.577, so C * C * 224 + 31 truncates to 105.
      m_intensity[static_cast<size_t>(i * 256 + j)] = static_cast<uint8_t>(static_cast<int>(C * C * 224.0 + 31.0));
    }
}

// ----------------------------------------------------------------------------------- shading

double SimView::ShadePoint(const GxVector3& p, const GxVector3& n) const {
  GxVector3 L = m_light - p;
  const double ll = L.Length();
  if (ll > 0.0) L /= ll;
  double d = GxDot(n, L);
  if (d < 1e-9) d = 0.0;
  GxVector3 V = m_camera.Eye() - p;
  const double lv = V.Length();
  if (lv > 0.0) V /= lv;
  GxVector3 H = (V + L) / 2.0;
  const double lh = H.Length();
  if (lh > 0.0) H /= lh;
  double s = GxDot(n, H);
  if (s < 0.0) s = 0.0;
  // The constant part keeps the darkest point at 0.15, and a point facing both light and eye
  // reaches 1.65, which the clamp cuts to 1.
  double I = 0.7 * d * d + 0.8 * s * s + 0.15;
  return I < 0.0 ? 0.0 : I > 1.0 ? 1.0 : I;
}

void SimView::BuildShadedTexture(Bmp32& texture, const Progress& progress) {
  const SimStock& st = *m_stock;
  const int nx = st.Nx(), ny = st.Ny();
  const SimCell* cells = st.Cells();
  const double top = st.GetTopZ();
  // The last row and column stay unwritten: they have no neighbour to average with, and
  // ProjectTexture reads colours only up to column nx - 2 and row ny - 2.
  for (int r = 0; r + 1 < ny; ++r) {
    if (progress && r % 50 == 0) progress(static_cast<double>(r) / (2.0 * ny));
    uint32_t* row = SimViewRow(texture, r);
    const SimCell* c0 = cells + static_cast<size_t>(r) * nx;
    const SimCell* c1 = c0 + nx;
    const double y = st.RowCentre(r);
    for (int c = 0; c + 1 < nx; ++c) {
      GxVector3 N = st.CellPlane(c, r).normal + st.CellPlane(c, r + 1).normal + st.CellPlane(c + 1, r).normal +
                    st.CellPlane(c + 1, r + 1).normal;
      const double ln = N.Length();
      if (ln > 0.0) N /= ln;
      const double z = c0[c].z;
      const GxVector3 P(st.ColumnCentre(c), y, z);
      if (N[2] <= 0.99999999) {
        row[c] = SimViewBrass(ShadePoint(P, N));
        continue;
      }
      // Level facets can still border a vertical wall, so a height difference to a neighbour above
      // the threshold paints the cell black.
      const double t = m_stepThreshold;
      if (std::fabs(z - c1[c].z) > t || std::fabs(z - c0[c + 1].z) > t || std::fabs(z - c1[c + 1].z) > t) {
        row[c] = 0;
        continue;
      }
      const double I = ShadePoint(P, N);
      // A level cell at the stock's top height is grey, one below it brass; the 1e-9 absorbs
      // rounding in the comparison.
      row[c] = z < top - 1e-9 ? SimViewBrass(I) : SimViewGrey(I);
    }
  }
}

void SimView::BuildSlopeTexture(Bmp32& texture) {
  const SimStock& st = *m_stock;
  const int nx = st.Nx(), ny = st.Ny();
  const SimCell* cells = st.Cells();
  // Central differences span two cells, hence the half: with cells of 0.1, a rise of 0.2 between
  // the two neighbours gives 0.2 * 5 = 1.
  const double kx = 0.5 / st.Dx(), ky = 0.5 / st.Dy();
  auto index = [](double g) {
    // Clamping keeps the index within 0..65280, inside the 65536 entries of m_slope, however steep
    // the wall.
    g = g < -128.0 ? -128.0 : g > 127.0 ? 127.0 : g;
    return static_cast<int>(g * 256.0 + 32768.0);
  };
  for (int r = 1; r + 1 < ny; ++r) {
    uint32_t* row = SimViewRow(texture, r);
    const SimCell* mid = cells + static_cast<size_t>(r) * nx;
    const SimCell* below = mid - nx;
    const SimCell* above = mid + nx;
    for (int c = 1; c + 1 < nx; ++c) {
      const double gx = (mid[c + 1].z - mid[c - 1].z) * kx;
      const double gy = (above[c].z - below[c].z) * ky;
      const int ax = m_slope[static_cast<size_t>(index(gx))], ay = m_slope[static_cast<size_t>(index(gy))];
      const uint32_t v = m_intensity[static_cast<size_t>(ax * 256 + ay)];
      row[c] = v << 16 | v << 8 | v;
    }
  }
  for (int r = 0; r < ny; ++r) {
    SimViewRow(texture, r)[0] = 0;
    SimViewRow(texture, r)[nx - 1] = 0;
  }
  std::fill(SimViewRow(texture, 0), SimViewRow(texture, 0) + nx, 0u);
  std::fill(SimViewRow(texture, ny - 1), SimViewRow(texture, ny - 1) + nx, 0u);
}

// -------------------------------------------------------------------------------- projection

void SimView::FillSmallTriangle(Bmp32& picture, uint32_t a, uint32_t b, uint32_t c, uint32_t colour) const {
  uint32_t v0, v1, v2;
  // v0 becomes the point with the smallest packed value, that is the lowest row and then the
  // lowest column, so neither row difference below can be negative.
  if (a <= b && a <= c) {
    v0 = a, v1 = b, v2 = c;
  } else if (b <= a && b <= c) {
    v0 = b, v1 = a, v2 = c;
  } else {
    v0 = c, v1 = a, v2 = b;
  }
  auto colFirst = [](uint32_t p) { return static_cast<uint64_t>(p & 0xFFFF) * 65536 + (p >> 16); };
  // Ordering the other two by column first makes w = X2 - X1 non-negative, and X2 never lies left
  // of the span base x0.
  if (colFirst(v1) > colFirst(v2)) std::swap(v1, v2);
  const int X0 = static_cast<int>(v0 & 0xFFFF), Y0 = static_cast<int>(v0 >> 16);
  const int X1 = static_cast<int>(v1 & 0xFFFF), Y1 = static_cast<int>(v1 >> 16);
  const int X2 = static_cast<int>(v2 & 0xFFFF), Y2 = static_cast<int>(v2 >> 16);
  const int s = X1 - X0, w = X2 - X1;
  if (w < 16 && s >= -7 && s <= 8 && Y1 - Y0 < 16 && Y2 - Y0 < 16) {
    // Four 4-bit fields form the index. With (column, row) points (10,5), (8,7) and (12,6), s =
    // -2, w = 4 and the row differences are 2 and 1, so the index is 5 * 4096 + 2 * 256 + 4 * 16 +
    // 1 = 21057.
    const uint8_t* e = SpanEntry((s + 7) * 4096 + (Y1 - Y0) * 256 + w * 16 + (Y2 - Y0));
    const int m = e[0];
    const int x0 = std::min(X0, X1);
    // The entry holds the last row offset, then a start and a length per row, with both bounds
    // inclusive. Nothing is clipped here.
    for (int y = 0; y <= m; ++y) {
      uint32_t* row = SimViewRow(picture, Y0 + y) + x0 + e[1 + 2 * y];
      const int len = e[2 + 2 * y];
      for (int k = 0; k <= len; ++k) row[k] = colour;
    }
    return;
  }
  picture.FillTriangle(X0, Y0, X1, Y1, X2, Y2, static_cast<int>(colour));
}

void SimView::ProjectTexture(const Bmp32& texture, Bmp32& picture, const Progress& progress) {
  const SimStock& st = *m_stock;
  const int W = st.Nx(), H = st.Ny();
  const int pw = picture.GetWidth(), ph = picture.GetHeight();
  for (int y = 0; y < ph; ++y) std::fill(SimViewRow(picture, y), SimViewRow(picture, y) + pw, 0u);
  // Every render starts with no projected corners. A packed point gives row and column 16 bits
  // each, so picture sides up to 65535 fit.
  m_points.assign(static_cast<size_t>(W) * static_cast<size_t>(H), kSimViewNoPoint);

  // fmod keeps the sign, so -90 becomes 270 and selects kRowsUp.
  double az = std::fmod(m_camera.Azimuth(), 360.0);
  if (az < 0.0) az += 360.0;
  // Each traversal visits the far cells first; each cell stands for one of its corners.
  enum { kRowsDown, kColsDown, kRowsUp, kColsUp } order;
  int cornerX, cornerY;
  if (az > 45.0 && az <= 135.0)
    order = kRowsDown, cornerX = 0, cornerY = 1;
  else if (az <= 45.0 || az > 315.0)
    order = kColsDown, cornerX = 1, cornerY = 1;
  else if (az > 225.0 && az <= 315.0)
    order = kRowsUp, cornerX = 1, cornerY = 0;
  else
    order = kColsUp, cornerX = 0, cornerY = 0;

  const bool rowsOuter = order == kRowsDown || order == kRowsUp;
  const int outerCount = rowsOuter ? H : W;
  const int innerCount = rowsOuter ? W : H;
  // The cell of step (k, j) of the traversal over an area of cols x rows.
  auto cellOf = [order](int k, int j, int cols, int rows, int& c, int& r) {
    switch (order) {
      case kRowsDown:
        r = rows - 1 - k, c = j;
        break;
      case kColsDown:
        c = cols - 1 - k, r = rows - 1 - j;
        break;
      case kRowsUp:
        r = k, c = cols - 1 - j;
        break;
      case kColsUp:
        c = k, r = j;
        break;
    }
  };

  // First pass: the corner of every cell with a height, kept when it lands in the picture and the
  // height lies in the simulation box.
  const double zlo = m_box.min[2] - 1e-6, zhi = m_box.max[2] + 1e-6;
  const double x0 = st.X0(), y0 = st.Y0(), dx = st.Dx(), dy = st.Dy();
  for (int k = 0; k < outerCount; ++k) {
    if (progress && k % 100 == 0) progress(0.5 + k / (4.0 * outerCount));
    for (int j = 0; j < innerCount; ++j) {
      int c, r;
      cellOf(k, j, W, H, c, r);
      const double z = st.HeightAt(c, r);
      // Cells skipped here keep kSimViewNoPoint, and a quad touching one of them is dropped in the
      // second pass. The 1e-6 margin keeps heights exactly on the box's limits.
      if (z == kSimNoHeight || z < zlo || z > zhi) continue;
      int col, row;
      m_camera.Project(GxVector3(x0 + (c + cornerX) * dx, y0 + (r + cornerY) * dy, z), col, row);
      if (col < 0 || col >= pw || row < 0 || row >= ph) continue;
      m_points[static_cast<size_t>(c) + static_cast<size_t>(r) * W] = static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(col);
    }
  }

  // Second pass, back to front: two triangles per cell whose four corners all landed.
  const int outer2 = rowsOuter ? H - 1 : W - 1, inner2 = rowsOuter ? W - 1 : H - 1;
  for (int k = 0; k < outer2; ++k) {
    if (progress && k % 100 == 0) progress(0.75 + k / (4.0 * outerCount));
    for (int j = 0; j < inner2; ++j) {
      int c, r;
      cellOf(k, j, W - 1, H - 1, c, r);
      const uint32_t* p = m_points.data() + static_cast<size_t>(c) + static_cast<size_t>(r) * W;
      const uint32_t a = p[0], b = p[1], d = p[W], e = p[W + 1];
      if (a == kSimViewNoPoint || b == kSimViewNoPoint || d == kSimViewNoPoint || e == kSimViewNoPoint) continue;
      const uint32_t colour = SimViewRow(texture, r)[c];
      FillSmallTriangle(picture, a, b, e, colour);
      FillSmallTriangle(picture, a, e, d, colour);
    }
  }
  if (progress) progress(1.0);
}

bool SimView::Render(Bmp32& picture, const Progress& progress, int mode) {
  // A single row or column of cells makes no quad, so such a stock is refused before the picture
  // is touched.
  if (!m_stock || m_stock->Nx() < 2 || m_stock->Ny() < 2 || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
    return false;
  Bmp32 texture(m_stock->Nx(), m_stock->Ny(), m_stock->SizeX(), m_stock->SizeY());
  if (mode == kShadedMode)
    BuildShadedTexture(texture, progress);
  else
    BuildSlopeTexture(texture);
  ProjectTexture(texture, picture, progress);
  return true;
}

void SimView::ProjectBoxCorners(const GxVector3& min, const GxVector3& max, int cols[8], int rows[8]) const {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const GxVector3 p(k ? max[0] : min[0], j ? max[1] : min[1], i ? max[2] : min[2]);
        m_camera.Project(p, cols[i * 4 + j * 2 + k], rows[i * 4 + j * 2 + k]);
      }
}
