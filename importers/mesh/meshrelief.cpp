// The conversion the mesh imports share: vertex transform, grid rules, drawing, hand-over.
#include "meshrelief.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"

namespace mesh {

// Only x, y and z are scaled, so a translation of 5 in the matrix moves a point by 5, a weighted
// vertex by 0.005 and a direction not at all.
MeshPoint MeshTransform(const double m[16], MeshVertexForm form, double x, double y, double z) {
  x *= 0.001;
  y *= 0.001;
  z *= 0.001;
  double w;
  switch (form) {
    case MeshVertexForm::direction: w = 0; break;
    case MeshVertexForm::point: w = 1; break;
    default: w = 0.001; break;
  }
  MeshPoint r;
  r.x = x * m[0] + y * m[4] + z * m[8] + w * m[12];
  r.y = x * m[1] + y * m[5] + z * m[9] + w * m[13];
  r.z = x * m[2] + y * m[6] + z * m[10] + w * m[14];
  return r;
}

// The minimum and maximum tests are independent, because the first point has to replace both
// starting values.
void MeshBounds::Add(const MeshPoint& p) {
  if (p.x < minx) minx = p.x;
  if (p.y < miny) miny = p.y;
  if (p.z < minz) minz = p.z;
  if (p.x > maxx) maxx = p.x;
  if (p.y > maxy) maxy = p.y;
  if (p.z > maxz) maxz = p.z;
}

int MeshPlanGrid(MeshGridRule rule, int n, const MeshBounds& b, MeshGridPlan& plan) {
  if (n < kMinGridSize || n > kMaxGridSize) return kMeshBadGridSize;
  // Finite corners can still have an overflowing difference, so the extents are tested rather than
  // the corners.
  if (!b.HasArea() || !std::isfinite(b.maxx - b.minx) || !std::isfinite(b.maxy - b.miny) ||
      !std::isfinite(b.minz))
    return kMeshEmpty;
  plan = MeshGridPlan();
  const double dx = b.maxx - b.minx, dy = b.maxy - b.miny;
  const double N = n;
  plan.minz = b.minz;
  switch (rule) {
    case MeshGridRule::fitted: {
      // f is the number of nodes per unit of length that gives about n x n nodes in all. With n =
      // 100 and a 4 x 1 box, f = 50 and the grid is 200 x 50.
      const double f = std::sqrt(static_cast<double>(n * n) / (dx * dy));
      const double fx = dx * f, fy = dy * f;
      // Tested before the casts to int, and written as a negation so that a NaN is refused too. A
      // long thin mesh fails here when its short side gets fewer than two nodes.
      if (!(fx >= kMinGridSize && fy >= kMinGridSize && fx <= kMaxGridSize * 4.0 && fy <= kMaxGridSize * 4.0))
        return kMeshEmpty;
      plan.nx = static_cast<int>(fx);
      plan.ny = static_cast<int>(fy);
      plan.originX = b.minx;
      plan.originY = b.miny;
      plan.sizeX = dx;
      plan.sizeY = dy;
      break;
    }
    case MeshGridRule::centred: {
      // s is the larger extent: N / dx is the greater quotient when dx is the smaller side. A 4 x
      // 2 box gives s = 4 and an origin 1 below miny.
      const double s = N / dx > N / dy ? dy : dx;
      plan.nx = plan.ny = n;
      plan.originX = (b.minx + b.maxx) / 2 - s / 2;
      plan.originY = (b.miny + b.maxy) / 2 - s / 2;
      plan.sizeX = plan.sizeY = s;
      break;
    }
    case MeshGridRule::anchored: {
      plan.nx = plan.ny = n;
      plan.originX = b.minx;
      plan.originY = b.miny;
      plan.sizeX = dx;
      plan.sizeY = dy;
      plan.minx = b.minx;
      plan.miny = b.miny;
      plan.dx = dx;
      plan.dy = dy;
      double s;
      // For dx = 2 and dy = 4, xs = 1 and s = 4. MapX draws the mesh into 0.5 to 1.5 of the 2 wide
      // grid; declared as 4 wide, the relief shows it at 1 to 3, its true width again and centred.
      if (N / dx > N / dy) {
        plan.squeezeX = true;
        plan.xs = dx * (N / dy) / (N / dx);
        s = N / (N / dy);
      } else {
        plan.squeezeY = true;
        plan.ys = dy * (N / dx) / (N / dy);
        s = N / (N / dx);
      }
      plan.reliefX = b.minx;
      plan.reliefY = b.miny;
      plan.reliefSizeX = plan.reliefSizeY = s;
      // Returns here because the lines after the switch would replace the square relief box with
      // the grid's own box.
      return 0;
    }
  }
  plan.reliefX = plan.originX;
  plan.reliefY = plan.originY;
  plan.reliefSizeX = plan.sizeX;
  plan.reliefSizeY = plan.sizeY;
  return 0;
}

struct MeshRaster::Map {
  ZmVectoriel grid;
};

MeshRaster::MeshRaster() = default;
// Defined here, where Map is a complete type, so that delete runs the grid's destructor.
MeshRaster::~MeshRaster() { delete m_map; }

// May be called again, which drops the previous grid. Draw and Finish use the map unchecked, so
// they need a Begin that returned true.
bool MeshRaster::Begin(const MeshGridPlan& plan) {
  delete m_map;
  m_map = new (std::nothrow) Map;
  m_plan = plan;
  if (!m_map) return false;
  try {
    if (!m_map->grid.Init(plan.nx, plan.ny, plan.sizeX, plan.sizeY, plan.originX, plan.originY, plan.minz))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  float* cells = m_map->grid.GetCells();
  if (!cells) return false;
  const size_t count = size_t(plan.nx) * size_t(plan.ny);
  // Marks the node as untouched; Finish looks for exactly this float, so the two constants must
  // stay the same.
  for (size_t i = 0; i < count; ++i) cells[i] = -1e30f;
  return true;
}

// Only x and y go through the plan's mapping; z is drawn as it is, narrowed to float.
void MeshRaster::Draw(const MeshTriangle& t) {
  const MeshPoint *a = &t.p[0], *b = &t.p[1], *c = &t.p[2];
  m_map->grid.FillTriangle(m_plan.MapX(a->x), m_plan.MapY(a->y), static_cast<float>(a->z), m_plan.MapX(b->x),
                           m_plan.MapY(b->y), static_cast<float>(b->z), m_plan.MapX(c->x), m_plan.MapY(c->y),
                           static_cast<float>(c->z));
}

// Call it after the last Draw: an empty node then holds 1e30, above any height a triangle could
// bring. The pointer is to the grid's own cells, not a copy.
const float* MeshRaster::Finish() {
  float* cells = m_map->grid.GetCells();
  const size_t count = size_t(m_plan.nx) * size_t(m_plan.ny);
  for (size_t i = 0; i < count; ++i)
    if (cells[i] == -1e30f) cells[i] = 1e30f;
  return cells;
}

bool MeshAddRelief(CZone* zone, MeshRaster& raster) {
  const float* cells = raster.Finish();
  CVbitmap* relief = VbitmapNew();
  if (!relief) return false;
  const MeshGridPlan& p = raster.Plan();
  // The heights go in whole: the same as setting every node, column by column.
  VbitmapSet(relief, p.reliefX, p.reliefY, p.minz, p.reliefSizeX, p.reliefSizeY, p.nx, p.ny, cells);
  // Node counts that differ from the plan are taken as a failed set. The relief is not yet in the
  // zone, so it is deleted here.
  if (VbitmapGetNbX(relief) != p.nx || VbitmapGetNbY(relief) != p.ny) {
    delete relief;
    return false;
  }
  ZoneAdd(zone, relief);
  return true;
}

// Blanks and the sign are handled by hand because from_chars accepts neither blanks nor a plus.
// "-1.5e2 Y" gives -150 with end at the blank; when there is no number, end equals text, which
// tells it from a real 0.
double MeshParseReal(const char* text, const char** end) {
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') {
    negative = *s == '-';
    ++s;
  }
  double value = 0;
  const char* stop = s + std::strlen(s);
  // A sign followed by another sign is no number.
  if (*s == '+' || *s == '-') {
    if (end) *end = text;
    return 0;
  }
  auto r = std::from_chars(s, stop, value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) {
    if (end) *end = text;
    return 0;
  }
  // from_chars leaves value at 0 in this case, which would pass for a valid coordinate.
  if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;  // caught by the finiteness checks
  if (end) *end = r.ptr;
  return negative ? -value : value;
}

// Text after the digits is allowed: "12:" gives 12 with end at the colon. On failure, overflow
// included, value and end are left as they were.
bool MeshParseInt(const char* text, long& value, const char** end) {
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  if (*s == '+') ++s;
  auto r = std::from_chars(s, s + std::strlen(s), value);
  if (r.ec != std::errc()) return false;
  if (end) *end = r.ptr;
  return true;
}

}  // namespace mesh
