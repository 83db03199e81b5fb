// The float height image and its height file.
#include "imagelib/bmpfloat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagelib/bmpfile.h"
#include "imagelib/bmpwork.h"
#include "relief/raster/bmppolygonz.h"

// Holds a picture whose pixels are float heights kept in the 32-bit words of m_data, hence the
// casts where heights enter or are filled. The pixel memory is either the image's own or borrowed
// from a grid, and m_borrowedData tells the destructor which. The height file is a 60-byte header
// with the extents, followed by the raw heights. Polygon filling clips first, then records the two
// ends of each row in m_work, then interpolates heights between them.
BmpFloat::BmpFloat() {
  m_kind = kFloat;
  ComputeScales();
}

BmpFloat::BmpFloat(int width, int height, double physicalWidth, double physicalHeight)
    : Bmp(width, height, physicalWidth, physicalHeight, kFloat) {
  ComputeScales();
}

BmpFloat::BmpFloat(const BmpFloat& other)
    : Bmp(other.m_width, other.m_height, other.m_physWidth, other.m_physHeight, kFloat) {
  if (m_len && other.m_data) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_len));
  ComputeScales();
}

BmpFloat::~BmpFloat() {
  // Borrowed heights belong to the grid's owner, so the pointer is dropped before the base
  // destructor runs.
  if (m_borrowedData) m_data = nullptr;
}

bool BmpFloat::ReInit(int width, int height, double physicalWidth, double physicalHeight) {
  const bool made = Bmp::ReInit(width, height, physicalWidth, physicalHeight, kFloat);
  ComputeScales();
  return made;
}

void BmpFloat::ComputeScales() {
  m_scaleX = m_scaleY = 1.0;
  if (m_physWidth <= 0 || m_physHeight <= 0 || m_width == 0 || m_height == 0) return;
  // Pixels per physical unit on each axis. The denser axis is scaled down to match the other: 200
  // pixels over 10 units against 100 over 10 give a = 20, b = 10 and m_scaleX = 0.5. Densities
  // within 0.1 % count as equal.
  const double a = m_width / m_physWidth, b = m_height / m_physHeight;
  if (std::fabs((a - b) / a) <= 0.001) return;
  if (a >= b)
    m_scaleX = b / a;
  else
    m_scaleY = a / b;
}

void BmpFloat::AttachGrid(const BmpHeightGrid& grid) {
  ReInit(grid.nx, grid.ny, grid.xMax - grid.xMin, grid.yMax - grid.yMin);
  // The buffer from ReInit gives way to the grid's own array. Nothing is copied, so the heights
  // must outlive their use here, and drawing into the image changes the grid.
  delete[] m_data;
  m_data = reinterpret_cast<uint32_t*>(grid.heights);
  m_borrowedData = true;
  m_xMax = grid.xMax, m_yMax = grid.yMax, m_zMax = grid.zMax;
  m_xMin = grid.xMin, m_yMin = grid.yMin, m_zMin = grid.zMin;
}

namespace {
void Put(unsigned char*& p, const void* value, size_t size) {
  std::memcpy(p, value, size);
  p += size;
}
}  // namespace

