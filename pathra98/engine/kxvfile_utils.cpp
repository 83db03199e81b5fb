// The toolpath file library's whole-file utilities (probes, header setters, the plain and
// extended forms, lengths and boxes) and its planar and arc helpers. Only the C library and POSIX
// descriptors, as in kxvfile.cpp.
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "kxvfile_internal.h"

// ---------------------------------------------------------------------------------------------
// Utilities.

int kxv_exists(const char* path) { return path && *path && ::access(path, F_OK) == 0 ? 1 : 0; }

void kxv_remove(const char* path) {
  if (path && *path && kxv_exists(path)) ::unlink(path);
}

int kxv_probe(const char* path, T_stKxvHeader* header, int* hasRecord) {
  T_stKxvFile* f = kxv_open_readonly(path);
  if (!f) return 0;
  if (header) *header = f->header;
  T_stKxvRecord r;
  if (hasRecord) *hasRecord = kxv_read_record(f, &r) == 1 ? 1 : 0;
  kxv_close(f);
  return 1;
}

int kxv_is_plain_with_data(const char* path) {
  T_stKxvHeader h;
  int has = 0;
  return kxv_probe(path, &h, &has) && h.flags == 0 && has ? 1 : 0;
}

int kxv_is_extended_with_data(const char* path) {
  T_stKxvHeader h;
  int has = 0;
  return kxv_probe(path, &h, &has) && h.flags == 1 && has ? 1 : 0;
}

int kxv_set_title(const char* path, const char* text) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 0;
  std::memset(f->header.title, 0, KXV_TITLE_SIZE);
  if (text) std::strncpy(f->header.title, text, KXV_TITLE_SIZE);
  f->header.title[KXV_TITLE_SIZE - 1] = 0;
  const int ok = kxv_save_header(f) == 0;
  return kxv_close(f) == 0 && ok ? 1 : 0;
}

void kxv_append_title(T_stKxvFile* f, const char* text) {
  if (!text) return;
  char* title = f->header.title;
  const size_t len = strnlen(title, KXV_TITLE_SIZE - 1);
  if (len >= 254) return;
  size_t add = std::strlen(text);
  if (add > 254 - len) add = 254 - len;
  std::memcpy(title + len, text, add);
  title[len + add] = 0;
}

void kxv_prepend_title(T_stKxvFile* f, const char* text) {
  if (!text) return;
  char joined[2 * KXV_TITLE_SIZE + 1];
  const size_t a = strnlen(text, KXV_TITLE_SIZE);
  const size_t b = strnlen(f->header.title, KXV_TITLE_SIZE - 1);
  std::memcpy(joined, text, a);
  std::memcpy(joined + a, f->header.title, b);
  size_t n = a + b;
  if (n > 255) n = 255;
  std::memset(f->header.title, 0, KXV_TITLE_SIZE);
  std::memcpy(f->header.title, joined, n);
}

namespace {

// Opens a file for a header setter. A plain file that already holds records is converted to the
// extended form first; the caller has filled in the default extension on the handle beforehand.
int makeExtendedForSetter(T_stKxvFile* f) {
  T_stKxvRecord r;
  const long data = f->position;
  const int has = kxv_read_record(f, &r);
  if (has < 0) return 0;
  if (has == 1) {
    kxv_seek(f, data, SEEK_SET);
    return kxv_make_extended(f);
  }
  f->header.flags = 1;
  return 1;
}

}  // namespace

int kxv_set_tool_info(const char* path, int toolIndex, double radius, double halfAngle, double tipWidth,
                      double tipRadius) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 0;
  T_stKxvHeader* h = &f->header;
  if (h->flags != 1) {
    h->mode = 2;
    h->depth = h->radialAllowance = h->secondValue = h->angle = 0.0;
    h->trajectoryCount = 0;
    h->machiningWord = 0;
    if (!makeExtendedForSetter(f)) {
      kxv_close(f);
      return 0;
    }
  }
  if (toolIndex >= 0) h->toolIndex = static_cast<int16_t>(toolIndex);
  if (radius >= 0) h->toolRadius = radius;
  if (halfAngle >= 0) h->halfAngle = halfAngle;
  if (tipWidth >= 0) h->tipWidth = tipWidth;
  if (tipRadius >= 0) h->tipRadius = tipRadius;
  const int ok = kxv_save_header(f) == 0;
  return kxv_close(f) == 0 && ok ? 1 : 0;
}

