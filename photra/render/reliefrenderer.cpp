/*
 * Shades a height grid into a top view, then projects the grid into a perspective picture that
 * takes its greys from that view. The light is first worked into an intensity table; RenderShaded
 * looks up the slopes of each cell in it, and RenderPerspective stores the projected nodes in
 * m_projected before painting the cells between them as triangles. RenderAll runs the three steps
 * in the order they depend on each other, and a caller that runs them singly has to keep it.
 * SetRelief sizes the pictures and the node array that the later steps check against.
 */
#include "photra/render/reliefrenderer.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagelib/bmpfloat.h"
#include "photra/render/floatmatrix.h"
#include "relief/object/reliefshading.h"

namespace {

// A gradient in slope-table index: clamped to -128 ... 127 first, then 256 steps a unit.
inline int RendererSlopeIndex(float g) {
  // A relief of no extent has infinite slopes, and equal heights then give NaN: shaded flat.
  if (g != g) g = 0.0f;
  // The clamp also catches infinite slopes, whose conversion to int would be undefined.
  if (g < -128.0f) g = -128.0f;
  if (g >= 127.0f) g = 127.0f;
  // The result runs from 0 to 65280, inside the 65536 entries of the slope table. A level slope
  // gives 32768, a slope of 0.5 gives 32896.
  return static_cast<int>(g * 256.0f + 32768.0f);
}

// Projects world points through one camera: the basis inverse and reference point are taken
// once, so a node costs one vector-matrix product.
struct RendererProjector {
  float q[3];
  float m[9];  // element (i, j) at i + 3j
  // Focal distance and zoom, which set the scale in Project.
  float f, e;
  explicit RendererProjector(const CReliefCamera& camera) {
    const CVect3D ref = camera.ReferencePoint();
    q[0] = static_cast<float>(ref.x), q[1] = static_cast<float>(ref.y), q[2] = static_cast<float>(ref.z);
    const CFloatMatrix inverse = camera.ViewBasisInverse();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i + 3 * j] = inverse.At(i, j);
    f = camera.GetFocal();
    e = camera.GetZoom();
  }
  // F, G and the scale; false for a point on or behind the eye plane, which has no image.
  bool Project(float x, float y, float z, float& fx, float& gy, float& s) const {
    const float vx = x - q[0], vy = y - q[1], vz = z - q[2];
    // The offset from the reference point is a row vector times the inverse basis, so each sum
    // reads one column of it: fx is the part along right, gy along up and hz along the view.
    fx = vx * m[0] + vy * m[1] + vz * m[2];
    gy = vx * m[3] + vy * m[4] + vz * m[5];
    const float hz = vx * m[6] + vy * m[7] + vz * m[8];
    // The distance from the eye along the view, as the reference point lies f in front of it.
    const float denominator = f + hz;
    // Negated so that a NaN is refused too.
    if (!(denominator > 1e-6f)) return false;
    // A point on the projection plane (hz = 0) is scaled by the zoom alone, one at twice the focal
    // distance by half of it.
    s = e * f / denominator;
    return true;
  }
};

// A coordinate shown in a picture of `size` pixels: truncated toward zero, so (-1, 0) is 0.
inline bool RendererPixelOf(float v, int size, int& out) {
  // NaN fails the comparison as well and never reaches the conversion; out is left alone on
  // failure.
  if (!(v > -1.0f && v < static_cast<float>(size))) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// The cell counts, extents, display scale factors and cell sizes every rendering step reads.
struct CReliefRenderer::ReliefFrame {
  int w = 0, h = 0;
  double sx = 1.0, sy = 1.0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  // The 1 lets ProjectedBounds divide by cx even when there is no relief.
  double cx = 1.0, cy = 1.0;
};

CReliefRenderer::CReliefRenderer()
    : m_light(1.0, 1.0, -1.0),
      m_slopeAngle(new uint8_t[65536]),
      m_norm(new double[65536]),
      m_intensity(new uint8_t[65536]) {
  // The program's shader holds the same three tables, built once per process.
  for (int i = 0; i < 65536; ++i) m_slopeAngle[i] = theReliefShader.SlopeAngle(i);
  for (int k = 0; k < 256; ++k) m_sine[k] = theReliefShader.Sine(k);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) m_norm[i * 256 + j] = theReliefShader.Norm(i, j);
  // Comes last because it reads m_sine and m_norm, filled just above.
  BuildIntensityTable();
}

