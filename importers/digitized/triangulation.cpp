// The plan triangulation of the measured points (incremental Delaunay: point location by
// walking, splitting, edge flips) and its sampling on the grid.
#include <cmath>
#include <vector>

#include "digitized.h"

namespace digitized {

namespace {

// The marker height of the corners of the enclosing triangle.
constexpr double kSuperHeight = static_cast<double>(1e30f);

struct DtTriangle {
  int v[3];  // counter-clockwise
  int n[3];  // n[i]: the neighbour across the edge opposite v[i], -1 for none
};

double DtOrient(const Point3& a, const Point3& b, const Point3& c) {
  return (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
}

bool DtCoincide(const Point3& a, const Point3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-16;
}

// On the segment ab: at one of its ends, or within its length of both ends and nearer than
// 1e-8 to its line.
bool DtOnSegment(const Point3& p, const Point3& a, const Point3& b) {
  if (DtCoincide(p, a) || DtCoincide(p, b)) return true;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 <= 0) return false;
  const double da = (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
  const double db = (p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y);
  if (da > length2 || db > length2) return false;
  const double distance = std::fabs(DtOrient(a, b, p)) / std::sqrt(length2);
  return distance < 1e-8;
}

bool DtInCircle(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
  const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) - (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  return det > 0;
}

class DtMesh {
 public:
  DtMesh(const Point3& a, const Point3& b, const Point3& c) {
    m_points = {a, b, c};
    m_triangles.push_back({{0, 1, 2}, {-1, -1, -1}});
  }

  // The triangle holding the place, walking from the last one found; -1 when the walk does not
  // end. The edge tried first changes from step to step, so that the walk cannot go round in a
  // circle (a walk that always tries the same edge first can, on thin triangles).
  int Locate(const Point3& p) {
    int t = m_last;
    const size_t limit = 16 * m_triangles.size() + 64;
    for (size_t step = 0; step < limit; ++step) {
      const DtTriangle& tr = m_triangles[t];
      int next = -1;
      m_turn = m_turn * 1103515245u + 12345u;
      const int first = static_cast<int>((m_turn >> 16) % 3);
      for (int k = 0; k < 3 && next < 0; ++k) {
        const int i = (first + k) % 3;
        if (tr.n[i] >= 0 && Side(tr.v[(i + 1) % 3], tr.v[(i + 2) % 3], p) < 0) next = tr.n[i];
      }
      if (next < 0) {
        m_last = t;
        return t;
      }
      t = next;
    }
    return -1;
  }

  // Adds the point; false when it could not be placed. A point that coincides with a vertex is
  // left out.
  bool Insert(const Point3& p) {
    const int t = Locate(p);
    if (t < 0) return false;
    const DtTriangle tr = m_triangles[t];
    for (int v : tr.v)
      if (DtCoincide(p, m_points[v])) return true;
    const int index = static_cast<int>(m_points.size());
    m_points.push_back(p);
    for (int i = 0; i < 3; ++i) {
      const Point3& a = m_points[tr.v[(i + 1) % 3]];
      const Point3& b = m_points[tr.v[(i + 2) % 3]];
      if (DtOnSegment(p, a, b) && tr.n[i] >= 0) {
        SplitEdge(t, i, index);
        return true;
      }
    }
    SplitTriangle(t, index);
    return true;
  }

  const Point3& Vertex(int v) const { return m_points[v]; }

  // The side of the edge a -> b the place lies on, computed the same way for both directions
  // of the edge (from its lower-numbered end), so that the two triangles along it agree.
  double Side(int a, int b, const Point3& p) const {
    return a < b ? DtOrient(m_points[a], m_points[b], p) : -DtOrient(m_points[b], m_points[a], p);
  }
  const DtTriangle& Triangle(int t) const { return m_triangles[t]; }

 private:
  int& Across(int t, int from) {
    // The slot of t's neighbour that points back to `from`.
    DtTriangle& tr = m_triangles[t];
    for (int& n : tr.n)
      if (n == from) return n;
    return tr.n[0];  // not reached on a sound triangulation
  }
  void Relink(int neighbour, int from, int to) {
    if (neighbour >= 0) Across(neighbour, from) = to;
  }

  void SplitTriangle(int t, int p) {
    const DtTriangle tr = m_triangles[t];
    const int a = tr.v[0], b = tr.v[1], c = tr.v[2];
    const int t1 = static_cast<int>(m_triangles.size()), t2 = t1 + 1;
    // t: (p, b, c), t1: (p, c, a), t2: (p, a, b)
    m_triangles[t] = {{p, b, c}, {tr.n[0], t1, t2}};
    m_triangles.push_back({{p, c, a}, {tr.n[1], t2, t}});
    m_triangles.push_back({{p, a, b}, {tr.n[2], t, t1}});
    Relink(tr.n[1], t, t1);
    Relink(tr.n[2], t, t2);
    Legalize(t, 0);
    Legalize(t1, 0);
    Legalize(t2, 0);
  }

  // p on the edge opposite v[i] of t, shared with the neighbour u.
  void SplitEdge(int t, int i, int p) {
    const DtTriangle tr = m_triangles[t];
    const int u = tr.n[i];
    const DtTriangle ur = m_triangles[u];
    const int a = tr.v[i], b = tr.v[(i + 1) % 3], c = tr.v[(i + 2) % 3];
    int k = 0;
    while (ur.n[k] != t) ++k;
    const int d = ur.v[k];  // across the edge b-c
    const int nab = tr.n[(i + 2) % 3], nca = tr.n[(i + 1) % 3];
    // In u (d, c, b) counter-clockwise: the neighbours across c-d... found by position.
    const int ndc = ur.n[(k + 2) % 3], nbd = ur.n[(k + 1) % 3];
    const int t1 = static_cast<int>(m_triangles.size()), u1 = t1 + 1;
    // t: (p, a, b), t1: (p, c, a), u: (p, b, d), u1: (p, d, c)
    m_triangles[t] = {{p, a, b}, {nab, u, t1}};
    m_triangles.push_back({{p, c, a}, {nca, t, u1}});
    m_triangles[u] = {{p, b, d}, {nbd, u1, t}};
    m_triangles.push_back({{p, d, c}, {ndc, t1, u}});
    Relink(nca, t, t1);
    Relink(ndc, u, u1);
    Legalize(t, 0);
    Legalize(t1, 0);
    Legalize(u, 0);
    Legalize(u1, 0);
  }

  // The edge of t opposite its vertex i (the new point sits at v[0]); flips it while the vertex
  // across lies inside t's circle.
  void Legalize(int t, int i) {
    std::vector<std::pair<int, int>>& stack = m_stack;
    stack.assign(1, {t, i});
    while (!stack.empty()) {
      auto [tt, ii] = stack.back();
      stack.pop_back();
      const DtTriangle tr = m_triangles[tt];
      const int u = tr.n[ii];
      if (u < 0) continue;
      const DtTriangle ur = m_triangles[u];
      int k = 0;
      while (k < 3 && ur.n[k] != tt) ++k;
      if (k == 3) continue;
      const int p = tr.v[ii], b = tr.v[(ii + 1) % 3], c = tr.v[(ii + 2) % 3], d = ur.v[k];
      if (!DtInCircle(m_points[p], m_points[b], m_points[c], m_points[d])) continue;
      // Flip b-c to p-d: tt (p, b, d), u (p, d, c).
      const int npb = tr.n[(ii + 2) % 3], ncp = tr.n[(ii + 1) % 3];
      const int nbd = ur.n[(k + 1) % 3], ndc = ur.n[(k + 2) % 3];
      m_triangles[tt] = {{p, b, d}, {nbd, u, npb}};
      m_triangles[u] = {{p, d, c}, {ndc, ncp, tt}};
      Relink(nbd, u, tt);
      Relink(ncp, tt, u);
      stack.push_back({tt, 0});
      stack.push_back({u, 0});
    }
    m_last = t;
  }

  std::vector<Point3> m_points;
  std::vector<DtTriangle> m_triangles;
  int m_last = 0;
  unsigned m_turn = 1;
  std::vector<std::pair<int, int>> m_stack;  // the edges left to check, kept between insertions
};

}  // namespace

void PointsExtent(const std::vector<Point3>& points, double box[4]) {
  double x0 = 1e11, y0 = 1e11, x1 = -1e11, y1 = -1e11;
  for (const Point3& p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  if (x1 - x0 == 0) {
    x0 -= 1;
    x1 += 1;
  }
  if (y1 - y0 == 0) {
    y0 -= 1;
    y1 += 1;
  }
  box[0] = x0;
  box[1] = y0;
  box[2] = x1 - x0;
  box[3] = y1 - y0;
}

int SampleSurface(const std::vector<Point3>& points, const double box[4], int nbX, int nbY, float* cells,
                  const Progress& progress) {
  if (nbX < kMinCount || nbY < kMinCount || nbX > kMaxCount || nbY > kMaxCount) return kDigitizedBadCounts;
  if (points.size() < 3) return kDigitizedTooFewPoints;
  const double w = box[2], h = box[3], cx = box[0] + w / 2, cy = box[1] + h / 2;
  DtMesh mesh({cx - 1.5 * w, cy - h, kSuperHeight}, {cx + 1.5 * w, cy - h, kSuperHeight},
              {cx, cy + 1.5 * h, kSuperHeight});
  if (progress.Percent(0)) return -1;
  const size_t n = points.size();
  int lastPercent = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!mesh.Insert(points[i])) return kDigitizedFailed;
    const int percent = static_cast<int>(i * 100 / (n - 1));
    if ((percent != lastPercent || (i & 255) == 0) && progress.Percent(percent)) return -1;
    lastPercent = percent;
  }
  for (int j = 0; j < nbY; ++j) {
    const double y = box[1] + h * j / (nbY - 1);
    for (int i = 0; i < nbX; ++i) {
      const Point3 node{box[0] + w * i / (nbX - 1), y, 0};
      const int t = mesh.Locate(node);
      if (t < 0) return kDigitizedFailed;
      const DtTriangle& tr = mesh.Triangle(t);
      Point3 c[3] = {mesh.Vertex(tr.v[0]), mesh.Vertex(tr.v[1]), mesh.Vertex(tr.v[2])};
      bool fill = true;
      const bool super[3] = {tr.v[0] < 3, tr.v[1] < 3, tr.v[2] < 3};
      if (super[0] || super[1] || super[2]) {
        fill = false;
        for (int k = 0; k < 3 && !fill; ++k) {
          const int a = (k + 1) % 3, b = (k + 2) % 3;
          if (super[k] && !super[a] && !super[b] && DtOnSegment(node, c[a], c[b])) {
            c[k].z = c[(k + 1) % 3].z;
            fill = true;
          }
        }
      }
      if (fill) {
        const double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, az = c[1].z - c[0].z;
        const double bx = c[2].x - c[0].x, by = c[2].y - c[0].y, bz = c[2].z - c[0].z;
        const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        if (nz != 0)
          cells[i + size_t(j) * nbX] =
              static_cast<float>((nx * c[0].x + ny * c[0].y + nz * c[0].z - nx * node.x - ny * node.y) / nz);
      }
    }
    if (progress.Percent(j * 100 / (nbY - 1))) return -1;
  }
  return 0;
}

}  // namespace digitized