int kxv_set_machining_info(const char* path, int mode, double radialAllowance, double secondValue, double angle,
                           int trajectoryCount, int machiningWord, double depth) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 0;
  T_stKxvHeader* h = &f->header;
  if (h->flags != 1) {
    h->toolIndex = 0;
    h->toolRadius = 1.0;
    h->halfAngle = 0.0;
    h->tipWidth = 2.0;
    h->tipRadius = 0.0;
    if (!makeExtendedForSetter(f)) {
      kxv_close(f);
      return 0;
    }
  }
  if (mode >= 0) h->mode = static_cast<int16_t>(mode);
  if (trajectoryCount >= 0) h->trajectoryCount = static_cast<int16_t>(trajectoryCount);
  if (machiningWord >= 0) h->machiningWord = static_cast<int16_t>(machiningWord);
  if (radialAllowance < 1e300) h->radialAllowance = radialAllowance;
  if (secondValue < 1e300) h->secondValue = secondValue;
  if (angle < 1e300) h->angle = angle;
  if (depth < 1e300 && depth >= 0) h->depth = depth;
  const int ok = kxv_save_header(f) == 0;
  return kxv_close(f) == 0 && ok ? 1 : 0;
}

int kxv_set_box(const char* path, double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 0;
  T_stKxvHeader* h = &f->header;
  if (xmin < 1e300) h->xmin = xmin;
  if (ymin < 1e300) h->ymin = ymin;
  if (zmin < 1e300) h->zmin = zmin;
  if (xmax < 1e300) h->xmax = xmax;
  if (ymax < 1e300) h->ymax = ymax;
  if (zmax < 1e300) h->zmax = zmax;
  const int ok = kxv_save_header(f) == 0;
  return kxv_close(f) == 0 && ok ? 1 : 0;
}

int kxv_make_plain(T_stKxvFile* f) {
  if (flushPending(f) != 0) return 0;  // the data is moved with pread/pwrite
  T_stKxvHeader* h = &f->header;
  long from = f->position;
  if (h->flags == 0) {
    T_stKxvRecord r;
    const int got = kxv_read_record(f, &r);
    if (got != 1 || r.type != KXV_END) {
      h->flags = 0;
      return kxv_save_header(f) == 0 ? 1 : 0;
    }
    from = f->position;  // the leading separator is dropped
  }
  f->bufLen = 0;
  f->bufStart = -1;
  const long size = fileSize(f->fd);
  if (size < 0) return 0;
  unsigned char block[kMoveBlock];
  long src = from;
  long dst = KXV_BASE_SIZE;
  while (src < size) {
    size_t n = static_cast<size_t>(size - src);
    if (n > kMoveBlock) n = kMoveBlock;
    if (::pread(f->fd, block, n, src) != static_cast<ssize_t>(n)) return 0;
    if (::pwrite(f->fd, block, n, dst) != static_cast<ssize_t>(n)) return 0;
    src += static_cast<long>(n);
    dst += static_cast<long>(n);
  }
  if (::ftruncate(f->fd, dst) != 0) return 0;
  h->flags = 0;
  return kxv_save_header(f) == 0 ? 1 : 0;
}

