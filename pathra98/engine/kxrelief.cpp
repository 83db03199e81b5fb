// Relief tool stamp and projection: the tool's shape sampled on the relief's grid, the height at
// which the tool touches the relief over a cell (drop-cutter), and the projection of points,
// segments, arcs and toolpath files onto the relief through the toolpath writer.
#include "kxrelief.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kxhost.h"
#include "kxoutput.h"
#include "kxvfile.h"

namespace {

// One remembered cell height. The key is the column and row alone, so an entry holds good only
// while the relief, the stamp and its settings stay the same.
struct CacheEntry {
  int valid;
  int column, row;
  double height;
};

CacheEntry g_cache[4];
// Lower left cell of the bilinear lookup in progress. relief_put_point sets it before asking for
// heights, and the cache drops entries outside the 2 x 2 cells starting here.
int g_baseColumn = 0, g_baseRow = 0;

// The hook's millimetres to the projection's metres.
constexpr double kMetresPerMm = 0.001;

// Height of a relief cell in metres, or false when it lies outside the grid or is empty.
bool reliefHeight(const T_stKxReliefGrid* relief, const T_stReliefStamp* s, int column, int row, double* h) {
  // The limits are those copied by relief_stamp_attach. Before that call they are zero and each
  // cell counts as outside.
  if (column < 0 || row < 0 || column >= s->reliefColumns || row >= s->reliefRows) return false;
  const float* p = relief->data(relief->context, column, row);
  if (!p || *p >= 1e29f) return false;
  *h = *p * kMetresPerMm;
  return true;
}

}  // namespace

// Samples the tool's underside as a radial profile: flat out to F, a corner arc out to g, then a
// cone out to R. Cells beyond R hold KX_NO_HEIGHT. Returns null for unusable sizes or when memory
// runs out; the caller releases the stamp with relief_stamp_free.
T_stReliefStamp* relief_stamp_new(double R, double F, double halfAngle, double C, double base, double dx,
                                  double dy) {
  // Written as negated comparisons so that NaN is refused too.
  if (!(dx > 0.0) || !(dy > 0.0) || !(R >= 0.0) || !std::isfinite(R)) return nullptr;
  // The count is odd, which puts the tool's axis on the middle cell. R = 2.5 with dx = 1 gives 2 *
  // 2 + 3 = 7 columns, offsets -3 to 3. It stays a double until the size limit has been tested, so
  // the casts to int cannot overflow.
  double cols = 2.0 * std::floor(R / dx) + 3.0, rows = 2.0 * std::floor(R / dy) + 3.0;
  if (cols * rows > 64.0 * 1024 * 1024) return nullptr;  // a stamp this fine cannot be held
  T_stReliefStamp* s = (T_stReliefStamp*)std::calloc(1, sizeof(T_stReliefStamp));
  if (!s) return nullptr;
  s->columns = (int)cols;
  s->rows = (int)rows;
  s->cells = (float*)std::malloc(sizeof(float) * (size_t)s->columns * (size_t)s->rows);
  if (!s->cells) {
    std::free(s);
    return nullptr;
  }
  double m, h, g;
  int kind;
  if (halfAngle < M_PI / 2.0 && std::tan(halfAngle) > 0.0) {
    kind = 1;
    m = std::tan(halfAngle);
  } else {
    // Without a usable cone angle the flat spans the whole radius, and the huge divisor m keeps
    // the cone term at practically zero.
    kind = 2;
    m = 1e300;
    F = R;
    halfAngle = 0.0;
  }
  if (C != 0.0) {
    if (kind == 1) {
      kind = 3;
      // The arc meets the cone without a step at e = g. With C = 2, F = 1 and 30 degrees, g is
      // 2.732 and h is 1, and the arc there also gives 2 - sqrt(4 - 3) = 1.
      h = C * (1.0 - std::sin(halfAngle));
      g = C * std::cos(halfAngle) + F;
    } else if (C >= R) {
      // A corner at least as large as the tool becomes a full ball: C is cut down to R, so the
      // square root below stays real up to the edge.
      kind = 5;
      F = 0.0;
      C = R;
      g = R;
      h = R;
    } else {
      kind = 4;
      // The arc takes the outer C of the radius: R = 5 and C = 1 leave a flat of 4 and a rise of 1
      // at the edge.
      F = std::fmax(R - C, 0.0);
      g = R;
      h = C;
    }
  } else {
    h = 0.0;
    // With g equal to F the arc branch below is never taken.
    g = F;
  }
  s->unit = 0.001;
  s->stampMode = 1;
  s->toolKind = kind;
  s->radius = s->radiusCopy = R;
  s->flatRadius = F;
  s->halfAngle = halfAngle;
  s->cornerRadius = C;
  s->halfColumns = s->columns / 2;
  s->halfRows = s->rows / 2;
  s->cellDx = dx;
  s->cellDy = dy;
  s->lowest = 1e10f;
  s->highest = -1e10f;
  s->reliefDx = s->reliefDy = 0.0001;
  for (int i = 0; i < s->columns; i++) {
    for (int j = 0; j < s->rows; j++) {
      double ex = (i - s->halfColumns) * dx, ey = (j - s->halfRows) * dy;
      double e = std::sqrt(ex * ex + ey * ey);
      double v;
      if (e <= F) v = base;
      else if (e <= g) v = base + C - std::sqrt(C * C - (e - F) * (e - F));
      else if (e <= R) v = base + (e - g) / m + h;
      else v = KX_NO_HEIGHT;
      float f = (float)v;
      // Cells of one column lie together, the layout relief_cell_height steps through.
      s->cells[j + i * s->rows] = f;
      if (v != KX_NO_HEIGHT) {
        if (f < s->lowest) s->lowest = f;
        if (f > s->highest) s->highest = f;
      }
    }
  }
  return s;
}

