// Test support of the contour and milling modules: a toolpath file read back as polylines (arcs
// sampled), plane distances, and the coverage of a region by the discs a tool sweeps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pathra98engine.h"
#include "tests/kxtest.h"

namespace tpsupport {

struct P3 {
  double x, y, z;
};
using Ring = std::vector<std::pair<double, double>>;

// Every trajectory of a toolpath file (a start record and what follows it), arcs sampled every
// degree or so.
struct Polylines {
  T_stKxvHeader header;
  std::vector<std::vector<P3>> paths;
  bool Read(const std::string& path) {
    paths.clear();
    T_stKxvFile* f = kxv_open(path.c_str());
    if (!f) return false;
    header = *kxv_header(f);
    T_stKxvRecord r;
    while (kxv_read_record(f, &r) == 1) {
      if (r.type == KXV_START || r.type == KXV_OPEN_START) {
        paths.push_back({{r.v[0], r.v[1], r.v[2]}});
      } else if (r.type == KXV_LINE && !paths.empty()) {
        paths.back().push_back({r.v[0], r.v[1], r.v[2]});
      } else if ((r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) && !paths.empty()) {
        const P3 a = paths.back().back();
        const double cx = r.v[3], cy = r.v[4];
        const double a0 = std::atan2(a.y - cy, a.x - cx), a1 = std::atan2(r.v[1] - cy, r.v[0] - cx);
        double sweep = a1 - a0;
        if (r.type == KXV_ARC_CCW) {
          while (sweep <= 0) sweep += 2 * M_PI;
        } else {
          while (sweep >= 0) sweep -= 2 * M_PI;
        }
        const double rad = std::hypot(a.x - cx, a.y - cy);
        const int n = std::max(2, static_cast<int>(std::fabs(sweep) / 0.02));
        for (int i = 1; i < n; ++i) {
          const double t = a0 + sweep * i / n;
          paths.back().push_back({cx + rad * std::cos(t), cy + rad * std::sin(t), a.z + (r.v[2] - a.z) * i / n});
        }
        paths.back().push_back({r.v[0], r.v[1], r.v[2]});
      }
    }
    kxv_close(f);
    return true;
  }
};

inline double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Distance of a point to a closed ring.
inline double RingDistance(double px, double py, const Ring& ring) {
  double d = 1e300;
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    d = std::min(d, SegmentDistance(px, py, a.first, a.second, b.first, b.second));
  }
  return d;
}

inline bool InsideRing(double px, double py, const Ring& ring) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].first, yi = ring[i].second, xj = ring[j].first, yj = ring[j].second;
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

inline Ring Circle(double cx, double cy, double r, int n, bool ccw = true) {
  Ring c;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n * (ccw ? 1 : -1);
    c.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return c;
}

inline Ring Square(double x0, double y0, double x1, double y1, bool ccw = true) {
  if (ccw) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// A geometry file of closed polylines (`close`) or open ones, as the main program writes it.
inline void WriteGeometry(const std::string& path, const std::vector<Ring>& rings, bool close = true) {
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_header(f)->flags = 0;
  std::strcpy(kxv_header(f)->title, "plate");
  kxv_save_header(f);
  for (const Ring& p : rings) {
    T_stKxvRecord r = kxtest::Rec(KXV_START, p[0].first, p[0].second, 0);
    kxv_write_record(f, &r);
    for (size_t i = 1; i < p.size(); ++i) {
      r = kxtest::Rec(KXV_LINE, p[i].first, p[i].second, 0);
      kxv_write_record(f, &r);
    }
    if (close) {
      r = kxtest::Rec(KXV_LINE, p[0].first, p[0].second, 0);
      kxv_write_record(f, &r);
    }
  }
  kxv_close(f);
}

// The points of a grid over the region (inside `outer`, outside every hole, at least `wall` from
// all of them) that no disc of `radius` swept along the paths at height `z` reaches. The paths'
// moves are their cutting moves (every segment after a start, at z within 1e-6).
struct Coverage {
  int inside = 0, uncut = 0;
  double worstGap = 0.0;  // distance of the worst uncut point to the nearest cutting move
};
inline Coverage Cover(const Polylines& tp, double z, double radius, const Ring& outer, const std::vector<Ring>& holes,
                      double wall, double step) {
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (const auto& p : outer) {
    xmin = std::min(xmin, p.first);
    xmax = std::max(xmax, p.first);
    ymin = std::min(ymin, p.second);
    ymax = std::max(ymax, p.second);
  }
  const int nx = static_cast<int>((xmax - xmin) / step) + 1, ny = static_cast<int>((ymax - ymin) / step) + 1;
  std::vector<double> best(static_cast<size_t>(nx) * ny, 1e300);
  for (const auto& path : tp.paths)
    for (size_t i = 1; i < path.size(); ++i) {
      const P3 a = path[i - 1], b = path[i];
      if (std::fabs(a.z - z) > 1e-6 || std::fabs(b.z - z) > 1e-6) continue;
      const int i0 = std::max(0, static_cast<int>((std::min(a.x, b.x) - radius - xmin) / step) - 1);
      const int i1 = std::min(nx - 1, static_cast<int>((std::max(a.x, b.x) + radius - xmin) / step) + 1);
      const int j0 = std::max(0, static_cast<int>((std::min(a.y, b.y) - radius - ymin) / step) - 1);
      const int j1 = std::min(ny - 1, static_cast<int>((std::max(a.y, b.y) + radius - ymin) / step) + 1);
      for (int j = j0; j <= j1; ++j)
        for (int k = i0; k <= i1; ++k) {
          double& d = best[static_cast<size_t>(j) * nx + k];
          d = std::min(d, SegmentDistance(xmin + k * step, ymin + j * step, a.x, a.y, b.x, b.y));
        }
    }
  Coverage c;
  for (int j = 0; j < ny; ++j)
    for (int k = 0; k < nx; ++k) {
      const double x = xmin + k * step, y = ymin + j * step;
      if (!InsideRing(x, y, outer) || (wall > 0 && RingDistance(x, y, outer) < wall)) continue;
      bool skip = false;
      for (const Ring& h : holes)
        if (InsideRing(x, y, h) || (wall > 0 && RingDistance(x, y, h) < wall)) skip = true;
      if (skip) continue;
      ++c.inside;
      const double d = best[static_cast<size_t>(j) * nx + k];
      if (d > radius + 1e-3) {
        ++c.uncut;
        c.worstGap = std::max(c.worstGap, d - radius);
      }
    }
  return c;
}

// Every truncation of the file at `path`, then `flips` copies with one random byte changed, each
// written over `damaged` and handed to `run`; the original bytes are restored in `path`.
template <class Run>
void ForEachDamagedCopy(const std::string& path, const std::string& damaged, int flips, Run run) {
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  auto write = [&](const std::vector<unsigned char>& b, size_t n) {
    FILE* f = std::fopen(damaged.c_str(), "wb");
    if (n) std::fwrite(b.data(), 1, n, f);
    std::fclose(f);
  };
  for (size_t n = 0; n < bytes.size(); ++n) {
    write(bytes, n);
    run(n);
  }
  std::mt19937 random(43);
  for (int i = 0; i < flips && !bytes.empty(); ++i) {
    std::vector<unsigned char> b = bytes;
    b[random() % b.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    write(b, b.size());
    run(bytes.size() + i);
  }
}

}  // namespace tpsupport