int kxv_make_extended(T_stKxvFile* f) {
  if (flushPending(f) != 0) return 0;
  T_stKxvRecord r;
  long from = f->position;
  const int got = kxv_read_record(f, &r);
  if (got < 0 && got != -3) return 0;
  if (got == 1 && r.type == KXV_END) from = f->position;  // a leading separator is dropped
  f->bufLen = 0;
  f->bufStart = -1;
  const long size = fileSize(f->fd);
  if (size < 0) return 0;
  // Move the data up by the extension's size, last block first, so nothing is overwritten
  // before it has been copied.
  unsigned char block[kMoveBlock];
  long end = size;
  const long shift = KXV_HEADER_SIZE - from;
  if (shift < 0) return 0;
  while (end > from) {
    long n = end - from;
    if (n > static_cast<long>(kMoveBlock)) n = static_cast<long>(kMoveBlock);
    const long at = end - n;
    if (::pread(f->fd, block, static_cast<size_t>(n), at) != n) return 0;
    if (::pwrite(f->fd, block, static_cast<size_t>(n), at + shift) != n) return 0;
    end = at;
  }
  const long newSize = size + shift;
  if (newSize < size && ::ftruncate(f->fd, newSize) != 0) return 0;
  f->header.flags = 1;
  if (kxv_save_header(f) != 0) return 0;
  return kxv_seek_data(f) == 0 ? 1 : 0;
}

int kxv_get_lengths(const char* path, double* cutting, double* rapid) {
  const double clearance = 1.0;
  const double approach = 0.0;
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 0;
  double box[6] = {1e100, -1e100, 1e100, -1e100, 1e100, -1e100};
  double cut = 0.0, fast = 0.0;
  int count = 0;
  double prev[3] = {0.0, 0.0, 0.0};
  T_stKxvRecord r;
  int got;
  auto widen = [&](double x, double y, double z) {
    if (x < box[0]) box[0] = x;
    if (x > box[1]) box[1] = x;
    if (y < box[2]) box[2] = y;
    if (y > box[3]) box[3] = y;
    if (z < box[4]) box[4] = z;
    if (z > box[5]) box[5] = z;
  };
  while ((got = kxv_read_record(f, &r)) == 1) {
    switch (r.type) {
      case KXV_START:
      case KXV_OPEN_START:
        widen(r.v[0], r.v[1], r.v[2]);
        fast += std::fabs(clearance - prev[2]) + std::fabs(clearance - approach) +
                kx_length2(r.v[0] - prev[0], r.v[1] - prev[1]);
        cut += std::fabs(approach - r.v[2]);
        ++count;
        break;
      case KXV_LINE:
        widen(r.v[0], r.v[1], r.v[2]);
        cut += kx_length3(r.v[0] - prev[0], r.v[1] - prev[1], r.v[2] - prev[2]);
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW: {
        T_stKxArcInfo info;
        kx_arc_info(prev, r.v, r.v + 3, r.type == KXV_ARC_CW, &info);
        cut += info.length;
        double ab[4];
        kx_arc_box(prev, r.v, r.v + 3, info.radius, r.type, ab);
        widen(ab[0], ab[1], r.v[2]);
        widen(ab[2], ab[3], r.v[2]);
        break;
      }
      default:
        continue;  // other records do not move the tool
    }
    prev[0] = r.v[0];
    prev[1] = r.v[1];
    prev[2] = r.v[2];
  }
  if (got != 0) {
    // A damaged file is measured as nothing and keeps its header.
    kxv_close(f);
    return 0;
  }
  if (prev[2] < clearance) fast += clearance - prev[2];
  T_stKxvHeader* h = &f->header;
  h->xmin = box[0];
  h->xmax = box[1];
  h->ymin = box[2];
  h->ymax = box[3];
  h->zmin = box[4];
  h->zmax = box[5];
  if (h->flags & 1) h->trajectoryCount = static_cast<int16_t>(count);
  const int saved = kxv_save_header(f);
  if (kxv_close(f) != 0 || saved != 0) return 0;
  if (cutting) *cutting = cut;
  if (rapid) *rapid = fast;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Planar and arc helpers.

double kx_cross(double a, double b, double c, double d) { return a * d - b * c; }
double kx_dot(double a, double b, double c, double d) { return a * c + b * d; }

double kx_unit(double x0, double y0, double x1, double y1, double* ux, double* uy) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len = kx_length2(dx, dy);
  if (len == 0.0) {
    *ux = *uy = 0.0;
  } else {
    *ux = dx / len;
    *uy = dy / len;
  }
  return len;
}