CReliefRenderer::~CReliefRenderer() = default;

// Measured anew at each call and not kept, so the numbers follow a relief exchanged through
// SetSource.
CReliefRenderer::ReliefFrame CReliefRenderer::Frame() const {
  ReliefFrame g;
  if (!m_relief) return g;
  const BmpFloat& relief = *m_relief;
  g.w = relief.GetWidth();
  g.h = relief.GetHeight();
  g.sx = relief.GetScaleX();
  g.sy = relief.GetScaleY();
  relief.GetXRange(g.xmin, g.xmax);
  relief.GetYRange(g.ymin, g.ymax);
  relief.GetZRange(g.zmin, g.zmax);
  // Metres per cell. A relief without extents (a height file that carries none) measures by its
  // physical size, else one unit a cell: never a division by zero in the heights' scale.
  auto perCell = [](double min, double max, double physical, int n, double scale) {
    // Counts display units, not cells: an extent of 100 over 50 cells at scale 2 gives 1 per unit.
    const double d = n * scale;
    if (!(d > 0)) return 1.0;
    if (max - min > 0) return (max - min) / d;
    return physical > 0 ? physical / d : 1.0;
  };
  g.cx = perCell(g.xmin, g.xmax, relief.GetPhysicalWidth(), g.w, g.sx);
  g.cy = perCell(g.ymin, g.ymax, relief.GetPhysicalHeight(), g.h, g.sy);
  return g;
}

void CReliefRenderer::SetRelief(BmpFloat* relief) {
  m_relief = relief;
  // A null relief is accepted and counts as a grid of 0 x 0 cells.
  const int w = relief ? relief->GetWidth() : 0, h = relief ? relief->GetHeight() : 0;
  const double pw = relief ? relief->GetPhysicalWidth() : 0.0, ph = relief ? relief->GetPhysicalHeight() : 0.0;
  m_shaded.ReInit(std::max(w - 1, 0), std::max(h - 1, 0), pw, ph);
  m_picture3d.ReInit(kPictureSize, kPictureSize, pw, ph);
  m_picture3d.SetGreyLevels();
  m_projectedCount = w * h;
  // One element is allocated even for an empty grid, while m_projectedCount keeps the true 0 for
  // the bounds tests.
  m_projected.reset(new int32_t[static_cast<size_t>(std::max(m_projectedCount, 1))]);
  // -1 marks a node that is not shown, so ProjectedNode has a valid answer before the first
  // RenderPerspective.
  std::fill(m_projected.get(), m_projected.get() + m_projectedCount, -1);
  m_picture3d.Clear();
  m_shaded.Clear();
}

void CReliefRenderer::BuildIntensityTable() {
  const double lx = m_light.x, ly = m_light.y, lz = m_light.z;
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) {
      const double n = m_norm[i * 256 + j];
      // The vector (m_sine[i], m_sine[j], 1) divided by its table norm, against the direction of
      // the light. The minus sign makes c positive for a face turned towards the light.
      double c = -(m_sine[i] / n * lx + m_sine[j] / n * ly + 1.0 / n * lz);
      // The light need not be normalised, so c can exceed 1, and the grey below would then no
      // longer fit its byte.
      if (c > 1.0) c = 1.0;
      // A light of no direction (NaN) shades like a face turned away.
      if (!(c >= 0.0)) c = 0.0;
      // Greys run from 31 to 255, which leaves 0 to the cells without height. For c = 0.5 the grey
      // is 56 + 31 = 87.
      m_intensity[i * 256 + j] = static_cast<uint8_t>(c * c * 224.0 + 31.0);
    }
}