void relief_stamp_free(T_stReliefStamp* s) {
  if (!s) return;
  std::free(s->cells);
  std::free(s);
}

void relief_grid_box(const T_stKxReliefGrid* relief, double* box) {
  double x0, y0, z0, x1, y1, z1;
  relief->size(relief->context, &x0, &y0, &z0, &x1, &y1, &z1);
  box[0] = x0 * kMetresPerMm;
  box[1] = y0 * kMetresPerMm;
  box[2] = x1 * kMetresPerMm;
  box[3] = y1 * kMetresPerMm;
}

// Copies the grid's size, origin and pitch into the stamp, in metres. The grid itself is not kept,
// so later calls must be given the same relief, and a grid that changes size has to be attached
// again.
void relief_stamp_attach(T_stReliefStamp* s, const T_stKxReliefGrid* relief) {
  s->reliefColumns = relief->columns(relief->context);
  s->reliefRows = relief->rows(relief->context);
  double box[4];
  relief_grid_box(relief, box);
  s->originX = box[0];
  s->originY = box[1];
  // The box runs from first to last cell, so n cells span n - 1 steps: 11 columns over 0.1 m are
  // 0.01 m apart.
  s->reliefDx = s->reliefColumns > 1 ? (box[2] - box[0]) / (s->reliefColumns - 1) : 0.0001;
  s->reliefDy = s->reliefRows > 1 ? (box[3] - box[1]) / (s->reliefRows - 1) : 0.0001;
  // relief_put_point divides by the pitch, so a box without extent must not leave it zero.
  if (!(s->reliefDx > 0.0)) s->reliefDx = 0.0001;
  if (!(s->reliefDy > 0.0)) s->reliefDy = 0.0001;
}

// A nonzero flag makes cells that are empty or off the grid count as lying at this height, given
// in the stamp's current unit.
void relief_stamp_set_default(T_stReliefStamp* s, int flag, double height) {
  s->defaultFlag = flag;
  s->defaultHeight = (float)height;
}

void relief_stamp_set_mode(T_stReliefStamp* s, int mode) { s->stampMode = mode; }

// Rescales the lengths from the current unit to the new one, which must not be zero: a radius of 3
// at unit 0.001 becomes 0.003 at unit 1. Relief heights arrive in metres, so the stamp has to be
// at unit 1 before heights are taken. Origin and relief pitch are left alone, being in metres
// already.
void relief_stamp_set_unit(T_stReliefStamp* s, double unit) {
  const double f = s->unit / unit;
  s->radius *= f;
  s->flatRadius *= f;
  s->cornerRadius *= f;
  s->cellDx *= f;
  s->cellDy *= f;
  s->radiusCopy *= f;
  s->lowest = (float)(s->lowest * f);
  s->highest = (float)(s->highest * f);
  s->defaultHeight = (float)(s->defaultHeight * f);
  const size_t n = (size_t)s->columns * (size_t)s->rows;
  // The marker for cells outside the tool must keep its exact value, or relief_cell_height would
  // no longer skip them.
  for (size_t i = 0; i < n; i++)
    if (s->cells[i] != (float)KX_NO_HEIGHT) s->cells[i] = (float)(s->cells[i] * f);
  s->unit = unit;
}

