// The relief object: its stored form, set-ups from numbers and pictures, cell accessors and the
// simple edits.
#include "relief/object/vbitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "afx/afx.h"
#include "afx/carchive.h"
#include "afx/collections.h"
#include "curves/contour_deform.h"
#include "gx/gx.h"
#include "imagelib/bmpfloatanalysis.h"
#include "objects/foreignobjects.h"
#include "objects/obdraftactn.h"
#include "imagelib/bmppalette.h"
#include "objects/image.h"
#include "relief/grid/zmraster.h"
#include "relief/grid/zmvectoriel.h"

IMPLEMENT_SERIAL(CVbitmap, CObDraftaFin, 1)

namespace {

bool VbIsEmpty(float z) { return z == CVbitmap::kEmpty; }

// The picture's rectangle, lowest corner first.
void VbPictureRect(const CImage& image, double& xmin, double& ymin, double& width, double& depth) {
  double x1, y1, x2, y2, z;
  image.GetRect(x1, y1, x2, y2, z);
  xmin = std::min(x1, x2);
  ymin = std::min(y1, y2);
  width = std::max(x1, x2) - xmin;
  depth = std::max(y1, y2) - ymin;
}

// Number of values a pixel of the picture can take.
double VbPictureLevels(const CImage& image) {
  const int palette = image.GetBitCount() <= 8 ? image.GetNbPaletteColors() : 0;
  return palette > 0 ? palette : 16777216.0;
}

// The pixel's value as a relief reads it: a 32-bit picture's alpha byte (an imported photo is opaque,
// 0xFF there) is no part of its colour, which runs over the 16777216 levels as a 24-bit one's.
unsigned VbPixel(const CImage& image, int x, int y) {
  const unsigned value = image.GetPixel(x, y);
  return image.GetBitCount() > 24 ? value & 0xFFFFFFu : value;
}

// The pixel as a grey-levels curve reads it: a colour pixel of a picture without palette by its grey
// (the one the grey-levels dialog shows), in the same 24-bit form; grey pixels and palette indexes
// as they are.
unsigned VbGreyPixel(const CImage& image, int x, int y) {
  const unsigned value = VbPixel(image, x, y);
  if (image.GetBitCount() <= 8) return value;
  const unsigned r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF;
  return r == g && g == b ? value : static_cast<unsigned>(GreyOfColor(static_cast<int>(value)));
}

// floor(fraction * (n - 1) + 0.5), saturated so that no point overflows the int.
int VbNearest(double offset, double size, int n) {
  // A single node or a rectangle without extent puts every point on node 0, which also keeps the
  // division below from a zero size.
  if (n <= 1 || !(size != 0.0)) return 0;
  // With n = 11 and size 1, offset 0.26 gives floor(3.1) = 3. Using floor and not a plain cast
  // matters below the origin: offset -0.06 gives floor(-0.1) = -1, outside the grid, where a cast
  // would give 0.
  const double g = std::floor(offset / size * (n - 1) + 0.5);
  // The comparisons are ordered so that a NaN fails the first one and becomes -1e9, an index
  // outside any grid, instead of reaching the cast.
  return static_cast<int>(g > -1e9 ? (g < 1e9 ? g : 1e9) : -1e9);
}

}  // namespace

// The height map is allocated here and owned by the object until the destructor deletes it, so the
// other methods use m_map without a null test.
CVbitmap::CVbitmap() : m_map(new ZmVectoriel) {}

CVbitmap::CVbitmap(const CVbitmap& other) : CObDraftaFin(other), m_map(new ZmVectoriel(*other.m_map)) {}

CVbitmap::~CVbitmap() { delete m_map; }