// Takes the left, right, upper and lower neighbours of a cell. kx and ky are half the inverse cell
// size, so each gradient is a central difference over two cells: heights 10 and 14 on cells of
// size 2 give 4 x 0.25 = 1, index 33024. The two slope bytes then select the row and column of the
// intensity table.
inline uint8_t CReliefRenderer::ShadeOf(float l, float r, float u, float d, float kx, float ky) const {
  const int ix = RendererSlopeIndex((r - l) * kx);
  const int iy = RendererSlopeIndex((d - u) * ky);
  return m_intensity[m_slopeAngle[ix] * 256 + m_slopeAngle[iy]];
}

void CReliefRenderer::RenderShaded() {
  if (!m_relief) return;
  const ReliefFrame g = Frame();
  const int W = g.w - 1, H = g.h - 1;
  // SetSource changes the relief without resizing the picture, and the loops below write through
  // raw pointers, so a size that does not match has to end here.
  if (m_shaded.GetWidth() != std::max(W, 0) || m_shaded.GetHeight() != std::max(H, 0)) return;
  const float kx = static_cast<float>(0.5 / g.cx), ky = static_cast<float>(0.5 / g.cy);
  const float* cells = reinterpret_cast<const float*>(m_relief->GetBits());
  if (!cells) return;
  // Both strides count elements, not bytes, since they are added to float and uint32_t pointers.
  const int stride = m_relief->GetStride();
  uint32_t* out = reinterpret_cast<uint32_t*>(m_shaded.GetBits());
  const int outStride = m_shaded.GetStride();
  // The frame is left out because each pixel needs a neighbour on all four sides. A 10 x 10 grid
  // has a 9 x 9 picture, of which rows and columns 1 to 7 are written.
  for (int y = 1; y <= H - 2; ++y) {
    const float* row = cells + static_cast<size_t>(y) * stride;
    const float* above = row - stride;
    const float* below = row + stride;
    uint32_t* pixel = out + static_cast<size_t>(y) * outStride;
    for (int x = 1; x <= W - 2; ++x) {
      const float l = row[x - 1], r = row[x + 1], u = above[x], d = below[x];
      // One missing neighbour blackens the pixel. The height of the cell itself is not read, as
      // the gradients do not use it.
      if (l == kBmpEmptyHeight || r == kBmpEmptyHeight || u == kBmpEmptyHeight || d == kBmpEmptyHeight) {
        pixel[x] = 0;
        continue;
      }
      // Repeats the grey in the three low bytes: 0x50 becomes 0x505050.
      pixel[x] = ShadeOf(l, r, u, d, kx, ky) * 0x010101u;
    }
  }
}

void CReliefRenderer::RenderShadedDifference(const BmpFloat& other, int x0, int y0, int x1, int y1) {
  if (!m_relief) return;
  const ReliefFrame g = Frame();
  if (x1 <= 1 || y1 <= 1 || x0 >= g.w - 1 || y0 >= g.h - 1) return;
  // The other grid is read at the same positions as the relief, neighbours included.
  if (other.GetWidth() != g.w || other.GetHeight() != g.h) return;
  // Clipped so that x - 1, x + 1, y - 1 and y + 1 stay inside the grid.
  x0 = std::max(x0, 1), y0 = std::max(y0, 1);
  x1 = std::min(x1, g.w - 2), y1 = std::min(y1, g.h - 2);
  // Columns and rows up to w - 2 and h - 2 reach the picture's last column and row.
  x1 = std::min(x1, m_shaded.GetWidth() - 1), y1 = std::min(y1, m_shaded.GetHeight() - 1);
  const float kx = static_cast<float>(0.5 / g.cx), ky = static_cast<float>(0.5 / g.cy);
  const BmpFloat& relief = *m_relief;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float l = relief.GetValue(x - 1, y), r = relief.GetValue(x + 1, y);
      const float u = relief.GetValue(x, y - 1), d = relief.GetValue(x, y + 1);
      if (l == kBmpEmptyHeight || r == kBmpEmptyHeight || u == kBmpEmptyHeight || d == kBmpEmptyHeight) {
        m_shaded.SetPixel(x, y, 0);
        continue;
      }
      // The slopes are those of the difference, so where the two grids differ by a constant the
      // cell is shaded as level ground.
      const uint8_t grey = ShadeOf(l - other.GetValue(x - 1, y), r - other.GetValue(x + 1, y),
                                   u - other.GetValue(x, y - 1), d - other.GetValue(x, y + 1), kx, ky);
      m_shaded.SetPixel(x, y, static_cast<int>(grey * 0x010101u));
    }
}