// In mode 1, finds the lowest tool height that does not cut into the relief: the largest of relief
// height minus stamp height under the tool. A cell of 0.002 under the tip asks for 0.002, but a
// neighbour of 0.005 where the stamp is 0.001 asks for 0.004 and wins. Stamp cells are laid on
// relief cells one for one, so both need the same pitch.
double relief_cell_height(const T_stKxReliefGrid* relief, const T_stReliefStamp* s, int column, int row) {
  if (s->stampMode != 1) {
    double v;
    if (reliefHeight(relief, s, column, row, &v)) return v;
    return s->defaultFlag ? s->defaultHeight : KX_NO_HEIGHT;
  }
  double best = KX_NO_HEIGHT;
  bool any = false;
  const float none = (float)KX_NO_HEIGHT;
  for (int i = 0; i < s->columns; i++) {
    const float* cells = s->cells + (size_t)i * s->rows;
    const int c = column - s->halfColumns + i;
    for (int j = 0; j < s->rows; j++) {
      const float st = cells[j];
      if (st == none) continue;
      double v;
      if (!reliefHeight(relief, s, c, row - s->halfRows + j, &v)) {
        if (!s->defaultFlag) continue;
        v = s->defaultHeight;
      }
      double candidate = v - st;
      // The flag lets the first candidate in whatever the value of KX_NO_HEIGHT, which remains the
      // result if no cell contributes.
      if (!any || candidate > best) best = candidate;
      any = true;
    }
  }
  return best;
}

// Needed whenever the relief, the stamp or its settings change, since the entries do not record
// which ones they were computed from.
void relief_cache_reset() {
  std::memset(g_cache, 0, sizeof g_cache);
  g_baseColumn = g_baseRow = 0;
}

// Looks for the cell and, on the way, frees entries the current lookup no longer covers. Moving
// one cell along a row therefore reuses two of the four heights.
double relief_cached_height(const T_stKxReliefGrid* relief, const T_stReliefStamp* s, int column, int row) {
  int free = -1;
  for (int k = 0; k < 4; k++) {
    CacheEntry& e = g_cache[k];
    if (e.valid) {
      if (e.column == column && e.row == row) return e.height;
      // Only the four cells of the current bilinear lookup are worth keeping.
      bool near = (e.column == g_baseColumn || e.column == g_baseColumn + 1) &&
                  (e.row == g_baseRow || e.row == g_baseRow + 1);
      if (!near) e.valid = 0;
    }
    if (!e.valid && free < 0) free = k;
  }
  double h = relief_cell_height(relief, s, column, row);
  if (free >= 0) {
    g_cache[free].valid = 1;
    g_cache[free].column = column;
    g_cache[free].row = row;
    g_cache[free].height = h;
  }
  return h;
}

// Takes a point in metres and writes it in millimetres, its own z added to the height interpolated
// between four cells.
int relief_put_point(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* s, const double* p) {
  const double u = (p[0] - s->originX) / s->reliefDx, v = (p[1] - s->originY) / s->reliefDy;
  double z = KX_NO_HEIGHT;
  // Keeps NaN and values too large for an int away from the conversion below.
  if (std::fabs(u) < 1e9 && std::fabs(v) < 1e9) {
    // floor: a point exactly on a negative cell line belongs to the cell on its right.
    const int i = (int)std::floor(u), j = (int)std::floor(v);
    g_baseColumn = i;
    g_baseRow = j;
    // One missing corner ends the chain: the remaining costly lookups are skipped and z stays
    // KX_NO_HEIGHT.
    double a = relief_cached_height(relief, s, i, j), b = KX_NO_HEIGHT, c = KX_NO_HEIGHT, d = KX_NO_HEIGHT;
    if (a != KX_NO_HEIGHT) b = relief_cached_height(relief, s, i + 1, j);
    if (b != KX_NO_HEIGHT) c = relief_cached_height(relief, s, i, j + 1);
    if (c != KX_NO_HEIGHT) d = relief_cached_height(relief, s, i + 1, j + 1);
    if (d != KX_NO_HEIGHT) {
      const double fx = u - i, fy = v - j;
      const double pp = a + (b - a) * fx, q = c + (d - c) * fx;
      // For example, u = 2.25 gives fx = 0.25, and corners a = 1 and b = 3 give pp = 1.5 before
      // blending with the upper row.
      z = (pp + (q - pp) * fy + p[2]) * 1000.0;
    }
  }
  kxv_writer_point_gap(w, p[0] * 1000.0, p[1] * 1000.0, z);
  return 1;
}