// Running out of memory can show in two ways, as bad_alloc or as a copy whose counts differ from
// this relief's; both give null, and the incomplete copy is deleted first.
CObDrafta* CVbitmap::Clone() {
  try {
    auto* copy = new CVbitmap(*this);
    // A grid that could not be copied whole is no copy.
    if (copy->GetNbX() != GetNbX() || copy->GetNbY() != GetNbY()) {
      delete copy;
      return nullptr;
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CVbitmap::CollectReliefs(CObList& list) { list.AddHead(this); }

void CVbitmap::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  ZmVectoriel& map = *m_map;
  if (ar.IsStoring()) {
    ar << map.m_origin[0] << map.m_origin[1] << 0.0 << map.m_sizeX << map.m_sizeY;
    ar << map.m_grid.m_nx << map.m_grid.m_ny;
    // The product is formed in 64 bits, since two int counts multiplied as int could overflow.
    const long long n = static_cast<long long>(map.m_grid.m_nx) * map.m_grid.m_ny;
    for (long long k = 0; k < n && map.m_grid.m_cells; ++k) ar << map.m_grid.m_cells[k];
    return;
  }
  double x0, y0, reserved, sx, sy;
  int nx = 0, ny = 0;
  // The order must match the storing branch above. The reserved value is read only to keep the
  // stream in step and is then dropped.
  ar >> x0 >> y0 >> reserved >> sx >> sy >> nx >> ny;
  // Counts and placement come from outside: anything the grid would refuse, or that would make
  // the node positions meaningless, is damage.
  const bool placed = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(sx) && std::isfinite(sy) &&
                      sx >= 0.0 && sy >= 0.0;
  // The counts are checked before they are multiplied or converted to size_t, where a negative one
  // would become huge. The throw ends the load while the height map is still untouched.
  if (!placed || !ZmGrid::CountsAllowed(nx, ny)) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  const size_t n = nx > 0 && ny > 0 ? static_cast<size_t>(nx) * static_cast<size_t>(ny) : 0;
  // Read as the cells arrive: counts larger than the data allocate no more than the data.
  std::vector<float> cells;
  constexpr size_t kChunk = size_t{1} << 16;
  // At most 65536 cells are added per turn: 100000 cells arrive as 65536 and then 34464. A file
  // that claims many cells but ends early therefore fails after one chunk too many, not after one
  // huge allocation.
  while (cells.size() < n) {
    const size_t at = cells.size();
    const size_t want = std::min(kChunk, n - at);
    cells.resize(at + want);
    const UINT bytes = static_cast<UINT>(want * sizeof(float));
    if (ar.Read(cells.data() + at, bytes) != bytes)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  // Emptiness is an exact comparison with kEmpty, so a NaN or an infinity left in a cell would
  // count as a defined height and spoil later results.
  for (float& z : cells)
    if (!std::isfinite(z)) z = kEmpty;
  // Everything has been read and checked in locals by now; this is the first call that changes the
  // height map.
  if (!map.Init(nx, ny, sx, sy, x0, y0, 0.0, n ? cells.data() : nullptr))
    AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}

void CVbitmap::UpdateBox() {
  GxVector3 low, high;
  // Only the z limits are taken from this result. The x and y limits below come from the origin
  // and sizes, so empty cells along an edge do not shrink the box.
  ZmVectoriel::GetBoundingBox(*m_map, low, high);
  m_box.SetInfinite();
  m_box.Set(m_map->m_origin[0], m_map->m_origin[1], low[2], m_map->m_origin[0] + m_map->m_sizeX,
            m_map->m_origin[1] + m_map->m_sizeY, high[2]);
  CObDraftaFin::UpdateBox();
}

int CVbitmap::GetNbX() const { return m_map->m_grid.m_nx; }
int CVbitmap::GetNbY() const { return m_map->m_grid.m_ny; }

float* CVbitmap::GetCell(int col, int row) {
  // There is no bounds check. The row is widened to size_t before the multiplication so that a
  // large grid does not overflow an int.
  return m_map->m_grid.m_cells + col + static_cast<size_t>(row) * static_cast<size_t>(m_map->m_grid.m_nx);
}

float CVbitmap::GetZ(int col, int row) const {
  return m_map->m_grid.m_cells[col + static_cast<size_t>(row) * static_cast<size_t>(m_map->m_grid.m_nx)];
}

double CVbitmap::GetNodeX(int col) const {
  const int nx = m_map->m_grid.m_nx;
  // The fraction is formed before the multiplication, so the last column gives exactly 1 and lands
  // on origin plus size. With 11 nodes over 0.01, column 5 lies 0.005 from the origin. One node
  // would divide by zero, hence the test.
  return nx > 1 ? m_map->m_origin[0] + static_cast<double>(col) / (nx - 1) * m_map->m_sizeX : m_map->m_origin[0];
}

double CVbitmap::GetNodeY(int row) const {
  const int ny = m_map->m_grid.m_ny;
  return ny > 1 ? m_map->m_origin[1] + static_cast<double>(row) / (ny - 1) * m_map->m_sizeY : m_map->m_origin[1];
}

CVect3D CVbitmap::GetNodePoint(int col, int row) const { return CVect3D(GetNodeX(col), GetNodeY(row), GetZ(col, row)); }

// This is the inverse of GetNodeX, but the result is not clamped: a point beyond the rectangle can
// give a negative column or one past the last, which the caller must test before using it as an
// index.
int CVbitmap::NearestCol(double x) const { return VbNearest(x - m_map->m_origin[0], m_map->m_sizeX, GetNbX()); }
int CVbitmap::NearestRow(double y) const { return VbNearest(y - m_map->m_origin[1], m_map->m_sizeY, GetNbY()); }

void CVbitmap::Set(double x0, double y0, double sx, double sy, int nx, int ny, const float* cells) {
  m_map->Init(nx, ny, sx, sy, x0, y0, 0.0, cells);
  SetFlags(1);
}

void CVbitmap::SetFromColorMask(CImage* image, COLORREF colour, double z) {
  // The box is marked before the early returns, so the paths that leave the relief without cells
  // or stop at a refused Init mark it too.
  SetFlags(1);
  if (!image || !image->GetDIB()) {
    m_map->Init(0, 0, 0.0, 0.0, 0.0, 0.0, 0.0);
    return;
  }
  double xmin, ymin, width, depth;
  VbPictureRect(*image, xmin, ymin, width, depth);
  const int w = image->GetPixelWidth(), h = image->GetPixelHeight();
  // One node is made per pixel, so the loops below can use the same column and row for both. They
  // must not run when Init refuses the counts, as the grid would not have the size they index.
  if (!m_map->Init(w, h, width, depth, xmin, ymin, 0.0)) return;
  const float height = static_cast<float>(z);
  float* cells = m_map->GetCells();
  // The match is exact, without tolerance. VbPixel has removed the top byte of a 32-bit picture's
  // pixel, so a colour passed with that byte set matches nothing there.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      cells[col + static_cast<size_t>(row) * w] = VbPixel(*image, col, row) == colour ? height : kEmpty;
}

void CVbitmap::SetFromImageLevels(CImage* image, double zLow, double zHigh) {
  SetFlags(1);
  if (!image || !image->GetDIB()) {
    m_map->Init(0, 0, 0.0, 0.0, 0.0, 0.0, 0.0);
    return;
  }
  double xmin, ymin, width, depth;
  VbPictureRect(*image, xmin, ymin, width, depth);
  const int w = image->GetPixelWidth(), h = image->GetPixelHeight();
  if (!m_map->Init(w, h, width, depth, xmin, ymin, 0.0)) return;
  // The divisor is the highest pixel value, so that value reaches zHigh. With 256 palette colours
  // and heights 0 to 5.1 the step is 0.02, and pixel 100 gets 2.0. A zLow above zHigh gives a
  // negative step and an inverted relief.
  const double step = (zHigh - zLow) / (VbPictureLevels(*image) - 1);
  float* cells = m_map->GetCells();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      cells[col + static_cast<size_t>(row) * w] = static_cast<float>(zLow + step * VbPixel(*image, col, row));
}

double ZmLookupCurve(double t, int n, const float* c) {
  if (t >= 1.0) return c[n - 1];
  if (t <= 0.0) return c[0];
  // With the three heights 0, 1 and 4, t = 0.75 gives u = 1.5, k = 1 and f = 0.5, so the result is
  // halfway between 1 and 4, that is 2.5.
  const double u = (n - 1) * t;
  const int k = static_cast<int>(u);
  const double f = u - k;
  return (1.0 - f) * c[k] + f * c[k + 1];
}

void CVbitmap::SetFromImageCurve(CImage* image, CVbitmap* mask, int n, const float* curve) {
  if (!image || !image->GetDIB() || n < 1 || !curve) return;
  // The mask is read cell by cell with this grid's indices, so its counts must agree; its own
  // position on the drawing plays no part.
  if (mask && (mask->GetNbX() != GetNbX() || mask->GetNbY() != GetNbY())) return;
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  const double xmin = std::min(x1, x2), ymin = std::min(y1, y2);
  const double width = std::abs(x1 - x2), depth = std::abs(y1 - y2);
  const int w = image->GetPixelWidth(), h = image->GetPixelHeight();
  const double top = VbPictureLevels(*image) - 1;
  const int nx = GetNbX(), ny = GetNbY();
  for (int j = 0; j < ny; ++j) {
    // Nodes and pixels are matched through world coordinates, so the grid and the picture may
    // differ in counts and placement. Over the same rectangle, the middle of 5 nodes falls on
    // pixel floor(0.5 * 99 + 0.5) = 50 of 100.
    const int py = VbNearest(GetNodeY(j) - ymin, depth, h);
    for (int i = 0; i < nx; ++i) {
      float* cell = GetCell(i, j);
      // The mask is tested before the picture's limits, so a masked-out node is emptied even when
      // it lies off the picture.
      if (mask && VbIsEmpty(mask->GetZ(i, j))) {
        *cell = kEmpty;
        continue;
      }
      const int px = VbNearest(GetNodeX(i) - xmin, width, w);
      if (px < 0 || px >= w || py < 0 || py >= h) continue;
      *cell = static_cast<float>(ZmLookupCurve(VbGreyPixel(*image, px, py) / top, n, curve));
    }
  }
  SetFlags(1);
}

void CVbitmap::ToGreyImage(CImage* image) {
  if (!image) return;
  // A box left from before the last edit would give levels outside 1..255.
  RefreshBox();
  const double low = m_box.GetMin().z, high = m_box.GetMax().z;
  // Equal heights give a range of 0, which selects the fixed level 1 below instead of dividing by
  // zero.
  const double range = high > low ? high - low : 0.0;
  const int nx = std::min(GetNbX(), image->GetPixelWidth());
  const int ny = std::min(GetNbY(), image->GetPixelHeight());
  for (int row = 0; row < ny; ++row)
    for (int col = 0; col < nx; ++col) {
      const float z = GetZ(col, row);
      // Level 0 is kept for empty cells. With heights from 0 to 4, a height of 1 gives 0.25 * 254
      // + 1 = 64.5, cut to 64, and the lowest height gives exactly 1.
      int level = 0;
      // The quotient first, so that the highest height gives exactly 255.
      if (!VbIsEmpty(z)) level = range > 0 ? std::clamp(static_cast<int>((z - low) / range * 254.0 + 1.0), 1, 255) : 1;
      image->SetPixel(col, row, level);
    }
}

// As the box is not marked, its z limits stay as they were after this write; a caller that needs
// them calls UpdateBox once its writes are done.
void CVbitmap::SetPixel(int col, int row, double z) { *GetCell(col, row) = static_cast<float>(z); }

bool CVbitmap::SetPixelAt(double x, double y, double z) {
  const int col = NearestCol(x), row = NearestRow(y);
  // The nearest indices may lie outside the grid and SetPixel does not check them, so this test
  // has to come first.
  if (!m_map->m_grid.Contains(col, row)) return false;
  SetPixel(col, row, z);
  return true;
}

void CVbitmap::Line(double x1, double y1, double z1, double x2, double y2, double z2) {
  // The ends are passed on without clipping to the grid, so a line that starts outside keeps its
  // slope over the cells it does cross.
  ZmDrawLine(m_map->m_grid, NearestCol(x1), NearestRow(y1), z1, NearestCol(x2), NearestRow(y2), z2);
}

void CVbitmap::FillTriangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                            double z3) {
  // The corners go on as world coordinates, unlike the ends in Line, which are turned into node
  // indices first.
  m_map->FillTriangle(x1, y1, static_cast<float>(z1), x2, y2, static_cast<float>(z2), x3, y3, static_cast<float>(z3));
  SetFlags(1);
}

void CVbitmap::FillQuad(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                        double z3, double x4, double y4, double z4) {
  m_map->FillQuad(x1, y1, static_cast<float>(z1), x2, y2, static_cast<float>(z2), x3, y3, static_cast<float>(z3), x4,
                  y4, static_cast<float>(z4));
  SetFlags(1);
}

void CVbitmap::Erase() {
  m_map->Clear();
  SetFlags(1);
}

int CVbitmap::GetTriangleCount() const { return ZmVectoriel::GetTriangleCount(*m_map); }

bool CVbitmap::GetTriangle(int index, GxVector3& p1, GxVector3& p2, GxVector3& p3) const {
  return ZmVectoriel::GetTriangle(*m_map, index, p1, p2, p3);
}

// The origin is not passed, so moving the relief in the plane does not change its volume.
double CVbitmap::GetVolume() const { return ZmGridVolume(m_map->m_grid, m_map->m_sizeX, m_map->m_sizeY); }

namespace {

// The group reaches the relief's own transforms and projections, and the contour deformations
// its height in a disc, through hooks: those modules are built before the relief.
int VbHighestZInDisc(CObDrafta* object, const CVect2D& centre, CVect3D& out, double radius);

struct VbitmapHooks {
  VbitmapHooks() {
    ForeignObjectHooks h;
    // The hooks cast without a run-time check, so they must be called only with CVbitmap objects,
    // the kind they are registered for below. ScaleAxes and Rotate are virtual, so a derived
    // relief's own versions are reached.
    h.scaleAxes = [](CObDrafta* ob, double sx, double sy, double sz, const CVect3D& centre) {
      static_cast<CVbitmap*>(ob)->ScaleAxes(sx, sy, sz, centre);
    };
    h.rotate = [](CObDrafta* ob, double angle, const CVect3D& centre) {
      static_cast<CVbitmap*>(ob)->Rotate(angle, centre);
    };
    h.projectOnSurfaces = [](CObDrafta* ob, CObDraftaCtn* surfaces, double tolerance) {
      return static_cast<CVbitmap*>(ob)->AddSurfaceHeights(surfaces, tolerance);
    };
    h.dropOnReliefs = [](CObDrafta* ob, CObDraftaCtn* reliefs, double radius) {
      return static_cast<CVbitmap*>(ob)->AddReliefHeights(reliefs, radius);
    };
    SetForeignObjectHooks(ForeignKind::kRelief, h);
    InstallReliefDeformServices();
  }
};
// Nothing refers to this object: it exists for its constructor, which runs during static
// initialisation. Removing it as unused would leave both sets of hooks uninstalled.
const VbitmapHooks g_vbitmapHooks;

int VbHighestZInDisc(CObDrafta* object, const CVect2D& centre, CVect3D& out, double radius) {
  // Unlike the hooks above, this one may be handed any drawing object: the dynamic cast gives null
  // for another kind or for a null pointer, and the answer is then 0 with out untouched.
  auto* relief = dynamic_cast<CVbitmap*>(object);
  return relief && relief->GetHighestZInDisc(centre, out, radius) ? 1 : 0;
}

}  // namespace

void InstallReliefDeformServices() {
  // The present services are read, one entry is replaced and the whole set is stored again, so
  // services installed by others survive. Calling this again just sets the same function.
  ContourDeformServices services = GetContourDeformServices();
  services.highestZInDisc = VbHighestZInDisc;
  SetContourDeformServices(services);
}