void CReliefRenderer::RenderAll() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Rebuilt every time because m_light is public and may have been changed since the last
  // rendering.
  BuildIntensityTable();
  RenderShaded();
  RenderPerspective();
  QGuiApplication::restoreOverrideCursor();
}

void CReliefRenderer::PrepareSpanTable() {
  if (!m_spans) m_spans = GxTriangleSpanTable();
}

void CReliefRenderer::PaintTriangle(uint32_t p1, uint32_t p2, uint32_t p3, int grey) {
  uint32_t t, a, b;
  // t becomes the point with the smallest packed value: the row is in the high half, so this is
  // the lowest row number and, within it, the smallest column.
  if (p1 <= p2 && p1 <= p3) {
    t = p1, a = p2, b = p3;
  } else if (p2 <= p1 && p2 <= p3) {
    t = p2, a = p1, b = p3;
  } else {
    t = p3, a = p1, b = p2;
  }
  auto colOf = [](uint32_t p) { return static_cast<int>(p & 0xFFFF); };
  auto rowOf = [](uint32_t p) { return static_cast<int>(p >> 16); };
  // Here the column is compared before the row. Afterwards a is never to the right of b, so c
  // below cannot be negative.
  if ((static_cast<uint32_t>(colOf(a)) << 16 | static_cast<uint32_t>(rowOf(a))) >
      (static_cast<uint32_t>(colOf(b)) << 16 | static_cast<uint32_t>(rowOf(b))))
    std::swap(a, b);
  // Only s can be negative, when a lies to the left of t; ra and rb are counted from the smallest
  // row.
  const int s = colOf(a) - colOf(t), c = colOf(b) - colOf(a);
  const int ra = rowOf(a) - rowOf(t), rb = rowOf(b) - rowOf(t);
  const int left = std::min(colOf(a), colOf(t));
  const int size = m_picture3d.GetWidth(), rows = m_picture3d.GetHeight();
  if (m_spans && c < 16 && s >= -7 && s < 9 && rb < 16 && ra < 16) {
    // Four values of 16 steps each make the entry number, s being shifted by 7 to start at 0. For
    // s = 0, ra = 1, c = 2 and rb = 3 it is 28672 + 256 + 32 + 3 = 28963.
    const uint8_t* entry = m_spans + kSpanEntryBytes * ((s + 7) * 4096 + ra * 256 + c * 16 + rb);
    uint8_t* bits = m_picture3d.GetBits();
    const int stride = m_picture3d.GetStride();
    // The first byte of an entry is the number of its last row, counted from t. Each row then has
    // two bytes: the offset of its first pixel from left, and its pixel count less one.
    for (int k = 0; k <= entry[0]; ++k) {
      const int row = rowOf(t) + k;
      if (row >= rows) break;
      const int first = left + entry[1 + 2 * k];
      // Cut at the right edge; a span that starts beyond it gets a count of zero or less and is
      // skipped.
      const int count = std::min(entry[2 + 2 * k] + 1, size - first);
      if (count > 0) std::memset(bits + static_cast<size_t>(row) * stride + first, grey, static_cast<size_t>(count));
    }
    return;
  }
  m_picture3d.FillTriangle(colOf(p1), rowOf(p1), colOf(p2), rowOf(p2), colOf(p3), rowOf(p3), grey);
}