// Writes the points after `from` up to and including `to`; the start must already have been
// written. A length of 10 with step 3 gives three equal parts of 3.33, so a part may exceed the
// step. A zero step writes the end alone.
int relief_put_segment(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* s,
                       const double* from, const double* to, double step) {
  const double dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
  const double length = kx_length3(dx, dy, dz);
  double count = std::fabs(step) > 0.0 ? std::floor(length / std::fabs(step)) : 1.0;
  if (!(count >= 1.0)) count = 1.0;
  const long n = (long)std::fmin(count, 1e9);
  for (long k = 1; k < n; k++) {
    const double f = (double)k / (double)n;
    const double p[3] = {from[0] + f * dx, from[1] + f * dy, from[2] + f * dz};
    relief_put_point(w, relief, s, p);
  }
  return relief_put_point(w, relief, s, to);
}

int relief_put_arc(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* s, int sense,
                   const double* from, const double* to, const double* centre, double maxChord) {
  T_stKxArcInfo info;
  kx_arc_info(from, to, centre, sense, &info);
  const double t = g_kxCalc.fld * 0.001;
  const double r = info.radius;
  if (2.0 * t < r) {
    // Half the chord whose height above the arc is t. With r = 10 and t = 0.01 the chord is about
    // 0.894, and a quarter circle is cut into 17 parts.
    const double e = std::sqrt(t * (2.0 * r - t));
    const double chord = std::fmin(2.0 * e, maxChord);
    const double half = std::asin(std::fmin(chord / (2.0 * r), 1.0));
    const double count = half > 0.0 ? std::floor(std::fabs(info.sweep) / (2.0 * half)) : 0.0;
    const long n = (long)std::fmin(count, 1e9);
    for (long k = 1; k < n; k++) {
      const double a = info.startAngle + k * info.sweep / n;
      const double p[3] = {centre[0] + r * std::cos(a), centre[1] + r * std::sin(a),
                           from[2] + (to[2] - from[2]) * k / n};
      relief_put_point(w, relief, s, p);
    }
  }
  return relief_put_point(w, relief, s, to);
}

// Projects a toolpath file, converting its millimetres to metres. Returns 0 at the end of the
// file, 200 if it cannot be opened, 201 if reading stops otherwise and -1 on a user break.
int relief_project_file(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* s,
                        const char* path, int ignoreZ, double step) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 200;
  step = std::fabs(step) * 0.001;
  double prev[3] = {0.0, 0.0, 0.0};
  T_stKxvRecord r;
  int read, result = 0;
  while ((read = kxv_read_record(f, &r)) == 1) {
    const double p[3] = {r.v[0] * 0.001, r.v[1] * 0.001, ignoreZ ? 0.0 : r.v[2] * 0.001};
    switch (r.type) {
      case KXV_START:
      case KXV_OPEN_START:
        kxv_writer_flush(w);
        relief_put_point(w, relief, s, p);
        break;
      case KXV_LINE:
        relief_put_segment(w, relief, s, prev, p, step);
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW: {
        const double c[3] = {r.v[3] * 0.001, r.v[4] * 0.001, 0.0};
        relief_put_arc(w, relief, s, r.type == KXV_ARC_CW ? 1 : 0, prev, p, c, step);
        break;
      }
      default:
        // Skips the update of prev, so the next line or arc still starts from the last real
        // position.
        continue;
    }
    std::memcpy(prev, p, sizeof prev);
    if (kx_test_break()) {
      result = -1;
      break;
    }
  }
  kxv_close(f);
  kxv_writer_flush(w);
  // After a break, read is still 1, so the -1 must be kept from turning into a read error.
  if (result == 0 && read != 0) result = 201;
  return result;
}
