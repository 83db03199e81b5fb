// The plan triangulation of the measured points and its sampling on the grid. The points are
// inserted one by one (point location by walking from the last triangle, triangle or edge split,
// edge flips by the in-circle test) in a biased randomized order: rounds of doubling size, each
// in Hilbert-curve order, so that walks stay short and the work is n log n expected. The
// predicates have exact signs, and four points on one circle are told apart by their order in
// the file as if each later point lay a little farther out; the triangulation is therefore the
// one inserting the points in file order gives (the older edge kept on a tie), whatever the
// order of insertion. Of points at one place the first in the file is kept.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "digitized.h"
#include "gxhilbert.h"
#include "planpredicates.h"

namespace digitized {

namespace {

// The marker height of the corners of the enclosing triangle.
constexpr double kSuperHeight = static_cast<double>(1e30f);

constexpr int kNext[3] = {1, 2, 0}, kPrev[3] = {2, 0, 1};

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

class DtMesh {
 public:
  // The enclosing triangle's corners are vertices 0 .. 2, ranked before every point.
  DtMesh(const Point3 corners[3], size_t points) {
    m_points.reserve(points + 3);
    m_rank.reserve(points + 3);
    m_triangles.reserve(2 * points + 1);
    for (int k = 0; k < 3; ++k) {
      m_points.push_back(corners[k]);
      m_rank.push_back(k);
    }
    m_triangles.push_back({{0, 1, 2}, {-1, -1, -1}});
  }

  // The triangle holding the place, walking from the last one found; -1 when the walk does not
  // end. The edge tried first changes from step to step (a walk that always tries the same edge
  // first can go round in a circle on thin triangles).
  int Locate(double x, double y) {
    int t = m_last, from = -1;
    const size_t limit = 16 * m_triangles.size() + 64;
    for (size_t step = 0; step < limit; ++step) {
      const DtTriangle& tr = m_triangles[t];
      int next = -1;
      m_turn = m_turn * 1103515245u + 12345u;
      int i = static_cast<int>((m_turn >> 16) % 3);
      for (int k = 0; k < 3; ++k, i = kNext[i]) {
        const int n = tr.n[i];
        // The edge walked in by has the place strictly inside; an outer edge is not tried.
        m_side[i] = n == from ? 1.0 : 0.0;
        if (n < 0 || n == from) continue;
        const Point3& a = m_points[tr.v[kNext[i]]];
        const Point3& b = m_points[tr.v[kPrev[i]]];
        m_side[i] = PlanOrient(a.x, a.y, b.x, b.y, x, y);
        if (m_side[i] < 0) {
          next = n;
          break;
        }
      }
      if (next < 0) {
        m_last = t;
        return t;
      }
      from = t;
      t = next;
    }
    return -1;
  }

  // Adds the point of the given rank (its place in the file); false when it could not be
  // placed. A point that coincides with a vertex is left out.
  bool Insert(const Point3& p, int rank) {
    const int t = Locate(p.x, p.y);
    if (t < 0) return false;
    const DtTriangle tr = m_triangles[t];
    for (int v : tr.v)
      if (DtCoincide(p, m_points[v])) return true;
    // The sides the walk found, the enclosing triangle's edges computed here.
    double side[3] = {m_side[0], m_side[1], m_side[2]};
    for (int i = 0; i < 3; ++i)
      if (tr.n[i] < 0) {
        const Point3& a = m_points[tr.v[kNext[i]]];
        const Point3& b = m_points[tr.v[kPrev[i]]];
        side[i] = PlanOrient(a.x, a.y, b.x, b.y, p.x, p.y);
        // Outside the enclosing triangle, or on its edge.
        if (side[i] <= 0) return false;
      }
    const int index = static_cast<int>(m_points.size());
    m_points.push_back(p);
    m_rank.push_back(rank);
    for (int i = 0; i < 3; ++i)
      if (side[i] == 0) {
        SplitEdge(t, i, index);
        return true;
      }
    SplitTriangle(t, index);
    return true;
  }

  const Point3& Vertex(int v) const { return m_points[v]; }
  int Rank(int v) const { return m_rank[v]; }
  const DtTriangle& Triangle(int t) const { return m_triangles[t]; }
  size_t TriangleCount() const { return m_triangles.size(); }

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

  double Orient(int a, int b, int c) const {
    const Point3 &pa = m_points[a], &pb = m_points[b], &pc = m_points[c];
    return PlanOrient(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y);
  }