bool BmpFloat::WriteBody(BmpFile& file) const {
  // Packed field by field, so no struct padding gets in: magic at 0, six doubles at 4, width at
  // 52, height at 56. ReadHeightFile relies on these offsets and on the min, max order of each
  // pair.
  unsigned char header[60];
  unsigned char* p = header;
  const int magic = kMagic, w = m_width, h = m_height;
  const double values[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
  Put(p, &magic, 4);
  Put(p, values, sizeof values);
  Put(p, &w, 4);
  Put(p, &h, 4);
  return file.Write(header, sizeof header) && file.Write(m_data, static_cast<size_t>(m_len));
}

Bmp* Bmp::ReadHeightFile(BmpFile& file) {
  unsigned char header[60];
  if (file.Read(header, sizeof header) != sizeof header) return nullptr;
  int magic, w, h;
  double v[6];
  std::memcpy(&magic, header, 4);
  std::memcpy(v, header + 4, sizeof v);
  std::memcpy(&w, header + 52, 4);
  std::memcpy(&h, header + 56, 4);
  if (magic != BmpFloat::kMagic) return nullptr;
  // Extents that are no numbers (nor are their spans) place nothing: the relief views turn
  // them into pixel positions.
  for (double e : v)
    if (!std::isfinite(e)) return nullptr;
  // Two finite ends can still have an infinite span, such as -1e308 and 1e308.
  if (!std::isfinite(v[1] - v[0]) || !std::isfinite(v[3] - v[2]) || !std::isfinite(v[5] - v[4])) return nullptr;
  // Sizes the image cannot hold, or heights the file does not have, give no image.
  if (!CanHold(w, h, kFloat)) return nullptr;
  // 4LL makes the product 64 bits wide. The comparison with what is left after the header comes
  // before the image is allocated.
  const long long bytes = 4LL * w * h;
  if (file.Remaining() < bytes) return nullptr;
  auto* image = new BmpFloat(w, h, v[1] - v[0], v[3] - v[2]);
  image->SetXRange(v[0], v[1]);
  image->SetYRange(v[2], v[3]);
  image->SetZRange(v[4], v[5]);
  if (file.Read(image->m_data, static_cast<size_t>(bytes)) != static_cast<size_t>(bytes)) {
    delete image;
    return nullptr;
  }
  return image;
}

void BmpFloat::FillPolygonRamp(const BmpHeightRing& input) {
  BmpPolygonZ polygon(static_cast<int>(input.size()) + 10, 10);
  for (const BmpHeightPoint& p : input) polygon.Append(p);
  FillPolygonZ(polygon);
}

void BmpFloat::FillPolygonZ(BmpPolygonZ& polygon) {
  BmpPolygonZ clipped;
  // The caller's polygon is replaced by its clipped form.
  polygon = ClipPolygonZ(clipped, polygon, m_width, m_height);
  const BmpPolygonZ& ring = polygon;
  const int n = ring.GetCount();
  if (n == 0 || m_height == 0) return;
  Work& w = *m_work;
  // -1 marks a row end that no edge has set; the fill loop skips such rows.
  for (int y = 0; y < m_height; ++y) w.leftSpans[y].x = w.rightSpans[y].x = -1;
  int ymin = 2147483647, ymax = 0;
  for (int i = 0; i < n; ++i) {
    BmpHeightPoint a = ring[i], b = ring[RingNext(i, n)];
    std::vector<BmpSpanEnd>* table = &w.rightSpans;
    // Edges are walked with y increasing. Those that ran the other way in ring order go to the
    // left table, so the two sides of the outline land in different tables.
    if (b.y < a.y) {
      std::swap(a, b);
      table = &w.leftSpans;
    }
    ymin = std::min(ymin, a.y);
    ymax = std::max(ymax, b.y);
    if (a.y == b.y) {
      const BmpHeightPoint& l = a.x <= b.x ? a : b;
      const BmpHeightPoint& r = a.x <= b.x ? b : a;
      w.leftSpans[a.y] = {l.x, 0, 0, l.z};
      w.rightSpans[a.y] = {r.x, 0, 0, r.z};
      continue;
    }
    const long long rows = b.y - a.y;
    // Adding rows / 2 rounds x to the nearest pixel: from x 2 to 5 over 2 rows, k = 1 gives (4 + 1
    // + 3) / 2 = 4. The height is interpolated by the same k / rows.
    for (int k = 0; k <= rows; ++k)
      (*table)[a.y + k] = {static_cast<int>((rows * a.x + rows / 2 + k * (static_cast<long long>(b.x) - a.x)) / rows), 0, 0,
                           a.z + static_cast<float>(k) * (b.z - a.z) / static_cast<float>(rows)};
  }
  auto* heights = reinterpret_cast<float*>(m_data);
  for (int y = ymin; y <= ymax; ++y) {
    BmpSpanEnd l = w.leftSpans[y], r = w.rightSpans[y];
    if (l.x < 0 || r.x < 0) continue;
    // The opposite winding puts the right side in the left table, so the ends are swapped together
    // with their heights.
    if (r.x < l.x) std::swap(l, r);
    // A row one pixel wide would otherwise divide by zero; it simply receives l.z.
    const int span = r.x - l.x > 0 ? r.x - l.x : 1;
    for (int k = 0; l.x + k <= r.x && l.x + k < m_width; ++k)
      heights[l.x + k + y * m_stride] = l.z + static_cast<float>(k) * (r.z - l.z) / static_cast<float>(span);
  }
}