void kx_rotate_translate(double c, double s, double tx, double ty, double x, double y, double* ox, double* oy) {
  *ox = c * x - s * y + tx;
  *oy = s * x + c * y + ty;
}

double kx_polar_angle(double dx, double dy) {
  double a = std::atan2(dy, dx);
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

double kx_arc_angle(const double* from, const double* to, const double* centre) {
  if (from[0] == to[0] && from[1] == to[1]) return 0.0;
  double a = kx_polar_angle(to[0] - centre[0], to[1] - centre[1]) -
             kx_polar_angle(from[0] - centre[0], from[1] - centre[1]);
  if (a < 0.0) a += kTwoPi;
  return a;
}

int kx_arc_info(const double* start, const double* end, const double* centre, int clockwise, T_stKxArcInfo* info) {
  info->radius = kx_length2(end[0] - centre[0], end[1] - centre[1]);
  info->startAngle = kx_polar_angle(start[0] - centre[0], start[1] - centre[1]);
  if (end[0] != start[0] || end[1] != start[1]) {
    info->endAngle = kx_polar_angle(end[0] - centre[0], end[1] - centre[1]);
    double sweep = info->endAngle - info->startAngle;
    if (sweep < 0.0) sweep += kTwoPi;
    if (clockwise) sweep -= kTwoPi;
    info->sweep = sweep;
    info->length = info->radius * std::fabs(sweep);
    return 0;
  }
  info->endAngle = info->startAngle;
  info->length = kTwoPi * info->radius;
  info->sweep = clockwise ? -kTwoPi : kTwoPi;
  return 1;
}

int kx_arc_info_fit(const double* start, const double* end, double* centre, int arcType, T_stKxArcInfo* info) {
  const double r1 = kx_length2(end[0] - centre[0], end[1] - centre[1]);
  const double r0 = kx_length2(start[0] - centre[0], start[1] - centre[1]);
  double r = r1;
  if (std::fabs(r1 - r0) > kArcTolerance) {
    r = (r0 + r1) / 2.0;
    kx_arc_centre_fit(start, end, centre, r);
  }
  info->radius = r;
  info->startAngle = kx_polar_angle(start[0] - centre[0], start[1] - centre[1]);
  if (start[0] == end[0] && start[1] == end[1]) {
    info->endAngle = info->startAngle;
    info->sweep = 0.0;
    info->length = 0.0;
    return 1;
  }
  info->endAngle = kx_polar_angle(end[0] - centre[0], end[1] - centre[1]);
  double sweep = info->endAngle - info->startAngle;
  if (sweep < 0.0) sweep += kTwoPi;
  if ((arcType & 1) == 0) sweep -= kTwoPi;
  info->sweep = sweep;
  info->length = r * std::fabs(sweep);
  return 0;
}

void kx_arc_centre_fit(const double* start, const double* end, double* centre, double radius) {
  const double dx = end[0] - start[0], dy = end[1] - start[1];
  const double c = kx_length2(dx, dy);
  if (c == 0.0 || c / 2.0 > radius) return;
  const double h = std::sqrt(radius * radius - (c / 2.0) * (c / 2.0));
  const double ax = start[0] + dx / 2.0 + h * dy / c, ay = start[1] + dy / 2.0 - h * dx / c;
  const double bx = start[0] + dx / 2.0 - h * dy / c, by = start[1] + dy / 2.0 + h * dx / c;
  const double da = (ax - centre[0]) * (ax - centre[0]) + (ay - centre[1]) * (ay - centre[1]);
  const double db = (bx - centre[0]) * (bx - centre[0]) + (by - centre[1]) * (by - centre[1]);
  if (db < da) {
    centre[0] = bx;
    centre[1] = by;
  } else {
    centre[0] = ax;
    centre[1] = ay;
  }
}

namespace {

// The quadrant (0 to 3, anticlockwise from +x) of a direction at least about 1e-9 radians off
// both axes; -1 nearer an axis (or null, or not a number).
int clearQuadrant(double x, double y) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double m = 1e-9 * (ax + ay);
  if (!(ax > m && ay > m)) return -1;
  return y > 0.0 ? (x > 0.0 ? 0 : 1) : (x < 0.0 ? 2 : 3);
}

// The axis directions (bit q: q quarter turns from +x) an arc passes, from the quadrants of its
// ends when both lie clearly off the axes and apart: the same answer as the angles would give,
// without computing them. -1 when the angles must decide.
int axesPassed(const double* start, const double* end, const double* centre, bool clockwise) {
  const double sx = start[0] - centre[0], sy = start[1] - centre[1];
  const double ex = end[0] - centre[0], ey = end[1] - centre[1];
  const int qs = clearQuadrant(sx, sy), qe = clearQuadrant(ex, ey);
  if (qs < 0 || qe < 0) return -1;
  // Anticlockwise from u to w: the arc itself, or a clockwise arc walked backwards.
  const int qu = clockwise ? qe : qs, qw = clockwise ? qs : qe;
  if (qu == qw) {
    const double ux = clockwise ? ex : sx, uy = clockwise ? ey : sy;
    const double wx = clockwise ? sx : ex, wy = clockwise ? sy : ey;
    const double cross = ux * wy - uy * wx;
    if (!(std::fabs(cross) > 1e-9 * (std::fabs(ux) + std::fabs(uy)) * (std::fabs(wx) + std::fabs(wy)))) return -1;
    return cross > 0.0 ? 0 : 15;  // within the quadrant, or all the way round
  }
  int mask = 0;
  for (int q = qu; q != qw; q = (q + 1) & 3) mask |= 1 << ((q + 1) & 3);
  return mask;
}

}  // namespace