  // With p, b, c counter-clockwise: d lies inside their circle. On the circle, the point last
  // in the file is taken as lying a little outside the others' circle (the first such point
  // whose other three are not on one line decides).
  bool Inside(int p, int b, int c, int d) const {
    const Point3 &pp = m_points[p], &pb = m_points[b], &pc = m_points[c], &pd = m_points[d];
    const double det = PlanInCircle(pp.x, pp.y, pb.x, pb.y, pc.x, pc.y, pd.x, pd.y);
    if (det != 0) return det > 0;
    const int v[4] = {p, b, c, d};
    int role[4] = {0, 1, 2, 3};
    for (int i = 1; i < 4; ++i)
      for (int j = i; j > 0 && m_rank[v[role[j]]] > m_rank[v[role[j - 1]]]; --j) std::swap(role[j], role[j - 1]);
    for (int r : role) {
      // The change of the determinant as the point of that role moves outward.
      double change = 0;
      switch (r) {
        case 0: change = Orient(d, b, c); break;
        case 1: change = Orient(d, c, p); break;
        case 2: change = Orient(d, p, b); break;
        default: change = -Orient(p, b, c); break;
      }
      if (change != 0) return change > 0;
    }
    return false;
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
    Legalize(t);
    Legalize(t1);
    Legalize(t2);
    m_last = t;
  }

  // p on the edge opposite v[i] of t, shared with the neighbour u.
  void SplitEdge(int t, int i, int p) {
    const DtTriangle tr = m_triangles[t];
    const int u = tr.n[i];
    const DtTriangle ur = m_triangles[u];
    const int a = tr.v[i], b = tr.v[kNext[i]], c = tr.v[kPrev[i]];
    int k = 0;
    while (ur.n[k] != t) ++k;
    const int d = ur.v[k];  // across the edge b-c
    const int nab = tr.n[kPrev[i]], nca = tr.n[kNext[i]];
    // u is (d, c, b) counter-clockwise from d.
    const int ndc = ur.n[kPrev[k]], nbd = ur.n[kNext[k]];
    const int t1 = static_cast<int>(m_triangles.size()), u1 = t1 + 1;
    // t: (p, a, b), t1: (p, c, a), u: (p, b, d), u1: (p, d, c)
    m_triangles[t] = {{p, a, b}, {nab, u, t1}};
    m_triangles.push_back({{p, c, a}, {nca, t, u1}});
    m_triangles[u] = {{p, b, d}, {nbd, u1, t}};
    m_triangles.push_back({{p, d, c}, {ndc, t1, u}});
    Relink(nca, t, t1);
    Relink(ndc, u, u1);
    Legalize(t);
    Legalize(t1);
    Legalize(u);
    Legalize(u1);
    m_last = t;
  }

  // The edge of t opposite its vertex 0 (the new point); flips it while the vertex across lies
  // inside t's circle, and so on along the edges the flips uncover.
  void Legalize(int t) {
    std::vector<int>& stack = m_stack;
    stack.assign(1, t);
    while (!stack.empty()) {
      const int tt = stack.back();
      stack.pop_back();
      const DtTriangle tr = m_triangles[tt];
      const int u = tr.n[0];
      if (u < 0) continue;
      const DtTriangle& ur = m_triangles[u];
      int k = 0;
      while (k < 3 && ur.n[k] != tt) ++k;
      if (k == 3) continue;
      const int p = tr.v[0], b = tr.v[1], c = tr.v[2], d = ur.v[k];
      if (!Inside(p, b, c, d)) continue;
      // Flip b-c to p-d: tt (p, b, d), u (p, d, c).
      const int npb = tr.n[2], ncp = tr.n[1];
      const int nbd = ur.n[kNext[k]], ndc = ur.n[kPrev[k]];
      m_triangles[tt] = {{p, b, d}, {nbd, u, npb}};
      m_triangles[u] = {{p, d, c}, {ndc, ncp, tt}};
      Relink(nbd, u, tt);
      Relink(ncp, tt, u);
      stack.push_back(tt);
      stack.push_back(u);
    }
  }