int32_t CReliefRenderer::ProjectedNode(int column, int row) const {
  if (!m_relief) return -1;
  // Nodes are stored width - 1 to a line, as RenderPerspective writes them; the two have to change
  // together.
  const int W = m_relief->GetWidth() - 1;
  const int index = row * W + column;
  if (column < 0 || row < 0 || index >= m_projectedCount) return -1;
  return m_projected[index];
}

void CReliefRenderer::RenderPerspective() {
  if (!m_relief) return;
  const ReliefFrame g = Frame();
  const int W = g.w - 1, Ht = g.h - 1;
  // The node array is sized in SetRelief alone, so a larger relief set through SetSource stops
  // here.
  if (W < 1 || Ht < 1 || m_projectedCount < g.w * g.h) return;
  PrepareSpanTable();
  const float sx = static_cast<float>(g.sx), sy = static_cast<float>(g.sy);
  const int Wp = static_cast<uint16_t>(g.sx * g.w), Hp = static_cast<uint16_t>(g.sy * g.h);
  const int P = m_picture3d.GetWidth();
  const float c0 = static_cast<float>(P / 2);
  // Brings heights to the display units of x and y, using the cell size in x.
  const float k = static_cast<float>(1.0 / g.cx);
  const float zmin = static_cast<float>(g.zmin);
  const float a = m_camera.GetAzimuth();

  // Start node, step along a line, step to the next line, nodes per line, lines, and the same
  // in world x and y: the lines run from the one farthest from the eye to the nearest.
  int startC, startR, alongC, alongR, nextC, nextR, perLine, lines;
  float startX, startY, alongX, alongY, nextX, nextY;
  // The first cell to paint. Where the lines or nodes run downwards it lies one before the first
  // node, because cell (c, r) also uses the nodes at c + 1 and r + 1.
  int paintC, paintR;
  // Four sectors of 90 degrees, centred on 0, 90, 180 and 270. At azimuth 0 the view runs towards
  // growing y, so the farthest line is the last row and the lines step back to row 0.
  if (a < 45.0f || a >= 315.0f) {
    startC = 0, startR = Ht - 1, alongC = 1, alongR = 0, nextC = 0, nextR = -1, perLine = W, lines = Ht;
    startX = 0, startY = static_cast<float>(Hp - 1), alongX = sx, alongY = 0, nextX = 0, nextY = -sy;
    paintC = 0, paintR = Ht - 2;
  } else if (a < 135.0f) {
    startC = W - 1, startR = Ht - 1, alongC = 0, alongR = -1, nextC = -1, nextR = 0, perLine = Ht, lines = W;
    startX = static_cast<float>(Wp - 1), startY = static_cast<float>(Hp - 1), alongX = 0, alongY = -sy, nextX = -sx,
    nextY = 0;
    paintC = W - 2, paintR = Ht - 2;
  } else if (a < 225.0f) {
    startC = W - 1, startR = 0, alongC = -1, alongR = 0, nextC = 0, nextR = 1, perLine = W, lines = Ht;
    startX = static_cast<float>(Wp - 1), startY = 0, alongX = -sx, alongY = 0, nextX = 0, nextY = sy;
    paintC = W - 2, paintR = 0;
  } else {
    startC = 0, startR = 0, alongC = 0, alongR = 1, nextC = 1, nextR = 0, perLine = Ht, lines = W;
    startX = 0, startY = 0, alongX = 0, alongY = sy, nextX = sx, nextY = 0;
    paintC = 0, paintR = 0;
  }

  const RendererProjector projector(m_camera);
  const BmpFloat& relief = *m_relief;
  float lineX = startX, lineY = startY;
  for (int line = 0, lc = startC, lr = startR; line < lines; ++line, lc += nextC, lr += nextR) {
    if (line) lineX += nextX, lineY += nextY;
    float x = lineX, y = lineY;
    for (int n = 0, c = lc, r = lr; n < perLine; ++n, c += alongC, r += alongR) {
      if (n) x += alongX, y += alongY;
      int32_t& packed = m_projected[r * W + c];
      // Set before the tests, so that a node skipped below does not keep its position from an
      // earlier rendering.
      packed = -1;
      const float z = relief.GetValue(c, r);
      if (z == kBmpEmptyHeight) continue;
      float F, G, s;
      // Heights point along negative z with the lowest ground at 0: a node 10 above zmin goes in
      // as -5 when the cell size is 2.
      if (!projector.Project(x, y, -(z - zmin) * k, F, G, s)) continue;
      int px, py;
      // G is negated because the rows of the picture are stored bottom-up; ProjectedBounds keeps
      // its sign.
      if (RendererPixelOf(F * s + 0.5f + c0, P, px) && RendererPixelOf(-G * s - 0.5f + c0, P, py))
        packed = py * 65536 + px;
    }
  }

  const uint32_t* shaded = reinterpret_cast<const uint32_t*>(m_shaded.GetBits());
  const int shadedStride = m_shaded.GetStride();
  // The order takes the place of a depth test: a nearer cell simply covers what was painted behind
  // it. There is one line and one cell a line fewer than nodes, as a cell spans two of each.
  for (int line = 0, lc = paintC, lr = paintR; line < lines - 1; ++line, lc += nextC, lr += nextR)
    for (int n = 0, c = lc, r = lr; n < perLine - 1; ++n, c += alongC, r += alongR) {
      const int32_t pb = m_projected[r * W + c], pd = m_projected[r * W + c + 1];
      const int32_t pa = m_projected[(r + 1) * W + c], pc = m_projected[(r + 1) * W + c + 1];
      // A cell with one corner not shown is left out whole rather than clipped.
      if (pb == -1 || pd == -1 || pa == -1 || pc == -1) continue;
      // The three colour bytes are equal, so the lowest one is the grey.
      const int grey = static_cast<int>(shaded[static_cast<size_t>(r) * shadedStride + c] & 0xFF);
      // The two triangles share the diagonal from pd to pa and together cover the cell.
      PaintTriangle(static_cast<uint32_t>(pb), static_cast<uint32_t>(pd), static_cast<uint32_t>(pa), grey);
      PaintTriangle(static_cast<uint32_t>(pc), static_cast<uint32_t>(pd), static_cast<uint32_t>(pa), grey);
    }
}