void kx_arc_box(const double* start, const double* end, const double* centre, double radius, int arcType,
                double* box) {
  double xmin = start[0] < end[0] ? start[0] : end[0];
  double xmax = start[0] < end[0] ? end[0] : start[0];
  double ymin = start[1] < end[1] ? start[1] : end[1];
  double ymax = start[1] < end[1] ? end[1] : start[1];
  const double r = std::fabs(radius);
  const bool full = start[0] == end[0] && start[1] == end[1];
  const bool clockwise = arcType == KXV_ARC_CW;
  int passed = full ? 15 : axesPassed(start, end, centre, clockwise);
  if (passed < 0) {
    passed = 0;
    const double a0 = kx_polar_angle(start[0] - centre[0], start[1] - centre[1]);
    const double a1 = kx_polar_angle(end[0] - centre[0], end[1] - centre[1]);
    // Sweep travelled in the arc's own direction, in (0, 2pi].
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    if (sweep <= 0.0) sweep += kTwoPi;
    for (int q = 0; q < 4; ++q) {
      const double theta = q * (kPi / 2.0);
      double along = clockwise ? a0 - theta : theta - a0;
      if (along < 0.0) along += kTwoPi;
      if (!(along > sweep)) passed |= 1 << q;
    }
  }
  for (int q = 0; q < 4; ++q) {
    if (!(passed & (1 << q))) continue;
    const double x = centre[0] + (q == 0 ? r : q == 2 ? -r : 0.0);
    const double y = centre[1] + (q == 1 ? r : q == 3 ? -r : 0.0);
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
  }
  box[0] = xmin;
  box[1] = ymin;
  box[2] = xmax;
  box[3] = ymax;
}

double kx_arc_steps(double radius, double sweep, double minChord, double maxChord, double tolerance, int* count) {
  const double r = std::fabs(radius);
  if (2.0 * tolerance >= r) {
    *count = 1;
    return sweep;
  }
  double chord = 2.0 * std::sqrt(tolerance * (2.0 * r - tolerance));
  if (chord < minChord) chord = minChord;
  if (chord > maxChord) chord = maxChord;
  double s = (chord / 2.0) / r;
  if (s > 1.0) s = 1.0;  // a chord beyond the diameter: half a turn per step
  const double half = std::asin(s);
  int n = half > 0.0 ? static_cast<int>(std::ceil(std::fabs(sweep) / (2.0 * half))) : 1;
  if (n < 1) n = 1;
  *count = n;
  return sweep / n;
}