  std::vector<Point3> m_points;
  std::vector<int> m_rank;  // 0 .. 2 the corners, 3 + the place in the file for a point
  std::vector<DtTriangle> m_triangles;
  int m_last = 0;
  unsigned m_turn = 1;
  double m_side[3] = {1, 1, 1};  // the sides of the last triangle found's edges, as the walk saw them
  std::vector<int> m_stack;  // the triangles whose edge is left to check, kept between insertions
};

uint64_t PlaceBits(double v) {
  v += 0.0;  // -0 as 0
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// A well-mixed hash of the place (points at one place hash alike).
uint64_t PlaceHash(const Point3& p) {
  uint64_t k = PlaceBits(p.x) ^ (PlaceBits(p.y) * 0x9e3779b97f4a7c15ull);
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

// The order of insertion, as places in the file: rounds of about doubling size (a point's
// round drawn from a hash of its place, so that an import is repeatable and points at one
// place fall together), each sorted along a Hilbert curve over the box, and in file order at one
// key: of points at one place the first in the file comes first (the others are then found
// coinciding and left out).
void InsertionOrder(const std::vector<Point3>& points, const double box[4], std::vector<uint64_t>& order,
                    std::vector<uint64_t>& scratch) {
  const size_t n = points.size();
  uint32_t rounds = 1;
  while (rounds < 31 && (size_t(64) << (rounds - 1)) < n) ++rounds;
  constexpr double kCells = (1u << 13) - 1;
  const double sx = box[2] > 0 ? kCells / box[2] : 0, sy = box[3] > 0 ? kCells / box[3] : 0;
  order.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Point3& p = points[i];
    const uint64_t hash = PlaceHash(p);
    const uint32_t zeros = hash ? static_cast<uint32_t>(__builtin_ctzll(hash)) : 63;
    const uint32_t round = rounds - 1 - std::min(zeros, rounds - 1);
    const double gx = std::clamp((p.x - box[0]) * sx, 0.0, kCells), gy = std::clamp((p.y - box[1]) * sy, 0.0, kCells);
    const uint32_t key = round << 26 | static_cast<uint32_t>(GxHilbertIndex(static_cast<uint32_t>(gx), static_cast<uint32_t>(gy), 13));
    order[i] = uint64_t(key) << 32 | i;
  }
  // A stable radix sort on the 31 key bits, three digits of 11 bits.
  scratch.resize(n);
  uint32_t counts[3][2048] = {};
  for (uint64_t item : order)
    for (int d = 0; d < 3; ++d) ++counts[d][(item >> (32 + 11 * d)) & 2047];
  for (int d = 0; d < 3; ++d) {
    uint32_t total = 0;
    for (uint32_t& c : counts[d]) {
      const uint32_t here = c;
      c = total;
      total += here;
    }
    for (uint64_t item : order) scratch[counts[d][(item >> (32 + 11 * d)) & 2047]++] = item;
    order.swap(scratch);
  }
}

// Inserts the points into the mesh: 0, -1 when stopped, or kDigitizedFailed.
int Build(DtMesh& mesh, const std::vector<Point3>& points, const double box[4], const Progress& progress) {
  if (progress.Percent(0)) return -1;
  std::vector<uint64_t> order, scratch;
  InsertionOrder(points, box, order, scratch);
  const size_t n = order.size(), last = std::max<size_t>(n - 1, 1);
  constexpr size_t kAhead = 8;
  int lastPercent = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&points[order[i + kAhead] & 0xffffffffu]);
    const int index = static_cast<int>(order[i] & 0xffffffffu);
    if (!mesh.Insert(points[index], index + 3)) return kDigitizedFailed;
    const int percent = static_cast<int>(i * 100 / last);
    if ((percent != lastPercent || (i & 255) == 0) && progress.Percent(percent)) return -1;
    lastPercent = percent;
  }
  return 0;
}

}  // namespace

void EnclosingTriangle(const double box[4], Point3 corners[3]) {
  const double w = box[2], h = box[3], cx = box[0] + w / 2, cy = box[1] + h / 2;
  corners[0] = {cx - 1.5 * w, cy - h, kSuperHeight};
  corners[1] = {cx + 1.5 * w, cy - h, kSuperHeight};
  corners[2] = {cx, cy + 1.5 * h, kSuperHeight};
}

int TriangulatePlan(const std::vector<Point3>& points, const double box[4], std::vector<int>& triangles) {
  triangles.clear();
  Point3 corners[3];
  EnclosingTriangle(box, corners);
  DtMesh mesh(corners, points.size());
  const int built = Build(mesh, points, box, Progress());
  if (built != 0) return built;
  triangles.resize(3 * mesh.TriangleCount());
  for (size_t t = 0; t < mesh.TriangleCount(); ++t)
    for (int k = 0; k < 3; ++k) triangles[3 * t + k] = mesh.Rank(mesh.Triangle(static_cast<int>(t)).v[k]);
  return 0;
}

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
  const double w = box[2], h = box[3];
  Point3 corners[3];
  EnclosingTriangle(box, corners);
  DtMesh mesh(corners, points.size());
  const int built = Build(mesh, points, box, progress);
  if (built != 0) return built;
  for (int j = 0; j < nbY; ++j) {
    const double y = box[1] + h * j / (nbY - 1);
    for (int i = 0; i < nbX; ++i) {
      const Point3 node{box[0] + w * i / (nbX - 1), y, 0};
      const int t = mesh.Locate(node.x, node.y);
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