float CReliefRenderer::HeightAt(int column, int row) const {
  if (!m_relief) return 0.0f;
  const ReliefFrame g = Frame();
  const float z = m_relief->GetValue(column, row);
  if (z == kBmpEmptyHeight) return 0.0f;
  // The same scale and sign as the z that RenderPerspective projects, so higher ground is more
  // negative.
  return static_cast<float>(-(z - g.zmin) / g.cx);
}

BmpPointArray CReliefRenderer::ProjectedBounds() const {
  BmpPointArray corners;
  const ReliefFrame g = Frame();
  const float Wp = static_cast<uint16_t>(g.sx * g.w), Hp = static_cast<uint16_t>(g.sy * g.h);
  // The highest ground on the scale of HeightAt; the bottom of the box is at 0.
  const float top = static_cast<float>(-(g.zmax - g.zmin) / g.cx);
  const float c0 = static_cast<float>(m_picture3d.GetWidth() ? m_picture3d.GetWidth() / 2 : kPictureSize / 2);
  const RendererProjector projector(m_camera);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int l = 0; l < 2; ++l) {
        float F = 0, G = 0, s = 0;
        // A corner behind the eye has no image: it is drawn at the centre.
        if (!projector.Project(i * Wp, j * Hp, l ? top : 0.0f, F, G, s)) s = 0;
        // Limited before the conversion to int, since a corner just in front of the eye plane can
        // land extremely far out.
        const float px = std::clamp(F * s + c0, -1e6f, 1e6f), py = std::clamp(G * s + c0, -1e6f, 1e6f);
        corners.push_back(BmpIntPoint{static_cast<int>(px), static_cast<int>(py)});
      }
  return corners;
}
